// Parallel flash loader: class, loader-node commands, selection, size and
// version checks, block helpers, blank-check and verify, examine, terminate
// and naming.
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

namespace pgme_pfl {

SETTINGS& settings() {
  static SETTINGS s;
  return s;
}

std::string format(const char* fmt, ...) {
  char text[512];
  va_list values;
  va_start(values, fmt);
  std::vsnprintf(text, sizeof text, fmt, values);
  va_end(values);
  return text;
}

void internal_error(const char* text, int line) {
  MSG_INTERNAL_ERROR::report(text, PGME_MODULE, kPflSource, line);
}

}  // namespace pgme_pfl

using namespace pgme_pfl;


// ---------------------------------------------------------------------------
// Class.

PGME_PFL_ALGORITHM::PGME_PFL_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle,
                                       std::uint32_t hardware_id, bool quiet_open)
    : PGME_JTAG_ALGORITHM(owner, jtag_chain, chain_handle, "PFL", "PFL programming algorithm", "1.0", quiet_open),
      m_position_raw(jtag_chain->size()),
      m_position_upper(jtag_chain->size()),
      m_position_autoselect(jtag_chain->size()),
      m_word_address(jtag_chain->size(), 0),
      m_hubs(jtag_chain->size(), 0),
      m_hub_open(jtag_chain->size(), false),
      m_hardware_id(hardware_id) {
  set_family(33);
}

PGME_PFL_ALGORITHM::~PGME_PFL_ALGORITHM() {
  // A node or hub that terminate did not reach is not left open.
  if (m_node_open) {
    (void)sld_node_unlock(m_node);
    (void)sld_node_close(m_node);
  }
  for (std::size_t k = 0; k < m_hubs.size(); ++k)
    if (m_hub_open[k]) (void)sld_hub_close(m_hubs[k]);
}

void PGME_PFL_ALGORITHM::reset_process_settings() { settings() = SETTINGS(); }
std::uint32_t PGME_PFL_ALGORITHM::loader_version() { return settings().loader_version; }
std::uint32_t PGME_PFL_ALGORITHM::control_word_bits() { return settings().control_bits; }

void PGME_PFL_ALGORITHM::report_sld_error(SLD_ERROR code) {
  if (code == SLD_OK) return;
  if (code == 1)
    post_pfl(make_msg_EPGME_UNKNOWN_HARDWARE());
  else if (code == 11)
    post_pfl(make_msg_EPGME_CHAIN_IN_USE());
  else
    post_pfl(make_msg_EPGME_UNEXPECTED_ERROR(static_cast<int>(code)));
}

std::uint16_t PGME_PFL_ALGORITHM::crc16(const std::uint8_t* bytes, std::size_t count) {
  static std::uint16_t table[256];
  static bool ready = false;
  if (!ready) {
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint16_t c = static_cast<std::uint16_t>(i << 8);
      for (int b = 0; b < 8; ++b) c = static_cast<std::uint16_t>((c & 0x8000) != 0 ? (c << 1) ^ 0x1021 : c << 1);
      table[i] = c;
    }
    ready = true;
  }
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < count; ++i)
    crc = static_cast<std::uint16_t>((crc << 8) ^ table[((crc >> 8) ^ bytes[i]) & 0xFF]);
  return crc;
}

// ---------------------------------------------------------------------------
// Chain elements.

bool PGME_PFL_ALGORITHM::is_loader_element(const PGM_CHAIN_ELEMENT* element) const {
  return element->is_pfl() || (element->get_flags() & kLoaderFound) != 0;
}

PGM_DEVICE* PGME_PFL_ALGORITHM::flash_device(const PGM_CHAIN_ELEMENT* element, std::uint32_t location) const {
  const std::uint32_t first = element->is_multiple_flash() ? element->get_n_page_before_flash_index(location) : 0;
  return element->get_sec_device(first);
}

std::uint32_t PGME_PFL_ALGORITHM::element_locations(const PGM_CHAIN_ELEMENT* element) const {
  std::uint32_t n = 1;
  for (std::uint32_t k = 0; k < element->get_n_children(); ++k)
    n = std::max(n, element->get_actual_flash_page_index(k) + 1);
  return n;
}

std::uint32_t PGME_PFL_ALGORITHM::image_bytes(const PGM_CHAIN_ELEMENT* element) const {
  const PGM_DEVICE* device = flash_device(element, m_flash_index);
  if (device == nullptr) return 0;
  const std::vector<PGMIO_PCF_FILE_INFO>& list = device->get_pcf_info()->get_pcf_file_info(device->get_name());
  if (list.empty()) return 0;
  const std::uint32_t bits = list.front().get_device_bit_count();
  if (bits % 8 != 0) internal_error("(cfi_bit_count % 8) == 0", __LINE__);
  return bits / 8;
}

std::uint32_t PGME_PFL_ALGORITHM::count_devices_for_operation(std::uint32_t op_mask, bool qpfl, bool npfl) {
  m_device_positions.clear();
  if (qpfl || npfl || !m_family_mask->test(33)) return 0;
  constexpr std::uint32_t excluded = PGM_FLAG_QPFL_FOUND | PGM_FLAG_NPFL_FOUND | PGM_FLAG_QPFL_READBACK |
                                     PGM_FLAG_NPFL_READBACK | kTop | PGM_FLAG_SFL_FOUND | PGM_FLAG_SFL_ELEMENT;
  std::uint32_t count = 0;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const bool loader = element->is_pfl() || (element->get_flags() & (kLoaderFound | kExamined)) != 0;
    if (!loader || (element->get_flags() & excluded) != 0) continue;
    const PGM_DEVICE* sec = element->get_sec_device(0);
    if (sec == nullptr || sec->get_user_family_type() != 33) continue;
    for (std::uint32_t k = 0; k < element->get_n_children(); ++k) {
      if (element->find_cfi_device_page(k) < 0) continue;
      if ((element->get_child_operation_mask(k) & op_mask) == 0) continue;
      ++count;
      m_device_positions.push_back(element->get_position());
      break;
    }
  }
  return count;
}

