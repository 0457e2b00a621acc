// Serial flash loader: the hub search, the grant of the flash interface,
// identification of the flashes, erase and block protection.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core_gen.h"
#include "core_ini.h"
#include "core_msg.h"
#include "pgme_diag.h"
#include "pgme_loader_scan.h"
#include "pgme_msgs.h"
#include "pgme_serial_flash.h"
#include "pgme_sfl_algorithm.h"
#include "pgme_sfl_internal.h"
#include "pgmio_flash_manager.h"

using namespace pgme_sfl;

namespace {

// Bits count from the least significant end of byte 0, so i = 11 reads bit 3 of buffer[1].
bool bit_of(const std::uint8_t* buffer, std::uint32_t i) { return ((buffer[i / 8] >> (i % 8)) & 1u) != 0; }

// Timeouts here compare differences of this whole-second count with ">", so a limit of 5 expires
// once the difference reaches 6.
std::uint64_t now_s_sfl_identify() { return static_cast<std::uint64_t>(gen_get_time_sec()); }

// A flash that did not finish its operation in time fails the step with a
// message saying so (the step's own message says which step).
void post_still_busy_sfl(const PGM_CHAIN_ELEMENT* element, std::uint32_t timeout_s) {
  // snprintf cuts the text at the buffer size. Positions count from 0 in the code and from 1 in
  // messages, hence the + 1.
  char text[128];
  std::snprintf(text, sizeof text, "the serial configuration device behind device %u stayed busy for %u s",
                static_cast<unsigned>(element->get_position() + 1), static_cast<unsigned>(timeout_s));
  pgme_post(make_msg_EPGME_PROCESSING_ERROR(text));
}

// Device codes of serial flash children whose silicon ID is not enough.
bool needs_jedec(std::uint32_t device_code) {
  // For these codes read_silicon_id runs the JEDEC read even when the silicon ID was recognized,
  // and the JEDEC result then replaces the first one.
  return device_code == 126 || device_code == 127 || device_code == 181 || device_code == 182 || device_code == 337;
}

}  // namespace

// ---------------------------------------------------------------------------
// Hub search and grant.

bool PGME_SFL_ALGORITHM::find_sfl_hub_nodes() {
  // Every position starts from zeros, because a node position of 0 is what later tells that the
  // search found no matching node there.
  for (std::uint32_t p = 0; p < chain_size(); ++p) set_hub_info(p, 0, 0, 0);
  for (std::uint32_t p = 0; p < chain_size(); ++p) {
    if (!m_device_states[p].active()) continue;
    // The scan runs even when loading USER0 failed; both results are checked together after it.
    const bool loaded = load_instruction_to_device(PGM_INSTR_USER0, p, false);
    clear_fields(64, p, false);
    if (!chained_scan(false) || !loaded) return false;
    if (!load_instruction_to_device(PGM_INSTR_USER1, p, false)) return false;
    PGME_RAW_HUB hub;
    // The callback returns true to pass over a node and false once it has a match. A match needs
    // hub manufacturer 110 and the value 4 in bits 19 to 26 of the node word. It reads hub while
    // the search is still running, so the search must fill in the manufacturer before it calls
    // back.
    const bool read = pgme_raw_hub_search(handle(), chain_size(), p, &hub, [&](std::uint32_t j, std::uint32_t word) {
      if (hub.manufacturer != 110 || ((word >> 19) & 0xFF) != 4) return true;
      // Stored from 1 upwards, so that 0 stays free to mean "not found".
      m_sfl_node_position[p] = j + 1;
      if (m_version_from_hub_scan) {
        // The version is the top five bits. For example, 0x10200000 holds 4 in bits 19 to 26 and
        // version 2, which sets both flags below. The flags are single values for the whole chain,
        // so with several active devices the last one searched decides them.
        const std::uint32_t version = word >> 27;
        m_enhanced_sfl = version >= 1 && version <= 3;
        m_speed_mode_enhanced_sfl = version == 2 || version == 3;
      }
      return false;
    });
    if (!read) return false;
    m_hub_ir_length[p] = hub.ir_length;
    m_node_address_bits[p] = hub.address_bits;
    // One active device without a matching node fails the search for the whole chain.
    if (m_sfl_node_position[p] == 0) return false;
    pgme_debug_log("Device %d has %d nodes (extra %d bits), which SFL active at node %d, hub ir length is %d",
                   static_cast<int>(p + 1), static_cast<int>(hub.node_count), static_cast<int>(m_node_address_bits[p]),
                   static_cast<int>(m_sfl_node_position[p]), static_cast<int>(m_hub_ir_length[p]));
  }
  return true;
}

