// Parallel flash loader, end to end: erase and programming by the host-driven
// methods and by the loader's FIFO state machine, and whole programming runs
// of the engine.
#include "fault_sweep.h"
#include "pfl_fixture.h"

namespace pfl_test {

// ---------------------------------------------------------------------------
// Erase and programming.

namespace {

// 16 small blocks, then large ones, so that a few blocks hold an image.
CFI_FLASH_CONFIG small_blocks(CFI_FLASH_CONFIG c) {
  // The 16 small blocks take 16 × 4096 = 65536 bytes, exactly one large block, so one large block
  // fewer keeps the total at size_bytes. A 1-MB part gets 16 small and 15 large blocks. The size
  // must be a multiple of 65536 and above it, or the second region is empty or the sum is off.
  c.regions = {{16, 4096}, {c.size_bytes / 65536 - 1, 65536}};
  return c;
}

// Image of four 4-KB blocks: the third all 0xFF, the fourth 0xFF from an
// odd offset on (its last data byte sits at an even offset).
void shape_four_blocks(Bytes& image) {
  // The offsets are fixed, so the image must hold at least 12388 bytes; the tests that use this
  // shape build 16384.
  std::fill(image.begin() + 8192, image.begin() + 12288, 0xFF);
  std::fill(image.begin() + 12288 + 100, image.end(), 0xFF);
  // The 0xFF tail thus begins at the odd offset 12387, in the high half of an x16 word.
  image[12288 + 100 - 1] = 0xFF;
  // The last word with data sits at 12386 and holds 0x12 beside 0xFF. A search for the end of data
  // that dropped this half-empty word would lose the 0x12, and the comparison with the image would
  // show it.
  image[12288 + 98] = 0x12;
}

// Byte addresses of the bus writes a flash received (x16: word × 2).
std::vector<std::uint32_t> written_bytes(const CFI_FLASH_SIM& flash) {
  std::vector<std::uint32_t> out;
  // Each log entry starts with the word address in hex, up to a colon. On an x16 part word 0x1000
  // becomes byte 0x2000. Command cycles are in the log as well as data, so the callers' range
  // checks cover both.
  for (const std::string& w : flash.writes())
    out.push_back(static_cast<std::uint32_t>(std::stoul(w.substr(0, w.find(':')), nullptr, 16)) * (flash.config().width / 8));
  return out;
}

// One host-driven run: mode and check_status are written over the flash's FLASH_INFO once the
// loader is initialized, so a single simulated part can go through several programming methods.
struct PFL_PROGRAM_CASE {
  const char* what;
  CFI_FLASH_CONFIG config;
  std::uint32_t mode;
  bool check_status;
};

}  // namespace

// Each case runs erase, blank check, program and verify on one loader, in that order, because each
// step checks what the one before it left in the flash.
TEST_F(ParallelFlash, EraseProgramAndVerifyByTheHostDrivenMethods) {
  CFI_FLASH_CONFIG perf = small_blocks(intel16());
  // Command set 0x200 is what makes choose_program_method() answer METHOD_INTEL_BUFFERED below;
  // the other cases get METHOD_LEGACY.
  perf.command_set = 0x200;
  const PFL_PROGRAM_CASE cases[] = {
      {"Intel word", small_blocks(intel16()), PGME_PFL_ALGORITHM::MOD_WORD, true},
      {"Intel word, no status", small_blocks(intel16()), PGME_PFL_ALGORITHM::MOD_WORD, false},
      {"Intel buffer", small_blocks(intel16()), PGME_PFL_ALGORITHM::MOD_BUFF, true},
      {"AMD word (unlock bypass)", small_blocks(amd16()), PGME_PFL_ALGORITHM::MOD_WORD, true},
      {"AMD buffer", small_blocks(amd16()), PGME_PFL_ALGORITHM::MOD_BUFF, true},
      {"AMD buffer, no status", small_blocks(amd16()), PGME_PFL_ALGORITHM::MOD_BUFF, false},
      {"Intel performance set, buffered", perf, PGME_PFL_ALGORITHM::MOD_BUFF, true},
  };
  for (const PFL_PROGRAM_CASE& c : cases) {
    SCOPED_TRACE(c.what);
    shape_image = shape_four_blocks;
    build_loader(PFL_NODE_CONFIG(), {{c.config}}, 16384,
                 PGM_OP_ERASE | PGM_OP_PROGRAM | PGM_OP_BLANK_CHECK | PGM_OP_VERIFY, 4);
    ASSERT_TRUE(alg->initialize(0));
    PGME_PFL_ALGORITHM::FLASH_INFO& info = alg->flash()[0];
    // The overrides come after initialize(), so the case decides the method and not the values
    // initialize() left there.
    info.mode = c.mode;
    info.check_program_status = c.check_status ? 1 : 0;
    // The buffer size is in bytes: 32 bytes are 16 words on an x16 part, or 128 buffers in a 4-KB
    // block.
    if (c.mode == PGME_PFL_ALGORITHM::MOD_BUFF) info.buffer_size = 32;
    EXPECT_EQ(alg->choose_program_method(true), c.config.command_set == 0x200
                                                    ? PGME_PFL_ALGORITHM::METHOD_INTEL_BUFFERED
                                                    : PGME_PFL_ALGORITHM::METHOD_LEGACY);
    CFI_FLASH_SIM& flash = *location_flash(0);
    // 20480 bytes are five small blocks of zeros: four under the 16384-byte image and a fifth as a
    // guard. A zero byte left in the first four shows a missed erase, and an 0xFF in the fifth
    // shows an erase that went too far.
    std::fill(flash.memory().begin(), flash.memory().begin() + 20480, 0x00);

    // The capture spans both the erase and the programming step, so the message checks at the end
    // of the loop hold for the two together.
    MSG_CAPTURE capture;
    EXPECT_EQ(alg->erase_or_program(0, false), 1u);
    EXPECT_EQ(flash.erases(), 4u);
    EXPECT_TRUE(std::all_of(flash.memory().begin(), flash.memory().begin() + 16384, [](std::uint8_t b) { return b == 0xFF; }));
    EXPECT_TRUE(std::all_of(flash.memory().begin() + 16384, flash.memory().begin() + 20480,
                            [](std::uint8_t b) { return b == 0x00; }))
        << "the block past the image is not erased";
    EXPECT_EQ(alg->blank_check_or_verify(0, false), 1u);

    // The erase commands are dropped from the write log here. They went to the third block too,
    // and would trip the check that programming sends nothing to it.
    flash.clear_writes();
    EXPECT_EQ(alg->erase_or_program(0, true), 1u);
    EXPECT_TRUE(std::equal(images[0].begin(), images[0].end(), flash.memory().begin()));
    // The upper bound is 12388, just after the last data word at 12386. In the buffer cases the
    // last 32-byte buffer starts at 12384, so it has to be cut short after two words and not
    // padded with 0xFF to 12416.
    for (std::uint32_t a : written_bytes(flash)) {
      EXPECT_FALSE(a >= 8192 && a < 12288) << "all-0xFF block got a command at " << a;
      EXPECT_LT(a, 12288u + 100u) << "written past the block's last data";
    }
    // A flash left in unlock bypass accepts just a few commands, so the mode has to be closed
    // before the next step uses the part.
    EXPECT_FALSE(flash.unlock_bypass());
    EXPECT_EQ(alg->blank_check_or_verify(0, true), 1u);
    // Message 209048 carries the program and erase failure texts, so a count of zero also rules
    // out an attempt that failed loudly and was then repeated.
    EXPECT_EQ(count_id(capture, 209048), 0u);
    EXPECT_TRUE(posted(capture, "Erasing CFI Flash configuration device(s)"));
    EXPECT_TRUE(posted(capture, "Programming device(s)"));
    // Address 0x3000 is 12288, the start of the fourth block.
    EXPECT_TRUE(posted(capture, "Programming status: erasing flash memory at byte address 0x00003000"));
    EXPECT_TRUE(alg->terminate(0));
    // The shape hook is cleared before the next case, which sets its own again ahead of
    // build_loader().
    shape_image = nullptr;
    restart();
  }
}

// One injected flash fault and how it must surface: the step's return value, the failure texts,
// and how much work the flash saw before the step gave up.
struct FAULT_CASE {
  const char* what;
  CFI_FLASH_CONFIG config;
  std::uint32_t mode;
  bool check_status;
  bool program;  // else erase
  // erase_or_program() returns 1 for success and 0 for failure; the cases listed here all expect
  // 0.
  std::uint32_t result;
  std::vector<std::string> failures;  // failure messages posted
  std::uint32_t flash_ops;            // erases, or words programmed, the flash saw
};

TEST_F(ParallelFlash, FlashFaultsFailTheStepWithTheirMessage) {
  // The block layout is applied first and the fault afterwards. The setters below capture nothing,
  // so they convert to the plain function pointer this lambda takes.
  auto with = [](CFI_FLASH_CONFIG c, void (*set)(CFI_FLASH_CONFIG&)) {
    c = small_blocks(c);
    set(c);
    return c;
  };
  const auto program_error = [](CFI_FLASH_CONFIG& c) { c.program_error = true; };
  const auto erase_error = [](CFI_FLASH_CONFIG& c) { c.erase_error = true; };
  const auto busy = [](CFI_FLASH_CONFIG& c) { c.busy_forever = true; };
  const auto silent = [](CFI_FLASH_CONFIG& c) { c.silent_program = true; };
  const std::uint32_t word = PGME_PFL_ALGORITHM::MOD_WORD;
  const std::uint32_t buff = PGME_PFL_ALGORITHM::MOD_BUFF;
  // The 4096-byte image is one small block of 2048 words, and two attempts are made. An erase
  // fault therefore gives two erases. An Intel word fault gives 2 × 2048 programmed words, since
  // the block is written to its end on each attempt despite the error. An erase that stays busy
  // for ever fails the step without posting message 209048.
  const FAULT_CASE cases[] = {
      // Written twice (the default retry count), the second wait reports.
      {"Intel program error", with(intel16(), program_error), word, true, true, 0,
       {"Program failure on device number 1"}, 2 * 2048},
      {"Intel erase error", with(intel16(), erase_error), word, true, false, 0, {"Erase failure on device number 1"}, 2},
      {"AMD erase error", with(amd16(), erase_error), word, true, false, 0, {"Erase failure on device number 1"}, 2},
      {"Intel erase never ends", with(intel16(), busy), word, true, false, 0, {}, 2},
      {"AMD silent buffer program", with(amd16(), silent), buff, true, true, 0,
       {"Program failure on device number 1"}, 2 * 1024},
      // Without a status the block is read back: nothing written is a
      // failure all the same, on the last attempt with its message.
      {"Intel silent program, no status", with(intel16(), silent), word, false, true, 0,
       {"Program failure on device number 1"}, 2 * 2048},
      {"AMD silent buffer program, no status", with(amd16(), silent), buff, false, true, 0,
       {"Program failure on device number 1"}, 2 * 1024},
  };
  for (const FAULT_CASE& c : cases) {
    SCOPED_TRACE(c.what);
    build_loader(PFL_NODE_CONFIG(), {{c.config}}, 4096, PGM_OP_ERASE | PGM_OP_PROGRAM | PGM_OP_VERIFY, 4);
    ASSERT_TRUE(alg->initialize(0));
    PGME_PFL_ALGORITHM::FLASH_INFO& info = alg->flash()[0];
    info.mode = c.mode;
    info.check_program_status = c.check_status ? 1 : 0;
    // 2048 bytes are 1024 words, half of the block. The expected 2 × 1024 words mean that each
    // attempt ends at the first bad buffer and the second half is not sent.
    if (c.mode == buff) info.buffer_size = 2048;
    MSG_CAPTURE capture;
    EXPECT_EQ(alg->erase_or_program(0, c.program), c.result);
    std::vector<std::string> failures;
    for (const auto& e : capture.posted())
      if (e.id == 209048) failures.push_back(e.text);
    EXPECT_EQ(failures, c.failures);
    CFI_FLASH_SIM& flash = *location_flash(0);
    // The counter follows the step under test: programmed words for a program case, block erases
    // for an erase case.
    EXPECT_EQ(c.program ? flash.programs() : flash.erases(), c.flash_ops);
    restart();
  }
}

// Word programming on an AMD set: a word the flash refuses is seen in what
// it reads back, the block is written again after a reset, and a word
// refused on the last attempt fails the step with its message.
TEST_F(ParallelFlash, AmdWordProgrammingSeesARefusedWord) {
  struct CASE {
    const char* what;
    std::vector<std::uint32_t> refused;  // program operations, from 1
    std::uint32_t result;
    std::uint32_t programs;  // words the flash saw
  };
  // Word 5 of the first block is refused; the second attempt starts again
  // at its first word.
  const CASE cases[] = {
      {"refused once", {5}, 1, 5 + 2048},
      {"refused on both attempts", {5, 10}, 0, 10},
  };
  // With the status check on, an AMD word is read back right after it is written, so an attempt
  // ends at the refused word. Refused once: 5 words in the first attempt and the full 2048 in the
  // second, 2053 in all. Refused twice: 5 and 5, so 10.
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    CFI_FLASH_CONFIG config = small_blocks(amd16());
    // The operation numbers run on across attempts and do not start again with the block. The
    // first attempt uses operations 1 to 5, so word 5 of the second attempt is operation 10.
    config.failing_programs = c.refused;
    build_loader(PFL_NODE_CONFIG(), {{config}}, 4096, PGM_OP_PROGRAM | PGM_OP_VERIFY, 4);
    ASSERT_TRUE(alg->initialize(0));
    PGME_PFL_ALGORITHM::FLASH_INFO& info = alg->flash()[0];
    info.mode = PGME_PFL_ALGORITHM::MOD_WORD;
    info.check_program_status = 1;
    MSG_CAPTURE capture;
    EXPECT_EQ(alg->erase_or_program(0, true), c.result);
    CFI_FLASH_SIM& flash = *location_flash(0);
    EXPECT_EQ(flash.programs(), c.programs);
    // The check stands ahead of the split by result because unlock bypass must also be left on the
    // failing path, where the attempt breaks off in the middle of a block.
    EXPECT_FALSE(flash.unlock_bypass());
    // The trace is expected in both cases: each has a first attempt that fails and a second that
    // follows it.
    bool again = false;
    for (const auto& line : capture.debug_lines()) again |= line.text.rfind("programming block again", 0) == 0;
    EXPECT_TRUE(again);
    if (c.result == 1) {
      EXPECT_EQ(count_id(capture, 209048), 0u);
      EXPECT_TRUE(std::equal(images[0].begin(), images[0].end(), flash.memory().begin()));
      EXPECT_EQ(alg->blank_check_or_verify(0, true), 1u);
    } else {
      std::vector<std::string> failures;
      for (const auto& e : capture.posted())
        if (e.id == 209048) failures.push_back(e.text);
      // One message for two failed attempts: the first attempt stays silent because another one
      // follows.
      EXPECT_EQ(failures, std::vector<std::string>{"Program failure on device number 1"});
    }
    restart();
  }
}

