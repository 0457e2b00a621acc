// Helpers shared by the configuration-device algorithms.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core_msg.h"
#include "pgme_algorithm.h"
#include "pgme_common.h"
#include "pgme_diag.h"
#include "pgme_msgs.h"

namespace pgme_cfgdev {

// Posts a message that a factory made, then deletes it.
inline constexpr auto& post = pgme_post;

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

// Layout shared by the Galdrim algorithms: blocks of 2,048 words read or
// written at a time, the boot area, the address range and the done word.
namespace galdrim {
constexpr std::uint32_t kBlockWords = 2048;
constexpr std::uint32_t kBlockBytes = 4096;
constexpr std::uint32_t kBootWords = 0x8000;
constexpr std::uint64_t kMaxWords = 0x800000;
constexpr std::uint32_t kDoneWord = 0x8000;
constexpr std::uint64_t kDoneHighByte = 0x10001;  // bit 5 is the done bit (bit 13 of the word)
constexpr std::uint8_t kDoneBit = 0x20;
}  // namespace galdrim

// One half of a Galdrim silicon-ID read (half 0 the high byte) from the
// 18-bit vdata() capture of every active element: a clear ready bit posts
// the silicon-ID error and gives false.
inline bool take_silicon_id_half(PGME_ALGORITHM& algorithm, std::uint32_t half, std::uint16_t* ids) {
  for (PGM_CHAIN_ELEMENT* element : algorithm.get_chain()) {
    const std::uint32_t p = element->get_position();
    if (!is_active(algorithm, p)) continue;
    const PGM_BIT_ARRAY& bits = element->vdata();
    if (!bits.get(1)) {
      post(make_msg_EPGME_DEVICE_SIID_ERROR(static_cast<int>(p + 1)));
      return false;
    }
    const std::uint32_t byte = bits.get_data_in_dword(2, 8);
    ids[p] = static_cast<std::uint16_t>(ids[p] | (half == 0 ? byte << 8 : byte));
  }
  return true;
}

// Every active element's silicon ID must be one of its device
// information's: each is shown; the first unknown one (with `trace`, after
// a trace line with the ID) posts the silicon-ID error and gives false.
// `count` gets the number matched.
inline bool match_silicon_ids(PGME_ALGORITHM& algorithm, const std::uint16_t* ids, bool trace, std::uint32_t* count) {
  *count = 0;
  for (const PGM_CHAIN_ELEMENT* element : algorithm.get_chain()) {
    const std::uint32_t p = element->get_position();
    if (!is_active(algorithm, p)) continue;
    const PGMIO_PCF_FILE_INFO* info = first_file_info(element);
    if (info == nullptr || !info->has_silicon_id(ids[p])) {
      if (trace) pgme_debug_log("Dmw Galdrim Silicon ID : 0x%.4X", static_cast<unsigned>(ids[p]));
      post(make_msg_EPGME_DEVICE_SIID_ERROR(static_cast<int>(p + 1)));
      return false;
    }
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(ids[p]));
    post(make_msg_IPGME_DISPLAY_SIID(static_cast<int>(p + 1), text));
    ++*count;
  }
  return true;
}

// "Programming error: ..." for an element whose programming data lacks
// what a step reads.
inline void missing_data(const char* what, const PGM_CHAIN_ELEMENT* element) {
  const std::string text = std::string(what) + " of device " + std::to_string(element->get_position() + 1);
  post(make_msg_EPGME_PROCESSING_ERROR(text.c_str()));
}

}  // namespace pgme_cfgdev
