// Devices of the programming-file library: their JTAG description and the
// device index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pgm_bit_array.h"
#include "pgm_instr.h"
#include "pgmio_pcf.h"

struct PGM_IDCODE {
  std::uint32_t value;
  std::uint32_t mask;  // bits that must match
};

class PGM_JTAG_INFO {
 public:
  explicit PGM_JTAG_INFO(std::uint32_t ir_length = PGM_INSTR_DEFAULT_IR_LENGTH);

  std::uint32_t get_ir_length() const { return m_ir_length; }
  std::uint32_t n_idcodes() const { return static_cast<std::uint32_t>(m_idcodes.size()); }
  PGM_IDCODE idcode(std::uint32_t index) const;
  void add_idcode(std::uint32_t value, std::uint32_t mask = 0xFFFFFFFFu) { m_idcodes.push_back({value, mask}); }
  // True when the low 32 bits read from the chain equal one of the codes
  // under its mask (a read array of fewer than 32 bits never matches).
  bool compare_idcode(const PGM_BIT_ARRAY& read) const;
  // Whether the device may answer the chain scan with ID code 0.
  bool allows_zero_idcode() const { return m_allows_zero_idcode; }
  void set_allows_zero_idcode(bool allows) { m_allows_zero_idcode = allows; }

  // Instruction code of a name: the device's own, else the default table.
  std::uint32_t instruction_code(PGM_INSTR_NAME name) const;
  void set_instruction_code(PGM_INSTR_NAME name, std::uint32_t code);

 private:
  std::uint32_t m_ir_length;
  std::vector<PGM_IDCODE> m_idcodes;
  bool m_allows_zero_idcode = false;
  std::vector<std::pair<PGM_INSTR_NAME, std::uint32_t>> m_codes;
};

// Device enumeration of the index.
typedef std::uint32_t DEV_DEVICE_ENUM;
constexpr DEV_DEVICE_ENUM DEV_DEVICE_NONE = 0;

class PGM_DEVICE {
 public:
  PGM_DEVICE(std::string name, DEV_DEVICE_ENUM device_enum, std::uint32_t user_family_type, std::uint32_t family,
             PGM_JTAG_INFO jtag_info);

  const char* get_name() const { return m_name.c_str(); }
  DEV_DEVICE_ENUM get_device_enum() const { return m_enum; }
  // Code of the algorithms' family masks (below 64).
  std::uint32_t get_user_family_type() const { return m_user_family_type; }
  // Family code, 0 for an invalid family.
  std::uint32_t get_family() const { return m_family; }
  const PGM_JTAG_INFO* get_jtag_info() const { return &m_jtag; }
  PGM_JTAG_INFO* jtag_info() { return &m_jtag; }
  std::uint32_t get_ir_length() const { return m_jtag.get_ir_length(); }

  // Descriptor flags: may be configured in passive-serial mode whatever the
  // file / takes only programming in JTAG mode.
  bool is_always_configurable() const { return m_always_configurable; }
  bool is_jtag_program_only() const { return m_jtag_program_only; }
  void set_descriptor_flags(bool always_configurable, bool jtag_program_only) {
    m_always_configurable = always_configurable;
    m_jtag_program_only = jtag_program_only;
  }
  // Device kind code and further device number, used by socket adapters.
  std::uint32_t get_device_kind() const { return m_kind; }
  std::uint32_t get_device_number() const { return m_number; }
  void set_device_kind(std::uint32_t kind, std::uint32_t number) {
    m_kind = kind;
    m_number = number;
  }
  bool is_user_device() const { return m_user_device; }
  void set_user_device(bool user) { m_user_device = user; }
  // Hidden devices are kept in the index but offered in no device list.
  bool is_hidden() const { return m_hidden; }
  void set_hidden(bool hidden) { m_hidden = hidden; }
  // Serial configuration devices (family 10) the tools may offer, and
  // enhanced configuration devices of the TSU line (family 54).
  bool is_asc_enabled() const { return m_asc_enabled; }
  void set_asc_enabled(bool enabled) { m_asc_enabled = enabled; }
  bool is_tsu_galdrim() const { return m_tsu_galdrim; }
  void set_tsu_galdrim(bool tsu) { m_tsu_galdrim = tsu; }
  // The device's programming-file information.
  const PGM_PCF_CONTAINER* get_pcf_info() const { return &m_pcf; }
  PGM_PCF_CONTAINER* pcf_info() { return &m_pcf; }

 private:
  std::string m_name;
  DEV_DEVICE_ENUM m_enum;
  std::uint32_t m_user_family_type;
  std::uint32_t m_family;
  PGM_JTAG_INFO m_jtag;
  bool m_always_configurable = false;
  bool m_jtag_program_only = false;
  std::uint32_t m_kind = 0;
  std::uint32_t m_number = 0;
  bool m_user_device = false;
  bool m_hidden = false;
  bool m_asc_enabled = true;
  bool m_tsu_galdrim = false;
  PGM_PCF_CONTAINER m_pcf;
};

// The device index: the devices the library knows, and devices created for
// ID codes it does not know ("user devices").  Devices stay owned by the
// index.
class PGM_DEVICE_INDEX {
 public:
  static PGM_DEVICE* lookup_device(const char* name);
  static PGM_DEVICE* lookup_device(DEV_DEVICE_ENUM device_enum);
  // The device whose ID code matches `idcode`; with `create`, a new user
  // device "UNKNOWN_<code>" (family 58, user family type 58) is made for an
  // ID code no device matches.  Null when none.
  static PGM_DEVICE* lookup_unknown_device(std::uint32_t idcode, bool create);
  // Removes and destroys a user device; false for a built-in device or an
  // unknown pointer.
  static bool remove_user_device(PGM_DEVICE* device);
  // Adds a device (tests and device tables); the index owns it.
  static PGM_DEVICE* add_device(const PGM_DEVICE& device);
  // Every device of the index, in index order (hidden ones included).
  static std::vector<PGM_DEVICE*> get_device_list();
  // Whether a serial configuration device is offered; with `for_conversion`
  // the programming-file conversion asks.  False for a null device.
  static bool enable_asc_device(const PGM_DEVICE* device, bool for_conversion);
  // Whether the device of that name is an enhanced configuration device of
  // the TSU line; false for an unknown name.
  static bool is_tsu_galdrim_device(const char* name);
  // Removes every device, built-in ones included (tests that bring their
  // own device table); reset() brings the built-in devices back.
  static void clear();
  // Back to the built-in devices only.
  static void reset();
  static std::uint32_t size();
};

// Built-in devices (names are ours): enumeration, name, user family type,
// family, IR length, ID code.
//   1  "FPGA_C10"    family  1 / type  1   IR 10   0x020B10DD   (SRAM FPGA)
//   2  "FPGA_C20"    family  2 / type  2   IR 10   0x020F30DD   (SRAM FPGA)
//   3  "CPLD_M2"     family 20 / type 20   IR 10   0x020A50DD   (CPLD)
//   4  "KFDS16"      family 10 / type 10   IR  0   none         (serial flash)
//   5  "CFI_FLASH"   family 33 / type 33   IR  0   none         (loader flash)
//   6  "NOID_DEV"    family  5 / type  5   IR  6   none         (no ID code)
