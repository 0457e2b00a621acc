// The DQS generator's phase-shift numbers: hundredths of a degree or -1,
// never anything else; a text of digits alone is its number times 100.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tzl_mrvdqs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const int hundredths = TZL_MRVDQS::phase_shift_to_hundredths(text);
    if (hundredths < -1)
        std::abort();
    if (!text.empty() && text.size() <= 7 && text.find_first_not_of("0123456789") == std::string::npos &&
        hundredths != std::atoi(text.c_str()) * 100)
        std::abort();  // a whole number read wrongly
    return 0;
}
