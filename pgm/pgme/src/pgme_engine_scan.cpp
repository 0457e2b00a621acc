// Raw whole-chain scans that address one device of a chain and bypass the
// others, for the identification services run outside a programming run.
#include <cstdint>
#include <vector>

#include "core_msg.h"
#include "pgme_engine.h"
#include "pgme_msgs.h"

namespace {

// Builds and runs raw scans over a whole JTAG chain in which one target device gets real data and
// the others are bypassed. Each scan starts as one bit array per device in chain order;
// make_last_to_first_shift_stream joins them into a byte stream with the last device's bits first,
// because those leave the cable first. send_tdi only writes, while get_tdo also captures and picks
// the target's bits out of the reply. Both need the same n and target that describe the real
// chain.
const char* const kSource = "pgm/pgme/pgme_engine";

// DR scan flags of the raw scans.
constexpr std::uint32_t kDrFlags = 16;

// The line number comes from the caller, so the report points at the failed check and not at this
// helper.
void check(bool condition, const char* text, int line) {
  if (!condition) MSG_INTERNAL_ERROR::report(text, PGME_MODULE, kSource, line);
}

std::uint32_t count_bits(const std::vector<PGM_BIT_ARRAY>& arrays) {
  std::uint32_t total = 0;
  for (const PGM_BIT_ARRAY& a : arrays) total += a.n_bits();
  return total;
}

// Per-device arrays of a DR scan: the target gets `length` bits of
// `value`, every other device its one bypass bit (0).
std::vector<PGM_BIT_ARRAY> dr_arrays(std::uint32_t value, std::uint32_t length, std::uint32_t n,
                                     std::uint32_t target) {
  std::vector<PGM_BIT_ARRAY> arrays(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    if (i != target) {
      arrays[i].init_array(false, 1);
      continue;
    }
    arrays[i].init_array(false, length);
    // The limit of 32 keeps the shift defined; with a longer length the remaining bits stay 0.
    for (std::uint32_t k = 0; k < length && k < 32; ++k) arrays[i].set(k, ((value >> k) & 1u) != 0);
  }
  return arrays;
}

}  // namespace

// With arrays of one 0 bit and the three bits 1, 0, 1, the second array goes first: the stream is
// 1, 0, 1, 0, which is byte 0x05, and 4 is returned.
std::uint32_t PGME_PROGRAMMER::make_last_to_first_shift_stream(const std::vector<PGM_BIT_ARRAY>& arrays,
                                                               std::vector<std::uint8_t>* buffer) {
  const std::uint32_t n_tdi_bits = count_bits(arrays);
  // Rounded up to whole bytes, so 9 bits take 2. The zero fill is needed because the loop only
  // sets bits.
  buffer->assign((n_tdi_bits + 7) / 8, 0);
  std::uint32_t dst_index = 0;
  for (auto it = arrays.rbegin(); it != arrays.rend(); ++it) {
    for (std::uint32_t k = 0; k < it->n_bits(); ++k, ++dst_index)
      if (it->get(k)) (*buffer)[dst_index / 8] |= static_cast<std::uint8_t>(1u << (dst_index % 8));
  }
  check(dst_index == n_tdi_bits, "dst_index == n_tdi_bits", __LINE__);
  return n_tdi_bits;
}

// Builds the outgoing stream and a zeroed capture buffer of the same size. The capture arrays only
// serve to prove that both directions have equal length.
std::uint32_t PGME_PROGRAMMER::make_last_to_first_shift_stream(const std::vector<PGM_BIT_ARRAY>& tdi_arrays,
                                                               const std::vector<PGM_BIT_ARRAY>& tdo_arrays,
                                                               std::vector<std::uint8_t>* tdi_buffer,
                                                               std::vector<std::uint8_t>* tdo_buffer) {
  check(tdi_arrays.size() == tdo_arrays.size(), "tdi_bav.size() == tdo_bav.size()", __LINE__);
  const std::uint32_t n_tdi_bits = count_bits(tdi_arrays);
  const std::uint32_t n_tdo_bits = count_bits(tdo_arrays);
  check(n_tdi_bits == n_tdo_bits, "n_tdi_bits == n_tdo_bits", __LINE__);
  make_last_to_first_shift_stream(tdi_arrays, tdi_buffer);
  tdo_buffer->assign((n_tdi_bits + 7) / 8, 0);
  return n_tdi_bits;
}

// For an instruction scan the length argument is ignored and device_list gives the bypass lengths;
// for a data scan device_list is not read.
bool PGME_PROGRAMMER::send_tdi(JLK_OPEN* device, std::uint32_t value, std::uint32_t length, bool ir,
                               const JLK_DEVICE* device_list, std::uint32_t n, std::uint32_t target) {
  std::vector<PGM_BIT_ARRAY> arrays;
  if (ir) {
    arrays.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) {
      if (i != target) {
        // An instruction of all ones is the standard JTAG BYPASS, whatever the register length.
        arrays[i].init_array(true, device_list[i].ir_length);
        continue;
      }
      // Only a target with a 10-bit instruction register can be addressed, since 10 bits of value
      // are sent.
      check(device_list[i].ir_length == 10, "device_list[i].instruction_length == 10", __LINE__);
      arrays[i].copy(value & 0x3FFu, 10);
    }
  } else {
    arrays = dr_arrays(value, length, n, target);
  }
  std::vector<std::uint8_t> stream;
  const std::uint32_t total = make_last_to_first_shift_stream(arrays, &stream);
  if (ir) return jlk_access_ir(device, total, stream.data(), nullptr, 0) == JLK_OK;
  return jlk_access_dr(device, total, kDrFlags, 0, total, stream.data(), 0, 0, nullptr) == JLK_OK;
}

// The target's bits are only ORed into *word, so the caller passes it as 0. On a failed scan *word
// is not changed.
bool PGME_PROGRAMMER::get_tdo(JLK_OPEN* device, std::uint32_t value, std::uint32_t* word, std::uint32_t length,
                              const JLK_DEVICE* device_list, std::uint32_t n, std::uint32_t target) {
  (void)device_list;
  const std::vector<PGM_BIT_ARRAY> tdi = dr_arrays(value, length, n, target);
  std::vector<std::uint8_t> tdi_stream;
  std::vector<std::uint8_t> tdo_stream;
  const std::uint32_t total = make_last_to_first_shift_stream(tdi, tdi, &tdi_stream, &tdo_stream);
  if (jlk_access_dr(device, total, kDrFlags, 0, total, tdi_stream.data(), 0, total, tdo_stream.data()) != JLK_OK)
    return false;
  // Each device after the target puts one bypass bit ahead of the target's data: with n = 4 and
  // target = 1 the data starts at bit 2.
  const std::uint32_t first = n - target - 1;
  for (std::uint32_t k = 0; k < length && k < 32; ++k) {
    const std::uint32_t bit = first + k;
    if (((tdo_stream[bit / 8] >> (bit % 8)) & 1u) != 0) *word |= 1u << k;
  }
  return true;
}
