// Every integer parameter of every generator plug-in at the largest int, at
// -1 and at 0, in every request of the host: each run ends with a result
// code (no sanitizer report, no hang), and a value that is refused is
// refused with its message.
#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "host_support.h"

namespace {

struct PLUGIN_CASE {
    const char *name;        // test name
    const char *plugin;      // plug-in file
    const char *parameters;  // a generator that builds; each value below replaces one of them
    std::vector<std::string> ports;
    const char *parameter;
    // The message an --hdl run posts for INT_MAX, -1 and 0 ("" when there is
    // no message to check for that value).
    const char *messages[3];
};

// The counter's and the divider's integer parameters, each in a generator
// that builds with the other values.
const char *const COUNTER_PARAMETERS =
    "LPM_WIDTH=8,LPM_MODULUS=10,LPM_AVALUE=3,LPM_SVALUE=2,LPM_PVALUE=1,DEVICE_FAMILY=Korvel";
const char *const DIVIDER_PARAMETERS =
    "LPM_WIDTHN=8,LPM_WIDTHD=8,LPM_PIPELINE=2,MAXIMIZE_SPEED=5,SKIP_BITS=0,DEVICE_FAMILY=Korvel";
const std::vector<std::string> COUNTER_PORTS = {"clock", "q",    "cout", "eq",   "updown",
                                                "aset",  "sset", "data", "sload"};
const std::vector<std::string> DIVIDER_PORTS = {"numer", "denom", "quotient", "remain", "clock"};

const PLUGIN_CASE CASES[] = {
    {"CompareWidth", COMPARE_PLUGIN, "LPM_WIDTH=8,LPM_PIPELINE=3,DEVICE_FAMILY=Korvel",
     {"dataa", "datab", "alb", "aeb", "agb", "clock"}, "LPM_WIDTH",
     {"ERROR: Parameter error:  In lpm_compare paramodule, LPM_WIDTH parameter must not be greater than 65536 "
      "(ETZL_LPM_COMPARE_TZL_LPM_COMPARE_WIDTH_EXCEEDS_LIMIT)",
      "ERROR: Parameter error:  In lpm_compare paramodule, LPM_WIDTH parameter must be greater than 0 "
      "(ETZL_LPM_COMPARE_TZL_LPM_COMPARE_WIDTH_GREATER_THAN_ZERO)",
      "ERROR: Parameter error:  In lpm_compare paramodule, LPM_WIDTH parameter must be greater than 0 "
      "(ETZL_LPM_COMPARE_TZL_LPM_COMPARE_WIDTH_GREATER_THAN_ZERO)"}},
    {"ComparePipeline", COMPARE_PLUGIN, "LPM_WIDTH=8,LPM_PIPELINE=3,DEVICE_FAMILY=Korvel",
     {"dataa", "datab", "alb", "aeb", "agb", "clock"}, "LPM_PIPELINE",
     {"ERROR: Parameter error:  In lpm_compare paramodule, LPM_PIPELINE parameter must not be greater than 65536 "
      "(ETZL_LPM_COMPARE_TZL_LPM_COMPARE_PIPELINE_EXCEEDS_LIMIT)",
      "", ""}},
    // The Sellan II estimate multiplies the width by the largest factors.
    {"CompareWidthSellan", COMPARE_PLUGIN, "LPM_WIDTH=8,LPM_PIPELINE=0,DEVICE_FAMILY=Sellan II",
     {"dataa", "datab", "alb", "aeb", "agb"}, "LPM_WIDTH",
     {"ERROR: Parameter error:  In lpm_compare paramodule, LPM_WIDTH parameter must not be greater than 65536 "
      "(ETZL_LPM_COMPARE_TZL_LPM_COMPARE_WIDTH_EXCEEDS_LIMIT)",
      "", ""}},
    {"MuxWidth", MUX_PLUGIN, "LPM_WIDTH=4,LPM_SIZE=4,LPM_WIDTHS=2,LPM_PIPELINE=1,DEVICE_FAMILY=Korvel",
     {"data", "sel", "result", "clock"}, "LPM_WIDTH",
     {"ERROR: Parameter error: LPM_WIDTH parameter value 2147483647 times LPM_SIZE parameter value 4 must not be "
      "greater than 1048576 (ETZL_LPM_MUX_DATA_WIDTH_EXCEEDS_LIMIT)",
      "ERROR: Parameter error: LPM_WIDTH parameter value is -1, but must be greater than 0 "
      "(ETZL_LPM_MUX_LPM_WIDTH_MUST_BE_GREATER_THAN_ZERO)",
      "ERROR: Parameter error: LPM_WIDTH parameter value is 0, but must be greater than 0 "
      "(ETZL_LPM_MUX_LPM_WIDTH_MUST_BE_GREATER_THAN_ZERO)"}},
    {"MuxSize", MUX_PLUGIN, "LPM_WIDTH=4,LPM_SIZE=4,LPM_WIDTHS=31,LPM_PIPELINE=1,DEVICE_FAMILY=Brellin",
     {"data", "sel", "result", "clock"}, "LPM_SIZE",
     {"ERROR: Parameter error: LPM_WIDTH parameter value 4 times LPM_SIZE parameter value 2147483647 must not be "
      "greater than 1048576 (ETZL_LPM_MUX_DATA_WIDTH_EXCEEDS_LIMIT)",
      "", ""}},
    {"MuxWidthS", MUX_PLUGIN, "LPM_WIDTH=4,LPM_SIZE=4,LPM_WIDTHS=2,LPM_PIPELINE=1,DEVICE_FAMILY=Korvel",
     {"data", "sel", "result", "clock"}, "LPM_WIDTHS",
     {"WARNING: More select lines than necessary have been specified. 2147483645 MSB(bits) of sel port will be "
      "discarded (WTZL_LPM_MUX_EXCESS_NUMBER_OF_SELECT_INPUTS)",
      "ERROR: Parameter error: LPM_WIDTHS parameter value is -1, but must be greater than 0 "
      "(ETZL_LPM_MUX_LPM_WIDTHS_MUST_BE_GREATER_THAN_ZERO)",
      "ERROR: Parameter error: LPM_WIDTHS parameter value is 0, but must be greater than 0 "
      "(ETZL_LPM_MUX_LPM_WIDTHS_MUST_BE_GREATER_THAN_ZERO)"}},
    {"MuxPipeline", MUX_PLUGIN, "LPM_WIDTH=4,LPM_SIZE=4,LPM_WIDTHS=2,LPM_PIPELINE=1,DEVICE_FAMILY=Korvel",
     {"data", "sel", "result", "clock"}, "LPM_PIPELINE",
     {"ERROR: Parameter error: LPM_PIPELINE parameter value is 2147483647, but must not be greater than 1024 "
      "(ETZL_LPM_MUX_LPM_PIPELINE_EXCEEDS_LIMIT)",
      "ERROR: clock input port must be disconnected when value of LPM_PIPELINE parameter is equal to 0 "
      "(ETZL_LPM_MUX_LATENCY_UNUSED_CLOCK_USED)",
      "ERROR: clock input port must be disconnected when value of LPM_PIPELINE parameter is equal to 0 "
      "(ETZL_LPM_MUX_LATENCY_UNUSED_CLOCK_USED)"}},
    {"CounterWidth", COUNTER_PLUGIN, COUNTER_PARAMETERS, COUNTER_PORTS, "LPM_WIDTH",
     {"ERROR: LPM_WIDTH parameter value is 2147483647. It should not be greater than 65536 "
      "(ETZL_LPM_COUNTER_TZL_LPM_COUNTER_LPM_WIDTH_LIMIT_ERROR)",
      "ERROR: LPM_WIDTH parameter should be set to positive integer value "
      "(ETZL_LPM_COUNTER_TZL_LPM_COUNTER_LPM_WIDTH_ERROR)",
      "ERROR: LPM_WIDTH parameter should be set to positive integer value "
      "(ETZL_LPM_COUNTER_TZL_LPM_COUNTER_LPM_WIDTH_ERROR)"}},
    {"CounterModulus", COUNTER_PLUGIN, COUNTER_PARAMETERS, COUNTER_PORTS, "LPM_MODULUS",
     {"WARNING: LPM_MODULUS input value is 2147483647. It should be within the range of 1 to 2^8. Assume no "
      "modulus input (WTZL_LPM_COUNTER_TZL_LPM_COUNTER_LPM_MODULUS_RANGE_WARNING)",
      "", ""}},
    {"CounterAvalue", COUNTER_PLUGIN, COUNTER_PARAMETERS, COUNTER_PORTS, "LPM_AVALUE",
     {"ERROR: LPM_AVALUE input value is 2147483647. It should be less than 2^LPM_WIDTH or less than "
      "LPM_MODULUS(if used). Behavior of counter is not defined. "
      "(ETZL_LPM_COUNTER_TZL_LPM_COUNTER_LPM_AVALUE_RANGE_ERROR)",
      "", ""}},
    {"CounterSvalue", COUNTER_PLUGIN, COUNTER_PARAMETERS, COUNTER_PORTS, "LPM_SVALUE", {"", "", ""}},
    {"CounterPvalue", COUNTER_PLUGIN, COUNTER_PARAMETERS, COUNTER_PORTS, "LPM_PVALUE", {"", "", ""}},
    {"DivideWidthN", DIVIDE_PLUGIN, DIVIDER_PARAMETERS, DIVIDER_PORTS, "LPM_WIDTHN",
     {"ERROR: In lpm_divide paramodule, LPM_WIDTHN must be less than or equals to 64 "
      "(ETZL_LPM_DIVIDE_TZL_LPM_DIVIDE_WIDTHN_EXCEEDS_LIMIT)",
      "ERROR: In lpm_divide paramodule, LPM_WIDTHN must be greater than 0 "
      "(ETZL_LPM_DIVIDE_TZL_LPM_DIVIDE_WIDTHN_LESS_EQUAL_ZERO)",
      "ERROR: In lpm_divide paramodule, LPM_WIDTHN must be greater than 0 "
      "(ETZL_LPM_DIVIDE_TZL_LPM_DIVIDE_WIDTHN_LESS_EQUAL_ZERO)"}},
    {"DivideWidthD", DIVIDE_PLUGIN, DIVIDER_PARAMETERS, DIVIDER_PORTS, "LPM_WIDTHD",
     {"ERROR: In lpm_divide paramodule, LPM_WIDTHD must be less than or equal to 64 "
      "(ETZL_LPM_DIVIDE_TZL_LPM_DIVIDE_WIDTHD_EXCEEDS_LIMIT)",
      "ERROR: In lpm_divide paramodule, LPM_WIDTHD must be greater than 0 "
      "(ETZL_LPM_DIVIDE_TZL_LPM_DIVIDE_WIDTHD_LESS_EQUAL_ZERO)",
      "ERROR: In lpm_divide paramodule, LPM_WIDTHD must be greater than 0 "
      "(ETZL_LPM_DIVIDE_TZL_LPM_DIVIDE_WIDTHD_LESS_EQUAL_ZERO)"}},
    {"DividePipeline", DIVIDE_PLUGIN, DIVIDER_PARAMETERS, DIVIDER_PORTS, "LPM_PIPELINE",
     {"ERROR: In lpm_divide paramodule, LPM_PIPELINE must be less than or equal to 1024 "
      "(ETZL_LPM_DIVIDE_TZL_LPM_DIVIDE_PIPELINE_EXCEEDS_LIMIT)",
      "", ""}},
    {"DivideMaximizeSpeed", DIVIDE_PLUGIN, DIVIDER_PARAMETERS, DIVIDER_PORTS, "MAXIMIZE_SPEED", {"", "", ""}},
    {"DivideSkipBits", DIVIDE_PLUGIN, DIVIDER_PARAMETERS, DIVIDER_PORTS, "SKIP_BITS", {"", "", ""}},
};

// The parameter text with one assignment's value replaced.
std::string with_value(const std::string &parameters, const std::string &name, int value)
{
    std::string text = "," + parameters + ",";
    std::string::size_type start = text.find("," + name + "=");
    EXPECT_NE(start, std::string::npos) << name;
    std::string::size_type end = text.find(',', start + 1);
    text.replace(start + 1, end - start - 1, name + "=" + std::to_string(value));
    return text.substr(1, text.size() - 2);
}

// Cases print by name rather than as bytes.
void PrintTo(const PLUGIN_CASE &c, std::ostream *os) { *os << c.name; }

class HostParameterLimits : public testing::TestWithParam<PLUGIN_CASE> {};

TEST_P(HostParameterLimits, EveryRequestEndsWithAResult)
{
    const PLUGIN_CASE &c = GetParam();
    // -1 reads as a parameter left unassigned, which falls back on its default.
    const int values[] = {INT_MAX, -1, 0};
    hdl_testing::ScratchDir dir;
    for (int v = 0; v < 3; ++v) {
        std::string parameters = with_value(c.parameters, c.parameter, values[v]) + ",TZL_FILE=limits.v";
        for (const char *request : {"--hdl", "--resources", "--simlib", "--stub-files"}) {
            std::vector<std::string> args = {request, c.plugin, parameters};
            args.insert(args.end(), c.ports.begin(), c.ports.end());
            RUN r = run_host(args, dir.path());
            std::string what = std::string(request) + " " + parameters;
            EXPECT_GE(r.status, 0) << what << "\n" << r.out << r.err;
            EXPECT_LE(r.status, 3) << what << "\n" << r.out << r.err;
            EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << what << "\n" << r.err;
            EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << what << "\n" << r.err;
            if (std::string(request) != "--hdl" || !*c.messages[v])
                continue;
            EXPECT_NE(r.out.find(std::string(c.messages[v]) + "\n"), std::string::npos) << what << "\n" << r.out;
            if (c.messages[v][0] == 'E') {
                EXPECT_EQ(r.status, 1) << what;
            }
        }
    }
}

std::string case_name(const testing::TestParamInfo<PLUGIN_CASE> &info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Plugins, HostParameterLimits, testing::ValuesIn(CASES), case_name);

}  // namespace
