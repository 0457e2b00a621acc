// The JTAG chain scan sink.
#include "pgme_jtag.h"

#include <memory>
#include <new>

#include "core_msg.h"
#include "pgme_diag.h"
#include "pgme_msgs.h"

namespace {

const char* const kJtagSource = "pgm/pgme/pgme_jtag";

std::uint32_t bytes_for(std::uint32_t bits) { return (bits + 7u) / 8u; }

// Instruction value of a bit string: bit i sets bit i mod 32.
std::uint32_t instruction_value(std::uint32_t n_bits, const std::uint8_t* bits) {
  std::uint32_t value = 0;
  for (std::uint32_t i = 0; i < n_bits; ++i)
    if (((bits[i / 8] >> (i % 8)) & 1u) != 0) value |= 1u << (i % 32);
  return value;
}

std::uint32_t instruction_value(const PGM_BIT_ARRAY& bits) {
  return bits.n_bits() == 0 ? 0 : instruction_value(bits.n_bits(), bits.data());
}

bool get_bit(const std::uint8_t* bytes, std::uint32_t index) { return ((bytes[index / 8] >> (index % 8)) & 1u) != 0; }

void set_bit(std::uint8_t* bytes, std::uint32_t index, bool value) {
  const std::uint8_t bit = static_cast<std::uint8_t>(1u << (index % 8));
  if (value)
    bytes[index / 8] = static_cast<std::uint8_t>(bytes[index / 8] | bit);
  else
    bytes[index / 8] = static_cast<std::uint8_t>(bytes[index / 8] & ~bit);
}

bool check(JLK_ERROR code) {
  if (code == JLK_OK) return true;
  pgme_report_jlk_error(code);
  return false;
}

// Per-call arrays of a multi-device data scan; null when memory is short.
template <typename T>
std::unique_ptr<T[]> make_array(std::size_t n) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[n == 0 ? 1 : n]());
}

// The same for the scans a device run repeats millions of times (a status
// poll): a few devices' entries live in the object itself.
template <typename T>
class SCAN_ARRAY {
 public:
  explicit SCAN_ARRAY(std::size_t n) {
    if (n > kInline) {
      m_heap = make_array<T>(n);
      m_data = m_heap.get();
    }
  }
  SCAN_ARRAY(const SCAN_ARRAY&) = delete;
  SCAN_ARRAY& operator=(const SCAN_ARRAY&) = delete;
  explicit operator bool() const { return m_data != nullptr; }
  T* get() const { return m_data; }
  T& operator[](std::size_t i) const { return m_data[i]; }

 private:
  static constexpr std::size_t kInline = 8;
  mutable T m_inline[kInline] = {};
  std::unique_ptr<T[]> m_heap;
  T* m_data = m_inline;
};

}  // namespace

PGME_JTAG_CHAIN::PGME_JTAG_CHAIN(const std::vector<PGM_CHAIN_ELEMENT*>& chain) : m_chain(&chain) {}

PGME_JTAG_CHAIN::~PGME_JTAG_CHAIN() = default;

bool PGME_JTAG_CHAIN::active_positions(std::size_t entries, std::vector<std::uint32_t>* positions) const {
  if (m_mask == nullptr) MSG_INTERNAL_ERROR::report("m_mask != NULL", PGME_MODULE, kJtagSource, __LINE__);
  const std::size_t n = m_chain->size();
  for (std::size_t i = 0; i < n; ++i) {
    const PGM_CHAIN_ELEMENT* element = (*m_chain)[i];
    if (element == nullptr) continue;
    const std::uint32_t position = element->get_position();
    if (position >= n || position >= entries) {
      pgme_debug_log("JTAG chain: position %u of element %zu outside the chain", position, i);
      return false;
    }
    if (m_mask[position].active()) positions->push_back(position);
  }
  return true;
}

bool PGME_JTAG_CHAIN::run_test_idle(JLK_OPEN* handle, std::uint32_t cycles) {
  if (cycles == 0) return true;
  return check(jlk_run_test_idle(handle, cycles));
}

