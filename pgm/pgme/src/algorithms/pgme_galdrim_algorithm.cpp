// Galdrim flash configuration devices programmed in the system through
// JTAG.
//
// Instruction names: 0 bypass, 4 mode select (2-bit mode: 1 erase,
// 2 program and silicon ID, 3 read), 6 end, 9 word address (23 bits),
// 10 block erase, 11 word program, 14 word read (2 status bits and 16 data
// bits), 17 start configuration, 20 silicon-ID read.  Status fields read
// 10 when the device is ready, 01 while it is busy; 00 and 11 are errors.
#include "pgme_galdrim_algorithm.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core_ini.h"
#include "core_msg.h"
#include "pgme_cfgdev_util.h"
#include "pgme_common.h"
#include "pgme_diag.h"
#include "pgme_engine.h"
#include "pgme_msgs.h"

using pgme_cfgdev::checked;
using pgme_cfgdev::is_active;
using pgme_cfgdev::post;

namespace {

const char* const kGaldrimSource = "pgm/pgme/pgme_galdrim_algorithm";
using namespace pgme_cfgdev::galdrim;

enum : PGM_INSTR_NAME {
  kInstrMode = 4,
  kInstrEnd = 6,
  kInstrAddress = 9,
  kInstrErase = 10,
  kInstrProgram = 11,
  kInstrStartConfiguration = 17,
  kInstrSiliconId = 20,
};

std::uint32_t status_of(const PGM_BIT_ARRAY& bits) { return bits.get_data_in_dword(0, 2); }

}  // namespace

PGME_GALDRIM_ALGORITHM::PGME_GALDRIM_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain,
                                               JLK_CHAIN* chain_handle)
    : PGME_JTAG_ALGORITHM(owner, jtag_chain, chain_handle, "GALDRIM",
                          "JTAG ISP multi-device GALDRIM programming algorithm", "1.0", false),
      m_scan_chain(jtag_chain) {
  set_family(54);
  set_active_device(DEFAULT_STATE, DEFAULT_STATE);
}

PGME_GALDRIM_ALGORITHM::~PGME_GALDRIM_ALGORITHM() = default;

std::uint32_t PGME_GALDRIM_ALGORITHM::secure(std::uint32_t) { return 0; }
std::uint32_t PGME_GALDRIM_ALGORITHM::check_conf_done(std::uint32_t) { return 0; }

bool PGME_GALDRIM_ALGORITHM::set_active_device(std::uint32_t device_index, std::uint32_t op_mask) {
  return standard_set_active_device(device_index, op_mask);
}

bool PGME_GALDRIM_ALGORITHM::reset_active_devices() { return set_active_device(DEFAULT_STATE, DEFAULT_STATE); }

std::uint16_t PGME_GALDRIM_ALGORITHM::silicon_id(std::uint32_t position) const {
  return m_silicon_ids && position < chain_size() ? m_silicon_ids[position] : 0;
}

bool PGME_GALDRIM_ALGORITHM::is_blank(const std::uint8_t* bytes, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    if (bytes[i] != 0xFF) return false;
  return true;
}

bool PGME_GALDRIM_ALGORITHM::load(PGM_INSTR_NAME instruction, std::uint32_t mode) {
  const bool ok = load_instruction(instruction, mode);
  m_current_instruction = instruction;
  return ok;
}

// ---------------------------------------------------------------------------
// Images.

std::uint64_t PGME_GALDRIM_ALGORITHM::image_bytes(const PGM_CHAIN_ELEMENT* element) const {
  return pgme_cfgdev::galdrim_image_bytes(element);
}

const std::uint8_t* PGME_GALDRIM_ALGORITHM::image(const PGM_CHAIN_ELEMENT* element) const {
  return pgme_cfgdev::galdrim_image(element);
}

bool PGME_GALDRIM_ALGORITHM::check_data(bool need_data) {
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    if (!is_active(*this, element->get_position())) continue;
    const PGMIO_PCF_FILE_INFO* info = pgme_cfgdev::first_file_info(element);
    // The address register reaches 2^23 words: a larger device is no device of this family.
    if (info == nullptr || info->get_device_bit_count() / 16 > kMaxWords) {
      pgme_cfgdev::missing_data("no device information", element);
      return false;
    }
    if (need_data && image(element) == nullptr) {
      pgme_cfgdev::missing_data("no programming data", element);
      return false;
    }
  }
  return true;
}

std::uint32_t PGME_GALDRIM_ALGORITHM::bytes_inside(const PGM_CHAIN_ELEMENT* element, std::uint32_t word) const {
  const std::uint64_t size = image_bytes(element);
  const std::uint64_t start = 2ull * word;
  if (start >= size) return 0;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(size - start, kBlockBytes));
}

