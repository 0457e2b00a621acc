// Serial flash loader, end to end: programming and read-back.
#include "sfl_fixture.h"

using namespace sfl_test;

namespace {

class SflProgram : public SflTest {
 protected:
  static constexpr std::uint32_t kOps = PGM_OP_PROGRAM | PGM_OP_VERIFY | PGM_OP_BLANK_CHECK | PGM_OP_EXAMINE;
  // Two FPGAs whose images differ in size; the flashes hold 0x00 outside
  // what the erase clears.
  void two(std::uint32_t version, std::uint32_t busy_reads = 0) {
    FPGA a, b;
    a.version = b.version = version;
    a.image = patterned(3 * 1024 + 256, 0x11);
    b.image = patterned(2 * 1024 + 100, 0x42);
    a.child_ops = b.child_ops = kOps;
    a.part.program_busy_reads = b.part.program_busy_reads = busy_reads;
    images = {a.image, b.image};
    build({a, b});
    ASSERT_TRUE(alg->initialize(kAll));
    ASSERT_TRUE(alg->erase(kAll));
  }
  void expect_flash_holds_images() {
    for (std::uint32_t d = 0; d < 2; ++d) {
      const auto& m = flashes[d]->memory();
      std::uint32_t wrong = 0;
      for (std::uint32_t a = 0; a < images[d].size(); ++a) wrong += m[a] != reversed(images[d][a]) ? 1 : 0;
      EXPECT_EQ(wrong, 0u) << "device " << d;
      for (std::uint32_t a = static_cast<std::uint32_t>(images[d].size()); a < 8192; ++a)
        ASSERT_EQ(m[a], 0xFF) << "device " << d << " address " << a;
    }
  }
  std::vector<Bytes> images;
};

// Read-back choice of a speed-mode loader: CRC by user setting 77 or bit
// 0x100 of setting 87.
enum CRC_BY { kNoCrc, kCrc77, kCrc87 };

struct PROGRAM_CASE {
  const char* name;
  std::uint32_t version;
  bool poll;
  bool bulk = false;  // bulk erase: stream program and the bulk CRC check
  CRC_BY crc = kNoCrc;
  bool page_loop = false;  // speed-mode loader sent to the page loop
};

// Sets the switches of a case before its erase.
void apply(const PROGRAM_CASE& c) {
  if (c.poll) {
    cfg_set_value("PGM_SFL_POLL_STATUS", "on");
    cfg_set_value("PGM_ENHANCED_SFL_POLL_STATUS", "on");
  }
  if (c.bulk) cfg_set_value("perform_enhanced_asc_bulk_erase", "on");
  if (c.page_loop) cfg_set_value("PGM_ENHANCED_SFL_SWITCH_VERSION", "on");
  if (c.crc == kCrc77) cfg_set_user_ini_int_value(77, 1);
  if (c.crc == kCrc87) cfg_set_user_ini_int_value(87, 0x100);
}

TEST_F(SflProgram, EngineStepOrderInEveryDialect) {
  const PROGRAM_CASE cases[] = {{"legacy", 0, false},
                                {"legacy polled", 0, true},
                                {"enhanced", 1, false},
                                {"enhanced polled", 1, true},
                                {"speed loader, page loop", 2, false, false, kNoCrc, true},
                                {"speed sector, byte", 2, false},
                                {"speed sector polled, byte", 3, true},
                                {"speed stream, byte", 2, false, true},
                                {"speed stream polled, CRC 87", 3, true, true, kCrc87},
                                {"speed sector, CRC 77", 2, false, false, kCrc77},
                                {"speed sector polled, CRC 87", 3, true, false, kCrc87}};
  for (const PROGRAM_CASE& c : cases) {
    SCOPED_TRACE(c.name);
    apply(c);
    two(c.version, c.poll ? 3 : 0);
    EXPECT_EQ(alg->blank_check(kAll), 2u);
    capture.clear();
    EXPECT_EQ(alg->program(kAll), 2u) << ::testing::PrintToString(capture.posted_texts());
    EXPECT_EQ(capture.posted_texts(), std::vector<std::string>{"Programming device(s)"});
    EXPECT_EQ(pgme_get_last_percent(), 100u);
    expect_flash_holds_images();
    EXPECT_TRUE(jlk_fake::is_locked(handle()));
    capture.clear();
    EXPECT_EQ(alg->verify(kAll), 2u) << ::testing::PrintToString(capture.posted_texts());
    EXPECT_EQ(capture.posted_texts(),
              std::vector<std::string>{c.version == 0   ? "Performing verification on device(s)"
                                       : c.crc != kNoCrc ? "Performing CRC verification on device(s)"
                                                         : "Performing standard verification on device(s)"});
    // Examine stores what the flashes hold, not the images.
    for (std::uint32_t d = 0; d < 2; ++d) {
      flashes[d]->memory()[1] = reversed(0x00);
      images[d][1] = 0x00;
    }
    const PGMIO_BITFIELD* old_images[] = {chain[0]->get_bitfield(), chain[1]->get_bitfield()};
    EXPECT_EQ(alg->examine(kAll), 2u);
    for (std::uint32_t d = 0; d < 2; ++d) {
      PGMIO_BITFIELD* stored = chain[d]->get_bitfield();
      ASSERT_NE(stored, nullptr);
      EXPECT_NE(stored, old_images[d]) << d;
      ASSERT_EQ(stored->get_sec_bit_size(), images[d].size() * 8);
      EXPECT_TRUE(std::equal(images[d].begin(), images[d].end(), stored->get_sec_base_address())) << d;
    }
    alg->terminate();
    fresh();
  }
}

TEST_F(SflProgram, LoaderFramesOfEachDialect) {
  for (std::uint32_t version : {0u, 1u}) {
    two(version);
    jlk_fake::clear_log();
    const std::size_t before = nodes[0]->controls().size();
    ASSERT_EQ(alg->program(kAll), 2u);
    const std::vector<std::uint32_t> controls(nodes[0]->controls().begin() + static_cast<std::ptrdiff_t>(before),
                                              nodes[0]->controls().end());
    if (version == 1) {
      EXPECT_NE(std::find(controls.begin(), controls.end(), 4u), controls.end());
      EXPECT_NE(std::find(controls.begin(), controls.end(), 0x40u), controls.end());
    } else {
      EXPECT_EQ(std::count(controls.begin(), controls.end(), 4u), std::count(controls.begin(), controls.end(), 2u));
      EXPECT_NE(std::find(controls.begin(), controls.end(), 8u), controls.end());
    }
    // Pages of the longer image after the shorter one ended carry one
    // bypass bit for the device that dropped out.
    const std::uint32_t frame = 256 * 8 + (version == 1 ? 32 : 33);
    const auto scans = dr_scans();
    EXPECT_NE(std::find_if(scans.begin(), scans.end(), [&](const std::vector<bool>& s) { return s.size() >= 2 * frame; }),
              scans.end());
    EXPECT_NE(std::find_if(scans.begin(), scans.end(),
                           [&](const std::vector<bool>& s) { return s.size() >= frame + 1 && s.size() < 2 * frame; }),
              scans.end());
    alg->terminate();
    fresh();
  }
}

TEST_F(SflProgram, BlankImageShiftsNoProgramScan) {
  // Versions 2 and 3: the sector and the stream program; speed-mode loaders
  // shift only their syncs.
  for (std::uint32_t version : {0u, 1u, 2u, 3u}) {
    if (version == 3) cfg_set_value("perform_enhanced_asc_bulk_erase", "on");
    FPGA f;
    f.version = version;
    f.image = Bytes(4096, 0xFF);
    build({f});
    ASSERT_TRUE(alg->initialize(kAll));
    jlk_fake::clear_log();
    EXPECT_EQ(alg->program(kAll), 1u);
    const auto scans = dr_scans();
    if (version < 2) {
      EXPECT_TRUE(scans.empty()) << version;
    }
    EXPECT_TRUE(std::none_of(scans.begin(), scans.end(), [](const std::vector<bool>& s) { return s.size() > 40; }))
        << version;
    EXPECT_EQ(flashes[0]->memory()[0], 0xFF);
    alg->terminate();
    fresh();
  }
}

// A page the flash silently leaves alone is found by verify, in each read
// method; a flash that is not blank fails the blank-check.
TEST_F(SflProgram, ReadBackFaultsNameTheDevice) {
  const PROGRAM_CASE cases[] = {{"legacy", 0, false},
                                {"enhanced", 1, false},
                                {"speed byte", 2, false},
                                {"speed CRC after bulk erase", 3, false, true, kCrc87},
                                {"speed CRC after sector erase", 2, false, false, kCrc77}};
  for (const PROGRAM_CASE& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint32_t version = c.version;
    apply(c);
    two(version);
    flashes[1]->faults().stuck_bits[0x410] = {0x01, 0x00};
    capture.clear();
    EXPECT_EQ(alg->blank_check(kAll), 0u);
    EXPECT_EQ(capture.posted_texts().back(), "Blank-Check failed on device 2");
    flashes[1]->faults().stuck_bits.clear();
    ASSERT_TRUE(alg->initialize(kAll));
    ASSERT_EQ(alg->program(kAll), 2u);
    flashes[1]->memory()[0x410] = reversed(static_cast<std::uint8_t>(images[1][0x410] ^ 0x10));
    capture.clear();
    EXPECT_EQ(alg->verify(kAll), 0u);
    EXPECT_EQ(capture.posted_texts().back(), "Verification failed for device number 2");
    const std::vector<std::uint32_t> ids = posted_ids();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 209027u), 1);
    EXPECT_EQ(alg->active(0) || alg->active(1), version < 2);
    alg->terminate();
    fresh();
  }
}

