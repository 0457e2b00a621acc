#include <string>

#include <gtest/gtest.h>

#include "core_version.h"
#include "nbl_param_array.h"
#include "nbl_port.h"
#include "nbl_test_fixtures.h"
#include "nbl_vector.h"

namespace {

// A generator whose inputs all have defaults, so that nothing is used until
// a test says so.
class HDR_GEN : public NBL_GENERATOR {
public:
    explicit HDR_GEN(const char *text = nullptr, NBL_GENERATOR *parent = nullptr)
        : NBL_GENERATOR(parent, "hdr_gen", text),
          s(this, "S", "", -1), n(this, "N", 0), mode(this, "MODE", "ON|OFF", 1),
          family(this, "DEVICE_FAMILY", "", -1), quiet(this, "QUIET", 0),
          taps(this, "TAPS", -1),
          aclr(this, "aclr"), data(this, "data", 8), ena(this, "ena"), q(this, "q", 8), io(this, "io")
    {
        // Gives the header tests a parameter that can be assigned and must still stay out of the
        // header line.
        quiet.set_not_used_for_hash();
        aclr.set_default_port_value(0);
        data.set_default_port_value(0);
        ena.set_default_port_value(1);
    }

    NBL_PARAMETER_STRING s;
    NBL_PARAMETER_INTEGER n;
    NBL_PARAMETER_STRING mode;
    NBL_PARAMETER_STRING family;
    NBL_PARAMETER_INTEGER quiet;
    NBL_PARAMETER_INTEGER_ARRAY taps;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT data;
    NBL_PORT_INPUT ena;
    NBL_PORT_OUTPUT q;
    NBL_PORT_BIDIR io;
};

// A generator with no parameters of its own, for inherited parameters.
class BARE_GEN : public NBL_GENERATOR {
public:
    explicit BARE_GEN(NBL_GENERATOR *parent = nullptr, const char *text = nullptr)
        : NBL_GENERATOR(parent, "bare_gen", text) {}
    using NBL_GENERATOR::get_inherited_parameter_object;
};

// A sub-generator class whose parameters pass to the enclosing generator.
class INHERIT_GEN : public NBL_GENERATOR {
public:
    INHERIT_GEN() : NBL_GENERATOR(nullptr, "inherit_gen", nullptr),
                    family(this, "DEVICE_FAMILY", "", -1), depth(this, "DEPTH", -1),
                    style(this, "STYLE", "", -1), quiet(this, "NOHASH", -1)
    {
        // The family parameter gets no such call, yet DEVICE_FAMILY passes to the top generator as
        // well, as the header in InheritedParameters shows.
        depth.set_as_inherit_allowed();
        style.set_as_inherit_allowed();
        quiet.set_as_inherit_allowed();
    }
    NBL_PARAMETER_STRING family;
    NBL_PARAMETER_INTEGER depth;
    NBL_PARAMETER_STRING style;
    NBL_PARAMETER_INTEGER quiet;
};

// A generator that reports only the framework library's version.
class VERSION_GEN : public NBL_GENERATOR {
public:
    explicit VERSION_GEN(bool with_entry, bool with_blank_entry = false)
        : NBL_GENERATOR(nullptr, "version_gen", nullptr), m_with_entry(with_entry),
          m_with_blank_entry(with_blank_entry) {}
    // Replaces the inventory, so that a test decides whether there are no entries, one, or one
    // more under the name "_".
    void get_version(NBL_VERSION_MAP &versions) override
    {
        if (m_with_blank_entry)
            versions["_"] = "0000:00:00:00:00:00:PN";
        if (m_with_entry)
            get_tzl_nbl_version(versions);
    }

private:
    bool m_with_entry;
    bool m_with_blank_entry;
};

class TWO_D_GEN : public NBL_GENERATOR {
public:
    // An empty name for the second width leaves matrix with one dimension, so the same class
    // serves both outcomes of has_2d_port().
    explicit TWO_D_GEN(bool second_width)
        : NBL_GENERATOR(nullptr, "two_d_gen", nullptr), width(this, "W", 4), width2(this, "W2", 2),
          flat(this, "flat", "W"), matrix(this, "matrix", "W", second_width ? "W2" : "")
    {
    }
    NBL_PARAMETER_INTEGER width;
    NBL_PARAMETER_INTEGER width2;
    NBL_PORT_INPUT flat;
    NBL_PORT_OUTPUT matrix;
};

class HeaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The count and the language are static and would otherwise carry over from the test
        // before.
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
    }
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
    }
};

