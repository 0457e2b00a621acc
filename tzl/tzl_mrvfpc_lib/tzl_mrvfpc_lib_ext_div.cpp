// The dividers of the datapath section: the single-precision divider of two
// numbers in the single divider format and the double-precision divider of
// two numbers in the double multiplier format, each delivering the output
// form its reader takes.  Both share one combinational quotient block
// (normalisation of the operands, a restoring division, rounding and the
// special values); the result then passes a register chain as long as the
// compiler's latency for the divider and its output form.
#include "tzl_mrvfpc_lib_ext_text.h"

#include <string>

#include "tzl_mrvfpc_lib_text.h"
#include "tzl_mrvfpc_lib_vlg_text.h"

namespace mrvfpc_lib {
namespace {

// A VHDL context clause covers just the design unit that follows it, so it is repeated ahead of
// each entity in the joined text. numeric_std supplies the signed and unsigned types in which the
// exponents, the remainder and the quotient are computed.
const char *const NUMERIC_CONTEXT =
    "LIBRARY ieee;\n"
    "USE ieee.std_logic_1164.all;\n"
    "USE ieee.numeric_std.all;\n";

// Puts the context clause and the banner in front of one entity and its architecture. The body has
// to begin with the ENTITY, because the clause emitted here applies to the first unit that follows
// it; a second entity in the same body would be left without its libraries.
std::string vhdl_unit(const std::string &name, const std::vector<std::string> &function_lines,
                      const std::string &body)
{
    // The leading newline is made a std::string so that the first + has a string operand; a
    // literal plus the NUMERIC_CONTEXT pointer would not compile.
    return std::string("\n") + NUMERIC_CONTEXT + "\n" + banner_box("--", COMPILER_TITLE, name, function_lines) + body;
}

// After normalisation and the one-place adjustment the first quotient bit is a one for nonzero
// operands. The remainder stays below twice mb before each step, which is why one subtraction per
// bit is enough. Example with 4-bit operands and precision 3: 1000 / 1100 has ma below mb, so the
// remainder starts at 16 and ex drops by one; the steps against 12 give 1,0,1,0, that is 101 with
// round bit 0. Rounding 111 up carries to 1000, which is shifted back to 100 with ex one higher.
const char *const VHDL_FPDIVIDE = R"(
ENTITY nfx_fpdivide IS
GENERIC (
         manwidth : positive := 31; -- magnitude bits of each operand
         expwidth : positive := 10; -- exponent bits (two's complement, biased)
         bias : positive := 127;
         precision : positive := 24; -- significant bits of the quotient
         roundquotient : integer := 1 -- 1 = to nearest (ties to even), 0 = toward zero
        );
PORT (
      aasign : IN STD_LOGIC;
      aaman : IN STD_LOGIC_VECTOR (manwidth DOWNTO 1);
      aaexp : IN STD_LOGIC_VECTOR (expwidth DOWNTO 1);
      aasat, aazip, aanan : IN STD_LOGIC;
      bbsign : IN STD_LOGIC;
      bbman : IN STD_LOGIC_VECTOR (manwidth DOWNTO 1);
      bbexp : IN STD_LOGIC_VECTOR (expwidth DOWNTO 1);
      bbsat, bbzip, bbnan : IN STD_LOGIC;
      ccsign : OUT STD_LOGIC;
      ccman : OUT STD_LOGIC_VECTOR (precision DOWNTO 1); -- leading one at the top
      ccexp : OUT STD_LOGIC_VECTOR (expwidth+4 DOWNTO 1); -- biased, not clamped
      ccsat, cczip, ccnan : OUT STD_LOGIC
     );
END nfx_fpdivide;

ARCHITECTURE rtl OF nfx_fpdivide IS

BEGIN

  pquot: PROCESS (aasign, aaman, aaexp, aasat, aazip, aanan, bbsign, bbman, bbexp, bbsat, bbzip, bbnan)
    VARIABLE ma, mb : unsigned (manwidth-1 DOWNTO 0);
    VARIABLE ea, eb, ex : signed (expwidth+3 DOWNTO 0);
    VARIABLE remainder : unsigned (manwidth+1 DOWNTO 0);
    VARIABLE quot, mag : unsigned (precision DOWNTO 0);
    VARIABLE azero, bzero, nan, sat : STD_LOGIC;
  BEGIN
    ma := unsigned(aaman);
    mb := unsigned(bbman);
    ea := resize(signed(aaexp),expwidth+4);
    eb := resize(signed(bbexp),expwidth+4);
    -- each leading one to the top, its exponent as many places lower
    FOR k IN 1 TO manwidth-1 LOOP
      IF (ma(manwidth-1) = '0') THEN
        ma := shift_left(ma,1);
        ea := ea - 1;
      END IF;
      IF (mb(manwidth-1) = '0') THEN
        mb := shift_left(mb,1);
        eb := eb - 1;
      END IF;
    END LOOP;
    -- a mantissa without a one is a zero
    azero := aazip OR NOT(ma(manwidth-1));
    bzero := bbzip OR NOT(mb(manwidth-1));
    ex := ea - eb + to_signed(bias,expwidth+4);
    -- a quotient below one takes its first bit one place lower
    remainder := resize(ma,manwidth+2);
    IF (ma < mb) THEN
      remainder := shift_left(remainder,1);
      ex := ex - 1;
    END IF;
    FOR k IN precision DOWNTO 0 LOOP
      IF (remainder >= resize(mb,manwidth+2)) THEN
        quot(k) := '1';
        remainder := remainder - resize(mb,manwidth+2);
      ELSE
        quot(k) := '0';
      END IF;
      remainder := shift_left(remainder,1);
    END LOOP;
    -- quot(0) is the round bit, the remainder the sticky part
    mag := '0' & quot(precision DOWNTO 1);
    IF (roundquotient = 1 AND quot(0) = '1' AND (remainder /= 0 OR quot(1) = '1')) THEN
      mag := mag + 1;
    END IF;
    IF (mag(precision) = '1') THEN
      mag := shift_right(mag,1);
      ex := ex + 1;
    END IF;
    nan := aanan OR bbnan OR (azero AND bzero) OR (aasat AND bbsat);
    sat := NOT(nan) AND (aasat OR bzero);
    ccsign <= aasign XOR bbsign;
    ccman <= std_logic_vector(mag(precision-1 DOWNTO 0));
    ccexp <= std_logic_vector(ex);
    ccnan <= nan;
    ccsat <= sat;
    cczip <= NOT(nan) AND NOT(sat) AND (azero OR bbsat);
  END PROCESS;

END rtl;
)";

// Declares the quotient block for the two divider architectures, which instantiate it by component
// name. The generics and ports repeat the entity in VHDL_FPDIVIDE, so a port that is renamed,
// added or resized there has to be changed here too, or the component no longer binds to the
// entity.
std::string vhdl_fpdivide_component()
{
    // The exponent output is four bits wider than the inputs because subtracting two exponents,
    // adding the bias and counting the normalising shifts can leave the input range. With 10 bits,
    // 511 - (-512) + 127 is already 1150, beyond 511 but well within 14 bits.
    return component_declaration(
        "nfx_fpdivide",
        {"manwidth : positive := 31", "expwidth : positive := 10", "bias : positive := 127",
         "precision : positive := 24", "roundquotient : integer := 1"},
        {"aasign : IN STD_LOGIC", "aaman : IN STD_LOGIC_VECTOR (manwidth DOWNTO 1)",
         "aaexp : IN STD_LOGIC_VECTOR (expwidth DOWNTO 1)", "aasat, aazip, aanan : IN STD_LOGIC",
         "bbsign : IN STD_LOGIC", "bbman : IN STD_LOGIC_VECTOR (manwidth DOWNTO 1)",
         "bbexp : IN STD_LOGIC_VECTOR (expwidth DOWNTO 1)", "bbsat, bbzip, bbnan : IN STD_LOGIC",
         "ccsign : OUT STD_LOGIC", "ccman : OUT STD_LOGIC_VECTOR (precision DOWNTO 1)",
         "ccexp : OUT STD_LOGIC_VECTOR (expwidth+4 DOWNTO 1)", "ccsat, cczip, ccnan : OUT STD_LOGIC"});
}

// The register chain of the result and its flags, and the outputs it
// drives (cc above the three flag bits).
const char *const VHDL_RESULT_PIPE = R"(
  pipe: nfx_delay
  GENERIC MAP (width=>ccwidth+3,delay=>latency,synthesize=>0)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            aa=>resultnode,cc=>resultff);

