// The configuration registers and I/O clock dividers: names, parameter
// values, connections, the chaining of dividers, the output bits they
// drive, and what two groups' dividers do to the shared outputs.
#include "dq_dqs_bench.h"

namespace dq_dqs_config {

// Generates the test generator with the parameters and used ports; the
// written instances come back (empty when nothing was written).
std::map<std::string, WRITTEN_INSTANCE> build(const std::string &parameters, const std::vector<std::string> &ports,
                                              std::function<void(DQ_DQS_UNDER_TEST &)> body, std::string *text_out = nullptr,
                                              std::vector<std::string> *messages = nullptr)
{
    // The directory, the generator and its cells live only for this call. Results leave as copied
    // text and parsed instances, so a body must not keep the cell pointers it gets for use after
    // build returns.
    hdl_testing::ScratchDir dir;
    DQ_DQS_UNDER_TEST gen;
    // Stored now and run inside generate_top, so a body may capture the caller's locals by
    // reference: they outlive the run.
    gen.build = body;
    std::string text = generate_top(gen, dir, "dq_config.v", parameters, ports);
    if (text_out)
        *text_out = text;
    // Asking for the messages hands the verdict to the caller: the file is then not checked for
    // VALID FILE. Without them a run that wrote no valid file fails here and prints the
    // generator's messages, so callers can go straight to the instances.
    if (messages)
        *messages = messages_of(gen);
    else
        EXPECT_NE(text.find("VALID FILE"), std::string::npos) << ::testing::PrintToString(messages_of(gen));
    // The result is a copy keyed by instance name. Callers should test a name with count before
    // using operator[], which would insert an empty entry for a missing one.
    return written_instances(text);
}

// One register to make and what its instance must look like. A pin of -1 marks the kinds that have
// a single register: their name carries no index and their enable no bit select.
struct IO_CONFIG_ROW {
    TZL_MRVDQ_DQS_IO_TYPE kind;
    int pin;
    const char *name;
    const char *ena;
};

// Every kind's I/O configuration register: its name and the enable bit it
// reads (the one-bit kinds take their enable whole).
TEST(DqDqsConfig, IoConfigNamesAndEnables)
{
    // Most pins are not 0, so that a lost or fixed index shows in the name and in the enable bit.
    // The output_dq row keeps its [0] although its count is 1, unlike dm and qvld, which are
    // written without a select.
    const IO_CONFIG_ROW rows[] = {
        {IO_TYPE_DQS, 1, "dqs_1_io_config_inst", "dqs_io_config_ena[1]"},
        {IO_TYPE_DQSN, 0, "dqsn_0_io_config_inst", "dqsn_io_config_ena[0]"},
        {IO_TYPE_BIDIR_DQ, 4, "bidir_dq_4_io_config_inst", "bidir_dq_io_config_ena[4]"},
        {IO_TYPE_INPUT_DQ, 2, "input_dq_2_io_config_inst", "input_dq_io_config_ena[2]"},
        {IO_TYPE_OUTPUT_DQ, 0, "output_dq_0_io_config_inst", "output_dq_io_config_ena[0]"},
        {IO_TYPE_DM, -1, "dm_io_config_inst", "dm_io_config_ena"},
        {IO_TYPE_QVLD, -1, "qvld_io_config_inst", "qvld_io_config_ena"},
        {IO_TYPE_DK, 2, "dk_2_io_config_inst", "dk_io_config_ena[2]"},
        {IO_TYPE_DKN, 1, "dkn_1_io_config_inst", "dkn_io_config_ena[1]"},
    };
    // The counts make room for the pins in the rows: bidir_dq pin 4 is the top one of 5, input_dq
    // pin 2 the top one of 3, dqs pin 1 the top one of 2. Raise them along with any row that uses
    // a higher pin.
    auto written = build("NUMBER_OF_DQS=2,NUMBER_OF_BIDIR_DQ=5,NUMBER_OF_INPUT_DQ=3,NUMBER_OF_OUTPUT_DQ=1,NUMBER_OF_DK=3",
                         {}, [&](DQ_DQS_UNDER_TEST &g) {
                             // All the registers are made in one generator run, so the rows also
                             // show that the kinds' names do not collide.
                             for (const IO_CONFIG_ROW &row : rows)
                                 EXPECT_NE(g.create_io_config(row.kind, row.pin), nullptr);
                         });
    for (const IO_CONFIG_ROW &row : rows) {
        // Stops before the lookup below: operator[] would add an empty instance for a missing name
        // and ports.at would then throw instead of reporting which row failed.
        ASSERT_TRUE(written.count(row.name)) << row.name;
        const WRITTEN_INSTANCE &w = written[row.name];
        EXPECT_EQ(w.cell, "korveliii_io_config");
        EXPECT_EQ(w.ports.at("ena"), row.ena) << row.name;
        // Data, clock and update are the same nets for every register, so the enable is the one of
        // these four connections that tells them apart.
        EXPECT_EQ(w.ports.at("datain"), "config_datain");
        EXPECT_EQ(w.ports.at("clk"), "config_clk");
        EXPECT_EQ(w.ports.at("update"), "config_update");
    }
}

// DQS configuration registers and dividers are named group first, then
// divider index; the register's enable is the shared dqs_config_ena.
TEST(DqDqsConfig, DqsConfigAndDividerNames)
{
    // The calls take the divider index first and the group second, the reverse of the written
    // name: create_dqs_config(0, 1) gives dqs_config_1_0_inst. The pairs (0, 1) and (1, 0) are
    // both made because a swapped order would otherwise go unseen.
    auto written = build("NUMBER_OF_DQS=2,IO_CLOCK_DIVIDER_CLK_SOURCE=CORE", {}, [](DQ_DQS_UNDER_TEST &g) {
        TZL_KORVELIII_DQS_CONFIG *c10 = g.create_dqs_config(0, 1);
        g.create_io_clock_divider(0, c10, nullptr, 1);
        TZL_KORVELIII_DQS_CONFIG *c01 = g.create_dqs_config(1, 0);
        // The inner call makes group 0's divider 0, which the outer call takes as the divider
        // before it in the chain. Its register has index 0 and group 0, the only pair here that
        // reads the same in either order.
        g.create_io_clock_divider(1, c01, g.create_io_clock_divider(0, g.create_dqs_config(0, 0), nullptr, 0), 0);
    });
    for (const char *name : {"dqs_config_1_0_inst", "dqs_config_0_1_inst", "dqs_config_0_0_inst"}) {
        ASSERT_TRUE(written.count(name)) << name;
        EXPECT_EQ(written[name].cell, "korveliii_dqs_config");
        EXPECT_EQ(written[name].ports.at("ena"), "dqs_config_ena");
        EXPECT_EQ(written[name].ports.at("datain"), "config_datain");
        EXPECT_EQ(written[name].ports.at("update"), "config_update");
    }
    // With the CORE clock source the dividers of both groups, chained or not, read the one clock
    // port.
    for (const char *name : {"io_clock_divider_1_0_inst", "io_clock_divider_0_1_inst", "io_clock_divider_0_0_inst"}) {
        ASSERT_TRUE(written.count(name)) << name;
        EXPECT_EQ(written[name].ports.at("clk"), "io_clock_divider_clk");
    }
    // The phase select must come from the register handed to the call. These two names differ only
    // in the order of their digits, so a divider wired to the other group's register would show.
    EXPECT_EQ(written["io_clock_divider_1_0_inst"].ports.at("phase_select_in"),
              "wire_dqs_config_1_0_inst_io_clock_divider_setting");
    EXPECT_EQ(written["io_clock_divider_0_1_inst"].ports.at("phase_select_in"),
              "wire_dqs_config_0_1_inst_io_clock_divider_setting");
}

// One option set and the divider it must give. The port columns hold the text exactly as written
// in the file; use_masterin and invert_phase are held without the quotes that the file puts round
// string parameters, and the checks add them.
struct DIVIDER_ROW {
    const char *parameters;
    int group;
    const char *use_masterin;
    const char *clk;
    const char *delayctrlin;      // as written ({6{1'b0}}: left open)
    const char *phasectrlin;
    const char *phase_invert_in;
    const char *masterin;
    const char *invert_phase;
};

// Divider index 0 under each option.
TEST(DqDqsConfig, FirstDividerFollowsItsOptions)
{
    // An input left open is written as zeros of its own width, so the constants also fix the
    // widths: six bits for the delay control, four for the phase control and one for the others.
    const char *open6 = "{6{1'b0}}", *open4 = "{4{1'b0}}", *open1 = "1'b0";
    // Each row departs from the first, where nothing is set. A phase setting of 3 connects the
    // delay control alone, while the phase control option connects both. DYNAMIC inversion takes a
    // wire from the configuration register, but TRUE changes just the parameter. Two values are
    // given in lower case and must work like upper case: "dynamic" is written as "DYNAMIC", and
    // "inverted_dqs_bus" gives the inverted bus.
    const DIVIDER_ROW rows[] = {
        {"", 0, "FALSE", "io_clock_divider_clk", open6, open4, open1, open1, "FALSE"},
        {"IO_CLOCK_DIVIDER_PHASE_SETTING=3", 0, "FALSE", "io_clock_divider_clk", "dll_delayctrlin", open4, open1,
         open1, "FALSE"},
        {"USE_IO_CLOCK_DIVIDER_PHASECTRLIN=TRUE", 0, "FALSE", "io_clock_divider_clk", "dll_delayctrlin",
         "wire_dqs_config_0_0_inst_resync_phase_setting", open1, open1, "FALSE"},
        {"IO_CLOCK_DIVIDER_INVERT_PHASE=dynamic", 0, "FALSE", "io_clock_divider_clk", open6, open4,
         "wire_dqs_config_0_0_inst_resync_phase_invert", open1, "DYNAMIC"},
        {"IO_CLOCK_DIVIDER_INVERT_PHASE=TRUE", 0, "FALSE", "io_clock_divider_clk", open6, open4, open1, open1, "TRUE"},
        {"USE_IO_CLOCK_DIVIDER_MASTERIN=TRUE", 0, "TRUE", "io_clock_divider_clk", open6, open4, open1,
         "io_clock_divider_masterin", "FALSE"},
        {"IO_CLOCK_DIVIDER_CLK_SOURCE=DQS_BUS", 0, "FALSE", "dqs_bus_wire[0]", open6, open4, open1, open1, "FALSE"},
        {"NUMBER_OF_DQS=2,IO_CLOCK_DIVIDER_CLK_SOURCE=DQS_BUS", 1, "FALSE", "dqs_bus_wire[1]", open6, open4, open1,
         open1, "FALSE"},
        {"IO_CLOCK_DIVIDER_CLK_SOURCE=inverted_dqs_bus", 0, "FALSE", "(~ dqs_bus_wire[0])", open6, open4, open1, open1,
         "FALSE"},
    };
    for (const DIVIDER_ROW &row : rows) {
        int group = row.group;
        // The start of the wire names of the group's own register: group 1 gives
        // wire_dqs_config_1_0_inst_, to which the phase select check adds the output name.
        std::string prefix = "wire_dqs_config_" + std::to_string(group) + "_0_inst_";
        // Each row gets a new generator, so no option carries over to the next. The connections
        // are expected although no port is listed as used.
        auto written = build(row.parameters, {}, [group](DQ_DQS_UNDER_TEST &g) {
            g.create_io_clock_divider(0, g.create_dqs_config(0, group), nullptr, group);
        });
        std::string name = "io_clock_divider_" + std::to_string(group) + "_0_inst";
        ASSERT_TRUE(written.count(name)) << row.parameters;
        const WRITTEN_INSTANCE &w = written[name];
        // The quotes belong to the value as parsed: a column of TRUE is compared with "TRUE",
        // quotes included.
        EXPECT_EQ(w.parameters.at("use_masterin"), std::string("\"") + row.use_masterin + "\"") << row.parameters;
        EXPECT_EQ(w.parameters.at("invert_phase"), std::string("\"") + row.invert_phase + "\"") << row.parameters;
        EXPECT_EQ(w.ports.at("clk"), row.clk) << row.parameters;
        EXPECT_EQ(w.ports.at("phase_select_in"), prefix + "io_clock_divider_setting") << row.parameters;
        EXPECT_EQ(w.ports.at("delayctrlin"), row.delayctrlin) << row.parameters;
        EXPECT_EQ(w.ports.at("phasectrlin"), row.phasectrlin) << row.parameters;
        EXPECT_EQ(w.ports.at("phase_invert_in"), row.phase_invert_in) << row.parameters;
        EXPECT_EQ(w.ports.at("masterin"), row.masterin) << row.parameters;
    }
}

// A chain: divider 1 takes its master from divider 0's slave output and
// uses it whatever USE_IO_CLOCK_DIVIDER_MASTERIN says; each divider drives
// the clkout bit of its index, and only the last drives slaveout.
TEST(DqDqsConfig, DividersChainAndDriveTheirOwnBits)
{
    // Both settings run the same body. Divider 0 follows the setting, while divider 1 must come
    // out alike in both passes.
    for (const char *masterin : {"FALSE", "TRUE"}) {
        std::string text;
        // Both outputs are listed as used because an unlisted one gets no assignment to look for.
        // The count of 2 makes index 1 the last divider, the one allowed to drive slaveout.
        auto written = build(std::string("NUMBER_OF_CLK_DIVIDER=2,USE_IO_CLOCK_DIVIDER_SLAVEOUT=TRUE,"
                                         "USE_IO_CLOCK_DIVIDER_MASTERIN=") + masterin,
                             {"io_clock_divider_clkout", "io_clock_divider_slaveout"},
                             [](DQ_DQS_UNDER_TEST &g) {
                                 // Divider 0 has to exist first, since its pointer is what links
                                 // the second one to it; a null pointer there starts a new chain.
                                 TZL_KORVELIII_IO_CLOCK_DIVIDER *first =
                                     g.create_io_clock_divider(0, g.create_dqs_config(0, 0), nullptr, 0);
                                 g.create_io_clock_divider(1, g.create_dqs_config(1, 0), first, 0);
                             },
                             &text);
        const WRITTEN_INSTANCE &second = written["io_clock_divider_0_1_inst"];
        // In the FALSE pass this differs from the option: a divider before it in the chain is
        // enough to turn the master input on.
        EXPECT_EQ(second.parameters.at("use_masterin"), "\"TRUE\"");
        EXPECT_EQ(second.ports.at("masterin"), "wire_io_clock_divider_0_0_inst_slaveout");
        EXPECT_EQ(second.ports.at("phase_select_in"), "wire_dqs_config_0_1_inst_io_clock_divider_setting");
        // Divider 0 has no predecessor, so its parameter repeats the option: "FALSE" in the first
        // pass and "TRUE" in the second.
        EXPECT_EQ(written["io_clock_divider_0_0_inst"].parameters.at("use_masterin"),
                  std::string("\"") + masterin + "\"");
        // A Verilog concatenation puts its highest bit first, so divider 1 on the left is bit 1
        // and divider 0 on the right is bit 0.
        EXPECT_NE(text.find("io_clock_divider_clkout = {wire_io_clock_divider_0_1_inst_clkout, "
                            "wire_io_clock_divider_0_0_inst_clkout}"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("io_clock_divider_slaveout = wire_io_clock_divider_0_1_inst_slaveout"), std::string::npos)
            << text;
    }
    // Never reaching the last index leaves slaveout undriven; an unused
    // clkout is not driven at all.
    std::string text;
    // The count promises two dividers but only index 0 is made. The file must still be valid, as
    // build checks, with slaveout simply left without a driver.
    build("NUMBER_OF_CLK_DIVIDER=2,USE_IO_CLOCK_DIVIDER_SLAVEOUT=TRUE", {"io_clock_divider_slaveout"},
          [](DQ_DQS_UNDER_TEST &g) { g.create_io_clock_divider(0, g.create_dqs_config(0, 0), nullptr, 0); }, &text);
    EXPECT_EQ(text.find("io_clock_divider_slaveout = wire"), std::string::npos) << text;
    // The bare port name is searched, so a declaration would fail as well as an assignment. The
    // divider's own wire, wire_io_clock_divider_0_0_inst_clkout, does not contain it.
    EXPECT_EQ(text.find("io_clock_divider_clkout"), std::string::npos) << text;
    // Without USE_IO_CLOCK_DIVIDER_SLAVEOUT the last divider leaves it too.
    build("NUMBER_OF_CLK_DIVIDER=1", {"io_clock_divider_slaveout", "io_clock_divider_clkout"},
          [](DQ_DQS_UNDER_TEST &g) { g.create_io_clock_divider(0, g.create_dqs_config(0, 0), nullptr, 0); }, &text);
    // A single divider is both first and last, so the missing option alone keeps it from slaveout.
    // Its clkout bit is driven all the same.
    EXPECT_EQ(text.find("io_clock_divider_slaveout = wire"), std::string::npos) << text;
    EXPECT_NE(text.find("io_clock_divider_clkout = {wire_io_clock_divider_0_0_inst_clkout}"), std::string::npos)
        << text;
}

// The dividers of all groups share clkout: each group's take the bits after
// those of the groups before it, and the last of all drives slaveout. A
// port narrower than the dividers is refused by the range check.
TEST(DqDqsConfig, TheGroupsDividersTakeClkoutBitsInTurn)
{
    // NUMBER_OF_CLK_DIVIDER counts the dividers of both groups together. The rows build
    // first_group_dividers + 1 of them: 1 + 1 fills a count of 2 and 2 + 1 a count of 3, but 2 + 1
    // falls short of 4, so none there is the last.
    const struct {
        int first_group_dividers;  // group 1 has one
        const char *parameters;
        const char *clkout;    // its written assignment (null: the port is not used)
        const char *slaveout;  // the divider that drives slaveout (null: none)
    } rows[] = {
        {1, "NUMBER_OF_CLK_DIVIDER=2",
         "io_clock_divider_clkout = {wire_io_clock_divider_1_0_inst_clkout, wire_io_clock_divider_0_0_inst_clkout}",
         "io_clock_divider_1_0_inst"},
        {2, "NUMBER_OF_CLK_DIVIDER=3",
         "io_clock_divider_clkout = {wire_io_clock_divider_1_0_inst_clkout, wire_io_clock_divider_0_1_inst_clkout, "
         "wire_io_clock_divider_0_0_inst_clkout}",
         "io_clock_divider_1_0_inst"},
        // No divider is the last of four: slaveout stays undriven.
        {2, "NUMBER_OF_CLK_DIVIDER=4", nullptr, nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.parameters);
        // slaveout is listed in every row, because the last row must show that it stays undriven
        // even when it is in use.
        std::vector<std::string> ports = {"io_clock_divider_slaveout"};
        if (row.clkout)
            ports.push_back("io_clock_divider_clkout");
        // The generator is kept here instead of going through build, because its result code is
        // read after the run.
        hdl_testing::ScratchDir dir;
        DQ_DQS_UNDER_TEST gen;
        const int first_group_dividers = row.first_group_dividers;
        // Group 0 is built before group 1. In the second row its dividers take clkout bits 0 and
        // 1, and group 1's divider, though its index is 0, takes bit 2. The rest of the expected
        // text follows from that, highest bit first.
        gen.build = [first_group_dividers](DQ_DQS_UNDER_TEST &g) {
            TZL_KORVELIII_IO_CLOCK_DIVIDER *previous = nullptr;
            // Within group 0 each divider is chained to the one before it, and the first gets
            // null. Group 1 starts from null again, so the chain does not cross groups even though
            // the output bits run on.
            for (int k = 0; k < first_group_dividers; ++k)
                previous = g.create_io_clock_divider(k, g.create_dqs_config(k, 0), previous, 0);
            g.create_io_clock_divider(0, g.create_dqs_config(0, 1), nullptr, 1);
        };
        std::string text = generate_top(gen, dir, "two.v",
                                        std::string("NUMBER_OF_DQS=2,USE_IO_CLOCK_DIVIDER_SLAVEOUT=TRUE,") +
                                            row.parameters,
                                        ports);
        EXPECT_EQ(gen.generator_result(), 0) << ::testing::PrintToString(messages_of(gen));
        EXPECT_NE(text.find("VALID FILE"), std::string::npos) << text;
        if (row.clkout) {
            EXPECT_NE(text.find(row.clkout), std::string::npos) << text;
        }
        if (row.slaveout) {
            // The expected driver has index 0 within its group. Being last is therefore judged
            // over all groups, not by the divider's own index.
            EXPECT_NE(text.find(std::string("io_clock_divider_slaveout = wire_") + row.slaveout + "_slaveout"),
                      std::string::npos)
                << text;
        } else {
            EXPECT_EQ(text.find("io_clock_divider_slaveout = wire"), std::string::npos) << text;
        }
    }

    hdl_testing::ScratchDir dir;
    DQ_DQS_UNDER_TEST gen;
    gen.build = [](DQ_DQS_UNDER_TEST &g) {
        // Group 0's divider takes bit 0, the only bit of a port of width 1. Group 1's divider asks
        // for bit 1, which is the (1, 1) range in the expected message.
        for (int group = 0; group < 2; ++group)
            g.create_io_clock_divider(0, g.create_dqs_config(0, group), nullptr, group);
    };
    std::string text = generate_top(gen, dir, "narrow.v", "NUMBER_OF_DQS=2,NUMBER_OF_CLK_DIVIDER=1",
                                     {"io_clock_divider_clkout"});
    std::vector<std::string> messages = messages_of(gen);
    // A refused port gives result 1, against 0 for the valid runs above.
    EXPECT_EQ(gen.generator_result(), 1);
    // Guards messages[0] below, which must not be read from an empty list.
    ASSERT_FALSE(messages.empty());
    // rfind with position 0 can only match at the start, so this is a prefix test: the refusal
    // must be the first message, and what follows the indices is left free.
    EXPECT_EQ(messages[0].rfind("ERROR: NBL_INTERNAL_ERROR: Port mrvdq_dqs|io_clock_divider_clkout is of width 1 "
                                "but the range indices are (1, 1)",
                                0),
              0u)
        << messages[0];
    // A range error still returns a file, marked ERROR FILE where a good one says VALID FILE.
    EXPECT_NE(text.find("ERROR FILE"), std::string::npos) << text;
}

}  // namespace dq_dqs_config
