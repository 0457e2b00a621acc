// Range operations over socket programming data: mismatch counts with the
// blank-images rule and the forcing of flag bits.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "pgm_chain_element.h"
#include "pgm_device.h"
#include "pgme_hw_algorithm.h"

namespace {

typedef std::vector<std::uint32_t> WORDS;

// One element with one variant: a socket table (words 0 and 110 given), a
// flag-bit block over word 1 of ranges 0 and 1, and a block of another kind.
class SocketRanges : public ::testing::Test {
 protected:
  // The element keeps working on the device passed to it, so both are built together here. Words 0
  // and 110 are the only table values a caller can choose; the rest stay 0.
  void make(std::uint16_t word0, std::uint16_t word110, std::vector<PGMIO_HW_DATA_RANGE> ranges) {
    device = std::make_unique<PGM_DEVICE>("SOCKDEV", 300, 35, 35, PGM_JTAG_INFO(10));
    element = std::make_unique<PGM_CHAIN_ELEMENT>(device.get());
    auto* info = new PGMIO_PCF_INFO;
    PGMIO_PCF_FILE_INFO variant;
    std::vector<std::uint16_t> table(PGMIO_PCF_FILE_INFO::kSocketTableWords, 0);
    table[0] = word0;
    table[110] = word110;
    variant.set_socket_tables(table);
    PGMIO_SOCKET_VARIANT layout;
    layout.blocks.push_back({0, 1, 2, 1, 0x200, 1024});
    // This block must leave the data alone when flag bits are forced: applied by mistake, its mask
    // 0xFFFF would show up in word 0 of both ranges, which the tests expect to stay 0.
    layout.blocks.push_back({0, 0, 2, 2, 0xFFFF, 1040});
    layout.blocks.push_back({1, 9, 1, 1, 0x1, 1024});  // past the range's words
    variant.set_socket_variant(layout);
    info->add_file_info(variant);
    PGMIO_HW_BLOCK_TABLE blocks;
    blocks.data_ranges = std::move(ranges);
    info->add_block_table(blocks);
    element->set_pcf_info(info);
  }
  static PGMIO_HW_DATA_RANGE range(WORDS expected, WORDS read, WORDS verify, WORDS blank) {
    PGMIO_HW_DATA_RANGE r;
    // The count is taken before read is moved from, and it follows the read-back data alone.
    // expected and verify_mask may therefore be shorter than word_count, or empty.
    r.word_count = static_cast<std::uint32_t>(read.size());
    r.expected = std::move(expected);
    r.read_back = std::move(read);
    r.verify_mask = std::move(verify);
    r.blank_mask = std::move(blank);
    return r;
  }
  // Returns the element's own list by reference, so a test sees changes made in place by the
  // function it called.
  std::vector<PGMIO_HW_DATA_RANGE>& ranges() { return pgme_hw_block_table(element.get())->data_ranges; }

