// VHDL cores of the inverse section that give IEEE double results: the
// output stages of the double divider, the 54-bit reciprocal and inverse
// square root cores with their wrappers, and the 54 x 54 multipliers that
// the fixed-point multiplier selector picks for them.
#include "tzl_mrvfpc_lib_inv_text.h"
#include "tzl_mrvfpc_lib_text.h"
#include "pm_strutil.h"

namespace mrvfpc_lib {
namespace {

// A VHDL context clause covers only the design unit that follows it, so a generated text has to
// open with its own copy instead of relying on one placed earlier in the output. The added
// newlines keep the clause apart from the text before it and from the banner after it.
std::string context_vhdl_dpinv() { return std::string("\n") + IEEE_CONTEXT + "\n"; }

// Title for the banners of the 54 x 54 multipliers. It lands inside VHDL comments, so changing it
// leaves the generated logic as it is.
const char *const LIBRARY_TITLE_TEXT = "FLOATING POINT CORE LIBRARY";

// The two wrappers, dp_inv and dp_invsqr, take this context while their cores take IEEE_CONTEXT.
// The wrappers do the exponent arithmetic, where a 13-bit result can drop below zero; the cores
// work on unsigned mantissas. A text must not carry both contexts if they bring in the signed and
// the unsigned operator packages, because the same "+" on STD_LOGIC_VECTOR would then be
// ambiguous.
std::string signed_context() { return std::string("\n") + SIGNED_ARITH_CONTEXT + "\n"; }

// The ports of the double divider output stages.
std::vector<std::string> output_stage_ports()
{
    // vhdl_dp_inv declares dp_divnornd, nfx_divrnd and nfx_divrndpipe from this one list, which is
    // what lets it connect the three with the same port map. Clock, reset and enable are left out
    // because clocked_ports puts them in front. exponentdiv is two bits wider than the 11-bit
    // result so that an exponent below zero or past 2047 still reaches the stage intact, and
    // mantissadiv is the 52-bit fraction with one round bit below it.
    return clocked_ports({"signin : IN STD_LOGIC", "exponentdiv : IN STD_LOGIC_VECTOR (13 DOWNTO 1)",
                          "mantissadiv : IN STD_LOGIC_VECTOR (53 DOWNTO 1)", "nanin : IN STD_LOGIC",
                          "dividebyzeroin : IN STD_LOGIC", "signout : OUT STD_LOGIC",
                          "exponentout : OUT STD_LOGIC_VECTOR (11 DOWNTO 1)",
                          "mantissaout : OUT STD_LOGIC_VECTOR (52 DOWNTO 1)", "nanout : OUT STD_LOGIC",
                          "invalidout : OUT STD_LOGIC", "dividebyzeroout : OUT STD_LOGIC"});
}

// The same ports as output_stage_ports(), written out for the entity side of dp_divnornd. VHDL
// binds a component to the entity of the same name by default, so names, directions and widths
// here have to stay equal to that list or elaboration fails. The text closes the port clause
// itself: the caller writes "PORT (" before it and goes straight on to END.
const char *const OUTPUT_STAGE_PORTS =
    "      sysclk : IN STD_LOGIC;\n"
    "      reset : IN STD_LOGIC;\n"
    "      enable : IN STD_LOGIC;\n"
    "      signin : IN STD_LOGIC;\n"
    "      exponentdiv : IN STD_LOGIC_VECTOR (13 DOWNTO 1);\n"
    "      mantissadiv : IN STD_LOGIC_VECTOR (53 DOWNTO 1); -- includes roundbit\n"
    "      nanin : IN STD_LOGIC;\n"
    "      dividebyzeroin : IN STD_LOGIC;\n\n"
    "      signout : OUT STD_LOGIC;\n"
    "      exponentout : OUT STD_LOGIC_VECTOR (11 DOWNTO 1);\n"
    "      mantissaout : OUT STD_LOGIC_VECTOR (52 DOWNTO 1);\n"
    "      nanout : OUT STD_LOGIC;\n"
    "      invalidout : OUT STD_LOGIC;\n"
    "      dividebyzeroout : OUT STD_LOGIC\n"
    "     );\n";

// Shared by the entities dp_inv and dp_invsqr, and it holds outputs as well as inputs. The list is
// left open: its last line ends in a semicolon and there is no closing bracket, so the caller has
// to add at least one more port and then ");". dp_inv adds invalidout and dividebyzeroout,
// dp_invsqr only invalidout.
const char *const IEEE_DOUBLE_INPUTS =
    "      sysclk : IN STD_LOGIC;\n"
    "      reset : IN STD_LOGIC;\n"
    "      enable : IN STD_LOGIC;\n"
    "      signin : IN STD_LOGIC;\n"
    "      exponentin : IN STD_LOGIC_VECTOR (11 DOWNTO 1);\n"
    "      mantissain : IN STD_LOGIC_VECTOR (52 DOWNTO 1);\n\n"
    "      signout : OUT STD_LOGIC;\n"
    "      exponentout : OUT STD_LOGIC_VECTOR (11 DOWNTO 1);\n"
    "      mantissaout : OUT STD_LOGIC_VECTOR (52 DOWNTO 1);\n"
    "      nanout : OUT STD_LOGIC;\n";

// The double inverse square root core's registers beside those of the
// single core's first process: their clearing and their next values.
const char *const DP_INVSQR_MORE_CLEAR = R"(      finaladdsubff <= "0000";
      FOR k IN 1 TO 55 LOOP
        finaladdff(k) <= '0';
      END LOOP;
)";
// YXX lies close to one, so its upper bits read all ones just below one and zeros just above, and
// bit 60 tells the side. Below, the XOR turns the field into a small positive error and finaladdff
// passes the product on, so it is added; above, the field passes and finaladdff inverts it and
// extends it with ones, so it is subtracted. finaladdsubff is four deep because its first stage
// fills together with multtwotwoff and the multiplier twothr takes three more cycles. Changing
// that multiplier's pipes means changing this depth as well.
const char *const DP_INVSQR_MORE_STEPS = R"(        -- error field: doesnt have to be near msb
        FOR k IN 1 TO 36 LOOP
          IF (oddff(prodlevel) = '1') THEN
            multtwotwoff(k) <= multtwotwo(k+6) XOR multtwotwo(60);
          ELSE
            multtwotwoff(k) <= multtwotwo(k+7) XOR multtwotwo(60);
          END IF;
        END LOOP;
        finaladdsubff(1) <= multtwotwo(60);
        FOR k IN 2 TO 4 LOOP
          finaladdsubff(k) <= finaladdsubff(k-1);
        END LOOP;
        -- if multwotwo > 1, subtwo negative, subtract multwothr from guessonevec
        -- if multwotwo <= 1, subtwo positive, add multwothr to guessonevec
        FOR k IN 1 TO 26 LOOP
          finaladdff(k) <= multtwothr(k+10) XOR NOT(finaladdsubff(4));
        END LOOP;
        FOR k IN 27 TO 55 LOOP
          finaladdff(k) <= NOT(finaladdsubff(4));
        END LOOP;
)";


}  // namespace

