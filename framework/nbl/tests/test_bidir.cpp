/*
 * Checks how a bidirectional port of a sub-design records what it drives, which mixed connections
 * it reports, and how ports are written as text in each HDL language. The fixture builds a small
 * netlist, a generator top holding a sub-design sub, and the tests connect ports with operator=
 * before they read lock states, messages or dumped text. Messages are read back through top. The
 * language is static state, so a test sets it before a dump and the fixture restores it.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "nbl_range.h"
#include "nbl_test_fixtures.h"

namespace {

// Rereads the generator's messages at every call and keeps their order, so a caller can compare
// counts around a step and take back() as the newest error.
std::vector<std::string> errors(const NBL_GENERATOR &gen)
{
    std::vector<std::string> out;
    for (auto &m : read_messages(gen))
        if (m.type == "ERROR")
            out.push_back(m.text);
    return out;
}

// Starts with a space because LockRules appends it straight after the part of the message that
// differs by case.
const char *const MIXED_USE =
    " CAUSE : Bidirectional ports of a sub-design can act either as a bidirectional port (can drive another "
    "bidir port only) or as an output port (true output port), but not as both. ACTION : Change the "
    "connections to use either as a bidir port or as an output port.";

class BidirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
        // TearDown deletes only top, so the objects created from here on are given top or a
        // generator below it as their parent.
        top = new TEST_GEN(nullptr, "top", "");
        sub = new TEST_GEN(top, "sub", "iname=u1");
        sub->initialize_param_list();
        // sb belongs to the sub-design, while own, p and q belong to top itself. p is 8 bits wide
        // so that bits 3..0 are a real part of it.
        sb = new NBL_PORT_BIDIR(sub, "sb", 4);
        own = new NBL_PORT_BIDIR(top, "own", 4);
        p = new NBL_PORT_BIDIR(top, "p", 8);
        q = new NBL_PORT_BIDIR(top, "q", 4);
        w1 = new NBL_WIRE(top, "w1", 4);
        w2 = new NBL_WIRE(top, "w2", 4);
        top->set_in_rtl_body();
    }
    void TearDown() override
    {
        top->set_out_of_rtl_body();
        delete top;
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
    }

    TEST_GEN *top, *sub;
    NBL_PORT_BIDIR *sb, *own, *p, *q;
    NBL_WIRE *w1, *w2;
};

TEST_F(BidirTest, LockRules)
{
    struct CASE {
        const char *name;
        std::vector<int> targets;  // 0 w1, 1 w2, 2 q, 3 bits 3..0 of p
        int lock;
        const char *error;
    };
    const CASE cases[] = {
        {"two ordinary ports", {0, 1}, 1, nullptr},
        {"ordinary, then bidirectional", {0, 2}, 1, "already drives other port(s)."},
        {"two bidirectional ports", {2, 3}, 2, "already drives bidir port(s)."},
        {"bidirectional, then ordinary", {3, 0}, 2, "already drives bidir port(s)."},
    };
    for (const auto &k : cases) {
        // The index comes from the address of k, which works because the loop takes the cases by
        // reference. It keeps the names of the sub-designs and ports apart.
        std::string n = std::to_string(&k - cases);
        TEST_GEN *s = new TEST_GEN(top, ("case" + n).c_str(), ("iname=c" + n).c_str());
        s->initialize_param_list();
        NBL_PORT_BIDIR *b = new NBL_PORT_BIDIR(s, "b", 4);
        NBL_WIRE *x = new NBL_WIRE(top, "", 4);
        NBL_WIRE *y = new NBL_WIRE(top, "", 4);
        NBL_PORT_BIDIR *z = new NBL_PORT_BIDIR(top, "z" + n, 4);
        NBL_PORT_BIDIR *v = new NBL_PORT_BIDIR(top, "v" + n, 8);
        // Errors pile up on top from case to case, so the increase is what counts: the third case
        // starts with 1 error from the second and must end with 2.
        size_t before = errors(*top).size();
        NBL_PORT *first_bidir = nullptr;
        for (int t : k.targets) {
            switch (t) {
            case 0: *x = *b; break;
            case 1: *y = *b; break;
            case 2: *z = *b; break;
            default: v->range(3, 0) = *b; break;
            }
            // Remembers the other end as soon as the lock becomes 2. For {2, 3} that is after z is
            // connected, so the later connection to v must leave it unchanged.
            if (!first_bidir && b->is_locked_bidir_port() == 2)
                first_bidir = b->get_driven_bidir_port();
        }
        // The first connection decides the lock and a conflicting one does not change it: {0, 2}
        // gets 1 from x, reports an error for z and stays at 1.
        EXPECT_EQ(b->is_locked_bidir_port(), k.lock) << k.name;
        auto e = errors(*top);
        if (!k.error) {
            EXPECT_EQ(e.size(), before) << k.name;
            continue;
        }
        ASSERT_EQ(e.size(), before + 1) << k.name;
        EXPECT_EQ(e.back(), "NBL_INTERNAL_ERROR: Bidir port " + b->get_hierarchical_name() + " " + k.error + MIXED_USE)
            << k.name;
        if (k.lock == 2) {
            EXPECT_EQ(b->get_driven_bidir_port(), first_bidir) << k.name;  // the first one stays
        }
    }
    // A bidirectional port of the generator itself is not a sub-design's.
    *w1 = *own;
    *q = *own;
    EXPECT_EQ(own->is_locked_bidir_port(), 0);
    EXPECT_TRUE(q->has_special_bidir_driver());
}

TEST_F(BidirTest, SpecialDriver)
{
    p->range(3, 0) = *sb;
    struct CASE {
        int language;
        const char *text;
    };
    for (const CASE &k : {CASE{2, "p(3 DOWNTO 0)"}, CASE{1, "p[3:0]"}, CASE{0, ""}}) {
        NBL_ELEMENT::m_language = k.language;
        std::ostringstream out;
        sb->dump_special_driver_description(out, top, -1);
        EXPECT_EQ(out.str(), k.text) << k.language;
    }
    NBL_PORT_BIDIR *bit = new NBL_PORT_BIDIR(sub, "bit", 1);
    p->range(5, 5) = *bit;
    for (const CASE &k : {CASE{2, "p(5)"}, CASE{1, "p[5:5]"}}) {
        NBL_ELEMENT::m_language = k.language;
        std::ostringstream out;
        bit->dump_special_driver_description(out, top, -1);
        EXPECT_EQ(out.str(), k.text) << k.language;
    }
    // A whole bidirectional port, with a bit index in VHDL.
    NBL_PORT_BIDIR *whole = new NBL_PORT_BIDIR(sub, "whole", 4);
    *q = *whole;
    NBL_ELEMENT::m_language = 2;
    std::ostringstream vhdl;
    whole->dump_special_driver_description(vhdl, top, 2);
    EXPECT_EQ(vhdl.str(), "q(2)");
    EXPECT_TRUE(errors(*top).empty());

    // A range of a port that is not bidirectional cannot be the other end.
    NBL_PORT_BIDIR *odd = new NBL_PORT_BIDIR(sub, "odd", 4);
    // Sets the lock and the other end by hand instead of through an assignment, to pair odd with a
    // range of the wire w1.
    odd->lock_bidir_port(2);
    odd->set_driven_bidir_port(&w1->range(3, 0));
    std::ostringstream none;
    odd->dump_special_driver_description(none, top, -1);
    EXPECT_EQ(none.str(), "");
    auto e = errors(*top);
    ASSERT_EQ(e.size(), 1u);
    // With position 0, rfind can match only at the very start of the text; what follows "range--"
    // is left open.
    EXPECT_EQ(e[0].rfind("NBL_INTERNAL_ERROR: Bidir port top|sub inst u1|odd is illegally connected to a non bidir "
                         "port top|w1|range--",
                         0),
              0u)
        << e[0];
    EXPECT_NE(e[0].find(" through a bidir--bidir connection. CAUSE :  A bidir port is driven by a range object that "
                        "is not derived from a bidir port. This will generate an illegal bidir to bidir connection "
                        "where one of them is as a result, a non bidir port.. ACTION : Properly specify all bidir "
                        "to bidir connections."),
              std::string::npos)
        << e[0];

    // Without the other end, the special driver is the port's own driver.
    NBL_PORT_BIDIR *driven = new NBL_PORT_BIDIR(sub, "driven", 4);
    *driven = *w2;
    NBL_ELEMENT::m_language = 1;
    std::ostringstream own_driver;
    driven->dump_special_driver_description(own_driver, top, -1);
    EXPECT_EQ(own_driver.str(), "w2");
}

TEST_F(BidirTest, Description)
{
    struct CASE {
        int language;
        const char *from_parent;
        const char *own_indexed;
    };
    // With the same arguments, own gets its range in VHDL and MHDL but not in Verilog, and
    // language 3 leaves both texts empty.
    const CASE cases[] = {
        {1, "wire_u1_sb", "own"},
        {2, "wire_u1_sb", "own(3 DOWNTO 0)"},
        {0, "u1.sb[3..0]", "own[3..0]"},
        {3, "", ""},
    };
    for (const auto &k : cases) {
        NBL_ELEMENT::m_language = k.language;
        std::ostringstream from_parent, own_text;
        sb->dump_port_description(from_parent, top, true, nullptr);
        own->dump_port_description(own_text, top, true, nullptr);
        EXPECT_EQ(from_parent.str(), k.from_parent) << k.language;
        EXPECT_EQ(own_text.str(), k.own_indexed) << k.language;
    }
    // Driven, in MHDL a sub-design's bidirectional port is its instance wire.
    *sb = *w1;
    NBL_ELEMENT::m_language = 0;
    std::ostringstream wired;
    sb->dump_port_description(wired, top, false, nullptr);
    EXPECT_EQ(wired.str(), "u1_sb[]");
}

}  // namespace