  cc <= resultff(ccwidth+3 DOWNTO 4);
  ccsat <= resultff(3);
  cczip <= resultff(2);
  ccnan <= resultff(1);

END rtl;
)";

// The IEEE output, packed from the quotient: NaN all ones, then infinity,
// then zero, then an exponent out of range (infinity from all ones up, a
// zero from zero down), with the flag outputs low.  `expbits` and `fracbits` are the IEEE fields.
std::string vhdl_ieee_packing(const std::string &expbits, const std::string &fracbits, const std::string &maxexp)
{
    // The bit positions stay as text sums that the VHDL tool evaluates. For single precision this
    // is 1+8+23, the sign at bit 32. It is pasted without parentheses, which holds as long as the
    // surrounding text only adds to it or subtracts from it, as in 1+8+23-1.
    const std::string top = "1+" + expbits + "+" + fracbits;
    // The word starts as zeros with the sign, so a zero and an exponent of zero or below need no
    // branch of their own and come out as a signed zero. For single precision, exponents 1 to 254
    // are copied with the lower 23 bits of qman, leaving out its leading one, and 255 or more
    // gives infinity. A NaN keeps the computed sign bit. Since this process and the internal one
    // both drive resultnode, the generate conditions must exclude each other; two drivers would
    // resolve to unknown bits.
    return "  gieee: IF (ieeeform = 1) GENERATE\n"
           "    pieee: PROCESS (qsign, qman, qexp, qsat, qzip, qnan)\n"
           "      VARIABLE word : STD_LOGIC_VECTOR (" + top + " DOWNTO 1);\n"
           "    BEGIN\n"
           "      word := (others => '0');\n"
           "      word(" + top + ") := qsign;\n"
           "      IF (qnan = '1') THEN\n"
           "        word(" + top + "-1 DOWNTO 1) := (others => '1');\n"
           "      ELSIF (qsat = '1' OR (qzip = '0' AND signed(qexp) >= " + maxexp + ")) THEN\n"
           "        word(" + top + "-1 DOWNTO " + fracbits + "+1) := (others => '1');\n"
           "      ELSIF (qzip = '0' AND signed(qexp) > 0) THEN\n"
           "        word(" + top + "-1 DOWNTO " + fracbits + "+1) := qexp(" + expbits + " DOWNTO 1);\n"
           "        word(" + fracbits + " DOWNTO 1) := qman(" + fracbits + " DOWNTO 1);\n"
           "      END IF;\n"
           "      resultnode <= (others => '0');\n"
           "      resultnode(" + top + "+3 DOWNTO 4) <= word;\n"
           "    END PROCESS;\n"
           "  END GENERATE;\n";
}

