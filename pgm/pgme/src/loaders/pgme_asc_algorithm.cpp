// Active-serial programming: identifies the serial flash on the cable's
// active-serial port, sets it up, erases, examines, blank-checks, programs
// and verifies it with standard serial-flash commands.
#include "pgme_asc_algorithm.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core_ini.h"
#include "core_msg.h"
#include "pgme_common.h"
#include "pgme_diag.h"
#include "pgme_msgs.h"
#include "pgme_serial_flash.h"
#include "pgmio_flash_manager.h"

namespace {

// Drives a serial flash by sending raw command bytes through the cable. initialize opens and locks
// the port, drives a pin low and identifies the flash; the record found fills the fields, such as
// sector size and address width, that the later steps depend on. program and verify share one
// bit-reversed copy of the image. Their failures go through fail_step, which gives up the lock, so
// a failed step ends the locked session. terminate identifies once more, gives the pin back,
// unlocks and closes.
const char* const kAscSource = "pgm/pgme/pgme_asc_algorithm";
constexpr std::uint32_t kAllDevices = DEFAULT_STATE;
constexpr std::uint32_t kReadChunk = 2048;
// The grid on which selection is tested. chunk_selected steps by it and is_address_selected looks
// this far ahead, so both must use the same value or a child could slip between two tests.
constexpr std::uint32_t kWindow = 256;
constexpr std::uint32_t kAsc256Mbit = 268435456u;
constexpr std::uint32_t k16MbitBytes = 2097152u;
constexpr std::uint32_t k8MbitBytes = 1048576u;

// Must not return: the checks that call it are followed directly by code that uses the checked
// value.
[[noreturn]] void internal_error_asc(const char* condition, int line) {
  MSG_INTERNAL_ERROR::report(condition, PGME_MODULE, kAscSource, line);
}

// Sector mode is the default; bulk erase only with both switches off.
bool sector_mode() { return cfg_is_on("perform_asc_sector_erase", false) || cfg_is_on("pgme_asc_sector_mode", true); }

}  // namespace

PGME_ASC_ALGORITHM::PGME_ASC_ALGORITHM(PGME_PROGRAMMER* owner, const std::vector<PGM_CHAIN_ELEMENT*>* chain,
                                       JLK_CHAIN* chain_handle)
    : PGME_ALGORITHM(owner, chain, chain_handle, "ASP", "ASP programming algorithm", "1.0", false),
      m_flash_manager(new PGMIO_FLASH_MANAGER(true, 1, false, false)) {
  set_family(10);
}

PGME_ASC_ALGORITHM::~PGME_ASC_ALGORITHM() = default;

// ---------------------------------------------------------------------------
// Image and commands.

std::uint32_t PGME_ASC_ALGORITHM::image_bit_count() const {
  // The image is the first programming-file entry of the first chain element. An empty chain or a
  // null device ends in the internal error, so callers that ask for the size first can use element
  // 0 without checks of their own.
  const PGM_CHAIN_ELEMENT* element = m_chain->empty() ? nullptr : (*m_chain)[0];
  const PGM_DEVICE* device = element != nullptr ? element->get_device() : nullptr;
  // An element without programming-file information has no image size.
  if (device == nullptr || device->get_pcf_info()->get_pcf_file_info(device->get_name()).empty())
    internal_error_asc("(asc_bit_count % 8) == 0", __LINE__);
  return device->get_pcf_info()->get_pcf_file_info(device->get_name()).front().get_device_bit_count();
}

std::uint16_t PGME_ASC_ALGORITHM::image_page_size() const {
  image_bit_count();  // the same checks
  const PGM_DEVICE* device = (*m_chain)[0]->get_device();
  return device->get_pcf_info()->get_pcf_file_info(device->get_name()).front().get_page_size();
}

// Turns the image size into the number of bytes to process on the flash. Only an image of exactly
// 2097152 bytes is halved, to 1048576, and only for a flash marked for it; other sizes pass
// through.
std::uint32_t PGME_ASC_ALGORITHM::flash_bytes(std::uint32_t total) const {
  if (m_half_size_8m && total == k16MbitBytes) {
    pgme_debug_log("This is special case for ATMEL 8M device, the total page size is reduced to half");
    return k8MbitBytes;
  }
  return total;
}

// Mirrors the bit order of each byte by taking bits from the low end and pushing them in from the
// right: 0x13 becomes 0xC8. Applying it twice restores the input, which is why examine can use the
// same routine on the way back.
void PGME_ASC_ALGORITHM::reverse_bits_in_bytes(const std::uint8_t* source, std::uint8_t* destination,
                                               std::uint32_t count) {
  if (source == nullptr) internal_error_asc("src_ptr != NULL", __LINE__);
  if (destination == nullptr) internal_error_asc("dst_ptr != NULL", __LINE__);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t b = source[i], r = 0;
    for (int bit = 0; bit < 8; ++bit) r = static_cast<std::uint8_t>((r << 1) | ((b >> bit) & 1u));
    destination[i] = r;
  }
}

