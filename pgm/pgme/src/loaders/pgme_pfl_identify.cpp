// Parallel flash loader: settings, loader discovery, the access handshake and
// CFI identification of the flashes behind the loader.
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
// Initialization and CFI identification.

void PGME_PFL_ALGORITHM::read_settings() {
  SETTINGS& s = settings();
  s.word_pulse_us = static_cast<std::uint32_t>(cfg_get_int_value("PGM_FLASH_WORD_PGM_PULSE_US", 0));
  s.buffer_pulse_us = static_cast<std::uint32_t>(cfg_get_int_value("PGM_FLASH_BUFF_PGM_PULSE_US", 0));
  s.program_retries = static_cast<std::uint32_t>(cfg_get_int_value("PGM_PFL_PGM_N_RETRY", 2));
  s.use_word_mode = cfg_is_on("PGM_FLASH_USE_WORD_PGM_MODE", false);
  s.default_mode = cfg_is_on("PGM_PFL_DEFAULT_MODE", false);
  s.overwrite_set = cfg_is_on("PGM_PFL_OVERWRITE_PARAM_INTEL_NSPANSION", false);
  s.set_intel = cfg_is_on("PGM_PFL_PARAM_INTEL_NSPANSION", false);
  s.overwrite_mode = cfg_is_on("PGM_PFL_OVERWRITE_PARAM_WORD_NBUFFER", false);
  s.mode_word = cfg_is_on("PGM_PFL_PARAM_WORD_NBUFFER", false);
  s.fifosm_retries = static_cast<std::uint32_t>(cfg_get_int_value("PGM_PFL_FIFOSM_N_RETRY", 2));
  s.overwrite_read_status = cfg_is_on("PGM_PFL_OVERWRITE_FIFOSM_N_READ_STATUS", false);
  s.read_status = static_cast<std::uint32_t>(cfg_get_int_value("PGM_PFL_FIFOSM_N_READ_STATUS", 2000));
  s.second_attempts = static_cast<std::uint32_t>(cfg_get_int_value("PGM_PFL_FIFOSM_N_SECOND_ATTEMPTS", 2));
  s.third_attempts = static_cast<std::uint32_t>(cfg_get_int_value("PGM_PFL_FIFOSM_N_THIRD_ATTEMPTS", 2));
  s.overwrite_id = cfg_is_on("PGM_PFL_OVERWRITE_CFI_DEVICE_ID", false);
  s.device_id = static_cast<std::uint32_t>(cfg_get_int_value("PGM_PFL_CFI_DEVICE_ID", 0));
  s.device_id_ext = static_cast<std::uint32_t>(cfg_get_int_value("PGM_PFL_CFI_DEVICE_ID_SPANSION", 0));
  s.force_fast = cfg_is_on("PGM_IP_FORCE_USE_FAST_WISP", false);
  s.extra_clocks = cfg_get_int_value("PGM_IP_FAST_CABLE_EXTRA_CLK", 2);
  s.extensive_debug = cfg_is_on("PGME_PFL_EXTENSIVE_DEBUG_MSG", false);
}

bool PGME_PFL_ALGORITHM::measure_cable() {
  m_fast_cable = false;
  m_cable_mhz = 8;
  if (jlk_lock_chain(m_chain_handle, pgme::kLockTimeoutMs) == JLK_OK) {
    std::uint32_t clock = 0;
    if (jlk_get_parameter(m_chain_handle, "JtagClock", &clock) == JLK_OK && clock > 10000000) {
      m_fast_cable = true;
      m_cable_mhz = clock / 1000000;
    }
    // A chain the cable keeps locked stops the run.
    if (!pgme_check_jlk(jlk_unlock_chain(m_chain_handle))) return false;
  }
  if (!m_fast_cable && settings().force_fast) {
    m_fast_cable = true;
    m_cable_mhz = 24;
  }
  m_extra_clocks = m_fast_cable ? static_cast<std::uint32_t>(std::min(3, std::max(1, settings().extra_clocks))) : 0;
  pgme_debug_log("USB-Wisp II extra clock cycle: %u", m_extra_clocks);
  return true;
}