// Sends the request to every active device in one long scan and repeats it until all of them
// report the grant or the time runs out. It needs the node positions and field widths that
// find_sfl_hub_nodes stores, so that search must come first.
bool PGME_SFL_ALGORITHM::request_asmi_grant() {
  if (!load_instruction(PGM_INSTR_USER0, false)) return false;
  const std::uint32_t request = m_enhanced_sfl ? kControlGrant : 2;
  std::vector<PGM_BIT_ARRAY> fields;
  fields.reserve(2 * chain_size());
  // Width of each device's share of the scan. It stays 1 for an inactive device, which adds a
  // single bit.
  std::vector<std::uint32_t> widths(chain_size(), 1);
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    if (m_device_states[i].active()) {
      PGM_BIT_ARRAY address, value;
      address.copy(m_sfl_node_position[i], m_node_address_bits[i]);
      value.copy(request, m_hub_ir_length[i]);
      fields.push_back(address);
      fields.push_back(value);
      widths[i] = m_node_address_bits[i] + m_hub_ir_length[i];
    } else {
      fields.emplace_back(1);
    }
  }
  // Pointers are taken only after the last push_back, since growing the vector could move its
  // elements and leave them dangling.
  std::vector<PGM_BIT_ARRAY*> arrays;
  for (PGM_BIT_ARRAY& f : fields) arrays.push_back(&f);
  const std::uint64_t start = now_s_sfl_identify();
  for (;;) {
    std::unique_ptr<std::uint8_t[]> tdi;
    const std::uint32_t n_bits = build_tdi(arrays, &tdi);
    std::unique_ptr<std::uint8_t[]> tdo(new std::uint8_t[(n_bits + 7) / 8 + 1]());
    if (!access_dr(n_bits, tdi.get(), tdo.get()) || !flush()) return false;
    std::uint32_t total_bit_count = 0;
    for (std::uint32_t w : widths) total_bit_count += w;
    // The reply is cut up by these widths, so they must add up to exactly the length that
    // build_tdi produced.
    if (total_bit_count != n_bits) internal_error_sfl("total_bit_count == n_bits", 884);
    std::vector<bool> granted(chain_size(), true);
    bool all = true;
    std::uint32_t at = 0;
    // The reply starts with the last device of the chain, so the walk goes backwards. With widths
    // 10, 1 and 12, device 2 occupies bits 0 to 11, device 1 bit 12 and device 0 bits 13 to 22.
    for (std::uint32_t k = chain_size(); k-- > 0;) {
      std::uint64_t value = 0;
      for (std::uint32_t b = 0; b < widths[k] && b < 64; ++b)
        if (bit_of(tdo.get(), at + b)) value |= std::uint64_t(1) << b;
      at += widths[k];
      // A single bit carries no reply, so the device keeps its initial "granted" and cannot hold
      // up the loop.
      if (widths[k] == 1) continue;
      if (m_enhanced_sfl) {
        // The enhanced loader reports the grant in bit 11. Bit 10 is kept per device and makes
        // read_enhanced_ids try other I/O modes when the first ID read fails.
        granted[k] = (value & 0x800) != 0;
        m_multi_io_recovery[k] = (value & 0x400) != 0 ? 1 : 0;
      } else {
        granted[k] = (value & 0x8) != 0;
      }
      all = all && granted[k];
    }
    if (all) return true;
    // Checked after a complete scan, so the request goes out at least once. Each device still
    // without a grant gets its own message.
    if (now_s_sfl_identify() - start > 5) {
      for (std::uint32_t k = 0; k < chain_size(); ++k)
        if (!granted[k]) post_sfl(make_msg_EPGME_SFL_GRANTED_FAILED(static_cast<int>(k + 1)));
      return false;
    }
  }
}

// ---------------------------------------------------------------------------
// Identification.

std::uint8_t PGME_SFL_ALGORITHM::id_byte(std::uint32_t position, std::uint32_t width, std::uint32_t k) const {
  // Byte k lies k bytes below the top of the capture, least significant bit highest. With width 41
  // and k = 0, capture bit 40 becomes bit 0 and capture bit 33 becomes bit 7. With width 33 and k
  // = 2 the byte comes from bits 16 down to 9.
  const PGM_BIT_ARRAY& c = (*m_chain)[position]->vdata();
  std::uint8_t b = 0;
  for (std::uint32_t j = 0; j < 8; ++j)
    if (c.get(width - 1 - 8 * k - j)) b = static_cast<std::uint8_t>(b | (1u << j));
  return b;
}

// An image must fit the flash, and both must lie on the same side of 256 Mbit: a 128 Mbit image is
// refused for a 256 Mbit flash but accepted for a 128 Mbit one. Without a flash record the answer
// is false.
bool PGME_SFL_ALGORITHM::image_size_ok(std::uint32_t index, const PGM_CHAIN_ELEMENT* element, bool legacy) {
  const PGMIO_FLASH_RECORD* r = record(index);
  if (r == nullptr) return false;
  const std::uint32_t image = image_bits(element);
  const std::uint32_t flash = r->size_bits;
  if (legacy) {
    // Only the legacy loader lets the setting lift the 256 Mbit rule.
    if (image <= flash)
      return cfg_is_on("PGME_ALLOW_ALL_SMALLER_FILE", false) || flash < k256Mbit || image >= k256Mbit;
    // Reached when the image is larger than the flash. That passes in one case: a 16 Mbit image on
    // a flash whose record has half_size_image set.
    return r->half_size_image && image == k16Mbit;
  }
  return image <= flash && !(image < k256Mbit && flash >= k256Mbit);
}

void PGME_SFL_ALGORITHM::display_siid(std::uint32_t index) {
  const PGMIO_FLASH_RECORD* r = record(index);
  if (r == nullptr) return;
  // Only the first four characters of each name are compared, so longer names with the same start
  // match as well. Those flashes show quad_device_code instead of the silicon ID.
  const bool own_quad = std::strncmp(m_flash_manager->sfl_get_manufacturer_name(index), "MORVANE", 4) == 0 &&
                        std::strncmp(m_flash_manager->sfl_get_device_name(index), "KFDQ", 4) == 0;
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", own_quad ? r->quad_device_code : r->silicon_id);
  post_sfl(make_msg_IPGME_DISPLAY_SIID(static_cast<int>(index + 1), text));
}

