// Raw whole-chain scans of one device: the shift-stream builder and the
// IR / DR scans that reach a target past bypassed devices, the silicon-ID
// read of a Dovra device and the early-silicon check, end to end on the
// simulated chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "chain_client_fake.h"
#include "engine_fixture.h"
#include "sim_dovra.h"
#include "sim_sample.h"

namespace {

// An array of exactly n bits, cleared first and then filled from value, so its length is n even
// when value needs fewer bits.
PGM_BIT_ARRAY bits(std::uint32_t value, std::uint32_t n) {
  PGM_BIT_ARRAY a;
  a.init_array(false, n);
  a.copy(value, n);
  return a;
}

TEST(PgmeShiftStream, JoinsLastArrayFirstAndReplacesTheBuffer) {
  // Arrays 0..2 of 3, 2 and 5 bits: the stream holds array 2, then 1, then 0.
  const std::vector<PGM_BIT_ARRAY> arrays{bits(0x5, 3), bits(0x1, 2), bits(0x16, 5)};
  // Longer than the result and full of ones: the call has to shrink it to the two bytes that 10
  // bits need and leave no old bits behind.
  std::vector<std::uint8_t> buffer(7, 0xFF);
  EXPECT_EQ(PGME_PROGRAMMER::make_last_to_first_shift_stream(arrays, &buffer), 10u);
  // 0x16 (10110) | 0x1 << 5 | 0x5 << 7 = 0b10'1011'0110.
  EXPECT_EQ(buffer, (std::vector<std::uint8_t>{0xB6, 0x02}));

  std::vector<std::uint8_t> tdi;
  std::vector<std::uint8_t> tdo(3, 0xAA);
  // The second list only sets the length of the capture buffer. Its arrays hold set bits, yet tdo
  // comes back as zeros, ready to receive what the chain shifts out.
  EXPECT_EQ(PGME_PROGRAMMER::make_last_to_first_shift_stream(arrays, arrays, &tdi, &tdo), 10u);
  EXPECT_EQ(tdi, buffer);
  EXPECT_EQ(tdo, (std::vector<std::uint8_t>{0, 0}));

  std::vector<std::uint8_t> empty(2, 1);
  EXPECT_EQ(PGME_PROGRAMMER::make_last_to_first_shift_stream({}, &empty), 0u);
  EXPECT_TRUE(empty.empty());
}

TEST(PgmeShiftStream, MismatchedListsAreInternalErrors) {
  std::vector<std::uint8_t> tdi;
  std::vector<std::uint8_t> tdo;
  const std::vector<PGM_BIT_ARRAY> one{bits(0, 4)};
  // Same total of 4 bits as the single array, so only the check on the number of arrays can
  // object. The 5-bit array below has the right count and trips the check on the bits instead.
  const std::vector<PGM_BIT_ARRAY> two{bits(0, 2), bits(0, 2)};
  const std::vector<PGM_BIT_ARRAY> longer{bits(0, 5)};
  MSG_CAPTURE capture;
  const struct {
    const std::vector<PGM_BIT_ARRAY>* tdo_arrays;
    const char* condition;
  } cases[] = {{&two, "tdi_bav.size() == tdo_bav.size()"}, {&longer, "n_tdi_bits == n_tdo_bits"}};
  for (const auto& c : cases) {
    try {
      PGME_PROGRAMMER::make_last_to_first_shift_stream(one, *c.tdo_arrays, &tdi, &tdo);
      ADD_FAILURE() << c.condition;
    } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
      EXPECT_EQ(e.condition, c.condition);
      EXPECT_EQ(e.source, "pgm/pgme/pgme_engine");
    }
  }
}

constexpr std::uint32_t kUserInstruction = 0x00E;

