// The format conversions of the datapath section that the base section
// does not hold: between IEEE single and double, from and to the internal
// formats across precisions, and to and from Long.  One conversion core,
// nfx_castcore, does the work for all of them: it reads the input as a
// sign, a magnitude and the power of two of the magnitude's lowest bit,
// writes the result, and delays it by the latency the compiler counts for
// the conversion.  Each named conversion is a thin entity (module) with the
// generics and ports that compiled datapaths instantiate, around one
// instance of that core.
//
// What the conversions compute:
// - into IEEE single or double: rounded to nearest even with
//   roundconvert 1, truncated toward zero with roundconvert 0 (Long inputs
//   always round to nearest even, as C does); a result below the normal
//   range is a zero of its sign, one at or above the largest exponent an
//   infinity; NaN gives an all-ones exponent and fraction with its sign.
//   Zeros and denormals read as zeros of their sign, as in the casts of
//   the base section.
// - into XFloat or the single multiplier or divider format: the value
//   first becomes an IEEE single as above, which then takes the form
//   nfx_castftox gives it; into YDouble or the double multiplier format:
//   the value becomes an IEEE double, which takes the form nfx_castdtoy
//   gives it.  Single to double and Long to double are exact; an XFloat
//   becomes the single it rounds to (as C reads a float as a double; past
//   the float's range an infinity, below its normal numbers a zero of its
//   sign), then exactly a double; castxtoy and the casts into YDouble build the exact
//   two's complement of a negative mantissa.
// - from XFloat and YDouble: the flags decide first (nan over sat over
//   zip); a mantissa cancelled to all zeros or all ones is a zero of its
//   sign; the exponent field reads as a two's-complement number.
// - into Long: toward zero, as C does; out of range saturates to
//   2147483647 or -2147483648 (infinities included), NaN gives 0.
#include <string>
#include <vector>

#include "pm_strutil.h"
#include "tzl_mrvfpc_lib_ext_text.h"
#include "tzl_mrvfpc_lib_text.h"
#include "tzl_mrvfpc_lib_vlg_text.h"

