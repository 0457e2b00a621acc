// The floating-point units run through the host as a user runs them: the
// port list given on the command line is what the design connects.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "host_support.h"

namespace {

struct CLOCK_CASE {
    const char *name;
    const char *plugin;
    const char *parameters;
    std::vector<std::string> ports;
    const char *message;
};

void PrintTo(const CLOCK_CASE &c, std::ostream *os) { *os << c.name; }

const CLOCK_CASE CLOCK_CASES[] = {
    {"inv", INV_PLUGIN, "DEVICE_FAMILY=Korvel", {"data", "result"},
     "ERROR: Clock port must be used if the PIPELINE value is more than 0 (ETZL_MRVFP_INV_MISSING_CLOCK_PORT)\n"},
    {"inv_sqrt", INV_SQRT_PLUGIN, "DEVICE_FAMILY=Korvel", {"data", "result"},
     "ERROR: Clock port must be used if the PIPELINE parameter value is more than 0 "
     "(ETZL_MRVFP_INV_SQRT_MISSING_CLOCK_PORT)\n"},
    {"atan", ATAN_PLUGIN, "DEVICE_FAMILY=Korvel", {"data", "result"},
     "ERROR: Clock port must be used if the PIPELINE value is more than 0 (ETZL_MRVFP_ATAN_MISSING_CLOCK_PORT)\n"},
    {"sincos", SINCOS_PLUGIN, "DEVICE_FAMILY=Korvel,OPERATION=SIN,PIPELINE=36", {"data", "result"},
     "ERROR: Clock port must be instantiated if the PIPELINE value is more than 0 "
     "(ETZL_MRVFP_SINCOS_MISSING_CLOCK_PORT)\n"},
};

class HostFpUnit : public ::testing::TestWithParam<CLOCK_CASE> {};

// Without clock in the port list a pipelined unit posts its clock rule alone,
// ends with result 1 and writes no clock port; with clock it is written.
TEST_P(HostFpUnit, FiresWhenThePortListLacksTheClock)
{
    const CLOCK_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    std::vector<std::string> args = {c.plugin, std::string(c.parameters) + ",TZL_FILE=unit.v"};
    args.insert(args.end(), c.ports.begin(), c.ports.end());
    RUN r = run_host(args, dir.path());
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(r.out, "file: unit.v\n" + std::string(c.message));
    std::string text = read_file(dir.file("unit.v"));
    EXPECT_NE(text.find("//ERROR FILE"), std::string::npos) << text;
    EXPECT_EQ(text.find("clock"), std::string::npos) << text;

    args.push_back("clock");
    RUN clocked = run_host(args, dir.path());
    EXPECT_EQ(clocked.status, 0) << clocked.out;
    text = read_file(dir.file("unit.v"));
    EXPECT_NE(text.find("//VALID FILE"), std::string::npos);
    EXPECT_NE(text.find("clock"), std::string::npos);
}

// Without DEVICE_FAMILY the inner sub-designs each report the inherited
// family missing; the messages stay as the generator gives them and the
// host adds one line saying what to give.
TEST_P(HostFpUnit, MissingFamilyEndsWithOneHint)
{
    const CLOCK_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    std::string parameters = c.parameters;
    parameters.erase(0, std::string("DEVICE_FAMILY=Korvel").size());
    parameters = "TZL_FILE=unit.v" + parameters;
    std::vector<std::string> args = {c.plugin, parameters};
    args.insert(args.end(), c.ports.begin(), c.ports.end());
    args.push_back("clock");
    RUN r = run_host(args, dir.path());
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("|DEVICE_FAMILY is inherit only and no assignment has been made to the parameter at the "
                         "top level."),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.err, "tzl_host: the parameter text must give DEVICE_FAMILY, for example \"DEVICE_FAMILY=Korvel," +
                         parameters + "\"\n");

    args[1] = std::string(c.parameters) + ",TZL_FILE=unit.v";
    RUN given = run_host(args, dir.path());
    EXPECT_EQ(given.status, 0) << given.out;
    EXPECT_EQ(given.err, "");
}

INSTANTIATE_TEST_SUITE_P(Units, HostFpUnit, ::testing::ValuesIn(CLOCK_CASES),
                         [](const ::testing::TestParamInfo<CLOCK_CASE> &info) { return info.param.name; });

}  // namespace
