// Galdrim flash configuration devices (KFD4, KFD8, KFD16) programmed in
// the system through JTAG, several devices of one chain in the same scans.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pgme_algorithm.h"

class PGME_GALDRIM_ALGORITHM : public PGME_JTAG_ALGORITHM {
 public:
  PGME_GALDRIM_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle);
  ~PGME_GALDRIM_ALGORITHM() override;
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
  bool set_active_device(std::uint32_t device_index, std::uint32_t op_mask) override;
  bool reset_active_devices() override;

  enum LOCK_RESULT { NO_ACTIVE_DEVICE, LOCKED, LOCK_FAILED };
  // Handles of the active devices (chain order), the largest device bit
  // count among them, and the lock of the first one.
  LOCK_RESULT collect_and_lock(std::vector<JLK_OPEN*>* handles, std::uint64_t* largest_bits, JLK_OPEN** lock);
  bool set_mode(const std::vector<JLK_OPEN*>& handles, std::uint32_t mode, std::uint32_t device_index);
  // `handles` null: the handles of the active devices.
  bool load_address(std::uint32_t address, const std::vector<JLK_OPEN*>* handles, std::uint32_t device_index);
  bool end_operation(const std::vector<JLK_OPEN*>& handles, std::uint32_t device_index);
  bool wait_ready(std::uint32_t wait_us, const std::vector<JLK_OPEN*>* handles, bool after_erase,
                  std::uint32_t device_index);
  void drop_device(std::uint32_t position, std::uint32_t op_mask);
  bool write_block(std::uint32_t device_index, std::uint32_t word, const std::vector<JLK_OPEN*>& handles);
  bool write_block_by_word(std::uint32_t device_index, std::uint32_t word, const std::vector<JLK_OPEN*>& handles);
  static bool is_blank(const std::uint8_t* bytes, std::size_t length);

  bool program_ok() const { return m_program_ok; }
  // Silicon ID read for a chain position (0 before check_silicon_id).
  std::uint16_t silicon_id(std::uint32_t position) const;

 private:
  bool load(PGM_INSTR_NAME instruction, std::uint32_t mode);
  // The image of an active element (null when it has none) and its size
  // in bytes (the device bit count / 8).
  const std::uint8_t* image(const PGM_CHAIN_ELEMENT* element) const;
  std::uint64_t image_bytes(const PGM_CHAIN_ELEMENT* element) const;
  // Every active element has device information and, with `need_data`,
  // programming data of its full size; else the processing error.
  bool check_data(bool need_data);
  // The 4,096-byte block of an image from byte 2 x `word`, bytes past the
  // image's end as 0xFF.
  void image_block(const PGM_CHAIN_ELEMENT* element, std::uint32_t word, std::uint8_t* block) const;
  // Bytes of the block from word `word` that lie inside the element's image.
  std::uint32_t bytes_inside(const PGM_CHAIN_ELEMENT* element, std::uint32_t word) const;
  bool captured_as_expected();
  // True when the block from `word` is all 0xFF in every active image; a
  // device whose image ends before it leaves the walk (readdress).
  bool blank_or_drop(std::uint32_t word, std::uint32_t op_mask, bool* readdress);
  // A scan of `width` bits carrying `value` to every active device whose
  // captured status must read 10.
  bool status_scan(std::uint32_t width, std::uint32_t value, const std::vector<JLK_OPEN*>& handles);
  // Releases the lock when its holder is no longer active and locks the
  // first handle when none is held.
  bool relock(const std::vector<JLK_OPEN*>& handles);
  bool unlock_held();
  bool closing_sequence(bool ok, std::uint32_t device_index, std::uint32_t op_mask, bool record_program);
  // Reads blocks of 2,048 words, comparing (blank check, verify) or
  // copying them (examine).
  bool read_walk(std::uint32_t device_index, std::uint32_t op_mask, bool verify);

  PGME_JTAG_CHAIN* m_scan_chain;
  std::uint32_t m_read_instruction = 14;
  bool m_program_ok = false;
  std::unique_ptr<std::uint16_t[]> m_silicon_ids;
  JLK_OPEN* m_lock = nullptr;
};
