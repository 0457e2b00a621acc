// Readers and writers of programming files.  The stand-ins parse and write
// nothing: each records its call (see pgmio_stub_log) and answers the
// scripted result, true unless scripted otherwise.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core_fileio.h"
#include "pgm_chain_element.h"

enum PGM_PROGRAMMING_MODE : std::uint32_t {
  PGM_MODE_PASSIVE_SERIAL = 0,
  PGM_MODE_IN_SOCKET = 1,
  PGM_MODE_JTAG = 2,
  PGM_MODE_ACTIVE_SERIAL = 3,
};

enum PGM_UPDATE_DEVICE_CODE : std::uint32_t {
  PGM_UPDATE_DEVICE_KEEP = 0,
  PGM_UPDATE_DEVICE_REPLACE = 1,
  PGM_UPDATE_DEVICE_CANCEL = 2,
};

typedef PGM_UPDATE_DEVICE_CODE (*PGM_UPDATE_DEVICE_FN)(const char*, const char*, const char*);

struct PGMIO_FILE_OPTIONS {
  std::uint32_t flags = 0;
  std::string output_type;
  // Option values by the library's option number (0 for an option never
  // set).
  std::map<int, std::uint32_t> values;
  std::uint32_t get_option_value(int option) const {
    auto it = values.find(option);
    return it != values.end() ? it->second : 0;
  }
  void set_option_value(int option, std::uint32_t value) { values[option] = value; }
  std::uint8_t user_code_flags = 0;  // bit 1: the checksum serves as user code
  std::uint8_t increment_flags = 0;  // bit 0: the user code is incremented automatically
  std::string clock_frequency;       // "" when the file gives none
  double clock_divide_factor = 1.0;
  std::uint32_t start_address = 0;
  std::uint8_t direction = 1;  // bit 0: addresses count up
  // Configuration scheme and output path of a programming file that was
  // read (0 and "" when none).
  std::uint32_t config_scheme = 0;
  std::string output_path;
  // The configuration device a setup file names ("" when none).
  std::string configuration_eprom;
  const std::string& get_configuration_eprom() const { return configuration_eprom; }
};

class PGMIO_CDF {
 public:
  static bool read(const FIO_PATH& path, PGM_PROGRAMMING_MODE* mode, std::vector<PGM_CHAIN_ELEMENT*>* chain,
                   PGM_UPDATE_DEVICE_FN update_device, bool flag);
  static bool write(const FIO_PATH& path, PGM_PROGRAMMING_MODE mode, const std::vector<PGM_CHAIN_ELEMENT*>& chain);
};

class PGMIO_CCF;

class PGMIO_F2P {
 public:
  // Writes the conversion's output and the side files its flags ask for
  // (pgmio_convert.cpp describes what the stand-in writes).  False, with
  // the reason in pgmio_stub_last_error, when an input cannot be read or
  // a file cannot be written.
  static bool convert_sram_files(PGMIO_CCF* configuration);
  static bool convert_sram_files(const std::vector<PGM_CHAIN_ELEMENT*>& chain, const PGMIO_FILE_OPTIONS& options,
                                 const char* output_path);
  // The elements' programming data one after the other, in chain order, as
  // one stream; *ok false (and null) when an element has no data.
  static PGMIO_BIT_VECTOR* create_concatenated_bitstream(const std::vector<PGM_CHAIN_ELEMENT*>* chain, bool* ok,
                                                         bool flag1, bool flag2, PGMIO_CONFIG_SCHEME scheme);
  static PGMIO_BIT_VECTOR* create_concatenated_bitstream(PGM_CHAIN_ELEMENT* element, bool* ok, bool flag1,
                                                         bool flag2, bool flag3, PGMIO_CONFIG_SCHEME scheme);
};

// Why the last conversion or partial-reconfiguration operation failed, in
// words for the user ("" after a success).
std::string pgmio_last_conversion_error();

class PGMIO_SVF {
 public:
  PGMIO_SVF(int value1, bool flag, std::uint32_t frequency, int value2, bool flag2);
  bool create_output_file(const std::vector<PGM_CHAIN_ELEMENT*>& chain, std::string text, const char* path);
};

class PGMIO_JAM {
 public:
  PGMIO_JAM() = default;
  void set_examine(bool examine, std::uint32_t position) {
    m_examine = examine;
    m_position = position;
  }
  void set_blank_check_pass(bool pass) { m_blank_pass = pass; }
  void set_fourth_flag(bool flag) { m_fourth = flag; }
  bool create_output_file(const std::vector<PGM_CHAIN_ELEMENT*>& chain, const char* path, bool flag);

 private:
  bool m_examine = false;
  std::uint32_t m_position = 0;
  bool m_blank_pass = false;
  bool m_fourth = false;
};

class PGMIO_DEVICE_FILE_READER {
 public:
  // Reads a programming file: fills the checksum field, a new bitfield
  // (owned by the caller) and the file's device.  The stand-in answers the
  // scripted result and the data set with pgmio_stub_set_file.
  static bool read_file(const char* path, std::uint64_t* checksum, PGMIO_BITFIELD** bitfield, PGM_DEVICE** device,
                        const char* path2, void* o1, void* o2, bool o3, void* o4, bool o5, void* o6, void* o7);
};

// Stand-in control.
const std::vector<std::string>& pgmio_stub_log();
// Records a call of another part of the stand-in; its scripted result.
bool pgmio_stub_record(const std::string& operation, const std::string& arguments);
void pgmio_stub_clear();
// Why the last conversion of the stand-in failed ("" after a success).
std::string pgmio_stub_last_error();
// Next call of `operation` (e.g. "PGMIO_CDF::read") answers `result`.
void pgmio_stub_script_result(const std::string& operation, bool result);
// What PGMIO_DEVICE_FILE_READER::read_file gives for `path`.
void pgmio_stub_set_file(const std::string& path, const std::string& device_name, std::vector<std::uint8_t> data,
                         std::uint64_t bit_count);
// The element flags and flash children that PGM_CHAIN_ELEMENT::create_chain_element
// gives an element of that file (set after pgmio_stub_set_file).
void pgmio_stub_set_file_children(const std::string& path, std::uint32_t flags,
                                  const std::vector<PGM_CHAIN_ELEMENT::CHILD>& children);
// The byte code that PGMIO_JAM::create_output_file writes (none: the file
// stays as it is) and the STAPL device type of what it writes.  An element
// whose path names such a written file gets its byte code from
// PGM_CHAIN_ELEMENT::create_chain_element.
void pgmio_stub_set_jam_program(std::vector<std::uint8_t> byte_code, std::uint32_t device_type);
// The operation masks of the elements of each chain PGMIO_JAM wrote, in
// order ("4 0 0": a blank check on the first element of three).
const std::vector<std::string>& pgmio_stub_jam_chains();
// Programming data that PGM_CHAIN_ELEMENT::create_chain_element gives an
// element of the named device that has none.
void pgmio_stub_set_device_data(const std::string& device_name, const PGMIO_PCF_INFO& info);
