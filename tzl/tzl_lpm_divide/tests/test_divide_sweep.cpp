// The divider over the product's own tables: every family of the index,
// widths at 1-3 and 8, one under the least and one past the largest, the
// pipeline, skipped bits and speed at their ends, both representations
// and remainder rules, the clock enable stalling and not; every value of each
// dimension and every pair. A generation either refuses by name or builds
// what integer division computes: all the designs built are simulated
// together in Icarus Verilog, their VHDL in GHDL.
#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "hdl_testing.h"
#include "tzl_lpm_divide.h"
#include "value_sweep.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;
using WIDE = SWEEP_WIDE;
using UWIDE = SWEEP_UWIDE;

std::vector<SWEEP_DIMENSION> dimensions()
{
    return {
        {"DEVICE_FAMILY", index_families()},
        // Besides the widths it builds, one under the least and one past
        // the largest.
        {"LPM_WIDTHN", {"1", "2", "3", "8", "0", "65"}},
        {"LPM_WIDTHD", {"1", "2", "3", "8", "0", "65"}},
        {"LPM_PIPELINE", {"0", "1", "3", "-1", "1025"}},
        {"LPM_NREPRESENTATION", {"UNSIGNED", "SIGNED"}},
        {"LPM_DREPRESENTATION", {"UNSIGNED", "SIGNED"}},
        {"LPM_REMAINDERPOSITIVE", {"TRUE", "FALSE"}},
        // Relative to the numerator's width.
        {"SKIP_BITS", {"0", "1", "N-1"}},
        {"MAXIMIZE_SPEED", {"0", "5", "10"}},
        {"controls", {"no", "yes"}},
    };
}

struct ROW {
    std::string family, parameters;
    std::vector<std::string> given;
    int wn = 0, wd = 0, latency = 0, skip = 0;
    bool numer_signed = false, denom_signed = false, remainder_positive = false, controls = false;
    bool held = true;  // every value within its range
};

ROW row_of(const std::map<std::string, std::string> &row)
{
    std::map<std::string, std::string> v = row;
    ROW r;
    r.family = v["DEVICE_FAMILY"];
    r.wn = std::stoi(v["LPM_WIDTHN"]);
    r.wd = std::stoi(v["LPM_WIDTHD"]);
    const int pipeline = std::stoi(v["LPM_PIPELINE"]);
    // A negative pipeline is no number of stages.
    r.held = r.wn >= 1 && r.wn <= 64 && r.wd >= 1 && r.wd <= 64 && pipeline >= 0 && pipeline <= 1024;
    r.latency = r.held ? pipeline : 0;
    r.numer_signed = v["LPM_NREPRESENTATION"] == "SIGNED";
    r.denom_signed = v["LPM_DREPRESENTATION"] == "SIGNED";
    r.remainder_positive = v["LPM_REMAINDERPOSITIVE"] == "TRUE";
    r.controls = v["controls"] == "yes";
    const std::string &skip = v["SKIP_BITS"];
    r.skip = skip == "N-1" ? std::max(r.wn - 1, 0) : std::stoi(skip);
    r.parameters = "DEVICE_FAMILY=" + r.family + ",LPM_WIDTHN=" + v["LPM_WIDTHN"] + ",LPM_WIDTHD=" + v["LPM_WIDTHD"] +
                   ",LPM_PIPELINE=" + v["LPM_PIPELINE"] + ",LPM_NREPRESENTATION=" + v["LPM_NREPRESENTATION"] +
                   ",LPM_DREPRESENTATION=" + v["LPM_DREPRESENTATION"] +
                   ",LPM_REMAINDERPOSITIVE=" + v["LPM_REMAINDERPOSITIVE"] + ",SKIP_BITS=" + std::to_string(r.skip) +
                   ",MAXIMIZE_SPEED=" + v["MAXIMIZE_SPEED"];
    r.given = {"DEVICE_FAMILY", "LPM_WIDTHN", "LPM_WIDTHD", "LPM_PIPELINE", "SKIP_BITS", "MAXIMIZE_SPEED"};
    return r;
}

std::vector<std::string> used_ports(const ROW &r)
{
    std::vector<std::string> ports{"numer", "denom", "quotient", "remain"};
    if (r.latency > 0)
        ports.push_back("clock");
    if (r.controls && r.latency > 0) {
        ports.push_back("clken");
        ports.push_back("aclr");
    }
    return ports;
}

