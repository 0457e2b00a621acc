// NAND flash loader: class, node commands, device selection, initialization
// with flash identification and the reserved block area, termination,
// naming and the device count.
#include "pgme_npfl_algorithm.h"
#include "pgme_npfl_internal.h"

#include <cstring>
#include <memory>

#include "core_gen.h"
#include "core_ini.h"
#include "core_msg.h"
#include "pgme_diag.h"
#include "pgme_engine.h"
#include "pgme_msgs.h"

namespace pgme_npfl {

void internal_error_npfl(const char* text, int line) { MSG_INTERNAL_ERROR::report(text, PGME_MODULE, kNpflSource, line); }

void status_message(const std::string& text) { post_pfl(make_msg_IPGME_JBI_MESSAGE(text.c_str())); }

}  // namespace pgme_npfl

using namespace pgme_npfl;

// ---------------------------------------------------------------------------
// Class and settings.

PGME_NPFL_ALGORITHM::SETTINGS& PGME_NPFL_ALGORITHM::settings() {
  // One instance is shared by every object of this class in the process, so what read_settings and
  // discover store stays visible to later runs until reset_process_settings puts the defaults
  // back.
  static SETTINGS s;
  return s;
}

void PGME_NPFL_ALGORITHM::reset_process_settings() { settings() = SETTINGS(); }

PGME_NPFL_ALGORITHM::PGME_NPFL_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle,
                                         std::uint32_t hardware_id)
    : PGME_JTAG_ALGORITHM(owner, jtag_chain, chain_handle, "NPFL", "NPFL programming algorithm", "1.0", false),
      m_jtag_chain_ref(jtag_chain),
      m_hardware_id(hardware_id) {
  set_family(kNandFamily);
}

// Fallback for a run that did not get through terminate. That method clears the open flags as it
// closes, so nothing is closed twice.
PGME_NPFL_ALGORITHM::~PGME_NPFL_ALGORITHM() {
  // A node or hub that terminate did not reach is not left open.
  if (m_node_open) {
    (void)sld_node_unlock(m_node);
    (void)sld_node_close(m_node);
  }
  for (std::size_t k = 0; k < m_hub.size(); ++k)
    if (m_hub_open[k]) (void)sld_hub_close(m_hub[k]);
}

// ---------------------------------------------------------------------------
// Node commands.

bool PGME_NPFL_ALGORITHM::ir(std::uint32_t instruction, SLD_ERROR* code) {
  // The rti step follows only a scan that worked, so the first failure is the code that reaches
  // node_ok and the optional code pointer.
  SLD_ERROR rc = sld_node_access_ir(m_node, instruction, nullptr, 0);
  if (rc == SLD_OK) rc = sld_node_rti(m_node, 1);
  if (code != nullptr) *code = rc;
  return node_ok(rc);
}

bool PGME_NPFL_ALGORITHM::dr(std::uint32_t bits, const std::uint32_t* in, std::uint32_t* out) {
  // A captured word must not be read from out right after this call; the readers below call
  // flush_node first and keep the slot in scope until then.
  SLD_ERROR rc = sld_node_access_dr(m_node, bits, in, out, 0);
  if (rc == SLD_OK) rc = sld_node_rti(m_node, 1);
  return node_ok(rc);
}

bool PGME_NPFL_ALGORITHM::data_scan(std::uint32_t bits, std::uint32_t value) {
  const std::uint32_t in[1] = {value};
  return dr(bits, in, nullptr);
}

bool PGME_NPFL_ALGORITHM::load_node_instruction(std::uint32_t low, SLD_ERROR* code) {
  // A repeated instruction costs no scan, so a run of data words loads it once. On this path code
  // is not written, so a caller that passes it must preset it, as terminate does with SLD_OK.
  if (low == m_node_instruction) return true;
  // Only a load that took effect is remembered: after a failed one the node
  // may still hold the previous instruction, and the next scan must not be
  // taken for a command or data word of the wrong kind.
  const bool ok = ir(0x10 | low, code);
  // 15 stands for no known instruction and forces a load next time. discover stores the same value
  // for a freshly opened node.
  m_node_instruction = ok ? low : 15;
  return ok;
}

bool PGME_NPFL_ALGORITHM::send_command(std::uint32_t command) {
  return load_node_instruction(kCommand) && data_scan(m_nand_data_bus_width, command);
}

bool PGME_NPFL_ALGORITHM::send_address_byte(std::uint32_t byte) {
  return load_node_instruction(kAddress) && data_scan(m_nand_data_bus_width, byte);
}

