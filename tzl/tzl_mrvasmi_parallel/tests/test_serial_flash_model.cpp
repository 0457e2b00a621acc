// The behavioural serial flash that simulations of the interface talk to,
// run under its own bench in Icarus: every instruction on its lines, the
// write-enable latch, busy polls (and busy for ever), block protection of
// the top and bottom areas, flag status, the configuration registers and
// their dummy-clock nibble, 3- and 4-byte addresses and the die boundary,
// lines driven from both sides; and the log line of each chip-select
// period.
#include <string>

#include <gtest/gtest.h>

#include "generator_testing.h"

namespace {

std::string model(const std::string &name) { return std::string(TEST_SOURCE_DIR) + "/tests/models/" + name; }

TEST(SerialFlashModel, MeetsItsBench)
{
    hdl_testing::ScratchDir dir;
    auto result = hdl_testing::run_icarus({model("serial_flash_model.v"), model("serial_flash_model_tb.v")},
                                          "serial_flash_model_tb", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(bench_passed(result)) << result.output;
    // Bytes in and out of a period, whole bytes only: a page program, the
    // two busy polls and the ready one, the silicon id after its three
    // dummy bytes, a quad read's command as it arrived.
    for (const char *line : {"flash_a cs 10: 02 00 01 00 5a a5 |\n", "flash_a cs 11: 05 | 01 01 00\n",
                             "flash_a cs 1: ab ff ff ff | 12 12\n", "flash_b cs 1: 9f | 20 ba 20 10\n"})
        EXPECT_NE(result.output.find(line), std::string::npos) << line << result.output;
}

}  // namespace
