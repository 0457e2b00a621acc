// The matrix inverse class: checks with their exact messages, the path by
// DIMENSION, failed compilations, the MHDL request on Korvel V, version,
// exports and a host that loads both matrix plug-ins.
#include <dlfcn.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_compiler.h"
#include "generator_testing.h"
#include "tzl_mrvfp_matrix_inv.h"

namespace {

const std::vector<std::string> kPorts = {"sysclk", "load", "datain", "dataout", "outvalid", "busy", "done"};

// The text of each error with its arguments in place.
std::string message(const std::string &id, const std::vector<int> &args = {})
{
    static const std::map<std::string, std::string> literal = {
        {"WRONG_WIDTH_EXP", "In the mrvfp_matrix_inv paramodule, the value of the WIDTH_EXP parameter is %1. The "
                            "supported values of the WIDTH_EXP parameter are eight and 11."},
        {"WRONG_WIDTH_MAN", "In the mrvfp_matrix_inv paramodule, the value of the WIDTH_MAN parameter is %1. The "
                            "supported values of the WIDTH_MAN parameter are 23 and 52."},
        {"INCORRECT_PRECISION_WIDTH",
         "WIDTH_EXP and WIDTH_MAN parameters of the mrvfp_matrix_inv paramodule have values %1,%2. However, the "
         "parameters' values are not set according to the IEE754 single precision or double precision standard, "
         "which are either 8, 23 or 11, 52."},
        {"INCORRECT_RATIO", "(DIMENSION/(2*BLOCKS)) ratio must be 2, 3, 4, 5 or 6 to perform matrix multiplication, "
                            "but the current ratio is %1"},
        {"MATRIX_TOO_LARGE", "A matrix too large, maximum BLOCKS*2048 elements, current matrix sizi is %1, maximum "
                             "allowable size is %2"},
        {"INVALID_BLOCK_RANGE",
         "BLOCKS parameter is set to %1, but the legal range of the BLOCKS parameter is from two to 48"},
        {"COLUMNSAA_MOD_NOT_ZERO", "DIMENSION mod (2*BLOCKS) must be zero"},
        {"BLOCK_X2", "Value for BLOCKS parameter must be a multiplication of two"},
        {"VALID_CLUSTER", "Value for CLUSTER parameter must be a positive integer between one and 16"},
        {"CLUSTER_ONE",
         "Value 1 for CLUSTER parameter is not supported: the datapath compiler takes cluster sizes of two to 16"},
        {"SMALL_DIMENSION_PRECISION", "DIMENSION 4 and 6 support only single precision (WIDTH_EXP 8, WIDTH_MAN 23)"},
    };
    // at() throws for an id missing from the table, so a mistyped id stops the test instead of
    // comparing against empty text.
    std::string text = literal.at(id);
    for (size_t a = 0; a < args.size(); ++a) {
        // Arguments are numbered from 1 and each replaces the first occurrence of its mark: {11,
        // 23} turns "%1,%2" into "11,23". An argument without a mark in the text makes replace
        // throw, since find then returns npos.
        const std::string key = "%" + std::to_string(a + 1);
        text.replace(text.find(key), key.size(), std::to_string(args[a]));
    }
    return "ERROR: " + text + "/ETZL_MRVFP_MATRIX_INV_" + id;
}

// The families that the core library serves, in the order of the family
// table.
const char *const kServedFamilies =
    "Quillo 10, Quillo GX, Quillo II GX, Quillo II GZ, Quillo V GZ, Quillo V, Pendra V, Sellan II, Sellan III, "
    "Sellan IV, Korvel II GX, Korvel II, Korvel III, Korvel IV, Korvel V";

// The family goes in exactly as the test wrote it, because the expected message quotes the user's
// spelling and not a normalised one.
std::string unsupported_family(const std::string &family)
{
    return "ERROR: Selected device family, (" + family + "), is not supported by the mrvfp_matrix_inv paramodule; "
           "the supported device families are " + kServedFamilies + "/ETZL_MRVFP_MATRIX_INV_UNSUPPORTED_FAMILY";
}

// One rejected parameter set. The parameters are appended to "DEVICE_FAMILY=Korvel V,", and
// expected holds the complete messages in the order they must be issued.
struct CHECK_CASE {
    const char *name;
    std::string parameters;
    std::vector<std::string> expected;
};

using MatrixInvChecks = CompilerDirectory;

TEST_F(MatrixInvChecks, MessagesInOrderAndAFailedGenerationWritesOnlyThePorts)
{
    // Parameters not named keep their defaults: DIMENSION 4, BLOCKS 2, widths 8 and 23. The ratio
    // is an integer quotient: 4/(2*3) gives 0 and 28/(2*2) gives 7. For 576 and 48 the ratio 6 and
    // the remainder 0 pass, but 576*576 = 331776 elements exceed 48*2048 = 98304. DIMENSION 6
    // expects no remainder message even with BLOCKS 5, and its ratio of 1 with BLOCKS 3 is
    // accepted.
    const std::vector<CHECK_CASE> cases = {
        {"dimension 4 blocks 3", "BLOCKS=3",
         {message("INCORRECT_RATIO", {0}), message("COLUMNSAA_MOD_NOT_ZERO"), message("BLOCK_X2")}},
        {"dimension 4 blocks 50", "BLOCKS=50",
         {message("INCORRECT_RATIO", {0}), message("INVALID_BLOCK_RANGE", {50}), message("COLUMNSAA_MOD_NOT_ZERO")}},
        {"dimension 200 blocks 50", "DIMENSION=200,BLOCKS=50", {message("INVALID_BLOCK_RANGE", {50})}},
        {"dimension 6 blocks 3", "DIMENSION=6,BLOCKS=3", {message("BLOCK_X2")}},
        {"dimension 6 blocks 5", "DIMENSION=6,BLOCKS=5", {message("INCORRECT_RATIO", {0}), message("BLOCK_X2")}},
        {"dimension 10 blocks 2", "DIMENSION=10", {message("COLUMNSAA_MOD_NOT_ZERO")}},
        {"dimension 28 blocks 2", "DIMENSION=28", {message("INCORRECT_RATIO", {7})}},
        {"dimension 576 blocks 48", "DIMENSION=576,BLOCKS=48", {message("MATRIX_TOO_LARGE", {331776, 98304})}},
        // A quotient and a remainder by zero read as 0.
        {"blocks 0", "BLOCKS=0",
         {message("INCORRECT_RATIO", {0}), message("MATRIX_TOO_LARGE", {16, 0}),
          message("INVALID_BLOCK_RANGE", {0})}},
        {"widths 11 and 23", "WIDTH_EXP=11", {message("INCORRECT_PRECISION_WIDTH", {11, 23})}},
        {"width_exp 9", "WIDTH_EXP=9", {message("WRONG_WIDTH_EXP", {9}), message("INCORRECT_PRECISION_WIDTH", {9, 23})}},
        {"widths 9 and 24", "WIDTH_EXP=9,WIDTH_MAN=24",
         {message("WRONG_WIDTH_EXP", {9}), message("WRONG_WIDTH_MAN", {24}),
          message("INCORRECT_PRECISION_WIDTH", {9, 24})}},
        {"cluster 0", "CLUSTER=0", {message("VALID_CLUSTER")}},
        {"cluster 1", "CLUSTER=1", {message("CLUSTER_ONE")}},
        {"cluster 17", "CLUSTER=17", {message("VALID_CLUSTER")}},
        {"dimension 4 double", "WIDTH_EXP=11,WIDTH_MAN=52", {message("SMALL_DIMENSION_PRECISION")}},
        {"dimension 6 double", "DIMENSION=6,WIDTH_EXP=11,WIDTH_MAN=52", {message("SMALL_DIMENSION_PRECISION")}},
        {"everything at once", "DIMENSION=6,BLOCKS=1,WIDTH_EXP=11,WIDTH_MAN=52,CLUSTER=20",
         {message("INVALID_BLOCK_RANGE", {1}), message("BLOCK_X2"),
          message("VALID_CLUSTER"), message("SMALL_DIMENSION_PRECISION")}},
        // A family that the core library has no cores for is refused before
        // any compilation, named as it was written.
        {"family Korvel", "DEVICE_FAMILY=Korvel", {unsupported_family("Korvel")}},
        {"family Pendra II dimension 8", "DEVICE_FAMILY=Pendra II,DIMENSION=8", {unsupported_family("Pendra II")}},
        {"family Dovra II and cluster 0", "DEVICE_FAMILY=Dovra II,CLUSTER=0",
         {unsupported_family("Dovra II"), message("VALID_CLUSTER")}},
    };
    // All cases share one directory, so the checks that no file exists also fail if an earlier
    // case left something behind.
    for (const CHECK_CASE &c : cases) {
        SCOPED_TRACE(c.name);
        TZL_MRVFP_MATRIX_INV gen;
        // A case that names its own DEVICE_FAMILY puts it second in the string, after Korvel V;
        // its expected refusal relies on the later value winning.
        const std::string text = generate_top(gen, m_dir, "mi.v", "DEVICE_FAMILY=Korvel V," + c.parameters, kPorts);
        // Comparing whole vectors catches a missing, an additional or a reordered message alike.
        EXPECT_EQ(messages_of(gen, true), c.expected);
        EXPECT_EQ(gen.generator_result(), 1);
        EXPECT_NE(text.find("ERROR FILE"), std::string::npos) << text;
        // The error file still declares the module and its ports, so only the body may be absent:
        // no assign and no wrapper instance. The two spaces after "module" are part of the match.
        EXPECT_NE(text.find("module  mi\n"), std::string::npos) << text;
        EXPECT_NE(text.find("dataout"), std::string::npos) << text;
        EXPECT_EQ(text.find("assign"), std::string::npos) << text;
        EXPECT_EQ(text.find("_wrp"), std::string::npos) << text;
        EXPECT_TRUE(files_with(m_dir.path(), ".c").empty());
        EXPECT_FALSE(file_exists("fpc_args.txt"));
        EXPECT_FALSE(file_exists("mrvfp_matrix_1st_core.v"));
    }
}

// Every family of the core library's device classes is accepted, in any of
// its written forms, and gets its library file.
TEST_F(MatrixInvChecks, TheFamiliesOfTheCoreLibraryAreAccepted)
{
    // The spellings vary on purpose: a missing space, a suffix in parentheses, and Brellin, a name
    // that the list in kServedFamilies does not contain.
    for (const char *family : {"Korvel III", "KorvelIV", "Korvel V (GS)", "Quillo V (SX)", "Korvel II", "Brellin",
                               "Sellan II", "Quillo 10"}) {
        SCOPED_TRACE(family);
        TZL_MRVFP_MATRIX_INV gen;
        // With the default DIMENSION of 4 no kernel is compiled, which keeps this test to the
        // family check and the library file.
        const std::string text = generate_top(gen, m_dir, "mi.v", std::string("DEVICE_FAMILY=") + family, kPorts);
        EXPECT_EQ(messages_of(gen, true), std::vector<std::string>{});
        EXPECT_EQ(gen.generator_result(), 0);
        EXPECT_NE(text.find("VALID FILE"), std::string::npos) << text;
        // remove returns 0 only if the file was there, so this both proves that the library file
        // was written and clears it, keeping the next family from passing on an old copy.
        EXPECT_EQ(std::remove("mrvfp_matrix_1st_core.v"), 0);
    }
}

// Valid designs: DIMENSION 4 and 6 compile nothing; any other dimension
// compiles its three kernels, under three different names, and leaves only
// the compiled kernels and the wrappers.
TEST_F(MatrixInvChecks, TheSmallDimensionsCompileNothingTheOthersThreeKernels)
{
    // The empty string stands for the default DIMENSION 4. The compiled cases keep the ratio in
    // range with BLOCKS 2: 8/4 = 2, 12/4 = 3 and 16/4 = 4.
    struct CASE {
        std::string parameters;
        bool compiles;
    } cases[] = {{"", false}, {"DIMENSION=6", false}, {"DIMENSION=8", true},
                 {"DIMENSION=16,WIDTH_EXP=11,WIDTH_MAN=52", true}, {"DIMENSION=12,CLUSTER=2", true}};
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.parameters);
        // Without this, a case that should compile could pass on the arguments recorded by the
        // case before it.
        std::remove("fpc_args.txt");
        TZL_MRVFP_MATRIX_INV gen;
        // The comma is added only when there are parameters, so the default case does not end in
        // an empty list entry.
        const std::string text = generate_top(
            gen, m_dir, "mi.v", "DEVICE_FAMILY=Korvel V" + (c.parameters.empty() ? "" : "," + c.parameters), kPorts);
        EXPECT_TRUE(messages_of(gen).empty()) << messages_of(gen)[0];
        EXPECT_NE(text.find("VALID FILE"), std::string::npos) << text;
        EXPECT_EQ(file_exists("fpc_args.txt"), c.compiles);
        // The sources and compiler reports are intermediate files: a successful generation has to
        // delete them, whereas a failed one leaves its source in place, as the failure test below
        // expects.
        EXPECT_TRUE(files_with(m_dir.path(), ".c").empty());
        EXPECT_TRUE(files_with(m_dir.path(), ".out").empty());
        for (const char *wrapper : {"mrvfp_matrix_root_wrp.v", "mrvfp_matrix_inv_wrp.v", "mrvfp_matrix_vec_wrp.v"}) {
            EXPECT_EQ(file_exists(wrapper), c.compiles) << wrapper;
            // Clearing the wrapper makes the next case prove that it wrote its own; the result is
            // ignored because the small dimensions have none.
            std::remove(wrapper);
        }
    }
    // The last compilation of a generation is the product stage's adder,
    // after the inverse's own kernels, with the options of single precision
    // on Korvel V and the inverse's cluster size; the three wrappers of the
    // inverse name three different programs.
    TZL_MRVFP_MATRIX_INV gen;
    // CLUSTER=5 differs from the default, so the -xc 5 below can only come from this parameter
    // having reached the product stage.
    generate_top(gen, m_dir, "mi.v", "DEVICE_FAMILY=Korvel V,DIMENSION=8,CLUSTER=5", kPorts);
    const std::string args = read_text("fpc_args.txt");
    ASSERT_EQ(args.compare(0, 21, "mrvfp_matrix_add6_fpc"), 0) << args;
    // Cutting at ".c " drops the program's name, whose ending is not fixed, and compares the
    // options alone.
    EXPECT_EQ(args.substr(args.find(".c ")), ".c -k5 -mv 2 -sy -mm 36 -vlg -xc 5\n");
    std::vector<std::string> programs;
    for (const char *wrapper : {"mrvfp_matrix_root_wrp.v", "mrvfp_matrix_inv_wrp.v", "mrvfp_matrix_vec_wrp.v"}) {
        const std::string text = read_text(wrapper);
        // The match begins at the newline and tab, so the name starts at + 2 and runs to the next
        // space. With at = 100 and the space at 124, it is the 22 characters from 102.
        const size_t at = text.find("\n\tmrvfp_matrix_");
        ASSERT_NE(at, std::string::npos) << text;
        programs.push_back(text.substr(at + 2, text.find(' ', at) - at - 2));
    }
    EXPECT_EQ(programs[0].compare(0, 21, "mrvfp_matrix_root_fpc"), 0) << programs[0];
    EXPECT_EQ(programs[1].compare(0, 20, "mrvfp_matrix_inv_fpc"), 0) << programs[1];
    // The fixed prefixes differ anyway, being 21 characters for root and 20 for inv, so they are
    // cut off and the varying endings are compared: root against inv, then inv against the third
    // program.
    EXPECT_NE(programs[0].substr(21), programs[1].substr(20));
    EXPECT_NE(programs[1].substr(20), programs[2].substr(20));
}

