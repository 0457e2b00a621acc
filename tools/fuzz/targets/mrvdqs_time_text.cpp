// The DQS generator's time texts: a period in picoseconds or a refusal
// that leaves the output alone; a frequency never gives a negative period.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tzl_mrvdqs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    int period = -12345;
    const bool read = time_string_to_ps(text, period);
    if (!read && period != -12345)
        std::abort();  // a refusal that wrote
    if (read && text.size() > 3 && (text.compare(text.size() - 3, 3, "MHz") == 0 ||
                                    text.compare(text.size() - 3, 3, "mhz") == 0) && period < 0)
        std::abort();  // a frequency above 0 has a period of 0 or more
    return 0;
}
