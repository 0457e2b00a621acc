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

#endif