bool PGME_PFL_ALGORITHM::discover_loader(std::uint32_t position, bool measure) {
  m_hardware_name = pgme_sld_hardware_name(m_hardware_id, m_quiet);
  if (m_hardware_name == nullptr) return false;
  if (measure && !measure_cable()) return false;
  std::uint32_t count = 0;
  const SLD_DEVICE_ID* devices = nullptr;
  SLD_ERROR listed = SLD_OK;
  if (!pgme_sld_device_list(m_hardware_name, chain_size(), true, &count, &devices, &listed)) {
    // The hub's own error when a request failed; a list of another length
    // than the chain's is named by its two counts.
    if (!m_quiet) pgme_report_device_list_length(count, devices, chain_size(), listed);
    return false;
  }
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t pos = element->get_position();
    if (!is_active(pos) || (position != kPflAll && pos != position)) continue;
    PGME_LOADER_NODE node;
    const SLD_ERROR code = pgme_find_loader_node(m_hardware_name, devices[pos],
                                                 pgme_loader_node_type(PGME_LOADER_PARALLEL_FLASH), -1, &node);
    m_hubs[pos] = node.hub;
    m_hub_open[pos] = node.hub_open;
    pgme_debug_log("Detected hardware: %s node count->%u", m_hardware_name, node.node_count);
    if (code != SLD_OK || !node.found) {
      if (!m_quiet) post_pfl(make_msg_EPGME_SFL_NOT_FOUND(static_cast<int>(pos + 1)));
      return false;
    }
    m_loader_found = true;
    element->set_flags(element->get_flags() | kLoaderFound);
    settings().loader_version = node.info.version;
    pgme_debug_log("Device %u PFL IP is version %u", pos + 1, node.info.version);
    if (node.info.version > 5) settings().control_bits = 32;
    if (node.info.version < 3) return true;
    SLD_ERROR rc = sld_node_open(node.hub, node.index, &m_node);
    if (rc != SLD_OK) {
      report_sld_error(rc);
      return false;
    }
    m_node_open = true;
    rc = sld_node_lock_manual(m_node, 0);
    if (rc != SLD_OK && rc != SLD_ERR_ALREADY_LOCKED) {
      // Without the lock the loader is not driven at all.
      report_sld_error(rc);
      return false;
    }
    PGME_SLD_CAPTURES::SCOPE scope(m_captures);
    std::uint32_t* info = m_captures.take(1);
    rc = sld_node_access_ir(m_node, kIrControl, nullptr, 0);
    if (rc == SLD_OK) rc = sld_node_rti(m_node, 1);
    if (rc == SLD_OK && m_fast_cable && measure) rc = sld_node_rti(m_node, m_extra_clocks);
    if (rc == SLD_OK) rc = sld_node_access_dr(m_node, settings().control_bits, nullptr, info, 0);
    if (rc == SLD_OK) rc = sld_node_rti(m_node, 1);
    if (rc == SLD_OK) rc = m_captures.flush(m_node);
    if (rc != SLD_OK) {
      report_sld_error(rc);
      return false;
    }
    m_option_address = ((*info >> 6) & 0xFFFFu) * 8192u;
    return true;
  }
  return m_loader_found;
}

bool PGME_PFL_ALGORITHM::access_handshake() {
  bool ok = read_loader_status(false, false, false);
  if (!ok) return false;
  ok = read_loader_status(false, false, true);
  (void)sld_node_delay(m_node, 50);
  if (!ok) return false;
  ok = read_loader_status(false, false, false);
  (void)sld_node_delay(m_node, 50);
  return ok && wait_for_flash_access();
}

bool PGME_PFL_ALGORITHM::initialize(std::uint32_t position) {
  m_loader_found = false;
  const bool work = select_devices(kPflAll, kAllOps, position, true, false);
  read_settings();
  if (!discover_loader(position, true)) return false;
  if (!work) return false;

  m_active_flash_location.clear();
  for (const PGM_CHAIN_ELEMENT* element : *m_chain)
    for (std::uint32_t k = 0; k < element->get_n_children(); ++k) {
      if (element->get_child_operation_mask(k) == 0) continue;
      const std::uint32_t location = element->get_actual_flash_page_index(k);
      if (m_active_flash_location.empty() || m_active_flash_location.back() != location)
        m_active_flash_location.push_back(location);
    }

  if (!m_node_open) return false;
  m_flash_index = 0;
  m_flash_count = read_flash_count();
  if (m_flash_count == 0 || m_flash_count > kMaxLocations) return false;

  bool previous_ok = true;
  bool last_ok = false;
  for (std::uint32_t location = 0; location < m_flash_count; ++location) {
    m_flash_index = location;
    m_flash.push_back(m_default_flash);
    m_flash_size_bits.push_back(0);
    bool ok = previous_ok ? send_pfl_command(location) : true;
    ok = ok && access_handshake();
    if (ok) {
      for (std::uint32_t pos = 0; pos < chain_size(); ++pos) {
        m_position_raw[pos].assign(kRawQueryBytes, 0);
        m_position_upper[pos].assign(kRawQueryBytes, 0);
        m_position_autoselect[pos].assign(32, 0);
      }
      m_cfi_query[location].reset(new CFI_QUERY());
      m_cfi_raw[location].assign(kRawQueryBytes, 0);
      m_autoselect_raw[location].assign(32, 0);
      ok = select_devices(kPflAll, kAllOps, position, false, false);
    }
    last_ok = ok && identify_location(location, ok);
    previous_ok = last_ok;
  }
  return last_ok;
}

