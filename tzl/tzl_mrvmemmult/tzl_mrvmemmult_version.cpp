// The version entry of the memory-based multiplier's plug-in.
#include "tzl_mrvmemmult_version.h"

#include "tzl_korvel.h"
#include "tzl_korvelii.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_counter.h"
#include "tzl_mrvaccumulate.h"
#include "tzl_mrvsyncram.h"
#include "tzl_pendraii.h"
#include "tzl_util_nbl.h"

void get_tzl_mrvmemmult_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_mrvmemmult"] = TZL_MRVMEMMULT_BUILD_STAMP;
    // The name is only the key tested below; the function beside it makes the entry, so the two
    // must agree for the skip to work.
    const struct {
        const char *name;
        void (*entry)(NBL_VERSION_MAP &);
    } libraries[] = {{"tzl_mrvaccumulate", get_tzl_mrvaccumulate_version},
                     {"tzl_mrvsyncram", get_tzl_mrvsyncram_version},
                     {"tzl_pendraii", get_tzl_pendraii_version},
                     {"tzl_lpm_add_sub", get_tzl_lpm_add_sub_version},
                     {"tzl_lpm_counter", get_tzl_lpm_counter_version},
                     {"tzl_nbl", get_tzl_nbl_version},
                     {"tzl_korvel", get_tzl_korvel_version},
                     {"tzl_korvelii", get_tzl_korvelii_version},
                     {"tzl_util_nbl", get_tzl_util_nbl_version}};
    // The map is looked up again on every turn rather than once beforehand, because an entry
    // function called earlier receives the same map and may already have added a later name.
    for (const auto &library : libraries)
        if (!versions.count(library.name))
            library.entry(versions);
}
