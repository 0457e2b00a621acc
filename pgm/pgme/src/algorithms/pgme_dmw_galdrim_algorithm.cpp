// Galdrim configuration devices and KFDE devices on one chain: activation,
// whole-chain scans, the bridge, identification and the device steps.
//
// A KFDE device shows a Dovra II TAP.  Its USER1 register (0x00E) takes an
// 11-bit value: with bit 10 set the low ten bits become the instruction of
// the Galdrim controller behind the bridge, with bit 10 clear the bridge's
// hub answers its signature in 4-bit captures.  USER0 (0x00C) then reaches
// the controller's data registers.  Instruction names and status rules are
// those of the plain Galdrim algorithm.
#include "pgme_dmw_galdrim_algorithm.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core_ini.h"
#include "core_msg.h"
#include "pgme_cfgdev_util.h"
#include "pgme_common.h"
#include "pgme_diag.h"
#include "pgme_engine.h"
#include "pgme_galdrim_algorithm.h"
#include "pgme_msgs.h"

using pgme_cfgdev::post;
using pgme_cfgdev::galdrim::kBlockWords;

namespace {

const char* const kDmwGaldrimSource = "pgm/pgme/pgme_dmw_galdrim_algorithm";

constexpr std::uint32_t kHandleLockMs = 1000;
constexpr std::uint32_t kGaldrimIdcode = 0x0100A0DD;
constexpr std::uint32_t kDovraIdcode = 0x020A40DD;
constexpr std::uint32_t kGaldrimIdcodeInstruction = 0x059;
constexpr std::uint32_t kIdcodeInstruction = 0x006;
constexpr std::uint32_t kUser1 = 0x00E;
constexpr std::uint32_t kUser0 = 0x00C;
constexpr std::uint32_t kBridgeSelect = 0x400;
constexpr std::uint32_t kSignature0 = 0x08086E0A;
constexpr std::uint32_t kSignature1 = 0x03806E00;
// Each captured word is 18 bits long: two status bits first, then 16 data bits.
constexpr std::uint32_t kReadBits = 18;

enum : PGM_INSTR_NAME {
  kDmwGaldrimInstrMode = 4,
  kDmwGaldrimInstrEnd = 6,
  kDmwGaldrimInstrAddress = 9,
  kDmwGaldrimInstrErase = 10,
  kDmwGaldrimInstrProgram = 11,
  kDmwGaldrimInstrSiliconId = 20,
  kInstrArmErase = 42,
};

std::string hex8_dmw_galdrim(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// Reads an instruction as a number after checking that it is 10 bits long, the width that the
// instruction and bridge scans here are built on.
std::uint32_t instruction_code(const PGM_CHAIN_ELEMENT* element, PGM_INSTR_NAME name) {
  const PGM_BIT_ARRAY code = element->instr(name);
  if (code.n_bits() != 10)
    MSG_INTERNAL_ERROR::report("element->instr(instr)->n_bits() == 10", PGME_MODULE, kDmwGaldrimSource, 420);
  return code.get_data_in_dword(0, 10);
}

}  // namespace

PGME_DMW_GALDRIM_ALGORITHM::PGME_DMW_GALDRIM_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain,
                                                       JLK_CHAIN* chain_handle)
    : PGME_JTAG_ALGORITHM(owner, jtag_chain, chain_handle, "DRUMLOW GALDRIM",
                          "JTAG ISP multi-device GALDRIM/DRUMLOW GALDRIM programming algorithm", "1.0", false),
      m_scan_sink(jtag_chain),
      m_dmw_galdrim(new std::uint8_t[jtag_chain->size() + 1]()),
      m_exhausted(new std::uint8_t[jtag_chain->size() + 1]()) {
  // The family must be set before the activation below, which tests each device against the family
  // mask. The activation passes true for the default state because the kinds of the devices are
  // not known before their ID codes have been read.
  set_family(54);
  set_active_device(DEFAULT_STATE, DEFAULT_STATE, true);
}

PGME_DMW_GALDRIM_ALGORITHM::~PGME_DMW_GALDRIM_ALGORITHM() = default;

std::uint32_t PGME_DMW_GALDRIM_ALGORITHM::secure(std::uint32_t) { return 0; }
std::uint32_t PGME_DMW_GALDRIM_ALGORITHM::check_conf_done(std::uint32_t) { return 0; }

bool PGME_DMW_GALDRIM_ALGORITHM::is_blank(const std::uint8_t* bytes, std::size_t length) {
  return PGME_GALDRIM_ALGORITHM::is_blank(bytes, length);
}

// Gives 0 for a position outside the chain and as long as check_silicon_id has not stored any IDs.
std::uint16_t PGME_DMW_GALDRIM_ALGORITHM::silicon_id(std::uint32_t position) const {
  return m_silicon_ids && position < chain_size() ? m_silicon_ids[position] : 0;
}

bool PGME_DMW_GALDRIM_ALGORITHM::active(std::uint32_t position) const {
  return position < chain_size() && m_device_states[position].active();
}

bool PGME_DMW_GALDRIM_ALGORITHM::jlk(JLK_ERROR code) { return pgme_cfgdev::checked(code); }

