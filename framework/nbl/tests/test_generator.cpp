/*
 * Exercises the generator base class through TEST_GEN trees: a top generator built with a null
 * parent, and sub-designs created with new under it. One group covers the option parameters, which
 * are built and filed late, yet must read, inherit, copy and report the same as if they had been
 * there from the start. Another follows messages posted on a sub-design up to the top generator,
 * where they are stored, counted against the error limit, or turned into exceptions. The remaining
 * tests cover result codes, versions, destruction, instance names, and what is refused inside
 * rtl_body. The error count and the language are static, so the fixture sets them again around the
 * tests.
 */
#include <algorithm>
#include <cstring>
#include <iterator>

#include <gtest/gtest.h>

#include "nbl_post_error.h"
#include "nbl_test_fixtures.h"

namespace {

// The error count and the language outlive a single generator. Without the reset on both sides, a
// test that posts errors or switches the language would change the results of the tests that run
// after it.
class GeneratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
    }
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
    }
};

TEST_F(GeneratorTest, OptionParametersAreDeclared)
{
    TEST_GEN gen(nullptr);
    struct { const char *name; const char *value; bool hidden; bool hash; } options[] = {
        {"TZL_HDL_LANGUAGE", "MHDL", true, false},
        {"TZL_OUTPUT_DIRECTORY", ".", true, false},
        {"TZL_SINGLE_OUTPUT_FILE", "ON", true, true},
        {"TZL_FORCE_HDL_GENERATION", "OFF", true, false},
        {"TZL_FILE", "UNUSED", true, false},
        {"TZL_DECLARE_ALL_CONNECTED_PORTS", "ON", true, true},
        {"TZL_BLACKBOX_LIST", "NONE", true, false},
        {"TZL_AUTO_BLACKBOX", "OFF", true, true},
        {"TZL_STRUCTURAL_NETLIST", "OFF", true, true},
        {"TZL_REMOVE_OPTIONAL_WIRES", "ON", false, false},
        {"TZL_MODULE_PREFIX", "UNUSED", false, false},
        {"TZLI_INSTANCE_NAME", "UNUSED", false, false},
    };
    for (auto &o : options) {
        NBL_PARAMETER *p = gen.get_parameter_object(o.name);
        ASSERT_NE(p, nullptr) << o.name;
        // The cast is unchecked, so the table may hold string options only. The integer option,
        // the error limit, is tested by itself after the loop.
        EXPECT_EQ(static_cast<NBL_PARAMETER_STRING *>(p)->get_value(true), o.value) << o.name;
        EXPECT_EQ(p->is_hidden_parameter(), o.hidden) << o.name;
        EXPECT_EQ(p->is_used_for_hash(), o.hash) << o.name;
        EXPECT_FALSE(p->is_included_in_declaration()) << o.name;
    }
    EXPECT_EQ(gen.option_parameters().m_tzl_max_error_messages.get_value(), 50);
    EXPECT_TRUE(gen.option_parameters().m_tzl_hdl_language.is_inherit_only());
    // TZL_FILE carries none of the three inherit modes, which is a state of its own beside
    // inherit-only, never and allowed.
    EXPECT_FALSE(gen.option_parameters().m_tzl_file.is_inherit_only() || gen.option_parameters().m_tzl_file.is_inherit_never() ||
                 gen.option_parameters().m_tzl_file.is_inherit_allowed());
    EXPECT_TRUE(read_messages(gen).empty());
}

// A generator that declares a parameter of its own under an option's name.
class SHADOWING_GEN : public TEST_GEN {
public:
    // The base constructor has finished by the time prefix registers itself, so this also covers
    // options filed after, and not over, a parameter of the same name.
    SHADOWING_GEN() : TEST_GEN(nullptr), prefix(this, "TZL_MODULE_PREFIX", "OWN", 0) {}
    NBL_PARAMETER_STRING prefix;
};

