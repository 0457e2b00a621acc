// VHDL base cores that move numbers between IEEE single and double and the
// internal formats: a registered decode on the way in; on the way out the
// absolute value, a mantissa normaliser, rounding, and the mapping of
// underflow, overflow and the status flags onto IEEE zero, infinity and NaN.
#include "tzl_mrvfpc_lib_text.h"

#include <string>

#include "pm_strutil.h"

namespace mrvfpc_lib {
namespace {

// Returns the text that opens each of the four cast cores: IEEE_CONTEXT, then a comment box with
// the upper-cased entity name and the two function lines. It ends in a line break, because the
// callers append their ENTITY declaration straight after it. The entity name passed here reaches
// only the box. The ENTITY, END and ARCHITECTURE lines sit in the raw text of each caller, so
// renaming a core means changing both places by hand.
std::string cast_head(const std::string &entity, const std::string &line1, const std::string &line2)
{
    // Starting from a std::string keeps the whole chain of + a string concatenation, even where
    // its neighbours are plain character arrays. For nfx_castftox the box is titled
    // NFX_CASTFTOX.VHD.
    return std::string("\n") + IEEE_CONTEXT + "\n" +
           banner_box("--", COMPILER_TITLE, to_upper_case(entity) + ".VHD",
                      {"Function: " + line1, continued_line(line2)}) +
           "\n";
}

// The sign and the special-value decode of a registered IEEE input
// `aaff`: all-ones and zero exponent, non-zero fraction, and the flags.
std::string ieee_decode(bool dbl)
{
    // Bit positions are kept as text because they are pasted into the VHDL, where vectors run
    // DOWNTO 1, so every number is one higher than the usual zero-based bit. A single has its sign
    // at 32 and its fraction in 23 to 1; a double has them at 64 and in 52 to 1.
    const std::string top = dbl ? "64" : "32", frac = dbl ? "52" : "23";
    // The exponent field starts one above the top fraction bit and ends one below the sign, so the
    // three fields cover the word without gap or overlap: 1 + 8 + 23 = 32 and 1 + 11 + 52 = 64. If
    // one bound changes, its neighbours must change too.
    const std::string low = dbl ? "53" : "24", high = dbl ? "63" : "31";
    // The emitted statements declare no signals: the architecture that includes them must declare
    // aaff, signbit, expmax, expzero, fracnonzero, satnode, nannode and zipnode. For a single,
    // 0x7F800000 has an all-ones exponent and no fraction bit, so satnode is set; 0x7FC00000 has a
    // fraction bit, so nannode is set instead. The two can never be set together. zipnode looks at
    // the exponent alone, so a subnormal such as 0x00000001 is flagged as zero just like a true
    // zero.
    return "  signbit <= aaff(" + top +
           ");\n\n"
           "  -- decode of the registered input\n"
           "  pdc: PROCESS (aaff)\n"
           "    VARIABLE allones, anyone, fracany : STD_LOGIC;\n"
           "  BEGIN\n"
           "    allones := '1';\n"
           "    anyone := '0';\n"
           "    FOR k IN " + low + " TO " + high +
           " LOOP\n"
           "      allones := allones AND aaff(k);\n"
           "      anyone := anyone OR aaff(k);\n"
           "    END LOOP;\n"
           "    fracany := '0';\n"
           "    FOR k IN 1 TO " + frac +
           " LOOP\n"
           "      fracany := fracany OR aaff(k);\n"
           "    END LOOP;\n"
           "    expmax <= allones;\n"
           "    expzero <= NOT anyone;\n"
           "    fracnonzero <= fracany;\n"
           "  END PROCESS;\n\n"
           "  satnode <= expmax AND NOT fracnonzero;\n"
           "  nannode <= expmax AND fracnonzero;\n"
           "  zipnode <= expzero;\n";
}

}  // namespace

// The two-stage adder the double casts and normalisers increment through,
// as a component declaration; `nfx_addpipeb` is its behavioural twin.
std::string vhdl_addpipe_components()
{
    // Both components are declared together because vhdl_addpipe_instance writes an instance of
    // each, one per value of the synthesize generic, and VHDL needs a visible declaration for
    // both, even though at most one of them is elaborated. The result belongs in the declarative
    // part of the architecture, before BEGIN.
    std::string text;
    // One declaration text serves both names, so their generics and ports cannot drift apart and
    // either adder fits the same port map. The default of one pipe is not what the casts use:
    // their instances map pipes to 2.
    for (const char *name : {"nfx_addpipes", "nfx_addpipeb"})
        text += component_declaration(name, {"width : positive := 64", "pipes : positive := 1"},
                                      clocked_ports({"aa, bb : IN STD_LOGIC_VECTOR (width DOWNTO 1)",
                                                     "carryin : IN STD_LOGIC",
                                                     "cc : OUT STD_LOGIC_VECTOR (width DOWNTO 1)"}));
    return text;
}

// Emits the logic that turns the 64-bit mantissa in aaff(77 DOWNTO 14) into its magnitude,
// absnode, with the sign kept apart in signbit. The surrounding architecture must declare aaff,
// signbit, zerovec, signvec, invnode, invany, abscarry and absnode. nfx_castytod uses absnode for
// its one-stage path, and feeds invnode, zerovec and abscarry to the pipelined adder for its other
// path, so both paths compute the same sum and the helper signals must keep their meaning.
std::string vhdl_ydouble_absolute()
{
    // A negative mantissa is inverted and then incremented; a positive one passes unchanged.
    // invany is an OR chain whose last element, invany(64), tells whether any inverted bit is set,
    // and it gates the increment. For a mantissa ending in FFFE with all higher bits set, invnode
    // is 1, the carry is 1 and the magnitude is 2. For all ones, invnode is 0, the carry stays 0
    // and the magnitude is 0, where a plain two's complement would give 1.
    return "  signbit <= aaff(77);\n"
           "  gza: FOR k IN 1 TO 64 GENERATE\n"
           "    zerovec(k) <= '0';\n"
           "    signvec(k) <= signbit;\n"
           "  END GENERATE;\n\n"
           "  invnode <= aaff(77 DOWNTO 14) XOR signvec;\n"
           "  invany(1) <= invnode(1);\n"
           "  gia: FOR k IN 2 TO 64 GENERATE\n"
           "    invany(k) <= invany(k-1) OR invnode(k);\n"
           "  END GENERATE;\n"
           "  -- the exact magnitude also where nothing is rounded: a negative\n"
           "  -- number keeps its value as a positive one does; all ones, what a\n"
           "  -- ones' complement leaves of a cancelled sum, stays a zero\n"
           "  abscarry <= signbit AND invany(64);\n"
           "  absnode <= invnode + abscarry;\n";
}

// Declares the normaliser that a cast back to IEEE instantiates. The casts read countout one
// enabled clock after fracin, but fracout only after as many clocks as the speed generic says.
// Their exponent and flag registers are laid out for exactly that timing, so a normaliser with
// another latency would pair a mantissa with the exponent of a different number.
std::string vhdl_normaliser_component(const std::string &name)
{
    // The choice rests on an exact match of the name. Any other name, a misspelt one included,
    // gets the form with a mantissa generic, and no error is raised here.
    const bool wide = name == "nfx_normus64";
    // In the fixed form the width is the literal 64; otherwise it is the name of the VHDL generic,
    // so the port width follows whatever the instance maps.
    const std::string w = wide ? "64" : "mantissa";
    // The two forms also name their speed generic differently, pipes against normspeed, and the
    // GENERIC MAP in each cast has to use the matching name. countout has six bits in both forms,
    // enough for shifts of 0 to 63; the casts pad it with zeros to the exponent width before
    // subtracting it.
    return component_declaration(
        name,
        wide ? std::vector<std::string>{"pipes : positive := 1"}
             : std::vector<std::string>{"mantissa : positive := 32", "normspeed : positive := 1"},
        clocked_ports({"fracin : IN STD_LOGIC_VECTOR (" + w + " DOWNTO 1)", "countout : OUT STD_LOGIC_VECTOR (6 DOWNTO 1)",
                       "fracout : OUT STD_LOGIC_VECTOR (" + w + " DOWNTO 1)"}));
}

// A two-stage adder of `width` bits (aa + bb + carryin), synthesizable or
// behavioural as the core's `synthesize` generic says.
std::string vhdl_addpipe_instance(const std::string &label, const std::string &width, const std::string &aa,
                                  const std::string &bb, const std::string &carry, const std::string &cc)
{
    // The operands are pasted in as VHDL text, so a slice such as normff(64 DOWNTO 11) works as
    // well as a signal name, but its length must equal width. The casts use the adder as an
    // incrementer, with a zero vector for bb and the increment as carryin. cc lags its operands by
    // two enabled clocks, so whatever travels beside the sum, such as exponent, flags or sign,
    // must be delayed by the same two stages.
    std::string text;
    // Label gad yields the blocks gads, for synthesize = 1, and gadb, for synthesize = 0. As the
    // conditions exclude each other, only one instance drives cc; a value other than 0 or 1 would
    // elaborate neither. The inner label add can appear in both, since each generate statement is
    // a scope of its own. The enclosing architecture has to supply sysclk, reset, enable and the
    // synthesize generic.
    for (int synth = 1; synth >= 0; --synth)
        text += "    " + label + (synth ? "s" : "b") + ": IF (synthesize = " + std::to_string(synth) +
                ") GENERATE\n"
                "      add: " + (synth ? "nfx_addpipes" : "nfx_addpipeb") +
                "\n"
                "      GENERIC MAP (width=>" + width + ",pipes=>2)\n"
                "      PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n"
                "                aa=>" + aa + ",bb=>" + bb + ",carryin=>" + carry +
                ",\n"
                "                cc=>" + cc + ");\n"
                "    END GENERATE;\n";
    return text;
}

// Emits the core that widens a single to the internal word: the mantissa on top and a 10-bit
// exponent below it. The exponent keeps its IEEE bias, and its two extra zero bits leave room for
// later overflow and sign. The input is registered first and decoded by combinational logic, so
// results appear after one enabled clock, or after two when outputpipe is 1 and target is 0 or 1.
// The divider format never takes the output register. Data and flags go through the same choice
// and so stay aligned.
std::string vhdl_nfx_castftox()
{
    // With mantissa = 32, 1.0 becomes 0x04000000 for target 0, its unit bit at position 27 below
    // five sign bits, and 0x40000000 for target 1. For -1.0 and target 0 the inverted pattern is
    // 0xFBFFFFFF, and adding the sign gives 0xFC000000. That works only because the filler bits
    // below the fraction are inverted too, letting the carry ripple through. The unit bit is set
    // for zero input as well, so cczip must travel with the number. The lowest fraction bit lands
    // at mantissa-28 for target 0, so mantissa must be at least 29 there.
    return cast_head("nfx_castftox", "Cast IEEE754 Single to Internal", "Single") + R"(ENTITY nfx_castftox IS
GENERIC (
         target : integer := 1; -- 0 (internal), 1 (multiplier), 2 (divider)
         roundconvert : integer := 1; -- global switch - round all ieee<=>x conversion when '1'
         mantissa : positive := 32;
         outputpipe : integer := 1 -- 0 no pipe, 1 output always registered
        );
PORT (
      sysclk : IN STD_LOGIC;
      reset : IN STD_LOGIC;
      enable : IN STD_LOGIC;
      aa : IN STD_LOGIC_VECTOR (32 DOWNTO 1);
      cc : OUT STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
      ccsat, cczip, ccnan : OUT STD_LOGIC
     );
END nfx_castftox;

ARCHITECTURE rtl OF nfx_castftox IS

  signal aaff : STD_LOGIC_VECTOR (32 DOWNTO 1);
  signal signbit : STD_LOGIC;
  signal expmax, expzero, fracnonzero : STD_LOGIC;
  signal satnode, zipnode, nannode : STD_LOGIC;
  signal mannode, manround : STD_LOGIC_VECTOR (mantissa DOWNTO 1);
  signal expnode : STD_LOGIC_VECTOR (10 DOWNTO 1);
  signal ccnode, ccff : STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
  signal ccsatff, cczipff, ccnanff : STD_LOGIC;

BEGIN

  pin: PROCESS (sysclk, reset)
  BEGIN
    IF (reset = '1') THEN
      aaff <= conv_std_logic_vector (0,32);
      ccff <= conv_std_logic_vector (0,mantissa+10);
      ccsatff <= '0';
      cczipff <= '0';
      ccnanff <= '0';
    ELSIF (rising_edge(sysclk)) THEN
      IF (enable = '1') THEN
        aaff <= aa;
        ccff <= ccnode;
        ccsatff <= satnode;
        cczipff <= zipnode;
        ccnanff <= nannode;
      END IF;
    END IF;
  END PROCESS;

)" + ieee_decode(false) + R"(  expnode <= "00" & aaff(31 DOWNTO 24);

  -- internal format: sign and four headroom bits, unit bit, fraction
  gta: IF (target = 0) GENERATE
    gha: FOR k IN mantissa-4 TO mantissa GENERATE
      mannode(k) <= signbit;
    END GENERATE;
    mannode(mantissa-5) <= NOT signbit;
    gfa: FOR k IN 1 TO 23 GENERATE
      mannode(mantissa-29+k) <= aaff(k) XOR signbit;
    END GENERATE;
    gla: FOR k IN 1 TO mantissa-29 GENERATE
      mannode(k) <= signbit;
    END GENERATE;
  END GENERATE;

  -- multiplier format: the unit bit under the sign
  gtb: IF (target = 1) GENERATE
    mannode(mantissa) <= signbit;
    mannode(mantissa-1) <= NOT signbit;
    gfb: FOR k IN 1 TO 23 GENERATE
      mannode(mantissa-25+k) <= aaff(k) XOR signbit;
    END GENERATE;
    glb: FOR k IN 1 TO mantissa-25 GENERATE
      mannode(k) <= signbit;
    END GENERATE;
  END GENERATE;

  -- divider format: sign and magnitude
  gtc: IF (target = 2) GENERATE
    mannode(mantissa) <= signbit;
    mannode(mantissa-1) <= '1';
    gfc: FOR k IN 1 TO 23 GENERATE
      mannode(mantissa-25+k) <= aaff(k);
    END GENERATE;
    glc: FOR k IN 1 TO mantissa-25 GENERATE
      mannode(k) <= '0';
    END GENERATE;
  END GENERATE;

  -- a negative mantissa is the exact two's complement of the magnitude,
  -- whether conversions round or not
  gra: IF (target < 2) GENERATE
    manround <= mannode + signbit;
  END GENERATE;
  grb: IF (target = 2) GENERATE
    manround <= mannode;
  END GENERATE;

  ccnode <= manround & expnode;

  goa: IF (outputpipe = 1 AND target < 2) GENERATE
    cc <= ccff;
    ccsat <= ccsatff;
    cczip <= cczipff;
    ccnan <= ccnanff;
  END GENERATE;
  gob: IF (outputpipe = 0 OR target = 2) GENERATE
    cc <= ccnode;
    ccsat <= satnode;
    cczip <= zipnode;
    ccnan <= nannode;
  END GENERATE;

END rtl;

)";
}

