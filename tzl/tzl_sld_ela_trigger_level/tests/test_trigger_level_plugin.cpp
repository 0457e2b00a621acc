// The trigger level as the analyzer's compiler drives it: through dlopen,
// the plug-in interface and the extra entry point.
#include <dlfcn.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "sld_trigtree_builder.h"

namespace {

TEST(TriggerLevelPlugin, ExportsTheInterfaceTheEntryAndTheVersionFunction)
{
    // The call returns the names it could not find, so a failure prints exactly which exports are
    // absent.
    EXPECT_EQ(missing_exports(TRIGGER_LEVEL_PLUGIN,
                              {"tzl_run_sld_ela_trigger_level", "get_tzl_sld_ela_trigger_level_version"}),
              std::vector<std::string>{});
}

TEST(TriggerLevelPlugin, CompilerFlowWritesVerilogAndReportsThroughTheMessages)
{
    // RTLD_NOW resolves the functions at load time, so an unresolved one fails here and not in the
    // middle of the flow. RTLD_LOCAL keeps the plug-in's symbols out of the lookup of libraries
    // loaded later.
    void *library = dlopen(TRIGGER_LEVEL_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // dlsym returns an untyped address, so nothing checks these casts: each signature must match
    // the plug-in's own by hand.
    auto create = reinterpret_cast<void *(*)()>(dlsym(library, "tzl_create_generator"));
    auto destroy = reinterpret_cast<void (*)(void *)>(dlsym(library, "tzl_destroy_generator"));
    auto entity = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_entity_name"));
    auto ports = reinterpret_cast<char **(*)(void *)>(dlsym(library, "tzl_get_port_list"));
    auto version = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_version_string"));
    auto assign = reinterpret_cast<bool (*)(void *, const char *)>(dlsym(library, "tzl_assign_parameter"));
    auto reset = reinterpret_cast<void (*)(void *)>(dlsym(library, "tzl_reset_msg_list"));
    auto next = reinterpret_cast<bool (*)(void *, int, char *)>(dlsym(library, "tzl_get_next_msg_string"));
    auto help = reinterpret_cast<void (*)(void *, int, char *)>(dlsym(library, "tzl_get_msg_help_id"));
    // Unlike the others, this entry passes C++ objects across the boundary, so the test and the
    // plug-in must agree on the layout of std::string and of the tree classes.
    auto entry = reinterpret_cast<void (*)(void *, SCI_ADVANCED_TRIGGER_BASE *, const std::string *, const char *,
                                           const char *)>(dlsym(library, "tzl_run_sld_ela_trigger_level"));
    // Checked together before the first call, as calling a null pointer would crash the test.
    ASSERT_TRUE(create && destroy && entity && ports && version && assign && reset && next && help && entry);

    void *handle = create();
    EXPECT_STREQ(entity(handle), "twl");
    std::vector<std::string> port_names;
    // The list ends with an empty string, not with a null pointer, hence the double dereference.
    for (char **p = ports(handle); **p; ++p)
        port_names.push_back(*p);
    EXPECT_EQ(port_names, std::vector<std::string>{"trigger"});
    std::string inventory = version(handle);
    for (const char *entry_text : {"tzl_sld_ela_trigger_level 2017:12:04:11:08:01:PN", "tzl_nbl "})
        EXPECT_NE(inventory.find(entry_text), std::string::npos) << inventory;

    // Whatever language the host chose, the module is Verilog.
    EXPECT_TRUE(assign(handle, "TZL_HDL_LANGUAGE=VHDL"));
    hdl_testing::ScratchDir dir;
    SCI_TRIGGER_TREE_BUILDER b;
    auto root = b.output(4, 0, b.incremental_pattern_match(2, b.wire(3)));
    std::string bitstream = "1";
    // Without an extension the name serves unchanged as both file name and module name.
    entry(handle, root.get(), &bitstream, "trig_top", (dir.path() + "/").c_str());
    std::string text = read_text(dir.file("trig_top"));
    EXPECT_NE(text.find("module  trig_top"), std::string::npos) << text;
    EXPECT_NE(text.find("ERROR FILE"), std::string::npos) << text;

    reset(handle);
    char buffer[512];
    // Steps to the first message. The help id fetched next belongs to this message and overwrites
    // the same buffer, so the text is checked first.
    ASSERT_TRUE(next(handle, sizeof(buffer), buffer));
    EXPECT_NE(std::string(buffer).find("incrementally routed nodes"), std::string::npos) << buffer;
    help(handle, sizeof(buffer), buffer);
    EXPECT_STREQ(buffer, "ETZL_SLD_ELA_TRIGGER_LEVEL_IMBPM_USE_ERROR");
    // No second message: the error is reported exactly once.
    EXPECT_FALSE(next(handle, sizeof(buffer), buffer));
    // The handle must go first, since its code is unmapped once the library is closed.
    destroy(handle);
    dlclose(library);
}

}  // namespace
