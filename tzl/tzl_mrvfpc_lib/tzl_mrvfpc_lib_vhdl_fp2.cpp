// VHDL base cores of double-precision arithmetic: the multiplier core that
// picks a 54-bit mantissa multiplier and adds the exponents, the multiplier
// with its three output forms, and the adder of two internal doubles.
#include "tzl_mrvfpc_lib_text.h"

#include <string>

namespace mrvfpc_lib {
namespace {

// Context of nfx_mulfp2x. std_logic_signed and std_logic_unsigned overload the same operators for
// STD_LOGIC_VECTOR, so one design unit can use only one of them. The additions in that entity join
// vectors of equal width, or a vector and a single bit that counts as 0 or 1, and such sums have
// the same bits under either package. A comparison, a product or a conv_integer added there would
// read the top bit as a sign. Exponents below zero are detected by testing bit 13 and not by
// comparing.
const char *const LPM_SIGNED_CONTEXT =
    "LIBRARY ieee;\n"
    "LIBRARY lpm;\n"
    "USE lpm.all;\n"
    "USE ieee.std_logic_1164.all;\n"
    "USE ieee.std_logic_signed.all;\n"
    "USE ieee.std_logic_arith.all;\n";

// Context of nfx_alufp2x, which depends on the unsigned reading in its calls of conv_integer. The
// shift distance is a 6-bit field from 0 to 63: "101000" has to mean 40, while the signed package
// would return -24 and the search for lost bits would find none. The range check likewise converts
// the lower twelve exponent bits as a non-negative number and takes off 4096 itself when bit 13 is
// set, so an exponent of -2 is read as 4094 - 4096.
const char *const LPM_UNSIGNED_CONTEXT =
    "LIBRARY ieee;\n"
    "LIBRARY lpm;\n"
    "USE lpm.all;\n"
    "USE ieee.std_logic_1164.all;\n"
    "USE ieee.std_logic_unsigned.all;\n"
    "USE ieee.std_logic_arith.all;\n";

// Declares one of the five 54 x 54 multipliers that nfx_mulufp54 can instantiate, each with a
// 64-bit result. There are two shapes of interface, and mantissa_multiplier_instance has to make
// the same distinction by the same name, otherwise the port map would not fit the declaration. All
// five are declared whatever the generics are, because VHDL needs the declaration even for an
// instance whose generate condition turns out false.
std::string mantissa_multiplier_component(const std::string &name)
{
    // The behavioural multiplier stands in for both device classes, so it has to be told the
    // device to match the latency of the real one, and it receives doubleaccuracy too. Its ports
    // are aa, bb and cc. The defaults given here apply only if an instance leaves out the generic
    // map, which mantissa_multiplier_instance does not do for this name.
    if (name == "nfx_mul54usb")
        return component_declaration(name, {"doubleaccuracy : integer := 0", "device : integer := 0"},
                                     clocked_ports({"aa, bb : IN STD_LOGIC_VECTOR (54 DOWNTO 1)",
                                                    "cc : OUT STD_LOGIC_VECTOR (64 DOWNTO 1)"}));
    // The other multipliers are each tied to one device class and one accuracy, so the choice of
    // entity already carries what the generics would say, and none are declared. A name that is
    // misspelled by a caller also ends up here: nothing checks it, and the error only shows when
    // the VHDL is elaborated.
    return component_declaration(name, {},
                                 clocked_ports({"mulaa, mulbb : IN STD_LOGIC_VECTOR (54 DOWNTO 1)",
                                                "mulcc : OUT STD_LOGIC_VECTOR (64 DOWNTO 1)"}));
}

// Wraps an instance in a generate statement. condition is copied as VHDL text and not evaluated
// here. Each instance drives ccman, so the conditions a caller passes over several calls must
// never hold together, and one of them must hold for each permitted set of generics, or ccman
// would have two drivers or none. The inner label "mul" can repeat because each generate statement
// has its own scope, while label itself must be unique in the architecture.
std::string mantissa_multiplier_instance(const std::string &label, const std::string &condition,
                                         const std::string &name)
{
    // Used twice below, for the generic map and for the port names, so that the two cannot
    // disagree. The comparison must use the same literal as mantissa_multiplier_component;
    // renaming the behavioural entity means changing both places and the call for "synthesize =
    // 0".
    const bool behavioural = name == "nfx_mul54usb";
    // For the behavioural entity the generics are mapped by name to generics of the enclosing
    // architecture, so doubleaccuracy and device must exist there under these names. The same goes
    // for the signals aaman, bbman and ccman, which are ports of nfx_mulufp54; this text cannot be
    // placed in another entity without them. The generic map line drops out entirely for the other
    // multipliers, since an empty GENERIC MAP is not valid VHDL.
    return "  " + label + ": IF (" + condition + ") GENERATE\n    mul: " + name + "\n" +
           (behavioural ? "    GENERIC MAP (doubleaccuracy=>doubleaccuracy,device=>device)\n" : "") +
           "    PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n" +
           (behavioural ? "              aa=>aaman,bb=>bbman,cc=>ccman);\n"
                        : "              mulaa=>aaman,mulbb=>bbman,mulcc=>ccman);\n") +
           "  END GENERATE;\n";
}

}  // namespace

// Multiplies two 54-bit mantissas and adds the exponents in a parallel pipeline of equal length.
// The exponent is not corrected for a product of 2 or more: the caller sees that from the upper
// bits of ccman and adds the one itself. Removing the bias once keeps the sum biased, so 2 x 8
// gives 1024 + 1026 - 1023 = 1027, the exponent of 16. Thirteen bits leave room for sums that fall
// below zero or pass 2047, and these are handed on without being flagged, since the flags here
// only reflect the operands.
std::string vhdl_nfx_mulufp54()
{
    // The exponent path is one input register plus depth stages, 6 cycles for device 0 and 4 for
    // device 1, and must equal the latency of the chosen multiplier. depth may not fall below 2,
    // because the exponent is overridden in stage 2, one cycle after the flags that control it.
    // There an infinity sets all thirteen bits, and a zero then clears them, so zero wins when
    // both flags are set; zero times infinity leaves with all three flags raised and exponent 0.
    // In flagsff bits 6 to 4 are the infinity, zero and NaN of aa, bits 3 to 1 those of bb.
    return std::string("\n") + IEEE_CONTEXT + "\n" +
           banner_box("--", COMPILER_TITLE, "NFX_MULUFP54.VHD",
                      {"Function: Double precision multiplier", continued_line("core (unsigned mantissa)")}) +
           R"(
ENTITY nfx_mulufp54 IS
GENERIC (
         doubleaccuracy : integer := 0; -- 0 = pruned multiplier, 1 = normal multiplier
         device : integer := 0; -- 0 = Korvel II, 1 = Korvel III/IV
         synthesize : integer := 1 -- 0/1
        );
PORT (
      sysclk : IN STD_LOGIC;
      reset : IN STD_LOGIC;
      enable : IN STD_LOGIC;
      aaman : IN STD_LOGIC_VECTOR (54 DOWNTO 1);
      aaexp : IN STD_LOGIC_VECTOR (13 DOWNTO 1);
      aasat, aazip, aanan : IN STD_LOGIC;
      bbman : IN STD_LOGIC_VECTOR (54 DOWNTO 1);
      bbexp : IN STD_LOGIC_VECTOR (13 DOWNTO 1);
      bbsat, bbzip, bbnan : IN STD_LOGIC;
      ccman : OUT STD_LOGIC_VECTOR (64 DOWNTO 1);
      ccexp : OUT STD_LOGIC_VECTOR (13 DOWNTO 1);
      ccsat, cczip, ccnan : OUT STD_LOGIC
     );
END nfx_mulufp54;

ARCHITECTURE rtl OF nfx_mulufp54 IS

  -- the registers after the input stage: the mantissa multiplier's latency
  -- less one
  constant depth : positive := 5 - 2*device;

  type exptype IS ARRAY (depth DOWNTO 1) OF STD_LOGIC_VECTOR (13 DOWNTO 1);
  type flagtype IS ARRAY (depth DOWNTO 1) OF STD_LOGIC_VECTOR (3 DOWNTO 1);

  signal aaexpff, bbexpff : STD_LOGIC_VECTOR (13 DOWNTO 1);
  signal flagsff : STD_LOGIC_VECTOR (6 DOWNTO 1);
  signal expff : exptype;
  signal flagff : flagtype;

)" + mantissa_multiplier_component("nfx_mul54us_29s") + mantissa_multiplier_component("nfx_mul54us_3xs") +
           mantissa_multiplier_component("nfx_mul54us_28s") + mantissa_multiplier_component("nfx_mul54us_38s") +
           mantissa_multiplier_component("nfx_mul54usb") + "BEGIN\n\n" +
           mantissa_multiplier_instance("gma", "synthesize = 1 AND device = 0 AND doubleaccuracy = 1", "nfx_mul54us_29s") +
           mantissa_multiplier_instance("gmb", "synthesize = 1 AND device = 1 AND doubleaccuracy = 1", "nfx_mul54us_3xs") +
           mantissa_multiplier_instance("gmc", "synthesize = 1 AND device = 0 AND doubleaccuracy = 0", "nfx_mul54us_28s") +
           mantissa_multiplier_instance("gmd", "synthesize = 1 AND device = 1 AND doubleaccuracy = 0", "nfx_mul54us_38s") +
           mantissa_multiplier_instance("gme", "synthesize = 0", "nfx_mul54usb") + R"(
  pma: PROCESS (sysclk, reset)
  BEGIN
    IF (reset = '1') THEN
      aaexpff <= "0000000000000";
      bbexpff <= "0000000000000";
      flagsff <= "000000";
      FOR k IN 1 TO depth LOOP
        expff(k) <= "0000000000000";
        flagff(k) <= "000";
      END LOOP;
    ELSIF (rising_edge(sysclk)) THEN
      IF (enable = '1') THEN
        aaexpff <= aaexp;
        bbexpff <= bbexp;
        flagsff <= aasat & aazip & aanan & bbsat & bbzip & bbnan;
        expff(1) <= aaexpff + bbexpff - 1023;
        flagff(1)(3) <= flagsff(6) OR flagsff(3);
        flagff(1)(2) <= flagsff(5) OR flagsff(2);
        -- zero times infinity is invalid
        flagff(1)(1) <= flagsff(4) OR flagsff(1) OR (flagsff(5) AND flagsff(3)) OR (flagsff(2) AND flagsff(6));
        -- an infinity takes the largest exponent, a zero the exponent 0
        FOR k IN 1 TO 13 LOOP
          expff(2)(k) <= (expff(1)(k) OR flagff(1)(3)) AND NOT flagff(1)(2);
        END LOOP;
        flagff(2) <= flagff(1);
        FOR k IN 3 TO depth LOOP
          expff(k) <= expff(k-1);
          flagff(k) <= flagff(k-1);
        END LOOP;
      END IF;
    END IF;
  END PROCESS;