// A stopped read-back keeps the handle locked for terminate.
TEST_F(SflProgram, FailedExamineStoresNothing) {
  for (std::uint32_t version : {1u, 2u}) {
    two(version);
    ASSERT_EQ(alg->program(kAll), 2u);
    PGMIO_BITFIELD* before = chain[0]->get_bitfield();
    engine->set_user_stop(true);
    EXPECT_EQ(alg->examine(kAll), 0u);
    engine->set_user_stop(false);
    EXPECT_EQ(chain[0]->get_bitfield(), before) << version;
    EXPECT_TRUE(jlk_fake::is_locked(handle())) << version;
    alg->terminate();
    fresh();
  }
}

TEST_F(SflProgram, FlashBusyForeverFailsThePolledPage) {
  const PROGRAM_CASE cases[] = {{"legacy", 0, true}, {"enhanced", 1, true}, {"speed sector", 2, true},
                                {"speed stream", 3, true, true}};
  for (const PROGRAM_CASE& c : cases) {
    const std::uint32_t version = c.version;
    apply(c);
    two(version, 2);
    flashes[0]->faults().busy_forever = true;
    clock.set_auto_step_us(300000);
    EXPECT_EQ(alg->program(kAll), 0u) << version;
    EXPECT_FALSE(jlk_fake::is_locked(handle()));
    clock.set_auto_step_us(0);
    alg->terminate();
    fresh();
  }
}

