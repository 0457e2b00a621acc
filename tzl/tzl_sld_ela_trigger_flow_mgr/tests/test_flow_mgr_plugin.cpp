// The flow manager as the analyzer's compiler drives it: through dlopen,
// the plug-in interface and the extra entry point.
#include <dlfcn.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "sld_trigtree_builder.h"

namespace {

using ENTRY = void (*)(void *, SCI_FLOW_CONTROL_STATE_MACHINE *, const std::string *, const char *, const char *,
                       const char *, const char *);

// Comparing with an empty vector, not just testing the size, prints the names of the missing
// symbols when the check fails.
TEST(FlowMgrPlugin, ExportsTheInterfaceTheEntryAndTheVersionFunction)
{
    EXPECT_EQ(missing_exports(FLOW_MGR_PLUGIN,
                              {"tzl_sld_ela_trigger_flow_mgr", "get_tzl_sld_ela_trigger_flow_mgr_version"}),
              std::vector<std::string>{});
}

// Two generators run one after the other in the same loaded library, the first on a flow that is
// refused and the second on a sound one, so anything the refusal left behind in the library would
// disturb the second run.
TEST(FlowMgrPlugin, CompilerFlowGeneratesReportsAndStartsAgainAfterABrokenFlow)
{
    // RTLD_NOW resolves the undefined functions at load time, so a missing one fails here with a
    // readable dlerror() and not in the middle of a call.
    void *library = dlopen(FLOW_MGR_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // The compiler cannot check these casts against the library; a changed signature there must be
    // repeated here by hand.
    auto create = reinterpret_cast<void *(*)()>(dlsym(library, "tzl_create_generator"));
    auto destroy = reinterpret_cast<void (*)(void *)>(dlsym(library, "tzl_destroy_generator"));
    auto entity = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_entity_name"));
    auto version = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_version_string"));
    auto reset = reinterpret_cast<void (*)(void *)>(dlsym(library, "tzl_reset_msg_list"));
    auto next = reinterpret_cast<bool (*)(void *, int, char *)>(dlsym(library, "tzl_get_next_msg_string"));
    auto entry = reinterpret_cast<ENTRY>(dlsym(library, "tzl_sld_ela_trigger_flow_mgr"));
    ASSERT_TRUE(create && destroy && entity && version && reset && next && entry);

    void *handle = create();
    EXPECT_STREQ(entity(handle), "sld_ela_trigger_flow_mgr");
    // The generator's own stamp, then the libraries it builds on.
    std::string inventory = version(handle);
    // The last entry stops after the name and its space, so the stamp of that library is left
    // open.
    for (const char *entry_text :
         {"tzl_sld_ela_trigger_flow_mgr 2017:12:04:11:08:01:PN", "tzl_lpm_compare 2017:12:04:11:08:01:PN",
          "tzl_lpm_counter 2017:12:04:11:08:01:PN", "tzl_lpm_mux 2017:12:04:11:08:01:PN",
          "tzl_lpm_shiftreg 2017:12:04:11:08:01:PN", "tzl_nbl "})
        EXPECT_NE(inventory.find(entry_text), std::string::npos) << inventory;

    SCI_TRIGGER_TREE_BUILDER b;
    SCI_FLOW_CONTROL_STATE_MACHINE::SHAPE shape;
    shape.state_count = 2;
    shape.condition_input_width = 1;
    // Both transitions lead to the same target, yet the flow is still refused: the number of
    // transitions counts, not whether they disagree.
    std::vector<SCI_TRIGGER_TREE_BUILDER::NODE> twice, bodies;
    twice.push_back(b.go_to(0));
    twice.push_back(b.go_to(0));
    std::vector<SCI_TRIGGER_TREE_BUILDER::NODE> branches;
    branches.push_back(b.branch(nullptr, b.actions(std::move(twice))));
    bodies.push_back(b.state_body("s1", std::move(branches)));
    auto broken = b.state_machine(shape, b.resource_list({}), std::move(bodies));

    hdl_testing::ScratchDir dir;
    std::string bitstream;
    std::string where = dir.path() + "/";
    entry(handle, broken.get(), &bitstream, "broken.v", where.c_str(), "Verilog", "Korvel");
    // Goes back to the first message without emptying the list: the error posted during the entry
    // call is the one read next.
    reset(handle);
    char buffer[512];
    ASSERT_TRUE(next(handle, sizeof(buffer), buffer));
    EXPECT_NE(std::string(buffer).find("Cannot make state transition in one action block"), std::string::npos)
        << buffer;
    EXPECT_FALSE(file_exists(dir.file("broken.v")));
    destroy(handle);

    // The process goes on: a new generator writes the next flow.
    std::vector<SCI_TRIGGER_TREE_BUILDER::NODE> good_bodies, good_branches;
    good_branches.push_back(b.branch(b.condition_input(0), b.actions({})));
    good_bodies.push_back(b.state_body("s1", std::move(good_branches)));
    auto good = b.state_machine(shape, b.resource_list({}), std::move(good_bodies));
    // A used generator refuses a second flow, so the good one needs a fresh handle.
    handle = create();
    entry(handle, good.get(), &bitstream, "good.v", where.c_str(), "Verilog", "Korvel");
    reset(handle);
    EXPECT_FALSE(next(handle, sizeof(buffer), buffer)) << buffer;
    EXPECT_NE(read_text(dir.file("good.v")).find("VALID FILE"), std::string::npos);
    // Must come before dlclose(), since the code that destroys the generator lives in the library.
    destroy(handle);
    dlclose(library);
}

}  // namespace
