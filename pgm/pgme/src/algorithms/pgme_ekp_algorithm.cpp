// Design-security key programming.
#include "pgme_ekp_algorithm.h"

#include <cstdio>
#include <memory>
#include <string>

#include "core_ini.h"
#include "core_msg.h"
#include "pgme_common.h"
#include "pgme_diag.h"
#include "pgme_engine.h"
#include "pgme_msgs.h"

namespace {

const char* const kEkpSource = "pgm/pgme/pgme_ekp_algorithm";
constexpr std::uint32_t kKeySecurityAction = 0x80;
constexpr std::uint32_t kVolatileKeyIni = 0x20000;
constexpr std::uint32_t kNoCheckValue = 0xFFFFFFFFu;

// Pin values of jlk_direct_pin_control (mask 24).
constexpr std::uint32_t kPinsMask = 24;
constexpr std::uint32_t kPinsProgram = 16;
constexpr std::uint32_t kPinsIdle = 24;

std::uint32_t low_mask(std::uint32_t bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u; }

const char* const kStateTexts[] = {
    nullptr,
    "Device %d has already had a volatile design security key successfully programmed for optional-secure bitstream "
    "configuration.  It can accept both secured and unsecured configuration bitstreams",
    "Device %d has already had a volatile design security key successfully programmed for exclusive-secure bitstream "
    "configuration.  It can only accept secured configuration bitstreams",
    "Device %d has already had a locked volatile design security key successfully programmed for exclusive-secure "
    "bitstream configuration.  It can only accept secured configuration bitstreams",
    "Device %d has already had a volatile design security key successfully programmed for optional-secure bitstream "
    "configuration and reduced JTAG functionality.  It can accept both secured and unsecured configuration "
    "bitstreams",
    "Device %d has already had a volatile design security key successfully programmed for exclusive-secure bitstream "
    "configuration and reduced JTAG functionality.  It can only accept secured configuration bitstreams",
    "Device %d has already had a volatile design security key successfully programmed for optional-secure bitstream "
    "configuration and factory test-mode disabled.  It can accept both secured and unsecured configuration "
    "bitstreams",
    "Device %d has already had a volatile design security key successfully programmed for exclusive-secure bitstream "
    "configuration and factory test-mode disabled.  It can only accept secured configuration bitstreams",
    "Device %d has already had a locked volatile design security key successfully programmed for exclusive-secure "
    "bitstream configuration and factory test-mode disabled.  It can only accept secured configuration bitstreams",
    "Device %d has already had a non-volatile design security key successfully programmed for optional-secure "
    "bitstream configuration.  It can accept both secured and unsecured configuration bitstreams",
    "Device %d has already had a non-volatile design security key successfully programmed for exclusive-secure "
    "bitstream configuration.  It can only accept secured configuration bitstreams",
    "Device %d has already had a non-volatile design security key successfully programmed for exclusive-secure "
    "bitstream configuration with the tamper protection bit set.  It can only accept secured configuration "
    "bitstreams",
    "Device %d has already had a non-volatile design security key successfully programmed for optional-secure "
    "bitstream configuration and reduced JTAG functionality.  It can accept both secured and unsecured "
    "configuration bitstreams",
    "Device %d has already had a non-volatile design security key successfully programmed for optional-secure "
    "bitstream configuration and factory test-mode disabled.  It can accept both secured and unsecured "
    "configuration bitstreams",
    "Device %d has already had a non-volatile design security key successfully programmed for exclusive-secure "
    "bitstream configuration and reduced JTAG functionality.  It can only accept secured configuration bitstreams",
    "Device %d has already had a non-volatile design security key successfully programmed for exclusive-secure "
    "bitstream configuration and factory test-mode disabled.  It can only accept secured configuration bitstreams",
    "Device %d has been successfully programmed for reduced JTAG functionality.  It can accept both secured and "
    "unsecured configuration bitstreams",
};
const char* const kFailedAttemptText =
    "Detected failed attempt to program the non-volatile design security key on device %d";
const char* const kDisabledText = "Device %d is disabled. It cannot accept any configuration bitstreams";

}  // namespace

