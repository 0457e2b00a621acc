// The exponential and logarithm cores of the datapath section, IEEE single
// (fp_exp, fp_log) and double (dp_exp, dp_log), in both languages.
//
// Each core registers its operand, reduces it in a first stage, spreads
// its shift-and-add steps over a fixed number of stages, rounds in one
// more and carries the result down a line of registers, so that it leaves
// exactly the compiler's latency after the operand came in (reset clears
// every register, a low enable holds them all).  The arithmetic is wide
// fixed point; the steps use the constants ln(1 + 2^-k):
// - exp: |x| in fixed point, k = floor(|x| / ln 2) and r = |x| - k ln 2 in
//   [0, ln 2) (for a negative operand 2^-(k+1) and ln 2 - r); the steps
//   take r down to below 2^-n and build e^r as the product of the factors
//   (1 + 2^-k) they chose;
// - log: x = 2^E' * y with y = 1.f / 2 in [0.5, 1); the steps multiply y by
//   factors (1 + 2^-k) while it stays at most 1, summing their logarithms
//   L; then ln x = E' ln 2 - L - (1 - y), the last term standing for
//   ln(y) with y within 2^-n of 1.
// The fixed-point widths keep the error well below one unit in the last
// place of the result; the result is rounded to nearest.
#include "tzl_mrvfpc_lib_ext_text.h"
#include "tzl_mrvfpc_lib_inv_text.h"
#include "tzl_mrvfpc_lib_text.h"
#include "tzl_mrvfpc_lib_vlg_text.h"
#include "pm_strutil.h"

#include <string>
#include <vector>

