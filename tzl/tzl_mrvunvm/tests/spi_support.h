// Helpers of the SPI user-flash interface tests: the parameter text of a
// configuration and a Verilog testbench with a mode-0 SPI master (sck idle
// low, si set after falling edges, so sampled at rising ones) over the
// flash block's model and its memory.
#ifndef SPI_SUPPORT_H
#define SPI_SUPPORT_H

#include <string>
#include <vector>

#include "generator_testing.h"
#include "ufm_support.h"

struct SPI_CONFIG {
    std::string name;
    bool extended;
    bool read_write;
};

// The parameter text of a configuration (both times at their minimum).
std::string spi_parameters(const SPI_CONFIG &c);
// Every port of the interface.
std::vector<std::string> spi_ports();

// sck half period of the bench, in ns, against the 180 ns oscillator.
const int SPI_HALF_PERIOD = 500;

// Runs the generated design under the master testbench with body (Verilog
// statements in an initial block using the bench's tasks; @UFM@ names the
// flash block's instance). The bench prints "FAIL" lines for failed checks
// and "DONE" at its end.
hdl_testing::ToolResult run_spi_bench(const SPI_CONFIG &c, const std::string &design_file, const std::string &top,
                                      const std::string &flash_instance, const std::string &body,
                                      const std::string &workdir);

#endif
