#include "pgmio_flash_manager.h"

#include <mutex>

namespace {

struct Database {
  std::mutex lock;
  std::vector<PGMIO_FLASH_RECORD> records;
  bool seeded = false;
};

PGMIO_FLASH_RECORD serial(const char* name, std::uint8_t siid, std::uint32_t mbit) {
  PGMIO_FLASH_RECORD r;
  r.name = name;
  r.manufacturer = "Xandel";
  r.silicon_id = siid;
  r.size_bits = mbit * 1024u * 1024u;
  r.sector_size = 65536;
  r.sector_erase_timeout_s = 5;
  r.block_protect_mask = 0x1C;
  r.unprotect_value = 0x00;
  r.protect_levels = 7;
  r.protection_mask = 0x1C;
  r.bulk_erase_timeout = 40;
  r.page_program_time_us = 1500;
  return r;
}

Database& db() {
  static Database* d = new Database;
  std::lock_guard<std::mutex> g(d->lock);
  if (!d->seeded) {
    d->seeded = true;
    d->records.push_back(serial("KFDS4", 0x12, 4));
    d->records.push_back(serial("KFDS16", 0x14, 16));
    d->records.push_back(serial("KFDS64", 0x16, 64));
    PGMIO_FLASH_RECORD q = serial("KFDQ256", 0, 256);
    q.jedec_id[0] = 0x20;
    q.jedec_id[1] = 0xBA;
    q.jedec_id[2] = 0x19;
    q.four_byte_addressing = true;
    q.flag_status_device = true;
    q.page_program_time_us = 2500;
    d->records.push_back(q);
  }
  return *d;
}

}  // namespace

PGMIO_FLASH_MANAGER::PGMIO_FLASH_MANAGER(bool, std::uint32_t device_count, bool, bool)
    : m_mapping(device_count, -1), m_records(device_count) {}

bool PGMIO_FLASH_MANAGER::flash_id_database_mapping(bool silicon_id, std::uint32_t device_index,
                                                    const std::uint8_t* id_bytes) {
  if (device_index >= m_mapping.size()) return false;
  m_mapping[device_index] = -1;
  if (id_bytes == nullptr) return false;
  Database& d = db();
  std::lock_guard<std::mutex> g(d.lock);
  for (std::size_t i = 0; i < d.records.size(); ++i) {
    const PGMIO_FLASH_RECORD& r = d.records[i];
    bool match = silicon_id ? (r.silicon_id != 0 && r.silicon_id == id_bytes[0])
                            : ((r.jedec_id[0] | r.jedec_id[1] | r.jedec_id[2]) != 0 && r.jedec_id[0] == id_bytes[2] &&
                               r.jedec_id[1] == id_bytes[1] && r.jedec_id[2] == id_bytes[0]);
    if (!match) continue;
    m_mapping[device_index] = static_cast<int>(i);
    m_records[device_index] = r;
    return true;
  }
  return false;
}

const PGMIO_FLASH_RECORD* PGMIO_FLASH_MANAGER::get_flash_mapping_index(std::uint32_t device_index, bool) const {
  if (device_index >= m_mapping.size() || m_mapping[device_index] < 0) return nullptr;
  return &m_records[device_index];
}

const char* PGMIO_FLASH_MANAGER::sfl_get_device_name(std::uint32_t device_index) const {
  const PGMIO_FLASH_RECORD* r = get_flash_mapping_index(device_index, false);
  return r != nullptr ? r->name.c_str() : "";
}

const char* PGMIO_FLASH_MANAGER::sfl_get_manufacturer_name(std::uint32_t device_index) const {
  const PGMIO_FLASH_RECORD* r = get_flash_mapping_index(device_index, false);
  return r != nullptr ? r->manufacturer.c_str() : "";
}

std::uint32_t PGMIO_FLASH_MANAGER::sfl_get_chain_longest_program_utime() const {
  std::uint32_t longest = 0;
  for (std::size_t i = 0; i < m_mapping.size(); ++i)
    if (m_mapping[i] >= 0 && m_records[i].page_program_time_us > longest) longest = m_records[i].page_program_time_us;
  return longest;
}

void PGMIO_FLASH_MANAGER::add_record(const PGMIO_FLASH_RECORD& record) {
  Database& d = db();
  std::lock_guard<std::mutex> g(d.lock);
  d.records.push_back(record);
}

void PGMIO_FLASH_MANAGER::reset_database() {
  Database& d = db();
  {
    std::lock_guard<std::mutex> g(d.lock);
    d.records.clear();
    d.seeded = false;
  }
  db();
}

std::vector<PGMIO_FLASH_RECORD> PGMIO_FLASH_MANAGER::database() {
  Database& d = db();
  std::lock_guard<std::mutex> g(d.lock);
  return d.records;
}
