// The kernel programs and wrappers of the matrix inverse: hand-written
// texts, the real compiler on every program, the wrappers with their
// compiled kernels in the HDL tools, and the wrapper elements' instances.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_compiler.h"
#include "fp_reference.h"
#include "generator_testing.h"
#include "primitive_models.h"
#include "tzl_mrvfp_matrix_inv.h"
#include "tzl_mrvfp_matrix_inv_parts.h"
#include "tzl_mrvfpc_lib.h"

namespace {

// The generator with its working fields set as rtl_body sets them before
// the kernel steps.
class KERNELS : public TZL_MRVFP_MATRIX_INV {
public:
    // One flag picks both the exponent and mantissa widths and the precision word, so the C type
    // in a program and the port widths in its wrapper agree: 1+8+23 gives 32 bits for float,
    // 1+11+52 gives 64 for double. The dimension sets how many operand pairs the vector kernel
    // takes.
    KERNELS(bool single, int dimension)
    {
        const std::string parameters = std::string(single ? "WIDTH_EXP=8,WIDTH_MAN=23" : "WIDTH_EXP=11,WIDTH_MAN=52") +
                                       ",DIMENSION=" + std::to_string(dimension);
        // A non-fatal check, because the fatal ASSERT macros return from the enclosing function
        // and cannot be used in a constructor. A rejected parameter string therefore marks the
        // test failed, but the object is still built.
        EXPECT_TRUE(init_param_list_from_string(parameters.c_str(), false));
        m_precision = single ? "single" : "double";
        // These names come back literally in the expected texts: the _core names as the component
        // that a wrapper instantiates, the _wrp names as the wrapper's own entity or module. The
        // core stubs in the instance test below use them too, so a change here has to be carried
        // there.
        m_root_fpc_name = "root_core";
        m_root_wrp_name = "mrvfp_matrix_root_wrp";
        m_inv_fpc_name = "inv_core";
        m_inv_wrp_name = "mrvfp_matrix_inv_wrp";
        m_vec_fpc_name = "vec_core";
        m_vec_wrp_name = "mrvfp_matrix_vec_wrp";
    }
    using TZL_MRVFP_MATRIX_INV::inv_program_text;
    using TZL_MRVFP_MATRIX_INV::inv_wrapper_text;
    using TZL_MRVFP_MATRIX_INV::root_program_text;
    using TZL_MRVFP_MATRIX_INV::root_wrapper_text;
    using TZL_MRVFP_MATRIX_INV::vector_program_text;
    using TZL_MRVFP_MATRIX_INV::vector_wrapper_text;
};

TEST(MatrixInvKernels, Programs)
{
    // The root program needs a single inverse square root for both results: multiplied by aa it
    // gives sqrt(aa), multiplied by bb it gives bb/sqrt(aa). With aa = 4 and bb = 3, invrootnode
    // is 0.5, root is 2 and divroot is 1.5.
    EXPECT_EQ(KERNELS(true, 8).root_program_text(),
              "float aa, bb, root, divroot;\n"
              "void main() {\n"
              "float invrootnode;\n"
              "invrootnode = invsqr(aa);\n"
              "root = invrootnode * aa;\n"
              "divroot = invrootnode * bb; }\n");
    EXPECT_EQ(KERNELS(false, 8).root_program_text(),
              "double aa, bb, root, divroot;\n"
              "void main() {\n"
              "double invrootnode;\n"
              "invrootnode = invsqr(aa);\n"
              "root = invrootnode * aa;\n"
              "divroot = invrootnode * bb; }\n");
    // The output variable has the same name as the function it is assigned from. The compiled
    // tests below check that the compiler takes this and still emits a port called inv.
    EXPECT_EQ(KERNELS(true, 8).inv_program_text(), "float aa, inv;\nvoid main() { inv = inv(aa); }\n");
    EXPECT_EQ(KERNELS(false, 8).inv_program_text(), "double aa, inv;\nvoid main() { inv = inv(aa); }\n");
    // Eight pairs fit in one expression, so no intermediate variables are declared. The
    // parentheses fix a balanced tree, 8 products to 4 sums to 2 to 1, which is three adder levels
    // instead of the seven of a plain chain.
    EXPECT_EQ(KERNELS(true, 8).vector_program_text(),
              "float L000, L001, L002, L003, L004, L005, L006, L007;\n"
              "float M000, M001, M002, M003, M004, M005, M006, M007;\n"
              "float result;\n"
              "void main() {\n"
              "result = (((L000*M000) + (L001*M001)) + ((L002*M002) + (L003*M003))) + "
              "(((L004*M004) + (L005*M005)) + ((L006*M006) + (L007*M007))); }\n");
    // Twelve pairs go past one group of eight: the first eight products sum into mr0c00, the
    // remaining four into mr0c01, and the last line adds the two partial sums. In these names the
    // digit after mr is the reduction level and the digits after c count the groups within it.
    EXPECT_EQ(KERNELS(false, 12).vector_program_text(),
              "double L000, L001, L002, L003, L004, L005, L006, L007, L008, L009, L010, L011;\n"
              "double M000, M001, M002, M003, M004, M005, M006, M007, M008, M009, M010, M011;\n"
              "double result;\n"
              "void main() {\n"
              "double mr0c00, mr0c01;\n"
              "mr0c00 = (((L000*M000) + (L001*M001)) + ((L002*M002) + (L003*M003))) + "
              "(((L004*M004) + (L005*M005)) + ((L006*M006) + (L007*M007)));\n"
              "mr0c01 = (((L008*M008) + (L009*M009)) + ((L010*M010) + (L011*M011)));\n"
              "result = (mr0c00 + mr0c01); }\n");
    // 72 products: nine groups, then a group of eight and a group of one.
    const std::string wide = KERNELS(true, 72).vector_program_text();
    // Cutting the text at main drops the long operand declarations, 72 names for each vector, so
    // that the checks below see just the partial sums and the statements.
    const std::string body = wide.substr(wide.find("void main() {\n"));
    const std::string declarations = "void main() {\nfloat mr0c00, mr0c01, mr0c02, mr0c03, mr0c04, mr0c05, "
                                     "mr0c06, mr0c07, mr0c08;\nfloat mr1c00, mr1c01;\n";
    EXPECT_EQ(body.substr(0, declarations.size()), declarations);
    // The ninth partial sum has no partner on its level, so it is copied to mr1c01 without an
    // adder and joins in the final sum. The leading newline pins the match to the start of a
    // statement.
    EXPECT_NE(body.find("\nmr1c00 = ((mr0c00 + mr0c01) + (mr0c02 + mr0c03)) + ((mr0c04 + mr0c05) + (mr0c06 + "
                        "mr0c07));\nmr1c01 = mr0c08;\nresult = (mr1c00 + mr1c01); }\n"),
              std::string::npos)
        << body;
}

TEST(MatrixInvWrappers, RootWrapperTexts)
{
    // The whole text is compared, tabs and trailing blanks included, so a change of layout in the
    // generator fails here as well as a change of meaning. The wrapper counts bits 31 down to 0
    // and the core 32 down to 1; VHDL associates them from left to right, so wrapper bit 31 meets
    // core bit 32.
    EXPECT_EQ(KERNELS(true, 8).root_wrapper_text(true),
              "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\n\n"
              "entity mrvfp_matrix_root_wrp is\n"
              "generic  (\n"
              "\twidth_exp\t:\tnatural := 8;\n"
              "\twidth_man\t:\tnatural := 23);\n"
              "port ( \n"
              "\taa\t:\tin std_logic_vector(31 downto 0) := (others => '0');\n"
              "\tbb\t:\tin std_logic_vector(31 downto 0) := (others => '0');\n"
              "\tdivroot\t:\tout std_logic_vector(31 downto 0);\n"
              "\tenable\t:\tin std_logic := '1';\n"
              "\treset\t:\tin std_logic := '0';\n"
              "\troot\t:\tout std_logic_vector(31 downto 0);\n"
              "\tstartin\t:\tin std_logic := '0';\n"
              "\tstartout\t:\tout std_logic;\n"
              "\tsysclk\t:\tin std_logic); \n"
              "end mrvfp_matrix_root_wrp;\n\n"
              "architecture rtl of mrvfp_matrix_root_wrp is\n"
              "component root_core\n"
              "port (\n"
              "\tsysclk : in std_logic;\n\treset : in std_logic;\n\tenable : in std_logic;\n\tstartin : in std_logic;\n"
              "\taa : in std_logic_vector (32 downto 1);\n"
              "\tbb : in std_logic_vector (32 downto 1);\n"
              "\t\n"
              "\tstartout : out std_logic;\n"
              "\troot : out std_logic_vector (32 downto 1);\n"
              "\tdivroot : out std_logic_vector (32 downto 1));\n"
              "end component;\n\nbegin\n\n"
              "\trootwrp: root_core\n"
              "\tport map (\n"
              "\t\taa => aa,\n\t\tbb => bb,\n\t\tdivroot => divroot,\n\t\tenable => enable,\n\t\treset => reset,\n"
              "\t\troot => root,\n\t\tstartin => startin,\n\t\tstartout => startout,\n\t\tsysclk => sysclk);\n"
              "\nend rtl;\n\n");
    // The Verilog form is taken in the other precision, so the two comparisons together cover both
    // languages and both widths. Input ports have no default values here, unlike in the VHDL
    // entity, where an open enable reads as '1'.
    EXPECT_EQ(KERNELS(false, 8).root_wrapper_text(false),
              "//synopsys translate_off\n`timescale 1 ps / 1 ps\n//synopsys translate_on\n"
              "module mrvfp_matrix_root_wrp (\n"
              "\taa, bb, divroot, enable, reset, root, startin, startout, sysclk\n"
              "\t); \n"
              "\tparameter\twidth_exp = 11;\n\tparameter\twidth_man = 52;\n"
              "\tinput\t[63:0]\taa;\n\tinput\t[63:0]\tbb;\n\toutput\t[63:0]\tdivroot;\n"
              "\tinput\tenable;\n\tinput\treset;\n\toutput\t[63:0]\troot;\n"
              "\tinput\tstartin;\n\toutput\tstartout;\n\tinput\tsysclk;\n\n"
              "\troot_core rootwrp (\n"
              "\t\t.aa(aa),\n\t\t.bb(bb),\n\t\t.divroot(divroot),\n\t\t.enable(enable),\n\t\t.reset(reset),\n"
              "\t\t.root(root),\n\t\t.startin(startin),\n\t\t.startout(startout),\n\t\t.sysclk(sysclk)\n"
              "\t\t);\n\nendmodule\n\n");
}

TEST(MatrixInvWrappers, ReciprocalWrapperTexts)
{
    // In this entity the inv output carries an initial value of zeros, which the outputs of the
    // root wrapper do not. The port list is the root wrapper's without bb, root and divroot, plus
    // inv.
    EXPECT_EQ(KERNELS(false, 8).inv_wrapper_text(true),
              "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\n\n"
              "entity mrvfp_matrix_inv_wrp is\n"
              "generic  (\n"
              "\twidth_exp\t:\tnatural := 11;\n"
              "\twidth_man\t:\tnatural := 52);\n"
              "port ( \n"
              "\taa\t:\tin std_logic_vector(63 downto 0) := (others => '0');\n"
              "\tenable\t:\tin std_logic := '1';\n"
              "\tinv\t:\tout std_logic_vector(63 downto 0) := (others => '0');\n"
              "\treset\t:\tin std_logic := '0';\n"
              "\tstartin\t:\tin std_logic := '0';\n"
              "\tstartout\t:\tout std_logic;\n"
              "\tsysclk\t:\tin std_logic); \n"
              "end mrvfp_matrix_inv_wrp;\n\n"
              "architecture rtl of mrvfp_matrix_inv_wrp is\n"
              "component inv_core\n"
              "port (\n"
              "\tsysclk : in std_logic;\n\treset : in std_logic;\n\tenable : in std_logic;\n\tstartin : in std_logic;\n"
              "\taa : in std_logic_vector (64 downto 1);\n"
              "\t\n"
              "\tstartout : out std_logic;\n"
              "\tinv: out std_logic_vector (64 downto 1));\n"
              "end component;\n\nbegin\n\n"
              "\tinvwrp: inv_core\n"
              "\tport map (\n"
              "\t\taa => aa,\n\t\tenable => enable,\n\t\tinv => inv,\n\t\treset => reset,\n"
              "\t\tstartin => startin,\n\t\tstartout => startout,\n\t\tsysclk => sysclk);\n"
              "\nend rtl;\n\n");
    // The closing line of the port list has no trailing blank here, while the root wrapper's has
    // one. The comparison is exact, so the two expected texts cannot share that line as it stands.
    EXPECT_EQ(KERNELS(true, 8).inv_wrapper_text(false),
              "//synopsys translate_off\n`timescale 1 ps / 1 ps\n//synopsys translate_on\n"
              "module mrvfp_matrix_inv_wrp (\n"
              "\taa, enable, inv, reset, startin, startout, sysclk\n"
              "\t);\n"
              "\tparameter\twidth_exp = 8;\n\tparameter\twidth_man = 23;\n"
              "\tinput\t[31:0]\taa;\n\tinput\tenable;\n\toutput\t[31:0]\tinv;\n"
              "\tinput\treset;\n\tinput\tstartin;\n\toutput\tstartout;\n\tinput\tsysclk;\n\n"
              "\tinv_core invwrp (\n"
              "\t\t.aa(aa),\n\t\t.enable(enable),\n\t\t.inv(inv),\n\t\t.reset(reset),\n"
              "\t\t.startin(startin),\n\t\t.startout(startout),\n\t\t.sysclk(sysclk)\n"
              "\t\t);\n\nendmodule\n\n");
}

// The dot-product wrapper of eight single-precision pairs: 256-bit vectors,
// L007 in bits 255 down to 224; the real and imaginary ports tied off.
TEST(MatrixInvWrappers, DotProductWrapperTexts)
{
    // The tied-off outputs are written as binary literals with one digit per bit, so the literal
    // must be as long as the port is wide: 32 digits for single, 64 for double.
    const std::string z32(32, '0'), z64(64, '0');
    const std::string vhdl = KERNELS(true, 8).vector_wrapper_text(true);
    // Fragments are checked instead of the whole text, which repeats itself for every operand.
    // Several of them run across a boundary, such as L007 followed directly by M000, so they also
    // pin the order of the ports and not just their presence.
    for (const std::string &line :
         {std::string("entity mrvfp_matrix_vec_wrp is\ngeneric  (\n\tvector_size\t:\tnatural := 256;\n"),
          std::string("\tsysclk\t:\tin std_logic; \n\tvector_l_data\t:\tin std_logic_vector(255 downto 0) := "
                      "(others => '0');\n"),
          std::string("\tvector_m_datai\t:\tin std_logic_vector(255 downto 0) := (others => '0'));\n"
                      "end mrvfp_matrix_vec_wrp;\n"),
          std::string("\tL007 : in std_logic_vector (32 downto 1);\n\tM000 : in"),
          std::string("\tvecwrp: vec_core\n\tport map (\n\t\tL000 => vector_l_data(31 downto 0),\n"),
          std::string("\t\tL007 => vector_l_data(255 downto 224),\n\t\tM000 => vector_m_data(31 downto 0),\n"),
          std::string("\t\tsysclk => sysclk);\n\tresultr <= \"" + z32 + "\";\n\tresulti <= \"" + z32 +
                      "\";\n\nend rtl;\n\n")})
        EXPECT_NE(vhdl.find(line), std::string::npos) << line << "\n" << vhdl;
    // In double precision the same eight pairs need 8*64 = 512 bits per vector. Operand k takes
    // bits 64k+63 down to 64k, so L007 lies at 7*64 = 448 up to 511.
    const std::string verilog = KERNELS(false, 8).vector_wrapper_text(false);
    for (const std::string &line :
         {std::string("module mrvfp_matrix_vec_wrp (\n\tenable, reset, result, resultr, resulti, startin, startout, "
                      "sysclk,\n\tvector_l_data, vector_m_data, vector_l_datar, vector_m_datar, vector_l_datai, "
                      "vector_m_datai\n\t);\n\tparameter\tvector_size = 512;\n\tparameter\twidth_exp = 11;\n"),
          std::string("\tinput\t[511:0]\tvector_m_datai;\n\n\tvec_core vecwrp (\n"),
          std::string("\t\t.L007(vector_l_data[511:448]),\n\t\t.M000(vector_m_data[63:0]),\n"),
          std::string("\t\t.sysclk(sysclk)\n\t\t);\n\tassign resultr = 64'b" + z64 + ";\n\tassign resulti = 64'b" +
                      z64 + ";\n\nendmodule\n\n")})
        EXPECT_NE(verilog.find(line), std::string::npos) << line << "\n" << verilog;
}

}  // namespace

