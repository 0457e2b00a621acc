// VHDL cores of the inverse section that give IEEE single results: the
// divider output stages, the reciprocal and the inverse square root, each
// a 36-bit core refining a table estimate by one Newton-Raphson step and a
// wrapper that carries the exponent, sign and special values beside it.
#include "tzl_mrvfpc_lib_inv_text.h"
#include "tzl_mrvfpc_lib_text.h"

namespace mrvfpc_lib {
namespace {

// Assembles the source of VHDL entities as strings: some functions return a whole design unit,
// others return fragments that those units splice in at a fixed place. The pieces meet only
// through signal names and pipeline levels, so a signal renamed or a delay changed in one fragment
// has to be followed in the others. In the generated hardware, a wrapper feeds the mantissa to its
// core while shift registers carry the sign, exponent and operand class flags alongside. These
// paths meet again at the output registers, where the flags override the computed result. The
// reciprocal wrapper leaves that last part to fp_divrnd, while the inverse square root wrapper
// rounds and selects in its own process.
std::string context_vhdl_invcore() { return std::string("\n") + IEEE_CONTEXT + "\n"; }

// Opens the port lists written here. The last line ends in a semicolon, so at least one more port
// has to follow. In the processes shown, reset clears the registers asynchronously and enable
// gates their loads, so a low enable holds the whole pipeline in step rather than letting one path
// run ahead.
const char *const VHDL_INVCORE_CLOCK_PORTS =
    "      sysclk : IN STD_LOGIC;\n"
    "      reset : IN STD_LOGIC;\n"
    "      enable : IN STD_LOGIC;\n";

// The single inverse square root wrapper's rounding: its registers'
// clearing and next values.
const char *const SINGLE_INVSQR_MAN_CLEAR = "        roundff(k) <= '0';\n";
// Goes outside the loops of the reset branch because roundcarryff is a single bit, whereas the
// roundff line above is spliced inside the loop over k.
const char *const SINGLE_INVSQR_CARRY_CLEAR = "      roundcarryff <= '0';\n";
// Bits 35 to 13 are the 23 fraction bits and bit 12 is the first bit dropped; bit 36, the leading
// one, is left out. The sum is 23 bits wide and wraps to zero when bits 35 to 12 are all ones.
// roundcarryff is loaded on the same edge, so the exponent correction arrives together with the
// wrapped mantissa.
const char *const SINGLE_INVSQR_ROUNDING = R"(        -- round to nearest, a tie rounding up
        roundff <= invroot(35 DOWNTO 13) + (zerovec(manwidth-1 DOWNTO 1) & invroot(12));
        roundcarryff <= roundcarrynode(manwidth+1);
)";

// The IEEE single ports of the reciprocal and the inverse square root.
std::string ieee_ports(bool divide_flag)
{
    // VHDL allows no semicolon after the last port, so the flag selects the whole tail of the list
    // rather than appending a line to it. With true, invalidout gets a semicolon and
    // dividebyzeroout closes the list; with false, invalidout closes it.
    return std::string("PORT (\n") + VHDL_INVCORE_CLOCK_PORTS +
           "      signin : IN STD_LOGIC;\n"
           "      exponentin : IN STD_LOGIC_VECTOR (8 DOWNTO 1);\n"
           "      mantissain : IN STD_LOGIC_VECTOR (23 DOWNTO 1);\n\n"
           "      signout : OUT STD_LOGIC;\n"
           "      exponentout : OUT STD_LOGIC_VECTOR (8 DOWNTO 1);\n"
           "      mantissaout : OUT STD_LOGIC_VECTOR (23 DOWNTO 1);\n"
           "      nanout : OUT STD_LOGIC;\n" +
           (divide_flag ? "      invalidout : OUT STD_LOGIC;\n      dividebyzeroout : OUT STD_LOGIC\n"
                        : "      invalidout : OUT STD_LOGIC\n") +
           "     );\n";
}

}  // namespace