// Output stage that vhdl_dp_inv generates when roundconvert = 0. It spends a single register on
// the result, one less than nfx_divrnd and two less than nfx_divrndpipe, so the latency of dp_inv
// depends on which stage is chosen.
std::string vhdl_dp_divnornd()
{
    // The architecture is stitched from fixed text and two helpers, and the order matters.
    // vhdl_nornd_special_values has to supply what setexpmax reads, such as infinitygen; the
    // process is opened here up to the end of its reset branch, and vhdl_nornd_result supplies the
    // clocked branch and the end of the process. The two flag assignments are handed to it so that
    // nanff and dividebyzeroff load with the result registers and leave in the same cycle. A NaN,
    // an overflow or a division by zero raises setexpmax. nanout and invalidout are both driven
    // from nanff.
    return context_vhdl_dpinv() +
           inverse_banner("--", {"DOUBLE PRECISION DIVIDER - OUTPUT STAGE"}, "DP_DIVNORND.VHD",
                          {"Function: Output Stage, No Rounding"}, {}, {"Notes: Latency = 1"}) +
           "\nENTITY dp_divnornd IS\nPORT (\n" + OUTPUT_STAGE_PORTS + "END dp_divnornd;\n\n" +
           R"(ARCHITECTURE rtl OF dp_divnornd IS

  constant expwidth : positive := 11;
  constant manwidth : positive := 52;

  signal signff, nanff, dividebyzeroff : STD_LOGIC;
)" + vhdl_nornd_special_values("exponentdiv", "", "",
                               " OR dividebyzeroin") + R"(  setexpmax <= nanin OR infinitygen OR dividebyzeroin;

  pra: PROCESS (sysclk, reset)
  BEGIN
    IF (reset = '1') THEN
      signff <= '0';
      nanff <= '0';
      dividebyzeroff <= '0';
      FOR k IN 1 TO manwidth LOOP
        mantissaff(k) <= '0';
      END LOOP;
      FOR k IN 1 TO expwidth LOOP
        exponentff(k) <= '0';
      END LOOP;
)" + vhdl_nornd_result("        nanff <= nanin;\n        dividebyzeroff <= dividebyzeroin;\n", "mantissadiv",
                       "exponentdiv") + R"(  nanout <= nanff;
  invalidout <= nanff;
  dividebyzeroout <= dividebyzeroff;

END rtl;

)";
}

// Chosen by vhdl_dp_inv for roundconvert = 1 with doublespeed = 0. The body comes from
// vhdl_rounding_stage, so an edit there changes this stage and nfx_divrndpipe together.
std::string vhdl_nfx_divrnd()
{
    // 11 and 52 are the exponent and fraction widths of the result. They have to agree with
    // output_stage_ports(), whose inputs are 11 + 2 = 13 exponent bits and 52 + 1 = 53 mantissa
    // bits. The last argument selects the unpiped rounding addition, which gives two cycles in
    // all.
    return vhdl_rounding_stage("nfx_divrnd", "DOUBLE PRECISION DIVIDER - OUTPUT STAGE", "NFX_DIVRND.VHD", 11, 52, false);
}

// Chosen by vhdl_dp_inv for roundconvert = 1 with doublespeed = 1, where the rounding addition is
// split over two cycles to shorten its carry path.
std::string vhdl_nfx_divrndpipe()
{
    // Same widths as nfx_divrnd, with the piped form selected by the last argument. The stage
    // takes three cycles instead of two, and since sign, exponent and flags enter it together with
    // the quotient, dp_inv needs no extra delay registers for the longer path.
    return vhdl_rounding_stage("nfx_divrndpipe", "DOUBLE PRECISION DIVIDER - OUTPUT STAGE", "NFX_DIVRNDPIPE.VHD", 11,
                               52, true);
}

