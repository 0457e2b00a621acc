// Module names that the output language cannot hold are refused before the
// file is written; every legal name is written as the user gave it.
#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "flat_gen.h"
#include "hdl_testing.h"
#include "nbl_hdl_names.h"
#include "nbl_msg.h"
#include "nbl_test_fixtures.h"

namespace {

// Names come in the order readdir gives them, which is unspecified, so callers should check the
// count before relying on an index. A directory that cannot be opened gives an empty list, just
// like one without files.
std::vector<std::string> files_in(const std::string &directory)
{
    std::vector<std::string> names;
    if (DIR *dir = ::opendir(directory.c_str())) {
        while (dirent *entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(dir);
    }
    return names;
}

bool ends_with(const std::string &text, const std::string &tail)
{
    // The size test must come first: the sizes are unsigned, and for a text shorter than the tail
    // the subtraction would wrap to a huge position, on which compare throws.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(HdlIdentifierRules, EachLanguageRefusesWhatItsToolsRefuse)
{
    const int M = NBL_HDL_NAMES_MHDL, V = NBL_HDL_NAMES_VERILOG, H = NBL_HDL_NAMES_VHDL;
    // The same name recurs under several languages because the rules differ: x$y is legal in
    // Verilog only, module is refused in Verilog but legal in VHDL, and _a is refused in VHDL
    // alone.
    const struct {
        const char *name;
        int language;
        const char *fault;  // the start of the fault; null for a legal name
    } cases[] = {
        {"counter", V, nullptr},
        {"x$y", V, nullptr},
        {"_a", V, nullptr},
        {"a__b_", V, nullptr},
        {"Module", V, nullptr},  // Verilog tells the cases apart
        {"signal", V, nullptr},
        {"", V, "it is empty"},
        {"my-counter", V, "it holds \"-\""},
        {"a b", V, "it holds a blank"},
        {"1x", V, "it begins with \"1\""},
        {"$x", V, "it begins with \"$\""},
        {"\xc3\xa9", V, "it begins with the byte 0xC3"},
        {"a\xc3\xa9", V, "it holds the byte 0xC3"},
        {"module", V, "it is a keyword of Verilog or SystemVerilog"},
        {"pulsestyle_onevent", V, "it is a keyword of Verilog or SystemVerilog"},
        {"logic", V, "it is a keyword of Verilog or SystemVerilog"},
        {"bool", V, "it is a keyword of Verilog or SystemVerilog"},
        {"counter", H, nullptr},
        {"a_b1", H, nullptr},
        {"module", H, nullptr},
        {"x$y", H, "it holds \"$\""},
        {"_a", H, "it begins with \"_\""},
        {"a__b", H, "it holds two underscores in a row"},
        {"a_", H, "it ends with \"_\""},
        {"entity", H, "it is a VHDL reserved word"},
        {"Signal", H, "it is a VHDL reserved word"},
        {"IN", H, "it is a VHDL reserved word"},
        {"counter", M, nullptr},
        {"_a__b_", M, nullptr},
        {"a-b", M, "it holds \"-\""},
        {"x$y", M, "it holds \"$\""},
        {"SubDesign", M, "it is a word of MHDL"},
        {"dffe", M, "it is a word of MHDL"},
    };
    for (const auto &c : cases) {
        std::string fault = nbl_hdl_identifier_fault(c.name, c.language);
        std::string label = std::string(c.name) + " in " + nbl_hdl_language_name(c.language);
        if (!c.fault) {
            EXPECT_EQ(fault, "") << label;
            continue;
        }
        // Only the beginning is compared, over the length of the expected text. A fault that is
        // shorter, even an empty one, counts as different and does not throw.
        EXPECT_EQ(fault.compare(0, std::string(c.fault).size(), c.fault), 0) << label << ": " << fault;
        // The message states the rule of the language as well.
        EXPECT_NE(fault.find(std::string("(a") + (c.language == M ? "n MHDL" : c.language == V ? " Verilog" : " VHDL") +
                             " identifier is "),
                  std::string::npos)
            << label << ": " << fault;
    }
    // Length alone is no fault: 200 characters pass in both languages.
    const std::string long_name(200, 'n');
    EXPECT_EQ(nbl_hdl_identifier_fault(long_name, V), "");
    EXPECT_EQ(nbl_hdl_identifier_fault(long_name, H), "");
}

class ModuleNamesTest : public ::testing::Test {
protected:
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        // The runs write several output languages, and the language is static, so it is put back
        // to a fixed value for whatever test follows.
        NBL_ELEMENT::m_language = 0;
    }
    hdl_testing::ScratchDir scratch;
};

// A generation of a design with two sub-designs, all in one file, named as
// the options ask.
TEST_F(ModuleNamesTest, IllegalNamesAreRefusedBeforeAnythingIsWrittenAndLegalOnesWrittenAsGiven)
{
    // A row describes either a refusal, with refused set and the last two fields null, or a legal
    // run, with refused null and both of the others set.
    struct CASE {
        const char *options;
        const char *refused;  // the name the error shows; null where the generation is legal
        const char *top;      // the legal top-level module's name
        const char *file;     // the file the legal generation writes
    };
    // The last row of the table keeps pointers into these strings, so they must be declared before
    // it and stay unchanged while it is in use.
    const std::string long_name(200, 'n'), long_vhd = long_name + ".vhd", long_file = "TZL_FILE=" + long_vhd;
    // With a prefix, the whole composed name is judged and not the prefix alone. Prefix 1x is
    // legal beside d.v, because the name then begins with d, but without a file the name is 1x_nb
    // and begins with a digit. Prefix x_ gives d_x__nb, which is legal in Verilog but has two
    // underscores in a row for VHDL.
    const CASE cases[] = {
        // The module is named after the file.
        {"TZL_FILE=my-counter.v", "my-counter", nullptr, nullptr},
        {"TZL_FILE=a b.v", "a b", nullptr, nullptr},
        {"TZL_FILE=1x.v", "1x", nullptr, nullptr},
        {"TZL_FILE=\xc3\xa9.v", "\xc3\xa9", nullptr, nullptr},
        {"TZL_FILE=module.v", "module", nullptr, nullptr},
        {"TZL_FILE=interface.v", "interface", nullptr, nullptr},
        {"TZL_FILE=.v", "", nullptr, nullptr},
        {"TZL_FILE=my-counter.vhd", "my-counter", nullptr, nullptr},
        {"TZL_FILE=a b.vhd", "a b", nullptr, nullptr},
        {"TZL_FILE=1x.vhd", "1x", nullptr, nullptr},
        {"TZL_FILE=\xc3\xa9.vhd", "\xc3\xa9", nullptr, nullptr},
        {"TZL_FILE=entity.vhd", "entity", nullptr, nullptr},
        {"TZL_FILE=Signal.vhd", "Signal", nullptr, nullptr},
        {"TZL_FILE=a__b.vhd", "a__b", nullptr, nullptr},
        {"TZL_FILE=_a.vhd", "_a", nullptr, nullptr},
        {"TZL_FILE=a_.vhd", "a_", nullptr, nullptr},
        {"TZL_FILE=.vhd", "", nullptr, nullptr},
        {"TZL_FILE=a-b.tdf", "a-b", nullptr, nullptr},
        {"TZL_FILE=a b.tdf", "a b", nullptr, nullptr},
        {"TZL_FILE=subdesign.tdf", "subdesign", nullptr, nullptr},
        // Append mode: the entity after ":a:" names the module.
        {"TZL_FILE=x.v:a:my-top", "my-top", nullptr, nullptr},
        {"TZL_FILE=x.vhd:a:top_", "top_", nullptr, nullptr},
        // Fixed-prefix mode: sub-designs are "<file's name>_<prefix>_...".
        {"TZL_FILE=d.v,TZL_MODULE_PREFIX=a-b,TZLI_INSTANCE_NAME=i", "d_a-b_nb", nullptr, nullptr},
        {"TZL_FILE=d.vhd,TZL_MODULE_PREFIX=a b,TZLI_INSTANCE_NAME=i", "d_a b_nb", nullptr, nullptr},
        {"TZL_FILE=d.v,TZL_MODULE_PREFIX=\xc3\xa9,TZLI_INSTANCE_NAME=i", "d_\xc3\xa9_nb", nullptr, nullptr},
        {"TZL_FILE=d.vhd,TZL_MODULE_PREFIX=x_,TZLI_INSTANCE_NAME=i", "d_x__nb", nullptr, nullptr},
        {"TZL_FILE=d.vhd,TZL_MODULE_PREFIX=_x,TZLI_INSTANCE_NAME=i", "d__x_nb", nullptr, nullptr},
        {"TZL_FILE=d.vhd,TZL_MODULE_PREFIX=a__b,TZLI_INSTANCE_NAME=i", "d_a__b_nb", nullptr, nullptr},
        // Without a file the prefix begins the top-level module's own name.
        {"TZL_MODULE_PREFIX=1x,TZLI_INSTANCE_NAME=i", "1x_nb", nullptr, nullptr},
        // Legal names, written as given.
        {"TZL_FILE=counter.v", nullptr, "counter", "counter.v"},
        {"TZL_FILE=x$y.v", nullptr, "x$y", "x$y.v"},
        {"TZL_FILE=signal.v", nullptr, "signal", "signal.v"},
        {"TZL_FILE=module.vhd", nullptr, "module", "module.vhd"},
        {"TZL_FILE=logic.vhd", nullptr, "logic", "logic.vhd"},
        {"TZL_FILE=some/dir/Counter_2.vhd", nullptr, "Counter_2", "Counter_2.vhd"},
        {"TZL_FILE=x.vhd:a:top", nullptr, "top", "x.vhd"},
        {"TZL_FILE=d.v,TZL_MODULE_PREFIX=1x,TZLI_INSTANCE_NAME=i", nullptr, "d", "d.v"},
        {"TZL_FILE=d.v,TZL_MODULE_PREFIX=x_,TZLI_INSTANCE_NAME=i", nullptr, "d", "d.v"},
        {"TZL_FILE=d.vhd,TZL_MODULE_PREFIX=a_b,TZLI_INSTANCE_NAME=i", nullptr, "d", "d.vhd"},
        {"TZL_FILE=counter.tdf", nullptr, "counter", "counter.tdf"},
        {long_file.c_str(), nullptr, long_name.c_str(), long_vhd.c_str()},
    };
    int run = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.options);
        NBL_MSG_HANDLER::reset_error_count();
        // Each case writes to a directory of its own, run0, run1 and so on, because the check on
        // refused cases lists the whole directory and would trip over files from an earlier case.
        std::string out = scratch.path() + "/run" + std::to_string(run++);
        ASSERT_EQ(::mkdir(out.c_str(), 0755), 0);
        PAIR_TOP top;
        // In append mode the file is the user's own: a refused generation
        // leaves it as it was.
        const bool append = std::string(c.options).find(":a:") != std::string::npos;
        const bool vhdl_append = std::string(c.options).find(".vhd") != std::string::npos;
        // The existing content is a comment in the language of the file, so that the file still
        // compiles after a legal module is appended to it.
        const std::string before = vhdl_append ? "-- written before\n" : "// written before\n";
        // The stream is a temporary that is closed at the end of this statement, so the text is on
        // disk before the generation starts.
        if (append)
            std::ofstream(out + (vhdl_append ? "/x.vhd" : "/x.v")) << before;
        ASSERT_TRUE(top.init_param_list_from_string(
            ("TZL_OUTPUT_DIRECTORY=" + out + ",TZL_SINGLE_OUTPUT_FILE=ON," + c.options).c_str(), false));
        for (const char *port : {"a", "y1", "y2"})
            top.set_port_to_used(port);
        top.generate_subdesign(std::cout);
        std::vector<STORED_MSG> messages = read_messages(top);
        // Tests the pointer and not the text: the rows for ".v" and ".vhd" expect an empty name to
        // be refused, and their empty string still leads in here.
        if (c.refused) {
            EXPECT_EQ(top.generator_result(), 1);
            ASSERT_EQ(messages.size(), 1u);
            // The search includes the opening quote, so the message must show the complete name;
            // for d_a-b_nb a message naming only the prefix would not match.
            EXPECT_NE(messages[0].text.find(std::string("\"") + c.refused + "\", which is no legal "),
                      std::string::npos)
                << messages[0].text;
            std::vector<std::string> files = files_in(out);
            if (append) {
                ASSERT_EQ(files.size(), 1u);
                EXPECT_EQ(read_file(out + "/" + files[0]), before);
            } else {
                // The streamed part is evaluated only when the expectation fails, which is when
                // files has a first element.
                EXPECT_TRUE(files.empty()) << files[0];
            }
            continue;
        }
        ASSERT_EQ(top.generator_result(), 0) << (messages.empty() ? "" : messages[0].text);
        EXPECT_EQ(top.get_entity_name(), c.top);
        // Only the last part of the path in the options counts: some/dir/Counter_2.vhd is expected
        // as Counter_2.vhd directly in the output directory.
        std::string path = out + "/" + c.file;
        std::string text = read_file(path);
        bool vhdl = ends_with(c.file, ".vhd"), mhdl = ends_with(c.file, ".tdf");
        // The marker has to be the very last line, which shows that the file was written to its
        // end. It uses the comment sign of the language, -- for VHDL and MHDL and // for Verilog.
        EXPECT_TRUE(ends_with(text, vhdl || mhdl ? "--VALID FILE\n" : "//VALID FILE\n")) << text;
        // MHDL output is checked by its text alone; the other two languages go on to an external
        // tool.
        if (mhdl) {
            EXPECT_NE(text.find(std::string("SUBDESIGN ") + c.top + "\n"), std::string::npos) << text;
            continue;
        }
        if (vhdl) {
            // Running the tool with the expected name as top proves that the module exists under
            // that name and that the language accepts it, which a text search could not show.
            auto result = hdl_testing::run_ghdl({path}, c.top, out);
            HDL_TESTING_SKIP_IF_MISSING(result);
            EXPECT_TRUE(result.ok) << result.output << text;
        } else {
            hdl_testing::LintOptions lint;
            lint.top = c.top;
            auto result = hdl_testing::lint_verilog({path}, lint, out);
            HDL_TESTING_SKIP_IF_MISSING(result);
            EXPECT_TRUE(result.ok) << result.output << text;
        }
    }
}

}  // namespace
