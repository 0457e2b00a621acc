// What the simulated sweeps of the integer generators share: the device
// families of the framework's table, the rows that cover every value of
// each dimension and every pair of values of two dimensions, and the
// judgement of a generation that was refused.
#ifndef VALUE_SWEEP_H
#define VALUE_SWEEP_H

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "hdl_testing.h"
#include "nbl_family_table.h"
#include "nbl_msg.h"

// The families of the framework's table by their canonical names (rows
// without one are older families that no plug-in names).
inline std::vector<std::string> index_families()
{
    std::vector<std::string> families;
    for (int row = 0; row < NBL_FAMILY_ROW_COUNT; ++row)
        if (const char *name = nbl_family_canonical_name(static_cast<NBL_FAMILY_ROW>(row)))
            families.push_back(name);
    return families;
}

// Rows of value indices, one index per dimension (dimension d has sizes[d]
// values), in which every value of each dimension and every pair of values
// of two dimensions occurs: each row is built greedily to cover as many
// pairs not yet covered as it can, starting from the first one left.
inline std::vector<std::vector<std::size_t>> pairwise_rows(const std::vector<std::size_t> &sizes)
{
    const std::size_t n = sizes.size();
    using PAIR = std::pair<std::pair<std::size_t, std::size_t>, std::pair<std::size_t, std::size_t>>;
    std::set<PAIR> open;
    for (std::size_t d = 0; d < n; ++d)
        for (std::size_t e = d + 1; e < n; ++e)
            for (std::size_t x = 0; x < sizes[d]; ++x)
                for (std::size_t y = 0; y < sizes[e]; ++y)
                    open.insert({{d, x}, {e, y}});
    std::vector<std::vector<std::size_t>> rows;
    if (n == 1) {
        for (std::size_t x = 0; x < sizes[0]; ++x)
            rows.push_back({x});
        return rows;
    }
    while (!open.empty()) {
        const PAIR first = *open.begin();
        std::vector<std::size_t> row(n, 0);
        std::vector<bool> set(n, false);
        row[first.first.first] = first.first.second;
        row[first.second.first] = first.second.second;
        set[first.first.first] = set[first.second.first] = true;
        for (std::size_t d = 0; d < n; ++d) {
            if (set[d])
                continue;
            std::size_t best = 0, best_gain = 0;
            for (std::size_t x = 0; x < sizes[d]; ++x) {
                std::size_t gain = 0;
                for (std::size_t e = 0; e < n; ++e) {
                    if (!set[e])
                        continue;
                    PAIR p = d < e ? PAIR{{d, x}, {e, row[e]}} : PAIR{{e, row[e]}, {d, x}};
                    gain += open.count(p);
                }
                if (gain > best_gain) {
                    best = x;
                    best_gain = gain;
                }
            }
            row[d] = best;
            set[d] = true;
        }
        for (std::size_t d = 0; d < n; ++d)
            for (std::size_t e = d + 1; e < n; ++e)
                open.erase({{d, row[d]}, {e, row[e]}});
        rows.push_back(row);
    }
    return rows;
}

// One dimension of a sweep: a parameter (or another choice of the row) and
// its values.
struct SWEEP_DIMENSION {
    const char *name;
    std::vector<std::string> values;
};

// The rows of every pair of values of the dimensions, each as the value of
// every dimension by its name.
inline std::vector<std::map<std::string, std::string>> pairwise_values(const std::vector<SWEEP_DIMENSION> &dims)
{
    std::vector<std::size_t> sizes;
    for (const SWEEP_DIMENSION &d : dims)
        sizes.push_back(d.values.size());
    std::vector<std::map<std::string, std::string>> rows;
    for (const std::vector<std::size_t> &pick : pairwise_rows(sizes)) {
        std::map<std::string, std::string> row;
        for (std::size_t d = 0; d < dims.size(); ++d)
            row[dims[d].name] = dims[d].values[pick[d]];
        rows.push_back(row);
    }
    return rows;
}

