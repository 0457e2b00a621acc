// Small helpers of the converter's tests.
#ifndef CONVERT_TEST_SUPPORT_H
#define CONVERT_TEST_SUPPORT_H

#include <cctype>
#include <cstdint>
#include <string>

namespace convert_testing {

inline std::uint64_t mask(int width) { return width >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << width) - 1; }

// The text holds name as a whole identifier.
inline bool names(const std::string &text, const std::string &name)
{
    auto part = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; };
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        bool starts = at == 0 || !part(text[at - 1]);
        bool ends = at + name.size() >= text.size() || !part(text[at + name.size()]);
        if (starts && ends)
            return true;
    }
    return false;
}

}  // namespace convert_testing

#endif