// Refines an 18-bit estimate g of 1/d by multiplication alone. With the scaled divisor s = d x g =
// 1 - e, the exact inverse is g / (1 - e), and the core forms g x (1 + e) x (1 + e^2). What is
// left out is a relative error of e^4: an estimate good to 2^-18 gives about 2^-72 before
// truncation, well below the 54 bits needed. The factor 1 + e is computed as 2 - s, and e^2 comes
// from a separate 36 x 36 multiplier working in parallel.
std::string vhdl_dp_inv_core()
{
    // The unit bit of scaleden is bit 54. The lower 36 bits hold the error, negated when bit 54 is
    // 0, that is when s is below one; absolutecarryff adds the one of that negation a cycle later.
    // An error of 2^-20 is 2^33 in that field, its square 2^66 is bit 67 of iteratenumnode and
    // lands in bit 14 of iteratenumff, worth 2^-40 in iteratenum. Both operands of mulout must
    // arrive at level 14+speed: guessonevecdel comes at 12+3*speed, hence two delay registers for
    // speed 0 and none for speed 1. Any change of a pipes value has to keep that balance.
    return context_vhdl_dpinv() +
           inverse_banner("--", {"DOUBLE PRECISION INVERSE - CORE"}, "DP_INV_CORE.VHD",
                          {"Function: 54 bit Inverse", continued_line("(multiplicative iterative algorithm)")}, {},
                          {"Notes: Latency = 19 + 2*Speed"}) +
           "\nENTITY dp_inv_core IS\nGENERIC (\n"
           "         doublespeed : integer := 0; -- 0/1\n"
           "         doubleaccuracy : integer := 0; -- 0/1\n"
           "         device : integer := 0; -- 0 = KRII, 1 = KRIII\n"
           "         synthesize : integer := 1 -- 0/1\n"
           "        );\nPORT (\n"
           "      sysclk : IN STD_LOGIC;\n      reset : IN STD_LOGIC;\n      enable : IN STD_LOGIC;\n"
           "      divisor : IN STD_LOGIC_VECTOR (54 DOWNTO 1);\n\n"
           "      quotient : OUT STD_LOGIC_VECTOR (55 DOWNTO 1)\n"
           "     );\nEND dp_inv_core;\n\n"
           "ARCHITECTURE rtl OF dp_inv_core IS\n\n"
           "  -- KRII mullatency = doublespeed+5, KRIII/IV mullatency = 4\n"
           "  constant mullatency : positive := doublespeed + 5 - device*(1+doublespeed);\n\n"
           "  signal zerovec : STD_LOGIC_VECTOR (54 DOWNTO 1);\n"
           "  signal guessone, guessonevec : STD_LOGIC_VECTOR (18 DOWNTO 1);\n"
           "  signal divisordel : STD_LOGIC_VECTOR (54 DOWNTO 1);\n"
           "  signal scaleden : STD_LOGIC_VECTOR (54 DOWNTO 1);\n"
           "  signal twonode, subscaleden : STD_LOGIC_VECTOR (55 DOWNTO 1);\n"
           "  signal twoonenode : STD_LOGIC_VECTOR (55 DOWNTO 1);\n"
           "  signal guessonevecnode, guessonevecdel, guessonedelnode : STD_LOGIC_VECTOR (54 DOWNTO 1);\n"
           "  signal absoluteval, absolutevalff, absoluteff : STD_LOGIC_VECTOR (36 DOWNTO 1);\n"
           "  signal absolutecarryff : STD_LOGIC;\n"
           "  signal iteratenumnode : STD_LOGIC_VECTOR (72 DOWNTO 1);\n"
           "  signal iteratenumff : STD_LOGIC_VECTOR (19 DOWNTO 1);\n"
           "  signal iteratenum : STD_LOGIC_VECTOR (54 DOWNTO 1);\n"
           "  signal muloutnode : STD_LOGIC_VECTOR (72 DOWNTO 1);\n\n" +
           component_declaration("fp_div_est", {},
                                 clocked_ports({"divisor : IN STD_LOGIC_VECTOR (19 DOWNTO 1)",
                                                "invdivisor : OUT STD_LOGIC_VECTOR (18 DOWNTO 1)"})) +
           vhdl_fxmul_component() + vhdl_delay_component() +
           vhdl_fxadd_component() +
           R"(BEGIN

)" + vhdl_inv_scaled_divisor("54", "54 DOWNTO 36", "8+speed", "3+doublespeed", "scaleden") + R"(
  twonode <= '1' & zerovec(54 DOWNTO 1);
  subscaleden(55) <= '1';
  gsa: FOR k IN 1 TO 54 GENERATE
    subscaleden(k) <= NOT(scaleden(k));
  END GENERATE;

  -- in level 8+speed, out level 9+2*speed: 2 - scaled denominator
  addtwoone: dp_fxadd
  GENERIC MAP (width=>55,pipes=>doublespeed+1,synthesize=>synthesize)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            aa=>twonode,bb=>subscaleden,carryin=>'1',
            cc=>twoonenode);

  guessonevecnode <= twoonenode(54 DOWNTO 1);

  deloneone: fp_del
  GENERIC MAP (width=>18,pipes=>4+2*doublespeed)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            aa=>guessone,cc=>guessonevec);

  -- in level 9+2*speed, out level 12+3*speed
  muloneone: fp_fxmul
  GENERIC MAP (widthaa=>54,widthbb=>18,widthcc=>54,pipes=>3+doublespeed,synthesize=>synthesize)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            dataaa=>guessonevecnode,databb=>guessonevec,
            result=>guessonevecdel);

  -- this is still correct, because (for positive), value will be 1.(17 zeros)error
  gaa: FOR k IN 1 TO 36 GENERATE
    absoluteval(k) <= scaleden(k) XOR NOT(scaleden(54));
  END GENERATE;

  pta: PROCESS (sysclk, reset)
  BEGIN
    IF (reset = '1') THEN
      FOR k IN 1 TO 36 LOOP
        absolutevalff(k) <= '0';
        absoluteff(k) <= '0';
      END LOOP;
      absolutecarryff <= '0';
      FOR k IN 1 TO 19 LOOP
        iteratenumff(k) <= '0';
      END LOOP;
    ELSIF (rising_edge(sysclk)) THEN
      IF (enable = '1') THEN
        absolutevalff <= absoluteval; -- level 9+speed
        absolutecarryff <= NOT(scaleden(54));
        absoluteff <= absolutevalff + (zerovec(35 DOWNTO 1) & absolutecarryff); -- level 10+speed
        iteratenumff <= iteratenumnode(72 DOWNTO 54) + (zerovec(18 DOWNTO 1) & iteratenumnode(53)); -- level 14+speed
      END IF;
    END IF;
  END PROCESS;

  -- in level 10+speed, out level 13+speed
  mulonetwo: fp_fxmul
  GENERIC MAP (widthaa=>36,widthbb=>36,widthcc=>72,pipes=>3,synthesize=>synthesize)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            dataaa=>absoluteff,databb=>absoluteff,
            result=>iteratenumnode);

  -- 1 + error squared: the leading one, 34 zeros and the rounded top bits
  iteratenum <= '1' & zerovec(34 DOWNTO 1) & iteratenumff;

  gda: IF (doublespeed = 0) GENERATE
    delonetwo: fp_del
    GENERIC MAP (width=>54,pipes=>2)
    PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
              aa=>guessonevecdel,cc=>guessonedelnode);
  END GENERATE;
  gdb: IF (doublespeed = 1) GENERATE
    guessonedelnode <= guessonevecdel;
  END GENERATE;

  -- in level 14+speed, out level 19+2*speed (KRII) or 18+speed (KRIII)
  mulout: fp_fxmul
  GENERIC MAP (widthaa=>54,widthbb=>54,widthcc=>72,pipes=>mullatency,
               accuracy=>doubleaccuracy,device=>device,synthesize=>synthesize)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            dataaa=>guessonedelnode,databb=>iteratenum,
            result=>muloutnode);

  quotient <= muloutnode(71 DOWNTO 17);