void PGME_GALDRIM_ALGORITHM::image_block(const PGM_CHAIN_ELEMENT* element, std::uint32_t word,
                                         std::uint8_t* block) const {
  std::memset(block, 0xFF, kBlockBytes);
  const std::uint8_t* data = image(element);
  const std::uint32_t inside = bytes_inside(element, word);
  if (data != nullptr && inside != 0) std::memcpy(block, data + 2ull * word, inside);
}

// ---------------------------------------------------------------------------
// Locking.

PGME_GALDRIM_ALGORITHM::LOCK_RESULT PGME_GALDRIM_ALGORITHM::collect_and_lock(std::vector<JLK_OPEN*>* handles,
                                                                             std::uint64_t* largest_bits,
                                                                             JLK_OPEN** lock) {
  handles->clear();
  *largest_bits = 0;
  *lock = nullptr;
  if (!m_device_handles) return NO_ACTIVE_DEVICE;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t position = element->get_position();
    if (!is_active(*this, position)) continue;
    JLK_OPEN* handle = m_device_handles[get_tap_position(position)];
    handles->push_back(handle);
    const PGMIO_PCF_FILE_INFO* info = pgme_cfgdev::first_file_info(element);
    if (info != nullptr) *largest_bits = std::max<std::uint64_t>(*largest_bits, info->get_device_bit_count());
    if (*lock == nullptr) {
      const JLK_ERROR code = jlk_lock(handle, pgme::kLockTimeoutMs, JLK_PACK_STYLE_2);
      if (code != JLK_OK) {
        pgme_report_jlk_error(code);
        return LOCK_FAILED;
      }
      *lock = handle;
    }
  }
  if ((*largest_bits % 8) != 0) MSG_INTERNAL_ERROR::report("(kfd_bit_count % 8) == 0", PGME_MODULE, kGaldrimSource, 330);
  return handles->empty() ? NO_ACTIVE_DEVICE : LOCKED;
}

bool PGME_GALDRIM_ALGORITHM::unlock_held() {
  if (m_lock == nullptr) return true;
  JLK_OPEN* holder = m_lock;
  m_lock = nullptr;
  return checked(jlk_unlock(holder));
}

bool PGME_GALDRIM_ALGORITHM::relock(const std::vector<JLK_OPEN*>& handles) {
  if (m_lock != nullptr && std::find(handles.begin(), handles.end(), m_lock) == handles.end() && !unlock_held())
    return false;
  if (m_lock == nullptr && !handles.empty()) {
    if (!checked(jlk_lock(handles[0], pgme::kLockTimeoutMs, JLK_PACK_STYLE_2))) return false;
    m_lock = handles[0];
  }
  return true;
}

bool PGME_GALDRIM_ALGORITHM::closing_sequence(bool ok, std::uint32_t device_index, std::uint32_t op_mask,
                                              bool record_program) {
  set_active_device(device_index, op_mask);
  std::vector<JLK_OPEN*> handles;
  if (m_lock != nullptr) {
    if (!unlock_held()) ok = false;
    if (ok) {
      std::uint64_t largest = 0;
      ok = collect_and_lock(&handles, &largest, &m_lock) == LOCKED;
    }
  }
  if (record_program) m_program_ok = ok;
  if (ok) ok = end_operation(handles, device_index);
  if (!unlock_held()) ok = false;
  if (!ok) close_devices(true);
  return ok;
}

// ---------------------------------------------------------------------------
// Device protocol.

bool PGME_GALDRIM_ALGORITHM::captured_as_expected() {
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    if (!is_active(*this, element->get_position())) continue;
    const PGM_BIT_ARRAY& got = element->pdata();
    const PGM_BIT_ARRAY& want = element->vdata();
    const PGM_BIT_ARRAY& mask = element->compare_mask();
    for (std::uint32_t i = 0; i < mask.n_bits(); ++i) {
      if (mask.get(i) && got.get(i) != want.get(i)) {
        post(make_msg_EPGME_OPERATION_FAILED());
        return false;
      }
    }
  }
  return true;
}

bool PGME_GALDRIM_ALGORITHM::status_scan(std::uint32_t width, std::uint32_t value,
                                         const std::vector<JLK_OPEN*>& handles) {
  const std::uint32_t n = chain_size();
  std::vector<const PGM_BIT_ARRAY*> in(n, nullptr);
  std::vector<PGM_BIT_ARRAY*> out(n, nullptr);
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t p = element->get_position();
    if (p >= n) continue;
    if (is_active(*this, p)) {
      element->pdata().copy(value, width);
      element->vdata().copy(2, width);          // status 10 expected
      element->compare_mask().copy(3, width);   // only the status is compared
    } else {
      element->pdata().init_array(false, 1);
      element->vdata().init_array(false, 1);
      element->compare_mask().init_array(true, 1);
    }
    in[p] = &element->pdata();
    out[p] = &element->pdata();
  }
  bool ok = m_scan_chain->swap_dr(in, out, 1, handles.data(), 1);
  if (!checked(jlk_flush(handles[0]))) ok = false;
  return ok && captured_as_expected();
}

