// Helpers of the I2C user-flash interface tests: a Verilog testbench with
// an I2C master (start, stop, repeated start, ACK/NACK, a held SCL honoured)
// over pulled-up SCL and SDA, the flash block's model and its memory.
#ifndef I2C_SUPPORT_H
#define I2C_SUPPORT_H

#include <string>
#include <vector>

#include "generator_testing.h"
#include "ufm_support.h"

struct I2C_CONFIG {
    std::string name;
    int size;            // 1, 2, 4 or 8 (K)
    const char *erase;   // ERASE_METHOD
    const char *protect; // MEM_PROTECT
    bool read_write;
    bool reset;          // PORT_GLOBAL_RESET "PORT_USED"
    std::string extra;   // further parameters
};

// The parameter text of a configuration.
std::string i2c_parameters(const I2C_CONFIG &c);
// Every port of the interface.
std::vector<std::string> i2c_ports();

// Runs the generated design under the master testbench with body (Verilog
// statements in an initial block using the bench's tasks). The bench prints
// "FAIL" lines for failed checks and "DONE" at its end.
hdl_testing::ToolResult run_i2c_bench(const I2C_CONFIG &c, const std::string &design_file, const std::string &top,
                                      const std::string &flash_instance, const std::string &body,
                                      const std::string &workdir);

// SCL half period of the bench, in ns, against the 180 ns oscillator.
const int I2C_HALF_PERIOD = 2000;

#endif
