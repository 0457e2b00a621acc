// The datapath compiler driver: command lines, the process run, the report
// file and the latency reader, against a stand-in compiler.
#include <string>

#include <gtest/gtest.h>

#include "fake_compiler.h"
#include "generator_testing.h"
#include "tzl_mrvfp_fpc_driver.h"

namespace {

struct COMMAND_CASE {
    bool korvelv_or_quillov, korveliii;
    const char *precision;
    bool vhdl, multiplier;
    int cluster;
    const char *expected;
};

TEST(FpcDriver, CommandLineForEveryFamilyPrecisionLanguageAndGenerator)
{
    // The family flags are tried in order, and the first branch also needs single precision. With
    // both flags set, "single" gives -k5, while "double" falls through to -k3; with only the first
    // flag set, "double" gets no -k option at all. The multiplier matters only beside -k5, where
    // it adds -mv 2. "SINGLE" and "Double" are here because precision is compared without regard
    // to case.
    const COMMAND_CASE cases[] = {
        // Korvel V / Quillo V (both also of the Korvel III class)
        {true, true, "single", false, true, 16, "tzl_mrvfpc p.c -k5 -mv 2 -sy -mm 36 -vlg -xc 16"},
        {true, true, "single", false, false, 16, "tzl_mrvfpc p.c -k5 -sy -mm 36 -vlg -xc 16"},
        {true, true, "SINGLE", true, true, 4, "tzl_mrvfpc p.c -k5 -mv 2 -sy -mm 36 -xc 4"},
        {true, true, "single", true, false, 4, "tzl_mrvfpc p.c -k5 -sy -mm 36 -xc 4"},
        {true, true, "double", false, true, 16, "tzl_mrvfpc p.c -k3 -sy -vlg -xc 16"},
        {true, true, "double", true, false, 2, "tzl_mrvfpc p.c -k3 -sy -xc 2"},
        // a Korvel V or Quillo V family outside the Korvel III class
        {true, false, "double", true, true, 16, "tzl_mrvfpc p.c -sy -xc 16"},
        // Korvel III class
        {false, true, "single", false, true, 16, "tzl_mrvfpc p.c -k3 -sy -mm 36 -vlg -xc 16"},
        {false, true, "single", true, false, 16, "tzl_mrvfpc p.c -k3 -sy -mm 36 -xc 16"},
        {false, true, "Double", false, true, 8, "tzl_mrvfpc p.c -k3 -sy -vlg -xc 8"},
        {false, true, "double", true, false, 8, "tzl_mrvfpc p.c -k3 -sy -xc 8"},
        // any other family
        {false, false, "single", false, true, 1, "tzl_mrvfpc p.c -sy -mm 36 -vlg -xc 1"},
        {false, false, "single", true, false, 16, "tzl_mrvfpc p.c -sy -mm 36 -xc 16"},
        {false, false, "double", false, false, 16, "tzl_mrvfpc p.c -sy -vlg -xc 16"},
        {false, false, "double", true, true, 16, "tzl_mrvfpc p.c -sy -xc 16"},
        // an unknown precision adds no precision option
        {false, false, "half", true, true, 16, "tzl_mrvfpc p.c -xc 16"},
    };
    for (const COMMAND_CASE &c : cases) {
        TZL_MRVFP_FPC_TARGET target;
        target.korvelv_or_quillov = c.korvelv_or_quillov;
        target.korveliii = c.korveliii;
        target.precision = c.precision;
        target.vhdl = c.vhdl;
        target.multiplier = c.multiplier;
        target.cluster = c.cluster;
        // The whole line is compared, so the order of the options and the single blanks between
        // them count too.
        EXPECT_EQ(tzl_mrvfp_fpc_command("p.c", target), c.expected);
    }
}

TEST(FpcDriver, OperandTextsAndZeros)
{
    // Row 0 is a product of an L and an M operand with the column padded to three digits. A later
    // row names the row before it, with the column padded to two: row 2, column 5 gives mr1c05.
    // The widths are minimums, so columns 1234 and 123 appear in full.
    EXPECT_EQ(tzl_mrvfp_term(0, 5), "(L005*M005)");
    EXPECT_EQ(tzl_mrvfp_term(2, 5), "mr1c05");
    EXPECT_EQ(tzl_mrvfp_term(12, 123), "mr11c123");
    EXPECT_EQ(tzl_mrvfp_term(0, 1234), "(L1234*M1234)");
    EXPECT_EQ(tzl_mrvfp_term(0, 7, "r"), "(L007r*M007r)");
    EXPECT_EQ(tzl_mrvfp_term(0, 7, "i"), "(L007i*M007i)");
    EXPECT_EQ(tzl_mrvfp_term(1, 3, "r"), "mr0c03r");
    EXPECT_EQ(tzl_mrvfp_term(2, 12, "i"), "mr1c12i");
    EXPECT_EQ(tzl_mrvfp_zeros(0), "");
    // A count below 1 must be caught before the string is built, since a negative count would
    // convert to a huge length.
    EXPECT_EQ(tzl_mrvfp_zeros(-4), "");
    EXPECT_EQ(tzl_mrvfp_zeros(3), "000");
}

using FpcRun = CompilerDirectory;

TEST_F(FpcRun, ALongReportWithPercentSignsIsStoredWholeBehindTheHeader)
{
    use_fake_compiler("big");
    const std::string command = "tzl_mrvfpc big.c -sy -xc 16";
    // Starts at a value the script does not return, so the 0 below shows that the call stored the
    // exit code.
    int exit_code = -1;
    std::string output;
    ASSERT_TRUE(tzl_mrvfp_run_process(command, ".", exit_code, output));
    EXPECT_EQ(exit_code, 0);
    // The driver reads the pipe in chunks of at most 4096 bytes, so a longer output takes more
    // than one read.
    ASSERT_GT(output.size(), 4096u);
    EXPECT_EQ(output.substr(0, 24), "line 0000 100% of %s %d\n");
    // 300 numbered lines of 24 bytes, then 9 for the REPORT line, 25 for the latency line with its
    // four trailing blanks and 10 for the tail: 7244 bytes.
    EXPECT_EQ(output.size(), 300u * 24 + 9 + 25 + 10);
    // The last 68 bytes are one numbered line and the three closing lines: 24 + 9 + 25 + 10. The
    // percent signs must come through unchanged, which fails if the output is ever used as a
    // format.
    EXPECT_EQ(output.substr(output.size() - 68),
              "line 0299 100% of %s %d\n* REPORT\n Maximum Latency 123    \ntail %n%%\n");
    EXPECT_EQ(read_text("fpc_args.txt"), "big.c -sy -xc 16\n");

    // Runs the script a second time; its output is the same on each run, so the earlier output
    // serves as the expected text.
    ASSERT_EQ(tzl_mrvfp_compile("big.c", command, true), TZL_MRVFP_FPC_RESULT::compiled);
    EXPECT_EQ(read_text("big.c.out"), "run command:\n\ttzl_mrvfpc big.c -sy -xc 16\nin directory .\n\n" + output);
    // The first argument only names the report here; the command still says big.c, and no plain.c
    // has to exist.
    ASSERT_EQ(tzl_mrvfp_compile("plain.c", command, false), TZL_MRVFP_FPC_RESULT::compiled);
    EXPECT_EQ(read_text("plain.c.out"), output);
    int latency = 0;
    // The reader has to pass the four header lines and the 300 numbered ones before it meets the
    // latency.
    EXPECT_TRUE(tzl_mrvfp_read_latency("big.c.out", latency));
    EXPECT_EQ(latency, 123);
}

TEST_F(FpcRun, FailuresOfTheRun)
{
    // Missing compiler: no report, nothing printed.
    use_no_compiler();
    // Marker values: the driver assigns both outputs only after the process has ended normally, so
    // a failed start must leave 55 and "kept" alone.
    int exit_code = 55;
    std::string output = "kept";
    EXPECT_FALSE(tzl_mrvfp_run_process("tzl_mrvfpc a.c -xc 16", ".", exit_code, output));
    EXPECT_EQ(exit_code, 55);
    EXPECT_EQ(output, "kept");
    EXPECT_EQ(tzl_mrvfp_compile("a.c", "tzl_mrvfpc a.c -xc 16", true), TZL_MRVFP_FPC_RESULT::not_started);
    EXPECT_FALSE(file_exists("a.c.out"));

    // Exit code 1: the command and the code on standard output, no report.
    use_fake_compiler("fail");
    ::testing::internal::CaptureStdout();
    // The exit code is checked before the report is opened, so the script's "syntax error" line
    // reaches neither a file nor the standard output.
    EXPECT_EQ(tzl_mrvfp_compile("a.c", "tzl_mrvfpc a.c -xc 1", true), TZL_MRVFP_FPC_RESULT::failed);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "\t> tzl_mrvfpc a.c -xc 1\nMRVFPC executed with errors (erro code = 1.)\n");
    EXPECT_FALSE(file_exists("a.c.out"));

