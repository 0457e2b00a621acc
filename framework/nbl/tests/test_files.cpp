/*
 * Tests how a generator names its files, decides whether a file on disk still fits its settings,
 * and counts resources. Most tests call single methods on a small generator and write no HDL
 * through it; the files to compare are put together by hand in a temporary directory. The three
 * subjects meet in the MHDL tests, where a matching file also yields the resource counts of a
 * sub-design, kept by the top level. The language is a static number that steers extensions,
 * comment signs and options, so tests set it before they build or query a generator.
 */
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "nbl_port.h"
#include "nbl_test_fixtures.h"

namespace {

// A minimal generator with one parameter and one output. It republishes protected methods of its
// base through using declarations so that the tests can call them directly, and without arguments
// it is a top level; given a parent it is a sub-design.
class FILE_GEN : public NBL_GENERATOR {
public:
    explicit FILE_GEN(NBL_GENERATOR *parent = nullptr, const char *text = nullptr)
        : NBL_GENERATOR(parent, "file_gen", text), width(this, "LPM_WIDTH", 8), q(this, "q", 8)
    {
    }
    // Supplies the version entries that go into the version line, which the comparison tests write
    // into their files and alter.
    void get_version(NBL_VERSION_MAP &versions) override { get_tzl_nbl_version(versions); }

    using NBL_GENERATOR::add_to_lcell_resource_count;
    using NBL_GENERATOR::add_to_resource_map;
    using NBL_GENERATOR::get_append_base_name;
    using NBL_GENERATOR::is_append_mode;
    using NBL_GENERATOR::set_entity_name;
    using NBL_GENERATOR::update_resource_map;

    NBL_PARAMETER_INTEGER width;
    NBL_PORT_OUTPUT q;
};

// A generator that carries a timing identity.
class TIMED_GEN : public FILE_GEN {
public:
    using FILE_GEN::FILE_GEN;
    // Having such a text is enough to keep a file from ever counting as a match, as
    // TimingIdentityNeverMatches shows.
    std::string dump_timing_assignments_header() override { return "ASSIGNMENT 1:MAX_DELAY:a->b"; }
};

// Gives each test a new temporary directory and starts it in Verilog, language 1. The directory
// and all its contents are removed afterwards.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
        // mkdtemp replaces the six X in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/nblfilesXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
        // The quotes keep the path one shell word.
        std::string command = "rm -rf '" + m_dir + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    // Creates or overwrites a file below the temporary directory and returns its full path.
    // Directories within the name must exist already. The stream is closed on return, so the
    // caller can read the file at once.
    std::string write(const std::string &name, const std::string &text)
    {
        std::string path = m_dir + "/" + name;
        // Binary mode keeps line ends as given, which the comparison with \r\n depends on.
        std::ofstream out(path, std::ios::binary);
        out << text;
        return path;
    }

    std::string m_dir;
};

// ---------------------------------------------------------------------------
// File names

struct TOP_NAME_CASE {
    // 1 stands for Verilog, 2 for VHDL and 0 for MHDL.
    int language;
    // A file name, optionally followed by a mode and an entity name, split by colons.
    const char *file;
    const char *directory;  // null: TZL_OUTPUT_DIRECTORY not assigned
    const char *name;
    bool append;
};

// The part after the colon never reaches the name, and only a or A turns append mode on; b is
// dropped without effect. An output directory replaces the directory in TZL_FILE: out/x.v with
// gen;other becomes gen/x.v, the second directory being ignored. The colon of a drive, as in
// c:\work\x.v:a, is not taken for a separator. A name without an extension gets none added.
TEST_F(FilesTest, TopLevelFileNames)
{
    const TOP_NAME_CASE cases[] = {
        {2, "x.vhd:a:top", nullptr, "x.vhd", true},
        {2, "x.vhd:A", nullptr, "x.vhd", true},
        {2, "x.vhd:b", nullptr, "x.vhd", false},
        {1, "out/x.v", nullptr, "out/x.v", false},
        {1, "out/x.v", "gen;other", "gen/x.v", false},
        {1, "out\\sub/x.v", nullptr, "out\\sub/x.v", false},
        {1, "c:\\work\\x.v:a", nullptr, "c:\\work\\x.v", true},
        {1, "/abs/dir/x.v:a:e", "gen", "gen/x.v", true},
        {0, "plain", nullptr, "plain", false},
    };
    for (const auto &c : cases) {
        NBL_ELEMENT::m_language = c.language;
        FILE_GEN gen;
        gen.option_parameters().m_tzl_file = c.file;
        if (c.directory)
            gen.set_directory_path(c.directory);
        EXPECT_STREQ(gen.get_file_name(), c.name) << c.file;
        EXPECT_EQ(gen.is_append_mode(), c.append) << c.file;
    }
}

