// A generator with a parameter of every kind the parameter text can reach
// (integer, listed and free strings, a hint, fixed and parameter-wide
// vectors, integer and string arrays) and the ports a host can name.
#pragma once

#include "nbl_generator.h"
#include "nbl_msg.h"
#include "nbl_param_array.h"
#include "nbl_parameter.h"
#include "nbl_port.h"
#include "nbl_vector.h"

class FUZZ_GEN : public NBL_GENERATOR {
public:
    explicit FUZZ_GEN(const char *text = nullptr)
        : NBL_GENERATOR(nullptr, "fuzz_gen", text),
          width(this, "LPM_WIDTH", 8), size(this, "LPM_SIZE", 1),
          representation(this, "LPM_REPRESENTATION", "SIGNED|UNSIGNED", 1), name(this, "NAME", "", -1),
          hint(this, "HINT_VALUE", "", -1), mask(this, "MASK", 0, 40), init(this, "INIT", 0, "LPM_WIDTH"),
          taps(this, "TAPS", 0), modes(this, "MODES", "ON|OFF|AUTO", 1),
          dataa(this, "dataa", "LPM_WIDTH"), cin(this, "cin"), clock(this, "clock"), result(this, "result", 1)
    {
        hint.set_as_lpm_hint();
        cin.set_default_port_value(1);
    }

    NBL_PARAMETER_INTEGER width;
    NBL_PARAMETER_INTEGER size;
    NBL_PARAMETER_STRING representation;
    NBL_PARAMETER_STRING name;
    NBL_PARAMETER_STRING hint;
    NBL_PARAMETER_VECTOR mask;
    NBL_PARAMETER_VECTOR init;
    NBL_PARAMETER_INTEGER_ARRAY taps;
    NBL_PARAMETER_STRING_ARRAY modes;
    NBL_PORT_INPUT dataa;
    NBL_PORT_INPUT cin;
    NBL_PORT_INPUT clock;
    NBL_PORT_OUTPUT result;
};