// The rounding output stage of a divider: the fraction plus its round
// bit, a carry out of the fraction raising the exponent, then NaN,
// infinity (or a zero divisor) and zero.  The pipelined form registers
// its inputs first.
std::string vhdl_rounding_stage(const std::string &entity, const std::string &title, const std::string &file,
                                int expwidth, int manwidth, bool pipe)
{
    // Used only in the text of a generated VHDL comment; the hardware finds the same limit with an
    // AND over the exponent bits. For expwidth 8 this is 255.
    const std::string largest = std::to_string((1 << expwidth) - 1);
    // The overflow chain is the AND of the fraction and round bit, which is exactly when the
    // rounded sum wraps to zero; the registered carry then lifts exponent 254 to 255, giving
    // infinity. The masks are formed from the first-stage registers, and the OR comes after the
    // AND, so the forced ones win. Exponent 256 has its low eight bits zero and raises both
    // zerogen and infinitygen, yet still gives 255. For -1 the low bits are all ones, but the top
    // bit blocks infinitygen and the result is zero. NaN sets mantissa and exponent to all ones,
    // whatever else is raised.
    std::string body = R"(BEGIN

  gzv: FOR k IN 1 TO manwidth GENERATE
    zerovec(k) <= '0';
  END GENERATE;

  roundmantissanode <= mantissadiv(manwidth+1 DOWNTO 2) + (zerovec(manwidth-1 DOWNTO 1) & mantissadiv(1));

  --*** PREDICT MANTISSA OVERFLOW ***
  overflowbitnode(1) <= mantissadiv(1);
  gob: FOR k IN 2 TO manwidth+1 GENERATE
    overflowbitnode(k) <= overflowbitnode(k-1) AND mantissadiv(k);
  END GENERATE;

  pra: PROCESS (sysclk, reset)
  BEGIN
    IF (reset = '1') THEN
      signff <= "00";
      nanff <= "00";
      dividebyzeroff <= "00";
      FOR k IN 1 TO manwidth LOOP
        mantissaoneff(k) <= '0';
        mantissaff(k) <= '0';
      END LOOP;
      FOR k IN 1 TO expwidth+2 LOOP
        exponentoneff(k) <= '0';
      END LOOP;
      FOR k IN 1 TO expwidth LOOP
        exponenttwoff(k) <= '0';
      END LOOP;
      manoverflowff <= '0';
    ELSIF (rising_edge(sysclk)) THEN
      IF (enable = '1') THEN
        signff(1) <= signin;
        signff(2) <= signff(1);
        nanff(1) <= nanin;
        nanff(2) <= nanff(1);
        dividebyzeroff(1) <= dividebyzeroin;
        dividebyzeroff(2) <= dividebyzeroff(1);
        mantissaoneff <= roundmantissanode;
        FOR k IN 1 TO manwidth LOOP
          mantissaff(k) <= (mantissaoneff(k) AND NOT(setmanzero)) OR setmanmax;
        END LOOP;
        exponentoneff <= exponentdiv;
        manoverflowff <= overflowbitnode(manwidth+1);
        FOR k IN 1 TO expwidth LOOP
          exponenttwoff(k) <= (exponentnode(k) AND NOT(setexpzero)) OR setexpmax;
        END LOOP;
      END IF;
    END IF;
  END PROCESS;

  exponentnode <= exponentoneff + (zerovec(expwidth+1 DOWNTO 1) & manoverflowff);

  expmaxnode(1) <= exponentnode(1);
  expzeronode(1) <= exponentnode(1);
  gxa: FOR k IN 2 TO expwidth GENERATE
    expmaxnode(k) <= expmaxnode(k-1) AND exponentnode(k);
    expzeronode(k) <= expzeronode(k-1) OR exponentnode(k);
  END GENERATE;

  -- )" + largest + R"( or more and not negative
  infinitygen <= (expmaxnode(expwidth) AND NOT(exponentnode(expwidth+2))) OR
                 (exponentnode(expwidth+1) AND NOT(exponentnode(expwidth+2)));
  -- zero or negative
  zerogen <= NOT(expzeronode(expwidth)) OR exponentnode(expwidth+2);

  setmanzero <= infinitygen OR zerogen OR dividebyzeroff(1);
  setmanmax <= nanff(1);
  setexpzero <= zerogen;
  setexpmax <= nanff(1) OR infinitygen OR dividebyzeroff(1);

  --*** OUTPUTS ***
  signout <= signff(2);
  exponentout <= exponenttwoff;
  mantissaout <= mantissaff;
  nanout <= nanff(2);
  invalidout <= nanff(2);
  dividebyzeroout <= dividebyzeroff(2);

END rtl;

)";
    // Stays empty in the form without input registers, so the declarations joined in below add
    // nothing there.
    std::string registered_inputs;
    // The renaming has to come before the new process is inserted. That process reads the ports
    // under their own names, and a later replacement would make its registers load from
    // themselves.
    if (pipe) {
        // Every use of these ports in the body then reads the registered copy, including the
        // rounding sum and the overflow chain. All five are delayed together, so sign, exponent,
        // mantissa and flags still belong to the same operand. The entity's port list is built
        // separately and keeps the plain names.
        for (const char *port : {"signin", "exponentdiv", "mantissadiv", "nanin", "dividebyzeroin"})
            body = replace_all(body, port, std::string(port) + "ff");
        // The first stage only registers the inputs.
        registered_inputs =
            "  signal signinff, naninff, dividebyzeroinff : STD_LOGIC;\n"
            "  signal exponentdivff : STD_LOGIC_VECTOR (expwidth+2 DOWNTO 1);\n"
            "  signal mantissadivff : STD_LOGIC_VECTOR (manwidth+1 DOWNTO 1);\n";
        // The search text occurs once in the body, as the label of the main process. The inserted
        // text ends with that same label, so the rest of the original process header, its
        // sensitivity list, still follows on.
        body = replace_all(body, "\n  pra: PROCESS", R"(
  pin: PROCESS (sysclk, reset)
  BEGIN
    IF (reset = '1') THEN
      signinff <= '0';
      naninff <= '0';
      dividebyzeroinff <= '0';
      FOR k IN 1 TO expwidth+2 LOOP
        exponentdivff(k) <= '0';
      END LOOP;
      FOR k IN 1 TO manwidth+1 LOOP
        mantissadivff(k) <= '0';
      END LOOP;
    ELSIF (rising_edge(sysclk)) THEN
      IF (enable = '1') THEN
        signinff <= signin;
        naninff <= nanin;
        dividebyzeroinff <= dividebyzeroin;
        exponentdivff <= exponentdiv;
        mantissadivff <= mantissadiv;
      END IF;
    END IF;
  END PROCESS;

  pra: PROCESS)");
    }
    // Writes widths as numbers because expwidth and manwidth are constants of the architecture and
    // cannot be seen from the entity's port list. For example, vector(10) gives STD_LOGIC_VECTOR
    // (10 DOWNTO 1).
    auto vector = [](int width) { return "STD_LOGIC_VECTOR (" + std::to_string(width) + " DOWNTO 1)"; };
    // The exponent input has two bits more than the result: the top one marks a negative value,
    // the next one values of 2^expwidth and above. The mantissa input has one extra low bit for
    // rounding. With 8 and 23 the inputs are 10 and 24 bits, the widths the fp_divrnd component in
    // vhdl_fp_inv declares. The architecture repeats both widths as constants, so the body can be
    // the same text for any format.
    return context_vhdl_invcore() +
           inverse_banner("--", {title}, file, {"Function: Output Stage, Rounding"}, {},
                          {pipe ? "Notes: Latency = 3" : "Notes: Latency = 2"}) +
           "\nENTITY " + entity + " IS\nPORT (\n" + VHDL_INVCORE_CLOCK_PORTS +
           "      signin : IN STD_LOGIC;\n"
           "      exponentdiv : IN " + vector(expwidth + 2) + ";\n"
           "      mantissadiv : IN " + vector(manwidth + 1) + "; -- includes roundbit\n"
           "      nanin : IN STD_LOGIC;\n"
           "      dividebyzeroin : IN STD_LOGIC;\n\n"
           "      signout : OUT STD_LOGIC;\n"
           "      exponentout : OUT " + vector(expwidth) + ";\n"
           "      mantissaout : OUT " + vector(manwidth) + ";\n"
           "      nanout : OUT STD_LOGIC;\n"
           "      invalidout : OUT STD_LOGIC;\n"
           "      dividebyzeroout : OUT STD_LOGIC\n"
           "     );\nEND " + entity + ";\n\n" +
           "ARCHITECTURE rtl OF " + entity + " IS\n\n"
           "  constant expwidth : positive := " + std::to_string(expwidth) + ";\n"
           "  constant manwidth : positive := " + std::to_string(manwidth) + ";\n\n"
           "  signal zerovec : STD_LOGIC_VECTOR (manwidth DOWNTO 1);\n" + registered_inputs +
           "  signal signff, nanff, dividebyzeroff : STD_LOGIC_VECTOR (2 DOWNTO 1);\n"
           "  signal roundmantissanode : STD_LOGIC_VECTOR (manwidth DOWNTO 1);\n"
           "  signal mantissaoneff, mantissaff : STD_LOGIC_VECTOR (manwidth DOWNTO 1);\n"
           "  signal exponentnode : STD_LOGIC_VECTOR (expwidth+2 DOWNTO 1);\n"
           "  signal exponentoneff : STD_LOGIC_VECTOR (expwidth+2 DOWNTO 1);\n"
           "  signal exponenttwoff : STD_LOGIC_VECTOR (expwidth DOWNTO 1);\n"
           "  signal overflowbitnode : STD_LOGIC_VECTOR (manwidth+1 DOWNTO 1);\n"
           "  signal manoverflowff : STD_LOGIC;\n"
           "  signal expmaxnode, expzeronode : STD_LOGIC_VECTOR (expwidth DOWNTO 1);\n"
           "  signal infinitygen, zerogen : STD_LOGIC;\n"
           "  signal setmanzero, setmanmax, setexpzero, setexpmax : STD_LOGIC;\n\n" + body;
}

// The single precision output stage that vhdl_fp_inv instantiates by name. The entity name, port
// names and widths have to stay equal to the component declaration there.
std::string vhdl_fp_divrnd()
{
    // Passing false leaves out the input registers: rounding works directly on the inputs, and the
    // result takes two enabled clock edges.
    return vhdl_rounding_stage("fp_divrnd", "SINGLE PRECISION DIVIDER - OUTPUT STAGE", "FP_DIVRND.VHD", 8, 23, false);
}

