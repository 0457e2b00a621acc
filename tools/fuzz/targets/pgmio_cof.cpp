// Conversion setup files of the programming-file library.  A text either
// is refused with a reason or reads into a setup whose own text reads back
// into the same setup and is written the same way again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pgmio_cof.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::string text(reinterpret_cast<const char *>(data), size);
    PGMIO_COF_SETUP setup;
    std::string error;
    if (!pgmio_cof_parse(text, &setup, &error)) {
        if (error.empty())
            std::abort();  // a refusal must say why
        return 0;
    }
    if (setup.version < 1 || setup.version > PGMIO_COF_VERSION)
        std::abort();
    const std::string written = pgmio_cof_format(setup);
    PGMIO_COF_SETUP again;
    if (!pgmio_cof_parse(written, &again, &error))
        std::abort();  // what was written cannot be read back
    if (!(again == setup))
        std::abort();  // the setup changed on the way
    if (pgmio_cof_format(again) != written)
        std::abort();
    return 0;
}