bool PGME_GALDRIM_ALGORITHM::set_mode(const std::vector<JLK_OPEN*>& handles, std::uint32_t mode,
                                      std::uint32_t) {
  if (handles.empty()) return false;
  JLK_OPEN* lead = handles[0];
  bool ok = load(kInstrMode, 13);
  if (ok) ok = mode == 3 ? checked(jlk_run_test_idle(lead, 2)) : status_scan(2, mode & 3, handles);
  (void)jlk_delay(lead, 1000);
  (void)jlk_flush(lead);
  return ok;
}

bool PGME_GALDRIM_ALGORITHM::load_address(std::uint32_t address, const std::vector<JLK_OPEN*>* handles,
                                          std::uint32_t) {
  std::vector<JLK_OPEN*> own;
  if (handles == nullptr) {
    own = pgme_cfgdev::active_handles(*this);
    handles = &own;
  }
  if (handles->empty()) return false;
  if (!load(kInstrAddress, 15)) {
    (void)jlk_flush((*handles)[0]);
    return false;
  }
  return status_scan(23, address & 0x7FFFFF, *handles);
}

bool PGME_GALDRIM_ALGORITHM::end_operation(const std::vector<JLK_OPEN*>& handles, std::uint32_t) {
  if (handles.empty()) return false;
  const bool loaded = load(kInstrEnd, 1);
  (void)jlk_delay(handles[0], 100000);
  const bool flushed = checked(jlk_flush(handles[0]));
  return loaded && flushed;
}

bool PGME_GALDRIM_ALGORITHM::wait_ready(std::uint32_t wait_us, const std::vector<JLK_OPEN*>* handles,
                                        bool after_erase, std::uint32_t device_index) {
  std::vector<JLK_OPEN*> own;
  if (handles == nullptr) {
    own = pgme_cfgdev::active_handles(*this);
    handles = &own;
  }
  if (handles->empty()) return false;
  JLK_OPEN* lead = (*handles)[0];
  const std::uint32_t slices = static_cast<std::uint32_t>((static_cast<std::uint64_t>(wait_us) + 9) / 1000000);
  (void)jlk_run_test_idle(lead, 1);
  (void)jlk_flush(lead);

  const std::uint32_t n = chain_size();
  std::vector<PGM_BIT_ARRAY*> status(n, nullptr);
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t p = element->get_position();
    if (p >= n) continue;
    const std::uint32_t bits = !is_active(*this, p) ? 1 : (m_current_instruction == kInstrErase ? 23 : 16);
    element->vdata().init_array(false, bits);
    status[p] = &element->vdata();
  }

  bool read_failed = false, bad_status = false, all_ready = false;
  for (int poll = 0; poll < 100 && !all_ready; ++poll) {
    for (std::uint32_t s = 0; s < slices; ++s) (void)jlk_delay(lead, 10000);
    if (!m_scan_chain->read_dr(status, false, 8, handles->data(), 0) || !checked(jlk_flush(lead))) {
      read_failed = true;
      break;
    }
    all_ready = true;
    for (PGM_CHAIN_ELEMENT* element : *m_chain) {
      if (!is_active(*this, element->get_position())) continue;
      const std::uint32_t st = status_of(element->vdata());
      if (st == 0 || st == 3) bad_status = true;
      if (st != 2) all_ready = false;
    }
    if (bad_status) break;
  }
  if (after_erase && !read_failed && !bad_status) {
    if (m_current_instruction != kInstrErase)
      MSG_INTERNAL_ERROR::report("m_current_instruction == ERASE", PGME_MODULE, kGaldrimSource, 560);
    return end_operation(*handles, device_index) && set_mode(*handles, 1, device_index);
  }
  return !read_failed && !bad_status && all_ready;
}

void PGME_GALDRIM_ALGORITHM::drop_device(std::uint32_t position, std::uint32_t op_mask) {
  if (position == DEFAULT_STATE)
    MSG_INTERNAL_ERROR::report("device_index != DEFAULT_STATE", PGME_MODULE, kGaldrimSource, 600);
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const PGM_DEVICE* device = element->get_device();
    const std::uint32_t p = element->get_position();
    const std::uint32_t ops = element->get_operation_mask();
    if (device == nullptr || !m_family_mask->test(device->get_user_family_type()) || ops == 0) continue;
    if (!is_active(*this, p)) continue;
    PGME_ALG_OP_MASK& state = m_device_states[p];
    if (p == position) {
      state.set_flag(0, false);
      state.set_flag(1, false);
      state.set_flag(2, false);
    } else {
      state.set_flag(0, (ops & op_mask) != 0);
      state.set_flag(1, true);
      state.set_flag(2, true);
    }
  }
  m_scan_chain->set_mask(m_device_states.get());
}