// Values of up to 128 bits for the references: a mask of the low bits, a
// port value and back, the number that bits stand for, and decimal text.
using SWEEP_WIDE = __int128;
using SWEEP_UWIDE = unsigned __int128;

inline SWEEP_UWIDE sweep_mask(int width)
{
    return width >= 128 ? ~static_cast<SWEEP_UWIDE>(0) : (static_cast<SWEEP_UWIDE>(1) << width) - 1;
}

inline SWEEP_UWIDE sweep_value_of(const hdl_testing::Bits &b)
{
    SWEEP_UWIDE v = 0;
    for (unsigned i = 0; i < b.width() && i < 128; ++i)
        if (b.bit(i))
            v |= static_cast<SWEEP_UWIDE>(1) << i;
    return v;
}

inline hdl_testing::Bits sweep_bits(int width, SWEEP_UWIDE value)
{
    hdl_testing::Bits b(static_cast<unsigned>(width));
    for (int i = 0; i < width && i < 128; ++i)
        b.set_bit(static_cast<unsigned>(i), (value >> i) & 1);
    return b;
}

inline SWEEP_WIDE sweep_number(SWEEP_UWIDE bits, int width, bool is_signed)
{
    bits &= sweep_mask(width);
    if (is_signed && ((bits >> (width - 1)) & 1))
        return static_cast<SWEEP_WIDE>(bits) - (static_cast<SWEEP_WIDE>(1) << width);
    return static_cast<SWEEP_WIDE>(bits);
}

inline std::string sweep_decimal(SWEEP_WIDE v)
{
    if (v == 0)
        return "0";
    SWEEP_UWIDE u = v < 0 ? static_cast<SWEEP_UWIDE>(-v) : static_cast<SWEEP_UWIDE>(v);
    std::string digits;
    while (u) {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(u % 10)));
        u /= 10;
    }
    return (v < 0 ? "-" : "") + digits;
}

// Whether one of the error lines of a generation ("ERROR: ..." as
// messages_of gives them) names the parameter, letters compared without
// regard to case.
inline bool an_error_names(const std::vector<std::string> &messages, const std::string &name)
{
    auto upper = [](std::string text) {
        for (char &c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    };
    const std::string wanted = upper(name);
    for (const std::string &m : messages)
        if (m.rfind("ERROR: ", 0) == 0 && upper(m).find(wanted) != std::string::npos)
            return true;
    return false;
}

// What makes two generated designs the same design to simulate: the text of
// their files without comment lines (which name the parameters the design
// was asked with, its family among them) and with the design's own name, on
// which its module, entity and sub-design names are built, replaced. A
// design whose key was simulated before against the same reference is not
// simulated again.
inline std::string design_key(const std::vector<std::string> &files, const std::string &name)
{
    std::string key;
    for (const std::string &file : files) {
        std::ifstream in(file, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            std::string::size_type first = line.find_first_not_of(" \t");
            if (first != std::string::npos &&
                (line.compare(first, 2, "//") == 0 || line.compare(first, 2, "--") == 0))
                continue;
            for (std::string::size_type at = 0; (at = line.find(name, at)) != std::string::npos;)
                line.replace(at, name.size(), "@");
            key += line + "\n";
        }
    }
    return key;
}

// Whether an error names one of the parameters.
inline bool an_error_names_one(const std::vector<std::string> &messages, const std::vector<std::string> &names)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string &name) { return an_error_names(messages, name); });
}

// The files of dir with the extension that are not among those before.
inline std::vector<std::string> files_added(const std::string &dir, const std::string &extension,
                                            const std::vector<std::string> &before)
{
    std::vector<std::string> added;
    for (const std::string &file : files_with(dir, extension))
        if (std::find(before.begin(), before.end(), file) == before.end())
            added.push_back(file);
    return added;
}

// One generation of a sweep's row into dir: the generator's result, its
// messages and the files it wrote (the design's and its sub-designs').
struct SWEEP_GENERATION {
    int result = -1;
    std::vector<std::string> messages;
    std::vector<std::string> files;
};

