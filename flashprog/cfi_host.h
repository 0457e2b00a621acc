// Host-sequenced CFI flash operations: every flash bus cycle is one target
// memory access issued from the host.  Slow, but needs no program on the
// target.
#ifndef CFI_HOST_H
#define CFI_HOST_H

#include "flashprog_cfi.h"

// One target memory access each.
class CFI_HOST_BUS {
public:
  virtual ~CFI_HOST_BUS() = default;
  // 0 on success.
  virtual int bus_read(uint32_t address, uint8_t* bytes, uint32_t count) = 0;
  virtual int bus_write(uint32_t address, const uint8_t* bytes, uint32_t count) = 0;
  virtual bool bus_big_endian() const = 0;
};

class CFI_HOST : public CFI_FLASH_ACCESS {
public:
  explicit CFI_HOST(CFI_HOST_BUS* bus) : m_bus(bus) {}

  bool get_big_endian() const override { return m_bus->bus_big_endian(); }
  int write_bus(uint32_t address, const uint8_t* bytes, uint32_t count) override;
  int read_bus(uint32_t address, uint8_t* bytes, uint32_t count, uint32_t* done) override;
  bool select_cfi_flash(uint32_t base, int command_set, int width_code, uint32_t buffer_code, uint32_t span,
                        uint32_t word_timeout_us, uint32_t buffer_timeout_us, uint32_t erase_timeout_us) override;
  int checksum(uint32_t base, const SECTOR_INFO* sectors, SECTOR_STATE* states, uint32_t count) override;
  int verify(uint32_t base, uint32_t offset, const uint8_t* data, uint32_t length) override;
  int erase(uint32_t base, uint32_t offset) override;
  int program(uint32_t base, uint32_t block_offset, uint32_t data_offset, const uint8_t* data,
              uint32_t length) override;

  // The routines, public for the tests.
  int host_erase_intel(uint32_t base, uint32_t offset);
  int host_erase_amd(uint32_t base, uint32_t offset);
  uint32_t host_program_intel_word(uint32_t base, uint32_t sector, uint32_t offset, const uint8_t* data, uint32_t size);
  uint32_t host_program_amd_word(uint32_t base, uint32_t sector, uint32_t offset, const uint8_t* data, uint32_t size);
  uint32_t host_program_amd_buffer(uint32_t base, uint32_t sector, uint32_t offset, const uint8_t* data,
                                   uint32_t size);

private:
  typedef int (CFI_HOST::*ERASE_FN)(uint32_t, uint32_t);
  typedef uint32_t (CFI_HOST::*PROGRAM_FN)(uint32_t, uint32_t, uint32_t, const uint8_t*, uint32_t);

  bool debug_read(uint32_t address, uint8_t* bytes, uint32_t length);
  bool debug_write(uint32_t address, const uint8_t* bytes, uint32_t length);
  // A command value of `length` bytes in the target's byte order.
  bool write_value(uint32_t address, uint32_t value, uint32_t length);
  bool intel_clearlock(uint32_t address, uint32_t w);
  bool intel_wait(uint32_t address, uint32_t w, uint32_t timeout_us);
  bool amd_wait(uint32_t address, uint8_t expected, uint32_t timeout_us);
  void amd_unlock(uint32_t base);
  // One command byte to the part's D7..0 at the bus word at `address`.
  void amd_command(uint32_t address, uint8_t command);
  uint32_t intel_width() const;
  uint32_t low_lane(uint32_t w) const;

  CFI_HOST_BUS* m_bus;
  int m_width_code = 0;
  uint32_t m_buffer_code = 0;
  uint32_t m_span = 0;
  uint32_t m_word_timeout = 100000;
  uint32_t m_buffer_timeout = 100000;
  uint32_t m_erase_timeout = 20000000;
  ERASE_FN m_erase = nullptr;
  PROGRAM_FN m_program = nullptr;
};

#endif
