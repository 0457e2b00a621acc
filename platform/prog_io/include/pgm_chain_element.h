// One device of a JTAG chain as the programming tools describe it: the
// device, its programming data and file, the operations asked for it, and
// the flash devices behind a loader in it (its children).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pgm_bit_array.h"
#include "pgm_device.h"
#include "pgmio_bitfield.h"
#include "pgmio_pcf.h"

// Operation mask bits.
enum : std::uint32_t {
  PGM_OP_PROGRAM = 0x1,
  PGM_OP_VERIFY = 0x2,
  PGM_OP_BLANK_CHECK = 0x4,
  PGM_OP_EXAMINE = 0x8,
  PGM_OP_SECURE = 0x10,
  PGM_OP_CHECKSUM = 0x20,
  PGM_OP_ERASE = 0x80,
};

// Flag word of an element: bit n is bit n mod 8 of flag byte n / 8 (bits
// 0-7 the first flag byte, 8-15 the second, 16-23 the third).  The flash
// loaders all mark elements with these bits.
enum : std::uint32_t {
  PGM_FLAG_INIT_CONFIGURATION = 1u << 0,
  PGM_FLAG_REAL_TIME_ISP = 1u << 1,
  PGM_FLAG_HALT_ON_CHIP_CC = 1u << 3,
  PGM_FLAG_TEN_ERASE_PULSES = 1u << 4,     // the device's user flash needs ten erase pulses
  PGM_FLAG_TEN_PULSES_ALLOWED = 1u << 5,   // a device that needs ten erase pulses may be programmed
  PGM_FLAG_SFL_FOUND = 1u << 7,           // a serial flash loader node was found in the device
  PGM_FLAG_SFL_ELEMENT = 1u << 8,         // set by the library; treated like PGM_FLAG_SFL_FOUND
  PGM_FLAG_PFL_FOUND = 1u << 9,           // a parallel or quad-SPI flash loader node was found
  PGM_FLAG_QPFL_FOUND = 1u << 10,         // a quad-SPI flash loader node was found
  PGM_FLAG_NPFL_FOUND = 1u << 11,         // a NAND flash loader node was found
  PGM_FLAG_PARTIAL_RECONFIG = 1u << 12,   // the element is partially reconfigured
  PGM_FLAG_LOADER_READBACK = 1u << 14,    // the element holds flash data read back through a loader
  PGM_FLAG_QPFL_READBACK = 1u << 15,      // ... read back through a quad-SPI loader
  PGM_FLAG_NPFL_READBACK = 1u << 16,      // ... read back through a NAND loader
  PGM_FLAG_ENGINE_USER_FLASH = 1u << 17,  // the engine's user-flash path programs the user flash
  PGM_FLAG_PFL_TOP = 1u << 18,            // the element stands for the loader's top-level design
};

// Second flag word of an element.
enum : std::uint32_t {
  PGM_FLAG2_VOLATILE_KEY = 1u << 0,
};

enum PGMIO_CONFIG_SCHEME : std::uint32_t {
  PGMIO_CONFIG_SCHEME_NONE = 0,
  PGMIO_CONFIG_SCHEME_PASSIVE_SERIAL = 1,
  PGMIO_CONFIG_SCHEME_ACTIVE_SERIAL = 2,
  PGMIO_CONFIG_SCHEME_JTAG = 3,
};

// Boundary-scan register of a device: its cells and whether they hold the
// pins while the device is programmed in the system (three bits per cell:
// input, output, output enable).
class PGM_JTAG_BSR {
 public:
  explicit PGM_JTAG_BSR(std::uint32_t n_cells = 0, bool isp_clamp = false) : m_cells(n_cells), m_clamp(isp_clamp) {}
  std::uint32_t n_bsr_cells() const { return m_cells; }
  bool use_isp_clamp() const { return m_clamp; }
  // Pin states from a pin-state file: cell -> driven value (absent cells
  // keep what was captured).
  void set_pin_state(std::uint32_t cell, bool value);
  // Rebuilds a captured register for loading: every cell drives the value
  // its input captured (or its pin-state value) with its output enabled.
  // `tristate` disables the outputs instead.
  void make_bsr_vector(PGM_BIT_ARRAY& bits, bool tristate) const;

 private:
  std::uint32_t m_cells;
  bool m_clamp;
  std::vector<std::pair<std::uint32_t, bool>> m_pins;
};