namespace mrvfpc_lib {
namespace {

// ln(1 + 2^-k) for k = 1 to 58, truncated to 116 fraction bits (29 hex
// digits); fewer fraction bits are the leading digits.
const char *const LOG_STEPS[] = {
    "67cc8fb2fe612fcada35d9bd01488",
    "391fef8f353443584bb03de5ff734",
    "1e27076e2af2e5e9ea87ffe1fe9e1",
    "0f85186008b15330be64b8b775997",
    "07e0a6c39e0cc0133e3f04f1ef229",
    "03f815161f807c79f3db4e9a6f57a",
    "01fe02a6b106788fc37690391dc28",
    "00ff805515885e0250435ab4da6a5",
    "007fe00aa6ac4399e29e3a153e3b1",
    "003ff8015515621f7809a0a324992",
    "001ffe002aa6ab1106678ad8b318c",
    "000fff8005551558885de026e271e",
    "0007ffe000aaa6aac443999e2bc2b",
    "0003fff80015551556221f77809be",
    "0001fffe0002aaa6aab111066678a",
    "0000ffff80005555155588885dde0",
    "00007fffe0000aaaa6aaac4443999",
    "00003ffff800015555155562221f7",
    "00001ffffe00002aaaa6aaab11110",
    "00000fffff8000055555155558888",
    "000007ffffe00000aaaaa6aaaac44",
    "000003fffff800001555551555562",
    "000001fffffe000002aaaaa6aaaab",
    "000000ffffff80000055555515555",
    "0000007fffffe000000aaaaaa6aaa",
    "0000003ffffff8000001555555155",
    "0000001ffffffe0000002aaaaaa6a",
    "0000000fffffff800000055555551",
    "00000007ffffffe0000000aaaaaaa",
    "00000003fffffff80000001555555",
    "00000001fffffffe00000002aaaaa",
    "00000000ffffffff8000000055555",
    "000000007fffffffe00000000aaaa",
    "000000003ffffffff800000001555",
    "000000001ffffffffe000000002aa",
    "000000000fffffffff80000000055",
    "0000000007ffffffffe000000000a",
    "0000000003fffffffff8000000001",
    "0000000001fffffffffe000000000",
    "0000000000ffffffffff800000000",
    "00000000007fffffffffe00000000",
    "00000000003ffffffffff80000000",
    "00000000001ffffffffffe0000000",
    "00000000000fffffffffff8000000",
    "000000000007ffffffffffe000000",
    "000000000003fffffffffff800000",
    "000000000001fffffffffffe00000",
    "000000000000ffffffffffff80000",
    "0000000000007fffffffffffe0000",
    "0000000000003ffffffffffff8000",
    "0000000000001ffffffffffffe000",
    "0000000000000fffffffffffff800",
    "00000000000007ffffffffffffe00",
    "00000000000003fffffffffffff80",
    "00000000000001fffffffffffffe0",
    "00000000000000ffffffffffffff8",
    "000000000000007fffffffffffffe",
    "000000000000003ffffffffffffff",
};

// ln 2 truncated to 132 fraction bits, and 2^23 / ln 2 truncated.
const char *const LN2_DIGITS = "b17217f7d1cf79abc9e3b39803f2f6af4";
// Six hex digits make a 24-bit factor that turns |x| into |x| / ln 2 with 23 more fraction bits.
// It must stay truncated: an estimate of k above the true quotient would make the unsigned
// subtraction |x| - k ln 2 wrap, while one that is too small by one is mended by a single compare.
// For x = 1 the estimate is 0xb8aa3b / 2^23 = 1.44, so k = 1.
const char *const INV_LN2_DIGITS = "b8aa3b";

// One core: its format, the fixed-point fraction bits and number of steps
// of its datapath, and for the exponential the largest operand exponent
// that does not overflow for certain.
struct Shape {
    // The entity or module name, and also the key by which interface_of picks the parameters and
    // the latency.
    std::string name;
    // Selects the state, variable and body blocks, the third flag and the banner wording; the
    // frame around them is common to both kinds.
    bool exponential;
    // Stored field widths, without the sign and the hidden leading one.
    int expbits, manbits;
    // fraction must be a multiple of 4 and at most 116, as the constants are cut from hex strings,
    // and steps at most 58, the length of LOG_STEPS. The logarithms use twice as many fraction
    // bits as steps: taking 1 - y for -ln(y) leaves an error of about (1 - y)^2 / 2, below
    // 2^-(2n), and for an x next to 1 the result is as small as 2^-24 (single) or 2^-53 (double)
    // and still needs its full precision.
    int fraction, steps;
    // An unbiased exponent. With 6, operands below 128 go through the datapath, and 128 is already
    // past the overflow limit near 88.7; with 9 the bound is 1024 against about 709.8. It also
    // sizes the integer parts of |x| and k. The logarithms put 0 here, as their templates use none
    // of the tokens derived from it.
    int largest;
    // Each stage takes one clock, the operand register and the first stage two more. The other
    // latency - stages - 2 clocks are the registers of pipeff, the first of which the rounding
    // stage loads, so this number must be at least 1: 16 - 7 - 2 = 7 in fp_exp, 21 - 14 - 2 = 5 in
    // fp_log. More stages mean fewer steps in one clock, with the latency unchanged.
    int stages;  // pipeline stages the steps are spread over
};

// Gives 127 for 8 exponent bits and 1023 for 11.
int bias_of(const Shape &s) { return (1 << (s.expbits - 1)) - 1; }
// The exponent field of infinities and NaNs, 255 or 2047; the exponential also clamps an
// overflowing result to it.
int all_ones(const Shape &s) { return (1 << s.expbits) - 1; }

// Bits of |E'| in the logarithm: E' lies in [-(bias - 2), bias + 1].
int log_exponent_bits(const Shape &s) { return s.expbits; }

// The VHDL generics and the latency expression of each core.
struct Interface {
    // An empty string drops the whole GENERIC clause, because VHDL does not allow one without
    // items.
    std::string vhdl_generics;    // the GENERIC clause's items, empty for none
    // Complete lines with their newlines, placed in the module as they stand; the defaults have to
    // match those of the VHDL generics.
    std::string verilog_params;   // parameter lines
    // Copied unchanged into both languages, so it has to keep to integer operators that VHDL and
    // Verilog share and to names declared in the two strings above. It is evaluated when the
    // generated core is elaborated, not here.
    std::string latency;          // an expression of the generics
};

// Looks the interface up by core name. A name that matches none of the tests gets the dp_log
// entry, so a further core needs its own test ahead of the last return.
Interface interface_of(const std::string &name)
{
    if (name == "fp_exp")
        return {"synthesize : integer := 1", "  parameter synthesize = 1;\n", "16"};
    if (name == "fp_log")
        return {"", "", "21"};
    // The defaults give a latency of 20; roundconvert = 1 with doublespeed = 1 gives 1*2 + 2 + 20
    // = 24, and device = 1 alone gives 18. The settings change just the number of waiting
    // registers, as the bodies do not refer to them.
    if (name == "dp_exp")
        return {"roundconvert : integer := 0; doubleaccuracy : integer := 0; doublespeed : integer := 0;\n"
                "           device : integer := 0; synthesize : integer := 1",
                "  parameter roundconvert = 0;\n  parameter doubleaccuracy = 0;\n  parameter doublespeed = 0;\n"
                "  parameter device = 0;\n  parameter synthesize = 1;\n",
                "(roundconvert - 2*device)*(doublespeed + 1) + 2*doublespeed + 20"};
    // dp_log: the compiler passes the double multiplier accuracy as device;
    // the rounding setting is a generic of its own, 0 when not given.
    return {"device : integer := 0; doublespeed : integer := 0; synthesize : integer := 1;\n"
            "           roundconvert : integer := 0",
            "  parameter device = 0;\n  parameter doublespeed = 0;\n  parameter synthesize = 1;\n"
            "  parameter roundconvert = 0;\n",
            "(doublespeed + 1)*roundconvert + 7*doublespeed + 27"};
}

// The table is built at the first call and handed out by reference after that. Its order is the
// order of the cores in the generated text.
const std::vector<Shape> &shapes()
{
    // The values follow the field order of Shape. A stage does steps / stages steps, rounded up: 4
    // in fp_exp, 2 in fp_log, 8 in dp_exp and 3 in dp_log.
    static const std::vector<Shape> all = {
        {"fp_exp", true, 8, 23, 32, 28, 6, 7},
        {"fp_log", false, 8, 23, 56, 28, 0, 14},
        {"dp_exp", true, 11, 52, 68, 58, 9, 8},
        {"dp_log", false, 11, 52, 116, 58, 0, 20},
    };
    return all;
}

std::string num(int v) { return std::to_string(v); }

// The names of the three flag outputs.
std::vector<std::string> flag_names(const Shape &s)
{
    // The order is tied to the result word: the names go to its bits 3, 2 and 1, and the special
    // results in the bodies set these bits by position, for instance 010 for an overflow.
    if (s.exponential)
        return {"nanout", "overflowout", "underflowout"};
    return {"nanout", "overflowout", "zeroout"};
}

// The numbers that the templates use, by their tokens.
std::string fill(std::string text, const Shape &s)
{
    // Integer bits for |x| below 2^(largest + 1) plus the fraction: 7 + 32 = 39 in fp_exp, 10 + 68
    // = 78 in dp_exp. The largest shift puts the hidden one exactly in the top bit (23 + 15 = 38
    // in fp_exp), so a narrower value would lose it.
    const int x_width = s.largest + 1 + s.fraction;
    const std::vector<std::string> flags = flag_names(s);
    // S rounds up, so 58 steps in 8 stages give 8 a stage, and the bodies skip the numbers 59 to
    // 64. TINY bounds the operands, below 2^-29 or 2^-58, whose exponential rounds to 1. KW holds
    // k, at most 184 in 8 bits or 1477 in 11. LN2W has 16 bits beyond the datapath, so that a
    // multiple of ln 2 is still accurate once they are shifted out. BUS is the result word: 1 + 8
    // + 23 + 3 = 35 bits in single, 67 in double.
    const std::vector<std::pair<std::string, std::string>> tokens = {
        {"@NAME@", s.name},
        {"@EW@", num(s.expbits)},
        {"@M@", num(s.manbits)},
        {"@FB@", num(s.fraction)},
        {"@N@", num(s.steps)},
        {"@G@", num(s.stages)},
        {"@S@", num((s.steps + s.stages - 1) / s.stages)},
        {"@BIAS@", num(bias_of(s))},
        {"@ONES@", num(all_ones(s))},
        {"@LARGEST@", num(s.largest)},
        {"@TINY@", num(s.manbits + 6)},
        {"@XW@", num(x_width)},
        {"@KW@", num(s.largest + 2)},
        {"@EPW@", num(log_exponent_bits(s))},
        {"@RW@", num(log_exponent_bits(s) + s.fraction + 1)},
        {"@BUS@", num(1 + s.expbits + s.manbits + 3)},
        {"@F1@", flags[0]},
        {"@F2@", flags[1]},
        {"@F3@", flags[2]},
        {"@LN2W@", num(s.fraction + 16)},
        {"@LN2VHD@", std::string(LN2_DIGITS).substr(0, size_t(s.fraction + 16) / 4)},
        {"@INVLN2@", INV_LN2_DIGITS},
    };
    // No value contains a token, so the order of the list does not matter and one pass is enough.
    // A token that is not listed would stay in the generated text.
    for (const auto &t : tokens)
        text = replace_all(text, t.first, t.second);
    return text;
}

// The step constants as hex digits of `fraction` bits.
std::string step_digits(int k, int fraction) { return std::string(LOG_STEPS[k - 1]).substr(0, size_t(fraction) / 4); }

std::vector<std::string> function_lines(const Shape &s)
{
    // The format is told from the exponent width alone: 8 bits mean single, any other width
    // double.
    const std::string precision = s.expbits == 8 ? "Single" : "Double";
    return {std::string("Function: ") + precision + " Precision " + (s.exponential ? "Exponential" : "Logarithm"),
            continued_line(s.exponential ? "e to the power of the operand" : "natural logarithm of the operand")};
}

// ---------------------------------------------------------------- VHDL

// The frame of a VHDL core: entity, the registers and the output
// assignments.  The operand registers, the first stage, the step stages
// and the rounding stage come first; the result waits out the rest of the
// latency in `pipeff`.
const char *const VHDL_ENTITY = R"(
ENTITY @NAME@ IS
@GENERICS@PORT (
      sysclk : IN STD_LOGIC;
      reset : IN STD_LOGIC;
      enable : IN STD_LOGIC;
      signin : IN STD_LOGIC;
      exponentin : IN STD_LOGIC_VECTOR (@EW@ DOWNTO 1);
      mantissain : IN STD_LOGIC_VECTOR (@M@ DOWNTO 1);

      signout : OUT STD_LOGIC;
      exponentout : OUT STD_LOGIC_VECTOR (@EW@ DOWNTO 1);
      mantissaout : OUT STD_LOGIC_VECTOR (@M@ DOWNTO 1);
      @F1@ : OUT STD_LOGIC;
      @F2@ : OUT STD_LOGIC;
      @F3@ : OUT STD_LOGIC
     );
END @NAME@;

ARCHITECTURE rtl OF @NAME@ IS

