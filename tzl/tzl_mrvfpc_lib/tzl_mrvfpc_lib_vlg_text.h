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
std::string verilog_base_section(const std::string &file_name, const std::string &family);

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
std::string verilog_dp_fxadd();
std::string verilog_behavioural_adder(const std::string &module);
std::string verilog_nfx_alufp1x(bool dot);
std::string verilog_nfx_alufp2x();

}  // namespace mrvfpc_lib

#endif
