// A top-level generator that holds DEVICE_FAMILY, under which the tests
// run the core-library object as the matrix generators run it.
#pragma once

#include "nbl_generator.h"
#include "nbl_parameter.h"

class LIBRARY_PARENT : public NBL_GENERATOR {
public:
    explicit LIBRARY_PARENT(const char *parameters)
        : NBL_GENERATOR(nullptr, "parent", parameters, 0), DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1)
    {
        init_param_list_from_string(parameters, false);
    }
    NBL_PARAMETER_STRING DEVICE_FAMILY;
};