TEST_F(SflProgram, ChainErrorAndUserStopFailAndUnlock) {
  for (std::uint32_t version : {0u, 1u, 2u}) {
    SCOPED_TRACE(version);
    two(version);
    for (int k = 0; k < 12; ++k) jlk_fake::script_result("jlk_access_dr", JLK_OK);
    jlk_fake::script_result("jlk_access_dr", JLK_ERR_SERVER);
    capture.clear();
    EXPECT_EQ(alg->program(kAll), 0u);
    EXPECT_TRUE(posted(209033));
    EXPECT_FALSE(jlk_fake::is_locked(handle()));
    ASSERT_TRUE(alg->initialize(kAll));
    engine->set_user_stop(true);
    EXPECT_EQ(alg->program(kAll), 0u);
    EXPECT_FALSE(jlk_fake::is_locked(handle()));
    engine->set_user_stop(false);
    alg->terminate();
    fresh();
  }
}

TEST_F(SflProgram, ZeroProgramTimeIsAnInternalError) {
  PGMIO_FLASH_RECORD r = tsf2_as("TNOT", 0x27);
  r.page_program_time_us = 0;
  PGMIO_FLASH_MANAGER::add_record(r);
  FPGA f;
  f.part.silicon_id = 0x27;
  build({f});
  ASSERT_TRUE(alg->initialize(kAll));
  EXPECT_THROW(alg->program(kAll), MSG_INTERNAL_ERROR_EXCEPTION);
  alg->terminate();
}

