// I2C slave memory on the user flash block of Dovra II devices: a master
// addresses the device with a four-bit device-type prefix and the pins a2,
// a1, a0, reads bytes sequentially, writes single bytes under write
// protection and erases by the method ERASE_METHOD selects. The circuit runs
// on SCL (both edges) and on the flash block's oscillator (both edges).
//
// The single-byte builder is built section by section: the frame
// (tzl_mrvufm_i2c_frame.cpp), the bus front end and read path
// (tzl_mrvufm_i2c_front.cpp), the memory-address phase with the address
// counter (tzl_mrvufm_i2c_address.cpp), the write path
// (tzl_mrvufm_i2c_write.cpp) and the erase path with the final connections
// (tzl_mrvufm_i2c_erase.cpp). The page-write builder
// (tzl_mrvufm_i2c_page.cpp) runs the same sections in their page forms with
// its own write path in place of the single-byte one.
#ifndef TZL_MRVUFM_I2C_H
#define TZL_MRVUFM_I2C_H

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_MRVUFM_I2C_BUILD_STAMP "2017:12:04:11:08:00:PN"

extern "C" void get_tzl_mrvufm_i2c_version(NBL_VERSION_MAP &versions);

// The first count characters of text as one-bit digits, the first most
// significant. Every place must hold "0" or "1"; a place that does not (or
// lies past the end of text) reads as 0 and clears ok.
std::vector<int> tzl_mrvufm_i2c_digits(const std::string &text, int count, bool &ok);
// FIXED_DEVICE_ADD as the circuits read it: "UNUSED" is "1010", a shorter
// text gets leading "0" characters up to four, a longer one keeps its
// first four.
std::string tzl_mrvufm_i2c_prefix(const std::string &value);

class NBL_DFFE;
class NBL_WIRE;
class TZL_DOVRAII_UFM;
class TZL_LPM_COMPARE;
class TZL_LPM_COUNTER;
class TZL_MRV_GRAYCOUNTER;