// ---------------------------------------------------------------------------
// Activation.

bool PGME_DMW_GALDRIM_ALGORITHM::set_active_device(std::uint32_t device_index, std::uint32_t op_mask,
                                                   bool default_state) {
  // Sets the state flags of each device from the requested operations and counts the active ones.
  // Outside the default state the devices of the other kind are then switched off again, so that a
  // pass works on either KFDE or plain Galdrim devices. The result tells whether a device is left.
  const std::uint32_t n = chain_size();
  m_n_active = 0;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t p = element->get_position();
    if (p >= n) continue;
    PGME_ALG_OP_MASK& state = m_device_states[p];
    const PGM_DEVICE* device = element->get_device();
    // An element without a device, or of another family, loses all its flags, so later scans treat
    // it as bypassed.
    if (device == nullptr || !m_family_mask->test(device->get_user_family_type())) {
      state.bits = 0;
      continue;
    }
    const std::uint32_t requested = element->get_operation_mask();
    if (requested == 0) continue;
    const bool selected = device_index == DEFAULT_STATE || device_index == p;
    const std::uint32_t k = requested & op_mask;
    state.set_flag(0, k != 0 && selected);
    state.set_flag(1, selected);
    state.set_flag(2, selected);
    if (state.active()) ++m_n_active;
    // Program has to be handled before blank check and verify, which look at flags 4 and 7 to
    // learn whether they accompany programming or run alone.
    if ((k & PGM_OP_PROGRAM) != 0) {
      state.set_flag(4, selected);
      state.set_flag(7, selected);
    }
    if ((k & PGM_OP_BLANK_CHECK) != 0) state.set_flag(state.flag(4) ? 5 : 6, selected);
    if ((k & PGM_OP_VERIFY) != 0) {
      // Verify sets flags 8 and 10 when it goes with programming and flags 9 and 11 when it does
      // not.
      const bool with_program = state.flag(7);
      state.set_flag(with_program ? 8 : 9, selected);
      state.set_flag(with_program ? 10 : 11, selected);
    }
    if ((k & PGM_OP_EXAMINE) != 0) state.set_flag(12, selected);
    if ((k & PGM_OP_SECURE) != 0) state.set_flag(13, selected);
  }
  m_current_device_index = device_index;
  if (m_n_active >= 1 && !default_state) {
    if (!m_dmw_galdrim) MSG_INTERNAL_ERROR::report("m_dmw_galdrim != NULL", PGME_MODULE, kDmwGaldrimSource, 250);
    for (std::uint32_t p = 0; p < n; ++p) {
      // Keeps a device when its kind agrees with the pass. With m_dmw_pass true, an entry of 0
      // (plain Galdrim) gives false == true, so the loop goes on to switch that device off and
      // lowers the count.
      if (!m_device_states[p].active() || (m_dmw_galdrim[p] != 0) == m_dmw_pass) continue;
      m_device_states[p].set_flag(0, false);
      --m_n_active;
    }
  }
  if (m_n_active < 0) MSG_INTERNAL_ERROR::report("int(m_n_active) >= 0", PGME_MODULE, kDmwGaldrimSource, 270);
  return m_n_active != 0;
}

bool PGME_DMW_GALDRIM_ALGORITHM::reset_active_devices() {
  return set_active_device(DEFAULT_STATE, DEFAULT_STATE, true);
}

// For steps that go back to devices they already worked on. Finding none active then is an
// internal error, reported with the text of the call.
void PGME_DMW_GALDRIM_ALGORITHM::reactivate(std::uint32_t device_index, std::uint32_t op_mask, const char* call) {
  if (!set_active_device(device_index, op_mask, false)) MSG_INTERNAL_ERROR::report(call, PGME_MODULE, kDmwGaldrimSource, 290);
}

// ---------------------------------------------------------------------------
// Whole-chain scans.

void PGME_DMW_GALDRIM_ALGORITHM::clear_scan_data() {
  // An element whose arrays are empty counts as bypassed in scan_chain. Every scan therefore
  // starts from here, and only the elements that take part are filled afterwards.
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    element->pdata().erase();
    element->vdata().erase();
    element->compare_mask().erase();
  }
}