// Emits the core that widens a double. Its target codes differ from those of nfx_castftox: here 1
// is the 77-bit internal format and 0 the 67-bit multiplier and divider format, and the port width
// 67+10*target depends on that coding. Target 0 is sign and magnitude, 1 + 1 + 52 + 13 = 67 bits,
// and needs no carry. Target 1 is two's complement, 64 + 13 = 77 bits, with 1.0 as mantissa
// 0x0400000000000000 and exponent 1023. All 52 fraction bits fit in both, so nothing is rounded;
// roundconvert only selects a path, and with it the latency.
std::string vhdl_nfx_castdtoy()
{
    // For target 1 the result comes after one enabled clock straight from the decode, after two
    // through manff, or after three through the two-stage adder. Each path takes exponent and
    // flags from the matching depth: expnode, expff(1) or expff(2). Changing the depth of one
    // without the others would mix neighbouring inputs. outputpipe matters for target 1 only while
    // roundconvert is 0; for target 0 it alone decides between one clock and two. flagnode packs
    // saturation in bit 3, zero in bit 2 and NaN in bit 1, and the outputs unpack it in that
    // order.
    return cast_head("nfx_castdtoy", "Cast IEEE754 Double to Internal", "Double") + R"(ENTITY nfx_castdtoy IS
GENERIC (
         target : integer := 0; -- 1 (internal), 0 (multiplier, divider)
         roundconvert : integer := 0; -- global switch - round all ieee<=>y conversion when '1'
         outputpipe : integer := 0; -- if zero, dont directly register output
         doublespeed : integer := 1;
         synthesize : integer := 1
        );
PORT (
      sysclk : IN STD_LOGIC;
      reset : IN STD_LOGIC;
      enable : IN STD_LOGIC;
      aa : IN STD_LOGIC_VECTOR (64 DOWNTO 1);
      cc : OUT STD_LOGIC_VECTOR (67+10*target DOWNTO 1);
      ccsat, cczip, ccnan : OUT STD_LOGIC
     );
END nfx_castdtoy;

ARCHITECTURE rtl OF nfx_castdtoy IS

  type exptype IS ARRAY (2 DOWNTO 1) OF STD_LOGIC_VECTOR (13 DOWNTO 1);
  type flagtype IS ARRAY (2 DOWNTO 1) OF STD_LOGIC_VECTOR (3 DOWNTO 1);

  signal zerovec : STD_LOGIC_VECTOR (64 DOWNTO 1);
  signal aaff : STD_LOGIC_VECTOR (64 DOWNTO 1);
  signal signbit : STD_LOGIC;
  signal expmax, expzero, fracnonzero : STD_LOGIC;
  signal satnode, zipnode, nannode : STD_LOGIC;
  signal flagnode : STD_LOGIC_VECTOR (3 DOWNTO 1);
  signal expnode : STD_LOGIC_VECTOR (13 DOWNTO 1);
  signal mulnode, mulff : STD_LOGIC_VECTOR (67 DOWNTO 1);
  signal mannode, manround, manff, manadd : STD_LOGIC_VECTOR (64 DOWNTO 1);
  signal expff : exptype;
  signal flagff : flagtype;

)" + vhdl_addpipe_components() +
           R"(BEGIN

  gza: FOR k IN 1 TO 64 GENERATE
    zerovec(k) <= '0';
  END GENERATE;

  pin: PROCESS (sysclk, reset)
  BEGIN
    IF (reset = '1') THEN
      aaff <= conv_std_logic_vector (0,64);
      mulff <= conv_std_logic_vector (0,67);
      manff <= conv_std_logic_vector (0,64);
      FOR k IN 1 TO 2 LOOP
        expff(k) <= conv_std_logic_vector (0,13);
        flagff(k) <= "000";
      END LOOP;
    ELSIF (rising_edge(sysclk)) THEN
      IF (enable = '1') THEN
        aaff <= aa;
        mulff <= mulnode;
        manff <= manround;
        expff(1) <= expnode;
        expff(2) <= expff(1);
        flagff(1) <= flagnode;
        flagff(2) <= flagff(1);
      END IF;
    END IF;
  END PROCESS;

)" + ieee_decode(true) + R"(  flagnode <= satnode & zipnode & nannode;
  expnode <= "00" & aaff(63 DOWNTO 53);

  -- multiplier format: sign, hidden one, fraction, exponent
  gta: IF (target = 0) GENERATE
    mulnode <= signbit & '1' & aaff(52 DOWNTO 1) & expnode;
    goa: IF (outputpipe = 0) GENERATE
      cc <= mulnode;
      ccsat <= satnode;
      cczip <= zipnode;
      ccnan <= nannode;
    END GENERATE;
    gob: IF (outputpipe = 1) GENERATE
      cc <= mulff;
      ccsat <= flagff(1)(3);
      cczip <= flagff(1)(2);
      ccnan <= flagff(1)(1);
    END GENERATE;
  END GENERATE;

  -- internal format: sign and headroom, unit bit, fraction, extension
  gtb: IF (target = 1) GENERATE
    gha: FOR k IN 60 TO 64 GENERATE
      mannode(k) <= signbit;
    END GENERATE;
    mannode(59) <= NOT signbit;
    gfa: FOR k IN 1 TO 52 GENERATE
      mannode(k+6) <= aaff(k) XOR signbit;
    END GENERATE;
    gla: FOR k IN 1 TO 6 GENERATE
      mannode(k) <= signbit;
    END GENERATE;

    -- a negative mantissa is the exact two's complement of the magnitude,
    -- whether conversions round or not
    manround <= mannode + signbit;

    -- straight from the decode
    gsa: IF (roundconvert = 0 AND outputpipe = 0) GENERATE
      cc <= manround & expnode;
      ccsat <= satnode;
      cczip <= zipnode;
      ccnan <= nannode;
    END GENERATE;

    -- one register (a rounded cast without the pipelined adder always
    -- takes it)
    gsb: IF ((roundconvert = 0 AND outputpipe = 1) OR (roundconvert = 1 AND doublespeed = 0)) GENERATE
      cc <= manff & expff(1);
      ccsat <= flagff(1)(3);
      cczip <= flagff(1)(2);
      ccnan <= flagff(1)(1);
    END GENERATE;

    -- exact two's complement through the pipelined adder
    gsc: IF (roundconvert = 1 AND doublespeed = 1) GENERATE
)" + vhdl_addpipe_instance("gad", "64", "mannode", "zerovec", "signbit", "manadd") +
           R"(      cc <= manadd & expff(2);
      ccsat <= flagff(2)(3);
      cczip <= flagff(2)(2);
      ccnan <= flagff(2)(1);
    END GENERATE;
  END GENERATE;

