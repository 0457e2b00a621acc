// A simulated Dovra II / Dovra V CPLD in the system: a configuration flash
// and a user flash of two sectors behind a 13-bit address register, ISP
// entry and exit (normal and real-time), erase pulses, word programming,
// normal and margin reads, silicon-ID words, hub words and a boundary-scan
// register.  Data words travel with their bit order reversed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chain_client_sim.h"
#include "pgm_device.h"
#include "sim_shift.h"

class SIM_DOVRA : public JTAG_SIM_DEVICE_MODEL {
 public:
  // `silicon_id`: the 10 bytes the silicon-ID words hold; `pulses`: erase
  // pulses a user-flash sector needs before it is blank.
  SIM_DOVRA(std::uint32_t cfm_words, std::uint32_t ufm_words, const std::vector<std::uint8_t>& silicon_id,
            std::uint32_t pulses = 1, std::uint32_t bsr_cells = 0);

  // The ten silicon-ID bytes of a reference device ("DV2-0<n>", revision).
  static std::vector<std::uint8_t> reference_id(std::uint32_t device_enum, std::uint8_t revision);
  // Ten silicon-ID bytes of a Xandel board: the maker word, `suffix` (two
  // characters) and two revision bytes.
  static std::vector<std::uint8_t> maker_id(const char* suffix);

  // Faults.
  int flip_word = -1;          // this configuration-flash word reads with bit 0 flipped
  int weak_word = -1;          // ... only under a margin read
  std::uint32_t hub0 = 0;      // hub words answered after the hub instruction
  std::uint32_t hub1 = 0;
  // A user design that answers the identification probe: the user-1
  // register (0x00E) takes an 11-bit query, the user-0 register (0x00C)
  // answers the hub words a nibble at a time after query 0 and the third
  // word after the identification query.  The words start as the
  // identification words; a test may change them.
  bool identification_design = false;
  std::uint32_t probe_words[3] = {PGM_DOVRA_PROBE_WORD_1, PGM_DOVRA_PROBE_WORD_2, PGM_DOVRA_PROBE_WORD_3};

  const std::vector<std::uint16_t>& cfm() const { return m_cfm; }
  const std::vector<std::uint16_t>& ufm() const { return m_ufm; }
  void fill(std::uint16_t value);
  // Contents from `seed`: word w of either flash is a mix of w and seed.
  void fill_pattern(std::uint16_t seed);
  bool in_isp() const { return m_isp; }
  std::uint32_t isp_entries() const { return m_isp_entries; }
  std::uint32_t real_time_entries() const { return m_rt_entries; }
  std::uint32_t isp_exits() const { return m_isp_exits; }
  std::uint32_t real_time_exits() const { return m_rt_exits; }
  // Erase instruction loads per area: 0 configuration flash, 1 and 2 the
  // user-flash sectors.
  std::uint32_t erase_loads(int area) const { return m_erase_loads[area]; }
  // Word reads by instruction name: 12 low margin, 13 high margin, 14 normal.
  std::uint32_t reads(std::uint32_t name) const;
  std::uint32_t address_loads() const { return m_address_loads; }
  std::uint32_t bsr_loads() const { return m_bsr_loads; }
  const std::vector<std::uint32_t>& addresses() const { return m_addresses; }

  bool selects(std::uint32_t instruction) const override;
  void capture_dr(std::uint32_t instruction) override;
  bool tdo(std::uint32_t instruction) const override;
  void shift_dr(std::uint32_t instruction, bool tdi) override;
  void update_dr(std::uint32_t instruction) override;
  void update_ir(std::uint32_t instruction) override;

 private:
  std::uint16_t read_word(std::uint32_t instruction);
  std::uint16_t* word_at(std::uint32_t address);

  std::uint32_t m_cfm_words;
  std::uint32_t m_ufm_words;
  std::vector<std::uint8_t> m_siid;
  std::uint32_t m_pulses;
  std::uint32_t m_bsr_cells;
  std::vector<std::uint16_t> m_cfm;
  std::vector<std::uint16_t> m_ufm;
  SIM_SHIFT_REGISTER m_shift;
  std::vector<std::uint8_t> m_bsr;
  std::uint32_t m_address = 0;
  bool m_isp = false;
  std::uint32_t m_sector_pulses[2] = {0, 0};
  std::uint32_t m_isp_entries = 0, m_rt_entries = 0, m_isp_exits = 0, m_rt_exits = 0;
  std::uint32_t m_erase_loads[3] = {0, 0, 0};
  std::uint32_t m_reads[3] = {0, 0, 0};
  std::uint32_t m_address_loads = 0;
  std::uint32_t m_bsr_loads = 0;
  std::uint32_t m_hub_nibble = 0;
  std::uint32_t m_query = 0;
  std::vector<std::uint32_t> m_addresses;
};