namespace {

// Node scans (instruction and data) made since the log was cleared.
std::size_t node_scans() {
  // The conditional applies to the whole "or", so a line that matches either prefix adds one.
  // Calls of other kinds, such as delays and run-test waits, are not counted.
  std::size_t n = 0;
  for (const std::string& line : sld_sim::log())
    n += line.rfind("sld_node_access_ir(", 0) == 0 || line.rfind("sld_node_access_dr(", 0) == 0 ? 1 : 0;
  return n;
}

}  // namespace

// A part without the status check: each block (or buffer) is read back in
// one run of reads once it is written.  A word refused once is written
// again with the block; one refused on every attempt fails the step with
// the failure message, and the block that reads as written costs about one
// scan a word, fewer than reading each word back after it.
TEST_F(ParallelFlash, WithoutStatusCheckTheBlockIsReadBack) {
  struct CASE {
    const char* what;
    CFI_FLASH_CONFIG config;
    std::uint32_t mode;
    std::vector<std::uint32_t> refused;  // program operations, from 1
    std::uint32_t result;
  };
  const std::uint32_t word = PGME_PFL_ALGORITHM::MOD_WORD;
  const std::uint32_t buff = PGME_PFL_ALGORITHM::MOD_BUFF;
  // 4-KB blocks of 2048 words, buffers of 16 words: word 5 is operation 5,
  // and on the second attempt of its block 2048 + 5; buffer 2 is operation
  // 2, and 3 on its second attempt.
  const CASE cases[] = {
      {"AMD word, refused once", small_blocks(amd16()), word, {5}, 1},
      {"AMD word, refused on both attempts", small_blocks(amd16()), word, {5, 2048 + 5}, 0},
      {"AMD buffer, refused on both attempts", small_blocks(amd16()), buff, {2, 3}, 0},
      {"Intel word, refused on both attempts", small_blocks(intel16()), word, {5, 2048 + 5}, 0},
      {"Intel buffer, refused once", small_blocks(intel16()), buff, {2}, 1},
  };
  // The image is 8192 bytes, two blocks. The refusals fall in the first block, so the cases with
  // one refusal also show that the second block is still programmed after a retry.
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    CFI_FLASH_CONFIG config = c.config;
    // Without the status check a refused word is found after its whole block has been written. Its
    // second try is therefore operation 2048 + 5 = 2053, where the status-checked test above
    // expects operation 10.
    config.failing_programs = c.refused;
    build_loader(PFL_NODE_CONFIG(), {{config}}, 8192, PGM_OP_PROGRAM | PGM_OP_VERIFY, 4);
    ASSERT_TRUE(alg->initialize(0));
    PGME_PFL_ALGORITHM::FLASH_INFO& info = alg->flash()[0];
    info.mode = c.mode;
    info.check_program_status = 0;
    // 32 bytes make a buffer of 16 words, which is what lets the case table count buffers as
    // operations 1, 2, 3.
    if (c.mode == buff) info.buffer_size = 32;
    MSG_CAPTURE capture;
    EXPECT_EQ(alg->erase_or_program(0, true), c.result);
    std::vector<std::string> failures;
    for (const auto& e : capture.posted())
      if (e.id == 209048) failures.push_back(e.text);
    CFI_FLASH_SIM& flash = *location_flash(0);
    EXPECT_FALSE(flash.unlock_bypass());
    if (c.result == 1) {
      EXPECT_TRUE(failures.empty());
      EXPECT_TRUE(std::equal(images[0].begin(), images[0].end(), flash.memory().begin()));
      EXPECT_EQ(alg->blank_check_or_verify(0, true), 1u);
    } else {
      EXPECT_EQ(failures, std::vector<std::string>{"Program failure on device number 1"});
    }
    restart();
  }

  // What the read-back costs on an AMD x16 part in word mode, against
  // reading every word back after it is written (the part's status check).
  std::size_t scans[2] = {0, 0};
  // The loop value serves as both the setting and the index: scans[0] is the read-back of a whole
  // block, scans[1] the read after each word.
  for (int check = 0; check < 2; ++check) {
    build_loader(PFL_NODE_CONFIG(), {{small_blocks(amd16())}}, 8192, PGM_OP_PROGRAM, 4);
    ASSERT_TRUE(alg->initialize(0));
    alg->flash()[0].mode = word;
    alg->flash()[0].check_program_status = static_cast<std::uint8_t>(check);
    // The log is cleared after initialize(), so the scans spent on finding the loader and the
    // flash do not blur the comparison.
    sld_sim::clear_log();
    EXPECT_EQ(alg->erase_or_program(0, true), 1u);
    scans[check] = node_scans();
    restart();
  }
  // 8192 bytes are 4096 words, so the limit below is 3 × 4096 + 100 = 12388 scans. The extra 100
  // leaves room for commands and set-up that do not grow with the word count.
  const std::size_t words = 8192 / 2;
  EXPECT_LE(scans[0], 3 * words + 100) << "two scans a word written, about one read back";
  EXPECT_LT(scans[0], scans[1]);
}

