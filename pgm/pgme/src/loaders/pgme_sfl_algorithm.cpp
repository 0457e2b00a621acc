// Serial flash loader: class, device selection and lifecycle; scan assembly
// and loader control; flash command framing and device configuration.
// Identification, erase and protection live in pgme_sfl_identify.cpp.
#include "pgme_sfl_algorithm.h"

#include <cstring>
#include <memory>

#include "core_ini.h"
#include "core_msg.h"
#include "pgme_common.h"
#include "pgme_diag.h"
#include "pgme_loader_scan.h"
#include "pgme_msgs.h"
#include "pgme_serial_flash.h"
#include "pgme_sfl_internal.h"
#include "pgme_sld.h"
#include "pgmio_flash_manager.h"
#include "sld_hostapi.h"

using namespace pgme_sfl;

namespace pgme_sfl {

[[noreturn]] void internal_error_sfl(const char* condition, int line) {
  MSG_INTERNAL_ERROR::report(condition, PGME_MODULE, kSflSource, line);
}

}  // namespace pgme_sfl

PGME_SFL_ALGORITHM::PGME_SFL_ALGORITHM(PGME_PROGRAMMER* owner, const std::vector<PGM_CHAIN_ELEMENT*>* chain,
                                       JLK_CHAIN* chain_handle, std::uint32_t hardware_id)
    : PGME_ALGORITHM(owner, chain, chain_handle, "SFL", "SFL programming algorithm", "1.0", false),
      m_hardware_id(hardware_id) {
  set_family(10);
  m_flash_manager = new PGMIO_FLASH_MANAGER(true, chain_size(), false, false);
}

PGME_SFL_ALGORITHM::~PGME_SFL_ALGORITHM() {
  // terminate frees the per-device arrays; an object whose run ended
  // without it must not leak them.
  free_arrays();
  delete m_flash_manager;
  m_flash_manager = nullptr;
}

// ---------------------------------------------------------------------------
// Per-device data.

const PGMIO_FLASH_RECORD* PGME_SFL_ALGORITHM::record(std::uint32_t index) const {
  return m_flash_manager->get_flash_mapping_index(index, false);
}

bool PGME_SFL_ALGORITHM::four_byte(std::uint32_t index) const {
  const PGMIO_FLASH_RECORD* r = record(index);
  return r != nullptr && r->four_byte_addressing;
}

std::uint32_t PGME_SFL_ALGORITHM::image_bits(const PGM_CHAIN_ELEMENT* element) const {
  const PGM_DEVICE* child = element->get_sec_device(0);
  return child->get_pcf_info()->get_pcf_file_info(child->get_name()).at(0).get_device_bit_count();
}

bool PGME_SFL_ALGORITHM::has_image_data() const {
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t flags = element->get_flags();
    if (!element->is_sfl() && (flags & PGM_FLAG_SFL_FOUND) == 0 && (flags & PGM_FLAG_SFL_ELEMENT) == 0) continue;
    if (element->get_n_children() == 1 && element->get_sec_device(0) != nullptr && image_bits(element) > 0) return true;
  }
  return false;
}

std::uint32_t PGME_SFL_ALGORITHM::image_bytes_whole(const PGM_CHAIN_ELEMENT* element, int line) const {
  const std::uint32_t bits = image_bits(element);
  if (bits % 8 != 0) internal_error_sfl("(asc_bit_count % 8) == 0", line);
  return bits / 8;
}

const std::uint8_t* PGME_SFL_ALGORITHM::image_data(const PGM_CHAIN_ELEMENT* element) const {
  PGMIO_BITFIELD* image = element->get_bitfield();
  return image != nullptr ? image->get_sec_base_address() : nullptr;
}

bool PGME_SFL_ALGORITHM::sector_blank(const PGM_CHAIN_ELEMENT* element, std::uint32_t sector,
                                      std::uint32_t sector_bytes) const {
  const std::uint8_t* data = image_data(element);
  if (data == nullptr) return true;
  const std::uint64_t size = element->get_bitfield()->get_sec_bit_size() / 8;
  for (std::uint64_t a = std::uint64_t(sector) * sector_bytes; a < std::uint64_t(sector + 1) * sector_bytes && a < size;
       ++a)
    if (data[a] != 0xFF) return false;
  return true;
}

void PGME_SFL_ALGORITHM::set_hub_info(std::uint32_t index, std::uint32_t address_bits, std::uint32_t node_position,
                                      std::uint32_t ir_length) {
  if (!m_hub_info_valid) {
    m_hub_info_valid = true;
    m_node_address_bits = new std::uint32_t[chain_size()]();
    m_sfl_node_position = new std::uint32_t[chain_size()]();
    m_hub_ir_length = new std::uint32_t[chain_size()]();
  }
  m_node_address_bits[index] = address_bits;
  m_sfl_node_position[index] = node_position;
  m_hub_ir_length[index] = ir_length;
}

std::uint32_t PGME_SFL_ALGORITHM::get_total_active() const {
  std::uint32_t n = 0;
  for (std::uint32_t i = 0; i < chain_size(); ++i) n += m_device_states[i].active() ? 1 : 0;
  return n;
}

void PGME_SFL_ALGORITHM::backup_active_devices() {
  if (m_backup_active_device == nullptr) internal_error_sfl("m_backup_active_device != NULL", __LINE__);
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    m_backup_active_device[i] = m_device_states[i].active() ? 1 : 0;
    m_device_states[i].set_flag(0, false);
  }
}