bool PGME_JTAG_CHAIN::access_dr(std::uint32_t count, std::uint32_t flags, JLK_OPEN* const* handles,
                                const std::uint32_t* lengths, const std::uint8_t* const* write,
                                std::uint8_t* const* read) {
  SCAN_ARRAY<std::uint32_t> zeros(count);
  if (!zeros) return false;
  return check(jlk_access_dr_multiple(count, flags, handles, lengths, zeros.get(), write != nullptr ? lengths : nullptr,
                                      write, zeros.get(), read != nullptr ? lengths : nullptr, read));
}

// ---------------------------------------------------------------------------
// Instruction loads.

bool PGME_JTAG_CHAIN::load_ir(const std::vector<const PGM_BIT_ARRAY*>& instructions, std::uint32_t,
                              JLK_OPEN* const* handles, std::uint32_t rti_cycles) {
  std::vector<std::uint32_t>& positions = m_positions;
  positions.clear();
  if (!active_positions(instructions.size(), &positions)) return false;
  if (positions.size() > kMaxActiveDevices) {
    pgme_debug_log("JTAG chain: %zu active devices, at most %u can take an instruction load", positions.size(),
                   kMaxActiveDevices);
    return false;
  }
  std::uint32_t values[kMaxActiveDevices] = {};
  JLK_OPEN* active_handles[kMaxActiveDevices] = {};
  const std::uint32_t count = static_cast<std::uint32_t>(positions.size());
  for (std::uint32_t k = 0; k < count; ++k) {
    const PGM_BIT_ARRAY* bits = instructions[positions[k]];
    values[k] = bits != nullptr ? instruction_value(*bits) : 0;
    active_handles[k] = handles[k];
  }
  if (!check(jlk_access_ir_multiple(count, active_handles, values, nullptr))) return false;
  return count == 0 || run_test_idle(active_handles[0], rti_cycles);
}

bool PGME_JTAG_CHAIN::load_ir(const PGM_BIT_ARRAY& instruction, std::uint32_t number, JLK_OPEN* handle,
                              std::uint32_t rti_cycles) {
  return load_ir(instruction.n_bits(), instruction.data(), number, handle, rti_cycles);
}

bool PGME_JTAG_CHAIN::load_ir(std::uint32_t n_bits, const std::uint8_t* bits, std::uint32_t, JLK_OPEN* handle,
                              std::uint32_t rti_cycles) {
  const std::uint32_t value = (n_bits == 0 || bits == nullptr) ? 0 : instruction_value(n_bits, bits);
  if (!check(jlk_access_ir(handle, value, nullptr, 0))) return false;
  return run_test_idle(handle, rti_cycles);
}

// ---------------------------------------------------------------------------
// Data loads, reads and swaps.

bool PGME_JTAG_CHAIN::load_dr(const std::vector<const PGM_BIT_ARRAY*>& data, std::uint32_t, JLK_OPEN* const* handles,
                              std::uint32_t rti_cycles) {
  std::vector<std::uint32_t>& positions = m_positions;
  positions.clear();
  if (!active_positions(data.size(), &positions)) return false;
  const std::uint32_t count = static_cast<std::uint32_t>(positions.size());
  SCAN_ARRAY<std::uint32_t> lengths(count);
  SCAN_ARRAY<const std::uint8_t*> write(count);
  if (!lengths || !write) return false;
  for (std::uint32_t k = 0; k < count; ++k) {
    const PGM_BIT_ARRAY* bits = data[positions[k]];
    lengths[k] = bits != nullptr ? bits->n_bits() : 0;
    write[k] = bits != nullptr ? bits->data() : nullptr;
  }
  if (!access_dr(count, 0, handles, lengths.get(), write.get(), nullptr)) return false;
  return count == 0 || run_test_idle(handles[0], rti_cycles);
}

