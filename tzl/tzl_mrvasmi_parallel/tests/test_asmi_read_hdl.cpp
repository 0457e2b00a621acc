// Reads through the generated serial-flash interface against the flash
// model in Icarus: the instruction and address each read sends in its own
// chip-select period, the bytes on dataout with one data_valid each while
// rden is held, read_address with its rollover, busy, and strobes that must
// not be taken. Every simulated configuration is also linted by Verilator,
// checked by yosys for nets driven other than once, and its VHDL analysed
// and elaborated by GHDL.
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "asmi_read_bench.h"

namespace asmi_read_hdl {

void PrintTo(const READ_CONFIG &c, std::ostream *os) { *os << c.name; }

// The chip-select periods a flash model logged: "NAME cs N: bytes in |
// bytes out", as the received bytes of each period.
std::vector<std::string> periods_of(const std::string &output, const std::string &flash)
{
    std::vector<std::string> periods;
    std::regex line(flash + R"( cs \d+:([0-9a-fA-F ]*)\|)");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it) {
        std::string bytes = (*it)[1];
        while (!bytes.empty() && bytes.front() == ' ') bytes.erase(0, 1);
        while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
        periods.push_back(bytes);
    }
    return periods;
}

class AsmiReadHdl : public ::testing::TestWithParam<READ_CONFIG> {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }

    std::string generate(const READ_CONFIG &c, hdl_testing::ScratchDir &dir, const std::string &file)
    {
        TZL_MRVASMI_PARALLEL gen;
        std::string text = generate_top(gen, dir, file, read_parameters(c), read_ports(c));
        EXPECT_EQ(gen.generator_result(), 0) << text;
        return text;
    }
};

std::string hex2(unsigned v)
{
    char text[8];
    snprintf(text, sizeof text, "%02x", v & 0xFFu);
    return text;
}

// The instruction of a configuration's reads and the address bytes it
// sends, as the flash logs them.
std::string instruction(const READ_CONFIG &c, unsigned address)
{
    std::string op = "03";
    if (c.fast)
        op = std::string(c.width) == "QUAD" ? "eb" : std::string(c.width) == "DUAL" ? "bb" : "0b";
    return op + " " + hex2(address >> 16) + " " + hex2(address >> 8) + " " + hex2(address);
}

// Reads of four and two bytes, the second strobed as soon as busy falls, a
// strobe without rden, and a strobe given again during a read: each read
// sends its whole instruction and address in a chip-select period of its
// own, and the other strobes start nothing.
TEST_P(AsmiReadHdl, ReadsRunAgainstTheFlashModel)
{
    const READ_CONFIG &c = GetParam();
    hdl_testing::ScratchDir dir;
    std::string file = std::string(c.name) + ".v";
    std::string text = generate(c, dir, file);
    ASSERT_FALSE(text.empty());
    std::string body = "\t\tread_bytes(5, 4, 0);\n"
                       "\t\tread_bytes(40, 2, 0);\n"
                       "\t\tstrobe_without_rden;\n"
                       "\t\tread_bytes(20, 3, 1);\n";
    auto result = run_read_bench(c, dir.file(file), body, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(bench_passed(result)) << result.output;
    std::vector<std::string> periods = periods_of(result.output, "flash0");
    ASSERT_EQ(periods.size(), 3u) << result.output;
    unsigned starts[] = {5, 40, 20};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(periods[i].substr(0, 11), instruction(c, starts[i])) << result.output;
}

// Verilator lints the module clean, yosys finds every net driven exactly
// once, and GHDL analyses and elaborates its VHDL with the cells' models.
TEST_P(AsmiReadHdl, ToolsAcceptTheModule)
{
    const READ_CONFIG &c = GetParam();
    hdl_testing::ScratchDir dir;
    std::string file = std::string(c.name) + ".v";
    std::string text = generate(c, dir, file);
    ASSERT_FALSE(text.empty());
    std::vector<std::string> sources = asmi_cell_models();
    sources.push_back(dir.file(file));
    hdl_testing::LintOptions options;
    options.top = c.name;
    auto lint = hdl_testing::lint_verilog(sources, options, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(lint);
    EXPECT_TRUE(lint.errors.empty()) << lint.output;

    if (hdl_testing::find_program("yosys")) {
        std::string script;
        for (const std::string &model : asmi_cell_models())
            script += "read_verilog -lib " + model + "\n";
        script += "read_verilog " + dir.file(file) + "\nhierarchy -check -top " + c.name + "\nproc\ncheck -assert\n";
        std::string command =
            "yosys -q -s " + dir.write("check.ys", script) + " > " + dir.file("yosys.log") + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << read_text(dir.file("yosys.log"));
    }

    std::string vhdl_file = std::string(c.name) + ".vhd";
    TZL_MRVASMI_PARALLEL gen;
    std::string vhdl = generate_top(gen, dir, vhdl_file, read_parameters(c), read_ports(c));
    NBL_ELEMENT::m_language = 0;
    ASSERT_EQ(gen.generator_result(), 0) << vhdl;
    hdl_testing::Tools tools;
    tools.vhdl_libraries = asmi_cell_libraries();
    auto ghdl = hdl_testing::run_ghdl({dir.file(vhdl_file)}, c.name, dir.path(), tools, "1ns");
    HDL_TESTING_SKIP_IF_MISSING(ghdl);
    EXPECT_TRUE(ghdl.ok) << ghdl.output;
}

// name, family, device, width, fast read, read_address, active-serial block
const READ_CONFIG READ_CONFIGS[] = {
    {"pendraii_kfds64_read", "Pendra II", "KFDS64", "STANDARD", false, true, false},
    {"pendraii_kfds64_fast", "Pendra II", "KFDS64", "STANDARD", true, true, false},
    {"korvelv_kfds128_read", "Korvel V", "KFDS128", "STANDARD", false, false, false},
    {"korvelv_kfdq128_read", "Korvel V", "KFDQ128", "STANDARD", false, true, false},
    {"korvelv_kfdq128_fast", "Korvel V", "KFDQ128", "STANDARD", true, true, false},
    {"korvelv_kfdq128_dual", "Korvel V", "KFDQ128", "DUAL", true, true, false},
    {"quillov_kfdq64_quad", "Quillo V", "KFDQ64", "QUAD", true, true, false},
    {"quillov_kfdq64a_dual", "Quillo V", "KFDQ64A", "DUAL", true, true, false},
    {"korvelv_kfdq32a_quad", "Korvel V", "KFDQ32A", "QUAD", true, false, false},
    {"korvelv_kfdq64_dual_read", "Korvel V", "KFDQ64", "DUAL", false, true, false},
    {"quillov_kfdq16a_quad_read", "Quillo V", "KFDQ16A", "QUAD", false, false, false},
    {"semblor_kfdq256_read", "Semblor", "KFDQ256", "STANDARD", false, true, false},
    {"semblor_kfdq512_quad", "Semblor", "KFDQ512", "QUAD", true, true, false},
};

INSTANTIATE_TEST_SUITE_P(Configs, AsmiReadHdl, ::testing::ValuesIn(READ_CONFIGS),
                         [](const ::testing::TestParamInfo<READ_CONFIG> &info) { return info.param.name; });

}  // namespace asmi_read_hdl
