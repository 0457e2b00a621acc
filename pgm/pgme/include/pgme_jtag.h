// The JTAG chain scan sink: turns the algorithms' instruction and data
// scans into JTAG client calls for the devices of one chain.
#pragma once

#include <cstdint>
#include <vector>

#include "chain_client.h"
#include "pgm_bit_array.h"
#include "pgm_chain_element.h"

// Activation state of one device of an algorithm: fourteen one-bit flags,
// flag 0 = active (the device takes part in whole-chain scans).
struct PGME_ALG_OP_MASK {
  std::uint16_t bits = 0;

  bool flag(unsigned index) const { return ((bits >> index) & 1u) != 0; }
  void set_flag(unsigned index, bool value) {
    const std::uint16_t bit = static_cast<std::uint16_t>(1u << index);
    bits = static_cast<std::uint16_t>(value ? (bits | bit) : (bits & ~bit));
  }
  bool active() const { return flag(0); }
};

class PGME_JTAG_CHAIN {
 public:
  // Whole-chain instruction loads address at most this many devices.
  static constexpr std::uint32_t kMaxActiveDevices = 100;

  explicit PGME_JTAG_CHAIN(const std::vector<PGM_CHAIN_ELEMENT*>& chain);
  virtual ~PGME_JTAG_CHAIN();
  PGME_JTAG_CHAIN(const PGME_JTAG_CHAIN&) = delete;
  PGME_JTAG_CHAIN& operator=(const PGME_JTAG_CHAIN&) = delete;

  // Whole-chain forms take one entry per chain position and the handles of
  // the active devices, packed in chain order.  `number` and `flag` are not
  // used by this sink.
  virtual bool load_ir(const std::vector<const PGM_BIT_ARRAY*>& instructions, std::uint32_t number,
                       JLK_OPEN* const* handles, std::uint32_t rti_cycles);
  virtual bool load_ir(const PGM_BIT_ARRAY& instruction, std::uint32_t number, JLK_OPEN* handle,
                       std::uint32_t rti_cycles);
  virtual bool load_ir(std::uint32_t n_bits, const std::uint8_t* bits, std::uint32_t number, JLK_OPEN* handle,
                       std::uint32_t rti_cycles);
  virtual bool load_dr(const std::vector<const PGM_BIT_ARRAY*>& data, std::uint32_t number, JLK_OPEN* const* handles,
                       std::uint32_t rti_cycles);
  virtual bool load_dr(const PGM_BIT_ARRAY& data, std::uint32_t number, JLK_OPEN* handle, std::uint32_t rti_cycles);
  // Chunked load: chunks of `chunk_bits` (a multiple of 8; 0 = one chunk).
  virtual bool load_dr(std::uint32_t n_bits, const std::uint8_t* bits, std::uint32_t number, JLK_OPEN* handle,
                       std::uint32_t rti_cycles, std::uint32_t chunk_bits);
  virtual bool read_dr(const std::vector<PGM_BIT_ARRAY*>& data, bool flag, std::uint32_t number,
                       JLK_OPEN* const* handles, std::uint32_t rti_cycles);
  virtual bool read_dr(PGM_BIT_ARRAY& data, bool flag, std::uint32_t number, JLK_OPEN* handle,
                       std::uint32_t rti_cycles);
  virtual bool read_dr(std::uint32_t n_bits, std::uint8_t* buffer, bool flag, std::uint32_t number, JLK_OPEN* handle,
                       std::uint32_t rti_cycles);
  // `repeats` reads of a `length`-bit register, skipping its first `skip`
  // bits; the captured bits of each active device are appended, repeat
  // after repeat, to its buffer (one buffer per chain position).
  virtual bool read_dr_loop(std::uint8_t* const* buffers, std::uint8_t length, JLK_OPEN* const* handles,
                            std::uint32_t repeats, std::uint32_t skip);
  // Loads `repeats` blocks of `length` bits to every active device (one
  // data array per chain position), polling the device between blocks.
  virtual bool load_dr_loop(const std::uint8_t* const* data, std::uint8_t length, JLK_OPEN* const* handles,
                            std::uint32_t repeats, std::uint32_t rti_cycles);
  virtual bool swap_dr(const std::vector<const PGM_BIT_ARRAY*>& tdi, const std::vector<PGM_BIT_ARRAY*>& tdo,
                       std::uint32_t number, JLK_OPEN* const* handles, std::uint32_t rti_cycles);
  virtual bool swap_dr(const PGM_BIT_ARRAY& tdi, PGM_BIT_ARRAY& tdo, std::uint32_t number, JLK_OPEN* handle,
                       std::uint32_t rti_cycles);
  virtual bool swap_dr(std::uint32_t n_bits, const std::uint8_t* tdi, std::uint8_t* tdo, std::uint32_t number,
                       JLK_OPEN* handle, std::uint32_t rti_cycles);
  virtual void set_padding(std::uint32_t devices_after, std::uint32_t ir_bits_after, std::uint32_t devices_before,
                           std::uint32_t ir_bits_before);
  // Padding around the device at `position` (0xFFFFFFFF: none).
  virtual void set_padding(std::uint32_t position);
  virtual void get_padding(std::uint32_t& devices_after, std::uint32_t& ir_bits_after, std::uint32_t& devices_before,
                           std::uint32_t& ir_bits_before) const;
  virtual void set_mask(PGME_ALG_OP_MASK* mask);
  virtual bool jtag_delay(std::uint32_t microseconds, JLK_OPEN* handle);

  std::uint32_t size() const { return static_cast<std::uint32_t>(m_chain->size()); }
  PGM_CHAIN_ELEMENT* operator[](int index) const { return (*m_chain)[static_cast<std::size_t>(index)]; }
  const std::vector<PGM_CHAIN_ELEMENT*>& device_chain() const { return *m_chain; }
  PGME_ALG_OP_MASK* get_mask() const { return m_mask; }

 private:
  // Chain positions of the active devices, in chain order; false when a
  // whole-chain scan cannot be formed (no mask, a position outside the
  // chain or the caller's arrays).
  bool active_positions(std::size_t entries, std::vector<std::uint32_t>* positions) const;
  bool run_test_idle(JLK_OPEN* handle, std::uint32_t cycles);
  // One jlk_access_dr_multiple over `count` devices; reports a failure.
  bool access_dr(std::uint32_t count, std::uint32_t flags, JLK_OPEN* const* handles, const std::uint32_t* lengths,
                 const std::uint8_t* const* write, std::uint8_t* const* read);

  const std::vector<PGM_CHAIN_ELEMENT*>* m_chain;
  PGME_ALG_OP_MASK* m_mask = nullptr;
  // The active positions of the whole-chain scan being formed, kept
  // allocated between scans.
  std::vector<std::uint32_t> m_positions;
  std::uint32_t m_devices_after = 0;
  std::uint32_t m_ir_bits_after = 0;
  std::uint32_t m_devices_before = 0;
  std::uint32_t m_ir_bits_before = 0;
};