// The fixed wait after each page: the database time, plus user-ini value
// 81 only while switch 80 is on.
TEST_F(SflProgram, PageWaitFromDatabaseAndUserSetting) {
  for (bool on : {false, true}) {
    cfg_set_user_ini_int_value(81, 500);
    if (on) cfg_set_user_ini_int_value(80, 1);
    two(1);
    jlk_fake::clear_log();
    ASSERT_EQ(alg->program(kAll), 2u);
    const std::string wait = on ? " 1200)" : " 700)";
    std::size_t waits = 0;
    for (const std::string& line : jlk_fake::log())
      waits += line.rfind("jlk_delay(", 0) == 0 && line.find(wait) != std::string::npos ? 1 : 0;
    // Thirteen pages of the longer image, one of them blank.
    EXPECT_EQ(waits, 12u) << on;
    alg->terminate();
    fresh();
  }
}

// A position other than all restricts the loop to that chain element.
TEST_F(SflProgram, PositionProgramsOneDeviceOnly) {
  for (std::uint32_t version : {0u, 1u}) {
    two(version);
    EXPECT_NE(alg->program(1), 0u) << version;
    EXPECT_EQ(flashes[0]->memory()[0], 0xFF) << version;
    EXPECT_EQ(flashes[1]->memory()[0], reversed(images[1][0])) << version;
    alg->terminate();
    fresh();
  }
}

// ---------------------------------------------------------------------------
// Speed mode.

// The stream program: the shorter image ends at page 9; that page goes out
// again to the other device alone, and no page is programmed twice.
TEST_F(SflProgram, StreamProgramChangesPageWhereTheShorterImageEnds) {
  cfg_set_value("perform_enhanced_asc_bulk_erase", "on");
  two(2);
  for (auto& f : flashes) f->clear_history();
  capture.clear();
  ASSERT_EQ(alg->program(kAll), 2u);
  expect_flash_holds_images();
  std::vector<std::string> lines;
  for (const auto& d : capture.debug_lines()) lines.push_back(d.text);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Changing Page at page 9"), lines.end());
  for (std::uint32_t d = 0; d < 2; ++d) {
    std::vector<std::uint32_t> pages = flashes[d]->programmed();
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(std::adjacent_find(pages.begin(), pages.end()), pages.end()) << d;
    // Every page but the blank one at 0x200.
    EXPECT_EQ(pages.size(), (images[d].size() + 255) / 256 - 1) << d;
  }
  alg->terminate();
}

// "TSST": a word-program part with its own silicon ID.
PGMIO_FLASH_RECORD tsst() {
  PGMIO_FLASH_RECORD r = tsf2_as("TSST", 0x25);
  r.word_program = true;
  return r;
}