void PGME_PFL_ALGORITHM::unpack_cfi_query(CFI_QUERY* query, const std::uint8_t* raw) const {
  *query = CFI_QUERY();
  for (std::uint32_t i = 0; i < 0x3D; ++i)
    query->words[i] = static_cast<std::uint16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
  const std::uint32_t p = static_cast<std::uint32_t>(query->words[0x16] << 8 | query->words[0x15]);
  query->ext_address = p;
  if (2 * p + 38 > kRawQueryBytes)
    pgme_debug_log("ExtQuery will not unpack completely,  starting offset %u will exceed CFI Query byte size", 2 * p);
  auto word = [&](std::uint32_t i) {
    return static_cast<std::uint16_t>(raw[2 * (p + i)] | (raw[2 * (p + i) + 1] << 8));
  };
  if (2 * p + 6 <= kRawQueryBytes)
    for (std::uint32_t i = 0; i < 3; ++i) query->ext[i] = word(i);
  if (2 * p + 8 <= kRawQueryBytes) query->ext[3] = word(3);
  if (2 * p + 10 <= kRawQueryBytes) query->ext[4] = word(4);
  if (2 * p + 38 <= kRawQueryBytes)
    for (std::uint32_t i = 5; i < 19; ++i) query->ext[i] = word(i);
}

bool PGME_PFL_ALGORITHM::identify_location(std::uint32_t location, bool location_ok) {
  FLASH_INFO& info = m_flash[location];
  info.data_width = 32;
  m_paired_devices = false;
  bool paired_tried = false;
  bool plausible = true;
  bool ok = location_ok;
  bool found = false;
  for (;;) {
    found = false;
    info.command_set = CMD_NONE;
    for (std::uint32_t pos = 0; pos < chain_size(); ++pos) {
      std::fill(m_position_raw[pos].begin(), m_position_raw[pos].end(), 0);
      std::fill(m_position_upper[pos].begin(), m_position_upper[pos].end(), 0);
    }
    ok = read_flash_words(m_position_raw.data(), 0, kRawQueryBytes, true, 0x98, 0x55,
                          m_paired_devices ? m_position_upper.data() : nullptr) &&
         ok;
    for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
      const std::uint32_t pos = element->get_position();
      if (!ok) break;
      if (!is_active(pos)) continue;
      ok = identify_position(pos, location, paired_tried, &plausible, &found);
    }
    if (!found) {
      if (!ok || info.data_width <= 8) break;
      info.data_width /= 2;
      continue;
    }
    if ((!ok || !plausible) && m_paired_devices) {
      m_paired_devices = false;
      ok = true;
      plausible = true;
      pgme_debug_log(
          "Device %u: Revert back to 32 bits flow as Virtual 32 bits doesn't match the database -- so this device "
          "might be UNKNOWN 32 bits",
          m_current_device_index + 1);
      continue;
    }
    if (ok) break;
    if (info.data_width == 32 && !paired_tried && m_flash_count == 1) {
      m_paired_devices = true;
      paired_tried = true;
      ok = true;
      pgme_debug_log(
          "Device %u: Trying with (Virtual 32 bits) 2x16Bits flow as we can Query but device info can't match the "
          "database",
          m_current_device_index + 1);
      continue;
    }
    break;
  }
  return found && ok;
}