void PGME_SFL_ALGORITHM::restore_active_devices() {
  if (m_backup_active_device == nullptr) internal_error_sfl("m_backup_active_device != NULL", __LINE__);
  for (std::uint32_t i = 0; i < chain_size(); ++i) m_device_states[i].set_flag(0, m_backup_active_device[i] != 0);
}

// ---------------------------------------------------------------------------
// Selection and lifecycle.

bool PGME_SFL_ALGORITHM::select_devices(std::uint32_t size_limit, std::uint32_t position, std::uint32_t child_query,
                                        std::uint32_t operation_filter) {
  if (position == kAll) m_n_active = 0;
  bool result = false;
  bool control_written = false;
  for (std::uint32_t idx = 0; idx < chain_size(); ++idx) {
    PGM_CHAIN_ELEMENT* element = (*m_chain)[idx];
    const std::uint32_t flags = element->get_flags();
    if (!element->is_sfl() && (flags & PGM_FLAG_SFL_FOUND) == 0 && (flags & PGM_FLAG_SFL_ELEMENT) == 0) continue;
    if (element->get_n_children() != 1) internal_error_sfl("element->get_n_children() == 1", 149);
    const PGM_DEVICE* child = element->get_sec_device(0);
    if (child == nullptr || !m_family_mask->test(child->get_user_family_type())) continue;
    bool selected = position == kAll || position == idx;
    const std::uint32_t mask = element->get_child_operation_mask(child_query);
    if (mask == 0) continue;
    const std::uint32_t bytes = (image_bits(element) + 7) / 8;
    if (bytes <= size_limit) {
      selected = false;
      // The loaders are told once that a device drops out, before its state
      // changes.
      if (!control_written && m_hub_info_valid && handle() != nullptr) (void)write_sfl_control(1);
      control_written = true;
    } else {
      result = true;
    }
    const std::uint32_t m = mask & operation_filter;
    PGME_ALG_OP_MASK& st = m_device_states[idx];
    st.set_flag(0, m != 0 ? selected : false);
    st.set_flag(1, selected);
    st.set_flag(2, selected);
    if (m & PGM_OP_PROGRAM) {
      st.set_flag(4, selected);
      st.set_flag(7, selected);
    }
    if (m & PGM_OP_BLANK_CHECK) st.set_flag(st.flag(4) ? 5 : 6, selected);
    if (m & PGM_OP_VERIFY) {
      const bool after_program = st.flag(7);
      st.set_flag(after_program ? 8 : 9, selected);
      st.set_flag(after_program ? 10 : 11, selected);
    }
    if (m & PGM_OP_EXAMINE) st.set_flag(12, selected);
    if (m & PGM_OP_SECURE) st.set_flag(13, selected);
    if (position == kAll) ++m_n_active;
  }
  m_current_device_index = position;
  return result;
}

bool PGME_SFL_ALGORITHM::initialize(std::uint32_t position) {
  if (!check_known_device_chain()) {
    std::unique_ptr<MSG_O> prompt(make_msg_OPGME_SFL_CANT_PROGRAM_UNKNOWN_DEVICE_CHAIN());
    if (prompt) prompt->prompt();
    return false;
  }
  (void)select_devices(0, position, 0, kAll);

  bool discovery_ok = true;
  // A cable the hub server does not know leaves the loader to the raw
  // reads of the hub.
  const char* hardware_name = pgme_sld_hardware_name(m_hardware_id, true);
  if (hardware_name != nullptr) {
    std::uint32_t count = 0;
    const SLD_DEVICE_ID* devices = nullptr;
    SLD_ERROR listed = SLD_OK;
    discovery_ok = pgme_sld_device_list(hardware_name, chain_size(), false, &count, &devices, &listed);
    if (!discovery_ok) pgme_report_device_list_length(count, devices, chain_size(), listed);
    if (discovery_ok) {
      delete[] m_sfl_version;
      delete[] m_speed_mode_enhanced_sfl_data_reg_size;
      m_sfl_version = new std::uint32_t[chain_size()]();
      m_speed_mode_enhanced_sfl_data_reg_size = new std::uint32_t[chain_size()]();
      bool have_first = false;
      std::uint32_t first = 0;
      for (std::uint32_t p = 0; p < chain_size() && discovery_ok; ++p) {
        m_speed_mode_enhanced_sfl_data_reg_size[p] = 0;
        if (!m_device_states[p].active()) continue;
        PGME_LOADER_NODE node;
        const SLD_ERROR code = pgme_find_loader_node(hardware_name, devices[p],
                                                     pgme_loader_node_type(PGME_LOADER_SERIAL_FLASH), -1, &node);
        // A hub the cable does not close is still held: the run stops.
        const SLD_ERROR closed = node.hub_open ? sld_hub_close(node.hub) : SLD_OK;
        if (code == SLD_OK && node.found && closed != SLD_OK) {
          pgme_report_sld_error(closed);
          m_loader_error = true;
          discovery_ok = false;
          break;
        }
        if (code != SLD_OK || !node.found) {
          post_sfl(make_msg_EPGME_SFL_NOT_FOUND(static_cast<int>(p + 1)));
          m_loader_error = true;
          discovery_ok = false;
          break;
        }
        PGM_CHAIN_ELEMENT* element = (*m_chain)[p];
        element->set_flags(element->get_flags() | PGM_FLAG_SFL_FOUND);
        const std::uint32_t version = node.info.version;
        m_sfl_version[p] = version;
        m_speed_mode_enhanced_sfl_data_reg_size[p] = version == 2 ? 2100 : version == 3 ? 2108 : 0;
        if (!have_first) {
          have_first = true;
          first = version;
        }
        const bool speed_family = (version == 2 || version == 3) && (first == 2 || first == 3);
        if (version != first && !speed_family) {
          post_sfl(make_msg_EPGME_SFL_VERSION_INCONSISTENCE());
          m_loader_error = true;
          discovery_ok = false;
          break;
        }
        pgme_debug_log("Device %d SFL IP is version %d", static_cast<int>(p + 1), static_cast<int>(version));
        m_enhanced_sfl = version >= 1 && version <= 3;
        m_speed_mode_enhanced_sfl = version == 2 || version == 3;
      }
    }
  }

  for (std::uint32_t p = 0; p < chain_size(); ++p) {
    if (!m_device_states[p].active()) continue;
    PGM_CHAIN_ELEMENT* element = (*m_chain)[p];
    if (element->get_bitfield() == nullptr || element->get_bitfield()->get_sec_base_address() == nullptr)
      internal_error_sfl("element->get_bitfield()->get_sec_base_address() != NULL", 448);
    if (element->get_n_children() != 1) internal_error_sfl("element->get_n_children() == 1", 449);
    const PGM_DEVICE* child = element->get_sec_device(0);
    if (child == nullptr || child->get_pcf_info() == nullptr) internal_error_sfl("device->get_pcf_info() != NULL", 451);
    const std::uint32_t size = child->get_pcf_info()->get_pcf_file_info(child->get_name()).at(0).get_device_bit_count();
    if (size != element->get_bitfield()->get_sec_bit_size())
      internal_error_sfl("size == element->get_bitfield()->get_sec_bit_size()", 456);
  }
  if (!discovery_ok) return false;

  if (!request_hardware()) return false;
  if (!m_device_handles) m_device_handles.reset(new JLK_OPEN*[chain_size() + 1]());
  JLK_OPEN* opened = nullptr;
  const bool open = pgme_loader_open_chain(m_chain_handle, &opened, true);
  if (opened != nullptr) {
    m_device_handles[0] = opened;
    m_open_count = 1;
  }
  if (!open) return false;
  const std::uint32_t id = check_silicon_id(kAll);
  if (id == 0 || id == kAll) {
    unlock_after_failure();
    return false;
  }
  return true;
}

