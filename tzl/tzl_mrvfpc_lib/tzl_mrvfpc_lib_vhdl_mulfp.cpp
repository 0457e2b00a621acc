// VHDL base cores of the single-precision floating-point multiplier: the
// core that multiplies two multiplier-format mantissas and adds the
// exponents, and the wrapper that delivers the product as an internal
// number, in a multiplier or divider form, or in IEEE single precision.
#include "tzl_mrvfpc_lib_text.h"

#include <string>

namespace mrvfpc_lib {
namespace {

// Builds the VHDL text of four multiplier entities as strings, with no state of its own beyond
// constant fragments. Two cores, nfx_mulfp3236 and nfx_mulfppn3236, share the operand ports, the
// mantissa product and the sticky chain, and differ in an extra stage that shifts the product up.
// The wrapper nfx_mulfp1x instantiates one of them by its outputscale generic, then handles zeros
// and range and formats the result, while nfx_mulfp1_dot takes IEEE operands directly and uses
// neither core. Within each entity the exponent, sign and flag registers are as many stages long
// as the mantissa path, so a stage added to one has to be added to the others.
const char *const OPERAND_PORTS = R"(PORT (
      sysclk : IN STD_LOGIC;
      reset : IN STD_LOGIC;
      enable : IN STD_LOGIC;
      aa : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
      aasat, aazip, aanan : IN STD_LOGIC;
      bb : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
      bbsat, bbzip, bbnan : IN STD_LOGIC;
)";

// The declaration of a signed multiplier: three stages on the primitive
// (ports mulaa, mulbb, mulcc) or behavioural (aa, bb, cc).
std::string signed_multiplier_component(const std::string &name)
{
    // The match is on the exact name. nfx_mul2727s therefore gets aa, bb and cc, which is what its
    // port map in nfx_mulfp1_dot connects. A further multiplier with mulaa-style ports has to be
    // added here, or the component declaration and the port map would disagree and the VHDL would
    // not elaborate.
    const bool primitive = name == "nfx_mul3236s";
    // Both operand names go into one string because they share a single port declaration, "mulaa,
    // mulbb : IN ...".
    const std::string a = primitive ? "mulaa, mulbb" : "aa, bb", c = primitive ? "mulcc" : "cc";
    // The product port is twice the operand width, so width 32 gives 64 bits and width 27 gives
    // 54, the sizes of the mulnode signals it drives. The default of 32 is overridden by the
    // GENERIC MAP of each instance in this file. The clock, reset and enable that those instances
    // also map are not listed here, so they have to come from clocked_ports.
    return component_declaration(name, {"width : positive := 32"},
                                 clocked_ports({a + " : IN STD_LOGIC_VECTOR (width DOWNTO 1)",
                                                c + " : OUT STD_LOGIC_VECTOR (2*width DOWNTO 1)"}));
}

// The product of the two mantissa fields, unregistered, by the signed
// multiplier that `synthesize` picks: ready three stages later.
const char *const MANTISSA_PRODUCT = R"(  gsa: IF (synthesize = 1) GENERATE
    mul: nfx_mul3236s
    GENERIC MAP (width=>mantissa)
    PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
              mulaa=>aa(mantissa+10 DOWNTO 11),mulbb=>bb(mantissa+10 DOWNTO 11),
              mulcc=>mulnode);
  END GENERATE;
  gsb: IF (synthesize = 0) GENERATE
    mul: nfx_mul3236b
    GENERIC MAP (width=>mantissa)
    PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
              aa=>aa(mantissa+10 DOWNTO 11),bb=>bb(mantissa+10 DOWNTO 11),
              cc=>mulnode);
  END GENERATE;
)";

// Whether any product bit from bit k down is set, for every k.
const char *const STICKY_BITS = R"(  lowor(1) <= mulnode(1);
  gla: FOR k IN 2 TO mantissa+2 GENERATE
    lowor(k) <= lowor(k-1) OR mulnode(k);
  END GENERATE;
)";

// The declaration of a single-precision multiplier core.
std::string multiplier_core_component(const std::string &name)
{
    // One declaration serves both cores because their generics and ports are identical; only the
    // name and the latency differ, three stages against four. It repeats the ENTITY texts below by
    // hand, so a port or generic changed there must be changed here too. With mantissa 32 each
    // operand is 42 bits, the mantissa in bits 42 to 11 and the exponent in bits 10 to 1.
    return component_declaration(name, {"mantissa : positive := 32", "synthesize : integer := 0"},
                                 clocked_ports({"aa : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1)",
                                                "aasat, aazip, aanan : IN STD_LOGIC",
                                                "bb : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1)",
                                                "bbsat, bbzip, bbnan : IN STD_LOGIC",
                                                "cc : OUT STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1)",
                                                "ccsat, cczip, ccnan : OUT STD_LOGIC"}));
}

}  // namespace

// Returns the plain core, with a latency of three enabled clocks. The exponent passes through
// aaexpff, expff and expoutff while the multiplier runs its own three stages, and the flags take
// the same three steps, so mantissa, exponent and flags of one operand pair come out together. The
// mantissa is not normalized here. Saturation sets every exponent bit, but a zero flag clears them
// afterwards, so zero times infinity leaves with exponent 0 and its NaN flag set.
std::string vhdl_nfx_mulfp3236()
{
    // OPERAND_PORTS ends with the port list still open, so the text after it must add the outputs
    // and close the bracket. The product's sign bit is repeated twice in cc to give headroom for
    // later additions. With mantissa 32, 1.0 is a one in bit 31 of each operand; the product has
    // its one in mulnode(61), which lands in mantissa bit 27 of cc, and the exponent is 127 + 127
    // - 127 = 127. Bits 34 down to 1 of the product are folded into the lowest mantissa bit
    // through lowor.
    return std::string("\n") + SIGNED_ARITH_CONTEXT + "\n" +
           banner_box("--", COMPILER_TITLE, "NFX_MULFP3236.VHD",
                      {"Function: Single precision multiplier", continued_line("core function")}) +
           "\nENTITY nfx_mulfp3236 IS\nGENERIC (\n         mantissa : positive := 32; -- 32 or 36\n"
           "         synthesize : integer := 0\n        );\n" +
           OPERAND_PORTS + R"(      cc : OUT STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
      ccsat, cczip, ccnan : OUT STD_LOGIC
     );
