// Serial flash loader: programming (the page loop) and the read-back steps
// (examine, blank-check, verify) of the legacy and enhanced loaders.
//
// Image bytes go to the flash least significant bit first, as the
// configuration image is stored; read data come back the same way, so the
// examine buffer has the image's layout.
#include <algorithm>
#include <memory>
#include <vector>

#include "core_gen.h"
#include "core_ini.h"
#include "core_msg.h"
#include "pgme_diag.h"
#include "pgme_msgs.h"
#include "pgme_serial_flash.h"
#include "pgme_sfl_algorithm.h"
#include "pgme_sfl_internal.h"
#include "pgmio_flash_manager.h"
#include "sld_hostapi.h"

using namespace pgme_sfl;

namespace {

// Enhanced loader control values of the page frames.
constexpr std::uint32_t kControlPageProgram = 4;
constexpr std::uint32_t kControlPageProgramEnd = 0x40;
constexpr std::uint32_t kControlReadCommand = 8;
constexpr std::uint32_t kControlReadBack = 0x80;
// The enhanced read command frame has this length whatever the page.
constexpr std::uint32_t kEnhancedReadCommandBits = 2080;

// Bit offsets of the read data in the captured frames.
constexpr std::uint32_t kLegacyReadData = 41;
constexpr std::uint32_t kEnhancedReadData = 33;

std::uint64_t now_s() { return static_cast<std::uint64_t>(gen_get_time_sec()); }

// Sets the mask of an element to `bits` bits, those from `first` set.
void set_mask(PGM_BIT_ARRAY* mask, std::uint32_t bits, std::uint32_t first) {
  mask->init_array(false, bits);
  for (std::uint32_t i = first; i < bits; ++i) mask->set(i, true);
}

// True when `a` and `b` agree wherever `mask` is 1.
bool masked_equal(const PGM_BIT_ARRAY& a, const PGM_BIT_ARRAY& b, const PGM_BIT_ARRAY& mask) {
  for (std::uint32_t i = 0; i < mask.n_bits(); ++i)
    if (mask.get(i) && (i >= a.n_bits() || i >= b.n_bits() || a.get(i) != b.get(i))) return false;
  return true;
}

// Blank-check: every masked bit read 1; verify: the read data equal the
// expected data laid in the frame.  A mismatch is posted for the device.
bool page_matches(PGM_CHAIN_ELEMENT* element, std::uint32_t op, std::uint32_t index) {
  const PGM_BIT_ARRAY& mask = element->compare_mask();
  if (op == kOpBlankCheck) {
    if (masked_equal(element->vdata(), mask, mask)) return true;
    post_sfl(make_msg_EPGME_DEVICE_BLANK_CHECK_ERROR(static_cast<int>(index + 1)));
    return false;
  }
  if (masked_equal(element->vdata(), element->pdata(), mask)) return true;
  post_sfl(make_msg_EPGME_DEVICE_VERIFY_ERROR(static_cast<int>(index + 1)));
  return false;
}

// Read data of one page into the examine buffer; nothing past its end.
void take_page(const PGM_BIT_ARRAY& capture, std::uint32_t first, std::uint32_t page, std::uint32_t offset,
               std::vector<std::uint8_t>* buffer) {
  for (std::uint32_t i = 0; i < page * 8; ++i) {
    const std::uint64_t bit = std::uint64_t(offset) * 8 + i;
    if (bit / 8 >= buffer->size()) break;
    if (first + i < capture.n_bits() && capture.get(first + i))
      (*buffer)[bit / 8] = static_cast<std::uint8_t>((*buffer)[bit / 8] | (1u << (bit % 8)));
  }
}

const char* op_name(std::uint32_t op) {
  return op == kOpExamine ? "examine" : op == kOpBlankCheck ? "blank check" : "verify";
}

}  // namespace

void pgme_sfl::post_performing(std::uint32_t op, const char* verify_kind) {
  if (op == kOpExamine) post_sfl(make_msg_IPGME_PERFORMING_EXAMINE());
  else if (op == kOpBlankCheck) post_sfl(make_msg_IPGME_PERFORMING_BLANK_CHECK());
  else post_sfl(make_msg_IPGME_PERFORMING_VERIFY(verify_kind));
}

std::uint32_t PGME_SFL_ALGORITHM::image_page(const PGM_CHAIN_ELEMENT* element) const {
  const PGM_DEVICE* child = element->get_sec_device(0);
  return child->get_pcf_info()->get_pcf_file_info(child->get_name()).at(0).get_page_size();
}

