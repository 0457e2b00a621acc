// The whole inverter, each generation in a scratch working directory with
// the real datapath compiler: the messages and the files a generation
// leaves, and the generated design in Icarus with the primitive models and
// the core library, inverting random symmetric positive-definite matrices
// loaded word by word, against the exact inverse.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "hdl_testing.h"
#include "matrix_inv_top_testing.h"

namespace {

using namespace matrix_inv_top_testing;

// A generation ends in a valid file without a message; only the compiled kernels, their
// wrappers and the core library stay beside it; no program is ever
// written for the fixed cores of D 4 and 6.
TEST_F(MatrixInvTop, GenerationLeavesTheDesignAndItsKernelsOnly)
{
    use_real_compiler();
    const DESIGN cases[] = {{"four", 4, 2, "Korvel V"},
                            {"six", 6, 2, "Korvel V"},
                            {"eight", 8, 2, "Korvel V"},
                            {"eight in double", 8, 2, "Korvel II", true}};
    for (const DESIGN &c : cases) {
        SCOPED_TRACE(c.name);
        hdl_testing::ScratchDir dir;
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        std::vector<std::string> messages;
        std::string text;
        const std::vector<std::string> files = generate_verilog(c, dir, messages, text);
        ASSERT_NE(text.find("VALID FILE"), std::string::npos) << text.substr(0, 2000);
        const bool compiled = c.d != 4 && c.d != 6;
        // The product stage's compiled-core name is assigned over a value
        // list of "UNUSED" only, which draws no warning.
        EXPECT_TRUE(messages.empty()) << messages[0];
        EXPECT_TRUE(files_with(dir.path(), ".c").empty());
        EXPECT_TRUE(files_with(dir.path(), ".out").empty());
        std::vector<std::string> names;
        for (const std::string &f : files_with(dir.path(), ""))
            names.push_back(f.substr(dir.path().size() + 1));
        int kernels = 0, wrappers = 0, library = 0, other = 0;
        for (const std::string &name : names) {
            if (name == "." || name == ".." || name == "mi.v")
                continue;
            if (name.find("_fpc") != std::string::npos && name.size() > 2 && name.substr(name.size() - 2) == ".v")
                ++kernels;
            else if (name.find("_wrp.v") != std::string::npos)
                ++wrappers;
            else if (name == "mrvfp_matrix_1st_core.v")
                ++library;
            else {
                ++other;
                ADD_FAILURE() << "left behind: " << name;
            }
        }
        // The root, reciprocal and dot-product kernels of the inverse and
        // the adder of the product stage, each with its wrapper.
        EXPECT_EQ(kernels, compiled ? 4 : 0);
        EXPECT_EQ(wrappers, compiled ? 4 : 0);
        EXPECT_EQ(library, 1);
        EXPECT_EQ(other, 0);
        EXPECT_EQ(text.find("mrvfp_matrix_1st_core ") != std::string::npos, compiled);
    }
    ASSERT_EQ(chdir(m_dir.path().c_str()), 0);
}

// The two 8x8 designs, the fastest to simulate per clock, also take a
// reset after done and invert a second matrix; the others invert one
// matrix and ignore the load after done. Per clock the fixed product
// cores of D 4 and 6 (10 and 21 dot-product cores) cost Icarus the most.
TEST_F(MatrixInvTop, EightByEightWithTwoBlocksInvertsInIcarus)
{
    use_real_compiler();
    check_end_to_end({"eight", 8, 2, "Korvel V"}, 81);
}

// On a Korvel III-class family the kernels are compiled for that class.
TEST_F(MatrixInvTop, EightByEightOnKorvelIIIInvertsInIcarus)
{
    use_real_compiler();
    check_end_to_end({"eight on Korvel III", 8, 2, "Korvel III"}, 83);
}

TEST_F(MatrixInvTop, FourByFourInvertsInIcarus) { check_end_to_end({"four", 4, 2, "Korvel V"}, 41, false); }

TEST_F(MatrixInvTop, SixBySixInvertsInIcarus) { check_end_to_end({"six", 6, 2, "Korvel V"}, 61, false); }

// Four memory blocks in the product stage.
TEST_F(MatrixInvTop, SixteenBySixteenWithFourBlocksInvertsInIcarus)
{
    use_real_compiler();
    check_end_to_end({"sixteen", 16, 4, "Korvel V"}, 161, false);
}

// Double precision on a family whose kernels get no target option: the
// kernels are compiled for no device class.
TEST_F(MatrixInvTop, EightByEightInDoublePrecisionInvertsInIcarus)
{
    use_real_compiler();
    check_end_to_end({"eight in double", 8, 2, "Korvel II", true}, 87, false);
}

}  // namespace