// Builds the reversed image on first use and keeps it, so program followed by verify reverses
// once. It either succeeds or ends in an internal error; it does not return false.
bool PGME_ASC_ALGORITHM::build_rev_data() {
  if (m_rev_data) return true;
  const std::uint32_t total = image_bit_count() / 8;
  const PGMIO_BITFIELD* image = (*m_chain)[0]->get_bitfield();
  const std::uint8_t* data = image != nullptr ? image->get_base_address() : nullptr;
  // The null test comes first, because data is also null when there is no image and get_byte_size
  // must not be called then.
  if (data == nullptr || image->get_byte_size() < total) internal_error_asc("m_rev_data != NULL", __LINE__);
  m_rev_data.reset(new std::uint8_t[total + 1]());
  reverse_bits_in_bytes(data, m_rev_data.get(), total);
  return true;
}

// Writes the opcode, then the address with its high byte first, then the data, and returns the
// length in bytes. With 24 address bits, 0x012345 gives the opcode, 01, 23, 45 and a length of 4.
// The caller's buffer must hold 1 + n_bits_to_copy / 8 + data_count bytes.
std::uint32_t PGME_ASC_ALGORITHM::build_address_command(std::uint8_t opcode, std::uint8_t* buffer,
                                                        std::uint32_t n_bits_to_copy, std::uint32_t address,
                                                        std::uint32_t data_count, const std::uint8_t* data) {
  if (n_bits_to_copy % 8 != 0) internal_error_asc("(n_bits_to_copy % 8) == 0", __LINE__);
  if (buffer == nullptr) internal_error_asc("write_ptr != NULL", __LINE__);
  std::uint32_t n = 0;
  buffer[n++] = opcode;
  for (std::uint32_t shift = n_bits_to_copy; shift > 0; shift -= 8)
    buffer[n++] = static_cast<std::uint8_t>(address >> (shift - 8));
  if (data_count > 0) {
    if (data == nullptr) internal_error_asc("src_ptr != NULL", __LINE__);
    std::memcpy(buffer + n, data, data_count);
    n += data_count;
  }
  return n;
}

std::uint32_t PGME_ASC_ALGORITHM::build_data_command(std::uint8_t opcode, std::uint8_t* buffer,
                                                     std::uint32_t data_count, const std::uint8_t* data) {
  return build_address_command(opcode, buffer, 0, 0, data_count, data);
}

JLK_ERROR PGME_ASC_ALGORITHM::send(const std::uint8_t* bytes, std::uint32_t n_bytes, std::uint32_t bits_in,
                                   std::uint8_t* data_in) {
  return jlk_active_serial_command(handle(), n_bytes * 8, bytes, bits_in, data_in);
}

// Repeats the status read until the masks are satisfied or count reads are used up. The second
// case gives JLK_ERR_NOT_MET, which callers treat as a flash that is still busy, not as a cable
// error.
JLK_ERROR PGME_ASC_ALGORITHM::ready_poll(std::uint32_t count) {
  const std::uint8_t command = PGME_SF_READ_STATUS;
  std::uint8_t status = 0;
  return jlk_active_serial_command_repeat(handle(), 8, &command, 8, &status, m_poll_mask, m_poll_value,
                                          m_extra_mask, m_extra_value, count);
}

// A fast read needs one dummy byte between address and data, a plain read none. The longest
// command is therefore opcode, four address bytes and the dummy, which fills the 6-byte buffer.
JLK_ERROR PGME_ASC_ALGORITHM::read_flash(std::uint32_t address, std::uint32_t count, std::uint8_t* buffer) {
  std::uint8_t command[6] = {};
  const std::uint8_t dummy = 0;
  const bool plain = m_nv_config_device;
  const std::uint32_t n = build_address_command(plain ? PGME_SF_READ : PGME_SF_FAST_READ, command, address_bits(),
                                                address, plain ? 0 : 1, &dummy);
  return send(command, n, count * 8, buffer);
}

// Common exit of a failed step. JLK_OK means there is nothing left to report, and JLK_ERR_NOT_MET
// is skipped because the steps post their own message for it. The port is unlocked in each case,
// so nothing may be sent afterwards without locking again.
bool PGME_ASC_ALGORITHM::fail_step(JLK_ERROR code) {
  if (code != JLK_OK && code != JLK_ERR_NOT_MET) pgme_report_jlk_error(code);
  (void)jlk_unlock(handle());
  return false;
}

// One selected window is enough to select the whole chunk: a 2048-byte chunk is tested at up to 8
// addresses and the first hit ends the search.
bool PGME_ASC_ALGORITHM::chunk_selected(std::uint32_t address, std::uint32_t count, std::uint32_t op_mask) {
  for (std::uint32_t offset = 0; offset < count; offset += kWindow)
    if (is_address_selected(address + offset, op_mask, kAllDevices)) return true;
  return false;
}

