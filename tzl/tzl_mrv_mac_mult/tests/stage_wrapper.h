// A wrapper around a generated DSP-slice stage for the shared testbench:
// one scalar clock drives the chosen bit of the 4-bit clk bus (the other
// bits stay low, so a register on the wrong bit never clocks), ena is all
// ones and aclr all zeros; every other port passes through.
#ifndef STAGE_WRAPPER_H
#define STAGE_WRAPPER_H

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "hdl_testing.h"

struct STAGE_WRAPPER {
    std::string top;                          // the generated module or entity
    std::vector<hdl_testing::Port> inputs;    // passed through
    std::vector<hdl_testing::Port> outputs;   // passed through
    int clock_bit = -1;                       // -1: no clk, ena or aclr
    bool controls = false;                    // ena and aclr connected

    static std::string verilog_range(const hdl_testing::Port &p)
    {
        return p.scalar ? std::string() : "[" + std::to_string(p.width - 1) + ":0] ";
    }
    static std::string vhdl_type(const hdl_testing::Port &p)
    {
        return p.scalar ? std::string("STD_LOGIC")
                        : "STD_LOGIC_VECTOR(" + std::to_string(p.width - 1) + " DOWNTO 0)";
    }

    std::string verilog() const
    {
        std::string text = "module stage_wrap(";
        std::string body;
        std::string sep;
        if (clock_bit >= 0) {
            text += "clock";
            sep = ", ";
            body += "\tinput clock;\n";
        }
        std::string map;
        for (const auto &p : inputs) {
            text += sep + p.name;
            sep = ", ";
            body += "\tinput " + verilog_range(p) + p.name + ";\n";
            map += "." + p.name + "(" + p.name + "), ";
        }
        for (const auto &p : outputs) {
            text += sep + p.name;
            sep = ", ";
            body += "\toutput " + verilog_range(p) + p.name + ";\n";
            map += "." + p.name + "(" + p.name + "), ";
        }
        text += ");\n" + body;
        if (clock_bit >= 0) {
            std::string bus;
            for (int b = 3; b >= 0; --b)
                bus += std::string(b == clock_bit ? "clock" : "1'b0") + (b ? ", " : "");
            map += ".clk({" + bus + "}), ";
            if (controls)
                map += ".ena(4'b1111), .aclr(4'b0000), ";
        }
        map.resize(map.size() - 2);
        text += "\t" + top + " dut(" + map + ");\nendmodule\n";
        return text;
    }

    std::string vhdl() const
    {
        std::string ports;
        std::string map;
        if (clock_bit >= 0)
            ports += "clock : IN STD_LOGIC; ";
        for (const auto &p : inputs) {
            ports += p.name + " : IN " + vhdl_type(p) + "; ";
            map += p.name + " => " + p.name + ", ";
        }
        for (const auto &p : outputs) {
            ports += p.name + " : OUT " + vhdl_type(p) + "; ";
            map += p.name + " => " + p.name + ", ";
        }
        ports.resize(ports.size() - 2);
        if (clock_bit >= 0) {
            map += "clk => clk_bus, ";
            if (controls)
                map += "ena => \"1111\", aclr => \"0000\", ";
        }
        map.resize(map.size() - 2);
        return "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\nENTITY stage_wrap IS\n\tPORT (" + ports +
               ");\nEND stage_wrap;\nARCHITECTURE wrap OF stage_wrap IS\n\tSIGNAL clk_bus : STD_LOGIC_VECTOR(3 "
               "DOWNTO 0);\nBEGIN\n" +
               (clock_bit >= 0 ? "\tclk_bus <= (" + std::to_string(clock_bit) + " => clock, OTHERS => '0');\n"
                               : std::string("\tclk_bus <= (OTHERS => '0');\n")) +
               "\tdut : ENTITY work." + top + " PORT MAP (" + map + ");\nEND wrap;\n";
    }
};

// Generates a stage of class GEN in Verilog or VHDL, wraps it and checks it
// against the test's model (and, in Verilog, Verilator's lint).
template <class GEN>
void expect_stage_matches_model(const std::string &parameters, const std::vector<std::string> &ports,
                                STAGE_WRAPPER wrapper, const hdl_testing::OperatorTest &test, bool vhdl)
{
    hdl_testing::ScratchDir dir;
    GEN gen;
    std::string file = vhdl ? "stage.vhd" : "stage.v";
    std::string text = generate_top(gen, dir, file, parameters, ports);
    ASSERT_EQ(gen.generator_result(), 0) << text;
    wrapper.top = top_design_name(text, vhdl ? "\n ENTITY " : "\nmodule ");
    std::string wrap = dir.write(vhdl ? "wrap.vhd" : "wrap.v", vhdl ? wrapper.vhdl() : wrapper.verilog());
    auto result = vhdl ? hdl_testing::check_vhdl(test, {dir.file(file), wrap}, dir.path())
                       : hdl_testing::check_verilog(test, {dir.file(file), wrap}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
    if (vhdl)
        return;
    hdl_testing::LintOptions lint;
    lint.top = wrapper.top;
    auto linted = hdl_testing::lint_verilog({dir.file(file)}, lint, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(linted);
    EXPECT_TRUE(linted.ok && linted.warnings.empty()) << linted.output;
}

#endif
