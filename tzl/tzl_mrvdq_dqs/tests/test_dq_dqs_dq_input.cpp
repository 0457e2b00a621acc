// The data and read-valid input path over its switches: the cells and
// flip-flops it places, their parameters and connections, the slot's first
// element and what drives the pin's outputs; the refused combination and
// the read-valid pin of the second group.
#include "dq_dqs_bench.h"

namespace dq_dqs_dq_input {

// One expected connection or parameter of a written cell. The first character of member picks the
// list to search and the rest is the name: ".clk" looks up port clk, "#power_up" looks up
// parameter power_up.
struct MEMBER {
    const char *instance;
    const char *member;  // ".port" or "#parameter"
    const char *value;   // as written; null: the parameter is not written
};

// One set of switches and the input path it must give. Cells are checked through members.
// Flip-flops are written as registers with always blocks, so they are checked as pieces of text in
// written and unwritten.
struct INPUT_ROW {
    // Also becomes the last part of the test's name, so GoogleTest needs it to be unique among the
    // rows and made of letters, digits and underscores.
    const char *name;
    const char *parameters;
    TZL_MRVDQ_DQS_IO_TYPE kind;
    // Must agree with the counts in parameters: rows with more than one pin set NUMBER_OF_BIDIR_DQ
    // or NUMBER_OF_INPUT_DQ to the same number.
    int pins;  // pins of the kind built (qvld: groups)
    // The list changes the result, not just the interface: with CLEAR asked for but the reset port
    // left out, the flip-flop gets neither a clear nor a power-up level.
    std::vector<std::string> ports;
    // Compared as a whole list, so an extra cell fails the row as surely as a missing one. The
    // configuration registers are left out.
    std::vector<std::string> elements;  // the pin-0 elements, sorted
    // The instance name that the slot ends up with, or an empty string when the path places
    // nothing and leaves the slot null, as in PassThrough.
    const char *first;
    std::vector<MEMBER> members;
    // Pieces of text that must occur somewhere in the file, matched character by character, spaces
    // included; the two spaces before negedge in one row are needed.
    std::vector<std::string> written;
    // Searched in the whole file, not just for pin 0. A short piece such as "sclr" rules out every
    // name that contains it.
    std::vector<std::string> unwritten;
};

// Builds the input path of each pin; for qvld one per group, the group as
// the pin index and group 0's bus, as the group generation passes them.
void build_input_pins(DQ_DQS_UNDER_TEST &g, TZL_MRVDQ_DQS_IO_TYPE kind, int pins, std::string *first)
{
    // For qvld the pins argument counts groups, each with its own register and divider. The other
    // kinds put all their pins in group 0.
    int groups = kind == IO_TYPE_QVLD ? pins : 1;
    std::vector<TZL_KORVELIII_DQS_CONFIG *> configs;
    std::vector<TZL_KORVELIII_IO_CLOCK_DIVIDER *> dividers;
    for (int group = 0; group < groups; ++group) {
        // Registers and dividers for every group are made before the first pin, because a pin's
        // path takes its controls from the register and its half-rate clock from the divider.
        configs.push_back(g.create_dqs_config(0, group));
        dividers.push_back(g.create_io_clock_divider(0, configs.back(), nullptr, group));
    }
    for (int pin = 0; pin < pins; ++pin) {
        // A qvld pin's index is also its group, so pin 1 uses the second register and divider.
        int group = kind == IO_TYPE_QVLD ? pin : 0;
        // Reset for each pin, so a name left by the pin before cannot pass for this pin's first
        // element.
        NBL_GENERATOR *slot = nullptr;
        // The last argument chooses the DQS bus and comes out as 0 for every kind: qvld passes 0
        // outright, and for the other kinds group is 0. The register and divider still follow the
        // pin's own group.
        g.configure_dq_style_input_path(kind, &slot, g.create_io_config(kind, pin), configs[group], dividers[group],
                                        pin, kind == IO_TYPE_QVLD ? 0 : group);
        // Only pin 0 is recorded, to match the elements list, which covers pin 0 too. Callers that
        // do not need the name pass null.
        if (pin == 0 && first)
            *first = slot ? slot->get_instance_name() : "";
    }
}

const char *const DDIO = "DQ_INPUT_REG_MODE=DDIO,";
const char *const FF = "DQ_INPUT_REG_MODE=FF,";

std::string p(const char *a, const char *b) { return std::string(a) + b; }

// Three patterns run through the rows. Rows that set a pin count expect bit selects, as in
// bidir_dq_areset[1]; those that leave it out expect the whole port, as in input_dq_areset. Output
// concatenations put the highest pin first. A half-rate pin gives four bits, so three pins fill
// twelve: pin 0 takes bits 3 to 0, pin 1 bits 7 to 4 and pin 2 bits 11 to 8. The high half of a
// pair stands on the left of the half-rate input.
const INPUT_ROW ROWS[] = {
    // An asynchronous clear asked for, the reset port unused: no power-up,
    // no clear; the flip-flop is clocked by the DQS bus.
    {"FlipFlopClearWithoutResetPort", "DQ_INPUT_REG_MODE=FF,DQ_INPUT_REG_ASYNC_MODE=CLEAR,DQ_INPUT_REG_POWER_UP=HIGH",
     IO_TYPE_BIDIR_DQ, 1, {"bidir_dq_input_data_in", "bidir_dq_input_data_out"}, {"bidir_dq_0_input_ff_inst"},
     "bidir_dq_0_input_ff_inst", {},
     {"(* MORVANE_ATTRIBUTE = {\"FAST_INPUT_REGISTER=ON\"} *)", "posedge wire_bidir_dq_0_input_ff_inst_clk)",
      "wire_bidir_dq_0_input_ff_inst_clk = dqs_bus_wire[0]", "bidir_dq_input_data_out = {bidir_dq_0_input_ff_inst}"},
     {"POWER_UP_LEVEL", "clrn"}},
    // With the reset port: power-up high and the clear from an inverter on
    // the pin's reset bit; the synchronous preset loads 1.
    {"FlipFlopClearUsedAndSyncPreset",
     "DQ_INPUT_REG_MODE=FF,DQ_INPUT_REG_ASYNC_MODE=CLEAR,DQ_INPUT_REG_POWER_UP=HIGH,DQ_INPUT_REG_SYNC_MODE=PRESET,"
     "DQ_INPUT_REG_CLK_SOURCE=INVERTED_DQS_BUS,NUMBER_OF_BIDIR_DQ=2",
     IO_TYPE_BIDIR_DQ, 2,
     {"bidir_dq_input_data_in", "bidir_dq_input_data_out", "bidir_dq_areset", "bidir_dq_sreset",
      "dq_input_reg_clkena"},
     {"bidir_dq_0_input_ff_inst"}, "bidir_dq_0_input_ff_inst", {},
     {"{\"FAST_INPUT_REGISTER=ON;POWER_UP_LEVEL=HIGH\"}", "wire_bidir_dq_1_input_ff_inst_clrn = (~ bidir_dq_areset[1])",
      "wire_bidir_dq_1_input_ff_inst_sload = bidir_dq_sreset[1]",
      "if (wire_bidir_dq_1_input_ff_inst_sload == 1'b1) bidir_dq_1_input_ff_inst <= 1'b1;",
      "wire_bidir_dq_1_input_ff_inst_clk = (~ dqs_bus_wire[0])", "(dq_input_reg_clkena == 1'b1)",
      "bidir_dq_input_data_out = {bidir_dq_1_input_ff_inst, bidir_dq_0_input_ff_inst}"},
     {"sclr"}},
    // Power-up low and a preset; a synchronous clear alone; the core clock.
    {"FlipFlopPresetSyncClearCoreClock",
     "DQ_INPUT_REG_MODE=FF,DQ_INPUT_REG_ASYNC_MODE=PRESET,DQ_INPUT_REG_SYNC_MODE=CLEAR,DQ_INPUT_REG_CLK_SOURCE=CORE",
     IO_TYPE_INPUT_DQ, 1,
     {"input_dq_input_data_in", "input_dq_input_data_out", "input_dq_areset", "input_dq_sreset", "dq_input_reg_clk"},
     {"input_dq_0_input_ff_inst"}, "input_dq_0_input_ff_inst", {},
     {"{\"FAST_INPUT_REGISTER=ON;POWER_UP_LEVEL=LOW\"}", "wire_input_dq_0_input_ff_inst_prn = (~ input_dq_areset)",
      "wire_input_dq_0_input_ff_inst_sclr = input_dq_sreset", "posedge dq_input_reg_clk or",
      "input_dq_0_input_ff_inst = 0;"},
     {"dqs_bus_wire[0]", "sload"}},
    // The pass-through behind the input delay chain, which takes the slot.
    {"DelayChainOnly", "USE_DQ_INPUT_DELAY_CHAIN=TRUE", IO_TYPE_INPUT_DQ, 1,
     {"input_dq_input_data_in", "input_dq_input_data_out"}, {"input_dq_0_input_delay_chain_inst"},
     "input_dq_0_input_delay_chain_inst",
     {{"input_dq_0_input_delay_chain_inst", ".datain", "input_dq_input_data_in"},
      {"input_dq_0_input_delay_chain_inst", ".delayctrlin", "wire_input_dq_0_io_config_inst_input_delay_setting"}},
     {"input_dq_input_data_out = {wire_input_dq_0_input_delay_chain_inst_dataout}"}, {}},
    {"PassThrough", "NUMBER_OF_BIDIR_DQ=2", IO_TYPE_BIDIR_DQ, 2, {"bidir_dq_input_data_in", "bidir_dq_input_data_out"}, {}, "", {},
     {"bidir_dq_input_data_out = {bidir_dq_input_data_in[1:0]}"}, {}},
    // The delay chain before the capture register; the DDIO register's
    // outputs alone; the second clock from the DQSN bus whatever the clock
    // source says.
    {"DoubleRateWithClknAndChain",
     "DQ_INPUT_REG_MODE=DDIO,DQ_INPUT_REG_USE_CLKN=TRUE,DQ_INPUT_REG_CLK_SOURCE=CORE,USE_DQ_INPUT_DELAY_CHAIN=TRUE,"
     "DQ_INPUT_REG_ASYNC_MODE=NONE,DQ_INPUT_REG_SYNC_MODE=PRESET",
     IO_TYPE_BIDIR_DQ, 1,
     {"bidir_dq_input_data_in", "bidir_dq_input_data_out_high", "bidir_dq_input_data_out_low", "bidir_dq_areset",
      "bidir_dq_sreset", "dq_input_reg_clk"},
     {"bidir_dq_0_ddio_in_inst", "bidir_dq_0_input_delay_chain_inst"}, "bidir_dq_0_input_delay_chain_inst",
     {{"bidir_dq_0_ddio_in_inst", ".datain", "wire_bidir_dq_0_input_delay_chain_inst_dataout"},
      {"bidir_dq_0_ddio_in_inst", ".clk", "dqs_bus_wire[0]"},
      {"bidir_dq_0_ddio_in_inst", ".clkn", "dqsn_bus_wire[0]"},
      {"bidir_dq_0_ddio_in_inst", ".areset", "1'b0"},
      {"bidir_dq_0_ddio_in_inst", ".sreset", "bidir_dq_sreset"},
      {"bidir_dq_0_ddio_in_inst", "#async_mode", "\"NONE\""},
      {"bidir_dq_0_ddio_in_inst", "#sync_mode", "\"PRESET\""},
      {"bidir_dq_0_ddio_in_inst", "#use_clkn", "\"TRUE\""},
      {"bidir_dq_0_ddio_in_inst", "#power_up", nullptr}},
     {"bidir_dq_input_data_out_high = {wire_bidir_dq_0_ddio_in_inst_dataouthi}",
      "bidir_dq_input_data_out_low = {wire_bidir_dq_0_ddio_in_inst_dataoutlo}"},
     {}},
    // An asynchronous reset of the DDIO register: power-up copied, the reset
    // not inverted; the resynchronisation flip-flops behind it clear through
    // inverters and take no synchronous reset.
    {"DoubleRateResynchronised",
     "DQ_INPUT_REG_MODE=DDIO,DQ_RESYNC_REG_MODE=FF,DQ_INPUT_REG_ASYNC_MODE=CLEAR,DQ_INPUT_REG_POWER_UP=HIGH,"
     "DQ_INPUT_REG_SYNC_MODE=CLEAR,DQ_INPUT_REG_CLK_SOURCE=INVERTED_DQS_BUS",
     IO_TYPE_INPUT_DQ, 1,
     {"input_dq_input_data_in", "input_dq_input_data_out_high", "input_dq_input_data_out_low", "input_dq_areset",
      "input_dq_sreset", "dq_resync_reg_clk"},
     {"input_dq_0_ddio_in_inst", "input_dq_0_resync_high_ff_inst", "input_dq_0_resync_low_ff_inst"},
     "input_dq_0_ddio_in_inst",
     {{"input_dq_0_ddio_in_inst", ".clk", "(~ dqs_bus_wire[0])"},
      {"input_dq_0_ddio_in_inst", ".areset", "input_dq_areset"},
      {"input_dq_0_ddio_in_inst", "#power_up", "\"HIGH\""},
      {"input_dq_0_ddio_in_inst", "#async_mode", "\"CLEAR\""}},
     {"{\"POWER_UP_LEVEL=HIGH\"}", "wire_input_dq_0_resync_high_ff_inst_clrn = (~ input_dq_areset)",
      "wire_input_dq_0_resync_low_ff_inst_clrn = (~ input_dq_areset)",
      "always @ ( posedge dq_resync_reg_clk or  negedge wire_input_dq_0_resync_high_ff_inst_clrn)",
      "input_dq_0_resync_low_ff_inst <= wire_input_dq_0_ddio_in_inst_dataoutlo;",
      "input_dq_input_data_out_high = {input_dq_0_resync_high_ff_inst}",
      "input_dq_input_data_out_low = {input_dq_0_resync_low_ff_inst}"},
     {"FAST_INPUT_REGISTER", "sclr"}},
    // Half rate behind resynchronisation: the flip-flops are made and
    // clocked, the half-rate input reads the DDIO register; its power-up is
    // set though no reset is.
    {"HalfRateBehindResynchronisation",
     "DQ_INPUT_REG_MODE=DDIO,DQ_RESYNC_REG_MODE=FF,USE_HALF_RATE_ON_INPUT=TRUE,DQ_INPUT_REG_POWER_UP=HIGH,"
     "NUMBER_OF_INPUT_DQ=3",
     IO_TYPE_INPUT_DQ, 3, {"input_dq_input_data_in", "input_dq_hr_input_data_out", "dq_resync_reg_clk"},
     {"input_dq_0_ddio_in_inst", "input_dq_0_half_rate_input_inst", "input_dq_0_resync_high_ff_inst",
      "input_dq_0_resync_low_ff_inst"},
     "input_dq_0_ddio_in_inst",
     {{"input_dq_2_half_rate_input_inst", ".datain",
       "{wire_input_dq_2_ddio_in_inst_dataouthi, wire_input_dq_2_ddio_in_inst_dataoutlo}"},
      {"input_dq_2_half_rate_input_inst", ".direct_data_in", "input_dq_input_data_in[2]"},
      {"input_dq_2_half_rate_input_inst", ".clk", "wire_io_clock_divider_0_0_inst_clkout"},
      {"input_dq_2_half_rate_input_inst", ".dataoutbypass", "1'b0"},
      {"input_dq_2_half_rate_input_inst", "#power_up", "\"HIGH\""},
      {"input_dq_2_half_rate_input_inst", "#use_dataoutbypass", "\"FALSE\""},
      {"input_dq_2_ddio_in_inst", "#power_up", nullptr}},
     {"input_dq_2_resync_high_ff_inst <= wire_input_dq_2_ddio_in_inst_dataouthi;",
      "input_dq_hr_input_data_out = {wire_input_dq_2_half_rate_input_inst_dataout[3:0], "
      "wire_input_dq_1_half_rate_input_inst_dataout[3:0], wire_input_dq_0_half_rate_input_inst_dataout[3:0]}"},
     {"input_dq_input_data_out_high"}},
    // A static phase: the delay control but no phase control; inversion
    // fixed: the parameter only.
    {"PhaseAlignmentStaticPhase",
     "DQ_INPUT_REG_MODE=DDIO,USE_DQ_IPA=TRUE,USE_DQ_IPA_PHASECTRLIN=FALSE,DQ_IPA_PHASE_SETTING=2,"
     "DQ_IPA_INVERT_PHASE=TRUE,DQ_INPUT_REG_ASYNC_MODE=PRESET,DQ_INPUT_REG_POWER_UP=HIGH",
     IO_TYPE_BIDIR_DQ, 1,
     {"bidir_dq_input_data_in", "bidir_dq_input_data_out_high", "bidir_dq_input_data_out_low", "dll_delayctrlin",
      "bidir_dq_areset"},
     {"bidir_dq_0_ddio_in_inst", "bidir_dq_0_ipa_high_inst", "bidir_dq_0_ipa_low_inst"}, "bidir_dq_0_ddio_in_inst",
     {{"bidir_dq_0_ipa_high_inst", ".datain", "wire_bidir_dq_0_ddio_in_inst_dataouthi"},
      {"bidir_dq_0_ipa_low_inst", ".datain", "wire_bidir_dq_0_ddio_in_inst_dataoutlo"},
      {"bidir_dq_0_ipa_low_inst", ".clk", "dq_ipa_clk"},
      {"bidir_dq_0_ipa_high_inst", ".delayctrlin", "dll_delayctrlin"},
      {"bidir_dq_0_ipa_low_inst", ".delayctrlin", "dll_delayctrlin"},
      {"bidir_dq_0_ipa_low_inst", ".phasectrlin", "{4{1'b0}}"},
      {"bidir_dq_0_ipa_low_inst", ".phase_invert_in", "1'b0"},
      {"bidir_dq_0_ipa_low_inst", ".areset", "bidir_dq_areset"},
      {"bidir_dq_0_ipa_low_inst", "#phase_setting", "2"},
      {"bidir_dq_0_ipa_low_inst", "#invert_phase", "\"TRUE\""},
      {"bidir_dq_0_ipa_low_inst", "#power_up", "\"HIGH\""},
      {"bidir_dq_0_ipa_high_inst", "#async_mode", "\"PRESET\""},
      {"bidir_dq_0_ipa_high_inst", "#use_phasectrlin", "\"FALSE\""}},
     {"bidir_dq_input_data_out_high = {wire_bidir_dq_0_ipa_high_inst_dataout}",
      "bidir_dq_input_data_out_low = {wire_bidir_dq_0_ipa_low_inst_dataout}"},
     {}},
    // Every dynamic control from the group's configuration register, then
    // half rate fed by the pair, with the output bypass.
    {"PhaseAlignmentDynamicThenHalfRate",
     "DQ_INPUT_REG_MODE=DDIO,DQ_RESYNC_REG_MODE=IPA,DQ_IPA_INVERT_PHASE=DYNAMIC,DQ_IPA_ADD_INPUT_CYCLE_DELAY=DYNAMIC,"
     "DQ_IPA_ADD_PHASE_TRANSFER_REG=DYNAMIC,DQ_IPA_BYPASS_OUTPUT_REGISTER=TRUE,USE_HALF_RATE=TRUE,"
     "DQ_HALF_RATE_USE_DATAOUTBYPASS=TRUE,DQ_INPUT_REG_ASYNC_MODE=CLEAR,NUMBER_OF_BIDIR_DQ=1",
     IO_TYPE_BIDIR_DQ, 1, {"bidir_dq_input_data_in", "bidir_dq_hr_input_data_out", "dll_delayctrlin", "bidir_dq_areset"},
     {"bidir_dq_0_ddio_in_inst", "bidir_dq_0_half_rate_input_inst", "bidir_dq_0_ipa_high_inst",
      "bidir_dq_0_ipa_low_inst"},
     "bidir_dq_0_ddio_in_inst",
     {{"bidir_dq_0_ipa_high_inst", ".phasectrlin", "wire_dqs_config_0_0_inst_resync_phase_setting"},
      {"bidir_dq_0_ipa_high_inst", ".phase_invert_in", "wire_dqs_config_0_0_inst_resync_phase_invert"},
      {"bidir_dq_0_ipa_high_inst", ".cycle_delay_ena", "wire_dqs_config_0_0_inst_input_cycle_delay_setting"},
      {"bidir_dq_0_ipa_low_inst", ".phase_transfer_ena", "wire_dqs_config_0_0_inst_ipa_phase_transfer_setting"},
      {"bidir_dq_0_ipa_low_inst", "#bypass_output_register", "\"TRUE\""},
      {"bidir_dq_0_half_rate_input_inst", ".datain",
       "{wire_bidir_dq_0_ipa_high_inst_dataout, wire_bidir_dq_0_ipa_low_inst_dataout}"},
      {"bidir_dq_0_half_rate_input_inst", ".areset", "bidir_dq_areset[0]"},
      {"bidir_dq_0_half_rate_input_inst", ".dataoutbypass", "wire_dqs_config_0_0_inst_dataoutbypass_setting"},
      {"bidir_dq_0_half_rate_input_inst", "#power_up", "\"LOW\""},
      {"bidir_dq_0_half_rate_input_inst", "#async_mode", "\"CLEAR\""}},
     {}, {"bidir_dq_input_data_out_high"}},
    // The read-valid pin: its ports whole.
    {"ReadValidFlipFlop",
     "USE_QVLD=TRUE,DQ_INPUT_REG_MODE=FF,DQ_INPUT_REG_ASYNC_MODE=PRESET,DQ_INPUT_REG_SYNC_MODE=PRESET",
     IO_TYPE_QVLD, 1, {"qvld_input_data_in", "qvld_input_data_out", "qvld_areset", "qvld_sreset"},
     {"qvld_0_input_ff_inst"}, "qvld_0_input_ff_inst", {},
     {"if (qvld_areset == 1'b1) qvld_0_input_ff_inst <= {1{1'b1}};",
      "if (qvld_sreset == 1'b1) qvld_0_input_ff_inst <= 1'b1;", "qvld_0_input_ff_inst <= qvld_input_data_in;",
      "qvld_input_data_out = qvld_0_input_ff_inst,"},
     {}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// INPUT_ROW. Without it a failing row would be printed as raw bytes, since the struct has no
// stream operator.
void PrintTo(const INPUT_ROW &row, std::ostream *os) { *os << row.name; }

// Adds no set-up of its own; it ties the row type to the test so that each row runs and fails
// separately.
class DqDqsDqInput : public ::testing::TestWithParam<INPUT_ROW> {};

TEST_P(DqDqsDqInput, PlacesAndConnectsWhatItsSwitchesAsk)
{
    const INPUT_ROW &row = GetParam();
    hdl_testing::ScratchDir dir;
    DQ_DQS_UNDER_TEST gen;
    std::string first;
    // Captures by reference: row and first both live until the test ends, and first is filled
    // while generate_top runs the body.
    gen.build = [&](DQ_DQS_UNDER_TEST &g) { build_input_pins(g, row.kind, row.pins, &first); };
    std::string text = generate_top(gen, dir, "dq_in.v", row.parameters, row.ports);
    // Every check below reads this text, so the row stops here when no valid file came out and
    // shows the messages instead of a string of misleading failures.
    ASSERT_NE(text.find("VALID FILE"), std::string::npos) << ::testing::PrintToString(messages_of(gen)) << text;
    // The slot must name the element nearest the pin: the delay chain when there is one, otherwise
    // the capture register.
    EXPECT_EQ(first, row.first);
    std::vector<std::string> elements;
    // Built from the kind's name, for example "bidir_dq_0_". The shared dqs_config and
    // io_clock_divider instances do not start that way and drop out.
    std::string prefix = std::string(io_type_name[row.kind]) + "_0_";
    // The prefix still lets in the pin's own register, such as bidir_dq_0_io_config_inst, which
    // the search for "config" removes. Names shorter than the prefix just compare unequal.
    for (const std::string &name : gen.instances())
        if (name.compare(0, prefix.size(), prefix) == 0 && name.find("config") == std::string::npos)
            elements.push_back(name);
    // The order counts as well: the names are compared in the order in which instances() gives
    // them, which has to match the sorted lists in the rows.
    EXPECT_EQ(elements, row.elements);
    auto written = written_instances(text);
    for (const MEMBER &m : row.members) {
        // Comes before operator[], which would add an empty instance and turn a missing cell into
        // a missing member.
        ASSERT_TRUE(written.count(m.instance)) << m.instance << "\n" << text;
        const WRITTEN_INSTANCE &w = written[m.instance];
        // Skipping the marker character gives the name to look up: for "#use_clkn" the parameters
        // are searched for use_clkn.
        const auto &members = m.member[0] == '.' ? w.ports : w.parameters;
        auto it = members.find(m.member + 1);
        // A null value asks that the parameter not be written at all, which is different from
        // being written with a default. The loop must go on from here, as the iterator is then the
        // end and cannot be read.
        if (!m.value) {
            EXPECT_EQ(it, members.end()) << m.instance << " " << m.member;
            continue;
        }
        // An assertion, not an expectation, because the next line reads through the iterator.
        ASSERT_NE(it, members.end()) << m.instance << " " << m.member << "\n" << text;
        EXPECT_EQ(it->second, m.value) << m.instance << " " << m.member;
    }
    // The whole file is printed with each failure, since a piece of text that is nearly right is
    // easiest to find there.
    for (const std::string &t : row.written)
        EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
    for (const std::string &t : row.unwritten)
        EXPECT_EQ(text.find(t), std::string::npos) << t << "\n" << text;
}

// ValuesIn makes one test for each row, and the lambda replaces the default numeric suffix with
// the row's name, so a single case can be picked by a filter such as *PassThrough.
INSTANTIATE_TEST_SUITE_P(Switches, DqDqsDqInput, ::testing::ValuesIn(ROWS),
                         [](const ::testing::TestParamInfo<INPUT_ROW> &info) { return info.param.name; });

// A combination the path must turn down. The pins go to build_input_pins, so the usual registers
// and divider are made and the refusal cannot be put down to a missing cell.
struct REFUSED_CASE {
    const char *parameters;
    TZL_MRVDQ_DQS_IO_TYPE kind;
    int pins;
    std::vector<std::string> ports;
};

// Refused before any cell is placed, with the framework's assertion and no
// file: resynchronisation flip-flops together with phase alignment (the
// later stages would read a pair never made), a kind the path does not
// serve, and options that read a configuration cell or divider the caller
// did not make.
TEST(DqDqsDqInputRefused, FailsTheAssertionWithoutWritingAnything)
{
    // The first two pair resynchronisation flip-flops with phase alignment, once for a data pin
    // and once for the read-valid pin with half rate behind it. The third uses an ordinary mode,
    // so only the output_dq kind is left to refuse.
    const REFUSED_CASE cases[] = {
        {"DQ_INPUT_REG_MODE=DDIO,DQ_RESYNC_REG_MODE=FF,USE_DQ_IPA=TRUE", IO_TYPE_BIDIR_DQ, 1,
         {"bidir_dq_input_data_in", "bidir_dq_input_data_out_high", "dq_resync_reg_clk"}},
        {"DQ_INPUT_REG_MODE=DDIO,DQ_RESYNC_REG_MODE=FF,USE_DQ_IPA=TRUE,USE_HALF_RATE=TRUE", IO_TYPE_QVLD, 1,
         {"qvld_input_data_in", "qvld_hr_input_data_out"}},
        {"DQ_INPUT_REG_MODE=FF", IO_TYPE_OUTPUT_DQ, 1, {"output_dq_output_data_in"}},
    };
    for (const REFUSED_CASE &c : cases) {
        hdl_testing::ScratchDir dir;
        DQ_DQS_UNDER_TEST gen;
        // No first element is asked for, since a refused path has none to report.
        gen.build = [&](DQ_DQS_UNDER_TEST &g) { build_input_pins(g, c.kind, c.pins, nullptr); };
        std::string text = generate_top(gen, dir, "refused.v", c.parameters, c.ports);
        std::vector<std::string> messages = messages_of(gen);
        // Ends the test when there is no message, as messages[0] is read next.
        ASSERT_FALSE(messages.empty()) << c.parameters;
        // The expected text stops at the colon after the source path, so the test does not depend
        // on where in that source the assertion stands.
        EXPECT_NE(messages[0].find("Assertion failure inside rtl_body at tzl/tzl_mrvdq_dqs/tzl_mrvdq_dqs:"),
                  std::string::npos)
            << messages[0];
        EXPECT_EQ(text.find("VALID FILE"), std::string::npos) << c.parameters;
        // Cell types start with korveliii_, so one match would mean that a cell was written. The
        // registers and the divider were made before the path refused, and they must not reach the
        // text either.
        EXPECT_EQ(text.find("korveliii_"), std::string::npos) << c.parameters << "\n" << text;
    }
    // Without the configuration cells and divider.
    const char *bare[] = {"USE_DQ_INPUT_DELAY_CHAIN=TRUE", "DQ_INPUT_REG_MODE=DDIO,USE_HALF_RATE=TRUE",
                          "DQ_INPUT_REG_MODE=DDIO,USE_DQ_IPA=TRUE,USE_DQ_IPA_PHASECTRLIN=TRUE"};
    // Each option set needs one of the things that are not supplied: the delay chain reads its
    // setting from the I/O register, half rate is clocked by the divider, and the phase control
    // comes from the DQS configuration register.
    for (const char *parameters : bare) {
        hdl_testing::ScratchDir dir;
        DQ_DQS_UNDER_TEST gen;
        gen.build = [](DQ_DQS_UNDER_TEST &g) {
            // The first null is the slot, which is optional: the read-valid test below passes null
            // there and gets a valid file. What is refused here is the lack of the two registers
            // and the divider.
            g.configure_dq_style_input_path(IO_TYPE_INPUT_DQ, nullptr, nullptr, nullptr, nullptr, 0, 0);
        };
        // One list serves all three option sets, so it names the plain, high and half-rate outputs
        // together.
        std::string text = generate_top(gen, dir, "bare.v", parameters,
                                        {"input_dq_input_data_in", "input_dq_input_data_out",
                                         "input_dq_input_data_out_high", "input_dq_hr_input_data_out"});
        std::vector<std::string> messages = messages_of(gen);
        ASSERT_FALSE(messages.empty()) << parameters;
        // The same assertion as for the refused combinations, matched here without the source
        // path.
        EXPECT_NE(messages[0].find("Assertion failure inside rtl_body"), std::string::npos) << messages[0];
        EXPECT_EQ(text.find("VALID FILE"), std::string::npos) << parameters;
        EXPECT_EQ(text.find("korveliii_"), std::string::npos) << parameters << "\n" << text;
    }
}

// The read-valid pin of the second group: every qvld port is taken whole
// (no bit 1 of a one-bit port), at the synchronous reset and in the
// pass-through too; both groups' pins read group 0's bus.
TEST(DqDqsDqInputReadValid, SecondGroupTakesTheOneBitPortsWhole)
{
    // Flip-flop, pass-through and half rate in turn, each for pin 1 of a port that is one pin
    // wide.
    struct {
        const char *parameters;
        std::vector<std::string> ports;
        std::vector<std::string> written;
    } cases[] = {
        {"NUMBER_OF_DQS=2,USE_QVLD=TRUE,DQ_INPUT_REG_MODE=FF,DQ_INPUT_REG_SYNC_MODE=CLEAR",
         {"qvld_input_data_in", "qvld_input_data_out", "qvld_sreset"},
         {"if (qvld_sreset == 1'b1) qvld_1_input_ff_inst <= 1'b0;", "wire_qvld_1_input_ff_inst_clk = dqs_bus_wire[0]",
          "qvld_input_data_out = qvld_1_input_ff_inst,"}},
        {"NUMBER_OF_DQS=2,USE_QVLD=TRUE", {"qvld_input_data_in", "qvld_input_data_out"},
         {"qvld_input_data_out = qvld_input_data_in"}},
        {"NUMBER_OF_DQS=2,USE_QVLD=TRUE,DQ_INPUT_REG_MODE=DDIO,USE_HALF_RATE=TRUE,DQ_INPUT_REG_ASYNC_MODE=CLEAR",
         {"qvld_input_data_in", "qvld_hr_input_data_out", "qvld_areset"},
         {"qvld_hr_input_data_out = {wire_qvld_1_half_rate_input_inst_dataout[3:0]}"}},
    };
    for (const auto &c : cases) {
        hdl_testing::ScratchDir dir;
        DQ_DQS_UNDER_TEST gen;
        gen.build = [](DQ_DQS_UNDER_TEST &g) {
            // Group 0 gets a register but no read-valid pin, so whatever drives the qvld outputs
            // comes from group 1's pin.
            g.create_dqs_config(0, 0);
            TZL_KORVELIII_DQS_CONFIG *config = g.create_dqs_config(0, 1);
            // Divider 0 of group 1, fed by that group's register; the half-rate case takes its
            // clock from it.
            TZL_KORVELIII_IO_CLOCK_DIVIDER *divider = g.create_io_clock_divider(0, config, nullptr, 1);
            // Pin 1 with bus 0: the cells are named qvld_1 while the flip-flop's clock is
            // dqs_bus_wire[0]. The pin index goes into the names, not into the choice of bus or
            // port bit.
            g.configure_dq_style_input_path(IO_TYPE_QVLD, nullptr, g.create_io_config(IO_TYPE_QVLD, 1), config,
                                            divider, 1, 0);
        };
        std::string text = generate_top(gen, dir, "qvld.v", c.parameters, c.ports);
        ASSERT_NE(text.find("VALID FILE"), std::string::npos)
            << c.parameters << ::testing::PrintToString(messages_of(gen)) << text;
        // The open bracket catches any bit select, [0] as well as [1], so the input must be
        // written as the bare port name.
        EXPECT_EQ(text.find("qvld_input_data_in["), std::string::npos) << text;
        // In the half-rate case pin 1 fills the output with its own bits 3 to 0; placed by pin
        // index, as data pins are, it would start at bit 4. In the flip-flop case the comma after
        // the register name rules out a select there.
        for (const std::string &t : c.written)
            EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
    }
}

}  // namespace dq_dqs_dq_input
