// What the simulated sweeps of the integer generators share: the device
// families of the framework's table, the rows that cover every value of
// each dimension and every pair of values of two dimensions, and the
// judgement of a generation that was refused.
#ifndef VALUE_SWEEP_H
#define VALUE_SWEEP_H

#include <cctype>
#include <cstddef>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "nbl_family_table.h"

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

#endif
