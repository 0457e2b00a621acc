// The settings file and the user settings file, from the same bytes; the
// user settings read must come back unchanged through a write and a read.
#include <cstdint>
#include <cstdlib>

#include "core_ini.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FUZZ_SCRATCH &scratch = FUZZ_SCRATCH::instance();
    const std::string path = scratch.write("settings.ini", data, size);

    cfg_reset_all();
    cfg_set_ini_file_path(path.c_str());
    if (!cfg_read_ini_file())
        std::abort();  // an existing file is always readable
    static const char *const names[] = {"pgme_pr_double_cycle", "erase_blocks", "PGME_X", "", "a"};
    for (const char *name : names) {
        cfg_is_on(name, true);
        cfg_get_int_value(name, -1);
        cfg_get_value(name, "none");
    }

    cfg_set_user_ini_file_path(path.c_str());
    if (!cfg_read_user_ini_file())
        std::abort();
    int before[8];
    for (int i = 0; i < 8; ++i)
        before[i] = cfg_get_user_ini_int_value(i * 11);
    const std::string copy = scratch.path("user.ini");
    cfg_set_user_ini_file_path(copy.c_str());
    if (!cfg_write_user_ini_file())
        std::abort();
    cfg_reset_all();
    cfg_set_user_ini_file_path(copy.c_str());
    if (!cfg_read_user_ini_file())
        std::abort();
    for (int i = 0; i < 8; ++i)
        if (cfg_get_user_ini_int_value(i * 11) != before[i])
            std::abort();  // the user file does not round-trip
    cfg_reset_all();
    return 0;
}
