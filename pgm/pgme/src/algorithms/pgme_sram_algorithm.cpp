// SRAM configuration of FPGAs through JTAG.
#include "pgme_sram_algorithm.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core_ini.h"
#include "core_msg.h"
#include "pgme_common.h"
#include "pgme_diag.h"
#include "pgme_engine.h"
#include "pgme_msgs.h"
#include "pgmio_dev_info.h"
#include "pgmio_files.h"

namespace {

const char* const kSramSource = "pgm/pgme/pgme_sram_algorithm";
constexpr std::uint32_t kDeviceInfoRecords = 61;
constexpr std::uint32_t kOldCableLimitBits = 0x6000000;

// Raw instruction values of special-treat devices.
constexpr std::uint32_t kSpecialBefore = 0x2EE;
constexpr std::uint32_t kSpecialAfter = 0x1EE;

// Families that take instruction 38 before and 37 after a failed
// configuration (set A), the Run-Test/Idle clocks around the configuration
// instruction (set B), the long start-up (set C).
constexpr std::uint32_t kSetA[] = {14, 16, 44, 49};
constexpr std::uint32_t kSetB[] = {6, 7, 8, 9, 14, 16, 17, 42, 44, 46, 47, 48, 49, 50, 51};
constexpr std::uint32_t kSetC[] = {8, 9, 14, 16, 17, 44, 48, 49};
constexpr std::uint32_t kRealignFamily = 51;

template <std::size_t N>
bool in_set(const std::uint32_t (&set)[N], const PGM_CHAIN_ELEMENT* element) {
  const PGM_DEVICE* device = element->get_device();
  if (device == nullptr) return false;
  for (std::uint32_t f : set)
    if (f == device->get_user_family_type()) return true;
  return false;
}

void processing_error(const char* what, std::uint32_t position) {
  char text[160];
  std::snprintf(text, sizeof text, "%s for device %u", what, position + 1);
  pgme_post(make_msg_EPGME_PROCESSING_ERROR(text));
}

std::uint32_t bypass_length(const PGM_CHAIN_ELEMENT* element) { return element->instr(PGM_INSTR_BYPASS).n_bits(); }

bool get_bit_sram(const std::uint8_t* bytes, std::uint64_t i) { return ((bytes[i / 8] >> (i % 8)) & 1u) != 0; }

void put_bit(std::vector<std::uint8_t>& bytes, std::uint64_t i, bool value) {
  const std::uint8_t bit = static_cast<std::uint8_t>(1u << (i % 8));
  bytes[i / 8] = static_cast<std::uint8_t>(value ? (bytes[i / 8] | bit) : (bytes[i / 8] & ~bit));
}

// Clears, in `bits` from `offset` on, every bit that is 0 in `value`, for
// `length` bits (bits of the value past 32 count as 0).
void clear_zero_bits(PGM_BIT_ARRAY& bits, std::uint32_t offset, std::uint32_t length, std::uint32_t value) {
  for (std::uint32_t b = 0; b < length; ++b)
    if (b >= 32 || ((value >> b) & 1u) == 0) bits.set(offset + b, false);
}

void clear_zero_bits(PGM_BIT_ARRAY& bits, std::uint32_t offset, const PGM_BIT_ARRAY& code) {
  for (std::uint32_t b = 0; b < code.n_bits(); ++b)
    if (!code.get(b)) bits.set(offset + b, false);
}

// The first programming-file record of the element's device, null when the
// device has none.
const PGMIO_PCF_FILE_INFO* status_info(const PGM_CHAIN_ELEMENT* element) {
  const PGM_DEVICE* device = element->get_device();
  if (device == nullptr) return nullptr;
  const std::vector<PGMIO_PCF_FILE_INFO>& records = device->get_pcf_info()->get_pcf_file_info(device->get_name());
  if (records.empty()) return nullptr;
  const PGMIO_PCF_FILE_INFO* info = &records.front();
  if (info->get_status_register_length() == 0 || info->get_conf_done_position() >= info->get_status_register_length())
    return nullptr;
  return info;
}

}  // namespace