std::string PGME_SFL_ALGORITHM::detect_flash_name(std::uint32_t device_index, std::uint32_t* code) {
  *code = 0;
  if (device_index >= chain_size() || !check_known_device_chain()) return std::string();
  std::string name;
  bool ok = request_hardware();
  JLK_OPEN* opened = nullptr;
  if (ok) {
    ok = pgme_loader_open_chain(m_chain_handle, &opened, false);
    if (opened != nullptr) {
      if (!m_device_handles) m_device_handles.reset(new JLK_OPEN*[chain_size() + 1]());
      m_device_handles[0] = opened;
      m_open_count = 1;
    }
  }
  if (ok) {
    m_device_states[device_index].set_flag(0, true);
    m_name_query = true;
    m_version_from_hub_scan = true;
    const std::uint32_t id = check_silicon_id(kAll);
    if (id != 0 && id != kAll && record(device_index) != nullptr) {
      *code = record(device_index)->silicon_id;
      name = m_flash_manager->sfl_get_device_name(device_index);
    }
    m_name_query = false;
    ok = load_instruction(PGM_INSTR_USER1, true);
    ok = write_sfl_control(m_enhanced_sfl ? kControlReset : 1) && ok;
    ok = jlk_unlock(opened) == JLK_OK && ok;
  }
  m_device_states[device_index].set_flag(0, false);
  if (ok) (void)terminate();
  m_version_from_hub_scan = false;
  return name;
}

void PGME_SFL_ALGORITHM::unlock_after_failure() {
  if (handle() == nullptr) return;
  (void)jlk_unlock(handle());
  m_unlocked_after_failure = true;
}

bool PGME_SFL_ALGORITHM::terminate() {
  bool result = true;
  // The release scans go to a locked chain: one a failed step gave back is
  // locked again, or left alone when the cable refuses.
  if (m_unlocked_after_failure && handle() != nullptr) {
    m_unlocked_after_failure = false;
    if (!pgme_check_jlk(jlk_lock(handle(), pgme::kLockTimeoutMs, JLK_PACK_STYLE_1))) {
      (void)pgme_loader_close_chain(take_device_handle(0));
      m_open_count = 0;
      free_arrays();
      return false;
    }
  }
  (void)select_devices(0, kAll, 0, kAll);
  if (!m_version_from_hub_scan && handle() != nullptr && m_hub_info_valid) result = reset_sfl_control();
  bool release = false;
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    const std::uint32_t flags = (*m_chain)[i]->get_flags();
    if ((flags & PGM_FLAG_INIT_CONFIGURATION) && (flags & PGM_FLAG_SFL_FOUND) && m_device_states[i].active())
      release = true;
  }
  if (release && !m_loader_error && handle() != nullptr)
    result = load_instruction(PGM_INSTR_LOADER_RELEASE, true) && result;
  if (handle() != nullptr) {
    result = load_instruction(PGM_INSTR_USER1, true) && result;
    result = pgme_loader_close_chain(take_device_handle(0)) && result;
    m_open_count = 0;
  }
  free_arrays();
  return result;
}

