// Quad-SPI flash loader: erase by sector group or in bulk, programming by
// page group, and the read-back operations (examine, blank-check, verify on
// the host or inside the loader).
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core_gen.h"
#include "core_ini.h"
#include "core_msg.h"
#include "pgme_diag.h"
#include "pgme_loader_scan.h"
#include "pgme_msgs.h"
#include "pgme_qpfl_algorithm.h"
#include "pgme_qpfl_internal.h"

using namespace pgme_qpfl;

// ---------------------------------------------------------------------------
// Erase.

bool PGME_QPFL_ALGORITHM::erase(std::uint32_t) {
  post_qpfl(make_msg_IPGME_PERFORMING_ERASE("ASP"));
  m_per_device_mode = true;
  bool ok = true;
  for (std::uint32_t p = 0; p < chain_size() && ok; ++p) {
    (void)select_devices(kQpflAll, p, PGM_OP_PROGRAM | PGM_OP_ERASE, 0);
    if (!m_device_states[p].active()) continue;
    m_use_bulk_erase = false;
    post_qpfl(make_msg_IPGME_PERFORMING_ERASE_ON_DEVICE(static_cast<int>(p + 1)));
    ok = erase_device(p);
  }
  m_per_device_mode = false;
  return ok;
}

bool PGME_QPFL_ALGORITHM::erase_device(std::uint32_t position) {
  const std::uint64_t start = now_s_qpfl();
  const std::uint32_t size = image_bytes((*m_chain)[position]);
  bool ok = set_loader_control(2);
  set_percent_complete(0);
  const QSPI_FLASH_DEVICE& d = row(position, __LINE__);
  const std::uint32_t group = d.sector_size * m_device_info[position].device_count;
  bool bulk_tried = false;
  const bool forced = cfg_is_on("PGM_QPFL_BULK_ERASE", false);
  for (std::uint32_t address = 0; size != 0 && address < size;) {
    if (!ok) break;
    if (user_stop()) {
      ok = false;
      break;
    }
    (void)select_devices(address, position, PGM_OP_ERASE, 0);
    bool sector = false;
    if (get_total_active() == 0) {
      pgme_debug_log("Skip erassing address 0x%.8X", address);
    } else if (!bulk_tried && (m_use_bulk_erase || forced)) {
      m_use_bulk_erase = true;
      ok = bulk_erase(d.bulk_erase_time_s);
      if (m_use_bulk_erase) {
        address = size;
      } else {
        // The flash never went busy: it did not take the chip erase.
        bulk_tried = true;
        sector = ok;
      }
    } else {
      sector = true;
    }
    if (sector) ok = send_sector_erase(position, address) && wait_until_ready(d.sector_erase_time_s, false);
    if (address < size) {
      set_progress(address, size);
      address += group;
    } else {
      set_progress(size, size);
    }
  }
  if (ok) set_percent_complete(100);
  pgme_debug_log("Complete QPFL erase in %d seconds at device %d", static_cast<int>(now_s_qpfl() - start),
                 static_cast<int>(position + 1));
  return ok;
}

bool PGME_QPFL_ALGORITHM::bulk_erase(std::uint32_t timeout_s) {
  return set_loader_control(2) && bulk_erase_command() && wait_until_ready(timeout_s, true);
}

bool PGME_QPFL_ALGORITHM::send_sector_erase(std::uint32_t position, std::uint32_t address) {
  const QSPI_FLASH_DEVICE& d = row(position, __LINE__);
  if (d.address_bits != 24 && d.address_bits != 32)
    internal_error_qpfl("get_address_bit_size(active_index) == 24 || get_address_bit_size(active_index) == 32", __LINE__);
  if (!write_enable()) return false;
  std::vector<PGM_BIT_ARRAY> tdi;
  command_frames(static_cast<std::uint8_t>(d.sector_erase_opcode), d.address_bits,
                 address / m_device_info[position].device_count, &tdi, nullptr, nullptr, nullptr);
  return two_pass(tdi, d.address_bits == 24 ? kSecond4Bytes : kSecond5Bytes);
}

// ---------------------------------------------------------------------------
// Program.

std::uint32_t PGME_QPFL_ALGORITHM::program(std::uint32_t) {
  m_per_device_mode = true;
  bool ok = true;
  for (std::uint32_t p = 0; p < chain_size() && ok; ++p) {
    (void)select_devices(kQpflAll, p, PGM_OP_PROGRAM, 0);
    if (!m_device_states[p].active()) continue;
    post_qpfl(make_msg_IPGME_PERFORMING_PROGRAM_ON_DEVICE(static_cast<int>(p + 1)));
    ok = program_device(p);
  }
  m_per_device_mode = false;
  return ok ? 1 : 0;
}