struct HEADER_CASE {
    const char *text;       // parameter text
    const char *used;       // ports marked used, blank separated
    const char *constants;  // constant-port texts, blank separated
    const char *header;
};

// Goes through the words from left to right. In "aclr=GND ena=VCC" the blank is at 8, so the first
// word is the 8 characters before it and the next search starts at 9. No blank follows there, so
// the rest is the last word. Two blanks in a row give an empty word, which is skipped.
void apply_words(const char *words, bool constants, NBL_GENERATOR &gen)
{
    std::string list = words;
    size_t start = 0;
    while (start < list.size()) {
        size_t blank = list.find(' ', start);
        std::string word = list.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
        if (!word.empty()) {
            bool done = constants ? gen.set_port_to_constant_value(word.c_str()) : gen.set_port_to_used(word.c_str());
            EXPECT_TRUE(done) << word;
        }
        if (blank == std::string::npos)
            break;
        start = blank + 1;
    }
}

TEST_F(HeaderTest, HeaderLineCases)
{
    const HEADER_CASE cases[] = {
        // Nothing used: the bare element name.
        {"", "", "", "hdr_gen"},
        // Used parameters in registry order; strings quoted, integers plain;
        // a parameter left out of the hash never shows.
        {"S=abc,N=5,QUIET=3", "", "", "hdr_gen N=5 S=\"abc\""},
        {"MODE=on", "", "", "hdr_gen MODE=\"ON\""},
        // Used array elements by element name.
        {"TAPS3=5,TAPS1=7,N=1", "", "", "hdr_gen N=1 TAPS1=7 TAPS3=5"},
        // Options that count for identity show when assigned.
        {"TZL_STRUCTURAL_NETLIST=ON,TZL_FILE=x.v", "", "", "hdr_gen TZL_STRUCTURAL_NETLIST=\"ON\""},
        // Used ports of every direction by name.
        {"", "q data io", "", "hdr_gen data io q"},
        // Inputs tied to their defaults.
        {"", "", "aclr=GND ena=VCC", "hdr_gen aclr(gnd) ena(vcc)"},
        // Tied against the default: an ordinary used port.
        {"", "", "aclr=VCC", "hdr_gen aclr"},
        {"N=2", "q", "ena=vcc", "hdr_gen N=2 ena(vcc) q"},
    };
    for (const auto &c : cases) {
        // A new generator for each case, since used ports and assigned parameters stay with the
        // object.
        HDR_GEN gen(c.text);
        apply_words(c.used, false, gen);
        apply_words(c.constants, true, gen);
        // The argument false keeps the device family as it was assigned; DeviceFamilyTranslation
        // covers true.
        EXPECT_EQ(gen.dump_header(false), c.header) << c.text << " | " << c.used << " | " << c.constants;
        EXPECT_TRUE(read_messages(gen).empty()) << c.text;
    }
}

// Vector parameters must always hold a value, so they have a generator of
// their own.
class VECTOR_GEN : public NBL_GENERATOR {
public:
    explicit VECTOR_GEN(const char *text)
        : NBL_GENERATOR(nullptr, "vector_gen", text), init(this, "INIT", 0, 12), mask(this, "MASK", 1, 4)
    {
        mask.set_not_used_for_hash();
    }
    NBL_PARAMETER_VECTOR init;
    NBL_PARAMETER_VECTOR mask;
};

TEST_F(HeaderTest, VectorValuesInHexadecimal)
{
    VECTOR_GEN gen("INIT=60,MASK=3");
    // 60 is 3C in hexadecimal, and a width of 12 bits takes three digits, hence the leading zero.
    // MASK is assigned too but doesn't count for the hash, so it stays out.
    EXPECT_EQ(gen.dump_header(false), "vector_gen INIT=03C");
    EXPECT_TRUE(read_messages(gen).empty());
}