END rtl;

)";
}

// Wraps dp_inv_core for IEEE doubles: the mantissa goes to the core while sign, exponent and
// operand class travel beside it in shift registers, and an output stage joins them. For a normal
// operand with exponent E the inverse has exponent 2046 - E, less one because the quotient is
// below one. Inverting 3, with E = 1024, gives 1021, and 1/3 is indeed 1.33 x 2^-2.
std::string vhdl_dp_inv()
{
    // The output stage: cut, rounded in two cycles or rounded in three.
    const char *const stages[][4] = {{"gna", "roundconvert = 0", "dp_divnornd", "norndout"},
                                     {"gra", "roundconvert = 1 AND doublespeed = 0", "nfx_divrnd", "rndout"},
                                     {"grb", "roundconvert = 1 AND doublespeed = 1", "nfx_divrndpipe", "rndpipeout"}};
    // The three conditions exclude each other for generics of 0 or 1, so exactly one stage drives
    // the outputs; an overlapping fourth row would give them two drivers. The indices line each
    // value up with quotientnode at level coredepth. The sign enters signff(1) at level 2 and so
    // is read at coredepth-1, while the flags enter their delay line two levels later, after
    // classification and zeroff or nanff, and are read at coredepth-3. Only the lower 53 quotient
    // bits go on: 52 fraction bits and the round bit, without the leading one.
    std::string output_stages;
    for (const auto &stage : stages)
        output_stages += std::string("  ") + stage[0] + ": IF (" + stage[1] + ") GENERATE\n    " + stage[3] + ": " +
                         stage[2] +
                         "\n    PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n"
                         "              signin=>signff(coredepth-1),\n"
                         "              exponentdiv=>exponentff(coredepth-1)(expwidth+2 DOWNTO 1),\n"
                         "              mantissadiv=>quotientnode(53 DOWNTO 1),\n"
                         "              nanin=>nandelff(coredepth-3),\n"
                         "              dividebyzeroin=>zerodelff(coredepth-3),\n"
                         "              signout=>signout,exponentout=>exponentout,mantissaout=>mantissaout,\n"
                         "              nanout=>nanout,invalidout=>invalidout,dividebyzeroout=>dividebyzeroout);\n"
                         "  END GENERATE;\n\n";
    // divisornode restores the hidden one, and a zero below the fraction fills it up to 54 bits: 1
    // + 52 + 1. The core reads mantissain directly, not mantissainff, so its level 0 is the input
    // of the wrapper, and coredepth must equal the latency of dp_inv_core for each pairing of
    // device and doublespeed: 19, 21, 18 or 19. The hidden one is set for denormals and zeros too,
    // and zeroff then marks their quotient as a division by zero. An infinite operand raises
    // neither zeroff nor nanff. vhdl_inverse_process_head has to finish the core's port map and
    // open the process, because the reset assignments follow it directly.
    return signed_context() +
           inverse_wrapper_banner("--", "NFX_INV2X.VHD", "double", "unsigned mantissa", false,
                                  {"Notes:", "Latency = 20 + 2*doublespeed +", "doublespeed*roundconvert (Y)",
                                   "Latency = 20 + 2*doublespeed (F)", "Latency = 20 + 2*doublespeed +",
                                   "roundconvert*(1+doublespeed) (ieee)"}) +
           "\nENTITY dp_inv IS\nGENERIC (\n"
           "         roundconvert : integer := 0; -- global switch - round all ieee<=>x conversion when '1'\n"
           "         doubleaccuracy : integer := 0; -- 0/1\n"
           "         doublespeed : integer := 0; -- 0 = 1 multiplier per stage, 1 = 2 multipliers per stage\n"
           "         device : integer := 0; -- 1 = ieee754 (1/u52/11)\n"
           "         synthesize : integer := 1\n"
           "        );\nPORT (\n" + IEEE_DOUBLE_INPUTS +
           "      invalidout : OUT STD_LOGIC;\n"
           "      dividebyzeroout : OUT STD_LOGIC\n"
           "     );\nEND dp_inv;\n\n"
           "ARCHITECTURE rtl OF dp_inv IS\n\n"
           "  constant expwidth : positive := 11;\n"
           "  constant manwidth : positive := 52;\n"
           "  -- KRII Latency = 19 + 2*speed, KRIII Latency = 18 + speed\n"
           "  constant coredepth : positive := 19 + 2*doublespeed - device*(1+doublespeed);\n\n"
           "  type expfftype IS ARRAY (coredepth-1 DOWNTO 1) OF STD_LOGIC_VECTOR (expwidth+2 DOWNTO 1);\n\n"
           "  signal expoffset : STD_LOGIC_VECTOR (expwidth+2 DOWNTO 1);\n"
           "  signal divisornode : STD_LOGIC_VECTOR (54 DOWNTO 1);\n"
           "  signal quotientnode : STD_LOGIC_VECTOR (55 DOWNTO 1);\n"
           "  signal signinff : STD_LOGIC;\n"
           "  signal signff : STD_LOGIC_VECTOR (coredepth-1 DOWNTO 1);\n"
           "  signal mantissainff : STD_LOGIC_VECTOR (manwidth DOWNTO 1);\n"
           "  signal exponentinff : STD_LOGIC_VECTOR (expwidth DOWNTO 1);\n"
           "  signal exponentff : expfftype;\n"
           "  signal manornode : STD_LOGIC_VECTOR (manwidth DOWNTO 1);\n"
           "  signal expornode, expandnode : STD_LOGIC_VECTOR (expwidth DOWNTO 1);\n"
           "  signal manorff, exporff, expandff : STD_LOGIC;\n"
           "  signal zeroff, nanff : STD_LOGIC;\n"
           "  signal zerodelff, nandelff : STD_LOGIC_VECTOR (coredepth-3 DOWNTO 1);\n\n" +
           component_declaration("dp_inv_core",
                                 {"doublespeed : integer := 0", "doubleaccuracy : integer := 0",
                                  "device : integer := 0", "synthesize : integer := 1"},
                                 clocked_ports({"divisor : IN STD_LOGIC_VECTOR (54 DOWNTO 1)",
                                                "quotient : OUT STD_LOGIC_VECTOR (55 DOWNTO 1)"})) +
           component_declaration("dp_divnornd", {}, output_stage_ports()) +
           component_declaration("nfx_divrnd", {}, output_stage_ports()) +
           component_declaration("nfx_divrndpipe", {}, output_stage_ports()) +
           R"(BEGIN

  expoffset <= "0001111111111";

  divisornode <= '1' & mantissain & '0';

  invcore: dp_inv_core
  GENERIC MAP (doublespeed=>doublespeed,doubleaccuracy=>doubleaccuracy,
               device=>device,synthesize=>synthesize)
)" + vhdl_inverse_process_head() + R"(      signinff <= '0';
)" + vhdl_inverse_exponent_clear("exponentff", "        signff(k) <= '0';\n") + R"(      zeroff <= '0';
      nanff <= '0';
      FOR k IN 1 TO coredepth-3 LOOP
        zerodelff(k) <= '0';
        nandelff(k) <= '0';
      END LOOP;
    ELSIF (rising_edge(sysclk)) THEN
      IF (enable = '1') THEN
        signinff <= signin;
        mantissainff <= mantissain;
        exponentinff <= exponentin;
        signff(1) <= signinff;
        FOR k IN 2 TO coredepth-1 LOOP
          signff(k) <= signff(k-1);
        END LOOP;
)" + vhdl_inverse_exponent_steps("exponentff", "expoffset", "2046", "quotient always <1, so decrement exponent") +
           R"(        -- a denormal operand is a zero of its sign, as elsewhere in the datapath
        zeroff <= NOT(exporff);
        nanff <= manorff AND expandff;
        zerodelff(1) <= zeroff;
        nandelff(1) <= nanff;
        FOR k IN 2 TO coredepth-3 LOOP
          zerodelff(k) <= zerodelff(k-1);
          nandelff(k) <= nandelff(k-1);
        END LOOP;
      END IF;
    END IF;
  END PROCESS;

)" + vhdl_inverse_class_trees() + R"(
)" + output_stages + R"(END rtl;

)";
}

