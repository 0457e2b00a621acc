// Arrays of the generator classes that other generators instantiate (the
// adder, the decoder, the absolute value, the multiplier, the shift
// register, the comparator), two slices of each in a design of their own,
// connected as a whole (the array's ports take the design's ports) and
// slice by slice, in Verilog, VHDL and MHDL. A generation that ends with
// result 0 writes files that the tools read, elaborate and run, and every
// slice computes on its own operands as one unit does; an array that a
// language cannot hold is refused by name.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "hdl_testing.h"
#include "host_hdl_checks.h"
#include "sliced_array.h"
#include "tzl_lpm_abs.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_decode.h"
#include "tzl_lpm_mult.h"
#include "tzl_lpm_shiftreg.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;

// One kind of array: the class, its parameters and ports (per slice), and
// the check of one unit (empty model: read and elaborated only).
struct KIND {
    const char *name;
    std::function<NBL_GENERATOR *(bool whole, const std::string &parameters, const std::vector<SLICED_PORT> &)> make;
    std::string parameters;
    std::vector<SLICED_PORT> ports;
    hdl_testing::Model model;  // of one slice, on its inputs in the order of `ports`
};

template <typename T> NBL_GENERATOR *make_array(bool whole, const std::string &parameters,
                                                const std::vector<SLICED_PORT> &ports)
{
    return new SLICED_ARRAY_TOP<T>(parameters, ports, 2, whole);
}

std::uint64_t u(const Bits &value) { return value.to_u64(); }

const std::vector<KIND> &kinds()
{
    static const std::vector<KIND> list = {
        {"adder", make_array<TZL_LPM_ADD_SUB>, "LPM_WIDTH=4",
         {{"dataa", 4, true}, {"datab", 4, true}, {"result", 4, false}},
         [](const std::vector<Bits> &in) { return std::vector<Bits>{Bits(4, (u(in[0]) + u(in[1])) & 15)}; }},
        {"decoder", make_array<TZL_LPM_DECODE>, "LPM_WIDTH=2,LPM_DECODES=4", {{"data", 2, true}, {"eq", 4, false}},
         [](const std::vector<Bits> &in) { return std::vector<Bits>{Bits(4, std::uint64_t(1) << u(in[0]))}; }},
        {"abs", make_array<TZL_LPM_ABS>, "LPM_WIDTH=4", {{"data", 4, true}, {"result", 4, false}},
         [](const std::vector<Bits> &in) {
             const std::uint64_t v = u(in[0]);
             return std::vector<Bits>{Bits(4, (v & 8) ? (16 - v) & 15 : v)};
         }},
        {"multiplier", make_array<TZL_LPM_MULT>, "LPM_WIDTHA=3,LPM_WIDTHB=3,LPM_WIDTHP=6",
         {{"dataa", 3, true}, {"datab", 3, true}, {"result", 6, false}},
         [](const std::vector<Bits> &in) { return std::vector<Bits>{Bits(6, u(in[0]) * u(in[1]))}; }},
        {"comparator", make_array<TZL_LPM_COMPARE>, "LPM_WIDTH=3",
         {{"dataa", 3, true}, {"datab", 3, true}, {"agb", 0, false}, {"aeb", 0, false}},
         [](const std::vector<Bits> &in) {
             return std::vector<Bits>{Bits(1, u(in[0]) > u(in[1])), Bits(1, u(in[0]) == u(in[1]))};
         }},
        {"shift_register", make_array<TZL_LPM_SHIFTREG>, "LPM_WIDTH=4",
         {{"clock", 0, true}, {"shiftin", 0, true}, {"q", 4, false}}, nullptr},
    };
    return list;
}

struct ARRAY_CASE {
    size_t kind;
    bool whole;
    const char *extension;
};

void PrintTo(const ARRAY_CASE &c, std::ostream *os)
{
    *os << kinds()[c.kind].name << (c.whole ? " whole " : " slice by slice ") << c.extension;
}