// A word-program flash behind the second FPGA goes first and alone; when it
// fails, the page-program flash of the first is left untouched.
TEST_F(SflProgram, WordProgramFlashGoesFirstAndAlone) {
  for (bool fail : {false, true}) {
    SCOPED_TRACE(fail);
    PGMIO_FLASH_MANAGER::add_record(tsst());
    FPGA a, b;
    a.version = b.version = 2;
    b.part.silicon_id = 0x25;
    b.part.word_program = true;
    b.part.program_busy_reads = a.part.program_busy_reads = 0;
    a.image = patterned(2048, 0x11);
    b.image = patterned(1024 + 6, 0x42);
    images = {a.image, b.image};
    build({a, b});
    ASSERT_TRUE(alg->initialize(kAll));
    const std::size_t before = nodes[0]->controls().size();
    if (fail) {
      for (int k = 0; k < 40; ++k) jlk_fake::script_result("jlk_access_dr", JLK_OK);
      jlk_fake::script_result("jlk_access_dr", JLK_ERR_SERVER);
    }
    EXPECT_EQ(alg->program(kAll), fail ? 0u : 2u);
    const std::vector<std::uint32_t> controls(nodes[0]->controls().begin() + static_cast<std::ptrdiff_t>(before),
                                              nodes[0]->controls().end());
    if (fail) {
      EXPECT_FALSE(jlk_fake::is_locked(handle()));
      EXPECT_EQ(std::count(controls.begin(), controls.end(), 0x41u), 0);
      EXPECT_TRUE(std::all_of(flashes[0]->memory().begin(), flashes[0]->memory().end(),
                              [](std::uint8_t v) { return v == 0xFF; }));
    } else {
      // Two runs of data: the whole image is written word by word from 0.
      EXPECT_EQ(flashes[1]->programmed().size(), (1024u + 6u) / 2u);
      EXPECT_EQ(std::count(controls.begin(), controls.end(), 0x0Au), 0);
      expect_flash_holds_images();
    }
    alg->terminate();
    fresh();
  }
}

// "TH16": a flash whose record marks 16-Mbit images as written half in the
// speed modes (the enhanced loaders accept no image larger than the record).
PGMIO_FLASH_RECORD th16() {
  PGMIO_FLASH_RECORD r = tsf2_as("TH16", 0x26);
  r.size_bits = 16u << 20;
  r.half_size_image = true;
  return r;
}

TEST_F(SflProgram, SixteenMbitImageIsWrittenHalfInSpeedModeOnly) {
  for (bool page_loop : {false, true}) {
    SCOPED_TRACE(page_loop);
    PGMIO_FLASH_MANAGER::add_record(th16());
    if (page_loop) cfg_set_value("PGM_ENHANCED_SFL_SWITCH_VERSION", "on");
    FPGA f;
    f.version = 2;
    f.part.silicon_id = 0x26;
    f.part.size_bytes = 2u << 20;
    f.part.program_busy_reads = 0;
    f.image = Bytes(2u << 20, 0xFF);
    f.image[0] = 0x12;
    f.image[1u << 20] = 0x34;
    f.child_ops = SflProgram::kOps;
    build({f});
    ASSERT_TRUE(alg->initialize(kAll));
    capture.clear();
    ASSERT_EQ(alg->program(kAll), 1u);
    EXPECT_EQ(flashes[0]->memory()[0], reversed(0x12));
    EXPECT_EQ(flashes[0]->memory()[1u << 20], page_loop ? reversed(0x34) : 0xFF);
    EXPECT_EQ(posted(209074), !page_loop);
    if (!page_loop) {
      // Examine reads the first half; the second reads as blank.
      flashes[0]->memory()[(1u << 20) + 1] = 0x00;
      ASSERT_EQ(alg->examine(kAll), 1u);
      const std::uint8_t* stored = chain[0]->get_bitfield()->get_sec_base_address();
      EXPECT_EQ(stored[0], 0x12);
      EXPECT_EQ(stored[(1u << 20) + 1], 0xFF);
    }
    alg->terminate();
    fresh();
  }
}

TEST(SflCrc, CatalogueCheckValueAndBitReversedBytes) {
  const std::string text = "123456789";
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  EXPECT_EQ(pgme_sfl::crc16(bytes, text.size(), false), 0x31C3);
  Bytes turned;
  for (char c : text) turned.push_back(reversed(static_cast<std::uint8_t>(c)));
  EXPECT_EQ(pgme_sfl::crc16(turned.data(), turned.size(), true), 0x31C3);
}

