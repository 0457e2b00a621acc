// Models of the shifters and group encoders of the core library, shared by
// the checks of both languages.
#pragma once

#include <cstdint>

#include "internal_formats.h"

namespace mrvfpc_lib_model {

// The barrel shifters: a left shift fills with zeros and loses the bits
// past the top; a right shift copies the top bit into the vacated places.
// The 36-bit right shifters take amounts from 48 as 16 less.
inline std::uint64_t shifted(unsigned width, bool right, std::uint64_t value, unsigned amount)
{
    if (!right)
        return amount >= width ? 0 : (value << amount) & mask(width);
    if (width == 36 && amount >= 48)
        amount -= 16;
    const bool negative = (value >> (width - 1)) & 1;
    const std::uint64_t kept = amount >= width ? 0 : value >> amount;
    const std::uint64_t fill = negative ? mask(width) & ~(amount >= width ? 0 : mask(width - amount)) : 0;
    return kept | fill;
}

// The signed group encoder: the offset plus the place (0 to 3 from the top)
// of the first bit of the four that differs from the sign; 0 when none does.
inline std::uint64_t signed_group_position(unsigned offset, bool sign, std::uint64_t group)
{
    const std::uint64_t differs = group ^ (sign ? 15u : 0u);
    for (unsigned bit = 4; bit >= 1; --bit)
        if ((differs >> (bit - 1)) & 1)
            return offset + 4 - bit;
    return 0;
}

// The unsigned group encoder: the start plus the zeros above the first one
// of the six bits; 0 when there is no one.
inline std::uint64_t unsigned_group_position(unsigned start, std::uint64_t group)
{
    for (unsigned bit = 6; bit >= 1; --bit)
        if ((group >> (bit - 1)) & 1)
            return start + 6 - bit;
    return 0;
}

}  // namespace mrvfpc_lib_model
