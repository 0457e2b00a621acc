// A simulated serial NOR flash (single-bit SPI), for the tests of the
// programming paths that reach a serial configuration flash: a cable's
// active-serial port, or loaders that drive the flash pins through JTAG.
//
// The flash is driven at pin level: select() (chip select low), clock()
// per serial clock (SI sampled, SO returned), deselect() (chip select high).
// transfer() and command() are byte-level conveniences over them.  Opcodes
// and addresses go most significant bit first; writes take effect when the
// chip select rises after whole bytes, as in a real part.
//
// Commands:
//   0x06 write enable, 0x04 write disable (also ends a word-program
//   sequence), 0x05 read status (repeats while clocked), 0x01 write status,
//   0xAB silicon ID after three dummy bytes (0xFF when the part has none),
//   0x9F JEDEC identifier (maker, type, capacity), 0xC7 bulk erase,
//   0xD8 sector erase, 0x02 page program (wraps inside its page, only clears
//   bits), 0x03 read, 0x0B fast read (one dummy byte), 0xB7 / 0xE9 enter /
//   exit 4-byte addressing (parts that have it), 0x70 flag status (bit 7
//   ready), 0xB5 / 0xB1 read / write the 16-bit non-volatile configuration
//   register (low byte first), 0xAD word program (first command with address
//   and two bytes, later ones with two bytes; the address advances by two).
//   Quad-SPI forms: 0x60 chip erase (as 0xC7), 0x20 sector erase (as 0xD8),
//   and 0x12 / 0x13 / 0xDC page program / read / sector erase that always
//   take 4-byte addresses.  Parts with a second register: 0x35 reads it and
//   a 16-bit status write (0x01, status then second byte) writes it; parts
//   with a configuration register read it with 0x3F and write it with 0x3E.
//
// Status register: bit 0 busy, bit 1 write-enable latch, the block-protect
// bits of `protect_mask`, the other bits plain storage.  Program, erase and
// register writes need the latch and clear it; after each the busy bit
// reads 1 for a set number of status reads (0x05 or 0x70 bytes).  While
// busy, every command but the two status reads is ignored.
//
// Block protection: with level L = the protect bits shifted down, L = 0
// protects nothing, L >= `protect_levels` everything, otherwise the top
// size >> (protect_levels - L) bytes (the bottom ones when the
// `bottom_protect_bit` of the status is set).  Protected sectors and pages
// are left alone; a bulk erase is refused while any protect bit is set.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SPI_FLASH_CONFIG {
  std::string name = "flash";
  std::uint32_t size_bytes = 1u << 20;
  std::uint32_t sector_size = 65536;
  std::uint32_t page_size = 256;
  std::uint8_t silicon_id = 0;                 // 0: the part does not answer 0xAB
  std::uint8_t jedec[3] = {0, 0, 0};           // maker, type, capacity
  std::vector<std::uint8_t> jedec_more;        // identification bytes after those three
  bool four_byte_commands = false;             // 0xB7 / 0xE9 are understood
  bool word_program = false;                   // 0xAD is understood
  bool has_nv_config = false;                  // 0xB5 / 0xB1 are understood
  std::uint16_t nv_config = 0xFFFF;            // register at power-up
  std::uint8_t protect_mask = 0x1C;            // block-protect bits of the status
  std::uint8_t protect_levels = 7;
  std::uint8_t bottom_protect_bit = 0;         // 0: none
  std::uint8_t status = 0;                     // status at power-up (its protect bits)
  // Status reads during which the busy bit stays set.
  std::uint32_t program_busy_reads = 2;
  std::uint32_t sector_erase_busy_reads = 5;
  std::uint32_t bulk_erase_busy_reads = 20;
  // Register writes end within the cable's command latency by default.
  std::uint32_t register_write_busy_reads = 0;
  // Program and erase are refused until 0x70 was read after the previous one.
  bool needs_flag_status_read = false;
  // Data lines the part listens on at power-up: 1, or 2 / 4 for a part left
  // in dual or quad mode (see clock_lines).
  std::uint32_t io_lines = 1;
  // Second register (0x35, written as the second byte of 0x01).
  bool has_second_register = false;
  std::uint8_t second_register = 0;
  // Configuration register read with 0x3F, written with 0x3E.
  bool has_config_3f = false;
  std::uint8_t config_3f = 0;
};

// Faults a test can switch on.
struct SPI_FLASH_FAULTS {
  bool wrong_identifier = false;   // 0xAB and 0x9F answer zeros
  bool busy_forever = false;       // once busy, the busy bit never clears
  bool erase_does_nothing = false; // erases go busy but leave the data
  bool program_does_nothing = false;
  // Bits that read as a fixed value whatever was written: address ->
  // (mask, value).
  std::map<std::uint32_t, std::pair<std::uint8_t, std::uint8_t>> stuck_bits;
  // Register bits that keep their value whatever is written (a protection
  // that will not clear, a quad-enable bit that will not set).
  std::uint8_t status_stuck_mask = 0;
  std::uint8_t second_stuck_mask = 0;
  bool bulk_erase_ignored = false;  // the chip erase is silently dropped
};

