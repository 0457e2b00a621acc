// The seed tables of the reciprocal and inverse-square-root estimators and
// the comment header of the inverse-section cores.
#include <cmath>
#include <cstdint>

#include "tzl_mrvfpc_lib_inv_text.h"
#include "tzl_mrvfpc_lib_text.h"

namespace mrvfpc_lib {
namespace {

const unsigned TABLE_SIZE = 512;

std::string framed(const std::string &mark, const std::string &text)
{
    std::string padded = text;
    if (padded.size() < 42)
        padded.append(42 - padded.size(), ' ');
    return mark + "***   " + padded + "***\n";
}

// The nearest integer to num / den (no entry lies near a tie).
unsigned nearest(std::uint64_t num, std::uint64_t den) { return unsigned((2 * num + den) / (2 * den)); }

}  // namespace

std::string inverse_banner(const std::string &mark, const std::vector<std::string> &titles, const std::string &name,
                           const std::vector<std::string> &function_lines, const std::vector<std::string> &history,
                           const std::vector<std::string> &notes)
{
    const std::string rule = mark + std::string(51, '*') + "\n";
    const std::string empty = framed(mark, "");
    std::string text = rule + empty;
    for (const std::string &title : titles)
        text += framed(mark, title);
    text += empty + framed(mark, name) + empty;
    for (const std::string &line : function_lines)
        text += framed(mark, line);
    text += empty + framed(mark, "Change History") + empty;
    for (const std::string &line : history)
        text += framed(mark, line);
    text += empty + rule;
    return notes.empty() ? text : text + comment_box(mark, notes);
}

// Every occurrence of `from` in `text` replaced by `to`.
std::string replace_all(std::string text, const std::string &from, const std::string &to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string comment_box(const std::string &mark, const std::vector<std::string> &lines)
{
    const std::string rule = mark + std::string(51, '*') + "\n";
    std::string text = rule;
    for (const std::string &line : lines)
        text += framed(mark, line);
    return text + rule;
}

// The tangent of 2^20/y at the middle m = (1025 + 2i)/1024 of interval i,
// taken at the interval's start, and its fall over the interval, in
// integers: 2^30 (1026 + 2i) / (1025 + 2i)^2 and 2^31 / (1025 + 2i)^2.
std::vector<unsigned> reciprocal_table_value()
{
    std::vector<unsigned> table;
    for (std::uint64_t i = 0; i < TABLE_SIZE; ++i)
        table.push_back(nearest((std::uint64_t(1) << 30) * (1026 + 2 * i), (1025 + 2 * i) * (1025 + 2 * i)));
    return table;
}

std::vector<unsigned> reciprocal_table_slope()
{
    std::vector<unsigned> table;
    for (std::uint64_t i = 0; i < TABLE_SIZE; ++i)
        table.push_back(nearest(std::uint64_t(1) << 31, (1025 + 2 * i) * (1025 + 2 * i)));
    return table;
}

// The tangent of 2^20/sqrt(y) at the middle of interval i: its value at
// the interval's start (the first entry, 2^20, kept to 20 bits) and its
// fall over the interval.
std::vector<unsigned> inverse_root_table_value()
{
    std::vector<unsigned> table;
    for (unsigned i = 0; i < TABLE_SIZE; ++i) {
        const long double m = (1025.0L + 2.0L * i) / 1024.0L;
        const long double v = 1048576.0L / std::sqrt(m) + 512.0L / (m * std::sqrt(m));
        table.push_back(i == 0 ? 1048575u : unsigned(std::llround(v)));
    }
    return table;
}

std::vector<unsigned> inverse_root_table_slope()
{
    std::vector<unsigned> table;
    for (unsigned i = 0; i < TABLE_SIZE; ++i) {
        const long double m = (1025.0L + 2.0L * i) / 1024.0L;
        table.push_back(unsigned(std::llround(1024.0L / (m * std::sqrt(m)))));
    }
    return table;
}

// The comment header of a reciprocal (`root` false) or inverse square
// root wrapper of `precision` ("single" or "double"): `mantissa` says
// what the mantissa is, `notes` its latency.
std::string inverse_wrapper_banner(const std::string &mark, const std::string &name, const std::string &precision,
                                   const std::string &mantissa, bool root, const std::vector<std::string> &notes)
{
    return inverse_banner(mark, {COMPILER_TITLE}, name,
                          {"Function: Internal format " + precision + " inverse", continued_line(mantissa),
                           continued_line(root ? "Uses new multiplier based inverse square"
                                               : "Uses new multiplier based inverse core"),
                           continued_line(root ? "root core from floating point library"
                                               : "from floating point library")},
                          {}, notes);
}

}  // namespace mrvfpc_lib