// Returns kAll when the hub search or the grant fails, 0 when a later step fails and 1 on success,
// so a caller must not treat every nonzero value as success.
std::uint32_t PGME_SFL_ALGORITHM::check_silicon_id(std::uint32_t device_index) {
  // The arrays belong to this object and are rebuilt on each call to fit the chain. They must
  // exist before the grant is requested, because request_asmi_grant writes m_multi_io_recovery.
  delete[] m_multi_io_recovery;
  delete[] m_backup_active_device;
  delete[] m_asc_mode_info;
  m_multi_io_recovery = new std::uint8_t[chain_size()]();
  m_backup_active_device = new std::uint8_t[chain_size()]();
  m_asc_mode_info = new std::uint32_t[chain_size()]();
  for (std::uint32_t i = 0; i < chain_size(); ++i) m_asc_mode_info[i] = (*m_chain)[i]->get_asc_mode_info();
  if (!find_sfl_hub_nodes() || !request_asmi_grant()) return kAll;
  (void)select_devices(0, kAll, 0, kAll);
  // Identification runs with the address mode bit cleared in all devices. It is set further down,
  // once the flashes are known.
  if (!set_loader_address_mode(device_index, false)) return 0;
  // A flash still busy with what an earlier run left it doing (an erase
  // that run did not wait for) answers no identification.
  if (m_enhanced_sfl && !wait_idle_before_identification(device_index)) return 0;

  if (!m_enhanced_sfl) {
    backup_active_devices();
    bool all = true;
    // Devices are identified one at a time, with only the current one marked active, and the loop
    // ends at the first failure. The saved active flags are restored either way.
    for (std::uint32_t i = 0; i < chain_size() && all; ++i) {
      if (!m_backup_active_device[i]) continue;
      pgme_debug_log("Reading ID of Device %d", static_cast<int>(i));
      m_device_states[i].set_flag(0, true);
      bool ok = read_legacy_silicon_id(device_index, i);
      // A status register write needs a write enable directly before it. The delay counts
      // microseconds, so the flash gets 15 ms to finish.
      if (ok && record(i)->clear_status_after_identification)
        ok = send_flash_opcode(kAll, PGME_SF_WRITE_ENABLE) && write_status_register(device_index) && delay(15000);
      m_device_states[i].set_flag(0, false);
      all = ok;
    }
    restore_active_devices();
    return all ? 1 : 0;
  }

  std::uint32_t r = read_enhanced_ids(device_index) ? 1 : 0;
  // A name query needs just the identity, so it skips the version check and the switch to
  // four-byte addresses.
  if (r == 0 || m_name_query) return r;
  bool any_four_byte = false;
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    if (!m_backup_active_device[i]) continue;
    // A missing version table counts as a wrong version. The loop goes on after a mismatch, so
    // each device concerned gets its message before the call fails.
    if (four_byte(i) && (m_sfl_version == nullptr || m_sfl_version[i] != 3)) {
      pgme_debug_log("Device %d must be loaded with SFL version 3", static_cast<int>(i + 1));
      post_sfl(make_msg_EPGME_INCOMPATIBLE_SFL_IP(256, static_cast<int>(i + 1)));
      r = 0;
    }
    if (r == 1 && four_byte(i)) any_four_byte = true;
  }
  if (r == 0) return 0;
  if (!any_four_byte) return r;
  (void)select_devices(0, kAll, 0, kAll);
  // Loader and flash must agree on the address width, so both are switched, the loader first. From
  // then on erase_sector sends 32-bit addresses to these devices.
  if (!set_loader_address_mode(device_index, true)) return 0;
  (void)select_devices(0, kAll, 0, kAll);
  return set_flash_four_byte_mode(device_index) ? r : 0;
}

// Tries the one-byte silicon ID first and falls back to the JEDEC ID when the database does not
// know it. In a name query the size check and all messages are left out.
bool PGME_SFL_ALGORITHM::read_legacy_silicon_id(std::uint32_t device_index, std::uint32_t position) {
  clear_fields(41, device_index, true);
  // A field longer than one bit marks a device that takes part; the others hold a single bit and
  // get no opcode.
  for (PGM_CHAIN_ELEMENT* element : *m_chain)
    if (element->pdata().n_bits() > 1) put_opcode_address(PGME_SF_SILICON_ID, &element->pdata(), 0, 0);
  if (!legacy_sequence() || !packed_scan(true)) return false;
  const PGM_CHAIN_ELEMENT* element = (*m_chain)[position];
  const std::uint8_t siid = id_byte(position, 41, 0);
  bool recognized = m_flash_manager->flash_id_database_mapping(true, position, &siid);
  if (!recognized) recognized = read_legacy_jedec_id(device_index, position);
  if (recognized && !m_name_query && !image_size_ok(position, element, true)) recognized = false;
  if (!recognized) {
    if (!m_name_query) post_sfl(make_msg_EPGME_DEVICE_SIID_ERROR(static_cast<int>(position + 1)));
    return false;
  }
  if (!m_name_query) display_siid(position);
  return true;
}

// Fallback for read_legacy_silicon_id. It posts nothing on failure, as its caller reports the
// error.
bool PGME_SFL_ALGORITHM::read_legacy_jedec_id(std::uint32_t device_index, std::uint32_t position) {
  clear_fields(33, device_index, true);
  for (PGM_CHAIN_ELEMENT* element : *m_chain)
    if (element->pdata().n_bits() > 1) put_opcode_address(PGME_SF_JEDEC_ID, &element->pdata(), 0, 0);
  if (!legacy_sequence() || !packed_scan(true)) return false;
  const std::uint8_t bytes[3] = {id_byte(position, 33, 0), id_byte(position, 33, 1), id_byte(position, 33, 2)};
  return m_flash_manager->flash_id_database_mapping(false, position, bytes);
}

// Identifies the active devices one by one. When the first read fails and the grant reply had
// flagged the device for recovery, the read is repeated in I/O mode 4 and then in mode 2.
bool PGME_SFL_ALGORITHM::read_enhanced_ids(std::uint32_t device_index) {
  backup_active_devices();
  bool all = true;
  for (std::uint32_t p = 0; p < chain_size() && all; ++p) {
    if (!m_backup_active_device[p]) continue;
    m_device_states[p].set_flag(0, true);
    pgme_debug_log("Reading ID of Device %d", static_cast<int>(p));
    const bool may_recover = m_multi_io_recovery[p] != 0;
    // Keeps the first failure silent while a recovery attempt can still follow.
    m_quiet_id = may_recover;
    bool ok = load_read_id_command(device_index, p, false) && read_silicon_id(device_index, p, false);
    if (ok) {
      if (!m_name_query && record(p)->configure_after_identification) ok = configure_flash_device(p, true);
    } else if (may_recover) {
      for (std::uint32_t mode : {4u, 2u}) {
        m_recovery_io_mode = mode;
        // Mode 2 is the last attempt, so only its failure is reported. A device that fails all
        // three reads thus produces one message, not three.
        m_quiet_id = mode == 4;
        (void)configure_flash_device(p, false);
        // Success is judged by this read and not by the configuration call before it, whose result
        // is ignored. The device is configured once more after the ID was recognized.
        if (load_read_id_command(device_index, p, false) && read_silicon_id(device_index, p, false)) {
          ok = configure_flash_device(p, true);
          break;
        }
      }
    }
    m_quiet_id = false;
    if (ok && record(p)->clear_status_after_identification)
      ok = send_flash_opcode(kAll, PGME_SF_WRITE_ENABLE) && write_status_register(device_index) && delay(15000);
    m_device_states[p].set_flag(0, false);
    all = ok;
  }
  restore_active_devices();
  return all;
}