// One way for a compilation to fail and its visible results. In printed, an @ stands for the
// program's name without its ".c", which is known only after the generation.
struct RUN_FAILURE {
    const char *mode;
    std::vector<std::string> messages;  // before the assertion's, if any
    std::string printed;
    bool assertion;  // the messages end with the internal error of an assertion
};

// A failed compilation ends the generation in the error file after the
// root program, before any wrapper is written. A compiler that cannot be
// started is reported by its message alone: no internal error after it, no
// report read.
TEST_F(MatrixInvChecks, CompilerFailuresEndTheGenerationWithoutAWrapper)
{
    // The expected command follows from the request below: Korvel III gives -k3, the VHDL output
    // has no -vlg, and -xc 16 is the cluster size when CLUSTER is not given.
    const RUN_FAILURE failures[] = {
        {"missing", {"ERROR: Missing tzl_mrvfpc.exe/ETZL_MRVFP_MATRIX_INV_MISSING_FPC"}, "", false},
        {"fail", {}, "\t> tzl_mrvfpc @.c -k3 -sy -xc 16\nMRVFPC executed with errors (erro code = 1.)\n", true},
        {"nolatency", {}, "", true},
    };
    for (const RUN_FAILURE &f : failures) {
        SCOPED_TRACE(f.mode);
        if (std::string(f.mode) == "missing")
            use_no_compiler();
        else
            use_fake_compiler(f.mode);
        TZL_MRVFP_MATRIX_INV gen;
        ::testing::internal::CaptureStdout();
        // Standard output is captured around this call because the failed command and its exit
        // code are printed there and are not among the generator's messages.
        const std::string text = generate_top(gen, m_dir, "mi.vhd",
                                              "DEVICE_FAMILY=Korvel III,DIMENSION=8,WIDTH_EXP=11,WIDTH_MAN=52", kPorts);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        const std::vector<std::string> messages = messages_of(gen, true);
        // Each mode must end with exactly one message, its own or the assertion's. This is an
        // ASSERT because the indexing and back() below need the entries to exist.
        ASSERT_EQ(messages.size(), f.messages.size() + (f.assertion ? 1 : 0));
        for (size_t i = 0; i < f.messages.size(); ++i)
            EXPECT_EQ(messages[i], f.messages[i]);
        // rfind with position 0 tests for a prefix. The text stops at the colon, before the source
        // line number, so edits to the generator do not break the test.
        if (f.assertion)
            EXPECT_EQ(messages.back().rfind("ERROR: NBL_INTERNAL_ERROR: Assertion failure inside rtl_body at "
                                            "tzl/tzl_mrvfp_matrix_inv/tzl_mrvfp_matrix_inv:",
                                            0),
                      0u)
                << messages.back();
        else
            EXPECT_EQ(printed.find("Unable to open"), std::string::npos) << printed;
        EXPECT_EQ(gen.generator_result(), 1);
        const std::vector<std::string> programs = files_with(m_dir.path(), ".c");
        // A single source file shows that the generation stopped at its first kernel; had it gone
        // on to the second, another program would be here.
        ASSERT_EQ(programs.size(), 1u);
        // Removes the directory and the slash after it, leaving the bare file name.
        const std::string program = programs[0].substr(m_dir.path().size() + 1);
        EXPECT_EQ(program.compare(0, 21, "mrvfp_matrix_root_fpc"), 0) << program;
        std::string expected = f.printed;
        // The name is put in without its last two characters, ".c", because the expected text
        // already has them after the @.
        if (expected.find('@') != std::string::npos)
            expected.replace(expected.find('@'), 1, program.substr(0, program.size() - 2));
        EXPECT_NE(printed.find(expected), std::string::npos) << printed;
        EXPECT_NE(text.find("ERROR FILE"), std::string::npos) << text;
        // The wrappers would take the extension of the requested mi.vhd, hence the .vhd here where
        // the Verilog tests look for .v.
        EXPECT_TRUE(files_with(m_dir.path(), "_wrp.vhd").empty());
        // The next mode again expects exactly one program, so this one has to go. The report may
        // not exist, as when the compiler never started, so the result is not checked.
        std::remove(programs[0].c_str());
        std::remove((programs[0] + ".out").c_str());
    }
}

