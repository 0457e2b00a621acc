// String case conversion for paramodule names and parameters.
#ifndef PM_STRUTIL_H
#define PM_STRUTIL_H

#include <string>

std::string to_upper_case(const std::string &text);
std::string to_lower_case(const std::string &text);

#endif