PGME_JTAG_SRAM_ALGORITHM::PGME_JTAG_SRAM_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain,
                                                   JLK_CHAIN* chain_handle)
    : PGME_JTAG_ALGORITHM(owner, jtag_chain, chain_handle, "SRAM",
                          "JTAG ISP/PASSIVE SERIAL multi-device SRAM programming algorithm", "1.0", false) {
  const PGMIO_DEV_INFO_MANAGER table(false, false);
  for (std::uint32_t k = 0; k < kDeviceInfoRecords; ++k) {
    const PGMIO_DEV_INFO_RECORD record = table.get_record(k);
    if (record.family >= DEV_FAMILY_MAX)
      MSG_INTERNAL_ERROR::report("family < DEV_FAMILY_MAX", PGME_MODULE, kSramSource, 97);
    if (record.family != 0 && record.sram_configuration) set_family(record.family);
  }
  set_active_device(DEFAULT_STATE, DEFAULT_STATE);
}

bool PGME_JTAG_SRAM_ALGORITHM::reset_active_devices() { return set_active_device(DEFAULT_STATE, DEFAULT_STATE); }

bool PGME_JTAG_SRAM_ALGORITHM::set_active_device(std::uint32_t device_index, std::uint32_t) {
  const std::uint32_t n = chain_size();
  if (device_index == DEFAULT_STATE) m_n_active = 0;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const PGM_DEVICE* device = element->get_device();
    const std::uint32_t ops = element->get_operation_mask();
    const std::uint32_t position = element->get_position();
    if (device == nullptr || ops == 0 || position >= n || !m_family_mask->test(device->get_user_family_type()) ||
        element->is_ekp())
      continue;
    PGME_ALG_OP_MASK& state = m_device_states[position];
    const bool s = device_index == DEFAULT_STATE || device_index == position;
    if ((ops & PGM_OP_PROGRAM) != 0) {
      state.set_flag(0, s);
      state.set_flag(2, s);
      state.set_flag(7, s);
      if (device_index == DEFAULT_STATE) ++m_n_active;
    }
    // Configuration is all this algorithm does; the chain check keeps other
    // operations on these devices away.
    if ((ops & PGM_OP_BLANK_CHECK) != 0) MSG_INTERNAL_ERROR::report("Invalid operation", PGME_MODULE, kSramSource, 172);
    if ((ops & PGM_OP_VERIFY) != 0) MSG_INTERNAL_ERROR::report("Invalid operation", PGME_MODULE, kSramSource, 177);
    if ((ops & PGM_OP_EXAMINE) != 0) MSG_INTERNAL_ERROR::report("Invalid operation", PGME_MODULE, kSramSource, 182);
    if ((ops & PGM_OP_SECURE) != 0) MSG_INTERNAL_ERROR::report("Invalid operation", PGME_MODULE, kSramSource, 187);
  }
  m_jtag_chain->set_padding(device_index);
  m_jtag_chain->set_mask(m_device_states.get());
  m_current_device_index = device_index;
  if (device_index == DEFAULT_STATE) return true;
  return device_index < n && m_device_states[device_index].active();
}

bool PGME_JTAG_SRAM_ALGORITHM::special(const PGM_CHAIN_ELEMENT* element, std::uint32_t kind) const {
  const std::uint32_t position = element->get_position();
  return position < chain_size() && m_device_states[position].active() && element->get_device() != nullptr &&
         element->get_device()->quilloves_special_treat(kind);
}

std::uint32_t PGME_JTAG_SRAM_ALGORITHM::bypass_bits_after(std::uint32_t position) const {
  std::uint32_t bits = 0;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain)
    if (element->get_position() > position) bits += bypass_length(element);
  return bits;
}