// On Korvel V a request for MHDL gives Verilog; elsewhere MHDL stays.
TEST(MatrixInv, KorvelVWritesVerilogWhereMhdlWasAsked)
{
    for (const char *family : {"Korvel V", "Korvel III"}) {
        SCOPED_TRACE(family);
        hdl_testing::ScratchDir dir;
        TZL_MRVFP_MATRIX_INV gen;
        const std::string text = generate_top(gen, dir, "mi.tdf", std::string("DEVICE_FAMILY=") + family, kPorts);
        EXPECT_EQ(gen.generator_result(), 0) << text;
        const bool korvel_v = std::string(family) == "Korvel V";
        // Comparing the two truth values checks both directions: endmodule must appear for Korvel
        // V and must not appear for Korvel III, and SUBDESIGN the reverse.
        EXPECT_EQ(text.find("endmodule") != std::string::npos, korvel_v) << text;
        EXPECT_EQ(text.find("SUBDESIGN") != std::string::npos, !korvel_v) << text;
    }
}

TEST(MatrixInv, VersionInventoryInItsOrder)
{
    NBL_VERSION_MAP versions;
    // An entry present before the call, in upper case, must keep its value and be readable in
    // lower case afterwards, so filling the inventory may not overwrite what another library put
    // there.
    versions["TZL_MRVFP_MULT"] = "kept";
    get_tzl_mrvfp_matrix_inv_version(versions);
    EXPECT_EQ(versions["tzl_mrvfp_matrix_inv"], "2017:12:04:11:08:00:PN");
    EXPECT_EQ(versions["tzl_mrvfp_mult"], "kept");
    EXPECT_EQ(versions.count("TZL_MRVFP_MULT"), 1u);
    // count is used because operator[] would insert the very key it is asked about.
    for (const char *library : {"tzl_mrvfp_add_sub", "tzl_mrvfp_inv", "tzl_mrvfp_inv_sqrt", "tzl_mrvfp_matrix_mult",
                                "tzl_mrvfpc_lib", "tzl_mrvsyncram", "tzl_lpm_add_sub", "tzl_lpm_compare",
                                "tzl_lpm_decode", "tzl_lpm_mux", "tzl_nbl"})
        EXPECT_EQ(versions.count(library), 1u) << library;
}