// The internal output forms: the exponent held within its field's range,
// a zero as an empty mantissa with exponent 0, an infinity or NaN as the
// unit value with an all-ones exponent; the mantissa negated in two's
// complement, or (sign and magnitude forms) the sign put on top.  With a
// `limit` (the IEEE format's all-ones exponent), a quotient past the
// format's range is an infinity and one below its normal numbers a zero, as
// the next operation reads C's quotient.
std::string vhdl_internal_packing(const std::string &manbits, const std::string &expbits,
                                  const std::string &magnitude_form, const std::string &limit = "")
{
    // The test is skipped when the quotient block has already raised a flag, because qexp then
    // carries no usable exponent. With limit 255, a finite quotient of exponent 255 sets satv and
    // one of exponent 0 sets zipv, while 1 to 254 pass unchanged. Without a limit no test is
    // emitted and the exponent is merely held within its field.
    const std::string range =
        limit.empty() ? ""
                      : "      -- past the format's range an infinity, below its normal numbers a\n"
                        "      -- zero, as the next operation reads C's quotient\n"
                        "      IF (qsat = '0' AND qzip = '0' AND qnan = '0') THEN\n"
                        "        IF (signed(qexp) >= " + limit + ") THEN\n"
                        "          satv := '1';\n"
                        "        ELSIF (signed(qexp) <= 0) THEN\n"
                        "          zipv := '1';\n"
                        "        END IF;\n"
                        "      END IF;\n";
    // The order of the steps matters. The special values replace mantissa and exponent before the
    // sign is applied, so an infinity gets its sign like a finite number. The zero bit put above
    // qman keeps its leading one from being read as a minus sign. Negating an empty mantissa would
    // give zero again and lose the sign, hence the separate all-ones case. An infinity holds the
    // unit value rather than an empty mantissa because the quotient block takes a mantissa without
    // a one for a zero. A 10-bit exponent field is held to -512 through 511.
    return "  gint: IF (ieeeform = 0) GENERATE\n"
           "    pint: PROCESS (qsign, qman, qexp, qsat, qzip, qnan)\n"
           "      VARIABLE ex : signed (" + expbits + "+3 DOWNTO 0);\n"
           "      VARIABLE expfield : STD_LOGIC_VECTOR (" + expbits + " DOWNTO 1);\n"
           "      VARIABLE man : signed (" + manbits + " DOWNTO 1);\n"
           "      VARIABLE satv, zipv : STD_LOGIC;\n"
           "    BEGIN\n"
           "      satv := qsat;\n"
           "      zipv := qzip;\n" + range +
           "      ex := signed(qexp);\n"
           "      IF (ex > 2**(" + expbits + "-1)-1) THEN\n"
           "        expfield := (others => '1');\n"
           "        expfield(" + expbits + ") := '0';\n"
           "      ELSIF (ex < -2**(" + expbits + "-1)) THEN\n"
           "        expfield := (others => '0');\n"
           "        expfield(" + expbits + ") := '1';\n"
           "      ELSE\n"
           "        expfield := std_logic_vector(ex(" + expbits + "-1 DOWNTO 0));\n"
           "      END IF;\n"
           "      man := resize(signed('0' & qman)," + manbits + ");\n"
           "      IF (satv = '1' OR qnan = '1') THEN\n"
           "        man := (others => '0');\n"
           "        man(precision) := '1';\n"
           "        expfield := (others => '1');\n"
           "      ELSIF (zipv = '1') THEN\n"
           "        man := (others => '0');\n"
           "        expfield := (others => '0');\n"
           "      END IF;\n"
           "      IF (" + magnitude_form + " = 1) THEN\n"
           "        man(" + manbits + ") := qsign;\n"
           "      ELSIF (qsign = '1' AND zipv = '1') THEN\n"
           "        -- a negative zero: all ones, the zero of that sign\n"
           "        man := (others => '1');\n"
           "      ELSIF (qsign = '1') THEN\n"
           "        man := -man;\n"
           "      END IF;\n"
           "      resultnode <= (others => '0');\n"
           "      resultnode(" + manbits + "+" + expbits + "+3 DOWNTO 4) <= std_logic_vector(man) & expfield;\n"
           "      resultnode(3) <= satv;\n"
           "      resultnode(2) <= zipv;\n"
           "      resultnode(1) <= qnan;\n"
           "    END PROCESS;\n"
           "  END GENERATE;\n";
}

// Supplies the declarations that both divider architectures share. The text belongs between the
// architecture's constants and its BEGIN, since it uses precision and ccwidth. `expbits` must be
// the width given to the quotient instance, because qexp takes that block's output of expwidth+4
// bits.
std::string vhdl_quotient_signals(const std::string &expbits)
{
    // resultnode is three bits wider than the output so that the flags travel through the same
    // delay as the number and arrive in the same cycle. The component defaults do not set the
    // divider's timing: the pipe instance maps width, delay and synthesize itself.
    return "  signal qsign, qsat, qzip, qnan : STD_LOGIC;\n"
           "  signal qman : STD_LOGIC_VECTOR (precision DOWNTO 1);\n"
           "  signal qexp : STD_LOGIC_VECTOR (" + expbits + "+4 DOWNTO 1);\n"
           "  signal resultnode, resultff : STD_LOGIC_VECTOR (ccwidth+3 DOWNTO 1);\n\n" +
           vhdl_fpdivide_component() +
           component_declaration("nfx_delay",
                                 {"width : positive := 32", "delay : positive := 10", "synthesize : integer := 0"},
                                 clocked_ports({"aa : IN STD_LOGIC_VECTOR (width DOWNTO 1)",
                                                "cc : OUT STD_LOGIC_VECTOR (width DOWNTO 1)"}));
}

