// What the user-flash interface plug-ins (I2C, SPI, parallel) share: the
// case-blind comparison of parameter values, the settings they pass to the
// flash block and the libraries their version inventories name.
#ifndef TZL_MRVUFM_COMMON_H
#define TZL_MRVUFM_COMMON_H

#include <strings.h>

#include <string>

#include "nbl_generator.h"
#include "tzl_dovraii.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_counter.h"
#include "tzl_lpm_decode.h"
#include "tzl_lpm_mux.h"
#include "tzl_mrv_graycounter.h"

// Parameter values compare without regard to letter case.
inline bool tzl_mrvufm_same(const std::string &a, const char *b) { return strcasecmp(a.c_str(), b) == 0; }

// The flash block's content file: "none" for LPM_FILE "UNUSED".
inline std::string tzl_mrvufm_memory_file(const std::string &lpm_file)
{
    return tzl_mrvufm_same(lpm_file, "UNUSED") ? std::string("none") : lpm_file;
}

// The program and erase times the block receives: a value outside the
// block's range becomes the parameter's default, without a message.
inline int tzl_mrvufm_program_time(int value) { return value < 1600000 || value > 100000000 ? 1600000 : value; }
inline int tzl_mrvufm_erase_time(int value) { return value < 1600000 || value > 999999999 ? 500000000 : value; }

// Enters, after the plug-in's own stamp, the libraries it names that the
// inventory does not hold yet, in this order.
inline void tzl_mrvufm_enter_libraries(NBL_VERSION_MAP &versions)
{
    const struct {
        const char *name;
        void (*enter)(NBL_VERSION_MAP &);
    } libraries[] = {
        {"tzl_mrv_graycounter", get_tzl_mrv_graycounter_version},
        {"tzl_lpm_compare", get_tzl_lpm_compare_version},
        {"tzl_lpm_counter", get_tzl_lpm_counter_version},
        {"tzl_lpm_decode", get_tzl_lpm_decode_version},
        {"tzl_lpm_mux", get_tzl_lpm_mux_version},
        {"tzl_dovraii", get_tzl_dovraii_version},
        {"tzl_nbl", get_tzl_nbl_version},
    };
    for (const auto &library : libraries)
        if (!versions.count(library.name))  // the map ignores case
            library.enter(versions);
}

#endif
