// The compilation cycle that the floating-point matrix generators share:
// the datapath compiler's command line, running it as a child process with
// its output captured, the report file, the latency reader and the operand
// texts of the kernel programs.  Each generator runs these through
// TZL_MRVFP_FPC_CYCLE (tzl_mrvfp_fpc_cycle.h), which posts its messages and
// assertions.
#ifndef TZL_MRVFP_FPC_DRIVER_H
#define TZL_MRVFP_FPC_DRIVER_H

#include <string>

// What the command line depends on.
struct TZL_MRVFP_FPC_TARGET {
    bool korvelv_or_quillov = false;  // Korvel V or Quillo V family
    bool korveliii = false;           // family of the Korvel III class
    std::string precision;            // "single" or "double", any case
    bool vhdl = false;                // VHDL output, else Verilog
    bool multiplier = false;          // the matrix multiplier adds "-mv 2"
    int cluster = 16;                 // maximum cluster size
};

// "tzl_mrvfpc <program> <options> -xc <cluster>".
std::string tzl_mrvfp_fpc_command(const std::string &program, const TZL_MRVFP_FPC_TARGET &target);

// Runs the command (split at blanks, no shell, the program found on PATH)
// in the directory and waits for it without a time limit, collecting its
// standard output and error.  True when it was started and has ended, with
// the exit code and the whole output stored; false, the arguments left
// alone, when it cannot be started or waiting for it fails.
bool tzl_mrvfp_run_process(const std::string &command, const std::string &directory, int &exit_code,
                           std::string &output);

enum class TZL_MRVFP_FPC_RESULT {
    compiled,           // exit code 0, report written
    not_started,        // the compiler cannot be started; no report
    failed,             // non-zero exit code; the two lines printed, no report
    report_unwritable,  // "Unable to open ..." printed
};

// Compiles one program: runs the command in ".", and on success writes the
// report "<program>.out", headed by the command and the directory when
// `report_header` is set, then the compiler's output byte for byte.  The
// report is written whole or not at all (as tzl_mrvfp_write_text_file).
TZL_MRVFP_FPC_RESULT tzl_mrvfp_compile(const std::string &program, const std::string &command, bool report_header);

// Writes a program or wrapper file, beside an earlier one and renamed into
// its place when complete, so that a failure leaves the earlier file as it
// was.  False when it cannot be created ("Unable to open the file %s for
// writing." printed) or written whole ("Unable to write the file %s whole
// (<reason>)." printed).
bool tzl_mrvfp_write_text_file(const std::string &name, const std::string &text);
// As tzl_mrvfp_write_text_file, for a program the compiler reads during the
// run: it takes its name at once, also while the run's files wait to take
// theirs together.
bool tzl_mrvfp_write_program_file(const std::string &name, const std::string &text);

// Reads the number after "Maximum Latency" from a report.  False when the
// file cannot be opened or read whole, or is a directory ("Unable to open
// the file %s for reading." printed)
// or holds no such line with a number that fits an int.
bool tzl_mrvfp_read_latency(const std::string &report, int &latency);

// Operand text of a kernel program: row 0 is the product of pair `column`,
// "(L%03d<s>*M%03d<s>)", a higher row the partial sum "mr%dc%02d<s>" of the
// row below; <s> is the suffix ("", "r" or "i").
std::string tzl_mrvfp_term(int row, int column, const char *suffix = "");

// `count` characters "0" ("" below 1).
std::string tzl_mrvfp_zeros(int count);

#endif