// Three 10-bit-IR devices with a 16-bit user register each, the whole
// chain opened and locked as the identification services do.
class PgmeRawScan : public SimulatedChain {
 protected:
  void SetUp() override {
    std::vector<SIM_DEVICE> devs;
    for (int i = 0; i < 3; ++i) {
      models.push_back(std::make_shared<JTAG_SIM_REGISTER_MODEL>());
      models.back()->add_register(kUserInstruction, 16);
      devs.push_back({"dev", 0, 0, 10, 0x020A00DDu + static_cast<std::uint32_t>(i), 0, models.back()});
      // A device list in chain order, kept beside the simulated devices, because the raw scans
      // take their instruction lengths and positions from the list passed to them.
      list.push_back(jlk_fake::device(devs.back().idcode, 10, "dev"));
    }
    build(devs);
    ASSERT_EQ(jlk_open_entire_device_chain(jchain, &handle, JLK_CHAIN_JTAG, "Programmer"), JLK_OK);
    ASSERT_EQ(jlk_lock(handle, 1000, JLK_PACK_STYLE_1), JLK_OK);
  }
  void TearDown() override {
    // The handle is still null if opening failed in SetUp(). Otherwise it is unlocked and closed
    // before the base class takes down the chain it belongs to.
    if (handle != nullptr) {
      jlk_unlock(handle);
      jlk_close_device(handle);
    }
    SimulatedChain::TearDown();
  }

  std::vector<std::shared_ptr<JTAG_SIM_REGISTER_MODEL>> models;
  std::vector<JLK_DEVICE> list;
  JLK_OPEN* handle = nullptr;
};

TEST_F(PgmeRawScan, WritesAndReadsBackOnlyTheTarget) {
  for (std::uint32_t target = 0; target < 3; ++target) {
    SCOPED_TRACE(target);
    // All registers start at zero, so a value that lands in a neighbour is visible and nothing
    // carries over from the previous target.
    for (auto& m : models) m->set_value(kUserInstruction, 0);
    const std::uint32_t value = 0xA5C3u ^ target;
    // The instruction scan has to come first: the data scans below go through whichever register
    // it selected. The other devices get 0x3FF, all ones, which is bypass in JTAG, and so add one
    // bit each to a data scan.
    ASSERT_TRUE(PGME_PROGRAMMER::send_tdi(handle, kUserInstruction, 10, true, list.data(), 3, target));
    for (std::uint32_t i = 0; i < 3; ++i)
      EXPECT_EQ(sim[i].instruction(), i == target ? kUserInstruction : 0x3FFu);
    ASSERT_TRUE(PGME_PROGRAMMER::send_tdi(handle, value, 16, false, list.data(), 3, target));
    for (std::uint32_t i = 0; i < 3; ++i)
      EXPECT_EQ(models[i]->value(kUserInstruction, 0, 16), i == target ? value : 0u);
    // The register shifts out what it holds; the caller's bits stay set.
    std::uint32_t word = 0x10000;
    ASSERT_TRUE(PGME_PROGRAMMER::get_tdo(handle, 0, &word, 16, list.data(), 3, target));
    EXPECT_EQ(word, 0x10000u | value);
    // Reading is destructive: the scan shifts zeros in while the value moves out, so the register
    // is empty afterwards.
    EXPECT_EQ(models[target]->value(kUserInstruction, 0, 16), 0u);
  }
}

