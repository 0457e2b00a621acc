// Serial flash loader, end to end: scans, detection, erase and protection,
// and whole runs through the engine.
#include "fault_sweep.h"
#include "sfl_fixture.h"

using namespace sfl_test;

namespace {

// ---------------------------------------------------------------------------
// Scan assembly.

TEST_F(SflTest, ChainedAndPackedLayoutsAndTheirSplits) {
  build({FPGA(), FPGA(), FPGA()});
  PGM_BIT_ARRAY a(3), b(1), c(2);
  a.set(0, true);
  a.set(2, true);
  c.set(1, true);
  std::unique_ptr<std::uint8_t[]> buf, cap;
  // Chained: the last array first.
  ASSERT_EQ(alg->build_tdi({&a, &b, &c}, &buf), 6u);
  // Positions count from the least significant bit of the first byte. c sets position 1, b leaves
  // position 2 clear, and a sets positions 3 and 5, so the byte is 2 + 8 + 32 = 0x2A.
  EXPECT_EQ(buf[0], 0x2A);  // c = 0,1  b = 0  a = 1,0,1
  // Packed: the arrays of more than one bit from the first, then one bit per
  // element (not set).
  ASSERT_EQ(alg->build_packed_tdi({&a, &b, &c}, &buf), 8u);
  // a sets positions 0 and 2 and c sets position 4, which gives 1 + 4 + 16 = 0x15. The one-bit
  // array b gets no place among the longer arrays, so the length is 3 + 2 bits of data plus 3
  // element bits, 8 in total.
  EXPECT_EQ(buf[0], 0x15);  // a = 1,0,1  c = 0,1  then three bits
  // The packed split starts after the elements' bits less one.
  std::uint8_t packed_capture[1] = {0xB4};  // bits 2..4 = 1,0,1 ; 5..6 = 1,0 ; one left over
  PGM_BIT_ARRAY ta(3), tb(1), tc(2);
  // Three elements less one puts the first data bit at position 2. The 8 bits are then 2 skipped,
  // 3 for ta, 2 for tc and 1 left over.
  alg->split_packed_tdo(packed_capture, 8, {&ta, &tb, &tc});
  EXPECT_TRUE(ta.get(0) && !ta.get(1) && ta.get(2));
  EXPECT_TRUE(tc.get(0) && !tc.get(1));
  // With 7 bits the left-over bit has no room, and the length is rejected instead of yielding
  // arrays from a scan of the wrong size.
  EXPECT_THROW(alg->split_packed_tdo(packed_capture, 7, {&ta, &tb, &tc}), MSG_INTERNAL_ERROR_EXCEPTION);
  // split_tdo: leading bits, then each array less the skip; the rest must
  // be the trailer (exact) or the trailer and one bit.
  std::uint8_t capture_bits[1] = {0x0E};  // leading 1 bit, a = 1,1,1
  PGM_BIT_ARRAY s(3);
  // The 5 bits are one leading bit, the three bits of s and one trailer bit. 0x0E has positions 1
  // to 3 set, so s reads 7.
  alg->split_tdo(capture_bits, 5, {&s}, 1, 1, 0, true);
  EXPECT_EQ(s.get_data_in_dword(0, 3), 7u);
  // A sixth bit breaks the exact form, while the call below with false accepts the same capture
  // because it expects one bit beyond the trailer.
  EXPECT_THROW(alg->split_tdo(capture_bits, 6, {&s}, 1, 1, 0, true), MSG_INTERNAL_ERROR_EXCEPTION);
  alg->split_tdo(capture_bits, 6, {&s}, 1, 1, 0, false);
  // A capture array has to match the data array it is paired with: 4 bits cannot be captured from
  // an element that shifts 3.
  PGM_BIT_ARRAY big(4);
  EXPECT_THROW(alg->build_tdi_tdo({&a}, {&big}, &buf, &cap), MSG_INTERNAL_ERROR_EXCEPTION);
}

TEST_F(SflTest, PayloadBuildersLayOpcodeAddressGapAndData) {
  build({FPGA()});
  // Returns the positions of the set bits in ascending order, so an expected layout can be written
  // as a short list and a misplaced bit shows its position on failure.
  auto set_bits = [](const PGM_BIT_ARRAY& a) {
    std::vector<std::uint32_t> on;
    for (std::uint32_t i = 0; i < a.n_bits(); ++i)
      if (a.get(i)) on.push_back(i);
    return on;
  };
  const std::uint8_t data[2] = {0x01, 0x80};
  PGM_BIT_ARRAY a(48);
  // The 48 bits are 8 of opcode, 24 of address and 16 of data. Address bit 23 goes out first at
  // position 8 and address bit 0 last at 31. Bit 0 of the first data byte is at 32, and bit 7 of
  // the second at 32 + 8 + 7 = 47.
  alg->put_command_data(0x02, &a, 24, 0x800001, 0, 2, data);
  // opcode 0x02 msb first: bit 6; address msb first: bits 8 and 31; data
  // bit 0 first: bits 32 and 47.
  EXPECT_EQ(set_bits(a), (std::vector<std::uint32_t>{6, 8, 31, 32, 47}));
  PGM_BIT_ARRAY g(51);
  // The gap of 3 moves the data start from 32 to 35, so the same two data bits land on 35 and 50.
  // This is why the array has 51 bits and not 48.
  alg->put_command_data(0x02, &g, 24, 0, 3, 2, data);
  EXPECT_EQ(set_bits(g), (std::vector<std::uint32_t>{6, 35, 50}));
  PGM_BIT_ARRAY w(24 + 24 + 8);
  // 0x06, most significant bit first, sets positions 5 and 6. Eight clear bits follow, so opcode
  // 0x02 starts at 16 and sets 22. The address fills 24 to 47 and the data byte begins at 48.
  alg->put_write_enable_program(&w, 24, 0, 0, 1, data, true);
  EXPECT_EQ(set_bits(w), (std::vector<std::uint32_t>{5, 6, 22, 48}));
  PGM_BIT_ARRAY short_array(20);
  // Opcode and address alone need 8 + 24 = 32 bits, so a 20-bit array is refused even with no data
  // to lay.
  EXPECT_THROW(alg->put_command_data(0x02, &short_array, 24, 0, 0, 0, nullptr), MSG_INTERNAL_ERROR_EXCEPTION);
  // The array is large enough here; it is the address width of 12 that is refused.
  EXPECT_THROW(alg->put_opcode_address(0x02, &a, 12, 0), MSG_INTERNAL_ERROR_EXCEPTION);
}

TEST_F(SflTest, SizeLimitDropsDevicesWhoseImageEndsThere) {
  FPGA small, large;
  // The two small images end exactly at the limit used below, which pins the boundary: an image
  // that ends at the limit is dropped, not kept. The default image is longer and stays selected.
  small.image.resize(2 * kSector);
  build({large, small, small});
  ASSERT_TRUE(alg->initialize(kAll));
  // Control values written during initialize are counted first, so that the comparison below
  // covers just the ones caused by select_devices.
  const std::size_t before0 = nodes[0]->controls().size();
  EXPECT_TRUE(alg->select_devices(2 * kSector, kAll, 0, kAll));
  EXPECT_TRUE(alg->active(0));
  EXPECT_FALSE(alg->active(1));
  EXPECT_FALSE(alg->active(2));
  // The loaders hear once, while all three were still selected.
  const std::vector<std::uint32_t> heard(nodes[0]->controls().begin() + static_cast<std::ptrdiff_t>(before0),
                                         nodes[0]->controls().end());
  EXPECT_EQ(heard, std::vector<std::uint32_t>{1});
  // The remaining image ends at this limit too. With no device left the call returns false, which
  // is how a caller learns that there is nothing more to do.
  EXPECT_FALSE(alg->select_devices(4 * kSector, kAll, 0, kAll));
  EXPECT_FALSE(alg->active(0));
  alg->terminate();
}

// Initialized three-FPGA chains for the transport tables.
class SflTransport : public SflTest {
 protected:
  void init(std::uint32_t version, std::size_t n = 3) {
    std::vector<FPGA> f(n);
    for (FPGA& x : f) x.version = version;
    build(f);
    ASSERT_TRUE(alg->initialize(kAll)) << ::testing::PrintToString(capture.posted_texts());
    // Tests index dr_scans() from 0, so the scans made by initialize must be gone before the call
    // under test.
    jlk_fake::clear_log();
  }
};

TEST_F(SflTransport, OffsetPassesOfTwoSelectedDevices) {
  init(0, 2);
  // Nine-bit arrays fix the expected offsets: in both passes the second device lies 10 after the
  // first, and the second pass lies 8 above the first, giving 0 and 10, then 8 and 18.
  PGM_BIT_ARRAY p0(9), p1(9);
  alg->set_active(0, true);
  alg->set_active(1, true);
  ASSERT_TRUE(alg->write_shift_offsets({&p0, &p1}, true));
  ASSERT_TRUE(alg->write_shift_offsets({&p0, &p1}, false));
  const auto scans = dr_scans();
  // Each pass: the control write, then the 27-bit offsets, last device first.
  ASSERT_EQ(scans.size(), 4u);
  // The last device is shifted first, so device 1 occupies bits 0 to 26 of the 54-bit scan and
  // device 0 starts at bit 27.
  EXPECT_EQ(number(scans[1], 27, 27), 0u);
  EXPECT_EQ(number(scans[1], 0, 27), 10u);
  EXPECT_EQ(number(scans[3], 27, 27), 8u);
  EXPECT_EQ(number(scans[3], 0, 27), 18u);
}

TEST_F(SflTransport, OneSelectedDeviceOfThreeCarriesTwoBypassBits) {
  init(1);
  // The middle device is chosen so that one unselected device lies on each side. The scan is then
  // 1 + 8 + 1 = 10 bits, and a bypass bit placed on the wrong side would shift the opcode.
  for (std::uint32_t i = 0; i < 3; ++i) alg->set_active(i, i == 1);
  ASSERT_TRUE(alg->send_flash_opcode(kAll, 0x06));
  const auto scans = dr_scans();
  // control 1, opcode scan, control 16, opcode scan
  ASSERT_EQ(scans.size(), 4u);
  ASSERT_EQ(scans[1].size(), 10u);
  EXPECT_FALSE(scans[1][0]);
  EXPECT_FALSE(scans[1][9]);
  // Sent most significant bit first, 0x06 is 0,0,0,0,0,1,1,0. Read back with the first bit as the
  // lowest, positions 5 and 6 are set, which is 0x60.
  EXPECT_EQ(number(scans[1], 1, 8), 0x60u);  // 0x06 most significant bit first
  EXPECT_EQ(scans[3], scans[1]);
  // The scan layout alone does not prove delivery; the simulated flash behind device 1 must have
  // taken the opcode as well.
  EXPECT_TRUE(flashes[1]->opcodes().back() == 0x06);
}

TEST_F(SflTransport, RegisterWriteLaysOpcodeThenFirstByte) {
  init(1, 1);
  alg->set_active(0, true);
  flashes[0]->clear_history();
  ASSERT_TRUE(alg->write_flash_register(0xB1, 16, 0xEFCF));
  const auto scans = dr_scans();
  ASSERT_GE(scans.size(), 6u);
  const auto& field = scans[5];
  ASSERT_EQ(field.size(), 24u);
  std::uint32_t laid = 0;
  // The first bit shifted ends up as bit 23, so the result reads in the order the flash sees it:
  // the opcode, then the high byte of the value, then the low byte.
  for (std::uint32_t i = 0; i < 24; ++i) laid = (laid << 1) | (field[i] ? 1u : 0u);
  EXPECT_EQ(laid, 0xB1EFCFu);
}

TEST_F(SflTransport, PinWordCountsByLinesAndWidth) {
  struct Case {
    std::uint8_t opcode;
    std::uint32_t bits, value, lines, clocks;
  } cases[] = {{0xB1, 16, 0xCFEF, 4, 11}, {0x81, 8, 0xC8, 2, 15}, {0xB1, 16, 0xCFEF, 2, 19}};
  init(1, 1);
  alg->set_active(0, true);
  for (const Case& c : cases) {
    jlk_fake::clear_log();
    ASSERT_TRUE(alg->write_register_multi_io(c.opcode, c.bits, c.value, c.lines));
    std::uint32_t words = 0;
    // A pin word is recognised by its length of 5 bits. Scans of other lengths, such as control
    // writes, are left out of the count.
    for (const auto& scan : dr_scans()) words += scan.size() == 5 ? 1 : 0;
    EXPECT_EQ(words, c.clocks) << int(c.opcode) << " lines " << c.lines;
  }
}

TEST_F(SflTransport, BusyChainRetriesOnlyWhenAllowed) {
  init(1, 1);
  alg->set_active(0, true);
  // The scripted result is used up by one call. The first load does not retry and reports the busy
  // chain as message 209053.
  jlk_fake::script_result("jlk_access_ir", JLK_ERR_BUSY);
  EXPECT_FALSE(alg->load_instruction(PGM_INSTR_USER1, false));
  EXPECT_TRUE(posted(209053));
  capture.clear();
  jlk_fake::clear_log();
  // The same single busy answer is now followed by a lock and a second attempt, which succeeds. No
  // message may be left behind by a retry that worked.
  jlk_fake::script_result("jlk_access_ir", JLK_ERR_BUSY);
  EXPECT_TRUE(alg->load_instruction(PGM_INSTR_USER1, true));
  std::vector<std::string> calls;
  // Arguments and results are cut off at the opening bracket, leaving the bare call names to
  // compare in order.
  for (const std::string& line : jlk_fake::log()) calls.push_back(line.substr(0, line.find('(')));
  EXPECT_EQ(calls, (std::vector<std::string>{"jlk_access_ir", "jlk_lock", "jlk_access_ir"}));
  EXPECT_TRUE(capture.posted().empty());
}

// ---------------------------------------------------------------------------
// Identification.

TEST_F(SflTest, FlashesFoundOnTwoAndThreeFpgasInEachDialect) {
  for (std::uint32_t version : {0u, 3u}) {
    for (std::size_t n : {2u, 3u}) {
      SCOPED_TRACE("version " + std::to_string(version) + " chain " + std::to_string(n));
      std::vector<FPGA> f(n);
      for (FPGA& x : f) x.version = version;
      // Putting the different part last means that a mix-up of device order during identification
      // shows up as a wrong name below.
      f[n - 1].part = tq4b_part();  // JEDEC only: the silicon ID read finds nothing
      build(f);
      ASSERT_TRUE(alg->initialize(kAll)) << ::testing::PrintToString(capture.posted_texts());
      // Version 0 speaks the legacy dialect and version 3 the enhanced one, so both identification
      // paths run for both chain lengths.
      EXPECT_EQ(alg->enhanced(), version != 0);
      for (std::size_t i = 0; i + 1 < n; ++i) EXPECT_EQ(std::string(mapped(i)->name), "TSF2");
      EXPECT_EQ(std::string(mapped(n - 1)->name), "TQ4B");
      EXPECT_EQ(capture.posted_texts()[0], "Device 1 silicon ID is 0x21");
      EXPECT_TRUE(alg->terminate());
      EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
      fresh();
    }
  }
}

TEST_F(SflTest, DeviceCodesThatForceTheJedecIdentifier) {
  PGMIO_FLASH_RECORD j = tsf2();
  j.name = "TSF2J";
  // With no silicon ID the record can be matched by its JEDEC bytes alone. The simulated part
  // answers both queries, so the name found tells which identifier was used.
  j.silicon_id = 0;
  j.jedec_id[0] = 0x20;
  j.jedec_id[1] = 0xBC;
  j.jedec_id[2] = 0x12;
  for (std::uint32_t code : {0u, 126u, 181u, 337u}) {
    SetUp();
    PGMIO_FLASH_MANAGER::add_record(j);
    FPGA f;
    f.part.jedec[0] = 0x20;
    f.part.jedec[1] = 0xBC;
    f.part.jedec[2] = 0x12;
    f.child_code = code;
    build({f});
    ASSERT_TRUE(alg->initialize(kAll));
    // Code 0 leaves the silicon ID in charge and finds TSF2. The three other codes force the JEDEC
    // read and find TSF2J on the same part.
    EXPECT_EQ(std::string(mapped(0)->name), code == 0 ? "TSF2" : "TSF2J") << code;
    alg->terminate();
    fresh();
  }
}

TEST_F(SflTest, NodeAddressWidthsByNodeCount) {
  struct Case {
    std::uint32_t before, bits;
  } cases[] = {{0, 1}, {1, 2}, {2, 2}, {3, 3}};
  for (const Case& c : cases) {
    FPGA f;
    f.nodes_before = c.before;
    // The second device keeps the default node count, so the width checked for device 0 is taken
    // from that device itself and not from the chain as a whole.
    build({f, FPGA()});
    ASSERT_TRUE(alg->initialize(kAll));
    EXPECT_EQ(alg->node_address_bits(0), c.bits) << c.before;
    EXPECT_EQ(alg->node_position(0), c.before + 1);
    EXPECT_EQ(alg->hub_ir_length(0), 12u);
    alg->terminate();
    fresh();
  }
}

TEST_F(SflTest, ImageSizeRulesOfEachDialect) {
  PGMIO_FLASH_RECORD big = tsf2_as("TBIG", 0x22);
  // Flash sizes are in bits and image sizes in bytes. This part has 256 Mbit, and an image of 16u
  // << 20 bytes fills 128 Mbit of it, exactly half.
  big.size_bits = 268435456u;
  PGMIO_FLASH_RECORD half = tsf2_as("THALF", 0x23);
  half.size_bits = 8u << 20;
  // An image of 2u << 20 bytes is 16 Mbit, twice this part. The flag lets a version 0 loader take
  // it, but not one sector more, and a version 1 loader refuses it in spite of the flag.
  half.half_size_image = true;
  struct Case {
    std::uint32_t version;
    std::uint8_t siid;
    std::uint32_t image_bytes;
    bool allow_smaller;
    bool ok;
  } cases[] = {
      {1, 0x21, 256u * 1024u, false, true},         // fits exactly
      {1, 0x21, 256u * 1024u + kSector, false, false},
      {1, 0x22, 16u << 20, false, false},          // 128 Mbit to a 256-Mbit flash
      {0, 0x22, 16u << 20, false, false},
      {0, 0x22, 16u << 20, true, true},
      {0, 0x23, 2u << 20, false, true},            // 16 Mbit to the 8-Mbit part with the flag
      {0, 0x23, (2u << 20) + kSector, false, false},
      {1, 0x23, 2u << 20, false, false},
  };
  for (const Case& c : cases) {
    SetUp();
    PGMIO_FLASH_MANAGER::add_record(big);
    PGMIO_FLASH_MANAGER::add_record(half);
    if (c.allow_smaller) cfg_set_value("PGME_ALLOW_ALL_SMALLER_FILE", "on");
    FPGA f;
    f.version = c.version;
    f.part.silicon_id = c.siid;
    f.image = Bytes(c.image_bytes, 0xFF);
    build({f});
    EXPECT_EQ(alg->initialize(kAll), c.ok) << c.version << " " << int(c.siid) << " " << c.image_bytes;
    // Message 209025 has to appear exactly when initialize refuses, so a wrong reason for failure
    // is caught as well as a missing one.
    EXPECT_EQ(posted(209025), !c.ok);
    alg->terminate();
    fresh();
  }
}

TEST_F(SflTest, FourByteFlashNeedsVersionThree) {
  FPGA f;
  f.part = tq4b_part();
  f.version = 3;
  FPGA v3;
  v3.version = 3;
  build({v3, f});
  ASSERT_TRUE(alg->initialize(kAll));
  // Address width is a property of each device: the four-byte part changes both its loader node
  // and the flash itself, while the three-byte part on the same chain keeps its mode.
  EXPECT_TRUE(nodes[1]->four_byte_addresses());
  EXPECT_TRUE(flashes[1]->four_byte_mode());
  EXPECT_FALSE(nodes[0]->four_byte_addresses());
  EXPECT_FALSE(flashes[0]->four_byte_mode());
  alg->terminate();
  fresh();
  // The copy differs from f in the version alone, so the refusal below can come from nothing else.
  FPGA v2 = f;
  v2.version = 2;
  FPGA first;
  first.version = 2;
  build({first, v2});
  EXPECT_FALSE(alg->initialize(kAll));
  EXPECT_EQ(capture.posted_texts().back(), "Can't perform operation on KFDS256 with current SFL IP version for device 2");
  // The refusal comes before the flash is switched. A part left in four-byte mode would misread
  // later three-byte commands.
  EXPECT_FALSE(flashes[1]->four_byte_mode());
  alg->terminate();
}

TEST_F(SflTest, DetectFlashNameGivesNameAndCodeAndPostsNothing) {
  // A name query's elements ask for no operation.
  FPGA f;
  f.child_ops = 0;
  build({f, f});
  // The start value differs from the expected code, so the check below proves that the call wrote
  // it.
  std::uint32_t code = 7;
  EXPECT_EQ(alg->detect_flash_name(0, &code), "TSF2");
  EXPECT_EQ(code, 0x21u);
  EXPECT_TRUE(capture.posted().empty());
  // The query cleans up after itself: its handle is closed and the loader reset without a call to
  // terminate.
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  EXPECT_GE(nodes[0]->resets(), 1u);
}

TEST_F(SflTest, LoaderVersionsAcrossTheChain) {
  FPGA a, b;
  // Versions 2 and 3 may share a chain and both run in speed mode. Each device keeps its own data
  // register size, so code that builds scans must ask per device.
  a.version = 2;
  b.version = 3;
  build({a, b});
  ASSERT_TRUE(alg->initialize(kAll));
  EXPECT_TRUE(alg->speed_mode());
  EXPECT_EQ(alg->data_reg_size(0), 2100u);
  EXPECT_EQ(alg->data_reg_size(1), 2108u);
  jlk_fake::clear_log();
  EXPECT_TRUE(alg->terminate());
  EXPECT_TRUE(loaded_instruction(pgm_default_instruction_code(PGM_INSTR_LOADER_RELEASE)));
  fresh();
  // Versions 1 and 2 may not be mixed. The chain is refused with one message, and the loader error
  // makes terminate skip the release instruction that the first half of the test saw.
  a.version = 1;
  b.version = 2;
  build({a, b});
  EXPECT_FALSE(alg->initialize(kAll));
  EXPECT_EQ(capture.posted_texts(), std::vector<std::string>{"SFL IP version loaded in the device chain is not consistent."});
  EXPECT_TRUE(alg->loader_error());
  jlk_fake::clear_log();
  alg->terminate();
  EXPECT_FALSE(loaded_instruction(pgm_default_instruction_code(PGM_INSTR_LOADER_RELEASE)));
}

// A loader control reset that fails at the release is not forgotten
// because the release instruction after it goes through.
TEST_F(SflTest, FailedControlResetFailsTheRelease) {
  build({FPGA()});
  ASSERT_TRUE(alg->initialize(kAll));
  jlk_fake::clear_log();
  // The first data scan after the log is cleared is the control reset in terminate. Its failure
  // must reach the return value, yet the release and the closing of the handle still have to take
  // place.
  jlk_fake::script_result("jlk_access_dr", JLK_ERR_NET_DOWN);
  EXPECT_FALSE(alg->terminate());
  EXPECT_TRUE(loaded_instruction(pgm_default_instruction_code(PGM_INSTR_LOADER_RELEASE)));
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
}

TEST_F(SflTest, MissingLoaderIsReported) {
  FPGA none;
  none.loader = false;
  build({FPGA(), none});
  EXPECT_FALSE(alg->initialize(kAll));
  // Messages number devices from 1, while the calls take indexes from 0, so the second device
  // built is device 2 here.
  EXPECT_EQ(capture.posted_texts(), std::vector<std::string>{"Flash Loader IP not loaded on device 2"});
  EXPECT_TRUE(alg->terminate());
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
}

TEST_F(SflTest, GrantNeverGivenFailsAfterFiveSeconds) {
  build({FPGA(), FPGA()});
  nodes[1]->set_grant_after(SFL_NODE_SIM::kNever);
  // The simulated clock moves on in steps of 0.25 s, so the five seconds pass in about twenty
  // steps without any real waiting.
  clock.set_auto_step_us(250000);
  const std::time_t start = gen_get_time_sec();
  EXPECT_FALSE(alg->initialize(kAll));
  EXPECT_GT(gen_get_time_sec() - start, 5);
  EXPECT_EQ(capture.posted_texts(),
            std::vector<std::string>{"Serial Flash Loader Active Serial Memory Interface on device 2 is not granted ."});
  // A grant given late is waited for.
  alg->terminate();
  fresh();
  build({FPGA()});
  nodes[0]->set_grant_after(3);
  EXPECT_TRUE(alg->initialize(kAll));
  alg->terminate();
}

TEST_F(SflTest, QuadConfigurationWrittenOnlyWhenNeeded) {
  PGMIO_FLASH_RECORD r = tsf2_as("TNV", 0x24);
  r.configure_after_identification = true;
  // The first start value needs a write and the second is already the wanted one. Both end at
  // 0xCFEF, so the write count is what tells them apart; it guards against rewriting non-volatile
  // memory without need.
  for (std::uint16_t start : {std::uint16_t(0xFFFF), std::uint16_t(0xCFEF)}) {
    SetUp();
    PGMIO_FLASH_MANAGER::add_record(r);
    FPGA f;
    f.part.silicon_id = 0x24;
    f.part.has_nv_config = true;
    f.part.nv_config = start;
    f.asc_mode_info = 13;
    build({f});
    ASSERT_TRUE(alg->initialize(kAll));
    EXPECT_EQ(flashes[0]->nv_config(), 0xCFEF);
    EXPECT_EQ(flashes[0]->nv_config_writes(), start == 0xFFFF ? 1u : 0u);
    alg->terminate();
    fresh();
  }
}

TEST_F(SflTest, FlashStuckInQuadOrDualModeIsRecovered) {
  for (std::uint32_t lines : {4u, 2u}) {
    SetUp();
    FPGA f;
    f.part.io_lines = lines;
    f.part.has_nv_config = true;
    // The stuck flash sits behind a device whose flash answers normally, so the recovery must
    // reach the second device of a chain as well.
    build({FPGA(), f});
    ASSERT_TRUE(alg->initialize(kAll)) << lines << ::testing::PrintToString(capture.posted_texts());
    // Back on one line, the part answers the ordinary identification, which is why its usual name
    // is found and no error is posted.
    EXPECT_EQ(flashes[1]->io_lines(), 1u);
    EXPECT_EQ(std::string(mapped(1)->name), "TSF2");
    EXPECT_FALSE(posted(209025));
    alg->terminate();
    fresh();
  }
}

// ---------------------------------------------------------------------------
// Erase and protection.

struct ERASE_CASE {
  const char* name;
  std::uint32_t version;
  bool sector_switch;
};

TEST_F(SflTest, EraseInEveryModeLeavesOtherBytesAlone) {
  const ERASE_CASE cases[] = {
      {"legacy bulk", 0, false}, {"legacy sector", 0, true}, {"enhanced bulk", 1, false}, {"speed sector", 2, false}};
  for (const ERASE_CASE& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (c.sector_switch) cfg_set_value("perform_asc_sector_erase", "on");
    FPGA a, b;
    a.version = b.version = c.version;
    // Sectors 0 and 2 hold data, 1 and 3 are blank.
    for (FPGA* f : {&a, &b}) {
      std::fill(f->image.begin() + kSector, f->image.begin() + 2 * kSector, 0xFF);
      std::fill(f->image.begin() + 3 * kSector, f->image.end(), 0xFF);
    }
    build({a, b});
    ASSERT_TRUE(alg->initialize(kAll));
    // The flash starts with zeros in all its sectors, so an erased sector reads 0xFF and an
    // untouched one 0x00. The erase must be judged by the flash, as the image alone says nothing
    // about it.
    fill(0, 0x00);
    fill(1, 0x00);
    ASSERT_TRUE(alg->erase(kAll)) << ::testing::PrintToString(capture.posted_texts());
    for (std::uint32_t d = 0; d < 2; ++d) {
      const auto& m = flashes[d]->memory();
      // The case name takes part in the check: a mode counts as bulk when its name contains that
      // word, so renaming a case can change what is expected.
      const bool bulk = std::string(c.name).find("bulk") != std::string::npos;
      for (std::uint32_t s = 0; s < 8; ++s) {
        // Bulk clears all eight sectors. The legacy sector mode clears the four sectors the image
        // covers, blank ones included. Speed mode skips blank image sectors and clears just 0 and
        // 2.
        const bool erased = bulk || (c.version == 2 ? (s == 0 || s == 2) : s < 4);
        EXPECT_EQ(m[s * kSector + 100], erased ? 0xFF : 0x00) << "device " << d << " sector " << s;
      }
    }
    EXPECT_EQ(capture.posted_texts()[capture.posted_texts().size() - 1], "Erasing ASP configuration device(s)");
    alg->terminate();
    fresh();
  }
}

// Whole runs of images that end inside a sector, or hold nothing, in both
// sector-erase modes, program alone or with verification, over a flash
// that holds zeros: every sector the image touches is erased and
// programmed, the sectors after it keep their zeros, an empty image
// touches nothing; each run succeeds.
TEST_F(SflTest, ImagesEndingInsideASectorOrEmptyAreProgrammedWhole) {
  const ERASE_CASE modes[] = {{"legacy sector", 0, true}, {"speed sector", 2, false}};
  // The sizes lie around the sector boundary: nothing, one byte short of a sector, and one byte
  // into a second sector, where a count rounded down would lose the last byte.
  const std::uint32_t sizes[] = {0, kSector - 1, kSector + 1};
  const std::string ini = ::testing::TempDir() + "pgme_sfl_odd_images.ini";
  for (const ERASE_CASE& m : modes) {
    for (std::uint32_t size : sizes) {
      for (std::uint32_t ops : {std::uint32_t{PGM_OP_PROGRAM}, std::uint32_t{PGM_OP_PROGRAM | PGM_OP_VERIFY}}) {
        SCOPED_TRACE(std::string(m.name) + ", " + std::to_string(size) + " bytes, ops " + std::to_string(ops));
        fresh();
        if (m.sector_switch) cfg_set_value("perform_asc_sector_erase", "on");
        FPGA a;
        a.version = m.version;
        a.child_ops = ops;
        a.part.program_busy_reads = 0;
        a.image.resize(size);
        for (std::uint32_t k = 0; k < size; ++k) a.image[k] = static_cast<std::uint8_t>(k * 13 + 1);
        build({a});
        // A private file path keeps the run away from any ini file the user has, and the file is
        // removed at the end.
        cfg_set_user_ini_file_path(ini.c_str());
        cfg_set_user_ini_int_value(87, 0x100);
        fill(0, 0x00);
        EXPECT_TRUE(engine->engage(PGM_MODE_JTAG, &chain)) << ::testing::PrintToString(capture.posted_texts());
        const auto& memory = flashes[0]->memory();
        std::uint32_t wrong = 0, touched = 0;
        // The flash holds the reversed() form of each image byte, so a direct comparison with the
        // image would fail on correct data.
        for (std::uint32_t k = 0; k < size; ++k) wrong += memory[k] != reversed(a.image[k]);
        // Rounds the size up to whole sectors. Size 0 gives 0, kSector - 1 gives kSector, and
        // kSector + 1 gives 2 * kSector. Bytes between the image's end and this point may change,
        // because their sector is erased.
        const std::uint32_t end = (size + kSector - 1) / kSector * kSector;
        for (std::uint32_t k = end; k < memory.size(); ++k) touched += memory[k] != 0x00;
        EXPECT_EQ(wrong, 0u) << "image bytes not programmed";
        EXPECT_EQ(touched, 0u) << "bytes past the image's sectors changed";
      }
    }
  }
  std::remove(ini.c_str());
}

TEST_F(SflTest, FactoryOptionOnlyLooksAtSectorZero) {
  for (int how : {0, 1}) {
    // The option can be set in two ways, by its named value or by 0x80 in user ini value 87, and
    // both must have the same effect.
    if (how == 0) cfg_set_value("PGME_SFL_FACTORY_OPTION_ONLY", "on");
    else cfg_set_user_ini_int_value(87, 0x80);
    FPGA f;
    f.version = 3;
    std::fill(f.image.begin() + kSector, f.image.begin() + 2 * kSector, 0xFF);
    build({f});
    ASSERT_TRUE(alg->initialize(kAll));
    EXPECT_TRUE(alg->erase(kAll));
    // Sector 2 holds data too and would be erased by an ordinary speed-mode run; its absence from
    // the list shows that the option takes effect.
    EXPECT_EQ(flashes[0]->erased_sectors(), std::vector<std::uint32_t>{0}) << how;
    alg->terminate();
    fresh();
  }
}

// A legacy loader tests status bits 2 and 3, and bit 4 unless the flash's
// silicon ID is 0x10.
TEST_F(SflTest, LegacyProtectionBits) {
  PGMIO_FLASH_RECORD r = tsf2_as("TS10", 0x10);
  struct Case {
    std::uint8_t siid, status;
    bool is_protected;
  } cases[] = {{0x21, 0x04, true}, {0x21, 0x08, true}, {0x21, 0x10, true}, {0x10, 0x10, false}, {0x10, 0x08, true}};
  // The pair with status 0x10 is the one that matters: silicon ID 0x21 counts as protected and
  // 0x10 does not. The last case shows that ID 0x10 is still refused for bit 3.
  for (const Case& c : cases) {
    PGMIO_FLASH_MANAGER::add_record(r);
    FPGA f;
    f.version = 0;
    f.part.silicon_id = c.siid;
    f.part.protect_mask = 0;  // the flash itself erases whatever the bits say
    f.part.status = c.status;
    build({f});
    ASSERT_TRUE(alg->initialize(kAll));
    EXPECT_EQ(alg->erase(kAll), !c.is_protected) << int(c.siid) << " " << int(c.status);
    EXPECT_EQ(posted(209077), c.is_protected);
    alg->terminate();
    fresh();
  }
}

TEST_F(SflTest, SpeedModeProtectionByLevels) {
  struct Case {
    std::uint8_t status;       // protect bits of the flash
    std::uint32_t data_sector; // the image's only sector with data
    bool ok;
  } cases[] = {
      {0x04, 5, true},   // level 1, top quarter (sectors 6 and 7) protected
      {0x04, 6, false},
      {0x24, 1, false},  // bottom: sectors 0 and 1
      {0x24, 2, true},
      {0x0C, 0, false},  // level 3: all
  };
  for (const Case& c : cases) {
    SetUp();
    FPGA f;
    f.version = 2;
    f.part.status = c.status;
    f.image = Bytes(8 * kSector, 0xFF);
    // One byte that is not 0xFF makes this the single sector that has to be erased, so the outcome
    // depends on whether exactly that sector is protected.
    f.image[c.data_sector * kSector] = 0x00;
    build({f});
    ASSERT_TRUE(alg->initialize(kAll));
    fill(0, 0x11);
    flashes[0]->clear_history();
    EXPECT_EQ(alg->erase(kAll), c.ok) << int(c.status) << " " << c.data_sector;
    EXPECT_EQ(posted(209077), !c.ok);
    // A refusal must come before the first erase command, so the history is empty and not merely
    // short. It is cleared after initialize to leave out earlier commands.
    EXPECT_EQ(flashes[0]->erased_sectors().size(), c.ok ? 1u : 0u);
    alg->terminate();
    fresh();
  }
}

TEST_F(SflTest, ProtectionOutsideTheDescribedSchemeIsRemoved) {
  PGMIO_FLASH_RECORD r = tsf2_as("TUND", 0x25);
  // With this value the record's level scheme does not cover the status bits read from the part.
  // The protection is then cleared with one status write and the erase goes ahead, in place of a
  // refusal.
  r.protect_levels = 255;
  PGMIO_FLASH_MANAGER::add_record(r);
  FPGA f;
  f.version = 2;
  f.part.silicon_id = 0x25;
  f.part.status = 0x1C;
  build({f});
  ASSERT_TRUE(alg->initialize(kAll));
  EXPECT_TRUE(alg->erase(kAll));
  EXPECT_EQ(flashes[0]->status_writes(), 1u);
  EXPECT_FALSE(posted(209077));
  EXPECT_FALSE(flashes[0]->erased_sectors().empty());
}

TEST_F(SflTest, BulkEraseRefusedOnProtectedFlashUnlessCleared) {
  for (bool clear : {false, true}) {
    SetUp();
    // User ini value 78 decides between refusing and clearing: without it the protected flash
    // keeps its contents and message 209077 is posted, with it the bulk erase goes through.
    if (clear) cfg_set_user_ini_int_value(78, 1);
    FPGA f;
    f.version = 0;
    f.part.status = 0x04;
    build({f});
    ASSERT_TRUE(alg->initialize(kAll));
    fill(0, 0x00);
    EXPECT_EQ(alg->erase(kAll), clear);
    EXPECT_EQ(posted(209077), !clear);
    EXPECT_EQ(flashes[0]->memory()[0], clear ? 0xFF : 0x00);
    alg->terminate();
    fresh();
  }
}

// The loader versions with and without the enhanced status poll.
TEST_F(SflTest, FlashBusyForeverFailsTheEraseAfterItsTimeOut) {
  const struct {
    std::uint32_t version;
    std::uint32_t seconds;
  } cases[] = {{1, 400}, {0, 160}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    fresh();
    FPGA f;
    f.version = c.version;
    build({f});
    ASSERT_TRUE(alg->initialize(kAll));
    // The fault is set after initialize, so that identification succeeds and the wait after the
    // erase is the one that runs out.
    flashes[0]->faults().busy_forever = true;
    // At 2 s a step, the limits of 400 s and 160 s are passed after about 200 and 80 steps.
    clock.set_auto_step_us(2000000);
    const std::time_t start = gen_get_time_sec();
    EXPECT_FALSE(alg->erase(kAll));
    EXPECT_GT(gen_get_time_sec() - start, static_cast<std::time_t>(c.seconds));
    // A failed wait must not keep the chain locked, or other users of the cable would be shut out.
    EXPECT_FALSE(jlk_fake::is_locked(handle()));
    ASSERT_FALSE(capture.posted_texts().empty());
    EXPECT_EQ(capture.posted_texts().back(),
              "Programming error: the serial configuration device behind device 1 stayed busy for " +
                  std::to_string(c.seconds) + " s");
    EXPECT_TRUE(alg->terminate());
  }
}

TEST_F(SflTest, UserStopFailsTheWait) {
  build({FPGA()});
  ASSERT_TRUE(alg->initialize(kAll));
  engine->set_user_stop(true);
  EXPECT_FALSE(alg->erase(kAll));
  // The erase command has already gone out when the stop is noticed. The stop ends the wait, not
  // the erase, so the flash contents cannot be relied on afterwards.
  EXPECT_EQ(flashes[0]->bulk_erases(), 1u);
  engine->set_user_stop(false);
  alg->terminate();
}

// A status that cannot be read is neither "unprotected" nor "ready".
TEST_F(SflTest, UnreadableProtectionStatusErasesNothing) {
  for (std::uint32_t version : {0u, 1u}) {
    FPGA f;
    f.version = version;
    build({f});
    ASSERT_TRUE(alg->initialize(kAll));
    fill(0, 0x00);
    // Dropping the messages of initialize ensures that the 209033 found below comes from the
    // erase.
    capture.clear();
    // The next data scan belongs to the protection read. Failing it must end the erase before any
    // command that changes the flash, in both loader dialects.
    jlk_fake::script_result("jlk_access_dr", JLK_ERR_SERVER);
    EXPECT_FALSE(alg->erase(kAll)) << version;
    EXPECT_TRUE(posted(209033));
    EXPECT_EQ(flashes[0]->memory()[0], 0x00);
    EXPECT_EQ(flashes[0]->bulk_erases(), 0u);
    alg->terminate();
    fresh();
  }
}

TEST_F(SflTest, UnreadableBusyStatusIsNotReady) {
  build({FPGA()});
  ASSERT_TRUE(alg->initialize(kAll));
  // Flushes: the protection read, the erase command, then the first status
  // read of the wait, which fails.
  jlk_fake::script_result("jlk_flush", JLK_OK);
  jlk_fake::script_result("jlk_flush", JLK_OK);
  jlk_fake::script_result("jlk_flush", JLK_ERR_SERVER);
  EXPECT_FALSE(alg->erase(kAll));
  EXPECT_EQ(flashes[0]->bulk_erases(), 1u);
  EXPECT_TRUE(posted(209033));
  // No script left over proves that the third flush was reached; otherwise an earlier failure
  // could pass for the expected one.
  EXPECT_EQ(jlk_fake::pending_scripts(), 0u);
  alg->terminate();
}

TEST_F(SflTest, SectorSizeZeroIsAnInternalError) {
  PGMIO_FLASH_RECORD r = tsf2_as("TZERO", 0x26);
  r.sector_size = 0;
  PGMIO_FLASH_MANAGER::add_record(r);
  FPGA f;
  f.version = 2;
  f.part.silicon_id = 0x26;
  build({f});
  ASSERT_TRUE(alg->initialize(kAll));
  // Identification accepts the record, since it does not depend on the sector size. The sector
  // erase of speed mode does, and it throws instead of calculating with zero.
  EXPECT_THROW(alg->erase(kAll), MSG_INTERNAL_ERROR_EXCEPTION);
  alg->terminate();
}

// ---------------------------------------------------------------------------
// Terminate.

TEST_F(SflTest, TerminateResetsLoadersReleasesAndCloses) {
  // Instruction 27 goes to the selected devices once some element asks for
  // it (flag bit 0).
  for (bool flagged : {false, true}) {
    FPGA a, b;
    a.flags = flagged ? std::uint32_t{PGM_FLAG_INIT_CONFIGURATION} : 0u;
    // Only the first element can carry the flag, so the flagged pass also shows that one element
    // asking is enough.
    b.flags = 0;
    build({a, b});
    ASSERT_TRUE(alg->initialize(kAll));
    jlk_fake::clear_log();
    // Resetting both loaders and closing the handle do not depend on the flag; the release
    // instruction alone does.
    EXPECT_TRUE(alg->terminate());
    EXPECT_GE(nodes[0]->resets(), 1u);
    EXPECT_GE(nodes[1]->resets(), 1u);
    EXPECT_EQ(loaded_instruction(pgm_default_instruction_code(PGM_INSTR_LOADER_RELEASE)), flagged);
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
    EXPECT_EQ(alg->node_position(0), 0u);  // arrays freed
    fresh();
  }
}

TEST_F(SflTest, TerminateAfterFailedInitialize) {
  FPGA f;
  f.part.silicon_id = 0x77;  // unknown flash
  build({f});
  EXPECT_FALSE(alg->initialize(kAll));
  EXPECT_EQ(capture.posted_texts(), std::vector<std::string>{"Can't recognize silicon ID for device 1"});
  // The chain was opened before identification failed, so terminate is still needed after a failed
  // initialize, and it succeeds.
  EXPECT_TRUE(alg->terminate());
  EXPECT_GE(nodes[0]->resets(), 1u);
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
}

}  // namespace

