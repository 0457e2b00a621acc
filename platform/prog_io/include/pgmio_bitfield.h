// Programming data of a device (the contents of its programming file), and
// bit streams built from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pgmio_text_file.h"

class PGM_DEVICE;

class PGMIO_BITFIELD {
 public:
  // `bit_count` bits of main data and `sec_bit_count` bits of secondary
  // (user-flash) data, all zero.
  explicit PGMIO_BITFIELD(const char* name = "", std::uint64_t bit_count = 0, std::uint64_t sec_bit_count = 0,
                          bool compressed = false, std::uint32_t flags = 0);

  const char* get_name() const { return m_name.c_str(); }
  std::uint64_t get_bit_size() const { return m_bits; }
  std::uint64_t get_byte_size() const { return (m_bits + 7) / 8; }
  std::uint8_t* get_base_address() { return m_data.empty() ? nullptr : m_data.data(); }
  const std::uint8_t* get_base_address() const { return m_data.empty() ? nullptr : m_data.data(); }

  // Secondary data (user flash).
  void init_sec_bitfield(std::uint64_t sec_bit_count);
  // Secondary data of `bit_count` bits read back from `device`, copied from
  // `bytes` (null: zeros).
  void init_sec_bitfield(std::uint64_t bit_count, const PGM_DEVICE* device, const std::uint8_t* bytes);
  std::uint64_t get_sec_bit_size() const { return m_sec_bits; }
  std::uint8_t* get_sec_base_address() { return m_sec.empty() ? nullptr : m_sec.data(); }
  std::uint8_t* get_unvm_base_address() { return get_sec_base_address(); }

  // Flash data of the flash at loader location `location` (the image of
  // the flash, byte 0 at flash address 0) and the loader version the file
  // was made for.
  std::uint8_t* get_sec_base_address(std::uint32_t location);
  std::uint64_t get_sec_bit_size(std::uint32_t location) const;
  std::uint32_t get_sec_pfl_ip_version(std::uint32_t location) const;
  void set_sec_pfl_ip_version(std::uint32_t location, std::uint32_t version) { m_flash[location].version = version; }
  // Replaces the location's flash data by `image` (its size in whole bytes).
  void init_sec_bitfield(const std::vector<std::uint8_t>& image, std::uint32_t location);

  // STAPL byte code and its action bits (0x80: key security).
  const std::uint8_t* get_jam_buffer() const { return m_jam.empty() ? nullptr : m_jam.data(); }
  std::uint32_t get_jam_buffer_size() const { return static_cast<std::uint32_t>(m_jam.size()); }
  std::uint32_t get_jam_device_type() const { return m_jam_type; }
  void set_jam(std::vector<std::uint8_t> byte_code, std::uint32_t device_type) {
    m_jam = std::move(byte_code);
    m_jam_type = device_type;
  }

  // TCK frequency asked for by the data, in Hz (0: none).
  std::uint32_t get_tck_freq() const { return m_tck; }
  void set_tck_freq(std::uint32_t hz) { m_tck = hz; }

  // Fuse and key areas.
  std::vector<std::uint8_t>& fuses() { return m_fuses; }
  std::vector<std::uint8_t>& key() { return m_key; }
  // The fuse and key bits of key-programming data, bit 0 first.
  void set_fuse_data(const std::vector<std::uint8_t>& bytes, std::uint32_t n_bits);
  void set_key_data(const std::vector<std::uint8_t>& bytes, std::uint32_t n_bits);
  std::uint32_t get_n_fuse_bits() const { return m_n_fuse_bits; }
  std::uint32_t get_n_key_bits() const { return m_n_key_bits; }
  const std::uint8_t* get_fuse_data_base_address() const { return m_fuses.empty() ? nullptr : m_fuses.data(); }
  const std::uint8_t* get_key_data_base_address() const { return m_key.empty() ? nullptr : m_key.data(); }

  // Initialisation-vector data of a key programming file: `n_bits` bits in
  // the initial form and in the swizzled form the device loads.
  void set_iv_data(const std::vector<std::uint8_t>& initial, const std::vector<std::uint8_t>& swizzled,
                   std::uint32_t n_bits);
  std::uint32_t get_n_iv_bits() const { return m_n_iv_bits; }
  const std::uint8_t* get_init_iv_data_base_address() const { return m_iv_init.empty() ? nullptr : m_iv_init.data(); }
  const std::uint8_t* get_swizzled_iv_data_base_address() const {
    return m_iv_swizzled.empty() ? nullptr : m_iv_swizzled.data();
  }

  // Raw configuration data of the I/O configuration shift register (CFF),
  // bit 0 first; null when the data has none.
  const std::uint8_t* get_cff_base_address() const { return m_cff.empty() ? nullptr : m_cff.data(); }
  std::vector<std::uint8_t>& cff() { return m_cff; }

  // Replaces the main data.
  void set_data(const std::vector<std::uint8_t>& bytes, std::uint64_t bit_count);

  // The data was made for an automotive-grade device, whose flash is
  // verified at both read margins after programming.
  bool is_automotive_grade() const { return m_automotive_grade; }
  void set_automotive_grade(bool on) { m_automotive_grade = on; }

  // What the file says of itself: update-image bits, capabilities, key, IV
  // and die.
  const PGMIO_FILE_TRAITS& get_traits() const { return m_traits; }
  std::uint32_t get_update_bits() const { return m_traits.update_bits; }
  void set_traits(const PGMIO_FILE_TRAITS& traits) { m_traits = traits; }

 private:
  std::string m_name;
  std::uint64_t m_bits;
  std::uint64_t m_sec_bits;
  std::vector<std::uint8_t> m_data;
  std::vector<std::uint8_t> m_sec;
  std::vector<std::uint8_t> m_jam;
  std::uint32_t m_jam_type = 0;
  std::uint32_t m_tck = 0;
  std::vector<std::uint8_t> m_fuses;
  std::vector<std::uint8_t> m_key;
  std::uint32_t m_n_fuse_bits = 0;
  std::uint32_t m_n_key_bits = 0;
  std::vector<std::uint8_t> m_iv_init;
  std::vector<std::uint8_t> m_iv_swizzled;
  std::uint32_t m_n_iv_bits = 0;
  std::vector<std::uint8_t> m_cff;
  bool m_automotive_grade = false;
  PGMIO_FILE_TRAITS m_traits;
  struct FLASH_DATA {
    std::vector<std::uint8_t> bytes;
    std::uint32_t version = 0;
  };
  std::map<std::uint32_t, FLASH_DATA> m_flash;
};

// A bit stream: its first field is its length in bits.
class PGMIO_BIT_VECTOR {
 public:
  std::uint32_t n_bits = 0;
  std::uint8_t* get_base_address() { return m_bytes.empty() ? nullptr : m_bytes.data(); }
  const std::uint8_t* get_base_address() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }
  // Bytes of storage behind get_base_address.
  std::size_t get_storage_size() const { return m_bytes.size(); }
  void resize(std::uint32_t bits) {
    n_bits = bits;
    m_bytes.assign((bits + 7) / 8, 0);
  }
  // Copies `count` bits of `source` (from bit `from`) to this stream from
  // bit `to`, each byte's bit order reversed.
  void reverse_bit_copy(const std::uint8_t* source, std::uint32_t from, std::uint32_t to, std::uint32_t count);

 private:
  std::vector<std::uint8_t> m_bytes;
};
