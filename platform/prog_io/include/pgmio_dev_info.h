// The device-information table of the programming-file library: one record
// per device family with the ways the family is configured.
//
// The table (ours) has 64 records; record k describes family k (record 0 and
// the records past the last family code carry family 0, no family).  The
// SRAM-configuration flag is set for the families
//   1-9, 11, 14-18, 22, 24-27, 42, 44, 46-52, 56.
#pragma once

#include <cstdint>
#include <vector>

// Family codes are below this bound.
constexpr std::uint32_t DEV_FAMILY_MAX = 59;

struct PGMIO_DEV_INFO_RECORD {
  std::uint32_t family = 0;
  bool sram_configuration = false;
};

class PGMIO_DEV_INFO_MANAGER {
 public:
  // The two flags are kept for the caller; they do not change the table.
  PGMIO_DEV_INFO_MANAGER(bool flag1, bool flag2);

  std::uint32_t size() const { return static_cast<std::uint32_t>(m_records.size()); }
  // Record `index`; an index past the table gives an empty record.
  PGMIO_DEV_INFO_RECORD get_record(std::uint32_t index) const;

  // Tests: replaces record `index` of the process-wide table (the table
  // grows as needed); reset restores the built-in table.
  static void set_record(std::uint32_t index, const PGMIO_DEV_INFO_RECORD& record);
  static void reset();

 private:
  std::vector<PGMIO_DEV_INFO_RECORD> m_records;
};
