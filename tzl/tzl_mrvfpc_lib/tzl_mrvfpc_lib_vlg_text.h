// Verilog text of the base core section of the core library file: the
// frame every module shares (banner, timescale line) and the modules
// themselves, each a complete piece of text that the section writer joins
// in order.
#ifndef TZL_MRVFPC_LIB_VLG_TEXT_H
#define TZL_MRVFPC_LIB_VLG_TEXT_H

#include <string>
#include <vector>

namespace mrvfpc_lib {

// Titles of the banner boxes of the Verilog modules.
inline constexpr const char *FIXED_POINT_TITLE = "FLOATING POINT CORE LIBRARY";
inline constexpr const char *DOUBLE_TITLE = "DOUBLE PRECISION CORE LIBRARY";

// The "`timescale" line that follows every Verilog banner.
inline constexpr const char *VERILOG_TIMESCALE = "`timescale 1 ps / 1 ps\n";

// The comment box of a Verilog module: title, name, function lines (the
// first starting "Function: "), a date line and the change history with
// `history_lines` framed lines under its heading.
std::string verilog_banner(const std::string &title, const std::string &name,
                           const std::vector<std::string> &function_lines, int history_lines = 2);

// The whole section: the dummy module named after the file, then every
// core; `family` is the device family text of the multiply-add instances.
std::string verilog_base_section(const std::string &file_name, const std::string &family,
                                 const std::string &multadd_defaults);

// A core module as it stands in the section: its banner (title, the module
// name in upper case with ".V", the function lines), the timescale line,
// an empty line, the module text and an empty line.
std::string verilog_core(const std::string &module, const std::string &title,
                         const std::vector<std::string> &function_lines, const std::string &body);

// The dummy module named after the library file, with the empty line and
// banner that open the section.
std::string verilog_dummy(const std::string &file_name);

// Delay lines (register chain or memory shift register).
std::string verilog_nfx_delay();
std::string verilog_nfx_delmem();

// Barrel shifters of 32, 36 or 64 bits: arithmetic right or logical left,
// combinational or with one register stage.
std::string verilog_right_shifter(int width, bool pipelined);
std::string verilog_left_shifter(int width, bool pipelined);

// Group encoders and leading-bit counters.
std::string verilog_nfx_sgnpstn();
std::string verilog_nfx_usgnpos();
std::string verilog_signed_counter(int width);
std::string verilog_unsigned_counter(int width);
std::string verilog_unsigned_counter64(bool pipelined);

// Mantissa normalisers.
std::string verilog_mantissa_normaliser(bool is_signed);
std::string verilog_nfx_normus64();

// Normalisers of whole internal numbers.
std::string verilog_nfx_normfp1x();
std::string verilog_nfx_normfp2x();

// Fixed-point adders on the LPM adder, the behavioural adders that the
// non-synthesis settings name, and the floating-point adders.
std::string verilog_nfx_addpipes();
std::string verilog_dp_adds();
// A four-cycle 54 x 54 device multiplier instance whose `widthp`-bit
// result carries the top of the product.
std::string verilog_lpm_mul54_instance(int widthp);
std::string verilog_dp_fxadd();
std::string verilog_behavioural_adder(const std::string &module);
std::string verilog_nfx_alufp1x(bool dot);
std::string verilog_nfx_alufp2x();

// Fixed-point multipliers: wrappers of the multiply-add primitive, whose
// instances name the device family `family` and, where they take them,
// end with the default port connections `defaults`; the 54-bit mantissa
// multipliers; and the behavioural forms the other settings select.
std::string verilog_nfx_mul3236s(const std::string &family, const std::string &defaults);
std::string verilog_nfx_mul18usus(const std::string &family, const std::string &defaults);
std::string verilog_fp_mul3s(const std::string &family, const std::string &defaults);
std::string verilog_fp_mul2s(const std::string &family, const std::string &defaults);
std::string verilog_fp_mul3636us(const std::string &family, const std::string &defaults);
std::string verilog_fp_mul3618sum(const std::string &family, const std::string &defaults);
std::string verilog_nfx_mul54uss(const std::string &family, const std::string &defaults);
std::string verilog_nfx_mul54us_29s(const std::string &family);
std::string verilog_fp_mul54us_29s(const std::string &family);
std::string verilog_nfx_mul54us_3xs();
std::string verilog_fp_mul5454_8ms3s();
std::string verilog_fp_mul5454_8ms2s();
std::string verilog_nfx_mul2727s();
std::string verilog_nfx_mul3236b();
std::string verilog_nfx_mul54us_28s();
std::string verilog_nfx_mul54us_38s();
std::string verilog_nfx_mul54usb();

// Single-precision floating-point multipliers.
std::string verilog_nfx_mulfp3236();
std::string verilog_nfx_mulfppn3236();
std::string verilog_nfx_mulfp1x();
std::string verilog_nfx_mulfp1_dot();

// The double-precision multiplier and its mantissa and exponent core.
std::string verilog_nfx_mulufp54();
std::string verilog_nfx_mulfp2x();

// Casts between IEEE single or double and the internal formats.
std::string verilog_nfx_castftox();
std::string verilog_nfx_castxtof();
std::string verilog_nfx_castdtoy();
std::string verilog_nfx_castytod();

// The generate blocks of a two-stage adder of `width` bits (aa + bb +
// carry) under `condition`: the synthesizable adder named
// `synthesize_label` when the core's `synthesize` is 1, the behavioural
// one named `behavioural_label` when it is 0.
std::string verilog_addpipe_instance(const std::string &block, const std::string &condition,
                                     const std::string &synthesize_label, const std::string &behavioural_label,
                                     const std::string &width, const std::string &aa, const std::string &bb,
                                     const std::string &carry, const std::string &cc);

// The generate block `block` that, under `condition`, drives the number
// output cc with `cc` and the flags sat, zip, nan with `flags`.
std::string verilog_number_output(const std::string &block, const std::string &condition, const std::string &cc,
                                  const std::string &flags);

}  // namespace mrvfpc_lib

#endif
