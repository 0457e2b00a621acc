// The text of the two VHDL support packages written ahead of the
// controller's module: the reset constant and the array type of the core's
// per-port generics, and three utility functions.
#include <string>

#include "tzl_mrvcsmem.h"

namespace {

// Builds the two VHDL packages from two fixed line tables with one computed line between them, the
// array type whose upper bound follows the port count. This first table leaves mrv_csm_const_pkg
// open, so the array type lands inside it, and the second table closes it. write_packages puts the
// caller's prefix before each line, which lets rtl_body emit the same text as code or as comments.
const char *const PACKAGE_HEAD[] = {
    "",
    "library ieee;",
    "use ieee.std_logic_1164.all;",
    "use ieee.std_logic_unsigned.all;",
    "",
    "package mrv_csm_const_pkg is",
    "",
    "\tconstant c_async_reset_val\t\t: std_logic := '0'; -- active low reset",
    "\t",
};

// The first lines must close the constant package. Of the functions, unsigned_num_bits gives 1 for
// 0 and 4 for 8, and calc_mux_levels steps up just above its limits: 4 gives 1, 5 gives 2, 17
// gives 3 and 65 gives 4.
const char *const PACKAGE_TAIL[] = {
    "",
    "end mrv_csm_const_pkg;",
    "",
    "",
    "",
    "library ieee;",
    "use ieee.std_logic_1164.all;",
    "use ieee.std_logic_unsigned.all;",
    "",
    "package mrv_csm_func_pkg is",
    "",
    "\tfunction unsigned_num_bits (arg : natural) return natural;",
    "",
    "\tfunction calc_mux_levels (arg : natural) return natural;",
    "",
    "\tfunction unsigned_max_val (arg1, arg2 : natural) return natural;",
    "",
    "end mrv_csm_func_pkg;",
    "",
    "",
    "package body mrv_csm_func_pkg is",
    "",
    "\tfunction unsigned_num_bits (arg : natural) return natural is",
    "\t\tvariable nbits : natural;",
    "\t\tvariable n\t : natural;",
    "\tbegin",
    "\t\tn := arg;",
    "\t\tnbits := 1;",
    "\t\twhile n > 1 loop",
    "\t\t\tnbits := nbits + 1;",
    "\t\t\tn := n / 2;",
    "\t\tend loop;",
    "\t\treturn nbits;",
    "\tend unsigned_num_bits;",
    "",
    "\tfunction calc_mux_levels (arg : natural) return natural is",
    "\t\tvariable levels : natural;",
    "\tbegin",
    "\t\tif (arg > 64) then",
    "\t\t\tlevels := 4;",
    "\t\telsif (arg > 16) then",
    "\t\t\tlevels := 3;",
    "\t\telsif (arg > 4) then",
    "\t\t\tlevels := 2;",
    "\t\telse",
    "\t\t\tlevels := 1;",
    "\t\tend if;",
    "\t\treturn levels;",
    "\tend calc_mux_levels;",
    "",
    "",
    "\tfunction unsigned_max_val (arg1, arg2 : natural ) return natural is",
    "\t\tvariable temp : natural;",
    "\tbegin",
    "\t\ttemp := arg1;",
    "\t\tif (arg2 > arg1) then",
    "\t\t\ttemp := arg2;",
    "\t\tend if;",
    "\t\treturn temp;",
    "\tend unsigned_max_val;",
    "",
    "end mrv_csm_func_pkg;",
    "",
    "",
};

}  // namespace

// Expects n to be at least 1, which the range check ensures before rtl_body calls this.
void TZL_MRVCSMEM::write_packages(std::ostream &out, int n, const std::string &prefix)
{
    for (const char *line : PACKAGE_HEAD)
        out << prefix << line << "\n";
    // For 4 ports this reads "array (0 to 3) of natural".
    out << prefix << "\ttype port_natural_array_type is array (0 to " << n - 1 << ") of natural;\n";
    for (const char *line : PACKAGE_TAIL)
        out << prefix << line << "\n";
}