// Two Newton steps on an estimate X of 1/sqrt(Y), the first on 36-bit values and the second to
// full width. X/2 x (3 - YXX) equals X + X x (1 - YXX)/2, so the second step only has to multiply
// X by a small error and add the product to it. A relative error e shrinks to about 1.5 e^2: for Y
// = 1 and X = 0.999, YXX is 0.998001 and the new X is 0.9999985. The flag odd travels in oddff,
// since the place of YXX differs by one bit between odd and even exponents.
std::string vhdl_dp_invsqr_core()
{
    // Delays are written against levels, and prodlevel is the anchor: it is 25 or 26 for device 0
    // and 24 for device 1, and must follow mullatency, because twotwo starts at level 20.
    // deltwotwo brings X from level 17 to prodlevel+1, where multtwotwoff is ready, and deltwothr
    // adds four levels to meet finaladdff. oddff has 25+doublespeed stages, so prodlevel must not
    // exceed that. The final sum takes finaladdff from bit 3 up and uses bit 2 as carry in, which
    // rounds it to 53 bits; the appended zero only fills the port to 54.
    return context_vhdl_dpinv() +
           inverse_banner("--", {"DOUBLE PRECISION INVERSE SQUARE ROOT", "CORE"}, "DP_INVSQR_CORE.VHD",
                          {"Function: 54 bit Inverse Square Root", continued_line("(multiplicative iterative algorithm)")},
                          {}, {"Notes: Latency = 31 + 2*Speed", "1. Output is rounded already, LSB always 0"}) +
           "\nENTITY dp_invsqr_core IS\nGENERIC (\n"
           "         doublespeed : integer := 0; -- 0/1\n"
           "         doubleaccuracy : integer := 0; -- 0/1\n"
           "         device : integer := 0; -- 0 = KRII, 1 = KRIII\n"
           "         synthesize : integer := 1 -- 0/1\n"
           "        );\nPORT (\n"
           "      sysclk : IN STD_LOGIC;\n      reset : IN STD_LOGIC;\n      enable : IN STD_LOGIC;\n"
           "      radicand : IN STD_LOGIC_VECTOR (54 DOWNTO 1);\n"
           "      odd : IN STD_LOGIC;\n\n"
           "      invroot : OUT STD_LOGIC_VECTOR (54 DOWNTO 1)\n"
           "     );\nEND dp_invsqr_core;\n\n"
           "ARCHITECTURE rtl OF dp_invsqr_core IS\n\n"
           "  constant mullatency : positive := doublespeed + 5 - device*(1+doublespeed);\n"
           "  -- level at which the 54 x 54 product arrives\n"
           "  constant prodlevel : positive := 25 + doublespeed - device*(1+doublespeed);\n\n"
           "  signal zerovec : STD_LOGIC_VECTOR (36 DOWNTO 1);\n"
           "  signal oddff : STD_LOGIC_VECTOR (25+doublespeed DOWNTO 1);\n"
           "  signal scalenum, scalenumff : STD_LOGIC_VECTOR (18 DOWNTO 1);\n"
           "  signal guess, scaledguess, guessdel : STD_LOGIC_VECTOR (18 DOWNTO 1);\n"
           "  signal multoneone : STD_LOGIC_VECTOR (36 DOWNTO 1);\n"
           "  signal radicanddel, radicanddeldel : STD_LOGIC_VECTOR (54 DOWNTO 1);\n"
           "  signal multonetwo : STD_LOGIC_VECTOR (37 DOWNTO 1);\n"
           "  signal multonetwoff, suboneff : STD_LOGIC_VECTOR (36 DOWNTO 1);\n"
           "  signal multonethr : STD_LOGIC_VECTOR (37 DOWNTO 1);\n"
           "  signal guessonevec, guessonevecdel, guessonevecdeldel : STD_LOGIC_VECTOR (36 DOWNTO 1);\n"
           "  signal multtwoone : STD_LOGIC_VECTOR (54 DOWNTO 1);\n"
           "  signal multtwotwo : STD_LOGIC_VECTOR (72 DOWNTO 1);\n"
           "  signal multtwotwoff : STD_LOGIC_VECTOR (36 DOWNTO 1);\n"
           "  signal multtwothr : STD_LOGIC_VECTOR (36 DOWNTO 1);\n"
           "  signal finaladdsubff : STD_LOGIC_VECTOR (4 DOWNTO 1);\n"
           "  signal finaladdff : STD_LOGIC_VECTOR (55 DOWNTO 1);\n"
           "  signal finalaa : STD_LOGIC_VECTOR (53 DOWNTO 1);\n"
           "  signal finalnode : STD_LOGIC_VECTOR (53 DOWNTO 1);\n\n" +
           component_declaration("fp_invsqr_est", {"synthesize : integer := 0"},
                                 clocked_ports({"radicand : IN STD_LOGIC_VECTOR (19 DOWNTO 1)",
                                                "invroot : OUT STD_LOGIC_VECTOR (18 DOWNTO 1)"})) +
           vhdl_fxmul_component() + vhdl_delay_component() +
           vhdl_fxadd_component() +
           R"(BEGIN

)" + vhdl_invsqr_seed_stage("", "54 DOWNTO 36", "25+doublespeed", "        multtwotwoff(k) <= '0';\n",
                            DP_INVSQR_MORE_CLEAR, DP_INVSQR_MORE_STEPS) + R"(
  --*********************
  --*** X' = X/2(3-YXX) ***
  --*********************

)" + vhdl_invsqr_first_step("54", "radicanddel(54 DOWNTO 19)") + R"(
  guessonevec <= multonethr(36 DOWNTO 1);

  --*********************
  --*** X' = X/2(3-YXX) ***
  --*********************

  deltwoone: fp_del
  GENERIC MAP (width=>54,pipes=>11)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            aa=>radicanddel,cc=>radicanddeldel);

  deltwotwo: fp_del
  GENERIC MAP (width=>36,pipes=>9+doublespeed-device*(1+doublespeed))
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            aa=>guessonevec,cc=>guessonevecdel);

  deltwothr: fp_del
  GENERIC MAP (width=>36,pipes=>4)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            aa=>guessonevecdel,cc=>guessonevecdeldel);

  -- in level 17, out level 20: XX
  twoone: fp_fxmul
  GENERIC MAP (widthaa=>36,widthbb=>36,widthcc=>54,pipes=>3,
               accuracy=>doubleaccuracy,synthesize=>synthesize)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            dataaa=>guessonevec,databb=>guessonevec,
            result=>multtwoone);

  -- in level 20, out level 25+speed (KRII) or 24 (KRIII): YXX
  twotwo: fp_fxmul
  GENERIC MAP (widthaa=>54,widthbb=>54,widthcc=>72,pipes=>mullatency,
               accuracy=>doubleaccuracy,device=>device,synthesize=>synthesize)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            dataaa=>multtwoone,databb=>radicanddeldel,
            result=>multtwotwo);

  -- in level prodlevel+1, out level prodlevel+4: error times X
  twothr: fp_fxmul
  GENERIC MAP (widthaa=>36,widthbb=>36,widthcc=>36,pipes=>3,synthesize=>synthesize)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            dataaa=>multtwotwoff,databb=>guessonevecdel,
            result=>multtwothr);

  finalaa <= guessonevecdeldel & zerovec(17 DOWNTO 1);

  -- in level prodlevel+5, out level 31+2*speed (KRII) or 30+speed (KRIII)
  final: dp_fxadd
  GENERIC MAP (width=>53,pipes=>doublespeed+1,synthesize=>synthesize)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            aa=>finalaa,bb=>finaladdff(55 DOWNTO 3),carryin=>finaladdff(2),
            cc=>finalnode);

  invroot <= finalnode & '0';

