// The socket programmer: a device in the socket adapter of a programming
// hardware reached through the JTAG client.  The hardware is driven with
// one-letter parameter commands on the chain handle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "chain_client.h"
#include "pgm_chain_element.h"
#include "pgmio_adapter.h"

// One queued or buffered hardware command: its letter and data bytes.
struct SET_PARAMETER_BUFFER {
  explicit SET_PARAMETER_BUFFER(char command) : letter(command) {}
  // Appends 32-bit values as little-endian bytes.
  void append_dword(std::uint32_t value);
  void append_dwords(const std::uint32_t* values, std::size_t count);
  std::uint32_t size() const { return static_cast<std::uint32_t>(bytes.size()); }

  std::vector<std::uint8_t> bytes;
  char letter;
};

// Operation number (0 to 15) and mode; mode 16 gives supplies 2 and 3 the
// same value.
struct PGME_OPERATION_VOLTAGE {
  std::uint32_t operation;
  std::uint32_t mode;
};

class PGME_HW_ALGORITHM {
 public:
  PGME_HW_ALGORITHM(PGM_CHAIN_ELEMENT* element, JLK_CHAIN* chain_handle, JLK_OPEN* device);
  PGME_HW_ALGORITHM(const PGME_HW_ALGORITHM&) = delete;
  PGME_HW_ALGORITHM& operator=(const PGME_HW_ALGORITHM&) = delete;

  JLK_CHAIN* get_chain_handle() const { return m_chain_handle; }
  std::uint32_t get_adapter_type() const { return m_adapter_type; }
  // The adapter found by the last read; null before.
  const PGMIO_ADAPTER_MAPPING* get_mapping() const { return m_mapping; }