void PGME_SFL_ALGORITHM::free_arrays() {
  delete[] m_node_address_bits;
  delete[] m_sfl_node_position;
  delete[] m_hub_ir_length;
  m_node_address_bits = m_sfl_node_position = m_hub_ir_length = nullptr;
  m_hub_info_valid = false;
  delete[] m_sfl_version;
  delete[] m_speed_mode_enhanced_sfl_data_reg_size;
  delete[] m_asc_mode_info;
  m_sfl_version = m_speed_mode_enhanced_sfl_data_reg_size = m_asc_mode_info = nullptr;
  delete[] m_multi_io_recovery;
  delete[] m_backup_active_device;
  m_multi_io_recovery = m_backup_active_device = nullptr;
}

// ---------------------------------------------------------------------------
// Scan assembly.

namespace {

void copy_bits(const PGM_BIT_ARRAY& from, std::uint8_t* to, std::uint32_t at) {
  for (std::uint32_t i = 0; i < from.n_bits(); ++i)
    if (from.get(i)) to[(at + i) / 8] |= static_cast<std::uint8_t>(1u << ((at + i) % 8));
}

bool bit_of_sfl(const std::uint8_t* buffer, std::uint32_t i) { return pgme_scan_bit(buffer, i); }

std::uint32_t packed_bits(const std::vector<PGM_BIT_ARRAY*>& arrays, std::uint32_t elements) {
  std::uint32_t n = elements;
  for (const PGM_BIT_ARRAY* a : arrays)
    if (a->n_bits() > 1) n += a->n_bits();
  return n;
}

}  // namespace

std::uint32_t PGME_SFL_ALGORITHM::build_tdi(const std::vector<PGM_BIT_ARRAY*>& arrays,
                                            std::unique_ptr<std::uint8_t[]>* buffer) {
  std::uint32_t dst_index = 0;
  const std::uint32_t n_tdi_bits = pgme_scan_build_tdi(arrays, buffer, &dst_index);
  if (dst_index != n_tdi_bits) internal_error_sfl("dst_index == n_tdi_bits", __LINE__);
  return n_tdi_bits;
}

std::uint32_t PGME_SFL_ALGORITHM::build_tdi_tdo(const std::vector<PGM_BIT_ARRAY*>& tdi,
                                                const std::vector<PGM_BIT_ARRAY*>& tdo,
                                                std::unique_ptr<std::uint8_t[]>* tdi_buffer,
                                                std::unique_ptr<std::uint8_t[]>* tdo_buffer) {
  if (tdi.size() != tdo.size()) internal_error_sfl("tdi_bav.size() == tdo_bav.size()", __LINE__);
  const std::uint32_t n_tdo_bits = pgme_scan_bits(tdo);
  const std::uint32_t n_tdi_bits = build_tdi(tdi, tdi_buffer);
  if (n_tdi_bits != n_tdo_bits) internal_error_sfl("n_tdi_bits == n_tdo_bits", __LINE__);
  tdo_buffer->reset(new std::uint8_t[(n_tdo_bits + 7) / 8 + 1]());
  return n_tdi_bits;
}

std::uint32_t PGME_SFL_ALGORITHM::build_packed_tdi(const std::vector<PGM_BIT_ARRAY*>& arrays,
                                                   std::unique_ptr<std::uint8_t[]>* buffer) {
  const std::uint32_t n_tdi_bits = packed_bits(arrays, chain_size());
  buffer->reset(new std::uint8_t[(n_tdi_bits + 7) / 8 + 1]());
  std::uint32_t dst_index = 0;
  for (const PGM_BIT_ARRAY* a : arrays) {
    if (a->n_bits() <= 1) continue;
    copy_bits(*a, buffer->get(), dst_index);
    dst_index += a->n_bits();
  }
  if (dst_index > n_tdi_bits) internal_error_sfl("dst_index <= n_tdi_bits", __LINE__);
  return n_tdi_bits;
}

std::uint32_t PGME_SFL_ALGORITHM::build_packed_tdi_tdo(const std::vector<PGM_BIT_ARRAY*>& tdi,
                                                       const std::vector<PGM_BIT_ARRAY*>& tdo,
                                                       std::unique_ptr<std::uint8_t[]>* tdi_buffer,
                                                       std::unique_ptr<std::uint8_t[]>* tdo_buffer) {
  if (tdi.size() != tdo.size()) internal_error_sfl("tdi_bav.size() == tdo_bav.size()", __LINE__);
  const std::uint32_t n_tdo_bits = packed_bits(tdo, chain_size());
  const std::uint32_t n_tdi_bits = build_packed_tdi(tdi, tdi_buffer);
  if (n_tdi_bits != n_tdo_bits) internal_error_sfl("n_tdi_bits == n_tdo_bits", __LINE__);
  tdo_buffer->reset(new std::uint8_t[(n_tdo_bits + 7) / 8 + 1]());
  return n_tdi_bits;
}

void PGME_SFL_ALGORITHM::split_tdo(const std::uint8_t* capture, std::uint32_t n_bits,
                                   const std::vector<PGM_BIT_ARRAY*>& tdo, std::uint32_t leading,
                                   std::uint32_t trailing, std::uint32_t skip, bool exact) {
  const std::int64_t rest = pgme_scan_split_tdo(capture, n_bits, tdo, leading, skip) - trailing;
  if (exact && rest != 0) internal_error_sfl("(n_bits - src_index - trailer) == 0", 6300);
  if (!exact && rest != 1) internal_error_sfl("(n_bits - src_index - trailer) == 1", __LINE__);
}