bool PGME_DMW_GALDRIM_ALGORITHM::scan_chain(bool instruction_scan, std::uint32_t idle_clocks) {
  // Sends one instruction or data scan through the whole chain. Elements with program bits are
  // written, those with sized vdata() are read, and all others are filled with bypass bits so that
  // the lengths add up.
  bool have_program = false, have_read = false;
  std::uint32_t program_total = 0, read_total = 0;
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    // A bypassed element takes up its full instruction length in an instruction scan, but just the
    // one-bit bypass register in a data scan.
    const std::uint32_t bypass = instruction_scan ? element->instr(PGM_INSTR_BYPASS).n_bits() : 1;
    const std::uint32_t p_bits = element->pdata().n_bits(), v_bits = element->vdata().n_bits();
    have_program = have_program || p_bits != 0;
    have_read = have_read || v_bits != 0;
    program_total += p_bits != 0 ? p_bits : bypass;
    read_total += v_bits != 0 ? v_bits : bypass;
  }
  if (instruction_scan && !have_program) MSG_INTERNAL_ERROR::report("program", PGME_MODULE, kDmwGaldrimSource, 330);
  if (!instruction_scan && !have_program && !have_read)
    MSG_INTERNAL_ERROR::report("program | read", PGME_MODULE, kDmwGaldrimSource, 332);
  // When a scan both writes and reads, one offset per element serves both directions. Each element
  // must therefore have the same width in both arrays, and not merely an equal total.
  if (have_program && have_read) {
    if (program_total != read_total)
      MSG_INTERNAL_ERROR::report("program_total_bit == read_total_bit", PGME_MODULE, kDmwGaldrimSource, 336);
    for (PGM_CHAIN_ELEMENT* element : *m_chain)
      if (element->pdata().n_bits() != element->vdata().n_bits())
        MSG_INTERNAL_ERROR::report("element->pdata().n_bits() == element->vdata().n_bits()", PGME_MODULE, kDmwGaldrimSource,
                                   340);
  }
  const std::uint32_t total = have_program ? program_total : read_total;
  // Instruction scans start as all ones, which is the BYPASS code in JTAG, so elements without
  // program bits are bypassed with no further work. Data scans start as zeros.
  std::vector<std::uint8_t> bits((total + 7) / 8, instruction_scan ? 0xFF : 0x00);
  std::vector<std::uint8_t> captured(have_read ? (total + 7) / 8 : 0, 0);
  // The last element comes first: its bit 0 is bit 0 of the scan.
  std::vector<std::uint32_t> offsets(m_chain->size(), 0);
  // For three elements of 10 bits each, the last one gets offset 0, the middle one 10 and the
  // first one 20.
  std::uint32_t at = 0;
  for (std::size_t i = m_chain->size(); i-- > 0;) {
    PGM_CHAIN_ELEMENT* element = (*m_chain)[i];
    offsets[i] = at;
    const PGM_BIT_ARRAY& data = element->pdata();
    const std::uint32_t bypass = instruction_scan ? element->instr(PGM_INSTR_BYPASS).n_bits() : 1;
    for (std::uint32_t b = 0; b < data.n_bits(); ++b) {
      const std::uint32_t k = at + b;
      const std::uint8_t mask = static_cast<std::uint8_t>(1u << (k % 8));
      bits[k / 8] = static_cast<std::uint8_t>(data.get(b) ? (bits[k / 8] | mask) : (bits[k / 8] & ~mask));
    }
    const std::uint32_t v_bits = element->vdata().n_bits();
    // Moves on by the element's real share of the scan: its program bits, else its read bits, else
    // the bypass width. This must match the totals computed above.
    at += data.n_bits() != 0 ? data.n_bits() : (v_bits != 0 ? v_bits : bypass);
  }

  JLK_OPEN* h = handle();
  std::uint8_t* capture = have_read ? captured.data() : nullptr;
  JLK_ERROR code;
  if (instruction_scan)
    code = jlk_access_ir(h, total, bits.data(), capture, 0);
  else
    code = jlk_access_dr(h, total, 16, 0, have_program ? total : 0, have_program ? bits.data() : nullptr, 0,
                         have_read ? total : 0, capture);
  // Captured bits are valid once the scan has been carried out.
  if (code == JLK_OK && have_read) {
    code = jlk_flush(h);
    // After a failed flush the queued scan may still write its capture later. The buffer is handed
    // over instead of being freed at the end of this method.
    if (code != JLK_OK) pgme_keep_queued_buffer(std::move(captured));
  }
  if (!jlk(code)) return false;
  if (have_read) {
    for (std::size_t i = 0; i < m_chain->size(); ++i) {
      PGM_BIT_ARRAY& read = (*m_chain)[i]->vdata();
      for (std::uint32_t b = 0; b < read.n_bits(); ++b) {
        const std::uint32_t k = offsets[i] + b;
        // The reverse of the packing above: bit 3 of an element at offset 20 is scan bit 23, found
        // in byte 2 at bit 7.
        read.set(b, ((captured[k / 8] >> (k % 8)) & 1u) != 0);
      }
    }
  }
  if (idle_clocks != 0 && !jlk(jlk_run_test_idle(h, idle_clocks))) return false;
  return true;
}