// The first call to get_file_name fixes the result, so a directory set later has no effect on it.
// set_full_file_name replaces the kept name and applies the directory known by then: b.v becomes
// elsewhere/b.v.
TEST_F(FilesTest, NameIsKeptOnceComputed)
{
    FILE_GEN gen;
    gen.option_parameters().m_tzl_file = "a.v";
    EXPECT_STREQ(gen.get_file_name(), "a.v");
    gen.set_directory_path("elsewhere");
    EXPECT_STREQ(gen.get_file_name(), "a.v");
    gen.set_full_file_name("b.v");
    EXPECT_STREQ(gen.get_file_name(), "elsewhere/b.v");

    FILE_GEN plain;
    plain.set_full_file_name("c.vhd");
    EXPECT_STREQ(plain.get_file_name(), "c.vhd");
}

// Only a real name is kept: an empty answer is worked out again on the next call, so an option
// assigned late still counts.
TEST_F(FilesTest, NoFileNameWithoutTzlFile)
{
    FILE_GEN gen;
    EXPECT_STREQ(gen.get_file_name(), "");
    gen.option_parameters().m_tzl_file = "late.v";
    EXPECT_STREQ(gen.get_file_name(), "late.v");
}

// A sub-design's file is its entity name plus the extension of the language, placed in the first
// directory of the top level. Language 3 shares .tdf with language 0.
TEST_F(FilesTest, SubDesignFileNames)
{
    const struct {
        int language;
        bool directory;
        const char *name;
    } cases[] = {
        {1, false, "sub1.v"},   {2, false, "sub1.vhd"},  {0, false, "sub1.tdf"},
        {3, false, "sub1.tdf"}, {1, true, "gen/sub1.v"}, {0, true, "gen/sub1.tdf"},
    };
    for (const auto &c : cases) {
        NBL_ELEMENT::m_language = c.language;
        FILE_GEN top;
        if (c.directory)
            top.set_directory_path("gen;other");
        // The directory is set on the top alone; the sub-design finds it through its parent.
        FILE_GEN *sub = new FILE_GEN(&top);
        sub->set_entity_name("sub1");
        EXPECT_STREQ(sub->get_file_name(), c.name) << c.language << c.directory;
    }
}

// Being a primitive outweighs both an assigned TZL_FILE and an entity name. The mark is set before
// the first query because a name once computed is kept.
TEST_F(FilesTest, PrimitiveHasNoFileName)
{
    FILE_GEN top;
    top.option_parameters().m_tzl_file = "top.v";
    top.set_primitive();
    EXPECT_STREQ(top.get_file_name(), "");
    FILE_GEN *sub = new FILE_GEN(&top);
    sub->set_entity_name("prim");
    sub->set_primitive();
    EXPECT_STREQ(sub->get_file_name(), "");
}

struct SET_NAME_CASE {
    int language;
    const char *file;  // null: TZL_FILE not assigned beforehand
    const char *given;
    const char *entity;
    bool append;
    // The file name without its extension; empty outside append mode, and for MHDL even within it.
    const char *append_base;
};

