// Diagnostics shared by the engine and its algorithms, and the base of the
// programming algorithms.
#include "pgme_algorithm.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "core_msg.h"
#include "pgme_common.h"
#include "pgme_diag.h"
#include "pgme_engine.h"
#include "pgme_hw_algorithm.h"
#include "pgme_msgs.h"
#include "pgme_serial_flash.h"

namespace {

const char* const kSource = "pgm/pgme/pgme_algorithm";


}  // namespace

void pgme_debug_log(const char* format, ...) {
  va_list values;
  va_start(values, format);
  msg_local_vdebug(PGME_MODULE, 2, format, values);
  va_end(values);
}

void pgme_report_jlk_error(JLK_ERROR code) {
  switch (code) {
    case 0:
    case 80:
      return;
    case 2:
      pgme_post(make_msg_EPGME_NOT_RESPONDING());
      return;
    case 32:
      pgme_post(make_msg_EPGME_UNKNOWN_HARDWARE());
      return;
    case 36:
    case 88:
      pgme_post(make_msg_EPGME_CHAIN_IN_USE());
      return;
    case 43:
    case 50: {
      const char* txt = jlk_get_error_info();
      if (txt == nullptr) MSG_INTERNAL_ERROR::report("txt != NULL", PGME_MODULE, kSource, __LINE__);
      pgme_post(make_msg_EPGME_DEVICE_IN_USE(txt));
      return;
    }
    case 81:
      pgme_post(make_msg_EPGME_NET_DOWN());
      return;
    case 82:
      pgme_post(make_msg_IPGME_SERVER_ERROR());
      return;
    case 83:
      pgme_post(make_msg_EPGME_OUT_OF_MEMORY());
      return;
    case 85:
      pgme_post(make_msg_EPGME_PORT_IN_USE());
      return;
    case 86:
      pgme_post(make_msg_EPGME_SERVER_HARDWARE_UNAVAILABLE());
      return;
    case 87:
      pgme_post(make_msg_EPGME_BAD_JTAG_CHAIN());
      return;
    case 90:
      pgme_post(make_msg_EPGME_HARDWARE_IS_DISABLED());
      return;
    default:
      pgme_post(make_msg_EPGME_UNEXPECTED_ERROR(static_cast<int>(code)));
      return;
  }
}

void pgme_keep_queued_reads(std::shared_ptr<void> owner) {
  static std::mutex lock;
  static std::vector<std::shared_ptr<void>>* kept = new std::vector<std::shared_ptr<void>>();
  std::lock_guard<std::mutex> g(lock);
  kept->push_back(std::move(owner));
}

bool pgme_check_jlk(JLK_ERROR code) {
  if (code == JLK_OK) return true;
  pgme_report_jlk_error(code);
  return false;
}

void pgme_post(MSG_BASE* msg) {
  std::unique_ptr<MSG_BASE> owned(msg);
  MSG_POST::post(owned.get());
}

// ---------------------------------------------------------------------------
// Algorithm base.

