// VHDL base cores that renormalise a whole internal number between
// operations: mantissa, exponent and the delayed flags, into the
// multiplier, divider or internal form that the next core reads.
#include "tzl_mrvfpc_lib_text.h"

#include <string>

namespace mrvfpc_lib {

// Returns the VHDL text of two cores that take a mantissa with headroom above its unit bit, shift
// the leading bit up under the sign and correct the exponent by 4 minus the shift. The first works
// on a signed mantissa of 32 or 36 bits; the second takes the absolute value of a 64 bit one,
// normalises that unsigned and then restores the sign. Exponent and flags run through registers
// beside the mantissa, with taps chosen by the generics so that the outputs leave on the same
// clock. Changing a pipeline depth means moving those taps too.
std::string vhdl_nfx_normfp1x()
{
    // With inputnormalize 1, normff is ready at clock 2+normspeed and divff or treeff one later,
    // so the flags are tapped at flagff(2+normspeed) or one further; flagff(1) loads from the
    // ports together with aaff. A leading bit at mantissa-5 needs a shift of 4, so exponent 130
    // gives 130+4-4 = 130; one place higher it gives 131. A count of zero also occurs for a
    // mantissa already normalised, so the top two bits are compared as well before the exponent is
    // cleared. Rounding in treeff can only carry into the sign-extended headroom, so the exponent
    // needs no correction.
    return std::string("\n") + SIGNED_ARITH_CONTEXT + "\n" +
           banner_box("--", COMPILER_TITLE, "NFX_NORMFP1X.VHD",
                      {"Function: Normalize single precision", continued_line("number")}) +
           R"(
ENTITY nfx_normfp1x IS
GENERIC (
         mantissa : positive := 32;
         inputnormalize : integer := 1; -- 0 scale, 1 normalize
         roundnormalize : integer := 1;
         normspeed : positive := 2; -- 1 or 2
         target : integer := 0 -- 0 (multiplier), 1 (divider), 2 (adder tree)
        );
PORT (
      sysclk : IN STD_LOGIC;
      reset : IN STD_LOGIC;
      enable : IN STD_LOGIC;
      aa : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
      aasat, aazip, aanan : IN STD_LOGIC;
      cc : OUT STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
      ccsat, cczip, ccnan : OUT STD_LOGIC
     );
END nfx_normfp1x;

ARCHITECTURE rtl OF nfx_normfp1x IS

  type flagfftype IS ARRAY (5 DOWNTO 1) OF STD_LOGIC_VECTOR (3 DOWNTO 1);
  type expfftype IS ARRAY (2 DOWNTO 1) OF STD_LOGIC_VECTOR (10 DOWNTO 1);

  signal aaff : STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
  signal flagff : flagfftype;
  signal aasatff, aazipff, aananff : STD_LOGIC;
  signal scaled : STD_LOGIC_VECTOR (mantissa DOWNTO 1);
  signal scalecount : STD_LOGIC_VECTOR (6 DOWNTO 1);
  signal scalezero, mostneg : STD_LOGIC;
  signal negnode : STD_LOGIC_VECTOR (mantissa DOWNTO 1);
  signal expmulnode : STD_LOGIC_VECTOR (10 DOWNTO 1);
  signal scaleexp : STD_LOGIC_VECTOR (10 DOWNTO 1);
  signal count : STD_LOGIC_VECTOR (6 DOWNTO 1);
  signal normnode, normff : STD_LOGIC_VECTOR (mantissa DOWNTO 1);
  signal expff : expfftype;
  signal maxnumff, zeronode, zeroff, mostnegff : STD_LOGIC;
  signal expmid : STD_LOGIC_VECTOR (10 DOWNTO 1);
  signal expmidff : expfftype;
  signal signbit : STD_LOGIC;
  signal signvec : STD_LOGIC_VECTOR (mantissa-1 DOWNTO 1);
  signal magnitude : STD_LOGIC_VECTOR (mantissa-1 DOWNTO 1);
  signal divff : STD_LOGIC_VECTOR (mantissa DOWNTO 1);
  signal treenode, treeff : STD_LOGIC_VECTOR (mantissa DOWNTO 1);

  component nfx_cntsgn32
  PORT (
        frac : IN STD_LOGIC_VECTOR (32 DOWNTO 1);
        count : OUT STD_LOGIC_VECTOR (6 DOWNTO 1)
       );
  end component;

  component nfx_cntsgn36
  PORT (
        frac : IN STD_LOGIC_VECTOR (36 DOWNTO 1);
        count : OUT STD_LOGIC_VECTOR (6 DOWNTO 1)
       );
  end component;

)" + vhdl_normaliser_component("nfx_normsgn3236") + R"(BEGIN

  pin: PROCESS (sysclk, reset)
  BEGIN
    IF (reset = '1') THEN
      aaff <= conv_std_logic_vector (0,mantissa+10);
      aasatff <= '0';
      aazipff <= '0';
      aananff <= '0';
    ELSIF (rising_edge(sysclk)) THEN
      IF (enable = '1') THEN
        aaff <= aa;
        aasatff <= aasat;
        aazipff <= aazip;
        aananff <= aanan;
      END IF;
    END IF;
  END PROCESS;

  -- a negative power of two normalises to the most negative mantissa, a
  -- magnitude of 2 that the multiplier's product normalisation does not
  -- expect: into the multiplier form it leaves as -1 one exponent higher
  pmn: PROCESS (negnode)
    VARIABLE lower : STD_LOGIC;
  BEGIN
    lower := '0';
    FOR k IN 1 TO mantissa-1 LOOP
      lower := lower OR negnode(k);
    END LOOP;
    mostneg <= negnode(mantissa) AND NOT lower;
  END PROCESS;

  -- one stage: the registered mantissa is normalised combinationally, so
  -- that a sum that cancelled reaches the multiplier with its leading bit
  -- under the sign as well as one that grew into the headroom
  gsa: IF (inputnormalize = 0) GENERATE
    gca: IF (mantissa = 32) GENERATE
      cnt: nfx_cntsgn32
      PORT MAP (frac=>aaff(mantissa+10 DOWNTO 11),count=>scalecount);
    END GENERATE;
    gcb: IF (mantissa = 36) GENERATE
      cnt: nfx_cntsgn36
      PORT MAP (frac=>aaff(mantissa+10 DOWNTO 11),count=>scalecount);
    END GENERATE;

    psa: PROCESS (aaff, scalecount)
      VARIABLE shift : integer;
    BEGIN
      shift := conv_integer(unsigned(scalecount));
      FOR k IN 1 TO mantissa LOOP
        IF (k > shift) THEN
          scaled(k) <= aaff(k+10-shift);
        ELSE
          scaled(k) <= '0';
        END IF;
      END LOOP;
    END PROCESS;

    -- no bit differs from the sign: the mantissa is zero (or all ones)
    scalezero <= NOT (scalecount(6) OR scalecount(5) OR scalecount(4) OR scalecount(3) OR
                      scalecount(2) OR scalecount(1) OR
                      (aaff(mantissa+10) XOR aaff(mantissa+9)));
    negnode <= scaled;
    scaleexp <= aaff(10 DOWNTO 1) + 4 - ("0000" & scalecount) + ("000000000" & mostneg);
    gsx: FOR k IN 1 TO 10 GENERATE
      cc(k) <= scaleexp(k) AND NOT scalezero;
    END GENERATE;
    cc(mantissa+10 DOWNTO 11) <= scaled(mantissa) & (scaled(mantissa-1) OR mostneg) & scaled(mantissa-2 DOWNTO 1);
    ccsat <= aasatff;
    cczip <= aazipff;
    ccnan <= aananff;
  END GENERATE;

  -- normalise: the first bit that differs from the sign under the sign
  gna: IF (inputnormalize = 1) GENERATE

    pnb: PROCESS (sysclk, reset)
    BEGIN
      IF (reset = '1') THEN
        FOR k IN 1 TO 5 LOOP
          flagff(k) <= "000";
        END LOOP;
        FOR k IN 1 TO 2 LOOP
          expff(k) <= conv_std_logic_vector (0,10);
          expmidff(k) <= conv_std_logic_vector (0,10);
        END LOOP;
        maxnumff <= '0';
        zeroff <= '0';
        normff <= conv_std_logic_vector (0,mantissa);
        divff <= conv_std_logic_vector (0,mantissa);
        mostnegff <= '0';
        treeff <= conv_std_logic_vector (0,mantissa);
      ELSIF (rising_edge(sysclk)) THEN
        IF (enable = '1') THEN
          flagff(1) <= aasat & aazip & aanan;
          FOR k IN 2 TO 5 LOOP
            flagff(k) <= flagff(k-1);
          END LOOP;
          expff(1) <= aaff(10 DOWNTO 1) + 4;
          maxnumff <= aaff(mantissa+10) XOR aaff(mantissa+9);
          zeroff <= zeronode;
          expff(2) <= expff(1) - ("0000" & count);
          expmidff(1) <= expmid;
          expmidff(2) <= expmidff(1);
          normff <= normnode;
          -- the most negative mantissa has a magnitude one bit wider: its
          -- half, one exponent higher
          divff <= signbit & (magnitude(mantissa-1) OR mostneg) & magnitude(mantissa-2 DOWNTO 1);
          mostnegff <= mostneg;
          treeff <= treenode + normff(4);
        END IF;
      END IF;
    END PROCESS;

    norm: nfx_normsgn3236
    GENERIC MAP (mantissa=>mantissa,normspeed=>normspeed)
    PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
              fracin=>aaff(mantissa+10 DOWNTO 11),
              countout=>count,fracout=>normnode);