END rtl;

)";
}

// Emits the core that turns an internal number back into a single: input register, absolute value,
// normaliser, rounding, then the choice between number, zero, infinity and NaN. Results take five
// enabled clocks with normspeed = 1 and seven with 2, which adds a normaliser stage and a register
// after rounding. flagdepth and signdepth follow from that schedule: signff starts one clock after
// flagff and ends at the output register. expff has four fixed stages, so it fits normspeed 1 and
// 2 only. roundbit reads down to normff(mantissa-28), so mantissa must be at least 29.
std::string vhdl_nfx_castxtof()
{
    // The exponent gains 4 because the unit bit sits four places below where the leading one ends
    // up. For 1.0 with mantissa = 32, 0x04000000 shifts by 4 and 127 + 4 - 4 stays 127. If
    // rounding carries out of the fraction, the fraction is cleared and the exponent goes up by
    // one. Bit 10 of the exponent acts as its sign: 255 or 256 gives infinity, while 0 or a
    // negative value gives zero, so no subnormals come out. Setting beats clearing, hence a
    // cancelled mantissa has its exponent zeroed at the input; a large leftover exponent would
    // otherwise yield infinity.
    return cast_head("nfx_castxtof", "Cast Internal Single to IEEE754", "Single") + R"(ENTITY nfx_castxtof IS
GENERIC (
         mantissa : positive := 32;
         normspeed : positive := 2 -- 1 or 2
        );
PORT (
      sysclk : IN STD_LOGIC;
      reset : IN STD_LOGIC;
      enable : IN STD_LOGIC;
      aa : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
      aasat, aazip, aanan : IN STD_LOGIC;
      cc : OUT STD_LOGIC_VECTOR (32 DOWNTO 1)
     );
END nfx_castxtof;

ARCHITECTURE rtl OF nfx_castxtof IS

  constant flagdepth : positive := 3 + normspeed;
  constant signdepth : positive := 2 + 2*normspeed;

  type flagfftype IS ARRAY (flagdepth DOWNTO 1) OF STD_LOGIC_VECTOR (3 DOWNTO 1);
  type expfftype IS ARRAY (4 DOWNTO 1) OF STD_LOGIC_VECTOR (10 DOWNTO 1);

  signal aaff : STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
  signal signvec : STD_LOGIC_VECTOR (mantissa DOWNTO 1);
  signal flagff : flagfftype;
  signal signff : STD_LOGIC_VECTOR (signdepth DOWNTO 1);
  signal absnode, absff : STD_LOGIC_VECTOR (mantissa DOWNTO 1);
  signal zeroabs : STD_LOGIC;
  signal aadiff : STD_LOGIC_VECTOR (mantissa-1 DOWNTO 1);
  signal aazipnode : STD_LOGIC;
  signal aaexpnode : STD_LOGIC_VECTOR (10 DOWNTO 1);
  signal zeroff : STD_LOGIC_VECTOR (normspeed+1 DOWNTO 1);
  signal expff : expfftype;
  signal count : STD_LOGIC_VECTOR (6 DOWNTO 1);
  signal normnode, normff : STD_LOGIC_VECTOR (mantissa DOWNTO 1);
  signal roundoverflow, roundoverflowff, roundbit : STD_LOGIC;
  signal fracnode : STD_LOGIC_VECTOR (23 DOWNTO 1);
  signal expnode : STD_LOGIC_VECTOR (10 DOWNTO 1);
  signal expzero, expmax : STD_LOGIC;
  signal satnode, zipnode, nannode, zeronode : STD_LOGIC;
  signal clearfrac, setfrac, clearexp, setexp : STD_LOGIC;
  signal fracff : STD_LOGIC_VECTOR (23 DOWNTO 1);
  signal expnodeff : STD_LOGIC_VECTOR (8 DOWNTO 1);
  signal clearfracff, setfracff, clearexpff, setexpff : STD_LOGIC;
  signal finfrac : STD_LOGIC_VECTOR (23 DOWNTO 1);
  signal finexp : STD_LOGIC_VECTOR (8 DOWNTO 1);
  signal finclearfrac, finsetfrac, finclearexp, finsetexp : STD_LOGIC;
  signal ccexpff : STD_LOGIC_VECTOR (8 DOWNTO 1);
  signal ccfracff : STD_LOGIC_VECTOR (23 DOWNTO 1);

)" + vhdl_normaliser_component("nfx_normusgn3236") + R"(BEGIN

  -- a mantissa cancelled to nothing (all zeros, or all ones left by a
  -- ones' complement) is a zero of its sign, whatever exponent the sum
  -- kept: no bit differs from the sign
  aadiff(1) <= aa(11) XOR aa(mantissa+10);
  gzm: FOR k IN 2 TO mantissa-1 GENERATE
    aadiff(k) <= aadiff(k-1) OR (aa(k+10) XOR aa(mantissa+10));
  END GENERATE;
  aazipnode <= aazip OR NOT aadiff(mantissa-1);
  gze: FOR k IN 1 TO 10 GENERATE
    aaexpnode(k) <= aa(k) AND aadiff(mantissa-1);
  END GENERATE;

  gsa: FOR k IN 1 TO mantissa GENERATE
    signvec(k) <= aaff(mantissa+10);
  END GENERATE;

  -- exact absolute value
  absnode <= (aaff(mantissa+10 DOWNTO 11) XOR signvec) + aaff(mantissa+10);

  pza: PROCESS (absff)
    VARIABLE anyone : STD_LOGIC;
  BEGIN
    anyone := '0';
    FOR k IN 1 TO mantissa LOOP
      anyone := anyone OR absff(k);
    END LOOP;
    zeroabs <= NOT anyone;
  END PROCESS;

  pma: PROCESS (sysclk, reset)
  BEGIN
    IF (reset = '1') THEN
      aaff <= conv_std_logic_vector (0,mantissa+10);
      FOR k IN 1 TO flagdepth LOOP
        flagff(k) <= "000";
      END LOOP;
      signff <= conv_std_logic_vector (0,signdepth);
      absff <= conv_std_logic_vector (0,mantissa);
      zeroff <= conv_std_logic_vector (0,normspeed+1);
      FOR k IN 1 TO 4 LOOP
        expff(k) <= conv_std_logic_vector (0,10);
      END LOOP;
      normff <= conv_std_logic_vector (0,mantissa);
      roundoverflowff <= '0';
      fracff <= conv_std_logic_vector (0,23);
      expnodeff <= conv_std_logic_vector (0,8);
      clearfracff <= '0';
      setfracff <= '0';
      clearexpff <= '0';
      setexpff <= '0';
      ccexpff <= conv_std_logic_vector (0,8);
      ccfracff <= conv_std_logic_vector (0,23);
    ELSIF (rising_edge(sysclk)) THEN
      IF (enable = '1') THEN
        aaff <= aa(mantissa+10 DOWNTO 11) & aaexpnode;
        flagff(1) <= aasat & aazipnode & aanan;
        FOR k IN 2 TO flagdepth LOOP
          flagff(k) <= flagff(k-1);
        END LOOP;
        signff(1) <= aaff(mantissa+10);
        FOR k IN 2 TO signdepth LOOP
          signff(k) <= signff(k-1);
        END LOOP;
        absff <= absnode;
        zeroff(1) <= zeroabs;
        FOR k IN 2 TO normspeed+1 LOOP
          zeroff(k) <= zeroff(k-1);
        END LOOP;
        expff(1) <= aaff(10 DOWNTO 1);
        expff(2) <= expff(1) + 4;
        expff(3) <= expff(2) - ("0000" & count);
        expff(4) <= expff(3);
        normff <= normnode;
        roundoverflowff <= roundoverflow;
        fracff <= fracnode;
        expnodeff <= expnode(8 DOWNTO 1);
        clearfracff <= clearfrac;
        setfracff <= setfrac;
        clearexpff <= clearexp;
        setexpff <= setexp;
        FOR k IN 1 TO 8 LOOP
          ccexpff(k) <= (finexp(k) AND NOT finclearexp) OR finsetexp;
        END LOOP;
        FOR k IN 1 TO 23 LOOP
          ccfracff(k) <= (finfrac(k) AND NOT finclearfrac) OR finsetfrac;
        END LOOP;
      END IF;
    END IF;
  END PROCESS;

  norm: nfx_normusgn3236
  GENERIC MAP (mantissa=>mantissa,normspeed=>normspeed)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            fracin=>absff,
            countout=>count,fracout=>normnode);

  -- the guard bit and every fraction bit set: rounding carries into the
  -- exponent
  pra: PROCESS (normnode)
    VARIABLE allones : STD_LOGIC;
  BEGIN
    allones := '1';
    FOR k IN mantissa-25 TO mantissa-2 LOOP
      allones := allones AND normnode(k);
    END LOOP;
    roundoverflow <= allones;
  END PROCESS;

  roundbit <= normff(mantissa-25) AND (normff(mantissa-24) OR normff(mantissa-26) OR
                                        normff(mantissa-27) OR normff(mantissa-28));
  fracnode <= normff(mantissa-2 DOWNTO mantissa-24) + roundbit;

  gea: IF (normspeed = 1) GENERATE
    expnode <= expff(3) + roundoverflowff;
  END GENERATE;
  geb: IF (normspeed > 1) GENERATE
    expnode <= expff(4) + roundoverflowff;
  END GENERATE;

  satnode <= flagff(flagdepth)(3);
  zipnode <= flagff(flagdepth)(2);
  nannode <= flagff(flagdepth)(1);
  zeronode <= zeroff(normspeed+1);

  pxa: PROCESS (expnode)
    VARIABLE anyone, allones : STD_LOGIC;
  BEGIN
    anyone := '0';
    FOR k IN 1 TO 9 LOOP
      anyone := anyone OR expnode(k);
    END LOOP;
    allones := '1';
    FOR k IN 1 TO 8 LOOP
      allones := allones AND expnode(k);
    END LOOP;
    expzero <= NOT anyone;
    expmax <= allones AND NOT expnode(10);
  END PROCESS;

  clearfrac <= roundoverflowff OR expzero OR expmax OR expnode(9) OR expnode(10) OR
               zipnode OR satnode OR zeronode;
  setfrac <= nannode;
  clearexp <= expzero OR expnode(10) OR zipnode OR zeronode;
  setexp <= expmax OR (expnode(9) AND NOT expnode(10)) OR satnode OR nannode;

  gfa: IF (normspeed = 1) GENERATE
    finfrac <= fracnode;
    finexp <= expnode(8 DOWNTO 1);
    finclearfrac <= clearfrac;
    finsetfrac <= setfrac;
    finclearexp <= clearexp;
    finsetexp <= setexp;
  END GENERATE;
  gfb: IF (normspeed > 1) GENERATE
    finfrac <= fracff;
    finexp <= expnodeff;
    finclearfrac <= clearfracff;
    finsetfrac <= setfracff;
    finclearexp <= clearexpff;
    finsetexp <= setexpff;
  END GENERATE;

  --*** OUTPUTS ***
  cc(32) <= signff(signdepth);
  cc(31 DOWNTO 24) <= ccexpff;
  cc(23 DOWNTO 1) <= ccfracff;

END rtl;

)";
}

