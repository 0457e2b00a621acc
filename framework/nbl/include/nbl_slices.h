// The slices of a master array, for a generator whose own text (its custom
// output hooks) is written slice by slice once the slices exist: the
// writers then write each slice's text, and the master's hooks declare and
// write what its slices do instead of text of their own.
#ifndef NBL_SLICES_H
#define NBL_SLICES_H

#include "nbl_generator.h"

// Calls visit with every slice of generator, the generator itself left
// out; false (and no call) when generator is no master array.
template <typename VISIT> bool nbl_for_each_slice(NBL_GENERATOR &generator, VISIT visit)
{
    if (!generator.is_master_array() || generator.get_array_width() <= 0)
        return false;
    for (int i = 0; i < generator.get_array_width(); ++i) {
        NBL_GENERATOR *slice = generator.get_array_slice(i);
        if (slice && slice != &generator)
            visit(*slice);
    }
    return true;
}

#endif
