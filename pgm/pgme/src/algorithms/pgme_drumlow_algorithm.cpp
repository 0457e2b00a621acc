// Dovra II and Dovra V CPLDs in the system.
//
// Instruction names: 1 boundary-scan capture, 4 enter ISP, 6 leave ISP,
// 9 address, 10 erase, 11 program, 12 / 13 / 14 low-margin / high-margin /
// normal read, 22 / 23 hub data / instruction register, 24 / 25 enter /
// leave real-time ISP, 26 override.
//
// Data words are 16 bits and travel with their bit order reversed; the
// read buffers hold the reversed words, two bytes each, little-endian.
#include "pgme_drumlow_algorithm.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "core_ini.h"
#include "core_msg.h"
#include "pgme_cfgdev_util.h"
#include "pgme_diag.h"
#include "pgme_engine.h"
#include "pgme_msgs.h"

using pgme_cfgdev::checked;
using pgme_cfgdev::post;

namespace {

const char* const kDrumlowSource = "pgm/pgme/pgme_drumlow_algorithm";
constexpr std::uint32_t kDrumlowAllDevices = DEFAULT_STATE;
constexpr std::uint32_t kChunkWords = 512;
constexpr std::uint32_t kFamilyDovraII = 53;
constexpr std::uint32_t kFamilyDovraV = 40;
const DEV_DEVICE_ENUM kReferenceDevices[4] = {501, 504, 507, 511};

enum : PGM_INSTR_NAME {
  kDrumlowInstrSample = 1,
  kDrumlowInstrEnterIsp = 4,
  kDrumlowInstrLeaveIsp = 6,
  kDrumlowInstrAddress = 9,
  kDrumlowInstrErase = 10,
  kDrumlowInstrProgram = 11,
  kInstrRead = 14,
  kInstrHubData = 22,
  kInstrHubInstruction = 23,
  kInstrEnterRealTimeIsp = 24,
  kInstrLeaveRealTimeIsp = 25,
  kInstrOverride = 26,
};

constexpr std::uint32_t kFirstPulse = 500000;
constexpr std::uint32_t kLaterPulse = 50000;

[[noreturn]] void internal_error_drumlow(const char* text, int line) {
  MSG_INTERNAL_ERROR::report(text, PGME_MODULE, kDrumlowSource, line);
  std::abort();
}

std::uint16_t reverse16(std::uint16_t value) {
  std::uint16_t out = 0;
  for (int i = 0; i < 16; ++i)
    if ((value >> i) & 1u) out = static_cast<std::uint16_t>(out | (1u << (15 - i)));
  return out;
}

const PGMIO_PCF_FILE_INFO* device_info(const PGM_CHAIN_ELEMENT* element) {
  const PGM_DEVICE* device = element->get_device();
  if (device == nullptr) return nullptr;
  const std::vector<PGMIO_PCF_FILE_INFO>& list = device->get_pcf_info()->get_pcf_file_info(device->get_name());
  return list.empty() ? nullptr : &list.front();
}

const PGMIO_DRUMLOW_CONSTANTS* constants(const PGM_CHAIN_ELEMENT* element) {
  const PGMIO_PCF_FILE_INFO* info = device_info(element);
  return info != nullptr ? info->get_drumlow_constants() : nullptr;
}

const PGMIO_DRUMLOW_CONSTANTS& checked_constants(const PGM_CHAIN_ELEMENT* element) {
  const PGMIO_DRUMLOW_CONSTANTS* record = constants(element);
  if (record == nullptr) internal_error_drumlow("dmw != NULL", 210);
  return *record;
}

std::uint32_t cfm_words(const PGM_CHAIN_ELEMENT* element) {
  const PGMIO_PCF_FILE_INFO* info = device_info(element);
  return info != nullptr ? static_cast<std::uint32_t>(info->get_device_bit_count() / 16u) : 0;
}

std::uint32_t ufm_words(const PGM_CHAIN_ELEMENT* element) {
  const PGMIO_DRUMLOW_CONSTANTS* record = constants(element);
  return record != nullptr ? record->ufm_bits / 16u : 0;
}

std::uint16_t word_at(const std::uint8_t* bytes, std::uint32_t word) {
  return static_cast<std::uint16_t>(bytes[2u * word] | (bytes[2u * word + 1] << 8));
}

std::uint16_t cfm_word(const PGM_CHAIN_ELEMENT* element, std::uint32_t word) {
  const PGMIO_BITFIELD* data = element->get_bitfield();
  return word_at(data->get_base_address(), word);
}

std::uint16_t ufm_word(const PGM_CHAIN_ELEMENT* element, std::uint32_t word) {
  PGMIO_BITFIELD* data = element->get_bitfield();
  return word_at(data->get_unvm_base_address(), word);
}

// Sets (or clears) control bit `position` in words 0 to 3.
void set_control_bit(std::uint16_t* words, std::uint32_t position, bool value) {
  const std::uint32_t w = position >> 4;
  if (w >= 4) return;
  const std::uint16_t bit = static_cast<std::uint16_t>(1u << (position & 15u));
  words[w] = static_cast<std::uint16_t>(value ? (words[w] | bit) : (words[w] & ~bit));
}

void put_reversed(std::vector<std::uint8_t>& buffer, std::uint32_t word, std::uint16_t value) {
  const std::uint16_t r = reverse16(value);
  buffer[2u * word] = static_cast<std::uint8_t>(r & 0xFF);
  buffer[2u * word + 1] = static_cast<std::uint8_t>(r >> 8);
}

std::vector<const std::uint8_t*> pointers(const std::vector<std::vector<std::uint8_t>>& buffers) {
  std::vector<const std::uint8_t*> out;
  for (const auto& b : buffers) out.push_back(b.data());
  return out;
}

}  // namespace

PGME_DOVRAII_ALGORITHM::PGME_DOVRAII_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain,
                                               JLK_CHAIN* chain_handle, bool quiet_open)
    : PGME_JTAG_ALGORITHM(owner, jtag_chain, chain_handle, "DOVRAII",
                          "JTAG ISP multi-device DOVRAII programming algorithm", "1.0", quiet_open) {
  set_family(kFamilyDovraII);
  set_family(kFamilyDovraV);
  for (int i = 0; i < 4; ++i) {
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(kReferenceDevices[i]);
    if (device == nullptr) internal_error_drumlow("device != NULL", 145);
    const std::vector<PGMIO_PCF_FILE_INFO>& list = device->get_pcf_info()->get_pcf_file_info(device->get_name());
    const std::uint64_t count = list.at(0).get_device_bit_count();
    if ((count % 16) != 0) internal_error_drumlow("(count % 16) == 0", 150);
    m_reference_words[i] = static_cast<std::uint32_t>(count / 16u);
  }
  reset_active_devices();
  m_real_time_isp = cfg_is_on("dovraii_background_programming", false);
  m_override = cfg_is_on("dovraii_override", false);
  m_erase_pulses.reset(new std::uint32_t[chain_size() + 1]);
  for (std::uint32_t i = 0; i <= chain_size(); ++i) m_erase_pulses[i] = 1;
}