bool PGME_PFL_ALGORITHM::select_devices(std::uint32_t address, std::uint32_t op_mask, std::uint32_t position,
                                        bool search, bool reset_location) {
  if (position == kPflAll) m_n_active = 0;
  bool any = false;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t pos = element->get_position();
    if (pos >= chain_size()) continue;
    PGME_ALG_OP_MASK& state = m_device_states[pos];
    state.set_flag(0, false);
    if (!is_loader_element(element) || (position != kPflAll && pos != position)) continue;
    if (element->get_n_children() < 1) internal_error("element->get_n_children() >= 1", __LINE__);
    if (reset_location) m_flash_index = 0;
    const PGM_DEVICE* device = flash_device(element, m_flash_index);
    if (device == nullptr) internal_error("device != NULL", __LINE__);
    if (!m_family_mask->test(device->get_user_family_type())) continue;
    const std::uint32_t locations = element_locations(element);
    for (;;) {
      std::uint32_t first = 0;
      std::uint32_t count = element->get_n_children();
      if (element->is_multiple_flash()) {
        first = element->get_n_page_before_flash_index(m_flash_index);
        count = element->get_n_children_in_one_flash(m_flash_index);
      }
      bool active = false;
      for (std::uint32_t k = first; k < first + count && !active; ++k) {
        const std::uint32_t mask = element->get_child_operation_mask(k);
        if (mask == 0) continue;
        if (position == kPflAll) ++m_n_active;
        if ((mask & op_mask) == 0) continue;
        if (address != kPflAll) {
          const std::uint64_t start = element->get_child_start_addr(k);
          const std::uint64_t end = start + element->get_child_bitstream_size(k) / 8;
          if (address < start || address >= end) continue;
        }
        active = true;
      }
      if (active) {
        state.set_flag(0, true);
        any = true;
        break;
      }
      if (!search || m_flash_index + 1 >= locations) break;
      ++m_flash_index;
    }
  }
  m_jtag_chain->set_padding(position);
  m_jtag_chain->set_mask(m_device_states.get());
  m_current_device_index = position;
  return any;
}

bool PGME_PFL_ALGORITHM::reset_active_devices() {
  m_n_active = 0;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t pos = element->get_position();
    if (pos >= chain_size()) continue;
    PGME_ALG_OP_MASK& state = m_device_states[pos];
    state.set_flag(0, false);
    if (!is_loader_element(element) || element->get_n_children() < 1) continue;
    const PGM_DEVICE* device = flash_device(element, m_flash_index);
    if (device == nullptr || !m_family_mask->test(device->get_user_family_type())) continue;
    for (std::uint32_t k = 0; k < element->get_n_children(); ++k)
      if (element->get_child_operation_mask(k) != 0) {
        state.set_flag(0, true);
        ++m_n_active;
        break;
      }
  }
  m_jtag_chain->set_padding(kPflAll);
  m_jtag_chain->set_mask(m_device_states.get());
  m_current_device_index = kPflAll;
  return m_n_active > 0;
}

// ---------------------------------------------------------------------------
// Loader-node primitives.

bool PGME_PFL_ALGORITHM::load_ir(std::uint32_t code) {
  if (m_ir_cache == code) return true;
  SLD_ERROR rc = sld_node_access_ir(m_node, 0x20 | code, nullptr, 0);
  if (rc == SLD_OK) rc = sld_node_rti(m_node, 1);
  // Only a load that took effect is remembered: a failed one is tried again.
  if (rc != SLD_OK) {
    m_ir_cache = 255;
    m_last_error = rc;
    return false;
  }
  m_ir_cache = code;
  return true;
}

bool PGME_PFL_ALGORITHM::node_ok(SLD_ERROR code) {
  if (code != SLD_OK) m_last_error = code;
  return code == SLD_OK;
}

void PGME_PFL_ALGORITHM::report_node_failure() {
  report_sld_error(m_last_error);
  m_last_error = SLD_OK;
}

bool PGME_PFL_ALGORITHM::step_result(bool ok) {
  if (m_last_error == SLD_OK) return ok;
  report_node_failure();
  return false;
}

bool PGME_PFL_ALGORITHM::dr_scan(std::uint32_t bits, const std::uint32_t* in, std::uint32_t* capture) {
  if (m_fast_cable && !node_ok(sld_node_rti(m_node, m_extra_clocks))) return false;
  if (!node_ok(sld_node_access_dr(m_node, bits, in, capture, 0))) return false;
  return node_ok(sld_node_rti(m_node, 1));
}

std::uint32_t PGME_PFL_ALGORITHM::control_word(bool request, bool bit1, bool bit22) const {
  std::uint32_t word = (request ? 1u : 0u) | (bit1 ? 2u : 0u) | (bit22 ? 1u << 22 : 0u);
  if (settings().control_bits == 32) word |= (m_flash_index & 0x1F) << 27;
  return word;
}

void PGME_PFL_ALGORITHM::decode_status(std::uint32_t captured) {
  m_pfl_ip_size = 19 + ((captured >> 3) & 7u) + (((captured >> 22) & 1u) != 0 ? 8 : 0);
  const bool bit = ((captured >> 2) & 1u) != 0;
  m_access_granted = settings().loader_version == 0 ? !bit : bit;
}

bool PGME_PFL_ALGORITHM::send_pfl_command(std::uint32_t value) {
  const std::uint32_t word = settings().control_bits == 32 ? (value & 0x1F) << 27 : 0;
  if (!load_ir(kIrControl) || !dr_scan(settings().control_bits, &word, nullptr)) return false;
  return node_ok(sld_node_flush(m_node));
}

bool PGME_PFL_ALGORITHM::read_loader_status(bool request, bool bit1, bool bit22) {
  const std::uint32_t word = control_word(request, bit1, bit22);
  PGME_SLD_CAPTURES::SCOPE scope(m_captures);
  std::uint32_t* captured = m_captures.take(1);
  if (!load_ir(kIrControl) || !dr_scan(settings().control_bits, &word, captured)) return false;
  if (!node_ok(m_captures.flush(m_node))) return false;
  decode_status(*captured);
  return true;
}

std::uint32_t PGME_PFL_ALGORITHM::read_flash_count() {
  if (settings().loader_version < 6) return 1;
  const std::uint32_t word = (m_flash_index & 0x1F) << 27;
  PGME_SLD_CAPTURES::SCOPE scope(m_captures);
  std::uint32_t* captured = m_captures.take(1);
  if (!load_ir(kIrControl) || !dr_scan(settings().control_bits, &word, captured)) return 0;
  if (!node_ok(m_captures.flush(m_node))) return 0;
  m_loader_flag31 = ((*captured >> 31) & 1u) != 0;
  return (*captured >> 23) & 0xFu;
}