PGME_JTAG_EKP_ALGORITHM::PGME_JTAG_EKP_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain,
                                                 JLK_CHAIN* chain_handle)
    : PGME_JTAG_ALGORITHM(owner, jtag_chain, chain_handle, "EKP", "JTAG multi-device EKP programming algorithm", "2.0",
                          false) {
  for (std::uint32_t family : {6u, 7u, 8u, 9u, 17u, 42u, 46u, 47u, 48u, 49u, 50u, 51u}) set_family(family);
  set_active_device(DEFAULT_STATE, DEFAULT_STATE);
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t position = element->get_position();
    if (position >= chain_size() || !m_device_states[position].active()) continue;
    for (PGM_INSTR_NAME name = 0; name < PGM_INSTR_COUNT; ++name) {
      const std::uint32_t code = element->instr(name).get_data_in_dword(0, 10);
      if (code != PGM_INSTR_NO_CODE) m_instruction_codes.push_back(code);
    }
    break;
  }
}

bool PGME_JTAG_EKP_ALGORITHM::reset_active_devices() { return set_active_device(DEFAULT_STATE, DEFAULT_STATE); }

bool PGME_JTAG_EKP_ALGORITHM::set_active_device(std::uint32_t device_index, std::uint32_t) {
  m_n_active = 0;
  m_element = nullptr;
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    const PGM_DEVICE* device = element->get_device();
    const std::uint32_t ops = element->get_operation_mask();
    const std::uint32_t position = element->get_position();
    if (device == nullptr || ops == 0 || position >= chain_size() ||
        !m_family_mask->test(device->get_user_family_type()) || !element->is_ekp())
      continue;
    const bool in_scope = device_index == DEFAULT_STATE || device_index == position;
    PGME_ALG_OP_MASK& state = m_device_states[position];
    const bool program = (ops & PGM_OP_PROGRAM) != 0;
    state.set_flag(0, program && in_scope);
    state.set_flag(2, program && in_scope);
    state.set_flag(7, program && in_scope);
    if (in_scope) {
      ++m_n_active;
      if (device_index != DEFAULT_STATE) {
        if (m_element != nullptr) MSG_INTERNAL_ERROR::report("m_n_active == 1", PGME_MODULE, kEkpSource, __LINE__);
        m_element = element;
      }
    }
    // Key-programming elements are given the program operation only; the
    // chain check refuses anything else.
    if ((ops & (PGM_OP_BLANK_CHECK | PGM_OP_VERIFY | PGM_OP_EXAMINE | PGM_OP_SECURE)) != 0)
      MSG_INTERNAL_ERROR::report("Invalid operation", PGME_MODULE, kEkpSource, __LINE__);
  }
  m_jtag_chain->set_padding(device_index);
  m_jtag_chain->set_mask(m_device_states.get());
  m_current_device_index = device_index;
  return m_n_active > 0;
}

JLK_OPEN* PGME_JTAG_EKP_ALGORITHM::handle_of(std::uint32_t position) {
  const std::uint32_t slot = get_tap_position(position);
  return m_device_handles && slot < m_open_count ? m_device_handles[slot] : nullptr;
}

bool PGME_JTAG_EKP_ALGORITHM::unlock(JLK_OPEN* handle) { return pgme_check_jlk(jlk_unlock(handle)); }

// ---------------------------------------------------------------------------
// Key state.

std::int32_t PGME_JTAG_EKP_ALGORITHM::decode_key_state(std::uint32_t kind, std::uint32_t s) {
  if (kind > 4) MSG_INTERNAL_ERROR::report("Illegal EKP algorithm", PGME_MODULE, kEkpSource, __LINE__);
  if (kind == 4) {
    s &= ~0x100u;
    if ((s & 0x80u) != 0)
      s = 128;
    else if ((s & 0x0Au) != 0)
      s &= ~1u;
  }
  // Rows of the decode table: status, then the state per kind (0: none).
  static const std::int32_t kTable[][6] = {
      {1, 1, 1, 1, 1, 1},      {8, 9, 0, 0, 0, 0},    {10, 0, 9, 9, 0, 9},   {12, 10, 0, 0, 0, 0},
      {14, 11, 11, 11, 0, 11}, {16, 0, 0, 2, 0, 2},   {17, 0, 0, 2, 0, 2},   {32, 0, 0, 16, 0, 17},
      {33, 0, 0, 4, 0, 6},     {42, 0, 0, 12, 0, 13}, {46, 0, 0, 14, 0, 15}, {48, 0, 0, 5, 0, 7},
      {49, 0, 0, 5, 0, 7},     {81, 0, 0, 0, 0, 3},   {113, 0, 0, 0, 0, 8},  {128, 0, 0, 0, 0, 18},
  };
  for (const auto& row : kTable)
    if (static_cast<std::uint32_t>(row[0]) == s && row[1 + kind] != 0) return row[1 + kind];
  return kStateUnrecognised;
}

