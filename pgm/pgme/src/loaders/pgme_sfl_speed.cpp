// Serial flash loader: programming and read-back through the speed-mode data
// register of loader images 2 and 3.  One scan carries a whole page of every
// active device; the loader executes a page when the next scan arrives, so
// every transfer ends with one more scan (or a flush frame) and a sync.
// Read-back runs one device at a time, the loader reading a page ahead, and
// can leave the data on the board: the loader keeps the CRC of every page it
// read in a table of 512 values that the host compares.
#include <algorithm>
#include <array>
#include <vector>

#include "core_ini.h"
#include "core_msg.h"
#include "pgme_diag.h"
#include "pgme_msgs.h"
#include "pgme_serial_flash.h"
#include "pgme_sfl_algorithm.h"
#include "pgme_sfl_internal.h"
#include "pgmio_flash_manager.h"

using namespace pgme_sfl;

namespace {

// Speed-mode loader control values.
constexpr std::uint32_t kControlSync = 1;
constexpr std::uint32_t kControlStream = 0x41;
constexpr std::uint32_t kControlWordFirst = 0x0A;
constexpr std::uint32_t kControlWordFirstRepeat = 0x1A;
constexpr std::uint32_t kControlWordNext = 0x0B;
constexpr std::uint32_t kControlWordStream = 0x1B;
constexpr std::uint32_t kControlReadFirst = 9;
constexpr std::uint32_t kControlReadAhead = 0x81;
constexpr std::uint32_t kControlCrcTable = 0x89;

constexpr std::uint32_t kCrcEntries = 512;
constexpr std::uint32_t kCrcTableBits = kCrcEntries * 16;
constexpr std::uint32_t kWordWaitUs = 10;

std::uint8_t bit_reversed(std::uint8_t b) {
  std::uint8_t r = 0;
  for (unsigned k = 0; k < 8; ++k)
    if ((b >> k) & 1u) r = static_cast<std::uint8_t>(r | (0x80u >> k));
  return r;
}

bool all_blank(const std::vector<std::uint8_t>& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0xFF; });
}

}  // namespace

std::uint16_t pgme_sfl::crc16(const std::uint8_t* data, std::size_t n, bool reverse_bits) {
  static const std::array<std::uint16_t, 256> table = [] {
    std::array<std::uint16_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i << 8;
      for (int b = 0; b < 8; ++b) c = (c & 0x8000u) != 0 ? (c << 1) ^ 0x1021u : c << 1;
      t[i] = static_cast<std::uint16_t>(c);
    }
    return t;
  }();
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t b = reverse_bits ? bit_reversed(data[i]) : data[i];
    crc = static_cast<std::uint16_t>(table[((crc >> 8) ^ b) & 0xFFu] ^ (crc << 8));
  }
  return crc;
}

// ---------------------------------------------------------------------------
// Shared pieces.

std::uint32_t PGME_SFL_ALGORITHM::speed_image_bytes(std::uint32_t index, int line, bool word_program) {
  const PGM_CHAIN_ELEMENT* element = (*m_chain)[index];
  const std::uint32_t size = image_bytes_whole(element, line);
  const PGMIO_FLASH_RECORD* r = record(index);
  if (r == nullptr || !r->half_size_image || image_bits(element) != k16Mbit) return size;
  post_sfl(make_msg_WPGME_PGME_SPI_SPECIAL_SUPPORT(16, 8, static_cast<int>(index + 1)));
  pgme_debug_log(word_program
                     ? "This is special case at device %d (SST 8M device), the total page size is reduced to half"
                     : "This is special case at device %d (ATMEL 8M device), the total page size is reduced to half",
                 static_cast<int>(index + 1));
  return k16Mbit / 16;
}