bool PGME_PFL_ALGORITHM::identify_position(std::uint32_t pos, std::uint32_t location, bool paired_tried,
                                           bool* plausible, bool* found) {
  SETTINGS& s = settings();
  FLASH_INFO& info = m_flash[location];
  std::vector<std::uint8_t>& raw = m_position_raw[pos];
  const std::vector<std::uint8_t>& upper = m_position_upper[pos];
  const std::uint32_t width = info.data_width;
  const unsigned device_number = pos + 1;
  bool ok = true;

  if (s.extensive_debug)
    for (std::uint32_t i = 0; i < 96; ++i) {
      pgme_debug_log("Device %u CFI byte 0x%04X: 0x%02X", device_number, i, raw[i]);
      if (m_paired_devices) pgme_debug_log("Device (Virtual) %u CFI byte 0x%04X: 0x%02X", device_number, i, upper[i]);
    }
  bool query = raw[32] == 'Q' && raw[34] == 'R';
  if (width == 8) {
    if (query) {
      for (std::uint32_t i = 1; i < kRawQueryBytes; i += 2) raw[i] = 0;
    } else {
      for (int i = 127; i >= 0; --i) {
        raw[2 * i] = raw[i];
        raw[2 * i + 1] = 0;
      }
      query = raw[32] == 'Q' && raw[34] == 'R';
    }
  }
  m_cfi_raw[location] = raw;
  if (!query) {
    if (width == 8) {
      pgme_debug_log("Device %u PFL CFI query not successful", device_number);
      if (!m_quiet) post_pfl(make_msg_EPGME_DEVICE_SIID_ERROR(static_cast<int>(device_number)));
    }
    return true;
  }
  *found = true;
  CFI_QUERY& cfi = *m_cfi_query[location];
  unpack_cfi_query(&cfi, raw.data());
  if (m_paired_devices) {
    const std::uint32_t p2 = 2 * cfi.ext_address;
    ok = std::equal(raw.begin(), raw.begin() + 96, upper.begin()) && p2 + 20 <= kRawQueryBytes &&
         std::equal(raw.begin() + p2, raw.begin() + p2 + 20, upper.begin() + p2);
  }
  const std::uint16_t* w = cfi.words;

  // Command set.
  const std::uint32_t primary = w[0x13] | (w[0x14] << 8);
  const std::uint32_t manufacturer = w[0];
  std::uint32_t set = CMD_NONE;
  m_intel_variant = m_amd_variant = m_intel_performance = false;
  if (width == 32) {
    if (m_paired_devices) {
      if (primary == 0x200) {
        set = CMD_INTEL;
        m_intel_performance = true;
      } else if (primary == 1 && manufacturer == 0x89) {
        set = CMD_INTEL;
      }
      if (set != CMD_INTEL) *plausible = false;
    } else if (primary == 3 && w[0x28] == 3) {
      set = CMD_INTEL;
      m_intel_variant = true;
    }
  } else {
    switch (primary) {
      case 0x200:
        set = CMD_INTEL;
        m_intel_performance = true;
        break;
      case 1:
        set = CMD_INTEL;
        break;
      case 3:
        set = CMD_INTEL;
        m_intel_variant = manufacturer == 0x20;
        break;
      case 2:
        set = CMD_AMD;
        m_amd_variant = manufacturer == 0x20;
        break;
      case 4:
        set = CMD_AMD;
        break;
      default:
        break;
    }
  }
  if (s.overwrite_set) {
    if (enhanced_mode()) {
      set = s.set_intel ? CMD_INTEL : CMD_AMD;
      pgme_debug_log("Flash manufacturer is overwritten by INI: %s", s.set_intel ? "Intel" : "Spansion");
    } else {
      pgme_debug_log("Overwritting flash manufacturer is only applicable in enhanced-mode");
    }
  }
  info.command_set = set;

  // Size, buffer and erase regions.
  std::int64_t size = std::int64_t{8} << (w[0x27] & 31);
  if (m_paired_devices) size *= 2;
  if (set == CMD_INTEL) {
    info.dual_die = static_cast<std::uint8_t>((cfi.ext[8] >> 6) & 1u);
    if (info.dual_die != 0) size *= 2;
  }
  m_flash_size_bits[location] = size;
  info.density = static_cast<std::uint32_t>(size >> 20);
  std::uint32_t buffer = 1u << (w[0x2A] & 31);
  if (buffer == 1) buffer = 0;
  if (m_paired_devices) buffer *= 2;
  info.buffer_size = buffer;
  const std::uint32_t regions = cfi.region_count();
  for (std::uint32_t i = 0; i < regions && i < 4; ++i) {
    std::uint32_t bytes = ((w[0x30 + 4 * i] << 8) | w[0x2F + 4 * i]) * 256u;
    if (bytes == 0) bytes = 128;
    if (m_paired_devices) bytes *= 2;
    cfi.regions[i][0] = ((w[0x2E + 4 * i] << 8) | w[0x2D + 4 * i]) + 1u;
    cfi.regions[i][1] = bytes;
    if (info.dual_die != 0 && 3 + regions - i < 8) {
      cfi.regions[3 + regions - i][0] = cfi.regions[i][0];
      cfi.regions[3 + regions - i][1] = bytes;
    }
  }
  const bool autoselect_allowed = regions < 5 && set != CMD_NONE;

  // Identification by command set.
  std::vector<std::uint8_t>& autoselect = m_position_autoselect[pos];
  if (set == CMD_INTEL) {
    if (m_paired_devices) {
      const std::uint32_t code = w[1];
      const bool known = code == 0x8900 || code == 0x8901 || code == 0x887E || code == 0x88B0 || code == 0x8961 ||
                         (code & 0xF0) == 0x60 || (code & 0xF0) == 0x90 || (code & 0xFEC0) == 0x8800;
      if (!known) *plausible = false;
    }
  } else if (set == CMD_AMD) {
    bool read = autoselect_allowed && write_command(0, 0xF0) && write_command(0x555, 0xAA) &&
                write_command(0x2AA, 0x55) &&
                read_flash_words(m_position_autoselect.data(), 0, 32, true, 0x90, 0x555, nullptr);
    if (read && width == 8)
      for (std::uint32_t i = 1; i < 32; i += 2) autoselect[i] = 0;
    ok = read && write_command(0, 0xF0) && ok;
    m_autoselect_raw[location] = autoselect;
  } else {
    if (!m_quiet && (paired_tried || width != 32)) post_pfl(make_msg_EPGME_DEVICE_SIID_ERROR(static_cast<int>(device_number)));
    ok = false;
  }
  if (set == CMD_INTEL) (void)write_data(0x50);
  if (!ok) return false;

  if (set == CMD_INTEL) {
    if (cfi.ext[0] != 'P' || cfi.ext[1] != 'R' || cfi.ext[2] != 'I') return false;
    m_intel_block_lock = ((cfi.ext[5] >> 5) & 1u) != 0;
  }

  // Device identifier and extended identifier.
  std::uint32_t id = 0;
  std::uint32_t ext = 0;
  std::uint16_t aw[16] = {};
  for (std::uint32_t i = 0; i < 16; ++i) aw[i] = static_cast<std::uint16_t>(autoselect[2 * i] | (autoselect[2 * i + 1] << 8));
  if (set == CMD_INTEL) {
    id = static_cast<std::uint32_t>(w[0]) << 16 | w[1];
  } else {
    const bool short_form = m_amd_variant && ((w[1] & 0xFF) == 0x56 || (w[1] & 0xFF) == 0x57);
    id = static_cast<std::uint32_t>(aw[0]) << 16 | aw[1];
    if (short_form) {
      m_autoselect_short[location].assign(autoselect.begin(), autoselect.begin() + 4);
    } else {
      ext = static_cast<std::uint32_t>(aw[14]) << 16 | aw[15];
      (m_amd_variant ? m_autoselect_alt : m_autoselect_words)[location] = autoselect;
      for (std::uint32_t i = 0; i < 32; ++i)
        pgme_debug_log("Device %u autoselect byte 0x%04X: 0x%02X", device_number, i, autoselect[i]);
      pgme_debug_log("Device %u Autoselect manufacturer ID = 0x%02X", device_number, aw[0]);
      pgme_debug_log("Device %u Autoselect device ID = 0x%02X", device_number, aw[1]);
      pgme_debug_log("Device %u Autoselect extended device ID 1 = 0x%02X", device_number, aw[14]);
      pgme_debug_log("Device %u Autoselect extended device ID 2 = 0x%02X", device_number, aw[15]);
    }
  }
  if (s.overwrite_id) {
    if (enhanced_mode()) {
      id = s.device_id;
      if (set != CMD_INTEL) {
        ext = s.device_id_ext;
        pgme_debug_log(
            "CFI device ID is overwritten by INI: 0x%08X 0x%08X, the manufacturer should be set accordingly", id, ext);
      } else {
        pgme_debug_log("CFI device ID is overwritten by INI: 0x%08X, the manufacturer should be set accordingly", id);
      }
    } else {
      pgme_debug_log("Overwritting CFI device ID is only applicable in enhanced-mode");
    }
  }
  if ((id & 0xFF00FF) == 0x1007E)
    pgme_debug_log("Device %u CFI Flash device ID = 0x%08X 0X%08X", device_number, id, ext);
  else
    pgme_debug_log("Device %u CFI Flash device ID = 0x%08X", device_number, id);
  m_identifier = id;
  m_extended_identifier = ext;

  std::uint8_t known_boot = 0;
  match_known_part(pos, location, &ok, plausible, &known_boot);
  set_boot_type(pos, location, known_boot, &ok);
  if (ok) trace_flash(pos, location);
  return ok;
}