    -- no bit differs from the sign: the mantissa is zero (or all ones)
    zeronode <= NOT (count(6) OR count(5) OR count(4) OR count(3) OR count(2) OR count(1) OR maxnumff);

    pxa: PROCESS (expff, zeroff)
    BEGIN
      FOR k IN 1 TO 10 LOOP
        expmid(k) <= expff(2)(k) AND NOT zeroff;
      END LOOP;
    END PROCESS;

    signbit <= normff(mantissa);
    gsb: FOR k IN 1 TO mantissa-1 GENERATE
      signvec(k) <= signbit;
    END GENERATE;
    magnitude <= (normff(mantissa-1 DOWNTO 1) XOR signvec) + signbit;

    treenode <= signbit & signbit & signbit & signbit & normff(mantissa DOWNTO 5);
    negnode <= normff;

    -- multiplier: signed, unit bit under the sign
    gta: IF (target = 0) GENERATE
      cc(mantissa+10 DOWNTO 11) <= normff(mantissa) & (normff(mantissa-1) OR mostneg) & normff(mantissa-2 DOWNTO 1);
      gea: IF (normspeed = 1) GENERATE
        expmulnode <= expmid;
      END GENERATE;
      geb: IF (normspeed > 1) GENERATE
        expmulnode <= expmidff(1);
      END GENERATE;
      cc(10 DOWNTO 1) <= expmulnode + ("000000000" & mostneg);
      ccsat <= flagff(2+normspeed)(3);
      cczip <= flagff(2+normspeed)(2);
      ccnan <= flagff(2+normspeed)(1);
    END GENERATE;

