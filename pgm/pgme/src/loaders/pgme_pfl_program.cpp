// Parallel flash loader: erase and programming (legacy and Intel buffered
// methods, block erase and the status polls).
#include "pgme_pfl_algorithm.h"
#include "pgme_pfl_internal.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core_gen.h"
#include "core_ini.h"
#include "core_msg.h"
#include "pgm_user_flash.h"
#include "pgme_diag.h"
#include "pgme_engine.h"
#include "pgme_msgs.h"

using namespace pgme_pfl;

// ---------------------------------------------------------------------------
// Erase and programming: legacy and Intel buffered methods, block erase and
// the status polls.

namespace {

constexpr std::uint32_t kEraseWaitFirstUs = 1500000;
constexpr std::uint32_t kEraseWaitSecondUs = 5000000;
constexpr std::uint32_t kEraseWaitVariantUs = 60000000;
constexpr std::uint32_t kEraseWaitPerformanceUs = 2000000;
constexpr std::uint32_t kStatusPolls = 99;

}  // namespace

PGME_PFL_ALGORITHM::IMAGE PGME_PFL_ALGORITHM::element_image(const PGM_CHAIN_ELEMENT* element) const {
  IMAGE image;
  PGMIO_BITFIELD* bitfield = element->get_bitfield();
  if (bitfield == nullptr) return image;
  image.data = bitfield->get_sec_base_address(m_flash_index);
  image.bytes = image.data == nullptr ? 0 : image_bytes(element);
  return image;
}

std::uint32_t PGME_PFL_ALGORITHM::image_word(const IMAGE& image, std::uint32_t byte_address) const {
  const std::uint32_t bytes = data_width() / 8;
  std::uint32_t value = 0;
  for (std::uint32_t i = 0; i < bytes; ++i) {
    const std::uint64_t at = static_cast<std::uint64_t>(byte_address) + i;
    const std::uint32_t byte = image.data != nullptr && at < image.bytes ? image.data[at] : 0xFFu;
    value |= byte << (8 * i);
  }
  return value;
}

std::uint32_t PGME_PFL_ALGORITHM::data_bytes(const IMAGE& image, std::uint32_t address, std::uint32_t length) {
  if (image.data == nullptr || address >= image.bytes) return 0;
  std::uint32_t count = std::min(length, image.bytes - address);
  while (count > 0 && image.data[address + count - 1] == 0xFF) --count;
  return count;
}

std::uint32_t PGME_PFL_ALGORITHM::largest_image(std::uint32_t position, const char* invariant) {
  std::uint32_t total = 0;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    if (!in_range(element, position) || !is_active(element->get_position())) continue;
    const PGM_DEVICE* device = flash_device(element, m_flash_index);
    if (device == nullptr) continue;
    const std::vector<PGMIO_PCF_FILE_INFO>& list = device->get_pcf_info()->get_pcf_file_info(device->get_name());
    if (list.empty()) continue;
    const std::uint64_t bits = list.front().get_device_bit_count();
    if (bits % 8 != 0) internal_error(invariant, __LINE__);
    total = std::max(total, static_cast<std::uint32_t>(bits / 8));
  }
  return total;
}

void PGME_PFL_ALGORITHM::reset_progress() {
  if (m_owner == nullptr || pgme_get_last_percent() == 0) return;
  pgme_report_percent(m_owner, 0);
}

bool PGME_PFL_ALGORITHM::scan_word(std::uint64_t word) {
  const std::uint32_t in[2] = {static_cast<std::uint32_t>(word), static_cast<std::uint32_t>(word >> 32)};
  return dr_scan(data_width() + 1, in, nullptr);
}

bool PGME_PFL_ALGORITHM::read_word(std::uint64_t* word, bool step) {
  // The hold flag keeps the loader's address where the status is read;
  // without it the loader steps to the next word after the capture.
  const std::uint32_t in[2] = {step ? 0u : 1u, 0};
  PGME_SLD_CAPTURES::SCOPE scope(m_captures);
  std::uint32_t* out = m_captures.take(2);
  if (!dr_scan(data_width() + 1, in, out) || !node_ok(m_captures.flush(m_node))) return false;
  *word = (static_cast<std::uint64_t>(out[1]) << 32) | out[0];
  return true;
}

