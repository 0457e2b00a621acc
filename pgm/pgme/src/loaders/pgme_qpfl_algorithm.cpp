// Quad-SPI flash loader: class and lifecycle, the loader transport (scan
// assembly, chain and loader instructions, hub information, grant, command
// frames, register access, clocked multi-line writes) and the device and
// page selection.  Identification and protection live in
// pgme_qpfl_identify.cpp, erase, program and read-back in
// pgme_qpfl_program.cpp.
#include "pgme_qpfl_algorithm.h"

#include <algorithm>
#include <memory>

#include "core_gen.h"
#include "core_ini.h"
#include "core_msg.h"
#include "pgme_diag.h"
#include "pgme_loader_scan.h"
#include "pgme_msgs.h"
#include "pgme_qpfl_internal.h"
#include "pgme_sld.h"
#include "sld_hostapi.h"

using namespace pgme_qpfl;

namespace pgme_qpfl {

// Callers rely on this never returning: row(), for one, indexes the flash table straight after its
// check.
[[noreturn]] void internal_error_qpfl(const char* condition, int line) {
  MSG_INTERNAL_ERROR::report(condition, PGME_MODULE, kQpflSource, line);
}

// Whole seconds only, so a difference between two readings can be off by almost a second.
std::uint64_t now_s_qpfl() { return static_cast<std::uint64_t>(gen_get_time_sec()); }

}  // namespace pgme_qpfl

namespace {

constexpr std::uint32_t kLoaderFlags = PGM_FLAG_PFL_FOUND | PGM_FLAG_QPFL_FOUND | PGM_FLAG_LOADER_READBACK |
                                       PGM_FLAG_QPFL_READBACK;

// Returns -1 when any node index will do, which both discovery and read_hub_info() test as a
// negative filter.
int node_index_filter() {
  return cfg_is_on("PGM_ENFORCE_PFL_SLD_INDEX", false) ? cfg_get_int_value("PGM_PFL_SLD_INDEX", 0) : -1;
}

// Whether [start, end) has bytes in [address, last]: a child that holds
// nothing has none.
bool overlaps(std::uint32_t start, std::uint32_t end, std::uint32_t address, std::uint32_t last) {
  // The child's end is exclusive but last is inclusive. A child at 0x100 with end 0x200 does not
  // reach a window starting at 0x200; with end 0x201 it does.
  return end > start && start <= last && end > address;
}

// Whether a child to be programmed or erased has bytes in [address, last].
bool erase_reaches(const QPFL_CHILD_MASK_INFO& child, std::uint32_t address, std::uint32_t last) {
  return (child.operation_mask & (PGM_OP_PROGRAM | PGM_OP_ERASE)) != 0 &&
         overlaps(child.start_address, child.end_address, address, last);
}

}  // namespace

PGME_QPFL_ALGORITHM::PGME_QPFL_ALGORITHM(PGME_PROGRAMMER* owner, const std::vector<PGM_CHAIN_ELEMENT*>* chain,
                                         JLK_CHAIN* chain_handle, std::uint32_t hardware_id)
    : PGME_ALGORITHM(owner, chain, chain_handle, "QPFL", "QPFL programming algorithm", "1.0", false),
      m_hardware_id(hardware_id) {
  set_family(33);
}

PGME_QPFL_ALGORITHM::~PGME_QPFL_ALGORITHM() = default;

// ---------------------------------------------------------------------------
// Per-device data.

void PGME_QPFL_ALGORITHM::allocate_device_info() {
  m_device_info.reset(new QPFL_DEVICE_INFO[chain_size()]);
  reset_device_info();
}

// Puts every entry back to its default value, which also drops the child lists and the device
// counts recorded from the grant.
void PGME_QPFL_ALGORITHM::reset_device_info() {
  if (!m_device_info) internal_error_qpfl("m_device_info != NULL", 2090);
  for (std::uint32_t i = 0; i < chain_size(); ++i) m_device_info[i] = QPFL_DEVICE_INFO();
}

void PGME_QPFL_ALGORITHM::free_child_mask_info() {
  if (!m_device_info) internal_error_qpfl("m_device_info != NULL", 940);
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    m_device_info[i].child_mask_info.clear();
    m_device_info[i].child_count = 0;
  }
}

// Rebuilds the child list of each loader device from scratch, so repeated calls do not pile up
// entries. Needs allocate_device_info() to have run, since clearing the old lists raises an
// internal error without the array.
void PGME_QPFL_ALGORITHM::build_child_mask_info() {
  free_child_mask_info();
  for (std::uint32_t p = 0; p < chain_size(); ++p) {
    const PGM_CHAIN_ELEMENT* element = (*m_chain)[p];
    // A device without a loader flag keeps a child count of 0, and select_devices() then never
    // picks it by address.
    if ((element->get_flags() & kLoaderFlags) == 0) continue;
    QPFL_DEVICE_INFO& info = m_device_info[p];
    for (std::uint32_t k = 0; k < element->get_n_children(); ++k) {
      const std::string name = element->get_child_user_display_name(k);
      // Skipped children leave no gap, so an index into child_mask_info is not the child index of
      // the chain element.
      if (name.find("UFM") != std::string::npos || name.find("CFM") != std::string::npos) continue;
      QPFL_CHILD_MASK_INFO child;
      child.operation_mask = element->get_child_operation_mask(k);
      child.start_address = static_cast<std::uint32_t>(element->get_child_start_addr(k));
      // The end is exclusive and rounds partial bytes up: 12 bits starting at 0x100 end at 0x102.
      // An empty child has its end equal to its start and overlaps nothing.
      child.end_address =
          static_cast<std::uint32_t>(element->get_child_start_addr(k) + (element->get_child_bitstream_size(k) + 7) / 8);
      info.child_mask_info.push_back(child);
    }
    info.child_count = static_cast<std::uint32_t>(info.child_mask_info.size());
  }
}

// Exactly one device must be active here; none or a second one is an internal error.
void PGME_QPFL_ALGORITHM::find_active_index() {
  bool found_active_device = false;
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    if (!m_device_states[i].active()) continue;
    if (found_active_device) internal_error_qpfl("!found_active_device", 2127);
    found_active_device = true;
    m_active_index = i;
  }
  if (!found_active_device) internal_error_qpfl("found_active_device", 2143);
}

// Looks up the flash entry of an identified device. The line argument only labels the internal
// error raised when no flash has been identified yet.
const QSPI_FLASH_DEVICE& PGME_QPFL_ALGORITHM::row(std::uint32_t position, int line) const {
  if (!m_device_info || m_device_info[position].flash_index == kQpflAll) internal_error_qpfl("flash_index != UINT(-1)", line);
  return qspi_flash_devices[m_device_info[position].flash_index];
}

