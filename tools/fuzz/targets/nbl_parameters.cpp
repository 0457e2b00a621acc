// The parameter text of a generator ("NAME=value,..."), with the value lists
// of vectors and arrays.  The first byte chooses whether failures stop the
// assignment; the values taken are read back in every output form.
#include <cstdint>
#include <string>

#include "fuzz_generator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    NBL_MSG_HANDLER::reset_error_count();
    {
        FUZZ_GEN gen;
        gen.init_param_list_from_string(text.c_str(), (data[0] & 1) != 0);
        gen.width.get_value();
        gen.representation.get_value(false);
        gen.name.get_value(false);
        gen.mask.get_value();
        gen.init.get_value();
        NBL_PARAMETER_ARRAY::VALUES values;
        gen.taps.collect_values(values);
        gen.modes.collect_values(values);
        for (char **p = gen.get_parameter_list_with_values(); **p; ++p) {
        }
    }
    NBL_MSG_HANDLER::reset_error_count();
    return 0;
}