// A loader CRC that differs fails verify with the location and both values.
TEST_F(SflProgram, LoaderCrcThatDiffersIsTraced) {
  cfg_set_value("perform_enhanced_asc_bulk_erase", "on");
  cfg_set_user_ini_int_value(87, 0x100);
  two(3);
  ASSERT_EQ(alg->program(kAll), 2u);
  nodes[0]->set_crc_fault(true);
  capture.clear();
  EXPECT_EQ(alg->verify(kAll), 0u);
  EXPECT_EQ(capture.posted_texts().back(), "Verification failed for device number 1");
  const std::uint16_t host = pgme_sfl::crc16(images[0].data(), 256, true);
  char expected[96];
  std::snprintf(expected, sizeof expected, "Fail CRC verify/blank check (IP VS Programmer) at location 0 is %.4X VS %.4X",
                static_cast<unsigned>(host + 1), static_cast<unsigned>(host));
  std::vector<std::string> lines;
  for (const auto& d : capture.debug_lines()) lines.push_back(d.text);
  EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end());
  alg->terminate();
}

// Sector-mode CRC on an image with data in three pages: three reads and a
// batch padded to 513 scans, the table entries past the pages masked.
TEST_F(SflProgram, SectorCrcBatchIsPaddedAndMasked) {
  cfg_set_user_ini_int_value(87, 0x100);
  FPGA f;
  f.version = 2;
  f.part.program_busy_reads = 0;
  f.image = Bytes(4 * kSector, 0xFF);
  for (std::uint32_t page : {0u, 7u, 300u}) f.image[page * 256 + 5] = static_cast<std::uint8_t>(page);
  f.child_ops = SflProgram::kOps;
  build({f});
  ASSERT_TRUE(alg->initialize(kAll));
  ASSERT_TRUE(alg->erase(kAll));
  ASSERT_EQ(alg->program(kAll), 1u);
  const std::uint32_t reads = nodes[0]->speed_reads();
  EXPECT_EQ(alg->verify(kAll), 1u);
  EXPECT_EQ(nodes[0]->speed_reads() - reads, 513u);
  EXPECT_TRUE(alg->active(0));
  alg->terminate();
}

// Factory-option-only sector program: the second device stops at its
// factory-option end; the first device's data of the same passes still go.
TEST_F(SflProgram, FactoryOptionEndLeavesOutOnlyItsDevice) {
  cfg_set_user_ini_int_value(87, 0x80);
  PGMIO_FLASH_RECORD wide = tsf2_as("TFOA", 0x27), narrow = tsf2_as("TFOB", 0x28);
  wide.factory_option_end = 1u << 20;
  narrow.factory_option_end = 512;
  PGMIO_FLASH_MANAGER::add_record(wide);
  PGMIO_FLASH_MANAGER::add_record(narrow);
  FPGA a, b;
  a.version = b.version = 2;
  a.part.silicon_id = 0x27;
  b.part.silicon_id = 0x28;
  a.part.program_busy_reads = b.part.program_busy_reads = 0;
  a.image = patterned(2048, 0x11);
  b.image = patterned(2048, 0x42);
  build({a, b});
  ASSERT_TRUE(alg->initialize(kAll));
  ASSERT_EQ(alg->program(kAll), 2u);
  for (std::uint32_t addr : {0u, 0x300u, 0x7FFu}) EXPECT_EQ(flashes[0]->memory()[addr], reversed(a.image[addr])) << addr;
  EXPECT_EQ(flashes[1]->memory()[0x100], reversed(b.image[0x100]));
  EXPECT_EQ(flashes[1]->memory()[0x300], 0xFF);
  alg->terminate();
}

// ---------------------------------------------------------------------------
// The JTAG run's flash-type detection and the serial flash name query.


}  // namespace
