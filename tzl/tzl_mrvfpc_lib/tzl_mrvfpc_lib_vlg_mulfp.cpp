// Verilog base cores of the single-precision floating-point multiplier:
// the cores that multiply two multiplier-format mantissas and add the
// exponents, the wrapper that delivers the product as an internal number,
// in a multiplier or divider form or in IEEE single precision, and the
// first-level multiplier of dot products on IEEE single operands.
#include <string>

#include "tzl_mrvfpc_lib_text.h"
#include "tzl_mrvfpc_lib_vlg_text.h"

namespace mrvfpc_lib {
namespace {

// The mantissa lies above the exponent in one vector: aa[mantissa+10:11] is the mantissa and
// aa[10:1] the exponent, with the three flags beside it. The operand widths refer to mantissa, so
// the parameter text has to declare it.
std::string operand_header(const std::string &module, const std::string &parameters, const std::string &out_width)
{
    // The output width is separate text because nfx_mulfp1x can deliver 32 bits, while the two
    // cores return the same mantissa+10 bits that they take in.
    return "module " + module +
           " (sysclk, reset, enable,\n"
           "  aa, aasat, aazip, aanan, bb, bbsat, bbzip, bbnan,\n"
           "  cc, ccsat, cczip, ccnan);\n"
           "\n" + parameters +
           "\n"
           "  input sysclk;\n"
           "  input reset;\n"
           "  input enable;\n"
           "  input [mantissa+10:1] aa;\n"
           "  input aasat, aazip, aanan;\n"
           "  input [mantissa+10:1] bb;\n"
           "  input bbsat, bbzip, bbnan;\n"
           "  output [" + out_width + ":1] cc;\n"
           "  output ccsat, cczip, ccnan;\n"
           "\n";
}

// Both cores declare the same two parameters, so nfx_mulfp1x can instantiate either with one
// template. synthesize has to be 0 or 1; with another value neither block of the mantissa product
// is generated and mulnode stays undriven.
const char *const CORE_PARAMETERS = "  parameter [31:0] mantissa = 32;\n"
                                    "  parameter [31:0] synthesize = 0;\n";

// The signed product of the two mantissa fields, unregistered at the
// multiplier, ready three stages later, by the multiplier that
// `synthesize` picks.
const char *const VLG_MULFP_MANTISSA_PRODUCT =
    "  generate\n"
    "    if (synthesize == 1)\n"
    "    begin : gsa\n"
    "      nfx_mul3236s #(.width(mantissa))\n"
    "      smult (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
    "             .mulaa(aa[mantissa+10:11]), .mulbb(bb[mantissa+10:11]), .mulcc(mulnode));\n"
    "    end\n"
    "    if (synthesize == 0)\n"
    "    begin : gsb\n"
    "      nfx_mul3236b #(.width(mantissa))\n"
    "      bmult (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
    "             .aa(aa[mantissa+10:11]), .bb(bb[mantissa+10:11]), .cc(mulnode));\n"
    "    end\n"
    "  endgenerate\n"
    "\n";

// The first two exponent and flag stages shared by both cores: stage 1
// registers exponents and flags, stage 2 adds the exponents and forms the
// product's flags (`index` picks the stage-2 flag register's first bit).
std::string exponent_stages(const std::string &index)
{
    // The assignments are nonblocking, so the stage-2 lines read what stage 1 held before the
    // clock edge. Removing one bias of 127 keeps the sum biased: 1.0 times 2.0 gives 127 + 128 -
    // 127 = 128. A sum below zero wraps within ten bits and sets bit 10, as 10 + 20 - 127 = -97 is
    // stored as 927; nfx_mulfp1x reads that bit as the sign. The order packed into flagsff fixes
    // the indices used below it: 6 to 4 are sat, zip and nan of aa, and 3 to 1 those of bb.
    return "      aaexpff <= aa[10:1];\n"
           "      bbexpff <= bb[10:1];\n"
           "      flagsff <= {aasat, aazip, aanan, bbsat, bbzip, bbnan};\n"
           "      expff <= aaexpff + bbexpff - 10'd127;\n"
           "      satff" + index + " <= flagsff[6] | flagsff[3];\n"
           "      zipff" + index + " <= flagsff[5] | flagsff[2];\n"
           "      // zero times infinity is invalid\n"
           "      nanff" + index + " <= flagsff[4] | flagsff[1] | (flagsff[5] & flagsff[3]) | (flagsff[2] & flagsff[6]);\n";
}

}  // namespace

// The plain core delivers after three stages. The multiplier takes three, and the exponent and
// flags are carried through three registers to arrive with it, so a change of delay on one side
// needs the same change on the other. The product is not normalised here: for operands in
// multiplier format its leading one lands in one of two neighbouring places, and nfx_mulfp1x
// corrects that. When an infinity meets a zero both flags are set and the exponent ends as zero,
// because the zero mask is applied after the ones, while the nan flag marks the result as invalid.
std::string verilog_nfx_mulfp3236()
{
    // The result takes two copies of the sign and then the product from its top bit, so bit j of
    // the mantissa is mulnode[j+mantissa+2]. With a mantissa of 32, 1.0 is a one at bit 31 of the
    // operand; 1.0 times 1.0 sets mulnode[61], which becomes mantissa bit 27. A product of 2 or
    // more reaches bit 28. The 34 bits below the lowest kept bit are combined into that bit by OR
    // instead of being thrown away.
    return verilog_core("nfx_mulfp3236", COMPILER_TITLE,
                        {"Function: Single precision multiplier", continued_line("core function")},
                        operand_header("nfx_mulfp3236", CORE_PARAMETERS, "mantissa+10") +
                            "  reg [10:1] aaexpff, bbexpff, expff, expoutff;\n"
                            "  reg [6:1] flagsff;\n"
                            "  reg satff, zipff, nanff, satoutff, zipoutff, nanoutff;\n"
                            "  wire [2*mantissa:1] mulnode;\n\n" +
                            VLG_MULFP_MANTISSA_PRODUCT +
                            "  always @(posedge sysclk or posedge reset)\n"
                            "  begin\n"
                            "    if (reset == 1'b1)\n"
                            "    begin\n"
                            "      aaexpff <= 10'b0;\n"
                            "      bbexpff <= 10'b0;\n"
                            "      flagsff <= 6'b0;\n"
                            "      expff <= 10'b0;\n"
                            "      satff <= 1'b0;\n"
                            "      zipff <= 1'b0;\n"
                            "      nanff <= 1'b0;\n"
                            "      expoutff <= 10'b0;\n"
                            "      satoutff <= 1'b0;\n"
                            "      zipoutff <= 1'b0;\n"
                            "      nanoutff <= 1'b0;\n"
                            "    end\n"
                            "    else if (enable == 1'b1)\n"
                            "    begin\n" +
                            exponent_stages("") +
                            "      // saturation forces all ones, zero forces zero\n"
                            "      expoutff <= (expff | {10{satff}}) & {10{~zipff}};\n"
                            "      satoutff <= satff;\n"
                            "      zipoutff <= zipff;\n"
                            "      nanoutff <= nanff;\n"
                            "    end\n"
                            "  end\n\n"
                            "  // the bits below the result stick to its lowest bit, so that a result\n"
                            "  // rounded further rounds as the exact product does\n"
                            "  assign cc = {mulnode[2*mantissa], mulnode[2*mantissa], mulnode[2*mantissa:mantissa+4], "
                            "mulnode[mantissa+3] | (|mulnode[mantissa+2:1]), expoutff};\n"
                            "  assign ccsat = satoutff;\n"
                            "  assign cczip = zipoutff;\n"
                            "  assign ccnan = nanoutff;\n\n"
                            "endmodule\n");
}

// Takes operands whose leading bit may lie a few places down and shifts the product up by a
// multiple of four to make up for it. The leading group of both mantissas is found while the
// multiplier runs, so the choice is ready in selectff when mulnode arrives, and the shift costs
// one extra stage, four in all. The exponent falls by the same amount, so the value is unchanged.
// With a mantissa of 32, group 1 is bits 31 to 28 and group 2 is bits 27 to 24; one operand in
// each selects a shift of 4, and an exponent of 130 becomes 126.
std::string verilog_nfx_mulfppn3236()
{
    // The group signals can overlap, as lower groups may also hold significant bits, so the
    // smallest shift that applies has to win: selectff is masked in that order and exactly one of
    // its bits is set outside reset. adjusteight and adjustfour encode the same choice as 0, 4, 8
    // or 12 and must follow any change to it. adjustff is registered with expthrff, and both are
    // used one clock later, when the window is registered. The sticky term moves with the window,
    // since a shift of 8 leaves only mulnode[mantissa-8:1] below it. The fourth group reads down
    // to bit mantissa-16, so the mantissa needs at least 17 bits.
    return verilog_core(
        "nfx_mulfppn3236", COMPILER_TITLE,
        {"Function: Single precision multiplier", continued_line("core function, with post-norm")},
        operand_header("nfx_mulfppn3236", CORE_PARAMETERS, "mantissa+10") +
            "  reg [mantissa:1] aamanff, bbmanff;\n"
            "  reg [10:1] aaexpff, bbexpff, expff, expthrff, adjustff, expoutff;\n"
            "  reg [6:1] flagsff;\n"
            "  reg [3:1] satff, zipff, nanff;\n"
            "  wire [4:1] aagroup, bbgroup;\n"
            "  reg [4:1] aagroupff, bbgroupff, selectff;\n"
            "  wire selone, seltwo, selthr, adjustfour, adjusteight;\n"
            "  wire [2*mantissa:1] mulnode;\n"
            "  wire [mantissa:1] windownode;\n"
            "  reg [mantissa:1] manoutff;\n"
            "  wire stickynode;\n"
            "  reg stickyff;\n"
            "  genvar k;\n\n" +
            VLG_MULFP_MANTISSA_PRODUCT +
            "  // a group of four bits below the sign counts when one of its bits\n"
            "  // differs from the sign: any one in a positive operand, any zero in a\n"
            "  // negative one\n"
            "  generate\n"
            "    for (k = 1; k <= 4; k = k + 1)\n"
            "    begin : gga\n"
            "      assign aagroup[k] = |(aamanff[mantissa-4*k+3:mantissa-4*k] ^ {4{aamanff[mantissa]}});\n"
            "      assign bbgroup[k] = |(bbmanff[mantissa-4*k+3:mantissa-4*k] ^ {4{bbmanff[mantissa]}});\n"
            "    end\n"
            "  endgenerate\n\n"
            "  assign selone = aagroupff[1] & bbgroupff[1];\n"
            "  assign seltwo = (aagroupff[1] & bbgroupff[2]) | (aagroupff[2] & bbgroupff[1]);\n"
            "  assign selthr = (aagroupff[2] & bbgroupff[2]) | (aagroupff[1] & bbgroupff[3]) | (aagroupff[3] & "
            "bbgroupff[1]);\n"
            "  // the shift in the bits of weight 4 and 8: 4, 8, or both for 12\n"
            "  assign adjustfour = ~selone & (seltwo | ~selthr);\n"
            "  assign adjusteight = ~selone & ~seltwo;\n\n"
            "  always @(posedge sysclk or posedge reset)\n"
            "  begin\n"
            "    if (reset == 1'b1)\n"
            "    begin\n"
            "      aamanff <= {mantissa{1'b0}};\n"
            "      bbmanff <= {mantissa{1'b0}};\n"
            "      aaexpff <= 10'b0;\n"
            "      bbexpff <= 10'b0;\n"
            "      flagsff <= 6'b0;\n"
            "      aagroupff <= 4'b0;\n"
            "      bbgroupff <= 4'b0;\n"
            "      expff <= 10'b0;\n"
            "      expthrff <= 10'b0;\n"
            "      adjustff <= 10'b0;\n"
            "      expoutff <= 10'b0;\n"
            "      satff <= 3'b0;\n"
            "      zipff <= 3'b0;\n"
            "      nanff <= 3'b0;\n"
            "      selectff <= 4'b0;\n"
            "      manoutff <= {mantissa{1'b0}};\n"
            "      stickyff <= 1'b0;\n"
            "    end\n"
            "    else if (enable == 1'b1)\n"
            "    begin\n"
            "      aamanff <= aa[mantissa+10:11];\n"
            "      bbmanff <= bb[mantissa+10:11];\n"
            "      aagroupff <= aagroup;\n"
            "      bbgroupff <= bbgroup;\n" +
            exponent_stages("[1]") +
            "      satff[3:2] <= satff[2:1];\n"
            "      zipff[3:2] <= zipff[2:1];\n"
            "      nanff[3:2] <= nanff[2:1];\n"
            "      expthrff <= (expff | {10{satff[1]}}) & {10{~zipff[1]}};\n"
            "      selectff[1] <= selone;\n"
            "      selectff[2] <= ~selone & seltwo;\n"
            "      selectff[3] <= ~selone & ~seltwo & selthr;\n"
            "      selectff[4] <= ~selone & ~seltwo & ~selthr;\n"
            "      // an infinity or a zero keeps its exponent\n"
            "      adjustff <= {6'b0, adjusteight & ~(satff[1] | zipff[1]), adjustfour & ~(satff[1] | zipff[1]), "
            "2'b0};\n"
            "      manoutff <= windownode;\n"
            "      stickyff <= stickynode;\n"
            "      // the window moved down by the shift scales the product up as much\n"
            "      expoutff <= expthrff - adjustff;\n"
            "    end\n"
            "  end\n\n"
            "  // the product moved down by 0, 4, 8 or 12 places below the position of\n"
            "  // the plain core\n"
            "  generate\n"
            "    for (k = 1; k <= mantissa; k = k + 1)\n"
            "    begin : gwa\n"
            "      assign windownode[k] = (mulnode[k+mantissa] & selectff[1]) | (mulnode[k+mantissa-4] & selectff[2]) |\n"
            "                             (mulnode[k+mantissa-8] & selectff[3]) | (mulnode[k+mantissa-12] & "
            "selectff[4]);\n"
            "    end\n"
            "  endgenerate\n\n"
            "  // the product bits below the window\n"
            "  assign stickynode = ((|mulnode[mantissa:1]) & selectff[1]) | ((|mulnode[mantissa-4:1]) & selectff[2]) |\n"
            "                      ((|mulnode[mantissa-8:1]) & selectff[3]) | ((|mulnode[mantissa-12:1]) & selectff[4]);\n"
            "  // the bits below the result stick to its lowest bit, so that a result\n"
            "  // rounded further rounds as the exact product does\n"
            "  assign cc = {manoutff[mantissa], manoutff[mantissa], manoutff[mantissa:4],\n"
            "               manoutff[3] | manoutff[2] | manoutff[1] | stickyff, expoutff};\n"
            "  assign ccsat = satff[3];\n"
            "  assign cczip = zipff[3];\n"
            "  assign ccnan = nanff[3];\n\n"
            "endmodule\n");
}

// Wraps one of two cores, chosen by outputscale: 0 takes nfx_mulfp3236 with three stages and 1
// takes nfx_mulfppn3236 with four. The core's product is first corrected for zeros and for the
// range of a float, and the output forms start from those corrected values. The internal number
// leaves without a further register, so it has the delay of the core; the multiplier and divider
// forms add one stage, and the IEEE form adds two, one to take the magnitude and one to round.
std::string verilog_nfx_mulfp1x()
{
    // Exactly one of the four output parameters should be 1, because the width of cc adds up their
    // shares and the generate blocks at the end drive the same cc. With a mantissa of 32, xoutput
    // alone gives 42 bits and ieeeoutput alone gives 32. outputscale also serves as an index:
    // zerosignff[3+outputscale] picks the operand sign that is as old as the core's product, so
    // values other than 0 and 1 have no meaning.
    const std::string parameters = "  parameter [31:0] ieeeoutput = 0;\n"
                                   "  parameter [31:0] xoutput = 1;\n"
                                   "  parameter [31:0] multoutput = 0;\n"
                                   "  parameter [31:0] divoutput = 0;\n"
                                   "  parameter [31:0] mantissa = 32;\n"
                                   "  parameter [31:0] outputscale = 1;\n"
                                   "  parameter [31:0] synthesize = 1;\n";
    // Both cores are connected to the same nodes, since just one of them is generated. They
    // receive aazipnode and bbzipnode in place of the raw zero flags, so that a cancelled mantissa
    // travels through them as a zero.
    auto core = [](const std::string &module, const std::string &label) {
        return "      " + module + " #(.mantissa(mantissa), .synthesize(synthesize))\n"
               "      " + label + " (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
               "              .aa(aa), .aasat(aasat), .aazip(aazipnode), .aanan(aanan),\n"
               "              .bb(bb), .bbsat(bbsat), .bbzip(bbzipnode), .bbnan(bbnan),\n"
               "              .cc(corenode), .ccsat(coresat), .cczip(corezip), .ccnan(corenan));\n";
    };
    // With both exponents at 127, 1.5 times 1.5 leaves the core as 2.25 with exponent 127 and its
    // leading one at coreman[mantissa-4]; shiftbit moves it down one place and makes the exponent
    // 128. rawexp adds the same one early, so the range test sees the final exponent: 255 to 511
    // is an overflow, zero or a set bit 10 an underflow. For IEEE output with a mantissa of 32 the
    // fraction is absff[26:4] and absff[3] rounds it. A fraction of ones rolls over to zero and
    // roundoverflow raises the exponent. The rounding bit needs a mantissa of at least 30.
    return verilog_core(
        "nfx_mulfp1x", COMPILER_TITLE, {"Function: Single precision multiplier"},
        operand_header("nfx_mulfp1x", parameters,
                       "32*ieeeoutput+(mantissa+10)*(xoutput+multoutput+divoutput)") +
            "  wire [mantissa+10:1] corenode;\n"
            "  wire coresat, corezip, corenan;\n"
            "  wire aazipnode, bbzipnode;\n"
            "  wire [mantissa:1] coreman;\n"
            "  reg [4:1] zerosignff;\n"
            "  wire zerosign, overnode, undernode, satnode, zipnode;\n"
            "  wire [10:1] rawexp;\n"
            "  wire [10:1] coreexp, expnode;\n"
            "  wire signbit, shiftbit;\n"
            "  wire [mantissa-3:1] normnode;\n"
            "  wire [mantissa:1] padnode;\n"
            "  reg [mantissa:1] manff;\n"
            "  reg [10:1] expff;\n"
            "  reg satff, zipff, nanff;\n"
            "  // IEEE output\n"
            "  reg [mantissa-3:1] absff;\n"
            "  reg [2:1] ieeesignff;\n"
            "  wire roundbit, roundoverflow;\n"
            "  wire [26:1] roundnode;\n"
            "  wire [10:1] finalexp;\n"
            "  wire expfull, expempty, zeromantissa, zeroexponent, onesexponent;\n"
            "  reg [23:1] fracoutff;\n"
            "  reg [8:1] expoutff;\n\n"
            "  // a mantissa cancelled to nothing (all zeros, or all ones left by a\n"
            "  // ones' complement) multiplies as a zero\n"
            "  assign aazipnode = aazip | ~(|aa[mantissa+10:11]) | (&aa[mantissa+10:11]);\n"
            "  assign bbzipnode = bbzip | ~(|bb[mantissa+10:11]) | (&bb[mantissa+10:11]);\n\n"
            "  generate\n"
            "    if (outputscale == 0)\n"
            "    begin : gca\n" +
            core("nfx_mulfp3236", "mulone") +
            "    end\n"
            "    if (outputscale == 1)\n"
            "    begin : gcb\n" +
            core("nfx_mulfppn3236", "multwo") +
            "    end\n"
            "  endgenerate\n\n"
            "  // a zero product is the zero of the operands' signs (a mantissa that\n"
            "  // has cancelled to nothing is +0, or -0 when all ones): all zeros or all\n"
            "  // ones, as the mantissa product of a zero loses its sign\n"
            "  always @(posedge sysclk or posedge reset)\n"
            "  begin\n"
            "    if (reset == 1'b1)\n"
            "      zerosignff <= 4'b0;\n"
            "    else if (enable == 1'b1)\n"
            "      zerosignff <= {zerosignff[3:1], aa[mantissa+10] ^ bb[mantissa+10]};\n"
            "  end\n"
            "  assign zerosign = zerosignff[3+outputscale];\n"
            "  // a product past the float's range is an infinity, one below its normal\n"
            "  // numbers a zero of its sign, as C's float product would be read\n"
            "  assign rawexp = corenode[10:1] + {9'b0, corenode[mantissa+10] ^ corenode[mantissa+6]};\n"
            "  assign overnode = ~coresat & ~corezip & ~corenan & ~rawexp[10] & (rawexp[9] | (&rawexp[8:1]));\n"
            "  // (a product whose mantissa is empty, as a cleared core leaves it, is no\n"
            "  // underflow)\n"
            "  assign undernode = ~coresat & ~corezip & ~corenan &\n"
            "                     (|(corenode[mantissa+9:11] ^ {(mantissa-1){corenode[mantissa+10]}})) &\n"
            "                     (rawexp[10] | ~(|rawexp[9:1]));\n"
            "  assign satnode = coresat | overnode;\n"
            "  assign zipnode = corezip | undernode;\n"
            "  assign coreman = zipnode ? {mantissa{zerosign}} : corenode[mantissa+10:11];\n"
            "  assign coreexp = (corenode[10:1] | {10{overnode}}) & {10{~undernode}};\n\n"
            "  // one place right when the magnitude reaches the lowest headroom bit\n"
            "  assign signbit = coreman[mantissa];\n"
            "  assign shiftbit = coreman[mantissa] ^ coreman[mantissa-4];\n"
            "  assign normnode = shiftbit ? coreman[mantissa-2:2] : coreman[mantissa-3:1];\n"
            "  assign padnode = {normnode[mantissa-4:1], 4'b0};\n"
            "  assign expnode = coreexp + {9'b0, shiftbit};\n\n"
            "  always @(posedge sysclk or posedge reset)\n"
            "  begin\n"
            "    if (reset == 1'b1)\n"
            "    begin\n"
            "      manff <= {mantissa{1'b0}};\n"
            "      expff <= 10'b0;\n"
            "      satff <= 1'b0;\n"
            "      zipff <= 1'b0;\n"
            "      nanff <= 1'b0;\n"
            "      absff <= {(mantissa-3){1'b0}};\n"
            "      ieeesignff <= 2'b0;\n"
            "      fracoutff <= 23'b0;\n"
            "      expoutff <= 8'b0;\n"
            "    end\n"
            "    else if (enable == 1'b1)\n"
            "    begin\n"
            "      if (divoutput == 1)\n"
            "        manff <= {signbit, (padnode[mantissa-1:1] ^ {(mantissa-1){signbit}}) + "
            "{{(mantissa-2){1'b0}}, signbit}};\n"
            "      else\n"
            "        manff <= padnode;\n"
            "      expff <= expnode;\n"
            "      satff <= satnode;\n"
            "      zipff <= zipnode;\n"
            "      nanff <= corenan;\n"
            "      absff <= (normnode ^ {(mantissa-3){normnode[mantissa-3]}}) + "
            "{{(mantissa-4){1'b0}}, normnode[mantissa-3]};\n"
            "      ieeesignff <= {ieeesignff[1], normnode[mantissa-4]};\n"
            "      fracoutff <= (roundnode[23:1] & {23{~zeromantissa}}) | {23{nanff}};\n"
            "      expoutff <= (finalexp[8:1] & {8{~zeroexponent}}) | {8{onesexponent}};\n"
            "    end\n"
            "  end\n\n"
            "  // IEEE output: round half up on the first bit below the fraction\n"
            "  assign roundbit = absff[mantissa-29];\n"
            "  assign roundnode = absff[mantissa-3:mantissa-28] + {25'b0, roundbit};\n"
            "  assign roundoverflow = roundbit & (&absff[mantissa-6:mantissa-28]);\n"
            "  assign finalexp = expff + {9'b0, roundoverflow};\n"
            "  assign expfull = &finalexp[8:1];\n"
            "  assign expempty = ~(|finalexp[8:1]);\n"
            "  assign zeromantissa = satff | zipff | expfull | expempty | expff[10] | expff[9];\n"
            "  assign zeroexponent = zipff | expempty | expff[10];\n"
            "  // an exponent gone negative is an underflow, not an overflow\n"
            "  assign onesexponent = expfull | (expff[9] & ~expff[10]) | satff | nanff;\n\n"
            "  generate\n"
            "    if (xoutput == 1)\n"
            "    begin : gxa\n"
            "      assign cc = {coreman, coreexp};\n"
            "      assign ccsat = satnode;\n"
            "      assign cczip = zipnode;\n"
            "      assign ccnan = corenan;\n"
            "    end\n"
            "    if (multoutput == 1 || divoutput == 1)\n"
            "    begin : gma\n"
            "      assign cc = {manff, expff};\n"
            "      assign ccsat = satff;\n"
            "      assign cczip = zipff;\n"
            "      assign ccnan = nanff;\n"
            "    end\n"
            "    if (ieeeoutput == 1)\n"
            "    begin : gia\n"
            "      assign cc = {ieeesignff[2], expoutff, fracoutff};\n"
            "      assign ccsat = 1'b0;\n"
            "      assign cczip = 1'b0;\n"
            "      assign ccnan = 1'b0;\n"
            "    end\n"
            "  endgenerate\n\n"
            "endmodule\n");
}

// Unpacks IEEE singles itself, so no conversion stage precedes the multiplier. An exponent field
// of zero counts as zero, which makes subnormal operands zeros. The product is ready after three
// stages when device is below 2 and after two when it is 2; manff adds one stage for optimization
// 1 and 2, while optimization 3 reads the product directly. Sign, exponent and flags run in shift
// registers, and the output block picks the stage that matches. device has to be 0, 1 or 2 and
// optimization 1, 2 or 3, or parts of the result stay undriven.
std::string verilog_nfx_mulfp1_dot()
{
    // Collects six generate blocks, one for each pairing of the two device cases with the three
    // output forms. Their conditions exclude one another, so at most one block drives cc, outexp
    // and outflags.
    std::string outputs;
    // Device 2 takes the product a stage earlier: every output one stage
    // earlier.
    for (int fast = 0; fast < 2; ++fast) {
        // The label keeps the generate blocks apart: go for the slower devices and gp for device
        // 2, followed by b, c or d for the output form.
        const std::string label = fast ? "gp" : "go";
        // stage is the pipeline stage of manff, 4 or 3, and early is the stage before it, in which
        // mulnode itself is valid. Both index signff directly, because that register is declared
        // [4:2] and its bit numbers are the stage numbers.
        const std::string stage = std::to_string(4 - fast), early = std::to_string(3 - fast);
        // expff holds three 10-bit exponents with stage 2 at the bottom. For the slower devices
        // this gives expff[30:21], stage 4, and for device 2 expff[20:11], stage 3, in both cases
        // the one beside manff.
        const std::string exp = "expff[" + std::to_string(10 * (3 - fast)) + ":" + std::to_string(10 * (2 - fast) + 1) +
                                "]";
        // One slot lower, beside the unregistered product: expff[20:11] for the slower devices and
        // expff[10:1] for device 2.
        const std::string early_exp =
            "expff[" + std::to_string(10 * (2 - fast)) + ":" + std::to_string(10 * (1 - fast) + 1) + "]";
        // flagff packs three bits for each of stages 2 to 4, so stage s occupies bits 3*(s-1) down
        // to 3*(s-2)+1. Stage 4 gives flagff[9:7] and stage 3 gives flagff[6:4].
        const std::string flags = "flagff[" + std::to_string(3 * (std::stoi(stage) - 1)) + ":" +
                                  std::to_string(3 * (std::stoi(stage) - 2) + 1) + "]";
        // The same formula one stage earlier: flagff[6:4] for stage 3 and flagff[3:1] for stage 2.
        const std::string early_flags = "flagff[" + std::to_string(3 * (std::stoi(early) - 1)) + ":" +
                                        std::to_string(3 * (std::stoi(early) - 2) + 1) + "]";
        // The split has to agree with the one that picks the multiplier in the module text: device
        // 2 gets the two-stage nfx_mul2727s, lower values a three-stage one.
        const std::string device = fast ? "device == 2" : "device < 2";
        // The number, and the exponent and flags that the range check reads.
        auto output = [&device](const std::string &block, const char *optimization, const std::string &cc,
                                const std::string &exponent, const std::string &flags_of) {
            // Besides cc, the block hands out the exponent and flags of the same stage, because
            // the shared range check below the generate section must judge the product that is
            // leaving now. Taking them from another stage would attach the flags of a neighbouring
            // operand pair.
            return "    if (" + device + " && optimization == " + optimization + ")\n"
                   "    begin : " + block + "\n"
                   "      assign cc = " + cc + ";\n"
                   "      assign outexp = " + exponent + ";\n"
                   "      assign outflags = " + flags_of + ";\n"
                   "    end\n";
        };
        // Form b sends manff as it is, already negated for a negative product. Form c replaces its
        // top bit by the sign and leaves a magnitude below it, which works because normnode is not
        // negated there. Form d skips normalising and registering: three bits, the sign and two
        // zeros, are joined to the top mantissa-3 product bits, with the sign taken one stage
        // earlier to match. For a mantissa of 32 that slice is mulnode[54:26].
        outputs += output(label + "b", "1", "{manff, " + exp + "}", exp, flags) +
                   output(label + "c", "2", "{signff[" + stage + "], manff[mantissa-1:1], " + exp + "}", exp, flags) +
                   output(label + "d", "3", "{signff[" + early + "], 2'b00, mulnode[54:58-mantissa], " + early_exp + "}",
                          early_exp, early_flags);
    }
    // The hidden one at bit 26 puts the leading one of the product at mulnode[51], or at
    // mulnode[52] from 2 upwards. For optimization 1 and 2, scalenode shifts by one to bring both
    // to the same place, and newer or older adds one to the exponent in the step where the product
    // appears. Optimization 3 keeps the place fixed and subtracts 126 instead of 127: 1.0 times
    // 1.0 carries exponent 128 with its one a place lower, and rangeexp takes it back to 127 for
    // the range check. Range checks are skipped once a flag is set, so an invalid product is not
    // also reported as an overflow.
    return verilog_core(
        "nfx_mulfp1_dot", COMPILER_TITLE,
        {"Function: Single precision multiplier", continued_line("(for first level of vector"),
         continued_line("multiplier)")},
        "module nfx_mulfp1_dot (sysclk, reset, enable, aa, bb, cc, ccsat, cczip, ccnan);\n\n"
        "  // optimization 1: signed output; 2: unsigned, normalized; 3: unsigned,\n"
        "  // scaled\n"
        "  parameter [31:0] mantissa = 32;\n"
        "  parameter [31:0] device = 2;\n"
        "  parameter [31:0] optimization = 1;\n"
        "  parameter [31:0] synthesize = 1;\n\n"
        "  input sysclk;\n"
        "  input reset;\n"
        "  input enable;\n"
        "  input [32:1] aa;\n"
        "  input [32:1] bb;\n"
        "  output [mantissa+10:1] cc;\n"
        "  output ccsat, cczip, ccnan;\n\n"
        "  wire [27:1] mulaa, mulbb;\n"
        "  wire [54:1] mulnode;\n"
        "  reg [8:1] aaexpff, bbexpff;\n"
        "  reg aafracff, bbfracff, aasignff, bbsignff;\n"
        "  reg [4:2] signff;\n"
        "  // three exponent stages (stages 2 to 4), flags of stages 2 to 4: sat,\n"
        "  // zip, nan from the top\n"
        "  reg [30:1] expff;\n"
        "  reg [9:1] flagff;\n"
        "  wire newer, older, signnode;\n"
        "  wire aazero, bbzero, aamax, bbmax, aainf, bbinf, aanan, bbnan;\n"
        "  wire [mantissa-3:1] scalenode;\n"
        "  wire [mantissa:1] normnode;\n"
        "  reg [mantissa:1] manff;\n"
        "  wire [10:1] outexp, rangeexp;\n"
        "  wire [3:1] outflags;\n"
        "  wire overnode, undernode, prodnode;\n\n"
        "  // the hidden one at bit 26\n"
        "  assign mulaa = {2'b01, aa[23:1], 2'b00};\n"
        "  assign mulbb = {2'b01, bb[23:1], 2'b00};\n\n"
        "  generate\n"
        "    if (device < 2 && synthesize == 1)\n"
        "    begin : gma\n"
        "      nfx_mul3236s #(.width(27))\n"
        "      smult (.sysclk(sysclk), .reset(reset), .enable(enable), .mulaa(mulaa), .mulbb(mulbb), .mulcc(mulnode));\n"
        "    end\n"
        "    if (device < 2 && synthesize == 0)\n"
        "    begin : gmb\n"
        "      nfx_mul3236b #(.width(27))\n"
        "      bmult (.sysclk(sysclk), .reset(reset), .enable(enable), .aa(mulaa), .bb(mulbb), .cc(mulnode));\n"
        "    end\n"
        "    if (device == 2)\n"
        "    begin : gmc\n"
        "      nfx_mul2727s #(.width(27))\n"
        "      bmult5 (.sysclk(sysclk), .reset(reset), .enable(enable), .aa(mulaa), .bb(mulbb), .cc(mulnode));\n"
        "    end\n"
        "  endgenerate\n\n"
        "  // the exponent grows by one for a product of 2 or more, as soon as the\n"
        "  // product is there\n"
        "  assign newer = (optimization < 3 && device == 2) ? mulnode[52] : 1'b0;\n"
        "  assign older = (optimization < 3 && device < 2) ? mulnode[52] : 1'b0;\n\n"
        "  assign aazero = ~(|aaexpff);\n"
        "  assign bbzero = ~(|bbexpff);\n"
        "  assign aamax = &aaexpff;\n"
        "  assign bbmax = &bbexpff;\n"
        "  // an infinity has a zero fraction, a NaN any other\n"
        "  assign aainf = aamax & ~aafracff;\n"
        "  assign bbinf = bbmax & ~bbfracff;\n"
        "  assign aanan = aamax & aafracff;\n"
        "  assign bbnan = bbmax & bbfracff;\n\n"
        "  always @(posedge sysclk or posedge reset)\n"
        "  begin\n"
        "    if (reset == 1'b1)\n"
        "    begin\n"
        "      aaexpff <= 8'b0;\n"
        "      bbexpff <= 8'b0;\n"
        "      aafracff <= 1'b0;\n"
        "      bbfracff <= 1'b0;\n"
        "      aasignff <= 1'b0;\n"
        "      bbsignff <= 1'b0;\n"
        "      signff <= 3'b0;\n"
        "      expff <= 30'b0;\n"
        "      flagff <= 9'b0;\n"
        "      manff <= {mantissa{1'b0}};\n"
        "    end\n"
        "    else if (enable == 1'b1)\n"
        "    begin\n"
        "      aaexpff <= aa[31:24];\n"
        "      bbexpff <= bb[31:24];\n"
        "      aafracff <= |aa[23:1];\n"
        "      bbfracff <= |bb[23:1];\n"
        "      aasignff <= aa[32];\n"
        "      bbsignff <= bb[32];\n"
        "      signff <= {signff[3:2], aasignff ^ bbsignff};\n"
        "      if (optimization == 3)\n"
        "        expff[10:1] <= {2'b00, aaexpff} + {2'b00, bbexpff} - 10'd126;\n"
        "      else\n"
        "        expff[10:1] <= {2'b00, aaexpff} + {2'b00, bbexpff} - 10'd127;\n"
        "      expff[20:11] <= expff[10:1] + {9'b0, newer};\n"
        "      expff[30:21] <= expff[20:11] + {9'b0, older};\n"
        "      // zero times infinity is invalid, infinity times a number or an\n"
        "      // infinity an infinity\n"
        "      flagff[3] <= (aainf & ~bbzero & ~bbnan) | (bbinf & ~aazero & ~aanan);\n"
        "      flagff[2] <= (aazero & ~bbmax) | (bbzero & ~aamax);\n"
        "      flagff[1] <= (aazero & bbinf) | (bbzero & aainf) | aanan | bbnan;\n"
        "      flagff[9:4] <= flagff[6:1];\n"
        "      manff <= normnode;\n"
        "    end\n"
        "  end\n\n"
        "  // the sign of the stage that holds the product\n"
        "  assign signnode = (device < 2) ? signff[3] : signff[2];\n"
        "  assign scalenode = mulnode[52] ? mulnode[54:57-mantissa+1] : mulnode[53:56-mantissa+1];\n"
        "  assign normnode = (optimization == 1) ? ({3'b000, scalenode} ^ {mantissa{signnode}}) + "
        "{{(mantissa-1){1'b0}}, signnode}\n"
        "                                       : {3'b000, scalenode};\n\n"
        "  generate\n" +
            outputs +
            "  endgenerate\n\n"
            "  // a product past the float's range is an infinity, one below its normal\n"
            "  // numbers a zero of its sign, as C's float product would be read (the\n"
            "  // scaled output's exponent is one above the product's when it is below 2;\n"
            "  // an empty mantissa, as a cleared core leaves it, is no product)\n"
            "  assign rangeexp = (optimization == 3) ? outexp + {9'b0, mulnode[52]} - 10'd1 : outexp;\n"
            "  assign prodnode = (optimization == 3) ? (mulnode[52] | mulnode[51]) : (|manff);\n"
            "  assign overnode = ~(|outflags) & ~rangeexp[10] & (rangeexp[9] | (&rangeexp[8:1]));\n"
            "  assign undernode = ~(|outflags) & prodnode & (rangeexp[10] | ~(|rangeexp[9:1]));\n"
            "  assign ccsat = outflags[3] | overnode;\n"
            "  assign cczip = outflags[2] | undernode;\n"
            "  assign ccnan = outflags[1];\n\n"
            "endmodule\n");
}

}  // namespace mrvfpc_lib
