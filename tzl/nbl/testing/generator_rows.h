// Helpers for tests that run a table of rows (generator settings) through
// one test body: the fixture and row names, and the simulation and lint
// verdicts of a written design.
#ifndef GENERATOR_ROWS_H
#define GENERATOR_ROWS_H

#include <cstring>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "nbl_element.h"
#include "nbl_generator.h"
#include "nbl_msg.h"

// The fixture of a table: after each row the process-wide error count and
// the output language are back at their defaults, whatever the row left.
template <class ROW>
class GeneratorRowTest : public ::testing::TestWithParam<ROW> {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

// Names each instantiated test after the name member of its row.
struct RowName {
    template <class ROW>
    std::string operator()(const ::testing::TestParamInfo<ROW> &info) const
    {
        return info.param.name;
    }
};

// Checks t on the Verilog sources in Icarus Verilog, then, when lint_files
// are given, lints them with Verilator expecting neither errors nor
// warnings. text (the file generated) goes with a failed check. A missing
// tool skips the test: call this last in the test.
inline void check_verilog_design(const hdl_testing::OperatorTest &t, const std::vector<std::string> &sources,
                                 const hdl_testing::ScratchDir &dir, const std::string &text,
                                 const std::vector<std::string> &lint_files = {},
                                 const hdl_testing::LintOptions &lint = {})
{
    auto result = hdl_testing::check_verilog(t, sources, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
    if (lint_files.empty())
        return;
    auto linted = hdl_testing::lint_verilog(lint_files, lint, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(linted);
    EXPECT_TRUE(linted.ok && linted.warnings.empty()) << linted.output;
}

// Checks t on the VHDL sources in GHDL; as check_verilog_design.
inline void check_vhdl_design(const hdl_testing::OperatorTest &t, const std::vector<std::string> &sources,
                              const hdl_testing::ScratchDir &dir, const std::string &text)
{
    auto result = hdl_testing::check_vhdl(t, sources, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
}

// True when the text of one of the generator's messages holds part.
inline bool has_message_with(NBL_GENERATOR &gen, const std::string &part)
{
    gen.reset_msg_list();
    while (gen.move_to_next_msg()) {
        const char *text = gen.get_cur_msg()->get_msg_text();
        if (text && std::strstr(text, part.c_str()))
            return true;
    }
    return false;
}

// The word after the first occurrence of key in text ("" without one):
// with "module" or "ENTITY", the first design of a written file.
inline std::string word_after(const std::string &text, const std::string &key)
{
    size_t at = text.find(key);
    if (at == std::string::npos)
        return std::string();
    std::istringstream rest(text.substr(at + key.size()));
    std::string word;
    rest >> word;
    return word;
}

#endif