bool PGME_QPFL_ALGORITHM::program_device(std::uint32_t position) {
  const std::uint64_t start = now_s_qpfl();
  (void)select_devices(kQpflAll, position, PGM_OP_PROGRAM, 0);
  const std::uint32_t size = image_bytes((*m_chain)[position]);
  bool ok = set_loader_control(2);
  set_percent_complete(0);
  const QSPI_FLASH_DEVICE& d = row(position, __LINE__);
  const std::uint32_t group = QPFL_PROGRAM_PAGE_SIZE * m_device_info[position].device_count;
  const bool poll = cfg_is_on("PGM_QPFL_POLL_STATUS", false);
  std::uint32_t wait = d.page_program_time_us;
  if (cfg_user_ini_is_on(80)) wait += static_cast<std::uint32_t>(cfg_get_user_ini_int_value(81));
  for (std::uint32_t address = 0; address < size; address += group) {
    if (!ok) break;
    if (user_stop()) {
      ok = false;
      break;
    }
    (void)select_devices(address, position, PGM_OP_PROGRAM, 0);
    if (get_total_active() != 0) {
      ok = program_page(position, address);
      if (poll)
        ok = ok && wait_until_ready(1, false);
      else
        ok = delay(wait) && ok;
    }
    set_progress(address, size);
  }
  if (ok) set_percent_complete(100);
  pgme_debug_log("Complete QPFL program in %d seconds at device %d", static_cast<int>(now_s_qpfl() - start),
                 static_cast<int>(position + 1));
  return ok;
}

void PGME_QPFL_ALGORITHM::build_page_frame(std::uint8_t opcode, PGM_BIT_ARRAY* frame, std::uint32_t address_bits,
                                           std::uint32_t address, std::uint32_t bit_offset, std::uint32_t n_data,
                                           const std::uint8_t* data) {
  if (address_bits % 8 != 0) internal_error_qpfl("(n_bits_to_copy % 8) == 0", __LINE__);
  if (frame == nullptr || (n_data != 0 && data == nullptr && !m_blank_mode)) internal_error_qpfl("write_ptr != NULL", __LINE__);
  if (frame->n_bits() < 8 + address_bits + bit_offset + n_data * 8)
    internal_error_qpfl("ba.n_bits() >= 8 + n_bits_to_copy + start_index + n_data_bytes*8", __LINE__);
  for (std::uint32_t i = 0; i < 8; ++i) frame->set(i, ((opcode >> (7 - i)) & 1u) != 0);
  for (std::uint32_t i = 0; i < address_bits; ++i) frame->set(8 + i, ((address >> (address_bits - 1 - i)) & 1u) != 0);
  const std::uint32_t d = 8 + address_bits + bit_offset;
  for (std::uint32_t b = 8 + address_bits; b < d; ++b) frame->set(b, false);
  for (std::uint32_t i = 0; i < n_data; ++i) {
    const std::uint8_t byte = m_blank_mode ? 0xFF : data[i];
    for (std::uint32_t j = 0; j < 8; ++j) frame->set(d + 8 * i + j, ((byte >> j) & 1u) != 0);
  }
}

void PGME_QPFL_ALGORITHM::fill_frame_data(PGM_BIT_ARRAY* frame, std::uint32_t n_data, const std::uint8_t* data,
                                          std::uint32_t bit_offset) {
  if (frame == nullptr || (data == nullptr && !m_blank_mode)) internal_error_qpfl("write_ptr != NULL", __LINE__);
  if (frame->n_bits() < n_data * 8 + bit_offset) internal_error_qpfl("ba.n_bits() >= n_data_bytes*8", __LINE__);
  for (std::uint32_t b = 0; b < n_data * 8; ++b) frame->set(b, false);
  for (std::uint32_t i = 0; i < n_data; ++i) {
    const std::uint8_t byte = m_blank_mode ? 0xFF : data[i];
    for (std::uint32_t j = 0; j < 8; ++j) frame->set(bit_offset + 8 * i + j, ((byte >> j) & 1u) != 0);
  }
}

