// The square roots of the datapath section: fp_sqr on IEEE single and
// dp_sqr on IEEE double.  Both share one combinational root block (a
// restoring digit-by-digit root of the significand, rounded to nearest,
// and the special values); the result then passes a register chain as
// long as the compiler's latency for the function.
#include "tzl_mrvfpc_lib_ext_text.h"

#include <string>

#include "tzl_mrvfpc_lib_text.h"
#include "tzl_mrvfpc_lib_vlg_text.h"

namespace mrvfpc_lib {
namespace {

// Only the context clause, kept apart from the body because a banner goes between the two. It is
// written three times, before the root block and before each of the two cores, as each entity
// needs its own.
const char *const VHDL_FPROOT = R"(
LIBRARY ieee;
USE ieee.std_logic_1164.all;
USE ieee.numeric_std.all;

)";

// Halving the exponent needs an even one, so an odd exponent lends a factor of two to the
// significand. MOD yields 1 for negative odd values too, and (ex - odd) then halves exactly: for
// 0.5, ex = -1 gives -1. Each loop step takes two radicand bits and tries 4*root + 1, the cost of
// appending a 1. For 2.25 the radicand starts 10, 01: 2 >= 1 leaves 1 and root 1, then 5 >= 5
// leaves 0 and root 11, which is 1.5.
const char *const VHDL_FPROOT_BODY = R"(
ENTITY nfx_fproot IS
GENERIC (
         expwidth : positive := 8; -- IEEE exponent field
         manwidth : positive := 23 -- IEEE fraction field
        );
PORT (
      signin : IN STD_LOGIC;
      exponentin : IN STD_LOGIC_VECTOR (expwidth DOWNTO 1);
      mantissain : IN STD_LOGIC_VECTOR (manwidth DOWNTO 1);
      signout : OUT STD_LOGIC;
      exponentout : OUT STD_LOGIC_VECTOR (expwidth DOWNTO 1);
      mantissaout : OUT STD_LOGIC_VECTOR (manwidth DOWNTO 1);
      nanout : OUT STD_LOGIC
     );
END nfx_fproot;

ARCHITECTURE rtl OF nfx_fproot IS

  constant bias : integer := 2**(expwidth-1) - 1;

BEGIN

  proot: PROCESS (signin, exponentin, mantissain)
    -- the significand, doubled for an odd exponent, over as many zeros
    VARIABLE radicand : unsigned (2*manwidth+3 DOWNTO 0);
    VARIABLE root : unsigned (manwidth+1 DOWNTO 0);
    VARIABLE remainder, trial : unsigned (manwidth+5 DOWNTO 0);
    VARIABLE mag : unsigned (manwidth+1 DOWNTO 0);
    VARIABLE ex, odd : integer;
  BEGIN
    ex := to_integer(unsigned(exponentin)) - bias;
    IF (ex MOD 2 = 0) THEN
      odd := 0;
    ELSE
      odd := 1;
    END IF;
    radicand := (others => '0');
    radicand(2*manwidth+2+odd DOWNTO manwidth+2+odd) := '1' & unsigned(mantissain);
    root := (others => '0');
    remainder := (others => '0');
    FOR k IN manwidth+1 DOWNTO 0 LOOP
      remainder := shift_left(remainder,2);
      remainder(1 DOWNTO 0) := radicand(2*k+1 DOWNTO 2*k);
      trial := resize(root & "01",manwidth+6);
      IF (remainder >= trial) THEN
        remainder := remainder - trial;
        root := root(manwidth DOWNTO 0) & '1';
      ELSE
        root := root(manwidth DOWNTO 0) & '0';
      END IF;
    END LOOP;
    -- root(0) is the round bit; a root is never half way between two
    mag := '0' & root(manwidth+1 DOWNTO 1);
    IF (root(0) = '1') THEN
      mag := mag + 1;
    END IF;
    ex := (ex - odd)/2 + bias;
    IF (mag(manwidth+1) = '1') THEN
      mag := shift_right(mag,1);
      ex := ex + 1;
    END IF;
    signout <= signin;
    nanout <= '0';
    IF (unsigned(exponentin) = 0) THEN
      -- zeros and denormals: a zero of the operand's sign
      exponentout <= (others => '0');
      mantissaout <= (others => '0');
    ELSIF (unsigned(mantissain) /= 0 AND unsigned(NOT exponentin) = 0) THEN
      exponentout <= (others => '1');
      mantissaout <= (others => '1');
      nanout <= '1';
    ELSIF (signin = '1') THEN
      -- the root of a negative number, -infinity included
      exponentout <= (others => '1');
      mantissaout <= (others => '1');
      nanout <= '1';
    ELSIF (unsigned(NOT exponentin) = 0) THEN
      exponentout <= (others => '1');
      mantissaout <= (others => '0');
    ELSE
      exponentout <= std_logic_vector(to_unsigned(ex,expwidth));
      mantissaout <= std_logic_vector(mag(manwidth-1 DOWNTO 0));
    END IF;
  END PROCESS;

END rtl;
)";