// The quotient block's instance on the operands' sign, magnitude and
// exponent fields.
std::string vhdl_quotient_instance(const std::string &manwidth, const std::string &expbits, const std::string &bias)
{
    // The operand has its sign on top, then the magnitude, then the exponent in the low bits. For
    // a 32-bit mantissa this is 31+10+1 = 42, so the magnitude is bits 41 to 11 and the exponent
    // bits 10 to 1. For the double divider 53+13+1 gives 67.
    const std::string top = manwidth + "+" + expbits + "+1";
    // Writes the port associations of one operand. The prefix names both the block's port and the
    // divider's own signal, which works because both entities use aa and bb. Each piece ends in a
    // comma, so further associations must follow it.
    auto operand = [&](const std::string &p) {
        return "            " + p + "sign=>" + p + "(" + top + ")," + p + "man=>" + p + "(" + top + "-1 DOWNTO " +
               expbits + "+1)," + p + "exp=>" + p + "(" + expbits + " DOWNTO 1),\n"
               "            " + p + "sat=>" + p + "sat," + p + "zip=>" + p + "zip," + p + "nan=>" + p + "nan,\n";
    };
    // The rounding expression gives 0 in one case, the IEEE output with roundconvert 0: 1-1*(1-0)
    // = 0, which truncates. With roundconvert 1 it is 1-1*0 = 1, and for an internal form 1-0 = 1,
    // so internal results are rounded to nearest whatever roundconvert says. In
    // precision=>precision the left name is the block's generic and the right one the
    // architecture's constant.
    return "  quot: nfx_fpdivide\n"
           "  GENERIC MAP (manwidth=>" + manwidth + ",expwidth=>" + expbits + ",bias=>" + bias +
           ",precision=>precision,\n"
           "               roundquotient=>1-ieeeform*(1-roundconvert))\n"
           "  PORT MAP (\n" +
           operand("aa") + operand("bb") +
           "            ccsign=>qsign,ccman=>qman,ccexp=>qexp,ccsat=>qsat,cczip=>qzip,ccnan=>qnan);\n\n";
}

// Ends inside the architecture's declarations, ready for the signals and components. The port
// width is spelled out in the entity because the constant ccwidth is not visible there, so the two
// expressions must stay equal. With outputs given as 0 or 1, exactly one form constant is 1.
// Example: multoutput alone gives multform 1, a precision of 31 for a 32-bit mantissa, a 42-bit
// output and a latency of 13; a rounded IEEE output takes 14.
const char *const VHDL_DIVFP1X_HEAD = R"(
ENTITY nfx_divfp1x IS
GENERIC (
         mantissa : positive := 32;
         ieeeoutput : integer := 1; -- 1 = IEEE 754 single
         xoutput : integer := 0; -- 1 = XFloat
         multoutput : integer := 0; -- 1 = single multiplier format, for a multiplier
         divoutput : integer := 0; -- 1 = single divider format, for a divider
         roundconvert : integer := 0; -- IEEE output: 1 = to nearest, 0 = truncated
         synthesize : integer := 0 -- accepted, no effect
        );
PORT (
      sysclk : IN STD_LOGIC;
      reset : IN STD_LOGIC;
      enable : IN STD_LOGIC;
      aa : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
      aasat, aazip, aanan : IN STD_LOGIC;
      bb : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
      bbsat, bbzip, bbnan : IN STD_LOGIC;
      cc : OUT STD_LOGIC_VECTOR (32*ieeeoutput+(mantissa+10)*(xoutput+multoutput+divoutput) DOWNTO 1);
      ccsat, cczip, ccnan : OUT STD_LOGIC
     );
END nfx_divfp1x;

ARCHITECTURE rtl OF nfx_divfp1x IS

  constant ccwidth : positive := 32*ieeeoutput+(mantissa+10)*(xoutput+multoutput+divoutput);
  -- the output form: IEEE, else XFloat, else the multiplier format, else
  -- the divider format (IEEE when no output is chosen)
  constant ieeeform : integer := ieeeoutput + (1-ieeeoutput)*(1-xoutput)*(1-multoutput)*(1-divoutput);
  constant xform : integer := (1-ieeeform)*xoutput;
  constant multform : integer := (1-ieeeform)*(1-xoutput)*multoutput;
  constant divform : integer := (1-ieeeform)*(1-xoutput)*(1-multoutput);
  -- significant bits: IEEE 24, XFloat down from its unit bit, the
  -- multiplier and divider formats all bits below the sign
  constant precision : positive := 24*ieeeform + (mantissa-5)*xform + (mantissa-1)*(multform+divform);
  constant latency : positive := 13 + roundconvert*ieeeform;

)";

// One form constant is 1, so one line of the latency sum counts. IEEE with roundconvert 1 and
// doublespeed and device 0 gives 1+21 = 22; YDouble with roundconvert and doublespeed 1 and device
// 0 gives 5+20 = 25; the multiplier format with doublespeed and device 1 gives 4+20-3 = 21. The
// sum must stay at least 1 because the constant is positive. When xoutput and divoutput are both
// 1, YDouble wins and its 77 bits sit at the bottom of an 80-bit output with zeros above.
const char *const VHDL_DIVFP2X_HEAD = R"(
ENTITY nfx_divfp2x IS
GENERIC (
         ieeeoutput : integer := 0; -- 1 = IEEE 754 double
         xoutput : integer := 1; -- 1 = YDouble
         divoutput : integer := 1; -- 1 = double multiplier format, for a multiplier or divider
         roundconvert : integer := 1; -- IEEE output: 1 = to nearest, 0 = truncated
         doublespeed : integer := 0;
         doubleaccuracy : integer := 0; -- accepted, no effect
         device : integer := 0;
         synthesize : integer := 1 -- accepted, no effect
        );
PORT (
      sysclk : IN STD_LOGIC;
      reset : IN STD_LOGIC;
      enable : IN STD_LOGIC;
      aa : IN STD_LOGIC_VECTOR (67 DOWNTO 1);
      aasat, aazip, aanan : IN STD_LOGIC;
      bb : IN STD_LOGIC_VECTOR (67 DOWNTO 1);
      bbsat, bbzip, bbnan : IN STD_LOGIC;
      cc : OUT STD_LOGIC_VECTOR (64+13*xoutput+3*divoutput DOWNTO 1);
      ccsat, cczip, ccnan : OUT STD_LOGIC
     );