    // A report that cannot be created.
    use_fake_compiler("ok");
    ::testing::internal::CaptureStdout();
    // The compiler itself succeeds here; only the report fails, because its name lies in a
    // directory that does not exist.
    EXPECT_EQ(tzl_mrvfp_compile("no_dir/a.c", "tzl_mrvfpc a.c -xc 2", true),
              TZL_MRVFP_FPC_RESULT::report_unwritable);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Unable to open the file no_dir/a.c.out for writing.\n");
}

TEST_F(FpcRun, LatencyReader)
{
    // The first line with the key decides, so 1234 wins over 5. Blanks and tabs before the number
    // are skipped, and a last line without a newline still counts. The key is case-sensitive, a
    // key without digits is refused, and 99999999999 is refused because it does not fit an int.
    struct CASE {
        const char *report;
        bool found;
        int latency;
    } cases[] = {
        {"* REPORT\n Maximum Latency 7    \n", true, 7},
        {"x\n Maximum Latency 1234    \n Maximum Latency 5\n", true, 1234},
        {"Maximum Latency\t42", true, 42},
        {"* REPORT\n maximum latency 7\n", false, 0},
        {"* REPORT\n Maximum Latency     \n", false, 0},
        {" Maximum Latency 99999999999\n", false, 0},
        {"", false, 0},
    };
    for (const CASE &c : cases) {
        m_dir.write("r.c.out", c.report);
        // A refused report must leave the caller's variable untouched, which -1 makes visible.
        int latency = -1;
        EXPECT_EQ(tzl_mrvfp_read_latency("r.c.out", latency), c.found) << c.report;
        if (c.found)
            EXPECT_EQ(latency, c.latency) << c.report;
        else
            EXPECT_EQ(latency, -1) << c.report;
    }
    ::testing::internal::CaptureStdout();
    int latency = 0;
    EXPECT_FALSE(tzl_mrvfp_read_latency("missing.c.out", latency));
    // Only a file that cannot be read prints this line; a readable report without a latency is
    // refused silently.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Unable to open the file missing.c.out for reading.\n");
}

}  // namespace