bool PGME_PFL_ALGORITHM::wait_for_flash_access() {
  bool ok = read_loader_status(true, false, false);
  const std::uint64_t start = gen_get_time_ms();
  for (;;) {
    ok = read_loader_status(true, false, false) && ok;
    if (!m_access_granted) {
      post_pfl(make_msg_IPGME_DISPLAY_SIID(1, "not ready - waiting for pfl_flash_access_granted to be asserted"));
      if (gen_get_time_ms() - start > 60000) {
        post_pfl(make_msg_EPGME_FLASH_ACCESS_TIME_OUT());
        return false;
      }
    }
    gen_sleep_us(500000);
    if (m_access_granted) return ok;
  }
}

std::uint32_t PGME_PFL_ALGORITHM::get_address_bits() const {
  const std::uint32_t width = data_width();
  return m_pfl_ip_size + (width == 8 ? 1 : 0) - (width == 32 ? 1 : 0);
}

bool PGME_PFL_ALGORITHM::write_data(std::uint32_t value) {
  std::uint64_t word = static_cast<std::uint64_t>(value) * 2 + 1;
  if (m_paired_devices) word |= static_cast<std::uint64_t>(value) << 17;
  const std::uint32_t in[2] = {static_cast<std::uint32_t>(word), static_cast<std::uint32_t>(word >> 32)};
  if (!load_ir(kIrData) || !dr_scan(data_width() + 1, in, nullptr)) return false;
  return node_ok(sld_node_flush(m_node));
}

bool PGME_PFL_ALGORITHM::write_command(std::uint32_t address, std::uint32_t data) {
  std::uint32_t a = address;
  if (data_width() == 8) {
    a *= 2;
    if (m_flash_index < m_flash.size() && current().command_set == CMD_AMD && data != 0xF0 && a == 0x554) a = 0x555;
  }
  const std::uint32_t in[2] = {a, 0};
  if (!load_ir(kIrAddress) || !dr_scan(get_address_bits(), in, nullptr)) return false;
  if (!node_ok(sld_node_flush(m_node))) return false;
  return write_data(data);
}

