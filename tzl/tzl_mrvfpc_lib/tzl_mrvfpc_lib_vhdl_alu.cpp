// VHDL base cores that add or subtract single-precision internal numbers:
// order the operands by exponent, align the smaller one with an arithmetic
// right shift (or drop it when it lies past the mantissa), add, and leave
// the sum unnormalised in the headroom bits.
#include "tzl_mrvfpc_lib_text.h"

#include <string>

namespace mrvfpc_lib {
namespace {

// Generates the VHDL of two adder cores from one template, adder(), whose flag selects
// two's-complement or sign-and-magnitude operands. The template splices in the shifter
// declarations and instances, the operand ordering and the cancellation handling, and these pieces
// meet through fixed signal names such as swap, shiftff, shiftnode, expff and flagff. Renaming a
// signal in one piece therefore means renaming it in the others. The ordering and cancellation
// texts are also public functions, so other architectures that use them must declare the same
// names.
std::string shifter_components()
{
    std::string text;
    for (const char *w : {"32", "36"}) {
        // Five bits cover the distances 0 to 31 of a 32-bit mantissa. A 36-bit one needs distances
        // up to 35, hence six. Larger distances don't rely on the shifter, since the adder masks
        // out the right operand.
        const std::string shift = std::string(w) == "32" ? "5" : "6";
        text += std::string("  component nfx_rsftcomb") + w +
                "\n  PORT (\n"
                "        inbus : IN STD_LOGIC_VECTOR (" + w + " DOWNTO 1);\n"
                "        shift : IN STD_LOGIC_VECTOR (" + shift + " DOWNTO 1);\n"
                "        outbus : OUT STD_LOGIC_VECTOR (" + w + " DOWNTO 1)\n       );\n  end component;\n\n"
                "  component nfx_rsftpipe" + w +
                "\n  PORT (\n"
                "        sysclk : IN STD_LOGIC;\n        reset : IN STD_LOGIC;\n        enable : IN STD_LOGIC;\n"
                "        inbus : IN STD_LOGIC_VECTOR (" + w + " DOWNTO 1);\n"
                "        shift : IN STD_LOGIC_VECTOR (" + shift + " DOWNTO 1);\n"
                "        outbus : OUT STD_LOGIC_VECTOR (" + w + " DOWNTO 1)\n       );\n  end component;\n\n";
    }
    return text;
}

// Writes four conditional instances, one for each pair of width and speed, and the generics pick
// at most one of them. A mantissa other than 32 or 36, or a shiftspeed other than 0 or 1, would
// leave shiftnode without a driver. The label shf can repeat because each generate block has its
// own scope.
std::string shifter_instances()
{
    std::string text;
    for (const char *w : {"32", "36"}) {
        const std::string shift = std::string(w) == "32" ? "shiftff(5 DOWNTO 1)" : "shiftff(6 DOWNTO 1)";
        // The registered shifter shares the core's clock, reset and enable, so that it stalls
        // together with the exponent, flag and inversion pipelines beside it.
        text += std::string("  gs") + w + "c: IF (mantissa = " + w + " AND shiftspeed = 0) GENERATE\n"
                "    shf: nfx_rsftcomb" + w + "\n    PORT MAP (inbus=>rightff,shift=>" + shift +
                ",\n              outbus=>shiftnode);\n  END GENERATE;\n"
                "  gs" + w + "p: IF (mantissa = " + w + " AND shiftspeed = 1) GENERATE\n"
                "    shf: nfx_rsftpipe" + w + "\n    PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n"
                "              inbus=>rightff,shift=>" + shift + ",\n              outbus=>shiftnode);\n"
                "  END GENERATE;\n";
    }
    return text;
}

// Assembles the entity from shared raw text with two switches on `dot`: how sign and mantissa are
// taken from the inputs, and how the inversion bits are formed. An edit to the shared text changes
// both cores.
std::string adder(bool dot)
{
    const std::string entity = dot ? "nfx_alufp1_dot" : "nfx_alufp1x";
    std::vector<std::string> lines = {"Function: Single Precision Floating Point"};
    if (dot) {
        lines.push_back(continued_line("Adder (Signed Magnitude for first level"));
        lines.push_back(continued_line("Vector Optimized Structure)"));
    } else {
        lines.push_back(continued_line("Adder"));
    }
    // From aain and bbin, the stages are ordering, alignment and sum: three clocks, or four when
    // shiftspeed = 1 adds the shifter's register. Setting outputpipe to 1 puts one more register
    // in front, on the inputs. expdepth counts the clocks up to sumff, so expff(expdepth) and
    // flagff(expdepth) belong to the sum then standing there. invdepth is one less, because the
    // inversion bits are used while the sum is formed. A new stage must lengthen both depths and
    // the left operand's delay.
    std::string text = std::string("\n") + IEEE_CONTEXT + "\n" +
                       banner_box("--", COMPILER_TITLE, dot ? "NFX_ALUFP1_DOT.VHD" : "NFX_ALUFP1X.VHD", lines) +
                       (dot ? "\n--TBD - what if exponents negative\n" : "") + "\nENTITY " + entity + R"( IS
GENERIC (
         mantissa : positive := 32;
         shiftspeed : integer := 0;
         outputpipe : integer := 1
        );
PORT (
      sysclk : IN STD_LOGIC;
      reset : IN STD_LOGIC;
      enable : IN STD_LOGIC;
      addsub : IN STD_LOGIC;
      aa : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
      aasat, aazip, aanan : IN STD_LOGIC;
      bb : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
      bbsat, bbzip, bbnan : IN STD_LOGIC;
      cc : OUT STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
      ccsat, cczip, ccnan : OUT STD_LOGIC
     );
END )" + entity + ";\n\nARCHITECTURE rtl OF " + entity + R"( IS

  constant expdepth : positive := 3 + shiftspeed;
  constant invdepth : positive := 2 + shiftspeed;

  type exptype IS ARRAY (expdepth DOWNTO 1) OF STD_LOGIC_VECTOR (10 DOWNTO 1);
  type flagtype IS ARRAY (expdepth DOWNTO 1) OF STD_LOGIC_VECTOR (4 DOWNTO 1);

  signal aaff, bbff, aain, bbin : STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
  signal flagsff, flagsin : STD_LOGIC_VECTOR (6 DOWNTO 1);
  signal addsubff, addsubin : STD_LOGIC;
  signal aaman, bbman : STD_LOGIC_VECTOR (mantissa DOWNTO 1);
  signal aasign, bbsign : STD_LOGIC;
  signal diffab, diffba : STD_LOGIC_VECTOR (10 DOWNTO 1);
  signal swap : STD_LOGIC;
  signal leftff, rightff, leftdelff, shiftnode : STD_LOGIC_VECTOR (mantissa DOWNTO 1);
  signal leftopff, rightopff : STD_LOGIC_VECTOR (mantissa DOWNTO 1);
  signal shiftff : STD_LOGIC_VECTOR (10 DOWNTO 1);
  signal rangenode : STD_LOGIC_VECTOR (10 DOWNTO 1);
  signal dropnode : STD_LOGIC;
  signal dropff : STD_LOGIC_VECTOR (2 DOWNTO 1);
  signal expff : exptype;
  signal flagff : flagtype;
  signal invleftff, invrightff : STD_LOGIC_VECTOR (invdepth DOWNTO 1);
  signal invleftvec, invrightvec, dropvec : STD_LOGIC_VECTOR (mantissa DOWNTO 1);
  signal carrynode, carryright, dropped : STD_LOGIC;
  signal shiftlow : STD_LOGIC_VECTOR (6 DOWNTO 1);
  signal lostvec, lostor : STD_LOGIC_VECTOR (mantissa DOWNTO 1);
  signal lostff, sticky : STD_LOGIC;
  signal sumff : STD_LOGIC_VECTOR (mantissa DOWNTO 1);
  signal forcea, forceb, onlyone : STD_LOGIC;
  signal samevec : STD_LOGIC_VECTOR (mantissa-1 DOWNTO 1);
  signal emptynode, clearnode : STD_LOGIC;
  signal manout : STD_LOGIC_VECTOR (mantissa DOWNTO 1);
  signal expout : STD_LOGIC_VECTOR (10 DOWNTO 1);
  type postype IS ARRAY (mantissa DOWNTO 0) OF STD_LOGIC_VECTOR (10 DOWNTO 1);
  signal sumsignvec, sumabs, rangeman : STD_LOGIC_VECTOR (mantissa DOWNTO 1);
  signal leadpos : postype;
  signal rangeexp, rangeexpout : STD_LOGIC_VECTOR (10 DOWNTO 1);
  signal rangeflags, overnode, undernode : STD_LOGIC;

)" + shifter_components() + R"(BEGIN

  pin: PROCESS (sysclk, reset)
  BEGIN
    IF (reset = '1') THEN
      aaff <= conv_std_logic_vector (0,mantissa+10);
      bbff <= conv_std_logic_vector (0,mantissa+10);
      flagsff <= "000000";
      addsubff <= '0';
    ELSIF (rising_edge(sysclk)) THEN
      IF (enable = '1') THEN
        aaff <= aa;
        bbff <= bb;
        flagsff <= aasat & aazip & aanan & bbsat & bbzip & bbnan;
        addsubff <= addsub;
      END IF;
    END IF;
  END PROCESS;

  gia: IF (outputpipe = 1) GENERATE
    aain <= aaff;
    bbin <= bbff;
    flagsin <= flagsff;
    addsubin <= addsubff;
  END GENERATE;
  gib: IF (outputpipe = 0) GENERATE
    aain <= aa;
    bbin <= bb;
    flagsin <= aasat & aazip & aanan & bbsat & bbzip & bbnan;
    addsubin <= addsub;
  END GENERATE;

)";
    // The magnitude field has mantissa-1 bits, and the zero on top makes it a non-negative
    // two's-complement number, so that inverting it and adding one negates it. In the other form
    // the mantissa already carries its sign, so the separate sign bits are held at zero.
    if (dot)
        text += "  -- sign and magnitude: the magnitude widened with a zero on top\n"
                "  aasign <= aain(mantissa+10);\n  bbsign <= bbin(mantissa+10);\n"
                "  aaman <= '0' & aain(mantissa+9 DOWNTO 11);\n  bbman <= '0' & bbin(mantissa+9 DOWNTO 11);\n\n";
    else
        text += "  aasign <= '0';\n  bbsign <= '0';\n"
                "  aaman <= aain(mantissa+10 DOWNTO 11);\n  bbman <= bbin(mantissa+10 DOWNTO 11);\n\n";
    // The assignment of 511 to shiftff must follow the swap branches, because the last assignment
    // in a clocked process wins. That distance is past the mantissa for both widths, so the right
    // operand is dropped whatever the exponents say. In the ordinary case the distance comes from
    // the difference whose sign bit is clear, and equal exponents leave aa on the left with
    // distance 0.
    text += R"(  diffab <= aain(10 DOWNTO 1) - bbin(10 DOWNTO 1);
  diffba <= bbin(10 DOWNTO 1) - aain(10 DOWNTO 1);
)" + vhdl_adder_operand_order("flagsin", "10") + R"(
  pma: PROCESS (sysclk, reset)
  BEGIN
    IF (reset = '1') THEN
      leftff <= conv_std_logic_vector (0,mantissa);
      rightff <= conv_std_logic_vector (0,mantissa);
      leftdelff <= conv_std_logic_vector (0,mantissa);
      leftopff <= conv_std_logic_vector (0,mantissa);
      rightopff <= conv_std_logic_vector (0,mantissa);
      shiftff <= conv_std_logic_vector (0,10);
      dropff <= "00";
      FOR k IN 1 TO expdepth LOOP
        expff(k) <= conv_std_logic_vector (0,10);
        flagff(k) <= "0000";
      END LOOP;
      invleftff <= conv_std_logic_vector (0,invdepth);
      invrightff <= conv_std_logic_vector (0,invdepth);
      sumff <= conv_std_logic_vector (0,mantissa);
      lostff <= '0';
    ELSIF (rising_edge(sysclk)) THEN
      IF (enable = '1') THEN
        -- order the operands: the one with the larger exponent on the left
        IF (swap = '0') THEN
          leftff <= aaman;
          rightff <= bbman;
          shiftff <= diffab;
          expff(1) <= aain(10 DOWNTO 1);
        ELSE
          leftff <= bbman;
          rightff <= aaman;
          shiftff <= diffba;
          expff(1) <= bbin(10 DOWNTO 1);
        END IF;
        IF (onlyone = '1') THEN
          shiftff <= "0111111111";
        END IF;
        FOR k IN 2 TO expdepth LOOP
          expff(k) <= expff(k-1);
        END LOOP;
)";
    // Subtraction negates bb, so the inversion has to follow bb to whichever side it was put on:
    // the right without a swap, the left with one. In the dot core the operand's own sign joins
    // in, and both sides may be inverted. For -3 plus -2 the inverted values are -4 and -3, and
    // the two carries bring -7 up to -5. For 3 minus -2, bb's sign and addsub cancel, and the sum
    // is a plain 3 + 2.
    if (dot)
        text += "        IF (swap = '0') THEN\n"
                "          invleftff(1) <= aasign XOR (addsubin AND swap);\n"
                "          invrightff(1) <= bbsign XOR (addsubin AND NOT swap);\n"
                "        ELSE\n"
                "          invleftff(1) <= bbsign XOR (addsubin AND swap);\n"
                "          invrightff(1) <= aasign XOR (addsubin AND NOT swap);\n"
                "        END IF;\n";
    else
        text += "        invleftff(1) <= addsubin AND swap;\n"
                "        invrightff(1) <= addsubin AND NOT swap;\n";
    // leftdelff, dropff(2) and lostff exist for shiftspeed = 1, where they wait out the shifter's
    // register, so each must be selected together with the longer depths. The invalid flag
    // compares signs after addsub: +infinity minus +infinity gives 0 XOR 0 XOR 1 = 1, while
    // +infinity plus +infinity gives 0 and stays infinite. The zero sign is set for -0 minus +0,
    // since 1 AND (0 XOR 1) = 1. Sticky goes into the right operand before the inversion, so the
    // lost bits count in a subtraction too.
    text += R"(        FOR k IN 2 TO invdepth LOOP
          invleftff(k) <= invleftff(k-1);
          invrightff(k) <= invrightff(k-1);
        END LOOP;
        -- infinities of opposite signs make the sum invalid; an infinity
        -- and a finite number give that infinity
        flagff(1)(3) <= flagsin(6) OR flagsin(3);
        flagff(1)(2) <= flagsin(5) AND flagsin(2);
        flagff(1)(1) <= flagsin(4) OR flagsin(1) OR
                        (flagsin(6) AND flagsin(3) AND (aain(mantissa+10) XOR bbin(mantissa+10) XOR addsubin));
        -- the sign of a sum of two zeros: negative only when both are
        flagff(1)(4) <= aain(mantissa+10) AND (bbin(mantissa+10) XOR addsubin);
        FOR k IN 2 TO expdepth LOOP
          flagff(k) <= flagff(k-1);
        END LOOP;
        dropff(1) <= dropnode;
        dropff(2) <= dropff(1);
        leftdelff <= leftff;
        IF (shiftspeed = 0) THEN
          leftopff <= leftff;
        ELSE
          leftopff <= leftdelff;
        END IF;
        lostff <= lostor(mantissa);
        -- the bits shifted out stick to the lowest bit kept, so that a sum
        -- rounded further rounds as the exact sum does
        rightopff <= shiftnode(mantissa DOWNTO 2) & (shiftnode(1) OR sticky);
        sumff <= (leftopff XOR invleftvec) + ((rightopff XOR invrightvec) AND NOT dropvec) + carrynode + carryright;
      END IF;
    END IF;
  END PROCESS;

)" + shifter_instances() + R"(
  -- the right operand's bits that the alignment shifts out
  gla: IF (mantissa = 32) GENERATE
    shiftlow <= '0' & shiftff(5 DOWNTO 1);
  END GENERATE;
  glb: IF (mantissa = 36) GENERATE
    shiftlow <= shiftff(6 DOWNTO 1);
  END GENERATE;
  glc: FOR k IN 1 TO mantissa GENERATE
    lostvec(k) <= rightff(k) WHEN (conv_integer(shiftlow) >= k) ELSE '0';
  END GENERATE;
  lostor(1) <= lostvec(1);
  gld: FOR k IN 2 TO mantissa GENERATE
    lostor(k) <= lostor(k-1) OR lostvec(k);
  END GENERATE;
  gle: IF (shiftspeed = 0) GENERATE
    sticky <= lostor(mantissa);
  END GENERATE;
  glf: IF (shiftspeed = 1) GENERATE
    sticky <= lostff;
  END GENERATE;

  -- a distance past the mantissa drops the right operand
  rangenode <= shiftff - 36;
  gda: IF (mantissa = 32) GENERATE
    dropnode <= shiftff(10) OR shiftff(9) OR shiftff(8) OR shiftff(7) OR shiftff(6);
  END GENERATE;
  gdb: IF (mantissa = 36) GENERATE
    dropnode <= NOT rangenode(10);
  END GENERATE;

  gea: IF (shiftspeed = 0) GENERATE
    dropped <= dropff(1);
  END GENERATE;
  geb: IF (shiftspeed = 1) GENERATE
    dropped <= dropff(2);
  END GENERATE;

  gva: FOR k IN 1 TO mantissa GENERATE
    invleftvec(k) <= invleftff(invdepth);
    invrightvec(k) <= invrightff(invdepth);
    dropvec(k) <= dropped;
  END GENERATE;
)";
    // The carries complete the exact negation of each inverted operand (the
    // dot core may invert both): none for a dropped right operand.
    text += "  carrynode <= invleftff(invdepth);\n"
            "  carryright <= invrightff(invdepth) AND NOT dropped;\n";
    // The lost bits are positions 1 to the distance: a shift by 3 collects bits 1, 2 and 3. For 36
    // bits the drop test is the sign of distance - 36, so 35 is still shifted and 36 is dropped.
    // The range check then works on the finished sum. With mantissa = 32 the unit bit is 27, so
    // exponent 254 with leading bit 28 gives 255 and becomes an infinity, while exponent 3 with
    // leading bit 24 gives 0 and becomes a zero. Sums already flagged, or empty, skip this check.
    // An overflow keeps the mantissa, and with it the sign.
    return text + R"(
)" + vhdl_adder_result("sumff", "mantissa", "10") + R"(
  -- a sum past the float's range is an infinity, one below its normal
  -- numbers a zero of its sign, as C's float sum would be read: the
  -- exponent of the sum's leading bit, the unit bit being at mantissa-5
  gra: FOR k IN 1 TO mantissa GENERATE
    sumsignvec(k) <= sumff(mantissa);
  END GENERATE;
  sumabs <= (sumff XOR sumsignvec) + sumff(mantissa);
  leadpos(0) <= "0000000000";
  grb: FOR k IN 1 TO mantissa GENERATE
    leadpos(k) <= conv_std_logic_vector (k,10) WHEN (sumabs(k) = '1') ELSE leadpos(k-1);
  END GENERATE;
  rangeexp <= expff(expdepth) + leadpos(mantissa) - conv_std_logic_vector (mantissa-5,10);
  rangeflags <= NOT flagff(expdepth)(3) AND NOT flagff(expdepth)(2) AND NOT flagff(expdepth)(1) AND NOT emptynode;
  overnode <= rangeflags AND NOT rangeexp(10) AND
              (rangeexp(9) OR (rangeexp(8) AND rangeexp(7) AND rangeexp(6) AND rangeexp(5) AND
                               rangeexp(4) AND rangeexp(3) AND rangeexp(2) AND rangeexp(1)));
  undernode <= rangeflags AND
               (rangeexp(10) OR NOT (rangeexp(9) OR rangeexp(8) OR rangeexp(7) OR rangeexp(6) OR rangeexp(5) OR
                                     rangeexp(4) OR rangeexp(3) OR rangeexp(2) OR rangeexp(1)));
  grc: FOR k IN 1 TO mantissa GENERATE
    rangeman(k) <= (manout(k) AND NOT undernode) OR (sumff(mantissa) AND undernode);
  END GENERATE;
  grd: FOR k IN 1 TO 10 GENERATE
    rangeexpout(k) <= (expout(k) OR overnode) AND NOT undernode;
  END GENERATE;

  --*** OUTPUTS ***
  cc <= rangeman & rangeexpout;
  ccsat <= flagff(expdepth)(3) OR overnode;
  cczip <= flagff(expdepth)(2) OR undernode;
  ccnan <= flagff(expdepth)(1);

END rtl;

)";
}

}  // namespace

