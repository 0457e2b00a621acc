// Copies of input-tree records into the conversion request.
#include "core_msg.h"
#include "cpfq_frame_wnd.h"

namespace {

const char* const kRequestSource = "cpfq_frame_wnd";

}  // namespace

void CPFQ_FRAME_WND::set_page_in_request(PGMIO_CCF* request, const TREE_ITEM* item, int page) {
  if (request == nullptr) MSG_INTERNAL_ERROR::report("cof_options != NULL", CPFQ_MODULE, kRequestSource, __LINE__);
  if (item == nullptr) MSG_INTERNAL_ERROR::report("tree_item != NULL", CPFQ_MODULE, kRequestSource, __LINE__);
  if (page < 0) MSG_INTERNAL_ERROR::report("sof_data_page_number > -1", CPFQ_MODULE, kRequestSource, __LINE__);
  // Page numbers count from 0, so page 2 asks for three pages. The count is raised before the page
  // is selected and filled.
  request->set_n_pages(page + 1);
  request->set_page(page);
  request->set_addr_scheme(item->page_addressing);
  request->set_start_address(item->start_address);
  request->set_end_address(item->end_address);
  // Held in a variable because the loop passes a pointer into its bytes.
  const QByteArray name = item->page_name.toLocal8Bit();
  // A page may carry several flags: with 0 and 3 set, the same page is entered under both numbers.
  // With no flag set, the user name is not passed either.
  for (int i = 0; i < 8; ++i) {
    if (!item->pages[i]) continue;
    request->set_page_table(page, i);
    request->set_page_number(page, i);
    request->set_page_user_name(page, name.constData());
  }
}

void CPFQ_FRAME_WND::set_pr_options_in_request(const TREE_ITEM* item, PGMIO_CCF* request, int position, int lane,
                                               int page) {
  if (item == nullptr) MSG_INTERNAL_ERROR::report("tree_item != NULL", CPFQ_MODULE, kRequestSource, __LINE__);
  if (request == nullptr) MSG_INTERNAL_ERROR::report("data != NULL", CPFQ_MODULE, kRequestSource, __LINE__);
  // An item that is not capable leaves the request untouched, including the two options at the
  // end.
  if (!item->pr_capable) return;
  if (item->pr_decompression) request->set_decompression_pr_bitstream(position, lane, page);
  if (item->pr_decryption) request->set_decryption_pr_bitstream(position, lane, page);
  // Unlike the two calls above, these take no position, lane or page, and they are passed on when
  // false as well.
  request->set_pr_option(PGMIO_PR_OPTION_SCRUB, item->scrub_mode);
  request->set_pr_option(PGMIO_PR_OPTION_WRITE_MEMORY_CONTENTS, item->write_memory_contents);
}