std::vector<std::uint8_t> PGME_SFL_ALGORITHM::image_window(const PGM_CHAIN_ELEMENT* element, std::uint32_t offset,
                                                           std::uint32_t n) const {
  std::vector<std::uint8_t> window(n, 0xFF);
  const std::uint8_t* data = image_data(element);
  if (data == nullptr) return window;
  const std::uint64_t size = std::min<std::uint64_t>(element->get_bitfield()->get_sec_bit_size() / 8,
                                                     image_bits(element) / 8);
  for (std::uint32_t k = 0; k < n && offset + std::uint64_t(k) < size; ++k) window[k] = data[offset + k];
  return window;
}

void PGME_SFL_ALGORITHM::gather_images(std::uint32_t position, int line, std::uint32_t* total, std::uint32_t* page) {
  *total = 0;
  *page = 0;
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    if (!m_device_states[i].active() || !in_range(i, position)) continue;
    const PGM_CHAIN_ELEMENT* element = (*m_chain)[i];
    *total = std::max(*total, image_bytes_whole(element, line));
    *page = image_page(element);
  }
}

// ---------------------------------------------------------------------------
// Programming.

std::uint32_t PGME_SFL_ALGORITHM::program(std::uint32_t position) {
  const std::uint64_t start = now_s();
  // With the switch on, speed-mode loaders are programmed with the enhanced
  // page frames, which they speak as well.
  if (m_speed_mode_enhanced_sfl && !cfg_is_on("PGM_ENHANCED_SFL_SWITCH_VERSION", false)) {
    const bool ok = program_speed_mode(position);
    pgme_debug_log("Complete enhanced speed mode program in %d seconds", static_cast<int>(now_s() - start));
    return ok ? count_devices_for_operation(1, false, false, kAll) : 0;
  }
  const bool ok = program_pages(position);
  pgme_debug_log(m_enhanced_sfl ? "Complete enhanced program in %d seconds" : "Complete legacy program in %d seconds",
                 static_cast<int>(now_s() - start));
  return ok ? count_devices_for_operation(1, false, false, kAll) : 0;
}

bool PGME_SFL_ALGORITHM::program_pages(std::uint32_t position) {
  set_percent_complete(0);
  (void)select_devices(0, position, 0, 1);
  std::uint32_t total = 0, page = 0;
  gather_images(position, 2700, &total, &page);
  post_sfl(make_msg_IPGME_PERFORMING_PROGRAM());
  std::uint32_t program_time = m_flash_manager->sfl_get_chain_longest_program_utime();
  if (program_time == 0) internal_error_sfl("program_time > 0", 2712);
  if (cfg_user_ini_is_on(80, false)) {
    pgme_debug_log("Overwrite the static wait time");
    program_time += static_cast<std::uint32_t>(cfg_get_user_ini_int_value(81));
  }
  const std::uint32_t frame_bits = page * 8 + (m_enhanced_sfl ? 32 : 33);
  bool ok = true, more = true;
  std::uint32_t offset = 0;
  while (ok && more && page > 0) {
    if (user_stop()) {
      ok = false;
      break;
    }
    if (offset >= total) break;
    more = select_devices(offset, position, 0, 1);
    bool data = false;
    for (std::uint32_t i = 0; i < chain_size() && !data; ++i) {
      if (!m_device_states[i].active() || !in_range(i, position)) continue;
      const std::vector<std::uint8_t> w = image_window((*m_chain)[i], offset, page);
      data = std::any_of(w.begin(), w.end(), [](std::uint8_t b) { return b != 0xFF; });
    }
    if (more && data) {
      ok = send_flash_opcode(kAll, PGME_SF_WRITE_ENABLE);
      if (ok) {
        clear_fields(frame_bits, position, false);
        for (std::uint32_t i = 0; i < chain_size(); ++i) {
          PGM_CHAIN_ELEMENT* element = (*m_chain)[i];
          if (element->pdata().n_bits() <= 1) continue;
          if (offset == 0) pgme_debug_log("Performing program operation at device %d", static_cast<int>(i + 1));
          const std::vector<std::uint8_t> w = image_window(element, offset, page);
          put_command_data(PGME_SF_PAGE_PROGRAM, &element->pdata(), 24, offset, 0, page, w.data());
        }
        if (m_enhanced_sfl) {
          const bool first = loader_access(kControlPageProgram) && chained_scan(false);
          ok = first && loader_access(kControlPageProgramEnd) && chained_scan(false);
        } else {
          ok = legacy_sequence() && packed_scan(false);
        }
        const bool settled = delay(200) && flush();
        if (ok) {
          if (cfg_is_on("PGM_SFL_POLL_STATUS", false))
            ok = m_enhanced_sfl ? wait_until_ready(position, 1, false) : poll_status_legacy(1);
          else
            ok = settled && delay(program_time);
        }
      }
    }
    offset += page;
    set_progress(std::min(offset, total), total);
  }
  if (!ok) unlock_after_failure();
  return ok;
}