    -- divider: sign and magnitude
    gtb: IF (target = 1) GENERATE
      cc(mantissa+10 DOWNTO 11) <= divff;
      cc(10 DOWNTO 1) <= expmidff(normspeed) + ("000000000" & mostnegff);
      ccsat <= flagff(3+normspeed)(3);
      cczip <= flagff(3+normspeed)(2);
      ccnan <= flagff(3+normspeed)(1);
    END GENERATE;

    -- adder tree: the leading bit back at the unit position
    gtc: IF (target = 2) GENERATE
      gra: IF (roundnormalize = 0) GENERATE
        cc(mantissa+10 DOWNTO 11) <= treenode;
        gea: IF (normspeed = 1) GENERATE
          cc(10 DOWNTO 1) <= expmid;
        END GENERATE;
        geb: IF (normspeed > 1) GENERATE
          cc(10 DOWNTO 1) <= expmidff(1);
        END GENERATE;
      END GENERATE;
      grb: IF (roundnormalize = 1) GENERATE
        cc(mantissa+10 DOWNTO 11) <= treeff;
        cc(10 DOWNTO 1) <= expmidff(normspeed);
      END GENERATE;
      ccsat <= flagff(2+normspeed+roundnormalize)(3);
      cczip <= flagff(2+normspeed+roundnormalize)(2);
      ccnan <= flagff(2+normspeed+roundnormalize)(1);
    END GENERATE;

