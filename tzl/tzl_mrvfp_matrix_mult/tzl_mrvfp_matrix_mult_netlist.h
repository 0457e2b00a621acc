// Netlist pieces shared by the sub-generators of the matrix multiplier:
// registers on the generator's clock, enable and reset, counters' adders,
// constants, equality chains and the dual-port memories.
#ifndef TZL_MRVFP_MATRIX_MULT_NETLIST_H
#define TZL_MRVFP_MATRIX_MULT_NETLIST_H

#include <string>

#include "nbl_dffe.h"
#include "nbl_generator.h"
#include "nbl_port.h"

namespace mrvfp_matrix {

// A width for NBL_WIRE / NBL_DFFE: 0 stands for a one-bit element.
inline int element_width(int bits) { return bits <= 1 ? 0 : bits; }

// An NBL_DFFE of the given number of bits with clk = sysclk, ena = enable,
// clrn = NOT reset, named name.
NBL_DFFE *make_register(NBL_GENERATOR *owner, NBL_PORT &sysclk, NBL_PORT &enable, NBL_PORT &reset,
                        const std::string &name, int bits);

// A wire of the given number of bits driven by the constant value.
NBL_WIRE *make_constant(NBL_GENERATOR *owner, const std::string &name, int bits, long long value);

// An unsigned adder "<text>" of the given width: sum = dataa + datab, the
// second operand declared constant.
void make_adder(NBL_GENERATOR *owner, const std::string &text, int bits, NBL_PORT &dataa, NBL_PORT &datab,
                NBL_WIRE &sum);

// chk[0] = a[0] XOR b[0], chk[i] = chk[i-1] OR (a[i] XOR b[i]); the result
// wire is NOT chk[top]: 1 exactly when a equals b.
void make_equal_chain(NBL_PORT &a, NBL_PORT &b, NBL_WIRE &chk, int bits, NBL_WIRE &equal);

// A dual-port memory "<text>" of 2^address_bits words of word_bits on
// sysclk and enable, write enable, write address, read address and write
// data as given; returns its read data output.
NBL_PORT &make_memory(NBL_GENERATOR *owner, const std::string &text, int address_bits, int word_bits,
                      NBL_PORT &sysclk, NBL_PORT &enable, NBL_PORT &write_enable, NBL_PORT &write_address,
                      NBL_PORT &read_address, NBL_PORT &write_data);

}  // namespace mrvfp_matrix

#endif