namespace {

using MatrixInvCompiled = CompilerDirectory;

// Runs the real compiler on one program; returns its latency (-1 when it
// failed) and the compiled text.
int compile(const hdl_testing::ScratchDir &dir, const std::string &base, const std::string &program, bool single,
            bool verilog, std::string &compiled)
{
    // The base name carries through the whole run: it names the source, the compiled file read
    // back below, and the entity or module that the simulation tests select as their top.
    dir.write(base + ".c", program);
    // The language option must go with the file extension read back below: with -vlg the result is
    // expected in a .v file, without it in a .vhd file.
    const std::string command = "tzl_mrvfpc " + base + ".c -sy" + (single ? " -mm 36" : "") +
                                (verilog ? " -vlg" : "") + " -xc 16";
    int status = 0;
    // The command changes into the scratch directory first, so the relative source name resolves
    // there and the results land there. The compiler's directory is put ahead of the existing PATH
    // so that it is searched first, and stderr is merged in so that a failed run shows its
    // messages.
    const std::string out =
        run_command("cd " + dir.path() + " && PATH=" FPC_PROGRAM_DIR ":$PATH " + command + " 2>&1", status);
    // Being non-fatal, this lets the function go on to its return statement, where a non-zero
    // status turns into -1. Callers compare the latency with 0 and so notice the failure
    // themselves.
    EXPECT_EQ(status, 0) << out;
    compiled = read_text(dir.file(base + (verilog ? ".v" : ".vhd")));
    const size_t at = out.find(" Maximum Latency ");
    // The searched text is 17 characters long with its blanks, so at + 17 is the first character
    // behind it. stoi skips further blanks and stops at the first character that is not a digit.
    return status == 0 && at != std::string::npos ? std::stoi(out.substr(at + 17)) : -1;
}

// Every kernel compiles in both precisions; the reciprocal's output stays a
// variable, so its latency is the reciprocal core's alone.
TEST_F(MatrixInvCompiled, TheCompilerAcceptsEveryKernel)
{
    for (bool single : {true, false}) {
        SCOPED_TRACE(single ? "single" : "double");
        // Dimension 12 makes the vector program use partial sums in variables of its own, so the
        // compiler sees that form and not just a single expression.
        KERNELS kernels(single, 12);
        std::string compiled;
        EXPECT_GT(compile(m_dir, "root", kernels.root_program_text(), single, false, compiled), 0);
        // compiled is overwritten by each call, so the port has to be looked for before the next
        // kernel is compiled.
        EXPECT_NE(compiled.find("root : OUT STD_LOGIC_VECTOR"), std::string::npos) << compiled;
        EXPECT_GT(compile(m_dir, "vec", kernels.vector_program_text(), single, false, compiled), 0);
        const int inv = compile(m_dir, "inv", kernels.inv_program_text(), single, false, compiled);
        EXPECT_NE(compiled.find("inv : OUT STD_LOGIC_VECTOR"), std::string::npos) << compiled;
        const std::string type = single ? "float" : "double";
        // The same reciprocal again, with an output that does not share its name with the
        // function. Equal latencies show that the name clash in the generated program costs no
        // extra stage.
        const int alone = compile(m_dir, "alone", type + " aa, y;\nvoid main() { y = inv(aa); }\n", single, false,
                                  compiled);
        // This check gives the next one its meaning: two failed runs would both return -1 and
        // compare equal.
        EXPECT_GT(inv, 0);
        EXPECT_EQ(inv, alone);
    }
}

// The compiled dot-product kernel computes the dot product of its eight
// pairs at the latency its report gives, in GHDL with the core library.
TEST_F(MatrixInvCompiled, TheDotProductKernelComputesTheDotProduct)
{
    KERNELS kernels(true, 8);
    std::string compiled;
    const int latency = compile(m_dir, "vec", kernels.vector_program_text(), true, false, compiled);
    // Fatal, because the value is cast to unsigned below and a -1 would become an enormous
    // latency.
    ASSERT_GT(latency, 0);
    TZL_MRVFP_MATRIX_INV owner(nullptr, "DEVICE_FAMILY=Korvel V", 0);
    TZL_MRVFPC_LIB *library = new TZL_MRVFPC_LIB(&owner, "fpc_lib", 0);
    // The name has no directory, so the file goes to the current one. It is read from m_dir
    // further down, which means the working directory must be m_dir at this point.
    library->set_filename("corelib");
    library->get_vhd_lib("matrix_mult");
    hdl_testing::DatapathTest t;
    t.top = "vec";
    // The order of the inputs is a contract with the reference function and the random operands:
    // positions 0 to 7 are L000 to L007, positions 8 to 15 are M000 to M007.
    for (char vector : {'L', 'M'})
        for (int k = 0; k < 8; ++k) {
            char name[8];
            // Three digits with leading zeros, as the program text spells its operands: 'L' and 7
            // give L007. With the terminator that takes five of the eight characters.
            std::snprintf(name, sizeof name, "%c%03d", vector, k);
            t.inputs.push_back({name, hdl_testing::ValueKind::Single});
        }
    t.outputs = {{"result", hdl_testing::ValueKind::Single}};
    t.latency = static_cast<unsigned>(latency);
    // The operands are singles, so each product has at most 48 significant bits and is exact in a
    // double. Just the additions round, at 53 bits, which is far finer than the tolerance in
    // single-precision units.
    t.reference = [](const std::vector<double> &in) {
        double sum = 0;
        for (int k = 0; k < 8; ++k)
            sum += in[k] * in[8 + k];
        return std::vector<double>{sum};
    };
    // Positive operands: no cancellation, so the result is good to a few
    // units in its last place.
    t.random_input = [](std::mt19937_64 &rng) {
        // Drawing floats makes the operands exact single-precision values, so nothing is lost when
        // they are applied to the ports. The products stay between 1/64 and 64 and the sum of
        // eight below about 512, far from overflow and underflow.
        std::uniform_real_distribution<float> value(0.125f, 8.0f);
        std::vector<double> in;
        for (int k = 0; k < 16; ++k)
            in.push_back(value(rng));
        return in;
    };
    t.tolerance_ulps = 2;
    // Two results that are easy to predict: sixteen ones give exactly 8, sixteen zeros give 0.
    t.corner_cases = {std::vector<double>(16, 1.0), std::vector<double>(16, 0.0)};
    t.random_vectors = 100;
    hdl_testing::Tools tools;
    // Lets GHDL accept the non-standard Synopsys packages, such as std_logic_unsigned, in the ieee
    // library.
    tools.ghdl_flags = {"-fsynopsys"};
    tools.vhdl_libraries = primitive_models::vhdl_libraries();
    hdl_testing::DatapathCheckResult result =
        hdl_testing::check_datapath_vhdl(t, {m_dir.file("corelib.vhd"), m_dir.file("vec.vhd")}, m_dir.path(), tools);
    // Tested before the result itself, so that a machine without the simulator skips the test and
    // does not report a wrong kernel.
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report();
}

// The core library file of a generation with `parameters`, written as
// `name` (.vhd or .v) in the current directory as the top netlist step
// writes it.
void write_core_library(const char *parameters, const char *name, bool verilog)
{
    // The parameters go to an owner generator and the library element is created beneath it, so
    // precision and device family reach the library through its owner and not through its own
    // arguments.
    TZL_MRVFP_MATRIX_INV owner(nullptr, parameters, 0);
    TZL_MRVFPC_LIB *library = new TZL_MRVFPC_LIB(&owner, "fpc_lib", 0);
    library->set_filename(name);
    if (verilog)
        library->get_vlg_lib("matrix_inv");
    else
        library->get_vhd_lib("matrix_inv");
}

// The bit pattern of a value as a single, the form in which the exact reference takes its
// operands. The double is first rounded to float, then the bytes are copied, which avoids reading
// a float through an integer pointer: 1.0 gives 0x3F800000.
std::uint32_t single_word(double value)
{
    const float f = static_cast<float>(value);
    std::uint32_t word;
    std::memcpy(&word, &f, sizeof word);
    return word;
}

// A finite value of the exact reference as a double (exact for single).
double value_of(const hdl_testing::fp::Value &v)
{
    // The fraction holds the 23 bits below the hidden one, and the exponent is used without a
    // bias. A fraction of 2^22 with exponent 1 gives (1 + 0.5) * 2 = 3.
    const double magnitude =
        std::ldexp(1.0 + std::ldexp(static_cast<double>(v.fraction), -23), static_cast<int>(v.exponent));
    // Zero is picked out by its kind, since the formula above would still add the hidden one; its
    // sign is dropped. Infinities and NaNs have no branch here, so callers must pass operands with
    // finite results.
    return v.kind == hdl_testing::fp::Kind::zero ? 0.0 : v.negative ? -magnitude : magnitude;
}

// A single-precision value with every fraction bit, of either sign, its
// magnitude between 2^-20 and 2^20.
double random_single(std::mt19937_64 &rng, bool positive)
{
    // Shifting a 64-bit draw right by 41 leaves 23 bits, one for each fraction bit of a single.
    // The factor lies in [1, 2) and never becomes zero, so the result can be used as a divisor.
    const double fraction = 1.0 + std::ldexp(static_cast<double>(rng() >> 41), -23);
    // The remainder runs from 0 to 40, so the exponent runs from -20 to 20. With operands in this
    // range roots, quotients and reciprocals all stay normal single-precision numbers.
    const double magnitude = std::ldexp(fraction, static_cast<int>(rng() % 41) - 20);
    // When a positive value is asked for, the third draw is not made, so the two modes advance the
    // random generator by different amounts.
    return positive || rng() % 2 ? magnitude : -magnitude;
}

// The compiled single-precision root and reciprocal kernels compute what
// their programs say at the latency the compiler printed, on the whole core
// library: GHDL on the VHDL forms, Icarus on the Verilog forms. Operands
// whose results are representable first, bit for bit; then random operands
// within the bounds of the library's cores: the reciprocal core alone is
// within one unit in the last place of the exact value. The inverse square
// root core is within one unit of its own result, a relative error that
// can grow to two units of the product it feeds; that product rounds by
// half a unit, and the reference rounded to single precision by half a
// unit more.
TEST_F(MatrixInvCompiled, TheSingleRootAndReciprocalKernelsCompute)
{
    namespace fp = hdl_testing::fp;
    const hdl_testing::ValueKind single = hdl_testing::ValueKind::Single;
    KERNELS kernels(true, 8);

    hdl_testing::DatapathTest root;
    root.top = "rootk";
    // The references index by this order: in[0] is aa and in[1] is bb. The outputs likewise come
    // back as root first, then divroot.
    root.inputs = {{"aa", single}, {"bb", single}};
    root.outputs = {{"root", single}, {"divroot", single}};
    // The exact square root rounded once; bb / sqrt(aa) of two singles in
    // double precision, two roundings of 2^-53 far below a single's unit.
    root.reference = [](const std::vector<double> &in) {
        return std::vector<double>{value_of(fp::square_root(fp::kSingle, single_word(in[0]))),
                                   in[1] / std::sqrt(in[0])};
    };
    root.random_input = [](std::mt19937_64 &rng) {
        // aa has to be positive, since a negative one has no real root, while bb may have either
        // sign. The elements of a braced list are evaluated from left to right, so aa is drawn
        // before bb on every compiler.
        return std::vector<double>{random_single(rng, true), random_single(rng, false)};
    };
    // Each aa is a power of four, so its inverse root is a power of two and both products are
    // exact. For {64, -5} the inverse root is 0.125, root is 8 and divroot is -0.625.
    const std::vector<std::vector<double>> root_exact = {{4.0, 3.0}, {0.25, -1.0}, {1.0, 1.0}, {64.0, -5.0}};

    hdl_testing::DatapathTest inv;
    inv.top = "invk";
    inv.inputs = {{"aa", single}};
    inv.outputs = {{"inv", single}};
    inv.reference = [](const std::vector<double> &in) {
        return std::vector<double>{value_of(fp::reciprocal(fp::kSingle, single_word(in[0])))};
    };
    inv.random_input = [](std::mt19937_64 &rng) { return std::vector<double>{random_single(rng, false)}; };
    // Powers of two of either sign, whose reciprocals are again powers of two: 0.5, 4, -0.25 and
    // 1.
    const std::vector<std::vector<double>> inv_exact = {{2.0}, {0.25}, {-4.0}, {1.0}};

    // The test and its exact operands are held by reference, so the objects declared above must
    // outlive this array, and a latency stored through an entry changes the original test. The
    // bound is the tolerance of the random pass, in units of the last place.
    struct KERNEL {
        hdl_testing::DatapathTest &test;
        std::string program;
        const std::vector<std::vector<double>> &exact;
        // For the root kernel the bound is 3: two units from the inverse root, half from the
        // product's rounding and half from the reference's. The reciprocal has no product behind
        // it and gets 1.
        double bound;
    } kernels_under_test[] = {{root, kernels.root_program_text(), root_exact, 3},
                              {inv, kernels.inv_program_text(), inv_exact, 1}};
    for (bool verilog : {false, true}) {
        SCOPED_TRACE(verilog ? "Verilog" : "VHDL");
        const std::string ext = verilog ? ".v" : ".vhd";
        // The library is written anew for each language, with the extension its writer adds,
        // because the source list below picks it up by that extension.
        write_core_library("WIDTH_EXP=8,WIDTH_MAN=23,DEVICE_FAMILY=Korvel V", "corelib", verilog);
        for (KERNEL &k : kernels_under_test) {
            SCOPED_TRACE(k.test.top);
            std::string compiled;
            // The test's top name doubles as the base name of the source, so the compiled entity
            // is the one simulated. The latency is taken from this very run, separately for each
            // language.
            const int latency = compile(m_dir, k.test.top, k.program, true, verilog, compiled);
            ASSERT_GT(latency, 0);
            k.test.latency = static_cast<unsigned>(latency);
            std::vector<std::string> sources = {m_dir.file("corelib" + ext), m_dir.file(k.test.top + ext)};
            // Hides the difference between the two simulators from the two passes below. For
            // Verilog the primitive models are simply further source files; for VHDL they are
            // handed over as libraries in the tool settings.
            auto check = [&](const hdl_testing::DatapathTest &t) {
                if (verilog) {
                    std::vector<std::string> files = sources;
                    for (const std::string &model : primitive_models::verilog_files())
                        files.push_back(model);
                    return hdl_testing::check_datapath_verilog(t, files, m_dir.path());
                }
                hdl_testing::Tools tools;
                tools.ghdl_flags = {"-fsynopsys"};
                tools.vhdl_libraries = primitive_models::vhdl_libraries();
                return hdl_testing::check_datapath_vhdl(t, sources, m_dir.path(), tools);
            };
            // A copy, so that operands and tolerances changed for one pass do not leak into the
            // shared test, which is used again for the second language.
            hdl_testing::DatapathTest t = k.test;
            t.corner_cases = k.exact;
            // With no random vectors and a tolerance of zero, this pass accepts nothing but the
            // exact result. A wrong latency or a crossed port shows up here without being mistaken
            // for rounding.
            t.random_vectors = 0;
            t.tolerance_ulps = 0;
            const hdl_testing::DatapathCheckResult exact = check(t);
            HDL_TESTING_SKIP_IF_MISSING(exact);
            EXPECT_TRUE(exact.ok) << exact.report();
            // Without this the exact operands would run again under the wider tolerance; the
            // second pass is meant for the random vectors.
            t.corner_cases.clear();
            t.random_vectors = 60;
            t.tolerance_ulps = k.bound;
            const hdl_testing::DatapathCheckResult random = check(t);
            EXPECT_TRUE(random.ok) << random.report();
        }
    }
}

// The instances in `files` that GHDL's elaboration left unbound, one
// "file: component" per line.
std::string unbound_instances(const std::string &output, const std::vector<std::string> &files)
{
    // The first group is the file, the second the component name. The raw string needs the
    // delimiter re because the pattern itself contains a parenthesis followed by a quote, which
    // would end a plain one. File paths with blanks or colons do not match.
    static const std::regex warning(R"re(([^\s:]+):\d+:\d+:warning: instance "\w+" of component "(\w+)" is not bound)re");
    std::string found;
    // The path in the warning must equal an entry of files character for character, so pass the
    // same strings that were given to GHDL. A warning in a.vhd about component foo yields the line
    // "a.vhd: foo"; warnings about files not listed are dropped.
    for (std::sregex_iterator m(output.begin(), output.end(), warning), end; m != end; ++m)
        for (const std::string &file : files)
            if ((*m)[1] == file)
                found += file + ": " + (*m)[2].str() + "\n";
    return found;
}

// A whole generation with the real compiler: each wrapper with its compiled
// kernel passes the HDL tools, VHDL elaborated and run against the whole
// core library file; in single precision every instance of the kernel and
// the wrapper finds its entity.
TEST_F(MatrixInvCompiled, WrappersAndCompiledKernelsPassTheHdlTools)
{
    // Has to come before the first generation, because the generator starts the compiler while it
    // produces its output.
    use_real_compiler();
    struct CASE {
        const char *name;
        bool vhdl;
        std::string parameters;
    } cases[] = {
        {"single VHDL", true, "WIDTH_EXP=8,WIDTH_MAN=23,DIMENSION=8,DEVICE_FAMILY=Korvel V"},
        {"double VHDL", true, "WIDTH_EXP=11,WIDTH_MAN=52,DIMENSION=12,BLOCKS=2,DEVICE_FAMILY=Korvel III"},
        {"single Verilog", false, "WIDTH_EXP=8,WIDTH_MAN=23,DIMENSION=16,DEVICE_FAMILY=Korvel V"},
        {"double Verilog", false, "WIDTH_EXP=11,WIDTH_MAN=52,DIMENSION=8,DEVICE_FAMILY=Korvel III"},
    };
    // Each wrapper with the text that the file name of its compiled kernel contains. The wrapper
    // files end in _wrp and so are not picked up by that search.
    const std::vector<std::pair<std::string, std::string>> kernels = {
        {"mrvfp_matrix_root_wrp", "mrvfp_matrix_root_fpc"},
        {"mrvfp_matrix_inv_wrp", "mrvfp_matrix_inv_fpc"},
        {"mrvfp_matrix_vec_wrp", "mrvfp_matrix_vec_fpc"}};
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string ext = c.vhdl ? ".vhd" : ".v";
        TZL_MRVFP_MATRIX_INV gen;
        const std::string text = generate_top(gen, m_dir, "mi" + ext, c.parameters,
                                              {"sysclk", "load", "datain", "dataout", "outvalid", "busy", "done"});
        // The first message is read just on failure: the streamed part of an assertion is not
        // evaluated when it passes, so an empty list is never indexed.
        ASSERT_TRUE(messages_of(gen).empty()) << messages_of(gen)[0];
        ASSERT_NE(text.find("VALID FILE"), std::string::npos) << text;
        if (c.vhdl) {
            // The core library, as the top netlist step has it written.
            TZL_MRVFP_MATRIX_INV owner(nullptr, c.parameters.c_str(), 0);
            TZL_MRVFPC_LIB *library = new TZL_MRVFPC_LIB(&owner, "fpc_lib", 0);
            // This name must agree with the library file listed for GHDL below.
            library->set_filename("mrvfp_matrix_1st_core");
            library->get_vhd_lib("matrix_inv");
        }
        for (const auto &kernel : kernels) {
            SCOPED_TRACE(kernel.first);
            std::vector<std::string> cores;
            for (const std::string &file : files_with(m_dir.path(), ext))
                if (file.find(kernel.second) != std::string::npos)
                    cores.push_back(file);
            // Exactly one match is needed because cores[0] is used from here on. The removal at
            // the end of this loop keeps the count right for the next case with the same
            // extension.
            ASSERT_EQ(cores.size(), 1u);
            if (c.vhdl) {
                hdl_testing::Tools tools;
                tools.ghdl_flags = {"-fsynopsys"};
                tools.vhdl_libraries = primitive_models::vhdl_libraries();
                // The library, the kernel and the wrapper, from the innermost part to the top. The
                // check for unbound instances refers to the wrapper as files[2], so the order
                // matters there as well.
                const std::vector<std::string> files = {m_dir.file("mrvfp_matrix_1st_core.vhd"), cores[0],
                                                        m_dir.file(kernel.first + ext)};
                hdl_testing::ToolResult result = hdl_testing::run_ghdl(files, kernel.first, m_dir.path(), tools,
                                                                       "10ns");
                HDL_TESTING_SKIP_IF_MISSING(result);
                EXPECT_TRUE(result.ok) << result.output;
                // GHDL elaborates an instance of a component that no entity
                // implements, with a warning, and runs it as an empty box.
                // The library has the single-precision cores only.
                if (c.parameters.find("WIDTH_EXP=8,") != std::string::npos) {
                    // Just the kernel and the wrapper are listed, so warnings about instances
                    // inside the library file itself do not count. An empty string means that
                    // every instance in these two files found its entity.
                    EXPECT_EQ(unbound_instances(result.output, {cores[0], files[2]}), "") << result.output;
                }
            } else {
                // On the Verilog side a shell derived from the compiled core stands in for the
                // core itself, so this branch checks the wrapper and its connections and not the
                // arithmetic. An empty shell is stopped by the next line.
                const std::string shell = verilog_core_shell(read_text(cores[0]));
                ASSERT_FALSE(shell.empty()) << cores[0];
                const std::vector<std::string> files = {m_dir.write("shell.v", shell), m_dir.file(kernel.first + ext)};
                hdl_testing::ToolResult result = hdl_testing::run_icarus(files, kernel.first, m_dir.path());
                HDL_TESTING_SKIP_IF_MISSING(result);
                EXPECT_TRUE(result.ok) << result.output;
                hdl_testing::LintOptions lint;
                lint.top = kernel.first;
                hdl_testing::LintResult linted = hdl_testing::lint_verilog(files, lint, m_dir.path());
                HDL_TESTING_SKIP_IF_MISSING(linted);
                EXPECT_TRUE(linted.ok) << linted.output;
            }
            // The cases share one directory. A kernel left behind by the single-precision VHDL
            // case would match again in the double-precision one and break the count of one above.
            std::remove(cores[0].c_str());
        }
    }
}