const char* PGME_JTAG_EKP_ALGORITHM::key_state_text(std::int32_t state) {
  if (state >= 1 && state <= 16) return kStateTexts[state];
  if (state == 18) return kDisabledText;
  return kFailedAttemptText;
}

bool PGME_JTAG_EKP_ALGORITHM::state_goes_on(std::int32_t state, bool tck) const {
  switch (state) {
    case 0:
    case 1:
    case 6:
      return true;
    case 2:
    case 5:
    case 7:
      return m_volatile_key;
    case 4:
    case 16:
      return m_volatile_key && !tck;
    default:
      return false;
  }
}

bool PGME_JTAG_EKP_ALGORITHM::read_key_status(bool reload, std::uint32_t ignore_mask, std::uint32_t check_value) {
  if (m_element == nullptr) MSG_INTERNAL_ERROR::report("m_element", PGME_MODULE, kEkpSource, __LINE__);
  JLK_OPEN* handle = handle_of(m_element->get_position());
  auto failed = [this]() {
    m_key_status = 512;
    m_key_state = kStateUnrecognised;
    return false;
  };
  if (reload && !(load_instruction(PGM_INSTR_LOADER_RELEASE, 1) && pgme_check_jlk(jlk_delay(handle, 100000))))
    return failed();
  if (!load_instruction(PGM_INSTR_KEY_STATUS, 1)) return failed();

  std::uint32_t status = 0;
  bool passed = true;
  if (m_status_check_bit && check_value != kNoCheckValue) {
    if (m_n_verify_bits + 1 > 32)
      MSG_INTERNAL_ERROR::report("(m_n_verify_bits + 1) <= (sizeof(DWORD) << 3)", PGME_MODULE, kEkpSource, __LINE__);
    const std::uint32_t bits = m_n_verify_bits + 1;
    PGM_BIT_ARRAY in;
    in.copy(check_value & low_mask(m_n_verify_bits), bits);
    auto out = std::make_shared<PGM_BIT_ARRAY>(bits);
    if (!m_jtag_chain->swap_dr(in, *out, 1, handle, 0) || !pgme_check_jlk(jlk_flush(handle))) {
      pgme_keep_queued_reads(out);  // the capture may still be queued
      return failed();
    }
    const std::uint32_t captured = out->get_data_in_dword(0, bits);
    passed = (captured & 1u) == 0;
    status = captured >> 1;
  } else {
    if (m_n_verify_bits > 32)
      MSG_INTERNAL_ERROR::report("m_n_verify_bits <= (sizeof(DWORD) << 3)", PGME_MODULE, kEkpSource, __LINE__);
    auto out = std::make_shared<PGM_BIT_ARRAY>(m_n_verify_bits);
    if (!m_jtag_chain->read_dr(*out, false, 1, handle, 0) || !pgme_check_jlk(jlk_flush(handle))) {
      pgme_keep_queued_reads(out);  // the capture may still be queued
      return failed();
    }
    status = out->get_data_in_dword(0, m_n_verify_bits);
  }
  m_key_status = status & low_mask(m_n_verify_bits);
  m_key_state = kStateNone;
  if (passed && m_key_status != 0) m_key_state = decode_key_state(m_ekp_alg_family, m_key_status & ~ignore_mask);
  return passed;
}

// ---------------------------------------------------------------------------
// The steps.