bool PGME_GALDRIM_ALGORITHM::write_block(std::uint32_t, std::uint32_t word, const std::vector<JLK_OPEN*>& handles) {
  const std::uint32_t n = chain_size();
  std::vector<std::vector<std::uint8_t>> blocks(n);
  std::vector<const std::uint8_t*> table(n, nullptr);
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t p = element->get_position();
    if (!is_active(*this, p)) continue;
    blocks[p].resize(kBlockBytes);
    image_block(element, word, blocks[p].data());
    table[p] = blocks[p].data();
  }
  return m_scan_chain->load_dr_loop(table.data(), 16, handles.data(), kBlockWords, 3);
}

bool PGME_GALDRIM_ALGORITHM::write_block_by_word(std::uint32_t, std::uint32_t word,
                                                 const std::vector<JLK_OPEN*>& handles) {
  const std::uint32_t n = chain_size();
  std::vector<std::vector<std::uint8_t>> blocks(n);
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t p = element->get_position();
    if (!is_active(*this, p)) continue;
    blocks[p].resize(kBlockBytes);
    image_block(element, word, blocks[p].data());
  }
  std::vector<const PGM_BIT_ARRAY*> data(n, nullptr);
  for (std::uint32_t i = 0; i < kBlockWords; ++i) {
    if (user_stop()) return false;
    for (PGM_CHAIN_ELEMENT* element : *m_chain) {
      const std::uint32_t p = element->get_position();
      if (p >= n) continue;
      if (is_active(*this, p))
        element->pdata().init_array(blocks[p].data() + 2u * i, 16);
      else
        element->pdata().init_array(false, 1);
      data[p] = &element->pdata();
    }
    if (!m_scan_chain->load_dr(data, 1, handles.data(), 3)) return false;
    (void)jlk_delay(handles[0], 200);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Preparation and identification.

bool PGME_GALDRIM_ALGORITHM::initialize(std::uint32_t device_index) {
  set_active_device(device_index, DEFAULT_STATE);
  const PGM_CHAIN_ELEMENT* first = pgme_cfgdev::first_active(*this);
  if (first == nullptr) return false;
  const std::vector<std::uint32_t> codes = pgme_cfgdev::instruction_claims(first, 9);
  if (!open_devices(codes.data(), static_cast<std::uint32_t>(codes.size())) || !m_device_handles ||
      m_device_handles[0] == nullptr) {
    close_devices(true);
    return false;
  }
  JLK_OPEN* lead = m_device_handles[0];
  bool ok = checked(jlk_lock(lead, pgme::kLockTimeoutMs, JLK_PACK_STYLE_2));
  if (ok) {
    bool checks = true;
    if (jlk_delay(lead, 1000) != JLK_OK) {
      post(make_msg_EPGME_PROCESSING_ERROR("Unable to delay"));
      checks = false;
    }
    const std::uint32_t n = count_devices_for_operation(DEFAULT_STATE, false, false, DEFAULT_STATE);
    checks = checks && check_idcode(DEFAULT_STATE, true, true) == n && check_silicon_id(DEFAULT_STATE) == n;
    ok = checked(jlk_unlock(lead)) && checks;
  }
  if (!ok) close_devices(true);
  return ok;
}

std::uint32_t PGME_GALDRIM_ALGORITHM::check_silicon_id(std::uint32_t device_index) {
  const std::uint32_t n = chain_size();
  std::unique_ptr<std::uint16_t[]> ids(new std::uint16_t[n + 1]());
  const std::vector<JLK_OPEN*> handles = pgme_cfgdev::active_handles(*this);
  if (handles.empty() || !set_mode(handles, 2, device_index)) return 0;

  bool ok = true;
  for (std::uint32_t half = 0; ok && half < 2; ++half) {
    ok = load_address(half, &handles, DEFAULT_STATE);
    if (!ok) break;
    std::vector<PGM_BIT_ARRAY*> read(n, nullptr);
    for (PGM_CHAIN_ELEMENT* element : *m_chain) {
      const std::uint32_t p = element->get_position();
      if (p >= n) continue;
      element->vdata().init_array(false, is_active(*this, p) ? 18 : 1);
      read[p] = &element->vdata();
    }
    ok = load(kInstrSiliconId, 1) && m_scan_chain->read_dr(read, false, 1, handles.data(), 1);
    if (!checked(jlk_flush(handles[0]))) ok = false;
    if (!ok) break;
    ok = pgme_cfgdev::take_silicon_id_half(*this, half, ids.get());
  }

  std::uint32_t count = 0;
  if (ok) ok = pgme_cfgdev::match_silicon_ids(*this, ids.get(), false, &count);
  if (ok) ok = end_operation(handles, device_index);
  m_silicon_ids = std::move(ids);
  return ok ? count : 0;
}

// ---------------------------------------------------------------------------
// Erase.

bool PGME_GALDRIM_ALGORITHM::erase(std::uint32_t device_index) {
  const std::uint32_t kMask = PGM_OP_PROGRAM | PGM_OP_ERASE;
  pgme_debug_log("erase");
  set_percent_complete(0);
  set_active_device(device_index, kMask);
  std::vector<JLK_OPEN*> handles;
  std::uint64_t largest = 0;
  bool ok = check_data(false) && collect_and_lock(&handles, &largest, &m_lock) == LOCKED &&
            set_mode(handles, 1, device_index);
  if (ok) {
    if (device_index == DEFAULT_STATE)
      post(make_msg_IPGME_PERFORMING_ERASE("KFD4/8/16"));
    else
      post(make_msg_IPGME_PERFORMING_ERASE_ON_DEVICE(static_cast<int>(device_index + 1)));

    bool boot_data = false;
    for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
      if (!is_active(*this, element->get_position())) continue;
      const std::uint8_t* data = image(element);
      const std::uint64_t boot_bytes = std::min<std::uint64_t>(image_bytes(element), 2ull * kBootWords);
      if (data == nullptr || !is_blank(data, static_cast<std::size_t>(boot_bytes))) boot_data = true;
    }
    const bool erase_blocks = cfg_is_on("erase_blocks", false);
    bool reset_after_erase = true;
    const std::uint32_t n = chain_size();

    for (std::uint32_t b = 0; ok; ++b) {
      set_active_device(device_index, kMask);
      bool last = true, needed = false;
      std::vector<const PGMIO_GALDRIM_CONSTANTS*> layout(n, nullptr);
      for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
        const std::uint32_t p = element->get_position();
        if (!is_active(*this, p)) continue;
        const PGMIO_PCF_FILE_INFO* info = pgme_cfgdev::first_file_info(element);
        if (info == nullptr) MSG_INTERNAL_ERROR::report("tree != NULL", PGME_MODULE, kGaldrimSource, 760);
        const PGMIO_GALDRIM_CONSTANTS* c = info->get_galdrim_constants(silicon_id(p));
        if (c == nullptr || c->block_count < 0 || (c->block_count > 0 && c->block_table == nullptr)) {
          pgme_cfgdev::missing_data("no block layout", element);
          ok = false;
          break;
        }
        const std::uint32_t count = static_cast<std::uint32_t>(c->block_count);
        if (count > b + 1) last = false;
        if (count <= b) {
          drop_device(p, kMask);
          continue;
        }
        layout[p] = c;
        if (!erase_blocks) {
          needed = true;
          continue;
        }
        const std::uint64_t start = 2ull * c->block_table[b];
        const std::uint64_t end = b + 1 == count ? image_bytes(element) : 2ull * c->block_table[b + 1];
        if (end <= start) MSG_INTERNAL_ERROR::report("next_block > start_block", PGME_MODULE, kGaldrimSource, 790);
        const std::uint8_t* data = image(element);
        const std::uint64_t size = image_bytes(element);
        const std::uint64_t from = std::min(start, size), to = std::min(end, size);
        if (data != nullptr && is_blank(data + from, static_cast<std::size_t>(to - from)))
          drop_device(p, kMask);
        else
          needed = true;
      }
      if (!ok) break;
      if (erase_blocks && !needed) {
        if (last) break;
        continue;
      }

      // The erase scan.
      handles = pgme_cfgdev::active_handles(*this);
      ok = relock(handles);
      std::vector<const PGM_BIT_ARRAY*> addresses(n, nullptr);
      for (PGM_CHAIN_ELEMENT* element : *m_chain) {
        const std::uint32_t p = element->get_position();
        if (p >= n) continue;
        if (is_active(*this, p) && layout[p] != nullptr) {
          const std::uint32_t first_word = layout[p]->block_table[b];
          element->pdata().copy(first_word & 0x7FFFFF, 23);
          element->vdata().copy(2, 23);
          if (boot_data || first_word >= layout[p]->boot_boundary) reset_after_erase = false;
        } else {
          element->pdata().init_array(false, 1);
          element->vdata().init_array(false, 1);
        }
        addresses[p] = &element->pdata();
      }
      if (ok && !handles.empty()) {
        ok = load(kInstrErase, 8) && m_scan_chain->load_dr(addresses, 1, handles.data(), 3) &&
             wait_ready(6000000, &handles, reset_after_erase, DEFAULT_STATE);
      }
      if (last) break;
    }
  }
  return closing_sequence(ok, device_index, kMask, false);
}

