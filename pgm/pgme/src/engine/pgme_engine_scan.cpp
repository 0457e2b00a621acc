// Raw whole-chain scans that address one device of a chain and bypass the
// others, for the identification services run outside a programming run.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core_msg.h"
#include "pgme_common.h"
#include "pgme_engine.h"
#include "pgme_msgs.h"

namespace {

const char* const kEngineScanSource = "pgm/pgme/pgme_engine";

// DR scan flags of the raw scans.
constexpr std::uint32_t kDrFlags = 16;

void check(bool condition, const char* text, int line) {
  if (!condition) MSG_INTERNAL_ERROR::report(text, PGME_MODULE, kEngineScanSource, line);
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
    for (std::uint32_t k = 0; k < length && k < 32; ++k) arrays[i].set(k, ((value >> k) & 1u) != 0);
  }
  return arrays;
}

}  // namespace

std::uint32_t PGME_PROGRAMMER::make_last_to_first_shift_stream(const std::vector<PGM_BIT_ARRAY>& arrays,
                                                               std::vector<std::uint8_t>* buffer) {
  const std::uint32_t n_tdi_bits = count_bits(arrays);
  buffer->assign((n_tdi_bits + 7) / 8, 0);
  std::uint32_t dst_index = 0;
  for (auto it = arrays.rbegin(); it != arrays.rend(); ++it) {
    for (std::uint32_t k = 0; k < it->n_bits(); ++k, ++dst_index)
      if (it->get(k)) (*buffer)[dst_index / 8] |= static_cast<std::uint8_t>(1u << (dst_index % 8));
  }
  check(dst_index == n_tdi_bits, "dst_index == n_tdi_bits", __LINE__);
  return n_tdi_bits;
}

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

