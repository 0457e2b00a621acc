// get_inheritable for a generator that builds sub-generators of the given
// classes: a temporary of each class (no parent, no text, 0) is handed to
// tell_inheritable, one after the other, in the order of the list.
#ifndef TZL_TELL_INHERITABLE_H
#define TZL_TELL_INHERITABLE_H

#include "nbl_generator.h"

template <class SUB>
void tzl_tell_inheritable_one(NBL_GENERATOR &gen)
{
    SUB temporary(nullptr, nullptr, 0);
    gen.tell_inheritable(temporary);
}

template <class... SUBS>
void tzl_tell_inheritable(NBL_GENERATOR &gen)
{
    (tzl_tell_inheritable_one<SUBS>(gen), ...);
}

#endif