TEST_F(SflTest, DetectionModeStoresTheFlashTypeInTheUserIni) {
  const std::string ini = ::testing::TempDir() + "pgme_sfl_detect.ini";
  struct CASE {
    const char* flash;   // name the flash manager gives
    int before;          // user ini value 87 before the run
    std::uint32_t ops;   // the loader element's child operations
    int after;
    bool ok;
  } cases[] = {
      {"KFDQ256", 0x400, PGM_OP_PROGRAM, 0x1C00, true},
      {"KFDQ1024", 0x3C00 | 0x1, PGM_OP_VERIFY, 0x2C01, true},
      {"KFDN512", 0x400, PGM_OP_PROGRAM, 0x2400, true},
      {"KFDQ256", 0x400, 0, 0x400, true},        // no loader work: nothing detected
      {"KFDQ999", 0x400, PGM_OP_PROGRAM, 0x400, false},  // outside the table
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.flash);
    fresh();
    // The database is emptied first because 0x21 is also the ID of the default record, which could
    // otherwise supply the name.
    PGMIO_FLASH_MANAGER::reset_database();
    PGMIO_FLASH_MANAGER::add_record(tsf2_as(c.flash, 0x21));
    FPGA f;
    f.child_ops = c.ops;
    build({f});
    // Any file from an earlier case has to go, as its existence after the run is the evidence that
    // the run wrote it. Setting the value below does not create it.
    std::remove(ini.c_str());
    cfg_set_user_ini_file_path(ini.c_str());
    cfg_set_user_ini_int_value(87, c.before);
    // This is a copy, not a reference, so it still holds the old contents when compared after the
    // run.
    const Bytes before = flashes[0]->memory();
    EXPECT_EQ(engine->engage(PGM_MODE_JTAG, &chain), c.ok);
    EXPECT_EQ(cfg_get_user_ini_int_value(87), c.after);
    EXPECT_TRUE(flashes[0]->memory() == before) << "detection programs nothing";
    if (!c.ok) {
      EXPECT_TRUE(posted(209004));
    }
    const bool written = c.ok && c.ops != 0;
    std::FILE* file = std::fopen(ini.c_str(), "r");
    EXPECT_EQ(file != nullptr, written);
    if (file != nullptr) std::fclose(file);
    std::remove(ini.c_str());
  }
}