// Besides answering for the address, this rewrites flag 0 of each chain position. The loop
// therefore runs on after the first hit instead of returning early.
bool PGME_ASC_ALGORITHM::is_address_selected(std::uint32_t address, std::uint32_t op_mask,
                                             std::uint32_t device_index) {
  bool any = false;
  const bool sectors = sector_mode();
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    const PGM_CHAIN_ELEMENT* element = (*m_chain)[i];
    PGME_ALG_OP_MASK& state = m_device_states[i];
    state.set_flag(0, false);
    const PGM_DEVICE* device = element->get_device();
    if (device == nullptr || !m_family_mask->test(device->get_user_family_type())) continue;
    const bool index_fits = device_index == kAllDevices || device_index == i;
    bool active = (op_mask & element->get_operation_mask()) != 0 && index_fits;
    // In sector mode an element with children is judged by those children alone, so its own
    // operation cannot select space that belongs to none of them.
    if (element->get_n_children() > 0 && sectors) active = false;
    // A child takes part through its own operations (and the element's):
    // data of a child nobody asked for is never erased or rewritten.
    for (std::uint32_t k = 0; k < element->get_n_children() && !active; ++k) {
      const std::uint32_t bits = element->get_operation_mask() | element->get_child_operation_mask(k);
      if (bits == 0) continue;
      // Sizes are in bits and round up, so 12 bits take 2 bytes. The sums are 64-bit because start
      // plus size, or address plus window, could wrap in 32 bits.
      const std::uint64_t start = element->get_child_start_addr(k);
      const std::uint64_t end = start + (element->get_child_bitstream_size(k) + 7) / 8;
      // A child without data has no byte in any sector or window.
      if (end == start) continue;
      const std::uint64_t window = (op_mask & PGM_OP_ERASE) != 0 ? m_sector_size : kWindow;
      const std::uint64_t a = address;
      // A child counts if it contains the address or starts inside the window. With sectors of
      // 0x10000, a child starting at 0x12000 selects the erase at 0x10000 by the last test, though
      // the address itself lies before the child. Address 0xFFFFFFFF matches a child at whatever
      // place it has.
      const bool covers = (start <= a && a < end) || address == 0xFFFFFFFFu || (a <= start && start < a + window);
      active = covers && (op_mask & bits) != 0 && index_fits;
    }
    state.set_flag(0, active);
    any = any || active;
  }
  return any;
}

// ---------------------------------------------------------------------------
// Identification and the life of the opened port.

bool PGME_ASC_ALGORITHM::wait_idle_before_identification() {
  // Bounds the wait, so a flash that stays busy leads to a message and not to an endless loop.
  constexpr std::uint32_t kReads = 100000;
  const std::uint8_t command = PGME_SF_READ_STATUS;
  const std::uint8_t busy_mask = 0x01, idle = 0x00, none = 0xFF;
  std::uint8_t status = 0;
  const JLK_ERROR code =
      jlk_active_serial_command_repeat(handle(), 8, &command, 8, &status, busy_mask, idle, none, none, kReads);
  // A last status of 0xFF is let through although its busy bit is set. Identification then
  // decides, and posts its own error if no known flash answers.
  if (code == JLK_OK || (code == JLK_ERR_NOT_MET && status == none)) return true;
  if (code == JLK_ERR_NOT_MET)
    post_still_busy("what an earlier run left it doing", kReads);
  else
    pgme_report_jlk_error(code);
  return false;
}