// fp_sqr or dp_sqr: the root block, then `latency` registers of the fields
// and the NaN flag (nanout and invalidout both read it).
std::string vhdl_root_core(const std::string &name, int expwidth, int manwidth, int latency)
{
    const std::string e = std::to_string(expwidth), m = std::to_string(manwidth);
    // The two extra bits are the sign and the NaN flag. For single the vector has 33 bits: sign in
    // 33, exponent in 32 to 25, fraction in 24 to 2, NaN flag in 1. For double it has 65, with the
    // exponent in 64 to 54 and the fraction in 53 to 2. The same slices pack rootnode and unpack
    // rootff.
    const std::string width = std::to_string(expwidth + manwidth + 2);
    // The name in capitals for the banner's file name; digits and underscores pass unchanged.
    std::string banner_name;
    for (char c : name)
        banner_name += char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    // The input ports feed nfx_fproot directly, so the whole root is computed ahead of the first
    // register, and the delay chain adds cycles without splitting that path. All fields and the
    // flag travel in one vector through one chain, which keeps them in step under reset and
    // enable. The component declarations repeat the entity's generics and ports and must follow
    // any change there; the generic maps then set the real widths. The banner's latency and the
    // chain length come from the same argument and so agree.
    return VHDL_FPROOT +
           banner_box("--", COMPILER_TITLE, banner_name + ".VHD",
                      {std::string("Function: ") + (expwidth == 8 ? "Single" : "Double") + " precision square root",
                       continued_line("Latency = " + std::to_string(latency))}) +
           "\nENTITY " + name + " IS\n"
           "PORT (\n"
           "      sysclk : IN STD_LOGIC;\n"
           "      reset : IN STD_LOGIC;\n"
           "      enable : IN STD_LOGIC;\n"
           "      signin : IN STD_LOGIC;\n"
           "      exponentin : IN STD_LOGIC_VECTOR (" + e + " DOWNTO 1);\n"
           "      mantissain : IN STD_LOGIC_VECTOR (" + m + " DOWNTO 1);\n"
           "      signout : OUT STD_LOGIC;\n"
           "      exponentout : OUT STD_LOGIC_VECTOR (" + e + " DOWNTO 1);\n"
           "      mantissaout : OUT STD_LOGIC_VECTOR (" + m + " DOWNTO 1);\n"
           "      nanout : OUT STD_LOGIC;\n"
           "      invalidout : OUT STD_LOGIC\n"
           "     );\n"
           "END " + name + ";\n\n"
           "ARCHITECTURE rtl OF " + name + " IS\n\n"
           "  signal rootnode, rootff : STD_LOGIC_VECTOR (" + width + " DOWNTO 1);\n\n" +
           component_declaration("nfx_fproot", {"expwidth : positive := 8", "manwidth : positive := 23"},
                                 {"signin : IN STD_LOGIC", "exponentin : IN STD_LOGIC_VECTOR (expwidth DOWNTO 1)",
                                  "mantissain : IN STD_LOGIC_VECTOR (manwidth DOWNTO 1)", "signout : OUT STD_LOGIC",
                                  "exponentout : OUT STD_LOGIC_VECTOR (expwidth DOWNTO 1)",
                                  "mantissaout : OUT STD_LOGIC_VECTOR (manwidth DOWNTO 1)", "nanout : OUT STD_LOGIC"}) +
           component_declaration("nfx_delay",
                                 {"width : positive := 32", "delay : positive := 10", "synthesize : integer := 0"},
                                 clocked_ports({"aa : IN STD_LOGIC_VECTOR (width DOWNTO 1)",
                                                "cc : OUT STD_LOGIC_VECTOR (width DOWNTO 1)"})) +
           "BEGIN\n\n"
           "  sqr: nfx_fproot\n"
           "  GENERIC MAP (expwidth=>" + e + ",manwidth=>" + m + ")\n"
           "  PORT MAP (signin=>signin,exponentin=>exponentin,mantissain=>mantissain,\n"
           "            signout=>rootnode(" + width + "),exponentout=>rootnode(" + width + "-1 DOWNTO " + m +
           "+2),\n"
           "            mantissaout=>rootnode(" + m + "+1 DOWNTO 2),nanout=>rootnode(1));\n\n"
           "  pipe: nfx_delay\n"
           "  GENERIC MAP (width=>" + width + ",delay=>" + std::to_string(latency) + ",synthesize=>0)\n"
           "  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n"
           "            aa=>rootnode,cc=>rootff);\n\n"
           "  signout <= rootff(" + width + ");\n"
           "  exponentout <= rootff(" + width + "-1 DOWNTO " + m + "+2);\n"
           "  mantissaout <= rootff(" + m + "+1 DOWNTO 2);\n"
           "  nanout <= rootff(1);\n"
           "  invalidout <= rootff(1);\n\n"
           "END rtl;\n";
}