namespace {


// Process-wide progress bookkeeping of the algorithms (one run at a time).
std::uint64_t g_accumulated = 0;
std::uint32_t g_previous_done = 0;

bool flag_bit(const PGM_CHAIN_ELEMENT* element, std::uint32_t flag) { return (element->get_flags() & flag) != 0; }

bool named(const PGME_ALGORITHM* algorithm, const char* name) { return std::strcmp(algorithm->get_name(), name) == 0; }

// Index of the first flash child on a CFI device page, -1 when none.
int cfi_page_start(const PGM_CHAIN_ELEMENT* element) {
  for (std::uint32_t k = 0; k < element->get_n_children(); ++k)
    if (element->find_cfi_device_page(k) >= 0) return static_cast<int>(k);
  return -1;
}

// The selected entry of an element's PCF file-information list; the
// programming-file library gives the elements here no such list.
std::uint32_t selected_pcf_index(const PGM_CHAIN_ELEMENT*) { return 0; }

std::string hex8(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

}  // namespace

[[noreturn]] void pgme_virtual_not_defined(const char* source, int line) {
  MSG_INTERNAL_ERROR::report("virtual function not defined", PGME_MODULE, source, line);
}

PGME_FAMILY_MASK::PGME_FAMILY_MASK() : m_bits(new std::uint8_t[8]()) {}

PGME_FAMILY_MASK::~PGME_FAMILY_MASK() { delete[] m_bits; }

void PGME_FAMILY_MASK::set(std::uint32_t family) {
  if (m_bits != nullptr && family < 64)
    m_bits[family >> 3] = static_cast<std::uint8_t>(m_bits[family >> 3] | (1u << (family & 7)));
}

bool PGME_FAMILY_MASK::test(std::uint32_t family) const {
  return m_bits != nullptr && family < 64 && ((m_bits[family >> 3] >> (family & 7)) & 1u) != 0;
}

PGME_ALGORITHM::PGME_ALGORITHM(PGME_PROGRAMMER* owner, const std::vector<PGM_CHAIN_ELEMENT*>* chain,
                               JLK_CHAIN* chain_handle, const char* name, const char* description, const char* version,
                               bool quiet_open)
    : m_family_mask(new PGME_FAMILY_MASK()),
      m_owner(owner),
      m_chain(chain),
      m_name(name),
      m_description(description),
      m_version(version),
      m_device_states(new PGME_ALG_OP_MASK[chain->size() + 1]()),
      m_device_handles(new JLK_OPEN*[chain->size() + 1]()),
      m_chain_handle(chain_handle),
      m_quiet_open(quiet_open) {}

PGME_ALGORITHM::~PGME_ALGORITHM() {
  // Handles a step left open are closed rather than leaked.
  for (std::uint32_t k = 0; m_device_handles && k < m_open_count; ++k)
    if (m_device_handles[k] != nullptr) (void)jlk_close_device(m_device_handles[k]);
  delete m_family_mask;
  m_tap_positions.clear();
}

bool PGME_ALGORITHM::user_stop() const { return m_owner != nullptr && m_owner->get_user_stop(); }

// Slots that a class must provide itself.
bool PGME_ALGORITHM::initialize(std::uint32_t) { pgme_virtual_not_defined(kSource, 128); }
std::uint32_t PGME_ALGORITHM::check_silicon_id(std::uint32_t) { pgme_virtual_not_defined(kSource, 129); }
std::uint32_t PGME_ALGORITHM::check_idcode(std::uint32_t, bool, bool) { pgme_virtual_not_defined(kSource, 130); }
bool PGME_ALGORITHM::erase(std::uint32_t) { pgme_virtual_not_defined(kSource, 132); }
std::uint32_t PGME_ALGORITHM::program(std::uint32_t) { pgme_virtual_not_defined(kSource, 133); }
std::uint32_t PGME_ALGORITHM::blank_check(std::uint32_t) { pgme_virtual_not_defined(kSource, 135); }
std::uint32_t PGME_ALGORITHM::verify(std::uint32_t) { pgme_virtual_not_defined(kSource, 136); }
std::uint32_t PGME_ALGORITHM::examine(std::uint32_t) { pgme_virtual_not_defined(kSource, 137); }
std::uint32_t PGME_ALGORITHM::secure(std::uint32_t) { pgme_virtual_not_defined(kSource, 138); }
std::uint32_t PGME_ALGORITHM::check_conf_done(std::uint32_t) { pgme_virtual_not_defined(kSource, 139); }
bool PGME_ALGORITHM::terminate(std::uint32_t) { pgme_virtual_not_defined(kSource, 140); }
std::string PGME_ALGORITHM::get_flash_device_name(std::uint32_t) { pgme_virtual_not_defined(kSource, 152); }
bool PGME_ALGORITHM::set_active_device(std::uint32_t, std::uint32_t) { pgme_virtual_not_defined(kSource, 157); }
bool PGME_ALGORITHM::reset_active_devices() { pgme_virtual_not_defined(kSource, 158); }

const std::vector<PGM_CHAIN_ELEMENT*>& PGME_ALGORITHM::get_chain() { return *m_chain; }

void PGME_ALGORITHM::set_family(std::uint32_t family) {
  if (m_family_mask == nullptr) MSG_INTERNAL_ERROR::report("family mask is not set", PGME_MODULE, kSource, 207);
  m_family_mask->set(family);
}

// ---------------------------------------------------------------------------
// Work counts.

std::uint32_t PGME_ALGORITHM::count_element_operations(const PGM_CHAIN_ELEMENT* element, std::uint32_t op_mask,
                                                       bool for_qspi_loader, bool for_nand_loader) {
  if (element == nullptr) MSG_INTERNAL_ERROR::report("element != NULL", PGME_MODULE, kSource, 267);
  const PGM_DEVICE* device = element->get_device();
  const bool served = device != nullptr && m_family_mask->test(device->get_user_family_type());
  const std::uint32_t ops = element->get_operation_mask();

  // Serial configuration behind a serial flash loader.
  if (element->is_sfl() || flag_bit(element, PGM_FLAG_SFL_FOUND) || flag_bit(element, PGM_FLAG_SFL_ELEMENT)) {
    if (m_family_mask->test(10)) {
      if (element->get_n_children() != 1)
        MSG_INTERNAL_ERROR::report("element->get_n_children() == 1", PGME_MODULE, kSource, 277);
      const PGM_DEVICE* child = element->get_sec_device(0);
      return (child != nullptr && child->get_user_family_type() == 10 &&
              (op_mask & element->get_child_operation_mask(0)) != 0)
                 ? 1
                 : 0;
    }
    if (!served || named(this, "EKP")) return 0;
    return (op_mask & ops) != 0 ? 1 : 0;
  }

  // Flash behind a parallel, quad-SPI or NAND flash loader.
  const bool loader = (named(this, "PFL") && !for_qspi_loader && !for_nand_loader &&
                       (element->is_pfl() || flag_bit(element, PGM_FLAG_PFL_FOUND) ||
                        flag_bit(element, PGM_FLAG_LOADER_READBACK)) &&
                       !flag_bit(element, PGM_FLAG_QPFL_FOUND) && !flag_bit(element, PGM_FLAG_QPFL_READBACK) &&
                       !flag_bit(element, PGM_FLAG_NPFL_FOUND) && !flag_bit(element, PGM_FLAG_NPFL_READBACK)) ||
                      (named(this, "QPFL") && for_qspi_loader &&
                       (flag_bit(element, PGM_FLAG_QPFL_FOUND) || flag_bit(element, PGM_FLAG_QPFL_READBACK))) ||
                      (named(this, "NPFL") && for_nand_loader &&
                       (flag_bit(element, PGM_FLAG_NPFL_FOUND) || flag_bit(element, PGM_FLAG_NPFL_READBACK)));
  if (loader) {
    if (m_family_mask->test(33)) {
      const PGM_DEVICE* sec = element->get_sec_device(0);
      if (sec == nullptr || sec->get_user_family_type() != 33) return 0;
      const int page = cfi_page_start(element);
      if (page < 0) return 0;
      std::uint32_t count = 0;
      for (std::uint32_t k = static_cast<std::uint32_t>(page); k < element->get_n_children(); ++k)
        if ((op_mask & element->get_child_operation_mask(k)) != 0) ++count;
      return count;
    }
    if (!served || named(this, "EKP") || named(this, "PFL")) return 0;
    return (op_mask & ops) != 0 ? 1 : 0;
  }

  // Ordinary elements.
  if (!served) return 0;
  if (element->is_ekp()) return named(this, "EKP") && (op_mask & ops) != 0 ? 1 : 0;
  if (named(this, "EKP") || named(this, "PFL")) return 0;
  std::uint32_t widened = ops;
  if (!flag_bit(element, PGM_FLAG_ENGINE_USER_FLASH)) {
    const int page = cfi_page_start(element);
    for (std::uint32_t k = 0; k < element->get_n_children(); ++k)
      if (page < 0 || k < static_cast<std::uint32_t>(page)) widened |= element->get_child_operation_mask(k);
  }
  return (op_mask & widened) != 0 ? 1 : 0;
}

std::uint32_t PGME_ALGORITHM::count_devices_for_operation(std::uint32_t op_mask, bool for_qspi_loader,
                                                          bool for_nand_loader, std::uint32_t device_index) {
  if (device_index != DEFAULT_STATE)
    return count_element_operations(m_chain->at(device_index), op_mask, for_qspi_loader, for_nand_loader);
  std::uint32_t count = 0;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain)
    count += count_element_operations(element, op_mask, for_qspi_loader, for_nand_loader);
  return count;
}

