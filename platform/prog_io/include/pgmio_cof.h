// Conversion setup files (".cof") of the programming-file library: what a
// conversion needs to be repeated, as a text of the library's own.
//
//   cof 6
//   output /designs/out.pof
//   device KFDE16
//   ...
//   end
//
// One record a line: a keyword and its fields, separated by single blanks.
// Text fields are written with "%XX" for '%', blanks, control characters
// and bytes above 126, "-" for an empty text and "%2D" for a text that is
// a single "-".  Numbers are decimal, or hexadecimal with "0x".  Lines
// beginning with "#" and empty lines are skipped.  The first record is
// "cof" with the format version (1 to 6; 6 is written), the last is "end".
// A text that does not read so is refused whole.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr int PGMIO_COF_VERSION = 6;

// A HEX file of a setup: its path, whether its addresses are absolute, and
// its offset.
struct PGMIO_COF_HEX {
  std::string path;
  bool absolute = false;
  std::uint32_t offset = 0;
  bool operator==(const PGMIO_COF_HEX& o) const {
    return path == o.path && absolute == o.absolute && offset == o.offset;
  }
};

// A SOF data page: the pages it covers (bit n for page n), its name and its
// address scheme and range.
struct PGMIO_COF_PAGE {
  std::uint32_t flags = 1;
  std::string user_name;
  std::uint32_t addr_scheme = 0;
  std::uint32_t start_address = 0;
  std::uint32_t end_address = 0xFFFFFFFFu;
  bool operator==(const PGMIO_COF_PAGE& o) const {
    return flags == o.flags && user_name == o.user_name && addr_scheme == o.addr_scheme &&
           start_address == o.start_address && end_address == o.end_address;
  }
};

// A SOF file at (position, lane, page) with its device, compression and the
// keys of its bitstream encryption.
struct PGMIO_COF_SOF {
  int page = 0;
  int lane = 0;  // 0 to PGMIO_COF_MAX_LANE, or -1 in a mode without lanes
  int position = 0;
  std::string path;
  std::string device;
  bool compression = false;
  std::string key1_id;
  std::string key2_id;
  std::string keyf1_path;
  std::string keyf2_path;
  bool gen_kpf = false;
  std::string kpf_path;
  bool operator==(const PGMIO_COF_SOF& o) const {
    return page == o.page && lane == o.lane && position == o.position && path == o.path && device == o.device &&
           compression == o.compression && key1_id == o.key1_id && key2_id == o.key2_id &&
           keyf1_path == o.keyf1_path && keyf2_path == o.keyf2_path && gen_kpf == o.gen_kpf && kpf_path == o.kpf_path;
  }
};

// An entry of the ranking list: the kind of a data area and its index.
struct PGMIO_COF_RANK {
  int kind = 0;
  int index = 0;
  bool operator==(const PGMIO_COF_RANK& o) const { return kind == o.kind && index == o.index; }
};

// Bits of PGMIO_COF_SETUP::flags.
enum : std::uint32_t {
  PGMIO_COF_REMOTE_UPDATE = 1u << 0,
  PGMIO_COF_LOCAL_UPDATE = 1u << 1,
  PGMIO_COF_ENHANCED_HEX = 1u << 2,
  PGMIO_COF_MEMORY_MAP = 1u << 3,
  PGMIO_COF_ENHANCED_COMPRESSION = 1u << 4,
  PGMIO_COF_CVP = 1u << 5,
  PGMIO_COF_CONFIG_DATA_RPD = 1u << 6,
  PGMIO_COF_PRECHECK_LIST = 1u << 7,
};

// Bits of PGMIO_COF_SETUP::device_option_flags.
enum : std::uint32_t {
  PGMIO_COF_DEVICE_LOW_VOLTAGE = 1u << 0,
  PGMIO_COF_DEVICE_AUTO_INC_USER_CODE = 1u << 1,
  PGMIO_COF_DEVICE_PROG_RES = 1u << 2,
  PGMIO_COF_DEVICE_CHECKSUM_USER_CODE = 1u << 3,
  PGMIO_COF_DEVICE_COMPRESSION = 1u << 4,
  PGMIO_COF_DEVICE_EXTERNAL_CLOCK = 1u << 5,
};

struct PGMIO_COF_SETUP {
  int version = PGMIO_COF_VERSION;
  std::string output_path;
  std::string device;  // the configuration device
  std::uint32_t config_scheme = 0;
  std::uint32_t flags = 0;
  std::string diff_path;
  std::uint32_t option_bits_address = 0;
  std::uint32_t nand_reserved_start = 0xFFFFFFFFu;
  std::string loader_device;
  // Option values of the file options, by option number.
  std::map<int, std::uint32_t> option_values;
  std::vector<PGMIO_COF_RANK> rankings;
  std::vector<PGMIO_COF_HEX> main_block_files;
  std::vector<PGMIO_COF_HEX> top_boot_files;
  std::vector<PGMIO_COF_HEX> bottom_boot_files;
  std::vector<PGMIO_COF_HEX> hex_files;
  std::map<int, PGMIO_COF_PAGE> pages;
  std::vector<PGMIO_COF_SOF> sof_files;
  // The HEX output's direction and the configuration device options; a
  // setup written without them (an older one) leaves them to the reader.
  bool has_count_down = false;
  bool count_down = false;
  bool has_device_options = false;
  std::uint32_t user_code = 0;
  std::uint32_t device_option_flags = 0;  // PGMIO_COF_DEVICE_* bits
  std::string clock_frequency;
  std::string divide_factor;

  bool operator==(const PGMIO_COF_SETUP& o) const {
    return version == o.version && output_path == o.output_path && device == o.device &&
           config_scheme == o.config_scheme && flags == o.flags && diff_path == o.diff_path &&
           option_bits_address == o.option_bits_address && nand_reserved_start == o.nand_reserved_start &&
           loader_device == o.loader_device && option_values == o.option_values && rankings == o.rankings &&
           main_block_files == o.main_block_files && top_boot_files == o.top_boot_files &&
           bottom_boot_files == o.bottom_boot_files && hex_files == o.hex_files && pages == o.pages &&
           sof_files == o.sof_files && has_count_down == o.has_count_down && count_down == o.count_down &&
           has_device_options == o.has_device_options && user_code == o.user_code &&
           device_option_flags == o.device_option_flags && clock_frequency == o.clock_frequency &&
           divide_factor == o.divide_factor;
  }
};

// Largest counts a setup may hold (a longer list is refused).
constexpr std::size_t PGMIO_COF_MAX_ENTRIES = 4096;
constexpr int PGMIO_COF_MAX_PAGE = 255;
constexpr int PGMIO_COF_MAX_LANE = 31;
constexpr int PGMIO_COF_MAX_POSITION = 1023;

// The text of a setup (its version is written as it is, 1 to 6).
std::string pgmio_cof_format(const PGMIO_COF_SETUP& setup);
// Reads a text; false, with the line and reason in *error, when it is not a
// setup of a known version.  *setup is filled only on success.
bool pgmio_cof_parse(const std::string& text, PGMIO_COF_SETUP* setup, std::string* error);
// The same for files (4 MiB at most); false when the file cannot be read
// or written.  A directory reads as a missing file ("cannot open <path>").
// A written file replaces an earlier one only once it is whole
// (core_fileio_whole.h), so a failed write leaves the earlier file.
bool pgmio_cof_read(const std::string& path, PGMIO_COF_SETUP* setup, std::string* error);
bool pgmio_cof_write(const std::string& path, const PGMIO_COF_SETUP& setup);