// Netlist look-ups (ports, sub-designs) may come before any parameter
// look-up; whatever came first, every parameter walk and look-up still finds
// the options, and a parameter of the generator's own keeps an option's name.
TEST_F(GeneratorTest, OptionParametersFoundAfterNetlistLookups)
{
    struct {
        const char *first;
        // The lambdas capture nothing, so they convert to plain function pointers and can sit in
        // an aggregate table.
        void (*touch)(NBL_GENERATOR &);
    } cases[] = {
        {"nothing", [](NBL_GENERATOR &) {}},
        {"port look-up", [](NBL_GENERATOR &g) { EXPECT_EQ(g.get_port_object("TZL_FILE"), nullptr); }},
        {"netlist walk", [](NBL_GENERATOR &g) { EXPECT_FALSE(g.get_netlist_registry().empty()); }},
        {"port list", [](NBL_GENERATOR &g) { g.get_port_list(); }},
        {"sub-designs", [](NBL_GENERATOR &g) {
             NBL_ELEMENT_MAP subs;
             // The same lambda runs on both generators: the top has one sub-design, while the
             // sub-design, which has a parent, holds none.
             g.get_subdesign_generator_objects(subs);
             EXPECT_EQ(subs.size(), g.get_parent() ? 0u : 1u);
         }},
        {"other parameter", [](NBL_GENERATOR &g) { EXPECT_NE(g.get_parameter_object("MODE"), nullptr); }},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.first);
        SHADOWING_GEN gen;
        // Both objects belong to the tree they are created in and go when gen is destroyed at the
        // end of the round, so there is no delete here.
        TEST_GEN *sub = new TEST_GEN(&gen, "sub", "iname=s");
        new TEST_ELEMENT(sub, "w", "PORT;");
        // The early look-up is made on both levels before any check below, since a check could
        // itself bring the options in and hide a failure.
        c.touch(gen);
        c.touch(*sub);

        const NBL_ELEMENT_MAP &registry = gen.get_element_registry();
        int options = 0;
        // Seven characters are compared, the length of "PAR;TZL", so that TZLI_INSTANCE_NAME
        // counts as well as the names starting with TZL_.
        for (auto &entry : registry)
            if (entry.first.compare(0, 7, "PAR;TZL") == 0) {
                ++options;
                // The map key and the element's own key must agree, otherwise an element could be
                // filed under a name it doesn't answer to.
                EXPECT_EQ(entry.first, entry.second->get_key());
            }
        // These are the 17 string options and the integer error limit. The generator's own
        // TZL_MODULE_PREFIX takes the place of the option of that name, so the total doesn't grow
        // to 19. A new option changes this number.
        EXPECT_EQ(options, 18);
        ASSERT_TRUE(registry.count("PAR;TZL_FILE"));
        EXPECT_EQ(registry.at("PAR;TZL_FILE"), &gen.option_parameters().m_tzl_file);
        EXPECT_EQ(gen.get_parameter_object("TZL_MODULE_PREFIX"), &gen.prefix);
        // The lower-case name shows that parameter look-ups ignore case, and the address shows
        // that a sub-design finds its own option and not the top's.
        EXPECT_EQ(sub->get_parameter_object("tzl_max_error_messages"), &sub->option_parameters().m_tzl_max_error_messages);

        // A parameter text reaches the option members (the sub-design
        // inherits the top's value).
        EXPECT_TRUE(gen.assign_value_to_parameter("TZL_REMOVE_OPTIONAL_WIRES", "OFF"));
        EXPECT_EQ(gen.option_parameters().m_tzl_remove_optional_wires.get_value(), "OFF");
        // The sub-design was given no value of its own, so its read goes up to the top and gives
        // OFF.
        EXPECT_EQ(sub->option_parameters().m_tzl_remove_optional_wires.get_value(), "OFF");
        std::vector<std::string> listed;
        for (char **p = sub->get_parameter_list(); **p; ++p)  // ends with an empty entry
            listed.push_back(*p);
        EXPECT_NE(std::find(listed.begin(), listed.end(), "TZL_HDL_LANGUAGE"), listed.end());
        EXPECT_NE(std::find(listed.begin(), listed.end(), "TZLI_INSTANCE_NAME"), listed.end());
        EXPECT_TRUE(read_messages(gen).empty());
    }
}

// A look-up by key builds and files the options only for a key that can name
// one (a parameter key starting with TZL, in any case), and finds them then.
TEST_F(GeneratorTest, KeyLookUpsFileTheOptionsOnlyForOptionKeys)
{
    // A key can lead to building without finding anything: PAR;TZLX has the right start but names
    // no option. PAR;TZ is one character too short and leaves the options unbuilt.
    struct {
        const char *key;
        bool option_key;
        bool found;
    } cases[] = {
        {"PAR;TZL_FILE", true, true},  {"par;tzl_file", true, true},   {"Par;tZl_FiLe", true, true},
        {"PAR;TZL", true, false},      {"PAR;TZLX", true, false},      {"PAR;TZ", false, false},
        {"PAR;TZX_FILE", false, false}, {"PAX;TZL_FILE", false, false}, {"PORT;TZL_FILE", false, false},
        {"", false, false},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.key);
        TEST_GEN gen(nullptr);
        // Despite its name, this look-up takes a full key with its kind in front, and finds
        // parameters too.
        NBL_ELEMENT *found = gen.find_port_object(c.key);
        // This check has to come before option_parameters() is used in the next one, because that
        // accessor hands out the built options.
        EXPECT_EQ(gen.has_built_options(), c.option_key);
        EXPECT_EQ(found, c.found ? &gen.option_parameters().m_tzl_file : nullptr);
    }
}