// First half of an ID read. read_silicon_id must follow with the same jedec value, since the two
// use matching loader instructions: 2 then 0x20, or 0x400 then 0x800.
bool PGME_SFL_ALGORITHM::load_read_id_command(std::uint32_t, std::uint32_t position, bool jedec) {
  clear_fields(jedec ? 32 : 40, position, false);
  put_opcode_address(jedec ? PGME_SF_JEDEC_ID : PGME_SF_SILICON_ID, &(*m_chain)[position]->pdata(), 0, 0);
  pgme_debug_log(jedec ? "Load read device ID instruction Device %d" : "Load read siid instruction Device %d",
                 static_cast<int>(position));
  const bool ok = loader_access_to_device(jedec ? 0x400 : 2, position);
  // The scan comes first in the condition, so it runs even when the loader instruction failed.
  return chained_scan(false) && ok;
}

// Second half of an ID read: captures the answer and looks it up. For the silicon ID it may call
// itself once with jedec set; that call returns before the fallback, so the recursion goes no
// deeper.
bool PGME_SFL_ALGORITHM::read_silicon_id(std::uint32_t device_index, std::uint32_t position, bool jedec) {
  const std::uint32_t width = jedec ? 33 : 41;
  clear_fields(width, position, true);
  put_opcode_address(jedec ? PGME_SF_JEDEC_ID : PGME_SF_SILICON_ID, &(*m_chain)[position]->pdata(), 0, 0);
  pgme_debug_log(jedec ? "Push read device ID instruction Device %d" : "Push siid instruction Device %d",
                 static_cast<int>(position));
  if (!loader_access_to_device(jedec ? 0x800 : 0x20, position)) return false;
  if (!chained_scan(true)) return false;
  const std::uint8_t bytes[3] = {id_byte(position, width, 0), id_byte(position, width, 1),
                                 id_byte(position, width, 2)};
  pgme_debug_log("Memory info 0x%X, 0x%X, 0x%X", bytes[2], bytes[1], bytes[0]);
  if (jedec) {
    const bool recognized = m_flash_manager->flash_id_database_mapping(false, position, bytes);
    if (recognized) {
      const PGMIO_FLASH_RECORD* r = record(position);
      // Shifting by 20 turns bits into Mbit: 134217728 bits print as 128.
      pgme_debug_log("Device %d has flash %s - %d Mbits, %d KBytes sector, %d die", static_cast<int>(position + 1),
                     m_flash_manager->sfl_get_device_name(position), static_cast<int>(r->size_bits >> 20),
                     static_cast<int>(r->sector_size / 1024), static_cast<int>(r->die_count));
    }
    return recognized;
  }
  const PGM_CHAIN_ELEMENT* element = (*m_chain)[position];
  const PGM_DEVICE* child = element->get_sec_device(0);
  bool recognized = m_flash_manager->flash_id_database_mapping(true, position, bytes);
  // The JEDEC result is final. A flash whose silicon ID was known is still refused if its device
  // code requires the JEDEC read and that read fails.
  if (!recognized || (child != nullptr && needs_jedec(child->get_device_enum())))
    recognized = load_read_id_command(device_index, position, true) && read_silicon_id(device_index, position, true);
  if (recognized && !m_name_query && !image_size_ok(position, element, false)) recognized = false;
  if (!recognized) {
    // Only the outer silicon ID call posts the error, because the JEDEC call has already returned
    // above.
    if (!m_name_query && !m_quiet_id) post_sfl(make_msg_EPGME_DEVICE_SIID_ERROR(static_cast<int>(position + 1)));
    return false;
  }
  if (!m_name_query) display_siid(position);
  return true;
}

// Sends one bit per device: 1 for an active four-byte device that device_index covers, 0 for every
// other. A call for a single device therefore sends 0 to the rest of the chain.
bool PGME_SFL_ALGORITHM::set_loader_address_mode(std::uint32_t device_index, bool enable) {
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    PGM_CHAIN_ELEMENT* element = (*m_chain)[i];
    const bool visited = device_index == kAll || device_index == i;
    element->pdata().init_array(false, 1);
    element->vdata().init_array(false, 1);
    if (visited && enable && m_device_states[i].active() && four_byte(i)) element->pdata().set(0, true);
  }
  if (!loader_access(kControlAddressMode) || !chained_scan(false)) return false;
  (void)select_devices(0, kAll, 0, kAll);
  // Ends with kControlGrant, the same value with which the enhanced loader requests the grant.
  return write_sfl_control(kControlGrant);
}

// Sends the enter-four-byte opcode to the active devices that need it, after a write enable. The
// flags it clears are not restored here, so a later step that needs those devices must select them
// again.
bool PGME_SFL_ALGORITHM::set_flash_four_byte_mode(std::uint32_t device_index) {
  if (!send_flash_opcode(kAll, PGME_SF_WRITE_ENABLE)) return false;
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    PGM_CHAIN_ELEMENT* element = (*m_chain)[i];
    const bool visited = device_index == kAll || device_index == i;
    const bool target = visited && m_device_states[i].active() && four_byte(i);
    if (visited && !target) m_device_states[i].set_flag(0, false);
    // Targets get room for a bare 8-bit opcode, the others a single bit.
    element->pdata().init_array(false, target ? 8 : 1);
    element->vdata().init_array(false, 1);
    if (target) put_opcode_address(PGME_SF_ENTER_4BYTE, &element->pdata(), 0, 0);
  }
  if (!loader_access(1) || !chained_scan(false)) return false;
  return loader_access(16) && chained_scan(false);
}

