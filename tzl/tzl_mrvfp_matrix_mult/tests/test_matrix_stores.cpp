// The stores of the matrix multiplier generated alone and simulated in
// Icarus against cycle models: block, lane and word mapping, the bank
// toggle between matrices loaded back to back, and enable stalls.
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "hdl_testing.h"
#include "store_bench.h"
#include "tzl_mrvfp_matrix_mult_aamat.h"
#include "tzl_mrvfp_matrix_mult_bbmat.h"
#include "tzl_mrvfp_matrix_mult_cache.h"

namespace {

using store_bench::Signal;

// Memory contents of the models: per block or lane, a pair of words by
// address (upper and lower half, or real and imaginary part).
using Words = std::map<int, std::pair<std::uint64_t, std::uint64_t>>;

// The words at an address, zero where nothing was written.
std::pair<std::uint64_t, std::uint64_t> at(const Words &words, int address)
{
    const auto found = words.find(address);
    return found == words.end() ? std::make_pair(std::uint64_t{0}, std::uint64_t{0}) : found->second;
}

// One configuration of the AAMAT store. The columns * rows elements fill whole lines of 2 * blocks
// elements (blocks when complex), and the lines of one matrix must fit in half the address space.
// For normal_two_blocks that is 24 / 4 = 6 lines in a half of 8.
struct AaCase {
    const char *name;
    bool complex;
    int blocks, columns, rows, address_bits;
};

class AaStore : public ::testing::TestWithParam<AaCase> {};

// Loads two matrices back to back (with an enable stall inside the first),
// then reads every address of both halves and compares every word.
TEST_P(AaStore, MatricesLandInTheirBlocksAndHalves)
{
    const AaCase k = GetParam();
    // w equals WIDTH_EXP + WIDTH_MAN + 1 = 8 + 23 + 1, so other widths in params would need a new
    // w and new 0xffffffff data masks too.
    const int w = 32, b = k.blocks, aw = k.address_bits;
    const int n = k.columns * k.rows;
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_MATRIX_MULT_AAMAT store(nullptr, nullptr, 0);
    const std::string params = "WIDTH_EXP=8,WIDTH_MAN=23,COLUMNSAA=" + std::to_string(k.columns) +
                               ",ROWSAA=" + std::to_string(k.rows) + ",BLOCKS=" + std::to_string(b) +
                               ",ADDWIDTHAA=" + std::to_string(aw) +
                               ",AAMATRIXSIZE=" + std::to_string(2 * b * w) + ",MODE=" +
                               (k.complex ? "COMPLEX" : "NORMAL");
    std::vector<std::string> ports = {"sysclk", "enable", "reset", "load", "readadd", "readdata"};
    if (k.complex) {
        ports.push_back("loaddatareal");
        ports.push_back("loaddataimag");
    } else {
        ports.push_back("loaddata");
    }
    const std::string text = generate_top(store, dir, "aamat.v", params, ports);
    ASSERT_FALSE(text.empty());

    // The order here fixes the columns of every row in cycles: 0 enable, 1 reset, 2 load, 3
    // readadd, 4 the data and, for complex, 5 the imaginary part. One row stands for one clock.
    std::vector<Signal> inputs = {{"enable", 1}, {"reset", 1}, {"load", 1}, {"readadd", aw}};
    if (k.complex) {
        inputs.push_back({"loaddatareal", w});
        inputs.push_back({"loaddataimag", w});
    } else {
        inputs.push_back({"loaddata", w});
    }
    // The fixed seed drives the same values on each run, so a failure can be reproduced.
    std::mt19937_64 rng(7);
    // mem[block][address] = {upper, lower}
    std::vector<Words> mem(static_cast<size_t>(b));
    std::vector<std::vector<std::uint64_t>> cycles;
    // The literal has the six columns of the complex case; the resize drops the last one when
    // there are five inputs.
    cycles.push_back({1, 1, 0, 0, 0, 0});
    cycles.back().resize(inputs.size());
    // A complex element takes a whole word of its block, while a normal word holds two
    // neighbouring elements, hence twice as many elements per line.
    const int per_line = k.complex ? b : 2 * b;
    for (int matrix = 0; matrix < 2; ++matrix) {
        for (int e = 0; e < n; ++e) {
            // The stall comes before element n / 2 of the first matrix. For normal_few_rows that
            // is element 4 of an 8-element line, so a partly filled line has to survive it. Load
            // stays high while enable is low, and the model records nothing.
            if (matrix == 0 && e == n / 2) {
                for (int s = 0; s < 2; ++s) {  // stalled clocks: garbage that must be ignored
                    std::vector<std::uint64_t> stall = {0, 0, 1, 0, rng() & 0xffffffffu};
                    if (k.complex)
                        stall.push_back(rng() & 0xffffffffu);
                    cycles.push_back(stall);
                }
            }
            const std::uint64_t re = rng() & 0xffffffffu, im = rng() & 0xffffffffu;
            std::vector<std::uint64_t> c = {1, 0, 1, 0, re};
            if (k.complex)
                c.push_back(im);
            cycles.push_back(c);
            const int line = e / per_line, place = e % per_line;
            const int address = (matrix << (aw - 1)) | line;
            auto &word = mem[static_cast<size_t>(k.complex ? place : place / 2)][address];
            // In normal mode the even element waits in first until its odd neighbour arrives and
            // then moves to second, so the pair ends as {odd, even}: element 13 is the upper half,
            // element 12 the lower. The braced pair is built before the assignment, so word.first
            // is read before it is overwritten.
            if (k.complex)
                word = {im, re};
            else if (place % 2 == 0)
                word.first = re;
            else
                word = {re, word.first};
        }
    }
    // Two clocks without load separate the last write from the first read. The rows are filled
    // with zeros, which would leave enable low, so it is raised on both afterwards.
    for (int idle = 0; idle < 2; ++idle)
        cycles.push_back(std::vector<std::uint64_t>(inputs.size(), 0));
    cycles.back()[0] = 1;
    cycles[cycles.size() - 2][0] = 1;
    const size_t first_read = cycles.size();
    // Addresses that no element reached are read as well: with normal_two_blocks 6, 7, 14 and 15
    // stay unwritten, and the model expects zero there through at().
    for (int a = 0; a < (1 << aw); ++a) {
        std::vector<std::uint64_t> c(inputs.size(), 0);
        c[0] = 1;
        c[3] = static_cast<std::uint64_t>(a);
        cycles.push_back(c);
    }
    // Read data is printed later than its address, so the last address needs a further enabled
    // clock.
    for (int tail = 0; tail < 2; ++tail) {
        cycles.push_back(std::vector<std::uint64_t>(inputs.size(), 0));
        cycles.back()[0] = 1;
    }

    const std::string bench = store_bench::bench("aamat", inputs, {{"readdata", 2 * b * w}}, cycles);
    const hdl_testing::ToolResult run =
        hdl_testing::run_icarus({dir.file("aamat.v"), dir.write("bench.v", bench)}, "top", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(run);
    ASSERT_TRUE(run.ok) << run.output;
    const std::vector<std::string> lines = store_bench::printed(run.output);
    // The comparison below indexes lines by stimulus row, so the test must stop here if the counts
    // differ.
    ASSERT_EQ(lines.size(), cycles.size()) << run.output;
    const hdl_testing::LintResult lint = hdl_testing::lint_verilog({dir.file("aamat.v")}, {"aamat", false, {}}, dir.path());
    EXPECT_TRUE(lint.missing_tool.empty() && lint.ok) << lint.output;
    for (int a = 0; a < (1 << aw); ++a) {
        std::string expected;
        // The bus is compared as hex text, most significant digits first, so the highest block
        // leads and the lower word of block 0 ends the string.
        for (int block = b - 1; block >= 0; --block) {
            const std::pair<std::uint64_t, std::uint64_t> word = at(mem[static_cast<size_t>(block)], a);
            expected += store_bench::hex(word.first, w) + store_bench::hex(word.second, w);
        }
        const size_t line = first_read + static_cast<size_t>(a) + 1;  // two registers: one printed cycle later
        EXPECT_EQ(lines[line], std::to_string(line) + " " + expected) << "address " << a;
    }
}

// The lambda turns the case name into the suffix of the test name, so names must be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Modes, AaStore,
                         ::testing::Values(AaCase{"normal_two_blocks", false, 2, 8, 3, 4},
                                           AaCase{"normal_four_blocks", false, 4, 8, 2, 3},
                                           AaCase{"complex_two_blocks", true, 2, 4, 3, 4},
                                           AaCase{"normal_few_rows", false, 4, 8, 1, 2}),
                         [](const ::testing::TestParamInfo<AaCase> &info) { return std::string(info.param.name); });

// One configuration of the BBMAT store. Here columnsaa is the number of rows loaded and a multiple
// of vectorsize. The columnsaa / vectorsize * columnsbb words must fit in half the address space:
// normal_one_column needs 8 / 4 * 1 = 2 and fills its half exactly.
struct BbCase {
    const char *name;
    bool complex;
    int vectorsize, columnsaa, columnsbb, address_bits;
};

class BbStore : public ::testing::TestWithParam<BbCase> {};

// Loads two matrices row after row, back to back (an enable stall inside
// the first), then reads every word of both banks: lane r mod VS of word
// r / VS + c * (COLUMNSAA / VS) holds element (r, c).
TEST_P(BbStore, ColumnsLandInLanesAndBanks)
{
    const BbCase k = GetParam();
    const int w = 32, vs = k.vectorsize, aw = k.address_bits;
    const int rows = k.columnsaa, cols = k.columnsbb, s = rows / vs;
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_MATRIX_MULT_BBMAT store(nullptr, nullptr, 0);
    const std::string params = "WIDTH_EXP=8,WIDTH_MAN=23,COLUMNSAA=" + std::to_string(rows) +
                               ",COLUMNSBB=" + std::to_string(cols) + ",VECTORSIZE=" + std::to_string(vs) +
                               ",ADDWIDTH=" + std::to_string(aw) + ",BBMATRIXSIZE=" + std::to_string(vs * w) +
                               ",MODE=" + (k.complex ? "COMPLEX" : "NORMAL");
    std::vector<std::string> ports = {"sysclk", "enable", "reset", "load", "readadd"};
    std::vector<Signal> inputs = {{"enable", 1}, {"reset", 1}, {"load", 1}, {"readadd", aw}};
    std::vector<Signal> outputs;
    // The range-for keeps the chosen temporary vector alive for the whole loop. Filling ports and
    // inputs together puts the data at columns 4 and, for complex, 5.
    for (const char *name : k.complex ? std::vector<const char *>{"loaddatareal", "loaddataimag"}
                                      : std::vector<const char *>{"loaddata"}) {
        ports.push_back(name);
        inputs.push_back({name, w});
    }
    for (const char *name : k.complex ? std::vector<const char *>{"readdatareal", "readdataimag"}
                                      : std::vector<const char *>{"readdata"}) {
        ports.push_back(name);
        outputs.push_back({name, vs * w});
    }
    ASSERT_FALSE(generate_top(store, dir, "bbmat.v", params, ports).empty());

    std::mt19937_64 rng(11);
    // mem[lane][address] = {real, imaginary}
    std::vector<Words> mem(static_cast<size_t>(vs));
    const size_t width = inputs.size();
    std::vector<std::vector<std::uint64_t>> cycles;
    // Makes a row with load low and random data on column 4, so data without load must leave the
    // memory unchanged. Load rows start from it too and use that random value as their element,
    // which is why load[4] is not set below.
    auto idle = [&](std::uint64_t enable, std::uint64_t reset) {
        std::vector<std::uint64_t> c(width, 0);
        c[0] = enable;
        c[1] = reset;
        c[4] = rng() & 0xffffffffu;
        return c;
    };
    cycles.push_back(idle(1, 1));
    for (int matrix = 0; matrix < 2; ++matrix) {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                // One stalled clock with load high. In each listed case rows / 2 is a multiple of
                // vs, so the stall falls between the last lane of one word and lane 0 of the next.
                if (matrix == 0 && r == rows / 2 && c == 0) {
                    std::vector<std::uint64_t> stall = idle(0, 0);
                    stall[2] = 1;
                    cycles.push_back(stall);
                }
                std::vector<std::uint64_t> load = idle(1, 0);
                load[2] = 1;
                if (k.complex)
                    load[5] = rng() & 0xffffffffu;
                cycles.push_back(load);
                // With vs = 4 and s = 2, element (5, 2) goes to lane 1, word 5 / 4 + 2 * 2 = 5,
                // which is address 13 in the second bank. Elements arrive row by row, so
                // consecutive loads step s words apart.
                const int address = (matrix << (aw - 1)) | (r / vs + c * s);
                mem[static_cast<size_t>(r % vs)][address] = {load[4], k.complex ? load[5] : 0};
            }
        }
    }
    cycles.push_back(idle(1, 0));
    cycles.push_back(idle(1, 0));
    const size_t first_read = cycles.size();
    for (int a = 0; a < (1 << aw); ++a) {
        cycles.push_back(idle(1, 0));
        cycles.back()[3] = static_cast<std::uint64_t>(a);
    }
    cycles.push_back(idle(1, 0));
    cycles.push_back(idle(1, 0));

    const hdl_testing::ToolResult run = hdl_testing::run_icarus(
        {dir.file("bbmat.v"), dir.write("bench.v", store_bench::bench("bbmat", inputs, outputs, cycles))}, "top",
        dir.path());
    HDL_TESTING_SKIP_IF_MISSING(run);
    ASSERT_TRUE(run.ok) << run.output;
    const std::vector<std::string> lines = store_bench::printed(run.output);
    ASSERT_EQ(lines.size(), cycles.size()) << run.output;
    const hdl_testing::LintResult lint = hdl_testing::lint_verilog({dir.file("bbmat.v")}, {"bbmat", false, {}}, dir.path());
    EXPECT_TRUE(lint.missing_tool.empty() && lint.ok) << lint.output;
    for (int a = 0; a < (1 << aw); ++a) {
        std::string real, imag;
        for (int lane = vs - 1; lane >= 0; --lane) {
            const std::pair<std::uint64_t, std::uint64_t> word = at(mem[static_cast<size_t>(lane)], a);
            real += store_bench::hex(word.first, w);
            imag += store_bench::hex(word.second, w);
        }
        // The data of address a is on the line of the following row; the idle rows after the reads
        // keep this index in range for the last address.
        const size_t line = first_read + static_cast<size_t>(a) + 1;
        EXPECT_EQ(lines[line], std::to_string(line) + " " + real + (k.complex ? " " + imag : "")) << "address " << a;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, BbStore,
                         ::testing::Values(BbCase{"normal_two_words_per_column", false, 4, 8, 3, 4},
                                           BbCase{"normal_eight_lanes", false, 8, 16, 3, 4},
                                           BbCase{"normal_one_column", false, 4, 8, 1, 2},
                                           BbCase{"complex", true, 4, 8, 2, 3}),
                         [](const ::testing::TestParamInfo<BbCase> &info) { return std::string(info.param.name); });