std::uint64_t PGME_QPFL_ALGORITHM::get_total_density_bits(std::uint32_t position) const {
  // The product is formed in 64 bits: four devices of 2^30 bits already make 2^32.
  return std::uint64_t(row(position, 501).density_bits) * m_device_info[position].device_count;
}

std::uint32_t PGME_QPFL_ALGORITHM::command_byte_size(std::uint32_t position) const {
  // One opcode byte plus three address bytes for 24-bit addressing, or four address bytes
  // otherwise.
  return row(position, 507).address_bits == 24 ? 4 : 5;
}

std::uint32_t PGME_QPFL_ALGORITHM::image_bytes(const PGM_CHAIN_ELEMENT* element) const {
  const PGM_DEVICE* child = element->get_sec_device(0);
  const std::uint64_t bits = child->get_pcf_info()->get_pcf_file_info(child->get_name()).at(0).get_device_bit_count();
  // Rounds up to whole bytes, whereas image_bytes_whole() treats a leftover bit as an internal
  // error.
  return static_cast<std::uint32_t>((bits + 7) / 8);
}

std::uint32_t PGME_QPFL_ALGORITHM::image_bytes_whole(const PGM_CHAIN_ELEMENT* element, int line) const {
  const PGM_DEVICE* child = element->get_sec_device(0);
  const std::uint64_t bits = child->get_pcf_info()->get_pcf_file_info(child->get_name()).at(0).get_device_bit_count();
  if (bits % 8 != 0) internal_error_qpfl("(asc_bit_count % 8) == 0", line);
  return static_cast<std::uint32_t>(bits / 8);
}

const std::uint8_t* PGME_QPFL_ALGORITHM::image_data(const PGM_CHAIN_ELEMENT* element) const {
  PGMIO_BITFIELD* image = element->get_bitfield();
  return image != nullptr ? image->get_sec_base_address() : nullptr;
}

std::vector<std::uint8_t> PGME_QPFL_ALGORITHM::image_window(std::uint32_t position, std::uint32_t offset,
                                                            std::uint32_t n) const {
  const PGM_CHAIN_ELEMENT* element = (*m_chain)[position];
  // The window starts as 0xFF, the value of erased flash, so a page past the image or without any
  // image looks blank and is not selected for programming.
  std::vector<std::uint8_t> bytes(n, 0xFF);
  const std::uint8_t* data = image_data(element);
  if (data == nullptr) return bytes;
  // Bytes past the image's end are never read: they stay 0xFF.
  const std::uint64_t have = element->get_bitfield()->get_sec_bit_size() / 8;
  const std::uint64_t size = std::min<std::uint64_t>(have, image_bytes(element));
  // The sum is 64-bit so that an offset near the top of the 32-bit range cannot wrap round to the
  // start of the image.
  for (std::uint32_t i = 0; i < n && std::uint64_t(offset) + i < size; ++i) bytes[i] = data[offset + i];
  return bytes;
}

// Works out how one page, across all parallel devices, is split into frames. The frame count
// covers the data only, and the command bytes are added to the last frame, which may thus exceed
// kFrameBytes. For example, 256 data bytes in 64-byte frames with 4 command bytes make 4 frames,
// the last of 68 bytes.
void PGME_QPFL_ALGORITHM::compute_frame_figures(std::uint32_t position) {
  QPFL_DEVICE_INFO& info = m_device_info[position];
  const std::uint32_t data = QPFL_PROGRAM_PAGE_SIZE * info.device_count;
  const std::uint32_t command = row(position, 507).address_bits == 24 ? 4 : 5;
  info.frame_count = (data + kFrameBytes - 1) / kFrameBytes;
  info.last_frame_bytes = data + command - kFrameBytes * (info.frame_count - 1);
  info.last_valid_bit = kPageFrameBits * (info.frame_count - 1) + 8 * info.last_frame_bytes;
}

// Sets the state flags for the work one child asks for and returns whether any flag was set.
// Callers use that result to decide whether the child counts for the window at all.
bool PGME_QPFL_ALGORITHM::mark_device_operations(std::uint32_t position, std::uint32_t operation,
                                                 std::uint32_t child_mask) {
  PGME_ALG_OP_MASK& st = m_device_states[position];
  const std::uint32_t shared = operation & child_mask;
  bool any = false;
  auto set = [&](unsigned bit) {
    st.set_flag(bit, true);
    any = true;
  };
  // A child that will be programmed needs its sectors erased too, so it marks the erase even
  // without an erase operation of its own.
  if (operation == PGM_OP_ERASE && (child_mask & (PGM_OP_PROGRAM | PGM_OP_ERASE)) != 0) set(4);
  // Must come before the verify test below, which sets flags 8 and 10 if flag 7 is up, and flags 9
  // and 11 if it is not.
  if (shared & PGM_OP_PROGRAM) set(7);
  if (shared & PGM_OP_BLANK_CHECK) set(st.flag(4) ? 5 : 6);
  if (shared & PGM_OP_VERIFY) {
    const bool after_program = st.flag(7);
    set(after_program ? 8 : 9);
    set(after_program ? 10 : 11);
  }
  if (shared & PGM_OP_EXAMINE) set(12);
  if (shared & PGM_OP_SECURE) set(13);
  return any;
}

// ---------------------------------------------------------------------------
// Lifecycle.

