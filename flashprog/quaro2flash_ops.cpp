// The flash operations of QUARO2FLASH: through the flash monitors, or in
// host mode one bus cycle at a time.
#include "quaro2flash.h"

#include "core_gen.h"
#include "flashprog_globals.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The flash monitors' mailbox: status word, data buffer, command codes.
constexpr uint32_t STATUS_WORD = 124;
constexpr uint32_t FAILED = 0x4000000;
constexpr uint32_t CMD_STOP = 4, CMD_ERASE = 8, CMD_PROGRAM = 12;
// The checksum monitor's buffer and commands.
constexpr uint32_t CKSUM_BUFFER = 100, CKSUM_WORDS = 154, CKSUM_SECTORS = 77;
constexpr uint32_t CKSUM_SUMS = 4, CKSUM_COMPARE = 12;
constexpr uint32_t UNFILLED = 0xFFFFFFFF;

} // namespace

bool QUARO2FLASH::select_cfi_flash(uint32_t base, int command_set, int width_code, uint32_t buffer_code, uint32_t span,
                                   uint32_t word_timeout_us, uint32_t buffer_timeout_us, uint32_t erase_timeout_us) {
  m_span = span;
  m_log2_buffer = buffer_code;
  m_flash_monitor = nullptr;
  m_sector_relative = false;
  m_timeout_loops = 0;
  const bool host = m_host.select_cfi_flash(base, command_set, width_code, buffer_code, span, word_timeout_us,
                                            buffer_timeout_us, erase_timeout_us);
  const uint32_t shift = width_code >= 3 ? static_cast<uint32_t>(width_code - 3) : 0;
  m_time_per_byte = word_timeout_us >> shift;
  if (m_host_mode) return host;
  if (command_set == 1 || command_set == 3) {
    m_sector_relative = true;
    if (width_code == 3) m_flash_monitor = &s_monitor_intel_8;
    if (width_code == 4) m_flash_monitor = &s_monitor_intel_16;
    if (width_code == 5) m_flash_monitor = bMode_1616 ? &s_monitor_intel_1616 : &s_monitor_intel_32;
    const uint32_t per_second = calibrate_intel(base);
    if (debug_opt) std::printf("Target timeout loop runs %d times/s\n", static_cast<int>(per_second));
    m_timeout_loops = static_cast<uint32_t>((uint64_t(word_timeout_us) * per_second + 999999) / 1000000);
    if (debug_opt && per_second != 0) std::printf("Timeout set to %d loops\n", static_cast<int>(m_timeout_loops));
  } else if (command_set == 2) {
    if (buffer_code != 0) {
      if (width_code == 3) m_flash_monitor = &s_monitor_amd_8_mw;
      if (width_code == 4) m_flash_monitor = &s_monitor_amd_16_mw;
      if (width_code == 5) m_flash_monitor = &s_monitor_amd_32_mw;
      m_time_per_byte = buffer_timeout_us >> buffer_code;
    } else {
      if (width_code == 3) m_flash_monitor = &s_monitor_amd_8;
      if (width_code == 4) m_flash_monitor = &s_monitor_amd_16;
      if (width_code == 5) m_flash_monitor = &s_monitor_amd_32;
    }
  }
  return m_flash_monitor != nullptr;
}

uint32_t QUARO2FLASH::calibrate_intel(uint32_t base) {
  uint32_t count = 0;
  if (!lock()) {
    unlock();
    return 0;
  }
  if (select(&s_monitor_intel_cal)) {
    uint32_t started = UNFILLED;
    const uint32_t calibrate[3] = {base, base, CMD_PROGRAM};
    QUARO2OCI::send_command(calibrate, 0, 3);
    queue_read(new PENDING_OCIMEM_DWORD(next_checkpoint(), STATUS_WORD, 1, &started, false));
    m_jtag->delay(100000);
    const uint32_t stop = CMD_STOP;
    QUARO2OCI::send_command(&stop, 500, 1);
    queue_read(new PENDING_OCIMEM_DWORD(next_checkpoint(), STATUS_WORD, 1, &count, false));
    invalidate(STATUS_WORD, STATUS_WORD + 1);
    if (!check_pending(true)) count = 0;
  }
  unlock();
  return count * 10;
}

bool QUARO2FLASH::recover_if_timeout() {
  if (m_error == 0) return false;
  if (m_error == JLK_ERR_NOT_MET) {
    m_error = 0;
    const uint32_t stop = CMD_STOP;
    QUARO2OCI::send_command(&stop, 500, 1);
    m_jtag->delay(100000);
    check_pending(true);
  }
  if (m_error != 0) m_state = STATE_HUNG;
  return true;
}

