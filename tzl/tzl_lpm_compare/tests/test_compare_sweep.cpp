// The comparator over the product's own tables: every family of the index,
// widths at 1-3, about 32 and at 63-65 (and one under the least and one past
// the largest), both representations, the pipeline at its ends, sets of
// outputs and the clock controls; every value of each dimension and every
// pair. A generation either refuses by name (or says it serves no such
// configuration) or builds the relations of the operands: all the designs
// built are simulated together in Icarus Verilog, their VHDL in GHDL.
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
#include "tzl_lpm_compare.h"
#include "value_sweep.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;
using UWIDE = SWEEP_UWIDE;

// Rows refer to these sets by index, "0" to "4". The sets with just aeb or just aneb take the
// equality path of rtl_body(); the others hold at least one magnitude output.
const std::vector<std::vector<std::string>> OUTPUT_SETS = {
    {"alb", "aeb", "agb", "ageb", "aneb", "aleb"}, {"aeb"}, {"aneb"}, {"agb", "ageb"}, {"alb", "aleb"}};

// Values are strings, since rows travel as maps of text. Widths 0 and 65537 and pipeline 65537 lie
// just outside the generator's limits, while pipeline -1 is accepted and builds a comparator
// without registers.
std::vector<SWEEP_DIMENSION> dimensions()
{
    std::vector<std::string> outputs;
    for (std::size_t k = 0; k < OUTPUT_SETS.size(); ++k)
        outputs.push_back(std::to_string(k));
    return {
        {"DEVICE_FAMILY", index_families()},
        {"LPM_WIDTH", {"1", "2", "3", "8", "31", "32", "33", "63", "64", "65", "0", "65537"}},
        {"LPM_REPRESENTATION", {"UNSIGNED", "SIGNED"}},
        {"LPM_PIPELINE", {"0", "1", "2", "3", "-1", "65537"}},
        {"outputs", outputs},
        {"controls", {"no", "yes"}},
    };
}

// One row in typed form. The flag held says that width and pipeline lie within the limits, and
// latency is the number of cycles the simulation waits, 0 for a combinational design.
struct ROW {
    std::string family, parameters;
    int width = 0, latency = 0;
    bool sign = false, controls = false, held = true;
    std::vector<std::string> outputs;
};

// Takes the map by value because operator[] needs a map that isn't const.
ROW row_of(std::map<std::string, std::string> v)
{
    ROW r;
    r.family = v["DEVICE_FAMILY"];
    r.width = std::stoi(v["LPM_WIDTH"]);
    const int pipeline = std::stoi(v["LPM_PIPELINE"]);
    // The same bounds as WIDEST_COMPARATOR and DEEPEST_PIPELINE in the generator; the two places
    // have to change together. There is no lower bound on the pipeline, since error_checking()
    // accepts a negative one when no clock is used.
    r.held = r.width >= 1 && r.width <= 65536 && pipeline <= 65536;
    r.latency = r.held && pipeline > 0 ? pipeline : 0;
    r.sign = v["LPM_REPRESENTATION"] == "SIGNED";
    // Clock enable and clear act on registers, so a row without latency drops them even when its
    // value is "yes".
    r.controls = v["controls"] == "yes" && r.latency > 0;
    r.outputs = OUTPUT_SETS[static_cast<std::size_t>(std::stoi(v["outputs"]))];
    r.parameters = "DEVICE_FAMILY=" + r.family + ",LPM_WIDTH=" + v["LPM_WIDTH"] +
                   ",LPM_REPRESENTATION=" + v["LPM_REPRESENTATION"] + ",LPM_PIPELINE=" + v["LPM_PIPELINE"];
    return r;
}

// The clock is requested only with a latency: error_checking() refuses a clock port when the
// pipeline is below 1.
std::vector<std::string> used_ports(const ROW &r)
{
    std::vector<std::string> ports = r.outputs;
    ports.insert(ports.end(), {"dataa", "datab"});
    if (r.latency > 0)
        ports.push_back("clock");
    if (r.controls)
        ports.insert(ports.end(), {"clken", "aclr"});
    return ports;
}

