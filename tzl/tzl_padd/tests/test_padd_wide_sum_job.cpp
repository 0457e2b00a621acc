// The benchmark's adder-tree job: the program writes its wide sum, and the
// Verilog compiles in Icarus with the multiplexer primitives it names.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "folder_refusal_checks.h"
#include "generator_testing.h"
#include "hdl_testing.h"

namespace {

TEST(PaddWideSumJob, WritesASumThatIcarusCompiles)
{
    hdl_testing::ScratchDir dir;
    const std::string command = std::string(WIDE_SUM_PROGRAM) + " " + dir.path() + " > " + dir.file("log") + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << read_text(dir.file("log"));
    const std::string text = read_text(dir.file("wide_sum.v"));
    EXPECT_NE(text.find("//VALID FILE"), std::string::npos);
    auto result = hdl_testing::run_icarus(
        {dir.file("wide_sum.v"), std::string(SUITE_SOURCE_DIR) + "/framework/nbl/tests/models/nbl_mux_primitives.v"},
        "wide_sum", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.output;
}

// Folders the program cannot write into, and its usage: each run names the
// file it could not write on standard error and ends with a status other
// than 0, after the generator's messages; what was there is left as it was.
TEST(PaddWideSumJob, FoldersItCannotWriteAndItsUsage)
{
    check_folder_refusals_and_usage(WIDE_SUM_PROGRAM, "wide_sum.v");
}

}  // namespace