END nfx_mulfp3236;

ARCHITECTURE rtl OF nfx_mulfp3236 IS

  signal aaexpff, bbexpff, expff, expoutff : STD_LOGIC_VECTOR (10 DOWNTO 1);
  signal flagsff : STD_LOGIC_VECTOR (6 DOWNTO 1);
  signal satff, zipff, nanff : STD_LOGIC;
  signal satoutff, zipoutff, nanoutff : STD_LOGIC;
  signal mulnode : STD_LOGIC_VECTOR (2*mantissa DOWNTO 1);
  signal lowor : STD_LOGIC_VECTOR (mantissa+2 DOWNTO 1);

)" + signed_multiplier_component("nfx_mul3236s") + signed_multiplier_component("nfx_mul3236b") + "BEGIN\n\n" +
           MANTISSA_PRODUCT + STICKY_BITS + R"(
  pma: PROCESS (sysclk, reset)
  BEGIN
    IF (reset = '1') THEN
      aaexpff <= "0000000000";
      bbexpff <= "0000000000";
      flagsff <= "000000";
      expff <= "0000000000";
      satff <= '0';
      zipff <= '0';
      nanff <= '0';
      expoutff <= "0000000000";
      satoutff <= '0';
      zipoutff <= '0';
      nanoutff <= '0';
    ELSIF (rising_edge(sysclk)) THEN
      IF (enable = '1') THEN
        aaexpff <= aa(10 DOWNTO 1);
        bbexpff <= bb(10 DOWNTO 1);
        flagsff <= aasat & aazip & aanan & bbsat & bbzip & bbnan;
        expff <= aaexpff + bbexpff - 127;
        satff <= flagsff(6) OR flagsff(3);
        zipff <= flagsff(5) OR flagsff(2);
        -- zero times infinity is invalid
        nanff <= flagsff(4) OR flagsff(1) OR (flagsff(5) AND flagsff(3)) OR (flagsff(2) AND flagsff(6));
        FOR k IN 1 TO 10 LOOP
          expoutff(k) <= (expff(k) OR satff) AND NOT zipff;
        END LOOP;
        satoutff <= satff;
        zipoutff <= zipff;
        nanoutff <= nanff;
      END IF;
    END IF;
  END PROCESS;

  --*** OUTPUTS ***
  -- the bits below the result stick to its lowest bit, so that a result
  -- rounded further rounds as the exact product does
  cc <= mulnode(2*mantissa) & mulnode(2*mantissa) & mulnode(2*mantissa DOWNTO mantissa+4) &
        (mulnode(mantissa+3) OR lowor(mantissa+2)) & expoutff;
  ccsat <= satoutff;
  cczip <= zipoutff;
  ccnan <= nanoutff;

END rtl;

)";
}

// Returns the core that compensates for operands with leading sign copies, at the price of a
// fourth stage. The shift is estimated from the operands, not from the finished product: the
// groups are found in stage one, registered in stage two and turned into selectff in stage three,
// just when mulnode is ready. Stage four registers the shifted window and subtracts the shift from
// the exponent. The shift is in steps of four and stops at 12, so the result can still have spare
// sign bits.
std::string vhdl_nfx_mulfppn3236()
{
    // The select lines are a priority chain, so exactly one bit of selectff is set for a real
    // operand pair and the smallest sufficient shift wins. With mantissa 32, an operand whose
    // leading one is bit 27 falls in group 2; against one with its leading one in bit 31 this
    // raises seltwo, the window moves down 4 and exponents of 127 each give 127 - 4 = 123. The
    // result then has its leading one in bit 27 instead of 23. selectff and adjustff must describe
    // the same shift, or the value changes by a power of 16.
    return std::string("\n") + SIGNED_ARITH_CONTEXT + "\n" +
           banner_box("--", COMPILER_TITLE, "NFX_MULFPPN3236.VHD",
                      {"Function: Single precision multiplier", continued_line("core function, with post-norm")}) +
           "\nENTITY nfx_mulfppn3236 IS\nGENERIC (\n         mantissa : positive := 32; -- 32 or 36\n"
           "         synthesize : integer := 0\n        );\n" +
           OPERAND_PORTS + R"(      cc : OUT STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
      ccsat, cczip, ccnan : OUT STD_LOGIC
     );
END nfx_mulfppn3236;

