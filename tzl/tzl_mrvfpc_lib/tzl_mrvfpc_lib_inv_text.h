// Text of the reciprocal and inverse-square-root cores of the inverse
// section, in both languages: the seed tables, the estimators, the delays
// and fixed-point multipliers they stand on, the output stages and the
// single-precision cores.
#ifndef TZL_MRVFPC_LIB_INV_TEXT_H
#define TZL_MRVFPC_LIB_INV_TEXT_H

#include <string>
#include <vector>

namespace mrvfpc_lib {

// The comment header of an inverse-section core: title lines, the file
// line, the function lines, the change history (one framed line per entry)
// and, when `notes` is not empty, a box of notes under it.  `mark` is "--"
// or "//".
std::string inverse_banner(const std::string &mark, const std::vector<std::string> &titles, const std::string &name,
                           const std::vector<std::string> &function_lines,
                           const std::vector<std::string> &history = {},
                           const std::vector<std::string> &notes = {});

// `text` with every occurrence of `from` replaced by `to`.
std::string replace_all(std::string text, const std::string &from, const std::string &to);

// A comment box of framed lines between two rules.
std::string comment_box(const std::string &mark, const std::vector<std::string> &lines);

// The 512 entries of the seed tables, by index: the value and the slope of
// the tangent of 1/y (reciprocal) or of 1/sqrt(y) (inverse square root) at
// the middle of each interval of [1, 2).
std::vector<unsigned> reciprocal_table_value();
std::vector<unsigned> reciprocal_table_slope();
std::vector<unsigned> inverse_root_table_value();
std::vector<unsigned> inverse_root_table_slope();

// The seed estimator of the reciprocal (fp_div_est) or of the inverse
// square root (fp_invsqr_est), and the declarations of fp_del, fp_fxmul
// and dp_fxadd inside the architectures that use them.
std::string vhdl_seed_estimator(bool root);
std::string vhdl_delay_component();
std::string vhdl_fxmul_component();
std::string vhdl_fxadd_component();

// The rounding output stage of a divider for `expwidth` exponent and
// `manwidth` fraction bits, in two cycles or, `pipe`, three.
std::string vhdl_rounding_stage(const std::string &entity, const std::string &title, const std::string &file,
                                int expwidth, int manwidth, bool pipe);

// VHDL design units.
std::string vhdl_fp_del_var();
std::string vhdl_fp_del();
std::string vhdl_fp_del_one();
std::string vhdl_fp_fxmul();
std::string vhdl_fp_mul5418s();
std::string vhdl_fp_mul7218s();
std::string vhdl_fp_divrnd();
std::string vhdl_nfx_divnornd();
std::string vhdl_fp_div_lut0();
std::string vhdl_fp_div_lut1();
std::string vhdl_fp_div_est();
std::string vhdl_fp_inv_core();
std::string vhdl_fp_inv();
std::string vhdl_fp_invsqr_lut0();
std::string vhdl_fp_invsqr_lut1();
std::string vhdl_fp_invsqr_est();
std::string vhdl_fp_invsqr_core();
std::string vhdl_fp_invsqr();
std::string vhdl_dp_divnornd();
std::string vhdl_nfx_divrnd();
std::string vhdl_nfx_divrndpipe();
std::string vhdl_dp_inv_core();
std::string vhdl_dp_inv();
std::string vhdl_dp_invsqr_core();
std::string vhdl_dp_invsqr();
std::string vhdl_fp_mul54us_3xs();
std::string vhdl_fp_mul54us_38s();
std::string vhdl_fp_mul54us_28s();
std::string vhdl_fp_mul54usb();

// The Verilog forms of the above, and the head (ports, parameters,
// declarations) that the divider output stages share.
std::string verilog_rounding_stage(const std::string &module, const std::string &file, const std::string &function,
                                   int expwidth, int manwidth, bool pipe);
std::string verilog_output_stage_header(const std::string &module, int expwidth, int manwidth);

// Verilog modules.
std::string verilog_nfx_scmul3236();
std::string verilog_fp_del_var();
std::string verilog_fp_del();
std::string verilog_fp_del_one();
std::string verilog_fp_fxmul();
std::string verilog_fp_mul5418s();
std::string verilog_fp_mul7218s();
std::string verilog_fp_divrnd();
std::string verilog_nfx_divnornd();
std::string verilog_fp_div_lut0();
std::string verilog_fp_div_lut1();
std::string verilog_fp_div_est();
std::string verilog_fp_inv_core();
std::string verilog_fp_inv();
std::string verilog_fp_invsqr_lut0();
std::string verilog_fp_invsqr_lut1();
std::string verilog_fp_invsqr_est();
std::string verilog_fp_invsqr_core();
std::string verilog_fp_invsqr();
std::string verilog_dp_divnornd();
std::string verilog_nfx_divrnd();
std::string verilog_nfx_divrndpipe();
std::string verilog_dp_inv_core();
std::string verilog_dp_inv();
std::string verilog_dp_invsqr_core();
std::string verilog_dp_invsqr();
std::string verilog_fp_mul54us_3xs();
std::string verilog_fp_mul54us_38s();
std::string verilog_fp_mul54us_28s();
std::string verilog_fp_mul54usb();

}  // namespace mrvfpc_lib

#endif