// Tries the one-byte silicon ID first and the three-byte JEDEC ID if the database does not know
// it. A match must also suit the image before its record is copied into the members, so the other
// steps must not run ahead of this one.
bool PGME_ASC_ALGORITHM::detect_flash_device() {
  // A flash still busy with what an earlier run left it doing (an erase
  // that run did not wait for) answers no identification.
  if (!wait_idle_before_identification()) return false;
  // The result is held back until the flash has been identified and shown; a failed write disable
  // still makes the call fail further down.
  const bool disabled = asc_write_disable();

  const std::uint8_t read_id[4] = {PGME_SF_SILICON_ID, 0, 0, 0};
  std::uint8_t id = 0;
  JLK_ERROR code = send(read_id, 4, 8, &id);
  if (code != JLK_OK) {
    pgme_report_jlk_error(code);
    return false;
  }
  pgme_debug_log("Memory info 0x%X", id);
  bool found = m_flash_manager->flash_id_database_mapping(true, 0, &id);
  if (!found) {
    const std::uint8_t read_jedec = PGME_SF_JEDEC_ID;
    std::uint8_t b[3] = {};
    code = send(&read_jedec, 1, 24, b);
    if (code != JLK_OK) {
      pgme_report_jlk_error(code);
      return false;
    }
    pgme_debug_log("Memory info 0x%X, 0x%X, 0x%X", b[0], b[1], b[2]);
    // The database takes the JEDEC bytes in the opposite order from the reply: 11 22 33 is looked
    // up as 33 22 11.
    const std::uint8_t ordered[3] = {b[2], b[1], b[0]};
    found = m_flash_manager->flash_id_database_mapping(false, 0, ordered);
  }

  const PGMIO_FLASH_RECORD* record = found ? m_flash_manager->get_flash_mapping_index(0, false) : nullptr;
  if (record != nullptr) {
    const std::uint32_t image_bits = image_bit_count();
    // The image must not exceed the flash, and an image below 256 Mbit is refused on a flash of
    // 256 Mbit or more. A 128 Mbit image thus fits a 128 Mbit flash but not a 256 Mbit one.
    const bool fits =
        image_bits <= record->size_bits && !(image_bits < kAsc256Mbit && record->size_bits >= kAsc256Mbit);
    // An unsuitable flash is handled like an unknown one and leads to the same message.
    if (!fits) record = nullptr;
  }
  if (record == nullptr) {
    pgme_post(make_msg_EPGME_DEVICE_SIID_ERROR(1));
    return false;
  }

  char siid[16];
  std::snprintf(siid, sizeof siid, "0x%X", record->silicon_id);
  pgme_post(make_msg_IPGME_DISPLAY_SIID(1, siid));
  pgme_debug_log(
      "ASC detected deviice: Manufacturer name: %s, Device name: %s, Bit size : %d Mbits, Sector size : %d KBytes, "
      "Protection Mask 0x%X",
      m_flash_manager->sfl_get_manufacturer_name(0), m_flash_manager->sfl_get_device_name(0),
      static_cast<int>(record->size_bits >> 20), static_cast<int>(record->sector_size / 1024),
      record->protection_mask);
  m_four_byte_address = record->four_byte_addressing;
  m_clear_status_at_start = record->clear_status_after_identification;
  m_sst_word_program = record->word_program;
  m_half_size_8m = record->half_size_image;
  m_nv_config_device = record->configure_after_identification;
  m_flag_status_device = record->flag_status_device;
  m_sector_size = record->sector_size;
  m_bulk_erase_timeout = record->bulk_erase_timeout;
  if (!disabled) return false;
  // erase divides by the sector size, so zero has to stop here. The next check asks for whole
  // multiples of 1024 bytes: 0x10000 passes, 0x10100 does not.
  if (m_sector_size == 0) internal_error_asc("this->m_sector_size != 0", __LINE__);
  if (m_sector_size % 0x400 != 0) internal_error_asc("this->m_sector_size % 0x400 == 0", __LINE__);
  return true;
}

// Success leaves the port open, locked and with the pin low, as the later steps expect. The order
// matters: the lock comes before the pin is touched, and the pin before the flash is addressed.
bool PGME_ASC_ALGORITHM::initialize() {
  if (!request_hardware()) return false;
  if (!m_device_handles) m_device_handles.reset(new JLK_OPEN*[chain_size() + 1]());
  JLK_OPEN* opened = nullptr;
  JLK_ERROR code = jlk_open_entire_device_chain(m_chain_handle, &opened, JLK_CHAIN_ACTIVE_SERIAL, pgme::kOwnerName);
  // The chain is unlocked even if the open failed, but its error counts only when the open worked,
  // so the first failure is the one reported.
  const JLK_ERROR unlocked = jlk_unlock_chain(m_chain_handle);
  if (code == JLK_OK) code = unlocked;
  if (code != JLK_OK) {
    pgme_report_jlk_error(code);
    if (opened != nullptr) (void)jlk_close_device(opened);
    return false;
  }
  // From here on a failure no longer closes the device: the handle stays registered for
  // close_devices, and only the lock is given up.
  m_device_handles[0] = opened;
  m_open_count = 1;

  code = jlk_lock(opened, pgme::kLockTimeoutMs, JLK_PACK_STYLE_1);
  if (code != JLK_OK) {
    pgme_report_jlk_error(code);
    return false;
  }
  std::uint32_t pins = 0;
  code = jlk_direct_pin_control(opened, 2, 0, &pins);
  if (code != JLK_OK) {
    pgme_report_jlk_error(code);
    (void)jlk_unlock(opened);
    return false;
  }
  // Set once the pin is really low, so drive_pin_back knows there is something to undo, even after
  // identification fails below.
  m_pin_low = true;
  if (!detect_flash_device()) {
    (void)jlk_unlock(opened);
    return false;
  }
  if (m_clear_status_at_start) {
    const std::uint8_t clear[2] = {PGME_SF_WRITE_STATUS, 0x00};
    // A status write is accepted only after a write enable. fail_step gets JLK_OK because it is
    // wanted here for its unlock, not for a message.
    if (!asc_write_enable()) return fail_step(JLK_OK);
    code = send(clear, 2);
    if (code != JLK_OK) {
      pgme_report_jlk_error(code);
      return fail_step(JLK_OK);
    }
  }
  return true;
}