bool PGME_JTAG_EKP_ALGORITHM::initialize(std::uint32_t device_index) {
  if (m_element == nullptr) MSG_INTERNAL_ERROR::report("m_element", PGME_MODULE, kEkpSource, __LINE__);
  m_status_check_bit = false;
  const std::uint32_t type = m_element->get_device()->get_user_family_type();
  const bool volatile_flag = (m_element->get_flags2() & PGM_FLAG2_VOLATILE_KEY) != 0;
  m_program_rti_cycles = 1024;
  m_n_verify_bits = 4;
  switch (type) {
    case 6:
    case 46:
    case 47:
      m_ekp_alg_family = 0;
      m_volatile_key = false;
      m_program_rti_cycles = 256;
      break;
    case 7:
    case 50:
    case 51:
      m_ekp_alg_family = 1;
      m_volatile_key = volatile_flag;
      break;
    case 42:
      m_ekp_alg_family = 2;
      m_volatile_key = volatile_flag;
      m_n_verify_bits = 6;
      break;
    case 49:
      m_ekp_alg_family = 3;
      m_volatile_key = true;
      break;
    case 8:
    case 9:
    case 17:
    case 48:
      m_ekp_alg_family = 4;
      m_volatile_key = volatile_flag;
      m_n_verify_bits = 9;
      m_status_check_bit = type != 48 || (m_element->get_flags() & 0x20u) == 0;
      break;
    default:
      MSG_INTERNAL_ERROR::report("Family is unsupported for EKP programming", PGME_MODULE, kEkpSource, __LINE__);
  }
  const int user_value = cfg_get_user_ini_int_value(87);
  if (user_value != 0 && (static_cast<std::uint32_t>(user_value) & kVolatileKeyIni) != 0) m_volatile_key = true;

  const PGMIO_BITFIELD* data = m_element->get_bitfield();
  if (data == nullptr) {
    char text[64];
    std::snprintf(text, sizeof text, "No key programming data for device %u", device_index + 1);
    pgme_post(make_msg_EPGME_PROCESSING_ERROR(text));
    return false;
  }
  const std::uint32_t frequency = data->get_tck_freq();
  const bool secure_action = (data->get_jam_device_type() & kKeySecurityAction) != 0;
  const bool tck = !m_volatile_key || ((m_ekp_alg_family == 2 || m_ekp_alg_family == 4) && secure_action);

  if (!open_devices(m_instruction_codes.data(), static_cast<std::uint32_t>(m_instruction_codes.size()))) {
    close_devices(true);
    return false;
  }
  JLK_OPEN* handle = handle_of(device_index);

  if (!pgme_check_jlk(jlk_lock_chain(m_chain_handle, pgme::kLockTimeoutMs))) return false;
  bool go_on = true;
  if (tck && frequency != 0) {
    const bool set = jlk_set_parameter(m_chain_handle, "Set_TCK_Frequency_KHz", frequency / 1000) == JLK_OK &&
                     jlk_set_parameter(m_chain_handle, "Set_TCK_Frequency_Control", 1) == JLK_OK;
    if (!set) {
      pgme_post(make_msg_IPGME_JBI_MESSAGE("Current hardware doesn't support security key programming"));
      go_on = cfg_is_on("PGME_DISABLE_EKP_SNOB_MODE", false);
    }
  }
  if (!pgme_check_jlk(jlk_unlock_chain(m_chain_handle)) || !go_on) return false;

  if (!pgme_check_jlk(jlk_lock(handle, pgme::kLockTimeoutMs, JLK_PACK_STYLE_1))) return false;
  if (!pgme_check_jlk(jlk_test_logic_reset(handle))) {
    unlock(handle);
    return false;
  }
  if (type == 48) {
    const bool ready = load_instruction(PGM_INSTR_PRE_CONFIG_DEVICE, 1) && pgme_check_jlk(jlk_delay(handle, 100000)) &&
                       pgme_check_jlk(jlk_run_test_idle(handle, 100000)) && check_idcode(device_index, true, true) == 1;
    if (!ready) {
      unlock(handle);
      return false;
    }
  }
  if (!read_key_status(false, 0, kNoCheckValue)) {
    unlock(handle);
    return false;
  }
  if (m_key_state != kStateNone) {
    char text[512];
    std::snprintf(text, sizeof text, key_state_text(m_key_state), static_cast<int>(device_index + 1));
    pgme_post(make_msg_IPGME_JBI_MESSAGE(text));
    if (!state_goes_on(m_key_state, tck)) {
      unlock(handle);
      return false;
    }
  }
  if (type == 48) return true;
  if (check_idcode(device_index, true, m_ekp_alg_family != 3) == 1) return true;
  if (m_ekp_alg_family == 3 && load_instruction(PGM_INSTR_PRE_CONFIG_DEVICE, 1) &&
      pgme_check_jlk(jlk_delay(handle, 100000)) && pgme_check_jlk(jlk_run_test_idle(handle, 100000)) &&
      check_idcode(device_index, true, true) == 1)
    return true;
  unlock(handle);
  return false;
}