// Fills the four cycles that send_address_cycles sends later. Small pages have one column byte and
// a three-byte row of block * 32 + page; large pages have two column bytes and a two-byte row of
// block * 64 + page. The page is ORed in, so it must stay below 32 or 64. Large page, block 5,
// page 3, column 0x812 gives 0x12, 0x08, 0x43, 0x01.
void PGME_NPFL_ALGORITHM::set_address(std::uint32_t block, std::uint32_t page, std::uint32_t column) {
  m_address_cycle[0] = column & 0xFF;
  if (m_small_page) {
    m_address_cycle[1] = ((block << 5) | page) & 0xFF;
    m_address_cycle[2] = (block >> 3) & 0xFF;
    m_address_cycle[3] = (block >> 11) & 0xFF;
  } else {
    m_address_cycle[1] = (column >> 8) & 0xFF;
    m_address_cycle[2] = ((block << 6) | page) & 0xFF;
    m_address_cycle[3] = (block >> 2) & 0xFF;
  }
}

bool PGME_NPFL_ALGORITHM::send_address_cycles(std::uint32_t count) {
  if (count == 0 || count > 4) internal_error_npfl("address_cycle > 0 && address_cycle <= 4", 3669);
  if (!load_node_instruction(kAddress)) return false;
  // Fewer than four cycles send the row only.
  std::uint32_t first = 0;
  // Count 3 on a small page sends entries 1 to 3, count 2 on a large page sends entries 2 and 3.
  // The column goes out only when the count is 4.
  if (count < 4) first = m_small_page ? 1 : 2;
  for (std::uint32_t i = first; i < first + count && i < 4; ++i)
    if (!data_scan(m_nand_data_bus_width, m_address_cycle[i])) return false;
  return true;
}

bool PGME_NPFL_ALGORITHM::read_word(std::uint32_t* word) {
  *word = 0;
  // The slot belongs to this scope, so it has to be flushed and copied to word before the function
  // returns. The mask at the end keeps just the bits of the bus width.
  PGME_SLD_CAPTURES::SCOPE scope(m_captures);
  std::uint32_t* out = m_captures.take(1);
  const std::uint32_t zero = 0;
  if (!load_node_instruction(kDataOut) || !dr(m_nand_data_bus_width, &zero, out)) return false;
  if (!flush_node()) return false;
  *word = *out & (m_nand_data_bus_width == 16 ? 0xFFFFu : 0xFFu);
  return true;
}

bool PGME_NPFL_ALGORITHM::node_lock() {
  const SLD_ERROR rc = sld_node_lock_manual(m_node, 0);
  // Already locked counts as success, so read_scans can ask for the lock each time without
  // tracking whether it is held.
  if (rc == SLD_OK || rc == SLD_ERR_ALREADY_LOCKED) return true;
  return node_ok(rc);
}

bool PGME_NPFL_ALGORITHM::read_scans(std::uint32_t count, std::vector<std::uint32_t>* words) {
  // The data-output instruction's failure shows in the scans that follow.
  (void)load_node_instruction(kDataOut);
  bool ok = node_lock();
  words->assign(count, 0);
  PGME_SLD_CAPTURES::SCOPE scope(m_captures);
  std::uint32_t* slots = m_captures.take(count);
  const std::uint32_t zero = 0;
  // The scans go out back to back with one flush for the whole run, where read_word flushes for
  // each word. The first failing scan stops the loop.
  for (std::uint32_t i = 0; i < count && ok; ++i) ok = dr(m_nand_data_bus_width, &zero, &slots[i]);
  // The flush is the left operand so that it also runs after a failed scan, while the slots are
  // still in scope. On failure words keeps its zeros.
  ok = flush_node() && ok;
  if (ok) std::copy(slots, slots + count, words->begin());
  return ok;
}

bool PGME_NPFL_ALGORITHM::read_words(std::uint32_t count, std::uint8_t* out) {
  std::vector<std::uint32_t> words;
  if (!read_scans(count, &words)) return false;
  // out needs count bytes on an 8-bit bus and twice as many on a 16-bit bus, where the high byte
  // comes first: 0xA1B2 is stored as 0xA1, 0xB2.
  for (std::uint32_t i = 0; i < count; ++i) {
    if (m_nand_data_bus_width == 8) {
      out[i] = static_cast<std::uint8_t>(words[i]);
    } else if (m_nand_data_bus_width == 16) {
      out[2 * i] = static_cast<std::uint8_t>(words[i] >> 8);
      out[2 * i + 1] = static_cast<std::uint8_t>(words[i]);
    } else {
      internal_error_npfl("Invalid Data Bus Width", 4089);
    }
  }
  return true;
}