// ---------------------------------------------------------------------------
// Program.

bool PGME_GALDRIM_ALGORITHM::blank_or_drop(std::uint32_t word, std::uint32_t op_mask, bool* readdress) {
  bool blank = true;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t p = element->get_position();
    if (!is_active(*this, p)) continue;
    if (word < image_bytes(element) / 2) {
      if (!is_blank(image(element) + 2ull * word, bytes_inside(element, word))) blank = false;
    } else {
      drop_device(p, op_mask);
      *readdress = true;
    }
  }
  return blank;
}

std::uint32_t PGME_GALDRIM_ALGORITHM::program(std::uint32_t device_index) {
  pgme_debug_log("program");
  set_active_device(device_index, PGM_OP_PROGRAM);
  std::vector<JLK_OPEN*> handles;
  std::uint64_t largest = 0;
  bool ok = check_data(true) && collect_and_lock(&handles, &largest, &m_lock) == LOCKED &&
            set_mode(handles, 2, device_index);
  if (ok) {
    std::uint32_t word = cfg_is_on("galdrim_skip_bottom_boot_during_program", false) ? kBootWords : 0;
    set_percent_complete(0);
    if (device_index == DEFAULT_STATE)
      post(make_msg_IPGME_PERFORMING_PROGRAM());
    else
      post(make_msg_IPGME_PERFORMING_PROGRAM_ON_DEVICE(static_cast<int>(device_index + 1)));

    const std::uint32_t total = static_cast<std::uint32_t>(largest / 16);
    const std::uint32_t n = chain_size();
    const JLK_HARDWARE* hardware = m_owner != nullptr ? m_owner->get_hardware() : nullptr;
    const bool by_word = hardware != nullptr && ((hardware->features & JLK_FEATURE_WORD_WRITES) != 0 ||
                                                 std::strncmp(hardware->name, "USB-Wisp", 8) == 0);
    bool readdress = true;
    while (ok && word < total) {
      const bool blank = blank_or_drop(word, PGM_OP_PROGRAM, &readdress);
      if (blank) {
        readdress = true;
      } else {
        handles = pgme_cfgdev::active_handles(*this);
        ok = relock(handles);
        std::vector<const PGM_BIT_ARRAY*> ones(n, nullptr);
        for (PGM_CHAIN_ELEMENT* element : *m_chain) {
          const std::uint32_t p = element->get_position();
          if (p >= n) continue;
          element->pdata().init_array(true, is_active(*this, p) ? 18 : 1);
          ones[p] = &element->pdata();
        }
        if (ok && readdress) {
          ok = load(m_read_instruction, 2) && m_scan_chain->load_dr(ones, 1, handles.data(), 3) &&
               load_address(word, &handles, DEFAULT_STATE) && load(kInstrProgram, 2);
          readdress = false;
        }
        if (ok)
          ok = by_word ? write_block_by_word(device_index, word, handles) : write_block(device_index, word, handles);
      }
      word += kBlockWords;
      if (!blank) set_percent_complete(static_cast<std::uint32_t>(std::min(word, total) * 100ull / total));
      if (user_stop()) ok = false;
    }
  }
  ok = closing_sequence(ok, device_index, PGM_OP_PROGRAM, true);
  return ok ? count_devices_for_operation(PGM_OP_PROGRAM, false, false, DEFAULT_STATE) : 0;
}

