// Verilog modules of the inverse section that give IEEE double results,
// register for register as their VHDL twins: the double divider output
// stages, the 54-bit reciprocal and inverse square root cores with their
// wrappers, and the 54 x 54 multipliers that fp_fxmul picks for them.
#include "tzl_mrvfpc_lib_inv_text.h"
#include "tzl_mrvfpc_lib_text.h"
#include "tzl_mrvfpc_lib_vlg_text.h"

namespace mrvfpc_lib {
namespace {

// Builds Verilog source text: each public function takes no arguments, keeps no state and returns
// one complete module, banner first. The modules are joined only by the names inside those
// strings: dp_inv instantiates dp_inv_core and one of three output stages, dp_invsqr instantiates
// dp_invsqr_core and registers its result itself, and both cores multiply through fp_fxmul. A
// change of module name, port or pipeline depth must therefore be made in every string that relies
// on it. The datapaths carry no valid signal, so values that meet in an operation must have passed
// the same number of registers, and enable holds all stages together.
const char *const VLG_DPINV_LIBRARY_TITLE = "FLOATING POINT CORE LIBRARY";

// The trailing newline follows a body that already ends in one, so each module closes with a blank
// line and the returned texts can be written one after another.
std::string module_text_vlg_dpinv(const std::string &banner, const std::string &body)
{
    return banner + VERILOG_TIMESCALE + "\n" + body + "\n";
}



// The double inverse square root core's registers beside those of the
// single core's process: their clearing and their next values.
const char *const VLG_DP_INVSQR_MORE_CLEAR = R"(      multtwotwoff <= 36'b0;
      finaladdsubff <= 4'b0;
      finaladdff <= 55'b0;
)";
// Runs at level prodlevel, when YXX arrives. The target is 1 for an even exponent and 1/2 for an
// odd one, so the odd case reads its error one bit lower, which doubles it. Bit 60 is 1 when the
// product falls short of the target; the XOR then turns the error into a magnitude in ones'
// complement. That sign shifts through finaladdsubff and reaches bit 4 together with multtwothr,
// three multiplier stages later. Putting multtwothr[36] in bit 26 of finaladdff, one place below
// its true weight, supplies the division by two in X/2(3-YXX).
const char *const VLG_DP_INVSQR_MORE_STEPS = R"(      // error field: doesnt have to be near msb
      if (oddff[prodlevel] == 1'b1)
        multtwotwoff <= multtwotwo[42:7] ^ {36{multtwotwo[60]}};
      else
        multtwotwoff <= multtwotwo[43:8] ^ {36{multtwotwo[60]}};
      finaladdsubff <= {finaladdsubff[3:1], multtwotwo[60]};
      // if multwotwo > 1, subtwo negative, subtract multwothr from guessonevec
      // if multwotwo <= 1, subtwo positive, add multwothr to guessonevec
      finaladdff <= {{29{~finaladdsubff[4]}}, multtwothr[36:11] ^ {26{~finaladdsubff[4]}}};
)";


}  // namespace