bool PGME_PFL_ALGORITHM::ready_bits(std::uint64_t word) const {
  return ((word >> 8) & 1u) != 0 && (!m_paired_devices || ((word >> 24) & 1u) != 0);
}

std::uint32_t PGME_PFL_ALGORITHM::intel_status_result(std::uint64_t word, bool ready, bool read_ok, bool program,
                                                      bool report) {
  std::uint32_t result = 2;
  if (read_ok && ready) {
    const std::uint32_t bit = program ? 5 : 6;
    const bool error = ((word >> bit) & 1u) != 0 || (m_paired_devices && ((word >> (bit + 16)) & 1u) != 0);
    result = error ? (program ? 2 : 3) : 0;
    if (error && report)
      post_pfl(make_msg_EPGME_OPERATION_FAILED_FOR_DEVICE(program ? "Program" : "Erase",
                                                       static_cast<int>(m_message_position + 1)));
  }
  if (result != 0) (void)write_data(0x50);
  return result;
}

std::uint32_t PGME_PFL_ALGORITHM::wait_status_intel(std::uint32_t pulse_us, bool program, bool report) {
  const std::uint32_t steps = static_cast<std::uint32_t>((static_cast<std::uint64_t>(pulse_us) + 9) / 1000000);
  (void)node_ok(sld_node_flush(m_node));
  // The variant's status command is followed by the read instruction: a
  // word scanned through the write instruction would be written, not read.
  if (m_intel_variant) (void)write_data(0x70);
  (void)load_ir(kIrRead);
  std::uint64_t word = 0;
  bool ready = false;
  bool read_ok = true;
  for (std::uint32_t poll = 0; poll < kStatusPolls && !ready && read_ok; ++poll) {
    for (std::uint32_t s = 0; s < steps && read_ok; ++s) read_ok = node_ok(sld_node_delay(m_node, 10000));
    read_ok = read_ok && read_word(&word);
    ready = read_ok && ready_bits(word);
  }
  // A 32-bit bus gives the full status on a second read; one that fails
  // leaves the status unknown, which is not a success.
  if (ready && data_width() == 32 && !m_paired_devices) read_ok = read_word(&word);
  return intel_status_result(word, ready, read_ok, program, report);
}

std::uint32_t PGME_PFL_ALGORITHM::poll_status_intel(std::uint32_t time_us, bool program, bool report) {
  const std::uint32_t polls = std::max<std::uint32_t>(time_us / 100, 1);
  (void)node_ok(sld_node_flush(m_node));
  std::uint64_t word = 0;
  bool ready = false;
  bool read_ok = true;
  for (std::uint32_t poll = 0; poll < polls && !ready && read_ok; ++poll) {
    read_ok = node_ok(sld_node_delay(m_node, 100)) && load_ir(kIrRead) && read_word(&word);
    ready = read_ok && ready_bits(word);
  }
  if (ready && data_width() == 32 && !m_paired_devices) read_ok = read_word(&word);
  return intel_status_result(word, ready, read_ok, program, report);
}

std::uint32_t PGME_PFL_ALGORITHM::poll_status_amd(std::uint32_t time_us, bool program, bool report) {
  const std::uint32_t interval = time_us < 100 ? time_us : ((time_us / 100 + 9) / 10) * 100;
  std::uint32_t remaining = time_us;
  if (load_ir(kIrRead)) {
    while (remaining > 0) {
      const std::uint32_t wait = std::min(interval, remaining);
      remaining -= wait;
      (void)node_ok(sld_node_delay(m_node, wait));
      // A failed read is not ready; it never reuses an earlier word.
      std::uint64_t word = 0;
      if (read_word(&word) && ((word >> 8) & 1u) != 0) return 0;
    }
  }
  if (report) post_pfl(make_msg_EPGME_OPERATION_FAILED_FOR_DEVICE(program ? "Program" : "Erase", 1));
  return 1;
}

