/*
 * Generates small VHDL hierarchies from generators written here, checks the emitted text for its
 * entities, components, port maps and library clauses, and simulates several of them against a C++
 * model. A top generator's rtl_body creates sub-designs with itself as parent, wires their ports
 * and then calls dump_hdl. The fixture's generate() sets the output file, marks the top's ports as
 * used and starts generation; a test then reads the file back from its scratch directory. The
 * message handler's error count is static and so outlives a generator, which is why it is reset
 * around tests and between loop passes. The simulated entity takes its name from the output file,
 * so design.top has to match the TZL_FILE stem.
 */
#include <algorithm>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "array_child.h"
#include "flat_gen.h"
#include "hdl_testing.h"
#include "nbl_concat.h"
#include "nbl_logic.h"
#include "nbl_msg.h"
#include "nbl_range.h"
#include "nbl_test_fixtures.h"
#include "pm_info.h"

namespace {

size_t count_of_hierarchy_vhdl(const std::string &text, const std::string &what)
{
    // The search resumes one character after the last hit, so overlapping matches count too: "aa"
    // is found twice in "aaa".
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Two like sub-designs and one that differs, chained; the last one reads
// a narrower driver and one of its inputs is tied to a constant.
class HIERARCHY_VHDL_CHAIN_GEN : public NBL_GENERATOR {
public:
    HIERARCHY_VHDL_CHAIN_GEN() : NBL_GENERATOR(nullptr, "chain_gen", ""), a(this, "a", 4), y1(this, "y1", 4), y2(this, "y2", 4),
                  y3(this, "y3", 8), f(this, "f"), g(this, "g"), h(this, "h") {}

    void rtl_body(std::ostream &out) override
    {
        // u1 and u2 get the same parameters and u3 different ones, so three instances come down to
        // two distinct entities. The tests' counts of entities, components and files rest on this.
        FLAT_GEN *u1 = new FLAT_GEN(this, "iname=u1,WIDTH=4,MODE=A");
        FLAT_GEN *u2 = new FLAT_GEN(this, "iname=u2,WIDTH=4,MODE=A");
        FLAT_GEN *u3 = new FLAT_GEN(this, "iname=u3,WIDTH=8,MODE=B");
        u1->data = a;
        u2->data = u1->q;
        u3->data = u2->q;  // 8 bits from 4: repeated twice
        // Only u3 has its enable driven. u1 and u2 leave en open, and the model expects their
        // flags to read 1, while h, the flag of u3, reads 0.
        u3->en = 0;
        y1 = u1->q;
        y2 = u2->q;
        y3 = u3->q;
        f = u1->flag;
        g = u2->flag;
        h = u3->flag;
        dump_hdl(out);
    }

    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT y1;
    NBL_PORT_OUTPUT y2;
    NBL_PORT_OUTPUT y3;
    NBL_PORT_OUTPUT f;
    NBL_PORT_OUTPUT g;
    NBL_PORT_OUTPUT h;
};

hdl_testing::OperatorTest chain_test()
{
    using hdl_testing::Bits;
    using hdl_testing::Port;
    hdl_testing::OperatorTest test;
    // Must equal the stem of TZL_FILE in the tests that use this reference, chain.vhd in both.
    test.design.top = "chain";
    test.design.inputs = {Port::vec("a", 4)};
    // The model returns its values in this order, flags first and then the buses, not in the order
    // the generator declares its ports.
    test.design.outputs = {Port::bit("f"), Port::bit("g"), Port::bit("h"), Port::vec("y1", 4), Port::vec("y2", 4),
                           Port::vec("y3", 8)};
    test.model = [](const std::vector<Bits> &in) {
        uint64_t a = in[0].to_u64();
        // y1 and y2 pass a through, and y3 holds it in both halves: for a = 9 the value is 9 | 144
        // = 153, or 0x99.
        return std::vector<Bits>{Bits(1, 1), Bits(1, 1), Bits(1, 0), Bits(4, a), Bits(4, a), Bits(8, a | (a << 4))};
    };
    test.random_vectors = 30;
    return test;
}

// The scalar output of an array of one slice is a one-bit bus; it drives a
// one-bit vector output whole and a scalar output through its element, which
// declares the array's signal as a one-element vector.
class ONE_BIT_GEN : public NBL_GENERATOR {
public:
    ONE_BIT_GEN() : NBL_GENERATOR(nullptr, "one_bit_gen", ""), a(this, "a", 4), r(this, "r", 1), s(this, "s") {}

    void rtl_body(std::ostream &out) override
    {
        ARRAY_CHILD *u1 = new ARRAY_CHILD(this, 1, "WIDTH=4");
        // Both operands are the same net, and the test's model expects 0 on r and s for whatever
        // value a takes.
        u1->a = a;
        u1->b = a;
        s = u1->z[0];
        r = u1->z;
        dump_hdl(out);
    }

    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT r;
    NBL_PORT_OUTPUT s;
};

class HierarchyVhdlTest : public ::testing::Test {
protected:
    // The count is shared by all generators in the process, so an error left by one test could
    // otherwise show up in the next. Tests that generate more than once reset it again themselves,
    // as SetUp runs only once per test.
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }

    // Parameters are set first, then the ports are marked, then the design is generated. The top
    // has no parent to connect its ports, so they are marked as used by name. A failed ASSERT_TRUE
    // leaves only this helper and not the calling test, which goes on to its own checks.
    void generate(NBL_GENERATOR &gen, const std::string &options, const std::vector<const char *> &ports)
    {
        ASSERT_TRUE(gen.init_param_list_from_string(("TZL_OUTPUT_DIRECTORY=" + scratch.path() + "," + options).c_str(),
                                                    false));
        for (const char *port : ports)
            gen.set_port_to_used(port);
        gen.generate_subdesign(std::cout);
    }

    // GoogleTest builds a new fixture for each test, so tests do not share this directory. Passes
    // of a loop inside one test do, and a file of the same name is written again.
    hdl_testing::ScratchDir scratch;
};

const std::vector<const char *> CHAIN_PORTS = {"a", "y1", "y2", "y3", "f", "g", "h"};

TEST_F(HierarchyVhdlTest, LikeSubDesignsShareOneEntityAndSimulateAsInVerilog)
{
    HIERARCHY_VHDL_CHAIN_GEN gen;
    generate(gen, "TZL_FILE=chain.vhd", CHAIN_PORTS);
    ASSERT_EQ(gen.generator_result(), 0) << read_messages(gen).size();
    std::string text = read_file(scratch.file("chain.vhd"));
    // The top, the 4-bit MODE=A entity shared by u1 and u2, and the 8-bit MODE=B entity of u3.
    // Only the last two need a COMPONENT, while all three instances have a port map.
    EXPECT_EQ(count_of_hierarchy_vhdl(text, " ENTITY  "), 3u) << text;
    EXPECT_EQ(count_of_hierarchy_vhdl(text, "\t COMPONENT  "), 2u) << text;
    EXPECT_EQ(count_of_hierarchy_vhdl(text, "\t END COMPONENT;\n"), 2u);
    EXPECT_EQ(count_of_hierarchy_vhdl(text, "--VALID FILE"), 1u);
    EXPECT_EQ(count_of_hierarchy_vhdl(text, " PORT MAP ( "), 3u);
    // The shared constant signal is declared and driven once.
    EXPECT_EQ(count_of_hierarchy_vhdl(text, "\t SIGNAL  wire_gnd\t:\tSTD_LOGIC;\n"), 1u) << text;
    EXPECT_EQ(count_of_hierarchy_vhdl(text, "\twire_gnd <= '0';\n"), 1u);

    hdl_testing::OperatorTest test = chain_test();
    // The text checks above have already run by now, so they count even where the simulation is
    // skipped for a missing tool.
    auto result = hdl_testing::check_vhdl(test, {scratch.file("chain.vhd")}, scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result;
}

TEST_F(HierarchyVhdlTest, OneBitVectorTakesAOneElementSignalWhole)
{
    ONE_BIT_GEN gen;
    generate(gen, "TZL_FILE=onebit.vhd", {"a", "r", "s"});
    ASSERT_EQ(gen.generator_result(), 0);
    std::string text = read_file(scratch.file("onebit.vhd"));
    using hdl_testing::Bits;
    using hdl_testing::Port;
    hdl_testing::OperatorTest test;
    test.design.top = "onebit";
    test.design.inputs = {Port::vec("a", 4)};
    test.design.outputs = {Port::vec("r", 1), Port::bit("s")};
    // The model ignores its input: r, a one-bit vector, and s, a scalar, are both expected to stay
    // 0.
    test.model = [](const std::vector<Bits> &) { return std::vector<Bits>{Bits(1, 0), Bits(1, 0)}; };
    test.random_vectors = 8;
    auto result = hdl_testing::check_vhdl(test, {scratch.file("onebit.vhd")}, scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result << text;
}

TEST_F(HierarchyVhdlTest, OneFilePerDistinctEntityWhenSingleOutputFileIsOff)
{
    HIERARCHY_VHDL_CHAIN_GEN gen;
    generate(gen, "TZL_FILE=chain.vhd,TZL_SINGLE_OUTPUT_FILE=OFF", CHAIN_PORTS);
    ASSERT_EQ(gen.generator_result(), 0);
    // With the single file switched off, the top's file holds only its own entity but still
    // declares both components it instantiates.
    std::string top = read_file(scratch.file("chain.vhd"));
    EXPECT_EQ(count_of_hierarchy_vhdl(top, " ENTITY  "), 1u) << top;
    EXPECT_EQ(count_of_hierarchy_vhdl(top, "\t COMPONENT  "), 2u);
    std::vector<std::string> files;
    for (auto &entry : gen.get_element_registry()) {
        // The registry also holds elements that are not generators, and an entry may be null, so
        // both are ruled out before the downcast.
        if (!entry.second || !entry.second->is_generator())
            continue;
        std::string entity = static_cast<NBL_GENERATOR *>(entry.second)->get_entity_name();
        std::string file = scratch.file(entity + ".vhd");
        // u1 and u2 report the same entity name and so the same file. Skipping the repeat keeps
        // files free of duplicates, which the size check after the loop and the later simulation
        // depend on.
        if (std::find(files.begin(), files.end(), file) != files.end())
            continue;
        files.push_back(file);
        std::string text = read_file(file);
        EXPECT_EQ(count_of_hierarchy_vhdl(text, " ENTITY  "), 1u) << file;
        EXPECT_NE(text.find("--VALID FILE"), std::string::npos) << file;
        // Each sub-design file is analysed and elaborated on its own.
        auto alone = hdl_testing::run_ghdl({file}, entity, scratch.path());
        HDL_TESTING_SKIP_IF_MISSING(alone);
        EXPECT_TRUE(alone.ok) << alone.output;
    }
    // Two entities for three sub-designs. This also catches a registry walk that found no
    // generators, where the checks inside the loop would pass without having run.
    ASSERT_EQ(files.size(), 2u);
    // The top goes in last, after the entities it instantiates.
    files.push_back(scratch.file("chain.vhd"));
    hdl_testing::OperatorTest test = chain_test();
    auto result = hdl_testing::check_vhdl(test, files, scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result;
}

// A library cell: a primitive sub-design written as an instance of its
// library component.
class CELL : public NBL_GENERATOR {
public:
    // The library argument picks one of three forms. OWN_ENTITY leaves the cell an ordinary
    // sub-design with an entity of its own; an empty string makes it a primitive that names no
    // library; other text makes it a primitive and is passed on as its library list, such as
    // "lpm.lpm_components;work.cells".
    CELL(NBL_GENERATOR *parent, const char *text, const std::string &library)
        : NBL_GENERATOR(parent, "cell_gen", text), width(this, "WIDTH", 4), d(this, "d", "WIDTH"),
          q(this, "q", "WIDTH")
    {
        if (library != OWN_ENTITY)
            set_primitive();
        if (!library.empty() && library != OWN_ENTITY)
            update_vhdl_library(library, false);
    }
    void rtl_body(std::ostream &out) override
    {
        // A plain pass-through, so a design of these cells simulates as a copy of its input.
        q = d;
        dump_hdl(out);
    }
    // In place of a library: the cell is written as an entity of its own.
    static constexpr const char *OWN_ENTITY = "(own entity)";
    void get_version(NBL_VERSION_MAP &versions) override
    {
        // A map that already has the entry is left as it is.
        if (!versions.count("tzl_nbl"))
            get_tzl_nbl_version(versions);
    }
    NBL_PARAMETER_INTEGER width;
    NBL_PORT_INPUT d;
    NBL_PORT_OUTPUT q;
};

// The same cell declared with one more port.
class CELL_WITH_CLEAR : public CELL {
public:
    // The base constructor passes on the same name, cell_gen, so this class and CELL declare one
    // entity with different port lists.
    CELL_WITH_CLEAR(NBL_GENERATOR *parent, const char *text, const std::string &library)
        : CELL(parent, text, library), clr(this, "clr")
    {
        // CELL_TOP never connects clr, so the port rests on this default.
        clr.set_default_port_value(0);
    }
    NBL_PORT_INPUT clr;
};

class CELL_TOP : public NBL_GENERATOR {
public:
    CELL_TOP() : NBL_GENERATOR(nullptr, "cell_top", ""), a(this, "a", 4), y(this, "y", 4), z(this, "z", 4) {}
    void rtl_body(std::ostream &out) override
    {
        CELL *c1 = new CELL(this, "iname=c1,WIDTH=4", library);
        CELL *c2 = differing ? new CELL_WITH_CLEAR(this, "iname=c2,WIDTH=4", library)
                             : new CELL(this, "iname=c2,WIDTH=4", library);
        // Only c1 is told to go without a component declaration; c2 still asks for one. That is
        // why the library test expects one COMPONENT in both of its cases.
        c1->set_use_no_vhdl_component_declarations(no_component);
        c1->d = a;
        c2->d = a;
        y = c1->q;
        z = c2->q;
        dump_hdl(out);
    }
    // This field and the two flags below are read in rtl_body, so a test has to set them before it
    // calls generate().
    std::string library;
    bool no_component = false;
    bool differing = false;
    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT y;
    NBL_PORT_OUTPUT z;
};

const std::vector<const char *> CELL_PORTS = {"a", "y", "z"};

TEST(VhdlLibraryList, ItemsAndMerging)
{
    FLAT_GEN gen;
    gen.update_vhdl_library("lpm.lpm_components;Work.pkg;;later", false);
    NBL_GENERATOR::VHDL_NAME_MAP own = gen.get_vhdl_library_list();
    ASSERT_EQ(own.size(), 2u);  // the empty item ends the list
    EXPECT_EQ(own.begin()->first, "lpm.lpm_components");
    EXPECT_EQ(own.rbegin()->second, "Work.pkg");

    // (item, keep_full, value afterwards): a full entry is never narrowed
    // again; a work item and an item without package are always kept whole.
    struct STEP {
        const char *item;
        bool keep_full;
        const char *value;
    };
    // The first three steps address one entry, as names match in any letter case. It starts as
    // "lpm", is widened to the full name in the spelling of the second step, and then keeps that
    // value although the third step asks for the short form.
    const STEP steps[] = {{"lpm.lpm_components", false, "lpm"},
                          {"LPM.LPM_COMPONENTS", true, "LPM.LPM_COMPONENTS"},
                          {"lpm.lpm_components", false, "LPM.LPM_COMPONENTS"},
                          {"WORK.cells", false, "WORK.cells"},
                          {"altlib", false, "altlib"}};
    NBL_GENERATOR::VHDL_NAME_MAP list;
    for (const STEP &step : steps) {
        gen.add_to_vhdl_library_list(list, step.item, step.keep_full);
        // Indexing would insert an empty value for an item that was not added, which the
        // comparison then reports.
        EXPECT_EQ(list[step.item], step.value) << step.item;
    }
    // Five steps leave three entries: the lpm item, the work item and altlib.
    EXPECT_EQ(list.size(), 3u);
}

TEST_F(HierarchyVhdlTest, LibraryClausesOfPrimitiveSubDesigns)
{
    // A sub-design whose component the architecture declares needs only its
    // library; one without a COMPONENT declaration needs the package itself.
    // A work item gets no LIBRARY clause.
    struct CASE {
        bool no_component;
        const char *clauses;
        size_t components;
    };
    // The clause text is compared together with the line that follows it, so a stray extra clause
    // before that line makes the search fail. With no_component set, the one instance without a
    // declaration is enough to turn "USE lpm.all" into the full package name.
    const CASE cases[] = {
        {false, "\n LIBRARY lpm;\n USE lpm.all;\n\n USE work.cells.all;\n\n--synthesis_resources", 1},
        {true, "\n LIBRARY lpm;\n USE lpm.lpm_components.all;\n\n USE work.cells.all;\n\n--synthesis_resources", 1},
    };
    for (const CASE &c : cases) {
        NBL_MSG_HANDLER::reset_error_count();
        CELL_TOP gen;
        gen.library = "lpm.lpm_components;work.cells";
        gen.no_component = c.no_component;
        generate(gen, "TZL_FILE=cells.vhd", CELL_PORTS);
        ASSERT_EQ(gen.generator_result(), 0);
        std::string text = read_file(scratch.file("cells.vhd"));
        EXPECT_NE(text.find(c.clauses), std::string::npos) << text;
        EXPECT_EQ(count_of_hierarchy_vhdl(text, " LIBRARY lpm;"), 1u);
        EXPECT_EQ(count_of_hierarchy_vhdl(text, "\t COMPONENT  cell_gen\n\t GENERIC \n"), c.components) << text;
        // Sharing one COMPONENT does not merge the instances: c1 and c2 each write their own
        // generic map and port map.
        EXPECT_EQ(count_of_hierarchy_vhdl(text, "\t  GENERIC MAP (\n\t\tWIDTH => 4\n\t  )\n\t  PORT MAP ( \n"), 2u) << text;
    }
}

TEST_F(HierarchyVhdlTest, DifferingDeclarationsOfOneEntityLoseTheirComponents)
{
    // Without a library from the paramodule information the missing
    // library is reported; with one, its package is used.
    PM_DESCRIPTION description;
    description.vhdl_library = "celllib.cell_components";
    for (bool registered : {false, true}) {
        NBL_MSG_HANDLER::reset_error_count();
        // Registration has to come before generation. gen.library stays empty here, so the
        // registered description is the only source of a library name.
        if (registered)
            PM_INFO::register_paramodule("cell_gen", description);
        CELL_TOP gen;
        gen.differing = true;
        generate(gen, "TZL_FILE=cells.vhd", CELL_PORTS);
        // The registration is static and would reach later tests, so it is removed before the
        // first check. The call is also made in the pass that registered nothing.
        PM_INFO::unregister_paramodule("cell_gen");
        std::string text = read_file(scratch.file("cells.vhd"));
        EXPECT_EQ(count_of_hierarchy_vhdl(text, "\t COMPONENT  "), 0u) << text;
        EXPECT_EQ(count_of_hierarchy_vhdl(text, " PORT MAP ( "), 2u);
        size_t warnings = 0;
        for (auto &m : read_messages(gen))
            warnings += m.text.find("VHDL library declaration is needed for the subdesign entity.") != std::string::npos;
        // One warning for each of the two instances, c1 and c2.
        EXPECT_EQ(warnings, registered ? 0u : 2u);
        EXPECT_EQ(count_of_hierarchy_vhdl(text, " LIBRARY celllib;\n USE celllib.cell_components.all;\n"), registered ? 1u : 0u)
            << text;
    }
}

TEST_F(HierarchyVhdlTest, OwnEntitiesOfDifferingDeclarationsKeepTheirComponents)
{
    CELL_TOP gen;
    // With entities of their own the cells are not primitives, so no library is needed and the
    // test expects no messages at all.
    gen.library = CELL::OWN_ENTITY;
    gen.differing = true;
    generate(gen, "TZL_FILE=cells.vhd", CELL_PORTS);
    ASSERT_EQ(gen.generator_result(), 0);
    EXPECT_TRUE(read_messages(gen).empty());
    std::string text = read_file(scratch.file("cells.vhd"));
    // The unused clear input leaves the two alike: one entity, one COMPONENT.
    EXPECT_EQ(count_of_hierarchy_vhdl(text, "\t COMPONENT  "), 1u) << text;
    hdl_testing::OperatorTest test;
    test.design.top = "cells";
    test.design.inputs = {hdl_testing::Port::vec("a", 4)};
    test.design.outputs = {hdl_testing::Port::vec("y", 4), hdl_testing::Port::vec("z", 4)};
    test.model = [](const std::vector<hdl_testing::Bits> &in) { return std::vector<hdl_testing::Bits>{in[0], in[0]}; };
    test.random_vectors = 10;
    auto result = hdl_testing::check_vhdl(test, {scratch.file("cells.vhd")}, scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result;
}

// Sub-design inputs fed by a gate, a concatenation, a scalar into a one-bit
// bus and a one-bit bus into a scalar.
class MIXED_TOP : public NBL_GENERATOR {
public:
    MIXED_TOP()
        : NBL_GENERATOR(nullptr, "mixed_top", ""), a(this, "a", 4), b(this, "b", 4), s(this, "s"), t(this, "t", 1),
          y1(this, "y1", 4), y2(this, "y2", 1), y3(this, "y3", 4), f(this, "f")
    {
    }
    void rtl_body(std::ostream &out) override
    {
        FLAT_GEN *u1 = new FLAT_GEN(this, "iname=u1,WIDTH=4");
        FLAT_GEN *u2 = new FLAT_GEN(this, "iname=u2,WIDTH=1");
        FLAT_GEN *u3 = new FLAT_GEN(this, "iname=u3,WIDTH=4,MODE=B");
        u1->data = a & b;
        // t is a one-bit bus and en a scalar, the reverse of u2->data = s below, where a scalar
        // feeds a bus of width 1.
        u1->en = t;
        u2->data = s;
        // The overloaded comma builds the concatenation with t as the top bit. The parentheses are
        // needed: assignment binds tighter than the comma, so without them data would take t
        // alone. For t = 1 and a = 5 the value is 8 | 5 = 13.
        u3->data = (t, a.range(2, 0));
        y1 = u1->q;
        y2 = u2->q;
        y3 = u3->q;
        f = u1->flag;
        dump_hdl(out);
    }
    NBL_PORT_INPUT a;
    NBL_PORT_INPUT b;
    NBL_PORT_INPUT s;
    NBL_PORT_INPUT t;
    NBL_PORT_OUTPUT y1;
    NBL_PORT_OUTPUT y2;
    NBL_PORT_OUTPUT y3;
    NBL_PORT_OUTPUT f;
};

TEST_F(HierarchyVhdlTest, GateConcatenationAndOneBitDriversOfSubDesignInputs)
{
    using hdl_testing::Bits;
    using hdl_testing::Port;
    for (const char *wires : {"ON", "OFF"}) {
        NBL_MSG_HANDLER::reset_error_count();
        std::string file = std::string("mixed_") + wires + ".vhd";
        MIXED_TOP gen;
        generate(gen, "TZL_FILE=" + file + ",TZL_NO_VHDL_SUBDES_CONCAT_WIRES=" + wires,
                 {"a", "b", "s", "t", "y1", "y2", "y3", "f"});
        ASSERT_EQ(gen.generator_result(), 0) << wires;
        hdl_testing::OperatorTest test;
        // Drops the four characters of ".vhd", so mixed_ON.vhd gives the entity name mixed_ON.
        test.design.top = file.substr(0, file.size() - 4);
        test.design.inputs = {Port::vec("a", 4), Port::vec("b", 4), Port::bit("s"), Port::vec("t", 1)};
        test.design.outputs = {Port::bit("f"), Port::vec("y1", 4), Port::vec("y2", 1), Port::vec("y3", 4)};
        test.model = [](const std::vector<Bits> &in) {
            uint64_t a = in[0].to_u64(), b = in[1].to_u64(), s = in[2].to_u64(), t = in[3].to_u64();
            // The order is that of design.outputs: f follows t through the enable of u1, y1 is the
            // gate, y2 copies s and y3 is the concatenation.
            return std::vector<Bits>{Bits(1, t), Bits(4, a & b), Bits(1, s), Bits(4, (t << 3) | (a & 7))};
        };
        test.random_vectors = 40;
        // Without the signals of their own, the gate and the concatenation
        // are actuals of the port map: legal from VHDL-2008 on.
        hdl_testing::Tools tools;
        tools.vhdl_std = std::string(wires) == "ON" ? "08" : "93c";
        auto result = hdl_testing::check_vhdl(test, {scratch.file(file)}, scratch.path(), tools);
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << wires << "\n" << result << read_file(scratch.file(file));
    }
}

}  // namespace
