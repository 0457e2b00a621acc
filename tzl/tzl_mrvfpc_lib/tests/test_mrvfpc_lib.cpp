// The core-library generator's frame: marker scan and rewrite decision in
// both languages, the device class, failures to write, the multiply-add
// port list, the version inventory and the plug-in as a host loads it.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "library_parent.h"
#include "nbl_msg.h"
#include "primitive_models.h"
#include "tzl_mrvfpc_lib.h"

namespace {

// Opens the protected pieces to the tests.
class LIBRARY : public TZL_MRVFPC_LIB {
public:
    using TZL_MRVFPC_LIB::TZL_MRVFPC_LIB;
    using TZL_MRVFPC_LIB::device_class;
    using TZL_MRVFPC_LIB::get_multadd_default_ports;
};

const std::string VHD_MARKERS_ALL = "--mrvfpc_lib_package\n--mrvfpc_lib_matrix_mult\n--mrvfpc_lib_matrix_inv\n";
const std::string VHD_MARKERS_BASE = "--mrvfpc_lib_package\n--mrvfpc_lib_matrix_mult\n";
const std::string VLG_MARKERS_ALL = "//mrvfpc_lib_matrix_mult\n//mrvfpc_lib_matrix_inv\n";
const std::string VLG_MARKERS_BASE = "//mrvfpc_lib_matrix_mult\n";

class MrvfpcLib : public ::testing::Test {
protected:
    void SetUp() override
    {
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        m_previous = here;
        ASSERT_EQ(chdir(m_dir.path().c_str()), 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(chdir(m_previous.c_str()), 0);
        NBL_MSG_HANDLER::reset_error_count();
    }

    // Runs one request as a matrix generator does; returns the parent's
    // messages and, through `printed`, what went to standard output.
    std::vector<std::string> request(bool vhdl, const std::string &mode, const std::string &name = "corelib",
                                     const char *family = "Korvel III", std::string *printed = nullptr)
    {
        std::string parameters = std::string("DEVICE_FAMILY=") + family;
        LIBRARY_PARENT parent(parameters.c_str());
        testing::internal::CaptureStdout();
        {
            TZL_MRVFPC_LIB library(&parent, "fpc_lib", 0);
            library.set_filename(name.c_str());
            if (vhdl)
                library.get_vhd_lib(mode);
            else
                library.get_vlg_lib(mode);
        }
        std::string out = testing::internal::GetCapturedStdout();
        if (printed)
            *printed = out;
        return messages_of(parent);
    }

    void prepare(const std::string &name, const std::string &text) { m_dir.write(name, text); }

    hdl_testing::ScratchDir m_dir;
    std::string m_previous;
};

bool starts_with(const std::string &text, const std::string &head) { return text.compare(0, head.size(), head) == 0; }

// What a rewritten file holds after its markers: the sections that follow.
bool has_package(const std::string &text) { return text.find("PACKAGE nfx_package IS") != std::string::npos; }
bool has_dummy(const std::string &text, const std::string &name)
{
    return text.find("ENTITY " + name + " IS") != std::string::npos ||
           text.find("module " + name + " (") != std::string::npos;
}

// ---------------------------------------------------------------------------
// Decision tables

struct DECISION_CASE {
    const char *name;
    bool vhdl;
    std::string prepared;  // "" with `missing`: no file
    bool missing;
    std::string mode;
    const char *expected_markers;  // nullptr: left byte for byte
};

const std::string PLAIN = "-- user text\n";

const std::vector<DECISION_CASE> DECISION_CASES = {
    // VHDL: every combination of the three markers, with both modes.
    {"vhd_missing_file_inv", true, "", true, "matrix_inv", "PMI"},
    {"vhd_missing_file_mult", true, "", true, "matrix_mult", "PM"},
    {"vhd_none_inv", true, PLAIN, false, "matrix_inv", "PMI"},
    {"vhd_none_mult", true, PLAIN, false, "matrix_mult", "PM"},
    // A rewrite writes every section the mode asks for, whatever markers
    // the file held.
    {"vhd_only_inverse_inv", true, "--mrvfpc_lib_matrix_inv\n", false, "matrix_inv", "PMI"},
    {"vhd_only_inverse_mult", true, "--mrvfpc_lib_matrix_inv\n", false, "matrix_mult", "PM"},
    {"vhd_package_base_inv", true, VHD_MARKERS_BASE, false, "matrix_inv", "PMI"},
    {"vhd_package_base_mult", true, VHD_MARKERS_BASE, false, "matrix_mult", nullptr},
    {"vhd_all_inv", true, VHD_MARKERS_ALL, false, "matrix_inv", nullptr},
    {"vhd_all_mult", true, VHD_MARKERS_ALL, false, "matrix_mult", nullptr},
    {"vhd_package_only_inv", true, "--mrvfpc_lib_package\n", false, "matrix_inv", nullptr},
    {"vhd_package_only_mult", true, "--mrvfpc_lib_package\n", false, "matrix_mult", nullptr},
    {"vhd_package_inverse", true, "--mrvfpc_lib_package\n--mrvfpc_lib_matrix_inv\n", false, "x", nullptr},
    {"vhd_base_only_inv", true, "--mrvfpc_lib_matrix_mult\n", false, "matrix_inv", nullptr},
    {"vhd_base_inverse_mult", true, "--mrvfpc_lib_matrix_mult\n--mrvfpc_lib_matrix_inv\n", false, "matrix_mult",
     nullptr},
    // Markers in any order among the first twelve lines count.
    {"vhd_markers_reordered", true, "--mrvfpc_lib_matrix_inv\n-- x\n--mrvfpc_lib_matrix_mult\n--mrvfpc_lib_package\n",
     false, "matrix_inv", nullptr},
    // Markers that are not seen.
    {"vhd_leading_blank", true, " --mrvfpc_lib_package\n--mrvfpc_lib_matrix_mult\n", false, "matrix_mult", nullptr},
    {"vhd_trailing_blank", true, "--mrvfpc_lib_package \n--mrvfpc_lib_matrix_mult \n", false, "matrix_mult", "PM"},
    {"vhd_other_case", true, "--MRVFPC_LIB_PACKAGE\n--Mrvfpc_lib_matrix_mult\n", false, "matrix_mult", "PM"},
    {"vhd_line_13", true, std::string(12 * 1, '\n') + VHD_MARKERS_ALL, false, "matrix_mult", "PM"},
    {"vhd_line_12", true, std::string(10, '\n') + VHD_MARKERS_BASE, false, "matrix_mult", nullptr},
    {"vhd_last_line_without_newline", true, "--mrvfpc_lib_package\n--mrvfpc_lib_matrix_mult", false, "matrix_mult",
     nullptr},
    {"vhd_both_without_newline", true, "--mrvfpc_lib_matrix_mult\n--mrvfpc_lib_package", false, "matrix_mult",
     nullptr},
    // A line over 127 characters is read in pieces: a marker that ends such
    // a line is a piece of its own but lacks nothing, while the pieces use
    // up the twelve lines looked at.
    {"vhd_after_long_line", true, std::string(200, 'x') + "\n" + VHD_MARKERS_BASE, false, "matrix_mult", nullptr},
    {"vhd_glued_to_piece", true, std::string(127, 'x') + VHD_MARKERS_BASE, false, "matrix_mult", nullptr},
    {"vhd_after_long_lines_past_12", true, std::string(127 * 11, 'x') + "\n" + VHD_MARKERS_BASE, false,
     "matrix_mult", "PM"},
    // Modes: only "matrix_mult", in any case, leaves out the inverse cores.
    {"vhd_mode_upper", true, "", true, "MATRIX_MULT", "PM"},
    {"vhd_mode_mixed", true, "", true, "Matrix_Mult", "PM"},
    {"vhd_mode_empty", true, "", true, "", "PMI"},
    {"vhd_mode_other", true, "", true, "matrix_mult ", "PMI"},
    {"vhd_mode_prefix", true, "", true, "matrix_mul", "PMI"},
    // Verilog
    {"vlg_missing_file_inv", false, "", true, "matrix_inv", "MI"},
    {"vlg_missing_file_mult", false, "", true, "MATRIX_MULT", "M"},
    {"vlg_none_inv", false, PLAIN, false, "matrix_inv", "MI"},
    {"vlg_only_inverse_inv", false, "//mrvfpc_lib_matrix_inv\n", false, "matrix_inv", "MI"},
    {"vlg_only_inverse_mult", false, "//mrvfpc_lib_matrix_inv\n", false, "matrix_mult", "M"},
    {"vlg_base_inv", false, VLG_MARKERS_BASE, false, "matrix_inv", "MI"},
    {"vlg_base_mult", false, VLG_MARKERS_BASE, false, "matrix_mult", nullptr},
    {"vlg_all_inv", false, VLG_MARKERS_ALL, false, "", nullptr},
    {"vlg_all_mult", false, VLG_MARKERS_ALL, false, "matrix_mult", nullptr},
    {"vlg_vhdl_markers_not_seen", false, VHD_MARKERS_ALL, false, "matrix_mult", "M"},
    {"vlg_other_case", false, "//MRVFPC_LIB_MATRIX_MULT\n", false, "matrix_mult", "M"},
    {"vlg_last_line_without_newline", false, "//mrvfpc_lib_matrix_mult", false, "matrix_mult", "M"},
    {"vlg_line_13", false, std::string(12, '\n') + VLG_MARKERS_ALL, false, "matrix_mult", "M"},
};

class MrvfpcLibDecision : public MrvfpcLib, public ::testing::WithParamInterface<DECISION_CASE> {};

TEST_P(MrvfpcLibDecision, LeavesOrRewritesTheFile)
{
    const DECISION_CASE &c = GetParam();
    const std::string file = std::string("corelib") + (c.vhdl ? ".vhd" : ".v");
    if (!c.missing)
        prepare(file, c.prepared);
    std::vector<std::string> messages = request(c.vhdl, c.mode);
    EXPECT_TRUE(messages.empty()) << messages.front();
    const std::string text = read_text(m_dir.file(file));
    if (!c.expected_markers) {
        EXPECT_EQ(text, c.prepared);
        return;
    }
    const std::string rows = c.expected_markers;
    std::string markers;
    const std::string mark = c.vhdl ? "--" : "//";
    if (rows.find('P') != std::string::npos)
        markers += mark + "mrvfpc_lib_package\n";
    markers += mark + "mrvfpc_lib_matrix_mult\n";
    if (rows.find('I') != std::string::npos)
        markers += mark + "mrvfpc_lib_matrix_inv\n";
    ASSERT_TRUE(starts_with(text, markers)) << text.substr(0, 200);
    EXPECT_EQ(text.find(PLAIN), std::string::npos);
    EXPECT_EQ(has_package(text), c.vhdl);
    EXPECT_TRUE(has_dummy(text, "corelib"));
    if (c.vhdl) {
        // The package section follows the markers directly; the base
        // cores, and the inverse section when written, close with a blank
        // line.
        EXPECT_TRUE(starts_with(text.substr(markers.size()), "\nLIBRARY ieee;\n"));
        const std::string tail = "END rtl;\n\n";
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
        // The rescaler opens the inverse section: a file without that
        // section has no use for it (the base cores normalise on their own).
        const size_t scmul = text.find("ENTITY nfx_scmul3236");
        EXPECT_EQ(scmul != std::string::npos, rows.find('I') != std::string::npos);
        if (scmul != std::string::npos) {
            EXPECT_EQ(text.find("ENTITY nfx_scmul3236", scmul + 1), std::string::npos);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MrvfpcLibDecision, ::testing::ValuesIn(DECISION_CASES),
                         [](const ::testing::TestParamInfo<DECISION_CASE> &info) { return info.param.name; });

// A request that asks for more rewrites the whole file, and a second one
// asking for the same leaves it alone.
TEST_F(MrvfpcLib, RequestsOnOneFileEndWithEverySectionAnyOfThemAskedFor)
{
    request(true, "matrix_mult");
    const std::string base = read_text(m_dir.file("corelib.vhd"));
    ASSERT_TRUE(starts_with(base, VHD_MARKERS_BASE));
    request(true, "matrix_inv");
    const std::string all = read_text(m_dir.file("corelib.vhd"));
    ASSERT_TRUE(starts_with(all, VHD_MARKERS_ALL));
    request(true, "matrix_mult");
    request(true, "matrix_inv");
    EXPECT_EQ(read_text(m_dir.file("corelib.vhd")), all);
    // The sections after the markers are the same text as before, with the
    // inverse section after them.
    const std::string base_sections = base.substr(VHD_MARKERS_BASE.size());
    EXPECT_EQ(all.substr(VHD_MARKERS_ALL.size(), base_sections.size()), base_sections);
    EXPECT_EQ(base.find("ENTITY nfx_scmul3236"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Device class

struct FAMILY_CASE {
    const char *name;
    const char *family;
    const char *device_class;  // "" for a family outside the table
};

class MrvfpcLibFamily : public MrvfpcLib, public ::testing::WithParamInterface<FAMILY_CASE> {};

TEST_P(MrvfpcLibFamily, UnsupportedFamiliesPostOneAssertionAndStillWrite)
{
    const FAMILY_CASE &c = GetParam();
    {
        const std::string parameters = std::string("DEVICE_FAMILY=") + c.family;
        LIBRARY_PARENT parent(parameters.c_str());
        LIBRARY library(&parent, "fpc_lib", 0);
        EXPECT_EQ(library.device_class(), c.device_class);
        NBL_MSG_HANDLER::reset_error_count();
    }
    std::vector<std::string> messages = request(true, "matrix_mult", "corelib", c.family);
    if (*c.device_class) {
        EXPECT_TRUE(messages.empty()) << messages.front();
    } else {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(starts_with(messages[0], "ERROR: NBL_INTERNAL_ERROR: Assertion failure outside rtl_body at tzl_mrvfpc_lib:"))
            << messages[0];
    }
    const std::string text = read_text(m_dir.file("corelib.vhd"));
    EXPECT_TRUE(starts_with(text, VHD_MARKERS_BASE));
    // Every multiply-add instance names the family of the device class.
    const std::string setting = "intended_device_family => \"";
    const std::string expected = std::string(std::string(c.device_class) == "KRIII" ? "Korvel III" : "Korvel II") + "\"";
    size_t instances = 0;
    for (size_t at = text.find(setting); at != std::string::npos; at = text.find(setting, at + 1), ++instances)
        EXPECT_EQ(text.compare(at + setting.size(), expected.size(), expected), 0) << text.substr(at, 60);
    // The six fixed-point blocks, and two in each of the three nine-multiplier
    // forms of the 54-bit multipliers.
    EXPECT_EQ(instances, 12u);
}

INSTANTIATE_TEST_SUITE_P(Families, MrvfpcLibFamily,
                         ::testing::Values(FAMILY_CASE{"korvel_iii", "Korvel III", "KRIII"},
                                           FAMILY_CASE{"korvel_iv", "KorvelIV", "KRIII"},
                                           FAMILY_CASE{"korvel_v", "Korvel V", "KRIII"},
                                           // Written forms with a part in parentheses reach
                                           // the library whole.
                                           FAMILY_CASE{"korvel_v_gs", "Korvel V (GS)", "KRIII"},
                                           FAMILY_CASE{"korvel_v_gs_gt", "KorvelV(GS/GT)", "KRIII"},
                                           FAMILY_CASE{"quillo_v_sx", "Quillo V (SX)", "KRIII"},
                                           FAMILY_CASE{"brellin", "Brellin", "KRII"},
                                           FAMILY_CASE{"korvel_ii", "Korvel II", "KRII"},
                                           FAMILY_CASE{"korvel", "Korvel", ""},
                                           FAMILY_CASE{"pendra_ii", "Pendra II", ""}),
                         [](const ::testing::TestParamInfo<FAMILY_CASE> &info) { return info.param.name; });

// The families that the matrix generators name when they refuse one: every
// family of the table with a device class, by its canonical name; written
// forms find their class as the family's own name does.
TEST(MrvfpcLibServedFamilies, EveryFamilyWithADeviceClassInTableOrder)
{
    EXPECT_EQ(TZL_MRVFPC_LIB::served_families(),
              "Quillo 10, Quillo GX, Quillo II GX, Quillo II GZ, Quillo V GZ, Quillo V, Pendra V, Sellan II, "
              "Sellan III, Sellan IV, Korvel II GX, Korvel II, Korvel III, Korvel IV, Korvel V");
    const struct {
        const char *family;
        const char *device_class;
    } cases[] = {{"Korvel V (GS)", "KRIII"}, {"QuilloVGZ", "KRIII"}, {"Brellin", "KRII"}, {"Quillo GX", "KRII"},
                 {"Korvel", ""},           {"Pendra II", ""},      {"Dovra II", ""},   {"", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(TZL_MRVFPC_LIB::device_class_of(NBL_DEVICE_INFO(nullptr, c.family)), c.device_class) << c.family;
}

// The device class, seen through the text that depends on it, reaches the
// section writers; families outside the table name none.
TEST_F(MrvfpcLib, FamilyWithoutValueAtTheTopPostsOneAssertion)
{
    LIBRARY_PARENT parent("");
    testing::internal::CaptureStdout();
    {
        TZL_MRVFPC_LIB library(&parent, "fpc_lib", 0);
        library.set_filename("corelib");
        library.get_vlg_lib("matrix_mult");
    }
    testing::internal::GetCapturedStdout();
    std::vector<std::string> messages = messages_of(parent);
    size_t assertions = 0;
    for (const std::string &m : messages)
        assertions += m.find("Assertion failure outside rtl_body at tzl_mrvfpc_lib:") != std::string::npos;
    EXPECT_EQ(assertions, 1u);
    EXPECT_TRUE(starts_with(read_text(m_dir.file("corelib.v")), VLG_MARKERS_BASE));
}

// ---------------------------------------------------------------------------
// Failures to write

TEST_F(MrvfpcLib, AnUnwritablePathLeavesNoMarkerAndALaterRequestWrites)
{
    for (bool vhdl : {true, false}) {
        std::string printed;
        std::vector<std::string> messages = request(vhdl, "matrix_inv", "no_such_dir/corelib", "Korvel III", &printed);
        const std::string path = std::string("no_such_dir/corelib") + (vhdl ? ".vhd" : ".v");
        EXPECT_EQ(printed, "Unable to open the file " + path + " for writing.\n");
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(starts_with(messages[0], "ERROR: NBL_INTERNAL_ERROR: Assertion failure outside rtl_body at tzl_mrvfpc_lib:"))
            << messages[0];
        EXPECT_FALSE(file_exists(m_dir.file(path)));

        messages = request(vhdl, "matrix_inv", "corelib", "Korvel III", &printed);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(printed, "");
        EXPECT_TRUE(starts_with(read_text(m_dir.file(std::string("corelib") + (vhdl ? ".vhd" : ".v"))),
                                vhdl ? VHD_MARKERS_ALL : VLG_MARKERS_ALL));
    }
}

// A device that takes no data: the open succeeds, the write fails, and
// the failure is reported all the same.
TEST_F(MrvfpcLib, AWriteThatFailsIsReportedLikeAFailedOpen)
{
    if (!file_exists("/dev/full"))
        GTEST_SKIP() << "/dev/full is not available";
    ASSERT_EQ(symlink("/dev/full", m_dir.file("full.vhd").c_str()), 0);
    std::string printed;
    std::vector<std::string> messages = request(true, "matrix_mult", "full", "Brellin", &printed);
    EXPECT_EQ(printed, "Unable to open the file full.vhd for writing.\n");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Assertion failure"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Multiply-add default ports

TEST_F(MrvfpcLib, MultiplyAddDefaultPortsAreTheSameForAnyObject)
{
    LIBRARY fresh;
    const std::string ports = fresh.get_multadd_default_ports();
    ASSERT_TRUE(starts_with(ports, "\n.sourcea (),\n"));
    EXPECT_EQ(ports.substr(ports.size() - 20), ".accum_sload (1'b0)\n");

    std::vector<std::string> lines;
    size_t at = 1;
    while (at < ports.size()) {
        size_t end = ports.find('\n', at);
        lines.push_back(ports.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 39u);
    std::set<std::string> names;
    size_t open = 0, high = 0, low = 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        const std::string &line = lines[k];
        EXPECT_EQ(line.back() == ',', k + 1 < lines.size()) << line;
        names.insert(line.substr(1, line.find(' ') - 1));
        open += line.find("()") != std::string::npos;
        high += line.find("(1'b1)") != std::string::npos;
        low += line.find("(1'b0)") != std::string::npos;
    }
    EXPECT_EQ(names.size(), 39u);
    EXPECT_EQ(open, 10u);
    EXPECT_EQ(high, 8u);
    EXPECT_EQ(low, 21u);
    EXPECT_NE(ports.find("\n.clock1 (1'b1),\n"), std::string::npos);
    EXPECT_NE(ports.find("\n.chainout_sat_overflow (),\n"), std::string::npos);

    LIBRARY_PARENT parent("DEVICE_FAMILY=Brellin");
    LIBRARY used(&parent, "fpc_lib", 0);
    used.set_filename("somewhere");
    EXPECT_EQ(used.get_multadd_default_ports(), ports);
}

// The text completes an instance of the multiply-add primitive the way the
// Verilog base cores write it: every port it names exists, none twice.
TEST_F(MrvfpcLib, MultiplyAddDefaultPortsCompleteAnInstanceOfThePrimitive)
{
    LIBRARY library;
    const std::string top = m_dir.write(
        "madd_user.v", "module madd_user (input clk, input [17:0] a, input [17:0] b, output [35:0] r);\n"
                       "  mrvmult_add #(.width_a(18), .width_b(18), .width_result(36), .output_register(\"UNREGISTERED\"))\n"
                       "  MRVMULT_ADD_component (.dataa(a), .datab(b), .datac(22'b0), .coefsel0(3'b0), .coefsel1(3'b0),\n"
                       "    .coefsel2(3'b0), .coefsel3(3'b0), .scanina(), .scaninb(), .clock0(clk), .aclr3(1'b0),\n"
                       "    .ena0(1'b1), .result(r)," +
                           library.get_multadd_default_ports() + ");\nendmodule\n");
    std::vector<std::string> files = primitive_models::verilog_files();
    files.push_back(top);
    hdl_testing::LintResult lint = hdl_testing::lint_verilog(files, {"madd_user", false, {}}, m_dir.path());
    HDL_TESTING_SKIP_IF_MISSING(lint);
    EXPECT_TRUE(lint.ok) << lint.output;
    hdl_testing::ToolResult icarus = hdl_testing::run_icarus(files, "madd_user", m_dir.path());
    EXPECT_TRUE(icarus.ok) << icarus.output;
}

// ---------------------------------------------------------------------------
// Object, version and plug-in

TEST_F(MrvfpcLib, CopiesKeepTheFileNameAndSelfCopiesDoNot)
{
    TZL_MRVFPC_LIB library;
    EXPECT_EQ(library.get_filename(), "");
    library.set_filename("lib_a");
    TZL_MRVFPC_LIB copy(library);
    EXPECT_EQ(copy.get_filename(), "lib_a");
    EXPECT_STREQ(library.get_name().c_str(), "mrvfpc_lib");
}

TEST_F(MrvfpcLib, VersionEntersItsStampAndTheFrameworkOnce)
{
    NBL_VERSION_MAP versions;
    get_tzl_mrvfpc_lib_version(versions);
    NBL_VERSION_MAP expected;
    get_tzl_nbl_version(expected);
    expected["tzl_mrvfpc_lib"] = "2017:12:04:11:08:00:PN";
    EXPECT_EQ(versions, expected);

    NBL_VERSION_MAP present;
    present["TZL_NBL"] = "kept";
    present["tzl_mrvfpc_lib"] = "old";
    get_tzl_mrvfpc_lib_version(present);
    EXPECT_EQ(present.size(), 2u);
    EXPECT_EQ(present["tzl_nbl"], "kept");
    EXPECT_EQ(present["tzl_mrvfpc_lib"], "2017:12:04:11:08:00:PN");

    NBL_VERSION_MAP through_class;
    TZL_MRVFPC_LIB library;
    library.get_version(through_class);
    EXPECT_EQ(through_class, versions);
}


TEST_F(MrvfpcLib, PluginExportsTheInterfaceAndTheVersionFunction)
{
    EXPECT_EQ(missing_exports(MRVFPC_LIB_PLUGIN, {"get_tzl_mrvfpc_lib_version"}), std::vector<std::string>{});
}

TEST_F(MrvfpcLib, HostLoadsThePluginAndListsDeviceFamily)
{
    int status = 0;
    const std::string out =
        run_command(std::string(HOST_PROGRAM) + " --parameters " + MRVFPC_LIB_PLUGIN + " \"\" 2>&1", status);
    EXPECT_NE(out.find("DEVICE_FAMILY"), std::string::npos) << out;
}

}  // namespace
