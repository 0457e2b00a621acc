// Test support shared by the user-flash interface tests.
#include "ufm_support.h"

#include <cstdlib>
#include <regex>

#include "counter_support.h"
#include "dovraii_port_models.h"

// Gathers the model files that simulations of the generated interfaces need and runs two tool
// checks on a generated design. Both model lists start from the shared counter cells and append
// the flash cells and the Gray counter, with paths built from SUITE_SOURCE_DIR. The tool check
// instead writes port-only cells into the scratch directory and hands that file to both tools. The
// instance search matches only when the cell name and instance name stand on a line of their own,
// with the port list starting on a later line.
std::string ufm_flash_instance(const std::string &verilog)
{
    std::smatch m;
    if (std::regex_search(verilog, m, std::regex(R"(\n\s*dovraii_ufm\s+(\w+)\s*\n)")))
        return m[1];
    return "";
}

std::string ufm_graycounter_model()
{
    return std::string(SUITE_SOURCE_DIR) + "/outside/tzl_mrv_graycounter/tests/models/mrv_graycounter.v";
}

std::vector<std::string> ufm_models_verilog()
{
    std::vector<std::string> files = cell_models();
    files.push_back(std::string(SUITE_SOURCE_DIR) + "/outside/tzl_dovraii/tests/models/dovraii_cells.v");
    files.push_back(ufm_graycounter_model());
    return files;
}

std::vector<hdl_testing::VhdlLibrary> ufm_models_vhdl()
{
    std::string root = std::string(SUITE_SOURCE_DIR) + "/outside/";
    std::vector<hdl_testing::VhdlLibrary> libraries = cell_libraries();
    libraries.push_back({"dovraii", {root + "tzl_dovraii/tests/models/dovraii_components.vhd",
                                     root + "tzl_dovraii/tests/models/dovraii_cells.vhd"}});
    libraries.push_back({"graycounter", {root + "tzl_mrv_graycounter/tests/models/graycounter_components.vhd",
                                         root + "tzl_mrv_graycounter/tests/models/mrv_graycounter.vhd"}});
    return libraries;
}

const char *const UFM_CELL_PORTS = "`timescale 1 ns / 1 ps\n" DOVRAII_PORT_MODELS;

void ufm_lint_and_check(const hdl_testing::ScratchDir &dir, const std::string &design_file, const std::string &top)
{
    std::string ports = dir.write("dovraii_ports.v", UFM_CELL_PORTS);
    hdl_testing::LintOptions options;
    options.top = top;
    std::vector<std::string> sources = cell_models();
    sources.insert(sources.end(), {ports, ufm_graycounter_model(), design_file});
    auto lint = hdl_testing::lint_verilog(sources, options, dir.path());
    // A machine without the lint tool skips this expectation, so the test can pass there without
    // any lint having run.
    if (lint.missing_tool.empty()) {
        EXPECT_TRUE(lint.errors.empty()) << lint.output;
    }
    if (hdl_testing::find_program("yosys")) {
        // With -lib yosys keeps only the module interfaces, so the design's instances resolve
        // while the model bodies stay out of the check.
        std::string script = "read_verilog -lib " + ports + "\nread_verilog -lib " + ufm_graycounter_model() + "\n";
        for (const std::string &model : cell_models())
            script += "read_verilog -lib " + model + "\n";
        // The order matters: hierarchy -check stops on an unknown module, proc turns always blocks
        // into cells that check can examine, and -assert makes a reported problem a non-zero exit
        // status.
        script += "read_verilog " + design_file + "\nhierarchy -check -top " + top + "\nproc\ncheck -assert\n";
        std::string command = "yosys -q -s " + dir.write("check.ys", script) + " > " + dir.file("yosys.log") + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << read_text(dir.file("yosys.log"));
    }
}

std::string ufm_replaced(std::string text, const std::string &key, const std::string &value)
{
    // The search resumes behind the inserted value, so a value that contains the key is not
    // expanded again: "xAx" with A replaced by AA continues at index 3 and ends as "xAAx".
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}
