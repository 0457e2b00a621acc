// Helpers that the tests of generator plug-ins and generator class
// libraries share: reading written files, generating a generator as a
// top-level design into a scratch directory, and reading its messages back.
#ifndef GENERATOR_TESTING_H
#define GENERATOR_TESTING_H

#include <dirent.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <future>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "nbl_generator.h"
#include "nbl_msg.h"
#include "written_words.h"

// The 24 functions of the plug-in interface.
inline std::vector<std::string> plugin_interface_exports()
{
    return {"tzl_assign_parameter", "tzl_check_file_status", "tzl_create_generator", "tzl_destroy_generator",
            "tzl_generate_hdl", "tzl_generate_stub_files", "tzl_get_entity_name", "tzl_get_generated_filename",
            "tzl_get_hidden_parameter_list", "tzl_get_msg_help_id", "tzl_get_msg_type", "tzl_get_next_msg_string",
            "tzl_get_parameter_list", "tzl_get_parameter_list_with_values", "tzl_get_port_list",
            "tzl_get_resource_count", "tzl_get_simulation_library", "tzl_get_version_string",
            "tzl_get_xandel_version_string", "tzl_mark_port_as_used", "tzl_needs_tessel_tag", "tzl_reset_msg_list",
            "tzl_set_port_constant_value", "tzl_usage_help"};
}

