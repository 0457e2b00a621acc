// Dovra 7000AE, 7000B and 3000A CPLDs in the system: identification by the
// silicon-ID row, bulk erase, and the row walks of blank check, program,
// read-back, verify, examine, secure and the program-done row, over the
// whole chain at once.
#pragma once

#include <cstdint>
#include <vector>

#include "pgme_algorithm.h"

class PGME_7KAE_ALGORITHM : public PGME_JTAG_ALGORITHM {
 public:
  PGME_7KAE_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle);
  bool initialize(std::uint32_t device_index) override;
  std::uint32_t check_silicon_id(std::uint32_t device_index) override;
  bool erase(std::uint32_t device_index) override;
  std::uint32_t program(std::uint32_t device_index) override;
  std::uint32_t blank_check(std::uint32_t device_index) override;
  std::uint32_t verify(std::uint32_t device_index) override;
  std::uint32_t examine(std::uint32_t device_index) override;
  std::uint32_t secure(std::uint32_t device_index) override;
  bool terminate(std::uint32_t device_index) override;
  bool set_active_device(std::uint32_t device_index, std::uint32_t op_mask) override;
  std::uint32_t check_conf_done(std::uint32_t device_index) override;
  bool reset_active_devices() override;

  // Read-back of the data rows compared with the expected data, the
  // program-done row left out.
  std::uint32_t margin_verify(std::uint32_t device_index);

  // A device was taken into its programming mode and not out of it yet:
  // a run that failed still terminates, to give it back.
  bool in_isp() const { return m_in_isp; }

  // Row image of 32-bit words in column order (see the source) from the
  // element's vdata() row scan, and into its pdata() row scan.
  static void unpack_row(std::uint32_t* image, PGM_CHAIN_ELEMENT* element);
  static void pack_row(const std::uint32_t* image, PGM_CHAIN_ELEMENT* element);
  // Byte n of the row held in the element's vdata().
  static std::uint8_t get_row_byte(std::uint32_t n, PGM_CHAIN_ELEMENT* element);
  // Whether the silicon-ID words read match an entry of the selected
  // variant's table (posting the silicon-ID text on a match).
  static bool match_silicon_id(const std::uint32_t* words, PGM_CHAIN_ELEMENT* element);

 private:
  // False when the address did not go out: no pulse or read may follow.
  bool load_address(std::int32_t row);
  bool read_row(std::int32_t row, bool track);
  bool read_rows(std::uint32_t device_index);
  bool read_programming_parameters(PGM_CHAIN_ELEMENT* element);
  static void adopt_read_data(PGM_CHAIN_ELEMENT* element, std::uint32_t variant);
  // Shared steps.
  bool lock(std::uint32_t device_index, bool* locked);
  bool unlock(std::uint32_t device_index, bool locked);
  bool wait_ms(std::uint32_t ms);
  bool load_pdata();
  bool read_vdata(std::uint32_t rti_cycles);
  void size_vdata();
  std::uint32_t row_count() const;
  bool stop_requested() const;
  bool check_read_back();
  bool load_done_rows(std::uint32_t* buffer);
  // Opens and locks the devices, writes the done rows (when asked), takes
  // them out of their programming mode and closes them.
  bool release_devices(std::uint32_t device_index, bool done_rows);
  std::vector<std::uint32_t> instruction_codes(const PGM_CHAIN_ELEMENT* element) const;

  PGME_JTAG_CHAIN* m_chain_sink;
  std::uint32_t m_read_instruction = 14;
  bool m_program_ok = false;
  bool m_in_isp = false;
  std::int32_t m_last_row = -1;
  bool m_auto_increment = true;
  std::uint32_t m_vpp_mv = 0;
  std::uint32_t m_tprogram = 0;
  std::uint32_t m_terase = 0;
  std::uint32_t m_pulse_ms = 0;
};