// Builds a one-cycle output stage that drops the round bit instead of adding it. With no addition
// there is no carry into the exponent, so special values can be decided from the inputs directly
// and one register is enough.
std::string vhdl_nfx_divnornd()
{
    // The helper texts fix the order here. vhdl_nornd_special_values opens with declarations and
    // contains BEGIN, so signff has to be declared before it and the setexpmax line has to follow
    // it. vhdl_nornd_result starts at ELSIF, so the process and its reset branch are opened here
    // first. satin forces exponent all ones with a zero mantissa and zipin forces zero; if both
    // are set, the exponent is still all ones because setexpmax is applied last.
    return context_vhdl_invcore() +
           inverse_banner("--", {COMPILER_TITLE}, "NFX_DIVNORND.VHD", {"Function: Output Stage, No Rounding"}, {},
                          {"Notes: Latency = 1"}) +
           "\nENTITY nfx_divnornd IS\nPORT (\n" + VHDL_INVCORE_CLOCK_PORTS +
           "      signin : IN STD_LOGIC;\n"
           "      exponentin : IN STD_LOGIC_VECTOR (13 DOWNTO 1);\n"
           "      mantissain : IN STD_LOGIC_VECTOR (53 DOWNTO 1); -- includes roundbit\n"
           "      satin, zipin, nanin : IN STD_LOGIC;\n\n"
           "      signout : OUT STD_LOGIC;\n"
           "      exponentout : OUT STD_LOGIC_VECTOR (11 DOWNTO 1);\n"
           "      mantissaout : OUT STD_LOGIC_VECTOR (52 DOWNTO 1)\n"
           "     );\nEND nfx_divnornd;\n\n"
           R"(ARCHITECTURE rtl OF nfx_divnornd IS

  constant expwidth : positive := 11;
  constant manwidth : positive := 52;

  signal signff : STD_LOGIC;
)" + vhdl_nornd_special_values("exponentin", "satin OR\n                 ", "zipin OR ",
                               "") + R"(  setexpmax <= infinitygen OR nanin;

  pra: PROCESS (sysclk, reset)
  BEGIN
    IF (reset = '1') THEN
      signff <= '0';
      FOR k IN 1 TO expwidth LOOP
        exponentff(k) <= '0';
      END LOOP;
      FOR k IN 1 TO manwidth LOOP
        mantissaff(k) <= '0';
      END LOOP;
)" + vhdl_nornd_result("", "mantissain", "exponentin") + R"(
END rtl;

)";
}

// Computes the quotient as g * (2 - d * g), where g is the 18-bit table estimate and d the
// divisor. If g is off by a relative error e, d * g is 1 + e and the result is off by about e
// squared, so one step roughly doubles the number of correct bits.
std::string vhdl_fp_inv_core()
{
    // The seed is read at level 5, the scaling multiplier takes 3 cycles to level 8 and the
    // subtraction one more to level 9. guessone is therefore delayed by 4 so that both factors of
    // the last product belong to the same divisor, and 3 more cycles give the latency of 12. The
    // subtraction is 2^36 minus the scaled divisor, so the value 1 is 2^35. Bit 37 is set only if
    // the product is zero, which is why the multiplier can take just the low 36 bits. The seed is
    // addressed by divisor bits 36 to 18, the 19 bits its port expects.
    return context_vhdl_invcore() +
           inverse_banner("--", {"SINGLE PRECISION INVERSE - CORE"}, "FP_INV_CORE.VHD",
                          {"Function: 36 bit Inverse", continued_line("(multiplicative iterative algorithm)")}, {},
                          {"Notes: Latency = 12"}) +
           "\nENTITY fp_inv_core IS\nGENERIC (synthesize : integer := 1);\nPORT (\n" + VHDL_INVCORE_CLOCK_PORTS +
           "      divisor : IN STD_LOGIC_VECTOR (36 DOWNTO 1);\n\n"
           "      quotient : OUT STD_LOGIC_VECTOR (36 DOWNTO 1)\n"
           "     );\nEND fp_inv_core;\n\n"
           "ARCHITECTURE rtl OF fp_inv_core IS\n\n"
           "  signal zerovec : STD_LOGIC_VECTOR (36 DOWNTO 1);\n"
           "  signal guessone : STD_LOGIC_VECTOR (18 DOWNTO 1);\n"
           "  signal guessonedel : STD_LOGIC_VECTOR (18 DOWNTO 1);\n"
           "  signal divisordel : STD_LOGIC_VECTOR (36 DOWNTO 1);\n"
           "  signal scalemulone : STD_LOGIC_VECTOR (36 DOWNTO 1);\n"
           "  signal absoluteff : STD_LOGIC_VECTOR (37 DOWNTO 1);\n"
           "  signal quotientnode : STD_LOGIC_VECTOR (36 DOWNTO 1);\n\n" +
           component_declaration("fp_div_est", {},
                                 clocked_ports({"divisor : IN STD_LOGIC_VECTOR (19 DOWNTO 1)",
                                                "invdivisor : OUT STD_LOGIC_VECTOR (18 DOWNTO 1)"})) +
           vhdl_fxmul_component() + vhdl_delay_component() +
           R"(BEGIN

)" + vhdl_inv_scaled_divisor("36", "36 DOWNTO 18", "8", "3", "scalemulone") + R"(
  -- level 9: 2 - scaled denominator
  pna: PROCESS (sysclk, reset)
  BEGIN
    IF (reset = '1') THEN
      FOR k IN 1 TO 37 LOOP
        absoluteff(k) <= '0';
      END LOOP;
    ELSIF (rising_edge(sysclk)) THEN
      IF (enable = '1') THEN
        absoluteff <= ('1' & zerovec(36 DOWNTO 1)) - ('0' & scalemulone);
      END IF;
    END IF;
  END PROCESS;

  deloneone: fp_del
  GENERIC MAP (width=>18,pipes=>4)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            aa=>guessone,cc=>guessonedel);

  -- in level 9, out level 12
  muloneone: fp_fxmul
  GENERIC MAP (widthaa=>36,widthbb=>18,widthcc=>36,pipes=>3,synthesize=>synthesize)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            dataaa=>absoluteff(36 DOWNTO 1),databb=>guessonedel,
            result=>quotientnode);

  quotient <= quotientnode;

END rtl;

)";
}

