// What the matrix inverter's tests share: a Verilog testbench for clocked
// units (one set of inputs per clock, the outputs printed after each rising
// edge and read back as numbers), single-precision words, and looks into a
// generated netlist.
#ifndef MATRIX_INV_TESTING_H
#define MATRIX_INV_TESTING_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "nbl_dffe.h"
#include "nbl_generator.h"

namespace matrix_inv_testing {

struct SIGNAL {
    std::string name;
    unsigned width;  // 0: a single bit
};

inline std::string cycle_bench(const std::string &top, const std::vector<SIGNAL> &inputs,
                               const std::vector<SIGNAL> &outputs,
                               const std::vector<std::vector<std::uint64_t>> &cycles)
{
    std::ostringstream tb;
    tb << "`timescale 1ns/1ps\nmodule tb;\n  reg sysclk = 0;\n";
    auto declare = [&](const char *kind, const SIGNAL &s) {
        tb << "  " << kind << " ";
        if (s.width > 0)
            tb << "[" << s.width - 1 << ":0] ";
        tb << s.name << ";\n";
    };
    for (const SIGNAL &s : inputs)
        declare("reg", s);
    for (const SIGNAL &s : outputs)
        declare("wire", s);
    tb << "  " << top << " dut (.sysclk(sysclk)";
    for (const SIGNAL &s : inputs)
        tb << ", ." << s.name << "(" << s.name << ")";
    for (const SIGNAL &s : outputs)
        tb << ", ." << s.name << "(" << s.name << ")";
    tb << ");\n  initial begin\n";
    for (const auto &cycle : cycles) {
        for (size_t k = 0; k < inputs.size(); ++k)
            tb << "    " << inputs[k].name << " = " << std::max(inputs[k].width, 1u) << "'h" << std::hex << cycle[k]
               << std::dec << ";\n";
        tb << "    #4 sysclk = 1;\n    #1 $display(\"OUT";
        for (size_t k = 0; k < outputs.size(); ++k)
            tb << " %h";
        tb << "\"";
        for (const SIGNAL &s : outputs)
            tb << ", " << s.name;
        tb << ");\n    #5 sysclk = 0;\n";
    }
    tb << "    $display(\"DONE\");\n    $finish;\n  end\nendmodule\n";
    return tb.str();
}

// The printed outputs, one row per clock; an unknown bit fails the parse.
inline bool parse_outputs(const std::string &printed, size_t count, std::vector<std::vector<std::uint64_t>> &rows)
{
    std::istringstream lines(printed);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("OUT ", 0) != 0)
            continue;
        std::istringstream fields(line.substr(4));
        std::vector<std::uint64_t> row;
        std::string field;
        while (fields >> field) {
            if (field.find_first_not_of("0123456789abcdef") != std::string::npos)
                return false;
            row.push_back(std::stoull(field, nullptr, 16));
        }
        if (row.size() != count)
            return false;
        rows.push_back(row);
    }
    return true;
}

inline std::uint32_t word_of(float value)
{
    std::uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

inline float float_of(std::uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// How many sub-generators of class T the generator holds.
template <class T>
int count_of(NBL_GENERATOR &owner)
{
    int count = 0;
    for (auto &entry : owner.get_element_registry())
        count += dynamic_cast<T *>(entry.second) != nullptr;
    return count;
}

// The width of the register `name` of the generator (0: there is none).
inline int register_bits(NBL_GENERATOR &owner, const std::string &name)
{
    for (auto &entry : owner.get_element_registry())
        if (auto *reg = dynamic_cast<NBL_DFFE *>(entry.second))
            if (reg->get_instance_name() == name)
                return std::max(reg->q.get_width(), 1);
    return 0;
}

}  // namespace matrix_inv_testing

#endif
