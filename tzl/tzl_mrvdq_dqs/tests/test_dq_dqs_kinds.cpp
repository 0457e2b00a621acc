// The I/O kinds: their texts, the kind and reset predicates over every int,
// the number of pins of a kind in each group, and the assertions that an
// impossible kind or group count meets.
#include <climits>

#include "dq_dqs_bench.h"

namespace dq_dqs_kinds {

// The framework's assertion error at a line of the generator's source.
std::string assertion(const char *where, int line)
{
    return std::string("ERROR: NBL_INTERNAL_ERROR: Assertion failure ") + where +
           " rtl_body at tzl/tzl_mrvdq_dqs/tzl_mrvdq_dqs:" + std::to_string(line) +
           " CAUSE : The condition in NBL_ASSERT () failed.";
}

struct KIND_ROW {
    int kind;
    const char *text;  // io_type_name entry (null beyond the table)
    bool dqs, input_dq, output_dq;
    const char *reset;  // the reset port its predicate reads (null: none)
};

const KIND_ROW KINDS[] = {
    {INT_MIN, nullptr, false, false, false, nullptr},
    {-1, nullptr, false, false, false, nullptr},
    {0, "dqs", true, false, false, "dqs_areset"},
    {1, "dqsn", true, false, false, "dqsn_areset"},
    {2, "bidir_dq", false, true, true, "bidir_dq_areset"},
    {3, "input_dq", false, true, false, "input_dq_areset"},
    {4, "output_dq", false, false, true, "output_dq_areset"},
    {5, "dm", false, false, true, "dm_areset"},
    {6, "qvld", false, true, false, "qvld_areset"},
    {7, "dk", false, false, true, "dk_areset"},
    {8, "dkn", false, false, true, "dkn_areset"},
    {9, "invalid", false, false, false, nullptr},
    {10, nullptr, false, false, false, nullptr},
    {INT_MAX, nullptr, false, false, false, nullptr},
};

// Each reset predicate answers for its own kinds only, and follows whether
// that kind's reset port is used: with every reset port used, with none,
// and with only the kind's own.
TEST(DqDqsKinds, PredicatesAnswerForTheirKindsOnly)
{
    for (const KIND_ROW &row : KINDS) {
        if (row.text) {
            EXPECT_STREQ(io_type_name[row.kind], row.text);
        }
        EXPECT_EQ(TZL_MRVDQ_DQS::is_dqs_io_type(row.kind), row.dqs) << row.kind;
        EXPECT_EQ(TZL_MRVDQ_DQS::is_input_dq_io_type(row.kind), row.input_dq) << row.kind;
        EXPECT_EQ(TZL_MRVDQ_DQS::is_output_dq_io_type(row.kind), row.output_dq) << row.kind;
        bool dqs = row.dqs, input = row.input_dq, output = row.output_dq && !row.dqs;
        for (int setting = 0; setting < 3; ++setting) {
            TZL_MRVDQ_DQS gen;
            if (setting == 0) {
                for (const char *port : {"dqs_areset", "dqsn_areset", "bidir_dq_areset", "input_dq_areset",
                                         "output_dq_areset", "dm_areset", "qvld_areset", "dk_areset", "dkn_areset"})
                    ASSERT_TRUE(gen.set_port_to_used(port));
            } else if (setting == 2 && row.reset) {
                ASSERT_TRUE(gen.set_port_to_used(row.reset));
            }
            bool used = setting != 1 && row.reset;
            EXPECT_EQ(gen.dqs_areset_is_used(row.kind), dqs && used) << row.kind << " " << setting;
            EXPECT_EQ(gen.input_dq_areset_is_used(row.kind), input && used) << row.kind << " " << setting;
            EXPECT_EQ(gen.output_dq_areset_is_used(row.kind), output && used) << row.kind << " " << setting;
        }
    }
    // dm's reset never counts as an input reset, qvld's never as an output one.
    TZL_MRVDQ_DQS gen;
    gen.set_port_to_used("dm_areset");
    gen.set_port_to_used("qvld_areset");
    EXPECT_FALSE(gen.input_dq_areset_is_used(IO_TYPE_DM));
    EXPECT_FALSE(gen.output_dq_areset_is_used(IO_TYPE_QVLD));
    EXPECT_TRUE(messages_of(gen).empty());
}

struct COUNT_ROW {
    const char *parameters;
    int kind;
    int counts[4];   // groups -1, 0, 1 and 2
    int assertion;   // line of the assertion the count meets (0: none)
};

const COUNT_ROW COUNTS[] = {
    // One group: the whole count, whatever the group number.
    {"NUMBER_OF_BIDIR_DQ=5", IO_TYPE_BIDIR_DQ, {5, 5, 5, 5}, 0},
    {"USE_DM=TRUE,DM_LOC=GROUP1", IO_TYPE_DM, {1, 1, 1, 1}, 0},
    {"USE_DM=FALSE,DM_LOC=GROUP0", IO_TYPE_DM, {0, 0, 0, 0}, 0},
    {"NUMBER_OF_DK=2", IO_TYPE_DKN, {2, 2, 2, 2}, 0},
    {"", IO_TYPE_DQS, {1, 1, 1, 1}, 0},
    // Two groups: halves, the odd pin to group 1.
    {"NUMBER_OF_DQS=2,NUMBER_OF_BIDIR_DQ=5", IO_TYPE_BIDIR_DQ, {0, 2, 3, 0}, 0},
    {"NUMBER_OF_DQS=2,NUMBER_OF_INPUT_DQ=1", IO_TYPE_INPUT_DQ, {0, 0, 1, 0}, 0},
    {"NUMBER_OF_DQS=2,NUMBER_OF_OUTPUT_DQ=8", IO_TYPE_OUTPUT_DQ, {0, 4, 4, 0}, 0},
    // dm and qvld where their place says.
    {"NUMBER_OF_DQS=2,USE_DM=TRUE,DM_LOC=NONE", IO_TYPE_DM, {0, 1, 0, 0}, 0},
    {"NUMBER_OF_DQS=2,USE_DM=TRUE,DM_LOC=GROUP0", IO_TYPE_DM, {0, 1, 0, 0}, 0},
    {"NUMBER_OF_DQS=2,USE_DM=true,DM_LOC=group1", IO_TYPE_DM, {0, 0, 1, 0}, 0},
    {"NUMBER_OF_DQS=2,USE_DM=FALSE,DM_LOC=GROUP1", IO_TYPE_DM, {0, 0, 0, 0}, 0},
    {"NUMBER_OF_DQS=2,USE_QVLD=True,QVLD_LOC=Group1", IO_TYPE_QVLD, {0, 0, 1, 0}, 0},
    {"NUMBER_OF_DQS=2,USE_QVLD=TRUE,DM_LOC=GROUP1", IO_TYPE_QVLD, {0, 1, 0, 0}, 0},
    // One strobe a group (a group number below the count: -1 too); two
    // groups split the dk/dkn pairs, the first taking the odd one.
    {"NUMBER_OF_DQS=2", IO_TYPE_DQS, {1, 1, 1, 0}, 0},
    {"NUMBER_OF_DQS=2", IO_TYPE_DQSN, {1, 1, 1, 0}, 0},
    {"NUMBER_OF_DQS=2,NUMBER_OF_DK=1", IO_TYPE_DK, {1, 1, 0, 0}, 0},
    {"NUMBER_OF_DQS=2,NUMBER_OF_DK=1", IO_TYPE_DKN, {1, 1, 0, 0}, 0},
    {"NUMBER_OF_DQS=2,NUMBER_OF_DK=3", IO_TYPE_DK, {1, 2, 1, 1}, 0},
    {"NUMBER_OF_DQS=2,NUMBER_OF_DK=4", IO_TYPE_DKN, {1, 2, 2, 1}, 0},
    {"NUMBER_OF_DQS=2,NUMBER_OF_DK=0", IO_TYPE_DK, {1, 0, 0, 0}, 0},
    // Impossible group counts and kinds.
    {"NUMBER_OF_DQS=3,NUMBER_OF_BIDIR_DQ=6", IO_TYPE_BIDIR_DQ, {0, 0, 0, 0}, 1410},
    {"NUMBER_OF_DQS=0,NUMBER_OF_BIDIR_DQ=6", IO_TYPE_BIDIR_DQ, {0, 0, 0, 0}, 1410},
    {"NUMBER_OF_DQS=1", IO_TYPE_INVALID, {0, 0, 0, 0}, 1353},
    {"NUMBER_OF_DQS=1", -1, {0, 0, 0, 0}, 1353},
    {"NUMBER_OF_DQS=2", IO_TYPE_INVALID, {0, 0, 0, 0}, 1353},
};

TEST(DqDqsKinds, CountsThePinsOfEachGroup)
{
    for (const COUNT_ROW &row : COUNTS) {
        for (int g = 0; g < 4; ++g) {
            TZL_MRVDQ_DQS gen;
            ASSERT_TRUE(gen.init_param_list_from_string(row.parameters, false)) << row.parameters;
            EXPECT_EQ(gen.number_of_io_of_type_in_subgroup(row.kind, g - 1), row.counts[g])
                << row.parameters << " kind " << row.kind << " group " << g - 1;
            std::vector<std::string> messages = messages_of(gen);
            if (row.assertion) {
                ASSERT_FALSE(messages.empty()) << row.parameters;
                EXPECT_EQ(messages[0], assertion("outside", row.assertion)) << row.parameters;
            } else {
                EXPECT_TRUE(messages.empty()) << row.parameters << ::testing::PrintToString(messages);
            }
        }
    }
}

// Inside the netlist entry a failed assertion ends the generation with its
// error: the file holds the error, no netlist. A count over three groups, and a builder given a
// kind it does not build, each at its own line.
TEST(DqDqsKinds, AssertionsInsideTheNetlistEntryStopTheGeneration)
{
    struct {
        const char *parameters;
        std::function<void(DQ_DQS_UNDER_TEST &)> build;
        int line;
    } cases[] = {
        {"NUMBER_OF_DQS=3", [](DQ_DQS_UNDER_TEST &g) { g.number_of_io_of_type_in_subgroup(IO_TYPE_BIDIR_DQ, 0); },
         1410},
        {"", [](DQ_DQS_UNDER_TEST &g) { g.number_of_io_of_type_in_subgroup(12, 0); }, 1353},
        {"", [](DQ_DQS_UNDER_TEST &g) { g.create_io_config(IO_TYPE_INVALID, 0); }, 6937},
        {"USE_DQS_DELAY_CHAIN=TRUE",
         [](DQ_DQS_UNDER_TEST &g) {
             NBL_GENERATOR *first = nullptr;
             g.configure_dqs_style_input_path(IO_TYPE_BIDIR_DQ, &first, nullptr, nullptr, nullptr, 0);
         },
         1451},
        {"USE_DQS_DELAY_CHAIN=TRUE",
         [](DQ_DQS_UNDER_TEST &g) {
             NBL_GENERATOR *first = nullptr;
             g.configure_dqs_style_input_path(IO_TYPE_INVALID, &first, nullptr, nullptr, nullptr, 0);
         },
         1451},
    };
    for (const auto &c : cases) {
        hdl_testing::ScratchDir dir;
        DQ_DQS_UNDER_TEST gen;
        gen.build = c.build;
        std::string text = generate_top(gen, dir, "stop.v", c.parameters, {});
        std::vector<std::string> messages = messages_of(gen);
        ASSERT_FALSE(messages.empty()) << c.line;
        EXPECT_EQ(messages[0], assertion("inside", c.line)) << ::testing::PrintToString(messages);
        // The file holds only the framework's error module.
        EXPECT_NE(text.find("ERROR FILE"), std::string::npos) << text;
        EXPECT_EQ(text.find("korveliii_"), std::string::npos) << text;
        EXPECT_EQ(gen.generator_result(), 1);
    }
}

}  // namespace dq_dqs_kinds
