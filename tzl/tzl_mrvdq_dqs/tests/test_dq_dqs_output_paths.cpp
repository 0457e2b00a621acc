// The output, output-enable and termination paths over their switches:
// the elements they place, their parameters and connections, the element
// slot and what drives the pin's output; the strobe pins' resets with two
// groups and the termination outputs two groups would share.
#include "dq_dqs_bench.h"

namespace dq_dqs_output_paths {

// Selects the builder that build_paths calls for each pin. The table test reads it again: the slot
// is compared for OUTPUT alone, and OCT makes it count the elements of every pin.
enum PATH { OUTPUT, OE, OCT };

// One pin to build. The strobe rows give a pin the same index and group, because each group has
// its own strobe, while data pins of one group share a group and differ in index.
struct PIN {
    TZL_MRVDQ_DQS_IO_TYPE kind;
    // Number within the kind, used in instance names and to pick the pin's bits of the ports. -1
    // marks a kind whose single pin has no number, so its instances start with "dm_" or "qvld_"
    // and its ports are taken whole.
    int index;
    // Key of the configuration cell handed to the path builder. The builders receive that cell and
    // the index, not this number.
    int group;
};

// One expected port or parameter of a written instance. The first character of member is a mark
// that decides where to look, and the rest is the name looked up: ".clka" reads port clka,
// "#power_up" reads parameter power_up.
struct MEMBER {
    const char *instance;
    const char *member;  // ".port" or "#parameter"
    // Compared as the exact Verilog text, so a string parameter carries its own quotes, and
    // "{{1{1'b0}}, x}" stands for one zero bit placed above x. Null demands that the member is
    // absent, which is how a row shows that no power-up level is set.
    const char *value;   // as written; null: not written
};

// The rows fill these fields by position, so a new or moved field has to be carried through every
// row of ROWS.
struct PATH_ROW {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold nothing
    // but letters, digits and underscores, as the framework requires.
    const char *name;
    PATH path;
    const char *parameters;
    // Must not be empty, because the test takes the last entry as the pin whose elements are
    // compared. Order also matters where pins share a register: in TerminationSharedFlipFlop the
    // flip-flop bears the name of the pin built first.
    std::vector<PIN> pins;  // built in this order; the slot is the last pin's
    // Leaving a port out is part of a case: EnableStrobeSecondGroup asks for an asynchronous clear
    // but does not list dqs_areset, and therefore expects .areset to be tied to 1'b0.
    std::vector<std::string> ports;
    // Outside the termination path, earlier pins of the last pin's kind are left out.
    // OutputWorkedExample builds four pins and lists just the four elements of pin 3. The list
    // must match in order as well as in content.
    std::vector<std::string> elements;  // every path element, sorted
    // Empty when the path places no element that could fill the slot, as in OutputMaskStraight. On
    // the enable and termination paths it is not compared.
    const char *slot;
    std::vector<MEMBER> members;
    // Fragments looked for anywhere in the generated text. The flip-flops are checked here and not
    // through members, because they are written as register assignments and not as instances with
    // ports.
    std::vector<std::string> written;
    // Fragments that must not occur anywhere, so a short one covers a lot: "hr_ddio" rules out
    // both registers of a half-rate pair for every pin at once.
    std::vector<std::string> unwritten;
};

// Configuration cells of each group used, then the path of every pin.
void build_paths(DQ_DQS_UNDER_TEST &g, PATH path, const std::vector<PIN> &pins, std::string *slot)
{
    // Maps a group to its cell, so that pins of one group are given the same one. The group number
    // shows in the cell's instance name: group 1 is read through wire_dqs_config_1_0_inst.
    std::map<int, TZL_KORVELIII_DQS_CONFIG *> configs;
    // The lookup keeps it to one cell a group: four pins in group 0 lead to a single call, where
    // calling for each pin would ask for the same cell four times.
    for (const PIN &p : pins)
        if (!configs.count(p.group))
            configs[p.group] = g.create_dqs_config(0, p.group);
    for (const PIN &p : pins) {
        // Made for every pin, although the termination builder is not given it. The table test
        // skips its instance by the "config" in the name.
        TZL_KORVELIII_IO_CONFIG *io = g.create_io_config(p.kind, p.index);
        // Starts at null for each pin, so what it holds afterwards was put there by this pin's
        // output path. The other two builders do not receive it, and it stays null for them.
        NBL_GENERATOR *first = nullptr;
        if (path == OUTPUT)
            g.configure_output_path(p.kind, first, io, configs[p.group], p.index);
        else if (path == OE)
            g.configure_oe_path(p.kind, io, configs[p.group], p.index);
        else
            g.configure_dynamic_oct_path(p.kind, configs[p.group], p.index);
        // Overwritten at each pin, which leaves the last pin's element, or an empty string if none
        // was placed. Callers with no interest in it pass null.
        if (slot)
            *slot = first ? first->get_instance_name() : "";
    }
}

// Rules behind the expected bits: half-rate output data has four bits a pin, so pin 3 reads bits
// 15 to 12, with 15 and 14 in the high register and 13 and 12 in the low one. Half-rate enables
// have two bits a pin, so pin 1 reads 3 and 2. A staged enable carries the complement and is
// inverted again at the output, so its power-up, clear and preset are exchanged: PRESET in the
// parameters is expected as CLEAR on the register.
const PATH_ROW ROWS[] = {
    // The worked example: output_dq pin 3, half rate, DDIO, first chain.
    {"OutputWorkedExample", OUTPUT,
     "USE_HALF_RATE=TRUE,DQ_OUTPUT_REG_MODE=DDIO,USE_DQ_OUTPUT_DELAY_CHAIN1=TRUE,NUMBER_OF_OUTPUT_DQ=4",
     {{IO_TYPE_OUTPUT_DQ, 0, 0}, {IO_TYPE_OUTPUT_DQ, 1, 0}, {IO_TYPE_OUTPUT_DQ, 2, 0}, {IO_TYPE_OUTPUT_DQ, 3, 0}},
     {"output_dq_hr_output_data_in", "output_dq_output_data_out", "dq_output_reg_clk", "dq_hr_output_reg_clk"},
     {"output_dq_3_output_ddio_out_inst", "output_dq_3_output_delay_chain1_inst",
      "output_dq_3_output_hr_ddio_out_high_inst", "output_dq_3_output_hr_ddio_out_low_inst"},
     "output_dq_3_output_ddio_out_inst",
     {{"output_dq_3_output_hr_ddio_out_high_inst", ".datainhi", "output_dq_hr_output_data_in[15]"},
      {"output_dq_3_output_hr_ddio_out_high_inst", ".datainlo", "output_dq_hr_output_data_in[14]"},
      {"output_dq_3_output_hr_ddio_out_low_inst", ".datainhi", "output_dq_hr_output_data_in[13]"},
      {"output_dq_3_output_hr_ddio_out_low_inst", ".datainlo", "output_dq_hr_output_data_in[12]"},
      {"output_dq_3_output_hr_ddio_out_low_inst", ".clka", "dq_hr_output_reg_clk"},
      {"output_dq_3_output_hr_ddio_out_low_inst", ".clkb", "dq_hr_output_reg_clk"},
      {"output_dq_3_output_hr_ddio_out_low_inst", ".clkc", "dq_hr_output_reg_clk"},
      {"output_dq_3_output_hr_ddio_out_high_inst", "#half_rate_mode", "\"TRUE\""},
      {"output_dq_3_output_hr_ddio_out_high_inst", "#separate_clocks_mode", "\"TRUE\""},
      {"output_dq_3_output_hr_ddio_out_high_inst", "#sync_mode", nullptr},
      {"output_dq_3_output_ddio_out_inst", ".datainhi", "wire_output_dq_3_output_hr_ddio_out_high_inst_dataout"},
      {"output_dq_3_output_ddio_out_inst", ".datainlo", "wire_output_dq_3_output_hr_ddio_out_low_inst_dataout"},
      {"output_dq_3_output_ddio_out_inst", ".clka", "dq_output_reg_clk"},
      {"output_dq_3_output_ddio_out_inst", ".clkc", "dq_output_reg_clk"},
      {"output_dq_3_output_ddio_out_inst", "#half_rate_mode", "\"FALSE\""},
      {"output_dq_3_output_delay_chain1_inst", ".datain", "wire_output_dq_3_output_ddio_out_inst_dataout"},
      {"output_dq_3_output_delay_chain1_inst", ".delayctrlin", "wire_output_dq_3_io_config_inst_output_delay_setting1"}},
     {"output_dq_output_data_out = {wire_output_dq_3_output_delay_chain1_inst_dataout, "}, {}},
    // Half rate with a flip-flop: no pair, the full-rate data; mode values
    // in any case; power-up "high" gives "ON"; the synchronous preset.
    {"OutputHalfRateFlipFlop", OUTPUT,
     "USE_HALF_RATE=TRUE,DQ_OUTPUT_REG_MODE=ff,DQ_OUTPUT_REG_POWER_UP=high,DQ_OUTPUT_REG_ASYNC_MODE=CLEAR,"
     "DQ_OUTPUT_REG_SYNC_MODE=PRESET,USE_DQ_OUTPUT_DELAY_CHAIN1=TRUE,USE_DQ_OUTPUT_DELAY_CHAIN2=TRUE,NUMBER_OF_BIDIR_DQ=1",
     {{IO_TYPE_BIDIR_DQ, 0, 0}},
     {"bidir_dq_output_data_in", "bidir_dq_output_data_out", "dq_output_reg_clk", "bidir_dq_areset", "bidir_dq_sreset",
      "dq_output_reg_clkena"},
     {"bidir_dq_0_output_delay_chain1_inst", "bidir_dq_0_output_delay_chain2_inst", "bidir_dq_0_output_ff_inst"},
     "bidir_dq_0_output_ff_inst",
     {{"bidir_dq_0_output_delay_chain1_inst", ".datain", "bidir_dq_0_output_ff_inst"},
      {"bidir_dq_0_output_delay_chain2_inst", ".datain", "wire_bidir_dq_0_output_delay_chain1_inst_dataout"},
      {"bidir_dq_0_output_delay_chain2_inst", ".delayctrlin",
       "{{1{1'b0}}, wire_bidir_dq_0_io_config_inst_output_delay_setting2}"}},
     {"{\"FAST_OUTPUT_REGISTER=ON;POWER_UP_LEVEL=HIGH\"}", "bidir_dq_0_output_ff_inst <= bidir_dq_output_data_in[0];",
      "posedge dq_output_reg_clk or", "wire_bidir_dq_0_output_ff_inst_clrn = (~ bidir_dq_areset[0])",
      "if (wire_bidir_dq_0_output_ff_inst_sload == 1'b1) bidir_dq_0_output_ff_inst <= 1'b1;",
      "wire_bidir_dq_0_output_ff_inst_sload = bidir_dq_sreset[0]",
      "(dq_output_reg_clkena == 1'b1)",
      "bidir_dq_output_data_out = {wire_bidir_dq_0_output_delay_chain2_inst_dataout}"},
     {"hr_ddio"}},
    // Half rate named on the output side alone; the phase alignment then
    // takes the pair; the second chain alone reads the register stage.
    {"OutputPhaseAlignmentHalfRate", OUTPUT,
     "USE_HALF_RATE_ON_OUTPUT=TRUE,DQ_OUTPUT_REG_MODE=OPA,USE_DQ_OUTPUT_DELAY_CHAIN2=TRUE,NUMBER_OF_BIDIR_DQ=1",
     {{IO_TYPE_BIDIR_DQ, 0, 0}},
     {"bidir_dq_hr_output_data_in", "bidir_dq_output_data_out", "dq_output_reg_clk", "dq_hr_output_reg_clk",
      "dll_delayctrlin"},
     {"bidir_dq_0_output_delay_chain2_inst", "bidir_dq_0_output_hr_ddio_out_high_inst",
      "bidir_dq_0_output_hr_ddio_out_low_inst", "bidir_dq_0_output_opa_inst"},
     "bidir_dq_0_output_opa_inst",
     {{"bidir_dq_0_output_opa_inst", "#operation_mode", "\"DDIO_OUT\""},
      {"bidir_dq_0_output_opa_inst", "#dqs_mode", "\"FALSE\""},
      {"bidir_dq_0_output_opa_inst", "#dynamic_mode_1", "\"DYNAMIC\""},
      {"bidir_dq_0_output_opa_inst", ".datain",
       "{wire_bidir_dq_0_output_hr_ddio_out_high_inst_dataout, wire_bidir_dq_0_output_hr_ddio_out_low_inst_dataout}"},
      {"bidir_dq_0_output_opa_inst", ".clk", "dq_output_reg_clk"},
      {"bidir_dq_0_output_opa_inst", ".delayctrlin", "dll_delayctrlin"},
      {"bidir_dq_0_output_opa_inst", ".dqs_config_in_1", "wire_dqs_config_0_0_inst_dq_output_setting_1"},
      {"bidir_dq_0_output_opa_inst", ".dqs_config_in_2", "wire_dqs_config_0_0_inst_dq_output_setting_2"},
      {"bidir_dq_0_output_opa_inst", ".dqs_config_in_3", "wire_dqs_config_0_0_inst_output_setting_3"},
      {"bidir_dq_0_output_opa_inst", ".dqs_config_in_4", "wire_dqs_config_0_0_inst_output_setting_4"},
      {"bidir_dq_0_output_hr_ddio_out_high_inst", ".datainhi", "bidir_dq_hr_output_data_in[3]"},
      {"bidir_dq_0_output_delay_chain2_inst", ".datain", "wire_bidir_dq_0_output_opa_inst_dataout"}},
     {}, {}},
    // Group 1's strobe pin at half rate: bits 7 to 4 of the half-rate data,
    // its own bit of the output and of the two-bit reset port.
    {"OutputStrobeSecondGroup", OUTPUT,
     "NUMBER_OF_DQS=2,USE_DQS_OUTPUT_PATH=TRUE,USE_HALF_RATE=TRUE,DQS_OUTPUT_REG_MODE=DDIO,DQS_OUTPUT_REG_ASYNC_MODE=CLEAR,"
     "DQS_OUTPUT_REG_POWER_UP=HIGH",
     {{IO_TYPE_DQS, 0, 0}, {IO_TYPE_DQS, 1, 1}},
     {"dqs_hr_output_data_in", "dqs_output_data_out", "dqs_output_reg_clk", "dqs_hr_output_reg_clk", "dqs_areset"},
     {"dqs_1_output_ddio_out_inst", "dqs_1_output_hr_ddio_out_high_inst", "dqs_1_output_hr_ddio_out_low_inst"},
     "dqs_1_output_ddio_out_inst",
     {{"dqs_1_output_hr_ddio_out_high_inst", ".datainhi", "dqs_hr_output_data_in[7]"},
      {"dqs_1_output_hr_ddio_out_low_inst", ".datainlo", "dqs_hr_output_data_in[4]"},
      {"dqs_1_output_hr_ddio_out_low_inst", ".areset", "dqs_areset[1]"},
      {"dqs_1_output_hr_ddio_out_low_inst", "#power_up", "\"HIGH\""},
      {"dqs_1_output_ddio_out_inst", ".areset", "dqs_areset[1]"},
      {"dqs_1_output_ddio_out_inst", ".clka", "dqs_output_reg_clk"},
      {"dqs_1_output_ddio_out_inst", "#async_mode", "\"CLEAR\""},
      {"dqs_0_output_ddio_out_inst", ".areset", "dqs_areset[0]"}},
     {"dqs_output_data_out = {wire_dqs_1_output_ddio_out_inst_dataout, wire_dqs_0_output_ddio_out_inst_dataout}"}, {}},
    // The dm pin: no number, whole ports; a reset port in use with the
    // asynchronous mode NONE: no power-up, no reset.
    {"OutputMaskDoubleRate", OUTPUT,
     "USE_DM=TRUE,DQ_OUTPUT_REG_MODE=ddio,DQ_OUTPUT_REG_ASYNC_MODE=NONE,DQ_OUTPUT_REG_SYNC_MODE=CLEAR",
     {{IO_TYPE_DM, -1, 0}},
     {"dm_output_data_in_high", "dm_output_data_in_low", "dm_output_data_out", "dq_output_reg_clk", "dm_areset",
      "dm_sreset"},
     {"dm_output_ddio_out_inst"}, "dm_output_ddio_out_inst",
     {{"dm_output_ddio_out_inst", ".datainhi", "dm_output_data_in_high"},
      {"dm_output_ddio_out_inst", ".datainlo", "dm_output_data_in_low"},
      {"dm_output_ddio_out_inst", ".areset", "1'b0"},
      {"dm_output_ddio_out_inst", ".sreset", "dm_sreset"},
      {"dm_output_ddio_out_inst", "#power_up", nullptr},
      {"dm_output_ddio_out_inst", "#sync_mode", "\"CLEAR\""}},
     {"dm_output_data_out = wire_dm_output_ddio_out_inst_dataout"}, {}},
    {"OutputMaskStraight", OUTPUT, "USE_DM=TRUE,DQ_OUTPUT_REG_MODE=BYPASS", {{IO_TYPE_DM, -1, 0}},
     {"dm_output_data_in", "dm_output_data_out"}, {}, "", {}, {"dm_output_data_out = dm_output_data_in"}, {}},
    // dk and dkn of group 1 at half rate: bits 7 to 4 of their half-rate
    // data; the second chain alone reads the register stage.
    {"OutputClockPinsSecondGroup", OUTPUT,
     "NUMBER_OF_DQS=2,NUMBER_OF_DK=2,USE_HALF_RATE=TRUE,DQ_OUTPUT_REG_MODE=DDIO,USE_DQ_OUTPUT_DELAY_CHAIN2=TRUE",
     {{IO_TYPE_DK, 0, 0}, {IO_TYPE_DKN, 0, 0}, {IO_TYPE_DKN, 1, 1}, {IO_TYPE_DK, 1, 1}},
     {"dk_hr_output_data_in", "dkn_hr_output_data_in", "dk_output_data_out", "dkn_output_data_out", "dq_output_reg_clk",
      "dq_hr_output_reg_clk"},
     {"dk_1_output_ddio_out_inst", "dk_1_output_delay_chain2_inst", "dk_1_output_hr_ddio_out_high_inst",
      "dk_1_output_hr_ddio_out_low_inst", "dkn_0_output_ddio_out_inst", "dkn_0_output_delay_chain2_inst",
      "dkn_0_output_hr_ddio_out_high_inst", "dkn_0_output_hr_ddio_out_low_inst", "dkn_1_output_ddio_out_inst",
      "dkn_1_output_delay_chain2_inst", "dkn_1_output_hr_ddio_out_high_inst", "dkn_1_output_hr_ddio_out_low_inst"},
     "dk_1_output_ddio_out_inst",
     {{"dk_1_output_hr_ddio_out_high_inst", ".datainhi", "dk_hr_output_data_in[7]"},
      {"dk_1_output_hr_ddio_out_low_inst", ".datainlo", "dk_hr_output_data_in[4]"},
      {"dkn_1_output_hr_ddio_out_high_inst", ".datainhi", "dkn_hr_output_data_in[7]"},
      {"dkn_1_output_hr_ddio_out_low_inst", ".datainlo", "dkn_hr_output_data_in[4]"},
      {"dk_1_output_delay_chain2_inst", ".datain", "wire_dk_1_output_ddio_out_inst_dataout"}},
     {}, {}},
    // The output enable of a pin without stages is the pin's own bit.
    {"EnableStraight", OE, "NUMBER_OF_BIDIR_DQ=3",
     {{IO_TYPE_BIDIR_DQ, 0, 0}, {IO_TYPE_BIDIR_DQ, 1, 0}, {IO_TYPE_BIDIR_DQ, 2, 0}},
     {"bidir_dq_oe_in", "bidir_dq_oe_out"}, {}, "", {}, {"bidir_dq_oe_out = {bidir_dq_oe_in[2:0]}"}, {}},
    // The first chain alone: it carries the complement, the output inverts.
    {"EnableFirstChain", OE, "USE_DQ_OE_DELAY_CHAIN1=TRUE,NUMBER_OF_OUTPUT_DQ=1", {{IO_TYPE_OUTPUT_DQ, 0, 0}},
     {"output_dq_oe_in", "output_dq_oe_out"}, {"output_dq_0_oe_delay_chain1_inst"}, "",
     {{"output_dq_0_oe_delay_chain1_inst", ".datain", "(~ output_dq_oe_in[0])"},
      {"output_dq_0_oe_delay_chain1_inst", ".delayctrlin", "wire_output_dq_0_io_config_inst_output_delay_setting1"}},
     {"output_dq_oe_out = {(~ wire_output_dq_0_oe_delay_chain1_inst_dataout)}"}, {}},
    // Full-rate flip-flop of dk pin 1: power-up and preset swapped.
    {"EnableFlipFlopSwapped", OE,
     "NUMBER_OF_DK=2,DQ_OE_REG_MODE=FF,DQ_OE_REG_POWER_UP=HIGH,DQ_OE_REG_ASYNC_MODE=PRESET,DQ_OE_REG_SYNC_MODE=CLEAR",
     {{IO_TYPE_DK, 0, 0}, {IO_TYPE_DK, 1, 0}},
     {"dk_oe_in", "dk_oe_out", "dq_output_reg_clk", "dk_areset", "dk_sreset"},
     {"dk_1_oe_ff_inst"}, "", {},
     {"{\"FAST_OUTPUT_ENABLE_REGISTER=ON;POWER_UP_LEVEL=LOW\"}", "dk_1_oe_ff_inst <= (~ dk_oe_in[1]);",
      "wire_dk_1_oe_ff_inst_clrn = (~ dk_areset[1])", "if (wire_dk_1_oe_ff_inst_sload == 1'b1) dk_1_oe_ff_inst <= 1'b1;",
      "wire_dk_1_oe_ff_inst_sload = dk_sreset[1]",
      "dk_oe_out = {(~ dk_1_oe_ff_inst), (~ dk_0_oe_ff_inst)}"},
     {}},
    // Half-rate flip-flop: fed by the half-rate register, no option.
    {"EnableHalfRateFlipFlop", OE, "USE_HALF_RATE=TRUE,DQ_OE_REG_MODE=FF,DQ_OE_REG_SYNC_MODE=PRESET,NUMBER_OF_BIDIR_DQ=2",
     {{IO_TYPE_BIDIR_DQ, 0, 0}, {IO_TYPE_BIDIR_DQ, 1, 0}},
     {"bidir_dq_hr_oe_in", "bidir_dq_oe_out", "dq_output_reg_clk", "dq_hr_output_reg_clk", "bidir_dq_sreset"},
     {"bidir_dq_1_oe_ff_inst", "bidir_dq_1_oe_hr_ddio_out_inst"}, "",
     {{"bidir_dq_1_oe_hr_ddio_out_inst", ".datainhi", "(~ bidir_dq_hr_oe_in[3])"},
      {"bidir_dq_1_oe_hr_ddio_out_inst", ".datainlo", "(~ bidir_dq_hr_oe_in[2])"},
      {"bidir_dq_1_oe_hr_ddio_out_inst", ".clkb", "dq_hr_output_reg_clk"},
      {"bidir_dq_1_oe_hr_ddio_out_inst", "#async_mode", "\"NONE\""}},
     {"bidir_dq_1_oe_ff_inst <= wire_bidir_dq_1_oe_hr_ddio_out_inst_dataout;", "posedge dq_output_reg_clk)",
      "if (wire_bidir_dq_1_oe_ff_inst_sclr == 1'b1) bidir_dq_1_oe_ff_inst <= 1'b0;",
      "wire_bidir_dq_1_oe_ff_inst_sclr = bidir_dq_sreset[1]"},
     {"FAST_OUTPUT_ENABLE_REGISTER"}},
    // Group 1's strobe, half rate, DDIO: bits 3 and 2 of the half-rate
    // enable, the group's output and reset bits; the clear asked for with
    // the reset port unused: swapped mode, no power-up, no reset.
    {"EnableStrobeSecondGroup", OE,
     "NUMBER_OF_DQS=2,USE_HALF_RATE=TRUE,DQS_OE_REG_MODE=DDIO,DQS_OE_REG_ASYNC_MODE=CLEAR,DQS_OE_REG_POWER_UP=HIGH",
     {{IO_TYPE_DQS, 0, 0}, {IO_TYPE_DQS, 1, 1}},
     {"dqs_hr_oe_in", "dqs_oe_out", "dqs_output_reg_clk", "dqs_hr_output_reg_clk"},
     {"dqs_1_oe_ddio_oe_inst", "dqs_1_oe_hr_ddio_out_inst"}, "",
     {{"dqs_1_oe_hr_ddio_out_inst", ".datainhi", "(~ dqs_hr_oe_in[3])"},
      {"dqs_1_oe_hr_ddio_out_inst", ".datainlo", "(~ dqs_hr_oe_in[2])"},
      {"dqs_1_oe_hr_ddio_out_inst", ".clka", "dqs_hr_output_reg_clk"},
      {"dqs_1_oe_hr_ddio_out_inst", ".areset", "1'b0"},
      {"dqs_1_oe_hr_ddio_out_inst", "#async_mode", "\"PRESET\""},
      {"dqs_1_oe_hr_ddio_out_inst", "#power_up", nullptr},
      {"dqs_1_oe_ddio_oe_inst", ".oe", "wire_dqs_1_oe_hr_ddio_out_inst_dataout"},
      {"dqs_1_oe_ddio_oe_inst", ".clk", "dqs_output_reg_clk"},
      {"dqs_1_oe_ddio_oe_inst", "#async_mode", "\"PRESET\""}},
     {"dqs_oe_out = {(~ wire_dqs_1_oe_ddio_oe_inst_dataout), (~ wire_dqs_0_oe_ddio_oe_inst_dataout)}"}, {}},
    // Phase alignment: bit 1 tied low; the complementary strobe reads the
    // strobe settings, the mask the data settings; the mask's second chain
    // alone reads the register and takes three setting bits.
    {"EnablePhaseAlignment", OE,
     "DQS_DQSN_MODE=COMPLEMENTARY,DQS_OE_REG_MODE=OPA,DQ_OE_REG_MODE=OPA,USE_DM=TRUE,USE_DQ_OE_DELAY_CHAIN2=TRUE,"
     "DQS_OE_REG_ASYNC_MODE=PRESET,DQS_OE_REG_POWER_UP=LOW,DQS_OE_REG_SYNC_MODE=CLEAR",
     {{IO_TYPE_DQSN, 0, 0}, {IO_TYPE_DM, -1, 0}},
     {"dqsn_oe_in", "dqsn_oe_out", "dm_oe_in", "dm_oe_out", "dqs_output_reg_clk", "dq_output_reg_clk", "dll_delayctrlin",
      "dqsn_areset", "dqsn_sreset"},
     {"dm_oe_delay_chain2_inst", "dm_oe_opa_inst", "dqsn_0_oe_opa_inst"}, "",
     {{"dqsn_0_oe_opa_inst", ".datain", "{1'b0, (~ dqsn_oe_in[0])}"},
      {"dqsn_0_oe_opa_inst", "#operation_mode", "\"OE\""},
      {"dqsn_0_oe_opa_inst", "#dqs_mode", "\"TRUE\""},
      {"dqsn_0_oe_opa_inst", "#power_up", "\"HIGH\""},
      {"dqsn_0_oe_opa_inst", "#async_mode", "\"CLEAR\""},
      {"dqsn_0_oe_opa_inst", "#sync_mode", "\"PRESET\""},
      {"dqsn_0_oe_opa_inst", ".areset", "dqsn_areset"},
      {"dqsn_0_oe_opa_inst", ".sreset", "dqsn_sreset"},
      {"dqsn_0_oe_opa_inst", ".clk", "dqs_output_reg_clk"},
      {"dqsn_0_oe_opa_inst", ".dqs_config_in_1", "wire_dqs_config_0_0_inst_dqs_output_setting_1"},
      {"dm_oe_opa_inst", "#dqs_mode", "\"FALSE\""},
      {"dm_oe_opa_inst", ".datain", "{1'b0, (~ dm_oe_in)}"},
      {"dm_oe_opa_inst", ".dqs_config_in_2", "wire_dqs_config_0_0_inst_dq_output_setting_2"},
      {"dm_oe_delay_chain2_inst", ".datain", "wire_dm_oe_opa_inst_dataout"},
      {"dm_oe_delay_chain2_inst", ".delayctrlin", "{{1{1'b0}}, wire_dm_io_config_inst_output_delay_setting2}"}},
     {"dm_oe_out = (~ wire_dm_oe_delay_chain2_inst_dataout)", "dqsn_oe_out = {(~ wire_dqsn_0_oe_opa_inst_dataout)}"}, {}},
    // The strobe's enable mode is its own: phase alignment for the strobe
    // pin, nothing for a data pin of the same generator.
    {"EnableFamiliesApart", OE, "USE_HALF_RATE=TRUE,DQS_OE_REG_MODE=OPA,DQ_OE_REG_MODE=NONE,NUMBER_OF_BIDIR_DQ=1",
     {{IO_TYPE_BIDIR_DQ, 0, 0}, {IO_TYPE_DQS, 0, 0}},
     {"bidir_dq_oe_in", "bidir_dq_oe_out", "dqs_hr_oe_in", "dqs_oe_out", "dqs_output_reg_clk", "dqs_hr_output_reg_clk",
      "dll_delayctrlin"},
     {"dqs_0_oe_hr_ddio_out_inst", "dqs_0_oe_opa_inst"}, "",
     {{"dqs_0_oe_opa_inst", ".datain", "{1'b0, wire_dqs_0_oe_hr_ddio_out_inst_dataout}"}},
     {"bidir_dq_oe_out = {bidir_dq_oe_in[0]}"}, {"bidir_dq_0_oe"}},
    // Half rate without a register stage: oct_in itself through the chains.
    {"TerminationHalfRateStraight", OCT, "USE_DYNAMIC_OCT=TRUE,USE_HALF_RATE=TRUE,USE_OCT_DELAY_CHAIN1=TRUE",
     {{IO_TYPE_INPUT_DQ, 0, 0}}, {"oct_in", "input_dq_oct_out"}, {"input_dq_0_oct_delay_chain1_inst"}, "",
     {{"input_dq_0_oct_delay_chain1_inst", ".datain", "oct_in"},
      {"input_dq_0_oct_delay_chain1_inst", ".delayctrlin", "wire_dqs_config_0_0_inst_oct_delay_setting1"}},
     {"input_dq_oct_out = {wire_input_dq_0_oct_delay_chain1_inst_dataout}"}, {}},
    // Full rate, flip-flop: the first pin's flip-flop serves all three.
    {"TerminationSharedFlipFlop", OCT, "USE_DYNAMIC_OCT=TRUE,OCT_REG_MODE=ff,NUMBER_OF_BIDIR_DQ=3",
     {{IO_TYPE_BIDIR_DQ, 0, 0}, {IO_TYPE_BIDIR_DQ, 1, 0}, {IO_TYPE_BIDIR_DQ, 2, 0}},
     {"oct_in", "oct_reg_clk", "bidir_dq_oct_out"}, {"bidir_dq_0_oct_ff_inst"}, "", {},
     {"(* MORVANE_ATTRIBUTE = {\"FAST_OCT_REGISTER=ON\"} *)", "bidir_dq_0_oct_ff_inst <= oct_in;",
      "posedge oct_reg_clk", "bidir_dq_oct_out = {3{bidir_dq_0_oct_ff_inst}}"},
     {"bidir_dq_1_oct", "bidir_dq_2_oct"}},
    // Half rate, flip-flop: each pin its own register pair, no option.
    {"TerminationHalfRateFlipFlops", OCT, "USE_DYNAMIC_OCT=TRUE,USE_HALF_RATE_ON_OUTPUT=true,OCT_REG_MODE=FF",
     {{IO_TYPE_QVLD, -1, 0}, {IO_TYPE_DQS, 0, 0}},
     {"hr_oct_in", "hr_oct_reg_clk", "oct_reg_clk", "qvld_oct_out", "dqs_oct_out"},
     {"dqs_0_oct_ff_inst", "dqs_0_oct_hr_ddio_out_inst", "qvld_oct_ff_inst", "qvld_oct_hr_ddio_out_inst"}, "",
     {{"qvld_oct_hr_ddio_out_inst", ".datainhi", "hr_oct_in[1]"},
      {"qvld_oct_hr_ddio_out_inst", ".datainlo", "hr_oct_in[0]"},
      {"qvld_oct_hr_ddio_out_inst", ".clkc", "hr_oct_reg_clk"},
      {"qvld_oct_hr_ddio_out_inst", "#half_rate_mode", "\"TRUE\""},
      {"qvld_oct_hr_ddio_out_inst", "#power_up", nullptr}},
     {"qvld_oct_ff_inst <= wire_qvld_oct_hr_ddio_out_inst_dataout;", "dqs_oct_out = dqs_0_oct_ff_inst",
      "qvld_oct_out = qvld_oct_ff_inst"},
     {"FAST_OCT_REGISTER"}},
    // Phase alignment under the double-rate register's name; the second
    // chain alone.
    {"TerminationPhaseAlignment", OCT, "USE_DYNAMIC_OCT=TRUE,OCT_REG_MODE=OPA,USE_OCT_DELAY_CHAIN2=TRUE",
     {{IO_TYPE_QVLD, -1, 0}}, {"oct_in", "oct_reg_clk", "dll_delayctrlin", "qvld_oct_out"},
     {"qvld_oct_ddio_oe_inst", "qvld_oct_delay_chain2_inst"}, "",
     {{"qvld_oct_ddio_oe_inst", "#operation_mode", "\"RTENA\""},
      {"qvld_oct_ddio_oe_inst", ".datain", "{{1{1'b0}}, oct_in}"},
      {"qvld_oct_ddio_oe_inst", ".clk", "oct_reg_clk"},
      {"qvld_oct_ddio_oe_inst", ".delayctrlin", "dll_delayctrlin"},
      {"qvld_oct_ddio_oe_inst", ".dqs_config_in_3", "wire_dqs_config_0_0_inst_oct_setting_3"},
      {"qvld_oct_ddio_oe_inst", ".dqs_config_in_4", "wire_dqs_config_0_0_inst_oct_setting_4"},
      {"qvld_oct_delay_chain2_inst", ".datain", "wire_qvld_oct_ddio_oe_inst_dataout"},
      {"qvld_oct_delay_chain2_inst", ".delayctrlin", "{{1{1'b0}}, wire_dqs_config_0_0_inst_oct_delay_setting2}"}},
     {"qvld_oct_out = wire_qvld_oct_delay_chain2_inst_dataout"}, {}},
};

// Builds the start of a pin's instance names, "output_dq_3_" for index 3 and "dm_" for index -1.
// The closing underscore keeps similar names apart: "dqs_1_" does not match "dqs_10_", and "dk_"
// does not match "dkn_0_".
std::string instance_name_prefix(const PIN &p)
{
    return std::string(io_type_name[p.kind]) + (p.index == -1 ? "" : "_" + std::to_string(p.index)) + "_";
}

// The test framework finds this by argument-dependent lookup, so it must stay in the namespace of
// PATH_ROW. Without it a failing row would be shown as a dump of the struct's bytes.
void PrintTo(const PATH_ROW &row, std::ostream *os) { *os << row.name; }

// Carries no state of its own: each row runs in a fresh fixture, so no generator or directory
// passes from one row to the next.
class DqDqsOutputPaths : public ::testing::TestWithParam<PATH_ROW> {};

// Generates one row's netlist and compares it from four sides: the slot, the set of element names,
// chosen ports and parameters, and fragments of the text. The set catches an element too many,
// which the later checks would miss because they look at named items.
TEST_P(DqDqsOutputPaths, PlacesAndConnectsWhatItsSwitchesAsk)
{
    const PATH_ROW &row = GetParam();
    // Declared before the generator, so it is destroyed after it.
    hdl_testing::ScratchDir dir;
    DQ_DQS_UNDER_TEST gen;
    std::string slot;
    // The build runs inside generate_top, not here. The lambda holds references to row and slot,
    // so both must live until that call returns, and slot has no meaning before it.
    gen.build = [&](DQ_DQS_UNDER_TEST &g) { build_paths(g, row.path, row.pins, &slot); };
    std::string text = generate_top(gen, dir, "paths.v", row.parameters, row.ports);
    // Stops the row here, since without a valid netlist each later check would fail too and hide
    // the messages printed with this one.
    ASSERT_NE(text.find("VALID FILE"), std::string::npos) << ::testing::PrintToString(messages_of(gen)) << text;
    // The enable and termination builders have no slot argument, so for them there is nothing to
    // compare.
    if (row.path == OUTPUT) {
        EXPECT_EQ(slot, row.slot);
    }
    // The elements of the last pin, of the pins of other kinds and, on
    // the termination path, every one.
    const PIN &last = row.pins.back();
    std::vector<std::string> elements;
    for (const std::string &name : gen.instances()) {
        // Drops the cells that build_paths created itself, such as dqs_config_0_0_inst and
        // output_dq_3_io_config_inst. They are not stages of a path.
        if (name.find("config") != std::string::npos)
            continue;
        // Starting at true for termination lets every remaining instance count. That is what shows
        // sharing: three bidir_dq pins must yield the single name bidir_dq_0_oct_ff_inst, and an
        // extra register for pin 1 would break the comparison.
        bool counted = row.path == OCT;
        // Has to iterate by reference, because the check below compares addresses to recognise the
        // last pin; a copy would never be equal to it.
        for (const PIN &p : row.pins) {
            std::string prefix = instance_name_prefix(p);
            // Admits the last pin itself and pins of another kind. In OutputClockPinsSecondGroup
            // the last pin is dk 1, so dk 0 is passed over while dkn 0 and dkn 1 count, which
            // gives three pins with four elements each, twelve names.
            if (&p == &last || p.kind != last.kind)
                counted = counted || name.compare(0, prefix.size(), prefix) == 0;
        }
        // Done after the loop over the pins, so a name enters the list once even if several pins
        // would admit it.
        if (counted)
            elements.push_back(name);
    }
    // Whole vectors are compared, so a missing, extra or misplaced name fails. A row with an empty
    // list states that the path is a plain connection.
    EXPECT_EQ(elements, row.elements);
    auto written = written_instances(text);
    for (const MEMBER &m : row.members) {
        // Needed before the indexing below: operator[] would add an empty entry for an unknown
        // instance, and a member expected to be absent would then pass without the instance
        // existing.
        ASSERT_TRUE(written.count(m.instance)) << m.instance << "\n" << text;
        const WRITTEN_INSTANCE &w = written[m.instance];
        const auto &members = m.member[0] == '.' ? w.ports : w.parameters;
        // Adding one skips the mark, so ".datain" is looked up as "datain".
        auto it = members.find(m.member + 1);
        // For a member that must be absent, the iterator is expected to be end(). The loop goes on
        // from here because the code below reads through the iterator.
        if (!m.value) {
            EXPECT_EQ(it, members.end()) << m.instance << " " << m.member;
            continue;
        }
        // Must be an ASSERT: with the member missing, the next line would dereference end().
        ASSERT_NE(it, members.end()) << m.instance << " " << m.member << "\n" << text;
        EXPECT_EQ(it->second, m.value) << m.instance << " " << m.member;
    }
    // Each fragment is searched for on its own, so their order in the row says nothing about their
    // order in the file. An output's concatenation is given with the highest pin first, as Verilog
    // places the leftmost item in the top bit.
    for (const std::string &t : row.written)
        EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
    for (const std::string &t : row.unwritten)
        EXPECT_EQ(text.find(t), std::string::npos) << t << "\n" << text;
}

// Without the naming function the rows would be numbered by position, and inserting one would
// rename the tests after it.
INSTANTIATE_TEST_SUITE_P(Switches, DqDqsOutputPaths, ::testing::ValuesIn(ROWS),
                         [](const ::testing::TestParamInfo<PATH_ROW> &info) { return info.param.name; });

// A strobe pin's slot filled by its input path keeps that element; an empty
// slot takes the flip-flop before the delay chains.
TEST(DqDqsOutputPathsSlot, FirstElementOfThePinStays)
{
    // Both rounds use the same parameters and ports. The one difference is whether the input path
    // runs before the output path on the same slot.
    for (bool input_first : {true, false}) {
        hdl_testing::ScratchDir dir;
        DQ_DQS_UNDER_TEST gen;
        std::string slot;
        // Calls the builders directly, since build_paths starts every pin with an empty slot and
        // could not show what a filled one does.
        gen.build = [&](DQ_DQS_UNDER_TEST &g) {
            TZL_KORVELIII_DQS_CONFIG *config = g.create_dqs_config(0, 0);
            TZL_KORVELIII_IO_CONFIG *io = g.create_io_config(IO_TYPE_DQS, 0);
            NBL_GENERATOR *first = nullptr;
            // The input builder takes the slot's address and the output builder takes the pointer
            // by reference, so both work on the same variable. When this call is left out, the
            // output builder meets a null slot.
            if (input_first)
                g.configure_dqs_style_input_path(IO_TYPE_DQS, &first, io, config, nullptr, 0);
            // Places a flip-flop followed by two delay chains. With an empty slot it stores the
            // flip-flop, although the second chain is the element nearest the pin; with a filled
            // slot it leaves the pointer as it is.
            g.configure_output_path(IO_TYPE_DQS, first, io, config, 0);
            slot = first ? first->get_instance_name() : "";
        };
        std::string text = generate_top(gen, dir, "slot.v",
                                        "USE_DQS_DELAY_CHAIN=TRUE,DQS_OUTPUT_REG_MODE=FF,USE_DQS_OUTPUT_DELAY_CHAIN1=TRUE,"
                                        "USE_DQS_OUTPUT_DELAY_CHAIN2=TRUE",
                                        {"dqs_input_data_in", "dqs_output_data_in", "dqs_output_data_out",
                                         "dqs_output_reg_clk", "dqs_bus_out"});
        ASSERT_NE(text.find("VALID FILE"), std::string::npos) << ::testing::PrintToString(messages_of(gen)) << text;
        // The input path's delay chain is expected in the first round and the output flip-flop in
        // the second.
        EXPECT_EQ(slot, input_first ? "dqs_0_delay_chain_inst" : "dqs_0_output_ff_inst");
        // Checked in both rounds: a slot already taken must not keep the output register from
        // being generated.
        EXPECT_NE(text.find("FAST_OUTPUT_REGISTER=ON"), std::string::npos);
    }
}

// The strobe pins' reset ports carry one bit a group: with two groups each
// pin's registers take the group's bit (a whole two-bit port on a one-bit
// reset would be refused), with one group the one-bit port whole.
TEST(DqDqsOutputPathsStrobeResets, EachGroupTakesItsBitOfTheResetPorts)
{
    // Covers both sides of the rule: two groups expect an indexed bit such as dqs_areset[1], one
    // group expects the bare name dqs_areset, for the strobe and for its complement.
    struct {
        PATH path;
        const char *parameters;
        // Also the number of pins built, one for each group.
        int groups;
        // The first entry must be a port of the strobe under test, because its prefix decides
        // which kind of pin is built.
        std::vector<std::string> ports;
        // Every entry here needs a value; the null form for an absent member is not handled by the
        // comparison in this test.
        std::vector<MEMBER> members;
    } cases[] = {
        {OE, "NUMBER_OF_DQS=2,DQS_OE_REG_MODE=DDIO,DQS_OE_REG_ASYNC_MODE=CLEAR,DQS_OE_REG_SYNC_MODE=PRESET", 2,
         {"dqs_oe_in", "dqs_oe_out", "dqs_output_reg_clk", "dqs_areset", "dqs_sreset"},
         {{"dqs_0_oe_ddio_oe_inst", ".areset", "dqs_areset[0]"},
          {"dqs_1_oe_ddio_oe_inst", ".areset", "dqs_areset[1]"},
          {"dqs_1_oe_ddio_oe_inst", ".sreset", "dqs_sreset[1]"}}},
        {OE, "DQS_OE_REG_MODE=DDIO,DQS_OE_REG_ASYNC_MODE=CLEAR", 1,
         {"dqs_oe_in", "dqs_oe_out", "dqs_output_reg_clk", "dqs_areset"},
         {{"dqs_0_oe_ddio_oe_inst", ".areset", "dqs_areset"}}},
        {OUTPUT, "NUMBER_OF_DQS=2,DQS_OUTPUT_REG_MODE=OPA,DQS_OUTPUT_REG_ASYNC_MODE=PRESET,DQS_OUTPUT_REG_SYNC_MODE=CLEAR",
         2, {"dqs_output_data_in_high", "dqs_output_data_in_low", "dqs_output_data_out", "dqs_output_reg_clk",
             "dqs_areset", "dqs_sreset", "dll_delayctrlin"},
         {{"dqs_1_output_opa_inst", ".areset", "dqs_areset[1]"},
          {"dqs_1_output_opa_inst", ".sreset", "dqs_sreset[1]"},
          {"dqs_1_output_opa_inst", ".datain", "{dqs_output_data_in_high[1], dqs_output_data_in_low[1]}"},
          {"dqs_1_output_opa_inst", "#dqs_mode", "\"TRUE\""},
          {"dqs_1_output_opa_inst", ".dqs_config_in_1", "wire_dqs_config_1_0_inst_dqs_output_setting_1"}}},
        {OUTPUT, "DQS_DQSN_MODE=COMPLEMENTARY,DQS_OUTPUT_REG_MODE=DDIO,DQS_OUTPUT_REG_ASYNC_MODE=CLEAR", 1,
         {"dqsn_output_data_in_high", "dqsn_output_data_in_low", "dqsn_output_data_out", "dqs_output_reg_clk",
          "dqsn_areset"},
         {{"dqsn_0_output_ddio_out_inst", ".areset", "dqsn_areset"}}},
    };
    for (const auto &c : cases) {
        hdl_testing::ScratchDir dir;
        DQ_DQS_UNDER_TEST gen;
        std::vector<PIN> pins;
        // Five characters are enough to tell the two apart: "dqsn_output_data_in_high" begins with
        // "dqsn_", while "dqs_oe_in" begins with "dqs_o" and falls to the plain strobe.
        TZL_MRVDQ_DQS_IO_TYPE kind = c.ports[0].compare(0, 5, "dqsn_") == 0 ? IO_TYPE_DQSN : IO_TYPE_DQS;
        // Gives pin 0 to group 0 and pin 1 to group 1, so the index that selects the reset bit is
        // also the group's number.
        for (int group = 0; group < c.groups; ++group)
            pins.push_back({kind, group, group});
        gen.build = [&](DQ_DQS_UNDER_TEST &g) { build_paths(g, c.path, pins, nullptr); };
        std::string text = generate_top(gen, dir, "resets.v", c.parameters, c.ports);
        ASSERT_NE(text.find("VALID FILE"), std::string::npos)
            << c.parameters << ::testing::PrintToString(messages_of(gen)) << text;
        auto written = written_instances(text);
        // Looks among the ports first and then among the parameters, ignoring which mark the
        // member has; "#dqs_mode" is no port and so is found as a parameter. A missing instance or
        // name yields an empty string, which differs from every expected value and fails.
        for (const MEMBER &m : c.members)
            EXPECT_EQ(written[m.instance].ports.count(m.member + 1) ? written[m.instance].ports[m.member + 1]
                                                                     : written[m.instance].parameters[m.member + 1],
                      m.value)
                << c.parameters << " " << m.instance << m.member;
    }
}

// The strobe pins' termination outputs are one bit: the second group's
// pin would drive them again, which the framework refuses (no file); the
// data pins of two groups drive their own bits.
TEST(DqDqsOutputPathsTermination, TwoGroupsOfStrobeTerminationAreRefused)
{
    // The second case has no register mode, so the clash is shown for a direct connection of
    // oct_in as well as for a registered one. The third is the contrast: two data pins with a bit
    // each.
    struct {
        TZL_MRVDQ_DQS_IO_TYPE kind;
        const char *parameters;
        // The termination output has to be the last entry, since the search for a second
        // assignment is built from it.
        std::vector<std::string> ports;
        bool valid;
    } cases[] = {
        {IO_TYPE_DQS, "NUMBER_OF_DQS=2,USE_DYNAMIC_OCT=TRUE,OCT_REG_MODE=DDIO", {"oct_in", "oct_reg_clk", "dqs_oct_out"},
         false},
        {IO_TYPE_DQSN, "NUMBER_OF_DQS=2,USE_DYNAMIC_OCT=TRUE,DQS_DQSN_MODE=COMPLEMENTARY", {"oct_in", "dqsn_oct_out"},
         false},
        {IO_TYPE_BIDIR_DQ, "NUMBER_OF_DQS=2,NUMBER_OF_BIDIR_DQ=2,USE_DYNAMIC_OCT=TRUE,OCT_REG_MODE=DDIO",
         {"oct_in", "oct_reg_clk", "bidir_dq_oct_out"}, true},
    };
    for (const auto &c : cases) {
        hdl_testing::ScratchDir dir;
        DQ_DQS_UNDER_TEST gen;
        // One pin in each group. For the strobes both pins lead to the same one-bit output, for
        // bidir_dq to bits 0 and 1.
        std::vector<PIN> pins = {{c.kind, 0, 0}, {c.kind, 1, 1}};
        gen.build = [&](DQ_DQS_UNDER_TEST &g) { build_paths(g, OCT, pins, nullptr); };
        std::string text = generate_top(gen, dir, "oct.v", c.parameters, c.ports);
        std::vector<std::string> messages = messages_of(gen);
        // The data pins need no more than a valid file; the checks below describe a refusal.
        if (c.valid) {
            EXPECT_NE(text.find("VALID FILE"), std::string::npos) << ::testing::PrintToString(messages) << text;
            continue;
        }
        EXPECT_EQ(text.find("VALID FILE"), std::string::npos) << c.parameters << "\n" << text;
        EXPECT_NE(text.find("//ERROR FILE"), std::string::npos) << c.parameters << "\n" << text;
        // Never a second assignment of the one-bit output.
        std::string assignment = c.ports.back() + " = ";
        // No assignment or a single one is accepted. The test for npos must come first, because
        // npos + 1 wraps to 0 and the second search would start at the beginning of the text.
        size_t first = text.find(assignment);
        EXPECT_TRUE(first == std::string::npos || text.find(assignment, first + 1) == std::string::npos) << text;
        // Looks through all messages, so the refusal may be reported at any position among them.
        bool twice = false;
        for (const std::string &m : messages)
            twice = twice || m.find("has already been assigned") != std::string::npos;
        EXPECT_TRUE(twice) << ::testing::PrintToString(messages);
    }
}

// Without configuration cells (the families that have none) a stage that
// reads them fails the assertion with no netlist; the stages that read none
// build.
TEST(DqDqsOutputPathsWithoutCells, RefusesWhatNeedsAMissingCellAndBuildsTheRest)
{
    // Each path appears with a register stage that builds and with phase alignment and a delay
    // chain that do not. The latter two take their settings from a cell, as the connections in
    // ROWS show: phase alignment and termination chains from the group's cell, output and enable
    // chains from the pin's cell.
    struct {
        PATH path;
        const char *parameters;
        std::vector<std::string> ports;
        // True where the register is a DDIO or a flip-flop. Half rate is switched on in these
        // cases too, which shows that the half-rate registers also do without a cell.
        bool builds;
    } cases[] = {
        {OUTPUT, "DQ_OUTPUT_REG_MODE=DDIO,USE_HALF_RATE=TRUE,NUMBER_OF_OUTPUT_DQ=1",
         {"output_dq_hr_output_data_in", "output_dq_output_data_out"}, true},
        {OUTPUT, "DQ_OUTPUT_REG_MODE=OPA,NUMBER_OF_OUTPUT_DQ=1", {"output_dq_output_data_out"}, false},
        {OUTPUT, "USE_DQ_OUTPUT_DELAY_CHAIN2=TRUE,NUMBER_OF_OUTPUT_DQ=1", {"output_dq_output_data_out"}, false},
        {OE, "DQ_OE_REG_MODE=FF,USE_HALF_RATE=TRUE,NUMBER_OF_OUTPUT_DQ=1", {"output_dq_oe_out"}, true},
        {OE, "DQ_OE_REG_MODE=OPA,NUMBER_OF_OUTPUT_DQ=1", {"output_dq_oe_out"}, false},
        {OE, "USE_DQ_OE_DELAY_CHAIN1=TRUE,NUMBER_OF_OUTPUT_DQ=1", {"output_dq_oe_out"}, false},
        {OCT, "OCT_REG_MODE=DDIO,USE_HALF_RATE=TRUE", {"qvld_oct_out"}, true},
        {OCT, "OCT_REG_MODE=OPA", {"qvld_oct_out"}, false},
        {OCT, "USE_OCT_DELAY_CHAIN1=TRUE", {"qvld_oct_out"}, false},
    };
    for (const auto &c : cases) {
        hdl_testing::ScratchDir dir;
        DQ_DQS_UNDER_TEST gen;
        PATH path = c.path;
        // Passes null for both cells and creates none, so build_paths cannot be used here. The
        // termination case builds the qvld pin, hence the index -1.
        gen.build = [path](DQ_DQS_UNDER_TEST &g) {
            NBL_GENERATOR *first = nullptr;
            if (path == OUTPUT)
                g.configure_output_path(IO_TYPE_OUTPUT_DQ, first, nullptr, nullptr, 0);
            else if (path == OE)
                g.configure_oe_path(IO_TYPE_OUTPUT_DQ, nullptr, nullptr, 0);
            else
                g.configure_dynamic_oct_path(IO_TYPE_QVLD, nullptr, -1);
        };
        // The family is put in front of the case's own parameters, and its closing comma joins the
        // two into one list.
        std::string text = generate_top(gen, dir, "bare.v", std::string("device_family=Quillo II GX,") + c.parameters,
                                        c.ports);
        std::vector<std::string> messages = messages_of(gen);
        if (c.builds) {
            EXPECT_NE(text.find("VALID FILE"), std::string::npos) << c.parameters << ::testing::PrintToString(messages);
            continue;
        }
        // Guards the indexing of messages[0] that follows.
        ASSERT_FALSE(messages.empty()) << c.parameters;
        // Matches the text up to the line number, so the first message must be an assertion raised
        // inside the generation, at whichever line the stage that needs the cell raises it.
        EXPECT_NE(messages[0].find("Assertion failure inside rtl_body at tzl/tzl_mrvdq_dqs/tzl_mrvdq_dqs:"),
                  std::string::npos)
            << messages[0];
        // Confirms that nothing of a half-built path was written, since the stages placed before
        // the failure must not reach the file.
        EXPECT_EQ(text.find("korveliii_"), std::string::npos) << c.parameters << "\n" << text;
    }
}

// A kind without the path fails the assertion on entry.
TEST(DqDqsOutputPathsKinds, KindsWithoutThePathAreRefused)
{
    // Pairs each path with a kind that has no such path: an input pin has no output, qvld no
    // output enable and dm no termination.
    struct {
        PATH path;
        TZL_MRVDQ_DQS_IO_TYPE kind;
        // The colon and the closing space fix the whole number, so ":2840 " cannot match a longer
        // one that starts the same way. These are lines of the generator's source and must follow
        // when that source moves.
        const char *line;
    } cases[] = {{OUTPUT, IO_TYPE_INPUT_DQ, ":2840 "}, {OE, IO_TYPE_QVLD, ":4536 "}, {OCT, IO_TYPE_DM, ":6678 "}};
    for (const auto &c : cases) {
        hdl_testing::ScratchDir dir;
        DQ_DQS_UNDER_TEST gen;
        // Holds c by reference, which is enough because the build runs within this turn of the
        // loop. Both cells are created before the path builder is called, so the expected line
        // also shows that the refusal comes from the path and not from the cells.
        gen.build = [&c](DQ_DQS_UNDER_TEST &g) { build_paths(g, c.path, {{c.kind, 0, 0}}, nullptr); };
        // All three cases get the same parameters, which leaves the kind as the reason for the
        // failure.
        std::string text = generate_top(gen, dir, "kind.v", "USE_DYNAMIC_OCT=TRUE,OCT_REG_MODE=FF", {"oct_in"});
        std::vector<std::string> messages = messages_of(gen);
        // An ASSERT, because the next check reads the first message.
        ASSERT_FALSE(messages.empty());
        EXPECT_NE(messages[0].find(std::string("tzl/tzl_mrvdq_dqs/tzl_mrvdq_dqs") + c.line), std::string::npos)
            << messages[0];
        EXPECT_EQ(text.find("VALID FILE"), std::string::npos);
    }
}

}  // namespace dq_dqs_output_paths