bool PGME_NPFL_ALGORITHM::read_status_words(std::uint32_t count, std::uint32_t* value) {
  if (count == 0 || count > 4) internal_error_npfl("count > 0 && count <= 4", 4120);
  *value = 0;
  // The first word read ends up most significant: on an 8-bit bus four reads are shifted by 24,
  // 16, 8 and 0.
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t word = 0;
    if (!read_word(&word)) return false;
    *value |= word << (m_nand_data_bus_width * (count - 1 - i));
  }
  return true;
}

bool PGME_NPFL_ALGORITHM::node_delay(std::uint32_t microseconds) {
  return node_ok(sld_node_delay(m_node, microseconds));
}

bool PGME_NPFL_ALGORITHM::read_status(std::uint32_t* status, bool rewrite_check) {
  *status = 0;
  if (!send_command(0x70)) return false;
  // A failed delay does not stop the status read; it is kept in ok and fails the result at the
  // end.
  bool ok = node_delay(m_small_page ? kSmallPageWaitUs : settings().read_wait_us);
  if (!read_status_words(1, status)) return false;
  // Bit 7 clear means write-protected, bit 6 set means ready and bit 0 set means the operation
  // failed. So 0xE0 passes, 0xE1 fails, and 0x60 ends here without polling.
  if ((*status & 0x80) == 0) {
    status_message("Device is write-protected");
    return false;
  }
  GEN_STOPWATCH watch(true);
  // The flash keeps putting out its status after one 0x70, so polling only repeats the read. If it
  // is still busy once the stopwatch exceeds 2,000,000 microseconds, the result is false without a
  // message.
  while ((*status & 0x40) == 0) {
    if (watch.lap_us() > 2000000) return false;
    if (!read_status_words(1, status)) return false;
  }
  // Bit 3 is a hint that leaves the result alone, and it is looked at only for large pages with
  // ECC on.
  if (!settings().ecc_disabled && !m_small_page && rewrite_check && (*status & 0x08) != 0)
    status_message("Device recommends to rewrite");
  return ok && (*status & 0x01) == 0;
}

// Opens a page for reading at the address set_address stored; the data is read afterwards. Small
// pages have separate commands for the second half (0x01) and the spare (0x50), and second_half
// wins if both are given. Large pages start with 0x00 and reach the spare through the column.
bool PGME_NPFL_ALGORITHM::start_page_read(bool second_half, bool spare, bool command_only) {
  std::uint32_t command = 0x00;
  if (m_small_page && second_half)
    command = 0x01;
  else if (m_small_page && spare)
    command = 0x50;
  if (!send_command(command)) return false;
  if (command_only) return true;
  if (!send_address_cycles(4)) return false;
  // A small-page flash starts its array read after the last address cycle. A large-page flash
  // needs 0x30 first, so its wait may begin only after that command.
  if (m_small_page) return node_delay(kSmallPageWaitUs);
  return send_command(0x30) && node_delay(settings().read_wait_us);
}

// Polls the loader's access word until bit 16 is set. With wait false one successful scan is
// enough whatever bit 16 says, and the caller has to test the bit in information.
bool PGME_NPFL_ALGORITHM::wait_flash_access(std::uint32_t* information, bool wait) {
  const std::time_t start = gen_get_time_sec();
  for (;;) {
    bool result = false;
    bool again = false;
    PGME_SLD_CAPTURES::SCOPE scope(m_captures);
    // A failed load or scan is not retried: again stays false and the loop returns false after the
    // pause.
    if (load_node_instruction(kAccess)) {
      std::uint32_t in[1] = {0};
      std::uint32_t* out = m_captures.take(1);
      result = dr(settings().access_scan_bits, in, out) && flush_node();
      if (result) {
        *information = out[0];
        if ((out[0] & (1u << 16)) == 0 && wait) {
          post_pfl(make_msg_IPGME_DISPLAY_SIID(1, "not ready - waiting for pfl_flash_access_granted to be asserted"));
          again = true;
        }
      }
    }
    // The limit is tested before the result, so a pass that ends after more than 60 seconds gives
    // false whatever it read. The half-second pause below follows a successful pass as well.
    if (gen_get_time_sec() - start > 60) {
      post_pfl(make_msg_EPGME_FLASH_ACCESS_TIME_OUT());
      return false;
    }
    gen_sleep_us(500000);
    if (!again) return result;
  }
}

// ---------------------------------------------------------------------------
// Selection and the device count.