void PGME_PFL_ALGORITHM::match_known_part(std::uint32_t pos, std::uint32_t location, bool* ok, bool* plausible,
                                          std::uint8_t* boot) {
  SETTINGS& s = settings();
  FLASH_INFO& info = m_flash[location];
  CFI_QUERY& cfi = *m_cfi_query[location];
  const std::uint32_t id = m_identifier;
  const std::uint32_t ext = m_extended_identifier;
  const bool intel = info.command_set == CMD_INTEL;

  std::uint32_t density = info.density;
  if (m_paired_devices) density /= 2;
  std::uint32_t n = 0;
  while (density > 1) {
    density >>= 1;
    ++n;
  }
  const PGM_DEVICE* table = PGM_DEVICE_INDEX::lookup_device(static_cast<DEV_DEVICE_ENUM>(273 + n));
  if (table == nullptr) {
    // The size code of the query names a density no flash of the table
    // has (a bus that reads all ones gives the largest): not identified.
    pgme_debug_log("Device %u CFI Flash density %u Mbit is not supported", pos + 1, info.density);
    if (!m_quiet) post_pfl(make_msg_EPGME_DEVICE_SIID_ERROR(static_cast<int>(pos + 1)));
    *ok = false;
    return;
  }
  m_crc_verify = cfg_user_ini_is_on(77, false) && !m_loader_flag31;

  auto choose_mode = [&]() {
    info.mode = info.buffer_size != 0 && !s.use_word_mode ? MOD_BUFF : MOD_WORD;
  };

  for (const FLASH_DEVICE& user : PGM_USER_FLASH::get_user_defined_flash()) {
    const std::uint32_t user_id = user.manufacturer << 16 | user.device;
    const bool match = intel ? user.intel && user_id == id
                             : user.amd && (user_id & 0xFF00FF) == (id & 0xFF00FF) &&
                                   (user.ext_id & 0xFF00FF) == (ext & 0xFF00FF);
    if (!match) continue;
    if (user.buffer_typical_us == 0 && user.buffer_max_us == 0) info.buffer_size = 0;
    info.name = user.name;
    std::snprintf(m_user_flash_name, sizeof m_user_flash_name, "%s", user.name.c_str());
    choose_mode();
    info.typical_program_time = info.mode == MOD_BUFF ? user.buffer_typical_us : user.word_typical_us;
    info.max_program_time = info.mode == MOD_BUFF ? user.buffer_max_us : user.word_max_us;
    return;
  }

  for (const PGMIO_CFI_PART& part : table->get_pcf_info()->get_cfi_parts()) {
    if (cfi.words[0x28] == 3) {
      if (id == 0x208837 || id == 0x208838) {
        const std::uint32_t r[3][2] = {{4, 16384}, {8, 8192}, {62, 65536}};
        cfi.words[0x2C] = 3;
        for (int i = 0; i < 3; ++i) std::copy(r[i], r[i] + 2, cfi.regions[i]);
      } else if (id == 0x208839 || id == 0x20883A) {
        const std::uint32_t r[2][2] = {{8, 8192}, {31, 65536}};
        cfi.words[0x2C] = 2;
        for (int i = 0; i < 2; ++i) std::copy(r[i], r[i] + 2, cfi.regions[i]);
      }
    }
    bool match;
    if (!intel) {
      const std::uint32_t masked = part.id & 0xFF00FF;
      match = masked == (id & 0xFF00FF);
      if (match && (masked == 0x1007E || masked == 0x20007E))
        match = (part.ext_id & 0xFF00FF) == (ext & 0xFF00FF) &&
                (part.buffer_size == info.buffer_size || part.buffer_size == 0);
    } else {
      match = part.id == id && (part.buffer_size == info.buffer_size || part.buffer_size == 0 ||
                                (m_paired_devices && part.buffer_size * 2 == info.buffer_size));
    }
    if (!match) continue;
    if (info.buffer_size == 64 && info.command_set == CMD_AMD && !m_amd_variant && info.density == 1024)
      info.buffer_size = 32;
    if (info.buffer_size == 1024 && info.data_width == 8 &&
        ((id & 0xFF00FF) == 0x89001D ||
         ((id & 0xFF00FF) == 0x89007E &&
          ((ext & 0xFF00FF) == 0x220001 || (ext & 0xFF00FF) == 0x280001 || (ext & 0xFF00FF) == 0x230001))))
      info.buffer_size = 256;
    if (part.buffer_typical_us == 0 && part.buffer_max_us == 0) info.buffer_size = 0;
    pgme_debug_log("MKPCF device %u CFI Flash Boot Type = %s", pos + 1, part.boot == 1 ? "Top Boot" : "Bottom Boot");
    *boot = part.boot;
    info.name = part.name;
    info.check_program_status = part.check_status;
    choose_mode();
    if (s.overwrite_mode) {
      if (enhanced_mode()) {
        info.mode = s.mode_word ? MOD_WORD : MOD_BUFF;
        pgme_debug_log("Flash programming mode is overwritten by INI: %s mode", s.mode_word ? "word" : "buffer");
      } else {
        pgme_debug_log("Overwritting flash programming mode is only applicable in enhanced-mode");
      }
    }
    if (info.mode == MOD_BUFF) {
      info.typical_program_time = s.buffer_pulse_us != 0 ? s.buffer_pulse_us : part.buffer_typical_us;
      info.max_program_time = part.buffer_max_us;
      if (!enhanced_mode() && intel && !m_intel_variant && !m_intel_performance)
        info.typical_program_time = part.buffer_max_us;
    } else {
      if (info.check_program_status != 0 || enhanced_mode())
        info.typical_program_time = s.word_pulse_us != 0 ? s.word_pulse_us : part.word_typical_us;
      else
        info.typical_program_time = s.word_pulse_us != 0 ? s.word_pulse_us
                                    : part.word_max_us != 0 ? part.word_max_us
                                                            : part.word_typical_us;
      info.max_program_time = part.word_max_us;
    }
    return;
  }

  // Neither list knows the part.
  info.mode = m_intel_variant && info.data_width == 32 ? MOD_BUFF : MOD_WORD;
  info.typical_program_time = 200;
  info.max_program_time = 400;
  info.check_program_status = 0;
  info.name = intel ? "Generic INTEL device" : "Generic AMD device";
  if (!m_quiet) post_pfl(make_msg_IPGME_JBI_DUMMY_MESSAGE("Using default flash programming values"));
  if (m_paired_devices) *plausible = false;
  (void)ok;
}

