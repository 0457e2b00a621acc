#include <cstdio>
#include <memory>
#include <mutex>

#include "pgm_device.h"

std::uint32_t pgm_default_instruction_code(PGM_INSTR_NAME name) {
  switch (name) {
    case 0: return 0x3FF;
    case 1: return 0x005;
    case 2: return 0x006;
    case 3: return 0x00F;
    case 4: return 0x00A;
    case 5: return 0x00D;
    case 9: return 0x010;
    case 11: return 0x002;
    case 13: return 0x0F2;
    case 14: return 0x011;
    case 15: return 0x00B;
    case 16: return 0x0F4;
    case 17: return 0x0F5;
    case 18: return 0x003;
    case 21: return 0x013;
    case 22: return 0x00E;
    case 23: return 0x00C;
    case 24: return 0x2CC;
    case 25: return 0x201;
    default: return name < PGM_INSTR_COUNT ? 0x020 + name : PGM_INSTR_NO_CODE;
  }
}

PGM_JTAG_INFO::PGM_JTAG_INFO(std::uint32_t ir_length) : m_ir_length(ir_length) {}

PGM_IDCODE PGM_JTAG_INFO::idcode(std::uint32_t index) const {
  return index < m_idcodes.size() ? m_idcodes[index] : PGM_IDCODE{0, 0};
}

bool PGM_JTAG_INFO::compare_idcode(const PGM_BIT_ARRAY& read) const {
  if (read.n_bits() < 32) return false;
  std::uint32_t value = read.get_data_in_dword(0, 32);
  for (const PGM_IDCODE& c : m_idcodes)
    if ((value & c.mask) == (c.value & c.mask)) return true;
  return false;
}

std::uint32_t PGM_JTAG_INFO::instruction_code(PGM_INSTR_NAME name) const {
  for (const auto& c : m_codes)
    if (c.first == name) return c.second;
  if (name == PGM_INSTR_BYPASS) return (m_ir_length >= 32 ? 0xFFFFFFFFu : (1u << m_ir_length) - 1u);
  return pgm_default_instruction_code(name);
}

void PGM_JTAG_INFO::set_instruction_code(PGM_INSTR_NAME name, std::uint32_t code) {
  for (auto& c : m_codes)
    if (c.first == name) {
      c.second = code;
      return;
    }
  m_codes.emplace_back(name, code);
}

PGM_DEVICE::PGM_DEVICE(std::string name, DEV_DEVICE_ENUM device_enum, std::uint32_t user_family_type,
                       std::uint32_t family, PGM_JTAG_INFO jtag_info)
    : m_name(std::move(name)),
      m_enum(device_enum),
      m_user_family_type(user_family_type),
      m_family(family),
      m_jtag(std::move(jtag_info)) {}

