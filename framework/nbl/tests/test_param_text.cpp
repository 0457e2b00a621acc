#include <gtest/gtest.h>

#include "nbl_port.h"
#include "nbl_test_fixtures.h"

namespace {

class TEXT_GEN : public NBL_GENERATOR {
public:
    TEXT_GEN(NBL_GENERATOR *parent = nullptr, const char *text = nullptr, int array_width = 0)
        : NBL_GENERATOR(parent, "text_gen", text, array_width),
          a(this, "A", "", -1), b(this, "B", 0), pipe(this, "LPM_PIPELINE", 0),
          width(this, "LPM_WIDTH", 1), rep(this, "LPM_REPRESENTATION", "SIGNED|UNSIGNED", 1),
          hint(this, "HINT_VALUE", "", -1),
          in(this, "dataa", "LPM_WIDTH"), one(this, "cin"), out(this, "result", 1)
    {
        one.set_default_port_value(1);
        hint.set_as_lpm_hint();
    }
    NBL_PARAMETER_STRING a;
    NBL_PARAMETER_INTEGER b;
    NBL_PARAMETER_INTEGER pipe;
    NBL_PARAMETER_INTEGER width;
    NBL_PARAMETER_STRING rep;
    NBL_PARAMETER_STRING hint;
    NBL_PORT_INPUT in;
    NBL_PORT_INPUT one;
    NBL_PORT_OUTPUT out;
};

class ParamTextTest : public ::testing::Test {
protected:
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
};

struct PARAM_TEXT_TEXT_CASE {
    const char *text;
    bool assign_all;
    bool result;
    const char *a;  // "UNUSED" when not assigned
    int b;          // 0 is the default
};

TEST_F(ParamTextTest, ParserTable)
{
    const PARAM_TEXT_TEXT_CASE cases[] = {
        {"A=1,2,3,B=4", false, true, "1,2,3", 4},
        {"A=1,2", false, true, "1,2", 0},
        {" A = x , B = 2 ", false, true, "x", 2},
        {"A=\"two words\",B=3", false, true, "two words", 3},
        {"a=lower", false, true, "lower", 0},
        {"A=,B=2", false, false, "UNUSED", 0},
        {"A=,B=2", true, false, "UNUSED", 2},
        {"NOPE=1,B=2", false, false, "UNUSED", 0},
        {"NOPE=1,B=2", true, true, "UNUSED", 2},  // failures ignored
        {",,,", false, false, "UNUSED", 0},
        {"A=", false, false, "UNUSED", 0},
        {"A=1,", false, true, "1,", 0},
        {"A=,", false, true, ",", 0},
        {"B", false, false, "UNUSED", 0},
        {"B==5", false, true, "UNUSED", 5},
        {"", false, true, "UNUSED", 0},
        {"B=99999999999", false, true, "UNUSED", 2147483647},  // clamped, no overflow
    };
    for (const auto &c : cases) {
        TEXT_GEN gen;
        EXPECT_EQ(gen.init_param_list_from_string(c.text, c.assign_all), c.result) << c.text;
        EXPECT_EQ(gen.a.get_value(false), c.a) << c.text;
        EXPECT_EQ(gen.b.get_value(), c.b) << c.text;
    }
}

// A negative value stays the framework's mark of no value unless the
// parameter takes negative values; a number beyond the int range is read
// saturated and kept whole beside it. Both stay visible to the generator.
TEST_F(ParamTextTest, NegativeAndWideValuesAsGiven)
{
    struct CASE {
        const char *text;
        bool negative;      // LPM_PIPELINE takes negative values
        int value;          // as read
        bool negative_given;
        bool wide, overflow;
        long long wide_value;
    };
    const CASE cases[] = {
        {"LPM_PIPELINE=-5", false, 0, true, false, false, -5},
        {"LPM_PIPELINE=-5", true, -5, true, false, false, -5},
        {"LPM_PIPELINE=-1", true, -1, true, false, false, -1},
        {"LPM_PIPELINE=7", true, 7, false, false, false, 7},
        {"LPM_PIPELINE=2147483647", false, 2147483647, false, false, false, 2147483647},
        {"LPM_PIPELINE=3000000000", false, 2147483647, false, true, false, 3000000000ll},
        {"LPM_PIPELINE=-2147483649", true, -2147483647 - 1, true, true, false, -2147483649ll},
        {"LPM_PIPELINE=9223372036854775807", false, 2147483647, false, true, false, 9223372036854775807ll},
        {"LPM_PIPELINE=9223372036854775808", false, 2147483647, false, true, true, 9223372036854775807ll},
        {"LPM_PIPELINE=-9223372036854775808", true, -2147483647 - 1, true, true, false,
         -9223372036854775807ll - 1},
    };
    for (const CASE &c : cases) {
        TEXT_GEN gen;
        if (c.negative)
            gen.pipe.set_accepts_negative_values();
        EXPECT_TRUE(gen.init_param_list_from_string(c.text, false)) << c.text;
        EXPECT_EQ(gen.pipe.get_value(), c.value) << c.text;
        EXPECT_EQ(gen.pipe.negative_value_given(), c.negative_given) << c.text;
        EXPECT_EQ(gen.pipe.has_wide_value(), c.wide) << c.text;
        EXPECT_EQ(gen.pipe.wide_value_overflows(), c.overflow) << c.text;
        EXPECT_EQ(gen.pipe.get_wide_value(), c.wide_value) << c.text;
        EXPECT_TRUE(gen.pipe.is_used()) << c.text;
    }
    // An assignment from code forgets the wide value; the mark of no value
    // stays the framework's own.
    TEXT_GEN gen;
    gen.pipe.set_accepts_negative_values();
    EXPECT_EQ(gen.pipe.get_value(), 0);
    EXPECT_FALSE(gen.pipe.negative_value_given());
    EXPECT_TRUE(gen.init_param_list_from_string("LPM_PIPELINE=5000000000", false));
    gen.pipe = 4;
    EXPECT_FALSE(gen.pipe.has_wide_value());
    EXPECT_EQ(gen.pipe.get_wide_value(), 4);
    gen.pipe = -4;
    EXPECT_EQ(gen.pipe.get_value(), -4);
    EXPECT_FALSE(gen.pipe.negative_value_given());
}

TEST_F(ParamTextTest, InstanceNamesAndHints)
{
    TEXT_GEN top;
    TEXT_GEN *sub = new TEXT_GEN(&top, "iname=u1");
    sub->initialize_param_list();
    EXPECT_EQ(sub->get_instance_name(), "u1");
    TEXT_GEN *array = new TEXT_GEN(&top, "iname=u2", 4);
    array->initialize_param_list();
    EXPECT_EQ(array->get_instance_name(), "u2a");
    TEXT_GEN *exact = new TEXT_GEN(&top, "iname_nochange=u3", 4);
    exact->initialize_param_list();
    EXPECT_EQ(exact->get_instance_name(), "u3");
    TEXT_GEN *automatic = new TEXT_GEN(&top, "");
    automatic->initialize_param_list();
    EXPECT_EQ(automatic->get_instance_name().substr(0, 2), "sd");
    TEXT_GEN *clash = new TEXT_GEN(&top, "iname=U1");
    clash->initialize_param_list();
    EXPECT_NE(clash->get_instance_name(), "U1");  // refused and reported
    EXPECT_EQ(NBL_MSG_HANDLER::m_error_count, 1);

    TEXT_GEN hinted;
    EXPECT_TRUE(hinted.init_param_list_from_string("B=1,lpm_hint=LPM_PIPELINE=3,LPM_WIDTH=7", false));
    EXPECT_EQ(hinted.pipe.get_value(), 3);
    EXPECT_EQ(hinted.width.get_value(), 7);
}

TEST_F(ParamTextTest, ValuesThatWouldBreakGeneratedTextAreRefused)
{
    const char *bad[] = {"A=x\\y", "A=x\ny", "A=a\"b\"c"};
    for (const char *text : bad) {
        NBL_MSG_HANDLER::reset_error_count();
        TEXT_GEN gen;
        EXPECT_FALSE(gen.init_param_list_from_string(text, false)) << text;
        EXPECT_EQ(gen.a.get_value(false), "UNUSED") << text;
        auto msgs = read_messages(gen);
        ASSERT_EQ(msgs.size(), 1u) << text;
        EXPECT_EQ(msgs[0].text.rfind("NBL_INTERNAL_ERROR: Parameter text_gen|A cannot be assigned a value "
                                     "that holds a double quote, a backslash or a line break.",
                                     0),
                  0u);
    }
    TEXT_GEN gen;
    EXPECT_TRUE(gen.init_param_list_from_string("TZL_FILE=out\\x.v,A=plain value", false));
    EXPECT_EQ(gen.option_parameters().m_tzl_file.get_value(false), "out\\x.v");
    EXPECT_EQ(gen.a.get_value(false), "plain value");
}

TEST_F(ParamTextTest, HostLists)
{
    TEXT_GEN gen;
    char **params = gen.get_parameter_list();
    EXPECT_EQ(params, gen.get_parameter_list());  // cached
    std::vector<std::string> names;
    for (char **p = params; **p; ++p)
        names.push_back(*p);
    EXPECT_EQ(names.front(), "A");
    EXPECT_NE(std::find(names.begin(), names.end(), "TZL_HDL_LANGUAGE"), names.end());

    std::vector<std::string> with_values;
    for (char **p = gen.get_parameter_list_with_values(); **p; ++p)
        with_values.push_back(*p);
    EXPECT_NE(std::find(with_values.begin(), with_values.end(), "LPM_REPRESENTATION=SIGNED|UNSIGNED"),
              with_values.end());
    EXPECT_NE(std::find(with_values.begin(), with_values.end(), "B"), with_values.end());
    EXPECT_EQ(std::find(with_values.begin(), with_values.end(), "TZL_HDL_LANGUAGE=MHDL|VHDL|Verilog|TCL"),
              with_values.end());  // hidden
    EXPECT_NE(std::find(with_values.begin(), with_values.end(), "TZL_REMOVE_OPTIONAL_WIRES=ON|OFF"),
              with_values.end());

    std::vector<std::string> hidden;
    for (char **p = gen.get_hidden_parameter_list(); **p; ++p)
        hidden.push_back(*p);
    EXPECT_NE(std::find(hidden.begin(), hidden.end(), "TZL_HDL_LANGUAGE=MHDL|VHDL|Verilog|TCL"), hidden.end());
    EXPECT_NE(std::find(hidden.begin(), hidden.end(), "TZL_MAX_ERROR_MESSAGES"), hidden.end());

    std::vector<std::string> ports;
    for (char **p = gen.get_port_list(); **p; ++p)
        ports.push_back(*p);
    EXPECT_EQ(ports, (std::vector<std::string>{"cin", "dataa", "result"}));
    EXPECT_EQ(gen.get_port_list(), gen.get_port_list());
}

TEST_F(ParamTextTest, MarkingPorts)
{
    struct { const char *text; bool answer; bool used; bool constant_used; const char *option; } cases[] = {
        {"dataa", true, false, false, "ON"},
        {"cin=vcc", true, false, true, "ON"},
        {"cin=VCC", true, false, false, "OFF"},
        {"cin=GND", true, true, false, "ON"},
        {"cin=1", false, false, false, "ON"},
        {"=VCC", true, false, false, "ON"},
        {"nope=GND", false, false, false, "ON"},
        {"", true, false, false, "ON"},
    };
    for (auto &c : cases) {
        TEXT_GEN gen;
        gen.option_parameters().m_tzl_declare_all_connected_ports = c.option;
        EXPECT_EQ(gen.set_port_to_constant_value(c.text), c.answer) << c.text;
        EXPECT_EQ(gen.one.check_is_used_flag(), c.used) << c.text;
        EXPECT_EQ(gen.one.is_constant_used_port(), c.constant_used) << c.text;
    }
    TEXT_GEN gen;
    EXPECT_TRUE(gen.set_port_to_used("DATAA"));
    EXPECT_TRUE(gen.in.check_is_used_flag());
    EXPECT_FALSE(gen.set_port_to_used("missing"));
    EXPECT_TRUE(gen.set_port_to_used(nullptr));
}

TEST_F(ParamTextTest, InheritanceReachesSubGenerators)
{
    class LEAF : public NBL_GENERATOR {
    public:
        explicit LEAF(NBL_GENERATOR *parent, const char *text = "")
            : NBL_GENERATOR(parent, "leaf", text), family(this, "DEVICE_FAMILY", "", -1),
              depth(this, "DEPTH", -1), speed(this, "SPEED", "FAST|SLOW", 0)
        {
            depth.set_as_inherit_allowed();
        }
        NBL_PARAMETER_STRING family;
        NBL_PARAMETER_INTEGER depth;
        NBL_PARAMETER_STRING speed;
    };
    class TOP : public NBL_GENERATOR {
    public:
        TOP() : NBL_GENERATOR(nullptr, "top", "") {}
        void get_inheritable() override
        {
            LEAF temporary(nullptr);
            tell_inheritable(temporary);
        }
    } top;
    top.get_inheritable();
    std::vector<std::string> names;
    for (char **p = top.get_parameter_list(); **p; ++p)
        names.push_back(*p);
    EXPECT_NE(std::find(names.begin(), names.end(), "DEVICE_FAMILY"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "DEPTH"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "SPEED"), names.end());  // inherit never

    EXPECT_TRUE(top.init_param_list_from_string("DEVICE_FAMILY=Korvel II,DEPTH=16", false));
    EXPECT_FALSE(top.init_param_list_from_string("SPEED=SLOW", false));
    LEAF *leaf = new LEAF(&top, "iname=l1");
    EXPECT_EQ(leaf->family.get_value(true), "Korvel II");
    EXPECT_EQ(leaf->depth.get_value(), 16);
    EXPECT_EQ(leaf->option_parameters().m_tzl_hdl_language.get_value(true), "MHDL");
    top.option_parameters().m_tzl_hdl_language = "VHDL";
    EXPECT_EQ(leaf->option_parameters().m_tzl_hdl_language.get_value(true), "VHDL");  // options pass down
    EXPECT_EQ(NBL_MSG_HANDLER::m_error_count, 0);
}

}  // namespace
