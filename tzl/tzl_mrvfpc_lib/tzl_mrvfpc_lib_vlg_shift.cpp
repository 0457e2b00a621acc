// Verilog base cores that move bits in time and in position: the delay
// lines (register chain or memory shift register) and the barrel shifters,
// three levels of AND-OR selection, combinational or with one register
// stage after the second level.
#include <string>
#include <vector>

#include "tzl_mrvfpc_lib_text.h"
#include "tzl_mrvfpc_lib_vlg_text.h"

namespace mrvfpc_lib {
namespace {

// Builds Verilog source as C++ strings, so each loop or condition here runs at generation time and
// only its printed result reaches the hardware. For the shifters, shifter() picks a port header,
// then chains calls of level(), each fed by a list of Choice entries pairing a shift distance with
// the select expression that enables it. The wires levzip, levone, levtwo and levthr carry the
// data from one level to the next. The two delay texts are fixed, with width and delay left as
// Verilog parameters, and nfx_delay instantiates nfx_delmem for its longer delays. No state is
// kept between calls.
std::string bit_of(const std::string &bus, int k) { return bus + "[" + std::to_string(k) + "]"; }

// The condition that the bits of `bus` from `high` down to `low` hold
// `value`.
std::string decode(const std::string &bus, int high, int low, int value)
{
    std::string text;
    for (int k = high; k >= low; --k) {
        // The value is read relative to `low`, so its bit 0 belongs to bus[low]. For bus shift,
        // high 2, low 1 and value 2, the text is "shift[2] & ~shift[1]".
        const bool one = (value >> (k - low)) & 1;
        text += std::string(k == high ? "" : " & ") + (one ? "" : "~") + bit_of(bus, k);
    }
    return text;
}

// One leg of a selection level. The amount is a distance without a sign, as level() takes the
// direction from its own argument. The condition is a product of bus bits, and the conditions in
// one list must exclude each other, because level() ORs the legs together without priority.
struct Choice {
    int amount;
    std::string condition;
};

// One selection level: every bit of `to` is the OR over the choices of the
// source bit the choice's amount away, ANDed with the choice's condition.
// A right shift repeats the top bit past the top; a left shift has no term
// below bit 1.
std::string level(const std::string &from, const std::string &to, int width, bool right,
                  const std::vector<Choice> &choices)
{
    std::string text;
    for (int k = 1; k <= width; ++k) {
        std::string terms;
        for (const Choice &choice : choices) {
            // Buses are numbered from 1, with the top bit at `width`. In a 32-bit right shift by
            // 3, bit 31 would read bit 34, which is clamped to 32 below, so the sign fills in. In
            // a left shift by 3, bit 2 would read bit -1, so that leg is dropped and the bit
            // becomes 0 when the leg is selected.
            const int source = right ? k + choice.amount : k - choice.amount;
            if (source < 1)
                continue;
            // The 12 columns are the length of "  assign " plus " = ", which lines up each further
            // term under the first one.
            terms += std::string(terms.empty() ? "" : " |\n" + std::string(bit_of(to, k).size() + 12, ' ')) + "(" +
                     bit_of(from, source > width ? width : source) + " & " + choice.condition + ")";
        }
        // A bit without any term still needs a driver, hence the constant zero.
        text += "  assign " + bit_of(to, k) + " = " + (terms.empty() ? "1'b0" : terms) + ";\n";
    }
    return text;
}

std::vector<Choice> four_way(const std::string &bus, int high, int step)
{
    // Covers all four codes of two adjacent bits, so exactly one condition holds at a time. With
    // high 4 and step 4, code 3 becomes a shift by 12 under "shift[4] & shift[3]".
    std::vector<Choice> choices;
    for (int value = 0; value < 4; ++value)
        choices.push_back({value * step, decode(bus, high, high - 1, value)});
    return choices;
}

// The third level: by 16 for the 32-bit shifters; for 36 bits by 16 or 32
// (the right shifter takes bit 6 alone as 32, the left one shifts a code of
// 3 out entirely); for 64 bits by 16, 32 or 48.
std::vector<Choice> third_level(const std::string &bus, int width, bool right)
{
    if (width == 32)
        return {{0, "~" + bit_of(bus, 5)}, {16, bit_of(bus, 5)}};
    if (width == 64)
        return four_way(bus, 6, 16);
    // Both smaller choices require bit 6 low, which keeps them exclusive with the 32 choice even
    // though that one ignores bit 5.
    if (right)
        return {{0, "~" + bit_of(bus, 6) + " & ~" + bit_of(bus, 5)}, {16, "~" + bit_of(bus, 6) + " & " + bit_of(bus, 5)},
                {32, bit_of(bus, 6)}};
    // With code 3 no condition holds, so every OR yields 0.
    return {{0, decode(bus, 6, 5, 0)}, {16, decode(bus, 6, 5, 1)}, {32, decode(bus, 6, 5, 2)}};
}

std::string clocked_header(const std::string &module, const std::vector<std::string> &ports)
{
    // Declares just the three control inputs. The names in `ports` are only listed, and the
    // caller's text must go on to declare their directions and widths.
    std::string text = "module " + module + " (sysclk, reset, enable";
    for (const std::string &port : ports)
        text += ", " + port;
    return text + ");\n\n  input sysclk;\n  input reset;\n  input enable;\n";
}

std::string plain_header(const std::string &module, const std::vector<std::string> &ports)
{
    std::string text = "module " + module + " (";
    for (size_t k = 0; k < ports.size(); ++k)
        text += (k ? ", " : "") + ports[k];
    return text + ");\n\n";
}

std::string shifter(int width, bool right, bool pipelined)
{
    const std::string module =
        std::string("nfx_") + (right ? "r" : "l") + "sft" + (pipelined ? "pipe" : "comb") + std::to_string(width);
    // Shift bit k weighs 2^(k-1), so five bits reach 31 and six reach 63. Any width other than 32
    // or 64 takes the six-bit code and the 36-bit form of the third level.
    const int shift_bits = width == 32 ? 5 : 6;
    const std::string w = std::to_string(width);
    const std::vector<std::string> ports = {"inbus", "shift", "outbus"};
    std::string text = pipelined ? clocked_header(module, ports) : plain_header(module, ports);
    text += "  input [" + w + ":1] inbus;\n  input [" + std::to_string(shift_bits) + ":1] shift;\n  output [" + w +
            ":1] outbus;\n\n  wire [" + w + ":1] levzip, levone, levtwo, levthr;\n";
    // The register for the upper shift bits keeps the index range of `shift`, [5:5] or [6:5], so
    // third_level() can use the same bit numbers on either bus.
    const std::string high = "[" + std::to_string(shift_bits) + ":5]";
    if (pipelined)
        text += "  reg [" + w + ":1] levtwoff;\n  reg " + high + " shiftff;\n";
    // The distance is split by digits: a shift of 37 on 64 bits moves 1 in the first level, 4 in
    // the second and 32 in the third.
    text += "\n  assign levzip = inbus;\n\n  // shift by 0, 1, 2 or 3\n" +
            level("levzip", "levone", width, right, four_way("shift", 2, 1)) +
            "\n  // shift by 0, 4, 8 or 12\n" + level("levone", "levtwo", width, right, four_way("shift", 4, 4));
    std::string third_from = "levtwo", third_bus = "shift";
    if (pipelined) {
        // The upper shift bits are registered together with levtwo, so the third level applies
        // them to the data they arrived with. Without shiftff, a new shift code on the next clock
        // would act on the previous operand. The result follows one enabled clock later, and while
        // enable is low both registers hold.
        text += "\n"
                "  always @(posedge sysclk or posedge reset)\n"
                "  begin\n"
                "    if (reset == 1'b1)\n"
                "    begin\n"
                "      levtwoff <= " + w + "'b0;\n"
                "      shiftff <= " + std::to_string(shift_bits - 4) + "'b0;\n"
                "    end\n"
                "    else if (enable == 1'b1)\n"
                "    begin\n"
                "      levtwoff <= levtwo;\n"
                "      shiftff <= shift" + high + ";\n"
                "    end\n"
                "  end\n";
        third_from = "levtwoff";
        third_bus = "shiftff";
    }
    // From here the two forms differ only in the source names chosen above; the third level is
    // combinational in both, so outbus has no register of its own.
    text += "\n  // shift by multiples of 16\n" + level(third_from, "levthr", width, right, third_level(third_bus, width, right)) +
            "\n  assign outbus = levthr;\n\nendmodule\n";
    return verilog_core(module, COMPILER_TITLE,
                        {"Function: " + std::string(pipelined ? "Pipelined " : "Combinatorial ") +
                             (right ? "Arithmetic Right" : "Left"),
                         continued_line("Shift of " + w + " bits")},
                        text);
}

}  // namespace

// The pipelined and combinational forms have different module names and port lists, for example
// nfx_rsftpipe64 with sysclk, reset and enable, and nfx_rsftcomb64 without them. Instantiating
// text must match the form requested.
std::string verilog_right_shifter(int width, bool pipelined) { return shifter(width, true, pipelined); }

std::string verilog_left_shifter(int width, bool pipelined) { return shifter(width, false, pipelined); }

// The generate conditions pick one implementation for a delay of at least 1 and synthesize 0 or 1;
// a delay of 0 matches none of them and leaves cc undriven. One stage stands apart because the
// slice delff[width*(delay-1):1] would have no valid range. In the longer chain the newest word
// enters at the bottom: with width 8 and delay 3, aa goes to bits 8:1 and cc reads 24:17. Stages
// advance only on enabled clocks. Reset clears the register forms but is not passed to the memory
// form.
std::string verilog_nfx_delay()
{
    return verilog_core("nfx_delay", COMPILER_TITLE,
                        {"Function: Delay an arbitrary width an", continued_line("arbitrary number of stages")},
                        "module nfx_delay (sysclk, reset, enable, aa, cc);\n"
                        "\n"
                        "  parameter [31:0] width = 32;\n"
                        "  parameter [31:0] delay = 10;\n"
                        "  parameter [31:0] synthesize = 1;\n"
                        "\n"
                        "  input sysclk;\n"
                        "  input reset;\n"
                        "  input enable;\n"
                        "  input [width:1] aa;\n"
                        "  output [width:1] cc;\n"
                        "\n"
                        "  generate\n"
                        "    if (delay == 1)\n"
                        "    begin : gda\n"
                        "      reg [width:1] delff;\n"
                        "      always @(posedge sysclk or posedge reset)\n"
                        "      begin\n"
                        "        if (reset == 1'b1)\n"
                        "          delff <= {width{1'b0}};\n"
                        "        else if (enable == 1'b1)\n"
                        "          delff <= aa;\n"
                        "      end\n"
                        "      assign cc = delff;\n"
                        "    end\n"
                        "    if ((delay > 1 && delay < 5 && synthesize == 1) || (delay > 1 && synthesize == 0))\n"
                        "    begin : gdb\n"
                        "      reg [width*delay:1] delff;\n"
                        "      always @(posedge sysclk or posedge reset)\n"
                        "      begin\n"
                        "        if (reset == 1'b1)\n"
                        "          delff <= {(width*delay){1'b0}};\n"
                        "        else if (enable == 1'b1)\n"
                        "          delff <= {delff[width*(delay-1):1], aa};\n"
                        "      end\n"
                        "      assign cc = delff[width*delay:width*(delay-1)+1];\n"
                        "    end\n"
                        "    if (delay > 4 && synthesize == 1)\n"
                        "    begin : gdc\n"
                        "      nfx_delmem #(.width(width), .delay(delay))\n"
                        "      core (.sysclk(sysclk), .enable(enable), .aa(aa), .cc(cc));\n"
                        "    end\n"
                        "  endgenerate\n"
                        "\n"
                        "endmodule\n");
}

// The module, parameter and port names must stay in step with the instance inside nfx_delay, which
// overrides both defaults. The whole length is requested as a single tap at distance `delay`, and
// cc comes from shiftout. There is no reset port and aclr is tied low, so words already stored are
// not cleared by a reset of the surrounding design.
std::string verilog_nfx_delmem()
{
    return verilog_core("nfx_delmem", COMPILER_TITLE,
                        {"Function: Delay an arbitrary width an", continued_line("arbitrary number of stages"),
                         continued_line("in memory")},
                        "module nfx_delmem (sysclk, enable, aa, cc);\n"
                        "\n"
                        "  parameter [31:0] width = 79;\n"
                        "  parameter [31:0] delay = 7;\n"
                        "\n"
                        "  input sysclk;\n"
                        "  input enable;\n"
                        "  input [width:1] aa;\n"
                        "  output [width:1] cc;\n"
                        "\n"
                        "  wire [width:1] sub_wire0;\n"
                        "\n"
                        "  mrvshift_taps #(\n"
                        "    .lpm_hint(\"RAM_BLOCK_TYPE=M512\"),\n"
                        "    .lpm_type(\"mrvshift_taps\"),\n"
                        "    .number_of_taps(1),\n"
                        "    .tap_distance(delay),\n"
                        "    .width(width))\n"
                        "  delcore (\n"
                        "    .clock(sysclk),\n"
                        "    .clken(enable),\n"
                        "    .shiftin(aa),\n"
                        "    .taps(sub_wire0),\n"
                        "    .shiftout(cc),\n"
                        "    .aclr(1'b0));\n"
                        "\n"
                        "endmodule\n");
}

}  // namespace mrvfpc_lib
