// Generation of a top-level generator into a scratch directory; the
// module name of the file written comes with generator_rows.h.
#ifndef GEN_SUPPORT_H
#define GEN_SUPPORT_H

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "hdl_testing.h"
#include "nbl_generator.h"
#include "nbl_msg.h"

inline std::string read_text(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Generates gen as a top-level design into file (in dir) with the given
// ports marked used; returns the text written.
inline std::string generate_top(NBL_GENERATOR &gen, const hdl_testing::ScratchDir &dir, const std::string &file,
                                const std::vector<std::string> &ports)
{
    NBL_MSG_HANDLER::reset_error_count();
    EXPECT_TRUE(gen.init_param_list_from_string(
        ("TZL_OUTPUT_DIRECTORY=" + dir.path() + "/,TZL_FILE=" + file).c_str(), false));
    for (const std::string &port : ports)
        EXPECT_TRUE(gen.set_port_to_used(port.c_str())) << port;
    gen.generate_subdesign(std::cout);
    return read_text(dir.file(file));
}

#endif