bool PGME_QPFL_ALGORITHM::initialize(std::uint32_t) {
  // An unknown device in the chain ends the start with a prompt, before any hardware is requested.
  if (!check_known_device_chain()) {
    std::unique_ptr<MSG_O> prompt(make_msg_OPGME_SFL_CANT_PROGRAM_UNKNOWN_DEVICE_CHAIN());
    if (prompt) prompt->prompt();
    return false;
  }
  (void)select_devices(0, kQpflAll, kQpflAll, 0);

  bool discovery_ok = true;
  // A cable the hub server does not know leaves the loader to the raw
  // reads of the hub.
  const char* hardware_name = pgme_sld_hardware_name(m_hardware_id, true);
  // Discovery through the hub server is skipped when it has no name for this cable. Otherwise each
  // active device must show a loader node, and all of them the same version.
  if (hardware_name != nullptr) {
    std::uint32_t count = 0;
    const SLD_DEVICE_ID* devices = nullptr;
    SLD_ERROR listed = SLD_OK;
    discovery_ok = pgme_sld_device_list(hardware_name, chain_size(), false, &count, &devices, &listed);
    if (!discovery_ok) pgme_report_device_list_length(count, devices, chain_size(), listed);
    const int filter = node_index_filter();
    bool have_first = false;
    std::uint32_t first = 0;
    for (std::uint32_t p = 0; p < chain_size() && discovery_ok; ++p) {
      if (!m_device_states[p].active()) continue;
      PGME_LOADER_NODE node;
      const SLD_ERROR code = pgme_find_loader_node(hardware_name, devices[p],
                                                   pgme_loader_node_type(PGME_LOADER_QUAD_SPI), filter, &node);
      // A hub the hub server does not close is still held: the run stops.
      const SLD_ERROR closed = node.hub_open ? sld_hub_close(node.hub) : SLD_OK;
      // A failed close matters only after a successful search here; a failed or empty search is
      // reported as a missing loader below.
      if (code == SLD_OK && node.found && closed != SLD_OK) {
        pgme_report_sld_error(closed);
        discovery_ok = false;
        break;
      }
      if (code != SLD_OK || !node.found) {
        post_qpfl(make_msg_EPGME_SFL_NOT_FOUND(static_cast<int>(p + 1)));
        discovery_ok = false;
        break;
      }
      PGM_CHAIN_ELEMENT* element = (*m_chain)[p];
      // terminate() later tests the QPFL flag when it decides whether to send the loader reset.
      element->set_flags(element->get_flags() | PGM_FLAG_PFL_FOUND | PGM_FLAG_QPFL_FOUND);
      const std::uint32_t version = node.info.version;
      if (!have_first) {
        have_first = true;
        first = version;
      } else if (version != first) {
        // The loop ends here through its own condition, as discovery_ok is now false.
        post_qpfl(make_msg_EPGME_SFL_VERSION_INCONSISTENCE());
        discovery_ok = false;
      }
    }
  }

  // The images are checked even after a failed discovery, whose result is only acted on
  // afterwards.
  for (std::uint32_t p = 0; p < chain_size(); ++p) {
    if (!m_device_states[p].active()) continue;
    PGM_CHAIN_ELEMENT* element = (*m_chain)[p];
    if (element->get_bitfield() == nullptr || element->get_bitfield()->get_sec_base_address() == nullptr)
      internal_error_qpfl("element->get_bitfield()->get_sec_base_address() != NULL", 260);
    const PGM_DEVICE* child = element->get_sec_device(0);
    if (child == nullptr || child->get_pcf_info() == nullptr) internal_error_qpfl("device->get_pcf_info() != NULL", 262);
    const std::uint64_t size =
        child->get_pcf_info()->get_pcf_file_info(child->get_name()).at(0).get_device_bit_count();
    // The bit count in the file information and the size of the loaded image must agree, since
    // later code takes lengths from the one and bytes from the other.
    if (size != element->get_bitfield()->get_sec_bit_size())
      internal_error_qpfl("size == element->get_bitfield()->get_sec_bit_size()", 267);
  }
  if (!discovery_ok) return false;

  if (!request_hardware()) return false;
  if (!m_device_handles) m_device_handles.reset(new JLK_OPEN*[chain_size() + 1]());
  JLK_OPEN* opened = nullptr;
  const bool open = pgme_loader_open_chain(m_chain_handle, &opened, true);
  // The handle is kept even if opening reported failure, so that terminate() can still close it.
  if (opened != nullptr) {
    m_device_handles[0] = opened;
    m_open_count = 1;
  }
  if (!open) return false;
  const std::uint32_t id = check_silicon_id(kQpflAll);
  // Both 0 and the all-ones value mean that no usable flash was identified. The chain is unlocked
  // here, but the handle stays stored for terminate() to close.
  if (id == 0 || id == kQpflAll) {
    const JLK_ERROR unlocked = jlk_unlock(opened);
    if (unlocked != JLK_OK) pgme_report_jlk_error(unlocked);
    return false;
  }
  build_child_mask_info();
  return true;
}

// Undoes initialize() in order: leave the loader, reset it if asked for, close the chain, then
// free the hub and device data. Each step tests its own precondition, so it also suits a start
// that stopped halfway.
bool PGME_QPFL_ALGORITHM::terminate() {
  // Each release is tried in turn; one that fails (reported by the
  // transport) fails the termination.
  bool result = true;
  if (!m_name_query && handle() != nullptr) result = leave_loader();
  bool reset = false;
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    const std::uint32_t flags = (*m_chain)[i]->get_flags();
    // The reset is sent only if an active loader device carries the flag asking for configuration.
    if ((flags & PGM_FLAG_INIT_CONFIGURATION) && (flags & PGM_FLAG_QPFL_FOUND) && m_device_states[i].active())
      reset = true;
  }
  // The call stands to the left of && so that it is made even when an earlier step failed. It must
  // also precede the release of the hub data, which load_loader_instruction() needs to address the
  // loader node.
  if (reset && handle() != nullptr) result = load_loader_instruction(kLoaderReset, true) && result;
  if (handle() != nullptr) {
    result = load_chain_ir(PGM_INSTR_USER1, true) && result;
    result = pgme_loader_close_chain(take_device_handle(0)) && result;
    m_open_count = 0;
  }
  // The three arrays are allocated together by read_hub_info(), and one flag stands for all of
  // them.
  if (m_hub_info_valid) {
    m_node_address_bits.reset();
    m_qpfl_node_position.reset();
    m_hub_ir_length.reset();
    m_hub_info_valid = false;
  }
  if (m_device_info) {
    free_child_mask_info();
    m_device_info.reset();
  }
  return result;
}

// ---------------------------------------------------------------------------
// Scan assembly.

std::uint32_t PGME_QPFL_ALGORITHM::build_tdi(const std::vector<PGM_BIT_ARRAY*>& arrays,
                                             std::unique_ptr<std::uint8_t[]>* buffer) {
  std::uint32_t dst_index = 0;
  const std::uint32_t n_tdi_bits = pgme_scan_build_tdi(arrays, buffer, &dst_index);
  if (dst_index != n_tdi_bits) internal_error_qpfl("dst_index == n_tdi_bits", 6221);
  return n_tdi_bits;
}

std::uint32_t PGME_QPFL_ALGORITHM::build_tdi_tdo(const std::vector<PGM_BIT_ARRAY*>& tdi,
                                                 const std::vector<PGM_BIT_ARRAY*>& tdo,
                                                 std::unique_ptr<std::uint8_t[]>* tdi_buffer,
                                                 std::unique_ptr<std::uint8_t[]>* tdo_buffer) {
  // Input and capture must match in the number of fields and in total bits, because both sides
  // travel in one scan.
  if (tdi.size() != tdo.size()) internal_error_qpfl("tdi_bav.size() == tdo_bav.size()", 6233);
  const std::uint32_t n_tdo_bits = pgme_scan_bits(tdo);
  if (pgme_scan_bits(tdi) != n_tdo_bits) internal_error_qpfl("n_tdi_bits == n_tdo_bits", 6251);
  std::uint32_t dst_index = 0;
  const std::uint32_t n_tdi_bits = pgme_scan_build_tdi(tdi, tdi_buffer, &dst_index);
  if (dst_index != n_tdi_bits) internal_error_qpfl("dst_index == n_tdi_bits", 6287);
  // Zeroed, rounded up to whole bytes and one byte longer than needed: 9 bits get 3 bytes.
  tdo_buffer->reset(new std::uint8_t[(n_tdo_bits + 7) / 8 + 1]());
  return n_tdi_bits;
}