// Runs through the whole release even when a part of it fails and collects the failures in ok. The
// pin is driven while the lock is still held, then the port is unlocked, then closed.
bool PGME_ASC_ALGORITHM::terminate() {
  bool ok = detect_flash_device();
  // The FPGA is released whether or not the flash answers again.
  if (!drive_pin_back(true)) ok = false;
  // A device the cable keeps locked has not been given back.
  if (!pgme_check_jlk(jlk_unlock(handle()))) ok = false;
  // close_devices stands first so that an earlier failure cannot skip it by short-circuit.
  return close_devices(true) && ok;
}

// Does nothing when the pin is not low, so repeated calls are harmless. locked tells whether the
// caller holds the port; if not, the lock is taken and given back here.
bool PGME_ASC_ALGORITHM::drive_pin_back(bool locked) {
  if (!m_pin_low || handle() == nullptr) return true;
  // Cleared before the attempt, so a failure is reported once and not tried again by a later call.
  m_pin_low = false;
  JLK_ERROR code = locked ? JLK_OK : jlk_lock(handle(), pgme::kLockTimeoutMs, JLK_PACK_STYLE_1);
  if (code == JLK_OK) {
    std::uint32_t pins = 0;
    code = jlk_direct_pin_control(handle(), 2, 2, &pins);
    if (!locked) (void)jlk_unlock(handle());
  }
  if (code != JLK_OK) pgme_report_jlk_error(code);
  return code == JLK_OK;
}

// For callers without the lock, such as after fail_step has given it up.
bool PGME_ASC_ALGORITHM::release_pin() { return drive_pin_back(false); }

void PGME_ASC_ALGORITHM::post_still_busy(const char* what, std::uint64_t reads) {
  char text[160];
  std::snprintf(text, sizeof text, "the serial configuration device stayed busy after %s (%llu status reads)", what,
                static_cast<unsigned long long>(reads));
  pgme_post(make_msg_EPGME_PROCESSING_ERROR(text));
}

// ---------------------------------------------------------------------------
// Set-up: 4-byte addressing, configuration register, protection.

bool PGME_ASC_ALGORITHM::address_mode_command(std::uint8_t opcode) {
  // A flash without 4-byte addressing needs no mode change, which counts as success. Otherwise the
  // write enable has to come directly before the mode opcode.
  if (!m_four_byte_address) return true;
  if (!asc_write_enable()) return false;
  const JLK_ERROR code = send_opcode(opcode);
  if (code != JLK_OK) pgme_report_jlk_error(code);
  return code == JLK_OK;
}

bool PGME_ASC_ALGORITHM::enter_four_byte_mode() { return address_mode_command(PGME_SF_ENTER_4BYTE); }

bool PGME_ASC_ALGORITHM::exit_four_byte_mode() { return address_mode_command(PGME_SF_EXIT_4BYTE); }

// Works out the two register bytes the flash should hold, reads the present ones, and writes only
// if the compared bits differ. A register that already fits is left unwritten.
bool PGME_ASC_ALGORITHM::check_nv_config_register() {
  if (!m_nv_config_device) return true;
  std::uint8_t b0 = 0xEF, b1 = 0xCF, mask = 0xF0;
  bool keep = false;
  const std::uint32_t info = (*m_chain)[0]->get_asc_mode_info();
  if ((info & 0x20) != 0) {
    // With info 0x60 the bits above 0x20 give 1, so a 4-byte flash gets 0xEE; with info 0x20 they
    // give 0 and the byte is 0xEF.
    b0 = ((info >> 6) & 7u) != 0 && m_four_byte_address ? 0xEE : 0xEF;
    b1 = 0x8F;
  } else if (m_four_byte_address) {
    b0 = 0xEE;
    switch (info & 0x1F) {
      case 13:
        b1 = 0xAF;
        break;
      case 7:
        b1 = 0x4F;
        break;
      default:
        // Without a known mode the second byte is not compared. If the first byte still forces a
        // write, keep carries over the high half of what the flash holds.
        mask = 0;
        keep = true;
        break;
    }
  }
  // The settings replace the automatic choice, and later ones win over earlier ones. A nonzero
  // register value comes last: 0xEEAF gives 0xEE and 0xAF, whatever the other switches say.
  if (cfg_is_on("PGM_KFDQ_OVERWRITE_AUTO_SETTING", false)) {
    keep = false;
    b0 = 0xEF;
    b1 = 0xCF;
    mask = 0xF0;
    if (m_four_byte_address && cfg_is_on("PGM_KFDQ_ENABLE_FOUR_BYTE_ADDRESSING", false)) {
      b0 = 0xEE;
      b1 = cfg_is_on("PGM_KFDQ_OPERATE_AT_SINGLE_MODE", false) ? 0x4F : 0xAF;
    }
    if (cfg_is_on("PGM_KFDQ_COMPATIBLE_OLD_FAMILY", false)) {
      b0 = 0xEF;
      b1 = 0x8F;
      mask = 0xF0;
    }
    const int value = cfg_get_int_value("PGM_KFDQ_REG_VALUE", 0);
    if (value != 0) {
      b0 = static_cast<std::uint8_t>((value >> 8) & 0xFF);
      b1 = static_cast<std::uint8_t>(value & 0xFF);
    }
  }

  const std::uint8_t read = PGME_SF_READ_NV_CONFIG;
  std::uint8_t r[2] = {};
  JLK_ERROR code = send(&read, 1, 16, r);
  if (code != JLK_OK) {
    pgme_report_jlk_error(code);
    return false;
  }
  // Only the low five bits of the first byte and the masked bits of the second count. A flash
  // holding 0xCF, 0xCB passes against 0xEF, 0xCF.
  if ((r[0] & 0x1F) == (b0 & 0x1F) && (r[1] & mask) == (b1 & mask)) return true;
  // A default of 0xCF and a read value of 0xAB combine to 0xAF, so the high half of the second
  // byte survives the write.
  if (keep) b1 = static_cast<std::uint8_t>((b1 & 0x0F) | (r[1] & 0xF0));
  pgme_debug_log("Expected NV Config Reg: 0x%02X, 0x%02X -- but detected 0x%02X, 0x%02X", b1 & mask, b0 & 0x1F,
                 r[1] & mask, r[0] & 0x1F);
  if (!asc_write_enable()) return false;
  const std::uint8_t write[3] = {PGME_SF_WRITE_NV_CONFIG, b0, b1};
  code = send(write, 3);
  if (code != JLK_OK) pgme_report_jlk_error(code);
  return code == JLK_OK;
}

