// The endings of a generation that appends its design to the user's file
// (TZL_FILE=x.v:a): afterwards the file holds what it held before and either
// one whole section that says what happened, or nothing more at all.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "full_folder.h"
#include "hdl_testing.h"
#include "nbl_msg.h"
#include "nbl_port.h"
#include "nbl_test_fixtures.h"

namespace {

// A sub-design that supports no settings: its parent instantiates its
// paramodule.
class REFUSING_SUB : public NBL_GENERATOR {
public:
    explicit REFUSING_SUB(NBL_GENERATOR *parent)
        : NBL_GENERATOR(parent, "refusing_sub", "iname=u1"), a(this, "a", 4), y(this, "y", 4)
    {
    }
    void rtl_body(std::ostream &out) override
    {
        set_not_supported();
        dump_hdl(out);
    }
    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT y;
};

// A top-level generator that ends as its ENDING parameter says.
class ENDING_TOP : public NBL_GENERATOR {
public:
    ENDING_TOP()
        : NBL_GENERATOR(nullptr, "ending_top", ""),
          ending(this, "ENDING",
                 "VALID|ERROR|EXIT|UNSUPPORTED|UNSUPPORTED_ERROR|SUB_UNSUPPORTED|SUB_UNSUPPORTED_NO_FILE|NO_FILE|"
                 "INTERRUPT",
                 0),
          a(this, "a", 4), y(this, "y", 4)
    {
    }
    void get_version(NBL_VERSION_MAP &versions) override
    {
        if (!versions.count("tzl_nbl"))
            get_tzl_nbl_version(versions);
    }
    void rtl_body(std::ostream &out) override
    {
        const std::string how = ending.get_value(true);
        if (how == "SUB_UNSUPPORTED" || how == "SUB_UNSUPPORTED_NO_FILE") {
            REFUSING_SUB *sub = new REFUSING_SUB(this);
            sub->a = a;
            y = sub->y;
        } else {
            y = a;
        }
        if (how == "ERROR" || how == "EXIT" || how == "UNSUPPORTED_ERROR")
            generator_error("forced failure", "the test asked for it", nullptr);
        if (how == "EXIT")
            exit_if_error();
        if (how == "UNSUPPORTED" || how == "UNSUPPORTED_ERROR")
            set_not_supported();
        if (how == "NO_FILE" || how == "SUB_UNSUPPORTED_NO_FILE")
            dont_generate_file();
        if (how == "INTERRUPT") {
            // Part of the section reaches the file system before the end.
            out << std::string(100000, ' ') << "\n";
            out.flush();
            ::raise(SIGTERM);
        }
        dump_hdl(out);
    }
    NBL_PARAMETER_STRING ending;
    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT y;
};

class AppendEndingsTest : public ::testing::Test {
protected:
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
    }
    int generate(ENDING_TOP &top, const std::string &folder, const std::string &file, const std::string &more)
    {
        std::string text = "TZL_OUTPUT_DIRECTORY=" + folder + ",TZL_FILE=" + file + more;
        EXPECT_TRUE(top.init_param_list_from_string(text.c_str(), false)) << text;
        top.set_port_to_used("a");
        top.set_port_to_used("y");
        top.generate_subdesign(std::cout);
        return top.generator_result();
    }
    hdl_testing::ScratchDir scratch;
};

