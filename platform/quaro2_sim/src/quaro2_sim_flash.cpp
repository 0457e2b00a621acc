// The flash monitors of the simulated target: erase, program, calibrate
// and checksum as bus cycles on the devices of the bus.
#include "quaro2_sim.h"

namespace {

// Mailbox of the flash monitors: arguments at words 253 and 254, the
// status at 124, data from 125.
constexpr std::uint32_t kFirstArg = 253, kSecondArg = 254, kStatus = 124, kData = 125;
// Status of a failed operation: this bit and the failing address.
constexpr std::uint32_t kFailed = 0x4000000;
constexpr std::uint32_t kStop = 4, kErase = 8, kProgram = 12;

// Byte k (in memory order) of a value of `size` bytes in the processor's
// byte order.
std::uint32_t byte_of(std::uint32_t value, std::uint32_t size, std::uint32_t k, bool big) {
  return (value >> (8 * (big ? size - 1 - k : k))) & 0xFFu;
}

}  // namespace

bool QUARO2_SIM::is_flash_monitor(std::uint32_t id) {
  switch (id) {
    case MON_INTEL_8: case MON_INTEL_16: case MON_INTEL_32: case MON_INTEL_1616:
    case MON_AMD_8: case MON_AMD_16: case MON_AMD_32:
    case MON_AMD_8_MW: case MON_AMD_16_MW: case MON_AMD_32_MW:
    case MON_INTEL_CAL: case MON_CKSUM: case MON_KFDS:
      return true;
    default:
      return false;
  }
}

void QUARO2_SIM::write_unit(std::uint32_t address, std::uint32_t width, std::uint32_t value) {
  write(address, width, width == 4 ? value : value & ((1u << (8 * width)) - 1));
}

// The data unit of `width` bytes at a byte offset of the data buffer, in
// the processor's byte order.
std::uint32_t QUARO2_SIM::data_unit(std::uint32_t byte_offset, std::uint32_t width) const {
  std::uint32_t value = 0;
  for (std::uint32_t k = 0; k < width; ++k) {
    const std::uint32_t at = byte_offset + k;
    const std::uint32_t b = byte_of(m_mem[(kData + at / 4) & 255u], 4, at % 4, m_cfg.big_endian);
    value |= b << (8 * (m_cfg.big_endian ? width - 1 - k : k));
  }
  return value;
}

// The monitors reach the flash with accesses of its data width: commands
// are data-width stores and status is the low byte of a data-width load,
// the part's D7..0 whatever the processor's byte order.

// AMD data polling: DQ7 inverted and DQ5 clear while busy.  True when the
// poll ended (*ok: the byte read is the expected one); false when it never
// did.
bool QUARO2_SIM::amd_poll(std::uint32_t address, std::uint32_t width, std::uint32_t expected, bool* ok) {
  expected &= 0xFFu;
  for (std::uint32_t i = 0; i < kPollLimit; ++i) {
    const std::uint32_t b = read(address, width) & 0xFFu;
    if ((b & 0xA0u) != ((expected & 0x80u) ^ 0x80u)) {
      *ok = b == expected;
      return true;
    }
  }
  return false;
}

// Intel status polling with the registers' ready and error masks; a
// non-zero loop count is the time-out.  Ends in read-array mode.
bool QUARO2_SIM::intel_poll(std::uint32_t address, std::uint32_t width, std::uint32_t loops, bool* ok) {
  const bool pair = width == 4 && m_running_monitor == MON_INTEL_1616;
  auto status = [&]() {
    const std::uint32_t v = read(address, width);
    return pair ? v & (v >> 16) & 0xFFu : v & 0xFFu;
  };
  const std::uint32_t ready = m_regs[24] & 0xFFu, errors = m_regs[26] & 0xFFu;
  *ok = false;
  bool done = false;
  for (std::uint32_t i = 0; i < kPollLimit; ++i) {
    if ((status() & ready) != 0) {
      done = true;
      break;
    }
    if (loops != 0 && i + 1 >= loops) break;  // timed out
  }
  if (!done && loops == 0) return false;
  if (done) {
    *ok = (status() & errors) == 0;
    if (!*ok) write_unit(address, width, m_regs[21]);
  }
  write_unit(address, width, m_regs[16]);
  return true;
}

