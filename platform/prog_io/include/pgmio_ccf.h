// The conversion configuration of the programming-file library: what a
// conversion of programming files produces and from which inputs.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core_fileio.h"
#include "pgm_chain_element.h"
#include "pgmio_cof.h"
#include "pgmio_files.h"

// Advanced options of a conversion.  The stand-in keeps the values it is
// given; `commit` counts the commits.
struct PGMIO_CPF_ADVANCED_OPTIONS {
  std::uint32_t flags = 0;

  int get_ignore_kfds_id_check_state() const { return m_kfds_id_check_state; }
  void set_ignore_kfds_id_check_state(int state) { m_kfds_id_check_state = state; }
  int get_ignore_condone_checks_state() const { return m_condone_checks_state; }
  void set_ignore_condone_checks_state(int state) { m_condone_checks_state = state; }
  int get_plc_adjustment() const { return m_plc_adjustment; }
  void set_plc_adjustment(int value) { m_plc_adjustment = value; }
  // Pad bytes: -1 for the library's default.
  int get_n_post_chain_bitstream_pad_bytes() const { return m_post_chain_pad; }
  void set_n_post_chain_bitstream_pad_bytes(int value) { m_post_chain_pad = value; }
  int get_n_post_device_bitstream_pad_bytes() const { return m_post_device_pad; }
  void set_n_post_device_bitstream_pad_bytes(int value) { m_post_device_pad = value; }
  int get_bitslice_pre_padding() const { return m_bitslice_padding; }
  void set_bitslice_pre_padding(int value) { m_bitslice_padding = value; }
  // Dummy clocks of a serial flash: bits 7 and 6 the form, bits 3 to 0 the count.
  std::uint8_t get_asc_asx1_dummy_clk() const { return m_asx1_dummy; }
  void set_asc_asx1_dummy_clk(std::uint8_t value) { m_asx1_dummy = value; }
  std::uint8_t get_asc_asx4_dummy_clk() const { return m_asx4_dummy; }
  void set_asc_asx4_dummy_clk(std::uint8_t value) { m_asx4_dummy = value; }
  void commit() { ++m_commits; }
  int get_commit_count() const { return m_commits; }

 private:
  int m_kfds_id_check_state = 0;
  int m_condone_checks_state = 0;
  int m_plc_adjustment = 0;
  int m_post_chain_pad = -1;
  int m_post_device_pad = -1;
  int m_bitslice_padding = 0;
  std::uint8_t m_asx1_dummy = 0;
  std::uint8_t m_asx4_dummy = 0;
  int m_commits = 0;
};

// Bit of PGMIO_FILE_OPTIONS::flags: the output holds raw programming data.
constexpr std::uint32_t PGMIO_FILE_OPTION_RAW_PROGRAMMING_DATA = 0x1;

// Partial-reconfiguration option bits of a conversion.
constexpr std::uint32_t PGMIO_PR_OPTION_SCRUB = 0x20;
constexpr std::uint32_t PGMIO_PR_OPTION_WRITE_MEMORY_CONTENTS = 0x40;

// One page of a conversion as the stand-in keeps it: the address scheme
// and range set while it was the current page, and the page table entries,
// page numbers and user name given for it, in call order.
struct PGMIO_CCF_PAGE {
  std::uint32_t addr_scheme = 0;
  std::uint32_t start_address = 0;
  std::uint32_t end_address = 0xFFFFFFFFu;
  std::vector<int> page_table;
  std::vector<int> page_numbers;
  std::string user_name;
};

// A bitstream choice for the file at (position, lane, page).
struct PGMIO_CCF_FILE_POSITION {
  int position;
  int lane;
  int page;
  bool operator==(const PGMIO_CCF_FILE_POSITION& o) const {
    return position == o.position && lane == o.lane && page == o.page;
  }
};

// A HEX file given to a conversion: its path and whether its addresses are
// absolute (else relative to the start address given with it).
struct PGMIO_HEX_RECORD {
  FIO_PATH path;
  bool absolute = false;
};

// Flags of a conversion (PGMIO_CCF::get_flags).
enum : std::uint32_t {
  PGMIO_CCF_OPTION_DATA = 1u << 0,
  PGMIO_CCF_REMOTE_UPDATE = 1u << 1,
  PGMIO_CCF_LOCAL_UPDATE = 1u << 2,
  PGMIO_CCF_CDO_HEX = 1u << 3,
  PGMIO_CCF_MEMORY_MAP = 1u << 4,
  PGMIO_CCF_NAND = 1u << 5,
  PGMIO_CCF_ENHANCED_COMPRESSION = 1u << 6,
  PGMIO_CCF_CVP = 1u << 7,
  PGMIO_CCF_CREATE_RPD = 1u << 8,
};

