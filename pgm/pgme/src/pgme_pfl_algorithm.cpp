// Parallel flash loader: class, loader-node commands, selection, size and
// version checks, block helpers, blank-check and verify, identification,
// examine, terminate and naming.
#include "pgme_pfl_algorithm.h"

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

namespace {

// Drives a parallel flash loader inside a JTAG device to identify, erase, program, check and read
// back the flash behind it. initialize comes first: it opens the loader node and fills the
// per-location tables that the later steps read through current(). m_flash_index names the flash
// location and select_devices marks the active chain elements; most helpers depend on both being
// set before the call. Commands go through load_ir and dr_scan, with the last node instruction
// cached in m_ir_cache. terminate gives the node back and finishes over plain JTAG scans.
const char* const kSource = "pgm/pgme/pgme_pfl_algorithm";
constexpr std::uint32_t kAllOps = 0xFFFFFFFFu;
// Means no particular position or address. As a position it covers the whole chain; as an address
// it turns off the page test in select_devices and makes write_address reuse the stored addresses.
constexpr std::uint32_t kAll = 0xFFFFFFFFu;
// Size of each raw query buffer, 288 words of 16 bits. unpack_cfi_query checks its offsets against
// this value, so the buffers must really be this long.
constexpr std::uint32_t kRawQueryBytes = 576;
// Bytes read and compared in one round of a readback check. A stop request is noticed between
// rounds.
constexpr std::uint32_t kReadbackWindow = 8192;
// Bytes covered by one CRC from the loader. check_pass computes its own CRC over exactly this many
// bytes, so the two must stay equal.
constexpr std::uint32_t kCrcWindow = 2048;
constexpr std::uint32_t kExamineChunk = 8192;
constexpr std::uint32_t kLockTimeoutMs = 10000;

// Node instructions.
constexpr std::uint32_t kIrControl = 0x11;
// The codes fit in five bits. load_ir and load_node_instruction_jtag add bit 5 when sending, so
// 0x12 goes out as 0x32.
constexpr std::uint32_t kIrRead = 0x12;
constexpr std::uint32_t kIrAddress = 0x14;
constexpr std::uint32_t kIrData = 0x18;
constexpr std::uint32_t kIrCrcStart = 0x1C;
// Used instead of kIrCrcStart when read_block_crc finds a fast cable that fits the bus width.
constexpr std::uint32_t kIrCrcStartFast = 0x1E;
constexpr std::uint32_t kIrCrcRead = 0x1D;

// Chain-element marks.
constexpr std::uint32_t kLoaderFound = PGM_FLAG_PFL_FOUND;
// Set by examine after a good read and cleared by get_flash_device_name when it finds no flash.
constexpr std::uint32_t kExamined = PGM_FLAG_LOADER_READBACK;
// Keeps an element out of count_devices_for_operation; examine clears it when it stores an image.
constexpr std::uint32_t kTop = PGM_FLAG_PFL_TOP;
// terminate looks for this mark to decide whether to release the device from the loader design.
constexpr std::uint32_t kLoaderDesign = PGM_FLAG_INIT_CONFIGURATION;

// Process-wide loader values and settings (one programming run at a time).
struct SETTINGS {
  // 0 until discover_loader has found a node. Version 3 is the first whose node is opened, 5 the
  // first with enhanced mode, 6 the first that tells its number of flash locations.
  std::uint32_t loader_version = 0;
  // Width of the control word. discover_loader raises it to 32 for versions above 5, and bits 27
  // to 31 then carry the flash location.
  std::uint32_t control_bits = 23;
  // 0 means that the part's own programming time is used; the same holds for the buffer pulse.
  std::uint32_t word_pulse_us = 0;
  std::uint32_t buffer_pulse_us = 0;
  // Counts all tries and not only the repeats: 2 is one first try and one repeat, and 0 still
  // gives one try.
  std::uint32_t program_retries = 2;
  bool use_word_mode = false;
  // Turns off enhanced mode and the state-machine methods whatever the loader version.
  bool default_mode = false;
  // Needed for set_intel to have an effect, and then only in enhanced mode. overwrite_mode and
  // overwrite_id work the same way for their values.
  bool overwrite_set = false;
  bool set_intel = false;
  bool overwrite_mode = false;
  bool mode_word = false;
  std::uint32_t fifosm_retries = 2;
  bool overwrite_read_status = false;
  std::uint32_t read_status = 2000;
  std::uint32_t second_attempts = 2;
  std::uint32_t third_attempts = 2;
  bool overwrite_id = false;
  std::uint32_t device_id = 0;
  std::uint32_t device_id_ext = 0;
  // Looked at only when the cable was not measured as fast.
  bool force_fast = false;
  // measure_cable limits this to 1 to 3 before use.
  int extra_clocks = 2;
  bool extensive_debug = false;
};

// One instance for the whole process, made at first use. Loader version and control width
// therefore carry over from one algorithm object to the next until reset_process_settings runs.
SETTINGS& settings() {
  static SETTINGS s;
  return s;
}

// The overrides of command set, device identifier and programming mode take effect only when this
// is true.
bool enhanced_mode() { return settings().loader_version >= 5 && !settings().default_mode; }

// Takes ownership of the message, which is gone when the call returns.
void post(MSG_BASE* msg) {
  std::unique_ptr<MSG_BASE> owned(msg);
  MSG_POST::post(owned.get());
}

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
  char text[512];
  va_list values;
  va_start(values, fmt);
  // Longer text is cut at 511 characters and stays terminated.
  std::vsnprintf(text, sizeof text, fmt, values);
  va_end(values);
  return text;
}

// Whole megabits, rounded down: 2^27 bits, or 16 MiB, give 128.
std::uint32_t mbit(std::uint64_t bits) { return static_cast<std::uint32_t>(bits >> 20); }

// Does not return, which lets callers use a tested pointer straight after the check.
[[noreturn]] void internal_error(const char* text, int line) {
  MSG_INTERNAL_ERROR::report(text, PGME_MODULE, kSource, line);
}

}  // namespace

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
  // Hubs are closed after the node that was opened through one of them. m_hub_open tells which
  // entries of m_hubs hold an open hub.
  for (std::size_t k = 0; k < m_hubs.size(); ++k)
    if (m_hub_open[k]) (void)sld_hub_close(m_hubs[k]);
}

// Also drops the loader version and the 32-bit control width, so a new discovery must run before
// the loader is used again.
void PGME_PFL_ALGORITHM::reset_process_settings() { settings() = SETTINGS(); }
std::uint32_t PGME_PFL_ALGORITHM::loader_version() { return settings().loader_version; }
std::uint32_t PGME_PFL_ALGORITHM::control_word_bits() { return settings().control_bits; }

void PGME_PFL_ALGORITHM::report_sld_error(SLD_ERROR code) {
  if (code == SLD_OK) return;
  // Codes 1 and 11 have messages of their own; other failures are posted with their number.
  if (code == 1)
    post(make_msg_EPGME_UNKNOWN_HARDWARE());
  else if (code == 11)
    post(make_msg_EPGME_CHAIN_IN_USE());
  else
    post(make_msg_EPGME_UNEXPECTED_ERROR(static_cast<int>(code)));
}

// CRC-16 with polynomial 0x1021, start value 0, highest bit first and no final inversion. The
// single byte 0x01 gives 0x1021, and no bytes give 0. It must match the loader's own CRC, as
// check_pass compares the two directly.
std::uint16_t PGME_PFL_ALGORITHM::crc16(const std::uint8_t* bytes, std::size_t count) {
  static std::uint16_t table[256];
  static bool ready = false;
  // The table is built on the first call and kept for the process.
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
  // An element counts if it was set up as a loader or if discover_loader found a loader in it and
  // set the flag.
  return element->is_pfl() || (element->get_flags() & kLoaderFound) != 0;
}

// A location can hold several pages; the first page of the location leads to its flash device. The
// result can be null, and callers test for it.
PGM_DEVICE* PGME_PFL_ALGORITHM::flash_device(const PGM_CHAIN_ELEMENT* element, std::uint32_t location) const {
  const std::uint32_t first = element->is_multiple_flash() ? element->get_n_page_before_flash_index(location) : 0;
  return element->get_sec_device(first);
}

// Highest location index of any child plus one: children at locations 0, 0 and 1 give 2. An
// element without children counts as one location.
std::uint32_t PGME_PFL_ALGORITHM::element_locations(const PGM_CHAIN_ELEMENT* element) const {
  std::uint32_t n = 1;
  for (std::uint32_t k = 0; k < element->get_n_children(); ++k)
    n = std::max(n, element->get_actual_flash_page_index(k) + 1);
  return n;
}

// Size from the device information of the flash at the current location, not from the loaded data.
// Returns 0 when the device or its information is missing, and a bit count that is not whole bytes
// is an internal error.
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
  // The positions found by an earlier call are dropped even when this call returns 0 at once.
  m_device_positions.clear();
  if (qpfl || npfl || !m_family_mask->test(33)) return 0;
  constexpr std::uint32_t excluded = PGM_FLAG_QPFL_FOUND | PGM_FLAG_NPFL_FOUND | PGM_FLAG_QPFL_READBACK |
                                     PGM_FLAG_NPFL_READBACK | kTop | PGM_FLAG_SFL_FOUND | PGM_FLAG_SFL_ELEMENT;
  std::uint32_t count = 0;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const bool loader = element->is_pfl() || (element->get_flags() & (kLoaderFound | kExamined)) != 0;
    // An element that carries a mark of another loader kind belongs to another algorithm and is
    // left out here.
    if (!loader || (element->get_flags() & excluded) != 0) continue;
    const PGM_DEVICE* sec = element->get_sec_device(0);
    if (sec == nullptr || sec->get_user_family_type() != 33) continue;
    for (std::uint32_t k = 0; k < element->get_n_children(); ++k) {
      if (element->find_cfi_device_page(k) < 0) continue;
      if ((element->get_child_operation_mask(k) & op_mask) == 0) continue;
      ++count;
      m_device_positions.push_back(element->get_position());
      // Counts elements and not pages: one page with a matching operation is enough.
      break;
    }
  }
  return count;
}

// Marks as active the loader elements that have a page with one of the op_mask operations at
// location m_flash_index and, unless address is kAll, a page that contains that byte address. It
// rewrites the chain's padding and mask, so the next scans go to this selection. With search set
// it can also move m_flash_index. Returns whether any element is active.
bool PGME_PFL_ALGORITHM::select_devices(std::uint32_t address, std::uint32_t op_mask, std::uint32_t position,
                                        bool search, bool reset_location) {
  if (position == kAll) m_n_active = 0;
  bool any = false;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t pos = element->get_position();
    if (pos >= chain_size()) continue;
    PGME_ALG_OP_MASK& state = m_device_states[pos];
    // Cleared before the tests below, so an element that is skipped ends up inactive.
    state.set_flag(0, false);
    if (!is_loader_element(element) || (position != kAll && pos != position)) continue;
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
        // With several flashes on one element, only the pages of the current location are looked
        // at.
        first = element->get_n_page_before_flash_index(m_flash_index);
        count = element->get_n_children_in_one_flash(m_flash_index);
      }
      bool active = false;
      for (std::uint32_t k = first; k < first + count && !active; ++k) {
        const std::uint32_t mask = element->get_child_operation_mask(k);
        if (mask == 0) continue;
        if (position == kAll) ++m_n_active;
        if ((mask & op_mask) == 0) continue;
        if (address != kAll) {
          // Page bounds are bytes with the end excluded: a page at 0x20000 of 0x80000 bits covers
          // 0x20000 to 0x2FFFF.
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
      // Without search only the current location is tried. With it, m_flash_index stays on the
      // first location that has work, or on the last one when none has.
      if (!search || m_flash_index + 1 >= locations) break;
      ++m_flash_index;
    }
  }
  // Must follow the loop, since the chain takes its mask from the states just set.
  m_jtag_chain->set_padding(position);
  m_jtag_chain->set_mask(m_device_states.get());
  m_current_device_index = position;
  return any;
}

// Activates the loader elements that have any operation at all, whatever the address or location
// of the page. m_n_active counts elements here.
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
  m_jtag_chain->set_padding(kAll);
  m_jtag_chain->set_mask(m_device_states.get());
  m_current_device_index = kAll;
  return m_n_active > 0;
}

// ---------------------------------------------------------------------------
// Loader-node primitives.

bool PGME_PFL_ALGORITHM::load_ir(std::uint32_t code) {
  // A repeated code costs no scan. Code that needs the instruction to act again, such as a CRC
  // start, must first set the cache to 255.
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
  // Success leaves the stored error alone, so after a chain of calls report_node_failure can still
  // post the last failure.
  if (code != SLD_OK) m_last_error = code;
  return code == SLD_OK;
}

