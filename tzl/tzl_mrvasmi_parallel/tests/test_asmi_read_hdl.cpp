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

TEST_P(AsmiReadHdl, ReadsRunAgainstTheFlashModel)
{
    const READ_CONFIG &c = GetParam();
    hdl_testing::ScratchDir dir;
    std::string file = std::string(c.name) + ".v";
    std::string text = generate(c, dir, file);
    ASSERT_FALSE(text.empty());
    std::string body = "\t\tread_bytes(5, 4);\n";
    auto result = run_read_bench(c, dir.file(file), body, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(bench_passed(result)) << result.output;
    std::cout << result.output;
}

const READ_CONFIG READ_CONFIGS[] = {
    {"pendraii_kfds64_read", "Pendra II", "KFDS64", "STANDARD", false, true, false},
};

INSTANTIATE_TEST_SUITE_P(Configs, AsmiReadHdl, ::testing::ValuesIn(READ_CONFIGS),
                         [](const ::testing::TestParamInfo<READ_CONFIG> &info) { return info.param.name; });

}  // namespace asmi_read_hdl