ARCHITECTURE rtl OF nfx_mulfppn3236 IS

  signal aamanff, bbmanff : STD_LOGIC_VECTOR (mantissa DOWNTO 1);
  signal aaexpff, bbexpff, expff, expthrff, adjustff, expoutff : STD_LOGIC_VECTOR (10 DOWNTO 1);
  signal flagsff : STD_LOGIC_VECTOR (6 DOWNTO 1);
  signal satff, zipff, nanff : STD_LOGIC_VECTOR (3 DOWNTO 1);
  signal aagroup, bbgroup, aagroupff, bbgroupff : STD_LOGIC_VECTOR (4 DOWNTO 1);
  signal selone, seltwo, selthr, adjustfour, adjusteight : STD_LOGIC;
  signal selectff : STD_LOGIC_VECTOR (4 DOWNTO 1);
  signal mulnode : STD_LOGIC_VECTOR (2*mantissa DOWNTO 1);
  signal windownode, manoutff : STD_LOGIC_VECTOR (mantissa DOWNTO 1);
  signal lowor : STD_LOGIC_VECTOR (mantissa+2 DOWNTO 1);
  signal stickynode, stickyff : STD_LOGIC;

)" + signed_multiplier_component("nfx_mul3236s") + signed_multiplier_component("nfx_mul3236b") + "BEGIN\n\n" +
           MANTISSA_PRODUCT + STICKY_BITS + R"(
  -- a group of four bits below the sign counts when one of its bits
  -- differs from the sign: any one in a positive operand, any zero in a
  -- negative one
  gga: FOR k IN 1 TO 4 GENERATE
    aagroup(k) <= (aamanff(mantissa-4*k+3) XOR aamanff(mantissa)) OR (aamanff(mantissa-4*k+2) XOR aamanff(mantissa)) OR
                  (aamanff(mantissa-4*k+1) XOR aamanff(mantissa)) OR (aamanff(mantissa-4*k) XOR aamanff(mantissa));
    bbgroup(k) <= (bbmanff(mantissa-4*k+3) XOR bbmanff(mantissa)) OR (bbmanff(mantissa-4*k+2) XOR bbmanff(mantissa)) OR
                  (bbmanff(mantissa-4*k+1) XOR bbmanff(mantissa)) OR (bbmanff(mantissa-4*k) XOR bbmanff(mantissa));
  END GENERATE;

  selone <= aagroupff(1) AND bbgroupff(1);
  seltwo <= (aagroupff(1) AND bbgroupff(2)) OR (aagroupff(2) AND bbgroupff(1));
  selthr <= (aagroupff(2) AND bbgroupff(2)) OR (aagroupff(1) AND bbgroupff(3)) OR (aagroupff(3) AND bbgroupff(1));
  -- the shift in the bits of weight 4 and 8: 4, 8, or both for 12
  adjustfour <= NOT selone AND (seltwo OR NOT selthr);
  adjusteight <= NOT selone AND NOT seltwo;

  pma: PROCESS (sysclk, reset)
  BEGIN
    IF (reset = '1') THEN
      aamanff <= conv_std_logic_vector (0,mantissa);
      bbmanff <= conv_std_logic_vector (0,mantissa);
      aaexpff <= "0000000000";
      bbexpff <= "0000000000";
      flagsff <= "000000";
      aagroupff <= "0000";
      bbgroupff <= "0000";
      expff <= "0000000000";
      expthrff <= "0000000000";
      adjustff <= "0000000000";
      expoutff <= "0000000000";
      satff <= "000";
      zipff <= "000";
      nanff <= "000";
      selectff <= "0000";
      manoutff <= conv_std_logic_vector (0,mantissa);
      stickyff <= '0';
    ELSIF (rising_edge(sysclk)) THEN
      IF (enable = '1') THEN
        aamanff <= aa(mantissa+10 DOWNTO 11);
        bbmanff <= bb(mantissa+10 DOWNTO 11);
        aaexpff <= aa(10 DOWNTO 1);
        bbexpff <= bb(10 DOWNTO 1);
        flagsff <= aasat & aazip & aanan & bbsat & bbzip & bbnan;
        aagroupff <= aagroup;
        bbgroupff <= bbgroup;
        expff <= aaexpff + bbexpff - 127;
        satff(1) <= flagsff(6) OR flagsff(3);
        zipff(1) <= flagsff(5) OR flagsff(2);
        -- zero times infinity is invalid
        nanff(1) <= flagsff(4) OR flagsff(1) OR (flagsff(5) AND flagsff(3)) OR (flagsff(2) AND flagsff(6));
        FOR k IN 2 TO 3 LOOP
          satff(k) <= satff(k-1);
          zipff(k) <= zipff(k-1);
          nanff(k) <= nanff(k-1);
        END LOOP;
        FOR k IN 1 TO 10 LOOP
          expthrff(k) <= (expff(k) OR satff(1)) AND NOT zipff(1);
        END LOOP;
        selectff(1) <= selone;
        selectff(2) <= NOT selone AND seltwo;
        selectff(3) <= NOT selone AND NOT seltwo AND selthr;
        selectff(4) <= NOT selone AND NOT seltwo AND NOT selthr;
        -- an infinity or a zero keeps its exponent
        adjustff <= "000000" & (adjusteight AND NOT (satff(1) OR zipff(1))) &
                    (adjustfour AND NOT (satff(1) OR zipff(1))) & "00";
        manoutff <= windownode;
        stickyff <= stickynode;
        -- the window moved down by the shift scales the product up as much
        expoutff <= expthrff - adjustff;
      END IF;
    END IF;
  END PROCESS;

  -- the product moved down by 0, 4, 8 or 12 places below the position of
  -- the plain core
  gwa: FOR k IN 1 TO mantissa GENERATE
    windownode(k) <= (mulnode(k+mantissa) AND selectff(1)) OR (mulnode(k+mantissa-4) AND selectff(2)) OR
                     (mulnode(k+mantissa-8) AND selectff(3)) OR (mulnode(k+mantissa-12) AND selectff(4));
  END GENERATE;

  -- the product bits below the window
  stickynode <= (lowor(mantissa) AND selectff(1)) OR (lowor(mantissa-4) AND selectff(2)) OR
                (lowor(mantissa-8) AND selectff(3)) OR (lowor(mantissa-12) AND selectff(4));

  --*** OUTPUTS ***
  -- the bits below the result stick to its lowest bit, so that a result
  -- rounded further rounds as the exact product does
  cc <= manoutff(mantissa) & manoutff(mantissa) & manoutff(mantissa DOWNTO 4) &
        (manoutff(3) OR manoutff(2) OR manoutff(1) OR stickyff) & expoutff;
  ccsat <= satff(3);
  cczip <= zipff(3);
  ccnan <= nanff(3);

END rtl;

)";
}

// The context lines that open the wrapper after the core.
std::string vhdl_mulfp_context() { return "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\n\nLIBRARY morvane_pm;\nUSE morvane_pm.all;\n\n"; }

