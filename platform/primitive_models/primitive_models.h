// Where the simulation models of the device-library primitives live, in
// the forms the HDL harness takes them.
#pragma once

#include <string>
#include <vector>

#include "hdl_testing.h"

namespace primitive_models {

inline std::string file(const std::string &name) { return std::string(PRIMITIVE_MODELS_DIR) + "/" + name; }

// The VHDL libraries lpm and morvane_pm, for Tools::vhdl_libraries.
inline std::vector<hdl_testing::VhdlLibrary> vhdl_libraries()
{
    return {{"lpm", {file("vhdl/lpm_add_sub.vhd"), file("vhdl/lpm_mult.vhd")}},
            {"morvane_pm", {file("vhdl/mrvmult_add.vhd"), file("vhdl/mrvshift_taps.vhd")}}};
}

// The Verilog modules, to compile with a design.
inline std::vector<std::string> verilog_files()
{
    return {file("verilog/lpm_add_sub.v"), file("verilog/lpm_mult.v"), file("verilog/mrvmult_add.v"),
            file("verilog/mrvshift_taps.v")};
}

}  // namespace primitive_models
