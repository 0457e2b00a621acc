#include "pgmio_dev_info.h"

#include <mutex>

#include "pgmio_pcf.h"

namespace {

std::vector<PGMIO_DEV_INFO_RECORD> builtin_table() {
  const std::uint32_t sram[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 14, 15, 16, 17, 18,
                                22, 24, 25, 26, 27, 42, 44, 46, 47, 48, 49, 50, 51, 52, 56};
  std::vector<PGMIO_DEV_INFO_RECORD> table(64);
  for (std::uint32_t k = 1; k < DEV_FAMILY_MAX; ++k) table[k].family = k;
  for (std::uint32_t f : sram) table[f].sram_configuration = true;
  return table;
}

struct Table {
  std::mutex lock;
  std::vector<PGMIO_DEV_INFO_RECORD> records = builtin_table();
};

Table& table() {
  static Table* t = new Table;
  return *t;
}

}  // namespace

PGMIO_DEV_INFO_MANAGER::PGMIO_DEV_INFO_MANAGER(bool, bool) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  m_records = t.records;
}

PGMIO_DEV_INFO_RECORD PGMIO_DEV_INFO_MANAGER::get_record(std::uint32_t index) const {
  return index < m_records.size() ? m_records[index] : PGMIO_DEV_INFO_RECORD{};
}

void PGMIO_DEV_INFO_MANAGER::set_record(std::uint32_t index, const PGMIO_DEV_INFO_RECORD& record) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  if (index >= t.records.size()) t.records.resize(index + 1);
  t.records[index] = record;
}

void PGMIO_DEV_INFO_MANAGER::reset() {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  t.records = builtin_table();
}