// ---------------------------------------------------------------------------
// Read-back.

std::uint32_t PGME_SFL_ALGORITHM::examine(std::uint32_t position) { return read_step(position, kOpExamine, "examine"); }

std::uint32_t PGME_SFL_ALGORITHM::blank_check(std::uint32_t position) {
  return read_step(position, kOpBlankCheck, "blank check");
}

std::uint32_t PGME_SFL_ALGORITHM::verify(std::uint32_t position) { return read_step(position, kOpVerify, "verify"); }

std::uint32_t PGME_SFL_ALGORITHM::read_step(std::uint32_t position, std::uint32_t op, const char* what) {
  const std::uint64_t start = now_s();
  const bool ok = m_speed_mode_enhanced_sfl ? read_back_speed_mode(position, op)
                  : m_enhanced_sfl          ? read_back_enhanced(position, op)
                                            : read_back_legacy(position, op);
  const std::string trace = std::string("Complete ") +
                            (m_speed_mode_enhanced_sfl ? "enhanced speed mode " : m_enhanced_sfl ? "enhanced " : "legacy ") +
                            what + " in %d seconds";
  pgme_debug_log(trace.c_str(), static_cast<int>(now_s() - start));
  return ok ? count_devices_for_operation(op, false, false, kAll) : 0;
}

void PGME_SFL_ALGORITHM::store_examined(std::uint32_t index, const std::vector<std::uint8_t>& buffer) {
  PGM_CHAIN_ELEMENT* element = (*m_chain)[index];
  const std::uint64_t bits = std::uint64_t(buffer.size()) * 8;
  std::unique_ptr<PGMIO_BITFIELD> result(new PGMIO_BITFIELD("Programmer", 0, 0));
  result->init_sec_bitfield(bits, element->get_sec_device(0), buffer.data());
  element->set_bitfield(result.release());
  element->set_sfl(true);
}

void PGME_SFL_ALGORITHM::store_all_examined(const std::vector<std::vector<std::uint8_t>>& buffers) {
  for (std::uint32_t i = 0; i < buffers.size(); ++i)
    if (!buffers[i].empty()) store_examined(i, buffers[i]);
}

bool PGME_SFL_ALGORITHM::read_back_pages(std::uint32_t position, std::uint32_t op, std::uint32_t total,
                                         std::uint32_t page,
                                         const std::function<bool(std::uint32_t offset, bool more)>& step) {
  bool ok = true, more = true;
  std::uint32_t offset = 0;
  while (ok && more && page > 0) {
    if (user_stop()) return false;
    if (offset >= total) break;
    more = select_devices(offset, position, 0, op);
    ok = step(offset, more);
    offset += page;
    set_progress(std::min(offset, total), total);
  }
  return ok;
}

bool PGME_SFL_ALGORITHM::read_back_legacy(std::uint32_t position, std::uint32_t op) {
  (void)select_devices(0, position, 0, op);
  std::uint32_t total = 0, page = 0;
  gather_images(position, 3010, &total, &page);
  const std::uint32_t frame_bits = page * 8 + kLegacyReadData;
  std::vector<std::vector<std::uint8_t>> buffers(chain_size());
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    if (!m_device_states[i].active() || !in_range(i, position)) continue;
    if (op == kOpExamine) buffers[i].assign(image_bytes_whole((*m_chain)[i], 3016), 0);
    else set_mask(&(*m_chain)[i]->compare_mask(), frame_bits, kLegacyReadData);
  }
  set_percent_complete(0);
  post_performing(op, "");
  const bool ok = read_back_pages(position, op, total, page, [&](std::uint32_t offset, bool more) {
    clear_fields(frame_bits, position, true);
    for (std::uint32_t i = 0; i < chain_size(); ++i) {
      PGM_CHAIN_ELEMENT* element = (*m_chain)[i];
      if (element->pdata().n_bits() <= 1) continue;
      if (offset == 0)
        pgme_debug_log((std::string("Performing legacy ") + op_name(op) + " operation at device %d").c_str(),
                       static_cast<int>(i + 1));
      if (op == kOpVerify) {
        const std::vector<std::uint8_t> w = image_window(element, offset, page);
        put_command_data(PGME_SF_FAST_READ, &element->pdata(), 24, offset, 9, page, w.data());
      } else {
        put_opcode_address(PGME_SF_FAST_READ, &element->pdata(), 24, offset);
      }
    }
    if (!more) return true;
    bool matched = legacy_sequence() && packed_scan(true);
    for (std::uint32_t i = 0; i < chain_size() && matched; ++i) {
      PGM_CHAIN_ELEMENT* element = (*m_chain)[i];
      if (!m_device_states[i].active() || !in_range(i, position)) continue;
      if (op == kOpExamine) take_page(element->vdata(), kLegacyReadData, page, offset, &buffers[i]);
      else matched = page_matches(element, op, i);
    }
    return matched;
  });
  // Devices whose image ended early are inactive by now; their buffers
  // were allocated at the start.
  if (ok && op == kOpExamine) store_all_examined(buffers);
  if (!ok) unlock_after_failure();
  return ok;
}

