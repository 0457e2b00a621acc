/*
 * Exercises vector parameters, which hold a number of arbitrary bit width, by assigning ints,
 * texts and wide integers and comparing the resulting width, hex text and posted errors. A value
 * is converted at once when the width is known, is held back while the width depends on a
 * parameter not yet evaluated, or may widen a vector declared with a text default. Each test
 * builds its own generator, since messages are read back per generator. The global error count is
 * shared by them all, so the fixture clears it around each test. Later tests cover reading, lookup
 * by name, copying and the refusal to inherit.
 */
#include <iostream>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "nbl_port.h"
#include "nbl_test_fixtures.h"
#include "nbl_vector.h"

namespace {

// The error count is static and outlives a generator, so it is cleared before and after each test.
// Without this, errors provoked on purpose here would leak into the next test that compares the
// count or a generation result.
class VectorTest : public ::testing::Test {
protected:
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
};

// A generator with vectors of each declaration form.
class VECTOR_VECTOR_GEN : public TEST_GEN {
public:
    explicit VECTOR_VECTOR_GEN(NBL_GENERATOR *parent = nullptr, const char *text = nullptr)
        : TEST_GEN(parent, "vector_gen", text),
          fixed(this, "FIXED", 0, 8),
          by_param(this, "BY_PARAM", 0, "LPM_WIDTH"),
          by_expr(this, "BY_EXPR", 1, "LPM_WIDTH*2+1"),
          text_wide(this, "TEXT_WIDE", "0x0", "LPM_WIDTH") {}

    using NBL_GENERATOR::check_all_required_ports_and_parameters;