  constant latency : positive := @LATENCY@;
  constant waits : positive := latency - @G@ - 2;
  -- a result: sign, exponent, mantissa and the three flags
  type pipetype IS ARRAY (1 TO waits) OF STD_LOGIC_VECTOR (@BUS@ DOWNTO 1);
  type steptype IS ARRAY (1 TO @N@) OF unsigned (@FB@-1 DOWNTO 0);
  -- ln(1 + 2^-k)
  constant steps : steptype := (
@TABLE@);
  constant ln2wide : unsigned (@LN2W@-1 DOWNTO 0) := X"@LN2VHD@";
@STATE@
  signal signff : STD_LOGIC;
  signal exponentff : STD_LOGIC_VECTOR (@EW@ DOWNTO 1);
  signal mantissaff : STD_LOGIC_VECTOR (@M@ DOWNTO 1);
  signal stateff : statearray;
  signal pipeff : pipetype;

BEGIN

  pmain: PROCESS (sysclk, reset)
@VARIABLES@
  BEGIN
    IF (reset = '1') THEN
      signff <= '0';
      exponentff <= (others => '0');
      mantissaff <= (others => '0');
      FOR g IN 0 TO @G@ LOOP
        stateff(g) <= cleared;
      END LOOP;
      FOR k IN 1 TO waits LOOP
        pipeff(k) <= (others => '0');
      END LOOP;
    ELSIF (rising_edge(sysclk)) THEN
      IF (enable = '1') THEN
        signff <= signin;
        exponentff <= exponentin;
        mantissaff <= mantissain;
@BODY@
        FOR k IN 2 TO waits LOOP
          pipeff(k) <= pipeff(k-1);
        END LOOP;
      END IF;
    END IF;
  END PROCESS;

  signout <= pipeff(waits)(@BUS@);
  exponentout <= pipeff(waits)(@BUS@-1 DOWNTO @M@+4);
  mantissaout <= pipeff(waits)(@M@+3 DOWNTO 4);
  @F1@ <= pipeff(waits)(3);
  @F2@ <= pipeff(waits)(2);
  @F3@ <= pipeff(waits)(1);

END rtl;
)";

// rr has one integer bit and yy two: the product starts at 1 and ends near e^r, and since the
// subtracted logarithms are truncated it may reach 2 when r is close to ln 2. The power and a
// special result travel with their operand, so a new operand can enter on each enabled clock.
// VHDL_ENTITY relies on the names statearray and cleared, which both state blocks must define.
const char *const VHDL_EXP_STATE = R"(  -- between stages: the rest r of the reduced operand, the product y of
  -- the factors taken so far, the power of two, and a special result
  type statetype IS RECORD
    rr : unsigned (@FB@ DOWNTO 0);
    yy : unsigned (@FB@+1 DOWNTO 0);
    power : integer RANGE -8192 TO 8191;
    special : STD_LOGIC;
    fields : STD_LOGIC_VECTOR (@BUS@ DOWNTO 1);
  END RECORD;
  type statearray IS ARRAY (0 TO @G@) OF statetype;
  constant cleared : statetype := (rr => (others => '0'), yy => (others => '0'), power => 0, special => '0',
                                   fields => (others => '0'));
)";

