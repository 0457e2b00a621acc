#include "cut_devdb.h"

#include <map>

namespace {
struct MODE {
  std::uint32_t flags;
  std::string acf_value;
};
std::map<int, MODE>& modes() {
  static std::map<int, MODE> m;
  return m;
}
}  // namespace

void CUT_DEV_RESOURCE_UTIL::define_mode(int mode, std::uint32_t voltage_flags, const std::string& acf_value) {
  modes()[mode] = MODE{voltage_flags, acf_value};
}

void CUT_DEV_RESOURCE_UTIL::clear() { modes().clear(); }

bool CUT_DEV_RESOURCE_UTIL::find_configuration_device_support_voltage(int mode, std::uint32_t* flags,
                                                                      const DEV_DEVICE*) {
  auto it = modes().find(mode);
  if (it == modes().end()) return false;
  if (flags != nullptr) *flags = it->second.flags;
  return true;
}

std::string CUT_DEV_RESOURCE_UTIL::pgm_mode_to_acf_value(int mode) {
  auto it = modes().find(mode);
  return it != modes().end() ? it->second.acf_value : std::string();
}
