// The flash algorithm for parallel NOR flash answering the CFI query on the
// processor's memory bus.
#ifndef FLASHPROG_CFI_H
#define FLASHPROG_CFI_H

#include "flashprog.h"

#include <string>

// What the CFI algorithm needs from the target access, beyond the block
// algorithm's part.
class CFI_FLASH_ACCESS : public FLASHPROG_ACCESS {
public:
  struct SECTOR_INFO {
    uint32_t offset;
    uint32_t length;
  };
  struct SECTOR_STATE {
    uint32_t checksum;
    bool erased;
  };
  // One bus access of `count` bytes; 0 on success.
  virtual int write_bus(uint32_t address, const uint8_t* bytes, uint32_t count) = 0;
  // 0 on success; *done gets the bytes read.
  virtual int read_bus(uint32_t address, uint8_t* bytes, uint32_t count, uint32_t* done) = 0;
  // False when there is no algorithm for the command set and width.
  virtual bool select_cfi_flash(uint32_t base, int command_set, int width_code, uint32_t buffer_code,
                                uint32_t device_size, uint32_t word_timeout_us, uint32_t buffer_timeout_us,
                                uint32_t erase_timeout_us) = 0;
  // Word sums and erased flags of the ranges; 0 on success.  A failure can
  // leave states unfilled.
  virtual int checksum(uint32_t base, const SECTOR_INFO* sectors, SECTOR_STATE* states, uint32_t count) = 0;
  // Offset and length multiples of 4: 0 equal, 1 programmable without
  // erasing, 2 erase needed, -1 no access.
  virtual int verify(uint32_t base, uint32_t offset, const uint8_t* data, uint32_t length) = 0;
  virtual int erase(uint32_t base, uint32_t offset) = 0;
  virtual int program(uint32_t base, uint32_t block_offset, uint32_t data_offset, const uint8_t* data,
                      uint32_t length) = 0;
};

class FLASHPROG_CFI : public FLASHPROG {
public:
  // width: the width option in bits (8, 16, 32; anything else: not given).
  FLASHPROG_CFI(CFI_FLASH_ACCESS* access, uint32_t base, int width);

  int prepare() override;
  int read(uint32_t offset, uint8_t* buffer, uint32_t length) override;
  int verify(uint32_t offset, const uint8_t* data, uint32_t length) override;
  uint32_t get_flags() const override { return FLAG_CHECKSUM; }
  void checksum_blocks(BLOCK_LIST& blocks) override;
  int erase_block(uint32_t offset) override;
  int program_block(uint32_t block_offset, uint32_t data_offset, const uint8_t* data, uint32_t length) override;

  void write_command(uint32_t offset, uint32_t value, int log2_width);
  void write_query_mode(uint32_t offset, int log2_width, bool unlock);
  bool read_cfi_1616(const uint8_t* raw);
  int read_cfi(int spacing, const uint8_t* raw);
  bool read_autoselect(const uint8_t* read_mode, uint32_t length);
  bool interpret_cfi();
  static void hexdump(const uint8_t* bytes, uint32_t first, uint32_t length);
  static void print_timeout(const char* name, uint32_t us);

  int bus_width_code() const { return m_width_code; }
  int command_set() const { return m_command_set; }
  const uint8_t* query_table() const { return m_query; }
  uint32_t query_length() const { return m_query_length; }
  const uint8_t* extended_table() const { return m_extended; }
  uint32_t extended_length() const { return m_extended_length; }
  uint32_t buffer_code() const { return m_buffer_code; }
  uint32_t word_timeout_us() const { return m_word_timeout; }
  uint32_t buffer_timeout_us() const { return m_buffer_timeout; }
  uint32_t erase_timeout_us() const { return m_erase_timeout; }

private:
  CFI_FLASH_ACCESS* m_access;
  uint32_t m_base;
  int m_width_code = 0;
  bool m_width_given = false;
  int m_command_set = -1;
  uint8_t m_query[256];
  uint32_t m_query_length = 0;
  uint8_t m_extended[64];
  uint32_t m_extended_length = 0;
  uint32_t m_buffer_code = 0;
  uint32_t m_word_timeout = 100000;
  uint32_t m_buffer_timeout = 100000;
  uint32_t m_erase_timeout = 20000000;
};

#endif