bool PGME_DMW_GALDRIM_ALGORITHM::load_instruction(PGM_INSTR_NAME instruction, std::uint32_t mode) {
  if (!m_chain_got_galdrim && !m_chain_got_dmw_galdrim)
    MSG_INTERNAL_ERROR::report("m_chain_got_galdrim | m_chain_got_dmw_galdrim", PGME_MODULE, kDmwGaldrimSource, 400);
  // Leaves every active device with its controller instruction in force. KFDE devices get it in
  // two steps, first as a value through USER1 and then by selecting USER0. After that, a data scan
  // reaches the controller registers of both kinds alike.
  clear_scan_data();
  bool kfde_active = false, plain_active = false;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t p = element->get_position();
    if (!active(p)) continue;
    (is_kfde(p) ? kfde_active : plain_active) = true;
  }
  if (m_chain_got_dmw_galdrim && kfde_active) {
    // The controller's instruction travels through USER1 with bit 10 set.
    for (PGM_CHAIN_ELEMENT* element : *m_chain)
      if (active(element->get_position()) && is_kfde(element->get_position())) element->pdata().copy(kUser1, 10);
    bool ok = scan_chain(true, 0);
    if (ok) {
      for (PGM_CHAIN_ELEMENT* element : *m_chain)
        if (active(element->get_position()) && is_kfde(element->get_position()))
          element->pdata().copy(instruction_code(element, instruction) | kBridgeSelect, 11);
      // In mode 1 the 16 idle clocks for KFDE devices come here, directly after the scan that
      // delivers the instruction to their controller.
      ok = scan_chain(false, mode == 1 ? 16 : 0);
    }
    if (!ok) {
      m_current_instruction = instruction;
      return false;
    }
  }
  clear_scan_data();
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t p = element->get_position();
    if (!active(p)) continue;
    const std::uint32_t code = instruction_code(element, instruction);
    // Plain devices take the instruction itself in the same scan in which KFDE devices are
    // switched to USER0.
    element->pdata().copy(is_kfde(p) ? kUser0 : code, 10);
  }
  // The idle clocks follow this scan only if a plain device received its instruction by it. With
  // KFDE devices alone they were already spent after the USER1 data scan.
  const bool ok = scan_chain(true, mode == 1 && plain_active ? 16 : 0);
  // Recorded whether or not the scan worked. wait_ready later relies on it to choose the width of
  // its status scan.
  m_current_instruction = instruction;
  return ok;
}

// Builds a single clock sequence that runs `count` data scans back to back and returns the bits of
// each. One call replaces thousands of separate scans. An empty result means failure.
std::vector<std::vector<std::uint8_t>> PGME_DMW_GALDRIM_ALGORITHM::capture_dr_sequence(std::uint32_t length,
                                                                                       std::uint32_t count) {
  // Besides the shift clocks, each scan needs three clocks to reach Shift-DR and two to return to
  // Run-Test/Idle. With 18 bits the period is 23: TMS is 1 at clocks 0, 20 and 21.
  const std::uint32_t period = length + 5;
  const std::uint64_t clocks = static_cast<std::uint64_t>(period) * count;
  std::vector<std::uint8_t> tms(static_cast<std::size_t>((clocks + 7) / 8), 0);
  std::vector<std::uint8_t> tdo(tms.size(), 0);
  auto set = [&tms](std::uint64_t k) { tms[k / 8] = static_cast<std::uint8_t>(tms[k / 8] | (1u << (k % 8))); };
  for (std::uint32_t c = 0; c < count; ++c) {
    const std::uint64_t p = static_cast<std::uint64_t>(c) * period;
    set(p);                // Run-Test/Idle -> Select-DR-Scan
    set(p + length + 2);   // last shift clock -> Exit1-DR
    set(p + length + 3);   // -> Update-DR
  }
  JLK_OPEN* h = handle();
  JLK_ERROR code = jlk_any_sequence(h, static_cast<std::uint32_t>(clocks), nullptr, tms.data(), tdo.data());
  if (code == JLK_OK) {
    // The capture is valid only after the flush. If that fails, the buffer is kept alive, as a
    // queued sequence could still write into it.
    code = jlk_flush(h);
    if (code != JLK_OK) pgme_keep_queued_buffer(std::move(tdo));
  }
  if (!jlk(code)) return {};
  std::vector<std::vector<std::uint8_t>> out(count, std::vector<std::uint8_t>((length + 7) / 8, 0));
  for (std::uint32_t c = 0; c < count; ++c) {
    // The first data bit comes out on clock 3 of its period, after the moves through Select-DR,
    // Capture-DR and into Shift-DR. With a period of 23, scan 2 has its data at clocks 49 to 66.
    const std::uint64_t first = static_cast<std::uint64_t>(c) * period + 3;
    for (std::uint32_t b = 0; b < length; ++b) {
      const std::uint64_t k = first + b;
      if (((tdo[k / 8] >> (k % 8)) & 1u) != 0) out[c][b / 8] = static_cast<std::uint8_t>(out[c][b / 8] | (1u << (b % 8)));
    }
  }
  return out;
}

