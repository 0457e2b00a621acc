// Whole groups generated: the configuration registers and dividers six pins
// a pair, group 1's pins and names, the read-valid pin of group 1, and the
// fitter group assignments read from the written timing header (sizes at
// every boundary of both tables, members, anchors); the families without
// configuration cells; the count limits, the rules file and the group-count
// assertion that stop a generation; the version entries and the host.
#include <unistd.h>

#include <climits>
#include <cstring>
#include <sstream>

#include "dq_dqs_bench.h"
#include "nbl_timing.h"

namespace dq_dqs_groups {

// Strobe captured by its delay chain, data pins through double-rate cells:
// every pin's first cell is a Korvel III cell.
const std::string BASE = "device_family=Korvel III,USE_DQS=TRUE,USE_DQS_INPUT_PATH=TRUE,USE_DQS_DELAY_CHAIN=TRUE,"
                         "DQ_OUTPUT_REG_MODE=DDIO,DQ_INPUT_REG_MODE=DDIO";
// Without the strobe's input path nothing drives the DQS bus: the capture
// registers take the core clock.
const std::string CORE_CAPTURE = ",DQ_INPUT_REG_CLK_SOURCE=CORE";

struct GENERATED {
    std::string text;
    std::vector<std::string> messages;
    std::vector<std::string> header;       // lines of the timing header, in order
    std::vector<std::string> assignments;  // every assignment made, "TYPE text source destination"
    std::map<std::string, WRITTEN_INSTANCE> cells;
};

// The lines of the timing header ("-name ... -from ... -to ...").
std::vector<std::string> header_lines(const std::string &text)
{
    std::vector<std::string> lines;
    const std::string start = "(* MORVANE_ATTRIBUTE = {\"";
    size_t at = text.find(start);
    if (at == std::string::npos)
        return lines;
    at += start.size();
    std::string list = text.substr(at, text.find("\"}", at) - at);
    // A long header goes on over lines of its own, each quoted again.
    const std::string next_line = "\",\n\t\t\"";
    for (size_t cut = list.find(next_line); cut != std::string::npos; cut = list.find(next_line, cut))
        list.erase(cut, next_line.size());
    std::istringstream in(list);
    for (std::string line; std::getline(in, line, ';');)
        lines.push_back(line);
    return lines;
}

GENERATED generate(const std::string &parameters, std::vector<std::string> ports = {})
{
    hdl_testing::ScratchDir dir;
    TZL_MRVDQ_DQS gen;
    if (ports.empty())
        ports = {"dqs_input_data_in"};
    GENERATED g;
    g.text = generate_top(gen, dir, "dq.v", parameters, ports);
    g.messages = messages_of(gen);
    g.header = header_lines(g.text);
    for (const auto &entry : gen.get_timing_assignments()) {
        NBL_TIMING_ASSIGNMENT *a = entry.second;
        g.assignments.push_back(a->get_assignment_type() + " " + a->get_assignment() + " " +
                                a->get_source()->get_instance_name() + " " +
                                a->get_destination()->get_instance_name());
    }
    g.cells = written_instances(g.text);
    return g;
}

bool valid(const GENERATED &g) { return g.text.find("\n//VALID FILE") != std::string::npos; }

// "-name TYPE SIZE -from SOURCE -to" each destination.
std::vector<std::string> lines_to(const std::string &name, const std::string &source,
                                  const std::vector<std::string> &destinations)
{
    std::vector<std::string> lines;
    for (const std::string &d : destinations)
        lines.push_back("-name " + name + " -from " + source + " -to " + d);
    return lines;
}

std::vector<std::string> numbered(const std::string &kind, int first, int last, const std::string &suffix)
{
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i)
        names.push_back(kind + "_" + std::to_string(i) + suffix);
    return names;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The configuration register that a pin's output-phase-alignment cell reads.
std::string register_of(const GENERATED &g, const std::string &cell)
{
    auto found = g.cells.find(cell);
    if (found == g.cells.end())
        return "no cell " + cell;
    std::string wire = found->second.ports.count("dqs_config_in_1") ? found->second.ports.at("dqs_config_in_1") : "";
    // "wire_<register>_inst_<output>"
    size_t end = wire.find("_inst_");
    return end == std::string::npos || wire.compare(0, 5, "wire_") != 0 ? wire : wire.substr(5, end - 5);
}

// One group of eight bidirectional DQ behind a captured strobe: the strobe
// and the first five DQ share pair 0, the rest pair 1, whose divider is
// chained to divider 0; eight DQ_GROUP 9 lines from the strobe's delay
// chain to each DQ in order.
TEST(DqDqsGroups, OneGroupOfEightSharesTwoPairs)
{
    GENERATED g = generate("device_family=Korvel III,USE_DQS=TRUE,USE_DQS_INPUT_PATH=TRUE,USE_DQS_DELAY_CHAIN=TRUE,"
                           "NUMBER_OF_BIDIR_DQ=8,DQ_OUTPUT_REG_MODE=OPA,DQ_INPUT_REG_MODE=DDIO,"
                           "USE_HALF_RATE_ON_INPUT=TRUE,IO_CLOCK_DIVIDER_CLK_SOURCE=CORE,NUMBER_OF_CLK_DIVIDER=2",
                           {"dqs_input_data_in", "bidir_dq_input_data_in", "bidir_dq_output_data_out",
                            "bidir_dq_hr_input_data_out", "io_clock_divider_clk", "dq_output_reg_clk"});
    ASSERT_TRUE(valid(g)) << ::testing::PrintToString(g.messages) << g.text;
    for (const char *cell : {"dqs_config_0_0_inst", "dqs_config_0_1_inst", "io_clock_divider_0_0_inst",
                             "io_clock_divider_0_1_inst", "dqs_0_io_config_inst", "dqs_0_delay_chain_inst"})
        EXPECT_TRUE(g.cells.count(cell)) << cell;
    EXPECT_FALSE(g.cells.count("dqs_config_0_2_inst"));
    EXPECT_FALSE(g.cells.count("io_clock_divider_0_2_inst"));
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        std::string pin = "bidir_dq_" + std::to_string(i);
        EXPECT_TRUE(g.cells.count(pin + "_io_config_inst"));
        std::string pair = i < 5 ? "0" : "1";
        EXPECT_EQ(register_of(g, pin + "_output_opa_inst"), "dqs_config_0_" + pair);
        EXPECT_EQ(g.cells[pin + "_half_rate_input_inst"].ports["clk"], "wire_io_clock_divider_0_" + pair + "_inst_clkout");
    }
    const WRITTEN_INSTANCE &second = g.cells["io_clock_divider_0_1_inst"];
    EXPECT_EQ(second.ports.at("masterin"), "wire_io_clock_divider_0_0_inst_slaveout");
    EXPECT_EQ(second.ports.at("phase_select_in"), "wire_dqs_config_0_1_inst_io_clock_divider_setting");
    EXPECT_EQ(second.parameters.at("use_masterin"), "\"TRUE\"");
    EXPECT_EQ(g.header, lines_to("DQ_GROUP 9", "dqs_0_delay_chain_inst", numbered("bidir_dq", 0, 7, "_output_opa_inst")));
}

