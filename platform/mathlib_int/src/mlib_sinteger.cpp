// The two's-complement form: constructors, negation and operators that
// keep the signed type.
#include "mlib_internal.h"

#include <algorithm>
#include <utility>

MLIB_SINTEGER::MLIB_SINTEGER() : MLIB_UINTEGER(signed_tag{}) {}

// The width is set before the number because assign_number fills and masks the words of the
// current width. MLIB_SINTEGER(-1, 100) therefore fills two words with ones and keeps 36 bits of
// the second. Width 0 is raised to 1.
MLIB_SINTEGER::MLIB_SINTEGER(int value, unsigned width) : MLIB_UINTEGER(signed_tag{})
{
    mlib_ops::set_width_raw(*this, width);
    assign_number(value);
}

// The sign still comes from the top bit of the chosen width: 0xFFFFFFFF reads as -1 at width 32
// but as 4294967295 at width 33.
MLIB_SINTEGER::MLIB_SINTEGER(unsigned value, unsigned width) : MLIB_UINTEGER(signed_tag{})
{
    mlib_ops::set_width_raw(*this, width);
    assign_number(value);
}

// Takes over width and bits, not the kind, so the pattern is read anew: an unsigned 4-bit 15
// (1111) becomes -1.
MLIB_SINTEGER::MLIB_SINTEGER(const MLIB_UINTEGER& other) : MLIB_UINTEGER(signed_tag{})
{
    MLIB_UINTEGER::operator=(other);
}

// The base copy constructor does not carry m_signed over, so the base is built with signed_tag and
// then assigned, which leaves the kind alone.
MLIB_SINTEGER::MLIB_SINTEGER(const MLIB_SINTEGER& other) : MLIB_UINTEGER(signed_tag{})
{
    MLIB_UINTEGER::operator=(other);
}

// The base move assignment swaps, so other is left holding the value this object was just
// constructed with.
MLIB_SINTEGER::MLIB_SINTEGER(MLIB_SINTEGER&& other) noexcept : MLIB_UINTEGER(signed_tag{})
{
    MLIB_UINTEGER::operator=(std::move(other));
}

MLIB_SINTEGER& MLIB_SINTEGER::operator=(const MLIB_SINTEGER& other)
{
    MLIB_UINTEGER::operator=(other);
    return *this;
}

// This is a swap in the base: other receives the old value of this object, and both stay signed.
MLIB_SINTEGER& MLIB_SINTEGER::operator=(MLIB_SINTEGER&& other) noexcept
{
    MLIB_UINTEGER::operator=(std::move(other));
    return *this;
}

MLIB_SINTEGER& MLIB_SINTEGER::operator=(const MLIB_UINTEGER& other)
{
    MLIB_UINTEGER::operator=(other);
    return *this;
}

// Keeps the present width and cuts the number to it: 300 assigned to an 8-bit value leaves 44.
MLIB_SINTEGER& MLIB_SINTEGER::operator=(int value)
{
    assign_number(value);
    return *this;
}

MLIB_SINTEGER& MLIB_SINTEGER::operator=(unsigned value)
{
    assign_number(value);
    return *this;
}

// Negates a copy and leaves this object as it was; complement_me is the in-place form.
MLIB_SINTEGER MLIB_SINTEGER::twos_complement() const
{
    MLIB_SINTEGER r(*this);
    r.negate();
    return r;
}

MLIB_SINTEGER& MLIB_SINTEGER::complement_me()
{
    negate();
    return *this;
}

// The base resizes by m_signed, so growth repeats the top bit: 1000 (-8) at width 6 becomes
// 111000, still -8.
MLIB_SINTEGER& MLIB_SINTEGER::bitwidth(unsigned width)
{
    MLIB_UINTEGER::bitwidth(width);
    return *this;
}

// Writing the top bit changes the sign: 0111 (7) with bit 3 set becomes 1111 (-1).
MLIB_SINTEGER& MLIB_SINTEGER::set_bit(int index, unsigned bit)
{
    MLIB_UINTEGER::set_bit(index, bit);
    return *this;
}

MLIB_SINTEGER& MLIB_SINTEGER::force_x()
{
    MLIB_UINTEGER::force_x();
    return *this;
}

MLIB_SINTEGER& MLIB_SINTEGER::operator+=(const MLIB_UINTEGER& other)
{
    MLIB_UINTEGER::operator+=(other);
    return *this;
}

MLIB_SINTEGER& MLIB_SINTEGER::operator+=(int value)
{
    // Wrapping the int as a signed 32-bit operand keeps its sign when this value is wider; as an
    // unsigned one, -1 would add 4294967295.
    add_value(MLIB_SINTEGER(value, 32), false);
    return *this;
}

MLIB_SINTEGER& MLIB_SINTEGER::operator+=(unsigned value)
{
    MLIB_UINTEGER::operator+=(value);
    return *this;
}

