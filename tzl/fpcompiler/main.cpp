// Floating-point datapath compiler: compiles a program in a C subset into a
// pipelined floating-point datapath in VHDL or Verilog.
#include <iostream>

#include "driver.h"

int main(int argc, char** argv) {
  return fpc::nfx_compile(argc, argv, std::cout, std::cerr);
}
