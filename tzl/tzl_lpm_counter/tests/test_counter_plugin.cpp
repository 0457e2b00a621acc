// The counter as a host sees it: the plug-in file and the host program.
#include <dlfcn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "counter_support.h"

namespace {

// The plug-in is loaded at run time and reached only through symbol names; the object it creates
// is an opaque pointer passed back to each later call.
TEST(CounterPlugin, ExportsTheInterfaceAndCreatesTheCounter)
{
    // RTLD_NOW resolves the library's undefined functions at load, so one that is missing fails
    // here with a dlerror text instead of at a later call.
    void *library = dlopen(COUNTER_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char *name : {"tzl_create_generator", "tzl_destroy_generator", "tzl_generate_hdl",
                             "tzl_get_port_list", "tzl_get_entity_name", "get_tzl_lpm_counter_version"})
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    // dlsym returns an untyped address, so these signatures must be kept in step with the plug-in
    // by hand; the compiler cannot compare them.
    auto create = reinterpret_cast<void *(*)()>(dlsym(library, "tzl_create_generator"));
    auto destroy = reinterpret_cast<void (*)(void *)>(dlsym(library, "tzl_destroy_generator"));
    auto entity = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_entity_name"));
    auto ports = reinterpret_cast<char **(*)(void *)>(dlsym(library, "tzl_get_port_list"));
    ASSERT_TRUE(create && destroy && entity && ports);
    void *handle = create();
    EXPECT_STREQ(entity(handle), "lpm_counter");
    std::vector<std::string> names;
    // The list ends at an empty string, not at a null pointer, hence the test of the first
    // character.
    for (char **p = ports(handle); **p; ++p)
        names.push_back(*p);
    // Comparing whole vectors fixes the order as well as the names, so a port added or moved fails
    // here.
    EXPECT_EQ(names, (std::vector<std::string>{"aclr", "aload", "aset", "cin", "clk_en", "clock", "cnt_en", "cout",
                                               "data", "eq", "q", "sclr", "sload", "sset", "updown"}));
    // Destroy runs code inside the library, so it must come before dlclose.
    destroy(handle);
    dlclose(library);
}

// Exit status of the host on one request; its output goes to host.out.
int host(const hdl_testing::ScratchDir &dir, const std::string &parameters, const std::string &ports)
{
    // The quotes keep the parameters one shell argument, while the unquoted ports split at spaces
    // into one argument each.
    std::string command = std::string(HOST_PROGRAM) + " " + COUNTER_PLUGIN + " \"" + parameters + "\" " + ports +
                          " > " + dir.file("host.out") + " 2>&1";
    // system returns a wait status, not the exit code: on Linux an exit of 2 arrives as 512, and
    // WEXITSTATUS turns it back into 2.
    int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status));
    return WEXITSTATUS(status);
}

TEST(CounterPlugin, HostWritesABehaviouralCounterAndRefusesItsVhdl)
{
    hdl_testing::ScratchDir dir;
    std::string verilog = dir.file("count10.v");
    EXPECT_EQ(host(dir, "LPM_WIDTH=4,LPM_MODULUS=10,DEVICE_FAMILY=Halden,TZL_FILE=" + verilog,
                   "clock clk_en cnt_en sclr sset q"),
              0)
        << read_text(dir.file("host.out"));
    std::string text = read_text(verilog);
    EXPECT_NE(text.find("always @(posedge clock)"), std::string::npos) << text;
    auto result = hdl_testing::run_icarus({verilog}, "count10", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.output;

    std::string vhdl = dir.file("count10.vhd");
    // Only the file extension differs from the request above, yet the exit status changes from 0
    // to 2.
    EXPECT_EQ(host(dir, "LPM_WIDTH=4,LPM_MODULUS=10,DEVICE_FAMILY=Halden,TZL_FILE=" + vhdl,
                   "clock clk_en cnt_en sclr sset q"),
              2)
        << read_text(dir.file("host.out"));
    EXPECT_EQ(read_text(vhdl), "");
}

// At top level the clock is a required input that the host connects: a port
// list of q alone and no LPM_WIDTH posts the counter's width error (after the
// framework's missing-value errors of LPM_WIDTH) and nothing about the clock.
TEST(CounterPlugin, HostConnectsTheClockLeftOutOfThePortList)
{
    hdl_testing::ScratchDir dir;
    EXPECT_EQ(host(dir, "DEVICE_FAMILY=Korvel,TZL_FILE=" + dir.file("q_only.v"), "q"), 1);
    std::string out = read_text(dir.file("host.out"));
    const std::string width_error =
        "ERROR: LPM_WIDTH parameter is not used (ETZL_LPM_COUNTER_TZL_LPM_COUNTER_NO_LPM_WIDTH)\n";
    EXPECT_NE(out.find(width_error), std::string::npos) << out;
    std::istringstream lines(out);
    // rfind from position 0 matches only a line that starts with ERROR; the framework's own errors
    // pass because they name LPM_WIDTH too.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("ERROR", 0) == 0) {
            EXPECT_NE(line.find("LPM_WIDTH"), std::string::npos) << line;
        }
    EXPECT_EQ(out.find("CLOCK"), std::string::npos) << out;
}

}  // namespace
