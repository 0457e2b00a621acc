#include "devdb_loc.h"

#include <strings.h>

namespace {
bool valid_pin(const std::string& pin) {
  if (pin.empty()) return false;
  for (char c : pin)
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') return false;
  return true;
}
}  // namespace

bool dloc_extract_pin_name_from_location_string(const char* location, std::string* pin) {
  if (pin != nullptr) pin->clear();
  if (location == nullptr || strncasecmp(location, "PIN_", 4) != 0) return false;
  const std::string name = location + 4;
  if (!valid_pin(name)) return false;
  if (pin != nullptr) *pin = name;
  return true;
}

bool dloc_create_location_string_from_pin_name(const char* pin, std::string* location, bool upper_case) {
  if (location != nullptr) location->clear();
  if (pin == nullptr || !valid_pin(pin)) return false;
  std::string name = pin;
  if (upper_case)
    for (char& c : name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (location != nullptr) *location = "PIN_" + name;
  return true;
}
