// Partial-reconfiguration bitstreams as the engine scans them for PR_DONE
// instructions: the first byte gives how many bits of the last byte count,
// the rest is the stream.  Nothing may be read past the data, and a found
// pair must lie inside the stream and its padding.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pgme_pr_algorithm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0 || size > (1u << 16))
        return 0;
    const std::vector<std::uint8_t> stream(data + 1, data + size);
    const std::uint32_t bytes = static_cast<std::uint32_t>(stream.size());
    const std::uint64_t bits = bytes == 0 ? 0 : std::uint64_t(bytes - 1) * 8 + (data[0] % 8) + 1;
    const std::uint32_t words = static_cast<std::uint32_t>((bits + 15) / 16);
    std::uint32_t first = 0xFFFFFFFFu;
    bool compressed = false;
    const bool two = PGME_PR_ALGORITHM::find_pr_done(stream.empty() ? nullptr : stream.data(), bytes, words, &first,
                                                     &compressed);
    if (two && first > words)
        std::abort();
    for (std::uint32_t i = 0; i < words; ++i)
        (void)PGME_PR_ALGORITHM::get_data_word(16 * i, stream.data(), bytes);
    return 0;
}