namespace {

PGM_DEVICE* flash_device_of(const PGM_CHAIN_ELEMENT* element, std::uint32_t flash_index) {
  const std::uint32_t first = element->is_multiple_flash() ? element->get_n_page_before_flash_index(flash_index) : 0;
  // A flash without children gives null, which select_devices takes as the end of the element's
  // flashes. For a single-flash element the index is ignored.
  if (element->is_multiple_flash() && element->get_n_children_in_one_flash(flash_index) == 0) return nullptr;
  return element->get_sec_device(first);
}

bool loader_or_flash(const PGM_CHAIN_ELEMENT* element) {
  return (element->get_flags() & (kLoaderFlag | kFlashFlag)) != 0;
}

}  // namespace

// Decides for each chain element whether the next steps address it and hands the result to the
// chain object, also when nothing matched. kNpflAll as address or position means no limit. advance
// lets the search move m_flash_index to later flashes of an element; the result tells whether at
// least one element was selected.
bool PGME_NPFL_ALGORITHM::select_devices(std::uint32_t address, std::uint32_t op_mask, std::uint32_t position,
                                         bool advance, bool reset_flash_index) {
  if (position == kNpflAll) m_n_active = 0;
  bool any = false;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t pos = element->get_position();
    if (pos >= chain_size()) continue;
    PGME_ALG_OP_MASK& state = m_device_states[pos];
    // Cleared before the checks, so an element that a continue skips cannot stay selected from an
    // earlier call.
    state.set_flag(0, false);
    if (!loader_or_flash(element)) continue;
    if (element->get_n_children() < 1) internal_error_npfl("element->get_n_children() >= 1", 253);
    if (reset_flash_index) m_flash_index = 0;
    const PGM_DEVICE* device = flash_device_of(element, m_flash_index);
    if (device == nullptr) internal_error_npfl("device != NULL", 255);
    if (!m_family_mask->test(device->get_user_family_type())) continue;
    bool selected = false;
    for (;;) {
      std::uint32_t first = 0;
      std::uint32_t count = element->get_n_children();
      if (element->is_multiple_flash()) {
        first = element->get_n_page_before_flash_index(m_flash_index);
        count = element->get_n_children_in_one_flash(m_flash_index);
      }
      for (std::uint32_t k = first; k < first + count && !selected; ++k) {
        const std::uint32_t mask = element->get_child_operation_mask(k);
        if (mask == 0) continue;
        if (position == kNpflAll) ++m_n_active;
        const std::uint64_t start = element->get_child_start_addr(k);
        const std::uint64_t end = start + (element->get_child_bitstream_size(k) + 7) / 8;
        // The end is exclusive and bits round up to bytes: a 12-bit child at 0x20000 covers
        // 0x20000 and 0x20001. An empty child matches only when no address is asked for.
        const bool in_range = address == kNpflAll || (start <= address && address < end);
        selected = in_range && (op_mask & mask) != 0 && (position == kNpflAll || position == pos);
      }
      // m_flash_index is shared by the whole chain, so it stops moving once an earlier element has
      // been selected; a later move would no longer match the flash chosen there.
      if (selected || !element->is_multiple_flash() || !advance || any) break;
      if (flash_device_of(element, m_flash_index + 1) == nullptr) break;
      ++m_flash_index;
    }
    state.set_flag(0, selected);
    any = any || selected;
  }
  m_jtag_chain_ref->set_padding(position);
  m_jtag_chain_ref->set_mask(m_device_states.get());
  m_current_device_index = position;
  return any;
}

std::uint32_t PGME_NPFL_ALGORITHM::count_devices_for_operation(std::uint32_t op_mask, std::uint64_t, bool enable) {
  // Rebuilt on each call and left empty when enable is false. It gets one position per counted
  // element, in chain order.
  m_flash_positions.clear();
  if (!enable) return 0;
  std::uint32_t count = 0;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    if (!loader_or_flash(element) || !m_family_mask->test(kNandFamily)) continue;
    const PGM_DEVICE* flash = element->get_sec_device(0);
    if (flash == nullptr || flash->get_user_family_type() != kNandFamily) continue;
    // The search starts at the child this call returns, or at child 0 if the answer is negative.
    // The break below counts an element once, however many of its children match.
    const int first = element->find_cfi_device_page(0);
    for (std::uint32_t k = first < 0 ? 0 : static_cast<std::uint32_t>(first); k < element->get_n_children(); ++k) {
      if ((element->get_child_operation_mask(k) & op_mask) == 0) continue;
      ++count;
      m_flash_positions.push_back(element->get_position());
      break;
    }
  }
  return count;
}