// In numeric_std a product is as long as both factors together, hence XW + 24 bits for prod and KW
// + LN2W for kprod. rnd holds a carry bit, the hidden one, the mantissa and one rounding bit, M +
// 3 in all. The stages share these variables, so each has to load st from its own register before
// using it.
const char *const VHDL_EXP_VARIABLES = R"(    VARIABLE st : statetype;
    VARIABLE expo, shift, kest, step, outexp : integer;
    VARIABLE man, xfix, remwide : unsigned (@XW@-1 DOWNTO 0);
    VARIABLE prod : unsigned (@XW@+23 DOWNTO 0);
    VARIABLE kprod : unsigned (@KW@+@LN2W@-1 DOWNTO 0);
    VARIABLE ln2 : unsigned (@FB@ DOWNTO 0);
    VARIABLE rnd : unsigned (@M@+2 DOWNTO 0);
    VARIABLE outman : unsigned (@M@-1 DOWNTO 0);
    VARIABLE fover, funder : STD_LOGIC;)";

// NaN and infinity are tested first, as their exponent also exceeds LARGEST. Minus infinity keeps
// the cleared fields and gives +0 without a flag; a finite operand of -2^(LARGEST + 1) or less
// gives +0 with underflow. Trace x = -1: k = 1 and r = 0.307, so power = -2 and r becomes 0.693 -
// 0.307 = 0.386; the steps make 1.4715, and 1.4715 / 4 = 0.3679. One try of each factor is enough
// because (1 + 2^-k)^2 exceeds 1 + 2^-(k-1). outexp must be clamped before to_unsigned, which
// takes no negative number.
const char *const VHDL_EXP_BODY = R"(        -- first stage: the special operands, |x| and its reduction
        st := cleared;
        st.special := '1';
        expo := to_integer(unsigned(exponentff)) - @BIAS@;
        IF (expo = @ONES@ - @BIAS@) THEN
          IF (unsigned(mantissaff) /= 0) THEN
            -- NaN: the quiet NaN pattern
            st.fields := '0' & std_logic_vector(to_unsigned(@ONES@, @EW@)) & '1' &
                         std_logic_vector(to_unsigned(0, @M@-1)) & "100";
          ELSIF (signff = '0') THEN
            st.fields := '0' & std_logic_vector(to_unsigned(@ONES@, @EW@)) &
                         std_logic_vector(to_unsigned(0, @M@)) & "010";
          END IF;
        ELSIF (expo = -@BIAS@) THEN
          -- zeros and denormals give 1
          st.fields := '0' & std_logic_vector(to_unsigned(@BIAS@, @EW@)) &
                       std_logic_vector(to_unsigned(0, @M@)) & "000";
        ELSIF (expo < -@TINY@) THEN
          st.fields := '0' & std_logic_vector(to_unsigned(@BIAS@, @EW@)) &
                       std_logic_vector(to_unsigned(0, @M@)) & "001";
        ELSIF (expo > @LARGEST@) THEN
          IF (signff = '0') THEN
            st.fields := '0' & std_logic_vector(to_unsigned(@ONES@, @EW@)) &
                         std_logic_vector(to_unsigned(0, @M@)) & "010";
          ELSE
            st.fields(1) := '1';
          END IF;
        ELSE
          st.special := '0';
          -- |x| with @FB@ fraction bits
          man := (others => '0');
          man(@M@) := '1';
          man(@M@-1 DOWNTO 0) := unsigned(mantissaff);
          shift := @FB@ - @M@ + expo;
          IF (shift >= 0) THEN
            xfix := shift_left(man, shift);
          ELSE
            xfix := shift_right(man, -shift);
          END IF;
          -- k = floor(|x| / ln 2), at most one too small, then r = |x| - k ln 2
          prod := xfix * unsigned'(X"@INVLN2@");
          kest := to_integer(prod(@XW@+23 DOWNTO @FB@+23));
          kprod := to_unsigned(kest, @KW@) * ln2wide;
          remwide := xfix - resize(shift_right(kprod, 16), @XW@);
          st.rr := resize(remwide, @FB@+1);
          ln2 := resize(shift_right(ln2wide, 16), @FB@+1);
          IF (st.rr >= ln2) THEN
            st.rr := st.rr - ln2;
            kest := kest + 1;
          END IF;
          IF (signff = '0') THEN
            st.power := kest;
          ELSE
            st.power := -(kest + 1);
            st.rr := ln2 - st.rr;
          END IF;
          st.yy(@FB@) := '1';
        END IF;
        stateff(0) <= st;
        -- the steps: e^r as a product of factors (1 + 2^-k)
        FOR g IN 1 TO @G@ LOOP
          st := stateff(g-1);
          FOR j IN 1 TO @S@ LOOP
            step := (g-1)*@S@ + j;
            IF (step <= @N@) THEN
              IF (st.rr >= resize(steps(step), @FB@+1)) THEN
                st.rr := st.rr - resize(steps(step), @FB@+1);
                st.yy := st.yy + shift_right(st.yy, step);
              END IF;
            END IF;
          END LOOP;
          stateff(g) <= st;
        END LOOP;
        -- rounding stage
        st := stateff(@G@);
        IF (st.yy(@FB@+1) = '1') THEN
          st.yy := shift_right(st.yy, 1);
          st.power := st.power + 1;
        END IF;
        outman := (others => '0');
        fover := '0';
        funder := '0';
        rnd := ('0' & st.yy(@FB@ DOWNTO @FB@-@M@-1)) + 1;
        IF (rnd(@M@+2) = '1') THEN
          st.power := st.power + 1;
        ELSE
          outman := rnd(@M@ DOWNTO 1);
        END IF;
        outexp := st.power + @BIAS@;
        IF (outexp >= @ONES@) THEN
          outexp := @ONES@;
          outman := (others => '0');
          fover := '1';
        ELSIF (outexp <= 0) THEN
          outexp := 0;
          outman := (others => '0');
          funder := '1';
        END IF;
        IF (st.special = '1') THEN
          pipeff(1) <= st.fields;
        ELSE
          pipeff(1) <= '0' & std_logic_vector(to_unsigned(outexp, @EW@)) & std_logic_vector(outman) & '0' & fover &
                       funder;
        END IF;)";