bool PGME_JTAG_EKP_ALGORITHM::program_key(std::uint32_t position, JLK_OPEN* handle, std::uint32_t& programmed) {
  const std::uint32_t kind = m_ekp_alg_family;
  const bool vol = m_volatile_key;
  PGMIO_BITFIELD* data = m_element->get_bitfield();
  const bool fuses_needed = kind == 0;
  if (data->get_n_key_bits() == 0 || data->get_key_data_base_address() == nullptr ||
      (fuses_needed && (data->get_n_fuse_bits() == 0 || data->get_fuse_data_base_address() == nullptr))) {
    char text[64];
    std::snprintf(text, sizeof text, "No %s data for device %u", data->get_n_key_bits() == 0 ? "key" : "fuse",
                  position + 1);
    pgme_post(make_msg_EPGME_PROCESSING_ERROR(text));
    return false;
  }
  auto instruction = [this](PGM_INSTR_NAME name, std::uint32_t mode) { return load_instruction(name, mode); };
  auto delay = [handle](std::uint32_t us) { return pgme_check_jlk(jlk_delay(handle, us)); };
  auto idle = [handle](std::uint32_t cycles) { return pgme_check_jlk(jlk_run_test_idle(handle, cycles)); };
  auto pins = [handle](std::uint32_t value) {
    std::uint32_t read = 0;
    return pgme_check_jlk(jlk_direct_pin_control(handle, kPinsMask, value, &read));
  };
  auto load = [this, handle](std::uint32_t bits, const std::uint8_t* bytes) {
    return m_jtag_chain->load_dr(bits, bytes, 1, handle, m_program_rti_cycles, 0);
  };

  bool ok = instruction(PGM_INSTR_LOADER_RELEASE, 1) && delay(100000) && instruction(PGM_INSTR_HALT_ON_CHIP, 1) &&
            delay(2500) && instruction(PGM_INSTR_CONFIG_DATA, 1) && delay(500);
  if (ok && kind != 0) ok = instruction(PGM_INSTR_KEY_ENABLE, 1) && idle(100);
  if (ok && kind == 0) {
    ok = instruction(PGM_INSTR_KEY_FUSE_PROGRAM, 15) && pins(kPinsProgram) && delay(100000) && idle(100) &&
         load(data->get_n_fuse_bits(), data->get_fuse_data_base_address()) && pins(kPinsIdle) && delay(100000) &&
         pgme_check_jlk(jlk_test_logic_reset(handle)) && instruction(PGM_INSTR_CONFIG_DATA, 1) && delay(500);
  }
  if (ok && !vol && (kind == 1 || kind == 2 || kind == 4)) ok = instruction(PGM_INSTR_KEY_NV_ENABLE, 15);
  if (ok) ok = instruction(vol ? PGM_INSTR_KEY_VOLATILE : PGM_INSTR_KEY_NONVOLATILE, 15);
  if (ok && kind == 0) ok = pins(kPinsProgram) && delay(100000);
  if (ok) ok = idle(100) && load(data->get_n_key_bits(), data->get_key_data_base_address());
  if (ok && kind == 0) ok = pins(kPinsIdle) && delay(100000);
  if (!ok) {
    // A step that failed between raising and lowering the programming pins
    // must not leave them raised.
    if (kind == 0) (void)pins(kPinsIdle);
    return false;
  }

  // The key must read back as programmed.
  if (!read_key_status(true, vol ? 48 : 32, kNoCheckValue)) return false;
  if (m_key_state != (vol ? 1 : 9)) {
    pgme_post(make_msg_EPGME_DEVICE_VERIFY_ERROR(static_cast<int>(position + 1)));
    return false;
  }

  if ((data->get_jam_device_type() & kKeySecurityAction) != 0) {
    const bool take_part = vol ? ((kind == 2 || kind == 4) && (m_key_status & 0x10u) == 0) : (m_key_status & 0x4u) == 0;
    if (take_part) {
      pgme_post(make_msg_IPGME_PERFORMING_KEY_SECURE_PROGRAM_ON_DEVICE(m_element->get_device()->get_name(),
                                                                       static_cast<int>(position + 1)));
      bool secured = instruction(vol ? PGM_INSTR_KEY_SECURE_VOLATILE : PGM_INSTR_KEY_SECURE_NONVOLATILE, 15);
      if (kind == 0) secured = secured && pins(kPinsProgram) && delay(100000);
      secured = secured && idle(100);
      if (kind == 0) {
        secured = secured && pins(kPinsIdle) && delay(100000) && instruction(PGM_INSTR_LOADER_RELEASE, 1) &&
                  delay(100000) && pins(kPinsProgram) && delay(100000) && instruction(PGM_INSTR_KEY_SECURE_FUSE, 15) &&
                  idle(100);
        // The pins go back to idle whatever happened in between.
        const bool back = pins(kPinsIdle) && delay(100000);
        secured = secured && back;
      }
      if (!secured) return false;
      if (!read_key_status(true, 32, vol ? 17 : 14)) return false;
      if (m_key_state != (vol ? 2 : 11)) {
        pgme_post(make_msg_EPGME_DEVICE_VERIFY_ERROR(static_cast<int>(position + 1)));
        return false;
      }
    }
  }

  if (!(instruction(PGM_INSTR_LOADER_RELEASE, 1) && delay(100000))) return false;
  ++programmed;
  return instruction(PGM_INSTR_BYPASS, 1);
}