namespace {

struct Index {
  std::recursive_mutex lock;
  std::vector<std::unique_ptr<PGM_DEVICE>> devices;
  bool seeded = false;
};

PGM_DEVICE make(const char* name, DEV_DEVICE_ENUM e, std::uint32_t family, std::uint32_t ir, std::uint32_t idcode) {
  PGM_JTAG_INFO info(ir);
  if (idcode != 0) info.add_idcode(idcode, 0x0FFFFFFFu);  // the version nibble may differ
  return PGM_DEVICE(name, e, family, family, info);
}

// Dovra II and Dovra V reference devices: configuration-flash words, and the
// silicon IDs they accept (text, then the revision in byte 9; 507 and 508
// also accept a revision 0 that needs ten erase pulses).  A Dovra V device
// selects its IDs by its software ID: it accepts the IDs flagged 1 whose
// byte 9 is that software ID, and lists one ID flagged 0 that only the
// compatibility switch of a chain element lets it match.
struct DOVRA_REFERENCE {
  const char* name;
  DEV_DEVICE_ENUM device_enum;
  std::uint32_t idcode;
  std::uint32_t cfm_words;
  bool ten_pulse_revision;
  std::uint32_t family;
  std::uint32_t swid;
};
const DOVRA_REFERENCE kDovraReferences[] = {
    {"DOVRAII_501", 501, 0x0212A0DD, 520, false, 53, 0},  {"DOVRAII_504", 504, 0x0212B0DD, 1040, false, 53, 0},
    {"DOVRAII_507", 507, 0x0212C0DD, 1560, true, 53, 0},  {"DOVRAII_508", 508, 0x0212D0DD, 1560, true, 53, 0},
    {"DOVRAII_511", 511, 0x0212E0DD, 2080, false, 53, 0}, {"DOVRAV_540", 540, 0x0213A0DD, 1040, false, 40, 3},
};

std::unique_ptr<PGM_DEVICE> make_dovra(const DOVRA_REFERENCE& r) {
  auto device = std::make_unique<PGM_DEVICE>(make(r.name, r.device_enum, r.family, 10, r.idcode));
  device->set_swid(r.swid);
  PGMIO_PCF_FILE_INFO info(static_cast<std::uint64_t>(r.cfm_words) * 16u);
  PGMIO_DRUMLOW_CONSTANTS record;
  record.ufm_bits = PGM_DOVRA_UFM_WORDS * 16u;
  record.ufm_start = PGM_DOVRA_UFM_START;
  record.address_length = PGM_DOVRA_ADDRESS_BITS;
  record.completion_bit = PGM_DOVRA_COMPLETION_BIT;
  record.security_bit_1 = PGM_DOVRA_SECURITY_BIT_1;
  record.security_bit_2 = PGM_DOVRA_SECURITY_BIT_2;
  std::vector<std::uint8_t> ids;
  std::vector<std::uint8_t> flags;
  auto add_id = [&](std::uint8_t revision, std::uint8_t flag) {
    char text[9];
    std::snprintf(text, sizeof text, "DV%u-%04u", r.family == 40 ? 5u : 2u, static_cast<unsigned>(r.device_enum));
    for (int i = 0; i < 8; ++i) ids.push_back(static_cast<std::uint8_t>(text[i]));
    ids.push_back(0);
    ids.push_back(revision);
    flags.push_back(flag);
  };
  if (r.family == 40) {
    add_id(static_cast<std::uint8_t>(r.swid), 1);
    add_id(static_cast<std::uint8_t>(r.swid + 2), 1);
    add_id(static_cast<std::uint8_t>(r.swid + 4), 0);
  } else {
    add_id(1, 0);
    if (r.ten_pulse_revision) add_id(0, 0);
  }
  record.n_silicon_ids = static_cast<std::uint8_t>(flags.size());
  record.silicon_id_bits = static_cast<std::uint16_t>(ids.size() * 8u);
  info.set_drumlow_constants(record, ids, flags);
  device->pcf_info()->add_pcf_file_info(r.name, info);
  return device;
}

Index& index() {
  static Index* x = new Index;
  std::lock_guard<std::recursive_mutex> g(x->lock);
  if (!x->seeded) {
    x->seeded = true;
    const PGM_DEVICE builtin[] = {
        make("FPGA_C10", 1, 1, 10, 0x020B10DD), make("FPGA_C20", 2, 2, 10, 0x020F30DD),
        make("CPLD_M2", 3, 20, 10, 0x020A50DD), make("KFDS16", 4, 10, 0, 0),
        make("CFI_FLASH", 5, 33, 0, 0),         make("NOID_DEV", 6, 5, 6, 0),
        make("KFD2", 7, 21, 10, 0x0100A0DD),
    };
    for (const PGM_DEVICE& d : builtin) x->devices.push_back(std::make_unique<PGM_DEVICE>(d));
    for (const DOVRA_REFERENCE& r : kDovraReferences) x->devices.push_back(make_dovra(r));
    x->devices.push_back(std::make_unique<PGM_DEVICE>(make("XR4T10", PGM_XR4T10_DEVICE, 41, 10, 0x0214A0DD)));
    x->devices.push_back(std::make_unique<PGM_DEVICE>(make("xr4t10", PGM_XR4T10_SAMPLE_DEVICE, 41, 10, 0x0214A0DD)));
    x->devices.back()->set_hidden(true);
  }
  return *x;
}

}  // namespace

PGM_DEVICE* PGM_DEVICE_INDEX::lookup_device(const char* name) {
  if (name == nullptr) return nullptr;
  Index& x = index();
  std::lock_guard<std::recursive_mutex> g(x.lock);
  for (auto& d : x.devices)
    if (std::string(d->get_name()) == name) return d.get();
  return nullptr;
}

PGM_DEVICE* PGM_DEVICE_INDEX::lookup_device(DEV_DEVICE_ENUM device_enum) {
  Index& x = index();
  std::lock_guard<std::recursive_mutex> g(x.lock);
  for (auto& d : x.devices)
    if (d->get_device_enum() == device_enum && device_enum != DEV_DEVICE_NONE) return d.get();
  return nullptr;
}

