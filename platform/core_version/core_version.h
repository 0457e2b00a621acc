// Version strings of the suite, shown in generated headers and to hosts.
#ifndef CORE_VERSION_H
#define CORE_VERSION_H

#include <string>

std::string ver_get_version();
std::string ver_get_build_number_string();
std::string ver_get_build_date();
std::string ver_get_service_pack();
std::string ver_get_copyright_string();

#endif
