// The services of the programming-file library that read a STAPL program's
// bytes: the compressed-array codec and the note table.  The first byte
// chooses the format version and the output room.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pgmio_jbi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const int version = data[0] & 1;
    const std::uint32_t room = (data[0] >> 1) * 97u;
    // Copies of exactly the input's size, so that a read past the end is seen.
    std::vector<std::uint8_t> in(data + 1, data + size);
    std::vector<std::uint8_t> out(room);
    const std::uint32_t written = PGMIO_JBI_JTAG::jbi_uncompress(in.empty() ? nullptr : in.data(),
                                                                 static_cast<std::uint32_t>(in.size()),
                                                                 out.empty() ? nullptr : out.data(), room, version);
    if (written > room)
        std::abort();

    static const char *const keys[] = {"CREATOR", "DEVICE", "FILE", "", "STAPL_VERSION"};
    for (const char *key : keys) {
        char value[64];
        std::int32_t offset = 0;
        for (int i = 0; i < 4; ++i) {
            const int status = PGMIO_JBI_JTAG::jbi_get_note(in.empty() ? nullptr : in.data(),
                                                            static_cast<std::int32_t>(in.size()), &offset, key,
                                                            value, sizeof value);
            if (status != 0)
                break;
            if (std::memchr(value, '\0', sizeof value) == nullptr)
                std::abort();  // a value that is not terminated
        }
        {
            char small[4];
            PGMIO_JBI_JTAG::jbi_get_note(in.empty() ? nullptr : in.data(), static_cast<std::int32_t>(in.size()),
                                         nullptr, key, small, sizeof small);
        }
    }
    return 0;
}