  std::unique_ptr<PGM_DEVICE> device;
  std::unique_ptr<PGM_CHAIN_ELEMENT> element;
};

TEST_F(SocketRanges, MismatchCounts) {
  struct CASE {
    const char* what;
    bool verify;
    std::uint16_t word110;
    PGMIO_HW_DATA_RANGE first;
    std::uint32_t count;
  };
  // In the second case 0x100 and 0x00 differ under the verify mask 0x10F, but both are 0 under the
  // blank mask 0xFF, so nothing counts. With word 110 = 1 blank means ones: 0xFF and 0x1FF are
  // then both blank, while 0xFE is not and counts. The blank check has zero verify masks, so its 1
  // comes from 0x03 under the blank mask.
  const CASE cases[] = {
      {"data differs under the verify mask", true, 0, range({0x01, 0x00}, {0x00, 0x00}, {0x0F, 0x0F}, {0xFF, 0xFF}), 1},
      {"both images blank: differences ignored", true, 0,
       range({0x100, 0x00}, {0x00, 0x00}, {0x10F, 0x10F}, {0xFF, 0xFF}), 0},
      {"blank reads as ones", true, 1, range({0xFF, 0xFF}, {0xFF, 0xFE}, {0x0F, 0x0F}, {0xFF, 0xFF}), 1},
      {"ones polarity, both blank", true, 1, range({0xFF, 0xFF}, {0xFF, 0x1FF}, {0x1FF, 0x1FF}, {0xFF, 0xFF}), 0},
      {"blank check finds data", false, 0, range({0x00, 0x00}, {0x00, 0x03}, {0x00, 0x00}, {0xFF, 0xFF}), 1},
      {"every differing word counts", true, 0, range({0x01, 0x02}, {0x02, 0x01}, {0xFF, 0xFF}, {0xFF, 0xFF}), 2},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    // A range without expected data is never compared.
    make(0, c.word110, {c.first, range({}, {0x55, 0x55}, {0xFF, 0xFF}, {0xFF, 0xFF})});
    EXPECT_EQ(pgme_count_range_mismatches(c.verify, element.get()), c.count);
  }
}

TEST_F(SocketRanges, ShortArraysAndMissingDataAreSafe) {
  // word_count is 2 here, but expected and verify_mask hold one word. Word 0 differs and counts;
  // word 1 has nothing to be compared with and adds nothing.
  make(0, 0, {range({0x01}, {0x00, 0x00}, {0xFF}, {0xFF, 0xFF})});
  EXPECT_EQ(pgme_count_range_mismatches(true, element.get()), 1u);
  PGM_CHAIN_ELEMENT bare(device.get());
  EXPECT_EQ(pgme_count_range_mismatches(true, &bare), 0u);
  // An element without programming data has no blocks to walk, so the test asks no more than that
  // the call returns.
  pgme_hw_force_flag_bits(true, &bare);
  EXPECT_TRUE(pgme_hw_block_copy_data_ranges(nullptr).empty());
}

TEST_F(SocketRanges, FlagBitsFollowTheTablePolarity) {
  struct CASE {
    const char* what;
    std::uint16_t word0, word110;
    bool expected_target;
    WORDS first_expected, first_read;
  };
  const WORDS zero = {0x0000, 0x0000}, ones = {0xFFFF, 0xFFFF};
  // The mask 0x200 belongs to word 1, hence {0, 0x0200} when the bit is set. 0x7F has every lower
  // bit of word 0 set except bit 7, which shows that bit 7 alone decides there. The last case
  // writes to read_back and must leave expected at zero.
  const CASE cases[] = {
      {"bit 7 of word 0 sets", 0x80, 0, true, {0x0000, 0x0200}, zero},
      {"word 110 = 1 sets", 0, 1, true, {0x0000, 0x0200}, zero},
      {"otherwise cleared", 0x7F, 0, true, {0x0000, 0x0000}, zero},
      {"read-back target", 0x80, 0, false, zero, {0x0000, 0x0200}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    // The clearing case starts with the bit already set in range 0; from zero it would pass even
    // if nothing were cleared.
    const WORDS start = c.word0 == 0x7F ? WORDS{0x0000, 0x0200} : zero;
    make(c.word0, c.word110, {range(start, zero, ones, ones), range(zero, zero, ones, ones)});
    pgme_hw_force_flag_bits(c.expected_target, element.get());
    EXPECT_EQ(ranges()[0].expected, c.first_expected);
    EXPECT_EQ(ranges()[0].read_back, c.first_read);
    // The block spans both ranges.
    EXPECT_EQ(c.expected_target ? ranges()[1].expected : ranges()[1].read_back,
              c.expected_target ? c.first_expected : c.first_read);
  }
}

TEST_F(SocketRanges, ListCopiesPointIntoTheTable) {
  make(0, 0, {range({1}, {1}, {1}, {1}), range({}, {2}, {2}, {2})});
  PGMIO_HW_BLOCK_TABLE* table = pgme_hw_block_table(element.get());
  // The copy is a list of pointers, so writing through it changes the table, and the pointers hold
  // only while data_ranges is not reallocated.
  const std::vector<PGMIO_HW_DATA_RANGE*> copy = pgme_hw_block_copy_data_ranges(table);
  ASSERT_EQ(copy.size(), 2u);
  EXPECT_EQ(copy[1], &table->data_ranges[1]);
  EXPECT_TRUE(pgme_hw_block_copy_siid_reads(table).empty());
}

}  // namespace
