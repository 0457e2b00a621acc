// Test support that the user-flash interface tests (I2C, SPI, parallel)
// share: the model files of the Dovra II cells and the Gray counter, the
// flash block's instance in generated Verilog, a port-only stand-in of the
// cells for lint and yosys, and the placeholder filling of the benches.
#ifndef UFM_SUPPORT_H
#define UFM_SUPPORT_H

#include <string>
#include <vector>

#include "generator_testing.h"

// The instance name of the flash block in the generated Verilog ("" when
// there is none).
std::string ufm_flash_instance(const std::string &verilog);
// The cell models a generated interface instantiates: the counter cells,
// the Dovra II cells and the Gray counter (Verilog; VHDL libraries).
std::vector<std::string> ufm_models_verilog();
std::vector<hdl_testing::VhdlLibrary> ufm_models_vhdl();
// The Gray counter's Verilog model alone.
std::string ufm_graycounter_model();
// The ports of the Dovra II cells without their timing, for lint and
// elaboration.
extern const char *const UFM_CELL_PORTS;
// Verilator's lint and yosys's check of a generated Verilog file with the
// cells' ports only (the counter cells and the Gray counter as models).
void ufm_lint_and_check(const hdl_testing::ScratchDir &dir, const std::string &design_file, const std::string &top);
// text with every key replaced by value.
std::string ufm_replaced(std::string text, const std::string &key, const std::string &value);

#endif