JLK_OPEN* PGME_JTAG_SRAM_ALGORITHM::handle_of(std::uint32_t position) {
  const std::uint32_t slot = get_tap_position(position);
  return m_device_handles && slot < m_open_count ? m_device_handles[slot] : nullptr;
}

// ---------------------------------------------------------------------------
// Opening.

bool PGME_JTAG_SRAM_ALGORITHM::open_active_devices() {
  std::vector<std::uint32_t> codes;
  bool have_codes = false;
  const bool halt_by_ini = cfg_is_on("HALT_ON_CHIP_CC", false);
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t position = element->get_position();
    if (position >= chain_size() || !m_device_states[position].active()) continue;
    if (!have_codes) {
      have_codes = true;
      for (PGM_INSTR_NAME name = 0; name < PGM_INSTR_COUNT; ++name) {
        const std::uint32_t code = element->instr(name).get_data_in_dword(0, 10);
        if (code != PGM_INSTR_NO_CODE) codes.push_back(code);
      }
    }
    if ((element->get_flags() & PGM_FLAG_HALT_ON_CHIP_CC) != 0 || halt_by_ini) m_halt_on_chip = true;
  }
  if (open_devices(codes.data(), static_cast<std::uint32_t>(codes.size()))) return true;
  close_devices(true);
  return false;
}

bool PGME_JTAG_SRAM_ALGORITHM::has_special_treat_device() {
  for (const PGM_CHAIN_ELEMENT* element : *m_chain)
    if (special(element, 2)) return true;
  return false;
}

bool PGME_JTAG_SRAM_ALGORITHM::open_whole_chain(JLK_OPEN** handle) {
  *handle = nullptr;
  if (!pgme_check_jlk(jlk_lock_chain(m_chain_handle, pgme::kLockTimeoutMs))) return false;
  const JLK_ERROR opened = jlk_open_entire_device_chain(m_chain_handle, handle, JLK_CHAIN_JTAG, pgme::kOwnerName);
  const JLK_ERROR unlocked = jlk_unlock_chain(m_chain_handle);
  if (!pgme_check_jlk(opened) || !pgme_check_jlk(unlocked) || *handle == nullptr) {
    if (*handle != nullptr) (void)jlk_close_device(*handle);
    *handle = nullptr;
    return false;
  }
  if (pgme_check_jlk(jlk_lock(*handle, pgme::kLockTimeoutMs, JLK_PACK_STYLE_1))) return true;
  // A handle that could not be locked is not left open.
  (void)jlk_close_device(*handle);
  *handle = nullptr;
  return false;
}

bool PGME_JTAG_SRAM_ALGORITHM::close_whole_chain(JLK_OPEN* handle) {
  const bool unlocked = pgme_check_jlk(jlk_unlock(handle));
  const bool closed = pgme_check_jlk(jlk_close_device(handle));
  return unlocked && closed;
}

// ---------------------------------------------------------------------------
// The whole-chain sequences.

bool PGME_JTAG_SRAM_ALGORITHM::shift_special_treat_instruction(bool after) {
  if (!has_special_treat_device()) return true;
  JLK_OPEN* whole = nullptr;
  if (!open_whole_chain(&whole)) return false;

  std::uint32_t ir_bits = 0;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) ir_bits += bypass_length(element);
  if (ir_bits == 0) {
    close_whole_chain(whole);
    MSG_INTERNAL_ERROR::report("ir_bits > 0", PGME_MODULE, kSramSource, 683);
  }
  PGM_BIT_ARRAY bits(ir_bits, true);
  std::uint32_t accumulated = 0;
  for (std::uint32_t i = chain_size(); i-- > 0;) {
    const PGM_CHAIN_ELEMENT* element = (*m_chain)[i];
    if (element->get_position() != i) {
      close_whole_chain(whole);
      MSG_INTERNAL_ERROR::report("i == element->get_position()", PGME_MODULE, kSramSource, 696);
    }
    const std::uint32_t length = bypass_length(element);
    if (special(element, 2)) clear_zero_bits(bits, accumulated, length, after ? kSpecialAfter : kSpecialBefore);
    accumulated += length;
  }
  if (accumulated != ir_bits) MSG_INTERNAL_ERROR::report("accumulated_ir_bits == ir_bits", PGME_MODULE, kSramSource, 717);

  const bool shifted = pgme_check_jlk(jlk_access_ir(whole, ir_bits, bits.data(), nullptr, 0));
  reset_active_devices();
  const bool closed = close_whole_chain(whole);
  return shifted && closed;
}