END nfx_divfp2x;

ARCHITECTURE rtl OF nfx_divfp2x IS

  constant ccwidth : positive := 64+13*xoutput+3*divoutput;
  -- the output form: IEEE, else YDouble, else the double multiplier format
  -- (IEEE when no output is chosen)
  constant ieeeform : integer := ieeeoutput + (1-ieeeoutput)*(1-xoutput)*(1-divoutput);
  constant xform : integer := (1-ieeeform)*xoutput;
  constant multform : integer := (1-ieeeform)*(1-xoutput);
  -- significant bits: IEEE and the multiplier format 53, YDouble down from
  -- its unit bit
  constant precision : positive := 53*(ieeeform+multform) + 59*xform;
  -- the pipeline grows with doublespeed (and with rounding of the IEEE or
  -- YDouble output) and shrinks on the faster devices
  constant latency : positive :=
    ieeeform*((doublespeed+1)*roundconvert - (2*doublespeed+1)*device + 4*doublespeed + 21) +
    xform*((roundconvert+4)*doublespeed - (2*doublespeed+1)*device + 20) +
    multform*(4*doublespeed + 20 - (2*doublespeed+1)*device);

)";

// ---------------------------------------------------------------------------
// Verilog.

const char *const VERILOG_FPDIVIDE =
    "module nfx_fpdivide (aasign, aaman, aaexp, aasat, aazip, aanan,\n"
    "  bbsign, bbman, bbexp, bbsat, bbzip, bbnan,\n"
    "  ccsign, ccman, ccexp, ccsat, cczip, ccnan);\n\n"
    "  parameter [31:0] manwidth = 31; // magnitude bits of each operand\n"
    "  parameter [31:0] expwidth = 10; // exponent bits (two's complement, biased)\n"
    "  parameter [31:0] bias = 127;\n"
    "  parameter [31:0] precision = 24; // significant bits of the quotient\n"
    "  parameter [31:0] roundquotient = 1; // 1 to nearest (ties to even), 0 toward zero\n\n"
    "  input aasign;\n"
    "  input [manwidth:1] aaman;\n"
    "  input [expwidth:1] aaexp;\n"
    "  input aasat, aazip, aanan;\n"
    "  input bbsign;\n"
    "  input [manwidth:1] bbman;\n"
    "  input [expwidth:1] bbexp;\n"
    "  input bbsat, bbzip, bbnan;\n"
    "  output ccsign;\n"
    "  output [precision:1] ccman; // leading one at the top\n"
    "  output [expwidth+4:1] ccexp; // biased, not clamped\n"
    "  output ccsat, cczip, ccnan;\n\n"
    "  reg [manwidth:1] ma, mb;\n"
    "  reg [expwidth+4:1] ea, eb, ex;\n"
    "  reg [manwidth+2:1] remainder;\n"
    "  reg [precision+1:1] quot, mag;\n"
    "  reg azero, bzero, nan, sat;\n"
    "  integer k;\n\n"
    "  always @*\n"
    "  begin\n"
    "    ma = aaman;\n"
    "    mb = bbman;\n"
    "    ea = {{4{aaexp[expwidth]}}, aaexp};\n"
    "    eb = {{4{bbexp[expwidth]}}, bbexp};\n"
    "    // each leading one to the top, its exponent as many places lower\n"
    "    for (k = 1; k < manwidth; k = k + 1)\n"
    "    begin\n"
    "      if (ma[manwidth] == 1'b0)\n"
    "      begin\n"
    "        ma = ma << 1;\n"
    "        ea = ea - 1'b1;\n"
    "      end\n"
    "      if (mb[manwidth] == 1'b0)\n"
    "      begin\n"
    "        mb = mb << 1;\n"
    "        eb = eb - 1'b1;\n"
    "      end\n"
    "    end\n"
    "    // a mantissa without a one is a zero\n"
    "    azero = aazip | ~ma[manwidth];\n"
    "    bzero = bbzip | ~mb[manwidth];\n"
    "    ex = ea - eb + bias[expwidth+3:0];\n"
    "    // a quotient below one takes its first bit one place lower\n"
    "    remainder = {2'b00, ma};\n"
    "    if (ma < mb)\n"
    "    begin\n"
    "      remainder = remainder << 1;\n"
    "      ex = ex - 1'b1;\n"
    "    end\n"
    "    for (k = precision + 1; k >= 1; k = k - 1)\n"
    "    begin\n"
    "      if (remainder >= {2'b00, mb})\n"
    "      begin\n"
    "        quot[k] = 1'b1;\n"
    "        remainder = remainder - {2'b00, mb};\n"
    "      end\n"
    "      else\n"
    "        quot[k] = 1'b0;\n"
    "      remainder = remainder << 1;\n"
    "    end\n"
    "    // quot[1] is the round bit, the remainder the sticky part\n"
    "    mag = {1'b0, quot[precision+1:2]};\n"
    "    if (roundquotient == 1 && quot[1] == 1'b1 && (remainder != 0 || quot[2] == 1'b1))\n"
    "      mag = mag + 1'b1;\n"
    "    if (mag[precision+1] == 1'b1)\n"
    "    begin\n"
    "      mag = mag >> 1;\n"
    "      ex = ex + 1'b1;\n"
    "    end\n"
    "    nan = aanan | bbnan | (azero & bzero) | (aasat & bbsat);\n"
    "    sat = ~nan & (aasat | bzero);\n"
    "  end\n\n"
    "  assign ccsign = aasign ^ bbsign;\n"
    "  assign ccman = mag[precision:1];\n"
    "  assign ccexp = ex;\n"
    "  assign ccnan = nan;\n"
    "  assign ccsat = sat;\n"
    "  assign cczip = ~nan & ~sat & (azero | bbsat);\n\n"
    "endmodule\n";

