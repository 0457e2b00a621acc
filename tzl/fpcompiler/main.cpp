// Floating-point datapath compiler: compiles a program in a C subset into a
// pipelined floating-point datapath in VHDL or Verilog.
#include <iostream>

#include "core_fileio_whole.h"
#include "driver.h"

int main(int argc, char** argv) {
  // Memory that runs out where even its message cannot be formatted still
  // ends with a line and the status 1, and leaves no unfinished file.
  fio_end_uncaught_exceptions("tzl_mrvfpc", argc > 1 ? argv[1] : "nothing");
  return fpc::nfx_compile(argc, argv, std::cout, std::cerr);
}