// Reads 2,048 words from every active device. The instruction that makes the devices deliver them
// must already be loaded, since only data scans are made here.
bool PGME_DMW_GALDRIM_ALGORITHM::read_block(std::uint8_t* const* buffers) {
  clear_scan_data();
  std::uint32_t length = 0;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) length += active(element->get_position()) ? kReadBits : 1;
  const std::vector<std::vector<std::uint8_t>> captures = capture_dr_sequence(length, kBlockWords);
  if (captures.empty()) return false;
  for (std::uint32_t c = 0; c < kBlockWords; ++c) {
    const std::vector<std::uint8_t>& bits = captures[c];
    auto bit = [&bits](std::uint32_t k) { return ((bits[k / 8] >> (k % 8)) & 1u) != 0; };
    std::uint32_t at = 0;
    // Walks from the last element to the first, the order in which bits leave the chain. A
    // bypassed element contributes one bit that has to be stepped over.
    for (std::size_t i = m_chain->size(); i-- > 0;) {
      const std::uint32_t p = (*m_chain)[i]->get_position();
      if (!active(p)) {
        at += 1;
        continue;
      }
      at += 2;  // status
      std::uint32_t word = 0;
      for (std::uint32_t b = 0; b < 16; ++b)
        if (bit(at + b)) word |= 1u << b;
      at += 16;
      // Words are stored low byte first, so word 3 with value 0x1234 puts 0x34 in byte 6 and 0x12
      // in byte 7. The bits are ORed in, so the caller must provide zeroed buffers of 4,096 bytes.
      buffers[p][2 * c] = static_cast<std::uint8_t>(buffers[p][2 * c] | (word & 0xFF));
      buffers[p][2 * c + 1] = static_cast<std::uint8_t>(buffers[p][2 * c + 1] | (word >> 8));
    }
  }
  return true;
}

bool PGME_DMW_GALDRIM_ALGORITHM::open_chain() {
  // The chain lock is held only while the handle is opened. Both the failing and the successful
  // path release it again.
  if (!jlk(jlk_lock_chain(m_chain_handle, pgme::kLockTimeoutMs))) return false;
  JLK_OPEN* opened = nullptr;
  const JLK_ERROR code = jlk_open_entire_device_chain(m_chain_handle, &opened, JLK_CHAIN_JTAG, "JTAG Chain Debugger");
  if (code != JLK_OK) {
    pgme_report_jlk_error(code);
    (void)jlk_unlock_chain(m_chain_handle);
    return false;
  }
  // Slot 0 stands for the whole chain; the engine closes it after the run.
  if (!m_device_handles) m_device_handles.reset(new JLK_OPEN*[chain_size() + 1]());
  m_device_handles[0] = opened;
  m_open_count = 1;
  if (!jlk(jlk_unlock_chain(m_chain_handle))) return false;
  // The handle's own lock stays held when this method returns, and the scans that follow run under
  // it.
  if (!jlk(jlk_lock(opened, kHandleLockMs, JLK_PACK_STYLE_1))) return false;
  // Nothing is read back: a queued sequence writes its capture later.
  const std::uint8_t reset = 0xFF;
  // Five clocks with TMS high bring a JTAG TAP to Test-Logic-Reset from whatever state it was in,
  // so the first scan starts from a known point.
  if (!jlk(jlk_any_sequence(opened, 5, nullptr, &reset, nullptr))) return false;
  m_chain_open = true;
  return true;
}

// ---------------------------------------------------------------------------
// Identification.

bool PGME_DMW_GALDRIM_ALGORITHM::read_idcode(PGM_CHAIN_ELEMENT* element, std::uint32_t instruction_code,
                                             std::uint32_t* idcode) {
  // Loads the code into this one element, with all others in bypass, and then reads 32 bits. Since
  // only vdata() is sized for the second scan, it becomes a pure read.
  clear_scan_data();
  element->pdata().copy(instruction_code, 10);
  if (!scan_chain(true, 0)) return false;
  clear_scan_data();
  element->vdata().init_array(false, 32);
  if (!scan_chain(false, 0)) return false;
  *idcode = element->vdata().get_data_in_dword(0, 32);
  return true;
}

bool PGME_DMW_GALDRIM_ALGORITHM::check_bridge_idcode(PGM_CHAIN_ELEMENT* element) {
  clear_scan_data();
  element->pdata().copy(kUser1, 10);
  if (!scan_chain(true, 0)) return false;
  clear_scan_data();
  // Bit 10 passes the low ten bits on to the controller: 0x059 | 0x400 sends 0x459. The
  // read_idcode call below then selects USER0 and should see the controller's ID code instead of
  // the outer TAP's.
  element->pdata().copy(kGaldrimIdcodeInstruction | kBridgeSelect, 11);
  if (!scan_chain(false, 0)) return false;
  std::uint32_t idcode = 0;
  return read_idcode(element, kUser0, &idcode) && idcode == kGaldrimIdcode;
}

bool PGME_DMW_GALDRIM_ALGORITHM::check_bridge_signature(PGM_CHAIN_ELEMENT* element) {
  clear_scan_data();
  element->pdata().copy(kUser1, 10);
  if (!scan_chain(true, 0)) return false;
  clear_scan_data();
  // Shifting in zeros leaves bit 10 clear, so the bridge's hub answers the following USER0 scans
  // and not the controller.
  element->pdata().init_array(false, 32);
  if (!scan_chain(false, 0)) return false;
  clear_scan_data();
  element->pdata().copy(kUser0, 10);
  if (!scan_chain(true, 0)) return false;
  std::uint32_t words[2] = {0, 0};
  for (std::uint32_t i = 0; i < 16; ++i) {
    clear_scan_data();
    element->vdata().init_array(false, 4);
    if (!scan_chain(false, 0)) return false;
    // Each capture gives four bits, lowest first. Capture 0 fills bits 0 to 3 of the first word
    // and capture 9 fills bits 4 to 7 of the second, so a matching first word 0x08086E0A starts
    // with 0xA, then 0x0.
    words[i / 8] |= element->vdata().get_data_in_dword(0, 4) << (4 * (i % 8));
  }
  clear_scan_data();
  return words[0] == kSignature0 && words[1] == kSignature1;
}

