// The memory multiplier over the product's own tables: every family of the
// index, data and coefficient widths at 1-3, about 32 bits and (data) at
// 63-65, result widths about the product's, both representations of each,
// the coefficient at the ends of its range and one past them, the latency at
// its least, above and one under; every value of each dimension and every
// pair. A generation either refuses by name (or says it serves no such
// configuration) or builds the product of the data and the coefficient as
// given: all the designs built are simulated together in Icarus Verilog,
// their VHDL in GHDL.
#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cell_model_files.h"
#include "generator_testing.h"
#include "hdl_testing.h"
#include "tzl_mrvmemmult.h"
#include "tzl_mrvmemmult_calc.h"
#include "tzl_mrvmemmult_table.h"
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
        // Besides the widths it builds, one under the least and one past the
        // largest.
        {"WIDTH_D", {"1", "2", "3", "8", "63", "64", "65", "0", "4097"}},
        {"WIDTH_C", {"1", "2", "3", "6", "31", "32", "33"}},
        // Relative to the product's width.
        {"WIDTH_R", {"pw", "pw+1", "pw-1", "1"}},
        {"DATA_REPRESENTATION", {"SIGNED", "UNSIGNED"}},
        {"COEFF_REPRESENTATION", {"SIGNED", "UNSIGNED"}},
        // Relative to the range of the coefficient's width.
        {"COEFFICIENT0", {"", "0", "1", "-1", "min", "max", "min-1", "max+1"}},
        // Relative to the least latency.
        {"TOTAL_LATENCY", {"least", "least+2", "least-1", "-1", "2147483648"}},
    };
}

struct ROW {
    std::string family, parameters, label;
    std::vector<std::string> given;
    int wd = 0, wc = 0, wr = 0, pw = 0, latency = 0, cycles = 0;
    bool signed_data = false, signed_coeff = false;
    WIDE coefficient = 0;
    bool coefficient_held = true;
    bool held = true;  // the widths and the latency are within their ranges
};

ROW row_of(std::map<std::string, std::string> v)
{
    ROW r;
    r.family = v["DEVICE_FAMILY"];
    r.wd = std::stoi(v["WIDTH_D"]);
    // A data width that is refused: the values relative to it stand for
    // those of 8 bits.
    const std::string data_width = v["WIDTH_D"];
    r.held = r.wd >= 1 && r.wd <= 4096;
    if (!r.held)
        r.wd = 8;
    r.wc = std::stoi(v["WIDTH_C"]);
    r.signed_data = v["DATA_REPRESENTATION"] == "SIGNED";
    r.signed_coeff = v["COEFF_REPRESENTATION"] == "SIGNED";
    r.pw = mrvmemmult_product_width(r.wd, r.wc, r.signed_data, r.signed_coeff);
    const std::string &rw = v["WIDTH_R"];
    r.wr = rw == "pw" ? r.pw : rw == "pw+1" ? r.pw + 1 : rw == "pw-1" ? r.pw - 1 : 1;
    int k = 0, blocks = 0, least = 0;
    mrvmemmult_calc_coeff(r.wd, r.wc, r.family.c_str(), "AUTO", &r.cycles, &least, &k, &blocks, false);
    const std::string &tl = v["TOTAL_LATENCY"];
    r.latency = tl == "least" ? least : tl == "least+2" ? least + 2 : least - 1;
    const std::string latency = tl == "-1" || tl == "2147483648" ? tl : std::to_string(r.latency);
    r.held = r.held && tl.compare(0, 5, "least") == 0 && r.latency >= least;
    r.parameters = "DEVICE_FAMILY=" + r.family + ",WIDTH_D=" + data_width +
                   ",WIDTH_C=" + std::to_string(r.wc) + ",WIDTH_R=" + std::to_string(r.wr) +
                   ",DATA_REPRESENTATION=" + v["DATA_REPRESENTATION"] +
                   ",COEFF_REPRESENTATION=" + v["COEFF_REPRESENTATION"] +
                   ",TOTAL_LATENCY=" + latency;
    r.given = {"DEVICE_FAMILY",       "WIDTH_D",       "WIDTH_C", "WIDTH_R", "DATA_REPRESENTATION",
               "COEFF_REPRESENTATION", "TOTAL_LATENCY"};
    const WIDE span = static_cast<WIDE>(1) << r.wc;
    const WIDE low = r.signed_coeff ? -span / 2 : 0, high = r.signed_coeff ? span / 2 - 1 : span - 1;
    const std::string &c = v["COEFFICIENT0"];
    if (!c.empty()) {
        r.coefficient = c == "min" ? low : c == "max" ? high : c == "min-1" ? low - 1 : c == "max+1" ? high + 1
                                                                                                   : std::stoll(c);
        r.coefficient_held = r.coefficient >= low && r.coefficient <= high;
        r.parameters += ",COEFFICIENT0=" + sweep_decimal(r.coefficient);
        r.given.push_back("COEFFICIENT0");
    }
    r.label = r.parameters;
    return r;
}

bool serial(const ROW &r) { return r.cycles != 1; }