PGME_DOVRAII_ALGORITHM::~PGME_DOVRAII_ALGORITHM() = default;

std::uint32_t PGME_DOVRAII_ALGORITHM::check_conf_done(std::uint32_t) { return 0; }

bool PGME_DOVRAII_ALGORITHM::set_active_device(std::uint32_t device_index, std::uint32_t op_mask) {
  return select_area_devices(5, 0, device_index, op_mask);
}

bool PGME_DOVRAII_ALGORITHM::reset_active_devices() { return select_area_devices(5, 0, kDrumlowAllDevices, DEFAULT_STATE); }

// ---------------------------------------------------------------------------
// Selection, addressing, the chain lock.

bool PGME_DOVRAII_ALGORITHM::select_area_devices(std::uint32_t area, std::uint32_t word_offset,
                                                 std::uint32_t device_index, std::uint32_t op_mask) {
  const std::uint32_t n = chain_size();
  if (device_index == kDrumlowAllDevices) m_n_active = 0;
  m_word_end_hit = false;
  if (area == 2) area = 1;
  bool any = false;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const PGM_DEVICE* device = element->get_device();
    const std::uint32_t position = element->get_position();
    if (device == nullptr || position >= n || !m_family_mask->test(device->get_user_family_type())) continue;
    std::uint32_t mask;
    if (area == 0 || area == 1) {
      mask = element->get_n_children() > area ? element->get_child_operation_mask(area) : 0;
    } else {
      mask = element->get_n_children() > 0 ? element->get_child_operation_mask(0) : 0;
      for (std::uint32_t c = 1; c < element->get_n_children(); ++c) mask |= element->get_child_operation_mask(c);
    }
    mask |= element->get_operation_mask();
    bool s = device_index == kDrumlowAllDevices || device_index == position;
    const std::uint32_t words = cfm_words(element);
    if (mask != 0 && words == word_offset) {
      m_word_end_hit = true;
      s = false;
    } else if (words < word_offset) {
      s = false;
    }
    PGME_ALG_OP_MASK& state = m_device_states[position];
    const std::uint32_t a = op_mask & mask;
    state.set_flag(0, a != 0 && s);
    state.set_flag(1, s);
    state.set_flag(2, s);
    if ((a & PGM_OP_PROGRAM) != 0) {
      state.set_flag(4, s);
      state.set_flag(7, s);
    }
    if ((a & PGM_OP_BLANK_CHECK) != 0) state.set_flag(state.flag(4) ? 5 : 6, s);
    if ((a & PGM_OP_VERIFY) != 0) {
      const bool with_program = state.flag(7);
      state.set_flag(with_program ? 8 : 9, s);
      state.set_flag(with_program ? 10 : 11, s);
    }
    if ((a & PGM_OP_EXAMINE) != 0) state.set_flag(12, s);
    if ((a & PGM_OP_SECURE) != 0) state.set_flag(13, s);
    if (device_index == kDrumlowAllDevices) ++m_n_active;
    if (state.active()) any = true;
  }
  m_jtag_chain->set_padding(device_index);
  m_jtag_chain->set_mask(m_device_states.get());
  m_current_device_index = device_index;
  return any;
}

bool PGME_DOVRAII_ALGORITHM::shift_address(std::uint32_t area, JLK_OPEN* const* handles, std::uint32_t device_index,
                                           std::uint32_t address) {
  const std::uint32_t n = chain_size();
  std::vector<PGM_BIT_ARRAY> arrays(n);
  std::vector<const PGM_BIT_ARRAY*> data(n, nullptr);
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t position = element->get_position();
    if (position >= n) continue;
    data[position] = &arrays[position];
    if (device_index != kDrumlowAllDevices && device_index != position) continue;
    if (!m_device_states[position].active()) {
      arrays[position].init_array(false, 1);
      continue;
    }
    const PGMIO_DRUMLOW_CONSTANTS& record = checked_constants(element);
    std::uint32_t value = address;
    if (value == 0xFFFFFFFFu) {
      if ((area == 2 || area == 3) && (record.ufm_bits % 16) != 0) internal_error_drumlow("(size % 16) == 0", 260);
      switch (area) {
        case 0: value = 0; break;
        case 1: value = record.ufm_start; break;
        case 2: value = record.ufm_start + ((record.ufm_bits / 16 + 1) >> 1); break;
        default: value = record.ufm_start + record.ufm_bits / 16 + 32; break;
      }
    }
    const std::uint32_t length = record.address_length;
    PGM_BIT_ARRAY& bits = arrays[position];
    bits.init_array(false, length);
    for (std::uint32_t i = 0; i < length && i < 32; ++i)
      if ((value >> i) & 1u) bits.set(length - 1 - i, true);
  }
  for (std::uint32_t i = 0; i < n; ++i)
    if (arrays[i].n_bits() == 0) arrays[i].init_array(false, 1);
  return load_instruction(kDrumlowInstrAddress, 1) && m_jtag_chain->load_dr(data, 1, handles, 1);
}

bool PGME_DOVRAII_ALGORITHM::lock(JLK_OPEN** handles) {
  std::fill(handles, handles + chain_size() + 1, nullptr);
  if (!lock_active_devices(handles)) return false;
  m_locked = handles[0];
  return true;
}

bool PGME_DOVRAII_ALGORITHM::unlock() {
  if (m_locked == nullptr) return true;
  JLK_OPEN* held = m_locked;
  m_locked = nullptr;
  return checked(jlk_unlock(held));
}

bool PGME_DOVRAII_ALGORITHM::flush() { return m_locked == nullptr || checked(jlk_flush(m_locked)); }

bool PGME_DOVRAII_ALGORITHM::delay(std::uint32_t time) {
  return m_locked == nullptr || m_jtag_chain->jtag_delay(time, m_locked);
}

bool PGME_DOVRAII_ALGORITHM::load_words(JLK_OPEN* const* handles, const std::vector<std::uint16_t>& words) {
  const std::uint32_t n = chain_size();
  std::vector<PGM_BIT_ARRAY> arrays(n);
  std::vector<const PGM_BIT_ARRAY*> data(n, nullptr);
  for (std::uint32_t i = 0; i < n; ++i) {
    if (m_device_states[i].active()) {
      const std::uint16_t r = reverse16(words[i]);
      const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(r & 0xFF), static_cast<std::uint8_t>(r >> 8)};
      arrays[i].init_array(bytes, 16);
    } else {
      arrays[i].init_array(false, 1);
    }
    data[i] = &arrays[i];
  }
  return m_jtag_chain->load_dr(data, 1, handles, 1);
}

bool PGME_DOVRAII_ALGORITHM::read_words(std::uint32_t words, std::vector<std::vector<std::uint8_t>>& buffers,
                                        JLK_OPEN* const* handles) {
  std::vector<std::uint8_t*> out;
  for (auto& b : buffers) out.push_back(b.data());
  return m_jtag_chain->read_dr_loop(out.data(), 16, handles, words, 0);
}

