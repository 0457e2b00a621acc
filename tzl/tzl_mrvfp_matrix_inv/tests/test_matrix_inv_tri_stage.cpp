// The triangular-inverse stage in Icarus with the real reciprocal and
// multiplier: memories of two clocks' read latency preloaded with a random
// well-conditioned lower-triangular L and the dot-product path the inverse
// gives it (the fixed 4-term core for N = 4, the compiled kernel for
// N = 8), against the exact inverse of L; and the port shells of the
// memories.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_compiler.h"
#include "generator_testing.h"
#include "matrix_inv_testing.h"
#include "primitive_models.h"
#include "tzl_mrvfp_inv.h"
#include "tzl_mrvfp_matrix_inv.h"
#include "tzl_mrvfp_matrix_inv_tri.h"
#include "tzl_mrvfp_mult.h"
#include "tzl_mrvfpc_lib.h"

namespace {

using matrix_inv_testing::count_of;
using matrix_inv_testing::float_of;
using matrix_inv_testing::word_of;

// ---------------------------------------------------------------------------
// Memory port shells.

// The row address reaches every field of the row memories' address bus,
// and the element memory's ports pass straight through.
TEST(MatrixInvTriMemories, ConnectThroughAndSpreadTheRowAddress)
{
    hdl_testing::ScratchDir dir;
    struct CASE {
        int n, h;
    } cases[] = {{8, 3}, {4, 2}};
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.n);
        TZL_MRVFP_MATRIX_INV_SLTI_MEM mem;
        const std::string file = "chmem" + std::to_string(c.n) + ".v";
        const std::string parameters = "DEVICE_FAMILY=Korvel V,DIMENSION=" + std::to_string(c.n) +
                                       ",ADD_HWIDTH=" + std::to_string(c.h) + ",VECTOR_SIZE=" +
                                       std::to_string(32 * c.n) + ",HADD_SIZE=" + std::to_string(c.n * c.h);
        const std::string text = generate_top(mem, dir, file, parameters,
                                              {"sysclk", "enable", "reset", "row_read_address", "mem1_q", "vector",
                                               "mem1_rdaddress"});
        ASSERT_EQ(mem.generator_result(), 0) << text;
        const std::string top = "chmem" + std::to_string(c.n);
        std::ostringstream tb;
        tb << "module tb;\n  reg [" << c.h - 1 << ":0] row; reg [" << 32 * c.n - 1 << ":0] q;\n"
           << "  wire [" << 32 * c.n - 1 << ":0] vector; wire [" << c.n * c.h - 1 << ":0] address;\n  integer r;\n"
           << "  " << top << " dut (.sysclk(1'b0), .enable(1'b1), .reset(1'b0), .row_read_address(row), .mem1_q(q),"
           << " .vector(vector), .mem1_rdaddress(address));\n"
           << "  initial begin\n    for (r = 0; r < " << (1 << c.h) << "; r = r + 1) begin\n"
           << "      row = r; q = {" << c.n << "{r[7:0] ^ 32'h5a5a_a5a5}}; #1;\n"
           << "      if (address !== {" << c.n << "{row}} || vector !== q) $display(\"BAD %0d %h\", r, address);\n"
           << "    end\n    $display(\"END\");\n  end\nendmodule\n";
        const std::string bench = dir.write("tb" + std::to_string(c.n) + ".v", tb.str());
        hdl_testing::ToolResult run = hdl_testing::run_icarus({dir.file(file), bench}, "tb", dir.path());
        HDL_TESTING_SKIP_IF_MISSING(run);
        ASSERT_TRUE(run.ok) << run.output;
        EXPECT_NE(run.output.find("END"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("BAD"), std::string::npos) << run.output;
    }
    TZL_MRVFP_MATRIX_INV_SLTI_MATMEM matmem;
    const std::string text = generate_top(matmem, dir, "inmem.v", "DEVICE_FAMILY=Korvel V,ADD_WIDTH=6",
                                          {"sysclk", "enable", "reset", "wren", "datain", "readadd", "writeadd",
                                           "mem2_q", "dataout", "mem2_data", "mem2_rdaddress", "mem2_wraddress",
                                           "mem2_wren"});
    ASSERT_EQ(matmem.generator_result(), 0) << text;
    for (const char *line : {"\t\tdataout = mem2_q,\n", "\t\tmem2_data = datain,\n", "\t\tmem2_rdaddress = readadd,\n",
                             "\t\tmem2_wraddress = writeadd,\n", "\t\tmem2_wren = wren;\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

// ---------------------------------------------------------------------------
// The stage.

const std::vector<std::string> kStagePorts = {
    "sysclk", "enable", "reset", "slti_stage", "mem1_q", "mem2_q", "vec_result", "sgm_loadaa", "sgm_loadbb",
    "sgm_loaddata", "sgm_vec_done", "mem1_rdaddress", "mem2_data", "mem2_rdaddress", "mem2_wraddress",
    "mem2_wren", "vec_vector_L_data", "vec_vector_M_data", "vec_aa", "done"};

struct STAGE {
    int n, a, h;
    int vector_latency, inv_latency;
    std::string dot_product;  // the testbench's instance of the dot-product path
};

// The stage's parameters as the inverse's top netlist sets them.
std::string stage_parameters(const STAGE &s)
{
    return "DEVICE_FAMILY=Korvel V,WIDTH_EXP=8,WIDTH_MAN=23,DIMENSION=" + std::to_string(s.n) +
           ",ADD_WIDTH=" + std::to_string(s.a) + ",ADD_HWIDTH=" + std::to_string(s.h) +
           ",VECTOR_SIZE=" + std::to_string(32 * s.n) + ",HADD_SIZE=" + std::to_string(s.n * s.h) +
           ",VECTOR_LATENCY=" + std::to_string(s.vector_latency) + ",INV_LATENCY=" + std::to_string(s.inv_latency) +
           ",MULT_LATENCY=11";
}

// Each row memory k holds word k of every row of L; the element memory
// starts with words that are not zero. A reset at enabled clock
// `reset_at` (0: none) is followed by a second start. Prints the writes
// ("W"), the streamed words ("A", "B"), "R" at the reset, the final flags
// and the element memory ("M").
std::string stage_bench(const STAGE &s, const std::vector<float> &l, int stall_percent, int reset_at)
{
    const int n = s.n, rows = 1 << s.h;
    std::ostringstream tb;
    tb << "`timescale 1ns/1ps\nmodule tb;\n"
       << "  reg sysclk = 0, enable = 1, reset = 0, start = 0;\n"
       << "  wire [31:0] mem2_data, sgm_loaddata, vec_aa, vec_result;\n"
       << "  wire [" << s.a - 1 << ":0] mem2_rdaddress, mem2_wraddress;\n"
       << "  wire [" << n * s.h - 1 << ":0] mem1_rdaddress;\n"
       << "  wire [" << 32 * n - 1 << ":0] vl, vm;\n"
       << "  wire mem2_wren, sgm_loadaa, sgm_loadbb, sgm_vec_done, done;\n"
       << "  reg [31:0] mem2 [0:" << (1 << s.a) - 1 << "];\n"
       << "  reg [31:0] mem1 [0:" << n * rows - 1 << "];\n"
       << "  reg [" << s.a - 1 << ":0] ra2; reg [31:0] q2;\n"
       << "  reg [" << s.h - 1 << ":0] ra1 [0:" << n - 1 << "]; reg [" << 32 * n - 1 << ":0] q1;\n"
       << "  integer p, k, clocks, enabled, seed;\n"
       << "  always @(posedge sysclk) if (enable) begin\n"
       << "    if (mem2_wren) mem2[mem2_wraddress] <= mem2_data;\n"
       << "    ra2 <= mem2_rdaddress; q2 <= mem2[ra2];\n"
       << "    for (k = 0; k < " << n << "; k = k + 1) begin\n"
       << "      ra1[k] <= mem1_rdaddress[k*" << s.h << " +: " << s.h << "];\n"
       << "      q1[k*32 +: 32] <= mem1[k*" << rows << " + ra1[k]];\n    end\n  end\n"
       << "  always @(posedge sysclk) if (enable && !reset) begin\n"
       << "    if (mem2_wren) $display(\"W %h %h\", mem2_wraddress, mem2_data);\n"
       << "    if (sgm_loadaa) $display(\"A %h\", sgm_loaddata);\n"
       << "    if (sgm_loadbb) $display(\"B %h\", sgm_loaddata);\n"
       << "    if (vec_aa !== 32'h0) $display(\"VEC_AA %h\", vec_aa);\n"
       << "  end\n"
       << "  stage dut (.sysclk(sysclk), .enable(enable), .reset(reset), .slti_stage(start), .mem1_q(q1),\n"
       << "    .mem2_q(q2), .vec_result(vec_result), .sgm_loadaa(sgm_loadaa), .sgm_loadbb(sgm_loadbb),\n"
       << "    .sgm_loaddata(sgm_loaddata), .sgm_vec_done(sgm_vec_done), .mem1_rdaddress(mem1_rdaddress),\n"
       << "    .mem2_data(mem2_data), .mem2_rdaddress(mem2_rdaddress), .mem2_wraddress(mem2_wraddress),\n"
       << "    .mem2_wren(mem2_wren), .vec_vector_L_data(vl), .vec_vector_M_data(vm), .vec_aa(vec_aa), .done(done));\n"
       << "  " << s.dot_product << "\n"
       << "  task tick; begin #4 sysclk = 1; #5 sysclk = 0; #1; end endtask\n"
       << "  initial begin\n";
    for (int r = 0; r < n; ++r)
        for (int k = 0; k < n; ++k)
            tb << "    mem1[" << k * rows + r << "] = 32'h" << std::hex << word_of(l[r * n + k]) << std::dec << ";\n";
    tb << "    for (p = 0; p < " << (1 << s.a) << "; p = p + 1) mem2[p] = 32'h3f800000 + p;\n"
       << "    seed = " << 1000 + n << "; clocks = 0; enabled = 0;\n"
       << "    reset = 1; tick; reset = 0; tick;\n"
       << "    start = 1; tick; start = 0;\n"
       << "    while (!done && clocks < 40000) begin\n"
       << "      enable = ($unsigned($random(seed)) % 100) >= " << stall_percent << ";\n"
       << "      if (enable) enabled = enabled + 1;\n"
       << "      if (enabled == " << (reset_at > 0 ? reset_at : -1) << ") begin\n"
       << "        $display(\"R\"); reset = 1; tick; reset = 0; enable = 1; tick; start = 1; tick; start = 0;\n"
       << "        enabled = enabled + 1;\n      end\n"
       << "      tick; clocks = clocks + 1;\n    end\n"
       << "    enable = 1; start = 1;\n    for (p = 0; p < 20; p = p + 1) tick;\n"
       << "    $display(\"F %b %b\", done, sgm_vec_done);\n"
       << "    for (p = 0; p < " << n * n << "; p = p + 1) $display(\"M %h\", mem2[p]);\n"
       << "    $finish;\n  end\nendmodule\n";
    return tb.str();
}

// A lower-triangular L with a dominant diagonal: diagonal 1 to 2 of either
// sign, the rest within +-0.5.
std::vector<float> random_factor(int n, std::mt19937_64 &rng)
{
    std::uniform_real_distribution<float> diagonal(1.0f, 2.0f), below(-0.5f, 0.5f);
    std::vector<float> l(n * n, 0.0f);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < r; ++c)
            l[r * n + c] = below(rng);
        l[r * n + r] = (rng() & 1 ? -1.0f : 1.0f) * diagonal(rng);
    }
    return l;
}

// The exact inverse of L (forward substitution in long double, far below
// single precision's rounding).
std::vector<long double> exact_inverse(int n, const std::vector<float> &l)
{
    std::vector<long double> y(n * n, 0.0L);
    for (int c = 0; c < n; ++c) {
        y[c * n + c] = 1.0L / l[c * n + c];
        for (int r = c + 1; r < n; ++r) {
            long double sum = 0;
            for (int k = c; k < r; ++k)
                sum += static_cast<long double>(l[r * n + k]) * y[k * n + c];
            y[r * n + c] = -sum / l[r * n + r];
        }
    }
    return y;
}

// Runs the stage with `files` besides its own and checks what it wrote and
// streamed.
void check_stage(const STAGE &s, const hdl_testing::ScratchDir &dir, const std::vector<std::string> &files,
                 int stall_percent, int reset_at, std::uint64_t seed)
{
    const int n = s.n;
    std::mt19937_64 rng(seed);
    const std::vector<float> l = random_factor(n, rng);
    std::vector<std::string> sources = files;
    sources.push_back(dir.write("tb.v", stage_bench(s, l, stall_percent, reset_at)));
    for (const std::string &model : primitive_models::verilog_files())
        sources.push_back(model);
    hdl_testing::ToolResult sim = hdl_testing::run_icarus(sources, "tb", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(sim);
    ASSERT_TRUE(sim.ok) << sim.output;

    std::vector<std::pair<unsigned, std::uint32_t>> writes;
    std::vector<std::uint32_t> aa, bb, memory;
    std::string order, flags;
    std::istringstream lines(sim.output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream f(line);
        std::string tag, first, second;
        f >> tag >> first >> second;
        if (tag == "R") {
            writes.clear();
            aa.clear();
            bb.clear();
            order.clear();
        } else if (tag == "W") {
            writes.push_back({std::stoul(first, nullptr, 16), static_cast<std::uint32_t>(std::stoul(second, nullptr, 16))});
        } else if (tag == "A" || tag == "B") {
            (tag == "A" ? aa : bb).push_back(static_cast<std::uint32_t>(std::stoul(first, nullptr, 16)));
            if (order.empty() || order.back() != tag[0])
                order += tag;
        } else if (tag == "M") {
            memory.push_back(static_cast<std::uint32_t>(std::stoul(first, nullptr, 16)));
        } else if (tag == "F") {
            flags = first + second;
        } else if (tag == "VEC_AA") {
            ADD_FAILURE() << line;
        }
    }
    EXPECT_EQ(flags, "11") << sim.output.substr(0, 2000);
    ASSERT_EQ(memory.size(), static_cast<size_t>(n * n));

    // N^2 zeros in address order, then the N reciprocals and N(N-1)/2
    // products at their places, column by column from the last.
    std::vector<unsigned> want_addresses, got_addresses;
    for (int e = 0; e < n * n; ++e)
        want_addresses.push_back(static_cast<unsigned>(e));
    for (int i = n - 1; i >= 0; --i)
        for (int j = i; j < n; ++j)
            want_addresses.push_back(static_cast<unsigned>(j * n + i));
    int zeros = 0;
    for (size_t w = 0; w < writes.size(); ++w) {
        got_addresses.push_back(writes[w].first);
        zeros += w < static_cast<size_t>(n * n) && writes[w].second == 0;
    }
    EXPECT_EQ(got_addresses, want_addresses);
    EXPECT_EQ(zeros, n * n);
    EXPECT_EQ(writes.size(), static_cast<size_t>(n * n + n + n * (n - 1) / 2));

    // Y within the bound of a forward substitution, element by element:
    // |Y - inv(L)| <= 4 (N + 4) u (|inv(L)| |L| |inv(L)|).
    const std::vector<long double> exact = exact_inverse(n, l);
    const long double u = std::ldexp(1.0L, -24);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            long double bound = 0;
            for (int p = 0; p < n; ++p)
                for (int q = 0; q < n; ++q)
                    bound += std::fabs(exact[r * n + p]) * std::fabs(l[p * n + q]) * std::fabs(exact[q * n + c]);
            bound *= 4 * (n + 4) * u;
            const long double got = float_of(memory[r * n + c]);
            EXPECT_LE(std::fabs(got - exact[r * n + c]), bound)
                << "Y[" << r << "][" << c << "] = " << static_cast<double>(got) << ", exact "
                << static_cast<double>(exact[r * n + c]);
            if (r < c) {
                EXPECT_EQ(memory[r * n + c], 0u);
            }
        }

    // transpose(Y) with the first strobe, then Y with the second.
    std::vector<std::uint32_t> want_aa;
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            want_aa.push_back(memory[r * n + c]);
    EXPECT_EQ(order, "AB");
    EXPECT_EQ(aa, want_aa);
    EXPECT_EQ(bb, memory);
}

// Writes the stage as "stage.v": the fixed reciprocal for N = 4 and 6, the
// compiled kernel's wrapper otherwise, and one multiplier. Verilator's
// lint finds no error in the fixed form (the compiled form's kernels need
// the whole core library).
void generate_stage(const STAGE &s, const hdl_testing::ScratchDir &dir)
{
    TZL_MRVFP_MATRIX_INV_SLTI_TOP top;
    const std::string text = generate_top(top, dir, "stage.v", stage_parameters(s), kStagePorts);
    ASSERT_EQ(top.generator_result(), 0) << text;
    const bool fixed = s.n == 4 || s.n == 6;
    EXPECT_EQ(count_of<TZL_MRVFP_INV>(top), fixed ? 1 : 0);
    EXPECT_EQ(count_of<TZL_MRVFP_MATRIX_INV_WRP>(top), fixed ? 0 : 1);
    EXPECT_EQ(count_of<TZL_MRVFP_MULT>(top), 1);
    if (!fixed)
        return;
    hdl_testing::LintOptions lint;
    lint.top = "stage";
    hdl_testing::LintResult linted = hdl_testing::lint_verilog({dir.file("stage.v")}, lint, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(linted);
    EXPECT_TRUE(linted.ok) << linted.output;
}

// The 4-term dot product as the small path builds it for the inverse's
// stages, in a design of its own that carries the device family.
class DOT4_HOST : public NBL_GENERATOR {
public:
    DOT4_HOST()
        : NBL_GENERATOR(nullptr, "mm4", nullptr, 0), DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
          sysclk(this, "sysclk"), enable(this, "enable"), reset(this, "reset"), aadata(this, "aadata", 128),
          bbdata(this, "bbdata", 128), result(this, "result", 32)
    {
        DEVICE_FAMILY.set_as_inherit_only();
    }
    void get_version(NBL_VERSION_MAP &versions) override { get_tzl_mrvfp_matrix_inv_version(versions); }
    void rtl_body(std::ostream &out) override
    {
        TZL_MRVFP_MATRIX_INV_SGM_4X4_MM *core = new TZL_MRVFP_MATRIX_INV_SGM_4X4_MM(this, "core", 0);
        core->ADDSUB_PIPELINE = 7;
        core->MULT_PIPELINE = 5;
        core->DIMENSION = 4;
        core->sysclk = sysclk;
        core->enable = enable;
        core->reset = reset;
        core->aadata = aadata;
        core->bbdata = bbdata;
        result = core->result;
        dump_hdl(out);
    }
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT sysclk, enable, reset, aadata, bbdata;
    NBL_PORT_OUTPUT result;
};

// N = 4: the fixed reciprocal of 20 stages and the fixed 4-term dot
// product of the small path (19 clocks), with clock-enable stalls, and a
// second run after a reset in the middle of a column.
TEST(MatrixInvTriStage, FourByFourWithTheFixedCores)
{
    hdl_testing::ScratchDir dir;
    const STAGE s{4, 4, 2, 27, 20,
                  "mm4 dot (.sysclk(sysclk), .enable(enable), .reset(reset), .aadata(vl), .bbdata(vm),"
                  " .result(vec_result));"};
    generate_stage(s, dir);
    ASSERT_FALSE(HasFatalFailure());
    DOT4_HOST dot;
    const std::string dot_text = generate_top(dot, dir, "mm4.v", "DEVICE_FAMILY=Korvel V",
                                              {"sysclk", "enable", "reset", "aadata", "bbdata", "result"});
    ASSERT_EQ(dot.generator_result(), 0) << dot_text;
    {
        SCOPED_TRACE("stalls");
        check_stage(s, dir, {dir.file("stage.v"), dir.file("mm4.v")}, 20, 0, 4);
    }
    {
        SCOPED_TRACE("reset in the middle");
        check_stage(s, dir, {dir.file("stage.v"), dir.file("mm4.v")}, 0, 300, 5);
    }
    // The VHDL form elaborates in GHDL with every instance bound.
    TZL_MRVFP_MATRIX_INV_SLTI_TOP vhdl_top;
    const std::string vhdl = generate_top(vhdl_top, dir, "stage.vhd", stage_parameters(s), kStagePorts);
    ASSERT_EQ(vhdl_top.generator_result(), 0) << vhdl;
    hdl_testing::Tools tools;
    tools.ghdl_flags = {"-fsynopsys"};
    tools.vhdl_libraries = primitive_models::vhdl_libraries();
    hdl_testing::ToolResult elaborated = hdl_testing::run_ghdl({dir.file("stage.vhd")}, "stage", dir.path(), tools, "100ns");
    HDL_TESTING_SKIP_IF_MISSING(elaborated);
    EXPECT_TRUE(elaborated.ok) << elaborated.output;
    EXPECT_EQ(elaborated.output.find("is not bound"), std::string::npos) << elaborated.output;
}

// The kernel texts of the inverse, for the compiled path.
class TEXTS : public TZL_MRVFP_MATRIX_INV {
public:
    explicit TEXTS(int dimension)
    {
        const std::string parameters = "WIDTH_EXP=8,WIDTH_MAN=23,DIMENSION=" + std::to_string(dimension);
        EXPECT_TRUE(init_param_list_from_string(parameters.c_str(), false));
        m_precision = "single";
        m_inv_fpc_name = "inv_core";
        m_inv_wrp_name = "mrvfp_matrix_inv_wrp";
        m_vec_fpc_name = "vec_core";
        m_vec_wrp_name = "mrvfp_matrix_vec_wrp";
    }
    using TZL_MRVFP_MATRIX_INV::inv_program_text;
    using TZL_MRVFP_MATRIX_INV::inv_wrapper_text;
    using TZL_MRVFP_MATRIX_INV::vector_program_text;
    using TZL_MRVFP_MATRIX_INV::vector_wrapper_text;
};

using MatrixInvTriStageCompiled = CompilerDirectory;

// Compiles `name`.c to Verilog with the real compiler; its latency, or -1.
int compile_verilog(const hdl_testing::ScratchDir &dir, const std::string &name, const std::string &program)
{
    dir.write(name + ".c", program);
    int status = 0;
    const std::string out = run_command("cd " + dir.path() + " && PATH=" FPC_PROGRAM_DIR ":$PATH tzl_mrvfpc " + name +
                                            ".c -sy -mm 36 -vlg -xc 16 2>&1",
                                        status);
    EXPECT_EQ(status, 0) << out;
    const size_t at = out.find(" Maximum Latency ");
    return status == 0 && at != std::string::npos ? std::stoi(out.substr(at + 17)) : -1;
}

// N = 8: the compiled reciprocal and dot-product kernels through their
// wrappers, on the whole core library, with stalls.
TEST_F(MatrixInvTriStageCompiled, EightByEightWithTheCompiledKernels)
{
    TEXTS texts(8);
    const int inv_latency = compile_verilog(m_dir, "inv_core", texts.inv_program_text());
    const int vec_latency = compile_verilog(m_dir, "vec_core", texts.vector_program_text());
    ASSERT_GT(inv_latency, 0);
    ASSERT_GT(vec_latency, 0);
    m_dir.write("mrvfp_matrix_inv_wrp.v", texts.inv_wrapper_text(false));
    m_dir.write("mrvfp_matrix_vec_wrp.v", texts.vector_wrapper_text(false));
    TZL_MRVFP_MATRIX_INV owner(nullptr, "WIDTH_EXP=8,WIDTH_MAN=23,DEVICE_FAMILY=Korvel V", 0);
    TZL_MRVFPC_LIB *library = new TZL_MRVFPC_LIB(&owner, "fpc_lib", 0);
    library->set_filename("corelib");
    library->get_vlg_lib("matrix_inv");

    const STAGE s{8, 6, 3, vec_latency, inv_latency,
                  "mrvfp_matrix_vec_wrp dot (.sysclk(sysclk), .enable(enable), .reset(reset), .startin(1'b0),"
                  " .vector_l_data(vl), .vector_m_data(vm), .result(vec_result));"};
    generate_stage(s, m_dir);
    ASSERT_FALSE(HasFatalFailure());
    check_stage(s, m_dir,
                {m_dir.file("stage.v"), m_dir.file("corelib.v"), m_dir.file("inv_core.v"), m_dir.file("vec_core.v"),
                 m_dir.file("mrvfp_matrix_inv_wrp.v"), m_dir.file("mrvfp_matrix_vec_wrp.v")},
                10, 0, 8);
}

}  // namespace