bool PGME_ASC_ALGORITHM::clear_protection() {
  const PGMIO_FLASH_RECORD* record = m_flash_manager->get_flash_mapping_index(0, false);
  m_protect_mask = record != nullptr ? record->protection_mask : 0;
  // With this setting on, the status register is cleared without looking at it first; otherwise
  // the code below just checks and writes nothing.
  if (cfg_user_ini_is_on(78, false)) {
    if (!asc_write_enable()) return fail_step(JLK_OK);
    const std::uint8_t clear[2] = {PGME_SF_WRITE_STATUS, 0x00};
    const JLK_ERROR code = send(clear, 2);
    if (code != JLK_OK) return fail_step(code);
    return true;
  }
  const std::uint8_t command = PGME_SF_READ_STATUS;
  std::uint8_t status = 0;
  // The same status read as ready_poll, but with the protection bits as the mask. If they do not
  // reach the expected value, the sectors count as protected and the message is posted here, since
  // fail_step stays silent for JLK_ERR_NOT_MET.
  const JLK_ERROR code = jlk_active_serial_command_repeat(handle(), 8, &command, 8, &status, m_protect_mask,
                                                          m_poll_value, m_extra_mask, m_extra_value, 0);
  if (code == JLK_OK) return true;
  if (code == JLK_ERR_NOT_MET) pgme_post(make_msg_EPGME_SECTOR_PROTECT_ERROR());
  return fail_step(code);
}

// ---------------------------------------------------------------------------
// Erase and program.

bool PGME_ASC_ALGORITHM::erase() {
  const bool bulk = !sector_mode();
  pgme_post(make_msg_IPGME_PERFORMING_ERASE("ASP"));
  set_percent_complete(0);
  JLK_ERROR code = JLK_OK;
  bool stopped = false;
  // A flag-status flash is erased sector by sector even when bulk mode is chosen.
  if (bulk && !m_flag_status_device) {
    if (!asc_write_enable()) return fail_step(JLK_OK);
    code = send_opcode(PGME_SF_BULK_ERASE);
    // The wait is split into up to 100 rounds so that progress can be shown. With a timeout value
    // of 50 a round makes 500 reads, 50000 in total. Only a flash that is still busy leads to
    // another round.
    for (std::uint32_t poll = 0; code == JLK_OK && poll < 100; ++poll) {
      set_percent_complete(poll);
      code = ready_poll(10 * m_bulk_erase_timeout);
      if (code != JLK_ERR_NOT_MET) break;
    }
    if (code == JLK_ERR_NOT_MET) post_still_busy("the bulk erase", 100ull * 10 * m_bulk_erase_timeout);
  } else {
    // An image of 0x12345 bytes with sectors of 0x10000 gives 2 sectors, the second one partly
    // used.
    const std::uint32_t total = image_bit_count() / 8;
    // Every sector the image touches, the last one too when the image ends
    // inside it.
    const std::uint32_t sectors =
        static_cast<std::uint32_t>((static_cast<std::uint64_t>(total) + m_sector_size - 1) / m_sector_size);
    for (std::uint32_t s = 0; s < sectors && code == JLK_OK; ++s) {
      // The stop request is honoured between sectors, so an erase already started is waited for
      // first.
      if (user_stop()) {
        stopped = true;
        break;
      }
      const std::uint32_t address = s * m_sector_size;
      // Sectors to be programmed are erased as well. The erase bit in the mask also widens the
      // test to a full sector, so a child starting in the middle of one is noticed.
      if (is_address_selected(address, PGM_OP_PROGRAM | PGM_OP_ERASE, kAllDevices)) {
        pgme_debug_log("Sector erase at sector #%d with total of %d sector", static_cast<int>(s),
                       static_cast<int>(sectors));
        std::uint8_t command[5];
        // Needed again for each sector, because a serial flash drops its write enable when an
        // erase finishes.
        code = send_opcode(PGME_SF_WRITE_ENABLE);
        if (code == JLK_OK) code = send(command, build_address_command(PGME_SF_SECTOR_ERASE, command, address_bits(),
                                                                       address, 0, nullptr));
        if (code == JLK_OK) {
          code = ready_poll(5000);
          if (code == JLK_ERR_NOT_MET) {
            char what[64];
            std::snprintf(what, sizeof what, "the erase of sector %u at 0x%X", static_cast<unsigned>(s),
                          static_cast<unsigned>(address));
            post_still_busy(what, 5000);
          }
        }
        if (code == JLK_OK && m_flag_status_device) {
          const std::uint8_t flag[2] = {PGME_SF_FLAG_STATUS, 0};
          code = send(flag, 2);
        }
      }
      if (code == JLK_OK) set_progress(s, sectors);
    }
  }
  // After a stop the code is still JLK_OK, so fail_step unlocks and returns false without a
  // message.
  if (code != JLK_OK || stopped) return fail_step(code);
  return true;
}

