// A clocked Verilog bench for the stores and caches of the matrix
// multiplier: one row of input values per clock, applied on the falling
// edge; after every rising edge the bench prints the cycle number and the
// outputs in hex, which the test compares with its cycle model.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "hdl_testing.h"

namespace store_bench {

struct Signal {
    std::string name;
    int width;  // 1 for a scalar
};

// inputs[c][i] is the value of input i on cycle c (64 bits at most per
// value; wider inputs are not used by these benches).
inline std::string bench(const std::string &module, const std::vector<Signal> &inputs,
                         const std::vector<Signal> &outputs, const std::vector<std::vector<std::uint64_t>> &cycles)
{
    std::ostringstream v;
    v << "`timescale 1ns/1ps\nmodule top;\n  reg sysclk = 1'b0;\n";
    for (const Signal &s : inputs)
        v << "  reg " << (s.width > 1 ? "[" + std::to_string(s.width - 1) + ":0] " : "") << s.name << " = 0;\n";
    for (const Signal &s : outputs)
        v << "  wire " << (s.width > 1 ? "[" + std::to_string(s.width - 1) + ":0] " : "") << s.name << ";\n";
    v << "  " << module << " dut(.sysclk(sysclk)";
    for (const Signal &s : inputs)
        v << ", ." << s.name << "(" << s.name << ")";
    for (const Signal &s : outputs)
        v << ", ." << s.name << "(" << s.name << ")";
    v << ");\n  always #5 sysclk = ~sysclk;\n  initial begin\n";
    for (size_t c = 0; c < cycles.size(); ++c) {
        v << "    @(negedge sysclk);";
        for (size_t i = 0; i < inputs.size(); ++i)
            v << " " << inputs[i].name << " = " << inputs[i].width << "'h" << std::hex << cycles[c][i] << std::dec
              << ";";
        v << "\n    @(posedge sysclk); #1 $display(\"" << c;
        for (size_t o = 0; o < outputs.size(); ++o)
            v << " %h";
        v << "\"";
        for (const Signal &s : outputs)
            v << ", " << s.name;
        v << ");\n";
    }
    v << "    $finish;\n  end\nendmodule\n";
    return v.str();
}

// The lines the bench printed, one per cycle ("<cycle> <hex> ...").
inline std::vector<std::string> printed(const std::string &output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] >= '0' && line[0] <= '9')
            lines.push_back(line);
    return lines;
}

inline std::string hex(std::uint64_t value, int width)
{
    std::ostringstream s;
    s << std::hex;
    s.width((width + 3) / 4);
    s.fill('0');
    s << value;
    return s.str();
}

}  // namespace store_bench