// ---------------------------------------------------------------------------
// Blank check, verify.

bool PGME_GALDRIM_ALGORITHM::read_walk(std::uint32_t device_index, std::uint32_t op_mask, bool verify) {
  std::vector<JLK_OPEN*> handles;
  std::uint64_t largest = 0;
  bool ok = check_data(verify) && collect_and_lock(&handles, &largest, &m_lock) == LOCKED &&
            set_mode(handles, 3, device_index);
  if (!ok) return false;
  set_percent_complete(0);
  if (!verify) {
    if (device_index == DEFAULT_STATE)
      post(make_msg_IPGME_PERFORMING_BLANK_CHECK());
    else
      post(make_msg_IPGME_PERFORMING_BLANK_CHECK_ON_DEVICE(static_cast<int>(device_index + 1)));
  } else if (device_index == DEFAULT_STATE) {
    post(make_msg_IPGME_PERFORMING_VERIFY(""));
  } else {
    post(make_msg_IPGME_PERFORMING_VERIFY_ON_DEVICE("", static_cast<int>(device_index + 1)));
  }

  const std::uint32_t n = chain_size();
  const std::uint32_t total = static_cast<std::uint32_t>(largest / 16);
  std::vector<std::vector<std::uint8_t>> read(n, std::vector<std::uint8_t>(kBlockBytes + 8)),
      expected(n, std::vector<std::uint8_t>(kBlockBytes, 0xFF));
  std::vector<std::uint8_t*> read_ptrs(n);
  std::vector<const std::uint8_t*> read_cptrs(n), expected_ptrs(n);
  for (std::uint32_t p = 0; p < n; ++p) {
    read_ptrs[p] = read[p].data();
    read_cptrs[p] = read[p].data();
    expected_ptrs[p] = expected[p].data();
  }

  bool readdress = true;
  std::uint32_t word = 0;
  while (ok && word < total) {
    if (user_stop()) return false;
    const bool blank = verify && blank_or_drop(word, op_mask, &readdress);
    if (blank) readdress = true;
    if (!blank) {
      handles = pgme_cfgdev::active_handles(*this);
      ok = relock(handles);
      if (ok && readdress) {
        ok = load_address(word, &handles, DEFAULT_STATE) && load(m_read_instruction, 1);
        (void)jlk_delay(handles[0], 100);
        readdress = false;
      }
      if (ok) ok = m_scan_chain->read_dr_loop(read_ptrs.data(), 18, handles.data(), kBlockWords, 2);
      for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
        const std::uint32_t p = element->get_position();
        if (!ok || !is_active(*this, p)) continue;
        if (verify) {
          image_block(element, word, expected[p].data());
          if (word == kDoneWord && !m_device_states[p].flag(7) && image_bytes(element) > kDoneHighByte)
            expected[p][1] = static_cast<std::uint8_t>(expected[p][1] & ~kDoneBit);
        }
        // Words past the device's image are not compared.
        const std::uint32_t inside = bytes_inside(element, word);
        std::memcpy(expected[p].data() + inside, read[p].data() + inside, kBlockBytes - inside);
      }
      if (ok) ok = compare_device_buffers(read_cptrs.data(), expected_ptrs.data(), kBlockBytes, !verify);
    }
    word += kBlockWords;
    set_percent_complete(static_cast<std::uint32_t>(std::min(word, total) * 100ull / total));
  }
  // Verify ends through the closing sequence, which reaches the dropped
  // devices too.
  if (verify) return ok;
  return ok && end_operation(handles, device_index);
}