// The stop is set before the call, so it must be seen ahead of the first block: the step returns 0
// and the flash has received no erase at all.
TEST_F(ParallelFlash, UserStopEndsTheMethodAtTheNextBlock) {
  build_loader(PFL_NODE_CONFIG(), {{small_blocks(amd16())}}, 16384, PGM_OP_ERASE, 4);
  ASSERT_TRUE(alg->initialize(0));
  engine->set_user_stop(true);
  EXPECT_EQ(alg->erase_or_program(0, false), 0u);
  EXPECT_EQ(location_flash(0)->erases(), 0u);
  engine->set_user_stop(false);
}

// poll_status_amd() is called directly on a flash that never gets ready, so it runs through its
// whole time budget and the log shows how the budget is cut into waits.
TEST_F(ParallelFlash, StatusPollsWaitInTheirIntervals) {
  struct CASE {
    std::uint32_t time;
    // This is a prefix of the expected waits; the number of waits is checked on its own through
    // the next field.
    std::vector<std::uint32_t> first_waits;
    std::size_t waits;
  };
  // Short budgets are cut into 200 us pieces with the rest at the end: 1234 = 6 × 200 + 34, seven
  // waits. The long ones here are split into ten equal parts: 1500000 / 10 = 150000 and 5000000 /
  // 10 = 500000.
  const CASE cases[] = {
      {50, {50}, 1},
      {1234, {200, 200, 200, 200, 200, 200, 34}, 7},
      {1500000, {150000}, 10},
      {5000000, {500000}, 10},
  };
  CFI_FLASH_CONFIG c = small_blocks(amd16());
  c.busy_forever = true;
  for (const CASE& k : cases) {
    SCOPED_TRACE(k.time);
    build_loader(PFL_NODE_CONFIG(), {{c}}, 4096, PGM_OP_ERASE, 4);
    ASSERT_TRUE(alg->initialize(0));
    // Calling the poll directly skips erase_or_program(), so the test itself chooses the flash and
    // selects the devices first.
    alg->set_flash_index(0);
    alg->select_devices(0xFFFFFFFF, 0x81, 0, false, false);
    sld_sim::clear_log();
    MSG_CAPTURE capture;
    // Here 1 means failure, the reverse of erase_or_program(): the flash never became ready and
    // the failure message is posted. wait_status_intel() further down returns 0 for a flash that
    // is ready.
    EXPECT_EQ(alg->poll_status_amd(k.time, true, true), 1u);
    std::vector<std::uint32_t> waits;
    // The wait is the second argument of the logged call, found after the first comma. stoul()
    // stops at the first character that is not a digit, so the closing bracket need not be cut
    // off.
    for (const std::string& line : sld_sim::log())
      if (line.rfind("sld_node_delay(", 0) == 0)
        waits.push_back(static_cast<std::uint32_t>(std::stoul(line.substr(line.find(", ") + 2))));
    EXPECT_EQ(waits.size(), k.waits);
    // This has to be an ASSERT: std::equal below reads as many waits as first_waits holds, and
    // would run past the end of a shorter vector.
    ASSERT_GE(waits.size(), k.first_waits.size());
    EXPECT_TRUE(std::equal(k.first_waits.begin(), k.first_waits.end(), waits.begin()));
    EXPECT_TRUE(posted(capture, "Program failure on device number 1"));
    restart();
  }
  // Intel long waits: no delays below a second, 10 ms steps above.
  for (std::uint32_t pulse : {999990u, 2000000u}) {
    // No fault is set on this part, so it reports ready and the wait ends in success. The two
    // pulse lengths lie on either side of one second, 1000000 us.
    CFI_FLASH_CONFIG i = small_blocks(intel16());
    build_loader(PFL_NODE_CONFIG(), {{i}}, 4096, PGM_OP_ERASE, 4);
    ASSERT_TRUE(alg->initialize(0));
    alg->set_flash_index(0);
    alg->select_devices(0xFFFFFFFF, 0x81, 0, false, false);
    // 0x70 is the Intel command for reading the status register. It must be sent before the wait,
    // or reads would return array data in place of the status.
    ASSERT_TRUE(alg->write_data(0x70));
    sld_sim::clear_log();
    EXPECT_EQ(alg->wait_status_intel(pulse, true, true), 0u);
    EXPECT_EQ(sld_calls("sld_node_delay("), pulse < 1000000 ? 0u : 2u);
    restart();
  }
}