class PGM_CHAIN_ELEMENT {
 public:
  explicit PGM_CHAIN_ELEMENT(PGM_DEVICE* device = nullptr) : m_device(device) {}
  PGM_CHAIN_ELEMENT(const PGM_CHAIN_ELEMENT&) = delete;
  PGM_CHAIN_ELEMENT& operator=(const PGM_CHAIN_ELEMENT&) = delete;

  // Completes an element from its device and file: looks the file's device
  // up and prepares the element.  The stand-in records the call and answers
  // the scripted result (true unless scripted otherwise); an element
  // without data takes that of its path set with pgmio_stub_set_file (and
  // pgmio_stub_set_file_children).
  static bool create_chain_element(PGM_CHAIN_ELEMENT* element, bool flag1, const char* path, bool flag2,
                                   PGMIO_CONFIG_SCHEME scheme, bool flag3);

  PGM_DEVICE* get_device() const { return m_device; }
  void set_device(PGM_DEVICE* device) { m_device = device; }
  // Name the tools show for the element's device (empty: the device name).
  const std::string& get_user_display_name() const { return m_display_name; }
  void set_user_display_name(const std::string& name) { m_display_name = name; }
  // User-flash blocks: those of the selected variant of the element's
  // programming data, else those of its device's first record.
  std::vector<PGMIO_UFM_BLOCK> get_ufm_blocks() const;
  // Takes ownership of the data (null drops it).
  void set_bitfield(PGMIO_BITFIELD* bitfield) { m_bitfield.reset(bitfield); }
  PGMIO_BITFIELD* get_bitfield() const { return m_bitfield.get(); }
  // The element's file is a partial-reconfiguration image.
  bool is_pr_image() const {
    return m_bitfield != nullptr && (m_bitfield->get_traits().capabilities & PGMIO_CAPABILITY_PR_IMAGE) != 0;
  }
  bool is_cvp_pcie_image() const {
    return m_bitfield != nullptr && (m_bitfield->get_traits().capabilities & PGMIO_CAPABILITY_CVP_PCIE) != 0;
  }
  // The file holds the HPS I/O configuration data; `strict` also asks for
  // the element's device to be known.
  bool support_hps_iocsr(bool strict) const {
    return m_bitfield != nullptr && (m_bitfield->get_traits().capabilities & PGMIO_CAPABILITY_HPS_IOCSR) != 0 &&
           (!strict || get_device() != nullptr);
  }
  // The file's partial-reconfiguration regions overlap vertically.
  bool has_pr_regions_vertically_overlapped() const {
    return m_bitfield != nullptr &&
           (m_bitfield->get_traits().capabilities & PGMIO_CAPABILITY_PR_REGIONS_OVERLAP) != 0;
  }
  // The element goes out split into CvP peripheral and core files.
  bool get_cvp() const { return m_cvp; }
  void set_cvp(bool cvp) { m_cvp = cvp; }
  // Active-serial clock of the element's design: external, or internal
  // with its setting (0 the slowest).
  bool get_as_clock_external() const { return m_as_clock_external; }
  std::uint32_t get_as_clock_setting() const { return m_as_clock_setting; }
  void set_as_clock(bool external, std::uint32_t setting) {
    m_as_clock_external = external;
    m_as_clock_setting = setting;
  }
  // Whether the element's device is of the advanced families (here: family
  // codes 17 and above, the families with configuration via protocol).
  bool is_advanced_family() const;
  // Device information of the programming data (null when none); takes
  // ownership.
  void set_pcf_info(PGMIO_PCF_INFO* info) { m_pcf_info.reset(info); }
  PGMIO_PCF_INFO* get_pcf_info() const { return m_pcf_info.get(); }
  // Prepares the device information of the programming data (the variants
  // of a socket-programmed device when `socket` is set); true when the
  // element has a device and its information holds a variant.
  bool create_pcf_tree(bool socket) const {
    (void)socket;
    return m_device != nullptr && m_pcf_info != nullptr && m_pcf_info->get_n_file_infos() > 0;
  }

  // Code of instruction `name` of the element's device as a bit array of its
  // IR length; an element without device gives an empty array.
  PGM_BIT_ARRAY instr(PGM_INSTR_NAME name) const;

