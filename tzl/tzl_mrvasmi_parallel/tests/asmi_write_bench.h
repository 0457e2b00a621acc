// Helpers of the serial-flash tests of writes, erases, block protect,
// status and identification reads, 4-byte mode and the dummy-clock setting:
// a configuration, its generation, and a Verilog testbench that puts the
// generated module (its asmi_ ports driving the pins) in front of the flash
// model and gives commands as user logic does.
#ifndef ASMI_WRITE_BENCH_H
#define ASMI_WRITE_BENCH_H

#include <string>
#include <vector>

#include "generator_testing.h"
#include "tzl_mrvasmi_parallel.h"

// The commands of a configuration, one bit each; the bench strobes them by
// the same numbers (cmd[n] in its Verilog).
enum ASMI_COMMAND {
    C_WRITE = 0,
    C_SECTOR_ERASE,
    C_BULK_ERASE,
    C_DIE_ERASE,
    C_SECTOR_PROTECT,
    C_READ_STATUS,
    C_READ_SID,
    C_READ_RDID,
    C_EN4B,
    C_EX4B,
    C_READ_DUMMYCLK,
    C_READ,  // read, or fast_read when the configuration has it
    C_COMMANDS
};

struct WRITE_CONFIG {
    const char *name;
    const char *family;
    const char *device;
    const char *width;     // STANDARD, DUAL or QUAD
    int page_size;         // 1: single-byte writes
    bool fast;             // fast_read in place of read
    unsigned commands;     // 1 << ASMI_COMMAND for each command in use
    int write_dummy_clk;   // WRITE_DUMMY_CLK
    const char *model;     // more parameters of the flash model, or ""
    bool asmiblock;        // USE_ASMIBLOCK: the family's block cell in place of the asmi_ ports
};

constexpr unsigned cmd_bit(ASMI_COMMAND c) { return 1u << c; }

// Every configuration the simulations run, by name: the tools check each
// of them too.
const std::vector<WRITE_CONFIG> &simulated_write_configs();
const WRITE_CONFIG &write_config(const std::string &name);

std::string write_parameters(const WRITE_CONFIG &c);
std::vector<std::string> write_ports(const WRITE_CONFIG &c);

// Generates the configuration into dir/file (Verilog, or VHDL when vhdl);
// returns the text, and the generation result through result.
std::string generate_write_config(const WRITE_CONFIG &c, hdl_testing::ScratchDir &dir, const std::string &file,
                                  int &result, bool vhdl = false);

// Runs the generated module against the flash model in Icarus; body holds
// Verilog statements of the bench's initial block, using its tasks. The
// bench prints "FAIL" lines, "MARK name" where the body asks, and "DONE".
hdl_testing::ToolResult run_write_bench(const WRITE_CONFIG &c, const std::string &design_file,
                                        const std::string &body, const std::string &workdir);

// The chip-select periods the flash logged after "MARK mark" and before
// the next mark, each as "bytes in | bytes out" with single blanks.
std::vector<std::string> periods_after(const std::string &output, const std::string &mark);

// The bytes received in each of those periods (the part before "|").
std::vector<std::string> received_after(const std::string &output, const std::string &mark);

#endif