    // The width is a plain number, so a value can be converted as soon as it is assigned.
    NBL_PARAMETER_VECTOR fixed;
    // The width names an integer parameter, so values wait until the widths are evaluated. Until
    // then get_width() gives -1.
    NBL_PARAMETER_VECTOR by_param;
    // The width is an expression over a parameter: LPM_WIDTH=16 gives 16*2+1 = 33 bits, and
    // LPM_WIDTH=4 gives 9.
    NBL_PARAMETER_VECTOR by_expr;
    // The default is a text here, and that changes the behaviour: although a width parameter is
    // named, the vector starts at 32 bits, never waits, and widens to fit larger values.
    NBL_PARAMETER_VECTOR text_wide;
};

std::vector<std::string> error_texts_vector(const NBL_GENERATOR &gen)
{
    std::vector<std::string> out;
    // Only messages of type ERROR are kept, in the order read_messages returns them. The tests
    // rely on that order when they compare the first or last entry.
    for (auto &m : read_messages(gen))
        if (m.type == "ERROR")
            out.push_back(m.text);
    return out;
}

const std::string ILLEGAL_TEXT_TAIL =
    " CAUSE : String inputs assigned to vector parameters can be only hex strings (start with 0x) "
    "or binary strings (start with 0b) or decimal strings. ACTION : Specify the correct identifier "
    "at the beginning of the string being assigned to the vector parameter.";

const std::string WIDTH_TAIL =
    " CAUSE : The parameter is being used to specify the width of a vector parameter. But the "
    "parameter does not exist, or is a string parameter. Only integer parameters can be used to "
    "specify widths of vector parameters. ACTION : Use a valid integer parameter name to specify "
    "vector parameter widths.";

TEST_F(VectorTest, DeclaredDefaults)
{
    struct CASE {
        int value;
        int width;
        const char *hex;
        int as_int;
    };
    // An int default of 1 is special and fills the whole width, so 8 bits give FF, not 01. Other
    // values are cut to the low bits: 300 is 0x12C, which leaves 0x2C, or 44. The 100-bit case
    // reads as -1 because the int sees only set bits.
    const CASE cases[] = {
        {1, 8, "FF", 255},     // 1 means every bit set
        {0, 8, "00", 0},
        {5, 8, "05", 5},
        {300, 8, "2C", 44},    // fitted to the width
        {1, 100, "FFFFFFFFFFFFFFFFFFFFFFFFF", -1},
    };
    for (const CASE &c : cases) {
        TEST_GEN gen(nullptr);
        NBL_PARAMETER_VECTOR v(&gen, "V", c.value, c.width);
        EXPECT_EQ(v.get_width(), c.width);
        ASSERT_NE(v.get_default_value(), nullptr);
        EXPECT_EQ(std::string(v.get_default_value()->as_hex_string()), c.hex) << c.value;
        EXPECT_EQ(v.get_default_value_as_int(), c.as_int) << c.value;
        EXPECT_FALSE(v.is_used());
    }

    TEST_GEN gen(nullptr);
    NBL_PARAMETER_VECTOR text_default(&gen, "T", "0x1F0", 8);
    EXPECT_EQ(std::string(text_default.get_default_value()->as_hex_string()), "F0");
    // With neither default nor width given, the vector is 32 bits wide and its int default reads
    // as -1. The fill rule for 1 also holds when the default is set later, while 0x1234 is taken
    // literally.
    NBL_PARAMETER_VECTOR none(&gen, "N");
    EXPECT_EQ(none.get_width(), 32);
    EXPECT_EQ(none.get_default_value_as_int(), -1);
    none.set_default_value(1);
    EXPECT_EQ(std::string(none.get_default_value()->as_hex_string()), "FFFFFFFF");
    none.set_default_value(0x1234);
    EXPECT_EQ(none.get_default_value_as_int(), 0x1234);
    EXPECT_TRUE(read_messages(gen).empty());
}

TEST_F(VectorTest, ValueTextsAtFixedAndFollowingWidths)
{
    struct CASE {
        int width;           // fixed width, or -2 for a width that follows the values
        const char *text;
        int expected_width;
        const char *hex;
    };
    // The following width counts significant bits, not digits: 0x1 with 37 zeros has 38 hex
    // digits, or 152 bits of text, yet needs 37*4+1 = 149 bits. The hex text is padded to the full
    // width, so 0b101 in 8 bits reads 05.
    const CASE cases[] = {
        {8, "0x1F0", 8, "F0"},     // cut to the low bits
        {8, "0X0a", 8, "0A"},
        {8, "0b101", 8, "05"},
        {8, "200", 8, "C8"},
        {8, "0", 8, "00"},
        {100, "0xFEDCBA9876543210FEDCBA987", 100, "FEDCBA9876543210FEDCBA987"},
        {100, "633825300114114700748351602688", 100, "8000000000000000000000000"},  // 2^99
        {100, "0b1" "0000000000" "0000000000" "0000000000" "0000000000" "0000000000"
              "0000000000" "0000000000" "0000000000" "0000000000" "000000000", 100,
         "8000000000000000000000000"},
        {-2, "0b1", 32, "00000001"},                       // follows only when wider
        {-2, "0xFF00000000", 40, "FF00000000"},            // widened to 40
        {-2, "0x1" "0000000000" "0000000000" "0000000000" "0000000", 149,
         "1" "0000000000" "0000000000" "0000000000" "0000000"},
    };
    for (const CASE &c : cases) {
        VECTOR_VECTOR_GEN gen;
        // This vector is built in each round, but used only for a fixed width. The width of 1 is a
        // filler for the -2 cases, where the reference below picks the generator's own
        // text-default vector instead.
        NBL_PARAMETER_VECTOR fixed(&gen, "V", 0, c.width < 0 ? 1 : c.width);
        NBL_PARAMETER_VECTOR &v = c.width < 0 ? gen.text_wide : fixed;
        v = std::string(c.text);
        EXPECT_EQ(v.get_width(), c.expected_width) << c.text;
        EXPECT_EQ(std::string(v.get_value().as_hex_string()), c.hex) << c.text;
        EXPECT_EQ(v.get_value().width(), static_cast<unsigned>(c.expected_width)) << c.text;
        EXPECT_TRUE(v.value_changed());
        EXPECT_TRUE(error_texts_vector(gen).empty()) << c.text;
    }
}

TEST_F(VectorTest, IllegalTextsAreReported)
{
    // Covers a bad digit after each prefix, a prefix with no digits, and decimal texts with a
    // letter or a sign. A minus sign is refused in a text, although the int -1 is accepted as a
    // number.
    for (const char *text : {"0xZZ", "12a", "-5", "0b102", "0x", "x12"}) {
        VECTOR_VECTOR_GEN gen;
        // A good value is stored first, to show that a refused text leaves the previous value in
        // place instead of clearing it.
        gen.fixed = std::string("0x5");
        gen.fixed = std::string(text);
        auto errors = error_texts_vector(gen);
        ASSERT_EQ(errors.size(), 1u) << text;
        EXPECT_EQ(errors[0], "NBL_INTERNAL_ERROR: Vector parameter vector_gen|FIXED is being assigned "
                             "illegal string value " +
                                 std::string(text) + ILLEGAL_TEXT_TAIL);
        EXPECT_EQ(std::string(gen.fixed.get_value().as_hex_string()), "05") << text;
    }
}

// A top-level generator with a fixed-width vector and one whose width comes
// from an integer parameter, configured from text as a host does.
class VECTOR_FLOW_GEN : public NBL_GENERATOR {
public:
    VECTOR_FLOW_GEN()
        : NBL_GENERATOR(nullptr, "vector_flow", ""), width(this, "WIDTH", 4), mask(this, "MASK", 0, 8),
          follows(this, "FOLLOWS", 0, "WIDTH"), a(this, "a", 8), q(this, "q", 8) {}
    void rtl_body(std::ostream &out) override
    {
        // Joins input to output so that the generated design has a real connection to write.
        q = a;
        dump_hdl(out);
    }
    NBL_PARAMETER_INTEGER width;
    NBL_PARAMETER_VECTOR mask;
    NBL_PARAMETER_VECTOR follows;
    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT q;
};

// A text that cannot be read ends the generation with errors, although the
// flow starts its error count after the texts were assigned; its message is
// posted once and counted once, also when a later text replaces the value.
TEST_F(VectorTest, UnreadableTextEndsTheGenerationWithErrors)
{
    struct CASE {
        const char *texts;
        // Serves both as the expected generation result and as the expected number of errors,
        // which works because each failing case posts exactly one.
        int result;
    };
    const CASE cases[] = {
        {"MASK=x,FOLLOWS=1", 1},        {"MASK=12a,FOLLOWS=1", 1}, {"MASK=0b1010,FOLLOWS=1", 0},
        {"MASK=x,MASK=0x5,FOLLOWS=1", 1}, {"MASK=0x5,FOLLOWS=zz", 1},  // read once its width is known
    };
    for (const CASE &c : cases) {
        hdl_testing::ScratchDir dir;
        // Cleared per case, because the count is compared exactly below and would otherwise still
        // hold the error of the case before.
        NBL_MSG_HANDLER::reset_error_count();
        VECTOR_FLOW_GEN gen;
        std::string text = "TZL_OUTPUT_DIRECTORY=" + dir.path() + ",TZL_FILE=v.v," + c.texts;
        // The call succeeds even for an unreadable text. The failure shows only in the result of
        // the generation and in the marker written to the output file.
        EXPECT_TRUE(gen.init_param_list_from_string(text.c_str(), false)) << c.texts;
        gen.set_port_to_used("q");
        gen.generate_subdesign(std::cout);
        EXPECT_EQ(gen.generator_result(), c.result) << c.texts;
        std::vector<std::string> errors = error_texts_vector(gen);
        EXPECT_EQ(errors.size(), static_cast<size_t>(c.result)) << c.texts;
        for (const std::string &error : errors)
            EXPECT_NE(error.find("is being assigned illegal string value"), std::string::npos) << error;
        EXPECT_EQ(NBL_MSG_HANDLER::m_error_count, c.result) << c.texts;
        std::string written = read_file(dir.file("v.v"));
        EXPECT_NE(written.find(c.result ? "ERROR FILE" : "VALID FILE"), std::string::npos) << written;
    }
}

TEST_F(VectorTest, NumberAndWideAssignments)
{
    VECTOR_VECTOR_GEN gen;
    // 0x1FF needs nine bits, so the top one is dropped. For -1 all bits of the width are set,
    // which gives the same FF.
    gen.fixed = 0x1FF;
    EXPECT_EQ(std::string(gen.fixed.get_value().as_hex_string()), "FF");
    gen.fixed = -1;
    EXPECT_EQ(std::string(gen.fixed.get_value().as_hex_string()), "FF");

    // A wider value keeps a fixed width (the value is fitted to it) ...
    MLIB_UINTEGER wide(0xABCD, 16);
    gen.fixed = wide;
    EXPECT_EQ(gen.fixed.get_width(), 8);
    EXPECT_EQ(std::string(gen.fixed.get_value().as_hex_string()), "CD");
    // ... and sets a width that follows the values.
    gen.text_wide = wide;
    EXPECT_EQ(gen.text_wide.get_width(), 16);
    EXPECT_EQ(std::string(gen.text_wide.get_value().as_hex_string()), "ABCD");
    EXPECT_TRUE(error_texts_vector(gen).empty());
}

TEST_F(VectorTest, ValuesWaitForTheWidthParameter)
{
    // BY_PARAM gets 17 set bits for a width of 16. Nothing can be cut yet, as the width is still
    // unknown after the parameter list is read, so the value counts as unassigned and not as
    // changed.
    VECTOR_VECTOR_GEN gen(nullptr, "LPM_WIDTH=16,BY_PARAM=0x1FFFF");
    gen.initialize_param_list();
    EXPECT_EQ(gen.by_param.get_width(), -1);
    EXPECT_TRUE(gen.by_param.has_unassigned_value());
    EXPECT_FALSE(gen.by_param.value_changed());
    gen.by_expr = 0x7;

    // Evaluates the width texts and then converts the held values: 0x1FFFF becomes FFFF at 16
    // bits, and the 7 assigned to the expression vector lands in 33 bits.
    gen.set_vector_parameter_widths();
    EXPECT_EQ(gen.by_param.get_width(), 16);
    EXPECT_FALSE(gen.by_param.has_unassigned_value());
    EXPECT_TRUE(gen.by_param.value_changed());
    EXPECT_EQ(std::string(gen.by_param.get_value().as_hex_string()), "FFFF");
    EXPECT_EQ(gen.by_expr.get_width(), 33);
    EXPECT_EQ(gen.by_expr.get_value().uint(), 7u);
    // A second run leaves fixed widths alone; the text-default vector was
    // never waiting for a width.
    gen.set_vector_parameter_widths();
    EXPECT_EQ(gen.by_param.get_width(), 16);
    EXPECT_EQ(gen.text_wide.get_width(), 32);
    EXPECT_TRUE(error_texts_vector(gen).empty());

    // The width is fixed now.
    gen.by_param.set_width(4);
    auto errors = error_texts_vector(gen);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "NBL_INTERNAL_ERROR: Vector parameter vector_gen|BY_PARAM doesn't allow it's width to be "
              "overridden. CAUSE : The vector parameter has a fixed width specified. This width cannot be "
              "overridden.  ACTION :  Declare the vector parameter with support for width override, or "
              "do not override the vector parameter's width. ");
}

