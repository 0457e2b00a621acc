#include "memarea.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <numeric>

using flashtest::bytes_of;
using flashtest::regions_of;
using Regions = std::vector<std::pair<uint32_t, uint32_t>>;

namespace {

std::vector<uint8_t> pattern(size_t length, uint8_t seed)
{
  std::vector<uint8_t> bytes(length);
  std::iota(bytes.begin(), bytes.end(), seed);
  return bytes;
}

void insert(MEMAREA& image, uint32_t address, const std::vector<uint8_t>& bytes)
{
  ASSERT_EQ(image.insert_data(address, bytes.data(), static_cast<uint32_t>(bytes.size())), 0);
}

TEST(MemArea, InsertsThatMeetAreJoined)
{
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, uint32_t>> inserts; // (address, length)
    Regions regions;
  };
  const Case cases[] = {
      {"end meets start", {{0x100, 0x10}, {0x110, 0x10}}, {{0x100, 0x20}}},
      {"start meets end", {{0x110, 0x10}, {0x100, 0x10}}, {{0x100, 0x20}}},
      {"fills the gap exactly", {{0x100, 0x10}, {0x120, 0x10}, {0x110, 0x10}}, {{0x100, 0x30}}},
      {"apart, inserted backwards", {{0x300, 4}, {0x200, 4}, {0x100, 4}}, {{0x100, 4}, {0x200, 4}, {0x300, 4}}},
      {"between two, touching neither", {{0x100, 4}, {0x300, 4}, {0x200, 4}}, {{0x100, 4}, {0x200, 4}, {0x300, 4}}},
      {"touches the later one only", {{0x100, 4}, {0x300, 4}, {0x2F0, 0x10}}, {{0x100, 4}, {0x2F0, 0x14}}},
      // Overlapping data (two input files covering the same bytes) is one
      // region, not two regions listing the same bytes twice.
      {"overlaps the end", {{0x100, 0x10}, {0x108, 0x10}}, {{0x100, 0x18}}},
      {"inside", {{0x100, 0x10}, {0x104, 4}}, {{0x100, 0x10}}},
      {"covers several", {{0x100, 4}, {0x110, 4}, {0x120, 4}, {0x0F0, 0x40}}, {{0x0F0, 0x40}}},
      {"overlap then small insert before", {{0x100, 0x10}, {0x108, 0x10}, {0x50, 1}}, {{0x50, 1}, {0x100, 0x18}}},
      {"across a page boundary", {{0xFFF0, 0x20}}, {{0xFFF0, 0x10}, {0x10000, 0x10}}},
      {"joins at a page boundary only within the page", {{0xFFF0, 0x10}, {0x10000, 0x10}}, {{0xFFF0, 0x10}, {0x10000, 0x10}}},
  };
  for (const Case& c : cases) {
    MEMAREA image;
    uint8_t seed = 0;
    for (auto [address, length] : c.inserts)
      insert(image, address, pattern(length, seed += 0x40));
    EXPECT_EQ(regions_of(image), c.regions) << c.what;
  }
}

TEST(MemArea, LaterDataWinsWhereInsertsOverlap)
{
  MEMAREA image;
  insert(image, 0x100, {1, 2, 3, 4});
  insert(image, 0x102, {9, 9, 9});
  flashtest::ByteMap expected;
  flashtest::add_bytes(expected, 0x100, {1, 2, 9, 9, 9});
  EXPECT_EQ(bytes_of(image), expected);
}

TEST(MemArea, WalkIsInAddressOrderAcrossPages)
{
  MEMAREA image;
  insert(image, 0x30000, pattern(8, 0));
  insert(image, 0x12, pattern(2, 0));
  insert(image, 0x1FFFE, pattern(4, 0)); // runs into page 0x20000
  insert(image, 0x10, pattern(1, 0));
  EXPECT_EQ(regions_of(image),
            (Regions{{0x10, 1}, {0x12, 2}, {0x1FFFE, 2}, {0x20000, 2}, {0x30000, 8}}));
  EXPECT_TRUE(MEMAREA().begin() == MEMAREA().end());
}

TEST(MemArea, LongRangeIsStoredWithItsBytes)
{
  MEMAREA image;
  const std::vector<uint8_t> data = pattern(3 * 65536 + 100, 7);
  insert(image, 0x2FFF0, data);
  flashtest::ByteMap expected;
  flashtest::add_bytes(expected, 0x2FFF0, data);
  EXPECT_EQ(bytes_of(image), expected);
  EXPECT_EQ(regions_of(image).size(), 5u);
}

TEST(MemArea, RangesPastTheAddressSpaceAreRefused)
{
  MEMAREA image;
  const std::vector<uint8_t> data = pattern(16, 1);
  EXPECT_EQ(image.insert_data(0xFFFFFFF0u, data.data(), 16), 0); // ends exactly at 2^32
  EXPECT_EQ(regions_of(image), (Regions{{0xFFFFFFF0u, 16}}));
  EXPECT_NE(image.insert_data(0xFFFFFFF8u, data.data(), 16), 0);
  EXPECT_NE(image.insert_data(0xFFFFFFFFu, data.data(), 2), 0);
  EXPECT_EQ(regions_of(image), (Regions{{0xFFFFFFF0u, 16}}));
  EXPECT_EQ(image.insert_data(0x10, nullptr, 0), 0);
  EXPECT_EQ(regions_of(image).size(), 1u);
}

TEST(MemArea, ExtractGivesTheFirstPieceInsideTheRange)
{
  MEMAREA image;
  insert(image, 0x100, pattern(0x10, 0));
  insert(image, 0x200, pattern(0x10, 0x80));
  insert(image, 0xFFFFFFF0u, pattern(0x10, 0xF0));

  struct Case {
    uint32_t address, length;
    bool found;
    uint32_t piece_address, piece_length;
    uint8_t first_byte;
  };
  const Case cases[] = {
      {0x0, 0x1000, true, 0x100, 0x10, 0x00},
      {0x108, 0x1000, true, 0x108, 0x8, 0x08},
      {0x0F0, 0x14, true, 0x100, 0x4, 0x00},
      {0x104, 0x4, true, 0x104, 0x4, 0x04},
      {0x110, 0xF0, false, 0, 0, 0},  // gap up to 0x200, exclusive
      {0x110, 0xF1, true, 0x200, 0x1, 0x80},
      {0x210, 0x1000, false, 0, 0, 0},
      {0x104, 0, false, 0, 0, 0},
      {0xFFFFFFF8u, 0x8, true, 0xFFFFFFF8u, 0x8, 0xF8},
      {0xFFFFFF00u, 0xFFFF, true, 0xFFFFFFF0u, 0x10, 0xF0}, // range wraps; clipped to the data
  };
  for (const Case& c : cases) {
    uint32_t address = 1, length = 1;
    const uint8_t* bytes = nullptr;
    const bool found = image.extract_data(c.address, c.length, &address, &length, &bytes);
    EXPECT_EQ(found, c.found) << std::hex << c.address << "+" << c.length;
    if (found && c.found) {
      EXPECT_EQ(address, c.piece_address) << std::hex << c.address;
      EXPECT_EQ(length, c.piece_length) << std::hex << c.address;
      EXPECT_EQ(bytes[0], c.first_byte) << std::hex << c.address;
    }
  }
}

} // namespace