  // Design-security keys of the element, slots 0 to 3 (key 1, key 2 and
  // their confirmations), held as text of hexadecimal digits from character
  // position 1 (position 0 is not used); a character of 0 ends the key.
  // The key length in bits fixes the number of digits (256 unless set).
  std::uint32_t get_key_length() const { return m_key_bits; }
  void set_key_length(std::uint32_t bits) { m_key_bits = bits; }
  // Sets the character at `position` and ends the key after it; positions
  // outside 1 to 64 and slots outside 0 to 3 are ignored.
  void set_key_char(int key, int position, char c) {
    if (key < 0 || key >= 4 || position < 1 || position > kKeyDigits) return;
    m_keys[key][position] = c;
    m_keys[key][position + 1] = '\0';
  }
  std::string get_key(int key) const { return key >= 0 && key < 4 ? std::string(&m_keys[key][1]) : std::string(); }

  std::uint32_t get_operation_mask() const { return m_operation_mask; }
  void set_operation_mask(std::uint32_t mask) { m_operation_mask = mask; }
  std::uint32_t get_position() const { return m_position; }
  void set_position(std::uint32_t position) { m_position = position; }
  std::uint32_t get_flags() const { return m_flags; }
  void set_flags(std::uint32_t flags) { m_flags = flags; }
  // Second flag word: bit 0 volatile design-security key (key configuration
  // rather than key programming).
  std::uint32_t get_flags2() const { return m_flags2; }
  void set_flags2(std::uint32_t flags) { m_flags2 = flags; }
  const std::string& get_path() const { return m_path; }
  void set_path(const std::string& path) { m_path = path; }
  // 64-bit field the file reader fills (checksum of the file).
  std::uint64_t& file_checksum() { return m_checksum; }
  // The ID code read from the chain.
  PGM_BIT_ARRAY& idcode_read() { return m_idcode_read; }
  // Program-data and read-data scan buffers of the device's data register.
  PGM_BIT_ARRAY& pdata() { return m_pdata; }
  PGM_BIT_ARRAY& vdata() { return m_vdata; }
  // Bits of the read-data scan buffer that a comparison looks at.
  PGM_BIT_ARRAY& compare_mask() { return m_compare_mask; }
  std::uint64_t get_bitstream_size() const { return m_bitfield ? m_bitfield->get_bit_size() : 0; }

  // Boundary-scan register (null when the device has none); the element
  // owns it.
  PGM_JTAG_BSR* get_jtag_bsr() const { return m_bsr.get(); }
  void set_jtag_bsr(PGM_JTAG_BSR* bsr) { m_bsr.reset(bsr); }
  // Pin-state file: read_ips_file applies its states to the register
  // (the stand-in counts the reads and answers true).
  const std::string& get_ips_path() const { return m_ips_path; }
  void set_ips_path(const std::string& path) { m_ips_path = path; }
  bool read_ips_file() {
    ++m_ips_reads;
    return true;
  }
  std::uint32_t ips_reads() const { return m_ips_reads; }

  // The programming file accepts every silicon ID of its device.
  bool unobscure_dovra_pof_compatible_ini() const { return m_dovra_any_siid; }
  void set_unobscure_dovra_pof_compatible_ini(bool on) { m_dovra_any_siid = on; }

  bool is_sfl() const { return m_sfl; }
  void set_sfl(bool sfl) { m_sfl = sfl; }
  bool is_pfl() const { return m_pfl; }
  void set_pfl(bool pfl) { m_pfl = pfl; }
  bool is_ekp() const { return m_ekp; }
  void set_ekp(bool ekp) { m_ekp = ekp; }
  // Active-serial mode information of the element's programming file: bits
  // 0-4 the I/O mode code the file was made for, bits 5-8 options for the
  // flash's configuration register.
  std::uint32_t get_asc_mode_info() const { return m_asc_mode_info; }
  void set_asc_mode_info(std::uint32_t info) { m_asc_mode_info = info; }