bool PGME_JTAG_SRAM_ALGORITHM::load_iocsr_data() {
  std::vector<PGM_CHAIN_ELEMENT*> targets;
  for (PGM_CHAIN_ELEMENT* element : *m_chain)
    if (special(element, 0)) targets.push_back(element);
  if (targets.empty()) return true;

  // The data is checked before the chain is touched.
  for (PGM_CHAIN_ELEMENT* element : targets) {
    if (element->get_device()->get_iocsr_size() == 0)
      MSG_INTERNAL_ERROR::report("iocsr_bits > 0", PGME_MODULE, kSramSource, 458);
    if (element->get_bitfield() == nullptr) {
      processing_error("No programming data", element->get_position());
      return false;
    }
    if (element->get_bitfield()->get_cff_base_address() == nullptr) {
      processing_error("No I/O configuration data", element->get_position());
      return false;
    }
  }

  JLK_OPEN* whole = nullptr;
  if (!open_whole_chain(&whole)) return false;
  const std::uint32_t n = chain_size();
  bool ok = true;
  for (PGM_CHAIN_ELEMENT* element : targets) {
    const std::uint32_t p = element->get_position();
    const std::uint32_t iocsr_bits = element->get_device()->get_iocsr_size();
    const std::uint8_t* cff = element->get_bitfield()->get_cff_base_address();
    const PGM_BIT_ARRAY preload = element->instr(PGM_INSTR_HALT_ON_CHIP);
    const PGM_BIT_ARRAY idcode = element->instr(PGM_INSTR_IDCODE);
    std::uint32_t ir_bits = preload.n_bits();
    for (const PGM_CHAIN_ELEMENT* other : *m_chain)
      if (other != element) ir_bits += bypass_length(other);
    if (ir_bits == 0) {
      close_whole_chain(whole);
      MSG_INTERNAL_ERROR::report("ir_bits > 0", PGME_MODULE, kSramSource, 478);
    }
    const std::uint32_t offset = bypass_bits_after(p);
    PGM_BIT_ARRAY ir_preload(ir_bits, true);
    PGM_BIT_ARRAY ir_idcode(ir_bits, true);
    clear_zero_bits(ir_preload, offset, preload);
    clear_zero_bits(ir_idcode, offset, idcode);

    if (pgme_check_jlk(jlk_access_ir(whole, ir_bits, ir_preload.data(), nullptr, 0))) {
      // One bypass bit for each element after the target, then its register.
      const std::uint32_t length = n + iocsr_bits - 1;
      std::vector<std::uint8_t> data((length + 7u) / 8u, 0);
      std::vector<std::uint8_t> read((length + 7u) / 8u, 0);
      for (std::uint32_t b = 0; b < iocsr_bits; ++b) put_bit(data, n - p - 1 + b, get_bit_sram(cff, b));
      const bool done =
          pgme_check_jlk(jlk_delay(whole, 100)) && pgme_check_jlk(jlk_run_test_idle(whole, 4096)) &&
          pgme_check_jlk(jlk_access_dr(whole, length, 16, 0, length, data.data(), 0, length, read.data()));
      ok = ok && done;
    } else {
      ok = false;
    }
    ok = pgme_check_jlk(jlk_access_ir(whole, ir_bits, ir_idcode.data(), nullptr, 0)) && ok;
    ok = pgme_check_jlk(jlk_access_dr(whole, n + 31, 16, 0, 0, nullptr, 0, 0, nullptr)) && ok;
    const PGM_BIT_ARRAY ones(ir_bits, true);
    ok = pgme_check_jlk(jlk_access_ir(whole, ir_bits, ones.data(), nullptr, 0)) && ok;
    ok = pgme_check_jlk(jlk_run_test_idle(whole, 1024)) && ok;
    reset_active_devices();
  }
  return close_whole_chain(whole) && ok;
}