  --*** OUTPUTS ***
  ccexp <= expff(depth);
  ccsat <= flagff(depth)(3);
  cczip <= flagff(depth)(2);
  ccnan <= flagff(depth)(1);

END rtl;

)";
}

// Multiplies two operands laid out as sign in bit 67, leading one in bit 66, fraction in bits 65
// to 14 and exponent below, and offers the product in three formats. ieeeoutput, xoutput and
// multoutput are alternatives of which exactly one may be 1: the width of cc follows from them as
// 64, 77 or 67 bits, and each drives cc in a generate block of its own. As xoutput defaults to 1,
// choosing another format means clearing it explicitly. Latency differs by format, and for the
// IEEE and YDouble outputs also with roundconvert and doublespeed.
std::string vhdl_nfx_mulfp2x()
{
    // The leading one of mulman is at bit 61 for a product below 2 and at 62 otherwise. 1.5 x 1.5
    // = 2.25 sets bit 62, so shiftbit is 0, baseexp is mulexp + 1 and the fraction is that of
    // 1.125. YDouble leaves the mantissa unshifted and therefore pairs it with mulexp, while the
    // other two formats use baseexp. The IEEE path takes the core's own flags, not rangesat and
    // rangezip, because rounding can still carry into the exponent and the range is judged on
    // finalexp. A change in register count must move signff, expdelff, basedelff and the flag
    // delays alike.
    return std::string("\n") + LPM_SIGNED_CONTEXT + "\n" +
           banner_box("--", COMPILER_TITLE, "NFX_MULFP2X.VHD",
                      {"Function: Double precision multiplier", continued_line("(unsigned mantissa)")}) +
           R"(
--***************************************************
--*** Notes:                                      ***
--*** 1. the mantissa product is unsigned, the    ***
--***    sign is the XOR of the operand signs     ***
--*** 2. YDouble output: no need for fine         ***
--***    normalization, the unit bit at 59 or 60  ***
--*** 3. IEEE output rounds to nearest, ties away ***
--***    from zero, with roundconvert             ***
--*** 4. YDouble and multiplier outputs: past    ***
--***    the double's range an infinity, below   ***
--***    its normal numbers a zero               ***
--***************************************************

ENTITY nfx_mulfp2x IS
GENERIC (
         ieeeoutput : integer := 0; -- 1 = ieee754 (1/u52/11)
         xoutput : integer := 1; -- 1 = double x format (s64/13)
         multoutput : integer := 0; -- 1 = to another multiplier (s/1/52/13)
         roundconvert : integer := 0; -- global switch - round all ieee<=>y conversion when '1'
         roundnormalize : integer := 0; -- global switch - round all normalizations when '1'
         doublespeed : integer := 1; -- global switch - '0' unpiped adders, '1' piped adders for doubles
         outputpipe : integer := 0; -- if zero, dont pipe output
         doubleaccuracy : integer := 0; -- 0 = pruned multiplier, 1 = normal multiplier
         device : integer := 0; -- 0 = Korvel II, 1 = Korvel III/IV
         synthesize : integer := 1 -- 0/1
        );
PORT (
      sysclk : IN STD_LOGIC;
      reset : IN STD_LOGIC;
      enable : IN STD_LOGIC;
      aa : IN STD_LOGIC_VECTOR (67 DOWNTO 1);
      aasat, aazip, aanan : IN STD_LOGIC;
      bb : IN STD_LOGIC_VECTOR (67 DOWNTO 1);
      bbsat, bbzip, bbnan : IN STD_LOGIC;
      cc : OUT STD_LOGIC_VECTOR (64+13*xoutput+3*multoutput DOWNTO 1);
      ccsat, cczip, ccnan : OUT STD_LOGIC
     );
END nfx_mulfp2x;

ARCHITECTURE rtl OF nfx_mulfp2x IS

  constant mullatency : positive := 6 - 2*device;

  type exptype IS ARRAY (3 DOWNTO 1) OF STD_LOGIC_VECTOR (13 DOWNTO 1);
  type flagtype IS ARRAY (3 DOWNTO 1) OF STD_LOGIC_VECTOR (3 DOWNTO 1);

  signal aaman, bbman : STD_LOGIC_VECTOR (54 DOWNTO 1);
  signal aazipnode, bbzipnode : STD_LOGIC;
  signal aasignff, bbsignff : STD_LOGIC;
  signal signff : STD_LOGIC_VECTOR (mullatency+3 DOWNTO 2);
  signal mulman : STD_LOGIC_VECTOR (64 DOWNTO 1);
  signal mulexp : STD_LOGIC_VECTOR (13 DOWNTO 1);
  signal mulsat, mulzip, mulnan : STD_LOGIC;
  signal signbit, zerocarry : STD_LOGIC;
  signal zerovec, signvec, keepvec, xman, xmanexact, xmanff, xmanadd : STD_LOGIC_VECTOR (64 DOWNTO 1);
  signal expdelff : exptype;
  signal flagdelff, rangedelff : flagtype;
  -- the product against the double's range
  signal basefull, baseempty, overnode, undernode, rangesat, rangezip : STD_LOGIC;
  signal rangeexp, multexp : STD_LOGIC_VECTOR (13 DOWNTO 1);
  -- ieee output
  signal shiftbit : STD_LOGIC;
  signal rndnode : STD_LOGIC_VECTOR (55 DOWNTO 1);
  signal baseexp : STD_LOGIC_VECTOR (13 DOWNTO 1);
  signal basedelff : exptype;
  signal roundff, roundadd, roundnode : STD_LOGIC_VECTOR (54 DOWNTO 1);
  signal fractionnode : STD_LOGIC_VECTOR (52 DOWNTO 1);
  signal overflownode : STD_LOGIC;
  signal finalbase, finalexp : STD_LOGIC_VECTOR (13 DOWNTO 1);
  signal finalflags : STD_LOGIC_VECTOR (3 DOWNTO 1);
  signal expfull, expempty : STD_LOGIC;
  signal zeromantissa, zeroexponent, onesexponent : STD_LOGIC;
  signal fracoutff : STD_LOGIC_VECTOR (52 DOWNTO 1);
  signal expoutff : STD_LOGIC_VECTOR (11 DOWNTO 1);
  -- multiplier output
  signal multnode : STD_LOGIC_VECTOR (54 DOWNTO 1);
  signal multff : STD_LOGIC_VECTOR (54 DOWNTO 1);
  signal multexpff : STD_LOGIC_VECTOR (13 DOWNTO 1);

)" + component_declaration("nfx_mulufp54", {"doubleaccuracy : integer := 0", "device : integer := 0", "synthesize : integer := 1"},
                               clocked_ports({"aaman : IN STD_LOGIC_VECTOR (54 DOWNTO 1)", "aaexp : IN STD_LOGIC_VECTOR (13 DOWNTO 1)",
                                              "aasat, aazip, aanan : IN STD_LOGIC", "bbman : IN STD_LOGIC_VECTOR (54 DOWNTO 1)",
                                              "bbexp : IN STD_LOGIC_VECTOR (13 DOWNTO 1)", "bbsat, bbzip, bbnan : IN STD_LOGIC",
                                              "ccman : OUT STD_LOGIC_VECTOR (64 DOWNTO 1)", "ccexp : OUT STD_LOGIC_VECTOR (13 DOWNTO 1)",
                                              "ccsat, cczip, ccnan : OUT STD_LOGIC"})) +
           vhdl_addpipe_components() + R"(BEGIN

  aaman <= '0' & aa(66 DOWNTO 14);
  bbman <= '0' & bb(66 DOWNTO 14);
  -- without its hidden one the mantissa has cancelled to nothing: a zero
  aazipnode <= aazip OR NOT aa(66);
  bbzipnode <= bbzip OR NOT bb(66);

  core: nfx_mulufp54
  GENERIC MAP (doubleaccuracy=>doubleaccuracy,device=>device,synthesize=>synthesize)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            aaman=>aaman,aaexp=>aa(13 DOWNTO 1),aasat=>aasat,aazip=>aazipnode,aanan=>aanan,
            bbman=>bbman,bbexp=>bb(13 DOWNTO 1),bbsat=>bbsat,bbzip=>bbzipnode,bbnan=>bbnan,
            ccman=>mulman,ccexp=>mulexp,ccsat=>mulsat,cczip=>mulzip,ccnan=>mulnan);

  -- the product sign, ready with the core's result
  signbit <= signff(mullatency);
  gza: FOR k IN 1 TO 64 GENERATE
    zerovec(k) <= '0';
    signvec(k) <= signbit;
  END GENERATE;

  pma: PROCESS (sysclk, reset)
  BEGIN
    IF (reset = '1') THEN
      aasignff <= '0';
      bbsignff <= '0';
      signff <= conv_std_logic_vector (0,mullatency+2);
      xmanff <= conv_std_logic_vector (0,64);
      FOR k IN 1 TO 3 LOOP
        expdelff(k) <= "0000000000000";
        flagdelff(k) <= "000";
        rangedelff(k) <= "000";
        basedelff(k) <= "0000000000000";
      END LOOP;
      roundff <= conv_std_logic_vector (0,54);
      fracoutff <= conv_std_logic_vector (0,52);
      expoutff <= "00000000000";
      multff <= conv_std_logic_vector (0,54);
      multexpff <= "0000000000000";
    ELSIF (rising_edge(sysclk)) THEN
      IF (enable = '1') THEN
        aasignff <= aa(67);
        bbsignff <= bb(67);
        signff(2) <= aasignff XOR bbsignff;
        FOR k IN 3 TO mullatency+3 LOOP
          signff(k) <= signff(k-1);
        END LOOP;
        expdelff(1) <= rangeexp;
        flagdelff(1) <= mulsat & mulzip & mulnan;
        rangedelff(1) <= rangesat & rangezip & mulnan;
        basedelff(1) <= baseexp;
        FOR k IN 2 TO 3 LOOP
          expdelff(k) <= expdelff(k-1);
          flagdelff(k) <= flagdelff(k-1);
          rangedelff(k) <= rangedelff(k-1);
          basedelff(k) <= basedelff(k-1);
        END LOOP;
        xmanff <= xmanexact;
        roundff <= rndnode(55 DOWNTO 2) + rndnode(1);
        FOR k IN 1 TO 52 LOOP
          fracoutff(k) <= (fractionnode(k) AND NOT zeromantissa) OR finalflags(1);
        END LOOP;
        FOR k IN 1 TO 11 LOOP
          expoutff(k) <= (finalexp(k) AND NOT zeroexponent) OR onesexponent;
        END LOOP;
        multff <= multnode;
        multexpff <= multexp;
      END IF;
    END IF;
  END PROCESS;

  --*** RANGE ***
  -- a product past the double's range is an infinity, one below its normal
  -- numbers a zero of its sign, as the next operation reads C's double
  -- product (a cleared core, without a leading one, is neither)
  pxb: PROCESS (baseexp)
    VARIABLE allones, anyone : STD_LOGIC;
  BEGIN
    allones := '1';
    anyone := baseexp(12);
    FOR k IN 1 TO 11 LOOP
      allones := allones AND baseexp(k);
      anyone := anyone OR baseexp(k);
    END LOOP;
    basefull <= allones;
    baseempty <= NOT anyone;
  END PROCESS;
  overnode <= NOT mulsat AND NOT mulzip AND NOT mulnan AND NOT baseexp(13) AND (baseexp(12) OR basefull);
  undernode <= NOT mulsat AND NOT mulzip AND NOT mulnan AND (mulman(62) OR mulman(61)) AND
               (baseexp(13) OR baseempty);
  rangesat <= mulsat OR overnode;
  rangezip <= mulzip OR undernode;
  grb: FOR k IN 1 TO 13 GENERATE
    rangeexp(k) <= (mulexp(k) OR overnode) AND NOT undernode;
    multexp(k) <= (baseexp(k) OR overnode) AND NOT undernode;
  END GENERATE;
  grc: FOR k IN 1 TO 64 GENERATE
    keepvec(k) <= NOT undernode;
  END GENERATE;

  --*** YDOUBLE OUTPUT ***
  -- the unit bit at 59 (product below 2) or 60, negative values inverted
  xman <= (("00" & mulman(64 DOWNTO 3)) AND keepvec) XOR signvec;
  -- the exact two's complement, whether conversions round or not; a zero
  -- product is the zero of the product's sign, all ones when negative
  zerocarry <= signbit AND NOT rangezip;
  xmanexact <= xman + zerocarry;

  gxa: IF (xoutput = 1 AND roundconvert = 0 AND outputpipe = 0) GENERATE
    cc <= xmanexact & rangeexp;
    ccsat <= rangesat;
    cczip <= rangezip;
    ccnan <= mulnan;
  END GENERATE;
  gxb: IF (xoutput = 1 AND ((roundconvert = 0 AND outputpipe = 1) OR (roundconvert = 1 AND doublespeed = 0))) GENERATE
    cc <= xmanff & expdelff(1);
    ccsat <= rangedelff(1)(3);
    cczip <= rangedelff(1)(2);
    ccnan <= rangedelff(1)(1);
  END GENERATE;
  gxc: IF (xoutput = 1 AND roundconvert = 1 AND doublespeed = 1) GENERATE
)" + vhdl_addpipe_instance("gxd", "64", "xman", "zerovec", "zerocarry", "xmanadd") + R"(    cc <= xmanadd & expdelff(2);
    ccsat <= rangedelff(2)(3);
    cczip <= rangedelff(2)(2);
    ccnan <= rangedelff(2)(1);
  END GENERATE;

  --*** IEEE OUTPUT ***
  -- one place right when the product is below 2: the leading one at 54
  shiftbit <= NOT mulman(62);
  gra: FOR k IN 1 TO 55 GENERATE
    rndnode(k) <= (mulman(k+7) AND shiftbit) OR (mulman(k+8) AND NOT shiftbit);
  END GENERATE;
  baseexp <= mulexp + ("000000000000" & NOT shiftbit);

  gia: IF (roundconvert = 0) GENERATE
    fractionnode <= rndnode(53 DOWNTO 2);
    overflownode <= '0';
    finalbase <= baseexp;
    finalflags <= mulsat & mulzip & mulnan;
  END GENERATE;
  gib: IF (roundconvert = 1 AND doublespeed = 0) GENERATE
    roundnode <= roundff;
    finalbase <= basedelff(1);
    finalflags <= flagdelff(1);
  END GENERATE;
  gic: IF (roundconvert = 1 AND doublespeed = 1) GENERATE
)" + vhdl_addpipe_instance("gid", "54", "rndnode(55 DOWNTO 2)", "zerovec(54 DOWNTO 1)", "rndnode(1)", "roundadd") +
           R"(    roundnode <= roundadd;
    finalbase <= basedelff(2);
    finalflags <= flagdelff(2);
  END GENERATE;
  gie: IF (roundconvert = 1) GENERATE
    fractionnode <= roundnode(52 DOWNTO 1);
    overflownode <= roundnode(54);
  END GENERATE;

  finalexp <= finalbase + ("000000000000" & overflownode);
)" + vhdl_exponent_extremes("finalexp", 11) + R"(  zeromantissa <= finalflags(3) OR finalflags(2) OR expfull OR expempty OR finalexp(13) OR finalexp(12) OR overflownode;
  zeroexponent <= finalflags(2) OR expempty OR finalexp(13);
  -- an exponent gone negative is an underflow, not an overflow
  onesexponent <= expfull OR (finalexp(12) AND NOT finalexp(13)) OR finalflags(3) OR finalflags(1);

  gig: IF (ieeeoutput = 1) GENERATE
    cc <= signff(mullatency+1+roundconvert*(1+doublespeed)) & expoutff & fracoutff;
    ccsat <= '0';
    cczip <= '0';
    ccnan <= '0';
  END GENERATE;

  --*** MULTIPLIER OUTPUT ***
  -- the leading one at 53, below a zero
  gma: FOR k IN 1 TO 54 GENERATE
    multnode(k) <= ((mulman(k+8) AND shiftbit) OR (mulman(k+9) AND NOT shiftbit)) AND NOT undernode;
  END GENERATE;

  gmb: IF (multoutput = 1) GENERATE
    cc <= signff(mullatency+1) & multff(53 DOWNTO 1) & multexpff;
    ccsat <= rangedelff(1)(3);
    cczip <= rangedelff(1)(2);
    ccnan <= rangedelff(1)(1);
  END GENERATE;

END rtl;

)";
}

