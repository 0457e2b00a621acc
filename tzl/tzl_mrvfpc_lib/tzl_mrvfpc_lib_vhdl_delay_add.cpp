// VHDL base cores that balance paths and add fixed-point words: the delay
// lines (register chain or memory shift register) and the pipelined
// adders that hand their sums to the device library's LPM adder, with the
// behavioural adders that the non-synthesis settings of other cores name.
#include "tzl_mrvfpc_lib_text.h"

namespace mrvfpc_lib {
namespace {

const char *const LPM_CONTEXT =
    "LIBRARY ieee;\n"
    "LIBRARY work;\n"
    "LIBRARY lpm;\n"
    "USE lpm.all;\n"
    "USE ieee.std_logic_1164.all;\n"
    "USE ieee.std_logic_unsigned.all;\n"
    "USE ieee.std_logic_arith.all;\n";

// The generics and ports every adder of the library shares.
std::string adder_interface(const std::string &indent, bool with_synthesize)
{
    std::string text = indent + "GENERIC (\n" + indent + "         width : positive := 64;\n" + indent +
                       "         pipes : positive := 1" + (with_synthesize ? ";\n" : "\n");
    if (with_synthesize)
        text += indent + "         synthesize : integer := 0\n";
    return text + indent + "        );\n" + indent + "PORT (\n" + indent +
           "      sysclk : IN STD_LOGIC;\n" + indent + "      reset : IN STD_LOGIC;\n" + indent +
           "      enable : IN STD_LOGIC;\n" + indent + "      aa, bb : IN STD_LOGIC_VECTOR (width DOWNTO 1);\n" +
           indent + "      carryin : IN STD_LOGIC;\n" + indent +
           "      cc : OUT STD_LOGIC_VECTOR (width DOWNTO 1)\n" + indent + "     );\n";
}

}  // namespace

std::string vhdl_lpm_add_sub_component(bool with_carry)
{
    return std::string("  COMPONENT lpm_add_sub\n"
                       "  GENERIC (\n"
                       "           lpm_direction : STRING;\n"
                       "           lpm_hint : STRING;\n"
                       "           lpm_pipeline : NATURAL;\n"
                       "           lpm_type : STRING;\n"
                       "           lpm_width : NATURAL\n"
                       "          );\n"
                       "  PORT (\n"
                       "        dataa : IN STD_LOGIC_VECTOR (lpm_width-1 DOWNTO 0);\n"
                       "        datab : IN STD_LOGIC_VECTOR (lpm_width-1 DOWNTO 0);\n") +
           (with_carry ? "        cin : IN STD_LOGIC;\n" : "") +
           "        clken : IN STD_LOGIC;\n"
           "        aclr : IN STD_LOGIC;\n"
           "        clock : IN STD_LOGIC;\n"
           "        result : OUT STD_LOGIC_VECTOR (lpm_width-1 DOWNTO 0)\n"
           "       );\n"
           "  END COMPONENT;\n\n";
}

namespace {

// An adder built on lpm_add_sub: `pipes` register stages inside the
// primitive, cleared by `reset` and advanced on enabled edges.
std::string lpm_adder(const std::string &entity, const std::string &title, const std::string &name)
{
    return std::string("\n") + LPM_CONTEXT + "\n" +
           banner_box("--", title, name, {"Function: Synthesizable " +
                                          std::string(entity == "dp_adds" ? "Fixed Point Adder" : "Pipelined Adder")}) +
           "\n"
           "ENTITY " + entity + " IS\n" + adder_interface("", false) + "END " + entity + ";\n"
           "\n"
           "ARCHITECTURE syn OF " + entity + " IS\n"
           "\n" +
           vhdl_lpm_add_sub_component(true) +
           "BEGIN\n"
           "\n"
           "  addtwo: lpm_add_sub\n"
           "  GENERIC MAP (\n"
           "               lpm_direction => \"ADD\",\n"
           "               lpm_hint => \"ONE_INPUT_IS_CONSTANT=NO,CIN_USED=YES\",\n"
           "               lpm_pipeline => pipes,\n"
           "               lpm_type => \"LPM_ADD_SUB\",\n"
           "               lpm_width => width\n"
           "              )\n"
           "  PORT MAP (\n"
           "            dataa => aa,\n"
           "            datab => bb,\n"
           "            cin => carryin,\n"
           "            clken => enable,\n"
           "            aclr => reset,\n"
           "            clock => sysclk,\n"
           "            result => cc\n"
           "           );\n"
           "\n"
           "END syn;\n"
           "\n";
}

// The behavioural adder: the sum enters a chain of `pipes` registers.
std::string behavioural_adder(const std::string &entity, const std::string &name)
{
    return std::string("\n") + IEEE_CONTEXT + "\n" +
           banner_box("--", COMPILER_TITLE, name, {"Function: Behavioural Pipelined Adder"}) +
           "\n"
           "ENTITY " + entity + " IS\n" + adder_interface("", false) + "END " + entity + ";\n"
           "\n"
           "ARCHITECTURE rtl OF " + entity + " IS\n"
           "\n"
           "  type pipetype IS ARRAY (pipes DOWNTO 1) OF STD_LOGIC_VECTOR (width DOWNTO 1);\n"
           "\n"
           "  signal sumff : pipetype;\n"
           "  signal carryvec : STD_LOGIC_VECTOR (width DOWNTO 1);\n"
           "\n"
           "BEGIN\n"
           "\n"
           "  carryvec(1) <= carryin;\n"
           "  gza: FOR k IN 2 TO width GENERATE\n"
           "    carryvec(k) <= '0';\n"
           "  END GENERATE;\n"
           "\n"
           "  paa: PROCESS (sysclk, reset)\n"
           "  BEGIN\n"
           "    IF (reset = '1') THEN\n"
           "      FOR k IN 1 TO pipes LOOP\n"
           "        sumff(k) <= conv_std_logic_vector (0,width);\n"
           "      END LOOP;\n"
           "    ELSIF (rising_edge(sysclk)) THEN\n"
           "      IF (enable = '1') THEN\n"
           "        sumff(1) <= aa + bb + carryvec;\n"
           "        FOR k IN 2 TO pipes LOOP\n"
           "          sumff(k) <= sumff(k-1);\n"
           "        END LOOP;\n"
           "      END IF;\n"
           "    END IF;\n"
           "  END PROCESS;\n"
           "\n"
           "  cc <= sumff(pipes);\n"
           "\n"
           "END rtl;\n"
           "\n";
}

std::vector<std::string> delay_function_lines()
{
    return {"Function: Delay an arbitrary width an", continued_line("arbitrary number of stages")};
}

}  // namespace

std::string vhdl_dp_adds() { return lpm_adder("dp_adds", "DOUBLE PRECISION CORE LIBRARY", "DP_ADDS.VHD"); }

std::string vhdl_nfx_addpipes() { return lpm_adder("nfx_addpipes", COMPILER_TITLE, "NFX_ADDPIPES.VHD"); }

std::string vhdl_dp_fxadd()
{
    const std::string port_map =
        "  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n"
        "            aa=>aa,bb=>bb,carryin=>carryin,\n"
        "            cc=>cc);\n";
    return std::string("\n") + IEEE_CONTEXT + "\n" +
           banner_box("--", "FLOATING POINT CORE LIBRARY", "FP_FXADD.VHD", {"Function: Generic Fixed Point Adder"}) +
           "\n"
           "ENTITY dp_fxadd IS\n" + adder_interface("", true) + "END dp_fxadd;\n"
           "\n"
           "ARCHITECTURE rtl OF dp_fxadd IS\n"
           "\n"
           "  component dp_addb\n" + adder_interface("  ", false) + "  end component;\n"
           "\n"
           "  component dp_adds\n" + adder_interface("  ", false) + "  end component;\n"
           "\n"
           "BEGIN\n"
           "\n"
           "  gaa: IF (synthesize = 0) GENERATE\n"
           "    addone: dp_addb\n"
           "    GENERIC MAP (width=>width,pipes=>pipes)\n" + port_map +
           "  END GENERATE;\n"
           "\n"
           "  gab: IF (synthesize = 1) GENERATE\n"
           "    addtwo: dp_adds\n"
           "    GENERIC MAP (width=>width,pipes=>pipes)\n" + port_map +
           "  END GENERATE;\n"
           "\n"
           "END rtl;\n"
           "\n";
}

std::string vhdl_dp_addb() { return behavioural_adder("dp_addb", "DP_ADDB.VHD"); }

std::string vhdl_nfx_addpipeb() { return behavioural_adder("nfx_addpipeb", "NFX_ADDPIPEB.VHD"); }

std::string vhdl_nfx_delmem()
{
    std::vector<std::string> lines = delay_function_lines();
    lines.push_back("Note: this code selkie generated");
    return "\n"
           "LIBRARY ieee;\n"
           "USE ieee.std_logic_1164.all;\n"
           "\n"
           "LIBRARY morvane_pm;\n"
           "USE morvane_pm.all;\n"
           "\n" +
           banner_box("--", COMPILER_TITLE, "NFX_DELMEM.VHD", lines) +
           "\n"
           "ENTITY nfx_delmem IS\n"
           "GENERIC (\n"
           "         width : positive := 79;\n"
           "         delay : positive := 7\n"
           "        );\n"
           "PORT (\n"
           "      sysclk : IN STD_LOGIC;\n"
           "      enable : IN STD_LOGIC;\n"
           "      aa : IN STD_LOGIC_VECTOR (width DOWNTO 1);\n"
           "      cc : OUT STD_LOGIC_VECTOR (width DOWNTO 1)\n"
           "     );\n"
           "END nfx_delmem;\n"
           "\n"
           "ARCHITECTURE SYN OF nfx_delmem IS\n"
           "\n"
           "  COMPONENT mrvshift_taps\n"
           "  GENERIC (\n"
           "           lpm_hint : STRING;\n"
           "           lpm_type : STRING;\n"
           "           number_of_taps : NATURAL;\n"
           "           tap_distance : NATURAL;\n"
           "           width : NATURAL\n"
           "          );\n"
           "  PORT (\n"
           "        taps : OUT STD_LOGIC_VECTOR (width-1 DOWNTO 0);\n"
           "        clken : IN STD_LOGIC;\n"
           "        clock : IN STD_LOGIC;\n"
           "        shiftout : OUT STD_LOGIC_VECTOR (width-1 DOWNTO 0);\n"
           "        shiftin : IN STD_LOGIC_VECTOR (width-1 DOWNTO 0)\n"
           "       );\n"
           "  END COMPONENT;\n"
           "\n"
           "BEGIN\n"
           "\n"
           "  delcore: mrvshift_taps\n"
           "  GENERIC MAP (\n"
           "               lpm_hint => \"RAM_BLOCK_TYPE=M512\",\n"
           "               lpm_type => \"mrvshift_taps\",\n"
           "               number_of_taps => 1,\n"
           "               tap_distance => delay,\n"
           "               width => width\n"
           "              )\n"
           "  PORT MAP (\n"
           "            taps => OPEN,\n"
           "            clken => enable,\n"
           "            clock => sysclk,\n"
           "            shiftout => cc,\n"
           "            shiftin => aa\n"
           "           );\n"
           "\n"
           "END SYN;\n"
           "\n";
}

std::string vhdl_nfx_delay()
{
    return std::string("\n") + IEEE_CONTEXT + "\n" + banner_box("--", COMPILER_TITLE, "NFX_DELAY.VHD", delay_function_lines()) +
           "\n"
           "ENTITY nfx_delay IS\n"
           "GENERIC (\n"
           "         width : positive := 32;\n"
           "         delay : positive := 10;\n"
           "         synthesize : integer := 0\n"
           "        );\n"
           "PORT (\n"
           "      sysclk : IN STD_LOGIC;\n"
           "      reset : IN STD_LOGIC;\n"
           "      enable : IN STD_LOGIC;\n"
           "      aa : IN STD_LOGIC_VECTOR (width DOWNTO 1);\n"
           "      cc : OUT STD_LOGIC_VECTOR (width DOWNTO 1)\n"
           "     );\n"
           "END nfx_delay;\n"
           "\n"
           "ARCHITECTURE rtl OF nfx_delay IS\n"
           "\n"
           "  type delfftype IS ARRAY (delay DOWNTO 1) OF STD_LOGIC_VECTOR (width DOWNTO 1);\n"
           "\n"
           "  signal delff : delfftype;\n"
           "\n"
           "  component nfx_delmem\n"
           "  GENERIC (\n"
           "           width : positive := 64;\n"
           "           delay : positive := 18\n"
           "          );\n"
           "  PORT (\n"
           "        sysclk : IN STD_LOGIC;\n"
           "        enable : IN STD_LOGIC;\n"
           "        aa : IN STD_LOGIC_VECTOR (width DOWNTO 1);\n"
           "        cc : OUT STD_LOGIC_VECTOR (width DOWNTO 1)\n"
           "       );\n"
           "  end component;\n"
           "\n"
           "BEGIN\n"
           "\n"
           "  -- one register, or a chain of them\n"
           "  gra: IF (delay < 5 OR synthesize = 0) GENERATE\n"
           "    pda: PROCESS (sysclk, reset)\n"
           "    BEGIN\n"
           "      IF (reset = '1') THEN\n"
           "        FOR k IN 1 TO delay LOOP\n"
           "          delff(k) <= conv_std_logic_vector (0,width);\n"
           "        END LOOP;\n"
           "      ELSIF (rising_edge(sysclk)) THEN\n"
           "        IF (enable = '1') THEN\n"
           "          delff(1) <= aa;\n"
           "          FOR k IN 2 TO delay LOOP\n"
           "            delff(k) <= delff(k-1);\n"
           "          END LOOP;\n"
           "        END IF;\n"
           "      END IF;\n"
           "    END PROCESS;\n"
           "    cc <= delff(delay);\n"
           "  END GENERATE;\n"
           "\n"
           "  -- long delays in memory\n"
           "  gma: IF (delay >= 5 AND synthesize = 1) GENERATE\n"
           "    dmem: nfx_delmem\n"
           "    GENERIC MAP (width=>width,delay=>delay)\n"
           "    PORT MAP (sysclk=>sysclk,enable=>enable,\n"
           "              aa=>aa,cc=>cc);\n"
           "  END GENERATE;\n"
           "\n"
           "END rtl;\n"
           "\n";
}

}  // namespace mrvfpc_lib