  END GENERATE;

END rtl;

)";
}

// Takes a 64 bit mantissa above a 13 bit exponent. Target 1 returns the same layout, 77 bits;
// target 0 returns 67: sign, unit bit, 52 fraction bits and exponent. The target 0 form rounds
// with mulff(1), the bit below the fraction. If the lower 54 bits of mulff are all ones, the sum
// moves the one up to mulman(54) and clears the fraction. The OR of mulman(54) and mulman(53) puts
// it back in the unit bit and roundoverflow adds 1 to the exponent, so 1.11...1 leaves as 1.0 one
// exponent higher.
std::string vhdl_nfx_normfp2x()
{
    // Takes effect only when roundconvert and doublespeed are both 1. The absolute value then
    // comes from the pipelined adder, as invnode plus abscarry, and replaces absff as the input of
    // the normaliser. The constants count this path as one clock longer than absff, through the
    // product roundconvert*doublespeed in latency, exptopffdepth and invertpoint. An adder of
    // another depth would need all three changed, or the exponent, sign and flags would meet the
    // mantissa of a different number.
    const std::string abs_adder = vhdl_addpipe_instance("gad", "64", "invnode", "zerovec", "abscarry", "absadd");
    // The round bit mulff(1) enters as the carry and the other addend is zero, so the sum equals
    // mulround but is spread over more clocks. Because mulff holds a magnitude and the sign
    // travels in signff, a tie rounds away from zero for both signs. Overflow is detected on mulff
    // before the sum is ready, so this path uses roundoverflowff, one clock behind roundoverflow,
    // to reach the last exponent register on the edge that delivers the sum. With doublespeed 0,
    // mulroundff takes one clock and roundoverflow is used directly.
    const std::string round_adder =
        vhdl_addpipe_instance("grd", "54", "mulff(55 DOWNTO 2)", "zerovec(54 DOWNTO 1)", "mulff(1)", "muladd");
    // This addition finishes a negation and does not round: intff already holds the magnitude
    // inverted for a negative number, and roundsign supplies the missing 1. In 4 bits, 0011
    // inverts to 1100 and the carry makes 1101, which is -3. The inversion uses
    // signff(invertpoint), on the clock of normnode; intff is one register later, so roundsign
    // comes from signff(invertpoint+1). Five sign copies above normnode(63 DOWNTO 5) bring the
    // leading bit back to position 59 and restore the headroom. Here roundnormalize changes the
    // number of clocks, not the value.
    const std::string sign_adder = vhdl_addpipe_instance("gsd", "64", "intff", "zerovec", "roundsign", "intadd");
    // The depths have to add up: one clock for aaff, then exptopffdepth and expbotffdepth make up
    // the rest of latency. With the default generics latency is 3+3+1+2 = 9, exptopffdepth is 3
    // and expbotffdepth is 5, and 1+3+5 = 9. The count is subtracted between the two exponent
    // chains because it appears one clock after normin whatever normspeed is; the lower chain then
    // waits for the shifter. signff starts from aaff, one clock after flagff(1), so it is one
    // element shorter and its last element still leaves with flagff(latency).
    return std::string("\n") + IEEE_CONTEXT + "\n" +
           banner_box("--", COMPILER_TITLE, "NFX_NORMFP2X.VHD",
                      {"Function: Normalize double precision", continued_line("number")}) +
           R"(
ENTITY nfx_normfp2x IS
GENERIC (
         roundconvert : integer := 1; -- global switch - round all conversions when '1'
         roundnormalize : integer := 1; -- global switch - round all normalizations when '1'
         normspeed : positive := 3; -- 1,2, or 3 pipes for norm core
         doublespeed : integer := 1; -- global switch - '0' unpiped adders, '1' piped adders for doubles
         target : integer := 1; -- 1(internal), 0 (multiplier, divider)
         synthesize : integer := 1 -- global switch - '1' synthesizable adders
        );
PORT (
      sysclk : IN STD_LOGIC;
      reset : IN STD_LOGIC;
      enable : IN STD_LOGIC;
      aa : IN STD_LOGIC_VECTOR (77 DOWNTO 1);
      aasat, aazip, aanan : IN STD_LOGIC;
      cc : OUT STD_LOGIC_VECTOR (67+10*target DOWNTO 1);
      ccsat, cczip, ccnan : OUT STD_LOGIC
     );
END nfx_normfp2x;

ARCHITECTURE rtl OF nfx_normfp2x IS

  constant latency : positive := 3 + normspeed + roundconvert*doublespeed + roundnormalize*(1 + doublespeed);
  constant exptopffdepth : positive := 2 + roundconvert*doublespeed;
  constant expbotffdepth : positive := normspeed + roundnormalize*(1 + doublespeed);
  constant invertpoint : positive := 1 + normspeed + roundconvert*doublespeed;

  type flagfftype IS ARRAY (latency DOWNTO 1) OF STD_LOGIC_VECTOR (3 DOWNTO 1);
  type exptoptype IS ARRAY (exptopffdepth DOWNTO 1) OF STD_LOGIC_VECTOR (13 DOWNTO 1);
  type expbottype IS ARRAY (expbotffdepth DOWNTO 1) OF STD_LOGIC_VECTOR (13 DOWNTO 1);

  signal zerovec : STD_LOGIC_VECTOR (64 DOWNTO 1);
  signal aaff : STD_LOGIC_VECTOR (77 DOWNTO 1);
  signal signbit : STD_LOGIC;
  signal signvec : STD_LOGIC_VECTOR (64 DOWNTO 1);
  signal flagff : flagfftype;
  signal signff : STD_LOGIC_VECTOR (latency-1 DOWNTO 1);
  signal invnode, invany, absnode, absff, absadd, normin : STD_LOGIC_VECTOR (64 DOWNTO 1);
  signal abscarry : STD_LOGIC;
  signal exptopff : exptoptype;
  signal expbotff : expbottype;
  signal count : STD_LOGIC_VECTOR (6 DOWNTO 1);
  signal normnode : STD_LOGIC_VECTOR (64 DOWNTO 1);
  signal roundoverflow, roundoverflowff, roundoverflownode : STD_LOGIC;
  -- multiplier target
  signal mulff : STD_LOGIC_VECTOR (55 DOWNTO 1);
  signal mulround, mulroundff, muladd, mulman : STD_LOGIC_VECTOR (54 DOWNTO 1);
  -- internal target
  signal invsign : STD_LOGIC;
  signal invsignvec : STD_LOGIC_VECTOR (59 DOWNTO 1);
  signal intff, intround, introundff, intadd, intman : STD_LOGIC_VECTOR (64 DOWNTO 1);
  signal roundsign : STD_LOGIC;

)" + vhdl_normaliser_component("nfx_normus64") + vhdl_addpipe_components() +
           R"(BEGIN

)" + vhdl_ydouble_absolute() + R"(
  pma: PROCESS (sysclk, reset)
  BEGIN
    IF (reset = '1') THEN
      aaff <= conv_std_logic_vector (0,77);
      FOR k IN 1 TO latency LOOP
        flagff(k) <= "000";
      END LOOP;
      signff <= conv_std_logic_vector (0,latency-1);
      absff <= conv_std_logic_vector (0,64);
      FOR k IN 1 TO exptopffdepth LOOP
        exptopff(k) <= conv_std_logic_vector (0,13);
      END LOOP;
      FOR k IN 1 TO expbotffdepth LOOP
        expbotff(k) <= conv_std_logic_vector (0,13);
      END LOOP;
      roundoverflowff <= '0';
      mulff <= conv_std_logic_vector (0,55);
      mulroundff <= conv_std_logic_vector (0,54);
      intff <= conv_std_logic_vector (0,64);
      introundff <= conv_std_logic_vector (0,64);
    ELSIF (rising_edge(sysclk)) THEN
      IF (enable = '1') THEN
        aaff <= aa;
        flagff(1) <= aasat & aazip & aanan;
        FOR k IN 2 TO latency LOOP
          flagff(k) <= flagff(k-1);
        END LOOP;
        signff(1) <= aaff(77);
        FOR k IN 2 TO latency-1 LOOP
          signff(k) <= signff(k-1);
        END LOOP;
        absff <= absnode;
        exptopff(1) <= aaff(13 DOWNTO 1) + 4;
        FOR k IN 2 TO exptopffdepth LOOP
          exptopff(k) <= exptopff(k-1);
        END LOOP;
        expbotff(1) <= exptopff(exptopffdepth) - ("0000000" & count);
        -- the last of two or more exponent registers takes the carry of
        -- the rounding
        FOR k IN 2 TO expbotffdepth LOOP
          IF (k = expbotffdepth) THEN
            expbotff(k) <= expbotff(k-1) + roundoverflownode;
          ELSE
            expbotff(k) <= expbotff(k-1);
          END IF;
        END LOOP;
        roundoverflowff <= roundoverflow;
        mulff <= normnode(64 DOWNTO 10);
        mulroundff <= mulround;
        intff <= invsign & invsign & invsign & invsign & invsign & (normnode(63 DOWNTO 5) XOR invsignvec);
        introundff <= intround;
      END IF;
    END IF;
  END PROCESS;

  -- the absolute value in one stage, or through the pipelined adder
  gna: IF (roundconvert = 0 OR doublespeed = 0) GENERATE
    normin <= absff;
  END GENERATE;
  gnb: IF (roundconvert = 1 AND doublespeed = 1) GENERATE
)" + abs_adder +
           R"(    normin <= absadd;
  END GENERATE;

  norm: nfx_normus64
  GENERIC MAP (pipes=>normspeed)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            fracin=>normin,
            countout=>count,fracout=>normnode);

  --*** MULTIPLIER TARGET ***
  gta: IF (target = 0) GENERATE

    -- hidden one, fraction and the round bit all set
    pra: PROCESS (mulff)
      VARIABLE allones : STD_LOGIC;
    BEGIN
      allones := '1';
      FOR k IN 1 TO 54 LOOP
        allones := allones AND mulff(k);
      END LOOP;
      roundoverflow <= allones;
    END PROCESS;

    mulround <= mulff(55 DOWNTO 2) + mulff(1);

    gra: IF (roundnormalize = 0) GENERATE
      mulman <= mulff(55 DOWNTO 2);
      roundoverflownode <= '0';
    END GENERATE;
    grb: IF (roundnormalize = 1 AND doublespeed = 0) GENERATE
      mulman <= mulroundff;
      roundoverflownode <= roundoverflow;
    END GENERATE;
    grc: IF (roundnormalize = 1 AND doublespeed = 1) GENERATE
)" + round_adder +
           R"(      mulman <= muladd;
      roundoverflownode <= roundoverflowff;
    END GENERATE;

    cc <= signff(latency-1) & (mulman(54) OR mulman(53)) & mulman(52 DOWNTO 1) & expbotff(expbotffdepth);

  END GENERATE;

  --*** INTERNAL TARGET ***
  gtb: IF (target = 1) GENERATE

    roundoverflow <= '0';
    roundoverflownode <= '0';
    invsign <= signff(invertpoint);
    gia: FOR k IN 1 TO 59 GENERATE
      invsignvec(k) <= invsign;
    END GENERATE;
    roundsign <= signff(invertpoint+1);
    intround <= intff + roundsign;

    -- a negative mantissa leaves as the exact two's complement
    gra: IF (roundnormalize = 0) GENERATE
      intman <= intround;
    END GENERATE;
    grb: IF (roundnormalize = 1 AND doublespeed = 0) GENERATE
      intman <= introundff;
    END GENERATE;
    grc: IF (roundnormalize = 1 AND doublespeed = 1) GENERATE
)" + sign_adder +
           R"(      intman <= intadd;
    END GENERATE;

    cc <= intman & expbotff(expbotffdepth);

  END GENERATE;

  ccsat <= flagff(latency)(3);
  cczip <= flagff(latency)(2);
  ccnan <= flagff(latency)(1);

END rtl;

)";
}

}  // namespace mrvfpc_lib