// The product of the data and the coefficient as given, in the product's
// width: its top bits on a narrower result port, extended (by its sign when
// either operand is signed) on a wider one. Serial multipliers take an
// operand on sload_data, the cycles per result apart, and mark its product
// with result_valid.
hdl_testing::OperatorTest product_test(const ROW &r, const std::string &top, unsigned seed)
{
    hdl_testing::OperatorTest t;
    t.design.top = top;
    t.design.clock = "clock";
    t.design.latency = static_cast<unsigned>(r.latency);
    t.design.inputs = {Port::vec("data_in", static_cast<unsigned>(r.wd))};
    t.design.outputs = {Port::vec("result", static_cast<unsigned>(r.wr))};
    if (serial(r)) {
        t.design.inputs.push_back(Port::bit("sload_data"));
        t.design.outputs.push_back(Port::bit("result_valid"));
    }
    const ROW row = r;
    t.model = [row](const std::vector<Bits> &in) {
        const WIDE data = sweep_number(sweep_value_of(in[0]), row.wd, row.signed_data);
        UWIDE p = static_cast<UWIDE>(data * row.coefficient) & sweep_mask(row.pw);
        if (row.wr < row.pw) {
            p >>= row.pw - row.wr;
        } else if ((row.signed_data || row.signed_coeff) && ((p >> (row.pw - 1)) & 1)) {
            p |= ~sweep_mask(row.pw);
        }
        Bits value = sweep_bits(row.wr, p & sweep_mask(row.wr));
        if (!serial(row))
            return std::vector<Bits>{value};
        if (!in[1].bit(0))
            return std::vector<Bits>{Bits::dont_care(static_cast<unsigned>(row.wr)), Bits(1, 0)};
        return std::vector<Bits>{value, Bits(1, 1)};
    };
    std::mt19937_64 rng(seed);
    const UWIDE top_bit = static_cast<UWIDE>(1) << (r.wd - 1);
    const UWIDE extremes[] = {0, 1, top_bit, top_bit - 1, sweep_mask(r.wd), top_bit + 1};
    const int operands = serial(r) ? 10 : 30;
    for (int n = 0; n < operands; ++n) {
        const UWIDE data = n < 6 ? extremes[n] : ((static_cast<UWIDE>(rng()) << 64) | rng());
        const Bits operand = sweep_bits(r.wd, data & sweep_mask(r.wd));
        if (!serial(r)) {
            t.corner_cases.push_back({operand});
            continue;
        }
        // The operand is held while its cycles run.
        for (int c = 0; c < r.cycles; ++c)
            t.corner_cases.push_back({operand, Bits(1, c == 0)});
    }
    // Vectors after the last operands, so that every product is compared.
    for (int c = 0; c < r.latency + 1; ++c) {
        if (serial(r))
            t.corner_cases.push_back({sweep_bits(r.wd, 0), Bits(1, 0)});
        else
            t.corner_cases.push_back({sweep_bits(r.wd, 0)});
    }
    t.random_vectors = 0;
    return t;
}

using MemmultSweep = SWEEP_TEST;

TEST_F(MemmultSweep, EveryFamilyAndValueIsRefusedByNameOrBuildsTheProductAsGiven)
{
    hdl_testing::ScratchDir dir;
    hdl_testing::Tools tools;
    tools.vhdl_libraries = cell_libraries();
    SWEEP_BATCH batch(cell_models(), tools);
    std::set<std::string> built_families, unserved, refused_or_built;
    unsigned k = 0;
    for (const auto &values : pairwise_values(dimensions())) {
        const ROW r = row_of(values);
        const std::string name = "m" + std::to_string(k++);
        for (const std::string extension : {".v", ".vhd"}) {
            std::vector<std::string> ports{"clock", "data_in", "result"};
            if (serial(r)) {
                ports.push_back("sload_data");
                ports.push_back("result_valid");
            }
            TZL_MRVMEMMULT gen;
            const SWEEP_GENERATION g = sweep_generate(gen, dir, name + extension, r.parameters, ports);
            const int result = g.result;
            const std::string label = r.label + " " + extension;
            // Not served: by the generator (2) or by a sub-design (3),
            // which the host names.
            if (result == 2 || result == 3) {
                unserved.insert(r.family);
                continue;
            }
            // A row of values that all hold is refused only for a reason it names.
            if (r.held && r.coefficient_held)
                refused_or_built.insert(r.family);
            if (result != 0) {
                expect_named_refusal(g, r.given, label);
                continue;
            }
            EXPECT_TRUE(r.coefficient_held) << label << " builds a coefficient its width cannot hold";
            EXPECT_TRUE(r.held) << label << " builds a width or latency out of its range";
            if (!r.coefficient_held || !r.held)
                continue;
            built_families.insert(r.family);
            // The design's file and those of its sub-designs.
            batch.add(extension == ".vhd", g.files, name,
                      label.substr(label.find(",WIDTH_D=")), label, product_test(r, name, k));
        }
    }
    // Every family of the index builds some of its rows, unless it serves
    // none of them.
    for (const std::string &family : index_families())
        EXPECT_TRUE(built_families.count(family) || (unserved.count(family) && !refused_or_built.count(family)))
            << family << " builds none of its rows";
    if (!batch.run(dir.path()))
        GTEST_SKIP() << "a simulator is missing";
}

}  // namespace
