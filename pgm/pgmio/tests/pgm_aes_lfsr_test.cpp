// The key-stream generator on small registers worked out by hand.

#include <gtest/gtest.h>

#include <vector>

#include "pgmio_aes_lfsr.h"

namespace {

std::vector<uint8_t> state_of(const pgm_aes_lfsr &g) {
  std::vector<uint8_t> s(size_t(g.n_bytes()));
  g.get_state(s.data());
  return s;
}

TEST(PgmAesLfsr, FourBitRegisterSteps) {
  // Taps 3 and 1: mask 0b1010.  From 0b1001: top set, 1001 ^ 1010 = 0011,
  // shifted with the old top in bit 0 gives 0111; then 1110; then
  // 1110 ^ 1010 = 0100 -> 1001.
  const int taps[] = {3, 1};
  const uint8_t seed[] = {0x09};
  pgm_aes_lfsr g(taps, 2, seed);
  EXPECT_EQ(g.length(), 4);
  const uint8_t expect[] = {0x07, 0x0E, 0x09};
  for (uint8_t e : expect) {
    g.step();
    EXPECT_EQ(state_of(g), std::vector<uint8_t>{e});
  }
}

TEST(PgmAesLfsr, StartsAtOneWithoutSeed) {
  const int taps[] = {3, 1};
  pgm_aes_lfsr g(taps, 2, nullptr);
  EXPECT_EQ(state_of(g), std::vector<uint8_t>{0x01});
  g.step(3);
  EXPECT_EQ(state_of(g), std::vector<uint8_t>{0x08});
  g.step();  // 1000 ^ 1010 = 0010 -> 0100 | 1
  EXPECT_EQ(state_of(g), std::vector<uint8_t>{0x05});
}

TEST(PgmAesLfsr, NineBitRegisterCarriesAcrossBytesAndClearsUnusedBits) {
  // Taps 8 and 4: mask 0x110.  The seed's bits above bit 8 are not state.
  const int taps[] = {8, 4};
  const uint8_t seed[] = {0xFF, 0xFF};
  pgm_aes_lfsr g(taps, 2, seed);
  EXPECT_EQ(g.n_bytes(), 2);
  EXPECT_EQ(state_of(g), (std::vector<uint8_t>{0xFF, 0x01}));
  g.step();  // 0x1FF ^ 0x110 = 0x0EF -> 0x1DE | 1
  EXPECT_EQ(state_of(g), (std::vector<uint8_t>{0xDF, 0x01}));
  g.step();  // 0x1DF ^ 0x110 = 0x0CF -> 0x19E | 1
  EXPECT_EQ(state_of(g), (std::vector<uint8_t>{0x9F, 0x01}));

  const uint8_t bit7[] = {0x80, 0x00};
  pgm_aes_lfsr h(taps, 2, bit7);
  h.step();  // bit 7 moves into byte 1 without feedback
  EXPECT_EQ(state_of(h), (std::vector<uint8_t>{0x00, 0x01}));
  h.step();  // 0x100 ^ 0x110 = 0x010 -> 0x020 | 1
  EXPECT_EQ(state_of(h), (std::vector<uint8_t>{0x21, 0x00}));
}

// The register as a list of bits, stepped as the generator's description says.
struct BitModel {
  std::vector<bool> bits;
  std::vector<int> taps;
  void step() {
    const size_t top = bits.size() - 1;
    const bool out = bits[top];
    if (out)
      for (int t : taps) bits[size_t(t)] = !bits[size_t(t)];
    for (size_t i = top; i > 0; --i) bits[i] = bits[i - 1];
    bits[0] = out;
  }
  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> out((bits.size() + 7) / 8, 0);
    for (size_t i = 0; i < bits.size(); ++i)
      if (bits[i]) out[i / 8] |= uint8_t(1u << (i % 8));
    return out;
  }
};

TEST(PgmAesLfsr, SingleAndBulkStepsFollowTheBitModel) {
  // Short, byte-sized, word-sized and longer registers, the scheme's own
  // 64-bit generator among them; step counts below, at and past the sizes the
  // generator takes at once.
  const std::vector<std::vector<int>> tap_lists = {{5, 2},       {7, 3, 2},      {8, 4},   {12, 11, 5, 0},
                                                   {31, 6},      {62, 60, 1},    {63, 54, 39, 32, 30, 18},
                                                   {64, 1},      {70, 33, 9}};
  for (const std::vector<int> &taps : tap_lists) {
    const int length = taps[0] + 1;
    uint8_t seed[9];
    for (int i = 0; i < 9; ++i) seed[i] = uint8_t(0x9D * (i + 1) + taps[0]);
    BitModel model{std::vector<bool>(size_t(length)), taps};
    for (int i = 0; i < length; ++i) model.bits[size_t(i)] = (seed[i / 8] >> (i % 8)) & 1;
    pgm_aes_lfsr bulk(taps.data(), int(taps.size()), seed);
    pgm_aes_lfsr single(taps.data(), int(taps.size()), seed);
    ASSERT_EQ(state_of(bulk), model.bytes()) << "length " << length;
    for (int n : {0, 1, 7, 8, 9, 15, 16, 63, 64, 64, 65, 200}) {
      bulk.step(n);
      for (int i = 0; i < n; ++i) {
        single.step();
        model.step();
      }
      ASSERT_EQ(state_of(bulk), model.bytes()) << "length " << length << ", " << n << " steps";
      ASSERT_EQ(state_of(single), model.bytes()) << "length " << length << ", " << n << " steps";
    }
  }
}

TEST(PgmAesLfsr, WalkGivesEachStateBeforeItsSteps) {
  const std::vector<std::vector<int>> tap_lists = {{5, 2}, {12, 11, 5, 0}, {63, 54, 39, 32, 30, 18}};
  for (const std::vector<int> &taps : tap_lists) {
    const int length = taps[0] + 1;
    const uint8_t seed[8] = {0x3C, 0xA5, 0x5A, 0x0F, 0xF0, 0x99, 0x66, 0xC3};
    BitModel model{std::vector<bool>(size_t(length)), taps};
    for (int i = 0; i < length; ++i) model.bits[size_t(i)] = (seed[i / 8] >> (i % 8)) & 1;
    pgm_aes_lfsr gen(taps.data(), int(taps.size()), seed);
    for (int n : {1, 64, 40}) {
      uint64_t states[5];
      gen.walk(states, 5, n);
      for (int k = 0; k < 5; ++k) {
        uint64_t expect = 0;
        for (int i = 0; i < length; ++i) expect |= uint64_t(model.bits[size_t(i)]) << i;
        ASSERT_EQ(states[k], expect) << "length " << length << ", " << n << " steps, state " << k;
        for (int i = 0; i < n; ++i) model.step();
      }
    }
    EXPECT_EQ(state_of(gen), model.bytes());
  }
}

}  // namespace