void PGME_SFL_ALGORITHM::split_packed_tdo(const std::uint8_t* capture, std::uint32_t n_bits,
                                          const std::vector<PGM_BIT_ARRAY*>& tdo) {
  std::uint32_t src_index = chain_size() - 1;
  for (PGM_BIT_ARRAY* a : tdo) {
    if (a->n_bits() <= 1) continue;
    for (std::uint32_t i = 0; i < a->n_bits(); ++i)
      a->set(i, src_index + i < n_bits && bit_of_sfl(capture, src_index + i));
    src_index += a->n_bits();
  }
  if (std::int64_t(n_bits) - src_index != 1) internal_error_sfl("(n_bits - src_index) == 1", __LINE__);
}

// ---------------------------------------------------------------------------
// Loader control.

bool PGME_SFL_ALGORITHM::load_instruction_to_device(PGM_INSTR_NAME instruction, std::uint32_t ordinal,
                                                    bool busy_retry) {
  std::vector<PGM_BIT_ARRAY> patterns;
  patterns.reserve(chain_size());
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    const bool addressed = m_device_states[i].active() && (ordinal == kAll || ordinal == i);
    patterns.push_back((*m_chain)[i]->instr(addressed ? instruction : PGM_INSTR_BYPASS));
  }
  return pgme_loader_chain_ir(handle(), patterns, busy_retry);
}

bool PGME_SFL_ALGORITHM::load_instruction(PGM_INSTR_NAME instruction, bool busy_retry) {
  return load_instruction_to_device(instruction, kAll, busy_retry);
}

bool PGME_SFL_ALGORITHM::write_sfl_control_to_device(std::uint32_t value, std::uint32_t ordinal) {
  if (!load_instruction_to_device(PGM_INSTR_USER0, ordinal, false)) return false;
  std::vector<PGM_BIT_ARRAY> fields;
  fields.reserve(2 * chain_size());
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    if (m_device_states[i].active() && (ordinal == kAll || ordinal == i) && m_hub_info_valid) {
      PGM_BIT_ARRAY address, field;
      address.copy(m_sfl_node_position[i], m_node_address_bits[i]);
      field.copy(value, m_hub_ir_length[i]);
      fields.push_back(address);
      fields.push_back(field);
    } else {
      fields.emplace_back(1);
    }
  }
  std::vector<PGM_BIT_ARRAY*> arrays;
  for (PGM_BIT_ARRAY& f : fields) arrays.push_back(&f);
  std::unique_ptr<std::uint8_t[]> buffer;
  const std::uint32_t n = build_tdi(arrays, &buffer);
  return access_dr(n, buffer.get(), nullptr);
}

bool PGME_SFL_ALGORITHM::write_sfl_control(std::uint32_t value) { return write_sfl_control_to_device(value, kAll); }

bool PGME_SFL_ALGORITHM::reset_sfl_control() {
  const bool ok = load_instruction(PGM_INSTR_USER1, true);
  const bool control = write_sfl_control(m_enhanced_sfl ? kControlReset : 1);
  // The reset's own failure is reported by the scan; the loaders must not be
  // left running unnoticed.
  return ok && control;
}

bool PGME_SFL_ALGORITHM::write_shift_offsets(const std::vector<PGM_BIT_ARRAY*>& payloads, bool first_pass) {
  if (!write_sfl_control(first_pass ? 2 : 4)) return false;
  std::vector<PGM_BIT_ARRAY> fields;
  fields.reserve(chain_size());
  std::uint32_t sum = 0;
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    if (!m_device_states[i].active()) {
      fields.emplace_back(1);
      continue;
    }
    const std::uint32_t payload = i < payloads.size() ? payloads[i]->n_bits() : 0;
    const std::uint32_t position = (*m_chain)[i]->get_position();
    PGM_BIT_ARRAY offset;
    if (first_pass) {
      offset.copy(position + sum, 27);
      sum += payload;
    } else {
      sum += payload - 1;
      offset.copy(position + sum, 27);
      sum += 1;
    }
    fields.push_back(offset);
  }
  const bool loaded = load_instruction(PGM_INSTR_USER1, false);
  std::vector<PGM_BIT_ARRAY*> arrays;
  for (PGM_BIT_ARRAY& f : fields) arrays.push_back(&f);
  std::unique_ptr<std::uint8_t[]> buffer;
  const std::uint32_t n = build_tdi(arrays, &buffer);
  if (!access_dr(n, buffer.get(), nullptr)) return false;
  return loaded;
}

bool PGME_SFL_ALGORITHM::access_dr(std::uint32_t n_bits, const std::uint8_t* tdi, std::uint8_t* tdo) {
  const JLK_ERROR code = jlk_access_dr(handle(), n_bits, 16, 0, n_bits, tdi, 0, tdo != nullptr ? n_bits : 0, tdo);
  if (code != JLK_OK) {
    pgme_report_jlk_error(code);
    return false;
  }
  return true;
}

bool PGME_SFL_ALGORITHM::loader_access(std::uint32_t value) {
  return write_sfl_control(value) && load_instruction(PGM_INSTR_USER1, false);
}

bool PGME_SFL_ALGORITHM::loader_access_to_device(std::uint32_t value, std::uint32_t ordinal) {
  return write_sfl_control_to_device(value, ordinal) && load_instruction_to_device(PGM_INSTR_USER1, ordinal, false);
}

bool PGME_SFL_ALGORITHM::legacy_sequence() {
  std::vector<PGM_BIT_ARRAY*> payloads = data_arrays();
  return write_shift_offsets(payloads, true) && write_shift_offsets(payloads, false) && write_sfl_control(8) &&
         load_instruction(PGM_INSTR_USER1, false);
}