bool PGME_QPFL_ALGORITHM::program_page(std::uint32_t position, std::uint32_t address) {
  if (!write_enable()) return false;
  const QSPI_FLASH_DEVICE& d = row(position, __LINE__);
  const QPFL_DEVICE_INFO& info = m_device_info[position];
  const std::uint32_t command = command_byte_size(position);
  const std::uint32_t group = QPFL_PROGRAM_PAGE_SIZE * info.device_count;
  // The page group's bytes; a last partial group is padded with 0xFF.
  const std::vector<std::uint8_t> bytes = image_window(position, address, group);
  std::vector<PGM_BIT_ARRAY> tdi;
  fields(kPageFrameBits, &tdi, nullptr, nullptr, nullptr);
  for (std::uint32_t k = 0; k < chain_size(); ++k) {
    if (tdi[k].n_bits() == 1) continue;
    if (k != position) internal_error_qpfl("k == active_index", __LINE__);
    build_page_frame(static_cast<std::uint8_t>(d.page_program_opcode), &tdi[k], d.address_bits,
                     address / info.device_count, 0, kFrameBytes - command, bytes.data());
  }
  std::uint32_t sent = kFrameBytes - command;
  if (!load_loader_instruction(kPageFirst, false) || !load_chain_ir(PGM_INSTR_USER1, false) || !shift(tdi))
    return false;
  if (!load_loader_instruction(kPageNext, false) || !load_chain_ir(PGM_INSTR_USER1, false)) return false;
  for (std::uint32_t f = 0; f + 2 < info.frame_count; ++f) {
    tdi[position].init_array(false, kPageFrameBits);
    fill_frame_data(&tdi[position], kFrameBytes, bytes.data() + sent, 0);
    sent += kFrameBytes;
    if (!shift(tdi)) return false;
  }
  tdi[position].init_array(false, kPageFrameBits);
  fill_frame_data(&tdi[position], info.last_frame_bytes, bytes.data() + sent, 0);
  sent += info.last_frame_bytes;
  if (sent != group)
    internal_error_qpfl("(current_wl - wl) == (QPFL_PROGRAM_PAGE_SIZE * m_device_info[active_index].device_count)",
                   __LINE__);
  // The last frame goes twice: the second shift makes the loader write it.
  return shift(tdi) && shift(tdi);
}

// ---------------------------------------------------------------------------
// Read-back.

std::uint32_t PGME_QPFL_ALGORITHM::examine(std::uint32_t) {
  const std::uint64_t start = now_s_qpfl();
  m_on_chip_verify = false;
  bool ok = true;
  for (std::uint32_t p = 0; p < chain_size() && ok; ++p) {
    (void)select_devices(kQpflAll, p, PGM_OP_EXAMINE, 0);
    if (!m_device_states[p].active()) continue;
    if (get_total_active() != 1) internal_error_qpfl("this->get_total_active() == 1", __LINE__);
    post_qpfl(make_msg_IPGME_PERFORMING_EXAMINE_ON_DEVICE(static_cast<int>(p + 1)));
    ok = read_back_device(p, PGM_OP_EXAMINE);
  }
  pgme_debug_log("Complete QPFL exam in %d seconds", static_cast<int>(now_s_qpfl() - start));
  return ok ? 1 : 0;
}

bool PGME_QPFL_ALGORITHM::read_back_selected(std::uint32_t op, const char* label) {
  (void)select_devices(kQpflAll, kQpflAll, op, 0);
  const std::vector<std::uint8_t> saved = save_active_devices();
  clear_active_devices();
  bool ok = true;
  for (std::uint32_t p = 0; p < chain_size() && ok; ++p) {
    if (!saved[p]) continue;
    m_device_states[p].set_flag(0, true);
    if (op == PGM_OP_BLANK_CHECK)
      post_qpfl(make_msg_IPGME_PERFORMING_BLANK_CHECK_ON_DEVICE(static_cast<int>(p + 1)));
    else
      post_qpfl(make_msg_IPGME_PERFORMING_VERIFY_ON_DEVICE(label, static_cast<int>(p + 1)));
    ok = read_back_device(p, op);
    m_device_states[p].set_flag(0, false);
  }
  if (op == PGM_OP_BLANK_CHECK) restore_active_devices(saved);
  (void)select_devices(kQpflAll, kQpflAll, op, 0);
  if (op != PGM_OP_BLANK_CHECK) restore_active_devices(saved);
  return ok;
}

std::uint32_t PGME_QPFL_ALGORITHM::blank_check(std::uint32_t) {
  const std::uint64_t start = now_s_qpfl();
  m_blank_mode = true;
  m_on_chip_verify = !cfg_is_on("PGM_QPFL_READ_BACK_VERIFY", false);
  const bool ok = read_back_selected(PGM_OP_BLANK_CHECK, "");
  pgme_debug_log("Complete QPFL standard blankcheck in %d seconds", static_cast<int>(now_s_qpfl() - start));
  m_blank_mode = false;
  return ok ? 1 : 0;
}

