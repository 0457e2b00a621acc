// Text of the written datapaths: whole files for a small program, constant
// encodings, instance numbering and forms, and the graphs the writers
// refuse.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "emit_common.h"
#include "test_support.h"

namespace fpc::test {
namespace {

// Reads a reference file byte for byte; binary mode keeps line ends as stored, so comparisons with
// it are exact. A file that cannot be opened yields an empty string rather than an error, which
// then shows up as a text mismatch in the calling test. TEST_SOURCE_DIR has to be defined by the
// build.
std::string golden(const std::string& name) {
  std::ifstream in(std::string(TEST_SOURCE_DIR) + "/golden/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Outcome of one compiler run: its status and output, the text of the one datapath file asked for,
// and the names of the files it left behind. The refusal tests rely on produced being empty, the
// success tests on text.
struct Written {
  RunResult run;
  std::string text;
  std::vector<std::string> produced;
};

// Compiles the program under the name base.c and picks up base.vhd, or base.v when verilog is set.
// The base therefore decides the output name that tests such as the one for sq.vhd expect. A
// refused program still returns normally, with the refusal visible in run.status and run.out.
Written write(const std::string& base, const std::string& program,
              std::vector<std::string> options = {}, bool verilog = false) {
  // The first argument is used again below as the name of the source file, so the command line and
  // the file supplied to the run cannot drift apart. Extra options follow it, and -vlg comes last.
  std::vector<std::string> args = {base + ".c"};
  args.insert(args.end(), options.begin(), options.end());
  if (verilog) args.push_back("-vlg");
  std::vector<std::pair<std::string, std::string>> files;
  Written w;
  // The run has to come before the lookup of the text, because it fills both the list of names and
  // the files that the lookup searches.
  w.run = run_compiler(args, {{args[0], program}}, &w.produced, &files);
  w.text = produced_file(files, base + (verilog ? ".v" : ".vhd"));
  return w;
}

// Replaces each occurrence from left to right. The search resumes behind the inserted text, so a
// replacement that contains the pattern is not expanded again. The pattern must not be empty: find
// matches an empty string at every position and the loop would not end.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}


// Signal names carry the node index in at least four digits, zero-padded,
// and every digit of a larger one.
TEST(WrittenText, SignalNamesNumberTheirNodes) {
  // The minimum width of four includes the minus sign, as with the printf format %04d: -5 gives
  // -005 and -123 gives -123, while -1234 already needs five characters. The two int32_t limits
  // check that long numbers are not cut.
  const struct {
    int32_t node;
    const char* digits;
  } cases[] = {
      {0, "0000"},     {7, "0007"},         {42, "0042"},          {123, "0123"},        {999, "0999"},
      {1000, "1000"},  {9999, "9999"},      {10000, "10000"},      {60810, "60810"},
      {123456, "123456"}, {INT32_MAX, "2147483647"}, {-5, "-005"},
      {-123, "-123"},     {-1234, "-1234"},        {INT32_MIN, "-2147483648"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.node);
    EXPECT_EQ(emit::node_digits(c.node), c.digits);
    // Both kinds of signal share the digits and differ in their prefix, so node 42 gives synth0042
    // and const0042.
    EXPECT_EQ(emit::node_signal(c.node), std::string("synth") + c.digits);
    EXPECT_EQ(emit::constant_signal(c.node), std::string("const") + c.digits);
  }
}
// Every other number of the files: the digits std::to_string writes, the
// extremes included, appended to what is already there.
TEST(WrittenText, DecimalNumbersAsToStringWritesThem) {
  // INT64_MIN is the delicate value: its magnitude does not fit in int64_t, so a conversion that
  // simply negates negative numbers would overflow on it.
  for (int64_t value : {int64_t{0}, int64_t{9}, int64_t{-1}, int64_t{10}, int64_t{-10}, int64_t{1234567890123},
                        INT64_MAX, INT64_MIN}) {
    // Starting with text in the string shows that the number is appended; a function that
    // overwrote its target would lose the x= prefix.
    std::string text = "x=";
    emit::append_decimal(text, value);
    EXPECT_EQ(text, "x=" + std::to_string(value));
  }
}

TEST(WrittenText, WholeFilesOfASquare) {
  const char program[] = "float x, y;\nvoid main() {\ny = x * x;\n}\n";
  Written vhdl = write("sq", program);
  EXPECT_EQ(vhdl.run.status, 0);
  // The complete list is compared, so a stray extra file beside sq.vhd fails the test as well.
  EXPECT_EQ(vhdl.produced, std::vector<std::string>{"sq.vhd"});
  // The comparison covers the whole file, so a change to a single blank or comment in the writer's
  // output requires the reference files to change with it.
  EXPECT_EQ(vhdl.text, golden("sq.vhd"));
  Written vlg = write("sq", program, {}, true);
  EXPECT_EQ(vlg.run.status, 0);
  EXPECT_EQ(vlg.text, golden("sq.v"));

  // The writer's progress on standard output.
  const std::string& out = vhdl.run.out;
  // The last row of digits runs straight into the OPERATORS heading without a line break. That
  // belongs to the expected output and must survive any tidying of this string.
  const std::string expected =
      "*** VHDL ENTITY ***\n*** VHDL SIGNALS ***\n*** VHDL PROCESSES ***\n"
      "*** VHDL CONSTANTS ***\nunsigned 4\ndouble 8\n*** VHDL NODE CONNECTIONS ***\n"
      "\nInputs\n01234\nNodes\n01234\nOutputs\n01234*** VHDL OPERATORS ***\n"
      "*** VHDL FUNCTIONS ***\n";
  // The blank line before and the report banner after are part of the search, so nothing else may
  // be printed between the start of the writing and the report.
  EXPECT_NE(out.find("\n\n" + expected + "\n**************************\n* REPORT"),
            std::string::npos)
      << out;
  EXPECT_NE(vlg.run.out.find("*** VLG ENTITY ***\n*** VLG PORTS ***\n*** VLG SIGNALS ***\n"),
            std::string::npos);

  // A variable that is neither assigned nor read is no port (it would be
  // both an input and an output).
  Written spare = write("sq", "float x, y, spare;\nvoid main() {\ny = x * x;\n}\n");
  EXPECT_EQ(spare.run.status, 0);
  EXPECT_EQ(spare.text.find("spare"), std::string::npos);
}

// One program with a literal and the constant section it must produce. A null verilog text means
// that the case is run for VHDL alone. The width is kept as text because it is pasted into the
// expected declaration.
struct ConstantCase {
  const char* program;
  std::vector<std::string> options;
  const char* width;  // declared width of the constant signal
  // The text includes the closing blank line where there is one: sections with IEEE constants end
  // without it, the other forms have it.
  const char* vhdl;   // the whole constant section; #### stands for the node
  const char* verilog;
};

// A worked adder operand: -2.5 is -1.25 * 2^1. The mantissa 1.25 * 2^23 is 10485760, and its two's
// complement in 29 bits is 536870912 - 10485760 = 526385152. Three zero bits fill the 32-bit
// mantissa, and the exponent is 127 + 1 = 128. With -mm 36 the fill grows to seven bits and the
// signal from 42 to 46.
TEST(WrittenText, ConstantsAreEncodedInTheFormTheirCoreReads) {
  // The multiplier form keeps the same magnitude in 25 bits: 33554432 - 10485760 = 23068672,
  // followed by seven zero bits. Doubles have a 13-bit exponent with bias 1023, and their mantissa
  // takes 64 bits for the adder (29 + 29 + 6) but 54 for the multiplier (27 + 27), hence the
  // widths 77 and 67. Literals held by a variable are plain IEEE words, such as 127 * 2^23 =
  // 1065353216 for 1.0. The Long case truncates -3.7 to -3, which Verilog writes unsigned as 2^32
  // - 3 = 4294967293.
  const ConstantCase cases[] = {
      {"float a, y;\nvoid main() {\ny = a + 1.0;\n}\n", {}, "42",
       "  -- 1.000000\n"
       "  const####(42 DOWNTO 14) <= conv_std_logic_vector(8388608,29);  -- X Float\n"
       "  const####(13 DOWNTO 11) <= conv_std_logic_vector(0,3);  -- X Float\n"
       "  const####(10 DOWNTO 1) <= conv_std_logic_vector(127,10);  -- X Float\n\n",
       nullptr},
      {"float a, y;\nvoid main() {\ny = a + -2.5;\n}\n", {}, "42",
       "  -- -2.500000\n"
       "  const####(42 DOWNTO 14) <= conv_std_logic_vector(526385152,29);  -- X Float\n"
       "  const####(13 DOWNTO 11) <= conv_std_logic_vector(0,3);  -- X Float\n"
       "  const####(10 DOWNTO 1) <= conv_std_logic_vector(128,10);  -- X Float\n\n",
       nullptr},
      {"float a, y;\nvoid main() {\ny = a + -2.5;\n}\n", {"-mm", "36"}, "46",
       "  -- -2.500000\n"
       "  const####(46 DOWNTO 18) <= conv_std_logic_vector(526385152,29);  -- X Float\n"
       "  const####(17 DOWNTO 11) <= conv_std_logic_vector(0,7);  -- X Float\n"
       "  const####(10 DOWNTO 1) <= conv_std_logic_vector(128,10);  -- X Float\n\n",
       nullptr},
      // A multiplier with an IEEE output still reads its operand in the
      // multiplier format.
      {"float a, y;\nvoid main() {\ny = a * -2.5;\n}\n", {}, "42",
       "  -- -2.500000\n"
       "  const####(42 DOWNTO 18) <= conv_std_logic_vector(23068672,25);  -- X Float (mult)\n"
       "  const####(17 DOWNTO 11) <= conv_std_logic_vector(0,7);  -- X Float (mult)\n"
       "  const####(10 DOWNTO 1) <= conv_std_logic_vector(128,10);  -- X Float\n\n",
       "  // -2.500000\n"
       "  assign const####[42 : 18] = 25'd23068672;  // X Float (mult)\n"
       "  assign const####[17 : 11] = 7'd0;  // X Float (mult)\n"
       "  assign const####[10 : 1] = 10'd128;  // X Float\n\n"},
      {"float a, y;\nvoid main() {\ny = -2.5 * a;\n}\n", {"-mm", "36"}, "46",
       "  -- -2.500000\n"
       "  const####(46 DOWNTO 22) <= conv_std_logic_vector(23068672,25);  -- X Float (mult)\n"
       "  const####(21 DOWNTO 11) <= conv_std_logic_vector(0,11);  -- X Float (mult)\n"
       "  const####(10 DOWNTO 1) <= conv_std_logic_vector(128,10);  -- X Float\n\n",
       nullptr},
      {"double p, w;\nvoid main() {\nw = p + -2.5;\n}\n", {}, "77",
       "  -- -2.500000\n"
       "  const####(77 DOWNTO 49) <= conv_std_logic_vector(526385152,29);  -- Y Double\n"
       "  const####(48 DOWNTO 20) <= conv_std_logic_vector(0,29);  -- Y Double\n"
       "  const####(19 DOWNTO 14) <= \"000000\";  -- Y Double\n"
       "  const####(13 DOWNTO 1) <= conv_std_logic_vector(1024,13);  -- Y Double\n\n",
       "  // -2.500000\n"
       "  assign const####[77 : 49] = 29'd526385152;  // Y Double\n"
       "  assign const####[48 : 20] = 29'd0;  // Y Double\n"
       "  assign const####[19 : 14] = 6'b000000;  // Y Double\n"
       "  assign const####[13 : 1] = 13'd1024;  // Y Double\n\n"},
      {"double p, w;\nvoid main() {\nw = p * 1.0;\n}\n", {}, "67",
       "  -- 1.000000\n"
       "  const####(67 DOWNTO 41) <= conv_std_logic_vector(33554432,27);  -- Y Double\n"
       "  const####(40 DOWNTO 14) <= conv_std_logic_vector(0,27);  -- Y Double\n"
       "  const####(13 DOWNTO 1) <= conv_std_logic_vector(1023,13);  -- Y Double\n\n",
       nullptr},
      // Variables assigned a literal hold it in their own type.
      {"float a, y;\nvoid main() {\nfloat t;\nt = 1.0; y = t * a;\n}\n", {}, "32",
       "  const####(32 DOWNTO 1) <= conv_std_logic_vector(1065353216,32);  -- IEEE Float\n",
       nullptr},
      {"double p, w;\nvoid main() {\ndouble t;\nt = 1.0; w = t * p;\n}\n", {}, "64",
       "  const####(64 DOWNTO 33) <= conv_std_logic_vector(1072693248,32);  -- IEEE Double\n"
       "  const####(32 DOWNTO 1) <= conv_std_logic_vector(0,32);  -- IEEE Double\n",
       nullptr},
      {"long n; float a, b, y;\nvoid main() {\nlong t;\nt = -3.7; n = t; y = a * b;\n}\n", {},
       "32", "  const####(32 DOWNTO 1) <= conv_std_logic_vector(-3,32);  -- Long\n\n",
       "  assign const####[32 : 1] = 32'd4294967293;  // Long\n\n"},
  };
  for (const ConstantCase& c : cases) {
    for (bool verilog : {false, true}) {
      if (verilog && !c.verilog) continue;
      SCOPED_TRACE(std::string(c.program) + (verilog ? " (Verilog)" : " (VHDL)"));
      Written w = write("cst", c.program, c.options, verilog);
      // A failed ASSERT leaves the whole test, not just this case, so the cases after it are not
      // run. The checks below need the written text to make sense.
      ASSERT_EQ(w.run.status, 0) << w.run.out;
      // The Verilog declaration states the width before the name, so finding it already checks the
      // width. In VHDL the width follows the name and gets its own comparison further down.
      const std::string declaration = verilog ? "wire [" + std::string(c.width) + " : 1] const"
                                              : "  signal const";
      const std::size_t at = w.text.find(declaration);
      ASSERT_NE(at, std::string::npos);
      // The node number is read from the file instead of being fixed in the table, which keeps the
      // cases independent of how the graph is numbered. Four characters are enough for nodes up to
      // 9999, far beyond these small programs.
      const std::string digits = w.text.substr(at + declaration.size(), 4);
      if (!verilog) {
        const std::string expected =
            "  signal const" + digits + " : STD_LOGIC_VECTOR (" + c.width + " DOWNTO 1);";
        EXPECT_EQ(w.text.substr(at, expected.size()), expected);
      }
      // The constant section starts directly behind the end of the clocked process. Its closing
      // lines serve as the anchor, and their blank line is included so that the comparison begins
      // on the section's first character.
      const std::string marker = verilog ? "        end\n      end\n    end\n  end\n\n"
                                         : "  END PROCESS;\n\n";
      const std::size_t start = w.text.find(marker) + marker.size();
      const std::string block = replace_all(verilog ? c.verilog : c.vhdl, "####", digits);
      // Comparing at a fixed position, instead of searching, also catches an extra line in front
      // of the section or between its parts.
      EXPECT_EQ(w.text.substr(start, block.size()), block);
      // The section is followed at once by the connections.
      EXPECT_EQ(w.text.substr(start + block.size(), 9), verilog ? "  assign " : "  synth00");
    }
  }
  // A variable holding a literal is driven by its constant.
  Written held = write("cst", "float a, y;\nvoid main() {\nfloat t;\nt = 1.0; y = t * a;\n}\n");
  EXPECT_NE(held.text.find("  synth0002 <= const0002;\n"), std::string::npos) << held.text;
}

// Arithmetic cores, conversions and delays share the cmp labels, while the function cores count
// separately as lib0, lib1 and so on. Both counts start at zero.
TEST(WrittenText, InstancesAreNumberedPerSection) {
  Written w = write("n",
                    "float a, b, c, x, y, z;\ndouble p, q, u, v;\nvoid main() {\n"
                    "x = a * b; y = b * c; z = a * c; u = inv(p); v = invsqr(q);\n}\n");
  ASSERT_EQ(w.run.status, 0) << w.run.out;
  // Counts upwards until a label is missing, so a gap in the numbering makes the total too small.
  // The colon in the pattern keeps cmp1 from matching cmp10.
  std::size_t operators = 0;
  while (w.text.find("  cmp" + std::to_string(operators) + ": ") != std::string::npos) ++operators;
  // Three products, three conversions, four delays.
  EXPECT_EQ(operators, 10u);
  // The six floats take nodes 0 to 5, so p is synth0006. A double is split as IEEE lays it out,
  // counted from 1: sign in bit 64, eleven exponent bits 63 to 53, and 52 mantissa bits below.
  EXPECT_NE(w.text.find("  lib0: dp_inv\n"
                        "  GENERIC MAP (roundconvert=>0,doubleaccuracy=>1,\n"
                        "               doublespeed=>0,device=>0,\n"
                        "               synthesize=>0)\n"
                        "  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n"
                        "            signin=>synth0006(64),\n"
                        "            exponentin=>synth0006(63 DOWNTO 53),\n"
                        "            mantissain=>synth0006(52 DOWNTO 1),\n"),
            std::string::npos)
      << w.text;
  EXPECT_NE(w.text.find("  lib1: dp_invsqr\n"
                        "  GENERIC MAP (doubleaccuracy=>1,doublespeed=>0,\n"
                        "               device=>0,synthesize=>0)\n"),
            std::string::npos);

  // The two options together turn synthesize and device from 0 to 1 in the parameters of the
  // inverse square root, compared with the VHDL run above.
  Written v = write("n",
                    "float a, y;\ndouble p, u;\nvoid main() {\ny = inv(a); u = invsqr(p);\n}\n",
                    {"-sy", "-k3"}, true);
  ASSERT_EQ(v.run.status, 0) << v.run.out;
  // The operand a is node 0, and with four variables declared the first computed node is 4. A
  // float is split at 32, 31 to 24 and 23 to 1. The lib number runs on from the single-precision
  // core to the double one.
  EXPECT_NE(v.text.find("  fp_inv # (\n  .synthesize(1))\n"
                        "  lib0 (.sysclk(sysclk),.reset(reset),.enable(enable),\n"
                        "            .signin(synth0000[32]),\n"
                        "            .exponentin(synth0000[31 : 24]),\n"
                        "            .mantissain(synth0000[23 : 1]),\n"
                        "            .signout(synth0004[32]),\n"
                        "            .exponentout(synth0004[31 : 24]),\n"
                        "            .mantissaout(synth0004[23 : 1]));\n\n"
                        "  dp_invsqr # (\n  .doubleaccuracy(1),.doublespeed(0),\n"
                        "  .device(1),.synthesize(1))\n  lib1 ("),
            std::string::npos)
      << v.text;
}

// The sum is stored in t before it is multiplied, so one program yields a subtraction, an addition
// with a constant, and a normaliser in front of the multiplier.
TEST(WrittenText, AddersNormalisersAndConversionForms) {
  const char program[] =
      "float a, b, c, y;\nvoid main() {\nfloat t;\nt = a - b + 1.0; y = t * c;\n}\n";
  Written w = write("f", program);
  ASSERT_EQ(w.run.status, 0) << w.run.out;
  const std::string& t = w.text;
  // The same adder core serves both operations: addsub is 1 for a - b and 0 for the addition of
  // 1.0.
  EXPECT_NE(t.find("  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n"
                   "            addsub=>'1',\n"),
            std::string::npos);
  EXPECT_NE(t.find("            addsub=>'0',\n"), std::string::npos);
  // The constant operand has no flag bits of its own in its 42-bit signal, so its saturation, zero
  // and not-a-number inputs are tied to 0.
  EXPECT_NE(t.find("            bbsat=>'0',bbzip=>'0',bbnan=>'0',\n"), std::string::npos);
  // The normaliser: an empty line after its operand's flags, a blank after
  // ccsat.
  EXPECT_NE(t.find(": nfx_normfp1x\n"
                   "  GENERIC MAP (mantissa=>32,inputnormalize=>0,roundnormalize=>0,\n"
                   "               normspeed=>2,target=>0)\n"),
            std::string::npos)
      << t;
  // t is the fifth variable, hence node 4. Its signal holds 42 bits of value and the three flags
  // above them: 43 saturation, 44 zero, 45 not-a-number.
  EXPECT_NE(t.find("aanan=>synth0004(45),\n\n            cc=>"), std::string::npos);
  EXPECT_NE(t.find("ccsat=>synth"), std::string::npos);
  EXPECT_NE(t.find("(43), cczip=>"), std::string::npos);

  Written v = write("f", program, {}, true);
  ASSERT_EQ(v.run.status, 0);
  // The blank inside 1'b 1 is part of the expected text. The Long adder is written with 1'b1, so
  // the two forms must not be unified here.
  EXPECT_NE(v.text.find("  nfx_alufp1x # (.mantissa(32),.shiftspeed(1),.outputpipe(1))\n"
                        "  cmp0 (.sysclk(sysclk),.reset(reset),.enable(enable),\n"
                        "            .addsub(1'b 1),\n"),
            std::string::npos)
      << v.text;
  EXPECT_NE(v.text.find("            .bbsat(0),.bbzip(0),.bbnan(0),\n"), std::string::npos);
  EXPECT_NE(v.text.find("  nfx_normfp1x # (.mantissa(32),.inputnormalize(0),.roundnormalize(0),\n"
                        "               .normspeed(2),.target(0))\n"),
            std::string::npos);

  // Double precision: the forms that start their parameters on a new line.
  Written d = write("d",
                    "double p, q, r, w;\nvoid main() {\ndouble t;\nt = p + q; w = t * r;\n}\n",
                    {}, true);
  ASSERT_EQ(d.run.status, 0) << d.run.out;
  EXPECT_NE(d.text.find("  nfx_castdtoy # (\n.target(1),.roundconvert(0),.outputpipe(1),\n"
                        "               .doublespeed(0),.synthesize(0))\n"),
            std::string::npos)
      << d.text;
  EXPECT_NE(d.text.find("  nfx_mulfp2x # (\n.ieeeoutput(1),.xoutput(0),.multoutput(0),\n"
                        "               .roundconvert(0),.roundnormalize(0),.doublespeed(0),\n"
                        "               .outputpipe(1),.doubleaccuracy(1),\n"
                        "               .device(0),.synthesize(0))\n"),
            std::string::npos);
  EXPECT_NE(d.text.find("  nfx_normfp2x # (\n.roundconvert(0),.roundnormalize(0),.normspeed(3),\n"
                        "               .doublespeed(0),.target(0),.synthesize(0))\n"),
            std::string::npos);
  // The normaliser narrows the number on its way from adder to multiplier: the input has 77 bits
  // with flags at 78 to 80, the output 67 bits with flags at 68 to 70.
  EXPECT_NE(d.text.find(".aanan(synth0004[80]),\n\n"
                        "            .cc(synth0010[67 : 1]),\n"
                        "            .ccsat(synth0010[68]), .cczip(synth0010[69]),"
                        ".ccnan(synth0010[70]));\n"),
            std::string::npos);
}

// Every operation of the mapping tables is written as an instance of its
// core, with the generics, the line breaks and the slices of the
// instantiation rules: Long arithmetic, the dividers, the functions
// without and with generics, ldexp with its exponent port, the Long
// conversions and the unclocked castxtoy.
TEST(WrittenText, EveryCoreOfTheTablesIsInstantiated) {
  // The texts are fragments that must occur somewhere in the file. With the declarations used
  // below, a, b, y are nodes 0 to 2, c, d, z are 3 to 5 and m, n, q are 6 to 8, so numbers from 9
  // on belong to the computation. In m - n the operands are thus synth0006 and synth0007 and the
  // result is synth0009.
  const struct {
    const char* body;
    bool verilog;
    const char* text;
  } cases[] = {
      {"q = m - n;", false,
       "  cmp0: nfx_alulong\n  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n"
       "            addsub=>'1',\n            aa=>synth0006(32 DOWNTO 1),\n"
       "            bb=>synth0007(32 DOWNTO 1),\n            cc=>synth0009(32 DOWNTO 1));\n\n"},
      {"q = m - n;", true,
       "  nfx_alulong\n  cmp0 (.sysclk(sysclk),.reset(reset),.enable(enable),\n            .addsub(1'b1),\n"
       "            .aa(synth0006[32 : 1]),\n"},
      {"q = m * 3;", false,
       "  cmp0: nfx_mullong\n  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n"
       "            aa=>synth0006(32 DOWNTO 1),\n            bb=>const0009(32 DOWNTO 1),\n"},
      {"y = a / b;", false,
       "  cmp0: nfx_divfp1x\n  GENERIC MAP (mantissa=>32,ieeeoutput=>1,xoutput=>0,multoutput=>0,divoutput=>0,\n"
       "               roundconvert=>0,synthesize=>0)\n"
       "  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n            aa=>synth0010(42 DOWNTO 1),\n"
       "            aasat=>synth0010(43),aazip=>synth0010(44),aanan=>synth0010(45),\n"},
      {"y = a / b;", true,
       "  nfx_divfp1x # (.mantissa(32),.ieeeoutput(1),.xoutput(0),.multoutput(0),.divoutput(0),\n"
       "               .roundconvert(0),.synthesize(0))\n  cmp0 (.sysclk(sysclk),"},
      {"z = c / d;", false,
       "  cmp0: nfx_divfp2x\n  GENERIC MAP (ieeeoutput=>1,xoutput=>0,divoutput=>0,\n"
       "               roundconvert=>0,doublespeed=>0,\n"
       "               doubleaccuracy=>1,device=>0,synthesize=>0)\n"},
      {"z = c / d;", true, "  nfx_divfp2x # (\n.ieeeoutput(1),.xoutput(0),.divoutput(0),\n"},
      {"y = sqrt(a);", true,
       "  fp_sqr   lib0 (.sysclk(sysclk),.reset(reset),.enable(enable),\n            .signin(synth0000[32]),\n"},
      {"y = log(a);", true, "  fp_log\n  lib0 (.sysclk(sysclk)"},
      {"y = exp(a);", false, "  lib0: fp_exp\n  GENERIC MAP (synthesize=>0)\n"},
      // The logarithm's latency counts the rounding: the core is given it.
      {"z = log(c);", false,
       "  lib0: dp_log\n  GENERIC MAP (device=>1,doublespeed=>0,\n               synthesize=>0,roundconvert=>0)\n"},
      {"z = log(c);", true, "  dp_log # (\n  .device(1),.doublespeed(0),\n  .synthesize(0),.roundconvert(0))\n"},
      {"z = exp(c);", true, "  dp_exp # (\n  .roundconvert(0),.doubleaccuracy(1),\n  .doublespeed(0),.device(0),\n"},
      {"y = ldexp(a, 3);", false,
       "            mantissain=>synth0000(23 DOWNTO 1),\n            bb=>const0009(32 DOWNTO 1),\n"
       "            signout=>synth0009(32),\n"},
      {"z = ldexp(c, m);", true,
       "  dp_ldexp\n  lib0 (.sysclk(sysclk),.reset(reset),.enable(enable),\n            .signin(synth0003[64]),\n"
       "            .exponentin(synth0003[63 : 53]),\n            .mantissain(synth0003[52 : 1]),\n"
       "            .bb(synth0006[32 : 1]),\n"},
      {"z = -c;", false, "  lib0: dp_neg\n  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n"},
      {"z = a + b;", false, "  GENERIC MAP (mantissa=>32,\nroundconvert=>0,doublespeed=>0)\n"},
      {"y = c + d;", false,
       ": castytof\n  GENERIC MAP (roundconvert=>0,normspeed=>2)\n  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n"},
      {"z = a;", true, "  nfx_castftod\n  cmp0 (.sysclk(sysclk),"},
      {"q = a;", false, "  cmp0: nfx_castftol\n  GENERIC MAP (roundconvert=>0,normspeed=>2,mantissa=>32)\n"},
      {"y = m * a;", false,
       ": nfx_castltox\n  GENERIC MAP (target=>1,mantissa=>32)\n  PORT MAP (aa=>synth0006(32 DOWNTO 1),\n"},
      {"z = (a + b) * c;", false, ": castxtoy\n  GENERIC MAP (target=>1,mantissa=>32)\n  PORT MAP (aa=>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.body) + (c.verilog ? " -vlg" : ""));
    // The declarations are the same for each case, since the node numbers in the table depend on
    // their order and count. Adding or moving a variable here shifts those numbers.
    Written w = write("r", std::string("float a, b, y;\ndouble c, d, z;\nlong m, n, q;\nvoid main() {\n") + c.body +
                               "\n}\n",
                      {}, c.verilog);
    EXPECT_EQ(w.run.status, 0) << w.run.out;
    EXPECT_NE(w.text.find(c.text), std::string::npos) << w.text;
  }
}

// What remains refused: a Long division, which no core computes, and the
// graphs without an output or a pipeline stage.
TEST(WrittenText, GraphsThatCannotBeWrittenAreRefused) {
  // An empty body leaves the variables unassigned, so there is no output. Copying a to y needs no
  // core and no conversion, which gives latency 0.
  const struct {
    const char* body;
    const char* message;
  } cases[] = {
      {"k = m / n;", "EMIT1: The core library has no core for the operation / (Long)\n"},
      {"y = a;", "EMIT3: The datapath has no pipeline stage (maximum latency 0)\n"},
      {"", "EMIT2: The datapath has no output\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // The output is called k, a name that a Verilog run would refuse as a port. The case works
    // because these programs are written as VHDL.
    Written w = write("r", std::string("float a, b, y;\ndouble c, d, z;\nlong m, n, k;\nvoid main() {\n") + c.body +
                               "\n}\n");
    EXPECT_EQ(w.run.status, 1);
    EXPECT_TRUE(w.produced.empty());
    const std::string& out = w.run.out;
    // The step's banner is part of the expected ending, so the refusal must come before the writer
    // prints its first progress line, and nothing may follow the message.
    const std::string tail = std::string("EMIT CODE  ***\n********************\n\n") + c.message;
    // Without this check a shorter output would make the unsigned subtraction below wrap around,
    // and substr would throw instead of reporting a failure.
    ASSERT_GE(out.size(), tail.size()) << out;
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
  }
}

// A port variable named like a signal the writer declares itself would
// make the file unreadable to the HDL tools: the compilation is refused.
// VHDL names meet whatever their case; the Verilog loop counter k is free
// in VHDL.
TEST(WrittenText, PortsNamedLikeTheWritersOwnSignalsAreRefused) {
  // Names are reserved by their pattern, whether or not the file uses them: synth12345 and lib12
  // are refused although the program is far too small to reach those numbers. Spellings that the
  // writer cannot produce stay free, such as synth1 with too few digits, synth00001 with a padding
  // zero too many, and cmp01, as instance numbers are not padded.
  const struct {
    const char* name;
    bool vhdl_refused;
    bool verilog_refused;
  } cases[] = {
      {"reset", true, true},    {"Enable", true, false}, {"startff", true, true},
      {"startout", true, true}, {"k", false, true},      {"kk", false, false},
      // The signals of the nodes and constants (four digits at least) and
      // the instance labels.
      {"synth0001", true, true},  {"Synth0001", true, false}, {"synth12345", true, true},
      {"const0002", true, true},  {"synth1", false, false},   {"synth00001", false, false},
      {"cmp0", true, true},       {"lib12", true, true},      {"cmp01", false, false},
      // What the VHDL architecture names besides: its process, the packages'
      // types and functions and the cores' entities.
      {"psd", true, false},       {"std_logic_vector", true, false}, {"rising_edge", true, false},
      {"nfx_mulfp1x", true, false}, {"ieee", false, false},
  };
  for (const auto& c : cases) {
    for (bool verilog : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (verilog ? " -vlg" : ""));
      const std::string n = c.name;
      // The tested variable is read by the product because an unused one would not become a port
      // and could not clash.
      Written w = write("w", "float a, " + n + ", y;\nvoid main() {\ny = a * " + n + ";\n}\n", {}, verilog);
      const bool refused = verilog ? c.verilog_refused : c.vhdl_refused;
      EXPECT_EQ(w.run.status, refused ? 1 : 0) << w.run.out;
      EXPECT_EQ(w.produced.empty(), refused);
      const std::string message = "EMIT5: The variable " + n + " has the name of a signal of the datapath\n";
      // Status, files and message have to agree in both directions, so a name that is free must
      // also not draw the message.
      EXPECT_EQ(w.run.out.find(message) != std::string::npos, refused) << w.run.out;
    }
  }
}

// A write that fails (a full disk) ends the run with its message and leaves
// no cut-short datapath behind; the link the output was written through
// stays.
TEST(WrittenText, FailedWriteLeavesNoFile) {
  std::vector<std::string> produced;
  // The output name is linked to /dev/full, a Linux device that can be opened but fails writes
  // with the error for a full disk. This reaches the failure path without filling a real one.
  RunResult r = run_compiler({"w.c"}, {{"w.c", "float a, b, y;\nvoid main() {\ny = a * b;\n}\n"}}, &produced,
                             nullptr, {{"w.vhd", "/dev/full"}});
  EXPECT_EQ(r.status, 1);
  const std::string tail = "EMIT4: Can't write the output file w.vhd: No space left on device\n";
  ASSERT_GE(r.out.size(), tail.size()) << r.out;
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
  // The remaining entry is the link itself, which existed before the run.
  EXPECT_EQ(produced, std::vector<std::string>{"w.vhd"});
}

// No double-precision core has a mantissa multiplier for the Korvel V
// setting: its products, reciprocals and inverse square roots are refused,
// while its sums and single-precision dot products are written.
TEST(WrittenText, DoubleMultipliersAreRefusedForKorvelV) {
  // The message names the operation as the graph holds it: a product of doubles appears in the
  // internal form YDouble with its multiplier core, while the functions appear as Double.
  const struct {
    const char* body;
    const char* message;  // nullptr: written
  } cases[] = {
      {"z = c * d;", "EMIT1: The core library has no core for the operation * (YDouble, core nfx_mulfp2x)\n"},
      {"z = inv(c);", "EMIT1: The core library has no core for the operation inv (Double, core dp_inv)\n"},
      {"z = invsqr(c);",
       "EMIT1: The core library has no core for the operation invsqr (Double, core dp_invsqr)\n"},
      {"z = c + d;", nullptr},
      {"y = a * b + a * b;", nullptr},
      // A float times a floating literal is a double product, but for one
      // assigned to a float at once.
      {"y = a * 0.5;", nullptr},
      {"y = (a * 0.5) * b;", "EMIT1: The core library has no core for the operation * (YDouble, core nfx_mulfp2x)\n"},
      {"z = a * 0.5;", "EMIT1: The core library has no core for the operation * (YDouble, core nfx_mulfp2x)\n"},
  };
  for (const auto& c : cases) {
    for (bool verilog : {false, true}) {
      SCOPED_TRACE(std::string(c.body) + (verilog ? " -vlg" : ""));
      Written w = write("k", std::string("float a, b, y;\ndouble c, d, z;\nvoid main() {\n") + c.body + "\n}\n",
                        {"-k5"}, verilog);
      // For the accepted programs, success and a non-empty file are enough; their exact text is
      // not compared here. The rest of the loop body deals with refusals.
      if (!c.message) {
        EXPECT_EQ(w.run.status, 0) << w.run.out;
        EXPECT_FALSE(w.text.empty());
        continue;
      }
      EXPECT_EQ(w.run.status, 1);
      EXPECT_TRUE(w.produced.empty());
      const std::string& out = w.run.out;
      ASSERT_GE(out.size(), std::strlen(c.message)) << out;
      EXPECT_EQ(out.substr(out.size() - std::strlen(c.message)), c.message);
      // The Korvel III setting writes the same program.
      EXPECT_EQ(write("k", std::string("float a, b, y;\ndouble c, d, z;\nvoid main() {\n") + c.body + "\n}\n",
                      {"-k3"}, verilog).run.status, 0);
    }
  }
}

TEST(WrittenText, SignalNamesKeepEveryDigit) {
  EXPECT_EQ(emit::node_signal(0), "synth0000");
  EXPECT_EQ(emit::node_signal(42), "synth0042");
  EXPECT_EQ(emit::constant_signal(1234), "const1234");
  EXPECT_EQ(emit::node_signal(12345), "synth12345");
  // A name cut to its first four digits would turn node 10000 into synth1000 and make two nodes
  // share one signal.
  EXPECT_NE(emit::node_signal(10000), emit::node_signal(1000));
}

}  // namespace
}  // namespace fpc::test