class SPI_FLASH_SIM {
 public:
  explicit SPI_FLASH_SIM(const SPI_FLASH_CONFIG& config);

  // Pin level.
  void select();
  void deselect();
  // One serial clock: returns the bit driven on SO for it (1 while
  // deselected or when nothing is being read).
  bool clock(bool si);

  // One serial clock in the part's multi-line mode: bit k of `dq` is data
  // line k; in quad mode all four lines carry a nibble (line 3 its most
  // significant bit), in dual mode lines 1 and 0, in single mode line 0.
  // While the part is in a multi-line mode, clock() drives line 0 only
  // (the others float high) and reads back 1.  The enhanced volatile
  // configuration register (0x61 write, 0x65 read) selects the mode: bit 7
  // clear quad, else bit 6 clear dual, else single; 0x81 / 0x85 write and
  // read the volatile configuration register.
  void clock_lines(std::uint8_t dq);
  std::uint32_t io_lines() const { return m_io_lines; }
  std::uint8_t volatile_config() const { return m_vcr; }

  // Byte level: eight clocks, most significant bit first.
  std::uint8_t transfer(std::uint8_t out);
  // One chip-select window: `out` bytes out, then `n_in` bytes read.
  std::vector<std::uint8_t> command(const std::vector<std::uint8_t>& out, std::size_t n_in = 0);

  const SPI_FLASH_CONFIG& config() const { return m_config; }
  SPI_FLASH_FAULTS& faults() { return m_faults; }
  // The array as stored (stuck bits not applied).
  std::vector<std::uint8_t>& memory() { return m_memory; }
  // A byte as a read returns it (stuck bits applied).
  std::uint8_t read_byte(std::uint32_t address) const;
  std::uint8_t status() const;
  void set_status(std::uint8_t status) { m_status = status & static_cast<std::uint8_t>(~3u); }
  std::uint16_t nv_config() const { return m_nv_config; }
  std::uint8_t second_register() const { return m_second; }
  std::uint8_t config_3f() const { return m_config_3f; }
  bool four_byte_mode() const { return m_four_byte; }
  bool busy() const { return m_busy_left > 0 || (m_busy_forever_armed && m_faults.busy_forever); }
  bool protected_address(std::uint32_t address) const;

  // What happened, for assertions.
  const std::vector<std::uint8_t>& opcodes() const { return m_opcodes; }  // first byte of every command
  const std::vector<std::uint32_t>& erased_sectors() const { return m_erased_sectors; }
  std::uint32_t bulk_erases() const { return m_bulk_erases; }
  // Start addresses of the page programs carried out (word programs: of
  // each word).
  const std::vector<std::uint32_t>& programmed() const { return m_programmed; }
  std::uint32_t nv_config_writes() const { return m_nv_writes; }
  std::uint32_t status_writes() const { return m_status_writes; }
  // Commands that had no effect: busy, no write enable, protected, cut
  // short, unknown.
  std::uint32_t ignored() const { return m_ignored; }
  void clear_history();

 private:
  std::uint32_t address_bytes() const;
  std::uint32_t address_from(std::size_t first) const;
  void on_byte(std::uint8_t byte);
  std::uint8_t next_out();
  void finish();
  void start_busy(std::uint32_t reads);
  std::uint8_t status_read();
  bool writable(bool protected_target);
  void ignore() { ++m_ignored; }

  SPI_FLASH_CONFIG m_config;
  SPI_FLASH_FAULTS m_faults;
  std::vector<std::uint8_t> m_memory;
  std::uint8_t m_status;
  std::uint16_t m_nv_config;
  std::uint8_t m_second = 0;
  std::uint8_t m_config_3f = 0;
  bool m_four_byte = false;
  bool m_wel = false;
  std::uint32_t m_busy_left = 0;
  bool m_busy_forever_armed = false;
  bool m_flag_status_owed = false;
  bool m_word_sequence = false;
  std::uint32_t m_word_address = 0;
  std::uint32_t m_io_lines = 1;
  std::uint8_t m_evcr = 0xFF;
  std::uint8_t m_vcr = 0xFB;

  // The command of the current chip-select window.
  bool m_selected = false;
  std::vector<std::uint8_t> m_bytes;
  std::uint8_t m_in = 0;
  std::uint32_t m_in_bits = 0;
  std::uint8_t m_out = 0xFF;

  std::vector<std::uint8_t> m_opcodes;
  std::vector<std::uint32_t> m_erased_sectors;
  std::uint32_t m_bulk_erases = 0;
  std::vector<std::uint32_t> m_programmed;
  std::uint32_t m_nv_writes = 0;
  std::uint32_t m_status_writes = 0;
  std::uint32_t m_ignored = 0;
};