// ---------------------------------------------------------------------------
// Configuration.

bool PGME_JTAG_SRAM_ALGORITHM::initialize(std::uint32_t device_index) {
  set_active_device(device_index, DEFAULT_STATE);
  m_device_locked = false;
  char name[128] = {0};
  (void)jlk_print_hardware_name(m_chain_handle, name, sizeof name);
  bool cable_ok = true;
  if (std::strncmp(name, "EthernetWisp", 12) == 0 && std::strncmp(name + 12, "II", 2) != 0) {
    m_old_network_cable = true;
    if (!pgme_check_jlk(jlk_lock_chain(m_chain_handle, pgme::kLockTimeoutMs))) {
      cable_ok = false;
    } else {
      std::uint32_t limit = 0;
      if (jlk_get_parameter(m_chain_handle, "MaxShiftLen", &limit) == JLK_OK) {
        m_cable_shift_limit = limit & ~31u;
      } else if (chain_size() == 1) {
        const int size = cfg_get_int_value("pgme_sram_max_shift_size", 0);
        m_configured_shift_size = size > 0 ? static_cast<std::uint32_t>(size) & ~31u : 0;
      }
      if (!pgme_check_jlk(jlk_unlock_chain(m_chain_handle))) cable_ok = false;
    }
  }
  JLK_OPEN* handle = handle_of(device_index);
  if (!pgme_check_jlk(jlk_lock(handle, pgme::kLockTimeoutMs, JLK_PACK_STYLE_1))) return false;
  m_device_locked = true;
  if (!cable_ok) return false;
  const PGM_DEVICE* device = (*m_chain)[device_index]->get_device();
  if (device != nullptr && device->needs_pre_configuration_instruction()) {
    // Errors here are reported; the ID-code check below decides.
    (void)load_instruction(PGM_INSTR_PRE_CONFIG_DEVICE, 1);
    (void)pgme_check_jlk(jlk_delay(handle, 100000));
    (void)pgme_check_jlk(jlk_run_test_idle(handle, 100000));
  }
  return check_idcode(device_index, true, true) == 1;
}

