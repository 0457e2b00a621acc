// Raw whole-chain scans of one device: the shift-stream builder and the
// IR / DR scans that reach a target past bypassed devices, end to end on
// the simulated chain.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "chain_client_fake.h"
#include "engine_fixture.h"

namespace {

PGM_BIT_ARRAY bits(std::uint32_t value, std::uint32_t n) {
  PGM_BIT_ARRAY a;
  a.init_array(false, n);
  a.copy(value, n);
  return a;
}

TEST(PgmeShiftStream, JoinsLastArrayFirstAndReplacesTheBuffer) {
  // Arrays 0..2 of 3, 2 and 5 bits: the stream holds array 2, then 1, then 0.
  const std::vector<PGM_BIT_ARRAY> arrays{bits(0x5, 3), bits(0x1, 2), bits(0x16, 5)};
  std::vector<std::uint8_t> buffer(7, 0xFF);
  EXPECT_EQ(PGME_PROGRAMMER::make_last_to_first_shift_stream(arrays, &buffer), 10u);
  // 0x16 (10110) | 0x1 << 5 | 0x5 << 7 = 0b10'1011'0110.
  EXPECT_EQ(buffer, (std::vector<std::uint8_t>{0xB6, 0x02}));

  std::vector<std::uint8_t> tdi;
  std::vector<std::uint8_t> tdo(3, 0xAA);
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
      list.push_back(jlk_fake::device(devs.back().idcode, 10, "dev"));
    }
    build(devs);
    ASSERT_EQ(jlk_open_entire_device_chain(jchain, &handle, JLK_CHAIN_JTAG, "Programmer"), JLK_OK);
    ASSERT_EQ(jlk_lock(handle, 1000, JLK_PACK_STYLE_1), JLK_OK);
  }
  void TearDown() override {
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
    for (auto& m : models) m->set_value(kUserInstruction, 0);
    const std::uint32_t value = 0xA5C3u ^ target;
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
    EXPECT_EQ(models[target]->value(kUserInstruction, 0, 16), 0u);
  }
}

TEST_F(PgmeRawScan, LogsTheJoinedStreams) {
  // Target 2 (nearest TDO) is shifted first: its 10 bits open the stream.
  jlk_fake::clear_log();
  ASSERT_TRUE(PGME_PROGRAMMER::send_tdi(handle, 0x40E, 10, true, list.data(), 3, 2));
  ASSERT_TRUE(PGME_PROGRAMMER::send_tdi(handle, 0x1234, 16, false, list.data(), 3, 0));
  std::uint32_t word = 0;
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
  models[1]->set_value(kUserInstruction, 0xFFFF);
  jlk_fake::script_result("jlk_access_dr", JLK_ERR_NOT_MET);
  std::uint32_t word = 0;
  EXPECT_FALSE(PGME_PROGRAMMER::get_tdo(handle, 0, &word, 16, list.data(), 3, 1));
  EXPECT_EQ(word, 0u);
}

TEST_F(PgmeRawScan, InstructionToANonTenBitTargetIsAnInternalError) {
  list[1].ir_length = 8;
  MSG_CAPTURE capture;
  try {
    PGME_PROGRAMMER::send_tdi(handle, kUserInstruction, 10, true, list.data(), 3, 1);
    ADD_FAILURE();
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
    EXPECT_EQ(e.condition, "device_list[i].instruction_length == 10");
  }
}

}  // namespace
