// Verilog base cores of the double-precision floating-point multiplier:
// the core that multiplies two unsigned 54-bit mantissas and adds the
// exponents, and the multiplier with its `YDouble`, IEEE double and
// multiplier-format outputs.
#include <string>

#include "tzl_mrvfpc_lib_text.h"
#include "tzl_mrvfpc_lib_vlg_text.h"

namespace mrvfpc_lib {

// Builds, as strings, the Verilog text of a mantissa and exponent core and of the multiplier
// wrapped around it. Two helpers write generate blocks for the wrapper: one instantiates a
// two-clock adder, the other drives the number and its three flags. The C++ code picks no variant;
// Verilog parameters do that when the text is elaborated. In the wrapper, operands go through the
// core, the product is checked against the range of a double, and the chosen format is driven.
// Exponent, flags and sign are delayed beside the mantissa, so a register added to one path must
// be added to the others.
std::string verilog_addpipe_instance(const std::string &block, const std::string &condition,
                                     const std::string &synthesize_label, const std::string &behavioural_label,
                                     const std::string &width, const std::string &aa, const std::string &bb,
                                     const std::string &carry, const std::string &cc)
{
    // The two adder blocks differ just in module, instance label, block suffix and the synthesize
    // value they test. One template keeps their port hookup the same, so a changed operand reaches
    // both. The strings of the enclosing call are captured by reference, so the lambda must not
    // outlive that call.
    auto instance = [&](const std::string &module, const std::string &label, const std::string &suffix,
                        const std::string &synthesize) {
        // The adder depth of 2 is fixed in the text, so whatever travels with the sum needs two
        // clocks of delay as well; the wrapper takes expdelff[26:14], rangedelff[6:4] and
        // flagdelff[6:4] for that. The suffix keeps the block names apart: gic becomes gics and
        // gicb. The condition is joined with && and gets no parentheses of its own, so a caller
        // passing one with || at its top level has to add them.
        return "    if (" + condition + " && synthesize == " + synthesize + ")\n"
               "    begin : " + block + suffix + "\n"
               "      " + module + " #(.width(" + width + "), .pipes(2))\n"
               "      " + label + " (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
               "              .aa(" + aa + "), .bb(" + bb + "), .carryin(" + carry + "), .cc(" + cc + "));\n"
               "    end\n";
    };
    // Both blocks are written every time and the synthesize parameter selects one at elaboration.
    // It has to be 0 or 1, because any other value builds neither adder and leaves the sum without
    // a driver.
    return instance("nfx_addpipes", synthesize_label, "s", "1") + instance("nfx_addpipeb", behavioural_label, "b", "0");
}

// Drives the number and its flags from one block, so that they switch formats together. The cc
// expression must be as wide as the port, because Verilog pads or cuts a mismatch by itself. The
// widths are 64 + 13 = 77 bits for xoutput, 1 + 11 + 52 = 64 for ieeeoutput and 1 + 53 + 13 = 67
// for multoutput.
std::string verilog_number_output(const std::string &block, const std::string &condition, const std::string &cc,
                                  const std::string &flags)
{
    // The flags are matched by position, sat first, then zip, then nan, and a wrong order would
    // still elaborate. Two blocks whose conditions hold together would both drive cc, so the
    // conditions that callers pass have to exclude one another.
    return "    if (" + condition + ")\n"
           "    begin : " + block + "\n"
           "      assign cc = " + cc + ";\n"
           "      assign {ccsat, cczip, ccnan} = " + flags + ";\n"
           "    end\n";
}

// The exponent path runs beside the mantissa multiplier and takes one input register plus
// pipedepth stages: 6 clocks for device 0, where pipedepth is 5, and 4 clocks for device 1, where
// it is 3. The multiplier that is selected must take the same number. The device has to be 0 or 1,
// since 2 would give a pipedepth of 1, too short for the fixed second stage at expff[26:14]. Signs
// are not handled here; the wrapper delays them itself.
std::string verilog_nfx_mulufp54()
{
    // Covers the multipliers with mulaa, mulbb and mulcc ports. The behavioural nfx_mul54usb has
    // other port names and takes parameters, so its block gme is spelled out in the module text
    // instead. The instance name smone can repeat because each named generate block is a scope of
    // its own.
    auto multiplier = [](const std::string &block, const std::string &condition, const std::string &module) {
        // The four calls pair synthesize == 1 with the combinations of device and doubleaccuracy,
        // and gme tests synthesize == 0. No two of these hold together, which keeps ccman at a
        // single driver; a new variant must keep the conditions disjoint.
        return "    if (" + condition + ")\n"
               "    begin : " + block + "\n"
               "      " + module + " smone (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
               "                    .mulaa(aaman), .mulbb(bbman), .mulcc(ccman));\n"
               "    end\n";
    };
    // Both exponents carry the bias 1023, so one bias comes off their sum: 1024 + 1025 - 1023 =
    // 1026, which is 2 times 4 giving 8. A sum below zero wraps and shows as bit 13 set. In the
    // next stage the OR for an infinity comes before the AND for a zero, so the zero wins when
    // both flags are set; nan is then set too. The loop from k = 3 is pure delay, and its
    // nonblocking assignments read the old stages, so the order of k does not matter.
    return verilog_core(
        "nfx_mulufp54", COMPILER_TITLE,
        {"Function: Double precision multiplier", continued_line("core (unsigned mantissa)")},
        "module nfx_mulufp54 (sysclk, reset, enable,\n"
        "  aaman, aaexp, aasat, aazip, aanan, bbman, bbexp, bbsat, bbzip, bbnan,\n"
        "  ccman, ccexp, ccsat, cczip, ccnan);\n\n"
        "  parameter [31:0] doubleaccuracy = 0; // 0 pruned multiplier, 1 full\n"
        "  parameter [31:0] device = 0; // 0 Korvel II, 1 Korvel III and later\n"
        "  parameter [31:0] synthesize = 1;\n"
        "  // the registers after the input stage: the multiplier's latency less one\n"
        "  parameter [31:0] pipedepth = 5 - 2*device;\n\n"
        "  input sysclk;\n"
        "  input reset;\n"
        "  input enable;\n"
        "  input [54:1] aaman;\n"
        "  input [13:1] aaexp;\n"
        "  input aasat, aazip, aanan;\n"
        "  input [54:1] bbman;\n"
        "  input [13:1] bbexp;\n"
        "  input bbsat, bbzip, bbnan;\n"
        "  output [64:1] ccman;\n"
        "  output [13:1] ccexp;\n"
        "  output ccsat, cczip, ccnan;\n\n"
        "  reg [13:1] aaexpff, bbexpff;\n"
        "  reg [6:1] flagsff;\n"
        "  // per stage: the exponent, and the flags sat, zip, nan from the top\n"
        "  reg [13*pipedepth:1] expff;\n"
        "  reg [3*pipedepth:1] flagff;\n"
        "  integer k;\n\n"
        "  generate\n" +
            multiplier("gma", "synthesize == 1 && device == 0 && doubleaccuracy == 0", "nfx_mul54us_28s") +
            multiplier("gmb", "synthesize == 1 && device == 0 && doubleaccuracy == 1", "nfx_mul54us_29s") +
            multiplier("gmc", "synthesize == 1 && device == 1 && doubleaccuracy == 0", "nfx_mul54us_38s") +
            multiplier("gmd", "synthesize == 1 && device == 1 && doubleaccuracy == 1", "nfx_mul54us_3xs") +
            "    if (synthesize == 0)\n"
            "    begin : gme\n"
            "      nfx_mul54usb #(.doubleaccuracy(doubleaccuracy), .device(device))\n"
            "      bmult (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
            "             .aa(aaman), .bb(bbman), .cc(ccman));\n"
            "    end\n"
            "  endgenerate\n\n"
            "  always @(posedge sysclk or posedge reset)\n"
            "  begin\n"
            "    if (reset == 1'b1)\n"
            "    begin\n"
            "      aaexpff <= 13'b0;\n"
            "      bbexpff <= 13'b0;\n"
            "      flagsff <= 6'b0;\n"
            "      expff <= {(13*pipedepth){1'b0}};\n"
            "      flagff <= {(3*pipedepth){1'b0}};\n"
            "    end\n"
            "    else if (enable == 1'b1)\n"
            "    begin\n"
            "      aaexpff <= aaexp;\n"
            "      bbexpff <= bbexp;\n"
            "      flagsff <= {aasat, aazip, aanan, bbsat, bbzip, bbnan};\n"
            "      expff[13:1] <= aaexpff + bbexpff - 13'd1023;\n"
            "      flagff[3] <= flagsff[6] | flagsff[3];\n"
            "      flagff[2] <= flagsff[5] | flagsff[2];\n"
            "      // zero times infinity is invalid\n"
            "      flagff[1] <= flagsff[4] | flagsff[1] | (flagsff[5] & flagsff[3]) | (flagsff[2] & flagsff[6]);\n"
            "      // an infinity takes the largest exponent, a zero the exponent 0\n"
            "      expff[26:14] <= (expff[13:1] | {13{flagff[3]}}) & {13{~flagff[2]}};\n"
            "      flagff[6:4] <= flagff[3:1];\n"
            "      for (k = 3; k <= pipedepth; k = k + 1)\n"
            "      begin\n"
            "        expff[13*k -: 13] <= expff[13*(k-1) -: 13];\n"
            "        flagff[3*k -: 3] <= flagff[3*(k-1) -: 3];\n"
            "      end\n"
            "    end\n"
            "  end\n\n"
            "  assign ccexp = expff[13*pipedepth -: 13];\n"
            "  assign {ccsat, cczip, ccnan} = flagff[3*pipedepth -: 3];\n\n"
            "endmodule\n");
}

// An operand holds its sign at 67, a 53-bit mantissa with the leading one at 66 and the exponent
// at 13:1. Exactly one of xoutput, ieeeoutput and multoutput should be 1, as each has blocks that
// drive cc; xoutput is 1 by default, so choosing another format means clearing it. The index into
// signff counts clocks from the operand, starting at 2. The IEEE output adds one register and up
// to two rounding clocks, so with mullatency 6 and both rounding options set it reads signff[9],
// the top bit.
std::string verilog_nfx_mulfp2x()
{
    // The leading one of a product is at mulman[61] below 2 and at mulman[62] otherwise, where
    // baseexp adds 1. A baseexp of 2047 or more overflows and one of 0 or less underflows: 2000 +
    // 1100 - 1023 = 2077 sets bit 12, and 500 + 500 - 1023 = -23 sets bit 13. Rounding adds
    // rndnode[1] to the bits above it; when a mantissa of all ones rolls over, roundnode[54]
    // raises the exponent and clears the fraction. In fracoutff the OR for nan follows the AND, so
    // nan survives the clearing.
    return verilog_core(
        "nfx_mulfp2x", COMPILER_TITLE,
        {"Function: Double precision multiplier", continued_line("(unsigned mantissa)")},
        "module nfx_mulfp2x (sysclk, reset, enable,\n"
        "  aa, aasat, aazip, aanan, bb, bbsat, bbzip, bbnan,\n"
        "  cc, ccsat, cczip, ccnan);\n\n"
        "  parameter [31:0] ieeeoutput = 0; // IEEE double\n"
        "  parameter [31:0] xoutput = 1; // YDouble\n"
        "  parameter [31:0] multoutput = 0; // to another multiplier\n"
        "  parameter [31:0] roundconvert = 0;\n"
        "  parameter [31:0] roundnormalize = 0;\n"
        "  parameter [31:0] doublespeed = 1;\n"
        "  parameter [31:0] outputpipe = 0;\n"
        "  parameter [31:0] doubleaccuracy = 0;\n"
        "  parameter [31:0] device = 0;\n"
        "  parameter [31:0] synthesize = 1;\n"
        "  parameter [31:0] signdepth = 5 - 2*device;\n"
        "  // the latency of the mantissa and exponent core\n"
        "  parameter [31:0] mullatency = 6 - 2*device;\n\n"
        "  input sysclk;\n"
        "  input reset;\n"
        "  input enable;\n"
        "  input [67:1] aa;\n"
        "  input aasat, aazip, aanan;\n"
        "  input [67:1] bb;\n"
        "  input bbsat, bbzip, bbnan;\n"
        "  output [64+13*xoutput+3*multoutput:1] cc;\n"
        "  output ccsat, cczip, ccnan;\n\n"
        "  wire [54:1] aaman, bbman;\n"
        "  wire aazipnode, bbzipnode;\n"
        "  reg aasignff, bbsignff;\n"
        "  reg [mullatency+3:2] signff;\n"
        "  wire [64:1] mulman, xman, xmanexact, xmanadd;\n"
        "  wire [13:1] mulexp;\n"
        "  wire mulsat, mulzip, mulnan, signbit, zerocarry;\n"
        "  reg [64:1] xmanff;\n"
        "  // two stages of exponent, flags (sat, zip, nan) and IEEE base exponent\n"
        "  reg [26:1] expdelff, basedelff;\n"
        "  reg [6:1] flagdelff, rangedelff;\n"
        "  // the product against the double's range\n"
        "  wire overnode, undernode, rangesat, rangezip;\n"
        "  wire [13:1] rangeexp, multexp;\n"
        "  // IEEE output\n"
        "  wire shiftbit, overflownode;\n"
        "  wire [55:1] rndnode;\n"
        "  wire [13:1] baseexp, finalbase, finalexp;\n"
        "  reg [54:1] roundff;\n"
        "  wire [54:1] roundnode;\n"
        "  wire [52:1] fractionnode;\n"
        "  wire [3:1] finalflags;\n"
        "  wire expfull, expempty, zeromantissa, zeroexponent, onesexponent;\n"
        "  reg [52:1] fracoutff;\n"
        "  reg [11:1] expoutff;\n"
        "  // multiplier output\n"
        "  wire [54:1] multnode;\n"
        "  reg [54:1] multff;\n"
        "  reg [13:1] multexpff;\n\n"
        "  assign aaman = {1'b0, aa[66:14]};\n"
        "  assign bbman = {1'b0, bb[66:14]};\n"
        "  // without its hidden one the mantissa has cancelled to nothing: a zero\n"
        "  assign aazipnode = aazip | ~aa[66];\n"
        "  assign bbzipnode = bbzip | ~bb[66];\n\n"
        "  nfx_mulufp54 #(.doubleaccuracy(doubleaccuracy), .device(device), .synthesize(synthesize))\n"
        "  mult (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
        "        .aaman(aaman), .aaexp(aa[13:1]), .aasat(aasat), .aazip(aazipnode), .aanan(aanan),\n"
        "        .bbman(bbman), .bbexp(bb[13:1]), .bbsat(bbsat), .bbzip(bbzipnode), .bbnan(bbnan),\n"
        "        .ccman(mulman), .ccexp(mulexp), .ccsat(mulsat), .cczip(mulzip), .ccnan(mulnan));\n\n"
        "  // the product sign, ready with the core's result\n"
        "  assign signbit = signff[mullatency];\n\n"
        "  always @(posedge sysclk or posedge reset)\n"
        "  begin\n"
        "    if (reset == 1'b1)\n"
        "    begin\n"
        "      aasignff <= 1'b0;\n"
        "      bbsignff <= 1'b0;\n"
        "      signff <= {(mullatency+2){1'b0}};\n"
        "      xmanff <= 64'b0;\n"
        "      expdelff <= 26'b0;\n"
        "      basedelff <= 26'b0;\n"
        "      flagdelff <= 6'b0;\n"
        "      rangedelff <= 6'b0;\n"
        "      roundff <= 54'b0;\n"
        "      fracoutff <= 52'b0;\n"
        "      expoutff <= 11'b0;\n"
        "      multff <= 54'b0;\n"
        "      multexpff <= 13'b0;\n"
        "    end\n"
        "    else if (enable == 1'b1)\n"
        "    begin\n"
        "      aasignff <= aa[67];\n"
        "      bbsignff <= bb[67];\n"
        "      signff <= {signff[mullatency+2:2], aasignff ^ bbsignff};\n"
        "      expdelff <= {expdelff[13:1], rangeexp};\n"
        "      basedelff <= {basedelff[13:1], baseexp};\n"
        "      flagdelff <= {flagdelff[3:1], mulsat, mulzip, mulnan};\n"
        "      rangedelff <= {rangedelff[3:1], rangesat, rangezip, mulnan};\n"
        "      xmanff <= xmanexact;\n"
        "      roundff <= rndnode[55:2] + {53'b0, rndnode[1]};\n"
        "      fracoutff <= (fractionnode & {52{~zeromantissa}}) | {52{finalflags[1]}};\n"
        "      expoutff <= (finalexp[11:1] & {11{~zeroexponent}}) | {11{onesexponent}};\n"
        "      multff <= multnode;\n"
        "      multexpff <= multexp;\n"
        "    end\n"
        "  end\n\n"
        "  // a product past the double's range is an infinity, one below its normal\n"
        "  // numbers a zero of its sign, as the next operation reads C's double\n"
        "  // product (a cleared core, without a leading one, is neither)\n"
        "  assign overnode = ~mulsat & ~mulzip & ~mulnan & ~baseexp[13] & (baseexp[12] | (&baseexp[11:1]));\n"
        "  assign undernode = ~mulsat & ~mulzip & ~mulnan & (mulman[62] | mulman[61]) &\n"
        "                     (baseexp[13] | ~(|baseexp[12:1]));\n"
        "  assign rangesat = mulsat | overnode;\n"
        "  assign rangezip = mulzip | undernode;\n"
        "  assign rangeexp = (mulexp | {13{overnode}}) & {13{~undernode}};\n"
        "  assign multexp = (baseexp | {13{overnode}}) & {13{~undernode}};\n\n"
        "  // YDouble: the unit bit at 59 (product below 2) or 60, a negative value\n"
        "  // inverted\n"
        "  assign xman = ({2'b00, mulman[64:3]} & {64{~undernode}}) ^ {64{signbit}};\n"
        "  // the exact two's complement, whether conversions round or not; a zero\n"
        "  // product is the zero of the product's sign, all ones when negative\n"
        "  assign zerocarry = signbit & ~rangezip;\n"
        "  assign xmanexact = xman + {63'b0, zerocarry};\n\n"
        "  // IEEE: one place right when the product is below 2, the leading one at\n"
        "  // 54, the round bit at 1\n"
        "  assign shiftbit = ~mulman[62];\n"
        "  assign rndnode = shiftbit ? mulman[62:8] : mulman[63:9];\n"
        "  assign baseexp = mulexp + {12'b0, ~shiftbit};\n"
        "  assign finalexp = finalbase + {12'b0, overflownode};\n"
        "  assign expfull = &finalexp[11:1];\n"
        "  assign expempty = ~(|finalexp[11:1]);\n"
        "  assign zeromantissa = finalflags[3] | finalflags[2] | expfull | expempty | finalexp[13] | finalexp[12] |\n"
        "                        overflownode;\n"
        "  assign zeroexponent = finalflags[2] | expempty | finalexp[13];\n"
        "  // an exponent gone negative is an underflow, not an overflow\n"
        "  assign onesexponent = expfull | (finalexp[12] & ~finalexp[13]) | finalflags[3] | finalflags[1];\n\n"
        "  // multiplier format: the leading one at 53, below a zero\n"
        "  assign multnode = (shiftbit ? mulman[62:9] : mulman[63:10]) & {54{~undernode}};\n\n"
        "  generate\n" +
            verilog_addpipe_instance("gxa", "xoutput == 1 && roundconvert == 1 && doublespeed == 1", "addtwo",
                                     "addone", "64", "xman", "64'b0", "zerocarry", "xmanadd") +
            verilog_number_output("gxb", "xoutput == 1 && roundconvert == 0 && outputpipe == 0",
                                  "{xmanexact, rangeexp}", "{rangesat, rangezip, mulnan}") +
            verilog_number_output("gxc",
                                  "xoutput == 1 && ((roundconvert == 0 && outputpipe == 1) || "
                                  "(roundconvert == 1 && doublespeed == 0))",
                                  "{xmanff, expdelff[13:1]}", "rangedelff[3:1]") +
            verilog_number_output("gxd", "xoutput == 1 && roundconvert == 1 && doublespeed == 1",
                                  "{xmanadd, expdelff[26:14]}", "rangedelff[6:4]") +
            "    if (roundconvert == 0)\n"
            "    begin : gia\n"
            "      assign fractionnode = rndnode[53:2];\n"
            "      assign overflownode = 1'b0;\n"
            "      assign finalbase = baseexp;\n"
            "      assign finalflags = {mulsat, mulzip, mulnan};\n"
            "    end\n"
            "    if (roundconvert == 1 && doublespeed == 0)\n"
            "    begin : gib\n"
            "      assign roundnode = roundff;\n"
            "      assign finalbase = basedelff[13:1];\n"
            "      assign finalflags = flagdelff[3:1];\n"
            "    end\n" +
            verilog_addpipe_instance("gic", "roundconvert == 1 && doublespeed == 1", "addtwo", "addone", "54",
                                     "rndnode[55:2]", "54'b0", "rndnode[1]", "roundnode") +
            "    if (roundconvert == 1 && doublespeed == 1)\n"
            "    begin : gid\n"
            "      assign finalbase = basedelff[26:14];\n"
            "      assign finalflags = flagdelff[6:4];\n"
            "    end\n"
            "    if (roundconvert == 1)\n"
            "    begin : gie\n"
            "      assign fractionnode = roundnode[52:1];\n"
            "      assign overflownode = roundnode[54];\n"
            "    end\n" +
            verilog_number_output("gif", "ieeeoutput == 1",
                                  "{signff[mullatency+1+roundconvert*(1+doublespeed)], expoutff, fracoutff}",
                                  "3'b000") +
            verilog_number_output("gmo", "multoutput == 1",
                                  "{signff[mullatency+1], multff[53:1], multexpff}", "rangedelff[3:1]") +
            "  endgenerate\n\n"
            "endmodule\n");
}

}  // namespace mrvfpc_lib
