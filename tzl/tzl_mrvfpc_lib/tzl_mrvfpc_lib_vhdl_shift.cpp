// VHDL base cores that shift mantissas: arithmetic right shifters that
// align adder operands and logical left shifters that normalise, each a
// three-level AND-OR selection, combinational or with one register stage
// after the second level.
#include "tzl_mrvfpc_lib_text.h"

#include <string>
#include <vector>

#include "pm_strutil.h"

namespace mrvfpc_lib {
namespace {

// Writes a barrel shifter as VHDL text, with one assignment per output bit at each level. A
// Shifter record describes the variant, shifter_text turns it into an entity, and level expands
// each stage by pairing the conditions from selected with a list of shift amounts. The amounts of
// the three levels add up: a shift of 37 is 1 from the first, 4 from the second and 32 from the
// third. In the pipelined form the second level's result and the remaining select bits are
// registered together, so they stay with the same operand.
std::string bit_name(const std::string &bus, int k) { return bus + "(" + std::to_string(k) + ")"; }

// The condition that the select bits `select` (most significant first)
// hold the value `choice`.
std::string selected(const std::vector<std::string> &select, int choice)
{
    std::string text;
    for (size_t n = 0; n < select.size(); ++n) {
        // The first name is matched to the highest bit of choice: choice 2 with shift(4) and
        // shift(3) gives shift(4) AND NOT(shift(3)).
        const bool one = (choice >> (select.size() - 1 - n)) & 1;
        text += std::string(n ? " AND " : "") + (one ? select[n] : "NOT(" + select[n] + ")");
    }
    return text;
}

// One selection level: `to` takes `from` shifted by amounts[choice] for the
// choice the select bits hold; an amount below zero clears the bits.
std::string level(const std::string &from, const std::string &to, int width, bool right,
                  const std::vector<std::string> &select, const std::vector<int> &amounts)
{
    std::string text;
    for (int k = 1; k <= width; ++k) {
        std::vector<std::string> terms;
        for (size_t choice = 0; choice < amounts.size(); ++choice) {
            const int amount = amounts[choice];
            // A cleared choice adds no term, so the whole OR is 0 when the select bits hold it.
            if (amount < 0)
                continue;
            const int source = right ? k + amount : k - amount;
            // There is no source bit below position 1; leaving the term out shifts a zero in.
            if (!right && source < 1)
                continue;
            // A right shift that runs past the top reads the top bit again, which extends the
            // sign: at width 32, bit 31 shifted by 4 would need bit 35 and takes bit 32.
            const std::string bit = bit_name(from, right && source > width ? width : source);
            terms.push_back("(" + bit + " AND " + selected(select, static_cast<int>(choice)) + ")");
        }
        text += "  " + bit_name(to, k) + " <= ";
        // The amount lists used here all start with 0, which gives each bit at least one term;
        // this keeps the assignment valid for a list that does not.
        if (terms.empty())
            text += "'0'";
        // The indent is the name's length plus 6, for the two leading spaces and the assignment
        // arrow, so the terms line up.
        for (size_t n = 0; n < terms.size(); ++n)
            text += (n ? " OR\n" + std::string(bit_name(to, k).size() + 6, ' ') : "") + terms[n];
        text += ";\n";
    }
    return text;
}

// right_shifter and left_shifter fill this by position, so moving or adding a field means changing
// both.
struct Shifter {
    std::string entity;
    int width;
    bool right;
    bool pipelined;
    std::vector<std::string> function_lines;
};

// The third level's amounts, by the value of its select bits.
std::vector<int> third_level(int width, bool right)
{
    // A 5 bit shift leaves one select bit for this level and so two amounts; the other widths have
    // two select bits and need four.
    if (width == 32)
        return {0, 16};
    // Select value 3 has no shift of 48 at this width: a left shift clears the result, while a
    // right shift repeats 32, so a shift of 50 acts as 34.
    if (width == 36)
        return right ? std::vector<int>{0, 16, 32, 32} : std::vector<int>{0, 16, 32, -1};
    return {0, 16, 32, 48};
}

std::string shifter_text(const Shifter &s)
{
    const std::string w = std::to_string(s.width);
    const int shift_bits = s.width == 32 ? 5 : 6;
    const std::string bus = "STD_LOGIC_VECTOR (" + w + " DOWNTO 1)";
    // Highest bit first, as selected expects. In the pipelined form shiftff(1) holds shift(5),
    // hence b - 4; reading shift directly would apply the next operand's select bits to the
    // registered one.
    std::vector<std::string> top_select;
    for (int b = shift_bits; b >= 5; --b)
        top_select.push_back(s.pipelined ? bit_name("shiftff", b - 4) : bit_name("shift", b));
    std::string text = std::string("\n") + IEEE_CONTEXT + "\n";
    text += banner_box("--", COMPILER_TITLE, to_upper_case(s.entity) + ".VHD", s.function_lines) + "\nENTITY " + s.entity + " IS\nPORT (\n";
    if (s.pipelined)
        text += "      sysclk : IN STD_LOGIC;\n      reset : IN STD_LOGIC;\n      enable : IN STD_LOGIC;\n";
    text += "      inbus : IN " + bus + ";\n      shift : IN STD_LOGIC_VECTOR (" + std::to_string(shift_bits) +
            " DOWNTO 1);\n      outbus : OUT " + bus + "\n     );\nEND " + s.entity + ";\n\n"
            "ARCHITECTURE rtl OF " + s.entity + " IS\n\n"
            "  signal levzip, levone, levtwo, levthr : " + bus + ";\n";
    if (s.pipelined)
        text += "  signal levtwoff : " + bus + ";\n  signal shiftff : STD_LOGIC_VECTOR (" +
                std::to_string(shift_bits - 4) + " DOWNTO 1);\n";
    text += "\nBEGIN\n\n  levzip <= inbus;\n\n  -- shift by 0 to 3\n" +
            level("levzip", "levone", s.width, s.right, {"shift(2)", "shift(1)"}, {0, 1, 2, 3}) +
            "\n  -- shift by 0 to 12\n" +
            level("levone", "levtwo", s.width, s.right, {"shift(4)", "shift(3)"}, {0, 4, 8, 12});
    const std::string third_from = s.pipelined ? "levtwoff" : "levtwo";
    if (s.pipelined) {
        text += "\n  ppa: PROCESS (sysclk, reset)\n  BEGIN\n    IF (reset = '1') THEN\n"
                "      levtwoff <= conv_std_logic_vector (0," + w + ");\n"
                "      shiftff <= conv_std_logic_vector (0," + std::to_string(shift_bits - 4) + ");\n"
                "    ELSIF (rising_edge(sysclk)) THEN\n      IF (enable = '1') THEN\n"
                "        levtwoff <= levtwo;\n"
                "        shiftff <= shift(" + std::to_string(shift_bits) + " DOWNTO 5);\n"
                "      END IF;\n    END IF;\n  END PROCESS;\n";
    }
    text += "\n  -- shift by multiples of 16\n" +
            level(third_from, "levthr", s.width, s.right, top_select, third_level(s.width, s.right)) +
            "\n  outbus <= levthr;\n\nEND rtl;\n\n";
    return text;
}

Shifter right_shifter(int width, bool pipelined)
{
    const std::string w = std::to_string(width);
    return {std::string(pipelined ? "nfx_rsftpipe" : "nfx_rsftcomb") + w, width, true, pipelined,
            {std::string(pipelined ? "Function: Pipelined" : "Function: Combinatorial") + " arithmetic right",
             continued_line("shift for a " + w + " bit number")}};
}

// The names built here are the ones the normalisers declare as components, such as nfx_lsftpipe36
// for width 36 pipelined, so they must change together.
Shifter left_shifter(int width, bool pipelined)
{
    const std::string w = std::to_string(width);
    if (!pipelined)
        return {"nfx_lsftcomb" + w, width, false, false,
                {"Function: Combinatorial left shift, " + w, continued_line("bit number")}};
    return {"nfx_lsftpipe" + w, width, false, true,
            {"Function: 1 pipeline stage left shift, " + w, continued_line("bit number")}};
}

}  // namespace

std::string vhdl_right_shifter(int width, bool pipelined) { return shifter_text(right_shifter(width, pipelined)); }

std::string vhdl_left_shifter(int width, bool pipelined) { return shifter_text(left_shifter(width, pipelined)); }

}  // namespace mrvfpc_lib