TEST_F(VectorTest, BadWidthsAreReported)
{
    struct CASE {
        const char *expression;
        const char *extra_error;  // posted by the width evaluation itself
    };
    const CASE cases[] = {
        {"LPM_WIDTH-8", nullptr},
        {"MODE", "No integer parameter object MODE"},
        {"NOPE", "No integer parameter object NOPE"},
    };
    for (const CASE &c : cases) {
        TEST_GEN gen(nullptr);
        NBL_PARAMETER_VECTOR v(&gen, "V", 0, c.expression);
        // The value is held, since the width is not known yet. A failed evaluation keeps it in
        // that state: the width stays -1 and the value still counts as unassigned.
        v = std::string("0x3");
        gen.set_vector_parameter_widths();
        EXPECT_EQ(v.get_width(), -1) << c.expression;
        EXPECT_TRUE(v.has_unassigned_value());
        auto errors = error_texts_vector(gen);
        ASSERT_FALSE(errors.empty());
        // The evaluation may post its own error first, so the vector's message is looked for at
        // the end of the list and the evaluation's at the front.
        EXPECT_EQ(errors.back(), "NBL_INTERNAL_ERROR: Invalid parameter " + std::string(c.expression) +
                                     " is used to specify the width of vector parameter test_gen|V." +
                                     WIDTH_TAIL);
        if (c.extra_error) {
            EXPECT_NE(errors.front().find(c.extra_error), std::string::npos) << errors.front();
        }
    }

    // An unknown width without a width parameter refuses values.
    TEST_GEN gen(nullptr);
    NBL_PARAMETER_VECTOR v(&gen, "V", 0, -1);
    // With no width and no parameter that could supply one, there is nothing to wait for. Each of
    // the two assignments posts an error and its value is dropped, not held.
    v = 3;
    v = std::string("0x3");
    auto errors = error_texts_vector(gen);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "NBL_INTERNAL_ERROR: Illegal width setting for Vector parameter test_gen|V" + WIDTH_TAIL);
    EXPECT_FALSE(v.value_changed());
    EXPECT_FALSE(v.has_unassigned_value());
}

