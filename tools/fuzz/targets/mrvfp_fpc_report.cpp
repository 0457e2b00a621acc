// Reports of the datapath compiler as the matrix generators read them: any
// bytes.  A latency is found only on a line holding "Maximum Latency", and
// reading must never run past the text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "scratch_file.h"
#include "tzl_mrvfp_fpc_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string path = FUZZ_SCRATCH::instance().write("report.c.out", data, size);
    int latency = -12345;
    const bool found = tzl_mrvfp_read_latency(path, latency);
    const std::string text(reinterpret_cast<const char *>(data), size);
    if (found && text.find("Maximum Latency") == std::string::npos)
        std::abort();  // a latency invented
    if (!found && latency != -12345)
        std::abort();  // changed although nothing was read
    return 0;
}
