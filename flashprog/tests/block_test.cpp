// The block algorithm on a flash held in memory.
#include "core_gen.h"
#include "flashprog.h"
#include "flashprog_globals.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>

namespace {

using flashtest::regions_of;
using Regions = std::vector<std::pair<uint32_t, uint32_t>>;

class FakeAccess : public FLASHPROG_ACCESS {
public:
  bool big = false;
  bool get_big_endian() const override { return big; }
};

struct ProgramCall {
  uint32_t block;
  uint32_t offset;
  uint32_t length;
};

// A NOR flash in memory: erase sets a block to 0xFF, programming can only
// clear bits.  Faults and observers are plain members.
class FakeFlash : public FLASHPROG {
public:
  FakeFlash(FakeAccess* access, std::vector<ERASE_REGION> regions, bool target_checksums = true)
      : FLASHPROG(access), m_access(access), m_checksums(target_checksums) {
    m_regions = std::move(regions);
    m_device_size = calc_region_offsets();
    mem.assign(m_device_size, 0);
    for (size_t i = 0; i < mem.size(); ++i) mem[i] = static_cast<uint8_t>(i * 7 + 3);
  }

  int prepare() override { return 0; }
  int read(uint32_t offset, uint8_t* buffer, uint32_t length) override {
    if (offset < unreadable_end && offset + length > unreadable_start) return -1;
    std::memcpy(buffer, mem.data() + offset, length);
    bytes_read += length;
    return static_cast<int>(length);
  }
  uint32_t get_flags() const override { return m_checksums ? FLAG_CHECKSUM : 0; }
  void checksum_blocks(BLOCK_LIST& blocks) override {
    ++checksum_requests;
    if (fail_checksums) return;
    for (BLOCK& block : blocks) {
      block.erased = all_ff(block.offset, block.size);
      block.checksums_match = true;
      for (BLOCK::FRAG& frag : block.fragments) {
        frag.erased = all_ff(block.offset + frag.offset, frag.size);
        if (sum(block.offset + frag.offset, frag.size) != frag.checksum) block.checksums_match = false;
      }
    }
  }
  int erase_block(uint32_t offset) override {
    erases.push_back(offset);
    if (on_erase) on_erase();
    if (offset == failing_erase) return 1;
    const uint32_t size = find_block_offset(offset + 1, true) - offset;
    std::fill(mem.begin() + offset, mem.begin() + offset + size, 0xFF);
    return 0;
  }
  int program_block(uint32_t block, uint32_t offset, const uint8_t* data, uint32_t length) override {
    programs.push_back({block, offset, length});
    if (on_program) on_program();
    for (uint32_t i = 0; i < length; ++i) {
      if (offset + i == failing_program) return static_cast<int>(i);
      uint8_t value = mem[offset + i] & data[i];
      if (offset + i == stuck_byte) value &= 0xFE;
      mem[offset + i] = value;
    }
    return static_cast<int>(length);
  }

  bool all_ff(uint32_t offset, uint32_t length) const {
    return std::all_of(mem.begin() + offset, mem.begin() + offset + length, [](uint8_t b) { return b == 0xFF; });
  }
  // The word sum as the target computes it.
  uint32_t sum(uint32_t offset, uint32_t length) const {
    uint32_t total = 0;
    for (uint32_t i = 0; i < length; i += 4) {
      const uint8_t* b = mem.data() + offset + i;
      total += m_access->big ? (uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3])
                             : (uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0]);
    }
    return total;
  }
  void clear_log() {
    erases.clear();
    programs.clear();
    bytes_read = 0;
    checksum_requests = 0;
  }

  std::vector<uint8_t> mem;
  std::vector<uint32_t> erases;
  std::vector<ProgramCall> programs;
  uint64_t bytes_read = 0;
  int checksum_requests = 0;
  bool fail_checksums = false;
  uint32_t failing_erase = 0xFFFFFFFF;
  uint32_t failing_program = 0xFFFFFFFF;
  uint32_t stuck_byte = 0xFFFFFFFF;
  uint32_t unreadable_start = 0, unreadable_end = 0;
  std::function<void()> on_erase, on_program;

private:
  FakeAccess* m_access;
  bool m_checksums;
};