void PGME_PFL_ALGORITHM::report_node_failure() {
  // Posts nothing when no error is stored. The reset afterwards keeps an old error from being
  // posted again for a later step.
  report_sld_error(m_last_error);
  m_last_error = SLD_OK;
}

// One data scan of the node, with extra clocks ahead of it on a fast cable and one clock after it.
// The callers use the captured words only after sld_node_flush, so capture must stay valid until
// then.
bool PGME_PFL_ALGORITHM::dr_scan(std::uint32_t bits, const std::uint32_t* in, std::uint32_t* capture) {
  if (m_fast_cable && !node_ok(sld_node_rti(m_node, m_extra_clocks))) return false;
  if (!node_ok(sld_node_access_dr(m_node, bits, in, capture, 0))) return false;
  return node_ok(sld_node_rti(m_node, 1));
}

// Bit 0 is the request, and bits 1 and 22 are set as asked. With 32 control bits the location is
// added at bit 27: a request for location 2 gives 0x10000001.
std::uint32_t PGME_PFL_ALGORITHM::control_word(bool request, bool bit1, bool bit22) const {
  std::uint32_t word = (request ? 1u : 0u) | (bit1 ? 2u : 0u) | (bit22 ? 1u << 22 : 0u);
  if (settings().control_bits == 32) word |= (m_flash_index & 0x1F) << 27;
  return word;
}

void PGME_PFL_ALGORITHM::decode_status(std::uint32_t captured) {
  // Address width of the loader for 16-bit words: 19 plus bits 3 to 5, plus 8 when bit 22 is set.
  // A capture of 0x400028 gives 19 + 5 + 8 = 32.
  m_pfl_ip_size = 19 + ((captured >> 3) & 7u) + (((captured >> 22) & 1u) != 0 ? 8 : 0);
  const bool bit = ((captured >> 2) & 1u) != 0;
  // Loader version 0 reports the grant bit with the opposite sense.
  m_access_granted = settings().loader_version == 0 ? !bit : bit;
}

// Tells the loader which flash location the next accesses go to. With the 23-bit control word
// there is no location field, and a word of 0 is sent.
bool PGME_PFL_ALGORITHM::send_pfl_command(std::uint32_t value) {
  const std::uint32_t word = settings().control_bits == 32 ? (value & 0x1F) << 27 : 0;
  if (!load_ir(kIrControl) || !dr_scan(settings().control_bits, &word, nullptr)) return false;
  return node_ok(sld_node_flush(m_node));
}

bool PGME_PFL_ALGORITHM::read_loader_status(bool request, bool bit1, bool bit22) {
  const std::uint32_t word = control_word(request, bit1, bit22);
  std::uint32_t captured = 0;
  if (!load_ir(kIrControl) || !dr_scan(settings().control_bits, &word, &captured)) return false;
  if (!node_ok(sld_node_flush(m_node))) return false;
  // Decoded only after the flush, and only when it succeeded; after a failure the earlier size and
  // grant values stay in place.
  decode_status(captured);
  return true;
}

std::uint32_t PGME_PFL_ALGORITHM::read_flash_count() {
  // Loaders before version 6 do not report a count, and one flash is assumed.
  if (settings().loader_version < 6) return 1;
  const std::uint32_t word = (m_flash_index & 0x1F) << 27;
  std::uint32_t captured = 0;
  // 0 means that the read failed; initialize refuses it.
  if (!load_ir(kIrControl) || !dr_scan(settings().control_bits, &word, &captured)) return 0;
  if (!node_ok(sld_node_flush(m_node))) return 0;
  // Kept for match_known_part, which turns the CRC check off when this bit is set.
  m_loader_flag31 = ((captured >> 31) & 1u) != 0;
  // Four bits from bit 23, so the loader can report 15 locations at most.
  return (captured >> 23) & 0xFu;
}

// Requests the flash and polls about every half second until the loader grants it, for at most 60
// seconds. A status read that failed on the way makes the result false even if the grant comes
// later.
bool PGME_PFL_ALGORITHM::wait_for_flash_access() {
  bool ok = read_loader_status(true, false, false);
  const std::uint64_t start = gen_get_time_ms();
  for (;;) {
    ok = read_loader_status(true, false, false) && ok;
    if (!m_access_granted) {
      post(make_msg_IPGME_DISPLAY_SIID(1, "not ready - waiting for pfl_flash_access_granted to be asserted"));
      if (gen_get_time_ms() - start > 60000) {
        post(make_msg_EPGME_FLASH_ACCESS_TIME_OUT());
        return false;
      }
    }
    // Also waits once after the grant, before the flash is used.
    gen_sleep_us(500000);
    if (m_access_granted) return ok;
  }
}

// m_pfl_ip_size counts 16-bit words. A size of 24 gives 25 address bits on an 8-bit bus, 24 on a
// 16-bit bus and 23 on a 32-bit bus.
std::uint32_t PGME_PFL_ALGORITHM::get_address_bits() const {
  const std::uint32_t width = data_width();
  return m_pfl_ip_size + (width == 8 ? 1 : 0) - (width == 32 ? 1 : 0);
}

bool PGME_PFL_ALGORITHM::write_data(std::uint32_t value) {
  // Bit 0 is the hold flag that keeps the loader's address, and the data starts at bit 1: 0x90
  // goes out as 0x121.
  std::uint64_t word = static_cast<std::uint64_t>(value) * 2 + 1;
  // Two 16-bit chips side by side each need the command, so it is repeated in the upper half: 0x90
  // becomes 0x1200121.
  if (m_paired_devices) word |= static_cast<std::uint64_t>(value) << 17;
  // On a 32-bit bus the scan has 33 bits, one more than a single word holds.
  const std::uint32_t in[2] = {static_cast<std::uint32_t>(word), static_cast<std::uint32_t>(word >> 32)};
  if (!load_ir(kIrData) || !dr_scan(data_width() + 1, in, nullptr)) return false;
  return node_ok(sld_node_flush(m_node));
}

// Sends one flash command at an address counted in 16-bit words. m_word_address is not touched, so
// a block address stored earlier stays valid.
bool PGME_PFL_ALGORITHM::write_command(std::uint32_t address, std::uint32_t data) {
  std::uint32_t a = address;
  if (data_width() == 8) {
    a *= 2;
    // Doubling the unlock address 0x2AA gives 0x554, but these parts expect 0x555 on an 8-bit bus.
    // The other unlock address, 0x555, becomes 0xAAA and needs no change.
    if (m_flash_index < m_flash.size() && current().command_set == CMD_AMD && data != 0xF0 && a == 0x554) a = 0x555;
  }
  const std::uint32_t in[2] = {a, 0};
  if (!load_ir(kIrAddress) || !dr_scan(get_address_bits(), in, nullptr)) return false;
  if (!node_ok(sld_node_flush(m_node))) return false;
  return write_data(data);
}

// Loads an address, counted in 16-bit words, for each active element. kAll reuses the address in
// m_word_address, which legacy_block_loop sets for every block; any other value is stored there
// first.
bool PGME_PFL_ALGORITHM::write_address(std::uint32_t word_address, std::uint32_t code) {
  if (!load_ir(code)) return false;
  const std::uint32_t width = data_width();
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t pos = element->get_position();
    if (!is_active(pos)) continue;
    if (word_address != kAll) m_word_address[pos] = word_address;
    std::uint64_t value = m_word_address[pos];
    // Converts to the unit of the bus: word address 0x1000 is sent as 0x2000 on an 8-bit bus and
    // as 0x800 on a 32-bit bus.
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
  // Compares three sizes in bits for each active element: the image, the flash found and the range
  // of the loader. An image larger than either fails, while a flash larger than the image or the
  // loader only warns. The position argument is not used, so the caller must have run
  // select_devices for the right location.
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
    // The loaded data must have exactly the size in the device information; anything else is an
    // internal error, not a user message.
    if (pof != bitfield->get_sec_bit_size(m_flash_index))
      internal_error("size == element->get_bitfield()->get_sec_bit_size(m_flash_index)", __LINE__);
    // A location that was never identified counts as 0 bits, so a non-empty image cannot pass for
    // it.
    const std::uint64_t flash =
        static_cast<std::uint64_t>(m_flash_index < m_flash_size_bits.size() ? m_flash_size_bits[m_flash_index] : 0);
    // The loader's range in 64 bits: a range of 2^32 bits or more must not
    // wrap to a small number.
    const std::uint32_t shift = get_address_bits();
    // A bus width of up to 32 needs 6 bits of its own, so from a shift of 58 the value is capped.
    // A 16-bit bus with 24 address bits gives 2^28 bits, or 256 Mbit.
    const std::uint64_t ip = shift >= 58 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(data_width()) << shift;
    const int device_number = static_cast<int>(pos + 1);
    if (flash > pof)
      post(make_msg_WPGME_WARN_POF_SIZE_IS_SMALLER_THAN_CFI_FLASH_SIZE(static_cast<int>(mbit(pof)),
                                                                         static_cast<int>(mbit(flash)), device_number));
    if (pof > ip) {
      post(make_msg_EPGME_IP_POF_SIZE_MISMATCH(static_cast<int>(mbit(pof)), static_cast<int>(mbit(ip))));
      return false;
    }
    if (pof > flash) {
      post(make_msg_EPGME_CFI_POF_SIZE_MISMATCH(static_cast<int>(mbit(pof)), static_cast<int>(mbit(flash))));
      return false;
    }
    if (flash > ip) {
      // Handled apart because the loop below doubles the range, and 0 would never grow.
      if (ip == 0) {
        post(make_msg_EPGME_CFI_IP_SIZE_MISMATCH(static_cast<int>(mbit(flash)), 0));
        return false;
      }
      int lines = 0;
      // Counts how often the loader's range must double to reach the flash: 128 Mbit against 512
      // Mbit gives 2.
      for (std::uint64_t range = ip; range < flash; range <<= 1) ++lines;
      post(make_msg_WPGME_WARN_CFI_IP_SIZE_MISMATCH(static_cast<int>(mbit(flash)), static_cast<int>(mbit(ip)),
                                                    std::max(lines, 1)));
    }
    const std::uint32_t made_for = bitfield->get_sec_pfl_ip_version(m_flash_index);
    // Data made for an older loader or the same version is accepted; only a newer one is refused.
    if (made_for > settings().loader_version) {
      const std::string text = format("continue - POF created for PFL version %u but PFL IP is version %u -",
                                      made_for, settings().loader_version);
      post(make_msg_EPGME_OPERATION_FAILED_FOR_DEVICE(text.c_str(), device_number));
      return false;
    }
  }
  return true;
}

// Returns the size of the erase block that contains a byte address, from the regions collected by
// identify_position.
std::uint32_t PGME_PFL_ALGORITHM::get_block_size(const CFI_QUERY& cfi, std::uint32_t byte_address) {
  std::uint32_t offset = byte_address;
  std::uint32_t table = 0;
  // Half of the flash in bytes. Density is in Mbit for both dies, so 256 Mbit gives 256 * 65536 =
  // 0x1000000, the start of the upper die.
  const std::uint32_t die = current().density * 65536u;
  if (current().dual_die != 0 && (byte_address & die) != 0) {
    offset = byte_address - die;
    // The upper die has its own region list from entry 4 on, with offsets counted from the start
    // of that die.
    table = 4;
  }
  std::uint64_t end = 0;
  for (std::uint32_t i = 0; i < cfi.region_count() && i < 4; ++i) {
    // Regions follow one another. With 8 blocks of 8192 and 31 of 65536, the first region ends at
    // 0x10000, so offset 0x10000 is already in the second.
    end += static_cast<std::uint64_t>(cfi.regions[table + i][0]) * cfi.regions[table + i][1];
    if (end > offset) return cfi.regions[table + i][1];
  }
  // Reached when the regions do not cover the address.
  internal_error("ibri<nbri", __LINE__);
}

// Byte address of the first block boundary after byte_address, always above it even when the
// address is itself a boundary.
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
    // The size test guards the division below against an empty region. With 8 blocks of 8192
    // followed by blocks of 65536, address 0x12345 lies in the second region and the result is
    // 0x20000.
    if (end > offset && size != 0)
      return static_cast<std::uint32_t>(base + start + ((offset - start) / size + 1) * size);
    start = end;
  }
  internal_error("ibri<nbri", __LINE__);
}