  // Supplies in millivolts; the first failing client code, else 0.
  JLK_ERROR set_voltages(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
  bool set_operation_voltages(const PGME_OPERATION_VOLTAGE& record);
  JLK_ERROR set_adapter_io_voltage();
  JLK_ERROR set_pin_level(const char* pin, std::uint32_t level);
  JLK_ERROR set_pin_mode(const char* pin, std::uint32_t mode);

  bool read_adapter();
  bool identify_adapter();
  bool check_adapter_supports_device();
  bool check_continuity();

  bool cpld_power_on();
  bool cpld_start();
  bool cpld_start_family_20();
  bool power_on_with_io_voltage();
  bool enable_ntpw();

  // Set-up of a single device played from a STAPL file.
  bool run_adapter();
  bool setup_jam_cpld();
  bool setup_jam_7kae();
  bool setup_jam_galdrim();

  // Set-ups of the kinds run by the algorithms' hardware request.
  bool setup_asc();
  bool setup_cpld();
  bool setup_7kae();
  bool setup_7ks();
  bool setup_galdrim();

 protected:
  // Word `index` of the socket parameter table; false (and a processing
  // error posted) when the element's programming data holds no table.
  bool table_word(std::uint32_t index, std::uint32_t* value) const;
  JLK_ERROR send(char letter, std::uint32_t value);
  JLK_ERROR send_z();
  PGM_CHAIN_ELEMENT* element() const { return m_element; }

 private:
  struct COMMAND {
    char letter;
    std::uint32_t value;
  };
  // Sends the commands in order; false at the first error.
  bool send_all(const COMMAND* commands, std::size_t count);
  bool set_pin(const char* pin, std::uint32_t level, std::uint32_t mode);

  JLK_OPEN* m_device;
  JLK_CHAIN* m_chain_handle;
  const PGMIO_ADAPTER_MAPPING* m_mapping = nullptr;
  PGM_CHAIN_ELEMENT* m_element;
  const std::uint16_t* m_table;
  std::uint32_t m_adapter_type = 9;
};

// The kinds differ only in the set-up run on them.
class PGME_ASC_HW_ALGORITHM : public PGME_HW_ALGORITHM {
 public:
  using PGME_HW_ALGORITHM::PGME_HW_ALGORITHM;
  bool setup() { return setup_asc(); }
};
class PGME_CPLD_HW_ALGORITHM : public PGME_HW_ALGORITHM {
 public:
  using PGME_HW_ALGORITHM::PGME_HW_ALGORITHM;
  bool setup() { return setup_cpld(); }
};
class PGME_7KAE_HW_ALGORITHM : public PGME_HW_ALGORITHM {
 public:
  using PGME_HW_ALGORITHM::PGME_HW_ALGORITHM;
  bool setup() { return setup_7kae(); }
};
class PGME_7KS_HW_ALGORITHM : public PGME_HW_ALGORITHM {
 public:
  using PGME_HW_ALGORITHM::PGME_HW_ALGORITHM;
  bool setup() { return setup_7ks(); }
};
class PGME_GALDRIM_HW_ALGORITHM : public PGME_HW_ALGORITHM {
 public:
  using PGME_HW_ALGORITHM::PGME_HW_ALGORITHM;
  bool setup() { return setup_galdrim(); }
};

// Timing of a Dovra 7000 device from its parameter bytes 8 and 9: Vpp in
// mV, the program pulse in tenths of a ms and the bulk erase in ms, each
// traced with its code.
void pgme_7k_decode_timing(std::uint8_t byte8, std::uint8_t byte9, std::uint32_t* vpp_mv,
                           std::uint32_t* tprogram_tenths, std::uint32_t* terase_ms);

// Runs the socket set-up of a user family over the element; false for a
// family without a socket kind (`known` set false then).
bool pgme_hw_setup_for_family(std::uint32_t user_family, PGM_CHAIN_ELEMENT* element, JLK_CHAIN* chain_handle,
                              JLK_OPEN* device, bool* known);

// The programming data of a socket-programmed element (null when it holds
// none): the selected variant, its socket parameter table in force and its
// hardware block table.
const PGMIO_PCF_FILE_INFO* pgme_hw_variant(const PGM_CHAIN_ELEMENT* element);
const std::uint16_t* pgme_hw_socket_table(const PGM_CHAIN_ELEMENT* element);
PGMIO_HW_BLOCK_TABLE* pgme_hw_block_table(const PGM_CHAIN_ELEMENT* element);

// The lists of a block table as pointers to its entries (empty for a null
// table); the entries stay owned by the table.
std::vector<PGMIO_HW_REGISTER_READ*> pgme_hw_block_copy_siid_reads(PGMIO_HW_BLOCK_TABLE* table);
std::vector<PGMIO_HW_REGISTER_READ*> pgme_hw_block_copy_security_ranges(PGMIO_HW_BLOCK_TABLE* table);
std::vector<PGMIO_HW_DATA_RANGE*> pgme_hw_block_copy_done_ranges(PGMIO_HW_BLOCK_TABLE* table);
std::vector<PGMIO_HW_DATA_RANGE*> pgme_hw_block_copy_data_ranges(PGMIO_HW_BLOCK_TABLE* table);

// Masked differences between expected and read-back words over the data
// ranges with expected data (verify mask for a verify, else blank mask); 0
// when both images are blank.
std::uint32_t pgme_count_range_mismatches(bool verify, const PGM_CHAIN_ELEMENT* element);
// Sets (or clears, by the socket table's polarity) the flag bits of the
// flag-bit blocks in the expected data or the read-back data.
void pgme_hw_force_flag_bits(bool expected, const PGM_CHAIN_ELEMENT* element);

// Silicon-ID words read from a socketed device against the candidates of
// the element's variant.  With `own_tables` each candidate is judged by its
// own socket parameter table (tolerance of the last word), else by the
// table in force.  The candidate index on a match (`display` then holds
// the ID text "NAME (HEX)"), -1 when none matches, -2 when a candidate
// matched over fewer words than its blocks hold.
int pgme_hw_match_silicon_id(const PGM_CHAIN_ELEMENT* element, const std::vector<std::uint32_t>& read, bool own_tables,
                             std::string* display);