bool PGME_JTAG_SRAM_ALGORITHM::configure_device(const PGMIO_BIT_VECTOR& bitstream, std::uint32_t device_index) {
  PGM_CHAIN_ELEMENT* element = (*m_chain)[device_index];
  const std::uint64_t n = bitstream.n_bits;
  std::uint64_t length = n + 32;
  if (length > 0xFFFFFF00u) {
    processing_error("Configuration data too long", device_index);
    return false;
  }
  // The stream's n bits, then 32 ones that the device clocks after its data.
  const std::uint8_t* source = bitstream.get_base_address();
  const std::uint64_t stored = source != nullptr ? bitstream.get_storage_size() * 8u : 0;
  const std::uint64_t copied = n < stored ? n : stored;
  std::vector<std::uint8_t> data((length + 7) / 8, 0xFF);
  if (copied >= 8) std::memcpy(data.data(), source, copied / 8);
  for (std::uint64_t i = copied / 8 * 8; i < copied; ++i) put_bit(data, i, get_bit_sram(source, i));

  const PGM_DEVICE* device = element->get_device();
  if (device != nullptr && device->get_user_family_type() == kRealignFamily) {
    const std::uint32_t extra = static_cast<std::uint32_t>(cfg_get_int_value("PGME_JTAG_PGM_EXTRA_TCK_CYCLES", 0));
    const std::uint32_t k = (extra + device_index) % 8;
    if (k != 0) {
      const std::uint32_t e = 8 - k;
      std::vector<std::uint8_t> aligned((length + e + 7) / 8, 0xFF);
      for (std::uint32_t b = 0; b < e; ++b) put_bit(aligned, b, false);
      for (std::uint64_t b = 0; b < n + e; ++b) put_bit(aligned, e + b, get_bit_sram(data.data(), b));
      data.swap(aligned);
      length += e;
    }
  }
  const std::uint32_t total = static_cast<std::uint32_t>(length);

  set_progress_total(total);
  if (pgme_get_last_percent() != 0) set_percent_complete(0);

  bool ok = initialize(device_index);
  JLK_OPEN* handle = handle_of(device_index);
  PGME_ALG_PROGRESS_CONTEXT progress{this, total};
  bool registered = false;
  if (ok) {
    reset_download_progress();
    add_progress(0);
    registered = pgme_check_jlk(jlk_register_progress_callback(handle, jlk_progress_callback, &progress));
    ok = registered;
  }
  const bool initialized = ok;
  if (ok && in_set(kSetA, element)) {
    ok = load_instruction(PGM_INSTR_PRE_CONFIG, 1);
    ok = pgme_check_jlk(jlk_flush(handle)) && ok;
  }
  if (ok && m_halt_on_chip) {
    ok = load_instruction(PGM_INSTR_HALT_ON_CHIP, 1);
    ok = pgme_check_jlk(jlk_flush(handle)) && ok;
  }
  const std::uint32_t mode = in_set(kSetB, element) ? 1 : 2;
  auto start_configuration = [&]() {
    bool started = load_instruction(PGM_INSTR_CONFIG_DATA, mode) && pgme_check_jlk(jlk_delay(handle, 100));
    if (started && mode == 1) started = pgme_check_jlk(jlk_run_test_idle(handle, 8192));
    return started;
  };
  if (ok) ok = start_configuration();
  const int por_delay = cfg_get_int_value("PGME_JTAG_PGM_POR_DELAY", 0);
  if (ok && por_delay != 0)
    ok = pgme_check_jlk(jlk_delay(handle, static_cast<std::uint32_t>(por_delay))) && start_configuration();

  // Shift limits of the first-generation network cable.
  std::uint32_t chunk = total;
  std::uint32_t scan_limit = total;
  if (ok && total > kOldCableLimitBits && m_old_network_cable) {
    if (m_cable_shift_limit == 0 && m_configured_shift_size == 0) {
      pgme_post(make_msg_EPGME_PGME_SRAM_DEVICE_TOO_LARGE(device != nullptr ? device->get_name() : "",
                                                          static_cast<int>(device_index + 1)));
      ok = false;
    } else if (m_cable_shift_limit != 0 && total > m_cable_shift_limit) {
      scan_limit = m_cable_shift_limit;
    } else if (m_configured_shift_size != 0) {
      chunk = total < m_configured_shift_size ? total : m_configured_shift_size;
    }
  }

  if (ok) {
    bool shifted = true;
    for (std::uint32_t offset = 0; offset < total; offset += chunk) {
      const std::uint32_t bits = total - offset < chunk ? total - offset : chunk;
      // A failing scan has posted its error; the rest of the data still goes.
      shifted = m_jtag_chain->load_dr(bits, data.data() + offset / 8, 4, handle, 0, scan_limit) && shifted;
      if (total - offset <= chunk) break;
    }
    // Data that did not reach the device never counts as configured.
    ok = shifted;
    if (user_stop()) ok = false;
  }
  if (ok && !cfg_is_on("use_clkusr_during_programming", false)) ok = check_conf_done(device_index) != 0;
  if (!ok && initialized && in_set(kSetA, element)) (void)load_instruction(PGM_INSTR_CONFIG_FAILED, 1);

  if (registered) (void)pgme_check_jlk(jlk_register_progress_callback(handle, nullptr, nullptr));
  if (m_device_locked) {
    ok = pgme_check_jlk(jlk_unlock(handle)) && ok;
    m_device_locked = false;
  }
  if (!ok) close_devices(true);
  return ok;
}