std::uint32_t PGME_QPFL_ALGORITHM::verify(std::uint32_t) {
  const std::uint64_t start = now_s_qpfl();
  m_on_chip_verify = !cfg_is_on("PGM_QPFL_READ_BACK_VERIFY", false);
  const bool ok = read_back_selected(PGM_OP_VERIFY, m_on_chip_verify ? "on-chip " : "standard ");
  pgme_debug_log("Complete QPFL standard verify in %d seconds", static_cast<int>(now_s_qpfl() - start));
  return ok ? 1 : 0;
}

bool PGME_QPFL_ALGORITHM::read_back_device(std::uint32_t position, std::uint32_t op) {
  const bool on_chip = m_on_chip_verify && op != PGM_OP_EXAMINE;
  if (get_total_active() != 1) internal_error_qpfl("this->get_total_active() == 1", __LINE__);
  const std::uint32_t active_device = active_position();
  PGM_CHAIN_ELEMENT* element = (*m_chain)[active_device];
  const std::uint32_t size = image_bytes_whole(element, __LINE__);
  std::vector<std::uint8_t> examined;
  if (op == PGM_OP_EXAMINE) examined.assign(size, 0xFF);
  const std::uint32_t group = QPFL_PROGRAM_PAGE_SIZE * m_device_info[active_device].device_count;
  bool ok = true;
  set_percent_complete(0);
  std::uint32_t pages = 0;
  for (std::uint32_t address = 0; address < size; address += group) {
    if (!ok) break;
    if (user_stop()) {
      ok = false;
      break;
    }
    if (op != PGM_OP_EXAMINE) (void)select_devices(address, active_device, op, 0);
    if (position != active_device) internal_error_qpfl("active_index == active_device", __LINE__);
    if (get_total_active() == 1) {
      if (on_chip && pages == 0 && !load_loader_instruction(kCompareStart, false)) {
        ok = false;
      } else {
        ok = read_page(position, address, op, op == PGM_OP_EXAMINE ? &examined : nullptr);
        ++pages;
        if (on_chip && pages == 64) {
          ok = ok && read_on_chip_verify_status();
          pages = 0;
        }
      }
    }
    set_progress(address, size);
  }
  if (ok) {
    if (on_chip && pages != 0) {
      m_device_states[active_device].set_flag(0, true);
      ok = read_on_chip_verify_status();
    }
    if (ok) set_percent_complete(100);
    if (op == PGM_OP_EXAMINE) {
      element->set_sfl(false);
      element->set_flags(element->get_flags() | PGM_FLAG_LOADER_READBACK | PGM_FLAG_QPFL_READBACK);
      if (element->get_bitfield() == nullptr) element->set_bitfield(new PGMIO_BITFIELD("examine"));
      element->get_bitfield()->init_sec_bitfield(std::uint64_t(examined.size()) * 8, element->get_sec_device(0),
                                                 examined.data());
      mark_examined_flash_child(element);
      pgme_debug_log("New Examine status is 0x%x", ok ? 1u : 0u);
      return ok;
    }
  }
  pgme_debug_log("New Verify status is 0x%x", ok ? 1u : 0u);
  return ok;
}

