// The frame of the Verilog base section: the dummy module's exact text,
// the banner rules of every module, the order of the modules read back
// from the file, the device text, appending, failures to open or write,
// and the whole section through Icarus and Verilator's lint.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "library_parent.h"
#include "nbl_msg.h"
#include "primitive_models.h"
#include "tzl_mrvfpc_lib.h"

namespace {

// Opens the section writer to the tests.
class VLG_FRAME_LIBRARY : public TZL_MRVFPC_LIB {
public:
    using TZL_MRVFPC_LIB::TZL_MRVFPC_LIB;
    using TZL_MRVFPC_LIB::get_matrix_mult_lib_vlg;
};

// The modules of the section in their order.
const char *const SECTION_TABLE[] = {
    "nfx_castytod",     "nfx_castdtoy",     "nfx_sgnpstn",      "nfx_cntsgn36",   "nfx_usgnpos",
    "nfx_cntuspipe64",  "nfx_lsftpipe64",   "nfx_normus64",     "nfx_addpipes",   "nfx_normfp2x",
    "nfx_delmem",       "nfx_delay",        "nfx_lsftpipe32",   "nfx_cntsgn32",   "nfx_normsgn3236",
    "nfx_normfp1x",     "nfx_lsftpipe36",   "nfx_cntusgn36",    "nfx_normusgn3236", "nfx_cntusgn32",
    "nfx_castxtof",     "nfx_castftox",     "nfx_rsftcomb36",   "nfx_rsftcomb32", "nfx_rsftpipe36",
    "nfx_rsftpipe32",   "nfx_alufp1_dot",   "nfx_alufp1x",      "nfx_mulfppn3236", "nfx_mul2727s",
    "nfx_mulfp3236",    "nfx_mul3236s",     "nfx_mulfp1x",      "nfx_mulfp1_dot", "fp_mul3618sum",
    "fp_mul3636us",     "dp_adds",          "fp_mul5454_8ms3s", "dp_fxadd",       "fp_mul54us_29s",
    "nfx_mul54us_29s",  "nfx_mul54us_3xs",  "fp_mul3s",         "fp_mul2s",       "fp_mul5454_8ms2s",
    "nfx_mulufp54",     "nfx_mul54uss",     "nfx_mul18usus",    "nfx_mulfp2x",    "nfx_rsftpipe64",
    "nfx_alufp2x",
};

// The variants the cores select in their other settings, after the table.
const std::vector<std::string> VARIANTS = {"nfx_lsftcomb32",  "nfx_lsftcomb36",  "nfx_lsftcomb64",  "nfx_rsftcomb64",
                                           "nfx_cntuscomb64", "nfx_addpipeb",    "dp_addb",         "nfx_mul3236b",
                                           "nfx_mul54us_28s", "nfx_mul54us_38s", "nfx_mul54usb"};

// The fixed-point cores whose banners carry the core library's title.
const std::set<std::string> FIXED_POINT_CORES = {"fp_mul5454_8ms3s", "dp_fxadd",  "fp_mul54us_29s",
                                                 "nfx_mul54us_29s",  "nfx_mul54us_3xs", "fp_mul3s",
                                                 "fp_mul2s",         "fp_mul5454_8ms2s"};

const std::string VLG_FRAME_RULE = "//***************************************************\n";
const std::string BLANK = "//***                                             ***\n";

const std::string DUMMY_TEXT =
    "\n" + VLG_FRAME_RULE + BLANK +
    "//***   MORVANE FLOATING POINT DATAPATH COMPILER  ***\n" + BLANK +
    "//***   FPC_LIB_1                                 ***\n" + BLANK +
    "//***   Function: Dummy module to be called to    ***\n"
    "//***             include inside compilation list ***\n" + BLANK +
    "//***   Date: 18/06/2007                          ***\n" + BLANK +
    "//***   Change History                            ***\n" + BLANK + BLANK + BLANK + BLANK + BLANK + VLG_FRAME_RULE +
    "`timescale 1 ps / 1 ps\n"
    "\n"
    "module fpc_Lib_1 (\n"
    "\taclr_in,\n"
    "\tena_in,\n"
    "\taclr_out,\n"
    "\tena_out\n"
    ");\n"
    "\t\n"
    "input aclr_in;\n"
    "input ena_in;\n"
    "output aclr_out;\n"
    "output ena_out;\n"
    "wire aclr_passthru_wire;\n"
    "wire ena_passthru_wire;\n"
    "\n"
    "\tassign aclr_passthru_wire = aclr_in;\n"
    "\tassign ena_passthru_wire = ena_in;\n"
    "\tassign aclr_out = aclr_passthru_wire;\n"
    "\tassign ena_out = ena_passthru_wire;\n"
    "\n"
    "endmodule\n"
    "\n";

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string upper(std::string text)
{
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

class MrvfpcLibVerilogFrame : public ::testing::Test {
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

    // Runs the section writer on the file `name` with the device text;
    // returns the messages and, through `printed`, what went to stdout.
    std::vector<std::string> write(const std::string &name, const std::string &device,
                                   std::string *printed = nullptr, int times = 1)
    {
        LIBRARY_PARENT parent("DEVICE_FAMILY=Korvel III");
        testing::internal::CaptureStdout();
        {
            VLG_FRAME_LIBRARY library(&parent, "fpc_lib", 0);
            library.set_filename(name.c_str());
            for (int k = 0; k < times; ++k)
                library.get_matrix_mult_lib_vlg(device);
        }
        const std::string out = testing::internal::GetCapturedStdout();
        if (printed)
            *printed = out;
        return messages_of(parent);
    }

    std::string section(const std::string &device = "KRIII")
    {
        std::remove("lib.v");
        EXPECT_TRUE(write("lib", device).empty());
        return read_text(m_dir.file("lib.v"));
    }

    hdl_testing::ScratchDir m_dir;
    std::string m_previous;
};

TEST_F(MrvfpcLibVerilogFrame, SectionOpensWithTheDummyModuleText)
{
    EXPECT_TRUE(write("fpc_Lib_1", "KRII").empty());
    const std::string text = read_text(m_dir.file("fpc_Lib_1.v"));
    EXPECT_EQ(text.substr(0, DUMMY_TEXT.size()), DUMMY_TEXT);
    EXPECT_EQ(text.compare(DUMMY_TEXT.size(), VLG_FRAME_RULE.size(), VLG_FRAME_RULE), 0);
}

// Every module stands under its banner: a frame 53 columns wide, the
// title of its kind, its name in upper case with ".V", the function
// lines, a date line and the change history, then the timescale line.
TEST_F(MrvfpcLibVerilogFrame, EveryModuleHasItsBannerAndTimescaleLine)
{
    const std::vector<std::string> lines = lines_of(section());
    size_t modules = 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].compare(0, 7, "module ") != 0)
            continue;
        const std::string name = lines[k].substr(7, lines[k].find(' ', 7) - 7);
        SCOPED_TRACE(name);
        ++modules;
        // Walk back over the timescale line to the closing rule.
        ASSERT_GE(k, 3u);
        EXPECT_EQ(lines[k - 1], "");
        EXPECT_EQ(lines[k - 2], "`timescale 1 ps / 1 ps");
        // The one core without a banner: an empty line above its timescale line.
        if (name == "fp_mul3636us") {
            EXPECT_EQ(lines[k - 3], "");
            continue;
        }
        size_t end = k - 3, start = end;
        EXPECT_EQ(lines[end] + "\n", VLG_FRAME_RULE);
        while (start > 0 && lines[start - 1] + "\n" != VLG_FRAME_RULE)
            --start;
        ASSERT_GT(start, 0u);
        const std::vector<std::string> box(lines.begin() + static_cast<long>(start) - 1,
                                           lines.begin() + static_cast<long>(end) + 1);
        ASSERT_GE(box.size(), 14u);
        for (const std::string &line : box)
            EXPECT_EQ(line.size(), 53u) << line;
        const std::string title = name == "dp_adds"                   ? "DOUBLE PRECISION CORE LIBRARY"
                                  : FIXED_POINT_CORES.count(name) ? "FLOATING POINT CORE LIBRARY"
                                                                  : "MORVANE FLOATING POINT DATAPATH COMPILER";
        const bool dummy = modules == 1;
        EXPECT_EQ(box[1] + "\n", BLANK);
        EXPECT_EQ(box[2], "//***   " + title + std::string(42 - title.size(), ' ') + "***");
        EXPECT_EQ(box[3] + "\n", BLANK);
        const std::string shown = dummy ? "LIB" : upper(name) + ".V";
        EXPECT_EQ(box[4], "//***   " + shown + std::string(42 - shown.size(), ' ') + "***");
        EXPECT_EQ(box[5] + "\n", BLANK);
        EXPECT_EQ(box[6].compare(0, 18, "//***   Function: "), 0) << box[6];
        size_t at = 7;
        while (at < box.size() && box[at].compare(0, 18, "//***             ") == 0 && box[at] + "\n" != BLANK)
            ++at;
        ASSERT_LT(at + 4, box.size());
        EXPECT_EQ(box[at] + "\n", BLANK);
        EXPECT_EQ(box[at + 1].compare(0, 13, "//***   Date:"), 0) << box[at + 1];
        EXPECT_EQ(box[at + 2] + "\n", BLANK);
        EXPECT_EQ(box[at + 3], "//***   Change History                            ***");
        EXPECT_EQ(box.back() + "\n", VLG_FRAME_RULE);
    }
    EXPECT_EQ(modules, 1 + std::size(SECTION_TABLE) + VARIANTS.size());
}