// The Verilog counterpart of the VHDL instance, with the same field positions and rounding rule.
// The three texts are pasted into parameter values and bit selects, so they may be expressions in
// the module's own parameters, such as mantissa-1.
std::string verilog_quotient_instance(const std::string &manwidth, const std::string &expbits,
                                      const std::string &bias)
{
    // With a mantissa of 32 the text mantissa-1+10+1 evaluates to 42, the sign bit and the full
    // width of the operand port.
    const std::string top = manwidth + "+" + expbits + "+1";
    // Connects one operand by name, its prefix serving for the port and for the module's signal.
    // The text ends in a comma and therefore cannot be the last entry of the connection list.
    auto operand = [&](const std::string &p) {
        return "                 ." + p + "sign(" + p + "[" + top + "]), ." + p + "man(" + p + "[" + top + "-1:" +
               expbits + "+1]), ." + p + "exp(" + p + "[" + expbits + ":1]),\n"
               "                 ." + p + "sat(" + p + "sat), ." + p + "zip(" + p + "zip), ." + p + "nan(" + p +
               "nan),\n";
    };
    // The precision comes from the module's localparam, so the width of ccman follows the chosen
    // output form and qman must be declared with the same localparam. Truncation again applies to
    // the IEEE form with roundconvert 0 alone.
    return "  nfx_fpdivide #(.manwidth(" + manwidth + "), .expwidth(" + expbits + "), .bias(" + bias +
           "), .precision(precision),\n"
           "                 .roundquotient(1-ieeeform*(1-roundconvert)))\n"
           "  quotient (\n" +
           operand("aa") + operand("bb") +
           "                 .ccsign(qsign), .ccman(qman), .ccexp(qexp), .ccsat(qsat), .cczip(qzip), .ccnan(qnan));\n\n";
}

// The packing of the result as in VHDL: the IEEE word, or an internal form
// (`manbits` mantissa bits, `expbits` exponent bits; `magnitude_form` the
// parameter that selects sign and magnitude), then the register chain.
std::string verilog_packing(const std::string &expbits, const std::string &fracbits, const std::string &maxexp,
                            const std::string &manbits, const std::string &iexpbits,
                            const std::string &magnitude_form, bool range_check = false)
{
    // Here the check is switched by a flag and takes its bound from `maxexp`, the same one the
    // IEEE branch uses. That bound has to be a plain decimal such as 255: Verilog compares as
    // unsigned as soon as one side is unsigned, and a negative exponent would then look huge and
    // turn into an infinity. Both tests read the incoming flags rather than satv and zipv, and no
    // exponent meets both, so their order does not matter.
    const std::string range =
        range_check ? "        // past the format's range an infinity, below its normal numbers a\n"
                      "        // zero, as the next operation reads C's quotient\n"
                      "        if (qsat == 1'b0 && qzip == 1'b0 && qnan == 1'b0 && $signed(qexp) >= " + maxexp + ")\n"
                      "          satv = 1'b1;\n"
                      "        if (qsat == 1'b0 && qzip == 1'b0 && qnan == 1'b0 && $signed(qexp) <= 0)\n"
                      "          zipv = 1'b1;\n"
                    : "";
    // This is the IEEE sign position before the three flag bits are added. In single precision the
    // sign therefore lands at 1+8+23+3 = 35 of resultnode and the fraction starts at bit 4.
    const std::string top = "1+" + expbits + "+" + fracbits;
    // This is the width of an internal result: 32+10 = 42 in single precision, and 64+13 = 77 or
    // 54+13 = 67 in double. `manbits` also serves as a replication count and in ranges, and a
    // compound value is passed with its own parentheses.
    const std::string itop = manbits + "+" + iexpbits;
    // This text closes the module, so it has to come last. Each always block assigns resultnode in
    // full before changing parts of it, and the internal branch sets man and expfield on every
    // path, so no latch arises. The clamp bounds are built as wide as qexp: for 10 bits, five
    // zeros and nine ones make 511, five ones and nine zeros make -512. Both need $signed because
    // a concatenation is unsigned. The flags are packed and unpacked in the same order. Negating
    // the unit value 40000000 hex in a 32-bit mantissa gives C0000000 hex.
    return "  wire qsign, qsat, qzip, qnan;\n"
           "  wire [precision:1] qman;\n"
           "  wire [" + iexpbits + "+4:1] qexp;\n"
           "  reg [ccwidth+3:1] resultnode;\n"
           "  wire [ccwidth+3:1] resultff;\n"
           "  reg [" + manbits + ":1] man;\n"
           "  reg [" + iexpbits + ":1] expfield;\n"
           "  reg satv, zipv;\n\n"
           "  generate\n"
           "    if (ieeeform == 1)\n"
           "    begin : gieee\n"
           "      // NaN, then infinity, then zero (a biased exponent of zero or below)\n"
           "      always @*\n"
           "      begin\n"
           "        resultnode = {(ccwidth+3){1'b0}};\n"
           "        resultnode[" + top + "+3] = qsign;\n"
           "        if (qnan == 1'b1)\n"
           "          resultnode[" + top + "+2:4] = {(" + top + "-1){1'b1}};\n"
           "        else if (qsat == 1'b1 || (qzip == 1'b0 && $signed(qexp) >= " + maxexp + "))\n"
           "          resultnode[" + top + "+2:" + fracbits + "+4] = {" + expbits + "{1'b1}};\n"
           "        else if (qzip == 1'b0 && $signed(qexp) > 0)\n"
           "          resultnode[" + top + "+2:4] = {qexp[" + expbits + ":1], qman[" + fracbits + ":1]};\n"
           "      end\n"
           "    end\n"
           "    else\n"
           "    begin : gint\n"
           "      always @*\n"
           "      begin\n"
           "        satv = qsat;\n"
           "        zipv = qzip;\n" + range +
           "        // the exponent within its field's range\n"
           "        if ($signed(qexp) > $signed({5'b00000, {(" + iexpbits + "-1){1'b1}}}))\n"
           "          expfield = {1'b0, {(" + iexpbits + "-1){1'b1}}};\n"
           "        else if ($signed(qexp) < $signed({5'b11111, {(" + iexpbits + "-1){1'b0}}}))\n"
           "          expfield = {1'b1, {(" + iexpbits + "-1){1'b0}}};\n"
           "        else\n"
           "          expfield = qexp[" + iexpbits + ":1];\n"
           "        man = {" + manbits + "{1'b0}};\n"
           "        man[precision:1] = qman;\n"
           "        // a zero empty with exponent 0, an infinity or NaN the unit value\n"
           "        if (satv == 1'b1 || qnan == 1'b1)\n"
           "        begin\n"
           "          man = {" + manbits + "{1'b0}};\n"
           "          man[precision] = 1'b1;\n"
           "          expfield = {" + iexpbits + "{1'b1}};\n"
           "        end\n"
           "        else if (zipv == 1'b1)\n"
           "        begin\n"
           "          man = {" + manbits + "{1'b0}};\n"
           "          expfield = {" + iexpbits + "{1'b0}};\n"
           "        end\n"
           "        if (" + magnitude_form + " == 1)\n"
           "          man[" + manbits + "] = qsign;\n"
           "        else if (qsign == 1'b1 && zipv == 1'b1)\n"
           "          man = {" + manbits + "{1'b1}};  // a negative zero: the zero of that sign\n"
           "        else if (qsign == 1'b1)\n"
           "          man = -man;\n"
           "        resultnode = {(ccwidth+3){1'b0}};\n"
           "        resultnode[" + itop + "+3:4] = {man, expfield};\n"
           "        resultnode[3:1] = {satv, zipv, qnan};\n"
           "      end\n"
           "    end\n"
           "  endgenerate\n\n"
           "  nfx_delay #(.width(ccwidth+3), .delay(latency), .synthesize(0))\n"
           "  pipe (.sysclk(sysclk), .reset(reset), .enable(enable), .aa(resultnode), .cc(resultff));\n\n"
           "  assign cc = resultff[ccwidth+3:4];\n"
           "  assign {ccsat, cczip, ccnan} = resultff[3:1];\n\n"
           "endmodule\n";
}

