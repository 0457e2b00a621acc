// The NAND flash model and the NAND loader node's page header.
#include <gtest/gtest.h>

#include <vector>

#include "nand_flash_sim.h"
#include "npfl_node_sim.h"

namespace {

// A page holds 512 main words plus 16 spare words, so spare word n is index 512 + n of page() and
// marker column 5 is word 517. The address helper's shift by 5 depends on the 32 pages per block
// set here.
NAND_FLASH_CONFIG small_page() {
  NAND_FLASH_CONFIG c;
  c.small_page = true;
  c.page_words = 512;
  c.spare_words = 16;
  c.pages_per_block = 32;
  c.block_count = 64;
  c.marker_column = 5;
  return c;
}

// Small page: column, then block << 5 | page over three bytes.
void address(NAND_FLASH_SIM& f, std::uint32_t block, std::uint32_t page, std::uint32_t column) {
  // Block 3, page 2 gives 0x62, sent low byte first as 0x62, 0x00, 0x00. The page must stay below
  // 32, or it would spill into the block bits.
  const std::uint32_t row = block << 5 | page;
  f.address(static_cast<std::uint8_t>(column));
  f.address(static_cast<std::uint8_t>(row));
  f.address(static_cast<std::uint8_t>(row >> 8));
  f.address(static_cast<std::uint8_t>(row >> 16));
}

std::uint32_t status(NAND_FLASH_SIM& f) {
  f.command(0x70);
  return f.data_out();
}

}  // namespace

TEST(NandFlashSim, ProgramClearsBitsEraseSetsThemAndPointersChooseTheArea) {
  NAND_FLASH_SIM f(small_page());
  // The same word is programmed twice with no erase between, so it ends as 0xF0 & 0x3C = 0x30.
  for (std::uint8_t value : {0xF0, 0x3C}) {
    f.command(0x00);
    f.command(0x80);
    address(f, 3, 2, 0);
    f.data_in(value);
    f.command(0x10);
    EXPECT_EQ(status(f), 0xC0u);
  }
  EXPECT_EQ(f.page(3, 2)[0], 0x30u) << "programming only clears bits";
  // The second-half pointer counts from byte 256, the spare pointer from 512.
  f.command(0x01);
  f.command(0x80);
  address(f, 3, 2, 1);
  f.data_in(0x11);
  f.command(0x10);
  f.command(0x50);
  f.command(0x80);
  address(f, 3, 2, 5);
  f.data_in(0x22);
  f.command(0x10);
  EXPECT_EQ(f.page(3, 2)[257], 0x11u);
  EXPECT_EQ(f.page(3, 2)[517], 0x22u);
  f.command(0x50);
  address(f, 3, 2, 5);
  EXPECT_EQ(f.data_out(), 0x22u);
  EXPECT_EQ(status(f), 0xC0u);
  f.command(0x00);
  // The spare read stopped after word 517, so the next word out is the erased 518; a restart at
  // column 0 would give 0x30.
  EXPECT_EQ(f.data_out(), 0xFFu) << "0x00 after a status read goes on with the data";

  f.command(0x60);
  const std::uint32_t row = 3u << 5;
  // An erase takes the row bytes alone, with no column cycle first.
  for (int i = 0; i < 3; ++i) f.address(static_cast<std::uint8_t>(row >> (8 * i)));
  f.command(0xD0);
  EXPECT_EQ(status(f), 0xC0u);
  EXPECT_TRUE(f.is_erased(3));
}

TEST(NandFlashSim, FaultsShowInTheStatus) {
  NAND_FLASH_SIM f(small_page());
  f.mark_factory_bad(7);
  EXPECT_EQ(f.page(7, 1)[512 + 5], 0x00u) << "the factory marker";
  f.command(0x60);
  for (int i = 0; i < 3; ++i) f.address(static_cast<std::uint8_t>((7u << 5) >> (8 * i)));
  f.command(0xD0);
  EXPECT_EQ(status(f), 0xC1u) << "a factory bad block does not erase";
  f.set_busy_reads(2);
  f.command(0xFF);
  f.set_busy_reads(0);
  f.set_write_protected(true);
  EXPECT_EQ(status(f) & 0x80u, 0u);
  f.set_write_protected(false);
  f.command(0x90);
  f.address(0);
  EXPECT_EQ(f.data_out(), 0x2Cu);
  EXPECT_EQ(f.data_out(), 0xF1u);
}

TEST(NandFlashSim, PageHeaderSumsUpUniformGroups) {
  std::vector<std::uint32_t> words(2048, 0x5A);
  for (std::uint32_t s = 0; s < 4; ++s) {
    for (std::uint32_t w = 0; w < 32; ++w) words[s * 512 + w] = 0xFF;       // group 0 ones
    for (std::uint32_t w = 0; w < 32; ++w) words[s * 512 + 32 + w] = 0x00;  // group 1 zeros
  }
  // Word 40 lies in group 1 (words 32 to 63). One odd word in one sector loses the flag, since a
  // group is judged over the four sectors together.
  words[3 * 512 + 40] = 0x01;  // group 1 not uniform in the last sector
  const std::uint32_t h = NPFL_NODE_SIM::header(words, 0xFF);
  // The upper four bits of the byte mark uniform groups and the lower four mark those holding
  // ones, so group 0 gives 0x80 | 0x08 = 0x88, while an all-zero page gives 0xF0 per byte.
  EXPECT_EQ(h & 0xFFu, 0x88u) << "group 0 flagged as ones; group 1 not uniform";
  EXPECT_EQ(NPFL_NODE_SIM::header(std::vector<std::uint32_t>(512, 0xFF), 0xFF), 0xFFFFFFFFu);
  EXPECT_EQ(NPFL_NODE_SIM::header(std::vector<std::uint32_t>(512, 0x00), 0xFF), 0xF0F0F0F0u);
}
