// Every configuration the write-side simulations run, through the other
// tools: Verilator lints it clean, yosys finds every net driven exactly
// once, GHDL analyses and elaborates its VHDL with the cells' models, and
// the host program writes it with exit code 0.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "asmi_read_bench.h"
#include "asmi_write_bench.h"

namespace asmi_write_tools {

// Both tests take one WRITE_CONFIG at a time and work in a scratch directory of their own. The
// first calls the generator inside the test process, once for Verilog and once for VHDL, and feeds
// each file to its tools; the second goes through the host program's command line, so it also
// covers how parameters and ports are passed. The fixture puts the library's static state back
// between configurations.
void PrintTo(const WRITE_CONFIG &c, std::ostream *os) { *os << c.name; }

class AsmiWriteTools : public ::testing::TestWithParam<WRITE_CONFIG> {
protected:
    // Both values are static, so what one test leaves in them would reach the next configuration
    // run in the same process.
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

std::vector<std::string> models_with_fifo()
{
    std::vector<std::string> models = asmi_cell_models();
    models.push_back(std::string(SUITE_SOURCE_DIR) + "/outside/tzl_scfifo/tests/models/mrv_scfifo.v");
    return models;
}

TEST_P(AsmiWriteTools, ToolsAcceptTheModule)
{
    const WRITE_CONFIG &c = GetParam();
    hdl_testing::ScratchDir dir;
    std::string file = std::string(c.name) + ".v";
    // Starts as a failure, so a generation that never sets it can't pass.
    int result = -1;
    std::string text = generate_write_config(c, dir, file, result);
    ASSERT_EQ(result, 0) << text;
    std::vector<std::string> sources = models_with_fifo();
    sources.push_back(dir.file(file));
    hdl_testing::LintOptions options;
    options.top = c.name;
    auto lint = hdl_testing::lint_verilog(sources, options, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(lint);
    EXPECT_TRUE(lint.errors.empty()) << lint.output;

    if (hdl_testing::find_program("yosys")) {
        // The models are read with -lib, as black boxes, so the driver check looks at the
        // generated logic alone. proc has to come before check, and -assert turns a reported
        // problem into a non-zero exit.
        std::string script;
        for (const std::string &model : models_with_fifo())
            script += "read_verilog -lib " + model + "\n";
        script += "read_verilog " + dir.file(file) + "\nhierarchy -check -top " + c.name + "\nproc\ncheck -assert\n";
        std::string command =
            "yosys -q -s " + dir.write("check.ys", script) + " > " + dir.file("yosys.log") + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << read_text(dir.file("yosys.log"));
    }

    std::string vhdl_file = std::string(c.name) + ".vhd";
    std::string vhdl = generate_write_config(c, dir, vhdl_file, result, true);
    ASSERT_EQ(result, 0) << vhdl;
    hdl_testing::Tools tools;
    tools.vhdl_libraries = asmi_cell_libraries();
    std::string fifo = std::string(SUITE_SOURCE_DIR) + "/outside/tzl_scfifo/tests/models/";
    // The component declarations are listed ahead of the model.
    tools.vhdl_libraries.push_back({"scfifo", {fifo + "scfifo_components.vhd", fifo + "mrv_scfifo.vhd"}});
    auto ghdl = hdl_testing::run_ghdl({dir.file(vhdl_file)}, c.name, dir.path(), tools, "1ns");
    HDL_TESTING_SKIP_IF_MISSING(ghdl);
    EXPECT_TRUE(ghdl.ok) << ghdl.output;
}

TEST_P(AsmiWriteTools, HostWritesIt)
{
    const WRITE_CONFIG &c = GetParam();
    hdl_testing::ScratchDir dir;
    std::string ports;
    for (const std::string &port : write_ports(c))
        ports += " " + port;
    int status = -1;
    // The parameters are quoted as one shell argument; the ports follow as separate ones.
    std::string output = run_command(std::string(HOST_PROGRAM) + " " + ASMI_PLUGIN + " \"" + write_parameters(c) +
                                         ",TZL_OUTPUT_DIRECTORY=" + dir.path() + "/,TZL_FILE=host.v\"" + ports +
                                         " 2>&1",
                                     status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(read_text(dir.file("host.v")).find("VALID FILE"), std::string::npos) << output;
}

// The name becomes part of the test name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Configs, AsmiWriteTools, ::testing::ValuesIn(simulated_write_configs()),
                         [](const ::testing::TestParamInfo<WRITE_CONFIG> &info) { return info.param.name; });

}  // namespace asmi_write_tools
