// Netlist pieces shared by the sub-generators of the matrix multiplier.
#include "tzl_mrvfp_matrix_mult_netlist.h"

#include "mlib_integer.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_mrvsyncram.h"

namespace mrvfp_matrix {

// Creates the registers, constants, adders, comparators and memories that the multiplier's
// generators are put together from. Each helper with an owner makes its element under that
// generator and either returns it or drives a wire the caller supplies; make_equal_chain only adds
// gates between existing ports. A width of one bit or less is treated as a single bit throughout
// the register, constant, adder and comparator helpers.
NBL_DFFE *make_register(NBL_GENERATOR *owner, NBL_PORT &sysclk, NBL_PORT &enable, NBL_PORT &reset,
                        const std::string &name, int bits)
{
    NBL_DFFE *ff = new NBL_DFFE(owner, element_width(bits));
    ff->set_subdesign_instance_name(name, true);
    ff->clk = sysclk;
    ff->ena = enable;
    ff->clrn = !reset;
    return ff;
}

NBL_WIRE *make_constant(NBL_GENERATOR *owner, const std::string &name, int bits, long long value)
{
    NBL_WIRE *wire = new NBL_WIRE(owner, name, element_width(bits));
    const int width = bits < 1 ? 1 : bits;
    MLIB_UINTEGER constant(0, static_cast<unsigned>(width));
    // Bits are copied from the lowest up, so 5 in four bits gives 0101 and 9 in three bits is cut
    // to 001. The limit of 63 keeps the shift inside a long long; higher bits of a wider constant
    // stay 0.
    for (int i = 0; i < width && i < 63; ++i)
        constant.set_bit(static_cast<unsigned>(i), static_cast<int>((value >> i) & 1));
    *wire = constant;
    return wire;
}

void make_adder(NBL_GENERATOR *owner, const std::string &text, int bits, NBL_PORT &dataa, NBL_PORT &datab,
                NBL_WIRE &sum)
{
    TZL_LPM_ADD_SUB *adder = new TZL_LPM_ADD_SUB(owner, text.c_str(), 0);
    adder->LPM_WIDTH = bits < 1 ? 1 : bits;
    adder->LPM_DIRECTION = "ADD";
    adder->LPM_REPRESENTATION = "UNSIGNED";
    adder->ONE_INPUT_IS_CONSTANT = "YES";
    adder->dataa = dataa;
    adder->datab = datab;
    // Only the result is connected, with no carry out, so the sum wraps: in three bits 7 + 1 gives
    // 0.
    sum = adder->result;
}

void make_equal_chain(NBL_PORT &a, NBL_PORT &b, NBL_WIRE &chk, int bits, NBL_WIRE &equal)
{
    // A one-bit element is not a bus, so the ports are used whole here instead of being indexed.
    if (bits <= 1) {
        chk = a ^ b;
        equal = !chk;
        return;
    }
    // Ranges and gates are made one a statement, left operand first (a
    // compiler evaluates operands in an order of its own, and each element
    // takes the next number).
    NBL_PORT &a0 = a[0];
    chk[0] = a0 ^ b[0];
    for (int j = 1; j < bits; ++j) {
        NBL_PORT &before = chk[j - 1];
        NBL_PORT &aj = a[j];
        // A mismatch found in a low bit is carried to the top. For a = 101 and b = 100, chk
        // becomes 1, 1, 1 and equal is 0.
        chk[j] = before | (aj ^ b[j]);
    }
    equal = !chk[bits - 1];
}

NBL_PORT &make_memory(NBL_GENERATOR *owner, const std::string &text, int address_bits, int word_bits,
                      NBL_PORT &sysclk, NBL_PORT &enable, NBL_PORT &write_enable, NBL_PORT &write_address,
                      NBL_PORT &read_address, NBL_PORT &write_data)
{
    TZL_MRVSYNCRAM *ram = new TZL_MRVSYNCRAM(owner, text.c_str(), 0);
    const int words = 1 << address_bits;
    ram->address_aclr_b = "NONE";
    // The read address and the read data are both registered, so q_b follows read_address by two
    // enabled clocks. Callers must delay whatever goes with the data by the same amount.
    ram->address_reg_b = "CLOCK0";
    ram->clock_enable_input_a = "NORMAL";
    ram->clock_enable_input_b = "NORMAL";
    ram->clock_enable_output_b = "NORMAL";
    ram->enable_ecc = "FALSE";
    ram->numwords_a = words;
    ram->numwords_b = words;
    ram->operation_mode = "DUAL_PORT";
    ram->outdata_aclr_b = "NONE";
    ram->outdata_reg_b = "CLOCK0";
    ram->power_up_uninitialized = "FALSE";
    ram->ram_block_type = "AUTO";
    // A read of the address being written in the same clock returns undefined data, so callers
    // must keep the two apart.
    ram->read_during_write_mode_mixed_ports = "DONT_CARE";
    ram->widthad_a = address_bits;
    ram->widthad_b = address_bits;
    ram->width_a = word_bits;
    ram->width_b = word_bits;
    ram->width_byteena_a = 1;
    ram->clock0 = sysclk;
    ram->clocken0 = enable;
    ram->wren_a = write_enable;
    ram->address_a = write_address;
    ram->address_b = read_address;
    ram->data_a = write_data;
    return ram->q_b;
}

}  // namespace mrvfp_matrix
