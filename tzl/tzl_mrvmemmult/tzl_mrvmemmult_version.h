// The version entry of the memory-based multiplier's plug-in, which its
// generator classes share.
#ifndef TZL_MRVMEMMULT_VERSION_H
#define TZL_MRVMEMMULT_VERSION_H

#include <memory>

#include "nbl_generator.h"

#define TZL_MRVMEMMULT_BUILD_STAMP "2017:12:04:11:08:00:PN"

// Enters "tzl_mrvmemmult", then the libraries it builds on that are not in
// the inventory yet.
extern "C" void get_tzl_mrvmemmult_version(NBL_VERSION_MAP &versions);

// Tells gen of a temporary T, made with no parent and no text, and
// destroys it again.
template <class T, class... ARGS>
void tell_temporary(NBL_GENERATOR &gen, ARGS... args)
{
    std::unique_ptr<T> temporary(new T(nullptr, args...));
    gen.tell_inheritable(*temporary);
}

#endif