// Quotient and remainder of integer division, truncated toward zero; with
// a positive remainder (unsigned operands always) the quotient is one
// further from zero where the remainder would be negative. Nothing is
// defined for a zero denominator. The numerator's top SKIP_BITS bits are 0.
hdl_testing::OperatorTest division_test(const ROW &r, const std::string &top, unsigned seed)
{
    hdl_testing::OperatorTest t;
    t.design.top = top;
    t.design.inputs = {Port::vec("numer", static_cast<unsigned>(r.wn)), Port::vec("denom", static_cast<unsigned>(r.wd))};
    t.design.outputs = {Port::vec("quotient", static_cast<unsigned>(r.wn)),
                        Port::vec("remain", static_cast<unsigned>(r.wd))};
    if (r.latency > 0) {
        t.design.clock = "clock";
        t.design.latency = static_cast<unsigned>(r.latency);
        if (r.controls) {
            t.design.clock_enable = "clken";
            t.design.held.push_back({Port::bit("aclr"), Bits(1, 0)});
            t.stalls = {5, 9};
        }
    }
    const ROW row = r;
    t.model = [row](const std::vector<Bits> &in) {
        const WIDE n = sweep_number(sweep_value_of(in[0]), row.wn, row.numer_signed);
        const WIDE d = sweep_number(sweep_value_of(in[1]), row.wd, row.denom_signed);
        if (d == 0)
            return std::vector<Bits>{Bits::dont_care(static_cast<unsigned>(row.wn)),
                                     Bits::dont_care(static_cast<unsigned>(row.wd))};
        WIDE q = n / d, rem = n - q * d;
        if ((row.remainder_positive || (!row.numer_signed && !row.denom_signed)) && rem < 0) {
            q += d > 0 ? -1 : 1;
            rem += d > 0 ? d : -d;
        }
        return std::vector<Bits>{sweep_bits(row.wn, static_cast<UWIDE>(q) & sweep_mask(row.wn)),
                                 sweep_bits(row.wd, static_cast<UWIDE>(rem) & sweep_mask(row.wd))};
    };
    const int free_bits = r.wn - r.skip;
    auto corners = [](int w) {
        const UWIDE ones = sweep_mask(w), top = static_cast<UWIDE>(1) << (w - 1);
        return std::vector<UWIDE>{0, 1, ones, top, top - 1, ones - 1};
    };
    for (UWIDE n : corners(free_bits))
        for (UWIDE d : corners(r.wd))
            t.corner_cases.push_back({sweep_bits(r.wn, n & sweep_mask(free_bits)), sweep_bits(r.wd, d)});
    std::mt19937_64 rng(seed);
    for (int k = 0; k < 24; ++k) {
        const UWIDE n = (static_cast<UWIDE>(rng()) << 64) | rng(), d = (static_cast<UWIDE>(rng()) << 64) | rng();
        // Small denominators as often as any.
        const int dw = 1 + static_cast<int>(rng() % static_cast<unsigned>(r.wd));
        t.corner_cases.push_back({sweep_bits(r.wn, n & sweep_mask(free_bits)), sweep_bits(r.wd, d & sweep_mask(dw))});
    }
    t.random_vectors = 0;
    return t;
}

using DivideSweep = SWEEP_TEST;

TEST_F(DivideSweep, EveryFamilyAndValueIsRefusedByNameOrComputesIntegerDivision)
{
    hdl_testing::ScratchDir dir;
    SWEEP_BATCH batch;
    std::set<std::string> built_families;
    unsigned k = 0;
    for (const auto &values : pairwise_values(dimensions())) {
        const ROW r = row_of(values);
        const std::string name = "div" + std::to_string(k++);
        for (const std::string extension : {".v", ".vhd"}) {
            TZL_LPM_DIVIDE gen(nullptr, "", 0);
            const SWEEP_GENERATION g = sweep_generate(gen, dir, name + extension, r.parameters, used_ports(r));
            const std::string label = r.parameters + " " + extension;
            if (!sweep_built(g, r.given, r.held, label))
                continue;
            built_families.insert(r.family);
            batch.add(extension == ".vhd", g.files, name,
                      label.substr(label.find(",LPM_WIDTHN=")), label, division_test(r, name, k));
        }
    }
    for (const std::string &family : index_families())
        EXPECT_TRUE(built_families.count(family)) << family << " builds none of its rows";
    if (!batch.run(dir.path()))
        GTEST_SKIP() << "a simulator is missing";
}

}  // namespace