// An assigned TZL_FILE wins over the argument of set_file_name, which is used and stored only when
// the option is unset. The entity is the third part if there is one; in append mode without it the
// old entity stays. Otherwise it is the file name without directory, cut at the first dot:
// two.dots.v gives two. The directory must go first, or ../gen/x.v would be cut to nothing.
TEST_F(FilesTest, SetFileNameDerivesEntity)
{
    const SET_NAME_CASE cases[] = {
        {2, "x.vhd:a:top", "ignored.vhd", "top", true, "x"},
        {2, "x.vhd:a", "ignored.vhd", "keep", true, "x"},
        {2, "x.vhd:b", "ignored.vhd", "x", false, ""},
        {1, "x.v:a:e", "ignored.v", "e", true, "x"},
        {0, "x.tdf:a:e", "ignored.tdf", "e", true, ""},
        {1, "top", "ignored.v", "top", false, ""},
        {1, "two.dots.v", "ignored.v", "two", false, ""},
        {1, "out/x.v", "ignored.v", "x", false, ""},
        {1, "../gen/x.v", "ignored.v", "x", false, ""},
        {1, nullptr, "given.v", "given", false, ""},
        {1, nullptr, "given:a", "keep", true, "given"},
    };
    for (const auto &c : cases) {
        NBL_ELEMENT::m_language = c.language;
        FILE_GEN gen;
        // A recognisable name, so that rows which must leave the entity alone can be told from
        // those that set it.
        gen.set_entity_name("keep");
        if (c.file)
            gen.option_parameters().m_tzl_file = c.file;
        gen.set_file_name(c.given);
        const char *label = c.file ? c.file : c.given;
        EXPECT_EQ(gen.get_entity_name(), c.entity) << label;
        EXPECT_EQ(gen.is_append_mode(), c.append) << label;
        EXPECT_EQ(gen.get_append_base_name(), c.append_base) << label;
        // Shows where the option ends up: unchanged if it was assigned, else holding the argument
        // with its mode, as in given:a.
        EXPECT_EQ(gen.option_parameters().m_tzl_file.get_value(true), c.file ? c.file : c.given) << label;
    }
}

// Each generator has option parameters of its own, so naming the file of a sub-design must not
// make TZL_FILE look assigned on the top.
TEST_F(FilesTest, SetFileNameOnSubDesign)
{
    FILE_GEN top;
    FILE_GEN *sub = new FILE_GEN(&top);
    sub->set_entity_name("nb12");
    sub->set_file_name("nb12.v");
    EXPECT_TRUE(sub->option_parameters().m_tzl_file.is_used());
    EXPECT_EQ(sub->get_entity_name(), "nb12");
    EXPECT_FALSE(top.option_parameters().m_tzl_file.is_used());
}

// One output file is the default. Assigning TZL_FILE forces generation just as
// TZL_FORCE_HDL_GENERATION does, and the structural netlist is granted in Verilog only, whatever
// the option says. The values on and off are accepted in either case.
TEST_F(FilesTest, FileOptions)
{
    const struct {
        int language;
        const char *text;
        bool single;
        bool forced;
        bool structural;
    } cases[] = {
        {1, "", true, false, false},
        {1, "TZL_SINGLE_OUTPUT_FILE=off", false, false, false},
        {1, "TZL_FORCE_HDL_GENERATION=on", true, true, false},
        {1, "TZL_FILE=x.v", true, true, false},
        {1, "TZL_STRUCTURAL_NETLIST=on", true, false, true},
        {2, "TZL_STRUCTURAL_NETLIST=on", true, false, false},
        {0, "TZL_STRUCTURAL_NETLIST=ON", true, false, false},
    };
    for (const auto &c : cases) {
        // Set before the generator is built, as the answer for the structural netlist depends on
        // it.
        NBL_ELEMENT::m_language = c.language;
        FILE_GEN gen(nullptr, c.text);
        EXPECT_EQ(gen.generate_single_output_file(), c.single) << c.text;
        EXPECT_EQ(gen.forced_file_generation(), c.forced) << c.text;
        EXPECT_EQ(gen.generate_structural_netlist(), c.structural) << c.text << " " << c.language;
    }
    // Sub-designs follow the options of the enclosing generator.
    NBL_ELEMENT::m_language = 1;
    FILE_GEN top(nullptr, "TZL_SINGLE_OUTPUT_FILE=OFF,TZL_STRUCTURAL_NETLIST=ON");
    FILE_GEN *sub = new FILE_GEN(&top);
    EXPECT_FALSE(sub->generate_single_output_file());
    EXPECT_TRUE(sub->generate_structural_netlist());
}