// Two groups of nine DQ: group 0 holds DQ 0 to 3 on dqs_config_0_0, group 1
// DQ 4 to 8 on its own registers, divider and strobe, numbered from 0 again.
TEST(DqDqsGroups, TwoGroupsSplitThePinsAndNameGroupOnesCells)
{
    GENERATED g = generate(BASE + ",NUMBER_OF_DQS=2,NUMBER_OF_BIDIR_DQ=9,DQ_OUTPUT_REG_MODE=OPA",
                           {"dqs_input_data_in", "bidir_dq_input_data_in", "bidir_dq_output_data_out",
                            "dq_output_reg_clk"});
    ASSERT_TRUE(valid(g)) << ::testing::PrintToString(g.messages) << g.text;
    for (const char *cell : {"dqs_config_1_0_inst", "io_clock_divider_1_0_inst", "dqs_1_io_config_inst",
                             "dqs_1_delay_chain_inst", "bidir_dq_4_io_config_inst", "bidir_dq_8_io_config_inst"})
        EXPECT_TRUE(g.cells.count(cell)) << cell;
    // Six places each: the strobe and five DQ fill group 1's first pair.
    EXPECT_FALSE(g.cells.count("dqs_config_1_1_inst"));
    EXPECT_FALSE(g.cells.count("dqs_config_0_1_inst"));
    EXPECT_EQ(g.cells["dqs_1_delay_chain_inst"].ports["strobe_in"], "dqs_input_data_in[1]");
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(register_of(g, "bidir_dq_" + std::to_string(i) + "_output_opa_inst"),
                  i < 4 ? "dqs_config_0_0" : "dqs_config_1_0")
            << i;
    EXPECT_EQ(g.cells["bidir_dq_6_ddio_in_inst"].ports["clk"], "dqs_bus_wire[1]");
    EXPECT_EQ(g.cells["bidir_dq_2_ddio_in_inst"].ports["clk"], "dqs_bus_wire[0]");
    EXPECT_EQ(g.header, lines_to("DQ_GROUP 4", "dqs_0_delay_chain_inst", numbered("bidir_dq", 0, 3, "_output_opa_inst")) +
                            lines_to("DQ_GROUP 4", "dqs_1_delay_chain_inst",
                                     numbered("bidir_dq", 4, 8, "_output_opa_inst")));
}

