// Runs a generated flow module in Icarus Verilog (or, written in VHDL, in
// GHDL) with the device-cell models, against the cycle reference: acq_clk
// cycles from reset with the default settings, then random settings shifted in through config_in
// (checking config_out at every shift), then cycles again.  Every output is
// compared at every cycle.
#ifndef FLOW_BENCH_H
#define FLOW_BENCH_H

#include <random>
#include <string>

#include "flow_model.h"
#include "hdl_testing.h"

struct FLOW_BENCH_RESULT {
    hdl_testing::ToolResult run;
    bool passed = false;
};

FLOW_BENCH_RESULT run_flow_bench(SCI_FLOW_CONTROL_STATE_MACHINE &root, const std::string &bitstream,
                                 const std::string &module_file, const std::string &top,
                                 const hdl_testing::ScratchDir &dir, std::mt19937 &rng, int cycles = 120,
                                 bool vhdl = false);

#endif
