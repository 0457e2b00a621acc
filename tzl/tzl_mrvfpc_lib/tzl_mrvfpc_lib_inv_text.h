// Text of the reciprocal and inverse-square-root cores of the inverse
// section, in both languages: the seed tables, the estimators, the delays
// and fixed-point multipliers they stand on, the output stages and the
// single-precision cores.
#ifndef TZL_MRVFPC_LIB_INV_TEXT_H
#define TZL_MRVFPC_LIB_INV_TEXT_H

#include <string>
#include <utility>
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

// The comment header of a reciprocal (`root` false) or inverse square
// root wrapper of `precision` ("single" or "double"): `mantissa` says
// what the mantissa is, `notes` its latency.
std::string inverse_wrapper_banner(const std::string &mark, const std::string &name, const std::string &precision,
                                   const std::string &mantissa, bool root, const std::vector<std::string> &notes);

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

// Pieces of the VHDL cores that the single and double forms share.
// The first Newton-Raphson step X' = X/2(3-YXX) of the inverse square
// root cores (VHDL), from the scaled seed to multonethr: `width` bits of
// radicand delayed, of which `radicand_top` feeds the 36-bit product.
std::string vhdl_invsqr_first_step(const std::string &width, const std::string &radicand_top);
// The OR and AND trees over the registered input of the reciprocal
// wrappers (VHDL) that find a zero, infinite or NaN operand.
std::string vhdl_inverse_class_trees();
// The OR and AND trees over the registered input of the inverse square
// root wrappers (VHDL) that find a zero, infinite or NaN operand.
std::string vhdl_invsqr_class_trees();
// The seed of the inverse square root cores (VHDL), its scaling for an odd
// exponent and the process that registers the first step: `more_clear36`,
// `more_clear` and `more_steps` add the double core's registers.
std::string vhdl_invsqr_seed_stage(const std::string &note, const std::string &seed_bits, const std::string &odd_depth,
                                   const std::string &more_clear36, const std::string &more_clear,
                                   const std::string &more_steps);
// The seed of the reciprocal cores (VHDL) and the divisor scaled by it
// (iteration 0), for a `width`-bit divisor whose `seed_bits` address the
// seed tables; the product `scaled` arrives at level `scaled_level`.
std::string vhdl_inv_scaled_divisor(const std::string &width, const std::string &seed_bits,
                                    const std::string &scaled_level, const std::string &pipes,
                                    const std::string &scaled);
// The process of the inverse square root wrappers (VHDL) that carries the
// sign and exponent beside the core and forms the IEEE result: `last` is
// the output stage, `flags` the depth of the NaN and infinity flags (read
// at `flag`), `mantissa_steps` and `man_source` give the mantissa.
std::string vhdl_invsqr_output_process(const std::string &more_man_clear, const std::string &last,
                                       const std::string &more_clear, const std::string &flags, const std::string &bias,
                                       const std::string &shift_last, const std::string &flag,
                                       const std::string &mantissa_steps, const std::string &man_source);
// The signals of the inverse square root wrappers (VHDL): the sign and
// exponent carried to `last`, `width` bits of radicand and root, the
// mantissa registers `man_regs`, the flags `flags` deep.
std::string vhdl_invsqr_signals(const std::string &last, const std::string &width, const std::string &man_regs,
                                const std::string &more_signals, const std::string &flags);
// The start of the inverse square root wrappers' architecture (VHDL): the
// bias `offset` and the radicand, the mantissa over `pad`.
std::string vhdl_invsqr_input(const std::string &offset, const std::string &pad);
// The last exponent step `expnode` of the inverse square root wrappers
// (VHDL) and their outputs.
std::string vhdl_invsqr_outputs(const std::string &expnode, const std::string &last, const std::string &flags);
// The end of the reciprocal wrappers' core instance (VHDL) and the head
// of the process beside it, up to the registers it clears.
std::string vhdl_inverse_process_head();
// The exponent path of the reciprocal wrappers (VHDL): the input registers,
// the exponents `ff` and the operand class flags cleared (`more` adds to
// the loop over the exponents), and `bias` - e formed from `offset`,
// decremented at the end (`note` says why), with the class flags.
std::string vhdl_inverse_exponent_clear(const std::string &ff, const std::string &more);
std::string vhdl_inverse_exponent_steps(const std::string &ff, const std::string &offset, const std::string &bias,
                                        const std::string &note);