void PGME_QPFL_ALGORITHM::split_tdo(const std::uint8_t* capture, std::uint32_t n_bits,
                                    const std::vector<PGM_BIT_ARRAY*>& tdo, std::uint32_t leading,
                                    std::uint32_t trailing, std::uint32_t skip) {
  // The bits left over after the split must be exactly the trailing bypass bits; a difference
  // means the fields did not match the scan.
  if (pgme_scan_split_tdo(capture, n_bits, tdo, leading, skip) - trailing != 0)
    internal_error_qpfl("(n_bits - src_index - trailer) == 0", 4801);
}

// Writes opcode and value most significant bit first. Opcode 0x06 sets positions 5 and 6, and an
// 8-bit value 0x02 after it sets position 14. Only ones are written, so the frame must start out
// clear, and n_bits must not exceed 32.
void PGME_QPFL_ALGORITHM::encode_command(std::uint8_t opcode, PGM_BIT_ARRAY* frame, std::uint32_t n_bits,
                                         std::uint32_t value) {
  if (n_bits % 8 != 0) internal_error_qpfl("(n_bits_to_copy % 8) == 0", 5853);
  if (frame == nullptr) internal_error_qpfl("write_ptr != NULL", 5854);
  for (std::uint32_t i = 0; i < 8; ++i)
    if ((opcode >> (7 - i)) & 1u) frame->set(i, true);
  for (std::uint32_t i = 0; i < n_bits; ++i)
    if ((value >> i) & 1u) frame->set(n_bits + 7 - i, true);
}

// Makes one field per chain position: the given width for an active device, one bit for another,
// which sits in bypass. Callers rely on that width to tell the two apart.
void PGME_QPFL_ALGORITHM::fields(std::uint32_t bits, std::vector<PGM_BIT_ARRAY>* tdi, std::vector<PGM_BIT_ARRAY>* tdo,
                                 std::uint32_t* leading, std::uint32_t* trailing) const {
  tdi->clear();
  if (tdo != nullptr) tdo->clear();
  std::uint32_t before = 0, after = 0;
  bool seen = false;
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    const bool used = m_device_states[i].active();
    tdi->emplace_back(used ? bits : 1);
    if (tdo != nullptr) tdo->emplace_back(used ? bits : 1);
    if (used)
      seen = true;
    else
      ++(seen ? after : before);
  }
  // The device at the end of the chain comes out first, so the inactive devices after the first
  // active one lead the capture. In a chain of four with only index 1 active, leading is 2 and
  // trailing is 1.
  if (leading != nullptr) *leading = after;
  if (trailing != nullptr) *trailing = before;
}

bool PGME_QPFL_ALGORITHM::shift(std::vector<PGM_BIT_ARRAY>& tdi) {
  std::vector<PGM_BIT_ARRAY*> arrays;
  for (PGM_BIT_ARRAY& a : tdi) arrays.push_back(&a);
  std::unique_ptr<std::uint8_t[]> buffer;
  const std::uint32_t n = build_tdi(arrays, &buffer);
  return pgme_scan_access_dr(handle(), n, buffer.get(), nullptr);
}

// Shifts the fields and spreads the capture over tdo. On a failed scan tdo is left as it was, and
// the caller must not read it.
bool PGME_QPFL_ALGORITHM::shift_capture(std::vector<PGM_BIT_ARRAY>& tdi, std::vector<PGM_BIT_ARRAY>& tdo,
                                        std::uint32_t leading, std::uint32_t trailing, std::uint32_t skip) {
  std::vector<PGM_BIT_ARRAY*> in, out;
  for (PGM_BIT_ARRAY& a : tdi) in.push_back(&a);
  for (PGM_BIT_ARRAY& a : tdo) out.push_back(&a);
  std::unique_ptr<std::uint8_t[]> tdi_buffer, tdo_buffer;
  const std::uint32_t n = build_tdi_tdo(in, out, &tdi_buffer, &tdo_buffer);
  if (!pgme_scan_access_dr(handle(), n, tdi_buffer.get(), &tdo_buffer)) return false;
  split_tdo(tdo_buffer.get(), n, out, leading, trailing, skip);
  return true;
}