// Adds or subtracts two numbers made of a 64-bit two's complement mantissa above a 13-bit
// exponent. The operand with the larger exponent goes left and keeps its place, the other is
// shifted right by the difference, and a subtraction inverts whichever side holds bb, adding the
// missing one as carry. The sum is not normalized: its leading one may be at any bit, and the
// exponent stays that of the left operand. Latency is 4 + shiftspeed + doublespeed, and expdepth
// is one less because expff starts at level 2.
std::string vhdl_nfx_alufp2x()
{
    // keepnode is the sign of the distance minus 64: 63 gives -1 and keeps the right operand, 64
    // gives 0 and drops it together with its inversion carry, which would otherwise leave a stray
    // one in the sum. With onlyone the distance is forced to 4095, so that operand is always
    // dropped. Lost bits are merged before the inversion, as a subtraction must negate the operand
    // with its sticky bit. The range check rates the leading one against bit 59: with exponent
    // 1023 and the leading one at 60, leadexp is 1024. An underflow fills the mantissa with copies
    // of its sign.
    return std::string("\n") + LPM_UNSIGNED_CONTEXT + "\n" +
           banner_box("--", COMPILER_TITLE, "NFX_ALUFP2X.VHD",
                      {"Function: Double Precision Floating Point", continued_line("Adder")}) +
           R"(
ENTITY nfx_alufp2x IS
GENERIC (
         shiftspeed : integer := 1; -- '0' for comb. shift, '1' for piped shift
         doublespeed : integer := 1; -- '0' for unpiped adder, '1' for piped adder
         synthesize : integer := 1
        );
PORT (
      sysclk : IN STD_LOGIC;
      reset : IN STD_LOGIC;
      enable : IN STD_LOGIC;
      addsub : IN STD_LOGIC;
      aa : IN STD_LOGIC_VECTOR (77 DOWNTO 1);
      aasat, aazip, aanan : IN STD_LOGIC;
      bb : IN STD_LOGIC_VECTOR (77 DOWNTO 1);
      bbsat, bbzip, bbnan : IN STD_LOGIC;
      cc : OUT STD_LOGIC_VECTOR (77 DOWNTO 1);
      ccsat, cczip, ccnan : OUT STD_LOGIC
     );
END nfx_alufp2x;

ARCHITECTURE rtl OF nfx_alufp2x IS

  -- the base exponent and the flags: the level-2 register and
  -- 2 + shiftspeed + doublespeed more
  constant expdepth : positive := 3 + shiftspeed + doublespeed;
  constant addsubdepth : positive := 3 + shiftspeed;

  type exptype IS ARRAY (expdepth DOWNTO 1) OF STD_LOGIC_VECTOR (13 DOWNTO 1);
  type flagtype IS ARRAY (expdepth DOWNTO 1) OF STD_LOGIC_VECTOR (4 DOWNTO 1);

  signal aaff, bbff : STD_LOGIC_VECTOR (77 DOWNTO 1);
  signal flagsff : STD_LOGIC_VECTOR (6 DOWNTO 1);
  signal addsubff : STD_LOGIC_VECTOR (addsubdepth DOWNTO 1);
  signal diffab, diffba : STD_LOGIC_VECTOR (13 DOWNTO 1);
  signal swap : STD_LOGIC;
  signal leftff, rightff, leftdelff, shiftnode : STD_LOGIC_VECTOR (64 DOWNTO 1);
  signal shiftff : STD_LOGIC_VECTOR (13 DOWNTO 1);
  signal rangenode : STD_LOGIC_VECTOR (13 DOWNTO 1);
  signal keepnode : STD_LOGIC;
  signal invleftff, invrightff, keepff : STD_LOGIC;
  signal invleftdelff, invrightdelff, keepdelff : STD_LOGIC;
  signal invleftvec, invrightvec, keepvec : STD_LOGIC_VECTOR (64 DOWNTO 1);
  signal leftopff, alignedff : STD_LOGIC_VECTOR (64 DOWNTO 1);
  signal lostvec, lostor, stickynode : STD_LOGIC_VECTOR (64 DOWNTO 1);
  signal lostff : STD_LOGIC;
  signal expff : exptype;
  signal flagff : flagtype;
  signal sumff, sumnode, sumout : STD_LOGIC_VECTOR (64 DOWNTO 1);
  signal forcea, forceb, onlyone, carryff : STD_LOGIC;
  signal samevec : STD_LOGIC_VECTOR (63 DOWNTO 1);
  signal emptynode, clearnode : STD_LOGIC;
  signal manout : STD_LOGIC_VECTOR (64 DOWNTO 1);
  signal expout : STD_LOGIC_VECTOR (13 DOWNTO 1);
  -- the sum against the double's range
  signal outsignvec, magnode, rangeman : STD_LOGIC_VECTOR (64 DOWNTO 1);
  signal bigexp, smallexp, rangeflags, overnode, undernode : STD_LOGIC;
  signal rangeexp : STD_LOGIC_VECTOR (13 DOWNTO 1);

  component nfx_rsftcomb64
  PORT (
        inbus : IN STD_LOGIC_VECTOR (64 DOWNTO 1);
        shift : IN STD_LOGIC_VECTOR (6 DOWNTO 1);
        outbus : OUT STD_LOGIC_VECTOR (64 DOWNTO 1)
       );
  end component;

  component nfx_rsftpipe64
  PORT (
        sysclk : IN STD_LOGIC;
        reset : IN STD_LOGIC;
        enable : IN STD_LOGIC;
        inbus : IN STD_LOGIC_VECTOR (64 DOWNTO 1);
        shift : IN STD_LOGIC_VECTOR (6 DOWNTO 1);
        outbus : OUT STD_LOGIC_VECTOR (64 DOWNTO 1)
       );
  end component;

)" + vhdl_addpipe_components() + R"(BEGIN

  diffab <= aaff(13 DOWNTO 1) - bbff(13 DOWNTO 1);
  diffba <= bbff(13 DOWNTO 1) - aaff(13 DOWNTO 1);
)" + vhdl_adder_operand_order("flagsff", "13") + R"(
  -- the aligned operand survives distances up to 63
  rangenode <= shiftff - 64;
  keepnode <= rangenode(13);

  -- the right operand's bits that the alignment shifts out stick to the
  -- lowest bit kept, so that a sum rounded further rounds as the exact sum
  -- does
  gla: FOR k IN 1 TO 64 GENERATE
    lostvec(k) <= rightff(k) WHEN (conv_integer(shiftff(6 DOWNTO 1)) >= k) ELSE '0';
  END GENERATE;
  lostor(1) <= lostvec(1);
  glb: FOR k IN 2 TO 64 GENERATE
    lostor(k) <= lostor(k-1) OR lostvec(k);
  END GENERATE;

  pma: PROCESS (sysclk, reset)
  BEGIN
    IF (reset = '1') THEN
      aaff <= conv_std_logic_vector (0,77);
      bbff <= conv_std_logic_vector (0,77);
      flagsff <= "000000";
      addsubff <= conv_std_logic_vector (0,addsubdepth);
      leftff <= conv_std_logic_vector (0,64);
      rightff <= conv_std_logic_vector (0,64);
      shiftff <= conv_std_logic_vector (0,13);
      invleftff <= '0';
      invrightff <= '0';
      FOR k IN 1 TO expdepth LOOP
        expff(k) <= conv_std_logic_vector (0,13);
        flagff(k) <= "0000";
      END LOOP;
    ELSIF (rising_edge(sysclk)) THEN
      IF (enable = '1') THEN
        aaff <= aa;
        bbff <= bb;
        flagsff <= aasat & aazip & aanan & bbsat & bbzip & bbnan;
        addsubff(1) <= addsub;
        FOR k IN 2 TO addsubdepth LOOP
          addsubff(k) <= addsubff(k-1);
        END LOOP;
        IF (swap = '0') THEN
          leftff <= aaff(77 DOWNTO 14);
          rightff <= bbff(77 DOWNTO 14);
          shiftff <= diffab;
          expff(1) <= aaff(13 DOWNTO 1);
        ELSE
          leftff <= bbff(77 DOWNTO 14);
          rightff <= aaff(77 DOWNTO 14);
          shiftff <= diffba;
          expff(1) <= bbff(13 DOWNTO 1);
        END IF;
        IF (onlyone = '1') THEN
          shiftff <= "0111111111111";
        END IF;
        invleftff <= addsubff(1) AND swap;
        invrightff <= addsubff(1) AND NOT swap;
        flagff(1)(3) <= flagsff(6) OR flagsff(3);
        -- a sum is zero only when both operands are
        flagff(1)(2) <= flagsff(5) AND flagsff(2);
        -- infinities of opposite signs make the sum invalid; an infinity
        -- and a finite number give that infinity
        flagff(1)(1) <= flagsff(4) OR flagsff(1) OR
                        (flagsff(6) AND flagsff(3) AND (aaff(77) XOR bbff(77) XOR addsubff(1)));
        -- the sign of a sum of two zeros: negative only when both are
        flagff(1)(4) <= aaff(77) AND (bbff(77) XOR addsubff(1));
        FOR k IN 2 TO expdepth LOOP
          expff(k) <= expff(k-1);
          flagff(k) <= flagff(k-1);
        END LOOP;
      END IF;
    END IF;
  END PROCESS;

  gsa: IF (shiftspeed = 0) GENERATE
    shf: nfx_rsftcomb64
    PORT MAP (inbus=>rightff,shift=>shiftff(6 DOWNTO 1),
              outbus=>shiftnode);
    stickynode <= shiftnode(64 DOWNTO 2) & (shiftnode(1) OR lostor(64));
    gva: FOR k IN 1 TO 64 GENERATE
      invleftvec(k) <= invleftff;
      invrightvec(k) <= invrightff;
      keepvec(k) <= keepnode;
    END GENERATE;
    psa: PROCESS (sysclk, reset)
    BEGIN
      IF (reset = '1') THEN
        leftopff <= conv_std_logic_vector (0,64);
        alignedff <= conv_std_logic_vector (0,64);
        carryff <= '0';
      ELSIF (rising_edge(sysclk)) THEN
        IF (enable = '1') THEN
          leftopff <= leftff XOR invleftvec;
          alignedff <= (stickynode XOR invrightvec) AND keepvec;
          -- the carry of the inverted operand: none for a dropped one
          carryff <= invleftff OR (invrightff AND keepnode);
        END IF;
      END IF;
    END PROCESS;
  END GENERATE;

  gsb: IF (shiftspeed = 1) GENERATE
    shf: nfx_rsftpipe64
    PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
              inbus=>rightff,shift=>shiftff(6 DOWNTO 1),
              outbus=>shiftnode);
    stickynode <= shiftnode(64 DOWNTO 2) & (shiftnode(1) OR lostff);
    gvb: FOR k IN 1 TO 64 GENERATE
      invleftvec(k) <= invleftdelff;
      invrightvec(k) <= invrightdelff;
      keepvec(k) <= keepdelff;
    END GENERATE;
    psb: PROCESS (sysclk, reset)
    BEGIN
      IF (reset = '1') THEN
        leftdelff <= conv_std_logic_vector (0,64);
        invleftdelff <= '0';
        invrightdelff <= '0';
        keepdelff <= '0';
        lostff <= '0';
        leftopff <= conv_std_logic_vector (0,64);
        alignedff <= conv_std_logic_vector (0,64);
        carryff <= '0';
      ELSIF (rising_edge(sysclk)) THEN
        IF (enable = '1') THEN
          leftdelff <= leftff;
          invleftdelff <= invleftff;
          invrightdelff <= invrightff;
          keepdelff <= keepnode;
          lostff <= lostor(64);
          leftopff <= leftdelff XOR invleftvec;
          alignedff <= (stickynode XOR invrightvec) AND keepvec;
          carryff <= invleftdelff OR (invrightdelff AND keepdelff);
        END IF;
      END IF;
    END PROCESS;
  END GENERATE;

  -- a subtraction adds one unit in the last place to the inverted operand
  gda: IF (doublespeed = 0) GENERATE
    pda: PROCESS (sysclk, reset)
    BEGIN
      IF (reset = '1') THEN
        sumff <= conv_std_logic_vector (0,64);
      ELSIF (rising_edge(sysclk)) THEN
        IF (enable = '1') THEN
          sumff <= leftopff + alignedff + carryff;
        END IF;
      END IF;
    END PROCESS;
    sumout <= sumff;
  END GENERATE;
  gdb: IF (doublespeed = 1) GENERATE
)" + vhdl_addpipe_instance("gdc", "64", "leftopff", "alignedff", "carryff", "sumnode") + R"(    sumout <= sumnode;
  END GENERATE;

)" + vhdl_adder_result("sumout", "64", "13") + R"(
  -- a sum past the double's range is an infinity, one below its normal
  -- numbers a zero of its sign, as the next operation reads C's double sum:
  -- the exponent at the leading one of its magnitude
  gra: FOR k IN 1 TO 64 GENERATE
    outsignvec(k) <= manout(64);
  END GENERATE;
  magnode <= (manout XOR outsignvec) + manout(64);
  prb: PROCESS (magnode, expout)
    VARIABLE position, leadexp : integer;
  BEGIN
    position := 0;
    FOR k IN 1 TO 64 LOOP
      IF (magnode(k) = '1') THEN
        position := k;
      END IF;
    END LOOP;
    leadexp := conv_integer(expout(12 DOWNTO 1)) + position - 59;
    IF (expout(13) = '1') THEN
      leadexp := leadexp - 4096;
    END IF;
    IF (leadexp >= 2047) THEN
      bigexp <= '1';
    ELSE
      bigexp <= '0';
    END IF;
    IF (leadexp <= 0) THEN
      smallexp <= '1';
    ELSE
      smallexp <= '0';
    END IF;
  END PROCESS;
  rangeflags <= NOT flagff(expdepth)(3) AND NOT flagff(expdepth)(2) AND NOT flagff(expdepth)(1) AND NOT emptynode;
  overnode <= rangeflags AND bigexp;
  undernode <= rangeflags AND smallexp;
  grc: FOR k IN 1 TO 64 GENERATE
    rangeman(k) <= (manout(k) AND NOT undernode) OR (manout(64) AND undernode);
  END GENERATE;
  grd: FOR k IN 1 TO 13 GENERATE
    rangeexp(k) <= (expout(k) OR overnode) AND NOT undernode;
  END GENERATE;

  --*** OUTPUTS ***
  cc <= rangeman & rangeexp;
  ccsat <= flagff(expdepth)(3) OR overnode;
  cczip <= flagff(expdepth)(2) OR undernode;
  ccnan <= flagff(expdepth)(1);

END rtl;

)";
}

}  // namespace mrvfpc_lib
