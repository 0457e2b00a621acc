// The multiplexer as a host and other tools see it: the plug-in's exports,
// a run of the host program, VHDL of a few benches in GHDL, and Verilator's
// lint of the written Verilog.
#include <dlfcn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mux_support.h"

namespace {

// Exercises the multiplexer from outside: through the plug-in's C entry points, through a run of
// the host program in a shell, and through written files passed to a VHDL simulator and a lint
// tool. The first two tests work on the plug-in library itself, while the parameterized ones build
// a MUX_BENCH in this process and take its ports and reference model from there. Each simulation
// or lint test writes into its own scratch directory and checks that generation succeeded before a
// tool reads the file.
TEST(MuxPlugin, ExportsTheInterfaceAndCreatesTheMultiplexer)
{
    // RTLD_NOW resolves the library's undefined functions at load time, so a missing one fails
    // here and not in the middle of a later call.
    void *library = dlopen(MUX_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char *name : {"tzl_create_generator", "tzl_destroy_generator", "tzl_generate_hdl",
                             "tzl_get_port_list", "tzl_get_entity_name", "tzl_get_resource_count",
                             "get_tzl_lpm_mux_version"})
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    auto create = reinterpret_cast<void *(*)()>(dlsym(library, "tzl_create_generator"));
    auto destroy = reinterpret_cast<void (*)(void *)>(dlsym(library, "tzl_destroy_generator"));
    auto entity = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_entity_name"));
    auto ports = reinterpret_cast<char **(*)(void *)>(dlsym(library, "tzl_get_port_list"));
    // The casts accept a null from dlsym(), and the loop above only records a failure and goes on,
    // so this stops the test before a null pointer is called.
    ASSERT_TRUE(create && destroy && entity && ports);
    void *handle = create();
    EXPECT_STREQ(entity(handle), "lpm_mux");
    std::vector<std::string> port_names;
    // The end of the list is an empty string, not a null pointer, which is why the loop tests the
    // first character of the entry.
    for (char **p = ports(handle); **p; ++p)
        port_names.push_back(*p);
    EXPECT_EQ(port_names, (std::vector<std::string>{"aclr", "clken", "clock", "data", "result", "sel"}));
    // The handle's code lives in the library, so it has to be destroyed before dlclose().
    destroy(handle);
    dlclose(library);
}

// A pipelined multiplexer written by the host simulates as data[sel].
TEST(MuxPlugin, HostWritesAPipelinedMultiplexer)
{
    hdl_testing::ScratchDir dir;
    std::string file = dir.file("mux6.v");
    // The escaped quotes keep the parameter list, with the file path in it, one shell argument.
    // The names after it are the ports to use; clock must be among them because LPM_PIPELINE is 1.
    std::string command = std::string(HOST_PROGRAM) + " " + MUX_PLUGIN +
                          " \"LPM_WIDTH=3,LPM_SIZE=6,LPM_WIDTHS=3,LPM_PIPELINE=1,DEVICE_FAMILY=Korvel,TZL_FILE=" +
                          file + "\" data sel clock result > " + dir.file("host.out") + " 2>&1";
    int status = std::system(command.c_str());
    // WEXITSTATUS means something only if the process ended by itself, so this is asserted first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << read_text(dir.file("host.out"));
    std::string text = read_text(file);
    EXPECT_NE(text.find("VALID FILE"), std::string::npos) << text;

    using hdl_testing::Bits;
    using hdl_testing::Port;
    hdl_testing::OperatorTest test;
    test.design.top = "mux6";
    // Six inputs of three bits make the 18 data bits.
    test.design.inputs = {Port::vec("data", 18), Port::vec("sel", 3)};
    test.design.outputs = {Port::vec("result", 3)};
    test.design.clock = "clock";
    // Six inputs need three select bits and so two tree levels; the single stage fits between them
    // and no output register follows.
    test.design.latency = 1;
    test.model = [](const std::vector<Bits> &in) {
        unsigned s = static_cast<unsigned>(in[1].to_u64());
        // Three select lines can also carry 6 and 7, for which there is no input.
        if (s >= 6)
            return std::vector<Bits>{Bits::dont_care(3)};
        // Select value 2 shifts by 6, so the mask 7 keeps bits 6 to 8.
        return std::vector<Bits>{Bits(3, (in[0].to_u64() >> (3 * s)) & 7)};
    };
    auto result = hdl_testing::check_verilog(test, {file}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
}

struct BENCH_CASE {
    const char *name;
    const char *family;
    BUILDER builder;
    int pipeline;
};

const BENCH_CASE BENCH_CASES[] = {
    {"groups_p3", "Korvel", BUILDER::GROUPS, 3},
    {"balanced_p1", "Korvel", BUILDER::BALANCED, 1},
    {"brellin_p2", "Korvel II", BUILDER::CHOSEN, 2},
};

// The sizes reach different structures: 3 the three-input form, 5 a tree of two levels, 17 one of
// three. Size 6 needs three select lines but gets four, which draws a warning and no error.
const std::vector<MUX_SHAPE> SMALL_SHAPES = {{3, 2, 2}, {5, 3, 4}, {6, 4, 1}, {17, 5, 1}};

class MuxBenchTools : public ::testing::TestWithParam<BENCH_CASE> {
protected:
    // Message count and output language are static and outlive a test; a VHDL run must not
    // influence the Verilog run that follows in the same process.
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
    }
};

TEST_P(MuxBenchTools, VhdlSimulatesInGhdl)
{
    const BENCH_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    MUX_BENCH bench(SMALL_SHAPES, c.pipeline, c.builder);
    std::string text = generate_top(bench, dir, "mux_bench.vhd", std::string("DEVICE_FAMILY=") + c.family,
                                    bench.used_ports());
    ASSERT_EQ(bench.generator_result(), 0) << text;
    // 40 vectors from the fixed seed 3, so a failure can be repeated with the same data.
    auto result = hdl_testing::check_vhdl(bench.operator_test(40, 3), {dir.file("mux_bench.vhd")}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
}

TEST_P(MuxBenchTools, VerilogPassesLint)
{
    const BENCH_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    MUX_BENCH bench(SMALL_SHAPES, c.pipeline, c.builder);
    std::string text = generate_top(bench, dir, "mux_bench.v", std::string("DEVICE_FAMILY=") + c.family,
                                    bench.used_ports());
    ASSERT_EQ(bench.generator_result(), 0) << text;
    hdl_testing::LintOptions options;
    options.top = "mux_bench";
    auto lint = hdl_testing::lint_verilog({dir.file("mux_bench.v")}, options, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(lint);
    EXPECT_TRUE(lint.ok) << lint.output << text;
}

// The case names become part of the test names, so they must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Benches, MuxBenchTools, ::testing::ValuesIn(BENCH_CASES),
                         [](const ::testing::TestParamInfo<BENCH_CASE> &info) { return info.param.name; });

}  // namespace