bool PGME_JTAG_CHAIN::load_dr(const PGM_BIT_ARRAY& data, std::uint32_t, JLK_OPEN* handle, std::uint32_t rti_cycles) {
  const std::uint32_t length = data.n_bits();
  const std::uint8_t* write = data.data();
  if (!access_dr(1, 0, &handle, &length, &write, nullptr)) return false;
  return run_test_idle(handle, rti_cycles);
}

bool PGME_JTAG_CHAIN::load_dr(std::uint32_t n_bits, const std::uint8_t* bits, std::uint32_t, JLK_OPEN* handle,
                              std::uint32_t rti_cycles, std::uint32_t chunk_bits) {
  if (chunk_bits == 0 || chunk_bits >= n_bits) chunk_bits = n_bits;
  const std::uint32_t chunks = chunk_bits == 0 ? 1 : (n_bits + chunk_bits - 1) / chunk_bits;
  for (std::uint32_t k = 0; k < chunks; ++k) {
    const std::uint32_t offset = k * chunk_bits;
    const std::uint32_t length = (k + 1 == chunks) ? n_bits - offset : chunk_bits;
    std::uint32_t flags = 0;
    if (chunks > 1) flags = k == 0 ? 0x20 : (k + 1 == chunks ? 0x40 : 0x60);
    const std::uint8_t* write = bits + offset / 8;
    if (!access_dr(1, flags, &handle, &length, &write, nullptr)) return false;
  }
  return run_test_idle(handle, rti_cycles);
}

bool PGME_JTAG_CHAIN::read_dr(const std::vector<PGM_BIT_ARRAY*>& data, bool, std::uint32_t, JLK_OPEN* const* handles,
                              std::uint32_t rti_cycles) {
  std::vector<std::uint32_t>& positions = m_positions;
  positions.clear();
  if (!active_positions(data.size(), &positions)) return false;
  const std::uint32_t count = static_cast<std::uint32_t>(positions.size());
  SCAN_ARRAY<std::uint32_t> lengths(count);
  SCAN_ARRAY<std::uint8_t*> read(count);
  if (!lengths || !read) return false;
  for (std::uint32_t k = 0; k < count; ++k) {
    PGM_BIT_ARRAY* bits = data[positions[k]];
    lengths[k] = bits != nullptr ? bits->n_bits() : 0;
    read[k] = bits != nullptr ? bits->data() : nullptr;
  }
  if (!access_dr(count, 0, handles, lengths.get(), nullptr, read.get())) return false;
  return count == 0 || run_test_idle(handles[0], rti_cycles);
}

bool PGME_JTAG_CHAIN::read_dr(PGM_BIT_ARRAY& data, bool flag, std::uint32_t number, JLK_OPEN* handle,
                              std::uint32_t rti_cycles) {
  return read_dr(data.n_bits(), data.data(), flag, number, handle, rti_cycles);
}

bool PGME_JTAG_CHAIN::read_dr(std::uint32_t n_bits, std::uint8_t* buffer, bool, std::uint32_t, JLK_OPEN* handle,
                              std::uint32_t rti_cycles) {
  if (!access_dr(1, 0, &handle, &n_bits, nullptr, &buffer)) return false;
  return run_test_idle(handle, rti_cycles);
}

bool PGME_JTAG_CHAIN::swap_dr(const std::vector<const PGM_BIT_ARRAY*>& tdi, const std::vector<PGM_BIT_ARRAY*>& tdo,
                              std::uint32_t, JLK_OPEN* const* handles, std::uint32_t rti_cycles) {
  std::vector<std::uint32_t>& positions = m_positions;
  positions.clear();
  if (!active_positions(tdi.size() < tdo.size() ? tdi.size() : tdo.size(), &positions)) return false;
  const std::uint32_t count = static_cast<std::uint32_t>(positions.size());
  SCAN_ARRAY<std::uint32_t> lengths(count);
  SCAN_ARRAY<const std::uint8_t*> write(count);
  SCAN_ARRAY<std::uint8_t*> read(count);
  if (!lengths || !write || !read) return false;
  for (std::uint32_t k = 0; k < count; ++k) {
    const PGM_BIT_ARRAY* in = tdi[positions[k]];
    PGM_BIT_ARRAY* out = tdo[positions[k]];
    if (in == nullptr || out == nullptr || out->n_bits() < in->n_bits())
      MSG_INTERNAL_ERROR::report("tdo_ba->n_bits() >= tdi_ba->n_bits()", PGME_MODULE, kJtagSource, __LINE__);
    lengths[k] = in->n_bits();
    write[k] = in->data();
    read[k] = out->data();
  }
  if (!access_dr(count, 0, handles, lengths.get(), write.get(), read.get())) return false;
  return count == 0 || run_test_idle(handles[0], rti_cycles);
}

