// Chain check and device legality: which devices a programming mode may
// touch, and with which operations.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core_fileio.h"
#include "core_ini.h"
#include "core_msg.h"
#include "pgme_diag.h"
#include "pgme_engine.h"
#include "pgme_msgs.h"

namespace {

const char* const kEngineCheckSource = "pgm/pgme/pgme_engine";

enum DEVICE_CLASS { CONFIGURED, NON_VOLATILE, SERIAL_CONFIGURATION, OTHER };

bool one_of(std::uint32_t value, std::initializer_list<std::uint32_t> set) {
  return std::find(set.begin(), set.end(), value) != set.end();
}

DEVICE_CLASS device_class(std::uint32_t user_family_type) {
  if (one_of(user_family_type, {1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 14, 15, 16, 17, 18,
                                22, 24, 25, 26, 27, 42, 44, 46, 47, 48, 49, 50, 51, 52, 56}))
    return CONFIGURED;
  if (one_of(user_family_type, {20, 21, 34, 35, 36, 37, 38, 40, 53, 54})) return NON_VOLATILE;
  if (user_family_type == 10) return SERIAL_CONFIGURATION;
  return OTHER;
}

// Examine must stand alone (bits in `allowed` may accompany it).
bool examine_alone(std::uint32_t ops, std::uint32_t allowed) {
  return (ops & PGM_OP_EXAMINE) == 0 || (ops & ~(PGM_OP_EXAMINE | allowed)) == 0;
}

bool element_is_legal(PGM_PROGRAMMING_MODE mode, const PGM_CHAIN_ELEMENT* element) {
  const std::uint32_t ops = element->get_operation_mask() & ~0x200u;
  const PGM_DEVICE* device = element->get_device();
  const std::uint32_t type = device != nullptr ? device->get_user_family_type() : 0xFFFFFFFFu;
  switch (device_class(type)) {
    case CONFIGURED:
      return mode == PGM_MODE_PASSIVE_SERIAL || (mode == PGM_MODE_JTAG && (ops == 0 || ops == PGM_OP_PROGRAM));
    case NON_VOLATILE:
      return (mode == PGM_MODE_IN_SOCKET || mode == PGM_MODE_JTAG) && examine_alone(ops, 0x40);
    case SERIAL_CONFIGURATION:
      if (mode == PGM_MODE_IN_SOCKET || mode == PGM_MODE_ACTIVE_SERIAL) return examine_alone(ops, 0);
      if (mode == PGM_MODE_JTAG && element->is_sfl()) {
        if (element->get_n_children() != 1)
          MSG_INTERNAL_ERROR::report("element->get_n_children() == 1", PGME_MODULE, kEngineCheckSource, __LINE__);
        return examine_alone(element->get_child_operation_mask(0), 0);
      }
      return false;
    case OTHER:
    default:
      if (type < 59 && ops == 0) return true;
      return device != nullptr && std::strcmp(device->get_name(), "MULTIPLE") == 0;
  }
}

// What an illegal element asks for, in words: "device 2 (QX2C35) can't take
// program and verify in JTAG mode".
std::string refusal_text(PGM_PROGRAMMING_MODE mode, const PGM_CHAIN_ELEMENT* element, std::size_t index) {
  static const struct {
    std::uint32_t bit;
    const char* name;
  } kOperations[] = {{PGM_OP_PROGRAM, "program"}, {PGM_OP_VERIFY, "verify"},   {PGM_OP_BLANK_CHECK, "blank-check"},
                     {PGM_OP_EXAMINE, "examine"}, {PGM_OP_SECURE, "secure"},   {PGM_OP_CHECKSUM, "checksum"},
                     {0x40, "ISP clamp"},         {PGM_OP_ERASE, "erase"}};
  static const char* const kModes[] = {"passive serial", "in-socket", "JTAG", "active serial"};
  std::uint32_t ops = element->get_operation_mask() & ~0x200u;
  // A serial flash loader's element asks through its flash child.
  if (mode == PGM_MODE_JTAG && element->is_sfl() && element->get_n_children() == 1)
    ops |= element->get_child_operation_mask(0);
  std::vector<const char*> names;
  for (const auto& op : kOperations)
    if ((ops & op.bit) != 0) names.push_back(op.name);
  std::string asked;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) asked += i + 1 == names.size() ? " and " : ", ";
    asked += names[i];
  }
  const PGM_DEVICE* device = element->get_device();
  const std::string named =
      "device " + std::to_string(index + 1) + " (" + (device != nullptr ? device->get_name() : "no device") + ")";
  if (asked.empty()) return named + " can't be used in " + kModes[mode] + " mode";
  return named + " can't take " + asked + " in " + kModes[mode] + " mode";
}

