// The calibration generator as a host sees it: the plug-in's exports and
// lists through dlopen, and runs of the host program with the values it
// refuses.
#include <dlfcn.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"

namespace test_mrv_cal_plugin {

std::vector<std::string> host_entries(char **list)
{
    std::vector<std::string> entries;
    for (char **p = list; **p; ++p)
        entries.push_back(*p);
    return entries;
}

TEST(MrvCalPlugin, ExportsTheInterfaceAndListsItsParametersAndPorts)
{
    EXPECT_EQ(missing_exports(MRV_CAL_PLUGIN, {"get_tzl_mrv_cal_version"}), std::vector<std::string>{});

    void *library = dlopen(MRV_CAL_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto create = reinterpret_cast<void *(*)()>(dlsym(library, "tzl_create_generator"));
    auto destroy = reinterpret_cast<void (*)(void *)>(dlsym(library, "tzl_destroy_generator"));
    auto entity = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_entity_name"));
    auto ports = reinterpret_cast<char **(*)(void *)>(dlsym(library, "tzl_get_port_list"));
    auto values = reinterpret_cast<char **(*)(void *)>(dlsym(library, "tzl_get_parameter_list_with_values"));
    auto version = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_version_string"));
    ASSERT_TRUE(create && destroy && entity && ports && values && version);
    void *handle = create();
    EXPECT_STREQ(entity(handle), "mrv_cal");
    // The host's lists are sorted by name.
    EXPECT_EQ(host_entries(ports(handle)),
              (std::vector<std::string>{"busy", "cal_error", "clock", "dprio_addr", "dprio_busy", "dprio_datain",
                                        "dprio_dataout", "dprio_rden", "dprio_wren", "quad_addr", "remap_addr",
                                        "reset", "retain_addr", "start", "testbuses", "transceiver_init"}));
    std::vector<std::string> parameters = host_entries(values(handle));
    std::vector<std::string> own;
    for (const std::string &p : parameters)
        if (p.rfind("TZL", 0) != 0)
            own.push_back(p);
    EXPECT_EQ(own, (std::vector<std::string>{"CAL_BBPD_FIRST=TRUE|FALSE", "CHANNEL_ADDRESS_WIDTH", "DEVICE_FAMILY",
                                             "ERROR_SIGNALS=TRUE|FALSE", "NUMBER_OF_CHANNELS",
                                             "SIM_MODEL_MODE=TRUE|FALSE", "WATCH_LENGTH"}));
    // Its own stamp and the libraries it names, in the inventory's order (by name).
    std::string inventory = version(handle);
    size_t at = 0;
    for (const char *entry : {"tzl_lpm_add_sub 2017:12:04:11:08:01:PN", "tzl_lpm_compare ", "tzl_lpm_counter ",
                              "tzl_lpm_mux ", "tzl_mrv_cal 2017:12:04:11:08:00:PN", "tzl_nbl "}) {
        size_t found = inventory.find(entry, at);
        EXPECT_NE(found, std::string::npos) << entry << "\n" << inventory;
        if (found != std::string::npos)
            at = found;
    }
    destroy(handle);
    dlclose(library);
}

class MrvCalHost : public ::testing::Test {
protected:
    std::string host(const std::string &parameters, int &status)
    {
        return run_command(std::string(HOST_PROGRAM) + " " + MRV_CAL_PLUGIN + " \"DEVICE_FAMILY=Korvel," +
                               parameters + ",TZL_FILE=refused.v,TZL_OUTPUT_DIRECTORY=" + m_dir.path() +
                               "/\" clock reset busy dprio_busy dprio_datain dprio_wren dprio_addr testbuses 2>&1",
                           status);
    }

    hdl_testing::ScratchDir m_dir;
};

// A count whose channel numbers would not all reach the port, and a
// sampling window that the 8-bit counter would never end, are refused with
// our errors and no netlist (the count in either model), as does an
// integer that its parameter cannot hold. The edges of both ranges build.
TEST_F(MrvCalHost, RefusedValuesEndWithTheirErrors)
{
    const char *const channels = "ERROR: In mrv_cal paramodule, the value of NUMBER_OF_CHANNELS parameter is ";
    const char *const window = "ERROR: In mrv_cal paramodule, the value of WATCH_LENGTH parameter is ";
    struct CASE {
        const char *parameters;
        int status;
        std::string message;
    } cases[] = {
        {"NUMBER_OF_CHANNELS=0", 1,
         std::string(channels) + "0, but must be between 1 and 256 (ETZL_MRV_CAL_NUMBER_OF_CHANNELS_OUT_OF_RANGE)"},
        {"NUMBER_OF_CHANNELS=257", 1, std::string(channels) + "257, but must be between 1 and 256"},
        // Integers that the parameters cannot hold are refused as given
        // rather than read as the defaults (or as not assigned).
        {"NUMBER_OF_CHANNELS=-1", 1,
         "ERROR: Parameter error: NUMBER_OF_CHANNELS parameter value -1 is negative, but the parameter takes no "
         "negative value (ETZL_PARAMETER_NEGATIVE_VALUE)"},
        {"NUMBER_OF_CHANNELS=2,WATCH_LENGTH=-1", 1, "ERROR: Parameter error: WATCH_LENGTH parameter value -1 is negative"},
        {"NUMBER_OF_CHANNELS=2,WATCH_LENGTH=4294967296", 1,
         "ERROR: Parameter error: WATCH_LENGTH parameter value 4294967296 lies beyond the range of a 32-bit integer "
         "(ETZL_PARAMETER_VALUE_BEYOND_INTEGER)"},
        {"NUMBER_OF_CHANNELS=2147483648", 1,
         "ERROR: Parameter error: NUMBER_OF_CHANNELS parameter value 2147483648 lies beyond the range"},
        {"NUMBER_OF_CHANNELS=2,WATCH_LENGTH=0", 1,
         std::string(window) + "0, but must be between 1 and 256 (ETZL_MRV_CAL_WATCH_LENGTH_OUT_OF_RANGE)"},
        {"NUMBER_OF_CHANNELS=2,WATCH_LENGTH=257", 1, std::string(window) + "257, but must be between 1 and 256"},
        {"NUMBER_OF_CHANNELS=256,WATCH_LENGTH=256", 0, ""},
        {"NUMBER_OF_CHANNELS=1,WATCH_LENGTH=1", 0, ""},
        // The simulation model does not read the window; it stands in for a
        // controller of the channels given, which it takes as the
        // controller does.
        {"NUMBER_OF_CHANNELS=2,WATCH_LENGTH=0,SIM_MODEL_MODE=TRUE", 0, ""},
        {"NUMBER_OF_CHANNELS=0,SIM_MODEL_MODE=TRUE", 1,
         std::string(channels) + "0, but must be between 1 and 256 (ETZL_MRV_CAL_NUMBER_OF_CHANNELS_OUT_OF_RANGE)"},
        {"NUMBER_OF_CHANNELS=257,SIM_MODEL_MODE=true", 1, std::string(channels) + "257, but must be between 1 and 256"},
        {"NUMBER_OF_CHANNELS=256,SIM_MODEL_MODE=TRUE", 0, ""},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.parameters);
        int status = -1;
        std::string output = host(c.parameters, status);
        EXPECT_EQ(status, c.status) << output;
        if (!c.message.empty()) {
            EXPECT_NE(output.find(c.message), std::string::npos) << output;
            // No netlist: not even the state register or the model's counter.
            EXPECT_EQ(read_text(m_dir.file("refused.v")).find("cal_state"), std::string::npos);
            EXPECT_EQ(read_text(m_dir.file("refused.v")).find("sim_counter_reg"), std::string::npos);
        } else {
            EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
        }
    }
}

}  // namespace test_mrv_cal_plugin
