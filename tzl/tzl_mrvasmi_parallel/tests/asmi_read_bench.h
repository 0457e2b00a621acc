// Helpers of the serial-flash read tests: a read-only configuration, its
// generation, and a Verilog testbench that puts the generated module in
// front of the flash model and drives reads as user logic does.
#ifndef ASMI_READ_BENCH_H
#define ASMI_READ_BENCH_H

#include <string>
#include <vector>

#include "generator_testing.h"
#include "tzl_mrvasmi_parallel.h"

struct READ_CONFIG {
    const char *name;
    const char *family;
    const char *device;
    const char *width;  // STANDARD, DUAL or QUAD
    bool fast;          // fast_read in place of read
    bool read_address;
    bool asmiblock;
};

// The parameter text and the ports of a configuration.
std::string read_parameters(const READ_CONFIG &c);
std::vector<std::string> read_ports(const READ_CONFIG &c);

// The flash model's parameters for the configuration's device.
std::string flash_model_parameters(const READ_CONFIG &c);

// The model files a generated interface needs: the Gray counter cell and
// the active-serial block cells.
std::vector<std::string> asmi_cell_models();
std::vector<hdl_testing::VhdlLibrary> asmi_cell_libraries();

// Runs the generated module (design_file, top name c.name) against the
// flash model in Icarus; body holds Verilog statements inside the bench's
// initial block using its tasks. The bench prints "FAIL" lines and "DONE".
hdl_testing::ToolResult run_read_bench(const READ_CONFIG &c, const std::string &design_file, const std::string &body,
                                       const std::string &workdir);

// One configuration of a shared run: its generated module (top name
// config.name), whether it has the 4-byte mode ports (32-bit addr and
// read_address, en4b_addr and ex4b_addr, strobed by the bench's tasks
// enter_4byte and exit_4byte; the module reads in 3-byte mode until then), and
// the statements of its part of the bench (restarts = n before a read that
// the module starts anew n times on its own, each in a chip-select period
// of its own).
struct READ_BENCH_RUN {
    READ_CONFIG config;
    bool port_4byte;
    std::string design_file;
    std::string body;
};

// The runs side by side in one simulation, each on a bench of its own,
// compiled once. Each bench prints its FAIL lines as "FAIL tb_NAME: ..."
// (its flashes as "tb_NAME.flashN") and "DONE tb_NAME" when it passed;
// "DONE" ends the run.
hdl_testing::ToolResult run_read_benches(const std::vector<READ_BENCH_RUN> &runs, const std::string &workdir);

#endif