  // Flash children behind a loader.
  struct CHILD {
    PGM_DEVICE* device = nullptr;
    std::uint32_t operation_mask = 0;
    std::string display_name;
    std::string filename;
    std::uint64_t start_address = 0;
    std::uint64_t bitstream_size = 0;
    int page = -1;  // CFI device page, -1 none
    std::uint32_t flash_index = 0;  // loader location of the flash the child belongs to
    std::uint64_t option_address = 0;
    bool cfi_child = false;
  };
  std::uint32_t add_child(const CHILD& child);
  std::uint32_t get_n_children() const { return static_cast<std::uint32_t>(m_children.size()); }
  std::uint32_t get_child_operation_mask(std::uint32_t index) const;
  void set_child_operation_mask(std::uint32_t index, std::uint32_t mask);
  PGM_DEVICE* get_sec_device(std::uint32_t index) const;
  int find_cfi_device_page(std::uint32_t index) const;
  std::string get_child_user_display_name(std::uint32_t index) const;
  std::string get_child_filename(std::uint32_t index) const;
  std::uint64_t get_child_start_addr(std::uint32_t index) const;
  std::uint64_t get_child_bitstream_size(std::uint32_t index) const;

  // Flash locations of a loader element: the children are kept in
  // location order.
  bool is_multiple_flash() const;
  std::uint32_t get_n_page_before_flash_index(std::uint32_t location) const;
  std::uint32_t get_n_children_in_one_flash(std::uint32_t location) const;
  std::uint32_t get_actual_flash_page_index(std::uint32_t index) const;
  // Option-bits address of a CFI child (`flag` and `location` are kept by
  // the library alone).
  void set_child_option_address(std::uint32_t index, std::uint64_t address, bool flag, std::uint32_t location);
  std::uint64_t get_child_option_address(std::uint32_t index) const;
  bool is_cfi_child(std::uint32_t index) const;
  void set_cfi_child(std::uint32_t index, bool cfi);
  // Makes the element a loader element with `count` flash children of the
  // device `name` (one per location), marked for examine.
  void setup_cfi_child_device(const std::string& name, std::uint32_t count);

  // Reserved block area of a NAND flash image as the programming file gives
  // it: true with its start and length in bytes when the file gives one
  // (`flash_index` selects the flash of an element with several).
  bool get_nrb_info(std::uint32_t* start, std::uint32_t* length, std::uint32_t flash_index) const;
  void set_nrb_info(std::uint32_t start, std::uint32_t length) {
    m_nrb_given = true;
    m_nrb_start = start;
    m_nrb_length = length;
  }
  // What a NAND loader's examine found: the reserved block area and the
  // flash's last byte address.
  void set_nand_area(std::uint32_t rba_start, std::uint32_t rba_end, std::uint32_t last_address) {
    m_nand_rba_start = rba_start;
    m_nand_rba_end = rba_end;
    m_nand_last_address = last_address;
  }
  std::uint32_t get_nand_rba_start() const { return m_nand_rba_start; }
  std::uint32_t get_nand_rba_end() const { return m_nand_rba_end; }
  std::uint32_t get_nand_last_address() const { return m_nand_last_address; }

  // Two settings of a user-flash element, passed to the user-flash
  // programmer unchanged.
  std::uint32_t get_ufp_setting_a() const { return m_ufp_setting_a; }
  std::uint32_t get_ufp_setting_b() const { return m_ufp_setting_b; }
  void set_ufp_settings(std::uint32_t a, std::uint32_t b) {
    m_ufp_setting_a = a;
    m_ufp_setting_b = b;
  }
  // Partial reconfiguration: the operation asked for (1 program) and the
  // file of the partial bitstream.
  std::uint32_t get_pr_operation() const { return m_pr_operation; }
  void set_pr_operation(std::uint32_t op) { m_pr_operation = op; }
  const std::string& get_pr_path() const { return m_pr_path; }
  void set_pr_path(const std::string& path) { m_pr_path = path; }