void PGME_DOVRAII_ALGORITHM::report_progress(std::uint32_t words_now) {
  if (m_progress_total == 0) return;
  // Passes run once per device (the margin reads) can go past the total.
  const std::uint64_t done = static_cast<std::uint64_t>(m_progress_done) + words_now;
  set_percent_complete(static_cast<std::uint32_t>(std::min<std::uint64_t>(100, done * 100u / m_progress_total)));
}

std::uint32_t PGME_DOVRAII_ALGORITHM::chunk_bytes(std::uint32_t word_offset) const {
  std::uint32_t end = word_offset + kChunkWords;
  for (std::uint32_t e : m_reference_words)
    if (word_offset < e && e < end) {
      end = e;
      break;
    }
  // A device of a size other than the reference sizes ends the chunk too.
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t position = element->get_position();
    if (position >= chain_size() || !m_device_states[position].active()) continue;
    const std::uint32_t e = cfm_words(element);
    if (word_offset < e && e < end) end = e;
  }
  const std::uint32_t bytes = 2u * (end - word_offset);
  if ((bytes % 2) != 0) internal_error_drumlow("(bytes_to_cmp % 2) == 0", 470);
  return bytes;
}

// ---------------------------------------------------------------------------
// Entry into ISP and identification.

bool PGME_DOVRAII_ALGORITHM::check_elements(std::uint32_t device_index) {
  // A device without device information has no flash to select: it would
  // drop out of every scan unseen.
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const PGM_DEVICE* device = element->get_device();
    const std::uint32_t position = element->get_position();
    if (device == nullptr || !m_family_mask->test(device->get_user_family_type())) continue;
    if (device_index != kDrumlowAllDevices && device_index != position) continue;
    std::uint32_t mask = element->get_operation_mask();
    for (std::uint32_t c = 0; c < element->get_n_children(); ++c) mask |= element->get_child_operation_mask(c);
    if (mask != 0 && (device_info(element) == nullptr || constants(element) == nullptr)) {
      pgme_cfgdev::missing_data("no device information", element);
      return false;
    }
  }
  std::uint32_t ufm = 0;
  bool first = true;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t position = element->get_position();
    if (position >= chain_size() || !m_device_states[position].active()) continue;
    if (device_info(element) == nullptr || constants(element) == nullptr) {
      pgme_cfgdev::missing_data("no device information", element);
      return false;
    }
    const std::uint32_t words = ufm_words(element);
    if (words > kChunkWords || (!first && words != ufm)) {
      pgme_cfgdev::missing_data("unsupported user-flash size", element);
      return false;
    }
    ufm = words;
    first = false;
    if ((element->get_operation_mask() & (PGM_OP_PROGRAM | PGM_OP_VERIFY | PGM_OP_SECURE)) != 0 ||
        (element->get_n_children() > 0 && (element->get_child_operation_mask(0) & (PGM_OP_PROGRAM | PGM_OP_VERIFY)) != 0) ||
        (element->get_n_children() > 1 && (element->get_child_operation_mask(1) & (PGM_OP_PROGRAM | PGM_OP_VERIFY)) != 0)) {
      PGMIO_BITFIELD* data = element->get_bitfield();
      if (data == nullptr || data->get_base_address() == nullptr ||
          data->get_byte_size() < 2u * static_cast<std::uint64_t>(cfm_words(element)) ||
          (words != 0 && (data->get_unvm_base_address() == nullptr || data->get_sec_bit_size() < 16u * words))) {
        pgme_cfgdev::missing_data("no programming data", element);
        return false;
      }
    }
  }
  return true;
}

bool PGME_DOVRAII_ALGORITHM::initialize(std::uint32_t device_index) {
  select_area_devices(5, 0, device_index, DEFAULT_STATE);
  if (!check_elements(device_index)) return false;
  const PGM_CHAIN_ELEMENT* first = nullptr;
  bool cfm_blank = false, cfm_program = false, cfm_verify = false;
  bool ufm_blank = false, ufm_program = false, ufm_verify = false;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t position = element->get_position();
    if (position >= chain_size() || !m_device_states[position].active()) continue;
    if ((element->get_flags() & PGM_FLAG_REAL_TIME_ISP) != 0) m_real_time_isp = true;
    m_max_cfm_words = std::max(m_max_cfm_words, cfm_words(element));
    m_max_ufm_words = std::max(m_max_ufm_words, ufm_words(element));
    if (first == nullptr) first = element;
    const std::uint32_t own = element->get_operation_mask();
    const std::uint32_t cfm = own | (element->get_n_children() > 0 ? element->get_child_operation_mask(0) : 0);
    const std::uint32_t ufm = own | (element->get_n_children() > 1 ? element->get_child_operation_mask(1) : 0);
    cfm_blank |= (cfm & PGM_OP_BLANK_CHECK) != 0;
    cfm_program |= (cfm & PGM_OP_PROGRAM) != 0;
    cfm_verify |= (cfm & PGM_OP_VERIFY) != 0;
    ufm_blank |= (ufm & PGM_OP_BLANK_CHECK) != 0;
    ufm_program |= (ufm & PGM_OP_PROGRAM) != 0;
    ufm_verify |= (ufm & PGM_OP_VERIFY) != 0;
  }
  if (first == nullptr) return false;
  auto units = [](bool blank, bool program, bool verify, std::uint32_t words) {
    return (blank ? words : 0) + (program ? 2 * words : (verify ? words : 0));
  };
  m_progress_total += units(cfm_blank, cfm_program, cfm_verify, m_max_cfm_words) +
                      units(ufm_blank, ufm_program, ufm_verify, m_max_ufm_words);

  const std::vector<std::uint32_t> codes = pgme_cfgdev::instruction_claims(first, 43);
  bool ok = open_devices(codes.data(), static_cast<std::uint32_t>(codes.size()));
  m_handles.assign(chain_size() + 1, nullptr);
  if (ok) ok = lock(m_handles.data()) && m_locked != nullptr;
  if (ok && cfg_is_on("PGM_PREVENT_DMW_GALDRIM_ON_DMW", true))
    ok = count_non_galdrim_devices() == count_devices_for_operation(DEFAULT_STATE, false, false, kDrumlowAllDevices);

  if (ok && !m_real_time_isp) {
    // Boundary-scan cells held while the device is in ISP.
    set_active_device(device_index, 64);
    const std::uint32_t n = chain_size();
    std::vector<PGM_BIT_ARRAY*> arrays(n, nullptr);
    bool clamp = false;
    for (PGM_CHAIN_ELEMENT* element : *m_chain) {
      const std::uint32_t position = element->get_position();
      if (position >= n) continue;
      arrays[position] = &element->vdata();
      std::uint32_t length = 1;
      if (m_device_states[position].active()) {
        if (!element->get_ips_path().empty()) element->read_ips_file();
        const PGM_JTAG_BSR* bsr = element->get_jtag_bsr();
        if (bsr != nullptr) {
          length = bsr->use_isp_clamp() ? 3 * bsr->n_bsr_cells() : 3;
          clamp = clamp || bsr->use_isp_clamp();
        }
      }
      element->vdata().init_array(false, length);
    }
    if (clamp) {
      ok = load_instruction(kDrumlowInstrSample, 1) && m_jtag_chain->read_dr(arrays, false, 1, m_handles.data(), 1) &&
           flush();
      if (ok) {
        std::vector<const PGM_BIT_ARRAY*> load(arrays.begin(), arrays.end());
        for (PGM_CHAIN_ELEMENT* element : *m_chain) {
          const std::uint32_t position = element->get_position();
          if (position < n && m_device_states[position].active() && element->get_jtag_bsr() != nullptr)
            element->get_jtag_bsr()->make_bsr_vector(element->vdata(), false);
        }
        ok = m_jtag_chain->load_dr(load, 1, m_handles.data(), 1);
      }
    }
  }
  if (ok) {
    set_active_device(device_index, DEFAULT_STATE);
    if (m_override) (void)load_instruction(kInstrOverride, 1);
    m_in_isp = load_instruction(m_real_time_isp ? kInstrEnterRealTimeIsp : kDrumlowInstrEnterIsp, 1);
    ok = m_in_isp;
  }
  select_area_devices(5, 0, device_index, DEFAULT_STATE);
  if (!unlock()) ok = false;
  if (ok) {
    ok = lock(m_handles.data()) && delay(1000);
    const std::uint32_t n = count_devices_for_operation(DEFAULT_STATE, false, false, kDrumlowAllDevices);
    ok = ok && check_idcode(kDrumlowAllDevices, true, true) == n && check_silicon_id(kDrumlowAllDevices) == n;
    if (!unlock()) ok = false;
  }
  if (!ok) {
    disable_isp(kDrumlowAllDevices);
    close_devices(true);
  }
  return ok;
}