// Reading an option of a generator whose options were never built gives what
// the built option gives, inherited values and the generator's own parameter
// text included, leaves the options unbuilt, and posts the same messages; at
// the top, one level down and two levels down.
TEST_F(GeneratorTest, OptionReadsWithoutBuildingMatchTheBuiltOptions)
{
    // These are pointers to members, so that one loop can read any string option in both ways:
    // through the built object, or by handing the pointer to option_value(). A new string option
    // should be added here.
    const NBL_STRING_OPTION options[] = {
        &NBL_OPTION_PARAMETERS::m_tzl_hdl_language, &NBL_OPTION_PARAMETERS::m_tzl_output_directory,
        &NBL_OPTION_PARAMETERS::m_tzl_library_path, &NBL_OPTION_PARAMETERS::m_tzl_single_output_file,
        &NBL_OPTION_PARAMETERS::m_tzl_force_hdl_generation, &NBL_OPTION_PARAMETERS::m_tzl_file,
        &NBL_OPTION_PARAMETERS::m_tzl_vhdl_wrappers, &NBL_OPTION_PARAMETERS::m_tzl_eda_planb,
        &NBL_OPTION_PARAMETERS::m_tzl_no_vhdl_subdes_concat_wires,
        &NBL_OPTION_PARAMETERS::m_tzl_declare_all_connected_ports,
        &NBL_OPTION_PARAMETERS::m_tzl_blackbox_list, &NBL_OPTION_PARAMETERS::m_tzl_auto_blackbox,
        &NBL_OPTION_PARAMETERS::m_tzl_throw_exception_on_error,
        &NBL_OPTION_PARAMETERS::m_tzl_structural_netlist,
        &NBL_OPTION_PARAMETERS::m_tzl_remove_optional_wires, &NBL_OPTION_PARAMETERS::m_tzl_module_prefix,
        &NBL_OPTION_PARAMETERS::m_tzli_instance_name,
    };
    struct {
        const char *what;
        const char *top_text;   // assigned at the top, one NAME=VALUE at a time
        const char *sub_text;   // the sub-design's own parameter text
        bool in_rtl_body;
        int depth;              // the generator read: the top (0), the sub-design (1) or one inside it (2)
    } cases[] = {
        {"nothing assigned", nullptr, nullptr, false, 1},
        {"top assigns", "TZL_REMOVE_OPTIONAL_WIRES=ON;TZL_EDA_PLANB=OFF;TZL_MODULE_PREFIX=pre;TZL_OUTPUT_DIRECTORY=out",
         nullptr, false, 1},
        {"own text assigns", nullptr, "TZL_AUTO_BLACKBOX=ALL,TZL_FILE=x.v", false, 1},
        {"inside rtl_body", "TZL_AUTO_BLACKBOX=ON", nullptr, true, 1},
        {"the top itself", nullptr, nullptr, false, 0},
        {"the top inside rtl_body", nullptr, nullptr, true, 0},
        {"two levels down, nothing assigned", nullptr, nullptr, false, 2},
        {"two levels down, top assigns",
         "TZL_SINGLE_OUTPUT_FILE=OFF;TZL_VHDL_WRAPPERS=ON;TZLI_INSTANCE_NAME=inst;TZL_LIBRARY_PATH=lib", nullptr, false, 2},
        {"two levels down, middle text assigns", nullptr, "TZL_STRUCTURAL_NETLIST=ON,TZL_MODULE_PREFIX=mid", false, 2},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (NBL_STRING_OPTION option : options) {
            // Index 0 holds the results of the pass that leaves the options unbuilt, index 1 those
            // of the pass that goes through option_parameters().
            std::string values[2];
            bool used[2];
            std::vector<std::string> messages[2];
            for (int built = 0; built < 2; ++built) {
                // Both passes must start from the same count, since the error limit depends on it
                // and the messages are compared afterwards.
                NBL_MSG_HANDLER::reset_error_count();
                TEST_GEN top(nullptr);
                TEST_GEN *sub = new TEST_GEN(&top, "sub", c.sub_text);
                // The leaf exists in all cases, also where the top or the sub-design is read, so
                // the tree has the same shape throughout.
                TEST_GEN *leaf = new TEST_GEN(sub, "leaf");
                TEST_GEN *read = c.depth == 0 ? &top : c.depth == 1 ? sub : leaf;
                // Takes the text apart at the semicolons. With
                // "TZL_REMOVE_OPTIONAL_WIRES=ON;TZL_EDA_PLANB=OFF" the first item ends before the
                // semicolon and rest becomes "TZL_EDA_PLANB=OFF". The next search finds no
                // semicolon, so the item is all of rest, both sizes are equal, and rest becomes
                // empty, which ends the loop.
                for (std::string rest = c.top_text ? c.top_text : ""; !rest.empty();) {
                    std::string item = rest.substr(0, rest.find(';'));
                    rest = rest.size() > item.size() ? rest.substr(item.size() + 1) : "";
                    size_t eq = item.find('=');
                    ASSERT_TRUE(top.assign_value_to_parameter(item.substr(0, eq), item.substr(eq + 1)));
                }
                // Only the generator being read enters rtl_body; the levels above and below it
                // stay outside.
                if (c.in_rtl_body)
                    read->set_in_rtl_body();
                // Each read twice: nothing the first read leaves behind changes the second.
                for (int round = 0; round < 2; ++round) {
                    // The parentheses are needed: .* binds more weakly than the member call after
                    // it, so without them get_value would be looked up on the member pointer.
                    std::string value = built ? (read->option_parameters().*option).get_value(true)
                                              : read->option_value(option);
                    // Whether an option counts as used is compared as well as its value, as an
                    // inherited or assigned value could match while this flag differs.
                    bool is_used = built ? (read->option_parameters().*option).is_used() : read->option_is_used(option);
                    if (round) {
                        EXPECT_EQ(value, values[built]);
                        EXPECT_EQ(is_used, used[built]);
                    }
                    values[built] = value;
                    used[built] = is_used;
                }
                // Only a parameter text that assigns an option builds them.
                if (!built) {
                    // The sub-design's text belongs to the sub-design alone. In the case where the
                    // middle level has a text and the leaf is read, the leaf must still be
                    // unbuilt. This check stands after both rounds, so two reads have not built
                    // anything either.
                    EXPECT_EQ(read->has_built_options(), c.depth == 1 && c.sub_text != nullptr);
                }
                // Done for all cases, also those that never entered rtl_body, so that the tree is
                // read and destroyed outside of it.
                read->set_out_of_rtl_body();
                // Messages are collected from all three levels, so one that lands on a different
                // generator in the two passes is not lost from the comparison.
                for (const NBL_GENERATOR *g : {static_cast<NBL_GENERATOR *>(&top), static_cast<NBL_GENERATOR *>(sub),
                                               static_cast<NBL_GENERATOR *>(leaf)})
                    for (const STORED_MSG &m : read_messages(*g))
                        messages[built].push_back(m.type + ":" + m.text);
            }
            EXPECT_EQ(values[0], values[1]);
            EXPECT_EQ(used[0], used[1]);
            EXPECT_EQ(messages[0], messages[1]);
        }
    }
}