bool PGME_QPFL_ALGORITHM::delay(std::uint32_t us) {
  const JLK_ERROR code = jlk_delay(handle(), us);
  if (code != JLK_OK) {
    pgme_report_jlk_error(code);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Chain and loader instructions.

bool PGME_QPFL_ALGORITHM::load_chain_ir(PGM_INSTR_NAME instruction, bool retry) {
  // Devices that are not active get BYPASS, which is why the data scans give them a single bit.
  std::vector<PGM_BIT_ARRAY> patterns;
  for (std::uint32_t i = 0; i < chain_size(); ++i)
    patterns.push_back((*m_chain)[i]->instr(m_device_states[i].active() ? instruction : PGM_INSTR_BYPASS));
  return pgme_loader_chain_ir(handle(), patterns, retry);
}

// Sends an instruction to the loader node inside each active device: USER0 opens the path to the
// hub, then node address and instruction go out in a data scan. Data scans meant for the loader
// must load USER1 afterwards.
bool PGME_QPFL_ALGORITHM::load_loader_instruction(std::uint32_t value, bool retry) {
  if (!load_chain_ir(PGM_INSTR_USER0, retry)) return false;
  std::vector<PGM_BIT_ARRAY> f;
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    // Address and instruction widths differ from hub to hub and come from read_hub_info(). Until
    // that has run, a single bit goes out per device.
    if (m_device_states[i].active() && m_hub_info_valid) {
      PGM_BIT_ARRAY address, instruction;
      address.copy(m_qpfl_node_position[i], m_node_address_bits[i]);
      instruction.copy(value, m_hub_ir_length[i]);
      f.push_back(address);
      f.push_back(instruction);
    } else {
      f.emplace_back(1);
    }
  }
  return shift(f);
}

// ---------------------------------------------------------------------------
// Hub information and grant.

bool PGME_QPFL_ALGORITHM::read_hub_info() {
  // Set before the reads, so that terminate() frees the arrays even if a read fails halfway.
  m_hub_info_valid = true;
  m_node_address_bits.reset(new std::uint32_t[chain_size()]());
  // Zero-filled on purpose: position 0 stands for "no loader node found" in the test after the
  // search.
  m_qpfl_node_position.reset(new std::uint32_t[chain_size()]());
  m_hub_ir_length.reset(new std::uint32_t[chain_size()]());
  const std::uint8_t type = pgme_loader_node_type(PGME_LOADER_QUAD_SPI);
  const int filter = node_index_filter();
  for (std::uint32_t p = 0; p < chain_size(); ++p) {
    // Hubs are read one device at a time with the rest of the chain in bypass. The selection is
    // left on the last device, and wait_for_flash_grant() widens it again.
    if (!m_name_query) (void)select_devices(0, p, kQpflAll, 0);
    if (!m_device_states[p].active()) continue;
    if (!load_chain_ir(PGM_INSTR_USER0, false)) return false;
    std::vector<PGM_BIT_ARRAY> zero;
    // Zeros in the hub's instruction register select the hub itself, so the USER1 scans that
    // follow return its information words.
    fields(64, &zero, nullptr, nullptr, nullptr);
    if (!shift(zero)) return false;
    if (!load_chain_ir(PGM_INSTR_USER1, false)) return false;
    PGME_RAW_HUB hub;
    // The callback tests the manufacturer already read into hub, then the node type in bits 19-26
    // and the optional index. The position is stored as j + 1, so the first node is 1, and a later
    // match replaces an earlier one.
    const bool read = pgme_raw_hub_search(handle(), chain_size(), p, &hub, [&](std::uint32_t j, std::uint32_t word) {
      if (hub.manufacturer == 110 && ((word >> 19) & 0xFF) == type && (filter < 0 || j == std::uint32_t(filter)))
        m_qpfl_node_position[p] = j + 1;
      return true;
    });
    if (!read) return false;
    m_hub_ir_length[p] = hub.ir_length;
    m_node_address_bits[p] = hub.address_bits;
    if (m_qpfl_node_position[p] == 0) {
      if (!m_name_query) post_qpfl(make_msg_EPGME_SFL_NOT_FOUND(static_cast<int>(p + 1)));
      return false;
    }
    pgme_debug_log("Device %d has %d nodes (extra %d bits), which QPFL active at node %d, hub ir length is %d",
                   static_cast<int>(p + 1), static_cast<int>(hub.node_count), static_cast<int>(hub.address_bits),
                   static_cast<int>(m_qpfl_node_position[p]), static_cast<int>(hub.ir_length));
  }
  return true;
}

// Polls the loader nodes until every active device reports its grant, and records the device count
// and trimode flag that come with it. Needs the node positions and widths from read_hub_info().
bool PGME_QPFL_ALGORITHM::wait_for_flash_grant() {
  std::vector<bool> recorded(chain_size(), false);
  if (!m_name_query) (void)select_devices(0, kQpflAll, kQpflAll, 0);
  if (!load_chain_ir(PGM_INSTR_USER0, false)) return false;
  std::vector<PGM_BIT_ARRAY> tdi, tdo;
  // An inactive device contributes its one bypass bit; for an active one this becomes the combined
  // width of address and instruction.
  std::vector<std::uint32_t> widths(chain_size(), 1);
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    if (m_device_states[i].active()) {
      PGM_BIT_ARRAY address, instruction;
      address.copy(m_qpfl_node_position[i], m_node_address_bits[i]);
      instruction.copy(kIdle, m_hub_ir_length[i]);
      tdi.push_back(address);
      tdi.push_back(instruction);
      tdo.emplace_back(m_node_address_bits[i]);
      tdo.emplace_back(m_hub_ir_length[i]);
      widths[i] = m_hub_ir_length[i] + m_node_address_bits[i];
    } else {
      tdi.emplace_back(1);
      tdo.emplace_back(1);
    }
  }
  std::vector<PGM_BIT_ARRAY*> in, out;
  for (PGM_BIT_ARRAY& a : tdi) in.push_back(&a);
  for (PGM_BIT_ARRAY& a : tdo) out.push_back(&a);
  const std::uint64_t start = now_s_qpfl();
  // USER0 stays loaded during the loop, so each pass only repeats the data scan, with the idle
  // instruction as its input.
  for (;;) {
    std::unique_ptr<std::uint8_t[]> tdi_buffer, tdo_buffer;
    const std::uint32_t n_bits = build_tdi_tdo(in, out, &tdi_buffer, &tdo_buffer);
    if (!pgme_scan_access_dr(handle(), n_bits, tdi_buffer.get(), &tdo_buffer)) return false;
    std::uint32_t total_bit_count = 0;
    for (std::uint32_t w : widths) total_bit_count += w;
    if (total_bit_count != n_bits) internal_error_qpfl("total_bit_count == n_bits", 1169);
    // Starts out true for every position, so that inactive devices are not reported when the wait
    // times out.
    std::vector<bool> granted(chain_size(), true);
    bool all = true;
    std::uint32_t at = 0;
    // The capture begins with the last device of the chain, so the walk runs backwards. The offset
    // advances before inactive devices are skipped, or the fields of the devices after them would
    // be misread.
    for (std::uint32_t k = chain_size(); k-- > 0;) {
      std::uint32_t status = 0;
      for (std::uint32_t b = 0; b < widths[k] && b < 32; ++b)
        if (pgme_scan_bit(tdo_buffer.get(), at + b)) status |= 1u << b;
      at += widths[k];
      if (!m_device_states[k].active()) continue;
      granted[k] = (status & 0x80u) != 0;
      if (!granted[k]) {
        // A grant that was seen once must not go away while others are still awaited.
        if (recorded[k]) internal_error_qpfl("!get_device_count[device_index]", 1222);
        all = false;
        continue;
      }
      // Bit 7 is the grant, bit 6 trimode and bits 1-5 the number of flash devices. A status of
      // 0xC8 means granted, trimode and 4 devices.
      const std::uint32_t dev_count = (status >> 1) & 31u;
      const bool trimode = (status & 0x40u) != 0;
      if (dev_count != 1 && dev_count != 2 && dev_count != 4 && dev_count != 8)
        internal_error_qpfl("dev_count == 1 || dev_count == 2 || dev_count == 4 || dev_count == 8", 1206);
      if (!recorded[k]) {
        recorded[k] = true;
        m_device_info[k].device_count = static_cast<std::uint8_t>(dev_count);
        m_device_info[k].is_trimode = trimode;
      } else {
        if (m_device_info[k].device_count != dev_count)
          internal_error_qpfl("m_device_info[device_index].device_count == dev_count", 1210);
        if (m_device_info[k].is_trimode != trimode)
          internal_error_qpfl("m_device_info[device_index].is_trimode == trimode", 1211);
      }
    }
    if (all) return true;
    // The times are whole seconds, so the wait ends somewhat after five seconds. The message goes
    // out once for each device still without a grant.
    if (now_s_qpfl() - start > 5) {
      for (std::uint32_t k = 0; k < chain_size(); ++k)
        if (!granted[k]) post_qpfl(make_msg_EPGME_SFL_GRANTED_FAILED(static_cast<int>(k + 1)));
      return false;
    }
  }
}

