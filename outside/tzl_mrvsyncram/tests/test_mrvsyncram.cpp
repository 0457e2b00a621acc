// The synchronous RAM against a cycle model in Icarus Verilog (with clock
// enable stalls and Verilator's lint) and GHDL: its content loaded from an
// Intel HEX file written by the memory-file class, read with one or two
// clocks of latency, written through port A and read through port B; its
// MHDL text, its checks and its version entry.
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "hdl_testing.h"
#include "tzl_memory_file.h"
#include "nbl_logic.h"
#include "tzl_mrvsyncram.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;

// Generates a RAM or ROM, alone or placed in a small parent generator, and simulates the written
// file against a C++ model that keeps the memory as a vector of words. For a RAM_CASE row, content
// gives the words, write_hex stores them, prepare generates the design, and ram_test builds the
// model and its vectors from the same words. RAM_PARENT and MATRIX_STORE instead assign the RAM's
// settings one by one. The error count and the language are static state that outlives a
// generator, so the tests put them back after generating.
struct RAM_CASE {
    const char *name;
    bool dual_port;
    int width;
    int address_width;
    bool registered;  // output register: two clocks of latency
    bool with_file;
};

// The words of the content: a pattern that differs in every byte.
std::vector<std::uint64_t> content(const RAM_CASE &c)
{
    std::vector<std::uint64_t> words(std::size_t{1} << c.address_width);
    // The seed depends only on the sizes of the row, so a row gets the same words on every run; 12
    // bits by 5 address bits gives 12 * 131 + 5 = 1577.
    std::mt19937_64 rng(static_cast<unsigned>(c.width * 131 + c.address_width));
    // A shift by 64 would be undefined, so a width of 64 or more takes all ones.
    const std::uint64_t mask = c.width >= 64 ? ~0ULL : (1ULL << c.width) - 1;
    // Without a file the expected content is all zeros, so such a row also checks the power-up
    // value of the RAM.
    for (std::uint64_t &w : words)
        w = c.with_file ? rng() & mask : 0;
    return words;
}

void write_hex(const std::string &path, int width, const std::vector<std::uint64_t> &words)
{
    TZL_MEMORY_FILE file;
    file.set_file_name(path);
    file.set_word_size(width);
    file.set_number_of_words(static_cast<int>(words.size()));
    for (std::size_t i = 0; i < words.size(); ++i)
        file.set_word(static_cast<int>(i), words[i]);
    // In a helper a failed ASSERT returns from the helper alone. The calling test is marked as
    // failed but goes on.
    ASSERT_TRUE(file.write_file()) << file.get_next_error_message();
}

std::string parameters(const RAM_CASE &c)
{
    std::string text = std::string("operation_mode=") + (c.dual_port ? "DUAL_PORT" : "ROM") +
                       ",width_a=" + std::to_string(c.width) + ",widthad_a=" + std::to_string(c.address_width);
    if (c.dual_port) {
        // The settings the matrix stores give: both registers on clock0.
        text += ",width_b=" + std::to_string(c.width) + ",widthad_b=" + std::to_string(c.address_width) +
                ",address_reg_b=CLOCK0,read_during_write_mode_mixed_ports=DONT_CARE";
        // The output register belongs to the port that is read: port B in DUAL_PORT, port A in
        // ROM.
        if (c.registered)
            text += ",outdata_reg_b=CLOCK0";
    } else if (c.registered) {
        text += ",outdata_reg_a=CLOCK0";
    }
    // The name has no directory. prepare writes the file into the scratch directory, whose path
    // the simulation checks also receive.
    if (c.with_file)
        text += ",init_file=ram.hex";
    return text;
}

// clocken0 is connected in both modes, so a test has to drive it: the Verilog test through stalls,
// the VHDL test by holding it at 1.
std::vector<std::string> used_ports(const RAM_CASE &c)
{
    if (c.dual_port)
        return {"clock0", "clocken0", "address_a", "data_a", "wren_a", "address_b", "q_b"};
    return {"clock0", "clocken0", "address_a", "q_a"};
}