// Parameters and localparams stand before the port declarations because the port widths use them.
// The form flags are found by comparison where the VHDL multiplies, with the same outcome for
// outputs of 0 or 1. XFloat with a 32-bit mantissa, for example, keeps 27 significant bits in a
// 42-bit output. The precision and latency formulas must match the VHDL head, or the two versions
// differ in value or in cycle.
const char *const VERILOG_DIVFP1X_HEAD =
    "module nfx_divfp1x (sysclk, reset, enable,\n"
    "  aa, aasat, aazip, aanan, bb, bbsat, bbzip, bbnan,\n"
    "  cc, ccsat, cczip, ccnan);\n\n"
    "  parameter [31:0] mantissa = 32;\n"
    "  parameter [31:0] ieeeoutput = 1; // IEEE 754 single\n"
    "  parameter [31:0] xoutput = 0; // XFloat\n"
    "  parameter [31:0] multoutput = 0; // single multiplier format, for a multiplier\n"
    "  parameter [31:0] divoutput = 0; // single divider format, for a divider\n"
    "  parameter [31:0] roundconvert = 0; // IEEE output: 1 to nearest, 0 truncated\n"
    "  parameter [31:0] synthesize = 0; // accepted, no effect\n"
    "  localparam ccwidth = 32*ieeeoutput + (mantissa+10)*(xoutput+multoutput+divoutput);\n"
    "  // the output form: IEEE, else XFloat, else the multiplier format, else\n"
    "  // the divider format (IEEE when no output is chosen)\n"
    "  localparam ieeeform = (ieeeoutput == 1 || xoutput + multoutput + divoutput == 0) ? 1 : 0;\n"
    "  localparam xform = (ieeeform == 0 && xoutput == 1) ? 1 : 0;\n"
    "  localparam multform = (ieeeform == 0 && xoutput == 0 && multoutput == 1) ? 1 : 0;\n"
    "  localparam divform = (ieeeform == 0 && xoutput == 0 && multoutput == 0) ? 1 : 0;\n"
    "  localparam precision = 24*ieeeform + (mantissa-5)*xform + (mantissa-1)*(multform+divform);\n"
    "  localparam latency = 13 + roundconvert*ieeeform;\n\n"
    "  input sysclk;\n"
    "  input reset;\n"
    "  input enable;\n"
    "  input [mantissa+10:1] aa;\n"
    "  input aasat, aazip, aanan;\n"
    "  input [mantissa+10:1] bb;\n"
    "  input bbsat, bbzip, bbnan;\n"
    "  output [ccwidth:1] cc;\n"
    "  output ccsat, cczip, ccnan;\n\n";

