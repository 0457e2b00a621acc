// Base of the JTAG in-system-programming algorithms: the whole-chain
// instruction load, the ID-code check and the standard activation rule.
#include <cstdio>
#include <memory>

#include "core_msg.h"
#include "pgme_algorithm.h"
#include "pgme_common.h"
#include "pgme_diag.h"
#include "pgme_msgs.h"

namespace {

// Picks which devices of a JTAG chain take part in an operation, shifts one instruction per chain
// position and compares ID codes. The per-position states and the chain's padding are shared:
// standard_set_active_device writes them, load_instruction reads the states to choose between the
// wanted instruction and bypass, and check_idcode reads data on top of both. Selection therefore
// comes before an instruction load, and the load before a data read.
const char* const kJtagAlgorithmSource = "pgm/pgme/pgme_jtag_algorithm";

std::string hex8_jtag_algorithm(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

}  // namespace

PGME_JTAG_ALGORITHM::PGME_JTAG_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle,
                                         const char* name, const char* description, const char* version,
                                         bool quiet_open)
    : PGME_ALGORITHM(owner, &jtag_chain->device_chain(), chain_handle, name, description, version, quiet_open),
      m_jtag_chain(jtag_chain) {}

// No selection rule exists at this level; check_idcode starts with this call and so needs an
// override.
bool PGME_JTAG_ALGORITHM::set_active_device(std::uint32_t, std::uint32_t) { pgme_virtual_not_defined(kJtagAlgorithmSource, 103); }

bool PGME_JTAG_ALGORITHM::load_instruction(PGM_INSTR_NAME instruction, std::uint32_t mode) {
  std::uint32_t a = 0, b = 0, c = 0, d = 0;
  // The load supplies instructions for the whole chain itself, so the padding is zeroed meanwhile.
  // It is put back whether or not the load worked, because later single-device transfers rely on
  // it.
  m_jtag_chain->get_padding(a, b, c, d);
  m_jtag_chain->set_padding(0, 0, 0, 0);
  const std::uint32_t n = chain_size();
  // Sized up front: the pointers in instructions refer into codes and would dangle if it grew.
  std::vector<PGM_BIT_ARRAY> codes(n);
  std::vector<const PGM_BIT_ARRAY*> instructions(n, nullptr);
  std::vector<JLK_OPEN*> handles;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t position = element->get_position();
    if (position >= n) continue;
    const bool active = m_device_states[position].active();
    codes[position] = element->instr(active ? instruction : PGM_INSTR_BYPASS);
    instructions[position] = &codes[position];
    if (active) handles.push_back(m_device_handles ? m_device_handles[get_tap_position(position)] : nullptr);
  }
  const bool ok = m_jtag_chain->load_ir(instructions, mode, handles.data(), mode == 1 ? 16 : 0);
  m_jtag_chain->set_padding(a, b, c, d);
  return ok;
}