TEST_F(VectorTest, ReadingReportsMissingValuesAndInheritance)
{
    VECTOR_VECTOR_GEN gen;
    // Reading an unassigned vector still returns a usable zero of the declared width. The error is
    // posted on each read, so these two reads give two errors.
    EXPECT_EQ(gen.fixed.get_value().width(), 8u);
    EXPECT_TRUE(gen.fixed.get_value().is_zero());
    auto errors = error_texts_vector(gen);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "NBL_INTERNAL_ERROR: Vector parameter vector_gen|FIXED has not been assigned a "
                         "value. CAUSE : The vector parameter has not been assigned a value. ACTION : "
                         "Vector parameters should always be assigned a value.");

    VECTOR_VECTOR_GEN other;
    // A value is assigned first, so that the only error left to post on reading is the one about
    // inheritance.
    other.fixed = 3;
    other.fixed.set_as_inherit_allowed();
    other.fixed.get_value();
    errors = error_texts_vector(other);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "NBL_INTERNAL_ERROR: Vector parameter vector_gen|FIXED allows inheritance, but vector "
              "parameters dont support inheritance. CAUSE : Inheritance of values from parents are "
              "not supported for vector parameters. ACTION : Do not override the default inheritance "
              "of the vector parameter.");
}

TEST_F(VectorTest, ReadingAFollowingWidthInsideRtlBodySettlesPortWidths)
{
    VECTOR_VECTOR_GEN gen;
    gen.fixed = 1;
    gen.text_wide = std::string("0x1");
    gen.set_in_rtl_body();
    // Inside rtl_body, reading a fixed-width vector has no side effect on the ports, but reading
    // one whose width follows its values marks the port connections as made. The order matters,
    // since the flag must still be false after the first read.
    gen.fixed.get_value();
    EXPECT_FALSE(gen.made_port_connection());
    gen.text_wide.get_value();
    EXPECT_TRUE(gen.made_port_connection());
    gen.set_out_of_rtl_body();
    EXPECT_TRUE(error_texts_vector(gen).empty());
}

