// Storage, construction, bit access and text of the wide integers.
#include "mlib_internal.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Sets bits [lo, hi) of a word array.
void set_range(mlib_word* w, unsigned lo, unsigned hi)
{
    // One pass per word touched: [60, 130) sets 4 bits in word 0, all 64 in word 1 and 2 in word
    // 2. An empty range does nothing.
    for (unsigned i = lo; i < hi;) {
        unsigned word = i / 64u, off = i % 64u;
        unsigned n = std::min(64u - off, hi - i);
        // A whole word needs its own case because shifting a 64-bit word by 64 is undefined.
        mlib_word m = n == 64u ? ~mlib_word(0) : ((mlib_word(1) << n) - 1u) << off;
        w[word] |= m;
        i += n;
    }
}

// Replaces text with fresh only when it differs, so a C string handed out
// earlier stays valid while the value does not change.
const char* keep_text(std::string& text, std::string&& fresh)
{
    if (text != fresh) text = std::move(fresh);
    return text.c_str();
}

// Returns 0 to 15 for a digit, 16 for an undefined one and -1 for a character the base does not
// allow. With one bit per digit, '2' is already refused.
int digit_value(char c, unsigned bits_per_digit)
{
    if (c == 'x' || c == 'X') return 16;  // undefined
    if (c >= '0' && c <= '1') return c - '0';
    if (bits_per_digit == 1) return -1;
    if (c >= '2' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// ---- storage helpers ------------------------------------------------------

unsigned mlib_ops::clamp_width(unsigned width)
{
    // A width of at least 1 guarantees a top bit and a last word, which top_bit and normalize
    // index without checking.
    if (width == 0) return 1;
    return std::min(width, MLIB_MAX_WIDTH);
}

// Up to 64 bits, the value lives in m_small[0] and its undefined mask in m_small[1]. Wider values
// keep both planes in m_big, value words first: 100 bits take four words, 0 and 1 for the value, 2
// and 3 for the mask. The pointer goes stale when the width changes the word count.
mlib_word* mlib_ops::bits(MLIB_UINTEGER& v)
{
    return v.m_width <= 64 ? &v.m_small[0] : v.m_big.data();
}

const mlib_word* mlib_ops::bits(const MLIB_UINTEGER& v)
{
    return v.m_width <= 64 ? &v.m_small[0] : v.m_big.data();
}

mlib_word* mlib_ops::xs(MLIB_UINTEGER& v)
{
    return v.m_width <= 64 ? &v.m_small[1] : v.m_big.data() + nwords(v);
}

const mlib_word* mlib_ops::xs(const MLIB_UINTEGER& v)
{
    return v.m_width <= 64 ? &v.m_small[1] : v.m_big.data() + nwords(v);
}

// Keeps the low bits of both planes and fills new positions with defined zeros whatever the kind;
// resize adds the sign on top.
void mlib_ops::set_width_raw(MLIB_UINTEGER& v, unsigned width)
{
    width = clamp_width(width);
    std::size_t old_n = nwords(v), new_n = words_for(width);
    if (old_n != new_n) {
        // Both pointers depend on m_width and the old buffer, so they are taken before either
        // changes.
        const mlib_word* ob = bits(v);
        const mlib_word* ox = xs(v);
        std::size_t keep = std::min(old_n, new_n);
        if (new_n == 1) {
            // The two words are saved first because the swap below frees the buffer that ob and ox
            // point into.
            mlib_word b = ob[0], x = ox[0];
            mlib_words().swap(v.m_big);
            v.m_small[0] = b;
            v.m_small[1] = x;
        } else {
            // The mask starts at new_n, not old_n, so the planes cannot be grown in place as one
            // block: from 100 to 200 bits it moves from index 2 to index 4.
            mlib_words nv(2 * new_n, 0);
            std::copy(ob, ob + keep, nv.begin());
            std::copy(ox, ox + keep, nv.begin() + static_cast<std::ptrdiff_t>(new_n));
            v.m_big.swap(nv);
            v.m_small[0] = v.m_small[1] = 0;
        }
    }
    v.m_width = width;
    // Needed even when the word count stays the same: going from 100 to 70 bits leaves old bits in
    // the second word that must be cleared.
    normalize(v);
}

// Restores the two rules the other code relies on: bits above the width are 0 in both planes, and
// a position marked undefined holds 0 in the value plane. That is why numeric reads see X as 0 and
// scans can test whole words.
void mlib_ops::normalize(MLIB_UINTEGER& v)
{
    std::size_t n = nwords(v);
    mlib_word* b = bits(v);
    mlib_word* x = xs(v);
    mlib_word m = top_mask(v.m_width);
    b[n - 1] &= m;
    x[n - 1] &= m;
    for (std::size_t i = 0; i < n; ++i) b[i] &= ~x[i];
}

// At most one of the two results is true, since an undefined position stores a 0 value bit.
void mlib_ops::top_bit(const MLIB_UINTEGER& v, bool& bit, bool& x)
{
    unsigned i = v.m_width - 1;
    bit = (bits(v)[i / 64u] >> (i % 64u)) & 1u;
    x = (xs(v)[i / 64u] >> (i % 64u)) & 1u;
}

// The top bit must be read before set_width_raw moves m_width. Signed 1000 grown to 6 bits gives
// 111000, and x000 gives xxx000; unsigned values gain zeros.
void mlib_ops::resize(MLIB_UINTEGER& v, unsigned width)
{
    width = clamp_width(width);
    unsigned old = v.m_width;
    bool sign = false, sign_x = false;
    if (v.m_signed) top_bit(v, sign, sign_x);
    set_width_raw(v, width);
    // Compared after clamping, so a request beyond the maximum fills no further than the storage
    // reaches. Shrinking just cuts the high bits.
    if (width > old) {
        if (sign) set_range(bits(v), old, width);
        if (sign_x) set_range(xs(v), old, width);
    }
}

// Returns separate planes holding v at the given width, extended by v's own kind, and leaves v
// unchanged.
mlib_planes mlib_ops::extended(const MLIB_UINTEGER& v, unsigned width)
{
    // Not clamped: comparisons read values one bit wider than they are.
    if (width == 0) width = 1;
    std::size_t n = words_for(width), have = nwords(v);
    mlib_planes p{mlib_words(n, 0), mlib_words(n, 0)};
    std::size_t keep = std::min(n, have);
    std::copy(bits(v), bits(v) + keep, p.bits.begin());
    std::copy(xs(v), xs(v) + keep, p.x.begin());
    if (width > v.m_width) {
        // Words copied whole carry only bits below v's width.
        bool sign = false, sign_x = false;
        if (v.m_signed) top_bit(v, sign, sign_x);
        if (sign) set_range(p.bits.data(), v.m_width, width);
        if (sign_x) set_range(p.x.data(), v.m_width, width);
    }
    // Clears what the copied last word holds above width when the result is narrower than v.
    mlib_word m = top_mask(width);
    p.bits[n - 1] &= m;
    p.x[n - 1] &= m;
    return p;
}

namespace {

// Describes a value as if it went on without end: the third field holds the fill for the unused
// top of the last word, the fourth the fill for words past it. For a negative 100-bit value the
// third has bits 36 to 63 set.
mlib_ops::plane_reader make_reader(const mlib_word* words, std::size_t count, unsigned width, bool fill)
{
    mlib_word all = fill ? ~mlib_word(0) : 0;
    return {words, count, all & ~mlib_ops::top_mask(width), all};
}

}  // namespace

// Unlike extended, this copies no words: the reader points into v, so v must outlive it and keep
// its width.
mlib_ops::plane_reader mlib_ops::bit_reader(const MLIB_UINTEGER& v)
{
    bool sign = false, sign_x = false;
    if (v.m_signed) top_bit(v, sign, sign_x);
    return make_reader(bits(v), nwords(v), v.m_width, sign);
}

// Repeats the top position's undefined mark for signed values, the counterpart of the sign fill in
// bit_reader.
mlib_ops::plane_reader mlib_ops::x_reader(const MLIB_UINTEGER& v)
{
    bool sign = false, sign_x = false;
    if (v.m_signed) top_bit(v, sign, sign_x);
    return make_reader(xs(v), nwords(v), v.m_width, sign_x);
}

// Each plane of p must have at least as many words as the clamped width needs; extra words are
// ignored. Stray high bits are allowed, as normalize trims them.
void mlib_ops::store(MLIB_UINTEGER& v, unsigned width, const mlib_planes& p)
{
    set_width_raw(v, width);
    std::size_t n = nwords(v);
    std::copy(p.bits.begin(), p.bits.begin() + static_cast<std::ptrdiff_t>(n), bits(v));
    std::copy(p.x.begin(), p.x.begin() + static_cast<std::ptrdiff_t>(n), xs(v));
    normalize(v);
}

// May test whole words because normalize keeps the mask clear above the width.
bool mlib_ops::any_x(const MLIB_UINTEGER& v)
{
    const mlib_word* x = xs(v);
    for (std::size_t i = 0, n = nwords(v); i < n; ++i)
        if (x[i]) return true;
    return false;
}

void mlib_ops::all_x(MLIB_UINTEGER& v)
{
    std::size_t n = nwords(v);
    std::fill(bits(v), bits(v) + n, 0);
    std::fill(xs(v), xs(v) + n, ~mlib_word(0));
    normalize(v);
}

// ---- construction and assignment -----------------------------------------

MLIB_UINTEGER::MLIB_UINTEGER() = default;

MLIB_UINTEGER::MLIB_UINTEGER(unsigned value, unsigned width)
{
    mlib_ops::set_width_raw(*this, width);
    assign_number(value);
}

// The kind is fixed here at construction; the assignments below leave m_signed alone.
MLIB_UINTEGER::MLIB_UINTEGER(signed_tag) : m_signed(true) {}

// m_signed and the cached texts are not copied. Copying a signed 4-bit -1 into a plain
// MLIB_UINTEGER thus gives 15.
MLIB_UINTEGER::MLIB_UINTEGER(const MLIB_UINTEGER& other)
    : m_width(other.m_width), m_big(other.m_big)
{
    m_small[0] = other.m_small[0];
    m_small[1] = other.m_small[1];
}

MLIB_UINTEGER::MLIB_UINTEGER(MLIB_UINTEGER&& other) noexcept
    : m_width(other.m_width), m_big(std::move(other.m_big))
{
    m_small[0] = other.m_small[0];
    m_small[1] = other.m_small[1];
    // The width must be reset along with the buffer: a width above 64 with an empty m_big would
    // send bits() to words that do not exist.
    other.become_width_one_zero();
}

MLIB_UINTEGER::~MLIB_UINTEGER() = default;

void MLIB_UINTEGER::become_width_one_zero() noexcept
{
    mlib_words().swap(m_big);
    m_width = 1;
    m_small[0] = m_small[1] = 0;
}

// Takes the width of other as well as its bits, but keeps this object's kind.
MLIB_UINTEGER& MLIB_UINTEGER::operator=(const MLIB_UINTEGER& other)
{
    if (this != &other) {
        m_big = other.m_big;
        m_width = other.m_width;
        m_small[0] = other.m_small[0];
        m_small[1] = other.m_small[1];
    }
    return *this;
}

// Swapping allocates nothing, which fits noexcept, and leaves other a consistent value: the old
// one of this object. The kinds stay where they are.
MLIB_UINTEGER& MLIB_UINTEGER::operator=(MLIB_UINTEGER&& other) noexcept
{
    if (this != &other) {
        m_big.swap(other.m_big);
        std::swap(m_width, other.m_width);
        std::swap(m_small[0], other.m_small[0]);
        std::swap(m_small[1], other.m_small[1]);
    }
    return *this;
}

MLIB_UINTEGER& MLIB_UINTEGER::operator=(unsigned value)
{
    assign_number(value);
    return *this;
}

// A 64-bit signed parameter holds every int and unsigned exactly. Higher words are filled with the
// sign, so -1 sets all bits of a 100-bit value, and earlier undefined marks are erased. The width
// stays.
void MLIB_UINTEGER::assign_number(std::int64_t value)
{
    std::size_t n = mlib_ops::nwords(*this);
    mlib_word* b = mlib_ops::bits(*this);
    std::fill(b, b + n, value < 0 ? ~mlib_word(0) : mlib_word(0));
    b[0] = static_cast<mlib_word>(value);
    std::fill(mlib_ops::xs(*this), mlib_ops::xs(*this) + n, 0);
    mlib_ops::normalize(*this);
}

// ---- width and bits -------------------------------------------------------

MLIB_UINTEGER& MLIB_UINTEGER::bitwidth(unsigned width)
{
    mlib_ops::resize(*this, width);
    return *this;
}

// Past the width, an unsigned value reads 0 and a signed one repeats its top bit. An undefined bit
// reads 0; is_x tells it apart.
unsigned MLIB_UINTEGER::bit(unsigned index) const
{
    if (index >= m_width) {
        if (!m_signed) return 0;
        index = m_width - 1;
    }
    return (mlib_ops::bits(*this)[index / 64u] >> (index % 64u)) & 1u;
}

bool MLIB_UINTEGER::is_x(int index, int) const
{
    if (index < 0) return false;
    unsigned i = static_cast<unsigned>(index);
    if (i >= m_width) {
        if (!m_signed) return false;
        i = m_width - 1;
    }
    return (mlib_ops::xs(*this)[i / 64u] >> (i % 64u)) & 1u;
}

// An index outside the width is ignored and does not grow the value. The undefined mark is cleared
// first, so the position ends up defined whether bit is zero or not.
MLIB_UINTEGER& MLIB_UINTEGER::set_bit(int index, unsigned bit)
{
    if (index < 0 || static_cast<unsigned>(index) >= m_width) return *this;
    unsigned i = static_cast<unsigned>(index);
    mlib_word m = mlib_word(1) << (i % 64u);
    mlib_ops::xs(*this)[i / 64u] &= ~m;
    if (bit)
        mlib_ops::bits(*this)[i / 64u] |= m;
    else
        mlib_ops::bits(*this)[i / 64u] &= ~m;
    return *this;
}

namespace {

// The 64 bits of a plane of n words starting at bit position p (which may be
// negative: positions below 0 read 0).
mlib_word plane_window(const mlib_word* w, std::size_t n, long long p)
{
    // Nothing of the plane falls in this window, and going on would shift by 64 or more.
    if (p <= -64)
        return 0;
    // For p = -3, bit 0 of the plane lands at position 3 and the three positions below it read 0.
    if (p < 0)
        return n ? w[0] << static_cast<unsigned>(-p) : 0;
    // At p = 70, k is 1 and r is 6: 58 bits come from word 1 and the top 6 from word 2. Words past
    // the plane read 0.
    std::size_t k = static_cast<std::size_t>(p / 64);
    unsigned r = static_cast<unsigned>(p % 64);
    mlib_word value = k < n ? w[k] >> r : 0;
    // With r equal to 0 one word already fills the window, and a shift by 64 would be undefined.
    if (r && k + 1 < n)
        value |= w[k + 1] << (64u - r);
    return value;
}

}  // namespace

// Target bit i, for low <= i <= high, takes source bit i - low + offset where that bit is defined.
// The result tells whether any target digit changed.
bool MLIB_UINTEGER::copy_defined_bits(const MLIB_UINTEGER& source, int high, int low, int offset)
{
    long long distance = static_cast<long long>(offset) - low;
    // Both ends are clipped so that i and i + distance lie inside their values. With low 4 and
    // offset 0, distance is -4, so target bit 4 takes source bit 0.
    long long first = std::max<long long>({low, 0, -distance});
    long long last = std::min<long long>({high, static_cast<long long>(m_width) - 1,
                                          static_cast<long long>(source.m_width) - 1 - distance});
    // Covers high below low as well as ranges lying wholly outside either value.
    if (first > last)
        return false;
    const mlib_word* sb = mlib_ops::bits(source);
    const mlib_word* sx = mlib_ops::xs(source);
    std::size_t sn = mlib_ops::nwords(source);
    mlib_word* tb = mlib_ops::bits(*this);
    mlib_word* tx = mlib_ops::xs(*this);
    bool changed = false;
    for (long long word = first / 64; word <= last / 64; ++word) {
        long long base = word * 64;
        unsigned lo = static_cast<unsigned>(std::max(first, base) - base);
        unsigned hi = static_cast<unsigned>(std::min(last, base + 63) - base);
        // lo and hi are both inclusive, so a full word has hi - lo == 63 and must avoid a shift by
        // 64.
        mlib_word range = (hi - lo == 63) ? ~mlib_word(0) : ((mlib_word(1) << (hi - lo + 1)) - 1) << lo;
        mlib_word bits = plane_window(sb, sn, base + distance);
        // Undefined source positions drop out of the mask, so the target keeps its own digit
        // there.
        mlib_word mask = range & ~plane_window(sx, sn, base + distance);
        std::size_t t = static_cast<std::size_t>(word);
        // Must run before the writes below. An undefined target digit that becomes defined counts
        // as a change, even to 0.
        if ((tx[t] & mask) || ((tb[t] ^ bits) & mask))
            changed = true;
        tb[t] = (tb[t] & ~mask) | (bits & mask);
        tx[t] &= ~mask;
    }
    return changed;
}

bool MLIB_UINTEGER::has_x() const { return mlib_ops::any_x(*this); }

MLIB_UINTEGER& MLIB_UINTEGER::force_x()
{
    mlib_ops::all_x(*this);
    return *this;
}

// Undefined bits store 0 in the value plane, so has_x must also be asked: a value with an X is not
// zero.
bool MLIB_UINTEGER::is_zero() const
{
    const mlib_word* b = mlib_ops::bits(*this);
    for (std::size_t i = 0, n = mlib_ops::nwords(*this); i < n; ++i)
        if (b[i]) return false;
    return !has_x();
}

// The reader extends by kind before the low 32 bits are taken: a signed 4-bit -1 gives 0xFFFFFFFF,
// an unsigned 15 gives 15.
unsigned MLIB_UINTEGER::uint() const
{
    return static_cast<unsigned>(mlib_ops::bit_reader(*this)[0]);
}

// ---- text -----------------------------------------------------------------

const char* MLIB_UINTEGER::as_bin_string() const
{
    std::string s(m_width, '0');
    const mlib_word* b = mlib_ops::bits(*this);
    const mlib_word* x = mlib_ops::xs(*this);
    for (unsigned i = 0; i < m_width; ++i) {
        // Text runs from the most significant digit, so bit 0 goes to the last character.
        char& c = s[m_width - 1 - i];
        if ((x[i / 64u] >> (i % 64u)) & 1u)
            c = 'x';
        else if ((b[i / 64u] >> (i % 64u)) & 1u)
            c = '1';
    }
    return keep_text(m_bin_text, std::move(s));
}

const char* MLIB_UINTEGER::as_hex_string() const
{
    static const char digits[] = "0123456789ABCDEF";
    // Rounds up, so 5 bits take two digits; the positions above the width read 0.
    unsigned n = (m_width + 3u) / 4u;
    std::string s(n, '0');
    const mlib_word* b = mlib_ops::bits(*this);
    const mlib_word* x = mlib_ops::xs(*this);
    for (unsigned d = 0; d < n; ++d) {
        // A digit never straddles two words: 64 is a multiple of 4.
        unsigned pos = d * 4u;
        unsigned nib = static_cast<unsigned>((b[pos / 64u] >> (pos % 64u)) & 0xFu);
        unsigned xn = static_cast<unsigned>((x[pos / 64u] >> (pos % 64u)) & 0xFu);
        // One undefined bit hides its whole digit: 01x1 is written as a single x.
        s[n - 1 - d] = xn ? 'x' : digits[nib];
    }
    return keep_text(m_hex_text, std::move(s));
}

bool MLIB_UINTEGER::set_value_from_bin_string(const char* text)
{
    return parse_digits(text, 1);
}

bool MLIB_UINTEGER::set_value_from_hex_string(const char* text)
{
    return parse_digits(text, 4);
}

// Parses from the last character, which holds the lowest bits. The width can grow to fit the
// highest 1 but does not shrink: hex "1F" put into a 4-bit value makes it 5 bits wide. A null or
// malformed text returns false.
bool MLIB_UINTEGER::parse_digits(const char* text, unsigned bits_per_digit)
{
    if (!text) return false;
    std::size_t len = std::strlen(text);
    // Validate first so that a bad text leaves the value as it was; find the
    // highest 1 bit, which the width must keep.
    std::size_t need = m_width;
    for (std::size_t k = 0; k < len; ++k) {
        int v = digit_value(text[len - 1 - k], bits_per_digit);
        if (v < 0) return false;
        // Zeros and undefined digits do not widen the value, so those written beyond the width are
        // dropped.
        if (v > 0 && v < 16) {
            unsigned top = 0;
            while ((v >> (top + 1)) != 0) ++top;
            need = std::max<std::size_t>(need, k * bits_per_digit + top + 1);
        }
    }
    need = std::min<std::size_t>(need, MLIB_MAX_WIDTH);
    // The first change to the object, made after every character has passed the check.
    mlib_ops::set_width_raw(*this, static_cast<unsigned>(need));
    std::size_t n = mlib_ops::nwords(*this);
    mlib_word* b = mlib_ops::bits(*this);
    mlib_word* x = mlib_ops::xs(*this);
    std::fill(b, b + n, 0);
    std::fill(x, x + n, 0);
    for (std::size_t k = 0; k < len; ++k) {
        std::size_t base = k * bits_per_digit;
        if (base >= m_width) break;
        int v = digit_value(text[len - 1 - k], bits_per_digit);
        for (unsigned j = 0; j < bits_per_digit; ++j) {
            std::size_t pos = base + j;
            if (pos >= m_width) break;
            mlib_word m = mlib_word(1) << (pos % 64u);
            // In hex an x marks all four bits of its digit, as far as the width reaches.
            if (v == 16)
                x[pos / 64u] |= m;
            else if ((v >> j) & 1)
                b[pos / 64u] |= m;
        }
    }
    mlib_ops::normalize(*this);
    return true;
}
