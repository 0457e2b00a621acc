// The floating-point units run through the host as a user runs them, with
// the port list given on the command line.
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
    // The arctangent's clock has a default value, so it is no required
    // input: without clock in the list its clock rule fires.
    const char *message;
};

void PrintTo(const CLOCK_CASE &c, std::ostream *os) { *os << c.name; }

const CLOCK_CASE CLOCK_CASES[] = {
    {"inv", INV_PLUGIN, "DEVICE_FAMILY=Korvel", {"data", "result"}, nullptr},
    {"inv_sqrt", INV_SQRT_PLUGIN, "DEVICE_FAMILY=Korvel", {"data", "result"}, nullptr},
    {"atan", ATAN_PLUGIN, "DEVICE_FAMILY=Korvel", {"data", "result"},
     "ERROR: Clock port must be used if the PIPELINE value is more than 0 (ETZL_MRVFP_ATAN_MISSING_CLOCK_PORT)\n"},
    {"sincos", SINCOS_PLUGIN, "DEVICE_FAMILY=Korvel,OPERATION=SIN,PIPELINE=36", {"data", "result"}, nullptr},
};

class HostClockRule : public ::testing::TestWithParam<CLOCK_CASE> {};

// At top level a clock without a default value is a required input that the
// host connects whether its port list names it or not: a pipelined unit
// generated without clock in the list posts no missing-clock error and writes
// the same module, clock port included, as with clock in the list.
TEST_P(HostClockRule, TopLevelClockIsConnectedWithoutBeingListed)
{
    const CLOCK_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    std::vector<std::string> args = {c.plugin, std::string(c.parameters) + ",TZL_FILE=unit.v"};
    args.insert(args.end(), c.ports.begin(), c.ports.end());
    RUN r = run_host(args, dir.path());
    if (c.message) {
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_EQ(r.out, "file: unit.v\n" + std::string(c.message));
        args.push_back("clock");
        EXPECT_EQ(run_host(args, dir.path()).status, 0);
        return;
    }
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "file: unit.v\n");
    std::string unlisted = read_file(dir.file("unit.v"));
    EXPECT_NE(unlisted.find("//VALID FILE"), std::string::npos) << unlisted;
    size_t module = unlisted.find("module ");
    ASSERT_NE(module, std::string::npos) << unlisted;
    size_t header_end = unlisted.find(");", module);
    EXPECT_NE(unlisted.substr(module, header_end - module).find("clock"), std::string::npos) << unlisted;

    args.push_back("clock");
    RUN clocked = run_host(args, dir.path());
    EXPECT_EQ(clocked.status, 0) << clocked.out;
    EXPECT_EQ(read_file(dir.file("unit.v")), unlisted);
}

INSTANTIATE_TEST_SUITE_P(Units, HostClockRule, ::testing::ValuesIn(CLOCK_CASES),
                         [](const ::testing::TestParamInfo<CLOCK_CASE> &info) { return info.param.name; });

}  // namespace