TEST_F(PgmeRawScan, LogsTheJoinedStreams) {
  // Target 2 (nearest TDO) is shifted first: its 10 bits open the stream.
  jlk_fake::clear_log();
  // 0x40E has 11 bits and is cut to 10, giving 0x00E. Twenty ones for the two bypassed devices
  // follow, which makes 0x3FFFFC0E, logged low byte first as 0efcff3f.
  ASSERT_TRUE(PGME_PROGRAMMER::send_tdi(handle, 0x40E, 10, true, list.data(), 3, 2));
  // Target 0 is shifted last, behind one bypass bit for each of the other two: 0x1234 << 2 is
  // 0x48D0, logged as d04800 over 16 + 2 = 18 bits.
  ASSERT_TRUE(PGME_PROGRAMMER::send_tdi(handle, 0x1234, 16, false, list.data(), 3, 0));
  std::uint32_t word = 0;
  // Eight bits from the middle device take 1 + 8 + 1 = 10 bits, and zeros are sent while they are
  // captured.
  ASSERT_TRUE(PGME_PROGRAMMER::get_tdo(handle, 0, &word, 8, list.data(), 3, 1));
  EXPECT_EQ(jlk_fake::log(), (std::vector<std::string>{"jlk_access_ir(h1, 30, 0efcff3f, -, 0)",
                                                        "jlk_access_dr(h1, 18, 16, 0, 18, d04800, 0, 0, -)",
                                                        "jlk_access_dr(h1, 10, 16, 0, 10, 0000, 0, 10, out)"}));
}

TEST_F(PgmeRawScan, ClientFailureAnswersFalseAndLeavesTheWord) {
  jlk_fake::script_result("jlk_access_ir", JLK_ERR_NOT_MET);
  EXPECT_FALSE(PGME_PROGRAMMER::send_tdi(handle, kUserInstruction, 10, true, list.data(), 3, 1));
  jlk_fake::script_result("jlk_access_dr", JLK_ERR_NOT_MET);
  EXPECT_FALSE(PGME_PROGRAMMER::send_tdi(handle, 1, 16, false, list.data(), 3, 1));
  // The register is filled with ones so that a failed read that still copied data would leave
  // something other than zero in word.
  models[1]->set_value(kUserInstruction, 0xFFFF);
  jlk_fake::script_result("jlk_access_dr", JLK_ERR_NOT_MET);
  std::uint32_t word = 0;
  EXPECT_FALSE(PGME_PROGRAMMER::get_tdo(handle, 0, &word, 16, list.data(), 3, 1));
  EXPECT_EQ(word, 0u);
}

TEST_F(PgmeRawScan, InstructionToANonTenBitTargetIsAnInternalError) {
  // Only the list entry changes, not the simulated device: the check relies on the length the
  // caller's list gives for the target.
  list[1].ir_length = 8;
  MSG_CAPTURE capture;
  try {
    PGME_PROGRAMMER::send_tdi(handle, kUserInstruction, 10, true, list.data(), 3, 1);
    ADD_FAILURE();
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
    EXPECT_EQ(e.condition, "device_list[i].instruction_length == 10");
  }
}

// A Dovra II device (model in `dovra`) at `target` of a chain of `n`
// devices, the others plain 10-bit-IR devices.
class PgmeDovraSiid : public SimulatedChain {
 protected:
  void make(std::uint32_t n, std::uint32_t target, const std::vector<std::uint8_t>& id) {
    // Called several times within one test, so the previous chain has to go before a new one is
    // built.
    clear_chain();
    dovra = std::make_shared<SIM_DOVRA>(520, PGM_DOVRA_UFM_WORDS, id);
    std::vector<SIM_DEVICE> devs;
    for (std::uint32_t i = 0; i < n; ++i) {
      if (i == target)
        devs.push_back({"DOVRAII_501", 53, 53, 10, 0x0212A0DD, 0, dovra});
      else
        devs.push_back({"dev", 0, 0, 10, 0x020A00DDu + i, 0, nullptr});
    }
    build(devs);
    // On input count is the room in list, on output the number of devices found; the assertion
    // below holds it to n.
    count = 8;
    list.assign(8, JLK_DEVICE{});
    ASSERT_EQ(jlk_read_device_chain(jchain, &count, list.data(), true), JLK_OK);
    ASSERT_EQ(count, n);
    this->target = target;
    // Drops the calls made while setting up, so that the log and calls() cover the read alone.
    jlk_fake::clear_log();
  }
  bool read(const std::string& name = "DOVRAII_501") {
    // Ten marker bytes, so any byte the read fails to fill stands out. The identified flag is not
    // preset here: it starts as true in each test, and the first unsuccessful read has to clear it
    // itself.
    text.assign(10, 0xEE);
    return PGME_PROGRAMMER::get_dovra_siid(engine->get_hardware(), name, text.data(), list.data(), count, target,
                                           &identified);
  }
  std::size_t calls(const std::string& function) const {
    std::size_t k = 0;
    for (const std::string& line : jlk_fake::log())
      if (line.compare(0, function.size() + 1, function + "(") == 0) ++k;
    return k;
  }
  void expect_released() {
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
    EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
  }