void PGME_SFL_ALGORITHM::gather_speed_images(std::uint32_t position, int line, bool word_program,
                                             std::vector<std::uint32_t>* sizes, std::uint32_t* total,
                                             std::uint32_t* page) {
  sizes->assign(chain_size(), 0);
  *total = 0;
  *page = 0;
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    if (!m_device_states[i].active() || !in_range(i, position)) continue;
    if (data_reg_size(i) == 0) internal_error_sfl("m_speed_mode_enhanced_sfl_data_reg_size[k] != 0", line);
    (*sizes)[i] = speed_image_bytes(i, line, word_program);
    *total = std::max(*total, (*sizes)[i]);
    *page = image_page((*m_chain)[i]);
  }
}

// `n` image bytes from `offset`, 0xFF from `size` on.
std::vector<std::uint8_t> PGME_SFL_ALGORITHM::speed_window(std::uint32_t index, std::uint32_t offset, std::uint32_t n,
                                                           std::uint32_t size) const {
  std::vector<std::uint8_t> w = image_window((*m_chain)[index], offset, n);
  for (std::uint32_t k = 0; k < n; ++k)
    if (std::uint64_t(offset) + k >= size) w[k] = 0xFF;
  return w;
}

bool PGME_SFL_ALGORITHM::pass_open(bool* ok, std::uint32_t offset, std::uint32_t total) const {
  if (user_stop()) {
    *ok = false;
    return false;
  }
  return offset < total;
}

bool PGME_SFL_ALGORITHM::shift_frames(const std::vector<PGM_BIT_ARRAY>& frames) {
  for (std::uint32_t i = 0; i < chain_size(); ++i) (*m_chain)[i]->pdata() = frames[i];
  return chained_scan(false);
}

bool PGME_SFL_ALGORITHM::send_speed_mode_sync(std::uint32_t position) {
  auto access = [&](std::uint32_t value) {
    return position == kAll ? loader_access(value) : loader_access_to_device(value, position);
  };
  auto fill = [&](std::uint8_t byte) {
    clear_fields(8, position, false);
    for (PGM_CHAIN_ELEMENT* element : *m_chain)
      if (element->pdata().n_bits() == 8) put_opcode_address(byte, &element->pdata(), 0, 0);
  };
  fill(0xA5);
  (void)access(kControlSync);
  const bool first = chained_scan(false);
  fill(0x00);
  const bool result = access(kControlSync);
  // A sync that did not reach the loader leaves its pipeline undefined.
  const bool second = chained_scan(false);
  return result && first && second;
}

// ---------------------------------------------------------------------------
// Programming.

bool PGME_SFL_ALGORITHM::program_speed_mode(std::uint32_t position) {
  bool ok = true;
  (void)select_devices(0, position, 0, 1);
  std::vector<bool> was(chain_size());
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    was[i] = m_device_states[i].active();
    set_active(i, false);
  }
  bool pages = false;
  for (std::uint32_t i = 0; i < chain_size() && ok; ++i) {
    if (!was[i]) continue;
    const PGMIO_FLASH_RECORD* r = record(i);
    if (r != nullptr && r->word_program) {
      set_active(i, true);
      ok = program_sst(position);
      set_active(i, false);
    } else {
      pages = true;
    }
  }
  if (!ok || !pages) return ok;
  if (cfg_is_on("perform_enhanced_asc_bulk_erase", false)) return stream_program_speed_mode(position);
  return sector_program_speed_mode(position);
}

void PGME_SFL_ALGORITHM::deselect_word_program_devices() {
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    const PGMIO_FLASH_RECORD* r = record(i);
    if (r != nullptr && r->word_program) set_active(i, false);
  }
}

PGM_BIT_ARRAY PGME_SFL_ALGORITHM::speed_page_frame(std::uint32_t index, std::uint32_t offset, std::uint32_t page,
                                                   std::uint32_t size) {
  PGM_BIT_ARRAY frame;
  frame.init_array(false, data_reg_size(index));
  const std::vector<std::uint8_t> w = speed_window(index, offset, page, size);
  put_write_enable_program(&frame, four_byte(index) ? 32 : 24, offset, 0, page, w.data(), true);
  return frame;
}