[[noreturn]] void unsupported_family() {
  MSG_INTERNAL_ERROR::report("Unsupported family", PGME_MODULE, kEngineCheckSource, __LINE__);
}

}  // namespace

bool PGME_PROGRAMMER::check_chain(PGM_PROGRAMMING_MODE mode, std::vector<PGM_CHAIN_ELEMENT*>* chain) {
  for (std::size_t i = 0; i < chain->size(); ++i) {
    PGM_CHAIN_ELEMENT* element = (*chain)[i];
    element->set_position(static_cast<std::uint32_t>(i));
    if (!element_is_legal(mode, element)) {
      pgme_debug_log("Illegal device chain");
      // The run ends here: the user is told which device and what.
      pgme_post(make_msg_EPGME_PROCESSING_ERROR(refusal_text(mode, element, i).c_str()));
      return false;
    }
  }
  return true;
}

bool PGME_PROGRAMMER::device_is_legal(PGM_PROGRAMMING_MODE mode, const PGM_DEVICE* device, std::uint32_t* legal_mask,
                                      const std::string& extension, bool file_required) {
  if (device == nullptr) MSG_INTERNAL_ERROR::report("device != NULL", PGME_MODULE, kEngineCheckSource, __LINE__);
  if (legal_mask == nullptr) MSG_INTERNAL_ERROR::report("legal_mask != NULL", PGME_MODULE, kEngineCheckSource, __LINE__);
  const std::string ext = (!extension.empty() && extension[0] == '.') ? extension : "." + extension;
  const std::uint32_t type = device->get_user_family_type();
  const std::uint32_t family = device->get_family();
  std::uint32_t mask = 0;

  switch (mode) {
    case PGM_MODE_PASSIVE_SERIAL:
      if (!device->is_always_configurable()) {
        if (family > 58) unsupported_family();
        if (ext != FIO_EXTENSION_TYPE_INFO::get_extension_string(85)) return false;
      }
      mask = 1;
      break;
    case PGM_MODE_IN_SOCKET:
      switch (type) {
        case 10:
        case 20:
        case 21:
        case 39:
        case 54:
          mask = 0x8F;
          break;
        case 34:
        case 36:
        case 37:
          mask = 0xBF;
          break;
        case 35:
        case 38:
          mask = 0x17;
          break;
        default:
          if (family > 58) unsupported_family();
          return false;
      }
      break;
    case PGM_MODE_JTAG:
      if (device->is_jtag_program_only()) {
        mask = 1;
        break;
      }
      switch (type) {
        case 10:
          if (ext == FIO_EXTENSION_TYPE_INFO::get_extension_string(99))
            mask = 0x8F;
          else if (ext == "." && !file_required)
            mask = 0x8C;
          else
            return false;
          break;
        case 20:
        case 21:
        case 33:
        case 39:
        case 54:
          mask = 0x8F;
          break;
        case 34:
        case 36:
          mask = 0xBF;
          break;
        case 35:
        case 38:
          mask = 0x17;
          break;
        case 37:
          mask = 0xFF;
          break;
        case 40:
        case 53:
          mask = 0xDF;
          break;
        default:
          if (family > 58) unsupported_family();
          if (family == 0 && !cfg_is_on("PGME_ALLOW_INVALID_FAMILY", false)) return false;
          mask = 0;
          break;
      }
      break;
    case PGM_MODE_ACTIVE_SERIAL:
      if (family != 10) return false;
      mask = 0x8F;
      break;
    default:
      MSG_INTERNAL_ERROR::report("Unsupported mode", PGME_MODULE, kEngineCheckSource, __LINE__);
  }
  *legal_mask = mask;
  return true;
}
