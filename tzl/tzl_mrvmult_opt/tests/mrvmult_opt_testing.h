// What the tests of the optimised multiplier share: wide values for the
// reference models, the name of the top design in a written file and the
// check of a generated file against a model in Verilog (with Verilator's
// lint) or VHDL.
#ifndef MRVMULT_OPT_TESTING_H
#define MRVMULT_OPT_TESTING_H

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "hdl_testing.h"

namespace mrvmult_opt_testing {

using u128 = unsigned __int128;

inline u128 to_u128(const hdl_testing::Bits &b)
{
    u128 v = 0;
    for (unsigned i = 0; i < b.width(); ++i)
        if (b.bit(i))
            v |= u128(1) << i;
    return v;
}

inline hdl_testing::Bits to_bits(u128 v, int width)
{
    hdl_testing::Bits b(static_cast<unsigned>(width));
    for (int i = 0; i < width; ++i)
        b.set_bit(static_cast<unsigned>(i), static_cast<bool>((v >> i) & 1));
    return b;
}

inline u128 mask(int width) { return width >= 128 ? ~u128(0) : (u128(1) << width) - 1; }

// Checks the file written into dir (text) against the test; the test's top
// is taken from the file. Verilog is also linted, without any warning.
inline void expect_matches_model(const hdl_testing::ScratchDir &dir, const std::string &file,
                                 const std::string &text, hdl_testing::OperatorTest test, bool vhdl,
                                 const std::vector<std::string> &extra_sources = {})
{
    test.design.top = top_design_name(text, vhdl ? "\n ENTITY " : "\nmodule ");
    ASSERT_FALSE(test.design.top.empty()) << text;
    std::vector<std::string> sources = {dir.file(file)};
    sources.insert(sources.end(), extra_sources.begin(), extra_sources.end());
    auto checked = vhdl ? hdl_testing::check_vhdl(test, sources, dir.path())
                        : hdl_testing::check_verilog(test, sources, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(checked);
    EXPECT_TRUE(checked.ok) << checked.report();
    if (vhdl)
        return;
    hdl_testing::LintOptions lint;
    lint.top = test.design.top;
    auto linted = hdl_testing::lint_verilog(sources, lint, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(linted);
    EXPECT_TRUE(linted.ok && linted.warnings.empty()) << linted.output;
}

}  // namespace mrvmult_opt_testing

#endif
