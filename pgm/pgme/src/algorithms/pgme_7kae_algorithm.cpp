// Dovra 7000AE, 7000B and 3000A CPLDs in the system: the class, its scan
// primitives and row image, initialize, identification and bulk erase.
//
// A row is reached by a one-hot address in the address register and is
// read or written as one data-register scan of 80 x A + B bits (A column
// groups, B GIA bits).  The row image holds it as 32-bit words in column
// order: words 0-79 carry the 80 bit positions of every column group (bit
// H + i for group i of the first half, bit i for group i of the second,
// H = A / 2), words 80 and up the GIA bits under their masks.
#include "pgme_7kae_algorithm.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core_msg.h"
#include "pgm_device.h"
#include "pgme_cfgdev_util.h"
#include "pgme_common.h"
#include "pgme_diag.h"
#include "pgme_engine.h"
#include "pgme_hw_algorithm.h"
#include "pgme_jtag.h"
#include "pgme_msgs.h"
#include "pgme_7kae_internal.h"  // IWYU pragma: keep

using pgme_cfgdev::checked;
using pgme_cfgdev::is_active;
using pgme_cfgdev::post;

namespace pgme_7kae {

[[noreturn]] void internal_error_7kae(const char* condition, int line) {
  MSG_INTERNAL_ERROR::report(condition, PGME_MODULE, k7kaeSource, line);
}

const PGMIO_ROW_GEOMETRY* geometry(const PGM_CHAIN_ELEMENT* element) {
  const PGMIO_PCF_FILE_INFO* variant = pgme_hw_variant(element);
  return variant != nullptr ? &variant->get_row_geometry() : nullptr;
}

std::uint32_t row_bits(const PGM_CHAIN_ELEMENT* element) {
  const PGMIO_ROW_GEOMETRY* g = geometry(element);
  return g != nullptr ? 80u * g->column_groups + g->gia_bits : 0u;
}

}  // namespace pgme_7kae

using namespace pgme_7kae;

namespace {

DEV_DEVICE_ENUM device_enum(const PGM_CHAIN_ELEMENT* element) {
  return element->get_device() != nullptr ? element->get_device()->get_device_enum() : DEV_DEVICE_NONE;
}

bool interleaved_order(DEV_DEVICE_ENUM e) { return e == 290 || e == 297 || e == 302; }
bool swapped_order(DEV_DEVICE_ENUM e) { return e == 289 || e == 296 || e == 301; }

// Column of group i of the first and of the second half.
std::uint32_t first_column(DEV_DEVICE_ENUM e, std::uint32_t i, std::uint32_t h) {
  if (interleaved_order(e)) {
    const std::uint32_t q = (i % 4 == 1 || i % 4 == 2) ? 8u : 0u;
    return h - (q | (i >> 1)) - 1;
  }
  if (swapped_order(e)) return (~i & 4u) | (i & 3u);
  return h - 1 - i;
}
std::uint32_t second_column(DEV_DEVICE_ENUM e, std::uint32_t i) {
  if (interleaved_order(e)) {
    const std::uint32_t q = (i % 4 == 1 || i % 4 == 2) ? 8u : 0u;
    return q | (i >> 1);
  }
  if (swapped_order(e)) return (~i & 4u) | (i & 3u);
  return i;
}

// The mapping between scan bits and image bits, walked once for unpack
// and pack alike: `visit(scan bit, word, mask)`.
template <typename VISIT>
void walk_row(const PGM_CHAIN_ELEMENT* element, VISIT visit) {
  const PGMIO_ROW_GEOMETRY* g = geometry(element);
  if (g == nullptr) return;
  const PGMIO_PCF_INFO* info = element->get_pcf_info();
  const PGMIO_PCF_FILE_INFO* first = info != nullptr ? info->get_file_info(0) : nullptr;
  const DEV_DEVICE_ENUM e = device_enum(element);
  const std::uint32_t a = g->column_groups;
  const std::uint32_t b = g->gia_bits;
  const std::uint32_t h = a / 2;
  for (std::uint32_t i = 0; i < h && a >= 2; ++i) {
    const std::uint32_t j = first_column(e, i, h);
    if (h + i >= 32) break;
    for (std::uint32_t k = 0; k < 80; ++k) visit(80 * j + 79 - k, k, 1u << (h + i));
  }
  std::uint32_t previous = 0;
  std::uint32_t run = 0;
  for (std::uint32_t k = 0; k < b; ++k) {
    const std::uint32_t m = first != nullptr ? first->get_gia_mask(k) : 0;
    run = m != previous ? 0 : run + 1;
    previous = m;
    if (80 + run < kImageWords) visit(80 * h + b - 1 - k, 80 + run, m);
  }
  for (std::uint32_t i = 0; i < h && i < 32; ++i) {
    const std::uint32_t j = second_column(e, i);
    for (std::uint32_t k = 0; k < 80; ++k) visit(80 * h + b + 80 * j + 79 - k, k, 1u << i);
  }
}

}  // namespace