std::vector<ARRAY_CASE> array_cases()
{
    std::vector<ARRAY_CASE> cases;
    for (size_t k = 0; k < kinds().size(); ++k)
        for (bool whole : {true, false})
            for (const char *extension : {".v", ".vhd", ".tdf"})
                cases.push_back({k, whole, extension});
    return cases;
}

class PlugInArrays : public testing::TestWithParam<ARRAY_CASE> {};

TEST_P(PlugInArrays, AreWrittenAsTheirSlicesComputeOrRefusedByName)
{
    const ARRAY_CASE &c = GetParam();
    const KIND &kind = kinds()[c.kind];
    hdl_testing::ScratchDir dir;
    std::unique_ptr<NBL_GENERATOR> top(kind.make(c.whole, kind.parameters, kind.ports));
    std::vector<std::string> names;
    for (const SLICED_PORT &port : kind.ports)
        names.push_back(port.name);
    const std::string top_name = "sliced_top";
    const std::string file = top_name + c.extension;
    const std::string text = generate_top(*top, dir, file, "DEVICE_FAMILY=Korvel", names);
    const std::vector<std::string> messages = messages_of(*top);
    if (top->generator_result() != 0) {
        // Refused: an error names the array, and no file says it is valid.
        const bool named = std::any_of(messages.begin(), messages.end(), [&](const std::string &m) {
            return m.rfind("ERROR: ", 0) == 0 && m.find("slices") != std::string::npos;
        });
        EXPECT_TRUE(named) << ::testing::PrintToString(messages);
        EXPECT_EQ(text.find("VALID FILE"), std::string::npos) << text;
        return;
    }
    ASSERT_NE(text.find("VALID FILE"), std::string::npos) << ::testing::PrintToString(messages) << text;
    const std::vector<std::string> files = written(dir.path(), c.extension, dir.file(file));
    if (std::string(c.extension) == ".tdf")
        return;  // no tool of ours reads MHDL; its text is checked by the plug-ins' own tests
    hdl_testing::OperatorTest t;
    if (kind.model) {
        hdl_testing::OperatorTest one;
        for (const SLICED_PORT &port : kind.ports)
            (port.input ? one.design.inputs : one.design.outputs)
                .push_back(Port::vec(port.name, static_cast<unsigned>(port.width ? port.width : 1)));
        one.model = kind.model;
        t = sliced_test(one, 2);
        t.design.top = top_name;
        t.random_vectors = 100;
    }
    std::string texts;
    for (const std::string &f : files)
        texts += read_text(f);
    if (std::string(c.extension) == ".vhd") {
        hdl_testing::Tools tools = vhdl_tools_for(texts);
        if (!kind.model) {
            hdl_testing::ToolResult run = hdl_testing::run_ghdl(files, top_name, dir.path(), tools, "1ns");
            HDL_TESTING_SKIP_IF_MISSING(run);
            EXPECT_TRUE(run.ok) << run.output << text;
            return;
        }
        hdl_testing::CheckResult result = hdl_testing::check_vhdl(t, files, dir.path(), tools);
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result.report() << text;
    } else {
        hdl_testing::LintResult lint = lint_designs(files, {top_name}, dir);
        EXPECT_TRUE(lint.ok) << lint.output << text;
        std::vector<std::string> sources = verilog_models();
        sources.insert(sources.end(), files.begin(), files.end());
        if (!kind.model) {
            hdl_testing::ToolResult run = hdl_testing::run_icarus(sources, top_name, dir.path());
            HDL_TESTING_SKIP_IF_MISSING(run);
            EXPECT_TRUE(run.ok) << run.output << text;
            return;
        }
        hdl_testing::CheckResult result = hdl_testing::check_verilog(t, sources, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result.report() << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Framework, PlugInArrays, testing::ValuesIn(array_cases()),
                         [](const testing::TestParamInfo<ARRAY_CASE> &info) {
                             return std::string(kinds()[info.param.kind].name) +
                                    (info.param.whole ? "_whole_" : "_sliced_") + (info.param.extension + 1);
                         });

}  // namespace