bool PGME_PFL_ALGORITHM::write_address(std::uint32_t word_address, std::uint32_t code) {
  if (!load_ir(code)) return false;
  const std::uint32_t width = data_width();
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t pos = element->get_position();
    if (!is_active(pos)) continue;
    if (word_address != kPflAll) m_word_address[pos] = word_address;
    std::uint64_t value = m_word_address[pos];
    if (width == 8) value <<= 1;
    if (width == 32) value >>= 1;
    const std::uint32_t in[2] = {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
    if (!dr_scan(get_address_bits(), in, nullptr)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Size and version checks, block and page helpers.

bool PGME_PFL_ALGORITHM::check_flash_and_ip_version(std::uint32_t) {
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t pos = element->get_position();
    if (!is_active(pos)) continue;
    PGMIO_BITFIELD* bitfield = element->get_bitfield();
    if (bitfield == nullptr || bitfield->get_sec_base_address(m_flash_index) == nullptr)
      internal_error("element->get_bitfield()->get_sec_base_address(m_flash_index) != NULL", __LINE__);
    if (element->get_n_children() == 0) internal_error("element->get_n_children() > 0", __LINE__);
    const PGM_DEVICE* device = flash_device(element, m_flash_index);
    if (device == nullptr) internal_error("device != NULL", __LINE__);
    const std::vector<PGMIO_PCF_FILE_INFO>& list = device->get_pcf_info()->get_pcf_file_info(device->get_name());
    if (list.empty()) internal_error("tree_list != NULL", __LINE__);
    const std::uint64_t pof = list.front().get_device_bit_count();
    if (pof != bitfield->get_sec_bit_size(m_flash_index))
      internal_error("size == element->get_bitfield()->get_sec_bit_size(m_flash_index)", __LINE__);
    const std::uint64_t flash =
        static_cast<std::uint64_t>(m_flash_index < m_flash_size_bits.size() ? m_flash_size_bits[m_flash_index] : 0);
    // The loader's range in 64 bits: a range of 2^32 bits or more must not
    // wrap to a small number.
    const std::uint32_t shift = get_address_bits();
    const std::uint64_t ip = shift >= 58 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(data_width()) << shift;
    const int device_number = static_cast<int>(pos + 1);
    if (flash > pof)
      post_pfl(make_msg_WPGME_WARN_POF_SIZE_IS_SMALLER_THAN_CFI_FLASH_SIZE(static_cast<int>(mbit(pof)),
                                                                         static_cast<int>(mbit(flash)), device_number));
    if (pof > ip) {
      post_pfl(make_msg_EPGME_IP_POF_SIZE_MISMATCH(static_cast<int>(mbit(pof)), static_cast<int>(mbit(ip))));
      return false;
    }
    if (pof > flash) {
      post_pfl(make_msg_EPGME_CFI_POF_SIZE_MISMATCH(static_cast<int>(mbit(pof)), static_cast<int>(mbit(flash))));
      return false;
    }
    if (flash > ip) {
      if (ip == 0) {
        post_pfl(make_msg_EPGME_CFI_IP_SIZE_MISMATCH(static_cast<int>(mbit(flash)), 0));
        return false;
      }
      int lines = 0;
      for (std::uint64_t range = ip; range < flash; range <<= 1) ++lines;
      post_pfl(make_msg_WPGME_WARN_CFI_IP_SIZE_MISMATCH(static_cast<int>(mbit(flash)), static_cast<int>(mbit(ip)),
                                                    std::max(lines, 1)));
    }
    const std::uint32_t made_for = bitfield->get_sec_pfl_ip_version(m_flash_index);
    if (made_for > settings().loader_version) {
      const std::string text = format("continue - POF created for PFL version %u but PFL IP is version %u -",
                                      made_for, settings().loader_version);
      post_pfl(make_msg_EPGME_OPERATION_FAILED_FOR_DEVICE(text.c_str(), device_number));
      return false;
    }
  }
  return true;
}

std::uint32_t PGME_PFL_ALGORITHM::get_block_size(const CFI_QUERY& cfi, std::uint32_t byte_address) {
  std::uint32_t offset = byte_address;
  std::uint32_t table = 0;
  const std::uint32_t die = current().density * 65536u;
  if (current().dual_die != 0 && (byte_address & die) != 0) {
    offset = byte_address - die;
    table = 4;
  }
  std::uint64_t end = 0;
  for (std::uint32_t i = 0; i < cfi.region_count() && i < 4; ++i) {
    end += static_cast<std::uint64_t>(cfi.regions[table + i][0]) * cfi.regions[table + i][1];
    if (end > offset) return cfi.regions[table + i][1];
  }
  internal_error("ibri<nbri", __LINE__);
}

std::uint32_t PGME_PFL_ALGORITHM::get_next_block_address(const CFI_QUERY& cfi, std::uint32_t byte_address) {
  std::uint32_t offset = byte_address;
  std::uint32_t table = 0;
  std::uint32_t base = 0;
  const std::uint32_t die = current().density * 65536u;
  if (current().dual_die != 0 && (byte_address & die) != 0) {
    offset = byte_address - die;
    table = 4;
    base = die;
  }
  std::uint64_t start = 0;
  for (std::uint32_t i = 0; i < cfi.region_count() && i < 4; ++i) {
    const std::uint64_t size = cfi.regions[table + i][1];
    const std::uint64_t end = start + cfi.regions[table + i][0] * size;
    if (end > offset && size != 0)
      return static_cast<std::uint32_t>(base + start + ((offset - start) / size + 1) * size);
    start = end;
  }
  internal_error("ibri<nbri", __LINE__);
}

std::uint32_t PGME_PFL_ALGORITHM::get_next_page_offset(std::uint32_t byte_address, std::uint32_t length,
                                                       std::uint32_t op_mask, std::uint32_t position) {
  std::uint64_t best = 0;
  const std::uint64_t end = static_cast<std::uint64_t>(byte_address) + length;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    if (!element->is_pfl() || (position != kPflAll && element->get_position() != position)) continue;
    const PGM_DEVICE* device = flash_device(element, m_flash_index);
    if (device == nullptr || !m_family_mask->test(device->get_user_family_type())) continue;
    std::uint32_t first = 0, count = 0;
    pages_of_flash(element, &first, &count);
    for (std::uint32_t k = first; k < first + count; ++k) {
      if ((element->get_child_operation_mask(k) & op_mask) == 0) continue;
      const std::uint64_t start = element->get_child_start_addr(k);
      if (start <= byte_address || start >= end) continue;
      const std::uint64_t offset = start - byte_address;
      if (best == 0 || offset < best) best = offset;
    }
  }
  return static_cast<std::uint32_t>(best);
}

std::uint32_t PGME_PFL_ALGORITHM::get_data_word(std::uint32_t bit_offset, const std::uint8_t* image) const {
  if (image == nullptr) return 0;
  std::uint32_t value = 0;
  for (std::uint32_t i = 0; i < data_width() && i < 32; ++i) {
    const std::uint32_t j = bit_offset + i;
    if (((image[j / 8] >> (j % 8)) & 1u) != 0) value |= 1u << i;
  }
  return value;
}

void PGME_PFL_ALGORITHM::report_address_progress(std::uint32_t current_address, std::uint32_t total) {
  if (total == 0 || m_owner == nullptr) return;
  const std::uint32_t step = total / 100;
  pgme_report_percent(m_owner, step == 0 ? 100 : current_address / step);
}

PGME_PFL_ALGORITHM::PROGRAM_METHOD PGME_PFL_ALGORITHM::choose_program_method(bool program) {
  if (!program) return METHOD_LEGACY;
  const std::uint32_t version = settings().loader_version;
  const bool state_machine =
      version >= 5 && version != 6 && !settings().default_mode && (!m_fast_cable || version >= 8);
  FLASH_INFO& info = current();
  if (m_intel_performance) {
    if (state_machine && !cfg_is_on("PGME_PFL_G18_AREA_PROGRAMMING", true)) {
      m_saved_buffer_size = info.buffer_size;
      std::uint32_t factor = 1;
      if (info.buffer_size >= 128) {
        info.buffer_size = 64;
        factor = m_saved_buffer_size / 64;
      }
      info.max_program_time /= factor;
      info.typical_program_time /= factor;
      return METHOD_STATE_MACHINE_INTEL;
    }
    return METHOD_INTEL_BUFFERED;
  }
  if (state_machine && info.buffer_size < 128) return METHOD_STATE_MACHINE;
  return METHOD_LEGACY;
}

void PGME_PFL_ALGORITHM::pages_of_flash(const PGM_CHAIN_ELEMENT* element, std::uint32_t* first,
                                        std::uint32_t* count) const {
  *first = 0;
  *count = element->get_n_children();
  if (element->is_multiple_flash()) {
    *first = element->get_n_page_before_flash_index(m_flash_index);
    *count = element->get_n_children_in_one_flash(m_flash_index);
  }
}

bool PGME_PFL_ALGORITHM::pages_start_on_words(std::uint32_t position) {
  const std::uint32_t word_bytes = data_width() / 8;
  if (word_bytes <= 1) return true;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    if (!in_range(element, position) || !is_active(element->get_position())) continue;
    std::uint32_t first = 0, count = 0;
    pages_of_flash(element, &first, &count);
    for (std::uint32_t k = first; k < first + count; ++k) {
      if (element->get_child_operation_mask(k) == 0) continue;
      const std::uint64_t start = element->get_child_start_addr(k);
      if (start % word_bytes == 0) continue;
      const std::string text =
          format("the page at byte address 0x%08llX does not start on a %u-bit word of the flash",
                 static_cast<unsigned long long>(start), data_width());
      pgme_post(make_msg_EPGME_PROCESSING_ERROR(text.c_str()));
      return false;
    }
  }
  return true;
}

std::uint32_t PGME_PFL_ALGORITHM::erase_or_program(std::uint32_t position, bool program) {
  for (std::uint32_t k : m_active_flash_location) {
    m_flash_index = k;
    select_devices(kPflAll, kAllOps, position, false, false);
    if (!check_flash_and_ip_version(position)) return 0;
    // A page the flash cannot take word by word is refused before anything
    // is erased.
    if (k < m_flash.size() && !pages_start_on_words(position)) return 0;
  }
  if (program)
    post_pfl(make_msg_IPGME_PERFORMING_PROGRAM());
  else
    post_pfl(make_msg_IPGME_PERFORMING_ERASE("CFI Flash"));
  bool failed = false;
  std::uint32_t result = 0;
  for (std::uint32_t k : m_active_flash_location) {
    m_flash_index = k;
    if (k >= m_flash.size()) continue;
    (void)send_pfl_command(k);
    const PROGRAM_METHOD method = choose_program_method(program);
    switch (method) {
      case METHOD_LEGACY:
        result = erase_program_legacy(position, program);
        break;
      case METHOD_INTEL_BUFFERED:
        result = program_intel_buffered(position);
        break;
      case METHOD_STATE_MACHINE:
        result = erase_program_state_machine(position, program);
        break;
      case METHOD_STATE_MACHINE_INTEL:
        result = program_state_machine_intel(position);
        break;
    }
    failed = failed || result == 0;
  }
  return failed ? 0 : result;
}

