// Parallel, command-strobe interface to a serial configuration flash on the
// device's active-serial pins (one of the KFDS and KFDQ devices or the
// KFDN512): user logic pulses one request at a time (read, fast read, write,
// erase, status and identification reads, block protect, 4-byte mode, the
// dummy-clock setting) and the module runs the flash instruction.
//
// This file: the class with its ports and parameters, the device table and
// the settings record that every step reads, the check of a configuration
// (tzl_mrvasmi_parallel_check.cpp), and the protect decoder, protect mask
// and logic-cell estimate (tzl_mrvasmi_parallel_protect.cpp).
#ifndef TZL_MRVASMI_PARALLEL_H
#define TZL_MRVASMI_PARALLEL_H

#include <map>
#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

class NBL_DFFE;
class NBL_MUX21;
class TZL_MRV_GRAYCOUNTER;

#define TZL_MRVASMI_PARALLEL_BUILD_STAMP "2018:01:10:13:37:19:PN"

extern "C" void get_tzl_mrvasmi_parallel_version(NBL_VERSION_MAP &versions);

// What the generator knows of one flash device.
struct CONFIG_DEVICE_RECORD {
    std::string name;
    bool supports_dual_quad = false;
    bool supports_fast_read = false;
    bool supports_rdid = false;
    bool supports_rsid = false;
    bool supports_4byte_addr = false;
    bool supports_die_erase = false;
    bool supports_bulk_erase = false;
    bool has_flag_status = false;  // busy is polled through the flag status register
    int addr_bits = 0;             // log2 of the capacity in bytes
    int protect_codes = 0;         // 4, 8 or 16 block-protect codes
    int protect_addr_bits = 0;     // most significant address bits under the protect mask
};

// The seventeen devices, in table order.
extern const CONFIG_DEVICE_RECORD flash_device_table[17];

// Finds the row named name (letter case aside) and copies it into record;
// false, leaving record alone, when no row has that name.
bool find_flash_device(const std::string &name, CONFIG_DEVICE_RECORD &record);

// The settings of one generation, gathered from the parameters and the
// ports in use.
struct PARAM_INFO {
    std::string data_width;
    std::string device_type;
    int page_size = 0;
    bool use_asmiblock = false;
    bool use_bulk_erase = false;
    bool use_die_erase = false;
    bool use_ex4b_addr = false;
    bool use_fast_read = false;
    bool use_illegal_erase = false;
    bool use_illegal_write = false;
    bool use_read_address = false;
    bool use_read_dummyclk = false;
    bool use_read_rdid = false;
    bool use_read_sid = false;
    bool use_read_status = false;
    bool use_en4b_addr = false;
    bool use_sector_erase = false;
    bool use_sector_protect = false;
    bool use_shift_bytes = false;
    bool use_wren = false;
    bool use_write = false;
    bool use_write_dummy_clk = false;
    bool is_kfdq_a = false;
};