// Returns the number of matching devices, and 0 for a failed transfer too. With two matches
// followed by a mismatch the result is 2 when report_mismatch is false, but 0 when it is true,
// since the first mismatch then ends the check.
std::uint32_t PGME_JTAG_ALGORITHM::check_idcode(std::uint32_t device_index, bool report_match, bool report_mismatch) {
  const std::uint32_t n = chain_size();
  set_active_device(device_index, DEFAULT_STATE);
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t position = element->get_position();
    // The lengths follow the instructions loaded below: 32 bits from a device in IDCODE, one from
    // a device in bypass. Three devices with one active give 34 bits.
    element->idcode_read().resize(position < n && m_device_states[position].active() ? 32 : 1);
  }
  if (!load_instruction(PGM_INSTR_IDCODE, 1)) return 0;

  std::vector<JLK_OPEN*> handles;
  bool ok;
  if (device_index != DEFAULT_STATE) {
    PGM_CHAIN_ELEMENT* element = m_chain->at(device_index);
    JLK_OPEN* handle = m_device_handles[get_tap_position(element->get_position())];
    handles.push_back(handle);
    ok = m_jtag_chain->read_dr(element->idcode_read(), false, 1, handle, 1);
  } else {
    std::vector<PGM_BIT_ARRAY*> arrays(n, nullptr);
    for (PGM_CHAIN_ELEMENT* element : *m_chain) {
      const std::uint32_t position = element->get_position();
      if (position >= n) continue;
      arrays[position] = &element->idcode_read();
      if (m_device_states[position].active()) handles.push_back(m_device_handles[get_tap_position(position)]);
    }
    ok = m_jtag_chain->read_dr(arrays, false, 1, handles.data(), 1);
  }
  if (!ok || handles.empty()) return 0;
  // The captured bits are compared only after this flush has succeeded.
  const JLK_ERROR flushed = jlk_flush(handles[0]);
  if (flushed != JLK_OK) {
    pgme_report_jlk_error(flushed);
    return 0;
  }

  std::uint32_t count = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    PGM_CHAIN_ELEMENT* element = (*m_chain)[i];
    const std::uint32_t position = element->get_position();
    if (device_index != DEFAULT_STATE && i != device_index) continue;
    if (position >= n || !m_device_states[position].active() || element->get_device() == nullptr) continue;
    const std::uint32_t value = element->idcode_read().get_data_in_dword(0, 32);
    const PGM_JTAG_INFO* info = element->get_device()->get_jtag_info();
    if (info->compare_idcode(element->idcode_read())) {
      if (report_match) pgme_post(make_msg_IPGME_DISPLAY_IDCODE(static_cast<int>(position + 1), hex8_jtag_algorithm(value).c_str()));
      ++count;
    } else if (report_mismatch) {
      pgme_post(make_msg_EPGME_DEVICE_IDCODE_ERROR(static_cast<int>(position + 1), hex8_jtag_algorithm(info->idcode(0).value).c_str(),
                                              hex8_jtag_algorithm(value).c_str()));
      return 0;
    }
  }
  return count;
}

bool PGME_JTAG_ALGORITHM::standard_set_active_device(std::uint32_t device_index, std::uint32_t op_mask) {
  const std::uint32_t n = chain_size();
  // The count belongs to whole-chain selection; choosing a single device leaves it alone.
  if (device_index == DEFAULT_STATE) m_n_active = 0;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const PGM_DEVICE* device = element->get_device();
    const std::uint32_t ops = element->get_operation_mask();
    const std::uint32_t position = element->get_position();
    if (device == nullptr || !m_family_mask->test(device->get_user_family_type()) || ops == 0 || position >= n)
      continue;
    PGME_ALG_OP_MASK& state = m_device_states[position];
    const bool s = device_index == DEFAULT_STATE || device_index == position;
    const std::uint32_t a = op_mask & ops;
    // A selected device without a requested operation gets flags 1 and 2 but not flag 0.
    state.set_flag(0, a != 0 && s);
    state.set_flag(1, s);
    state.set_flag(2, s);
    if ((a & PGM_OP_PROGRAM) != 0) {
      state.set_flag(4, s);
      state.set_flag(7, s);
    }
    // Flag 4 has to be settled first. Program plus blank check sets 4, 7 and then 5; blank check
    // with flag 4 clear sets 6. Verify depends on flag 7 in the same way.
    if ((a & PGM_OP_BLANK_CHECK) != 0) state.set_flag(state.flag(4) ? 5 : 6, s);
    if ((a & PGM_OP_VERIFY) != 0) {
      const bool with_program = state.flag(7);
      state.set_flag(with_program ? 8 : 9, s);
      state.set_flag(with_program ? 10 : 11, s);
    }
    if ((a & PGM_OP_EXAMINE) != 0) state.set_flag(12, s);
    if ((a & PGM_OP_SECURE) != 0) state.set_flag(13, s);
    // Counts devices that pass the filter above, even if op_mask asks nothing of them.
    if (device_index == DEFAULT_STATE) ++m_n_active;
  }
  m_jtag_chain->set_padding(device_index);
  m_jtag_chain->set_mask(m_device_states.get());
  m_current_device_index = device_index;
  if (device_index == DEFAULT_STATE) return true;
  return device_index < n && m_device_states[device_index].active();
}