// ---------------------------------------------------------------------------
// Devices: open, close, lock.

JLK_OPEN* PGME_ALGORITHM::open_device(const JLK_CLAIM* claims, std::uint32_t n_claims, std::uint32_t position) {
  JLK_OPEN* handle = nullptr;
  bool ok = false;
  if (request_hardware()) {
    const JLK_ERROR code = jlk_open_device(m_chain_handle, position, &handle, claims, n_claims, pgme::kOwnerName);
    if (code != JLK_OK && !(code == JLK_ERR_NOT_SCANNED && m_quiet_open)) pgme_report_jlk_error(code);
    const bool released = release_hardware();
    ok = code == JLK_OK && released;
  }
  if (!ok && handle != nullptr) {
    jlk_close_device(handle);
    handle = nullptr;
  }
  if (!m_device_handles) m_device_handles.reset(new JLK_OPEN*[chain_size() + 1]());
  if (m_open_count >= chain_size() + 1) {
    // No room left: never keep a handle that could not be recorded.
    if (handle != nullptr) jlk_close_device(handle);
    return nullptr;
  }
  m_device_handles[m_open_count] = handle;
  m_tap_positions[position] = m_open_count;
  ++m_open_count;
  return handle;
}

bool PGME_ALGORITHM::open_devices(const std::uint32_t* codes, std::uint32_t n_codes) {
  std::vector<JLK_CLAIM> claims(n_codes);
  for (std::uint32_t i = 0; i < n_codes; ++i) claims[i] = JLK_CLAIM{0, codes[i]};
  // Handles still held from an earlier open are closed, not forgotten.
  close_devices(true);
  m_open_count = 0;
  m_device_handles.reset(new JLK_OPEN*[chain_size() + 1]());
  m_tap_positions.clear();
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t position = element->get_position();
    if (position >= chain_size() || !m_device_states[position].active()) continue;
    if (open_device(claims.data(), n_codes, position) == nullptr) return false;
  }
  return true;
}