TEST_F(ParallelFlash, ProgramRetriesLengthenThePulse) {
  // Each case gives a maximum time and a retry count, and lists the delay of each attempt in
  // order, so the length of the list is the number of attempts as well.
  struct CASE {
    std::uint32_t max_time;
    const char* retries;
    std::vector<std::uint32_t> pulses;
  };
  // The first pulse is the typical time, 20 us. With no maximum, attempt n waits n × 20: 20, 40,
  // 60, 80. With a maximum of 50, the attempts after the first wait 50, 100 and 150. A retry count
  // of 1 leaves the first pulse alone.
  const CASE cases[] = {
      {0, "4", {20, 40, 60, 80}},
      {50, "4", {20, 50, 100, 150}},
      {0, "1", {20}},
  };
  CFI_FLASH_CONFIG c = small_blocks(intel16());
  c.program_error = true;
  for (const CASE& k : cases) {
    SCOPED_TRACE(k.retries);
    // The count is an ini value, so it is text. It is the total number of attempts, not the number
    // of repeats after the first.
    cfg_set_value("PGM_PFL_PGM_N_RETRY", k.retries);
    // One word to write: each attempt is one program pulse.
    shape_image = [](Bytes& image) { std::fill(image.begin() + 2, image.end(), 0xFF); };
    build_loader(PFL_NODE_CONFIG(), {{c}}, 4096, PGM_OP_PROGRAM, 4);
    ASSERT_TRUE(alg->initialize(0));
    PGME_PFL_ALGORITHM::FLASH_INFO& info = alg->flash()[0];
    info.mode = PGME_PFL_ALGORITHM::MOD_WORD;
    info.check_program_status = 1;
    info.typical_program_time = 20;
    info.max_program_time = k.max_time;
    // Waits made during initialize() must not be taken for program pulses.
    sld_sim::clear_log();
    MSG_CAPTURE capture;
    EXPECT_EQ(alg->erase_or_program(0, true), 0u);
    std::vector<std::uint32_t> pulses;
    for (const std::string& line : sld_sim::log())
      if (line.rfind("sld_node_delay(", 0) == 0)
        pulses.push_back(static_cast<std::uint32_t>(std::stoul(line.substr(line.find(", ") + 2))));
    EXPECT_EQ(pulses, k.pulses);
    EXPECT_EQ(count_id(capture, 209048), 1u) << "only the last attempt reports";
    EXPECT_TRUE(posted(capture, "Program failure on device number 1"));
    shape_image = nullptr;
    restart();
  }
}

// ---------------------------------------------------------------------------
// Method choice and the loader's FIFO state machine.

TEST_F(ParallelFlash, MethodTableByLoaderVersionCableAndSwitches) {
  using ALG = PGME_PFL_ALGORITHM;
  // One combination of loader version, ini switches and flash kind, with the method that must come
  // out of it.
  struct CASE {
    std::uint8_t version;
    bool fast, default_mode, area_off, performance;
    std::uint32_t buffer;
    ALG::PROGRAM_METHOD method;
  };
  // Neighbouring rows mostly differ in one setting. The state machine needs version 5, 7 or 8;
  // version 7 loses it on a fast cable and version 8 does not. A 128-byte buffer is too large for
  // it on an ordinary part. With the performance set the fallback is METHOD_INTEL_BUFFERED and not
  // METHOD_LEGACY, and the state machine is chosen only with area programming switched off.
  const CASE cases[] = {
      {4, false, false, false, false, 64, ALG::METHOD_LEGACY},
      {5, false, false, false, false, 64, ALG::METHOD_STATE_MACHINE},
      {5, false, false, false, false, 128, ALG::METHOD_LEGACY},
      {6, false, false, false, false, 64, ALG::METHOD_LEGACY},
      {7, false, false, false, false, 32, ALG::METHOD_STATE_MACHINE},
      {7, true, false, false, false, 32, ALG::METHOD_LEGACY},
      {8, true, false, false, false, 32, ALG::METHOD_STATE_MACHINE},
      {7, false, true, false, false, 32, ALG::METHOD_LEGACY},
      {5, false, false, false, true, 256, ALG::METHOD_INTEL_BUFFERED},
      {5, false, false, true, true, 256, ALG::METHOD_STATE_MACHINE_INTEL},
      {6, false, false, true, true, 256, ALG::METHOD_INTEL_BUFFERED},
      {7, true, false, true, true, 256, ALG::METHOD_INTEL_BUFFERED},
      {8, true, false, true, true, 256, ALG::METHOD_STATE_MACHINE_INTEL},
      {7, false, true, true, true, 256, ALG::METHOD_INTEL_BUFFERED},
  };
  for (const CASE& c : cases) {
    // The version is a std::uint8_t and would be printed as a character without the conversion to
    // int.
    SCOPED_TRACE(testing::Message() << "version " << int(c.version) << (c.fast ? " fast" : "")
                                    << (c.default_mode ? " default-mode" : "") << (c.area_off ? " area off" : "")
                                    << (c.performance ? " performance" : "") << " buffer " << c.buffer);
    // The switches are only ever turned on here. restart() has to drop them between rows: default
    // mode left over from one row would take the state machine away from later rows that expect
    // it.
    if (c.fast) cfg_set_value("PGM_IP_FORCE_USE_FAST_WISP", "on");
    if (c.default_mode) cfg_set_value("PGM_PFL_DEFAULT_MODE", "on");
    if (c.area_off) cfg_set_value("PGME_PFL_G18_AREA_PROGRAMMING", "off");
    CFI_FLASH_CONFIG flash = intel16();
    if (c.performance) flash.command_set = 0x200;
    PFL_NODE_CONFIG nc;
    nc.version = c.version;
    build_loader(nc, {{flash}}, 4096, PGM_OP_PROGRAM, 4);
    ASSERT_TRUE(alg->initialize(0));
    alg->set_flash_index(0);
    // Erasing uses the host-driven method in each row, whatever the version and the switches.
    EXPECT_EQ(alg->choose_program_method(false), ALG::METHOD_LEGACY) << "erase";
    ALG::FLASH_INFO& info = alg->flash()[0];
    // These values are set before the second choice because the buffer size takes part in it, and
    // because that call may rewrite all three.
    info.buffer_size = c.buffer;
    info.typical_program_time = 400;
    info.max_program_time = 800;
    EXPECT_EQ(alg->choose_program_method(true), c.method);
    // Choosing METHOD_STATE_MACHINE_INTEL changes the FLASH_INFO. The 256-byte buffer is cut to 64
    // bytes, a quarter, and the times shrink with it: 400 to 100 and 800 to 200. The other methods
    // must leave the three fields alone.
    const bool shortened = c.method == ALG::METHOD_STATE_MACHINE_INTEL;
    EXPECT_EQ(info.buffer_size, shortened ? 64u : c.buffer);
    EXPECT_EQ(info.typical_program_time, shortened ? 100u : 400u);
    EXPECT_EQ(info.max_program_time, shortened ? 200u : 800u);
    restart();
  }
  // A 64-byte buffer of the performance set keeps its times.
  cfg_set_value("PGME_PFL_G18_AREA_PROGRAMMING", "off");
  CFI_FLASH_CONFIG flash = intel16();
  flash.command_set = 0x200;
  PFL_NODE_CONFIG nc;
  nc.version = 7;
  build_loader(nc, {{flash}}, 4096, PGM_OP_PROGRAM, 4);
  ASSERT_TRUE(alg->initialize(0));
  alg->set_flash_index(0);
  PGME_PFL_ALGORITHM::FLASH_INFO& info = alg->flash()[0];
  // The size is already 64, so there is nothing to cut, and scaling the time regardless would make
  // programming wait too briefly.
  info.buffer_size = 64;
  info.typical_program_time = 400;
  EXPECT_EQ(alg->choose_program_method(true), PGME_PFL_ALGORITHM::METHOD_STATE_MACHINE_INTEL);
  EXPECT_EQ(info.buffer_size, 64u);
  EXPECT_EQ(info.typical_program_time, 400u);
}