bool PGME_SFL_ALGORITHM::stream_program_speed_mode(std::uint32_t position) {
  pgme_debug_log("Program in Speed Mode");
  std::uint32_t program_time = m_flash_manager->sfl_get_chain_longest_program_utime();
  if (cfg_user_ini_is_on(80, false)) program_time += static_cast<std::uint32_t>(cfg_get_user_ini_int_value(81));
  if (program_time == 0) internal_error_sfl("program_time > 0", __LINE__);
  const bool poll = cfg_is_on("PGM_ENHANCED_SFL_POLL_STATUS", false);
  if (poll) pgme_debug_log("Polling Status after program");
  else pgme_debug_log("Program Static Time: %d", static_cast<int>(program_time));
  set_percent_complete(0);
  (void)select_devices(0, position, 0, 1);
  deselect_word_program_devices();
  std::vector<std::uint32_t> sizes;
  std::uint32_t total = 0, page = 0;
  gather_speed_images(position, __LINE__, false, &sizes, &total, &page);
  std::vector<bool> finished(chain_size(), false);
  post_sfl(make_msg_IPGME_PERFORMING_PROGRAM());
  bool ok = send_speed_mode_sync(kAll) && loader_access(kControlStream);
  bool pending = false;
  std::vector<PGM_BIT_ARRAY> frames(chain_size(), PGM_BIT_ARRAY(1));
  // The wait after a page scan: the loader programs the page it held.
  auto settle = [&]() {
    if (!poll) return delay(program_time);
    const bool done = loader_access(kControlGrant) && wait_until_ready(position, 1, false);
    return done && loader_access(kControlStream);
  };
  std::uint32_t offset = 0;
  while (ok && page > 0 && pass_open(&ok, offset, total)) {
    bool data = false;
    for (std::uint32_t i = 0; i < chain_size() && !data; ++i)
      if (m_device_states[i].active() && in_range(i, position) && offset < sizes[i])
        data = !all_blank(speed_window(i, offset, page, sizes[i]));
    if (!data) {
      offset += page;
      set_progress(std::min(offset, total), total);
      continue;
    }
    pending = true;
    bool ended = false;
    for (std::uint32_t i = 0; i < chain_size(); ++i) {
      if (!m_device_states[i].active() || !in_range(i, position)) {
        frames[i].init_array(false, 1);
        continue;
      }
      if (offset == 0) pgme_debug_log("Performing enhanced program operation at device %d", static_cast<int>(i + 1));
      if (offset >= sizes[i]) {
        // Its image ended: the zeros let the loader program its last page.
        finished[i] = true;
        ended = true;
        frames[i].init_array(false, data_reg_size(i));
      } else {
        frames[i] = speed_page_frame(i, offset, page, sizes[i]);
      }
    }
    const bool shifted = shift_frames(frames);
    bool result = shifted && settle();
    if (shifted && !result && poll) pgme_debug_log("Fail polling status at page %d", static_cast<int>(offset / page));
    if (ended) {
      if (result) {
        // The page the others received is dropped by the sync and sent
        // again without the devices that ended.
        pgme_debug_log("Changing Page at page %d", static_cast<int>(offset / page));
        result = send_speed_mode_sync(kAll);
        for (std::uint32_t i = 0; i < chain_size(); ++i) {
          if (!finished[i]) continue;
          set_active(i, false);
          finished[i] = false;
        }
        pending = false;
        result = result && loader_access(kControlStream);
      }
    } else {
      offset += page;
    }
    set_progress(std::min(offset, total), total);
    ok = result;
  }
  if (ok && pending) ok = shift_frames(frames) && settle();
  if (ok) ok = send_speed_mode_sync(kAll);
  if (!ok) unlock_after_failure();
  return ok;
}

bool PGME_SFL_ALGORITHM::sector_pass(std::uint32_t position, const std::vector<PGM_BIT_ARRAY>& frames, bool poll,
                                     std::uint32_t program_time) {
  (void)loader_access(kControlStream);
  const bool shifted = shift_frames(frames);
  bool result = loader_access(kControlGrant);
  if (poll) result = result && wait_until_ready(position, 1, false);
  else result = delay(program_time) && result;
  if (!shifted) return false;
  return result && wait_until_ready(position, 1, true);
}