// One configuration of the result cache. The mode goes to the generator as text: "ANY" is expected
// to act as the normal mode and the mixed-case "Complex" as the complex one.
struct CacheCase {
    const char *name;
    const char *mode;
    int banks, address_bits;
};

class ResultCache : public ::testing::TestWithParam<CacheCase> {};

// Writes through random bank masks (several banks at once included), then
// reads every address under random zerocache masks: each bank reads its
// word gated by its mask bit, two clocks after the read address.
TEST_P(ResultCache, GatedBanksReadBackWhatWasWritten)
{
    const CacheCase k = GetParam();
    const int w = 32, b = k.banks, aw = k.address_bits;
    // This is an exact match, so a new complex case spelled differently would be modelled as
    // normal.
    const bool complex = std::string(k.mode) == "Complex";
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_MATRIX_MULT_CACHE cache(nullptr, nullptr, 0);
    const std::string params = "WIDTH_EXP=8,WIDTH_MAN=23,CACHESELW=" + std::to_string(b) +
                               ",CACHEADDW=" + std::to_string(aw) + ",CACHESIZE=" + std::to_string(b * w) +
                               ",MODE=" + k.mode;
    std::vector<std::string> ports = {"sysclk", "enable", "reset", "writemem", "writeadd", "readadd", "zerocache"};
    // Columns of a row: 0 enable, 1 reset, 2 writemem, 3 writeadd, 4 readadd, 5 zerocache, then
    // the write data from 6. The two masks have one bit per bank.
    std::vector<Signal> inputs = {{"enable", 1}, {"reset", 1}, {"writemem", b}, {"writeadd", aw},
                                  {"readadd", aw}, {"zerocache", b}};
    std::vector<Signal> outputs;
    for (const char *name : complex ? std::vector<const char *>{"writedatareal", "writedataimag"}
                                    : std::vector<const char *>{"writedata"}) {
        ports.push_back(name);
        inputs.push_back({name, w});
    }
    for (const char *name : complex ? std::vector<const char *>{"readdatareal", "readdataimag"}
                                    : std::vector<const char *>{"readdata"}) {
        ports.push_back(name);
        outputs.push_back({name, b * w});
    }
    const std::string text = generate_top(cache, dir, "cache.v", params, ports);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find("readdataimagff") != std::string::npos, complex);

    std::mt19937_64 rng(5);
    const std::uint64_t all = (1u << b) - 1;
    std::vector<Words> mem(static_cast<size_t>(b));
    std::vector<std::vector<std::uint64_t>> cycles;
    // Makes an enabled row with both masks zero and random write data. Unless a caller sets
    // writemem, that data must not reach a bank, which holds for the reset and read rows.
    auto cycle = [&]() {
        std::vector<std::uint64_t> c(inputs.size(), 0);
        c[0] = 1;
        c[6] = rng() & 0xffffffffu;
        if (complex)
            c[7] = rng() & 0xffffffffu;
        return c;
    };
    cycles.push_back(cycle());
    cycles.back()[1] = 1;
    // Addresses are random, so words get overwritten and the model keeps the last value. Eight
    // addresses give 48 rows, of which n = 3, 10, up to 45 are stalled.
    for (int n = 0; n < 6 * (1 << aw); ++n) {
        std::vector<std::uint64_t> c = cycle();
        c[2] = n == 0 ? all : rng() & all;  // the first write stores into every bank at once
        c[3] = rng() & ((1u << aw) - 1);
        if (n % 7 == 3) {  // stalled: nothing is written
            c[0] = 0;
        } else {
            for (int j = 0; j < b; ++j)
                if ((c[2] >> j) & 1)
                    mem[static_cast<size_t>(j)][static_cast<int>(c[3])] = {c[6], complex ? c[7] : 0};
        }
        cycles.push_back(c);
    }
    const size_t first_read = cycles.size();
    for (int a = 0; a < (1 << aw); ++a) {
        std::vector<std::uint64_t> c = cycle();
        c[4] = static_cast<std::uint64_t>(a);
        // The check pairs address a with the mask of row a + 2, so the zero mask set here gates
        // address 0 and the full mask gates address 1.
        c[5] = a == 2 ? 0 : (a == 3 ? all : rng() & all);
        cycles.push_back(c);
    }
    // The last two addresses are gated by the masks of the first two tail rows, so these need
    // random zerocache values as well.
    for (int tail = 0; tail < 3; ++tail) {
        cycles.push_back(cycle());
        cycles.back()[5] = rng() & all;
    }

    const hdl_testing::ToolResult run = hdl_testing::run_icarus(
        {dir.file("cache.v"), dir.write("bench.v", store_bench::bench("cache", inputs, outputs, cycles))}, "top",
        dir.path());
    HDL_TESTING_SKIP_IF_MISSING(run);
    ASSERT_TRUE(run.ok) << run.output;
    const std::vector<std::string> lines = store_bench::printed(run.output);
    ASSERT_EQ(lines.size(), cycles.size()) << run.output;
    const hdl_testing::LintResult lint = hdl_testing::lint_verilog({dir.file("cache.v")}, {"cache", false, {}}, dir.path());
    EXPECT_TRUE(lint.missing_tool.empty() && lint.ok) << lint.output;
    for (int a = 0; a < (1 << aw); ++a) {
        // The zerocache bits gate the memories' read data, one clock after
        // the address.
        const std::uint64_t mask = cycles[first_read + static_cast<size_t>(a) + 2][5];
        std::string real, imag;
        for (int j = b - 1; j >= 0; --j) {
            std::pair<std::uint64_t, std::uint64_t> word{0, 0};
            if ((mask >> j) & 1)
                word = at(mem[static_cast<size_t>(j)], a);
            real += store_bench::hex(word.first, w);
            imag += store_bench::hex(word.second, w);
        }
        const size_t line = first_read + static_cast<size_t>(a) + 2;
        EXPECT_EQ(lines[line], std::to_string(line) + " " + real + (complex ? " " + imag : "")) << "address " << a;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ResultCache,
                         ::testing::Values(CacheCase{"normal_three_banks", "NORMAL", 3, 3},
                                           CacheCase{"other_text_is_normal", "ANY", 2, 2},
                                           CacheCase{"complex_any_case", "Complex", 2, 2}),
                         [](const ::testing::TestParamInfo<CacheCase> &info) { return std::string(info.param.name); });

}  // namespace
