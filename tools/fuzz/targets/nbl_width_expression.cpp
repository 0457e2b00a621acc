// Width expressions over parameter names, as ports and vectors give them.
#include <cstdint>
#include <map>
#include <string>

#include "fuzz_generator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    NBL_MSG_HANDLER::reset_error_count();
    {
        FUZZ_GEN gen("LPM_WIDTH=8,LPM_SIZE=3");
        gen.evaluate_port_width_expression(text.c_str());
        std::map<std::string, int> found;
        gen.check_expression_for_width_parameters(text, found);
    }
    NBL_MSG_HANDLER::reset_error_count();
    return 0;
}