TEST_F(VectorTest, InheritOnlyVectorRefusesValuesInsideRtlBody)
{
    VECTOR_VECTOR_GEN gen;
    gen.fixed.set_as_inherit_only();
    // Freezing puts the generator in the state of rtl_body without running it. An inherit-only
    // vector then refuses the text, names it in the error and stays unchanged.
    gen.freeze_parameter_assignments();
    gen.fixed = std::string("0x5");
    auto errors = error_texts_vector(gen);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].find("NBL_INTERNAL_ERROR: Inherit only parameter vector_gen|FIXED is being "
                             "assigned a value 0x5 inside rtl_body. CAUSE : "),
              0u);
    EXPECT_FALSE(gen.fixed.value_changed());
}

TEST_F(VectorTest, GeneratorTextLookupAndRequiredCheck)
{
    VECTOR_VECTOR_GEN gen(nullptr, "fixed=0b11,LPM_WIDTH=4,by_param=0xF,by_expr=1,text_wide=0x1");
    // The check also settles the widths: no separate call is made here, yet LPM_WIDTH=4 gives
    // widths 4 and 9. Names in the text and in the lookup are matched without regard to case.
    EXPECT_TRUE(gen.check_all_required_ports_and_parameters());
    EXPECT_EQ(gen.fixed.get_value().uint(), 3u);
    EXPECT_EQ(gen.by_param.get_width(), 4);
    EXPECT_EQ(gen.by_param.get_value().uint(), 15u);
    EXPECT_EQ(gen.by_expr.get_width(), 9);
    EXPECT_TRUE(error_texts_vector(gen).empty());
    EXPECT_EQ(&gen.parameter_vector("Fixed"), &gen.fixed);

    // The check reads every vector once, so an unassigned one is reported.
    VECTOR_VECTOR_GEN missing(nullptr, "fixed=1,by_param=2,by_expr=3");
    missing.check_all_required_ports_and_parameters();
    auto errors = error_texts_vector(missing);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("vector_gen|TEXT_WIDE has not been assigned a value."), std::string::npos);

    NBL_PARAMETER_VECTOR &substitute = gen.parameter_vector("LPM_WIDTH");
    EXPECT_NE(static_cast<NBL_PARAMETER *>(&substitute), static_cast<NBL_PARAMETER *>(&gen.width));
    substitute = 5;  // harmless
    errors = error_texts_vector(gen);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].find("NBL_INTERNAL_ERROR: No parameter object LPM_WIDTH exists in vector_gen CAUSE : "
                             "The parameter object does not exist or is of a different parameter type."),
              0u);
}