inline SWEEP_GENERATION sweep_generate(NBL_GENERATOR &gen, const hdl_testing::ScratchDir &dir, const std::string &file,
                                       const std::string &parameters, const std::vector<std::string> &ports)
{
    NBL_ELEMENT::m_language = 0;
    const std::string extension = file.substr(file.rfind('.'));
    const std::vector<std::string> before = files_with(dir.path(), extension);
    SWEEP_GENERATION g;
    generate_top(gen, dir, file, parameters, ports);
    g.result = gen.generator_result();
    g.messages = messages_of(gen);
    g.files = files_added(dir.path(), extension, before);
    NBL_MSG_HANDLER::reset_error_count();
    return g;
}

// Expects a refusal to name one of the parameters the row gives.
inline void expect_named_refusal(const SWEEP_GENERATION &g, const std::vector<std::string> &names,
                                 const std::string &label)
{
    EXPECT_TRUE(an_error_names_one(g.messages, names))
        << label << " ends in " << g.result << " without naming a parameter it gives: "
        << (g.messages.empty() ? "" : g.messages.front());
}

// Whether a row is to be simulated: it built (result 0) with values that
// all hold. A generator that serves no such configuration (2) passes; a
// refusal must name one of the parameters; a value that does not hold must
// not build.
inline bool sweep_built(const SWEEP_GENERATION &g, const std::vector<std::string> &names, bool held,
                        const std::string &label)
{
    if (g.result == 2)
        return false;
    if (g.result != 0) {
        expect_named_refusal(g, names, label);
        return false;
    }
    EXPECT_TRUE(held) << label << " builds a value out of its range";
    return held;
}

// The designs of a sweep, Verilog and VHDL, each simulated against its
// reference in one simulator run per language.
class SWEEP_BATCH {
public:
    // Sources every Verilog or VHDL run reads first (device cell models).
    SWEEP_BATCH(std::vector<std::string> verilog_models = {}, hdl_testing::Tools vhdl_tools = {})
        : m_vhdl_tools(std::move(vhdl_tools))
    {
        m_files[0] = std::move(verilog_models);
    }

    // Adds a written design (its files, named after `name`) unless a design
    // alike was added against the same reference; returns whether it did.
    bool add(bool vhdl, const std::vector<std::string> &files, const std::string &name,
             const std::string &reference, const std::string &label, hdl_testing::OperatorTest test)
    {
        if (!m_simulated.insert(std::to_string(vhdl) + design_key(files, name) + reference).second)
            return false;
        m_tests[vhdl].push_back(std::move(test));
        m_labels[vhdl].push_back(label);
        m_files[vhdl].insert(m_files[vhdl].end(), files.begin(), files.end());
        return true;
    }
    // A further source of the VHDL run (a wrapper).
    void add_vhdl_file(const std::string &file) { m_files[1].push_back(file); }

    // Simulates every design added and expects each to match its reference;
    // false when a simulator is missing.
    bool run(const std::string &dir)
    {
        EXPECT_FALSE(m_tests[0].empty()) << "no design was built";
        for (int vhdl = 0; vhdl < 2; ++vhdl) {
            if (m_tests[vhdl].empty())
                continue;
            const std::vector<hdl_testing::CheckResult> results =
                vhdl ? hdl_testing::check_vhdl_together(m_tests[1], m_files[1], dir, m_vhdl_tools)
                     : hdl_testing::check_verilog_together(m_tests[0], m_files[0], dir);
            for (std::size_t i = 0; i < results.size(); ++i) {
                if (!results[i].missing_tool.empty())
                    return false;
                EXPECT_TRUE(results[i].ok) << m_labels[vhdl][i] << "\n" << results[i].report();
            }
        }
        return true;
    }

private:
    std::vector<hdl_testing::OperatorTest> m_tests[2];
    std::vector<std::string> m_files[2], m_labels[2];
    std::set<std::string> m_simulated;
    hdl_testing::Tools m_vhdl_tools;
};

// A sweep test leaves the language and the error count as it found them.
class SWEEP_TEST : public ::testing::Test {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

#endif
