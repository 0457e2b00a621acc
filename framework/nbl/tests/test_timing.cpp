/*
 * Builds small generator trees by hand, files timing records and option strings on them, and
 * compares the resulting maps and attribute text exactly. A record names the level it belongs to
 * and two end points, and its constructor files it with them. generate_timing_assignments then
 * turns the level's records into option strings, which options_text prints in the language chosen
 * by m_language: 1 for Verilog, 2 for VHDL, 0 for a form made of OPTIONS lines. The last test runs
 * a whole generation to a Verilog file and hands it to Icarus.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "flat_gen.h"
#include "hdl_testing.h"
#include "nbl_msg.h"
#include "nbl_port.h"
#include "nbl_test_fixtures.h"
#include "nbl_timing.h"

namespace {

// A generator whose protected timing and option operations the tests drive.
class TIMING_GEN : public NBL_GENERATOR {
public:
    // The instance name matters because assignment lines name an end point by it: "u1" gives
    // "-from u1". An array_width of 0 stands for a single instance, which is exported under its
    // plain name without an index.
    TIMING_GEN(NBL_GENERATOR *parent, const char *name, const char *instance = nullptr, int array_width = 0)
        : NBL_GENERATOR(parent, name, "", array_width)
    {
        if (instance)
            set_instance_name(instance);
    }
    using NBL_GENERATOR::add_to_lpm_hint_string;
    using NBL_GENERATOR::export_morvane_internal_options_to_parent;
    using NBL_GENERATOR::generate_timing_assignments;
    using NBL_GENERATOR::get_primitive_subdesign_morvane_internal_options;
    using NBL_GENERATOR::set_entity_name;
    using NBL_GENERATOR::set_use_custom_verilog_output;
    using NBL_GENERATOR::timing_assignments_match;
    using NBL_GENERATOR::update_src_timing_assignments;
};

// m_language is static, so a test that switches to VHDL would change the text of the next one;
// TearDown puts it back to 1. The error count is shared in the same way and is cleared on both
// sides of a test.
class TimingTest : public ::testing::Test {
protected:
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
    }
};

// Leaves m_language at the language asked for, which later calls in the same test then see.
// Printing does not empty the option list, so one generator can be printed in several languages in
// a row.
std::string options_text(NBL_GENERATOR &gen, int language)
{
    NBL_ELEMENT::m_language = language;
    std::ostringstream out;
    gen.dump_morvane_internal_options(out, "");
    return out.str();
}

TEST_F(TimingTest, RecordsAreNumberedFromTheLevelCounterAndFiled)
{
    TIMING_GEN level(nullptr, "level");
    // Sub-designs are made with new and not deleted here, because the parent passed to them owns
    // them.
    TIMING_GEN *a = new TIMING_GEN(&level, "a", "ua");
    TIMING_GEN *b = new TIMING_GEN(&level, "b", "ub");
    NBL_TIMING_ASSIGNMENT *r[3];
    // The three records are equal in type, text and end points and still get ids of their own:
    // they are not merged.
    for (int i = 0; i < 3; ++i)
        r[i] = new NBL_TIMING_ASSIGNMENT(&level, "T", "X=1", a, b, false);
    for (int i = 0; i < 3; ++i) {
        // The id is the key in three maps, the level's own and that of each end point. Despite its
        // name, get_src_timing_assignments also holds the records that end at the generator, as b
        // shows.
        EXPECT_EQ(r[i]->get_assignment_id(), i + 1);
        EXPECT_EQ(level.get_timing_assignments().at(i + 1), r[i]);
        EXPECT_EQ(a->get_src_timing_assignments().at(i + 1), r[i]);
        EXPECT_EQ(b->get_src_timing_assignments().at(i + 1), r[i]);
    }
    // The level owns the records but is an end point of none, so this map stays empty.
    EXPECT_TRUE(level.get_src_timing_assignments().empty());
    // The counter is shared with instance numbering and only grows.
    EXPECT_EQ(level.generate_unique_timing_id(), 4);
    // The direct call above used up 4, so this record gets 5. Ids within a level can therefore
    // have gaps.
    EXPECT_EQ((new NBL_TIMING_ASSIGNMENT(&level, "T", "X=1", a, b, false))->get_assignment_id(), 5);

    // The string names a node of the current source, so it is dropped when the source is replaced.
    r[0]->set_source_string("node");
    r[0]->set_new_source(b);
    EXPECT_EQ(r[0]->get_source_string(), "");
    EXPECT_EQ(r[0]->get_source(), b);

    level.remove_timing_assignment(r[1]);
    EXPECT_EQ(level.get_timing_assignments().count(2), 0u);
    EXPECT_EQ(a->get_src_timing_assignments().count(2), 1u);  // only the own map loses it
}

TEST_F(TimingTest, PrimitiveLevelFilesNothingAndWritesNoLines)
{
    TIMING_GEN level(nullptr, "level");
    // The level is marked primitive before the record is made. The record then stays out of the
    // level's map although it was constructed with that level, and there is nothing to turn into
    // lines.
    level.set_primitive();
    TIMING_GEN *a = new TIMING_GEN(&level, "a", "ua");
    new NBL_TIMING_ASSIGNMENT(&level, "T", "X=1", a, a, false);
    EXPECT_TRUE(level.get_timing_assignments().empty());
    level.generate_timing_assignments();
    EXPECT_TRUE(level.get_internal_options().empty());
}

// One of each form of assignment line between two sub-designs u1 and u2.
void add_line_cases(TIMING_GEN &level, TIMING_GEN *u1, TIMING_GEN *u2)
{
    // The first "=" separates the name from the value and a later one belongs to the value, so
    // this becomes "-name SETTING VALUE=2". With no strings set, the instance names fill -from and
    // -to.
    new NBL_TIMING_ASSIGNMENT(&level, "T", "SETTING=VALUE=2", u1, u2, false);
    // Text without "=" follows -name unchanged, and a string set on an end point takes the place
    // of the instance name.
    NBL_TIMING_ASSIGNMENT *plain = new NBL_TIMING_ASSIGNMENT(&level, "T", "PLAIN", u1, u2, false);
    plain->set_source_string("reg_a");
    plain->set_destination_string("*");
    // The last argument, true, selects the SDC form: text and end points go together inside a
    // quoted SDC_STATEMENT.
    NBL_TIMING_ASSIGNMENT *any = new NBL_TIMING_ASSIGNMENT(&level, "S", "set_max_delay 2", u1, u2, true);
    any->set_source_string("*");
    any->set_destination_string("*");
    // In the SDC form an end point is put between asterisks, so u1 becomes *u1* and node becomes
    // *node*. The bare "*" of the record above is written as it is.
    NBL_TIMING_ASSIGNMENT *named = new NBL_TIMING_ASSIGNMENT(&level, "S", "set_false_path", u1, u2, true);
    named->set_destination_string("node");
    new NBL_TIMING_ASSIGNMENT(&level, "T", "", u1, u2, false);  // no text: no line
}

TEST_F(TimingTest, AssignmentLinesAreExactInVerilogAndVhdl)
{
    // Both rows hold the same four lines joined by semicolons; the frame and the quoting differ. A
    // quote inside the attribute string is escaped with a backslash in Verilog and doubled in
    // VHDL, as the rules of each language demand.
    struct {
        int language;
        std::string expected;
    } cases[] = {
        {1, "(* MORVANE_ATTRIBUTE = {\"-name SETTING VALUE=2 -from u1 -to u2;-name PLAIN -from reg_a -to *;"
            "-name SDC_STATEMENT \\\"set_max_delay 2 -from * -to * \\\";"
            "-name SDC_STATEMENT \\\"set_false_path -from *u1* -to *node* \\\"\"} *)\n"},
        {2, "\t ATTRIBUTE MORVANE_ATTRIBUTE : string;\n"
            "\t ATTRIBUTE MORVANE_ATTRIBUTE OF RTL : ARCHITECTURE IS \"-name SETTING VALUE=2 -from u1 -to u2;"
            "-name PLAIN -from reg_a -to *;-name SDC_STATEMENT \"\"set_max_delay 2 -from * -to * \"\";"
            "-name SDC_STATEMENT \"\"set_false_path -from *u1* -to *node* \"\"\";\n\n"},
    };
    for (auto &c : cases) {
        TIMING_GEN level(nullptr, "level");
        TIMING_GEN *u1 = new TIMING_GEN(&level, "sub", "u1");
        TIMING_GEN *u2 = new TIMING_GEN(&level, "sub", "u2");
        add_line_cases(level, u1, u2);
        // options_text sets the language for printing only; the lines are built before that and
        // take the language set here.
        NBL_ELEMENT::m_language = c.language;
        level.generate_timing_assignments();
        // Five records give four options, since the one with empty text adds none.
        EXPECT_EQ(level.get_internal_options().size(), 4u);
        EXPECT_EQ(options_text(level, c.language), c.expected) << c.language;
    }
}

TEST_F(TimingTest, IdentityTextListsTheEndPointRecords)
{
    TIMING_GEN level(nullptr, "level");
    TIMING_GEN *u1 = new TIMING_GEN(&level, "sub", "u1");
    TIMING_GEN *u2 = new TIMING_GEN(&level, "sub", "u2");
    EXPECT_EQ(u1->dump_timing_assignments_header(), "");
    new NBL_TIMING_ASSIGNMENT(&level, "T", "A=1", u1, u2, false);
    NBL_TIMING_ASSIGNMENT *second = new NBL_TIMING_ASSIGNMENT(&level, "S", "B=1", u1, u2, false);
    second->set_source_string("reg_a");
    second->set_destination_string("*");
    // An end point without a string is named by its generator's key, one with a string by that
    // string. Record 1 therefore shows two keys and record 2 shows reg_a->*, in the order of their
    // ids.
    EXPECT_EQ(u1->dump_timing_assignments_header(),
              "ASSIGNMENT 1:T:" + u1->generate_key() + "->" + u2->generate_key() + " 2:S:reg_a->*");
    EXPECT_EQ(level.dump_timing_assignments_header(), "");
}

TEST_F(TimingTest, ReusedSubDesignTakesOverTheAssignmentsOfTheInstanceItCopies)
{
    TIMING_GEN top(nullptr, "top");
    TIMING_GEN *first = new TIMING_GEN(&top, "mod", "u1");
    TIMING_GEN *second = new TIMING_GEN(&top, "mod", "u2");
    TIMING_GEN *dest = new TIMING_GEN(&top, "dst", "d");
    TIMING_GEN *lone = new TIMING_GEN(&top, "lone", "l");
    // first becomes the instance to copy: it gets the entity name ent_a and is registered with the
    // parent. Both steps come before the match, which looks for an instance by that name.
    first->set_entity_name("ent_a");
    top.register_subdesign_info(first);
    NBL_TIMING_ASSIGNMENT *original = new NBL_TIMING_ASSIGNMENT(&top, "T", "SETTING=ON", first, dest, false);
    // The type differs from the original's in case, "t" against "T", and the two records still
    // count as equal in the match.
    NBL_TIMING_ASSIGNMENT *copy = new NBL_TIMING_ASSIGNMENT(&top, "t", "SETTING=ON", second, dest, false);

    EXPECT_TRUE(lone->timing_assignments_match("ent_a"));     // nothing to take over
    EXPECT_FALSE(second->timing_assignments_match("other"));  // no instance to copy
    // The call does more than answer: on success it leaves the instance names u1 and u2 in the
    // source strings of the two records, so each keeps a line of its own.
    EXPECT_TRUE(second->timing_assignments_match("ent_a"));
    EXPECT_EQ(original->get_source_string(), "u1");
    EXPECT_EQ(copy->get_source_string(), "u2");

    NBL_ELEMENT::m_language = 1;
    top.generate_timing_assignments();
    std::vector<std::string> expected = {"-name SETTING ON -from u1 -to d", "-name SETTING ON -from u2 -to d"};
    EXPECT_EQ(top.get_internal_options(), expected);
}

TEST_F(TimingTest, EndPointsMoveToAReplacementOrToANode)
{
    TIMING_GEN level(nullptr, "level");
    TIMING_GEN *a = new TIMING_GEN(&level, "a", "ua");
    TIMING_GEN *b = new TIMING_GEN(&level, "b", "ub");
    TIMING_GEN *c = new TIMING_GEN(&level, "c", "uc");
    NBL_TIMING_ASSIGNMENT *moved = new NBL_TIMING_ASSIGNMENT(&level, "Move", "X=1", a, b, false);
    NBL_TIMING_ASSIGNMENT *kept = new NBL_TIMING_ASSIGNMENT(&level, "Other", "X=1", a, b, false);
    moved->set_source_string("old");

    // The type is compared without regard to case, so MOVE selects the record of type Move and
    // leaves Other with its source a.
    a->update_src_timing_assignments("MOVE", c);
    EXPECT_EQ(moved->get_source(), c);
    EXPECT_EQ(moved->get_source_string(), "");
    EXPECT_EQ(kept->get_source(), a);
    EXPECT_EQ(c->get_src_timing_assignments().count(moved->get_assignment_id()), 1u);
    // The record is filed with c under the same id while a keeps its entry. Being in a generator's
    // map is therefore no proof that the generator is still an end point of the record.
    EXPECT_EQ(a->get_src_timing_assignments().count(moved->get_assignment_id()), 1u);
    a->update_src_timing_assignments("move", static_cast<NBL_GENERATOR *>(nullptr));  // ignored
    EXPECT_EQ(moved->get_source(), c);

    // This overload keeps the end point and sets its string to the instance name, a bar and the
    // given text. It is called on b, the destination of both records, so the destination strings
    // are concerned; moved has another type and keeps its empty one.
    b->update_src_timing_assignments("Other", std::string("q_reg"));
    EXPECT_EQ(kept->get_destination_string(), "ub|q_reg");
    EXPECT_EQ(moved->get_destination_string(), "");
}

TEST_F(TimingTest, RecordsAreFreedWithTheirGeneratorAndSurviveTheirEnds)
{
    // Run under the leak and address checkers: every record is freed once.
    TIMING_GEN *level = new TIMING_GEN(nullptr, "level");
    TIMING_GEN *a = new TIMING_GEN(level, "a", "ua");
    TIMING_GEN *b = new TIMING_GEN(level, "b", "ub");
    NBL_TIMING_ASSIGNMENT *gone = new NBL_TIMING_ASSIGNMENT(level, "T", "X=1", a, b, false);
    NBL_TIMING_ASSIGNMENT *stays = new NBL_TIMING_ASSIGNMENT(level, "T", "Y=1", b, b, false);
    {
        // The copy has the id of the original, and its destruction at the end of the block must
        // not take the original's entry out of the level's map.
        NBL_TIMING_ASSIGNMENT copy(*stays);
        EXPECT_EQ(copy.get_assignment_id(), stays->get_assignment_id());
    }
    EXPECT_EQ(level->get_timing_assignments().count(stays->get_assignment_id()), 1u);

    // A replacement under the same id takes the slot; the replaced record
    // stays owned by the level.
    NBL_TIMING_ASSIGNMENT *twin = new NBL_TIMING_ASSIGNMENT(*stays);
    level->add_timing_assignment(twin);
    EXPECT_EQ(level->get_timing_assignments().at(stays->get_assignment_id()), twin);
    // The twin is the record in the slot, so its entry goes with it. The slot is then empty and is
    // not given back to the replaced record.
    delete twin;
    EXPECT_EQ(level->get_timing_assignments().count(stays->get_assignment_id()), 0u);

    // The record's source becomes null instead of pointing to a destroyed generator. No line
    // follows below: gone lacks an end, and stays is no longer in the map since the twin took its
    // slot.
    delete a;  // an end point goes first
    EXPECT_EQ(gone->get_source(), nullptr);
    NBL_ELEMENT::m_language = 1;
    level->generate_timing_assignments();
    EXPECT_TRUE(level->get_internal_options().empty());
    // Frees b and the records still owned, including stays, which the map no longer lists.
    delete level;
}

TEST_F(TimingTest, InternalOptionListIsSplitPerLanguage)
{
    TIMING_GEN gen(nullptr, "gen");
    std::string o[5];
    for (int i = 0; i < 5; ++i) {
        // Each option has 500 characters, 499 copies of one letter and an "=", so the letters show
        // which options landed in which piece.
        o[i] = std::string(499, static_cast<char>('a' + i)) + "=";
        gen.set_morvane_internal_option(o[i]);
        if (i == 1)
            gen.set_morvane_internal_option("");  // never written
    }
    // After the fourth option 2,000 characters are written: the fifth opens a new piece.
    EXPECT_EQ(options_text(gen, 1),
              "(* MORVANE_ATTRIBUTE = {\"" + o[0] + ";" + o[1] + ";" + o[2] + ";" + o[3] + ";\",\n\t\t\"" + o[4] +
                  "\"} *)\n");
    // In Verilog and VHDL the semicolon after the fourth option stays at the end of the first
    // piece; VHDL joins the pieces with "&".
    EXPECT_EQ(options_text(gen, 2),
              "\t ATTRIBUTE MORVANE_ATTRIBUTE : string;\n\t ATTRIBUTE MORVANE_ATTRIBUTE OF RTL : ARCHITECTURE IS \"" +
                  o[0] + ";" + o[1] + ";" + o[2] + ";" + o[3] + ";\" & \n\t \"" + o[4] + "\";\n\n");
    // Here each piece is an OPTIONS line of its own, and the first one ends without the semicolon.
    EXPECT_EQ(options_text(gen, 0), "OPTIONS MORVANE_INTERNAL_OPTION = \"" + o[0] + ";" + o[1] + ";" + o[2] + ";" +
                                        o[3] + "\";\nOPTIONS MORVANE_INTERNAL_OPTION = \"" + o[4] + "\";\n\n");

    TIMING_GEN whole(nullptr, "whole");
    // A single option of 2,000 characters is neither cut nor preceded by an empty piece.
    std::string longest(2000, 'x');
    whole.set_morvane_internal_option(longest);
    EXPECT_EQ(options_text(whole, 1), "(* MORVANE_ATTRIBUTE = {\"" + longest + "\"} *)\n");
}

TEST_F(TimingTest, OptionsAreRemovedWithoutRegardToCase)
{
    TIMING_GEN gen(nullptr, "gen");
    for (const char *option : {"A=1", "b=2", "a=1"})
        gen.set_morvane_internal_option(option);
    // Removes both spellings, "A=1" and "a=1", on either side of the option that stays.
    gen.remove_morvane_internal_option("A=1");
    EXPECT_EQ(gen.get_internal_options(), std::vector<std::string>{"b=2"});
}

TEST_F(TimingTest, ExportGivesTheTargetPrefixesOfTheInstance)
{
    // An array of width 3 gives one option per element in Verilog and VHDL, inst_0 to inst_2, but
    // a single one in language 0. Width 1 in VHDL keeps the plain name. Language 3 exports
    // nothing. The last column is true just for the VHDL array, whose loop counts as unrolled once
    // its elements are named one by one.
    struct {
        int language;
        int width;
        bool custom;
        std::vector<std::string> expected;
        bool unrolled;
    } cases[] = {
        {1, 3, false, {"{-to inst_0} X=1", "{-to inst_1} X=1", "{-to inst_2} X=1"}, false},
        {2, 3, false, {"{-to inst_0} X=1", "{-to inst_1} X=1", "{-to inst_2} X=1"}, true},
        {2, 1, false, {"{-to inst} X=1"}, false},
        {0, 3, false, {"{-to inst} X=1"}, false},
        {1, 0, false, {"{-to inst} X=1"}, false},
        {1, 0, true, {}, false},  // a generator that writes its own text keeps its options
        {3, 0, false, {}, false},
    };
    for (auto &c : cases) {
        TIMING_GEN parent(nullptr, "parent");
        TIMING_GEN *child = new TIMING_GEN(&parent, "child", "inst", c.width);
        child->set_morvane_internal_option("X=1");
        // The empty option is stored, hence the size of 2 checked below, but it is not exported.
        child->set_morvane_internal_option("");
        if (c.custom)
            child->set_use_custom_verilog_output();
        NBL_ELEMENT::m_language = c.language;
        child->export_morvane_internal_options_to_parent(nullptr);
        EXPECT_EQ(parent.get_internal_options(), c.expected) << c.language << " " << c.width;
        EXPECT_EQ(child->has_unrolled_vhdl_loop(), c.unrolled);
        EXPECT_EQ(child->get_internal_options().size(), 2u);  // the child keeps its own
    }
}

TEST_F(TimingTest, OnlyPrimitiveSubDesignsExportIntoTheirParent)
{
    TIMING_GEN parent(nullptr, "parent");
    TIMING_GEN *primitive = new TIMING_GEN(&parent, "prim", "p1");
    TIMING_GEN *plain = new TIMING_GEN(&parent, "plain", "n1");
    primitive->set_primitive();
    primitive->set_morvane_internal_option("KEEP=ON");
    plain->set_morvane_internal_option("DROP=ON");
    NBL_ELEMENT::m_language = 1;
    // The call is made on the parent, which collects from its sub-designs. What it takes over gets
    // the same "{-to ...}" prefix as in the export test.
    parent.get_primitive_subdesign_morvane_internal_options();
    EXPECT_EQ(parent.get_internal_options(), std::vector<std::string>{"{-to p1} KEEP=ON"});
}

TEST_F(TimingTest, HintListText)
{
    TIMING_GEN gen(nullptr, "gen");
    std::string hint;
    // The hint grows in place. A separator is written when there is text before it, and an empty
    // value leaves out the "=".
    gen.add_to_lpm_hint_string(hint, "ONE", "");
    EXPECT_EQ(hint, "ONE");
    gen.add_to_lpm_hint_string(hint, "TWO", "2");
    EXPECT_EQ(hint, "ONE, TWO=2");
}

TEST_F(TimingTest, PortAttributesInVerilogAndVhdl)
{
    NBL_ELEMENT::m_language = 1;
    TIMING_GEN gen(nullptr, "gen");
    NBL_PORT_INPUT port(&gen, "p", 4);
    port.set_morvane_internal_option("A=1");
    port.set_morvane_internal_option("B=2");
    std::ostringstream verilog;
    // The Verilog form is a comment without a line end, while the VHDL form is a complete
    // statement that names the port.
    port.dump_morvane_internal_options(verilog);
    EXPECT_EQ(verilog.str(), "/* synthesis MORVANE_ATTRIBUTE=\"A=1;B=2\" */");
    NBL_ELEMENT::m_language = 2;
    std::ostringstream vhdl;
    port.dump_morvane_internal_options(vhdl);
    EXPECT_EQ(vhdl.str(), "\t ATTRIBUTE MORVANE_ATTRIBUTE OF p : SIGNAL IS \"A=1;B=2\";\n");
}

