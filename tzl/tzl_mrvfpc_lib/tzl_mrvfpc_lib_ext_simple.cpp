// The simple cores of the datapath section: Long addition, subtraction and
// multiplication, and on IEEE single and double values the scaling by a
// power of two, the absolute value and the negation.
//
// Every core registers its inputs on the first enabled clock edge and its
// result on the last, clears every register on reset and holds them all
// while enable is low.  The IEEE cores keep infinities and NaNs (their
// fraction included) and read a zero exponent field as zero, denormals
// included, as the casts into the internal formats do; fabs and negation
// change the sign bit alone and pass everything else through.
#include <string>
#include <vector>

#include "tzl_mrvfpc_lib_ext_text.h"
#include "tzl_mrvfpc_lib_text.h"
#include "tzl_mrvfpc_lib_vlg_text.h"

namespace mrvfpc_lib {
namespace {

// The context lines of the cores that compute in numeric_std's types.
const char *const NUMERIC_CONTEXT =
    "LIBRARY ieee;\n"
    "USE ieee.std_logic_1164.all;\n"
    "USE ieee.numeric_std.all;\n";

// Plain character arithmetic moves a to z alone, whatever the locale, so digits and underscores
// stay: "fp_ldexp" gives "FP_LDEXP". The result goes into the banner's file name; the entity keeps
// the lower case name.
std::string upper(const std::string &name)
{
    std::string text;
    for (char c : name)
        text += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return text;
}

// Wraps one entity with its architecture as a unit that can stand anywhere in the library text. A
// VHDL context clause covers only the design unit that follows it, so the LIBRARY and USE lines
// are repeated here for each core; without them a core would not find STD_LOGIC or unsigned. The
// leading newline keeps the unit apart from the text before it.
std::string vhdl_unit(const std::string &name, const std::vector<std::string> &function_lines,
                      const std::string &body)
{
    return std::string("\n") + NUMERIC_CONTEXT + "\n" +
           banner_box("--", COMPILER_TITLE, upper(name) + ".VHD", function_lines) + "\n" + body + "\n";
}

// --- Long arithmetic ---------------------------------------------------------

std::string vhdl_long_core(bool adder)
{
    const std::string name = adder ? "nfx_alulong" : "nfx_mullong";
    // The add and subtract wrap modulo 2**32, and unsigned arithmetic gives the same bits as two's
    // complement. The numeric_std product is 64 bits wide, so resize keeps the low 32, which are
    // also right for signed operands: -1 * 3 is FFFFFFFF * 3 = 2FFFFFFFD, cut to FFFFFFFD, which
    // is -3. The choice reads addsubff and not the port, because the operands it belongs to are by
    // then in aaff and bbff.
    const std::string result =
        adder ? "          IF (addsubff = '0') THEN\n"
                "            resultff <= std_logic_vector (unsigned(aaff) + unsigned(bbff));\n"
                "          ELSE\n"
                "            resultff <= std_logic_vector (unsigned(aaff) - unsigned(bbff));\n"
                "          END IF;\n"
              : "          resultff <= std_logic_vector (resize (unsigned(aaff) * unsigned(bbff), 32));\n";
    // Signal assignments in a clocked process read the values from before the edge, so the three
    // steps form a pipeline: operands into aaff and bbff, then resultff, then ccff. That makes the
    // latency of 3 in the banner; a stage added or removed must change both. The adder's extra
    // input shows up in four places (port, signal, reset, clocked copy), which have to stay
    // together. Each choice stands in parentheses because + binds tighter than ?:.
    return vhdl_unit(
        name,
        {adder ? "Function: Long (32 bit) add or subtract" : "Function: Long (32 bit) multiply",
         continued_line("latency 3")},
        "ENTITY " + name +
            " IS\n"
            "PORT (\n"
            "      sysclk : IN STD_LOGIC;\n"
            "      reset : IN STD_LOGIC;\n"
            "      enable : IN STD_LOGIC;\n" +
            (adder ? "      addsub : IN STD_LOGIC;\n" : "") +
            "      aa, bb : IN STD_LOGIC_VECTOR (32 DOWNTO 1);\n"
            "      cc : OUT STD_LOGIC_VECTOR (32 DOWNTO 1)\n"
            "     );\n"
            "END " + name + ";\n"
            "\n"
            "ARCHITECTURE rtl OF " + name + " IS\n"
            "\n"
            "  signal aaff, bbff, resultff, ccff : STD_LOGIC_VECTOR (32 DOWNTO 1);\n" +
            (adder ? "  signal addsubff : STD_LOGIC;\n" : "") +
            "\n"
            "BEGIN\n"
            "\n"
            "  pla: PROCESS (sysclk, reset)\n"
            "  BEGIN\n"
            "    IF (reset = '1') THEN\n"
            "      aaff <= (others => '0');\n"
            "      bbff <= (others => '0');\n" +
            (adder ? "      addsubff <= '0';\n" : "") +
            "      resultff <= (others => '0');\n"
            "      ccff <= (others => '0');\n"
            "    ELSIF (rising_edge(sysclk)) THEN\n"
            "      IF (enable = '1') THEN\n"
            "        aaff <= aa;\n"
            "        bbff <= bb;\n" +
            (adder ? "        addsubff <= addsub;\n" : "") + result +
            "        ccff <= resultff;\n"
            "      END IF;\n"
            "    END IF;\n"
            "  END PROCESS;\n"
            "\n"
            "  cc <= ccff;\n"
            "\n"
            "END rtl;\n");
}

// The Verilog twin of vhdl_long_core, with the same ports in the same order and the same three
// stages. Non-blocking assignments give the pipeline its timing: with blocking ones in this order
// an operand would run through to ccff in a single edge. The product needs no explicit cut, since
// the 32 bit target sets the width of the multiplication and the upper half is dropped.
std::string verilog_long_core(bool adder)
{
    const std::string name = adder ? "nfx_alulong" : "nfx_mullong";
    return verilog_core(
        name, COMPILER_TITLE,
        {adder ? "Function: Long (32 bit) add or subtract" : "Function: Long (32 bit) multiply",
         continued_line("latency 3")},
        "module " + name + " (sysclk, reset, enable, " + (adder ? "addsub, " : "") +
            "aa, bb, cc);\n"
            "\n"
            "  input sysclk;\n"
            "  input reset;\n"
            "  input enable;\n" +
            (adder ? "  input addsub;\n" : "") +
            "  input [32:1] aa;\n"
            "  input [32:1] bb;\n"
            "  output [32:1] cc;\n"
            "\n"
            "  reg [32:1] aaff, bbff, resultff, ccff;\n" +
            (adder ? "  reg addsubff;\n" : "") +
            "\n"
            "  always @(posedge sysclk or posedge reset)\n"
            "  begin\n"
            "    if (reset == 1'b1) begin\n"
            "      aaff <= 32'b0;\n"
            "      bbff <= 32'b0;\n" +
            (adder ? "      addsubff <= 1'b0;\n" : "") +
            "      resultff <= 32'b0;\n"
            "      ccff <= 32'b0;\n"
            "    end\n"
            "    else if (enable == 1'b1) begin\n"
            "      aaff <= aa;\n"
            "      bbff <= bb;\n" +
            (adder ? "      addsubff <= addsub;\n"
                     "      resultff <= (addsubff == 1'b0) ? aaff + bbff : aaff - bbff;\n"
                   : "      resultff <= aaff * bbff;\n") +
            "      ccff <= resultff;\n"
            "    end\n"
            "  end\n"
            "\n"
            "  assign cc = ccff;\n"
            "\n"
            "endmodule\n");
}

// --- IEEE functions ----------------------------------------------------------

struct IeeeFormat {
    // Start of the core names, as in "fp_ldexp" and "dp_neg".
    const char *prefix;  // "fp" or "dp"
    // Stored bits only: the sign and the implied leading one are not counted. The width is also a
    // shift count for an int when the largest finite exponent is worked out.
    int exponent;        // field widths
    int mantissa;
    const char *words;   // "single" or "double"
};

// With the sign bit the fields make 1 + 8 + 23 = 32 bits here and 1 + 11 + 52 = 64 bits for the
// double format.
const IeeeFormat SINGLE = {"fp", 8, 23, "single"};
const IeeeFormat DOUBLE = {"dp", 11, 52, "double"};

std::string number(int value) { return std::to_string(value); }

// What the two languages' texts of one function share: its name, the
// widths of its fields, the largest finite exponent field and the banner's
// function lines.
struct FunctionText {
    // The numbers are held as decimal text, ready to be spliced into the sources. The functions
    // below fill the struct by position, and as these four are all strings a changed order would
    // still compile and put wrong widths into the cores.
    std::string name, e, m, top;
    std::vector<std::string> lines;
};

FunctionText sign_function_text(const IeeeFormat &f, bool negate)
{
    // For SINGLE with `negate` set this gives "fp_neg", "8", "23" and "254". The latency line has
    // to agree with the one register stage that both sign functions write.
    return {std::string(f.prefix) + (negate ? "_neg" : "_fabs"), number(f.exponent), number(f.mantissa),
            number((1 << f.exponent) - 2),
            {std::string("Function: IEEE ") + f.words + (negate ? " negation" : " absolute value"),
             continued_line("latency 1")}};
}

FunctionText ldexp_text(const IeeeFormat &f)
{
    // An exponent field of all ones is kept for infinities and NaNs, so the largest finite one is
    // one less: 256 - 2 = 254 for single, 2048 - 2 = 2046 for double. ldexp compares its sum with
    // this value.
    return {std::string(f.prefix) + "_ldexp", number(f.exponent), number(f.mantissa), number((1 << f.exponent) - 2),
            {std::string("Function: IEEE ") + f.words + " multiply by", continued_line("a power of two (ldexp)"),
             continued_line("latency 2")}};
}

// Vectors count from 1, so a field's width is also its top index. `scaled` adds the Long operand
// bb. The last port line carries no semicolon, as VHDL demands, so a new port belongs in front of
// it.
std::string vhdl_ieee_ports(const IeeeFormat &f, bool scaled)
{
    const std::string e = number(f.exponent), m = number(f.mantissa);
    return "PORT (\n"
           "      sysclk : IN STD_LOGIC;\n"
           "      reset : IN STD_LOGIC;\n"
           "      enable : IN STD_LOGIC;\n"
           "      signin : IN STD_LOGIC;\n"
           "      exponentin : IN STD_LOGIC_VECTOR (" + e + " DOWNTO 1);\n"
           "      mantissain : IN STD_LOGIC_VECTOR (" + m + " DOWNTO 1);\n" +
           (scaled ? "      bb : IN STD_LOGIC_VECTOR (32 DOWNTO 1);\n" : "") +
           "      signout : OUT STD_LOGIC;\n"
           "      exponentout : OUT STD_LOGIC_VECTOR (" + e + " DOWNTO 1);\n"
           "      mantissaout : OUT STD_LOGIC_VECTOR (" + m + " DOWNTO 1);\n"
           "      satout, zeroout, nanout : OUT STD_LOGIC\n"
           "     );\n";
}

// The flags of the registered result, shared by the three functions.
std::string vhdl_result_flags()
{
    // The flags are decoded from the output registers and not registered themselves, so they
    // change with the result and add no latency. At most one is high. For single, field 255 with a
    // zero fraction raises satout and with any other fraction nanout. zeroout looks at the
    // exponent alone, so a denormal that fabs passes through raises it although its fraction is
    // kept, and it is high after reset.
    return "  signout <= signoutff;\n"
           "  exponentout <= expoutff;\n"
           "  mantissaout <= manoutff;\n"
           "  satout <= '1' WHEN (expoutff = expones AND manoutff = manzero) ELSE '0';\n"
           "  zeroout <= '1' WHEN (expoutff = expzero) ELSE '0';\n"
           "  nanout <= '1' WHEN (expoutff = expones AND manoutff /= manzero) ELSE '0';\n";
}

std::string vhdl_field_constants(const IeeeFormat &f)
{
    const std::string e = number(f.exponent), m = number(f.mantissa);
    // These names are a contract with vhdl_result_flags and the process bodies, which use them as
    // they stand. The constants are needed because an aggregate such as (others => '1') has no
    // width of its own in a comparison; here the declared range supplies it. The text belongs
    // between the architecture's IS and BEGIN, where the caller may add signals of its own.
    return "  constant expones : STD_LOGIC_VECTOR (" + e + " DOWNTO 1) := (others => '1');\n"
           "  constant expzero : STD_LOGIC_VECTOR (" + e + " DOWNTO 1) := (others => '0');\n"
           "  constant manzero : STD_LOGIC_VECTOR (" + m + " DOWNTO 1) := (others => '0');\n"
           "\n"
           "  signal signoutff : STD_LOGIC;\n"
           "  signal expoutff : STD_LOGIC_VECTOR (" + e + " DOWNTO 1);\n"
           "  signal manoutff : STD_LOGIC_VECTOR (" + m + " DOWNTO 1);\n";
}

// fabs (`negate` false) or negation: one register stage.
std::string vhdl_sign_function(const IeeeFormat &f, bool negate)
{
    const FunctionText t = sign_function_text(f, negate);
    const std::string &name = t.name;
    // The sign is replaced whatever the operand is, so zeros, infinities and NaNs follow the same
    // path: fabs turns -0 into +0, and negation turns +0 into -0. No branch on the exponent is
    // needed, and the fields are copied on the same edge as the sign so that the three stay
    // together.
    return vhdl_unit(
        name, t.lines,
        "ENTITY " + name + " IS\n" + vhdl_ieee_ports(f, false) + "END " + name +
            ";\n"
            "\n"
            "ARCHITECTURE rtl OF " + name + " IS\n"
            "\n" +
            vhdl_field_constants(f) +
            "\n"
            "BEGIN\n"
            "\n"
            "  psa: PROCESS (sysclk, reset)\n"
            "  BEGIN\n"
            "    IF (reset = '1') THEN\n"
            "      signoutff <= '0';\n"
            "      expoutff <= (others => '0');\n"
            "      manoutff <= (others => '0');\n"
            "    ELSIF (rising_edge(sysclk)) THEN\n"
            "      IF (enable = '1') THEN\n" +
            (negate ? "        signoutff <= NOT signin;\n" : "        signoutff <= '0';\n") +
            "        expoutff <= exponentin;\n"
            "        manoutff <= mantissain;\n"
            "      END IF;\n"
            "    END IF;\n"
            "  END PROCESS;\n"
            "\n" +
            vhdl_result_flags() +
            "\n"
            "END rtl;\n");
}

// ldexp: the exponent field plus the Long bb, two register stages.  An
// infinity or NaN passes unchanged, a zero exponent field gives a zero of
// the operand's sign; a sum above the largest finite exponent gives an
// infinity, one of zero or below a zero (no denormal results).
std::string vhdl_ldexp(const IeeeFormat &f)
{
    const FunctionText t = ldexp_text(f);
    // References into t, which lives until the function returns, so they hold for the whole
    // concatenation below.
    const std::string &name = t.name, &e = t.e, &m = t.m, &top = t.top;
    // The exponent is widened as unsigned before the cast to signed; cast first, a field of 200
    // would read as -56. With 34 bits the sum cannot wrap, even for bb at either end of its range.
    // For 1.5 (field 127) bb = 3 gives 130, hence 12.0; 127 gives 254, still finite; 128 gives
    // infinity; -127 gives zero. The tests must keep their order: an infinity with bb = -1 has the
    // sum 254 and would come out finite, and a zero with bb = 300 would come out infinite.
    return vhdl_unit(
        name, t.lines,
        "ENTITY " + name + " IS\n" + vhdl_ieee_ports(f, true) + "END " + name +
            ";\n"
            "\n"
            "ARCHITECTURE rtl OF " + name + " IS\n"
            "\n" +
            vhdl_field_constants(f) +
            "  signal signff : STD_LOGIC;\n"
            "  signal expff : STD_LOGIC_VECTOR (" + e + " DOWNTO 1);\n"
            "  signal manff : STD_LOGIC_VECTOR (" + m + " DOWNTO 1);\n"
            "  signal sumnode, sumff : signed (34 DOWNTO 1);\n"
            "\n"
            "BEGIN\n"
            "\n"
            "  sumnode <= signed (resize (unsigned(exponentin), 34)) + resize (signed(bb), 34);\n"
            "\n"
            "  pla: PROCESS (sysclk, reset)\n"
            "  BEGIN\n"
            "    IF (reset = '1') THEN\n"
            "      signff <= '0';\n"
            "      expff <= (others => '0');\n"
            "      manff <= (others => '0');\n"
            "      sumff <= (others => '0');\n"
            "      signoutff <= '0';\n"
            "      expoutff <= (others => '0');\n"
            "      manoutff <= (others => '0');\n"
            "    ELSIF (rising_edge(sysclk)) THEN\n"
            "      IF (enable = '1') THEN\n"
            "        signff <= signin;\n"
            "        expff <= exponentin;\n"
            "        manff <= mantissain;\n"
            "        sumff <= sumnode;\n"
            "        signoutff <= signff;\n"
            "        IF (expff = expones) THEN\n"
            "          expoutff <= expff;\n"
            "          manoutff <= manff;\n"
            "        ELSIF (expff = expzero OR sumff < 1) THEN\n"
            "          expoutff <= expzero;\n"
            "          manoutff <= manzero;\n"
            "        ELSIF (sumff > " + top + ") THEN\n"
            "          expoutff <= expones;\n"
            "          manoutff <= manzero;\n"
            "        ELSE\n"
            "          expoutff <= std_logic_vector (sumff(" + e + " DOWNTO 1));\n"
            "          manoutff <= manff;\n"
            "        END IF;\n"
            "      END IF;\n"
            "    END IF;\n"
            "  END PROCESS;\n"
            "\n" +
            vhdl_result_flags() +
            "\n"
            "END rtl;\n");
}

// Writes the module up to its output registers and leaves it open, so the caller can declare more
// registers, add its always block and close with endmodule. The port order follows
// vhdl_ieee_ports, and the register names are those verilog_result_flags reads.
std::string verilog_ieee_head(const std::string &name, const IeeeFormat &f, bool scaled)
{
    const std::string e = number(f.exponent), m = number(f.mantissa);
    return "module " + name + " (sysclk, reset, enable, signin, exponentin, mantissain, " +
           (scaled ? "bb, " : "") +
           "\n"
           "  signout, exponentout, mantissaout, satout, zeroout, nanout);\n"
           "\n"
           "  input sysclk;\n"
           "  input reset;\n"
           "  input enable;\n"
           "  input signin;\n"
           "  input [" + e + ":1] exponentin;\n"
           "  input [" + m + ":1] mantissain;\n" +
           (scaled ? "  input [32:1] bb;\n" : "") +
           "  output signout;\n"
           "  output [" + e + ":1] exponentout;\n"
           "  output [" + m + ":1] mantissaout;\n"
           "  output satout, zeroout, nanout;\n"
           "\n"
           "  reg signoutff;\n"
           "  reg [" + e + ":1] expoutff;\n"
           "  reg [" + m + ":1] manoutff;\n";
}

std::string verilog_result_flags()
{
    // A reduction & is 1 when the field is all ones, a reduction | when it is not zero, so no
    // width appears here and one text serves both formats. The conditions match those of
    // vhdl_result_flags and must change with them.
    return "  assign signout = signoutff;\n"
           "  assign exponentout = expoutff;\n"
           "  assign mantissaout = manoutff;\n"
           "  assign satout = (&expoutff) & ~(|manoutff);\n"
           "  assign zeroout = ~(|expoutff);\n"
           "  assign nanout = (&expoutff) & (|manoutff);\n";
}

std::string verilog_sign_function(const IeeeFormat &f, bool negate)
{
    const FunctionText t = sign_function_text(f, negate);
    const std::string &name = t.name;
    // The unsized 0 in the reset branch fills a field of any width, so single and double share the
    // lines. While enable is low neither branch runs and the registers keep their values.
    return verilog_core(name, COMPILER_TITLE, t.lines,
                        verilog_ieee_head(name, f, false) +
                            "\n"
                            "  always @(posedge sysclk or posedge reset)\n"
                            "  begin\n"
                            "    if (reset == 1'b1) begin\n"
                            "      signoutff <= 1'b0;\n"
                            "      expoutff <= 0;\n"
                            "      manoutff <= 0;\n"
                            "    end\n"
                            "    else if (enable == 1'b1) begin\n" +
                            (negate ? "      signoutff <= ~signin;\n" : "      signoutff <= 1'b0;\n") +
                            "      expoutff <= exponentin;\n"
                            "      manoutff <= mantissain;\n"
                            "    end\n"
                            "  end\n"
                            "\n" +
                            verilog_result_flags() +
                            "\n"
                            "endmodule\n");
}

std::string verilog_ldexp(const IeeeFormat &f)
{
    const FunctionText t = ldexp_text(f);
    const std::string &name = t.name, &e = t.e, &m = t.m, &top = t.top;
    // For single, 26 zeros and 8 exponent bits make one 34 bit operand, two copies of bb's sign
    // bit and its 32 bits the other. sumff must stay declared signed: compared as unsigned, a
    // negative sum would look huge, miss the "< 1" test and end as an infinity instead of a zero.
    // The second stage reads signff, expff, manff and sumff, all loaded on one edge, so it sees a
    // single operand. Its tests run in the same order as in vhdl_ldexp, for the same reasons.
    return verilog_core(
        name, COMPILER_TITLE, t.lines,
        verilog_ieee_head(name, f, true) +
            "  reg signff;\n"
            "  reg [" + e + ":1] expff;\n"
            "  reg [" + m + ":1] manff;\n"
            "  reg signed [34:1] sumff;\n"
            "  wire signed [34:1] sumnode;\n"
            "\n"
            "  assign sumnode = $signed({{(34-" + e + "){1'b0}}, exponentin}) + $signed({{2{bb[32]}}, bb});\n"
            "\n"
            "  always @(posedge sysclk or posedge reset)\n"
            "  begin\n"
            "    if (reset == 1'b1) begin\n"
            "      signff <= 1'b0;\n"
            "      expff <= 0;\n"
            "      manff <= 0;\n"
            "      sumff <= 0;\n"
            "      signoutff <= 1'b0;\n"
            "      expoutff <= 0;\n"
            "      manoutff <= 0;\n"
            "    end\n"
            "    else if (enable == 1'b1) begin\n"
            "      signff <= signin;\n"
            "      expff <= exponentin;\n"
            "      manff <= mantissain;\n"
            "      sumff <= sumnode;\n"
            "      signoutff <= signff;\n"
            "      if (&expff) begin\n"
            "        expoutff <= expff;\n"
            "        manoutff <= manff;\n"
            "      end\n"
            "      else if (~(|expff) || sumff < 1) begin\n"
            "        expoutff <= 0;\n"
            "        manoutff <= 0;\n"
            "      end\n"
            "      else if (sumff > " + top + ") begin\n"
            "        expoutff <= {" + e + "{1'b1}};\n"
            "        manoutff <= 0;\n"
            "      end\n"
            "      else begin\n"
            "        expoutff <= sumff[" + e + ":1];\n"
            "        manoutff <= manff;\n"
            "      end\n"
            "    end\n"
            "  end\n"
            "\n" +
            verilog_result_flags() +
            "\n"
            "endmodule\n");
}

}  // namespace

// The text holds eight units: the Long adder and multiplier, then ldexp, fabs and negation for
// single and again for double.
std::string vhdl_ext_simple_cores()
{
    std::string text = vhdl_long_core(true) + vhdl_long_core(false);
    // The braces build a temporary list that lives as long as the loop, so the reference stays
    // valid. A third format would need just its own IeeeFormat entry here and in the Verilog
    // function.
    for (const IeeeFormat &f : {SINGLE, DOUBLE})
        text += vhdl_ldexp(f) + vhdl_sign_function(f, false) + vhdl_sign_function(f, true);
    return text;
}

// Emits the same cores in the same order as vhdl_ext_simple_cores, so a core added to one list
// belongs in the other too.
std::string verilog_ext_simple_cores()
{
    std::string text = verilog_long_core(true) + verilog_long_core(false);
    for (const IeeeFormat &f : {SINGLE, DOUBLE})
        text += verilog_ldexp(f) + verilog_sign_function(f, false) + verilog_sign_function(f, true);
    return text;
}

}  // namespace mrvfpc_lib