PGM_DEVICE* PGM_DEVICE_INDEX::lookup_unknown_device(std::uint32_t idcode, bool create) {
  Index& x = index();
  std::lock_guard<std::recursive_mutex> g(x.lock);
  PGM_BIT_ARRAY read;
  read.copy(idcode, 32);
  for (auto& d : x.devices)
    if (d->get_jtag_info()->compare_idcode(read)) return d.get();
  if (!create || idcode == 0) return nullptr;
  char name[32];
  std::snprintf(name, sizeof name, "UNKNOWN_%08X", idcode);
  PGM_JTAG_INFO info(PGM_INSTR_DEFAULT_IR_LENGTH);
  info.add_idcode(idcode);
  auto device = std::make_unique<PGM_DEVICE>(name, DEV_DEVICE_NONE, 58, 58, info);
  device->set_user_device(true);
  x.devices.push_back(std::move(device));
  return x.devices.back().get();
}

bool PGM_DEVICE_INDEX::remove_user_device(PGM_DEVICE* device) {
  Index& x = index();
  std::lock_guard<std::recursive_mutex> g(x.lock);
  for (auto it = x.devices.begin(); it != x.devices.end(); ++it) {
    if (it->get() != device) continue;
    if (!device->is_user_device()) return false;
    x.devices.erase(it);
    return true;
  }
  return false;
}

PGM_DEVICE* PGM_DEVICE_INDEX::add_device(const PGM_DEVICE& device) {
  Index& x = index();
  std::lock_guard<std::recursive_mutex> g(x.lock);
  x.devices.push_back(std::make_unique<PGM_DEVICE>(device));
  return x.devices.back().get();
}

std::vector<PGM_DEVICE*> PGM_DEVICE_INDEX::get_device_list() {
  Index& x = index();
  std::lock_guard<std::recursive_mutex> g(x.lock);
  std::vector<PGM_DEVICE*> out;
  out.reserve(x.devices.size());
  for (auto& d : x.devices) out.push_back(d.get());
  return out;
}

bool PGM_DEVICE_INDEX::enable_asc_device(const PGM_DEVICE* device, bool) {
  return device != nullptr && device->is_asc_enabled();
}

bool PGM_DEVICE_INDEX::is_tsu_galdrim_device(const char* name) {
  const PGM_DEVICE* device = lookup_device(name);
  return device != nullptr && device->is_tsu_galdrim();
}

bool PGM_DEVICE_INDEX::is_dmw_galdrim_device(const PGM_DEVICE* device) {
  return device != nullptr && device->is_dmw_galdrim();
}

void PGM_DEVICE_INDEX::clear() {
  Index& x = index();
  std::lock_guard<std::recursive_mutex> g(x.lock);
  x.devices.clear();
}

void PGM_DEVICE_INDEX::reset() {
  Index& x = index();
  std::lock_guard<std::recursive_mutex> g(x.lock);
  x.devices.clear();
  x.seeded = false;
  index();
}

std::uint32_t PGM_DEVICE_INDEX::size() {
  Index& x = index();
  std::lock_guard<std::recursive_mutex> g(x.lock);
  return static_cast<std::uint32_t>(x.devices.size());
}

// ---------------------------------------------------------------------------
// Programming-file information.

const std::vector<PGMIO_PCF_FILE_INFO>& PGM_PCF_CONTAINER::get_pcf_file_info(const char* device_name) const {
  static const std::vector<PGMIO_PCF_FILE_INFO> none;
  auto it = m_lists.find(device_name != nullptr ? device_name : "");
  return it != m_lists.end() ? it->second : none;
}

void PGM_PCF_CONTAINER::add_pcf_file_info(const char* device_name, const PGMIO_PCF_FILE_INFO& info) {
  m_lists[device_name != nullptr ? device_name : ""].push_back(info);
}

// ---------------------------------------------------------------------------
// User-defined flash parts.

#include "pgm_user_flash.h"

namespace {

std::vector<FLASH_DEVICE>& user_flash() {
  static std::vector<FLASH_DEVICE>* list = new std::vector<FLASH_DEVICE>;
  return *list;
}

}  // namespace

const std::vector<FLASH_DEVICE>& PGM_USER_FLASH::get_user_defined_flash() { return user_flash(); }
void PGM_USER_FLASH::add_user_defined_flash(const FLASH_DEVICE& flash) { user_flash().push_back(flash); }
void PGM_USER_FLASH::clear() { user_flash().clear(); }