END rtl;

)";
}

// IEEE wrapper around dp_invsqr_core. The core delivers a rounded mantissa, so unlike dp_inv this
// entity has no roundconvert generic and no choice of output stages: one register follows the
// core. It also has no dividebyzeroout port.
std::string vhdl_dp_invsqr()
{
    // expnode corrects the exponent when the core's sum wraps. 5 and 4 share the exponent 1025:
    // 1/sqrt(5) is 1.79 x 2^-2 with exponent 1021, whereas 1/sqrt(4) is 2^-1 with exponent 1022,
    // so NOT(invroot(54)) adds the missing one while the wrapped fraction is already zero. The
    // fraction is taken as invroot(k+1), bits 53 down to 2, which leaves out the leading one and
    // the constant lowest bit. coredepth has to match the latency of the core, because the
    // exponent and the flags are delayed by counts derived from it.
    return signed_context() +
           inverse_wrapper_banner("--", "DP_INVSQR.VHD", "double", "square root (unsigned mantissa)", true,
                                  {"Notes:", "Latency = 31 + 2*doublespeed + ieeeoutput"}) +
           "\nENTITY dp_invsqr IS\nGENERIC (\n"
           "         doubleaccuracy : integer := 0; -- 0 = pruned multiplier, 1 = normal multiplier\n"
           "         doublespeed : integer := 0; -- 0/1\n"
           "         device : integer := 0;\n"
           "         synthesize : integer := 1 -- 0/1\n"
           "        );\nPORT (\n" + IEEE_DOUBLE_INPUTS +
           "      invalidout : OUT STD_LOGIC\n"
           "     );\nEND dp_invsqr;\n\n"
           "ARCHITECTURE rtl OF dp_invsqr IS\n\n"
           "  constant manwidth : positive := 52;\n"
           "  constant expwidth : positive := 11;\n"
           "  constant coredepth : positive := 31 + 2*doublespeed - device*(1+doublespeed);\n\n" +
           vhdl_invsqr_signals("coredepth+1", "54", "manff", "", "coredepth-1") +
           component_declaration("dp_invsqr_core",
                                 {"doublespeed : integer := 0", "doubleaccuracy : integer := 0",
                                  "device : integer := 0", "synthesize : integer := 1"},
                                 clocked_ports({"radicand : IN STD_LOGIC_VECTOR (54 DOWNTO 1)", "odd : IN STD_LOGIC",
                                                "invroot : OUT STD_LOGIC_VECTOR (54 DOWNTO 1)"})) +
           vhdl_invsqr_input("01111111111", "'0'") + R"(  isqr: dp_invsqr_core
  GENERIC MAP (doublespeed=>doublespeed,doubleaccuracy=>doubleaccuracy,
               device=>device,synthesize=>synthesize)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            radicand=>radicand,odd=>oddexponent,
            invroot=>invroot);

)" + vhdl_invsqr_class_trees() + R"(
)" + vhdl_invsqr_output_process("", "coredepth+1", "", "coredepth-1", "1022", "coredepth", "coredepth-2",
                                "        -- does not require rounding, output of core rounded already, LSB always 0\n",
                                "invroot(k+1)") +
           "\n" +
           vhdl_invsqr_outputs("  -- the core's sum reaches 2^53 only for a power of four: its leading bit\n"
                               "  -- then reads 0, and the result is the next power of two\n"
                               "  expnode <= expff(coredepth)(expwidth DOWNTO 1) + (zerovec(expwidth-1 DOWNTO 1) & "
                               "NOT(invroot(54)));\n",
                               "coredepth+1", "coredepth-1") +
           R"(