  std::shared_ptr<SIM_DOVRA> dovra;
  std::vector<JLK_DEVICE> list;
  std::uint32_t count = 0;
  std::uint32_t target = 0;
  std::vector<std::uint8_t> text;
  bool identified = true;
};

TEST_F(PgmeDovraSiid, ReadsTheTextAndProbesTheDesignAtEveryPosition) {
  // The last position takes the captured bits from stream bit 0 onwards.
  for (std::uint32_t t = 0; t < 3; ++t) {
    SCOPED_TRACE(t);
    make(3, t, SIM_DOVRA::maker_id(PGM_DOVRA_SIID_SUFFIX));
    dovra->identification_design = true;
    EXPECT_TRUE(read());
    EXPECT_TRUE(identified);
    EXPECT_EQ(text, SIM_DOVRA::maker_id(PGM_DOVRA_SIID_SUFFIX));
    // One address shift to the word past the user flash and its 32 spare
    // words; five reads; real-time ISP entered and left.
    EXPECT_EQ(dovra->addresses(), (std::vector<std::uint32_t>{PGM_DOVRA_UFM_START + PGM_DOVRA_UFM_WORDS + 32}));
    // Five reads for ten bytes of text, so each supplies two bytes.
    EXPECT_EQ(dovra->reads(14), 5u);
    // Entries and exits must balance, and the device must be out of programming mode at the end,
    // whatever its place in the chain.
    EXPECT_EQ(dovra->real_time_entries(), 1u);
    EXPECT_EQ(dovra->real_time_exits(), 1u);
    EXPECT_FALSE(dovra->in_isp());
    expect_released();
  }
}

TEST_F(PgmeDovraSiid, OpensLocksAndWaitsAsTheReadAsks) {
  make(2, 1, SIM_DOVRA::reference_id(501, 1));
  EXPECT_FALSE(read());
  const std::vector<std::string> expected{
      "jlk_lock_chain(c1, 10000)", "jlk_open_entire_device_chain(c1, out, 1, \"Programmer\")", "jlk_unlock_chain(c1)",
      "jlk_lock(h1, 1000, 1)"};
  // Stops the test before the iterator arithmetic below could run past the end of a short log.
  ASSERT_GE(jlk_fake::log().size(), expected.size());
  // The chain lock is held only while the devices are opened and is given back before the opened
  // chain itself is locked.
  EXPECT_EQ(std::vector<std::string>(jlk_fake::log().begin(), jlk_fake::log().begin() + 4), expected);
  EXPECT_EQ(calls("jlk_delay"), 2u);
  EXPECT_EQ(calls("jlk_run_test_idle"), 4u + 1u + 5u);
  EXPECT_EQ(jlk_fake::log().back(), "jlk_close_device(h1)");
}