bool PGME_SFL_ALGORITHM::sector_program_speed_mode(std::uint32_t position) {
  pgme_debug_log("Sector Program in Speed Mode");
  std::uint32_t program_time = m_flash_manager->sfl_get_chain_longest_program_utime();
  const bool poll = cfg_is_on("PGM_ENHANCED_SFL_POLL_STATUS", false);
  if (poll) {
    pgme_debug_log("Polling Status after program");
  } else {
    program_time += static_cast<std::uint32_t>(cfg_get_user_ini_int_value(81));
    pgme_debug_log("Program Static Time: %d", static_cast<int>(program_time));
  }
  set_percent_complete(0);
  (void)select_devices(0, position, 0, 1);
  deselect_word_program_devices();
  (void)send_flash_opcode(position, PGME_SF_WRITE_ENABLE);
  std::vector<bool> was(chain_size());
  for (std::uint32_t i = 0; i < chain_size(); ++i) was[i] = m_device_states[i].active() && in_range(i, position);
  std::vector<std::uint32_t> sizes;
  std::uint32_t total = 0, page = 0;
  gather_speed_images(position, __LINE__, false, &sizes, &total, &page);
  post_sfl(make_msg_IPGME_PERFORMING_PROGRAM());
  bool ok = send_speed_mode_sync(kAll);
  bool programmed = false;
  const bool factory =
      cfg_is_on("PGME_SFL_FACTORY_OPTION_ONLY", false) || (cfg_get_user_ini_int_value(87) & 0x80) != 0;
  std::vector<PGM_BIT_ARRAY> frames(chain_size(), PGM_BIT_ARRAY(1));
  std::uint32_t offset = 0;
  while (ok && page > 0 && pass_open(&ok, offset, total)) {
    bool data = false;
    for (std::uint32_t i = 0; i < chain_size(); ++i) {
      frames[i].init_array(false, 1);
      if (!in_range(i, position)) continue;
      const PGMIO_FLASH_RECORD* r = record(i);
      // Past its factory-option end a device is left out; the others of
      // the pass are written all the same.
      const bool beyond = factory && r != nullptr && offset >= r->factory_option_end;
      if (!was[i] || offset >= sizes[i] || beyond) {
        set_active(i, false);
        continue;
      }
      // A blank page goes out only beside the data of a device before it.
      if (all_blank(speed_window(i, offset, page, sizes[i]))) {
        if (!data) {
          set_active(i, false);
          continue;
        }
      } else {
        data = true;
      }
      if (offset == 0) pgme_debug_log("Performing enhanced program operation at device %d", static_cast<int>(i + 1));
      frames[i] = speed_page_frame(i, offset, page, sizes[i]);
      set_active(i, true);
    }
    bool result = true;
    if (data) {
      programmed = true;
      result = sector_pass(position, frames, poll, program_time);
    }
    offset += page;
    set_progress(std::min(offset, total), total);
    ok = result;
  }
  if (ok && programmed) {
    // Zeros push out the page each loader still holds.
    for (std::uint32_t i = 0; i < chain_size(); ++i) {
      set_active(i, was[i]);
      if (was[i]) frames[i].init_array(false, data_reg_size(i));
      else frames[i].init_array(false, 1);
    }
    ok = sector_pass(position, frames, poll, program_time);
  }
  if (ok) ok = send_speed_mode_sync(kAll);
  if (!ok) unlock_after_failure();
  for (std::uint32_t i = 0; i < chain_size(); ++i)
    if (in_range(i, position)) set_active(i, was[i]);
  return ok;
}

