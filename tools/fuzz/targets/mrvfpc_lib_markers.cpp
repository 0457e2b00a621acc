// The head of a floating-point core library file as the core-library
// generator reads it: the marker scan and the decision to leave or rewrite
// the file.  The first byte picks the language (bit 0) and the mode (bit 1:
// "matrix_mult", else "matrix_inv"); the rest is the file.
#include <cstdint>
#include <string>

#include "nbl_msg.h"
#include "scratch_file.h"
#include "tzl_mrvfpc_lib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0 || size > (16u << 10))
        return 0;
    const bool vhdl = (data[0] & 1) != 0;
    const std::string mode = (data[0] & 2) != 0 ? "matrix_mult" : "matrix_inv";
    FUZZ_SCRATCH &scratch = FUZZ_SCRATCH::instance();
    scratch.write(vhdl ? "corelib.vhd" : "corelib.v", data + 1, size - 1);
    const std::string base = scratch.path(vhdl ? "corelib.vhd" : "corelib.v");
    {
        TZL_MRVFPC_LIB library(nullptr, "DEVICE_FAMILY=Korvel III", 0);
        library.init_param_list_from_string("DEVICE_FAMILY=Korvel III", false);
        library.set_filename(base.substr(0, base.rfind('.')).c_str());
        if (vhdl)
            library.get_vhd_lib(mode);
        else
            library.get_vlg_lib(mode);
    }
    NBL_MSG_HANDLER::reset_error_count();
    return 0;
}