bool PGME_SFL_ALGORITHM::flush() {
  const JLK_ERROR code = jlk_flush(handle());
  if (code != JLK_OK) {
    pgme_report_jlk_error(code);
    return false;
  }
  return true;
}

bool PGME_SFL_ALGORITHM::delay(std::uint32_t us) {
  const JLK_ERROR code = jlk_delay(handle(), us);
  if (code != JLK_OK) {
    pgme_report_jlk_error(code);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Fields.

void PGME_SFL_ALGORITHM::clear_fields(std::uint32_t bits, std::uint32_t ordinal, bool capture) {
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    PGM_CHAIN_ELEMENT* element = (*m_chain)[i];
    const bool used = m_device_states[i].active() && (ordinal == kAll || ordinal == i);
    element->pdata().init_array(false, used ? bits : 1);
    element->vdata().init_array(false, capture && used ? bits : 1);
  }
}

std::vector<PGM_BIT_ARRAY*> PGME_SFL_ALGORITHM::data_arrays() {
  std::vector<PGM_BIT_ARRAY*> arrays;
  for (PGM_CHAIN_ELEMENT* element : *m_chain) arrays.push_back(&element->pdata());
  return arrays;
}

std::vector<PGM_BIT_ARRAY*> PGME_SFL_ALGORITHM::capture_arrays() {
  std::vector<PGM_BIT_ARRAY*> arrays;
  for (PGM_CHAIN_ELEMENT* element : *m_chain) arrays.push_back(&element->vdata());
  return arrays;
}

bool PGME_SFL_ALGORITHM::chained_scan(bool capture) {
  std::unique_ptr<std::uint8_t[]> tdi, tdo;
  if (!capture) {
    const std::uint32_t n = build_tdi(data_arrays(), &tdi);
    return access_dr(n, tdi.get(), nullptr);
  }
  const std::uint32_t n = build_tdi_tdo(data_arrays(), capture_arrays(), &tdi, &tdo);
  if (!access_dr(n, tdi.get(), tdo.get()) || !flush()) {
    // The capture may still be queued.
    pgme_keep_queued_buffer(std::move(tdo));
    return false;
  }
  // Each element's capture lies where its data went: after the fields of the
  // elements behind it.
  std::uint32_t offset = 0;
  for (std::uint32_t k = chain_size(); k-- > 0;) {
    PGM_BIT_ARRAY& a = (*m_chain)[k]->vdata();
    for (std::uint32_t i = 0; i < a.n_bits(); ++i) a.set(i, bit_of_sfl(tdo.get(), offset + i));
    offset += a.n_bits();
  }
  return true;
}

bool PGME_SFL_ALGORITHM::packed_scan(bool capture) {
  std::unique_ptr<std::uint8_t[]> tdi, tdo;
  if (!capture) {
    const std::uint32_t n = build_packed_tdi(data_arrays(), &tdi);
    return access_dr(n, tdi.get(), nullptr);
  }
  const std::uint32_t n = build_packed_tdi_tdo(data_arrays(), capture_arrays(), &tdi, &tdo);
  if (!access_dr(n, tdi.get(), tdo.get()) || !flush()) return false;
  split_packed_tdo(tdo.get(), n, capture_arrays());
  return true;
}

// ---------------------------------------------------------------------------
// Payload builders.

void PGME_SFL_ALGORITHM::put_command_data(std::uint8_t opcode, PGM_BIT_ARRAY* array, std::uint32_t address_bits,
                                          std::uint32_t address, std::uint32_t gap_bits, std::uint32_t n_data,
                                          const std::uint8_t* data) {
  if (address_bits % 8 != 0) internal_error_sfl("(n_bits_to_copy % 8) == 0", __LINE__);
  if (array == nullptr) internal_error_sfl("write_ptr != NULL", 6754);
  if (array->n_bits() < 8 + address_bits + gap_bits + n_data * 8)
    internal_error_sfl("ba.n_bits() >= 8 + n_bits_to_copy + start_index + n_data_bytes*8", __LINE__);
  std::uint32_t at = 0;
  for (int b = 7; b >= 0; --b, ++at)
    if ((opcode >> b) & 1u) array->set(at, true);
  for (std::uint32_t b = address_bits; b-- > 0;) {
    if ((address >> b) & 1u) array->set(at, true);
    ++at;
  }
  at += gap_bits;
  if (n_data > 0 && data == nullptr) internal_error_sfl("write_ptr != NULL", 6754);
  for (std::uint32_t k = 0; k < n_data; ++k)
    for (std::uint32_t b = 0; b < 8; ++b, ++at)
      if ((data[k] >> b) & 1u) array->set(at, true);
}

void PGME_SFL_ALGORITHM::put_opcode_address(std::uint8_t opcode, PGM_BIT_ARRAY* array, std::uint32_t address_bits,
                                            std::uint32_t address) {
  put_command_data(opcode, array, address_bits, address, 0, 0, nullptr);
}

void PGME_SFL_ALGORITHM::put_write_enable_program(PGM_BIT_ARRAY* array, std::uint32_t address_bits,
                                                  std::uint32_t address, std::uint32_t gap_bits, std::uint32_t n_data,
                                                  const std::uint8_t* data, bool write_enable) {
  if (array == nullptr) internal_error_sfl("write_ptr != NULL", 6754);
  PGM_BIT_ARRAY tail(array->n_bits() >= 16 ? array->n_bits() - 16 : 0);
  put_command_data(PGME_SF_PAGE_PROGRAM, &tail, address_bits, address, gap_bits, n_data, data);
  const std::uint8_t lead = write_enable ? PGME_SF_WRITE_ENABLE : 0x00;
  for (int b = 7; b >= 0; --b)
    if ((lead >> b) & 1u) array->set(static_cast<std::uint32_t>(7 - b), true);
  for (std::uint32_t i = 0; i < tail.n_bits(); ++i)
    if (tail.get(i)) array->set(16 + i, true);
}

void PGME_SFL_ALGORITHM::put_sst_word_program(PGM_BIT_ARRAY* array, std::uint32_t address_bits, std::uint32_t address,
                                              std::uint32_t gap_bits, std::uint32_t n_data, const std::uint8_t* data) {
  put_command_data(PGME_SF_WORD_PROGRAM, array, address_bits, address, gap_bits, n_data, data);
}

// ---------------------------------------------------------------------------
// Flash commands.

bool PGME_SFL_ALGORITHM::send_flash_opcode(std::uint32_t ordinal, std::uint8_t opcode) {
  clear_fields(m_enhanced_sfl ? 8 : 9, ordinal, false);
  for (std::uint32_t i = 0; i < chain_size(); ++i)
    if ((*m_chain)[i]->pdata().n_bits() > 1) put_opcode_address(opcode, &(*m_chain)[i]->pdata(), 0, 0);
  // A command for one device leaves the other loaders alone.
  auto access = [&](std::uint32_t value) {
    return ordinal == kAll ? loader_access(value) : loader_access_to_device(value, ordinal);
  };
  if (m_enhanced_sfl) {
    const bool first = access(1) && chained_scan(false);
    return access(16) && chained_scan(false) && first;
  }
  return legacy_sequence() && packed_scan(false);
}

bool PGME_SFL_ALGORITHM::write_flash_register(std::uint8_t opcode, std::uint32_t bits, std::uint32_t value) {
  if (bits != 8 && bits != 16) internal_error_sfl("write_count == 8 || write_count == 16", __LINE__);
  if (!send_flash_opcode(kAll, PGME_SF_WRITE_ENABLE)) return false;
  clear_fields(bits + 8, kAll, false);
  if (get_total_active() == 0) internal_error_sfl("n_tdi > this->device_chain().size()", __LINE__);
  for (PGM_CHAIN_ELEMENT* element : *m_chain)
    if (element->pdata().n_bits() > 1) put_opcode_address(opcode, &element->pdata(), bits, value);
  const bool first = loader_access(bits == 8 ? 0x100 : 0x0B);
  pgme_debug_log("Initiate flash with 0x%02X instruction and with %d bits and value is 0x%04X", opcode,
                 static_cast<int>(bits), value);
  if (!chained_scan(false)) return false;
  bool second = false;
  if (first) second = loader_access(bits == 8 ? 0x200 : 0x1B);
  const bool scan = chained_scan(false);
  return first && second && scan;
}

bool PGME_SFL_ALGORITHM::read_flash_register(std::uint8_t opcode, std::uint32_t bits, std::uint32_t* value,
                                             bool second_phase) {
  (void)second_phase;
  if (bits != 8 && bits != 16) internal_error_sfl("read_count == 8 || read_count == 16", __LINE__);
  clear_fields(bits + 8, kAll, true);
  for (PGM_CHAIN_ELEMENT* element : *m_chain)
    if (element->pdata().n_bits() > 1) put_opcode_address(opcode, &element->pdata(), 0, 0);
  const bool first = loader_access(bits == 8 ? 0x100 : 0x0B);
  if (!chained_scan(false)) return false;
  if (!first) {
    *value = 0xFFFFFFFFu;
    return false;
  }
  clear_fields(bits + 9, kAll, true);
  std::uint32_t trailing = 0, leading = 0;
  bool seen = false;
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    PGM_CHAIN_ELEMENT* element = (*m_chain)[i];
    if (element->pdata().n_bits() > 1) {
      put_opcode_address(opcode, &element->pdata(), 0, 0);
      seen = true;
    } else if (seen) {
      ++leading;
    } else {
      ++trailing;
    }
  }
  const bool access = loader_access(bits == 8 ? 0x200 : 0x1B);
  std::unique_ptr<std::uint8_t[]> tdi, tdo;
  const std::uint32_t n = build_packed_tdi_tdo(data_arrays(), capture_arrays(), &tdi, &tdo);
  if (!access_dr(n, tdi.get(), tdo.get()) || !flush()) return false;
  if (!access) {
    *value = 0xFFFFFFFFu;
    return false;
  }
  split_tdo(tdo.get(), n, capture_arrays(), leading, trailing, 0, false);
  std::uint32_t v = 0;
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    const PGM_BIT_ARRAY& c = element->vdata();
    if (c.n_bits() <= 1) continue;
    for (std::uint32_t k = 0; k < bits; ++k)
      if (c.get(bits + 8 - k)) v |= 1u << k;
  }
  *value = v;
  pgme_debug_log("Read flash with 0x%02X instruction and with %d bits and value is 0x%04X", opcode,
                 static_cast<int>(bits), v);
  return true;
}