// The special values of the double output stages without rounding (VHDL):
// the exponent `exp` (expwidth + 2 bits) saturates to infinity or
// flushes to zero, `saturated` and `zipped` force either, and
// `zero_divisor` adds a zero divisor to the zero mantissa.
std::string vhdl_nornd_special_values(const std::string &exp, const std::string &saturated, const std::string &zipped,
                                      const std::string &zero_divisor);
// The registered result of the double output stages without rounding
// (VHDL): the fraction (bits 2 up of `man`) and the exponent `exp`
// forced by the special values, `passed` the flags registered beside them.
std::string vhdl_nornd_result(const std::string &passed, const std::string &man, const std::string &exp);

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

// Pieces of the Verilog cores that the single and double forms share.
// The first Newton-Raphson step of the inverse square root cores
// (Verilog), as vhdl_invsqr_first_step.
std::string verilog_invsqr_first_step(const std::string &width, const std::string &radicand_top);
// The process of the inverse square root cores (Verilog) that registers
// the odd flag, the scale and the first step, as vhdl_invsqr_seed_stage.
std::string verilog_invsqr_seed_process(const std::string &odd_clear, const std::string &odd_top,
                                        const std::string &more_clear, const std::string &more_steps);
// The special values of the double output stages without rounding
// (Verilog), as vhdl_nornd_special_values.
std::string verilog_nornd_special_values(const std::string &exp, const std::string &saturated,
                                         const std::string &zipped, const std::string &zero_divisor);
// The registered result of the double output stages without rounding
// (Verilog), as vhdl_nornd_result.
std::string verilog_nornd_result(const std::string &passed, const std::string &man, const std::string &exp);

// The declarations and radicand of the inverse square root wrappers
// (Verilog): `width` bits of radicand, the sign and exponent carried to
// `last`, the flags `flags` deep, the mantissa registers `man_regs`.
std::string verilog_invsqr_input(const std::string &width, const std::string &last, const std::string &flags,
                                 const std::string &man_regs, const std::string &more_regs, const std::string &offset,
                                 const std::string &pad);
// The process of the inverse square root wrappers (Verilog) and the
// outputs after it, as vhdl_invsqr_output_process.
std::string verilog_invsqr_output_process(const std::string &more_man_clear, const std::string &last,
                                          const std::string &more_clear, const std::string &flags,
                                          const std::string &bias, const std::string &one,
                                          const std::string &shift_last, const std::string &flag,
                                          const std::string &mantissa_steps, const std::string &expnode,
                                          const std::vector<std::string> &box);

// The exponent path of the reciprocal wrappers (Verilog), as the VHDL
// forms: `one` is 1 at the exponent's width.
std::string verilog_inverse_exponent_clear(const std::string &ff);
std::string verilog_inverse_exponent_steps(const std::string &ff, const std::string &offset, const std::string &bias,
                                           const std::string &note, const std::string &one);

// Parameter lines of a Verilog module, by name and value.
std::string verilog_parameters(const std::vector<std::pair<std::string, std::string>> &parameters);
// The head of an IEEE-format wrapper (Verilog) for `expwidth` exponent and
// `manwidth` fraction bits: the port list (with dividebyzeroout when
// `divide`), the `parameters` lines and the port declarations.
std::string verilog_ieee_module_head(const std::string &module, bool divide, const std::string &parameters,
                                     int expwidth, int manwidth);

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