int QUARO2FLASH::erase(uint32_t base, uint32_t offset) {
  if (!lock()) {
    unlock();
    return -1;
  }
  int result = 1;
  if (m_host_mode) {
    result = m_host.erase(base, offset);
  } else if (m_flash_monitor != nullptr && select(m_flash_monitor)) {
    uint32_t status = UNFILLED;
    const uint32_t words[3] = {base, base + offset, CMD_ERASE};
    QUARO2OCI::send_command(words, 20000, 3);
    queue_read(new PENDING_OCIMEM_DWORD(next_checkpoint(), STATUS_WORD, 1, &status, false));
    invalidate(STATUS_WORD, STATUS_WORD + 1);
    check_pending(true);
    if (recover_if_timeout()) status = UNFILLED;
    if (m_state == STATE_DEBUG && status < FAILED) {
      result = 0;
      if (debug_opt && status != 0)
        std::printf("    %d retrie%s erasing this block\n", static_cast<int>(status), status > 1 ? "s" : "");
    }
  }
  unlock();
  return result;
}

int QUARO2FLASH::program(uint32_t base, uint32_t block_offset, uint32_t data_offset, const uint8_t* data,
                         uint32_t length) {
  if (length == 0) return 0;
  if (!lock()) {
    unlock();
    return -1;
  }
  FLASHPROG_REQUIRE(block_offset % 4 == 0 && data_offset % 4 == 0 && length % 4 == 0);
  if (m_host_mode) {
    const int result = m_host.program(base, block_offset, data_offset, data, length);
    unlock();
    return result;
  }
  if (m_flash_monitor == nullptr || !select(m_flash_monitor)) {
    unlock();
    return 0;
  }
  const uint32_t res = m_flash_monitor->result_offset;
  const uint32_t chunk = (m_flash_monitor->command_offset - res) * 4;
  const uint32_t wait = static_cast<uint32_t>((uint64_t(chunk) * m_time_per_byte + 999) / 1000 + 50);
  const uint32_t first = m_sector_relative ? base + block_offset : base;
  // Status words of the commands sent and not yet collected.
  std::vector<uint32_t> ring(256, UNFILLED);
  uint32_t sent = 0, collected = 0, retries = 0;
  uint32_t failed_at = UNFILLED;
  bool failed = false;
  while (!quit) {
    if (sent * chunk < length && sent - collected < 256) {
      const uint32_t at = sent * chunk;
      const uint32_t n = length - at < chunk ? length - at : chunk;
      uint32_t& slot = ring[sent % 256];
      slot = UNFILLED;
      write_ocimem(data + at, res, n / 4, true);
      const uint32_t words[3] = {first, base + data_offset + at, n << 16 | m_log2_buffer << 8 | CMD_PROGRAM};
      QUARO2OCI::send_command(words, wait, 3);
      queue_read(new PENDING_OCIMEM_DWORD(next_checkpoint(), STATUS_WORD, 1, &slot, false));
      invalidate(STATUS_WORD, STATUS_WORD + 1);
      ++sent;
    }
    const bool all_sent = sent * chunk >= length;
    if (!check_pending(all_sent || sent - collected >= 256)) break;
    while (collected < sent && ring[collected % 256] != UNFILLED) {
      const uint32_t status = ring[collected % 256];
      if (status < FAILED) {
        retries += status;
      } else {
        failed = true;
        failed_at = status & (m_span - 1);
        break;
      }
      ++collected;
    }
    if (failed || (all_sent && collected == sent)) break;
  }
  if (failed && debug_opt) {
    const uint32_t from = failed_at >= data_offset && failed_at - data_offset < length ? failed_at - data_offset : 0;
    m_host.program(base, block_offset, data_offset + from, data + from, length - from);
  }
  int result = static_cast<int>(collected * chunk < length ? collected * chunk : length);
  if (!check_pending(true)) {
    recover_if_timeout();
    result = -1;
  } else if (failed) {
    const uint32_t into = failed_at >= data_offset ? failed_at - data_offset : 0;
    result = static_cast<int>(into < length ? into : length);
  }
  unlock();
  if (debug_opt && retries != 0 && !failed)
    std::printf("    %d retr%s programming this block\n", static_cast<int>(retries), retries == 1 ? "y" : "ies");
  return result;
}

int QUARO2FLASH::verify(uint32_t base, uint32_t offset, const uint8_t* data, uint32_t length) {
  if (!lock()) {
    unlock();
    return -1;
  }
  int result = 0;
  if (m_host_mode) {
    result = m_host.verify(base, offset, data, length);
  } else if (!select(&s_monitor_cksum)) {
    result = 2;
  } else {
    for (uint32_t at = 0; at < length; at += CKSUM_WORDS * 4) {
      const uint32_t words = (length - at < CKSUM_WORDS * 4 ? length - at : CKSUM_WORDS * 4) / 4;
      uint32_t verdict = UNFILLED;
      write_ocimem(data + at, CKSUM_BUFFER, words, true);
      const uint32_t command[2] = {base + offset + at, words << 16 | CKSUM_COMPARE};
      QUARO2OCI::send_command(command, 500, 2);
      queue_read(new PENDING_OCIMEM_DWORD(next_checkpoint(), CKSUM_BUFFER, 1, &verdict, true));
      if (!check_pending(true)) verdict = 2;
      if (verdict == 1) {
        result = 1;
      } else if (verdict != 0) {
        result = 2;
        break;
      }
    }
  }
  unlock();
  return result;
}