std::uint32_t PGME_DMW_GALDRIM_ALGORITHM::check_chain_idcodes(std::uint32_t device_index) {
  // Identifies one device at a time and records its kind. The default state is needed because the
  // filter by kind depends on what is found out here.
  if (!set_active_device(device_index, DEFAULT_STATE, true)) return 0;
  std::uint32_t count = 0;
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t p = element->get_position();
    if (!active(p)) continue;
    std::uint32_t idcode = 0;
    // The plain Galdrim code is tried first. Only when the answer is not the Galdrim ID code is
    // the element asked again with the ID code instruction of the other TAP.
    if (!read_idcode(element, kGaldrimIdcodeInstruction, &idcode)) return 0;
    if (idcode == kGaldrimIdcode) {
      m_chain_got_galdrim = true;
      post(make_msg_IPGME_DISPLAY_IDCODE(static_cast<int>(p + 1), hex8_dmw_galdrim(idcode).c_str()));
      ++count;
      continue;
    }
    if (!read_idcode(element, kIdcodeInstruction, &idcode)) return 0;
    if (idcode != kDovraIdcode) {
      post(make_msg_EPGME_DEVICE_IDCODE_ERROR(static_cast<int>(p + 1), hex8_dmw_galdrim(kGaldrimIdcode).c_str(),
                                              hex8_dmw_galdrim(idcode).c_str()));
      return 0;
    }
    // The outer ID code alone does not show that a controller sits behind the TAP. Both the
    // controller's ID code and the hub signature must be read through the bridge before the device
    // counts as KFDE.
    if (!check_bridge_idcode(element) || !check_bridge_signature(element)) {
      post(make_msg_EPGME_DEVICE_SLD_ERROR(static_cast<int>(p + 1)));
      return 0;
    }
    m_chain_got_dmw_galdrim = true;
    // This mark is what set_active_device uses from now on to divide the devices between the two
    // passes.
    m_dmw_galdrim[p] = 1;
    post(make_msg_IPGME_DISPLAY_IDCODE(static_cast<int>(p + 1), hex8_dmw_galdrim(idcode).c_str()));
    ++count;
  }
  clear_scan_data();
  return count;
}

bool PGME_DMW_GALDRIM_ALGORITHM::check_device_kinds(std::uint32_t device_index) {
  // Compares the kind named by the programming file with the kind found on the chain, so it must
  // follow check_chain_idcodes. With no active device there is nothing to compare and the result
  // is true.
  if (!set_active_device(device_index, DEFAULT_STATE, true)) return true;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t p = element->get_position();
    if (!active(p)) continue;
    const bool file_kfde = PGM_DEVICE_INDEX::is_dmw_galdrim_device(element->get_device());
    const bool chain_kfde = is_kfde(p);
    if (file_kfde == chain_kfde) continue;
    // Each direction of mismatch has its own setting, and the two are queried with opposite second
    // arguments, true for a KFDE device on the chain and false for a plain one.
    const bool allowed = chain_kfde ? cfg_is_on("PGM_ALLOW_GALDRIM_POF_IN_KFDE", true)
                                    : cfg_is_on("PGM_ALLOW_KFDE_POF_IN_GALDRIM", false);
    if (!allowed) {
      post(make_msg_EPGME_DEVICE_SIID_ERROR(static_cast<int>(p + 1)));
      return false;
    }
  }
  return true;
}

std::uint32_t PGME_DMW_GALDRIM_ALGORITHM::check_silicon_id(std::uint32_t device_index) {
  if (!set_active_device(device_index, DEFAULT_STATE, true)) return 0;
  const std::uint32_t n = chain_size();
  // The array must start as zeros because the two halves of each ID are ORed into it.
  std::unique_ptr<std::uint16_t[]> ids(new std::uint16_t[n + 1]());
  // A device still erasing a block for a run that was stopped or failed
  // answers its mode scan busy.
  bool ok = wait_idle_before_identification() && set_mode(2);
  // Address 0 delivers the high byte and address 1 the low byte, so captures of 0x12 and 0x34 make
  // 0x1234.
  for (std::uint32_t half = 0; ok && half < 2; ++half) {
    ok = load_address(half) && load_instruction(kDmwGaldrimInstrSiliconId, 1);
    if (!ok) break;
    clear_scan_data();
    for (PGM_CHAIN_ELEMENT* element : *m_chain)
      if (active(element->get_position())) element->vdata().init_array(false, kReadBits);
    ok = scan_chain(false, 0) && pgme_cfgdev::take_silicon_id_half(*this, half, ids.get());
  }
  std::uint32_t count = 0;
  if (ok) ok = pgme_cfgdev::match_silicon_ids(*this, ids.get(), true, &count);
  // The IDs are stored even when the match failed. max_block_count later uses them to look up the
  // constants of each device.
  m_silicon_ids = std::move(ids);
  if (!ok) return 0;
  if (!set_active_device(device_index, DEFAULT_STATE, true))
    MSG_INTERNAL_ERROR::report("this->set_active_device(device_index, DEFAULT_STATE, true)", PGME_MODULE, kDmwGaldrimSource,
                               640);
  return end_operation() ? count : 0;
}