PGME_7KAE_ALGORITHM::PGME_7KAE_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle)
    : PGME_JTAG_ALGORITHM(owner, jtag_chain, chain_handle, "7KAE", "JTAG ISP multi-device 7KAE programming algorithm",
                          "1.0", false),
      m_chain_sink(jtag_chain) {
  set_family(34);
  set_family(36);
  set_family(37);
  set_active_device(DEFAULT_STATE, DEFAULT_STATE);
}

std::uint32_t PGME_7KAE_ALGORITHM::check_conf_done(std::uint32_t) { return 0; }

bool PGME_7KAE_ALGORITHM::set_active_device(std::uint32_t device_index, std::uint32_t op_mask) {
  const bool result = standard_set_active_device(device_index, op_mask);
  // Nothing is padded: every scan covers the whole chain.
  m_chain_sink->set_padding(DEFAULT_STATE);
  m_chain_sink->set_mask(m_device_states.get());
  return result;
}

bool PGME_7KAE_ALGORITHM::reset_active_devices() { return set_active_device(DEFAULT_STATE, DEFAULT_STATE); }

// ---------------------------------------------------------------------------
// Row image.

void PGME_7KAE_ALGORITHM::unpack_row(std::uint32_t* image, PGM_CHAIN_ELEMENT* element) {
  const PGM_BIT_ARRAY& scan = element->vdata();
  walk_row(element, [&](std::uint32_t bit, std::uint32_t word, std::uint32_t mask) {
    if (bit < scan.n_bits() && scan.get(bit)) image[word] |= mask;
  });
}

void PGME_7KAE_ALGORITHM::pack_row(const std::uint32_t* image, PGM_CHAIN_ELEMENT* element) {
  PGM_BIT_ARRAY scan;
  scan.init_array(false, row_bits(element));
  walk_row(element, [&](std::uint32_t bit, std::uint32_t word, std::uint32_t mask) {
    if (bit < scan.n_bits() && (image[word] & mask) != 0) scan.set(bit, true);
  });
  element->pdata() = scan;
}

std::uint8_t PGME_7KAE_ALGORITHM::get_row_byte(std::uint32_t n, PGM_CHAIN_ELEMENT* element) {
  std::uint32_t image[kImageWords] = {};
  unpack_row(image, element);
  const PGMIO_ROW_GEOMETRY* g = geometry(element);
  const std::uint32_t a = g != nullptr && g->column_groups > 0 ? g->column_groups : 1;
  const std::uint32_t w = n / (2 * a) + ((n & 1u) != 0 ? 40u : 0u);
  const std::uint32_t s = swapped_order(device_enum(element)) ? ((~(2 * n ^ n) & 4u) | (n >> 2)) : (n / 2) % a;
  std::uint8_t byte = 0;
  for (std::uint32_t t = 0; t < 8; ++t) {
    const std::uint32_t word = w + 5 * t;
    const bool bit = word < kImageWords && s < 32 && ((image[word] >> s) & 1u) != 0;
    if (bit) byte = static_cast<std::uint8_t>(byte | (0x80u >> t));
  }
  return byte;
}