// A file of a conversion at (position, lane, page): the element that
// carries its device and data, and whether the conversion owns it (made by
// add_sof_file) or the caller does (add_chain_element).
struct PGMIO_CCF_FILE {
  PGMIO_CCF_FILE_POSITION where;
  PGM_CHAIN_ELEMENT* element;
  bool owned;
  bool compress;
};

// A HEX file of a conversion: area kind (0 main block, 1 bottom boot,
// 2 hex data), index and start address.
struct PGMIO_CCF_HEX {
  PGMIO_HEX_RECORD record;
  int area;
  int index;
  std::uint32_t start;
};

class PGMIO_CCF {
 public:
  // The output path and device name are copied; `options` stays the
  // caller's.  The numbers after it select the library's defaults.
  PGMIO_CCF(const FIO_PATH& output, const char* device_name, PGMIO_FILE_OPTIONS* options, int version,
            int lanes, bool flag1, double value1, double value2, bool flag2, bool flag3);
  virtual ~PGMIO_CCF();
  PGMIO_CCF(const PGMIO_CCF&) = delete;
  PGMIO_CCF& operator=(const PGMIO_CCF&) = delete;

  const FIO_PATH& get_output_path() const { return m_output; }
  const std::string& get_device_name() const { return m_device_name; }
  PGMIO_FILE_OPTIONS* get_file_options() const { return m_options; }
  void set_file_options(PGMIO_FILE_OPTIONS* options) { m_options = options; }

  // What a Programmer Object File of a remote (or local) update holds: its
  // page mask and start address (0xFFFFFFFF when none) and, in *options,
  // its configuration scheme and output path.  False when it cannot be
  // used.  The stand-in records the call and answers what was set with
  // pgmio_stub_set_ru_info for the file (else: page mask 1, no start, the
  // options unchanged).
  static bool get_ru_info(PGMIO_BITFIELD* bitfield, PGM_DEVICE* device, PGMIO_FILE_OPTIONS* options, bool remote,
                          const char* file, std::uint32_t* page_mask, std::uint32_t* start_address);

  // Pages.  The address scheme and range apply to the current page.  Each
  // setter records its call.
  void set_n_pages(int n);
  int get_n_pages() const { return m_n_pages; }
  void set_page(int page);
  int get_page() const { return m_page; }
  void set_addr_scheme(std::uint32_t scheme);
  void set_start_address(std::uint32_t address);
  void set_end_address(std::uint32_t address);
  void set_page_table(int page, int entry);
  void set_page_number(int page, int number);
  void set_page_user_name(int page, const char* name);
  // What was given for a page (null when nothing was).
  const PGMIO_CCF_PAGE* get_page_settings(int page) const {
    auto it = m_pages.find(page);
    return it != m_pages.end() ? &it->second : nullptr;
  }

  // Partial-reconfiguration bitstreams: decompression and decryption of the
  // file at a position, and the option bits (PGMIO_PR_OPTION_*).
  void set_decompression_pr_bitstream(int position, int lane, int page) {
    m_pr_decompression.push_back({position, lane, page});
  }
  void set_decryption_pr_bitstream(int position, int lane, int page) {
    m_pr_decryption.push_back({position, lane, page});
  }
  const std::vector<PGMIO_CCF_FILE_POSITION>& get_decompression_pr_bitstreams() const { return m_pr_decompression; }
  const std::vector<PGMIO_CCF_FILE_POSITION>& get_decryption_pr_bitstreams() const { return m_pr_decryption; }
  void set_pr_option(std::uint32_t bit, bool on) { m_pr_options = on ? (m_pr_options | bit) : (m_pr_options & ~bit); }
  std::uint32_t get_pr_options() const { return m_pr_options; }