// A design that instantiates the three wrapper elements as the stages do.
class WRAPPER_USER : public NBL_GENERATOR {
public:
    WRAPPER_USER()
        : NBL_GENERATOR(nullptr, "wrapper_user", nullptr, 0), DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
          sysclk(this, "sysclk"), reset(this, "reset"), enable(this, "enable"), data(this, "data", 32),
          root(this, "root", 32), inv(this, "inv", 32), aclr(this, "aclr"), ena(this, "ena")
    {
        DEVICE_FAMILY.set_as_inherit_only();
    }
    // Creates the elements, connects them and prints the design last, since dump_hdl has to find
    // all the instances and assignments in place.
    void rtl_body(std::ostream &out) override
    {
        TZL_MRVFP_MATRIX_FPCLIB_WRP *library = new TZL_MRVFP_MATRIX_FPCLIB_WRP(this, "mrvfp_matrix_1st_core", 0);
        // The element name and the instance base name are both set, so that module and instance
        // carry the same name in the text; the test looks for the two side by side.
        library->change_name("mrvfp_matrix_1st_core");
        library->set_instance_basename("mrvfp_matrix_1st_core");
        // Reset and enable go through the library element and come out again as the design's aclr
        // and ena, so both of its paths are connected.
        library->aclr_in = reset;
        library->ena_in = enable;
        aclr = library->aclr_out;
        ena = library->ena_out;
        // bb, enable, reset and startin are left unconnected, as is the divroot output. The inputs
        // then rely on the element's port defaults, which the last test checks for enable and bb.
        TZL_MRVFP_MATRIX_ROOT_WRP *rootwrp = new TZL_MRVFP_MATRIX_ROOT_WRP(this, "root", 0);
        // 8 and 23 give 1+8+23 = 32 bits, the width of the data input and of the root and inv
        // outputs; a change here needs the ports changed too.
        rootwrp->WIDTH_EXP = 8;
        rootwrp->WIDTH_MAN = 23;
        rootwrp->sysclk = sysclk;
        rootwrp->aa = data;
        root = rootwrp->root;
        TZL_MRVFP_MATRIX_INV_WRP *invwrp = new TZL_MRVFP_MATRIX_INV_WRP(this, "inv", 0);
        invwrp->WIDTH_EXP = 8;
        invwrp->WIDTH_MAN = 23;
        invwrp->sysclk = sysclk;
        invwrp->aa = data;
        inv = invwrp->inv;
        dump_hdl(out);
    }
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT sysclk, reset, enable, data;
    NBL_PORT_OUTPUT root, inv, aclr, ena;
};