// ---------------------------------------------------------------------------
// Flash reads, blank-check and verify.

bool PGME_PFL_ALGORITHM::node_lock() {
  const SLD_ERROR code = sld_node_lock_manual(m_node, 0);
  if (code == SLD_OK || code == SLD_ERR_ALREADY_LOCKED) return true;
  report_sld_error(code);
  return false;
}

bool PGME_PFL_ALGORITHM::read_flash_words(std::vector<std::uint8_t>* out, std::uint32_t byte_address,
                                          std::uint32_t byte_count, bool sixteen, std::uint8_t command,
                                          std::uint32_t command_address, std::vector<std::uint8_t>* upper) {
  const std::uint32_t width = data_width();
  std::uint32_t words = byte_count * 8 / width;
  if (upper != nullptr) words *= 2;
  PGME_SLD_CAPTURES::SCOPE scope(m_captures);
  std::uint32_t* slots = m_captures.take(static_cast<std::size_t>(words) * 2);

  bool setup = node_lock();
  if (setup) {
    if (command != 0)
      setup = write_command(command_address, command) && write_address(byte_address / 2, kIrAddress);
    else
      setup = write_command(byte_address / 2, read_array_command());
  }
  if (setup) setup = load_ir(kIrRead);
  bool read_ok = true;
  const std::uint32_t zeros[2] = {0, 0};
  for (std::uint32_t i = 0; i < words && read_ok; ++i) read_ok = dr_scan(width + 1, zeros, &slots[2 * i]);
  read_ok = node_ok(m_captures.flush(m_node)) && read_ok;
  if (!read_ok || !setup) return false;

  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t pos = element->get_position();
    if (!is_active(pos)) continue;
    std::vector<std::uint8_t>& o = out[pos];
    std::size_t n = 0;
    std::size_t u = 0;
    auto put = [](std::vector<std::uint8_t>& v, std::size_t& at, std::uint64_t byte) {
      if (at < v.size()) v[at] = static_cast<std::uint8_t>(byte & 0xFF);
      ++at;
    };
    for (std::uint32_t i = 0; i < words; ++i) {
      const std::uint64_t v = ((static_cast<std::uint64_t>(slots[2 * i + 1]) << 32) | slots[2 * i]) >> 1;
      put(o, n, v);
      if (upper != nullptr) put(upper[pos], u, v >> 16);
      if (width == 16 || (width == 32 && sixteen)) {
        put(o, n, v >> 8);
        if (upper != nullptr) put(upper[pos], u, v >> 24);
      } else if (width == 32) {
        put(o, n, v >> 8);
        put(o, n, v >> 16);
        put(o, n, v >> 24);
      }
    }
  }
  return true;
}

bool PGME_PFL_ALGORITHM::read_block_crc(std::uint32_t word_address, std::uint32_t* crc) {
  bool ok = send_pfl_command(m_flash_index);
  ok = ok && write_address(word_address, kIrAddress);
  ok = ok && write_data(read_array_command());
  if (ok) ok = load_ir(kIrRead);
  const std::uint32_t width = data_width();
  const bool fast_crc = m_fast_cable && (width == 8 || (m_extra_clocks >= 2 && (width == 16 || width == 32)));
  const std::uint32_t instruction = fast_crc ? kIrCrcStartFast : kIrCrcStart;
  const std::uint32_t clocks = fast_crc ? 6154 : 4106;
  if (ok) ok = load_ir(instruction);
  (void)sld_node_rti(m_node, clocks);
  // The CRC start instruction cannot be cached: each window starts anew.
  m_ir_cache = 255;
  const bool result = ok && load_ir(kIrCrcRead);
  if (m_fast_cable && sld_node_rti(m_node, m_extra_clocks) != SLD_OK) {
    (void)sld_node_flush(m_node);
    return false;
  }
  PGME_SLD_CAPTURES::SCOPE scope(m_captures);
  std::uint32_t* captured = m_captures.take(1);
  const std::uint32_t zero = 0;
  bool scanned = node_ok(sld_node_access_dr(m_node, 16, &zero, captured, 0));
  scanned = node_ok(sld_node_rti(m_node, 1)) && scanned;
  scanned = node_ok(m_captures.flush(m_node)) && scanned;
  *crc = *captured & 0xFFFF;
  return result && scanned;
}

bool PGME_PFL_ALGORITHM::compare_read_data(const std::vector<std::uint8_t>* read,
                                           const std::vector<std::uint8_t>* expected, std::uint32_t length,
                                           std::uint32_t base, bool verify) {
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t pos = element->get_position();
    if (!is_active(pos)) continue;
    const std::vector<std::uint8_t>& r = read[pos];
    const std::vector<std::uint8_t>& e = expected[pos];
    for (std::uint32_t i = 0; i < length && i < r.size(); ++i) {
      const bool bad = verify ? (i >= e.size() || r[i] != e[i]) : r[i] < 0xFF;
      if (!bad) continue;
      const std::string text = format("%s (address 0x%08X) ", verify ? "Verify" : "Blank-Check", base + i);
      post_pfl(make_msg_EPGME_OPERATION_FAILED_FOR_DEVICE(text.c_str(), static_cast<int>(pos + 1)));
      return false;
    }
  }
  return true;
}

std::uint32_t PGME_PFL_ALGORITHM::blank_check_or_verify(std::uint32_t position, bool verify) {
  const bool crc = settings().loader_version >= 6 &&
                   (m_crc_verify || (cfg_get_user_ini_int_value(87) & 0x100) != 0) && !m_intel_performance;
  return crc ? verify_by_crc(position, verify) : verify_by_readback(position, verify);
}

std::uint32_t PGME_PFL_ALGORITHM::verify_by_readback(std::uint32_t position, bool verify) {
  return check_pass(position, verify, false);
}

std::uint32_t PGME_PFL_ALGORITHM::verify_by_crc(std::uint32_t position, bool verify) {
  return check_pass(position, verify, true);
}