std::uint32_t PGME_GALDRIM_ALGORITHM::blank_check(std::uint32_t device_index) {
  set_active_device(device_index, PGM_OP_BLANK_CHECK);
  bool ok = read_walk(device_index, PGM_OP_BLANK_CHECK, false);
  if (!unlock_held()) ok = false;
  if (!ok) {
    close_devices(true);
    return 0;
  }
  return count_devices_for_operation(PGM_OP_BLANK_CHECK, false, false, DEFAULT_STATE);
}

std::uint32_t PGME_GALDRIM_ALGORITHM::verify(std::uint32_t device_index) {
  set_active_device(device_index, PGM_OP_VERIFY);
  const bool ok = closing_sequence(read_walk(device_index, PGM_OP_VERIFY, true), device_index, PGM_OP_VERIFY, false);
  return ok ? count_devices_for_operation(PGM_OP_VERIFY, false, false, DEFAULT_STATE) : 0;
}

// ---------------------------------------------------------------------------
// Examine.

std::uint32_t PGME_GALDRIM_ALGORITHM::examine(std::uint32_t device_index) {
  set_active_device(device_index, PGM_OP_EXAMINE);
  if (!check_data(false)) {
    close_devices(true);
    return 0;
  }
  const std::uint32_t n = chain_size();
  std::vector<JLK_OPEN*> handles = pgme_cfgdev::active_handles(*this);
  std::vector<std::vector<std::uint8_t>> images(n), blocks(n, std::vector<std::uint8_t>(kBlockBytes + 8));
  std::vector<std::uint8_t*> block_ptrs(n);
  std::uint64_t largest = 0;
  for (std::uint32_t p = 0; p < n; ++p) block_ptrs[p] = blocks[p].data();
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t p = element->get_position();
    if (!is_active(*this, p)) continue;
    const std::uint64_t bits = pgme_cfgdev::first_file_info(element)->get_device_bit_count();
    if ((bits % 8) != 0) MSG_INTERNAL_ERROR::report("(count % 8) == 0", PGME_MODULE, kGaldrimSource, 1290);
    images[p].assign(static_cast<std::size_t>(bits / 8), 0);
    largest = std::max(largest, bits);
  }
  if (handles.empty()) return 0;
  JLK_OPEN* lead = handles[0];
  bool ok = checked(jlk_lock(lead, pgme::kLockTimeoutMs, JLK_PACK_STYLE_2));
  const bool locked = ok;
  if (ok) ok = set_mode(handles, 3, device_index);
  if (ok) {
    set_percent_complete(0);
    if (device_index == DEFAULT_STATE)
      post(make_msg_IPGME_PERFORMING_EXAMINE());
    else
      post(make_msg_IPGME_PERFORMING_EXAMINE_ON_DEVICE(static_cast<int>(device_index + 1)));
    ok = load_address(0, &handles, DEFAULT_STATE) && load(m_read_instruction, 1);
    (void)jlk_delay(lead, 100);
  }
  const std::uint32_t total = static_cast<std::uint32_t>(largest / 16);
  for (std::uint32_t word = 0; ok;) {
    if (user_stop()) {
      ok = false;
      break;
    }
    if (word >= total) {
      ok = end_operation(handles, device_index);
      break;
    }
    ok = m_scan_chain->read_dr_loop(block_ptrs.data(), 18, handles.data(), kBlockWords, 2);
    for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
      const std::uint32_t p = element->get_position();
      if (!ok || !is_active(*this, p)) continue;
      const std::uint32_t inside = bytes_inside(element, word);
      if (inside != 0 && 2ull * word < images[p].size())
        std::memcpy(images[p].data() + 2ull * word, blocks[p].data(), inside);
    }
    word += kBlockWords;
    set_percent_complete(static_cast<std::uint32_t>(std::min(word, total) * 100ull / total));
  }
  if (locked && !checked(jlk_unlock(lead))) ok = false;
  if (!ok) {
    close_devices(true);
    return 0;
  }
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t p = element->get_position();
    if (!is_active(*this, p)) continue;
    std::vector<std::uint8_t>& data = images[p];
    if (data.empty() && image_bytes(element) != 0)
      MSG_INTERNAL_ERROR::report("data_ptr != NULL", PGME_MODULE, kGaldrimSource, 1340);
    if (data.size() > kDoneHighByte) data[kDoneHighByte] = static_cast<std::uint8_t>(data[kDoneHighByte] | kDoneBit);
    const std::uint64_t bits = pgme_cfgdev::first_file_info(element)->get_device_bit_count();
    PGMIO_BITFIELD* back = new PGMIO_BITFIELD("Programmer", bits, 0, false, 0);
    if (!data.empty()) std::memcpy(back->get_base_address(), data.data(), data.size());
    element->set_bitfield(back);
  }
  return count_devices_for_operation(PGM_OP_EXAMINE, false, false, DEFAULT_STATE);
}