std::uint32_t PGME_DOVRAII_ALGORITHM::count_non_galdrim_devices() {
  if (!select_area_devices(3, 0, kDrumlowAllDevices, DEFAULT_STATE)) return 0;
  const std::uint32_t n = chain_size();
  std::vector<PGM_BIT_ARRAY> arrays(n);
  std::vector<const PGM_BIT_ARRAY*> data(n, nullptr);
  for (std::uint32_t i = 0; i < n; ++i) {
    arrays[i].init_array(false, m_device_states[i].active() ? 32 : 1);
    data[i] = &arrays[i];
  }
  if (!load_instruction(kInstrHubInstruction, 1) || !m_jtag_chain->load_dr(data, 1, m_handles.data(), 1) ||
      !load_instruction(kInstrHubData, 1))
    return 0;
  std::vector<std::vector<std::uint8_t>> buffers(n);
  for (std::uint32_t i = 0; i < n; ++i) buffers[i].assign(m_device_states[i].active() ? 16 : 1, 0);
  std::vector<std::uint8_t*> out;
  for (auto& b : buffers) out.push_back(b.data());
  if (!m_jtag_chain->read_dr_loop(out.data(), 4, m_handles.data(), 16, 0) || user_stop_requested()) return 0;
  std::uint32_t count = 0;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t position = element->get_position();
    if (position >= n || !m_device_states[position].active()) continue;
    const std::uint8_t* b = buffers[position].data();
    const std::uint32_t hub0 = static_cast<std::uint32_t>(b[0] | (b[1] << 8) | (b[2] << 16)) | (static_cast<std::uint32_t>(b[3]) << 24);
    const std::uint32_t hub1 = static_cast<std::uint32_t>(b[4] | (b[5] << 8) | (b[6] << 16)) | (static_cast<std::uint32_t>(b[7]) << 24);
    pgme_debug_log("SLD 0 0x%08X SLD 1 0x%08X", hub0, hub1);
    if (hub0 == 0x08086E0Au || hub1 == 0x03806E00u) {
      post(make_msg_EPGME_DRUMLOW_GALDRIM_ERROR(static_cast<int>(position + 1)));
      return 0;
    }
    ++count;
  }
  return count;
}

std::uint32_t PGME_DOVRAII_ALGORITHM::check_silicon_id(std::uint32_t device_index) {
  const std::uint32_t n = chain_size();
  if (select_area_devices(3, 0, kDrumlowAllDevices, DEFAULT_STATE)) {
    if (!shift_address(3, m_handles.data(), device_index, 0xFFFFFFFFu) || !load_instruction(kInstrRead, 1)) return 0;
  }
  std::vector<std::vector<std::uint8_t>> buffers(n);
  for (std::uint32_t i = 0; i < n; ++i) buffers[i].assign(m_device_states[i].active() ? 1024 : 1, 0);
  if (!read_words(5, buffers, m_handles.data()) || user_stop_requested()) return 0;
  std::uint32_t count = 0;
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t position = element->get_position();
    if (position >= n || !m_device_states[position].active()) continue;
    const PGMIO_DRUMLOW_CONSTANTS& record = checked_constants(element);
    const std::uint32_t n_ids = record.n_silicon_ids;
    const std::uint32_t total = record.silicon_id_bits;
    if (n_ids == 0 || (total % n_ids) != 0) internal_error_drumlow("(n_total_siid_bits % n_siid) == 0", 390);
    if ((total / n_ids) % 8 != 0) internal_error_drumlow("(n_total_siid_bits/n_siid) % 8 == 0", 391);
    const std::uint32_t b = total / n_ids / 8;
    const std::uint32_t family = element->get_device()->get_family();
    const std::uint8_t swid = static_cast<std::uint8_t>(element->get_device()->get_swid() & 0xFF);
    const std::uint8_t* matched = nullptr;
    for (std::uint32_t k = 0; k < n_ids && matched == nullptr; ++k) {
      const std::uint8_t* id = record.silicon_ids + k * b;
      const std::uint8_t flag = record.silicon_id_flags[k];
      const bool compared = element->unobscure_dovra_pof_compatible_ini() ||
                            (family == kFamilyDovraII && flag == 0) ||
                            (family == kFamilyDovraV && flag == 1 && b > 9 && id[9] == swid);
      if (!compared) continue;
      std::vector<std::uint8_t> expected(b + 1, 0);
      for (std::uint32_t w = 0; 2 * w + 1 < b; ++w) put_reversed(expected, w, word_at(id, w));
      if (std::memcmp(expected.data(), buffers[position].data(), b) == 0) matched = id;
    }
    if (matched == nullptr) {
      post(make_msg_EPGME_DEVICE_SIID_ERROR(static_cast<int>(position + 1)));
      return 0;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%c%c%c%c%c%c%c%c-%d", matched[0], matched[1], matched[2], matched[3], matched[4],
                  matched[5], matched[6], matched[7], b > 9 ? matched[9] : 0);
    post(make_msg_IPGME_DISPLAY_SIID(static_cast<int>(position + 1), text));
    ++count;
    element->set_flags(element->get_flags() & ~PGM_FLAG_TEN_ERASE_PULSES);
    const DEV_DEVICE_ENUM e = element->get_device()->get_device_enum();
    if ((e == 507 || e == 508) && b > 9 && matched[9] == 0) {
      m_erase_pulses[position] = 10;
      element->set_flags(element->get_flags() | PGM_FLAG_TEN_ERASE_PULSES);
      if ((element->get_flags() & PGM_FLAG_TEN_PULSES_ALLOWED) == 0) return 0;
    }
  }
  return count;
}