// The operator check: each vector is one clock; the read sees the content
// before the write of the same clock.
hdl_testing::OperatorTest ram_test(const RAM_CASE &c, const std::vector<std::uint64_t> &words)
{
    hdl_testing::OperatorTest t;
    t.design.top = "ram";
    t.design.clock = "clock0";
    // The address register costs one clock and the optional output register a second one.
    t.design.latency = c.registered ? 2 : 1;
    const unsigned w = static_cast<unsigned>(c.width);
    const unsigned aw = static_cast<unsigned>(c.address_width);
    if (c.dual_port) {
        // This order fixes the indices used in the model and the order of the values in the corner
        // cases: 0 write address, 1 data, 2 write enable, 3 read address.
        t.design.inputs = {Port::vec("address_a", aw), Port::vec("data_a", w), Port::bit("wren_a"),
                           Port::vec("address_b", aw)};
        t.design.outputs = {Port::vec("q_b", w)};
    } else {
        t.design.inputs = {Port::vec("address_a", aw)};
        t.design.outputs = {Port::vec("q_a", w)};
    }
    // The memory lives on the heap because the model outlives this function, and copies of the
    // model share it. The model changes it from one vector to the next, so its answers hold only
    // when it is called once per vector and in order.
    auto memory = std::make_shared<std::vector<std::uint64_t>>(words);
    const bool dual = c.dual_port;
    t.model = [memory, dual, w](const std::vector<Bits> &in) {
        if (!dual)
            return std::vector<Bits>{Bits(w, (*memory)[in[0].to_u64()])};
        // The read comes before the write, so a vector that writes the word it reads returns the
        // old value.
        std::vector<Bits> out{Bits(w, (*memory)[in[3].to_u64()])};
        if (in[2].to_u64())
            (*memory)[in[0].to_u64()] = in[1].to_u64();
        return out;
    };
    // Every word once at the start (the content as loaded), and the last one.
    const std::uint64_t n = words.size();
    // The cap keeps the large ROM short: of its 16384 words only the first 64 are read in this
    // loop.
    for (std::uint64_t a = 0; a < n && a < 64; ++a) {
        if (dual)
            t.corner_cases.push_back({Bits(aw, 0), Bits(w, 0), Bits(1, 0), Bits(aw, a)});
        else
            t.corner_cases.push_back({Bits(aw, a)});
    }
    // Reaches the upper addresses that the capped loop leaves out; for 16384 words these are
    // 16383, 8192 and 16382. In a small memory they only repeat earlier reads.
    for (std::uint64_t a : {n - 1, n / 2, n - 2}) {
        if (dual)
            t.corner_cases.push_back({Bits(aw, 0), Bits(w, 0), Bits(1, 0), Bits(aw, a)});
        else
            t.corner_cases.push_back({Bits(aw, a)});
    }
    if (dual) {
        // A write and then reads of the same word, on the next clock and on
        // the same clock (the old word).
        t.corner_cases.push_back({Bits(aw, 3), Bits(w, 0x5A5A5A5A5ULL), Bits(1, 1), Bits(aw, 3)});
        // In the 36-bit row this vector reads 5A5A5A5A5 hex, written one clock earlier, while it
        // writes 123456789 hex. The next vector, which writes nothing, reads that second value.
        t.corner_cases.push_back({Bits(aw, 3), Bits(w, 0x123456789ULL), Bits(1, 1), Bits(aw, 3)});
        t.corner_cases.push_back({Bits(aw, 4), Bits(w, 0), Bits(1, 0), Bits(aw, 3)});
    }
    t.random_vectors = 300;
    t.seed = static_cast<std::uint64_t>(c.width * 7 + c.address_width);
    return t;
}

