#include "cut_devdb.h"

#include <map>

namespace {
struct MODE {
  std::uint64_t flags;
  std::string acf_value;
};
std::map<int, MODE>& modes() {
  static std::map<int, MODE> m;
  return m;
}
}  // namespace

void CUT_DEV_RESOURCE_UTIL::define_mode(int mode, std::uint64_t voltage_flags, const std::string& acf_value) {
  modes()[mode] = MODE{voltage_flags, acf_value};
}

void CUT_DEV_RESOURCE_UTIL::clear() { modes().clear(); }

bool CUT_DEV_RESOURCE_UTIL::find_configuration_device_support_voltage(int mode, bool* flags, const DEV_DEVICE*) {
  auto it = modes().find(mode);
  const std::uint64_t mask = it != modes().end() ? it->second.flags : 0;
  bool any = false;
  for (int v = 0; v < CUT_VOLTAGE_FLAG_COUNT; ++v) {
    const bool supported = ((mask >> v) & 1u) != 0;
    if (flags != nullptr) flags[v] = supported;
    any = any || supported;
  }
  return any;
}

std::string CUT_DEV_RESOURCE_UTIL::pgm_mode_to_acf_value(int mode) {
  auto it = modes().find(mode);
  return it != modes().end() ? it->second.acf_value : std::string();
}