const char *const VHDL_LOG_STATE = R"(  -- between stages: y multiplied by the factors taken so far, the sum of
  -- their logarithms, the power of two, and a special result
  type statetype IS RECORD
    yy : unsigned (@FB@ DOWNTO 0);
    acc : unsigned (@FB@ DOWNTO 0);
    ep : integer RANGE -8192 TO 8191;
    special : STD_LOGIC;
    fields : STD_LOGIC_VECTOR (@BUS@ DOWNTO 1);
  END RECORD;
  type statearray IS ARRAY (0 TO @G@) OF statetype;
  constant cleared : statetype := (yy => (others => '0'), acc => (others => '0'), ep => 0, special => '0',
                                   fields => (others => '0'));
  constant one : unsigned (@FB@ DOWNTO 0) := (@FB@ => '1', others => '0');
)";

// tt is the trial product, kept apart so that yy changes only when the trial is accepted. epln2
// takes the full product of |ep| and ln2wide. aa and mag need the EPW extra integer bits because
// |ep| ln 2 goes up to 128 * 0.693 = 88.7 in single and 709.8 in double.
const char *const VHDL_LOG_VARIABLES = R"(    VARIABLE st : statetype;
    VARIABLE expo, lead, step, outexp : integer;
    VARIABLE tt : unsigned (@FB@ DOWNTO 0);
    VARIABLE epln2 : unsigned (@EPW@+@LN2W@-1 DOWNTO 0);
    VARIABLE aa, mag : unsigned (@RW@-1 DOWNTO 0);
    VARIABLE rnd : unsigned (@M@+2 DOWNTO 0);
    VARIABLE outman : unsigned (@M@-1 DOWNTO 0);
    VARIABLE sgn, isone : STD_LOGIC;)";

// The test for exponent 0 precedes the sign test, so -0 gives minus infinity and not a NaN. isone
// ignores the sign because +1 and -1 both need it. +1 bypasses the steps, where an exact 0 would
// depend on ln 2 and the summed logarithms cancelling to the last bit. Trace x = 3: ep = 2 and y =
// 0.75; step 2 makes 0.9375, step 4 0.99609, step 8 0.99998, and acc ends near 0.28768, so mag =
// 1.38629 - 0.28768 = 1.09861.
const char *const VHDL_LOG_BODY = R"(        -- first stage: the special operands, and x = 2^ep * y with y = 1.f / 2
        st := cleared;
        st.special := '1';
        expo := to_integer(unsigned(exponentff));
        isone := '0';
        IF (expo = @BIAS@ AND unsigned(mantissaff) = 0) THEN
          isone := '1';
        END IF;
        IF (expo = 0) THEN
          -- zeros of either sign and denormals give -infinity
          st.fields := '1' & std_logic_vector(to_unsigned(@ONES@, @EW@)) &
                       std_logic_vector(to_unsigned(0, @M@)) & "010";
        ELSIF (signff = '1' OR (expo = @ONES@ AND unsigned(mantissaff) /= 0)) THEN
          -- NaNs and negative operands; -1 gives a NaN of sign 0
          st.fields := NOT isone & std_logic_vector(to_unsigned(@ONES@, @EW@)) & '1' &
                       std_logic_vector(to_unsigned(0, @M@-1)) & "100";
        ELSIF (expo = @ONES@) THEN
          st.fields := '0' & std_logic_vector(to_unsigned(@ONES@, @EW@)) &
                       std_logic_vector(to_unsigned(0, @M@)) & "010";
        ELSIF (isone = '1') THEN
          st.fields(1) := '1';
        ELSE
          st.special := '0';
          st.ep := expo - @BIAS@ + 1;
          st.yy(@FB@-1) := '1';
          st.yy(@FB@-2 DOWNTO @FB@-@M@-1) := unsigned(mantissaff);
        END IF;
        stateff(0) <= st;
        -- the steps: y times factors (1 + 2^-k) while it stays at most 1
        FOR g IN 1 TO @G@ LOOP
          st := stateff(g-1);
          FOR j IN 1 TO @S@ LOOP
            step := (g-1)*@S@ + j;
            IF (step <= @N@) THEN
              tt := st.yy + shift_right(st.yy, step);
              IF (tt <= one) THEN
                st.yy := tt;
                st.acc := st.acc + resize(steps(step), @FB@+1);
              END IF;
            END IF;
          END LOOP;
          stateff(g) <= st;
        END LOOP;
        -- rounding stage: ln x = ep ln 2 - acc, acc = -ln(y) being the
        -- steps' logarithms and the rest 1 - y
        st := stateff(@G@);
        st.acc := st.acc + (one - st.yy);
        IF (st.ep >= 0) THEN
          epln2 := to_unsigned(st.ep, @EPW@) * ln2wide;
        ELSE
          epln2 := to_unsigned(-st.ep, @EPW@) * ln2wide;
        END IF;
        aa := resize(shift_right(epln2, 16), @RW@);
        sgn := '0';
        IF (st.ep < 0) THEN
          mag := aa + st.acc;
          sgn := '1';
        ELSIF (aa >= st.acc) THEN
          mag := aa - st.acc;
        ELSE
          mag := resize(st.acc, @RW@) - aa;
          sgn := '1';
        END IF;
        lead := 0;
        FOR k IN 0 TO @RW@-1 LOOP
          IF (mag(k) = '1') THEN
            lead := k;
          END IF;
        END LOOP;
        outman := (others => '0');
        outexp := 0;
        IF (mag /= 0) THEN
          mag := shift_left(mag, @RW@-1-lead);
          rnd := ('0' & mag(@RW@-1 DOWNTO @RW@-@M@-2)) + 1;
          outexp := lead - @FB@ + @BIAS@;
          IF (rnd(@M@+2) = '1') THEN
            outexp := outexp + 1;
          ELSE
            outman := rnd(@M@ DOWNTO 1);
          END IF;
        END IF;
        IF (st.special = '1') THEN
          pipeff(1) <= st.fields;
        ELSE
          pipeff(1) <= sgn & std_logic_vector(to_unsigned(outexp, @EW@)) & std_logic_vector(outman) & "000";
        END IF;)";