bool PGME_SFL_ALGORITHM::program_sst(std::uint32_t position) {
  pgme_debug_log("Program in SST Genius Algorithm");
  pgme_debug_log("Static Wait after program (Forced) - %d", static_cast<int>(kWordWaitUs));
  set_percent_complete(0);
  std::vector<std::uint32_t> sizes;
  std::uint32_t total = 0, page = 0;
  gather_speed_images(position, __LINE__, true, &sizes, &total, &page);
  // Runs of non-blank pages: start offset and length in bytes, closed at
  // the image end.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
  for (std::uint32_t i = 0; i < chain_size() && page > 0; ++i) {
    if (!m_device_states[i].active() || !in_range(i, position)) continue;
    bool open = false;
    for (std::uint32_t offset = 0; offset < sizes[i]; offset += page) {
      const bool blank = all_blank(speed_window(i, offset, page, sizes[i]));
      if (!blank && !open) runs.push_back({offset, 0});
      open = !blank;
      if (open) runs.back().second = std::min(offset + page, sizes[i]) - runs.back().first;
    }
  }
  post_sfl(make_msg_IPGME_PERFORMING_PROGRAM());
  if (runs.size() > 1) runs.assign(1, {0, total});
  std::vector<PGM_BIT_ARRAY> frames(chain_size(), PGM_BIT_ARRAY(1));
  auto build = [&](std::uint32_t address, bool first) {
    for (std::uint32_t i = 0; i < chain_size(); ++i) {
      if (!m_device_states[i].active() || !in_range(i, position)) {
        frames[i].init_array(false, 1);
        continue;
      }
      const std::vector<std::uint8_t> w = speed_window(i, address, 2, sizes[i]);
      frames[i].init_array(false, first ? 48 : 24);
      if (first) put_sst_word_program(&frames[i], 24, address, 0, 2, w.data());
      else put_command_data(PGME_SF_WORD_PROGRAM, &frames[i], 0, 0, 0, 2, w.data());
    }
  };
  bool ok = true;
  for (const auto& run : runs) {
    if (user_stop()) {
      ok = false;
      break;
    }
    ok = send_speed_mode_sync(kAll) && send_flash_opcode(position, PGME_SF_WRITE_ENABLE);
    if (!ok) break;
    for (std::uint32_t i = 0; i < chain_size(); ++i)
      if (m_device_states[i].active() && in_range(i, position))
        pgme_debug_log("Performing SST programming operation at device %d at address 0x%08X of size of 0x%08X",
                       static_cast<int>(i + 1), run.first, (run.second + page - 1) / page * page);
    build(run.first, true);
    (void)loader_access(kControlWordFirst);
    ok = shift_frames(frames) && loader_access(kControlWordFirstRepeat) && shift_frames(frames) &&
         delay(kWordWaitUs);
    for (std::uint32_t address = run.first + 2; ok && address < run.first + run.second; address += 2) {
      if (user_stop()) {
        ok = false;
        break;
      }
      build(address, false);
      if (address == run.first + 2) {
        (void)loader_access(kControlWordNext);
        ok = shift_frames(frames) && loader_access(kControlWordStream);
      } else {
        ok = shift_frames(frames) && delay(kWordWaitUs);
      }
      set_progress(address, total);
    }
    // The last word is programmed when the loader sees one more scan.
    if (ok) ok = shift_frames(frames) && delay(kWordWaitUs) && send_flash_opcode(position, PGME_SF_WRITE_DISABLE);
    if (!ok) break;
  }
  if (ok) {
    set_percent_complete(100);
    ok = send_speed_mode_sync(kAll);
  }
  if (!ok) unlock_after_failure();
  return ok;
}

// ---------------------------------------------------------------------------
// Read-back.