// Builds the single precision reciprocal. The core sees only the mantissa with its leading one;
// the exponent is computed beside it as 253 - e, and fp_divrnd then rounds and applies the special
// values. Taking 3.0, e is 128 and the exponent becomes 125, matching 1/3 = 1.333 * 2^-2.
std::string vhdl_fp_inv()
{
    // The paths align at level 12, when the quotient appears. The sign passes 12 registers, the
    // exponent one input register plus 11 of expff, and the flags two registers plus 10 of zeroff
    // or nanff. Changing coredepth alone would therefore not keep them in step with the core.
    // Quotient bits 34 to 12 are the fraction and bit 11 the round bit, with bit 35 as the omitted
    // leading one. Infinity needs no flag: e = 255 gives -2, which fp_divrnd flushes to zero,
    // while a nonzero mantissa raises nanff and wins.
    return std::string("\n") + SIGNED_ARITH_CONTEXT + "\n" +
           inverse_wrapper_banner("--", "NFX_INV1X.VHD", "single", "unsigned mantissa", false,
                                  {"Notes:", "Latency = 13 (X)", "Latency = 13 (F)",
                                   "Latency = 13 + roundconvert (ieee)"}) +
           "\nENTITY fp_inv IS\nGENERIC (synthesize : integer := 1);\n" + ieee_ports(true) + "END fp_inv;\n\n"
           "ARCHITECTURE div OF fp_inv IS\n\n"
           "  constant expwidth : positive := 8;\n"
           "  constant manwidth : positive := 23;\n"
           "  constant coredepth : positive := 12;\n\n"
           "  type expfftype IS ARRAY (coredepth-1 DOWNTO 1) OF STD_LOGIC_VECTOR (expwidth+2 DOWNTO 1);\n\n"
           "  signal zerovec : STD_LOGIC_VECTOR (manwidth DOWNTO 1);\n"
           "  signal offset : STD_LOGIC_VECTOR (expwidth+2 DOWNTO 1);\n"
           "  signal divisornode : STD_LOGIC_VECTOR (36 DOWNTO 1);\n"
           "  signal quotientnode : STD_LOGIC_VECTOR (36 DOWNTO 1);\n"
           "  signal signff : STD_LOGIC_VECTOR (coredepth DOWNTO 1);\n"
           "  signal mantissainff : STD_LOGIC_VECTOR (manwidth DOWNTO 1);\n"
           "  signal exponentinff : STD_LOGIC_VECTOR (expwidth DOWNTO 1);\n"
           "  signal expff : expfftype;\n"
           "  signal manornode, expornode, expandnode : STD_LOGIC_VECTOR (manwidth DOWNTO 1);\n"
           "  signal manorff, exporff, expandff : STD_LOGIC;\n"
           "  signal zeroff, nanff : STD_LOGIC_VECTOR (coredepth-2 DOWNTO 1);\n\n" +
           component_declaration("fp_inv_core", {"synthesize : integer := 1"},
                                 clocked_ports({"divisor : IN STD_LOGIC_VECTOR (36 DOWNTO 1)",
                                                "quotient : OUT STD_LOGIC_VECTOR (36 DOWNTO 1)"})) +
           component_declaration(
               "fp_divrnd", {},
               clocked_ports({"signin : IN STD_LOGIC", "exponentdiv : IN STD_LOGIC_VECTOR (10 DOWNTO 1)",
                              "mantissadiv : IN STD_LOGIC_VECTOR (24 DOWNTO 1)", "nanin : IN STD_LOGIC",
                              "dividebyzeroin : IN STD_LOGIC", "signout : OUT STD_LOGIC",
                              "exponentout : OUT STD_LOGIC_VECTOR (8 DOWNTO 1)",
                              "mantissaout : OUT STD_LOGIC_VECTOR (23 DOWNTO 1)", "nanout : OUT STD_LOGIC",
                              "invalidout : OUT STD_LOGIC", "dividebyzeroout : OUT STD_LOGIC"})) +
           R"(BEGIN

  gza: FOR k IN 1 TO manwidth GENERATE
    zerovec(k) <= '0';
  END GENERATE;

  offset <= "0001111111";

  divisornode <= '1' & mantissain & zerovec(12 DOWNTO 1);

  invcore: fp_inv_core
  GENERIC MAP (synthesize=>synthesize)
)" + vhdl_inverse_process_head() + R"(      FOR k IN 1 TO coredepth LOOP
        signff(k) <= '0';
      END LOOP;
)" + vhdl_inverse_exponent_clear("expff", "") + R"(      FOR k IN 1 TO coredepth-2 LOOP
        zeroff(k) <= '0';
        nanff(k) <= '0';
      END LOOP;
    ELSIF (rising_edge(sysclk)) THEN
      IF (enable = '1') THEN
        signff(1) <= signin;
        FOR k IN 2 TO coredepth LOOP
          signff(k) <= signff(k-1);
        END LOOP;
        mantissainff <= mantissain;
        exponentinff <= exponentin;
)" + vhdl_inverse_exponent_steps("expff", "offset", "254", "inverse always less than 1, decrement exponent") +
           R"(        -- a denormal operand is a zero of its sign, as elsewhere in the datapath
        zeroff(1) <= NOT(exporff);
        nanff(1) <= manorff AND expandff;
        FOR k IN 2 TO coredepth-2 LOOP
          zeroff(k) <= zeroff(k-1);
          nanff(k) <= nanff(k-1);
        END LOOP;
      END IF;
    END IF;
  END PROCESS;

)" + vhdl_inverse_class_trees() + R"(
  rndout: fp_divrnd
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            signin=>signff(coredepth),
            exponentdiv=>expff(coredepth-1)(expwidth+2 DOWNTO 1),
            mantissadiv=>quotientnode(34 DOWNTO 11),
            nanin=>nanff(coredepth-2),
            dividebyzeroin=>zeroff(coredepth-2),
            signout=>signout,exponentout=>exponentout,mantissaout=>mantissaout,
            nanout=>nanout,invalidout=>invalidout,dividebyzeroout=>dividebyzeroout);

END div;

)";
}

// Builds the inverse square root core, which refines a table estimate X of 1/sqrt(Y) by
// multiplying it by (3 - YXX)/2. An odd exponent is handled inside by scaling the estimate, so the
// wrapper passes just the mantissa and one odd bit.
std::string vhdl_fp_invsqr_core()
{
    // The body is two shared fragments that depend on each other. The seed stage declares nothing
    // itself and registers multonetwoff and suboneff, which the first step computes from and
    // feeds, so the signals declared here have to keep those names and widths. The empty arguments
    // leave out extra registers. oddff is 12 deep because its last bit is read when the level 12
    // product arrives. Only 36 of the 37 bits of the last product leave the core.
    return context_vhdl_invcore() +
           inverse_banner("--", {"SINGLE PRECISION INVERSE SQUARE ROOT", "CORE"}, "FP_INVSQR_CORE.VHD",
                          {"Function: 36 bit Inverse Square Root", continued_line("(multiplicative iterative algorithm)")},
                          {}, {"Notes: Latency = 17"}) +
           "\nENTITY fp_invsqr_core IS\nGENERIC (synthesize : integer := 1); -- 0/1\nPORT (\n" + VHDL_INVCORE_CLOCK_PORTS +
           "      radicand : IN STD_LOGIC_VECTOR (36 DOWNTO 1);\n"
           "      odd : IN STD_LOGIC;\n\n"
           "      invroot : OUT STD_LOGIC_VECTOR (36 DOWNTO 1)\n"
           "     );\nEND fp_invsqr_core;\n\n"
           "ARCHITECTURE rtl OF fp_invsqr_core IS\n\n"
           "  signal zerovec : STD_LOGIC_VECTOR (36 DOWNTO 1);\n"
           "  signal oddff : STD_LOGIC_VECTOR (12 DOWNTO 1);\n"
           "  signal scalenum, scalenumff : STD_LOGIC_VECTOR (18 DOWNTO 1);\n"
           "  signal guess, scaledguess, guessdel : STD_LOGIC_VECTOR (18 DOWNTO 1);\n"
           "  signal multoneone, radicanddel : STD_LOGIC_VECTOR (36 DOWNTO 1);\n"
           "  signal multonetwo : STD_LOGIC_VECTOR (37 DOWNTO 1);\n"
           "  signal multonetwoff, suboneff : STD_LOGIC_VECTOR (36 DOWNTO 1);\n"
           "  signal multonethr : STD_LOGIC_VECTOR (37 DOWNTO 1);\n\n" +
           component_declaration("fp_invsqr_est", {"synthesize : integer := 0"},
                                 clocked_ports({"radicand : IN STD_LOGIC_VECTOR (19 DOWNTO 1)",
                                                "invroot : OUT STD_LOGIC_VECTOR (18 DOWNTO 1)"})) +
           vhdl_fxmul_component() + vhdl_delay_component() +
           R"(BEGIN

)" + vhdl_invsqr_seed_stage("\n  -- X' = X/2(3-YXX)\n", "36 DOWNTO 18", "12", "", "", "") + R"(
)" + vhdl_invsqr_first_step("36", "radicanddel") + R"(
  invroot <= multonethr(36 DOWNTO 1);

END rtl;

)";
}

