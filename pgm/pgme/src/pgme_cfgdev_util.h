// Helpers shared by the configuration-device algorithms.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core_msg.h"
#include "pgme_algorithm.h"
#include "pgme_diag.h"
#include "pgme_msgs.h"

namespace pgme_cfgdev {

// Posts a message that a factory made, then deletes it.
inline void post(MSG_BASE* msg) {
  std::unique_ptr<MSG_BASE> owned(msg);
  if (owned) MSG_POST::post(owned.get());
}

// A JTAG client result: true for success, else reported.
inline bool checked(JLK_ERROR code) {
  if (code == JLK_OK) return true;
  pgme_report_jlk_error(code);
  return false;
}

inline bool is_active(PGME_ALGORITHM& algorithm, std::uint32_t position) {
  return position < algorithm.get_chain().size() && algorithm.get_device_states()[position].active();
}

// Handles of the active devices in chain order.
inline std::vector<JLK_OPEN*> active_handles(PGME_ALGORITHM& algorithm) {
  std::vector<JLK_OPEN*> handles;
  JLK_OPEN* const* opened = algorithm.get_device_handles();
  if (opened == nullptr) return handles;
  for (const PGM_CHAIN_ELEMENT* element : algorithm.get_chain()) {
    const std::uint32_t position = element->get_position();
    if (is_active(algorithm, position)) handles.push_back(opened[algorithm.get_tap_position(position)]);
  }
  return handles;
}

// Claims of open_devices: the first 10 bits of every instruction code the
// element defines (1023 marks an undefined one), at most `limit` of them.
inline std::vector<std::uint32_t> instruction_claims(const PGM_CHAIN_ELEMENT* element, std::size_t limit) {
  std::vector<std::uint32_t> codes;
  for (PGM_INSTR_NAME name = 0; name < PGM_INSTR_COUNT && codes.size() < limit; ++name) {
    const std::uint32_t code = element->instr(name).get_data_in_dword(0, 10);
    if (code != 1023) codes.push_back(code);
  }
  return codes;
}

// The first element (chain order) that is active, null when none.
inline PGM_CHAIN_ELEMENT* first_active(PGME_ALGORITHM& algorithm) {
  for (PGM_CHAIN_ELEMENT* element : algorithm.get_chain())
    if (is_active(algorithm, element->get_position())) return element;
  return nullptr;
}

// The first variant of an element's device information, null when none.
inline const PGMIO_PCF_FILE_INFO* first_file_info(const PGM_CHAIN_ELEMENT* element) {
  const PGMIO_PCF_INFO* info = element->get_pcf_info();
  return info != nullptr ? info->get_file_info(0) : nullptr;
}

// Size in bytes of a Galdrim device image: the device bit count / 8 of
// the first variant (0 without device information).
inline std::uint64_t galdrim_image_bytes(const PGM_CHAIN_ELEMENT* element) {
  const PGMIO_PCF_FILE_INFO* info = first_file_info(element);
  return info != nullptr ? info->get_device_bit_count() / 8 : 0;
}

// The programming data of a Galdrim device when it holds the whole image,
// else null.
inline const std::uint8_t* galdrim_image(const PGM_CHAIN_ELEMENT* element) {
  const PGMIO_BITFIELD* data = element->get_bitfield();
  if (data == nullptr || data->get_base_address() == nullptr || data->get_byte_size() < galdrim_image_bytes(element))
    return nullptr;
  return data->get_base_address();
}

// "Programming error: ..." for an element whose programming data lacks
// what a step reads.
inline void missing_data(const char* what, const PGM_CHAIN_ELEMENT* element) {
  const std::string text = std::string(what) + " of device " + std::to_string(element->get_position() + 1);
  post(make_msg_EPGME_PROCESSING_ERROR(text.c_str()));
}

}  // namespace pgme_cfgdev
