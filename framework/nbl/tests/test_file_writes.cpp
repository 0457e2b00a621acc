// Files that cannot be written whole: a generation that fails to write its
// file ends with result 1 and an error that names the file, and a file that
// replaces an earlier one takes its name only when complete.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <gtest/gtest.h>

#include "flat_gen.h"
#include "full_folder.h"
#include "hdl_testing.h"
#include "nbl_msg.h"
#include "nbl_ofstream.h"
#include "nbl_test_fixtures.h"

namespace {

bool exists_path(const std::string &path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0;
}

bool is_link(const std::string &path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

unsigned mode_of(const std::string &path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

void write_text(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

const char *const LANGUAGE_FILES[] = {"c.v", "c.vhd", "c.tdf", "c.tcl"};

class FileWriteTest : public ::testing::Test {
protected:
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
    }

    int generate(FLAT_GEN &gen, const std::string &folder, const std::string &file)
    {
        std::string text = "TZL_OUTPUT_DIRECTORY=" + folder + ",WIDTH=4,MODE=B,TZL_FILE=" + file;
        EXPECT_TRUE(gen.init_param_list_from_string(text.c_str(), false)) << text;
        for (const char *port : {"data", "en", "q", "flag", "zero"})
            EXPECT_TRUE(gen.set_port_to_used(port));
        gen.generate_subdesign(std::cout);
        return gen.generator_result();
    }

    std::string folder(const std::string &name)
    {
        std::string path = scratch.file(name);
        ::mkdir(path.c_str(), 0777);
        return path;
    }

    hdl_testing::ScratchDir scratch;
};

#define SKIP_WITHOUT_DEV_FULL()                                                                    \
    do {                                                                                           \
        if (!exists_path("/dev/full"))                                                             \
            GTEST_SKIP() << "/dev/full is not available on this machine: the write failures that " \
                            "need it are not tried";                                               \
    } while (0)

// TZL_FILE is a link to /dev/full: the file opens and takes no text. Every
// language fails with the error that names the file; the link stays.
TEST_F(FileWriteTest, AFileThatTakesNoTextFailsTheGenerationInEveryLanguage)
{
    SKIP_WITHOUT_DEV_FULL();
    for (const char *name : LANGUAGE_FILES) {
        SCOPED_TRACE(name);
        const std::string dir = folder(std::string("full_") + (std::strrchr(name, '.') + 1));
        ASSERT_EQ(::symlink("/dev/full", (dir + "/" + name).c_str()), 0);
        FLAT_GEN gen;
        EXPECT_EQ(generate(gen, dir, name), 1);
        const std::string messages = all_messages(gen);
        EXPECT_NE(messages.find("File " + dir + "/" + name + " cannot be written."), std::string::npos) << messages;
        EXPECT_TRUE(is_link(dir + "/" + name));
        EXPECT_EQ(hdl_testing::names_in(dir), std::vector<std::string>{name});
        NBL_MSG_HANDLER::reset_error_count();
    }
}

// The output folder is a full disk that holds the earlier file: the
// generation fails, the earlier file keeps its bytes, and no partial or
// temporary file is left.
TEST_F(FileWriteTest, AFullDiskKeepsTheEarlierFileInEveryLanguage)
{
    const std::string earlier = "// the earlier design\nmodule kept; endmodule\n";
    std::vector<std::pair<std::string, std::string>> files;
    for (const char *name : LANGUAGE_FILES)
        files.push_back({name, earlier});
    hdl_testing::FullFolder disk(scratch.file("disk"), files);
    if (!disk.available())
        GTEST_SKIP() << "no full disk can be made here (" << disk.why() << "): the full-disk cases are not tried";
    for (const char *name : LANGUAGE_FILES) {
        SCOPED_TRACE(name);
        FLAT_GEN gen;
        EXPECT_EQ(generate(gen, disk.path(), name), 1);
        const std::string messages = all_messages(gen);
        EXPECT_NE(messages.find("File " + disk.path() + "/" + name + " cannot be written."), std::string::npos)
            << messages;
        EXPECT_EQ(read_file(disk.path() + "/" + name), earlier);
        NBL_MSG_HANDLER::reset_error_count();
    }
    EXPECT_EQ(disk.names(), std::vector<std::string>({"c.tcl", "c.tdf", "c.v", "c.vhd"}));
}

// A successful replacement: the earlier file's permission bits stay, and a
// TZL_FILE that is a link keeps the link and replaces what it points to.
TEST_F(FileWriteTest, AReplacedFileKeepsItsModeAndALinkStaysALink)
{
    const std::string dir = folder("out");
    write_text(dir + "/plain.v", "earlier\n");
    ASSERT_EQ(::chmod((dir + "/plain.v").c_str(), 0604), 0);
    {
        FLAT_GEN gen;
        EXPECT_EQ(generate(gen, dir, "plain.v"), 0) << all_messages(gen);
    }
    EXPECT_EQ(mode_of(dir + "/plain.v"), 0604u);
    const std::string written = read_file(dir + "/plain.v");
    EXPECT_EQ(written.substr(written.size() - 13), "//VALID FILE\n");

    const std::string elsewhere = folder("elsewhere");
    write_text(elsewhere + "/target.v", "earlier\n");
    ASSERT_EQ(::chmod((elsewhere + "/target.v").c_str(), 0640), 0);
    ASSERT_EQ(::symlink((elsewhere + "/target.v").c_str(), (dir + "/linked.v").c_str()), 0);
    {
        NBL_MSG_HANDLER::reset_error_count();
        FLAT_GEN gen;
        EXPECT_EQ(generate(gen, dir, "linked.v"), 0) << all_messages(gen);
    }
    EXPECT_TRUE(is_link(dir + "/linked.v"));
    EXPECT_EQ(mode_of(elsewhere + "/target.v"), 0640u);
    const std::string through_link = read_file(elsewhere + "/target.v");
    EXPECT_EQ(through_link.substr(through_link.size() - 13), "//VALID FILE\n");
    EXPECT_EQ(hdl_testing::names_in(dir), std::vector<std::string>({"linked.v", "plain.v"}));
    EXPECT_EQ(hdl_testing::names_in(elsewhere), std::vector<std::string>{"target.v"});
}

// An append to a device is written in place, and its failure is reported all
// the same.
TEST_F(FileWriteTest, AnAppendThatTakesNoTextFailsTheGeneration)
{
    SKIP_WITHOUT_DEV_FULL();
    const std::string dir = folder("append");
    ASSERT_EQ(::symlink("/dev/full", (dir + "/x.v").c_str()), 0);
    FLAT_GEN gen;
    EXPECT_EQ(generate(gen, dir, "x.v:a"), 1);
    const std::string messages = all_messages(gen);
    EXPECT_NE(messages.find("File " + dir + "/x.v cannot be written."), std::string::npos) << messages;
    EXPECT_TRUE(is_link(dir + "/x.v"));
}

// The side files: one that takes no text fails the request and names its
// kind and path while the others are written; on a full disk every earlier
// side file keeps its bytes.
TEST_F(FileWriteTest, SideFilesThatCannotBeWrittenFailTheRequest)
{
    const char *const suffixes[] = {".inc", ".tdf", "_component.vhd", "_sim_component.vhd", "_bb.v", "_sim.v",
                                    "_info.xml"};
    if (exists_path("/dev/full")) {
        const std::string dir = folder("side");
        ASSERT_EQ(::symlink("/dev/full", (dir + "/flat_gen_bb.v").c_str()), 0);
        FLAT_GEN gen;
        ASSERT_TRUE(gen.init_param_list_from_string(("TZL_OUTPUT_DIRECTORY=" + dir).c_str(), false));
        EXPECT_FALSE(gen.generate_stub_files());
        const std::string messages = all_messages(gen);
        EXPECT_NE(messages.find("Verilog black_box declaration file " + dir + "/flat_gen_bb.v cannot be written."),
                  std::string::npos)
            << messages;
        for (const char *suffix : suffixes) {
            if (std::string(suffix) != "_bb.v") {
                EXPECT_FALSE(read_file(dir + "/flat_gen" + suffix).empty()) << suffix;
            }
        }
        EXPECT_EQ(hdl_testing::names_in(dir).size(), 7u);
        NBL_MSG_HANDLER::reset_error_count();
    }

    std::vector<std::pair<std::string, std::string>> files;
    for (const char *suffix : suffixes)
        files.push_back({std::string("flat_gen") + suffix, std::string("earlier ") + suffix + "\n"});
    hdl_testing::FullFolder disk(scratch.file("disk"), files);
    if (!disk.available())
        GTEST_SKIP() << "no full disk can be made here (" << disk.why() << "): the full-disk cases are not tried";
    FLAT_GEN gen;
    ASSERT_TRUE(gen.init_param_list_from_string(("TZL_OUTPUT_DIRECTORY=" + disk.path()).c_str(), false));
    EXPECT_FALSE(gen.generate_stub_files());
    const std::string messages = all_messages(gen);
    for (const auto &file : files) {
        EXPECT_NE(messages.find(disk.path() + "/" + file.first + " cannot be written."), std::string::npos)
            << file.first << "\n" << messages;
        EXPECT_EQ(read_file(disk.path() + "/" + file.first), file.second);
    }
    EXPECT_EQ(disk.names().size(), 7u);
}

// The output stream itself: a stream destroyed while an exception passes,
// and one that failed, leave the earlier file as it was and no other file.
TEST_F(FileWriteTest, AnUnfinishedStreamLeavesTheEarlierFile)
{
    const std::string dir = folder("stream");
    const std::string path = dir + "/s.v";
    write_text(path, "earlier\n");
    try {
        NBL_OFSTREAM out(path.c_str(), 2);
        out << "partial";
        throw std::runtime_error("left early");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(read_file(path), "earlier\n");
    {
        NBL_OFSTREAM out(path.c_str(), 2);
        out << "refused";
        out.setstate(std::ios_base::badbit);
        out.close();
        EXPECT_TRUE(out.fail());
    }
    EXPECT_EQ(read_file(path), "earlier\n");
    EXPECT_EQ(hdl_testing::names_in(dir), std::vector<std::string>{"s.v"});
    {
        NBL_OFSTREAM out(path.c_str(), 2);
        out << "complete\n";
    }
    EXPECT_EQ(read_file(path), "complete\n");
    EXPECT_EQ(hdl_testing::names_in(dir), std::vector<std::string>{"s.v"});
}

}  // namespace
