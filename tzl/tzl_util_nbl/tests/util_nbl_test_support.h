// Helpers shared by the building-block tests: files of a scratch directory,
// generation of a top-level design into it, and a clean message state.
#ifndef UTIL_NBL_TEST_SUPPORT_H
#define UTIL_NBL_TEST_SUPPORT_H

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "hdl_testing.h"
#include "nbl_generator.h"
#include "nbl_msg.h"

// Generates `gen` as the top-level file `file` of the scratch directory with
// the listed ports used; returns the text of every file of that language.
inline std::string generate_into(NBL_GENERATOR &gen, const hdl_testing::ScratchDir &dir, const std::string &file,
                                 const std::vector<std::string> &ports, const std::string &parameters = "")
{
    std::string text = "TZL_OUTPUT_DIRECTORY=" + dir.path() + ",TZL_FILE=" + file;
    if (!parameters.empty())
        text += "," + parameters;
    EXPECT_TRUE(gen.init_param_list_from_string(text.c_str(), false));
    for (const std::string &port : ports)
        EXPECT_TRUE(gen.set_port_to_used(port.c_str())) << port;
    gen.generate_subdesign(std::cout);
    std::string all;
    for (const std::string &path : files_with(dir.path(), file.substr(file.rfind('.'))))
        all += "// ---- " + path + "\n" + read_text(path);
    return all;
}

// Every test starts and ends with no counted errors and the language it
// found.
class UtilNblTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        saved_language = NBL_ELEMENT::m_language;
    }
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = saved_language;
    }
    int saved_language = 1;
};

#endif
