// The compiler program's command line: usage, option values and their range
// errors, the base name, and the report and exit code of whole runs.
#include <gtest/gtest.h>

#include "driver.h"
#include "test_support.h"

namespace fpc::test {
namespace {

// One inverse square root feeds two products. The report test expects latency 26 for this program,
// so changing an operation here may change that figure.
const char kProgram[] =
    "float aa, bb, root, divroot;\n"
    "void main() {\n"
    "float invrootnode;\n"
    "invrootnode = invsqr(aa);\n"
    "root = invrootnode * aa;\n"
    "divroot = invrootnode * bb; }\n";

// Compared whole with standard error when no argument is given, so spaces and newlines count.
const char kUsage[] =
    "\nUsage:nfx <program.c>\n"
    "Options: -ds : Pipeline longer additions)\n"
    "Options: -mm : Single precision mantissa expansion (32,36)\n"
    "Options: -fd : Insert fitting registers - (1+)\n"
    "Options: -ni : Fully pre-normalize single precision multipliers\n"
    "Options: -no : Post-normalize single precision multipliers\n"
    "Options: -rc : Round all conversions between signed and unsigned numbers\n"
    "Options: -rn : Round all normalizations\n"
    "Options: -op : optimize away registers on simple internal output nodes\n"
    "Options: -ns : normalization block performance (1,2 or 3)\n"
    "Options: -ps : remove pipelines out of large alignments\n"
    "Options: -xc : Maximum Cluster Size (2-16)\n"
    "Options: -da : Double Precision Multiplier LSB Accuracy (prune multiplier)\n"
    "Options: -k3 : Double Precision Korvel 3 optimized\n"
    "Options: -mv : Single Precision Dot Product Optimization (0 = off,1,2,3)\n"
    "Options: -k5 : Single Precision Dot Product Korvel 5 optimized\n"
    "Options: -sy : Synthesize Arithmetic Components (behavioral model otherwise)\n";

// Standard output gets this line when -no comes after -ni, ahead of the version line.
const char kInfo[] =
    "Info: Multiplier Post-normalizations are redundant with input normalizations, "
    "switch ignored\n";

// Cases that leave out the last field compare standard output in full. The others pin only its
// start, because a successful run goes on to print its phases and report.
struct CommandCase {
  std::vector<std::string> args;
  int status;
  std::string out;  // whole standard output, or its start when `out_prefix`
  std::string err;
  bool out_prefix = false;
};

TEST(CommandLine, ProgramRunsGiveTheirMessagesAndExitCodes) {
  // A leading dash does not stop a word from being taken as a value: "-mv", "-1" fails on the
  // range of mv, not as an unknown switch. Ranges are probed one step outside, as with 1 and 17
  // for -xc.
  const CommandCase cases[] = {
      {{}, 1, "\nCompiler Version RQTB - October 12 2010\n\n", kUsage},
      {{"missing.c"}, 1, "", "Can't open source program file missing.c\n"},
      {{"prog.c", "-mm", "34"}, 1, "mm switch must be 32 or 36", ""},
      {{"prog.c", "-ns", "0"}, 1, "ns switch must be 1, 2, or 3", ""},
      {{"prog.c", "-ns", "4"}, 1, "ns switch must be 1, 2, or 3", ""},
      {{"prog.c", "-xc", "1"}, 1, "xc switch must be between 2 and 16", ""},
      {{"prog.c", "-xc", "17"}, 1, "xc switch must be between 2 and 16", ""},
      {{"prog.c", "-mv", "4"}, 1, "mv must be 0, 1, 2, or 3", ""},
      {{"prog.c", "-mv", "-1"}, 1, "mv must be 0, 1, 2, or 3", ""},
      // Options are read in order: the Info line of an earlier pair is out
      // before a later range error ends the run.
      {{"prog.c", "-ni", "-no", "-xc", "40"}, 1,
       std::string(kInfo) + "xc switch must be between 2 and 16", ""},
      {{"prog.c", "-xc"}, 1, "xc switch needs a value", ""},
      {{"prog.c", "-ni", "-no"}, 0, std::string(kInfo) + "\nCompiler Version RQTB - May 6 2009\n",
       "", true},
      // The matrix generators' command lines.
      {{"prog.c", "-k5", "-mv", "2", "-sy", "-mm", "36", "-vlg", "-xc", "16"}, 0,
       "\nCompiler Version RQTB - May 6 2009\n", "", true},
      {{"prog.c", "-k3", "-sy", "-xc", "1"}, 1, "xc switch must be between 2 and 16", ""},
      {{"noextension", "-sy"}, 1, "",
       "Program file name noextension must be an identifier followed by an extension\n"},
  };
  for (const CommandCase& c : cases) {
    std::string line;
    for (const std::string& arg : c.args) line += " " + arg;
    SCOPED_TRACE("command line:" + line);
    // Only these two files are supplied, so missing.c fails on opening, while noextension exists
    // and fails on its name.
    RunResult r = run_compiler(c.args, {{"prog.c", kProgram}, {"noextension", kProgram}});
    EXPECT_EQ(r.status, c.status);
    if (c.out_prefix)
      EXPECT_EQ(r.out.substr(0, c.out.size()), c.out);
    else
      EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(CommandLine, SuccessfulRunPrintsPhasesReportAndClosingLine) {
  RunResult r = run_compiler({"mm_fpc.c", "-sy"}, {{"mm_fpc.c", kProgram}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const std::string head =
      "\nCompiler Version RQTB - May 6 2009\n\n"
      "\n*****************\n***   PARSE   ***\n*****************\n\n"
      "***MAKE EXPRESSIONS***\n"
      "\n**************\n***   DFG  ***\n**************\n\n";
  EXPECT_EQ(r.out.substr(0, head.size()), head);
  const std::string tail =
      "\n**************************\n* REPORT                 *\n"
      "**************************\n\n"
      " Maximum Latency 26    \n"
      "\n\n\nNo syntax error was found by the parser\n\n\n";
  // The test has to stop here on a shorter output: the unsigned subtraction below would wrap to a
  // huge position and substr would throw.
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
  EXPECT_NE(r.out.find("\n********************\n***   EMIT CODE  ***\n********************\n\n"),
            std::string::npos);
  // The report's latency line is the only one holding these words.
  EXPECT_EQ(r.out.find("Maximum Latency"), r.out.rfind("Maximum Latency"));
}

// A syntax error does not stop the run. The report still appears, with latency 0, and the failure
// shows in exit code 1 and a count on standard error.
TEST(CommandLine, SyntaxErrorsAreReportedAfterTheWholeRun) {
  RunResult r = run_compiler({"prog.c"}, {{"prog.c", "float aa, bb, root;\n"
                                                     "void main() {\n"
                                                     "root = aa @ bb; }\n"}});
  EXPECT_EQ(r.status, 1);
  // Position 0 means that nothing is printed before this message. No scanner rule takes "@", so it
  // reaches the parser as its own character code.
  EXPECT_EQ(r.out.find("line 3 error syntax error at @\n"), 0u);
  EXPECT_NE(r.out.find(" Maximum Latency 0    \n"), std::string::npos);
  // The closing line is 13 characters long with its newline. The count starts at 1, so the three
  // newlines of this program bring it to 4.
  EXPECT_EQ(r.out.substr(r.out.size() - 13), "linenumber 4\n");
  EXPECT_EQ(r.err, "\n\n 1 error found by the parser  \n\n\n");

  // Both bad declarations are counted, so the parser has to pick up again after the first. Four
  // newlines, one of them the blank line, give 5.
  r = run_compiler({"prog.c"}, {{"prog.c", "float a @;\nfloat b @ c;\n\nfloat d;\n"}});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\n\n 2 errors found by the parser  \n\n\n");
  EXPECT_EQ(r.out.substr(r.out.size() - 13), "linenumber 5\n");
}

TEST(CommandLine, FatalPhaseErrorEndsTheRunWithoutReport) {
  // Parsing succeeds here and the error arises while expressions are made. Its message goes to
  // standard output without a newline and must be the last text there.
  RunResult r = run_compiler({"prog.c"}, {{"prog.c", "float x, a;\nvoid main() { x = sqrt(4.0); }\n"}});
  EXPECT_EQ(r.status, 1);
  const std::string last = "***MAKE EXPRESSIONS***\nCannot process constant arguments for this function";
  ASSERT_GE(r.out.size(), last.size());
  EXPECT_EQ(r.out.substr(r.out.size() - last.size()), last);
  EXPECT_EQ(r.out.find("REPORT"), std::string::npos);

  r = run_compiler({"prog.c"}, {{"prog.c", "/*" + std::string(600, 'x') + "*/\n"}});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "L0029: PCLEX input buffer overflowed\n");
  EXPECT_EQ(r.out, "");
}

struct OptionCase {
  std::vector<const char*> args;  // after the program file
  std::function<bool(const Settings&)> holds;
  const char* what;
};

TEST(CommandLine, OptionsSetTheSettings) {
  // Order and exact spelling matter. With -no after -ni the second switch is dropped and
  // post-normalisation is 0, while -no before -ni leaves both at 1. Of -k3 and -k5 the later one
  // decides here. The word after -fd is taken as its value, so in "-fd -ds" the second word does
  // not act as a switch.
  const OptionCase cases[] = {
      {{}, [](const Settings& s) {
         return s.mantissa_width == 32 && s.double_speed == 0 && s.output_pipelining == 1 &&
                s.norm_block_performance == 3 && s.norm_speed == 2 && s.shift_speed == 1 &&
                s.max_cluster_size == 16 && s.double_mult_accuracy == 1 &&
                s.device_target == 0 && s.dot_product_level == 1 && s.synthesize == 0 &&
                s.verilog_output == 0;
       }, "defaults"},
      {{"-mm", "36"}, [](const Settings& s) { return s.mantissa_width == 36; }, "-mm 36"},
      {{"-ns", "3"}, [](const Settings& s) { return s.norm_block_performance == 3 && s.norm_speed == 2; }, "-ns 3"},
      {{"-ns", "1"}, [](const Settings& s) { return s.norm_block_performance == 1 && s.norm_speed == 1; }, "-ns 1"},
      {{"-xc", "2"}, [](const Settings& s) { return s.max_cluster_size == 2; }, "-xc 2"},
      {{"-xc", "16"}, [](const Settings& s) { return s.max_cluster_size == 16; }, "-xc 16"},
      {{"-mv", "0"}, [](const Settings& s) { return s.dot_product_level == 0; }, "-mv 0"},
      {{"-mv", "3"}, [](const Settings& s) { return s.dot_product_level == 3; }, "-mv 3"},
      {{"-ni", "-no"}, [](const Settings& s) { return s.input_normalise == 1 && s.multiplier_post_normalise == 0; }, "-ni -no"},
      {{"-no", "-ni"}, [](const Settings& s) { return s.input_normalise == 1 && s.multiplier_post_normalise == 1; }, "-no -ni"},
      {{"-k3", "-k5"}, [](const Settings& s) { return s.device_target == 2; }, "-k3 -k5"},
      {{"-VLG", "-vlgx", "-ds2"}, [](const Settings& s) { return s.verilog_output == 0 && s.double_speed == 0; }, "ignored"},
      {{"-vlg", "-sy", "-da", "-ps", "-op", "-rc", "-rn", "-ds"}, [](const Settings& s) {
         // Switches work in both directions: -da, -ps and -op clear settings that start at 1,
         // while -vlg, -sy and -ds raise settings that start at 0.
         return s.verilog_output == 1 && s.synthesize == 1 && s.double_mult_accuracy == 0 &&
                s.shift_speed == 0 && s.output_pipelining == 0 && s.round_conversions == 1 &&
                s.round_normalisations == 1 && s.double_speed == 1;
       }, "switches"},
      {{"-fd", "-ds"}, [](const Settings& s) { return s.double_speed == 0; }, "-fd takes its value"},
      {{"-mm", "36", "-mm", "32"}, [](const Settings& s) { return s.mantissa_width == 32; }, "last wins"},
      {{"-mm", "36abc"}, [](const Settings& s) { return s.mantissa_width == 36; }, "trailing text"},
      {{"-xc", "+8"}, [](const Settings& s) { return s.max_cluster_size == 8; }, "sign"},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new session for each case keeps one case's settings out of the next.
    Session session;
    std::vector<const char*> argv = {"tzl_mrvfpc", "prog.c"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    EXPECT_FALSE(session.exit_code(
        [&] { nfx_read_options(session.cc, static_cast<int>(argv.size()), argv.data()); }));
    EXPECT_TRUE(c.holds(session.cc.settings));
  }

  // A value no digit can be read from is 0, and out of range.
  Session session;
  const char* argv[] = {"tzl_mrvfpc", "prog.c", "-mm", "x36"};
  EXPECT_EQ(session.exit_code([&] { nfx_read_options(session.cc, 4, argv); }), 1);
  EXPECT_EQ(session.out.str(), "mm switch must be 32 or 36");
  // The number is stored before its range is checked, so the rejected 0 has replaced the default
  // of 32.
  EXPECT_EQ(session.cc.settings.mantissa_width, 0);
}

// The base may not be empty, start with a digit or hold a slash. The longest accepted name here
// has 30 characters in front of its dot, which is then the 31st; one character more is refused.
TEST(CommandLine, BaseNameIsTheProgramNameBeforeItsFirstDot) {
  const struct {
    const char* file;
    bool valid;
    const char* base;
  } cases[] = {
      {"mm_fpc.c", true, "mm_fpc"},
      {"a.b.c", true, "a"},
      {"x23456789012345678901234567890.c", true, "x23456789012345678901234567890"},
      {"x234567890123456789012345678901.c", false, ""},  // no '.' within 31 characters
      {".c", false, ""},
      {"dir/prog.c", false, ""},
      {"1prog.c", false, ""},
      {"prog", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string base;
    EXPECT_EQ(nfx_form_base_name(c.file, base), c.valid);
    // What a refused name leaves in base is left open, so the table's empty strings are not
    // compared.
    if (c.valid) {
      EXPECT_EQ(base, c.base);
    }
  }
}

}  // namespace
}  // namespace fpc::test
