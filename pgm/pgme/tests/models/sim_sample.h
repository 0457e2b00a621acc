// A device whose sample register (instruction 0x005) is a plain row of
// cells: Capture-DR clears it and a scan shifts bits through it, so a
// longer scan reads back what went in, delayed by the register's length.
// The length tells an early-silicon sample from a production part.
#pragma once

#include <cstdint>
#include <vector>

#include "chain_client_sim.h"

class SIM_SAMPLE_REGISTER : public JTAG_SIM_DEVICE_MODEL {
 public:
  explicit SIM_SAMPLE_REGISTER(std::uint32_t cells) : m_cells(cells, false) {}

  // Fault: the register drives 1 on TDO whatever it holds.
  bool stuck_at_one = false;

  std::uint32_t scans() const { return m_scans; }

  bool selects(std::uint32_t instruction) const override { return instruction == 0x005; }
  void capture_dr(std::uint32_t) override {
    m_cells.assign(m_cells.size(), false);
    m_head = 0;
    ++m_scans;
  }
  bool tdo(std::uint32_t) const override { return stuck_at_one || m_cells[m_head]; }
  void shift_dr(std::uint32_t, bool tdi) override {
    // The cell at the head leaves on TDO; TDI enters behind the last cell.
    m_cells[m_head] = tdi;
    m_head = (m_head + 1) % m_cells.size();
  }

 private:
  std::vector<bool> m_cells;
  std::size_t m_head = 0;
  std::uint32_t m_scans = 0;
};
