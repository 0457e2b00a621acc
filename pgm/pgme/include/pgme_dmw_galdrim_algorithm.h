// Galdrim configuration devices on a chain that also holds KFDE devices:
// a KFDE device shows a Dovra II TAP whose bridge reaches a Galdrim flash
// controller.  The whole chain is opened as one device; every scan is
// composed here from the elements' bit arrays, and every operation runs
// twice: over the plain devices, then over the KFDE devices.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pgme_algorithm.h"

class PGME_DMW_GALDRIM_ALGORITHM : public PGME_JTAG_ALGORITHM {
 public:
  PGME_DMW_GALDRIM_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle);
  ~PGME_DMW_GALDRIM_ALGORITHM() override;
  bool initialize(std::uint32_t device_index) override;
  std::uint32_t check_silicon_id(std::uint32_t device_index) override;
  bool erase(std::uint32_t device_index) override;
  std::uint32_t program(std::uint32_t device_index) override;
  std::uint32_t blank_check(std::uint32_t device_index) override;
  std::uint32_t verify(std::uint32_t device_index) override;
  std::uint32_t examine(std::uint32_t device_index) override;
  bool terminate(std::uint32_t device_index) override;
  std::uint32_t secure(std::uint32_t device_index) override;
  std::uint32_t check_conf_done(std::uint32_t device_index) override;
  bool reset_active_devices() override;
  bool load_instruction(PGM_INSTR_NAME instruction, std::uint32_t mode) override;

  // Activation for an operation.  `default_state` false applies the pass
  // filter: only the plain devices (first pass) or only the KFDE devices
  // (second pass) stay active.
  bool set_active_device(std::uint32_t device_index, std::uint32_t op_mask, bool default_state);
  using PGME_JTAG_ALGORITHM::set_active_device;

  // One scan of the whole chain from the elements' pdata()/vdata(); an
  // element without them contributes its bypass.
  bool scan_chain(bool instruction_scan, std::uint32_t idle_clocks);
  void clear_scan_data();
  // `count` data-register captures of `length` bits through one raw TMS
  // sequence from Run-Test/Idle; empty when the sequence fails.
  std::vector<std::vector<std::uint8_t>> capture_dr_sequence(std::uint32_t length, std::uint32_t count);
  // 2,048 read words of every active device ORed into its buffer (16-bit
  // words, little-endian bytes).
  bool read_block(std::uint8_t* const* buffers);
  bool open_chain();

  std::uint32_t check_chain_idcodes(std::uint32_t device_index);
  bool read_idcode(PGM_CHAIN_ELEMENT* element, std::uint32_t instruction_code, std::uint32_t* idcode);
  bool check_bridge_idcode(PGM_CHAIN_ELEMENT* element);
  bool check_bridge_signature(PGM_CHAIN_ELEMENT* element);
  bool check_device_kinds(std::uint32_t device_index);

  bool set_mode(std::uint32_t mode);
  // Before identification: waits while a device's status says busy (with
  // what an earlier run left it doing); false, the device named, when it
  // stays busy.  Any other status is left to the mode scan that follows.
  bool wait_idle_before_identification();
  bool load_address(std::uint32_t address);
  bool arm_erase();
  void setup_program_block(std::uint32_t address);
  bool end_operation();
  bool wait_ready(std::uint32_t wait_us, bool after_erase, std::uint32_t device_index, bool idle_first);
  std::uint64_t max_device_bit_count();
  std::uint32_t max_block_count();
  bool write_block(std::uint32_t device_index, std::uint32_t word);
  bool write_block_by_word(std::uint32_t device_index, std::uint32_t word);
  bool setup_dmw_program(std::uint32_t device_index);
  static bool is_blank(const std::uint8_t* bytes, std::size_t length);

  bool is_kfde(std::uint32_t position) const { return position < chain_size() && m_dmw_galdrim[position] != 0; }
  std::uint16_t silicon_id(std::uint32_t position) const;
  bool program_ok() const { return m_program_ok; }

  bool m_dmw_pass = false;    // false: pass over the plain devices; true: over the KFDE devices
  bool m_chain_open = false;  // handle slot 0 holds the opened, locked chain

 private:
  bool active(std::uint32_t position) const;
  // Re-activation inside a walk: no active device is a broken contract.
  void reactivate(std::uint32_t device_index, std::uint32_t op_mask, const char* call);
  // One data scan of `width` bits carrying `value` to every active device,
  // every one of which must capture status 10 when `check_status`.
  bool value_scan(std::uint32_t width, std::uint32_t value, std::uint32_t idle_clocks, bool check_status);
  bool jlk(JLK_ERROR code);
  JLK_OPEN* handle() const { return m_device_handles ? m_device_handles[0] : nullptr; }
  // Drops active devices whose word count is at most `word`; true when one
  // left the walk for the first time.
  bool exhaust(std::uint32_t word);
  // The active elements' 4,096-byte blocks from `word` are all 0xFF.
  bool blank_block(std::uint32_t word);
  // Blank check, verify and examine share this walk.
  enum WALK { BLANK_CHECK, VERIFY, EXAMINE };
  bool read_walk(std::uint32_t device_index, std::uint32_t op_mask, WALK kind,
                 std::vector<std::vector<std::uint8_t>>* images);
  bool readdress_for_program(std::uint32_t word);
  // The 16-bit word of image bytes 2 x `word` of an active element.
  void image_word_pdata(PGM_CHAIN_ELEMENT* element, std::uint32_t word);
  // Every active element has device information, with `need_image` its
  // whole image and with `need_layout` its erase blocks; else the
  // processing error.
  bool check_data(bool need_image, bool need_layout);

  [[maybe_unused]] PGME_JTAG_CHAIN* m_scan_sink;
  std::uint32_t m_read_instruction = 14;
  bool m_program_ok = false;
  std::unique_ptr<std::uint8_t[]> m_dmw_galdrim;
  bool m_chain_got_galdrim = false;
  bool m_chain_got_dmw_galdrim = false;
  std::unique_ptr<std::uint16_t[]> m_silicon_ids;
  std::unique_ptr<std::uint8_t[]> m_exhausted;
  bool m_first_erase = true;
};