void PGME_PFL_ALGORITHM::set_boot_type(std::uint32_t pos, std::uint32_t location, std::uint8_t known_boot, bool* ok) {
  FLASH_INFO& info = m_flash[location];
  CFI_QUERY& cfi = *m_cfi_query[location];
  bool top = false;
  if (info.command_set == CMD_AMD) {
    if (cfi.ext_address != 0x40 || cfi.ext[0] != 'P' || cfi.ext[1] != 'R' || cfi.ext[2] != 'I') {
      *ok = false;
      return;
    }
    const std::uint32_t version = static_cast<std::uint32_t>(cfi.ext[3] << 8 | cfi.ext[4]);
    if (version >= 0x3131)
      top = cfi.ext[15] == 3;
    else if (m_amd_variant)
      top = known_boot == 1;
    else
      top = (m_position_autoselect[pos][2] & 0x80) != 0;
  }
  if (m_intel_variant) {
    top = cfi.words[1] == 0x8838 || cfi.words[1] == 0x883A;
    *ok = true;
  }
  pgme_debug_log("Device %u CFI Flash Boot Type = %s", pos + 1, top ? "Top Boot" : "Bottom Boot");
  if (!top) return;
  const std::uint32_t regions = cfi.region_count();
  if (regions > 4) {
    *ok = false;
    return;
  }
  std::reverse(cfi.regions, cfi.regions + regions);
}