END rtl;

)";
}

namespace {

// Unlike OUTPUT_STAGE_PORTS this is the whole clause, from "PORT (" to the closing bracket, so it
// can follow an ENTITY line or a GENERIC clause directly. The operands are named mulaa and mulbb
// here, while the behavioural fp_mul54usb calls them aa and bb; port maps cannot be swapped
// between the two.
const char *const MUL54_PORTS =
    "PORT (\n"
    "      sysclk : IN STD_LOGIC;\n      reset : IN STD_LOGIC;\n      enable : IN STD_LOGIC;\n"
    "      mulaa, mulbb : IN STD_LOGIC_VECTOR (54 DOWNTO 1);\n"
    "      mulcc : OUT STD_LOGIC_VECTOR (72 DOWNTO 1)\n     );\n";

// The four-cycle 54 x 54 multipliers of the Korvel III class: one
// device multiplier whose 72-bit result port carries the top of the
// product.  The pruned form keeps every partial product.
std::string four_cycle_mul54(const std::string &entity, const std::string &function)
{
    // The context is spelled out with the lpm library and without an arithmetic package, because
    // the architecture instantiates a device multiplier and uses no vector operators. 72 is the
    // result width asked of that multiplier and has to equal the width of mulcc in MUL54_PORTS; of
    // the 108-bit product the lowest 36 bits are never brought out. The entity name is used for
    // the ENTITY line, the END line and the architecture, and in upper case for the file name in
    // the banner.
    return "\nLIBRARY ieee;\nLIBRARY lpm;\nUSE lpm.all;\nUSE ieee.std_logic_1164.all;\n\n" +
           inverse_banner("--", {LIBRARY_TITLE_TEXT}, to_upper_case(entity) + ".VHD",
                          {"Function: 4 pipeline stage unsigned 54", continued_line("bit multiplier, 72 bit output"),
                           function}) +
           "\nENTITY " + entity + " IS\n" + MUL54_PORTS + "END " + entity + ";\n\n" +
           vhdl_lpm_mul54_architecture(entity, 72);
}

}  // namespace