// ---------------------------------------------------------------------------
// Finishing.

bool PGME_GALDRIM_ALGORITHM::terminate(std::uint32_t device_index) {
  pgme_debug_log("end");
  set_active_device(device_index, DEFAULT_STATE);
  std::vector<JLK_OPEN*> handles;
  std::uint64_t largest = 0;
  const LOCK_RESULT locked = collect_and_lock(&handles, &largest, &m_lock);
  bool ok = locked != LOCK_FAILED;
  if (locked == LOCKED) {
    ok = set_mode(handles, 2, device_index);
    bool done_written = false, configure = false;
    if (ok && m_program_ok) {
      set_active_device(device_index, PGM_OP_PROGRAM);
      // Only images that hold the done word get it.
      for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
        const std::uint32_t p = element->get_position();
        if (is_active(*this, p) && (image(element) == nullptr || image_bytes(element) <= kDoneHighByte))
          m_device_states[p].set_flag(0, false);
      }
      handles = pgme_cfgdev::active_handles(*this);
      ok = unlock_held() && relock(handles);
      if (ok && !handles.empty()) {
        const std::uint32_t n = chain_size();
        ok = load_address(kDoneWord, &handles, DEFAULT_STATE);
        std::vector<const PGM_BIT_ARRAY*> words(n, nullptr);
        for (PGM_CHAIN_ELEMENT* element : *m_chain) {
          const std::uint32_t p = element->get_position();
          if (p >= n) continue;
          if (is_active(*this, p)) {
            std::uint8_t done[2] = {image(element)[2 * kDoneWord], image(element)[kDoneHighByte]};
            done[1] = static_cast<std::uint8_t>(done[1] & ~kDoneBit);
            element->pdata().init_array(done, 16);
            if ((element->get_flags() & PGM_FLAG_INIT_CONFIGURATION) != 0) configure = true;
          } else {
            element->pdata().init_array(false, 1);
          }
          words[p] = &element->pdata();
        }
        ok = ok && load(kInstrProgram, 2) && m_scan_chain->load_dr(words, 1, handles.data(), 3) &&
             wait_ready(1500, &handles, false, DEFAULT_STATE);
        done_written = ok;
      }
      set_active_device(device_index, DEFAULT_STATE);
    }
    if (!unlock_held()) ok = false;
    if (ok) ok = collect_and_lock(&handles, &largest, &m_lock) == LOCKED;
    if (ok) ok = end_operation(handles, device_index);
    if (ok && done_written && configure)
      ok = load(kInstrStartConfiguration, 1) && checked(jlk_run_test_idle(handles[0], 256));
  }
  if (!unlock_held()) ok = false;
  const bool closed = close_devices(true);
  return closed && ok;
}