bool PGME_SFL_ALGORITHM::write_register_multi_io(std::uint8_t opcode, std::uint32_t data_bits, std::uint32_t value,
                                                 std::uint32_t lines) {
  if (lines != 2 && lines != 4) internal_error_sfl("mode == 2 || mode == 4", __LINE__);
  if (data_bits > 32) internal_error_sfl("count <= 32", __LINE__);
  const std::uint32_t o = 8 / lines;
  const std::uint32_t total_clock = data_bits / lines + 2 * o + 3;
  if (total_clock < 9) internal_error_sfl("total_clock >= 9", __LINE__);
  const std::vector<std::uint8_t> words = pgme_pin_words(opcode, data_bits, value, lines);
  const std::size_t data_opcode_start = o + 1;
  if (words[data_opcode_start] != 0x1F) internal_error_sfl("data[data_opcode_start] == 0x1F", __LINE__);
  if (total_clock != words.size()) internal_error_sfl("total_clock == data_opcode_start", __LINE__);

  const bool access = loader_access(kControlPins);
  for (std::size_t c = 0; c < words.size(); ++c) {
    clear_fields(5, kAll, false);
    if (get_total_active() == 0) internal_error_sfl("n_tdi > this->device_chain().size()", __LINE__);
    for (PGM_CHAIN_ELEMENT* element : *m_chain)
      if (element->pdata().n_bits() > 1) element->pdata().copy(words[c], 5);
    if (!chained_scan(false) || !access) return false;
    // Clock o + 2 (counted from 1) raises the chip select after the write
    // enable: give the flash time to latch it.
    if (c + 1 == o + 2 && !delay(1300)) return false;
  }
  return write_sfl_control(kControlGrant);
}

