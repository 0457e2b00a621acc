// The matrix multiplier class: mode, checks with their exact messages,
// generation failures of the compilation cycle, the side files of every
// output language, version and exports.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_compiler.h"
#include "generator_testing.h"
#include "tzl_mrvfp_matrix_mult.h"

namespace {

const char *const kNormal = "WIDTH_EXP=8,WIDTH_MAN=23,COLUMNSAA=32,ROWSAA=4,COLUMNSBB=4,BLOCKS=2,VECTORSIZE=16,"
                            "CLUSTER=16,DEVICE_FAMILY=Korvel V";

// The text of each error with its arguments in place.
std::string message(const std::string &id, const std::vector<int> &args = {})
{
    // Texts by message identifier, with %1 and %2 where the arguments go.
    static const std::map<std::string, std::string> literal = {
        {"UNKNOWN_MODE", "Can't determine the mode based on the I/O ports declaration"},
        {"WRONG_WIDTH_EXP", "In the mrvfp_matrix_mult paramodule, the value of the WIDTH_EXP parameter is %1. The "
                            "supported values of the WIDTH_EXP parameter are eight and 11"},
        {"WRONG_WIDTH_MAN", "In the mrvfp_matrix_mult paramodule, the value of the WIDTH_MAN parameter is %1. The "
                            "supported values of the WIDTH_MAN parameter are 23 and 52."},
        {"INCORRECT_PRECISION_WIDTH",
         "WIDTH_EXP and WIDTH_MAN parameters of the mrvfp_matrix_mult paramodule have values %1,%2. However, the "
         "parameter values are not set according to the IEE754 single precision or double precision standard, which "
         "are 8, 23 and 11, 52."},
        {"INCORRECT_MOD_VALUE", "The COLUMNSAA is not a even multiple of VECTORSIZE, the valid COLUMNSAA mod "
                                "VECTORSIZE must be equal to 0, current mod value is %1"},
        {"INCORRECT_RATIO", "The (VECTORSIZE/(%1*BLOCKS)) must be 2, 3, 4, 5, or 6, current ratio is %2"},
        {"AMATRIX_TOO_LARGE", "A matrix too large, maximum BLOCKS*2048 elements, current matrix size is %1, maximum "
                              "allowable size is %2"},
        {"INVALID_BLOCK_RANGE", "BLOCKS set to %1, but the valid range of BLOCKS are 2 to 48"},
        // The framework's formatter takes "%(" of the literal as "(".
        {"COLUMNSAA_MOD_NOT_ZERO", "COLUMNSAA(2*BLOCKS) must be 0"},
        {"BMATRIX_TOO_LARGE", "B matrix too large, maximum VECTORSIZE*512 elements, current matrix size is %1, "
                              "maximum allowable size is %2"},
        {"BLOCK_X2", "BLOCKS must be a multiple of 2"},
        {"VALID_CLUSTER", "Parameter CLUSTER must be a positive number between one to 16"},
        {"CLUSTER_ONE", "Parameter CLUSTER 1 is not supported: the datapath compiler takes cluster sizes of two to 16"},
        {"COMPLEX_PAIR", "Both ports, the loaddatareal port and the loaddataimag port, must be used together during "
                         "the paramodule design generation"},
        {"MIX_USAGE_ERR", "Both the normal port, loaddata and complex ports, loaddatareal and loaddataimag, cannot be "
                          "used together in the same paramodule"},
        {"COMPLEX_PRECISION", "Complex number mode loading ports support only single precision"},
        {"TOO_MANY_SEGMENTS", "COLUMNSAA/VECTORSIZE must not exceed 6, current value is %1"},
    };
    // An unknown identifier throws here, so a mistyped one can't pass as an empty text.
    std::string text = literal.at(id);
    // Replaces the first place of each marker. For INCORRECT_RATIO the arguments 2 and 1 give
    // "(VECTORSIZE/(2*BLOCKS))" and "current ratio is 1". An argument without a marker in the text
    // makes replace throw.
    for (size_t a = 0; a < args.size(); ++a) {
        const std::string key = "%" + std::to_string(a + 1);
        text.replace(text.find(key), key.size(), std::to_string(args[a]));
    }
    // The identifier follows the text after a slash, so a check covers both the wording and the
    // identifier.
    return "ERROR: " + text + "/ETZL_MRVFP_MATRIX_MULT_" + id;
}

// The families that the core library serves, in the order of the family
// table.
const char *const kServedFamilies =
    "Quillo 10, Quillo GX, Quillo II GX, Quillo II GZ, Quillo V GZ, Quillo V, Pendra V, Sellan II, Sellan III, "
    "Sellan IV, Korvel II GX, Korvel II, Korvel III, Korvel IV, Korvel V";

// The family appears in parentheses exactly as the request wrote it, followed by the served
// families.
std::string unsupported_family(const std::string &family)
{
    return "ERROR: Selected device family, (" + family + "), is not supported by the mrvfp_matrix_mult paramodule; "
           "the supported device families are " + kServedFamilies + "/ETZL_MRVFP_MATRIX_MULT_UNSUPPORTED_FAMILY";
}

// The used ports decide the mode: loaddata with outdata is the normal one, the real and imaginary
// pairs are the complex one.
const std::vector<std::string> kNormalPorts = {"sysclk", "loaddata", "outdata"};
const std::vector<std::string> kComplexPorts = {"sysclk", "loaddatareal", "loaddataimag", "outdatareal",
                                                "outdataimag"};

// One faulty request. The expected messages are listed in the order in which the generator reports
// them.
struct CHECK_CASE {
    const char *name;
    std::vector<std::string> ports;
    std::string parameters;  // appended to kNormal, later values winning
    std::vector<std::string> expected;
};

using MatrixMultChecks = CompilerDirectory;

TEST_F(MatrixMultChecks, MessagesInOrderAndAFailedGenerationWritesOnlyThePorts)
{
    // The numbers in the messages follow from the base set and the overrides. BLOCKS=6 gives
    // 16/(2*6) = 1 in whole numbers, COLUMNSAA=36 leaves 4 modulo 16, and 129*32 = 4128 elements
    // exceed 2*2048 = 4096. For the B matrix 1025*16 = 16400 exceeds 16*512 = 8192. With 49
    // blocks, a vector of 196 keeps the ratio at 196/98 = 2, so just the range and the parity are
    // reported. With VECTORSIZE and BLOCKS at zero the ratio and the segment count are reported as
    // 0.
    const std::vector<CHECK_CASE> cases = {
        {"normal loaddata without outdata", {"loaddata"}, "", {message("UNKNOWN_MODE")}},
        {"no data input", {"sysclk", "outdata"}, "", {message("UNKNOWN_MODE"), message("COMPLEX_PAIR")}},
        {"loaddata with loaddataimag", {"loaddata", "outdata", "loaddataimag"}, "",
         {message("UNKNOWN_MODE"), message("MIX_USAGE_ERR")}},
        {"complex double", kComplexPorts, ",WIDTH_EXP=11,WIDTH_MAN=52,BLOCKS=4", {message("COMPLEX_PRECISION")}},
        {"widths 8 and 52", kNormalPorts, ",WIDTH_MAN=52", {message("INCORRECT_PRECISION_WIDTH", {8, 52})}},
        {"widths 9 and 24", kNormalPorts, ",WIDTH_EXP=9,WIDTH_MAN=24",
         {message("WRONG_WIDTH_EXP", {9}), message("WRONG_WIDTH_MAN", {24}),
          message("INCORRECT_PRECISION_WIDTH", {9, 24})}},
        {"ratio 1", kNormalPorts, ",BLOCKS=6,COLUMNSAA=48,ROWSAA=2",
         {message("INCORRECT_RATIO", {2, 1})}},
        {"columns not a multiple of the vector", kNormalPorts, ",COLUMNSAA=36",
         {message("INCORRECT_MOD_VALUE", {4})}},
        {"A matrix one element too large", kNormalPorts, ",ROWSAA=129,COLUMNSAA=32",
         {message("AMATRIX_TOO_LARGE", {4128, 4096})}},
        {"blocks 49", kNormalPorts, ",BLOCKS=49,VECTORSIZE=196,COLUMNSAA=196",
         {message("INVALID_BLOCK_RANGE", {49}), message("BLOCK_X2")}},
        {"blocks 3 normal", kNormalPorts, ",BLOCKS=3,VECTORSIZE=26,COLUMNSAA=26",
         {message("COLUMNSAA_MOD_NOT_ZERO"), message("BLOCK_X2")}},
        {"B matrix rows 1025", kNormalPorts, ",COLUMNSBB=1025,COLUMNSAA=16,ROWSAA=1",
         {message("BMATRIX_TOO_LARGE", {16400, 8192})}},
        {"cluster 0", kNormalPorts, ",CLUSTER=0", {message("VALID_CLUSTER")}},
        {"cluster 1", kNormalPorts, ",CLUSTER=1", {message("CLUSTER_ONE")}},
        {"cluster 17", kNormalPorts, ",CLUSTER=17", {message("VALID_CLUSTER")}},
        {"zero divisors", kNormalPorts, ",VECTORSIZE=0,BLOCKS=0",
         {message("INCORRECT_RATIO", {2, 0}), message("AMATRIX_TOO_LARGE", {128, 0}),
          message("INVALID_BLOCK_RANGE", {0}), message("TOO_MANY_SEGMENTS", {0})}},
        {"seven segments", kNormalPorts, ",COLUMNSAA=112",
         {message("TOO_MANY_SEGMENTS", {7})}},
        // A family that the core library has no cores for is refused before
        // any compilation, named as it was written.
        {"family Korvel", kNormalPorts, ",DEVICE_FAMILY=Korvel", {unsupported_family("Korvel")}},
        {"family PendraII", kNormalPorts, ",DEVICE_FAMILY=PendraII", {unsupported_family("PendraII")}},
        {"family Dovra II and cluster 0", kNormalPorts, ",DEVICE_FAMILY=Dovra II,CLUSTER=0",
         {unsupported_family("Dovra II"), message("VALID_CLUSTER")}},
    };
    for (const CHECK_CASE &c : cases) {
        SCOPED_TRACE(c.name);
        // A new generator per case, so messages and the result of one case don't carry over.
        TZL_MRVFP_MATRIX_MULT gen;
        const std::string text = generate_top(gen, m_dir, "mm.v", std::string(kNormal) + c.parameters, c.ports);
        // The whole list is compared, so an extra, missing or reordered message fails the case.
        EXPECT_EQ(messages_of(gen, true), c.expected);
        // The error file still declares the module under the requested name, but it must not refer
        // to a wrapper.
        EXPECT_NE(text.find("ERROR FILE"), std::string::npos) << text;
        EXPECT_NE(text.find("module  mm\n"), std::string::npos) << text;
        EXPECT_EQ(text.find("_wrp"), std::string::npos) << text;
        // The checks have to come before any compilation: no program, no recorded compiler
        // arguments and no core library file may exist.
        EXPECT_TRUE(files_with(m_dir.path(), ".c").empty());
        EXPECT_FALSE(file_exists("fpc_args.txt"));
        EXPECT_FALSE(file_exists("mrvfp_matrix_1st_core.v"));
        EXPECT_EQ(gen.generator_result(), 1);
    }
}

// Every family of the core library's device classes is accepted, in any of
// its written forms, and gets its library file.
TEST_F(MatrixMultChecks, TheFamiliesOfTheCoreLibraryAreAccepted)
{
    // The names cover a missing space, a suffix in parentheses and Brellin, a name that the list
    // in kServedFamilies does not contain.
    for (const char *family : {"Korvel III", "KorvelIV", "Korvel V (GS)", "Quillo V (SX)", "Korvel II", "Brellin",
                               "Sellan II", "Quillo 10"}) {
        SCOPED_TRACE(family);
        TZL_MRVFP_MATRIX_MULT gen;
        const std::string text =
            generate_top(gen, m_dir, "mm.v", std::string(kNormal) + ",DEVICE_FAMILY=" + family, kNormalPorts);
        // Comparing with an empty list, instead of testing for emptiness, prints the messages when
        // the check fails.
        EXPECT_EQ(messages_of(gen, true), std::vector<std::string>{});
        EXPECT_EQ(gen.generator_result(), 0);
        EXPECT_NE(text.find("VALID FILE"), std::string::npos) << text;
        // Proves that the library file was written and also removes it, so that the next family
        // has to write its own.
        EXPECT_EQ(std::remove("mrvfp_matrix_1st_core.v"), 0);
    }
}

// Complex mode with an odd BLOCKS and a COLUMNSAA that is no multiple of
// 2*BLOCKS passes; the kernels are compiled with the cluster option.
TEST_F(MatrixMultChecks, ValidComplexDesignCompilesBothKernels)
{
    // The columns make 36/12 = 3 segments. CLUSTER=5 differs from the 16 of the base set, so a 5
    // in the compiler options can only come from this parameter.
    TZL_MRVFP_MATRIX_MULT gen;
    const std::string text =
        generate_top(gen, m_dir, "mm.v", std::string(kNormal) + ",BLOCKS=3,VECTORSIZE=12,COLUMNSAA=36,CLUSTER=5",
                     kComplexPorts);
    EXPECT_TRUE(messages_of(gen, true).empty());
    EXPECT_EQ(text.find("ERROR FILE"), std::string::npos) << text;
    EXPECT_NE(text.find("VALID FILE"), std::string::npos) << text;
    // The last compilation was the dot product's; programs and reports are gone.
    const std::string args = read_text("fpc_args.txt");
    // Compares everything after the program's name to the end of the line, so an added or
    // reordered option fails.
    EXPECT_EQ(args.substr(args.find(".c ")), ".c -k5 -mv 2 -sy -mm 36 -vlg -xc 5\n");
    // 20 is the length of the prefix; the rest of the program's name is left open.
    EXPECT_EQ(args.compare(0, 20, "mrvfp_matrix_vec_fpc"), 0) << args;
    EXPECT_TRUE(files_with(m_dir.path(), ".c").empty());
    EXPECT_TRUE(files_with(m_dir.path(), ".out").empty());
    // The arguments on record are those of the second compilation, so the adder's wrapper is the
    // evidence for the first.
    EXPECT_TRUE(file_exists("mrvfp_matrix_add6_wrp.v"));
    EXPECT_TRUE(file_exists("mrvfp_matrix_vec_wrp.v"));
    EXPECT_TRUE(file_exists("mrvfp_matrix_1st_core.v"));
}

// A dot-product core named by VECTOR_FILE and VC_LATENCY is used as it is
// when selbus is used: only the adder is compiled.  Without selbus, or
// without both values, the generator compiles its own.
TEST_F(MatrixMultChecks, AGivenDotProductCoreIsNotCompiledAgain)
{
    // own_core tells whether the generator has to compile the dot product itself.
    struct CASE {
        std::vector<std::string> ports;
        std::string parameters;
        bool own_core;
    } cases[] = {
        {{"sysclk", "loaddata", "outdata", "selbus"}, ",VECTOR_FILE=inv_vec_fpc1a,VC_LATENCY=30", false},
        {{"sysclk", "loaddata", "outdata"}, ",VECTOR_FILE=inv_vec_fpc1a,VC_LATENCY=30", true},
        {{"sysclk", "loaddata", "outdata", "selbus"}, ",VC_LATENCY=30", true},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.parameters + (c.own_core ? " own" : " given"));
        // Clears the record of the case before, so the arguments read below belong to this run.
        std::remove("fpc_args.txt");
        TZL_MRVFP_MATRIX_MULT gen;
        const std::string text = generate_top(gen, m_dir, "mm.v", std::string(kNormal) + c.parameters, c.ports);
        EXPECT_NE(text.find("VALID FILE"), std::string::npos) << text;
        const std::string args = read_text("fpc_args.txt");
        // The dot product is compiled after the adder. If the last program is not the dot
        // product's, the given core was used.
        EXPECT_EQ(args.compare(0, 20, "mrvfp_matrix_vec_fpc") == 0, c.own_core) << args;
        EXPECT_EQ(file_exists("mrvfp_matrix_vec_wrp.v"), c.own_core);
        // Keeps a wrapper of this case from being taken for one of the next.
        std::remove("mrvfp_matrix_vec_wrp.v");
    }
}

