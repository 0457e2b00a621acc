// The text of a freshly written library file: markers, packages, the dummy
// banner and entity against golden text, and the file through GHDL.
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "library_parent.h"
#include "nbl_msg.h"
#include "primitive_models.h"
#include "tzl_mrvfpc_lib.h"

namespace {

// Writes the library `name` in `dir` and returns its text.
std::string write_library(const hdl_testing::ScratchDir &dir, const std::string &name, bool vhdl,
                          const std::string &mode = "matrix_mult")
{
    // The library is given a bare file name, so the file lands in the working directory. The
    // process therefore moves into the scratch directory for the write, and this buffer keeps the
    // way back. A failed step yields an empty string, which callers can test for.
    char here[4096];
    if (!getcwd(here, sizeof here) || chdir(dir.path().c_str()) != 0)
        return "";
    {
        // The inner scope destroys the library first and then the parent it points to, both before
        // the file is read, so the text includes whatever their destructors still write.
        LIBRARY_PARENT parent("DEVICE_FAMILY=Korvel IV");
        TZL_MRVFPC_LIB library(&parent, "fpc_lib", 0);
        library.set_filename(name.c_str());
        if (vhdl)
            library.get_vhd_lib(mode);
        else
            library.get_vlg_lib(mode);
    }
    std::string text = read_text(dir.file(name + (vhdl ? ".vhd" : ".v")));
    // The working directory belongs to the whole process, so it is restored before returning;
    // otherwise later relative paths would resolve inside the scratch directory.
    if (chdir(here) != 0)
        return "";
    return text;
}

const std::string RULE = "--***************************************************\n";
// Between the stars lie 45 columns: three leading spaces and the 42-column text field.
const std::string EMPTY = "--***                                             ***\n";

// The dummy design unit of a file named `name`, as the box rule gives it:
// the upper-case name padded to 42 columns, or whole when longer.
std::string dummy_banner(const std::string &mark, const std::string &upper_name_line)
{
    auto fix = [&](std::string line) { return mark + line.substr(2); };
    return fix(RULE) + fix(EMPTY) + fix("--***   MORVANE FLOATING POINT DATAPATH COMPILER  ***\n") + fix(EMPTY) +
           fix(upper_name_line) + fix(EMPTY) + fix("--***   Function: Dummy module to be called to    ***\n") +
           fix("--***             include inside compilation list ***\n") + fix(EMPTY) +
           fix("--***   Change History                            ***\n") + fix(EMPTY) + fix(EMPTY) + fix(RULE);
}

// Built during static initialisation through dummy_banner, which reads RULE and EMPTY. Those two
// must stay defined above this constant, since initialisation follows the order of definition
// within a file.
const std::string VHDL_DUMMY_SHORT =
    "\n"
    "LIBRARY ieee;\n"
    "USE ieee.std_logic_1164.all;\n"
    "USE ieee.std_logic_unsigned.all;\n"
    "USE ieee.std_logic_arith.all;\n"
    "\n" +
    dummy_banner("--", "--***   FPC_Lib_1                                 ***\n") +
    "\n"
    "ENTITY fpc_lib_1 IS\n"
    "PORT (\n"
    "      aclr_in : IN STD_LOGIC;\n"
    "      ena_in : IN STD_LOGIC;\n"
    "      aclr_out : OUT STD_LOGIC;\n"
    "      ena_out : OUT STD_LOGIC\n"
    "     );\n"
    "END fpc_lib_1;\n"
    "\n"
    "ARCHITECTURE rtl OF fpc_lib_1 IS\n"
    "\n"
    "  signal aclr_passthru_wire : STD_LOGIC;\n"
    "  signal ena_passthru_wire : STD_LOGIC;\n"
    "\n"
    "BEGIN\n"
    "\n"
    "  aclr_passthru_wire <= aclr_in;\n"
    "  ena_passthru_wire <= ena_in;\n"
    "\n"
    "  --*** OUTPUTS ***\n"
    "  aclr_out <= aclr_passthru_wire;\n"
    "  ena_out <= ena_passthru_wire;\n"
    "\n"
    "END rtl;\n"
    "\n"
    "\n";

TEST(MrvfpcLibText, FreshVhdlFileEqualsTheGoldenText)
{
    hdl_testing::ScratchDir dir;
    std::string text = write_library(dir, "fpc_lib_1", true);
    // The search is case-sensitive, so it finds the banner's spelling and leaves the lower-case
    // entity name alone. Old and new names are both nine characters long, which keeps the box
    // aligned.
    std::string dummy = VHDL_DUMMY_SHORT;
    // The banner carries the upper-case name.
    dummy.replace(dummy.find("FPC_Lib_1"), 9, "FPC_LIB_1");
    // The second marker follows from the default mode of write_library; another mode would need a
    // different line here.
    const std::string expected = "--mrvfpc_lib_package\n--mrvfpc_lib_matrix_mult\n" +
                                 read_text(std::string(GOLDEN_DIR) + "/packages.vhd") + dummy;
    // The base cores follow the dummy entity.
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    // The 14 characters are the newline plus the 13 of "LIBRARY ieee;".
    EXPECT_EQ(text.compare(expected.size(), 14, "\nLIBRARY ieee;"), 0);
    // The error count is static and outlives the library object, so it is cleared to keep one
    // test's messages out of the next.
    NBL_MSG_HANDLER::reset_error_count();
}

TEST(MrvfpcLibText, DummyNameLinePadsShortNamesAndRunsLongOnesPastTheBox)
{
    hdl_testing::ScratchDir dir;
    // Exactly fills the field, so the closing stars follow the name without a space. The
    // 50-character name pushes them eight columns to the right, and the one-letter name leaves 41
    // spaces.
    const std::string name42 = "a_library_file_name_of_forty_two_character";
    ASSERT_EQ(name42.size(), 42u);
    const std::string name50 = "a_much_longer_library_file_name_of_fifty_chars_xyz";
    ASSERT_EQ(name50.size(), 50u);
    std::string text = write_library(dir, name42, true);
    EXPECT_NE(text.find("--***   A_LIBRARY_FILE_NAME_OF_FORTY_TWO_CHARACTER***\n"), std::string::npos);
    text = write_library(dir, name50, false);
    EXPECT_NE(text.find("\n//***   A_MUCH_LONGER_LIBRARY_FILE_NAME_OF_FIFTY_CHARS_XYZ***\n"), std::string::npos);
    text = write_library(dir, "l", false);
    EXPECT_NE(text.find("\n//***   L                                         ***\n"), std::string::npos);
    // Only the banner is in upper case; the module keeps the name as given.
    EXPECT_NE(text.find("\nmodule l (\n\taclr_in,\n"), std::string::npos);
    NBL_MSG_HANDLER::reset_error_count();
}

TEST(MrvfpcLibText, TwoRewritesGiveTheSamePackages)
{
    // Both the file name and the mode differ between the two runs, so equal packages show that
    // neither affects them.
    hdl_testing::ScratchDir one, two;
    std::string first = write_library(one, "lib_one", true, "matrix_inv");
    std::string second = write_library(two, "another_name", true, "matrix_mult");
    // The slice starts after the marker lines, which depend on the mode, and ends before the dummy
    // unit, which depends on the name.
    auto packages = [](const std::string &text) {
        size_t from = text.find("\nLIBRARY ieee;");
        size_t to = text.find("END nfx_library_package;\n\n\n");
        return text.substr(from, to - from);
    };
    EXPECT_EQ(packages(first), packages(second));
    // Two empty slices would also compare equal, so this rules out a match on nothing.
    EXPECT_FALSE(packages(first).empty());
    NBL_MSG_HANDLER::reset_error_count();
}

// The packages, the dummy entity and the base cores analyse, and a design
// that uses both packages, the way compiled datapaths do, analyses against
// them.
TEST(MrvfpcLibText, GhdlAnalysesTheLibraryFile)
{
    hdl_testing::ScratchDir dir;
    std::string text = write_library(dir, "fpc_lib", true, "matrix_inv");
    ASSERT_FALSE(text.empty());
    // Direct entity instantiation needs no component declaration, and it ties the design to the
    // port names of the generated entity.
    const std::string user = dir.write("user.vhd",
                                       "LIBRARY ieee;\nLIBRARY work;\nUSE ieee.std_logic_1164.all;\n"
                                       "USE work.nfx_package.all;\nUSE work.nfx_library_package.all;\n"
                                       "ENTITY top IS\nPORT (a : IN STD_LOGIC; b : OUT STD_LOGIC);\nEND top;\n"
                                       "ARCHITECTURE rtl OF top IS\nBEGIN\n"
                                       "  lib: ENTITY work.fpc_lib PORT MAP (aclr_in => a, ena_in => a, aclr_out => b, ena_out => OPEN);\n"
                                       "END rtl;\n");
    hdl_testing::Tools tools;
    // The library file uses std_logic_unsigned and std_logic_arith, which are Synopsys packages
    // and not part of the IEEE standard; GHDL accepts them only with this flag.
    tools.ghdl_flags = {"-fsynopsys"};
    tools.vhdl_libraries = primitive_models::vhdl_libraries();
    // The library file comes first because VHDL units must be analysed before a design that refers
    // to them.
    hdl_testing::ToolResult result = hdl_testing::run_ghdl({dir.file("fpc_lib.vhd"), user}, "top", dir.path(), tools);
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.output;
    NBL_MSG_HANDLER::reset_error_count();
}

// The Verilog dummy module passes the linter.  A library file holds many
// modules, and one core leaves LPM adder ports open by name.
TEST(MrvfpcLibText, VerilogDummyModulePassesTheTools)
{
    hdl_testing::ScratchDir dir;
    std::string text = write_library(dir, "fpc_lib", false, "matrix_inv");
    ASSERT_FALSE(text.empty());
    hdl_testing::LintResult lint = hdl_testing::lint_verilog({dir.file("fpc_lib.v")}, {"fpc_lib", true, {"DECLFILENAME", "PINCONNECTEMPTY"}}, dir.path());
    // Comes before the expectations, so that a machine without the tool does not report a failure.
    HDL_TESTING_SKIP_IF_MISSING(lint);
    EXPECT_TRUE(lint.ok) << lint.output;
    // Checked apart from the overall result, so a warning outside the two listed names fails the
    // test too.
    EXPECT_TRUE(lint.warnings.empty()) << lint.output;
    NBL_MSG_HANDLER::reset_error_count();
}

}  // namespace
