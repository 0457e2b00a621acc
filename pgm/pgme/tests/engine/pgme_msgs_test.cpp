// The engine's message catalogue and the reporting of JTAG client codes.
#include "pgme_msgs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "chain_client_fake.h"
#include "core_mem.h"
#include "pgme_diag.h"

namespace {

struct CATALOGUE_ROW {
  std::uint32_t number;
  MSG_KIND kind;
  const char* id;
  std::function<MSG_BASE*()> make;
  const char* text;  // with the sample values filled in (numbers 11, 22, 33; texts T1, T2, T3)
};

const CATALOGUE_ROW kCatalogue[] = {
#include "catalogue_table.inc"
};

std::unique_ptr<MSG_BASE> own(MSG_BASE* msg) { return std::unique_ptr<MSG_BASE>(msg); }

class EngineMessages : public ::testing::Test {
 protected:
  void SetUp() override { MSG_INDEX::get_default_index()->clear(); }
  void TearDown() override { MSG_INDEX::get_default_index()->clear(); }
};

TEST_F(EngineMessages, EveryCatalogueEntryHasItsNumberKindTextAndIdentifier) {
  std::set<std::uint32_t> numbers;
  for (const CATALOGUE_ROW& row : kCatalogue) {
    SCOPED_TRACE(row.id);
    EXPECT_TRUE(numbers.insert(row.number).second);
    auto msg = own(row.make());
    ASSERT_NE(msg, nullptr);
    EXPECT_FALSE(msg->is_null());
    EXPECT_EQ(msg->get_id(), row.number);
    EXPECT_EQ(msg->get_kind(), row.kind);
    EXPECT_EQ(msg->get_text(), row.text);
    EXPECT_EQ(msg->get_help_id(), row.id);
    if (row.kind == MSG_KIND_PROMPT)
      EXPECT_EQ(msg_get_registered_type(row.number), -1);
    else
      EXPECT_EQ(msg_get_registered_type(row.number), static_cast<int>(row.kind));
  }
  EXPECT_EQ(numbers.size(), 85u);
  EXPECT_EQ(msg_get_registered_type(209003), 0);
  EXPECT_EQ(msg_get_registered_type(209049), 0);
  EXPECT_EQ(msg_get_registered_type(11650), 2);
  EXPECT_EQ(mem_live_blocks(PGME_MODULE), 0u);
}

TEST_F(EngineMessages, PlaceholdersTakeValuesInNumberOrder) {
  EXPECT_EQ(own(make_msg_EPGME_CHAIN_LENGTH_MISMATCH(3, 2))->get_text(),
            "Device chain in Chain Description File does not match physical device chain -- expected 3 device(s) "
            "but found 2 device(s).");
  EXPECT_EQ(own(make_msg_EPGME_DEVICE_IDCODE_ERROR(2, "020B10DD", "12345678"))->get_text(),
            "Can't configure device. Expected JTAG ID code 0x020B10DD for device 2, but found JTAG ID code "
            "0x12345678.");
}

TEST_F(EngineMessages, SuppressedInfoAndWarningBecomeNullMessagesButErrorsDoNot) {
  MSG_INDEX::get_default_index()->suppress(209028);
  MSG_INDEX::get_default_index()->suppress(209070);
  MSG_INDEX::get_default_index()->suppress(209012);
  MSG_CAPTURE capture;
  auto info = own(make_msg_IPGME_OPERATION_CANCELLED());
  auto warning = own(make_msg_WPGME_WARN_CFI_IP_SIZE_MISMATCH(1, 2, 3));
  EXPECT_TRUE(info->is_null());
  EXPECT_TRUE(warning->is_null());
  EXPECT_EQ(info->get_kind(), MSG_KIND_INFO);
  EXPECT_EQ(warning->get_kind(), MSG_KIND_WARNING);
  MSG_POST::post(info.get());
  EXPECT_TRUE(capture.posted().empty());

  auto error = own(make_msg_EPGME_OPERATION_FAILED());
  EXPECT_FALSE(error->is_null());
  EXPECT_EQ(error->get_text(), "Operation failed");

  MSG_INDEX::get_default_index()->clear();
  MSG_POST::post(own(make_msg_IPGME_OPERATION_CANCELLED()).get());
  ASSERT_EQ(capture.posted().size(), 1u);
  EXPECT_EQ(capture.posted()[0].text, "Operation canceled");
  EXPECT_EQ(capture.posted()[0].id, 209028u);
}

// ---------------------------------------------------------------------------

class JlkErrorReport : public ::testing::Test {
 protected:
  void SetUp() override {
    jlk_fake::reset();
    MSG_INDEX::get_default_index()->clear();
  }
  void TearDown() override {
    jlk_fake::reset();
    MSG_INDEX::get_default_index()->clear();
  }
};

TEST_F(JlkErrorReport, EveryCodeMapsToItsMessage) {
  jlk_fake::set_error_info("Signal Probe");
  const struct {
    JLK_ERROR code;
    std::uint32_t number;  // 0: nothing posted
    MSG_KIND kind;
    const char* text;
  } cases[] = {
      {0, 0, MSG_KIND_ERROR, ""},
      {80, 0, MSG_KIND_ERROR, ""},
      {2, 209052, MSG_KIND_ERROR, "Device not responding"},
      {32, 209036, MSG_KIND_ERROR, "Unknown hardware detected"},
      {36, 209035, MSG_KIND_ERROR, "Device chain in use"},
      {88, 209035, MSG_KIND_ERROR, "Device chain in use"},
      {43, 209042, MSG_KIND_ERROR, "Application Signal Probe is using the target device"},
      {50, 209042, MSG_KIND_ERROR, "Application Signal Probe is using the target device"},
      {81, 209034, MSG_KIND_ERROR, "Can't find JTAG Server"},
      {82, 209033, MSG_KIND_INFO, "JTAG Server not running"},
      {83, 209032, MSG_KIND_ERROR, "JTAG Server out of memory"},
      {85, 209041, MSG_KIND_ERROR, "Selected port is busy"},
      {86, 209037, MSG_KIND_ERROR, "JTAG Server can't access selected programming hardware"},
      {87, 209040, MSG_KIND_ERROR, "Can't access JTAG chain"},
      {90, 11098, MSG_KIND_ERROR, "Selected on-board programming hardware is disabled"},
      {1, 209053, MSG_KIND_ERROR, "Unexpected error in JTAG server -- error code 1"},
      {35, 209053, MSG_KIND_ERROR, "Unexpected error in JTAG server -- error code 35"},
      {91, 209053, MSG_KIND_ERROR, "Unexpected error in JTAG server -- error code 91"},
      {0xFFFFFFFFu, 209053, MSG_KIND_ERROR, "Unexpected error in JTAG server -- error code -1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    MSG_CAPTURE capture;
    pgme_report_jlk_error(c.code);
    if (c.number == 0) {
      EXPECT_TRUE(capture.posted().empty());
      continue;
    }
    ASSERT_EQ(capture.posted().size(), 1u);
    EXPECT_EQ(capture.posted()[0].id, c.number);
    EXPECT_EQ(capture.posted()[0].kind, c.kind);
    EXPECT_EQ(capture.posted()[0].text, c.text);
  }
  EXPECT_EQ(mem_live_blocks(PGME_MODULE), 0u);
}

TEST_F(JlkErrorReport, SuppressedServerInfoShowsNothingAndMissingHolderNameIsInternalError) {
  MSG_CAPTURE capture;
  MSG_INDEX::get_default_index()->suppress(209033);
  pgme_report_jlk_error(82);
  EXPECT_TRUE(capture.posted().empty());

  jlk_fake::set_error_info(nullptr);
  try {
    pgme_report_jlk_error(43);
    FAIL() << "no internal error";
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
    EXPECT_EQ(e.condition, "txt != NULL");
    EXPECT_EQ(e.module, "PGME");
    EXPECT_EQ(e.source, "pgm/pgme/pgme_algorithm");
  }
}

TEST(EngineDebugLog, WritesFormattedLineUnderModuleAtLevelTwo) {
  MSG_CAPTURE capture;
  pgme_debug_log("Detected hardware: %s node count->%d", "USB-Wisp", 3);
  ASSERT_EQ(capture.debug_lines().size(), 1u);
  EXPECT_EQ(capture.debug_lines()[0].module, "PGME");
  EXPECT_EQ(capture.debug_lines()[0].level, 2);
  EXPECT_EQ(capture.debug_lines()[0].text, "Detected hardware: USB-Wisp node count->3");
}

}  // namespace