// ---------------------------------------------------------------------------
// Flash commands.

void PGME_QPFL_ALGORITHM::command_frames(std::uint8_t opcode, std::uint32_t n_bits, std::uint32_t value,
                                         std::vector<PGM_BIT_ARRAY>* tdi, std::vector<PGM_BIT_ARRAY>* tdo,
                                         std::uint32_t* leading, std::uint32_t* trailing) {
  fields(kCommandFrameBits, tdi, tdo, leading, trailing);
  if (get_total_active() == 0) internal_error_qpfl("n_tdi > this->device_chain().size()", __LINE__);
  // One-bit fields belong to devices in bypass and must not receive a command.
  for (PGM_BIT_ARRAY& frame : *tdi)
    if (frame.n_bits() > 1) encode_command(opcode, &frame, n_bits, value);
}

// Each flash command goes out as the same frame twice, first under kFirstPass and then under an
// instruction that depends on the command's length. USER1 is loaded again each time, because the
// loader instruction travels through USER0.
bool PGME_QPFL_ALGORITHM::two_pass(std::vector<PGM_BIT_ARRAY>& tdi, std::uint32_t second) {
  if (!load_loader_instruction(kFirstPass, false) || !load_chain_ir(PGM_INSTR_USER1, false) || !shift(tdi))
    return false;
  return load_loader_instruction(second, false) && load_chain_ir(PGM_INSTR_USER1, false) && shift(tdi);
}

// Sends an opcode with no value. The optional 100 us wait is used for the power mode commands.
bool PGME_QPFL_ALGORITHM::one_byte_command(std::uint8_t opcode, bool release_delay) {
  std::vector<PGM_BIT_ARRAY> tdi;
  command_frames(opcode, 0, 0, &tdi, nullptr, nullptr, nullptr);
  if (!two_pass(tdi, kSecond1Byte)) return false;
  return !release_delay || delay(100);
}

// The flash drops its write enable after each write or erase, so this goes ahead of every such
// command.
bool PGME_QPFL_ALGORITHM::write_enable() { return one_byte_command(0x06, false); }

// The wait follows both directions, entering power-down as well as release.
bool PGME_QPFL_ALGORITHM::power_mode_command(bool release) { return one_byte_command(release ? 0xAB : 0xB9, true); }

bool PGME_QPFL_ALGORITHM::enable_4byte_addressing() {
  for (std::uint32_t i = 0; i < chain_size(); ++i)
    if (m_device_states[i].active()) pgme_debug_log("Enable 4BYTE Addressing of device %d", static_cast<int>(i));
  return one_byte_command(0xB7, false);
}

bool PGME_QPFL_ALGORITHM::bulk_erase_command() {
  if (!write_enable()) return false;
  // A single opcode goes to all active devices, taken from the flash entry of the last active one.
  std::uint8_t opcode = 0x60;
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    if (!m_device_states[i].active()) continue;
    if (!m_device_info || m_device_info[i].flash_index == kQpflAll) internal_error_qpfl("flash_index != UINT(-1)", 518);
    opcode = row(i, 518).bulk_erase_c7 == 1 ? 0xC7 : 0x60;
  }
  return one_byte_command(opcode, false);
}

// Handles one or two value bytes: 8 bits select the two-byte second pass, any other width the
// three-byte one.
bool PGME_QPFL_ALGORITHM::write_flash_register(std::uint8_t opcode, std::uint32_t n_bits, std::uint32_t value) {
  if (!write_enable()) return false;
  std::vector<PGM_BIT_ARRAY> tdi;
  command_frames(opcode, n_bits, value, &tdi, nullptr, nullptr, nullptr);
  if (!load_loader_instruction(kFirstPass, false) || !load_chain_ir(PGM_INSTR_USER1, false)) return false;
  pgme_debug_log("Initiate flash with 0x%02X instruction and with %d bits and value is 0x%04X", opcode,
                 static_cast<int>(n_bits), value);
  if (!shift(tdi)) return false;
  return load_loader_instruction(n_bits == 8 ? kSecond2Bytes : kSecond3Bytes, false) &&
         load_chain_ir(PGM_INSTR_USER1, false) && shift(tdi);
}

// Captured data lies one place later than in a sent frame. An 8-bit value has its top bit at
// position 9 and its lowest at 16, whereas encode_command() starts a value at position 8.
std::uint32_t PGME_QPFL_ALGORITHM::captured_value(const PGM_BIT_ARRAY& capture, std::uint32_t n_bits) const {
  std::uint32_t v = 0;
  for (std::uint32_t i = 0; i < n_bits; ++i)
    if (capture.get(n_bits + 8 - i)) v |= 1u << i;
  return v;
}

// *value holds all ones until the read succeeds, so a failure cannot pass for a register that
// reads 0.
bool PGME_QPFL_ALGORITHM::read_flash_register(std::uint8_t opcode, std::uint32_t n_bits, std::uint32_t* value) {
  *value = 0xFFFFFFFFu;
  std::vector<PGM_BIT_ARRAY> tdi, tdo;
  std::uint32_t leading = 0, trailing = 0;
  command_frames(opcode, 0, 0, &tdi, &tdo, &leading, &trailing);
  if (!load_loader_instruction(kFirstPass, false) || !load_chain_ir(PGM_INSTR_USER1, false) || !shift(tdi))
    return false;
  if (!load_loader_instruction(n_bits == 8 ? kSecond2Bytes : kSecond3Bytes, false) ||
      !load_chain_ir(PGM_INSTR_USER1, false) || !shift_capture(tdi, tdo, leading, trailing, 0))
    return false;
  std::uint32_t v = 0;
  // With several active devices the value of the last one in the chain is returned.
  for (std::uint32_t i = 0; i < chain_size(); ++i)
    if (m_device_states[i].active()) v = captured_value(tdo[i], n_bits);
  *value = v;
  pgme_debug_log("Read flash with 0x%02X instruction and with %d bits and value is 0x%04X", opcode,
                 static_cast<int>(n_bits), v);
  return true;
}

// Sends a 2-bit control value to each active loader; bypass fields are told apart by their width.
bool PGME_QPFL_ALGORITHM::set_loader_control(std::uint32_t value) {
  if (!load_loader_instruction(kLoaderControl, false) || !load_chain_ir(PGM_INSTR_USER1, false)) return false;
  std::vector<PGM_BIT_ARRAY> tdi;
  fields(2, &tdi, nullptr, nullptr, nullptr);
  for (PGM_BIT_ARRAY& f : tdi)
    if (f.n_bits() == 2) f.copy(value, 2);
  return shift(tdi);
}

