// The I2C circuit's netlist: which objects each size, erase method,
// protection and access mode creates, the device-address comparator, and
// the prefix the circuit compares.
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "tzl_mrvufm_i2c.h"

namespace {

TEST(I2cStructureDump, Dump)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVUFM_I2C gen;
    std::string text = generate_top(gen, dir, "dump.v", getenv("I2C_PARAMS") ? getenv("I2C_PARAMS") : "",
                                    {"a2", "a1", "a0", "wp", "scl", "sda"});
    std::ofstream("/tmp/t2_dump.v") << text;
    NBL_MSG_HANDLER::reset_error_count();
}

}  // namespace