// A read-valid pin of group 1 is captured on group 1's strobe and takes its
// one-bit ports whole, its register enabled by the whole one-bit enable.
TEST(DqDqsGroups, ReadValidPinOfGroupOneUsesItsOwnStrobe)
{
    GENERATED g = generate(BASE + ",NUMBER_OF_DQS=2,NUMBER_OF_BIDIR_DQ=2,USE_QVLD=TRUE,QVLD_LOC=GROUP1",
                           {"dqs_input_data_in", "qvld_input_data_in", "qvld_input_data_out_high",
                            "qvld_input_data_out_low", "qvld_io_config_ena"});
    ASSERT_TRUE(valid(g)) << ::testing::PrintToString(g.messages) << g.text;
    const WRITTEN_INSTANCE &capture = g.cells["qvld_ddio_in_inst"];
    EXPECT_EQ(capture.ports.at("clk"), "dqs_bus_wire[1]");
    EXPECT_EQ(capture.ports.at("datain"), "qvld_input_data_in");
    EXPECT_EQ(g.cells["qvld_io_config_inst"].ports["ena"], "qvld_io_config_ena");
    EXPECT_NE(g.text.find("qvld_input_data_out_high = wire_qvld_ddio_in_inst_dataouthi"), std::string::npos);
    EXPECT_EQ(g.header.back(), "-name DQ_GROUP 4 -from dqs_1_delay_chain_inst -to qvld_ddio_in_inst");
    for (const auto &cell : g.cells)
        EXPECT_EQ(cell.first.find("qvld_0"), std::string::npos) << cell.first;
}

struct SIZE_ROW {
    const char *mode;  // DQS_DQSN_MODE, or null: no captured strobe (case B)
    int pins;
    int size;  // 0: none
};