  // Encryption set-up of a programming-file conversion.  Keys are written
  // through the slot operations above: init_key empties a slot before its
  // characters are written, delete_key drops a key so that it no longer
  // encrypts, check_confirm_key tells whether key 1 (0) or key 2 (1)
  // equals its confirmation (slots 2 and 3).
  void init_key(int key) { set_key_char(key, 1, '\0'); }
  void delete_key(int key) { set_key_char(key, 1, '\0'); }
  bool check_confirm_key(int key) const { return (key == 0 || key == 1) && get_key(key) == get_key(key + 2); }
  // A key taken from a key programming file: `n_bits` bits of key data,
  // written into the slot as upper-case hexadecimal digits (as many as
  // the key length allows).
  void set_key_for_pr(int key, const std::uint8_t* data, std::uint32_t n_bits);
  // Initialisation-vector data of partial reconfiguration, taken from a key
  // programming file (initial and swizzled forms, `n_bits` bits each).
  void set_imported_iv_data(const std::uint8_t* initial, const std::uint8_t* swizzled, std::uint32_t n_bits);
  const std::vector<std::uint8_t>& get_imported_iv_data() const { return m_iv_initial; }
  const std::vector<std::uint8_t>& get_imported_swizzled_iv_data() const { return m_iv_swizzled; }
  std::uint32_t get_n_imported_iv_bits() const { return m_iv_bits; }
  // Prepares the initialisation vector of the element's keys (the stand-in
  // counts the calls).
  void initialize_iv() { ++m_iv_initializations; }
  std::uint32_t iv_initializations() const { return m_iv_initializations; }
  // Names (never values) of the keys the element encrypts with.
  const std::string& get_key1_id() const { return m_key1_id; }
  void set_key1_id(const std::string& name) { m_key1_id = name; }
  const std::string& get_key2_id() const { return m_key2_id; }
  void set_key2_id(const std::string& name) { m_key2_id = name; }
  // Number of keys (1 or 2) the element's device takes.
  std::uint32_t get_key_count() const { return m_key_count; }
  void set_key_count(std::uint32_t count) { m_key_count = count; }
  // Key files the keys came from, and the key programming file to generate.
  const std::string& get_key1_file_path() const { return m_key1_file; }
  void set_key1_file_path(const std::string& path) { m_key1_file = path; }
  const std::string& get_key2_file_path() const { return m_key2_file; }
  void set_key2_file_path(const std::string& path) { m_key2_file = path; }
  const std::string& get_kpf_path() const { return m_kpf_path; }
  void set_kpf_path(const std::string& path) { m_kpf_path = path; }
  bool is_gen_kpf() const { return m_gen_kpf; }
  void set_gen_kpf(bool on) { m_gen_kpf = on; }

 private:
  static constexpr int kKeyDigits = 64;
  PGM_DEVICE* m_device;
  std::unique_ptr<PGMIO_BITFIELD> m_bitfield;
  std::uint32_t m_key_bits = 256;
  char m_keys[4][kKeyDigits + 2] = {};
  std::unique_ptr<PGMIO_PCF_INFO> m_pcf_info;
  std::uint32_t m_operation_mask = 0;
  std::uint32_t m_position = 0;
  std::uint32_t m_flags = 0;
  bool m_cvp = false;
  bool m_as_clock_external = false;
  std::uint32_t m_as_clock_setting = 0;
  std::uint32_t m_flags2 = 0;
  std::string m_path;
  std::uint64_t m_checksum = 0;
  PGM_BIT_ARRAY m_idcode_read;
  PGM_BIT_ARRAY m_pdata;
  PGM_BIT_ARRAY m_vdata;
  PGM_BIT_ARRAY m_compare_mask;
  bool m_sfl = false;
  bool m_dovra_any_siid = false;
  std::unique_ptr<PGM_JTAG_BSR> m_bsr;
  std::string m_ips_path;
  std::uint32_t m_ips_reads = 0;
  bool m_pfl = false;
  bool m_ekp = false;
  std::uint32_t m_asc_mode_info = 0;
  std::vector<CHILD> m_children;
  bool m_nrb_given = false;
  std::uint32_t m_nrb_start = 0;
  std::uint32_t m_nrb_length = 0;
  std::uint32_t m_nand_rba_start = 0;
  std::uint32_t m_nand_rba_end = 0;
  std::uint32_t m_nand_last_address = 0;
  std::uint32_t m_ufp_setting_a = 0;
  std::uint32_t m_ufp_setting_b = 0;
  std::uint32_t m_pr_operation = 0;
  std::string m_pr_path;
  std::string m_display_name;
  std::vector<std::uint8_t> m_iv_initial;
  std::vector<std::uint8_t> m_iv_swizzled;
  std::uint32_t m_iv_bits = 0;
  std::uint32_t m_iv_initializations = 0;
  std::string m_key1_id;
  std::string m_key2_id;
  std::uint32_t m_key_count = 1;
  std::string m_key1_file;
  std::string m_key2_file;
  std::string m_kpf_path;
  bool m_gen_kpf = false;
};

typedef std::vector<PGM_CHAIN_ELEMENT*> PGM_CHAIN;
