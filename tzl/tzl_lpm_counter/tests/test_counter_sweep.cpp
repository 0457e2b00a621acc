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

using WIDE = __int128;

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

std::string decimal(WIDE v)
{
    if (v == 0)
        return "0";
    const bool negative = v < 0;
    unsigned __int128 u = negative ? static_cast<unsigned __int128>(-v) : static_cast<unsigned __int128>(v);
    std::string digits;
    while (u) {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(u % 10)));
        u /= 10;
    }
    return negative ? "-" + digits : digits;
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

struct DIMENSION {
    const char *parameter;  // "" for a dimension that is not a parameter
    std::vector<std::string> values;  // "" leaves the parameter unassigned
};

const std::vector<std::set<std::string>> PORT_SETS = {
    {"q", "sset", "sclr", "clk_en"},
    {"q", "sset", "aset", "aclr", "cnt_en"},
    {"q", "updown", "sload", "data", "cout", "sset"},
    {"q", "eq", "cin", "cout", "aload", "data", "aset"},
    {"q", "updown", "sset", "sclr", "cnt_en"},
};

std::vector<DIMENSION> dimensions()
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
        {"", ports},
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

ROW row_of(const std::vector<DIMENSION> &dims, const std::vector<std::size_t> &pick)
{
    ROW r;
    std::map<std::string, std::string> v;
    for (std::size_t d = 0; d < dims.size(); ++d)
        v[dims[d].parameter] = dims[d].values[pick[d]];
    r.family = v["DEVICE_FAMILY"];
    const long long given_width = std::stoll(v["LPM_WIDTH"]);
    const bool width_held = given_width >= 1 && given_width <= 65536;
    // The values relative to the width of a width that is refused stand
    // for those of 8 bits.
    const int w = width_held ? static_cast<int>(given_width) : 8;
    r.must_refuse = !width_held;
    r.ports = PORT_SETS[static_cast<std::size_t>(std::stoi(v[""]))];
    r.config.width = w;
    r.config.ports = r.ports;
    r.parameters = "DEVICE_FAMILY=" + r.family + ",LPM_WIDTH=" + v["LPM_WIDTH"];
    r.given = {"DEVICE_FAMILY", "LPM_WIDTH"};
    auto given = [&](const char *name, WIDE &value) {
        if (v[name].empty())
            return false;
        value = value_at(v[name], w);
        r.parameters += std::string(",") + name + "=" + decimal(value);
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

class CounterSweep : public ::testing::Test {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

TEST_F(CounterSweep, EveryFamilyAndValueIsRefusedByNameOrComputesTheReference)
{
    const std::vector<DIMENSION> dims = dimensions();
    std::vector<std::size_t> sizes;
    for (const DIMENSION &d : dims)
        sizes.push_back(d.values.size());
    hdl_testing::ScratchDir dir;
    std::vector<hdl_testing::OperatorTest> verilog, vhdl;
    std::vector<std::string> verilog_files = cell_models(), vhdl_files, verilog_rows, vhdl_rows;
    std::set<std::string> built_families;
    int k = 0;
    for (const std::vector<std::size_t> &pick : pairwise_rows(sizes)) {
        const ROW r = row_of(dims, pick);
        const std::string name = "c" + std::to_string(k++);
        for (const char *extension : {".v", ".vhd"}) {
            const bool is_vhdl = std::string(extension) == ".vhd";
            NBL_ELEMENT::m_language = 0;
            auto gen = std::make_unique<TZL_LPM_COUNTER>(nullptr, "", 0);
            std::vector<std::string> ports(r.ports.begin(), r.ports.end());
            ports.push_back("clock");
            const std::string text = generate_top(*gen, dir, name + extension, r.parameters, ports);
            const int result = gen->generator_result();
            const std::vector<std::string> messages = messages_of(*gen);
            NBL_MSG_HANDLER::reset_error_count();
            const std::string label = r.parameters + " ports " + std::to_string(r.ports.size()) + extension;
            if (result == 2)
                continue;
            if (result != 0) {
                bool named = false;
                for (const std::string &parameter : r.given)
                    named = named || an_error_names(messages, parameter);
                EXPECT_TRUE(named) << label << " is refused without naming a parameter it gives: "
                                   << (messages.empty() ? "" : messages.front());
                continue;
            }
            EXPECT_FALSE(r.must_refuse) << label << " builds a value it cannot hold\n" << text;
            if (r.modulus_dropped)
                EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                                        [](const std::string &m) { return m.find("LPM_MODULUS") != std::string::npos; }))
                    << label << " builds without its modulus and without a word";
            built_families.insert(r.family);
            hdl_testing::OperatorTest t = counter_test(name, r.config, 120, static_cast<unsigned>(k));
            if (is_vhdl) {
                vhdl.push_back(t);
                vhdl_files.push_back(dir.file(name + extension));
                vhdl_rows.push_back(label);
            } else {
                verilog.push_back(t);
                verilog_files.push_back(dir.file(name + extension));
                verilog_rows.push_back(label);
            }
        }
    }
    // Every family of the index builds some of the rows.
    for (const std::string &family : index_families())
        EXPECT_TRUE(built_families.count(family)) << family << " builds none of its rows";

    auto judge = [&](const std::vector<hdl_testing::CheckResult> &results, const std::vector<std::string> &rows) {
        for (std::size_t i = 0; i < results.size(); ++i) {
            if (!results[i].missing_tool.empty())
                GTEST_SKIP() << results[i].missing_tool << " is missing";
            EXPECT_TRUE(results[i].ok) << rows[i] << "\n" << results[i].report();
        }
    };
    ASSERT_FALSE(verilog.empty());
    judge(hdl_testing::check_verilog_together(verilog, verilog_files, dir.path()), verilog_rows);
    hdl_testing::Tools tools;
    tools.vhdl_libraries = cell_libraries();
    if (!vhdl.empty())
        judge(hdl_testing::check_vhdl_together(vhdl, vhdl_files, dir.path(), tools), vhdl_rows);
}

}  // namespace
