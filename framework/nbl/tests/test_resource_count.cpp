/*
 * Checks how generators total the resources their netlist would use and how that total comes out
 * as text, as a line in a generated file and as a map. Leaves post counts while their rtl_body
 * runs, and a parent's total takes in its children's counts along with its own units. A primitive
 * counts as a unit of its own kind, and an array multiplies by its slices. Certain generators are
 * answered from a fixed table instead, without running rtl_body. Run counters in the test classes
 * tell a computed answer from one that needed no run.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "nbl_msg.h"
#include "nbl_port.h"
#include "nbl_test_fixtures.h"

namespace {

// A leaf that counts what its netlist would use.
class COUNTING_LEAF : public NBL_GENERATOR {
public:
    // The text is a parameter list such as LUTS=10,REGS=4. A count it leaves out keeps its default
    // of 0.
    COUNTING_LEAF(NBL_GENERATOR *parent, const char *text)
        : NBL_GENERATOR(parent, "counting_leaf", text), luts(this, "LUTS", 0), regs(this, "REGS", 0), a(this, "a", 4),
          y(this, "y", 4)
    {
    }
    void rtl_body(std::ostream &out) override
    {
        y = a;
        ++runs;
        add_to_lcell_resource_count(luts.get_value());
        update_resource_map("reg", regs.get_value());
        // Connections and counts are complete before dump_hdl is called, an order COUNTING_TOP
        // keeps as well.
        dump_hdl(out);
    }
    NBL_PARAMETER_INTEGER luts;
    NBL_PARAMETER_INTEGER regs;
    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT y;
    // Raised once for each run of rtl_body, so a test can see whether a second request ran it
    // again.
    int runs = 0;
};

// A leaf whose class marks itself a primitive: it counts one of its own kind.
class PRIMITIVE_LEAF : public NBL_GENERATOR {
public:
    explicit PRIMITIVE_LEAF(NBL_GENERATOR *parent) : NBL_GENERATOR(parent, "prim_leaf", ""), a(this, "a", 4), y(this, "y", 4)
    {
        // There is no rtl_body here. The mark is enough for the parent to count one unit under
        // prim_leaf, the name given to the base class.
        set_primitive();
    }
    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT y;
};

// Two counting leaves, a primitive and units of its own.
class COUNTING_TOP : public NBL_GENERATOR {
public:
    COUNTING_TOP() : NBL_GENERATOR(nullptr, "counting_top", ""), a(this, "a", 4), y(this, "y", 4) {}
    void rtl_body(std::ostream &out) override
    {
        COUNTING_LEAF *u1 = new COUNTING_LEAF(this, "iname=u1,LUTS=10,REGS=4");
        COUNTING_LEAF *u2 = new COUNTING_LEAF(this, "iname=u2,LUTS=15,REGS=8");
        PRIMITIVE_LEAF *p = new PRIMITIVE_LEAF(this);
        // The chain runs from a through u1, p and u2 to y, so every child's input has a driver.
        u1->a = a;
        p->a = u1->y;
        u2->a = p->y;
        y = u2->y;
        add_to_lcell_resource_count(5);
        // The part after the slash is a divisor and not part of the name, so the total lists this
        // as ram.
        update_resource_map("ram/2", 5);   // counted in pairs: 3
        update_resource_map("spare", 0);   // left out
        update_resource_map("", 7);        // ignored
        dump_hdl(out);
    }
    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT y;
};

class ResourceCountTest : public ::testing::Test {
protected:
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
    }
};

TEST_F(ResourceCountTest, ComputedTextComesOutOnceEvenWhenAskedTwice)
{
    COUNTING_LEAF leaf(nullptr, "LUTS=30,REGS=12");
    // No parent connects the ports of a generator that stands alone, so the test marks them as
    // used by name.
    ASSERT_TRUE(leaf.set_port_to_used("a"));
    ASSERT_TRUE(leaf.set_port_to_used("y"));
    // Units added through add_to_lcell_resource_count are listed under the name lut.
    EXPECT_STREQ(leaf.get_resource_count(), "30 lut;12 reg;");
    EXPECT_STREQ(leaf.get_resource_count(), "30 lut;12 reg;");
    EXPECT_EQ(leaf.runs, 1);
}

TEST_F(ResourceCountTest, SubDesignsHandTheirCountsToTheParent)
{
    std::ostringstream out;
    COUNTING_TOP top;
    for (const char *port : {"a", "y"})
        ASSERT_TRUE(top.set_port_to_used(port));
    // Nothing is written in the counting run.
    std::streambuf *saved = std::cout.rdbuf(out.rdbuf());
    // While the count runs, std::cout writes into out, which would catch any stray netlist text.
    // The next line puts the old buffer back before the checks, so that cout is not left pointing
    // into a local stream.
    std::string text = top.get_resource_count();
    std::cout.rdbuf(saved);
    // For lut the sum is 10 + 15 from the leaves plus 5 of the top's own, for reg it is 4 + 8, and
    // the zero count of spare has no entry. Entries come in name order.
    EXPECT_EQ(text, "30 lut;1 prim_leaf;3 ram;12 reg;");
    EXPECT_EQ(out.str(), "");
    EXPECT_STREQ(top.get_resource_count(), "30 lut;1 prim_leaf;3 ram;12 reg;");
}

TEST_F(ResourceCountTest, GeneratedFileCarriesTheCountsInItsResourcesLine)
{
    hdl_testing::ScratchDir scratch;
    COUNTING_TOP top;
    // Directory and file name are ordinary parameters, so top.v lands in the scratch directory.
    // The joined string is a temporary, but it lives until the call has returned.
    ASSERT_TRUE(top.init_param_list_from_string(("TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=top.v").c_str(),
                                                false));
    for (const char *port : {"a", "y"})
        ASSERT_TRUE(top.set_port_to_used(port));
    top.generate_subdesign(std::cout);
    std::ifstream in(scratch.file("top.v"));
    std::stringstream text;
    text << in.rdbuf();
    // The totals are those of the text form, but here the name precedes the number and a blank
    // stands before the line end.
    EXPECT_NE(text.str().find("//synthesis_resources = lut 30 prim_leaf 1 ram 3 reg 12 \n"), std::string::npos)
        << text.str();
}

// Exposes the counting members to the tests.
class UNIT_GEN : public TEST_GEN {
public:
    UNIT_GEN(NBL_GENERATOR *parent, const char *name, int array_width) : TEST_GEN(parent, name, nullptr, array_width) {}
    using NBL_GENERATOR::set_entity_name;
    using NBL_GENERATOR::update_resource_map;
    void make_primitive() { set_primitive(); }
};

TEST_F(ResourceCountTest, UnitsOfPrimitivesAndArrays)
{
    // The first four generators add to this one map, and each call leaves the entries of the
    // earlier ones in place.
    std::map<std::string, int, LESS_C_STRING> total;

    UNIT_GEN named(nullptr, "prim_a", 0);
    named.make_primitive();
    // Once an entity name is set, a primitive is counted under it: the map gets lib_cell and not
    // prim_a.
    named.set_entity_name("lib_cell");
    named.count_total_subdesign_resources(total);

    UNIT_GEN unnamed(nullptr, "prim_b", 0);
    unnamed.make_primitive();
    unnamed.count_total_subdesign_resources(total);

    // Alike slices: every count of the map four times.
    UNIT_GEN array(nullptr, "arr", 4);
    // Three units in each of 4 slices make the 12 expected below.
    array.update_resource_map("lut", 3);
    array.count_total_subdesign_resources(total);

    // A primitive array without counts of its own: one unit per slice.
    UNIT_GEN primitive_array(nullptr, "prim_c", 3);
    primitive_array.make_primitive();
    primitive_array.count_total_subdesign_resources(total);

    std::map<std::string, int, LESS_C_STRING> expected = {{"lib_cell", 1}, {"prim_b", 1}, {"lut", 12}, {"prim_c", 3}};
    EXPECT_EQ(total, expected);

    // A not supported generator counting into its own map counts itself.
    UNIT_GEN unsupported(nullptr, "gone", 0);
    unsupported.set_not_supported();
    // The const_cast allows the generator's own map to be passed as the total, so that the map
    // read from and the map added to are the same object.
    auto &own = const_cast<std::map<std::string, int, LESS_C_STRING> &>(unsupported.get_resource_map());
    unsupported.count_total_subdesign_resources(own);
    EXPECT_EQ(unsupported.return_resource_count_as_string(), "1 gone;");
}

// The floating-point function generators answer from a fixed table; the
// arctangent has no OPERATION parameter.
class FIXED_GEN : public NBL_GENERATOR {
public:
    FIXED_GEN(const char *name, const char *text)
        : NBL_GENERATOR(nullptr, name, text), family(this, "DEVICE_FAMILY", "", -1)
    {
    }
    void rtl_body(std::ostream &out) override
    {
        ++runs;
        dump_hdl(out);
    }
    NBL_PARAMETER_STRING family;
    int runs = 0;
};

class FIXED_OPERATION_GEN : public FIXED_GEN {
public:
    FIXED_OPERATION_GEN(const char *name, const char *text)
        : FIXED_GEN(name, text), operation(this, "OPERATION", "SIN|COS", -1)
    {
    }
    NBL_PARAMETER_STRING operation;
};

TEST_F(ResourceCountTest, FixedAnswersByKindAndFamily)
{
    struct CASE {
        const char *name;
        const char *text;
        const char *answer;
    };
    // Generator names and OPERATION values match in either case, as the second row shows. A family
    // the table does not know gets the same answer as Korvel. These texts end without a semicolon,
    // unlike counted ones such as 30 lut;12 reg;.
    const CASE cases[] = {
        {"mrvfp_sincos", "OPERATION=SIN,DEVICE_FAMILY=Korvel V", "7 dsp_block; 2697 lut; 4900 reg"},
        {"MRVFP_SINCOS", "OPERATION=cos,DEVICE_FAMILY=Pendra V", "7 dsp_block; 2631 lut; 3632 reg"},
        {"mrvfp_atan", "DEVICE_FAMILY=Quillo 10", "10 dsp_block; 2350 lut; 4894 reg"},
        {"mrvfp_atan", "DEVICE_FAMILY=Korvel IV", "27 dsp_18bit; 2320 lut; 3929 reg"},
        {"mrvfp_sincos", "OPERATION=SIN,DEVICE_FAMILY=KorvelIII", "16 dsp_18bit; 2723 lut; 4379 reg"},
        {"mrvfp_sincos", "OPERATION=COS,DEVICE_FAMILY=Korvel II GX", "32 dsp_9bit; 2696 lut; 3366 reg"},
        {"mrvfp_atan", "DEVICE_FAMILY=Korvel", "52 dsp_9bit; 8298 lut; 2347 reg"},
        {"mrvfp_atan", "DEVICE_FAMILY=No Such Family", "52 dsp_9bit; 8298 lut; 2347 reg"},
    };
    for (const CASE &c : cases) {
        bool atan = std::string(c.name) == "mrvfp_atan";
        FIXED_GEN *gen = atan ? new FIXED_GEN(c.name, c.text) : new FIXED_OPERATION_GEN(c.name, c.text);
        EXPECT_STREQ(gen->get_resource_count(), c.answer) << c.name << " " << c.text;
        EXPECT_STREQ(gen->get_resource_count(), c.answer) << c.name << " " << c.text;
        // Zero runs after two requests show that the answer did not come from a netlist.
        EXPECT_EQ(gen->runs, 0);
        delete gen;
    }
}

TEST_F(ResourceCountTest, SincosWithoutOperationCountsItsNetlist)
{
    FIXED_GEN gen("mrvfp_sincos", "DEVICE_FAMILY=Korvel V");
    // Without an OPERATION parameter the table is not used, so rtl_body runs. It posts no counts,
    // which leaves the text empty.
    EXPECT_STREQ(gen.get_resource_count(), "");
    EXPECT_EQ(gen.runs, 1);
    // An empty result counts as computed too: asking again does not start a second run.
    EXPECT_STREQ(gen.get_resource_count(), "");
    EXPECT_EQ(gen.runs, 1);
}

}  // namespace