// A name that exists as given is returned as it is, even though lib1 holds another both.txt.
// Otherwise the library directories are tried in their order, so lib1 wins for both.txt; the first
// output directory is searched as well. No match gives an empty string.
TEST_F(FilesTest, SearchFilePaths)
{
    std::string lib1 = m_dir + "/lib1";
    std::string lib2 = m_dir + "/lib2";
    // The directories come first because write does not create them.
    ASSERT_EQ(mkdir(lib1.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(lib2.c_str(), 0755), 0);
    write("lib2/only_in_lib2.txt", "x");
    write("lib1/both.txt", "1");
    write("lib2/both.txt", "2");
    write("in_out.txt", "o");

    FILE_GEN gen;
    gen.set_directory_path((m_dir + ";ignored").c_str());
    // The empty entry between the two semicolons is skipped, and the slash at the end of lib2 is
    // not doubled in the result.
    gen.option_parameters().m_tzl_library_path = (lib1 + ";;" + lib2 + "/").c_str();
    EXPECT_EQ(gen.search_file_paths_for_file("only_in_lib2.txt"), lib2 + "/only_in_lib2.txt");
    EXPECT_EQ(gen.search_file_paths_for_file("both.txt"), lib1 + "/both.txt");
    EXPECT_EQ(gen.search_file_paths_for_file("in_out.txt"), m_dir + "/in_out.txt");
    EXPECT_EQ(gen.search_file_paths_for_file(lib2 + "/both.txt"), lib2 + "/both.txt");
    EXPECT_EQ(gen.search_file_paths_for_file("nowhere.txt"), "");

    // Without an assigned library path only the name and the output
    // directory are tried.
    FILE_GEN bare;
    bare.set_directory_path(lib1.c_str());
    EXPECT_EQ(bare.search_file_paths_for_file("only_in_lib2.txt"), "");
    EXPECT_EQ(bare.search_file_paths_for_file("both.txt"), lib1 + "/both.txt");
}

// ---------------------------------------------------------------------------
// File comparison

std::string file_text(NBL_GENERATOR &gen, const std::string &header, const std::string &version,
                      const std::string &closing, const std::string &body = "module m;\nendmodule\n",
                      const std::string &eol = "\n")
{
    (void)gen;
    // Builds a Verilog file as the comparison expects it: header line, version line, an empty
    // line, the body and the closing line. The line end applies to the frame alone, so a test of
    // \r\n has to pass a body with such ends itself.
    return "//" + header + eol + "//" + version + eol + eol + body + "//" + closing + eol;
}

// The closing line is weighed before the version: an error file gives 3 even when its version is
// old. The header is compared without regard to case, and a file that lacks a closing line or has
// another header gives 2. Three lines are enough for a match, as the short body row shows.
TEST_F(FilesTest, ComparisonCodes)
{
    FILE_GEN gen(nullptr, "LPM_WIDTH=4");
    const std::string header = gen.dump_header(false);
    const std::string version = gen.dump_version_header();
    // The rows below spell out variants of this header by hand, so they mean something only if it
    // reads exactly like this.
    ASSERT_EQ(header, "file_gen LPM_WIDTH=4");

    const struct {
        const char *label;
        std::string text;
        // 0 means no file, 1 a match, 2 a different or incomplete file, 3 an error file and 4 the
        // right design from another version.
        int code;
    } cases[] = {
        {"valid", file_text(gen, header, version, "VALID FILE"), 1},
        {"crlf", file_text(gen, header, version, "VALID FILE", "x\r\n", "\r\n"), 1},
        {"header case", file_text(gen, "FILE_GEN lpm_width=4", version, "VALID FILE"), 1},
        {"version changed", file_text(gen, header, "VERSION_BEGIN 0.9 tzl_nbl 2000  VERSION_END", "VALID FILE"), 4},
        {"error file", file_text(gen, header, version, "ERROR FILE"), 3},
        {"error file old version", file_text(gen, header, "old", "ERROR FILE"), 3},
        {"other header", file_text(gen, "file_gen LPM_WIDTH=5", version, "VALID FILE"), 2},
        {"no closing line", file_text(gen, header, version, "endmodule"), 2},
        {"truncated", "//" + header + "\n", 2},
        {"empty", "", 2},
        {"short body", "//" + header + "\n//" + version + "\n//VALID FILE\n", 1},
    };
    for (const auto &c : cases) {
        std::string path = write("cmp.v", c.text);
        EXPECT_EQ(gen.check_if_file_matches_current_settings(path), c.code) << c.label;
    }
}

// The two methods differ for a missing file: check_if_file_matches_current_settings reports it as
// 0, while are_files_same has no such code and answers 2, the same as for different contents.
TEST_F(FilesTest, MissingAndUnreadableFiles)
{
    FILE_GEN gen;
    EXPECT_EQ(gen.check_if_file_matches_current_settings(m_dir + "/missing.v"), 0);
    EXPECT_EQ(gen.are_files_same(m_dir + "/missing.v", gen.dump_header(true)), 2);
    // A directory exists but reads as nothing.
    EXPECT_EQ(gen.check_if_file_matches_current_settings(m_dir), 2);
}

TEST_F(FilesTest, TimingIdentityNeverMatches)
{
    TIMED_GEN gen;
    // Header, version and closing line all fit, so the timing identity alone turns the 1 into a 2.
    std::string path = write("timed.v", file_text(gen, gen.dump_header(false), gen.dump_version_header(), "VALID FILE"));
    EXPECT_EQ(gen.check_if_file_matches_current_settings(path), 2);
    // An error file is still recognised as one.
    path = write("timed.v", file_text(gen, gen.dump_header(false), gen.dump_version_header(), "ERROR FILE"));
    EXPECT_EQ(gen.check_if_file_matches_current_settings(path), 3);
}

// The comparison uses the header with the device family translated. A file that carries the family
// as the user wrote it therefore counts as different, although it came from the same settings.
TEST_F(FilesTest, HeaderComparedWithTranslatedFamily)
{
    TEST_GEN gen(nullptr, "test_gen", "DEVICE_FAMILY=Cobbin");
    std::string version = gen.dump_version_header();
    std::string written = write("fam.v", file_text(gen, gen.dump_header(false), version, "VALID FILE"));
    std::string translated = write("fam2.v", file_text(gen, gen.dump_header(true), version, "VALID FILE"));
    EXPECT_EQ(gen.check_if_file_matches_current_settings(written), 2);
    EXPECT_EQ(gen.check_if_file_matches_current_settings(translated), 1);
}

// With both a module prefix and an instance name, a third line naming the same instance makes a
// file with another header count as 4 instead of 2. The instance name is compared without regard
// to case. A matching header still gives 1.
TEST_F(FilesTest, FixedPrefixInstanceNameLine)
{
    FILE_GEN gen(nullptr, "TZL_MODULE_PREFIX=p,TZLI_INSTANCE_NAME=inst");
    std::string version = gen.dump_version_header();
    std::string header = gen.dump_header(false);
    // Puts the instance line directly after the version line, the one place where it is looked
    // for.
    auto text = [&](const std::string &h, const std::string &third) {
        return "//" + h + "\n//" + version + "\n//" + third + "\n\nmodule m;\nendmodule\n//VALID FILE\n";
    };
    EXPECT_EQ(gen.are_files_same(write("f1.v", text("other", "TZLI_INSTANCE_NAME=\"inst\"")), header), 4);
    EXPECT_EQ(gen.are_files_same(write("f2.v", text("other", "TZLI_INSTANCE_NAME=\"INST\"")), header), 4);
    EXPECT_EQ(gen.are_files_same(write("f3.v", text("other", "TZLI_INSTANCE_NAME=\"other\"")), header), 2);
    EXPECT_EQ(gen.are_files_same(write("f4.v", text(header, "TZLI_INSTANCE_NAME=\"inst\"")), header), 1);

    // Outside the fixed-prefix mode the third line is not looked at.
    FILE_GEN plain(nullptr, "TZL_MODULE_PREFIX=p");
    EXPECT_EQ(plain.are_files_same(write("f5.v", text("other", "TZLI_INSTANCE_NAME=\"UNUSED\"")), header), 2);
}

// A matching MHDL file hands over the counts from its resource line, which lists units each
// followed by a number: lut 12 reg 8 is recorded as 12 lut; 8 reg;. Units may have several words.
// A number with a leading zero or too large for an int is read as part of the unit, so lut 012 reg
// 8 becomes 8 of lut 012 reg. A unit without a number is dropped.
TEST_F(FilesTest, MhdlResourcesRecovered)
{
    NBL_ELEMENT::m_language = 0;
    FILE_GEN top;
    FILE_GEN *sub = new FILE_GEN(&top, "LPM_WIDTH=2");
    std::string header = sub->dump_header(true);
    std::string version = sub->dump_version_header();
    const struct {
        const char *resources;
        const char *recorded;
    } cases[] = {
        {"lut 12 reg 8 ", "12 lut; 8 reg; "},
        {"dsp block 4 lut 2 ", "4 dsp block; 2 lut; "},
        {"lut 012 reg 8", "8 lut 012 reg; "},
        {"lut 99999999999 reg 1 ", "1 lut 99999999999 reg; "},
        {"lut", ""},
        {"", ""},
    };
    int number = 0;
    for (const auto &c : cases) {
        // The record is filed under the file's base name, so a new name per row keeps an earlier
        // row's text from answering.
        std::string name = "nbr" + std::to_string(number++);
        std::string body = std::string("--synthesis_resources = ") + c.resources + "\nSUBDESIGN x\nEND;\n";
        std::string path = m_dir + "/" + name + ".tdf";
        write(name + ".tdf", "--" + header + "\n--" + version + "\n" + body + "--VALID FILE\n");
        // Called on the sub-design, yet the counts are stored on the top.
        EXPECT_EQ(sub->check_if_file_matches_current_settings(path), 1) << c.resources;
        EXPECT_EQ(top.get_subdesign_resc_count(name), c.recorded) << c.resources;
        EXPECT_EQ(sub->get_subdesign_resc_count(name), "") << "kept on the top level only";
    }

    // A stale file records nothing.
    write("stale.tdf", "--" + header + "\n--old\n--synthesis_resources = lut 3 \n--VALID FILE\n");
    EXPECT_EQ(sub->check_if_file_matches_current_settings(m_dir + "/stale.tdf"), 4);
    EXPECT_EQ(top.get_subdesign_resc_count("stale"), "");

    // Verilog files are not read for resources.
    NBL_ELEMENT::m_language = 1;
    // The file keeps the .tdf extension, which shows that the current language and not the name
    // decides whether resources are read.
    write("ver.tdf", "//" + header + "\n//" + version + "\n//synthesis_resources = lut 3 \n//VALID FILE\n");
    EXPECT_EQ(sub->check_if_file_matches_current_settings(m_dir + "/ver.tdf"), 1);
    EXPECT_EQ(top.get_subdesign_resc_count("ver"), "");
}

// The base name is cut at the first dot of the path, so ./dot.tdf leaves an empty name and nothing
// is recorded, although the file itself matches. The same file as dot.tdf is recorded under dot.
TEST_F(FilesTest, RelativePathStartingWithDotRegistersNothing)
{
    NBL_ELEMENT::m_language = 0;
    FILE_GEN top;
    std::string header = top.dump_header(true);
    std::string version = top.dump_version_header();
    write("dot.tdf", "--" + header + "\n--" + version + "\n--synthesis_resources = lut 3 \n--VALID FILE\n");
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(m_dir.c_str()), 0);
    // The codes are stored and checked only after the working directory is restored, because it
    // belongs to the whole process and TearDown deletes the one in use here.
    int code = top.check_if_file_matches_current_settings("./dot.tdf");
    int plain = top.check_if_file_matches_current_settings("dot.tdf");
    ASSERT_EQ(chdir(old), 0);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(top.get_subdesign_resc_count(""), "");
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(top.get_subdesign_resc_count("dot"), "3 lut; ");
}