bool PGME_QPFL_ALGORITHM::read_page(std::uint32_t position, std::uint32_t address, std::uint32_t op,
                                    std::vector<std::uint8_t>* examined) {
  if (op == PGM_OP_EXAMINE && examined == nullptr) internal_error_qpfl("exam_byte_array != NULL", __LINE__);
  if (op != PGM_OP_EXAMINE && examined != nullptr) internal_error_qpfl("exam_byte_array == NULL", __LINE__);
  const bool on_chip = m_on_chip_verify && op != PGM_OP_EXAMINE;
  const QSPI_FLASH_DEVICE& d = row(position, __LINE__);
  const QPFL_DEVICE_INFO& info = m_device_info[position];
  const std::uint32_t command = command_byte_size(position);
  const std::uint32_t group = QPFL_PROGRAM_PAGE_SIZE * info.device_count;
  const std::uint32_t flash_address = address / info.device_count;
  // Expected bytes; past the image's end the erased value.
  const std::vector<std::uint8_t> expected = image_window(position, address, group);
  const std::uint32_t size = image_bytes((*m_chain)[position]);
  std::vector<PGM_BIT_ARRAY> tdi, tdo;
  std::uint32_t leading = 0, trailing = 0;
  fields(kPageFrameBits, &tdi, &tdo, &leading, &trailing);
  PGM_BIT_ARRAY& frame = tdi[position];
  if (on_chip)
    build_page_frame(static_cast<std::uint8_t>(d.read_opcode), &frame, d.address_bits, flash_address, 0,
                     kFrameBytes - command, expected.data());
  encode_command(static_cast<std::uint8_t>(d.read_opcode), &frame, d.address_bits, flash_address);
  if (!load_loader_instruction(kPageFirst, false) || !load_chain_ir(PGM_INSTR_USER1, false) || !shift(tdi))
    return false;
  if (!load_loader_instruction(kPageNext, false) || !load_chain_ir(PGM_INSTR_USER1, false)) return false;
  if (on_chip) {
    std::uint32_t sent = kFrameBytes - command;
    for (std::uint32_t f = 0; f + 2 < info.frame_count; ++f) {
      frame.init_array(false, kPageFrameBits);
      fill_frame_data(&frame, kFrameBytes, expected.data() + sent, 0);
      sent += kFrameBytes;
      if (!shift(tdi)) return false;
    }
    frame.init_array(false, kPageFrameBits);
    fill_frame_data(&frame, info.last_frame_bytes, expected.data() + sent, 0);
    sent += info.last_frame_bytes;
    if (!shift(tdi) || !shift(tdi)) return false;
    if (sent != group)
      internal_error_qpfl("(current_wl - wl) == (QPFL_PROGRAM_PAGE_SIZE * m_device_info[active_index].device_count)",
                     __LINE__);
    return true;
  }
  std::uint32_t read_byte = 0;
  for (std::uint32_t f = 0; f < info.frame_count; ++f) {
    const std::uint32_t skip = f == 0 ? 8 + d.address_bits + 1 : 1;
    for (PGM_BIT_ARRAY& c : tdo) c.init_array(false, c.n_bits() == 1 ? 1 : kPageFrameBits);
    if (!shift_capture(tdi, tdo, leading, trailing, skip)) return false;
    const std::uint32_t n = f == 0 ? kFrameBytes - command
                                   : (f + 1 == info.frame_count ? info.last_frame_bytes : kFrameBytes);
    for (std::uint32_t i = 0; i < n; ++i, ++read_byte) {
      const std::uint8_t value = static_cast<std::uint8_t>(tdo[position].get_data_in_word(8 * i, 8));
      const std::uint64_t at = std::uint64_t(address) + read_byte;
      // Bytes past the image's end are neither compared nor kept.
      if (at >= size) continue;
      if (op == PGM_OP_VERIFY) {
        if (value != expected[read_byte]) return false;
      } else if (op == PGM_OP_BLANK_CHECK) {
        if (value != 0xFF) return false;
      } else if (op == PGM_OP_EXAMINE) {
        (*examined)[at] = value;
      } else {
        internal_error_qpfl("Invalid operation", __LINE__);
      }
    }
  }
  if (read_byte != group)
    internal_error_qpfl("read_byte == UINT(QPFL_PROGRAM_PAGE_SIZE * m_device_info[active_index].device_count)", __LINE__);
  return true;
}

bool PGME_QPFL_ALGORITHM::read_on_chip_verify_status() {
  if (get_total_active() != 1) internal_error_qpfl("this->get_total_active() == 1", __LINE__);
  const std::uint32_t active_device = active_position();
  if (!load_loader_instruction(kCompareRead, false) || !load_chain_ir(PGM_INSTR_USER1, false)) return false;
  std::vector<PGM_BIT_ARRAY> tdi;
  fields(1, &tdi, nullptr, nullptr, nullptr);
  std::vector<PGM_BIT_ARRAY*> arrays;
  for (PGM_BIT_ARRAY& a : tdi) arrays.push_back(&a);
  std::unique_ptr<std::uint8_t[]> in;
  const std::uint32_t n = build_tdi(arrays, &in);
  std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[(n + 7) / 8 + 1]());
  if (!pgme_scan_access_dr(handle(), n, in.get(), &out)) return false;
  return pgme_scan_bit(out.get(), chain_size() - 1 - active_device);
}

void PGME_QPFL_ALGORITHM::mark_examined_flash_child(PGM_CHAIN_ELEMENT* element) {
  for (std::uint32_t k = 0; k < element->get_n_children(); ++k) {
    if (element->get_child_user_display_name(k).find("QSPI") == std::string::npos) continue;
    element->set_child_operation_mask(k, PGM_OP_EXAMINE);
    return;
  }
}