bool PGME_ASC_ALGORITHM::program() {
  set_percent_complete(0);
  const std::uint32_t bits = image_bit_count();
  if (bits % 8 != 0) internal_error_asc("(asc_bit_count % 8) == 0", __LINE__);
  pgme_post(make_msg_IPGME_PERFORMING_PROGRAM_ON_DEVICE(1));
  build_rev_data();
  const std::uint32_t page = image_page_size();
  if (page == 0) internal_error_asc("page_size != 0", __LINE__);
  // 0xFF is the erased state, so data equal to it needs no programming. That holds only if the
  // range was erased beforehand.
  const std::vector<std::uint8_t> blank(page, 0xFF);
  // Room for the opcode and up to four address bytes in front of a full page.
  std::vector<std::uint8_t> command(page + 5);

  std::uint32_t total = bits / 8;
  if (m_half_size_8m && total == k16MbitBytes) pgme_post(make_msg_WPGME_PGME_SPI_SPECIAL_SUPPORT(16, 8, 1));
  total = flash_bytes(total);

  // Word programming sends two bytes at a time, page programming a full page. A total of 1000
  // bytes with pages of 256 gives three full chunks and one of 232.
  const std::uint32_t step = m_sst_word_program ? 2 : page;
  const bool poll = !(m_sst_word_program && cfg_is_on("PGM_ASC_SST_NO_POLL", false));
  JLK_ERROR code = JLK_OK;
  bool failed = false, stopped = false, in_sequence = false;
  for (std::uint32_t address = 0; code == JLK_OK && !failed && address < total;) {
    if (user_stop()) {
      stopped = true;
      break;
    }
    const std::uint32_t chunk = std::min(step, total - address);
    const std::uint8_t* data = m_rev_data.get() + address;
    if (std::memcmp(data, blank.data(), chunk) == 0) {
      // In a running word sequence the flash counts the address itself. A skipped blank word would
      // shift the data after it, so the sequence is ended and the next word sends its address
      // again.
      if (m_sst_word_program && in_sequence) {
        in_sequence = false;
        code = send_opcode(PGME_SF_WRITE_DISABLE);
      }
      address += chunk;
      continue;
    }
    if (!is_address_selected(address, PGM_OP_PROGRAM, kAllDevices)) {
      address += chunk;
      continue;
    }
    std::uint32_t n;
    if (m_sst_word_program) {
      // An odd last byte is paired with 0xFF, which leaves the neighbouring byte erased.
      const std::uint8_t word[2] = {data[0], chunk > 1 ? data[1] : static_cast<std::uint8_t>(0xFF)};
      if (!in_sequence) {
        failed = !asc_write_enable();
        // The first word of a sequence carries the address and takes 6 bytes; the following ones
        // are opcode and data, 3 bytes.
        n = build_address_command(PGME_SF_WORD_PROGRAM, command.data(), 24, address, 2, word);
        in_sequence = true;
      } else {
        n = build_data_command(PGME_SF_WORD_PROGRAM, command.data(), 2, word);
      }
      code = send(command.data(), n);
    } else {
      // The write enable is lost after each page, so it is sent again for the next one.
      code = send_opcode(PGME_SF_WRITE_ENABLE);
      n = build_address_command(PGME_SF_PAGE_PROGRAM, command.data(), address_bits(), address, chunk, data);
      if (code == JLK_OK) code = send(command.data(), n);
    }
    // The next command must wait until the flash is ready. Polling can be switched off by a
    // setting, but only for word programming.
    if (code == JLK_OK && poll) {
      code = ready_poll(1000);
      if (code == JLK_ERR_NOT_MET) {
        char what[64];
        std::snprintf(what, sizeof what, "programming the %s at 0x%X", m_sst_word_program ? "word" : "page",
                      static_cast<unsigned>(address));
        post_still_busy(what, 1000);
      }
      if (code == JLK_OK && m_flag_status_device) {
        const std::uint8_t flag[2] = {PGME_SF_FLAG_STATUS, 0};
        code = send(flag, 2);
      }
    }
    address += chunk;
    if (code == JLK_OK) set_progress(address, total);
  }
  // Ends a word sequence that ran up to the last byte; after a failure or a stop it is not sent.
  if (m_sst_word_program && code == JLK_OK && !failed && !stopped) code = send_opcode(PGME_SF_WRITE_DISABLE);
  if (code != JLK_OK || failed || stopped) return fail_step(code);
  return true;
}