void PGME_DOVRAII_ALGORITHM::disable_isp(std::uint32_t device_index) {
  if (!m_in_isp) return;
  pgme_debug_log("Disable for last");
  std::vector<JLK_OPEN*> handles(chain_size() + 1, nullptr);
  (void)unlock();
  set_active_device(device_index, DEFAULT_STATE);
  (void)lock(handles.data());
  if (m_real_time_isp) {
    (void)load_instruction(kInstrLeaveRealTimeIsp, 1);
    (void)delay(500000);
  } else {
    (void)load_instruction(kDrumlowInstrLeaveIsp, 1);
  }
  (void)flush();
  (void)unlock();
  m_in_isp = false;
  close_devices(true);
}

// ---------------------------------------------------------------------------
// Control bits, secure and terminate.

bool PGME_DOVRAII_ALGORITHM::program_control_words(JLK_OPEN* const* handles, bool completion, bool security) {
  const std::uint32_t n = chain_size();
  std::vector<std::array<std::uint16_t, 4>> words(n);
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t position = element->get_position();
    if (position >= n || !m_device_states[position].active()) continue;
    const PGMIO_DRUMLOW_CONSTANTS& record = checked_constants(element);
    for (std::uint32_t w = 0; w < 4; ++w) words[position][w] = cfm_word(element, w);
    set_control_bit(words[position].data(), record.completion_bit, completion);
    set_control_bit(words[position].data(), record.security_bit_1, security);
    set_control_bit(words[position].data(), record.security_bit_2, security);
  }
  bool ok = true;
  for (std::uint32_t w = 0; ok && w < 4 && !user_stop_requested(); ++w) {
    std::vector<std::uint16_t> column(n, 0);
    for (std::uint32_t i = 0; i < n; ++i) column[i] = words[i][w];
    ok = load_words(handles, column) && delay(100);
  }
  return ok && !user_stop_requested();
}

std::uint32_t PGME_DOVRAII_ALGORITHM::secure(std::uint32_t device_index) {
  std::vector<JLK_OPEN*> handles(chain_size() + 1, nullptr);
  bool ok = true;
  if (select_area_devices(0, 0, device_index, PGM_OP_SECURE)) {
    ok = lock(handles.data()) && shift_address(0, handles.data(), device_index, 0xFFFFFFFFu) &&
         load_instruction(kDrumlowInstrProgram, 1) && program_control_words(handles.data(), true, false);
    ok = flush() && ok;
  }
  if (!unlock()) ok = false;
  if (!ok) {
    disable_isp(kDrumlowAllDevices);
    close_devices(true);
    return 0;
  }
  set_percent_complete(100);
  return count_devices_for_operation(PGM_OP_SECURE, false, false, kDrumlowAllDevices);
}

bool PGME_DOVRAII_ALGORITHM::terminate(std::uint32_t device_index) {
  const std::uint32_t n = chain_size();
  std::vector<JLK_OPEN*> handles(n + 1, nullptr);
  bool ok = true;
  if (m_program_done && select_area_devices(0, 0, device_index, PGM_OP_PROGRAM)) {
    ok = lock(handles.data()) && shift_address(0, handles.data(), device_index, 0xFFFFFFFFu) &&
         load_instruction(kDrumlowInstrProgram, 1) && program_control_words(handles.data(), false, true);
    ok = flush() && ok;
    ok = ok && shift_address(0, handles.data(), device_index, 0xFFFFFFFFu) && load_instruction(m_read_instruction, 1);
    if (ok && m_read_instruction != kInstrRead) ok = delay(50);
    std::vector<std::vector<std::uint8_t>> read(n), expected(n);
    for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
      const std::uint32_t position = element->get_position();
      if (position >= n) continue;
      const bool active = m_device_states[position].active();
      read[position].assign(active ? 256 : 1, 0);
      expected[position].assign(active ? 256 : 1, 0);
      if (!active) continue;
      const PGMIO_DRUMLOW_CONSTANTS& record = checked_constants(element);
      std::uint16_t words[4];
      for (std::uint32_t w = 0; w < 4; ++w) words[w] = cfm_word(element, w);
      const bool secured = (element->get_operation_mask() & PGM_OP_SECURE) != 0;
      set_control_bit(words, record.completion_bit, false);
      set_control_bit(words, record.security_bit_1, !secured);
      set_control_bit(words, record.security_bit_2, !secured);
      for (std::uint32_t w = 0; w < 4; ++w) put_reversed(expected[position], w, words[w]);
    }
    if (ok) ok = read_words(4, read, handles.data());
    if (!unlock()) ok = false;
    if (ok) {
      std::vector<const std::uint8_t*> r = pointers(read), x = pointers(expected);
      if (!compare_device_buffers(r.data(), x.data(), 8, false)) {
        erase(kDrumlowAllDevices);
        ok = false;
      }
    }
  }
  select_area_devices(5, 0, device_index, DEFAULT_STATE);
  if (m_locked == nullptr && !lock(handles.data())) ok = false;
  if (m_locked != nullptr) {
    bool leave = shift_address(0, handles.data(), device_index, 0xFFFFFFFFu) && load_instruction(m_read_instruction, 1);
    if (leave) {
      std::vector<std::uint16_t> zeros(n, 0);
      leave = load_words(handles.data(), zeros);
      if (m_real_time_isp)
        leave = load_instruction(kInstrLeaveRealTimeIsp, 1) && delay(500000) && leave;
      else
        leave = load_instruction(kDrumlowInstrLeaveIsp, 1) && leave;
      leave = flush() && leave;
      // A leave the device did not take is tried once more below: a device
      // is never left in its programming mode.
      if (leave) m_in_isp = false;
    }
    ok = ok && leave;
  }
  if (!delay(1000)) ok = false;
  if (!unlock()) ok = false;
  disable_isp(kDrumlowAllDevices);
  if (!close_devices(true)) ok = false;
  return ok;
}

// ---------------------------------------------------------------------------
// Flash passes.