// Building the options inside rtl_body is no parameter made inside rtl_body,
// and a copy takes its source's option values even when they were never built.
TEST_F(GeneratorTest, OptionsBuiltLateOrCopied)
{
    TEST_GEN top(nullptr);
    EXPECT_TRUE(top.assign_value_to_parameter("TZL_EDA_PLANB", "OFF"));
    TEST_GEN *sub = new TEST_GEN(&top, "sub", "TZL_FILE=x.v");
    TEST_GEN *plain = new TEST_GEN(&top, "plain");
    plain->set_in_rtl_body();
    // This is the first use of the options of this generator, and it happens inside rtl_body. A
    // parameter made there in the ordinary way is refused with an error, as RegistryRefusals
    // shows; the options must not be.
    EXPECT_EQ(plain->option_parameters().m_tzl_eda_planb.get_value(true), "OFF");
    plain->set_out_of_rtl_body();
    EXPECT_EQ(NBL_MSG_HANDLER::get_error_count(), 0);
    EXPECT_TRUE(read_messages(*plain).empty());

    sub->initialize_param_list();
    // The source has its file name from its own text and the other value from the top, so the two
    // checks below cover an assigned and an inherited option. The copy is a local declared after
    // top and is therefore destroyed before it.
    TEST_GEN copy(*sub);
    EXPECT_EQ(copy.option_parameters().m_tzl_file.get_value(true), "x.v");
    EXPECT_EQ(copy.option_parameters().m_tzl_eda_planb.get_value(true), "OFF");
}