bool PGME_SFL_ALGORITHM::read_back_speed_mode(std::uint32_t position, std::uint32_t op) {
  const bool crc = (cfg_get_user_ini_int_value(87) & 0x100) != 0;
  set_percent_complete(0);
  if (op != kOpVerify && op != kOpBlankCheck && op != kOpExamine) return false;
  const bool crc_mode = cfg_user_ini_is_on(77, false) || crc;
  post_performing(op, crc_mode ? "CRC " : "standard ");
  (void)select_devices(0, position, 0, op);
  std::vector<bool> was(chain_size());
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    if (!in_range(i, position)) continue;
    was[i] = m_device_states[i].active();
    set_active(i, false);
  }
  std::vector<std::vector<std::uint8_t>> buffers(chain_size());
  bool ok = true;
  for (std::uint32_t k = 0; k < chain_size() && ok; ++k) {
    if (!was[k]) continue;
    if (data_reg_size(k) == 0) internal_error_sfl("m_speed_mode_enhanced_sfl_data_reg_size[k] != 0", __LINE__);
    set_active(k, true);
    const PGM_CHAIN_ELEMENT* element = (*m_chain)[k];
    std::uint32_t size = image_bytes_whole(element, __LINE__);
    const std::uint32_t page = image_page(element);
    buffers[k].assign(size, 0);
    const PGMIO_FLASH_RECORD* r = record(k);
    if (r != nullptr && r->half_size_image && image_bits(element) == k16Mbit) {
      pgme_debug_log("This is special case at device %d (ATMEL 8M device), the total page size is reduced to half",
                     static_cast<int>(k + 1));
      size /= 2;
    }
    if (op != kOpExamine && crc_mode) ok = crc_check(k, op, page, size);
    else ok = read_back_bytes(k, op, page, size, &buffers[k]);
    if (op == kOpExamine) std::fill(buffers[k].begin() + size, buffers[k].end(), 0xFF);
    set_active(k, false);
  }
  if (ok) {
    for (std::uint32_t i = 0; i < chain_size(); ++i)
      if (in_range(i, position)) set_active(i, was[i]);
    if (op == kOpExamine) {
      for (std::uint32_t i = 0; i < chain_size(); ++i)
        if (was[i]) store_examined(i, buffers[i]);
      pgme_debug_log("New Examine status is 0x%x", 1);
      return true;
    }
  }
  pgme_debug_log("New Verify status is 0x%x", ok ? 1 : 0);
  return ok;
}

void PGME_SFL_ALGORITHM::put_speed_read(std::uint32_t k, std::uint32_t address, bool command, bool capture) {
  clear_fields(data_reg_size(k), k, capture);
  if (command) put_opcode_address(PGME_SF_READ, &(*m_chain)[k]->pdata(), four_byte(k) ? 32 : 24, address);
}

bool PGME_SFL_ALGORITHM::start_speed_read(std::uint32_t k) {
  put_speed_read(k, 0, true, false);
  const bool control = loader_access_to_device(kControlReadFirst, k);
  return chained_scan(false) && control && loader_access_to_device(kControlReadAhead, k);
}

bool PGME_SFL_ALGORITHM::read_back_bytes(std::uint32_t k, std::uint32_t op, std::uint32_t page, std::uint32_t size,
                                         std::vector<std::uint8_t>* buffer) {
  pgme_debug_log(op == kOpBlankCheck ? "Performing BYTE blank checking at device %d"
                 : op == kOpVerify   ? "Performing BYTE verifying at device %d"
                                     : "Performing BYTE examining at device %d",
                 static_cast<int>(k + 1));
  if (!send_speed_mode_sync(k) || !start_speed_read(k)) return false;
  set_percent_complete(0);
  const bool bulk = cfg_is_on("perform_enhanced_asc_bulk_erase", false);
  // The data of the previous command follow the command and one bit.
  const std::uint32_t skip = four_byte(k) ? 41 : 33;
  for (std::uint32_t offset = 0; offset < size && page > 0; offset += page) {
    if (user_stop()) return false;
    const std::vector<std::uint8_t> expected = speed_window(k, offset, page, size);
    const bool need = bulk || op == kOpExamine || !all_blank(expected);
    put_speed_read(k, offset + page, offset + page < size, need);
    if (!chained_scan(need)) return false;
    if (need) {
      if (offset == 0)
        pgme_debug_log("Push verify / blank_check / examine operation at devive %d", static_cast<int>(k + 1));
      const PGM_BIT_ARRAY& data = (*m_chain)[k]->vdata();
      for (std::uint32_t i = 0; i < page / 4; ++i) {
        const std::uint32_t d = data.get_data_in_dword(skip + 32 * i, 32);
        if (op == kOpExamine) {
          for (std::uint32_t b = 0; b < 4; ++b)
            if (offset + 4 * i + b < buffer->size())
              (*buffer)[offset + 4 * i + b] = static_cast<std::uint8_t>(d >> (8 * b));
          continue;
        }
        bool match = d == 0xFFFFFFFFu;
        if (op == kOpVerify)
          match = d == (std::uint32_t(expected[4 * i]) | std::uint32_t(expected[4 * i + 1]) << 8 |
                        std::uint32_t(expected[4 * i + 2]) << 16 | std::uint32_t(expected[4 * i + 3]) << 24);
        if (match) continue;
        if (op == kOpBlankCheck) {
          post_sfl(make_msg_EPGME_DEVICE_BLANK_CHECK_ERROR(static_cast<int>(k + 1)));
          pgme_debug_log("Fail blank check at device %d, at location page of %d, DWORD of %d", static_cast<int>(k),
                         static_cast<int>(offset / 256), static_cast<int>(i));
        } else {
          post_sfl(make_msg_EPGME_DEVICE_VERIFY_ERROR(static_cast<int>(k + 1)));
          pgme_debug_log("Fail verification at device %d, at location page of %d, DWORD of %d", static_cast<int>(k),
                         static_cast<int>(offset / 256), static_cast<int>(i));
        }
        return false;
      }
    }
    set_progress(std::min(offset + page, size), size);
  }
  return true;
}