bool PGME_DOVRAII_ALGORITHM::erase(std::uint32_t device_index) {
  post(device_index == kDrumlowAllDevices
           ? static_cast<MSG_BASE*>(make_msg_IPGME_PERFORMING_ERASE("DOVRAII/DOVRAV"))
           : make_msg_IPGME_PERFORMING_ERASE_ON_DEVICE(static_cast<int>(device_index + 1)));
  const std::uint32_t n = chain_size();
  std::vector<JLK_OPEN*> handles(n + 1, nullptr);
  bool ok = true;
  for (std::uint32_t area : {2u, 1u, 0u}) {
    if (!ok) break;
    if (!select_area_devices(area, 0, device_index, PGM_OP_PROGRAM | PGM_OP_ERASE)) continue;
    std::uint32_t pulses = 1;
    std::uint32_t first = kFirstPulse;
    if (area != 0) {
      bool some_single = false;
      for (std::uint32_t i = 0; i < n; ++i) {
        if (!m_device_states[i].active()) continue;
        pulses = std::max(pulses, m_erase_pulses[i]);
        if (m_erase_pulses[i] == 1) some_single = true;
      }
      first = some_single ? kFirstPulse : (pulses > 1 ? kLaterPulse : kFirstPulse);
    }
    if (!unlock()) ok = false;
    if (ok) ok = lock(handles.data());
    for (std::uint32_t p = 0; ok && p < pulses; ++p) {
      const std::uint32_t time = p == 0 ? first : kLaterPulse;
      for (std::uint32_t i = 0; area != 0 && i < n; ++i) {
        if (!m_device_states[i].active() || m_erase_pulses[i] > p) continue;
        m_device_states[i].set_flag(0, false);
        if (m_locked != nullptr && m_device_handles && m_locked == m_device_handles[get_tap_position(i)] && !unlock())
          ok = false;
      }
      m_jtag_chain->set_mask(m_device_states.get());
      if (!ok) break;
      if (m_locked == nullptr && !lock(handles.data())) {
        ok = false;
        break;
      }
      ok = shift_address(area, handles.data(), device_index, 0xFFFFFFFFu) && load_instruction(kDrumlowInstrErase, 1) &&
           delay(time) && flush();
    }
  }
  if (!unlock()) ok = false;
  if (!ok) {
    disable_isp(kDrumlowAllDevices);
    close_devices(true);
  }
  return ok;
}

bool PGME_DOVRAII_ALGORITHM::cfm_loop(std::uint32_t device_index, std::uint32_t op_mask,
                                      std::uint32_t first_instruction, std::uint32_t readdress_instruction,
                                      bool (PGME_DOVRAII_ALGORITHM::*scan)(std::uint32_t&, JLK_OPEN* const*)) {
  if (!select_area_devices(0, 0, device_index, op_mask)) return true;
  std::vector<JLK_OPEN*> handles(chain_size() + 1, nullptr);
  bool ok = lock(handles.data()) && shift_address(0, handles.data(), device_index, 0xFFFFFFFFu) &&
            load_instruction(first_instruction, 1);
  std::uint32_t word = 0;
  while (ok) {
    if (user_stop_requested()) {
      ok = false;
      break;
    }
    if (word >= m_max_cfm_words) break;
    const bool any = select_area_devices(0, word, device_index, op_mask);
    if (!unlock()) {
      ok = false;
      break;
    }
    if (!any) break;
    if (!lock(handles.data())) {
      ok = false;
      break;
    }
    if (m_word_end_hit) {
      ok = shift_address(0, handles.data(), device_index, word) && load_instruction(readdress_instruction, 1);
      if (ok && readdress_instruction == m_read_instruction && m_read_instruction != kInstrRead) ok = delay(50);
      if (!ok) break;
    }
    ok = (this->*scan)(word, handles.data());
  }
  if (scan == &PGME_DOVRAII_ALGORITHM::program_scan && !flush()) ok = false;
  if (scan != &PGME_DOVRAII_ALGORITHM::examine_scan) m_progress_done += word;
  if (!unlock()) ok = false;
  return ok;
}

void PGME_DOVRAII_ALGORITHM::leave_after_failure() {
  disable_isp(kDrumlowAllDevices);
  close_devices(true);
}

bool PGME_DOVRAII_ALGORITHM::program_scan(std::uint32_t& word, JLK_OPEN* const* handles) {
  const std::uint32_t n = chain_size();
  std::vector<std::uint16_t> words(n, 0);
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t position = element->get_position();
    if (position < n && m_device_states[position].active()) words[position] = cfm_word(element, word);
  }
  const bool loaded = load_words(handles, words);
  m_program_done = loaded;
  bool ok = loaded && delay(100);
  ++word;
  if (ok && (word & 0x3F0u) == 0) {
    ok = flush();
    report_progress(word);
  }
  return ok;
}

std::uint32_t PGME_DOVRAII_ALGORITHM::program(std::uint32_t device_index) {
  post(device_index == kDrumlowAllDevices
           ? static_cast<MSG_BASE*>(make_msg_IPGME_PERFORMING_PROGRAM())
           : make_msg_IPGME_PERFORMING_PROGRAM_ON_DEVICE(static_cast<int>(device_index + 1)));
  bool ok = cfm_loop(device_index, PGM_OP_PROGRAM, kDrumlowInstrProgram, kDrumlowInstrProgram, &PGME_DOVRAII_ALGORITHM::program_scan);
  if (!ok) leave_after_failure();
  if (ok) ok = program_user_flash(device_index);
  return ok ? count_devices_for_operation(PGM_OP_PROGRAM, false, false, kDrumlowAllDevices) : 0;
}

bool PGME_DOVRAII_ALGORITHM::program_user_flash(std::uint32_t device_index) {
  if (!select_area_devices(1, 0, device_index, PGM_OP_PROGRAM)) return true;
  const std::uint32_t n = chain_size();
  std::vector<JLK_OPEN*> handles(n + 1, nullptr);
  bool ok = lock(handles.data()) && shift_address(1, handles.data(), device_index, 0xFFFFFFFFu) &&
            load_instruction(kDrumlowInstrProgram, 1);
  std::uint32_t word = 0;
  while (ok && word < m_max_ufm_words) {
    if (user_stop_requested()) {
      ok = false;
      break;
    }
    std::vector<std::uint16_t> words(n, 0);
    for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
      const std::uint32_t position = element->get_position();
      if (position < n && m_device_states[position].active()) words[position] = ufm_word(element, word);
    }
    ok = load_words(handles.data(), words) && delay(100);
    ++word;
    if (ok && m_max_ufm_words / 2 >= 1 && word == m_max_ufm_words / 2 - 1) {
      // The address runs on into the second sector.
      ok = flush();
      report_progress(word);
      if (!select_area_devices(2, 0, device_index, PGM_OP_PROGRAM)) break;
    }
  }
  if (!flush()) ok = false;
  report_progress(word);
  if (!unlock()) ok = false;
  m_progress_done += word;
  if (!ok) {
    disable_isp(kDrumlowAllDevices);
    close_devices(true);
  }
  return ok;
}