// Distance from byte_address to the nearest page start that lies after it and before byte_address
// + length, or 0 when there is none. A window at 0x10000 of 0x2000 bytes with a page at 0x10800
// gives 0x800.
std::uint32_t PGME_PFL_ALGORITHM::get_next_page_offset(std::uint32_t byte_address, std::uint32_t length,
                                                       std::uint32_t op_mask, std::uint32_t position) {
  std::uint64_t best = 0;
  const std::uint64_t end = static_cast<std::uint64_t>(byte_address) + length;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    // Only elements set up as loaders count here; one that merely carries the found flag is passed
    // over.
    if (!element->is_pfl() || (position != kAll && element->get_position() != position)) continue;
    const PGM_DEVICE* device = flash_device(element, m_flash_index);
    if (device == nullptr || !m_family_mask->test(device->get_user_family_type())) continue;
    std::uint32_t first = 0;
    std::uint32_t count = element->get_n_children();
    if (element->is_multiple_flash()) {
      first = element->get_n_page_before_flash_index(m_flash_index);
      count = element->get_n_children_in_one_flash(m_flash_index);
    }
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

// Collects one bus word from the image, lowest bit first, starting at a bit offset. It does not
// know the image size, so the caller must keep the whole word inside it. A null image gives 0.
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
  // A total below 100 makes the step 0, and the bar then goes straight to 100.
  pgme_report_percent(m_owner, step == 0 ? 100 : current_address / step);
}