// Writes its own timescale line rather than going through module_text_vlg_dpinv. The special-value
// logic and the result registers come from helpers shared with other output stages; only the
// divide by zero handling is added here. Its one rank of registers gives the latency of 1 that
// dp_inv counts on.
std::string verilog_dp_divnornd()
{
    // Division by zero must give an infinity, whose exponent is all ones and whose mantissa is
    // zero. The flag is therefore passed to the helper as an extra term and also ORed into
    // setexpmax. NaN drives both nanout and invalidout from one register, so those two outputs
    // cannot differ.
    return inverse_banner("//", {COMPILER_TITLE}, "DP_DIVNORND.V", {"Function: Output Stage, No Rounding"}, {},
                          {"Notes: Latency = 1"}) +
           "`timescale 1ps/1ps\n\n" + verilog_output_stage_header("dp_divnornd", 11, 52) +
           R"(  reg signff, nanff, dividebyzeroff;
)" + verilog_nornd_special_values("exponentdiv", "", "",
                                  " | dividebyzeroin") + R"(  assign setexpmax = nanin | infinitygen | dividebyzeroin;

  always @(posedge sysclk or posedge reset)
  begin
    if (reset == 1'b1)
    begin
      signff <= 1'b0;
      nanff <= 1'b0;
      dividebyzeroff <= 1'b0;
      exponentff <= {(expwidth){1'b0}};
      mantissaff <= {(manwidth){1'b0}};
    end
)" + verilog_nornd_result("      nanff <= nanin;\n      dividebyzeroff <= dividebyzeroin;\n", "mantissadiv",
                          "exponentdiv") + R"(  assign nanout = nanff;
  assign invalidout = nanff;
  assign dividebyzeroout = dividebyzeroff;

endmodule

)";
}

// Shares its generator with nfx_divrndpipe; the last argument, false here, is the only difference
// beyond the names. By the latencies noted in dp_inv it takes two cycles, one more than
// dp_divnornd.
std::string verilog_nfx_divrnd()
{
    return verilog_rounding_stage("nfx_divrnd", "NFX_DIVRND.V", "Function: Output Stage, Rounding", 11, 52, false);
}

// The true argument selects the piped form, which takes three cycles by dp_inv's latency note.
// dp_inv uses it when doublespeed is 1.
std::string verilog_nfx_divrndpipe()
{
    return verilog_rounding_stage("nfx_divrndpipe", "NFX_DIVRNDPIPE.V", "Function: Output Stage, Rounding", 11, 52,
                                  true);
}

// Scales the divisor D by an 18-bit estimate G, giving DG = 1 - e, and returns G(1 + e)(1 + e*e).
// The first factor is 2 - DG, formed by adding the complement of scaleden with a carry in. The
// second needs only the size of e, so scaleden is negated when its bit 54 shows it below one. What
// remains is an error of e to the fourth power: for e = 2^-18, a relative error of 2^-72 before
// truncation. Only 36 bits of e are kept, so the estimate must bring DG within 2^-17 of one.
std::string verilog_dp_inv_core()
{
    // Both factors must reach mulout at level 14+doublespeed. With doublespeed 0, guessonevecdel
    // is ready at level 12 and delonetwo adds two registers; with doublespeed 1 it is ready at
    // level 15, just when iteratenumff is, so it is wired straight through. Changing the pipes of
    // one multiplier or adder means rebalancing the fp_del beside it. In muloutnode bit 72 weighs
    // two and bit 71 one, so quotient[55] is the ones place and quotient[54] the half.
    return module_text_vlg_dpinv(
        inverse_banner("//", {"DOUBLE PRECISION INVERSE - CORE"}, "DP_INV_CORE.V",
                       {"Function: 54 bit Inverse", continued_line("(multiplicative iterative algorithm)")}, {},
                       {"Notes: Latency = 19 + 2*Speed"}),
        R"(module dp_inv_core (sysclk, reset, enable, divisor, quotient);

  parameter [31:0] doublespeed = 0; // 0/1
  parameter [31:0] doubleaccuracy = 0; // 0/1
  parameter [31:0] device = 0; // 0 = KRII, 1 = KRIII
  parameter [31:0] synthesize = 1; // 0/1
  // KRII mullatency = doublespeed+5, KRIII/IV mullatency = 4
  parameter [31:0] mullatency = doublespeed + 5 - device*(1+doublespeed);

  input sysclk;
  input reset;
  input enable;
  input [54:1] divisor;
  output [55:1] quotient;

  wire vcc_w;
  wire [18:1] guessone, guessonevec;
  wire [54:1] divisordel, scaleden;
  wire [55:1] twonode, subscaleden, twoonenode;
  wire [54:1] guessonevecdel, guessonedelnode;
  wire [36:1] absoluteval;
  reg [36:1] absolutevalff, absoluteff;
  reg absolutecarryff;
  wire [72:1] iteratenumnode;
  reg [19:1] iteratenumff;
  wire [54:1] iteratenum;
  wire [72:1] muloutnode;

  assign vcc_w = 1'b1;

  fp_div_est invcore (.sysclk(sysclk), .reset(reset), .enable(enable),
    .divisor(divisor[54:36]), .invdivisor(guessone));

  fp_del #(.width(54), .pipes(5))
  delinone (.sysclk(sysclk), .reset(reset), .enable(enable), .aa(divisor), .cc(divisordel));

  // ITERATION 0 - SCALE INPUTS: in level 5, out level 8+speed
  fp_fxmul #(.widthaa(54), .widthbb(18), .widthcc(54), .pipes(3+doublespeed), .synthesize(synthesize))
  mulscaleone (.sysclk(sysclk), .reset(reset), .enable(enable),
    .dataaa(divisordel), .databb(guessone), .result(scaleden));

  // ITERATION 1: in level 8+speed, out level 9+2*speed, 2 - scaled denominator
  assign twonode = {1'b1, 54'b0};
  assign subscaleden = {1'b1, ~scaleden};

  dp_fxadd #(.width(55), .pipes(doublespeed+1), .synthesize(synthesize))
  addtwoone (.sysclk(sysclk), .reset(reset), .enable(enable),
    .aa(twonode), .bb(subscaleden), .carryin(vcc_w), .cc(twoonenode));

  fp_del #(.width(18), .pipes(4+2*doublespeed))
  deloneone (.sysclk(sysclk), .reset(reset), .enable(enable), .aa(guessone), .cc(guessonevec));

  // in level 9+2*speed, out level 12+3*speed
  fp_fxmul #(.widthaa(54), .widthbb(18), .widthcc(54), .pipes(3+doublespeed), .synthesize(synthesize))
  muloneone (.sysclk(sysclk), .reset(reset), .enable(enable),
    .dataaa(twoonenode[54:1]), .databb(guessonevec), .result(guessonevecdel));

  // this is still correct, because (for positive), value will be 1.(17 zeros)error
  assign absoluteval = scaleden[36:1] ^ {36{~scaleden[54]}};

  always @(posedge sysclk or posedge reset)
  begin
    if (reset == 1'b1)
    begin
      absolutevalff <= 36'b0;
      absoluteff <= 36'b0;
      absolutecarryff <= 1'b0;
      iteratenumff <= 19'b0;
    end
    else if (enable == 1'b1)
    begin
      absolutevalff <= absoluteval; // level 9+speed
      absolutecarryff <= ~scaleden[54];
      absoluteff <= absolutevalff + {35'b0, absolutecarryff}; // level 10+speed
      iteratenumff <= iteratenumnode[72:54] + {18'b0, iteratenumnode[53]}; // level 14+speed
    end
  end

  // in level 10+speed, out level 13+speed
  fp_fxmul #(.widthaa(36), .widthbb(36), .widthcc(72), .pipes(3), .synthesize(synthesize))
  mulonetwo (.sysclk(sysclk), .reset(reset), .enable(enable),
    .dataaa(absoluteff), .databb(absoluteff), .result(iteratenumnode));

  // 1 + error squared: the leading one, 34 zeros and the rounded top bits
  assign iteratenum = {1'b1, 34'b0, iteratenumff};

  generate
    if (doublespeed == 0)
    begin
      fp_del #(.width(54), .pipes(2))
      delonetwo (.sysclk(sysclk), .reset(reset), .enable(enable), .aa(guessonevecdel), .cc(guessonedelnode));
    end
    else
    begin
      assign guessonedelnode = guessonevecdel;
    end
  endgenerate

  // in level 14+speed, out level 19+2*speed (KRII) or 18+speed (KRIII)
  fp_fxmul #(.widthaa(54), .widthbb(54), .widthcc(72), .pipes(mullatency),
             .accuracy(doubleaccuracy), .device(device), .synthesize(synthesize))
  mulout (.sysclk(sysclk), .reset(reset), .enable(enable),
    .dataaa(guessonedelnode), .databb(iteratenum), .result(muloutnode));

  assign quotient = muloutnode[71:17];

endmodule
)");
}

// Wraps dp_inv_core with the sign, exponent and special-value pipelines. The biased exponent of a
// reciprocal is 2046 less that of the operand, and one less again because the quotient lies below
// one: for 3 the operand exponent is 1024 and the result's is 2046 - 1024 - 1 = 1021. The sign
// passes through unchanged. NaN needs an all-ones exponent with a nonzero mantissa, so an infinite
// operand does not raise nanff.
std::string verilog_dp_inv()
{
    // All three output stages are wired with this one string, so they must keep identical port
    // names. It starts right after the instance name. Bits 55 and 54 of the quotient are left out:
    // they are the ones place and the leading half, leaving 52 mantissa bits and one bit below
    // them for rounding.
    const std::string stage_ports =
        " (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
        "        .signin(signff[coredepth-1]), .exponentdiv(exponentff[coredepth-1]),\n"
        "        .mantissadiv(quotientnode[53:1]), .nanin(nandelff[coredepth-3]),\n"
        "        .dividebyzeroin(zerodelff[coredepth-3]),\n"
        "        .signout(signout), .exponentout(exponentout), .mantissaout(mantissaout),\n"
        "        .nanout(nanout), .invalidout(invalidout), .dividebyzeroout(dividebyzeroout));\n";
    // coredepth must equal the core's latency for every doublespeed and device setting. The sign
    // gets there with signinff and coredepth-1 further stages. The zero and NaN flags have
    // coredepth-3 stages in their delay lines, because they have already spent three registers on
    // input capture, the exponent test and zeroff or nanff. With roundconvert 0 the unrounded
    // stage is used whatever doublespeed is; with roundconvert 1, doublespeed must be 0 or 1 for a
    // stage to be chosen.
    return module_text_vlg_dpinv(
        inverse_wrapper_banner("//", "NFX_INV2X.V", "double", "unsigned mantissa", false,
                               {"Notes:", "Latency = 20 + 2*doublespeed +", "doublespeed*roundconvert (Y)",
                                "Latency = 20 + 2*doublespeed (F)", "Latency = 20 + 2*doublespeed +",
                                "roundconvert*(1+doublespeed) (ieee)"}),
        verilog_ieee_module_head("dp_inv", true,
                                 verilog_parameters({{"doubleaccuracy", "0"}, {"roundconvert", "0"},
                                                     {"doublespeed", "0"}, {"device", "0"}, {"synthesize", "1"},
                                                     {"expwidth", "11"}, {"manwidth", "52"}}) +
                                 "  // KRII Latency = 19 + 2*speed, KRIII Latency = 18 + speed\n" +
                                 verilog_parameters({{"coredepth", "19 + 2*doublespeed - device*(1+doublespeed)"}}),
                                 11, 52) + R"(
  wire [expwidth+2:1] expoffset;
  wire [54:1] divisornode;
  wire [55:1] quotientnode;
  reg signinff;
  reg [coredepth-1:1] signff;
  reg [manwidth:1] mantissainff;
  reg [expwidth:1] exponentinff;
  reg [expwidth+2:1] exponentff [coredepth-1:1];
  reg manorff, exporff, expandff;
  reg zeroff, nanff;
  reg [coredepth-3:1] zerodelff, nandelff;
  integer k;

  assign expoffset = 13'd1023;
  assign divisornode = {1'b1, mantissain, 1'b0};

  dp_inv_core #(.doublespeed(doublespeed), .doubleaccuracy(doubleaccuracy), .device(device),
                .synthesize(synthesize))
  invcore (.sysclk(sysclk), .reset(reset), .enable(enable), .divisor(divisornode), .quotient(quotientnode));

  always @(posedge sysclk or posedge reset)
  begin
    if (reset == 1'b1)
    begin
      signinff <= 1'b0;
      mantissainff <= {(manwidth){1'b0}};
      exponentinff <= {(expwidth){1'b0}};
      signff <= {(coredepth-1){1'b0}};
)" + verilog_inverse_exponent_clear("exponentff") + R"(      zeroff <= 1'b0;
      nanff <= 1'b0;
      zerodelff <= {(coredepth-3){1'b0}};
      nandelff <= {(coredepth-3){1'b0}};
    end
    else if (enable == 1'b1)
    begin
      signinff <= signin;
      mantissainff <= mantissain;
      exponentinff <= exponentin;
      signff <= {signff[coredepth-2:1], signinff};
)" + verilog_inverse_exponent_steps("exponentff", "expoffset", "2046", "quotient always <1, so decrement exponent",
                                        "13'd1") +
           R"(      // a denormal operand is a zero of its sign, as elsewhere in the datapath
      zeroff <= ~exporff;
      nanff <= manorff & expandff;
      zerodelff <= {zerodelff[coredepth-4:1], zeroff};
      nandelff <= {nandelff[coredepth-4:1], nanff};
    end
  end

  generate
    if (roundconvert == 0)
    begin
      dp_divnornd norndout)" + stage_ports + R"(    end
    if (roundconvert == 1 && doublespeed == 0)
    begin
      nfx_divrnd rndout)" + stage_ports + R"(    end
    if (roundconvert == 1 && doublespeed == 1)
    begin
      nfx_divrndpipe rndpipeout)" + stage_ports + R"(    end
  endgenerate

endmodule
)");
}

// Refines an 18-bit estimate in two Newton steps. The first, from a shared helper, gives the
// 36-bit guessonevec; the second squares it, multiplies by the radicand and corrects X by half the
// error times X. An odd exponent makes the true radicand twice the one supplied, so the seed is
// scaled by 2^-.5: 185363/2^18 is about 0.7071. The even factor is 262143 because 2^18 itself does
// not fit in 18 bits.
std::string verilog_dp_invsqr_core()
{
    // oddff[n] holds the odd flag that belongs to level n, so its length must cover prodlevel, and
    // prodlevel must stay 20 plus mullatency. With doublespeed 1 and device 0 the product takes 6
    // cycles and arrives at level 26; with device 1 it takes 4 and arrives at 24. deltwotwo then
    // brings guessonevec to prodlevel+1 for the error product, and deltwothr four levels further
    // to the final sum. The carry in, finaladdff[2], is the bit just below the sum's last place,
    // which rounds the result.
    return module_text_vlg_dpinv(
        inverse_banner("//", {"DOUBLE PRECISION INVERSE SQUARE ROOT", "CORE"}, "DP_INVSQR_CORE.V",
                       {"Function: 54 bit Inverse Square Root", continued_line("(multiplicative iterative algorithm)")},
                       {}, {"Notes: Latency = 31 + 2*Speed", "1. Output is rounded already, LSB always 0"}),
        R"(module dp_invsqr_core (sysclk, reset, enable, radicand, odd, invroot);

  parameter [31:0] doublespeed = 0; // 0/1
  parameter [31:0] doubleaccuracy = 0; // 0/1
  parameter [31:0] device = 0; // 0 = KRII, 1 = KRIII
  parameter [31:0] synthesize = 1; // 0/1
  parameter [31:0] mullatency = doublespeed + 5 - device*(1+doublespeed);
  // level at which the 54 x 54 product arrives
  parameter [31:0] prodlevel = 25 + doublespeed - device*(1+doublespeed);

  input sysclk;
  input reset;
  input enable;
  input [54:1] radicand;
  input odd;
  output [54:1] invroot;

  reg [25+doublespeed:1] oddff;
  wire [18:1] scalenum;
  reg [18:1] scalenumff;
  wire [18:1] guess, scaledguess, guessdel;
  wire [36:1] multoneone;
  wire [54:1] radicanddel, radicanddeldel;
  wire [37:1] multonetwo, multonethr;
  reg [36:1] multonetwoff, suboneff;
  wire [36:1] guessonevec, guessonevecdel, guessonevecdeldel;
  wire [54:1] multtwoone;
  wire [72:1] multtwotwo;
  reg [36:1] multtwotwoff;
  wire [36:1] multtwothr;
  reg [4:1] finaladdsubff;
  reg [55:1] finaladdff;
  wire [53:1] finalaa, finalnode;

  fp_invsqr_est #(.synthesize(synthesize))
  look (.sysclk(sysclk), .reset(reset), .enable(enable), .radicand(radicand[54:36]), .invroot(guess));

  // mult by 1 (even exp) or by 2^-.5 (odd exp): 185363 or 262143
  assign scalenum = (oddff[4] == 1'b1) ? 18'b101101010000010011 : 18'b111111111111111111;

)" + verilog_invsqr_seed_process("{(25+doublespeed){1'b0}}", "24+doublespeed", VLG_DP_INVSQR_MORE_CLEAR,
                                 VLG_DP_INVSQR_MORE_STEPS) + R"(
  // X' = X/2(3-YXX)

)" + verilog_invsqr_first_step("54", "radicanddel[54:19]") + R"(
  assign guessonevec = multonethr[36:1];

  // X' = X/2(3-YXX)

  fp_del #(.width(54), .pipes(11))
  deltwoone (.sysclk(sysclk), .reset(reset), .enable(enable), .aa(radicanddel), .cc(radicanddeldel));

  fp_del #(.width(36), .pipes(9+doublespeed-device*(1+doublespeed)))
  deltwotwo (.sysclk(sysclk), .reset(reset), .enable(enable), .aa(guessonevec), .cc(guessonevecdel));

  fp_del #(.width(36), .pipes(4))
  deltwothr (.sysclk(sysclk), .reset(reset), .enable(enable), .aa(guessonevecdel), .cc(guessonevecdeldel));

  // in level 17, out level 20: XX
  fp_fxmul #(.widthaa(36), .widthbb(36), .widthcc(54), .pipes(3), .accuracy(doubleaccuracy),
             .synthesize(synthesize))
  twoone (.sysclk(sysclk), .reset(reset), .enable(enable),
    .dataaa(guessonevec), .databb(guessonevec), .result(multtwoone));

  // in level 20, out level 25+speed (KRII) or 24 (KRIII): YXX
  fp_fxmul #(.widthaa(54), .widthbb(54), .widthcc(72), .pipes(mullatency), .accuracy(doubleaccuracy),
             .device(device), .synthesize(synthesize))
  twotwo (.sysclk(sysclk), .reset(reset), .enable(enable),
    .dataaa(multtwoone), .databb(radicanddeldel), .result(multtwotwo));

  // in level prodlevel+1, out level prodlevel+4: error times X
  fp_fxmul #(.widthaa(36), .widthbb(36), .widthcc(36), .pipes(3), .synthesize(synthesize))
  twothr (.sysclk(sysclk), .reset(reset), .enable(enable),
    .dataaa(multtwotwoff), .databb(guessonevecdel), .result(multtwothr));

  assign finalaa = {guessonevecdeldel, 17'b0};

  // in level prodlevel+5, out level 31+2*speed (KRII) or 30+speed (KRIII)
  dp_fxadd #(.width(53), .pipes(doublespeed+1), .synthesize(synthesize))
  final_add (.sysclk(sysclk), .reset(reset), .enable(enable),
    .aa(finalaa), .bb(finaladdff[55:3]), .carryin(finaladdff[2]), .cc(finalnode));

  assign invroot = {finalnode, 1'b0};

endmodule
)");
}

// Wraps dp_invsqr_core with the exponent and special-value handling, taken from helpers that
// receive the double format's widths and constants. coredepth must follow the core's latency, as
// the exponent and flag stages are indexed from it; the output registers add one cycle.
std::string verilog_dp_invsqr()
{
    // An infinite operand gives zero and a zero operand gives infinity, and both have a zero
    // mantissa, so either flag masks the root's bits. The NaN term is ORed in after the mask, so
    // it wins and sets every mantissa bit. The exponent correction shows with 4 and 5, which share
    // the biased exponent 1025: 1/sqrt(5) has exponent 1021, while 1/sqrt(4) is exactly 0.5 with
    // exponent 1022, one higher, its mantissa having wrapped to zero.
    return module_text_vlg_dpinv(
        inverse_wrapper_banner("//", "DP_INVSQR.V", "double", "square root (unsigned mantissa)", true,
                               {"Notes:", "Latency = 31 + 2*doublespeed + ieeeoutput"}),
        verilog_ieee_module_head("dp_invsqr", false,
                                 verilog_parameters({{"doubleaccuracy", "0"}, {"doublespeed", "0"}, {"device", "0"},
                                                     {"synthesize", "1"}, {"manwidth", "52"}, {"expwidth", "11"},
                                                     {"coredepth", "31 + 2*doublespeed - device*(1+doublespeed)"}}),
                                 11, 52) + "\n" +
           verilog_invsqr_input("54", "coredepth+1", "coredepth-1", "manff", "", "11'd1023", "1'b0") +
           R"(  dp_invsqr_core #(.doublespeed(doublespeed), .doubleaccuracy(doubleaccuracy), .device(device),
                   .synthesize(synthesize))
  isqr (.sysclk(sysclk), .reset(reset), .enable(enable), .radicand(radicand), .odd(oddexponent), .invroot(invroot));

)" + verilog_invsqr_output_process(
               "", "coredepth+1", "", "coredepth-1", "1022", "11'd1", "coredepth", "coredepth-2",
               "      // does not require rounding, output of core rounded already, LSB always 0\n"
               "      manff <= (invroot[53:2] & {(manwidth){~(infff[coredepth-2] | zeroff[coredepth-2])}}) | "
               "{(manwidth){nanff[coredepth-2]}};\n",
               "  // the core's sum reaches 2^53 only for a power of four: its leading bit\n"
               "  // then reads 0, and the result is the next power of two\n"
               "  assign expnode = expff[coredepth] + {{(expwidth-1){1'b0}}, ~invroot[54]};\n",
               {"Output Section", "NOTE: no rounding required or possible",
                "internal format output, valid output will always", "be unsigned, SAT if otherwise"}));
}

namespace {

// The parameters text lands between the port list and the port declarations, so it must be
// complete Verilog ending in a blank line, or empty for a module with fixed latency.
std::string mul54_header(const std::string &module, const std::string &parameters)
{
    return "module " + module + " (sysclk, reset, enable, mulaa, mulbb, mulcc);\n\n" + parameters +
           "  input sysclk;\n  input reset;\n  input enable;\n  input [54:1] mulaa;\n  input [54:1] mulbb;\n"
           "  output [72:1] mulcc;\n\n";
}

// The four-cycle Korvel III multipliers: one device multiplier whose
// 72-bit result port carries the top of the product.
std::string four_cycle_mul54(const std::string &module, const std::string &name, const std::string &function)
{
    // The 72 is the width of the result port. A full 54 x 54 product has 108 bits, so the low 36
    // are not delivered.
    return module_text_vlg_dpinv(inverse_banner("//", {VLG_DPINV_LIBRARY_TITLE}, name,
                                      {"Function: 4 pipeline stage unsigned 54",
                                       continued_line("bit multiplier, 72 bit output"), function}),
                       mul54_header(module, "") +
                           verilog_lpm_mul54_instance(72) +
                           "endmodule\n");
}

}  // namespace

std::string verilog_fp_mul54us_3xs()
{
    return four_cycle_mul54("fp_mul54us_3xs", "FP_MUL54US_3XS.V", "3XS: Korvel 3, synthesizeable");
}

// Has the same ports and the same multiplier instance as fp_mul54us_3xs; only the module name and
// the banner differ, so a change in four_cycle_mul54 reaches both.
std::string verilog_fp_mul54us_38s()
{
    return four_cycle_mul54("fp_mul54us_38s", "FP_MUL54US_38S.V", "38S: Korvel 3, synthesizeable, not pruned");
}

// Holds no registers of its own: it passes its ports and latency on to fp_mul54us_29s, which must
// therefore be part of the same design and accept the same latency values.
std::string verilog_fp_mul54us_28s()
{
    return module_text_vlg_dpinv(inverse_banner("//", {VLG_DPINV_LIBRARY_TITLE}, "FP_MUL54US_28S.V",
                                      {"Function: 5/6 pipeline stage unsigned 54",
                                       continued_line("bit multiplier, 72 bit output"),
                                       "28S: Korvel 2, synthesizeable, not pruned"}),
                       mul54_header("fp_mul54us_28s", "  parameter [31:0] latency = 5; // 5 or 6\n\n") +
                           "  fp_mul54us_29s #(.latency(latency))\n"
                           "  mulcore (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
                           "           .mulaa(mulaa), .mulbb(mulbb), .mulcc(mulcc));\n\n"
                           "endmodule\n");
}

// Gives the product with a plain multiply operator and then delays it to the requested latency.
// The operand registers take one cycle and mulff the other latency-1, so latency 5 means four
// product stages. latency must be at least 2, since mulff[1] has to exist.
std::string verilog_fp_mul54usb()
{
    // mulnode is declared 108 bits wide so that the multiply is carried out at full width. Only
    // bits 108 down to 37 are kept, which truncates the product rather than rounding it; callers
    // see the top 72 bits, with cc[72] the product's highest bit.
    return module_text_vlg_dpinv(inverse_banner("//", {VLG_DPINV_LIBRARY_TITLE}, "FP_MUL54USB.V",
                                      {"Function: 4/5/6 pipeline stage unsigned 54",
                                       continued_line("bit multiplier, 72 bit output"),
                                       continued_line("(behavioral)")}),
                       R"(module fp_mul54usb (sysclk, reset, enable, aa, bb, cc);

  parameter [31:0] latency = 5; // 4, 5 or 6
  parameter [31:0] device = 0; // 0 = KRII, 1 = KRIII/IV
  parameter [31:0] prune = 0; // 0 = pruned multiplier, 1 = normal multiplier

  input sysclk;
  input reset;
  input enable;
  input [54:1] aa;
  input [54:1] bb;
  output [72:1] cc;

  reg [54:1] aaff, bbff;
  wire [108:1] mulnode;
  reg [72:1] mulff [latency-1:1];
  integer k;

  assign mulnode = aaff * bbff;

  always @(posedge sysclk or posedge reset)
  begin
    if (reset == 1'b1)
    begin
      aaff <= 54'b0;
      bbff <= 54'b0;
      for (k = 1; k <= latency-1; k = k + 1)
        mulff[k] <= 72'b0;
    end
    else if (enable == 1'b1)
    begin
      aaff <= aa;
      bbff <= bb;
      mulff[1] <= mulnode[108:37];
      for (k = 2; k <= latency-1; k = k + 1)
        mulff[k] <= mulff[k-1];
    end
  end

  assign cc = mulff[latency-1];

endmodule
)");
}

}  // namespace mrvfpc_lib