// Runs one row through generation and simulation. The cleanup sits in TearDown because GoogleTest
// runs it even when a test body ends early through a failed ASSERT or a skip.
class MrvsyncramHdl : public ::testing::TestWithParam<RAM_CASE> {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }

    // Writes the content file if the row has one, generates the design into file, and returns the
    // words so that the model starts from the same content.
    std::vector<std::uint64_t> prepare(const hdl_testing::ScratchDir &dir, const std::string &file)
    {
        const RAM_CASE &c = GetParam();
        std::vector<std::uint64_t> words = content(c);
        if (c.with_file)
            write_hex(dir.file("ram.hex"), c.width, words);
        TZL_MRVSYNCRAM gen;
        std::string text = generate_top(gen, dir, file, parameters(c), used_ports(c));
        // ASSERT needs a function that returns void, so this check only records a failure and the
        // words are still returned.
        EXPECT_EQ(gen.generator_result(), 0) << text;
        return words;
    }
};

TEST_P(MrvsyncramHdl, VerilogReadsTheFileAndWritesLikeTheModel)
{
    hdl_testing::ScratchDir dir;
    std::vector<std::uint64_t> words = prepare(dir, "ram.v");
    hdl_testing::OperatorTest t = ram_test(GetParam(), words);
    // Naming clocken0 as the clock enable lets the listed stalls act on it. The model knows
    // nothing of the enable, so a stalled clock must not change the memory or the output.
    t.design.clock_enable = "clocken0";
    t.stalls = {3, 40, 41, 42, 90, 200};
    hdl_testing::CheckResult result = hdl_testing::check_verilog(t, {dir.file("ram.v")}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << read_text(dir.file("ram.v"));
    // The lint comes after the simulation result has been judged, so a missing lint tool does not
    // hide a simulation failure.
    hdl_testing::LintOptions options;
    options.top = "ram";
    hdl_testing::LintResult lint = hdl_testing::lint_verilog({dir.file("ram.v")}, options, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(lint);
    EXPECT_TRUE(lint.ok) << lint.output;
}

TEST_P(MrvsyncramHdl, VhdlReadsTheFileAndWritesLikeTheModel)
{
    hdl_testing::ScratchDir dir;
    std::vector<std::uint64_t> words = prepare(dir, "ram.vhd");
    hdl_testing::OperatorTest t = ram_test(GetParam(), words);
    // clocken0 is a connected port but not one of the model's inputs, so it needs a constant 1 for
    // the registers to run.
    t.design.held.push_back({Port::bit("clocken0"), Bits(1, 1)});
    hdl_testing::CheckResult result = hdl_testing::check_vhdl(t, {dir.file("ram.vhd")}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << read_text(dir.file("ram.vhd"));
}

// 40-bit words over 64 KiB of file need extended linear address records.
const RAM_CASE CASES[] = {{"rom_12x32", false, 12, 5, false, true},
                          {"rom_registered_5x16", false, 5, 4, true, true},
                          {"rom_1x8", false, 1, 3, true, true},
                          {"rom_40x16384", false, 40, 14, true, true},
                          {"dual_port_9x64", true, 9, 6, true, true},
                          {"dual_port_unregistered_36x16", true, 36, 4, false, true},
                          {"dual_port_no_file_8x8", true, 8, 3, true, false}};

// Each row runs once through both parameterized tests. The 40-bit row holds 16384 words of 5
// bytes, 81920 bytes, which is more than the 65536 that a 16-bit HEX record address can reach.
INSTANTIATE_TEST_SUITE_P(Configs, MrvsyncramHdl, ::testing::ValuesIn(CASES), RowName());

// A parent with a ROM written on the falling edge and read on the rising
// one, as the memory-based multiplier places its loadable table: port A
// on clock0 = NOT clock, port B on clock1 = clock.
class RAM_PARENT : public NBL_GENERATOR {
public:
    RAM_PARENT()
        : NBL_GENERATOR(nullptr, "ram_parent", ""), clock(this, "clock"), wraddress(this, "wraddress", 3),
          data(this, "data", 6), wren(this, "wren"), rdaddress(this, "rdaddress", 3), q(this, "q", 6)
    {
    }

    // The parent has no entry of its own and reports those of the RAM it places.
    void get_version(NBL_VERSION_MAP &versions) override { get_tzl_mrvsyncram_version(versions); }

    void rtl_body(std::ostream &out) override
    {
        TZL_MRVSYNCRAM *ram = new TZL_MRVSYNCRAM(this, nullptr, 0);
        nbl_assert_check(ram != nullptr, __LINE__, __FILE__);
        ram->operation_mode = "DUAL_PORT";
        ram->width_a = 6;
        ram->widthad_a = 3;
        ram->width_b = 6;
        ram->widthad_b = 3;
        ram->ram_block_type = "AUTO";
        ram->init_file = "ram.hex";
        // This output register is the second of the two clocks that parent_test expects.
        // address_reg_b is not assigned and keeps its default.
        ram->outdata_reg_b = "CLOCK1";
        // The inverted clock puts the write half a period before the rising edge that reads. With
        // clock itself here, the model's rule that a vector reads its own write would not hold.
        ram->clock0 = !clock;
        ram->clock1 = clock;
        ram->address_a = wraddress;
        ram->data_a = data;
        ram->wren_a = wren;
        ram->address_b = rdaddress;
        q = ram->q_b;
        // The text is written last, when the settings and connections above are in place.
        dump_hdl(out);
    }

    // C++ constructs members in the order of their declaration, whatever the initializer list
    // says, so this line and the next decide the order in which the ports are constructed.
    NBL_PORT_INPUT clock, wraddress, data, wren, rdaddress;
    NBL_PORT_OUTPUT q;
};

// The inputs of a vector stand from just after one rising edge: the write
// happens on the falling edge in between and the rising edge that takes the
// vector reads the word written.
hdl_testing::OperatorTest parent_test(const std::vector<std::uint64_t> &words)
{
    hdl_testing::OperatorTest t;
    t.design.top = "ram_parent";
    t.design.clock = "clock";
    t.design.latency = 2;
    t.design.inputs = {Port::vec("wraddress", 3), Port::vec("data", 6), Port::bit("wren"), Port::vec("rdaddress", 3)};
    t.design.outputs = {Port::vec("q", 6)};
    auto memory = std::make_shared<std::vector<std::uint64_t>>(words);
    t.model = [memory](const std::vector<Bits> &in) {
        // The write comes first here, the reverse of ram_test. A vector that writes 9 to word 3
        // and reads word 3 gives 9, where ram_test would give the old word.
        if (in[2].to_u64())
            (*memory)[in[0].to_u64()] = in[1].to_u64();
        return std::vector<Bits>{Bits(6, (*memory)[in[3].to_u64()])};
    };
    // Reads the eight words with the write enable at 0, so the loaded content is checked before a
    // random vector can change it.
    for (std::uint64_t a = 0; a < 8; ++a)
        t.corner_cases.push_back({Bits(3, 0), Bits(6, 0), Bits(1, 0), Bits(3, a)});
    t.random_vectors = 200;
    return t;
}

TEST(Mrvsyncram, PlacedInAParentOnTwoClockEdgesItReadsWhatWasWritten)
{
    for (bool vhdl : {false, true}) {
        hdl_testing::ScratchDir dir;
        // Eight words for the 3-bit address, each within 6 bits; 63 is the largest value that
        // fits.
        std::vector<std::uint64_t> words{7, 1, 2, 63, 5, 32, 17, 40};
        write_hex(dir.file("ram.hex"), 6, words);
        RAM_PARENT parent;
        std::string file = vhdl ? "ram_parent.vhd" : "ram_parent.v";
        std::string text = generate_top(parent, dir, file, "", {});
        ASSERT_EQ(parent.generator_result(), 0) << text;
        // This test has no fixture to clean up, and the second pass generates in another language,
        // so the static state is put back within the loop.
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
        hdl_testing::OperatorTest t = parent_test(words);
        hdl_testing::CheckResult result = vhdl ? hdl_testing::check_vhdl(t, {dir.file(file)}, dir.path())
                                               : hdl_testing::check_verilog(t, {dir.file(file)}, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result.report() << text;
    }
}

TEST(Mrvsyncram, AMissingFileLeavesZerosWithAWarning)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVSYNCRAM gen;
    generate_top(gen, dir, "ram.v", "operation_mode=ROM,width_a=4,widthad_a=2,init_file=absent.hex",
                 {"clock0", "address_a", "q_a"});
    // The absent file does not fail the generation. Its message is looked for further down, in the
    // output of the simulation.
    EXPECT_EQ(gen.generator_result(), 0);
    NBL_MSG_HANDLER::reset_error_count();
    NBL_ELEMENT::m_language = 0;
    hdl_testing::OperatorTest t;
    // The latency is 1 because outdata_reg_a is not among the parameters, so only the address is
    // registered.
    t.design = {"ram", {Port::vec("address_a", 2)}, {Port::vec("q_a", 4)}, "clock0", {}, 1, "", ""};
    t.model = [](const std::vector<Bits> &) { return std::vector<Bits>{Bits(4, 0)}; };
    t.random_vectors = 10;
    hdl_testing::CheckResult result = hdl_testing::check_verilog(t, {dir.file("ram.v")}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report();
    EXPECT_NE(result.output.find("cannot read memory initialization file absent.hex"), std::string::npos)
        << result.output;
}

TEST(Mrvsyncram, MhdlTextNamesTheBlockAndItsFile)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVSYNCRAM gen;
    std::string text = generate_top(gen, dir, "ram.tdf",
                                    "operation_mode=ROM,width_a=8,widthad_a=4,init_file=table.hex,"
                                    "outdata_reg_a=CLOCK0,ram_block_type=M4K",
                                    {"clock0", "address_a", "q_a"});
    EXPECT_EQ(gen.generator_result(), 0) << text;
    // The number of words is not among the parameters; 16 follows from the 4 address bits. The
    // search ends there, and the next one picks up at the block type, so the settings between them
    // are not compared.
    EXPECT_NE(text.find("ram_block\t:\tmrv_ram_block WITH (OPERATION_MODE = \"ROM\", WIDTH_A = 8, WIDTHAD_A = 4, "
                        "NUMWORDS_A = 16"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("RAM_BLOCK_TYPE = \"M4K\", INIT_FILE = \"table.hex\");"), std::string::npos) << text;
    EXPECT_NE(text.find("\tram_block.address_a[] = address_a[];\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tq_a[] = ram_block.q_a[];\n"), std::string::npos) << text;
    NBL_MSG_HANDLER::reset_error_count();
    NBL_ELEMENT::m_language = 0;
}

TEST(Mrvsyncram, PortsOfDifferentWidthsAreRefusedAndTheVersionIsEntered)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVSYNCRAM gen;
    // Both ports describe 128 bits, 16 words of 8 and 32 words of 4, so it is the difference in
    // width and not in capacity that is refused.
    generate_top(gen, dir, "ram.v", "operation_mode=DUAL_PORT,width_a=8,widthad_a=4,width_b=4,widthad_b=5",
                 {"clock0", "address_a", "data_a", "address_b", "q_b"});
    EXPECT_EQ(gen.generator_result(), 1);
    auto messages = messages_of(gen, true);
    // Guards the index below: with fewer than two messages the unsigned size() - 2 would wrap
    // around. The expected error is the last but one message.
    ASSERT_GE(messages.size(), 2u);
    EXPECT_NE(messages[messages.size() - 2].find("ETZL_MRVSYNCRAM_MIXED_WIDTHS"), std::string::npos);
    NBL_MSG_HANDLER::reset_error_count();
    NBL_ELEMENT::m_language = 0;

    NBL_VERSION_MAP versions;
    get_tzl_mrvsyncram_version(versions);
    EXPECT_EQ(versions["tzl_mrvsyncram"], "2017:12:04:11:08:01:PN");
    EXPECT_EQ(versions.count("tzl_nbl"), 1u);
}

}  // namespace

namespace {

// A matrix store as the matrix generators place it: the nineteen settings
// assigned in their order, the ports connected in theirs, one clock.
class MATRIX_STORE : public NBL_GENERATOR {
public:
    MATRIX_STORE()
        : NBL_GENERATOR(nullptr, "matrix_store", ""), sysclk(this, "sysclk"), enable(this, "enable"),
          address_a(this, "address_a", 4), data_a(this, "data_a", 32), wren_a(this, "wren_a"),
          address_b(this, "address_b", 4), q_b(this, "q_b", 32)
    {
    }

    void get_version(NBL_VERSION_MAP &versions) override { get_tzl_mrvsyncram_version(versions); }

    void rtl_body(std::ostream &out) override
    {
        TZL_MRVSYNCRAM *ram = new TZL_MRVSYNCRAM(this, "store", 0);
        ram->address_aclr_b = "NONE";
        ram->address_reg_b = "CLOCK0";
        ram->clock_enable_input_a = "NORMAL";
        ram->clock_enable_input_b = "NORMAL";
        ram->clock_enable_output_b = "NORMAL";
        ram->enable_ecc = "FALSE";
        // The word counts are given explicitly here and have to agree with the 4 address bits set
        // below, 2 to the power 4 being 16.
        ram->numwords_a = 16;
        ram->numwords_b = 16;
        ram->operation_mode = "DUAL_PORT";
        ram->outdata_aclr_b = "NONE";
        // Together with address_reg_b on the same clock this makes the two clocks of latency that
        // the test expects.
        ram->outdata_reg_b = "CLOCK0";
        ram->power_up_uninitialized = "FALSE";
        ram->ram_block_type = "AUTO";
        ram->read_during_write_mode_mixed_ports = "DONT_CARE";
        ram->widthad_a = 4;
        ram->widthad_b = 4;
        ram->width_a = 32;
        ram->width_b = 32;
        ram->width_byteena_a = 1;
        ram->clock0 = sysclk;
        ram->clocken0 = enable;
        ram->wren_a = wren_a;
        ram->address_a = address_a;
        ram->address_b = address_b;
        ram->data_a = data_a;
        q_b = ram->q_b;
        dump_hdl(out);
    }

    NBL_PORT_INPUT sysclk, enable, address_a, data_a, wren_a, address_b;
    NBL_PORT_OUTPUT q_b;
};

// The word of the read address of clock t is there in clock t + 2, in both
// languages.
TEST(Mrvsyncram, WithTheMatrixStoreSettingsAReadTakesTwoClocks)
{
    for (const char *file : {"ram.v", "ram.vhd"}) {
        SCOPED_TRACE(file);
        hdl_testing::ScratchDir dir;
        MATRIX_STORE store;
        const std::string text = generate_top(store, dir, file, "",
                                              {"sysclk", "enable", "address_a", "data_a", "wren_a", "address_b", "q_b"});
        ASSERT_EQ(store.generator_result(), 0) << text;
        // Describes the store to ram_test, so width, address width and registered must match the
        // settings in MATRIX_STORE by hand. Without a file the content is 16 zero words.
        const RAM_CASE c = {"matrix_store", true, 32, 4, true, false};
        hdl_testing::OperatorTest t = ram_test(c, content(c));
        // ram_test names the clock clock0, but the store's clock port is sysclk. The top name
        // stays ram, the base name of both files.
        t.design.clock = "sysclk";
        hdl_testing::CheckResult result;
        // The conversion to std::string makes this a comparison of text; two char pointers would
        // be compared by address.
        if (std::string(file) == "ram.v") {
            t.design.clock_enable = "enable";
            t.stalls = {3, 40, 41, 90};
            result = hdl_testing::check_verilog(t, {dir.file(file)}, dir.path());
        } else {
            t.design.held.push_back({Port::bit("enable"), Bits(1, 1)});
            result = hdl_testing::check_vhdl(t, {dir.file(file)}, dir.path());
        }
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result.report() << text;
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
}

}  // namespace
