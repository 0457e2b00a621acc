// The DQ/DQS datapath generator: the I/O paths of the data pins of one
// external-memory interface group (or two groups, each with its own
// strobe), built from Korvel III I/O cells and framework registers. The
// generator does not place the pins' buffers: its ports are the core-side
// and buffer-side signals of each path.
//
// Sources:
//   tzl_mrvdq_dqs.cpp          the class, its parameters and ports, the I/O
//                              kinds, their predicates and per-group counts;
//   tzl_mrvdq_dqs_config.cpp   the configuration registers and clock dividers;
//   tzl_mrvdq_dqs_dqs_input.cpp the strobe (DQS and DQSN) input path;
//   tzl_mrvdq_dqs_dq_input.cpp the data and read-valid input path;
//   tzl_mrvdq_dqs_output.cpp   the output path (and the ports of a pin);
//   tzl_mrvdq_dqs_oe.cpp       the output-enable path;
//   tzl_mrvdq_dqs_oct.cpp      the dynamic termination path;
//   tzl_mrvdq_dqs_groups.cpp   the generation: the limits, the rules check
//                              and whole groups with their fitter groups;
//   tzl_mrvdq_dqs_plugin.cpp   the plug-in interface.
#ifndef TZL_MRVDQ_DQS_H
#define TZL_MRVDQ_DQS_H

#include <map>
#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

class NBL_WIRE;
class TZL_KORVELIII_IO_CONFIG;
class TZL_KORVELIII_DQS_CONFIG;
class TZL_KORVELIII_IO_CLOCK_DIVIDER;

#define TZL_MRVDQ_DQS_BUILD_STAMP "2017:12:04:11:08:00:PN"

// The source named in the generator's assertions.
#define TZL_MRVDQ_DQS_SOURCE "tzl/tzl_mrvdq_dqs/tzl_mrvdq_dqs"

// The kinds of pin the generator serves; the text of each (io_type_name) is
// the prefix of its ports and of the instance names of its cells.
enum TZL_MRVDQ_DQS_IO_TYPE {
    IO_TYPE_DQS = 0,
    IO_TYPE_DQSN = 1,
    IO_TYPE_BIDIR_DQ = 2,
    IO_TYPE_INPUT_DQ = 3,
    IO_TYPE_OUTPUT_DQ = 4,
    IO_TYPE_DM = 5,
    IO_TYPE_QVLD = 6,
    IO_TYPE_DK = 7,
    IO_TYPE_DKN = 8,
    IO_TYPE_INVALID = 9
};

// Indexed by TZL_MRVDQ_DQS_IO_TYPE: "dqs" ... "dkn", then "invalid".
extern const char *const io_type_name[10];