TEST(MatrixInv, ExportsOnlyTheInterfaceTheVersionAndTheClass)
{
    EXPECT_EQ(missing_exports(MATRIX_INV_PLUGIN, {"get_tzl_mrvfp_matrix_inv_version"}), std::vector<std::string>{});
    int status = 0;
    // nm lists only the dynamic symbols that the plug-in itself defines, demangled, so the
    // searches below can use C++ names.
    const std::string symbols = run_command("nm -D --defined-only -C " + std::string(MATRIX_INV_PLUGIN), status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(symbols.find("TZL_MRVFP_MATRIX_INV::TZL_MRVFP_MATRIX_INV("), std::string::npos);
    // These are substrings, so a prefix such as tzl_mrvfp_fpc_ rules out every exported name that
    // contains it.
    for (const char *local : {"TZL_MRVFP_MATRIX_ROOT_SMALL", "TZL_MRVFP_MATRIX_INV_WRP", "TZL_MRVFP_MATRIX_FPCLIB_WRP",
                              "TZL_MRVFP_MATRIX_INV_SGM", "tzl_mrvfp_fpc_", "tzl_mrvfp_matrix_delay_line"})
        EXPECT_EQ(symbols.find(local), std::string::npos) << local;
}

// Whatever the order of loading, each plug-in creates its own generator.
TEST(MatrixInv, AHostThatLoadsBothMatrixPluginsGetsEachGenerator)
{
    for (bool inverse_first : {false, true}) {
        SCOPED_TRACE(inverse_first);
        const char *paths[] = {MATRIX_MULT_PLUGIN, MATRIX_INV_PLUGIN};
        void *libraries[2] = {nullptr, nullptr};
        for (int k = 0; k < 2; ++k) {
            // Only the order of loading changes; each handle stays in the slot of its path. With
            // inverse_first, k = 0 gives which = 1, so the inverse is opened first and still
            // stored at index 1.
            const int which = inverse_first ? 1 - k : k;
            // RTLD_GLOBAL offers each plug-in's symbols to libraries loaded later, and both define
            // the same three entry names. A call bound to the other plug-in would show up as the
            // wrong entity name below.
            libraries[which] = dlopen(paths[which], RTLD_NOW | RTLD_GLOBAL);
            ASSERT_NE(libraries[which], nullptr) << dlerror();
        }
        const char *expected[] = {"mrvfp_matrix_mult", "mrvfp_matrix_inv"};
        // This starts only after both are loaded, so each generator is created while the other
        // plug-in's symbols are present.
        for (int k = 0; k < 2; ++k) {
            auto create = reinterpret_cast<void *(*)()>(dlsym(libraries[k], "tzl_create_generator"));
            auto destroy = reinterpret_cast<void (*)(void *)>(dlsym(libraries[k], "tzl_destroy_generator"));
            auto entity = reinterpret_cast<const char *(*)(void *)>(dlsym(libraries[k], "tzl_get_entity_name"));
            ASSERT_TRUE(create && destroy && entity);
            // The handle is opaque to the host and goes back to the destroy function of the
            // library that created it, before that library is closed.
            void *handle = create();
            EXPECT_STREQ(entity(handle), expected[k]);
            destroy(handle);
        }
        // Both handles are released at the end of the round, after their last use, and the next
        // round opens the plug-ins again in the other order.
        for (void *library : libraries)
            dlclose(library);
    }
}

}  // namespace
