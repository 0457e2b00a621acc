// The optimised multiplier over the product's own tables: every family of
// the index, operand widths at 1-3, about 32 and at 63-65 (and one under the
// least and one past the largest), the product width as the sum and one off
// it, the pipeline at its least, above and one under, the speed setting and
// the clock controls; every value of each dimension and every pair. A
// generation either refuses by name or builds the product of the operands:
// all the designs built are simulated together in Icarus Verilog, their
// VHDL in GHDL.
#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "hdl_testing.h"
#include "mrvmult_opt_testing.h"
#include "tzl_mrvmult_opt.h"
#include "value_sweep.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;
using mrvmult_opt_testing::mask;
using mrvmult_opt_testing::to_bits;
using mrvmult_opt_testing::to_u128;
using mrvmult_opt_testing::u128;

std::vector<SWEEP_DIMENSION> dimensions()
{
    return {
        {"DEVICE_FAMILY", index_families()},
        {"LPM_WIDTHA", {"1", "2", "3", "8", "31", "32", "33", "63", "64", "65", "0", "4097"}},
        {"LPM_WIDTHB", {"1", "2", "3", "8", "31", "32", "33", "63", "64", "0"}},
        // Relative to the sum of the operand widths.
        {"LPM_WIDTHP", {"sum", "sum-1", "sum+1"}},
        {"LPM_PIPELINE", {"3", "4", "7", "2", "257"}},
        {"MAXIMIZE_SPEED", {"0", "4", "10"}},
        {"controls", {"no", "yes"}},
    };
}

struct ROW {
    std::string family, parameters;
    int wa = 0, wb = 0, wp = 0, latency = 0;
    bool controls = false, held = true;
};

ROW row_of(std::map<std::string, std::string> v)
{
    ROW r;
    r.family = v["DEVICE_FAMILY"];
    r.wa = std::stoi(v["LPM_WIDTHA"]);
    r.wb = std::stoi(v["LPM_WIDTHB"]);
    const std::string &p = v["LPM_WIDTHP"];
    r.wp = p == "sum" ? r.wa + r.wb : p == "sum-1" ? r.wa + r.wb - 1 : r.wa + r.wb + 1;
    r.latency = std::stoi(v["LPM_PIPELINE"]);
    // An operand no wider than half the other's is refused by the
    // multiplier's own rule; so is a product width other than the sum.
    r.held = r.wa >= 1 && r.wa <= 4096 && r.wb >= 1 && r.wp == r.wa + r.wb && r.latency >= 3 && r.latency <= 256;
    r.controls = v["controls"] == "yes";
    r.parameters = "DEVICE_FAMILY=" + r.family + ",LPM_WIDTHA=" + v["LPM_WIDTHA"] + ",LPM_WIDTHB=" + v["LPM_WIDTHB"] +
                   ",LPM_WIDTHP=" + std::to_string(r.wp) + ",LPM_PIPELINE=" + v["LPM_PIPELINE"] +
                   ",MAXIMIZE_SPEED=" + v["MAXIMIZE_SPEED"];
    return r;
}

std::vector<std::string> used_ports(const ROW &r)
{
    std::vector<std::string> ports{"dataa", "datab", "result", "clock"};
    if (r.controls)
        ports.insert(ports.end(), {"clken", "aclr"});
    return ports;
}

// The unsigned product at exactly LPM_PIPELINE clocks; with the controls in
// use, stalls of the clock enable hold every stage.
hdl_testing::OperatorTest product_test(const ROW &r, const std::string &top, unsigned seed)
{
    hdl_testing::OperatorTest t;
    t.design.top = top;
    t.design.inputs = {Port::vec("dataa", static_cast<unsigned>(r.wa)), Port::vec("datab", static_cast<unsigned>(r.wb))};
    t.design.outputs = {Port::vec("result", static_cast<unsigned>(r.wp))};
    t.design.clock = "clock";
    t.design.latency = static_cast<unsigned>(r.latency);
    if (r.controls) {
        t.design.clock_enable = "clken";
        t.design.held.push_back({Port::bit("aclr"), Bits(1, 0)});
        t.stalls = {4, 9, 10};
    }
    const int wp = r.wp;
    t.model = [wp](const std::vector<Bits> &in) {
        return std::vector<Bits>{to_bits((to_u128(in[0]) * to_u128(in[1])) & mask(wp), wp)};
    };
    auto corners = [](int w) {
        return std::vector<u128>{0, mask(w), 1, u128(1) << (w - 1), mask((w + 1) / 2)};
    };
    for (u128 a : corners(r.wa))
        for (u128 b : corners(r.wb))
            t.corner_cases.push_back({to_bits(a, r.wa), to_bits(b, r.wb)});
    std::mt19937_64 rng(seed);
    for (int k = 0; k < 20; ++k)
        t.corner_cases.push_back({to_bits(((u128(rng()) << 64) | rng()) & mask(r.wa), r.wa),
                                  to_bits(((u128(rng()) << 64) | rng()) & mask(r.wb), r.wb)});
    t.random_vectors = 0;
    return t;
}

using MultOptSweep = SWEEP_TEST;

TEST_F(MultOptSweep, EveryFamilyAndValueIsRefusedByNameOrBuildsTheProduct)
{
    std::vector<std::map<std::string, std::string>> rows = pairwise_values(dimensions());
    // Most pairs of widths break the rule on their ratio: each family also
    // gets a multiplier that builds.
    for (const std::string &family : index_families())
        rows.push_back({{"DEVICE_FAMILY", family}, {"LPM_WIDTHA", "9"}, {"LPM_WIDTHB", "7"}, {"LPM_WIDTHP", "sum"},
                        {"LPM_PIPELINE", "3"}, {"MAXIMIZE_SPEED", "4"}, {"controls", "no"}});
    hdl_testing::ScratchDir dir;
    SWEEP_BATCH batch;
    std::set<std::string> built_families;
    unsigned k = 0;
    for (const auto &values : rows) {
        const ROW r = row_of(values);
        const std::string name = "mo" + std::to_string(k++);
        for (const std::string extension : {".v", ".vhd"}) {
            TZL_MRVMULT_OPT gen(nullptr, "", 0);
            const SWEEP_GENERATION g = sweep_generate(gen, dir, name + extension, r.parameters, used_ports(r));
            const std::string label = r.parameters + (r.controls ? " clken aclr " : " ") + extension;
            // The width rule names the ports of the operands.
            if (!sweep_built(g,
                             {"LPM_WIDTHA", "LPM_WIDTHB", "LPM_WIDTHP", "LPM_PIPELINE", "MAXIMIZE_SPEED", "DEVICE_FAMILY",
                              "Width of data"},
                             r.held, label))
                continue;
            built_families.insert(r.family);
            batch.add(extension == ".vhd", g.files, name,
                      label.substr(label.find(",LPM_WIDTHA=")), label, product_test(r, name, k));
        }
    }
    for (const std::string &family : index_families())
        EXPECT_TRUE(built_families.count(family)) << family << " builds none of its rows";
    if (!batch.run(dir.path()))
        GTEST_SKIP() << "a simulator is missing";
}

}  // namespace
