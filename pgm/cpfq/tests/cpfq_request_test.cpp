// Records of the input tree copied into the conversion request: a SOF data
// page and the partial-reconfiguration choices of a file.
#include <memory>
#include <vector>

#include "cpfq_window_fixture.h"
#include "pgmio_ccf.h"

namespace cpfq_request_test {

using TI = CPFQ_FRAME_WND::TREE_ITEM;

std::unique_ptr<PGMIO_CCF> make_request() {
  return std::unique_ptr<PGMIO_CCF>(
      new PGMIO_CCF(FIO_PATH("/work/out/a.pof"), "KFDS16A", nullptr, 1, 0, false, 10.0, 1.0, false, true));
}

class CpfqRequestTest : public CpfqWindowTest {};

TEST_F(CpfqRequestTest, PageCopiesSchemeRangeAndSelectedPages) {
  CPFQ_FRAME_WND* w = make_window();
  const struct {
    int page;
    std::uint32_t page_mask;
    std::uint32_t scheme;
    std::uint32_t start, end;
    const char* name;
    std::vector<int> entries;  // page table entries and page numbers
    const char* user_name;
  } cases[] = {
      {0, 0x01, 2, 0x00010000, 0x0001FFFF, "boot", {0}, "boot"},
      {3, 0x89, 1, 0x00400000, 0xFFFFFFFF, "Page_0_3_7", {0, 3, 7}, "Page_0_3_7"},
      {1, 0x02, 0, 0, 0x00FFFFFF, "", {1}, ""},
      // No page selected: the range still goes to the page, no entries do.
      {5, 0x00, 2, 0x00200000, 0x002FFFFF, "unused", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    TI item(CPFQ_FRAME_WND::SOF_DATA_TT, FIO_PATH("SOF Data"), "", c.page_mask, 0);
    item.page_addressing = c.scheme;
    item.start_address = c.start;
    item.end_address = c.end;
    item.page_name = c.name;
    auto request = make_request();
    w->set_page_in_request(request.get(), &item, c.page);
    EXPECT_EQ(request->get_n_pages(), c.page + 1);
    EXPECT_EQ(request->get_page(), c.page);
    const PGMIO_CCF_PAGE* page = request->get_page_settings(c.page);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->addr_scheme, c.scheme);
    EXPECT_EQ(page->start_address, c.start);
    EXPECT_EQ(page->end_address, c.end);
    EXPECT_EQ(page->page_table, c.entries);
    EXPECT_EQ(page->page_numbers, c.entries);
    EXPECT_EQ(page->user_name, c.user_name);
    // Nothing lands on another page.
    for (int p = 0; p < 8; ++p) {
      if (p != c.page) {
        EXPECT_EQ(request->get_page_settings(p), nullptr) << p;
      }
    }
  }
}

TEST_F(CpfqRequestTest, ConsecutivePagesKeepTheirOwnSettings) {
  CPFQ_FRAME_WND* w = make_window();
  TI first(CPFQ_FRAME_WND::SOF_DATA_TT, FIO_PATH("SOF Data"), "", 0x01, 0);
  first.start_address = 0x100;
  first.page_name = "Page_0";
  TI second(CPFQ_FRAME_WND::SOF_DATA_TT, FIO_PATH("SOF Data"), "", 0x06, 0);
  second.page_addressing = 1;
  second.start_address = 0x200;
  second.page_name = "Page_1_2";
  auto request = make_request();
  w->set_page_in_request(request.get(), &first, 0);
  w->set_page_in_request(request.get(), &second, 1);
  EXPECT_EQ(request->get_n_pages(), 2);
  EXPECT_EQ(request->get_page(), 1);
  const PGMIO_CCF_PAGE* p0 = request->get_page_settings(0);
  const PGMIO_CCF_PAGE* p1 = request->get_page_settings(1);
  ASSERT_NE(p0, nullptr);
  ASSERT_NE(p1, nullptr);
  EXPECT_EQ(p0->start_address, 0x100u);
  EXPECT_EQ(p0->addr_scheme, 0u);
  EXPECT_EQ(p0->page_table, std::vector<int>{0});
  EXPECT_EQ(p0->user_name, "Page_0");
  EXPECT_EQ(p1->start_address, 0x200u);
  EXPECT_EQ(p1->addr_scheme, 1u);
  EXPECT_EQ(p1->page_table, (std::vector<int>{1, 2}));
  EXPECT_EQ(p1->user_name, "Page_1_2");
}

TEST_F(CpfqRequestTest, PrChoicesReachTheRequestOnlyForPrDevices) {
  CPFQ_FRAME_WND* w = make_window();
  // The request starts with another option bit and the memory-contents bit
  // set, so that clearing and keeping other bits both show.
  const std::uint32_t preset = 0x01 | PGMIO_PR_OPTION_WRITE_MEMORY_CONTENTS;
  const struct {
    bool pr_capable, decompression, decryption, scrub, write_memory;
    bool expect_decompression, expect_decryption;
    std::uint32_t options;
  } cases[] = {
      {true, false, false, true, false, false, false, 0x01 | PGMIO_PR_OPTION_SCRUB},
      {true, true, false, false, false, true, false, 0x01},
      {true, false, true, false, true, false, true, 0x01 | PGMIO_PR_OPTION_WRITE_MEMORY_CONTENTS},
      {true, true, true, true, true, true, true, 0x01 | 0x20 | 0x40},
      // A device without partial reconfiguration changes nothing.
      {false, true, true, true, false, false, false, preset},
  };
  const PGMIO_CCF_FILE_POSITION where{2, 1, 3};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pr_capable << c.decompression << c.decryption << c.scrub
                                    << c.write_memory);
    TI item(CPFQ_FRAME_WND::PMSF_FILE_TT, FIO_PATH("/work/designs/a.pmsf"), "KFX10", 1u, 3);
    item.pr_capable = c.pr_capable;
    item.pr_decompression = c.decompression;
    item.pr_decryption = c.decryption;
    item.scrub_mode = c.scrub;
    item.write_memory_contents = c.write_memory;
    auto request = make_request();
    request->set_pr_option(preset, true);
    w->set_pr_options_in_request(&item, request.get(), where.position, where.lane, where.page);
    EXPECT_EQ(request->get_decompression_pr_bitstreams(),
              c.expect_decompression ? std::vector<PGMIO_CCF_FILE_POSITION>{where}
                                     : std::vector<PGMIO_CCF_FILE_POSITION>{});
    EXPECT_EQ(request->get_decryption_pr_bitstreams(),
              c.expect_decryption ? std::vector<PGMIO_CCF_FILE_POSITION>{where}
                                  : std::vector<PGMIO_CCF_FILE_POSITION>{});
    EXPECT_EQ(request->get_pr_options(), c.options);
  }
}