TEST_F(PgmeDovraSiid, AnswersByTheMakerWordSuffixAndDesign) {
  // The two answers are separate: the return value tells whether the text is from the maker, and
  // identified whether the design answered as well. The design is probed only when the suffix
  // matches, which takes the instruction scans from 4 to 8.
  const struct {
    const char* name;
    std::vector<std::uint8_t> id;
    bool design;
    int bad_word;  // probe word the design answers wrongly (-1: none)
    bool result;
    bool identified;
    std::size_t ir_scans;
  } cases[] = {
      {"another maker", SIM_DOVRA::reference_id(501, 1), true, -1, false, false, 4},
      {"maker without the suffix", SIM_DOVRA::maker_id("QX"), true, -1, true, false, 4},
      {"no identification design", SIM_DOVRA::maker_id(PGM_DOVRA_SIID_SUFFIX), false, -1, true, false, 8},
      {"first hub word differs", SIM_DOVRA::maker_id(PGM_DOVRA_SIID_SUFFIX), true, 0, true, false, 8},
      {"second hub word differs", SIM_DOVRA::maker_id(PGM_DOVRA_SIID_SUFFIX), true, 1, true, false, 8},
      {"query word differs", SIM_DOVRA::maker_id(PGM_DOVRA_SIID_SUFFIX), true, 2, true, false, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    make(3, 1, c.id);
    dovra->identification_design = c.design;
    // Flips a single bit of one probe word, so that one differing word out of three must be enough
    // to reject the design.
    if (c.bad_word >= 0) dovra->probe_words[c.bad_word] ^= 0x100;
    EXPECT_EQ(read(), c.result);
    EXPECT_EQ(identified, c.identified);
    // The text is handed over in every row, also where the read answers false because it belongs
    // to another maker.
    EXPECT_EQ(text, c.id);
    EXPECT_EQ(calls("jlk_access_ir"), c.ir_scans);
    expect_released();
  }
}

TEST_F(PgmeDovraSiid, ClientFailuresAnswerFalseAndRelease) {
  const struct {
    const char* function;
    JLK_ERROR code;
    int skip;  // calls of the function that succeed first
  } cases[] = {
      {"jlk_lock_chain", JLK_ERR_CHAIN_IN_USE, 0}, {"jlk_open_entire_device_chain", JLK_ERR_DEVICE_IN_USE, 0},
      {"jlk_lock", JLK_ERR_DEVICE_LOCKED, 0},     {"jlk_delay", JLK_ERR_NOT_MET, 0},
      {"jlk_access_dr", JLK_ERR_NOT_MET, 3},      {"jlk_access_dr", JLK_ERR_NOT_MET, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.function) + " " + std::to_string(c.skip));
    make(3, 2, SIM_DOVRA::maker_id(PGM_DOVRA_SIID_SUFFIX));
    dovra->identification_design = true;
    // Scripted results are used up one per call and in order. With skip at 3 the first three data
    // scans succeed and the fourth fails; with skip at 7 it is the eighth.
    for (int k = 0; k < c.skip; ++k) jlk_fake::script_result(c.function, JLK_OK);
    jlk_fake::script_result(c.function, c.code);
    MSG_CAPTURE capture;
    EXPECT_FALSE(read());
    EXPECT_FALSE(identified);
    // These failures are silent: the caller learns of them from the return value and the cleared
    // flag, not from a message.
    EXPECT_TRUE(capture.posted().empty());
    expect_released();
  }
  EXPECT_FALSE(PGME_PROGRAMMER::get_dovra_siid(nullptr, "DOVRAII_501", text.data(), list.data(), count, 0,
                                               &identified));
}

TEST_F(PgmeDovraSiid, BrokenCallsAreInternalErrors) {
  make(1, 0, SIM_DOVRA::maker_id(PGM_DOVRA_SIID_SUFFIX));
  PGM_JTAG_INFO jtag(10);
  PGM_DEVICE odd("DOVRAII_ODD_UFM", 0, 53, 53, jtag);
  PGMIO_PCF_FILE_INFO info(16 * 520);
  PGMIO_DRUMLOW_CONSTANTS record;
  record.ufm_start = PGM_DOVRA_UFM_START;
  // Not a whole number of 16-bit words: 1000 = 62 * 16 + 8, so the remainder check on the size
  // fails for this device.
  record.ufm_bits = 1000;
  record.address_length = PGM_DOVRA_ADDRESS_BITS;
  info.set_drumlow_constants(record, {}, {});
  odd.pcf_info()->add_pcf_file_info("DOVRAII_ODD_UFM", info);
  PGM_DEVICE_INDEX::add_device(odd);
  MSG_CAPTURE capture;
  for (const auto& c : {std::make_pair("", "!name.empty()"), std::make_pair("NO_SUCH_DEVICE", "device != NULL"),
                        std::make_pair("DOVRAII_ODD_UFM", "(size % 16) == 0")}) {
    try {
      read(c.first);
      ADD_FAILURE() << c.second;
    } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
      EXPECT_EQ(e.condition, c.second);
      EXPECT_EQ(e.source, "pgm/pgme/pgme_engine");
    }
  }
  // The device index is shared by the whole program, so the odd device is removed again before
  // other tests look names up.
  PGM_DEVICE_INDEX::reset();
}

