// Version inventory entries of the floating-point operator plug-ins.
//
// Each of these plug-ins exports one version function that enters its own
// name with the common build stamp and then, for each library it links, in a
// fixed order, calls that library's version function when the inventory
// does not hold the library's name yet (names compare without regard to
// letter case). A library found present is left as it is, key and stamp.
#ifndef TZL_MRVFP_VERSION_H
#define TZL_MRVFP_VERSION_H

#include <initializer_list>

#include "less_c_string.h"

#define TZL_MRVFP_BUILD_STAMP "2017:12:04:11:08:00:PN"

// One linked library: its inventory name and its version function.
struct TZL_MRVFP_LINKED_LIBRARY {
    const char *name;
    void (*enter)(NBL_VERSION_MAP &versions);
};

inline void tzl_mrvfp_enter_version(NBL_VERSION_MAP &versions, const char *own_name,
                                    std::initializer_list<TZL_MRVFP_LINKED_LIBRARY> linked)
{
    versions[own_name] = TZL_MRVFP_BUILD_STAMP;
    // Looked up one by one: an entry that an earlier call added suppresses
    // the later call.
    for (const TZL_MRVFP_LINKED_LIBRARY &library : linked)
        if (versions.find(library.name) == versions.end())
            library.enter(versions);
}

#endif