bool PGME_JTAG_CHAIN::swap_dr(const PGM_BIT_ARRAY& tdi, PGM_BIT_ARRAY& tdo, std::uint32_t number, JLK_OPEN* handle,
                              std::uint32_t rti_cycles) {
  if (tdi.n_bits() != tdo.n_bits())
    MSG_INTERNAL_ERROR::report("tdi_ba.n_bits() == tdo_ba.n_bits()", PGME_MODULE, kJtagSource, __LINE__);
  return swap_dr(tdi.n_bits(), tdi.data(), tdo.data(), number, handle, rti_cycles);
}

bool PGME_JTAG_CHAIN::swap_dr(std::uint32_t n_bits, const std::uint8_t* tdi, std::uint8_t* tdo, std::uint32_t,
                              JLK_OPEN* handle, std::uint32_t rti_cycles) {
  if (!access_dr(1, 0, &handle, &n_bits, &tdi, &tdo)) return false;
  return run_test_idle(handle, rti_cycles);
}

// ---------------------------------------------------------------------------
// Repeated scans.

bool PGME_JTAG_CHAIN::read_dr_loop(std::uint8_t* const* buffers, std::uint8_t length, JLK_OPEN* const* handles,
                                   std::uint32_t repeats, std::uint32_t skip) {
  std::vector<std::uint32_t> positions;
  if (!active_positions(m_chain->size(), &positions)) return false;
  if (skip > length) skip = length;
  const std::uint32_t count = static_cast<std::uint32_t>(positions.size());
  const std::uint32_t block = bytes_for(length);
  const std::uint32_t kept = length - skip;

  std::vector<std::vector<std::uint8_t>> areas;
  SCAN_ARRAY<std::uint32_t> lengths(count);
  auto offsets = make_array<std::uint32_t>(count);
  auto read_lengths = make_array<std::uint32_t>(count);
  auto current = make_array<std::uint8_t*>(count);
  if (!lengths || !offsets || !read_lengths || !current) return false;
  try {
    areas.assign(count, std::vector<std::uint8_t>(static_cast<std::size_t>(repeats) * block + 1, 0));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (std::uint32_t k = 0; k < count; ++k) {
    lengths[k] = length;
    offsets[k] = skip;
    read_lengths[k] = kept;
    current[k] = areas[k].data();
  }

  SCAN_ARRAY<std::uint32_t> zeros(count);
  if (!zeros) return false;
  bool ok = true;
  for (std::uint32_t r = 0; ok && r < repeats; ++r) {
    ok = check(jlk_access_dr_multiple(count, 1, handles, lengths.get(), zeros.get(), nullptr, nullptr, offsets.get(),
                                      read_lengths.get(), current.get()));
    if (ok && count != 0) ok = check(jlk_run_test_idle(handles[0], 1));
    for (std::uint32_t k = 0; k < count; ++k) current[k] += block;
  }
  const JLK_ERROR flushed = count != 0 ? jlk_flush(handles[0]) : JLK_OK;
  if (flushed != JLK_OK) {
    pgme_keep_queued_buffer(std::move(areas));
    ok = false;
  }
  if (ok) {
    for (std::uint32_t k = 0; k < count; ++k) {
      std::uint8_t* out = buffers[positions[k]];
      std::uint32_t bit = 0;
      for (std::uint32_t r = 0; r < repeats; ++r)
        for (std::uint32_t i = 0; i < kept; ++i) set_bit(out, bit++, get_bit(areas[k].data() + r * block, i));
    }
  }
  if (!check(flushed)) ok = false;
  return ok;
}

bool PGME_JTAG_CHAIN::load_dr_loop(const std::uint8_t* const* data, std::uint8_t length, JLK_OPEN* const* handles,
                                   std::uint32_t repeats, std::uint32_t rti_cycles) {
  std::vector<std::uint32_t> positions;
  if (!active_positions(m_chain->size(), &positions)) return false;
  const std::uint32_t count = static_cast<std::uint32_t>(positions.size());
  const std::uint32_t block = bytes_for(length);
  auto pointers = make_array<const std::uint8_t*>(count);
  if (!pointers) return false;
  for (std::uint32_t k = 0; k < count; ++k) pointers[k] = data[positions[k]];
  static const std::uint8_t kMask[2] = {0x03, 0x00};
  static const std::uint8_t kValue[2] = {0x02, 0x00};

  auto scan = [&]() {
    return check(jlk_access_dr_repeat_multiple(count, 15, handles, length, 0, length, pointers.get(), 0, 2, nullptr,
                                               kMask, kValue, nullptr, nullptr, 30));
  };
  auto idle = [&]() { return count == 0 || run_test_idle(handles[0], rti_cycles); };

  bool ok = scan() && idle();
  for (std::uint32_t r = 0; ok && r < repeats; ++r) {
    const bool last = r + 1 == repeats;
    if (!last)
      for (std::uint32_t k = 0; k < count; ++k) pointers[k] += block;
    ok = scan();
    if (ok && !last) ok = idle();
  }
  if (count != 0 && !check(jlk_flush(handles[0]))) ok = false;
  return ok;
}

// ---------------------------------------------------------------------------
// Padding, mask, delay.

void PGME_JTAG_CHAIN::set_padding(std::uint32_t devices_after, std::uint32_t ir_bits_after,
                                  std::uint32_t devices_before, std::uint32_t ir_bits_before) {
  m_devices_after = devices_after;
  m_ir_bits_after = ir_bits_after;
  m_devices_before = devices_before;
  m_ir_bits_before = ir_bits_before;
}

void PGME_JTAG_CHAIN::set_padding(std::uint32_t position) {
  std::uint32_t after = 0, ir_after = 0, before = 0, ir_before = 0;
  if (position != 0xFFFFFFFFu) {
    for (std::size_t i = 0; i < m_chain->size(); ++i) {
      const PGM_CHAIN_ELEMENT* element = (*m_chain)[i];
      if (i == position) continue;
      if (element == nullptr || element->get_device() == nullptr)
        MSG_INTERNAL_ERROR::report("element->get_device() != NULL", PGME_MODULE, kJtagSource, __LINE__);
      const std::uint32_t ir = element->get_device()->get_jtag_info()->get_ir_length();
      if (i < position) {
        ++before;
        ir_before += ir;
      } else {
        ++after;
        ir_after += ir;
      }
    }
  }
  set_padding(after, ir_after, before, ir_before);
}

void PGME_JTAG_CHAIN::get_padding(std::uint32_t& devices_after, std::uint32_t& ir_bits_after,
                                  std::uint32_t& devices_before, std::uint32_t& ir_bits_before) const {
  devices_after = m_devices_after;
  ir_bits_after = m_ir_bits_after;
  devices_before = m_devices_before;
  ir_bits_before = m_ir_bits_before;
}

void PGME_JTAG_CHAIN::set_mask(PGME_ALG_OP_MASK* mask) { m_mask = mask; }

bool PGME_JTAG_CHAIN::jtag_delay(std::uint32_t microseconds, JLK_OPEN* handle) {
  return check(jlk_delay(handle, microseconds));
}
