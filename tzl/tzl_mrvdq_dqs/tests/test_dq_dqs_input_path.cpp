// The strobe input path over its switches: the cells it places, their
// parameters and connections, the slot's first cell, and what drives the
// data output, the bus output and the group's bus wire bit.
#include "dq_dqs_bench.h"

namespace dq_dqs_input_path {

// One expected connection or parameter of one written cell. The first character of member picks
// where to look: a dot means the instance's ports, anything else its parameters, and the rest is
// the key. So ".datain" looks up "datain" among the ports and "#phase_setting" looks up
// "phase_setting" among the parameters.
struct EXPECT_MEMBER {
    const char *instance;
    const char *member;  // ".port" or "#parameter"
    // Compared character by character with the written text, so a string parameter carries its own
    // quotes: "\"TRUE\"" for use_phasectrlin, but a bare 2 for phase_setting.
    const char *value;   // as written
};

// One option set and what it must produce. Rows are filled by position, so a new field has to be
// added to each row at the same place. Both parameterized tests run over each row, so a row must
// also lint and elaborate, not just match its texts.
struct PATH_ROW {
    const char *name;
    // Besides going to the generator, this text is searched for the literal
    // USE_DQS_DELAY_CHAIN=TRUE to decide whether the bus wire is probed, so that switch has to be
    // spelled exactly so, without spaces.
    const char *parameters;
    TZL_MRVDQ_DQS_IO_TYPE kind;
    // Counts from 0, and the groups below it are built too. A row with group 1 therefore also
    // needs NUMBER_OF_DQS=2 in its parameters.
    int group;
    // This choice changes the netlist and not only the port list: leaving out dqs_input_data_out
    // drops the input delay chain even when its switch is on.
    std::vector<std::string> ports;      // used ports
    // Compared as a whole vector, so order and count matter as well as names. An underscore sorts
    // before lower-case letters, which is why dqs_1_input_delay_chain_inst precedes
    // dqs_1busout_delay_chain_inst. Configuration cells are left out of the comparison.
    std::vector<std::string> cells;      // the path's cells, sorted
    const char *first;                   // the slot's cell ("" for none)
    std::vector<EXPECT_MEMBER> members;
    // Plain substrings of the module. The braces and spaces must be those of the writer, as in
    // "dqs_bus_out = {wire_dqs_0_enable_inst_dqsbusout}".
    std::vector<std::string> written;    // texts the module holds
    // The trailing " =" in most of these aims at the assignment and lets the bare name appear
    // elsewhere, while a name without it, such as "dqs_input_data_out", must not occur at all.
    // Spacing must match the writer's, since a text spelled otherwise is absent in any case and
    // tests nothing.
    std::vector<std::string> unwritten;  // texts it does not
};

// What the rows expect on delayctrlin and offsetctrlin when the options give these inputs no
// source: a constant zero of the full width, not an omitted connection.
const char *const OPEN6 = "{6{1'b0}}";
// The same for phasectrlin, expected wherever the phase is static and comes from the phase_setting
// parameter instead.
const char *const OPEN4 = "{4{1'b0}}";
// These switches alone give the enable control a dynamic phase: the row using them expects
// use_phasectrlin "TRUE" without asking for it. Rows that want a static phase must therefore set
// USE_DQS_ENABLE_CTRL_PHASECTRLIN=FALSE themselves.
const char *const CONTROL = "USE_DQS_DELAY_CHAIN=TRUE,USE_DQS_ENABLE=TRUE,USE_DQS_ENABLE_CTRL=TRUE";

// The strobe runs from the pin through the DQS delay chain, the bus-out chain and the enable cell
// to the bus, each stage present only if switched on, and each row checks a stage's input against
// the output wire of the stage before it. The input delay chain is a side branch: it feeds only
// the data output, and the DQS delay chain still reads the pin, as ComplementaryStrobe shows.
// Without the DQS delay chain the later stages are not placed even when their switches are on, as
// PinOnly shows.
const PATH_ROW ROWS[] = {
    {"PinOnly", "USE_DQS_ENABLE=TRUE,USE_DQSBUSOUT_DELAY_CHAIN=TRUE", IO_TYPE_DQS, 0,
     {"dqs_input_data_in", "dqs_input_data_out", "dqs_bus_out"}, {}, "", {},
     {"dqs_input_data_out = {dqs_input_data_in[0]}"}, {"dqs_bus_out =", "dqs_bus_wire ="}},
    {"InputChainOnly", "USE_DQS_INPUT_DELAY_CHAIN=TRUE", IO_TYPE_DQS, 0, {"dqs_input_data_in", "dqs_input_data_out"},
     {"dqs_0_input_delay_chain_inst"}, "dqs_0_input_delay_chain_inst",
     {{"dqs_0_input_delay_chain_inst", ".datain", "dqs_input_data_in[0]"},
      {"dqs_0_input_delay_chain_inst", ".delayctrlin", "wire_dqs_0_io_config_inst_input_delay_setting"}},
     {"dqs_input_data_out = {wire_dqs_0_input_delay_chain_inst_dataout}"}, {"dqs_bus_wire ="}},
    // The data output unused: no input chain, the DQS chain takes the slot;
    // the bus wire is driven though the bus output is not used.
    {"DelayChainDataOutputUnused", "USE_DQS_INPUT_DELAY_CHAIN=TRUE,USE_DQS_DELAY_CHAIN=TRUE,DQS_DELAY_CHAIN_DELAYCTRLIN_SOURCE=DLL",
     IO_TYPE_DQS, 0, {"dqs_input_data_in"}, {"dqs_0_delay_chain_inst"}, "dqs_0_delay_chain_inst",
     {{"dqs_0_delay_chain_inst", ".strobe_in", "dqs_input_data_in[0]"},
      {"dqs_0_delay_chain_inst", ".delayctrlin", OPEN6},
      {"dqs_0_delay_chain_inst", ".phasectrlin", OPEN4},
      {"dqs_0_delay_chain_inst", ".offsetctrlin", OPEN6},
      {"dqs_0_delay_chain_inst", ".dqsupdateen", "1'b0"},
      {"dqs_0_delay_chain_inst", "#use_phasectrlin", "\"FALSE\""},
      {"dqs_0_delay_chain_inst", "#phase_setting", "0"}},
     {"dqs_bus_wire = {wire_dqs_0_delay_chain_inst_dqsbusout}"}, {"dqs_input_data_out", "dqs_bus_out ="}},
    {"StaticPhaseFromCore",
     "USE_DQS_DELAY_CHAIN=TRUE,DQS_DELAY_CHAIN_PHASE_SETTING=2,DQS_PHASE_SHIFT=9000,DELAY_BUFFER_MODE=high,"
     "DQS_OFFSETCTRL_ENABLE=TRUE,DQS_CTRL_LATCHES_ENABLE=TRUE",
     IO_TYPE_DQS, 0, {"dqs_input_data_in", "dqs_input_data_out", "dqs_bus_out"},
     {"dqs_0_delay_chain_inst"}, "dqs_0_delay_chain_inst",
     {{"dqs_0_delay_chain_inst", ".delayctrlin", "core_delayctrlin"},
      {"dqs_0_delay_chain_inst", ".phasectrlin", OPEN4},
      {"dqs_0_delay_chain_inst", ".offsetctrlin", "offsetctrlin"},
      {"dqs_0_delay_chain_inst", ".dqsupdateen", "dqsupdateen"},
      {"dqs_0_delay_chain_inst", "#phase_setting", "2"},
      {"dqs_0_delay_chain_inst", "#dqs_phase_shift", "9000"},
      {"dqs_0_delay_chain_inst", "#delay_buffer_mode", "\"HIGH\""},
      {"dqs_0_delay_chain_inst", "#dqs_offsetctrl_enable", "\"TRUE\""},
      {"dqs_0_delay_chain_inst", "#dqs_ctrl_latches_enable", "\"TRUE\""}},
     {"dqs_bus_out = {wire_dqs_0_delay_chain_inst_dqsbusout}", "dqs_input_data_out = {dqs_input_data_in[0]}"}, {}},
    {"DynamicPhaseFromDll",
     "USE_DQS_DELAY_CHAIN=TRUE,USE_DQS_DELAY_CHAIN_PHASECTRLIN=TRUE,DQS_DELAY_CHAIN_DELAYCTRLIN_SOURCE=DLL",
     IO_TYPE_DQS, 0, {"dqs_input_data_in"}, {"dqs_0_delay_chain_inst"}, "dqs_0_delay_chain_inst",
     {{"dqs_0_delay_chain_inst", ".delayctrlin", "dll_delayctrlin"},
      {"dqs_0_delay_chain_inst", ".phasectrlin", "wire_dqs_config_0_0_inst_dqs_input_phase_setting"},
      {"dqs_0_delay_chain_inst", "#use_phasectrlin", "\"TRUE\""}},
     {}, {}},
    {"BusOutChain", "USE_DQS_DELAY_CHAIN=TRUE,USE_DQSBUSOUT_DELAY_CHAIN=TRUE", IO_TYPE_DQS, 0,
     {"dqs_input_data_in", "dqs_bus_out"}, {"dqs_0_delay_chain_inst", "dqsbusout_delay_chain_inst"},
     "dqs_0_delay_chain_inst",
     {{"dqsbusout_delay_chain_inst", ".datain", "wire_dqs_0_delay_chain_inst_dqsbusout"},
      {"dqsbusout_delay_chain_inst", ".delayctrlin", "wire_dqs_config_0_0_inst_dqs_busout_delay_setting"}},
     {"dqs_bus_out = {wire_dqsbusout_delay_chain_inst_dataout}",
      "dqs_bus_wire = {wire_dqsbusout_delay_chain_inst_dataout}"},
     {}},
    // The enable without its control reads dqs_enable_in; the control's
    // delay chain and half rate change nothing then.
    {"EnableFromPort",
     "USE_DQS_DELAY_CHAIN=TRUE,USE_DQS_ENABLE=TRUE,USE_DQSENABLE_DELAY_CHAIN=TRUE,USE_HALF_RATE=TRUE", IO_TYPE_DQS, 0,
     {"dqs_input_data_in", "dqs_bus_out", "dqs_enable_in"}, {"dqs_0_delay_chain_inst", "dqs_0_enable_inst"},
     "dqs_0_delay_chain_inst",
     {{"dqs_0_enable_inst", ".strobe_in", "wire_dqs_0_delay_chain_inst_dqsbusout"},
      {"dqs_0_enable_inst", ".dqsenable", "dqs_enable_in"}},
     {"dqs_bus_out = {wire_dqs_0_enable_inst_dqsbusout}", "dqs_bus_wire = {wire_dqs_0_enable_inst_dqsbusout}"}, {}},
    {"EnableAfterBusOutChain", "USE_DQS_DELAY_CHAIN=TRUE,USE_DQS_ENABLE=TRUE,USE_DQSBUSOUT_DELAY_CHAIN=TRUE",
     IO_TYPE_DQS, 0, {"dqs_input_data_in"},
     {"dqs_0_delay_chain_inst", "dqs_0_enable_inst", "dqsbusout_delay_chain_inst"}, "dqs_0_delay_chain_inst",
     {{"dqs_0_enable_inst", ".strobe_in", "wire_dqsbusout_delay_chain_inst_dataout"},
      {"dqs_0_enable_inst", ".dqsenable", "dqs_enable_in"}},
     {"dqs_bus_wire = {wire_dqs_0_enable_inst_dqsbusout}"}, {}},
    {"ControlWithDynamicPhase", CONTROL, IO_TYPE_DQS, 0, {"dqs_input_data_in", "dqs_enable_ctrl_in"},
     {"dqs_0_delay_chain_inst", "dqs_0_enable_ctrl_inst", "dqs_0_enable_inst"}, "dqs_0_delay_chain_inst",
     {{"dqs_0_enable_ctrl_inst", ".enable_ctrl_in", "dqs_enable_ctrl_in"},
      {"dqs_0_enable_ctrl_inst", ".clk", "dqs_enable_ctrl_clk"},
      {"dqs_0_enable_ctrl_inst", ".delayctrlin", "dll_delayctrlin"},
      {"dqs_0_enable_ctrl_inst", ".phasectrlin", "wire_dqs_config_0_0_inst_dqs_enable_ctrl_phase_setting"},
      {"dqs_0_enable_ctrl_inst", ".phase_invert_in", "1'b0"},
      {"dqs_0_enable_ctrl_inst", ".phase_transfer_ena", "1'b0"},
      {"dqs_0_enable_ctrl_inst", "#use_phasectrlin", "\"TRUE\""},
      {"dqs_0_enable_inst", ".dqsenable", "wire_dqs_0_enable_ctrl_inst_enable_ctrl_out"}},
     {}, {}},
    {"ControlStaticPhaseDynamicInversionAndTransfer",
     "USE_DQS_DELAY_CHAIN=TRUE,USE_DQS_ENABLE=TRUE,USE_DQS_ENABLE_CTRL=TRUE,USE_DQS_ENABLE_CTRL_PHASECTRLIN=FALSE,"
     "DQS_ENABLE_CTRL_PHASE_SETTING=0,DQS_ENABLE_CTRL_INVERT_PHASE=DYNAMIC,DQS_ENABLE_CTRL_ADD_PHASE_TRANSFER_REG=DYNAMIC,"
     "LEVEL_DQS_ENABLE=TRUE,DELAY_DQS_ENABLE_BY_HALF_CYCLE=TRUE",
     IO_TYPE_DQS, 0, {"dqs_input_data_in"},
     {"dqs_0_delay_chain_inst", "dqs_0_enable_ctrl_inst", "dqs_0_enable_inst"}, "dqs_0_delay_chain_inst",
     {{"dqs_0_enable_ctrl_inst", ".delayctrlin", OPEN6},
      {"dqs_0_enable_ctrl_inst", ".phasectrlin", OPEN4},
      {"dqs_0_enable_ctrl_inst", ".phase_invert_in", "wire_dqs_config_0_0_inst_dqs_enable_ctrl_phase_invert"},
      {"dqs_0_enable_ctrl_inst", ".phase_transfer_ena", "wire_dqs_config_0_0_inst_dqs_enable_ctrl_phase_transfer"},
      {"dqs_0_enable_ctrl_inst", "#invert_phase", "\"DYNAMIC\""},
      {"dqs_0_enable_ctrl_inst", "#add_phase_transfer_reg", "\"DYNAMIC\""},
      {"dqs_0_enable_ctrl_inst", "#level_dqs_enable", "\"TRUE\""},
      {"dqs_0_enable_ctrl_inst", "#delay_dqs_enable_by_half_cycle", "\"TRUE\""}},
     {}, {}},
    {"ControlStaticPhaseSetting",
     "USE_DQS_DELAY_CHAIN=TRUE,USE_DQS_ENABLE=TRUE,USE_DQS_ENABLE_CTRL=TRUE,USE_DQS_ENABLE_CTRL_PHASECTRLIN=FALSE,"
     "DQS_ENABLE_CTRL_PHASE_SETTING=5",
     IO_TYPE_DQS, 0, {"dqs_input_data_in"},
     {"dqs_0_delay_chain_inst", "dqs_0_enable_ctrl_inst", "dqs_0_enable_inst"}, "dqs_0_delay_chain_inst",
     {{"dqs_0_enable_ctrl_inst", ".delayctrlin", "dll_delayctrlin"},
      {"dqs_0_enable_ctrl_inst", ".phasectrlin", OPEN4},
      {"dqs_0_enable_ctrl_inst", "#phase_setting", "5"}},
     {}, {}},
    // Half rate on the input side alone makes the half-rate register, fed by
    // the whole one-bit inputs and clocked by the divider.
    {"HalfRateRegister", "USE_DQS_DELAY_CHAIN=TRUE,USE_DQS_ENABLE=TRUE,USE_DQS_ENABLE_CTRL=TRUE,USE_HALF_RATE_ON_INPUT=TRUE",
     IO_TYPE_DQS, 0, {"dqs_input_data_in", "dqs_enable_ctrl_hr_datainhi", "dqs_enable_ctrl_hr_datainlo"},
     {"dqs_0_delay_chain_inst", "dqs_0_enable_ctrl_hr_ddio_out_inst", "dqs_0_enable_ctrl_inst", "dqs_0_enable_inst"},
     "dqs_0_delay_chain_inst",
     {{"dqs_0_enable_ctrl_hr_ddio_out_inst", ".datainhi", "dqs_enable_ctrl_hr_datainhi"},
      {"dqs_0_enable_ctrl_hr_ddio_out_inst", ".datainlo", "dqs_enable_ctrl_hr_datainlo"},
      {"dqs_0_enable_ctrl_hr_ddio_out_inst", ".clka", "wire_io_clock_divider_0_0_inst_clkout"},
      {"dqs_0_enable_ctrl_hr_ddio_out_inst", ".clkb", "wire_io_clock_divider_0_0_inst_clkout"},
      {"dqs_0_enable_ctrl_hr_ddio_out_inst", ".clkc", "wire_io_clock_divider_0_0_inst_clkout"},
      {"dqs_0_enable_ctrl_hr_ddio_out_inst", ".clk", "1'b0"},
      {"dqs_0_enable_ctrl_hr_ddio_out_inst", "#power_up", "\"LOW\""},
      {"dqs_0_enable_ctrl_hr_ddio_out_inst", "#separate_clocks_mode", "\"TRUE\""},
      {"dqs_0_enable_ctrl_hr_ddio_out_inst", "#half_rate_mode", "\"TRUE\""},
      {"dqs_0_enable_ctrl_inst", ".enable_ctrl_in", "wire_dqs_0_enable_ctrl_hr_ddio_out_inst_dataout"}},
     {}, {}},
    {"EnableDelayChain", "USE_DQS_DELAY_CHAIN=TRUE,USE_DQS_ENABLE=TRUE,USE_DQS_ENABLE_CTRL=TRUE,USE_DQSENABLE_DELAY_CHAIN=TRUE",
     IO_TYPE_DQS, 0, {"dqs_input_data_in"},
     {"dqs_0_delay_chain_inst", "dqs_0_enable_ctrl_inst", "dqs_0_enable_inst", "dqs_0enable_delay_chain_inst"},
     "dqs_0_delay_chain_inst",
     {{"dqs_0enable_delay_chain_inst", ".datain", "wire_dqs_0_enable_ctrl_inst_enable_ctrl_out"},
      {"dqs_0enable_delay_chain_inst", ".delayctrlin", "{{1{1'b0}}, wire_dqs_config_0_0_inst_dqs_enable_delay_setting}"},
      {"dqs_0_enable_inst", ".dqsenable", "wire_dqs_0enable_delay_chain_inst_dataout"}},
     {}, {}},
    // The complementary strobe uses its own ports and bus wire.
    {"ComplementaryStrobe",
     "DQS_DQSN_MODE=COMPLEMENTARY,USE_DQS_INPUT_DELAY_CHAIN=TRUE,USE_DQS_DELAY_CHAIN=TRUE,USE_DQSBUSOUT_DELAY_CHAIN=TRUE,"
     "USE_DQS_ENABLE=TRUE",
     IO_TYPE_DQSN, 0, {"dqsn_input_data_in", "dqsn_input_data_out", "dqsn_bus_out"},
     {"dqsn_0_delay_chain_inst", "dqsn_0_enable_inst", "dqsn_0_input_delay_chain_inst", "dqsnbusout_delay_chain_inst"},
     "dqsn_0_input_delay_chain_inst",
     {{"dqsn_0_input_delay_chain_inst", ".datain", "dqsn_input_data_in[0]"},
      {"dqsn_0_input_delay_chain_inst", ".delayctrlin", "wire_dqsn_0_io_config_inst_input_delay_setting"},
      {"dqsn_0_delay_chain_inst", ".strobe_in", "dqsn_input_data_in[0]"},
      {"dqsn_0_enable_inst", ".strobe_in", "wire_dqsnbusout_delay_chain_inst_dataout"}},
     {"dqsn_bus_out = {wire_dqsn_0_enable_inst_dqsbusout}", "dqsn_bus_wire = {wire_dqsn_0_enable_inst_dqsbusout}",
      "dqsn_input_data_out = {wire_dqsn_0_input_delay_chain_inst_dataout}"},
     {"dqs_bus_wire ="}},
    // Group 1 of two: its bits, its names (the bus-out chain carries the
    // group) and the whole one-bit half-rate inputs.
    {"SecondGroup",
     "NUMBER_OF_DQS=2,USE_DQS_INPUT_DELAY_CHAIN=TRUE,USE_DQS_DELAY_CHAIN=TRUE,USE_DQSBUSOUT_DELAY_CHAIN=TRUE,"
     "USE_DQS_ENABLE=TRUE,USE_DQS_ENABLE_CTRL=TRUE,USE_HALF_RATE=TRUE,USE_DQSENABLE_DELAY_CHAIN=TRUE",
     IO_TYPE_DQS, 1, {"dqs_input_data_in", "dqs_input_data_out", "dqs_bus_out"},
     {"dqs_1_delay_chain_inst", "dqs_1_enable_ctrl_hr_ddio_out_inst", "dqs_1_enable_ctrl_inst", "dqs_1_enable_inst",
      "dqs_1_input_delay_chain_inst", "dqs_1busout_delay_chain_inst", "dqs_1enable_delay_chain_inst"},
     "dqs_1_input_delay_chain_inst",
     {{"dqs_1_input_delay_chain_inst", ".datain", "dqs_input_data_in[1]"},
      {"dqs_1_delay_chain_inst", ".strobe_in", "dqs_input_data_in[1]"},
      {"dqs_1busout_delay_chain_inst", ".delayctrlin", "wire_dqs_config_1_0_inst_dqs_busout_delay_setting"},
      {"dqs_1_enable_ctrl_hr_ddio_out_inst", ".datainhi", "dqs_enable_ctrl_hr_datainhi"},
      {"dqs_1_enable_ctrl_hr_ddio_out_inst", ".clka", "wire_io_clock_divider_1_0_inst_clkout"},
      {"dqs_1enable_delay_chain_inst", ".delayctrlin", "{{1{1'b0}}, wire_dqs_config_1_0_inst_dqs_enable_delay_setting}"}},
     {}, {}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PATH_ROW. It makes a failure report show the row's name where the default would dump the bytes
// of the struct.
void PrintTo(const PATH_ROW &row, std::ostream *os) { *os << row.name; }

// Holds no state. It only ties the row type to the two tests below, so that one instantiation runs
// both over the same table.
class DqDqsInputPath : public ::testing::TestWithParam<PATH_ROW> {};

// Builds the path through the generator's build hook, then checks it from three sides: the cell
// left in the slot, the list of instances the generator holds, and the connections, parameters and
// assignments read back from the written Verilog.
TEST_P(DqDqsInputPath, PlacesAndConnectsWhatItsSwitchesAsk)
{
    const PATH_ROW &row = GetParam();
    hdl_testing::ScratchDir dir;
    DQ_DQS_UNDER_TEST gen;
    // Filled by the hook while the design is built and compared afterwards. The name is copied so
    // that the check does not need the slot's pointer any more.
    std::string first;
    TZL_MRVDQ_DQS_IO_TYPE kind = row.kind;
    int group = row.group;
    // With the DQS delay chain each built group drives its bit of the bus
    // wire, which a probe cell reads (an unread wire is not written).
    bool driven = std::string(row.parameters).find("USE_DQS_DELAY_CHAIN=TRUE") != std::string::npos;
    // The hook captures this test's locals by reference and runs within generate_top, so they have
    // to outlive that call.
    gen.build = [&](DQ_DQS_UNDER_TEST &g) {
        // The groups before the one under test are built alike, so that
        // every bit of the used ports has its driver.
        for (int built = 0; built <= group; ++built) {
            // The configuration cell comes first because the divider takes it as an argument, and
            // both go into the path. They are made for each row, whether or not its options read
            // them, and so never show up as differences between rows.
            TZL_KORVELIII_DQS_CONFIG *config = g.create_dqs_config(0, built);
            TZL_KORVELIII_IO_CLOCK_DIVIDER *divider = g.create_io_clock_divider(0, config, nullptr, built);
            TZL_KORVELIII_IO_CONFIG *io = g.create_io_config(kind, built);
            // Starts out null for each group, so a path that places no cell leaves it null and the
            // name becomes the empty string that PinOnly expects.
            NBL_GENERATOR *slot = nullptr;
            g.configure_dqs_style_input_path(kind, &slot, io, config, divider, built);
            // Overwritten on each pass, so the last group built, the one under test, decides. For
            // SecondGroup it is first the cell of group 0 and ends as
            // dqs_1_input_delay_chain_inst.
            first = slot ? slot->get_instance_name() : "";
            if (driven) {
                // The name must not begin with the strobe's name and group, or the probe would be
                // counted among the path's cells below.
                TZL_KORVELIII_DELAY_CHAIN *probe =
                    new TZL_KORVELIII_DELAY_CHAIN(&g, ("iname=bus_probe_" + std::to_string(built)).c_str(), 0);
                // A range with equal ends selects the single bit of this group, which the writer
                // shows as dqs_bus_wire[0] for group 0 even when there is only one group.
                NBL_PORT &bit = (kind == IO_TYPE_DQS ? g.dqs_bus() : g.dqsn_bus())->range(built, built);
                probe->datain = bit;
            }
        }
    };
    std::string text = generate_top(gen, dir, "path.v", row.parameters, row.ports);
    // Fatal, because each later check reads this text and would only add noise if generation had
    // failed.
    ASSERT_NE(text.find("VALID FILE"), std::string::npos) << ::testing::PrintToString(messages_of(gen)) << text;
    EXPECT_EQ(first, row.first);
    std::vector<std::string> cells;
    std::string text_of_kind = io_type_name[kind];
    // Picks the group's own cells by name. The prefix is the strobe's name, an underscore and one
    // digit, hence the length plus 2, so the group must stay below 10. For dqs and group 1 it is
    // "dqs_1", which also catches dqs_1busout_delay_chain_inst. Group 0's bus-out chain carries no
    // number, so dqsbusout_delay_chain_inst is matched by its full name. The "config" filter is
    // needed because dqs_0_io_config_inst has the prefix too but belongs to the setup, not the
    // path.
    for (const std::string &name : gen.instances())
        if (name.compare(0, text_of_kind.size() + 2, text_of_kind + "_" + std::to_string(group)) == 0 ||
            (group == 0 && name == text_of_kind + "busout_delay_chain_inst"))
            if (name.find("config") == std::string::npos)
                cells.push_back(name);
    // Tells whether the strobe reaches the bus wire at the right bit. Rows without the DQS delay
    // chain have no probe to look up.
    if (driven) {
        std::string bus = text_of_kind + "_bus_wire[" + std::to_string(group) + "]";
        // If the probe was not written, the lookup yields an empty text, and the comparison fails
        // instead of passing unnoticed.
        EXPECT_EQ(written_instances(text)["bus_probe_" + std::to_string(group)].ports["datain"], bus);
    }
    EXPECT_EQ(cells, row.cells);
    auto written = written_instances(text);
    for (const EXPECT_MEMBER &m : row.members) {
        // Checked before the indexing below, which would otherwise create an empty entry and hide
        // an absent cell behind a confusing absent member.
        ASSERT_TRUE(written.count(m.instance)) << m.instance << "\n" << text;
        const WRITTEN_INSTANCE &w = written[m.instance];
        const auto &members = m.member[0] == '.' ? w.ports : w.parameters;
        // Steps over the leading dot or hash sign, which is no part of the key.
        auto it = members.find(m.member + 1);
        // Has to be fatal: the next line dereferences the iterator, which is undefined at the end
        // of the map.
        ASSERT_NE(it, members.end()) << m.instance << " " << m.member << "\n" << text;
        EXPECT_EQ(it->second, m.value) << m.instance << " " << m.member;
    }
    for (const std::string &t : row.written)
        EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
    for (const std::string &t : row.unwritten)
        EXPECT_EQ(text.find(t), std::string::npos) << t << "\n" << text;
}

// The same design of each option set in both languages: the Verilog lints,
// the VHDL elaborates in GHDL with the models.
TEST_P(DqDqsInputPath, LintsAndElaboratesWithTheModels)
{
    const PATH_ROW &row = GetParam();
    TZL_MRVDQ_DQS_IO_TYPE kind = row.kind;
    int group = row.group;
    // The extension selects the language written, and the stem is the name of the top unit, so it
    // must agree with the "option_set" given to both tools below.
    for (const char *file : {"option_set.v", "option_set.vhd"}) {
        // A new directory and generator for each language, so that nothing from the Verilog pass
        // can reach the VHDL one.
        hdl_testing::ScratchDir dir;
        DQ_DQS_UNDER_TEST gen;
        // Groups are built as in the test above but without bus probes, so the tools see only what
        // the row's options and ports ask for.
        gen.build = [&](DQ_DQS_UNDER_TEST &g) {
            for (int built = 0; built <= group; ++built) {
                TZL_KORVELIII_DQS_CONFIG *config = g.create_dqs_config(0, built);
                TZL_KORVELIII_IO_CLOCK_DIVIDER *divider = g.create_io_clock_divider(0, config, nullptr, built);
                NBL_GENERATOR *slot = nullptr;
                g.configure_dqs_style_input_path(kind, &slot, g.create_io_config(kind, built), config, divider, built);
            }
        };
        std::string text = generate_top(gen, dir, file, row.parameters, row.ports);
        ASSERT_NE(text.find("VALID FILE"), std::string::npos) << ::testing::PrintToString(messages_of(gen));
        if (std::string(file) == "option_set.v") {
            hdl_testing::LintOptions options;
            options.top = "option_set";
            hdl_testing::LintResult lint =
                hdl_testing::lint_verilog({dir.file(file), korveliii_verilog()}, options, dir.path());
            // Comes before the verdict, so that a machine without the linter is not judged by its
            // result.
            HDL_TESTING_SKIP_IF_MISSING(lint);
            EXPECT_TRUE(lint.ok) << lint.output;
        } else {
            hdl_testing::ToolResult result =
                hdl_testing::run_ghdl({dir.file(file)}, "option_set", dir.path(), korveliii_vhdl_tools(), "1ns");
            HDL_TESTING_SKIP_IF_MISSING(result);
            EXPECT_TRUE(result.ok) << result.output << text;
        }
    }
}

// The row's name becomes the last part of the test's name, as in
// Switches/DqDqsInputPath.LintsAndElaboratesWithTheModels/PinOnly. GoogleTest requires these names
// to be unique, not empty, and made of letters, digits and underscores only, so a new row's name
// must keep to that.
INSTANTIATE_TEST_SUITE_P(Switches, DqDqsInputPath, ::testing::ValuesIn(ROWS),
                         [](const ::testing::TestParamInfo<PATH_ROW> &info) { return info.param.name; });

// Without configuration cells or divider (the families that have none), an
// option that reads them fails the assertion, with no netlist; options that
// read none build.
TEST(DqDqsInputPathWithoutCells, RefusesWhatNeedsAMissingCellAndBuildsTheRest)
{
    // The refused cases cover the different readers of an absent cell: the input, bus-out and
    // enable delay settings, the two dynamic phases, the dynamic inversion and the half-rate
    // clock. The fifth case differs from the first in leaving out
    // USE_DQS_ENABLE_CTRL_PHASECTRLIN=FALSE, and the dynamic phase it gets by default is enough to
    // be refused. The last three therefore turn that phase off, so that only their own option can
    // cause the refusal.
    struct {
        const char *parameters;
        bool builds;
    } cases[] = {
        {"USE_DQS_DELAY_CHAIN=TRUE,USE_DQS_ENABLE=TRUE,USE_DQS_ENABLE_CTRL=TRUE,USE_DQS_ENABLE_CTRL_PHASECTRLIN=FALSE,"
         "DQS_OFFSETCTRL_ENABLE=TRUE",
         true},
        {"USE_DQS_INPUT_DELAY_CHAIN=TRUE", false},
        {"USE_DQS_DELAY_CHAIN=TRUE,USE_DQS_DELAY_CHAIN_PHASECTRLIN=TRUE", false},
        {"USE_DQS_DELAY_CHAIN=TRUE,USE_DQSBUSOUT_DELAY_CHAIN=TRUE", false},
        {"USE_DQS_DELAY_CHAIN=TRUE,USE_DQS_ENABLE=TRUE,USE_DQS_ENABLE_CTRL=TRUE", false},
        {"USE_DQS_DELAY_CHAIN=TRUE,USE_DQS_ENABLE=TRUE,USE_DQS_ENABLE_CTRL=TRUE,USE_DQS_ENABLE_CTRL_PHASECTRLIN=FALSE,"
         "DQS_ENABLE_CTRL_INVERT_PHASE=DYNAMIC",
         false},
        {"USE_DQS_DELAY_CHAIN=TRUE,USE_DQS_ENABLE=TRUE,USE_DQS_ENABLE_CTRL=TRUE,USE_DQS_ENABLE_CTRL_PHASECTRLIN=FALSE,"
         "USE_HALF_RATE=TRUE",
         false},
        {"USE_DQS_DELAY_CHAIN=TRUE,USE_DQS_ENABLE=TRUE,USE_DQS_ENABLE_CTRL=TRUE,USE_DQS_ENABLE_CTRL_PHASECTRLIN=FALSE,"
         "USE_DQSENABLE_DELAY_CHAIN=TRUE",
         false},
    };
    for (const auto &c : cases) {
        hdl_testing::ScratchDir dir;
        // One generator for each case, since the checks below look at the first message and must
        // not find one from an earlier case.
        DQ_DQS_UNDER_TEST gen;
        gen.build = [](DQ_DQS_UNDER_TEST &g) {
            NBL_GENERATOR *slot = nullptr;
            // The three null pointers stand for the I/O configuration, the DQS configuration and
            // the clock divider, in that order.
            g.configure_dqs_style_input_path(IO_TYPE_DQS, &slot, nullptr, nullptr, nullptr, 0);
        };
        // All three ports are used on purpose. With dqs_input_data_out unused, the input delay
        // chain would not be placed, so its case would never read the absent I/O configuration and
        // would not be refused.
        std::string text = generate_top(gen, dir, "bare.v", std::string("device_family=Quillo II GX,") + c.parameters,
                                        {"dqs_input_data_in", "dqs_input_data_out", "dqs_bus_out"});
        std::vector<std::string> messages = messages_of(gen);
        if (c.builds) {
            EXPECT_NE(text.find("VALID FILE"), std::string::npos) << c.parameters << ::testing::PrintToString(messages);
            // The bus output coming from the enable cell shows that the path was built to its last
            // stage, not merely that some file was written.
            EXPECT_NE(text.find("dqs_bus_out = {wire_dqs_0_enable_inst_dqsbusout}"), std::string::npos) << text;
        } else {
            // Fatal, because messages[0] is read next and does not exist in an empty vector.
            ASSERT_FALSE(messages.empty()) << c.parameters;
            // The expected text stops at the colon after the source name, so whatever follows it
            // in the message may change without breaking the test.
            EXPECT_NE(messages[0].find("Assertion failure inside rtl_body at tzl/tzl_mrvdq_dqs/tzl_mrvdq_dqs:"),
                      std::string::npos)
                << messages[0];
            // A refusal must leave no cells behind: even one instance written before the assertion
            // would put this prefix into the text.
            EXPECT_EQ(text.find("korveliii_"), std::string::npos) << c.parameters << "\n" << text;
        }
    }
}

}  // namespace dq_dqs_input_path