// Every boundary of the strobe sizes by strobe mode, and of the data-pin
// sizes without a captured strobe. A count beyond a table makes assignments
// with an empty text, which the header leaves out.
TEST(DqDqsGroups, GroupSizesAtEachBoundary)
{
    const SIZE_ROW rows[] = {
        {"NONE", 0, 4},          {"NONE", 5, 4},          {"NONE", 6, 9},          {"NONE", 11, 9},
        {"NONE", 12, 18},        {"NONE", 23, 18},        {"NONE", 24, 36},        {"NONE", 47, 36},
        {"NONE", 48, 0},         {"DIFFERENTIAL", 4, 4},  {"DIFFERENTIAL", 5, 9},  {"DIFFERENTIAL", 10, 9},
        {"DIFFERENTIAL", 11, 18}, {"DIFFERENTIAL", 22, 18}, {"DIFFERENTIAL", 23, 36}, {"DIFFERENTIAL", 46, 36},
        {"DIFFERENTIAL", 47, 0}, {"COMPLEMENTARY", 1, 9}, {"COMPLEMENTARY", 10, 9}, {"COMPLEMENTARY", 11, 18},
        {"COMPLEMENTARY", 22, 18}, {"COMPLEMENTARY", 23, 36}, {"COMPLEMENTARY", 46, 36}, {"COMPLEMENTARY", 47, 0},
        {nullptr, 1, 4},         {nullptr, 6, 4},         {nullptr, 7, 9},         {nullptr, 12, 9},
        {nullptr, 13, 18},       {nullptr, 24, 18},       {nullptr, 25, 36},       {nullptr, 48, 36},
        {nullptr, 49, 0},
    };
    for (const SIZE_ROW &row : rows) {
        std::string parameters = BASE + ",NUMBER_OF_OUTPUT_DQ=" + std::to_string(row.pins);
        parameters += row.mode ? std::string(",DQS_DQSN_MODE=") + row.mode : std::string(",USE_DQS=FALSE");
        SCOPED_TRACE(parameters);
        GENERATED g = generate(parameters);
        ASSERT_TRUE(valid(g)) << ::testing::PrintToString(g.messages);
        std::string type = row.mode ? "DQ_GROUP" : "MEMORY_INTERFACE_DATA_PIN_GROUP";
        std::string source = row.mode ? "dqs_0_delay_chain_inst" : "output_dq_0_output_ddio_out_inst";
        std::vector<std::string> pins = numbered("output_dq", 0, row.pins - 1, "_output_ddio_out_inst");
        std::vector<std::string> made;
        for (const std::string &pin : pins)
            made.push_back(type + " " + (row.size ? type + "=" + std::to_string(row.size) : "") + " " + source + " " +
                           pin);
        EXPECT_EQ(g.assignments, made);
        EXPECT_EQ(g.header, row.size ? lines_to(type + " " + std::to_string(row.size), source, pins)
                                     : std::vector<std::string>{});
    }
}

struct MEMBERS_ROW {
    const char *what;
    std::string parameters;
    std::vector<std::string> cells;   // written
    std::vector<std::string> absent;  // not written
    std::vector<std::string> header;
};