// Returns the wrapper around the two cores. The x output is combinational after the core, so it
// takes 3 + outputscale clocks; the multiplier and divider outputs add one register, the IEEE
// output two. Exactly one of the four output generics should be 1, because the width of cc is the
// sum of the chosen formats: setting ieeeoutput without clearing the default xoutput would make a
// 74-bit port at mantissa 32. outputscale must be 0 or 1, since only these values instantiate a
// core, and zerosign is tapped at 3 + outputscale to match its latency.
std::string vhdl_nfx_mulfp1x()
{
    // The range tests include the later one-place shift, so exponent 254 with a product of 2 or
    // more counts as 255 and becomes an infinity. Exponents 200 and 190 give 263, which sets
    // rawexp(9); 50 and 60 give -17, which sets the sign bit rawexp(10) and yields a signed zero.
    // The divider form holds sign and magnitude, the multiplier form two's complement. For IEEE at
    // mantissa 32 the fraction is absff bits 26 to 4 and bit 3 rounds it up; a fraction of all
    // ones then wraps to zero, which roundoverflow repairs by raising the exponent.
    return std::string("\n") + SIGNED_ARITH_CONTEXT + "\n" +
           banner_box("--", COMPILER_TITLE, "NFX_MULFP1X.VHD", {"Function: Single precision multiplier"}) + R"(
ENTITY nfx_mulfp1x IS
GENERIC (
         ieeeoutput : integer := 0; -- 1 = ieee754 (1/u52/11)
         xoutput : integer := 1; -- 1 = double x format (s64/13)
         multoutput : integer := 0; -- 1 = to another multiplier
         divoutput : integer := 0; -- 1 = to a divider
         mantissa : positive := 32;
         outputscale : integer := 1;
         synthesize : integer := 1
        );
)" + std::string(OPERAND_PORTS) +
           R"(      cc : OUT STD_LOGIC_VECTOR (32*ieeeoutput+(mantissa+10)*(xoutput+multoutput+divoutput) DOWNTO 1);
      ccsat, cczip, ccnan : OUT STD_LOGIC
     );
END nfx_mulfp1x;