// The relations of the operands, two's complement when signed (flipping
// the sign bits turns that order into the unsigned one).
hdl_testing::OperatorTest relations_test(const ROW &r, const std::string &top, unsigned seed)
{
    hdl_testing::OperatorTest t;
    t.design.top = top;
    t.design.inputs = {Port::vec("dataa", static_cast<unsigned>(r.width)),
                       Port::vec("datab", static_cast<unsigned>(r.width))};
    for (const std::string &o : r.outputs)
        t.design.outputs.push_back(Port::bit(o));
    if (r.latency > 0) {
        t.design.clock = "clock";
        t.design.latency = static_cast<unsigned>(r.latency);
    }
    if (r.controls) {
        t.design.held.push_back({Port::bit("clken"), Bits(1, 1)});
        t.design.held.push_back({Port::bit("aclr"), Bits(1, 0)});
    }
    // The model is called after this function has returned, so it owns a copy of the row and not
    // the reference r.
    const ROW row = r;
    t.model = [row](const std::vector<Bits> &in) {
        // For example, signed at width 8 the flip is 0x80: -1 (0xFF) becomes 0x7F and 1 becomes
        // 0x81, so the unsigned x < y holds as it should. Equality is unaffected, as both operands
        // are flipped alike.
        const UWIDE flip = row.sign ? static_cast<UWIDE>(1) << (row.width - 1) : 0;
        const UWIDE x = sweep_value_of(in[0]) ^ flip, y = sweep_value_of(in[1]) ^ flip;
        const std::map<std::string, bool> all = {{"alb", x < y},   {"aeb", x == y},  {"agb", x > y},
                                                 {"ageb", x >= y}, {"aneb", x != y}, {"aleb", x <= y}};
        std::vector<Bits> out;
        for (const std::string &o : row.outputs)
            out.push_back(Bits(1, all.at(o)));
        return out;
    };
    // Corners can exceed narrow widths, so they are masked below: at width 1, top_bit + 1 is 2 and
    // becomes 0. The repeated pairs this gives do no harm.
    const UWIDE ones = sweep_mask(r.width), top_bit = static_cast<UWIDE>(1) << (r.width - 1);
    const std::vector<UWIDE> corners = {0, 1, ones, top_bit, top_bit - 1, top_bit + 1};
    for (UWIDE a : corners)
        for (UWIDE b : corners)
            t.corner_cases.push_back({sweep_bits(r.width, a & ones), sweep_bits(r.width, b & ones)});
    std::mt19937_64 rng(seed);
    for (int k = 0; k < 24; ++k) {
        // Widths reach 65, more than one 64-bit draw supplies, so two draws are joined and cut to
        // the width.
        const UWIDE a = ((static_cast<UWIDE>(rng()) << 64) | rng()) & ones;
        // Operands that differ in one bit as often as any.
        const UWIDE b = k % 2 ? a ^ (static_cast<UWIDE>(1) << (rng() % static_cast<unsigned>(r.width)))
                              : ((static_cast<UWIDE>(rng()) << 64) | rng()) & ones;
        t.corner_cases.push_back({sweep_bits(r.width, a), sweep_bits(r.width, b)});
    }
    // The list above already holds the vectors of this test, 36 corner pairs and 24 seeded ones.
    t.random_vectors = 0;
    return t;
}

using CompareSweep = SWEEP_TEST;

TEST_F(CompareSweep, EveryFamilyAndValueIsRefusedByNameOrComputesTheRelations)
{
    hdl_testing::ScratchDir dir;
    SWEEP_BATCH batch({std::string(TEST_SOURCE_DIR) + "/tests/models/dffe.v"});
    std::set<std::string> built_families;
    unsigned k = 0;
    for (const auto &values : pairwise_values(dimensions())) {
        const ROW r = row_of(values);
        // Each row gets its own name, since the designs are simulated together and their modules
        // must not clash.
        const std::string name = "cmp" + std::to_string(k++);
        for (const std::string extension : {".v", ".vhd"}) {
            // A fresh generator for each file, so no parameter or port of an earlier row carries
            // over.
            TZL_LPM_COMPARE gen(nullptr, "", 0);
            const SWEEP_GENERATION g = sweep_generate(gen, dir, name + extension, r.parameters, used_ports(r));
            std::string label = r.parameters + " ports";
            for (const std::string &p : used_ports(r))
                label += " " + p;
            label += " " + extension;
            // A false result means there is no design to simulate for this row.
            if (!sweep_built(g, {"LPM_WIDTH", "LPM_PIPELINE", "LPM_REPRESENTATION", "DEVICE_FAMILY"}, r.held,
                             label))
                continue;
            built_families.insert(r.family);
            // The substring drops the family, so rows that differ only in family share that text.
            // The seed k is the same for both languages of a row, which therefore see the same
            // operands.
            batch.add(extension == ".vhd", g.files, name,
                      label.substr(label.find(",LPM_WIDTH=")), label, relations_test(r, name, k));
        }
    }
    // Without this check a family that refused all its rows would pass unnoticed.
    for (const std::string &family : index_families())
        EXPECT_TRUE(built_families.count(family)) << family << " builds none of its rows";
    if (!batch.run(dir.path()))
        GTEST_SKIP() << "a simulator is missing";
}

}  // namespace
