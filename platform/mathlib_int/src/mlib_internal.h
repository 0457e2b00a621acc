// Word-level helpers shared by the wide-integer sources.
#ifndef MLIB_INTERNAL_H
#define MLIB_INTERNAL_H

#include "mlib_integer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

using mlib_word = std::uint64_t;
using mlib_words = std::vector<mlib_word>;

// Bits and undefined flags of a value read at some width.
struct mlib_planes {
    mlib_words bits;
    mlib_words x;
};

class mlib_ops {
public:
    static std::size_t words_for(unsigned width) { return (width + 63u) / 64u; }
    static unsigned clamp_width(unsigned width);
    // The bits of the top word that lie below width.
    static mlib_word top_mask(unsigned width)
    {
        unsigned used = width % 64u;
        return used == 0 ? ~mlib_word(0) : (mlib_word(1) << used) - 1u;
    }

    static std::size_t nwords(const MLIB_UINTEGER& v) { return words_for(v.m_width); }
    static mlib_word* bits(MLIB_UINTEGER& v);
    static const mlib_word* bits(const MLIB_UINTEGER& v);
    static mlib_word* xs(MLIB_UINTEGER& v);
    static const mlib_word* xs(const MLIB_UINTEGER& v);

    // Changes the width keeping the low words; new bits are 0.
    static void set_width_raw(MLIB_UINTEGER& v, unsigned width);
    // Clears the bits above the width (both planes) and the value bits
    // under undefined flags.
    static void normalize(MLIB_UINTEGER& v);
    // Resizes, extending by the value's kind.
    static void resize(MLIB_UINTEGER& v, unsigned width);

    // The value read at width, extended by its kind or truncated.
    static mlib_planes extended(const MLIB_UINTEGER& v, unsigned width);

    // One plane of a value read word by word at any width, extended by the
    // value's kind, without building a widened copy.  Callers mask the top
    // word of the width they read at.
    struct plane_reader {
        const mlib_word* words;
        std::size_t count;
        mlib_word top_fill;  // ORed into the value's own top word
        mlib_word fill;      // every word above it
        mlib_word operator[](std::size_t i) const
        {
            if (i >= count) return fill;
            return i + 1 == count ? words[i] | top_fill : words[i];
        }
    };
    static plane_reader bit_reader(const MLIB_UINTEGER& v);
    static plane_reader x_reader(const MLIB_UINTEGER& v);
    // Replaces the value's planes (words_for(width) words each) and width.
    static void store(MLIB_UINTEGER& v, unsigned width, const mlib_planes& p);

    static bool any_x(const MLIB_UINTEGER& v);
    static void all_x(MLIB_UINTEGER& v);
    // Top (sign) bit and its flag.
    static void top_bit(const MLIB_UINTEGER& v, bool& bit, bool& x);

    // Three-way comparison of the integers a and b stand for (X reads 0).
    static int compare(const MLIB_UINTEGER& a, const MLIB_UINTEGER& b);
    static bool equal(const MLIB_UINTEGER& a, const MLIB_UINTEGER& b);

    // r = a op b at the wider width, computed into r (r may alias neither).
    enum class logic { and_op, or_op, xor_op };
    static void bitwise(MLIB_UINTEGER& r, const MLIB_UINTEGER& a, const MLIB_UINTEGER& b,
                        logic op);
    static void invert(MLIB_UINTEGER& v);
    static void shift_left(MLIB_UINTEGER& v, unsigned count);
    static void shift_right(MLIB_UINTEGER& v, unsigned count);
    // r = a * b at width wa + wb.
    static void multiply(MLIB_UINTEGER& r, const MLIB_UINTEGER& a, const MLIB_UINTEGER& b);
    // Adds/subtracts b at a's width (the public add_value).
    static void add(MLIB_UINTEGER& a, const MLIB_UINTEGER& b, bool subtract);
};

// The free operators that both integer kinds define alike, each giving a
// value of its left operand's kind T: + and - of two values at the wider
// width (WIDENED(a, width) is T's copy of a at that width), the others as
// the compound operator or mlib_ops computes them.
#define MLIB_DEFINE_FREE_OPERATORS(T, WIDENED)                                  \
    T operator+(const T& a, const T& b)                                         \
    {                                                                           \
        T r = WIDENED(a, std::max(a.width(), b.width()));                       \
        r += b;                                                                 \
        return r;                                                               \
    }                                                                           \
    T operator+(const T& a, unsigned b)                                         \
    {                                                                           \
        T r(a);                                                                 \
        r += b;                                                                 \
        return r;                                                               \
    }                                                                           \
    T operator-(const T& a, const T& b)                                         \
    {                                                                           \
        T r = WIDENED(a, std::max(a.width(), b.width()));                       \
        r -= b;                                                                 \
        return r;                                                               \
    }                                                                           \
    T operator-(const T& a, unsigned b)                                         \
    {                                                                           \
        T r(a);                                                                 \
        r -= b;                                                                 \
        return r;                                                               \
    }                                                                           \
    T operator*(const T& a, const T& b)                                         \
    {                                                                           \
        T r;                                                                    \
        mlib_ops::multiply(r, a, b);                                            \
        return r;                                                               \
    }                                                                           \
    T operator<<(const T& a, unsigned count)                                    \
    {                                                                           \
        T r(a);                                                                 \
        r <<= count;                                                            \
        return r;                                                               \
    }                                                                           \
    T operator>>(const T& a, unsigned count)                                    \
    {                                                                           \
        T r(a);                                                                 \
        r >>= count;                                                            \
        return r;                                                               \
    }                                                                           \
    T operator~(const T& a)                                                     \
    {                                                                           \
        T r(a);                                                                 \
        mlib_ops::invert(r);                                                    \
        return r;                                                               \
    }                                                                           \
    T operator&(const T& a, const T& b)                                         \
    {                                                                           \
        T r;                                                                    \
        mlib_ops::bitwise(r, a, b, mlib_ops::logic::and_op);                    \
        return r;                                                               \
    }                                                                           \
    T operator|(const T& a, const T& b)                                         \
    {                                                                           \
        T r;                                                                    \
        mlib_ops::bitwise(r, a, b, mlib_ops::logic::or_op);                     \
        return r;                                                               \
    }                                                                           \
    T operator^(const T& a, const T& b)                                         \
    {                                                                           \
        T r;                                                                    \
        mlib_ops::bitwise(r, a, b, mlib_ops::logic::xor_op);                    \
        return r;                                                               \
    }

#endif  // MLIB_INTERNAL_H