// Which pins a group ties together and from where, and what each strobe
// mode and memory mode builds.
TEST(DqDqsGroups, MembersAnchorsAndModes)
{
    const std::vector<std::string> data = {"bidir_dq_0_output_ddio_out_inst", "output_dq_0_output_ddio_out_inst",
                                           "input_dq_0_ddio_in_inst"};
    const std::string pins = ",NUMBER_OF_BIDIR_DQ=1,NUMBER_OF_OUTPUT_DQ=1,NUMBER_OF_INPUT_DQ=1";
    const std::string extras = ",USE_DM=TRUE,USE_QVLD=TRUE,NUMBER_OF_DK=1";
    const std::string dqs = "dqs_0_delay_chain_inst";
    const std::vector<std::string> rest = {"qvld_ddio_in_inst", "dm_output_ddio_out_inst"};
    const std::vector<std::string> clocks = {"dk_0_output_ddio_out_inst", "dkn_0_output_ddio_out_inst"};
    const MEMBERS_ROW rows[] = {
        {"read-valid and mask in the group, clocks only in X36 groups", BASE + pins + extras + ",DM_LOC=GROUP0,QVLD_LOC=GROUP0",
         {"dm_io_config_inst", "qvld_io_config_inst", "dk_0_io_config_inst", "dkn_0_io_config_inst"},
         {},
         lines_to("DQ_GROUP 4", dqs, data + rest)},
        {"pins placed nowhere stay out", BASE + pins + extras + ",DM_LOC=NONE,QVLD_LOC=NONE",
         {"dm_output_ddio_out_inst", "qvld_ddio_in_inst"},
         {},
         lines_to("DQ_GROUP 4", dqs, data)},
        {"X9", BASE + pins + extras + ",RLDRAMII_MODE=X9,DM_LOC=GROUP0", {}, {},
         lines_to("DQ_GROUP 9", dqs, data + std::vector<std::string>{"dm_output_ddio_out_inst"})},
        {"X18 whatever the count", BASE + ",NUMBER_OF_OUTPUT_DQ=30,RLDRAMII_MODE=X18", {}, {},
         lines_to("DQ_GROUP 9", dqs, numbered("output_dq", 0, 29, "_output_ddio_out_inst"))},
        {"X36 ties the clocks in", BASE + pins + extras + ",RLDRAMII_MODE=X36,QVLD_LOC=GROUP0,DM_LOC=GROUP0", {}, {},
         lines_to("DQ_GROUP 18", dqs, data + rest + clocks)},
        {"differential strobe: a register and no paths of its own",
         BASE + pins + ",DQS_DQSN_MODE=DIFFERENTIAL,USE_DQS_OUTPUT_PATH=TRUE,USE_DYNAMIC_OCT=TRUE,DQS_OUTPUT_REG_MODE=DDIO,"
                "DQS_OE_REG_MODE=DDIO,OCT_REG_MODE=DDIO",
         {"dqsn_0_io_config_inst", "dqs_0_output_ddio_out_inst", "dqs_0_oe_ddio_oe_inst", "dqsn_0_oe_ddio_oe_inst",
          "dqsn_0_oct_ddio_oe_inst"},
         {"dqsn_0_delay_chain_inst", "dqsn_0_output_ddio_out_inst"},
         lines_to("DQ_GROUP 4", dqs, data)},
        {"complementary strobe: every path of its own", BASE + pins + ",DQS_DQSN_MODE=COMPLEMENTARY,USE_DQS_OUTPUT_PATH=TRUE,"
                                                          "DQS_OUTPUT_REG_MODE=DDIO",
         {"dqsn_0_io_config_inst", "dqsn_0_delay_chain_inst", "dqsn_0_output_ddio_out_inst"},
         {},
         lines_to("DQ_GROUP 9", dqs, data)},
        {"no strobe: registers and divider all the same, anchored on the first bidirectional DQ",
         BASE + pins + extras + ",USE_DQS=FALSE,QVLD_LOC=GROUP0,DM_LOC=GROUP0,RLDRAMII_MODE=X36" + CORE_CAPTURE,
         {"dqs_config_0_0_inst", "io_clock_divider_0_0_inst"},
         {"dqs_0_io_config_inst", "dqs_0_delay_chain_inst"},
         lines_to("MEMORY_INTERFACE_DATA_PIN_GROUP 4", data[0], data)},
        {"strobe without paths: anchored on the first output DQ",
         BASE + ",NUMBER_OF_OUTPUT_DQ=2,NUMBER_OF_INPUT_DQ=1,USE_DQS_INPUT_PATH=FALSE" + CORE_CAPTURE,
         {"dqs_0_io_config_inst"},
         {"dqs_0_delay_chain_inst"},
         lines_to("MEMORY_INTERFACE_DATA_PIN_GROUP 4", "output_dq_0_output_ddio_out_inst",
                  {"output_dq_0_output_ddio_out_inst", "output_dq_1_output_ddio_out_inst", "input_dq_0_ddio_in_inst"})},
        {"anchored on the first input DQ", BASE + ",NUMBER_OF_INPUT_DQ=2,USE_DQS=FALSE" + CORE_CAPTURE, {}, {},
         lines_to("MEMORY_INTERFACE_DATA_PIN_GROUP 4", "input_dq_0_ddio_in_inst",
                  {"input_dq_0_ddio_in_inst", "input_dq_1_ddio_in_inst"})},
        {"no pin with a cell: no anchor", "device_family=Korvel III,USE_DQS=FALSE,NUMBER_OF_BIDIR_DQ=2",
         {"bidir_dq_1_io_config_inst"}, {}, {}},
        {"assignments turned off", BASE + pins + ",ADD_MEM_FITTER_GROUP_ASSIGNMENTS=false", {"dqs_0_delay_chain_inst"}, {},
         {}},
    };
    for (const MEMBERS_ROW &row : rows) {
        SCOPED_TRACE(row.what);
        GENERATED g = generate(row.parameters);
        ASSERT_TRUE(valid(g)) << ::testing::PrintToString(g.messages) << g.text;
        for (const std::string &cell : row.cells)
            EXPECT_TRUE(g.cells.count(cell)) << cell;
        for (const std::string &cell : row.absent)
            EXPECT_FALSE(g.cells.count(cell)) << cell;
        EXPECT_EQ(g.header, row.header);
        if (row.header.empty()) {
            EXPECT_TRUE(g.assignments.empty()) << ::testing::PrintToString(g.assignments);
        }
    }
}