// Reads the flash identification behind the given selector. Without compare the IDs are stored as
// the reference; with compare each active device is checked against it. False means either a
// failed scan or a mismatch.
bool PGME_QPFL_ALGORITHM::read_flash_id(std::uint32_t selector, bool compare) {
  if (!set_loader_control(selector)) return false;
  std::vector<PGM_BIT_ARRAY> tdi, tdo;
  std::uint32_t leading = 0, trailing = 0;
  command_frames(0x9F, 0, 0, &tdi, &tdo, &leading, &trailing);
  if (!load_loader_instruction(kFirstPass, false) || !load_chain_ir(PGM_INSTR_USER1, false) || !shift(tdi))
    return false;
  if (!load_loader_instruction(kSecondId, false) || !load_chain_ir(PGM_INSTR_USER1, false) ||
      !shift_capture(tdi, tdo, leading, trailing, 0))
    return false;
  auto field = [](const PGM_BIT_ARRAY& c, std::uint32_t first, std::uint32_t count) {
    std::uint32_t v = 0;
    for (std::uint32_t i = 0; i < count; ++i) v = (v << 1) | (c.get(first + i) ? 1u : 0u);
    return v;
  };
  bool ok = true;
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    if (!m_device_states[i].active()) continue;
    // The answer starts at position 9, one place late as in captured_value(): one manufacturer
    // byte, then two device bytes from 17.
    const std::uint32_t manufacturer = field(tdo[i], 9, 8);
    const std::uint32_t device = field(tdo[i], 17, 16);
    // The extended byte, at position 41, is read only for two device IDs of manufacturer 1. For
    // others it stays 0, so that it cannot cause a mismatch.
    const std::uint32_t extended =
        manufacturer == 1 && (device == 0x2018 || device == 0x0219) ? field(tdo[i], 41, 8) : 0;
    if (!compare) {
      m_manufacturer_id = manufacturer;
      m_device_id = device;
      m_extended_id = extended;
    } else if (manufacturer != m_manufacturer_id || device != m_device_id || extended != m_extended_id) {
      ok = false;
    }
  }
  return ok;
}

// Writes a register while the flash listens on two or four lines, by sending the state of the pins
// for each clock as a 5-bit word. Ends with the idle instruction, so the loader is off the pins'
// direct control.
bool PGME_QPFL_ALGORITHM::write_register_multi_io(std::uint8_t opcode, std::uint32_t n_bits, std::uint32_t value,
                                                  std::uint32_t width) {
  if (width != 2 && width != 4) internal_error_qpfl("mode == 2 || mode == 4", 1653);
  // A byte takes 4 clocks on two lines and 2 on four. An 8-bit value on four lines needs 2 + 4 + 3
  // = 9 words, which is also the least accepted.
  const std::uint32_t c = 8 / width;
  const std::uint32_t total_clock = n_bits / width + 2 * c + 3;
  if (total_clock < 9) internal_error_qpfl("total_clock >= 9", 1656);
  if (n_bits > 32) internal_error_qpfl("count <= 32", __LINE__);
  const std::vector<std::uint8_t> words = pgme_pin_words(opcode, n_bits, value, width);
  // Index c + 1 must hold 0x1F; the wait in the loop below is placed relative to this word.
  if (words[c + 1] != 0x1F) internal_error_qpfl("data[data_opcode_start] == 0x1F", 1676);
  if (total_clock != words.size()) internal_error_qpfl("total_clock == data_opcode_start", 1705);
  for (std::size_t k = 0; k < words.size(); ++k) {
    std::vector<PGM_BIT_ARRAY> tdi;
    fields(5, &tdi, nullptr, nullptr, nullptr);
    if (get_total_active() == 0) internal_error_qpfl("n_tdi > this->device_chain().size()", __LINE__);
    for (PGM_BIT_ARRAY& f : tdi)
      if (f.n_bits() == 5) f.copy(words[k], 5);
    // Loaded once only: the following words are plain data scans, and loading the instruction
    // again would interrupt the sequence.
    if (k == 0 && (!load_loader_instruction(kPinWords, false) || !load_chain_ir(PGM_INSTR_USER1, false)))
      return false;
    if (!shift(tdi)) return false;
    // On four lines this waits after the word at index 4, on two lines after index 6.
    if (k == c + 2 && !delay(1300)) return false;
  }
  return load_loader_instruction(kIdle, false);
}

bool PGME_QPFL_ALGORITHM::leave_loader() {
  // Tried even if the scan before it failed, so that one error does not leave the loader active
  // without an attempt.
  const bool result = load_chain_ir(PGM_INSTR_USER1, true);
  if (!m_name_query) (void)select_devices(0, kQpflAll, kQpflAll, 0);
  const bool left = load_loader_instruction(kLeave, false);
  return result && left;
}

// ---------------------------------------------------------------------------
// Device and page selection.

