// Floating-point datapath compiler: compiles a program in a C subset into a
// pipelined floating-point datapath in VHDL or Verilog.
#include <cstdio>
#include <iostream>

#include "core_fileio_whole.h"
#include "driver.h"

int main(int argc, char** argv) {
  // Memory that runs out where even its message cannot be formatted still
  // ends with a line and the status 1, and leaves no unfinished file.
  static char design[1024];
  std::snprintf(design, sizeof design, "the datapath of %s", argc > 1 ? argv[1] : "no program");
  fio_end_uncaught_exceptions("tzl_mrvfpc", design);
  return fpc::nfx_compile(argc, argv, std::cout, std::cerr);
}