bool PGME_PROGRAMMER::send_tdi(JLK_OPEN* device, std::uint32_t value, std::uint32_t length, bool ir,
                               const JLK_DEVICE* device_list, std::uint32_t n, std::uint32_t target) {
  std::vector<PGM_BIT_ARRAY> arrays;
  if (ir) {
    arrays.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) {
      if (i != target) {
        arrays[i].init_array(true, device_list[i].ir_length);
        continue;
      }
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

bool PGME_PROGRAMMER::get_tdo(JLK_OPEN* device, std::uint32_t value, std::uint32_t* word, std::uint32_t length,
                              const JLK_DEVICE* device_list, std::uint32_t n, std::uint32_t target) {
  (void)device_list;
  const std::vector<PGM_BIT_ARRAY> tdi = dr_arrays(value, length, n, target);
  std::vector<std::uint8_t> tdi_stream;
  std::vector<std::uint8_t> tdo_stream;
  const std::uint32_t total = make_last_to_first_shift_stream(tdi, tdi, &tdi_stream, &tdo_stream);
  if (jlk_access_dr(device, total, kDrFlags, 0, total, tdi_stream.data(), 0, total, tdo_stream.data()) != JLK_OK)
    return false;
  const std::uint32_t first = n - target - 1;
  for (std::uint32_t k = 0; k < length && k < 32; ++k) {
    const std::uint32_t bit = first + k;
    if (((tdo_stream[bit / 8] >> (bit % 8)) & 1u) != 0) *word |= 1u << k;
  }
  return true;
}

namespace {

constexpr std::uint32_t kSiidBytes = 10;
constexpr std::uint32_t kSiidWords = kSiidBytes / 2;
// Raw instruction codes of the user design's registers.
constexpr std::uint32_t kUser1Code = 14;
constexpr std::uint32_t kUser0Code = 12;

std::uint32_t instruction_code(const PGM_CHAIN_ELEMENT& element, PGM_INSTR_NAME name) {
  return element.instr(name).get_data_in_dword(0, 10);
}

// The scans of one identification, on the device opened for the whole
// chain; `ok` turns false at the first failing call and later calls do
// nothing.
struct RAW_SCANS {
  JLK_OPEN* device;
  const JLK_DEVICE* list;
  std::uint32_t n;
  std::uint32_t target;
  bool ok = true;

  void ir(std::uint32_t code) {
    if (ok) ok = PGME_PROGRAMMER::send_tdi(device, code, 10, true, list, n, target);
  }
  void dr(std::uint32_t value, std::uint32_t length) {
    if (ok) ok = PGME_PROGRAMMER::send_tdi(device, value, length, false, list, n, target);
  }
  std::uint32_t read(std::uint32_t length) {
    std::uint32_t word = 0;
    if (ok) ok = PGME_PROGRAMMER::get_tdo(device, 0, &word, length, list, n, target);
    return word;
  }
  void idle(std::uint32_t clocks) {
    if (ok) ok = jlk_run_test_idle(device, clocks) == JLK_OK;
  }
  void wait(std::uint32_t microseconds) {
    if (ok) ok = jlk_delay(device, microseconds) == JLK_OK;
  }
};

// The user design's answer to the identification probe: the two hub
// information words and the word the query selects.
bool probe_design(RAW_SCANS* scans) {
  scans->ir(kUser1Code);
  scans->dr(0, 32);
  scans->ir(kUser0Code);
  std::uint32_t words[3] = {0, 0, 0};
  for (std::uint32_t w = 0; w < 2; ++w)
    for (std::uint32_t nibble = 0; nibble < 8; ++nibble) words[w] |= (scans->read(4) & 0xFu) << (4 * nibble);
  scans->ir(kUser1Code);
  scans->dr(PGM_DOVRA_PROBE_QUERY, PGM_DOVRA_PROBE_QUERY_BITS);
  scans->ir(kUser0Code);
  words[2] = scans->read(32);
  return scans->ok && words[0] == PGM_DOVRA_PROBE_WORD_1 && words[1] == PGM_DOVRA_PROBE_WORD_2 &&
         words[2] == PGM_DOVRA_PROBE_WORD_3;
}

std::uint16_t reverse16(std::uint32_t value) {
  std::uint16_t out = 0;
  for (std::uint32_t k = 0; k < 16; ++k)
    if (((value >> k) & 1u) != 0) out = static_cast<std::uint16_t>(out | (1u << (15 - k)));
  return out;
}

}  // namespace

bool PGME_PROGRAMMER::get_dovra_siid(const JLK_HARDWARE* hardware, const std::string& name, std::uint8_t* buffer,
                                     const JLK_DEVICE* device_list, std::uint32_t n, std::uint32_t target,
                                     bool* identified) {
  check(!name.empty(), "!name.empty()", __LINE__);
  if (hardware == nullptr) return false;
  *identified = false;
  JLK_CHAIN* chain = hardware->chain;
  if (jlk_lock_chain(chain, 10000) != JLK_OK) return false;
  JLK_OPEN* device = nullptr;
  if (jlk_open_entire_device_chain(chain, &device, JLK_CHAIN_JTAG, "Programmer") != JLK_OK) {
    jlk_unlock_chain(chain);
    return false;
  }
  jlk_unlock_chain(chain);
  if (jlk_lock(device, 1000, JLK_PACK_STYLE_1) != JLK_OK) {
    jlk_close_device(device);
    return false;
  }

  PGM_DEVICE* pgm_device = PGM_DEVICE_INDEX::lookup_device(name.c_str());
  check(pgm_device != nullptr, "device != NULL", __LINE__);
  std::unique_ptr<PGM_CHAIN_ELEMENT> element(new PGM_CHAIN_ELEMENT(pgm_device));
  check(element != nullptr, "element != NULL", __LINE__);
  PGM_CHAIN_ELEMENT::create_chain_element(element.get(), true, nullptr, false, PGMIO_CONFIG_SCHEME_NONE, false);

  bool result = false;
  const std::vector<PGMIO_UFM_BLOCK> blocks = element->get_ufm_blocks();
  if (!blocks.empty()) {
    const PGMIO_UFM_BLOCK& ufm = blocks.front();
    check((ufm.size_bits % 16) == 0, "(size % 16) == 0", __LINE__);
    const std::uint32_t address = ufm.start + ufm.size_bits / 16 + 32;
    std::uint32_t shifted = 0;
    for (std::uint32_t k = 0; k < ufm.address_width && k < 32; ++k)
      if (((address >> k) & 1u) != 0) shifted |= 1u << (ufm.address_width - 1 - k);

    RAW_SCANS scans{device, device_list, n, target};
    scans.ir(instruction_code(*element, PGM_INSTR_ISC_ENABLE));
    scans.idle(16);
    scans.wait(1);
    scans.ir(instruction_code(*element, 9));
    scans.idle(16);
    scans.dr(shifted, ufm.address_width);
    scans.idle(1);
    scans.ir(instruction_code(*element, 14));
    scans.idle(16);
    std::uint16_t words[kSiidWords] = {};
    for (std::uint16_t& word : words) {
      word = reverse16(scans.read(16));
      scans.idle(1);
    }
    scans.ir(instruction_code(*element, PGM_INSTR_ISC_DISABLE));
    scans.idle(16);
    scans.wait(500);
    if (scans.ok) {
      for (std::uint32_t w = 0; w < kSiidWords; ++w) {
        buffer[2 * w] = static_cast<std::uint8_t>(words[w] & 0xFFu);
        buffer[2 * w + 1] = static_cast<std::uint8_t>(words[w] >> 8);
      }
      result = std::memcmp(buffer, PGM_DOVRA_SIID_MAKER, 6) == 0;
      const bool candidate = std::memcmp(buffer + 6, PGM_DOVRA_SIID_SUFFIX, 2) == 0;
      if (result && candidate) {
        *identified = probe_design(&scans);
        result = scans.ok;
      }
    }
  }

  element.reset();
  jlk_unlock(device);
  jlk_close_device(device);
  return result;
}

namespace {

constexpr std::uint32_t kSampleInstruction = 5;
constexpr std::uint32_t kSampleScanBits = 4791;
constexpr std::uint32_t kSampleOnesFirst = 1317;
constexpr std::uint32_t kSampleOnesLast = 2633;

bool stream_bit(const std::vector<std::uint8_t>& bits, std::uint32_t i) {
  return i / 8 < bits.size() && ((bits[i / 8] >> (i % 8)) & 1u) != 0;
}

// Whether the capture of a sample-register scan of the device at chain
// position p with b devices after it is that of an early-silicon sample.
bool is_early_silicon(const std::vector<std::uint8_t>& tdo, std::uint32_t p, std::uint32_t b) {
  const std::uint32_t run = kSampleOnesLast - kSampleOnesFirst + 1;
  for (std::uint32_t i = p + kSampleOnesFirst; i <= p + kSampleOnesLast; ++i)
    if (stream_bit(tdo, i)) return false;
  const std::uint32_t ones = p + kSampleOnesLast + 1 + (b > p ? b - p : 0);
  for (std::uint32_t i = ones; i < ones + run; ++i)
    if (!stream_bit(tdo, i)) return false;
  return !stream_bit(tdo, ones + run);
}

}  // namespace

extern "C" bool pgme_check_for_y1_device(JLK_CHAIN* chain_handle, std::vector<PGM_CHAIN_ELEMENT*>* chain) {
  const JLK_CLAIM claim{0, kSampleInstruction};
  const std::uint32_t n = static_cast<std::uint32_t>(chain->size());
  std::vector<JLK_OPEN*> handles(n, nullptr);

  bool result = jlk_lock_chain(chain_handle, 10000) == JLK_OK;
  if (result) {
    std::uint32_t count = 0;
    JLK_ERROR code = jlk_read_device_chain(chain_handle, &count, nullptr, true);
    if (code == JLK_ERR_NOT_SCANNED) {
      code = jlk_scan_device_chain(chain_handle);
      if (code == JLK_OK) code = jlk_read_device_chain(chain_handle, &count, nullptr, true);
    }
    if (code == JLK_ERR_BUFFER_TOO_SHORT) {
      std::vector<JLK_DEVICE> devices(count);
      code = jlk_read_device_chain(chain_handle, &count, devices.data(), true);
    }
    result = code == JLK_OK;
    for (std::uint32_t i = 0; result && i < n; ++i)
      result = jlk_open_device(chain_handle, (*chain)[i]->get_position(), &handles[i], &claim, 1,
                               pgme::kOwnerName) == JLK_OK;
    jlk_unlock_chain(chain_handle);
  }

  for (std::uint32_t i = 0; result && i < n; ++i) {
    PGM_CHAIN_ELEMENT* element = (*chain)[i];
    const PGM_DEVICE* device = element->get_device();
    if (device == nullptr || device->get_device_enum() != PGM_XR4T10_DEVICE) continue;
    const std::uint32_t p = element->get_position();
    const std::uint32_t b = n - p - 1;
    const std::uint32_t length = kSampleScanBits + b;
    std::vector<std::uint8_t> tdi((length + 7) / 8, 0);
    std::vector<std::uint8_t> tdo(tdi.size(), 0);
    for (std::uint32_t k = kSampleOnesFirst; k <= kSampleOnesLast; ++k)
      tdi[k / 8] = static_cast<std::uint8_t>(tdi[k / 8] | (1u << (k % 8)));
    if (jlk_lock(handles[i], 10000, JLK_PACK_STYLE_1) != JLK_OK) {
      result = false;
      break;
    }
    result = jlk_access_ir(handles[i], kSampleInstruction) == JLK_OK &&
             jlk_access_dr(handles[i], length, 0, 0, length, tdi.data(), 0, length, tdo.data()) == JLK_OK;
    if (result && is_early_silicon(tdo, p, b)) {
      element->set_device(PGM_DEVICE_INDEX::lookup_device("xr4t10"));
      element->set_user_display_name("XR4T10-ES");
    }
    jlk_unlock(handles[i]);
  }

  for (JLK_OPEN* handle : handles)
    if (handle != nullptr) jlk_close_device(handle);
  return result;
}