namespace {

// Delays the state machine used, one per programming pass, from its traces.
std::vector<std::uint32_t> pass_delays(const MSG_CAPTURE& capture) {
  std::vector<std::uint32_t> out;
  for (const auto& line : capture.debug_lines()) {
    const std::size_t at = line.text.find("using delay of ");
    // 15 is the length of "using delay of ", so the substring starts at the number. Text after the
    // digits is ignored by stoul().
    if (at != std::string::npos) out.push_back(static_cast<std::uint32_t>(std::stoul(line.text.substr(at + 15))));
  }
  return out;
}

// The whole trace must match, not just its start, so a line with anything added to it is not
// counted.
std::size_t count_lines(const MSG_CAPTURE& capture, const std::string& text) {
  std::size_t n = 0;
  for (const auto& line : capture.debug_lines()) n += line.text == text ? 1 : 0;
  return n;
}

// The data bytes of each 4-KB block start at its first byte and end 32
// bytes in: one 32-byte buffer per block.
void shape_one_buffer_per_block(Bytes& image) {
  // Each turn fills up to b + 4096, so the image size must be a multiple of 4096 or the last fill
  // runs past the end. With 16384 bytes four blocks keep 32 data bytes each, which makes one
  // program operation per block when the buffer is 32 bytes.
  for (std::size_t b = 0; b < image.size(); b += 4096) std::fill(image.begin() + b + 32, image.begin() + b + 4096, 0xFF);
}

struct SM_CASE {
  const char* what;
  CFI_FLASH_CONFIG config;
  std::uint32_t mode;
  // Byte address at which the page begins. Zero puts it at the start of the flash; 4096 + 16 puts
  // it 16 bytes into the second block, in the middle of a 32-byte buffer.
  std::uint32_t page_start;
};

}  // namespace

TEST_F(ParallelFlash, StateMachineProgramsEveryCommandSetAndPass) {
  CFI_FLASH_CONFIG perf = small_blocks(intel16());
  perf.command_set = 0x200;
  const std::uint32_t word = PGME_PFL_ALGORITHM::MOD_WORD;
  const std::uint32_t buff = PGME_PFL_ALGORITHM::MOD_BUFF;
  const SM_CASE cases[] = {
      {"Intel buffers", small_blocks(intel16()), buff, 0},
      {"Intel words", small_blocks(intel16()), word, 0},
      {"AMD buffers", small_blocks(amd16()), buff, 0},
      {"AMD words", small_blocks(amd16()), word, 0},
      {"Intel performance set", perf, buff, 0},
      {"Intel, a page starting inside a buffer", small_blocks(intel16()), buff, 4096 + 16},
      {"AMD, a page starting inside a buffer", small_blocks(amd16()), buff, 4096 + 16},
  };
  for (const SM_CASE& c : cases) {
    SCOPED_TRACE(c.what);
    // Area programming is switched off for the performance set, which would otherwise get
    // METHOD_INTEL_BUFFERED and never reach the state machine.
    cfg_set_value("PGME_PFL_G18_AREA_PROGRAMMING", "off");
    shape_image = shape_four_blocks;
    page_start = c.page_start;
    PFL_NODE_CONFIG nc;
    nc.version = 7;
    build_loader(nc, {{c.config}}, 16384, PGM_OP_ERASE | PGM_OP_PROGRAM | PGM_OP_BLANK_CHECK | PGM_OP_VERIFY, 4);
    ASSERT_TRUE(alg->initialize(0));
    PGME_PFL_ALGORITHM::FLASH_INFO& info = alg->flash()[0];
    info.mode = c.mode;
    // For the performance set the choice of method then cuts 256 bytes to 64 and the times of 100
    // and 200 to 25 and 50, as the method table test shows.
    info.buffer_size = c.config.command_set == 0x200 ? 256 : 32;
    info.typical_program_time = 100;
    info.max_program_time = 200;
    EXPECT_EQ(alg->erase_or_program(0, false), 1u);
    EXPECT_EQ(alg->blank_check_or_verify(0, false), 1u);
    CFI_FLASH_SIM& flash = *location_flash(0);
    flash.clear_writes();
    // The erase step has already counted its own erases, so they are noted here. A failed pass
    // erases its block before trying again, and an unchanged count after programming proves that
    // no pass was repeated.
    const std::uint32_t erases = flash.erases();
    MSG_CAPTURE capture;
    EXPECT_EQ(alg->erase_or_program(0, true), 1u);
    EXPECT_TRUE(std::equal(images[0].begin(), images[0].end(), flash.memory().begin()));
    for (std::uint32_t a : written_bytes(flash)) EXPECT_FALSE(a >= 8192 && a < 12288) << "all-0xFF block written at " << a;
    EXPECT_EQ(flash.erases(), erases) << "no block needed a second attempt";
    EXPECT_FALSE(flash.unlock_bypass());
    // The log is read to its end, so this keeps the last instruction load of the run. The value 47
    // is 0x20 | 0x0F, in the form that scan_after() builds in the next test.
    std::string last_load;
    for (const std::string& line : sld_sim::log())
      if (line.rfind("sld_node_access_ir(", 0) == 0) last_load = line;
    EXPECT_NE(last_load.find(", 47, "), std::string::npos) << "left at the end: " << last_load;
    // The third block is all 0xFF and gets no pass. From address 0 that leaves one pass each for
    // blocks 0, 1 and 3. A page that starts at 0x1010 skips block 0 but splits block 1 into a word
    // pass and a buffer pass, which again makes three.
    EXPECT_EQ(count_lines(capture, "programming operation is successful"), 3u)
        << "blocks 0, 1 and 3, or the words and the buffers of block 1 and block 3";
    if (c.page_start != 0) {
      EXPECT_TRUE(posted(capture, "Programming status: block at byte address 0x00001010 is not aligned on flash block "
                                  "boundary"));
      // The first buffer boundary after 0x1010 is 0x1020. The 16 bytes up to it are 8 words,
      // written singly, with one such wait each.
      std::size_t waits = 0;
      for (const std::string& line : sld_sim::log())
        waits += line.rfind("sld_node_rti(", 0) == 0 && line.find(", 810)") != std::string::npos ? 1 : 0;
      EXPECT_EQ(waits, 8u) << "the words up to 0x1020 wait 100 us more each";
    }
    EXPECT_EQ(alg->blank_check_or_verify(0, true), 1u);
    EXPECT_TRUE(alg->terminate(0));
    restart();
  }
}

