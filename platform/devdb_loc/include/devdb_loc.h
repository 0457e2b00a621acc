// devdb_loc: location strings of pins ("PIN_<pin name>").
#pragma once

#include <string>

// The pin name of a location ("PIN_A5" gives "A5", without regard to the
// prefix's case); false (and `pin` empty) for a text that names no pin.
bool dloc_extract_pin_name_from_location_string(const char* location, std::string* pin);
// The location of a pin name ("A5" gives "PIN_A5"); `upper_case` writes the
// pin name in capitals.  False for an empty or blank-containing name.
bool dloc_create_location_string_from_pin_name(const char* pin, std::string* location, bool upper_case);