int QUARO2FLASH::checksum(uint32_t base, const SECTOR_INFO* sectors, SECTOR_STATE* states, uint32_t count) {
  if (!lock()) {
    unlock();
    return -1;
  }
  int result = 0;
  if (m_host_mode) {
    result = m_host.checksum(base, sectors, states, count);
  } else if (!select(&s_monitor_cksum)) {
    result = 4;
  } else {
    for (uint32_t first = 0; first < count && result == 0; first += CKSUM_SECTORS) {
      const uint32_t n = count - first < CKSUM_SECTORS ? count - first : CKSUM_SECTORS;
      std::vector<uint32_t> pairs(2 * n);
      uint32_t wait = 0;
      for (uint32_t i = 0; i < n; ++i) {
        pairs[2 * i] = base + sectors[first + i].offset;
        pairs[2 * i + 1] = sectors[first + i].length;
        wait += 50 * ((sectors[first + i].length + 65535) >> 15);
      }
      write_ocimem(pairs.data(), CKSUM_BUFFER, 2 * n, true);
      const uint32_t command[2] = {base, n << 16 | CKSUM_SUMS};
      QUARO2OCI::send_command(command, wait, 2);
      queue_read(new PENDING_OCIMEM_DWORD(next_checkpoint(), CKSUM_BUFFER, 2 * n, pairs.data(), true));
      if (!check_pending(true)) {
        recover_if_timeout();
        result = 4;
        break;
      }
      for (uint32_t i = 0; i < n; ++i) {
        states[first + i].checksum = pairs[2 * i];
        states[first + i].erased = (pairs[2 * i + 1] & 1) != 0;
      }
    }
  }
  unlock();
  return result;
}

// ---------------------------------------------------------------------------
// Serial flash behind the system's SPI controller

void QUARO2FLASH::debug_spi(const uint8_t* write, uint32_t write_length, const uint8_t* read, uint32_t read_length) {
  auto hex = [](const uint8_t* bytes, uint32_t length, bool final_blank) {
    std::string text;
    char two[4];
    for (uint32_t i = 0; i < length && i < 16; ++i) {
      std::snprintf(two, sizeof two, "%02X ", bytes[i]);
      text += two;
    }
    if (length > 16) text += "... ";
    if (!final_blank && !text.empty()) text.pop_back();
    return text;
  };
  const std::string sent = hex(write, write_length, true);
  const std::string answer = read_length == 0 ? std::string() : "=> " + hex(read, read_length, false);
  std::printf("  SPI command %s%s\n", sent.c_str(), answer.c_str());
}

bool QUARO2FLASH::spi_transfer(uint32_t controller, const uint8_t* write, uint32_t write_length, uint8_t* read,
                               uint32_t read_length, uint32_t flags) {
  FLASHPROG_REQUIRE(write_length >= 1 && write_length <= 512 && read_length <= 512);
  const uint32_t words = (write_length + 3) / 4;
  std::vector<uint8_t> padded(words * 4, 0);
  std::copy(write, write + write_length, padded.begin());
  write_ocimem(padded.data(), s_monitor_kfds.command_offset - words, words, true);
  const uint32_t command[2] = {controller, write_length << 22 | read_length << 12 | flags};
  QUARO2OCI::send_command(command, 10000, 2);
  if (read_length != 0)
    queue_read(new PENDING_OCIMEM_BYTE(next_checkpoint(), s_monitor_kfds.result_offset, read_length, read));
  if (check_pending(true)) return true;
  recover_if_timeout();
  return false;
}

int QUARO2FLASH::spi_command(uint32_t controller, const uint8_t* write, uint32_t write_length, uint8_t* read,
                             uint32_t read_length, bool write_enable, bool wait_idle) {
  if (!lock()) {
    unlock();
    return -1;
  }
  if (!select(&s_monitor_kfds)) {
    unlock();
    return -1;
  }
  const bool host = m_host_mode && (write_enable || wait_idle);
  bool ok = true;
  if (host && write_enable) {
    const uint8_t wren = 0x06;
    ok = spi_transfer(controller, &wren, 1, nullptr, 0, 0);
    if (debug_opt) debug_spi(&wren, 1, nullptr, 0);
  }
  if (ok) {
    const uint32_t flags = host ? 0 : (write_enable ? 0x800u : 0) | (wait_idle ? 0x400u : 0);
    ok = spi_transfer(controller, write, write_length, read, read_length, flags);
    if (ok && debug_opt && host) debug_spi(write, write_length, read, read_length);
  }
  if (ok && host && wait_idle) {
    // The busy poll ends after 10 s of the process clock.
    const uint64_t deadline = gen_get_time_us() + 10000000;
    const uint8_t rdsr = 0x05;
    uint8_t status = 0;
    do {
      ok = spi_transfer(controller, &rdsr, 1, &status, 1, 0);
      if (ok && debug_opt) debug_spi(&rdsr, 1, &status, 1);
      if (ok && (status & 1) != 0 && gen_get_time_us() > deadline) ok = false;
    } while (ok && (status & 1) != 0);
  }
  unlock();
  return ok ? 0 : -1;
}