// Builds the single precision inverse square root with its rounding and special values in one
// process. The core takes 17 levels, rounding adds level 18 and the selection of the final result
// level 19, hence the sign and exponent depth of coredepth+2.
std::string vhdl_fp_invsqr()
{
    // The index arguments describe one schedule and have to change together. At level 18, roundff,
    // roundcarryff and expff(coredepth+1) are valid, and the flags for the same operand have
    // reached index coredepth-1, since they start two registers after the input. They steer the
    // registers loaded at level 19, where nanff(coredepth) then drives the NaN output.
    // roundcarrynode covers 24 bits, from invroot(12) up to invroot(35), so its last bit is one
    // only when the rounded fraction wraps to zero.
    return context_vhdl_invcore() +
           inverse_wrapper_banner("--", "NFX_INVSQR1X.VHD", "single", "square root", true,
                                  {"Notes:", "Latency = 17 + ieeeoutput"}) +
           "\nENTITY fp_invsqr IS\nGENERIC (synthesize : integer := 1);\n" + ieee_ports(false) + "END fp_invsqr;\n\n"
           "ARCHITECTURE srt OF fp_invsqr IS\n\n"
           "  constant manwidth : positive := 23;\n"
           "  constant expwidth : positive := 8;\n"
           "  constant coredepth : positive := 17;\n\n" +
           vhdl_invsqr_signals("coredepth+2", "36", "roundff, manff",
                               "  signal roundcarrynode : STD_LOGIC_VECTOR (manwidth+1 DOWNTO 1);\n"
                               "  signal roundcarryff : STD_LOGIC;\n",
                               "coredepth") +
           component_declaration("fp_invsqr_core", {"synthesize : integer := 1"},
                                 clocked_ports({"radicand : IN STD_LOGIC_VECTOR (36 DOWNTO 1)", "odd : IN STD_LOGIC",
                                                "invroot : OUT STD_LOGIC_VECTOR (36 DOWNTO 1)"})) +
           vhdl_invsqr_input("01111111", "zerovec(12 DOWNTO 1)") + R"(  isqr: fp_invsqr_core
  GENERIC MAP (synthesize=>synthesize)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            radicand=>radicand,odd=>oddexponent,
            invroot=>invroot);

  -- the rounding carries when invroot bits 35 to 12 are all ones
  roundcarrynode(1) <= invroot(12);
  grc: FOR k IN 2 TO manwidth+1 GENERATE
    roundcarrynode(k) <= roundcarrynode(k-1) AND invroot(k+11);
  END GENERATE;

)" + vhdl_invsqr_class_trees() + R"(
)" + vhdl_invsqr_output_process(SINGLE_INVSQR_MAN_CLEAR, "coredepth+2", SINGLE_INVSQR_CARRY_CLEAR, "coredepth", "126",
                                "coredepth+1", "coredepth-1", SINGLE_INVSQR_ROUNDING, "roundff(k)") +
           "\n" +
           vhdl_invsqr_outputs("  -- a rounding carry makes the mantissa zero and the exponent one higher\n"
                               "  expnode <= expff(coredepth+1)(expwidth DOWNTO 1) + (zerovec(expwidth-1 DOWNTO 1) & "
                               "roundcarryff);\n",
                               "coredepth+2", "coredepth") +
           R"(
END srt;

)";
}

// Text the single and double cores share.

// The first Newton-Raphson step X' = X/2(3-YXX) of the inverse square
// root cores (VHDL), from the scaled seed to multonethr: `width` bits of
// radicand delayed, of which `radicand_top` feeds the 36-bit product.
std::string vhdl_invsqr_first_step(const std::string &width, const std::string &radicand_top)
{
    // The delays follow from the levels. The radicand waits 9 cycles to meet XX, which leaves its
    // multiplier at level 9. guessdel waits 7 cycles from level 7 to level 14: two for squaring,
    // three for YXX and two for the registers multonetwoff and suboneff in the process of
    // vhdl_invsqr_seed_stage. If one of these depths changes, the last product mixes values of
    // different operands. `radicand_top` has to name 36 bits whatever `width` is.
    return std::string(R"(  -- in level 5, out level 7
  mulscale: fp_fxmul
  GENERIC MAP (widthaa=>18,widthbb=>18,widthcc=>18,pipes=>2,synthesize=>synthesize)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            dataaa=>guess,databb=>scalenumff,
            result=>scaledguess);

  -- in level 7, out level 9: XX
  oneone: fp_fxmul
  GENERIC MAP (widthaa=>18,widthbb=>18,widthcc=>36,pipes=>2,synthesize=>synthesize)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            dataaa=>scaledguess,databb=>scaledguess,
            result=>multoneone);

  deloneone: fp_del
  GENERIC MAP (width=>)") + width + R"(,pipes=>9)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            aa=>radicand,cc=>radicanddel);

  delonetwo: fp_del
  GENERIC MAP (width=>18,pipes=>7)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            aa=>scaledguess,cc=>guessdel);

  -- in level 9, out level 12: YXX
  onetwo: fp_fxmul
  GENERIC MAP (widthaa=>36,widthbb=>36,widthcc=>37,pipes=>3,synthesize=>synthesize)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            dataaa=>)" + radicand_top + R"(,databb=>multoneone,
            result=>multonetwo);

  -- in level 14, out level 17: X/2(3-YXX)
  onethr: fp_fxmul
  GENERIC MAP (widthaa=>36,widthbb=>18,widthcc=>37,pipes=>3,synthesize=>synthesize)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            dataaa=>suboneff,databb=>guessdel,
            result=>multonethr);
)";
}

// The OR and AND trees over the registered input of the reciprocal
// wrappers (VHDL) that find a zero, infinite or NaN operand.
std::string vhdl_inverse_class_trees()
{
    // The last bit of each chain carries the result. An OR of zero over the exponent means a zero
    // or denormal operand, whatever its mantissa. An AND of one means exponent all ones, which
    // together with a nonzero mantissa is a NaN. The chains read the input registers, and
    // vhdl_inverse_exponent_steps registers their ends one level later.
    return std::string(R"(  manornode(1) <= mantissainff(1);
  gma: FOR k IN 2 TO manwidth GENERATE
    manornode(k) <= manornode(k-1) OR mantissainff(k);
  END GENERATE;
  expornode(1) <= exponentinff(1);
  expandnode(1) <= exponentinff(1);
  gea: FOR k IN 2 TO expwidth GENERATE
    expornode(k) <= expornode(k-1) OR exponentinff(k);
    expandnode(k) <= expandnode(k-1) AND exponentinff(k);
  END GENERATE;
)");
}

