// Arithmetic, logic, shifts and comparisons of the wide integers.
#include "mlib_internal.h"

#include <algorithm>

namespace {

using wide = unsigned __int128;

// Runs from the top word down because it works in place: word i is built from lower words, which
// must still hold their old values. A count of 64 * n or more leaves all words 0.
void shl_words(mlib_word* w, std::size_t n, unsigned count)
{
    std::size_t ws = count / 64u;
    unsigned bs = count % 64u;
    for (std::size_t i = n; i-- > 0;) {
        mlib_word v = 0;
        if (i >= ws) {
            v = w[i - ws] << bs;
            // With count 70, ws is 1 and bs is 6, so word i takes w[i-1] << 6 and the top 6 bits
            // of w[i-2]. The bs test avoids a shift by 64, which is undefined in C++.
            if (bs && i >= ws + 1) v |= w[i - ws - 1] >> (64u - bs);
        }
        w[i] = v;
    }
}

// Mirror of shl_words: word i is built from higher words, so the loop must run upwards.
void shr_words(mlib_word* w, std::size_t n, unsigned count)
{
    std::size_t ws = count / 64u;
    unsigned bs = count % 64u;
    for (std::size_t i = 0; i < n; ++i) {
        mlib_word v = 0;
        if (i + ws < n) {
            v = w[i + ws] >> bs;
            if (bs && i + ws + 1 < n) v |= w[i + ws + 1] << (64u - bs);
        }
        w[i] = v;
    }
}

void set_high_bits(mlib_word* w, unsigned width, unsigned count)
{
    // A count at or above the width would make the subtraction wrap, so it selects the whole
    // value. Width 8 and count 3 set bits 5 to 7.
    unsigned lo = count >= width ? 0 : width - count;
    for (unsigned i = lo; i < width; ++i) w[i / 64u] |= mlib_word(1) << (i % 64u);
}

}  // namespace

// ---- word-level operations -----------------------------------------------