namespace mrvfpc_lib {
namespace {
// Named apart: the library's files are built together in one unit.
namespace cast_section {

// The source and destination forms of nfx_castcore.
enum Form { IEEE_SINGLE = 0, IEEE_DOUBLE = 1, XFLOAT = 2, YDOUBLE = 3, LONG = 4 };

// One generic of a conversion, kept as text that is pasted into the generated source. The order
// within a conversion is the order of declaration; the core instance maps its settings by name and
// does not depend on it.
struct Generic {
    const char *name;
    // Used by the VHDL writer alone. In Verilog every parameter is declared as a 32-bit vector, so
    // a range such as that of "positive" is enforced only in VHDL.
    const char *type;
    // The default value goes unchanged into both languages, so it has to be a literal that both
    // accept, as the plain decimal numbers in the table are.
    const char *value;
};

// A named conversion: its interface, and how it sets up the conversion
// core (the values are expressions of its own generics).
struct Conversion {
    const char *name;
    std::vector<std::string> function_lines;
    // These form the interface that instantiations name, which is wider than what the core needs.
    // nfx_castftol, for instance, declares a mantissa but sets up the core with the constant 32. A
    // generic must stay declared as long as an instantiation maps it, since mapping an undeclared
    // one is an error.
    std::vector<Generic> generics;
    // False means that the entity has no sysclk, reset or enable and the result is combinational.
    // Such an entry must have the latency "0": the core's clock is then tied to zero, and a delay
    // line behind it would never advance. castxtoy, nfx_castltox and nfx_castltoy are of this
    // kind.
    bool clocked;
    // These reach the core as the numbers of the enumeration and also decide which flag ports
    // exist. The destination selects the IEEE form that the value passes through: single for IEEE
    // single and XFloat, double for IEEE double and YDouble.
    Form source, destination;
    // An XFloat is a mantissa above a 10-bit exponent, hence "mantissa+10", which is 42 bits for a
    // mantissa of 32. A YDouble has 64 mantissa bits above 13 exponent bits, hence 77. The core
    // copies its input into an 80-bit vector, so no input may be wider than that.
    const char *in_width;   // the flags come with an XFloat or YDouble input
    // "67+10*target" covers two layouts. Target 0 gives 67 bits: sign, unit bit, 52 fraction bits
    // and 13 exponent bits. Target 1 gives 77 bits: a 64-bit two's complement mantissa and the
    // same 13 exponent bits.
    const char *out_width;  // and go with an XFloat or YDouble result
    // For an XFloat result, target 2 stores the sign beside an unsigned mantissa, while the other
    // targets store a two's complement, with the unit bit at mantissa-6 for target 0 and
    // mantissa-2 otherwise. The mantissa needs a usable value even when no XFloat takes part,
    // because the VHDL core sizes a variable and several slices with it; those entries pass "32".
    const char *target, *roundconvert, *mantissa;
    // An expression over the conversion's own generics, which the HDL tool evaluates for each
    // instance. castdtox has "doublespeed*roundconvert+4": 4 clocks with its defaults 0 and 1, and
    // 5 when doublespeed is 1. castytof has 2*2+5 = 9 by default. The arithmetic does not depend
    // on it, but a wrong count would bring the result out of step with the values that travel
    // beside it.
    const char *latency;
};

// Tells which forms carry separate sat, zip and nan flags. On an internal result the core derives
// them from the IEEE word: an all-ones exponent with a zero fraction sets ccsat, with any other
// fraction ccnan, and a zero exponent sets cczip. A double of 2^200 cast to XFloat would need the
// exponent 200+127 = 327, which is past 254, so it leaves with ccsat set.
bool internal(Form f) { return f == XFLOAT || f == YDOUBLE; }

// One table feeds both languages, so VHDL and Verilog offer the same conversions with the same
// latencies. Its width, latency and setting expressions are pasted into both, which limits them to
// names, decimal numbers, parentheses, + and *. A new row is enough to add a conversion between
// forms that the core already handles.
const std::vector<Conversion> &conversions()
{
    // Built on the first call and kept, so the returned reference stays valid. The rows are filled
    // by position, and target, roundconvert and mantissa are neighbouring strings: exchanging two
    // of them still compiles and shows only in the generated core. In the castdtox row, "64" is
    // the input width, "mantissa+10" the output width, and then come those three settings and the
    // latency.
    static const std::vector<Conversion> all = {
        {"castftoy",
         {"Function: Cast IEEE754 Single to Internal", continued_line("Double")},
         {{"target", "integer", "0"}, {"roundconvert", "integer", "1"}, {"mantissa", "positive", "32"}},
         true, IEEE_SINGLE, YDOUBLE, "32", "67+10*target", "target", "roundconvert", "32", "2"},
        {"castdtox",
         {"Function: Cast IEEE754 Double to Internal", continued_line("Single")},
         {{"target", "integer", "0"},
          {"mantissa", "positive", "32"},
          {"roundconvert", "integer", "1"},
          {"doublespeed", "integer", "0"}},
         true, IEEE_DOUBLE, XFLOAT, "64", "mantissa+10", "target", "roundconvert", "mantissa",
         "doublespeed*roundconvert+4"},
        {"castxtod",
         {"Function: Cast Internal Single to IEEE754", continued_line("Double")},
         {{"mantissa", "positive", "32"}, {"roundconvert", "integer", "1"}, {"doublespeed", "integer", "0"}},
         true, XFLOAT, IEEE_DOUBLE, "mantissa+10", "64", "0", "1", "mantissa",
         "(doublespeed+1)*roundconvert+doublespeed+7"},
        {"castxtoy",
         {"Function: Cast Internal Single to Internal", continued_line("Double")},
         {{"target", "integer", "1"}, {"mantissa", "positive", "32"}},
         false, XFLOAT, YDOUBLE, "mantissa+10", "67+10*target", "target", "1", "mantissa", "0"},
        // The compiler passes roundconvert only; normspeed keeps the
        // latency of the default normalisation speed.
        {"castytof",
         {"Function: Cast Internal Double to IEEE754", continued_line("Single")},
         {{"roundconvert", "integer", "1"}, {"normspeed", "positive", "2"}},
         true, YDOUBLE, IEEE_SINGLE, "77", "32", "0", "roundconvert", "32", "2*normspeed+5"},
        {"castytox",
         {"Function: Cast Internal Double to Internal", continued_line("Single")},
         {{"roundconvert", "integer", "1"}, {"mantissa", "positive", "32"}},
         true, YDOUBLE, XFLOAT, "77", "mantissa+10", "0", "roundconvert", "mantissa", "2"},
        {"nfx_castdtof",
         {"Function: Cast IEEE754 Double to IEEE754", continued_line("Single")},
         {{"roundconvert", "integer", "1"}},
         true, IEEE_DOUBLE, IEEE_SINGLE, "64", "32", "0", "roundconvert", "32", "2"},
        {"nfx_castftod",
         {"Function: Cast IEEE754 Single to IEEE754", continued_line("Double")},
         {},
         true, IEEE_SINGLE, IEEE_DOUBLE, "32", "64", "0", "1", "32", "2"},
        {"nfx_castftol",
         {"Function: Cast IEEE754 Single to Long"},
         {{"roundconvert", "integer", "1"}, {"normspeed", "positive", "2"}, {"mantissa", "integer", "36"}},
         true, IEEE_SINGLE, LONG, "32", "32", "0", "1", "32", "normspeed+3"},
        {"nfx_castdtol",
         {"Function: Cast IEEE754 Double to Long"},
         {{"roundconvert", "integer", "0"},
          {"doublespeed", "integer", "1"},
          {"synthesize", "integer", "1"},
          {"normspeed", "positive", "2"}},
         true, IEEE_DOUBLE, LONG, "64", "32", "0", "1", "32", "doublespeed*roundconvert+normspeed+3"},
        {"nfx_castxtol",
         {"Function: Cast Internal Single to Long"},
         {{"normspeed", "positive", "2"}, {"mantissa", "integer", "36"}},
         true, XFLOAT, LONG, "mantissa+10", "32", "0", "1", "mantissa", "normspeed+1"},
        {"nfx_castytol",
         {"Function: Cast Internal Double to Long"},
         {{"normspeed", "positive", "2"}},
         true, YDOUBLE, LONG, "77", "32", "0", "1", "32", "normspeed+1"},
        {"nfx_castltof",
         {"Function: Cast Long to IEEE754 Single"},
         {{"mantissa", "integer", "36"}, {"normspeed", "positive", "1"}, {"unsigned", "integer", "0"}},
         true, LONG, IEEE_SINGLE, "32", "32", "0", "1", "32", "2*normspeed+3"},
        {"nfx_castltod",
         {"Function: Cast Long to IEEE754 Double"},
         {{"roundconvert", "integer", "0"},
          {"normspeed", "positive", "3"},
          {"doublespeed", "integer", "1"},
          {"synthesize", "integer", "1"},
          {"unsigned", "integer", "0"}},
         true, LONG, IEEE_DOUBLE, "32", "64", "0", "1", "32",
         "(doublespeed+1)*roundconvert+normspeed+doublespeed+4"},
        // The compiler picks the operand form of the reader, as it does for
        // nfx_castftox and castftoy.
        {"nfx_castltox",
         {"Function: Cast Long to Internal Single"},
         {{"target", "integer", "0"}, {"mantissa", "integer", "36"}, {"unsigned", "integer", "0"}},
         false, LONG, XFLOAT, "32", "mantissa+10", "target", "1", "mantissa", "0"},
        {"nfx_castltoy",
         {"Function: Cast Long to Internal Double"},
         {{"target", "integer", "1"}, {"unsigned", "integer", "0"}},
         false, LONG, YDOUBLE, "32", "67+10*target", "target", "1", "32", "0"},
    };
    return all;
}

// Verilog has `unsigned` as a keyword: the Verilog conversions read their
// Long input as signed.
bool in_verilog(const Generic &g) { return std::string(g.name) != "unsigned"; }

// Lets the VHDL writer map a generic only where the entity declares it, as a reference to an
// undeclared name would not compile there. The name is a std::string, so the comparison is of
// characters and not of pointers.
bool has_generic(const Conversion &c, const std::string &name)
{
    for (const Generic &g : c.generics)
        if (name == g.name)
            return true;
    return false;
}

// The core texts in both languages compare source and destination with literal numbers, so the
// enumeration values are a contract with those strings. Renumbering Form without changing both
// cores would send inputs through the wrong branch, with no complaint from the C++ compiler.
std::string form_text(Form f) { return std::to_string(int(f)); }

// The banner text is shared by the VHDL and the Verilog version of the core.
std::vector<std::string> core_function_lines()
{
    return {"Function: Format conversion of the casts", continued_line("of the datapath section")};
}

// ---------------------------------------------------------------- VHDL

const char *const VHDL_CORE_ENTITY =
    "ENTITY nfx_castcore IS\n"
    "GENERIC (\n"
    "         source : integer := 0; -- 0 IEEE single, 1 IEEE double, 2 XFloat, 3 YDouble, 4 Long\n"
    "         destination : integer := 1; -- as source\n"
    "         target : integer := 0; -- internal results: the form, as nfx_castftox or nfx_castdtoy\n"
    "         roundconvert : integer := 1; -- 1 round to nearest even, exact two's complement\n"
    "         mantissa : positive := 32;\n"
    "         unsgn : integer := 0; -- 1: a Long input is unsigned\n"
    "         inwidth : positive := 32;\n"
    "         outwidth : positive := 64;\n"
    "         latency : integer := 2\n"
    "        );\n"
    "PORT (\n"
    "      sysclk : IN STD_LOGIC;\n"
    "      reset : IN STD_LOGIC;\n"
    "      enable : IN STD_LOGIC;\n"
    "      aa : IN STD_LOGIC_VECTOR (inwidth DOWNTO 1);\n"
    "      aasat, aazip, aanan : IN STD_LOGIC;\n"
    "      cc : OUT STD_LOGIC_VECTOR (outwidth DOWNTO 1);\n"
    "      ccsat, cczip, ccnan : OUT STD_LOGIC\n"
    "     );\n"
    "END nfx_castcore;\n"
    "\n";

// Holds the architecture only as far as its declarations, without BEGIN, because vhdl_core puts
// the nfx_delay component after it. With a mantissa of 32, unitpos is 26 for target 0 and 30
// otherwise. A Long destination also makes `single` false, so an XFloat on its way to Long is
// first rounded to 24 significant bits, just as for a double. `result` has three bits more than
// the output: the flags sit in the lowest ones and are delayed together with the value.
const char *const VHDL_CORE_ARCHITECTURE =
    "ARCHITECTURE rtl OF nfx_castcore IS\n"
    "\n"
    "  FUNCTION pick (c : BOOLEAN; a, b : INTEGER) RETURN INTEGER IS\n"
    "  BEGIN\n"
    "    IF c THEN\n"
    "      RETURN a;\n"
    "    END IF;\n"
    "    RETURN b;\n"
    "  END pick;\n"
    "\n"
    "  -- the IEEE form a result passes through: single for single results\n"
    "  -- and XFloat, double for double results and YDouble\n"
    "  constant single : BOOLEAN := destination = 0 OR destination = 2;\n"
    "  constant fb : INTEGER := pick(single, 23, 52);\n"
    "  constant eb : INTEGER := pick(single, 8, 11);\n"
    "  constant bias : INTEGER := pick(single, 127, 1023);\n"
    "  constant emax : INTEGER := pick(single, 255, 2047);\n"
    "  -- the unit bit of an XFloat (target 0) or single multiplier format\n"
    "  constant unitpos : INTEGER := pick(target = 0, mantissa - 6, mantissa - 2);\n"
    "\n"
    "  signal result, delayed : STD_LOGIC_VECTOR (outwidth+3 DOWNTO 1);\n"
    "\n";

// Every input is reduced to a sign and mag * 2^ex, and p is the position of the leading one. Long
// 5 to single: mag 5, ex 0, p 2, so be = 0+2+127 = 129 and the fraction is binary .01, giving hex
// 40A00000. For rounding, n holds the leading one at bit 63; the bit below the fraction decides,
// and a tie goes to the even neighbour, so 16777217 becomes 16777216. A carry out of the fraction
// leaves it zero and raises the exponent by one.
const char *const VHDL_CORE_BODY =
    "BEGIN\n"
    "\n"
    "  pcv: PROCESS (aa, aasat, aazip, aanan)\n"
    "    VARIABLE ain : STD_LOGIC_VECTOR (80 DOWNTO 1);\n"
    "    VARIABLE s : STD_LOGIC;\n"
    "    VARIABLE mag, n, ym, whole : UNSIGNED (63 DOWNTO 0);\n"
    "    VARIABLE xm : UNSIGNED (mantissa-1 DOWNTO 0);\n"
    "    VARIABLE frac : UNSIGNED (fb DOWNTO 0);\n"
    "    VARIABLE word : STD_LOGIC_VECTOR (63 DOWNTO 0);\n"
    "    VARIABLE wide : STD_LOGIC_VECTOR (79 DOWNTO 0);\n"
    "    VARIABLE ex, ev, be, p : INTEGER;\n"
    "    VARIABLE zero, inf, nan, found : BOOLEAN;\n"
    "    VARIABLE fsat, fzip, fnan : STD_LOGIC;\n"
    "  BEGIN\n"
    "    ain := (OTHERS => '0');\n"
    "    ain(inwidth DOWNTO 1) := aa;\n"
    "    s := '0';\n"
    "    mag := (OTHERS => '0');\n"
    "    ex := 0;\n"
    "    zero := false;\n"
    "    inf := false;\n"
    "    nan := false;\n"
    "    -- the input as sign, magnitude and the weight of the lowest bit\n"
    "    IF (source = 0) THEN\n"
    "      s := ain(32);\n"
    "      ev := to_integer(UNSIGNED(ain(31 DOWNTO 24)));\n"
    "      zero := ev = 0;\n"
    "      inf := ev = 255 AND UNSIGNED(ain(23 DOWNTO 1)) = 0;\n"
    "      nan := ev = 255 AND UNSIGNED(ain(23 DOWNTO 1)) /= 0;\n"
    "      mag(23 DOWNTO 0) := UNSIGNED('1' & ain(23 DOWNTO 1));\n"
    "      ex := ev - 150;\n"
    "    ELSIF (source = 1) THEN\n"
    "      s := ain(64);\n"
    "      ev := to_integer(UNSIGNED(ain(63 DOWNTO 53)));\n"
    "      zero := ev = 0;\n"
    "      inf := ev = 2047 AND UNSIGNED(ain(52 DOWNTO 1)) = 0;\n"
    "      nan := ev = 2047 AND UNSIGNED(ain(52 DOWNTO 1)) /= 0;\n"
    "      mag(52 DOWNTO 0) := UNSIGNED('1' & ain(52 DOWNTO 1));\n"
    "      ex := ev - 1075;\n"
    "    ELSIF (source = 2) THEN\n"
    "      xm := UNSIGNED(ain(mantissa+10 DOWNTO 11));\n"
    "      s := xm(mantissa-1);\n"
    "      zero := aazip = '1' OR xm = 0 OR (NOT xm) = 0;\n"
    "      inf := aasat = '1';\n"
    "      nan := aanan = '1';\n"
    "      IF (s = '1') THEN\n"
    "        xm := (NOT xm) + 1;\n"
    "      END IF;\n"
    "      mag(mantissa-1 DOWNTO 0) := xm;\n"
    "      ev := to_integer(UNSIGNED(ain(10 DOWNTO 1)));\n"
    "      IF (ev >= 512) THEN\n"
    "        ev := ev - 1024;\n"
    "      END IF;\n"
    "      ex := ev - 127 - (mantissa - 6);\n"
    "    ELSIF (source = 3) THEN\n"
    "      ym := UNSIGNED(ain(77 DOWNTO 14));\n"
    "      s := ym(63);\n"
    "      zero := aazip = '1' OR ym = 0 OR (NOT ym) = 0;\n"
    "      inf := aasat = '1';\n"
    "      nan := aanan = '1';\n"
    "      IF (s = '1') THEN\n"
    "        ym := (NOT ym) + 1;\n"
    "      END IF;\n"
    "      mag := ym;\n"
    "      ev := to_integer(UNSIGNED(ain(13 DOWNTO 1)));\n"
    "      IF (ev >= 4096) THEN\n"
    "        ev := ev - 8192;\n"
    "      END IF;\n"
    "      ex := ev - 1023 - 58;\n"
    "    ELSE\n"
    "      IF (unsgn = 0) THEN\n"
    "        s := ain(32);\n"
    "      END IF;\n"
    "      mag(31 DOWNTO 0) := UNSIGNED(ain(32 DOWNTO 1));\n"
    "      IF (s = '1') THEN\n"
    "        mag(31 DOWNTO 0) := (NOT mag(31 DOWNTO 0)) + 1;\n"
    "      END IF;\n"
    "    END IF;\n"
    "\n"
    "    -- the leading one\n"
    "    p := 0;\n"
    "    found := false;\n"
    "    FOR k IN 63 DOWNTO 0 LOOP\n"
    "      IF (NOT found AND mag(k) = '1') THEN\n"
    "        p := k;\n"
    "        found := true;\n"
    "      END IF;\n"
    "    END LOOP;\n"
    "    IF (NOT found) THEN\n"
    "      zero := true;\n"
    "    END IF;\n"
    "    -- a single-precision value read as a double is the float it rounds to;\n"
    "    -- past the float's range an infinity, below its normal numbers a zero\n"
    "    -- of its sign, as the datapath reads a float\n"
    "    IF (source = 2 AND NOT single AND NOT zero AND NOT inf AND NOT nan) THEN\n"
    "      IF (p > 23) THEN\n"
    "        n := shift_right(mag, p - 23);\n"
    "        IF (roundconvert = 1 AND mag(p-24) = '1' AND (n(0) = '1' OR shift_left(mag, 88 - p) /= 0)) THEN\n"
    "          n := n + 1;\n"
    "        END IF;\n"
    "        mag := shift_left(n, p - 23);\n"
    "        IF (mag(p+1) = '1') THEN\n"
    "          p := p + 1;\n"
    "        END IF;\n"
    "      END IF;\n"
    "      IF (ex + p + 127 >= 255) THEN\n"
    "        inf := true;\n"
    "      ELSIF (ex + p + 127 <= 0) THEN\n"
    "        zero := true;\n"
    "      END IF;\n"
    "    END IF;\n"
    "\n"
    "    -- the IEEE word: setting the exponent (nan, sat) wins over clearing it\n"
    "    word := (OTHERS => '0');\n"
    "    word(fb+eb) := s;\n"
    "    IF nan THEN\n"
    "      word(fb+eb-1 DOWNTO 0) := (OTHERS => '1');\n"
    "    ELSIF inf THEN\n"
    "      word(fb+eb-1 DOWNTO fb) := (OTHERS => '1');\n"
    "    ELSIF (NOT zero) THEN\n"
    "      n := shift_left(mag, 63 - p);\n"
    "      be := ex + p + bias;\n"
    "      frac := '0' & n(62 DOWNTO 63-fb);\n"
    "      IF (roundconvert = 1 AND n(62-fb) = '1' AND (n(63-fb) = '1' OR n(61-fb DOWNTO 0) /= 0)) THEN\n"
    "        frac := frac + 1;\n"
    "      END IF;\n"
    "      IF (frac(fb) = '1') THEN\n"
    "        be := be + 1;\n"
    "      END IF;\n"
    "      IF (be >= emax) THEN\n"
    "        word(fb+eb-1 DOWNTO fb) := (OTHERS => '1');\n"
    "      ELSIF (be > 0) THEN\n"
    "        word(fb+eb-1 DOWNTO fb) := STD_LOGIC_VECTOR(to_unsigned(be, eb));\n"
    "        word(fb-1 DOWNTO 0) := STD_LOGIC_VECTOR(frac(fb-1 DOWNTO 0));\n"
    "      END IF;\n"
    "    END IF;\n"
    "\n"
    "    -- the Long: toward zero, saturated, NaN gives 0\n"
    "    whole := (OTHERS => '0');\n"
    "    IF (nan OR (zero AND NOT inf)) THEN\n"
    "      whole := (OTHERS => '0');\n"
    "    ELSIF (inf OR ex + p >= 31) THEN\n"
    "      IF (s = '1') THEN\n"
    "        whole(31) := '1';\n"
    "      ELSE\n"
    "        whole(30 DOWNTO 0) := (OTHERS => '1');\n"
    "      END IF;\n"
    "    ELSE\n"
    "      IF (ex >= 0) THEN\n"
    "        whole := shift_left(mag, ex);\n"
    "      ELSE\n"
    "        whole := shift_right(mag, -ex);\n"
    "      END IF;\n"
    "      IF (s = '1') THEN\n"
    "        whole := (NOT whole) + 1;\n"
    "      END IF;\n"
    "    END IF;\n"
    "\n"
    "    -- the result in its form, with the flags an IEEE cast in gives\n"
    "    wide := (OTHERS => '0');\n"
    "    fsat := '0';\n"
    "    fzip := '0';\n"
    "    fnan := '0';\n"
    "    IF (destination = 2 OR destination = 3) THEN\n"
    "      IF (UNSIGNED(word(fb+eb-1 DOWNTO fb)) = emax) THEN\n"
    "        IF (UNSIGNED(word(fb-1 DOWNTO 0)) = 0) THEN\n"
    "          fsat := '1';\n"
    "        ELSE\n"
    "          fnan := '1';\n"
    "        END IF;\n"
    "      END IF;\n"
    "      IF (UNSIGNED(word(fb+eb-1 DOWNTO fb)) = 0) THEN\n"
    "        fzip := '1';\n"
    "      END IF;\n"
    "    END IF;\n"
    "    IF (destination = 0 OR destination = 1) THEN\n"
    "      wide(63 DOWNTO 0) := word;\n"
    "    ELSIF (destination = 4) THEN\n"
    "      wide(31 DOWNTO 0) := STD_LOGIC_VECTOR(whole(31 DOWNTO 0));\n"
    "    ELSIF (destination = 2) THEN\n"
    "      xm := (OTHERS => '0');\n"
    "      IF (target = 2) THEN\n"
    "        xm(mantissa-1) := word(31);\n"
    "        xm(mantissa-2) := '1';\n"
    "        xm(mantissa-3 DOWNTO mantissa-25) := UNSIGNED(word(22 DOWNTO 0));\n"
    "      ELSE\n"
    "        xm(unitpos) := '1';\n"
    "        xm(unitpos-1 DOWNTO unitpos-23) := UNSIGNED(word(22 DOWNTO 0));\n"
    "        -- the exact two's complement, whether conversions round or not\n"
    "        IF (word(31) = '1') THEN\n"
    "          xm := (NOT xm) + 1;\n"
    "        END IF;\n"
    "      END IF;\n"
    "      wide(mantissa+9 DOWNTO 10) := STD_LOGIC_VECTOR(xm);\n"
    "      wide(7 DOWNTO 0) := word(30 DOWNTO 23);\n"
    "    ELSE\n"
    "      IF (target = 0) THEN\n"
    "        wide(66) := word(63);\n"
    "        wide(65) := '1';\n"
    "        wide(64 DOWNTO 13) := word(51 DOWNTO 0);\n"
    "      ELSE\n"
    "        ym := (OTHERS => '0');\n"
    "        ym(58) := '1';\n"
    "        ym(57 DOWNTO 6) := UNSIGNED(word(51 DOWNTO 0));\n"
    "        IF (word(63) = '1') THEN\n"
    "          ym := (NOT ym) + 1;\n"
    "        END IF;\n"
    "        wide(76 DOWNTO 13) := STD_LOGIC_VECTOR(ym);\n"
    "      END IF;\n"
    "      wide(10 DOWNTO 0) := word(62 DOWNTO 52);\n"
    "    END IF;\n"
    "    result <= wide(outwidth-1 DOWNTO 0) & fsat & fzip & fnan;\n"
    "  END PROCESS;\n"
    "\n"
    "  gza: IF (latency = 0) GENERATE\n"
    "    delayed <= result;\n"
    "  END GENERATE;\n"
    "\n"
    "  gzb: IF (latency > 0) GENERATE\n"
    "    dly: nfx_delay\n"
    "    GENERIC MAP (width=>outwidth+3,delay=>latency,synthesize=>0)\n"
    "    PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n"
    "              aa=>result,cc=>delayed);\n"
    "  END GENERATE;\n"
    "\n"
    "  cc <= delayed(outwidth+3 DOWNTO 4);\n"
    "  ccsat <= delayed(3);\n"
    "  cczip <= delayed(2);\n"
    "  ccnan <= delayed(1);\n"
    "\n"
    "END rtl;\n"
    "\n";

// A context clause covers only the entity that follows it and that entity's architecture, so it is
// repeated before each one. The conversions merely connect std_logic ports and need no arithmetic
// package. The text ends right after its last line, so the core can add a further USE clause.
const char *const VHDL_PLAIN_CONTEXT = "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\n";

// The core is one entity for all the conversions. Its generics select the branches, so a
// correction to the arithmetic here reaches every named cast, but the Verilog core is a separate
// text and needs the same change.
std::string vhdl_core()
{
    // The order of the pieces is fixed by VHDL: context, entity, architecture declarations,
    // component declaration, then BEGIN and the statements. numeric_std is added because the
    // process uses UNSIGNED, shifts and to_integer. The component declares its delay as positive,
    // so a latency of 0 cannot be passed to it; for that case the body has a generate branch that
    // wires the result straight through.
    return std::string("\n") + VHDL_PLAIN_CONTEXT + "USE ieee.numeric_std.all;\n\n" +
           banner_box("--", COMPILER_TITLE, "NFX_CASTCORE.VHD", core_function_lines()) +
           "\n" + VHDL_CORE_ENTITY + VHDL_CORE_ARCHITECTURE +
           component_declaration("nfx_delay",
                                 {"width : positive := 32", "delay : positive := 10", "synthesize : integer := 0"},
                                 clocked_ports({"aa : IN STD_LOGIC_VECTOR (width DOWNTO 1)",
                                                "cc : OUT STD_LOGIC_VECTOR (width DOWNTO 1)"})) +
           VHDL_CORE_BODY;
}

// The engine's generics and the core's port items, as the conversions
// declare and map them.
std::vector<std::string> core_generic_items()
{
    // Repeats the generics of VHDL_CORE_ENTITY for the component declaration in each conversion.
    // Names and types have to agree with the entity, or the instance does not bind to it. The
    // defaults carry no weight here, since vhdl_conversion maps all nine.
    return {"source : integer := 0",     "destination : integer := 1", "target : integer := 0",
            "roundconvert : integer := 1", "mantissa : positive := 32",  "unsgn : integer := 0",
            "inwidth : positive := 32",  "outwidth : positive := 64",  "latency : integer := 2"};
}

std::vector<std::string> core_port_items()
{
    // These ports must match VHDL_CORE_ENTITY in name, direction and width. The widths refer to
    // the component's own generics, inwidth and outwidth, and not to those of the conversion
    // around it.
    return clocked_ports({"aa : IN STD_LOGIC_VECTOR (inwidth DOWNTO 1)", "aasat, aazip, aanan : IN STD_LOGIC",
                          "cc : OUT STD_LOGIC_VECTOR (outwidth DOWNTO 1)", "ccsat, cczip, ccnan : OUT STD_LOGIC"});
}

// Writes an entity that contains no logic of its own: its ports, the component declaration and one
// instance named core. The table entry decides which ports exist, and the port map has to follow
// the same conditions, or it would name ports that the entity lacks.
std::string vhdl_conversion(const Conversion &c)
{
    // The upper-case name is used only in the banner, so castftoy appears there as CASTFTOY.VHD,
    // while the entity keeps the spelling of the table.
    std::string text = std::string("\n") + VHDL_PLAIN_CONTEXT + "\n" +
                       banner_box("--", COMPILER_TITLE, to_upper_case(c.name) + ".VHD", c.function_lines) + "\n" +
                       "ENTITY " + c.name + " IS\n";
    // VHDL does not allow an empty generic clause, so the whole clause is omitted for
    // nfx_castftod, which has no generics.
    if (!c.generics.empty()) {
        text += "GENERIC (\n";
        // Semicolons separate the items and may not follow the last one, hence the test for the
        // final index. With a single generic, as in nfx_castdtof, no semicolon is written.
        for (size_t k = 0; k < c.generics.size(); ++k)
            text += std::string("         ") + c.generics[k].name + " : " + c.generics[k].type +
                    " := " + c.generics[k].value + (k + 1 < c.generics.size() ? ";\n" : "\n");
        text += "        );\n";
    }
    text += "PORT (\n";
    if (c.clocked)
        text += "      sysclk : IN STD_LOGIC;\n      reset : IN STD_LOGIC;\n      enable : IN STD_LOGIC;\n";
    text += std::string("      aa : IN STD_LOGIC_VECTOR (") + c.in_width + " DOWNTO 1);\n";
    if (internal(c.source))
        text += "      aasat, aazip, aanan : IN STD_LOGIC;\n";
    // cc is the last port unless flags follow it, so the semicolon belongs to the flag line and is
    // written only with it. For nfx_castdtof the list ends with cc; for castdtox it goes on to
    // ccsat, cczip and ccnan.
    text += std::string("      cc : OUT STD_LOGIC_VECTOR (") + c.out_width + " DOWNTO 1)" +
            (internal(c.destination) ? ";\n      ccsat, cczip, ccnan : OUT STD_LOGIC\n" : "\n");
    text += std::string("     );\nEND ") + c.name + ";\n\nARCHITECTURE rtl OF " + c.name + " IS\n\n" +
            component_declaration("nfx_castcore", core_generic_items(), core_port_items()) + "BEGIN\n\n";
    // Only the four conversions from Long declare this generic. The others pass 0, which has no
    // effect on them because the core reads unsgn only in its Long branch. With 1, the Long input
    // hex FFFFFFFF is read as 4294967295, and with 0 as -1.
    const std::string unsgn = has_generic(c, "unsigned") ? "unsigned" : "0";
    // For castftoy this gives source=>0, destination=>3, target=>target and
    // outwidth=>67+10*target. In target=>target the left name is the core's generic and the right
    // one that of the conversion, so the equal names do not clash.
    text += std::string("  core: nfx_castcore\n") + "  GENERIC MAP (source=>" + form_text(c.source) +
            ",destination=>" + form_text(c.destination) + ",target=>" + c.target + ",roundconvert=>" +
            c.roundconvert + ",\n               mantissa=>" + c.mantissa + ",unsgn=>" + unsgn + ",inwidth=>" +
            c.in_width + ",outwidth=>" + c.out_width + ",\n               latency=>" + c.latency + ")\n";
    // An unclocked conversion has no such ports to pass on, and an input port without a default
    // may not be left open, so constants are connected. They have no influence, because with a
    // latency of 0 the core creates no delay line.
    text += c.clocked ? "  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n"
                      : "  PORT MAP (sysclk=>'0',reset=>'0',enable=>'0',\n";
    // IEEE and Long inputs have no flags: the core finds their zeros, infinities and NaNs in the
    // bits of aa itself. Its flag inputs still need a driver, and '0' serves, as they are read
    // only for XFloat and YDouble sources.
    text += internal(c.source) ? "            aa=>aa,aasat=>aasat,aazip=>aazip,aanan=>aanan,\n"
                               : "            aa=>aa,aasat=>'0',aazip=>'0',aanan=>'0',\n";
    // Outputs, unlike the inputs above, may be left OPEN. Nothing is lost for an IEEE or Long
    // result, since the core raises flags only for the two internal destinations.
    text += internal(c.destination) ? "            cc=>cc,ccsat=>ccsat,cczip=>cczip,ccnan=>ccnan);\n"
                                    : "            cc=>cc,ccsat=>OPEN,cczip=>OPEN,ccnan=>OPEN);\n";
    return text + "\nEND rtl;\n\n";
}

// ------------------------------------------------------------- Verilog

const char *const VERILOG_CORE =
    "module nfx_castcore (sysclk, reset, enable, aa, aasat, aazip, aanan, cc, ccsat, cczip, ccnan);\n"
    "\n"
    "  // source and destination: 0 IEEE single, 1 IEEE double, 2 XFloat,\n"
    "  // 3 YDouble, 4 Long; target: the form of an internal result, as\n"
    "  // nfx_castftox or nfx_castdtoy; roundconvert 1: round to nearest\n"
    "  // even, exact two's complement\n"
    "  parameter [31:0] source = 0;\n"
    "  parameter [31:0] destination = 1;\n"
    "  parameter [31:0] target = 0;\n"
    "  parameter [31:0] roundconvert = 1;\n"
    "  parameter [31:0] mantissa = 32;\n"
    "  parameter [31:0] unsgn = 0;\n"
    "  parameter [31:0] inwidth = 32;\n"
    "  parameter [31:0] outwidth = 64;\n"
    "  parameter [31:0] latency = 2;\n"
    "\n"
    "  // the IEEE form a result passes through: single for single results\n"
    "  // and XFloat, double for double results and YDouble\n"
    "  localparam integer single = (destination == 0 || destination == 2) ? 1 : 0;\n"
    "  localparam integer fb = (single == 1) ? 23 : 52;\n"
    "  localparam integer eb = (single == 1) ? 8 : 11;\n"
    "  localparam integer bias = (single == 1) ? 127 : 1023;\n"
    "  localparam integer emax = (single == 1) ? 255 : 2047;\n"
    "  localparam integer mw = mantissa;\n"
    "  // the unit bit of an XFloat (target 0) or single multiplier format\n"
    "  localparam integer unitpos = (target == 0) ? mw - 6 : mw - 2;\n"
    "\n"
    "  input sysclk;\n"
    "  input reset;\n"
    "  input enable;\n"
    "  input [inwidth:1] aa;\n"
    "  input aasat, aazip, aanan;\n"
    "  output [outwidth:1] cc;\n"
    "  output ccsat, cczip, ccnan;\n"
    "\n"
    "  wire [80:1] ain;\n"
    "  reg s, zero, inf, nan, found;\n"
    "  reg [63:0] mag, n, ym, xm, whole, word;\n"
    "  reg [52:0] frac;\n"
    "  reg [79:0] wide;\n"
    "  reg fsat, fzip, fnan;\n"
    "  reg [outwidth+3:1] result;\n"
    "  wire [outwidth+3:1] delayed;\n"
    "  integer ex, ev, be, p, k;\n"
    "\n"
    "  assign ain = {{(80-inwidth){1'b0}}, aa};\n"
    "\n"
    "  always @*\n"
    "  begin\n"
    "    s = 1'b0;\n"
    "    mag = 64'd0;\n"
    "    xm = 64'd0;\n"
    "    ym = 64'd0;\n"
    "    ex = 0;\n"
    "    ev = 0;\n"
    "    zero = 1'b0;\n"
    "    inf = 1'b0;\n"
    "    nan = 1'b0;\n"
    "    // the input as sign, magnitude and the weight of the lowest bit\n"
    "    if (source == 0)\n"
    "    begin\n"
    "      s = ain[32];\n"
    "      ev = {24'd0, ain[31:24]};\n"
    "      zero = (ev == 0);\n"
    "      inf = (ev == 255) && (ain[23:1] == 23'd0);\n"
    "      nan = (ev == 255) && (ain[23:1] != 23'd0);\n"
    "      mag[23:0] = {1'b1, ain[23:1]};\n"
    "      ex = ev - 150;\n"
    "    end\n"
    "    else if (source == 1)\n"
    "    begin\n"
    "      s = ain[64];\n"
    "      ev = {21'd0, ain[63:53]};\n"
    "      zero = (ev == 0);\n"
    "      inf = (ev == 2047) && (ain[52:1] == 52'd0);\n"
    "      nan = (ev == 2047) && (ain[52:1] != 52'd0);\n"
    "      mag[52:0] = {1'b1, ain[52:1]};\n"
    "      ex = ev - 1075;\n"
    "    end\n"
    "    else if (source == 2)\n"
    "    begin\n"
    "      xm[mantissa-1:0] = ain[mantissa+10:11];\n"
    "      s = xm[mantissa-1];\n"
    "      zero = aazip || (xm[mantissa-1:0] == 0) || (&xm[mantissa-1:0]);\n"
    "      inf = aasat;\n"
    "      nan = aanan;\n"
    "      if (s)\n"
    "        xm[mantissa-1:0] = ~xm[mantissa-1:0] + 1'b1;\n"
    "      mag = xm;\n"
    "      ev = {22'd0, ain[10:1]};\n"
    "      if (ev >= 512)\n"
    "        ev = ev - 1024;\n"
    "      ex = ev - 127 - (mw - 6);\n"
    "    end\n"
    "    else if (source == 3)\n"
    "    begin\n"
    "      ym = ain[77:14];\n"
    "      s = ym[63];\n"
    "      zero = aazip || (ym == 64'd0) || (&ym);\n"
    "      inf = aasat;\n"
    "      nan = aanan;\n"
    "      if (s)\n"
    "        ym = ~ym + 64'd1;\n"
    "      mag = ym;\n"
    "      ev = {19'd0, ain[13:1]};\n"
    "      if (ev >= 4096)\n"
    "        ev = ev - 8192;\n"
    "      ex = ev - 1023 - 58;\n"
    "    end\n"
    "    else\n"
    "    begin\n"
    "      if (unsgn == 0)\n"
    "        s = ain[32];\n"
    "      mag[31:0] = ain[32:1];\n"
    "      if (s)\n"
    "        mag[31:0] = ~mag[31:0] + 32'd1;\n"
    "    end\n"
    "\n"
    "    // the leading one\n"
    "    p = 0;\n"
    "    found = 1'b0;\n"
    "    for (k = 63; k >= 0; k = k - 1)\n"
    "      if (!found && mag[k])\n"
    "      begin\n"
    "        p = k;\n"
    "        found = 1'b1;\n"
    "      end\n"
    "    if (!found)\n"
    "      zero = 1'b1;\n"
    "    // a single-precision value read as a double is the float it rounds to;\n"
    "    // past the float's range an infinity, below its normal numbers a zero\n"
    "    // of its sign, as the datapath reads a float\n"
    "    if (source == 2 && single == 0 && !zero && !inf && !nan)\n"
    "    begin\n"
    "      if (p > 23)\n"
    "      begin\n"
    "        n = mag >> (p - 23);\n"
    "        if (roundconvert == 1 && mag[p-24] && (n[0] || ((mag << (88 - p)) != 64'd0)))\n"
    "          n = n + 64'd1;\n"
    "        mag = n << (p - 23);\n"
    "        if (mag[p+1])\n"
    "          p = p + 1;\n"
    "      end\n"
    "      if (ex + p + 127 >= 255)\n"
    "        inf = 1'b1;\n"
    "      else if (ex + p + 127 <= 0)\n"
    "        zero = 1'b1;\n"
    "    end\n"
    "\n"
    "    // the IEEE word: setting the exponent (nan, sat) wins over clearing it\n"
    "    word = 64'd0;\n"
    "    word[fb+eb] = s;\n"
    "    n = 64'd0;\n"
    "    frac = 53'd0;\n"
    "    be = 0;\n"
    "    if (nan)\n"
    "      word[fb+eb-1:0] = {(fb+eb){1'b1}};\n"
    "    else if (inf)\n"
    "      word[fb+eb-1:fb] = {eb{1'b1}};\n"
    "    else if (!zero)\n"
    "    begin\n"
    "      n = mag << (63 - p);\n"
    "      be = ex + p + bias;\n"
    "      frac = {{(53-fb){1'b0}}, n[62:63-fb]};\n"
    "      if (roundconvert == 1 && n[62-fb] && (n[63-fb] || (n[61-fb:0] != 0)))\n"
    "        frac = frac + 53'd1;\n"
    "      if (frac[fb])\n"
    "        be = be + 1;\n"
    "      if (be >= emax)\n"
    "        word[fb+eb-1:fb] = {eb{1'b1}};\n"
    "      else if (be > 0)\n"
    "      begin\n"
    "        word[fb+eb-1:fb] = be[eb-1:0];\n"
    "        word[fb-1:0] = frac[fb-1:0];\n"
    "      end\n"
    "    end\n"
    "\n"
    "    // the Long: toward zero, saturated, NaN gives 0\n"
    "    whole = 64'd0;\n"
    "    if (nan || (zero && !inf))\n"
    "      whole = 64'd0;\n"
    "    else if (inf || ex + p >= 31)\n"
    "      whole = s ? 64'h80000000 : 64'h7fffffff;\n"
    "    else\n"
    "    begin\n"
    "      if (ex >= 0)\n"
    "        whole = mag << ex;\n"
    "      else\n"
    "        whole = mag >> (-ex);\n"
    "      if (s)\n"
    "        whole = ~whole + 64'd1;\n"
    "    end\n"
    "\n"
    "    // the result in its form, with the flags an IEEE cast in gives\n"
    "    wide = 80'd0;\n"
    "    fsat = 1'b0;\n"
    "    fzip = 1'b0;\n"
    "    fnan = 1'b0;\n"
    "    if (destination == 2 || destination == 3)\n"
    "    begin\n"
    "      fsat = (&word[fb+eb-1:fb]) && (word[fb-1:0] == 0);\n"
    "      fnan = (&word[fb+eb-1:fb]) && (word[fb-1:0] != 0);\n"
    "      fzip = (word[fb+eb-1:fb] == 0);\n"
    "    end\n"
    "    if (destination == 0 || destination == 1)\n"
    "      wide[63:0] = word;\n"
    "    else if (destination == 4)\n"
    "      wide[31:0] = whole[31:0];\n"
    "    else if (destination == 2)\n"
    "    begin\n"
    "      xm = 64'd0;\n"
    "      if (target == 2)\n"
    "      begin\n"
    "        xm[mantissa-1] = word[31];\n"
    "        xm[mantissa-2] = 1'b1;\n"
    "        xm[mantissa-3:mantissa-25] = word[22:0];\n"
    "      end\n"
    "      else\n"
    "      begin\n"
    "        xm[unitpos] = 1'b1;\n"
    "        xm[unitpos-1:unitpos-23] = word[22:0];\n"
    "        if (word[31])\n"
    "        begin\n"
    "          // the exact two's complement, whether conversions round or not\n"
    "          xm[mantissa-1:0] = ~xm[mantissa-1:0] + 1'b1;\n"
    "        end\n"
    "      end\n"
    "      wide[mantissa+9:10] = xm[mantissa-1:0];\n"
    "      wide[7:0] = word[30:23];\n"
    "    end\n"
    "    else\n"
    "    begin\n"
    "      if (target == 0)\n"
    "      begin\n"
    "        wide[66] = word[63];\n"
    "        wide[65] = 1'b1;\n"
    "        wide[64:13] = word[51:0];\n"
    "      end\n"
    "      else\n"
    "      begin\n"
    "        ym = 64'd0;\n"
    "        ym[58] = 1'b1;\n"
    "        ym[57:6] = word[51:0];\n"
    "        if (word[63])\n"
    "        begin\n"
    "          ym = ~ym + 64'd1;\n"
    "        end\n"
    "        wide[76:13] = ym;\n"
    "      end\n"
    "      wide[10:0] = word[62:52];\n"
    "    end\n"
    "    result = {wide[outwidth-1:0], fsat, fzip, fnan};\n"
    "  end\n"
    "\n"
    "  generate\n"
    "    if (latency == 0)\n"
    "    begin : gza\n"
    "      assign delayed = result;\n"
    "    end\n"
    "    if (latency > 0)\n"
    "    begin : gzb\n"
    "      nfx_delay #(.width(outwidth+3), .delay(latency), .synthesize(0))\n"
    "      dly (.sysclk(sysclk), .reset(reset), .enable(enable), .aa(result), .cc(delayed));\n"
    "    end\n"
    "  endgenerate\n"
    "\n"
    "  assign cc = delayed[outwidth+3:4];\n"
    "  assign ccsat = delayed[3];\n"
    "  assign cczip = delayed[2];\n"
    "  assign ccnan = delayed[1];\n"
    "\n"
    "endmodule\n";

// Writes the same conversion as a Verilog module. The header lists bare port names, the parameters
// follow, and the directions and widths come last, because a range such as [mantissa+10:1] uses a
// parameter that must already be declared.
std::string verilog_conversion(const Conversion &c)
{
    // Every name collected here needs an input or output declaration further down under the same
    // condition. A change to one of the conditions has to be made in both places.
    std::string names = c.clocked ? "sysclk, reset, enable, aa" : "aa";
    if (internal(c.source))
        names += ", aasat, aazip, aanan";
    names += internal(c.destination) ? ", cc, ccsat, cczip, ccnan" : ", cc";
    std::string text = std::string("module ") + c.name + " (" + names + ");\n\n";
    // Records whether a parameter was really written. Testing the table's list for emptiness would
    // not do, since in_verilog can leave out entries; the flag only controls the blank line after
    // the parameters.
    bool any = false;
    for (const Generic &g : c.generics)
        if (in_verilog(g)) {
            // The 32-bit vector type is unsigned, so these parameters suit counts and switches but
            // not negative values. The VHDL type of the generic is not consulted.
            text += std::string("  parameter [31:0] ") + g.name + " = " + g.value + ";\n";
            any = true;
        }
    text += any ? "\n" : "";
    if (c.clocked)
        text += "  input sysclk;\n  input reset;\n  input enable;\n";
    text += std::string("  input [") + c.in_width + ":1] aa;\n";
    if (internal(c.source))
        text += "  input aasat, aazip, aanan;\n";
    text += std::string("  output [") + c.out_width + ":1] cc;\n";
    if (internal(c.destination))
        text += "  output ccsat, cczip, ccnan;\n";
    // unsgn is the constant 0, because the module has no parameter from which to take it. The core
    // then always takes the sign of a Long from its top bit, so hex FFFFFFFF reads as -1. The
    // remaining settings use the same table strings as the VHDL generic map.
    text += std::string("\n  nfx_castcore #(.source(") + form_text(c.source) + "), .destination(" +
            form_text(c.destination) + "), .target(" + c.target + "), .roundconvert(" + c.roundconvert +
            "),\n                 .mantissa(" + c.mantissa + "), .unsgn(0), .inwidth(" + c.in_width +
            "), .outwidth(" + c.out_width + "),\n                 .latency(" + c.latency + "))\n";
    text += c.clocked ? "  core (.sysclk(sysclk), .reset(reset), .enable(enable),\n"
                      : "  core (.sysclk(1'b0), .reset(1'b0), .enable(1'b0),\n";
    // The constant flags are needed for IEEE and Long sources because an unconnected input would
    // float as z. For an internal source the module's own flag ports are passed through under the
    // same names.
    text += internal(c.source) ? "        .aa(aa), .aasat(aasat), .aazip(aazip), .aanan(aanan),\n"
                               : "        .aa(aa), .aasat(1'b0), .aazip(1'b0), .aanan(1'b0),\n";
    // Empty parentheses leave an output unconnected, the counterpart of OPEN in the VHDL port map.
    text += internal(c.destination) ? "        .cc(cc), .ccsat(ccsat), .cczip(cczip), .ccnan(ccnan));\n"
                                    : "        .cc(cc), .ccsat(), .cczip(), .ccnan());\n";
    // The text handed over is the complete module up to endmodule; the title and the function
    // lines are passed separately for the heading.
    return verilog_core(c.name, COMPILER_TITLE, c.function_lines, text + "\nendmodule\n");
}

}  // namespace cast_section
}  // namespace

// Writes nfx_castcore once and then a thin entity for each row of the table. The result does not
// stand alone: the core instantiates nfx_delay, which the VHDL base section supplies, so a library
// that takes this text needs that section too.
std::string vhdl_ext_cast_cores()
{
    std::string text = cast_section::vhdl_core();
    for (const cast_section::Conversion &c : cast_section::conversions())
        text += cast_section::vhdl_conversion(c);
    return text;
}

// The Verilog counterpart of vhdl_ext_cast_cores, with the core first and the conversions in the
// same table order. It likewise relies on an nfx_delay module from elsewhere in the library.
std::string verilog_ext_cast_cores()
{
    // The Verilog core follows the VHDL process step by step. Its always block gives every working
    // register a value before use, as a path without one would infer a latch. xm is 64 bits wide
    // here, so negation is confined to its low mantissa bits; VHDL sizes xm exactly. For Long, the
    // magnitude is shifted before the sign is applied, which truncates toward zero: -7.9 shifts
    // down to 7 and becomes -7, whereas shifting the negative number would give -8.
    std::string text = verilog_core("nfx_castcore", COMPILER_TITLE, cast_section::core_function_lines(),
                                    cast_section::VERILOG_CORE);
    for (const cast_section::Conversion &c : cast_section::conversions())
        text += cast_section::verilog_conversion(c);
    return text;
}

}  // namespace mrvfpc_lib
