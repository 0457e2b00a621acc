// The DQS generator as a host sees it: its exports through dlopen, its
// lists, its version inventory, what get_inheritable leaves behind, and a
// Korvel strobe path written by the host program.
#include <dlfcn.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "tzl_mrvdqs.h"

namespace test_mrvdqs_plugin {

// Copies a plugin's char ** list into strings that no longer depend on the plugin's memory. The
// list ends at a null entry or at an empty string, whichever comes first, and a null list gives an
// empty vector.
std::vector<std::string> entries(char **list)
{
    std::vector<std::string> all;
    // The three conditions must stay in this order: the list pointer is tested before it is read,
    // and the entry before its first character is.
    for (char **p = list; p && *p && **p; ++p)
        all.push_back(*p);
    return all;
}

TEST(MrvdqsPlugin, ListsItsMembersThroughDlopen)
{
    // The expected value is the empty vector, so a failure prints the names that are missing. The
    // name in braces is the one export specific to this generator.
    EXPECT_EQ(missing_exports(MRVDQS_PLUGIN, {"get_tzl_mrvdqs_version"}), std::vector<std::string>{});
    // RTLD_NOW resolves the plugin's function references at load time, so an unresolved one fails
    // here, where dlerror can explain it, and not in the middle of a later call. RTLD_LOCAL keeps
    // the plugin's symbols out of the lookup for libraries loaded afterwards.
    void *library = dlopen(MRVDQS_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // dlsym returns a bare void *, so the compiler cannot compare these casts with the real
    // functions. A changed export signature has to be changed here by hand as well.
    auto create = reinterpret_cast<void *(*)()>(dlsym(library, "tzl_create_generator"));
    auto destroy = reinterpret_cast<void (*)(void *)>(dlsym(library, "tzl_destroy_generator"));
    auto entity = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_entity_name"));
    auto ports = reinterpret_cast<char **(*)(void *)>(dlsym(library, "tzl_get_port_list"));
    auto values = reinterpret_cast<char **(*)(void *)>(dlsym(library, "tzl_get_parameter_list_with_values"));
    auto version = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_version_string"));
    // An assertion and not an expectation, because the lines below call through all six pointers
    // and a null one would crash the test program.
    ASSERT_TRUE(create && destroy && entity && ports && values && version);
    void *handle = create();
    EXPECT_STREQ(entity(handle), "mrvdqs");
    std::vector<std::string> port_list = entries(ports(handle));
    std::vector<std::string> declared = {"inclk", "oe", "outclk", "outclkena", "dqs_areset", "dqs_sreset",
                                         "dqs_datain_h", "dqs_datain_l", "dll_reset", "dll_upndnin",
                                         "dll_upndninclkena", "dll_offset", "dll_addnsub", "dqs_delayctrlin",
                                         "enable_dqs", "dqs_padio", "dqsn_padio", "dqinclk", "dqddioinclk",
                                         "dqsundelayedout", "dll_delayctrlout", "dll_upndnout"};
    // Both sides are sorted before the comparison, so the order of the port list is left open
    // while a missing, extra or repeated port still fails.
    std::vector<std::string> sorted_ports = port_list, sorted_declared = declared;
    std::sort(sorted_ports.begin(), sorted_ports.end());
    std::sort(sorted_declared.begin(), sorted_declared.end());
    EXPECT_EQ(sorted_ports, sorted_declared);
    std::vector<std::string> listed = entries(values(handle));
    // Each entry has to match in full, including the order of its choices:
    // has_dqs_delay_requirement lists true first, unlike the other switches. Integer parameters,
    // and input_frequency with its empty choice list, are expected as bare names.
    for (const char *entry :
         {"DEVICE_FAMILY=KORVEL|KORVELGX|KORVELSL|BRELLIN|KORVELII|PENDRAII", "dll_phase_shift=unused",
          "dqs_oe_register_mode=none|register", "dll_delayctrl_mode=normal|normal_offset|offset_only|none",
          "dll_offsetctrl_mode=none|dynamic_add|dynamic_sub|dynamic_addnsub|static",
          "dqsn_mode=none|input|output|bidir",
          "has_dqs_delay_requirement=true|false", "delay_chain_mode=static", "dqs_delay_requirement=unused",
          "number_of_dqs", "number_of_dqs_controls", "sim_valid_lock", "input_frequency"})
        EXPECT_NE(std::find(listed.begin(), listed.end(), entry), listed.end()) << entry;
    // This parameter has 127 choices, so it is found by its prefix and only its two ends are
    // compared. rfind with position 0 can match nowhere but at the start of the entry.
    auto offsets = std::find_if(listed.begin(), listed.end(),
                                [](const std::string &e) { return e.rfind("dll_static_offset=", 0) == 0; });
    ASSERT_NE(offsets, listed.end());
    // The name with its equals sign takes 18 characters and the first three choices with their
    // bars take 12, which makes the 30 compared here.
    EXPECT_EQ(offsets->substr(0, 30), "dll_static_offset=-63|-62|-61|");
    EXPECT_EQ(offsets->substr(offsets->size() - 9), "|61|62|63");
    std::string inventory = version(handle);
    // The space after each library name matters: without it "tzl_korvel" would also be found
    // inside "tzl_korvelii" and "tzl_korveliii", and a missing entry would go unnoticed.
    for (const char *entry : {"tzl_mrvdqs 2017:12:04:11:08:00:PN", "tzl_pendraii ", "tzl_nbl ", "tzl_korvel ",
                              "tzl_korvelii ", "tzl_korveliii "})
        EXPECT_NE(inventory.find(entry), std::string::npos) << entry << "\n" << inventory;
    // The generator is destroyed by the plugin's own function while the library is still loaded.
    // After dlclose the destroy pointer may lead to unmapped code.
    destroy(handle);
    dlclose(library);
}

// Its own entry is always written; a library already in the map, under
// any letter case, is not asked again.
TEST(MrvdqsPlugin, VersionInventorySkipsLibrariesPresent)
{
    NBL_VERSION_MAP versions;
    // These seeds are not build stamps, so finding them unchanged afterwards shows that the
    // library's own function did not write over them.
    versions["TZL_PENDRAII"] = "kept";
    versions["Tzl_Korvelii"] = "kept too";
    versions["tzl_mrvdqs"] = "old";
    get_tzl_mrvdqs_version(versions);
    EXPECT_EQ(versions["tzl_mrvdqs"], "2017:12:04:11:08:00:PN");
    // Reading with the lower-case name reaches the entry stored in upper case. If the map told the
    // two apart, operator[] would insert an empty string and the comparison would fail.
    EXPECT_EQ(versions["tzl_pendraii"], "kept");
    EXPECT_EQ(versions["tzl_korvelii"], "kept too");
    for (const char *library : {"tzl_nbl", "tzl_korvel", "tzl_korveliii"})
        EXPECT_EQ(versions.count(library), 1u) << library;
    EXPECT_EQ(versions["tzl_korvel"], "2017:12:04:11:08:01:PN");
    EXPECT_EQ(versions["tzl_korveliii"], "2017:12:04:11:08:01:PN");
}

// The twelve temporaries of get_inheritable are gone again.
TEST(MrvdqsPlugin, GetInheritableLeavesNothingRegistered)
{
    TZL_MRVDQS gen(nullptr, "", 0);
    // The count is compared before and after, not with zero, since the generator's own
    // construction may already have registered elements.
    size_t before = gen.get_element_registry().size();
    gen.get_inheritable();
    EXPECT_EQ(gen.get_element_registry().size(), before);
    NBL_ELEMENT_MAP subdesigns;
    gen.get_subdesign_generator_objects(subdesigns);
    EXPECT_TRUE(subdesigns.empty());
}

// A copy keeps every assigned value, the last members included; an array
// of the generator makes slices of its own class.
TEST(MrvdqsPlugin, CopiesAndSlicesKeepTheClass)
{
    TZL_MRVDQS gen(nullptr, "", 0);
    gen.number_of_dqs = 3;
    gen.dll_phase_shift = "72";
    gen.invert_output = "true";
    // This family is not among the constructor's choices. The copy is expected to carry the
    // assigned text as it stands.
    gen.DEVICE_FAMILY = "Dovra II";
    TZL_MRVDQS copy(gen);
    EXPECT_EQ(copy.number_of_dqs.get_value(false), 3);
    EXPECT_EQ(copy.dll_phase_shift.get_value(false), "72");
    EXPECT_EQ(copy.invert_output.get_value(false), "true");
    EXPECT_EQ(copy.DEVICE_FAMILY.get_value(false), "Dovra II");
    EXPECT_EQ(copy.get_name(), "mrvdqs");

    // The slice is attached to this second generator; gen only supplies the virtual call.
    // create_self_copy returns nothing, so the new object has to be looked up in the parent's
    // subdesigns.
    TZL_MRVDQS parent(nullptr, "", 0);
    gen.create_self_copy(&parent, 1, "slice1");
    NBL_ELEMENT_MAP subdesigns;
    parent.get_subdesign_generator_objects(subdesigns);
    ASSERT_EQ(subdesigns.size(), 1u);
    // The map holds base class pointers, and the cast gives null if the slice was made as any
    // other class.
    auto *slice = dynamic_cast<TZL_MRVDQS *>(subdesigns.begin()->second);
    ASSERT_NE(slice, nullptr);
    EXPECT_EQ(slice->get_instance_name(), "slice1");
}

// The host program writes a Korvel strobe path and exits 0; the first
// Pendra family is refused with its message.
TEST(MrvdqsPlugin, HostWritesAKorvelStrobePath)
{
    hdl_testing::ScratchDir dir;
    int status = -1;
    // The quotes keep the parameter list a single shell argument, and the names after it are the
    // ports to use. 2>&1 puts error messages into out, so that a failed check can print them.
    std::string out = run_command(std::string(HOST_PROGRAM) + " " + MRVDQS_PLUGIN +
                                      " 'DEVICE_FAMILY=Korvel,input_frequency=200MHz,number_of_dqs=2,"
                                      "TZL_OUTPUT_DIRECTORY=" + dir.path() + "/,TZL_FILE=dqs_path.v'"
                                      " inclk outclk dqs_datain_h dqs_datain_l dqs_padio dqinclk 2>&1",
                                  status);
    EXPECT_EQ(status, 0) << out;
    std::string text = read_text(dir.file("dqs_path.v"));
    EXPECT_NE(text.find("korvel_dll"), std::string::npos) << text;
    // The leading newline requires the marker to start a line of its own.
    EXPECT_NE(text.find("\n//VALID FILE"), std::string::npos);

    out = run_command(std::string(HOST_PROGRAM) + " " + MRVDQS_PLUGIN +
                          " 'DEVICE_FAMILY=Pendra,input_frequency=200MHz,number_of_dqs=2,TZL_OUTPUT_DIRECTORY=" +
                          dir.path() + "/,TZL_FILE=refused.v' inclk outclk dqs_datain_h dqs_datain_l 2>&1",
                      status);
    EXPECT_EQ(status, 1) << out;
    // The family name in this text is the argument that rtl_body passes along with its message.
    EXPECT_NE(out.find("Mrvdqs paramodule is not supported for Pendra device family"), std::string::npos) << out;
}

// The host program writes a Brellin strobe path with its DQSN cells.
TEST(MrvdqsPlugin, HostWritesABrellinStrobePath)
{
    hdl_testing::ScratchDir dir;
    int status = -1;
    // The family given is Korvel II, yet Brellin cells are expected: rtl_body sends it to the
    // Brellin datapath before it gets to the Korvel check.
    std::string out = run_command(std::string(HOST_PROGRAM) + " " + MRVDQS_PLUGIN +
                                      " 'DEVICE_FAMILY=Korvel II,input_frequency=200MHz,number_of_dqs=2,"
                                      "dqsn_mode=bidir,TZL_OUTPUT_DIRECTORY=" + dir.path() + "/,TZL_FILE=dqs_path.v'"
                                      " inclk outclk dqs_datain_h dqs_datain_l dqs_padio dqsn_padio dqinclk"
                                      " dqddioinclk 2>&1",
                                  status);
    EXPECT_EQ(status, 0) << out;
    std::string text = read_text(dir.file("dqs_path.v"));
    EXPECT_NE(text.find("brellin_dll"), std::string::npos) << text;
    // Two strobes in bidir mode need two DQS cells and two DQSN cells, hence 4 I/O cells beside
    // the single delay-locked loop.
    EXPECT_NE(text.find("synthesis_resources = brellin_dll 1 brellin_io 4"), std::string::npos) << text;
    EXPECT_NE(text.find("\n//VALID FILE"), std::string::npos);
}

}  // namespace test_mrvdqs_plugin
