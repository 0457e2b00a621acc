// The window's message catalog and its registrations.
#include "cpfq_msgs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "core_mem.h"
#include "cpfq.h"

namespace {

// One message of the catalog: the call that builds it with sample values, and what the built
// message must report.
struct CATALOG_ROW {
  std::uint32_t number;
  MSG_KIND kind;
  const char* id;
  std::function<MSG_BASE*()> make;
  const char* text;  // with the sample values filled in
};

// The rows come from the included table. A row added or removed there also changes the count
// expected at the end of the catalog test.
const CATALOG_ROW kCatalog[] = {
#include "cpfq_catalog_table.inc"
};

// The factories return a plain pointer that the caller has to delete. Wrapping it at once frees
// the message even when an assertion leaves the test early.
std::unique_ptr<MSG_BASE> own(MSG_BASE* msg) { return std::unique_ptr<MSG_BASE>(msg); }

class CpfqMessages : public ::testing::Test {
 protected:
  // The default index is shared by the whole process. Clearing it before and after each test keeps
  // a number suppressed in one test from affecting the next.
  void SetUp() override { MSG_INDEX::get_default_index()->clear(); }
  void TearDown() override { MSG_INDEX::get_default_index()->clear(); }
};

TEST_F(CpfqMessages, EveryFactoryBuildsItsTextNumberKindAndHelpId) {
  std::set<std::uint32_t> numbers;
  // The baseline for the pool checks, taken before the first message exists.
  const std::size_t live_before = mem_live_blocks(CPFQ_MODULE);
  for (const CATALOG_ROW& row : kCatalog) {
    SCOPED_TRACE(row.id);
    // insert reports false for a number already in the set, so two rows with the same number fail
    // here.
    EXPECT_TRUE(numbers.insert(row.number).second);
    auto msg = own(row.make());
    ASSERT_NE(msg, nullptr);
    EXPECT_FALSE(msg->is_null());
    EXPECT_EQ(msg->get_id(), row.number);
    EXPECT_EQ(msg->get_kind(), row.kind);
    EXPECT_EQ(msg->get_text(), row.text);
    EXPECT_EQ(msg->get_help_id(), row.id);
    // The help id's letters name the kind.
    const std::string prefix = std::string(row.id).substr(0, row.kind == MSG_KIND_YES_NO ? 2 : 1);
    // Yes/no prompts have the two-letter prefix YN and the other kinds one letter, which is why
    // the prefix is cut to a length that depends on the kind.
    const char* expected = row.kind == MSG_KIND_PROMPT    ? "O"
                           : row.kind == MSG_KIND_YES_NO  ? "YN"
                           : row.kind == MSG_KIND_ERROR   ? "E"
                           : row.kind == MSG_KIND_INFO    ? "I"
                                                          : "W";
    EXPECT_EQ(prefix, expected);
    // The message of the previous row was freed at the end of its pass, so exactly one block more
    // than the baseline is in use.
    EXPECT_EQ(mem_live_blocks(CPFQ_MODULE), live_before + 1) << "messages come from the module pool";
  }
  EXPECT_EQ(numbers.size(), 53u);
  EXPECT_EQ(mem_live_blocks(CPFQ_MODULE), live_before);
}

TEST_F(CpfqMessages, TextsThatNeedCare) {
  // A placeholder used twice is passed once and fills both places.
  auto invalid = own(make_msg_OCPFQ_INVALID_CHAR('q', "hexadecimal"));
  EXPECT_EQ(invalid->get_text(),
            "'q' is not a valid hexadecimal character. Please enter a valid hexadecimal character.");
  // A percent sign that is no placeholder stays.
  auto nrb = own(make_msg_OCPFQ_TWO_PERCENT_NRB());
  EXPECT_EQ(nrb->get_text(), "You must reserve at least 2% of memory density for NAND flash reserved block");
  // Two errors end in a blank before their help id.
  auto not_found = own(make_msg_ECPFQ_KEY_NOT_FOUND("k.key", "1"));
  EXPECT_EQ(not_found->get_text(), "File k.key does not contain key 1. ");
  auto missing = own(make_msg_ECPFQ_MISSING_KEY("k.key"));
  EXPECT_EQ(missing->get_text(), "k.key not found. ");
  // Upper-case hexadecimal, and an empty text gives an empty place.
  auto boundary = own(make_msg_OCPFQ_NAND_BOUNDARY_ERROR("", 0x1ffu));
  EXPECT_EQ(boundary->get_text(), " address 1FF is not a valid block address.");
  // Double quotes of the literal are part of the text.
  auto io = own(make_msg_ECPFQ_FILE_IO_ERROR("a b.key"));
  EXPECT_EQ(io->get_text(), "File name \"a b.key\" does not exist");
  EXPECT_EQ(io->get_help_id(), "ECPFQ_FILE_IO_ERROR");
}

TEST_F(CpfqMessages, SuppressedRegisteredNumbersGiveNullMessagesThatPostNothing) {
  // The numbers are suppressed before the factories run. A suppressed message still comes back as
  // an object: it is null and has no text, but keeps its kind.
  MSG_INDEX::get_default_index()->suppress(11988);
  MSG_INDEX::get_default_index()->suppress(14898);
  MSG_INDEX::get_default_index()->suppress(14570);  // errors are never suppressed
  MSG_CAPTURE capture;
  auto info = own(make_msg_ICPFQ_SPI_CLK_RESTRICTION());
  auto warning = own(make_msg_WCPFQ_COF_CVP_NOT_ENABLED_IN_SOF());
  auto error = own(make_msg_ECPFQ_KEY_NOT_FOUND("f", "k"));
  EXPECT_TRUE(info->is_null());
  EXPECT_EQ(info->get_kind(), MSG_KIND_INFO);
  EXPECT_TRUE(info->get_text().empty());
  EXPECT_TRUE(warning->is_null());
  EXPECT_EQ(warning->get_kind(), MSG_KIND_WARNING);
  EXPECT_FALSE(error->is_null());
  // Posting a null message is allowed and leaves no trace in the capture.
  MSG_POST::post(info.get());
  MSG_POST::post(warning.get());
  EXPECT_TRUE(capture.posted().empty());

  MSG_INDEX::get_default_index()->clear();
  // With the index cleared, the same factory gives a message that posts. The capture has been
  // active since before the null messages, so a count of one covers them as well.
  auto shown = own(make_msg_ICPFQ_SPI_CLK_RESTRICTION());
  MSG_POST::post(shown.get());
  ASSERT_EQ(capture.posted().size(), 1u);
  EXPECT_EQ(capture.posted()[0].id, 11988u);
}

TEST_F(CpfqMessages, TheRegistrarHoldsTheFivePostedNumbers) {
  const struct {
    std::uint32_t number;
    // The registered type codes: 1 for information, 2 for a warning and 0 for an error. The lookup
    // gives -1 for a number that is not registered.
    int type;
  } expected[] = {{11988, 1}, {14898, 2}, {14570, 0}, {14907, 0}, {14573, 0}};
  // The loop indexes the expected rows with this count, so a larger one must end the test before
  // it reads past them. The order of the registrations is checked too.
  ASSERT_EQ(CPFQ_N_REGISTERED_MSGS, 5);
  for (int i = 0; i < CPFQ_N_REGISTERED_MSGS; ++i) {
    EXPECT_EQ(CPFQ_REGISTERED_MSGS[i].id, expected[i].number);
    EXPECT_EQ(static_cast<int>(CPFQ_REGISTERED_MSGS[i].type), expected[i].type);
    EXPECT_EQ(msg_get_registered_type(expected[i].number), expected[i].type);
  }
  // Prompts are not registered.
  EXPECT_EQ(msg_get_registered_type(206000), -1);
  EXPECT_EQ(msg_get_registered_type(206001), -1);
}

TEST(CpfqDebug, TracesGoToTheModuleAtLevelTwo) {
  // The capture has to exist before the trace is sent in order to record it.
  MSG_CAPTURE capture;
  cpfq_debug("Device %s is not supported", "XYZ");
  ASSERT_EQ(capture.debug_lines().size(), 1u);
  EXPECT_EQ(capture.debug_lines()[0].module, CPFQ_MODULE);
  EXPECT_EQ(capture.debug_lines()[0].level, 2);
  EXPECT_EQ(capture.debug_lines()[0].text, "Device XYZ is not supported");
}

}  // namespace