bool PGME_ALGORITHM::close_devices(bool all) {
  if (!m_device_handles) return true;
  bool ok = true;
  auto close_entry = [&](std::uint32_t index) {
    JLK_OPEN*& handle = m_device_handles[index];
    if (handle == nullptr) return;
    const JLK_ERROR code = jlk_close_device(handle);
    handle = nullptr;
    if (code != JLK_OK) {
      pgme_report_jlk_error(code);
      ok = false;
    }
  };
  if (all) {
    for (std::uint32_t k = 0; k < m_open_count; ++k) close_entry(k);
  } else {
    for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
      const std::uint32_t position = element->get_position();
      auto it = m_tap_positions.find(position);
      if (position < chain_size() && m_device_states[position].active() && it != m_tap_positions.end())
        close_entry(it->second);
    }
  }
  m_device_handles.reset();
  m_open_count = 0;
  return ok;
}

JLK_OPEN* PGME_ALGORITHM::take_device_handle(std::uint32_t index) {
  if (!m_device_handles || index >= m_open_count) return nullptr;
  JLK_OPEN* handle = m_device_handles[index];
  m_device_handles[index] = nullptr;
  return handle;
}

std::uint32_t PGME_ALGORITHM::get_tap_position(std::uint32_t position) {
  auto it = m_tap_positions.find(position);
  if (it == m_tap_positions.end()) MSG_INTERNAL_ERROR::report("Illegal tap position", PGME_MODULE, kSource, 1046);
  return it->second;
}

bool PGME_ALGORITHM::lock_active_devices(JLK_OPEN** handles) {
  std::uint32_t n = 0;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t position = element->get_position();
    if (position < chain_size() && m_device_states[position].active() && m_device_handles)
      handles[n++] = m_device_handles[get_tap_position(position)];
  }
  if (n == 0) return true;
  const JLK_ERROR code = jlk_lock(handles[0], pgme::kLockTimeoutMs, JLK_PACK_STYLE_2);
  if (code == JLK_OK) return true;
  pgme_report_jlk_error(code);
  return false;
}

// ---------------------------------------------------------------------------
// Hardware: the chain lock and the check of the physical chain.

bool PGME_ALGORITHM::request_hardware() {
  pgme_debug_log("request_hardware(%d): Requesting hardware", 765);
  const JLK_ERROR code = jlk_lock_chain(m_chain_handle, pgme::kLockTimeoutMs);
  if (code != JLK_OK) {
    pgme_report_jlk_error(code);
    return false;
  }
  bool ok;
  const JLK_HARDWARE* hardware = m_owner != nullptr ? m_owner->get_hardware() : nullptr;
  if (hardware != nullptr && (hardware->features & JLK_FEATURE_SOCKET_PROGRAMMER) != 0) {
    ok = request_socket_hardware(hardware);
  } else {
    bool serial = false;
    for (const PGM_CHAIN_ELEMENT* element : *m_chain)
      serial = serial || (element->get_device() != nullptr && element->get_device()->get_user_family_type() == 10);
    ok = serial || verify_device_chain(true);
  }
  if (!ok) {
    const JLK_ERROR unlocked = jlk_unlock_chain(m_chain_handle);
    if (unlocked != JLK_OK) {
      pgme_report_jlk_error(unlocked);
      m_unlock_refused = true;
    }
  }
  return ok;
}

