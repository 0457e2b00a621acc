// Runs a generated trigger module in Icarus Verilog with the tests' models
// of the library modules, against the cycle reference: data cycles after
// "reset_all", then settings shifted in through "setup_bit_in" (checking
// "setup_bit_out" at every shift), then data cycles again.
#ifndef TRIGGER_BENCH_H
#define TRIGGER_BENCH_H

#include <random>
#include <string>
#include <vector>

#include "hdl_testing.h"
#include "trigger_model.h"

struct TRIGGER_BENCH_RESULT {
    hdl_testing::ToolResult run;
    bool passed = false;
    int chain_length = 0;
};

// The models of "lpm_compare", "lpm_shiftreg", "lpm_clshift", "lpm_counter"
// and "sld_mbpmg".
std::vector<std::string> trigger_library_models();

TRIGGER_BENCH_RESULT run_trigger_bench(SCI_ADVANCED_TRIGGER_OUTPUT &root, const std::string &bitstream,
                                       const std::string &module_file, const std::string &top,
                                       const hdl_testing::ScratchDir &dir, std::mt19937 &rng,
                                       const std::vector<BITS> &fixed_settings = {});

#endif