class TZL_MRVASMI_PARALLEL : public NBL_GENERATOR {
public:
    TZL_MRVASMI_PARALLEL(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVASMI_PARALLEL(const TZL_MRVASMI_PARALLEL &other);
    ~TZL_MRVASMI_PARALLEL() override;

    TZL_MRVASMI_PARALLEL &operator[](int index)
    {
        return static_cast<TZL_MRVASMI_PARALLEL &>(NBL_GENERATOR::operator[](index));
    }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    // Fills info from the parameters and the ports in use; runs inside
    // rtl_body (a negative PAGE_SIZE fails an assertion).
    void get_param_info_value(PARAM_INFO &info);
    // Posts every error of the configuration; true when it posted none.
    bool ports_and_params_check();
    // Korvel V, Quillo V or Semblor: the families with four data lines.
    bool device_family_check();
    bool device_family_check_28nm();  // Korvel V or Quillo V
    bool device_family_check_20nm();  // Semblor

    // "prot_wire": one-hot decode of the block-protect bits b3..b0 (b0 least
    // significant) into n outputs (4: b1 b0; 8: b2..b0; otherwise b3..b0).
    NBL_PORT *create_protect_wire(NBL_PORT *b0, NBL_PORT *b1, NBL_PORT *b2, NBL_PORT *b3, int n);
    // "mask_prot": bit i is 1 when the level decoded in p is 1 to i+1.
    NBL_PORT *device_protect_mask(NBL_PORT *p, int n);
    // Logic cells of the whole module.
    int correct_resource_count();
    int resource_count() const { return m_resource_count; }

    // Ports and parameters, in declaration order.
    NBL_PORT_INPUT clkin;
    NBL_PORT_INPUT read_sid;
    NBL_PORT_INPUT read;
    NBL_PORT_INPUT fast_read;
    NBL_PORT_INPUT rden;
    NBL_PORT_INPUT wren;
    NBL_PORT_INPUT write;
    NBL_PORT_INPUT shift_bytes;
    NBL_PORT_INPUT bulk_erase;
    NBL_PORT_INPUT die_erase;
    NBL_PORT_INPUT sector_erase;
    NBL_PORT_INPUT datain;
    NBL_PORT_INPUT addr;
    NBL_PORT_INPUT sector_protect;
    NBL_PORT_INPUT read_status;
    NBL_PORT_INPUT read_rdid;
    NBL_PORT_INPUT en4b_addr;
    NBL_PORT_INPUT reset;
    NBL_PORT_INPUT read_dummyclk;
    NBL_PORT_INPUT asmi_dataout;
    NBL_PORT_INPUT ex4b_addr;
    NBL_PORT_INPUT sce;
    NBL_PORT_OUTPUT dataout;
    NBL_PORT_OUTPUT data_valid;
    NBL_PORT_OUTPUT kfds_id;
    NBL_PORT_OUTPUT status_out;
    NBL_PORT_OUTPUT busy;
    NBL_PORT_OUTPUT illegal_write;
    NBL_PORT_OUTPUT illegal_erase;
    NBL_PORT_OUTPUT read_address;
    NBL_PORT_OUTPUT rdid_out;
    NBL_PORT_OUTPUT asmi_dclk;
    NBL_PORT_OUTPUT asmi_scein;
    NBL_PORT_OUTPUT asmi_sdoin;
    NBL_PORT_OUTPUT asmi_dataoe;
    NBL_PARAMETER_INTEGER PAGE_SIZE;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PARAMETER_STRING KFDS_TYPE;
    NBL_PARAMETER_STRING USE_EAB;
    NBL_PARAMETER_STRING DATA_WIDTH;
    NBL_PARAMETER_INTEGER WRITE_DUMMY_CLK;
    NBL_PARAMETER_STRING USE_ASMIBLOCK;
    NBL_PARAMETER_STRING PORT_READ_SID;
    NBL_PARAMETER_STRING PORT_FAST_READ;
    NBL_PARAMETER_STRING PORT_READ_STATUS;
    NBL_PARAMETER_STRING PORT_WRITE;
    NBL_PARAMETER_STRING PORT_WREN;
    NBL_PARAMETER_STRING PORT_SHIFT_BYTES;
    NBL_PARAMETER_STRING PORT_BULK_ERASE;
    NBL_PARAMETER_STRING PORT_DIE_ERASE;
    NBL_PARAMETER_STRING PORT_SECTOR_ERASE;
    NBL_PARAMETER_STRING PORT_SECTOR_PROTECT;
    NBL_PARAMETER_STRING PORT_ILLEGAL_WRITE;
    NBL_PARAMETER_STRING PORT_ILLEGAL_ERASE;
    NBL_PARAMETER_STRING PORT_READ_ADDRESS;
    NBL_PARAMETER_STRING PORT_READ_RDID;
    NBL_PARAMETER_STRING PORT_EN4B_ADDR;
    NBL_PARAMETER_STRING PORT_RDID_OUT;  // listed, never read
    NBL_PARAMETER_STRING PORT_READ_DUMMYCLK;
    NBL_PARAMETER_STRING PORT_EX4B_ADDR;

private:
    TZL_MRVASMI_PARALLEL &operator=(const TZL_MRVASMI_PARALLEL &) = delete;

    // A port is in use when its PORT_ parameter says "PORT_USED" or the
    // host marked it.
    bool in_use(NBL_PARAMETER_STRING &switch_parameter, NBL_PORT &port);
    NBL_WIRE *new_wire(const std::string &name, int width);

    // The netlist, one step of rtl_body after another: the frame and the
    // command side (tzl_mrvasmi_parallel_net.cpp), the sequencer and the
    // opcodes (_sequencer.cpp), the serial lines and the address
    // (_lines.cpp), the read data and the read address (_read.cpp), the
    // dummy clocks, the status and identification reads and block protect
    // (_status.cpp), the page buffer and the write-type commands (_write.cpp).
    void build_top_level();
    void build_command_capture();
    void build_decode();
    void build_sequencing_wires();
    void build_sequencer();
    void build_opcodes();
    void build_data_lines();
    void build_serial_output_wires();
    void build_end_of_operation();
    void build_serial_output_merge();
    void build_address_path();
    void build_dummy_clocks();
    void build_read_path();
    void build_read_address();
    void build_id_status_reads();
    void build_page_buffer();
    void build_write_control();
    void build_write_data();
    void build_sector_protect();
    // The status copy (busy and block-protect bits) is kept for a status
    // read or any write-type command; the dummy-clock block is built for
    // read_dummyclk on a part with a configuration register.
    bool builds_status_block() const;
    bool builds_dummy_clocks() const;

    // Named elements of the netlist: a wire (width 0: one bit) kept for
    // net(), a register clocked on the rising or the falling edge of
    // "clkin_wire" and cleared by reset, a multiplexer, a Gray counter.
    NBL_WIRE &wire(const std::string &name, int width = 0);
    NBL_WIRE &net(const std::string &name);
    NBL_DFFE &reg(const std::string &name, int width, bool falling);
    NBL_DFFE &reg_of(const std::string &name);
    void bare_reg(const std::string &name);
    NBL_MUX21 &mux(const std::string &name, int width);
    TZL_MRV_GRAYCOUNTER &gray(const std::string &name, int width, bool falling);
    TZL_MRV_GRAYCOUNTER &gray_of(const std::string &name);
    // A one-bit wire tied to 0, for the address bits a device row names
    // beyond the address width.
    NBL_PORT &zero();
    // four where the flash takes 4-byte addresses (after en4b_addr, until
    // ex4b_addr), else three; with en4b_addr not in use always four.
    NBL_PORT &by_address_mode(NBL_PORT &four, NBL_PORT &three);
    bool data_width_is(const char *word) const;

    int m_resource_count;
    PARAM_INFO m_info;
    CONFIG_DEVICE_RECORD m_device;
    int m_w = 24;  // address width
    int m_p = 1;   // width of the page counters
    std::map<std::string, NBL_WIRE *> m_wires;
    std::map<std::string, NBL_DFFE *> m_regs;
    std::map<std::string, TZL_MRV_GRAYCOUNTER *> m_grays;
    NBL_WIRE *m_zero = nullptr;
    NBL_PORT *m_page_count = nullptr;  // bytes in the page buffer
};

#endif