// ---------------------------------------------------------------------------
// Status register.

std::uint32_t PGME_SFL_ALGORITHM::status_from(const PGM_BIT_ARRAY& capture) const {
  // Status bit k sits at capture bit 16 - k. Captures with bits 16 and 14 set give 0x05. Capture
  // bit 16 is therefore the busy bit, which the polling loops test directly.
  std::uint32_t status = 0;
  for (std::uint32_t k = 0; k < 8; ++k)
    if (capture.get(16 - k)) status |= 1u << k;
  return status;
}

// Writes each flash's unprotect_value, or 0 when it has no record. Callers must send a write
// enable first and wait afterwards, since this method does neither.
bool PGME_SFL_ALGORITHM::write_status_register(std::uint32_t) {
  clear_fields(m_enhanced_sfl ? 16 : 17, kAll, false);
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    PGM_CHAIN_ELEMENT* element = (*m_chain)[i];
    if (element->pdata().n_bits() <= 1) continue;
    const PGMIO_FLASH_RECORD* r = record(i);
    // The new register value travels in the place of an 8-bit address.
    put_opcode_address(PGME_SF_WRITE_STATUS, &element->pdata(), 8, r != nullptr ? r->unprotect_value : 0);
  }
  if (!m_enhanced_sfl) return legacy_sequence() && packed_scan(false);
  // The enhanced loader takes the write in two steps, 0x100 and then 0x200, and the second is not
  // started if the first failed.
  const bool control = loader_access(0x100);
  if (!chained_scan(false) || !control) return false;
  const bool second = loader_access(0x200);
  return chained_scan(false) && second;
}

bool PGME_SFL_ALGORITHM::unprotect_active() {
  return send_flash_opcode(kAll, PGME_SF_WRITE_ENABLE) && write_status_register(kAll) && delay(15000);
}

// Reads the status of all active devices in one scan and repeats until none is busy.
bool PGME_SFL_ALGORITHM::poll_status_legacy(std::uint32_t timeout_s) {
  clear_fields(17, kAll, true);
  for (PGM_CHAIN_ELEMENT* element : *m_chain)
    if (element->pdata().n_bits() > 1) put_opcode_address(PGME_SF_READ_STATUS, &element->pdata(), 0, 0);
  const std::uint64_t start = now_s_sfl_identify();
  for (;;) {
    const bool sequence = legacy_sequence();
    // The clock is read before the scan, so one more status is read after the limit has passed. A
    // flash that finishes just then still counts as ready.
    const bool timed_out = now_s_sfl_identify() - start > timeout_s;
    if (timed_out) pgme_debug_log("timeout");
    if (!packed_scan(true)) return false;
    const PGM_CHAIN_ELEMENT* busy = nullptr;
    for (std::uint32_t i = 0; i < chain_size() && busy == nullptr; ++i)
      if (m_device_states[i].active() && (*m_chain)[i]->vdata().get(16)) busy = (*m_chain)[i];
    if (busy == nullptr) return sequence;
    // Waits 100 microseconds between polls.
    if (!delay(100) || !flush()) return false;
    if (timed_out && sequence) post_still_busy_sfl(busy, timeout_s);
    if (timed_out || !sequence) return false;
  }
}

// First half of a status read, completed by read_status_busy. A flash without a flag status
// register is skipped and counts as success.
bool PGME_SFL_ALGORITHM::load_status_command(std::uint32_t, std::uint32_t position, bool flag_status) {
  const PGMIO_FLASH_RECORD* r = record(position);
  if (flag_status && (r == nullptr || !r->flag_status_device)) return true;
  clear_fields(16, position, false);
  put_opcode_address(flag_status ? PGME_SF_FLAG_STATUS : PGME_SF_READ_STATUS, &(*m_chain)[position]->pdata(), 0, 0);
  const bool ok = loader_access_to_device(0x100, position);
  return chained_scan(false) && ok;
}

// Returns false for "not busy" and also for a failed scan, so a caller must check m_status_failed
// before it takes false as ready. With flag_status set the result is always false and
// m_status_failed is the only outcome.
bool PGME_SFL_ALGORITHM::read_status_busy(std::uint32_t, std::uint32_t position, std::uint32_t, bool flag_status) {
  const PGMIO_FLASH_RECORD* r = record(position);
  if (flag_status && (r == nullptr || !r->flag_status_device)) return false;
  clear_fields(17, position, true);
  put_opcode_address(PGME_SF_READ_STATUS, &(*m_chain)[position]->pdata(), 0, 0);
  if (!loader_access_to_device(0x200, position)) m_status_failed = true;
  if (!chained_scan(!flag_status)) {
    m_status_failed = true;
    return false;
  }
  if (flag_status || !(*m_chain)[position]->vdata().get(16)) return false;
  // The pause between polls is made here, so wait_until_ready needs none of its own.
  if (!delay(100) || !flush()) m_status_failed = true;
  return true;
}