ARCHITECTURE rtl OF nfx_mulfp1x IS

  signal corenode : STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
  signal coresat, corezip, corenan : STD_LOGIC;
  signal aadiff, bbdiff : STD_LOGIC_VECTOR (mantissa-1 DOWNTO 1);
  signal aazipnode, bbzipnode : STD_LOGIC;
  signal coreman : STD_LOGIC_VECTOR (mantissa DOWNTO 1);
  signal coreexp : STD_LOGIC_VECTOR (10 DOWNTO 1);
  signal zerosignff : STD_LOGIC_VECTOR (4 DOWNTO 1);
  signal zerosign : STD_LOGIC;
  signal rawexp : STD_LOGIC_VECTOR (10 DOWNTO 1);
  signal overnode, undernode, satnode, zipnode, rawfull : STD_LOGIC;
  signal rawdiff : STD_LOGIC_VECTOR (mantissa-1 DOWNTO 1);
  signal signbit, shiftbit : STD_LOGIC;
  signal normnode : STD_LOGIC_VECTOR (mantissa-3 DOWNTO 1);
  signal padnode : STD_LOGIC_VECTOR (mantissa DOWNTO 1);
  signal signvec : STD_LOGIC_VECTOR (mantissa-1 DOWNTO 1);
  signal normsignvec : STD_LOGIC_VECTOR (mantissa-3 DOWNTO 1);
  signal expnode : STD_LOGIC_VECTOR (10 DOWNTO 1);
  signal manff : STD_LOGIC_VECTOR (mantissa DOWNTO 1);
  signal expff : STD_LOGIC_VECTOR (10 DOWNTO 1);
  signal satff, zipff, nanff : STD_LOGIC;
  -- ieee output
  signal absff : STD_LOGIC_VECTOR (mantissa-3 DOWNTO 1);
  signal ieeesignff : STD_LOGIC_VECTOR (2 DOWNTO 1);
  signal roundbit, roundoverflow : STD_LOGIC;
  signal roundnode : STD_LOGIC_VECTOR (26 DOWNTO 1);
  signal finalexp : STD_LOGIC_VECTOR (10 DOWNTO 1);
  signal expfull, expempty : STD_LOGIC;
  signal zeromantissa, zeroexponent, onesexponent : STD_LOGIC;
  signal fracoutff : STD_LOGIC_VECTOR (23 DOWNTO 1);
  signal expoutff : STD_LOGIC_VECTOR (8 DOWNTO 1);

)" + multiplier_core_component("nfx_mulfp3236") + multiplier_core_component("nfx_mulfppn3236") + R"(BEGIN

  -- a mantissa cancelled to nothing (all zeros, or all ones left by a
  -- ones' complement) multiplies as a zero: no bit differs from the sign
  aadiff(1) <= aa(11) XOR aa(mantissa+10);
  bbdiff(1) <= bb(11) XOR bb(mantissa+10);
  gza: FOR k IN 2 TO mantissa-1 GENERATE
    aadiff(k) <= aadiff(k-1) OR (aa(k+10) XOR aa(mantissa+10));
    bbdiff(k) <= bbdiff(k-1) OR (bb(k+10) XOR bb(mantissa+10));
  END GENERATE;
  aazipnode <= aazip OR NOT aadiff(mantissa-1);
  bbzipnode <= bbzip OR NOT bbdiff(mantissa-1);

  gca: IF (outputscale = 0) GENERATE
    core: nfx_mulfp3236
    GENERIC MAP (mantissa=>mantissa,synthesize=>synthesize)
    PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
              aa=>aa,aasat=>aasat,aazip=>aazipnode,aanan=>aanan,
              bb=>bb,bbsat=>bbsat,bbzip=>bbzipnode,bbnan=>bbnan,
              cc=>corenode,ccsat=>coresat,cczip=>corezip,ccnan=>corenan);
  END GENERATE;
  gcb: IF (outputscale = 1) GENERATE
    core: nfx_mulfppn3236
    GENERIC MAP (mantissa=>mantissa,synthesize=>synthesize)
    PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
              aa=>aa,aasat=>aasat,aazip=>aazipnode,aanan=>aanan,
              bb=>bb,bbsat=>bbsat,bbzip=>bbzipnode,bbnan=>bbnan,
              cc=>corenode,ccsat=>coresat,cczip=>corezip,ccnan=>corenan);
  END GENERATE;

  -- a zero product is the zero of the operands' signs (a mantissa that
  -- has cancelled to nothing is +0, or -0 when all ones): all zeros or all
  -- ones, as the mantissa product of a zero loses its sign
  pza: PROCESS (sysclk, reset)
  BEGIN
    IF (reset = '1') THEN
      zerosignff <= "0000";
    ELSIF (rising_edge(sysclk)) THEN
      IF (enable = '1') THEN
        zerosignff(1) <= aa(mantissa+10) XOR bb(mantissa+10);
        FOR k IN 2 TO 4 LOOP
          zerosignff(k) <= zerosignff(k-1);
        END LOOP;
      END IF;
    END IF;
  END PROCESS;
  zerosign <= zerosignff(3+outputscale);
  -- a product past the float's range is an infinity, one below its normal
  -- numbers a zero of its sign, as C's float product would be read
  rawexp <= corenode(10 DOWNTO 1) + ("000000000" & (corenode(mantissa+10) XOR corenode(mantissa+6)));
  overnode <= NOT coresat AND NOT corezip AND NOT corenan AND NOT rawexp(10) AND
              (rawexp(9) OR (rawexp(8) AND rawexp(7) AND rawexp(6) AND rawexp(5) AND
                             rawexp(4) AND rawexp(3) AND rawexp(2) AND rawexp(1)));
  -- (a product whose mantissa is empty, as a cleared core leaves it, is no
  -- underflow)
  rawdiff(1) <= corenode(11) XOR corenode(mantissa+10);
  gzd: FOR k IN 2 TO mantissa-1 GENERATE
    rawdiff(k) <= rawdiff(k-1) OR (corenode(k+10) XOR corenode(mantissa+10));
  END GENERATE;
  rawfull <= rawdiff(mantissa-1);
  undernode <= NOT coresat AND NOT corezip AND NOT corenan AND rawfull AND
               (rawexp(10) OR NOT (rawexp(9) OR rawexp(8) OR rawexp(7) OR rawexp(6) OR rawexp(5) OR
                                   rawexp(4) OR rawexp(3) OR rawexp(2) OR rawexp(1)));
  satnode <= coresat OR overnode;
  zipnode <= corezip OR undernode;
  gzb: FOR k IN 1 TO mantissa GENERATE
    coreman(k) <= (corenode(k+10) AND NOT zipnode) OR (zerosign AND zipnode);
  END GENERATE;
  gzc: FOR k IN 1 TO 10 GENERATE
    coreexp(k) <= (corenode(k) OR overnode) AND NOT undernode;
  END GENERATE;

  --*** X OUTPUT ***
  gxa: IF (xoutput = 1) GENERATE
    cc <= coreman & coreexp;
    ccsat <= satnode;
    cczip <= zipnode;
    ccnan <= corenan;
  END GENERATE;

  -- one place right when the magnitude reaches the lowest headroom bit
  signbit <= coreman(mantissa);
  shiftbit <= coreman(mantissa) XOR coreman(mantissa-4);
  gna: FOR k IN 1 TO mantissa-3 GENERATE
    normnode(k) <= (coreman(k+1) AND shiftbit) OR (coreman(k) AND NOT shiftbit);
    normsignvec(k) <= normnode(mantissa-3);
  END GENERATE;
  padnode <= normnode(mantissa-4 DOWNTO 1) & "0000";
  gsa: FOR k IN 1 TO mantissa-1 GENERATE
    signvec(k) <= signbit;
  END GENERATE;
  expnode <= coreexp + ("000000000" & shiftbit);

  pma: PROCESS (sysclk, reset)
  BEGIN
    IF (reset = '1') THEN
      manff <= conv_std_logic_vector (0,mantissa);
      expff <= "0000000000";
      satff <= '0';
      zipff <= '0';
      nanff <= '0';
      absff <= conv_std_logic_vector (0,mantissa-3);
      ieeesignff <= "00";
      fracoutff <= conv_std_logic_vector (0,23);
      expoutff <= "00000000";
    ELSIF (rising_edge(sysclk)) THEN
      IF (enable = '1') THEN
        IF (divoutput = 1) THEN
          manff <= signbit & ((padnode(mantissa-1 DOWNTO 1) XOR signvec) + signbit);
        ELSE
          manff <= padnode;
        END IF;
        expff <= expnode;
        satff <= satnode;
        zipff <= zipnode;
        nanff <= corenan;
        absff <= (normnode XOR normsignvec) + normnode(mantissa-3);
        ieeesignff(1) <= normnode(mantissa-4);
        ieeesignff(2) <= ieeesignff(1);
        FOR k IN 1 TO 23 LOOP
          fracoutff(k) <= (roundnode(k) AND NOT zeromantissa) OR nanff;
        END LOOP;
        FOR k IN 1 TO 8 LOOP
          expoutff(k) <= (finalexp(k) AND NOT zeroexponent) OR onesexponent;
        END LOOP;
      END IF;
    END IF;
  END PROCESS;

  --*** MULTIPLIER OR DIVIDER OUTPUT ***
  gma: IF (multoutput = 1 OR divoutput = 1) GENERATE
    cc <= manff & expff;
    ccsat <= satff;
    cczip <= zipff;
    ccnan <= nanff;
  END GENERATE;

  --*** IEEE OUTPUT ***
  roundbit <= absff(mantissa-29);
  roundnode <= absff(mantissa-3 DOWNTO mantissa-28) + ("0000000000000000000000000" & roundbit);
  pra: PROCESS (absff, roundbit)
    VARIABLE allones : STD_LOGIC;
  BEGIN
    allones := roundbit;
    FOR k IN mantissa-28 TO mantissa-6 LOOP
      allones := allones AND absff(k);
    END LOOP;
    roundoverflow <= allones;
  END PROCESS;
  finalexp <= expff + ("000000000" & roundoverflow);
)" + vhdl_exponent_extremes("finalexp", 8) + R"(  zeromantissa <= satff OR zipff OR expfull OR expempty OR expff(10) OR expff(9);
  zeroexponent <= zipff OR expempty OR expff(10);
  -- an exponent gone negative is an underflow, not an overflow
  onesexponent <= expfull OR (expff(9) AND NOT expff(10)) OR satff OR nanff;

  gia: IF (ieeeoutput = 1) GENERATE
    cc <= ieeesignff(2) & expoutff & fracoutff;
    ccsat <= '0';
    cczip <= '0';
    ccnan <= '0';
  END GENERATE;

END rtl;

)";
}