TEST_F(CpfqRequestTest, MissingArgumentsAreInternalErrorsThatCopyNothing) {
  CPFQ_FRAME_WND* w = make_window();
  TI item(CPFQ_FRAME_WND::SOF_DATA_TT, FIO_PATH("SOF Data"), "", 0x03, 0);
  item.pr_capable = true;
  item.pr_decompression = true;
  item.scrub_mode = true;
  MSG_CAPTURE capture;
  enum { PAGE, PR } op;
  const struct {
    decltype(op) which;
    bool request, item;
    int page;
    const char* condition;
  } cases[] = {
      {PAGE, false, true, 0, "cof_options != NULL"},
      {PAGE, false, false, 0, "cof_options != NULL"},
      {PAGE, true, false, 0, "tree_item != NULL"},
      {PAGE, true, true, -1, "sof_data_page_number > -1"},
      {PR, true, false, 0, "tree_item != NULL"},
      {PR, false, false, 0, "tree_item != NULL"},
      {PR, false, true, 0, "data != NULL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.condition);
    auto request = make_request();
    PGMIO_CCF* r = c.request ? request.get() : nullptr;
    const TI* i = c.item ? &item : nullptr;
    try {
      if (c.which == PAGE) {
        w->set_page_in_request(r, i, c.page);
      } else {
        w->set_pr_options_in_request(i, r, 0, 0, 0);
      }
      ADD_FAILURE() << "no internal error";
    } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
      EXPECT_EQ(e.condition, c.condition);
      EXPECT_EQ(e.module, "CPFQ");
    }
    EXPECT_EQ(request->get_n_pages(), 0);
    EXPECT_EQ(request->get_page_settings(0), nullptr);
    EXPECT_EQ(request->get_page_settings(-1), nullptr);
    EXPECT_TRUE(request->get_decompression_pr_bitstreams().empty());
    EXPECT_EQ(request->get_pr_options(), 0u);
  }
}

}  // namespace cpfq_request_test