TEST_F(GeneratorTest, ErrorLimit)
{
    // The message about the limit is itself stored and counted as an error. With limit 50 and 60
    // posts, e0 to e49 are stored, the 51st post becomes the limit message, and the other nine
    // leave no trace: 51 stored, count 51. With limit 2 and two posts the limit is reached but not
    // passed, so e1 is the last text.
    struct { int limit; int posted; int stored; int count; const char *last; } cases[] = {
        {50, 60, 51, 51, "Too many error messages. Message Limit Exceeded 50"},
        {0, 3, 1, 1, "Too many error messages. Message Limit Exceeded 0"},
        {2, 2, 2, 2, "e1"},
        // A missing (negative) limit must not hide the errors: they still count.
        {-1, 3, 1, 1, "Too many error messages. Message Limit Exceeded 0"},
    };
    for (auto &c : cases) {
        NBL_MSG_HANDLER::reset_error_count();
        TEST_GEN gen(nullptr);
        // The negative limit is put in as the default instead of being assigned, so the parameter
        // stays without an assigned value.
        if (c.limit < 0)
            gen.option_parameters().m_tzl_max_error_messages.update_default_value(c.limit);
        else
            gen.option_parameters().m_tzl_max_error_messages = c.limit;
        TEST_GEN *sub = new TEST_GEN(&gen, "sub", "iname=s");
        // The infos go first and in the same number as the errors. If they counted, the limit
        // would be reached too early and the numbers below would be off.
        for (int i = 0; i < c.posted; ++i)
            sub->generator_info("p", "", "");  // infos are never limited
        for (int i = 0; i < c.posted; ++i) {
            // A new message object is made for each post and not deleted here: it is handed over
            // with the call.
            NBL_MSG_E *post = new NBL_MSG_E();
            post->fill_args(("e" + std::to_string(i)).c_str());
            sub->post_messages_on_generator(post);
        }
        auto msgs = read_messages(gen);
        int errors = 0;
        std::string last;
        for (auto &m : msgs)
            if (m.type == "ERROR") {
                ++errors;
                last = m.text;
            }
        EXPECT_EQ(errors, c.stored) << c.limit;
        EXPECT_EQ(NBL_MSG_HANDLER::m_error_count, c.count) << c.limit;
        EXPECT_EQ(last, c.last) << c.limit;
        EXPECT_TRUE(read_messages(*sub).empty());  // only the top level stores
        // Passing the limit doesn't hide the failure. Even with limit 0, where no posted text is
        // kept, the result is still 1.
        EXPECT_EQ(gen.generator_result(), 1);
    }
}

// The one-call posts fill the literal, keep its help id, and reach the top
// generator with their own kind: only the error counts as one and fails the
// generation.
TEST_F(GeneratorTest, OneCallPostsKeepTheirKind)
{
    TEST_GEN gen(nullptr);
    TEST_GEN *sub = new TEST_GEN(&gen, "sub", "iname=s");
    // The part after the slash is the help id and doesn't show in the text. The number in a
    // placeholder picks the argument and the letter gives its type, so "data" and 7 give "Port
    // data has 7 bits".
    nbl_post_warning(*sub, "Port %1!s! has %2!d! bits/WTEST_WIDTH", "data", 7);
    // Checked before the error is posted, as afterwards a warning that counted could not be told
    // from the error.
    EXPECT_EQ(NBL_MSG_HANDLER::m_error_count, 0);
    EXPECT_EQ(gen.generator_result(), 0);
    nbl_post_error(*sub, "Width %1!d! is too small/ETEST_WIDTH", -3);
    nbl_post_warning(*sub, "No argument/WTEST_PLAIN");
    EXPECT_EQ(NBL_MSG_HANDLER::m_error_count, 1);
    EXPECT_EQ(gen.generator_result(), 1);
    struct {
        const char *type, *text, *help_id;
    } expected[] = {
        {"WARNING", "Port data has 7 bits", "WTEST_WIDTH"},
        {"ERROR", "Width -3 is too small", "ETEST_WIDTH"},
        {"WARNING", "No argument", "WTEST_PLAIN"},
    };
    const std::vector<STORED_MSG> messages = read_messages(gen);
    // An ASSERT, because the loop indexes expected by the number of messages; more messages than
    // entries would read past the table.
    ASSERT_EQ(messages.size(), std::size(expected));
    for (size_t i = 0; i < messages.size(); ++i) {
        EXPECT_EQ(messages[i].type, expected[i].type) << i;
        EXPECT_EQ(messages[i].text, expected[i].text) << i;
        EXPECT_EQ(messages[i].help_id, expected[i].help_id) << i;
    }
}

TEST_F(GeneratorTest, ErrorLimitInsideRtlBodyEndsIt)
{
    TEST_GEN gen(nullptr);
    // With limit 1 the first error still fits and returns normally. The second one passes the
    // limit, and inside rtl_body this ends the run with a bool exception, where ErrorLimit,
    // outside of it, merely drops the post.
    gen.option_parameters().m_tzl_max_error_messages = 1;
    gen.set_in_rtl_body();
    gen.generator_error("first", nullptr, nullptr);
    EXPECT_THROW(gen.generator_error("second", nullptr, nullptr), bool);
    // The exception leaves the generator marked as inside rtl_body. The mark is taken back by hand
    // before gen is destroyed.
    gen.set_out_of_rtl_body();
}