// Runs before the flashes are identified, so it reads just the plain status register, which needs
// no flash record.
bool PGME_SFL_ALGORITHM::wait_idle_before_identification(std::uint32_t device_index) {
  constexpr std::uint32_t kIdleWaitS = 400;
  const std::uint64_t start = now_s_sfl_identify();
  for (;;) {
    if (user_stop()) return false;
    const PGM_CHAIN_ELEMENT* busy = nullptr;
    for (std::uint32_t p = 0; p < chain_size(); ++p) {
      if (!m_device_states[p].active() || (device_index != kAll && device_index != p)) continue;
      if (!load_status_command(device_index, p, false)) return false;
      clear_fields(17, p, true);
      put_opcode_address(PGME_SF_READ_STATUS, &(*m_chain)[p]->pdata(), 0, 0);
      if (!loader_access_to_device(0x200, p) || !chained_scan(true)) return false;
      const std::uint32_t status = status_from((*m_chain)[p]->vdata());
      // Bit 0 means busy, but a status of all ones does not count: 0x03 keeps the loop waiting,
      // while 0xFF lets identification go ahead instead of waiting out the 400 s.
      if ((status & 1u) != 0 && status != 0xFFu && busy == nullptr) busy = (*m_chain)[p];
    }
    if (busy == nullptr) return true;
    if (now_s_sfl_identify() - start > kIdleWaitS) {
      post_still_busy_sfl(busy, kIdleWaitS);
      return false;
    }
    // Polls every 100 ms, as an erase left over from before can take minutes.
    if (!delay(100000) || !flush()) return false;
  }
}

// Polls the selected devices until a whole pass finds none busy. With flag_status set it makes a
// single pass, because read_status_busy then never reports busy.
bool PGME_SFL_ALGORITHM::wait_until_ready(std::uint32_t device_index, std::uint32_t timeout_s, bool flag_status) {
  const std::uint64_t start = now_s_sfl_identify();
  for (;;) {
    if (user_stop()) return false;
    const bool timed_out = now_s_sfl_identify() - start > timeout_s;
    if (timed_out) pgme_debug_log("timeout");
    // Cleared for each pass, so after a completed pass the flag tells whether that last pass had a
    // read error. erase_sector relies on this.
    m_status_failed = false;
    bool pass_ok = true;
    const PGM_CHAIN_ELEMENT* busy = nullptr;
    for (std::uint32_t p = 0; p < chain_size(); ++p) {
      if (!m_device_states[p].active() || (device_index != kAll && device_index != p)) continue;
      if (pass_ok) pass_ok = load_status_command(device_index, p, flag_status);
      if (busy == nullptr && read_status_busy(device_index, p, timeout_s, flag_status)) busy = (*m_chain)[p];
    }
    // A status that could not be read is never taken as ready.
    if (m_status_failed) return false;
    if (busy == nullptr) return pass_ok;
    if (timed_out) {
      post_still_busy_sfl(busy, timeout_s);
      return false;
    }
  }
}

// ---------------------------------------------------------------------------
// Protection.

bool PGME_SFL_ALGORITHM::load_protection_read(std::uint32_t, std::uint32_t position) {
  // The two failures travel separately: a failed scan sets m_status_failed, a failed loader
  // instruction gives the return value. detect_protection_enhanced joins them in the flag.
  clear_fields(16, position, false);
  put_opcode_address(PGME_SF_READ_STATUS, &(*m_chain)[position]->pdata(), 0, 0);
  const bool ok = loader_access_to_device(0x100, position);
  if (!chained_scan(false)) m_status_failed = true;
  return ok;
}

// Packs the status bits chosen by block_protect_mask into a dense level. With mask 0x5C (bits 2,
// 3, 4 and 6) and status 0x48 (bits 3 and 6), the level is binary 1010, or 10. A failed read also
// returns 0, and only m_status_failed tells it from an unprotected flash.
std::uint32_t PGME_SFL_ALGORITHM::read_protection_bits(std::uint32_t, std::uint32_t position, bool* bottom) {
  clear_fields(17, position, true);
  put_opcode_address(PGME_SF_READ_STATUS, &(*m_chain)[position]->pdata(), 0, 0);
  if (!loader_access_to_device(0x200, position)) m_status_failed = true;
  if (!chained_scan(true)) {
    m_status_failed = true;
    return 0;
  }
  const std::uint32_t status = status_from((*m_chain)[position]->vdata());
  const PGMIO_FLASH_RECORD* r = record(position);
  if (r == nullptr) return 0;
  std::uint32_t level = 0, n = 0;
  for (std::uint32_t b = 0; b < 8; ++b) {
    if (!((r->block_protect_mask >> b) & 1u)) continue;
    if ((status >> b) & 1u) level |= 1u << n;
    ++n;
  }
  // bottom is only ever set to true here, so the caller must clear it beforehand.
  if (bottom != nullptr && r->bottom_protect_mask != 0 && (r->bottom_protect_mask & status) != 0) *bottom = true;
  return level;
}

// With return_last the result is the level of the last active device, which is meaningful when
// just one is active; otherwise it is 1 if any device is protected and 0 if none is.
// m_status_failed is only set here, so callers clear it first.
std::uint32_t PGME_SFL_ALGORITHM::detect_protection_enhanced(std::uint32_t device_index, bool return_last,
                                                             bool* bottom) {
  bool any = false;
  std::uint32_t last = 0;
  for (std::uint32_t p = 0; p < chain_size(); ++p) {
    if (!m_device_states[p].active()) continue;
    if (!load_protection_read(device_index, p)) m_status_failed = true;
    last = read_protection_bits(device_index, p, bottom);
    if (last != 0) {
      any = true;
      pgme_debug_log("Enhanced: Protected sector(s) detected in device %d", static_cast<int>(p + 1));
    }
  }
  return return_last ? last : (any ? 1 : 0);
}

bool PGME_SFL_ALGORITHM::detect_protection_legacy() {
  clear_fields(17, kAll, true);
  for (PGM_CHAIN_ELEMENT* element : *m_chain)
    if (element->pdata().n_bits() > 1) put_opcode_address(PGME_SF_READ_STATUS, &element->pdata(), 0, 0);
  if (!legacy_sequence()) m_status_failed = true;
  if (!packed_scan(true)) {
    m_status_failed = true;
    return false;
  }
  bool any = false;
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    if (!m_device_states[i].active()) continue;
    const std::uint32_t status = status_from((*m_chain)[i]->vdata());
    const PGMIO_FLASH_RECORD* r = record(i);
    // Status bits 2 and 3 always count as protection. Bit 4 does not for a flash with silicon ID
    // 0x10, so status 0x10 means protected on other flashes but not on that one.
    const bool bit4 = (status & 0x10) != 0 && (r == nullptr || r->silicon_id != 0x10);
    if ((status & 0x0C) != 0 || bit4) {
      any = true;
      pgme_debug_log("Legacy: Protected sector(s) detected in device %d", static_cast<int>(i + 1));
    }
  }
  return any;
}