// Chains of XR4T10 parts (a production part or an early-silicon sample by
// the length of their sample register) and other devices.
class PgmeEarlySilicon : public SimulatedChain {
 protected:
  enum Kind { OTHER, PRODUCTION, SAMPLE };
  void make(const std::vector<Kind>& kinds) {
    std::vector<SIM_DEVICE> devs;
    for (Kind k : kinds) {
      // Both kinds of part get the same name and ID code below, so the length of the sample
      // register is all that tells them apart. Other devices get a null model, which keeps models
      // in step with the chain.
      models.push_back(k == OTHER ? nullptr
                                  : std::make_shared<SIM_SAMPLE_REGISTER>(
                                        k == SAMPLE ? PGM_XR4T10_SAMPLE_BSR_BITS : PGM_XR4T10_BSR_BITS));
      devs.push_back({k == OTHER ? "dev" : "XR4T10", 0, 0, 10, k == OTHER ? 0x020A00DDu : 0x0214A0DDu, 0,
                      models.back()});
    }
    build(devs);
    // The parts take their device from the index in place of the one build() gave them; the other
    // elements are left as built.
    for (std::size_t i = 0; i < kinds.size(); ++i)
      if (kinds[i] != OTHER) chain[i]->set_device(PGM_DEVICE_INDEX::lookup_device(PGM_XR4T10_DEVICE));
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    // Device name and display name joined by a slash. A part that was not renamed has an empty
    // display name and so ends in the slash.
    for (const PGM_CHAIN_ELEMENT* e : chain) out.push_back(e->get_device()->get_name() + std::string("/") +
                                                           e->get_user_display_name());
    return out;
  }
  std::vector<std::shared_ptr<SIM_SAMPLE_REGISTER>> models;
};

