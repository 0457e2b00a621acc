// The clock of the DQ capture registers against the strobe path that drives
// the DQS bus: a flip-flop or double-rate register clocked from a bus that no
// strobe input drives (no strobe, no strobe input path or no strobe delay
// chain; for the DQSN clock also no complementary strobe) is a parameter
// error naming the settings, with nothing but the error file written; a core
// clock, a driven bus, or no captured pin at all generates as before. So is
// a strobe termination path in more than one group, whose one-bit outputs
// every group would drive; one group, or the data pins' termination in two,
// generates. A count of groups other than one or two is refused by name.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "hdl_testing.h"
#include "tzl_mrvdq_dqs.h"

namespace {

struct CAPTURE_CLOCK_ROW {
    const char *name;
    const char *parameters;  // after "device_family=Korvel III,"
    const char *ports;       // used, separated by spaces
    const char *error;       // the one message, with its help id; "" when built
};

void PrintTo(const CAPTURE_CLOCK_ROW &row, std::ostream *os) { *os << row.name; }

#define FROM_DQS_BUS(mode, source, off)                                                                           \
    "ERROR: Parameter error: DQ_INPUT_REG_MODE=" mode " with DQ_INPUT_REG_CLK_SOURCE=" source                      \
    " clocks the DQ input registers from the DQS bus, which is not driven with " off                               \
    "; set USE_DQS, USE_DQS_INPUT_PATH and USE_DQS_DELAY_CHAIN to TRUE, or DQ_INPUT_REG_CLK_SOURCE to CORE"        \
    "/ETZL_MRVDQ_DQS_CAPTURE_CLOCK_NOT_DRIVEN"

#define FROM_BOTH_BUSES(off)                                                                                      \
    "ERROR: Parameter error: DQ_INPUT_REG_MODE=DDIO with DQ_INPUT_REG_USE_CLKN=TRUE clocks the DQ input registers " \
    "from the DQS and DQSN buses, which are not driven with " off                                                  \
    "; set USE_DQS, USE_DQS_INPUT_PATH and USE_DQS_DELAY_CHAIN to TRUE and DQS_DQSN_MODE to COMPLEMENTARY, or "    \
    "DQ_INPUT_REG_USE_CLKN to FALSE and DQ_INPUT_REG_CLK_SOURCE to CORE/ETZL_MRVDQ_DQS_CAPTURE_CLOCK_NOT_DRIVEN"

#define STROBE_TERMINATION(groups)                                                                         \
    "ERROR: Parameter error: USE_DYNAMIC_OCT=TRUE with USE_DQS_INPUT_PATH=TRUE and USE_DQS_OUTPUT_PATH=TRUE "       \
    "drives dqs_oct_out and dqsn_oct_out from the strobe of every group, but they are single bits and "          \
    "NUMBER_OF_DQS is " groups "; set NUMBER_OF_DQS to 1, or USE_DYNAMIC_OCT, USE_DQS_INPUT_PATH or "          \
    "USE_DQS_OUTPUT_PATH to FALSE/ETZL_MRVDQ_DQS_STROBE_TERMINATION_SHARED"

#define GROUPS(count)                                                                                      \
    "ERROR: Parameter error: NUMBER_OF_DQS parameter value is " count ", but must be 1 or 2"                       \
    "/ETZL_MRVDQ_DQS_ILLEGAL_NUMBER_OF_DQS"

#define STROBE "USE_DQS=TRUE,USE_DQS_INPUT_PATH=TRUE,USE_DQS_DELAY_CHAIN=TRUE,"
#define DDIO_OUT "bidir_dq_input_data_in bidir_dq_input_data_out_high bidir_dq_input_data_out_low"

const CAPTURE_CLOCK_ROW ROWS[] = {
    {"no_group", "NUMBER_OF_DQS=0,NUMBER_OF_BIDIR_DQ=8", "bidir_dq_output_data_in bidir_dq_output_data_out",
     GROUPS("0")},
    {"ddio_without_strobe", "NUMBER_OF_DQS=1,NUMBER_OF_BIDIR_DQ=1,DQ_INPUT_REG_MODE=DDIO", DDIO_OUT,
     FROM_DQS_BUS("DDIO", "DQS_BUS", "USE_DQS=FALSE, USE_DQS_INPUT_PATH=FALSE, USE_DQS_DELAY_CHAIN=FALSE")},
    {"ddio_strobe_without_delay_chain",
     "USE_DQS=TRUE,USE_DQS_INPUT_PATH=TRUE,NUMBER_OF_BIDIR_DQ=1,dq_input_reg_mode=ddio",
     "dqs_input_data_in " DDIO_OUT, FROM_DQS_BUS("DDIO", "DQS_BUS", "USE_DQS_DELAY_CHAIN=FALSE")},
    {"ff_inverted_strobe_without_input_path",
     "USE_DQS=TRUE,USE_DQS_DELAY_CHAIN=TRUE,NUMBER_OF_INPUT_DQ=2,DQ_INPUT_REG_MODE=FF,"
     "DQ_INPUT_REG_CLK_SOURCE=INVERTED_DQS_BUS",
     "dqs_input_data_in input_dq_input_data_in input_dq_input_data_out",
     FROM_DQS_BUS("FF", "INVERTED_DQS_BUS", "USE_DQS_INPUT_PATH=FALSE")},
    {"ff_read_valid_pin_only", "USE_QVLD=TRUE,DQ_INPUT_REG_MODE=FF", "qvld_input_data_in qvld_input_data_out",
     FROM_DQS_BUS("FF", "DQS_BUS", "USE_DQS=FALSE, USE_DQS_INPUT_PATH=FALSE, USE_DQS_DELAY_CHAIN=FALSE")},
    {"two_groups_ddio_without_strobe", "NUMBER_OF_DQS=2,NUMBER_OF_BIDIR_DQ=4,DQ_INPUT_REG_MODE=DDIO", DDIO_OUT,
     FROM_DQS_BUS("DDIO", "DQS_BUS", "USE_DQS=FALSE, USE_DQS_INPUT_PATH=FALSE, USE_DQS_DELAY_CHAIN=FALSE")},
    {"clkn_without_complementary_strobe", STROBE "NUMBER_OF_BIDIR_DQ=1,DQ_INPUT_REG_MODE=DDIO,DQ_INPUT_REG_USE_CLKN=TRUE",
     "dqs_input_data_in " DDIO_OUT, FROM_BOTH_BUSES("DQS_DQSN_MODE=NONE")},
    // The second clock comes from the buses whatever the clock source says.
    {"clkn_with_core_source_without_strobe",
     "NUMBER_OF_BIDIR_DQ=1,DQ_INPUT_REG_MODE=DDIO,DQ_INPUT_REG_USE_CLKN=TRUE,DQ_INPUT_REG_CLK_SOURCE=CORE,"
     "DQS_DQSN_MODE=DIFFERENTIAL",
     DDIO_OUT " dq_input_reg_clk",
     FROM_BOTH_BUSES("USE_DQS=FALSE, USE_DQS_INPUT_PATH=FALSE, USE_DQS_DELAY_CHAIN=FALSE, "
                     "DQS_DQSN_MODE=DIFFERENTIAL")},
    // Built: a core clock, a driven bus, no captured pin, no register.
    {"ddio_core_clock", "NUMBER_OF_BIDIR_DQ=1,DQ_INPUT_REG_MODE=DDIO,DQ_INPUT_REG_CLK_SOURCE=CORE",
     DDIO_OUT " dq_input_reg_clk", ""},
    {"ff_core_clock", "NUMBER_OF_INPUT_DQ=1,DQ_INPUT_REG_MODE=FF,DQ_INPUT_REG_CLK_SOURCE=core",
     "input_dq_input_data_in input_dq_input_data_out dq_input_reg_clk", ""},
    {"ddio_strobe_captured", STROBE "NUMBER_OF_BIDIR_DQ=1,DQ_INPUT_REG_MODE=DDIO", "dqs_input_data_in " DDIO_OUT, ""},
    {"clkn_complementary_strobe",
     STROBE "NUMBER_OF_BIDIR_DQ=1,DQ_INPUT_REG_MODE=DDIO,DQ_INPUT_REG_USE_CLKN=TRUE,DQS_DQSN_MODE=COMPLEMENTARY",
     "dqs_input_data_in dqsn_input_data_in " DDIO_OUT, ""},
    {"ff_output_pins_only", "NUMBER_OF_OUTPUT_DQ=2,DQ_INPUT_REG_MODE=FF", "output_dq_output_data_in", ""},
    {"no_register_without_strobe", "NUMBER_OF_BIDIR_DQ=1",
     "bidir_dq_input_data_in bidir_dq_input_data_out", ""},
    {"strobe_termination_in_two_groups",
     "USE_DQS=TRUE,USE_DQS_INPUT_PATH=TRUE,USE_DQS_OUTPUT_PATH=TRUE,NUMBER_OF_DQS=2,USE_DYNAMIC_OCT=TRUE,"
     "OCT_REG_MODE=FF",
     "dqs_input_data_in dqs_output_data_in_high dqs_output_data_in_low oct_in oct_reg_clk dqs_oct_out",
     STROBE_TERMINATION("2")},
    {"complementary_strobe_termination_in_three_groups",
     "USE_DQS=TRUE,USE_DQS_INPUT_PATH=TRUE,USE_DQS_OUTPUT_PATH=TRUE,NUMBER_OF_DQS=3,use_dynamic_oct=true,"
     "DQS_DQSN_MODE=COMPLEMENTARY,NUMBER_OF_BIDIR_DQ=6",
     "dqs_input_data_in dqsn_input_data_in oct_in dqs_oct_out dqsn_oct_out bidir_dq_oct_out", GROUPS("3")},
    {"strobe_termination_in_one_group",
     "USE_DQS=TRUE,USE_DQS_INPUT_PATH=TRUE,USE_DQS_OUTPUT_PATH=TRUE,USE_DYNAMIC_OCT=TRUE,OCT_REG_MODE=FF,"
     "DQS_DQSN_MODE=COMPLEMENTARY",
     "dqs_input_data_in dqsn_input_data_in dqs_output_data_in_high dqs_output_data_in_low oct_in oct_reg_clk "
     "dqs_oct_out dqsn_oct_out", ""},
    {"data_termination_in_two_groups",
     "USE_DQS=TRUE,USE_DQS_INPUT_PATH=TRUE,NUMBER_OF_DQS=2,NUMBER_OF_BIDIR_DQ=4,USE_DYNAMIC_OCT=TRUE,"
     "OCT_REG_MODE=FF",
     "dqs_input_data_in bidir_dq_input_data_in oct_in oct_reg_clk bidir_dq_oct_out", ""},
};

#undef FROM_DQS_BUS
#undef FROM_BOTH_BUSES
#undef STROBE
#undef STROBE_TERMINATION
#undef DDIO_OUT
#undef GROUPS

std::vector<std::string> ports_of(const CAPTURE_CLOCK_ROW &row)
{
    std::istringstream in(row.ports);
    std::vector<std::string> ports;
    for (std::string port; in >> port;)
        ports.push_back(port);
    return ports;
}

void check_row(const CAPTURE_CLOCK_ROW &row, bool vhdl)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVDQ_DQS gen;
    const std::string file = vhdl ? "dq.vhd" : "dq.v";
    std::string text =
        generate_top(gen, dir, file, std::string("device_family=Korvel III,") + row.parameters, ports_of(row));
    if (!*row.error) {
        EXPECT_EQ(messages_of(gen, true), std::vector<std::string>{});
        EXPECT_EQ(gen.generator_result(), 0);
        EXPECT_NE(text.find("VALID FILE"), std::string::npos) << text;
        return;
    }
    // Refused: the one parameter error and the error file, with no cell in
    // it.
    EXPECT_EQ(gen.generator_result(), 1) << text;
    EXPECT_EQ(messages_of(gen, true), std::vector<std::string>{row.error});
    EXPECT_NE(text.find("ERROR FILE"), std::string::npos) << text;
    EXPECT_EQ(text.find("VALID FILE"), std::string::npos) << text;
    EXPECT_EQ(text.find("_inst"), std::string::npos) << text;
    EXPECT_EQ(files_with(dir.path(), ""),
              (std::vector<std::string>{dir.path() + "/.", dir.path() + "/..", dir.path() + "/" + file}));
}

using DqDqsCaptureClock = GeneratorRowTest<CAPTURE_CLOCK_ROW>;

TEST_P(DqDqsCaptureClock, Verilog) { check_row(GetParam(), false); }

TEST_P(DqDqsCaptureClock, Vhdl) { check_row(GetParam(), true); }

INSTANTIATE_TEST_SUITE_P(Rows, DqDqsCaptureClock, ::testing::ValuesIn(ROWS), RowName());

}  // namespace