std::vector<FLASHPROG::ERASE_REGION> uniform(uint32_t count, uint32_t size) { return {{0, count, size}}; }

struct BlockGlobals {
  BlockGlobals() { quiet_opt = false, debug_opt = false, quit = 0; }
  ~BlockGlobals() { quiet_opt = false, debug_opt = false, quit = 0; }
};

struct Outcome {
  int result;
  std::string out;
  std::string err;
};

Outcome run(FakeFlash& flash, MEMAREA& image, uint32_t erase_start, uint32_t erase_size, bool keep) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Outcome r;
  r.result = flash.erase_program(erase_start, erase_size, image, keep);
  r.out = testing::internal::GetCapturedStdout();
  r.err = testing::internal::GetCapturedStderr();
  return r;
}

void put(MEMAREA& image, uint32_t address, std::vector<uint8_t> bytes) {
  image.insert_data(address, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

void put_fill(MEMAREA& image, uint32_t address, uint32_t length, uint8_t value) {
  put(image, address, std::vector<uint8_t>(length, value));
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(FlashBlocks, EraseRangeFillsAndBlockList) {
  struct Case {
    const char* name;
    Regions image;
    uint32_t start, end;
    Regions filled;
    std::vector<std::pair<uint32_t, bool>> blocks; // offset, has fragments
  };
  const Case cases[] = {
      {"erase range without data", {}, 0x8000, 0x28000, {{0x8000, 0x8000}, {0x20000, 0x8000}},
       {{0x0, true}, {0x10000, false}, {0x20000, true}}},
      {"whole device, two pieces",
       {{0x100, 0x100}, {0x20100, 0x100}},
       0,
       0x80000,
       {{0x0, 0x10000}, {0x20000, 0x10000}},
       {{0x0, true}, {0x10000, false}, {0x20000, true}, {0x30000, false}, {0x40000, false}, {0x50000, false},
        {0x60000, false}, {0x70000, false}}},
      {"no erase range: only blocks with data", {{0x10010, 0x10}}, 0, 0, {{0x10010, 0x10}}, {{0x10000, true}}},
      {"data across a block boundary", {{0xFFF0, 0x20}}, 0x10000, 0x20000, {{0xFFF0, 0x10010}},
       {{0x0, true}, {0x10000, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeAccess access;
    FakeFlash flash(&access, uniform(8, 0x10000));
    MEMAREA image;
    for (auto [address, length] : c.image) put_fill(image, address, length, 0x5A);
    if (c.start != c.end) flash.fill_part_programmed_sectors(image, c.start, c.end);
    // Regions are reported per 64 KB page; join touching ones.
    Regions joined;
    for (auto r : regions_of(image)) {
      if (!joined.empty() && joined.back().first + joined.back().second == r.first)
        joined.back().second += r.second;
      else
        joined.push_back(r);
    }
    EXPECT_EQ(joined, c.filled);
    FLASHPROG::BLOCK_LIST list;
    flash.create_block_list(list, image, c.start, c.end);
    std::vector<std::pair<uint32_t, bool>> got;
    for (const auto& b : list) got.push_back({b.offset, !b.fragments.empty()});
    EXPECT_EQ(got, c.blocks);
  }
}

TEST(FlashBlocks, BlockOffsetsOverMixedRegions) {
  FakeAccess access;
  FakeFlash flash(&access, {{0, 8, 0x2000}, {0, 3, 0x10000}});
  EXPECT_EQ(flash.device_size(), 0x40000u);
  EXPECT_EQ(flash.erase_regions()[1].offset, 0x10000u);
  EXPECT_EQ(flash.find_block_offset(0x2001, false), 0x2000u);
  EXPECT_EQ(flash.find_block_offset(0x2001, true), 0x4000u);
  EXPECT_EQ(flash.find_block_offset(0x4000, true), 0x4000u);
  EXPECT_EQ(flash.find_block_offset(0x10000, false), 0x10000u); // end of the first region
  EXPECT_EQ(flash.find_block_offset(0x10001, true), 0x20000u);
  EXPECT_EQ(flash.find_block_offset(0x40000, true), 0x40000u);
}

TEST(FlashBlocks, ChecksumFollowsTargetByteOrder) {
  FakeAccess access;
  FakeFlash flash(&access, uniform(1, 0x1000));
  const uint8_t bytes[8] = {1, 2, 3, 4, 0xFF, 0, 0, 0x80};
  EXPECT_EQ(flash.checksum_words(bytes, 8), 0x04030201u + 0x800000FFu);
  access.big = true;
  EXPECT_EQ(flash.checksum_words(bytes, 8), uint32_t(0x01020304u + 0xFF000080u));
}

TEST(FlashBlocks, WordPaddingAndKeepNearby) {
  BlockGlobals g;
  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "keep nearby" : "no keep nearby");
    FakeAccess access;
    FakeFlash flash(&access, uniform(4, 0x1000));
    const std::vector<uint8_t> before = flash.mem;
    MEMAREA image;
    put(image, 0x101, {0x11, 0x12});
    put(image, 0x104, {0x14, 0x15, 0x16});
    Outcome r = run(flash, image, 0, 0, keep);
    ASSERT_EQ(r.result, 0) << r.out;
    // Kept bytes join the image; without them only the word padding does.
    EXPECT_EQ(regions_of(image), (keep ? Regions{{0, 0x1000}} : Regions{{0x100, 8}}));
    EXPECT_EQ(flash.erases, std::vector<uint32_t>{0});
    for (uint32_t a = 0; a < 0x1000; ++a) {
      uint8_t want = keep ? before[a] : 0xFF;
      if (a >= 0x101 && a <= 0x102) want = static_cast<uint8_t>(0x10 + a - 0x100);
      if (a >= 0x104 && a <= 0x106) want = static_cast<uint8_t>(0x10 + a - 0x100);
      ASSERT_EQ(flash.mem[a], want) << std::hex << a;
    }
    for (uint32_t a = 0x1000; a < 0x4000; ++a) ASSERT_EQ(flash.mem[a], before[a]);
    EXPECT_TRUE(contains(r.out, "Device contents checksummed OK")) << r.out;
  }
}

TEST(FlashBlocks, RandomImageThenSecondRunChangesNothing) {
  BlockGlobals g;
  std::mt19937 rng(7);
  for (bool checksums : {true, false}) {
    SCOPED_TRACE(checksums ? "target checksums" : "read back");
    FakeAccess access;
    access.big = checksums;
    FakeFlash flash(&access, {{0, 8, 0x2000}, {0, 6, 0x8000}}, checksums);
    const std::vector<uint8_t> before = flash.mem;
    MEMAREA image;
    std::vector<uint8_t> want = before;
    for (int i = 0; i < 6; ++i) {
      const uint32_t address = rng() % (flash.device_size() - 0x3000);
      std::vector<uint8_t> bytes(1 + rng() % 0x2800);
      for (auto& b : bytes) b = static_cast<uint8_t>(rng());
      put(image, address, bytes);
      std::copy(bytes.begin(), bytes.end(), want.begin() + address);
    }
    Outcome first = run(flash, image, 0, 0, true);
    ASSERT_EQ(first.result, 0) << first.out;
    EXPECT_EQ(flash.mem, want); // image bytes written, all other bytes kept
    flash.clear_log();
    MEMAREA again;
    for (MEMAREA::SPAN s : image) again.insert_data(s.address, s.bytes, s.length);
    Outcome second = run(flash, again, 0, 0, true);
    EXPECT_EQ(second.result, 0);
    EXPECT_TRUE(flash.erases.empty());
    EXPECT_TRUE(flash.programs.empty());
    EXPECT_TRUE(contains(second.out, "Erase not required")) << second.out;
    EXPECT_TRUE(contains(second.out, "No change to device contents")) << second.out;
    if (!checksums) {
      EXPECT_TRUE(contains(first.out, "Did not attempt to verify device contents\n"));
    }
  }
}

TEST(FlashBlocks, ErasedWordsAreNotSent) {
  BlockGlobals g;
  FakeAccess access;
  FakeFlash flash(&access, uniform(4, 0x1000));
  MEMAREA image;
  // Block 0: whole block of 0xFF words: erase only.
  put_fill(image, 0, 0x1000, 0xFF);
  // Block 1: erased words at both ends are dropped.
  put(image, 0x1000, {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFF});
  // Block 2: one erased word sends nothing.
  put(image, 0x2000, {0xFF, 0xFF, 0xFF, 0xFF});
  Outcome r = run(flash, image, 0, 0, false);
  ASSERT_EQ(r.result, 0) << r.out;
  EXPECT_EQ(flash.erases, (std::vector<uint32_t>{0, 0x1000, 0x2000}));
  ASSERT_EQ(flash.programs.size(), 2u);
  EXPECT_EQ(flash.programs[0].block, 0x1000u);
  EXPECT_EQ(flash.programs[0].offset, 0x1004u);
  EXPECT_EQ(flash.programs[0].length, 4u);
  EXPECT_EQ(flash.programs[1].offset, 0x2000u);
  EXPECT_EQ(flash.programs[1].length, 0u);
  EXPECT_TRUE(flash.all_ff(0, 0x1000));
  EXPECT_EQ(flash.mem[0x1004], 1);
}

TEST(FlashBlocks, DeviceEndAndOnePast) {
  BlockGlobals g;
  FakeAccess access;
  FakeFlash flash(&access, uniform(2, 0x1000));
  MEMAREA fits;
  put_fill(fits, 0x1FFC, 4, 0x42);
  EXPECT_EQ(run(flash, fits, 0, 0, true).result, 0);
  EXPECT_EQ(flash.mem[0x1FFF], 0x42);

  MEMAREA past;
  put_fill(past, 0x1FFD, 4, 0x42);
  Outcome r = run(flash, past, 0, 0, true);
  EXPECT_EQ(r.result, 8);
  EXPECT_EQ(r.out, "Input file is too large to fit (device size = 0x2000)\n");

  MEMAREA none;
  quiet_opt = true;
  r = run(flash, none, 0x1000, 0x1001, true);
  EXPECT_EQ(r.result, 8);
  EXPECT_EQ(r.out, "Can't erase past end of device (device size = 0x2000)\n");
}

TEST(FlashBlocks, InterruptBetweenBlocks) {
  BlockGlobals g;
  {
    FakeAccess access;
    FakeFlash flash(&access, uniform(4, 0x1000));
    flash.on_erase = [] { quit = 1; };
    MEMAREA image;
    put_fill(image, 0, 0x3000, 0x21);
    Outcome r = run(flash, image, 0, 0, false);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(flash.erases.size(), 1u);
    EXPECT_TRUE(flash.programs.empty());
    EXPECT_TRUE(contains(r.out, "\rErase cancelled ")) << r.out;
    EXPECT_FALSE(contains(r.out, "Program"));
  }
  quit = 0;
  {
    FakeAccess access;
    FakeFlash flash(&access, uniform(4, 0x1000));
    flash.on_program = [] { quit = 1; };
    MEMAREA image;
    put_fill(image, 0, 0x3000, 0x21);
    Outcome r = run(flash, image, 0, 0, false);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(flash.programs.size(), 1u);
    EXPECT_TRUE(contains(r.out, "\rProgram cancelled ")) << r.out;
    EXPECT_FALSE(contains(r.out, "checksummed OK"));
  }
}

// An interrupt or a failure after blocks were erased: the bytes that the
// run kept from the flash (nearby bytes, the rest of a word the image only
// partly covers) go back; bytes of the erase range and of a run without
// keep nearby stay erased, and nothing is written for them.
TEST(FlashBlocks, StoppedRunRestoresWhatItKept) {
  constexpr uint32_t NONE = 0xFFFFFFFF;
  struct Case {
    const char* name;
    uint32_t lo, hi;  // the image, of 0x5A bytes
    uint32_t erase_start, erase_size;
    bool keep;
    int stop_at_erase, stop_at_program;  // 0: never
    uint32_t failing_erase, failing_program;
    int result;
    uint32_t restored_from;  // where the write-back starts (NONE: nothing is written back)
  };
  const Case cases[] = {
      {"unaligned image, interrupted at the first erase", 0x1101, 0x2F03, 0, 0, true, 1, 0, NONE, NONE, 0, 0x1000},
      {"interrupted at the first program", 0x1101, 0x2F03, 0, 0, true, 0, 1, NONE, NONE, 0, 0x2F00},
      {"erase range across two blocks", 0x2100, 0x2200, 0x0800, 0x1000, true, 2, 0, NONE, NONE, 0, 0x0000},
      {"erase range of whole blocks", 0x2100, 0x2200, 0x0000, 0x2000, true, 2, 0, NONE, NONE, 0, NONE},
      {"no keep nearby", 0x1101, 0x2F03, 0, 0, false, 1, 0, NONE, NONE, 0, NONE},
      {"failed erase", 0x0100, 0x2F00, 0, 0, true, 0, 0, 0x1000, NONE, 1, 0x0000},
      {"failed program", 0x0100, 0x2F00, 0, 0, true, 0, 0, NONE, 0x1800, 4, 0x2F00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BlockGlobals g;
    FakeAccess access;
    FakeFlash flash(&access, uniform(4, 0x1000));
    const std::vector<uint8_t> before = flash.mem;
    int erases = 0, programs = 0;
    flash.on_erase = [&] {
      if (++erases == c.stop_at_erase) quit = 1;
    };
    flash.on_program = [&] {
      if (++programs == c.stop_at_program) quit = 1;
    };
    flash.failing_erase = c.failing_erase;
    flash.failing_program = c.failing_program;
    MEMAREA image;
    put_fill(image, c.lo, c.hi - c.lo, 0x5A);
    const Outcome r = run(flash, image, c.erase_start, c.erase_size, c.keep);
    EXPECT_EQ(r.result, c.result) << r.out;
    long lost = -1;  // the first byte outside the image that changed against the options
    for (uint32_t i = 0; i < flash.mem.size() && lost < 0; ++i) {
      if (i >= c.lo && i < c.hi) continue;
      const bool to_erase = i >= c.erase_start && i < c.erase_start + c.erase_size;
      const bool may_be_erased = to_erase || !c.keep;
      if (flash.mem[i] != before[i] && !(may_be_erased && flash.mem[i] == 0xFF)) lost = i;
    }
    EXPECT_EQ(lost, -1);
    const bool restores = c.restored_from != NONE;
    if (restores) {
      EXPECT_TRUE(std::any_of(flash.programs.begin(), flash.programs.end(),
                              [&](const ProgramCall& p) { return p.offset == c.restored_from; }));
    } else {
      EXPECT_TRUE(flash.programs.empty()) << "nothing kept, nothing written";
    }
    EXPECT_EQ(contains(r.out, "Restoring kept contents"), restores) << r.out;
  }
}

TEST(FlashBlocks, FailedChecksumRequestRedoesBlocks) {
  BlockGlobals g;
  FakeAccess access;
  FakeFlash flash(&access, uniform(2, 0x1000));
  MEMAREA image;
  put_fill(image, 0, 0x10, 0x33);
  ASSERT_EQ(run(flash, image, 0, 0, true).result, 0);
  flash.clear_log();
  flash.fail_checksums = true;
  debug_opt = true;
  Outcome r = run(flash, image, 0, 0, true);
  // Nothing known: the block is taken as not erased and not matching, and
  // the final check finds nothing filled in either.
  EXPECT_EQ(flash.erases, std::vector<uint32_t>{0});
  EXPECT_TRUE(contains(r.out, "00000000      : Checksum failed - needs erase then program\n")) << r.out;
  EXPECT_EQ(r.result, 5);
  EXPECT_EQ(flash.mem[0], 0x33);
}

TEST(FlashBlocks, Faults) {
  BlockGlobals g;
  quiet_opt = true;
  {
    SCOPED_TRACE("program failure");
    FakeAccess access;
    FakeFlash flash(&access, uniform(4, 0x1000));
    flash.failing_program = 0x1234;
    MEMAREA image;
    put_fill(image, 0x1000, 0x2000, 0x44);
    Outcome r = run(flash, image, 0, 0, true);
    EXPECT_EQ(r.result, 4);
    EXPECT_EQ(r.out, "\rProgram failed at offset 1234 " + std::string(40, ' ') + "\n");
  }
  {
    SCOPED_TRACE("erase failure");
    FakeAccess access;
    FakeFlash flash(&access, uniform(4, 0x1000));
    flash.failing_erase = 0x2000;
    MEMAREA image;
    put_fill(image, 0x1000, 0x2000, 0x44);
    Outcome r = run(flash, image, 0, 0, true);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.out, "\rErase failed at offset 2000 " + std::string(40, ' ') + "\n");
    EXPECT_TRUE(flash.programs.empty());
  }
  {
    SCOPED_TRACE("stuck bit");
    FakeAccess access;
    FakeFlash flash(&access, uniform(4, 0x1000));
    flash.stuck_byte = 0x2010;
    MEMAREA image;
    put_fill(image, 0x1000, 0x2000, 0x45);
    Outcome r = run(flash, image, 0, 0, true);
    EXPECT_EQ(r.result, 5);
    EXPECT_EQ(r.out, "Verify failed at offset 2000\n");
  }
  {
    SCOPED_TRACE("unreadable nearby bytes");
    FakeAccess access;
    FakeFlash flash(&access, uniform(4, 0x1000));
    flash.unreadable_start = 0x1800;
    flash.unreadable_end = 0x1900;
    MEMAREA image;
    put_fill(image, 0x1000, 0x10, 0x46);
    Outcome r = run(flash, image, 0, 0, true);
    EXPECT_EQ(r.result, 4);
    EXPECT_EQ(r.err, "Unable to read from address 0x00001010\n");
    EXPECT_TRUE(flash.erases.empty());
  }
  {
    SCOPED_TRACE("unreadable word to complete");
    FakeAccess access;
    FakeFlash flash(&access, uniform(4, 0x1000));
    flash.unreadable_start = 0x1000;
    flash.unreadable_end = 0x1001;
    MEMAREA image;
    put_fill(image, 0x1001, 0x10, 0x46);
    Outcome r = run(flash, image, 0, 0, true);
    EXPECT_EQ(r.result, 4);
    EXPECT_EQ(r.err, "Unable to read from address 0x00001000\n");
    EXPECT_TRUE(flash.erases.empty());
  }
}

TEST(FlashBlocks, ProgressAndSummaryTexts) {
  BlockGlobals g;
  GEN_MANUAL_CLOCK clock;
  GEN_CLOCK_SCOPE scope(&clock);
  FakeAccess access;
  FakeFlash flash(&access, uniform(4, 0x1000));
  flash.on_erase = [&] { clock.advance_us(250000); };
  flash.on_program = [&] { clock.advance_us(150000); };
  MEMAREA image;
  put_fill(image, 0x1000, 0x2000, 0x21);
  Outcome r = run(flash, image, 0, 0, false);
  ASSERT_EQ(r.result, 0);
  auto line = [](const char* head, const char* text, char end) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%s%-40s%c", head, text, end);
    return std::string(buffer);
  };
  std::string want = line("\r              : ", "Checksumming existing contents", '\r');
  want += "\rChecksums took 0.0s" + std::string(40, ' ') + "\n";
  want += line("\r00001000 ( 0%): ", "Erasing", '\r') + line("\r00002000 (50%): ", "Erasing", '\r');
  char summary[128];
  std::snprintf(summary, sizeof summary, "\rErased %-48s\n", "8kB in 0.5s (16.0kB/s)");
  want += summary;
  want += line("\r00001000 ( 0%): ", "Programming", '\r') + line("\r00002000 (50%): ", "Programming", '\r');
  std::snprintf(summary, sizeof summary, "\rProgrammed %-48s\n", "8KB in 0.3s (26.6KB/s)");
  want += summary;
  want += "Device contents checksummed OK\n";
  EXPECT_EQ(r.out, want);

  // Fills of the erase range count beyond the input.
  FakeFlash other(&access, uniform(4, 0x1000));
  MEMAREA small;
  put_fill(small, 0x1000, 0x400, 0x21);
  r = run(other, small, 0x1000, 0x2000, false);
  ASSERT_EQ(r.result, 0);
  std::snprintf(summary, sizeof summary, "\rProgrammed %-48s\n", "1KB +3KB in 0.0s");
  EXPECT_NE(r.out.find(summary), std::string::npos) << r.out;
}

} // namespace