// Emits the double counterpart of nfx_castxtof, with three back ends chosen by generics. Counting
// enabled clocks, results take 4 + normspeed when truncating, 5 + normspeed when rounding in one
// stage, and 7 + normspeed through the pipelined adders, which add one stage to the absolute value
// and one to the rounding. The depth constants encode this: roundconvert*doublespeed is the extra
// absolute-value stage, and the last term of signdepth covers the rounding stages. A change to one
// pipeline must be carried into those constants, or sign, flags and exponent will belong to
// another number.
std::string vhdl_nfx_castytod()
{
    // After normalising, the leading one is at bit 63, the fraction in 62 to 11 and the guard bit
    // at 10. The 54-bit rounding sum is used only in its low 52 bits, as roundoverflow has already
    // moved the carry into the exponent. Bit 13 of the exponent is its sign: 2047 or 2048 becomes
    // infinity, 0 or -3 becomes zero. decideff holds clearfrac, setfrac, clearexp and setexp in
    // bits 4 to 1. In the first two back ends clearing is applied last, so clearfrac is masked for
    // NaN and clearexp for NaN and infinity; without that masking both would be wiped to zero.
    return cast_head("nfx_castytod", "Cast Internal Double to IEEE754", "Double") + R"(ENTITY nfx_castytod IS
GENERIC (
         roundconvert : integer := 0; -- global switch - round all ieee<=>y conversion when '1'
         normspeed : positive := 3; -- 1,2, or 3 pipes for norm core
         doublespeed : integer := 1;
         synthesize : integer := 1
        );
PORT (
      sysclk : IN STD_LOGIC;
      reset : IN STD_LOGIC;
      enable : IN STD_LOGIC;
      aa : IN STD_LOGIC_VECTOR (77 DOWNTO 1);
      aasat, aazip, aanan : IN STD_LOGIC;
      cc : OUT STD_LOGIC_VECTOR (64 DOWNTO 1)
     );
END nfx_castytod;

ARCHITECTURE rtl OF nfx_castytod IS

  constant signdepth : positive := 3 + roundconvert*doublespeed + normspeed + roundconvert*(1 + doublespeed);
  constant flagdepth : positive := 3 + roundconvert*doublespeed + normspeed;
  constant exptopdepth : positive := 2 + roundconvert*doublespeed;

  type flagfftype IS ARRAY (flagdepth DOWNTO 1) OF STD_LOGIC_VECTOR (3 DOWNTO 1);
  type exptoptype IS ARRAY (exptopdepth DOWNTO 1) OF STD_LOGIC_VECTOR (13 DOWNTO 1);
  type expbottype IS ARRAY (normspeed DOWNTO 1) OF STD_LOGIC_VECTOR (13 DOWNTO 1);
  type outexptype IS ARRAY (2 DOWNTO 1) OF STD_LOGIC_VECTOR (11 DOWNTO 1);
  type decidetype IS ARRAY (2 DOWNTO 1) OF STD_LOGIC_VECTOR (4 DOWNTO 1);

  signal zerovec : STD_LOGIC_VECTOR (64 DOWNTO 1);
  signal aaff : STD_LOGIC_VECTOR (77 DOWNTO 1);
  signal signbit : STD_LOGIC;
  signal signvec : STD_LOGIC_VECTOR (64 DOWNTO 1);
  signal flagff : flagfftype;
  signal signff : STD_LOGIC_VECTOR (signdepth DOWNTO 1);
  signal invnode, invany, absnode, absff, absadd, normin : STD_LOGIC_VECTOR (64 DOWNTO 1);
  signal abscarry : STD_LOGIC;
  signal zeroabs : STD_LOGIC;
  signal aadiff : STD_LOGIC_VECTOR (63 DOWNTO 1);
  signal aazipnode : STD_LOGIC;
  signal aaexpnode : STD_LOGIC_VECTOR (13 DOWNTO 1);
  signal zeroff : STD_LOGIC_VECTOR (normspeed+1 DOWNTO 1);
  signal exptopff : exptoptype;
  signal expbotff : expbottype;
  signal count : STD_LOGIC_VECTOR (6 DOWNTO 1);
  signal normnode, normff : STD_LOGIC_VECTOR (64 DOWNTO 1);
  signal roundoverflow, roundoverflowff, roundbit : STD_LOGIC;
  signal expnode : STD_LOGIC_VECTOR (13 DOWNTO 1);
  signal expzero, expmax : STD_LOGIC;
  signal satnode, zipnode, nannode, zeronode : STD_LOGIC;
  signal clearfrac, setfrac, clearexp, setexp : STD_LOGIC;
  signal roundfracff : STD_LOGIC_VECTOR (52 DOWNTO 1);
  signal roundadd : STD_LOGIC_VECTOR (54 DOWNTO 1);
  signal outexpff : outexptype;
  signal decideff : decidetype;
  signal ccexpff : STD_LOGIC_VECTOR (11 DOWNTO 1);
  signal ccfracff : STD_LOGIC_VECTOR (52 DOWNTO 1);

)" + vhdl_normaliser_component("nfx_normus64") + vhdl_addpipe_components() +
           R"(BEGIN

  -- a mantissa cancelled to nothing (all zeros, or all ones left by a
  -- ones' complement) is a zero of its sign, whatever exponent the sum
  -- kept: no bit differs from the sign
  aadiff(1) <= aa(14) XOR aa(77);
  gzm: FOR k IN 2 TO 63 GENERATE
    aadiff(k) <= aadiff(k-1) OR (aa(k+13) XOR aa(77));
  END GENERATE;
  aazipnode <= aazip OR NOT aadiff(63);
  gze: FOR k IN 1 TO 13 GENERATE
    aaexpnode(k) <= aa(k) AND aadiff(63);
  END GENERATE;

)" + vhdl_ydouble_absolute() + R"(
  pma: PROCESS (sysclk, reset)
  BEGIN
    IF (reset = '1') THEN
      aaff <= conv_std_logic_vector (0,77);
      FOR k IN 1 TO flagdepth LOOP
        flagff(k) <= "000";
      END LOOP;
      signff <= conv_std_logic_vector (0,signdepth);
      absff <= conv_std_logic_vector (0,64);
      zeroff <= conv_std_logic_vector (0,normspeed+1);
      FOR k IN 1 TO exptopdepth LOOP
        exptopff(k) <= conv_std_logic_vector (0,13);
      END LOOP;
      FOR k IN 1 TO normspeed LOOP
        expbotff(k) <= conv_std_logic_vector (0,13);
      END LOOP;
      normff <= conv_std_logic_vector (0,64);
      roundoverflowff <= '0';
    ELSIF (rising_edge(sysclk)) THEN
      IF (enable = '1') THEN
        aaff <= aa(77 DOWNTO 14) & aaexpnode;
        flagff(1) <= aasat & aazipnode & aanan;
        FOR k IN 2 TO flagdepth LOOP
          flagff(k) <= flagff(k-1);
        END LOOP;
        signff(1) <= aaff(77);
        FOR k IN 2 TO signdepth LOOP
          signff(k) <= signff(k-1);
        END LOOP;
        absff <= absnode;
        zeroff(1) <= zeroabs;
        FOR k IN 2 TO normspeed+1 LOOP
          zeroff(k) <= zeroff(k-1);
        END LOOP;
        exptopff(1) <= aaff(13 DOWNTO 1) + 4;
        FOR k IN 2 TO exptopdepth LOOP
          exptopff(k) <= exptopff(k-1);
        END LOOP;
        expbotff(1) <= exptopff(exptopdepth) - ("0000000" & count);
        FOR k IN 2 TO normspeed LOOP
          expbotff(k) <= expbotff(k-1);
        END LOOP;
        normff <= normnode;
        roundoverflowff <= roundoverflow;
      END IF;
    END IF;
  END PROCESS;

  -- the absolute value in one stage, or through the pipelined adder
  gna: IF (roundconvert = 0 OR doublespeed = 0) GENERATE
    normin <= absff;
  END GENERATE;
  gnb: IF (roundconvert = 1 AND doublespeed = 1) GENERATE
)" + vhdl_addpipe_instance("gad", "64", "invnode", "zerovec", "abscarry", "absadd") +
           R"(    normin <= absadd;
  END GENERATE;

  pza: PROCESS (normin)
    VARIABLE anyone : STD_LOGIC;
  BEGIN
    anyone := '0';
    FOR k IN 1 TO 64 LOOP
      anyone := anyone OR normin(k);
    END LOOP;
    zeroabs <= NOT anyone;
  END PROCESS;

  norm: nfx_normus64
  GENERIC MAP (pipes=>normspeed)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            fracin=>normin,
            countout=>count,fracout=>normnode);

  pra: PROCESS (normnode)
    VARIABLE allones : STD_LOGIC;
  BEGIN
    allones := '1';
    FOR k IN 10 TO 62 LOOP
      allones := allones AND normnode(k);
    END LOOP;
    roundoverflow <= allones;
  END PROCESS;

  -- to nearest, ties to even: every bit below the guard bit counts
  roundbit <= normff(10) AND (normff(11) OR normff(9) OR normff(8) OR normff(7) OR normff(6) OR
                              normff(5) OR normff(4) OR normff(3) OR normff(2) OR normff(1));

  gea: IF (roundconvert = 0) GENERATE
    expnode <= expbotff(normspeed);
  END GENERATE;
  geb: IF (roundconvert = 1) GENERATE
    expnode <= expbotff(normspeed) + roundoverflowff;
  END GENERATE;

  satnode <= flagff(flagdepth)(3);
  zipnode <= flagff(flagdepth)(2);
  nannode <= flagff(flagdepth)(1);
  zeronode <= zeroff(normspeed+1);

  pxa: PROCESS (expnode)
    VARIABLE anyone, allones : STD_LOGIC;
  BEGIN
    anyone := '0';
    FOR k IN 1 TO 12 LOOP
      anyone := anyone OR expnode(k);
    END LOOP;
    allones := '1';
    FOR k IN 1 TO 11 LOOP
      allones := allones AND expnode(k);
    END LOOP;
    expzero <= NOT anyone;
    expmax <= allones;
  END PROCESS;

  gca: IF (roundconvert = 0) GENERATE
    clearfrac <= (expnode(12) OR expnode(13) OR expzero OR expmax OR zipnode OR satnode) AND NOT nannode;
  END GENERATE;
  gcb: IF (roundconvert = 1) GENERATE
    clearfrac <= (expnode(12) OR expnode(13) OR expzero OR expmax OR zipnode OR satnode OR
                  roundoverflowff OR zeronode) AND NOT nannode;
  END GENERATE;
  setfrac <= nannode;
  -- a NaN stays a NaN and an infinity an infinity, whatever else is cleared
  clearexp <= (expzero OR expnode(13) OR zipnode OR zeronode) AND NOT (satnode OR nannode);
  setexp <= (expmax AND NOT expnode(12) AND NOT expnode(13)) OR (expnode(12) AND NOT expnode(13)) OR
            satnode OR nannode;

  -- truncated: one output register; clearing wins but over NaN and infinity
  goa: IF (roundconvert = 0) GENERATE
    poa: PROCESS (sysclk, reset)
    BEGIN
      IF (reset = '1') THEN
        ccexpff <= conv_std_logic_vector (0,11);
        ccfracff <= conv_std_logic_vector (0,52);
      ELSIF (rising_edge(sysclk)) THEN
        IF (enable = '1') THEN
          FOR k IN 1 TO 11 LOOP
            ccexpff(k) <= (expnode(k) OR setexp) AND NOT clearexp;
          END LOOP;
          FOR k IN 1 TO 52 LOOP
            ccfracff(k) <= (normff(k+10) OR setfrac) AND NOT clearfrac;
          END LOOP;
        END IF;
      END IF;
    END PROCESS;
  END GENERATE;

  -- rounded in one stage, then the output register; clearing wins but over
  -- NaN and infinity
  gob: IF (roundconvert = 1 AND doublespeed = 0) GENERATE
    pob: PROCESS (sysclk, reset)
    BEGIN
      IF (reset = '1') THEN
        roundfracff <= conv_std_logic_vector (0,52);
        outexpff(1) <= conv_std_logic_vector (0,11);
        decideff(1) <= "0000";
        ccexpff <= conv_std_logic_vector (0,11);
        ccfracff <= conv_std_logic_vector (0,52);
      ELSIF (rising_edge(sysclk)) THEN
        IF (enable = '1') THEN
          roundfracff <= normff(62 DOWNTO 11) + roundbit;
          outexpff(1) <= expnode(11 DOWNTO 1);
          decideff(1) <= clearfrac & setfrac & clearexp & setexp;
          FOR k IN 1 TO 11 LOOP
            ccexpff(k) <= (outexpff(1)(k) OR decideff(1)(1)) AND NOT decideff(1)(2);
          END LOOP;
          FOR k IN 1 TO 52 LOOP
            ccfracff(k) <= (roundfracff(k) OR decideff(1)(3)) AND NOT decideff(1)(4);
          END LOOP;
        END IF;
      END IF;
    END PROCESS;
  END GENERATE;

  -- rounded through the pipelined adder; setting wins
  goc: IF (roundconvert = 1 AND doublespeed = 1) GENERATE
)" + vhdl_addpipe_instance("grd", "54", "normff(64 DOWNTO 11)", "zerovec(54 DOWNTO 1)", "roundbit", "roundadd") +
           R"(    poc: PROCESS (sysclk, reset)
    BEGIN
      IF (reset = '1') THEN
        FOR k IN 1 TO 2 LOOP
          outexpff(k) <= conv_std_logic_vector (0,11);
          decideff(k) <= "0000";
        END LOOP;
        ccexpff <= conv_std_logic_vector (0,11);
        ccfracff <= conv_std_logic_vector (0,52);
      ELSIF (rising_edge(sysclk)) THEN
        IF (enable = '1') THEN
          outexpff(1) <= expnode(11 DOWNTO 1);
          outexpff(2) <= outexpff(1);
          decideff(1) <= clearfrac & setfrac & clearexp & setexp;
          decideff(2) <= decideff(1);
          FOR k IN 1 TO 11 LOOP
            ccexpff(k) <= (outexpff(2)(k) AND NOT decideff(2)(2)) OR decideff(2)(1);
          END LOOP;
          FOR k IN 1 TO 52 LOOP
            ccfracff(k) <= (roundadd(k) AND NOT decideff(2)(4)) OR decideff(2)(3);
          END LOOP;
        END IF;
      END IF;
    END PROCESS;
  END GENERATE;

  --*** OUTPUTS ***
  cc(64) <= signff(signdepth);
  cc(63 DOWNTO 53) <= ccexpff;
  cc(52 DOWNTO 1) <= ccfracff;

END rtl;

)";
}

}  // namespace mrvfpc_lib