void QUARO2_SIM::flash_command(std::uint32_t cmd) {
  const std::uint32_t op = cmd & 0xFFu;
  if (m_monitor_busy) {
    // Only the stop command reaches a monitor that is still running.
    if (op != kStop) return;
    m_monitor_busy = false;
    if (m_calibrating) m_mem[kStatus] = static_cast<std::uint32_t>(m_calibrated_us * kLoopsPerUs);
    m_calibrating = false;
    return;
  }
  const std::uint32_t id = m_running_monitor;
  if (id == MON_INTEL_CAL) {
    if (op == kProgram) {
      m_calibrating = true;
      m_calibrated_us = 0;
      m_monitor_busy = true;
    }
    return;
  }
  const bool intel = id >= MON_INTEL_8 && id <= MON_INTEL_1616;
  const bool buffered = id >= MON_AMD_8_MW && id <= MON_AMD_32_MW;
  std::uint32_t width = 1;
  if (id == MON_INTEL_16 || id == MON_AMD_16 || id == MON_AMD_16_MW) width = 2;
  if (id == MON_INTEL_32 || id == MON_INTEL_1616 || id == MON_AMD_32 || id == MON_AMD_32_MW) width = 4;
  // Patched words: the AMD address mask, the Intel time-out loops.
  const std::uint32_t mask = m_mem[8 + (buffered ? 115 : 97)];
  const std::uint32_t loops = m_mem[8 + 83];
  const std::uint32_t first = m_mem[kFirstArg], second = m_mem[kSecondArg];
  const std::uint32_t unlock1 = first + (m_regs[23] & mask), unlock2 = first + (m_regs[24] & mask);
  auto amd_unlock = [&]() {
    write_unit(unlock1, width, m_regs[18] & 0xFFu);
    write_unit(unlock2, width, m_regs[17] & 0xFFu);
  };
  auto intel_unlocked = [&](std::uint32_t sector, bool* hung) {
    write_unit(sector, width, m_regs[23]);
    const std::uint32_t v = read(sector + 4, width);
    const bool locked = id == MON_INTEL_1616 ? ((v | v >> 16) & 1u) != 0 : (v & 1u) != 0;
    write_unit(sector, width, m_regs[16]);
    if (!locked) return true;
    write_unit(sector, width, m_regs[17]);
    write_unit(sector, width, m_regs[18]);
    bool ok = false;
    *hung = !intel_poll(sector, width, 0, &ok);
    return ok;
  };
  bool hung = false;
  std::uint32_t status = 0;
  // A failed program or erase is tried again, after a reset of an AMD
  // part, up to kFlashRetries times; the status of a command that succeeded
  // counts the retries it needed.
  std::uint32_t retries = 0;
  auto retry = [&](std::uint32_t* left) {
    if (*left == 0) return false;
    --*left;
    ++retries;
    if (!intel) write_unit(first, width, m_regs[16] & 0xFFu);
    return true;
  };
  bool failed = false;
  if (op == kErase) {
    std::uint32_t left = kFlashRetries;
    bool ok = false;
    do {
      ok = false;
      if (intel) {
        if (intel_unlocked(second, &hung) && !hung) {
          write_unit(second, width, m_regs[20]);
          write_unit(second, width, m_regs[18]);
          hung = !intel_poll(second, width, 0, &ok);
        }
      } else {
        write_unit(first, width, m_regs[16] & 0xFFu);
        amd_unlock();
        write_unit(unlock1, width, m_regs[19] & 0xFFu);
        amd_unlock();
        write_unit(second, width, m_regs[20] & 0xFFu);
        hung = !amd_poll(second, width, 0xFF, &ok);
      }
    } while (!ok && !hung && retry(&left));
    if (!ok) {
      failed = true;
      status = kFailed | (second & (kFailed - 1));
    }
  } else if (op == kProgram) {
    const std::uint32_t bytes = cmd >> 16;
    const std::uint32_t page = buffered ? 1u << ((cmd >> 8) & 0x1Fu) : width;
    bool ok = !intel || intel_unlocked(first, &hung);
    std::uint32_t at = 0;
    std::uint32_t left = kFlashRetries;
    while (ok && !hung && at < bytes) {
      const std::uint32_t address = second + at;
      std::uint32_t n = width;
      if (intel) {
        write_unit(address, width, m_regs[19]);
        write_unit(address, width, data_unit(at, width));
        hung = !intel_poll(address, width, loops, &ok);
      } else if (!buffered) {
        amd_unlock();
        write_unit(unlock1, width, m_regs[21] & 0xFFu);
        write_unit(address, width, data_unit(at, width));
        hung = !amd_poll(address, width, data_unit(at, width), &ok);
      } else {
        n = page - address % page;
        if (n > bytes - at) n = bytes - at;
        amd_unlock();
        write_unit(address, width, m_regs[21] & 0xFFu);
        write_unit(address, width, n / width - 1);
        for (std::uint32_t k = 0; k < n; k += width) write_unit(address + k, width, data_unit(at + k, width));
        write_unit(address, width, m_regs[22] & 0xFFu);
        const std::uint32_t last = n >= width ? n - width : 0;
        hung = !amd_poll(address + last, width, data_unit(at + last, width), &ok);
      }
      if (!ok && !hung && retry(&left)) {
        ok = true;  // the same word or buffer again
        continue;
      }
      if (!ok && !hung) {
        failed = true;
        status = kFailed | (address & (kFailed - 1));
      }
      left = kFlashRetries;
      at += n;
    }
    if (!ok && !failed) {
      failed = true;
      status = kFailed | ((second + at) & (kFailed - 1));
    }
  } else {
    return;
  }
  if (hung) {
    m_monitor_busy = true;
    return;
  }
  m_mem[kStatus] = failed ? status : retries;
}

