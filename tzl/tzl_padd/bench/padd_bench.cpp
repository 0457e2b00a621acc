// Time to build and write a sum of many wide operands; compare it with the
// time Icarus needs to compile the Verilog written (printed at the end).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "nbl_generator.h"
#include "nbl_msg.h"
#include "nbl_parameter.h"
#include "nbl_port.h"
#include "tzl_padd.h"

namespace {

const int OPERANDS = 48;
const int WIDTH = 32;

class WIDE_SUM : public NBL_GENERATOR {
public:
    WIDE_SUM() : NBL_GENERATOR(nullptr, "wide_sum", ""), family(this, "DEVICE_FAMILY", "", -1)
    {
        for (int i = 0; i < OPERANDS; ++i)
            inputs.push_back(new NBL_PORT_INPUT(this, "x" + std::to_string(i), WIDTH));
        clk = new NBL_PORT_INPUT(this, "clk", 0);
    }
    void rtl_body(std::ostream &out) override
    {
        TZL_PADD padd(this, 3, clk, nullptr, nullptr);
        for (int i = 0; i < OPERANDS; ++i) {
            TZL_PADD_TERM term(inputs[i], i % 5, 0, i % 3 ? TZL_PADD_OP_ADD : TZL_PADD_OP_SUB,
                               i % 2 ? TZL_PADD_REP_SIGNED : TZL_PADD_REP_UNSIGNED, nullptr, nullptr);
            padd.add_term(&term);
        }
        NBL_PORT &result = padd.construct_circuit().get_result();
        NBL_PORT_OUTPUT *sum = new NBL_PORT_OUTPUT(this, "sum", result.get_bus_width());
        sum->set_port_used();
        *sum = result;
        dump_hdl(out);
    }
    NBL_PARAMETER_STRING family;
    std::vector<NBL_PORT_INPUT *> inputs;
    NBL_PORT_INPUT *clk;
};

std::string scratch_dir()
{
    char pattern[] = "/tmp/padd_bench_XXXXXX";
    const char *made = mkdtemp(pattern);
    return made ? made : "/tmp";
}

const std::string &dir()
{
    static const std::string path = scratch_dir();
    return path;
}

void generate_once()
{
    NBL_MSG_HANDLER::reset_error_count();
    WIDE_SUM gen;
    std::string text = "TZL_OUTPUT_DIRECTORY=" + dir() + "/,TZL_FILE=wide_sum.v,DEVICE_FAMILY=Dovra V";
    gen.init_param_list_from_string(text.c_str(), false);
    for (int i = 0; i < OPERANDS; ++i)
        gen.set_port_to_used(("x" + std::to_string(i)).c_str());
    gen.set_port_to_used("clk");
    gen.generate_subdesign(std::cout);
}

void BM_GenerateWideSum(benchmark::State &state)
{
    for (auto _ : state)
        generate_once();
}
BENCHMARK(BM_GenerateWideSum)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The yardstick: Icarus compiling the file written by the last run.
    auto start = std::chrono::steady_clock::now();
    std::string command = "iverilog -o " + dir() + "/wide_sum.vvp " + dir() + "/wide_sum.v " + SUITE_SOURCE_DIR +
                          "/tzl/nbl/tests/models/nbl_mux_primitives.v";
    int status = std::system(command.c_str());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "iverilog compile of the written sum: " << seconds * 1000 << " ms (status " << status << ")\n";
    return 0;
}