// ---------------------------------------------------------------------------
// Read-back.

bool PGME_ASC_ALGORITHM::compare_flash(std::uint32_t op_mask, std::uint32_t step, const char* trace) {
  // Serves both blank check and verify: they differ in what the data is compared with, 0xFF or the
  // reversed image. verify has to build m_rev_data before calling. The first differing chunk ends
  // the run with an error.
  set_percent_complete(0);
  const std::uint32_t image_total = image_bit_count() / 8;
  // The loop ends at the reduced size for a half-size flash, while the trace still shows the full
  // image size.
  const std::uint32_t total = flash_bytes(image_total);
  const bool blank = op_mask == PGM_OP_BLANK_CHECK;
  std::vector<std::uint8_t> buffer(step), expected(step, 0xFF);
  for (std::uint32_t address = 0; address < total;) {
    if (user_stop()) return fail_step(JLK_OK);
    const std::uint32_t chunk = std::min(step, total - address);
    if (chunk_selected(address, chunk, op_mask)) {
      pgme_debug_log(trace, address, image_total);
      const JLK_ERROR code = read_flash(address, chunk, buffer.data());
      if (code != JLK_OK) return fail_step(code);
      const std::uint8_t* want = blank ? expected.data() : m_rev_data.get() + address;
      if (std::memcmp(buffer.data(), want, chunk) != 0) {
        pgme_post(blank ? make_msg_EPGME_DEVICE_BLANK_CHECK_ERROR(1) : make_msg_EPGME_DEVICE_VERIFY_ERROR(1));
        return fail_step(JLK_OK);
      }
    }
    address += chunk;
    set_progress(address, total);
  }
  return true;
}

bool PGME_ASC_ALGORITHM::blank_check() {
  pgme_post(make_msg_IPGME_PERFORMING_BLANK_CHECK_ON_DEVICE(1));
  return compare_flash(PGM_OP_BLANK_CHECK, kReadChunk, "Blank-check at address 0x%.X with total of 0x%.X bytes data");
}

bool PGME_ASC_ALGORITHM::verify() {
  // Builds the reversed image if program did not run before; otherwise the existing copy is used.
  build_rev_data();
  pgme_post(make_msg_IPGME_PERFORMING_VERIFY_ON_DEVICE("", 1));
  return compare_flash(PGM_OP_VERIFY, m_sst_word_program ? 2 : kReadChunk,
                       "Verify at address 0x%.X with total of 0x%.X bytes data");
}

bool PGME_ASC_ALGORITHM::examine() {
  pgme_post(make_msg_IPGME_PERFORMING_EXAMINE_ON_DEVICE(1));
  set_percent_complete(0);
  const std::uint32_t bits = image_bit_count();
  const std::uint32_t image_total = bits / 8;
  const std::uint32_t total = flash_bytes(image_total);
  // Filled with 0xFF because a half-size flash is read only up to 1048576 bytes; the upper half of
  // a 2097152-byte image then looks erased.
  std::vector<std::uint8_t> read(image_total, 0xFF);
  for (std::uint32_t address = 0; address < total;) {
    if (user_stop()) return fail_step(JLK_OK);
    const std::uint32_t chunk = std::min(kReadChunk, total - address);
    // Reads go straight into their place in the buffer, without asking which addresses are
    // selected: an examine takes in the full range.
    const JLK_ERROR code = read_flash(address, chunk, read.data() + address);
    if (code != JLK_OK) return fail_step(code);
    address += chunk;
    set_progress(address, total);
  }
  PGM_CHAIN_ELEMENT* element = (*m_chain)[0];
  std::vector<std::uint8_t> reversed(image_total);
  // Flash bytes have the opposite bit order from the image, so they are turned back before being
  // stored.
  reverse_bits_in_bytes(read.data(), reversed.data(), image_total);
  std::unique_ptr<PGMIO_BITFIELD> result(new PGMIO_BITFIELD("Programmer", bits));
  if (image_total > 0) std::memcpy(result->get_base_address(), reversed.data(), image_total);
  result->init_sec_bitfield(bits, element->get_device(), reversed.data());
  // The element takes over ownership of the new bitfield, so release is used and the pointer must
  // not be freed here.
  element->set_bitfield(result.release());
  return true;
}
