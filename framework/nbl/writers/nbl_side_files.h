// Shared pieces of the side-file writers: the declared shape of a port.
#ifndef NBL_SIDE_FILES_H
#define NBL_SIDE_FILES_H

#include <string>

class NBL_ELEMENT;
class NBL_GENERATOR;
class NBL_PORT;

// A declared port as the side files describe it.
struct NBL_SIDE_PORT {
    NBL_PORT *port = nullptr;
    enum KIND { INPUT, OUTPUT, BIDIR } kind = INPUT;
    std::string name;
    std::string width_parameter;     // P, empty when none
    std::string width_2d_parameter;  // P2, empty when none
    int width = 0;           // W: the declared width (per element for a two-dimensional port)
    int width_2d = 0;        // D2
    int original_width = 0;  // O
    int default_value = -1;  // inputs only
};

// True for an input, output or bidirectional port, whose shape is then filled
// in (widths computed from the parameters first).
bool nbl_side_port(NBL_ELEMENT *element, NBL_SIDE_PORT &out);

// The default of an integer parameter of the generator that is named by the
// text, is not included in the declaration and has a default; -1 otherwise.
int nbl_side_numeric_width(NBL_GENERATOR *generator, const std::string &name);

#endif