// One way for the compiler to fail, with the traces it must leave in the messages and on standard
// output.
struct RUN_FAILURE {
    const char *mode;
    std::vector<std::string> messages;  // before the assertion's, if any
    std::string printed;
    bool assertion;  // the messages end with the internal error of an assertion
};

// A failed compilation ends the generation in the error file, before any
// wrapper is written. A compiler that cannot be started is reported by its
// message alone: no internal error after it, no report read.
TEST_F(MatrixMultChecks, CompilerFailuresEndTheGenerationWithoutAWrapper)
{
    // The @ in the printed text is replaced by the program's name, which is known only after the
    // run. An empty printed text matches any output, so those rows check the messages and the
    // files.
    const RUN_FAILURE failures[] = {
        {"missing", {"ERROR: Missing TZL_MRVFPC.exe/ETZL_MRVFP_MATRIX_MULT_MISSING_FPC"}, "", false},
        {"fail", {}, "\t> tzl_mrvfpc @.c -k5 -mv 2 -sy -mm 36 -xc 16\nMRVFPC executed with errors (erro code = 1.)\n",
         true},
        {"nolatency", {}, "", true},
    };
    for (const RUN_FAILURE &f : failures) {
        SCOPED_TRACE(f.mode);
        if (std::string(f.mode) == "missing")
            use_no_compiler();
        else
            use_fake_compiler(f.mode);
        TZL_MRVFP_MATRIX_MULT gen;
        ::testing::internal::CaptureStdout();
        // VHDL output is requested, so the wrappers that must be absent at the end would have the
        // extension vhd.
        const std::string text = generate_top(gen, m_dir, "mm.vhd", kNormal, kNormalPorts);
        // Ends the capture before the first assertion, so that an early return can't leave
        // standard output redirected.
        const std::string printed = ::testing::internal::GetCapturedStdout();
        const std::vector<std::string> messages = messages_of(gen, true);
        // The exact count makes the indexing below valid and rules out an internal error after the
        // message for a missing compiler.
        ASSERT_EQ(messages.size(), f.messages.size() + (f.assertion ? 1 : 0));
        for (size_t i = 0; i < f.messages.size(); ++i)
            EXPECT_EQ(messages[i], f.messages[i]);
        // rfind with position 0 tests whether the message starts with this text. The position
        // within the source after the colon is left open.
        if (f.assertion)
            EXPECT_EQ(messages.back().rfind("ERROR: NBL_INTERNAL_ERROR: Assertion failure inside rtl_body at "
                                            "tzl/tzl_mrvfp_matrix_mult/tzl_mrvfp_matrix_mult:",
                                            0),
                      0u)
                << messages.back();
        else
            EXPECT_EQ(printed.find("Unable to open"), std::string::npos) << printed;
        EXPECT_EQ(gen.generator_result(), 1);
        // One program must remain: the adder's, which comes first. A second one would mean that
        // the generation went on after the failure.
        const std::vector<std::string> programs = files_with(m_dir.path(), ".c");
        ASSERT_EQ(programs.size(), 1u);
        // Drops the directory and the slash after it.
        const std::string program = programs[0].substr(m_dir.path().size() + 1);
        EXPECT_EQ(program.compare(0, 21, "mrvfp_matrix_add6_fpc"), 0) << program;
        std::string expected = f.printed;
        // Puts in the program's name without the two characters of its .c extension.
        if (expected.find('@') != std::string::npos)
            expected.replace(expected.find('@'), 1, program.substr(0, program.size() - 2));
        EXPECT_NE(printed.find(expected), std::string::npos) << printed;
        EXPECT_NE(text.find("ERROR FILE"), std::string::npos) << text;
        EXPECT_FALSE(file_exists("mrvfp_matrix_add6_wrp.vhd"));
        EXPECT_FALSE(file_exists("mrvfp_matrix_vec_wrp.vhd"));
        // Removes the program, and its output file if there is one, so the next failure again
        // finds exactly one program.
        std::remove(programs[0].c_str());
        std::remove((programs[0] + ".out").c_str());
    }
}

