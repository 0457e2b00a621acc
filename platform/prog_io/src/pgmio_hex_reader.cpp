// HEX data of a conversion, read through the memory-file reader.
#include "pgmio_hex_reader.h"

#include <map>

#include "tzl_memory_file.h"

bool PGMIO_HEX_READER::read_hex_file(int) {
  m_blocks.clear();
  m_errors.clear();
  TZL_MEMORY_FILE file;
  file.set_file_name(m_path);
  std::map<unsigned long long, unsigned char> bytes;
  const bool ok = file.read_intel_hex_bytes(&bytes);
  for (std::string text = file.get_next_error_message(); !text.empty(); text = file.get_next_error_message())
    m_errors.push_back(text);
  if (!ok) return false;
  // A file without its end-of-file record (an empty one, or one cut short)
  // does not hold the data it was meant to: it cannot be read.
  for (std::string text = file.get_next_warning_message(); !text.empty(); text = file.get_next_warning_message())
    if (text.find("has no end-of-file record") != std::string::npos) {
      m_errors.push_back("The HEX file " + m_path + " ends without its end-of-file record");
      return false;
    }
  if (!bytes.empty() && bytes.rbegin()->first > 0xFFFFFFFFull) {
    m_errors.push_back("Data above the 32-bit address space in " + m_path);
    return false;
  }
  for (const auto& entry : bytes) {
    const std::uint32_t address = static_cast<std::uint32_t>(entry.first);
    if (m_blocks.empty() || m_blocks.back().address() + m_blocks.back().data.size() != address) {
      PGMIO_HEX_BLOCK block;
      block.base = address & 0xFFFF0000u;
      block.start = address & 0xFFFFu;
      m_blocks.push_back(block);
    }
    m_blocks.back().data.push_back(entry.second);
  }
  return true;
}

std::uint32_t PGMIO_HEX_READER::get_lowest_address() const {
  std::uint32_t lowest = 0xFFFFFFFFu;
  for (const PGMIO_HEX_BLOCK& block : m_blocks)
    if (block.address() < lowest) lowest = block.address();
  return lowest;
}
