// The DPA PLL calibration generator as a host sees it: the plug-in's
// exports and lists through dlopen, and runs of the host program with the
// values it refuses.
#include <dlfcn.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"

namespace test_dpa_pll_plugin {

std::vector<std::string> host_entries(char **list)
{
    std::vector<std::string> entries;
    for (char **p = list; **p; ++p)
        entries.push_back(*p);
    return entries;
}

TEST(DpaPllPlugin, ExportsTheInterfaceAndListsItsParametersAndPorts)
{
    EXPECT_EQ(missing_exports(DPA_PLL_PLUGIN, {"get_tzl_mrvcal_dpa_pll_version"}), std::vector<std::string>{});

    void *library = dlopen(DPA_PLL_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto create = reinterpret_cast<void *(*)()>(dlsym(library, "tzl_create_generator"));
    auto destroy = reinterpret_cast<void (*)(void *)>(dlsym(library, "tzl_destroy_generator"));
    auto entity = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_entity_name"));
    auto ports = reinterpret_cast<char **(*)(void *)>(dlsym(library, "tzl_get_port_list"));
    auto values = reinterpret_cast<char **(*)(void *)>(dlsym(library, "tzl_get_parameter_list_with_values"));
    auto version = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_version_string"));
    ASSERT_TRUE(create && destroy && entity && ports && values && version);
    void *handle = create();
    EXPECT_STREQ(entity(handle), "mrvcal_dpa_pll");
    EXPECT_EQ(host_entries(ports(handle)),
              (std::vector<std::string>{"calibration_busy", "clock", "dpa_fifo_reset", "dpa_lock_out",
                                        "dpa_lock_reset", "dpa_locked", "dpa_reset", "pll_locked",
                                        "pll_phasecounterselect", "pll_phasedone", "pll_phasestep",
                                        "pll_phaseupdown", "pll_scanclk", "recalibrate"}));
    // The host's list is sorted by name; the counters' family is passed on.
    std::vector<std::string> parameters = host_entries(values(handle));
    for (const char *entry : {"CALIBRATE_FOR_ALL_CHANNELS=ON|OFF", "CALIBRATION_START_THRESHOLD",
                              "CALIBRATION_WAIT_TIMER", "NUMBER_OF_CHANNELS", "DEVICE_FAMILY"})
        EXPECT_NE(std::find(parameters.begin(), parameters.end(), entry), parameters.end()) << entry;
    std::string inventory = version(handle);
    for (const char *entry :
         {"tzl_mrvcal_dpa_pll 2017:12:04:11:08:00:PN", "tzl_mrvclkbuf 2017:12:04:11:08:01:PN",
          "tzl_mrvddio_in 2017:12:04:11:08:01:PN", "tzl_mrvddio_out 2017:12:04:11:08:01:PN", "tzl_mrvaccumulate ",
          "tzl_lpm_decode ", "tzl_util_nbl ", "tzl_nbl "})
        EXPECT_NE(inventory.find(entry), std::string::npos) << inventory;
    destroy(handle);
    dlclose(library);
}

class DpaPllHost : public ::testing::Test {
protected:
    std::string host(const std::string &parameters, int &status)
    {
        return run_command(std::string(HOST_PROGRAM) + " " + DPA_PLL_PLUGIN + " \"DEVICE_FAMILY=Korvel," +
                               parameters + ",TZL_FILE=refused.v,TZL_OUTPUT_DIRECTORY=" + m_dir.path() +
                               "/\" clock pll_phasedone dpa_locked pll_scanclk pll_locked dpa_lock_out 2>&1",
                           status);
    }

    hdl_testing::ScratchDir m_dir;
};

// Each refused value ends the generation with result 1 and its message:
// ours for no channel and for a counter of one state (a counter without
// bits), and for an integer that its parameter cannot hold.
TEST_F(DpaPllHost, RefusedValuesEndWithTheirErrors)
{
    struct CASE {
        const char *parameters;
        int status;
        const char *message;
    } cases[] = {
        {"NUMBER_OF_CHANNELS=0", 1,
         "ERROR: In mrvcal_dpa_pll paramodule, the value of NUMBER_OF_CHANNELS parameter is 0, but must be at least "
         "1 (ETZL_MRVCAL_DPA_PLL_NUMBER_OF_CHANNELS_OUT_OF_RANGE)"},
        // Integers that the parameters cannot hold, refused as given rather
        // than read as the defaults (or, for the channels, as not assigned).
        {"NUMBER_OF_CHANNELS=-1", 1,
         "ERROR: Parameter error: NUMBER_OF_CHANNELS parameter value -1 is negative, but the parameter takes no "
         "negative value (ETZL_PARAMETER_NEGATIVE_VALUE)"},
        {"NUMBER_OF_CHANNELS=3,CALIBRATION_WAIT_TIMER=-1", 1,
         "ERROR: Parameter error: CALIBRATION_WAIT_TIMER parameter value -1 is negative"},
        {"NUMBER_OF_CHANNELS=3,CALIBRATION_START_THRESHOLD=-4", 1,
         "ERROR: Parameter error: CALIBRATION_START_THRESHOLD parameter value -4 is negative"},
        {"NUMBER_OF_CHANNELS=3,CALIBRATION_WAIT_TIMER=4294967296", 1,
         "ERROR: Parameter error: CALIBRATION_WAIT_TIMER parameter value 4294967296 lies beyond the range of a "
         "32-bit integer (ETZL_PARAMETER_VALUE_BEYOND_INTEGER)"},
        {"NUMBER_OF_CHANNELS=4,CALIBRATION_START_THRESHOLD=1", 1,
         "ERROR: In mrvcal_dpa_pll paramodule, the value of CALIBRATION_START_THRESHOLD parameter is 1, but must be 0 "
         "(no threshold) or at least 2 (ETZL_MRVCAL_DPA_PLL_START_THRESHOLD_OF_ONE)"},
        {"NUMBER_OF_CHANNELS=4,CALIBRATION_WAIT_TIMER=1", 1,
         "ERROR: In mrvcal_dpa_pll paramodule, the value of CALIBRATION_WAIT_TIMER parameter is 1, but must be 0 (no "
         "time-out) or at least 2 (ETZL_MRVCAL_DPA_PLL_WAIT_TIMER_OF_ONE)"},
        // All channels together have no wait timer; 2 is a counter of one bit.
        {"NUMBER_OF_CHANNELS=4,CALIBRATE_FOR_ALL_CHANNELS=ON,CALIBRATION_WAIT_TIMER=1", 0, nullptr},
        {"NUMBER_OF_CHANNELS=4,CALIBRATION_START_THRESHOLD=2,CALIBRATION_WAIT_TIMER=2", 0, nullptr},
        // Neither counter exists here, so 1 is no fault.
        {"NUMBER_OF_CHANNELS=1,CALIBRATION_START_THRESHOLD=1,CALIBRATION_WAIT_TIMER=1", 0, nullptr},
        {"NUMBER_OF_CHANNELS=3,CALIBRATION_START_THRESHOLD=2147483647,CALIBRATION_WAIT_TIMER=2147483647", 0,
         nullptr},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.parameters);
        int status = -1;
        std::string output = host(c.parameters, status);
        EXPECT_EQ(status, c.status) << output;
        if (c.message) {
            EXPECT_NE(output.find(c.message), std::string::npos) << output;
        } else {
            EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
        }
        // Refused: nothing is built, not even the state register.
        if (c.status == 1) {
            EXPECT_EQ(read_text(m_dir.file("refused.v")).find("pll_kick_sm"), std::string::npos);
        }
    }
}

}  // namespace test_dpa_pll_plugin
