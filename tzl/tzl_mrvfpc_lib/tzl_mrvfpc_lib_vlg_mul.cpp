// Verilog base cores that multiply fixed-point numbers: wrappers of the
// multiply-add primitive, the 54-bit mantissa multipliers built from its
// pieces and carry-save rows, and the behavioural forms that the other
// settings of the floating-point multipliers name.
#include <string>
#include <utility>
#include <vector>

#include "pm_strutil.h"
#include "tzl_mrvfpc_lib_text.h"
#include "tzl_mrvfpc_lib_vlg_text.h"

namespace mrvfpc_lib {
namespace {

using Ports = std::vector<std::pair<std::string, std::string>>;

// Verilog reads a string parameter only with its double quotes, so they have to be part of the
// emitted text; a bare SIGNED would be taken for an identifier.
std::string quoted_vlg_mul(const std::string &text) { return "\"" + text + "\""; }

// An instance of the multiply-add primitive: its settings, the named
// ports and, when `defaults` is not empty, the default connections after
// the last named port.
std::string multadd_instance(const std::string &label, const MultAddSettings &settings, const Ports &ports,
                             const std::string &defaults)
{
    std::string text = "  mrvmult_add #(\n";
    // The last setting also closes the parameter list: with two settings the first line ends in a
    // comma and the second in an extra parenthesis. An empty settings list would leave the
    // parenthesis open, so at least one setting is required.
    for (size_t k = 0; k < settings.size(); ++k)
        text += "    ." + settings[k].first + "(" + settings[k].second + ")" + (k + 1 < settings.size() ? ",\n" : ")\n");
    text += "  " + label + " (\n";
    // Commas separate the ports, and one follows the last port just when defaults come after it,
    // because the defaults text starts right behind that comma on the same line. That text
    // therefore has to bring its own line breaks and must not end in a comma.
    for (size_t k = 0; k < ports.size(); ++k)
        text += "    ." + ports[k].first + " (" + ports[k].second + ")" +
                (k + 1 < ports.size() || !defaults.empty() ? "," : "") + (k + 1 < ports.size() ? "\n" : "");
    return text + (defaults.empty() ? "\n" : defaults) + ");\n";
}

// The named ports of an instance: operands, clock, clear, enable, the
// tied data and coefficient inputs (`wide`: 22 and 3 bits), the scan
// inputs (open, tied to zeros of the widths given, or not named when
// `scan_a` is "none") and the result.
Ports multadd_ports(const std::string &a, const std::string &b, const std::string &clear, const std::string &result,
                    bool wide, const std::string &scan_a, const std::string &scan_b)
{
    // The first five entries keep fixed places. verilog_nfx_mul18usus overwrites entries 2 and 4
    // to rename the clock and the enable, so a port inserted ahead of them would make it rewrite
    // the wrong connection.
    Ports ports = {{"dataa", a}, {"datab", b}, {"clock0", "sysclk"}, {"aclr3", clear}, {"ena0", "enable"}};
    // The word none is looked for in scan_a alone. It leaves out the data, coefficient and scan
    // inputs together, and scan_b is then ignored.
    if (scan_a != "none") {
        ports.push_back({"datac", wide ? "{22{1'b0}}" : "1'b0"});
        for (const char *c : {"coefsel0", "coefsel1", "coefsel2", "coefsel3"})
            ports.push_back({c, wide ? "3'b000" : "1'b0"});
        ports.push_back({"scanina", scan_a});
        ports.push_back({"scaninb", scan_b});
    }
    // The result stays last, so the default connections that multadd_instance appends come after
    // it.
    ports.push_back({"result", result});
    return ports;
}

// The widths are Verilog text rather than numbers, so a caller can pass 18 or an expression over
// the parameters of the surrounding module, such as 2*width, which is evaluated when the module is
// elaborated. The three have to agree: 18 by 18 bits needs a result of 36.
MultAddSettings sized(const std::string &family, const std::string &a, const std::string &b, const std::string &result)
{
    MultAddSettings s = multadd_settings(family);
    set_multadd(s, "width_a", a);
    set_multadd(s, "width_b", b);
    set_multadd(s, "width_result", result);
    return s;
}

// The settings come in by value, so the caller's copy keeps its output register. Without that
// register the multiplier is one stage shorter, which is the difference between fp_mul3s and
// fp_mul2s.
MultAddSettings unregistered(MultAddSettings s)
{
    set_multadd(s, "output_register", quoted_vlg_mul("UNREGISTERED"));
    // The clear setting belongs to the output register, so it goes when the register goes.
    drop_multadd(s, "output_aclr");
    return s;
}

// The parameter text is placed before the port declarations because widths such as 2*width refer
// to it, and it has to end in its own line break. Vectors count from 1, so a width of 54 becomes
// [54:1]. The text stops after the declarations; the caller adds the body and endmodule.
std::string clocked_header(const std::string &module, const std::string &parameters, const std::string &a,
                           const std::string &b, const std::string &c, const std::string &in_width,
                           const std::string &out_width)
{
    return "module " + module + " (sysclk, reset, enable, " + a + ", " + b + ", " + c + ");\n\n" + parameters +
           (parameters.empty() ? "" : "\n") +
           "  input sysclk;\n"
           "  input reset;\n"
           "  input enable;\n"
           "  input [" + in_width + ":1] " + a + ";\n"
           "  input [" + in_width + ":1] " + b + ";\n"
           "  output [" + out_width + ":1] " + c + ";\n\n";
}

// fp_mul3s and fp_mul2s: unsigned, the top `widthcc` bits of the product.
std::string unsigned_block(const std::string &module, bool three, const std::string &family,
                           const std::string &defaults)
{
    // The primitive is sized for the full product of widthaa+widthbb bits, and the cut down to
    // widthcc is made afterwards on sub_wire0. Sizing the primitive itself to widthcc would make
    // the slice at the end of the module wrong.
    MultAddSettings s = sized(family, "widthaa", "widthbb", "widthaa+widthbb");
    if (!three)
        s = unregistered(s);
    const std::string header = "module " + module + " (sysclk, reset, enable, dataaa, databb, result);\n\n"
                               "  parameter [31:0] widthaa = 18;\n"
                               "  parameter [31:0] widthbb = 18;\n"
                               "  parameter [31:0] widthcc = 36;\n\n"
                               "  input sysclk;\n"
                               "  input reset;\n"
                               "  input enable;\n"
                               "  input [widthaa:1] dataaa;\n"
                               "  input [widthbb:1] databb;\n"
                               "  output [widthcc:1] result;\n\n"
                               "  wire [widthaa+widthbb:1] sub_wire0;\n\n";
    // The last assign counts from the top: with 18-bit operands and widthcc of 20 it takes
    // sub_wire0[36:17] and drops the 16 low bits without rounding. widthcc must not exceed
    // widthaa+widthbb, or the lower index falls below 1. The parameter names are used by
    // fp_mul5454_8ms2s, which sets them on its instances.
    return verilog_core(module, FIXED_POINT_TITLE,
                        {"Function: Fixed Point Multiplier",
                         continued_line(std::string("18-36 bit inputs, ") + (three ? "3" : "2") + " pipes")},
                        header +
                            multadd_instance(three ? "mulone" : "MRVMULT_ADD_component", s,
                                             multadd_ports("dataaa", "databb", "reset", "sub_wire0", true, "", ""),
                                             defaults) +
                            "\n  assign result = sub_wire0[widthaa+widthbb:widthaa+widthbb-widthcc+1];\n\nendmodule\n");
}

// Registers of a 3:2 row over `width` bits: sum and carry of three vectors.
std::string csa_row(const std::string &a, const std::string &b, const std::string &c, const std::string &sum,
                    const std::string &carry)
{
    // These are plain assigns, so any register is up to the caller. In each column a + b + c
    // equals sum + 2*carry: three ones give sum 1 and carry 1, which is 1 + 2 = 3. The carry comes
    // out unshifted, and the caller must move it up one place before adding it to anything.
    return "  assign " + sum + " = " + a + " ^ " + b + " ^ " + c + ";\n"
           "  assign " + carry + " = (" + a + " & " + b + ") | (" + a + " & " + c + ") | (" + b + " & " + c + ");\n";
}

// The nine-multiplier form: A x B (36 x 36) and the top parts' product on
// the primitive, four 18 x 18 cross products, two carry-save levels and a
// final adder over the top 64 bits (`wide`: all 72 bits, `latency` - 4
// stages).  `defaults` follows the primitive instances when not empty;
// `bare_adder` names no adder type and leaves its other ports open.
std::string nine_multiplier(const std::string &module, const std::string &family, const std::string &defaults,
                            bool wide, bool bare_adder)
{
    // With default connections present, the data, coefficient and scan inputs are named and tied;
    // without them they are left out of the two primitive instances.
    const bool with_defaults = !defaults.empty();
    // The large block keeps the widths that multadd_settings supplies and serves the 36 x 36
    // product; the small one is resized for the 18 x 18 product of the top parts. Both keep their
    // output register, which puts their products one stage behind those of the nfx_mul18usus
    // blocks.
    const MultAddSettings big = multadd_settings(family);
    const MultAddSettings small = sized(family, "18", "18", "36");
    // The cross products go through the nfx_mul18usus module by port name, so its ports must keep
    // their names and that core has to be emitted along with this one. It delivers after two
    // stages.
    auto cross = [](const std::string &label, const std::string &a, const std::string &b, const std::string &c) {
        return "  nfx_mul18usus " + label + " (.aclr3(reset), .clock0(sysclk), .dataa_0(" + a + "), .datab_0(" + b +
               "), .ena0(enable), .result(" + c + "));\n";
    };
    // The narrow form has a fixed delay and takes no parameter. The wide one exposes latency,
    // which reaches the design solely as the pipeline depth of the final adder, latency-4; the
    // default of 5 leaves that adder one stage.
    std::string text = clocked_header(module, wide ? "  parameter [31:0] latency = 5;\n" : "", "mulaa", "mulbb",
                                      "mulcc", "54", wide ? "72" : "64");
    // Stages must line up: the cross products arrive after two stages and are registered as
    // sumvectwoff and carvectwoff in the third, just when mulonenode and mulsixnode arrive to join
    // them as vecfiv. The second register pair is stage four and the adder supplies the rest, two
    // stages in the narrow form for six in total. The low 36 bits of mulonenode are left out
    // because no other term reaches below 2^36, so they cannot cause a carry. The narrow adder
    // starts at bit 9 of both rows, so a carry from the eight bits below does not enter its
    // result.
    text += "  wire [72:1] mulonenode;\n"
            "  wire [36:1] multwonode, multhrnode, mulfornode, mulfivnode, mulsixnode;\n"
            "  wire [72:1] vecone, vectwo, vecthr, vecfor, vecfiv;\n"
            "  wire [72:1] sumvecone, carvecone, sumvectwo, carvectwo, sumvecthr, carvecthr;\n"
            "  reg [72:1] sumvectwoff, carvectwoff, sumvecthrff, carvecthrff;\n\n" +
            multadd_instance("mulone", big,
                             multadd_ports("mulaa[36:1]", "mulbb[36:1]", "reset", "mulonenode", false,
                                           with_defaults ? "{36{1'b0}}" : "none", "{36{1'b0}}"),
                             defaults) +
            "\n" + cross("multwo", "mulaa[54:37]", "mulbb[18:1]", "multwonode") +
            cross("multhr", "mulaa[54:37]", "mulbb[36:19]", "multhrnode") +
            cross("mulfor", "mulbb[54:37]", "mulaa[18:1]", "mulfornode") +
            cross("mulfiv", "mulbb[54:37]", "mulaa[36:19]", "mulfivnode") + "\n" +
            multadd_instance("mulsix", small,
                             multadd_ports("mulbb[54:37]", "mulaa[54:37]", "reset", "mulsixnode", false,
                                           with_defaults ? "{18{1'b0}}" : "none", "{18{1'b0}}"),
                             defaults) +
            "\n"
            "  // bit 1 weighs 2^36 of the product\n"
            "  assign vecone = {36'b0, multwonode};\n"
            "  assign vectwo = {18'b0, multhrnode, 18'b0};\n"
            "  assign vecthr = {36'b0, mulfornode};\n"
            "  assign vecfor = {18'b0, mulfivnode, 18'b0};\n"
            "  assign vecfiv = {mulsixnode, mulonenode[72:37]};\n\n" +
            csa_row("vecone", "vectwo", "vecthr", "sumvecone", "carvecone") +
            csa_row("vecfor", "sumvecone", "{carvecone[71:1], 1'b0}", "sumvectwo", "carvectwo") +
            csa_row("sumvectwoff", "carvectwoff", "vecfiv", "sumvecthr", "carvecthr") +
            "\n"
            "  always @(posedge sysclk or posedge reset)\n"
            "  begin\n"
            "    if (reset == 1'b1)\n"
            "    begin\n"
            "      sumvectwoff <= 72'b0;\n"
            "      carvectwoff <= 72'b0;\n"
            "      sumvecthrff <= 72'b0;\n"
            "      carvecthrff <= 72'b0;\n"
            "    end\n"
            "    else if (enable == 1'b1)\n"
            "    begin\n"
            "      sumvectwoff <= sumvectwo;\n"
            "      carvectwoff <= {carvectwo[71:1], 1'b0};\n"
            "      sumvecthrff <= sumvecthr;\n"
            "      carvecthrff <= {carvecthr[71:1], 1'b0};\n"
            "    end\n"
            "  end\n"
            "\n"
            "  lpm_add_sub #(\n"
            "    .lpm_direction(\"ADD\"),\n"
            "    .lpm_hint(\"ONE_INPUT_IS_CONSTANT=NO,CIN_USED=NO\"),\n"
            "    .lpm_pipeline(" + std::string(wide ? "latency-4" : "2") + "),\n" +
            (bare_adder ? "" : "    .lpm_type(\"LPM_ADD_SUB\"),\n") +
            "    .lpm_width(" + (wide ? "72" : "64") + "))\n"
            "  adder (\n"
            "    .dataa(sumvecthrff[72:" + (wide ? "1" : "9") + "]),\n"
            "    .datab(carvecthrff[72:" + (wide ? "1" : "9") + "]),\n" +
            (bare_adder ? "    .cin(),\n    .add_sub(),\n    .cout(),\n    .overflow(),\n" : "") +
            "    .clken(enable),\n"
            "    .aclr(reset),\n"
            "    .clock(sysclk),\n"
            "    .result(mulcc));\n"
            "\n"
            "endmodule\n";
    return text;
}

// A behavioural unsigned 54 x 54 multiplier: the exact upper 64 bits of the
// product after `latency` stages (operands registered, then the product
// through latency - 1 registers).
std::string behavioural_mul54_vlg_mul(const std::string &module, const std::vector<std::string> &function_lines,
                              const std::string &parameters, const std::string &latency, const std::string &a,
                              const std::string &b, const std::string &c)
{
    // mulff is a shift register of 64-bit slots: the new product enters at the bottom and the
    // oldest slot falls off the top when the concatenation is cut to size. With a latency of 6 it
    // holds 320 bits and the output is mulff[320:257], five clocks after the operand registers.
    // The depth must be at least 2, or no slot remains. Assigning to the 108-bit mulnode makes the
    // multiplication 108 bits wide, so no upper bits are lost before the slice [108:45].
    return verilog_core(module, COMPILER_TITLE, function_lines,
                        clocked_header(module, parameters, a, b, c, "54", "64") +
                            "  localparam [31:0] depth = " + latency + ";\n\n"
                            "  reg [54:1] aaff, bbff;\n"
                            "  wire [108:1] mulnode;\n"
                            "  reg [64*(depth-1):1] mulff;\n\n"
                            "  assign mulnode = aaff * bbff;\n\n"
                            "  always @(posedge sysclk or posedge reset)\n"
                            "  begin\n"
                            "    if (reset == 1'b1)\n"
                            "    begin\n"
                            "      aaff <= 54'b0;\n"
                            "      bbff <= 54'b0;\n"
                            "      mulff <= {(64*(depth-1)){1'b0}};\n"
                            "    end\n"
                            "    else if (enable == 1'b1)\n"
                            "    begin\n"
                            "      aaff <= " + a + ";\n"
                            "      bbff <= " + b + ";\n"
                            "      mulff <= {mulff, mulnode[108:45]};\n"
                            "    end\n"
                            "  end\n\n"
                            "  assign " + c + " = mulff[64*(depth-1):64*(depth-2)+1];\n\n"
                            "endmodule\n");
}

// An operand pair's registers and product register: the product of the
// registered operands, unsigned or two's complement, and, for three
// stages, that product registered once more.
std::string behavioural_multiplier(const std::string &module, const std::vector<std::string> &function_lines,
                                   bool is_signed, bool three)
{
    // Both operands need $signed, since Verilog multiplies unsigned as soon as one of them is
    // unsigned. For width 4 and operands 1111, the signed form gives -1 * -1 = 1 and the unsigned
    // one 15 * 15 = 225. ccff is written in both variants, and the last assign decides the delay
    // by reading it (three stages) or mulff (two).
    return verilog_core(module, COMPILER_TITLE, function_lines,
                        clocked_header(module, "  parameter [31:0] width = 32;\n", "aa", "bb", "cc", "width",
                                       "2*width") +
                            "  reg [width:1] aaff, bbff;\n"
                            "  reg [2*width:1] mulff, ccff;\n"
                            "  wire [2*width:1] mulnode;\n\n" +
                            (is_signed ? "  assign mulnode = $signed(aaff) * $signed(bbff);\n\n"
                                       : "  assign mulnode = aaff * bbff;\n\n") +
                            "  always @(posedge sysclk or posedge reset)\n"
                            "  begin\n"
                            "    if (reset == 1'b1)\n"
                            "    begin\n"
                            "      aaff <= {width{1'b0}};\n"
                            "      bbff <= {width{1'b0}};\n"
                            "      mulff <= {(2*width){1'b0}};\n"
                            "      ccff <= {(2*width){1'b0}};\n"
                            "    end\n"
                            "    else if (enable == 1'b1)\n"
                            "    begin\n"
                            "      aaff <= aa;\n"
                            "      bbff <= bb;\n"
                            "      mulff <= mulnode;\n"
                            "      ccff <= mulff;\n"
                            "    end\n"
                            "  end\n\n"
                            "  assign cc = " + (three ? "ccff" : "mulff") + ";\n\n"
                            "endmodule\n");
}

// Shared by the two eight-multiplier cores, so that they present the same ports: two 54-bit
// operands and a 72-bit result.
std::string eight_header(const std::string &module, const std::string &parameters)
{
    return clocked_header(module, parameters, "dataaa", "databb", "result", "54", "72");
}

// This list is built by continued_line during static initialisation, so the two cores that read it
// must not be generated from the initialiser of a global in another source file.
const std::vector<std::string> EIGHT_LINES = {"Function: Fixed Point Multiplier",
                                              continued_line("54x54b input, 72b output")};

}  // namespace

// Keeps the output register, for three stages. fp_mul5454_8ms2s uses this core at 36 x 36 bits
// with the whole 72-bit product.
std::string verilog_fp_mul3s(const std::string &family, const std::string &defaults)
{
    return unsigned_block("fp_mul3s", true, family, defaults);
}

// The form without the output register, two stages deep. fp_mul5454_8ms2s uses four of them for
// its 18 x 18 products, one stage ahead of the larger fp_mul3s product.
std::string verilog_fp_mul2s(const std::string &family, const std::string &defaults)
{
    return unsigned_block("fp_mul2s", false, family, defaults);
}

// Its width parameter sizes operands and result alike, so a user sets one number: the mantissa
// cores pass their mantissa width and nfx_mulfp1_dot passes 27. The delay has to stay at three
// stages, equal to nfx_mul3236b, because the exponent paths of those users are built for that
// count.
std::string verilog_nfx_mul3236s(const std::string &family, const std::string &defaults)
{
    MultAddSettings s = sized(family, "width", "width", "2*width");
    // Both operands have to be marked signed, as the mantissas multiplied here are in two's
    // complement. The value carries its own quotes because the parameter is a Verilog string.
    set_multadd(s, "representation_a", quoted_vlg_mul("SIGNED"));
    set_multadd(s, "representation_b", quoted_vlg_mul("SIGNED"));
    return verilog_core("nfx_mul3236s", COMPILER_TITLE,
                        {"Function: 3 pipeline stage signed 32 or 36", continued_line("bit multiplier (synthesizable)")},
                        clocked_header("nfx_mul3236s", "  parameter [31:0] width = 32;\n", "mulaa", "mulbb", "mulcc",
                                       "width", "2*width") +
                            multadd_instance("MRVMULT_ADD_component", s,
                                             multadd_ports("mulaa", "mulbb", "reset", "mulcc", true, "", ""),
                                             defaults) +
                            "\nendmodule\n");
}

// The 18 x 18 block of nine_multiplier, two stages deep because the output register is taken out.
// Its ports count from 0 while the vectors connected to them count from 1, which does no harm as
// Verilog connects vectors by position.
std::string verilog_nfx_mul18usus(const std::string &family, const std::string &defaults)
{
    const MultAddSettings s = unregistered(sized(family, "18", "18", "36"));
    Ports ports = multadd_ports("dataa_0", "datab_0", "aclr3", "result", false, "{18{1'b0}}", "{18{1'b0}}");
    // This module calls its clock and enable clock0 and ena0 instead of sysclk and enable, so the
    // connections built by multadd_ports are replaced at places 2 and 4.
    ports[2].second = "clock0";
    ports[4].second = "ena0";
    return verilog_core("nfx_mul18usus", COMPILER_TITLE,
                        {"Function: 2 pipeline stage unsigned 18 bit", continued_line("multiplier")},
                        "module nfx_mul18usus (aclr3, clock0, dataa_0, datab_0, ena0, result);\n\n"
                        "  input aclr3;\n"
                        "  input clock0;\n"
                        "  input [17:0] dataa_0;\n"
                        "  input [17:0] datab_0;\n"
                        "  input ena0;\n"
                        "  output [35:0] result;\n\n" +
                            multadd_instance("MRVMULT_ADD_component", s, ports, defaults) + "\nendmodule\n");
}

// The module has no reset port and ties the clear of the primitive to zero, so a reset of the
// surrounding design does not empty this multiplier; enable still stalls it. The text is put
// together without verilog_core, which is why the timescale line in front and the blank line at
// the end are added here.
std::string verilog_fp_mul3636us(const std::string &family, const std::string &defaults)
{
    MultAddSettings s = multadd_settings(family);
    multadd_free_running(s);
    // This core has no banner of its own.
    return std::string(VERILOG_TIMESCALE) +
           "\n"
           "module fp_mul3636us (sysclk, enable, aa, bb, cc);\n\n"
           "  input sysclk;\n"
           "  input enable;\n"
           "  input [35:0] aa;\n"
           "  input [35:0] bb;\n"
           "  output [71:0] cc;\n\n" +
           multadd_instance("MRVMULT_ADD_component", s,
                            multadd_ports("aa", "bb", "1'b0", "cc", false, "{36{1'b0}}", "{36{1'b0}}"), defaults) +
           "\nendmodule\n\n";
}

// Forms aaone*bbone + aatwo*bbtwo. Each product of 18 by 36 bits needs 54 bits and their sum one
// more, hence the 55-bit output. As in fp_mul3636us there is no reset port and the clear is tied
// to zero, so the two can run side by side in fp_mul5454_8ms3s.
std::string verilog_fp_mul3618sum(const std::string &family, const std::string &defaults)
{
    const MultAddSettings s = multadd_sum_settings(family);
    // The pairs are packed with the first operand in the low half of both nodes, so aaone meets
    // bbone and aatwo meets bbtwo. Swapping one concatenation alone would pair the wrong operands.
    return verilog_core("fp_mul3618sum", COMPILER_TITLE,
                        {"Function: Sum of two 18x36 bit multipliers"},
                        "module fp_mul3618sum (sysclk, enable, aaone, aatwo, bbone, bbtwo, cc);\n\n"
                        "  input sysclk;\n"
                        "  input enable;\n"
                        "  input [17:0] aaone;\n"
                        "  input [17:0] aatwo;\n"
                        "  input [35:0] bbone;\n"
                        "  input [35:0] bbtwo;\n"
                        "  output [54:0] cc;\n\n"
                        "  wire [35:0] dataa_node;\n"
                        "  wire [71:0] datab_node;\n\n"
                        "  assign dataa_node = {aatwo, aaone};\n"
                        "  assign datab_node = {bbtwo, bbone};\n\n" +
                            multadd_instance("MRVMULT_ADD_component", s,
                                             multadd_ports("dataa_node", "datab_node", "1'b0", "cc", false,
                                                           "{18{1'b0}}", "{36{1'b0}}"),
                                             defaults) +
                            "\nendmodule\n");
}

// Unsigned and two stages deep, one fewer than nfx_mul3236s. nfx_mulfp1_dot uses it at width 27
// when device is 2 and reads its exponents a stage earlier to match. The top bit of the operands
// there is zero, so signed and unsigned products are equal.
std::string verilog_nfx_mul2727s()
{
    return behavioural_multiplier("nfx_mul2727s",
                                  {"Function: 2 pipeline stage unsigned 27 bit",
                                   continued_line("KRV(behavioral/synthesizable)")},
                                  false, false);
}

// Stands in for nfx_mul3236s when synthesize is 0, with the same signedness and the same three
// stages. The ports are named aa, bb and cc here, so the two instantiations differ in their port
// names.
std::string verilog_nfx_mul3236b()
{
    return behavioural_multiplier("nfx_mul3236b",
                                  {"Function: 3 pipeline stage signed 32 or 36",
                                   continued_line("bit multiplier (behavioral)")},
                                  true, true);
}

// The narrow form with a 64-bit result after six stages. This variant passes the default
// connections on to the two primitive instances and lists the spare ports of the adder as open.
std::string verilog_nfx_mul54uss(const std::string &family, const std::string &defaults)
{
    return verilog_core("nfx_mul54uss", COMPILER_TITLE,
                        {"Function: 6 pipeline stage unsigned 54", continued_line("bit multiplier (synthesizable)")},
                        nine_multiplier("nfx_mul54uss", family, defaults, false, true));
}

// The same datapath and delay as nfx_mul54uss, except that the adder names its type and does not
// list its spare ports.
std::string verilog_nfx_mul54us_29s(const std::string &family)
{
    return verilog_core("nfx_mul54us_29s", FIXED_POINT_TITLE,
                        {"Function: 6 pipeline stage unsigned 54", continued_line("bit multiplier"),
                         continued_line("Korvel 2, 9 18x18")},
                        nine_multiplier("nfx_mul54us_29s", family, "", false, false));
}

// The 72-bit form, in which the final adder covers the whole width and no carry is lost. The delay
// equals the latency parameter: 5 gives the adder one stage and 6 gives it two.
std::string verilog_fp_mul54us_29s(const std::string &family)
{
    return verilog_core("fp_mul54us_29s", FIXED_POINT_TITLE,
                        {"Function: 5/6 pipeline stage unsigned 54", continued_line("bit multiplier, 72 outputs"),
                         continued_line("Korvel 2, 9 18x18")},
                        nine_multiplier("fp_mul54us_29s", family, "", true, false));
}

// One device multiplier of 54 x 54 bits in four cycles, its `widthp`-bit
// result port carrying the top of the product.
std::string verilog_lpm_mul54_instance(int widthp)
{
    // A fragment and not a module: the text refers to mulaa, mulbb, mulcc, sysclk, reset and
    // enable, which the surrounding module must declare, with mulcc as wide as widthp. The
    // instance label is fixed, so it can be placed once in a scope. For a widthp below 108,
    // lpm_mult drops the low bits of the product.
    return "  lpm_mult #(\n"
           "    .lpm_hint(\"MAXIMIZE_SPEED=5\"),\n"
           "    .lpm_pipeline(4),\n"
           "    .lpm_representation(\"UNSIGNED\"),\n"
           "    .lpm_type(\"LPM_MULT\"),\n"
           "    .lpm_widtha(54),\n"
           "    .lpm_widthb(54),\n"
           "    .lpm_widthp(" + std::to_string(widthp) + "))\n"
           "  lpm_mult_component (\n"
           "    .dataa(mulaa),\n"
           "    .datab(mulbb),\n"
           "    .clken(enable),\n"
           "    .aclr(reset),\n"
           "    .clock(sysclk),\n"
           "    .result(mulcc));\n\n";
}

// The delay of four stages comes entirely from lpm_pipeline, as the module adds no register around
// the instance. The width given to the fragment and the 64 in the header have to stay equal.
std::string verilog_nfx_mul54us_3xs()
{
    return verilog_core("nfx_mul54us_3xs", FIXED_POINT_TITLE,
                        {"Function: 4 pipeline stage unsigned 54", continued_line("bit multiplier"),
                         continued_line("Korvel 3, 10 18x18")},
                        clocked_header("nfx_mul54us_3xs", "", "mulaa", "mulbb", "mulcc", "54", "64") +
                            verilog_lpm_mul54_instance(64) +
                            "endmodule\n");
}

// Splits both operands into 36 upper and 18 lower bits. The upper product already starts at 2^36
// and is taken whole, while the two mixed products come as one sum from fp_mul3618sum. C x F is
// not computed, so the result can be one unit below the exact top 72 bits.
std::string verilog_fp_mul5454_8ms3s()
{
    // crossnode starts at 2^18, so its low 18 bits lie below the result and crossnode[55:19] lines
    // up with bit 1 of abdenode; 35 zeros fill the 72 bits. pipes counts the three multiplier
    // stages too, so the default of 5 gives dp_adds two. reset reaches the adder but not the two
    // multipliers, which have no such port.
    return verilog_core("fp_mul5454_8ms3s", FIXED_POINT_TITLE, EIGHT_LINES,
                        eight_header("fp_mul5454_8ms3s", "  parameter [31:0] pipes = 5;\n") +
                            "  wire [72:1] abdenode;\n"
                            "  wire [55:1] crossnode;\n"
                            "  wire [72:1] crosstop;\n\n"
                            "  // a = A, B, C and b = D, E, F from the top, 18 bits each\n"
                            "  fp_mul3636us multone (.sysclk(sysclk), .enable(enable),\n"
                            "                        .aa(dataaa[54:19]), .bb(databb[54:19]), .cc(abdenode));\n"
                            "  fp_mul3618sum multtwo (.sysclk(sysclk), .enable(enable),\n"
                            "                         .aaone(dataaa[18:1]), .aatwo(databb[18:1]),\n"
                            "                         .bbone(databb[54:19]), .bbtwo(dataaa[54:19]), .cc(crossnode));\n\n"
                            "  assign crosstop = {35'b0, crossnode[55:19]};\n\n"
                            "  dp_adds #(.width(72), .pipes(pipes-3))\n"
                            "  adder (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
                            "         .aa(abdenode), .bb(crosstop), .carryin(1'b0), .cc(result));\n\n"
                            "endmodule\n");
}

// Forms the mixed products in four separate 18 x 18 blocks and reduces them in carry-save rows
// before a single final addition. C x F is left out and B x F and E x C lose their low 18 bits, so
// the result can be up to two units below the exact top 72 bits.
std::string verilog_fp_mul5454_8ms2s()
{
    // The widths are written out although they equal the defaults of fp_mul2s, so a change of
    // those defaults would not alter these blocks.
    auto block = [](const std::string &label, const std::string &a, const std::string &b, const std::string &c) {
        return "  fp_mul2s #(.widthaa(18), .widthbb(18), .widthcc(36))\n  " + label +
               " (.sysclk(sysclk), .reset(reset), .enable(enable),\n          .dataaa(" + a + "), .databb(" + b +
               "), .result(" + c + "));\n";
    };
    // The four small products are ready after two stages, and their two carry-save rows are
    // registered in the third, when abdenode arrives from the three-stage fp_mul3s. The last row
    // is registered in the fourth, and the adder gets the remaining pipes-4 stages: 6 pipes leave
    // it two. Carries are moved up one place at each level, which is why the rows grow from 36 to
    // 37 and then 38 bits before they are padded to 72. Shifting a carry without widening the row
    // would lose its top bit.
    return verilog_core(
        "fp_mul5454_8ms2s", FIXED_POINT_TITLE, EIGHT_LINES,
        eight_header("fp_mul5454_8ms2s", "  parameter [31:0] synthesize = 0;\n  parameter [31:0] pipes = 2;\n") +
            "  wire [72:1] abdenode;\n"
            "  wire [36:1] afnode, bfnode, dcnode, ecnode;\n"
            "  wire [36:1] rowab, sumone, carone;\n"
            "  wire [37:1] rowba, rowbb, rowbc, sumtwo, cartwo;\n"
            "  reg [38:1] sumtwoff, cartwoff;\n"
            "  wire [72:1] rowca, rowcb, sumthr, carthr;\n"
            "  reg [72:1] sumthrff, carthrff;\n\n"
            "  // a = A, B, C and b = D, E, F from the top, 18 bits each\n"
            "  fp_mul3s #(.widthaa(36), .widthbb(36), .widthcc(72))\n"
            "  mulone (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
            "          .dataaa(dataaa[54:19]), .databb(databb[54:19]), .result(abdenode));\n" +
            block("multwo", "dataaa[54:37]", "databb[18:1]", "afnode") +
            block("multhr", "dataaa[36:19]", "databb[18:1]", "bfnode") +
            block("mulfor", "databb[54:37]", "dataaa[18:1]", "dcnode") +
            block("mulfiv", "databb[36:19]", "dataaa[18:1]", "ecnode") +
            "\n"
            "  // A x F, the top of B x F and D x C; then the top of E x C\n"
            "  assign rowab = {18'b0, bfnode[36:19]};\n" +
            csa_row("afnode", "rowab", "dcnode", "sumone", "carone") +
            "  assign rowba = {19'b0, ecnode[36:19]};\n"
            "  assign rowbb = {1'b0, sumone};\n"
            "  assign rowbc = {carone, 1'b0};\n" +
            csa_row("rowba", "rowbb", "rowbc", "sumtwo", "cartwo") +
            "  assign rowca = {34'b0, sumtwoff};\n"
            "  assign rowcb = {34'b0, cartwoff};\n" +
            csa_row("rowca", "rowcb", "abdenode", "sumthr", "carthr") +
            "\n"
            "  always @(posedge sysclk or posedge reset)\n"
            "  begin\n"
            "    if (reset == 1'b1)\n"
            "    begin\n"
            "      sumtwoff <= 38'b0;\n"
            "      cartwoff <= 38'b0;\n"
            "      sumthrff <= 72'b0;\n"
            "      carthrff <= 72'b0;\n"
            "    end\n"
            "    else if (enable == 1'b1)\n"
            "    begin\n"
            "      sumtwoff <= {1'b0, sumtwo};\n"
            "      cartwoff <= {cartwo, 1'b0};\n"
            "      sumthrff <= sumthr;\n"
            "      carthrff <= {carthr[71:1], 1'b0};\n"
            "    end\n"
            "  end\n\n"
            "  dp_fxadd #(.width(72), .pipes(pipes-4), .synthesize(synthesize))\n"
            "  adder (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
            "         .aa(sumthrff), .bb(carthrff), .carryin(1'b0), .cc(result));\n\n"
            "endmodule\n");
}

// Has the same ports and the same six stages as nfx_mul54us_29s, so one can replace the other
// without touching the timing around it. Its result comes from the full 108-bit product, so
// carries from the low bits are included.
std::string verilog_nfx_mul54us_28s()
{
    return behavioural_mul54_vlg_mul("nfx_mul54us_28s",
                             {"Function: 6 pipeline stage unsigned 54", continued_line("bit multiplier"),
                              continued_line("pruned, exact upper 64 bits")},
                             "", "6", "mulaa", "mulbb", "mulcc");
}

// The four-stage counterpart, matching nfx_mul54us_3xs in ports and delay. Its shift register
// holds three 64-bit slots behind the operand registers.
std::string verilog_nfx_mul54us_38s()
{
    return behavioural_mul54_vlg_mul("nfx_mul54us_38s",
                             {"Function: 4 pipeline stage unsigned 54", continued_line("bit multiplier"),
                              continued_line("pruned, exact upper 64 bits")},
                             "", "4", "mulaa", "mulbb", "mulcc");
}

// The delay follows the device parameter when the module is elaborated: 0 gives 6 stages, 1 gives
// 4 and 2 gives 2, the smallest depth the shift register can take. A larger value leaves no valid
// register width. The operands are named aa and bb here.
std::string verilog_nfx_mul54usb()
{
    return behavioural_mul54_vlg_mul("nfx_mul54usb",
                             {"Function: 6 or 4 pipeline stage unsigned", continued_line("54 bit multiplier (behavioral)")},
                             "  parameter [31:0] doubleaccuracy = 0;\n  parameter [31:0] device = 0;\n",
                             "6-2*device", "aa", "bb", "cc");
}

}  // namespace mrvfpc_lib