// ---------------------------------------------------------------------------
// Initialization and identification.

void PGME_NPFL_ALGORITHM::read_settings() {
  // Has to run before the flash is addressed: the read wait (70 microseconds with ECC, 25 without)
  // and the ECC flag steer the later reads, set_features and the bus check in initialize. Fields
  // not assigned here, such as ip_version, keep their value.
  SETTINGS& s = settings();
  const bool ecc = cfg_user_ini_is_on(79, false);
  s.full_chip_erase = cfg_is_on("PGME_NPFL_FULL_CHIP_ERASE", false);
  s.ecc_disabled = !ecc;
  s.read_wait_us = ecc ? 70 : 25;
  s.disable_verify_with_header = cfg_is_on("PGME_NPFL_DISABLE_VERIFY_WITH_HEADER", true);
  s.extended_debug = cfg_is_on("PGME_NPFL_EXTENDED_DEBUG", false);
  if (s.full_chip_erase) pgme_debug_log("Enabled the option for the full-chip erase including RBA");
  if (s.disable_verify_with_header) pgme_debug_log("Disabled verify with header");
  if (s.extended_debug) pgme_debug_log("Extended debug message ON");
  if (!ecc) pgme_debug_log("Disabled ECC generation, detection, and correction");
}

bool PGME_NPFL_ALGORITHM::discover(std::uint32_t position) {
  std::uint32_t count = 0;
  const SLD_DEVICE_ID* devices = nullptr;
  SLD_ERROR listed = SLD_OK;
  // Without a good list the search ends here, since devices is indexed by chain position below.
  if (!pgme_sld_device_list(m_hardware_name, chain_size(), true, &count, &devices, &listed)) {
    if (!m_quiet) pgme_report_device_list_length(count, devices, chain_size(), listed);
    return false;
  }
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t pos = element->get_position();
    // Past these two checks every path returns, so only the first active element that fits
    // position is set up.
    if (pos >= chain_size() || !is_active(pos)) continue;
    if (position != kNpflAll && pos != position) continue;
    PGME_LOADER_NODE node;
    const SLD_ERROR code =
        pgme_find_loader_node(m_hardware_name, devices[pos], pgme_loader_node_type(PGME_LOADER_NAND), -1, &node);
    // Recorded ahead of the error check, so that terminate closes the hub even when no node was
    // found on it.
    m_hub[pos] = node.hub;
    m_hub_open[pos] = node.hub_open;
    if (node.hub_open) pgme_debug_log("Detected hardware: %s node count->%u", m_hardware_name, node.node_count);
    if (code != SLD_OK || !node.found) {
      if (code != SLD_OK) m_npfl_node_found = false;
      if (!m_quiet) post_pfl(make_msg_EPGME_SFL_NOT_FOUND(static_cast<int>(pos + 1)));
      return false;
    }
    m_npfl_node_found = true;
    m_loader_position = pos;
    element->set_flags(element->get_flags() | kLoaderFlag);
    settings().ip_version = node.info.version;
    pgme_debug_log("Device %u NPFL IP is version %u", pos + 1, node.info.version);
    const SLD_ERROR opened = sld_node_open(node.hub, node.index, &m_node);
    if (opened != SLD_OK) {
      if (!m_quiet) pgme_report_sld_error(opened);
      return false;
    }
    // From here on an early return leaves the node open, and terminate or the destructor unlocks
    // and closes it.
    m_node_open = true;
    m_node_instruction = 15;
    const SLD_ERROR rc = sld_node_lock_manual(m_node, 0);
    if (rc != SLD_OK && rc != SLD_ERR_ALREADY_LOCKED) {
      // Driving the flash through a node that another user holds could mix
      // two users' cycles on the flash pins.
      pgme_report_sld_error(rc);
      return false;
    }
    std::uint32_t info = 0;
    if (!wait_flash_access(&info, true)) {
      pgme_debug_log("Failed to read PFL info");
      return false;
    }
    pgme_debug_log("PFL info is 0x%08X", info);
    // Bits 0-13 give the area's start in steps of 128 KiB, bit 14 is set for large pages and bit
    // 15 for a 16-bit bus. 0x143F0 means start 0x7E00000, large pages and an 8-bit bus, with bit
    // 16 showing that access was granted.
    m_rba_start = (info & 0x3FFFu) << 17;
    // Page type and bus width are provisional: reading the silicon id needs them, and
    // identify_flash then replaces both from the matching table record.
    m_small_page = ((info >> 14) & 1u) == 0;
    m_nand_data_bus_width = ((info >> 15) & 1u) != 0 ? 16 : 8;
    status_message(format("Reserved block start address (in byte addressing) specified in the PFL IP is 0x%08X",
                          m_rba_start));
    std::uint32_t file_start = 0;
    std::uint32_t file_length = 0;
    // If the file gives no such information, the comparison is skipped. A mismatch stops the run,
    // because the later area checks use the loader's start address, not the file's.
    if (element->get_nrb_info(&file_start, &file_length, 0)) {
      status_message(format(
          "Reserved block start address (in byte addressing) specified in the POF file is 0x%08X", file_start));
      if (file_start != m_rba_start) {
        status_message("Reserved block start address mismatch - operation aborted");
        return false;
      }
    }
    return true;
  }
  return false;
}