// The entries are positional, so entry k lands at index k of steptype, and each literal must have
// exactly the element's width: the first one of fp_exp is 67cc8fb2, 8 digits for 32 bits.
std::string vhdl_table(const Shape &s)
{
    std::string text;
    // No comma may follow the last entry, as a VHDL aggregate does not allow it.
    for (int k = 1; k <= s.steps; ++k)
        text += "    X\"" + step_digits(k, s.fraction) + "\"" + (k < s.steps ? ",\n" : "");
    return text;
}

// Builds the core from the outside in: the frame first takes its blocks for the kind of core, then
// the constant table, and the numbers come last.
std::string vhdl_core(const Shape &s)
{
    const Interface i = interface_of(s.name);
    std::string text = VHDL_ENTITY;
    // The line break belongs to the clause, so that without generics PORT follows directly on the
    // ENTITY line.
    text = replace_all(text, "@GENERICS@", i.vhdl_generics.empty() ? "" : "GENERIC (" + i.vhdl_generics + ");\n");
    text = replace_all(text, "@LATENCY@", i.latency);
    text = replace_all(text, "@STATE@", s.exponential ? VHDL_EXP_STATE : VHDL_LOG_STATE);
    text = replace_all(text, "@VARIABLES@", s.exponential ? VHDL_EXP_VARIABLES : VHDL_LOG_VARIABLES);
    text = replace_all(text, "@BODY@", s.exponential ? VHDL_EXP_BODY : VHDL_LOG_BODY);
    text = replace_all(text, "@TABLE@", vhdl_table(s));
    // fill has to run after the replacements above, because the inserted blocks carry width tokens
    // of their own. The library and use clauses are repeated for each core, as in VHDL they apply
    // just to the entity that follows and its architecture.
    return "\nLIBRARY ieee;\nUSE ieee.std_logic_1164.all;\nUSE ieee.numeric_std.all;\n\n" +
           banner_box("--", COMPILER_TITLE, to_upper_case(s.name) + ".VHD", function_lines(s)) + fill(text, s);
}

// ------------------------------------------------------------- Verilog

const char *const VERILOG_MODULE = R"(module @NAME@ (sysclk, reset, enable, signin, exponentin, mantissain,
  signout, exponentout, mantissaout, @F1@, @F2@, @F3@);

@PARAMETERS@
  localparam latency = @LATENCY@;
  localparam waits = latency - @G@ - 2;
  localparam [@LN2W@-1:0] ln2wide = @LN2W@'h@LN2VHD@;

  input sysclk;
  input reset;
  input enable;
  input signin;
  input [@EW@:1] exponentin;
  input [@M@:1] mantissain;

  output signout;
  output [@EW@:1] exponentout;
  output [@M@:1] mantissaout;
  output @F1@;
  output @F2@;
  output @F3@;

  reg signff;
  reg [@EW@:1] exponentff;
  reg [@M@:1] mantissaff;
@STATE@  // a result: sign, exponent, mantissa and the three flags
  reg [@BUS@:1] pipeff [1:waits];
@VARIABLES@  integer g, j, k, step;

  // ln(1 + 2^-k)
  function [@FB@-1:0] steps;
    input [7:0] index;
    begin
      case (index)
@TABLE@        default: steps = 0;
      endcase
    end
  endfunction

  always @(posedge sysclk or posedge reset)
  begin
    if (reset == 1'b1) begin
      signff <= 1'b0;
      exponentff <= 0;
      mantissaff <= 0;
      for (g = 0; g <= @G@; g = g + 1) begin
@CLEAR@      end
      for (k = 1; k <= waits; k = k + 1)
        pipeff[k] <= 0;
    end else begin
      if (enable == 1'b1) begin
        signff <= signin;
        exponentff <= exponentin;
        mantissaff <= mantissain;
@BODY@
        for (k = 2; k <= waits; k = k + 1)
          pipeff[k] <= pipeff[k-1];
      end
    end
  end

  assign signout = pipeff[waits][@BUS@];
  assign exponentout = pipeff[waits][@BUS@-1:@M@+4];
  assign mantissaout = pipeff[waits][@M@+3:4];
  assign @F1@ = pipeff[waits][3];
  assign @F2@ = pipeff[waits][2];
  assign @F3@ = pipeff[waits][1];

endmodule

)";

// One array for each member of the VHDL record. An array added here also needs a line in
// VERILOG_EXP_CLEAR and has to be passed from g-1 to g in the body; otherwise the state of one
// operand would meet that of another in the rounding stage.
const char *const VERILOG_EXP_STATE = R"(  // between stages: the rest r of the reduced operand, the product y of
  // the factors taken so far, the power of two, and a special result
  reg [@FB@:0] rrff [0:@G@];
  reg [@FB@+1:0] yyff [0:@G@];
  integer powerff [0:@G@];
  reg specialff [0:@G@];
  reg [@BUS@:1] fieldsff [0:@G@];
)";

// Goes inside the reset loop over the stages, and its last newline puts the loop's end on a line
// of its own. A cleared stage leaves the rounding stage as 1.0, with power 0 and mantissa 0, which
// is also the result for an operand of 0.
const char *const VERILOG_EXP_CLEAR = R"(        rrff[g] <= 0;
        yyff[g] <= 0;
        powerff[g] <= 0;
        specialff[g] <= 1'b0;
        fieldsff[g] <= 0;
)";

// expo, power and outexp are integers and therefore signed, which the tests against negative
// bounds and outexp <= 0 need. These values carry nothing from one stage to the next: each stage
// loads what it reads from its registers first.
const char *const VERILOG_EXP_VARIABLES = R"(  // the stages' working values
  integer expo, shift, kest, power, outexp;
  reg [@XW@-1:0] man, xfix, remwide;
  reg [@XW@+23:0] prod;
  reg [@KW@+@LN2W@-1:0] kprod;
  reg [@FB@:0] ln2, rr;
  reg [@FB@+1:0] yy;
  reg [@M@+2:0] rnd;
  reg [@M@-1:0] outman;
  reg [@EW@-1:0] outfield;
  reg [@BUS@:1] fields;
  reg special, fover, funder;
)";

