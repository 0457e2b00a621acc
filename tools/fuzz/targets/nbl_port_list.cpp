// The ports a host names on its command line, one a line: "PORT",
// "PORT=GND" or "PORT=VCC" to tie an input, and ports marked as used.
#include <cstdint>
#include <string>

#include "fuzz_generator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    NBL_MSG_HANDLER::reset_error_count();
    {
        FUZZ_GEN gen("LPM_WIDTH=4");
        gen.option_parameters().m_tzl_declare_all_connected_ports = (size & 1) != 0 ? "ON" : "OFF";
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string port = text.substr(start, end - start);
            gen.set_port_to_constant_value(port.c_str());
            gen.set_port_to_used(port.c_str());
            start = end + 1;
        }
        for (char **p = gen.get_port_list(); **p; ++p) {
        }
    }
    NBL_MSG_HANDLER::reset_error_count();
    return 0;
}