std::uint32_t PGME_PFL_ALGORITHM::check_pass(std::uint32_t position, bool verify, bool crc) {
  const std::uint32_t op = verify ? PGM_OP_VERIFY : PGM_OP_BLANK_CHECK;
  const std::uint32_t window = crc ? kCrcWindow : kReadbackWindow;
  const std::uint32_t n = chain_size();
  for (std::uint32_t k : m_active_flash_location) {
    m_flash_index = k;
    select_devices(kPflAll, kAllOps, position, false, false);
    if (!check_flash_and_ip_version(position)) return 0;
  }
  pgme_report_percent(m_owner, 0);

  std::uint32_t total = 0;
  std::uint32_t address = 0;
  bool failed = false;
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    if (position != kPflAll && element->get_position() != position) continue;
    if (!select_devices(kPflAll, op, position, true, true) || !is_active(element->get_position())) continue;
    if (m_active_flash_location.empty()) internal_error("m_active_flash_location.size() != 0", __LINE__);
    for (std::uint32_t k : m_active_flash_location) {
      if (k >= m_flash.size()) continue;
      m_flash_index = k;
      select_devices(kPflAll, op, position, false, false);
      send_pfl_command(k);
      std::vector<std::vector<std::uint8_t>> read(n);
      std::vector<std::vector<std::uint8_t>> expected(n);
      std::vector<std::uint32_t> image_size(n, 0);
      for (PGM_CHAIN_ELEMENT* e : *m_chain) {
        const std::uint32_t pos = e->get_position();
        if (!is_active(pos)) continue;
        image_size[pos] = image_bytes(e);
        total = std::max(total, image_size[pos]);
        read[pos].assign(window, 0);
        expected[pos].assign(window, 0xFF);
      }
      bool ok = node_lock();
      bool started = false;
      bool was_stopped = false;
      bool crc_mismatch = false;
      address = 0;
      while (ok) {
        if (stopped()) {
          ok = false;
          was_stopped = true;
          break;
        }
        if (address >= total) break;
        bool active = select_devices(address, op, position, false, false);
        if (!active) {
          const std::uint32_t offset = get_next_page_offset(address, window, op, position);
          if (offset != 0) active = select_devices(address + offset, op, position, false, false);
        }
        if (!active) {
          address += window;
          continue;
        }
        if (!started) {
          const char* kind = verify ? "verify" : "blank check";
          post_pfl(make_msg_IPGME_JBI_MESSAGE(format("%s on flash device %u (%s) at device chain position %u", kind,
                                                 k + 1, current().name.c_str(), element->get_position() + 1)
                                              .c_str()));
          if (verify)
            post_pfl(make_msg_IPGME_PERFORMING_VERIFY(crc ? "CRC " : ""));
          else
            post_pfl(make_msg_IPGME_PERFORMING_BLANK_CHECK());
          started = true;
        }
        report_address_progress(address, total);
        // Expected data: the image up to its end; past it the erased value.
        std::uint32_t compare_length = window;
        for (PGM_CHAIN_ELEMENT* e : *m_chain) {
          const std::uint32_t pos = e->get_position();
          if (!is_active(pos)) continue;
          std::fill(expected[pos].begin(), expected[pos].end(), 0xFF);
          const std::uint32_t available = address < image_size[pos] ? image_size[pos] - address : 0;
          const std::uint32_t take = std::min(window, available);
          if (verify && take > 0) {
            const std::uint8_t* image = e->get_bitfield()->get_sec_base_address(k);
            std::copy(image + address, image + address + take, expected[pos].begin());
          }
          if (!crc) compare_length = std::min(compare_length, take);
        }
        if (crc) {
          std::uint32_t crc_read = 0;
          m_last_error = SLD_OK;
          const bool read_ok = read_block_crc(address / 2, &crc_read);
          if (!read_ok) report_node_failure();
          bool match = read_ok;
          for (PGM_CHAIN_ELEMENT* e : *m_chain) {
            const std::uint32_t pos = e->get_position();
            if (!is_active(pos)) continue;
            match = match && crc_read == crc16(expected[pos].data(), window);
          }
          if (!match) {
            ok = false;
            crc_mismatch = true;
            break;
          }
        } else {
          std::uint32_t command_address = 0;
          if (current().dual_die != 0 && address >= total / 2) {
            // A 16-bit word address: the command reaches the upper die at
            // the byte address total / 2 on every bus width.
            command_address = total / 4;
            if (data_width() == 32) command_address = total / 8;
          }
          m_last_error = SLD_OK;
          if (!read_flash_words(read.data(), address, window, false, read_array_command(), command_address,
                                nullptr)) {
            report_node_failure();
            ok = false;
          } else {
            ok = compare_read_data(read.data(), expected.data(), compare_length, address, verify);
          }
        }
        address += window;
      }
      if (started) {
        if (ok) {
          const char* text = !verify ? "blank check on flash device %u (%s) at device chain position %u is successful"
                             : crc   ? "verify on flash device %u  (%s) at device chain position %u is successful"
                                     : "verify on flash device %u (%s) at device chain position %u is successful";
          char line[256];
          std::snprintf(line, sizeof line, text, k + 1, current().name.c_str(), element->get_position() + 1);
          post_pfl(make_msg_IPGME_JBI_MESSAGE(line));
        } else if (crc && crc_mismatch && !was_stopped) {
          const std::string text = format("%s (Block 0x%08X-0x%08X)", verify ? "Verify" : "Blank-Check", address,
                                          address + kCrcWindow);
          post_pfl(make_msg_EPGME_OPERATION_FAILED_FOR_DEVICE(text.c_str(), static_cast<int>(element->get_position() + 1)));
        }
      }
      if (!ok) failed = true;
    }
  }
  report_address_progress(address, total);
  return failed ? 0 : PGME_ALGORITHM::count_devices_for_operation(op, false, false, position);
}

// ---------------------------------------------------------------------------
// Examine, terminate and naming.

void PGME_PFL_ALGORITHM::set_cfi_child_addresses(PGM_CHAIN_ELEMENT* element) {
  if (settings().loader_version < 3) return;
  bool found_cfi_dev = false;
  for (std::uint32_t k = 0; k < element->get_n_children(); ++k) {
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(element->get_child_user_display_name(k).c_str());
    if (device == nullptr || device->get_device_kind() != 33) continue;
    element->set_cfi_child(k, true);
    element->set_child_option_address(k, m_option_address, false, m_flash_index);
    found_cfi_dev = true;
  }
  if (!found_cfi_dev) internal_error("found_cfi_dev", __LINE__);
}

void PGME_PFL_ALGORITHM::mark_examined_child(PGM_CHAIN_ELEMENT* element) {
  std::uint32_t count = 0;
  for (std::uint32_t k = 0; k < element->get_n_children(); ++k) {
    if (element->get_child_user_display_name(k).find("CFI") == std::string::npos) continue;
    if (count == m_flash_index) element->set_child_operation_mask(k, PGM_OP_EXAMINE);
    ++count;
  }
}