TEST_F(GeneratorTest, FrameworkErrorTexts)
{
    TEST_GEN gen(nullptr);
    // The calls with C strings label the parts with CAUSE and ACTION and leave out a null part
    // together with its label.
    gen.generator_error("Port p is missing", "the cause", nullptr);
    gen.generator_error("T", "C", "A");
    gen.generator_error("plain", nullptr, nullptr);
    // The std::string form builds another text: the first argument goes in parentheses and the two
    // strings follow without labels. In the warning below, the empty last string still leaves its
    // blank, hence the trailing space in the expected text.
    gen.generator_error("where", std::string("first"), std::string("second"));
    gen.generator_warning("where", "first", "");
    gen.generator_info("where", "a", "b");
    auto msgs = read_messages(gen);
    ASSERT_EQ(msgs.size(), 6u);
    EXPECT_EQ(msgs[0].text, "NBL_INTERNAL_ERROR: Port p is missing CAUSE : the cause");
    EXPECT_EQ(msgs[1].text, "NBL_INTERNAL_ERROR: T CAUSE : C ACTION : A");
    EXPECT_EQ(msgs[2].text, "NBL_INTERNAL_ERROR: plain");
    EXPECT_EQ(msgs[3].text, "NBL_INTERNAL_ERROR: (where) first second");
    EXPECT_EQ(msgs[4].text, "NBL_INTERNAL_WARNING: (where) first ");
    EXPECT_EQ(msgs[4].type, "WARNING");
    EXPECT_EQ(msgs[5].text, "NBL_INTERNAL_INFO: (where) a b");
    // Four of the six messages are errors. The warning and the info are stored but not counted.
    EXPECT_EQ(NBL_MSG_HANDLER::m_error_count, 4);
}

TEST_F(GeneratorTest, ThrowOnErrorOption)
{
    TEST_GEN gen(nullptr);
    // The lower-case value has to switch the option on as well.
    gen.option_parameters().m_tzl_throw_exception_on_error = "on";
    TEST_GEN *sub = new TEST_GEN(&gen, "sub", "iname=s");
    // The option is set on the top generator only, yet an error on the sub-design must throw too.
    for (NBL_GENERATOR *target : {static_cast<NBL_GENERATOR *>(&gen), static_cast<NBL_GENERATOR *>(sub)}) {
        try {
            target->generator_error("Port p is missing", "cause", nullptr);
            ADD_FAILURE() << "no exception";
        } catch (char *text) {
            // The thrown text is an array that belongs to whoever catches it, so it is compared
            // first and then freed with delete[].
            EXPECT_STREQ(text, "NBL_INTERNAL_ERROR: Port p is missing CAUSE : cause");
            delete[] text;
        }
    }
    // The exception takes the place of the post: nothing is stored and nothing counted.
    EXPECT_TRUE(read_messages(gen).empty());
    EXPECT_EQ(NBL_MSG_HANDLER::m_error_count, 0);
}

TEST_F(GeneratorTest, AssertionsAndExitIfError)
{
    TEST_GEN gen(nullptr);
    gen.exit_if_error();  // nothing posted: nothing happens
    // Outside rtl_body a failed assertion is stored as an error and the call returns. That error
    // is what the next call finds.
    gen.nbl_assert_check(false, 12, "F.cpp");
    gen.exit_if_error();  // outside rtl_body: an info, no exception
    gen.set_in_rtl_body();
    EXPECT_THROW(gen.nbl_assert_check(false, 7, "G.cpp"), bool);
    // This throws because errors have been posted by now. It adds no message, which is why three
    // are expected below and not four.
    EXPECT_THROW(gen.exit_if_error(), bool);
    gen.set_out_of_rtl_body();

    NBL_MSG_E *kept = new NBL_MSG_E();
    // Here false means that nothing is posted, while false makes nbl_assert_check fail. Since the
    // message was not taken over, the test has to delete it.
    gen.nbl_msg_assert(false, kept);  // stays with the caller
    delete kept;

    auto msgs = read_messages(gen);
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(msgs[0].text, "NBL_INTERNAL_ERROR: Assertion failure outside rtl_body at F.cpp:12 "
                            "CAUSE : The condition in NBL_ASSERT () failed.");
    EXPECT_EQ(msgs[1].text, "NBL_INTERNAL_INFO: ( Wrong use of 'exit if error:' command : this can "
                            "only be used inside the rtl_body) test_gen ");
    EXPECT_EQ(msgs[2].text, "NBL_INTERNAL_ERROR: Assertion failure inside rtl_body at G.cpp:7 "
                            "CAUSE : The condition in NBL_ASSERT () failed.");
}