// Returns the multiplier for two IEEE operands, whose result goes on unrounded with three headroom
// bits. Device 2 has its product one stage earlier, so every aligned signal is tapped one stage
// earlier as well. Optimization 1 gives a two's complement mantissa, 2 a sign with a normalized
// magnitude, and 3 skips the normalizing register and so saves a clock. Infinity, zero and NaN are
// told by the flags alone: cc is not forced to any pattern, so a consumer has to look at the flags
// before using it. An operand with exponent 0 counts as zero whatever its fraction.
std::string vhdl_nfx_mulfp1_dot()
{
    // Both operands carry their hidden one in bit 26, so the product's leading one is in
    // mulnode(51) or, from 2 upwards, in mulnode(52). That bit raises the exponent through newer
    // or older, whichever addition happens while the product is present: 1.5 times 1.5 is 2.25, so
    // 127 + 127 - 127 becomes 128. Optimization 3 subtracts 126 instead, since its fixed window
    // places the product one bit lower. Ten exponent bits are enough, as the sums run from -127 to
    // 384 and bit 10 serves as the sign. Device 2 ignores synthesize.
    std::string text = std::string("\n") + SIGNED_ARITH_CONTEXT + "\n" +
                       banner_box("--", COMPILER_TITLE, "NFX_MULFP1_DOT.VHD",
                                  {"Function: Single precision multiplier",
                                   continued_line("(for first level of vector multiplier)")}) +
                       banner_box("--", "Optimizations:", "1: Signed Output",
                                  {"2: Unsigned Output, Normalized", "3: Unsigned Output, Scaled",
                                   "Optimization = 1,2", "Korvel II/III/IV: Latency 4", "Korvel V: Latency 3",
                                   "Optimization = 3", "Korvel II/III/IV: Latency 3", "Korvel V: Latency 2"}) +
                       R"(
ENTITY nfx_mulfp1_dot IS
GENERIC (
         mantissa : positive := 32;
         device : integer := 2;
         optimization : positive := 1; -- 1 signed, 2 unsigned normalized, 3 unsigned scaled
         synthesize : integer := 1
        );
PORT (
      sysclk : IN STD_LOGIC;
      reset : IN STD_LOGIC;
      enable : IN STD_LOGIC;
      aa, bb : IN STD_LOGIC_VECTOR (32 DOWNTO 1);
      cc : OUT STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
      ccsat, cczip, ccnan : OUT STD_LOGIC
     );
END nfx_mulfp1_dot;

ARCHITECTURE rtl OF nfx_mulfp1_dot IS

  type exptype IS ARRAY (3 DOWNTO 1) OF STD_LOGIC_VECTOR (10 DOWNTO 1);
  type flagtype IS ARRAY (4 DOWNTO 2) OF STD_LOGIC_VECTOR (3 DOWNTO 1);

  signal mulaa, mulbb : STD_LOGIC_VECTOR (27 DOWNTO 1);
  signal mulnode : STD_LOGIC_VECTOR (54 DOWNTO 1);
  signal aaexpff, bbexpff : STD_LOGIC_VECTOR (8 DOWNTO 1);
  signal aafracff, bbfracff : STD_LOGIC;
  signal aasignff, bbsignff : STD_LOGIC;
  signal signff : STD_LOGIC_VECTOR (4 DOWNTO 2);
  signal expff : exptype;
  signal flagff : flagtype;
  signal newer, older, signnode : STD_LOGIC;
  signal aazero, bbzero, aamax, bbmax, aainf, bbinf, aanan, bbnan : STD_LOGIC;
  signal normnode, signvec, manff : STD_LOGIC_VECTOR (mantissa DOWNTO 1);
  signal scalenode : STD_LOGIC_VECTOR (mantissa-3 DOWNTO 1);
  signal outexp, rangeexp : STD_LOGIC_VECTOR (10 DOWNTO 1);
  signal outflags : STD_LOGIC_VECTOR (3 DOWNTO 1);
  signal manor : STD_LOGIC_VECTOR (mantissa DOWNTO 1);
  signal overnode, undernode, prodnode : STD_LOGIC;

)" + signed_multiplier_component("nfx_mul3236s") + signed_multiplier_component("nfx_mul3236b") +
                       signed_multiplier_component("nfx_mul2727s") + R"(BEGIN

  -- the hidden one at bit 26
  mulaa <= "01" & aa(23 DOWNTO 1) & "00";
  mulbb <= "01" & bb(23 DOWNTO 1) & "00";

  gma: IF (device < 2 AND synthesize = 1) GENERATE
    mul: nfx_mul3236s
    GENERIC MAP (width=>27)
    PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
              mulaa=>mulaa,mulbb=>mulbb,mulcc=>mulnode);
  END GENERATE;
  gmb: IF (device < 2 AND synthesize = 0) GENERATE
    mul: nfx_mul3236b
    GENERIC MAP (width=>27)
    PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
              aa=>mulaa,bb=>mulbb,cc=>mulnode);
  END GENERATE;
  gmc: IF (device = 2) GENERATE
    mul: nfx_mul2727s
    GENERIC MAP (width=>27)
    PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
              aa=>mulaa,bb=>mulbb,cc=>mulnode);
  END GENERATE;

  -- the exponent grows by one for a product of 2 or more, as soon as the
  -- product is there
  gea: IF (optimization < 3 AND device < 2) GENERATE
    newer <= '0';
    older <= mulnode(52);
  END GENERATE;
  geb: IF (optimization < 3 AND device = 2) GENERATE
    newer <= mulnode(52);
    older <= '0';
  END GENERATE;
  gec: IF (optimization = 3) GENERATE
    newer <= '0';
    older <= '0';
  END GENERATE;

  aazero <= NOT (aaexpff(8) OR aaexpff(7) OR aaexpff(6) OR aaexpff(5) OR
                 aaexpff(4) OR aaexpff(3) OR aaexpff(2) OR aaexpff(1));
  bbzero <= NOT (bbexpff(8) OR bbexpff(7) OR bbexpff(6) OR bbexpff(5) OR
                 bbexpff(4) OR bbexpff(3) OR bbexpff(2) OR bbexpff(1));
  aamax <= aaexpff(8) AND aaexpff(7) AND aaexpff(6) AND aaexpff(5) AND
           aaexpff(4) AND aaexpff(3) AND aaexpff(2) AND aaexpff(1);
  bbmax <= bbexpff(8) AND bbexpff(7) AND bbexpff(6) AND bbexpff(5) AND
           bbexpff(4) AND bbexpff(3) AND bbexpff(2) AND bbexpff(1);
  -- an infinity has a zero fraction, a NaN any other
  aainf <= aamax AND NOT aafracff;
  bbinf <= bbmax AND NOT bbfracff;
  aanan <= aamax AND aafracff;
  bbnan <= bbmax AND bbfracff;

  pma: PROCESS (sysclk, reset)
  BEGIN
    IF (reset = '1') THEN
      aaexpff <= "00000000";
      bbexpff <= "00000000";
      aafracff <= '0';
      bbfracff <= '0';
      aasignff <= '0';
      bbsignff <= '0';
      signff <= "000";
      FOR k IN 1 TO 3 LOOP
        expff(k) <= "0000000000";
      END LOOP;
      FOR k IN 2 TO 4 LOOP
        flagff(k) <= "000";
      END LOOP;
      manff <= conv_std_logic_vector (0,mantissa);
    ELSIF (rising_edge(sysclk)) THEN
      IF (enable = '1') THEN
        aaexpff <= aa(31 DOWNTO 24);
        bbexpff <= bb(31 DOWNTO 24);
        aafracff <= aa(23) OR aa(22) OR aa(21) OR aa(20) OR aa(19) OR aa(18) OR aa(17) OR aa(16) OR
                    aa(15) OR aa(14) OR aa(13) OR aa(12) OR aa(11) OR aa(10) OR aa(9) OR aa(8) OR
                    aa(7) OR aa(6) OR aa(5) OR aa(4) OR aa(3) OR aa(2) OR aa(1);
        bbfracff <= bb(23) OR bb(22) OR bb(21) OR bb(20) OR bb(19) OR bb(18) OR bb(17) OR bb(16) OR
                    bb(15) OR bb(14) OR bb(13) OR bb(12) OR bb(11) OR bb(10) OR bb(9) OR bb(8) OR
                    bb(7) OR bb(6) OR bb(5) OR bb(4) OR bb(3) OR bb(2) OR bb(1);
        aasignff <= aa(32);
        bbsignff <= bb(32);
        signff(2) <= aasignff XOR bbsignff;
        signff(3) <= signff(2);
        signff(4) <= signff(3);
        IF (optimization = 3) THEN
          expff(1) <= ("00" & aaexpff) + ("00" & bbexpff) - 126;
        ELSE
          expff(1) <= ("00" & aaexpff) + ("00" & bbexpff) - 127;
        END IF;
        expff(2) <= expff(1) + ("000000000" & newer);
        expff(3) <= expff(2) + ("000000000" & older);
        -- zero times infinity is invalid, infinity times a number or an
        -- infinity an infinity
        flagff(2)(2) <= (aazero AND NOT bbmax) OR (bbzero AND NOT aamax);
        flagff(2)(3) <= (aainf AND NOT bbzero AND NOT bbnan) OR (bbinf AND NOT aazero AND NOT aanan);
        flagff(2)(1) <= (aazero AND bbinf) OR (bbzero AND aainf) OR aanan OR bbnan;
        flagff(3) <= flagff(2);
        flagff(4) <= flagff(3);
        manff <= normnode;
      END IF;
    END IF;
  END PROCESS;

  -- the sign of the stage that holds the product
  gsa: IF (device < 2) GENERATE
    signnode <= signff(3);
  END GENERATE;
  gsb: IF (device = 2) GENERATE
    signnode <= signff(2);
  END GENERATE;
)";
    // The one-place selection puts the leading one in bit mantissa-5 for either size of product.
    // At mantissa 32, scalenode(27) is mulnode(52) for a product of 2 or more and mulnode(51)
    // otherwise; lower product bits are cut off, not folded into a sticky bit. The three zeros on
    // top leave room for the sign, and optimization 1 negates by inverting and adding signnode.
    // signnode must come from the stage that holds the product, or a mantissa would take the sign
    // of a neighbouring operand pair.
    text += R"(
  gna: FOR k IN 1 TO mantissa-3 GENERATE
    scalenode(k) <= (mulnode(57-mantissa+k) AND mulnode(52)) OR (mulnode(56-mantissa+k) AND NOT mulnode(52));
  END GENERATE;
  gnb: FOR k IN 1 TO mantissa GENERATE
    signvec(k) <= signnode;
  END GENERATE;
  gnc: IF (optimization = 1) GENERATE
    normnode <= (("000" & scalenode) XOR signvec) + signnode;
  END GENERATE;
  gnd: IF (optimization > 1) GENERATE
    normnode <= "000" & scalenode;
  END GENERATE;

)";
    // Device 2 takes the product a stage earlier: every output one stage
    // earlier.
    for (int fast = 0; fast < 2; ++fast) {
        // Both passes write into the same architecture, so the labels need different prefixes. The
        // device generic later selects one block at elaboration, which also leaves outexp and
        // outflags with a single driver.
        const std::string label = fast ? "gp" : "go";
        // These index signff and flagff, which run from 2 to 4. The normalized outputs use the
        // stage registered together with manff, 4 or 3 on device 2; the scaled output reads
        // mulnode directly and so uses the stage before, 3 or 2.
        const std::string stage = std::to_string(4 - fast), early = std::to_string(3 - fast);
        // expff counts one lower than signff and flagff: expff(1) is written on the same clock as
        // signff(2) and flagff(2). An exponent index is therefore one less than the stage index it
        // belongs with.
        const std::string exp = std::to_string(3 - fast), early_exp = std::to_string(2 - fast);
        // The sign placement differs by optimization: 1 has it inside manff already, while 2 and 3
        // put the matching signff bit on top of a magnitude. The scaled slice mulnode(54 DOWNTO
        // 58-mantissa) has mantissa-3 bits, which with the sign and two zeros fills the mantissa
        // field; at mantissa 32 that is 54 down to 26. outexp and outflags follow the same stages
        // as cc, so the range logic after the loop can be written once for both devices.
        text += std::string(fast ? "" : "  --*** OUTPUTS ***\n") + "  " + label + "a: IF (device " +
                (fast ? "= 2" : "< 2") + ") GENERATE\n"
                "    " + label + "b: IF (optimization = 1) GENERATE\n"
                "      cc <= manff & expff(" + exp + ");\n    END GENERATE;\n"
                "    " + label + "c: IF (optimization = 2) GENERATE\n"
                "      cc <= signff(" + stage + ") & manff(mantissa-1 DOWNTO 1) & expff(" + exp + ");\n"
                "    END GENERATE;\n"
                "    " + label + "d: IF (optimization = 3) GENERATE\n"
                "      cc <= signff(" + early + ") & \"00\" & mulnode(54 DOWNTO 58-mantissa) & expff(" + early_exp +
                ");\n    END GENERATE;\n"
                "    " + label + "e: IF (optimization < 3) GENERATE\n"
                "      outexp <= expff(" + exp + ");\n      outflags <= flagff(" + stage + ");\n"
                "    END GENERATE;\n"
                "    " + label + "f: IF (optimization = 3) GENERATE\n"
                "      outexp <= expff(" + early_exp + ");\n      outflags <= flagff(" + early + ");\n"
                "    END GENERATE;\n"
                "  END GENERATE;\n\n";
    }
    // For the scaled output the range exponent undoes the offset of one: 1.0 times 1.0 has outexp
    // 128 and bit 52 clear, giving 127, while 1.5 times 1.5 has bit 52 set and stays at 128. Two
    // operands of 2 to the 100th have exponents 227, so the sum 327 sets bit 9 and raises ccsat;
    // two of 2 to the -100th have 27 each and -73 raises cczip. prodnode blocks the underflow flag
    // while the pipeline holds only reset zeros, whose exponent would otherwise look too small.
    // The three input flags take precedence over both tests.
    text += R"(  -- a product past the float's range is an infinity, one below its normal
  -- numbers a zero of its sign, as C's float product would be read (the
  -- scaled output's exponent is one above the product's when it is below 2;
  -- an empty mantissa, as a cleared core leaves it, is no product)
  gra: IF (optimization < 3) GENERATE
    rangeexp <= outexp;
    manor(1) <= manff(1);
    grc: FOR k IN 2 TO mantissa GENERATE
      manor(k) <= manor(k-1) OR manff(k);
    END GENERATE;
    prodnode <= manor(mantissa);
  END GENERATE;
  grb: IF (optimization = 3) GENERATE
    rangeexp <= outexp + ("000000000" & mulnode(52)) - 1;
    prodnode <= mulnode(52) OR mulnode(51);
  END GENERATE;
  overnode <= NOT outflags(3) AND NOT outflags(2) AND NOT outflags(1) AND NOT rangeexp(10) AND
              (rangeexp(9) OR (rangeexp(8) AND rangeexp(7) AND rangeexp(6) AND rangeexp(5) AND
                               rangeexp(4) AND rangeexp(3) AND rangeexp(2) AND rangeexp(1)));
  undernode <= NOT outflags(3) AND NOT outflags(2) AND NOT outflags(1) AND prodnode AND
               (rangeexp(10) OR NOT (rangeexp(9) OR rangeexp(8) OR rangeexp(7) OR rangeexp(6) OR rangeexp(5) OR
                                     rangeexp(4) OR rangeexp(3) OR rangeexp(2) OR rangeexp(1)));
  ccsat <= outflags(3) OR overnode;
  cczip <= outflags(2) OR undernode;
  ccnan <= outflags(1);

)";
    // The closing newline is needed by the indenting loop below, which relies on finding one at
    // the end of each line.
    text += R"(END rtl;

)";
    // The core's text stands indented by a tab.
    std::string indented;
    size_t start = 0;
    // Stops when start reaches the size of the text, which happens just after the last newline, so
    // no additional empty line is appended.
    while (start < text.size()) {
        // Without a final newline find would return npos, end + 1 would wrap to 0 and the loop
        // would begin again from the top.
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        // Blank lines stay empty instead of gaining a lone tab, and spaces already at the start of
        // a line are kept behind the tab. "END rtl;" becomes a tab, "END rtl;" and a newline.
        indented += (line.empty() ? "" : "\t") + line + "\n";
        start = end + 1;
    }
    return indented;
}

}  // namespace mrvfpc_lib