std::uint32_t PGME_PFL_ALGORITHM::examine(std::uint32_t position) {
  m_flash_index = 0;
  m_last_error = SLD_OK;
  if (!node_lock()) return 0;
  pgme_report_percent(m_owner, 0);
  bool failed = false;
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t pos = element->get_position();
    if (position != kPflAll && pos != position) continue;
    select_devices(kPflAll, PGM_OP_EXAMINE, position, true, true);
    if (!is_active(pos)) continue;
    if (m_active_flash_location.empty()) internal_error("m_active_flash_location.size() != 0", __LINE__);
    for (std::uint32_t location : m_active_flash_location) {
      if (failed || location >= m_flash.size()) break;
      m_flash_index = location;
      select_devices(kPflAll, PGM_OP_EXAMINE, position, false, false);
      send_pfl_command(location);
      const bool active = is_active(pos);
      std::vector<std::uint8_t> image;
      std::uint32_t bytes = 0;
      if (active) {
        bytes = image_bytes(element);
        image.assign(bytes, 0);
      }
      post_pfl(make_msg_IPGME_JBI_MESSAGE(format("examine on flash device %u (%s) at device chain position %u",
                                             location + 1, current().name.c_str(), pos + 1)
                                          .c_str()));
      post_pfl(make_msg_IPGME_PERFORMING_EXAMINE());
      const std::uint32_t width = data_width();
      const std::uint32_t reads = kExamineChunk * 8 / width;
      const std::uint32_t zeros[2] = {0, 0};
      for (std::uint32_t offset = 0; offset < bytes && !failed; offset += kExamineChunk) {
        if (stopped()) {
          failed = true;
          break;
        }
        PGME_SLD_CAPTURES::SCOPE scope(m_captures);
        std::uint32_t* slots = m_captures.take(static_cast<std::size_t>(reads) * 2);
        if (!select_devices(offset, PGM_OP_EXAMINE, position, false, false)) continue;
        bool ok = write_address(offset / 2, kIrAddress) && write_data(read_array_command()) && load_ir(kIrRead);
        for (std::uint32_t i = 0; i < reads && ok; ++i) ok = dr_scan(width + 1, zeros, &slots[2 * i]);
        ok = node_ok(m_captures.flush(m_node)) && ok;
        if (!ok) {
          report_node_failure();
          failed = true;
          break;
        }
        std::uint32_t at = offset;
        for (std::uint32_t i = 0; i < reads; ++i) {
          const std::uint64_t v = ((static_cast<std::uint64_t>(slots[2 * i + 1]) << 32) | slots[2 * i]) >> 1;
          for (std::uint32_t b = 0; b < width / 8; ++b, ++at)
            if (at < bytes) image[at] = static_cast<std::uint8_t>(v >> (8 * b));
        }
        const std::uint32_t step = bytes / 100;
        if (step != 0) pgme_report_percent(m_owner, offset / step);
      }
      set_cfi_child_addresses(element);
      if (active && !failed) {
        element->set_sfl(false);
        element->set_flags((element->get_flags() | kExamined) & ~kTop);
        if (element->get_bitfield() == nullptr) element->set_bitfield(new PGMIO_BITFIELD("examine"));
        element->get_bitfield()->init_sec_bitfield(image, location);
        mark_examined_child(element);
        m_examined = true;
      }
    }
  }
  return failed ? 0 : 1;
}

bool PGME_PFL_ALGORITHM::load_node_instruction_jtag(JLK_OPEN** handles, std::uint32_t code) {
  if (m_ir_cache == code) return true;
  if (m_user_ir_cache != PGM_INSTR_USER0) {
    if (!load_instruction(PGM_INSTR_USER0, 0)) return false;
    m_user_ir_cache = PGM_INSTR_USER0;
  }
  std::vector<PGM_BIT_ARRAY> words(chain_size());
  std::vector<const PGM_BIT_ARRAY*> data(chain_size(), nullptr);
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t pos = element->get_position();
    if (pos >= chain_size()) continue;
    if (is_active(pos)) {
      words[pos].init_array(false, 6);
      for (std::uint32_t i = 0; i < 6; ++i) words[pos].set(i, (((code & 0x1F) | 0x20) >> i) & 1u);
    } else {
      words[pos].init_array(false, 1);
    }
    data[pos] = &words[pos];
  }
  if (!m_jtag_chain->load_dr(data, 0, handles, 0)) return false;
  m_ir_cache = code;
  return true;
}

bool PGME_PFL_ALGORITHM::write_data_jtag(JLK_OPEN** handles, std::uint32_t value) {
  if (!load_node_instruction_jtag(handles, kIrData)) return false;
  if (m_user_ir_cache != PGM_INSTR_USER1) {
    if (!load_instruction(PGM_INSTR_USER1, 0)) return false;
    m_user_ir_cache = PGM_INSTR_USER1;
  }
  std::uint64_t word = static_cast<std::uint64_t>(value) * 2 + 1;
  if (m_paired_devices) word |= static_cast<std::uint64_t>(value) << 17;
  const std::uint32_t bits = data_width() + 1;
  std::vector<PGM_BIT_ARRAY> words(chain_size());
  std::vector<const PGM_BIT_ARRAY*> data(chain_size(), nullptr);
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t pos = element->get_position();
    if (pos >= chain_size()) continue;
    words[pos].init_array(false, is_active(pos) ? bits : 1);
    if (is_active(pos))
      for (std::uint32_t i = 0; i < bits; ++i) words[pos].set(i, ((word >> i) & 1u) != 0);
    data[pos] = &words[pos];
  }
  return m_jtag_chain->load_dr(data, 0, handles, 0);
}