class TZL_MRVDQ_DQS : public NBL_GENERATOR {
public:
    TZL_MRVDQ_DQS(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVDQ_DQS(const TZL_MRVDQ_DQS &other);
    ~TZL_MRVDQ_DQS() override;

    TZL_MRVDQ_DQS &operator[](int index) { return static_cast<TZL_MRVDQ_DQS &>(NBL_GENERATOR::operator[](index)); }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    // Kinds and counts. Every int outside 0 to 8 is no valid kind.
    static bool is_dqs_io_type(int kind);
    static bool is_input_dq_io_type(int kind);
    static bool is_output_dq_io_type(int kind);
    bool dqs_areset_is_used(int kind);
    bool input_dq_areset_is_used(int kind);
    bool output_dq_areset_is_used(int kind);
    // The number of pins of the kind that the group holds.
    int number_of_io_of_type_in_subgroup(int kind, int group);
    bool is_port_and_parameter_usage_legal() const { return true; }

    // Parameters, in this order.
    NBL_PARAMETER_STRING device_family;
    NBL_PARAMETER_STRING USE_DQS;
    NBL_PARAMETER_STRING USE_DQS_INPUT_PATH;
    NBL_PARAMETER_STRING USE_DQS_OUTPUT_PATH;
    NBL_PARAMETER_STRING USE_DQS_OE_PATH;
    NBL_PARAMETER_STRING DQS_DQSN_MODE;
    NBL_PARAMETER_INTEGER NUMBER_OF_BIDIR_DQ;
    NBL_PARAMETER_INTEGER NUMBER_OF_INPUT_DQ;
    NBL_PARAMETER_INTEGER NUMBER_OF_OUTPUT_DQ;
    NBL_PARAMETER_STRING USE_DQ_OE_PATH;
    NBL_PARAMETER_STRING USE_HALF_RATE;
    NBL_PARAMETER_STRING USE_HALF_RATE_ON_INPUT;
    NBL_PARAMETER_STRING USE_HALF_RATE_ON_OUTPUT;
    NBL_PARAMETER_STRING USE_DYNAMIC_OCT;
    NBL_PARAMETER_INTEGER NUMBER_OF_CLK_DIVIDER;
    NBL_PARAMETER_STRING ADD_MEM_FITTER_GROUP_ASSIGNMENTS;
    NBL_PARAMETER_STRING RLDRAMII_MODE;
    NBL_PARAMETER_STRING DM_LOC;
    NBL_PARAMETER_STRING QVLD_LOC;
    NBL_PARAMETER_STRING USE_DM;
    NBL_PARAMETER_STRING USE_QVLD;
    NBL_PARAMETER_INTEGER NUMBER_OF_DQS;
    NBL_PARAMETER_INTEGER NUMBER_OF_DK;
    NBL_PARAMETER_STRING USE_DQS_INPUT_DELAY_CHAIN;
    NBL_PARAMETER_STRING USE_DQS_DELAY_CHAIN;
    NBL_PARAMETER_STRING USE_DQSBUSOUT_DELAY_CHAIN;
    NBL_PARAMETER_STRING USE_DQS_ENABLE;
    NBL_PARAMETER_STRING USE_DQSENABLE_DELAY_CHAIN;
    NBL_PARAMETER_STRING USE_DQS_ENABLE_CTRL;
    NBL_PARAMETER_STRING DQS_INPUT_FREQUENCY;
    NBL_PARAMETER_STRING DQS_DELAY_CHAIN_DELAYCTRLIN_SOURCE;
    NBL_PARAMETER_STRING USE_DQS_DELAY_CHAIN_PHASECTRLIN;
    NBL_PARAMETER_INTEGER DQS_DELAY_CHAIN_PHASE_SETTING;
    NBL_PARAMETER_STRING DELAY_BUFFER_MODE;
    NBL_PARAMETER_INTEGER DQS_PHASE_SHIFT;
    NBL_PARAMETER_STRING DQS_OFFSETCTRL_ENABLE;
    NBL_PARAMETER_STRING DQS_CTRL_LATCHES_ENABLE;
    NBL_PARAMETER_STRING USE_DQS_ENABLE_CTRL_PHASECTRLIN;
    NBL_PARAMETER_INTEGER DQS_ENABLE_CTRL_PHASE_SETTING;
    NBL_PARAMETER_STRING LEVEL_DQS_ENABLE;
    NBL_PARAMETER_STRING DELAY_DQS_ENABLE_BY_HALF_CYCLE;
    NBL_PARAMETER_STRING DQS_ENABLE_CTRL_ADD_PHASE_TRANSFER_REG;
    NBL_PARAMETER_STRING DQS_ENABLE_CTRL_INVERT_PHASE;
    NBL_PARAMETER_STRING USE_IO_CLOCK_DIVIDER_PHASECTRLIN;
    NBL_PARAMETER_INTEGER IO_CLOCK_DIVIDER_PHASE_SETTING;
    NBL_PARAMETER_STRING IO_CLOCK_DIVIDER_INVERT_PHASE;
    NBL_PARAMETER_STRING USE_IO_CLOCK_DIVIDER_MASTERIN;
    NBL_PARAMETER_STRING USE_IO_CLOCK_DIVIDER_SLAVEOUT;
    NBL_PARAMETER_STRING IO_CLOCK_DIVIDER_CLK_SOURCE;
    NBL_PARAMETER_STRING USE_DQS_OUTPUT_DELAY_CHAIN1;
    NBL_PARAMETER_STRING USE_DQS_OUTPUT_DELAY_CHAIN2;
    NBL_PARAMETER_STRING DQS_OUTPUT_REG_MODE;
    NBL_PARAMETER_STRING DQS_OUTPUT_REG_POWER_UP;
    NBL_PARAMETER_STRING DQS_OUTPUT_REG_ASYNC_MODE;
    NBL_PARAMETER_STRING DQS_OUTPUT_REG_SYNC_MODE;
    NBL_PARAMETER_STRING USE_DQS_OE_DELAY_CHAIN1;
    NBL_PARAMETER_STRING USE_DQS_OE_DELAY_CHAIN2;
    NBL_PARAMETER_STRING DQS_OE_REG_MODE;
    NBL_PARAMETER_STRING DQS_OE_REG_POWER_UP;
    NBL_PARAMETER_STRING DQS_OE_REG_ASYNC_MODE;
    NBL_PARAMETER_STRING DQS_OE_REG_SYNC_MODE;
    NBL_PARAMETER_STRING USE_DQ_INPUT_DELAY_CHAIN;
    NBL_PARAMETER_STRING DQ_INPUT_REG_MODE;
    NBL_PARAMETER_STRING DQ_INPUT_REG_POWER_UP;
    NBL_PARAMETER_STRING DQ_INPUT_REG_ASYNC_MODE;
    NBL_PARAMETER_STRING DQ_INPUT_REG_SYNC_MODE;
    NBL_PARAMETER_STRING DQ_INPUT_REG_CLK_SOURCE;
    NBL_PARAMETER_STRING DQ_INPUT_REG_USE_CLKN;
    NBL_PARAMETER_STRING DQ_RESYNC_REG_MODE;
    NBL_PARAMETER_STRING USE_DQ_IPA;
    NBL_PARAMETER_STRING USE_DQ_IPA_PHASECTRLIN;
    NBL_PARAMETER_INTEGER DQ_IPA_PHASE_SETTING;
    NBL_PARAMETER_STRING DQ_IPA_ADD_INPUT_CYCLE_DELAY;
    NBL_PARAMETER_STRING DQ_IPA_BYPASS_OUTPUT_REGISTER;
    NBL_PARAMETER_STRING DQ_IPA_ADD_PHASE_TRANSFER_REG;
    NBL_PARAMETER_STRING DQ_IPA_INVERT_PHASE;
    NBL_PARAMETER_STRING DQ_HALF_RATE_USE_DATAOUTBYPASS;
    NBL_PARAMETER_STRING USE_DQ_OUTPUT_DELAY_CHAIN1;
    NBL_PARAMETER_STRING USE_DQ_OUTPUT_DELAY_CHAIN2;
    NBL_PARAMETER_STRING DQ_OUTPUT_REG_MODE;
    NBL_PARAMETER_STRING DQ_OUTPUT_REG_POWER_UP;
    NBL_PARAMETER_STRING DQ_OUTPUT_REG_ASYNC_MODE;
    NBL_PARAMETER_STRING DQ_OUTPUT_REG_SYNC_MODE;
    NBL_PARAMETER_STRING USE_DQ_OE_DELAY_CHAIN1;
    NBL_PARAMETER_STRING USE_DQ_OE_DELAY_CHAIN2;
    NBL_PARAMETER_STRING DQ_OE_REG_MODE;
    NBL_PARAMETER_STRING DQ_OE_REG_POWER_UP;
    NBL_PARAMETER_STRING DQ_OE_REG_ASYNC_MODE;
    NBL_PARAMETER_STRING DQ_OE_REG_SYNC_MODE;
    NBL_PARAMETER_STRING USE_OCT_DELAY_CHAIN1;
    NBL_PARAMETER_STRING USE_OCT_DELAY_CHAIN2;
    NBL_PARAMETER_STRING OCT_REG_MODE;

    // Ports, in this order.
    NBL_PORT_INPUT dll_delayctrlin;
    NBL_PORT_INPUT core_delayctrlin;
    NBL_PORT_INPUT offsetctrlin;
    NBL_PORT_INPUT dqsupdateen;
    NBL_PORT_INPUT dqs_enable_in;
    NBL_PORT_INPUT dqs_enable_ctrl_in;
    NBL_PORT_INPUT dqs_enable_ctrl_clk;
    NBL_PORT_INPUT dqs_enable_ctrl_hr_datainhi;
    NBL_PORT_INPUT dqs_enable_ctrl_hr_datainlo;
    NBL_PORT_INPUT dqs_output_reg_clk;
    NBL_PORT_INPUT dqs_output_reg_clkena;
    NBL_PORT_INPUT dqs_hr_output_reg_clk;
    NBL_PORT_INPUT io_clock_divider_clk;
    NBL_PORT_INPUT io_clock_divider_masterin;
    NBL_PORT_OUTPUT io_clock_divider_slaveout;
    NBL_PORT_OUTPUT io_clock_divider_clkout;
    NBL_PORT_INPUT dqs_areset;
    NBL_PORT_INPUT dqs_sreset;
    NBL_PORT_INPUT dqs_input_data_in;
    NBL_PORT_INPUT dqs_output_data_in;
    NBL_PORT_INPUT dqs_output_data_in_high;
    NBL_PORT_INPUT dqs_output_data_in_low;
    NBL_PORT_INPUT dqs_hr_output_data_in;
    NBL_PORT_INPUT dqs_oe_in;
    NBL_PORT_INPUT dqs_hr_oe_in;
    NBL_PORT_OUTPUT dqs_input_data_out;
    NBL_PORT_OUTPUT dqs_bus_out;
    NBL_PORT_OUTPUT dqs_output_data_out;
    NBL_PORT_OUTPUT dqs_oe_out;
    NBL_PORT_INPUT dqsn_areset;
    NBL_PORT_INPUT dqsn_sreset;
    NBL_PORT_INPUT dqsn_input_data_in;
    NBL_PORT_INPUT dqsn_output_data_in;
    NBL_PORT_INPUT dqsn_output_data_in_high;
    NBL_PORT_INPUT dqsn_output_data_in_low;
    NBL_PORT_INPUT dqsn_hr_output_data_in;
    NBL_PORT_INPUT dqsn_oe_in;
    NBL_PORT_INPUT dqsn_hr_oe_in;
    NBL_PORT_OUTPUT dqsn_input_data_out;
    NBL_PORT_OUTPUT dqsn_bus_out;
    NBL_PORT_OUTPUT dqsn_output_data_out;
    NBL_PORT_OUTPUT dqsn_oe_out;
    NBL_PORT_INPUT dq_output_reg_clk;
    NBL_PORT_INPUT dq_output_reg_clkena;
    NBL_PORT_INPUT dq_hr_output_reg_clk;
    NBL_PORT_INPUT dq_input_reg_clk;
    NBL_PORT_INPUT dq_input_reg_clkena;
    NBL_PORT_INPUT dq_resync_reg_clk;
    NBL_PORT_INPUT dq_ipa_clk;
    NBL_PORT_INPUT bidir_dq_areset;
    NBL_PORT_INPUT bidir_dq_sreset;
    NBL_PORT_INPUT bidir_dq_input_data_in;
    NBL_PORT_INPUT bidir_dq_output_data_in;
    NBL_PORT_INPUT bidir_dq_output_data_in_high;
    NBL_PORT_INPUT bidir_dq_output_data_in_low;
    NBL_PORT_INPUT bidir_dq_hr_output_data_in;
    NBL_PORT_INPUT bidir_dq_oe_in;
    NBL_PORT_INPUT bidir_dq_hr_oe_in;
    NBL_PORT_OUTPUT bidir_dq_input_data_out;
    NBL_PORT_OUTPUT bidir_dq_input_data_out_high;
    NBL_PORT_OUTPUT bidir_dq_input_data_out_low;
    NBL_PORT_OUTPUT bidir_dq_hr_input_data_out;
    NBL_PORT_OUTPUT bidir_dq_output_data_out;
    NBL_PORT_OUTPUT bidir_dq_oe_out;
    NBL_PORT_INPUT input_dq_areset;
    NBL_PORT_INPUT input_dq_sreset;
    NBL_PORT_INPUT input_dq_input_data_in;
    NBL_PORT_OUTPUT input_dq_input_data_out;
    NBL_PORT_OUTPUT input_dq_input_data_out_high;
    NBL_PORT_OUTPUT input_dq_input_data_out_low;
    NBL_PORT_OUTPUT input_dq_hr_input_data_out;
    NBL_PORT_INPUT qvld_areset;
    NBL_PORT_INPUT qvld_sreset;
    NBL_PORT_INPUT qvld_input_data_in;
    NBL_PORT_OUTPUT qvld_input_data_out;
    NBL_PORT_OUTPUT qvld_input_data_out_high;
    NBL_PORT_OUTPUT qvld_input_data_out_low;
    NBL_PORT_OUTPUT qvld_hr_input_data_out;
    NBL_PORT_INPUT output_dq_areset;
    NBL_PORT_INPUT output_dq_sreset;
    NBL_PORT_INPUT output_dq_output_data_in;
    NBL_PORT_INPUT output_dq_output_data_in_high;
    NBL_PORT_INPUT output_dq_output_data_in_low;
    NBL_PORT_INPUT output_dq_hr_output_data_in;
    NBL_PORT_INPUT output_dq_oe_in;
    NBL_PORT_INPUT output_dq_hr_oe_in;
    NBL_PORT_OUTPUT output_dq_output_data_out;
    NBL_PORT_OUTPUT output_dq_oe_out;
    NBL_PORT_INPUT dm_areset;
    NBL_PORT_INPUT dm_sreset;
    NBL_PORT_INPUT dm_output_data_in;
    NBL_PORT_INPUT dm_output_data_in_high;
    NBL_PORT_INPUT dm_output_data_in_low;
    NBL_PORT_INPUT dm_hr_output_data_in;
    NBL_PORT_INPUT dm_oe_in;
    NBL_PORT_INPUT dm_hr_oe_in;
    NBL_PORT_OUTPUT dm_output_data_out;
    NBL_PORT_OUTPUT dm_oe_out;
    NBL_PORT_INPUT dk_areset;
    NBL_PORT_INPUT dk_sreset;
    NBL_PORT_INPUT dk_output_data_in;
    NBL_PORT_INPUT dk_output_data_in_high;
    NBL_PORT_INPUT dk_output_data_in_low;
    NBL_PORT_INPUT dk_hr_output_data_in;
    NBL_PORT_INPUT dk_oe_in;
    NBL_PORT_INPUT dk_hr_oe_in;
    NBL_PORT_OUTPUT dk_output_data_out;
    NBL_PORT_OUTPUT dk_oe_out;
    NBL_PORT_INPUT dkn_areset;
    NBL_PORT_INPUT dkn_sreset;
    NBL_PORT_INPUT dkn_output_data_in;
    NBL_PORT_INPUT dkn_output_data_in_high;
    NBL_PORT_INPUT dkn_output_data_in_low;
    NBL_PORT_INPUT dkn_hr_output_data_in;
    NBL_PORT_INPUT dkn_oe_in;
    NBL_PORT_INPUT dkn_hr_oe_in;
    NBL_PORT_OUTPUT dkn_output_data_out;
    NBL_PORT_OUTPUT dkn_oe_out;
    NBL_PORT_INPUT oct_in;
    NBL_PORT_INPUT hr_oct_in;
    NBL_PORT_INPUT oct_reg_clk;
    NBL_PORT_INPUT hr_oct_reg_clk;
    NBL_PORT_OUTPUT dqs_oct_out;
    NBL_PORT_OUTPUT dqsn_oct_out;
    NBL_PORT_OUTPUT bidir_dq_oct_out;
    NBL_PORT_OUTPUT input_dq_oct_out;
    NBL_PORT_OUTPUT qvld_oct_out;
    NBL_PORT_INPUT config_datain;
    NBL_PORT_INPUT config_clk;
    NBL_PORT_INPUT config_update;
    NBL_PORT_INPUT dqs_config_ena;
    NBL_PORT_INPUT dqs_io_config_ena;
    NBL_PORT_INPUT dqsn_io_config_ena;
    NBL_PORT_INPUT bidir_dq_io_config_ena;
    NBL_PORT_INPUT input_dq_io_config_ena;
    NBL_PORT_INPUT output_dq_io_config_ena;
    NBL_PORT_INPUT qvld_io_config_ena;
    NBL_PORT_INPUT dm_io_config_ena;
    NBL_PORT_INPUT dk_io_config_ena;
    NBL_PORT_INPUT dkn_io_config_ena;

protected:
    // Builds group g: its configuration registers and clock dividers, the
    // paths of each of its pins and its fitter group assignments.
    void generate_subgroup(int group);
    // The family is Quillo II GX, in one of its written forms: its I/Os
    // have no configuration registers or clock dividers.
    bool is_quillo_ii_gx();
    // False, with the parameter error posted, when the DQ input registers
    // would take their clock from a DQS bus that no strobe input drives.
    bool check_capture_clock();
    // False, with the parameter error posted, when more than one group
    // would drive the one-bit strobe termination outputs.
    bool check_strobe_termination();

    // Configuration registers and clock dividers of a group.
    TZL_KORVELIII_IO_CONFIG *create_io_config(TZL_MRVDQ_DQS_IO_TYPE kind, int pin_index);
    TZL_KORVELIII_DQS_CONFIG *create_dqs_config(int divider_index, int group);
    TZL_KORVELIII_IO_CLOCK_DIVIDER *create_io_clock_divider(int divider_index, TZL_KORVELIII_DQS_CONFIG *dqs_config,
                                                            TZL_KORVELIII_IO_CLOCK_DIVIDER *previous, int group);

    // The input side of a group's strobe pin (dqs) or complementary strobe
    // pin (dqsn), up to the group's bit of the DQS bus.
    void configure_dqs_style_input_path(TZL_MRVDQ_DQS_IO_TYPE kind, NBL_GENERATOR **first_atom,
                                        TZL_KORVELIII_IO_CONFIG *io_config, TZL_KORVELIII_DQS_CONFIG *dqs_config,
                                        TZL_KORVELIII_IO_CLOCK_DIVIDER *divider, int group);

    // The input side of a data pin or of the read-valid pin: pin_index is
    // the pin's bit of the kind's ports (the read-valid ports are taken
    // whole), group the bit of the DQS bus that clocks the capture.
    void configure_dq_style_input_path(TZL_MRVDQ_DQS_IO_TYPE kind, NBL_GENERATOR **first_atom,
                                       TZL_KORVELIII_IO_CONFIG *io_config, TZL_KORVELIII_DQS_CONFIG *dqs_config,
                                       TZL_KORVELIII_IO_CLOCK_DIVIDER *divider, int pin_index, int group);

    // The output, output-enable and termination paths of a pin. index is
    // the pin's bit of the kind's ports (the group for the strobe pins, dk
    // and dkn; -1 for dm and, on the termination path, qvld); first_atom is
    // the pin's element slot, filled when empty.
    void configure_output_path(TZL_MRVDQ_DQS_IO_TYPE kind, NBL_GENERATOR *&first_atom,
                               TZL_KORVELIII_IO_CONFIG *io_config, TZL_KORVELIII_DQS_CONFIG *dqs_config, int index);
    void configure_oe_path(TZL_MRVDQ_DQS_IO_TYPE kind, TZL_KORVELIII_IO_CONFIG *io_config,
                           TZL_KORVELIII_DQS_CONFIG *dqs_config, int index);
    void configure_dynamic_oct_path(TZL_MRVDQ_DQS_IO_TYPE kind, TZL_KORVELIII_DQS_CONFIG *dqs_config, int index);
    // The bit of the kind's reset ports a pin takes (-1: the whole port).
    int output_reset_index(int kind, int index);

    // A string parameter equals text, A to Z folded on both sides.
    static bool is(NBL_PARAMETER_STRING &parameter, const char *text);
    // "TRUE", so compared.
    static bool is_true(NBL_PARAMETER_STRING &parameter) { return is(parameter, "TRUE"); }
    // The instance name kind text + "_%d" (left out for -1) + suffix.
    static std::string instance_name(int kind, int index, const char *suffix);
    // The parameter text that names an instance.
    static std::string iname(const std::string &name) { return "iname=" + name; }

    // Working references: the shared termination register and the two
    // DQS bus wires (bit g: the bus of group g). Owned by the generator.
    NBL_GENERATOR *m_oct_register;
    NBL_WIRE *m_dqs_bus_wire;
    NBL_WIRE *m_dqsn_bus_wire;
    // The clock dividers made so far in each group (group -> count): the
    // dividers of all groups share the bits of io_clock_divider_clkout,
    // each group's after those of the groups before it.
    std::map<int, int> m_clock_dividers_of_group;

private:
    TZL_MRVDQ_DQS &operator=(const TZL_MRVDQ_DQS &) = delete;
};

extern "C" void get_tzl_mrvdq_dqs_version(NBL_VERSION_MAP &versions);

#endif