// The OR and AND trees over the registered input of the inverse square
// root wrappers (VHDL) that find a zero, infinite or NaN operand.
std::string vhdl_invsqr_class_trees()
{
    // The ends of these chains go straight into nanclassff, infclassff and zeroclassff, combined
    // with signff(1), which was loaded on the same edge as the inputs. Unlike in the reciprocal,
    // +infinity needs its own flag: an exponent field of 255 would pass through the exponent steps
    // as 190 and look like an ordinary result.
    return std::string(R"(  manornode(1) <= maninff(1);
  gmz: FOR k IN 2 TO manwidth GENERATE
    manornode(k) <= manornode(k-1) OR maninff(k);
  END GENERATE;
  expornode(1) <= expinff(1);
  expmaxnode(1) <= expinff(1);
  gex: FOR k IN 2 TO expwidth GENERATE
    expornode(k) <= expornode(k-1) OR expinff(k);
    expmaxnode(k) <= expmaxnode(k-1) AND expinff(k);
  END GENERATE;
)");
}

// The seed of the inverse square root cores (VHDL), its scaling for an odd
// exponent and the process that registers the first step: `more_clear36`,
// `more_clear` and `more_steps` add the double core's registers.
std::string vhdl_invsqr_seed_stage(const std::string &note, const std::string &seed_bits, const std::string &odd_depth,
                                   const std::string &more_clear36, const std::string &more_clear,
                                   const std::string &more_steps)
{
    // 185363 / 2^18 is just under 2^-.5, and 262143 is the largest 18-bit value, just under 1.
    // oddff(4) is read so that scalenumff is ready at level 5 with the estimate. For an odd
    // exponent XX is halved, so the product is taken one bit lower, which doubles it back with Y
    // counted twice. With p the selected 36 bits, suboneff is 3 * 2^34 - p/2 modulo 2^36, halves
    // of p rounding up. For p = 2^35, which stands for YXX = 1, it gives 2^35, a factor of 1 that
    // leaves the estimate unchanged.
    return std::string(R"(  gza: FOR k IN 1 TO 36 GENERATE
    zerovec(k) <= '0';
  END GENERATE;
)") + note + R"(
  look: fp_invsqr_est
  GENERIC MAP (synthesize=>synthesize)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            radicand=>radicand()" + seed_bits + R"(),
            invroot=>guess);

  -- mult by 1 (even exp) or by 2^-.5 (odd exp)
  scalenum <= conv_std_logic_vector(185363,18) WHEN oddff(4) = '1' ELSE conv_std_logic_vector(262143,18);

  poa: PROCESS (sysclk, reset)
  BEGIN
    IF (reset = '1') THEN
      FOR k IN 1 TO )" + odd_depth + R"( LOOP
        oddff(k) <= '0';
      END LOOP;
      FOR k IN 1 TO 18 LOOP
        scalenumff(k) <= '0';
      END LOOP;
      FOR k IN 1 TO 36 LOOP
        multonetwoff(k) <= '0';
        suboneff(k) <= '0';
)" + more_clear36 + R"(      END LOOP;
)" + more_clear + R"(    ELSIF (rising_edge(sysclk)) THEN
      IF (enable = '1') THEN
        oddff(1) <= odd;
        FOR k IN 2 TO )" + odd_depth + R"( LOOP
          oddff(k) <= oddff(k-1);
        END LOOP;
        scalenumff <= scalenum;
        -- invert here so that borrow can be added in simple expression
        IF (oddff(12) = '1') THEN
          multonetwoff <= NOT(multonetwo(36 DOWNTO 1));
        ELSE
          multonetwoff <= NOT(multonetwo(37 DOWNTO 2));
        END IF;
        suboneff <= ("11" & zerovec(34 DOWNTO 1)) + ('1' & multonetwoff(36 DOWNTO 2)) + multonetwoff(1);
)" + more_steps + R"(      END IF;
    END IF;
  END PROCESS;
)";
}

// The seed of the reciprocal cores (VHDL) and the divisor scaled by it
// (iteration 0), for a `width`-bit divisor whose `seed_bits` address the
// seed tables; the product `scaled` arrives at level `scaled_level`.
std::string vhdl_inv_scaled_divisor(const std::string &width, const std::string &seed_bits,
                                    const std::string &scaled_level, const std::string &pipes,
                                    const std::string &scaled)
{
    // The divisor is delayed by 5 cycles to match the seed, so the two factors belong together
    // only while fp_div_est keeps that latency. `scaled_level` appears just in a generated comment
    // and has to be given as 5 plus `pipes`, as with 8 and 3 in the single core. The target signal
    // `scaled` has to be `width` bits wide. BEGIN is left to the caller, which also has to declare
    // divisordel and guessone.
    return std::string(R"(  gza: FOR k IN 1 TO )") + width + R"( GENERATE
    zerovec(k) <= '0';
  END GENERATE;

  invcore: fp_div_est
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            divisor=>divisor()" + seed_bits + R"(),
            invdivisor=>guessone);

  delinone: fp_del
  GENERIC MAP (width=>)" + width + R"(,pipes=>5)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            aa=>divisor,cc=>divisordel);

  --**********************************
  --*** ITERATION 0 - SCALE INPUTS ***
  --**********************************

  -- in level 5, out level )" + scaled_level + R"(
  mulscaleone: fp_fxmul
  GENERIC MAP (widthaa=>)" + width + R"(,widthbb=>18,widthcc=>)" + width + R"(,pipes=>)" + pipes + R"(,synthesize=>synthesize)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            dataaa=>divisordel,databb=>guessone,
            result=>)" + scaled + R"();

  --********************
  --*** ITERATION 1 ***
  --********************
)";
}