bool PGME_DOVRAII_ALGORITHM::blank_check_scan(std::uint32_t& word, JLK_OPEN* const* handles) {
  const std::uint32_t n = chain_size();
  const std::uint32_t bytes = chunk_bytes(word);
  std::vector<std::vector<std::uint8_t>> read(n), expected(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    read[i].assign(1024, 0);
    expected[i].assign(1024, 0xFF);
  }
  if (!read_words(bytes / 2, read, handles)) return false;
  std::vector<const std::uint8_t*> r = pointers(read), x = pointers(expected);
  const bool ok = compare_device_buffers(r.data(), x.data(), bytes, true);
  word += bytes / 2;
  report_progress(word);
  return ok;
}

std::uint32_t PGME_DOVRAII_ALGORITHM::blank_check(std::uint32_t device_index) {
  post(device_index == kDrumlowAllDevices
           ? static_cast<MSG_BASE*>(make_msg_IPGME_PERFORMING_BLANK_CHECK())
           : make_msg_IPGME_PERFORMING_BLANK_CHECK_ON_DEVICE(static_cast<int>(device_index + 1)));
  bool ok = cfm_loop(device_index, PGM_OP_BLANK_CHECK, kInstrRead, m_read_instruction,
                     &PGME_DOVRAII_ALGORITHM::blank_check_scan);
  if (!ok) leave_after_failure();
  if (ok) ok = blank_check_user_flash(device_index);
  return ok ? count_devices_for_operation(PGM_OP_BLANK_CHECK, false, false, kDrumlowAllDevices) : 0;
}

bool PGME_DOVRAII_ALGORITHM::blank_check_user_flash(std::uint32_t device_index) {
  if (!select_area_devices(1, 0, device_index, PGM_OP_BLANK_CHECK)) return true;
  return compare_user_flash(device_index, kInstrRead, true);
}

bool PGME_DOVRAII_ALGORITHM::verify_scan(std::uint32_t& word, JLK_OPEN* const* handles) {
  const std::uint32_t n = chain_size();
  const std::uint32_t bytes = chunk_bytes(word);
  std::vector<std::vector<std::uint8_t>> read(n), expected(n);
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t position = element->get_position();
    if (position >= n) continue;
    read[position].assign(1024, 0);
    expected[position].assign(1024, 0);
    if (!m_device_states[position].active()) continue;
    const PGMIO_DRUMLOW_CONSTANTS& record = checked_constants(element);
    const std::uint32_t own = element->get_operation_mask();
    const std::uint32_t cfm = own | (element->get_n_children() > 0 ? element->get_child_operation_mask(0) : 0);
    std::uint16_t control[4] = {0, 0, 0, 0};
    for (std::uint32_t w = 0; w < 4; ++w) control[w] = cfm_word(element, w);
    set_control_bit(control, record.security_bit_1, true);
    set_control_bit(control, record.security_bit_2, true);
    set_control_bit(control, record.completion_bit, (cfm & PGM_OP_PROGRAM) != 0);
    for (std::uint32_t j = 0; j < bytes / 2; ++j) {
      const std::uint32_t w = word + j;
      put_reversed(expected[position], j, w < 4 ? control[w] : cfm_word(element, w));
    }
  }
  if (!read_words(bytes / 2, read, handles)) return false;
  std::vector<const std::uint8_t*> r = pointers(read), x = pointers(expected);
  const bool ok = compare_device_buffers(r.data(), x.data(), bytes, false);
  word += bytes / 2;
  report_progress(word);
  return ok;
}

std::uint32_t PGME_DOVRAII_ALGORITHM::verify(std::uint32_t device_index, std::uint32_t mode) {
  const char* prefix = mode == 13 ? "high-margin " : (mode == 12 ? "low-margin " : "");
  post(device_index == kDrumlowAllDevices
           ? static_cast<MSG_BASE*>(make_msg_IPGME_PERFORMING_VERIFY(prefix))
           : make_msg_IPGME_PERFORMING_VERIFY_ON_DEVICE(prefix, static_cast<int>(device_index + 1)));
  bool ok = true;
  const bool ignore = cfg_is_on("pgme_ignore_verify_after_programming", false);
  if (!ignore && select_area_devices(0, 0, device_index, PGM_OP_PROGRAM | PGM_OP_VERIFY)) {
    // The margin mode holds for this call only.
    ok = cfm_loop(device_index, PGM_OP_PROGRAM | PGM_OP_VERIFY, mode, mode, &PGME_DOVRAII_ALGORITHM::verify_scan);
    if (!ok) {
      // Data that did not verify right after programming must not stay in
      // the devices.
      if (m_program_done) erase(kDrumlowAllDevices);
      leave_after_failure();
    }
  }
  if (ok) ok = verify_user_flash(device_index, kInstrRead);
  if (!ok) m_program_done = false;
  // One device asked for counts that device alone (the run's stringent
  // verify compares with 1).
  return ok ? count_devices_for_operation(PGM_OP_PROGRAM | PGM_OP_VERIFY, false, false, device_index) : 0;
}

bool PGME_DOVRAII_ALGORITHM::verify_user_flash(std::uint32_t device_index, std::uint32_t read_instruction) {
  if (cfg_is_on("pgme_ignore_verify_after_programming", false) ||
      !select_area_devices(1, 0, device_index, PGM_OP_PROGRAM | PGM_OP_VERIFY))
    return true;
  return compare_user_flash(device_index, read_instruction, false);
}

bool PGME_DOVRAII_ALGORITHM::compare_user_flash(std::uint32_t device_index, std::uint32_t read_instruction,
                                                bool blank) {
  const std::uint32_t n = chain_size();
  std::vector<JLK_OPEN*> handles(n + 1, nullptr);
  bool ok = lock(handles.data()) && shift_address(1, handles.data(), device_index, 0xFFFFFFFFu) &&
            load_instruction(read_instruction, 1);
  std::uint32_t word = 0;
  while (ok && word < m_max_ufm_words) {
    if (user_stop_requested()) {
      ok = false;
      break;
    }
    std::vector<std::vector<std::uint8_t>> read(n), expected(n);
    if (blank) {
      for (std::uint32_t i = 0; i < n; ++i) {
        read[i].assign(1024, 0);
        expected[i].assign(1024, 0xFF);
      }
    } else {
      for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
        const std::uint32_t position = element->get_position();
        if (position >= n) continue;
        read[position].assign(1024, 0);
        expected[position].assign(1024, 0);
        if (!m_device_states[position].active()) continue;
        for (std::uint32_t j = 0; j < m_max_ufm_words; ++j)
          put_reversed(expected[position], j, ufm_word(element, word + j));
      }
    }
    ok = read_words(m_max_ufm_words, read, handles.data());
    std::vector<const std::uint8_t*> r = pointers(read), x = pointers(expected);
    ok = ok && compare_device_buffers(r.data(), x.data(), 2 * m_max_ufm_words, blank);
    word += m_max_ufm_words;
    report_progress(word);
  }
  m_progress_done += word;
  if (!unlock()) ok = false;
  if (!ok) {
    disable_isp(kDrumlowAllDevices);
    close_devices(true);
  }
  return ok;
}

// ---------------------------------------------------------------------------
// Examine: the flashes read back into a new programming-data object.

