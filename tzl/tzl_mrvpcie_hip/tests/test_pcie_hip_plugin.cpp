// The PCI Express hard-IP wrapper as a host sees it through dlopen: its
// exports, its lists with kinds, value lists and defaults, its version
// inventory, and what get_inheritable leaves behind.
#include <dlfcn.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "tzl_mrvpcie_hip.h"

namespace test_pcie_hip_plugin {

// Drives the wrapper's plug-in first through its C entry points, as a loading program would, and
// then through its class. The char ** lists become vectors that own their strings, in which whole
// entries are looked up. A handle from create goes into each later call and back to destroy before
// the library is closed. The other two tests need no handle: one seeds a version map and sees what
// is overwritten, the other compares the wrapper's registry before and after a call.
std::vector<std::string> entries(char **list)
{
    std::vector<std::string> all;
    // A null list, a null pointer or an empty string ends the walk, tested in that order so that
    // nothing null is read. {"a", "", "b"} would give "a" alone.
    for (char **p = list; p && *p && **p; ++p)
        all.push_back(*p);
    return all;
}

bool holds(const std::vector<std::string> &list, const std::string &entry)
{
    // Equality of the whole entry, case included: a wrong choice or default in a value list is a
    // miss, not a partial match.
    return std::find(list.begin(), list.end(), entry) != list.end();
}

TEST(PcieHipPlugin, ListsItsMembersThroughDlopen)
{
    EXPECT_EQ(missing_exports(PCIE_HIP_PLUGIN, {"get_tzl_mrvpcie_hip_version"}), std::vector<std::string>{});
    // RTLD_NOW makes an unresolved symbol fail here, where dlerror names it, rather than at a
    // later call.
    void *library = dlopen(PCIE_HIP_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto create = reinterpret_cast<void *(*)()>(dlsym(library, "tzl_create_generator"));
    auto destroy = reinterpret_cast<void (*)(void *)>(dlsym(library, "tzl_destroy_generator"));
    auto entity = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_entity_name"));
    auto ports = reinterpret_cast<char **(*)(void *)>(dlsym(library, "tzl_get_port_list"));
    auto parameters = reinterpret_cast<char **(*)(void *)>(dlsym(library, "tzl_get_parameter_list"));
    auto values = reinterpret_cast<char **(*)(void *)>(dlsym(library, "tzl_get_parameter_list_with_values"));
    auto version = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_version_string"));
    ASSERT_TRUE(create && destroy && entity && ports && parameters && values && version);
    void *handle = create();
    EXPECT_STREQ(entity(handle), "mrvpcie_hip");

    std::vector<std::string> port_list = entries(ports(handle));
    // The exact count catches a port added or lost that the sampled names below would not show; a
    // change to the member table changes it.
    EXPECT_EQ(port_list.size(), 220u);
    for (const char *name : {"dpclk", "txdatavc00", "rxdata", "testin", "mramredscout", "txdetectrx", "deviceaddress"})
        EXPECT_TRUE(holds(port_list, name)) << name;

    std::vector<std::string> names = entries(parameters(handle));
    for (const char *name : {"DEVICE_FAMILY", "vc_enable", "lane_mask", "vendor_id", "class_code",
                             "enable_rx0buf_x8_clk_stealing", "credit_buffer_allocation_aux", "mram_bist_settings"})
        EXPECT_TRUE(holds(names, name)) << name;
    std::vector<std::string> listed = entries(values(handle));
    for (const char *entry : {"pcie_mode=ep_native|ep_legacy|rp|sw_up|sw_dn|bridge|switch_mode|shared_mode",
                              "core_clk_source=pll_fixed_clk|pclk|core_clk_in",
                              "completion_timeout=none|a|b|ab|bc|abc|bcd|abcd", "bar_io_window_size=none|16bit|32bit",
                              "mram_bist_settings=0..", "bypass_cdc=false|true", "vendor_id", "DEVICE_FAMILY"})
        EXPECT_TRUE(holds(listed, entry)) << entry << "\n" << ::testing::PrintToString(listed);

    std::string inventory = version(handle);
    // Entries with a stamp pin that version. Those ending in a space pin the name alone, so a new
    // version of that library passes.
    for (const char *entry :
         {"tzl_mrvpcie_hip 2017:12:04:11:08:00:PN", "tzl_mrv_dprio 2017:12:04:11:08:01:PN", "tzl_mrvsyncram ",
          "tzl_lpm_add_sub ", "tzl_lpm_compare ", "tzl_lpm_counter ", "tzl_lpm_decode ", "tzl_lpm_mux ", "tzl_nbl ",
          "tzl_korvelii ", "tzl_kzr 2017:12:04:11:08:01:PN"})
        EXPECT_NE(inventory.find(entry), std::string::npos) << entry << "\n" << inventory;
    // destroy is code inside the library, so it has to run before dlclose.
    destroy(handle);
    dlclose(library);
}

// Its own entry is always written; a library already in the map, under
// any letter case, is not asked again.
TEST(PcieHipPlugin, VersionInventorySkipsLibrariesPresent)
{
    NBL_VERSION_MAP versions;
    versions["TZL_NBL"] = "kept";
    versions["tzl_kzr"] = "kept too";
    versions["tzl_mrvpcie_hip"] = "old";
    get_tzl_mrvpcie_hip_version(versions);
    EXPECT_EQ(versions["tzl_mrvpcie_hip"], "2017:12:04:11:08:00:PN");
    // The lower-case lookup reaches the entry seeded in upper case.
    EXPECT_EQ(versions["tzl_nbl"], "kept");
    EXPECT_EQ(versions["tzl_kzr"], "kept too");
    // count is used because operator[] would insert the missing name it looks for.
    for (const char *name : {"tzl_mrv_dprio", "tzl_mrvsyncram", "tzl_lpm_add_sub", "tzl_lpm_compare",
                             "tzl_lpm_counter", "tzl_lpm_decode", "tzl_lpm_mux", "tzl_korvelii"})
        EXPECT_EQ(versions.count(name), 1u) << name;
}

// The hard IP made for get_inheritable is gone again: nothing stays
// registered with the wrapper.
TEST(PcieHipPlugin, GetInheritableLeavesNothingRegistered)
{
    TZL_MRVPCIE_HIP gen(nullptr, "", 0);
    size_t before = gen.get_element_registry().size();
    gen.get_inheritable();
    // Compared with the earlier size, so the registry need not start empty.
    EXPECT_EQ(gen.get_element_registry().size(), before);
    NBL_ELEMENT_MAP subdesigns;
    gen.get_subdesign_generator_objects(subdesigns);
    EXPECT_TRUE(subdesigns.empty());
}

}  // namespace test_pcie_hip_plugin
