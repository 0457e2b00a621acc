// Override files of the flash programmer.  Every section loaded must be
// selectable with its keys and values readable; a file that fails leaves
// what it loaded before the error intact.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "override.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::string path = FUZZ_SCRATCH::instance().write("quaro2-flash-override.txt", data, size);
    OVERRIDE::discard_loaded();
    OVERRIDE::load_file(path.c_str());
    for (const OVERRIDE::SECTION &section : OVERRIDE::s_loaded) {
        if (section.name == nullptr || section.pairs.empty() || section.pairs.back().key != nullptr)
            std::abort();
        OVERRIDE reader;
        if (!reader.select_section(section.name))
            std::abort();
        for (const char *key = reader.next_key(true); key != nullptr; key = reader.next_key(false))
            if (reader.get_value(key) == nullptr)
                std::abort();
    }
    OVERRIDE::discard_loaded();
    return 0;
}