// The same algorithm with indices from 1, so the round bit is root[1] and step k reads
// radicand[2*k+2] and radicand[2*k+1]. That bit alone decides the rounding: a tie would be a root
// with an odd last bit, whose square needs 48 fraction bits in single, where the operand has 23.
// The zero test comes first so that -0 yields -0 and not a NaN. Every branch sets both result
// fields, and signout and nanout are set before them, so the block stays combinational and infers
// no latch.
const char *const VERILOG_FPROOT =
    "module nfx_fproot (signin, exponentin, mantissain,\n"
    "  signout, exponentout, mantissaout, nanout);\n\n"
    "  parameter [31:0] expwidth = 8; // IEEE exponent field\n"
    "  parameter [31:0] manwidth = 23; // IEEE fraction field\n"
    "  localparam bias = 2**(expwidth-1) - 1;\n\n"
    "  input signin;\n"
    "  input [expwidth:1] exponentin;\n"
    "  input [manwidth:1] mantissain;\n"
    "  output reg signout;\n"
    "  output reg [expwidth:1] exponentout;\n"
    "  output reg [manwidth:1] mantissaout;\n"
    "  output reg nanout;\n\n"
    "  // the significand, doubled for an odd exponent, over as many zeros\n"
    "  reg [2*manwidth+4:1] radicand;\n"
    "  reg [manwidth+2:1] root, mag;\n"
    "  reg [manwidth+6:1] remainder, trial;\n"
    "  integer ex, odd, k;\n\n"
    "  always @*\n"
    "  begin\n"
    "    ex = {{(32-expwidth){1'b0}}, exponentin} - bias;\n"
    "    odd = ex & 1;\n"
        "    radicand = {{(manwidth+3){1'b0}}, 1'b1, mantissain} << (manwidth + 2 + odd);\n"
    "    root = {(manwidth+2){1'b0}};\n"
    "    remainder = {(manwidth+6){1'b0}};\n"
    "    for (k = manwidth + 1; k >= 0; k = k - 1)\n"
    "    begin\n"
    "      remainder = {remainder[manwidth+4:1], radicand[2*k+2], radicand[2*k+1]};\n"
    "      trial = {2'b00, root, 2'b01};\n"
    "      if (remainder >= trial)\n"
    "      begin\n"
    "        remainder = remainder - trial;\n"
    "        root = {root[manwidth+1:1], 1'b1};\n"
    "      end\n"
    "      else\n"
    "        root = {root[manwidth+1:1], 1'b0};\n"
    "    end\n"
    "    // root[1] is the round bit; a root is never half way between two\n"
    "    mag = {1'b0, root[manwidth+2:2]} + {{(manwidth+1){1'b0}}, root[1]};\n"
    "    ex = (ex - odd) / 2 + bias;\n"
    "    if (mag[manwidth+2] == 1'b1)\n"
    "    begin\n"
    "      mag = mag >> 1;\n"
    "      ex = ex + 1;\n"
    "    end\n"
    "    signout = signin;\n"
    "    nanout = 1'b0;\n"
    "    if (exponentin == 0)\n"
    "    begin\n"
    "      // zeros and denormals: a zero of the operand's sign\n"
    "      exponentout = {expwidth{1'b0}};\n"
    "      mantissaout = {manwidth{1'b0}};\n"
    "    end\n"
    "    else if ((mantissain != 0 && &exponentin) || signin == 1'b1)\n"
    "    begin\n"
    "      // NaN, and the root of a negative number, -infinity included\n"
    "      exponentout = {expwidth{1'b1}};\n"
    "      mantissaout = {manwidth{1'b1}};\n"
    "      nanout = 1'b1;\n"
    "    end\n"
    "    else if (&exponentin)\n"
    "    begin\n"
    "      exponentout = {expwidth{1'b1}};\n"
    "      mantissaout = {manwidth{1'b0}};\n"
    "    end\n"
    "    else\n"
    "    begin\n"
    "      exponentout = ex[expwidth-1:0];\n"
    "      mantissaout = mag[manwidth:1];\n"
    "    end\n"
    "  end\n\n"
    "endmodule\n";

