// A deliberately simple reference for the tests: integers as one bool per
// bit (bit 0 first), computed bit by bit with schoolbook rules.
#ifndef MLIB_TEST_REF_BITS_H
#define MLIB_TEST_REF_BITS_H

#include "mlib_integer.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace ref {

using bits = std::vector<bool>;

// The last style always sets the top bit and few others, so signed readings become negative.
// Results depend on the generator's state, so the order of calls matters for repeating a run.
inline bits random_bits(unsigned width, std::mt19937_64& rng)
{
    bits r(width);
    // Mix plain random values with runs of ones and zeros, where carries
    // and borrows travel far.
    unsigned style = static_cast<unsigned>(rng() % 4);
    for (unsigned i = 0; i < width; ++i) {
        if (style == 0)
            r[i] = rng() & 1u;
        else if (style == 1)
            r[i] = (rng() % 16) != 0;
        else if (style == 2)
            r[i] = (rng() % 16) == 0;
        else
            r[i] = i + 1 == width || (rng() % 8) == 0;
    }
    return r;
}

inline bits from_u64(std::uint64_t v, unsigned width)
{
    bits r(width);
    // Stops at 64 because a larger shift of v would be undefined; higher bits stay 0.
    for (unsigned i = 0; i < width && i < 64; ++i) r[i] = (v >> i) & 1u;
    return r;
}

// Sign- or zero-extended to width (or truncated).
inline bits extend(const bits& a, unsigned width, bool is_signed)
{
    bits r(width, false);
    // The empty check guards back(), which needs at least one element.
    bool fill = is_signed && !a.empty() && a.back();
    for (unsigned i = 0; i < width; ++i) r[i] = i < a.size() ? static_cast<bool>(a[i]) : fill;
    return r;
}

// The carry out of the top bit is dropped, so 1111 + 0001 gives 0000. b must be at least as long
// as a.
inline bits add(const bits& a, const bits& b)  // same width
{
    bits r(a.size());
    bool carry = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int s = int(a[i]) + int(b[i]) + int(carry);
        r[i] = s & 1;
        carry = s >= 2;
    }
    return r;
}

inline bits invert(const bits& a)
{
    bits r(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) r[i] = !a[i];
    return r;
}

// Inverts and adds one at the same width: 0011 becomes 1100, then 1101. Zero negates to itself as
// the carry falls off.
inline bits negate(const bits& a) { return add(invert(a), from_u64(1, static_cast<unsigned>(a.size()))); }

inline bits sub(const bits& a, const bits& b) { return add(a, negate(b)); }

// Adds one copy of a, shifted by i, for each set bit i of b. Bits shifted past the width are lost,
// so a caller wanting the full product must extend both operands first.
inline bits mul(const bits& a, const bits& b)  // same width, product truncated
{
    bits r(a.size(), false);
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (!b[i]) continue;
        bits shifted(a.size(), false);
        for (std::size_t j = 0; j + i < a.size(); ++j) shifted[j + i] = a[j];
        r = add(r, shifted);
    }
    return r;
}

inline bits shl(const bits& a, unsigned n)
{
    bits r(a.size(), false);
    for (std::size_t i = 0; i < a.size(); ++i)
        if (i >= n) r[i] = a[i - n];
    return r;
}

inline bits shr(const bits& a, unsigned n, bool arithmetic)
{
    // Starts from the fill, so positions with no source bit already hold the sign or 0. An
    // arithmetic shift needs a non-empty a.
    bits r(a.size(), arithmetic && a.back());
    for (std::size_t i = 0; i + n < a.size(); ++i) r[i] = a[i + n];
    return r;
}

// -1, 0, 1 comparing the integers the bit strings stand for.
inline int compare(const bits& a, bool a_signed, const bits& b, bool b_signed)
{
    // The extra bit gives both kinds a true sign bit: at 9 bits unsigned 255 is 011111111 and
    // signed 8-bit -1 is 111111111.
    unsigned w = static_cast<unsigned>(std::max(a.size(), b.size())) + 1;
    bits x = extend(a, w, a_signed), y = extend(b, w, b_signed);
    if (x.back() != y.back()) return x.back() ? -1 : 1;
    // With equal signs, two's-complement order is plain bit order, so the highest differing bit
    // decides.
    for (unsigned i = w; i-- > 0;)
        if (x[i] != y[i]) return x[i] ? 1 : -1;
    return 0;
}

inline std::string bin_text(const bits& a)
{
    std::string s;
    for (std::size_t i = a.size(); i-- > 0;) s += a[i] ? '1' : '0';
    return s;
}

inline std::string hex_text(const bits& a)
{
    std::string s;
    // Rounds the digit count up; positions beyond the top bit count as 0.
    for (std::size_t d = (a.size() + 3) / 4; d-- > 0;) {
        int v = 0;
        for (int j = 3; j >= 0; --j) {
            std::size_t i = d * 4 + static_cast<std::size_t>(j);
            v = v * 2 + (i < a.size() && a[i] ? 1 : 0);
        }
        s += "0123456789ABCDEF"[v];
    }
    return s;
}

inline std::uint32_t low32(const bits& a, bool is_signed)
{
    bits e = extend(a, 32, is_signed);
    std::uint32_t v = 0;
    for (unsigned i = 32; i-- > 0;) v = v * 2 + (e[i] ? 1u : 0u);
    return v;
}

// Builds a library value bit by bit, without going through text.
template <class T>
T make(const bits& a)
{
    // The literal 0u picks the constructor taking an unsigned. The string must not be empty, as a
    // library value has at least one bit.
    T v(0u, static_cast<unsigned>(a.size()));
    for (std::size_t i = 0; i < a.size(); ++i) v.set_bit(static_cast<int>(i), a[i] ? 1u : 0u);
    return v;
}

}  // namespace ref

#endif  // MLIB_TEST_REF_BITS_H