bool PGME_NPFL_ALGORITHM::set_features() {
  if (!send_command(0xEF) || !send_address_byte(0x90)) return false;
  if (!load_node_instruction(kDataIn)) return false;
  // The first parameter switches the flash's own ECC. With ECC disabled 0x00 is still written, so
  // that an earlier setting in the flash does not remain in force.
  const std::uint32_t parameters[4] = {settings().ecc_disabled ? 0x00u : 0x08u, 0, 0, 0};
  for (std::uint32_t p : parameters)
    if (!data_scan(8, p)) return false;
  return node_delay(1);
}

// The order matters: read_settings supplies the wait times, the hub lists need their size before
// discover stores into them, and images_fit needs the sizes that identify_flash finds. A failure
// closes nothing that discover opened; that is left to terminate.
bool PGME_NPFL_ALGORITHM::initialize(std::uint32_t position) {
  const bool work = select_devices(kNpflAll, kNpflAll, position, true, false);
  read_settings();
  m_hub.assign(chain_size(), 0);
  m_hub_open.assign(chain_size(), false);
  m_hardware_name = pgme_sld_hardware_name(m_hardware_id, m_quiet);
  if (m_hardware_name == nullptr || !work || !discover(position)) return step_result(false);
  if (!select_devices(kNpflAll, kNpflAll, position, false, false)) return false;
  // 0xFF resets the flash so that it leaves any mode it was in before the id is read. A failure
  // here is not returned; the identification that follows decides.
  if (node_delay(100) && send_command(0xFF)) (void)node_delay(1000);
  // An image the flash cannot hold whole is refused before anything is
  // erased (a quiet probe only names the flash).
  const bool identified = identify_flash() && (m_quiet || images_fit());
  if (identified && m_small_page && m_nand_data_bus_width == 16 && !settings().ecc_disabled) {
    // The spare layout of the host's ECC is defined for an 8-bit bus only.
    status_message("ECC is not supported on a small-page NAND flash with a 16-bit data bus");
    return false;
  }
  // Small-page flashes get no feature command, so for them identification alone gives the result.
  if (m_small_page || !identified) return step_result(identified);
  return step_result(set_features());
}