// The checksum monitor: word sums and erased flags of address ranges, and
// the comparison of flash words with the words of its buffer.
void QUARO2_SIM::cksum_command(std::uint32_t cmd, std::uint32_t arg) {
  constexpr std::uint32_t kBuffer = 100;
  const std::uint32_t count = cmd >> 16;
  switch (cmd & 0xFFu) {
    case 4:
      for (std::uint32_t s = 0; s < count && kBuffer + 2 * s + 1 < 254; ++s) {
        const std::uint32_t address = m_mem[kBuffer + 2 * s], size = m_mem[kBuffer + 2 * s + 1];
        std::uint32_t sum = 0;
        bool erased = true;
        for (std::uint32_t i = 0; i + 4 <= size; i += 4) {
          const std::uint32_t word = read(address + i, 4);
          sum += word;
          erased = erased && word == 0xFFFFFFFFu;
        }
        m_mem[kBuffer + 2 * s] = sum;
        m_mem[kBuffer + 2 * s + 1] = erased ? 1 : 0;
      }
      break;
    case 12: {
      std::uint32_t verdict = 0;
      for (std::uint32_t i = 0; i < count && kBuffer + i < 254; ++i) {
        const std::uint32_t want = m_mem[kBuffer + i], have = read(arg + 4 * i, 4);
        if (have == want) continue;
        if ((have & want) != want) {
          verdict = 2;
          break;
        }
        verdict = 1;
      }
      m_mem[kBuffer] = verdict;
      break;
    }
    default:
      break;
  }
}

// The SPI monitor: the write bytes sit directly below the command area, the
// bytes read go to word 125 on.  The controller's registers are reached at
// the offsets of the monitor's patched register accesses (code words 20 to
// 26, offsets in bits 6 to 21).
void QUARO2_SIM::kfds_command(std::uint32_t cmd, std::uint32_t controller) {
  if (m_monitor_busy) {
    // Still polling the flash: only the stop command reaches it.
    if (cmd == kStop) m_monitor_busy = false;
    return;
  }
  const std::uint32_t write_length = cmd >> 22, read_length = (cmd >> 12) & 0x3FFu;
  auto reg = [&](std::uint32_t i) { return controller + ((m_mem[8 + 20 + i] >> 6) & 0xFFFFu); };
  const bool big = m_cfg.big_endian;
  auto exchange = [&](std::uint32_t out) {
    write(reg(1), 4, out & 0xFFu);
    return read(reg(0), 4) & 0xFFu;
  };
  auto begin = [&]() { write(reg(3), 4, 0x400); };
  auto end = [&]() { write(reg(3), 4, 0); };
  if ((cmd & 0x800u) != 0) {
    begin();
    exchange(0x06);
    end();
  }
  const std::uint32_t words = (write_length + 3) / 4;
  const std::uint32_t first_word = 254 - words;
  begin();
  for (std::uint32_t i = 0; i < write_length; ++i)
    exchange(byte_of(m_mem[(first_word + i / 4) & 255u], 4, i % 4, big));
  for (std::uint32_t i = 0; i < read_length && kData + i / 4 < 254; ++i) {
    std::uint32_t& word = m_mem[kData + i / 4];
    const std::uint32_t shift = 8 * (big ? 3 - i % 4 : i % 4);
    word = (word & ~(0xFFu << shift)) | exchange(0) << shift;
  }
  end();
  if ((cmd & 0x400u) != 0) {
    for (std::uint32_t i = 0;; ++i) {
      if (i == kPollLimit) {
        m_monitor_busy = true;
        return;
      }
      begin();
      exchange(0x05);
      const std::uint32_t status = exchange(0);
      end();
      if ((status & 1u) == 0) break;
    }
  }
}

std::uint32_t QUARO2_SPI_CONTROLLER::bus_read(std::uint32_t offset, std::uint32_t size) {
  (void)size;
  if (offset % m_stride != 0 || offset / m_stride >= 8) return 0;
  const std::uint32_t index = offset / m_stride;
  if (index == 0) m_reg[2] &= ~0x40u;
  return index == 1 ? 0 : m_reg[index];
}

void QUARO2_SPI_CONTROLLER::bus_write(std::uint32_t offset, std::uint32_t size, std::uint32_t value) {
  (void)size;
  if (offset % m_stride != 0 || offset / m_stride >= 8) return;
  switch (offset / m_stride) {
    case 0:
    case 2:
      break;  // read-only
    case 1:
      if ((m_reg[5] & 1u) != 0 && m_device != nullptr) {
        if (!m_selected) m_device->select();
        m_selected = true;
        m_reg[0] = m_device->transfer(static_cast<std::uint8_t>(value));
        m_reg[2] |= 0x40u;
        if ((m_reg[3] & 0x400u) == 0) end_transfer();
      }
      break;
    case 3:
      m_reg[3] = value & 0xFFFFu;
      if ((m_reg[3] & 0x400u) == 0) end_transfer();
      break;
    case 5:
      m_reg[5] = value & m_select_mask;
      break;
    default:
      m_reg[offset / m_stride] = value & 0xFFFFu;
      break;
  }
}

void QUARO2_SPI_CONTROLLER::end_transfer() {
  if (m_selected && m_device != nullptr) m_device->deselect();
  m_selected = false;
}