// ---------------------------------------------------------------------------
// Resource counts

TEST_F(FilesTest, ResourceMapAndText)
{
    // Counts for one unit add up whatever its case: 20 from the cell count and 10 for LUT give 30
    // lut. The text lists units in sorted order, lut before reg although reg came first.
    FILE_GEN gen;
    EXPECT_EQ(gen.return_resource_count_as_string(), "");
    gen.update_resource_map("reg", 12);
    gen.add_to_lcell_resource_count(20);
    gen.update_resource_map("LUT", 10);  // same unit, any case
    gen.update_resource_map("", 5);      // ignored
    gen.update_resource_map("zero", 0);
    gen.update_resource_map("neg", -2);
    EXPECT_EQ(gen.return_resource_count_as_string(), "30 lut;12 reg;");
    // The entries are reg, lut, zero and neg: counts of zero or less stay in the map but are left
    // out of the text, while the empty unit is not stored at all.
    EXPECT_EQ(gen.get_resource_map().size(), 4u);

    const struct {
        const char *unit;
        int count;
        const char *text;
    } grouped[] = {
        {"dsp/4", 6, "2 dsp;"},
        {"half/2", 5, "3 half;"},
        {"half/2", 4, "2 half;"},
        {"whole/0", 7, "7 whole;"},
        {"odd/x", 7, "7 odd;"},
        {"big/3", 2147483647, "715827883 big;"},
    };
    // A number after the slash is a group size, and the count is divided by it and rounded up: 6
    // of dsp/4 give 2. A size of 0 or one that is no number leaves the count as it is. The last
    // row has the largest int, where adding the size before dividing would overflow.
    for (const auto &g : grouped) {
        FILE_GEN one;
        one.update_resource_map(g.unit, g.count);
        EXPECT_EQ(one.return_resource_count_as_string(), g.text) << g.unit;
    }

    // Counts saturate instead of wrapping around.
    FILE_GEN full;
    full.update_resource_map("lut", 2147483647);
    full.add_to_lcell_resource_count(5);
    EXPECT_EQ(full.return_resource_count_as_string(), "2147483647 lut;");

    // This method works on the map it is given and not on the generator's own. The map's ordering
    // treats ram and RAM as one key, so 2 and 3 add up to 5.
    std::map<std::string, int, LESS_C_STRING> other;
    gen.add_to_resource_map(other, "ram", 2);
    gen.add_to_resource_map(other, "RAM", 3);
    EXPECT_EQ(other.at("ram"), 5);
}

// Remembered texts are found without regard to case, and a second text for the same name replaces
// the first instead of adding to it.
TEST_F(FilesTest, SubDesignResourceTexts)
{
    FILE_GEN top;
    EXPECT_EQ(top.get_subdesign_resc_count("nb1"), "");
    top.add_to_subdesign_resc_count_list("nb1", "12 lut; 8 reg; ");
    EXPECT_EQ(top.get_subdesign_resc_count("NB1"), "12 lut; 8 reg; ");
    top.add_to_subdesign_resc_count_list("nb1", "1 lut; ");
    EXPECT_EQ(top.get_subdesign_resc_count("nb1"), "1 lut; ");

    // A registered sub-design answers with its own map, ahead of any
    // remembered text.
    FILE_GEN *sub = new FILE_GEN(&top);
    // The name is set before registration, since it is what the later query looks for.
    sub->set_entity_name("nb1");
    sub->update_resource_map("reg", 4);
    top.register_subdesign_info(sub);
    // The answer is built from the sub-design's map and has no space at its end, unlike the
    // remembered text, so the two sources can be told apart.
    EXPECT_EQ(top.get_subdesign_resc_count("nb1"), "4 reg;");
}

}  // namespace