bool PGME_DMW_GALDRIM_ALGORITHM::initialize(std::uint32_t device_index) {
  if (!open_chain()) return false;
  const std::uint32_t n = count_devices_for_operation(DEFAULT_STATE, false, false, DEFAULT_STATE);
  // The order matters: the ID code check records which kinds are present, and load_instruction,
  // needed for the silicon ID, requires that record. A count that differs from `n` stops the
  // remaining checks.
  return check_chain_idcodes(device_index) == n && check_device_kinds(device_index) &&
         check_silicon_id(device_index) == n;
}

// ---------------------------------------------------------------------------
// Device steps.

bool PGME_DMW_GALDRIM_ALGORITHM::value_scan(std::uint32_t width, std::uint32_t value, std::uint32_t idle_clocks,
                                            bool check_status) {
  // Shifts the same value into every active device and captures the old register content at the
  // same time. Both arrays get the same width because scan_chain demands it.
  clear_scan_data();
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    if (!active(element->get_position())) continue;
    element->pdata().copy(value, width);
    element->vdata().init_array(false, width);
  }
  if (!scan_chain(false, idle_clocks)) return false;
  if (!check_status) return true;
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    // Bit 1 of the capture must be set. A clear bit in one device fails the step for the whole
    // chain.
    if (active(element->get_position()) && !element->vdata().get(1)) {
      post(make_msg_EPGME_OPERATION_FAILED());
      return false;
    }
  }
  return true;
}

bool PGME_DMW_GALDRIM_ALGORITHM::set_mode(std::uint32_t mode) {
  // 13 is not the mode that makes load_instruction add 16 idle clocks, so the value scan or the
  // idle clocks follow directly.
  bool ok = load_instruction(kDmwGaldrimInstrMode, 13);
  // Mode 3 shifts no value and only idles for two clocks. The other modes send their two low bits
  // and check the status.
  if (ok) ok = mode == 3 ? jlk(jlk_run_test_idle(handle(), 2)) : value_scan(2, mode & 3, 1, true);
  (void)jlk(jlk_delay(handle(), 1000));
  (void)jlk(jlk_flush(handle()));
  return ok;
}

bool PGME_DMW_GALDRIM_ALGORITHM::wait_idle_before_identification() {
  // As long as an erase may take: the polls and waits of `wait_ready`.
  constexpr int kPolls = 100;
  if (!load_instruction(kDmwGaldrimInstrMode, 13)) return false;
  const PGM_CHAIN_ELEMENT* busy = nullptr;
  for (int poll = 0; poll < kPolls; ++poll) {
    // The status check is left off because a busy device answers 1, with bit 1 clear, which
    // value_scan would report as a failed operation. The answers are examined below instead.
    if (!value_scan(2, 2, 3, false)) return false;
    busy = nullptr;
    for (PGM_CHAIN_ELEMENT* element : *m_chain)
      if (active(element->get_position()) && element->vdata().get_data_in_dword(0, 2) == 1 && busy == nullptr)
        busy = element;
    if (busy == nullptr) return true;
    // Six delays of 10,000 after each busy poll add up to 6,000,000 over 100 polls.
    for (int s = 0; s < 6; ++s) (void)jlk(jlk_delay(handle(), 10000));
  }
  // `busy` is not null here, because a poll that finds no busy device returns before the loop can
  // end.
  char text[128];
  std::snprintf(text, sizeof text, "device %u stayed busy after what an earlier run left it doing (%d status reads)",
                static_cast<unsigned>(busy->get_position() + 1), kPolls);
  post(make_msg_EPGME_PROCESSING_ERROR(text));
  return false;
}

bool PGME_DMW_GALDRIM_ALGORITHM::load_address(std::uint32_t address) {
  // Addresses are 23 bits wide, which covers 0x800000 words. Higher bits are cut off by the mask.
  return load_instruction(kDmwGaldrimInstrAddress, 15) && value_scan(23, address & 0x7FFFFF, 1, true);
}

bool PGME_DMW_GALDRIM_ALGORITHM::arm_erase() {
  // The capture of this scan is not judged as a status.
  return load_instruction(kInstrArmErase, 13) && value_scan(2, 1, 1, false);
}

void PGME_DMW_GALDRIM_ALGORITHM::setup_program_block(std::uint32_t address) {
  if (load_instruction(kDmwGaldrimInstrErase, 13)) (void)value_scan(23, address & 0x7FFFFF, 1, false);
  // Replaces the erase instruction that load_instruction has just recorded. wait_ready therefore
  // scans 16 bits instead of 23 and does not take the block for an erase.
  m_current_instruction = kDmwGaldrimInstrProgram;
}