MLIB_SINTEGER& MLIB_SINTEGER::operator-=(const MLIB_UINTEGER& other)
{
    MLIB_UINTEGER::operator-=(other);
    return *this;
}

MLIB_SINTEGER& MLIB_SINTEGER::operator-=(int value)
{
    // The flag asks for subtraction, so the value is not negated as an int, which would overflow
    // for the smallest int.
    add_value(MLIB_SINTEGER(value, 32), true);
    return *this;
}

MLIB_SINTEGER& MLIB_SINTEGER::operator-=(unsigned value)
{
    MLIB_UINTEGER::operator-=(value);
    return *this;
}

MLIB_SINTEGER& MLIB_SINTEGER::operator++()
{
    MLIB_UINTEGER::operator++();
    return *this;
}

MLIB_SINTEGER MLIB_SINTEGER::operator++(int)
{
    // The copy must be taken before the base changes this object, since the old value is what the
    // caller gets.
    MLIB_SINTEGER old(*this);
    MLIB_UINTEGER::operator++();
    return old;
}

MLIB_SINTEGER& MLIB_SINTEGER::operator--()
{
    MLIB_UINTEGER::operator--();
    return *this;
}

MLIB_SINTEGER MLIB_SINTEGER::operator--(int)
{
    MLIB_SINTEGER old(*this);
    MLIB_UINTEGER::operator--();
    return old;
}

MLIB_SINTEGER& MLIB_SINTEGER::operator<<=(unsigned count)
{
    MLIB_UINTEGER::operator<<=(count);
    return *this;
}

MLIB_SINTEGER& MLIB_SINTEGER::operator>>=(unsigned count)
{
    MLIB_UINTEGER::operator>>=(count);
    return *this;
}

MLIB_SINTEGER& MLIB_SINTEGER::operator&=(const MLIB_UINTEGER& other)
{
    MLIB_UINTEGER::operator&=(other);
    return *this;
}

// ---- free operators -------------------------------------------------------

namespace {

// Works on a signed copy, so widening repeats the sign bit and narrowing keeps the low bits; a
// itself is untouched.
MLIB_SINTEGER signed_at_width(const MLIB_SINTEGER& a, unsigned width)
{
    MLIB_SINTEGER r(a);
    r.bitwidth(width);
    return r;
}

}  // namespace

MLIB_DEFINE_FREE_OPERATORS(MLIB_SINTEGER, signed_at_width)

MLIB_SINTEGER operator+(const MLIB_SINTEGER& a, int b)
{
    MLIB_SINTEGER r(a);
    r += b;
    return r;
}

MLIB_SINTEGER operator-(const MLIB_SINTEGER& a, int b)
{
    MLIB_SINTEGER r(a);
    r -= b;
    return r;
}

// ---- comparisons with numbers ---------------------------------------------

bool operator==(const MLIB_SINTEGER& a, int b) { return mlib_ops::equal(a, MLIB_SINTEGER(b, 32)); }
// The int is read as a signed 32-bit value, so widths need not agree: a 4-bit 1111 equals -1.
bool operator!=(const MLIB_SINTEGER& a, int b) { return !mlib_ops::equal(a, MLIB_SINTEGER(b, 32)); }
bool operator<(const MLIB_SINTEGER& a, int b) { return mlib_ops::compare(a, MLIB_SINTEGER(b, 32)) < 0; }
bool operator<=(const MLIB_SINTEGER& a, int b) { return mlib_ops::compare(a, MLIB_SINTEGER(b, 32)) <= 0; }
bool operator>(const MLIB_SINTEGER& a, int b) { return mlib_ops::compare(a, MLIB_SINTEGER(b, 32)) > 0; }
bool operator>=(const MLIB_SINTEGER& a, int b) { return mlib_ops::compare(a, MLIB_SINTEGER(b, 32)) >= 0; }

// Here the number is unsigned, so a signed value of -1 is not equal to 0xFFFFFFFFu, although their
// low 32 bits agree.
bool operator==(const MLIB_SINTEGER& a, unsigned b) { return mlib_ops::equal(a, MLIB_UINTEGER(b, 32)); }
bool operator!=(const MLIB_SINTEGER& a, unsigned b) { return !mlib_ops::equal(a, MLIB_UINTEGER(b, 32)); }
bool operator<(const MLIB_SINTEGER& a, unsigned b) { return mlib_ops::compare(a, MLIB_UINTEGER(b, 32)) < 0; }
bool operator<=(const MLIB_SINTEGER& a, unsigned b) { return mlib_ops::compare(a, MLIB_UINTEGER(b, 32)) <= 0; }
bool operator>(const MLIB_SINTEGER& a, unsigned b) { return mlib_ops::compare(a, MLIB_UINTEGER(b, 32)) > 0; }
bool operator>=(const MLIB_SINTEGER& a, unsigned b) { return mlib_ops::compare(a, MLIB_UINTEGER(b, 32)) >= 0; }
