// Helpers for tests that run a table of rows (generator settings) through
// one test body: the fixture and row names, the simulation and lint
// verdicts of a written design, and the rule tables of the floating-point
// generators.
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
#include "written_words.h"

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
    return word_after_key(text, key, KEY_OCCURRENCE::FIRST);
}

// A row of a floating-point generator's rule table: the format and the
// latency set, and the messages expected in order, each "TYPE: text/help
// id"; none when the row passes.
struct FP_RULE_CASE {
    const char *name;
    int e, m, p;
    std::vector<std::string> expected;
};

// Test names carry the row; keep gtest from printing its bytes.
inline void PrintTo(const FP_RULE_CASE &row, std::ostream *os) { *os << row.name; }

// The texts of the six format rules shared by the floating-point
// generators that name themselves in their messages (module "mrvfp_div",
// id "ETZL_MRVFP_DIV"), as messages_of gives them with their help ids.
struct FP_FORMAT_TEXTS {
    std::string module, id;

    std::string exceed(long long e, long long m) const
    {
        return "ERROR: In " + module + " paramodule, the value of WIDTH_EXP parameter is " + std::to_string(e) +
               " and the value of WIDTH_MAN parameter is " + std::to_string(m) +
               ", but value of [WIDTH_EXP + WIDTH_MAN] must be less than 64/" + id + "_EXCEED_TOTAL_WIDTH";
    }
    std::string below_exp(long long e) const
    {
        return "ERROR: In " + module + " paramodule, the value of WIDTH_EXP parameter is " + std::to_string(e) +
               ", but must be at least 8/" + id + "_BELOW_MININUM_WIDTH_EXP";
    }
    std::string below_man(long long m) const
    {
        return "ERROR: In " + module + " paramodule, the value of WIDTH_MAN is " + std::to_string(m) +
               ", but must be at least 23/" + id + "_BELOW_MININUM_WIDTH_MAN";
    }
    std::string single_exp(long long e) const
    {
        return "ERROR: WIDTH_EXP parameter of " + module + " paramodule has value " + std::to_string(e) +
               " -- however, WIDTH_EXP parameter value must be 8 and WIDTH_MAN parameter value must be 23 for single "
               "precision floating point format/" +
               id + "_INCORRECT_SINGLE_PRECISION_WIDTH_EXP";
    }
    std::string single_man(long long m) const
    {
        return "ERROR: WIDTH_MAN parameter of " + module + " paramodule has value " + std::to_string(m) +
               " -- however, WIDTH_MAN parameter value must be 23 and WIDTH_EXP parameter value must be 8 for single "
               "precision floating point format/" +
               id + "_INCORRECT_SINGLE_PRECISION_WIDTH_MAN";
    }
    std::string exp_man(long long e, long long m) const
    {
        return "ERROR: In " + module + " paramodule, the value of WIDTH_EXP parameter is " + std::to_string(e) +
               ", but must be less than the value of WIDTH_MAN parameter, which is " + std::to_string(m) + "/" + id +
               "_INCORRECT_WIDTH_EXP_WIDTH_MAN";
    }
};

// The parameter text of a rule row: WIDTH_EXP, WIDTH_MAN and PIPELINE on
// the Korvel family.
inline std::string fp_rule_parameters(int e, int m, int p)
{
    return "WIDTH_EXP=" + std::to_string(e) + ",WIDTH_MAN=" + std::to_string(m) + ",PIPELINE=" + std::to_string(p) +
           ",DEVICE_FAMILY=Korvel";
}

// A generation that the rules refused: a failed result and the error file
// (text), which holds none of absent.
inline void expect_rules_refused(NBL_GENERATOR &gen, const std::string &text,
                                 const std::vector<std::string> &absent = {"always", "assign"})
{
    EXPECT_EQ(gen.generator_result(), 1);
    EXPECT_NE(text.find("ERROR FILE"), std::string::npos) << text;
    for (const std::string &part : absent)
        EXPECT_EQ(text.find(part), std::string::npos) << part << " in " << text;
}

// A generation that the rules let through: a good result and a valid file.
inline void expect_rules_passed(NBL_GENERATOR &gen, const std::string &text)
{
    EXPECT_EQ(gen.generator_result(), 0);
    EXPECT_NE(text.find("VALID FILE"), std::string::npos) << text;
}

#endif
