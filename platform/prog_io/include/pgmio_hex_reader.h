// Reader of Intel HEX files given to a conversion as data: the file's
// bytes as blocks of consecutive addresses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Consecutive bytes of a HEX file: the address of the first is base + start
// (base the 64 KiB segment, start the offset inside it); a block may run on
// past the end of its segment.
struct PGMIO_HEX_BLOCK {
  std::uint32_t base = 0;
  std::uint32_t start = 0;
  std::vector<std::uint8_t> data;
  std::uint32_t address() const { return base + start; }
};

class PGMIO_HEX_READER {
 public:
  void set_file(const char* path) { m_path = path != nullptr ? path : ""; }
  const std::string& get_file() const { return m_path; }
  // Reads the file set (`flags` is 0; no other value is used).  False when
  // it cannot be opened, a record is malformed or the end-of-file record is
  // missing (the reasons in get_errors), or when data lies above the 32-bit
  // address space.
  bool read_hex_file(int flags);
  const std::vector<PGMIO_HEX_BLOCK>& get_blocks() const { return m_blocks; }
  // The lowest address of the data, 0xFFFFFFFF when there is none.
  std::uint32_t get_lowest_address() const;
  const std::vector<std::string>& get_errors() const { return m_errors; }

 private:
  std::string m_path;
  std::vector<PGMIO_HEX_BLOCK> m_blocks;
  std::vector<std::string> m_errors;
};