std::uint32_t PGME_JTAG_SRAM_ALGORITHM::program(std::uint32_t) {
  std::uint32_t configured = 0;
  bool ok = true;
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    if (!ok) break;
    const std::uint32_t position = element->get_position();
    if (set_active_device(position, DEFAULT_STATE)) {
      bool built = true;
      std::unique_ptr<PGMIO_BIT_VECTOR> stream(PGMIO_F2P::create_concatenated_bitstream(
          element, &built, true, true, true, static_cast<PGMIO_CONFIG_SCHEME>(0)));
      pgme_post(make_msg_IPGME_JTAG_CONFIG_STARTED(static_cast<int>(position + 1)));
      if (!built || !stream) {
        if (element->get_bitfield() == nullptr) processing_error("No programming data", position);
        ok = false;
      } else if (configure_device(*stream, position)) {
        ++configured;
      } else {
        ok = false;
      }
    }
    reset_active_devices();
  }
  return ok ? configured : 0;
}

std::uint32_t PGME_JTAG_SRAM_ALGORITHM::check_conf_done(std::uint32_t device_index) {
  if (device_index >= chain_size())
    MSG_INTERNAL_ERROR::report("device_index < m_chain->size()", PGME_MODULE, kSramSource, __LINE__);
  set_active_device(device_index, DEFAULT_STATE);
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t position = element->get_position();
    const bool active = position < chain_size() && m_device_states[position].active();
    const PGMIO_PCF_FILE_INFO* info = active ? status_info(element) : nullptr;
    if (active && info == nullptr) {
      processing_error("No configuration status description", position);
      return 0;
    }
    element->idcode_read().resize(active ? info->get_status_register_length() : 1);
  }
  if (!load_instruction(PGM_INSTR_CONFIG_STATUS, 1)) return 0;
  PGM_CHAIN_ELEMENT* target = (*m_chain)[device_index];
  JLK_OPEN* handle = handle_of(device_index);
  if (!m_jtag_chain->read_dr(target->idcode_read(), false, 1, handle, 1)) return 0;
  // The captured bits are valid once the scan has been carried out.
  if (!pgme_check_jlk(jlk_flush(handle))) return 0;

  std::uint32_t count = 0;
  const std::uint32_t position = target->get_position();
  if (position < chain_size() && m_device_states[position].active()) {
    const PGMIO_PCF_FILE_INFO* info = status_info(target);
    if (!target->idcode_read().get(info->get_conf_done_position())) {
      pgme_post(make_msg_EPGME_DEVICE_CONDONE_ERROR(static_cast<int>(position + 1)));
      return 0;
    }
    ++count;
  }
  return count;
}

bool PGME_JTAG_SRAM_ALGORITHM::terminate(std::uint32_t device_index) {
  set_active_device(device_index, DEFAULT_STATE);
  JLK_OPEN* first = m_device_handles && m_open_count > 0 ? m_device_handles[0] : nullptr;
  const bool locked = pgme_check_jlk(jlk_lock(first, pgme::kLockTimeoutMs, JLK_PACK_STYLE_1));
  bool ok = load_instruction(PGM_INSTR_STARTUP, 1);
  std::uint32_t clocks = 512;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain)
    if (in_set(kSetC, element)) clocks = 4096;
  if (ok) {
    ok = pgme_check_jlk(jlk_run_test_idle(first, clocks));
    ok = ok && check_idcode(device_index, false, true) ==
                   count_devices_for_operation(DEFAULT_STATE, false, false, DEFAULT_STATE);
  }
  if (locked) ok = pgme_check_jlk(jlk_unlock(first)) && ok;
  set_active_device(DEFAULT_STATE, DEFAULT_STATE);
  const bool closed = close_devices(true);
  return closed && ok && load_iocsr_data() && shift_special_treat_instruction(true);
}
