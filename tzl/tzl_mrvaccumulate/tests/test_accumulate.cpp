#include <gtest/gtest.h>

#include "generator_testing.h"
#include "tzl_mrvaccumulate.h"

namespace {

TEST(Accumulate, Smoke)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVACCUMULATE gen;
    std::string text = generate_top(gen, dir, "accum.v", "WIDTH_IN=4,WIDTH_OUT=8,DEVICE_FAMILY=Korvel II,EXTRA_LATENCY=2",
                                    {"data", "clock", "result", "add_sub", "sload", "overflow", "cout"});
    std::cout << text;
    for (auto &m : messages_of(gen, true))
        std::cout << m << "\n";
    NBL_MSG_HANDLER::reset_error_count();
}

}  // namespace
