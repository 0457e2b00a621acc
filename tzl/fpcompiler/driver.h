// Command line and compilation driver of the datapath compiler.
#pragma once

#include <iosfwd>
#include <string>

namespace fpc {

struct Compilation;

// Reads the options from args[1] on (args[1] is the program file, which is
// compared with the option names as well) into cc.settings.  A bad value
// prints its message on standard output and ends with exit code 1.
void nfx_read_options(Compilation& cc, int argc, const char* const* argv);

// The output file's base name and the entity or module name: the first 31
// characters of the program file name, cut before their first '.'.
// Returns false when that is not an identifier or there is no '.'.
bool nfx_form_base_name(const std::string& program_file, std::string& base_name);

// Runs the whole compilation for a command line; returns the exit code.
int nfx_compile(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace fpc
