/*
 * Checks the Bits value type: its text form against its integer form, don't-care bits, and seeded
 * random fill. Text runs from the most significant bit down, while bit() counts from 0 at the
 * right.
 */
#include "hdl_testing.h"

#include <gtest/gtest.h>

#include <stdexcept>

using hdl_testing::Bits;

TEST(Bits, TextAndIntegerFormsAgree) {
  Bits b(10, 0x2a5);
  EXPECT_EQ(b.str(), "1010100101");
  EXPECT_EQ(b.to_u64(), 0x2a5u);
  EXPECT_TRUE(b.bit(0));
  EXPECT_FALSE(b.bit(1));
  EXPECT_TRUE(b.bit(9));
  EXPECT_EQ(Bits::parse("10_1010_0101"), b);

  // Values are cut to the width; wide values keep their low 64 bits.
  EXPECT_EQ(Bits(4, 0xff).str(), "1111");
  Bits wide(256, ~std::uint64_t{0});
  EXPECT_EQ(wide.str(), std::string(192, '0') + std::string(64, '1'));
  wide.set_bit(255, true);
  EXPECT_EQ(wide.str().front(), '1');
  EXPECT_EQ(wide.to_u64(), ~std::uint64_t{0});
  EXPECT_THROW(wide.bit(256), std::out_of_range);
}

TEST(Bits, DontCareBits) {
  // From the left: 1 is bit 3, x bit 2, - bit 1, 0 bit 0. A don't care reads as 0, so to_u64()
  // gives 0x8.
  Bits b = Bits::parse("1x-0");
  EXPECT_EQ(b.str(), "1--0");
  EXPECT_TRUE(b.has_dont_care());
  EXPECT_TRUE(b.is_dont_care(1));
  EXPECT_TRUE(b.is_dont_care(2));
  EXPECT_FALSE(b.bit(2));
  EXPECT_EQ(b.to_u64(), 0x8u);
  b.set_bit(1, true);
  EXPECT_EQ(b.str(), "1-10");
  EXPECT_EQ(Bits::dont_care(3).str(), "---");
  EXPECT_FALSE(Bits(3, 5).has_dont_care());
  EXPECT_THROW(Bits::parse("10z1"), std::invalid_argument);
}

TEST(Bits, RandomFillsEveryBitFromTheSeed) {
  std::mt19937_64 r1(7), r2(7);
  Bits a = Bits::random(200, r1);
  EXPECT_EQ(a, Bits::random(200, r2));
  EXPECT_EQ(a.width(), 200u);
  // Both halves and the top word carry random content, not zeros.
  EXPECT_NE(a.str().substr(0, 72).find('1'), std::string::npos);
  // Character 0 is bit 199, so characters from 136 on are bits 63 to 0.
  EXPECT_NE(a.str().substr(136).find('1'), std::string::npos);
  // r1 has advanced past the first fill.
  EXPECT_NE(a, Bits::random(200, r1));
}