// Fails when the image would touch a protected sector that sector_blank does not report as blank.
// Devices are examined one at a time by making each the only active one; the original flags are
// put back at the end even on failure.
bool PGME_SFL_ALGORITHM::check_protected_sectors(std::uint32_t device_index) {
  std::vector<bool> saved(chain_size());
  for (std::uint32_t i = 0; i < chain_size(); ++i) saved[i] = m_device_states[i].active();
  bool ok = true;
  for (std::uint32_t i = 0; i < chain_size() && ok; ++i) {
    if (!saved[i]) continue;
    for (std::uint32_t k = 0; k < chain_size(); ++k) m_device_states[k].set_flag(0, k == i);
    const PGM_CHAIN_ELEMENT* element = (*m_chain)[i];
    const std::uint32_t image_bytes = image_bytes_whole(element, 2574);
    // With this setting on, protection is removed instead of examined, and the continue also skips
    // the error message below.
    if (cfg_user_ini_is_on(78, false)) {
      ok = unprotect_active();
      continue;
    }
    const PGMIO_FLASH_RECORD* r = record(i);
    const std::uint32_t sector_bytes = r != nullptr ? r->sector_size : 0;
    if (sector_bytes == 0) internal_error_sfl("sector_byte_size > 0", __LINE__);
    const std::uint32_t total = r->size_bits / 8 / sector_bytes;
    const std::uint32_t levels = r->protect_levels;
    // The last sector the image reaches counts, whole or not.
    const std::uint32_t image_sectors = (image_bytes + sector_bytes - 1) / sector_bytes;
    bool bottom = false;
    m_status_failed = false;
    const std::uint32_t level = detect_protection_enhanced(device_index, true, &bottom);
    if (m_status_failed) {
      ok = false;
    } else if (level == 0) {
    } else if (levels == 255) {
      // 255 stands for an unknown protection layout. No sector range can be worked out from it, so
      // the whole flash is unprotected.
      pgme_debug_log("Device %d is protected in a unknown manner -- unprotect all!", static_cast<int>(i + 1));
      ok = unprotect_active();
    } else if (level >= levels) {
      pgme_debug_log("Device %d is all protected", static_cast<int>(i + 1));
      ok = false;
    } else {
      // Each level doubles the protected area. With 256 sectors, 9 levels and level 3, p is 256 >>
      // 6 = 4: sectors 252 to 255, or 0 to 3 when bottom is set. The branch above ensures that
      // level is below levels, so the shift is at least 1.
      const std::uint32_t p = total >> (levels - level);
      const std::uint32_t first = bottom ? 0 : total - p;
      const std::uint32_t end = bottom ? p : total;
      for (std::uint32_t s = 0; s < image_sectors && ok; ++s)
        if (s >= first && s < end && !sector_blank(element, s, sector_bytes)) ok = false;
    }
    if (!ok) post_sfl(make_msg_EPGME_SECTOR_PROTECT_ERROR());
  }
  for (std::uint32_t i = 0; i < chain_size(); ++i) m_device_states[i].set_flag(0, saved[i]);
  return ok;
}

// ---------------------------------------------------------------------------
// Erase.

bool PGME_SFL_ALGORITHM::erase_sector(std::uint32_t address, std::uint32_t device_index) {
  // Erases the sector at the given byte address in every active device, so callers leave active
  // only the one they mean. m_sector_erase_timeout must be set beforehand. The write enable has to
  // be repeated for each erase.
  if (!send_flash_opcode(kAll, PGME_SF_WRITE_ENABLE)) return false;
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    PGM_CHAIN_ELEMENT* element = (*m_chain)[i];
    const bool used = m_device_states[i].active();
    const bool wide = used && four_byte(i);
    // The field holds the 8-bit opcode plus the address: 40 bits with a 32-bit address, 32 bits
    // with a 24-bit one.
    element->pdata().init_array(false, used ? (wide ? 40 : 32) : 1);
    element->vdata().init_array(false, 1);
    if (used) put_opcode_address(PGME_SF_SECTOR_ERASE, &element->pdata(), wide ? 32 : 24, address);
  }
  const bool control = loader_access(0x400);
  const bool scan = chained_scan(false);
  bool result = scan && control && loader_access(0x800);
  result = chained_scan(false) && result;
  if (result) {
    // The static wait sleeps for the full timeout, converted from seconds to microseconds, instead
    // of polling the status.
    if (cfg_is_on("PGM_ENHANCED_SFL_SECTOR_ERASE_STATIC_WAIT", false)) {
      pgme_debug_log("Static Wait after sector erase");
      result = delay(m_sector_erase_timeout * 1000000u);
    } else {
      result = wait_until_ready(device_index, m_sector_erase_timeout, false);
    }
  }
  if (result) {
    (void)wait_until_ready(device_index, m_sector_erase_timeout, true);
    if (m_status_failed) result = false;
  }
  return result;
}

