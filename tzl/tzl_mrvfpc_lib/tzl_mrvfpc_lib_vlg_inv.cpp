// Verilog modules of the inverse section: the rescaling of a mantissa, the
// bus delays, the fixed-point multiplier selector with its 54 x 18 and
// 72 x 18 multipliers, the divider output stages and the seed tables and
// estimators.  Each computes what its VHDL twin computes.
#include "pm_strutil.h"
#include "tzl_mrvfpc_lib_inv_text.h"
#include "tzl_mrvfpc_lib_text.h"
#include "tzl_mrvfpc_lib_vlg_text.h"

namespace mrvfpc_lib {
namespace {

// Produces the Verilog text of the modules behind the inverse and inverse root cores, each as a
// banner, timescale and body joined by one helper. Some modules are fixed text; others are written
// by loops over small tables or by one builder that serves two variants. The emitted modules use
// each other by name: the estimators instantiate their lookup tables and the multiplier selector,
// which in turn can pick the wide multipliers made here. Names, port widths and latencies
// therefore have to agree across the builders, as the C++ compiler cannot check them.
const char *const VLG_INV_LIBRARY_TITLE = "FLOATING POINT CORE LIBRARY";

// Takes a finished banner, since the banners of this section come from inverse_banner with varying
// title and note lists. The last newline leaves a blank line between modules when texts are
// joined.
std::string module_text(const std::string &banner, const std::string &body)
{
    return banner + VERILOG_TIMESCALE + "\n" + body + "\n";
}

std::string file_line(const std::string &module) { return to_upper_case(module) + ".V"; }

}  // namespace

// Shifts a signed mantissa left by 0 to 4 places, dropping just copies of the sign bit, so the
// value is scaled without overflow. With 32 bits and frac[31] and frac[30] equal to the sign but
// frac[29] not, the shift is 2: scaled is {frac[32], frac[29:1], 2'b00} and count is 2. A zero
// input finds no differing bit, takes the last branch and gives zero with count 0.
std::string verilog_nfx_scmul3236()
{
    std::string body = "module nfx_scmul3236 (frac, scaled, count);\n\n"
                       "  parameter [31:0] mantissa = 32;\n\n"
                       "  input [mantissa:1] frac;\n"
                       "  output [mantissa:1] scaled;\n"
                       "  output [3:1] count;\n\n"
                       "  reg [mantissa:1] scaled_w;\n"
                       "  reg [3:1] count_w;\n\n"
                       "  // shift until the first bit that differs from the sign is below it,\n"
                       "  // by four at most\n"
                       "  always @(frac)\n  begin\n";
    // Entry number shift holds that many zero bits. The result keeps its width because 1 sign bit,
    // mantissa - shift - 1 kept bits and shift zeros add up to mantissa. Entry 0 is not read, as a
    // shift of 0 copies frac whole.
    const char *const zeros[] = {"", "1'b0", "2'b00", "3'b000", "4'b0000"};
    // The count is 4 minus the shift, so it tells how much of the possible shift was left unused.
    const char *const counts[] = {"3'b100", "3'b011", "3'b010", "3'b001", "3'b000"};
    for (int shift = 0; shift <= 4; ++shift) {
        // The tests run from the highest bit down, so reaching a branch proves that the bits above
        // the tested one equal the sign. Shift 4 has a plain else, which gives scaled_w and
        // count_w a value on every path and so infers no latch.
        if (shift < 4)
            body += std::string(shift == 0 ? "    if" : "    else if") + " (frac[mantissa-" + std::to_string(shift + 1) +
                    "] != frac[mantissa])\n";
        else
            body += "    else\n";
        body += "    begin\n";
        body += shift == 0 ? "      scaled_w = frac;\n"
                           : "      scaled_w = {frac[mantissa], frac[mantissa-" + std::to_string(shift + 1) + ":1], " +
                                 zeros[shift] + "};\n";
        body += std::string("      count_w = ") + counts[shift] + ";\n    end\n";
    }
    body += "  end\n\n  assign scaled = scaled_w;\n  assign count = count_w;\n\nendmodule\n";
    return module_text(inverse_banner("//", {COMPILER_TITLE}, "NFX_SCMUL3236.V",
                                      {"Function: Scale (normalized for overflow",
                                       continued_line("only) a 32 or 36 bit mantissa")}),
                       body);
}

namespace {

// Port declarations shared by the three delay modules. They refer to width, so each module has to
// place this text after its parameter lines.
const char *const DELAY_HEAD =
    "  input sysclk;\n"
    "  input reset;\n"
    "  input enable;\n"
    "  input [width:1] aa;\n"
    "  output [width:1] cc;\n\n";

}  // namespace

// One long register holds all the stages. Each enabled clock moves it up by width bits and puts
// the zero-extended input in the freed low part, so the oldest word is at the top. With width 8
// and pipes 3 the register has 24 bits, and cc reads delff[24:17], the input of three enabled
// clocks ago. Pipes must be at least 1.
std::string verilog_fp_del_var()
{
    return module_text(inverse_banner("//", {VLG_INV_LIBRARY_TITLE}, "FP_DEL.V", {"Function: Multiple Clock Bus Delay"}),
                       std::string("module fp_del_var (sysclk, reset, enable, aa, cc);\n\n"
                                   "  parameter [31:0] width = 64;\n"
                                   "  parameter [31:0] pipes = 1;\n\n") +
                           DELAY_HEAD +
                           "  wire [width*pipes:1] aawide;\n"
                           "  reg [width*pipes:1] delff;\n\n"
                           "  assign aawide = aa;\n\n"
                           "  always @(posedge sysclk or posedge reset)\n"
                           "  begin\n"
                           "    if (reset == 1'b1)\n"
                           "      delff <= {(width*pipes){1'b0}};\n"
                           "    else if (enable == 1'b1)\n"
                           "      delff <= (delff << width) | aawide;\n"
                           "  end\n\n"
                           "  assign cc = delff[width*pipes:width*(pipes-1)+1];\n\n"
                           "endmodule\n");
}

// Selects the single register for one pipe and the long shift register for more. A pipes value of
// 0 matches neither block, so it does not work as a plain wire; a caller needing no delay must
// connect the bus itself.
std::string verilog_fp_del()
{
    return module_text(inverse_banner("//", {VLG_INV_LIBRARY_TITLE}, "FP_DEL.V", {"Function: Generic Bus Delay"}),
                       std::string("module fp_del (sysclk, reset, enable, aa, cc);\n\n"
                                   "  parameter [31:0] width = 64;\n"
                                   "  parameter [31:0] pipes = 1;\n\n") +
                           DELAY_HEAD +
                           "  generate\n"
                           "    if (pipes == 1)\n"
                           "    begin : genone\n"
                           "      fp_del_one #(.width(width))\n"
                           "      delone (.sysclk(sysclk), .reset(reset), .enable(enable), .aa(aa), .cc(cc));\n"
                           "    end\n"
                           "    if (pipes > 1)\n"
                           "    begin : genvar_del\n"
                           "      fp_del_var #(.width(width), .pipes(pipes))\n"
                           "      delvar (.sysclk(sysclk), .reset(reset), .enable(enable), .aa(aa), .cc(cc));\n"
                           "    end\n"
                           "  endgenerate\n\n"
                           "endmodule\n");
}

// With enable low the register holds its word, so a stalled pipeline keeps this bus aligned with
// others on the same enable. The reset acts without waiting for a clock edge.
std::string verilog_fp_del_one()
{
    return module_text(inverse_banner("//", {VLG_INV_LIBRARY_TITLE}, "FP_DEL_ONE.V", {"Function: Single Clock Bus Delay"}),
                       std::string("module fp_del_one (sysclk, reset, enable, aa, cc);\n\n"
                                   "  parameter [31:0] width = 64;\n\n") +
                           DELAY_HEAD +
                           "  reg [width:1] delff;\n\n"
                           "  always @(posedge sysclk or posedge reset)\n"
                           "  begin\n"
                           "    if (reset == 1'b1)\n"
                           "      delff <= {(width){1'b0}};\n"
                           "    else if (enable == 1'b1)\n"
                           "      delff <= aa;\n"
                           "  end\n\n"
                           "  assign cc = delff;\n\n"
                           "endmodule\n");
}

namespace {

// One row of the multiplier selector: when the condition holds, the core is instantiated under the
// given instance name with the given parameter list. The pointers refer to string literals, so the
// rows own nothing.
struct FxRow_vlg_inv {
    const char *instance, *condition, *core, *parameters;
    // Index into the port name sets in verilog_fp_fxmul, from 0 to 2, because the cores do not
    // agree on the names of their operand and result ports.
    int ports;
};

// Common start of the 54 x 54 conditions. Rows whose condition begins with a blank are appended to
// it.
const char *const VLG_INV_FIFTY_FOUR = "widthaa == 54 && widthbb == 54 && widthcc == 72";

// The conditions exclude one another, so at most one core drives result; a new row must keep that
// true. The two rows named multhr differ in widthaa, 54 against 72. The 54 x 54 rows are told
// apart by accuracy, device and synthesize.
const FxRow_vlg_inv VLG_INV_FX_ROWS[] = {
    {"mulone", "widthaa < 37 && widthbb < 37 && widthcc <= widthaa+widthbb && pipes == 2", "fp_mul2s",
     ".widthaa(widthaa), .widthbb(widthbb), .widthcc(widthcc)", 0},
    {"multwo", "widthaa < 37 && widthbb < 37 && widthcc <= widthaa+widthbb && pipes == 3", "fp_mul3s",
     ".widthaa(widthaa), .widthbb(widthbb), .widthcc(widthcc)", 0},
    {"multhr", "widthaa == 54 && widthbb == 18 && widthcc < 73 && (pipes == 3 || pipes == 4)", "fp_mul5418s",
     ".widthcc(widthcc), .pipes(pipes)", 0},
    {"mulforone", " && accuracy == 1 && device == 1 && synthesize == 1", "fp_mul54us_3xs", "", 1},
    {"mulfortwo", " && accuracy == 0 && device == 1 && synthesize == 1", "fp_mul54us_38s", "", 1},
    {"mulforthr", " && accuracy == 0 && device == 0 && synthesize == 1 && (pipes == 5 || pipes == 6)",
     "fp_mul54us_28s", ".latency(pipes)", 1},
    {"mulforfor", " && accuracy == 1 && device == 0 && synthesize == 1 && (pipes == 5 || pipes == 6)",
     "fp_mul54us_29s", ".latency(pipes)", 1},
    {"mulforfiv", " && synthesize == 0", "fp_mul54usb", ".latency(pipes), .device(device), .prune(accuracy)", 2},
    {"multhr", "widthaa == 72 && widthbb == 18 && widthcc < 90 && (pipes == 3 || pipes == 4)", "fp_mul7218s",
     ".widthcc(widthcc), .pipes(pipes)", 0},
};

}  // namespace

// Writes one generate block per table row and leaves the choice to the parameters. An instance
// must use a setting that some row covers, or no multiplier is built for it. The estimators, for
// example, ask for 11 x 9 bits, an 11-bit result and 2 pipes, which meets the first row and gives
// fp_mul2s.
std::string verilog_fp_fxmul()
{
    std::string body = "module fp_fxmul (sysclk, reset, enable, dataaa, databb, result);\n\n"
                       "  parameter [31:0] widthaa = 18;\n"
                       "  parameter [31:0] widthbb = 18;\n"
                       "  parameter [31:0] widthcc = 36;\n"
                       "  parameter [31:0] pipes = 1;\n"
                       "  parameter [31:0] accuracy = 0; // for 54x54 - 0 pruned multiplier, 1 normal multiplier\n"
                       "  parameter [31:0] device = 0; // for 54x54 - 0 = KRII, 1 = KRIII/IV\n"
                       "  parameter [31:0] synthesize = 0; // for 54x54 - 1 = instantiate device multipliers\n\n"
                       "  input sysclk;\n"
                       "  input reset;\n"
                       "  input enable;\n"
                       "  input [widthaa:1] dataaa;\n"
                       "  input [widthbb:1] databb;\n"
                       "  output [widthcc:1] result;\n\n"
                       "  generate\n";
    const char *const names[][3] = {{"dataaa", "databb", "result"}, {"mulaa", "mulbb", "mulcc"}, {"aa", "bb", "cc"}};
    for (const FxRow_vlg_inv &row : VLG_INV_FX_ROWS) {
        // The leading blank is the marker for a shortened condition, so it must not be trimmed
        // from the table. The row mulforfiv expands to widthaa == 54 && widthbb == 54 && widthcc
        // == 72 && synthesize == 0.
        const std::string condition =
            row.condition[0] == ' ' ? std::string(VLG_INV_FIFTY_FOUR) + row.condition : std::string(row.condition);
        const auto &n = names[row.ports];
        // A row without parameters gets no #( ) list at all. Clock, reset and enable have the same
        // names in all the cores, so just the three data ports are looked up.
        body += "    if (" + condition + ")\n    begin\n"
                "      " + row.core + (row.parameters[0] ? " #(" + std::string(row.parameters) + ")" : "") + "\n"
                "      " + row.instance + " (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
                "        ." + n[0] + "(dataaa), ." + n[1] + "(databb), ." + n[2] + "(result));\n"
                "    end\n";
    }
    body += "  endgenerate\n\nendmodule\n";
    return module_text(
        inverse_banner("//", {VLG_INV_LIBRARY_TITLE}, "FP_FXMUL.V",
                       {"Function: Parameterized Fixed Point", continued_line("Multiplier"),
                        continued_line("(behavioral and synthesizable support)")},
                       {"change 54x18 to >54 outputs"},
                       {"valid supported cores", "1: KRII/KRIII, 18-36 bit inputs,", "any output width, 2 pipes",
                        "2: KRII/KRIII, 18-36 bit inputs,", "any output width, 3 pipes",
                        "3: KRII/KRIII 54x18 inputs,", "up to 72 bit output, 3 or 4 pipes",
                        "4: KRII 54x54 inputs, 72 bit outputs,", "8 multiplier core 5 or 6  pipes"}),
        body);
}

namespace {

// Splits the wide operand into 18-bit digits, multiplies each by databb and adds the partial
// products at their weights. The lowest 18 bits of the first product overlap no other product, so
// they skip the adder, which can then be 18 bits narrower than the full product.
std::string verilog_wide_by_18(bool seventy_two)
{
    const std::string module = seventy_two ? "fp_mul7218s" : "fp_mul5418s";
    const int digits = seventy_two ? 4 : 3;
    // W is the width of the wide operand and also of the adder, P that of the full product: 54 and
    // 72 for three digits, 72 and 90 for four.
    const std::string W = std::to_string(digits * 18), P = std::to_string(digits * 18 + 18);
    const char *const names[] = {"mulone", "multwo", "multhr", "mulfor"};
    std::string body = "module " + module + " (sysclk, reset, enable, dataaa, databb, result);\n\n"
                       "  parameter [31:0] widthcc = 36;\n"
                       "  parameter [31:0] pipes = 3; // 3/4\n\n"
                       "  input sysclk;\n"
                       "  input reset;\n"
                       "  input enable;\n"
                       "  input [" + W + ":1] dataaa;\n"
                       "  input [18:1] databb;\n"
                       "  output [widthcc:1] result;\n\n"
                       "  wire gnd_w;\n";
    for (int d = 0; d < digits; ++d)
        body += std::string("  wire [36:1] ") + names[d] + "node;\n";
    body += "  wire [" + W + ":1] aavec, bbvec, addnode;\n"
            "  reg [18:1] lowff, lowdelff;\n"
            "  wire [" + P + ":1] resultnode;\n\n"
            "  assign gnd_w = 1'b0;\n\n";
    // Digit d sits at bits 18*d+18 down to 18*d+1, so d = 1 takes dataaa[36:19]. The digits are
    // taken as unsigned pieces of the operand, lowest first, which fixes the weight that each node
    // has in the sum.
    for (int d = 0; d < digits; ++d)
        body += std::string("  fp_mul2s #(.widthaa(18), .widthbb(18), .widthcc(36))\n  ") + names[d] +
                " (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
                "    .dataaa(dataaa[" + std::to_string(18 * d + 18) + ":" + std::to_string(18 * d + 1) +
                "]), .databb(databb), .result(" + names[d] + "node));\n\n";
    // Bit 1 of both vectors has the weight of product bit 19. Products two digits apart do not
    // overlap, so they can share a vector, and the whole sum needs a single two-input adder. With
    // three digits, multhrnode sits above the upper half of mulonenode while multwonode lands on
    // bit 1 of the other vector; with four, mulfornode sits above multwonode.
    if (seventy_two)
        body += "  assign aavec = {mulfornode, multwonode};\n"
                "  assign bbvec = {18'b0, multhrnode, mulonenode[36:19]};\n\n";
    else
        body += "  assign aavec = {multhrnode, mulonenode[36:19]};\n"
                "  assign bbvec = {18'b0, multwonode};\n\n";
    // The 18 x 18 cores take two clocks, which leaves pipes - 2 for the adder: 1 or 2. The low
    // bits wait equally long, in lowff for 3 pipes and also in lowdelff for 4. The result keeps
    // the top widthcc bits: for 54 x 18 with widthcc 36 the slice is resultnode[72:37], so the
    // lower bits are cut off without rounding.
    body += "  dp_fxadd #(.width(" + W + "), .pipes(pipes-2), .synthesize(1))\n"
            "  adder (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
            "    .aa(aavec), .bb(bbvec), .carryin(gnd_w), .cc(addnode));\n\n"
            "  always @(posedge sysclk or posedge reset)\n"
            "  begin\n"
            "    if (reset == 1'b1)\n"
            "    begin\n"
            "      lowff <= 18'b0;\n"
            "      lowdelff <= 18'b0;\n"
            "    end\n"
            "    else if (enable == 1'b1)\n"
            "    begin\n"
            "      lowff <= mulonenode[18:1];\n"
            "      lowdelff <= lowff;\n"
            "    end\n"
            "  end\n\n"
            "  generate\n"
            "    if (pipes == 3)\n"
            "    begin : gda\n"
            "      assign resultnode = {addnode, lowff};\n"
            "    end\n"
            "    if (pipes == 4)\n"
            "    begin : gdb\n"
            "      assign resultnode = {addnode, lowdelff};\n"
            "    end\n"
            "  endgenerate\n\n"
            "  assign result = resultnode[" + P + ":" + std::to_string(digits * 18 + 19) + "-widthcc];\n\n"
            "endmodule\n";
    return module_text(
        inverse_banner("//", {VLG_INV_LIBRARY_TITLE}, file_line(module),
                       {"Function: Fixed Point Multiplier",
                        continued_line(seventy_two ? "72x18=90, 4 18x18 architecture," : "54x18=54, 3 18x18 architecture,"),
                        continued_line("Korvel II/III, 3 or 4 pipeline,"), continued_line("synthesizable")},
                       {seventy_two ? "outputs up to 90 bits" : "outputs up to 72 bits now"}),
        body);
}

// A table: one case item per index, in index order.
std::string verilog_table(const std::string &module, const std::string &function, const std::vector<unsigned> &entries,
                          int width)
{
    const std::string w = std::to_string(width);
    std::string body = "module " + module + " (add, data);\n\n"
                       "  input [9:1] add;\n"
                       "  output [" + w + ":1] data;\n\n"
                       "  reg [" + w + ":1] data_w;\n\n"
                       "  always @(add)\n  begin\n    case (add)\n";
    // The address has nine bits, so at most 512 entries fit; an index of 512 would lose its top
    // bit and repeat the label of entry 0.
    for (unsigned i = 0; i < entries.size(); ++i) {
        std::string index(9, '0');
        // Writes the index in binary with the highest bit first: 5 becomes 000000101.
        for (int b = 0; b < 9; ++b)
            if ((i >> b) & 1)
                index[8 - b] = '1';
        // Entries go out as sized decimal literals, so each must fit in width bits or Verilog
        // would cut it.
        body += "      9'b" + index + " : data_w = " + w + "'d" + std::to_string(entries[i]) + ";\n";
    }
    // The default item answers addresses beyond a shorter table with zero and keeps the block
    // purely combinational.
    body += "      default : data_w = " + w + "'b0;\n    endcase\n  end\n\n  assign data = data_w;\n\nendmodule\n";
    return module_text(inverse_banner("//", {VLG_INV_LIBRARY_TITLE}, file_line(module), {function}), body);
}

// The estimators, as in VHDL; the two-element delays are pairs of
// registers.
std::string verilog_seed_estimator(bool root)
{
    // Both estimators share one structure, a straight-line approximation, and differ in names,
    // tables and one parameter. The upper nine bits of the header choose a base value and a slope,
    // the slope is multiplied by the lower nine bits, and the product is subtracted from the base
    // value. Bit 19 of the input is not read.
    const std::string module = root ? "fp_invsqr_est" : "fp_div_est";
    const std::string lut = root ? "fp_invsqr_lut" : "fp_div_lut";
    const std::string in = root ? "radicand" : "divisor";
    const std::string out = root ? "invroot" : "invdivisor";
    // The subtraction needs both terms in the same clock. Address and table registers take two
    // clocks and the multiplier two more, so the base value waits in ziplutdelff_1 and
    // ziplutdelff_2, and the lower bits pass two registers to meet the slope. The output register
    // makes five clocks in all. The output drops the two lowest bits: a base value of 1000 less a
    // product of 40 is 960, which leaves as 240.
    std::string body =
        "module " + module + " (sysclk, reset, enable, " + in + ", " + out + ");\n\n" +
        (root ? "  parameter [31:0] synthesize = 0; // 0 = behavioral, 1 = syntheziable\n\n" : "") +
        "  input sysclk;\n  input reset;\n  input enable;\n"
        "  input [19:1] " + in + ";\n"
        "  output [18:1] " + out + ";\n\n"
        "  wire [9:1] one, two;\n"
        "  reg [9:1] oneaddff, zipaddff;\n"
        "  reg [9:1] twodelff_1, twodelff_2;\n"
        "  wire [11:1] onelut;\n"
        "  reg [11:1] onelutff;\n"
        "  wire [20:1] ziplut;\n"
        "  reg [20:1] ziplutff;\n"
        "  reg [20:1] ziplutdelff_1, ziplutdelff_2;\n"
        "  wire [11:1] onetwo;\n"
        "  reg [20:1] " + out + "ff;\n\n"
        "  assign one = " + in + "[18:10];\n"
        "  assign two = " + in + "[9:1];\n\n"
        "  // register the table addresses so that each table maps into a memory block\n"
        "  always @(posedge sysclk or posedge reset)\n"
        "  begin\n"
        "    if (reset == 1'b1)\n"
        "    begin\n"
        "      oneaddff <= 9'b0;\n      zipaddff <= 9'b0;\n"
        "      twodelff_1 <= 9'b0;\n      twodelff_2 <= 9'b0;\n"
        "      onelutff <= 11'b0;\n      ziplutff <= 20'b0;\n"
        "      ziplutdelff_1 <= 20'b0;\n      ziplutdelff_2 <= 20'b0;\n"
        "      " + out + "ff <= 20'b0;\n"
        "    end\n"
        "    else if (enable == 1'b1)\n"
        "    begin\n"
        "      oneaddff <= one;\n      zipaddff <= one;\n"
        "      twodelff_1 <= two;\n      twodelff_2 <= twodelff_1;\n"
        "      onelutff <= onelut;\n      ziplutff <= ziplut;\n"
        "      ziplutdelff_1 <= ziplutff;\n      ziplutdelff_2 <= ziplutdelff_1;\n"
        "      " + out + "ff <= ziplutdelff_2 - {9'b0, onetwo};\n"
        "    end\n"
        "  end\n\n"
        "  " + lut + "1 upper (.add(oneaddff), .data(onelut));\n\n"
        "  " + lut + "0 lower (.add(zipaddff), .data(ziplut));\n\n"
        "  fp_fxmul #(.widthaa(11), .widthbb(9), .widthcc(11), .pipes(2))\n"
        "  mulcore (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
        "    .dataaa(onelutff), .databb(twodelff_2), .result(onetwo));\n\n"
        "  assign " + out + " = " + out + "ff[20:3];\n\n"
        "endmodule\n";
    const std::vector<std::string> functions =
        root ? std::vector<std::string>{"Function: Estimates 18 Bit Inverse Root",
                                        continued_line("Used by both single and double inverse"),
                                        continued_line("square root cores")}
             : std::vector<std::string>{"Function: Estimates 18 Bit Inverse",
                                        continued_line("Used by both single and double dividers")};
    return module_text(inverse_banner("//", {VLG_INV_LIBRARY_TITLE}, file_line(module), functions, {},
                                      {root ? "1. Inverse square root of 18 bit header" : "1. Inverse of 18 bit header",
                                       "(not including leading '1')", "2. Uses 20 bit precision tables - 18 bits",
                                       "drops a bit occasionally"}),
                       body);
}

}  // namespace

std::string verilog_fp_mul5418s() { return verilog_wide_by_18(false); }

std::string verilog_fp_mul7218s() { return verilog_wide_by_18(true); }

// The estimator joins lut and a digit to form the table's name, so this module name must stay in
// step with it. The 20 bits match the ziplut wire.
std::string verilog_fp_div_lut0()
{
    return verilog_table("fp_div_lut0", "Function: Look Up Table - Inverse", reciprocal_table_value(), 20);
}

// The slope table; its 11 bits match both the onelut wire and widthaa of the estimator's
// multiplier.
std::string verilog_fp_div_lut1()
{
    return verilog_table("fp_div_lut1", "Function: Look Up Table - Inverse", reciprocal_table_slope(), 11);
}

// Base values for the inverse root, with the same address and data widths as the divider's table,
// so that one estimator text serves both.
std::string verilog_fp_invsqr_lut0()
{
    return verilog_table("fp_invsqr_lut0", "Function: Look Up Table - Inverse Root", inverse_root_table_value(), 20);
}

std::string verilog_fp_invsqr_lut1()
{
    return verilog_table("fp_invsqr_lut1", "Function: Look Up Table - Inverse Root", inverse_root_table_slope(), 11);
}

std::string verilog_fp_div_est() { return verilog_seed_estimator(false); }

// This variant depends on the two inverse root tables and on fp_fxmul, whose text must be part of
// the same compilation.
std::string verilog_fp_invsqr_est() { return verilog_seed_estimator(true); }

}  // namespace mrvfpc_lib