// Builds the Verilog form of vhdl_root_core from the same arguments. Only the words in the banner
// depend on a test of expwidth, 8 meaning single; all sizes in the module follow from the two
// widths.
std::string verilog_root_core(const std::string &name, int expwidth, int manwidth, int latency)
{
    const std::string e = std::to_string(expwidth), m = std::to_string(manwidth);
    // Sign, exponent, fraction and NaN flag in one vector, 33 or 65 bits, laid out as in the VHDL
    // core.
    const std::string width = std::to_string(expwidth + manwidth + 2);
    // Index bounds such as "33-1:23+2" are left as sums for the Verilog tool to work out.
    // nfx_fproot gets its parameters by name, so its defaults of 8 and 23 do not matter here, and
    // the double core overrides both.
    return verilog_core(
        name, COMPILER_TITLE,
        {std::string("Function: ") + (expwidth == 8 ? "Single" : "Double") + " precision square root",
         continued_line("Latency = " + std::to_string(latency))},
        "module " + name + " (sysclk, reset, enable,\n"
        "  signin, exponentin, mantissain,\n"
        "  signout, exponentout, mantissaout, nanout, invalidout);\n\n"
        "  input sysclk;\n"
        "  input reset;\n"
        "  input enable;\n"
        "  input signin;\n"
        "  input [" + e + ":1] exponentin;\n"
        "  input [" + m + ":1] mantissain;\n"
        "  output signout;\n"
        "  output [" + e + ":1] exponentout;\n"
        "  output [" + m + ":1] mantissaout;\n"
        "  output nanout, invalidout;\n\n"
        "  wire [" + width + ":1] rootnode, rootff;\n\n"
        "  nfx_fproot #(.expwidth(" + e + "), .manwidth(" + m + "))\n"
        "  sqr (.signin(signin), .exponentin(exponentin), .mantissain(mantissain),\n"
        "       .signout(rootnode[" + width + "]), .exponentout(rootnode[" + width + "-1:" + m + "+2]),\n"
        "       .mantissaout(rootnode[" + m + "+1:2]), .nanout(rootnode[1]));\n\n"
        "  nfx_delay #(.width(" + width + "), .delay(" + std::to_string(latency) + "), .synthesize(0))\n"
        "  pipe (.sysclk(sysclk), .reset(reset), .enable(enable), .aa(rootnode), .cc(rootff));\n\n"
        "  assign signout = rootff[" + width + "];\n"
        "  assign exponentout = rootff[" + width + "-1:" + m + "+2];\n"
        "  assign mantissaout = rootff[" + m + "+1:2];\n"
        "  assign nanout = rootff[1];\n"
        "  assign invalidout = rootff[1];\n\n"
        "endmodule\n");
}

}  // namespace

std::string vhdl_ext_sqrt_cores()
{
    // The root block is written once, ahead of the two cores that instantiate it; inside
    // vhdl_root_core it would be defined twice. The arguments after each name are exponent width,
    // fraction width and latency. The latencies of 28 and 57 stand here and again in the Verilog
    // function, and a change in one alone would make the two languages differ in timing. The
    // std::string is needed because two character pointers cannot be added.
    return std::string("\n") + VHDL_FPROOT +
           banner_box("--", COMPILER_TITLE, "NFX_FPROOT.VHD",
                      {"Function: Floating point square root", continued_line("(combinational)")}) +
           VHDL_FPROOT_BODY + "\n" + vhdl_root_core("fp_sqr", 8, 23, 28) + "\n" + vhdl_root_core("dp_sqr", 11, 52, 57);
}

std::string verilog_ext_sqrt_cores()
{
    // verilog_core is given the root block's complete module text, as for the other cores, so here
    // no separate context or body is joined by hand. The widths and latencies have to equal those
    // passed in vhdl_ext_sqrt_cores.
    return verilog_core("nfx_fproot", COMPILER_TITLE,
                        {"Function: Floating point square root", continued_line("(combinational)")},
                        VERILOG_FPROOT) +
           verilog_root_core("fp_sqr", 8, 23, 28) + verilog_root_core("dp_sqr", 11, 52, 57);
}

}  // namespace mrvfpc_lib
