// Verilog modules of the inverse section that give IEEE single results:
// the divider output stages, the reciprocal and the inverse square root,
// register for register as their VHDL twins.
#include "tzl_mrvfpc_lib_inv_text.h"
#include "tzl_mrvfpc_lib_text.h"
#include "tzl_mrvfpc_lib_vlg_text.h"

namespace mrvfpc_lib {
namespace {

// Builds Verilog modules as strings, the whole text of a module or a fragment that a caller
// splices into one. Functions that return a whole module end in this helper, which puts the banner
// and timescale ahead of the body. The fragments share no C++ state but depend on common signal
// names, so a register renamed in one must also be renamed in the module that declares it. In the
// generated wrappers the mantissa runs through an arithmetic core while sign, exponent and
// special-value flags travel in registers beside it. The two paths must take the same number of
// clocks, because the output stage combines them in one step.
std::string module_text_vlg_invcore(const std::string &banner, const std::string &body)
{
    return banner + VERILOG_TIMESCALE + "\n" + body + "\n";
}


}  // namespace

// Parameter lines of a Verilog module, by name and value.
std::string verilog_parameters(const std::vector<std::pair<std::string, std::string>> &parameters)
{
    std::string text;
    // Names and values are pasted verbatim in the order given, with no check for duplicates. An
    // empty list yields an empty string, which leaves the module head without parameter lines.
    for (const auto &parameter : parameters)
        text += "  parameter [31:0] " + parameter.first + " = " + parameter.second + ";\n";
    return text;
}

// The head of an IEEE-format wrapper (Verilog) for `expwidth` exponent and
// `manwidth` fraction bits: the port list (with dividebyzeroout when
// `divide`), the `parameters` lines and the port declarations.
std::string verilog_ieee_module_head(const std::string &module, bool divide, const std::string &parameters,
                                     int expwidth, int manwidth)
{
    // Ranges count from 1, so 8 gives "[8:1] " and bit 1 is the least significant. The port widths
    // are printed as numbers and not as parameter names, so the caller's parameter lines have to
    // state the same widths.
    const std::string exp = "[" + std::to_string(expwidth) + ":1] ";
    const std::string man = "[" + std::to_string(manwidth) + ":1] ";
    // The 9 added to the name length is "module " (7 characters) plus " (" (2), which lines the
    // second row of ports up under sysclk. The divide flag has to act twice, once in the port list
    // and once in the declarations, or the two would disagree.
    return "module " + module + " (sysclk, reset, enable, signin, exponentin, mantissain,\n" +
           std::string(module.size() + 9, ' ') + "signout, exponentout, mantissaout, nanout, invalidout" +
           (divide ? ", dividebyzeroout" : "") + ");\n\n" + parameters +
           "\n  input sysclk;\n  input reset;\n  input enable;\n  input signin;\n  input " + exp +
           "exponentin;\n  input " + man + "mantissain;\n  output signout;\n  output " + exp +
           "exponentout;\n  output " + man + "mantissaout;\n  output nanout;\n  output invalidout;\n" +
           (divide ? "  output dividebyzeroout;\n" : "");
}

// The head of a divider output stage: ports, parameters and declarations.
std::string verilog_output_stage_header(const std::string &module, int expwidth, int manwidth)
{
    auto range = [](int width) { return "[" + std::to_string(width) + ":1] "; };
    // The exponent port is two bits wider than the result, 10 bits for a single. The top bit is
    // the sign and the one below catches values past the field, so the stage can tell overflow
    // from underflow. The mantissa port has one extra bit at the bottom, the round bit, and no
    // leading one.
    return "module " + module + " (sysclk, reset, enable, signin, exponentdiv, mantissadiv, nanin, dividebyzeroin,\n" +
           std::string(module.size() + 9, ' ') +
           "signout, exponentout, mantissaout, nanout, invalidout, dividebyzeroout);\n\n"
           "  parameter [31:0] expwidth = " + std::to_string(expwidth) + ";\n"
           "  parameter [31:0] manwidth = " + std::to_string(manwidth) + ";\n\n"
           "  input sysclk;\n  input reset;\n  input enable;\n  input signin;\n"
           "  input " + range(expwidth + 2) + "exponentdiv;\n"
           "  input " + range(manwidth + 1) + "mantissadiv; // includes roundbit\n"
           "  input nanin;\n  input dividebyzeroin;\n"
           "  output signout;\n  output " + range(expwidth) + "exponentout;\n"
           "  output " + range(manwidth) + "mantissaout;\n"
           "  output nanout;\n  output invalidout;\n  output dividebyzeroout;\n\n";
}

// The rounding output stage of a divider: the fraction plus its round
// bit, a carry out of the fraction raising the exponent, then NaN,
// infinity (or a zero divisor) and zero.  The pipelined form registers
// its inputs first.
std::string verilog_rounding_stage(const std::string &module, const std::string &file, const std::string &function,
                                   int expwidth, int manwidth, bool pipe)
{
    // The largest exponent field, 255 for a width of 8. It goes into a comment of the generated
    // text only; the logic finds the same value by ANDing the exponent bits. The shift is done in
    // int, so the width must stay below 31.
    const std::string largest = std::to_string((1 << expwidth) - 1);
    // The rounding sum is manwidth bits wide, so its carry is lost. That happens only when the
    // fraction and round bit are all ones, which manoverflowff detects in the same clock. A 24-bit
    // mantissadiv of ones thus gives fraction 0, and exponent 126 becomes 127. Masks clear first
    // and set afterwards, so the setting side wins. Exponent 256 has low bits of zero and raises
    // both zerogen and infinitygen, yet comes out as 255 with fraction 0. A NaN outranks both and
    // fills the fraction with ones.
    std::string body = R"(  reg [2:1] signff, nanff, dividebyzeroff;
  wire [manwidth:1] roundmantissanode;
  reg [manwidth:1] mantissaoneff, mantissaff;
  wire [expwidth+2:1] exponentnode;
  reg [expwidth+2:1] exponentoneff;
  reg [expwidth:1] exponenttwoff;
  reg manoverflowff;
  wire infinitygen, zerogen;
  wire setmanzero, setmanmax, setexpzero, setexpmax;

  assign roundmantissanode = mantissadiv[manwidth+1:2] + {{(manwidth-1){1'b0}}, mantissadiv[1]};

  always @(posedge sysclk or posedge reset)
  begin
    if (reset == 1'b1)
    begin
      signff <= 2'b0;
      nanff <= 2'b0;
      dividebyzeroff <= 2'b0;
      mantissaoneff <= {(manwidth){1'b0}};
      mantissaff <= {(manwidth){1'b0}};
      exponentoneff <= {(expwidth+2){1'b0}};
      exponenttwoff <= {(expwidth){1'b0}};
      manoverflowff <= 1'b0;
    end
    else if (enable == 1'b1)
    begin
      signff <= {signff[1], signin};
      nanff <= {nanff[1], nanin};
      dividebyzeroff <= {dividebyzeroff[1], dividebyzeroin};
      mantissaoneff <= roundmantissanode;
      // PREDICT MANTISSA OVERFLOW
      manoverflowff <= &mantissadiv;
      exponentoneff <= exponentdiv;
      mantissaff <= (mantissaoneff & {(manwidth){~setmanzero}}) | {(manwidth){setmanmax}};
      exponenttwoff <= (exponentnode[expwidth:1] & {(expwidth){~setexpzero}}) | {(expwidth){setexpmax}};
    end
  end

  assign exponentnode = exponentoneff + {{(expwidth+1){1'b0}}, manoverflowff};

  // )" + largest + R"( or more and not negative
  assign infinitygen = ((&exponentnode[expwidth:1]) & ~exponentnode[expwidth+2]) |
                       (exponentnode[expwidth+1] & ~exponentnode[expwidth+2]);
  // zero or negative
  assign zerogen = ~(|exponentnode[expwidth:1]) | exponentnode[expwidth+2];

  assign setmanzero = infinitygen | zerogen | dividebyzeroff[1];
  assign setmanmax = nanff[1];
  assign setexpzero = zerogen;
  assign setexpmax = nanff[1] | infinitygen | dividebyzeroff[1];

  assign signout = signff[2];
  assign exponentout = exponenttwoff;
  assign mantissaout = mantissaff;
  assign nanout = nanff[2];
  assign invalidout = nanff[2];
  assign dividebyzeroout = dividebyzeroff[2];

endmodule
)";
    if (pipe) {
        // The stage logic is pointed at registered copies by renaming its inputs. None of the five
        // names occurs inside another, so the order of the loop does not matter. The header is
        // joined on later and keeps the plain port names.
        for (const char *port : {"signin", "exponentdiv", "mantissadiv", "nanin", "dividebyzeroin"})
            body = replace_all(body, port, std::string(port) + "ff");
        // The input registers go in front only after the renaming, because this text needs both
        // the plain port and its "ff" copy. Renamed along with the rest, signinff would turn into
        // signinffff. All five inputs are delayed together, so they stay aligned, and the extra
        // clock takes the latency from 2 to 3.
        body = R"(  reg signinff, naninff, dividebyzeroinff;
  reg [expwidth+2:1] exponentdivff;
  reg [manwidth+1:1] mantissadivff;

  // the first stage only registers the inputs
  always @(posedge sysclk or posedge reset)
  begin
    if (reset == 1'b1)
    begin
      signinff <= 1'b0;
      naninff <= 1'b0;
      dividebyzeroinff <= 1'b0;
      exponentdivff <= {(expwidth+2){1'b0}};
      mantissadivff <= {(manwidth+1){1'b0}};
    end
    else if (enable == 1'b1)
    begin
      signinff <= signin;
      naninff <= nanin;
      dividebyzeroinff <= dividebyzeroin;
      exponentdivff <= exponentdiv;
      mantissadivff <= mantissadiv;
    end
  end

)" + body;
    }
    return module_text_vlg_invcore(inverse_banner("//", {COMPILER_TITLE}, file, {function}, {},
                                      {pipe ? "Notes: Latency = 3" : "Notes: Latency = 2"}),
                       verilog_output_stage_header(module, expwidth, manwidth) + body);
}

// The single precision stage without input registers: 8 exponent bits, 23 fraction bits, latency
// 2. The reciprocal wrapper instantiates it by this module name and connects its ports by name, so
// a change to either has to be made in both places.
std::string verilog_fp_divrnd()
{
    return verilog_rounding_stage("fp_divrnd", "FP_DIVRND.V", "Function: Output Stage, No Rounding", 8, 23, false);
}

// A one-clock output stage for 11 exponent and 52 fraction bits. It drops the round bit and has no
// carry into the exponent. Besides testing the exponent, it lets satin force infinity and zipin
// force zero.
std::string verilog_nfx_divnornd()
{
    // The shared fragments are order-sensitive. The first declares the result registers and masks
    // but leaves setexpmax undriven, so the assignment has to follow here. The second begins with
    // the "else if" that continues the reset branch opened just before it and also closes the
    // process. If satin and zipin are both high the result is infinity, since setexpmax is ORed in
    // after the zero mask. nanin outranks them and fills the fraction with ones.
    return module_text_vlg_invcore(
        inverse_banner("//", {COMPILER_TITLE}, "NFX_DIVNORND.V", {"Function: Output Stage, No Rounding"}, {},
                       {"Notes: Latency = 1"}),
        R"(module nfx_divnornd (sysclk, reset, enable, signin, exponentin, mantissain, satin, zipin, nanin,
                    signout, exponentout, mantissaout);

  parameter [31:0] expwidth = 11;
  parameter [31:0] manwidth = 52;

  input sysclk;
  input reset;
  input enable;
  input signin;
  input [13:1] exponentin;
  input [53:1] mantissain; // includes roundbit
  input satin;
  input zipin;
  input nanin;
  output signout;
  output [11:1] exponentout;
  output [52:1] mantissaout;

  reg signff;
)" + verilog_nornd_special_values("exponentin", "satin | ", "zipin | ",
                                  "") + R"(  assign setexpmax = infinitygen | nanin;

  always @(posedge sysclk or posedge reset)
  begin
    if (reset == 1'b1)
    begin
      signff <= 1'b0;
      exponentff <= {(expwidth){1'b0}};
      mantissaff <= {(manwidth){1'b0}};
    end
)" + verilog_nornd_result("", "mantissain", "exponentin") + R"(
endmodule
)");
}

// One Newton-Raphson step for 1/D: an 18-bit estimate X from the top 19 bits of the divisor is
// improved to X(2 - DX). The divisor is taken as normalised, with its leading one in bit 36, as
// the wrapper supplies it.
std::string verilog_fp_inv_core()
{
    // The delays keep the operands level. The divisor waits 5 clocks to meet the estimate, and the
    // estimate waits 4 more, 3 for the first multiplier and 1 for the subtraction. The total is 5
    // + 3 + 1 + 3 = 12. The subtraction takes the product from 2^36, which stands for 2 when 2^35
    // stands for one. Changing a multiplier's pipes means changing the matching delay, the latency
    // note and the wrapper's coredepth.
    return module_text_vlg_invcore(
        inverse_banner("//", {"SINGLE PRECISION INVERSE - CORE"}, "FP_INV_CORE.V",
                       {"Function: 36 bit Inverse", continued_line("(multiplicative iterative algorithm)")}, {},
                       {"Notes: Latency = 12"}),
        R"(module fp_inv_core (sysclk, reset, enable, divisor, quotient);

  parameter [31:0] synthesize = 1;

  input sysclk;
  input reset;
  input enable;
  input [36:1] divisor;
  output [36:1] quotient;

  wire [18:1] guessone, guessonedel;
  wire [36:1] divisordel, scalemulone, quotientnode;
  reg [37:1] absoluteff;

  fp_div_est invcore (.sysclk(sysclk), .reset(reset), .enable(enable),
    .divisor(divisor[36:18]), .invdivisor(guessone));

  fp_del #(.width(36), .pipes(5))
  delinone (.sysclk(sysclk), .reset(reset), .enable(enable), .aa(divisor), .cc(divisordel));

  // ITERATION 0 - SCALE INPUTS: in level 5, out level 8
  fp_fxmul #(.widthaa(36), .widthbb(18), .widthcc(36), .pipes(3), .synthesize(synthesize))
  mulscaleone (.sysclk(sysclk), .reset(reset), .enable(enable),
    .dataaa(divisordel), .databb(guessone), .result(scalemulone));

  // ITERATION 1: level 9, 2 - scaled denominator
  always @(posedge sysclk or posedge reset)
  begin
    if (reset == 1'b1)
      absoluteff <= 37'b0;
    else if (enable == 1'b1)
      absoluteff <= {1'b1, 36'b0} - {1'b0, scalemulone};
  end

  fp_del #(.width(18), .pipes(4))
  deloneone (.sysclk(sysclk), .reset(reset), .enable(enable), .aa(guessone), .cc(guessonedel));

  // in level 9, out level 12
  fp_fxmul #(.widthaa(36), .widthbb(18), .widthcc(36), .pipes(3), .synthesize(synthesize))
  muloneone (.sysclk(sysclk), .reset(reset), .enable(enable),
    .dataaa(absoluteff[36:1]), .databb(guessonedel), .result(quotientnode));

  assign quotient = quotientnode;

endmodule
)");
}

// The reciprocal of a single. The core sees the mantissa alone; the exponent is worked out beside
// it as 253 - e, and fp_divrnd may add one for a rounding carry. For 3.0, which is 1.5 times 2, e
// is 128 and the result exponent 125, as 1/3 is 1.333 times 2^-2.
std::string verilog_fp_inv()
{
    // Every path reaches fp_divrnd after coredepth = 12 clocks: the sign through 12 registers, the
    // exponent through exponentinff and 11 more, the flags through an input register, an OR or AND
    // register and 10 more. The quotient's leading one is taken to be in bit 35, so bits 34 to 11
    // are 23 fraction bits and the round bit. Infinity needs no flag of its own: e = 255 gives 253
    // - 255 = -2, which the output stage turns into a signed zero. Results too small for a normal
    // number become zero in the same way.
    return module_text_vlg_invcore(
        inverse_wrapper_banner("//", "NFX_INV1X.V", "single", "unsigned mantissa", false,
                               {"Notes:", "Latency = 13 (X)", "Latency = 13 (F)",
                                "Latency = 13 + roundconvert (ieee)"}),
        verilog_ieee_module_head("fp_inv", true,
                                 verilog_parameters({{"synthesize", "1"}, {"expwidth", "8"}, {"manwidth", "23"},
                                                     {"coredepth", "12"}}),
                                 8, 23) + R"(
  wire [36:1] divisornode, quotientnode;
  wire [expwidth+2:1] offset;
  reg [coredepth:1] signff;
  reg [manwidth:1] mantissainff;
  reg [expwidth:1] exponentinff;
  reg [expwidth+2:1] expff [coredepth-1:1];
  reg manorff, exporff, expandff;
  reg [coredepth-2:1] zeroff, nanff;
  integer k;

  assign offset = 10'd127;
  assign divisornode = {1'b1, mantissain, 12'b0};

  fp_inv_core #(.synthesize(synthesize))
  invcore (.sysclk(sysclk), .reset(reset), .enable(enable), .divisor(divisornode), .quotient(quotientnode));

  always @(posedge sysclk or posedge reset)
  begin
    if (reset == 1'b1)
    begin
      signff <= {(coredepth){1'b0}};
      mantissainff <= {(manwidth){1'b0}};
      exponentinff <= {(expwidth){1'b0}};
)" + verilog_inverse_exponent_clear("expff") + R"(      zeroff <= {(coredepth-2){1'b0}};
      nanff <= {(coredepth-2){1'b0}};
    end
    else if (enable == 1'b1)
    begin
      signff <= {signff[coredepth-1:1], signin};
      mantissainff <= mantissain;
      exponentinff <= exponentin;
)" + verilog_inverse_exponent_steps("expff", "offset", "254", "inverse always less than 1, decrement exponent",
                                        "10'd1") +
           R"(      // a denormal operand is a zero of its sign, as elsewhere in the datapath
      zeroff <= {zeroff[coredepth-3:1], ~exporff};
      nanff <= {nanff[coredepth-3:1], manorff & expandff};
    end
  end

  fp_divrnd rndout (.sysclk(sysclk), .reset(reset), .enable(enable),
    .signin(signff[coredepth]), .exponentdiv(expff[coredepth-1]), .mantissadiv(quotientnode[34:11]),
    .nanin(nanff[coredepth-2]), .dividebyzeroin(zeroff[coredepth-2]),
    .signout(signout), .exponentout(exponentout), .mantissaout(mantissaout),
    .nanout(nanout), .invalidout(invalidout), .dividebyzeroout(dividebyzeroout));

endmodule
)");
}

std::string verilog_fp_invsqr_core()
{
    // The scale factors are 18-bit fractions: 185363/2^18 is about 0.70711, or 2^-.5, and 262143
    // is the largest value below one. The flag is read at oddff[4] so that scalenumff is ready at
    // level 5 together with the estimate, and again at oddff[12] when YXX leaves its multiplier.
    // Moving either multiplier means moving those taps too.
    return module_text_vlg_invcore(
        inverse_banner("//", {"SINGLE PRECISION INVERSE SQUARE ROOT", "CORE"}, "FP_INVSQR_CORE.V",
                       {"Function: 36 bit Inverse Square Root", continued_line("(multiplicative iterative algorithm)")},
                       {}, {"Notes: Latency = 17"}),
        R"(module fp_invsqr_core (sysclk, reset, enable, radicand, odd, invroot);

  parameter [31:0] synthesize = 1; // 0/1

  input sysclk;
  input reset;
  input enable;
  input [36:1] radicand;
  input odd;
  output [36:1] invroot;

  reg [12:1] oddff;
  wire [18:1] scalenum;
  reg [18:1] scalenumff;
  wire [18:1] guess, scaledguess, guessdel;
  wire [36:1] multoneone, radicanddel;
  wire [37:1] multonetwo, multonethr;
  reg [36:1] multonetwoff, suboneff;

  // X' = X/2(3-YXX)

  fp_invsqr_est #(.synthesize(synthesize))
  look (.sysclk(sysclk), .reset(reset), .enable(enable), .radicand(radicand[36:18]), .invroot(guess));

  // mult by 1 (even exp) or by 2^-.5 (odd exp)
  assign scalenum = (oddff[4] == 1'b1) ? 18'd185363 : 18'd262143;

)" + verilog_invsqr_seed_process("12'b0", "11", "", "") + R"(
)" + verilog_invsqr_first_step("36", "radicanddel") + R"(
  assign invroot = multonethr[36:1];

endmodule
)");
}

// The inverse square root of a single, with rounding done here and not in a separate output stage.
// Rounding takes clock 18 and the special-value masks clock 19, hence the sign and exponent
// registers of depth coredepth+2.
std::string verilog_fp_invsqr()
{
    // The root lies between one half and one with its leading one in bit 36, so bits 35 to 13 are
    // the fraction and bit 12 the round bit. Rounding overflows only when all 24 of these are
    // ones, and roundcarryff records that in the same clock as roundff. The carry is added to
    // expff[18], which belongs to the same operand. The flags are tapped at coredepth-1 because
    // two registers come before the first bit of their shift registers.
    return module_text_vlg_invcore(
        inverse_wrapper_banner("//", "NFX_INVSQR1X.V", "single", "square root", true,
                               {"Notes:", "Latency = 17 + ieeeoutput"}),
        verilog_ieee_module_head("fp_invsqr", false,
                                 verilog_parameters({{"synthesize", "1"}, {"manwidth", "23"}, {"expwidth", "8"},
                                                     {"coredepth", "17"}}),
                                 8, 23) + "\n" +
           verilog_invsqr_input("36", "coredepth+2", "coredepth", "roundff, manff", "  reg roundcarryff;\n", "8'd127",
                                "12'b0") +
           R"(  fp_invsqr_core #(.synthesize(synthesize))
  isqr (.sysclk(sysclk), .reset(reset), .enable(enable), .radicand(radicand), .odd(oddexponent), .invroot(invroot));

)" + verilog_invsqr_output_process(
               "      roundff <= {(manwidth){1'b0}};\n", "coredepth+2", "      roundcarryff <= 1'b0;\n", "coredepth",
               "126", "8'd1", "coredepth+1", "coredepth-1",
               "      // round to nearest, a tie rounding up\n"
               "      roundff <= invroot[35:13] + {{(manwidth-1){1'b0}}, invroot[12]};\n"
               "      roundcarryff <= &invroot[35:12];\n"
               "      manff <= (roundff & {(manwidth){~(infff[coredepth-1] | zeroff[coredepth-1])}}) |\n"
               "               {(manwidth){nanff[coredepth-1]}};\n",
               "  // a rounding carry makes the mantissa zero and the exponent one higher\n"
               "  assign expnode = expff[coredepth+1] + {{(expwidth-1){1'b0}}, roundcarryff};\n",
               {"Output Section", "internal format output, valid output will always",
                "be unsigned, SAT if otherwise"}));
}

// Text the single and double cores share.

// The first Newton-Raphson step of the inverse square root cores
// (Verilog), as vhdl_invsqr_first_step.
std::string verilog_invsqr_first_step(const std::string &width, const std::string &radicand_top)
{
    // `width` sizes only the delay of the radicand, while `radicand_top` must be a 36-bit
    // expression because the multiplier input is fixed at that width. The scaled estimate leaves
    // at level 7 and waits 7 clocks to meet suboneff at level 14: 2 for the square, 3 for YXX and
    // 2 for the inversion and the subtraction. YXX is kept to 37 bits so that the seed process can
    // choose between two alignments one bit apart.
    return std::string(R"(  // in level 5, out level 7
  fp_fxmul #(.widthaa(18), .widthbb(18), .widthcc(18), .pipes(2), .synthesize(synthesize))
  mulscale (.sysclk(sysclk), .reset(reset), .enable(enable),
    .dataaa(guess), .databb(scalenumff), .result(scaledguess));

  // in level 7, out level 9: XX
  fp_fxmul #(.widthaa(18), .widthbb(18), .widthcc(36), .pipes(2), .synthesize(synthesize))
  oneone (.sysclk(sysclk), .reset(reset), .enable(enable),
    .dataaa(scaledguess), .databb(scaledguess), .result(multoneone));

  fp_del #(.width()") + width + R"(), .pipes(9))
  deloneone (.sysclk(sysclk), .reset(reset), .enable(enable), .aa(radicand), .cc(radicanddel));

  fp_del #(.width(18), .pipes(7))
  delonetwo (.sysclk(sysclk), .reset(reset), .enable(enable), .aa(scaledguess), .cc(guessdel));

  // in level 9, out level 12: YXX
  fp_fxmul #(.widthaa(36), .widthbb(36), .widthcc(37), .pipes(3), .synthesize(synthesize))
  onetwo (.sysclk(sysclk), .reset(reset), .enable(enable),
    .dataaa()" + radicand_top + R"(), .databb(multoneone), .result(multonetwo));

  // in level 14, out level 17: X/2(3-YXX)
  fp_fxmul #(.widthaa(36), .widthbb(18), .widthcc(37), .pipes(3), .synthesize(synthesize))
  onethr (.sysclk(sysclk), .reset(reset), .enable(enable),
    .dataaa(suboneff), .databb(guessdel), .result(multonethr));
)";
}

// The process of the inverse square root cores (Verilog) that registers
// the odd flag, the scale and the first step, as vhdl_invsqr_seed_stage.
std::string verilog_invsqr_seed_process(const std::string &odd_clear, const std::string &odd_top,
                                        const std::string &more_clear, const std::string &more_steps)
{
    // Scaling by 2^-.5 halves the square, so for an odd exponent the product is taken one bit
    // lower, which doubles it back. The subtraction is then split over two clocks: invert first,
    // then add the shifted inverse, its low bit and 3 x 2^34, modulo 2^36. With 2^35 as one, this
    // gives (3 - p)/2. For p = 2^35 the sum is 3 x 2^34 - 2^34 = 2^35, so an exact estimate is
    // left unchanged. `odd_top` has to be one less than the depth of oddff, which needs at least
    // 12 bits.
    return std::string(R"(  always @(posedge sysclk or posedge reset)
  begin
    if (reset == 1'b1)
    begin
      oddff <= )") + odd_clear + R"(;
      scalenumff <= 18'b0;
      multonetwoff <= 36'b0;
      suboneff <= 36'b0;
)" + more_clear + R"(    end
    else if (enable == 1'b1)
    begin
      oddff <= {oddff[)" + odd_top + R"(:1], odd};
      scalenumff <= scalenum;
      // invert here so that borrow can be added in simple expression
      if (oddff[12] == 1'b1)
        multonetwoff <= ~multonetwo[36:1];
      else
        multonetwoff <= ~multonetwo[37:2];
      suboneff <= {2'b11, 34'b0} + {1'b1, multonetwoff[36:2]} + {35'b0, multonetwoff[1]};
)" + more_steps + R"(    end
  end
)";
}

// The special values of the double output stages without rounding
// (Verilog), as vhdl_nornd_special_values.
std::string verilog_nornd_special_values(const std::string &exp, const std::string &saturated,
                                         const std::string &zipped, const std::string &zero_divisor)
{
    // `saturated` and `zipped` are pasted in front of an OR, so they must be empty or end in "| ",
    // while `zero_divisor` follows an operand and must bring its own leading "|". The caller still
    // has to drive setexpmax, which is declared here but depends on conditions that differ between
    // modules. The name nanin is fixed in the text and must exist in the module.
    return std::string(R"(  reg [expwidth:1] exponentff;
  reg [manwidth:1] mantissaff;
  wire infinitygen, zerogen;
  wire setmanzero, setmanmax, setexpzero, setexpmax;

  // 2047 or more and not negative
  assign infinitygen = )") + saturated + R"(((&)" + exp + R"([expwidth:1]) & ~)" + exp + R"([expwidth+1] & ~)" + exp + R"([expwidth+2]) |
                       ()" + exp + R"([expwidth+1] & ~)" + exp + R"([expwidth+2]);
  // zero or negative
  assign zerogen = )" + zipped + R"(~(|)" + exp + R"([expwidth:1]) | )" + exp + R"([expwidth+2];

  assign setmanzero = infinitygen | zerogen)" + zero_divisor + R"(;
  assign setmanmax = nanin;
  assign setexpzero = zerogen;
)";
}

// The registered result of the double output stages without rounding
// (Verilog), as vhdl_nornd_result.
std::string verilog_nornd_result(const std::string &passed, const std::string &man, const std::string &exp)
{
    // The text starts in the middle of an if statement, so the caller must have just closed the
    // reset branch, clearing signff, exponentff and mantissaff there. `passed` holds further
    // register steps for the same clock and may be empty. Taking the mantissa from bit 2 upwards
    // discards the round bit.
    return std::string(R"(    else if (enable == 1'b1)
    begin
      signff <= signin;
)") + passed + R"(      mantissaff <= ()" + man + R"([manwidth+1:2] & {(manwidth){~setmanzero}}) | {(manwidth){setmanmax}};
      exponentff <= ()" + exp + R"([expwidth:1] & {(expwidth){~setexpzero}}) | {(expwidth){setexpmax}};
    end
  end

  assign signout = signff;
  assign exponentout = exponentff;
  assign mantissaout = mantissaff;
)";
}

// The declarations of the inverse square root wrappers (Verilog) and the
// radicand they pass to the core: `width` bits of radicand and root, the
// sign and exponent carried to `last`, the flags `flags` deep, `man_regs`
// the mantissa registers (and `more_regs` beside them), `offset` the bias
// and `pad` the bits under the mantissa.
std::string verilog_invsqr_input(const std::string &width, const std::string &last, const std::string &flags,
                                 const std::string &man_regs, const std::string &more_regs, const std::string &offset,
                                 const std::string &pad)
{
    // The lowest bit of the exponent field is enough to find the parity because the bias is odd. A
    // field of 130 means an exponent of 3, its low bit is 0, and oddexponent becomes 1. `pad` must
    // fill the radicand to `width`: for a single, 1 + 23 + 12 = 36 bits.
    return "  wire [expwidth:1] offset;\n  wire [" + width + ":1] radicand, invroot;\n" + R"(  wire oddexponent;
  reg [manwidth:1] maninff;
  reg [expwidth:1] expinff;
  reg [)" + last + R"(:1] signff;
  reg [expwidth:1] expff [)" + last + R"(:1];
  wire [expwidth:1] expnode;
  reg [manwidth:1] )" + man_regs + ";\n" + more_regs + R"(  reg nanclassff, infclassff, zeroclassff;
  reg [)" + flags + R"(:1] nanff, infff, zeroff;
  integer k;

  assign offset = )" + offset + R"(;

  // a biased exponent is odd when the unbiased one is even
  assign radicand = {1'b1, mantissain, )" + pad + R"(};
  assign oddexponent = ~exponentin[1];

)";
}

// The process of the inverse square root wrappers (Verilog) that carries
// the sign and exponent beside the core and forms the IEEE result, and the
// outputs after it, as vhdl_invsqr_output_process: `one` is 1 at the
// exponent width, `expnode` the exponent's last step, `box` the comment
// over the outputs.
std::string verilog_invsqr_output_process(const std::string &more_man_clear, const std::string &last,
                                          const std::string &more_clear, const std::string &flags,
                                          const std::string &bias, const std::string &one,
                                          const std::string &shift_last, const std::string &flag,
                                          const std::string &mantissa_steps, const std::string &expnode,
                                          const std::vector<std::string> &box)
{
    // The shift copies the sign bit, so the halving rounds down for negative exponents too. For
    // 0.5 the field is 126, E is -1 and stays -1 when halved, and 127 + 1 - 1 gives 127, right for
    // 1.414. For 8, E is 3, half is 1, and the result is 125. Fields of all zeros or all ones may
    // give a meaningless value here, but the flags replace it. The depths depend on one another:
    // `last` is one more than `shift_last`, `flags` two less than `last`, and `flag` one less than
    // `flags`. `bias` appears in a comment only.
    return std::string(R"(  always @(posedge sysclk or posedge reset)
  begin
    if (reset == 1'b1)
    begin
      maninff <= {(manwidth){1'b0}};
      expinff <= {(expwidth){1'b0}};
      signff <= {()") + last + R"(){1'b0}};
      for (k = 1; k <= )" + last + R"(; k = k + 1)
        expff[k] <= {(expwidth){1'b0}};
)" + more_man_clear + R"(      manff <= {(manwidth){1'b0}};
)" + more_clear + R"(      nanclassff <= 1'b0;
      infclassff <= 1'b0;
      zeroclassff <= 1'b0;
      nanff <= {()" + flags + R"(){1'b0}};
      infff <= {()" + flags + R"(){1'b0}};
      zeroff <= {()" + flags + R"(){1'b0}};
    end
    else if (enable == 1'b1)
    begin
      maninff <= mantissain;
      expinff <= exponentin;
      signff <= {signff[)" + shift_last + R"(:1], signin};
      // )" + bias + R"( - floor(E/2), E the unbiased exponent
      expff[1] <= exponentin;
      expff[2] <= expff[1] - offset;
      expff[3] <= {expff[2][expwidth], expff[2][expwidth:2]};
      expff[4] <= offset - expff[3];
      expff[5] <= expff[4] - )" + one + R"(;
      for (k = 6; k <= )" + shift_last + R"(; k = k + 1)
        expff[k] <= expff[k-1];
      expff[)" + last + "] <= (expnode & {(expwidth){~zeroff[" + flag + "]}}) | {(expwidth){nanff[" + flag +
           "] | infff[" + flag + R"(]}};
)" + mantissa_steps + R"(      // as 1/sqrt(x): a negative number (-infinity included) or a NaN gives
      // NaN, a zero (denormals too) the infinity of its sign, and +infinity
      // +0
      nanclassff <= (signff[1] & (|expinff)) | ((&expinff) & (|maninff));
      infclassff <= ~(|expinff);
      zeroclassff <= ~signff[1] & (&expinff) & ~(|maninff);
      nanff <= {nanff[)" + flag + R"(:1], nanclassff};
      infff <= {infff[)" + flag + R"(:1], infclassff};
      zeroff <= {zeroff[)" + flag + R"(:1], zeroclassff};
    end
  end

)" + expnode + "\n" + comment_box("  //", box) + R"(
  assign signout = signff[)" + last + R"(];
  assign exponentout = expff[)" + last + R"(];
  assign mantissaout = manff;
  assign nanout = nanff[)" + flags + R"(];
  assign invalidout = nanff[)" + flags + R"(];

endmodule
)";
}

// The registers of the reciprocal wrappers' exponent path (Verilog)
// cleared, as vhdl_inverse_exponent_clear.
std::string verilog_inverse_exponent_clear(const std::string &ff)
{
    // Belongs in the reset branch of a module that declares the integer k, the exponent array with
    // coredepth-1 entries of expwidth+2 bits, and the three flag registers.
    return "      for (k = 1; k <= coredepth-1; k = k + 1)\n        " + ff + R"([k] <= {(expwidth+2){1'b0}};
      manorff <= 1'b0;
      exporff <= 1'b0;
      expandff <= 1'b0;
)";
}

// The exponent of the reciprocal wrappers (Verilog), as
// vhdl_inverse_exponent_steps: `one` is 1 at the exponent's width.
std::string verilog_inverse_exponent_steps(const std::string &ff, const std::string &offset, const std::string &bias,
                                           const std::string &note, const std::string &one)
{
    // The bias is subtracted from and added in separate clocks, so a step holds a single adder.
    // Working two bits wider than the field lets the value go negative without wrapping: e = 254
    // gives -127, then 0, then -1. The last entry takes off one more because the core's quotient
    // lies between one half and one. The delay loop must stop at coredepth-2, leaving the last
    // entry to that subtraction. `bias` and `note` only fill comments, so `offset` has to hold
    // half of what `bias` says.
    return "      // " + bias + " - e in two steps, then delayed\n      " + ff + "[1] <= " + offset +
           " - {2'b00, exponentinff};\n      " + ff + "[2] <= " + ff + "[1] + " + offset +
           ";\n      for (k = 3; k <= coredepth-2; k = k + 1)\n        " + ff + "[k] <= " + ff + "[k-1];\n      // " +
           note + "\n      " + ff + "[coredepth-1] <= " + ff + "[coredepth-2] - " + one + R"(;
      manorff <= |mantissainff;
      exporff <= |exponentinff;
      expandff <= &exponentinff;
)";
}

}  // namespace mrvfpc_lib