// Read back from the file: the dummy module, the cores in the order of the
// table, then the variants.
TEST_F(MrvfpcLibVerilogFrame, ModulesFollowTheTableOrder)
{
    std::vector<std::string> modules;
    for (const std::string &line : lines_of(section()))
        if (line.compare(0, 7, "module ") == 0)
            modules.push_back(line.substr(7, line.find(' ', 7) - 7));
    ASSERT_FALSE(modules.empty());
    EXPECT_EQ(modules[0], "lib");
    std::vector<std::string> expected = {"lib"};
    expected.insert(expected.end(), std::begin(SECTION_TABLE), std::end(SECTION_TABLE));
    expected.insert(expected.end(), VARIANTS.begin(), VARIANTS.end());
    EXPECT_EQ(modules, expected);
}

// "KRIII" in any letter case names Korvel III, any other text Korvel II;
// nothing else in the section depends on the device text.
TEST_F(MrvfpcLibVerilogFrame, DeviceTextPicksTheFamilyOfEveryMultiplyAdd)
{
    struct DeviceCase {
        const char *device;
        const char *family;
    };
    const DeviceCase cases[] = {{"KRIII", "Korvel III"}, {"kriii", "Korvel III"}, {"KrIiI", "Korvel III"},
                                {"KRII", "Korvel II"},   {"KRIV", "Korvel II"},   {"KRIIIX", "Korvel II"},
                                {"", "Korvel II"}};
    const std::string reference = section("KRIII");
    auto neutral = [](std::string text) {
        for (const char *family : {"\"Korvel III\"", "\"Korvel II\""})
            for (size_t at = text.find(family); at != std::string::npos; at = text.find(family))
                text.replace(at, std::string(family).size(), "FAMILY");
        return text;
    };
    for (const DeviceCase &c : cases) {
        SCOPED_TRACE(std::string("device \"") + c.device + "\"");
        const std::string text = section(c.device);
        EXPECT_EQ(neutral(text), neutral(reference));
        const std::string key = "intended_device_family";
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
            const size_t open = text.find('"', at);
            EXPECT_EQ(text.substr(open, text.find('"', open + 1) - open + 1), std::string("\"") + c.family + "\"");
        }
    }
}

