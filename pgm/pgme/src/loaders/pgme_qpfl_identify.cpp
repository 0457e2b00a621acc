// Quad-SPI flash loader: the device table, identification of the flashes
// behind each loader (with the recovery of a flash left in a multi-line
// mode), the status and configuration registers, unprotection and busy
// polling.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core_ini.h"
#include "core_msg.h"
#include "pgme_diag.h"
#include "pgme_loader_scan.h"
#include "pgme_msgs.h"
#include "pgme_qpfl_algorithm.h"
#include "pgme_qpfl_internal.h"

using namespace pgme_qpfl;

// Columns: manufacturer and device name, manufacturer select, JEDEC
// manufacturer and device identifier, fifth identification byte, density in
// bits, sector size; page program time and opcode, chip erase with 0xC7,
// chip and sector erase time-outs, sector erase opcode, address bits, read
// opcode; status read bits, expected and protection mask, status write bits
// and value; configuration register present, written with 0x3E, its read
// opcode, read bits, quad-enable mask, write bits and value.
const QSPI_FLASH_DEVICE qspi_flash_devices[41] = {
    {"MORVANE", "QSPI_16Mb", 0x1, 0x20, 0xBA15, 0, 0x1000000, 0x10000, 5000, 0x02, 1, 250, 3, 0xD8, 24, 0x03, 8, 0x00, 0x9C, 8, 0x0000, 0, 0, 0x00, 0, 0x00, 0, 0x00},  // 0
    {"MORVANE", "QSPI_32Mb", 0x1, 0x20, 0xBA16, 0, 0x2000000, 0x10000, 5000, 0x02, 1, 250, 3, 0xD8, 24, 0x03, 8, 0x00, 0x9C, 8, 0x0000, 0, 0, 0x00, 0, 0x00, 0, 0x00},  // 1
    {"MORVANE", "QSPI_64Mb", 0x1, 0x20, 0xBA17, 0, 0x4000000, 0x10000, 5000, 0x02, 1, 250, 3, 0xD8, 24, 0x03, 8, 0x00, 0xDC, 8, 0x0000, 0, 0, 0x00, 0, 0x00, 0, 0x00},  // 2
    {"MORVANE", "QSPI_128Mb", 0x1, 0x20, 0xBA18, 0, 0x8000000, 0x10000, 5000, 0x02, 1, 250, 3, 0xD8, 24, 0x03, 8, 0x00, 0xDC, 8, 0x0000, 0, 0, 0x00, 0, 0x00, 0, 0x00},  // 3
    {"MORVANE", "QSPI_128Mb", 0x1, 0x20, 0xBB18, 0, 0x8000000, 0x10000, 5000, 0x02, 1, 250, 3, 0xD8, 24, 0x03, 8, 0x00, 0xDC, 8, 0x0000, 0, 0, 0x00, 0, 0x00, 0, 0x00},  // 4
    {"MORVANE", "QSPI_256Mb", 0x1, 0x20, 0xBA19, 0, 0x10000000, 0x10000, 5000, 0x02, 1, 250, 3, 0xD8, 32, 0x03, 8, 0x00, 0xDC, 8, 0x0000, 0, 0, 0x00, 0, 0x00, 0, 0x00},  // 5
    {"MORVANE", "QSPI_256Mb", 0x1, 0x20, 0xBB19, 0, 0x10000000, 0x10000, 5000, 0x02, 1, 250, 3, 0xD8, 32, 0x03, 8, 0x00, 0xDC, 8, 0x0000, 0, 0, 0x00, 0, 0x00, 0, 0x00},  // 6
    {"MORVANE", "QSPI_512Mb", 0x1, 0x20, 0xBA20, 0, 0x20000000, 0x10000, 5000, 0x02, 1, 250, 3, 0xD8, 32, 0x03, 8, 0x00, 0xDC, 8, 0x0000, 0, 0, 0x00, 0, 0x00, 0, 0x00},  // 7
    {"MORVANE", "QSPI_1024Mb", 0x1, 0x20, 0xBA21, 0, 0x40000000, 0x10000, 5000, 0x02, 1, 250, 3, 0xD8, 32, 0x03, 8, 0x00, 0xDC, 8, 0x0000, 0, 0, 0x00, 0, 0x00, 0, 0x00},  // 8
    {"Atmel", "QSPI_16Mb", 0x2, 0x1F, 0x8600, 0, 0x1000000, 0x1000, 3000, 0x02, 0, 28, 1, 0x20, 24, 0x03, 8, 0x00, 0x8C, 8, 0x0000, 1, 1, 0x3F, 8, 0x80, 8, 0x80},  // 9
    {"Macronix", "QSPI_8Mb", 0xFFFFFFFF, 0xC2, 0x2014, 0, 0x800000, 0x1000, 3000, 0x02, 0, 15, 1, 0x20, 24, 0x03, 8, 0x40, 0xFC, 8, 0x0040, 0, 0, 0x00, 0, 0x00, 0, 0x00},  // 10
    {"Macronix", "QSPI_16Mb", 0xFFFFFFFF, 0xC2, 0x2015, 0, 0x1000000, 0x1000, 3000, 0x02, 0, 30, 1, 0x20, 24, 0x03, 8, 0x40, 0xFC, 8, 0x0040, 0, 0, 0x00, 0, 0x00, 0, 0x00},  // 11
    {"Macronix", "QSPI_16Mb", 0xFFFFFFFF, 0xC2, 0x2415, 0, 0x1000000, 0x1000, 3000, 0x02, 0, 30, 1, 0x20, 24, 0x03, 8, 0x40, 0xFC, 8, 0x0040, 0, 0, 0x00, 0, 0x00, 0, 0x00},  // 12
    {"Macronix", "QSPI_16Mb", 0xFFFFFFFF, 0xC2, 0x2515, 0, 0x1000000, 0x1000, 3000, 0x02, 0, 30, 1, 0x20, 24, 0x03, 8, 0x40, 0xFC, 8, 0x0040, 0, 0, 0x00, 0, 0x00, 0, 0x00},  // 13
    {"Macronix", "QSPI_32Mb", 0xFFFFFFFF, 0xC2, 0x5E16, 0, 0x2000000, 0x1000, 3000, 0x02, 0, 50, 1, 0x20, 24, 0x03, 8, 0x40, 0xFC, 8, 0x0040, 0, 0, 0x00, 0, 0x00, 0, 0x00},  // 14
    {"Macronix", "QSPI_64Mb", 0xFFFFFFFF, 0xC2, 0x2017, 0, 0x4000000, 0x1000, 3000, 0x02, 0, 80, 1, 0x20, 24, 0x03, 8, 0x40, 0xFC, 8, 0x0040, 0, 0, 0x00, 0, 0x00, 0, 0x00},  // 15
    {"Macronix", "QSPI_128Mb", 0xFFFFFFFF, 0xC2, 0x2018, 0, 0x8000000, 0x1000, 3000, 0x02, 0, 200, 1, 0x20, 24, 0x03, 8, 0x40, 0xFC, 8, 0x0040, 0, 0, 0x00, 0, 0x00, 0, 0x00},  // 16
    {"Macronix", "QSPI_256Mb", 0xFFFFFFFF, 0xC2, 0x2019, 0, 0x10000000, 0x1000, 3000, 0x02, 0, 400, 1, 0x20, 32, 0x03, 8, 0x40, 0xFC, 8, 0x0040, 0, 0, 0x00, 0, 0x00, 0, 0x00},  // 17
    {"Numonyx", "QSPI_16Mb", 0xFFFFFFFF, 0x20, 0xBA15, 0, 0x1000000, 0x10000, 5000, 0x02, 1, 250, 3, 0xD8, 24, 0x03, 8, 0x00, 0x9C, 8, 0x0000, 0, 0, 0x00, 0, 0x00, 0, 0x00},  // 18
    {"Numonyx", "QSPI_32Mb", 0xFFFFFFFF, 0x20, 0xBA16, 0, 0x2000000, 0x10000, 5000, 0x02, 1, 250, 3, 0xD8, 24, 0x03, 8, 0x00, 0x9C, 8, 0x0000, 0, 0, 0x00, 0, 0x00, 0, 0x00},  // 19
    {"Numonyx", "QSPI_64Mb", 0xFFFFFFFF, 0x20, 0xBA17, 0, 0x4000000, 0x10000, 5000, 0x02, 1, 250, 3, 0xD8, 24, 0x03, 8, 0x00, 0xDC, 8, 0x0000, 0, 0, 0x00, 0, 0x00, 0, 0x00},  // 20
    {"Numonyx", "QSPI_128Mb", 0xFFFFFFFF, 0x20, 0xBA18, 0, 0x8000000, 0x10000, 5000, 0x02, 1, 250, 3, 0xD8, 24, 0x03, 8, 0x00, 0xDC, 8, 0x0000, 0, 0, 0x00, 0, 0x00, 0, 0x00},  // 21
    {"Numonyx", "QSPI_128Mb", 0xFFFFFFFF, 0x20, 0xBB18, 0, 0x8000000, 0x10000, 5000, 0x02, 1, 250, 3, 0xD8, 24, 0x03, 8, 0x00, 0xDC, 8, 0x0000, 0, 0, 0x00, 0, 0x00, 0, 0x00},  // 22
    {"Numonyx", "QSPI_256Mb", 0xFFFFFFFF, 0x20, 0xBA19, 0, 0x10000000, 0x10000, 5000, 0x02, 1, 250, 3, 0xD8, 32, 0x03, 8, 0x00, 0xDC, 8, 0x0000, 0, 0, 0x00, 0, 0x00, 0, 0x00},  // 23
    {"Numonyx", "QSPI_256Mb", 0xFFFFFFFF, 0x20, 0xBB19, 0, 0x10000000, 0x10000, 5000, 0x02, 1, 250, 3, 0xD8, 32, 0x03, 8, 0x00, 0xDC, 8, 0x0000, 0, 0, 0x00, 0, 0x00, 0, 0x00},  // 24
    {"Numonyx", "QSPI_512Mb", 0xFFFFFFFF, 0x20, 0xBA20, 0, 0x20000000, 0x10000, 5000, 0x02, 1, 250, 3, 0xD8, 32, 0x03, 8, 0x00, 0xDC, 8, 0x0000, 0, 0, 0x00, 0, 0x00, 0, 0x00},  // 25
    {"Numonyx", "QSPI_1024Mb", 0xFFFFFFFF, 0x20, 0xBA21, 0, 0x40000000, 0x10000, 5000, 0x02, 1, 250, 3, 0xD8, 32, 0x03, 8, 0x00, 0xDC, 8, 0x0000, 0, 0, 0x00, 0, 0x00, 0, 0x00},  // 26
    {"Spansion", "QSPI_32Mb", 0xFFFFFFFF, 0x01, 0x0215, 0, 0x2000000, 0x10000, 3000, 0x02, 0, 64, 2, 0xD8, 24, 0x03, 8, 0x00, 0x9C, 16, 0x0002, 1, 0, 0x35, 8, 0x02, 0, 0x00},  // 27
    {"Spansion", "QSPI_64Mb", 0xFFFFFFFF, 0x01, 0x0216, 0, 0x4000000, 0x10000, 3000, 0x02, 0, 128, 2, 0xD8, 24, 0x03, 8, 0x00, 0x9C, 16, 0x0002, 1, 0, 0x35, 8, 0x02, 0, 0x00},  // 28
    {"Spansion", "QSPI_128Mb", 0xFFFFFFFF, 0x01, 0x2018, 1, 0x8000000, 0x10000, 3000, 0x02, 0, 256, 2, 0xD8, 24, 0x03, 8, 0x00, 0x9C, 16, 0x0002, 1, 0, 0x35, 8, 0x02, 0, 0x00},  // 29
    {"Spansion", "QSPI_128Mb", 0xFFFFFFFF, 0x01, 0x2018, 0, 0x8000000, 0x40000, 3000, 0x02, 0, 256, 8, 0xD8, 24, 0x03, 8, 0x00, 0x9C, 16, 0x0002, 1, 0, 0x35, 8, 0x02, 0, 0x00},  // 30
    {"Spansion", "QSPI_256Mb", 0xFFFFFFFF, 0x01, 0x0219, 1, 0x10000000, 0x10000, 750, 0x12, 0, 330, 11, 0xDC, 32, 0x13, 8, 0x00, 0x9C, 16, 0x0002, 1, 0, 0x35, 8, 0x02, 0, 0x00},  // 31
    {"Spansion", "QSPI_256Mb", 0xFFFFFFFF, 0x01, 0x0219, 0, 0x10000000, 0x40000, 750, 0x12, 0, 330, 11, 0xDC, 32, 0x13, 8, 0x00, 0x9C, 16, 0x0002, 1, 0, 0x35, 8, 0x02, 0, 0x00},  // 32
    {"Spansion", "QSPI_512Mb", 0xFFFFFFFF, 0x01, 0x0220, 0, 0x20000000, 0x40000, 750, 0x12, 0, 460, 3, 0xDC, 32, 0x13, 8, 0x00, 0x9C, 16, 0x0002, 1, 0, 0x35, 8, 0x02, 0, 0x00},  // 33
    {"Winbond", "QSPI_4Mb", 0x4, 0xEF, 0x4013, 0, 0x400000, 0x1000, 3000, 0x02, 0, 4, 1, 0x20, 24, 0x03, 8, 0x00, 0x9C, 16, 0x0002, 1, 0, 0x35, 8, 0x02, 0, 0x00},  // 34
    {"Winbond", "QSPI_8Mb", 0x4, 0xEF, 0x4014, 0, 0x800000, 0x1000, 3000, 0x02, 0, 6, 1, 0x20, 24, 0x03, 8, 0x00, 0x9C, 16, 0x0002, 1, 0, 0x35, 8, 0x02, 0, 0x00},  // 35
    {"Winbond", "QSPI_16Mb", 0x4, 0xEF, 0x4015, 0, 0x1000000, 0x1000, 3000, 0x02, 0, 10, 1, 0x20, 24, 0x03, 8, 0x00, 0x9C, 16, 0x0002, 1, 0, 0x35, 8, 0x02, 0, 0x00},  // 36
    {"Winbond", "QSPI_32Mb", 0x4, 0xEF, 0x4016, 0, 0x2000000, 0x1000, 3000, 0x02, 0, 15, 1, 0x20, 24, 0x03, 8, 0x00, 0x9C, 16, 0x0002, 1, 0, 0x35, 8, 0x02, 0, 0x00},  // 37
    {"Winbond", "QSPI_64Mb", 0x4, 0xEF, 0x4017, 0, 0x4000000, 0x1000, 3000, 0x02, 0, 30, 1, 0x20, 24, 0x03, 8, 0x00, 0x9C, 16, 0x0002, 1, 0, 0x35, 8, 0x02, 0, 0x00},  // 38
    {"Winbond", "QSPI_128Mb", 0x4, 0xEF, 0x4018, 0, 0x8000000, 0x1000, 3000, 0x02, 0, 40, 1, 0x20, 24, 0x03, 8, 0x00, 0x9C, 16, 0x0002, 1, 0, 0x35, 8, 0x02, 0, 0x00},  // 39
    {"", "", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// ---------------------------------------------------------------------------
// Identification.

std::string PGME_QPFL_ALGORITHM::identify_flash() {
  bool ok = load_loader_instruction(kIdle, false);
  std::string name;
  bool numonyx = false;
  bool unknown = false;  // an identifier was read that no row holds
  for (std::uint32_t p = 0; p < chain_size() && ok; ++p) {
    if (!m_device_states[p].active()) continue;
    QPFL_DEVICE_INFO& info = m_device_info[p];
    m_manufacturer_id = 0;
    m_device_id = 0;
    pgme_debug_log("Reading Device ID of Device %d", static_cast<int>(p));
    if (info.io_width == 1 && (!power_mode_command(false) || !power_mode_command(true))) {
      ok = false;
      break;
    }
    ok = read_flash_id(2, false);
    if (ok && info.device_count > 1) ok = read_flash_id(1, true);
    const std::uint32_t mfc = static_cast<std::uint32_t>(cfg_get_int_value("PGM_PFL_QSPI_MFC", 0));
    if (!ok) break;
    for (std::uint32_t r = 0;; ++r) {
      const QSPI_FLASH_DEVICE& d = qspi_flash_devices[r];
      if (d.manufacturer_id == 0 && d.device_id == 0 && d.sector_size == 0) {
        unknown = true;
        break;
      }
      if (d.manufacturer_id != m_manufacturer_id || d.device_id != m_device_id) continue;
      if (d.manufacturer_select != 0xFFFFFFFFu && (d.manufacturer_select & mfc) == 0) continue;
      if (m_manufacturer_id == 1 && (m_device_id == 0x2018 || m_device_id == 0x0219) && d.extended_id != m_extended_id)
        continue;
      const int n = info.device_count;
      name = n == 1 ? std::string(d.device_name) : std::string(d.device_name) + "*" + std::to_string(n);
      pgme_debug_log(
          "Total of %d %s Quad SPI Flash device detected (%d*%s ==> QSPI_%dMb) - each density is %dMb and each "
          "sector size is %dKB",
          n, d.manufacturer_name, n, d.device_name, static_cast<int>((std::uint64_t(d.density_bits) * n) >> 20),
          static_cast<int>(d.density_bits >> 20), static_cast<int>(d.sector_size / 1024));
      info.flash_index = r;
      if (d.manufacturer_id == 0x20) numonyx = true;
      compute_frame_figures(p);
      pgme_debug_log("Device %d data shift info - Count ==> %d, Last Remaining Byte ==> %d, Last Valid Bit ==> %d",
                     static_cast<int>(p + 1), static_cast<int>(info.frame_count),
                     static_cast<int>(info.last_frame_bytes), static_cast<int>(info.last_valid_bit));
      ok = unprotect_devices();
      if (ok && d.address_bits == 32) ok = write_enable() && enable_4byte_addressing();
      break;
    }
  }
  if (name.empty()) {
    find_active_index();
    QPFL_DEVICE_INFO& info = m_device_info[m_active_index];
    if (info.is_trimode && info.io_width != 4) {
      info.io_width = static_cast<std::uint8_t>(info.io_width * 2);
      // The recovery writes are chain traffic: a failed one ends the
      // identification instead of being taken for an unknown flash.
      if (!configure_numonyx(false)) return std::string();
      return identify_flash();
    }
    if (unknown && !m_name_query) {
      // The fifth byte tells the rows of these identifiers apart.
      const bool extended = m_manufacturer_id == 1 && (m_device_id == 0x2018 || m_device_id == 0x0219);
      char extra[32] = "";
      if (extended) std::snprintf(extra, sizeof extra, ", extended ID 0x%02X", m_extended_id);
      char text[160];
      std::snprintf(text, sizeof text,
                    "unsupported Quad SPI Flash device (manufacturer ID 0x%02X, device ID 0x%04X%s) on device %u",
                    m_manufacturer_id, m_device_id, extra, m_active_index + 1);
      post_qpfl(make_msg_EPGME_PROCESSING_ERROR(text));
    }
  } else if (numonyx && ok) {
    ok = configure_numonyx(true);
  }
  return ok ? name : std::string();
}

bool PGME_QPFL_ALGORITHM::configure_numonyx(bool after_identification) {
  bool ok = true;
  if (!after_identification) {
    find_active_index();
    const std::uint32_t w = m_device_info[m_active_index].io_width;
    pgme_debug_log(w == 4 ? "Trying Nymonyx Quad Mode" : "Trying Nymonyx Dual Mode");
    ok = write_register_multi_io(0xB1, 16, 0xFFEF, w);
    ok = delay(200000) && ok;
    if (ok) ok = write_register_multi_io(0x81, 8, 0xFB, w) && delay(1);
    if (ok) ok = write_register_multi_io(0x61, 8, 0xCF, w);
    ok = delay(1) && ok;
    if (!ok) return false;
  } else {
    std::uint32_t value = 0;
    if (!set_loader_control(2) || !read_flash_register(0xB5, 16, &value)) return false;
    bool rewrite = (value & 0x1CF0) != 0x0CF0;
    if (!rewrite) {
      if (!set_loader_control(1) || !read_flash_register(0xB5, 16, &value)) return false;
      rewrite = (value & 0x1CF0) != 0x0CF0;
    }
    if (rewrite && (!write_flash_register(0xB1, 16, 0xEFFF) || !wait_until_ready(1, false))) return false;
  }
  if (cfg_is_on("PGM_QPFL_NUMONYX_SPECIAL_REG_DEBUG", false)) {
    const std::uint8_t opcodes[] = {0xB5, 0x85, 0x65, 0x05, 0x70};
    for (std::uint32_t control : {2u, 1u}) {
      if (!set_loader_control(control)) return false;
      for (std::uint8_t op : opcodes) {
        std::uint32_t v = 0;
        if (!read_flash_register(op, op == 0xB5 ? 16 : 8, &v)) return false;
      }
    }
    if (!set_loader_control(2)) return false;
  }
  return true;
}

std::uint32_t PGME_QPFL_ALGORITHM::check_silicon_id(std::uint32_t) {
  allocate_device_info();
  if (!read_hub_info() || !wait_for_flash_grant()) return kQpflAll;
  std::uint32_t count = 0;
  bool ok = true;
  for (std::uint32_t p = 0; p < chain_size() && ok; ++p) {
    (void)select_devices(kQpflAll, p, kQpflAll, 0);
    if (!m_device_states[p].active()) continue;
    // A flash still busy with an erase an earlier (stopped or failed) run
    // did not wait for answers no identification.
    if (!wait_idle_before_identification(p)) {
      ok = false;
      break;
    }
    const std::string name = identify_flash();
    if (name.empty()) {
      ok = false;
      break;
    }
    const PGM_CHAIN_ELEMENT* element = (*m_chain)[p];
    const PGM_DEVICE* child = element->get_sec_device(0);
    const std::uint64_t image = child->get_pcf_info()->get_pcf_file_info(child->get_name()).at(0).get_device_bit_count();
    if (image > get_total_density_bits(p)) {
      post_qpfl(make_msg_EPGME_QPFL_POF_SIZE_MISMATCH(static_cast<int>(image >> 20),
                                                 static_cast<int>(get_total_density_bits(p) >> 20)));
      ok = false;
    } else {
      ++count;
    }
  }
  return ok ? count : 0;
}

std::string PGME_QPFL_ALGORITHM::detect_flash_name(std::uint32_t device_index) {
  if (device_index >= chain_size() || !check_known_device_chain()) return std::string();
  std::string name;
  JLK_OPEN* opened = nullptr;
  bool ok = request_hardware();
  if (ok) {
    ok = pgme_loader_open_chain(m_chain_handle, &opened, false);
    if (opened != nullptr) {
      if (!m_device_handles) m_device_handles.reset(new JLK_OPEN*[chain_size() + 1]());
      m_device_handles[0] = opened;
      m_open_count = 1;
    }
  }
  bool unlocked = false;
  if (ok) {
    m_device_states[device_index].set_flag(0, true);
    m_name_query = true;
    allocate_device_info();
    if (read_hub_info() && wait_for_flash_grant()) {
      name = identify_flash();
      (void)leave_loader();
    }
    unlocked = jlk_unlock(opened) == JLK_OK;
  }
  m_device_states[device_index].set_flag(0, false);
  if (unlocked) (void)terminate();
  m_name_query = false;
  return name;
}

// ---------------------------------------------------------------------------
// Active devices.

std::uint32_t PGME_QPFL_ALGORITHM::get_total_active() const {
  std::uint32_t result = 0;
  for (std::uint32_t i = 0; i < chain_size(); ++i) result += m_device_states[i].active() ? 1 : 0;
  if (result != 0 && result != 1) internal_error_qpfl("result == 0 || result == 1", __LINE__);
  return result;
}

std::vector<std::uint8_t> PGME_QPFL_ALGORITHM::save_active_devices() const {
  std::vector<std::uint8_t> saved(chain_size());
  for (std::uint32_t i = 0; i < chain_size(); ++i) saved[i] = m_device_states[i].active() ? 1 : 0;
  return saved;
}

void PGME_QPFL_ALGORITHM::clear_active_devices() {
  for (std::uint32_t i = 0; i < chain_size(); ++i) m_device_states[i].set_flag(0, false);
}

void PGME_QPFL_ALGORITHM::restore_active_devices(const std::vector<std::uint8_t>& saved) {
  for (std::uint32_t i = 0; i < chain_size() && i < saved.size(); ++i) m_device_states[i].set_flag(0, saved[i] != 0);
}

std::uint32_t PGME_QPFL_ALGORITHM::active_position() const {
  for (std::uint32_t i = 0; i < chain_size(); ++i)
    if (m_device_states[i].active()) return i;
  return kQpflAll;
}

// ---------------------------------------------------------------------------
// Status and configuration registers.

bool PGME_QPFL_ALGORITHM::send_read_status() {
  std::vector<PGM_BIT_ARRAY> tdi;
  command_frames(0x05, 0, 0, &tdi, nullptr, nullptr, nullptr);
  return load_loader_instruction(kFirstPass, false) && load_chain_ir(PGM_INSTR_USER1, false) && shift(tdi);
}

bool PGME_QPFL_ALGORITHM::capture_status(std::vector<PGM_BIT_ARRAY>* tdo) {
  std::vector<PGM_BIT_ARRAY> tdi;
  std::uint32_t leading = 0, trailing = 0;
  fields(kCommandFrameBits, &tdi, tdo, &leading, &trailing);
  return load_loader_instruction(kSecond2Bytes, false) && load_chain_ir(PGM_INSTR_USER1, false) &&
         shift_capture(tdi, *tdo, leading, trailing, 0);
}

int PGME_QPFL_ALGORITHM::read_status_register() {
  std::vector<PGM_BIT_ARRAY> tdo;
  if (!capture_status(&tdo)) return -1;
  const std::uint32_t p = active_position();
  const QSPI_FLASH_DEVICE& d = row(p, __LINE__);
  const std::uint32_t value = captured_value(tdo[p], d.status_read_bits);
  pgme_debug_log("Flash status register is 0x%04X", value);
  const std::uint32_t masked = value & d.status_protect_mask;
  if (masked == d.status_expected) return 0;
  pgme_debug_log("Flash status register is 0x%04X and need to be re-written 0x%04X", masked, d.status_expected);
  return 1;
}

int PGME_QPFL_ALGORITHM::check_status_register() {
  if (get_total_active() != 1) internal_error_qpfl("this->get_total_active() == 1", __LINE__);
  if (!set_loader_control(2) || !send_read_status()) return -1;
  int r = read_status_register();
  if (r == 0) {
    // The other flash of a multi-flash loader must be clean too.
    if (!set_loader_control(1) || !send_read_status()) return -1;
    r = read_status_register();
  }
  return r;
}

bool PGME_QPFL_ALGORITHM::write_status_register() {
  if (!write_enable()) return false;
  const std::uint32_t p = active_position();
  const QSPI_FLASH_DEVICE& d = row(p, __LINE__);
  pgme_debug_log("Unprotect device %d by writing to status register with value 0x%04X", static_cast<int>(p),
                 d.status_write_value);
  std::vector<PGM_BIT_ARRAY> tdi;
  command_frames(0x01, d.status_write_bits, d.status_write_value, &tdi, nullptr, nullptr, nullptr);
  if (!load_loader_instruction(kFirstPass, false) || !load_chain_ir(PGM_INSTR_USER1, false)) return false;
  pgme_debug_log("Unprotect flash device");
  if (!shift(tdi)) return false;
  return load_loader_instruction(d.status_write_bits == 8 ? kSecond2Bytes : kSecond3Bytes, false) &&
         load_chain_ir(PGM_INSTR_USER1, false) && shift(tdi);
}

int PGME_QPFL_ALGORITHM::check_config_register() {
  if (get_total_active() != 1) internal_error_qpfl("this->get_total_active() == 1", __LINE__);
  find_active_index();
  const QSPI_FLASH_DEVICE& d = row(m_active_index, __LINE__);
  if (d.config_read_bits != 8) internal_error_qpfl("get_read_cfg_size(m_active_index) == 8", __LINE__);
  if (!set_loader_control(1)) return -1;
  std::vector<PGM_BIT_ARRAY> tdi, tdo;
  std::uint32_t leading = 0, trailing = 0;
  command_frames(static_cast<std::uint8_t>(d.config_read_opcode), 0, 0, &tdi, &tdo, &leading, &trailing);
  if (!load_loader_instruction(kFirstPass, false) || !load_chain_ir(PGM_INSTR_USER1, false) || !shift(tdi))
    return -1;
  if (!load_loader_instruction(kSecond2Bytes, false) || !load_chain_ir(PGM_INSTR_USER1, false) ||
      !shift_capture(tdi, tdo, leading, trailing, 0))
    return -1;
  return static_cast<int>(captured_value(tdo[m_active_index], 8) & d.config_quad_mask);
}

bool PGME_QPFL_ALGORITHM::write_config_register() {
  if (!write_enable()) return false;
  const QSPI_FLASH_DEVICE& d = row(active_position(), __LINE__);
  std::vector<PGM_BIT_ARRAY> tdi;
  std::uint32_t bits = d.status_write_bits;
  if (d.config_write_3e == 0) {
    command_frames(0x01, d.status_write_bits, d.status_write_value, &tdi, nullptr, nullptr, nullptr);
  } else {
    bits = d.config_write_bits;
    command_frames(0x3E, d.config_write_bits, d.config_write_value, &tdi, nullptr, nullptr, nullptr);
  }
  return two_pass(tdi, bits == 16 ? kSecond3Bytes : kSecond2Bytes);
}

bool PGME_QPFL_ALGORITHM::unprotect_devices() {
  const std::vector<std::uint8_t> saved = save_active_devices();
  clear_active_devices();
  bool ok = true;
  for (std::uint32_t p = 0; p < chain_size() && ok; ++p) {
    if (!saved[p]) continue;
    m_device_states[p].set_flag(0, true);
    const int r = check_status_register();
    if (r < 0) {
      ok = false;
    } else if (r == 1) {
      ok = write_status_register() && wait_until_ready(1, false);
      if (ok && check_status_register() != 0) {
        ok = write_status_register() && wait_until_ready(1, false);
        // A flash still protected (or whose status cannot be read) after the
        // second rewrite must not be erased or programmed.
        if (ok && check_status_register() != 0) ok = false;
      }
    }
    if (ok && row(p, __LINE__).has_config_register) {
      const int c = check_config_register();
      if (c < 0) {
        ok = false;
      } else if (c == 0) {
        ok = write_config_register() && wait_until_ready(1, false);
        // The loader's quad transfers need the bit: one that will not set
        // fails the flash.
        if (ok && check_config_register() <= 0) ok = false;
      }
    }
    m_device_states[p].set_flag(0, false);
  }
  restore_active_devices(saved);
  return ok;
}

bool PGME_QPFL_ALGORITHM::read_busy_bit() {
  std::vector<PGM_BIT_ARRAY> tdo;
  if (!capture_status(&tdo)) return false;
  const bool busy = tdo[active_position()].get(16);
  if (!busy) return true;
  if (delay(100)) {
    const JLK_ERROR code = jlk_flush(handle());
    if (code != JLK_OK) pgme_report_jlk_error(code);
  }
  return false;
}

bool PGME_QPFL_ALGORITHM::wait_idle_before_identification(std::uint32_t position) {
  std::uint32_t limit_s = 0;
  for (const QSPI_FLASH_DEVICE* d = qspi_flash_devices; d->sector_size != 0; ++d)
    limit_s = std::max(limit_s, d->bulk_erase_time_s);
  // Both flashes of a loader driving several answer through its control.
  const std::uint32_t selectors = m_device_info[position].device_count > 1 ? 2 : 1;
  const std::uint64_t start = now_s_qpfl();
  for (;;) {
    if (user_stop()) return false;
    bool busy = false;
    for (std::uint32_t k = 0; k < selectors && !busy; ++k) {
      if (!set_loader_control(k == 0 ? 2 : 1) || !send_read_status()) return false;
      std::vector<PGM_BIT_ARRAY> tdo;
      if (!capture_status(&tdo)) return false;
      const std::uint32_t status = captured_value(tdo[position], 8);
      busy = (status & 1u) != 0 && status != 0xFFu;
    }
    if (!busy) return true;
    if (now_s_qpfl() - start > limit_s) {
      char text[128];
      std::snprintf(text, sizeof text, "the Quad SPI Flash device on device %u stayed busy for %u s", position + 1,
                    limit_s);
      post_qpfl(make_msg_EPGME_PROCESSING_ERROR(text));
      return false;
    }
    if (!delay(100000)) return false;
  }
}

bool PGME_QPFL_ALGORITHM::is_ready() {
  if (get_total_active() != 1) internal_error_qpfl("this->get_total_active() == 1", __LINE__);
  return send_read_status() && read_busy_bit();
}

bool PGME_QPFL_ALGORITHM::wait_until_ready(std::uint32_t timeout_s, bool show_progress) {
  const std::uint64_t start = now_s_qpfl();
  const std::vector<std::uint8_t> pending = save_active_devices();
  std::vector<bool> done(chain_size());
  for (std::uint32_t i = 0; i < chain_size(); ++i) done[i] = pending[i] == 0;
  clear_active_devices();
  if (show_progress) set_percent_complete(0);
  bool polling = true, first_poll = true, timed_out = false, stopped = false, all = false;
  for (;;) {
    if (user_stop()) {
      stopped = true;
      break;
    }
    all = std::all_of(done.begin(), done.end(), [](bool d) { return d; });
    if (all) {
      if (show_progress && polling) set_percent_complete(100);
      break;
    }
    const std::uint64_t elapsed = now_s_qpfl() - start;
    if (elapsed > timeout_s) {
      timed_out = true;
      pgme_debug_log("timeout");
    }
    for (std::uint32_t i = 0; i < chain_size(); ++i) {
      if (!pending[i] || done[i]) continue;
      m_device_states[i].set_flag(0, true);
      done[i] = is_ready();
      m_device_states[i].set_flag(0, false);
      if (first_poll) {
        first_poll = false;
        if (done[i]) {
          polling = false;
          m_use_bulk_erase = false;
          pgme_debug_log("Polling inactivated");
        }
      }
    }
    if (show_progress && polling && timeout_s != 0)
      set_percent_complete(static_cast<std::uint32_t>(std::min<std::uint64_t>(elapsed * 100 / timeout_s, 100)));
    if (timed_out) break;
  }
  restore_active_devices(pending);
  return !stopped && !timed_out && all;
}