bool PGME_SFL_ALGORITHM::configure_flash_device(std::uint32_t device_index, bool nv_check) {
  bool result = true;
  if (nv_check) {
    std::uint32_t expected = 0xEFCF, mask = 0x1FF0;
    bool keep = false;
    const std::uint32_t info = m_asc_mode_info != nullptr ? m_asc_mode_info[device_index] : 0;
    const bool f = four_byte(device_index);
    const std::uint32_t low = info & 0x1F;
    if (info & 0x20) {
      expected = ((info & 0x1C0) != 0 && f) ? 0xEE8F : 0xEF8F;
    } else if (f) {
      if (low == 13) expected = 0xEEAF;
      if (low == 7) expected = 0xEE4F;
    }
    if (low != 13 && low != 7) {
      expected = 0xEE0F;
      mask = 0x1E00;
      keep = true;
    }
    if (cfg_is_on("PGM_KFDQ_OVERWRITE_AUTO_SETTING", false)) {
      keep = false;
      mask = 0x1FF0;
      expected = 0xEFCF;
      if (f && cfg_is_on("PGM_KFDQ_ENABLE_FOUR_BYTE_ADDRESSING", false))
        expected = cfg_is_on("PGM_KFDQ_OPERATE_AT_SINGLE_MODE", false) ? 0xEE4F : 0xEEAF;
      if (cfg_is_on("PGM_KFDQ_COMPATIBLE_OLD_FAMILY", false)) expected = 0xEF8F;
      const int forced = cfg_get_int_value("PGM_KFDQ_REG_VALUE", 0);
      if (forced != 0) expected = static_cast<std::uint32_t>(forced);
    }
    std::uint32_t r = 0;
    if (!read_flash_register(PGME_SF_READ_NV_CONFIG, 16, &r)) return false;
    if ((r & mask) != (expected & mask)) {
      if (keep) expected = (expected & 0xFE0F) | (r & 0x1F0);
      pgme_debug_log("Expected NV Config Reg: 0x%02X, 0x%02X -- but detected 0x%02X, 0x%02X", (expected & mask) & 0xFF,
                     ((expected & mask) >> 8) & 0xFF, (r & mask) & 0xFF, ((r & mask) >> 8) & 0xFF);
      if (!write_flash_register(PGME_SF_WRITE_NV_CONFIG, 16, expected)) return false;
      if (!wait_until_ready(kAll, 1, false)) return false;
    }
  } else {
    if (m_recovery_io_mode & 0x6) {
      if (get_total_active() != 1) internal_error_sfl("this->get_total_active() == 1", __LINE__);
      const std::uint32_t m = (m_recovery_io_mode & 0x4) ? 4 : 2;
      pgme_debug_log(m == 4 ? "Trying Numonyx Quad Mode" : "Trying Numonyx Dual Mode");
      result = write_register_multi_io(PGME_SF_WRITE_NV_CONFIG, 16, 0xCFEF, m);
      result = delay(200000) && result;
      result = result && write_register_multi_io(0x81, 8, 0xC8, m) && delay(1);
      result = result && write_register_multi_io(0x61, 8, 0xCF, m) && delay(1);
    }
    if ((m_recovery_io_mode & 0x1) && result) {
      if (!write_flash_register(PGME_SF_WRITE_STATUS, 8, 0x00) || !wait_until_ready(kAll, 1, false)) return false;
      if (!write_flash_register(PGME_SF_WRITE_NV_CONFIG, 16, 0xEFCF) || !wait_until_ready(kAll, 1, false))
        return false;
      if (!write_flash_register(0x81, 8, 0xC8) || !wait_until_ready(kAll, 1, false)) return false;
      if (!write_flash_register(0x61, 8, 0xCF) || !wait_until_ready(kAll, 1, false)) return false;
    }
  }
  if (result && cfg_is_on("PGM_QPFL_NUMONYX_SPECIAL_REG_DEBUG", false)) {
    const std::uint8_t opcodes[] = {PGME_SF_READ_NV_CONFIG, 0x85, 0x65, PGME_SF_READ_STATUS, PGME_SF_FLAG_STATUS};
    for (std::uint8_t op : opcodes) {
      std::uint32_t v = 0;
      if (!read_flash_register(op, op == PGME_SF_READ_NV_CONFIG ? 16 : 8, &v)) return false;
    }
  }
  return result;
}