std::uint16_t PGME_SFL_ALGORITHM::host_crc(std::uint32_t k, std::uint32_t op, std::uint32_t offset,
                                           std::uint32_t page, std::uint32_t size) const {
  const std::vector<std::uint8_t> bytes =
      op == kOpVerify ? speed_window(k, offset, page, size) : std::vector<std::uint8_t>(page, 0xFF);
  return crc16(bytes.data(), bytes.size(), true);
}

bool PGME_SFL_ALGORITHM::read_crc_table(std::uint32_t k, std::vector<std::uint16_t>* table) {
  clear_fields(kCrcTableBits, k, true);
  if (!loader_access_to_device(kControlCrcTable, k) || !chained_scan(true)) return false;
  const PGM_BIT_ARRAY& bits = (*m_chain)[k]->vdata();
  table->assign(kCrcEntries, 0);
  for (std::uint32_t i = 0; i < kCrcEntries; ++i) (*table)[i] = bits.get_data_in_word(16 * i, 16);
  return true;
}

void PGME_SFL_ALGORITHM::trace_crc_mismatch(std::uint32_t address, std::uint16_t loader, std::uint16_t host) {
  pgme_debug_log("Fail CRC verify/blank check (IP VS Programmer) at location %d is %.4X VS %.4X",
                 static_cast<int>(address / 256), loader, host);
}

bool PGME_SFL_ALGORITHM::crc_check(std::uint32_t k, std::uint32_t op, std::uint32_t page, std::uint32_t size) {
  if (!cfg_is_on("perform_enhanced_asc_bulk_erase", false)) return crc_check_sector_mode(k, op, page, size);
  pgme_debug_log(op == kOpBlankCheck ? "Performing CRC blank checking at device %d"
                                     : "Performing CRC verifying at device %d",
                 static_cast<int>(k + 1));
  if (!start_speed_read(k)) return false;
  set_percent_complete(0);
  std::uint32_t count = 0, block_start = 0;
  for (std::uint32_t offset = 0; offset < size && page > 0;) {
    if (user_stop()) return false;
    if (count == 0) block_start = offset;
    put_speed_read(k, offset + page < size ? offset + page : offset, true, false);
    if (!chained_scan(false)) return false;
    ++count;
    offset += page;
    bool ok = true;
    if (count == kCrcEntries) {
      count = 0;
      ok = compare_crc_block(k, block_start, page, op, kCrcEntries);
      ok = loader_access_to_device(kControlReadAhead, k) && ok;
    }
    set_progress(std::min(offset, size), size);
    if (!ok) return false;
  }
  // A last block of fewer pages is compared as far as it goes.
  return count == 0 || compare_crc_block(k, block_start, page, op, count);
}