// Checks protection first, so nothing is erased when any selected device fails that check, and
// then erases one device after the other.
bool PGME_SFL_ALGORITHM::erase_sectors_speed_mode(std::uint32_t device_index) {
  post_sfl(make_msg_IPGME_PERFORMING_ERASE("ASP"));
  (void)select_devices(0, device_index, 0, 0x81);
  bool ok = check_protected_sectors(device_index);
  std::vector<bool> saved(chain_size());
  for (std::uint32_t i = 0; i < chain_size(); ++i) saved[i] = m_device_states[i].active();
  const int v87 = cfg_get_user_ini_int_value(87);
  // Either the setting or bit 7 of the integer option limits the work to the first sector of each
  // device.
  const bool factory_only = cfg_is_on("PGME_SFL_FACTORY_OPTION_ONLY", false) || (v87 != 0 && (v87 & 0x80) != 0);
  for (std::uint32_t i = 0; i < chain_size() && ok; ++i) {
    if (!saved[i] || (device_index != kAll && device_index != i)) continue;
    for (std::uint32_t k = 0; k < chain_size(); ++k) m_device_states[k].set_flag(0, k == i);
    const PGM_CHAIN_ELEMENT* element = (*m_chain)[i];
    const std::uint32_t image_bytes = image_bytes_whole(element, 2477);
    const PGMIO_FLASH_RECORD* r = record(i);
    const std::uint32_t sector_bytes = r != nullptr ? r->sector_size : 0;
    if (sector_bytes == 0) internal_error_sfl("sector_byte_size > 0", 2481);
    // Every sector the image touches, the last one whole or not.
    const std::uint32_t sectors = (image_bytes + sector_bytes - 1) / sector_bytes;
    set_percent_complete(0);
    m_sector_erase_timeout = r->sector_erase_timeout_s;
    for (std::uint32_t s = 0; s < sectors && ok; ++s) {
      // Sectors reported as blank are not erased, which saves the time of an erase.
      if (!sector_blank(element, s, sector_bytes)) ok = erase_sector(s * sector_bytes, device_index);
      // Counts from the sector just handled, so four sectors report 0, 25, 50 and 75.
      set_percent_complete(s * 100 / sectors);
      if (factory_only) break;
    }
  }
  for (std::uint32_t i = 0; i < chain_size(); ++i) m_device_states[i].set_flag(0, saved[i]);
  return ok;
}

// Takes one of three ways. A speed mode loader erases sector by sector unless bulk erase is
// configured; the other loaders do so when perform_asc_sector_erase is on; everything else is a
// bulk erase of all selected devices at once.
bool PGME_SFL_ALGORITHM::erase(std::uint32_t device_index) {
  if (!cfg_is_on("perform_enhanced_asc_bulk_erase", false) && m_speed_mode_enhanced_sfl)
    return erase_sectors_speed_mode(device_index);
  const bool sector_mode = !m_speed_mode_enhanced_sfl && cfg_is_on("perform_asc_sector_erase", false);
  post_sfl(make_msg_IPGME_PERFORMING_ERASE("ASP"));
  (void)select_devices(0, device_index, 0, 0x81);

  bool ok = true;
  if (cfg_user_ini_is_on(78, false)) {
    ok = unprotect_active();
  } else {
    // The detection methods only ever set this flag, so a value left from earlier would make the
    // erase fail.
    m_status_failed = false;
    const bool is_protected =
        m_enhanced_sfl ? detect_protection_enhanced(device_index, false, nullptr) == 1 : detect_protection_legacy();
    if (is_protected) {
      post_sfl(make_msg_EPGME_SECTOR_PROTECT_ERROR());
      return false;
    }
    // A protection state that could not be read is not taken as unprotected.
    ok = !m_status_failed;
  }

  std::uint32_t largest = 0, sector_bytes = 0;
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    if (!m_device_states[i].active()) continue;
    const PGM_CHAIN_ELEMENT* element = (*m_chain)[i];
    // The sector loop handles all devices together, so it has to run as far as the longest image.
    largest = std::max(largest, image_bytes_whole(element, 2230));
    const PGM_DEVICE* child = element->get_sec_device(0);
    sector_bytes = child->get_pcf_info()->get_pcf_file_info(child->get_name()).at(0).get_sector_size();
  }

  if (ok && sector_mode) {
    if (sector_bytes == 0) internal_error_sfl("sector_byte_size > 0", __LINE__);
    // Every sector the longest image touches, the last one whole or not.
    for (std::uint32_t s = 0; s < (largest + sector_bytes - 1) / sector_bytes && ok; ++s) {
      ok = send_flash_opcode(kAll, PGME_SF_WRITE_ENABLE);
      if (!ok) break;
      clear_fields(33, kAll, false);
      for (PGM_CHAIN_ELEMENT* element : *m_chain)
        if (element->pdata().n_bits() > 1)
          put_opcode_address(PGME_SF_SECTOR_ERASE, &element->pdata(), 24, s * sector_bytes);
      // Each sector must be finished, within 4 s, before the next write enable is sent.
      ok = legacy_sequence() && packed_scan(false) && poll_status_legacy(4);
    }
  } else if (ok) {
    ok = send_flash_opcode(kAll, PGME_SF_WRITE_ENABLE);
    if (ok) {
      clear_fields(m_enhanced_sfl ? 8 : 9, kAll, false);
      for (std::uint32_t i = 0; i < chain_size(); ++i) {
        PGM_CHAIN_ELEMENT* element = (*m_chain)[i];
        if (element->pdata().n_bits() <= 1) continue;
        put_opcode_address(PGME_SF_BULK_ERASE, &element->pdata(), 0, 0);
        pgme_debug_log("Performing erase operation at device %d", static_cast<int>(i + 1));
      }
      if (m_enhanced_sfl) {
        pgme_debug_log("Erasing in Enhance SFL IP");
        ok = loader_access(1) && chained_scan(false);
        // ok comes last in the condition, so the second step is sent even if the first one failed;
        // the failure is still kept.
        ok = loader_access(16) && chained_scan(false) && ok;
      } else {
        pgme_debug_log("Erasing in Default SFL IP");
        ok = legacy_sequence() && packed_scan(false);
      }
      ok = delay(500) && flush() && ok;
      // A bulk erase takes far longer than a sector erase, hence the limits of 400 s for the
      // enhanced loader and 160 s for the legacy one.
      if (ok) ok = m_enhanced_sfl ? wait_until_ready(device_index, 400, false) : poll_status_legacy(160);
    }
  }
  if (!ok) unlock_after_failure();
  return ok;
}
