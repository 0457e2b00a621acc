// The benchmark's trigger-flow job: the program writes its 32-state flow,
// and the Verilog compiles in Icarus with the cell models of its counters.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "cell_model_files.h"
#include "folder_refusal_checks.h"
#include "generator_testing.h"
#include "hdl_testing.h"

namespace {

TEST(FlowMgrBenchJob, WritesA32StateFlowThatIcarusCompiles)
{
    hdl_testing::ScratchDir dir;
    const std::string command = std::string(WIDE_FLOW_PROGRAM) + " " + dir.path() + " > " + dir.file("log") + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << read_text(dir.file("log"));
    const std::string text = read_text(dir.file("flow32.v"));
    EXPECT_NE(text.find("//VALID FILE"), std::string::npos);
    EXPECT_NE(text.find("output   [31:0]  current_state;"), std::string::npos);
    std::vector<std::string> sources = {dir.file("flow32.v")};
    for (const std::string &model : cell_models())
        sources.push_back(model);
    auto result = hdl_testing::run_icarus(sources, "flow32", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.output;
}

// Folders the program cannot write into, and its usage: each run names the
// file it could not write on standard error and ends with a status other
// than 0, after the generator's messages; what was there is left as it was.
TEST(FlowMgrBenchJob, FoldersItCannotWriteAndItsUsage)
{
    check_folder_refusals_and_usage(WIDE_FLOW_PROGRAM, "flow32.v");
}

}  // namespace
