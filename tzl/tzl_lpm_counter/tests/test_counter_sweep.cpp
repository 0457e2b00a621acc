// The counter over the product's own tables: every family of the index,
// widths at 1-3, about the int range and at 63-64, the preset, set, power-up
// and modulus values at their ends and one past them, each direction and
// sets of ports, every value of each dimension and every pair. A
// generation either refuses by name (or says it serves no such
// configuration) or builds what the reference model computes: all the
// designs built are simulated together in Icarus Verilog, their VHDL in GHDL
// from power-up.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "counter_support.h"
#include "tzl_lpm_counter.h"
#include "value_sweep.h"

namespace {

using WIDE = SWEEP_WIDE;

// A value of the sweep, relative to the width where it names an end: "max"
// is 2^W - 1, "past" 2^W, "past+1" 2^W + 1.
WIDE value_at(const std::string &text, int width)
{
    const WIDE span = static_cast<WIDE>(1) << width;
    if (text == "max")
        return span - 1;
    if (text == "past")
        return span;
    if (text == "past+1")
        return span + 1;
    return static_cast<WIDE>(std::stoll(text));
}

// A value a W-bit register holds: 0 to 2^W - 1, or a negative value of W
// bits in two's complement.
bool held(WIDE v, int width)
{
    const WIDE span = static_cast<WIDE>(1) << width;
    return (v >= 0 && v < span) || (v < 0 && v >= -span / 2) || v == -1;
}

// The low 64 bits of the value's W-bit pattern (W is at most 64).
long long pattern(WIDE v, int width)
{
    const unsigned __int128 mask = (static_cast<unsigned __int128>(1) << width) - 1;
    return static_cast<long long>(static_cast<std::uint64_t>(static_cast<unsigned __int128>(v) & mask));
}

const std::vector<std::set<std::string>> PORT_SETS = {
    {"q", "sset", "sclr", "clk_en"},
    {"q", "sset", "aset", "aclr", "cnt_en"},
    {"q", "updown", "sload", "data", "cout", "sset"},
    {"q", "eq", "cin", "cout", "aload", "data", "aset"},
    {"q", "updown", "sset", "sclr", "cnt_en"},
};

std::vector<SWEEP_DIMENSION> dimensions()
{
    std::vector<std::string> ports;
    for (std::size_t k = 0; k < PORT_SETS.size(); ++k)
        ports.push_back(std::to_string(k));
    return {
        {"DEVICE_FAMILY", index_families()},
        // Besides the widths it builds, one under the least and one past the
        // largest, -1 and a value beyond the int range.
        {"LPM_WIDTH", {"1", "2", "3", "8", "31", "32", "33", "63", "64", "0", "-1", "65537", "2147483648"}},
        {"LPM_SVALUE", {"", "-1", "-2", "0", "max", "past", "300", "-129"}},
        {"LPM_AVALUE", {"", "-1", "0", "max", "past", "-1000"}},
        {"LPM_PVALUE", {"", "0", "max", "past", "-1"}},
        {"LPM_MODULUS", {"", "1", "2", "max", "past", "past+1", "0", "-1"}},
        {"LPM_DIRECTION", {"", "UP", "DOWN"}},
        {"ports", ports},
    };
}

struct ROW {
    std::string parameters;
    std::set<std::string> ports;
    std::vector<std::string> given;  // the parameters the row assigns
    COUNTER_CONFIG config;
    bool must_refuse = false;     // a width out of range, or a value in use that the width cannot hold
    bool modulus_dropped = false;  // a modulus outside 1 to 2^W, built only with a warning
    std::string family;
};

ROW row_of(std::map<std::string, std::string> v)
{
    ROW r;
    r.family = v["DEVICE_FAMILY"];
    const long long given_width = std::stoll(v["LPM_WIDTH"]);
    const bool width_held = given_width >= 1 && given_width <= 65536;
    // The values relative to the width of a width that is refused stand
    // for those of 8 bits.
    const int w = width_held ? static_cast<int>(given_width) : 8;
    r.must_refuse = !width_held;
    r.ports = PORT_SETS[static_cast<std::size_t>(std::stoi(v["ports"]))];
    r.config.width = w;
    r.config.ports = r.ports;
    r.parameters = "DEVICE_FAMILY=" + r.family + ",LPM_WIDTH=" + v["LPM_WIDTH"];
    r.given = {"DEVICE_FAMILY", "LPM_WIDTH"};
    auto given = [&](const char *name, WIDE &value) {
        if (v[name].empty())
            return false;
        value = value_at(v[name], w);
        r.parameters += std::string(",") + name + "=" + sweep_decimal(value);
        r.given.push_back(name);
        return true;
    };
    WIDE value = 0;
    const bool uses_aset = r.ports.count("aset") != 0, uses_aload = r.ports.count("aload") != 0;
    if (given("LPM_SVALUE", value) && r.ports.count("sset")) {
        r.must_refuse |= !held(value, w);
        r.config.svalue = pattern(value, w);
    }
    if (given("LPM_AVALUE", value) && uses_aset) {
        r.must_refuse |= !held(value, w);
        r.config.avalue = pattern(value, w);
    }
    r.config.power_up = uses_aset || uses_aload ? -1 : 0;
    if (given("LPM_PVALUE", value)) {
        r.must_refuse |= !held(value, w);
        if (!uses_aset && !uses_aload)
            r.config.power_up = pattern(value, w);
    }
    if (given("LPM_MODULUS", value)) {
        // 0 is no modulus, as when none is given.
        if (value >= 0 && value <= (static_cast<WIDE>(1) << w))
            r.config.modulus = static_cast<int>(value > (static_cast<WIDE>(1) << 31) ? 0 : value);
        else
            r.modulus_dropped = true;
        // A modulus of 2^W counts as no modulus does.
        if (value == (static_cast<WIDE>(1) << w))
            r.config.modulus = 0;
    }
    if (!v["LPM_DIRECTION"].empty()) {
        r.parameters += ",LPM_DIRECTION=" + v["LPM_DIRECTION"];
        r.given.push_back("LPM_DIRECTION");
        r.config.down = v["LPM_DIRECTION"] == "DOWN";
    }
    return r;
}

using CounterSweep = SWEEP_TEST;

TEST_F(CounterSweep, EveryFamilyAndValueIsRefusedByNameOrComputesTheReference)
{
    hdl_testing::ScratchDir dir;
    hdl_testing::Tools tools;
    tools.vhdl_libraries = cell_libraries();
    SWEEP_BATCH batch(cell_models(), tools);
    std::set<std::string> built_families;
    unsigned k = 0;
    for (const auto &values : pairwise_values(dimensions())) {
        const ROW r = row_of(values);
        const std::string name = "c" + std::to_string(k++);
        for (const std::string extension : {".v", ".vhd"}) {
            std::vector<std::string> ports(r.ports.begin(), r.ports.end());
            ports.push_back("clock");
            TZL_LPM_COUNTER gen(nullptr, "", 0);
            const SWEEP_GENERATION g = sweep_generate(gen, dir, name + extension, r.parameters, ports);
            const int result = g.result;
            std::string label = r.parameters + " ports";
            for (const std::string &port : ports)
                label += " " + port;
            label += " " + extension;
            if (result == 2)
                continue;
            if (result != 0) {
                expect_named_refusal(g, r.given, label);
                continue;
            }
            EXPECT_FALSE(r.must_refuse) << label << " builds a value it cannot hold";
            if (r.modulus_dropped) {
                EXPECT_TRUE(std::any_of(g.messages.begin(), g.messages.end(),
                                        [](const std::string &m) { return m.find("LPM_MODULUS") != std::string::npos; }))
                    << label << " builds without its modulus and without a word";
            }
            if (r.must_refuse)
                continue;
            built_families.insert(r.family);
            batch.add(extension == ".vhd", {dir.file(name + extension)}, name, label.substr(label.find(",LPM_WIDTH=")),
                      label, counter_test(name, r.config, 120, k));
        }
    }
    // Every family of the index builds some of the rows.
    for (const std::string &family : index_families())
        EXPECT_TRUE(built_families.count(family)) << family << " builds none of its rows";
    if (!batch.run(dir.path()))
        GTEST_SKIP() << "a simulator is missing";
}

}  // namespace