TEST_F(HeaderTest, InternalOptionsJoinedBySemicolon)
{
    HDR_GEN gen;
    // An empty option is not stored at all. If it were, the header would get an empty entry here,
    // and the joined text below a second semicolon.
    gen.set_morvane_internal_option("");
    EXPECT_EQ(gen.dump_morvane_internal_options_as_string(), "");
    EXPECT_EQ(gen.dump_header(false), "hdr_gen");

    gen.set_morvane_internal_option("A=1");
    gen.set_morvane_internal_option("");
    // The flag decides: with true the attribute joins the internal options, with false it stays
    // out of them.
    gen.set_hdl_attribute("B=2", true);
    gen.set_hdl_attribute("not_an_option", false);
    EXPECT_EQ(gen.dump_morvane_internal_options_as_string(), "A=1;B=2");
    EXPECT_EQ(gen.dump_header(false), "hdr_gen MORVANE_INTERNAL_OPTIONS=A=1;B=2");
}

TEST_F(HeaderTest, DeviceFamilyTranslation)
{
    HDR_GEN gen("DEVICE_FAMILY=Cobbin");
    EXPECT_EQ(gen.dump_header(false), "hdr_gen DEVICE_FAMILY=\"Cobbin\"");
    // Translation happens only in the dumped text and only on request. The parameter still holds
    // the assigned name, and a family with no other name, as in the second generator, comes out
    // unchanged.
    EXPECT_EQ(gen.dump_header(true), "hdr_gen DEVICE_FAMILY=\"Korvel II\"");

    HDR_GEN other("DEVICE_FAMILY=Korvel III");
    EXPECT_EQ(other.dump_header(true), "hdr_gen DEVICE_FAMILY=\"Korvel III\"");
}

TEST_F(HeaderTest, InheritedParameters)
{
    // None of these names is a parameter of this generator. They can be taken up only after
    // tell_inheritable() has made them known.
    BARE_GEN top(nullptr, "DEPTH=16,STYLE=fast,DEVICE_FAMILY=Korvel V,NOHASH=3");
    {
        // The temporary is destroyed at the end of its block, before anything is looked up, so
        // what the top keeps must not point into it.
        INHERIT_GEN temporary;
        top.tell_inheritable(temporary);
    }
    top.initialize_param_list();
    ASSERT_NE(top.get_inherited_parameter_object("NOHASH"), nullptr);
    top.get_inherited_parameter_object("NOHASH")->set_not_used_for_hash();
    // The parameter is assigned and found, but once it is out of the hash its text is empty, the
    // same answer as for a name that doesn't exist.
    EXPECT_EQ(top.dump_inherited_parameter_header_info("NOHASH"), "");

    EXPECT_EQ(top.dump_inherited_parameter_header_info("DEPTH"), " DEPTH=16");
    // The look-up ignores case, and the answer repeats the name as it was asked for, not as it was
    // declared.
    EXPECT_EQ(top.dump_inherited_parameter_header_info("style"), " style=\"fast\"");
    EXPECT_EQ(top.dump_inherited_parameter_header_info("MISSING"), "");

    // A sub-generator answers with the top-level generator's parameters.
    BARE_GEN *sub = new BARE_GEN(&top);
    EXPECT_EQ(sub->dump_inherited_parameter_header_info("DEPTH"), " DEPTH=16");

    // The header lists the inherited parameters in name order.
    EXPECT_EQ(top.dump_header(false), "bare_gen DEPTH=16 DEVICE_FAMILY=\"Korvel V\" STYLE=\"fast\"");
}

TEST_F(HeaderTest, InheritedParameterLeftOutOfHash)
{
    BARE_GEN top(nullptr, "DEPTH=16");
    {
        INHERIT_GEN temporary;
        top.tell_inheritable(temporary);
    }
    top.initialize_param_list();
    // STYLE is known from the temporary, but the text gives it no value. Being inheritable is not
    // enough to show.
    EXPECT_EQ(top.dump_inherited_parameter_header_info("STYLE"), "");  // not assigned
    EXPECT_EQ(top.dump_header(false), "bare_gen DEPTH=16");
}

