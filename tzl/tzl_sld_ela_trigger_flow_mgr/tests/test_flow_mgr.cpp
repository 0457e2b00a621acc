// The flow manager's module, action word, names, chain and refused flows,
// through its class and entry point.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "sld_trigtree_builder.h"
#include "tzl_sld_ela_trigger_flow_mgr.h"

namespace {

using NODE = SCI_TRIGGER_TREE_BUILDER::NODE;
using SHAPE = SCI_FLOW_CONTROL_STATE_MACHINE::SHAPE;

template <class... T> std::vector<NODE> list(T... nodes)
{
    std::vector<NODE> all;
    (all.push_back(std::move(nodes)), ...);
    return all;
}

class FlowMgr : public ::testing::Test {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }

    // Runs the entry point on a new generator into "flow.v"; the text
    // written ("" for none), with the result and the messages kept.
    std::string run(SCI_FLOW_CONTROL_STATE_MACHINE *root, const std::string &bitstream = "",
                    const char *language = "Verilog", const char *file = "flow.v")
    {
        TZL_SLD_ELA_TRIGGER_FLOW_MGR gen;
        gen.get_inheritable();  // as the plug-in's create does
        std::remove(m_dir.file(file).c_str());
        tzl_sld_ela_trigger_flow_mgr(&gen, root, &bitstream, file, (m_dir.path() + "/").c_str(), language,
                                     "Korvel");
        m_result = gen.generator_result();
        m_messages = messages_of(gen, true);
        NBL_MSG_HANDLER::reset_error_count();
        return read_text(m_dir.file(file));
    }

    hdl_testing::ScratchDir m_dir;
    int m_result = -1;
    std::vector<std::string> m_messages;
    SCI_TRIGGER_TREE_BUILDER b;
};

TEST_F(FlowMgr, Probe)
{
    SHAPE shape;
    shape.state_count = 3;
    shape.counter_resource_count = 1;
    shape.flag_resource_count = 2;
    shape.post_fill_count_width = 4;
    shape.condition_input_width = 4;
    auto root = b.state_machine(
        shape, b.resource_list(list(b.counter(0, 4), b.flag(0), b.flag(1))),
        list(b.state_body("s1", list(b.branch(b.compare(SCI_COMPARE_GREATER, 4, 0, false, b.counter(0, 4), b.constant(5, 4)),
                                              b.actions(list(b.go_to(1), b.counter_action(0, false, true)))),
                                     b.branch(nullptr, b.actions(list(b.flag_action(1, true, true)))))),
             b.state_body("s2", list(b.branch(b.condition_input(2), b.actions(list(b.trigger(false, 7), b.store(true))))))));
    std::string text = run(root.get(), "1010");
    for (auto &m : m_messages) std::cout << m << "\n";
    std::cout << text;
    EXPECT_EQ(m_result, 0);
}

}  // namespace