// ---------------------------------------------------------------------------
// Scan primitives.

std::vector<std::uint32_t> PGME_7KAE_ALGORITHM::instruction_codes(const PGM_CHAIN_ELEMENT* element) const {
  std::vector<std::uint32_t> codes;
  if (element == nullptr) return codes;
  for (PGM_INSTR_NAME name = 0; name < PGM_INSTR_COUNT; ++name) {
    const std::uint32_t code = element->instr(name).get_data_in_dword(0, 10);
    if (code != 0x3FF) codes.push_back(code);
  }
  return codes;
}

bool PGME_7KAE_ALGORITHM::lock(std::uint32_t device_index, bool* locked) {
  *locked = false;
  if (!m_device_handles || m_tap_positions.count(device_index) == 0) return false;
  *locked = checked(jlk_lock(m_device_handles[get_tap_position(device_index)], pgme::kLockTimeoutMs, JLK_PACK_STYLE_1));
  return *locked;
}

bool PGME_7KAE_ALGORITHM::unlock(std::uint32_t device_index, bool locked) {
  if (!locked || !m_device_handles) return true;
  return checked(jlk_unlock(m_device_handles[get_tap_position(device_index)]));
}

bool PGME_7KAE_ALGORITHM::wait_ms(std::uint32_t ms) {
  if (!m_device_handles || m_device_handles[0] == nullptr) return false;
  return checked(jlk_delay(m_device_handles[0], ms * 1000u));
}

bool PGME_7KAE_ALGORITHM::stop_requested() const { return user_stop(); }

bool PGME_7KAE_ALGORITHM::load_pdata() {
  std::vector<const PGM_BIT_ARRAY*> arrays(chain_size(), nullptr);
  for (PGM_CHAIN_ELEMENT* element : *m_chain)
    if (element->get_position() < chain_size()) arrays[element->get_position()] = &element->pdata();
  const std::vector<JLK_OPEN*> handles = pgme_cfgdev::active_handles(*this);
  return !handles.empty() && m_chain_sink->load_dr(arrays, 1, handles.data(), 1);
}

bool PGME_7KAE_ALGORITHM::read_vdata(std::uint32_t rti_cycles) {
  std::vector<PGM_BIT_ARRAY*> arrays(chain_size(), nullptr);
  for (PGM_CHAIN_ELEMENT* element : *m_chain)
    if (element->get_position() < chain_size()) arrays[element->get_position()] = &element->vdata();
  const std::vector<JLK_OPEN*> handles = pgme_cfgdev::active_handles(*this);
  // The captures are there once the scan has been carried out.
  return !handles.empty() && m_chain_sink->read_dr(arrays, false, 1, handles.data(), rti_cycles) &&
         checked(jlk_flush(handles[0]));
}

void PGME_7KAE_ALGORITHM::size_vdata() {
  for (PGM_CHAIN_ELEMENT* element : *m_chain)
    element->vdata().init_array(false, is_active(*this, element->get_position()) ? row_bits(element) : 1);
}

std::uint32_t PGME_7KAE_ALGORITHM::row_count() const {
  std::uint32_t rows = 0;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    if (!is_active(const_cast<PGME_7KAE_ALGORITHM&>(*this), element->get_position())) continue;
    const PGMIO_HW_BLOCK_TABLE* table = pgme_hw_block_table(element);
    if (table != nullptr) rows = std::max(rows, static_cast<std::uint32_t>(table->data_ranges.size()));
  }
  return rows;
}