TEST(MatrixInvWrappers, InstancesOfTheTextEntitiesWithTheirParameters)
{
    hdl_testing::ScratchDir dir;
    WRAPPER_USER user;
    const std::string text = generate_top(user, dir, "user.v", "DEVICE_FAMILY=Korvel V",
                                          {"sysclk", "reset", "enable", "data", "root", "inv", "aclr", "ena"});
    ASSERT_NE(text.find("VALID FILE"), std::string::npos) << text;
    EXPECT_NE(text.find("mrvfp_matrix_1st_core   mrvfp_matrix_1st_core"), std::string::npos) << text;
    // The blank behind the name keeps a longer name that merely starts the same way from matching.
    EXPECT_NE(text.find("mrvfp_matrix_root_wrp "), std::string::npos) << text;
    EXPECT_NE(text.find("mrvfp_matrix_inv_wrp "), std::string::npos) << text;
    EXPECT_NE(text.find(".width_exp = 8,"), std::string::npos) << text;
    // The wrapper modules declare the parameters width_exp and width_man and no others, so an
    // instance that passed lpm_type or device_family would name a parameter that does not exist.
    EXPECT_EQ(text.find("lpm_type"), std::string::npos) << text;
    EXPECT_EQ(text.find("device_family"), std::string::npos) << text;
    // The wrapper texts and the library's dummy module complete the design.
    KERNELS kernels(true, 8);
    // Empty modules are enough to elaborate the design: what counts is that names, port lists and
    // widths fit the wrappers. The library stub does pass its two inputs through to its outputs.
    const std::string cores =
        "module root_core (input sysclk, reset, enable, startin, input [32:1] aa, bb, output startout, "
        "output [32:1] root, divroot);\nendmodule\n"
        "module inv_core (input sysclk, reset, enable, startin, input [32:1] aa, output startout, "
        "output [32:1] inv);\nendmodule\n"
        "module mrvfp_matrix_1st_core (input aclr_in, ena_in, output aclr_out, ena_out);\n"
        "assign aclr_out = aclr_in;\nassign ena_out = ena_in;\nendmodule\n";
    const std::vector<std::string> files = {dir.write("cores.v", cores),
                                            dir.write("root.v", kernels.root_wrapper_text(false)),
                                            dir.write("inv.v", kernels.inv_wrapper_text(false)), dir.file("user.v")};
    // The top module is called user, after the file it was generated into, although the generator
    // itself was constructed as wrapper_user.
    hdl_testing::ToolResult icarus = hdl_testing::run_icarus(files, "user", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(icarus);
    EXPECT_TRUE(icarus.ok) << icarus.output;
}

// How many elements registered with the generator are of class T.
template <class T> int registered(NBL_GENERATOR &owner)
{
    int count = 0;
    // The cast yields null for an element of another class, and the comparison then adds 0.
    // Classes derived from T would count as well.
    for (auto &entry : owner.get_element_registry())
        count += dynamic_cast<T *>(entry.second) != nullptr;
    return count;
}

template <class T> void expect_copy_of_own_class()
{
    // The original is made without a parent, so it is not in this registry and the count of one
    // can come just from the copy. A copy made as a base class would fail the cast and give 0.
    TZL_MRVFP_MATRIX_INV parent;
    T original;
    original.create_self_copy(&parent, 0, "copy");
    EXPECT_EQ(registered<T>(parent), 1);
}

TEST(MatrixInvWrappers, ElementsCopyAsTheirOwnClassWithDefaults)
{
    expect_copy_of_own_class<TZL_MRVFP_MATRIX_FPCLIB_WRP>();
    expect_copy_of_own_class<TZL_MRVFP_MATRIX_ROOT_WRP>();
    expect_copy_of_own_class<TZL_MRVFP_MATRIX_INV_WRP>();
    expect_copy_of_own_class<TZL_MRVFP_MATRIX_ROOT_SMALL>();
    TZL_MRVFP_MATRIX_FPCLIB_WRP library;
    TZL_MRVFP_MATRIX_ROOT_WRP root;
    TZL_MRVFP_MATRIX_INV_WRP inv;
    TZL_MRVFP_MATRIX_ROOT_SMALL small;
    // The casts give the three pointers one common type, which a braced list in a range loop
    // needs. The small root element is left out because it is expected to answer the other way.
    for (NBL_GENERATOR *wrapper : {static_cast<NBL_GENERATOR *>(&library), static_cast<NBL_GENERATOR *>(&root),
                                   static_cast<NBL_GENERATOR *>(&inv)})
        EXPECT_TRUE(wrapper->is_primitive());
    EXPECT_FALSE(small.is_primitive());
    // These defaults match the VHDL entity texts above, where an open enable is '1' and open data
    // and startin inputs are zero. An instance that leaves them unconnected therefore behaves the
    // same either way.
    EXPECT_EQ(root.enable.get_default_value(), 1);
    EXPECT_EQ(root.bb.get_default_value(), 0);
    EXPECT_EQ(inv.startin.get_default_value(), 0);
    EXPECT_EQ(small.aa.get_default_value(), 0);
}

}  // namespace
