// Verilog base cores that convert between IEEE single or double and the
// internal formats: the casts in classify the input and derive the flags,
// the casts out normalise, round and force the special values.
#include <string>

#include "tzl_mrvfpc_lib_text.h"
#include "tzl_mrvfpc_lib_vlg_text.h"

namespace mrvfpc_lib {
namespace {

// The classification of the registered IEEE input `aaff` of `top` bits
// with `fraction` fraction bits.
std::string ieee_decode(const std::string &top, const std::string &fraction)
{
    // The arguments are pasted in as constant expressions: a top of 32 and a fraction of 23 give
    // aaff[32-1:23+1], the eight exponent bits, and aaff[23:1], the fraction, with bits counted
    // from 1. The calling module must already declare aaff and the seven wires assigned here. At
    // most one of the three flags is high, since an exponent cannot be all ones and all zeros at
    // once. The zero flag ignores the fraction: 32'h00000001 has a zero exponent and is flagged
    // zero, 32'h7F800000 sets satnode and 32'h7FC00000 sets nannode.
    return "  assign signbit = aaff[" + top + "];\n"
           "  assign expmax = &aaff[" + top + "-1:" + fraction + "+1];\n"
           "  assign expzero = ~(|aaff[" + top + "-1:" + fraction + "+1]);\n"
           "  assign fracnonzero = |aaff[" + fraction + ":1];\n"
           "  // infinity, not a number, zero (denormals too)\n"
           "  assign satnode = expmax & ~fracnonzero;\n"
           "  assign nannode = expmax & fracnonzero;\n"
           "  assign zipnode = expzero;\n\n";
}

// Opens a module and leaves it open: the caller appends declarations, logic and endmodule. The
// casts in ask for flags_out and the casts out for flags_in, so the special cases travel beside
// the number in the internal formats and inside the number in the IEEE ones. The widths are text,
// not integers, because they may depend on a parameter: "mantissa+10" becomes output
// [mantissa+10:1] cc and is evaluated for each instance. The parameters text must end each
// declaration with a semicolon and a newline, as nothing is added between its lines.
std::string cast_header(const std::string &module, const std::string &parameters, const std::string &in_width,
                        bool flags_in, const std::string &out_width, bool flags_out)
{
    // Each flag group appears twice, as names in the port list and as a direction declaration
    // below it, and both places test the same boolean; a port named in one place and not in the
    // other would make the module invalid. The parameters are written before the ports because the
    // port ranges use them. The list order is also the order for any instance connected by
    // position: clock, reset, enable, operand, operand flags, result, result flags.
    return "module " + module + " (sysclk, reset, enable, aa, " + (flags_in ? "aasat, aazip, aanan, " : "") + "cc" +
           (flags_out ? ", ccsat, cczip, ccnan" : "") + ");\n\n" + parameters +
           "\n"
           "  input sysclk;\n"
           "  input reset;\n"
           "  input enable;\n"
           "  input [" + in_width + ":1] aa;\n" +
           (flags_in ? "  input aasat, aazip, aanan;\n" : "") + "  output [" + out_width + ":1] cc;\n" +
           (flags_out ? "  output ccsat, cczip, ccnan;\n" : "") + "\n";
}

}  // namespace

// The biased exponent is kept as it is, with two zero bits above it for later overflow and
// underflow. A negative mantissa is made by inverting the unit bit, fraction and padding and
// adding one at the bottom. With target 0 and 32 mantissa bits, 1.0 (32'h3F800000) gives
// 32'h04000000 with exponent 127; -1.0 first gives 32'hFBFFFFFF, and the added sign makes it
// 32'hFC000000. Target 2 skips both steps. The unit bit is set for a zero input too, so a reader
// of the result must heed cczip and not expect an empty mantissa.
std::string verilog_nfx_castftox()
{
    // One register holds the operand and everything after it is combinational, so cc follows aa by
    // one enabled clock, or by two when the output register is chosen. Mantissa, exponent and
    // flags are registered under the same enable, which keeps them belonging to the same operand.
    // For targets 0 to 2 and outputpipe 0 or 1 exactly one of the two output conditions holds;
    // target 2 takes the unregistered one even with outputpipe 1. The padding counts mantissa-29
    // and mantissa-25 must not become negative. For 32 bits target 0 adds up as 5+1+23+3.
    return verilog_core(
        "nfx_castftox", COMPILER_TITLE, {"Function: Cast IEEE754 Single to Internal", continued_line("Single")},
        cast_header("nfx_castftox",
                    "  parameter [31:0] target = 1; // 0 internal, 1 multiplier, 2 divider\n"
                    "  parameter [31:0] roundconvert = 1;\n"
                    "  parameter [31:0] mantissa = 32;\n"
                    "  parameter [31:0] outputpipe = 1;\n",
                    "32", false, "mantissa+10", true) +
            "  reg [32:1] aaff;\n"
            "  wire signbit, expmax, expzero, fracnonzero, satnode, zipnode, nannode;\n"
            "  wire [mantissa:1] mannode, manround;\n"
            "  wire [10:1] expnode;\n"
            "  wire [mantissa+10:1] ccnode;\n"
            "  reg [mantissa+10:1] ccff;\n"
            "  reg ccsatff, cczipff, ccnanff;\n\n"
            "  always @(posedge sysclk or posedge reset)\n"
            "  begin\n"
            "    if (reset == 1'b1)\n"
            "    begin\n"
            "      aaff <= 32'b0;\n"
            "      ccff <= {(mantissa+10){1'b0}};\n"
            "      ccsatff <= 1'b0;\n"
            "      cczipff <= 1'b0;\n"
            "      ccnanff <= 1'b0;\n"
            "    end\n"
            "    else if (enable == 1'b1)\n"
            "    begin\n"
            "      aaff <= aa;\n"
            "      ccff <= ccnode;\n"
            "      ccsatff <= satnode;\n"
            "      cczipff <= zipnode;\n"
            "      ccnanff <= nannode;\n"
            "    end\n"
            "  end\n\n" +
            ieee_decode("32", "23") +
            "  assign expnode = {2'b00, aaff[31:24]};\n\n"
            "  generate\n"
            "    if (target == 0)\n"
            "    begin : gta\n"
            "      // sign and four headroom bits, unit bit, fraction\n"
            "      assign mannode = {{5{signbit}}, ~signbit, aaff[23:1] ^ {23{signbit}}, {(mantissa-29){signbit}}};\n"
            "    end\n"
            "    if (target == 1)\n"
            "    begin : gtb\n"
            "      // the unit bit under the sign\n"
            "      assign mannode = {signbit, ~signbit, aaff[23:1] ^ {23{signbit}}, {(mantissa-25){signbit}}};\n"
            "    end\n"
            "    if (target == 2)\n"
            "    begin : gtc\n"
            "      // sign and magnitude\n"
            "      assign mannode = {signbit, 1'b1, aaff[23:1], {(mantissa-25){1'b0}}};\n"
            "    end\n"
            "  endgenerate\n\n"
            "  // a negative mantissa is the exact two's complement of the magnitude,\n"
            "  // whether conversions round or not\n"
            "  assign manround = (target < 2) ? mannode + {{(mantissa-1){1'b0}}, signbit} : "
            "mannode;\n"
            "  assign ccnode = {manround, expnode};\n\n"
            "  generate\n" +
            verilog_number_output("goa", "outputpipe == 1 && target < 2", "ccff", "{ccsatff, cczipff, ccnanff}") +
            verilog_number_output("gob", "outputpipe == 0 || target == 2", "ccnode", "{satnode, zipnode, nannode}") +
            "  endgenerate\n\n"
            "endmodule\n");
}

// Two result layouts share the decoded operand. The multiplier layout has 1+1+52+13 = 67 bits and
// holds a plain magnitude under its sign. The internal layout has 64+13 = 77 bits and holds a
// two's complement mantissa, which is why the output width is 67+10*target and target must be 0 or
// 1. In the internal layout 1.0 becomes 64'h0400000000000000 with exponent 1023, and -1.0 becomes
// 64'hFC00000000000000 with the same exponent. As in the single cast, a zero operand still carries
// a set unit bit, and its flag is what marks it as zero.
std::string verilog_nfx_castdtoy()
{
    // The five output conditions exclude one another when each parameter is 0 or 1, so cc has one
    // driver. New exponents and flags enter the low half of expff and flagff and move to the high
    // half one clock later. The registered outputs therefore pair mulff or manff with the low
    // stage, while the pipelined adder is paired with expff[26:14] and flagff[6:4] and has to
    // deliver manadd two clocks after mannode. Changing the adder's depth without these taps would
    // join a mantissa to another operand's exponent. This path ignores outputpipe.
    return verilog_core(
        "nfx_castdtoy", COMPILER_TITLE, {"Function: Cast IEEE754 Double to Internal", continued_line("Double")},
        cast_header("nfx_castdtoy",
                    "  parameter [31:0] target = 0; // 0 multiplier, 1 internal\n"
                    "  parameter [31:0] roundconvert = 0;\n"
                    "  parameter [31:0] outputpipe = 0;\n"
                    "  parameter [31:0] doublespeed = 1;\n"
                    "  parameter [31:0] synthesize = 1;\n",
                    "64", false, "67+10*target", true) +
            "  reg [64:1] aaff;\n"
            "  wire signbit, expmax, expzero, fracnonzero, satnode, zipnode, nannode;\n"
            "  wire [13:1] expnode;\n"
            "  wire [67:1] mulnode;\n"
            "  reg [67:1] mulff;\n"
            "  wire [64:1] mannode, manround, manadd;\n"
            "  reg [64:1] manff;\n"
            "  // two stages of exponent and flags (sat, zip, nan)\n"
            "  reg [26:1] expff;\n"
            "  reg [6:1] flagff;\n\n"
            "  always @(posedge sysclk or posedge reset)\n"
            "  begin\n"
            "    if (reset == 1'b1)\n"
            "    begin\n"
            "      aaff <= 64'b0;\n"
            "      mulff <= 67'b0;\n"
            "      manff <= 64'b0;\n"
            "      expff <= 26'b0;\n"
            "      flagff <= 6'b0;\n"
            "    end\n"
            "    else if (enable == 1'b1)\n"
            "    begin\n"
            "      aaff <= aa;\n"
            "      mulff <= mulnode;\n"
            "      manff <= manround;\n"
            "      expff <= {expff[13:1], expnode};\n"
            "      flagff <= {flagff[3:1], satnode, zipnode, nannode};\n"
            "    end\n"
            "  end\n\n" +
            ieee_decode("64", "52") +
            "  assign expnode = {2'b00, aaff[63:53]};\n"
            "  // multiplier format: sign, hidden one, fraction, exponent\n"
            "  assign mulnode = {signbit, 1'b1, aaff[52:1], expnode};\n"
            "  // internal format: sign and headroom, unit bit, fraction, extension\n"
            "  assign mannode = {{5{signbit}}, ~signbit, aaff[52:1] ^ {52{signbit}}, {6{signbit}}};\n"
            "  // a negative mantissa is the exact two's complement of the magnitude,\n"
            "  // whether conversions round or not\n"
            "  assign manround = mannode + {63'b0, signbit};\n\n"
            "  generate\n" +
            verilog_number_output("goa", "target == 0 && outputpipe == 0", "mulnode", "{satnode, zipnode, nannode}") +
            verilog_number_output("gob", "target == 0 && outputpipe == 1", "mulff", "flagff[3:1]") +
            "    // straight from the decode\n" +
            verilog_number_output("gsa", "target == 1 && roundconvert == 0 && outputpipe == 0",
                                  "{manround, expnode}", "{satnode, zipnode, nannode}") +
            "    // one register (a rounded cast without the pipelined adder always\n"
            "    // takes it)\n" +
            verilog_number_output("gsb",
                                  "target == 1 && ((roundconvert == 0 && outputpipe == 1) || "
                                  "(roundconvert == 1 && doublespeed == 0))",
                                  "{manff, expff[13:1]}", "flagff[3:1]") +
            "    // exact two's complement through the pipelined adder\n" +
            verilog_addpipe_instance("gad", "target == 1 && roundconvert == 1 && doublespeed == 1", "addtwo", "addone",
                                     "64", "mannode", "64'b0", "signbit", "manadd") +
            verilog_number_output("gsc", "target == 1 && roundconvert == 1 && doublespeed == 1",
                                  "{manadd, expff[26:14]}", "flagff[6:4]") +
            "  endgenerate\n\n"
            "endmodule\n");
}

// Takes the magnitude, shifts its leading one to the bit below the top, and corrects the exponent
// by 4 minus the shift. For 3.0 held as 32'h0C000000 with exponent 127 the count is 3, so the
// exponent becomes 127+4-3 = 128 and the result is 32'h40400000. Bit 10 of the exponent serves as
// its sign: 2+4-10 = -4 has it set and gives zero, as does an exponent of exactly 0, so no
// denormals are produced. Bit 9 without bit 10, or a value of 255, gives infinity.
std::string verilog_nfx_castxtof()
{
    // The result follows aa by 5 enabled clocks with normspeed 1 and by 7 with normspeed 2, where
    // both the shifter and the rounding gain a register. flagdepth, signdepth, the zeroff tap and
    // the expff tap are all derived from that, so they must change together. Setting is ORed in
    // after clearing and therefore wins, which lets infinity and NaN survive a cleared exponent.
    // For the same reason aaempty blanks the exponent at the input: a cancelled mantissa with a
    // huge exponent would otherwise set the exponent field and leave as infinity.
    return verilog_core(
        "nfx_castxtof", COMPILER_TITLE, {"Function: Cast Internal Single to IEEE754", continued_line("Single")},
        cast_header("nfx_castxtof",
                    "  parameter [31:0] mantissa = 32;\n"
                    "  parameter [31:0] normspeed = 2; // 1 or 2\n"
                    "  parameter [31:0] flagdepth = 3 + normspeed;\n"
                    "  parameter [31:0] signdepth = 2 + 2*normspeed;\n",
                    "mantissa+10", true, "32", false) +
            "  reg [mantissa+10:1] aaff;\n"
            "  reg [3*flagdepth:1] flagff;\n"
            "  reg [signdepth:1] signff;\n"
            "  wire [mantissa:1] absnode, normnode;\n"
            "  reg [mantissa:1] absff, normff;\n"
            "  wire zeroabs, aaempty, aazipnode;\n"
            "  reg [normspeed+1:1] zeroff;\n"
            "  // four exponent stages\n"
            "  reg [40:1] expff;\n"
            "  wire [6:1] count;\n"
            "  wire roundoverflow, roundbit;\n"
            "  reg roundoverflowff;\n"
            "  wire [23:1] fracnode, finfrac;\n"
            "  wire [10:1] expnode;\n"
            "  wire [8:1] finexp;\n"
            "  wire expzero, expmax, satnode, zipnode, nannode, zeronode;\n"
            "  wire clearfrac, setfrac, clearexp, setexp;\n"
            "  wire finclearfrac, finsetfrac, finclearexp, finsetexp;\n"
            "  reg [23:1] fracff, ccfracff;\n"
            "  reg [8:1] expnodeff, ccexpff;\n"
            "  reg clearfracff, setfracff, clearexpff, setexpff;\n\n"
            "  // a mantissa cancelled to nothing (all zeros, or all ones left by a\n"
            "  // ones' complement) is a zero of its sign, whatever exponent the sum\n"
            "  // kept\n"
            "  assign aaempty = ~(|aa[mantissa+10:11]) | (&aa[mantissa+10:11]);\n"
            "  assign aazipnode = aazip | aaempty;\n"
            "  // exact absolute value\n"
            "  assign absnode = (aaff[mantissa+10:11] ^ {mantissa{aaff[mantissa+10]}}) + "
            "{{(mantissa-1){1'b0}}, aaff[mantissa+10]};\n"
            "  assign zeroabs = ~(|absff);\n\n"
            "  always @(posedge sysclk or posedge reset)\n"
            "  begin\n"
            "    if (reset == 1'b1)\n"
            "    begin\n"
            "      aaff <= {(mantissa+10){1'b0}};\n"
            "      flagff <= {(3*flagdepth){1'b0}};\n"
            "      signff <= {signdepth{1'b0}};\n"
            "      absff <= {mantissa{1'b0}};\n"
            "      zeroff <= {(normspeed+1){1'b0}};\n"
            "      expff <= 40'b0;\n"
            "      normff <= {mantissa{1'b0}};\n"
            "      roundoverflowff <= 1'b0;\n"
            "      fracff <= 23'b0;\n"
            "      expnodeff <= 8'b0;\n"
            "      clearfracff <= 1'b0;\n"
            "      setfracff <= 1'b0;\n"
            "      clearexpff <= 1'b0;\n"
            "      setexpff <= 1'b0;\n"
            "      ccexpff <= 8'b0;\n"
            "      ccfracff <= 23'b0;\n"
            "    end\n"
            "    else if (enable == 1'b1)\n"
            "    begin\n"
            "      aaff <= {aa[mantissa+10:11], aa[10:1] & {10{~aaempty}}};\n"
            "      flagff <= {flagff, aasat, aazipnode, aanan};\n"
            "      signff <= {signff, aaff[mantissa+10]};\n"
            "      absff <= absnode;\n"
            "      zeroff <= {zeroff, zeroabs};\n"
            "      // four headroom bits over the unit bit, then the normalising count\n"
            "      expff[10:1] <= aaff[10:1];\n"
            "      expff[20:11] <= expff[10:1] + 10'd4;\n"
            "      expff[30:21] <= expff[20:11] - {4'b0, count};\n"
            "      expff[40:31] <= expff[30:21];\n"
            "      normff <= normnode;\n"
            "      roundoverflowff <= roundoverflow;\n"
            "      fracff <= fracnode;\n"
            "      expnodeff <= expnode[8:1];\n"
            "      clearfracff <= clearfrac;\n"
            "      setfracff <= setfrac;\n"
            "      clearexpff <= clearexp;\n"
            "      setexpff <= setexp;\n"
            "      ccexpff <= (finexp & {8{~finclearexp}}) | {8{finsetexp}};\n"
            "      ccfracff <= (finfrac & {23{~finclearfrac}}) | {23{finsetfrac}};\n"
            "    end\n"
            "  end\n\n"
            "  nfx_normusgn3236 #(.mantissa(mantissa), .normspeed(normspeed))\n"
            "  core (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
            "        .fracin(absff), .countout(count), .fracout(normnode));\n\n"
            "  // the round bit and every fraction bit set: rounding carries into the\n"
            "  // exponent\n"
            "  assign roundoverflow = &normnode[mantissa-2:mantissa-25];\n"
            "  // to nearest, ties to even\n"
            "  assign roundbit = normff[mantissa-25] & (normff[mantissa-24] | normff[mantissa-26] |\n"
            "                                           normff[mantissa-27] | normff[mantissa-28]);\n"
            "  assign fracnode = normff[mantissa-2:mantissa-24] + {22'b0, roundbit};\n"
            "  assign expnode = ((normspeed == 1) ? expff[30:21] : expff[40:31]) + {9'b0, roundoverflowff};\n\n"
            "  assign {satnode, zipnode, nannode} = flagff[3*flagdepth -: 3];\n"
            "  assign zeronode = zeroff[normspeed+1];\n"
            "  assign expzero = ~(|expnode[9:1]);\n"
            "  assign expmax = (&expnode[8:1]) & ~expnode[10];\n"
            "  assign clearfrac = roundoverflowff | expzero | expmax | expnode[9] | expnode[10] |\n"
            "                     zipnode | satnode | zeronode;\n"
            "  assign setfrac = nannode;\n"
            "  assign clearexp = expzero | expnode[10] | zipnode | zeronode;\n"
            "  assign setexp = expmax | (expnode[9] & ~expnode[10]) | satnode | nannode;\n\n"
            "  assign finfrac = (normspeed == 1) ? fracnode : fracff;\n"
            "  assign finexp = (normspeed == 1) ? expnode[8:1] : expnodeff;\n"
            "  assign finclearfrac = (normspeed == 1) ? clearfrac : clearfracff;\n"
            "  assign finsetfrac = (normspeed == 1) ? setfrac : setfracff;\n"
            "  assign finclearexp = (normspeed == 1) ? clearexp : clearexpff;\n"
            "  assign finsetexp = (normspeed == 1) ? setexp : setexpff;\n\n"
            "  assign cc = {signff[signdepth], ccexpff, ccfracff};\n\n"
            "endmodule\n");
}

// The unit bit sits at bit 59 and normalising moves the leading one to bit 63, hence the exponent
// correction of 4 minus the count. For 3.0 held as 64'h0C00000000000000 with exponent 1023 the
// count is 3, giving 1024 and 64'h4008000000000000. Exponents from 2047 to 4095 become infinity,
// while zero and negative ones, with bit 13 set, become zero. When rounding, a fraction of all
// ones with its guard bit set carries out: the 52 bits wrap to zero and roundoverflowff adds the
// lost one to the exponent. Without rounding the bits below the fraction are dropped from the
// magnitude, so both signs truncate towards zero.
std::string verilog_nfx_castytod()
{
    // The result follows aa by normspeed+4 enabled clocks when truncating, normspeed+5 when
    // rounding in one stage and normspeed+7 through the pipelined adders. The depth parameters
    // express these delays: exptopff waits for the count, expbotff and zeroff for the shifted
    // mantissa, flagff for both, and signff for the whole path. With the defaults signdepth is 6,
    // and with the operand register that makes 7 clocks. Overriding one depth alone would mix
    // operands. roundconvert and doublespeed must be 0 or 1, as they are multiplied into the
    // depths and select exactly one output block.
    return verilog_core(
        "nfx_castytod", COMPILER_TITLE, {"Function: Cast Internal Double to IEEE754", continued_line("Double")},
        cast_header("nfx_castytod",
                    "  parameter [31:0] roundconvert = 0;\n"
                    "  parameter [31:0] normspeed = 3; // 1, 2 or 3 pipes for the normaliser\n"
                    "  parameter [31:0] doublespeed = 1;\n"
                    "  parameter [31:0] synthesize = 1;\n"
                    "  parameter [31:0] signdepth = 3 + roundconvert*doublespeed + normspeed + "
                    "roundconvert*(1+doublespeed);\n"
                    "  parameter [31:0] exptopffdepth = 2 + roundconvert*doublespeed;\n"
                    "  parameter [31:0] expbotffdepth = normspeed;\n"
                    "  parameter [31:0] satffdepth = 3 + roundconvert*doublespeed + normspeed;\n",
                    "77", true, "64", false) +
            "  reg [77:1] aaff;\n"
            "  wire signbit;\n"
            "  reg [3*satffdepth:1] flagff;\n"
            "  reg [signdepth:1] signff;\n"
            "  wire [64:1] invnode, absnode, absadd, normin, normnode;\n"
            "  reg [64:1] absff, normff;\n"
            "  wire zeroabs, aaempty, aazipnode;\n"
            "  reg [normspeed+1:1] zeroff;\n"
            "  reg [13*exptopffdepth:1] exptopff;\n"
            "  reg [13*expbotffdepth:1] expbotff;\n"
            "  wire [6:1] count;\n"
            "  wire roundoverflow, roundbit;\n"
            "  reg roundoverflowff;\n"
            "  wire [13:1] expnode;\n"
            "  wire expzero, expmax, satnode, zipnode, nannode, zeronode;\n"
            "  wire clearfrac, setfrac, clearexp, setexp;\n"
            "  wire [54:1] roundadd;\n"
            "  reg [52:1] roundfracff, ccfracff;\n"
            "  reg [22:1] outexpff;\n"
            "  reg [8:1] decideff;\n"
            "  reg [11:1] ccexpff;\n\n"
            "  // a mantissa cancelled to nothing (all zeros, or all ones left by a\n"
            "  // ones' complement) is a zero of its sign, whatever exponent the sum\n"
            "  // kept\n"
            "  assign aaempty = ~(|aa[77:14]) | (&aa[77:14]);\n"
            "  assign aazipnode = aazip | aaempty;\n"
            "  assign signbit = aaff[77];\n"
            "  assign invnode = aaff[77:14] ^ {64{signbit}};\n"
            "  // the exact magnitude also when truncating: an exact negative result\n"
            "  // leaves as exact as a positive one (all ones, what a ones' complement\n"
            "  // leaves of a cancelled sum, stays a zero)\n"
            "  assign absnode = invnode + {63'b0, signbit & ~(&aaff[77:14])};\n\n"
            "  always @(posedge sysclk or posedge reset)\n"
            "  begin\n"
            "    if (reset == 1'b1)\n"
            "    begin\n"
            "      aaff <= 77'b0;\n"
            "      flagff <= {(3*satffdepth){1'b0}};\n"
            "      signff <= {signdepth{1'b0}};\n"
            "      absff <= 64'b0;\n"
            "      zeroff <= {(normspeed+1){1'b0}};\n"
            "      exptopff <= {(13*exptopffdepth){1'b0}};\n"
            "      expbotff <= {(13*expbotffdepth){1'b0}};\n"
            "      normff <= 64'b0;\n"
            "      roundoverflowff <= 1'b0;\n"
            "    end\n"
            "    else if (enable == 1'b1)\n"
            "    begin\n"
            "      aaff <= {aa[77:14], aa[13:1] & {13{~aaempty}}};\n"
            "      flagff <= {flagff, aasat, aazipnode, aanan};\n"
            "      signff <= {signff, aaff[77]};\n"
            "      absff <= absnode;\n"
            "      zeroff <= {zeroff, zeroabs};\n"
            "      // four headroom bits over the unit bit, then the normalising count\n"
            "      exptopff <= {exptopff, aaff[13:1] + 13'd4};\n"
            "      expbotff <= {expbotff, exptopff[13*exptopffdepth -: 13] - {7'b0, count}};\n"
            "      normff <= normnode;\n"
            "      roundoverflowff <= roundoverflow;\n"
            "    end\n"
            "  end\n\n"
            "  // the absolute value in one stage, or through the pipelined adder\n"
            "  generate\n"
            "    if (roundconvert == 0 || doublespeed == 0)\n"
            "    begin : gna\n"
            "      assign normin = absff;\n"
            "    end\n" +
            verilog_addpipe_instance("gnb", "roundconvert == 1 && doublespeed == 1", "abstwo", "absone", "64",
                                     "invnode", "64'b0", "signbit & ~(&aaff[77:14])", "absadd") +
            "    if (roundconvert == 1 && doublespeed == 1)\n"
            "    begin : gnc\n"
            "      assign normin = absadd;\n"
            "    end\n"
            "  endgenerate\n\n"
            "  assign zeroabs = ~(|normin);\n\n"
            "  nfx_normus64 #(.pipes(normspeed))\n"
            "  normcore (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
            "            .fracin(normin), .countout(count), .fracout(normnode));\n\n"
            "  assign roundoverflow = &normnode[62:10];\n"
            "  // to nearest, ties to even: every bit below the guard bit counts\n"
            "  assign roundbit = normff[10] & (normff[11] | (|normff[9:1]));\n"
            "  assign expnode = expbotff[13*expbotffdepth -: 13] + {12'b0, roundoverflowff & (roundconvert == 1)};\n\n"
            "  assign {satnode, zipnode, nannode} = flagff[3*satffdepth -: 3];\n"
            "  assign zeronode = zeroff[normspeed+1];\n"
            "  assign expzero = ~(|expnode[12:1]);\n"
            "  assign expmax = &expnode[11:1];\n"
            "  // a NaN stays a NaN and an infinity an infinity, whatever else is cleared\n"
            "  assign clearfrac = (expnode[12] | expnode[13] | expzero | expmax | zipnode | satnode |\n"
            "                      ((roundoverflowff | zeronode) & (roundconvert == 1))) & ~nannode;\n"
            "  assign setfrac = nannode;\n"
            "  assign clearexp = (expzero | expnode[13] | zipnode | zeronode) & ~(satnode | nannode);\n"
            "  assign setexp = (expmax & ~expnode[12] & ~expnode[13]) | (expnode[12] & ~expnode[13]) |\n"
            "                  satnode | nannode;\n\n"
            "  // the output stages, held while enable is low like the rest of the pipeline\n"
            "  generate\n"
            "    if (roundconvert == 0)\n"
            "    begin : goa\n"
            "      // truncated: one output register; clearing wins but over NaN and infinity\n"
            "      always @(posedge sysclk or posedge reset)\n"
            "      begin\n"
            "        if (reset == 1'b1)\n"
            "        begin\n"
            "          ccexpff <= 11'b0;\n"
            "          ccfracff <= 52'b0;\n"
            "        end\n"
            "        else if (enable == 1'b1)\n"
            "        begin\n"
            "          ccexpff <= (expnode[11:1] | {11{setexp}}) & {11{~clearexp}};\n"
            "          ccfracff <= (normff[62:11] | {52{setfrac}}) & {52{~clearfrac}};\n"
            "        end\n"
            "      end\n"
            "    end\n"
            "    if (roundconvert == 1 && doublespeed == 0)\n"
            "    begin : gob\n"
            "      // rounded in one stage, then the output register; clearing wins but\n"
            "      // over NaN and infinity\n"
            "      always @(posedge sysclk or posedge reset)\n"
            "      begin\n"
            "        if (reset == 1'b1)\n"
            "        begin\n"
            "          roundfracff <= 52'b0;\n"
            "          outexpff <= 22'b0;\n"
            "          decideff <= 8'b0;\n"
            "          ccexpff <= 11'b0;\n"
            "          ccfracff <= 52'b0;\n"
            "        end\n"
            "        else if (enable == 1'b1)\n"
            "        begin\n"
            "          roundfracff <= normff[62:11] + {51'b0, roundbit};\n"
            "          outexpff[11:1] <= expnode[11:1];\n"
            "          decideff[4:1] <= {clearfrac, setfrac, clearexp, setexp};\n"
            "          ccexpff <= (outexpff[11:1] | {11{decideff[1]}}) & {11{~decideff[2]}};\n"
            "          ccfracff <= (roundfracff | {52{decideff[3]}}) & {52{~decideff[4]}};\n"
            "        end\n"
            "      end\n"
            "    end\n" +
            verilog_addpipe_instance("grd", "roundconvert == 1 && doublespeed == 1", "rotwo", "roone", "54",
                                     "normff[64:11]", "54'b0", "roundbit", "roundadd") +
            "    if (roundconvert == 1 && doublespeed == 1)\n"
            "    begin : goc\n"
            "      // rounded through the pipelined adder; setting wins\n"
            "      always @(posedge sysclk or posedge reset)\n"
            "      begin\n"
            "        if (reset == 1'b1)\n"
            "        begin\n"
            "          outexpff <= 22'b0;\n"
            "          decideff <= 8'b0;\n"
            "          ccexpff <= 11'b0;\n"
            "          ccfracff <= 52'b0;\n"
            "        end\n"
            "        else if (enable == 1'b1)\n"
            "        begin\n"
            "          outexpff <= {outexpff[11:1], expnode[11:1]};\n"
            "          decideff <= {decideff[4:1], clearfrac, setfrac, clearexp, setexp};\n"
            "          ccexpff <= (outexpff[22:12] & {11{~decideff[6]}}) | {11{decideff[5]}};\n"
            "          ccfracff <= (roundadd[52:1] & {52{~decideff[8]}}) | {52{decideff[7]}};\n"
            "        end\n"
            "      end\n"
            "    end\n"
            "  endgenerate\n\n"
            "  assign cc = {signff[signdepth], ccexpff, ccfracff};\n\n"
            "endmodule\n");
}

}  // namespace mrvfpc_lib
