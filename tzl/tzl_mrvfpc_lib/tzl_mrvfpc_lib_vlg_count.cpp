// Verilog base cores that find and remove leading sign or zero bits: the
// group encoders, the counters that combine one encoder per group through a
// one-hot select of the first significant group, and the mantissa
// normalisers that pair a counter with a left shifter.
#include <string>
#include <vector>

#include "tzl_mrvfpc_lib_text.h"
#include "tzl_mrvfpc_lib_vlg_text.h"

namespace mrvfpc_lib {
namespace {

// Serves both as instance names of the group encoders and as suffixes of their position wires,
// indexed by group number minus one. The 64 bit counter needs eleven groups and uses the whole
// list, so a wider counter or smaller groups need more entries.
const char *const INSTANCE_NAMES[] = {"pone", "ptwo", "pthr", "pfor", "pfiv", "psix",
                                      "psev", "pegt", "pnin", "pten", "pelv"};

// A group of a counter: the text of its bits (most significant first) and
// its significance test.
struct Group_vlg_count {
    std::string bits;
    std::string significant;
};

// The bits of `frac` from `high` down to `low`, then `pad` bits of `fill`.
std::string group_bits(int high, int low, int pad, const std::string &fill)
{
    // Expects high to be at least low: the first bit is the one written without a comma before it,
    // and the padding relies on it being there. For high 3, low 1 and one fill bit the text is
    // {frac[3], frac[2], frac[1], fill}.
    std::string text = "{";
    for (int k = high; k >= low; --k)
        text += (k == high ? "" : ", ") + std::string("frac[") + std::to_string(k) + "]";
    // Padding goes below the real bits, so the real bits keep their place from the top of the
    // group and their positions need no correction.
    for (int k = 0; k < pad; ++k)
        text += ", " + fill;
    return text + "}";
}

// The one-hot select of the first significant group from the top.
std::string select_text(int groups, const std::string &selects)
{
    // Groups are numbered from the most significant end, so a lower index has priority. The text
    // refers to sec, which the calling counter must declare and drive.
    std::string text;
    for (int g = 1; g <= groups; ++g) {
        text += "  assign " + selects + "[" + std::to_string(g) + "] = sec[" + std::to_string(g) + "]";
        // Every group above must be insignificant, which gives for example sel[3] = sec[3] &
        // ~sec[1] & ~sec[2]. If no group is significant all selects stay low.
        for (int above = 1; above < g; ++above)
            text += " & ~sec[" + std::to_string(above) + "]";
        text += ";\n";
    }
    return text;
}

// The count: the OR of every group's position ANDed with its select.
std::string count_text(int groups, int position_width, const std::string &positions, const std::string &selects,
                       const std::string &count)
{
    // The replication width must equal the width of the position wires, since each select bit is
    // spread over a whole position before the AND.
    const std::string pw = std::to_string(position_width);
    std::string text = "  assign " + count + " =";
    for (int g = 1; g <= groups; ++g) {
        const std::string n = std::to_string(g);
        // At most one select is high, so the OR passes a single position through without a
        // priority chain; with no select high the count is zero. The 12 spaces beyond the name's
        // length line up the terms, matching the text before and after the name in the first line.
        text += std::string(g == 1 ? " " : " |\n" + std::string(count.size() + 12, ' ')) + "(" + positions + "_" +
                INSTANCE_NAMES[g - 1] + " & {" + pw + "{" + selects + "[" + n + "]}})";
    }
    return text + ";\n";
}

// The count is the number of bits directly below the sign that repeat it. 32'h04000000 has bits 31
// to 28 equal to its sign and bit 27 different, so group two reports 4. A number whose bits all
// equal its sign counts as 0, not as its full length, so a shifter leaves it alone.
std::string signed_counter_text(int width)
{
    const std::string module = "nfx_cntsgn" + std::to_string(width);
    // Eight groups of four cover 32 bits and nine cover 36; any other width would take the second
    // branch and not fit it. The largest count is 30 for 32 bits, which fits five bits, and 34 for
    // 36 bits, which needs six.
    const int groups = width == 32 ? 8 : 9;
    const int position_width = width == 32 ? 5 : 6;
    const std::string pw = std::to_string(position_width);
    const std::string sign = "frac[" + std::to_string(width) + "]";
    std::string text = "module " + module + " (frac, count);\n\n  input [" + std::to_string(width) +
                       ":1] frac;\n  output [6:1] count;\n\n  wire [" + std::to_string(groups) + ":1] sec, sel;\n";
    for (int g = 1; g <= groups; ++g)
        text += "  wire [" + pw + ":1] position_" + INSTANCE_NAMES[g - 1] + ";\n";
    text += "\n  // a group is significant when one of its bits differs from the sign\n";
    std::vector<std::string> bits;
    for (int g = 1; g < groups; ++g) {
        // The sign bit itself belongs to no group, so group one starts at width-1 and each later
        // group four bits lower.
        const int high = width - 1 - 4 * (g - 1);
        bits.push_back(group_bits(high, high - 3, 0, ""));
    }
    // Three bits remain for the last group. The fourth place is filled with the sign, which cannot
    // differ from itself and so cannot make the group significant.
    bits.push_back(group_bits(3, 1, 1, sign));
    for (int g = 1; g <= groups; ++g)
        text += "  assign sec[" + std::to_string(g) + "] = |(" + bits[g - 1] + " ^ {4{" + sign + "}});\n";
    text += "\n";
    text += select_text(groups, "sel") + "\n" +
            count_text(groups, position_width, "position", "sel", width == 32 ? "count[5:1]" : "count");
    // The five bit positions drive count[5:1] alone, so the top bit of the six bit port needs its
    // own driver.
    if (width == 32)
        text += "  assign count[6] = 1'b0;\n";
    text += "\n";
    // Each encoder gets as offset the number of bits above its group below the sign, so its
    // position is already the complete count and needs no adder afterwards.
    for (int g = 1; g <= groups; ++g)
        text += "  nfx_sgnpstn #(.offset(" + std::to_string(4 * (g - 1)) + "), .width(" + pw + "))\n  " +
                INSTANCE_NAMES[g - 1] + " (.signbit(" + sign + "), .inbus(" + bits[g - 1] + "), .position(position_" +
                INSTANCE_NAMES[g - 1] + "));\n";
    return verilog_core(module, COMPILER_TITLE,
                        {"Function: Count leading bits in a signed", continued_line(std::to_string(width) + " bit number")},
                        text + "\nendmodule\n");
}

// The groups of six of an unsigned counter, from the bit below the top.
std::vector<std::string> unsigned_groups(int width)
{
    std::vector<std::string> bits;
    // The top bit is left out because a magnitude is expected to have it clear, as the place of
    // the sign. A count of 0 thus means that bit width-1 is set, or that nothing is.
    int high = width - 1;
    while (high >= 6) {
        bits.push_back(group_bits(high, high - 5, 0, ""));
        high -= 6;
    }
    // The rest is padded with zeros, which cannot look like a leading one. For 32 bits one real
    // bit remains, for 36 five and for 64 three. At least one must remain, so width-1 may not be a
    // multiple of six.
    bits.push_back(group_bits(high, 1, 6 - high, "1'b0"));
    return bits;
}

// Both variants share the group tests, selects and encoders; the pipelined one places a register
// between these and the final OR, so its count appears one enabled clock after frac.
std::string unsigned_counter_text(const std::string &module, int width, bool pipelined)
{
    const std::vector<std::string> bits = unsigned_groups(width);
    const int groups = static_cast<int>(bits.size());
    const std::string gw = std::to_string(groups);
    std::string text = pipelined ? "module " + module + " (sysclk, reset, enable, frac, count);\n\n"
                                   "  input sysclk;\n  input reset;\n  input enable;\n"
                                 : "module " + module + " (frac, count);\n\n";
    text += "  input [" + std::to_string(width) + ":1] frac;\n  output [6:1] count;\n\n  wire [" + gw +
            ":1] sec, sel;\n";
    for (int g = 1; g <= groups; ++g)
        text += "  wire [6:1] position_" + std::string(INSTANCE_NAMES[g - 1]) + ";\n";
    if (pipelined) {
        // The selects are registered along with the positions because the two are combined after
        // the clock edge; delaying one alone would pick a position with another number's select.
        text += "  reg [" + gw + ":1] selff;\n";
        for (int g = 1; g <= groups; ++g)
            text += "  reg [6:1] positionff_" + std::string(INSTANCE_NAMES[g - 1]) + ";\n";
    }
    text += "\n  // a group is significant when one of its bits is set\n";
    for (int g = 1; g <= groups; ++g)
        text += "  assign sec[" + std::to_string(g) + "] = |" + bits[g - 1] + ";\n";
    text += "\n";
    text += select_text(groups, "sel") + "\n";
    if (!pipelined) {
        text += count_text(groups, 6, "position", "sel", "count");
    } else {
        // Only the positions clear; the selects load on enabled edges.
        text += "  always @(posedge sysclk or posedge reset)\n  begin\n    if (reset == 1'b1)\n    begin\n";
        // Cleared positions are enough to make the count zero after a reset, whatever selff holds,
        // because every term of the OR is ANDed with a position.
        for (int g = 1; g <= groups; ++g)
            text += "      positionff_" + std::string(INSTANCE_NAMES[g - 1]) + " <= 6'b0;\n";
        text += "    end\n    else if (enable == 1'b1)\n    begin\n";
        for (int g = 1; g <= groups; ++g)
            text += "      positionff_" + std::string(INSTANCE_NAMES[g - 1]) + " <= position_" +
                    INSTANCE_NAMES[g - 1] + ";\n";
        text += "    end\n  end\n\n"
                "  always @(posedge sysclk)\n  begin\n    if (enable == 1'b1)\n      selff <= sel;\n  end\n\n";
        text += count_text(groups, 6, "positionff", "selff", "count");
    }
    text += "\n";
    // The starts run in steps of six. In the 64 bit counter the last group starts at 60 and its
    // three real bits give 60 to 62, so every position fits six bits.
    for (int g = 1; g <= groups; ++g)
        text += "  nfx_usgnpos #(.start(" + std::to_string(6 * (g - 1)) + "))\n  " + INSTANCE_NAMES[g - 1] +
                " (.ingroup(" + bits[g - 1] + "), .position(position_" + INSTANCE_NAMES[g - 1] + "));\n";
    return verilog_core(module, COMPILER_TITLE,
                        {"Function: Count leading zeros in an", continued_line(std::to_string(width) + " bit number")},
                        text + "\nendmodule\n");
}

}  // namespace

// Width has to be 32 or 36, the two sizes for which the groups are laid out and which the signed
// normaliser instantiates.
std::string verilog_signed_counter(int width) { return signed_counter_text(width); }

std::string verilog_unsigned_counter(int width)
{
    // The name is built from the width and must match the nfx_cntusgn32 and nfx_cntusgn36 that the
    // unsigned normaliser instantiates.
    return unsigned_counter_text("nfx_cntusgn" + std::to_string(width), width, false);
}

std::string verilog_unsigned_counter64(bool pipelined)
{
    // The two 64 bit variants carry distinct module names because their port lists differ;
    // nfx_normus64 picks between them by its number of pipes.
    return unsigned_counter_text(pipelined ? "nfx_cntuspipe64" : "nfx_cntuscomb64", 64, pipelined);
}

std::string verilog_nfx_sgnpstn()
{
    // Both answers are formed in parallel and the sign picks one. With offset 4, a set sign and
    // inbus 4'b1101 the first differing bit is inbus[2], giving 4+2 = 6. A group that matches the
    // sign throughout yields 0 instead of its offset, and the last alternative is reached when
    // inbus[1] alone differs. The sums are 32 bits wide and cut to width, so offset+3 should fit
    // there.
    return verilog_core("nfx_sgnpstn", COMPILER_TITLE,
                        {"Function: Position of the first bit that", continued_line("differs from the sign")},
                        "module nfx_sgnpstn (signbit, inbus, position);\n"
                        "\n"
                        "  parameter [31:0] offset = 0;\n"
                        "  parameter [31:0] width = 5;\n"
                        "\n"
                        "  input signbit;\n"
                        "  input [4:1] inbus;\n"
                        "  output [width:1] position;\n"
                        "\n"
                        "  wire [32:1] zerovalue, onevalue, chosen;\n"
                        "\n"
                        "  // leading zeros\n"
                        "  assign zerovalue = (inbus == 4'b0000) ? 32'd0 :\n"
                        "                     (inbus[4] == 1'b1) ? offset :\n"
                        "                     (inbus[3] == 1'b1) ? offset + 32'd1 :\n"
                        "                     (inbus[2] == 1'b1) ? offset + 32'd2 : offset + 32'd3;\n"
                        "  // leading ones\n"
                        "  assign onevalue = (inbus == 4'b1111) ? 32'd0 :\n"
                        "                    (inbus[4] == 1'b0) ? offset :\n"
                        "                    (inbus[3] == 1'b0) ? offset + 32'd1 :\n"
                        "                    (inbus[2] == 1'b0) ? offset + 32'd2 : offset + 32'd3;\n"
                        "\n"
                        "  assign chosen = (signbit == 1'b1) ? onevalue : zerovalue;\n"
                        "  assign position = chosen[width:1];\n"
                        "\n"
                        "endmodule\n");
}

std::string verilog_nfx_usgnpos()
{
    // The tests run from the top bit down, so the first set bit decides and lower ones are
    // ignored. With start 6 and ingroup 6'b001000 the answer is 6+2 = 8. The last alternative
    // needs no test, as an empty group has been handled first and ingroup[1] must then be the set
    // bit.
    return verilog_core("nfx_usgnpos", COMPILER_TITLE,
                        {"Function: Position of the first one in a", continued_line("group of six bits")},
                        "module nfx_usgnpos (ingroup, position);\n"
                        "\n"
                        "  parameter [6:1] start = 6'd0;\n"
                        "\n"
                        "  input [6:1] ingroup;\n"
                        "  output [6:1] position;\n"
                        "\n"
                        "  assign position = (ingroup == 6'b000000) ? 6'd0 :\n"
                        "                    (ingroup[6] == 1'b1) ? start :\n"
                        "                    (ingroup[5] == 1'b1) ? start + 6'd1 :\n"
                        "                    (ingroup[4] == 1'b1) ? start + 6'd2 :\n"
                        "                    (ingroup[3] == 1'b1) ? start + 6'd3 :\n"
                        "                    (ingroup[2] == 1'b1) ? start + 6'd4 : start + 6'd5;\n"
                        "\n"
                        "endmodule\n");
}

std::string verilog_mantissa_normaliser(bool is_signed)
{
    // The signed and unsigned modules differ in their name and in the counter they instantiate;
    // registers, shifters and timing are common to both.
    const std::string module = is_signed ? "nfx_normsgn3236" : "nfx_normusgn3236";
    const std::string counter = is_signed ? "nfx_cntsgn" : "nfx_cntusgn";
    // Count and operand are registered on the same edge, so the shifter works on the number that
    // was counted. With normspeed 2 the shifter is clocked too and fracout comes after countout,
    // and the caller has to delay its exponent to match. The 32 bit shifters take countff[5:1],
    // which loses nothing because the count is at most 30. Counters and shifters are generated for
    // a mantissa of 32 or 36 and a normspeed of 1 or 2.
    return verilog_core(
        module, COMPILER_TITLE,
        {"Function: Normalize " + std::string(is_signed ? "a signed" : "an unsigned") + " 32 or 36", continued_line("bit mantissa")},
        "module " + module + " (sysclk, reset, enable, fracin, countout, fracout);\n"
        "\n"
        "  parameter [31:0] mantissa = 32;\n"
        "  parameter [31:0] normspeed = 1;\n"
        "\n"
        "  input sysclk;\n"
        "  input reset;\n"
        "  input enable;\n"
        "  input [mantissa:1] fracin;\n"
        "  output [6:1] countout;\n"
        "  output [mantissa:1] fracout;\n"
        "\n"
        "  wire [6:1] count;\n"
        "  reg [6:1] countff;\n"
        "  reg [mantissa:1] fracff;\n"
        "\n"
        "  always @(posedge sysclk or posedge reset)\n"
        "  begin\n"
        "    if (reset == 1'b1)\n"
        "    begin\n"
        "      countff <= 6'b0;\n"
        "      fracff <= {mantissa{1'b0}};\n"
        "    end\n"
        "    else if (enable == 1'b1)\n"
        "    begin\n"
        "      countff <= count;\n"
        "      fracff <= fracin;\n"
        "    end\n"
        "  end\n"
        "\n"
        "  generate\n"
        "    if (mantissa == 32)\n"
        "    begin : gma\n"
        "      " + counter + "32 countone (.frac(fracin), .count(count));\n"
        "      if (normspeed == 1)\n"
        "      begin : gsa\n"
        "        nfx_lsftcomb32 shiftone (.inbus(fracff), .shift(countff[5:1]), .outbus(fracout));\n"
        "      end\n"
        "      if (normspeed == 2)\n"
        "      begin : gsb\n"
        "        nfx_lsftpipe32 shiftone (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
        "                                 .inbus(fracff), .shift(countff[5:1]), .outbus(fracout));\n"
        "      end\n"
        "    end\n"
        "    if (mantissa == 36)\n"
        "    begin : gmb\n"
        "      " + counter + "36 counttwo (.frac(fracin), .count(count));\n"
        "      if (normspeed == 1)\n"
        "      begin : gsc\n"
        "        nfx_lsftcomb36 shiftthr (.inbus(fracff), .shift(countff), .outbus(fracout));\n"
        "      end\n"
        "      if (normspeed == 2)\n"
        "      begin : gsd\n"
        "        nfx_lsftpipe36 shiftfor (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
        "                                 .inbus(fracff), .shift(countff), .outbus(fracout));\n"
        "      end\n"
        "    end\n"
        "  endgenerate\n"
        "\n"
        "  assign countout = countff;\n"
        "\n"
        "endmodule\n");
}

std::string verilog_nfx_normus64()
{
    // With one or two pipes the count is combinational and countff delays it by a clock, together
    // with fracff. With three the counter holds a register itself, so count goes out directly as
    // countout, again one clock after fracin. countff is then a second delay, and the shifter must
    // take deltwofracff, which is also two clocks behind fracin; fracff would bring the following
    // number under this number's shift. countout thus has the same timing for all three settings,
    // and fracout alone moves later.
    return verilog_core("nfx_normus64", COMPILER_TITLE,
                        {"Function: Normalize an unsigned 64 bit", continued_line("number")},
                        "module nfx_normus64 (sysclk, reset, enable, fracin, countout, fracout);\n"
                        "\n"
                        "  parameter [31:0] pipes = 1;\n"
                        "\n"
                        "  input sysclk;\n"
                        "  input reset;\n"
                        "  input enable;\n"
                        "  input [64:1] fracin;\n"
                        "  output [6:1] countout;\n"
                        "  output [64:1] fracout;\n"
                        "\n"
                        "  wire [6:1] count;\n"
                        "  reg [6:1] countff;\n"
                        "  reg [64:1] fracff, delfracff, deltwofracff;\n"
                        "\n"
                        "  always @(posedge sysclk or posedge reset)\n"
                        "  begin\n"
                        "    if (reset == 1'b1)\n"
                        "    begin\n"
                        "      countff <= 6'b0;\n"
                        "      fracff <= 64'b0;\n"
                        "      delfracff <= 64'b0;\n"
                        "      deltwofracff <= 64'b0;\n"
                        "    end\n"
                        "    else if (enable == 1'b1)\n"
                        "    begin\n"
                        "      countff <= count;\n"
                        "      fracff <= fracin;\n"
                        "      delfracff <= fracin;\n"
                        "      deltwofracff <= delfracff;\n"
                        "    end\n"
                        "  end\n"
                        "\n"
                        "  generate\n"
                        "    if (pipes == 1)\n"
                        "    begin : gpa\n"
                        "      nfx_cntuscomb64 ccone (.frac(fracin), .count(count));\n"
                        "      assign countout = countff;\n"
                        "      nfx_lsftcomb64 sctwo (.inbus(fracff), .shift(countff), .outbus(fracout));\n"
                        "    end\n"
                        "    if (pipes == 2)\n"
                        "    begin : gpb\n"
                        "      nfx_cntuscomb64 cctwo (.frac(fracin), .count(count));\n"
                        "      assign countout = countff;\n"
                        "      nfx_lsftpipe64 sctwo (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
                        "                            .inbus(fracff), .shift(countff), .outbus(fracout));\n"
                        "    end\n"
                        "    if (pipes == 3)\n"
                        "    begin : gpc\n"
                        "      nfx_cntuspipe64 cctwo (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
                        "                             .frac(fracin), .count(count));\n"
                        "      assign countout = count;\n"
                        "      nfx_lsftpipe64 sctwo (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
                        "                            .inbus(deltwofracff), .shift(countff), .outbus(fracout));\n"
                        "    end\n"
                        "  endgenerate\n"
                        "\n"
                        "endmodule\n");
}

}  // namespace mrvfpc_lib