std::string write_text(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

struct LANGUAGE {
    const char *file;     // the name appended to
    const char *comment;  // the language's comment string
    const char *design;   // a text that the section of a design holds
};
const LANGUAGE LANGUAGES[] = {{"x.v", "//", "endmodule "}, {"x.vhd", "--", " END RTL; "}};

enum SECTION { NONE, VALID, ERROR };
struct ENDING_CASE {
    const char *ending;
    int result;
    SECTION section;  // what is added after the earlier bytes
};
const ENDING_CASE ENDINGS[] = {
    {"VALID", 0, VALID},
    {"ERROR", 1, ERROR},
    {"EXIT", 1, ERROR},
    // Not supported: no design, and nothing that claims one.
    {"UNSUPPORTED", 2, NONE},
    {"UNSUPPORTED_ERROR", 2, NONE},
    // A sub-design refused: the design instantiates its paramodule.
    {"SUB_UNSUPPORTED", 3, VALID},
    // A design that writes nothing adds nothing.
    {"SUB_UNSUPPORTED_NO_FILE", 3, NONE},
    {"NO_FILE", 0, NONE},
};

TEST_F(AppendEndingsTest, TheFileKeepsItsBytesAndGainsOneWholeSectionOrNothing)
{
    for (const LANGUAGE &language : LANGUAGES) {
        for (const ENDING_CASE &c : ENDINGS) {
            for (bool earlier_file : {true, false}) {
                SCOPED_TRACE(std::string(language.file) + " " + c.ending + (earlier_file ? "" : " (no earlier file)"));
                NBL_MSG_HANDLER::reset_error_count();
                const std::string folder = scratch.file(std::string(c.ending) + (earlier_file ? "_e" : "_n") +
                                                        (language.file + 1));
                ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
                const std::string path = folder + "/" + language.file;
                const std::string earlier = std::string(language.comment) + " written before\n";
                if (earlier_file)
                    write_text(path, earlier);
                ENDING_TOP top;
                EXPECT_EQ(generate(top, folder, std::string(language.file) + ":a", std::string(",ENDING=") + c.ending),
                          c.result)
                    << all_messages(top);
                const std::vector<std::string> names = hdl_testing::names_in(folder);
                if (c.section == NONE) {
                    if (earlier_file) {
                        EXPECT_EQ(read_file(path), earlier);
                        EXPECT_EQ(names, std::vector<std::string>{language.file});
                    } else {
                        EXPECT_TRUE(names.empty()) << names.front();
                    }
                    continue;
                }
                EXPECT_EQ(names, std::vector<std::string>{language.file});
                const std::string text = read_file(path);
                const std::string before = earlier_file ? earlier : "";
                ASSERT_EQ(text.compare(0, before.size(), before), 0) << text;
                const std::string section = text.substr(before.size());
                // One section: its header line first, its closing line last.
                const std::string header = std::string(language.comment) + top.dump_header(false) + "\n";
                EXPECT_EQ(section.compare(0, header.size(), header), 0) << section;
                EXPECT_EQ(section.find(header, 1), std::string::npos) << section;
                const std::string closing =
                    std::string(language.comment) + (c.section == VALID ? "VALID FILE\n" : "ERROR FILE\n");
                ASSERT_GE(section.size(), closing.size());
                EXPECT_EQ(section.substr(section.size() - closing.size()), closing) << section;
                EXPECT_NE(section.find(language.design), std::string::npos) << section;
                EXPECT_EQ(section.find("forced failure") != std::string::npos, c.section == ERROR) << section;
                EXPECT_EQ(section.find("refusing_sub") != std::string::npos, c.result == 3) << section;
            }
        }
    }
}

// An error thrown out of the generation (TZL_THROW_EXCEPTION_ON_ERROR) ends
// it before the section is whole: none of it is added.
TEST_F(AppendEndingsTest, AThrownErrorAddsNothing)
{
    for (const LANGUAGE &language : LANGUAGES) {
        SCOPED_TRACE(language.file);
        NBL_MSG_HANDLER::reset_error_count();
        const std::string folder = scratch.file(std::string("thrown") + (language.file + 1));
        ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
        const std::string earlier = std::string(language.comment) + " written before\n";
        const std::string path = write_text(folder + "/" + language.file, earlier);
        ENDING_TOP top;
        bool thrown = false;
        try {
            generate(top, folder, std::string(language.file) + ":a", ",ENDING=ERROR,TZL_THROW_EXCEPTION_ON_ERROR=ON");
        } catch (char *text) {
            thrown = std::string(text).find("forced failure") != std::string::npos;
            delete[] text;
        }
        EXPECT_TRUE(thrown);
        EXPECT_EQ(read_file(path), earlier);
        EXPECT_EQ(hdl_testing::names_in(folder), std::vector<std::string>{language.file});
    }
}

// A full disk: the addition does not fit, the file keeps its bytes and the
// generation fails with the error that names it. Where no file can be made
// beside it the addition is written in place and cut off again.
TEST_F(AppendEndingsTest, AFullDiskAddsNothing)
{
    for (bool no_new_file : {false, true}) {
        std::vector<std::pair<std::string, std::string>> files;
        // A whole page each, so that not even the earlier file's last page
        // has room for more.
        for (const LANGUAGE &language : LANGUAGES) {
            std::string earlier = std::string(language.comment) + " written before\n";
            files.push_back({language.file, earlier + std::string(4095 - earlier.size(), '-') + "\n"});
        }
        hdl_testing::FullFolder disk(scratch.file(no_new_file ? "in_place" : "beside"), files, 128, no_new_file);
        if (!disk.available())
            GTEST_SKIP() << "no full disk can be made here (" << disk.why() << "): the full-disk cases are not tried";
        for (const auto &file : files) {
            SCOPED_TRACE(file.first + (no_new_file ? " in place" : " beside"));
            NBL_MSG_HANDLER::reset_error_count();
            ENDING_TOP top;
            EXPECT_EQ(generate(top, disk.path(), file.first + ":a", ""), 1);
            const std::string path = disk.path() + "/" + file.first;
            // Without room for the copy the file cannot be opened for the
            // addition; in place the addition itself fails.
            const std::string error = "File " + path + (no_new_file ? " cannot be written." : " cannot be created.");
            EXPECT_NE(all_messages(top).find(error), std::string::npos) << all_messages(top);
            EXPECT_EQ(read_file(path), file.second);
        }
        EXPECT_EQ(disk.names(), std::vector<std::string>({"x.v", "x.vhd"}));
    }
}

// SIGTERM while the section is being written: the process ends, the file
// keeps its bytes and no temporary file is left beside it.
TEST_F(AppendEndingsTest, AnInterruptAddsNothing)
{
    for (const LANGUAGE &language : LANGUAGES) {
        SCOPED_TRACE(language.file);
        const std::string folder = scratch.file(std::string("interrupt") + (language.file + 1));
        ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
        const std::string earlier = std::string(language.comment) + " written before\n";
        const std::string path = write_text(folder + "/" + language.file, earlier);
        std::fflush(stdout);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ENDING_TOP top;
            generate(top, folder, std::string(language.file) + ":a", ",ENDING=INTERRUPT");
            ::_exit(0);  // the signal did not end the run
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        EXPECT_EQ(read_file(path), earlier);
        EXPECT_EQ(hdl_testing::names_in(folder), std::vector<std::string>{language.file});
    }
}

}  // namespace
