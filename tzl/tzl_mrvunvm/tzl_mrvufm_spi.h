// SPI slave memory on the user flash block of Dovra II devices: a master
// selects the slave with ncs, sends an 8-bit instruction on si at rising
// sck edges and reads so. CONFIG_MODE "BASE" takes 8-bit addresses and
// bytes (tzl_mrvufm_spi_base.cpp), "EXTENDED" a 16-bit address field and
// 16-bit words (tzl_mrvufm_spi_extended.cpp); ACCESS_MODE "READ_WRITE"
// builds the full instruction set (write enable and disable, status read
// and write, write, sector and chip erase), any other value an interface
// that answers the read instruction only. Both circuits run on sck and on
// the flash block's oscillator.
#ifndef TZL_MRVUFM_SPI_H
#define TZL_MRVUFM_SPI_H

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_MRVUFM_SPI_BUILD_STAMP "2017:12:04:11:08:00:PN"

extern "C" void get_tzl_mrvufm_spi_version(NBL_VERSION_MAP &versions);

class NBL_DFFE;
class NBL_TRI;
class NBL_WIRE;
class TZL_DOVRAII_UFM;
class TZL_LPM_COUNTER;
class TZL_MRV_GRAYCOUNTER;

class TZL_MRVUFM_SPI : public NBL_GENERATOR {
public:
    TZL_MRVUFM_SPI(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVUFM_SPI(const TZL_MRVUFM_SPI &other);
    ~TZL_MRVUFM_SPI() override;

    TZL_MRVUFM_SPI &operator[](int index) { return static_cast<TZL_MRVUFM_SPI &>(NBL_GENERATOR::operator[](index)); }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    void construct_base_spi_circuit();

    int lut_count() const { return m_lut_count; }
    // The times the flash block received in the last generation.
    int program_time() const { return m_program_time; }
    int erase_time() const { return m_erase_time; }

    // Ports and parameters, in declaration order.
    NBL_PORT_INPUT si;
    NBL_PORT_INPUT sck;
    NBL_PORT_INPUT ncs;
    NBL_PORT_INPUT oscena;
    NBL_PORT_OUTPUT so;
    NBL_PORT_OUTPUT osc;
    NBL_PARAMETER_INTEGER BYTE_OF_PAGE_WRITE;
    NBL_PARAMETER_INTEGER WIDTH_UFM_ADDRESS;
    NBL_PARAMETER_STRING ACCESS_MODE;
    NBL_PARAMETER_STRING LPM_FILE;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PARAMETER_INTEGER OSC_FREQUENCY;
    NBL_PARAMETER_STRING CONFIG_MODE;
    NBL_PARAMETER_INTEGER PROGRAM_TIME;
    NBL_PARAMETER_INTEGER ERASE_TIME;

private:
    TZL_MRVUFM_SPI &operator=(const TZL_MRVUFM_SPI &) = delete;

    void construct_extended_spi_circuit();
    // Both circuits: the normalised settings, the four port wires, the
    // flash block with its wires and settings (word width of its content
    // file: 8 or 16), its ports, and the module's ports to the wires.
    void read_settings();
    void build_flash(int content_word_width);
    void connect_flash();
    void connect_ports();

    // Base circuit sections.
    void build_base_common();
    void build_base_read_only();
    void build_base_read_write();
    // Extended circuit sections.
    void build_extended_common();
    void build_extended_read_only();
    void build_extended_read_write();

    // Netlist helpers: named wires and registers, looked up by name.
    NBL_WIRE &wire(const std::string &name);
    NBL_PORT &net(const std::string &name);
    NBL_DFFE &reg(const std::string &name, int width = 0);
    NBL_DFFE &r(const std::string &name);
    TZL_MRV_GRAYCOUNTER &gray(const std::string &name, int width);
    TZL_LPM_COUNTER &counter(const char *parameters, int width);
    void check(const void *allocated, int line);

    // A left-grouped chain of AND or OR over the operands.
    NBL_PORT &all(const std::vector<NBL_PORT *> &terms);
    NBL_PORT &any(const std::vector<NBL_PORT *> &terms);
    // The terms that compare q (width bits, the highest first) with value:
    // each bit as is where value has a 1, inverted where it has a 0.
    std::vector<NBL_PORT *> equals(NBL_PORT &q, int width, int value);
    // The same for the Gray code of count n.
    std::vector<NBL_PORT *> gray_count(TZL_MRV_GRAYCOUNTER &counter, int width, int n);
    // "Shift" data: d[0] takes in, d[i] takes q[i-1].
    void shift(NBL_DFFE &reg, int width, NBL_PORT &in);

    bool m_extended = false;
    bool m_read_write = false;
    std::string m_memory_file;
    int m_program_time = 0;
    int m_erase_time = 0;

    int m_lut_count;
    std::map<std::string, NBL_PORT *> m_nets;
    std::map<std::string, NBL_DFFE *> m_regs;
    std::map<std::string, TZL_MRV_GRAYCOUNTER *> m_grays;
    TZL_DOVRAII_UFM *m_flash = nullptr;
    NBL_TRI *m_buffer = nullptr;
    // The extended circuit's instruction, address and data counters.
    TZL_LPM_COUNTER *m_op_counter = nullptr;
    TZL_LPM_COUNTER *m_address_counter = nullptr;
    TZL_LPM_COUNTER *m_data_counter = nullptr;
};

#endif