std::uint32_t PGME_PFL_ALGORITHM::erase_block() {
  const FLASH_INFO& info = current();
  std::uint32_t status = 7;
  for (std::uint32_t attempt = 0; attempt < 2; ++attempt) {
    if (attempt == 1) pgme_debug_log("erased twice");
    const std::uint32_t wait = attempt == 0 ? kEraseWaitFirstUs : kEraseWaitSecondUs;
    const bool second = attempt == 1;
    if (info.command_set == CMD_INTEL) {
      bool ok = write_address(kPflAll, kIrAddress);
      if (m_intel_block_lock) ok = ok && write_data(0x60) && write_data(0xD0);
      if (!ok) return status;
      if (m_intel_variant) {
        (void)write_command(0x55, 0x20);
        (void)write_address(kPflAll, kIrAddress);
        (void)write_data(0xD0);
        status = wait_status_intel(kEraseWaitVariantUs, false, second);
      } else {
        if (!write_data(0x20) || !write_data(0xD0)) return status;
        status = wait_status_intel(m_intel_performance ? kEraseWaitPerformanceUs : wait, false, second);
      }
    } else if (info.command_set == CMD_AMD) {
      const bool ok = write_command(0x555, 0xAA) && write_command(0x2AA, 0x55) && write_command(0x555, 0x80) &&
                      write_command(0x555, 0xAA) && write_command(0x2AA, 0x55) && write_address(kPflAll, kIrAddress) &&
                      write_data(0x30);
      if (!ok) return status;
      status = poll_status_amd(wait, false, second);
    } else {
      return 7;
    }
    if (status == 0) return 0;
  }
  return status;
}

bool PGME_PFL_ALGORITHM::scan_data_words(std::uint32_t position, std::uint32_t byte_address, bool hold,
                                         std::uint32_t* last_word) {
  bool ok = true;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    if (!in_range(element, position) || !is_active(element->get_position())) continue;
    const std::uint32_t value = image_word(element_image(element), byte_address);
    ok = scan_word(static_cast<std::uint64_t>(value) * 2 + (hold ? 1 : 0));
    if (last_word != nullptr) *last_word = value;
  }
  return ok;
}

bool PGME_PFL_ALGORITHM::read_back_block(std::uint32_t position, std::uint32_t address, std::uint32_t length,
                                         bool* same) {
  const std::uint32_t width = data_width();
  const std::uint32_t word_bytes = width / 8;
  const std::uint32_t mask = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u;
  std::vector<const PGM_CHAIN_ELEMENT*> elements;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain)
    if (in_range(element, position) && is_active(element->get_position())) elements.push_back(element);
  const std::uint32_t words = (length + word_bytes - 1) / word_bytes;
  const std::size_t n_slots = static_cast<std::size_t>(words) * elements.size() * 2;
  PGME_SLD_CAPTURES::SCOPE scope(m_captures);
  std::uint32_t* slots = m_captures.take(n_slots);
  // The Intel sets read their status after a program until told to read
  // the array; the others give the array back once the program ends.
  bool ok = write_address(kPflAll, kIrAddress);
  if (ok && current().command_set == CMD_INTEL) ok = write_data(0xFF);
  ok = ok && load_ir(kIrRead);
  // Reads without the hold flag step the loader through the block.
  const std::uint32_t zeros[2] = {0, 0};
  for (std::size_t i = 0; ok && i < n_slots / 2; ++i) ok = dr_scan(width + 1, zeros, &slots[2 * i]);
  ok = node_ok(m_captures.flush(m_node)) && ok;
  *same = ok;
  for (std::uint32_t w = 0; ok && *same && w < words; ++w) {
    for (std::size_t e = 0; e < elements.size(); ++e) {
      const std::size_t slot = 2 * (static_cast<std::size_t>(w) * elements.size() + e);
      const std::uint64_t read = ((static_cast<std::uint64_t>(slots[slot + 1]) << 32) | slots[slot]) >> 1;
      if ((static_cast<std::uint32_t>(read) & mask) != image_word(element_image(elements[e]), address + w * word_bytes))
        *same = false;
    }
  }
  return ok;
}

