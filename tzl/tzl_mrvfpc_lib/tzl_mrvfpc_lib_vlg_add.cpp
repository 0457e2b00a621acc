// Verilog base cores that add: the fixed-point adders on the LPM adder and
// their behavioural forms, and the floating-point adders that align the
// operand with the smaller exponent and add without normalising.
#include <string>

#include "tzl_mrvfpc_lib_text.h"
#include "tzl_mrvfpc_lib_vlg_text.h"

namespace mrvfpc_lib {
namespace {

// Declares the parameters and ports common to the fixed-point adders. Port directions are declared
// apart from the port list, so a port renamed here must also be renamed in the `module` lines
// written by lpm_adder, verilog_dp_fxadd and verilog_behavioural_adder. Buses count from 1, so the
// top bit of a word is bit `width`. `with_synthesize` adds the switch that the selecting wrapper
// dp_fxadd reads; the other adders leave it out, so an instance of them cannot set it.
std::string adder_ports(bool with_synthesize)
{
    // The std::string at the head turns every + that follows into string concatenation; two bare
    // literals could not be joined that way. The trailing blank line lets a caller append its body
    // directly.
    return std::string("  parameter [31:0] width = 64;\n"
                       "  parameter [31:0] pipes = 1;\n") +
           (with_synthesize ? "  parameter [31:0] synthesize = 0;\n" : "") +
           "\n"
           "  input sysclk;\n"
           "  input reset;\n"
           "  input enable;\n"
           "  input [width:1] aa;\n"
           "  input [width:1] bb;\n"
           "  input carryin;\n"
           "  output [width:1] cc;\n"
           "\n";
}

// Builds a complete module around one lpm_add_sub, so nfx_addpipes and dp_adds differ only in name
// and in `open_ports`. That flag lists add_sub, cout and overflow as explicitly unconnected
// instead of omitting them; the direction is fixed to ADD either way, and the carry out is not
// brought to a port.
std::string lpm_adder(const std::string &module, bool open_ports)
{
    // `pipes` becomes lpm_pipeline, so the sum appears that many enabled clocks after its
    // operands. reset drives the asynchronous clear and enable the clock enable, which matches how
    // the registers in the behavioural adder respond. CIN_USED=YES goes with the connected
    // carryin: a user subtracts by inverting one operand and feeding the missing 1 there.
    return "module " + module + " (sysclk, reset, enable, aa, bb, carryin, cc);\n\n" + adder_ports(false) +
           "  lpm_add_sub #(\n"
           "    .lpm_direction(\"ADD\"),\n"
           "    .lpm_hint(\"ONE_INPUT_IS_CONSTANT=NO,CIN_USED=YES\"),\n"
           "    .lpm_pipeline(pipes),\n"
           "    .lpm_type(\"LPM_ADD_SUB\"),\n"
           "    .lpm_width(width))\n"
           "  addtwo (\n"
           "    .dataa(aa),\n"
           "    .datab(bb),\n"
           "    .cin(carryin),\n"
           "    .clken(enable),\n"
           "    .aclr(reset),\n"
           "    .clock(sysclk),\n" +
           std::string(open_ports ? "    .add_sub(),\n    .cout(),\n    .overflow(),\n" : "") +
           "    .result(cc));\n"
           "\n"
           "endmodule\n";
}

// The register and delay-line declarations and the input stage of a
// floating-point adder: the first operand and the flags of both clear, the
// flags of the second do not.
std::string input_stage(const std::string &width)
{
    // By the code, both operand words and the flags of aa are in the block with the asynchronous
    // reset, while the flags of bb have a block clocked by sysclk alone and keep their value
    // through a reset until an enabled clock. All of them load on the same enabled clock, so a
    // word and its flags stay together. The caller must have declared ports of this `width`, and
    // the names ending in ff are what operand_order and output_flags refer to when given the
    // suffix "ff".
    return "  reg [" + width + ":1] aaff, bbff;\n"
           "  reg aasatff, aazipff, aananff, bbsatff, bbzipff, bbnanff;\n"
           "\n"
           "  always @(posedge sysclk or posedge reset)\n"
           "  begin\n"
           "    if (reset == 1'b1)\n"
           "    begin\n"
           "      aaff <= {(" + width + "){1'b0}};\n"
           "      bbff <= {(" + width + "){1'b0}};\n"
           "      aasatff <= 1'b0;\n"
           "      aazipff <= 1'b0;\n"
           "      aananff <= 1'b0;\n"
           "    end\n"
           "    else if (enable == 1'b1)\n"
           "    begin\n"
           "      aaff <= aa;\n"
           "      bbff <= bb;\n"
           "      aasatff <= aasat;\n"
           "      aazipff <= aazip;\n"
           "      aananff <= aanan;\n"
           "    end\n"
           "  end\n"
           "\n"
           "  always @(posedge sysclk)\n"
           "  begin\n"
           "    if (enable == 1'b1)\n"
           "    begin\n"
           "      bbsatff <= bbsat;\n"
           "      bbzipff <= bbzip;\n"
           "      bbnanff <= bbnan;\n"
           "    end\n"
           "  end\n"
           "\n";
}

// The output flags of an adder from the operands' flags (signals ending in
// `suffix`), then their delay line of `depth` registers: infinities of
// opposite signs once `operation` is applied (the sign being each
// operand's top bit) raise nan, zero needs both operands zero.
std::string output_flags(const std::string &suffix, const std::string &depth, const std::string &signs,
                         const std::string &operation)
{
    // These are statements for the enabled branch of a clocked block: the caller declares the
    // integer k and the four registers, `depth` bits each, and clears them on reset. Nonblocking
    // assignments make the loop move each flag one place per enabled clock. For infinity minus
    // infinity, both signs 0 and `operation` 1, the exclusive or gives 1 and nan rises, with sat
    // raised beside it. For zeros, -0 - +0 gives 1 & (0 ^ 1) = 1, a negative zero, while +0 - +0
    // gives 0 & 1 = 0.
    return "      ccsatff[1] <= aasat" + suffix + " | bbsat" + suffix + ";\n"
           "      cczipff[1] <= aazip" + suffix + " & bbzip" + suffix + ";\n"
           "      ccnanff[1] <= aanan" + suffix + " | bbnan" + suffix + " |\n"
           "                    (aasat" + suffix + " & bbsat" + suffix + " & (aa" + suffix + "[" + signs + "] ^ bb" +
           suffix + "[" + signs + "] ^ " + operation + "));\n"
           "      // the sign of a sum of two zeros: negative only when both are\n"
           "      zerosignff[1] <= aa" + suffix + "[" + signs + "] & (bb" + suffix + "[" + signs + "] ^ " + operation + ");\n"
           "      for (k = 2; k <= " + depth + "; k = k + 1)\n"
           "      begin\n"
           "        zerosignff[k] <= zerosignff[k-1];\n"
           "        ccsatff[k] <= ccsatff[k-1];\n"
           "        cczipff[k] <= cczipff[k-1];\n"
           "        ccnanff[k] <= ccnanff[k-1];\n"
           "      end\n";
}

// The operand order of an adder from the exponent difference (its top bit
// `top`) and the operands' sat and zip flags (signals ending in `suffix`).)
std::string operand_order(const std::string &suffix, const std::string &top)
{
    // The suffix selects the pipeline position of the flags: "node" for the single adders, whose
    // input registers are optional, and "ff" for the double adder, which reads the registers
    // directly.
    const std::string as = "aasat" + suffix, az = "aazip" + suffix, bs = "bbsat" + suffix, bz = "bbzip" + suffix;
    // The flags outrank the exponents because a zero or an infinity may carry an exponent that
    // says nothing about its size. If both operands are zero, or both infinite, neither force
    // applies and the exponents decide, with the flag delay line settling the result. Otherwise
    // the sign of aa's exponent minus bb's decides: exponents 5 and 8 give -3, the top bit is set,
    // switch is 1 and bb goes left; equal exponents leave aa on the left. `onlyone` does not drop
    // anything by itself: the caller must turn it into a shift long enough to lose the right
    // operand.
    return "  // an infinity beside a finite number, or a number beside a zero, goes\n"
           "  // on the left whatever the exponents, and the other operand is\n"
           "  // dropped: the sum keeps the infinity's sign, and a zero adds nothing\n"
           "  assign forcea = (" + as + " & ~" + bs + ") | (" + bz + " & ~" + az + " & ~" + bs + ");\n"
           "  assign forceb = (" + bs + " & ~" + as + ") | (" + az + " & ~" + bz + " & ~" + as + ");\n"
           "  assign onlyone = forcea | forceb;\n"
           "  assign switch = forceb | (~onlyone & expdiffab[" + top + "]);\n";
}

// The outputs of an adder from its sum `sum` of `width` bits and the end
// `at` of its exponent and flag delay lines (`exponent` bits an entry): a
// sum that cancels (no bit differs from the sign) is +0 with exponent 0, so
// that another adder aligns to its other operand; a sum of two zeros is
// the zero of its sign.  The result drives `target`.
std::string adder_outputs(const std::string &sum, const std::string &width, const std::string &exponent,
                          const std::string &at, const std::string &target = "cc")
{
    // `at` must be the last entry of the delay lines, the one that reaches its end on the same
    // clock as the sum; a different entry would pair the sum with another operation's exponent.
    // The select `-:` counts down from the entry's top bit, so with 10 exponent bits and `at` 3 it
    // takes bits 30 to 21. Clearing masks both fields, and only then is the sign of a zero spread
    // over the whole mantissa, so a negative zero leaves as all ones with exponent 0. The caller
    // declares emptynode and clearnode.
    return "  assign emptynode = (" + sum + " == {(" + width + "){1'b0}}) | (" + sum + " == {(" + width +
           "){1'b1}});\n"
           "  assign clearnode = emptynode | cczipff[" + at + "];\n"
           "  assign " + target + " = {(" + sum + " & {(" + width + "){~clearnode}}) | {(" + width + "){cczipff[" + at +
           "] & zerosignff[" + at + "]}},\n"
           "               expbaseff[" + exponent + "*(" + at + ") -: " + exponent + "] & {" + exponent +
           "{~clearnode}}};\n";
}

// The single adders' result: a sum past the float's range is an infinity,
// one below its normal numbers a zero of its sign, as C's float sum would be
// read: the exponent of the sum's leading bit, the unit bit being at
// mantissa-5.
std::string single_adder_outputs()
{
    // The magnitude is the sum inverted and incremented when negative, and the upward loop leaves
    // the highest set bit in leadpos because later hits overwrite earlier ones. With a 32-bit
    // mantissa the unit bit is 27: exponent 253 with the leading one at bit 29 gives 253 + 29 - 27
    // = 255, an infinity, while exponent 1 with it at bit 26 gives 0, a zero. Bit 10 of rangeexp
    // is its sign, so a negative value also counts as below range. rangeflags keeps sums already
    // flagged, or cancelled, out of both tests; a cancelled sum therefore leaves with cczip low.
    return adder_outputs("sumff", "mantissa", "10", "3+shiftspeed", "sumnode") +
           "  assign sumabs = (sumff ^ {mantissa{sumff[mantissa]}}) + {{(mantissa-1){1'b0}}, sumff[mantissa]};\n"
           "  always @(*)\n"
           "  begin\n"
           "    leadpos = 10'd0;\n"
           "    for (p = 1; p <= mantissa; p = p + 1)\n"
           "      if (sumabs[p] == 1'b1)\n"
           "        leadpos = p[9:0];\n"
           "  end\n"
           "  assign rangeexp = expbaseff[10*(3+shiftspeed) -: 10] + leadpos - ((mantissa == 32) ? 10'd27 : 10'd31);\n"
           "  assign rangeflags = ~ccsatff[3+shiftspeed] & ~cczipff[3+shiftspeed] & ~ccnanff[3+shiftspeed] & "
           "~emptynode;\n"
           "  assign overnode = rangeflags & ~rangeexp[10] & (rangeexp[9] | (&rangeexp[8:1]));\n"
           "  assign undernode = rangeflags & (rangeexp[10] | ~(|rangeexp[9:1]));\n"
           "  assign cc = undernode ? {{mantissa{sumff[mantissa]}}, 10'b0} : {sumnode[mantissa+10:11], "
           "sumnode[10:1] | {10{overnode}}};\n"
           "  assign ccsat = ccsatff[3+shiftspeed] | overnode;\n"
           "  assign cczip = cczipff[3+shiftspeed] | undernode;\n"
           "  assign ccnan = ccnanff[3+shiftspeed];\n"
           "\n";
}

// Writes the module line and ports shared by the floating-point adders. `parameters` comes before
// the ports because `width` may be an expression over them, such as "mantissa+10". Each operand is
// one bus with the mantissa in the upper bits and the exponent in the lower ones, next to separate
// sat, zip and nan flags, so the numeric fields need not encode those cases.
std::string alu_header(const std::string &module, const std::string &parameters, const std::string &width)
{
    // addsub at 1 subtracts bb from aa and at 0 adds. It has to arrive on the same clock as the
    // operands, since the adders delay it alongside them.
    return "module " + module +
           " (sysclk, reset, enable, addsub,\n"
           "  aa, aasat, aazip, aanan, bb, bbsat, bbzip, bbnan,\n"
           "  cc, ccsat, cczip, ccnan);\n"
           "\n" + parameters +
           "\n"
           "  input sysclk;\n"
           "  input reset;\n"
           "  input enable;\n"
           "  input addsub;\n"
           "  input [" + width + ":1] aa;\n"
           "  input aasat, aazip, aanan;\n"
           "  input [" + width + ":1] bb;\n"
           "  input bbsat, bbzip, bbnan;\n"
           "  output [" + width + ":1] cc;\n"
           "  output ccsat, cczip, ccnan;\n"
           "\n";
}

}  // namespace

// The LPM adder that nfx_alufp2x instantiates with 64 bits and two pipes when its doublespeed and
// synthesize are both 1. A change to its latency for a given `pipes` would break the match with
// that module's exponent and flag delay lines.
std::string verilog_nfx_addpipes()
{
    return verilog_core("nfx_addpipes", COMPILER_TITLE, {"Function: Synthesizable Pipelined Adder"},
                        lpm_adder("nfx_addpipes", false));
}

// The LPM side of dp_fxadd, used when its synthesize parameter is 1. It is the same adder as
// nfx_addpipes, with the unused LPM ports written out as open.
std::string verilog_dp_adds()
{
    return verilog_core("dp_adds", DOUBLE_TITLE, {"Function: Synthesizable Fixed Point Adder"},
                        lpm_adder("dp_adds", true));
}

// A wrapper with no logic of its own: it passes width and pipes down, and the synthesize parameter
// picks the LPM-based dp_adds at 1 or dp_addb at 0, the default.
std::string verilog_dp_fxadd()
{
    // The choice is made at elaboration, so just one adder exists in a given instance. synthesize
    // must be 0 or 1, because any other value generates neither branch and leaves cc without a
    // driver. Both instances connect ports by name and rely on the names that adder_ports
    // declares.
    return verilog_core("dp_fxadd", FIXED_POINT_TITLE, {"Function: Generic Fixed Point Adder"},
                        "module dp_fxadd (sysclk, reset, enable, aa, bb, carryin, cc);\n\n" + adder_ports(true) +
                            "  generate\n"
                            "    if (synthesize == 1)\n"
                            "    begin : gaa\n"
                            "      dp_adds #(.width(width), .pipes(pipes))\n"
                            "      addtwo (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
                            "              .aa(aa), .bb(bb), .carryin(carryin), .cc(cc));\n"
                            "    end\n"
                            "    if (synthesize == 0)\n"
                            "    begin : gab\n"
                            "      dp_addb #(.width(width), .pipes(pipes))\n"
                            "      addone (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
                            "              .aa(aa), .bb(bb), .carryin(carryin), .cc(cc));\n"
                            "    end\n"
                            "  endgenerate\n"
                            "\n"
                            "endmodule\n");
}

// Describes the adder in plain Verilog under a name the caller supplies. Its ports and parameters
// are those used where dp_fxadd instantiates dp_addb and nfx_alufp2x instantiates nfx_addpipeb.
std::string verilog_behavioural_adder(const std::string &module)
{
    // One register of width*pipes bits serves as the whole delay line: each enabled clock moves it
    // up by one word and puts the new sum, zero-extended in sumwide, in the vacated low word. With
    // width 64 and pipes 2, a sum enters bits 64 to 1 and a clock later stands in bits 128 to 65,
    // which drive cc, so the latency is `pipes`. With pipes 1 the shift empties the register and
    // cc is simply the last sum. pipes must be at least 1, or the register has no bits.
    return verilog_core(module, COMPILER_TITLE, {"Function: Behavioural Pipelined Adder"},
                        "module " + module + " (sysclk, reset, enable, aa, bb, carryin, cc);\n\n" +
                            adder_ports(false) +
                            "  wire [width:1] sumnode;\n"
                            "  wire [width*pipes:1] sumwide;\n"
                            "  reg [width*pipes:1] sumff;\n"
                            "\n"
                            "  // the carry out of the top bit is lost\n"
                            "  assign sumnode = aa + bb + {{(width-1){1'b0}}, carryin};\n"
                            "  assign sumwide = sumnode;\n"
                            "\n"
                            "  always @(posedge sysclk or posedge reset)\n"
                            "  begin\n"
                            "    if (reset == 1'b1)\n"
                            "      sumff <= {(width*pipes){1'b0}};\n"
                            "    else if (enable == 1'b1)\n"
                            "      sumff <= (sumff << width) | sumwide;\n"
                            "  end\n"
                            "\n"
                            "  assign cc = sumff[width*pipes:width*(pipes-1)+1];\n"
                            "\n"
                            "endmodule\n");
}

// Emits either single precision adder; they share the alignment, addition and range check and
// differ in how operands are read and negated. With `dot` the inputs are sign and magnitude,
// without it two's complement, while the sum is two's complement in both. The result takes 3 +
// shiftspeed + outputpipe enabled clocks: compare, align and add, plus the optional shifter and
// input registers. Any register added to the mantissa path needs one more entry in the exponent
// and flag delay lines, and in invleftff, invrightff or zeroff if it comes before the addition.
std::string verilog_nfx_alufp1x(bool dot)
{
    // The same name goes into the module line and into the verilog_core call at the end, so the
    // two cannot drift apart.
    const std::string module = dot ? "nfx_alufp1_dot" : "nfx_alufp1x";
    // mantissa has to be 32 or 36, since the generate blocks further down drive alignnode and
    // dropped for those two widths alone; likewise shiftspeed has to be 0 or 1. The bus is ten
    // bits wider than the mantissa, for the exponent in bits 10 to 1.
    std::string text = alu_header(module,
                                  "  parameter [31:0] mantissa = 32;\n"
                                  "  parameter [31:0] shiftspeed = 0;\n"
                                  "  parameter [31:0] outputpipe = 1;\n",
                                  "mantissa+10");
    // The input registers are written whatever outputpipe is; the generate block that follows
    // decides whether the datapath reads them or the ports.
    text += input_stage("mantissa+10");
    // Despite its name, outputpipe governs the input side: 1 takes operands, flags and addsub from
    // registers, 0 takes them straight from the ports. All ten signals must switch together, or
    // addsub or a flag would belong to a different operation than its operand. The widths of the
    // delay lines encode the stage at which each is used: invleftff and invrightff end at the add
    // stage's input, zeroff starts one stage later and so is one entry shorter, and the exponent
    // and flags travel on to the sum itself.
    text += "  reg addsubff;\n"
            "  wire [mantissa+10:1] aanode, bbnode;\n"
            "  wire aasatnode, aazipnode, aanannode, bbsatnode, bbzipnode, bbnannode, addsubnode;\n"
            "  wire [mantissa:1] aamantissa, bbmantissa;\n"
            "  wire [10:1] expdiffab, expdiffba;\n"
            "  wire switch, dropped, forcea, forceb, onlyone, emptynode, clearnode;\n"
            "  wire [mantissa:1] alignnode, lostvec;\n"
            "  wire [6:1] shiftlow;\n"
            "  wire sticky;\n"
            "  reg lostff;\n"
            "  reg [mantissa:1] leftff, rightff, leftdelff, leftalignff, alignff, sumff;\n"
            "  reg [10:1] shiftff;\n"
            "  reg [10*(3+shiftspeed):1] expbaseff;\n"
            "  reg [2+shiftspeed:1] invleftff, invrightff;\n"
            "  reg [1+shiftspeed:1] zeroff;\n"
            "  reg [3+shiftspeed:1] ccsatff, cczipff, ccnanff, zerosignff;\n"
            "  wire [mantissa:1] sumabs;\n"
            "  reg [10:1] leadpos;\n"
            "  wire [10:1] rangeexp;\n"
            "  wire rangeflags, overnode, undernode;\n"
            "  wire [mantissa+10:1] sumnode;\n"
            "  integer k, p;\n"
            "\n"
            "  always @(posedge sysclk or posedge reset)\n"
            "  begin\n"
            "    if (reset == 1'b1)\n"
            "      addsubff <= 1'b0;\n"
            "    else if (enable == 1'b1)\n"
            "      addsubff <= addsub;\n"
            "  end\n"
            "\n"
            "  generate\n"
            "    if (outputpipe == 1)\n"
            "    begin : gia\n"
            "      assign aanode = aaff;\n"
            "      assign bbnode = bbff;\n"
            "      assign aasatnode = aasatff;\n"
            "      assign aazipnode = aazipff;\n"
            "      assign aanannode = aananff;\n"
            "      assign bbsatnode = bbsatff;\n"
            "      assign bbzipnode = bbzipff;\n"
            "      assign bbnannode = bbnanff;\n"
            "      assign addsubnode = addsubff;\n"
            "    end\n"
            "    if (outputpipe == 0)\n"
            "    begin : gib\n"
            "      assign aanode = aa;\n"
            "      assign bbnode = bb;\n"
            "      assign aasatnode = aasat;\n"
            "      assign aazipnode = aazip;\n"
            "      assign aanannode = aanan;\n"
            "      assign bbsatnode = bbsat;\n"
            "      assign bbzipnode = bbzip;\n"
            "      assign bbnannode = bbnan;\n"
            "      assign addsubnode = addsub;\n"
            "    end\n"
            "  endgenerate\n"
            "\n";
    // In the dot form the top bit of the bus is the sign and is left out of the magnitude; the 0
    // put in its place keeps the word non-negative until the add stage applies the sign. The other
    // form takes the field whole, its top bit being the two's complement sign.
    if (dot)
        text += "  // sign and magnitude: the magnitude with a zero above it\n"
                "  assign aamantissa = {1'b0, aanode[mantissa+9:11]};\n"
                "  assign bbmantissa = {1'b0, bbnode[mantissa+9:11]};\n";
    else
        text += "  assign aamantissa = aanode[mantissa+10:11];\n"
                "  assign bbmantissa = bbnode[mantissa+10:11];\n";
    // Both differences are formed so that whichever side goes right has a non-negative shift
    // ready: exponents 5 and 8 shift aa by 3. A forced order uses 511 instead, which both widths
    // treat as dropped: bits 9 to 6 are set for the 32-bit test, and 511 - 36 = 475 leaves bit 10
    // clear for the 36-bit one. The exponent kept is the left operand's, and the sum is later read
    // against it.
    text += "  assign expdiffab = aanode[10:1] - bbnode[10:1];\n"
            "  assign expdiffba = bbnode[10:1] - aanode[10:1];\n"
            + operand_order("node", "10") +
            "\n"
            "  always @(posedge sysclk or posedge reset)\n"
            "  begin\n"
            "    if (reset == 1'b1)\n"
            "    begin\n"
            "      leftff <= {mantissa{1'b0}};\n"
            "      rightff <= {mantissa{1'b0}};\n"
            "      leftdelff <= {mantissa{1'b0}};\n"
            "      leftalignff <= {mantissa{1'b0}};\n"
            "      alignff <= {mantissa{1'b0}};\n"
            "      lostff <= 1'b0;\n"
            "      sumff <= {mantissa{1'b0}};\n"
            "      shiftff <= 10'b0;\n"
            "      expbaseff <= {(10*(3+shiftspeed)){1'b0}};\n"
            "      invleftff <= {(2+shiftspeed){1'b0}};\n"
            "      invrightff <= {(2+shiftspeed){1'b0}};\n" +
            "      zeroff <= {(1+shiftspeed){1'b0}};\n"
            "      ccsatff <= {(3+shiftspeed){1'b0}};\n"
            "      zerosignff <= {(3+shiftspeed){1'b0}};\n"
            "      cczipff <= {(3+shiftspeed){1'b0}};\n"
            "      ccnanff <= {(3+shiftspeed){1'b0}};\n"
            "    end\n"
            "    else if (enable == 1'b1)\n"
            "    begin\n"
            "      // exponent compare\n"
            "      leftff <= (switch == 1'b1) ? bbmantissa : aamantissa;\n"
            "      rightff <= (switch == 1'b1) ? aamantissa : bbmantissa;\n"
            "      shiftff <= (onlyone == 1'b1) ? 10'd511 : (switch == 1'b1) ? expdiffba : expdiffab;\n"
            "      expbaseff[10:1] <= (switch == 1'b1) ? bbnode[10:1] : aanode[10:1];\n"
            "      for (k = 2; k <= 3 + shiftspeed; k = k + 1)\n"
            "        expbaseff[10*k -: 10] <= expbaseff[10*(k-1) -: 10];\n";
    // Negation is deferred to the add stage, so here only its flag is recorded for each side. In
    // the dot form each operand brings its own sign, with bb's reversed for a subtraction, so both
    // sides may be inverted at once. In the other form the only operand to negate is bb on a
    // subtraction, and the flag follows it to whichever side it was put on.
    if (dot)
        text += "      invleftff[1] <= (switch == 1'b1) ? (bbnode[mantissa+10] ^ addsubnode) : aanode[mantissa+10];\n"
                "      invrightff[1] <= (switch == 1'b1) ? aanode[mantissa+10] : (bbnode[mantissa+10] ^ addsubnode);\n";
    else
        text += "      invleftff[1] <= addsubnode & switch;\n"
                "      invrightff[1] <= addsubnode & ~switch;\n";
    // Inverting a word and adding 1 negates it, so each side has its own carry: 5 - 3 is 5 + ~3 +
    // 1 = 2, and the dot form may need both carries. zeroff must mask the right word after
    // inversion, and its carry too, or a dropped operand would still disturb the sum. The mask is
    // needed even without inversion, as the shifter sees only the low shift bits: a shift of 33
    // would reach the 32-bit shifter as 1. For the sticky bit, a shift of 3 loses bits 1 to 3, so
    // a right operand ending in 0101 sets it.
    text += "      for (k = 2; k <= 2 + shiftspeed; k = k + 1)\n"
            "      begin\n"
            "        invleftff[k] <= invleftff[k-1];\n"
            "        invrightff[k] <= invrightff[k-1];\n"
            "      end\n" +
            output_flags("node", "3 + shiftspeed", "mantissa+10", "addsubnode") +
            "      // align\n"
            "      leftdelff <= leftff;\n"
            "      leftalignff <= (shiftspeed == 1) ? leftdelff : leftff;\n"
            "      lostff <= |lostvec;\n"
            "      // the bits shifted out stick to the lowest bit kept, so that a sum\n"
            "      // rounded further rounds as the exact sum does\n"
            "      alignff <= {alignnode[mantissa:2], alignnode[1] | sticky};\n"
            "      zeroff[1] <= dropped;\n"
            "      for (k = 2; k <= 1 + shiftspeed; k = k + 1)\n"
            "        zeroff[k] <= zeroff[k-1];\n"
            "      // add\n"
            "      sumff <= (leftalignff ^ {mantissa{invleftff[2+shiftspeed]}}) +\n"
            "               ((alignff ^ {mantissa{invrightff[2+shiftspeed]}}) & {mantissa{~zeroff[1+shiftspeed]}}) +\n"
            "               {{(mantissa-1){1'b0}}, invleftff[2+shiftspeed]} +\n"
            // the carry of the inverted right operand: none for a dropped one
            "               {{(mantissa-1){1'b0}}, invrightff[2+shiftspeed] & ~zeroff[1+shiftspeed]};\n"
            "    end\n"
            "  end\n"
            "\n"
            "  // the right operand's bits that the alignment shifts out\n"
            "  assign shiftlow = (mantissa == 32) ? {1'b0, shiftff[5:1]} : shiftff[6:1];\n"
            "  genvar j;\n"
            "  generate\n"
            "    for (j = 1; j <= mantissa; j = j + 1)\n"
            "    begin : glv\n"
            "      assign lostvec[j] = rightff[j] & (shiftlow >= j);\n"
            "    end\n"
            "  endgenerate\n"
            "  assign sticky = (shiftspeed == 1) ? lostff : |lostvec;\n"
            "\n"
            "  generate\n"
            "    if (mantissa == 32)\n"
            "    begin : gsa\n"
            "      // 32 and more shifts the operand out\n"
            "      assign dropped = |shiftff[10:6];\n"
            "      if (shiftspeed == 0)\n"
            "      begin : gsb\n"
            "        nfx_rsftcomb32 shiftone (.inbus(rightff), .shift(shiftff[5:1]), .outbus(alignnode));\n"
            "      end\n"
            "      if (shiftspeed == 1)\n"
            "      begin : gsc\n"
            "        nfx_rsftpipe32 shifttwo (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
            "                                 .inbus(rightff), .shift(shiftff[5:1]), .outbus(alignnode));\n"
            "      end\n"
            "    end\n"
            "    if (mantissa == 36)\n"
            "    begin : gsd\n"
            "      // 36 and more shifts the operand out\n"
            "      wire [10:1] shiftless;\n"
            "      assign shiftless = shiftff - 10'd36;\n"
            "      assign dropped = ~shiftless[10];\n"
            "      if (shiftspeed == 0)\n"
            "      begin : gse\n"
            "        nfx_rsftcomb36 shiftone (.inbus(rightff), .shift(shiftff[6:1]), .outbus(alignnode));\n"
            "      end\n"
            "      if (shiftspeed == 1)\n"
            "      begin : gsf\n"
            "        nfx_rsftpipe36 shifttwo (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
            "                                 .inbus(rightff), .shift(shiftff[6:1]), .outbus(alignnode));\n"
            "      end\n"
            "    end\n"
            "  endgenerate\n"
            "\n"
            + single_adder_outputs() +
            "endmodule\n";
    return verilog_core(module, COMPILER_TITLE,
                        {"Function: Single Precision Floating Point", continued_line(dot ? "Dot Product Adder" : "Adder")},
                        text);
}

// Emits the double precision adder: 64 mantissa bits in 77 to 14 and a 13-bit exponent in 13 to 1,
// both inputs in two's complement. The result takes 4 + shiftspeed + doublespeed enabled clocks,
// six with the defaults: input, compare, an optional shifter stage, inversion, and an addition of
// one or two clocks. Inversion has a register stage of its own here, where the single adders
// invert and add in one. Exponent and flags are delayed from the compare stage onward, so their
// lines are 3 + shiftspeed + doublespeed entries long.
std::string verilog_nfx_alufp2x()
{
    // synthesize matters only with doublespeed at 1, where it chooses between nfx_addpipes and
    // nfx_addpipeb; with doublespeed at 0 the sum comes from sumff.
    std::string text = alu_header("nfx_alufp2x",
                                  "  parameter [31:0] shiftspeed = 1;\n"
                                  "  parameter [31:0] doublespeed = 1;\n"
                                  "  parameter [31:0] synthesize = 1;\n",
                                  "77");
    // Unlike the single adders, this one reads its operands from these registers in every
    // configuration, which is why addsub is registered too and addsubff[1], not the port, goes
    // with aaff and bbff.
    text += input_stage("77");
    // A shift of 64 or more must be masked by keep, as the shifter sees six bits and would take 64
    // as 0: 63 - 64 is negative, so bit 13 is set and the operand stays, while the forced 4095
    // leaves it clear. One carry is enough because only bb can be inverted, on one side. In the
    // range check bit 13 is the exponent's sign, so -3, held as 8189, is read as 4093 - 4096. The
    // unit bit is 59: exponent 2046 with the leading one at bit 60 gives 2047, an infinity;
    // exponent 1 at bit 58 gives 0, a zero.
    text += "  wire [13:1] expdiffab, expdiffba, shiftless;\n"
            "  wire switch, keep, forcea, forceb, onlyone, emptynode, clearnode;\n"
            "  wire [64:1] alignnode, sumnode, lostvec, stickynode;\n"
            "  reg lostff;\n"
            "  reg [3+shiftspeed:1] addsubff;\n"
            "  reg [64:1] leftff, rightff, leftdelff, leftxorff, rightxorff, sumff;\n"
            "  reg [13:1] shiftff;\n"
            "  reg [13*(3+shiftspeed+doublespeed):1] expbaseff;\n"
            "  reg invleftff, invrightff, invleftdelff, invrightdelff, keepff, carryff;\n"
            "  reg [3+shiftspeed+doublespeed:1] ccsatff, cczipff, ccnanff, zerosignff;\n"
            "  integer k;\n"
            "  // the sum against the double's range\n"
            "  wire [77:1] sumout;\n"
            "  wire [64:1] magnode;\n"
            "  wire rangeflags, overnode, undernode;\n"
            "  reg bigexp, smallexp;\n"
            "  integer position, leadexp, j;\n"
            "\n"
            "  assign expdiffab = aaff[13:1] - bbff[13:1];\n"
            "  assign expdiffba = bbff[13:1] - aaff[13:1];\n"
            + operand_order("ff", "13") +
            "  // the aligned operand survives shifts up to 63\n"
            "  assign shiftless = shiftff - 13'd64;\n"
            "  assign keep = shiftless[13];\n"
            "  // the right operand's bits that the alignment shifts out stick to the\n"
            "  // lowest bit kept, so that a sum rounded further rounds as the exact sum\n"
            "  // does\n"
            "  genvar g;\n"
            "  generate\n"
            "    for (g = 1; g <= 64; g = g + 1)\n"
            "    begin : glv\n"
            "      assign lostvec[g] = rightff[g] & (shiftff[6:1] >= g);\n"
            "    end\n"
            "  endgenerate\n"
            "  assign stickynode = {alignnode[64:2], alignnode[1] | ((shiftspeed == 1) ? lostff : |lostvec)};\n"
            "\n"
            "  always @(posedge sysclk or posedge reset)\n"
            "  begin\n"
            "    if (reset == 1'b1)\n"
            "    begin\n"
            "      addsubff <= {(3+shiftspeed){1'b0}};\n"
            "      leftff <= 64'b0;\n"
            "      rightff <= 64'b0;\n"
            "      leftdelff <= 64'b0;\n"
            "      leftxorff <= 64'b0;\n"
            "      rightxorff <= 64'b0;\n"
            "      sumff <= 64'b0;\n"
            "      shiftff <= 13'b0;\n"
            "      expbaseff <= {(13*(3+shiftspeed+doublespeed)){1'b0}};\n"
            "      invleftff <= 1'b0;\n"
            "      invrightff <= 1'b0;\n"
            "      invleftdelff <= 1'b0;\n"
            "      invrightdelff <= 1'b0;\n"
            "      keepff <= 1'b0;\n"
            "      lostff <= 1'b0;\n"
            "      carryff <= 1'b0;\n"
            "      ccsatff <= {(3+shiftspeed+doublespeed){1'b0}};\n"
            "      zerosignff <= {(3+shiftspeed+doublespeed){1'b0}};\n"
            "      cczipff <= {(3+shiftspeed+doublespeed){1'b0}};\n"
            "      ccnanff <= {(3+shiftspeed+doublespeed){1'b0}};\n"
            "    end\n"
            "    else if (enable == 1'b1)\n"
            "    begin\n"
            "      addsubff[1] <= addsub;\n"
            "      for (k = 2; k <= 3 + shiftspeed; k = k + 1)\n"
            "        addsubff[k] <= addsubff[k-1];\n"
            "      // exponent compare\n"
            "      leftff <= (switch == 1'b1) ? bbff[77:14] : aaff[77:14];\n"
            "      rightff <= (switch == 1'b1) ? aaff[77:14] : bbff[77:14];\n"
            "      shiftff <= (onlyone == 1'b1) ? 13'd4095 : (switch == 1'b1) ? expdiffba : expdiffab;\n"
            "      expbaseff[13:1] <= (switch == 1'b1) ? bbff[13:1] : aaff[13:1];\n"
            "      for (k = 2; k <= 3 + shiftspeed + doublespeed; k = k + 1)\n"
            "        expbaseff[13*k -: 13] <= expbaseff[13*(k-1) -: 13];\n"
            "      invleftff <= addsubff[1] & switch;\n"
            "      invrightff <= addsubff[1] & ~switch;\n" +
            output_flags("ff", "3 + shiftspeed + doublespeed", "77", "addsubff[1]") +
            "      // align\n"
            "      leftdelff <= leftff;\n"
            "      invleftdelff <= invleftff;\n"
            "      invrightdelff <= invrightff;\n"
            "      keepff <= keep;\n"
            "      lostff <= |lostvec;\n"
            "      if (shiftspeed == 0)\n"
            "      begin\n"
            "        leftxorff <= leftff ^ {64{invleftff}};\n"
            "        rightxorff <= (stickynode ^ {64{invrightff}}) & {64{keep}};\n"
            "        // the carry of the inverted operand: none for a dropped one\n"
            "        carryff <= invleftff | (invrightff & keep);\n"
            "      end\n"
            "      else\n"
            "      begin\n"
            "        leftxorff <= leftdelff ^ {64{invleftdelff}};\n"
            "        rightxorff <= (stickynode ^ {64{invrightdelff}}) & {64{keepff}};\n"
            "        carryff <= invleftdelff | (invrightdelff & keepff);\n"
            "      end\n"
            "      // add\n"
            "      sumff <= leftxorff + rightxorff + {63'b0, carryff};\n"
            "    end\n"
            "  end\n"
            "\n"
            "  generate\n"
            "    if (shiftspeed == 0)\n"
            "    begin : gsa\n"
            "      nfx_rsftcomb64 sftslow (.inbus(rightff), .shift(shiftff[6:1]), .outbus(alignnode));\n"
            "    end\n"
            "    if (shiftspeed == 1)\n"
            "    begin : gsb\n"
            "      nfx_rsftpipe64 sftfast (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
            "                              .inbus(rightff), .shift(shiftff[6:1]), .outbus(alignnode));\n"
            "    end\n"
            "    if (doublespeed == 0)\n"
            "    begin : gda\n"
            "      assign sumnode = sumff;\n"
            "    end\n"
            "    if (doublespeed == 1 && synthesize == 1)\n"
            "    begin : gdb\n"
            "      nfx_addpipes #(.width(64), .pipes(2))\n"
            "      addtwo (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
            "              .aa(leftxorff), .bb(rightxorff), .carryin(carryff), .cc(sumnode));\n"
            "    end\n"
            "    if (doublespeed == 1 && synthesize == 0)\n"
            "    begin : gdc\n"
            "      nfx_addpipeb #(.width(64), .pipes(2))\n"
            "      addone (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
            "              .aa(leftxorff), .bb(rightxorff), .carryin(carryff), .cc(sumnode));\n"
            "    end\n"
            "  endgenerate\n"
            "\n"
            + adder_outputs("sumnode", "64", "13", "3+shiftspeed+doublespeed", "sumout") +
            "  // a sum past the double's range is an infinity, one below its normal\n"
            "  // numbers a zero of its sign, as the next operation reads C's double sum:\n"
            "  // the exponent at the leading one of its magnitude\n"
            "  assign magnode = (sumout[77:14] ^ {64{sumout[77]}}) + {63'b0, sumout[77]};\n"
            "  always @*\n"
            "  begin\n"
            "    position = 0;\n"
            "    for (j = 1; j <= 64; j = j + 1)\n"
            "      if (magnode[j] == 1'b1)\n"
            "        position = j;\n"
            "    leadexp = {20'b0, sumout[12:1]};\n"
            "    leadexp = leadexp + position - 59;\n"
            "    if (sumout[13] == 1'b1)\n"
            "      leadexp = leadexp - 4096;\n"
            "    bigexp = (leadexp >= 2047);\n"
            "    smallexp = (leadexp <= 0);\n"
            "  end\n"
            "  assign rangeflags = ~ccsatff[3+shiftspeed+doublespeed] & ~cczipff[3+shiftspeed+doublespeed] &\n"
            "                      ~ccnanff[3+shiftspeed+doublespeed] & ~emptynode;\n"
            "  assign overnode = rangeflags & bigexp;\n"
            "  assign undernode = rangeflags & smallexp;\n"
            "  assign cc = {undernode ? {64{sumout[77]}} : sumout[77:14],\n"
            "               (sumout[13:1] | {13{overnode}}) & {13{~undernode}}};\n"
            "  assign ccsat = ccsatff[3+shiftspeed+doublespeed] | overnode;\n"
            "  assign cczip = cczipff[3+shiftspeed+doublespeed] | undernode;\n"
            "  assign ccnan = ccnanff[3+shiftspeed+doublespeed];\n"
            "\n"
            "endmodule\n";
    return verilog_core("nfx_alufp2x", COMPILER_TITLE,
                        {"Function: Double Precision Floating Point", continued_line("Adder")}, text);
}

}  // namespace mrvfpc_lib