TEST_F(VectorTest, CopiesOwnTheirValues)
{
    TEST_GEN gen(nullptr);
    NBL_PARAMETER_VECTOR *original = new NBL_PARAMETER_VECTOR(&gen, "V", 5, 8);
    *original = 9;
    // The default is read before copying, so the copy is made from an original whose default has
    // already been handed out. After the delete, value and default must still be readable from the
    // copy.
    original->get_default_value();
    NBL_PARAMETER_VECTOR copy(*original);
    NBL_PARAMETER_VECTOR assigned(nullptr, "W");
    // Assignment carries over the width as well: the target was declared without one and ends up
    // with the 8 bits of the source.
    assigned = *original;
    delete original;
    EXPECT_EQ(copy.get_value().uint(), 9u);
    EXPECT_EQ(copy.get_default_value()->uint(), 5u);
    EXPECT_EQ(assigned.get_value().uint(), 9u);
    EXPECT_EQ(assigned.get_width(), 8);
}

// A sub-generator class whose vector is marked inheritable.
class VECTOR_SUB : public NBL_GENERATOR {
public:
    explicit VECTOR_SUB(NBL_GENERATOR *parent) : NBL_GENERATOR(parent, "vector_sub", nullptr), v(this, "PATTERN", 0, 8)
    {
        v.set_as_inherit_allowed();
    }
    NBL_PARAMETER_VECTOR v;
};

class VECTOR_TOP : public NBL_GENERATOR {
public:
    explicit VECTOR_TOP(const char *text) : NBL_GENERATOR(nullptr, "vector_top", text) {}
    void get_inheritable() override
    {
        // A temporary instance without a parent is enough to tell the top level which parameters
        // could be inherited. It is gone when this method returns, so nothing may depend on its
        // lifetime.
        VECTOR_SUB sub(nullptr);
        tell_inheritable(sub);
    }
};

TEST_F(VectorTest, VectorsAreNeverInherited)
{
    VECTOR_TOP top("PATTERN=0x5");
    top.get_inheritable();
    // Although the sub-generator marks its vector as inheritable, the vector is not taken over as
    // a parameter of the top level, so assigning to that name fails.
    EXPECT_FALSE(top.assign_value_to_parameter("PATTERN", "0x5"));
    top.initialize_param_list();
    // The parent was given a value for PATTERN, yet the sub-generator built under it does not pick
    // it up and its vector stays unused.
    VECTOR_SUB sub(&top);
    EXPECT_FALSE(sub.v.is_used());
}

}  // namespace