// Four results appear: 0 when nothing is wrong, 1 after an error, 3 when a sub-design is not
// supported, and 2 when the generator itself is not. The steps raise them one on top of the other,
// so 3 must win over 1, and 2 over 3.
TEST_F(GeneratorTest, ResultCodesInPriorityOrder)
{
    {
        TEST_GEN gen(nullptr);
        EXPECT_EQ(gen.generator_result(), 0);
        gen.generator_error("e", nullptr, nullptr);
        EXPECT_EQ(gen.generator_result(), 1);
        TEST_GEN *sub = new TEST_GEN(&gen, "lpm_sub", "iname=s");
        sub->set_entity_name("nb123");
        sub->set_not_supported();
        EXPECT_EQ(gen.generator_result(), 3);
        // Marking the sub-design as not supported replaces the entity name set just before with
        // the name it was created with.
        EXPECT_EQ(sub->get_entity_name(), "lpm_sub");
        EXPECT_EQ(sub->generator_result(), 2);
        gen.set_not_supported();
        EXPECT_EQ(gen.generator_result(), 2);
    }
}

TEST_F(GeneratorTest, VersionInventory)
{
    NBL_VERSION_MAP versions;
    // The stale entry shows that the call overwrites what is there, and the second call that
    // repeating it adds nothing.
    versions["TZL_NBL"] = "old";
    get_tzl_nbl_version(versions);
    get_tzl_nbl_version(versions);
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions.begin()->second, "2017:12:04:11:08:08:PN");

    TEST_GEN gen(nullptr);
    NBL_VERSION_MAP inventory;
    gen.get_version(inventory);
    gen.get_version(inventory);
    // The two entries are the generator's own library and the framework library; asking twice must
    // not double them.
    EXPECT_EQ(inventory.size(), 2u);

    char *version = gen.get_xandel_version();
    EXPECT_EQ(std::strncmp(version, "Version ", 8), 0);
    // The caller owns this text and frees it with delete[].
    delete[] version;
}

TEST_F(GeneratorTest, DestroyingATreeFreesEverything)
{
    // The top is made with new, unlike in the other tests, so that its deletion is a step of the
    // test and c can be deleted ahead of it.
    TEST_GEN *top = new TEST_GEN(nullptr, "top", "");
    TEST_GEN *a = new TEST_GEN(top, "a", "iname=a");
    new TEST_GEN(a, "b", "iname=b");
    new TEST_ELEMENT(a, "w", "PORT;");
    TEST_GEN *c = new TEST_GEN(top, "c", "iname=c");
    delete c;  // unregisters: the parent must not delete it again
    // The failed look-up also posts an error, so the count is no longer zero when the tree goes.
    top->parameter_integer("NO_SUCH");  // substitute goes to the delete list
    delete top;  // ASan reports leaks or double frees
    NBL_MSG_HANDLER::reset_error_count();
}

TEST_F(GeneratorTest, InstanceNames)
{
    TEST_GEN top(nullptr);
    TEST_GEN *array = new TEST_GEN(&top, "arr", "", 4);
    TEST_GEN *single = new TEST_GEN(&top, "one", "");
    // In this language an array of instances gets an "a" after its name and a single instance does
    // not. With language 1, set below, the array keeps the plain name.
    NBL_ELEMENT::m_language = 0;  // MHDL
    array->set_instance_name("u1");
    single->set_instance_name("u1");
    EXPECT_EQ(array->get_instance_name(), "u1a");
    EXPECT_EQ(single->get_instance_name(), "u1");
    NBL_ELEMENT::m_language = 1;
    array->set_instance_name("u2");
    EXPECT_EQ(array->get_instance_name(), "u2");
    // Unlike set_instance_name, this call adds the "a" to the array's name in language 1 too.
    array->set_subdesign_instance_name("v", false);
    EXPECT_EQ(array->get_instance_name(), "va");
    // The order of these two calls matters, as they draw from one counter on the top generator:
    // the first takes 1, the second takes 2 although it is made on a sub-design. An empty name
    // gives "sd" and the number, with no "a" at the end.
    EXPECT_EQ(top.generate_instance_name("acc"), "acc1a");
    EXPECT_EQ(single->generate_instance_name(""), "sd2");  // numbered on the top level
}

