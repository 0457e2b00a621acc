// One kernel's compilation cycle as a floating-point matrix generator runs
// it: the program written, compiled by the datapath compiler driver for the
// generator's device family and language, the latency read from the report
// and the wrapper written; what goes wrong posted and asserted in the
// generator's name.
#ifndef TZL_MRVFP_FPC_CYCLE_H
#define TZL_MRVFP_FPC_CYCLE_H

#include <string>

class NBL_GENERATOR;

// A generator's compilation cycle.  What goes wrong is posted on the
// generator, or fails its assertion naming `source` and the caller's line.
struct TZL_MRVFP_FPC_CYCLE {
    const NBL_GENERATOR &gen;
    const char *source;            // the file its assertions name
    const char *missing_compiler;  // its error literal when the compiler cannot be started
    bool multiplier;               // as TZL_MRVFP_FPC_TARGET::multiplier
    bool report_header;            // as for tzl_mrvfp_compile
    std::string precision;         // "single" or "double"
    int cluster;                   // maximum cluster size, 1 to 16

    // Writes the program <program_name>.c, compiles it for the generator's
    // device family and language, and returns the latency of its report.
    int compile(const std::string &program_name, const std::string &program_text, int line) const;
    // Compiles the program file <program_file> for the generator's device
    // family and language and writes its report <program_file>.out.
    void run(const std::string &program_file, int line) const;
    // The latency that a report gives.
    int latency(const std::string &report, int line) const;
    // Writes a kernel's wrapper, <wrapper_name>.vhd or .v by the
    // generator's language.
    void write_wrapper(const std::string &wrapper_name, const std::string &text, int line) const;
    // Writes a program or wrapper file; one that cannot be created prints
    // the line and fails the assertion.
    void write_side_file(const std::string &name, const std::string &text, int line) const;
};

#endif