TEST_F(SflTest, SerialFlashNameQueryAndTheLegacyFlow) {
  FPGA f;
  f.child_ops = 0;
  build({f});
  // The normal query goes by the flash database and returns the record's name. With the legacy
  // flow on, the same part is named from its silicon ID without regard to that record.
  EXPECT_EQ(engine->get_jic_device_name_from_id(chain, 0), "TSF2");
  cfg_set_value("pgme_sfl_legacy_auto_detect_flow", "on");
  EXPECT_EQ(engine->get_jic_device_name_from_id(chain, 0), "KFDQ1024") << "silicon id 0x21 = 33";
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
}

// The flash model stays busy until its status was read a number of times;
// a loader that is not polling waits the database's page time instead, by
// which a real part is done, so that model finishes at once.
TEST_F(SflTest, JtagRunProgramsAndVerifiesEveryPageOfEachFlash) {
  for (const bool poll : {false, true}) {
    SCOPED_TRACE(poll ? "polled" : "timed");
    fresh();
    if (poll) cfg_set_value("PGM_SFL_POLL_STATUS", "on");
    FPGA a, b;
    a.image = patterned(3 * 1024 + 256, 0x11);
    b.image = patterned(2 * 1024 + 100, 0x42);
    a.part.program_busy_reads = b.part.program_busy_reads = poll ? 3 : 0;
    build({a, b});
    const std::string ini = ::testing::TempDir() + "pgme_sfl_run.ini";
    cfg_set_user_ini_file_path(ini.c_str());
    cfg_set_user_ini_int_value(87, 0x100);
    ASSERT_TRUE(engine->engage(PGM_MODE_JTAG, &chain)) << ::testing::PrintToString(capture.posted_texts());
    const Bytes images[] = {a.image, b.image};
    for (std::uint32_t d = 0; d < 2; ++d) {
      std::uint32_t wrong = 0;
      for (std::uint32_t k = 0; k < images[d].size(); ++k) wrong += flashes[d]->memory()[k] != reversed(images[d][k]);
      EXPECT_EQ(wrong, 0u) << "device " << d;
      // Pages are 256 bytes. The first image has 3328 / 256 = 13 pages and the second has 2148
      // bytes, which are 8 whole pages and one of 100 bytes. One blank page is skipped in each,
      // leaving 12 and 8.
      EXPECT_EQ(flashes[d]->programmed().size(), d == 0 ? 12u : 8u) << "every page but the blank one";
    }
    const std::vector<std::string> texts = capture.posted_texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Programming device(s)"), texts.end());
    EXPECT_EQ(cfg_get_user_ini_int_value(87), 0x100) << "no detection";
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  }
}