bool PGME_DOVRAII_ALGORITHM::examine_scan(std::uint32_t& word, JLK_OPEN* const* handles) {
  const std::uint32_t n = chain_size();
  const std::uint32_t bytes = chunk_bytes(word);
  std::vector<std::vector<std::uint8_t>> read(n);
  for (std::uint32_t i = 0; i < n; ++i) read[i].assign(m_device_states[i].active() ? 1024 : 1, 0);
  if (!read_words(bytes / 2, read, handles)) return false;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t position = element->get_position();
    if (position >= n || !m_device_states[position].active() || m_examined[position].empty()) continue;
    const PGMIO_DRUMLOW_CONSTANTS& record = checked_constants(element);
    std::vector<std::uint8_t>& image = m_examined[position];
    for (std::uint32_t j = 0; j < bytes / 2; ++j) {
      const std::uint32_t w = word + j;
      if (2u * w + 1 >= image.size()) break;
      std::uint16_t value = reverse16(word_at(read[position].data(), j));
      if (w < 4) {
        std::uint16_t control[4] = {0, 0, 0, 0};
        control[w] = value;
        set_control_bit(control, record.completion_bit, true);
        set_control_bit(control, record.security_bit_1, true);
        set_control_bit(control, record.security_bit_2, true);
        value = control[w];
      }
      image[2u * w] = static_cast<std::uint8_t>(value & 0xFF);
      image[2u * w + 1] = static_cast<std::uint8_t>(value >> 8);
    }
  }
  word += bytes / 2;
  const std::uint32_t scale = m_max_cfm_words + m_max_ufm_words;
  if (scale != 0) set_percent_complete(static_cast<std::uint32_t>(std::min<std::uint64_t>(100, word * 100ull / scale)));
  return true;
}

bool PGME_DOVRAII_ALGORITHM::examine_user_flash(std::vector<std::vector<std::uint8_t>>& buffers,
                                                std::uint32_t device_index) {
  if (!select_area_devices(1, 0, device_index, PGM_OP_EXAMINE)) return true;
  const std::uint32_t n = chain_size();
  std::vector<JLK_OPEN*> handles(n + 1, nullptr);
  bool ok = lock(handles.data()) && shift_address(1, handles.data(), device_index, 0xFFFFFFFFu) &&
            load_instruction(m_read_instruction, 1);
  if (ok && m_read_instruction != kInstrRead) ok = delay(50);
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t position = element->get_position();
    if (position >= n || !m_device_states[position].active()) continue;
    const std::uint32_t bits = checked_constants(element).ufm_bits;
    if ((bits % 16) != 0) internal_error_drumlow("(bit_count % 16) == 0", 1120);
    buffers[position].assign(bits / 8, 0);
  }
  std::uint32_t word = 0;
  while (ok && word < m_max_ufm_words) {
    if (user_stop_requested()) {
      ok = false;
      break;
    }
    std::vector<std::vector<std::uint8_t>> read(n);
    for (std::uint32_t i = 0; i < n; ++i) read[i].assign(m_device_states[i].active() ? 1024 : 1, 0);
    ok = read_words(m_max_ufm_words, read, handles.data());
    for (std::uint32_t i = 0; ok && i < n; ++i) {
      if (!m_device_states[i].active()) continue;
      for (std::uint32_t j = 0; j < m_max_ufm_words && 2u * (word + j) + 1 < buffers[i].size(); ++j) {
        const std::uint16_t value = reverse16(word_at(read[i].data(), j));
        buffers[i][2u * (word + j)] = static_cast<std::uint8_t>(value & 0xFF);
        buffers[i][2u * (word + j) + 1] = static_cast<std::uint8_t>(value >> 8);
      }
    }
    word += m_max_ufm_words;
  }
  const std::uint32_t scale = m_max_cfm_words + m_max_ufm_words;
  if (ok && scale != 0)
    set_percent_complete(static_cast<std::uint32_t>(
        std::min<std::uint64_t>(100, (static_cast<std::uint64_t>(m_max_cfm_words) + word) * 100u / scale)));
  if (!unlock()) ok = false;
  if (!ok) leave_after_failure();
  return ok;
}

std::uint32_t PGME_DOVRAII_ALGORITHM::examine(std::uint32_t device_index) {
  set_percent_complete(0);
  post(device_index == kDrumlowAllDevices
           ? static_cast<MSG_BASE*>(make_msg_IPGME_PERFORMING_EXAMINE())
           : make_msg_IPGME_PERFORMING_EXAMINE_ON_DEVICE(static_cast<int>(device_index + 1)));
  const std::uint32_t n = chain_size();
  m_examined.assign(n, std::vector<std::uint8_t>());
  select_area_devices(0, 0, device_index, PGM_OP_EXAMINE);
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t position = element->get_position();
    if (position < n && m_device_states[position].active()) m_examined[position].assign(2u * cfm_words(element), 0);
  }
  bool ok = cfm_loop(device_index, PGM_OP_EXAMINE, m_read_instruction, m_read_instruction,
                     &PGME_DOVRAII_ALGORITHM::examine_scan);
  if (!ok) leave_after_failure();
  std::vector<std::vector<std::uint8_t>> user(n);
  if (ok) ok = examine_user_flash(user, device_index);
  if (ok) {
    // The examined data replace each device's programming data.
    for (PGM_CHAIN_ELEMENT* element : *m_chain) {
      const std::uint32_t position = element->get_position();
      if (position >= n) continue;
      const PGMIO_DRUMLOW_CONSTANTS* record = constants(element);
      const bool cfm_read = !m_examined[position].empty();
      const bool ufm_read = !user[position].empty();
      if (!cfm_read && !ufm_read) continue;
      const std::uint32_t ufm_bits = record != nullptr ? record->ufm_bits : 0;
      if ((ufm_bits % 8) != 0) internal_error_drumlow("(unvm_bit_count % 8) == 0", 1170);
      const std::uint64_t cfm_bits = 16ull * cfm_words(element);
      auto* data = new PGMIO_BITFIELD("Programmer", cfm_bits, ufm_bits);
      if (data->get_base_address() == nullptr && cfm_bits != 0) internal_error_drumlow("data_ptr != NULL", 1175);
      if (cfm_read) std::copy(m_examined[position].begin(), m_examined[position].end(), data->get_base_address());
      if (ufm_read && data->get_unvm_base_address() != nullptr)
        std::copy(user[position].begin(), user[position].end(), data->get_unvm_base_address());
      element->set_bitfield(data);
      const std::uint32_t flags = element->get_flags();
      element->set_flags((flags & PGM_FLAG_TEN_ERASE_PULSES) != 0 ? (flags | PGM_FLAG_TEN_PULSES_ALLOWED)
                                                                 : (flags & ~PGM_FLAG_TEN_PULSES_ALLOWED));
    }
  }
  m_examined.clear();
  return ok ? count_devices_for_operation(PGM_OP_EXAMINE, false, false, kDrumlowAllDevices) : 0;
}
