/*
 * Generates small designs into scratch directories and checks which files appear, what the
 * entities and sub-designs are called, and how the text starts and ends. A test fills an option
 * string, initialises a generator from it, marks its ports as used and only then calls
 * generate_subdesign. The files are then read back, and most tests also hand them to GHDL or
 * Icarus to see that they compile. The language number and the error count are static state shared
 * by the generators, so the fixture and the loops put them back between runs.
 */
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "flat_gen.h"
#include "hdl_testing.h"
#include "nbl_msg.h"
#include "nbl_port.h"
#include "nbl_test_fixtures.h"

namespace {

// Follows links and is true for a directory too; a failing stat of whatever cause counts as not
// there.
bool exists(const std::string &path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

// Holds one scratch directory per test and a helper that runs a PAIR_TOP from options to finished
// files. Loops that run several generations in one test must reset the error count themselves,
// because SetUp and TearDown act only once per test.
class FileModesTest : public ::testing::Test {
protected:
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        // The language is static and outlives the generator that changed it, so a test that ended
        // in Verilog or VHDL would otherwise pass its language on to the next one.
        NBL_ELEMENT::m_language = 0;
    }
    // Runs the whole sequence for a PAIR_TOP and expects result 0. It returns void because the
    // ASSERT macros need that, and a failed one leaves only this helper: the calling test goes on
    // with its next statement.
    void generate(PAIR_TOP &top, const std::string &options)
    {
        ASSERT_TRUE(top.init_param_list_from_string(options.c_str(), false));
        for (const char *port : {"a", "y1", "y2"})
            top.set_port_to_used(port);
        top.generate_subdesign(std::cout);
        // Fetched before the assertion so that a failing generation can show its first message;
        // the list may be empty, hence the test before messages[0].
        std::vector<STORED_MSG> messages = read_messages(top);
        ASSERT_EQ(top.generator_result(), 0) << (messages.empty() ? "" : messages[0].text);
    }
    hdl_testing::ScratchDir scratch;
};

// In x.vhd:a:top the parts are the file, the append mode and the entity name. The top is then
// called top, while both sub-designs still start with x_nb, x being the file name without its
// extension. Without the third part the top gets such a prefixed name as well.
TEST_F(FileModesTest, AppendModeAddsToTheFileWithTheFilesBaseNameAsModulePrefix)
{
    const struct {
        const char *file;
        const char *entity;  // null: the prefixed hashed name
        bool vhdl;
    } cases[] = {
        {"x.vhd:a:top", "top", true},
        {"x.vhd:a", nullptr, true},
        {"x.v:a:top", "top", false},
        {"x.v:a", nullptr, false},
    };
    for (const auto &c : cases) {
        NBL_MSG_HANDLER::reset_error_count();
        // The earlier text is a comment in the file's own language, so the appended file can still
        // be compiled as a whole below.
        const std::string written_before = c.vhdl ? "-- written before\n" : "// written before\n";
        std::string path = scratch.write(c.vhdl ? "x.vhd" : "x.v", written_before);
        PAIR_TOP top;
        generate(top, "TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=" + c.file);
        EXPECT_EQ(top.get_add_on_name(), "x") << c.file;
        std::string entity = top.get_entity_name();
        if (c.entity)
            EXPECT_EQ(entity, c.entity) << c.file;
        else
            EXPECT_EQ(entity.compare(0, 4, "x_nb"), 0) << c.file << ": " << entity;
        EXPECT_EQ(top.u1->get_entity_name().compare(0, 4, "x_nb"), 0) << c.file;
        EXPECT_EQ(top.u2->get_entity_name().compare(0, 4, "x_nb"), 0) << c.file;
        // Both sub-designs land in the same file, where two modules of one name would clash.
        EXPECT_NE(top.u1->get_entity_name(), top.u2->get_entity_name()) << c.file;
        EXPECT_STREQ(top.get_file_name(), path.c_str());

        std::string text = read_file(path);
        EXPECT_EQ(text.compare(0, written_before.size(), written_before), 0) << c.file;
        const std::string valid = c.vhdl ? "--VALID FILE\n" : "//VALID FILE\n";
        // Guards the subtraction below: with a text shorter than the closing line the unsigned
        // difference would wrap, and substr would throw instead of failing the check.
        ASSERT_GE(text.size(), valid.size());
        EXPECT_EQ(text.substr(text.size() - valid.size()), valid) << c.file;
        // Nothing of the design is written anywhere else.
        EXPECT_FALSE(exists(scratch.file(entity + (c.vhdl ? ".vhd" : ".v")))) << c.file;

        // The tool runs after the name and text checks, so those have been made even where no tool
        // is installed. Only the one file is passed, which shows that it holds the sub-designs
        // too.
        hdl_testing::ToolResult result = c.vhdl ? hdl_testing::run_ghdl({path}, entity, scratch.path())
                                                : hdl_testing::run_icarus({path}, entity, scratch.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << c.file << "\n" << result.output << text;
    }
}

// For MHDL the named file receives just the function header, not the design. The widths in the
// header are those of the ports: a[3..0] has four bits and y2[7..0] has eight.
TEST_F(FileModesTest, MhdlAppendModeAppendsTheFunctionHeader)
{
    std::string path = scratch.write("x.tdf", "-- written before\n");
    PAIR_TOP top;
    generate(top, "TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=x.tdf:a");
    std::string entity = top.get_entity_name();
    EXPECT_EQ(entity.compare(0, 4, "x_nb"), 0) << entity;
    // The whole file is compared, so the earlier line must stay first and nothing may follow the
    // header, not even a closing line.
    EXPECT_EQ(read_file(path), "-- written before\n"
                               "-- Tessel generated function header\n"
                               "FUNCTION " + entity + " (a[3..0])\n"
                               "RETURNS ( y1[3..0], y2[7..0]);\n");
    // The design itself is a file of its own, named after its entity.
    std::string design = read_file(scratch.file(entity + ".tdf"));
    // The line break after the entity makes this match the full name; without it a longer name
    // with the same beginning would match as well.
    EXPECT_NE(design.find("SUBDESIGN " + entity + "\n"), std::string::npos) << design;
    EXPECT_NE(design.find("--VALID FILE\n"), std::string::npos);
}

// A module prefix together with an instance name, or with append mode, gives fixed names instead
// of hashed ones. With the prefix pfx, an instance name and TZL_FILE=x.v the top is x and its
// sub-designs are x_pfx_nb and x_pfx_nb1. Without TZL_FILE the top is pfx_nb, the sub-designs
// follow as pfx_nb1 and pfx_nb12, and the file is named after the top.
TEST_F(FileModesTest, FixedPrefixNamesAndTheInstanceNameLine)
{
    const struct {
        const char *options;
        const char *file;
        const char *top;
        const char *u1;  // a name ending in "*" is a prefix of a hashed name
        const char *u2;
        bool instance_line;
    } cases[] = {
        // Named by the file: the sub-designs carry the top's name.
        {"TZLI_INSTANCE_NAME=inst1,TZL_FILE=x.v", "x.v", "x", "x_pfx_nb", "x_pfx_nb1", true},
        // MHDL turns into Verilog; the top takes the prefix name itself.
        {"TZLI_INSTANCE_NAME=inst1", "pfx_nb.v", "pfx_nb", "pfx_nb1", "pfx_nb12", true},
        // Append mode needs no instance name, and writes no instance line.
        {"TZL_FILE=x.v:a", "x.v", "pfx_nb", "pfx_nb1", "pfx_nb12", false},
        // Neither: the prefix alone does not fix the names.
        {"TZL_FILE=x.v", "x.v", "x", "x_nb*", "x_nb*", false},
    };
    for (const auto &c : cases) {
        NBL_MSG_HANDLER::reset_error_count();
        // Several rows write x.v, so each row has a directory of its own and cannot meet the file
        // of an earlier row.
        hdl_testing::ScratchDir dir;
        PAIR_TOP top;
        generate(top, "TZL_OUTPUT_DIRECTORY=" + dir.path() + ",TZL_MODULE_PREFIX=pfx," + c.options);
        EXPECT_EQ(NBL_ELEMENT::m_language, 1);
        EXPECT_EQ(top.get_entity_name(), c.top) << c.options;
        // In each pair the first name is the one generated and the second the one expected.
        for (auto &name : {std::make_pair(top.u1->get_entity_name(), std::string(c.u1)),
                           std::make_pair(top.u2->get_entity_name(), std::string(c.u2))}) {
            // For x_nb* the length less one is 4, so just x_nb is compared and the hash may be
            // anything.
            if (name.second.back() == '*')
                EXPECT_EQ(name.first.compare(0, name.second.size() - 1, name.second, 0, name.second.size() - 1), 0)
                    << c.options << ": " << name.first;
            else
                EXPECT_EQ(name.first, name.second) << c.options;
        }
        // The rows with a star check a common beginning only, which two equal names would pass.
        EXPECT_NE(top.u1->get_entity_name(), top.u2->get_entity_name()) << c.options;
        std::string path = dir.file(c.file);
        std::string text = read_file(path);
        std::istringstream lines(text);
        std::string line;
        std::vector<std::string> head;
        // The size is tested first, so reading stops after three lines, or earlier when the file
        // is shorter. The assertion after the loop is what makes head[0] to head[2] valid.
        while (head.size() < 3 && std::getline(lines, line))
            head.push_back(line);
        ASSERT_EQ(head.size(), 3u) << text;
        EXPECT_EQ(head[0].compare(0, 10, "//pair_top"), 0) << head[0];
        EXPECT_EQ(head[1].compare(0, 16, "//VERSION_BEGIN "), 0) << head[1];
        // Compares two truth values: rows without an instance line fail if the third line is one.
        EXPECT_EQ(head[2] == "//TZLI_INSTANCE_NAME=\"inst1\"", c.instance_line) << c.options << ": " << head[2];
        auto result = hdl_testing::run_icarus({path}, c.top, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result.output << text;
    }
}

TEST_F(FileModesTest, CollisionCheckDirectoryRenamesModules)
{
    // Sub-designs in files of their own; a module name already taken by a
    // file of the collision-check directory moves on to the next name.
    const struct {
        const char *taken;  // file placed in the collision-check directory, or null
        const char *u1;
        const char *u2;
    } cases[] = {
        {nullptr, "x_pfx_nb", "x_pfx_nb1"},
        {"x_pfx_nb.v", "x_pfx_nb1", "x_pfx_nb2"},
        {"x_pfx_nb.tdf", "x_pfx_nb1", "x_pfx_nb2"},
        {"x_pfx_nb1.vhd", "x_pfx_nb", "x_pfx_nb2"},
    };
    int run = 0;
    for (const auto &c : cases) {
        NBL_MSG_HANDLER::reset_error_count();
        // The scratch directory lasts for all rows, so the row number keeps their files apart; a
        // leftover module would change the names under test, and mkdir fails on a directory that
        // exists.
        std::string out = scratch.path() + "/out" + std::to_string(run);
        std::string taken = scratch.path() + "/taken" + std::to_string(run);
        ++run;
        ASSERT_EQ(::mkdir(out.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(taken.c_str(), 0755), 0);
        // The stream is a temporary, closed at the end of its statement, so the file is complete
        // before the generation looks for it.
        if (c.taken)
            std::ofstream(taken + "/" + c.taken) << "another run's module\n";
        PAIR_TOP top;
        generate(top, "TZL_OUTPUT_DIRECTORY=" + out + ";" + taken +
                          ",TZL_FILE=x.v,TZL_SINGLE_OUTPUT_FILE=OFF,TZL_MODULE_PREFIX=pfx,TZLI_INSTANCE_NAME=inst1");
        EXPECT_EQ(top.u1->get_entity_name(), c.u1) << (c.taken ? c.taken : "none");
        EXPECT_EQ(top.u2->get_entity_name(), c.u2) << (c.taken ? c.taken : "none");
        EXPECT_TRUE(exists(out + "/" + c.u1 + ".v"));
        EXPECT_TRUE(exists(out + "/" + c.u2 + ".v"));
        // The collision directory is only consulted: the file in it must keep its text.
        if (c.taken) {
            EXPECT_EQ(read_file(taken + "/" + c.taken), "another run's module\n");
        }
        // With TZL_SINGLE_OUTPUT_FILE=OFF the top file holds no sub-designs, so all three files go
        // to the tool.
        std::vector<std::string> files = {out + "/x.v", out + "/" + c.u1 + ".v", out + "/" + c.u2 + ".v"};
        auto result = hdl_testing::run_icarus(files, "x", scratch.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result.output;
    }
}

// A generator whose body goes to a file of another language.
class SPLIT_GEN : public FLAT_GEN {
public:
    // A top-level generator of width 4. The flag selects what forces the body out of the requested
    // language: a true VHDL parameter array leads to a .vhd file, lack of MHDL support to a .v
    // file.
    explicit SPLIT_GEN(bool vhdl_array) : FLAT_GEN(nullptr, "WIDTH=4")
    {
        if (vhdl_array)
            set_has_true_vhdl_parameter_array();
        else
            set_mhdl_not_supported();
    }
};

TEST_F(FileModesTest, BodiesInASecondLanguageGetTheirOwnFile)
{
    const struct {
        bool vhdl_array;
        const char *language;  // TZL_HDL_LANGUAGE
        int kept_language;
        const char *extension;
        const char *second_header_line;  // the line after the copyright notice, or null
    } cases[] = {
        {false, "MHDL", 0, ".v", "// synthesis VERILOG_INPUT_VERSION VERILOG_2001"},
        {true, "Verilog", 1, ".vhd", nullptr},
        {true, "MHDL", 0, ".vhd", nullptr},
    };
    for (const auto &c : cases) {
        NBL_MSG_HANDLER::reset_error_count();
        // The Verilog row leaves 1 behind, so each row starts again from 0.
        NBL_ELEMENT::m_language = 0;
        hdl_testing::ScratchDir dir;
        SPLIT_GEN gen(c.vhdl_array);
        ASSERT_TRUE(gen.init_param_list_from_string(
            ("TZL_OUTPUT_DIRECTORY=" + dir.path() + ",TZL_HDL_LANGUAGE=" + c.language).c_str(), false));
        for (const char *port : {"data", "q", "flag"})
            gen.set_port_to_used(port);
        gen.generate_subdesign(std::cout);
        EXPECT_EQ(gen.generator_result(), 0) << c.language;
        EXPECT_EQ(NBL_ELEMENT::m_language, c.kept_language) << c.language;
        std::string entity = gen.get_entity_name();
        std::string path = dir.file(entity + c.extension);
        // The file name names the file written, with the directory once.
        EXPECT_STREQ(gen.get_file_name(), path.c_str());
        // No second file under the requested language's extension may stand beside the body.
        EXPECT_FALSE(exists(dir.file(entity + (c.kept_language == 1 ? ".v" : ".tdf")))) << c.language;
        std::string text = read_file(path);
        const std::string end = c.vhdl_array ? "--VALID FILE\n" : "//VALID FILE\n";
        ASSERT_GT(text.size(), end.size()) << path;
        EXPECT_EQ(text.substr(text.size() - end.size()), end);
        if (c.second_header_line) {
            EXPECT_NE(text.find(c.second_header_line), std::string::npos) << text;
        }
        // Chosen by the language of the body, not by the requested one.
        hdl_testing::ToolResult result = c.vhdl_array ? hdl_testing::run_ghdl({path}, entity, dir.path())
                                                      : hdl_testing::run_icarus({path}, entity, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result.output << text;
    }
}

// A register cell known to other tools under another name: with the plan-B
// option its MHDL library wrapper is written next to the design.
class LIB_CELL : public NBL_GENERATOR {
public:
    // The port d takes its width from the parameter by name, while q has the plain number 4 and so
    // needs a separate width for the wrapper. Members are built in the order of their declaration,
    // which puts WIDTH in place before the ports.
    explicit LIB_CELL(NBL_GENERATOR *parent)
        : NBL_GENERATOR(parent, "lib_cell", "iname=cell"), width(this, "WIDTH", 4), mode(this, "MODE", "FAST|SLOW", 0),
          d(this, "d", "WIDTH"), en(this, "en"), q(this, "q", 4)
    {
        set_primitive();
        q.set_planb_width("WIDTH");
    }
    // The wrapper file is expected under this name, lib_cell_wys.tdf, and not under the
    // generator's own name lib_cell.
    std::string generate_primitive_name() override { return "lib_cell_wys"; }
    NBL_PARAMETER_INTEGER width;
    NBL_PARAMETER_STRING mode;
    NBL_PORT_INPUT d, en;
    NBL_PORT_OUTPUT q;
};

class WRAP_TOP : public NBL_GENERATOR {
public:
    WRAP_TOP() : NBL_GENERATOR(nullptr, "wrap_top", ""), x(this, "x", 4), e(this, "e"), y(this, "y", 4) {}
    void get_version(NBL_VERSION_MAP &versions) override { get_tzl_nbl_version(versions); }
    // The cell is created with this generator as its parent and wired up before dump_hdl, so the
    // text is written with all connections made.
    void rtl_body(std::ostream &out) override
    {
        LIB_CELL *cell = new LIB_CELL(this);
        cell->d = x;
        cell->en = e;
        y = cell->q;
        dump_hdl(out);
    }
    NBL_PORT_INPUT x, e;
    NBL_PORT_OUTPUT y;
};

TEST_F(FileModesTest, LibraryWrapperOfABlackBox)
{
    // Ends in an open assignment, which is completed with ON where the string is used.
    const std::string options = "TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=wrap.v,TZL_EDA_PLANB=";
    WRAP_TOP top;
    ASSERT_TRUE(top.init_param_list_from_string((options + "ON").c_str(), false));
    for (const char *port : {"x", "e", "y"})
        top.set_port_to_used(port);
    top.generate_subdesign(std::cout);
    ASSERT_EQ(top.generator_result(), 0);
    EXPECT_EQ(NBL_ELEMENT::m_language, 1);  // the wrapper's MHDL does not outlast it
    std::string golden = read_file(std::string(TEST_SOURCE_DIR) + "/tests/golden/lib_cell_wys.tdf");
    // Keeps an empty reference text from agreeing with an empty wrapper.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(read_file(scratch.file("lib_cell_wys.tdf")), golden);

    // Without the option there is no wrapper.
    hdl_testing::ScratchDir other;
    // The second run writes to a directory of its own, since the first one has left its wrapper in
    // scratch.
    WRAP_TOP plain;
    ASSERT_TRUE(plain.init_param_list_from_string(
        ("TZL_OUTPUT_DIRECTORY=" + other.path() + ",TZL_FILE=wrap.v,TZL_EDA_PLANB=OFF").c_str(), false));
    for (const char *port : {"x", "e", "y"})
        plain.set_port_to_used(port);
    plain.generate_subdesign(std::cout);
    EXPECT_EQ(plain.generator_result(), 0);
    EXPECT_FALSE(exists(other.file("lib_cell_wys.tdf")));
    EXPECT_FALSE(exists(other.file("lib_cell.tdf")));
}

}  // namespace