bool PGME_SFL_ALGORITHM::read_back_enhanced(std::uint32_t position, std::uint32_t op) {
  if (op != kOpVerify && op != kOpBlankCheck && op != kOpExamine) return false;
  set_percent_complete(0);
  post_performing(op, "standard ");
  (void)select_devices(0, position, 0, op);
  std::uint32_t total = 0, page = 0;
  gather_images(position, 3120, &total, &page);
  std::vector<std::vector<std::uint8_t>> buffers(chain_size());
  for (std::uint32_t i = 0; i < chain_size(); ++i)
    if (m_device_states[i].active() && in_range(i, position))
      buffers[i].assign(image_bytes_whole((*m_chain)[i], 3126), 0);
  const bool ok = read_back_pages(position, op, total, page, [&](std::uint32_t offset, bool) {
    bool read = true;
    for (std::uint32_t k = 0; k < chain_size() && read; ++k) {
      if (!m_device_states[k].active() || !in_range(k, position)) continue;
      if (offset == 0)
        pgme_debug_log("Performing enhanced verify / blank check / exam operation at device %d",
                       static_cast<int>(k + 1));
      read = issue_enhanced_read(position, k, page, offset) &&
             collect_enhanced_read(position, k, page, op, offset, &buffers[k]);
    }
    return read;
  });
  if (ok && op == kOpExamine) {
    store_all_examined(buffers);
    pgme_debug_log("New Examine status is 0x%x", ok ? 1 : 0);
  } else {
    pgme_debug_log("New Verify status is 0x%x", ok ? 1 : 0);
  }
  return ok;
}

bool PGME_SFL_ALGORITHM::issue_enhanced_read(std::uint32_t position, std::uint32_t k, std::uint32_t page,
                                             std::uint32_t offset) {
  (void)position;
  clear_fields(kEnhancedReadCommandBits, k, false);
  PGM_CHAIN_ELEMENT* element = (*m_chain)[k];
  if (element->pdata().n_bits() > 1) {
    const std::vector<std::uint8_t> zeros(page, 0);
    put_command_data(PGME_SF_READ, &element->pdata(), 24, offset, 0, page, zeros.data());
  }
  const bool control = loader_access_to_device(kControlReadCommand, k);
  return chained_scan(false) && control;
}

bool PGME_SFL_ALGORITHM::collect_enhanced_read(std::uint32_t position, std::uint32_t k, std::uint32_t page,
                                               std::uint32_t op, std::uint32_t offset,
                                               std::vector<std::uint8_t>* buffer) {
  const std::uint32_t frame_bits = page * 8 + kEnhancedReadData;
  for (std::uint32_t i = 0; i < chain_size(); ++i)
    if (m_device_states[i].active() && in_range(i, position))
      set_mask(&(*m_chain)[i]->compare_mask(), frame_bits, kEnhancedReadData);
  clear_fields(frame_bits, k, true);
  PGM_CHAIN_ELEMENT* element = (*m_chain)[k];
  if (element->pdata().n_bits() <= 1) return true;
  if (op == kOpVerify) {
    const std::vector<std::uint8_t> w = image_window(element, offset, page);
    put_command_data(PGME_SF_READ, &element->pdata(), 24, offset, 1, page, w.data());
  } else {
    put_opcode_address(PGME_SF_FAST_READ, &element->pdata(), 24, offset);
  }
  if (!loader_access_to_device(kControlReadBack, k) || !chained_scan(true)) return false;
  if (offset == 0) pgme_debug_log("Push verify / blank_check / examine operation at devive %d", static_cast<int>(k + 1));
  if (op != kOpExamine) return page_matches(element, op, k);
  take_page(element->vdata(), kEnhancedReadData, page, offset, buffer);
  return true;
}