int mlib_ops::compare(const MLIB_UINTEGER& a, const MLIB_UINTEGER& b)
{
    // One extra bit makes every value non-negative or negative as it
    // stands for, so that two's-complement order decides.
    unsigned width = std::max(a.m_width, b.m_width) + 1u;
    std::size_t n = words_for(width);
    plane_reader ra = bit_reader(a), rb = bit_reader(b);
    unsigned top = width - 1;
    bool sa = (ra[top / 64u] >> (top % 64u)) & 1u, sb = (rb[top / 64u] >> (top % 64u)) & 1u;
    // For a signed 4-bit -1 against an unsigned 1-bit 0 the width is 5, and bit 4 reads 1 and 0,
    // so the result is -1. Once the signs agree, plain unsigned word order is also the
    // two's-complement order.
    if (sa != sb) return sa ? -1 : 1;
    for (std::size_t i = n; i-- > 0;) {
        mlib_word m = i + 1 == n ? top_mask(width) : ~mlib_word(0);
        mlib_word wa = ra[i] & m, wb = rb[i] & m;
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    return 0;
}

bool mlib_ops::equal(const MLIB_UINTEGER& a, const MLIB_UINTEGER& b)
{
    // The extra bit separates a signed 4-bit -1 (11111 at width 5) from an unsigned 15 (01111).
    unsigned width = std::max(a.m_width, b.m_width) + 1u;
    std::size_t n = words_for(width);
    plane_reader ba = bit_reader(a), bb = bit_reader(b), xa = x_reader(a), xb = x_reader(b);
    for (std::size_t i = 0; i < n; ++i) {
        mlib_word m = i + 1 == n ? top_mask(width) : ~mlib_word(0);
        if (((ba[i] ^ bb[i]) | (xa[i] ^ xb[i])) & m) return false;
    }
    return true;
}

void mlib_ops::bitwise(MLIB_UINTEGER& r, const MLIB_UINTEGER& a, const MLIB_UINTEGER& b,
                       logic op)
{
    unsigned width = std::max(a.m_width, b.m_width);
    // The readers point into the operands' words while r is resized and written below, hence the
    // rule that r is neither a nor b.
    plane_reader ba = bit_reader(a), bb = bit_reader(b), xa = x_reader(a), xb = x_reader(b);
    set_width_raw(r, width);
    mlib_word* rb = bits(r);
    mlib_word* rx = xs(r);
    for (std::size_t i = 0, n = nwords(r); i < n; ++i) {
        mlib_word a1 = ba[i], ax = xa[i], b1 = bb[i], bx = xb[i];
        // Masks of defined zeros: a bit that is neither 1 nor X.
        mlib_word a0 = ~(a1 | ax), b0 = ~(b1 | bx);
        switch (op) {
        case logic::and_op:
            rb[i] = a1 & b1;
            // X survives only where neither side is a defined 0, since that 0 settles the AND.
            rx[i] = (ax | bx) & ~a0 & ~b0;
            break;
        case logic::or_op:
            rb[i] = a1 | b1;
            rx[i] = (ax | bx) & ~(a1 | b1);
            break;
        case logic::xor_op:
            rx[i] = ax | bx;
            // Masked because a bit flagged X must hold 0.
            rb[i] = (a1 ^ b1) & ~rx[i];
            break;
        }
    }
    normalize(r);
}

void mlib_ops::invert(MLIB_UINTEGER& v)
{
    mlib_word* b = bits(v);
    const mlib_word* x = xs(v);
    // X bits are ORed in first so that they invert to 0; the flags stay as they are. The inversion
    // also sets the bits above the width, which normalize clears.
    for (std::size_t i = 0, n = nwords(v); i < n; ++i) b[i] = ~(b[i] | x[i]);
    normalize(v);
}

void mlib_ops::shift_left(MLIB_UINTEGER& v, unsigned count)
{
    shl_words(bits(v), nwords(v), count);
    shl_words(xs(v), nwords(v), count);
    normalize(v);
}

void mlib_ops::shift_right(MLIB_UINTEGER& v, unsigned count)
{
    bool sign = false, sign_x = false;
    // The sign has to be read before the shift moves it. Signed 1000 >> 1 becomes 0100, then bit 3
    // is filled to give 1100; an undefined sign fills with X instead.
    if (v.m_signed) top_bit(v, sign, sign_x);
    shr_words(bits(v), nwords(v), count);
    shr_words(xs(v), nwords(v), count);
    if (sign) set_high_bits(bits(v), v.m_width, count);
    if (sign_x) set_high_bits(xs(v), v.m_width, count);
    normalize(v);
}

void mlib_ops::multiply(MLIB_UINTEGER& r, const MLIB_UINTEGER& a, const MLIB_UINTEGER& b)
{
    unsigned width = clamp_width(a.m_width + b.m_width);
    if (any_x(a) || any_x(b)) {
        set_width_raw(r, width);
        all_x(r);
        return;
    }
    // Operands extended by kind to the product width give the signed or
    // unsigned product modulo 2^width alike.
    mlib_words pa = extended(a, width).bits, pb = extended(b, width).bits;
    std::size_t n = pa.size();
    // High zero words of b add nothing to any row, so the inner loop leaves them out.
    std::size_t nb = n;
    while (nb > 0 && pb[nb - 1] == 0) --nb;
    mlib_planes out{mlib_words(n, 0), mlib_words(n, 0)};
    for (std::size_t i = 0; i < n; ++i) {
        if (pa[i] == 0) continue;
        mlib_word carry = 0;
        // Columns from n upwards lie beyond the product width and are dropped.
        std::size_t jmax = std::min(nb, n - i);
        std::size_t j = 0;
        for (; j < jmax; ++j) {
            // This cannot overflow 128 bits: (2^64 - 1)^2 + 2 * (2^64 - 1) is exactly 2^128 - 1.
            wide t = static_cast<wide>(pa[i]) * pb[j] + out.bits[i + j] + carry;
            out.bits[i + j] = static_cast<mlib_word>(t);
            carry = static_cast<mlib_word>(t >> 64);
        }
        for (std::size_t k = i + j; carry && k < n; ++k) {
            wide t = static_cast<wide>(out.bits[k]) + carry;
            out.bits[k] = static_cast<mlib_word>(t);
            carry = static_cast<mlib_word>(t >> 64);
        }
    }
    store(r, width, out);
}

void mlib_ops::add(MLIB_UINTEGER& a, const MLIB_UINTEGER& b, bool subtract)
{
    std::size_t n = nwords(a);
    mlib_word top = top_mask(a.m_width);
    plane_reader bb = bit_reader(b), bx = x_reader(b);
    bool x = any_x(a);
    // The readers don't mask the top word, so this does. An X in b above a's width therefore has
    // no effect on the result.
    for (std::size_t i = 0; i < n && !x; ++i) x = (bx[i] & (i + 1 == n ? top : ~mlib_word(0))) != 0;
    if (x) {
        all_x(a);
        return;
    }
    mlib_word* ab = bits(a);
    // Subtraction is a + ~b + 1, with the 1 fed in as the first carry. At width 4, 3 - 5 gives 14
    // after normalize.
    mlib_word carry = subtract ? 1 : 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Word i of b is read before word i of a is written, so b may be a itself.
        mlib_word y = bb[i] & (i + 1 == n ? top : ~mlib_word(0));
        if (subtract) y = ~y;
        wide s = static_cast<wide>(ab[i]) + y + carry;
        ab[i] = static_cast<mlib_word>(s);
        carry = static_cast<mlib_word>(s >> 64);
    }
    normalize(a);
}

// ---- members --------------------------------------------------------------

void MLIB_UINTEGER::add_value(const MLIB_UINTEGER& other, bool subtract)
{
    mlib_ops::add(*this, other, subtract);
}

void MLIB_UINTEGER::negate()
{
    if (has_x()) {
        force_x();
        return;
    }
    mlib_ops::invert(*this);
    // The 1 is an unsigned value so that it extends with zeros; a signed 1-bit 1 would read as -1.
    // At width 4, 0011 inverts to 1100 and ends as 1101.
    add_value(MLIB_UINTEGER(1, 1), false);
}