bool PGME_ALGORITHM::release_hardware() {
  // A chain the cable keeps locked is reported and fails the step that
  // released it: no run ends in success with the chain still held.
  return pgme_check_jlk(jlk_unlock_chain(m_chain_handle));
}

bool PGME_ALGORITHM::accepts_unverified_chain() {
  if (m_chain->size() != 1) return false;
  const PGM_CHAIN_ELEMENT* element = (*m_chain)[0];
  return element->get_device() != nullptr && element->get_device()->get_family() == 21 &&
         selected_pcf_index(element) == 1;
}

bool PGME_ALGORITHM::request_socket_hardware(const JLK_HARDWARE*) {
  // The socket set-up works through the first element's PCF list (one entry
  // per device variant), trying the variants from the last one.
  if (m_chain->empty()) return false;
  PGM_CHAIN_ELEMENT* element = (*m_chain)[0];
  PGMIO_PCF_INFO* info = element->get_pcf_info();
  const PGM_DEVICE* device = element->get_device();
  const std::uint32_t n = info != nullptr ? info->get_n_file_infos() : 0;
  if (n == 0 || device == nullptr) return false;
  const std::uint32_t type = device->get_user_family_type();
  const std::uint32_t original = type == 38 ? 0 : info->get_selected_index();
  bool result = false;
  for (std::uint32_t i = 0; !result && i < n; ++i) {
    std::uint32_t index = n - 1 - i;
    if (type == 35) index = 1;
    if (type == 38) index = 0;
    info->set_selected_index(index);
    bool known = false;
    const bool ready = pgme_hw_setup_for_family(type, element, m_chain_handle, m_device_handles[0], &known);
    if (!known || !ready) continue;
    if (original != 0) info->set_selected_index(original);
    if (type == 10 || type == 35 || type == 38) {
      result = true;
    } else {
      result = verify_device_chain(index == 0);
      if (!result) result = accepts_unverified_chain();
    }
  }
  return result;
}

bool PGME_ALGORITHM::verify_device_chain(bool report) {
  std::uint32_t count = 0;
  std::vector<JLK_DEVICE> descriptions;
  JLK_ERROR code = jlk_read_device_chain(m_chain_handle, &count, nullptr, true);
  if (code == JLK_ERR_BUFFER_TOO_SHORT) {
    descriptions.assign(count, JLK_DEVICE{});
    code = jlk_read_device_chain(m_chain_handle, &count, descriptions.data(), true);
  }
  if (code != JLK_OK) {
    if (!(code == JLK_ERR_CHAIN_NOT_ACCESSIBLE && accepts_unverified_chain())) pgme_report_jlk_error(code);
    return false;
  }
  if (count == 0 || count != m_chain->size() || descriptions.size() < count) {
    std::unique_ptr<MSG_BASE> msg(
        make_msg_EPGME_CHAIN_LENGTH_MISMATCH(static_cast<int>(m_chain->size()), static_cast<int>(count)));
    MSG_POST::post(msg.get());
    return false;
  }
  if (!define_no_idcode_devices(descriptions.data(), count)) return false;

  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    if (element->get_operation_mask() == 0) continue;
    const std::uint32_t position = element->get_position();
    const PGM_DEVICE* device = element->get_device();
    const JLK_DEVICE* read = position < count ? &descriptions[position] : nullptr;
    bool match = false;
    if (read != nullptr && device != nullptr && read->ir_length != 0) {
      const PGM_JTAG_INFO* info = device->get_jtag_info();
      if (read->idcode == 0 && info->allows_zero_idcode()) {
        match = true;
      } else {
        for (std::uint32_t i = 0; i < info->n_idcodes() && !match; ++i) {
          const PGM_IDCODE code_i = info->idcode(i);
          match = (read->idcode & code_i.mask) == (code_i.value & code_i.mask);
        }
      }
    }
    if (match) continue;
    if (report) {
      const char* name = device != nullptr ? device->get_name() : "";
      std::unique_ptr<MSG_BASE> msg;
      if (read != nullptr && read->ir_length != 0) {
        const std::uint32_t expected = device != nullptr ? device->get_jtag_info()->idcode(0).value : 0;
        msg.reset(make_msg_EPGME_DEVICE_IDCODE_ERROR(static_cast<int>(position + 1), hex8(expected).c_str(),
                                                     hex8(read->idcode).c_str()));
      } else {
        msg.reset(make_msg_EPGME_UNKNOWN_JTAG_IR_LENGTH(name, static_cast<int>(position + 1)));
      }
      MSG_POST::post(msg.get());
    }
    return false;
  }
  return true;
}

