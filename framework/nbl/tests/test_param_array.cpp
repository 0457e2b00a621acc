/*
 * Tests parameter arrays, whose elements, such as TAPS3, come into being when they are indexed.
 * Small generators hold such arrays as members; the tests fill them by index, from parameter text
 * or from parent generators, then compare the collected values or the VHDL, Verilog and MHDL text
 * written from them. For inheritance the order matters: a parent first learns the arrays of its
 * sub-generators, then reads its own text, and is then given children. Error messages are read
 * back from the generator, and the shared error count is reset around each test.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "nbl_param_array.h"
#include "nbl_test_fixtures.h"

namespace {

// The error count is static, so an error provoked on purpose in one test would otherwise still be
// counted in the next.
class ParamArrayTest : public ::testing::Test {
protected:
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
};

// A generator with an integer and a string parameter array.
class ARRAY_GEN : public NBL_GENERATOR {
public:
    // The string default is a position in the list, counted from 0, so 1 selects OFF. The integer
    // default is the value itself, with -1 standing for no default. Parameter text given here
    // takes effect through initialize_param_list.
    ARRAY_GEN(NBL_GENERATOR *parent, const char *text = nullptr, int taps_default = 0,
              const char *name = "array_gen")
        : NBL_GENERATOR(parent, name, text),
          taps(this, "TAPS", taps_default),
          modes(this, "MODES", "ON|OFF|AUTO", 1) {}

    using NBL_GENERATOR::set_instance_name;

    NBL_PARAMETER_INTEGER_ARRAY taps;
    NBL_PARAMETER_STRING_ARRAY modes;
};

// Keeps the texts of the messages of type ERROR, in the order read, and drops other types. An
// empty result is how the tests state that nothing went wrong.
std::vector<std::string> error_texts(const NBL_GENERATOR &gen)
{
    std::vector<std::string> out;
    for (auto &m : read_messages(gen))
        if (m.type == "ERROR")
            out.push_back(m.text);
    return out;
}

// Puts the collected values into one string for comparison, each entry with a leading blank:
// values 10 at index 0 and 21 at index 1 give " 0:10 1:21". No values give an empty string.
std::string indexes_and_values(NBL_PARAMETER_ARRAY &array)
{
    NBL_PARAMETER_ARRAY::VALUES values;
    array.collect_values(values);
    std::string text;
    for (auto &entry : values)
        text += " " + std::to_string(entry.first) + ":" + entry.second;
    return text;
}

TEST_F(ParamArrayTest, ElementsAreCreatedOnAccess)
{
    ARRAY_GEN gen(nullptr);
    EXPECT_TRUE(gen.taps.get_elements().empty());
    EXPECT_FALSE(gen.taps.is_used());
    // The reference is kept to show that a later access with the same index returns this very
    // element.
    NBL_PARAMETER_INTEGER &three = gen.taps[3];
    EXPECT_EQ(three.get_name(), "TAPS3");
    // The element has no parent generator; it is reached through its array.
    EXPECT_EQ(three.get_parent(), nullptr);
    EXPECT_EQ(three.get_value(), 0);  // the array's default
    // Creating an element does not make the array used; the assignment to taps[3] further down
    // does.
    EXPECT_FALSE(gen.taps.is_used());
    EXPECT_EQ(&gen.taps[3], &three);   // the same element again
    // A negative index is accepted and becomes part of the name, making a second element.
    EXPECT_EQ(gen.taps[-2].get_name(), "TAPS-2");
    EXPECT_EQ(gen.taps.get_elements().size(), 2u);
    gen.taps[3] = 7;
    EXPECT_TRUE(gen.taps.is_used());
    // TAPS-2 exists but was not assigned, so it is missing from the header text.
    EXPECT_EQ(gen.taps.generate_parameter_array_header_declarations(), " TAPS3=7");

    // String elements take the list and the default of the array.
    EXPECT_EQ(gen.modes[0].get_value(), "OFF");
    // The value is matched without regard to case and stored in the spelling of the list.
    gen.modes[1] = "auto";
    EXPECT_EQ(gen.modes[1].get_value(), "AUTO");
    gen.modes[2] = "on";
    gen.modes[2].set_as_not_included_in_declaration();
    // MODES0 is left out because it was read but not assigned, and MODES2 because it was excluded
    // explicitly.
    EXPECT_EQ(gen.modes.generate_parameter_array_header_declarations(), " MODES1=AUTO");
    EXPECT_TRUE(error_texts(gen).empty());
}

TEST_F(ParamArrayTest, KindsDefaultsAndInheritanceFlags)
{
    TEST_GEN gen(nullptr);
    // For both kinds of array a default of -1 means none, and that also makes the array
    // inherit-never. An array with a default may be inherited.
    NBL_PARAMETER_INTEGER_ARRAY none(&gen, "NONE", -1);
    NBL_PARAMETER_INTEGER_ARRAY eight(&gen, "EIGHT", 8);
    // The names in parentheses are aliases: assigning "off" stores "low", and the default at
    // position 0 reads "high".
    NBL_PARAMETER_STRING_ARRAY listed(&gen, "LISTED", "high(on)|low(off)", 0);
    NBL_PARAMETER_STRING_ARRAY free_text(&gen, "FREE", "", -1);
    NBL_PARAMETER_STRING_ARRAY no_default(&gen, "NODEF", "A|B", -1);

    EXPECT_TRUE(none.is_inherit_never());
    EXPECT_EQ(none.get_default_value(), "");
    EXPECT_TRUE(eight.is_inherit_allowed());
    EXPECT_EQ(eight.get_default_value(), "8");
    EXPECT_TRUE(listed.is_inherit_allowed());
    EXPECT_EQ(listed.get_default_value(), "high");  // without its aliases
    EXPECT_TRUE(free_text.is_inherit_never());
    EXPECT_TRUE(no_default.is_inherit_never());
    EXPECT_EQ(no_default.get_default_value(), "");
    listed[4] = "off";
    EXPECT_EQ(listed[4].get_value(), "low");
    // Assigning an element leaves the default of the array untouched.
    EXPECT_EQ(listed.get_default_value(), "high");

    EXPECT_TRUE(eight.is_integer_parameter_array());
    EXPECT_FALSE(eight.is_string_parameter_array());
    EXPECT_TRUE(listed.is_string_parameter_array());
    EXPECT_TRUE(listed.is_parameter_array());
    EXPECT_FALSE(listed.is_parameter());
    EXPECT_EQ(listed.generate_key(), "PAR_ARY;LISTED");
    // The width goes into the type key, so it has to be set first. Integer arrays appear there as
    // NATURAL.
    listed.set_array_width(4);
    EXPECT_EQ(listed.generate_type_key(), "ARRAY_STRING_4");
    eight.set_array_width(8);
    EXPECT_EQ(eight.generate_type_key(), "ARRAY_NATURAL_8");
    // The lookup ignores case. Arrays are filed apart from plain parameters, so
    // get_parameter_object does not find one.
    EXPECT_EQ(gen.get_parameter_array_object("listed"), &listed);
    EXPECT_EQ(gen.get_parameter_array_object("LPM_WIDTH"), nullptr);
    EXPECT_EQ(gen.get_parameter_object("LISTED"), nullptr);
}

TEST_F(ParamArrayTest, ParameterTextAssignsElements)
{
    struct CASE {
        const char *entry;
        bool result;
        const char *taps;   // collected integer values afterwards
        const char *modes;
    };
    // The trailing digits of a name are the index and the rest names the array, so taps03 is TAPS
    // with index 3. An index too large for an int is held at 2147483647. Entries are taken from
    // left to right up to the first failure: in the last case MODES1 keeps ON while TAPS1 is not
    // reached.
    const CASE cases[] = {
        {"TAPS3=7", true, " 3:7", ""},
        {"taps03=7", true, " 3:7", ""},
        {"TAPS=7", false, "", ""},                 // no index
        {"3=7", false, "", ""},                    // only digits
        {"TAPS2=-4", true, " 2:0", ""},            // negative values read as unassigned
        {"TAPS99999999999=1", true, " 2147483647:1", ""},
        {"MODES0=auto,MODES5=OFF", true, "", " 0:AUTO 5:OFF"},
        {"MODES1=\"a\\b\"", false, "", ""},        // would break generated text
        {"NOPE1=2", false, "", ""},
        {"MODES1=ON,NOPE1=2,TAPS1=1", false, "", " 1:ON"},
    };
    for (const CASE &c : cases) {
        ARRAY_GEN gen(nullptr);
        EXPECT_EQ(gen.init_param_list_from_string(c.entry, false), c.result) << c.entry;
        EXPECT_EQ(indexes_and_values(gen.taps), c.taps) << c.entry;
        EXPECT_EQ(indexes_and_values(gen.modes), c.modes) << c.entry;
    }

    // An element filed under an array key that is not an array is left alone.
    TEST_GEN gen(nullptr);
    TEST_ELEMENT other(&gen, "ODD", "PAR_ARY;");
    // The call returns true although no array took the value, so true alone does not prove an
    // assignment.
    EXPECT_TRUE(gen.assign_value_to_array_parameter("ODD1", "1"));
    EXPECT_EQ(gen.get_parameter_array_object("ODD"), nullptr);
}

TEST_F(ParamArrayTest, SubGeneratorsCollectFromTheNearestLevelFirst)
{
    // Index 1 of TAPS and index 3 of MODES are set at two levels. The nearer one wins for each
    // index separately: bottom sees TAPS0 = 10 from top, but 21 and 22 from middle.
    ARRAY_GEN top(nullptr, "TAPS0=10,TAPS1=11,MODES0=ON,MODES3=AUTO", 0, "top");
    // Applies the text of this level before the next one is built on it. The bottom generator has
    // no text of its own, so its values come from above.
    top.initialize_param_list();
    ARRAY_GEN middle(&top, "TAPS1=21,TAPS2=22,MODES3=ON", 0, "middle");
    middle.initialize_param_list();
    ARRAY_GEN bottom(&middle, nullptr, -1, "bottom");

    EXPECT_EQ(indexes_and_values(bottom.taps), " 0:10 1:21 2:22");
    EXPECT_EQ(indexes_and_values(bottom.modes), " 0:ON 3:ON");
    NBL_PARAMETER_ARRAY::VALUES values;
    // The generator can be asked by array name as well and merges the levels in the same way.
    bottom.collect_parameter_array_values("TAPS", values);
    EXPECT_EQ(values.size(), 3u);
    EXPECT_EQ(values[1], "21");

    // Indexing an element that no level supplied creates it unassigned.
    EXPECT_EQ(bottom.taps.get_elements().size(), 3u);
    // The value is -1 because bottom was built with that default, and reading it adds a fourth
    // element.
    EXPECT_EQ(bottom.taps[5].get_value(), -1);
    EXPECT_EQ(bottom.taps.get_elements().size(), 4u);
    EXPECT_TRUE(error_texts(bottom).empty());
}

// Sub-generator classes that a top-level generator tells about.
class TAPS_SUB : public NBL_GENERATOR {
public:
    explicit TAPS_SUB(NBL_GENERATOR *parent)
        : NBL_GENERATOR(parent, "taps_sub", nullptr),
          taps(this, "TAPS", 0),
          hidden(this, "HIDDEN", -1),
          names(this, "NAMES", "FAST|SLOW", 0) {}
    NBL_PARAMETER_INTEGER_ARRAY taps;
    NBL_PARAMETER_INTEGER_ARRAY hidden;  // inherit never
    NBL_PARAMETER_STRING_ARRAY names;
};

class OTHER_SUB : public NBL_GENERATOR {
public:
    // Declares an array with the same name as in TAPS_SUB, apart from case, but of the string
    // kind, to provoke a clash when both are collected.
    explicit OTHER_SUB(NBL_GENERATOR *parent)
        : NBL_GENERATOR(parent, "other_sub", nullptr), taps(this, "taps", "A|B", 0) {}
    NBL_PARAMETER_STRING_ARRAY taps;
};

class MIDDLE : public NBL_GENERATOR {
public:
    explicit MIDDLE(NBL_GENERATOR *parent) : NBL_GENERATOR(parent, "middle", nullptr) {}
    // The sub-generator is a temporary without a parent, built just to show its arrays. It is gone
    // when this returns, so whatever the receiver keeps must not point into it.
    void get_inheritable() override
    {
        TAPS_SUB sub(nullptr);
        tell_inheritable(sub);
    }
};

class TAPS_TOP : public NBL_GENERATOR {
public:
    explicit TAPS_TOP(const char *text) : NBL_GENERATOR(nullptr, "taps_top", text) {}
    // The order decides the clash over TAPS: middle comes first, so its integer array keeps the
    // name and the string array of OTHER_SUB is passed over.
    void get_inheritable() override
    {
        MIDDLE middle(nullptr);
        tell_inheritable(middle);
        OTHER_SUB other(nullptr);
        tell_inheritable(other);
    }
};

TEST_F(ParamArrayTest, InheritedArraysReachSubGenerators)
{
    TAPS_TOP top("TAPS0=1,TAPS2=3,NAMES1=slow");
    // Has to come before initialize_param_list. TAPS_TOP declares no arrays itself, so without the
    // inherited ones TAPS0 and NAMES1 in its text would have nowhere to go.
    top.get_inheritable();

    // Collected through the middle generator; the first class collected
    // keeps the name, and inherit-never arrays stay behind.
    const auto &inherited = top.get_inherited_parameter_arrays();
    ASSERT_EQ(inherited.size(), 2u);
    ASSERT_TRUE(inherited.count("taps"));
    EXPECT_TRUE(inherited.at("TAPS")->is_integer_parameter_array());
    // The collected array is itself inherit-never, unlike the one in TAPS_SUB, whose default lets
    // it be inherited.
    EXPECT_TRUE(inherited.at("TAPS")->is_inherit_never());
    // The map holds base class pointers, and the value list belongs to string arrays, hence the
    // cast.
    EXPECT_EQ(static_cast<NBL_PARAMETER_STRING_ARRAY *>(inherited.at("NAMES"))->get_value_list(), "FAST|SLOW");
    EXPECT_FALSE(top.assign_value_to_parameter("HIDDEN0", "1"));

    top.initialize_param_list();
    // The reference taken earlier shows the new values, so the text was assigned to the inherited
    // arrays themselves.
    EXPECT_EQ(inherited.at("TAPS")->generate_parameter_array_header_declarations(), " TAPS0=1 TAPS2=3");

    // This middle generator has no TAPS of its own; the values pass through it from top to sub.
    MIDDLE middle(&top);
    TAPS_SUB sub(&middle);
    EXPECT_EQ(indexes_and_values(sub.taps), " 0:1 2:3");
    // No level supplied index 1, so the default of the array in TAPS_SUB applies.
    EXPECT_EQ(sub.taps[1].get_value(), 0);
    EXPECT_EQ(indexes_and_values(sub.names), " 1:SLOW");
    EXPECT_EQ(sub.names[0].get_value(), "FAST");
    EXPECT_TRUE(sub.hidden.get_elements().empty());

    // Directly below the top the inherited list is read as well.
    TAPS_SUB direct(&top);
    EXPECT_EQ(indexes_and_values(direct.taps), " 0:1 2:3");
    EXPECT_TRUE(error_texts(top).empty());
}

TEST_F(ParamArrayTest, CopiesOwnTheirElements)
{
    TEST_GEN gen(nullptr);
    // Created with new so that it can be deleted before the copies are read; copies that shared
    // its elements would then be reading freed memory.
    auto *original = new NBL_PARAMETER_STRING_ARRAY(&gen, "S", "X|Y", 0);
    (*original)[2] = "Y";
    NBL_PARAMETER_STRING_ARRAY copy(*original);
    NBL_PARAMETER_STRING_ARRAY assigned(nullptr, "T", "", -1);
    // Assignment replaces the elements and does not merge them: index 7 must be gone afterwards,
    // leaving the single element 2. The value list comes over as well.
    assigned[7] = "gone";
    assigned = *original;
    delete original;
    EXPECT_EQ(copy[2].get_value(), "Y");
    EXPECT_EQ(assigned.get_elements().size(), 1u);
    EXPECT_EQ(assigned[2].get_value(), "Y");
    EXPECT_EQ(assigned.get_value_list(), "X|Y");
}

// ---------------------------------------------------------------------------
// HDL text

std::string vhdl_aggregate(NBL_PARAMETER_INTEGER_ARRAY &array, bool started)
{
    // The false passed last asks for one aggregate for the whole array. With true each element
    // becomes a generic of its own, as the MODES check below shows.
    std::ostringstream out;
    array.dump_vhdl_parameter_array_assignment(out, started, false);
    return out.str();
}

TEST_F(ParamArrayTest, VhdlAggregates)
{
    struct CASE {
        std::vector<int> indexes;
        int width;
        const char *expected;
    };
    // OTHERS is left out just when the assigned indexes fill 0 to width - 1. Indexes 0, 1, 2 fill
    // a width of 3 but not 4, and a gap at 0 or 1 or an unset width of -1 also needs it. With
    // nothing assigned, nothing is written.
    const CASE cases[] = {
        {{0, 1, 2}, 3, "\t  GENERIC MAP (\n\t\tTAPS => (  0 => 10, 1 => 11, 2 => 12)"},
        {{0, 1, 2}, 4, "\t  GENERIC MAP (\n\t\tTAPS => (  0 => 10, 1 => 11, 2 => 12, OTHERS => 5)"},
        {{0, 1, 2}, -1, "\t  GENERIC MAP (\n\t\tTAPS => (  0 => 10, 1 => 11, 2 => 12, OTHERS => 5)"},
        {{0, 2}, 3, "\t  GENERIC MAP (\n\t\tTAPS => (  0 => 10, 2 => 12, OTHERS => 5)"},
        {{1, 2}, 3, "\t  GENERIC MAP (\n\t\tTAPS => (  1 => 11, 2 => 12, OTHERS => 5)"},
        {{}, 3, ""},
    };
    for (const CASE &c : cases) {
        TEST_GEN gen(nullptr);
        NBL_PARAMETER_INTEGER_ARRAY taps(&gen, "TAPS", 5);
        taps.set_array_width(c.width);
        for (int i : c.indexes)
            taps[i] = 10 + i;
        taps[9];  // never assigned: not written
        EXPECT_EQ(vhdl_aggregate(taps, false), c.expected) << c.width;
    }

    TEST_GEN gen(nullptr);
    NBL_PARAMETER_STRING_ARRAY modes(&gen, "MODES", "ON|OFF", 1);
    modes[0] = "ON";
    // A value outside the list is accepted and written as given.
    modes[1] = "free";
    std::ostringstream out;
    // With the started flag true the text continues an open list, so it begins with a comma in
    // place of the GENERIC MAP header.
    EXPECT_TRUE(modes.dump_vhdl_parameter_array_assignment(out, true, true));
    EXPECT_EQ(out.str(), ",\n\t\tMODES0 => \"ON\",\n\t\tMODES1 => \"free\"");
}

TEST_F(ParamArrayTest, VhdlDeclarations)
{
    TEST_GEN gen(nullptr);
    NBL_PARAMETER_INTEGER_ARRAY taps(&gen, "TAPS", 5);
    NBL_PARAMETER_INTEGER_ARRAY more(&gen, "MORE", -1);
    NBL_PARAMETER_STRING_ARRAY modes(&gen, "MODES", "ON|OFF", 1);
    taps[0] = 1;
    taps[2] = 3;
    modes[1] = "ON";

    // A declaration carries the default of the array, not the assigned value: taps[0] is 1, yet
    // TAPS0 is declared with 5. The assigned elements decide which names appear.
    std::ostringstream per_element;
    EXPECT_TRUE(taps.dump_vhdl_generic_declaration(per_element, false, true));
    EXPECT_TRUE(modes.dump_vhdl_generic_declaration(per_element, true, true));
    EXPECT_EQ(per_element.str(), "\t GENERIC \n\t (\n\t\tTAPS0\t:\tNATURAL := 5;\n\t\tTAPS2\t:\tNATURAL := 5"
                                 ";\n\t\tMODES1\t:\tSTRING := \"OFF\"");

    std::ostringstream whole;
    // A fixed width yields a generated type name, here ARRAY_NATURAL_8, while set_array_type below
    // supplies the name directly.
    taps.set_array_width(8);
    EXPECT_TRUE(taps.dump_vhdl_generic_declaration(whole, false, false));
    modes.set_array_type("MY_TYPE");
    EXPECT_TRUE(modes.dump_vhdl_generic_declaration(whole, true, false));
    // Checked before MORE is written, so that the single error found later can be put down to
    // MORE, which has neither a width nor a type name.
    EXPECT_TRUE(error_texts(gen).empty());
    EXPECT_TRUE(more.dump_vhdl_generic_declaration(whole, true, false));
    EXPECT_EQ(whole.str(), "\t GENERIC \n\t (\n\t\tTAPS\t:\tARRAY_NATURAL_8 := (OTHERS => 5);\n"
                           "\t\tMODES\t:\tMY_TYPE := (OTHERS => \"OFF\");\n"
                           "\t\tMORE\t:\tARRAY( NATURAL range<>) OF ");
    auto errors = error_texts(gen);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "NBL_INTERNAL_ERROR: VHDL parameter array test_gen|MORE has no array type specified "
                         "and has no fixed length. CAUSE : An illegal VHDL parameter array is unbound. "
                         "ACTION : True VHDL style parameter arrays should be declared with a fixed length "
                         "or should have the array type specified.");

    // Each name is declared once over all arrays that share the map.
    std::map<std::string, std::string, LESS_C_STRING> declared;
    // The map compares names without regard to case, so this entry keeps TAPS0 from being
    // declared. The first call writes and records TAPS2, and the second finds both names taken and
    // adds nothing.
    declared["taps0"] = "TAPS0";
    std::ostringstream shared;
    EXPECT_TRUE(taps.dump_vhdl_generic_declaration_for_arrays(shared, false, declared));
    EXPECT_TRUE(taps.dump_vhdl_generic_declaration_for_arrays(shared, true, declared));
    EXPECT_EQ(shared.str(), "\t GENERIC \n\t (\n\t\tTAPS2\t:\tNATURAL := 5");

    // One type line per type key.
    NBL_PARAMETER_INTEGER_ARRAY second(&gen, "SECOND", 0);
    NBL_PARAMETER_STRING_ARRAY names(&gen, "NAMES", "", -1);
    second.set_array_width(8);
    names.set_array_width(8);
    // Shared by all the arrays in the loop. TAPS and SECOND have the same key and give one line,
    // NAMES gives the other, and MORE, having no width, gives none.
    std::map<std::string, std::string, LESS_C_STRING> types;
    std::ostringstream type_lines;
    for (NBL_PARAMETER_ARRAY *array : {static_cast<NBL_PARAMETER_ARRAY *>(&taps),
                                       static_cast<NBL_PARAMETER_ARRAY *>(&names),
                                       static_cast<NBL_PARAMETER_ARRAY *>(&second),
                                       static_cast<NBL_PARAMETER_ARRAY *>(&more)})
        array->dump_vhdl_type_declarations(type_lines, types);
    EXPECT_EQ(type_lines.str(), "\t TYPE ARRAY_NATURAL_8 IS ARRAY ( 0 TO 7)  OF NATURAL;\n"
                                "\t TYPE ARRAY_STRING_8 IS ARRAY ( 0 TO 7)  OF STRING;\n");
    EXPECT_EQ(types.size(), 2u);
}

TEST_F(ParamArrayTest, VerilogAndMhdlAssignments)
{
    TEST_GEN top(nullptr);
    ARRAY_GEN sub(&top);
    // The instance name is the path in front of each defparam entry, so it has to be set before
    // the Verilog is written.
    sub.set_instance_name("u1");
    sub.taps[1] = 4;
    sub.modes[0] = "Auto";
    sub.taps[2];  // unassigned: only in the MHDL declaration form

    std::ostringstream verilog;
    // The last argument is an instance number: -1 leaves the name as u1, while 2 makes it u1_2.
    // Parameter names come out in lower case here.
    EXPECT_TRUE(sub.taps.dump_verilog_parameter_array_assignment(verilog, false, -1));
    EXPECT_TRUE(sub.modes.dump_verilog_parameter_array_assignment(verilog, true, 2));
    EXPECT_EQ(verilog.str(), "\tdefparam\n\t\tu1.taps1 = 4,\n\t\tu1_2.modes0 = \"AUTO\"");

    std::ostringstream declaration;
    // The last argument selects the form: false lists the names of all elements, assigned or not,
    // and true writes name and value of the assigned ones.
    EXPECT_TRUE(sub.taps.dump_mhdl_parameter_array_assignment(declaration, false, false));
    EXPECT_EQ(declaration.str(), "WITH ( \tTAPS1,\tTAPS2");
    std::ostringstream values;
    EXPECT_TRUE(sub.taps.dump_mhdl_parameter_array_assignment(values, false, true));
    EXPECT_TRUE(sub.modes.dump_mhdl_parameter_array_assignment(values, true, true));
    EXPECT_EQ(values.str(), "\n\t\tWITH (\n\t\t\tTAPS1 = 4,\n\t\t\tMODES0 = \"AUTO\"");
    EXPECT_TRUE(error_texts(top).empty());
}

}  // namespace