MLIB_UINTEGER& MLIB_UINTEGER::operator+=(const MLIB_UINTEGER& other)
{
    add_value(other, false);
    return *this;
}

MLIB_UINTEGER& MLIB_UINTEGER::operator+=(unsigned value)
{
    // The temporary is unsigned, so the number extends with zeros even when this object is signed;
    // a narrower object uses just its low bits.
    add_value(MLIB_UINTEGER(value, 32), false);
    return *this;
}

MLIB_UINTEGER& MLIB_UINTEGER::operator-=(const MLIB_UINTEGER& other)
{
    add_value(other, true);
    return *this;
}

MLIB_UINTEGER& MLIB_UINTEGER::operator-=(unsigned value)
{
    add_value(MLIB_UINTEGER(value, 32), true);
    return *this;
}

MLIB_UINTEGER& MLIB_UINTEGER::operator++()
{
    add_value(MLIB_UINTEGER(1, 1), false);
    return *this;
}

MLIB_UINTEGER MLIB_UINTEGER::operator++(int)
{
    MLIB_UINTEGER old(*this);
    ++*this;
    return old;
}

MLIB_UINTEGER& MLIB_UINTEGER::operator--()
{
    add_value(MLIB_UINTEGER(1, 1), true);
    return *this;
}

MLIB_UINTEGER MLIB_UINTEGER::operator--(int)
{
    MLIB_UINTEGER old(*this);
    --*this;
    return old;
}

MLIB_UINTEGER& MLIB_UINTEGER::operator<<=(unsigned count)
{
    mlib_ops::shift_left(*this, count);
    return *this;
}

MLIB_UINTEGER& MLIB_UINTEGER::operator>>=(unsigned count)
{
    mlib_ops::shift_right(*this, count);
    return *this;
}

MLIB_UINTEGER& MLIB_UINTEGER::operator&=(const MLIB_UINTEGER& other)
{
    // Computed into a fresh value: other may be this very value.
    MLIB_UINTEGER r;
    mlib_ops::bitwise(r, *this, other, mlib_ops::logic::and_op);
    // Saved first, because the assignment takes over r's width, which is the wider of the two
    // operands. The bitwidth call then cuts the result back to the left operand's width.
    unsigned width = m_width;
    *this = std::move(r);
    bitwidth(width);
    return *this;
}

// ---- free operators -------------------------------------------------------

namespace {

// Extension follows a's own kind, although the copy returned is unsigned.
MLIB_UINTEGER at_width(const MLIB_UINTEGER& a, unsigned width)
{
    MLIB_UINTEGER r;
    mlib_ops::store(r, width, mlib_ops::extended(a, width));
    return r;
}

}  // namespace

// Sums and differences widen the left operand first because += and -= keep its width: 4-bit 15
// plus 8-bit 1 gives 16, not 0.
MLIB_DEFINE_FREE_OPERATORS(MLIB_UINTEGER, at_width)

// ---- comparisons ----------------------------------------------------------

bool operator==(const MLIB_UINTEGER& a, const MLIB_UINTEGER& b) { return mlib_ops::equal(a, b); }
bool operator!=(const MLIB_UINTEGER& a, const MLIB_UINTEGER& b) { return !mlib_ops::equal(a, b); }
bool operator<(const MLIB_UINTEGER& a, const MLIB_UINTEGER& b) { return mlib_ops::compare(a, b) < 0; }
// Not the same as "< or ==": ordering reads X as 0 while equality compares the flags, so an all-X
// value is <= 0 and >= 0 but not == 0.
bool operator<=(const MLIB_UINTEGER& a, const MLIB_UINTEGER& b) { return mlib_ops::compare(a, b) <= 0; }
bool operator>(const MLIB_UINTEGER& a, const MLIB_UINTEGER& b) { return mlib_ops::compare(a, b) > 0; }
bool operator>=(const MLIB_UINTEGER& a, const MLIB_UINTEGER& b) { return mlib_ops::compare(a, b) >= 0; }

// The 32-bit operand is unsigned and fully defined, so a signed -1 never equals 4294967295 here,
// nor does a value with X bits equal any number.
bool operator==(const MLIB_UINTEGER& a, unsigned b) { return a == MLIB_UINTEGER(b, 32); }
bool operator!=(const MLIB_UINTEGER& a, unsigned b) { return a != MLIB_UINTEGER(b, 32); }
bool operator<(const MLIB_UINTEGER& a, unsigned b) { return a < MLIB_UINTEGER(b, 32); }
bool operator<=(const MLIB_UINTEGER& a, unsigned b) { return a <= MLIB_UINTEGER(b, 32); }
bool operator>(const MLIB_UINTEGER& a, unsigned b) { return a > MLIB_UINTEGER(b, 32); }
bool operator>=(const MLIB_UINTEGER& a, unsigned b) { return a >= MLIB_UINTEGER(b, 32); }