// The whole content of a file ("" when it cannot be read).
inline std::string read_text(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool file_exists(const std::string &path) { return std::ifstream(path).good(); }

// The files of dir whose names end in extension, sorted.
inline std::vector<std::string> files_with(const std::string &dir, const std::string &extension)
{
    std::vector<std::string> files;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string name = e->d_name;
            if (name.size() > extension.size() &&
                name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
                files.push_back(dir + "/" + name);
        }
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Generates gen as a top-level design into file (in dir) after the
// parameter text, with the given ports marked used; returns the text
// written (empty when no file was written).
inline std::string generate_top(NBL_GENERATOR &gen, const std::string &dir, const std::string &file,
                                const std::string &parameters, const std::vector<std::string> &ports)
{
    NBL_MSG_HANDLER::reset_error_count();
    std::string text = "TZL_OUTPUT_DIRECTORY=" + dir + "/,TZL_FILE=" + file;
    if (!parameters.empty())
        text += "," + parameters;
    EXPECT_TRUE(gen.init_param_list_from_string(text.c_str(), false)) << text;
    for (const std::string &port : ports)
        EXPECT_TRUE(gen.set_port_to_used(port.c_str())) << port;
    gen.generate_subdesign(std::cout);
    return read_text(dir + "/" + file);
}

inline std::string generate_top(NBL_GENERATOR &gen, const hdl_testing::ScratchDir &dir, const std::string &file,
                                const std::string &parameters, const std::vector<std::string> &ports)
{
    return generate_top(gen, dir.path(), file, parameters, ports);
}

// Every message of the generator as "TYPE: text", or "TYPE: text/help id"
// when with_help_id is set.
inline std::vector<std::string> messages_of(NBL_GENERATOR &gen, bool with_help_id = false)
{
    std::vector<std::string> all;
    gen.reset_msg_list();
    while (gen.move_to_next_msg()) {
        NBL_MSG *m = gen.get_cur_msg();
        std::string line = std::string(m->get_msg_type()) + ": " + m->get_msg_text();
        if (with_help_id)
            line += std::string("/") + (m->get_msg_help_id() ? m->get_msg_help_id() : "");
        all.push_back(line);
    }
    return all;
}

// The name after the last occurrence of key ("\nmodule " or "\n ENTITY "):
// the top module or entity of a written file, which holds its sub-designs
// first.
inline std::string top_design_name(const std::string &text, const std::string &key)
{
    return word_after_key(text, key, KEY_OCCURRENCE::LAST);
}

// Checks the one file that a generator wrote for a pipelined design against
// test, the language by the file's extension: Verilog in Icarus, with
// stalls of the clock enable and pulses of the clear (every output reading
// 0 while it holds) when enable and clear name those ports, then Verilator's
// lint; VHDL in GHDL, with the enable held at 1 and the clear at 0. A
// missing tool skips the test. models are further Verilog files that the
// design instantiates (device cell models), given to Icarus and the lint;
// tools carries the VHDL libraries of such models. lint_ignore names lint
// warning categories left out (a report that takes the lint long on a large
// design). With lint_alongside, Verilator's lint runs while Icarus compiles
// and runs the testbench (for large designs, where each tool takes long).
inline void check_pipelined_file(hdl_testing::OperatorTest t, const hdl_testing::ScratchDir &dir,
                                 const std::string &file, const std::string &enable, const std::string &clear,
                                 const std::vector<std::string> &models = {},
                                 const hdl_testing::Tools &tools = {},
                                 const std::vector<std::string> &lint_ignore = {}, bool lint_alongside = false)
{
    bool verilog = file.size() > 2 && file.compare(file.size() - 2, 2, ".v") == 0;
    std::string text = read_text(dir.file(file));
    if (!enable.empty() && !clear.empty()) {
        if (verilog) {
            t.design.clock_enable = enable;
            t.design.clear = clear;
            t.stalls = {3, 40, 41, 42, 90, 200};
            t.clears = {60, 150, 151};
            // Every output reads 0 while cleared, unless the test says
            // otherwise for each output.
            if (t.cleared.size() != t.design.outputs.size()) {
                t.cleared.clear();
                for (const hdl_testing::Port &port : t.design.outputs)
                    t.cleared.push_back(hdl_testing::Bits(port.width, 0));
            }
        } else {
            t.design.held.push_back({hdl_testing::Port::bit(enable), hdl_testing::Bits(1, 1)});
            t.design.held.push_back({hdl_testing::Port::bit(clear), hdl_testing::Bits(1, 0)});
        }
    }
    std::vector<std::string> sources = {dir.file(file)};
    if (verilog)
        sources.insert(sources.end(), models.begin(), models.end());
    hdl_testing::LintOptions options;
    options.top = t.design.top;
    options.ignore = lint_ignore;
    // The lint's verdict here is its errors: its combinational-loop warnings
    // are left out, and so the lint runs without the linter's data-flow
    // optimiser, which changes only those.
    if (std::find(options.ignore.begin(), options.ignore.end(), "UNOPTFLAT") == options.ignore.end())
        options.ignore.push_back("UNOPTFLAT");
    auto run_lint = [&] { return hdl_testing::lint_verilog(sources, options, dir.path(), tools); };
    std::future<hdl_testing::LintResult> early;
    if (verilog && lint_alongside)
        early = std::async(std::launch::async, run_lint);
    hdl_testing::CheckResult result = verilog ? hdl_testing::check_verilog(t, sources, dir.path(), tools)
                                              : hdl_testing::check_vhdl(t, sources, dir.path(), tools);
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
    if (!verilog)
        return;
    hdl_testing::LintResult lint = early.valid() ? early.get() : run_lint();
    HDL_TESTING_SKIP_IF_MISSING(lint);
    EXPECT_TRUE(lint.ok) << lint.output;
}

// Runs a shell command and returns what it printed on standard output;
// status is its exit status (-1 when it did not exit normally).
inline std::string run_command(const std::string &command, int &status)
{
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return output;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        output.append(buffer, n);
    int code = pclose(pipe);
    status = WIFEXITED(code) ? WEXITSTATUS(code) : -1;
    return output;
}

// The names of the plug-in interface and of extra that the shared library
// at path does not export as functions (all of them when nm fails).
inline std::vector<std::string> missing_exports(const std::string &path, const std::vector<std::string> &extra)
{
    int status = 0;
    std::string symbols = run_command("nm -D --defined-only " + path, status);
    std::vector<std::string> names = plugin_interface_exports();
    names.insert(names.end(), extra.begin(), extra.end());
    std::vector<std::string> missing;
    for (const std::string &name : names)
        if (status != 0 || symbols.find(" T " + name + "\n") == std::string::npos)
            missing.push_back(name);
    return missing;
}

// The verdict of a testbench that prints "FAIL ..." for every failed check
// and "DONE" at its end.
inline ::testing::AssertionResult bench_passed(const hdl_testing::ToolResult &result)
{
    if (result.ok && result.output.find("FAIL") == std::string::npos && result.output.find("DONE") != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << result.output;
}

// The outputs of the top module of a written Verilog file that a lint
// already run over it (with other files, say) finds without a driver, whole
// or in part ("name" or "name[3:2]").
inline std::vector<std::string> undriven_outputs_in(const std::string &file, const hdl_testing::LintResult &lint)
{
    // The top module's outputs: the declarations before its first
    // instance or assignment, after its module line.
    std::string text = read_text(file);
    size_t at = text.rfind("\nmodule ");
    std::vector<std::string> outputs;
    std::istringstream lines(at == std::string::npos ? text : text.substr(at));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word, last;
        words >> word;
        if (word != "output")
            continue;
        while (words >> word)
            last = word;
        if (!last.empty() && last.back() == ';')
            last.pop_back();
        outputs.push_back(last);
    }
    std::vector<std::string> undriven;
    for (const std::string &warning : lint.warnings) {
        if (warning.find("UNDRIVEN") == std::string::npos || warning.find(file) == std::string::npos)
            continue;
        size_t open = warning.find('\'');
        size_t close = open == std::string::npos ? open : warning.find('\'', open + 1);
        if (close == std::string::npos)
            continue;
        std::string name = warning.substr(open + 1, close - open - 1);
        if (std::find(outputs.begin(), outputs.end(), name) == outputs.end())
            continue;
        size_t range = warning.find('[', close);
        undriven.push_back(range == std::string::npos ? name : name + warning.substr(range));
    }
    return undriven;
}

// The same from Verilator's lint of the file with the files it instantiates
// (device cell models) beside it. A lint that does not run or ends with
// errors comes back in lint (ok false).
inline std::vector<std::string> undriven_outputs(const std::string &file, const std::string &top,
                                                 const std::vector<std::string> &models, const std::string &workdir,
                                                 hdl_testing::LintResult &lint)
{
    std::vector<std::string> files = {file};
    files.insert(files.end(), models.begin(), models.end());
    lint = hdl_testing::lint_verilog(files, {top, true, {}}, workdir);
    return undriven_outputs_in(file, lint);
}

#endif
