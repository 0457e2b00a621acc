#include "core_version.h"

std::string ver_get_version() { return "1.0"; }
std::string ver_get_build_number_string() { return "Build 100"; }
std::string ver_get_build_date() { return "12/14/2026"; }
std::string ver_get_service_pack() { return ""; }
std::string ver_get_copyright_string() { return "Copyright (C) 2026 The FPGA design suite developers"; }