TEST_F(ParallelFlash, StateMachineWordLengthsFollowTheLoaderVersion) {
  const struct {
    // Each row holds a loader version and the number of bits its two state machine registers must
    // be scanned with.
    std::uint8_t version;
    std::uint32_t config_bits, command_bits;
  } cases[] = {{5, 12, 16}, {7, 13, 32}, {8, 15, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.version));
    // One 32-byte buffer per block keeps the command fixed at 16 words, so the register values
    // checked below do not depend on the image data.
    shape_image = shape_one_buffer_per_block;
    PFL_NODE_CONFIG nc;
    nc.version = c.version;
    build_loader(nc, {{small_blocks(amd16())}}, 8192, PGM_OP_PROGRAM, 4);
    ASSERT_TRUE(alg->initialize(0));
    PGME_PFL_ALGORITHM::FLASH_INFO& info = alg->flash()[0];
    info.mode = PGME_PFL_ALGORITHM::MOD_BUFF;
    info.buffer_size = 32;
    sld_sim::clear_log();
    EXPECT_EQ(alg->erase_or_program(0, true), 1u);
    const std::vector<std::string>& log = sld_sim::log();
    // Finds the first instruction load with this code and returns the first data scan after it. An
    // empty string means there was none, and the search for the bit length in it then fails the
    // check.
    auto scan_after = [&](std::uint32_t code) -> std::string {
      // The commas on both sides make the number match as a whole argument, so 45 is not found
      // inside a longer number.
      const std::string load = ", " + std::to_string(0x20 | code) + ", ";
      for (std::size_t i = 0; i + 1 < log.size(); ++i)
        if (log[i].rfind("sld_node_access_ir(", 0) == 0 && log[i].find(load) != std::string::npos)
          for (std::size_t k = i + 1; k < log.size(); ++k)
            if (log[k].rfind("sld_node_access_dr(", 0) == 0) return log[k];
      return "";
    };
    EXPECT_NE(scan_after(0x0D).find(", " + std::to_string(c.config_bits) + ", "), std::string::npos);
    EXPECT_NE(scan_after(0x0C).find(", " + std::to_string(c.command_bits) + ", "), std::string::npos);
    EXPECT_EQ(node->sm_config(), 16u + 5u) << "16 words and the five AMD cycles of a buffer";
    // The shift binds before the "or", giving 0x0F25: the AMD write-to-buffer command 0x25 in the
    // low byte and the word count less one, 16 - 1 = 15, above it.
    EXPECT_EQ(node->sm_buffer_command(), 15u << 8 | 0x25u);
    EXPECT_TRUE(std::equal(images[0].begin(), images[0].end(), location_flash(0)->memory().begin()));
    restart();
  }
}