bool PGME_PFL_ALGORITHM::read_loader_status_jtag(JLK_OPEN** handles, bool request, bool bit1, bool bit22) {
  if (!load_node_instruction_jtag(handles, kIrControl)) return false;
  if (m_user_ir_cache != PGM_INSTR_USER1) {
    if (!load_instruction(PGM_INSTR_USER1, 0)) return false;
    m_user_ir_cache = PGM_INSTR_USER1;
  }
  const std::uint32_t word = control_word(request, bit1, bit22);
  const std::uint32_t bits = settings().control_bits;
  std::vector<PGM_BIT_ARRAY> in(chain_size());
  std::vector<PGM_BIT_ARRAY> out(chain_size());
  std::vector<const PGM_BIT_ARRAY*> tdi(chain_size(), nullptr);
  std::vector<PGM_BIT_ARRAY*> tdo(chain_size(), nullptr);
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t pos = element->get_position();
    if (pos >= chain_size()) continue;
    const std::uint32_t n = is_active(pos) ? bits : 1;
    in[pos].init_array(false, n);
    out[pos].init_array(false, n);
    if (is_active(pos))
      for (std::uint32_t i = 0; i < n; ++i) in[pos].set(i, ((word >> i) & 1u) != 0);
    tdi[pos] = &in[pos];
    tdo[pos] = &out[pos];
  }
  const bool swapped = m_jtag_chain->swap_dr(tdi, tdo, 0, handles, 0);
  const JLK_ERROR code = swapped ? jlk_flush(handles[0]) : JLK_OK;
  if (!swapped || code != JLK_OK) {
    // The capture may still be queued.
    pgme_keep_queued_buffer(std::move(out));
    pgme_report_jlk_error(code);
    return false;
  }
  return true;
}

bool PGME_PFL_ALGORITHM::terminate(std::uint32_t position) {
  // Every release below is tried, whatever failed before it; the first
  // failure (reported where it happened) fails the termination.
  bool released = release_node();
  // The hub's instruction is unknown to the JTAG path.
  m_ir_cache = 255;
  m_user_ir_cache = 0;

  select_devices(kPflAll, kAllOps, position, false, false);
  const std::vector<std::uint32_t> codes = device_instruction_codes();
  if (!open_devices(codes.data(), static_cast<std::uint32_t>(codes.size()))) released = false;
  std::vector<JLK_OPEN*> handles(chain_size() + 1, nullptr);

  auto unlock = [&](bool* ok) {
    const JLK_ERROR code = jlk_unlock(handles[0]);
    if (code != JLK_OK) {
      pgme_report_jlk_error(code);
      *ok = false;
    }
  };

  bool ok = true;
  const PGM_CHAIN_ELEMENT* loader_design = nullptr;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t kind = element->get_device() != nullptr ? element->get_device()->get_device_kind() : 0;
    if ((element->get_flags() & kLoaderDesign) != 0 && is_active(element->get_position()) &&
        (element->get_flags() & kLoaderFound) != 0 && (kind == 14 || kind == 16)) {
      loader_design = element;
      break;
    }
  }
  if (loader_design != nullptr) {
    if (lock_active_devices(handles.data())) {
      ok = read_loader_status_jtag(handles.data(), true, false, false) &&
           load_instruction(PGM_INSTR_LOADER_RELEASE, 1);
      unlock(&ok);
    } else {
      ok = false;
    }
  } else if (m_loader_found && !m_chain->empty() && ((*m_chain)[0]->get_flags() & kLoaderDesign) != 0) {
    if (reset_active_devices() && lock_active_devices(handles.data())) {
      ok = read_loader_status_jtag(handles.data(), true, true, false);
      unlock(&ok);
    }
  }
  // The flash goes back to the FPGA even when the loader's own release
  // failed: a loader left holding it keeps the FPGA from the flash.
  if (m_loader_found) {
    bool handed_back = true;
    if (select_devices(kPflAll, kAllOps, position, false, false)) {
      const bool locked = lock_active_devices(handles.data());
      handed_back = locked && write_data_jtag(handles.data(), read_array_command()) &&
                    read_loader_status_jtag(handles.data(), true, false, false) &&
                    load_node_instruction_jtag(handles.data(), 0);
      if (handles[0] != nullptr) {
        const JLK_ERROR code = jlk_flush(handles[0]);
        if (code != JLK_OK && handed_back) {
          pgme_report_jlk_error(code);
          handed_back = false;
        }
      }
      if (locked) unlock(&handed_back);
    } else {
      (void)load_node_instruction_jtag(handles.data(), 0);
      if (handles[0] != nullptr) (void)jlk_flush(handles[0]);
    }
    ok = ok && handed_back;
  }
  const bool closed = close_devices(true);
  return released && ok && closed;
}

std::string PGME_PFL_ALGORITHM::get_flash_device_name(std::uint32_t position) {
  std::string out = "CFI_1Gb";
  PGM_CHAIN_ELEMENT* element = position < chain_size() ? (*m_chain)[position] : nullptr;
  if (element == nullptr) return "";
  element->setup_cfi_child_device(out, 1);
  m_quiet = true;
  std::int64_t size = 0;
  if (initialize(position)) size = m_flash_size_bits.empty() ? 0 : m_flash_size_bits[0] >> 20;
  m_quiet = false;
  if (size != 0) {
    out = m_paired_devices ? "2*CFI_" : "CFI_";
    if (m_paired_devices) size /= 2;
    if (size < 1024)
      out += std::to_string(size) + "Mb";
    else
      out += std::to_string(size >> 10) + "Gb";
  } else {
    out.clear();
    element->set_flags(element->get_flags() & ~kExamined);
  }
  terminate(position);
  element->set_bitfield(nullptr);
  // The child set up above, not the child whose index is the position.
  element->set_child_operation_mask(0, 0);
  return out;
}

void PGME_PFL_ALGORITHM::make_cfi_name_list(std::vector<std::string>* names, std::uint32_t position,
                                            std::uint32_t count) {
  names->assign(count, std::string());
  std::vector<std::int64_t> sizes(count, 0);
  PGM_CHAIN_ELEMENT* element = position < chain_size() ? (*m_chain)[position] : nullptr;
  if (element == nullptr || count == 0) {
    names->clear();
    return;
  }
  element->setup_cfi_child_device("CFI_1GB", count);
  m_quiet = true;
  if (initialize(position)) {
    for (std::uint32_t k = 0; k < count; ++k) sizes[k] = flash_size_bits(k) / 1048576;
  }
  m_quiet = false;
  if (std::find(sizes.begin(), sizes.end(), 0) != sizes.end()) {
    element->set_flags(element->get_flags() & ~kExamined);
    names->clear();
  } else {
    for (std::uint32_t k = 0; k < count; ++k) {
      (*names)[k] = sizes[k] < 1024 ? "CFI_" + std::to_string(sizes[k]) + "Mb"
                                    : "CFI_" + std::to_string(sizes[k] / 1024) + "Gb";
    }
  }
  terminate(position);
  element->set_bitfield(nullptr);
  // Only the children set up above lose their operations.
  for (std::uint32_t k = 0; k < count; ++k) element->set_child_operation_mask(k, 0);
}
