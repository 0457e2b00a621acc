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
using WIDE = __int128;
using UWIDE = unsigned __int128;

UWIDE mask(int width) { return width >= 128 ? ~static_cast<UWIDE>(0) : (static_cast<UWIDE>(1) << width) - 1; }

UWIDE value_of(const Bits &b)
{
    UWIDE v = 0;
    for (unsigned i = 0; i < b.width() && i < 128; ++i)
        if (b.bit(i))
            v |= static_cast<UWIDE>(1) << i;
    return v;
}

Bits bits_of(int width, UWIDE value)
{
    Bits b(static_cast<unsigned>(width));
    for (int i = 0; i < width && i < 128; ++i)
        b.set_bit(static_cast<unsigned>(i), (value >> i) & 1);
    return b;
}

WIDE as_number(UWIDE bits, int width, bool is_signed)
{
    bits &= mask(width);
    if (is_signed && ((bits >> (width - 1)) & 1))
        return static_cast<WIDE>(bits) - (static_cast<WIDE>(1) << width);
    return static_cast<WIDE>(bits);
}

struct DIMENSION {
    const char *name;
    std::vector<std::string> values;
};

std::vector<DIMENSION> dimensions()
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
        const WIDE n = as_number(value_of(in[0]), row.wn, row.numer_signed);
        const WIDE d = as_number(value_of(in[1]), row.wd, row.denom_signed);
        if (d == 0)
            return std::vector<Bits>{Bits::dont_care(static_cast<unsigned>(row.wn)),
                                     Bits::dont_care(static_cast<unsigned>(row.wd))};
        WIDE q = n / d, rem = n - q * d;
        if ((row.remainder_positive || (!row.numer_signed && !row.denom_signed)) && rem < 0) {
            q += d > 0 ? -1 : 1;
            rem += d > 0 ? d : -d;
        }
        return std::vector<Bits>{bits_of(row.wn, static_cast<UWIDE>(q) & mask(row.wn)),
                                 bits_of(row.wd, static_cast<UWIDE>(rem) & mask(row.wd))};
    };
    const int free_bits = r.wn - r.skip;
    auto corners = [](int w) {
        const UWIDE ones = mask(w), top = static_cast<UWIDE>(1) << (w - 1);
        return std::vector<UWIDE>{0, 1, ones, top, top - 1, ones - 1};
    };
    for (UWIDE n : corners(free_bits))
        for (UWIDE d : corners(r.wd))
            t.corner_cases.push_back({bits_of(r.wn, n & mask(free_bits)), bits_of(r.wd, d)});
    std::mt19937_64 rng(seed);
    for (int k = 0; k < 24; ++k) {
        const UWIDE n = (static_cast<UWIDE>(rng()) << 64) | rng(), d = (static_cast<UWIDE>(rng()) << 64) | rng();
        // Small denominators as often as any.
        const int dw = 1 + static_cast<int>(rng() % static_cast<unsigned>(r.wd));
        t.corner_cases.push_back({bits_of(r.wn, n & mask(free_bits)), bits_of(r.wd, d & mask(dw))});
    }
    t.random_vectors = 0;
    return t;
}

class DivideSweep : public ::testing::Test {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

TEST_F(DivideSweep, EveryFamilyAndValueIsRefusedByNameOrComputesIntegerDivision)
{
    const std::vector<DIMENSION> dims = dimensions();
    std::vector<std::size_t> sizes;
    for (const DIMENSION &d : dims)
        sizes.push_back(d.values.size());
    std::vector<std::map<std::string, std::string>> rows;
    for (const std::vector<std::size_t> &pick : pairwise_rows(sizes)) {
        std::map<std::string, std::string> row;
        for (std::size_t d = 0; d < dims.size(); ++d)
            row[dims[d].name] = dims[d].values[pick[d]];
        rows.push_back(row);
    }
    hdl_testing::ScratchDir dir;
    std::vector<hdl_testing::OperatorTest> verilog, vhdl;
    std::vector<std::string> verilog_files, vhdl_files, verilog_rows, vhdl_rows;
    std::set<std::string> built_families, simulated;
    unsigned k = 0;
    for (const auto &entry : rows) {
        const ROW r = row_of(entry);
        const std::string name = "div" + std::to_string(k++);
        for (const std::string extension : {".v", ".vhd"}) {
            NBL_ELEMENT::m_language = 0;
            const std::vector<std::string> before = files_with(dir.path(), extension);
            TZL_LPM_DIVIDE gen(nullptr, "", 0);
            generate_top(gen, dir, name + extension, r.parameters, used_ports(r));
            const int result = gen.generator_result();
            const std::vector<std::string> messages = messages_of(gen);
            NBL_MSG_HANDLER::reset_error_count();
            const std::string label = r.parameters + " " + extension;
            if (result != 0) {
                bool named = result == 2;
                for (const std::string &parameter : r.given)
                    named = named || an_error_names(messages, parameter);
                EXPECT_TRUE(named) << label << " ends in " << result << " without naming a parameter it gives: "
                                   << (messages.empty() ? "" : messages.front());
                continue;
            }
            EXPECT_TRUE(r.held) << label << " builds a value out of its range";
            if (!r.held)
                continue;
            built_families.insert(r.family);
            std::vector<std::string> files;
            for (const std::string &file : files_with(dir.path(), extension))
                if (std::find(before.begin(), before.end(), file) == before.end())
                    files.push_back(file);
            if (!simulated.insert(design_key(files, name) + label.substr(label.find(",LPM_WIDTHN="))).second)
                continue;
            const bool is_vhdl = extension == ".vhd";
            (is_vhdl ? vhdl : verilog).push_back(division_test(r, name, k));
            (is_vhdl ? vhdl_rows : verilog_rows).push_back(label);
            std::vector<std::string> &sources = is_vhdl ? vhdl_files : verilog_files;
            sources.insert(sources.end(), files.begin(), files.end());
        }
    }
    for (const std::string &family : index_families())
        EXPECT_TRUE(built_families.count(family)) << family << " builds none of its rows";

    auto judge = [&](const std::vector<hdl_testing::CheckResult> &results, const std::vector<std::string> &labels) {
        for (std::size_t i = 0; i < results.size(); ++i) {
            if (!results[i].missing_tool.empty())
                GTEST_SKIP() << results[i].missing_tool << " is missing";
            EXPECT_TRUE(results[i].ok) << labels[i] << "\n" << results[i].report();
        }
    };
    ASSERT_FALSE(verilog.empty());
    judge(hdl_testing::check_verilog_together(verilog, verilog_files, dir.path()), verilog_rows);
    if (!vhdl.empty())
        judge(hdl_testing::check_vhdl_together(vhdl, vhdl_files, dir.path()), vhdl_rows);
}

}  // namespace