class TZL_MRVUFM_I2C : public NBL_GENERATOR {
public:
    TZL_MRVUFM_I2C(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVUFM_I2C(const TZL_MRVUFM_I2C &other);
    ~TZL_MRVUFM_I2C() override;

    TZL_MRVUFM_I2C &operator[](int index) { return static_cast<TZL_MRVUFM_I2C &>(NBL_GENERATOR::operator[](index)); }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    int lut_count() const { return m_lut_count; }

    // Ports and parameters, in declaration order.
    NBL_PORT_INPUT a2;
    NBL_PORT_INPUT a1;
    NBL_PORT_INPUT a0;
    NBL_PORT_INPUT wp;
    NBL_PORT_INPUT global_reset;
    NBL_PORT_INPUT oscena;
    NBL_PORT_BIDIR scl;
    NBL_PORT_BIDIR sda;
    NBL_PORT_OUTPUT osc;
    NBL_PARAMETER_STRING ACCESS_MODE;
    NBL_PARAMETER_STRING FIXED_DEVICE_ADD;
    NBL_PARAMETER_STRING MEMORY_SIZE;
    NBL_PARAMETER_STRING ERASE_METHOD;
    NBL_PARAMETER_STRING MEM_ADD_ERASE0;
    NBL_PARAMETER_STRING MEM_ADD_ERASE1;
    NBL_PARAMETER_STRING MEM_PROTECT;
    NBL_PARAMETER_STRING WRITE_MODE;
    NBL_PARAMETER_STRING LPM_FILE;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PARAMETER_INTEGER PAGE_WRITE_SIZE;
    NBL_PARAMETER_INTEGER OSC_FREQUENCY;
    NBL_PARAMETER_INTEGER PROGRAM_TIME;
    NBL_PARAMETER_INTEGER ERASE_TIME;
    NBL_PARAMETER_STRING PORT_GLOBAL_RESET;

private:
    TZL_MRVUFM_I2C &operator=(const TZL_MRVUFM_I2C &) = delete;

    void construct_single_byte_write_circuit();
    void construct_page_write_circuit();
    // The page sizes the page builder has buffer taps and counter tests for.
    static bool page_size_supported(int page_size);
    int resource_estimate(const std::string &access, const std::string &size, const std::string &erase,
                          const std::string &write_mode, int page_size);

    // The memory sizes as the sections build them: a value outside the
    // list builds the 1K form everywhere.
    enum SIZE { K1, K2, K4, K8 };
    enum ERASE { A2_ERASE, DEV_ADD_111, MEM_ADD, NO_ERASE };

    // Sections of the single-byte builder, in build order.
    void build_frame();
    void build_front_end();
    void build_memory_address();
    void build_address_counter();
    void build_fill_pulses();
    void build_address_drivers();
    void build_write_path();
    void build_page_write_path();
    // Pieces both write paths build, each where the path needs it.
    void build_address_ack();
    void build_protect_wires();
    NBL_PORT &protected_address_bit();
    void build_program_end(NBL_PORT &busy_det, NBL_PORT &start_write, NBL_PORT &write_prot_true,
                           NBL_PORT &end_write, const std::function<NBL_PORT &()> &program_start);
    void build_erase_path();
    void build_erase_a2();
    void build_erase_dev_add_111();
    void build_dev_add_111_address_drivers();
    void build_erase_mem_add();
    void build_read_only_ties();

    // Netlist helpers: named wires and registers, looked up by name.
    NBL_WIRE &wire(const std::string &name);
    NBL_PORT &net(const std::string &name);
    NBL_DFFE &reg(const std::string &name, int width = 0);
    NBL_DFFE &r(const std::string &name);
    TZL_MRV_GRAYCOUNTER &gray(const std::string &name, int width);
    void check(const void *allocated, int line);

    // Gates: a left-grouped chain of AND or OR over the operands.
    NBL_PORT &all(const std::vector<NBL_PORT *> &terms);
    NBL_PORT &any(const std::vector<NBL_PORT *> &terms);
    // The operands of a followed by those of b.
    static std::vector<NBL_PORT *> joined(std::vector<NBL_PORT *> a, const std::vector<NBL_PORT *> &b);
    // The decode of Gray count n of a counter (most significant bit first),
    // as operands for all().
    std::vector<NBL_PORT *> count_terms(TZL_MRV_GRAYCOUNTER &counter, int width, int n);
    std::vector<NBL_PORT *> count(int n);  // general_cntr
    std::vector<NBL_PORT *> stage(int n);  // stage_cntr
    NBL_PORT &stop_or_rstart();            // stop_detect | rstart_detect
    // A set-and-hold register: d = c | (!c & r.q) in the single-byte
    // builder, ena = c and d = 1 in the page builder.
    void set_and_hold(NBL_DFFE &reg, NBL_PORT &c);
    bool reset_rule();

    // Set by the page-write builder: the shared sections then take their
    // page forms.
    bool m_page = false;
    // PAGE_WRITE_SIZE and the width of the page builder's word and byte
    // counters (one more than the bits that address the page).
    int m_page_size = 16;
    int m_page_bits = 5;
    // The counted scheme of 4K with upper-half protection (page builder,
    // read/write circuits).
    bool m_protected4k = false;
    // Load-and-hold v on c: d = (c & v) | (!c & r.q), or ena = c and d = v.
    void load_and_hold(NBL_DFFE &reg, NBL_PORT &c, NBL_PORT &v);

    // Settings read by the frame.
    bool m_read_write = true;
    SIZE m_size = K4;
    ERASE m_erase = MEM_ADD;
    std::string m_prefix;
    std::string m_memory_file;
    int m_program_time = 0;
    int m_erase_time = 0;

    int m_lut_count;
    std::map<std::string, NBL_PORT *> m_nets;
    std::map<std::string, NBL_DFFE *> m_regs;
    TZL_DOVRAII_UFM *m_flash = nullptr;
    TZL_LPM_COMPARE *m_compare = nullptr;
    TZL_MRV_GRAYCOUNTER *m_general = nullptr;
    TZL_MRV_GRAYCOUNTER *m_stage = nullptr;
    TZL_LPM_COUNTER *m_mem_add_cntr = nullptr;
    TZL_LPM_COUNTER *m_mem_add_cntr_osc = nullptr;
    int m_counter_width = 0;
};

#endif
