// A simulated Dovra 7000AE / 7000B / 3000A CPLD in the system.  Each row is
// stored as the raw bits of its row scan under its one-hot address (never
// written: all ones), so what the algorithm packs comes back unchanged
// only if its unpacking is the exact inverse.  Instructions (default codes
// of the instruction table): 4 enters and 6 leaves in-system programming;
// 9 selects the address register; a further scan under 9 after an address
// was loaded (no instruction in between) captures the addressed row and
// leaves the address as it is (the parameter bytes are read that way); 14 and 11 select the row data
// register; loading 10 erases every row (back to its factory contents) and loading 11 pulses the data
// register into the addressed row (programming only clears bits).  A row
// read through 14 and a pulse step the address to the next row.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "chain_client_sim.h"

class SIM_7KAE : public JTAG_SIM_DEVICE_MODEL {
 public:
  SIM_7KAE(std::uint32_t row_bits, std::uint32_t address_bits);

  // Faults: a raw bit of a row that always reads 0 (it cannot be erased)
  // or always 1 (it cannot be programmed).
  struct STUCK {
    std::uint32_t row;
    std::uint32_t bit;
    bool value;
  };
  std::vector<STUCK> stuck;
  // The device does not step its address after a read or a pulse.
  bool steps_address = true;

  // Raw bits of a row as a read returns them.
  std::vector<bool> row(std::uint32_t r) const;
  void set_row(std::uint32_t r, const std::vector<bool>& bits);
  // A row as the device leaves the factory (the silicon-ID and parameter
  // bytes): erasing brings it back.
  void set_factory_row(std::uint32_t r, const std::vector<bool>& bits);
  std::uint32_t pulses(std::uint32_t r) const;
  std::uint32_t erases() const { return m_erases; }
  std::uint32_t isp_entries() const { return m_isp_entries; }
  std::uint32_t isp_exits() const { return m_isp_exits; }
  std::uint32_t address_loads() const { return m_address_loads; }
  std::uint32_t row_reads() const { return m_row_reads; }
  bool in_isp() const { return m_isp; }

  bool selects(std::uint32_t instruction) const override;
  void capture_dr(std::uint32_t instruction) override;
  bool tdo(std::uint32_t instruction) const override;
  void shift_dr(std::uint32_t instruction, bool tdi) override;
  void update_dr(std::uint32_t instruction) override;
  void update_ir(std::uint32_t instruction) override;

 private:
  // The row the address register selects, -1 when it is not one-hot.
  int current_row() const;
  void step();
  std::vector<bool> last_in(std::uint32_t n) const;

  std::uint32_t m_row_bits;
  std::uint32_t m_address_bits;
  std::map<std::vector<bool>, std::vector<bool>> m_rows;  // by one-hot address
  std::map<std::vector<bool>, std::vector<bool>> m_factory;
  std::map<std::uint32_t, std::uint32_t> m_pulses;
  std::vector<bool> m_address;
  std::vector<bool> m_latch;
  std::vector<bool> m_captured;
  std::vector<bool> m_in;
  bool m_isp = false;
  bool m_address_loaded = false;  // since the last instruction
  std::uint32_t m_erases = 0, m_isp_entries = 0, m_isp_exits = 0, m_address_loads = 0, m_row_reads = 0;
};
