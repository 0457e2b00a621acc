// Synchronous RAM of the suite's memory blocks: numwords_a words
// (2^widthad_a when unset) of width_a bits, written through port A and read
// through port A (operation modes "ROM" and "SINGLE_PORT") or port B
// ("DUAL_PORT"). Its content at power-up comes from the Intel HEX file
// init_file, in the layout TZL_MEMORY_FILE writes (word i at byte address
// i x bytes per word, most significant byte first); it is all zeros when
// init_file is "UNUSED" or empty, or when the file cannot be read.
//
// Timing, as the callers count it:
//   port A: on the rising edge of clock0 with clocken0 (when used and
//           clock_enable_input_a is "NORMAL") the word at address_a is
//           written from data_a when wren_a is 1, and the word at address_a
//           is read (before that write) when rden_a is 1; q_a shows it
//           after that edge ("UNREGISTERED", one clock of latency) or after
//           one more edge of the outdata_reg_a clock (two clocks).
//   port B: the word at address_b is read on the rising edge of the
//           address_reg_b clock when rden_b is 1 and shown on q_b, directly
//           or after the outdata_reg_b clock's next edge.
// "CLOCK1" names clock1 and clocken1; when clock1 is not connected it
// stands for clock0 (one clock drives the whole memory). An output register
// is cleared while the aclr port its outdata_aclr setting names is 1.
// Port B is as wide and as deep as port A. ram_block_type and the settings
// kept for the callers (address_aclr_*, enable_ecc, power_up_uninitialized,
// read_during_write_mode_mixed_ports, width_byteena_a) do not change the
// model: a read and a write of one word on one edge read the old word.
//
// Parents construct it on the heap with (this, text, 0), assign the members
// and connect the ports. The module is written through the custom output
// hooks; in MHDL it is an instance of the device's mrv_ram_block.
#ifndef TZL_MRVSYNCRAM_H
#define TZL_MRVSYNCRAM_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_MRVSYNCRAM_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_mrvsyncram_version(NBL_VERSION_MAP &versions);

class TZL_MRVSYNCRAM : public NBL_GENERATOR {
public:
    TZL_MRVSYNCRAM(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVSYNCRAM(const TZL_MRVSYNCRAM &other);
    ~TZL_MRVSYNCRAM() override;

    TZL_MRVSYNCRAM &operator[](int index) { return static_cast<TZL_MRVSYNCRAM &>(NBL_GENERATOR::operator[](index)); }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    void dump_verilog_custom_wires(std::ostream &out) override;
    void dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    void dump_vhdl_custom_wires(std::ostream &out) override;
    void dump_mhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    bool dump_mhdl_custom_wires(std::ostream &out, bool header_written) override;
    void rtl_body(std::ostream &out) override;

    // Parameters, in this order.
    NBL_PARAMETER_STRING operation_mode;  // "ROM", "SINGLE_PORT", "DUAL_PORT"
    NBL_PARAMETER_INTEGER width_a;
    NBL_PARAMETER_INTEGER widthad_a;
    NBL_PARAMETER_INTEGER numwords_a;  // 0: 2^widthad_a
    NBL_PARAMETER_INTEGER width_b;  // DUAL_PORT: equal to width_a
    NBL_PARAMETER_INTEGER widthad_b;  // DUAL_PORT: equal to widthad_a
    NBL_PARAMETER_INTEGER numwords_b;  // 0: 2^widthad_b
    NBL_PARAMETER_STRING outdata_reg_a;  // "UNREGISTERED", "CLOCK0", "CLOCK1"
    NBL_PARAMETER_STRING outdata_reg_b;
    NBL_PARAMETER_STRING address_reg_b;  // "CLOCK0", "CLOCK1"
    NBL_PARAMETER_STRING outdata_aclr_a;  // "NONE", "CLEAR0", "CLEAR1"
    NBL_PARAMETER_STRING outdata_aclr_b;
    NBL_PARAMETER_STRING address_aclr_a;
    NBL_PARAMETER_STRING address_aclr_b;
    NBL_PARAMETER_STRING clock_enable_input_a;  // "NORMAL", "BYPASS"
    NBL_PARAMETER_STRING clock_enable_input_b;
    NBL_PARAMETER_STRING clock_enable_output_a;
    NBL_PARAMETER_STRING clock_enable_output_b;
    NBL_PARAMETER_STRING ram_block_type;
    NBL_PARAMETER_STRING init_file;
    NBL_PARAMETER_STRING read_during_write_mode_mixed_ports;
    NBL_PARAMETER_STRING enable_ecc;
    NBL_PARAMETER_STRING power_up_uninitialized;
    NBL_PARAMETER_INTEGER width_byteena_a;

    // Ports, in this order.
    NBL_PORT_INPUT clock0;
    NBL_PORT_INPUT clock1;
    NBL_PORT_INPUT clocken0;
    NBL_PORT_INPUT clocken1;
    NBL_PORT_INPUT aclr0;
    NBL_PORT_INPUT aclr1;
    NBL_PORT_INPUT address_a;
    NBL_PORT_INPUT data_a;
    NBL_PORT_INPUT wren_a;
    NBL_PORT_INPUT rden_a;
    NBL_PORT_INPUT address_b;
    NBL_PORT_INPUT rden_b;
    NBL_PORT_OUTPUT q_a;
    NBL_PORT_OUTPUT q_b;

    // The settings as the model reads them.
    int words();
    int word_width() { return width_a.get_value(true); }
    int address_width_a() { return widthad_a.get_value(true); }
    int address_width_b();
    bool is_rom();
    bool is_dual_port();
    // The init file's name, "" for none.
    std::string memory_file();

private:
    TZL_MRVSYNCRAM &operator=(const TZL_MRVSYNCRAM &) = delete;

    // One register of the model: its clock, enable and clear port names
    // ("" for none).
    struct CLOCKING {
        std::string clock, enable, clear;
    };
    CLOCKING clocking(const std::string &clock_setting, const std::string &enable_setting,
                      const std::string &clear_setting);
    CLOCKING port_a_input();
    CLOCKING port_b_input();
    // The output register of the port that reads: whether there is one,
    // and its clocking.
    bool output_registered();
    CLOCKING output_clocking();
    void post_error(const char *literal, int value);
};

#endif