TEST_F(GeneratorTest, SmallQueries)
{
    TEST_GEN gen(nullptr);
    // The default directory is ".", and a slash is added. In the next value the part from the
    // semicolon on is cut off before the slash goes on, so "out;check" gives "out/".
    EXPECT_EQ(gen.get_directory_path(), "./");
    gen.option_parameters().m_tzl_output_directory = "out;check";
    EXPECT_EQ(gen.get_directory_path(), "out/");
    EXPECT_TRUE(gen.has_disabled_vhdl_concat_wires());
    gen.option_parameters().m_tzl_no_vhdl_subdes_concat_wires = "ON";
    EXPECT_FALSE(gen.has_disabled_vhdl_concat_wires());
    EXPECT_TRUE(gen.allow_removal_of_optional_wires());

    // An automatic name has digits between two letters w. The two names refused below have nothing
    // there, or something other than a digit.
    EXPECT_TRUE(NBL_GENERATOR::is_auto_generated_wire_name("w12w"));
    EXPECT_FALSE(NBL_GENERATOR::is_auto_generated_wire_name("ww"));
    EXPECT_FALSE(NBL_GENERATOR::is_auto_generated_wire_name("wxw"));

    TEST_GEN *sub = new TEST_GEN(&gen, "sub", "");
    // No generator is inside rtl_body yet, so there is no level to connect on. Once the parent is
    // inside, the sub-design answers with the parent.
    EXPECT_EQ(sub->current_connection_level(), nullptr);
    gen.set_in_rtl_body();
    EXPECT_EQ(sub->current_connection_level(), &gen);
    gen.set_out_of_rtl_body();

    gen.set_use_custom_verilog_output();
    gen.set_custom_subdesign_insert_mode();
    EXPECT_TRUE(gen.uses_custom_output());
    NBL_ELEMENT::m_language = 3;
    // The setting made above is still there, but it has no effect in this language. TearDown puts
    // the static language back.
    EXPECT_FALSE(gen.uses_custom_output());
    // One call also switches off the sub-design insert mode, which was set separately.
    gen.disable_custom_output();
    EXPECT_FALSE(gen.uses_custom_subdesign_insert_mode());

    gen.set_as_heterogeneous_array();  // not a master array: no change
    EXPECT_FALSE(gen.is_heterogeneous_array());
    gen.set_as_heterogeneous_element();
    EXPECT_FALSE(gen.is_heterogeneous_element());
    // Giving this library and component package is enough to make the generator count as an LPM
    // function, and then no VHDL component is needed for it.
    gen.update_vhdl_library("lpm.LPM_COMPONENTS", true);
    EXPECT_TRUE(gen.is_lpm_function());
    EXPECT_FALSE(gen.needs_vhdl_component());
}

TEST_F(GeneratorTest, PortAccessorErrors)
{
    TEST_GEN gen(nullptr);
    EXPECT_EQ(gen.get_port_object("nothing"), nullptr);
    // The accessors return references, so a missing name can't come back as null. A substitute is
    // returned and an error posted, where get_port_object above returns null and posts nothing.
    NBL_PARAMETER_STRING &missing = gen.parameter_string("NOPE");
    missing = "x";  // harmless
    EXPECT_EQ(&gen.parameter_integer("lpm_width"), &gen.width);
    auto msgs = read_messages(gen);
    ASSERT_EQ(msgs.size(), 1u);
    // rfind with position 0 can match only at the start, so this tests for a prefix without
    // searching the rest of the text.
    EXPECT_EQ(msgs[0].text.rfind("NBL_INTERNAL_ERROR: No string parameter object NOPE exists in "
                                 "test_gen CAUSE : ",
                                 0),
              0u);
}

TEST_F(GeneratorTest, RegistryRefusals)
{
    TEST_GEN gen(nullptr);
    gen.set_in_rtl_body();
    // The parameter is refused and never filed, so the generator doesn't own it and the test must
    // delete it further down.
    NBL_PARAMETER_INTEGER *late = new NBL_PARAMETER_INTEGER(&gen, "LATE", 1);
    TEST_ELEMENT *element = new TEST_ELEMENT(&gen, "e", "PORT;");
    delete element;  // removal inside rtl_body is reported but still done
    gen.set_out_of_rtl_body();
    EXPECT_EQ(gen.get_parameter_object("LATE"), nullptr);
    delete late;
    auto msgs = read_messages(gen);
    // Two messages, one for the parameter and one for the removal. Creating the port element
    // inside rtl_body posts nothing.
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_NE(msgs[0].text.find("Parameter test_gen|LATE is being created inside rtl_body of test_gen"),
              std::string::npos);
    EXPECT_NE(msgs[1].text.find("Tessel element test_gen|e is being destroyed inside the rtl_body"),
              std::string::npos);
}

}  // namespace