// The parameters are unsigned 32-bit values, so a part of the latency sum may wrap below zero on
// the way. The total still comes out right because the wrap is undone modulo 2^32: IEEE with
// roundconvert and doublespeed 0 and device 1 computes 0-1+0+21 = 20. What has to hold is that the
// final sum is positive, as it sets the length of the register chain.
const char *const VERILOG_DIVFP2X_HEAD =
    "module nfx_divfp2x (sysclk, reset, enable,\n"
    "  aa, aasat, aazip, aanan, bb, bbsat, bbzip, bbnan,\n"
    "  cc, ccsat, cczip, ccnan);\n\n"
    "  parameter [31:0] ieeeoutput = 0; // IEEE 754 double\n"
    "  parameter [31:0] xoutput = 1; // YDouble\n"
    "  parameter [31:0] divoutput = 1; // double multiplier format, for a multiplier or divider\n"
    "  parameter [31:0] roundconvert = 1; // IEEE output: 1 to nearest, 0 truncated\n"
    "  parameter [31:0] doublespeed = 0;\n"
    "  parameter [31:0] doubleaccuracy = 0; // accepted, no effect\n"
    "  parameter [31:0] device = 0;\n"
    "  parameter [31:0] synthesize = 1; // accepted, no effect\n"
    "  localparam ccwidth = 64 + 13*xoutput + 3*divoutput;\n"
    "  // the output form: IEEE, else YDouble, else the double multiplier\n"
    "  // format (IEEE when no output is chosen)\n"
    "  localparam ieeeform = (ieeeoutput == 1 || xoutput + divoutput == 0) ? 1 : 0;\n"
    "  localparam xform = (ieeeform == 0 && xoutput == 1) ? 1 : 0;\n"
    "  localparam multform = (ieeeform == 0 && xoutput == 0) ? 1 : 0;\n"
    "  localparam precision = 53*(ieeeform+multform) + 59*xform;\n"
    "  // the pipeline grows with doublespeed (and with rounding of the IEEE or\n"
    "  // YDouble output) and shrinks on the faster devices\n"
    "  localparam latency =\n"
    "    ieeeform*((doublespeed+1)*roundconvert - (2*doublespeed+1)*device + 4*doublespeed + 21) +\n"
    "    xform*((roundconvert+4)*doublespeed - (2*doublespeed+1)*device + 20) +\n"
    "    multform*(4*doublespeed + 20 - (2*doublespeed+1)*device);\n\n"
    "  input sysclk;\n"
    "  input reset;\n"
    "  input enable;\n"
    "  input [67:1] aa;\n"
    "  input aasat, aazip, aanan;\n"
    "  input [67:1] bb;\n"
    "  input bbsat, bbzip, bbnan;\n"
    "  output [ccwidth:1] cc;\n"
    "  output ccsat, cczip, ccnan;\n\n";

}  // namespace

// Joins the pieces of each VHDL divider in the order the language needs: the head, which stops
// among the declarations, then signals and components, BEGIN, the quotient instance, the two
// packings and the register chain with the closing END. The returned text instantiates nfx_delay
// without defining it, so the library it goes into must hold that unit as well.
std::string vhdl_ext_divide_cores()
{
    // The exponent width 10 appears in three calls and must agree in all of them. The bias 127 is
    // needed because it cancels when one biased exponent is subtracted from the other: 130 - 128 +
    // 127 gives 129. divform selects sign and magnitude, so here the multiplier format and XFloat
    // leave in two's complement.
    const std::string single_body = std::string(VHDL_DIVFP1X_HEAD) + vhdl_quotient_signals("10") +
                                    "BEGIN\n\n" + vhdl_quotient_instance("mantissa-1", "10", "127") +
                                    vhdl_ieee_packing("8", "23", "255") +
                                    vhdl_internal_packing("mantissa", "10", "divform", "255") + VHDL_RESULT_PIPE;
    // The mantissa field is 54 bits for the multiplier format and 64 for YDouble, chosen by xform
    // within the generated text. Unlike in the single divider, it is the multiplier format that
    // leaves in sign and magnitude. Its 54+13 = 67 bits have the layout of this divider's own
    // operands, so a quotient can be divided again directly.
    const std::string double_body = std::string(VHDL_DIVFP2X_HEAD) + vhdl_quotient_signals("13") +
                                    "BEGIN\n\n" + vhdl_quotient_instance("53", "13", "1023") +
                                    vhdl_ieee_packing("11", "52", "2047") +
                                    vhdl_internal_packing("54+10*xform", "13", "multform", "2047") + VHDL_RESULT_PIPE;
    // The quotient block is emitted ahead of the two dividers that instantiate it. Its body is
    // used as it stands, since its sizes are set by generics at each instance and not by text put
    // in here.
    return vhdl_unit("NFX_FPDIVIDE.VHD", {"Function: Floating point quotient", continued_line("(combinational)")},
                     VHDL_FPDIVIDE) +
           vhdl_unit("NFX_DIVFP1X.VHD", {"Function: Single precision divider"}, single_body) +
           vhdl_unit("NFX_DIVFP2X.VHD", {"Function: Double precision divider"}, double_body);
}

// Builds the same three modules in Verilog. The field widths, biases and exponent limits repeat
// those of the VHDL function, and a change to one set has to be made in the other for both
// languages to give the same bits.
std::string verilog_ext_divide_cores()
{
    // No BEGIN or closing text is added here: the heads hold the module header and the ports, and
    // the packing ends with endmodule. The final true turns on the range check that the VHDL side
    // requests by passing 255 or 2047 as its limit. The parentheses around 54+10*xform keep the
    // sum together wherever it is pasted.
    return verilog_core("nfx_fpdivide", COMPILER_TITLE,
                        {"Function: Floating point quotient", continued_line("(combinational)")}, VERILOG_FPDIVIDE) +
           verilog_core("nfx_divfp1x", COMPILER_TITLE, {"Function: Single precision divider"},
                        std::string(VERILOG_DIVFP1X_HEAD) + verilog_quotient_instance("mantissa-1", "10", "127") +
                            verilog_packing("8", "23", "255", "mantissa", "10", "divform", true)) +
           verilog_core("nfx_divfp2x", COMPILER_TITLE, {"Function: Double precision divider"},
                        std::string(VERILOG_DIVFP2X_HEAD) + verilog_quotient_instance("53", "13", "1023") +
                            verilog_packing("11", "52", "2047", "(54+10*xform)", "13", "multform", true));
}

}  // namespace mrvfpc_lib