bool PGME_QPFL_ALGORITHM::select_devices(std::uint32_t address, std::uint32_t position, std::uint32_t op,
                                         std::uint32_t) {
  // Decides which devices take part in the next scans and returns whether any does. The operation
  // kQpflAll takes every eligible device, the address kQpflAll asks whether any child wants the
  // operation, and a real address asks about one erase or page window.
  if (m_per_device_mode && position == kQpflAll) internal_error_qpfl("device_index != DEFAULT_STATE", __LINE__);
  bool any = false;
  // Bits 0-2 and 4-7 of the first state byte and 0-5 of the second.
  constexpr std::uint16_t kCleared = 0x3FF7;
  for (std::uint32_t idx = 0; idx < chain_size(); ++idx) {
    PGM_CHAIN_ELEMENT* element = (*m_chain)[idx];
    PGME_ALG_OP_MASK& st = m_device_states[idx];
    // Cleared before any test, so a device skipped below cannot keep an old selection or old
    // operation marks. Bit 3 is left alone.
    st.bits = static_cast<std::uint16_t>(st.bits & ~kCleared);
    if ((element->get_flags() & kLoaderFlags) == 0) continue;
    if (element->get_n_children() < 1) internal_error_qpfl("element->get_n_children() >= 1", __LINE__);
    const PGM_DEVICE* sec = element->get_sec_device(0);
    // Only devices whose family the algorithm covers can be selected.
    if (sec == nullptr || !m_family_mask->test(sec->get_user_family_type())) continue;
    if (position != kQpflAll && position != idx) continue;
    if (op == kQpflAll) {
      st.set_flag(0, true);
      st.set_flag(1, true);
      st.set_flag(2, true);
      any = true;
      continue;
    }
    bool selected = false;
    const std::uint32_t size = image_bytes(element);
    if (address == kQpflAll) {
      std::uint32_t count = 0;
      int first = -1;
      // Counting starts at the first child with a CFI page; if none has one, the device is not
      // selected.
      for (std::uint32_t k = 0; k < element->get_n_children() && first < 0; ++k)
        if (element->find_cfi_device_page(k) >= 0) first = static_cast<int>(k);
      for (std::uint32_t k = first < 0 ? element->get_n_children() : std::uint32_t(first);
           k < element->get_n_children(); ++k)
        if ((element->get_child_operation_mask(k) & op) != 0) ++count;
      selected = count != 0;
    } else if (address < size && m_device_info && m_device_info[idx].child_count > 0) {
      const QSPI_FLASH_DEVICE& r = row(idx, __LINE__);
      const std::uint32_t count = m_device_info[idx].device_count;
      // Parallel devices are erased and programmed together, so the window grows with their
      // number. A 0x10000 sector on 4 devices at address 0x40000 covers 0x40000 to 0x7FFFF.
      const std::uint32_t length = op == PGM_OP_ERASE ? r.sector_size * count : QPFL_PROGRAM_PAGE_SIZE * count;
      const std::uint32_t last = address + length - 1;
      QPFL_DEVICE_INFO& info = m_device_info[idx];
      // The first child decides for the window when its bytes reach into
      // it; the others are asked otherwise.
      const QPFL_CHILD_MASK_INFO& head = info.child_mask_info[0];
      if (overlaps(head.start_address, head.end_address, address, last) &&
          mark_device_operations(idx, op, head.operation_mask)) {
        if (op == PGM_OP_ERASE) {
          selected = true;
          // The chip is erased at once when that is quicker than the sector
          // groups the children's bytes fall in (counted at the first
          // child's first group).
          if (address <= head.start_address) {
            std::uint64_t sectors = 0;
            // Each group of sectors counts once, however many children fall in it, hence the
            // break. The address runs in 64 bits so that the last step cannot wrap.
            for (std::uint64_t a = 0; a < size; a += length)
              for (std::uint32_t k = 0; k < info.child_count; ++k)
                if (erase_reaches(info.child_mask_info[k], static_cast<std::uint32_t>(a),
                                  static_cast<std::uint32_t>(std::min<std::uint64_t>(a + length - 1, 0xFFFFFFFFu)))) {
                  ++sectors;
                  break;
                }
            // With a bulk erase of 60 s and sectors of 0.5 s, 128 groups would take 64 s, so the
            // whole chip is erased. Ties also go to the bulk erase.
            if (sectors != 0 && r.bulk_erase_time_s <= r.sector_erase_time_s * sectors) m_use_bulk_erase = true;
          }
        } else if (op == PGM_OP_PROGRAM) {
          // Pages holding nothing but 0xFF are skipped, since erased flash already reads that way.
          const std::vector<std::uint8_t> bytes = image_window(idx, address, length);
          for (std::uint8_t b : bytes)
            if (b != 0xFF) selected = true;
        } else {
          selected = true;
        }
      } else {
        // All children are visited without an early exit, because each one adds its own operation
        // marks to the device.
        for (std::uint32_t k = 1; k < info.child_count; ++k) {
          const QPFL_CHILD_MASK_INFO& child = info.child_mask_info[k];
          if (overlaps(child.start_address, child.end_address, address, last) &&
              mark_device_operations(idx, op, child.operation_mask))
            selected = true;
        }
        // These two calls work as a pair: the erase pass notes ranges of uninvolved children that
        // it destroys, and the program pass later selects those pages to restore them. The erase
        // has to be selected first, and rebuilding the child list in between would lose the notes.
        if (selected && op == PGM_OP_ERASE) record_accidental_erase(idx, address, length);
        if (!selected && op == PGM_OP_PROGRAM) selected = reprogram_erased(idx, address, length);
      }
    }
    // Flag 0 carries the result, while flags 1 and 2 are set for any device that was considered,
    // selected or not.
    st.set_flag(0, selected);
    st.set_flag(1, true);
    st.set_flag(2, true);
    any = any || selected;
  }
  m_current_device_index = position;
  return any;
}

// Notes which bytes of children that are neither programmed nor erased fall inside an erase
// window. The first child is left out, as select_devices() handles it separately.
void PGME_QPFL_ALGORITHM::record_accidental_erase(std::uint32_t position, std::uint32_t address,
                                                  std::uint32_t length) {
  QPFL_DEVICE_INFO& info = m_device_info[position];
  const std::uint32_t last = address + length - 1;
  for (std::uint32_t k = 1; k < info.child_count; ++k) {
    QPFL_CHILD_MASK_INFO& child = info.child_mask_info[k];
    const std::uint32_t s = child.start_address, e = child.end_address;
    if (!overlaps(s, e, address, last) || (child.operation_mask & (PGM_OP_PROGRAM | PGM_OP_ERASE)) != 0) continue;
    pgme_debug_log(
        "Erasing address 0x%08X - 0x%08X: Child at position %d (excluded UFM/CFM) is erased accidentally (device %d)",
        address, last, static_cast<int>(k), static_cast<int>(position + 1));
    // Stored ends are exclusive. For a window 0x10000 to 0x1FFFF, a child from 0x8000 to 0x14000
    // gives a front range 0x10000 to 0x14000, one from 0x1C000 to 0x30000 an end range 0x1C000 to
    // 0x20000, and one from 0x12000 to 0x14000 a middle range. A child reaching past both sides
    // would leave no room for the child that caused the erase.
    if (s <= address && e <= last)
      child.front_erased = {true, address, e};
    else if (s < address && e > last)
      internal_error_qpfl("Impossible logic", __LINE__);
    else if (e > last)
      child.end_erased = {true, s, address + length};
    else
      child.middle_erased = {true, s, e};
  }
}

// True when the page touches a range noted by record_accidental_erase(), which makes the page
// count for programming although no child asked for it.
bool PGME_QPFL_ALGORITHM::reprogram_erased(std::uint32_t position, std::uint32_t address, std::uint32_t length) {
  const QPFL_DEVICE_INFO& info = m_device_info[position];
  const std::uint32_t last = address + length - 1;
  for (std::uint32_t k = 1; k < info.child_count; ++k) {
    const QPFL_CHILD_MASK_INFO& child = info.child_mask_info[k];
    const std::pair<const QPFL_ERASED_RANGE*, const char*> records[] = {
        {&child.front_erased, "Front"}, {&child.middle_erased, "Middle"}, {&child.end_erased, "End"}};
    bool selected = false;
    for (const auto& r : records) {
      if (!r.first->flag || !overlaps(r.first->first, r.first->end, address, last)) continue;
      selected = true;
      pgme_debug_log(
          "Programming address 0x%08X - 0x%08X: Child at position %d (excluded UFM/CFM) because it had been "
          "accidentally erased (%s)",
          address, last, static_cast<int>(k), r.second);
    }
    // One affected child is enough to select the page; its matching ranges have all been logged by
    // now.
    if (selected) return true;
  }
  return false;
}