TEST(MatrixMult, VersionInventoryAndExports)
{
    NBL_VERSION_MAP versions;
    // The entry is put in under an upper case key to show that the inventory moves it to lower
    // case and keeps its value.
    versions["TZL_LPM_ADD_SUB"] = "kept";
    get_tzl_mrvfp_matrix_mult_version(versions);
    EXPECT_EQ(versions["tzl_mrvfp_matrix_mult"], "2017:12:04:11:08:00:PN");
    EXPECT_EQ(versions["tzl_lpm_add_sub"], "kept");
    for (const char *library : {"tzl_mrvfpc_lib", "tzl_mrvsyncram", "tzl_lpm_decode", "tzl_nbl"})
        EXPECT_EQ(versions.count(library), 1u) << library;
    // The six are the multiplier, the kept entry and the four libraries. A surviving upper case
    // key would make it seven.
    EXPECT_EQ(versions.size(), 6u);

    int status = 0;
    // Lists the dynamic symbols that the plugin defines, with C++ names made readable.
    const std::string symbols = run_command("nm -D --defined-only -C " + std::string(MATRIX_MULT_PLUGIN), status);
    ASSERT_EQ(status, 0);
    // The space before and the line end after the name make it match as a whole symbol, not as
    // part of a longer one.
    for (const std::string &name : plugin_interface_exports())
        EXPECT_NE(symbols.find(" " + name + "\n"), std::string::npos) << name;
    EXPECT_NE(symbols.find(" get_tzl_mrvfp_matrix_mult_version"), std::string::npos);
    EXPECT_NE(symbols.find("TZL_MRVFP_MATRIX_MULT::TZL_MRVFP_MATRIX_MULT("), std::string::npos);
    // The wrapper elements and the compiler helpers must stay internal to the plugin.
    EXPECT_EQ(symbols.find("TZL_MRVFP_MATRIX_ADD6_WRP"), std::string::npos);
    EXPECT_EQ(symbols.find("TZL_MRVFP_MATRIX_VEC_WRP"), std::string::npos);
    EXPECT_EQ(symbols.find("tzl_mrvfp_fpc_"), std::string::npos);
}