bool PGME_DMW_GALDRIM_ALGORITHM::end_operation() {
  // The result is held back so that the delay and the flush take place even when the instruction
  // could not be loaded.
  const bool loaded = load_instruction(kDmwGaldrimInstrEnd, 1);
  (void)jlk(jlk_delay(handle(), 100000));
  const bool flushed = jlk(jlk_flush(handle()));
  return loaded && flushed;
}

bool PGME_DMW_GALDRIM_ALGORITHM::wait_ready(std::uint32_t wait_us, bool after_erase, std::uint32_t device_index,
                                            bool idle_first) {
  bool read_failed = idle_first && !jlk(jlk_run_test_idle(handle(), 1));
  clear_scan_data();
  for (PGM_CHAIN_ELEMENT* element : *m_chain)
    if (active(element->get_position()))
      element->vdata().init_array(false, m_current_instruction == kDmwGaldrimInstrErase ? 23 : 16);
  // Spreads the wait over the 100 polls in delays of 10,000. For 6,000,000 that is 6 delays per
  // poll, and 6 * 100 * 10,000 gives the full time again. Waits under about a million give 0, so
  // polls follow each other without delay. The 64-bit sum cannot overflow.
  const std::uint32_t slices = static_cast<std::uint32_t>((static_cast<std::uint64_t>(wait_us) + 9) / 1000000);
  bool bad_status = false, all_ready = false;
  for (int poll = 0; poll < 100 && !read_failed && !all_ready; ++poll) {
    for (std::uint32_t s = 0; s < slices; ++s) (void)jlk(jlk_delay(handle(), 10000));
    if (!scan_chain(false, 0)) {
      read_failed = true;
      break;
    }
    all_ready = true;
    for (PGM_CHAIN_ELEMENT* element : *m_chain) {
      if (!active(element->get_position())) continue;
      // Of the two status bits, 2 means ready and 1 means busy. 0 and 3 are errors and end the
      // polling once all devices of this poll have been looked at.
      const std::uint32_t status = element->vdata().get_data_in_dword(0, 2);
      if (status == 0 || status == 3) bad_status = true;
      if (status != 2) all_ready = false;
    }
    if (bad_status) break;
  }
  clear_scan_data();
  const bool reenter = (after_erase && !read_failed && !bad_status) ||
                       (m_dmw_pass && !read_failed && !bad_status && all_ready && m_current_instruction == kDmwGaldrimInstrErase);
  // Outside the erase cases the outcome is simply whether all active devices reported ready
  // without an error.
  if (!reenter) return !read_failed && !bad_status && all_ready;
  if (m_current_instruction != kDmwGaldrimInstrErase)
    MSG_INTERNAL_ERROR::report("m_current_instruction == ERASE", PGME_MODULE, kDmwGaldrimSource, 760);
  // An erase leaves its own mode before the next step. The devices are activated again for program
  // and erase, so that the end instruction and the new mode reach all of them.
  reactivate(device_index, PGM_OP_PROGRAM | PGM_OP_ERASE,
             "this->set_active_device(device_index, PGM_OP_PROGRAM | PGM_OP_ERASE)");
  // Programming mode is 2 in the KFDE pass and 1 in the plain pass.
  const bool ok = end_operation() && set_mode(m_dmw_pass ? 2 : 1);
  m_first_erase = true;
  return ok;
}

std::uint64_t PGME_DMW_GALDRIM_ALGORITHM::max_device_bit_count() {
  std::uint64_t largest = 0;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    if (!active(element->get_position())) continue;
    const PGMIO_PCF_FILE_INFO* info = pgme_cfgdev::first_file_info(element);
    if (info != nullptr) largest = std::max<std::uint64_t>(largest, info->get_device_bit_count());
  }
  // The size must be a whole number of bytes and must not be 0, which is what remains when no
  // active device has any information.
  if (largest == 0 || (largest % 8) != 0)
    MSG_INTERNAL_ERROR::report("(kfd_bit_count > 0) && ((kfd_bit_count % 8) == 0)", PGME_MODULE, kDmwGaldrimSource, 800);
  return largest;
}

std::uint32_t PGME_DMW_GALDRIM_ALGORITHM::max_block_count() {
  std::int32_t largest = 0;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t p = element->get_position();
    if (!active(p)) continue;
    const PGMIO_PCF_FILE_INFO* info = pgme_cfgdev::first_file_info(element);
    if (info == nullptr) MSG_INTERNAL_ERROR::report("tree != NULL", PGME_MODULE, kDmwGaldrimSource, 820);
    // The constants depend on the silicon ID, so check_silicon_id has to run before this. A device
    // without constants for its ID is left out of the maximum, and finding none at all is an
    // internal error.
    const PGMIO_GALDRIM_CONSTANTS* c = info->get_galdrim_constants(silicon_id(p));
    if (c != nullptr) largest = std::max<std::int32_t>(largest, c->block_count);
  }
  if (largest <= 0) MSG_INTERNAL_ERROR::report("int(block_count) > 0", PGME_MODULE, kDmwGaldrimSource, 826);
  return static_cast<std::uint32_t>(largest);
}
