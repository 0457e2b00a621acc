// Helpers of the parallel user-flash interface tests: generating a circuit,
// the content fixture, and a Verilog testbench that drives requests at the
// flash block's oscillator edges and checks the handshake cycle by cycle.
#ifndef PARALLEL_SUPPORT_H
#define PARALLEL_SUPPORT_H

#include <string>
#include <vector>

#include "generator_testing.h"
#include "tzl_mrvufm_parallel.h"
#include "ufm_support.h"

struct PARALLEL_CONFIG {
    bool read_write;
    int address_width;
    int data_width;
};

std::string config_name(const PARALLEL_CONFIG &c);

// The parameter text of a circuit (extra appended after a comma).
std::string parallel_parameters(const PARALLEL_CONFIG &c, const std::string &extra = "");
// Every port of the circuit.
std::vector<std::string> parallel_ports(bool read_write);

// The fixture word of address a (in the interface's address width) that the
// content file holds, in the file's word width.
unsigned fixture_word(int a, int file_word_width);
// Writes the content fixture as Intel HEX of file_word_width-bit words, one
// per address of the interface, and returns its path.
std::string write_fixture(const hdl_testing::ScratchDir &dir, const std::string &name, int address_width,
                          int file_word_width);


// Runs the Verilog of a generated circuit in Icarus under a testbench whose
// body (Verilog statements inside an initial block, using the tasks of the
// testbench) is given; returns the simulator's output. The testbench prints
// "FAIL" lines for failed checks and "DONE" at its end.
hdl_testing::ToolResult run_parallel_bench(const PARALLEL_CONFIG &c, const std::string &design_file,
                                           const std::string &flash_instance, const std::string &body,
                                           const std::string &workdir);

#endif