// Quillo II GX in any written form and any case has no configuration
// registers or dividers; a family that only looks like it has them.
TEST(DqDqsGroups, QuilloIiGxHasNoConfigurationCells)
{
    const struct {
        const char *family;
        bool cells;
    } rows[] = {
        {"quillo ii gx", false},     {"QUILLOIIGX", false},       {"Quillo iiGX", false},
        {"quilloII gx", false},      {"QUILLO II", false},        {"quilloii", false},
        {"Quillo II (gx/e)", false}, {"QUILLOII(GX/E)", false},   {"dunvar", false},
        {"Quillo II GZ", true},      {"Quillo IV GX", true},      {"QuilloIIGXE", true},
        {"Quillo III", true},        {"Korvel III", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.family);
        GENERATED g = generate(std::string("device_family=") + row.family +
                               ",USE_DQS=TRUE,USE_DQS_INPUT_PATH=TRUE,USE_DQS_DELAY_CHAIN=TRUE,NUMBER_OF_BIDIR_DQ=7,"
                               "DQ_INPUT_REG_MODE=DDIO,NUMBER_OF_DQS=2");
        ASSERT_TRUE(valid(g)) << ::testing::PrintToString(g.messages);
        int config = 0, registers = 0, dividers = 0;
        for (const auto &cell : g.cells) {
            config += cell.second.cell == "korveliii_io_config";
            registers += cell.second.cell == "korveliii_dqs_config";
            dividers += cell.second.cell == "korveliii_io_clock_divider";
        }
        // Two groups: the strobe and three or four DQ each, one pair each.
        EXPECT_EQ(config, row.cells ? 9 : 0);
        EXPECT_EQ(registers, row.cells ? 2 : 0);
        EXPECT_EQ(dividers, row.cells ? 2 : 0);
        EXPECT_TRUE(g.cells.count("dqs_1_delay_chain_inst"));
        EXPECT_TRUE(g.cells.count("bidir_dq_6_ddio_in_inst"));
    }
}

// What the path builders make of a whole generation they cannot serve: an
// option that reads a configuration cell on a family without them ends in
// the builder's assertion; the dividers of two groups need a divider
// output bit each, and a port of one bit is refused by the range check.
TEST(DqDqsGroups, BuildersRefuseWhatTheGroupsCannotHave)
{
    const struct {
        std::string parameters;
        std::vector<std::string> ports;
        const char *message;  // the start of the first message
    } rows[] = {
        {"device_family=QUILLO II GX,NUMBER_OF_BIDIR_DQ=2,USE_DQ_INPUT_DELAY_CHAIN=TRUE",
         {"bidir_dq_input_data_in", "bidir_dq_input_data_out"},
         "ERROR: NBL_INTERNAL_ERROR: Assertion failure inside rtl_body at tzl/tzl_mrvdq_dqs/tzl_mrvdq_dqs:"},
        {BASE + ",NUMBER_OF_DQS=2,NUMBER_OF_BIDIR_DQ=4,NUMBER_OF_CLK_DIVIDER=1",
         {"dqs_input_data_in", "io_clock_divider_clkout"},
         "ERROR: NBL_INTERNAL_ERROR: Port mrvdq_dqs|io_clock_divider_clkout is of width 1 but the range indices are "
         "(1, 1)"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.parameters);
        GENERATED g = generate(row.parameters, row.ports);
        ASSERT_FALSE(g.messages.empty());
        EXPECT_EQ(g.messages[0].compare(0, strlen(row.message), row.message), 0) << g.messages[0];
        EXPECT_NE(g.text.find("\n//ERROR FILE"), std::string::npos);
    }
}

