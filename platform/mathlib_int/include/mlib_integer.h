// Wide integers of any bit width whose bits may also be undefined (X).
//
// MLIB_UINTEGER is an unsigned value of a fixed width; MLIB_SINTEGER is the
// same storage read as a two's-complement number.  Both are plain values:
// copyable, movable, passed and returned by value.
//
// Fixed conventions (they reach generated text, so they do not change):
//
//  * Bit 0 is the least significant bit.  A width of 0 is taken as width 1;
//    widths above MLIB_MAX_WIDTH are clamped to it.
//  * Arithmetic wraps modulo 2^width.  Compound operators (+=, -=, <<=, ...)
//    keep the left operand's width; the free +, -, &, |, ^ give a value as
//    wide as the wider operand; the free * gives the full product, as wide
//    as both operand widths together.  Shifts keep the operand's width.
//  * Whenever a value is read at a larger width than it holds (resizing,
//    mixing widths, reading a bit above the width), an MLIB_UINTEGER extends
//    with 0 bits and an MLIB_SINTEGER repeats its top (sign) bit.  Each
//    operand extends by its own kind, also when the two kinds are mixed.
//  * Right shift: logical for MLIB_UINTEGER, arithmetic (sign-filling) for
//    MLIB_SINTEGER.
//  * Comparisons compare the integers the values stand for, whatever their
//    widths and kinds: MLIB_UINTEGER(15, 4) == MLIB_UINTEGER(15, 8), and
//    MLIB_SINTEGER(-1, 4) < MLIB_UINTEGER(0, 1).  Equality also counts the
//    undefined bits: two values are equal only when the same bits are X and
//    the defined bits agree.  A value with X bits never equals a number.
//  * Undefined bits: the bitwise operators follow the usual three-valued
//    logic (0 AND X = 0, 1 OR X = 1, NOT X = X, X XOR anything = X); shifts
//    move X bits like any others; +, -, *, ++, --, negation give a result whose
//    bits are all X when any operand bit is X.  Where a number is read
//    (uint, bit, ordering comparisons), an X bit reads as 0.
//  * Binary text (as_bin_string) has exactly width digits, most significant
//    first: '0', '1', and 'x' for an undefined bit.
//  * Hexadecimal text (as_hex_string) has exactly ceil(width / 4) digits,
//    most significant first, with leading zeros; letters are UPPER CASE
//    ("0F3A"); a digit with any undefined bit prints as 'x'.  Positions
//    above the width in the top digit read as 0 (also for MLIB_SINTEGER).
//  * Reading text (set_value_from_bin_string, set_value_from_hex_string):
//    digits 0/1 resp. 0-9, a-f, A-F, and 'x' or 'X' for undefined bits (four
//    per hexadecimal digit), most significant first, no prefix, no sign.
//    The value keeps its width and grows just enough to keep every 1 bit of
//    the text; a shorter text is extended with 0 bits, and 0 or X digits
//    above the width are dropped.  An empty text gives 0.  A text holding
//    any other character (or a null pointer) leaves the value unchanged and
//    the call answers false.
//  * The C strings returned by as_bin_string and as_hex_string belong to
//    the value and stay valid until the value next changes or is destroyed.
//    Reading them is not safe from several threads on one value.
#ifndef MLIB_INTEGER_H
#define MLIB_INTEGER_H

#include <cstdint>
#include <string>
#include <vector>

// Largest width a value takes (16M bits); larger requests are clamped.
constexpr unsigned MLIB_MAX_WIDTH = 1u << 24;

class MLIB_SINTEGER;

class MLIB_UINTEGER {
public:
    // Zero of width 1.
    MLIB_UINTEGER();
    // A width-bit value holding value (fitted to the width), every bit
    // defined.
    MLIB_UINTEGER(unsigned value, unsigned width);
    MLIB_UINTEGER(const MLIB_UINTEGER& other);
    MLIB_UINTEGER(MLIB_UINTEGER&& other) noexcept;
    ~MLIB_UINTEGER();

    // Takes over the other's width and bits; the kind (unsigned or signed)
    // of this object stays.
    MLIB_UINTEGER& operator=(const MLIB_UINTEGER& other);
    MLIB_UINTEGER& operator=(MLIB_UINTEGER&& other) noexcept;
    // The number fitted to the current width; every bit defined.
    MLIB_UINTEGER& operator=(unsigned value);

    // ---- text -----------------------------------------------------------
    bool set_value_from_bin_string(const char* text);
    bool set_value_from_hex_string(const char* text);
    const char* as_bin_string() const;
    const char* as_hex_string() const;