bool PGME_PFL_ALGORITHM::write_block_legacy(std::uint32_t position, std::uint32_t address,
                                            std::uint32_t* block_length, std::uint32_t program_length,
                                            std::uint32_t tail, std::uint32_t next_boundary, std::uint32_t* status) {
  const FLASH_INFO& info = current();
  const bool intel = info.command_set == CMD_INTEL;
  const bool word_mode = info.mode == MOD_WORD;
  if (info.mode != MOD_WORD && info.mode != MOD_BUFF) internal_error("unknown programming mode", __LINE__);
  if (word_mode || (address & 0xFFFFu) == 0)
    post_status(format("programming flash memory at byte address 0x%08X", address));
  const std::uint32_t word_bytes = info.data_width / 8;
  const std::uint32_t retries = settings().program_retries;
  std::uint32_t pulse = info.typical_program_time;
  // Words programmed one by one on the AMD sets give their outcome only in
  // what the flash reads back while or after it programs (DQ7 the data, DQ5
  // a failure): every word is read back where it was written, before the
  // next one goes out, so that no refused word passes unseen.
  const bool poll_words = !intel && word_mode && info.check_program_status != 0;
  const std::uint32_t data_mask = info.data_width >= 32 ? 0xFFFFFFFFu : (1u << info.data_width) - 1u;
  const int device_number = static_cast<int>(position == kPflAll ? 1 : position + 1);
  bool ok = true;
  if (!word_mode) {
    *block_length = std::min(*block_length, info.buffer_size);
    program_length = std::min(program_length, *block_length);
  }
  if (intel && word_mode) {
    if (m_intel_block_lock) ok = write_address(kPflAll, kIrAddress) && write_data(0x60) && write_data(0xD0);
  } else if (!intel && word_mode) {
    ok = write_command(0x555, 0xAA) && write_command(0x2AA, 0x55) && write_command(0x555, 0x20);
  } else if (!intel) {
    ok = write_command(0x555, 0xAA) && write_command(0x2AA, 0x55);
  }
  if (!ok) return false;

  bool done = false;
  for (std::uint32_t retry = 0;;) {
    ok = write_address(kPflAll, kIrAddress);
    if (!word_mode && ok) {
      if (!intel)
        ok = write_data(0x25);
      else if (m_intel_variant)
        ok = write_command(0xAA, 0xE8) && write_address(kPflAll, kIrAddress);
      else
        ok = write_data(0xE8);
      if (ok) ok = write_data(program_length / word_bytes - 1);
    }
    std::uint32_t sent = 0;
    std::uint32_t last_word = 0;
    bool word_refused = false;
    if (ok) {
      while (sent < program_length) {
        bool command_ok = true;
        const bool last = program_length <= sent + word_bytes;
        if (word_mode) command_ok = write_data(intel && (!m_intel_variant || m_intel_block_lock) ? 0x40 : 0xA0);
        // A word read back after it is written stays at its address; the
        // read steps the loader to the next one.
        ok = scan_data_words(position, address + sent, last || poll_words, &last_word);
        if (word_mode) {
          const SLD_ERROR rc = sld_node_delay(m_node, pulse);
          if (rc != SLD_OK) report_sld_error(rc);
          // A command or data word that did not go out fails the block.
          ok = rc == SLD_OK && command_ok && ok;
        }
        if (ok && poll_words) {
          std::uint64_t word = 0;
          ok = load_ir(kIrRead) && read_word(&word, !last);
          word_refused = ok && (static_cast<std::uint32_t>(word >> 1) & data_mask) != last_word;
        }
        sent += word_bytes;
        if (!ok || word_refused) break;
      }
      // The last word goes out before the status is read or the block ends.
      if (word_mode && ok) ok = node_ok(sld_node_flush(m_node));
    }
    if (!word_mode) {
      if (ok) (void)write_data(intel ? 0xD0 : 0x29);
      const SLD_ERROR rc = sld_node_delay(m_node, pulse);
      if (rc != SLD_OK) report_sld_error(rc);
      ok = rc == SLD_OK;
    }
    if (!ok) break;
    const bool last_try = retry + 1 >= retries;
    if (poll_words) {
      *status = word_refused ? 2 : 0;
      if (word_refused) {
        // A failed program holds the flash until it is reset to the array.
        ok = write_data(0xF0);
        if (last_try) post_pfl(make_msg_EPGME_OPERATION_FAILED_FOR_DEVICE("Program", device_number));
      }
    } else if (info.check_program_status != 0) {
      if (intel && (!m_intel_variant || m_intel_block_lock) &&
          (word_mode || static_cast<std::uint64_t>(address) + sent + tail >= next_boundary)) {
        *status = wait_status_intel(pulse, true, last_try);
      } else if (!word_mode) {
        std::uint64_t word = 0;
        ok = load_ir(kIrRead) && read_word(&word);
        if (ok && !intel) {
          // These sets give back the data once it is programmed: the last
          // word must read as written.
          const std::uint32_t mask = info.data_width >= 32 ? 0xFFFFFFFFu : (1u << info.data_width) - 1u;
          *status = (static_cast<std::uint32_t>(word >> 1) & mask) == last_word ? 0 : 2;
          if (*status != 0 && last_try) post_pfl(make_msg_EPGME_OPERATION_FAILED_FOR_DEVICE("Program", device_number));
        }
      }
    } else {
      // A flash whose part asks for no status check still tells whether the
      // block took: what was written is read back once the block (or the
      // buffer) is done, in one run of reads, and a block that does not
      // read as written is a program failure like a failed status.
      bool same = false;
      ok = read_back_block(position, address, sent, &same);
      *status = ok && same ? 0 : 2;
      if (ok && !same) {
        // A failed program holds the part until its status is cleared or
        // it is reset to the array.
        ok = intel ? write_data(0x50) : write_data(0xF0);
        if (last_try) post_pfl(make_msg_EPGME_OPERATION_FAILED_FOR_DEVICE("Program", device_number));
      }
    }
    if (*status == 0) {
      done = true;
      break;
    }
    ++retry;
    if (retry == 1) {
      if (retries <= 1) break;
      pulse = info.max_program_time != 0 ? info.max_program_time : 2 * info.typical_program_time;
    } else {
      if (retry >= retries) break;
      pulse += info.max_program_time != 0 ? info.max_program_time : info.typical_program_time;
    }
    pgme_debug_log("programming block again with %dus pulse", static_cast<int>(pulse));
    if (!ok) break;
    // These sets take the write-buffer command only after the unlock cycles.
    if (!intel && !word_mode && !(write_command(0x555, 0xAA) && write_command(0x2AA, 0x55))) {
      ok = false;
      break;
    }
  }
  if (info.command_set == CMD_AMD && word_mode && ok) ok = write_data(0x90) && write_data(0x00);
  return ok && done;
}