// The process of the inverse square root wrappers (VHDL) that carries the
// sign and exponent beside the core and forms the IEEE result: `last` is
// the output stage, `flags` the depth of the NaN and infinity flags (read
// at `flag`), `mantissa_steps` and `man_source` give the mantissa.
std::string vhdl_invsqr_output_process(const std::string &more_man_clear, const std::string &last,
                                       const std::string &more_clear, const std::string &flags, const std::string &bias,
                                       const std::string &shift_last, const std::string &flag,
                                       const std::string &mantissa_steps, const std::string &man_source)
{
    // Taking 0.5, the field is 126 and E is -1. The shift copies the sign bit, so -1 stays -1, the
    // next steps give 128 and then 127, and that fits 1/sqrt(0.5) = 1.414. A plain shift with a
    // zero on top would break every operand below 1. Flag index n is valid at level n + 2, so
    // `flags` has to be `last` - 2 and `flag` `last` - 3. The OR terms come last: NaN beats the
    // others, and -0 gives infinity because the NaN test for negative operands needs a nonzero
    // exponent.
    return std::string(R"(  ppa: PROCESS (sysclk, reset)
  BEGIN
    IF (reset = '1') THEN
      FOR k IN 1 TO manwidth LOOP
        maninff(k) <= '0';
)") + more_man_clear + R"(        manff(k) <= '0';
      END LOOP;
      FOR k IN 1 TO expwidth LOOP
        expinff(k) <= '0';
      END LOOP;
      FOR k IN 1 TO )" + last + R"( LOOP
        signff(k) <= '0';
        FOR j IN 1 TO expwidth LOOP
          expff(k)(j) <= '0';
        END LOOP;
      END LOOP;
)" + more_clear + R"(      nanclassff <= '0';
      infclassff <= '0';
      zeroclassff <= '0';
      FOR k IN 1 TO )" + flags + R"( LOOP
        nanff(k) <= '0';
        infff(k) <= '0';
        zeroff(k) <= '0';
      END LOOP;
    ELSIF (rising_edge(sysclk)) THEN
      IF (enable = '1') THEN
        maninff <= mantissain;
        expinff <= exponentin;
        signff(1) <= signin;
        FOR k IN 2 TO )" + last + R"( LOOP
          signff(k) <= signff(k-1);
        END LOOP;
        -- )" + bias + R"( - floor(E/2), E the unbiased exponent
        expff(1)(expwidth DOWNTO 1) <= exponentin;
        expff(2)(expwidth DOWNTO 1) <= expff(1)(expwidth DOWNTO 1) - offset;
        expff(3)(expwidth DOWNTO 1) <= expff(2)(expwidth) & expff(2)(expwidth DOWNTO 2);
        expff(4)(expwidth DOWNTO 1) <= offset - expff(3)(expwidth DOWNTO 1);
        expff(5)(expwidth DOWNTO 1) <= expff(4)(expwidth DOWNTO 1) - 1;
        FOR k IN 6 TO )" + shift_last + R"( LOOP
          expff(k)(expwidth DOWNTO 1) <= expff(k-1)(expwidth DOWNTO 1);
        END LOOP;
        FOR k IN 1 TO expwidth LOOP
          expff()" + last + R"()(k) <= (expnode(k) AND NOT(zeroff()" + flag + R"())) OR nanff()" + flag +
           R"() OR infff()" + flag + R"();
        END LOOP;
)" + mantissa_steps + R"(        FOR k IN 1 TO manwidth LOOP
          manff(k) <= ()" + man_source + R"( AND NOT(infff()" + flag + R"() OR zeroff()" + flag + R"())) OR
                      nanff()" + flag + R"();
        END LOOP;
        -- as 1/sqrt(x): a negative number (-infinity included) or a NaN
        -- gives NaN, a zero (denormals too) the infinity of its sign, and
        -- +infinity +0
        nanclassff <= (signff(1) AND expornode(expwidth)) OR (expmaxnode(expwidth) AND manornode(manwidth));
        infclassff <= NOT(expornode(expwidth));
        zeroclassff <= NOT(signff(1)) AND expmaxnode(expwidth) AND NOT(manornode(manwidth));
        nanff(1) <= nanclassff;
        infff(1) <= infclassff;
        zeroff(1) <= zeroclassff;
        FOR k IN 2 TO )" + flags + R"( LOOP
          nanff(k) <= nanff(k-1);
          infff(k) <= infff(k-1);
          zeroff(k) <= zeroff(k-1);
        END LOOP;
      END IF;
    END IF;
  END PROCESS;
)";
}

// The special values of the double output stages without rounding (VHDL):
// the exponent `exp` (expwidth + 2 bits) saturates to infinity or
// flushes to zero, `saturated` and `zipped` force either, and
// `zero_divisor` adds a zero divisor to the zero mantissa.
std::string vhdl_nornd_special_values(const std::string &exp, const std::string &saturated, const std::string &zipped,
                                      const std::string &zero_divisor)
{
    // The arguments are spliced in as expression text: `saturated` and `zipped` have to end with
    // OR when not empty, and `zero_divisor` has to begin with it. An exponent of 2048 has its low
    // 11 bits zero, so zerogen rises along with infinitygen. The result is still infinity,
    // provided the caller includes infinitygen in setexpmax, which is left to it. The text
    // contains BEGIN, so the caller's own declarations go before it, after the constants expwidth
    // and manwidth.
    return std::string(R"(  signal exponentff : STD_LOGIC_VECTOR (expwidth DOWNTO 1);
  signal mantissaff : STD_LOGIC_VECTOR (manwidth DOWNTO 1);
  signal expmaxnode, expzeronode : STD_LOGIC_VECTOR (expwidth DOWNTO 1);
  signal infinitygen, zerogen : STD_LOGIC;
  signal setmanzero, setmanmax, setexpzero, setexpmax : STD_LOGIC;

BEGIN

  expmaxnode(1) <= )") + exp + R"((1);
  expzeronode(1) <= )" + exp + R"((1);
  gxa: FOR k IN 2 TO expwidth GENERATE
    expmaxnode(k) <= expmaxnode(k-1) AND )" + exp + R"((k);
    expzeronode(k) <= expzeronode(k-1) OR )" + exp + R"((k);
  END GENERATE;

  -- 2047 or more and not negative
  infinitygen <= )" + saturated + R"((expmaxnode(expwidth) AND NOT()" + exp + R"((expwidth+1)) AND NOT()" + exp + R"((expwidth+2))) OR
                 ()" + exp + R"((expwidth+1) AND NOT()" + exp + R"((expwidth+2)));
  -- zero or negative
  zerogen <= )" + zipped + R"(NOT(expzeronode(expwidth)) OR )" + exp + R"((expwidth+2);

  setmanzero <= infinitygen OR zerogen)" + zero_divisor + R"(;
  setmanmax <= nanin;
  setexpzero <= zerogen;
)";
}

// The registered result of the double output stages without rounding
// (VHDL): the fraction (bits 2 up of `man`) and the exponent `exp`
// forced by the special values, `passed` the flags registered beside them.
std::string vhdl_nornd_result(const std::string &passed, const std::string &man, const std::string &exp)
{
    // Starts at ELSIF, so the caller has to have opened the process and written the reset branch.
    // `man` needs manwidth + 1 bits: bit k+1 goes to result bit k, and bit 1, the round bit, is
    // discarded. The forced ones are applied after the forced zeros, so a NaN keeps an all-ones
    // mantissa even when setmanzero is raised. Statements in `passed` run in the same enabled
    // branch and so stay in step with the result.
    return std::string(R"(    ELSIF (rising_edge(sysclk)) THEN
      IF (enable = '1') THEN
        signff <= signin;
)") + passed + R"(        FOR k IN 1 TO manwidth LOOP
          mantissaff(k) <= ()" + man + R"((k+1) AND NOT(setmanzero)) OR setmanmax;
        END LOOP;
        FOR k IN 1 TO expwidth LOOP
          exponentff(k) <= ()" + exp + R"((k) AND NOT(setexpzero)) OR setexpmax;
        END LOOP;
      END IF;
    END IF;
  END PROCESS;

  --*** OUTPUTS ***
  signout <= signff;
  exponentout <= exponentff;
  mantissaout <= mantissaff;
)";
}

