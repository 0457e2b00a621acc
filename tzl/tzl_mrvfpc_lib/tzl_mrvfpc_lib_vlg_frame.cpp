// The frame of the Verilog base core section: banner boxes, the dummy
// module that opens the section and the order of the modules after it.
#include "tzl_mrvfpc_lib_vlg_text.h"

#include "pm_strutil.h"
#include "tzl_mrvfpc_lib_text.h"

namespace mrvfpc_lib {
namespace {

// Assembles the base core section as one string: a dummy module first, then the text of the cores
// in a fixed order. Banners are built from lines padded to one width, and verilog_core puts such a
// banner and the timescale in front of a module body that a builder hands it. No state is kept
// between calls, so the same arguments give the same section.
const size_t FIELD_TEXT = 42;

// A framed line: "//***", three blanks and the text padded to 42 columns
// (a longer text is kept whole), then "***".
std::string framed(const std::string &text)
{
    std::string padded = text;
    if (padded.size() < FIELD_TEXT)
        padded.append(FIELD_TEXT - padded.size(), ' ');
    return "//***   " + padded + "***\n";
}

// Constant text rather than a clock reading, so generating the section again does not change the
// banners.
const char *const DATE_LINE = "Date: 18/06/2007";

}  // namespace

// The name and title are framed as given, so callers do any upper-casing or file suffix
// themselves. A history_lines of zero or less leaves the history heading with no blank lines below
// it.
std::string verilog_banner(const std::string &title, const std::string &name,
                           const std::vector<std::string> &function_lines, int history_lines)
{
    // Two slashes and 51 stars make 53 characters, the width of a framed line: 8 before the text,
    // 42 of text and 3 stars. A change of FIELD_TEXT needs the same change here.
    const std::string rule = "//" + std::string(51, '*') + "\n";
    const std::string blank = framed("");
    std::string text = rule + blank + framed(title) + blank + framed(name) + blank;
    for (const std::string &line : function_lines)
        text += framed(line);
    text += blank + framed(DATE_LINE) + blank + framed("Change History");
    for (int k = 0; k < history_lines; ++k)
        text += blank;
    return text + rule;
}

// The module name is used for the banner alone; the body carries its own module statement, and
// nothing checks that the two agree. A body should end in a newline, so that the one added here
// leaves a blank line before the next module.
std::string verilog_core(const std::string &module, const std::string &title,
                         const std::vector<std::string> &function_lines, const std::string &body)
{
    return verilog_banner(title, to_upper_case(module) + ".V", function_lines) + VERILOG_TIMESCALE + "\n" + body +
           "\n";
}

// The file name becomes the module name unchanged, so it must be a valid Verilog identifier
// without path or extension. The module just wires its clear and enable inputs through to its
// outputs.
std::string verilog_dummy(const std::string &file_name)
{
    return "\n" +
           verilog_banner(COMPILER_TITLE, to_upper_case(file_name),
                          {"Function: Dummy module to be called to", continued_line("include inside compilation list")},
                          5) +
           VERILOG_TIMESCALE +
           "\n"
           "module " + file_name + " (\n"
           "\taclr_in,\n"
           "\tena_in,\n"
           "\taclr_out,\n"
           "\tena_out\n"
           ");\n"
           "\t\n"
           "input aclr_in;\n"
           "input ena_in;\n"
           "output aclr_out;\n"
           "output ena_out;\n"
           "wire aclr_passthru_wire;\n"
           "wire ena_passthru_wire;\n"
           "\n"
           "\tassign aclr_passthru_wire = aclr_in;\n"
           "\tassign ena_passthru_wire = ena_in;\n"
           "\tassign aclr_out = aclr_passthru_wire;\n"
           "\tassign ena_out = ena_passthru_wire;\n"
           "\n"
           "endmodule\n"
           "\n";
}

// Every variant that a generate condition can select has to be in the list, whatever the
// parameters later turn out to be: nfx_mulufp54 alone can instantiate five different multipliers.
// A module listed twice would be defined twice in the output.
std::string verilog_base_section(const std::string &file_name, const std::string &family,
                                 const std::string &multadd_defaults)
{
    const std::string &d = multadd_defaults;
    // The cores in the order of the section, then the variants that the
    // cores select in their other settings.
    const std::string cores[] = {
        verilog_nfx_castytod(),
        verilog_nfx_castdtoy(),
        verilog_nfx_sgnpstn(),
        verilog_signed_counter(36),
        verilog_nfx_usgnpos(),
        verilog_unsigned_counter64(true),
        verilog_left_shifter(64, true),
        verilog_nfx_normus64(),
        verilog_nfx_addpipes(),
        verilog_nfx_normfp2x(),
        verilog_nfx_delmem(),
        verilog_nfx_delay(),
        verilog_left_shifter(32, true),
        verilog_signed_counter(32),
        verilog_mantissa_normaliser(true),
        verilog_nfx_normfp1x(),
        verilog_left_shifter(36, true),
        verilog_unsigned_counter(36),
        verilog_mantissa_normaliser(false),
        verilog_unsigned_counter(32),
        verilog_nfx_castxtof(),
        verilog_nfx_castftox(),
        verilog_right_shifter(36, false),
        verilog_right_shifter(32, false),
        verilog_right_shifter(36, true),
        verilog_right_shifter(32, true),
        verilog_nfx_alufp1x(true),
        verilog_nfx_alufp1x(false),
        verilog_nfx_mulfppn3236(),
        verilog_nfx_mul2727s(),
        verilog_nfx_mulfp3236(),
        verilog_nfx_mul3236s(family, d),
        verilog_nfx_mulfp1x(),
        verilog_nfx_mulfp1_dot(),
        verilog_fp_mul3618sum(family, d),
        verilog_fp_mul3636us(family, d),
        verilog_dp_adds(),
        verilog_fp_mul5454_8ms3s(),
        verilog_dp_fxadd(),
        verilog_fp_mul54us_29s(family),
        verilog_nfx_mul54us_29s(family),
        verilog_nfx_mul54us_3xs(),
        verilog_fp_mul3s(family, d),
        verilog_fp_mul2s(family, d),
        verilog_fp_mul5454_8ms2s(),
        verilog_nfx_mulufp54(),
        verilog_nfx_mul54uss(family, d),
        verilog_nfx_mul18usus(family, d),
        verilog_nfx_mulfp2x(),
        verilog_right_shifter(64, true),
        verilog_nfx_alufp2x(),
        // Variants: combinational shifters and counter, behavioural adders.
        verilog_left_shifter(32, false),
        verilog_left_shifter(36, false),
        verilog_left_shifter(64, false),
        verilog_right_shifter(64, false),
        verilog_unsigned_counter64(false),
        verilog_behavioural_adder("nfx_addpipeb"),
        verilog_behavioural_adder("dp_addb"),
        // Variants: behavioural and pruned mantissa multipliers.
        verilog_nfx_mul3236b(),
        verilog_nfx_mul54us_28s(),
        verilog_nfx_mul54us_38s(),
        verilog_nfx_mul54usb(),
    };
    std::string text = verilog_dummy(file_name);
    // Array order is output order, so moving an entry moves its module in the generated text.
    // Verilog itself does not need a module defined before it is used.
    for (const std::string &core : cores)
        text += core;
    return text;
}

}  // namespace mrvfpc_lib