// forcea and forceb can't both be set, because each term of one contains a condition that the
// matching terms of the other negate. Two infinities or two zeros force neither, and the exponents
// decide. The NaN flags play no part here. The text only sets onlyone, so the architecture using
// it has to do the dropping itself.
std::string vhdl_adder_operand_order(const std::string &flags, const std::string &top)
{
    // With aa zero and bb an ordinary number, flag 5 is set and flags 2 and 6 are clear, so forceb
    // swaps bb to the left even if aa carries the larger exponent. Without this, the number could
    // be shifted towards a meaningless exponent and lose its low bits.
    return "  -- an infinity beside a finite number, or a number beside a zero, goes on\n"
           "  -- the left whatever the exponents, and the other operand is dropped: the\n"
           "  -- sum keeps the infinity's sign, and a zero adds nothing\n"
           "  forcea <= (" + flags + "(6) AND NOT " + flags + "(3)) OR (" + flags + "(2) AND NOT " + flags +
           "(5) AND NOT " + flags + "(3));\n"
           "  forceb <= (" + flags + "(3) AND NOT " + flags + "(6)) OR (" + flags + "(5) AND NOT " + flags +
           "(2) AND NOT " + flags + "(6));\n"
           "  onlyone <= forcea OR forceb;\n"
           "  swap <= forceb OR (NOT onlyone AND diffab(" + top + "));\n";
}

