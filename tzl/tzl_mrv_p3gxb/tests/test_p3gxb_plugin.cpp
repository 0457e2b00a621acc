// The transceiver block as a host sees it through dlopen: its exports and
// lists, its version inventory, what get_inheritable leaves behind, and a
// whole block generated through the host program.
#include <dlfcn.h>
#include <sys/wait.h>

#include <cstdlib>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "tzl_mossik.h"
#include "tzl_mrv_p3gxb.h"

namespace test_p3gxb_plugin {

std::vector<std::string> entries(char **list)
{
    std::vector<std::string> all;
    for (char **p = list; p && *p && **p; ++p)
        all.push_back(*p);
    return all;
}

bool holds(const std::vector<std::string> &list, const std::string &entry)
{
    return std::find(list.begin(), list.end(), entry) != list.end();
}

TEST(P3gxbPlugin, ListsItsMembersThroughDlopen)
{
    EXPECT_EQ(missing_exports(P3GXB_PLUGIN, {"get_tzl_mrv_p3gxb_version"}), std::vector<std::string>{});
    void *library = dlopen(P3GXB_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto create = reinterpret_cast<void *(*)()>(dlsym(library, "tzl_create_generator"));
    auto destroy = reinterpret_cast<void (*)(void *)>(dlsym(library, "tzl_destroy_generator"));
    auto entity = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_entity_name"));
    auto ports = reinterpret_cast<char **(*)(void *)>(dlsym(library, "tzl_get_port_list"));
    auto values = reinterpret_cast<char **(*)(void *)>(dlsym(library, "tzl_get_parameter_list_with_values"));
    auto version = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_version_string"));
    ASSERT_TRUE(create && destroy && entity && ports && values && version);
    void *handle = create();
    EXPECT_STREQ(entity(handle), "mrv_p3gxb");
    std::vector<std::string> port_list = entries(ports(handle));
    EXPECT_EQ(port_list.size(), 105u);
    for (const char *name : {"pll_inclk", "tx_datain", "rx_dataout", "reconfig_togxb", "reconfig_fromgxb",
                             "rx_dataoutfull", "coreclkout", "cal_blk_clk"})
        EXPECT_TRUE(holds(port_list, name)) << name;
    std::vector<std::string> listed = entries(values(handle));
    for (const char *entry :
         {"operation_mode=rx|tx|duplex", "protocol=pcie|gige|basic|bist|prbs|srio|cpri|xaui|sdi_hd|sdi_3g",
          "pll_en_switchover=false|true", "use_calibration_block=true|false",
          "rx_rate_match_fifo_mode_manual_control=none|normal|cascaded|cascaded_generic|generic",
          "tx_self_test_mode=incremental|prbs7|prbs8|prbs10|prbs23|low frequency|mixed frequency|high "
          "frequency|cjpat|crpat",
          "pll_multiply_by=UNUSED", "top_module_name=DPRIO_ONLY", "number_of_channels", "device_family"})
        EXPECT_TRUE(holds(listed, entry)) << entry << "\n" << ::testing::PrintToString(listed);
    std::string inventory = version(handle);
    for (const char *entry : {"tzl_mrv_p3gxb 2017:12:04:11:08:00:PN", "tzl_mrvpll 2017:12:04:11:08:01:PN",
                              "tzl_lpm_decode ", "tzl_nbl ", "tzl_mossik 2017:12:04:11:08:01:PN"})
        EXPECT_NE(inventory.find(entry), std::string::npos) << entry << "\n" << inventory;
    destroy(handle);
    dlclose(library);
}

// Its own entry is always written; a library already in the map, under
// any letter case, is not asked again.
TEST(P3gxbPlugin, VersionInventorySkipsLibrariesPresent)
{
    NBL_VERSION_MAP versions;
    versions["TZL_NBL"] = "kept";
    versions["Tzl_Mossik"] = "kept too";
    versions["tzl_mrv_p3gxb"] = "old";
    get_tzl_mrv_p3gxb_version(versions);
    EXPECT_EQ(versions["tzl_mrv_p3gxb"], "2017:12:04:11:08:00:PN");
    EXPECT_EQ(versions["tzl_nbl"], "kept");
    EXPECT_EQ(versions["tzl_mossik"], "kept too");
    EXPECT_EQ(versions.count("tzl_mrvpll"), 1u);
    EXPECT_EQ(versions.count("tzl_lpm_decode"), 1u);
    EXPECT_EQ(versions.size(), 5u);
}

// The eight temporaries of get_inheritable are gone again; what the
// decoder and the atoms inherit is on the list, nothing is registered.
TEST(P3gxbPlugin, GetInheritableLeavesNothingRegistered)
{
    TZL_MRV_P3GXB gen(nullptr, "", 0);
    size_t before = gen.get_element_registry().size();
    gen.get_inheritable();
    EXPECT_EQ(gen.get_element_registry().size(), before);
    NBL_ELEMENT_MAP subdesigns;
    gen.get_subdesign_generator_objects(subdesigns);
    EXPECT_TRUE(subdesigns.empty());
}

// At its default settings an accepted family gets the whole block through
// the host: one channel with its four atoms beside the quad's unit, PLL
// and calibration block, and the Verilog compiles with the models.
TEST(P3gxbPlugin, HostGeneratesTheDefaultBlock)
{
    hdl_testing::ScratchDir dir;
    const std::string verilog = dir.file("gxb_default.v");
    const std::string command = std::string(HOST_PROGRAM) + " " + P3GXB_PLUGIN + " \"device_family=Pendra III GX,TZL_FILE=" +
                                verilog + "\" > " + dir.file("host.out") + " 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << read_text(dir.file("host.out"));
    const std::string text = read_text(verilog);
    for (const char *instance : {"mossik_hssi_tx_pma   transmit_pma0", "mossik_hssi_tx_pcs   transmit_pcs0",
                                 "mossik_hssi_rx_pcs   receive_pcs0", "mossik_hssi_rx_pma   receive_pma0",
                                 "mossik_hssi_cmu   cent_unit0", "mrvpll_pll   pll0", "VALID FILE"})
        EXPECT_NE(text.find(instance), std::string::npos) << instance << "\n" << text;
    EXPECT_EQ(text.find("transmit_pma1"), std::string::npos);
    auto result = hdl_testing::run_icarus({verilog, std::string(MOSSIK_MODELS_DIR) + "/mossik_atoms.v",
                                           std::string(MRVPLL_MODELS_DIR) + "/mrvpll.v"},
                                          "gxb_default", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.output;
}

// Through the host, a family the block does not serve: exit 1, the error
// with its message name, and the error file on disk in place of a module
// without logic.
TEST(P3gxbPlugin, HostRefusesAFamilyItDoesNotServe)
{
    hdl_testing::ScratchDir dir;
    const std::string verilog = dir.file("g.v");
    const std::string command = std::string(HOST_PROGRAM) + " " + P3GXB_PLUGIN +
                                " \"device_family=Korvel IV,TZL_FILE=" + verilog +
                                "\" pll_inclk rx_datain rx_dataout > " + dir.file("host.out") + " 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(read_text(dir.file("host.out"))
                  .find("ERROR: Illegal value (Korvel IV) for device_family: the transceiver block serves the "
                        "Pendra III GX, Pendra III GL and Pendra IV families (ETZL_MRV_P3GXB_ILLEGAL_DEVICE_FAMILY)\n"),
              std::string::npos)
        << read_text(dir.file("host.out"));
    const std::string text = read_text(verilog);
    const std::string end = "//ERROR FILE\n";
    ASSERT_GE(text.size(), end.size()) << text;
    EXPECT_EQ(text.substr(text.size() - end.size()), end) << text;
    EXPECT_NE(text.find("$display(\"Error: Illegal value (Korvel IV) for device_family"), std::string::npos) << text;
    EXPECT_EQ(text.find("mossik_hssi"), std::string::npos) << text;
}

}  // namespace test_p3gxb_plugin