void PGME_PFL_ALGORITHM::trace_flash(std::uint32_t pos, std::uint32_t location) {
  const FLASH_INFO& info = m_flash[location];
  const CFI_QUERY& cfi = *m_cfi_query[location];
  const unsigned device_number = pos + 1;
  if (!m_quiet)
    post_pfl(make_msg_IPGME_JBI_DUMMY_MESSAGE(format("Device %u CFI Flash %u is %s (%u bits data bus)", device_number,
                                                 location + 1, info.name.c_str(), info.data_width)
                                              .c_str()));
  pgme_debug_log("Device %u CFI Flash device name = %s", device_number, info.name.c_str());
  pgme_debug_log("Device %u CFI Flash programming mode = %s", device_number,
                 info.mode == MOD_BUFF ? "buffered programming" : "word programming");
  pgme_debug_log("Device %u CFI Flash density = %uMbit", device_number, info.density);
  pgme_debug_log("Device %u CFI Flash data width = %u", device_number, info.data_width);
  pgme_debug_log("Device %u CFI Flash typical programming time = %uus", device_number, info.typical_program_time);
  pgme_debug_log("Device %u CFI Flash maximum programming time = %uus", device_number, info.max_program_time);
  pgme_debug_log("Device %u CFI Flash buffer size = %u bytes", device_number, info.buffer_size);
  pgme_debug_log("Device %u CFI Flash check program status = %s", device_number,
                 info.check_program_status != 0 ? "on" : "off");
  pgme_debug_log("Device %u CFI Flash dual-die = %s", device_number, info.dual_die != 0 ? "true" : "false");
  const std::uint32_t regions = cfi.region_count();
  for (std::uint32_t i = 0; i < regions && i < 4; ++i) {
    if (regions == 1)
      pgme_debug_log("Device %u CFI Flash erase block region: %u blocks of size %uKByte", device_number,
                     cfi.regions[i][0], cfi.regions[i][1] / 1024);
    else
      pgme_debug_log("Device %u CFI Flash erase block region %u: %u blocks of size %uKByte", device_number, i + 1,
                     cfi.regions[i][0], cfi.regions[i][1] / 1024);
  }
}

