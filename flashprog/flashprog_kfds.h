// The flash algorithm for a KFDS serial configuration flash behind an SPI
// controller in the target's address space.
#ifndef FLASHPROG_KFDS_H
#define FLASHPROG_KFDS_H

#include "flashprog.h"

// What the serial flash algorithm needs of the target.
class KFDS_FLASH_ACCESS : public FLASHPROG_ACCESS {
public:
  // One SPI transfer through the controller whose register 0 is at
  // `controller`: 0 on success.
  virtual int spi_command(uint32_t controller, const uint8_t* write, uint32_t write_length, uint8_t* read,
                          uint32_t read_length, bool write_enable, bool wait_idle) = 0;
  // One target memory access of `count` bytes; 0 on success.
  virtual int write_bus(uint32_t address, const uint8_t* bytes, uint32_t count) = 0;
  // 0 on success; *done gets the bytes read.
  virtual int read_bus(uint32_t address, uint8_t* bytes, uint32_t count, uint32_t* done) = 0;
  // log2 of the processor's data bus width in bits.
  virtual uint32_t data_width_log2() const = 0;
};

class FLASHPROG_KFDS : public FLASHPROG {
public:
  // register_offset: added to the base, or -1 to search for the controller.
  FLASHPROG_KFDS(KFDS_FLASH_ACCESS* access, uint32_t base, int32_t register_offset);

  int prepare() override;
  int read(uint32_t offset, uint8_t* buffer, uint32_t length) override;
  uint32_t get_flags() const override { return 0; }
  int erase_block(uint32_t offset) override;
  int program_block(uint32_t block_offset, uint32_t data_offset, const uint8_t* data, uint32_t length) override;

  // 0 when the value reads back, 1 when another one does, -1 on a failed access.
  int write_register(uint32_t address, uint32_t index, uint32_t value);
  // count, or -1.
  int read_registers(uint32_t address, uint32_t* values, uint32_t count);
  // 0 when an SPI controller is there, negative otherwise.
  int validate_registers(uint32_t address);
  int enter_4_byte_address_mode();
  int exit_4_byte_address_mode();

  uint32_t register_address() const { return m_registers; }
  bool four_byte_addressing() const { return m_four_byte; }

private:
  // The command byte and the address, most significant byte first.
  uint32_t command(uint8_t* out, uint8_t code, uint32_t address) const;

  KFDS_FLASH_ACCESS* m_access;
  uint32_t m_base;
  uint32_t m_registers;
  bool m_four_byte = false;
};

#endif
