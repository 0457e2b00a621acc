// tzl_mrvfpc_lib_file: writes the core library file that datapaths
// compiled by tzl_mrvfpc instantiate, with every core they may name, in
// the current directory:
//
//     tzl_mrvfpc_lib_file NAME [-vlg] [-family FAMILY]
//
// NAME.vhd (NAME.v with -vlg) is brought into the state the library's
// "datapath" mode asks for: a file that already holds that section is left
// as it is, any other is written anew.  NAME is also the name of the
// file's dummy design unit, so it must be an identifier of the language.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "nbl_generator.h"
#include "nbl_hdl_names.h"
#include "nbl_msg.h"
#include "nbl_parameter.h"
#include "tzl_mrvfpc_lib.h"

namespace {

// The top of the tree: it holds the device family that the library reads.
class LIBRARY_TOP : public NBL_GENERATOR {
public:
    explicit LIBRARY_TOP(const std::string &parameters)
        : NBL_GENERATOR(nullptr, "mrvfpc_lib_file", parameters.c_str(), 0),
          DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1)
    {
        init_param_list_from_string(parameters.c_str(), false);
    }
    NBL_PARAMETER_STRING DEVICE_FAMILY;
};

// The usage, on standard error after a wrong command line (status 1) or on
// standard output when asked for with --help (status 0).
int usage(FILE *to = stderr)
{
    std::fprintf(to,
                 "usage: tzl_mrvfpc_lib_file NAME [-vlg] [-family FAMILY]\n"
                 "  writes NAME.vhd (NAME.v with -vlg) in the current directory: the core library\n"
                 "  with every core that datapaths compiled by tzl_mrvfpc instantiate.\n"
                 "  FAMILY (default Korvel III) is one of: %s\n",
                 TZL_MRVFPC_LIB::served_families().c_str());
    return to == stderr ? 1 : 0;
}

// Whether the first twelve lines of `path` hold `marker` alone on a line.
bool holds_marker(const std::string &path, const std::string &marker)
{
    FILE *file = std::fopen(path.c_str(), "r");
    if (!file)
        return false;
    char line[128];
    bool found = false;
    for (int k = 0; k < 12 && !found && std::fgets(line, sizeof line, file); ++k)
        found = marker + "\n" == line;
    std::fclose(file);
    return found;
}

}  // namespace

int main(int argc, char **argv)
{
    std::string name, family = "Korvel III";
    bool verilog = false;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--help")
            return usage(stdout);
        if (arg == "-vlg")
            verilog = true;
        else if (arg == "-family" && k + 1 < argc)
            family = argv[++k];
        else if (name.empty() && !arg.empty() && arg[0] != '-')
            name = arg;
        else
            return usage();
    }
    if (name.empty())
        return usage();
    const int language = verilog ? NBL_HDL_NAMES_VERILOG : NBL_HDL_NAMES_VHDL;
    const std::string fault = nbl_hdl_identifier_fault(name, language);
    if (!fault.empty()) {
        std::fprintf(stderr, "The name %s cannot name a %s design unit: %s\n", name.c_str(),
                     nbl_hdl_language_name(language), fault.c_str());
        return 1;
    }
    const std::string path = name + (verilog ? ".v" : ".vhd");
    LIBRARY_TOP top("DEVICE_FAMILY=" + family);
    TZL_MRVFPC_LIB library(&top, nullptr, 0);
    if (!library.get_device_info() || TZL_MRVFPC_LIB::device_class_of(*library.get_device_info()).empty()) {
        std::fprintf(stderr, "The library has no cores for the device family %s; it serves %s\n",
                     family.c_str(), TZL_MRVFPC_LIB::served_families().c_str());
        return 1;
    }
    library.set_filename(name.c_str());
    if (verilog)
        library.get_vlg_lib("datapath");
    else
        library.get_vhd_lib("datapath");
    if (NBL_MSG_HANDLER::get_error_count() != 0) {
        std::fprintf(stderr, "The library file %s could not be written whole\n", path.c_str());
        return 1;
    }
    if (!holds_marker(path, verilog ? "//mrvfpc_lib_datapath" : "--mrvfpc_lib_datapath")) {
        std::fprintf(stderr,
                     "The library file %s does not hold the cores of the compiled datapaths: its marker lines "
                     "are not the library's, and it is left as it is\n",
                     path.c_str());
        return 1;
    }
    std::printf("%s holds every core of the compiled datapaths\n", path.c_str());
    return 0;
}
