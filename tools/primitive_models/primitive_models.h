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

// The multiply-add model morvane_mult_add_rtl: its Verilog module, and
// the VHDL library morvane_lnsim with its component package.
inline std::string mult_add_rtl_verilog() { return file("verilog/morvane_mult_add_rtl.v"); }

inline hdl_testing::VhdlLibrary morvane_lnsim_library()
{
    return {"morvane_lnsim", {file("vhdl/morvane_lnsim_components.vhd"), file("vhdl/morvane_mult_add_rtl.vhd")}};
}

}  // namespace primitive_models