// The same arithmetic as VHDL_EXP_BODY, so a change belongs in both. Registers take non-blocking
// assignments, so each stage reads what the one before held ahead of the clock edge, though the
// loop runs upwards. Trace x = 1: kest = 1, r = 0.3069; step 1 (0.4055) is skipped, step 2
// (0.2231) leaves 0.0837 with y = 1.25, step 4 leaves 0.0231 with y = 1.328, and so on to 1.35914,
// which power 1 doubles to 2.71828. outfield is needed because an integer would put 32 bits into
// the concatenation.
const char *const VERILOG_EXP_BODY = R"(        // first stage: the special operands, |x| and its reduction
        special = 1'b1;
        fields = 0;
        rr = 0;
        yy = 0;
        power = 0;
        expo = exponentff;
        expo = expo - @BIAS@;
        if (expo == @ONES@ - @BIAS@) begin
          if (mantissaff != 0)
            // NaN: the quiet NaN pattern
            fields = {1'b0, {@EW@{1'b1}}, 1'b1, {(@M@-1){1'b0}}, 3'b100};
          else if (signff == 1'b0)
            fields = {1'b0, {@EW@{1'b1}}, {@M@{1'b0}}, 3'b010};
        end else if (expo == -@BIAS@) begin
          // zeros and denormals give 1
          fields = {1'b0, 1'b0, {(@EW@-1){1'b1}}, {@M@{1'b0}}, 3'b000};
        end else if (expo < -@TINY@) begin
          fields = {1'b0, 1'b0, {(@EW@-1){1'b1}}, {@M@{1'b0}}, 3'b001};
        end else if (expo > @LARGEST@) begin
          if (signff == 1'b0)
            fields = {1'b0, {@EW@{1'b1}}, {@M@{1'b0}}, 3'b010};
          else
            fields[1] = 1'b1;
        end else begin
          special = 1'b0;
          // |x| with @FB@ fraction bits
          man = 0;
          man[@M@] = 1'b1;
          man[@M@-1:0] = mantissaff;
          shift = @FB@ - @M@ + expo;
          if (shift >= 0)
            xfix = man << shift;
          else
            xfix = man >> (-shift);
          // k = floor(|x| / ln 2), at most one too small, then r = |x| - k ln 2
          prod = xfix * 24'h@INVLN2@;
          kest = prod[@XW@+23:@FB@+23];
          kprod = kest[@KW@-1:0] * ln2wide;
          remwide = xfix - (kprod >> 16);
          rr = remwide[@FB@:0];
          ln2 = ln2wide >> 16;
          if (rr >= ln2) begin
            rr = rr - ln2;
            kest = kest + 1;
          end
          if (signff == 1'b0) begin
            power = kest;
          end else begin
            power = -(kest + 1);
            rr = ln2 - rr;
          end
          yy[@FB@] = 1'b1;
        end
        rrff[0] <= rr;
        yyff[0] <= yy;
        powerff[0] <= power;
        specialff[0] <= special;
        fieldsff[0] <= fields;
        // the steps: e^r as a product of factors (1 + 2^-k)
        for (g = 1; g <= @G@; g = g + 1) begin
          rr = rrff[g-1];
          yy = yyff[g-1];
          for (j = 1; j <= @S@; j = j + 1) begin
            step = (g-1)*@S@ + j;
            if (step <= @N@ && rr >= steps(step)) begin
              rr = rr - steps(step);
              yy = yy + (yy >> step);
            end
          end
          rrff[g] <= rr;
          yyff[g] <= yy;
          powerff[g] <= powerff[g-1];
          specialff[g] <= specialff[g-1];
          fieldsff[g] <= fieldsff[g-1];
        end
        // rounding stage
        yy = yyff[@G@];
        power = powerff[@G@];
        if (yy[@FB@+1] == 1'b1) begin
          yy = yy >> 1;
          power = power + 1;
        end
        outman = 0;
        fover = 1'b0;
        funder = 1'b0;
        rnd = {1'b0, yy[@FB@:@FB@-@M@-1]} + 1'b1;
        if (rnd[@M@+2] == 1'b1)
          power = power + 1;
        else
          outman = rnd[@M@:1];
        outexp = power + @BIAS@;
        if (outexp >= @ONES@) begin
          outexp = @ONES@;
          outman = 0;
          fover = 1'b1;
        end else if (outexp <= 0) begin
          outexp = 0;
          outman = 0;
          funder = 1'b1;
        end
        outfield = outexp;
        if (specialff[@G@] == 1'b1)
          pipeff[1] <= fieldsff[@G@];
        else
          pipeff[1] <= {1'b0, outfield, outman, 1'b0, fover, funder};)";

// epff has to be signed, as ep is negative for operands below 0.25 and for 0.25 itself: its
// exponent field is 125, so ep = 125 - 127 + 1 = -1 with y = 0.5.
const char *const VERILOG_LOG_STATE = R"(  // between stages: y multiplied by the factors taken so far, the sum of
  // their logarithms, the power of two, and a special result
  reg [@FB@:0] yyff [0:@G@];
  reg [@FB@:0] accff [0:@G@];
  integer epff [0:@G@];
  reg specialff [0:@G@];
  reg [@BUS@:1] fieldsff [0:@G@];
)";

// Must name the same arrays as VERILOG_LOG_STATE; an array left out would start with unknown
// values in simulation.
const char *const VERILOG_LOG_CLEAR = R"(        yyff[g] <= 0;
        accff[g] <= 0;
        epff[g] <= 0;
        specialff[g] <= 1'b0;
        fieldsff[g] <= 0;
)";

const char *const VERILOG_LOG_VARIABLES = R"(  // the stages' working values
  integer expo, ep, absep, lead, outexp;
  reg [@FB@:0] yy, tt, acc, one;
  reg [@EPW@+@LN2W@-1:0] epln2;
  reg [@RW@-1:0] aa, mag;
  reg [@M@+2:0] rnd;
  reg [@M@-1:0] outman;
  reg [@EW@-1:0] outfield;
  reg [@BUS@:1] fields;
  reg special, sgn, isone;
)";

// Matches VHDL_LOG_BODY, except that one is a variable here: its assignment must stay ahead of the
// steps and the rounding stage that read it. For x in [0.5, 1) ep is 0 and so is aa, and the last
// sign branch gives -acc, for instance -0.693 for 0.5; from ep = 1 on, aa covers acc because y is
// at least 0.5. The loop over k runs upwards so that the last hit, the highest set bit, stays in
// lead. Bit FB weighs 1, hence the exponent lead - FB + BIAS.
const char *const VERILOG_LOG_BODY = R"(        // first stage: the special operands, and x = 2^ep * y with y = 1.f / 2
        special = 1'b1;
        fields = 0;
        yy = 0;
        ep = 0;
        one = 0;
        one[@FB@] = 1'b1;
        expo = exponentff;
        isone = (expo == @BIAS@ && mantissaff == 0);
        if (expo == 0) begin
          // zeros of either sign and denormals give -infinity
          fields = {1'b1, {@EW@{1'b1}}, {@M@{1'b0}}, 3'b010};
        end else if (signff == 1'b1 || (expo == @ONES@ && mantissaff != 0)) begin
          // NaNs and negative operands; -1 gives a NaN of sign 0
          fields = {~isone, {@EW@{1'b1}}, 1'b1, {(@M@-1){1'b0}}, 3'b100};
        end else if (expo == @ONES@) begin
          fields = {1'b0, {@EW@{1'b1}}, {@M@{1'b0}}, 3'b010};
        end else if (isone == 1'b1) begin
          fields[1] = 1'b1;
        end else begin
          special = 1'b0;
          ep = expo - @BIAS@ + 1;
          yy[@FB@-1] = 1'b1;
          yy[@FB@-2:@FB@-@M@-1] = mantissaff;
        end
        yyff[0] <= yy;
        accff[0] <= 0;
        epff[0] <= ep;
        specialff[0] <= special;
        fieldsff[0] <= fields;
        // the steps: y times factors (1 + 2^-k) while it stays at most 1
        for (g = 1; g <= @G@; g = g + 1) begin
          yy = yyff[g-1];
          acc = accff[g-1];
          for (j = 1; j <= @S@; j = j + 1) begin
            step = (g-1)*@S@ + j;
            tt = yy + (yy >> step);
            if (step <= @N@ && tt <= one) begin
              yy = tt;
              acc = acc + steps(step);
            end
          end
          yyff[g] <= yy;
          accff[g] <= acc;
          epff[g] <= epff[g-1];
          specialff[g] <= specialff[g-1];
          fieldsff[g] <= fieldsff[g-1];
        end
        // rounding stage: ln x = ep ln 2 - acc, acc = -ln(y) being the
        // steps' logarithms and the rest 1 - y
        ep = epff[@G@];
        acc = accff[@G@] + (one - yyff[@G@]);
        if (ep >= 0)
          absep = ep;
        else
          absep = -ep;
        epln2 = absep[@EPW@-1:0] * ln2wide;
        aa = epln2 >> 16;
        sgn = 1'b0;
        if (ep < 0) begin
          mag = aa + acc;
          sgn = 1'b1;
        end else if (aa >= acc) begin
          mag = aa - acc;
        end else begin
          mag = acc - aa;
          sgn = 1'b1;
        end
        lead = 0;
        for (k = 0; k < @RW@; k = k + 1)
          if (mag[k] == 1'b1)
            lead = k;
        outman = 0;
        outexp = 0;
        if (mag != 0) begin
          mag = mag << (@RW@ - 1 - lead);
          rnd = {1'b0, mag[@RW@-1:@RW@-@M@-2]} + 1'b1;
          outexp = lead - @FB@ + @BIAS@;
          if (rnd[@M@+2] == 1'b1)
            outexp = outexp + 1;
          else
            outman = rnd[@M@:1];
        end
        outfield = outexp;
        if (specialff[@G@] == 1'b1)
          pipeff[1] <= fieldsff[@G@];
        else
          pipeff[1] <= {sgn, outfield, outman, 3'b000};)";

// Writes case items, for fp_exp beginning with 1: steps = 32'h67cc8fb2. Unlike the VHDL table each
// line ends in a newline, the last one too, because the default item follows it directly in the
// template.
std::string verilog_table(const Shape &s)
{
    std::string text;
    for (int k = 1; k <= s.steps; ++k)
        text += "        " + num(k) + ": steps = " + num(s.fraction) + "'h" + step_digits(k, s.fraction) + ";\n";
    return text;
}

// Works like vhdl_core, with the reset lines as one more block: Verilog clears the arrays one by
// one where the VHDL record has a single constant.
std::string verilog_module(const Shape &s)
{
    const Interface i = interface_of(s.name);
    std::string text = VERILOG_MODULE;
    // May be empty, as for fp_log, which then just leaves a blank line.
    text = replace_all(text, "@PARAMETERS@", i.verilog_params);
    text = replace_all(text, "@LATENCY@", i.latency);
    text = replace_all(text, "@STATE@", s.exponential ? VERILOG_EXP_STATE : VERILOG_LOG_STATE);
    text = replace_all(text, "@CLEAR@", s.exponential ? VERILOG_EXP_CLEAR : VERILOG_LOG_CLEAR);
    text = replace_all(text, "@VARIABLES@", s.exponential ? VERILOG_EXP_VARIABLES : VERILOG_LOG_VARIABLES);
    text = replace_all(text, "@BODY@", s.exponential ? VERILOG_EXP_BODY : VERILOG_LOG_BODY);
    text = replace_all(text, "@TABLE@", verilog_table(s));
    // The numbers go in last here too, since the state, reset, variable and body blocks bring
    // their own tokens. The banner lines are passed separately and contain no tokens.
    return verilog_core(s.name, COMPILER_TITLE, function_lines(s), fill(text, s));
}

}  // namespace

// The text is put together anew at each call from constant tables, so repeated calls give the same
// cores in the same order.
std::string vhdl_ext_explog_cores()
{
    std::string text;
    for (const Shape &s : shapes())
        text += vhdl_core(s);
    return text;
}

// Goes through the same shapes as the VHDL function, so both languages offer the same cores with
// the same widths, step counts and latencies.
std::string verilog_ext_explog_cores()
{
    std::string text;
    for (const Shape &s : shapes())
        text += verilog_module(s);
    return text;
}

}  // namespace mrvfpc_lib