// MHDL and Tcl requests have the compiler write Verilog cores and get the
// same Verilog wrappers and core library as a Verilog request.
TEST_F(MatrixMultChecks, MhdlAndTclRequestsWriteVerilogSideFiles)
{
    // fpc_args.txt has to stay last, because the final check takes the compiler arguments with
    // back().
    const std::vector<std::string> side = {"mrvfp_matrix_1st_core.v", "mrvfp_matrix_add6_wrp.v",
                                           "mrvfp_matrix_vec_wrp.v", "fpc_args.txt"};
    std::map<std::string, std::vector<std::string>> written;
    // The Verilog request comes first and is the reference for the other two.
    for (const char *file : {"mm.v", "mm.tdf", "mm.tcl"}) {
        SCOPED_TRACE(file);
        TZL_MRVFP_MATRIX_MULT gen;
        const std::string text = generate_top(gen, m_dir, file, kNormal, kNormalPorts);
        EXPECT_TRUE(messages_of(gen, true).empty());
        EXPECT_EQ(gen.generator_result(), 0);
        EXPECT_FALSE(text.empty());
        EXPECT_TRUE(files_with(m_dir.path(), ".vhd").empty());
        for (const std::string &name : side) {
            // Keeps the contents, then deletes the file, so each request has to write its own full
            // set.
            written[file].push_back(read_text(name));
            EXPECT_EQ(std::remove(name.c_str()), 0) << name;
        }
    }
    // Equal lists mean equal contents of the four files, the compiler arguments included.
    EXPECT_EQ(written["mm.tdf"], written["mm.v"]);
    EXPECT_EQ(written["mm.tcl"], written["mm.v"]);
    EXPECT_NE(written["mm.v"].back().find(" -vlg "), std::string::npos) << written["mm.v"].back();
}

}  // namespace
