// Pieces of text that the sections of the core library share.
#ifndef TZL_MRVFPC_LIB_TEXT_H
#define TZL_MRVFPC_LIB_TEXT_H

#include <string>
#include <utility>
#include <vector>

namespace mrvfpc_lib {

// The title line in the banners of the cores of this library.
inline constexpr const char *COMPILER_TITLE = "MORVANE FLOATING POINT DATAPATH COMPILER";

// The context lines that open most cores: the ieee library with the
// std_logic_1164, std_logic_unsigned and std_logic_arith packages.
inline constexpr const char *IEEE_CONTEXT =
    "LIBRARY ieee;\n"
    "USE ieee.std_logic_1164.all;\n"
    "USE ieee.std_logic_unsigned.all;\n"
    "USE ieee.std_logic_arith.all;\n";

// The context lines of the cores that work in signed arithmetic.
inline constexpr const char *SIGNED_ARITH_CONTEXT =
    "LIBRARY ieee;\n"
    "USE ieee.std_logic_1164.all;\n"
    "USE ieee.std_logic_signed.all;\n"
    "USE ieee.std_logic_arith.all;\n";

// A banner function line that continues the one above it, aligned under
// the text after "Function: ".
inline std::string continued_line(const std::string &text) { return std::string(10, ' ') + text; }

// The comment box that opens a library unit: 53-character lines between
// the comment mark ("--" or "//") and "***" borders.  A content line pads
// its text to 42 characters; a longer text is written whole.
std::string banner_box(const std::string &mark, const std::string &title, const std::string &name,
                       const std::vector<std::string> &function_lines);

// The package section of a VHDL library file; `datapath` gives the
// declarations of a file that holds the datapath section too.
std::string vhdl_package_section(bool datapath = false);

// The dummy entity named like the library file, with its context lines and
// banner, as it opens the base section.
std::string vhdl_dummy_entity(const std::string &file_name);

// Base cores, each with its context lines and banner.  dp_addb and
// nfx_addpipeb are the behavioural adders that other cores name when
// they are not set up for synthesis.
std::string vhdl_dp_adds();
// The declaration of the device library's LPM adder, with or without its
// carry input.
std::string vhdl_lpm_add_sub_component(bool with_carry);
std::string vhdl_dp_fxadd();
std::string vhdl_nfx_delmem();
std::string vhdl_nfx_delay();
std::string vhdl_nfx_addpipes();
std::string vhdl_dp_addb();

// The operand order of the floating-point adders (VHDL), from their six
// operand flags `flags` (sat, zip, nan of aa from 6 down, then of bb) and
// the sign bit `top` of the exponent difference diffab, and their result
// from the sum `sum` of `width` bits with `exponent` exponent bits: the
// rules of SPECIAL_VALUES.md.
std::string vhdl_adder_operand_order(const std::string &flags, const std::string &top);
std::string vhdl_adder_result(const std::string &sum, const std::string &width, const std::string &exponent);

// Barrel shifters of 32, 36 or 64 bits: arithmetic right or logical left,
// combinational or with one register stage.
std::string vhdl_right_shifter(int width, bool pipelined);
std::string vhdl_left_shifter(int width, bool pipelined);

// Leading-bit counters (32 or 36 bits, combinational; 64 bits, with one
// register stage or without) and the group encoders they are built from.
std::string vhdl_unsigned_counter(int width);
std::string vhdl_signed_counter(int width);
std::string vhdl_unsigned_counter64(bool pipelined);
std::string vhdl_nfx_usgnpos();
std::string vhdl_nfx_sgnpstn();

// Mantissa normalisers, and the rescaling that opens the inverse section.
std::string vhdl_nfx_normusgn3236();
std::string vhdl_nfx_normsgn3236();
std::string vhdl_nfx_normus64();
std::string vhdl_nfx_scmul3236();
std::string vhdl_nfx_addpipeb();

// Casts between IEEE single or double and the internal formats.
std::string vhdl_nfx_castftox();
std::string vhdl_nfx_castdtoy();
std::string vhdl_nfx_castxtof();
std::string vhdl_nfx_castytod();

// Normalisers of whole internal numbers: mantissa, exponent and flags.
std::string vhdl_nfx_normfp1x();
std::string vhdl_nfx_normfp2x();

// Single-precision floating-point adders: two's-complement operands, or
// sign and magnitude from the dot-product multipliers.
std::string vhdl_nfx_alufp1x();
std::string vhdl_nfx_alufp1_dot();

// Fixed-point multiplier blocks: wrappers of the device's multiply-add
// primitive, whose instances name the device family `family`, and two
// behavioural signed multipliers.
std::string vhdl_fp_mul3s(const std::string &family);
std::string vhdl_fp_mul2s(const std::string &family);
std::string vhdl_nfx_mul3236s(const std::string &family);
std::string vhdl_nfx_mul18usus(const std::string &family);
std::string vhdl_fp_mul3636us(const std::string &family);
std::string vhdl_fp_mul3618sum(const std::string &family);
std::string vhdl_nfx_mul2727s();
std::string vhdl_nfx_mul3236b();

// The single-precision floating-point multiplier: its core, the context
// lines that stand between core and wrapper, and the wrapper.
std::string vhdl_nfx_mulfp3236();
// The core with a coarse post-normalisation: the product taken 0, 4, 8 or
// 12 places lower when the operands' top groups of bits are empty.
std::string vhdl_nfx_mulfppn3236();
std::string vhdl_mulfp_context();
std::string vhdl_nfx_mulfp1x();

// 54-bit unsigned mantissa multipliers: the upper bits of the product from
// 18 x 18 and 36 x 36 pieces, the device's LPM multiplier, or behavioural
// stand-ins for the pruned and non-synthesis settings.
std::string vhdl_nfx_mul54uss(const std::string &family);
std::string vhdl_nfx_mul54us_29s(const std::string &family);
std::string vhdl_fp_mul54us_29s(const std::string &family);
std::string vhdl_nfx_mul54us_3xs();
std::string vhdl_fp_mul5454_8ms2s();
std::string vhdl_fp_mul5454_8ms3s();
std::string vhdl_nfx_mul54us_28s();
std::string vhdl_nfx_mul54us_38s();
std::string vhdl_nfx_mul54usb();

// Double-precision arithmetic: the multiplier core, the multiplier with
// its output forms, and the adder.
std::string vhdl_nfx_mulufp54();
std::string vhdl_nfx_mulfp2x();
std::string vhdl_nfx_alufp2x();

// The first-level multiplier of dot products, from IEEE single operands.
std::string vhdl_nfx_mulfp1_dot();

// The architecture "syn" of a four-cycle 54 x 54 multiplier `entity` on
// one device multiplier whose `widthp`-bit result carries the top of the
// product.
std::string vhdl_lpm_mul54_architecture(const std::string &entity, int widthp);

// A component declaration inside an architecture: the generic and port
// items, without their separators; and the port items of a clocked core
// (its clock, clear and enable first).
std::string component_declaration(const std::string &name, const std::vector<std::string> &generics,
                                  const std::vector<std::string> &ports);
std::vector<std::string> clocked_ports(const std::vector<std::string> &ports);

// The declarations of the two-stage adders (synthesizable and behavioural)
// and an instance of the one the core's `synthesize` generic picks.
std::string vhdl_addpipe_components();
// The absolute value of a registered `YDouble` `aaff`: exact with
// `roundconvert`, else the ones' complement.
std::string vhdl_ydouble_absolute();
// The declaration of a mantissa normaliser (nfx_normusgn3236,
// nfx_normsgn3236 or nfx_normus64).
std::string vhdl_normaliser_component(const std::string &name);
// The process "pxa" that sets expfull and expempty when the low `bits`
// bits of the exponent `exponent` are all ones or all zeros.
std::string vhdl_exponent_extremes(const std::string &exponent, int bits);
std::string vhdl_addpipe_instance(const std::string &label, const std::string &width, const std::string &aa,
                                  const std::string &bb, const std::string &carry, const std::string &cc);

// The settings of a multiply-add primitive instance, name and value text
// (strings quoted), in name order: the cleared form that most blocks use,
// naming the device family `family`; one setting changed, added or
// dropped; the free-running form, without clears.
using MultAddSettings = std::vector<std::pair<std::string, std::string>>;
MultAddSettings multadd_settings(const std::string &family);
void set_multadd(MultAddSettings &settings, const std::string &name, const std::string &value);
void drop_multadd(MultAddSettings &settings, const std::string &name);
void multadd_free_running(MultAddSettings &settings);
// The free-running form summing two 18 x 36 products.
MultAddSettings multadd_sum_settings(const std::string &family);

}  // namespace mrvfpc_lib

#endif