// Sets manout and expout from the last pipeline stage. The architecture must declare them along
// with samevec, emptynode and clearnode, and have flagff with the both-zero flag in bit 2 and the
// zero's sign in bit 4.
std::string vhdl_adder_result(const std::string &sum, const std::string &width, const std::string &exponent)
{
    // `width` is VHDL text, not a number, so a generic's name works: "sumff" and "mantissa" give
    // sumff(mantissa), the sign bit.
    const std::string top = sum + "(" + width + ")";
    // samevec is a running OR from the lowest bit up, so its top element tells whether some bit
    // differs from the sign. A sum of 1 sets samevec(1) and the mark carries to the top, whereas
    // all zeros and all ones both count as empty. For two zeros the OR term fills the mantissa
    // with the stored sign, so a negative zero has every mantissa bit set and exponent 0.
    return "  -- a sum that cancels (no bit differs from the sign) is +0 with exponent\n"
           "  -- 0, so that another adder aligns to its other operand; a sum of two\n"
           "  -- zeros is the zero of its sign\n"
           "  samevec(1) <= " + sum + "(1) XOR " + top + ";\n"
           "  gza: FOR k IN 2 TO " + width + "-1 GENERATE\n"
           "    samevec(k) <= samevec(k-1) OR (" + sum + "(k) XOR " + top + ");\n"
           "  END GENERATE;\n"
           "  emptynode <= NOT samevec(" + width + "-1);\n"
           "  clearnode <= emptynode OR flagff(expdepth)(2);\n"
           "  gzb: FOR k IN 1 TO " + width + " GENERATE\n"
           "    manout(k) <= (" + sum + "(k) AND NOT clearnode) OR (flagff(expdepth)(2) AND flagff(expdepth)(4));\n"
           "  END GENERATE;\n"
           "  gzc: FOR k IN 1 TO " + exponent + " GENERATE\n"
           "    expout(k) <= expff(expdepth)(k) AND NOT clearnode;\n"
           "  END GENERATE;\n";
}

std::string vhdl_nfx_alufp1x() { return adder(false); }

// Only the operands are in sign and magnitude. The sum leaves in two's complement, as from the
// other core.
std::string vhdl_nfx_alufp1_dot() { return adder(true); }

}  // namespace mrvfpc_lib
