// Table tests of cell models: a wrapper that places one cell with fixed
// parameters, in Verilog or VHDL, and the harness check around it.
#ifndef CELL_SUPPORT_H
#define CELL_SUPPORT_H

#include <fstream>
#include <functional>
#include <sstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hdl_testing.h"

// Both texts go into the wrappers exactly as they stand, so each one already carries the quotes or
// width prefix its language needs.
struct CELL_PARAMETER {
    std::string name;
    std::string verilog;  // value text in each language
    std::string vhdl;
};

// Both languages delimit strings with double quotes, so one text serves for both. Nothing is
// escaped: the value must not contain a double quote itself.
inline CELL_PARAMETER string_parameter(const std::string &name, const std::string &value)
{
    return {name, "\"" + value + "\"", "\"" + value + "\""};
}

// A 64- or 16-bit table given as "0x" and hexadecimal digits.
inline CELL_PARAMETER table_parameter(const std::string &name, const std::string &hex)
{
    // The first two characters are dropped unread, so the prefix has to be there.
    std::string digits = hex.substr(2);
    std::string bits;
    for (char ch : digits) {
        // Each digit becomes four bits, highest first, so the table keeps its leading zeros:
        // "0x5A90" gives 16'b0101101010010000 in Verilog and the same sixteen digits quoted in
        // VHDL. A character that is no hexadecimal digit makes stoi throw.
        int v = std::stoi(std::string(1, ch), nullptr, 16);
        for (int j = 3; j >= 0; --j)
            bits += ((v >> j) & 1) ? '1' : '0';
    }
    return {name, std::to_string(bits.size()) + "'b" + bits, "\"" + bits + "\""};
}

// One cell under test. The order of inputs is the order of the bits handed to expected, which
// returns one value per entry of outputs, in that order. An empty clock makes the case
// combinational.
struct CELL_CASE {
    std::string cell;                       // module / entity of the model
    std::vector<CELL_PARAMETER> parameters;
    std::vector<std::string> inputs;        // driven by the test, one bit each
    std::vector<std::string> outputs;       // compared, one bit each
    std::string clock;                      // register tests: the clock input
    // A name listed here must not appear in inputs as well, or the wrapper would connect that port
    // twice.
    std::vector<std::pair<std::string, int>> tied;  // inputs held at a constant
    // Expected outputs for input bits in the order of inputs.
    std::function<std::vector<int>(const std::vector<int> &)> expected;
};

// The ports of cut carry the cell's own port names, so one list serves for the header and for the
// connections by name.
inline std::string verilog_wrapper(const CELL_CASE &c)
{
    std::string text = "`timescale 1 ps / 1 ps\nmodule cut (";
    std::vector<std::string> ports = c.inputs;
    if (!c.clock.empty())
        ports.push_back(c.clock);
    ports.insert(ports.end(), c.outputs.begin(), c.outputs.end());
    for (size_t i = 0; i < ports.size(); ++i)
        text += (i ? ", " : "") + ports[i];
    text += ");\n";
    for (const std::string &p : c.inputs)
        text += "\tinput " + p + ";\n";
    if (!c.clock.empty())
        text += "\tinput " + c.clock + ";\n";
    for (const std::string &p : c.outputs)
        text += "\toutput " + p + ";\n";
    text += "\t" + c.cell + " #(";
    // The separator is made a std::string first because adding two string literals does not
    // compile.
    for (size_t i = 0; i < c.parameters.size(); ++i)
        text += std::string(i ? ", " : "") + "." + c.parameters[i].name + "(" + c.parameters[i].verilog + ")";
    text += ") u (";
    for (size_t i = 0; i < ports.size(); ++i)
        text += std::string(i ? ", " : "") + "." + ports[i] + "(" + ports[i] + ")";
    for (const auto &tie : c.tied)
        text += ", ." + tie.first + "(1'b" + std::to_string(tie.second) + ")";
    return text + ");\nendmodule\n";
}

