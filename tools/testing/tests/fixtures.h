// Paths of the hand-written HDL the self-tests check.
#pragma once

#include <string>

inline std::string hdl_fixture(const std::string& name) {
  return std::string(TEST_SOURCE_DIR) + "/tests/hdl/" + name;
}