    // ---- width and bits -------------------------------------------------
    unsigned width() const { return m_width; }
    // Resizes to width (0 taken as 1): keeps the low bits, extends by kind.
    MLIB_UINTEGER& bitwidth(unsigned width);
    // Bit index as 0 or 1 (an X bit reads 0).
    unsigned bit(unsigned index) const;
    // Sets bit index (below the width) to the defined bit (0 for 0, 1 for
    // any other number); an index outside the width changes nothing.
    MLIB_UINTEGER& set_bit(int index, unsigned bit);
    // Whether bit index is undefined; the second argument is not used.
    bool is_x(int index, int unused = 0) const;
    // Whether any bit is undefined.
    bool has_x() const;
    // Makes every bit undefined.
    MLIB_UINTEGER& force_x();
    // Bits low..high of this value take the defined bits of source read from
    // position offset up (bit i from source bit i - low + offset); positions
    // outside either value and undefined source bits are left as they are.
    // Returns whether any bit changed, an undefined bit becoming defined
    // included.
    bool copy_defined_bits(const MLIB_UINTEGER& source, int high, int low, int offset);
    // True when every bit is a defined 0.
    bool is_zero() const;
    // The low 32 bits as a number (extended by kind when narrower).
    unsigned uint() const;
    bool is_signed() const { return m_signed; }

    // ---- arithmetic and logic in place (modulo 2^width) -------------------
    MLIB_UINTEGER& operator+=(const MLIB_UINTEGER& other);
    MLIB_UINTEGER& operator+=(unsigned value);
    MLIB_UINTEGER& operator-=(const MLIB_UINTEGER& other);
    MLIB_UINTEGER& operator-=(unsigned value);
    MLIB_UINTEGER& operator++();
    MLIB_UINTEGER operator++(int);
    MLIB_UINTEGER& operator--();
    MLIB_UINTEGER operator--(int);
    MLIB_UINTEGER& operator<<=(unsigned count);
    MLIB_UINTEGER& operator>>=(unsigned count);
    MLIB_UINTEGER& operator&=(const MLIB_UINTEGER& other);

protected:
    struct signed_tag {};
    explicit MLIB_UINTEGER(signed_tag);

    // Adds (or subtracts) other read at this value's width by its kind.
    void add_value(const MLIB_UINTEGER& other, bool subtract);
    // Negates in place (two's complement at the same width).
    void negate();
    // Sets the value from a signed number, fitted to the current width.
    void assign_number(std::int64_t value);

private:
    friend class mlib_ops;

    // Storage: ceil(width / 64) words of bit values followed by as many
    // words of undefined-bit flags.  Values up to 64 bits live in m_small
    // (bits, flags) and need no allocation; wider ones in m_big.  Bits above
    // the width are 0 in both halves, and a bit flagged undefined holds 0.
    unsigned m_width = 1;
    bool m_signed = false;                 // fixed by the constructor
    std::uint64_t m_small[2] = {0, 0};
    std::vector<std::uint64_t> m_big;
    mutable std::string m_bin_text;        // buffers behind the C strings
    mutable std::string m_hex_text;

    void become_width_one_zero() noexcept;
    bool parse_digits(const char* text, unsigned bits_per_digit);
};

// Two's-complement wide integer: the same operations, with sign extension,
// arithmetic right shift and signed comparisons.
class MLIB_SINTEGER : public MLIB_UINTEGER {
public:
    MLIB_SINTEGER();
    MLIB_SINTEGER(int value, unsigned width);
    MLIB_SINTEGER(unsigned value, unsigned width);
    // The same width and bits, read as two's complement.
    explicit MLIB_SINTEGER(const MLIB_UINTEGER& other);
    MLIB_SINTEGER(const MLIB_SINTEGER& other);
    MLIB_SINTEGER(MLIB_SINTEGER&& other) noexcept;

    MLIB_SINTEGER& operator=(const MLIB_SINTEGER& other);
    MLIB_SINTEGER& operator=(MLIB_SINTEGER&& other) noexcept;
    MLIB_SINTEGER& operator=(const MLIB_UINTEGER& other);
    MLIB_SINTEGER& operator=(int value);
    MLIB_SINTEGER& operator=(unsigned value);

    // The negated value at the same width (the most negative value maps to
    // itself).
    MLIB_SINTEGER twos_complement() const;
    // Negates in place.
    MLIB_SINTEGER& complement_me();

    MLIB_SINTEGER& bitwidth(unsigned width);
    MLIB_SINTEGER& set_bit(int index, unsigned bit);
    MLIB_SINTEGER& force_x();

    MLIB_SINTEGER& operator+=(const MLIB_UINTEGER& other);
    MLIB_SINTEGER& operator+=(int value);
    MLIB_SINTEGER& operator+=(unsigned value);
    MLIB_SINTEGER& operator-=(const MLIB_UINTEGER& other);
    MLIB_SINTEGER& operator-=(int value);
    MLIB_SINTEGER& operator-=(unsigned value);
    MLIB_SINTEGER& operator++();
    MLIB_SINTEGER operator++(int);
    MLIB_SINTEGER& operator--();
    MLIB_SINTEGER operator--(int);
    MLIB_SINTEGER& operator<<=(unsigned count);
    MLIB_SINTEGER& operator>>=(unsigned count);
    MLIB_SINTEGER& operator&=(const MLIB_UINTEGER& other);
};