bool PGME_7KAE_ALGORITHM::load_address(std::int32_t row) {
  if (m_last_row >= 2 && m_last_row == row - 1 && m_auto_increment) return true;
  bool ok = load_instruction(k7kaeInstrAddress, 1);
  if (ok) {
    // The address goes out in arrays of its own, so that the row data in
    // pdata() stay for a row that has none of its own.
    std::vector<PGM_BIT_ARRAY> addresses(chain_size());
    std::vector<const PGM_BIT_ARRAY*> arrays(chain_size(), nullptr);
    for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
      const std::uint32_t position = element->get_position();
      if (position >= chain_size()) continue;
      PGM_BIT_ARRAY& a = addresses[position];
      const PGMIO_ROW_GEOMETRY* g = geometry(element);
      if (is_active(*this, position) && g != nullptr) {
        const std::uint32_t l = g->address_length;
        a.init_array(false, l);
        if (row >= 0 && static_cast<std::uint32_t>(row) < l) a.set(l - static_cast<std::uint32_t>(row) - 1, true);
      } else {
        a.init_array(false, 1);
      }
      arrays[position] = &a;
    }
    const std::vector<JLK_OPEN*> handles = pgme_cfgdev::active_handles(*this);
    if (!handles.empty()) ok = m_chain_sink->load_dr(arrays, 1, handles.data(), 1);
  }
  // A pulse after an address that did not go out would program another row.
  const bool waited = wait_ms(1);
  return ok && waited;
}

bool PGME_7KAE_ALGORITHM::read_row(std::int32_t row, bool track) {
  const bool addressed = load_address(row);
  if (track) m_last_row = addressed ? row : -1;
  if (!addressed) return false;
  if (m_last_row <= 2 && !load_instruction(m_read_instruction, 1)) return false;
  return read_vdata(1);
}

// ---------------------------------------------------------------------------
// Initialize, identification and erase.

bool PGME_7KAE_ALGORITHM::initialize(std::uint32_t device_index) {
  set_active_device(device_index, DEFAULT_STATE);
  // Rows and addresses must fit the scan buffers of the devices' sizes.
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const PGMIO_PCF_INFO* info = element->get_pcf_info();
    if (!is_active(*this, element->get_position()) || info == nullptr) continue;
    for (std::uint32_t v = 0; v < info->get_n_file_infos(); ++v) {
      const PGMIO_ROW_GEOMETRY& g = info->get_file_info(v)->get_row_geometry();
      if (80u * g.column_groups + g.gia_bits > kMaxRowBits || g.address_length > kMaxAddressBits) {
        char text[96];
        std::snprintf(text, sizeof text, "row of device %u exceeds the scan buffers",
                      static_cast<unsigned>(element->get_position() + 1));
        post(make_msg_EPGME_PROCESSING_ERROR(text));
        return false;
      }
    }
  }
  const PGM_CHAIN_ELEMENT* target = pgme_cfgdev::first_active(*this);
  const std::vector<std::uint32_t> codes = instruction_codes(target);
  bool ok = open_devices(codes.data(), static_cast<std::uint32_t>(codes.size()));
  bool locked = false;
  if (ok && !lock(device_index, &locked)) return false;

  set_active_device(device_index, kIspClampRequest);
  bool clamp = false;
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    if (!is_active(*this, element->get_position())) {
      element->vdata().init_array(false, 1);
      continue;
    }
    if (!element->get_ips_path().empty()) (void)element->read_ips_file();
    const PGM_JTAG_BSR* bsr = element->get_jtag_bsr();
    if (bsr == nullptr) {
      element->vdata().init_array(false, 1);
    } else if (bsr->use_isp_clamp()) {
      element->vdata().init_array(false, 3 * bsr->n_bsr_cells());
      clamp = true;
    } else {
      element->vdata().init_array(false, 3);
    }
  }
  if (clamp && ok) {
    ok = load_instruction(kInstrSample, 1) && read_vdata(1);
    if (ok) {
      for (PGM_CHAIN_ELEMENT* element : *m_chain)
        if (is_active(*this, element->get_position()) && element->get_jtag_bsr() != nullptr)
          element->get_jtag_bsr()->make_bsr_vector(element->vdata(), false);
      std::vector<const PGM_BIT_ARRAY*> arrays(chain_size(), nullptr);
      for (PGM_CHAIN_ELEMENT* element : *m_chain)
        if (element->get_position() < chain_size()) arrays[element->get_position()] = &element->vdata();
      const std::vector<JLK_OPEN*> handles = pgme_cfgdev::active_handles(*this);
      ok = !handles.empty() && m_chain_sink->load_dr(arrays, 1, handles.data(), 1);
    }
  }

  set_active_device(device_index, DEFAULT_STATE);
  if (ok) {
    ok = load_instruction(kInstrEnterIsp, 1);
    // Taken for entered once asked: the leave is harmless when it was not.
    m_in_isp = true;
    if (!wait_ms(1)) {
      post(make_msg_EPGME_PROCESSING_ERROR("Unable to delay"));
      ok = false;
    }
  }
  if (!unlock(device_index, locked)) ok = false;
  m_last_row = 0;
  if (!ok) close_devices(true);
  return ok;
}

