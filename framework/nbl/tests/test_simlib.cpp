#include <sstream>

#include <gtest/gtest.h>

#include "nbl_msg.h"
#include "nbl_port.h"
#include "nbl_test_fixtures.h"
#include "pm_info.h"

namespace {

// A leaf from a simulation library; primitive by its class or not.
class LIBRARY_LEAF : public NBL_GENERATOR {
public:
    LIBRARY_LEAF(NBL_GENERATOR *parent, const char *name, const char *text, const char *library, bool primitive)
        : NBL_GENERATOR(parent, name, text), a(this, "a", 2), y(this, "y", 2)
    {
        update_vhdl_library(library, false);
        if (primitive)
            set_primitive();
    }
    void rtl_body(std::ostream &out) override
    {
        y = a;
        dump_hdl(out);
    }
    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT y;
};

// A chain of leaves; the test decides which.
struct LEAF_SPEC {
    const char *name;
    const char *library;
    bool primitive;
};

class CHAIN_TOP : public NBL_GENERATOR {
public:
    CHAIN_TOP(const char *text, std::vector<LEAF_SPEC> leaves, const char *library = "")
        : NBL_GENERATOR(nullptr, "chain_top", text), a(this, "a", 2), y(this, "y", 2), m_leaves(std::move(leaves))
    {
        update_vhdl_library(library, false);
    }
    void rtl_body(std::ostream &out) override
    {
        ++runs;
        NBL_PORT *previous = &a;
        int n = 0;
        for (const LEAF_SPEC &spec : m_leaves) {
            std::string text = "iname=u" + std::to_string(n++);
            LIBRARY_LEAF *leaf = new LIBRARY_LEAF(this, spec.name, text.c_str(), spec.library, spec.primitive);
            leaf->a = *previous;
            previous = &leaf->y;
        }
        y = *previous;
        if (not_supported)
            set_not_supported();
        dump_hdl(out);
    }
    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT y;
    int runs = 0;
    bool not_supported = false;

private:
    std::vector<LEAF_SPEC> m_leaves;
};

class SimulationLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
    }
};

TEST_F(SimulationLibraryTest, LibrariesOfPrimitiveSubDesignsOnceEach)
{
    std::ostringstream out;
    std::streambuf *saved = std::cout.rdbuf(out.rdbuf());
    CHAIN_TOP top("TZL_BLACKBOX_LIST=listed_leaf",
                  {{"cell_a", "corelib.core_components", true},
                   {"cell_b", "CORELIB.core_components;mathlib.math_pkg", true},
                   {"netlist_leaf", "ignored.pkg", false},
                   {"listed_leaf", "seqlib.seq_pkg", false}});
    std::string first = top.get_simulation_library();
    std::string second = top.get_simulation_library();
    std::cout.rdbuf(saved);
    EXPECT_EQ(first, "corelib;mathlib;seqlib;");
    EXPECT_EQ(second, first);
    EXPECT_EQ(top.runs, 1);
    EXPECT_EQ(out.str(), "");                // nothing is written
    EXPECT_EQ(NBL_ELEMENT::m_language, 2);  // MHDL became VHDL
}

TEST_F(SimulationLibraryTest, NoLibrariesAnswersNoSimlib)
{
    CHAIN_TOP top("", {{"netlist_leaf", "", false}, {"other_leaf", "ignored.pkg", false}});
    EXPECT_STREQ(top.get_simulation_library(), "no_simlib");
    EXPECT_STREQ(top.get_simulation_library(), "no_simlib");
}

TEST_F(SimulationLibraryTest, NotSupportedGeneratorNamesItsOwnLibraries)
{
    CHAIN_TOP top("", {{"cell_a", "corelib.core_components", true}}, "lib.pkg;other.pkg2");
    top.not_supported = true;
    EXPECT_STREQ(top.get_simulation_library(), "lib;other;");
}

TEST_F(SimulationLibraryTest, TopLevelBlackBoxJoinsItsLibraries)
{
    PM_DESCRIPTION description;
    description.has_simulation_model = true;
    PM_INFO::register_paramodule("chain_top", description);
    CHAIN_TOP top("TZL_AUTO_BLACKBOX=ALL", {}, "lib.pkg;other.pkg2");
    EXPECT_STREQ(top.get_simulation_library(), "lib;other");
    EXPECT_EQ(top.runs, 0);
    PM_INFO::unregister_paramodule("chain_top");
}

}  // namespace