// ---- free operators: MLIB_UINTEGER results -------------------------------
MLIB_UINTEGER operator+(const MLIB_UINTEGER& a, const MLIB_UINTEGER& b);
MLIB_UINTEGER operator+(const MLIB_UINTEGER& a, unsigned b);
MLIB_UINTEGER operator-(const MLIB_UINTEGER& a, const MLIB_UINTEGER& b);
MLIB_UINTEGER operator-(const MLIB_UINTEGER& a, unsigned b);
MLIB_UINTEGER operator*(const MLIB_UINTEGER& a, const MLIB_UINTEGER& b);
MLIB_UINTEGER operator<<(const MLIB_UINTEGER& a, unsigned count);
MLIB_UINTEGER operator>>(const MLIB_UINTEGER& a, unsigned count);
MLIB_UINTEGER operator~(const MLIB_UINTEGER& a);
MLIB_UINTEGER operator&(const MLIB_UINTEGER& a, const MLIB_UINTEGER& b);
MLIB_UINTEGER operator|(const MLIB_UINTEGER& a, const MLIB_UINTEGER& b);
MLIB_UINTEGER operator^(const MLIB_UINTEGER& a, const MLIB_UINTEGER& b);

// ---- free operators: MLIB_SINTEGER results -------------------------------
MLIB_SINTEGER operator+(const MLIB_SINTEGER& a, const MLIB_SINTEGER& b);
MLIB_SINTEGER operator+(const MLIB_SINTEGER& a, int b);
MLIB_SINTEGER operator+(const MLIB_SINTEGER& a, unsigned b);
MLIB_SINTEGER operator-(const MLIB_SINTEGER& a, const MLIB_SINTEGER& b);
MLIB_SINTEGER operator-(const MLIB_SINTEGER& a, int b);
MLIB_SINTEGER operator-(const MLIB_SINTEGER& a, unsigned b);
MLIB_SINTEGER operator*(const MLIB_SINTEGER& a, const MLIB_SINTEGER& b);
MLIB_SINTEGER operator<<(const MLIB_SINTEGER& a, unsigned count);
MLIB_SINTEGER operator>>(const MLIB_SINTEGER& a, unsigned count);
MLIB_SINTEGER operator~(const MLIB_SINTEGER& a);
MLIB_SINTEGER operator&(const MLIB_SINTEGER& a, const MLIB_SINTEGER& b);
MLIB_SINTEGER operator|(const MLIB_SINTEGER& a, const MLIB_SINTEGER& b);
MLIB_SINTEGER operator^(const MLIB_SINTEGER& a, const MLIB_SINTEGER& b);

// ---- comparisons (of the integers the values stand for) ------------------
bool operator==(const MLIB_UINTEGER& a, const MLIB_UINTEGER& b);
bool operator!=(const MLIB_UINTEGER& a, const MLIB_UINTEGER& b);
bool operator<(const MLIB_UINTEGER& a, const MLIB_UINTEGER& b);
bool operator<=(const MLIB_UINTEGER& a, const MLIB_UINTEGER& b);
bool operator>(const MLIB_UINTEGER& a, const MLIB_UINTEGER& b);
bool operator>=(const MLIB_UINTEGER& a, const MLIB_UINTEGER& b);

bool operator==(const MLIB_UINTEGER& a, unsigned b);
bool operator!=(const MLIB_UINTEGER& a, unsigned b);
bool operator<(const MLIB_UINTEGER& a, unsigned b);
bool operator<=(const MLIB_UINTEGER& a, unsigned b);
bool operator>(const MLIB_UINTEGER& a, unsigned b);
bool operator>=(const MLIB_UINTEGER& a, unsigned b);

bool operator==(const MLIB_SINTEGER& a, int b);
bool operator!=(const MLIB_SINTEGER& a, int b);
bool operator<(const MLIB_SINTEGER& a, int b);
bool operator<=(const MLIB_SINTEGER& a, int b);
bool operator>(const MLIB_SINTEGER& a, int b);
bool operator>=(const MLIB_SINTEGER& a, int b);

bool operator==(const MLIB_SINTEGER& a, unsigned b);
bool operator!=(const MLIB_SINTEGER& a, unsigned b);
bool operator<(const MLIB_SINTEGER& a, unsigned b);
bool operator<=(const MLIB_SINTEGER& a, unsigned b);
bool operator>(const MLIB_SINTEGER& a, unsigned b);
bool operator>=(const MLIB_SINTEGER& a, unsigned b);

#endif  // MLIB_INTEGER_H