  // The settings of a conversion.  Every setter and add operation below
  // records its call in pgmio_stub_log ("PGMIO_CCF::<name>(<arguments>)");
  // the add operations answer the scripted result and also refuse a file
  // they cannot read.
  void set_output_file(const FIO_PATH& path);
  void set_device(const char* name);
  void set_flag(std::uint32_t flag, bool on);
  std::uint32_t get_flags() const { return m_flags; }
  void set_diff_path(const FIO_PATH& path);
  const FIO_PATH& get_diff_path() const { return m_diff_path; }
  void set_width(int width);
  int get_width() const { return m_width; }
  void set_passive_prog_mode(std::uint32_t scheme);
  std::uint32_t get_passive_prog_mode() const { return m_scheme; }
  void set_hex_start_address(std::uint32_t address);
  std::uint32_t get_hex_start_address() const { return m_hex_start; }
  void set_hex_address_count_down(bool down);
  bool get_hex_address_count_down() const { return m_count_down; }
  // Option-bit address, NAND reserved-block start, NAND size and reserved
  // size, and whether the device is a NAND flash.
  void set_nand(bool nand, std::uint32_t options_address, std::uint32_t reserved_start, std::uint32_t size,
                std::uint32_t reserved_size);
  void set_low_voltage_eprom(bool on);
  void set_auto_inc_user_code(bool on);
  void set_prog_res(bool on);
  void use_chksum_as_usercode(bool on);
  void set_use_compression(bool on);
  void set_int_clk_freq(const char* text);
  void set_ext_clk(bool external);
  void set_freq_div(double factor);
  void set_user_code(std::uint32_t code);
  std::uint32_t get_user_code() const { return m_user_code; }
  bool get_ext_clk() const { return m_ext_clk; }
  double get_freq_div() const { return m_freq_div; }
  const std::string& get_int_clk_freq() const { return m_int_clk_freq; }
  // The configuration device settings given (PGMIO_COF_DEVICE_* bits); a
  // read setup tells whether it held them and its direction.
  std::uint32_t get_device_option_flags() const { return m_device_option_flags; }
  void set_device_option_flag(std::uint32_t bit, bool on) {
    m_device_option_flags = on ? (m_device_option_flags | bit) : (m_device_option_flags & ~bit);
  }
  bool has_device_options() const { return m_has_device_options; }
  bool has_count_down() const { return m_has_count_down; }
  bool add_sof_file(const FIO_PATH& path, int position, int lane, int page);
  bool add_chain_element(PGM_CHAIN_ELEMENT* element, int position, int lane, int page);
  bool add_main_block_file(const PGMIO_HEX_RECORD& record, int index, std::uint32_t start);
  bool add_bottom_boot_file(const PGMIO_HEX_RECORD& record, int index, std::uint32_t start);
  bool add_hex_file(const PGMIO_HEX_RECORD& record, int index, std::uint32_t start);
  void set_compress_bitstream(int position, int lane, int page);
  void set_hlpr_device(const char* name);
  const std::string& get_hlpr_device() const { return m_hlpr_device; }
  // The elements of the files at (lane, page), in position order.
  std::vector<PGM_CHAIN_ELEMENT*> get_device_chain(int lane, int page) const;
  // Hands an element that the configuration made (read from a setup file)
  // over to the caller, who deletes it; the configuration keeps using it
  // while it lives.
  void release_chain_element(PGM_CHAIN_ELEMENT* element);
  const std::vector<PGMIO_CCF_FILE>& get_files() const { return m_files; }
  const std::vector<PGMIO_CCF_HEX>& get_hex_files() const { return m_hex_files; }
  // 0 when the conversion can be made; the stand-in answers the code set
  // with pgmio_stub_set_precheck (0 unless set), and 2 for a conversion
  // without any file.
  int precheck_list();
  // Writes the key programming files asked for; the stand-in records the
  // call and writes none.
  bool generate_key_prog_file();