bool PGME_SFL_ALGORITHM::compare_crc_block(std::uint32_t k, std::uint32_t block_start, std::uint32_t page,
                                           std::uint32_t op, std::uint32_t entries) {
  std::vector<std::uint16_t> table;
  if (!read_crc_table(k, &table)) return false;
  if (block_start == 0) pgme_debug_log("Push CRC verifying operation at devive %d", static_cast<int>(k + 1));
  const std::uint32_t size = image_bytes_whole((*m_chain)[k], __LINE__);
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::uint32_t address = block_start + page * i;
    const std::uint16_t host = host_crc(k, op, address, page, size);
    if (table[i] == host) continue;
    if (op == kOpVerify) post_sfl(make_msg_EPGME_DEVICE_VERIFY_ERROR(static_cast<int>(k + 1)));
    else post_sfl(make_msg_EPGME_DEVICE_BLANK_CHECK_ERROR(static_cast<int>(k + 1)));
    trace_crc_mismatch(address, table[i], host);
    return false;
  }
  return true;
}

bool PGME_SFL_ALGORITHM::crc_check_sector_mode(std::uint32_t k, std::uint32_t op, std::uint32_t page,
                                               std::uint32_t size) {
  auto fail = [&]() {
    if (op == kOpVerify) post_sfl(make_msg_EPGME_DEVICE_VERIFY_ERROR(static_cast<int>(k + 1)));
    else post_sfl(make_msg_EPGME_DEVICE_BLANK_CHECK_ERROR(static_cast<int>(k + 1)));
    return false;
  };
  if (op == kOpBlankCheck) pgme_debug_log("Performing CRC blank checking at device %d in sector mode", static_cast<int>(k + 1));
  else if (op == kOpVerify) pgme_debug_log("Performing CRC verifying at device %d in sector mode", static_cast<int>(k + 1));
  else return fail();
  if (!loader_access_to_device(kControlReadAhead, k)) return fail();
  std::vector<std::uint16_t> expected(kCrcEntries, 0), mask(kCrcEntries, 0);
  std::vector<std::uint32_t> addresses(kCrcEntries, 0);
  std::uint32_t slot = 0;
  // Reads the table of the batch and compares the entries that hold a page.
  auto compare = [&]() {
    std::vector<std::uint16_t> table;
    if (!read_crc_table(k, &table)) return false;
    for (std::uint32_t i = 0; i < kCrcEntries; ++i) {
      if ((table[i] & mask[i]) == (expected[i] & mask[i])) continue;
      trace_crc_mismatch(addresses[i], table[i], expected[i]);
      return false;
    }
    std::fill(expected.begin(), expected.end(), 0);
    std::fill(mask.begin(), mask.end(), 0);
    slot = 0;
    return true;
  };
  set_percent_complete(0);
  for (std::uint32_t offset = 0; offset < size && page > 0; offset += page) {
    if (user_stop()) return fail();
    for (std::uint32_t i = 0; i < chain_size(); ++i)
      if (m_device_states[i].active() && i != k) internal_error_sfl("active_device == i", __LINE__);
    if (!all_blank(speed_window(k, offset, page, size))) {
      expected[slot] = host_crc(k, op, offset, page, size);
      mask[slot] = 0xFFFF;
      addresses[slot] = offset;
      put_speed_read(k, offset, true, false);
      const bool first = slot == 0;
      bool ok = !first || loader_access_to_device(kControlReadFirst, k);
      ok = chained_scan(false) && ok;
      if (first) ok = ok && loader_access_to_device(kControlReadAhead, k);
      ++slot;
      if (!ok) return fail();
      // The batch's last value comes out with one more scan.
      if (slot == kCrcEntries && !(chained_scan(false) && compare())) return fail();
    }
    set_progress(std::min(offset + page, size), size);
  }
  if (slot != 0) {
    // A short batch is padded with the last command to the loader's 513
    // scans; the entries past its pages are masked out.
    for (std::uint32_t scans = slot; scans < kCrcEntries + 1; ++scans)
      if (!chained_scan(false)) return fail();
    if (!compare()) return fail();
  }
  return true;
}
