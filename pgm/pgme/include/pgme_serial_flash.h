// Commands of the serial configuration flashes, as the active-serial
// algorithm and the serial flash loaders send them (opcode first, then the
// address most significant byte first, then data).
#pragma once

#include <cstdint>

enum PGME_SERIAL_FLASH_OPCODE : std::uint8_t {
  PGME_SF_WRITE_STATUS = 0x01,      // one data byte
  PGME_SF_PAGE_PROGRAM = 0x02,      // address and data
  PGME_SF_READ = 0x03,              // address, then data read
  PGME_SF_WRITE_DISABLE = 0x04,
  PGME_SF_READ_STATUS = 0x05,       // bit 0 busy
  PGME_SF_WRITE_ENABLE = 0x06,
  PGME_SF_FAST_READ = 0x0B,         // address and one dummy byte
  PGME_SF_FLAG_STATUS = 0x70,
  PGME_SF_JEDEC_ID = 0x9F,          // three bytes read
  PGME_SF_SILICON_ID = 0xAB,        // three dummy bytes, one byte read
  PGME_SF_WORD_PROGRAM = 0xAD,      // two data bytes; the first with address
  PGME_SF_WRITE_NV_CONFIG = 0xB1,   // two bytes, first byte first
  PGME_SF_READ_NV_CONFIG = 0xB5,    // two bytes read
  PGME_SF_ENTER_4BYTE = 0xB7,
  PGME_SF_BULK_ERASE = 0xC7,
  PGME_SF_SECTOR_ERASE = 0xD8,      // address
  PGME_SF_EXIT_4BYTE = 0xE9,
};