TEST_F(HeaderTest, DeclaredParameterAndPortList)
{
    HDR_GEN gen;
    gen.mode.set_as_not_included_in_declaration();
    gen.quiet.set_as_not_included_in_declaration();
    // Parameters come first and ports after them, both in name order, and no values are needed to
    // be listed. MODE and QUIET drop out through the two calls above.
    EXPECT_EQ(gen.get_declared_parameter_and_port_list(), "hdr_gen N S aclr data ena io q");
    BARE_GEN bare;
    EXPECT_EQ(bare.get_declared_parameter_and_port_list(), "bare_gen");
}

TEST_F(HeaderTest, VersionLineAndVersionString)
{
    VERSION_GEN gen(true);
    // The entry ends with a blank of its own and another one precedes VERSION_END, hence the two
    // blanks in the expected text.
    EXPECT_EQ(gen.dump_version_header(),
              "VERSION_BEGIN " + ver_get_version() + " tzl_nbl 2017:12:04:11:08:08:PN  VERSION_END");
    EXPECT_STREQ(gen.get_version_string(), "tzl_nbl 2017:12:04:11:08:08:PN ");

    VERSION_GEN empty(false);
    // Without entries the whole line is left out, including its begin and end words.
    EXPECT_EQ(empty.dump_version_header(), "");
    EXPECT_STREQ(empty.get_version_string(), "");

    // The entry named "_" is left out of the version line; the version
    // string keeps its stamp without the name.
    VERSION_GEN blank(true, true);
    EXPECT_EQ(blank.dump_version_header(),
              "VERSION_BEGIN " + ver_get_version() + " tzl_nbl 2017:12:04:11:08:08:PN  VERSION_END");
    EXPECT_STREQ(blank.get_version_string(), "0000:00:00:00:00:00:PN tzl_nbl 2017:12:04:11:08:08:PN ");

    TEST_GEN two(nullptr);
    // Both libraries are listed, in name order, with a blank after each stamp.
    EXPECT_STREQ(two.get_version_string(), "test_gen_lib 2020:01:01:00:00:00:PN tzl_nbl 2017:12:04:11:08:08:PN ");
}

TEST_F(HeaderTest, CopyrightNoticeShape)
{
    for (int language : {0, 1, 2}) {
        NBL_ELEMENT::m_language = language;
        // Only language 1 uses the double slash; 0 and 2 share the double dash.
        const std::string comment = language == 1 ? "//" : "--";
        BARE_GEN gen;
        std::string legal = gen.dump_copyright_header_legal_text();
        int lines = 0;
        size_t start = 0;
        while (start < legal.size()) {
            size_t end = legal.find('\n', start);
            // This has to stop the test: with npos the step at the end of the loop would set start
            // back to 0 and the loop would never finish.
            ASSERT_NE(end, std::string::npos);
            std::string line = legal.substr(start, end - start);
            // The first four characters are the comment mark and two blanks. The size check after
            // it makes sure that some text follows.
            EXPECT_EQ(line.substr(0, 4), comment + "  ") << line;
            EXPECT_GT(line.size(), 4u);
            ++lines;
            start = end + 1;
        }
        EXPECT_EQ(lines, 12);
        EXPECT_EQ(gen.dump_copyright_header(), comment + " " + ver_get_copyright_string() + "\n" + legal);
    }
}

TEST_F(HeaderTest, TimingIdentityIsEmptyWithoutAssignments)
{
    BARE_GEN top;
    BARE_GEN *sub = new BARE_GEN(&top);
    EXPECT_EQ(top.dump_timing_assignments_header(), "");
    // A sub-design asked about an unknown name gives an empty text, like the top without
    // assignments.
    EXPECT_EQ(sub->get_subdesign_timing_assignments_header("nothing"), "");
}

TEST_F(HeaderTest, TwoDimensionalPorts)
{
    // Both generators have the same ports. They differ only in whether matrix names a second
    // width, so flat alone must not count as two-dimensional.
    TWO_D_GEN plain(false);
    EXPECT_FALSE(plain.has_2d_port());
    TWO_D_GEN matrix(true);
    EXPECT_TRUE(matrix.has_2d_port());
    HDR_GEN fixed;
    EXPECT_FALSE(fixed.has_2d_port());
}

}  // namespace
