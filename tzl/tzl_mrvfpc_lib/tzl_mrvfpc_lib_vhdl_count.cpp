// VHDL base cores that count the left shift normalising a mantissa needs:
// group encoders of six unsigned or four signed bits, and counters that
// pick the first significant group from the top.
#include "tzl_mrvfpc_lib_text.h"

#include <string>
#include <vector>

#include "pm_strutil.h"

namespace mrvfpc_lib {
namespace {

const std::string UNSIGNED_CONTEXT = std::string("\n") + IEEE_CONTEXT + "\n";
const char *const SIGNED_CONTEXT =
    "\nLIBRARY ieee;\nLIBRARY work;\nUSE ieee.std_logic_1164.all;\nUSE ieee.std_logic_signed.all;\n"
    "USE ieee.std_logic_arith.all;\n\n";

struct Counter {
    std::string entity;
    int width;
    bool is_signed;
    bool pipelined;
    std::vector<std::string> function_lines;
};

// The group size, and the width of the position its encoder gives.
int group_size(const Counter &c) { return c.is_signed ? 4 : 6; }
int position_width(const Counter &c) { return c.is_signed && c.width == 32 ? 5 : 6; }

// The groups from the top, below the top bit; the last one is filled up
// with zeros (unsigned) or with the sign bit (signed).
std::vector<std::string> groups(const Counter &c)
{
    std::vector<std::string> list;
    const int size = group_size(c);
    int top = c.width - 1;
    for (; top - size + 1 >= 1; top -= size)
        list.push_back("frac(" + std::to_string(top) + " DOWNTO " + std::to_string(top - size + 1) + ")");
    if (top >= 1) {
        const int fill = size - top;
        std::string bits = top == 1 ? "frac(1)" : "frac(" + std::to_string(top) + " DOWNTO 1)";
        if (c.is_signed)
            bits += " & frac(" + std::to_string(c.width) + ")";
        else
            bits += fill == 1 ? " & '0'" : " & \"" + std::string(fill, '0') + "\"";
        list.push_back(bits);
    }
    return list;
}

std::string counter_text(const Counter &c)
{
    const std::vector<std::string> group_list = groups(c);
    const int count = static_cast<int>(group_list.size());
    const int size = group_size(c);
    const int pw = position_width(c);
    const std::string n = std::to_string(count);
    const std::string pos_type = "STD_LOGIC_VECTOR (" + std::to_string(pw) + " DOWNTO 1)";
    std::string text = (c.pipelined ? SIGNED_CONTEXT : UNSIGNED_CONTEXT) +
                       banner_box("--", COMPILER_TITLE, to_upper_case(c.entity) + ".VHD", c.function_lines) +
                       "\nENTITY " + c.entity + " IS\nPORT (\n";
    if (c.pipelined)
        text += "      sysclk : IN STD_LOGIC;\n      reset : IN STD_LOGIC;\n      enable : IN STD_LOGIC;\n";
    text += "      frac : IN STD_LOGIC_VECTOR (" + std::to_string(c.width) + " DOWNTO 1);\n"
            "      count : OUT STD_LOGIC_VECTOR (6 DOWNTO 1)\n     );\nEND " + c.entity + ";\n\n"
            "ARCHITECTURE rtl OF " + c.entity + " IS\n\n"
            "  type grouptype IS ARRAY (" + n + " DOWNTO 1) OF STD_LOGIC_VECTOR (" + std::to_string(size) + " DOWNTO 1);\n"
            "  type positiontype IS ARRAY (" + n + " DOWNTO 1) OF " + pos_type + ";\n\n"
            "  signal grp : grouptype;\n  signal position : positiontype;\n"
            "  signal sig, sel : STD_LOGIC_VECTOR (" + n + " DOWNTO 1);\n";
    if (c.pipelined)
        text += "  signal positionff : positiontype;\n  signal selff : STD_LOGIC_VECTOR (" + n + " DOWNTO 1);\n";
    if (c.is_signed)
        text += "\n  component nfx_sgnpstn\n  GENERIC (offset : integer := 0; width : positive := 5);\n"
                "  PORT (\n        signbit : IN STD_LOGIC;\n        inbus : IN STD_LOGIC_VECTOR (4 DOWNTO 1);\n"
                "        position : OUT STD_LOGIC_VECTOR (width DOWNTO 1)\n       );\n  end component;\n";
    else
        text += "\n  component nfx_usgnpos\n  GENERIC (start : integer := 10);\n"
                "  PORT (\n        ingroup : IN STD_LOGIC_VECTOR (6 DOWNTO 1);\n"
                "        position : OUT STD_LOGIC_VECTOR (6 DOWNTO 1)\n       );\n  end component;\n";
    text += "\nBEGIN\n\n";
    const std::string sign = "frac(" + std::to_string(c.width) + ")";
    for (int g = 1; g <= count; ++g) {
        const std::string gs = std::to_string(g);
        const std::string start = std::to_string((g - 1) * size);
        text += "  grp(" + gs + ") <= " + group_list[static_cast<size_t>(g - 1)] + ";\n";
        if (c.is_signed)
            text += "  pos" + gs + ": nfx_sgnpstn\n  GENERIC MAP (offset=>" + start + ",width=>" + std::to_string(pw) +
                    ")\n  PORT MAP (signbit=>" + sign + ",inbus=>grp(" + gs + "),position=>position(" + gs + "));\n";
        else
            text += "  pos" + gs + ": nfx_usgnpos\n  GENERIC MAP (start=>" + start + ")\n  PORT MAP (ingroup=>grp(" + gs +
                    "),position=>position(" + gs + "));\n";
        text += "  sig(" + gs + ") <= ";
        for (int b = size; b >= 1; --b) {
            const std::string bit = "grp(" + gs + ")(" + std::to_string(b) + ")";
            text += (b < size ? " OR " : "") + (c.is_signed ? "(" + bit + " XOR " + sign + ")" : bit);
        }
        text += ";\n\n";
    }
    // the first significant group from the top
    text += "  sel(1) <= sig(1);\n";
    std::string above = "sig(1)";
    for (int g = 2; g <= count; ++g) {
        const std::string gs = std::to_string(g);
        text += "  sel(" + gs + ") <= sig(" + gs + ") AND NOT(" + above + ");\n";
        above += " OR sig(" + gs + ")";
    }
    std::string pos = "position", chosen = "sel";
    if (c.pipelined) {
        pos = "positionff";
        chosen = "selff";
        text += "\n  pca: PROCESS (sysclk, reset)\n  BEGIN\n    IF (reset = '1') THEN\n"
                "      FOR k IN 1 TO " + n + " LOOP\n        positionff(k) <= conv_std_logic_vector (0," +
                std::to_string(pw) + ");\n      END LOOP;\n      selff <= conv_std_logic_vector (0," + n + ");\n"
                "    ELSIF (rising_edge(sysclk)) THEN\n      IF (enable = '1') THEN\n"
                "        positionff <= position;\n        selff <= sel;\n      END IF;\n    END IF;\n  END PROCESS;\n";
    }
    text += "\n";
    for (int b = 1; b <= 6; ++b) {
        const std::string bs = std::to_string(b);
        text += "  count(" + bs + ") <= ";
        if (b > pw) {
            text += "'0';\n";
            continue;
        }
        for (int g = 1; g <= count; ++g) {
            const std::string gs = std::to_string(g);
            text += std::string(g > 1 ? " OR\n              " : "") + "(" + pos + "(" + gs + ")(" + bs + ") AND " +
                    chosen + "(" + gs + "))";
        }
        text += ";\n";
    }
    return text + "\nEND rtl;\n\n";
}

Counter unsigned_counter(int width)
{
    const std::string w = std::to_string(width);
    return {"nfx_cntusgn" + w, width, false, false,
            {"Function: Count leading bits in an", continued_line("unsigned " + w + " bit number")}};
}

}  // namespace

std::string vhdl_unsigned_counter(int width) { return counter_text(unsigned_counter(width)); }

std::string vhdl_signed_counter(int width)
{
    const std::string w = std::to_string(width);
    return counter_text({"nfx_cntsgn" + w, width, true, false,
                         {"Function: Count leading bits in a signed", continued_line(w + " bit number")}});
}

std::string vhdl_unsigned_counter64(bool pipelined)
{
    return counter_text({pipelined ? "nfx_cntuspipe64" : "nfx_cntuscomb64", 64, false, pipelined,
                         {"Function: Count leading bits in an", continued_line("unsigned 64 bit number")}});
}

std::string vhdl_nfx_usgnpos()
{
    std::string text = std::string(SIGNED_CONTEXT) +
                       banner_box("--", COMPILER_TITLE, "NFX_USGNPOS.VHD",
                                  {"Function: Leading 0/1s for a small", continued_line("unsigned number")}) +
                       "\nENTITY nfx_usgnpos IS\nGENERIC (start : integer := 10);\nPORT (\n"
                       "      ingroup : IN STD_LOGIC_VECTOR (6 DOWNTO 1);\n"
                       "      position : OUT STD_LOGIC_VECTOR (6 DOWNTO 1)\n     );\nEND nfx_usgnpos;\n\n"
                       "ARCHITECTURE rtl OF nfx_usgnpos IS\n\nBEGIN\n\n"
                       "  ptab: PROCESS (ingroup)\n  BEGIN\n";
    for (int b = 6; b >= 1; --b)
        text += std::string(b == 6 ? "    IF" : "    ELSIF") + " (ingroup(" + std::to_string(b) +
                ") = '1') THEN\n      position <= conv_std_logic_vector (start+" + std::to_string(6 - b) + ",6);\n";
    return text + "    ELSE\n      position <= conv_std_logic_vector (0,6);\n    END IF;\n  END PROCESS;\n\nEND rtl;\n\n";
}

std::string vhdl_nfx_sgnpstn()
{
    std::string text = UNSIGNED_CONTEXT +
                       banner_box("--", COMPILER_TITLE, "NFX_SGNPSTN.VHD",
                                  {"Function: Leading 0/1s for a small signed", continued_line("number")}) +
                       "\nENTITY nfx_sgnpstn IS\nGENERIC (\n         offset : integer := 0;\n"
                       "         width : positive := 5\n        );\nPORT (\n"
                       "      signbit : IN STD_LOGIC;\n      inbus : IN STD_LOGIC_VECTOR (4 DOWNTO 1);\n"
                       "      position : OUT STD_LOGIC_VECTOR (width DOWNTO 1)\n     );\nEND nfx_sgnpstn;\n\n"
                       "ARCHITECTURE rtl OF nfx_sgnpstn IS\n\n"
                       "  signal differs : STD_LOGIC_VECTOR (4 DOWNTO 1);\n\nBEGIN\n\n"
                       "  -- the bits that differ from the sign\n"
                       "  gda: FOR k IN 1 TO 4 GENERATE\n    differs(k) <= inbus(k) XOR signbit;\n  END GENERATE;\n\n"
                       "  ptab: PROCESS (differs)\n  BEGIN\n";
    for (int b = 4; b >= 1; --b)
        text += std::string(b == 4 ? "    IF" : "    ELSIF") + " (differs(" + std::to_string(b) +
                ") = '1') THEN\n      position <= conv_std_logic_vector (offset+" + std::to_string(4 - b) + ",width);\n";
    return text + "    ELSE\n      position <= conv_std_logic_vector (0,width);\n    END IF;\n  END PROCESS;\n\nEND rtl;\n\n";
}

}  // namespace mrvfpc_lib