bool PGME_ALGORITHM::define_no_idcode_devices(JLK_DEVICE* descriptions, std::uint32_t count) {
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t position = element->get_position();
    const PGM_DEVICE* device = element->get_device();
    if (position >= count || descriptions[position].idcode != 0 || device == nullptr) continue;
    const std::uint32_t ir = device->get_ir_length();
    if (ir < 2 || ir > 255) continue;
    JLK_DEVICE define{};
    define.ir_length = ir;
    std::snprintf(define.name, sizeof define.name, "%s", device->get_name());
    const JLK_ERROR code = jlk_define_device(m_chain_handle, position, &define);
    if (code != JLK_OK && code != JLK_ERR_CHAIN_IN_USE) {
      std::unique_ptr<MSG_BASE> msg(make_msg_EPGME_UNABLE_TO_DEFINE_NO_IDCODE_DEVICE(
          device->get_name(), static_cast<int>(position + 1), static_cast<int>(ir)));
      MSG_POST::post(msg.get());
      return false;
    }
  }
  std::uint32_t again = count;
  return pgme_check_jlk(jlk_read_device_chain(m_chain_handle, &again, descriptions, false));
}

// ---------------------------------------------------------------------------
// Results and progress.

bool PGME_ALGORITHM::compare_device_buffers(const std::uint8_t* const* read, const std::uint8_t* const* expected,
                                            std::uint32_t length, bool blank_check) {
  bool ok = true;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t position = element->get_position();
    if (position >= chain_size() || !m_device_states[position].active()) continue;
    if (std::memcmp(read[position], expected[position], length) == 0) continue;
    std::unique_ptr<MSG_BASE> msg(make_msg_EPGME_OPERATION_FAILED_FOR_DEVICE(blank_check ? "Blank-Check" : "Verify",
                                                                             static_cast<int>(position + 1)));
    MSG_POST::post(msg.get());
    ok = false;
  }
  return ok;
}

bool PGME_ALGORITHM::check_known_device_chain() {
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const PGM_DEVICE* device = element->get_device();
    if (device != nullptr && device->get_family() == 58 && std::strstr(device->get_name(), "UNKNOWN") != nullptr) {
      pgme_debug_log("Unknown device chain");
      return false;
    }
  }
  return true;
}

namespace {

bool asc_opcode(JLK_OPEN* handle, std::uint8_t opcode) {
  const JLK_ERROR code = jlk_active_serial_command(handle, 8, &opcode, 0, nullptr);
  if (code == JLK_OK) return true;
  pgme_report_jlk_error(code);
  return false;
}

}  // namespace

bool PGME_ALGORITHM::asc_write_enable() {
  return asc_opcode(m_device_handles ? m_device_handles[0] : nullptr, PGME_SF_WRITE_ENABLE);
}

bool PGME_ALGORITHM::asc_write_disable() {
  return asc_opcode(m_device_handles ? m_device_handles[0] : nullptr, PGME_SF_WRITE_DISABLE);
}

void PGME_ALGORITHM::set_percent_complete(std::uint32_t percent) { pgme_report_percent(m_owner, percent); }

void PGME_ALGORITHM::set_progress(std::uint64_t done, std::uint64_t total) {
  if (total == 0) return;
  set_percent_complete(static_cast<std::uint32_t>(done * 100u / total));
}

void PGME_ALGORITHM::add_progress(std::uint32_t amount) {
  if (amount == 0) {
    g_accumulated = 0;
    return;
  }
  g_accumulated += amount;
  set_progress(g_accumulated, m_progress_total);
}

void PGME_ALGORITHM::reset_download_progress() { g_previous_done = 0; }

void PGME_ALGORITHM::jlk_progress_callback(void* context, std::uint32_t done) {
  const std::uint32_t amount = g_previous_done > done ? done : done - g_previous_done;
  g_previous_done = done;
  PGME_ALG_PROGRESS_CONTEXT* ctx = static_cast<PGME_ALG_PROGRESS_CONTEXT*>(context);
  if (ctx != nullptr && ctx->algorithm != nullptr) ctx->algorithm->add_progress(amount);
}