bool PGME_NPFL_ALGORITHM::identify_flash() {
  const std::uint32_t wait = m_small_page ? kSmallPageWaitUs : settings().read_wait_us;
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  // After 0x90 and address 0x00 the flash puts out two id words. Reads of 0x2C and 0xF1 give id
  // 0x2CF1, and both bytes have to match a table record.
  const bool ok = send_command(0x90) && send_address_byte(0x00) && node_delay(wait) && read_word(&first) &&
                  read_word(&second);
  const std::uint32_t id = (first << 8) | second;
  pgme_debug_log("The NAND flash silicon id is 0x%08X or %d", id, static_cast<int>(id));
  if (!ok) return false;
  const PGMIO_NAND_PARAMETERS* match = nullptr;
  std::uint32_t k = 3;
  // After a match the loop still raises k before it tests match, hence the decrement further down.
  // The inner break leaves only the record loop.
  for (; k <= 10 && match == nullptr; ++k) {
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(273 + k);
    if (device == nullptr) internal_error_npfl("device != NULL", 792);
    const PGMIO_PCF_FILE_INFO& info = device->get_pcf_info()->get_pcf_file_info(device->get_name()).at(0);
    for (const PGMIO_NAND_PARAMETERS& record : info.get_nand_parameters())
      if (record.field[0] == ((id >> 8) & 0xFF) && record.field[1] == (id & 0xFF)) {
        match = &record;
        break;
      }
  }
  if (match == nullptr) {
    std::uint32_t device = 0;
    for (const PGM_CHAIN_ELEMENT* element : *m_chain)
      if (is_active(element->get_position())) {
        device = element->get_position() + 1;
        break;
      }
    if (!m_quiet)
      post_pfl(make_msg_EPGME_PROCESSING_ERROR(
          format("unsupported NAND flash device (silicon ID 0x%04X) on device %u", id, device).c_str()));
    return false;
  }
  --k;
  // k also gives the size: a match at k = 7 means 0x8000000 bits (128 Mbit), and k = 10 means 1
  // Gbit.
  m_nand_density = 0x100000u << k;
  m_nand_block_count = match->field[25];
  m_nand_pages_per_block = match->field[26];
  m_nand_data_bus_width = match->field[27];
  m_nand_spare_size = match->field[28];
  m_nand_bad_block_marker = match->field[29];
  m_small_page = match->small_page != 0;
  // A zero in one of these fields would be a divisor below, so such a record fails the
  // identification.
  if (m_nand_block_count == 0 || m_nand_pages_per_block == 0 ||
      (m_nand_data_bus_width != 8 && m_nand_data_bus_width != 16))
    return false;
  // Block and page sizes count bus words, not bytes. 1 Gbit on 8 bits with 1024 blocks of 64 pages
  // gives 131072 per block and 2048 per page; a spare of 64 makes the full page 2112.
  m_nand_block_size = m_nand_density / m_nand_data_bus_width / m_nand_block_count;
  m_nand_block_spare_size = m_nand_pages_per_block * m_nand_spare_size;
  m_nand_page_size = m_nand_block_size / m_nand_pages_per_block;
  m_nand_single_page_size = m_nand_page_size + m_nand_spare_size;

  const std::uint32_t bytes = m_nand_density / 8;
  // Two percent of the flash, rounded up to 128 KiB. For 1 Gbit, 2684354 bytes become 0x2A0000.
  // With the start at 0x7D60000 the inclusive end is 0x7FFFFFF, and with 1024 blocks the area is
  // blocks 1003 to 1023.
  std::uint32_t rba = (2 * bytes) / 100;
  rba = (rba + 0x1FFFFu) & ~0x1FFFFu;
  m_rba_end = m_rba_start + rba - 1;
  // In bytes, unlike m_nand_block_size, because the area limits are byte addresses.
  const std::uint32_t per_block = bytes / m_nand_block_count;
  m_rba_first_block = m_rba_start / per_block;
  m_rba_last_block = m_rba_end / per_block;
  pgme_debug_log("RBA size is 0x%08X or %d", rba, static_cast<int>(rba));
  pgme_debug_log("RBA start byte address is 0x%08X or %d", m_rba_start, static_cast<int>(m_rba_start));
  pgme_debug_log("RBA end byte address is 0x%08X or %d", m_rba_end, static_cast<int>(m_rba_end));
  pgme_debug_log("The RBA first block address is located at 0x%08X or %d", m_rba_first_block,
                 static_cast<int>(m_rba_first_block));
  pgme_debug_log("The RBA last block address is located at 0x%08X or %d", m_rba_last_block,
                 static_cast<int>(m_rba_last_block));
  return true;
}