// Picks the way a location is written. Erase stays with the legacy method, which is also the
// fallback for programming.
PGME_PFL_ALGORITHM::PROGRAM_METHOD PGME_PFL_ALGORITHM::choose_program_method(bool program) {
  if (!program) return METHOD_LEGACY;
  const std::uint32_t version = settings().loader_version;
  // Version 5, 7 and later have the state machine; version 6 is left out, and a fast cable needs
  // version 8 or later.
  const bool state_machine =
      version >= 5 && version != 6 && !settings().default_mode && (!m_fast_cable || version >= 8);
  FLASH_INFO& info = current();
  if (m_intel_performance) {
    // The setting is on by default, so these parts use the buffered method unless it is turned
    // off.
    if (state_machine && !cfg_is_on("PGME_PFL_G18_AREA_PROGRAMMING", true)) {
      m_saved_buffer_size = info.buffer_size;
      std::uint32_t factor = 1;
      // The state machine writes at most 64 bytes at a time, so the times are divided like the
      // buffer: 1024 bytes become 64 and both times are divided by 16. The old size is kept in
      // m_saved_buffer_size.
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

std::uint32_t PGME_PFL_ALGORITHM::erase_or_program(std::uint32_t position, bool program) {
  // All locations are checked before the first one is touched, so a size mismatch in a later
  // location leaves the earlier flash unchanged.
  for (std::uint32_t k : m_active_flash_location) {
    m_flash_index = k;
    select_devices(kAll, kAllOps, position, false, false);
    if (!check_flash_and_ip_version(position)) return 0;
  }
  if (program)
    post(make_msg_IPGME_PERFORMING_PROGRAM());
  else
    post(make_msg_IPGME_PERFORMING_ERASE("CFI Flash"));
  // Indexed by PROGRAM_METHOD, so the order must follow that enumeration.
  static const char* const kMethods[] = {"erase_program_legacy", "program_intel_buffered",
                                         "erase_program_state_machine", "program_state_machine_intel"};
  bool failed = false;
  std::uint32_t result = 0;
  for (std::uint32_t k : m_active_flash_location) {
    m_flash_index = k;
    // Locations for which initialize made no entry have nothing to work from and are skipped.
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
      default:
        // Both state-machine methods end here: the step is reported by name and the location
        // counts as failed.
        step_unavailable(kMethods[method]);
        result = 0;
        break;
    }
    // A failed location does not stop the others, but it makes the final result 0.
    failed = failed || result == 0;
  }
  return failed ? 0 : result;
}

// ---------------------------------------------------------------------------
// Flash reads, blank-check and verify.

bool PGME_PFL_ALGORITHM::node_lock() {
  // initialize already leaves the node locked, so an existing lock counts as success.
  const SLD_ERROR code = sld_node_lock_manual(m_node, 0);
  if (code == SLD_OK || code == SLD_ERR_ALREADY_LOCKED) return true;
  report_sld_error(code);
  return false;
}

// Reads byte_count bytes from the flash into the buffers of the active elements, which the caller
// has sized. A nonzero command is written at command_address before the read address is loaded;
// with command 0 the read-array command is written at the start address itself. If upper is given,
// the lower and upper 16 bits of each 32-bit word go to separate buffers.
bool PGME_PFL_ALGORITHM::read_flash_words(std::vector<std::uint8_t>* out, std::uint32_t byte_address,
                                          std::uint32_t byte_count, bool sixteen, std::uint8_t command,
                                          std::uint32_t command_address, std::vector<std::uint8_t>* upper) {
  const std::uint32_t width = data_width();
  std::uint32_t words = byte_count * 8 / width;
  // Each 32-bit word then fills only two bytes of each buffer, so twice as many are read: 576
  // bytes take 288 words and not 144.
  if (upper != nullptr) words *= 2;
  // Two slots for each word, because a scan on a 32-bit bus captures 33 bits.
  std::vector<std::uint32_t> slots(static_cast<std::size_t>(words) * 2, 0);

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
  // The flush runs even after a failed scan, and the slots are used only once it has succeeded.
  read_ok = node_ok(sld_node_flush(m_node)) && read_ok;
  if (!read_ok || !setup) return false;

  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t pos = element->get_position();
    if (!is_active(pos)) continue;
    std::vector<std::uint8_t>& o = out[pos];
    std::size_t n = 0;
    std::size_t u = 0;
    auto put = [](std::vector<std::uint8_t>& v, std::size_t& at, std::uint64_t byte) {
      // Bytes past the end of the buffer are counted but not stored.
      if (at < v.size()) v[at] = static_cast<std::uint8_t>(byte & 0xFF);
      ++at;
    };
    for (std::uint32_t i = 0; i < words; ++i) {
      // Bit 0 of a capture is the flag position, so the shift brings the data down to bit 0.
      const std::uint64_t v = ((static_cast<std::uint64_t>(slots[2 * i + 1]) << 32) | slots[2 * i]) >> 1;
      put(o, n, v);
      if (upper != nullptr) put(upper[pos], u, v >> 16);
      // An 8-bit bus gives one byte per word, a 16-bit bus two, and a 32-bit bus four, or two when
      // only the low half is wanted.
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

// Lets the loader compute the CRC of one 2048-byte window, which is much faster than shifting the
// data out. The order is fixed: choose the flash, load the address, put the flash into read mode,
// then start the CRC, wait and read it.
bool PGME_PFL_ALGORITHM::read_block_crc(std::uint32_t word_address, std::uint32_t* crc) {
  bool ok = send_pfl_command(m_flash_index);
  ok = ok && write_address(word_address, kIrAddress);
  ok = ok && write_data(read_array_command());
  if (ok) ok = load_ir(kIrRead);
  const std::uint32_t width = data_width();
  // The fast start is used on a fast cable only, and on 16-bit and 32-bit buses it also needs at
  // least two extra clocks.
  const bool fast_crc = m_fast_cable && (width == 8 || (m_extra_clocks >= 2 && (width == 16 || width == 32)));
  const std::uint32_t instruction = fast_crc ? kIrCrcStartFast : kIrCrcStart;
  // Clocks given to the loader to finish the window before the result is read; the fast start
  // needs more of them.
  const std::uint32_t clocks = fast_crc ? 6154 : 4106;
  if (ok) ok = load_ir(instruction);
  (void)sld_node_rti(m_node, clocks);
  // The CRC start instruction cannot be cached: each window starts anew.
  m_ir_cache = 255;
  const bool result = ok && load_ir(kIrCrcRead);
  // The extra clocks that dr_scan would add are given here, since the result is read by a direct
  // scan.
  if (m_fast_cable && sld_node_rti(m_node, m_extra_clocks) != SLD_OK) {
    (void)sld_node_flush(m_node);
    return false;
  }
  std::uint32_t captured = 0;
  const std::uint32_t zero = 0;
  bool scanned = node_ok(sld_node_access_dr(m_node, 16, &zero, &captured, 0));
  scanned = node_ok(sld_node_rti(m_node, 1)) && scanned;
  scanned = node_ok(sld_node_flush(m_node)) && scanned;
  *crc = captured & 0xFFFF;
  return result && scanned;
}

// Stops at the first bad byte and posts its address, base + i. read and expected are arrays
// indexed by chain position.
bool PGME_PFL_ALGORITHM::compare_read_data(const std::vector<std::uint8_t>* read,
                                           const std::vector<std::uint8_t>* expected, std::uint32_t length,
                                           std::uint32_t base, bool verify) {
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t pos = element->get_position();
    if (!is_active(pos)) continue;
    const std::vector<std::uint8_t>& r = read[pos];
    const std::vector<std::uint8_t>& e = expected[pos];
    for (std::uint32_t i = 0; i < length && i < r.size(); ++i) {
      // When verifying, a byte without an expected value counts as wrong; for a blank check any
      // byte below 0xFF does.
      const bool bad = verify ? (i >= e.size() || r[i] != e[i]) : r[i] < 0xFF;
      if (!bad) continue;
      const std::string text = format("%s (address 0x%08X) ", verify ? "Verify" : "Blank-Check", base + i);
      post(make_msg_EPGME_OPERATION_FAILED_FOR_DEVICE(text.c_str(), static_cast<int>(pos + 1)));
      return false;
    }
  }
  return true;
}

std::uint32_t PGME_PFL_ALGORITHM::blank_check_or_verify(std::uint32_t position, bool verify) {
  // The CRC way needs loader version 6, either the flag from match_known_part or bit 0x100 of the
  // setting, and a part that is not of the Intel performance kind.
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

// Common loop of blank check and verify. For each element and location it walks the image in
// windows, skips windows without a matching page, and compares either a CRC or the bytes read.
// Returns the number of devices for the operation, or 0 if any location failed.
std::uint32_t PGME_PFL_ALGORITHM::check_pass(std::uint32_t position, bool verify, bool crc) {
  const std::uint32_t op = verify ? PGM_OP_VERIFY : PGM_OP_BLANK_CHECK;
  const std::uint32_t window = crc ? kCrcWindow : kReadbackWindow;
  const std::uint32_t n = chain_size();
  // Sizes and versions of all locations are checked first, before any data is read.
  for (std::uint32_t k : m_active_flash_location) {
    m_flash_index = k;
    select_devices(kAll, kAllOps, position, false, false);
    if (!check_flash_and_ip_version(position)) return 0;
  }
  pgme_report_percent(m_owner, 0);

  std::uint32_t total = 0;
  std::uint32_t address = 0;
  bool failed = false;
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    if (position != kAll && element->get_position() != position) continue;
    // Searches from location 0 to see whether the element has any page for this operation; the
    // inner loop then sets the location itself.
    if (!select_devices(kAll, op, position, true, true) || !is_active(element->get_position())) continue;
    if (m_active_flash_location.empty()) internal_error("m_active_flash_location.size() != 0", __LINE__);
    for (std::uint32_t k : m_active_flash_location) {
      if (k >= m_flash.size()) continue;
      m_flash_index = k;
      select_devices(kAll, op, position, false, false);
      send_pfl_command(k);
      std::vector<std::vector<std::uint8_t>> read(n);
      std::vector<std::vector<std::uint8_t>> expected(n);
      std::vector<std::uint32_t> image_size(n, 0);
      for (PGM_CHAIN_ELEMENT* e : *m_chain) {
        const std::uint32_t pos = e->get_position();
        if (!is_active(pos)) continue;
        // Elements can have images of different sizes; the loop runs to the largest of them.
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
          // No page covers the window's start, but one may begin inside it. Then that page's
          // elements are selected and the window is still checked from its own start.
          const std::uint32_t offset = get_next_page_offset(address, window, op, position);
          if (offset != 0) active = select_devices(address + offset, op, position, false, false);
        }
        if (!active) {
          address += window;
          continue;
        }
        // The opening messages wait for the first window with work, so a location without any
        // stays silent; the closing messages depend on the same flag.
        if (!started) {
          const char* kind = verify ? "verify" : "blank check";
          post(make_msg_IPGME_JBI_MESSAGE(format("%s on flash device %u (%s) at device chain position %u", kind,
                                                 k + 1, current().name.c_str(), element->get_position() + 1)
                                              .c_str()));
          if (verify)
            post(make_msg_IPGME_PERFORMING_VERIFY(crc ? "CRC " : ""));
          else
            post(make_msg_IPGME_PERFORMING_BLANK_CHECK());
          started = true;
        }
        report_address_progress(address, total);
        // Expected data: the image up to its end; past it the erased value.
        std::uint32_t compare_length = window;
        for (PGM_CHAIN_ELEMENT* e : *m_chain) {
          const std::uint32_t pos = e->get_position();
          if (!is_active(pos)) continue;
          // Refilled for each window, as the buffer still holds the previous one.
          std::fill(expected[pos].begin(), expected[pos].end(), 0xFF);
          // Tested first so that the unsigned difference cannot wrap past the end of the image.
          const std::uint32_t available = address < image_size[pos] ? image_size[pos] - address : 0;
          const std::uint32_t take = std::min(window, available);
          if (verify && take > 0) {
            const std::uint8_t* image = e->get_bitfield()->get_sec_base_address(k);
            std::copy(image + address, image + address + take, expected[pos].begin());
          }
          // A readback compares only bytes inside the image. A CRC always covers the full window,
          // which is why the expected bytes past the end are 0xFF.
          if (!crc) compare_length = std::min(compare_length, take);
        }
        if (crc) {
          std::uint32_t crc_read = 0;
          // Cleared so that a failure posted below belongs to this window.
          m_last_error = SLD_OK;
          // read_block_crc takes an address in 16-bit words.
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
            // Leaving before the address moves on keeps it at the failing window, which the
            // message below prints.
            break;
          }
        } else {
          std::uint32_t command_address = 0;
          if (current().dual_die != 0 && address >= total / 2) {
            // A 16-bit word address: the command reaches the upper die at
            // the byte address total / 2 on every bus width.
            command_address = total / 4;
            // write_command does not convert addresses for a 32-bit bus, so the value is halved
            // here.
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
          post(make_msg_IPGME_JBI_MESSAGE(line));
        } else if (crc && crc_mismatch && !was_stopped) {
          const std::string text = format("%s (Block 0x%08X-0x%08X)", verify ? "Verify" : "Blank-Check", address,
                                          address + kCrcWindow);
          post(make_msg_EPGME_OPERATION_FAILED_FOR_DEVICE(text.c_str(), static_cast<int>(element->get_position() + 1)));
        }
      }
      // The remaining locations are still checked, so one run reports them all.
      if (!ok) failed = true;
    }
  }
  report_address_progress(address, total);
  return failed ? 0 : PGME_ALGORITHM::count_devices_for_operation(op, false, false, position);
}

// ---------------------------------------------------------------------------
// Initialization and CFI identification.

void PGME_PFL_ALGORITHM::read_settings() {
  // Reloads the options from the configuration. Loader version and control width are left as they
  // are, since discover_loader owns them.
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

// Reads the JTAG clock to decide whether the node needs extra clocks. If the chain cannot be
// locked or the clock cannot be read, the slow values of 8 MHz and no extra clocks stay.
void PGME_PFL_ALGORITHM::measure_cable() {
  m_fast_cable = false;
  m_cable_mhz = 8;
  if (jlk_lock_chain(m_chain_handle, kLockTimeoutMs) == JLK_OK) {
    std::uint32_t clock = 0;
    // The clock is in Hz and must be above 10 MHz: 24000000 gives a fast cable of 24 MHz, while
    // exactly 10000000 is still slow.
    if (jlk_get_parameter(m_chain_handle, "JtagClock", &clock) == JLK_OK && clock > 10000000) {
      m_fast_cable = true;
      m_cable_mhz = clock / 1000000;
    }
    (void)jlk_unlock_chain(m_chain_handle);
  }
  if (!m_fast_cable && settings().force_fast) {
    m_fast_cable = true;
    m_cable_mhz = 24;
  }
  // Held between 1 and 3 on a fast cable and 0 on a slow one.
  m_extra_clocks = m_fast_cable ? static_cast<std::uint32_t>(std::min(3, std::max(1, settings().extra_clocks))) : 0;
  pgme_debug_log("USB-Wisp II extra clock cycle: %u", m_extra_clocks);
}

// Finds the loader in the first matching active element, opens and locks its node and stops there.
// It sets the process-wide version and control width and the element's found flag. With measure
// false the cable values from before stay in use. release_node or the destructor closes what was
// opened here, also after a failure.
bool PGME_PFL_ALGORITHM::discover_loader(std::uint32_t position, bool measure) {
  if (sld_get_hardware_name(m_hardware_id, &m_hardware_name) != SLD_OK || m_hardware_name == nullptr) return false;
  if (measure) measure_cable();
  std::uint32_t count = 0;
  const SLD_DEVICE_ID* devices = nullptr;
  if (!pgme_sld_device_list(m_hardware_name, chain_size(), true, &count, &devices)) {
    if (!m_quiet) post(make_msg_EPGME_SFL_NOT_FOUND(0));
    return false;
  }
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t pos = element->get_position();
    if (!is_active(pos) || (position != kAll && pos != position)) continue;
    PGME_LOADER_NODE node;
    const SLD_ERROR code = pgme_find_loader_node(m_hardware_name, devices[pos],
                                                 pgme_loader_node_type(PGME_LOADER_PARALLEL_FLASH), -1, &node);
    // Stored before the result is tested, so a hub that was opened without finding a node is still
    // closed later.
    m_hubs[pos] = node.hub;
    m_hub_open[pos] = node.hub_open;
    pgme_debug_log("Detected hardware: %s node count->%u", m_hardware_name, node.node_count);
    if (code != SLD_OK || !node.found) {
      if (!m_quiet) post(make_msg_EPGME_SFL_NOT_FOUND(static_cast<int>(pos + 1)));
      return false;
    }
    m_loader_found = true;
    element->set_flags(element->get_flags() | kLoaderFound);
    settings().loader_version = node.info.version;
    pgme_debug_log("Device %u PFL IP is version %u", pos + 1, node.info.version);
    // Must come before the scan below, which uses the new width.
    if (node.info.version > 5) settings().control_bits = 32;
    // Older loaders count as found, but their node stays closed; initialize stops for them at its
    // m_node_open test.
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
    std::uint32_t info = 0;
    // Sent without the 0x20 that load_ir adds and without touching the cache. The scan that
    // follows is read as the option address and not as loader status.
    rc = sld_node_access_ir(m_node, kIrControl, nullptr, 0);
    if (rc == SLD_OK) rc = sld_node_rti(m_node, 1);
    if (rc == SLD_OK && m_fast_cable && measure) rc = sld_node_rti(m_node, m_extra_clocks);
    if (rc == SLD_OK) rc = sld_node_access_dr(m_node, settings().control_bits, nullptr, &info, 0);
    if (rc == SLD_OK) rc = sld_node_rti(m_node, 1);
    if (rc == SLD_OK) rc = sld_node_flush(m_node);
    if (rc != SLD_OK) {
      report_sld_error(rc);
      return false;
    }
    // A 16-bit field from bit 6 in units of 8192 bytes: a field of 3 gives 0x6000.
    m_option_address = ((info >> 6) & 0xFFFFu) * 8192u;
    return true;
  }
  return m_loader_found;
}

bool PGME_PFL_ALGORITHM::access_handshake() {
  bool ok = read_loader_status(false, false, false);
  if (!ok) return false;
  // Bit 22 goes low, high and low again, with a delay after the last two steps, before access to
  // the flash is requested.
  ok = read_loader_status(false, false, true);
  (void)sld_node_delay(m_node, 50);
  if (!ok) return false;
  ok = read_loader_status(false, false, false);
  (void)sld_node_delay(m_node, 50);
  return ok && wait_for_flash_access();
}

// Finds the loader, asks how many flash locations it has and identifies each of them. It must run
// before erase, program, check or examine, because it fills m_active_flash_location and the
// per-location tables. The result is true only when the last location was identified.
bool PGME_PFL_ALGORITHM::initialize(std::uint32_t position) {
  m_loader_found = false;
  const bool work = select_devices(kAll, kAllOps, position, true, false);
  // Before the discovery, because measure_cable uses the cable options read here.
  read_settings();
  if (!discover_loader(position, true)) return false;
  // Tested only after the discovery, so the loader version and flag are set even when there is
  // nothing to do.
  if (!work) return false;

  m_active_flash_location.clear();
  for (const PGM_CHAIN_ELEMENT* element : *m_chain)
    for (std::uint32_t k = 0; k < element->get_n_children(); ++k) {
      if (element->get_child_operation_mask(k) == 0) continue;
      const std::uint32_t location = element->get_actual_flash_page_index(k);
      // Only a repeat of the last entry is dropped, so pages at locations 0, 0, 1 give the list 0,
      // 1.
      if (m_active_flash_location.empty() || m_active_flash_location.back() != location)
        m_active_flash_location.push_back(location);
    }

  if (!m_node_open) return false;
  m_flash_index = 0;
  m_flash_count = read_flash_count();
  // The tables for query data have room for kMaxLocations entries, and 0 stands for a failed read.
  if (m_flash_count == 0 || m_flash_count > kMaxLocations) return false;

  bool previous_ok = true;
  bool last_ok = false;
  for (std::uint32_t location = 0; location < m_flash_count; ++location) {
    m_flash_index = location;
    // Added before the identification, so m_flash[location] exists even if that fails.
    m_flash.push_back(m_default_flash);
    m_flash_size_bits.push_back(0);
    // After a failed location the select command is left out and the handshake is tried directly.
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
      ok = select_devices(kAll, kAllOps, position, false, false);
    }
    last_ok = ok && identify_location(location, ok);
    previous_ok = last_ok;
  }
  return last_ok;
}

// Turns the raw bytes, low byte first, into 16-bit words and copies the extended table whose place
// the query itself gives. raw must hold kRawQueryBytes bytes.
void PGME_PFL_ALGORITHM::unpack_cfi_query(CFI_QUERY* query, const std::uint8_t* raw) const {
  *query = CFI_QUERY();
  for (std::uint32_t i = 0; i < 0x3D; ++i)
    query->words[i] = static_cast<std::uint16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
  // Start of the extended table, in words, from the low bytes at 0x15 and 0x16.
  const std::uint32_t p = static_cast<std::uint32_t>(query->words[0x16] << 8 | query->words[0x15]);
  query->ext_address = p;
  if (2 * p + 38 > kRawQueryBytes)
    pgme_debug_log("ExtQuery will not unpack completely,  starting offset %u will exceed CFI Query byte size", 2 * p);
  auto word = [&](std::uint32_t i) {
    return static_cast<std::uint16_t>(raw[2 * (p + i)] | (raw[2 * (p + i) + 1] << 8));
  };
  // The table is copied in stages, each only if its bytes lie inside the buffer. The first three
  // words need 2 * p + 6 bytes, and entries not reached stay 0.
  if (2 * p + 6 <= kRawQueryBytes)
    for (std::uint32_t i = 0; i < 3; ++i) query->ext[i] = word(i);
  if (2 * p + 8 <= kRawQueryBytes) query->ext[3] = word(3);
  if (2 * p + 10 <= kRawQueryBytes) query->ext[4] = word(4);
  // All 19 words fit only while p is at most 269, since 2 * 269 + 38 = 576.
  if (2 * p + 38 <= kRawQueryBytes)
    for (std::uint32_t i = 5; i < 19; ++i) query->ext[i] = word(i);
}

// Finds bus width and part by trial: 32 bits first, then 16, then 8, until the flash answers the
// query. If a 32-bit answer fits no known part, it is tried once more as two 16-bit chips side by
// side. Returns true only when a part answered and was accepted.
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
    // 0x98 at word address 0x55 is the standard CFI query command.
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
      // No answer at this width: halve it and ask again, down to 8 bits.
      info.data_width /= 2;
      continue;
    }
    if ((!ok || !plausible) && m_paired_devices) {
      // The paired reading did not fit, so plain 32 bits is tried again. paired_tried stays set,
      // which keeps the loop from swinging between the two.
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
    // Pairing is tried once, only on a 32-bit bus and only when the loader serves a single
    // location.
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

// Judges the query answer of one element and fills its flash entry. Without an answer it returns
// true and leaves *found alone, so the caller tries the next width. With an answer, false means
// that the part was not accepted, and *plausible turns false when the paired reading does not fit.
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
  // The CFI signature starts at word 0x10, which is byte 32, with its letters in the low bytes.
  bool query = raw[32] == 'Q' && raw[34] == 'R';
  if (width == 8) {
    if (query) {
      // Only the low byte of each word is meaningful on an 8-bit bus.
      for (std::uint32_t i = 1; i < kRawQueryBytes; i += 2) raw[i] = 0;
    } else {
      // Some parts answer with one letter per byte. Each byte is moved to the low half of its
      // word, from the top down so that none is overwritten before it is read: the Q at byte 16
      // lands at byte 32.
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
      if (!m_quiet) post(make_msg_EPGME_DEVICE_SIID_ERROR(static_cast<int>(device_number)));
    }
    return true;
  }
  *found = true;
  CFI_QUERY& cfi = *m_cfi_query[location];
  unpack_cfi_query(&cfi, raw.data());
  if (m_paired_devices) {
    const std::uint32_t p2 = 2 * cfi.ext_address;
    // Two paired chips must be alike: the first 96 bytes and 20 bytes of the extended table have
    // to agree. The bound is tested before the second comparison.
    ok = std::equal(raw.begin(), raw.begin() + 96, upper.begin()) && p2 + 20 <= kRawQueryBytes &&
         std::equal(raw.begin() + p2, raw.begin() + p2 + 20, upper.begin() + p2);
  }
  const std::uint16_t* w = cfi.words;

  // Command set.
  const std::uint32_t primary = w[0x13] | (w[0x14] << 8);
  const std::uint32_t manufacturer = w[0];
  std::uint32_t set = CMD_NONE;
  // These members exist once and not per location, so they describe the part identified last and
  // must be cleared for each one.
  m_intel_variant = m_amd_variant = m_intel_performance = false;
  if (width == 32) {
    if (m_paired_devices) {
      if (primary == 0x200) {
        set = CMD_INTEL;
        m_intel_performance = true;
      } else if (primary == 1 && manufacturer == 0x89) {
        set = CMD_INTEL;
      }
      // Pairing is known for Intel command sets only; with another set the caller goes back to
      // plain 32 bits.
      if (set != CMD_INTEL) *plausible = false;
    } else if (primary == 3 && w[0x28] == 3) {
      // On a true 32-bit bus only this combination is known. Anything else leaves CMD_NONE, fails
      // below and lets the caller try the paired reading.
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
        // The same primary code is shared by several makers; manufacturer 0x20 marks the variant
        // with its own command sequence.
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
    // Outside enhanced mode the override is only logged, and the detected set stays.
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
    // Bit 6 of extended word 8 marks a part with two dies; the query describes only one of them,
    // so the size doubles.
    info.dual_die = static_cast<std::uint8_t>((cfi.ext[8] >> 6) & 1u);
    if (info.dual_die != 0) size *= 2;
  }
  m_flash_size_bits[location] = size;
  info.density = static_cast<std::uint32_t>(size >> 20);
  std::uint32_t buffer = 1u << (w[0x2A] & 31);
  // A power of 0 means no write buffer, and a size of 0 later leads to word programming.
  if (buffer == 1) buffer = 0;
  if (m_paired_devices) buffer *= 2;
  info.buffer_size = buffer;
  const std::uint32_t regions = cfi.region_count();
  for (std::uint32_t i = 0; i < regions && i < 4; ++i) {
    // Block size comes in units of 256 bytes and the number of blocks is stored minus one: size
    // field 0x100 and count field 30 give 31 blocks of 65536 bytes.
    std::uint32_t bytes = ((w[0x30 + 4 * i] << 8) | w[0x2F + 4 * i]) * 256u;
    // The query uses 0 for blocks of 128 bytes.
    if (bytes == 0) bytes = 128;
    if (m_paired_devices) bytes *= 2;
    cfi.regions[i][0] = ((w[0x2E + 4 * i] << 8) | w[0x2D + 4 * i]) + 1u;
    cfi.regions[i][1] = bytes;
    if (info.dual_die != 0 && 3 + regions - i < 8) {
      // The upper die is stored from entry 4 on in mirrored order: with two regions, region 0 goes
      // to entry 5 and region 1 to entry 4.
      cfi.regions[3 + regions - i][0] = cfi.regions[i][0];
      cfi.regions[3 + regions - i][1] = bytes;
    }
  }
  const bool autoselect_allowed = regions < 5 && set != CMD_NONE;

  // Identification by command set.
  std::vector<std::uint8_t>& autoselect = m_position_autoselect[pos];
  if (set == CMD_INTEL) {
    if (m_paired_devices) {
      // The paired answer must also carry a known device code, or plain 32 bits is tried again.
      const std::uint32_t code = w[1];
      const bool known = code == 0x8900 || code == 0x8901 || code == 0x887E || code == 0x88B0 || code == 0x8961 ||
                         (code & 0xF0) == 0x60 || (code & 0xF0) == 0x90 || (code & 0xFEC0) == 0x8800;
      if (!known) *plausible = false;
    }
  } else if (set == CMD_AMD) {
    // Resets the flash, sends the two unlock cycles and reads 32 bytes in autoselect mode, where
    // these parts show their identifiers.
    bool read = autoselect_allowed && write_command(0, 0xF0) && write_command(0x555, 0xAA) &&
                write_command(0x2AA, 0x55) &&
                read_flash_words(m_position_autoselect.data(), 0, 32, true, 0x90, 0x555, nullptr);
    if (read && width == 8)
      for (std::uint32_t i = 1; i < 32; i += 2) autoselect[i] = 0;
    // 0xF0 leaves autoselect mode; it is not sent when the read before it failed.
    ok = read && write_command(0, 0xF0) && ok;
    m_autoselect_raw[location] = autoselect;
  } else {
    // On the first 32-bit try no error is posted, as the caller may still try the paired reading.
    if (!m_quiet && (paired_tried || width != 32)) post(make_msg_EPGME_DEVICE_SIID_ERROR(static_cast<int>(device_number)));
    ok = false;
  }
  // Clears the status register before the part is used.
  if (set == CMD_INTEL) (void)write_data(0x50);
  if (!ok) return false;

  if (set == CMD_INTEL) {
    // Without the PRI signature the extended table, and the lock bit read from it, mean nothing.
    if (cfi.ext[0] != 'P' || cfi.ext[1] != 'R' || cfi.ext[2] != 'I') return false;
    // When set, blocks are locked at first, and erase and legacy programming must send 0x60 and
    // 0xD0 before them.
    m_intel_block_lock = ((cfi.ext[5] >> 5) & 1u) != 0;
  }

  // Device identifier and extended identifier.
  std::uint32_t id = 0;
  std::uint32_t ext = 0;
  std::uint16_t aw[16] = {};
  for (std::uint32_t i = 0; i < 16; ++i) aw[i] = static_cast<std::uint16_t>(autoselect[2 * i] | (autoselect[2 * i + 1] << 8));
  if (set == CMD_INTEL) {
    // Manufacturer in the upper half and device code in the lower: 0x0089 and 0x8901 give
    // 0x00898901.
    id = static_cast<std::uint32_t>(w[0]) << 16 | w[1];
  } else {
    // These two device codes have no extended identifier, so ext stays 0 for them.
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
  // Replaces the detected identifier before the lookup, so the part search below uses the given
  // one.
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
  // Compares only the low byte of each half, so 0x0001227E matches too. Such parts are told apart
  // by the extended identifier, which is why it is shown.
  if ((id & 0xFF00FF) == 0x1007E)
    pgme_debug_log("Device %u CFI Flash device ID = 0x%08X 0X%08X", device_number, id, ext);
  else
    pgme_debug_log("Device %u CFI Flash device ID = 0x%08X", device_number, id);
  m_identifier = id;
  m_extended_identifier = ext;

  std::uint8_t known_boot = 0;
  // The lookup comes first: it can replace the erase regions and gives the boot type, and
  // set_boot_type then uses both.
  match_known_part(pos, location, &ok, plausible, &known_boot);
  set_boot_type(pos, location, known_boot, &ok);
  if (ok) trace_flash(pos, location);
  return ok;
}

// Looks the part up in the user-defined list, then in the device table, and falls back to generic
// timings. It sets name, mode and programming times of the location. Buffer sizes are adjusted
// only after a match, so the comparison works on the size the part reported.
void PGME_PFL_ALGORITHM::match_known_part(std::uint32_t pos, std::uint32_t location, bool* ok, bool* plausible,
                                          std::uint8_t* boot) {
  SETTINGS& s = settings();
  FLASH_INFO& info = m_flash[location];
  CFI_QUERY& cfi = *m_cfi_query[location];
  const std::uint32_t id = m_identifier;
  const std::uint32_t ext = m_extended_identifier;
  const bool intel = info.command_set == CMD_INTEL;

  std::uint32_t density = info.density;
  // The table lists single chips, and a pair has twice the density.
  if (m_paired_devices) density /= 2;
  std::uint32_t n = 0;
  while (density > 1) {
    density >>= 1;
    ++n;
  }
  // n is the base-2 logarithm of the density in Mbit: 128 Mbit gives n = 7 and table 280.
  const PGM_DEVICE* table = PGM_DEVICE_INDEX::lookup_device(static_cast<DEV_DEVICE_ENUM>(273 + n));
  if (table == nullptr) internal_error("device != NULL", __LINE__);
  m_crc_verify = cfg_user_ini_is_on(77, false) && !m_loader_flag31;

  auto choose_mode = [&]() {
    info.mode = info.buffer_size != 0 && !s.use_word_mode ? MOD_BUFF : MOD_WORD;
  };

  for (const FLASH_DEVICE& user : PGM_USER_FLASH::get_user_defined_flash()) {
    const std::uint32_t user_id = user.manufacturer << 16 | user.device;
    // An Intel identifier must match in full; for the other set only the low byte of each half
    // counts, in the extended identifier too.
    const bool match = intel ? user.intel && user_id == id
                             : user.amd && (user_id & 0xFF00FF) == (id & 0xFF00FF) &&
                                   (user.ext_id & 0xFF00FF) == (ext & 0xFF00FF);
    if (!match) continue;
    // No buffer times means that buffer writes are not supported. It is cleared before
    // choose_mode, which then picks word programming.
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
      // The erase regions of these parts are replaced by fixed ones, whatever the query said. Here
      // they add up to 4 * 16384 + 8 * 8192 + 62 * 65536 bytes, which is 4 MiB.
      if (id == 0x208837 || id == 0x208838) {
        const std::uint32_t r[3][2] = {{4, 16384}, {8, 8192}, {62, 65536}};
        cfi.words[0x2C] = 3;
        for (int i = 0; i < 3; ++i) std::copy(r[i], r[i] + 2, cfi.regions[i]);
      } else if (id == 0x208839 || id == 0x20883A) {
        // 8 * 8192 + 31 * 65536 bytes, which is 2 MiB. They are listed with the small blocks
        // first; set_boot_type turns them round for a top-boot part.
        const std::uint32_t r[2][2] = {{8, 8192}, {31, 65536}};
        cfi.words[0x2C] = 2;
        for (int i = 0; i < 2; ++i) std::copy(r[i], r[i] + 2, cfi.regions[i]);
      }
    }
    bool match;
    if (!intel) {
      const std::uint32_t masked = part.id & 0xFF00FF;
      match = masked == (id & 0xFF00FF);
      // With these two codes many parts share one identifier, so the extended identifier and the
      // buffer size must match as well.
      if (match && (masked == 0x1007E || masked == 0x20007E))
        match = (part.ext_id & 0xFF00FF) == (ext & 0xFF00FF) &&
                (part.buffer_size == info.buffer_size || part.buffer_size == 0);
    } else {
      // A buffer size of 0 in the table matches any size, and for a pair the table's size is that
      // of one chip.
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
      // Applied after choose_mode, so it wins over the automatic choice, but only in enhanced
      // mode.
      if (enhanced_mode()) {
        info.mode = s.mode_word ? MOD_WORD : MOD_BUFF;
        pgme_debug_log("Flash programming mode is overwritten by INI: %s mode", s.mode_word ? "word" : "buffer");
      } else {
        pgme_debug_log("Overwritting flash programming mode is only applicable in enhanced-mode");
      }
    }
    if (info.mode == MOD_BUFF) {
      // A configured pulse wins over the time in the table.
      info.typical_program_time = s.buffer_pulse_us != 0 ? s.buffer_pulse_us : part.buffer_typical_us;
      info.max_program_time = part.buffer_max_us;
      // In this case the longest time is always used, and a configured pulse is overridden.
      if (!enhanced_mode() && intel && !m_intel_variant && !m_intel_performance)
        info.typical_program_time = part.buffer_max_us;
    } else {
      // With a status check a typical time is enough, as a write that is not finished gets
      // noticed. Without one the pulse is the only wait, so the longest time is preferred.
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
  if (!m_quiet) post(make_msg_IPGME_JBI_DUMMY_MESSAGE("Using default flash programming values"));
  // A pair that matches no known part is more likely one 32-bit part, so the caller goes back to
  // that.
  if (m_paired_devices) *plausible = false;
  (void)ok;
}

// Decides whether the small blocks lie at the top of the flash and, if so, reverses the regions so
// that the address walks see the real order. Must run after the regions have their final values.
void PGME_PFL_ALGORITHM::set_boot_type(std::uint32_t pos, std::uint32_t location, std::uint8_t known_boot, bool* ok) {
  FLASH_INFO& info = m_flash[location];
  CFI_QUERY& cfi = *m_cfi_query[location];
  bool top = false;
  if (info.command_set == CMD_AMD) {
    // The fields used below are known only for an extended table at 0x40 with the PRI signature.
    if (cfi.ext_address != 0x40 || cfi.ext[0] != 'P' || cfi.ext[1] != 'R' || cfi.ext[2] != 'I') {
      *ok = false;
      return;
    }
    // Major and minor version as ASCII digits: 0x3131 is 1.1, the first with a boot field at word
    // 15. Older tables use the known part or bit 7 of the device code.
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
  // Only the first four entries were filled, so a longer list cannot be reversed.
  if (regions > 4) {
    *ok = false;
    return;
  }
  // 8 blocks of 8192 followed by 31 of 65536 become 31 of 65536 followed by 8 of 8192.
  std::reverse(cfi.regions, cfi.regions + regions);
}

// Changes nothing; it posts one line for the user unless quiet and writes the details to the debug
// log.
void PGME_PFL_ALGORITHM::trace_flash(std::uint32_t pos, std::uint32_t location) {
  const FLASH_INFO& info = m_flash[location];
  const CFI_QUERY& cfi = *m_cfi_query[location];
  const unsigned device_number = pos + 1;
  if (!m_quiet)
    post(make_msg_IPGME_JBI_DUMMY_MESSAGE(format("Device %u CFI Flash %u is %s (%u bits data bus)", device_number,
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

// Closes the node first and then the hubs. The flags are cleared on the way, so a second call, or
// the destructor, finds nothing left to close.
void PGME_PFL_ALGORITHM::release_node() {
  if (m_node_open) {
    const SLD_ERROR rc = sld_node_unlock(m_node);
    if (rc != SLD_OK) report_sld_error(rc);
    (void)sld_node_close(m_node);
    m_node_open = false;
  }
  for (std::size_t k = 0; k < m_hubs.size(); ++k)
    if (m_hub_open[k]) {
      (void)sld_hub_close(m_hubs[k]);
      m_hub_open[k] = false;
    }
}

// Collects the defined 10-bit instruction codes that open_devices is to claim. 0x3FF marks an
// undefined instruction, and only the first active element with a device is used.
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

// Asks the loader for its number of flash locations without identifying them, and closes
// everything again. If no loader is found, the count from before is returned.
std::uint32_t PGME_PFL_ALGORITHM::count_cfi_flash(std::uint32_t position) {
  m_loader_found = false;
  select_devices(kAll, kAllOps, position, false, false);
  if (discover_loader(position, false) && m_node_open) {
    m_flash_index = 0;
    m_flash_count = read_flash_count();
  }
  release_node();
  const std::vector<std::uint32_t> codes = device_instruction_codes();
  if (!codes.empty()) {
    (void)open_devices(codes.data(), static_cast<std::uint32_t>(codes.size()));
    (void)close_devices(true);
  }
  return m_flash_count;
}

// ---------------------------------------------------------------------------
// Examine, terminate and naming.

void PGME_PFL_ALGORITHM::set_cfi_child_addresses(PGM_CHAIN_ELEMENT* element) {
  // Older loaders never had their option address read, so there is none to pass on.
  if (settings().loader_version < 3) return;
  bool found_cfi_dev = false;
  for (std::uint32_t k = 0; k < element->get_n_children(); ++k) {
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(element->get_child_user_display_name(k).c_str());
    // Only children that are themselves flash devices get the address; at least one must exist.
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
    // The n-th child with CFI in its name stands for location n, so the order of the children
    // matters.
    if (count == m_flash_index) element->set_child_operation_mask(k, PGM_OP_EXAMINE);
    ++count;
  }
}

// Reads each location of the active elements into a new image and stores it in the element's
// bitfield. Returns 1 on success and 0 after a failure or a stop; a location that failed stores
// nothing.
std::uint32_t PGME_PFL_ALGORITHM::examine(std::uint32_t position) {
  m_flash_index = 0;
  m_last_error = SLD_OK;
  if (!node_lock()) return 0;
  pgme_report_percent(m_owner, 0);
  bool failed = false;
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t pos = element->get_position();
    if (position != kAll && pos != position) continue;
    select_devices(kAll, PGM_OP_EXAMINE, position, true, true);
    if (!is_active(pos)) continue;
    if (m_active_flash_location.empty()) internal_error("m_active_flash_location.size() != 0", __LINE__);
    for (std::uint32_t location : m_active_flash_location) {
      if (failed || location >= m_flash.size()) break;
      m_flash_index = location;
      select_devices(kAll, PGM_OP_EXAMINE, position, false, false);
      send_pfl_command(location);
      const bool active = is_active(pos);
      std::vector<std::uint8_t> image;
      std::uint32_t bytes = 0;
      if (active) {
        bytes = image_bytes(element);
        image.assign(bytes, 0);
      }
      post(make_msg_IPGME_JBI_MESSAGE(format("examine on flash device %u (%s) at device chain position %u",
                                             location + 1, current().name.c_str(), pos + 1)
                                          .c_str()));
      post(make_msg_IPGME_PERFORMING_EXAMINE());
      const std::uint32_t width = data_width();
      // Bus words in one chunk: 8192 bytes take 4096 reads on a 16-bit bus.
      const std::uint32_t reads = kExamineChunk * 8 / width;
      std::vector<std::uint32_t> slots(static_cast<std::size_t>(reads) * 2, 0);
      const std::uint32_t zeros[2] = {0, 0};
      for (std::uint32_t offset = 0; offset < bytes && !failed; offset += kExamineChunk) {
        if (stopped()) {
          failed = true;
          break;
        }
        // Chunks without a page to examine are skipped, and their bytes in the image stay 0.
        if (!select_devices(offset, PGM_OP_EXAMINE, position, false, false)) continue;
        // The address is loaded first, then the flash is put into read mode, and only then is the
        // read instruction selected.
        bool ok = write_address(offset / 2, kIrAddress) && write_data(read_array_command()) && load_ir(kIrRead);
        for (std::uint32_t i = 0; i < reads && ok; ++i) ok = dr_scan(width + 1, zeros, &slots[2 * i]);
        ok = node_ok(sld_node_flush(m_node)) && ok;
        if (!ok) {
          report_node_failure();
          failed = true;
          break;
        }
        std::uint32_t at = offset;
        for (std::uint32_t i = 0; i < reads; ++i) {
          const std::uint64_t v = ((static_cast<std::uint64_t>(slots[2 * i + 1]) << 32) | slots[2 * i]) >> 1;
          // at counts on past the end of the image, so a last chunk that reaches beyond it is cut
          // off.
          for (std::uint32_t b = 0; b < width / 8; ++b, ++at)
            if (at < bytes) image[at] = static_cast<std::uint8_t>(v >> (8 * b));
        }
        const std::uint32_t step = bytes / 100;
        if (step != 0) pgme_report_percent(m_owner, offset / step);
      }
      set_cfi_child_addresses(element);
      if (active && !failed) {
        element->set_sfl(false);
        // Marks the element as read back, which lets count_devices_for_operation find it, and
        // removes the mark that would exclude it.
        element->set_flags((element->get_flags() | kExamined) & ~kTop);
        // A bitfield that exists is reused, so the images of several locations end up in the same
        // one.
        if (element->get_bitfield() == nullptr) element->set_bitfield(new PGMIO_BITFIELD("examine"));
        element->get_bitfield()->init_sec_bitfield(image, location);
        mark_examined_child(element);
        m_examined = true;
      }
    }
  }
  return failed ? 0 : 1;
}

// Loads the node instruction over plain JTAG, for use after the node has been released. The device
// instruction USER0 selects the node's instruction register, and the code follows as six data bits
// with bit 5 set; inactive devices get one bypass bit.
bool PGME_PFL_ALGORITHM::load_node_instruction_jtag(JLK_OPEN** handles, std::uint32_t code) {
  if (m_ir_cache == code) return true;
  // The device instruction has a cache of its own, since switching between USER0 and USER1 costs
  // an instruction scan.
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

// Counterpart of write_data for the released node: the word has the same layout, but goes out as
// data of USER1 with a bypass bit for each inactive device.
bool PGME_PFL_ALGORITHM::write_data_jtag(JLK_OPEN** handles, std::uint32_t value) {
  if (!load_node_instruction_jtag(handles, kIrData)) return false;
  if (m_user_ir_cache != PGM_INSTR_USER1) {
    // The instruction load above may have left USER0 in place, and the data register is reached
    // through USER1.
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

// Sends a control word over plain JTAG. The captured bits are not decoded, so m_access_granted and
// m_pfl_ip_size do not change.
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
  if (!m_jtag_chain->swap_dr(tdi, tdo, 0, handles, 0)) return false;
  // Pushes the scan out now, so an error shows here and not in a later step.
  const JLK_ERROR code = jlk_flush(handles[0]);
  if (code != JLK_OK) {
    pgme_report_jlk_error(code);
    return false;
  }
  return true;
}

// Gives the node back, returns the flash to normal reading and closes the devices. It also serves
// as clean-up after a failed initialize. Problems on the way are reported, but the result is that
// of close_devices alone.
bool PGME_PFL_ALGORITHM::terminate(std::uint32_t position) {
  release_node();
  // The hub's instruction is unknown to the JTAG path.
  m_ir_cache = 255;
  // Neither cached instruction holds any more once the node has been closed, so both must be
  // loaded again.
  m_user_ir_cache = 0;

  select_devices(kAll, kAllOps, position, false, false);
  const std::vector<std::uint32_t> codes = device_instruction_codes();
  (void)open_devices(codes.data(), static_cast<std::uint32_t>(codes.size()));
  // One entry more than the chain needs, so handles[0] exists even for an empty chain.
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
    // Looks for an active device that was configured with the loader design and whose device kind
    // has a release instruction here.
    if ((element->get_flags() & kLoaderDesign) != 0 && is_active(element->get_position()) &&
        (element->get_flags() & kLoaderFound) != 0 && (kind == 14 || kind == 16)) {
      loader_design = element;
      break;
    }
  }
  if (loader_design != nullptr) {
    if (lock_active_devices(handles.data())) {
      // The control word goes out before the release instruction, which ends the use of the
      // loader.
      ok = read_loader_status_jtag(handles.data(), true, false, false) &&
           load_instruction(PGM_INSTR_LOADER_RELEASE, 1);
      unlock(&ok);
    } else {
      ok = false;
    }
  } else if (m_loader_found && !m_chain->empty() && ((*m_chain)[0]->get_flags() & kLoaderDesign) != 0) {
    if (reset_active_devices() && lock_active_devices(handles.data())) {
      // The first element carries the loader mark but no device qualified above; then only a
      // control word with bit 1 set is sent.
      ok = read_loader_status_jtag(handles.data(), true, true, false);
      unlock(&ok);
    }
  }
  if (ok && m_loader_found) {
    bool locked = false;
    if (select_devices(kAll, kAllOps, position, false, false)) {
      locked = lock_active_devices(handles.data());
      if (locked) {
        // Puts the flash back into read mode before the closing control word; the node instruction
        // is set to 0 last, and only if both went out.
        const bool done = write_data_jtag(handles.data(), read_array_command()) &&
                          read_loader_status_jtag(handles.data(), true, false, false);
        if (done) (void)load_node_instruction_jtag(handles.data(), 0);
      }
    } else {
      (void)load_node_instruction_jtag(handles.data(), 0);
    }
    if (handles[0] != nullptr) (void)jlk_flush(handles[0]);
    if (locked) unlock(&ok);
  }
  return close_devices(true);
}

// Finds out what flash is attached by running initialize on a temporary child, and returns a name
// built from its size, or an empty string. The element's bitfield and the child's operation are
// cleared at the end.
std::string PGME_PFL_ALGORITHM::get_flash_device_name(std::uint32_t position) {
  std::string out = "CFI_1Gb";
  PGM_CHAIN_ELEMENT* element = position < chain_size() ? (*m_chain)[position] : nullptr;
  if (element == nullptr) return "";
  // Gives the element one page with an operation, as select_devices finds nothing without one.
  element->setup_cfi_child_device(out, 1);
  m_quiet = true;
  std::int64_t size = 0;
  if (initialize(position)) size = m_flash_size_bits.empty() ? 0 : m_flash_size_bits[0] >> 20;
  m_quiet = false;
  if (size != 0) {
    out = m_paired_devices ? "2*CFI_" : "CFI_";
    // For a pair the name gives the size of one chip: 256 Mbit become 2*CFI_128Mb, while a single
    // part of 2048 Mbit becomes CFI_2Gb.
    if (m_paired_devices) size /= 2;
    if (size < 1024)
      out += std::to_string(size) + "Mb";
    else
      out += std::to_string(size >> 10) + "Gb";
  } else {
    out.clear();
    element->set_flags(element->get_flags() & ~kExamined);
  }
  // Called even after a failed initialize, so a node that was opened is released.
  terminate(position);
  element->set_bitfield(nullptr);
  // The child set up above, not the child whose index is the position.
  element->set_child_operation_mask(0, 0);
  return out;
}

// ---------------------------------------------------------------------------
// Erase and programming: legacy and Intel buffered methods, block erase and
// the status polls.

namespace {

// Wait for the first erase try, in microseconds; the second try uses the longer value below.
constexpr std::uint32_t kEraseWaitFirstUs = 1500000;
constexpr std::uint32_t kEraseWaitSecondUs = 5000000;
constexpr std::uint32_t kEraseWaitVariantUs = 60000000;
constexpr std::uint32_t kEraseWaitPerformanceUs = 2000000;
// Upper limit of status reads in wait_status_intel. Together with the step count it sets the real
// waiting time.
constexpr std::uint32_t kStatusPolls = 99;

void post_status(const std::string& text) { post(make_msg_IPGME_JBI_MESSAGE(text.c_str())); }

}  // namespace

// Image of the element at the current location. data and bytes are empty together when there is
// none, and image_word then gives 0xFF.
PGME_PFL_ALGORITHM::IMAGE PGME_PFL_ALGORITHM::element_image(const PGM_CHAIN_ELEMENT* element) const {
  IMAGE image;
  PGMIO_BITFIELD* bitfield = element->get_bitfield();
  if (bitfield == nullptr) return image;
  image.data = bitfield->get_sec_base_address(m_flash_index);
  image.bytes = image.data == nullptr ? 0 : image_bytes(element);
  return image;
}

// Builds one bus word with the lowest address in the lowest byte: bytes 0x34, 0x12 give 0x1234.
// Bytes past the image read as 0xFF, which leaves the flash erased there.
std::uint32_t PGME_PFL_ALGORITHM::image_word(const IMAGE& image, std::uint32_t byte_address) const {
  const std::uint32_t bytes = data_width() / 8;
  std::uint32_t value = 0;
  for (std::uint32_t i = 0; i < bytes; ++i) {
    const std::uint64_t at = static_cast<std::uint64_t>(byte_address) + i;
    const std::uint32_t byte = image.data != nullptr && at < image.bytes ? image.data[at] : 0xFFu;
    value |= byte << (8 * i);
  }
  return value;
}

// Length of the block up to its last byte that is not 0xFF: 12 34 FF FF gives 2. Blank bytes in
// the middle are counted, and 0 means that the block needs no programming.
std::uint32_t PGME_PFL_ALGORITHM::data_bytes(const IMAGE& image, std::uint32_t address, std::uint32_t length) {
  if (image.data == nullptr || address >= image.bytes) return 0;
  std::uint32_t count = std::min(length, image.bytes - address);
  while (count > 0 && image.data[address + count - 1] == 0xFF) --count;
  return count;
}

// Size in bytes of the largest flash among the active elements at this location; it ends the block
// loop.
std::uint32_t PGME_PFL_ALGORITHM::largest_image(std::uint32_t position) {
  std::uint32_t total = 0;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    if (!in_range(element, position) || !is_active(element->get_position())) continue;
    const PGM_DEVICE* device = flash_device(element, m_flash_index);
    if (device == nullptr) continue;
    const std::vector<PGMIO_PCF_FILE_INFO>& list = device->get_pcf_info()->get_pcf_file_info(device->get_name());
    if (list.empty()) continue;
    const std::uint64_t bits = list.front().get_device_bit_count();
    if (bits % 8 != 0) internal_error("(SizeBiggestDevice_bit % 8) == 0", __LINE__);
    total = std::max(total, static_cast<std::uint32_t>(bits / 8));
  }
  return total;
}

void PGME_PFL_ALGORITHM::reset_progress() {
  if (m_owner == nullptr || pgme_get_last_percent() == 0) return;
  pgme_report_percent(m_owner, 0);
}

// Only scans: the data instruction must be loaded already, and the caller has to flush.
bool PGME_PFL_ALGORITHM::scan_word(std::uint64_t word) {
  const std::uint32_t in[2] = {static_cast<std::uint32_t>(word), static_cast<std::uint32_t>(word >> 32)};
  return dr_scan(data_width() + 1, in, nullptr);
}

bool PGME_PFL_ALGORITHM::read_word(std::uint64_t* word) {
  // The hold flag keeps the loader's address where the status is read.
  const std::uint32_t in[2] = {1, 0};
  std::uint32_t out[2] = {0, 0};
  // The word is handed on as captured, with the flash data starting at bit 1. That is why the
  // status tests below look one bit higher than the flash's own numbering.
  if (!dr_scan(data_width() + 1, in, out) || !node_ok(sld_node_flush(m_node))) return false;
  *word = (static_cast<std::uint64_t>(out[1]) << 32) | out[0];
  return true;
}

bool PGME_PFL_ALGORITHM::ready_bits(std::uint64_t word) const {
  // Bit 7 of the status register is the ready bit, seen here at bit 8. In a pair the second chip's
  // bit is 16 higher, and both must be ready.
  return ((word >> 8) & 1u) != 0 && (!m_paired_devices || ((word >> 24) & 1u) != 0);
}

std::uint32_t PGME_PFL_ALGORITHM::intel_status_result(std::uint64_t word, bool ready, bool read_ok, bool program,
                                                      bool report) {
  // 2 also covers a part that never became ready and a read that failed; no message is posted for
  // these.
  std::uint32_t result = 2;
  if (read_ok && ready) {
    // Status bit 4 is the program error and bit 5 the erase error, each one higher in the captured
    // word.
    const std::uint32_t bit = program ? 5 : 6;
    const bool error = ((word >> bit) & 1u) != 0 || (m_paired_devices && ((word >> (bit + 16)) & 1u) != 0);
    result = error ? (program ? 2 : 3) : 0;
    if (error && report)
      post(make_msg_EPGME_OPERATION_FAILED_FOR_DEVICE(program ? "Program" : "Erase",
                                                       static_cast<int>(m_message_position + 1)));
  }
  // Clears the status register after a failure, so old error bits do not fail the next try.
  if (result != 0) (void)write_data(0x50);
  return result;
}

// Waits for an erase or write with up to 99 polls of steps * 10 ms each. Returns 0 when ready
// without error, 2 for a failed write or no answer, and 3 for an erase error.
std::uint32_t PGME_PFL_ALGORITHM::wait_status_intel(std::uint32_t pulse_us, bool program, bool report) {
  // Whole seconds of the pulse: 1500000 us gives 1 step and about 1 s in all, and 5000000 us gives
  // 5 steps and about 5 s. A pulse far below a second gives 0 steps, so the polls follow without a
  // delay.
  const std::uint32_t steps = static_cast<std::uint32_t>((static_cast<std::uint64_t>(pulse_us) + 9) / 1000000);
  (void)node_ok(sld_node_flush(m_node));
  // The variant's status command is followed by the read instruction: a
  // word scanned through the write instruction would be written, not read.
  if (m_intel_variant) (void)write_data(0x70);
  (void)load_ir(kIrRead);
  std::uint64_t word = 0;
  bool ready = false;
  bool read_ok = true;
  for (std::uint32_t poll = 0; poll < kStatusPolls && !ready && read_ok; ++poll) {
    for (std::uint32_t s = 0; s < steps && read_ok; ++s) read_ok = node_ok(sld_node_delay(m_node, 10000));
    read_ok = read_ok && read_word(&word);
    ready = read_ok && ready_bits(word);
  }
  // A 32-bit bus gives the full status on a second read; one that fails
  // leaves the status unknown, which is not a success.
  if (ready && data_width() == 32 && !m_paired_devices) read_ok = read_word(&word);
  return intel_status_result(word, ready, read_ok, program, report);
}

std::uint32_t PGME_PFL_ALGORITHM::poll_status_intel(std::uint32_t time_us, bool program, bool report) {
  // One poll every 100 us for the given time, and at least one even for a shorter time.
  const std::uint32_t polls = std::max<std::uint32_t>(time_us / 100, 1);
  (void)node_ok(sld_node_flush(m_node));
  std::uint64_t word = 0;
  bool ready = false;
  bool read_ok = true;
  for (std::uint32_t poll = 0; poll < polls && !ready && read_ok; ++poll) {
    read_ok = node_ok(sld_node_delay(m_node, 100)) && load_ir(kIrRead) && read_word(&word);
    ready = read_ok && ready_bits(word);
  }
  if (ready && data_width() == 32 && !m_paired_devices) read_ok = read_word(&word);
  return intel_status_result(word, ready, read_ok, program, report);
}

std::uint32_t PGME_PFL_ALGORITHM::poll_status_amd(std::uint32_t time_us, bool program, bool report) {
  // Splits the time into about ten waits: 1500000 us gives ten of 150000. Times below 100 us are
  // one wait.
  const std::uint32_t interval = time_us < 100 ? time_us : ((time_us / 100 + 9) / 10) * 100;
  std::uint32_t remaining = time_us;
  if (load_ir(kIrRead)) {
    while (remaining > 0) {
      const std::uint32_t wait = std::min(interval, remaining);
      remaining -= wait;
      (void)node_ok(sld_node_delay(m_node, wait));
      // A failed read is not ready; it never reuses an earlier word.
      std::uint64_t word = 0;
      // Data bit 7, at bit 8 here, reads as 1 once an erased block is finished.
      if (read_word(&word) && ((word >> 8) & 1u) != 0) return 0;
    }
  }
  if (report) post(make_msg_EPGME_OPERATION_FAILED_FOR_DEVICE(program ? "Program" : "Erase", 1));
  return 1;
}

// Erases the block whose address is in m_word_address, with a second and longer try if the first
// fails; only the second posts an error. Returns 0 on success and 7 when no command sequence was
// completed or the command set is unknown.
std::uint32_t PGME_PFL_ALGORITHM::erase_block() {
  const FLASH_INFO& info = current();
  std::uint32_t status = 7;
  for (std::uint32_t attempt = 0; attempt < 2; ++attempt) {
    if (attempt == 1) pgme_debug_log("erased twice");
    const std::uint32_t wait = attempt == 0 ? kEraseWaitFirstUs : kEraseWaitSecondUs;
    const bool second = attempt == 1;
    if (info.command_set == CMD_INTEL) {
      bool ok = write_address(kAll, kIrAddress);
      // Unlocks the block, which parts with block lock need before an erase.
      if (m_intel_block_lock) ok = ok && write_data(0x60) && write_data(0xD0);
      if (!ok) return status;
      if (m_intel_variant) {
        (void)write_command(0x55, 0x20);
        (void)write_address(kAll, kIrAddress);
        (void)write_data(0xD0);
        status = wait_status_intel(kEraseWaitVariantUs, false, second);
      } else {
        // 0x20 announces the erase and 0xD0 confirms it at the same address.
        if (!write_data(0x20) || !write_data(0xD0)) return status;
        status = wait_status_intel(m_intel_performance ? kEraseWaitPerformanceUs : wait, false, second);
      }
    } else if (info.command_set == CMD_AMD) {
      // Unlock, 0x80 and a second unlock prepare the erase. The block address goes in just before
      // 0x30, which starts it.
      const bool ok = write_command(0x555, 0xAA) && write_command(0x2AA, 0x55) && write_command(0x555, 0x80) &&
                      write_command(0x555, 0xAA) && write_command(0x2AA, 0x55) && write_address(kAll, kIrAddress) &&
                      write_data(0x30);
      if (!ok) return status;
      status = poll_status_amd(wait, false, second);
    } else {
      return 7;
    }
    if (status == 0) return 0;
  }
  return status;
}

// Sends one bus word of data to the active elements. The hold flag is set only on the last word,
// so the loader's address moves on between the words and stays put for the status read.
bool PGME_PFL_ALGORITHM::scan_data_words(std::uint32_t position, std::uint32_t byte_address, bool last,
                                         std::uint32_t* last_word) {
  bool ok = true;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    if (!in_range(element, position) || !is_active(element->get_position())) continue;
    const std::uint32_t value = image_word(element_image(element), byte_address);
    ok = scan_word(static_cast<std::uint64_t>(value) * 2 + (last ? 1 : 0));
    if (last_word != nullptr) *last_word = value;
  }
  return ok;
}

// Programs one piece of a block, word by word or through the write buffer, with repeats and longer
// pulses. In buffer mode *block_length is cut to the buffer size, so the caller moves on by what
// was handled. *status is 0 after success; the result is true only if the piece was written.
bool PGME_PFL_ALGORITHM::write_block_legacy(std::uint32_t position, std::uint32_t address,
                                            std::uint32_t* block_length, std::uint32_t program_length,
                                            std::uint32_t tail, std::uint32_t next_boundary, std::uint32_t* status) {
  const FLASH_INFO& info = current();
  const bool intel = info.command_set == CMD_INTEL;
  const bool word_mode = info.mode == MOD_WORD;
  if (info.mode != MOD_WORD && info.mode != MOD_BUFF) internal_error("unknown programming mode", __LINE__);
  // Buffer mode would post a line for every buffer, so it does so only every 64 KiB.
  if (word_mode || (address & 0xFFFFu) == 0)
    post_status(format("programming flash memory at byte address 0x%08X", address));
  const std::uint32_t word_bytes = info.data_width / 8;
  const std::uint32_t retries = settings().program_retries;
  std::uint32_t pulse = info.typical_program_time;
  bool ok = true;
  if (!word_mode) {
    *block_length = std::min(*block_length, info.buffer_size);
    program_length = std::min(program_length, *block_length);
  }
  if (intel && word_mode) {
    if (m_intel_block_lock) ok = write_address(kAll, kIrAddress) && write_data(0x60) && write_data(0xD0);
  } else if (!intel && word_mode) {
    // The unlock cycles with 0x20 enter the unlock-bypass mode, where each word needs only 0xA0
    // and its data.
    ok = write_command(0x555, 0xAA) && write_command(0x2AA, 0x55) && write_command(0x555, 0x20);
  } else if (!intel) {
    ok = write_command(0x555, 0xAA) && write_command(0x2AA, 0x55);
  }
  if (!ok) return false;

  bool done = false;
  for (std::uint32_t retry = 0;;) {
    ok = write_address(kAll, kIrAddress);
    if (!word_mode && ok) {
      if (!intel)
        ok = write_data(0x25);
      else if (m_intel_variant)
        ok = write_command(0xAA, 0xE8) && write_address(kAll, kIrAddress);
      else
        ok = write_data(0xE8);
      // The count is sent minus one: 64 bytes on a 16-bit bus are 32 words, and 31 goes out.
      if (ok) ok = write_data(program_length / word_bytes - 1);
    }
    std::uint32_t sent = 0;
    std::uint32_t last_word = 0;
    if (ok) {
      while (sent < program_length) {
        bool command_ok = true;
        // In word mode each data word needs a program command of its own just before it.
        if (word_mode) command_ok = write_data(intel && (!m_intel_variant || m_intel_block_lock) ? 0x40 : 0xA0);
        ok = scan_data_words(position, address + sent, program_length <= sent + word_bytes, &last_word);
        if (word_mode) {
          // The pulse is the time the flash gets to write the word; the status is not read between
          // words.
          const SLD_ERROR rc = sld_node_delay(m_node, pulse);
          if (rc != SLD_OK) report_sld_error(rc);
          // A command or data word that did not go out fails the block.
          ok = rc == SLD_OK && command_ok && ok;
        }
        sent += word_bytes;
        if (!ok) break;
      }
      // The last word goes out before the status is read or the block ends.
      if (word_mode && ok) ok = node_ok(sld_node_flush(m_node));
    }
    if (!word_mode) {
      // Starts the write of the filled buffer, with the confirm code of each command set.
      if (ok) (void)write_data(intel ? 0xD0 : 0x29);
      const SLD_ERROR rc = sld_node_delay(m_node, pulse);
      if (rc != SLD_OK) report_sld_error(rc);
      ok = rc == SLD_OK;
    }
    if (!ok) break;
    const bool last_try = retry + 1 >= retries;
    if (info.check_program_status != 0) {
      // In buffer mode the status is read only for the last data of an erase block, where address,
      // bytes sent and blank tail reach the boundary. For the other buffers *status keeps its
      // earlier value, which is 0 unless something failed.
      if (intel && (!m_intel_variant || m_intel_block_lock) &&
          (word_mode || static_cast<std::uint64_t>(address) + sent + tail >= next_boundary)) {
        *status = wait_status_intel(pulse, true, last_try);
      } else if (!word_mode) {
        std::uint64_t word = 0;
        ok = load_ir(kIrRead) && read_word(&word);
        if (ok && !intel) {
          // These sets give back the data once it is programmed: the last
          // word must read as written.
          const std::uint32_t mask = info.data_width >= 32 ? 0xFFFFFFFFu : (1u << info.data_width) - 1u;
          *status = (static_cast<std::uint32_t>(word >> 1) & mask) == last_word ? 0 : 2;
          if (*status != 0 && last_try)
            post(make_msg_EPGME_OPERATION_FAILED_FOR_DEVICE("Program", static_cast<int>(position == kAll ? 1 : position + 1)));
        }
      }
    }
    if (*status == 0) {
      done = true;
      break;
    }
    ++retry;
    if (retry == 1) {
      if (retries <= 1) break;
      // Repeats wait longer: with a typical time of 200 us and a maximum of 400 us the pulses are
      // 200, 400 and then 800 us.
      pulse = info.max_program_time != 0 ? info.max_program_time : 2 * info.typical_program_time;
    } else {
      if (retry >= retries) break;
      pulse += info.max_program_time != 0 ? info.max_program_time : info.typical_program_time;
    }
    pgme_debug_log("programming block again with %dus pulse", static_cast<int>(pulse));
    if (!ok) break;
    // These sets take the write-buffer command only after the unlock cycles.
    if (!intel && !word_mode && !(write_command(0x555, 0xAA) && write_command(0x2AA, 0x55))) {
      ok = false;
      break;
    }
  }
  // Leaves the unlock-bypass mode, so the flash takes normal commands again.
  if (info.command_set == CMD_AMD && word_mode && ok) ok = write_data(0x90) && write_data(0x00);
  return ok && done;
}

// Writes one buffer with the 0xE9 command and polls until it is done. There is no second try: any
// failure ends the programming of the location. *block_length is cut to the buffer size for the
// caller.
bool PGME_PFL_ALGORITHM::write_block_intel_buffered(std::uint32_t position, std::uint32_t address,
                                                    std::uint32_t* block_length, std::uint32_t program_length) {
  const FLASH_INFO& info = current();
  if ((address & 0xFFFFu) == 0) post_status(format("programming flash memory at byte address 0x%08X", address));
  *block_length = std::min(*block_length, info.buffer_size);
  program_length = std::min(program_length, *block_length);
  const std::uint32_t word_bytes = info.data_width / 8;
  // Unlocks the block first, then opens the buffer and sends the number of words minus one.
  bool ok = write_address(kAll, kIrAddress) && write_data(0x60) && write_data(0xD0) && write_data(0xE9) &&
            write_data(program_length / word_bytes - 1);
  for (std::uint32_t sent = 0; ok && sent < program_length; sent += word_bytes)
    ok = scan_data_words(position, address + sent, program_length <= sent + word_bytes, nullptr);
  // The confirm code starts the write, and the maximum time limits the polling.
  return ok && write_data(0xD0) && poll_status_intel(info.max_program_time, true, true) == 0;
}

// Walks the flash of the current location block by block and erases or programs it. Returns the
// number of devices for the operation, or 0 after a failure or a stop. buffered chooses between
// the two ways of programming.
std::uint32_t PGME_PFL_ALGORITHM::legacy_block_loop(std::uint32_t position, bool program, bool buffered) {
  // Erase also takes pages that carry bit 0x80, besides those marked for programming.
  const std::uint32_t op_mask = program ? 1u : 0x81u;
  reset_progress();
  select_devices(kAll, op_mask, position, false, false);
  const std::uint32_t total = largest_image(position);
  if (buffered)
    for (const PGM_CHAIN_ELEMENT* element : *m_chain)
      if (in_range(element, position) && is_active(element->get_position()))
        m_message_position = element->get_position();
  const FLASH_INFO& info = current();
  const CFI_QUERY* cfi = m_cfi_query[m_flash_index].get();
  if (cfi == nullptr) internal_error("m_cfi_query != NULL", __LINE__);
  std::uint32_t address = 0;
  std::uint32_t block_length = 8192;
  std::uint32_t status = 0;
  for (;;) {
    if (stopped()) return 0;
    if (address >= total) return PGME_ALGORITHM::count_devices_for_operation(op_mask, 0, 0, position);
    // Addresses are later halved to 16-bit words, so an odd one would lose a byte.
    if (address % 2 != 0) internal_error("(wl % 2) == 0", __LINE__);
    bool data_found = false;
    std::uint32_t program_length = 0;
    std::uint32_t tail = 0;
    std::uint32_t next_boundary = 0;
    // Selects without an address first, so that each element with work can set its block address;
    // the selection for this address follows below.
    select_devices(kAll, op_mask, position, false, false);
    for (PGM_CHAIN_ELEMENT* element : *m_chain) {
      if (!in_range(element, position)) continue;
      const std::uint32_t pos = element->get_position();
      if (pos >= m_word_address.size()) continue;
      const bool selected = is_active(pos);
      if (address == 0 && selected)
        post_status(format(program ? "programming flash device %d (%s) at device chain position %d"
                                   : "erasing flash device %d (%s) at device chain position %d",
                           static_cast<int>(m_flash_index + 1), info.name.c_str(), static_cast<int>(pos + 1)));
      // The first element with data sets the block limits and the length for this round.
      if (!data_found && selected) {
        next_boundary = get_next_block_address(*cfi, address);
        block_length = next_boundary - address;
        if (program) {
          const std::uint32_t count = data_bytes(element_image(element), address, block_length);
          // A 32-bit bus writes the whole block if it holds any data. Otherwise the length is
          // rounded up to even, so 5 bytes become 6.
          program_length = info.data_width == 32 ? (count == 0 ? 0 : block_length) : (count + 1) & ~1u;
          program_length = std::min(program_length, block_length);
          tail = block_length - program_length;
          data_found = program_length != 0;
        } else {
          program_length = block_length;
        }
        // write_address(kAll) sends this value for the block.
        m_word_address[pos] = address / 2;
      } else {
        m_word_address[pos] = kAll;
      }
    }
    if (!select_devices(address, op_mask, position, false, false)) {
      // No page covers this address: go on at the next page start inside the block, or at the next
      // block.
      const std::uint32_t offset = get_next_page_offset(address, block_length, op_mask, position);
      if (offset != 0) {
        address += offset;
        post_status(format("block at address 0x%08X is not aligned on flash block boundary", address));
      } else {
        address += block_length;
      }
      report_address_progress(address, total);
      continue;
    }
    // A block of 0xFF only is skipped, as an erased flash already holds that.
    if (program && !data_found) {
      address += block_length;
      report_address_progress(address, total);
      continue;
    }
    bool ok = true;
    if (!program) {
      post_status(format("erasing flash memory at byte address 0x%08X", address));
      status = erase_block();
      ok = status == 0;
    } else if (buffered) {
      // May shorten block_length to one buffer, and the address below must then move on by the
      // shorter length.
      ok = write_block_intel_buffered(position, address, &block_length, program_length);
    } else {
      ok = write_block_legacy(position, address, &block_length, program_length, tail, next_boundary, &status);
    }
    address += block_length;
    report_address_progress(address, total);
    // Stops at the first block that fails; later blocks stay untouched.
    if (!ok) return 0;
  }
}

std::uint32_t PGME_PFL_ALGORITHM::erase_program_legacy(std::uint32_t position, bool program) {
  return legacy_block_loop(position, program, false);
}

std::uint32_t PGME_PFL_ALGORITHM::program_intel_buffered(std::uint32_t position) {
  const FLASH_INFO& info = current();
  // These checks guard the calling order: choose_program_method sends only Intel performance parts
  // here, and they must have been set to buffer mode during identification.
  if (info.command_set != CMD_INTEL)
    internal_error("m_flash->at(m_flash_index).command_set== PGME_PFL_ALGORITHM::CMD_INTEL", __LINE__);
  if (info.mode != MOD_BUFF)
    internal_error("m_flash->at(m_flash_index).mode == PGME_PFL_ALGORITHM::MOD_BUFF", __LINE__);
  return legacy_block_loop(position, true, true);
}