bool PGME_PFL_ALGORITHM::release_node() {
  bool unlocked = true;
  if (m_node_open) {
    const SLD_ERROR rc = sld_node_unlock(m_node);
    if (rc != SLD_OK) {
      report_sld_error(rc);
      unlocked = false;
    }
    // A node or hub the hub does not close is still held: no success.
    const SLD_ERROR closed = sld_node_close(m_node);
    if (closed != SLD_OK && unlocked) {
      report_sld_error(closed);
      unlocked = false;
    }
    m_node_open = false;
  }
  for (std::size_t k = 0; k < m_hubs.size(); ++k)
    if (m_hub_open[k]) {
      const SLD_ERROR closed = sld_hub_close(m_hubs[k]);
      if (closed != SLD_OK && unlocked) {
        report_sld_error(closed);
        unlocked = false;
      }
      m_hub_open[k] = false;
    }
  return unlocked;
}

std::vector<std::uint32_t> PGME_PFL_ALGORITHM::device_instruction_codes() const {
  std::vector<std::uint32_t> codes;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    if (!is_active(element->get_position()) || element->get_device() == nullptr) continue;
    for (PGM_INSTR_NAME i = 0; i < PGM_INSTR_COUNT; ++i) {
      const std::uint32_t code = element->get_device()->get_jtag_info()->instruction_code(i) & 0x3FF;
      if (code != 0x3FF) codes.push_back(code);
    }
    break;
  }
  return codes;
}

std::uint32_t PGME_PFL_ALGORITHM::count_cfi_flash(std::uint32_t position) {
  m_loader_found = false;
  select_devices(kPflAll, kAllOps, position, false, false);
  if (discover_loader(position, false) && m_node_open) {
    m_flash_index = 0;
    m_flash_count = read_flash_count();
  }
  (void)release_node();
  const std::vector<std::uint32_t> codes = device_instruction_codes();
  if (!codes.empty()) {
    (void)open_devices(codes.data(), static_cast<std::uint32_t>(codes.size()));
    (void)close_devices(true);
  }
  return m_flash_count;
}