std::uint32_t PGME_JTAG_EKP_ALGORITHM::program(std::uint32_t device_index) {
  if (device_index != DEFAULT_STATE)
    MSG_INTERNAL_ERROR::report("device_index == DEFAULT_STATE", PGME_MODULE, kEkpSource, __LINE__);
  const std::uint32_t total = count_devices_for_operation(DEFAULT_STATE, false, false, DEFAULT_STATE);
  set_percent_complete(0);
  std::uint32_t programmed = 0;
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t position = element->get_position();
    if (!set_active_device(position, DEFAULT_STATE)) continue;
    if (!initialize(position)) {
      close_devices(true);
      return 0;
    }
    pgme_post(make_msg_IPGME_PERFORMING_PROGRAM_ON_DEVICE(static_cast<int>(position + 1)));
    JLK_OPEN* handle = handle_of(position);
    bool ok = program_key(position, handle, programmed);
    const bool unlocked = unlock(handle);
    if (ok && unlocked && total != 0) set_progress(programmed, total);
    ok = ok && unlocked;
    // A device the cable does not close is still held: no success.
    if (!close_devices(true)) ok = false;
    if (!ok) return 0;
  }
  return programmed;
}

bool PGME_JTAG_EKP_ALGORITHM::terminate(std::uint32_t device_index) {
  set_active_device(device_index, DEFAULT_STATE);
  if (!open_devices(m_instruction_codes.data(), static_cast<std::uint32_t>(m_instruction_codes.size()))) {
    close_devices(true);
    return false;
  }
  JLK_OPEN* first = m_device_handles && m_open_count > 0 ? m_device_handles[0] : nullptr;
  if (!pgme_check_jlk(jlk_lock(first, pgme::kLockTimeoutMs, JLK_PACK_STYLE_1))) {
    set_active_device(DEFAULT_STATE, DEFAULT_STATE);
    close_devices(true);
    return false;
  }
  (void)load_instruction(PGM_INSTR_BYPASS, 1);
  (void)pgme_check_jlk(jlk_run_test_idle(first, 512));
  bool ok = check_idcode(device_index, false, true) ==
            count_devices_for_operation(DEFAULT_STATE, false, false, DEFAULT_STATE);
  if (!unlock(first)) ok = false;
  set_active_device(DEFAULT_STATE, DEFAULT_STATE);
  if (!close_devices(true)) ok = false;
  return ok;
}
