// What the simulations of the multiplier-accumulator share: the stimulus of
// a run, the VHDL wrapper and the Verilog check with its lint.
#ifndef MAC_SIMULATION_H
#define MAC_SIMULATION_H

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cell_model_files.h"
#include "hdl_testing.h"
#include "nbl_generator.h"
#include "nbl_msg.h"

// Runs in one direction with the largest and most negative operands reach
// the ends of the result; loads now and then, signs changing every 40
// steps, the add/subtract control mostly one way for 30 steps.
inline std::vector<std::vector<hdl_testing::Bits>> mac_stimulus(const std::vector<hdl_testing::Port> &inputs,
                                                                unsigned seed)
{
    std::vector<std::vector<hdl_testing::Bits>> vectors;
    std::mt19937_64 rng(seed);
    for (int k = 0; k < 300; ++k) {
        std::vector<hdl_testing::Bits> vector;
        for (const auto &p : inputs) {
            std::uint64_t top_value = (std::uint64_t(1) << p.width) - 1;
            std::uint64_t value = rng() & top_value;
            if (p.name == "accum_sload")
                value = rng() % 17 == 0 || k % 61 == 5;
            else if (p.name == "addnsub")
                value = (k / 30) % 2 == 0 ? rng() % 6 != 0 : rng() % 6 == 0;
            else if (p.name == "signa")
                value = (k / 40) % 2;
            else if (p.name == "signb")
                value = (k / 80) % 2;
            else if (p.name == "accum_saturation")
                value = rng() % 2;
            else if ((p.name == "dataa" || p.name == "datab") && rng() % 3 == 0)
                value = k % 2 ? top_value : std::uint64_t(1) << (p.width - 1);
            vector.push_back(hdl_testing::Bits(p.width, value));
        }
        vectors.push_back(vector);
    }
    return vectors;
}

// The VHDL entity declares coefsel0..3 and datac without a default: a
// wrapper "mac_wrap" ties them off. scalars are further scalar inputs
// (clocks, clears) that the wrapper passes on.
inline std::string mac_vhdl_wrapper(const std::vector<std::string> &scalars,
                                    const std::vector<hdl_testing::Port> &inputs,
                                    const std::vector<hdl_testing::Port> &outputs, const std::string &top)
{
    auto type = [](const hdl_testing::Port &p) {
        return p.scalar ? std::string("STD_LOGIC") : "STD_LOGIC_VECTOR(" + std::to_string(p.width - 1) + " DOWNTO 0)";
    };
    std::string ports, map;
    auto add = [&](const std::string &name, const std::string &declaration) {
        ports += (ports.empty() ? "" : "; ") + name + " : " + declaration;
        map += (map.empty() ? "" : ", ") + name + " => " + name;
    };
    for (const std::string &s : scalars)
        add(s, "IN STD_LOGIC");
    for (const auto &p : inputs)
        add(p.name, "IN " + type(p));
    for (const auto &p : outputs)
        add(p.name, "OUT " + type(p));
    map += ", coefsel0 => zero3, coefsel1 => zero3, coefsel2 => zero3, coefsel3 => zero3, datac => zero22";
    return "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\nENTITY mac_wrap IS\n\tPORT (" + ports +
           ");\nEND mac_wrap;\nARCHITECTURE wrap OF mac_wrap IS\n"
           "\tSIGNAL zero3 : STD_LOGIC_VECTOR(2 DOWNTO 0) := (OTHERS => '0');\n"
           "\tSIGNAL zero22 : STD_LOGIC_VECTOR(21 DOWNTO 0) := (OTHERS => '0');\nBEGIN\n\tdut : ENTITY work." +
           top + " PORT MAP (" + map + ");\nEND wrap;\n";
}

// The written design "mac" in Icarus Verilog with the cell models, and
// Verilator's lint, whose warnings may come from the models only.
inline void expect_mac_verilog(const hdl_testing::OperatorTest &test, const std::string &design,
                               const hdl_testing::ScratchDir &dir, const std::string &text)
{
    std::vector<std::string> sources = cell_models();
    sources.push_back(design);
    hdl_testing::CheckResult result = hdl_testing::check_verilog(test, sources, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
    hdl_testing::LintOptions lint;
    lint.top = "mac";
    auto linted = hdl_testing::lint_verilog(sources, lint, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(linted);
    EXPECT_TRUE(linted.ok) << linted.output;
    // The models are linted with the netlist but are not its text.
    for (const std::string &warning : linted.warnings)
        EXPECT_NE(warning.find("/models/"), std::string::npos) << warning;
}

// The written design in GHDL with the cell libraries, through its wrapper.
inline void expect_mac_vhdl(const hdl_testing::OperatorTest &test, const std::string &design,
                            const std::string &wrapper, const hdl_testing::ScratchDir &dir, const std::string &text)
{
    hdl_testing::Tools tools;
    tools.vhdl_libraries = cell_libraries();
    hdl_testing::CheckResult result =
        hdl_testing::check_vhdl(test, {design, dir.write("wrap.vhd", wrapper)}, dir.path(), tools);
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
}

// A simulation over a table of cases; each leaves the language and the
// error count as it found them.
template <typename CASE> class MAC_SIMULATION_TEST : public ::testing::TestWithParam<CASE> {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

#endif