// Two like sub-designs with a timing assignment between them.
class TIMING_TIMED_GEN : public NBL_GENERATOR {
public:
    TIMING_TIMED_GEN() : NBL_GENERATOR(nullptr, "timed_gen", ""), a(this, "a", 4), y(this, "y", 4) {}
    void rtl_body(std::ostream &out) override
    {
        FLAT_GEN *u1 = new FLAT_GEN(this, "iname=u1,WIDTH=4,MODE=A");
        FLAT_GEN *u2 = new FLAT_GEN(this, "iname=u2,WIDTH=4,MODE=A");
        u1->data = a;
        u2->data = u1->q;
        y = u2->q;
        // The record is made before dump_hdl writes the design, so that its line can reach the
        // attribute in front of the module.
        new NBL_TIMING_ASSIGNMENT(this, "T", "SETTING=ON", u1, u2, false);
        dump_hdl(out);
    }
    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT y;
};

TEST_F(TimingTest, GeneratedModuleCarriesTheAssignmentAsAttribute)
{
    hdl_testing::ScratchDir scratch;
    TIMING_TIMED_GEN gen;
    // The module takes its name from the file, not from the generator: timed.v gives "timed",
    // which is also the top name handed to Icarus below.
    ASSERT_TRUE(gen.init_param_list_from_string(
        ("TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=timed.v").c_str(), false));
    gen.set_port_to_used("a");
    gen.set_port_to_used("y");
    gen.generate_subdesign(std::cout);
    ASSERT_EQ(gen.generator_result(), 0);
    std::string text = read_file(scratch.file("timed.v"));
    EXPECT_NE(text.find("(* MORVANE_ATTRIBUTE = {\"-name SETTING ON -from u1 -to u2\"} *)\nmodule  timed"),
              std::string::npos)
        << text;
    // The text search above shows that the attribute is there; this run shows that a Verilog tool
    // accepts it in that place.
    auto run = hdl_testing::run_icarus({scratch.file("timed.v")}, "timed", scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(run);
    EXPECT_TRUE(run.ok) << run.output;
}

}  // namespace