TEST_F(MrvfpcLibVerilogFrame, AppendsAfterWhatTheFileHolds)
{
    const std::string once = section();
    m_dir.write("lib.v", "//mrvfpc_lib_matrix_mult\n");
    EXPECT_TRUE(write("lib", "KRIII", nullptr, 2).empty());
    EXPECT_EQ(read_text(m_dir.file("lib.v")), "//mrvfpc_lib_matrix_mult\n" + once + once);
}

// A directory where the file should be: the line on standard output, one
// assertion, nothing written.
TEST_F(MrvfpcLibVerilogFrame, AFileThatCannotBeOpenedIsReportedOnce)
{
    ASSERT_EQ(mkdir(m_dir.file("lib.v").c_str(), 0755), 0);
    std::string printed;
    const std::vector<std::string> messages = write("lib", "KRIII", &printed);
    EXPECT_EQ(printed, "Unable to open the file lib.v for writing.\n");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].find("ERROR: NBL_INTERNAL_ERROR: Assertion failure outside rtl_body at tzl_mrvfpc_lib:"), 0u)
        << messages[0];
    struct stat info;
    ASSERT_EQ(stat(m_dir.file("lib.v").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

// A file that takes no data: the open succeeds and the writes fail, which
// is reported the same way, so a half-written section never passes.
TEST_F(MrvfpcLibVerilogFrame, AWriteFailureIsReportedLikeAFailedOpen)
{
    if (!file_exists("/dev/full"))
        GTEST_SKIP() << "/dev/full is not available";
    ASSERT_EQ(symlink("/dev/full", m_dir.file("lib.v").c_str()), 0);
    std::string printed;
    const std::vector<std::string> messages = write("lib", "KRII", &printed);
    EXPECT_EQ(printed, "Unable to open the file lib.v for writing.\n");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Assertion failure outside rtl_body at tzl_mrvfpc_lib:"), std::string::npos);
}

// The whole section with the primitive models: every module instantiated
// with its defaults compiles in Icarus and passes Verilator's lint.
TEST_F(MrvfpcLibVerilogFrame, SectionCompilesInIcarusAndPassesTheLint)
{
    const std::string text = section();
    std::string top = "`timescale 1 ps / 1 ps\nmodule all_cores;\n";
    int count = 0;
    for (const std::string &line : lines_of(text))
        if (line.compare(0, 7, "module ") == 0) {
            const std::string name = line.substr(7, line.find(' ', 7) - 7);
            // The one core whose defaults ask for a negative adder depth
            // takes the settings its callers give.
            top += "  " + name + (name == "fp_mul5454_8ms2s" ? " #(.synthesize(1), .pipes(4))" : "") + " m" +
                   std::to_string(count++) + " ();\n";
        }
    top += "endmodule\n";
    std::vector<std::string> files = {m_dir.file("lib.v"), m_dir.write("all_cores.v", top)};
    for (const std::string &model : primitive_models::verilog_files())
        files.push_back(model);
    const hdl_testing::ToolResult icarus = hdl_testing::run_icarus(files, "all_cores", m_dir.path());
    HDL_TESTING_SKIP_IF_MISSING(icarus);
    EXPECT_TRUE(icarus.ok) << icarus.output;
    const hdl_testing::LintResult lint = hdl_testing::lint_verilog(files, {"all_cores", false, {}}, m_dir.path());
    HDL_TESTING_SKIP_IF_MISSING(lint);
    EXPECT_TRUE(lint.ok) << lint.output;
    EXPECT_TRUE(lint.errors.empty()) << lint.output;
}

}  // namespace