// The limits stop a generation before anything is built, naming each count
// beyond them; the group count the pin counts cannot split ends in the
// assertion.
TEST(DqDqsGroups, CountsBeyondTheLimitsStopTheGeneration)
{
    const std::string too_large = "ERROR: Parameter error: %s parameter value is %d, but must not be greater than 1024";
    auto message = [&](const char *name, int value) {
        std::string text = too_large;
        text.replace(text.find("%s"), 2, name);
        text.replace(text.find("%d"), 2, std::to_string(value));
        return text;
    };
    const struct {
        std::string parameters;
        std::vector<std::string> messages;
    } rows[] = {
        {"NUMBER_OF_DQS=1025", {message("NUMBER_OF_DQS", 1025)}},
        {"NUMBER_OF_BIDIR_DQ=1025", {message("NUMBER_OF_BIDIR_DQ", 1025)}},
        {"NUMBER_OF_INPUT_DQ=2147483647", {message("NUMBER_OF_INPUT_DQ", INT_MAX)}},
        {"NUMBER_OF_OUTPUT_DQ=1025", {message("NUMBER_OF_OUTPUT_DQ", 1025)}},
        {"NUMBER_OF_DK=1025,NUMBER_OF_CLK_DIVIDER=4096",
         {message("NUMBER_OF_DK", 1025), message("NUMBER_OF_CLK_DIVIDER", 4096)}},
        // A group count other than one or two is refused by name.
        {"NUMBER_OF_DQS=3", {"ERROR: Parameter error: NUMBER_OF_DQS parameter value is 3, but must be 1 or 2"}},
        {"NUMBER_OF_DQS=1024", {"ERROR: Parameter error: NUMBER_OF_DQS parameter value is 1024, but must be 1 or 2"}},
        {"NUMBER_OF_DQS=0", {"ERROR: Parameter error: NUMBER_OF_DQS parameter value is 0, but must be 1 or 2"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.parameters);
        GENERATED g = generate(BASE + ",NUMBER_OF_BIDIR_DQ=2," + row.parameters);
        EXPECT_EQ(g.messages, row.messages);
        EXPECT_NE(g.text.find("\n//ERROR FILE"), std::string::npos);
        EXPECT_TRUE(g.cells.empty()) << g.text;
        EXPECT_TRUE(g.assignments.empty());
    }
    // At the limit a generation goes on.
    GENERATED g = generate(BASE + ",NUMBER_OF_BIDIR_DQ=2,NUMBER_OF_CLK_DIVIDER=1024");
    EXPECT_TRUE(valid(g)) << ::testing::PrintToString(g.messages);
    EXPECT_TRUE(g.cells.count("bidir_dq_1_ddio_in_inst"));
}

// The rules file in the working directory: a rejected value is posted and
// nothing is built; an accepted one, or no file, generates.
class DqDqsRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        m_previous = here;
        ASSERT_EQ(chdir(m_scratch.path().c_str()), 0);
    }
    void TearDown() override { EXPECT_EQ(chdir(m_previous.c_str()), 0); }

    hdl_testing::ScratchDir m_scratch;
    std::string m_previous;
};