// The signals of the inverse square root wrappers (VHDL): the sign and
// exponent carried to `last`, `width` bits of radicand and root, the
// mantissa registers `man_regs` (and `more_signals` beside them), the
// flags `flags` deep.
std::string vhdl_invsqr_signals(const std::string &last, const std::string &width, const std::string &man_regs,
                                const std::string &more_signals, const std::string &flags)
{
    // The exponents need no guard bits here, unlike those of the reciprocal. For normal single
    // operands 126 - floor(E/2) runs from 63, at field 254, to 189, at field 1, so neither the
    // steps nor a rounding carry can leave 8 bits in the final value. Other operands are
    // overridden by the flags. The text uses expwidth, manwidth and whatever constants the depth
    // arguments name, so it has to follow their declarations.
    return "  type expfftype IS ARRAY (" + last + " DOWNTO 1) OF STD_LOGIC_VECTOR (expwidth DOWNTO 1);\n\n"
           "  signal zerovec : STD_LOGIC_VECTOR (manwidth DOWNTO 1);\n"
           "  signal offset : STD_LOGIC_VECTOR (expwidth DOWNTO 1);\n"
           "  signal radicand : STD_LOGIC_VECTOR (" + width + " DOWNTO 1);\n"
           "  signal oddexponent : STD_LOGIC;\n"
           "  signal invroot : STD_LOGIC_VECTOR (" + width + " DOWNTO 1);\n"
           "  signal maninff : STD_LOGIC_VECTOR (manwidth DOWNTO 1);\n"
           "  signal expinff : STD_LOGIC_VECTOR (expwidth DOWNTO 1);\n"
           "  signal signff : STD_LOGIC_VECTOR (" + last + " DOWNTO 1);\n"
           "  signal expff : expfftype;\n"
           "  signal " + man_regs + " : STD_LOGIC_VECTOR (manwidth DOWNTO 1);\n" + more_signals +
           "  signal manornode : STD_LOGIC_VECTOR (manwidth DOWNTO 1);\n"
           "  signal expornode, expmaxnode, expnode : STD_LOGIC_VECTOR (expwidth DOWNTO 1);\n"
           "  signal nanclassff, infclassff, zeroclassff : STD_LOGIC;\n"
           "  signal nanff, infff, zeroff : STD_LOGIC_VECTOR (" + flags + " DOWNTO 1);\n\n";
}

// The start of the inverse square root wrappers' architecture (VHDL): the
// bias `offset` and the radicand, the mantissa over `pad`.
std::string vhdl_invsqr_input(const std::string &offset, const std::string &pad)
{
    // Contains BEGIN, so signals and component declarations have to come before it. `pad` fills
    // the radicand to its declared width: 1 + 23 + 12 = 36 bits in the single wrapper. `offset` is
    // a bit string that has to be expwidth characters long. The radicand and the odd bit are taken
    // from the ports without a register, so the core starts at the same level as the input
    // registers beside it. For 8.0 the field is 130, bit 1 is zero and oddexponent is one.
    return R"(BEGIN

  gza: FOR k IN 1 TO manwidth GENERATE
    zerovec(k) <= '0';
  END GENERATE;

  offset <= ")" + offset + R"(";

  -- a biased exponent is odd when the unbiased one is even
  radicand <= '1' & mantissain & )" + pad + R"(;
  oddexponent <= NOT(exponentin(1));

)";
}

// The last exponent step `expnode` of the inverse square root wrappers
// (VHDL) and their outputs, read at `last` and at `flags`.
std::string vhdl_invsqr_outputs(const std::string &expnode, const std::string &last, const std::string &flags)
{
    // `expnode` has to be a complete concurrent assignment, because the output process reads that
    // signal for its last exponent register. The NaN flag is read at a smaller index than the sign
    // and exponent since it starts two registers later; with depths 19 and 17 all outputs belong
    // to the same operand. invalidout repeats the NaN flag, so a NaN operand raises it as well as
    // a negative one.
    return expnode + R"(
  --*** OUTPUTS ***
  signout <= signff()" + last + R"();
  exponentout <= expff()" + last + R"()(expwidth DOWNTO 1);
  mantissaout <= manff;
  nanout <= nanff()" + flags + R"();
  invalidout <= nanff()" + flags + R"();
)";
}

// The end of the reciprocal wrappers' core instance (VHDL) and the head
// of the process beside it, up to the registers it clears.
std::string vhdl_inverse_process_head()
{
    // Begins in the middle of an instance: the caller has to have written the label, the entity
    // name and a GENERIC MAP without a semicolon. It ends inside the reset branch, so the clearing
    // statements, the ELSIF branch and the end of the process have to follow.
    return R"(  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            divisor=>divisornode,
            quotient=>quotientnode);

  pia: PROCESS (sysclk, reset)
  BEGIN
    IF (reset = '1') THEN
)";
}

// The input registers and the exponent path of the reciprocal wrappers
// (VHDL) cleared: the exponents `ff` and the operand class flags; `more`
// adds to the loop over the exponents.
std::string vhdl_inverse_exponent_clear(const std::string &ff, const std::string &more)
{
    // Belongs inside the reset branch opened by vhdl_inverse_process_head. The inner loop runs to
    // expwidth+2 because the exponent registers carry two guard bits. `more` is placed in the loop
    // over k but before the one over j, so it can use k for another array of depth coredepth-1 and
    // has to be complete statements.
    return "      FOR k IN 1 TO manwidth LOOP\n        mantissainff(k) <= '0';\n      END LOOP;\n"
           "      FOR k IN 1 TO expwidth LOOP\n        exponentinff(k) <= '0';\n      END LOOP;\n"
           "      FOR k IN 1 TO coredepth-1 LOOP\n" + more + "        FOR j IN 1 TO expwidth+2 LOOP\n          " + ff +
           R"((k)(j) <= '0';
        END LOOP;
      END LOOP;
      manorff <= '0';
      exporff <= '0';
      expandff <= '0';
)";
}

// The exponent of the reciprocal wrappers (VHDL): `bias` - e in the
// registers `ff` from the constant `offset`, decremented at the end
// (`note` says why), and the operand class flags.
std::string vhdl_inverse_exponent_steps(const std::string &ff, const std::string &offset, const std::string &bias,
                                        const std::string &note)
{
    // Selects the full width of an exponent register, both guard bits included, so that a negative
    // value is carried through to the output stage.
    const std::string w = "(expwidth+2 DOWNTO 1)";
    // The two zero bits widen the unsigned field before the subtraction, so the difference can go
    // negative without being confused with a large exponent. With e = 255 and offset 127 the steps
    // give -128, then -1, and -2 after the decrement. With 1.0, e = 127 gives 126; if the quotient
    // comes back with its fraction and round bit all ones, the rounding carry restores 127. The
    // class flags are loaded on the same edge as the first exponent step. `bias` and `note` only
    // reach the generated comments, so `bias` has to be kept at twice the offset by hand.
    return "        -- " + bias + " - e in two steps, then delayed\n        " + ff + "(1)" + w + " <= " + offset +
           " - (\"00\" & exponentinff);\n        " + ff + "(2)" + w + " <= " + ff + "(1)" + w + " + " + offset +
           ";\n        FOR k IN 3 TO coredepth-2 LOOP\n          " + ff + "(k)" + w + " <= " + ff + "(k-1)" + w +
           ";\n        END LOOP;\n        -- " + note + "\n        " + ff + "(coredepth-1)" + w + " <= " + ff +
           "(coredepth-2)" + w + R"( - 1;
        manorff <= manornode(manwidth);
        exporff <= expornode(expwidth);
        expandff <= expandnode(expwidth);
)";
}

}  // namespace mrvfpc_lib