bool PGME_7KAE_ALGORITHM::match_silicon_id(const std::uint32_t* words, PGM_CHAIN_ELEMENT* element) {
  const PGMIO_ROW_GEOMETRY* g = geometry(element);
  const PGMIO_HW_BLOCK_TABLE* table = pgme_hw_block_table(element);
  if (g == nullptr || table == nullptr) return false;
  std::uint32_t n = 0;
  for (const PGMIO_SIID_DESCRIPTOR& d : g->siid_descriptors)
    if ((d.flags & 0x10u) != 0) n += static_cast<std::uint32_t>(d.factor_1) * d.factor_2;
  if (n == 0) return false;
  const bool last_optional = (g->timing.flags & 0x10000u) != 0 && g->timing.compare_mode == 1;
  for (std::uint32_t e = 0; e < g->siid_entries && (e + 1) * n <= g->siid_table.size(); ++e) {
    const std::uint16_t* entry = &g->siid_table[e * n];
    std::vector<std::uint8_t> bytes;
    std::uint32_t index = 0;
    bool match = true;
    for (const PGMIO_HW_REGISTER_READ& range : table->siid_reads) {
      for (std::uint32_t b = 0; b < range.word_count && index < n && match; ++b, ++index) {
        const std::uint32_t m = b < range.mask.size() ? range.mask[b] : 0;
        bytes.push_back(static_cast<std::uint8_t>(entry[index] & m & 0xFFu));
        if ((words[index] & m) != (entry[index] & m) && !(index == n - 1 && last_optional)) match = false;
      }
      if (!match || index >= n) break;
    }
    if (!match || index < n) continue;
    bytes.resize(9, 0);
    const std::string name(reinterpret_cast<const char*>(bytes.data()), 8);
    char text[64];
    std::snprintf(text, sizeof text, "%s (%X)", name.c_str(),
                  static_cast<unsigned>(static_cast<int>(static_cast<signed char>(bytes[8]))));
    post(make_msg_IPGME_DISPLAY_SIID(static_cast<int>(element->get_position() + 1), text));
    return true;
  }
  return false;
}

bool PGME_7KAE_ALGORITHM::read_programming_parameters(PGM_CHAIN_ELEMENT* element) {
  for (PGM_CHAIN_ELEMENT* other : *m_chain) other->vdata().init_array(false, other == element ? row_bits(element) : 1);
  const PGMIO_ROW_GEOMETRY* g = geometry(element);
  const std::uint32_t family = element->get_device() != nullptr ? element->get_device()->get_family() : 0;
  // A Dovra 3000A has no parameter bytes: all codes 0.
  std::uint8_t byte8 = 0;
  std::uint8_t byte9 = 0;
  bool ok = true;
  if (family == 36 || family == 37) {
    const PGMIO_HW_BLOCK_TABLE* table = pgme_hw_block_table(element);
    const std::int32_t row =
        table != nullptr && !table->siid_reads.empty() ? static_cast<std::int32_t>(table->siid_reads[0].register_number)
                                                       : 1;
    ok = load_address(row) && read_vdata(0);
    byte8 = get_row_byte(8, element);
    byte9 = get_row_byte(9, element);
  }
  pgme_7k_decode_timing(byte8, byte9, &m_vpp_mv, &m_tprogram, &m_terase);
  if (g == nullptr || (g->timing.flags & 0x40000u) == 0) {
    m_tprogram = 100;
    pgme_debug_log("Using ISP Tprogram of 10.0ms");
    m_terase = 100;
    pgme_debug_log("Using ISP Terase of 100.0ms");
  }
  m_tprogram /= 10;
  return ok;
}