// Needs the density and area limits from identify_flash. It posts errors without testing m_quiet,
// since initialize skips it for a quiet probe.
bool PGME_NPFL_ALGORITHM::images_fit() {
  const std::uint64_t flash_bytes = m_nand_density / 8;
  const std::uint32_t data_ops = PGM_OP_PROGRAM | PGM_OP_VERIFY | PGM_OP_BLANK_CHECK | PGM_OP_EXAMINE;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    if (!is_active(element->get_position())) continue;
    const int nand = nand_child(element);
    if (nand < 0) continue;
    for (std::uint32_t k = static_cast<std::uint32_t>(nand); k < element->get_n_children(); ++k) {
      const std::uint32_t ops = element->get_child_operation_mask(k);
      if (ops == 0) continue;
      const std::uint64_t start = element->get_child_start_addr(k);
      const std::uint64_t bytes = (element->get_child_bitstream_size(k) + 7) / 8;
      if (bytes == 0) continue;
      const std::uint64_t end = start + bytes;  // exclusive
      const unsigned device = element->get_position() + 1;
      // Applies to a child with any operation set. An image that ends exactly at the last byte of
      // the flash passes.
      if (end > flash_bytes) {
        post_pfl(make_msg_EPGME_PROCESSING_ERROR(
            format("the NAND image of device %u (%llu bytes at 0x%08llX) is larger than the NAND flash (%llu bytes)",
                   device, static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(start),
                   static_cast<unsigned long long>(flash_bytes))
                .c_str()));
        return false;
      }
      // The image end is exclusive and the area end inclusive: an image ending at m_rba_start
      // passes, one byte more is refused. A child with none of the data operations may cover the
      // area.
      if ((ops & data_ops) != 0 && start <= m_rba_end && end > m_rba_start) {
        post_pfl(make_msg_EPGME_PROCESSING_ERROR(
            format("the NAND image of device %u (%llu bytes at 0x%08llX) reaches the reserved block area "
                   "(0x%08X - 0x%08X), which holds no image data",
                   device, static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(start),
                   m_rba_start, m_rba_end)
                .c_str()));
        return false;
      }
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Termination and naming.

bool PGME_NPFL_ALGORITHM::terminate(std::uint32_t position) {
  // A release the node did not take leaves the flash with the loader: it
  // is reported and fails the termination, which still closes everything.
  bool released = true;
  if (m_node_open) {
    SLD_ERROR rc = SLD_OK;
    // The release scan needs the node lock, so the unlock comes after it. If the scan fails, rc
    // holds its code and the unlock is skipped.
    if (load_node_instruction(kRelease, &rc)) rc = sld_node_unlock(m_node);
    // The flush carries the release out.
    const SLD_ERROR flushed = m_captures.flush(m_node);
    // The earlier error wins; the flush result counts only if release and unlock worked.
    if (rc == SLD_OK) rc = flushed;
    if (rc != SLD_OK) {
      pgme_report_sld_error(rc);
      released = false;
    }
    // A node or hub the hub does not close is still held: no success.
    const SLD_ERROR closed = sld_node_close(m_node);
    // Once a failure has been reported, later ones are not posted again, but the closing goes on.
    if (closed != SLD_OK && released) {
      pgme_report_sld_error(closed);
      released = false;
    }
    // Cleared even after a failed close, so the destructor does not try again.
    m_node_open = false;
  }
  for (std::size_t k = 0; k < m_hub.size(); ++k)
    if (m_hub_open[k]) {
      const SLD_ERROR closed = sld_hub_close(m_hub[k]);
      if (closed != SLD_OK && released) {
        pgme_report_sld_error(closed);
        released = false;
      }
      m_hub_open[k] = false;
    }
  // Selects over the whole chain whatever position was given, because the loop below looks for the
  // first active element.
  select_devices(kNpflAll, kNpflAll, kNpflAll, false, false);
  (void)position;
  std::vector<std::uint32_t> codes;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    if (!is_active(element->get_position())) continue;
    for (PGM_INSTR_NAME i = 0; i < PGM_INSTR_COUNT; ++i) {
      // Takes the low 10 bits of each instruction of that element; all-ones entries are left out
      // of the list for open_devices.
      const std::uint32_t code = static_cast<std::uint32_t>(element->instr(i).get_data_in_dword(0, 10)) & 0x3FF;
      if (code != 0x3FF) codes.push_back(code);
    }
    break;
  }
  if (!open_devices(codes.data(), static_cast<std::uint32_t>(codes.size()))) released = false;
  // close_devices is the left operand so that it runs even when an earlier step failed.
  return close_devices(true) && released;
}

std::string PGME_NPFL_ALGORITHM::get_nand_device_name(std::string* name, std::uint32_t position) {
  PGM_CHAIN_ELEMENT* element = position < chain_size() ? (*m_chain)[position] : nullptr;
  *name = "NAND_1Gb";
  if (element == nullptr) {
    name->clear();
    return *name;
  }
  // select_devices needs a child with an operation mask, so a temporary one is set up before
  // initialize. Its 1 Gb name is only a start; the density found below decides the final name.
  element->setup_cfi_child_device(*name, 1);
  // A probe: a missing loader or flash gives an empty name, not an error.
  m_quiet = true;
  // Bits shifted right by 20 give Mbit: 0x8000000 becomes 128 and NAND_128Mb, 0x40000000 becomes
  // 1024 and NAND_1Gb.
  const std::uint32_t mbit = initialize(position) ? m_nand_density >> 20 : 0;
  m_quiet = false;
  if (mbit != 0) {
    *name = mbit < 1024 ? "NAND_" + std::to_string(mbit) + "Mb" : "NAND_" + std::to_string(mbit >> 10) + "Gb";
  } else {
    name->clear();
    element->set_flags(element->get_flags() & ~kFlashFlag);
  }
  // Also needed after a failed initialize, which may have left a hub or node open. The name is
  // already settled, so the result is not used.
  terminate(position);
  element->set_bitfield(nullptr);
  // The child set up above, not the child whose index is the position.
  element->set_child_operation_mask(0, 0);
  return *name;
}