TEST_F(PgmeEarlySilicon, RenamesOnlyTheSamples) {
  const struct {
    const char* name;
    std::vector<Kind> kinds;
    std::vector<std::string> after;
  } cases[] = {
      {"a sample alone", {SAMPLE}, {"xr4t10/XR4T10-ES"}},
      {"a production part alone", {PRODUCTION}, {"XR4T10/"}},
      {"a sample first", {SAMPLE, OTHER}, {"xr4t10/XR4T10-ES", "dev/"}},
      {"a sample last", {OTHER, PRODUCTION, SAMPLE}, {"dev/", "XR4T10/", "xr4t10/XR4T10-ES"}},
      {"no part of the kind", {OTHER, OTHER}, {"dev/", "dev/"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clear_chain();
    // make() appends to models, so without this the indexes used below would reach the models of
    // an earlier row.
    models.clear();
    make(c.kinds);
    MSG_CAPTURE capture;
    EXPECT_TRUE(pgme_check_for_y1_device(jchain, &chain));
    EXPECT_EQ(names(), c.after);
    EXPECT_TRUE(capture.posted().empty());
    std::size_t opened = 0;
    for (const std::string& line : jlk_fake::log())
      if (line.rfind("jlk_open_device(", 0) == 0) ++opened;
    // Every device in the chain is opened, including those of other kinds, but the loop below
    // shows that each part has its sample register scanned just once.
    EXPECT_EQ(opened, c.kinds.size());
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
    EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
    for (std::size_t i = 0; i < c.kinds.size(); ++i) {
      if (models[i] != nullptr) {
        EXPECT_EQ(models[i]->scans(), 1u);
      }
    }
  }
}

TEST_F(PgmeEarlySilicon, LogsTheClaimedOpenAndTheSampleScan) {
  make({OTHER, SAMPLE});
  ASSERT_TRUE(pgme_check_for_y1_device(jchain, &chain));
  const std::vector<std::string>& log = jlk_fake::log();
  // Guards the ranges below: eight lines are compared whole, and the ninth is read at index 8.
  ASSERT_GE(log.size(), 9u);
  // The device count first, then the list into room for it.
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 8),
            (std::vector<std::string>{"jlk_lock_chain(c1, 10000)", "jlk_read_device_chain(c1, 0, -, 1) = 47",
                                      "jlk_read_device_chain(c1, 2, out, 1)",
                                      "jlk_open_device(c1, 0, out, {0:5}, 1, \"Xandel Programmer\")",
                                      "jlk_open_device(c1, 1, out, {0:5}, 1, \"Xandel Programmer\")",
                                      "jlk_unlock_chain(c1)", "jlk_lock(h2, 10000, 1)", "jlk_access_ir(h2, 0x5, -, 0)"}));
  // Only the first 28 characters are compared, up to the third number, which leaves the rest of
  // the scan's arguments out of the check. Handle h2 is the sample; the other device is opened as
  // h1 but is neither locked nor scanned.
  EXPECT_EQ(log[8].substr(0, 28), "jlk_access_dr(h2, 4791, 0, 0");
}

TEST_F(PgmeEarlySilicon, AFaultOrAFailingCallLeavesTheNameAndClosesEveryDevice) {
  const struct {
    const char* name;
    const char* function;  // scripted to fail (null: the sample is stuck at 1)
    // A stuck register still counts as a completed check and gives true; a failing client call
    // gives false. In neither case may a name change.
    bool result;
  } cases[] = {
      {"stuck sample register", nullptr, true},
      {"chain lock", "jlk_lock_chain", false},
      {"open", "jlk_open_device", false},
      {"device lock", "jlk_lock", false},
      {"instruction", "jlk_access_ir", false},
      {"sample scan", "jlk_access_dr", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clear_chain();
    models.clear();
    make({SAMPLE, OTHER, SAMPLE});
    if (c.function == nullptr) {
      // Both samples have to be stuck, since the check would otherwise rename the one that still
      // works.
      models[0]->stuck_at_one = true;
      models[2]->stuck_at_one = true;
    } else {
      // Only the first call of the function fails, yet the last sample keeps its name too: one
      // failure ends the check for the whole chain.
      jlk_fake::script_result(c.function, JLK_ERR_NOT_MET);
    }
    MSG_CAPTURE capture;
    EXPECT_EQ(pgme_check_for_y1_device(jchain, &chain), c.result);
    EXPECT_EQ(names(), (std::vector<std::string>{"XR4T10/", "dev/", "XR4T10/"}));
    EXPECT_TRUE(capture.posted().empty());
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
    EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
  }
}

TEST_F(PgmeEarlySilicon, AnUnscannedChainIsScannedFirst) {
  make({SAMPLE});
  // Only the first read reports an unscanned chain. The check has to scan and read again, after
  // which the sample is found and renamed as usual.
  jlk_fake::script_result("jlk_read_device_chain", JLK_ERR_NOT_SCANNED);
  EXPECT_TRUE(pgme_check_for_y1_device(jchain, &chain));
  EXPECT_EQ(names(), (std::vector<std::string>{"xr4t10/XR4T10-ES"}));
  EXPECT_NE(std::find(jlk_fake::log().begin(), jlk_fake::log().end(), "jlk_scan_device_chain(c1)"),
            jlk_fake::log().end());
}

}  // namespace