  // Conversion setup files.  Kinds of the ranking list: the order in which
  // the data areas were given.
  enum { RANK_MAIN_BLOCK = 1, RANK_SOF_DATA = 2, RANK_HEX_FILE = 3, RANK_HEX_USER_FILE = 4, RANK_BOTTOM_BOOT = 5 };
  // Lanes of an active parallel page, numbered in the order in which the
  // window lists them below the page (and counts them when it fills a
  // conversion): configuration master, high byte, low byte.
  enum { AP_CONF_MASTER = 0, AP_HIGH_BYTE = 1, AP_LOW_BYTE = 2 };
  // Writes the conversion as a setup file; false when it cannot be written.
  bool write_cof(const FIO_PATH& path) const;
  // Reads a setup file into `configuration` (its file options receive the
  // option values, the configuration scheme and device).  *older_format is
  // set for a file below the current version.  A file that is not a setup
  // leaves the version 0 and answers true (nothing was read to load); false
  // when programming files of the setup could not be loaded: the others
  // are kept.
  static bool read_cof(const FIO_PATH& path, PGMIO_CCF* configuration, bool* older_format, bool flag);
  int get_version() const { return m_version; }
  const FIO_PATH& get_output_file() const { return m_output; }
  const std::vector<PGMIO_COF_RANK>& get_rankings() const { return m_rankings; }
  std::uint32_t get_option_bits_address() const { return m_option_bits_address; }
  std::uint32_t get_nand_reserved_start() const { return m_nand_reserved_start; }
  // The HEX files of an area kind (0 main block, 1 bottom boot, 2 HEX data,
  // 3 top boot), and one of them by its index (null when none).
  int get_n_hex_files(int area) const;
  const PGMIO_CCF_HEX* get_main_block_file() const { return find_hex(0, 0); }
  const PGMIO_CCF_HEX* get_hex_file(int index) const { return find_hex(2, index); }
  // SOF files at (lane, page) and, by their index i there, path,
  // compression and keys.
  int get_n_sof_files(int lane, int page) const;
  FIO_PATH get_sof_file(int i, int lane, int page) const;
  bool is_bitstream_cmp_enabled(int i, int lane, int page) const;
  std::string get_key1_id(int i, int lane, int page) const { return sof_entry(i, lane, page).key1_id; }
  std::string get_key2_id(int i, int lane, int page) const { return sof_entry(i, lane, page).key2_id; }
  std::string get_keyf1_path(int i, int lane, int page) const { return sof_entry(i, lane, page).keyf1_path; }
  std::string get_keyf2_path(int i, int lane, int page) const { return sof_entry(i, lane, page).keyf2_path; }
  bool is_gen_kpf(int i, int lane, int page) const { return sof_entry(i, lane, page).gen_kpf; }
  std::string get_kpf_path(int i, int lane, int page) const { return sof_entry(i, lane, page).kpf_path; }
  // Pages as a setup gives them: page flags (bit n for page n), user name,
  // address scheme and range.
  std::uint32_t get_page_flags(int page) const;
  std::string get_page_user_name(int page) const;
  std::uint32_t get_addr_scheme(int page) const;
  std::uint32_t get_start_address(int page) const;
  std::uint32_t get_end_address(int page) const;

  // Level of bitstream encryption the library supports: 0 two keys, 1 one
  // key, 2 none.
  int get_aes_support_level() const;
  bool is_aes_supported() const { return get_aes_support_level() != 2; }
  // Whether bitstream encryption is supported for `device` (never for a
  // null device).
  bool is_aes_supported(const PGM_DEVICE* device) const;

 private:
  const PGMIO_CCF_HEX* find_hex(int area, int index) const;
  const PGMIO_CCF_FILE* find_sof(int i, int lane, int page) const;
  PGMIO_COF_SOF sof_entry(int i, int lane, int page) const;
  void add_rank(int kind, int index);

  FIO_PATH m_output;
  int m_version = PGMIO_COF_VERSION;
  std::vector<PGMIO_COF_RANK> m_rankings;
  std::vector<PGMIO_COF_SOF> m_cof_sofs;
  std::uint32_t m_option_bits_address = 0;
  std::uint32_t m_nand_reserved_start = 0xFFFFFFFFu;
  std::string m_device_name;
  PGMIO_FILE_OPTIONS* m_options;
  int m_n_pages = 0;
  int m_page = 0;
  std::map<int, PGMIO_CCF_PAGE> m_pages;
  std::vector<PGMIO_CCF_FILE_POSITION> m_pr_decompression;
  std::vector<PGMIO_CCF_FILE_POSITION> m_pr_decryption;
  std::uint32_t m_pr_options = 0;
  std::uint32_t m_flags = 0;
  FIO_PATH m_diff_path;
  int m_width = 1;
  std::uint32_t m_scheme = 0;
  std::uint32_t m_hex_start = 0;
  bool m_count_down = false;
  std::uint32_t m_user_code = 0;
  bool m_ext_clk = false;
  double m_freq_div = 1.0;
  std::uint32_t m_device_option_flags = 0;
  bool m_has_device_options = false;
  bool m_has_count_down = false;
  std::string m_int_clk_freq;
  std::string m_hlpr_device;
  std::vector<PGMIO_CCF_FILE> m_files;
  std::vector<PGMIO_CCF_HEX> m_hex_files;
};

// Stand-in control: the code the next precheck_list calls answer.
void pgmio_stub_set_precheck(int code);

// Stand-in control: what get_ru_info answers for a file.
struct PGMIO_RU_INFO {
  bool ok = true;
  std::uint32_t page_mask = 1;
  std::uint32_t start_address = 0xFFFFFFFFu;
  std::uint32_t config_scheme = 0;
  std::string output_path;
};
void pgmio_stub_set_ru_info(const std::string& file, const PGMIO_RU_INFO& info);
void pgmio_stub_clear_ru_info();

// Stand-in control: the encryption support level every configuration
// reports (2 unless set).
void pgmio_stub_set_aes_support_level(int level);
// Stand-in control: whether the device of that name supports encryption
// (devices never named: when the support level is not 0).
void pgmio_stub_set_aes_device(const std::string& device_name, bool supported);
void pgmio_stub_clear_aes_devices();
