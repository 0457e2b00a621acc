// The digit texts of the I2C user-flash interface: the device-type prefix
// after its normalisation and an erase-address pattern, read at a digit
// count taken from the first byte. Every place reads as 0 or 1, and the
// text is accepted exactly when each place read holds "0" or "1".
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tzl_mrvufm_i2c.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int count = 1 + data[0] % 12;
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    bool ok = false;
    std::vector<int> digits = tzl_mrvufm_i2c_digits(text, count, ok);
    bool binary = static_cast<int>(text.size()) >= count;
    for (int i = 0; i < count; ++i) {
        char c = i < static_cast<int>(text.size()) ? text[static_cast<size_t>(i)] : '\0';
        if (c != '0' && c != '1')
            binary = false;
        if (digits.size() != static_cast<size_t>(count) || digits[static_cast<size_t>(i)] != (c == '1' ? 1 : 0))
            std::abort();
    }
    if (ok != binary)
        std::abort();
    std::string prefix = tzl_mrvufm_i2c_prefix(text);
    if (prefix.size() != 4)
        std::abort();
    tzl_mrvufm_i2c_digits(prefix, 4, ok);
    return 0;
}