// Differs from fp_mul54us_38s only in its name and banner text; both names must exist because the
// selector refers to each of them.
std::string vhdl_fp_mul54us_3xs() { return four_cycle_mul54("fp_mul54us_3xs", "3XS: Korvel 3, synthesizeable"); }

// Counterpart of fp_mul54us_3xs under the name used for the other accuracy setting.
std::string vhdl_fp_mul54us_38s()
{
    // Going through the same builder guarantees that both entities have equal ports, latency and
    // product bits, so switching accuracy on this device class changes neither timing nor result.
    return four_cycle_mul54("fp_mul54us_38s", "38S: Korvel 3, synthesizeable, not pruned");
}

// The pruned Korvel II form: the nine-multiplier core, whose upper 72
// bits are exact.
std::string vhdl_fp_mul54us_28s()
{
    // This entity holds no logic of its own: it passes ports and the latency generic straight to
    // fp_mul54us_29s, so its result and delay are those of that core. The component declaration
    // repeats the ports of MUL54_PORTS and has to stay in step with the core's entity. latency is
    // handed on explicitly, since otherwise the core would fall back to its default of 5 even when
    // 6 is asked for here.
    return context_vhdl_dpinv() +
           inverse_banner("--", {LIBRARY_TITLE_TEXT}, "FP_MUL54US_28S.VHD",
                          {"Function: 5/6 pipeline stage unsigned 54", continued_line("bit multiplier, 72 bit output"),
                           "28S: Korvel 2, synthesizeable, not pruned"}) +
           "\nENTITY fp_mul54us_28s IS\nGENERIC (latency : positive := 5); -- 5 or 6\n" + MUL54_PORTS +
           "END fp_mul54us_28s;\n\n"
           "ARCHITECTURE syn OF fp_mul54us_28s IS\n\n" +
           component_declaration("fp_mul54us_29s", {"latency : positive := 5"},
                                 clocked_ports({"mulaa, mulbb : IN STD_LOGIC_VECTOR (54 DOWNTO 1)",
                                                "mulcc : OUT STD_LOGIC_VECTOR (72 DOWNTO 1)"})) +
           "BEGIN\n\n"
           "  mulcore: fp_mul54us_29s\n  GENERIC MAP (latency=>latency)\n"
           "  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n"
           "            mulaa=>mulaa,mulbb=>mulbb,\n            mulcc=>mulcc);\n\n"
           "END syn;\n\n";
}

// The behavioural 54 x 54 multiplier: operands registered, then the upper
// 72 bits of the product through latency - 1 registers.  Neither the
// device class nor pruning changes the result.
std::string vhdl_fp_mul54usb()
{
    // The delay is one operand register plus latency - 1 stages of mulff: with latency = 5 the
    // product is captured in mulff(1) at the second clock and leaves mulff(4) after the fifth.
    // latency must be at least 2, or the array would have no element to capture it. Bits 108 down
    // to 37 are kept, so the lower 36 are cut off without rounding. The operands have to be
    // multiplied as unsigned numbers, because bit 54 is a mantissa's leading one and not a sign.
    // device and prune are accepted so that a generic map can set them, but nothing in the
    // architecture reads them.
    return context_vhdl_dpinv() +
           inverse_banner("--", {LIBRARY_TITLE_TEXT}, "FP_MUL54USB.VHD",
                          {"Function: 4/5/6 pipeline stage unsigned 54", continued_line("bit multiplier, 72 bit output"),
                           continued_line("(behavioral)")}) +
           "\nENTITY fp_mul54usb IS\nGENERIC (\n"
           "         latency : positive := 5; -- 4, 5 or 6\n"
           "         device : integer := 0; -- 0 = KRII, 1 = KRIII/IV\n"
           "         prune : integer := 0 -- 0 = pruned multiplier, 1 = normal multiplier\n"
           "        );\nPORT (\n"
           "      sysclk : IN STD_LOGIC;\n      reset : IN STD_LOGIC;\n      enable : IN STD_LOGIC;\n"
           "      aa, bb : IN STD_LOGIC_VECTOR (54 DOWNTO 1);\n"
           "      cc : OUT STD_LOGIC_VECTOR (72 DOWNTO 1)\n     );\nEND fp_mul54usb;\n\n"
           "ARCHITECTURE rtl OF fp_mul54usb IS\n\n"
           "  type pipetype IS ARRAY (latency-1 DOWNTO 1) OF STD_LOGIC_VECTOR (72 DOWNTO 1);\n\n"
           "  signal aaff, bbff : STD_LOGIC_VECTOR (54 DOWNTO 1);\n"
           "  signal mulnode : STD_LOGIC_VECTOR (108 DOWNTO 1);\n"
           "  signal mulff : pipetype;\n\n"
           "BEGIN\n\n"
           "  mulnode <= aaff * bbff;\n\n"
           "  pma: PROCESS (sysclk, reset)\n  BEGIN\n    IF (reset = '1') THEN\n"
           "      aaff <= conv_std_logic_vector (0,54);\n"
           "      bbff <= conv_std_logic_vector (0,54);\n"
           "      FOR k IN 1 TO latency-1 LOOP\n        mulff(k) <= conv_std_logic_vector (0,72);\n      END LOOP;\n"
           "    ELSIF (rising_edge(sysclk)) THEN\n      IF (enable = '1') THEN\n"
           "        aaff <= aa;\n        bbff <= bb;\n"
           "        mulff(1) <= mulnode(108 DOWNTO 37);\n"
           "        FOR k IN 2 TO latency-1 LOOP\n          mulff(k) <= mulff(k-1);\n        END LOOP;\n"
           "      END IF;\n    END IF;\n  END PROCESS;\n\n"
           "  cc <= mulff(latency-1);\n\nEND rtl;\n\n";
}

}  // namespace mrvfpc_lib