TEST_F(DqDqsRules, RejectedValueStopsTheGeneration)
{
    GENERATED without = generate(BASE + ",NUMBER_OF_BIDIR_DQ=9");
    EXPECT_TRUE(valid(without)) << ::testing::PrintToString(without.messages);
    EXPECT_TRUE(without.messages.empty()) << ::testing::PrintToString(without.messages);

    m_scratch.write("mrvdq_dqs_rules.xml", "<rules paramodule=\"mrvdq_dqs\">\n"
                                           "  <parameter name=\"NUMBER_OF_BIDIR_DQ\" range=\"1..8\"/>\n"
                                           "</rules>\n");
    GENERATED rejected = generate(BASE + ",NUMBER_OF_BIDIR_DQ=9");
    EXPECT_EQ(rejected.messages, std::vector<std::string>{"ERROR: Parameter NUMBER_OF_BIDIR_DQ has value 9, which is "
                                                          "not in its allowed range 1..8."});
    EXPECT_TRUE(rejected.cells.empty()) << rejected.text;
    EXPECT_TRUE(rejected.assignments.empty());
    EXPECT_NE(rejected.text.find("\n//ERROR FILE"), std::string::npos);

    GENERATED accepted = generate(BASE + ",NUMBER_OF_BIDIR_DQ=8");
    EXPECT_TRUE(valid(accepted)) << ::testing::PrintToString(accepted.messages);
    EXPECT_EQ(accepted.header.size(), 8u);

    // A rules file that cannot be read stops it as well.
    m_scratch.write("mrvdq_dqs_rules.xml", "<rules>\n<widget/>\n</rules>\n");
    GENERATED unreadable = generate(BASE + ",NUMBER_OF_BIDIR_DQ=8");
    EXPECT_FALSE(unreadable.messages.empty());
    EXPECT_TRUE(unreadable.cells.empty()) << unreadable.text;
}

// The plug-in's entry first, then the framework's and the cell library's
// unless the map holds them (names compared without regard to case).
TEST(DqDqsGroups, VersionEntriesSkipNamesPresent)
{
    NBL_VERSION_MAP fresh;
    get_tzl_mrvdq_dqs_version(fresh);
    EXPECT_EQ(fresh["tzl_mrvdq_dqs"], "2017:12:04:11:08:00:PN");
    EXPECT_EQ(fresh["tzl_korveliii"], TZL_KORVELIII_BUILD_STAMP);
    EXPECT_TRUE(fresh.count("tzl_nbl"));
    for (const char *present : {"TZL_NBL", "Tzl_Korveliii"}) {
        SCOPED_TRACE(present);
        NBL_VERSION_MAP versions;
        versions[present] = "kept";
        TZL_MRVDQ_DQS gen;
        gen.get_version(versions);
        EXPECT_EQ(versions[present], "kept");
        EXPECT_EQ(versions["tzl_mrvdq_dqs"], "2017:12:04:11:08:00:PN");
        EXPECT_TRUE(versions.count("tzl_nbl") && versions.count("tzl_korveliii"));
    }
    NBL_VERSION_MAP own;
    own["tzl_mrvdq_dqs"] = "older";
    get_tzl_mrvdq_dqs_version(own);
    EXPECT_EQ(own["tzl_mrvdq_dqs"], "2017:12:04:11:08:00:PN");
}

// The host writes the one-group worked example with its fitter groups and
// exits 0; a count beyond the limits exits 1 with no module written.
TEST(DqDqsGroups, HostWritesTheWorkedExample)
{
    hdl_testing::ScratchDir dir;
    auto example = [&](int pins, const char *file) {
        return std::string(HOST_PROGRAM) + " --hdl " + DQ_DQS_PLUGIN +
               " \"device_family=Korvel III,USE_DQS=TRUE,USE_DQS_INPUT_PATH=TRUE,USE_DQS_DELAY_CHAIN=TRUE,"
               "DQ_OUTPUT_REG_MODE=DDIO,NUMBER_OF_BIDIR_DQ=" +
               std::to_string(pins) + ",TZL_OUTPUT_DIRECTORY=" + dir.path() + "/,TZL_FILE=" + file +
               "\" dqs_input_data_in bidir_dq_output_data_out 2>&1";
    };
    int status = -1;
    std::string output = run_command(example(8, "dq.v"), status);
    EXPECT_EQ(status, 0) << output;
    std::string text = read_text(dir.file("dq.v"));
    EXPECT_EQ(header_lines(text),
              lines_to("DQ_GROUP 9", "dqs_0_delay_chain_inst", numbered("bidir_dq", 0, 7, "_output_ddio_out_inst")));
    output = run_command(example(5000, "big.v"), status);
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("NUMBER_OF_BIDIR_DQ parameter value is 5000"), std::string::npos) << output;
    EXPECT_EQ(read_text(dir.file("big.v")).find("module"), std::string::npos);
}

}  // namespace dq_dqs_groups
