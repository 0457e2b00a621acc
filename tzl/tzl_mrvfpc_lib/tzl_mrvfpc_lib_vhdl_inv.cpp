// VHDL cores of the inverse section that the reciprocal is built from: the
// bus delays, the fixed-point multiplier selector with its 54 x 18 and
// 72 x 18 multipliers, the divider output stages, the reciprocal seed
// tables and estimator, and the single-precision reciprocal.
#include "tzl_mrvfpc_lib_inv_text.h"
#include "tzl_mrvfpc_lib_text.h"

namespace mrvfpc_lib {
namespace {

// Builds VHDL source text for a set of arithmetic cores, as strings returned by functions that
// share only constants and so can be called in any order. A core function returns a whole design
// unit, from context clause and banner to entity and architecture, while the component functions
// return only the declarations pasted into other architectures. The cores refer to one another by
// component name: the estimator instantiates two tables and fp_fxmul, fp_fxmul picks a multiplier
// by its generics, the wide multipliers combine fp_mul2s blocks with dp_fxadd, and fp_del picks
// one of two delays. Entity names, port names, widths and latencies must therefore agree between
// the functions. Some choices are made in C++ while the text is written, others by VHDL generate
// statements at elaboration.
const char *const LIBRARY_TITLE = "FLOATING POINT CORE LIBRARY";

// A VHDL context clause covers only the design unit that follows it, so every entity text starts
// with its own copy, even if the texts end up in one file.
std::string context() { return std::string("\n") + IEEE_CONTEXT + "\n"; }

// The last line also ends in a semicolon, so another port must follow wherever this is spliced
// into a port list.
const char *const VHDL_INV_CLOCK_PORTS =
    "      sysclk : IN STD_LOGIC;\n"
    "      reset : IN STD_LOGIC;\n"
    "      enable : IN STD_LOGIC;\n";

// The ports of the bus delays.
const char *const DELAY_PORTS =
    "PORT (\n"
    "      sysclk : IN STD_LOGIC;\n"
    "      reset : IN STD_LOGIC;\n"
    "      enable : IN STD_LOGIC;\n"
    "      aa : IN STD_LOGIC_VECTOR (width DOWNTO 1);\n"
    "      cc : OUT STD_LOGIC_VECTOR (width DOWNTO 1)\n"
    "     );\n";

// A table: one case choice per index, in index order.
std::string vhdl_table(const std::string &entity, const std::string &name, const std::string &function,
                       const std::vector<unsigned> &entries, int width)
{
    // The same width goes into the data port and into each conversion below, because both sides of
    // the assignment must have equal length.
    const std::string w = std::to_string(width);
    std::string text = context() + inverse_banner("--", {LIBRARY_TITLE}, name, {function}) +
                       "\nENTITY " + entity + " IS\nPORT (\n"
                       "      add : IN STD_LOGIC_VECTOR (9 DOWNTO 1);\n"
                       "      data : OUT STD_LOGIC_VECTOR (" + w + " DOWNTO 1)\n     );\nEND " + entity + ";\n\n"
                       "ARCHITECTURE rtl OF " + entity + " IS\n\nBEGIN\n\n"
                       "  pca: PROCESS (add)\n  BEGIN\n    CASE add IS\n";
    // The address has nine bits, so entries may hold at most 512 values. From index 512 on, the
    // tenth bit would be dropped and an earlier choice repeated, which a CASE statement rejects.
    for (unsigned i = 0; i < entries.size(); ++i) {
        std::string index(9, '0');
        // Bit b lands at character 8 - b, because a VHDL bit string is written with its highest
        // bit first. Index 5, for example, sets characters 8 and 6 and gives "000000101".
        for (int b = 0; b < 9; ++b)
            if ((i >> b) & 1)
                index[8 - b] = '1';
        // The entry is written in decimal and turned into bits by the VHDL conversion, so it has
        // to fit the table width: below 1048576 for 20 bits, below 2048 for 11.
        text += "      WHEN \"" + index + "\" => data <= conv_std_logic_vector(" + std::to_string(entries[i]) + "," +
                w + ");\n";
    }
    // The final choice is needed even when all 512 addresses are listed, since STD_LOGIC has
    // values besides '0' and '1' and a CASE must cover them. It also makes addresses beyond a
    // shorter table read as zero.
    return text + "      WHEN others => data <= conv_std_logic_vector(0," + w + ");\n"
                  "    END CASE;\n  END PROCESS;\n\nEND rtl;\n\n";
}

}  // namespace

// The estimators of the reciprocal and of the inverse square root: two
// tables read from registered addresses, the slope times the offset, and
// the value less that product five cycles after the header.
std::string vhdl_seed_estimator(bool root)
{
    // Both estimators share one datapath. The flag changes the names, the banner and the extra
    // generic of the root version, so a change to widths or register stages below affects both
    // cores.
    const std::string entity = root ? "fp_invsqr_est" : "fp_div_est";
    // This is only the stem of the table names. The digits 0 and 1 appended below must give the
    // entity names written by the lut0 and lut1 functions.
    const std::string lut = root ? "fp_invsqr_lut" : "fp_div_lut";
    const std::string in = root ? "radicand" : "divisor";
    // The name serves twice: as the output port and, with ff appended, as the last register, for
    // example invdivisorff.
    const std::string out = root ? "invroot" : "invdivisor";
    const std::vector<std::string> functions =
        root ? std::vector<std::string>{"Function: Estimates 18 Bit Inverse Root",
                                        continued_line("Used by both single and double inverse"),
                                        continued_line("square root cores")}
             : std::vector<std::string>{"Function: Estimates 18 Bit Inverse",
                                        continued_line("Used by both single and double dividers")};
    const std::vector<std::string> notes = {root ? "1. Inverse square root of 18 bit header" : "1. Inverse of 18 bit header",
                                            "(not including leading '1')",
                                            "2. Uses 20 bit precision tables - 18 bits", "drops a bit occasionally"};
    // The register stages line up as follows. Clock 1 registers the table address, and clock 2 the
    // table outputs, with the low nine header bits delayed twice to meet the slope. The multiplier
    // takes clocks 3 and 4 while ziplutdelff holds the table value back by two, and clock 5
    // registers the difference. Changing the multiplier's pipes means changing the depth of
    // ziplutdelff too, or the product is subtracted from another header's value. Bits 18 to 10
    // address the tables, bits 9 to 1 are the offset, and bit 19 is not read. The product is
    // padded from 11 to 20 bits, and the output drops the lowest two.
    return context() +
           inverse_banner("--", {LIBRARY_TITLE}, root ? "FP_INVSQR_EST.VHD" : "FP_DIV_EST.VHD", functions, {},
                          notes) +
           "\nENTITY " + entity + " IS\n" +
           (root ? "GENERIC (synthesize : integer := 0); -- 0 = behavioral, 1 = syntheziable\n" : "") + "PORT (\n" +
           VHDL_INV_CLOCK_PORTS + "      " + in + " : IN STD_LOGIC_VECTOR (19 DOWNTO 1);\n      " + out +
           " : OUT STD_LOGIC_VECTOR (18 DOWNTO 1)\n     );\nEND " + entity + ";\n\n"
           "ARCHITECTURE rtl OF " + entity + " IS\n\n"
           "  type twodelfftype IS ARRAY (2 DOWNTO 1) OF STD_LOGIC_VECTOR (9 DOWNTO 1);\n"
           "  type ziplutdelfftype IS ARRAY (2 DOWNTO 1) OF STD_LOGIC_VECTOR (20 DOWNTO 1);\n\n"
           "  signal zerovec : STD_LOGIC_VECTOR (9 DOWNTO 1);\n"
           "  signal one, two : STD_LOGIC_VECTOR (9 DOWNTO 1);\n"
           "  signal oneaddff, zipaddff : STD_LOGIC_VECTOR (9 DOWNTO 1);\n"
           "  signal twodelff : twodelfftype;\n"
           "  signal onelut, onelutff : STD_LOGIC_VECTOR (11 DOWNTO 1);\n"
           "  signal ziplut, ziplutff : STD_LOGIC_VECTOR (20 DOWNTO 1);\n"
           "  signal ziplutdelff : ziplutdelfftype;\n"
           "  signal onetwo : STD_LOGIC_VECTOR (11 DOWNTO 1);\n"
           "  signal " + out + "ff : STD_LOGIC_VECTOR (20 DOWNTO 1);\n\n" +
           component_declaration(lut + "0", {}, {"add : IN STD_LOGIC_VECTOR (9 DOWNTO 1)",
                                                 "data : OUT STD_LOGIC_VECTOR (20 DOWNTO 1)"}) +
           component_declaration(lut + "1", {}, {"add : IN STD_LOGIC_VECTOR (9 DOWNTO 1)",
                                                 "data : OUT STD_LOGIC_VECTOR (11 DOWNTO 1)"}) +
           vhdl_fxmul_component() +
           "BEGIN\n\n"
           "  gza: FOR k IN 1 TO 9 GENERATE\n    zerovec(k) <= '0';\n  END GENERATE;\n\n"
           "  one <= " + in + "(18 DOWNTO 10);\n"
           "  two <= " + in + "(9 DOWNTO 1);\n\n"
           "  -- register the table addresses so that each table maps into a memory block\n"
           "  ppa: PROCESS (sysclk, reset)\n  BEGIN\n    IF (reset = '1') THEN\n"
           "      FOR k IN 1 TO 9 LOOP\n        oneaddff(k) <= '0';\n        zipaddff(k) <= '0';\n"
           "        twodelff(1)(k) <= '0';\n        twodelff(2)(k) <= '0';\n      END LOOP;\n"
           "      FOR k IN 1 TO 11 LOOP\n        onelutff(k) <= '0';\n      END LOOP;\n"
           "      FOR k IN 1 TO 20 LOOP\n        ziplutff(k) <= '0';\n        ziplutdelff(1)(k) <= '0';\n"
           "        ziplutdelff(2)(k) <= '0';\n        " + out + "ff(k) <= '0';\n      END LOOP;\n"
           "    ELSIF (rising_edge(sysclk)) THEN\n      IF (enable = '1') THEN\n"
           "        oneaddff <= one;\n        zipaddff <= one;\n"
           "        twodelff(1)(9 DOWNTO 1) <= two;\n        twodelff(2)(9 DOWNTO 1) <= twodelff(1)(9 DOWNTO 1);\n"
           "        onelutff <= onelut;\n        ziplutff <= ziplut;\n"
           "        ziplutdelff(1)(20 DOWNTO 1) <= ziplutff;\n"
           "        ziplutdelff(2)(20 DOWNTO 1) <= ziplutdelff(1)(20 DOWNTO 1);\n"
           "        " + out + "ff <= ziplutdelff(2)(20 DOWNTO 1) - (zerovec(9 DOWNTO 1) & onetwo);\n"
           "      END IF;\n    END IF;\n  END PROCESS;\n\n"
           "  upper: " + lut + "1\n  PORT MAP (add=>oneaddff,data=>onelut);\n\n"
           "  lower: " + lut + "0\n  PORT MAP (add=>zipaddff,data=>ziplut);\n\n"
           "  mulcore: fp_fxmul\n  GENERIC MAP (widthaa=>11,widthbb=>9,widthcc=>11,pipes=>2)\n"
           "  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n"
           "            dataaa=>onelutff,databb=>twodelff(2)(9 DOWNTO 1),\n"
           "            result=>onetwo);\n\n"
           "  " + out + " <= " + out + "ff(20 DOWNTO 3);\n\n"
           "END rtl;\n\n";
}

// The declarations of fp_del and fp_fxmul as the cores that use them
// write them.
std::string vhdl_delay_component()
{
    // Without a configuration, VHDL binds a component to the entity of the same name, so the
    // generics and ports here must stay equal to those vhdl_fp_del writes.
    return component_declaration("fp_del", {"width : positive := 64", "pipes : positive := 1"},
                                 clocked_ports({"aa : IN STD_LOGIC_VECTOR (width DOWNTO 1)",
                                                "cc : OUT STD_LOGIC_VECTOR (width DOWNTO 1)"}));
}

std::string vhdl_fxadd_component()
{
    // The wide multipliers use this declaration, setting width, pipes and synthesize and tying
    // carryin to '0'. The port names must remain the ones their port map uses.
    return component_declaration("dp_fxadd",
                                 {"width : positive := 64", "pipes : positive := 1", "synthesize : integer := 0"},
                                 clocked_ports({"aa, bb : IN STD_LOGIC_VECTOR (width DOWNTO 1)",
                                                "carryin : IN STD_LOGIC",
                                                "cc : OUT STD_LOGIC_VECTOR (width DOWNTO 1)"}));
}

std::string vhdl_fxmul_component()
{
    // Generics and defaults repeat those of the entity in vhdl_fp_fxmul. The last three matter
    // only for 54 x 54 operands, so the estimator leaves them at their defaults: its 11 x 9
    // product with two pipes meets the first row of FX_ROWS whatever they are.
    return component_declaration("fp_fxmul",
                                 {"widthaa : positive := 18", "widthbb : positive := 18", "widthcc : positive := 36",
                                  "pipes : positive := 1", "accuracy : integer := 0", "device : integer := 0",
                                  "synthesize : integer := 0"},
                                 clocked_ports({"dataaa : IN STD_LOGIC_VECTOR (widthaa DOWNTO 1)",
                                                "databb : IN STD_LOGIC_VECTOR (widthbb DOWNTO 1)",
                                                "result : OUT STD_LOGIC_VECTOR (widthcc DOWNTO 1)"}));
}

// Writes the delay as a shift register of pipes stages: aa enters stage 1 and cc reads the last
// stage, so data appears after that many enabled clocks. A low enable freezes all stages together,
// and reset clears them without waiting for the clock. With pipes at 1 the shifting loop has an
// empty range and a single register remains.
std::string vhdl_fp_del_var()
{
    return context() +
           inverse_banner("--", {LIBRARY_TITLE}, "FP_DEL_VAR.VHD", {"Function: Multiple Clock Bus Delay"}) +
           "\nENTITY fp_del_var IS\nGENERIC (\n         width : positive := 64;\n         pipes : positive := 1\n"
           "        );\n" + DELAY_PORTS + "END fp_del_var;\n\n"
           "ARCHITECTURE rtl OF fp_del_var IS\n\n"
           "  type delfftype IS ARRAY (pipes DOWNTO 1) OF STD_LOGIC_VECTOR (width DOWNTO 1);\n\n"
           "  signal delff : delfftype;\n\nBEGIN\n\n"
           "  pda: PROCESS (sysclk, reset)\n  BEGIN\n    IF (reset = '1') THEN\n"
           "      FOR k IN 1 TO pipes LOOP\n        FOR j IN 1 TO width LOOP\n          delff(k)(j) <= '0';\n"
           "        END LOOP;\n      END LOOP;\n"
           "    ELSIF (rising_edge(sysclk)) THEN\n      IF (enable = '1') THEN\n"
           "        delff(1)(width DOWNTO 1) <= aa;\n"
           "        FOR k IN 2 TO pipes LOOP\n          delff(k)(width DOWNTO 1) <= delff(k-1)(width DOWNTO 1);\n"
           "        END LOOP;\n      END IF;\n    END IF;\n  END PROCESS;\n\n"
           "  cc <= delff(pipes)(width DOWNTO 1);\n\nEND rtl;\n\n";
}

// Writes a wrapper that holds no register of its own and hands the bus to one of two delay cores.
// As pipes is declared positive, exactly one of the two conditions holds, so cc has one driver.
std::string vhdl_fp_del()
{
    // One list serves both component declarations, which keeps the two port maps below identical.
    const std::vector<std::string> ports = clocked_ports(
        {"aa : IN STD_LOGIC_VECTOR (width DOWNTO 1)", "cc : OUT STD_LOGIC_VECTOR (width DOWNTO 1)"});
    return context() + inverse_banner("--", {LIBRARY_TITLE}, "FP_DEL.VHD", {"Function: Generic Bus Delay"}) +
           "\nENTITY fp_del IS\nGENERIC (\n         width : positive := 64;\n         pipes : positive := 1\n"
           "        );\n" + DELAY_PORTS + "END fp_del;\n\n"
           "ARCHITECTURE rtl OF fp_del IS\n\n" +
           component_declaration("fp_del_one", {"width : positive := 64"}, ports) +
           component_declaration("fp_del_var", {"width : positive := 64", "pipes : positive := 1"}, ports) +
           "BEGIN\n\n"
           "  genone: IF (pipes = 1) GENERATE\n"
           "    delone: fp_del_one\n    GENERIC MAP (width=>width)\n"
           "    PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n              aa=>aa,cc=>cc);\n"
           "  END GENERATE;\n\n"
           "  genvar: IF (pipes > 1) GENERATE\n"
           "    delvar: fp_del_var\n    GENERIC MAP (width=>width,pipes=>pipes)\n"
           "    PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n              aa=>aa,cc=>cc);\n"
           "  END GENERATE;\n\nEND rtl;\n\n";
}

// Writes the one-stage delay as a plain vector register. It has no pipes generic, which is why
// fp_del maps only the width to it.
std::string vhdl_fp_del_one()
{
    return context() + inverse_banner("--", {LIBRARY_TITLE}, "FP_DEL_ONE.VHD", {"Function: Single Clock Bus Delay"}) +
           "\nENTITY fp_del_one IS\nGENERIC (width : positive := 64);\n" + DELAY_PORTS + "END fp_del_one;\n\n"
           "ARCHITECTURE rtl OF fp_del_one IS\n\n"
           "  signal delff : STD_LOGIC_VECTOR (width DOWNTO 1);\n\nBEGIN\n\n"
           "  pda: PROCESS (sysclk, reset)\n  BEGIN\n    IF (reset = '1') THEN\n"
           "      FOR k IN 1 TO width LOOP\n        delff(k) <= '0';\n      END LOOP;\n"
           "    ELSIF (rising_edge(sysclk)) THEN\n      IF (enable = '1') THEN\n        delff <= aa;\n"
           "      END IF;\n    END IF;\n  END PROCESS;\n\n"
           "  cc <= delff;\n\nEND rtl;\n\n";
}

namespace {

// The rows of the multiplier selector: branch, instance, condition, core,
// generic map (empty: none) and whether the core names its data ports
// mulaa/mulbb/mulcc (1), aa/bb/cc (2) or dataaa/databb/result (0).
struct FxRow {
    // A condition that begins with a space is just the tail of one: vhdl_fp_fxmul puts FIFTY_FOUR
    // before it. The space is therefore significant and must not be trimmed. In generics, the left
    // name of each pair belongs to the chosen core and the right one to fp_fxmul.
    const char *branch, *instance, *condition, *core, *generics;
    // Used directly as a subscript into the table of port names in vhdl_fp_fxmul, so it must stay
    // within 0 to 2.
    int ports;
};

// The shared start of the five 54 x 54 conditions, which differ from each other in accuracy,
// device, synthesize and the pipes they accept.
const char *const FIFTY_FOUR = "widthaa = 54 AND widthbb = 54 AND widthcc = 72";

// The conditions exclude one another, which keeps result at a single driver; a new row must not
// overlap an old one. An instance must also meet one of them, or no multiplier is generated for
// it. For example, 54 x 18 with widthcc 72 and three pipes selects gthr and fp_mul5418s. The two
// device 1 rows with synthesize at 1 neither test pipes nor pass it on, so it does not set their
// latency. The instance label multhr can appear twice because each generate statement is its own
// declarative region.
const FxRow FX_ROWS[] = {
    {"gone", "mulone", "widthaa < 37 AND widthbb < 37 AND widthcc <= widthaa+widthbb AND pipes = 2", "fp_mul2s",
     "widthaa=>widthaa,widthbb=>widthbb,widthcc=>widthcc", 0},
    {"gtwo", "multwo", "widthaa < 37 AND widthbb < 37 AND widthcc <= widthaa+widthbb AND pipes = 3", "fp_mul3s",
     "widthaa=>widthaa,widthbb=>widthbb,widthcc=>widthcc", 0},
    {"gthr", "multhr", "widthaa = 54 AND widthbb = 18 AND widthcc < 73 AND (pipes = 3 OR pipes = 4)", "fp_mul5418s",
     "widthcc=>widthcc,pipes=>pipes", 0},
    {"gforone", "mulforone", " AND accuracy = 1 AND device = 1 AND synthesize = 1", "fp_mul54us_3xs", "", 1},
    {"gfortwo", "mulfortwo", " AND accuracy = 0 AND device = 1 AND synthesize = 1", "fp_mul54us_38s", "", 1},
    {"gforthr", "mulforthr", " AND accuracy = 0 AND device = 0 AND synthesize = 1 AND (pipes = 5 OR pipes = 6)",
     "fp_mul54us_28s", "latency=>pipes", 1},
    {"gforfor", "mulforfor", " AND accuracy = 1 AND device = 0 AND synthesize = 1 AND (pipes = 5 OR pipes = 6)",
     "fp_mul54us_29s", "latency=>pipes", 1},
    {"gforfiv", "mulforfiv", " AND synthesize = 0", "fp_mul54usb", "latency=>pipes,device=>device,prune=>accuracy",
     2},
    {"gfiv", "multhr", "widthaa = 72 AND widthbb = 18 AND widthcc < 90 AND (pipes = 3 OR pipes = 4)", "fp_mul7218s",
     "widthcc=>widthcc,pipes=>pipes", 0},
};

// Declares every core named in FX_ROWS, since each instantiation in the generate branches needs a
// visible component. A row with a new core needs a declaration here, with the port names its ports
// value selects and the generics its map names.
std::string fxmul_components()
{
    const std::vector<std::string> plain = clocked_ports({"dataaa : IN STD_LOGIC_VECTOR (widthaa DOWNTO 1)",
                                                          "databb : IN STD_LOGIC_VECTOR (widthbb DOWNTO 1)",
                                                          "result : OUT STD_LOGIC_VECTOR (widthcc DOWNTO 1)"});
    // These defaults only fill the declaration; the rows that use these two cores pass all three
    // widths on from fp_fxmul.
    const std::vector<std::string> widths = {"widthaa : positive := 18", "widthbb : positive := 18",
                                             "widthcc : positive := 36"};
    // Builds the ports of a core whose operand widths are fixed and whose result width alone is
    // generic. The widths come as text because they are pasted straight into the range, as in 54
    // DOWNTO 1.
    auto fixed = [](const char *aa, const char *bb) {
        return clocked_ports({std::string("dataaa : IN STD_LOGIC_VECTOR (") + aa + " DOWNTO 1)",
                              std::string("databb : IN STD_LOGIC_VECTOR (") + bb + " DOWNTO 1)",
                              "result : OUT STD_LOGIC_VECTOR (widthcc DOWNTO 1)"});
    };
    // Shared by the four fp_mul54us cores whose rows have ports set to 1. The fp_mul54usb core
    // names its ports aa, bb and cc and so gets a list of its own.
    const std::vector<std::string> mul54 = clocked_ports({"mulaa : IN STD_LOGIC_VECTOR (54 DOWNTO 1)",
                                                          "mulbb : IN STD_LOGIC_VECTOR (54 DOWNTO 1)",
                                                          "mulcc : OUT STD_LOGIC_VECTOR (72 DOWNTO 1)"});
    return component_declaration("fp_mul2s", widths, plain) + component_declaration("fp_mul3s", widths, plain) +
           component_declaration("fp_mul5418s", {"widthcc : positive := 36", "pipes : positive := 3"},
                                 fixed("54", "18")) +
           component_declaration("fp_mul54us_3xs", {}, mul54) + component_declaration("fp_mul54us_38s", {}, mul54) +
           component_declaration("fp_mul54us_28s", {"latency : positive := 5"}, mul54) +
           component_declaration("fp_mul54us_29s", {"latency : positive := 5"}, mul54) +
           component_declaration("fp_mul54usb",
                                 {"latency : positive := 5", "device : integer := 0", "prune : integer := 0"},
                                 clocked_ports({"aa : IN STD_LOGIC_VECTOR (54 DOWNTO 1)",
                                                "bb : IN STD_LOGIC_VECTOR (54 DOWNTO 1)",
                                                "cc : OUT STD_LOGIC_VECTOR (72 DOWNTO 1)"})) +
           component_declaration("fp_mul7218s", {"widthcc : positive := 36", "pipes : positive := 3"},
                                 fixed("72", "18"));
}

}  // namespace

// Writes a selector without logic of its own: one generate statement per row of FX_ROWS, each
// wiring the same five inputs and the result to a different core. The selection happens at
// elaboration, from the generics of each instance, not while this text is built.
std::string vhdl_fp_fxmul()
{
    std::string text =
        context() +
        inverse_banner("--", {LIBRARY_TITLE}, "FP_FXMUL.VHD",
                       {"Function: Parameterized Fixed Point", continued_line("Multiplier"),
                        continued_line("(behavioral and synthesizable support)")},
                       {"change 54x18 to >54 outputs"},
                       {"valid supported cores", "1: KRII/KRIII, 18-36 bit inputs,", "any output width, 2 pipes",
                        "2: KRII/KRIII, 18-36 bit inputs,", "any output width, 3 pipes",
                        "3: KRII/KRIII 54x18 inputs,", "up to 72 bit output, 3 or 4 pipes",
                        "4: KRII 54x54 inputs, 72 bit outputs,", "8 multiplier core 5 or 6  pipes"}) +
        "\nENTITY fp_fxmul IS\nGENERIC (\n"
        "         widthaa : positive := 18;\n         widthbb : positive := 18;\n"
        "         widthcc : positive := 36;\n         pipes : positive := 1;\n"
        "         accuracy : integer := 0; -- for 54x54 - 0 pruned multiplier, 1 normal multiplier\n"
        "         device : integer := 0; -- for 54x54 - 0 = KRII, 1 = KRIII/IV\n"
        "         synthesize : integer := 0 -- for 54x54 - 1 = instantiate device multipliers\n"
        "        );\nPORT (\n" + VHDL_INV_CLOCK_PORTS +
        "      dataaa : IN STD_LOGIC_VECTOR (widthaa DOWNTO 1);\n"
        "      databb : IN STD_LOGIC_VECTOR (widthbb DOWNTO 1);\n"
        "      result : OUT STD_LOGIC_VECTOR (widthcc DOWNTO 1)\n     );\nEND fp_fxmul;\n\n"
        "ARCHITECTURE rtl OF fp_fxmul IS\n\n" + fxmul_components() + "BEGIN\n\n";
    for (const FxRow &row : FX_ROWS) {
        // A leading space marks a tail, so " AND synthesize = 0" becomes the full 54 x 54 width
        // test followed by that term. Other conditions are taken as they stand.
        const std::string condition =
            row.condition[0] == ' ' ? std::string(FIFTY_FOUR) + row.condition : std::string(row.condition);
        // The inner order is first operand, second operand, result, matching the order in which
        // the port map below consumes the names.
        const char *const names[][3] = {{"dataaa", "databb", "result"}, {"mulaa", "mulbb", "mulcc"}, {"aa", "bb", "cc"}};
        const auto &n = names[row.ports];
        // The generic map is left out when the row has none, because VHDL does not allow an empty
        // one. The actual names on the right of the port map are fixed, as they are fp_fxmul's own
        // ports.
        text += "  " + std::string(row.branch) + ": IF (" + condition + ") GENERATE\n"
                "    " + row.instance + ": " + row.core + "\n" +
                (row.generics[0] ? "    GENERIC MAP (" + std::string(row.generics) + ")\n" : "") +
                "    PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n"
                "              " + n[0] + "=>dataaa," + n[1] + "=>databb,\n"
                "              " + n[2] + "=>result);\n"
                "  END GENERATE;\n\n";
    }
    return text + "END rtl;\n\n";
}

namespace {

// A 54 x 18 or 72 x 18 multiplier from 18 x 18 blocks: the low 18 bits of
// the lowest partial product bypass the adder, which sums the others.
std::string vhdl_wide_by_18(bool seventy_two)
{
    // Must be the core names used in FX_ROWS and fxmul_components, since fp_fxmul reaches these
    // multipliers by name.
    const std::string entity = seventy_two ? "fp_mul7218s" : "fp_mul5418s";
    const int digits = seventy_two ? 4 : 3;
    // For 54 x 18 this gives three digits, a 72-bit product and a 54-bit adder; for 72 x 18 four
    // digits, 90 bits and 72. The adder is as wide as the operand because the product is 18 bits
    // wider and its low 18 bits skip the adder. The sum cannot overflow, being the full product
    // without those low bits.
    const int wide = digits * 18, product = wide + 18, sum = wide;
    const std::string W = std::to_string(wide), P = std::to_string(product), S = std::to_string(sum);
    // Indexed by digit, lowest first, and used both as instance labels and as the stems of the
    // node signals. The last name is reached only with four digits.
    const char *const names[] = {"mulone", "multwo", "multhr", "mulfor"};
    std::string text =
        context() +
        inverse_banner("--", {LIBRARY_TITLE}, seventy_two ? "FP_MUL7218S.VHD" : "FP_MUL5418S.VHD",
                       {"Function: Fixed Point Multiplier",
                        continued_line(seventy_two ? "72x18=90, 4 18x18 architecture," : "54x18=54, 3 18x18 architecture,"),
                        continued_line("Korvel II/III, 3 or 4 pipeline,"), continued_line("synthesizable")},
                       {seventy_two ? "outputs up to 90 bits" : "outputs up to 72 bits now"}) +
        "\nENTITY " + entity + " IS\nGENERIC (\n         widthcc : positive := 36;\n"
        "         pipes : positive := 3 -- 3/4\n        );\nPORT (\n" + VHDL_INV_CLOCK_PORTS +
        "      dataaa : IN STD_LOGIC_VECTOR (" + W + " DOWNTO 1);\n"
        "      databb : IN STD_LOGIC_VECTOR (18 DOWNTO 1);\n"
        "      result : OUT STD_LOGIC_VECTOR (widthcc DOWNTO 1)\n     );\nEND " + entity + ";\n\n"
        "ARCHITECTURE rtl OF " + entity + " IS\n\n"
        "  signal zerovec : STD_LOGIC_VECTOR (36 DOWNTO 1);\n";
    // One 36-bit node per digit in use, so mulfornode exists only in the 72-bit core, where aavec
    // reads it.
    for (int d = 0; d < digits; ++d)
        text += std::string("  signal ") + names[d] + "node : STD_LOGIC_VECTOR (36 DOWNTO 1);\n";
    text += "  signal aavec, bbvec, addnode : STD_LOGIC_VECTOR (" + S + " DOWNTO 1);\n"
            "  signal lowff, lowdelff : STD_LOGIC_VECTOR (18 DOWNTO 1);\n"
            "  signal resultnode : STD_LOGIC_VECTOR (" + P + " DOWNTO 1);\n\n" +
            component_declaration("fp_mul2s",
                                  {"widthaa : positive := 18", "widthbb : positive := 18", "widthcc : positive := 36"},
                                  clocked_ports({"dataaa : IN STD_LOGIC_VECTOR (widthaa DOWNTO 1)",
                                                 "databb : IN STD_LOGIC_VECTOR (widthbb DOWNTO 1)",
                                                 "result : OUT STD_LOGIC_VECTOR (widthcc DOWNTO 1)"})) +
            vhdl_fxadd_component() +
            "BEGIN\n\n"
            "  gza: FOR k IN 1 TO 36 GENERATE\n    zerovec(k) <= '0';\n  END GENERATE;\n\n";
    // Digit d takes bits 18d+18 down to 18d+1 of dataaa, so digit 2 gets 54 DOWNTO 37. All digits
    // are multiplied by the whole of databb in parallel, and their products must leave the blocks
    // on the same clock to be added together.
    for (int d = 0; d < digits; ++d)
        text += std::string("  ") + names[d] + ": fp_mul2s\n  GENERIC MAP (widthaa=>18,widthbb=>18,widthcc=>36)\n"
                "  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n"
                "            dataaa=>dataaa(" + std::to_string(18 * d + 18) + " DOWNTO " + std::to_string(18 * d + 1) +
                "),databb=>databb,\n            result=>" + names[d] + "node);\n\n";
    // The partial products of odd digits meet those of even digits, which
    // carry the top bits of the lowest one.
    if (seventy_two)
        text += "  aavec <= mulfornode & multwonode;\n"
                "  bbvec <= zerovec(18 DOWNTO 1) & multhrnode & mulonenode(36 DOWNTO 19);\n\n";
    else
        text += "  aavec <= multhrnode & mulonenode(36 DOWNTO 19);\n"
                "  bbvec <= zerovec(18 DOWNTO 1) & multwonode;\n\n";
    // The multiplier blocks account for two pipes and the adder for the rest, so pipes=>pipes-2
    // gives it one stage or two. The low 18 bits must wait equally long: one register for three
    // pipes, two for four. Other values of pipes match neither branch, which is why the rows in
    // FX_ROWS admit only 3 and 4. The result keeps the top widthcc bits of the product: in the 54
    // x 18 core a widthcc of 36 selects 72 DOWNTO 37, so a narrower result loses low bits and is
    // not rounded.
    text += "  adder: dp_fxadd\n  GENERIC MAP (width=>" + S + ",pipes=>pipes-2,synthesize=>1)\n"
            "  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n"
            "            aa=>aavec,bb=>bbvec,carryin=>'0',\n            cc=>addnode);\n\n"
            "  gda: IF (pipes = 3) GENERATE\n"
            "    pla: PROCESS (sysclk, reset)\n    BEGIN\n      IF (reset = '1') THEN\n"
            "        FOR k IN 1 TO 18 LOOP\n          lowff(k) <= '0';\n        END LOOP;\n"
            "      ELSIF (rising_edge(sysclk)) THEN\n        IF (enable = '1') THEN\n"
            "          lowff <= mulonenode(18 DOWNTO 1);\n        END IF;\n      END IF;\n    END PROCESS;\n"
            "    resultnode <= addnode & lowff;\n  END GENERATE;\n\n"
            "  gdb: IF (pipes = 4) GENERATE\n"
            "    plb: PROCESS (sysclk, reset)\n    BEGIN\n      IF (reset = '1') THEN\n"
            "        FOR k IN 1 TO 18 LOOP\n          lowff(k) <= '0';\n          lowdelff(k) <= '0';\n"
            "        END LOOP;\n"
            "      ELSIF (rising_edge(sysclk)) THEN\n        IF (enable = '1') THEN\n"
            "          lowff <= mulonenode(18 DOWNTO 1);\n          lowdelff <= lowff;\n"
            "        END IF;\n      END IF;\n    END PROCESS;\n"
            "    resultnode <= addnode & lowdelff;\n  END GENERATE;\n\n"
            "  result <= resultnode(" + P + " DOWNTO " + std::to_string(product + 1) + "-widthcc);\n\nEND rtl;\n\n";
    return text;
}

}  // namespace

// The flag picks three digits, and with them the 54-bit operand that the gthr row of FX_ROWS asks
// for.
std::string vhdl_fp_mul5418s() { return vhdl_wide_by_18(false); }

// Four digits, for the 72-bit operand of the gfiv row.
std::string vhdl_fp_mul7218s() { return vhdl_wide_by_18(true); }

std::string vhdl_fp_div_lut0()
{
    // The 20 bits must equal the data port that vhdl_seed_estimator declares for table 0, the
    // value from which the product is subtracted.
    return vhdl_table("fp_div_lut0", "FP_DIV_LUT0.VHD", "Function: Look Up Table - Inverse", reciprocal_table_value(),
                      20);
}

std::string vhdl_fp_div_lut1()
{
    // Eleven bits, matching onelut in the estimator and the widthaa of its multiplier. Value and
    // slope are read at the same address, so both tables must be indexed alike.
    return vhdl_table("fp_div_lut1", "FP_DIV_LUT1.VHD", "Function: Look Up Table - Inverse", reciprocal_table_slope(),
                      11);
}

std::string vhdl_fp_invsqr_lut0()
{
    // Same width and address as the reciprocal's value table, which is what lets one estimator
    // text serve both functions.
    return vhdl_table("fp_invsqr_lut0", "FP_INVSQR_LUT0.VHD", "Function: Look Up Table - Inverse Root",
                      inverse_root_table_value(), 20);
}

std::string vhdl_fp_invsqr_lut1()
{
    // The slope is subtracted after multiplication, so an entry holds the size of the fall, as a
    // nonnegative number, and not a signed slope.
    return vhdl_table("fp_invsqr_lut1", "FP_INVSQR_LUT1.VHD", "Function: Look Up Table - Inverse Root",
                      inverse_root_table_slope(), 11);
}

// Instantiates fp_div_lut0, fp_div_lut1 and fp_fxmul, so a design using this core needs those
// units as well.
std::string vhdl_fp_div_est() { return vhdl_seed_estimator(false); }

// Needs the two fp_invsqr tables in place of the fp_div ones, and the same fp_fxmul.
std::string vhdl_fp_invsqr_est() { return vhdl_seed_estimator(true); }

}  // namespace mrvfpc_lib