bool PGME_PFL_ALGORITHM::write_block_intel_buffered(std::uint32_t position, std::uint32_t address,
                                                    std::uint32_t* block_length, std::uint32_t program_length) {
  const FLASH_INFO& info = current();
  if ((address & 0xFFFFu) == 0) post_status(format("programming flash memory at byte address 0x%08X", address));
  *block_length = std::min(*block_length, info.buffer_size);
  program_length = std::min(program_length, *block_length);
  const std::uint32_t word_bytes = info.data_width / 8;
  bool ok = write_address(kPflAll, kIrAddress) && write_data(0x60) && write_data(0xD0) && write_data(0xE9) &&
            write_data(program_length / word_bytes - 1);
  for (std::uint32_t sent = 0; ok && sent < program_length; sent += word_bytes)
    ok = scan_data_words(position, address + sent, program_length <= sent + word_bytes, nullptr);
  return ok && write_data(0xD0) && poll_status_intel(info.max_program_time, true, true) == 0;
}

std::uint32_t PGME_PFL_ALGORITHM::legacy_block_loop(std::uint32_t position, bool program, bool buffered) {
  const std::uint32_t op_mask = program ? 1u : 0x81u;
  reset_progress();
  select_devices(kPflAll, op_mask, position, false, false);
  const std::uint32_t total = largest_image(position, "(SizeBiggestDevice_bit % 8) == 0");
  if (buffered)
    for (const PGM_CHAIN_ELEMENT* element : *m_chain)
      if (in_range(element, position) && is_active(element->get_position()))
        m_message_position = element->get_position();
  const FLASH_INFO& info = current();
  const CFI_QUERY* cfi = m_cfi_query[m_flash_index].get();
  if (cfi == nullptr) internal_error("m_cfi_query != NULL", __LINE__);
  std::uint32_t address = 0;
  std::uint32_t block_length = 8192;
  std::uint32_t status = 0;
  for (;;) {
    if (stopped()) return 0;
    if (address >= total) return PGME_ALGORITHM::count_devices_for_operation(op_mask, 0, 0, position);
    if (address % 2 != 0) internal_error("(wl % 2) == 0", __LINE__);
    bool data_found = false;
    std::uint32_t program_length = 0;
    std::uint32_t tail = 0;
    std::uint32_t next_boundary = 0;
    select_devices(kPflAll, op_mask, position, false, false);
    for (PGM_CHAIN_ELEMENT* element : *m_chain) {
      if (!in_range(element, position)) continue;
      const std::uint32_t pos = element->get_position();
      if (pos >= m_word_address.size()) continue;
      const bool selected = is_active(pos);
      if (address == 0 && selected)
        post_status(format(program ? "programming flash device %d (%s) at device chain position %d"
                                   : "erasing flash device %d (%s) at device chain position %d",
                           static_cast<int>(m_flash_index + 1), info.name.c_str(), static_cast<int>(pos + 1)));
      if (!data_found && selected) {
        next_boundary = get_next_block_address(*cfi, address);
        block_length = next_boundary - address;
        if (program) {
          const std::uint32_t count = data_bytes(element_image(element), address, block_length);
          program_length = info.data_width == 32 ? (count == 0 ? 0 : block_length) : (count + 1) & ~1u;
          program_length = std::min(program_length, block_length);
          tail = block_length - program_length;
          data_found = program_length != 0;
        } else {
          program_length = block_length;
        }
        m_word_address[pos] = address / 2;
      } else {
        m_word_address[pos] = kPflAll;
      }
    }
    if (!select_devices(address, op_mask, position, false, false)) {
      const std::uint32_t offset = get_next_page_offset(address, block_length, op_mask, position);
      if (offset != 0) {
        address += offset;
        post_status(format("block at address 0x%08X is not aligned on flash block boundary", address));
      } else {
        address += block_length;
      }
      report_address_progress(address, total);
      continue;
    }
    if (program && !data_found) {
      address += block_length;
      report_address_progress(address, total);
      continue;
    }
    bool ok = true;
    if (!program) {
      post_status(format("erasing flash memory at byte address 0x%08X", address));
      status = erase_block();
      ok = status == 0;
    } else if (buffered) {
      ok = write_block_intel_buffered(position, address, &block_length, program_length);
    } else {
      ok = write_block_legacy(position, address, &block_length, program_length, tail, next_boundary, &status);
    }
    address += block_length;
    report_address_progress(address, total);
    if (!ok) return 0;
  }
}

std::uint32_t PGME_PFL_ALGORITHM::erase_program_legacy(std::uint32_t position, bool program) {
  return legacy_block_loop(position, program, false);
}

std::uint32_t PGME_PFL_ALGORITHM::program_intel_buffered(std::uint32_t position) {
  const FLASH_INFO& info = current();
  if (info.command_set != CMD_INTEL)
    internal_error("m_flash->at(m_flash_index).command_set== PGME_PFL_ALGORITHM::CMD_INTEL", __LINE__);
  if (info.mode != MOD_BUFF)
    internal_error("m_flash->at(m_flash_index).mode == PGME_PFL_ALGORITHM::MOD_BUFF", __LINE__);
  return legacy_block_loop(position, true, true);
}
