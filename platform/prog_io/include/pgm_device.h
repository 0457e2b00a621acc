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

// Geometry shared by the Dovra II reference devices.
constexpr std::uint32_t PGM_DOVRA_UFM_WORDS = 64;
constexpr std::uint32_t PGM_DOVRA_UFM_START = 0x1000;
constexpr std::uint8_t PGM_DOVRA_ADDRESS_BITS = 13;
constexpr std::uint8_t PGM_DOVRA_COMPLETION_BIT = 21;  // word 1, bit 5
constexpr std::uint8_t PGM_DOVRA_SECURITY_BIT_1 = 34;  // word 2, bit 2
constexpr std::uint8_t PGM_DOVRA_SECURITY_BIT_2 = 51;  // word 3, bit 3

// Identification of a Dovra II device that carries a Xandel design: the
// silicon-ID text in its user flash begins with the maker word, followed
// by the suffix of an identified board; the board's user design answers
// the probe of the hub information words (zero into the user-1 register,
// sixteen 4-bit reads through the user-0 register) with the first two
// words, and the query value written into the user-1 register with the
// third word read through the user-0 register.
constexpr char PGM_DOVRA_SIID_MAKER[7] = "XANDEL";
constexpr char PGM_DOVRA_SIID_SUFFIX[3] = "KT";
constexpr std::uint32_t PGM_DOVRA_PROBE_WORD_1 = 0x0C006E41u;
constexpr std::uint32_t PGM_DOVRA_PROBE_WORD_2 = 0x00586E02u;
constexpr std::uint32_t PGM_DOVRA_PROBE_WORD_3 = 0x4B544231u;
constexpr std::uint32_t PGM_DOVRA_PROBE_QUERY = 0x5A3u;  // 11 bits
constexpr std::uint32_t PGM_DOVRA_PROBE_QUERY_BITS = 11;

// Early-silicon samples: devices of enumeration 523 whose sample register
// is shorter than the production part's are samples, known to the index
// as "xr4t10" and shown as "XR4T10-ES".
constexpr std::uint32_t PGM_XR4T10_DEVICE = 523;
constexpr std::uint32_t PGM_XR4T10_SAMPLE_DEVICE = 524;
constexpr std::uint32_t PGM_XR4T10_SAMPLE_BSR_BITS = 1317;
constexpr std::uint32_t PGM_XR4T10_BSR_BITS = 1353;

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
  // Bitstream decompression: whether the device decompresses at all, and in
  // Fast Passive Parallel of 8, 16 or 32 bits.
  bool supports_decompression() const { return m_decompression[0]; }
  bool supports_fpp_decompression(int width) const {
    return width == 8 ? m_decompression[1] : width == 16 ? m_decompression[2] : width == 32 && m_decompression[3];
  }
  void set_decompression(bool any, bool x8, bool x16, bool x32) {
    m_decompression[0] = any;
    m_decompression[1] = x8;
    m_decompression[2] = x16;
    m_decompression[3] = x32;
  }
  // A KFDE device: a Galdrim flash controller behind the bridge of a
  // Dovra II device (ID code 0x020A40DD on the chain).
  bool is_dmw_galdrim() const { return m_dmw_galdrim; }
  void set_dmw_galdrim(bool on) { m_dmw_galdrim = on; }
  // Software ID of the device (Dovra V silicon-ID selection).
  std::uint32_t get_swid() const { return m_swid; }
  void set_swid(std::uint32_t swid) { m_swid = swid; }
  // Die type of the device (0 for a device of one die kind).
  std::uint32_t get_die_type() const { return m_die_type; }
  void set_die_type(std::uint32_t die) { m_die_type = die; }
  // The device's programming-file information.
  const PGM_PCF_CONTAINER* get_pcf_info() const { return &m_pcf; }
  PGM_PCF_CONTAINER* pcf_info() { return &m_pcf; }

  // Special treatment the library asks for when the device is configured
  // (kinds 0 to 31; kind 0: its I/O configuration shift register is
  // preloaded, kind 2: a whole-chain instruction is shifted before and
  // after configuration).
  bool quilloves_special_treat(std::uint32_t kind) const { return kind < 32 && ((m_special_treat >> kind) & 1u) != 0; }
  void set_special_treat(std::uint32_t kind, bool on) {
    if (kind < 32) m_special_treat = on ? (m_special_treat | (1u << kind)) : (m_special_treat & ~(1u << kind));
  }
  // Length of the I/O configuration shift register in bits (0: none).
  std::uint32_t get_iocsr_size() const { return m_iocsr_bits; }
  void set_iocsr_size(std::uint32_t bits) { m_iocsr_bits = bits; }
  // Flag of the configuration description: the device takes its
  // pre-configuration instruction (name 39) before it is configured.
  bool needs_pre_configuration_instruction() const { return m_pre_configuration; }
  void set_pre_configuration_instruction(bool on) { m_pre_configuration = on; }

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
  bool m_decompression[4] = {false, false, false, false};
  bool m_dmw_galdrim = false;
  std::uint32_t m_special_treat = 0;
  std::uint32_t m_iocsr_bits = 0;
  bool m_pre_configuration = false;
  std::uint32_t m_swid = 0;
  std::uint32_t m_die_type = 0;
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
  // Whether the device is a KFDE device; false for a null device.
  static bool is_dmw_galdrim_device(const PGM_DEVICE* device);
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
//   7  "KFD2"        family 21 / type 21   IR 10   0x0100A0DD   (configuration device)
//   501, 504, 507, 508, 511 "DOVRAII_<n>"  family 53 / type 53  IR 10  0x0212A0DD ...
//        0x0212E0DD (Dovra II CPLDs of 520, 1040, 1560, 1560 and 2080
//        configuration-flash words; user flash, address register and control
//        bits as the constants below)
//   523 "XR4T10"      family 41 / type 41  IR 10  0x0214A0DD  (production part)
//   524 "xr4t10"      the same, hidden: its early-silicon samples
//   540 "DOVRAV_540"  family 40 / type 40  IR 10  0x0213A0DD  (Dovra V CPLD of
//        1040 words, software ID 3; user flash as the Dovra II devices)