namespace {

// A run whose steps all succeed but whose loader cannot be released at the
// end (the cable refuses to close the chain) has not succeeded: it fails
// with the cable's error, and the flash holds the image all the same.
TEST_F(SflTest, JtagRunWhoseLoaderIsNotReleasedFails) {
  FPGA a;
  a.image = patterned(2 * 1024, 0x11);
  a.part.program_busy_reads = 0;
  build({a});
  const std::string ini = ::testing::TempDir() + "pgme_sfl_release.ini";
  cfg_set_user_ini_file_path(ini.c_str());
  cfg_set_user_ini_int_value(87, 0x100);
  // Closing the chain is the last step of the run, so the script leaves identification, erase,
  // programming and verification unaffected.
  jlk_fake::script_result("jlk_close_device", JLK_ERR_NET_DOWN);
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
  const std::vector<std::string> texts = capture.posted_texts();
  EXPECT_TRUE(posted(209034)) << ::testing::PrintToString(texts);
  EXPECT_TRUE(posted(209012)) << "Operation failed";
  // The success message must not appear beside the failure, since the final result is settled
  // after the release and not before it.
  EXPECT_FALSE(posted(209011));
  std::uint32_t wrong = 0;
  for (std::uint32_t k = 0; k < a.image.size(); ++k) wrong += flashes[0]->memory()[k] != reversed(a.image[k]);
  EXPECT_EQ(wrong, 0u);
}

// Runs that fail at a scan, or are stopped there, release the loaders with
// the chain still locked: no scan between an unlock and the next lock, and
// no unlock of a chain already unlocked.
TEST_F(SflTest, FailedAndStoppedRunsScanOnlyWhileLocked) {
  const std::string ini = ::testing::TempDir() + "pgme_sfl_locked.ini";
  for (const bool stop : {false, true}) {
    for (const int at : {3, 10, 20}) {
      SCOPED_TRACE(std::string(stop ? "stop" : "failure") + " at data scan " + std::to_string(at));
      fresh();
      FPGA a;
      a.image = patterned(2 * 1024 + 100, 0x11);
      a.part.program_busy_reads = 0;
      build({a});
      cfg_set_user_ini_file_path(ini.c_str());
      cfg_set_user_ini_int_value(87, 0x100);
      // The fake keeps its own copy of the callback, and the shared pointer keeps the counter
      // alive for as long as that copy exists.
      auto count = std::make_shared<int>(0);
      // The pointer is taken after fresh() and build(), so that it refers to the engine this pass
      // runs.
      PGME_PROGRAMMER* e = engine.get();
      jlk_fake::script_result_when(
          "jlk_access_dr",
          [count, at, stop, e](const std::string&) {
            // Counts the data scans and acts on one of them. With at = 3 the first two calls
            // return false and go through normally, and so does everything after the third.
            if (++*count != at) return false;
            if (stop) e->set_user_stop(true);
            // In the failure pass true makes this scan return 91. In the stop pass false lets the
            // scan succeed, so the run ends because of the stop request alone.
            return !stop;
          },
          91);
      EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
      bool locked = false;
      std::vector<std::string> wrong;
      for (const std::string& line : jlk_fake::log()) {
        if (line.rfind("jlk_lock(", 0) == 0) locked = true;
        if (line.rfind("jlk_unlock(", 0) == 0) {
          // An unlock is wrong if the log shows result 5 for it or if no lock came before it.
          // Tracking both catches a double unlock from either side.
          if (line.find(" = 5") != std::string::npos || !locked) wrong.push_back("unlocked twice: " + line);
          locked = false;
        }
        // The common prefix covers instruction and data scans. The log is replayed in call order,
        // so a scan is judged by the lock state at that moment.
        if (!locked && line.rfind("jlk_access_", 0) == 0) wrong.push_back("scan while unlocked: " + line);
      }
      EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
      EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
    }
  }
  std::remove(ini.c_str());
}

// Every hub and JTAG-client call of a serial-flash run failing once, and a
// stop at calls spread over it; an image whose last page is not whole.
FAULT_SWEEP_SUITE(SflTestSweep, SflTest);

TEST_P(SflTestSweep, FaultSweep) {
  const std::string ini = ::testing::TempDir() + "pgme_sfl_sweep.ini";
  // The image lives outside the callbacks, which capture by reference. It must outlast the sweep,
  // because each setup builds from it and the data check compares with it.
  FPGA a;
  a.image = patterned(2 * 1024 + 100, 0x11);
  a.part.program_busy_reads = 0;
  FAULT_SWEEP s;
  s.per_kind = 6;
  s.setup = [&] {
    fresh();
    // Time passes while the loader polls: a grant that never comes times out.
    clock.set_auto_step_us(1000);
    build({a});
    cfg_set_user_ini_file_path(ini.c_str());
    cfg_set_user_ini_int_value(87, 0x100);
  };
  s.run = [&] { return engine->engage(PGM_MODE_JTAG, &chain); };
  // The engine and the chain are handed over as functions, so they are looked up after setup has
  // rebuilt them and not held from an earlier run.
  s.engine = [&] { return engine.get(); };
  s.chain = [&] { return jchain; };
  // Compares the flash with the whole image, so the sweep can tell a run that did its work from
  // one that merely reported success.
  s.data_as_asked = [&] {
    for (std::uint32_t k = 0; k < a.image.size(); ++k)
      if (flashes[0]->memory()[k] != reversed(a.image[k])) return false;
    return true;
  };
  run_fault_sweep(s, GetParam());
  std::remove(ini.c_str());
}

}  // namespace