std::uint32_t PGME_7KAE_ALGORITHM::check_silicon_id(std::uint32_t device_index) {
  bool locked = false;
  bool ok = lock(device_index, &locked);
  set_active_device(device_index, DEFAULT_STATE);
  size_vdata();
  std::vector<std::vector<std::uint32_t>> ids(chain_size(), std::vector<std::uint32_t>(kImageWords, 0));
  std::uint32_t count = 0;
  PGM_CHAIN_ELEMENT* target = device_index < chain_size() ? (*m_chain)[device_index] : nullptr;
  PGMIO_PCF_INFO* info = target != nullptr ? target->get_pcf_info() : nullptr;
  const std::uint32_t variants = ok && info != nullptr ? info->get_n_file_infos() : 0;
  for (std::uint32_t c = variants; c-- > 0 && ok && count == 0;) {
    info->set_selected_index(c);
    size_vdata();
    std::uint32_t k = 0;
    const PGMIO_HW_BLOCK_TABLE* table = pgme_hw_block_table(target);
    for (std::size_t r = 0; table != nullptr && r < table->siid_reads.size() && ok; ++r) {
      const PGMIO_HW_REGISTER_READ& range = table->siid_reads[r];
      for (std::uint32_t b = 0; b < range.word_count && ok && k < kImageWords; ++b, ++k) {
        ok = read_row(static_cast<std::int32_t>(range.register_number), false);
        if (!ok) break;
        for (PGM_CHAIN_ELEMENT* element : *m_chain) {
          if (!is_active(*this, element->get_position())) continue;
          const std::uint32_t mask = b < range.mask.size() ? range.mask[b] : 0;
          ids[element->get_position()][k] = get_row_byte(range.first_address + b, element) & mask;
        }
      }
    }
    if (!ok) break;
    for (PGM_CHAIN_ELEMENT* element : *m_chain) {
      if (!is_active(*this, element->get_position())) continue;
      if (!match_silicon_id(ids[element->get_position()].data(), element)) continue;
      read_programming_parameters(element);
      ++count;
    }
  }
  if (!ok || count == 0) {
    post(make_msg_EPGME_DEVICE_SIID_ERROR(static_cast<int>(device_index + 1)));
    ok = false;
  }
  if (!unlock(device_index, locked)) ok = false;
  if (!ok) {
    close_devices(true);
    return 0;
  }
  return count;
}

bool PGME_7KAE_ALGORITHM::erase(std::uint32_t device_index) {
  bool locked = false;
  bool ok = lock(device_index, &locked);
  if (ok) {
    const PGM_CHAIN_ELEMENT* target = device_index < chain_size() ? (*m_chain)[device_index] : nullptr;
    const PGMIO_ROW_GEOMETRY* g = target != nullptr ? geometry(target) : nullptr;
    std::uint32_t params = g != nullptr && g->timing.bulk_erase != 0 ? g->timing.bulk_erase : 10u;
    if (g == nullptr || (g->timing.flags & 0x80000u) == 0) params += 0x10000u;
    pgme_debug_log("bulk_erase_params = %u", params);
    m_pulse_ms = m_tprogram;
    pgme_debug_log("Standard Bulk Erase...");
    set_active_device(device_index, PGM_OP_PROGRAM | PGM_OP_ERASE);
    ok = load_instruction(kInstrBulkErase, 1);
    if (!wait_ms(m_terase)) ok = false;
  }
  if (!unlock(device_index, locked)) ok = false;
  return ok;
}