TEST_F(ParallelFlash, StateMachineDelaysEscalateAfterFailedAttempts) {
  struct CASE {
    const char* what;
    // Ini limits on how many second and third attempts are accepted before later blocks start with
    // the longer delay right away.
    const char* second;
    const char* third;
    std::uint32_t max_time;
    std::vector<std::uint32_t> failing;  // program operations (one per block) that fail
    std::uint32_t result;
    std::vector<std::uint32_t> delays;   // per pass
  };
  // Defaults, traced: blocks 1 and 2 fail at delay 0 and pass at 100. That makes two second
  // attempts, so block 3 starts at 100, fails there and at 300, and passes at 600. Block 4 then
  // starts at 300. A limit of "0" counts as reached from the outset, so "typical from the start"
  // begins at 100 and "maximum from the start" at 300.
  const CASE cases[] = {
      {"defaults", "2", "2", 300, {1, 3, 5, 6}, 1, {0, 100, 0, 100, 100, 300, 600, 300}},
      {"three failures end the call", "2", "2", 300, {1, 2, 3}, 0, {0, 100, 300}},
      {"no maximum time: twice the typical", "2", "2", 0, {1, 2}, 1, {0, 100, 200, 0, 0, 0}},
      {"typical from the start", "0", "3", 300, {}, 1, {100, 100, 100, 100}},
      {"maximum from the start", "2", "0", 300, {}, 1, {300, 300, 300, 300}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    cfg_set_value("PGM_PFL_FIFOSM_N_SECOND_ATTEMPTS", c.second);
    cfg_set_value("PGM_PFL_FIFOSM_N_THIRD_ATTEMPTS", c.third);
    shape_image = shape_one_buffer_per_block;
    CFI_FLASH_CONFIG flash = small_blocks(amd16());
    flash.failing_programs = c.failing;
    PFL_NODE_CONFIG nc;
    nc.version = 7;
    build_loader(nc, {{flash}}, 16384, PGM_OP_PROGRAM, 4);
    ASSERT_TRUE(alg->initialize(0));
    PGME_PFL_ALGORITHM::FLASH_INFO& info = alg->flash()[0];
    info.mode = PGME_PFL_ALGORITHM::MOD_BUFF;
    info.buffer_size = 32;
    info.typical_program_time = 100;
    info.max_program_time = c.max_time;
    MSG_CAPTURE capture;
    EXPECT_EQ(alg->erase_or_program(0, true), c.result);
    EXPECT_EQ(pass_delays(capture), c.delays);
    // The first pass over a block needs no erase. A successful run starts four blocks, so eight
    // passes mean four erases; the failing run ends in its first block, so three passes mean two.
    EXPECT_EQ(location_flash(0)->erases(), c.delays.size() - (c.result == 1 ? 4 : 1)) << "one erase per retry";
    EXPECT_EQ(count_lines(capture, "reprogramming attempt(s) failed"), c.result == 1 ? 0u : 1u);
    if (c.result == 1) {
      EXPECT_TRUE(std::equal(images[0].begin(), images[0].end(), location_flash(0)->memory().begin()));
    }
    restart();
  }
}

TEST_F(ParallelFlash, StateMachineFullAndTimeOutsEraseAndReprogramTheBlock) {
  // Each case makes the status polling or the FIFO give up in its own way. The failing cases have
  // to end with the same traces, whichever limit was hit.
  struct CASE {
    const char* what;
    std::uint32_t busy_us;       // of every program operation
    std::uint32_t tck_mhz;       // 0: scans pass no time
    const char* read_limit;      // ini limit in force, or null
    std::uint64_t clock_step_us; // every clock reading moves time on
    bool one_buffer;             // else 128 buffers
    std::uint32_t result;
    const char* error;
    std::vector<std::uint32_t> delays;
  };
  const char* const timeout = "error: PGME_PFL_TIMEOUT, programming operation time out (60s)";
  // With delay 0 the 128 buffers overrun the FIFO while the flash is busy for 300 us; the retry
  // waits 400 us per buffer and gets through. The other cases fail at 0, at the typical 400 and at
  // the maximum 800, which ends the call. The stopwatch case sets a huge read limit so that the
  // count of reads cannot trip first.
  const CASE cases[] = {
      {"FIFO overloaded without a wait", 300, 8, nullptr, 0, false, 1,
       "error: PGME_PFL_FIFOSM_FULL, scfifo is overloaded, operation aborted", {0, 400}},
      {"sixty seconds on the stopwatch", 100000000, 0, "1000000000", 1000000, true, 0, timeout, {0, 400, 800}},
      {"status-read limit", 1000000, 8, nullptr, 0, true, 0, timeout, {0, 400, 800}},
      {"no status read allowed", 0, 8, "0", 0, true, 0, timeout, {0, 400, 800}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    // The limit takes two ini values: one that switches the override on and one that holds the
    // number.
    if (c.read_limit != nullptr) {
      cfg_set_value("PGM_PFL_OVERWRITE_FIFOSM_N_READ_STATUS", "on");
      cfg_set_value("PGM_PFL_FIFOSM_N_READ_STATUS", c.read_limit);
    }
    if (c.one_buffer) shape_image = shape_one_buffer_per_block;
    CFI_FLASH_CONFIG flash = small_blocks(amd16());
    flash.program_busy_us = c.busy_us;
    PFL_NODE_CONFIG nc;
    nc.version = 7;
    // At 0 the scans take no simulated time, so in the stopwatch case time moves on only through
    // the clock's automatic step.
    nc.tck_mhz = c.tck_mhz;
    // The FIFO holds 16 words, as many as one 32-byte buffer, so a second buffer sent while the
    // flash is still busy finds no room.
    nc.fifo_words = 16;
    build_loader(nc, {{flash}}, 4096, PGM_OP_PROGRAM, 4);
    ASSERT_TRUE(alg->initialize(0));
    PGME_PFL_ALGORITHM::FLASH_INFO& info = alg->flash()[0];
    info.mode = PGME_PFL_ALGORITHM::MOD_BUFF;
    info.buffer_size = 32;
    info.typical_program_time = 400;
    info.max_program_time = 800;
    MSG_CAPTURE capture;
    // The step is in force just for this call. At 1000000 us per reading, some sixty readings make
    // up the 60 seconds and the test need not wait in real time.
    clock.set_auto_step_us(c.clock_step_us);
    EXPECT_EQ(alg->erase_or_program(0, true), c.result);
    clock.set_auto_step_us(0);
    EXPECT_EQ(pass_delays(capture), c.delays);
    // Every pass except a successful last one leaves the error trace: 2 - 1 = 1 for the overloaded
    // FIFO, 3 - 0 = 3 for the failing cases.
    EXPECT_EQ(count_lines(capture, c.error), c.delays.size() - c.result);
    // There is a single block here, so each pass after the first brings one erase.
    EXPECT_EQ(location_flash(0)->erases(), c.delays.size() - 1) << "each retry erases the block first";
    EXPECT_EQ(count_lines(capture, "reprogramming attempt(s) failed"), 1u - c.result);
    // One entry per pass that reports its polling. 26 is the length of "status register is polled
    // ", so the number starts right there.
    std::vector<std::uint32_t> polls;
    for (const auto& line : capture.debug_lines())
      if (line.text.rfind("status register is polled ", 0) == 0) polls.push_back(std::stoul(line.text.substr(26)));
    if (c.clock_step_us != 0) {
      ASSERT_EQ(polls.size(), 3u);
      for (std::uint32_t n : polls) EXPECT_LT(n, 100u) << "the stopwatch ends the polling";
    } else if (c.read_limit == nullptr && c.result == 0) {
      // The maximum of 800 us at 8 MHz is 6400 clocks, and at eight clocks a read that is 800
      // reads. The bound is the same in the three passes, although their delays differ.
      EXPECT_EQ(polls, std::vector<std::uint32_t>(3, 800)) << "one maximum time per buffer, eight clocks a read";
    }
    if (c.result == 1) {
      EXPECT_TRUE(std::equal(images[0].begin(), images[0].end(), location_flash(0)->memory().begin()));
    }
    restart();
  }
}

TEST_F(ParallelFlash, StateMachineStopsForTheUserAndEraseProgramsNothing) {
  PFL_NODE_CONFIG nc;
  nc.version = 7;
  build_loader(nc, {{small_blocks(amd16())}}, 8192, PGM_OP_PROGRAM, 4);
  ASSERT_TRUE(alg->initialize(0));
  alg->set_flash_index(0);
  alg->flash()[0].buffer_size = 32;
  sld_sim::clear_log();
  // The state machine is called directly because erase_or_program() would not choose it for an
  // erase. It refuses with 0 before touching the node, so the log stays empty.
  EXPECT_EQ(alg->erase_program_state_machine(0, false), 0u);
  EXPECT_EQ(sld_sim::log().size(), 0u) << "no node access";
  engine->set_user_stop(true);
  EXPECT_EQ(alg->erase_or_program(0, true), 0u);
  engine->set_user_stop(false);
  // Only the second block is checked. The stop may take effect after work on the first block has
  // begun, so nothing is claimed about bytes 0 to 4095.
  const std::vector<std::uint8_t>& memory = location_flash(0)->memory();
  EXPECT_TRUE(std::all_of(memory.begin() + 4096, memory.begin() + 8192, [](std::uint8_t v) { return v == 0xFF; }))
      << "the stop ends the call with the first block";
}

TEST_F(ParallelFlash, StateMachineWaitsOnAFastCable) {
  cfg_set_value("PGM_IP_FORCE_USE_FAST_WISP", "on");
  cfg_set_value("PGM_IP_FAST_CABLE_EXTRA_CLK", "2");
  page_start = 16;  // a few words, then buffers
  PFL_NODE_CONFIG nc;
  // Version 8 is needed: with version 7 a fast cable falls back to the host-driven method, as the
  // method table shows.
  nc.version = 8;
  build_loader(nc, {{small_blocks(intel16())}}, 4096, PGM_OP_PROGRAM, 4);
  ASSERT_TRUE(alg->initialize(0));
  PGME_PFL_ALGORITHM::FLASH_INFO& info = alg->flash()[0];
  info.mode = PGME_PFL_ALGORITHM::MOD_BUFF;
  info.buffer_size = 64;
  EXPECT_EQ(alg->choose_program_method(true), PGME_PFL_ALGORITHM::METHOD_STATE_MACHINE);
  // Only the waits of the programming step are to be counted, so the log starts empty here.
  sld_sim::clear_log();
  EXPECT_EQ(alg->erase_or_program(0, true), 1u);
  std::size_t buffer_waits = 0;
  std::size_t word_waits = 0;
  for (const std::string& line : sld_sim::log()) {
    if (line.rfind("sld_node_rti(", 0) != 0) continue;
    buffer_waits += line.find(", 18432)") != std::string::npos ? 1 : 0;
    word_waits += line.find(", 3600)") != std::string::npos ? 1 : 0;
  }
  // The buffers cover bytes 64 to 4095: 4032 / 64 = 63 waits.
  EXPECT_EQ(buffer_waits, (4096u - 64u) / 64u);
  // From the page start at 16 to the first buffer boundary at 64 there are 48 bytes, written as 24
  // single words.
  EXPECT_EQ(word_waits, (64u - 16u) / 2u);
  EXPECT_TRUE(std::equal(images[0].begin(), images[0].end(), location_flash(0)->memory().begin()));
}

TEST_F(ParallelFlash, JtagRunProgramsTheCfiFlashWithAFreshLoaderAndTimesTheSteps) {
  build_loader(PFL_NODE_CONFIG(), {{small_blocks(amd16())}}, 16384, PGM_OP_PROGRAM | PGM_OP_VERIFY, 4);
  MSG_CAPTURE capture;
  ASSERT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_TRUE(std::equal(images[0].begin(), images[0].end(), location_flash(0)->memory().begin()));
  // Each timing line is cut after its colon, because the measured figure differs from run to run.
  // What is compared is the set of lines and their order; the erasure line is expected although no
  // erase was asked for.
  std::vector<std::string> timing;
  for (const auto& line : capture.debug_lines())
    if (line.text.rfind("PFL ", 0) == 0) timing.push_back(line.text.substr(0, line.text.find(':') + 1));
  EXPECT_EQ(timing, (std::vector<std::string>{"PFL initialization time    :", "PFL flash erasure time     :",
                                              "PFL flash programming time :", "PFL flash verification time:",
                                              "PFL release time           :", "PFL overall operation time :"}));
  // A finished run must have given back its hub and JTAG client handles. One left open would hold
  // on to the chain for later runs.
  EXPECT_EQ(sld_sim::open_handles(), 0u);
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
}

// A page starting on an odd byte of a 16-bit flash is refused by its start
// before anything is erased: the flash keeps what it held.
TEST_F(ParallelFlash, JtagRunRefusesAPageStartingInsideAWord) {
  // Both starts are odd: 1, in the very first word, and 4113 = 0x1011, inside the second block.
  for (const std::uint32_t start : {1u, 4096u + 17u}) {
    SCOPED_TRACE(start);
    page_start = start;
    build_loader(PFL_NODE_CONFIG(), {{small_blocks(amd16())}}, 16384, PGM_OP_ERASE | PGM_OP_PROGRAM | PGM_OP_VERIFY,
                 4);
    CFI_FLASH_SIM& flash = *location_flash(0);
    // The flash is filled with zeros so that an erase anywhere would show as 0xFF, and a written
    // byte would most likely show as well.
    std::fill(flash.memory().begin(), flash.memory().end(), 0x00);
    MSG_CAPTURE capture;
    EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
    char text[128];
    // The address is printed with eight hex digits, so 4113 reads 0x00001011. The finished text is
    // about 100 characters and fits the 128-byte array.
    std::snprintf(text, sizeof text,
                  "Programming error: the page at byte address 0x%08X does not start on a 16-bit word of the flash",
                  start);
    EXPECT_TRUE(posted(capture, text)) << ::testing::PrintToString(capture.posted_texts());
    EXPECT_EQ(flash.erases(), 0u);
    EXPECT_TRUE(std::all_of(flash.memory().begin(), flash.memory().end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(sld_sim::open_handles(), 0u);
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
    restart();
  }
}

// A word refused on every attempt by a part whose record asks for no status
// check (no known-part record: the defaults; or a known part without the
// check) fails the run with the failure message, never as a success.
TEST_F(ParallelFlash, JtagRunFailsOnARefusedWordWithoutStatusCheck) {
  for (const bool known : {false, true}) {
    SCOPED_TRACE(known ? "known part, no status check" : "unknown part");
    CFI_FLASH_CONFIG config = small_blocks(amd16());
    config.failing_programs = {5, 2048 + 5};  // word 5 of the first block, on both attempts
    // No verify step after it: the program step alone must see the failure.
    build_loader(PFL_NODE_CONFIG(), {{config}}, 16384, PGM_OP_PROGRAM, 4);
    if (known) {
      PGMIO_CFI_PART p = part("WORD16", 0x01227E, 0x22212201, 0);
      // Word programming also matters for the injected fault: operations 5 and 2053 are the same
      // word on two attempts only when each word is an operation of its own.
      p.buffer_typical_us = p.buffer_max_us = 0;  // word programming
      table(4)->pcf_info()->add_cfi_part(p);
    }
    MSG_CAPTURE capture;
    EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
    // This message proves which way the part was set up, by its record or by the defaults, so that
    // neither turn of the loop silently tests the other's path.
    EXPECT_TRUE(posted(capture, known ? "Device 1 CFI Flash 1 is WORD16 (16 bits data bus)"
                                      : "Using default flash programming values"));
    EXPECT_TRUE(posted(capture, "Program failure on device number 1"));
    // The failure message alone would not be enough; the run must not end with the success message
    // after it.
    EXPECT_FALSE(posted(capture, "Successfully performed operation(s)"));
    EXPECT_EQ(sld_sim::open_handles(), 0u);
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
    restart();
  }
}

// Three loaders form three positions, and only the middle one has a flash that fails. The first
// must be finished, the second released in spite of its failure, and the third left as it was.
TEST_F(ParallelFlash, JtagRunStopsAtAFailingMiddlePositionAfterReleasingIt) {
  CFI_FLASH_CONFIG failing = small_blocks(amd16());
  failing.program_error = true;
  build_loader(PFL_NODE_CONFIG(), {{small_blocks(amd16())}}, 16384, PGM_OP_PROGRAM | PGM_OP_VERIFY, 4);
  add_loader(PFL_NODE_CONFIG(), {{failing}}, 16384, PGM_OP_PROGRAM | PGM_OP_VERIFY, 4);
  add_loader(PFL_NODE_CONFIG(), {{small_blocks(amd16())}}, 16384, PGM_OP_PROGRAM | PGM_OP_VERIFY, 4);
  connect();
  // A copy and not a reference, taken before the run, so that the later comparison sees any change
  // to the third flash.
  const std::vector<std::uint8_t> third_before = location_flash(2)->memory();
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_TRUE(std::equal(images[0].begin(), images[0].end(), location_flash(0)->memory().begin()));
  EXPECT_TRUE(location_flash(2)->memory() == third_before) << "the third position is not run";
  // One release for the position that succeeded and one for the one that failed. The third never
  // started, so it has none.
  std::size_t releases = 0;
  for (const auto& line : capture.debug_lines()) releases += line.text.rfind("PFL release time", 0) == 0;
  EXPECT_EQ(releases, 2u) << "the failing position is released as well";
  EXPECT_TRUE(posted(capture, "Operation failed"));
  EXPECT_EQ(sld_sim::open_handles(), 0u);
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
}

// A hub device list that cannot be read or rescanned names the hub's error,
// not a loader missing from a device 0 that does not exist.
TEST_F(ParallelFlash, JtagRunNamesAHubDeviceListThatCannotBeRead) {
  for (const char* function : {"sld_get_device", "sld_refresh_device", "sld_get_hardware_name"}) {
    SCOPED_TRACE(function);
    restart();
    build_loader(PFL_NODE_CONFIG(), {{small_blocks(amd16())}}, 1024, PGM_OP_PROGRAM, 4);
    // The failure is scripted after build_loader(), so it is in place when engage() starts. The 5
    // must come back as the error code in the message.
    sld_sim::script_result(function, 5);
    MSG_CAPTURE capture;
    EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
    EXPECT_TRUE(posted(capture, "Unexpected error in JTAG server -- error code 5"));
    EXPECT_FALSE(posted(capture, "Flash Loader IP not loaded on device 0"));
    EXPECT_EQ(sld_sim::open_handles(), 0u);
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  }
}

// Every hub and JTAG-client call of a parallel-flash run failing once, and
// a stop at calls spread over it; an image of an even and of an odd size.
FAULT_SWEEP_SUITE(ParallelFlashSweep, ParallelFlash);

TEST_P(ParallelFlashSweep, FaultSweep) {
  // With 1021 bytes the last 16-bit word of the image holds a single data byte, so the sweep also
  // passes through the handling of a half-filled word.
  for (std::uint32_t bytes : {1024u, 1021u}) {
    SCOPED_TRACE(bytes);
    FAULT_SWEEP s;
    // The cable's clock read: a slow cable assumed without it.
    s.may_go_without = {"jlk_get_parameter"};
    // A chain lock refused after another failure: named by what it stops.
    s.named_by_what_is_missing.insert("jlk_lock_chain");
    // The odd size uses smaller values, 2 and 4 in place of 4 and 12, which keeps its sweep
    // shorter than that of the even size.
    s.per_kind = bytes % 2 == 0 ? 4 : 2;
    s.stops = bytes % 2 == 0 ? 12 : 4;
    // The lambdas refer to the loop's own variables, which is fine because run_fault_sweep() is
    // called within the same turn. The setup rebuilds everything, so a fault injected in one run
    // leaves nothing behind for the next.
    s.setup = [&] {
      restart();
      build_loader(PFL_NODE_CONFIG(), {{small_blocks(amd16())}}, bytes, PGM_OP_PROGRAM | PGM_OP_VERIFY, 4);
    };
    s.run = [&] { return engine->engage(PGM_MODE_JTAG, &chain); };
    // The engine and the chain are asked for through calls instead of being stored once, so the
    // sweep gets the ones that exist after the latest setup.
    s.engine = [&] { return engine.get(); };
    s.chain = [&] { return jchain; };
    // Compares the flash with the image over the image's own length, so at 1021 bytes the byte
    // after the last data byte is not judged.
    s.data_as_asked = [&] {
      return std::equal(images[0].begin(), images[0].end(), location_flash(0)->memory().begin());
    };
    run_fault_sweep(s, GetParam());
  }
}

}  // namespace pfl_test
