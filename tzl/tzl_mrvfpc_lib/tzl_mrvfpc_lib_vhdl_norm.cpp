// VHDL base cores that normalise bare mantissas: count the leading bits,
// register count and mantissa, shift; and the combinational rescaling that
// only undoes growth into the headroom bits.
#include "tzl_mrvfpc_lib_text.h"

#include <string>

#include "pm_strutil.h"

namespace mrvfpc_lib {
namespace {

// Builds VHDL source as strings from shared fragments: component declarations, instances and one
// register process, joined into entities whose widths and pipeline depths are VHDL generics. In
// the clocked cores a counter reads the incoming mantissa, its count is registered beside that
// mantissa, and a left shifter takes both, so count and mantissa must stay on the same clock. The
// combinational core has no counter and picks its shift from the top bits instead. Counters and
// shifters are only declared here; their names and ports must agree with the entities they bind
// to, such as those vhdl_left_shifter writes.
const std::string CONTEXT = std::string("\n") + IEEE_CONTEXT + "\n";
// Ends in a semicolon, so it can only stand ahead of further ports in a PORT list.
const char *const CLOCK_PORTS = "      sysclk : IN STD_LOGIC;\n      reset : IN STD_LOGIC;\n      enable : IN STD_LOGIC;\n";

std::string counter_component(const std::string &name, const std::string &width)
{
    return "  component " + name + "\n  PORT (\n        frac : IN STD_LOGIC_VECTOR (" + width +
           " DOWNTO 1);\n        count : OUT STD_LOGIC_VECTOR (6 DOWNTO 1)\n       );\n  end component;\n\n";
}

std::string shifter_component(const std::string &name, int width, bool pipelined)
{
    const std::string w = std::to_string(width);
    // The shift port is 5 bits for width 32 and 6 otherwise, the same rule shifter_text uses for
    // the entity. If one side changes alone, the component no longer matches the entity of that
    // name.
    return "  component " + name + "\n  PORT (\n" + (pipelined ? CLOCK_PORTS : "") +
           "        inbus : IN STD_LOGIC_VECTOR (" + w + " DOWNTO 1);\n        shift : IN STD_LOGIC_VECTOR (" +
           (width == 32 ? "5" : "6") + " DOWNTO 1);\n        outbus : OUT STD_LOGIC_VECTOR (" + w +
           " DOWNTO 1)\n       );\n  end component;\n\n";
}

std::string shifter_instance(const std::string &label, const std::string &name, bool pipelined,
                             const std::string &in, const std::string &shift, const std::string &out)
{
    // The clock signals are mapped only for a pipelined shifter, since the combinational entity
    // has no such ports.
    return "    " + label + ": " + name + "\n    PORT MAP (" +
           (pipelined ? "sysclk=>sysclk,reset=>reset,enable=>enable,\n              " : "") + "inbus=>" + in +
           ",shift=>" + shift + ",\n              outbus=>" + out + ");\n";
}

// The count and input registers, as every normaliser loads them.
std::string count_registers(const std::string &width, const std::string &extra_clear, const std::string &extra_load)
{
    // One process loads count and fracin on the same enabled edge, so countff belongs to fracff.
    // The extra_clear and extra_load lines go into the reset and load branches; nfx_normus64 uses
    // them to add fracdelff, a second mantissa delay.
    return "  pna: PROCESS (sysclk, reset)\n  BEGIN\n    IF (reset = '1') THEN\n"
           "      countff <= \"000000\";\n      fracff <= conv_std_logic_vector (0," + width + ");\n" + extra_clear +
           "    ELSIF (rising_edge(sysclk)) THEN\n      IF (enable = '1') THEN\n"
           "        countff <= count;\n        fracff <= fracin;\n" + extra_load +
           "      END IF;\n    END IF;\n  END PROCESS;\n\n";
}

// fracout follows fracin by one enabled clock when normspeed is 1 and by two when it is higher,
// because the pipelined shifter adds a register. countout comes one clock after fracin in both
// cases, so at normspeed 2 an exponent corrected with it has to wait one more clock for the
// mantissa.
std::string normaliser3236(const std::string &entity, const std::string &kind, const std::string &counter_prefix)
{
    std::string text = CONTEXT +
                       banner_box("--", COMPILER_TITLE, to_upper_case(entity) + ".VHD",
                                  {"Function: Normalize 32 or 36 bit " + kind, continued_line("mantissa")}) +
                       "\nENTITY " + entity + " IS\nGENERIC (\n         mantissa : positive := 32;\n"
                       "         normspeed : positive := 1\n        );\nPORT (\n" + CLOCK_PORTS +
                       "      fracin : IN STD_LOGIC_VECTOR (mantissa DOWNTO 1);\n"
                       "      countout : OUT STD_LOGIC_VECTOR (6 DOWNTO 1);\n"
                       "      fracout : OUT STD_LOGIC_VECTOR (mantissa DOWNTO 1)\n     );\nEND " + entity + ";\n\n"
                       "ARCHITECTURE rtl OF " + entity + " IS\n\n"
                       "  signal count, countff : STD_LOGIC_VECTOR (6 DOWNTO 1);\n"
                       "  signal fracff : STD_LOGIC_VECTOR (mantissa DOWNTO 1);\n\n" +
                       counter_component(counter_prefix + "32", "32") + counter_component(counter_prefix + "36", "36") +
                       shifter_component("nfx_lsftcomb32", 32, false) + shifter_component("nfx_lsftcomb36", 36, false) +
                       shifter_component("nfx_lsftpipe32", 32, true) + shifter_component("nfx_lsftpipe36", 36, true) +
                       "BEGIN\n\n" + count_registers("mantissa", "", "");
    // Both widths go into the text and the mantissa generic decides which one is elaborated, so a
    // further width needs its own counter, shifters and branch.
    for (const char *w : {"32", "36"}) {
        // The 32 bit shifter has a 5 bit shift port and VHDL wants equal widths in a port map, so
        // the top count bit is left off there.
        const std::string shift = std::string(w) == "32" ? "countff(5 DOWNTO 1)" : "countff";
        text += std::string("  gm") + w + ": IF (mantissa = " + w + ") GENERATE\n"
                "    ccnt: " + counter_prefix + w + "\n    PORT MAP (frac=>fracin,count=>count);\n"
                "    gsc: IF (normspeed = 1) GENERATE\n" +
                shifter_instance("  shf", std::string("nfx_lsftcomb") + w, false, "fracff", shift, "fracout") +
                "    END GENERATE;\n    gsp: IF (normspeed > 1) GENERATE\n" +
                shifter_instance("  shf", std::string("nfx_lsftpipe") + w, true, "fracff", shift, "fracout") +
                "    END GENERATE;\n  END GENERATE;\n\n";
    }
    return text + "  countout <= countff;\n\nEND rtl;\n\n";
}

}  // namespace

std::string vhdl_nfx_normusgn3236() { return normaliser3236("nfx_normusgn3236", "unsigned", "nfx_cntusgn"); }

// Signed and unsigned versions share all their text except the entity name, the banner word and
// the counter, so the counter alone decides how leading bits are judged.
std::string vhdl_nfx_normsgn3236() { return normaliser3236("nfx_normsgn3236", "signed", "nfx_cntsgn"); }

std::string vhdl_nfx_normus64()
{
    // fracout follows fracin by as many clocks as pipes says: fracff alone, then the pipelined
    // shifter, then fracdelff as well. With pipes 3 the counter has a register of its own, so
    // countff falls one clock behind fracff and pairs with fracdelff instead. countout then takes
    // count ahead of countff, which keeps it one clock behind fracin at each setting; nfx_normfp2x
    // relies on that when it subtracts the count.
    return CONTEXT +
           banner_box("--", COMPILER_TITLE, "NFX_NORMUS64.VHD",
                      {"Function: Normalize 64 bit unsigned", continued_line("mantissa")}) +
           "\nENTITY nfx_normus64 IS\nGENERIC (pipes : positive := 1);\nPORT (\n" + CLOCK_PORTS +
           "      fracin : IN STD_LOGIC_VECTOR (64 DOWNTO 1);\n"
           "      countout : OUT STD_LOGIC_VECTOR (6 DOWNTO 1);\n"
           "      fracout : OUT STD_LOGIC_VECTOR (64 DOWNTO 1)\n     );\nEND nfx_normus64;\n\n"
           "ARCHITECTURE rtl OF nfx_normus64 IS\n\n"
           "  signal count, countff : STD_LOGIC_VECTOR (6 DOWNTO 1);\n"
           "  signal fracff, fracdelff : STD_LOGIC_VECTOR (64 DOWNTO 1);\n\n" +
           counter_component("nfx_cntuscomb64", "64") +
           "  component nfx_cntuspipe64\n  PORT (\n" + CLOCK_PORTS +
           "        frac : IN STD_LOGIC_VECTOR (64 DOWNTO 1);\n        count : OUT STD_LOGIC_VECTOR (6 DOWNTO 1)\n"
           "       );\n  end component;\n\n" +
           shifter_component("nfx_lsftcomb64", 64, false) + shifter_component("nfx_lsftpipe64", 64, true) +
           "BEGIN\n\n"
           "  -- the count and the mantissa registered together (pipes 3: the count\n"
           "  -- once more after the registered counter, the mantissa twice)\n" +
           count_registers("64", "      fracdelff <= conv_std_logic_vector (0,64);\n", "        fracdelff <= fracff;\n") +
           "  gpa: IF (pipes < 3) GENERATE\n"
           "    ccnt: nfx_cntuscomb64\n    PORT MAP (frac=>fracin,count=>count);\n"
           "    countout <= countff;\n  END GENERATE;\n\n"
           "  gpb: IF (pipes = 1) GENERATE\n" +
           shifter_instance("shf", "nfx_lsftcomb64", false, "fracff", "countff", "fracout") +
           "  END GENERATE;\n\n"
           "  gpc: IF (pipes = 2) GENERATE\n" +
           shifter_instance("shf", "nfx_lsftpipe64", true, "fracff", "countff", "fracout") +
           "  END GENERATE;\n\n"
           "  gpd: IF (pipes = 3) GENERATE\n"
           "    ccnt: nfx_cntuspipe64\n    PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n"
           "              frac=>fracin,count=>count);\n"
           "    countout <= count;\n" +
           shifter_instance("shf", "nfx_lsftpipe64", true, "fracdelff", "countff", "fracout") +
           "  END GENERATE;\n\nEND rtl;\n\n";
}

std::string vhdl_nfx_scmul3236()
{
    std::string text = CONTEXT +
                       banner_box("--", COMPILER_TITLE, "NFX_SCMUL3236.VHD",
                                  {"Function: Scale (normalized for overflow", continued_line("only) a 32 or 36 bit mantissa")}) +
                       "\nENTITY nfx_scmul3236 IS\nGENERIC (mantissa : positive := 32);\nPORT (\n"
                       "      frac : IN STD_LOGIC_VECTOR (mantissa DOWNTO 1);\n"
                       "      scaled : OUT STD_LOGIC_VECTOR (mantissa DOWNTO 1);\n"
                       "      count : OUT STD_LOGIC_VECTOR (3 DOWNTO 1)\n     );\nEND nfx_scmul3236;\n\n"
                       "ARCHITECTURE rtl OF nfx_scmul3236 IS\n\nBEGIN\n\n"
                       "  -- shift until the first bit that differs from the sign is below it,\n"
                       "  -- by four at most\n"
                       "  psa: PROCESS (frac)\n  BEGIN\n";
    // Zero fill for the low end, indexed by the shift. Entry 0 is not read, because a shift of 0
    // copies frac whole.
    const char *const zeros[] = {"", "'0'", "\"00\"", "\"000\"", "\"0000\""};
    // Four minus the shift: a mantissa that has grown right up to the sign reports 4, and one that
    // took the full shift reports 0.
    const char *const counts[] = {"\"100\"", "\"011\"", "\"010\"", "\"001\"", "\"000\""};
    // The branches test from the top bit down, so the first differing bit decides. With top bits
    // 0001 the test at mantissa-3 succeeds, the shift is 2 and count is 010.
    for (int shift = 0; shift <= 4; ++shift) {
        const std::string s = std::to_string(shift);
        // The shift by 4 has no test and becomes the ELSE, so a mantissa whose leading bit lies
        // lower still moves by 4 and stays unnormalised.
        if (shift < 4)
            text += std::string(shift == 0 ? "    IF" : "    ELSIF") + " (frac(mantissa-" + std::to_string(shift + 1) +
                    ") /= frac(mantissa)) THEN\n";
        else
            text += "    ELSE\n";
        // The sign is kept and the bits dropped below it all equal the sign, so no value is lost.
        // The parts must add up to mantissa bits: for a shift of 2 that is 1 sign bit, mantissa-3
        // kept bits and 2 zeros.
        text += shift == 0 ? "      scaled <= frac;\n"
                           : "      scaled <= frac(mantissa) & frac(mantissa-" + std::to_string(shift + 1) + " DOWNTO 1) & " +
                                 zeros[shift] + ";\n";
        text += std::string("      count <= ") + counts[shift] + ";\n";
    }
    return text + "    END IF;\n  END PROCESS;\n\nEND rtl;\n\n";
}

}  // namespace mrvfpc_lib
