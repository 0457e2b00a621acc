#include <gtest/gtest.h>

#include "parallel_support.h"

TEST(Smoke, Writes)
{
    hdl_testing::ScratchDir dir;
    dir.keep();
    for (bool rw : {false, true}) {
        TZL_MRVUFM_PARALLEL gen;
        PARALLEL_CONFIG c{rw, 9, 16};
        std::string text = generate_top(gen, dir, config_name(c) + ".v", parallel_parameters(c), parallel_ports(rw));
        std::cout << text.substr(0, 200000) << "\n";
        for (auto &m : messages_of(gen))
            std::cout << m << "\n";
    }
    NBL_MSG_HANDLER::reset_error_count();
}