inline std::string vhdl_wrapper(const CELL_CASE &c)
{
    std::string text = "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\nENTITY cut IS\n\tPORT (\n";
    std::vector<std::string> decls;
    for (const std::string &p : c.inputs)
        decls.push_back("\t\t" + p + " : IN STD_LOGIC");
    if (!c.clock.empty())
        decls.push_back("\t\t" + c.clock + " : IN STD_LOGIC");
    for (const std::string &p : c.outputs)
        decls.push_back("\t\t" + p + " : OUT STD_LOGIC");
    // VHDL puts a semicolon between port declarations but none after the last, which closes the
    // list instead.
    for (size_t i = 0; i < decls.size(); ++i)
        text += decls[i] + (i + 1 < decls.size() ? ";\n" : ");\n");
    // Naming the entity directly in work needs no component declaration, but the model must be
    // analysed into work before this wrapper.
    text += "END cut;\nARCHITECTURE rtl OF cut IS\nBEGIN\n\tu : ENTITY work." + c.cell + "\n";
    // VHDL has no empty generic map, so the clause is left out when there are no parameters.
    if (!c.parameters.empty()) {
        text += "\t\tGENERIC MAP (";
        for (size_t i = 0; i < c.parameters.size(); ++i)
            text += std::string(i ? ", " : "") + c.parameters[i].name + " => " + c.parameters[i].vhdl;
        text += ")\n";
    }
    text += "\t\tPORT MAP (";
    std::vector<std::string> ports = c.inputs;
    if (!c.clock.empty())
        ports.push_back(c.clock);
    ports.insert(ports.end(), c.outputs.begin(), c.outputs.end());
    for (size_t i = 0; i < ports.size(); ++i)
        text += std::string(i ? ", " : "") + ports[i] + " => " + ports[i];
    for (const auto &tie : c.tied)
        text += ", " + tie.first + " => '" + std::to_string(tie.second) + "'";
    return text + ");\nEND rtl;\n";
}

// Every combination of the inputs is applied; a register case compares one
// clock later.
inline hdl_testing::OperatorTest cell_operator_test(const CELL_CASE &c)
{
    using hdl_testing::Bits;
    using hdl_testing::Port;
    hdl_testing::OperatorTest t;
    t.design.top = "cut";
    for (const std::string &p : c.inputs)
        t.design.inputs.push_back(Port::bit(p));
    for (const std::string &p : c.outputs)
        t.design.outputs.push_back(Port::bit(p));
    if (!c.clock.empty()) {
        t.design.clock = c.clock;
        t.design.latency = 1;
    }
    // The function is copied so that the model does not depend on c, which may be gone by the time
    // the model runs.
    auto expected = c.expected;
    t.model = [expected](const std::vector<Bits> &in) {
        std::vector<int> bits;
        for (const Bits &b : in)
            bits.push_back(static_cast<int>(b.to_u64()));
        std::vector<Bits> out;
        for (int v : expected(bits))
            out.push_back(Bits(1, static_cast<std::uint64_t>(v)));
        return out;
    };
    size_t n = c.inputs.size();
    // Bit i of k drives input i: with three inputs, k = 5 applies 1, 0, 1. The number of vectors
    // doubles with each input, and the shift needs fewer than 32 of them.
    for (unsigned k = 0; k < (1u << n); ++k) {
        std::vector<Bits> v;
        for (size_t i = 0; i < n; ++i)
            v.push_back(Bits(1, (k >> i) & 1));
        t.corner_cases.push_back(v);
    }
    // The vectors above are already exhaustive, so random ones would add nothing.
    t.random_vectors = 0;
    return t;
}

// Runs the same case in both languages, each in a scratch directory of its own. The wrapper is
// added after the models it instantiates. A language whose tool is missing is passed over without
// a failure, and the other is still checked.
inline void check_cell(const CELL_CASE &c, const std::vector<std::string> &verilog_models,
                       const std::vector<std::string> &vhdl_models)
{
    {
        hdl_testing::ScratchDir dir;
        std::vector<std::string> files = verilog_models;
        files.push_back(dir.write("cut.v", verilog_wrapper(c)));
        auto result = hdl_testing::check_verilog(cell_operator_test(c), files, dir.path());
        if (result.missing_tool.empty()) {
            EXPECT_TRUE(result.ok) << "Verilog:\n" << result.report();
        }
    }
    {
        hdl_testing::ScratchDir dir;
        std::vector<std::string> files = vhdl_models;
        files.push_back(dir.write("cut.vhd", vhdl_wrapper(c)));
        auto result = hdl_testing::check_vhdl(cell_operator_test(c), files, dir.path());
        if (result.missing_tool.empty()) {
            EXPECT_TRUE(result.ok) << "VHDL:\n" << result.report();
        }
    }
}

// A file that cannot be opened gives an empty string, not an error.
inline std::string read_text_file(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The index must lie between 0 and 63, since a longer shift is undefined. In 0x5A90, index 4 reads
// 1 and index 5 reads 0.
inline int table_bit(unsigned long long table, int index) { return static_cast<int>((table >> index) & 1ULL); }

#endif
