// Generation of comparators into scratch directories, and the reference
// model of the six relations.
#ifndef COMPARE_SUPPORT_H
#define COMPARE_SUPPORT_H

#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "hdl_testing.h"
#include "nbl_generator.h"
#include "nbl_msg.h"

// The relations in the order alb, aeb, agb, ageb, aneb, aleb, for operands
// of 1 to 64 bits. Flipping the sign bits turns a two's-complement order into
// the unsigned one.
inline std::vector<hdl_testing::Bits> relations(std::uint64_t a, std::uint64_t b, int width, bool sign)
{
    std::uint64_t flip = sign ? std::uint64_t(1) << (width - 1) : 0;
    std::uint64_t x = a ^ flip, y = b ^ flip;
    using hdl_testing::Bits;
    return {Bits(1, x < y), Bits(1, x == y), Bits(1, x > y), Bits(1, x >= y), Bits(1, x != y), Bits(1, x <= y)};
}

#endif
