// Long chains of gates: every writer walks a chain of operands without a
// stack frame per gate, so a chain as long as the widest port is written
// whole in each language, cut into wires of its own where it would nest
// deeper than the simulators read; a short chain and a cut one compute what
// their gates say.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "hdl_testing.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "nbl_msg.h"
#include "nbl_test_fixtures.h"

namespace {

// q is the chain of gates over the bits of x: LEFT folds x[0], x[1], ...
// into ((x[0] op x[1]) op x[2]) ..., RIGHT folds from the top bit down into
// x[0] op (x[1] op (... op x[n-1])). The gate that takes in bit i does
// AND, OR or XOR as i % 3 says, and every fifth gate is inverted.
class CHAIN_GEN : public NBL_GENERATOR {
public:
    CHAIN_GEN()
        : NBL_GENERATOR(nullptr, "chain_gen", ""), width(this, "WIDTH", 3), nesting(this, "NESTING", "LEFT|RIGHT", 0),
          x(this, "x", "WIDTH"), q(this, "q")
    {
    }

    void get_version(NBL_VERSION_MAP &versions) override
    {
        if (!versions.count("tzl_nbl"))
            get_tzl_nbl_version(versions);
    }

    static NBL_PORT &gate(NBL_PORT &a, NBL_PORT &b, int bit)
    {
        NBL_PORT &g = bit % 3 == 0 ? (a & b) : bit % 3 == 1 ? (a | b) : (a ^ b);
        return bit % 5 == 4 ? static_cast<NBL_PORT &>(!g) : g;
    }

    void rtl_body(std::ostream &out) override
    {
        const int n = width.get_value();
        NBL_PORT *chain;
        if (nesting.get_value() == "LEFT") {
            chain = &gate(x[0], x[1], 1);
            for (int i = 2; i < n; ++i)
                chain = &gate(*chain, x[i], i);
        } else {
            chain = &gate(x[n - 2], x[n - 1], n - 2);
            for (int i = n - 3; i >= 0; --i)
                chain = &gate(x[i], *chain, i);
        }
        q = *chain;
        dump_hdl(out);
    }

    NBL_PARAMETER_INTEGER width;
    NBL_PARAMETER_STRING nesting;
    NBL_PORT_INPUT x;
    NBL_PORT_OUTPUT q;
};

bool apply(bool a, bool b, int bit)
{
    bool g = bit % 3 == 0 ? (a && b) : bit % 3 == 1 ? (a || b) : (a != b);
    return bit % 5 == 4 ? !g : g;
}

// What CHAIN_GEN's q computes from the bits of x.
bool chain_model(const hdl_testing::Bits &x, bool left)
{
    const int n = static_cast<int>(x.width());
    if (left) {
        bool acc = apply(x.bit(0), x.bit(1), 1);
        for (int i = 2; i < n; ++i)
            acc = apply(acc, x.bit(i), i);
        return acc;
    }
    bool acc = apply(x.bit(n - 2), x.bit(n - 1), n - 2);
    for (int i = n - 3; i >= 0; --i)
        acc = apply(x.bit(i), acc, i);
    return acc;
}

struct Language {
    const char *extension;
    int code;
};

const Language LANGUAGES[] = {{".v", 1}, {".vhd", 2}, {".tdf", 0}};

std::string language_name(int code) { return code == 1 ? "Verilog" : code == 2 ? "Vhdl" : "Mhdl"; }

// Generates CHAIN_GEN with `bits` inputs in the given nesting and language
// into the scratch directory and returns the file's text.
class CHAIN_FILES {
public:
    std::string generate(int bits, const char *nesting, const Language &language)
    {
        NBL_MSG_HANDLER::reset_error_count();
        CHAIN_GEN gen;
        file = std::string("chain_") + nesting + "_" + std::to_string(bits) + language.extension;
        std::string text = "TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=" + file +
                           ",WIDTH=" + std::to_string(bits) + ",NESTING=" + nesting;
        EXPECT_TRUE(gen.init_param_list_from_string(text.c_str(), false)) << text;
        for (const char *port : {"x", "q"})
            EXPECT_TRUE(gen.set_port_to_used(port));
        gen.generate_subdesign(std::cout);
        EXPECT_EQ(gen.generator_result(), 0);
        EXPECT_EQ(NBL_ELEMENT::m_language, language.code);
        NBL_ELEMENT::m_language = 1;
        NBL_MSG_HANDLER::reset_error_count();
        return read_file(scratch.file(file));
    }

    hdl_testing::ScratchDir scratch;
    std::string file;
};

// The statement that assigns q, from q to its semicolon.
std::string assignment_of_q(const std::string &text)
{
    for (const char *head : {"\tq = ", "\tq <= "}) {
        size_t at = text.find(head);
        if (at != std::string::npos)
            return text.substr(at + 1, text.find(';', at) - at);
    }
    return std::string();
}

// The statements of a VHDL architecture.
std::string vhdl_body(const std::string &text)
{
    size_t begin = text.find("\n BEGIN\n");
    size_t end = text.find("\n END RTL;");
    return begin == std::string::npos || end == std::string::npos ? std::string()
                                                                   : text.substr(begin + 8, end - begin - 8);
}

size_t count_of(const std::string &text, const std::string &what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// A short chain's text in full, in each nesting and language. VHDL writes
// the gates of the right-nested chain, which reads a bit of x beside a gate,
// each as a signal of its own.
TEST(GateChain, ShortChainIsWrittenWhole)
{
    struct CASE {
        const char *nesting;
        Language language;
        const char *text;
    };
    const CASE cases[] = {
        {"LEFT", LANGUAGES[0], "q = (((x[0] | x[1]) ^ x[2]) & x[3]);"},
        {"LEFT", LANGUAGES[1], "q <= (((x(0) OR x(1)) XOR x(2)) AND x(3));"},
        {"LEFT", LANGUAGES[2], "q = (((x[0..0] # x[1..1]) $ x[2..2]) & x[3..3]);"},
        {"RIGHT", LANGUAGES[0], "q = (x[0] & (x[1] | (x[2] ^ x[3])));"},
        {"RIGHT", LANGUAGES[1],
         "\n\twire_w_lg_w_x_range6w7w(0) <= wire_w_x_range6w(0) AND wire_w_lg_w_x_range4w5w(0);\n"
         "\twire_w_lg_w_x_range4w5w(0) <= wire_w_x_range4w(0) OR wire_w_lg_w_x_range1w3w(0);\n"
         "\twire_w_lg_w_x_range1w3w(0) <= wire_w_x_range1w(0) XOR wire_w_x_range2w(0);\n"
         "\tq <= wire_w_lg_w_x_range6w7w(0);\n"
         "\twire_w_x_range6w(0) <= x(0);\n"
         "\twire_w_x_range4w(0) <= x(1);\n"
         "\twire_w_x_range1w(0) <= x(2);\n"
         "\twire_w_x_range2w(0) <= x(3);\n"},
        {"RIGHT", LANGUAGES[2], "q = (x[0..0] & (x[1..1] # (x[2..2] $ x[3..3])));"},
    };
    for (const CASE &c : cases) {
        CHAIN_FILES files;
        const std::string text = files.generate(4, c.nesting, c.language);
        const bool vhdl_gates = c.language.code == 2 && std::string(c.nesting) == "RIGHT";
        EXPECT_EQ(vhdl_gates ? vhdl_body(text) : assignment_of_q(text), c.text)
            << c.nesting << " " << language_name(c.language.code) << "\n" << text;
    }
}

// A short chain, and one long enough to be cut into wires (several times
// the most an expression nests), compute in the simulators what their gates
// say, and no expression of them nests deeper than the simulators read.
TEST(GateChain, ChainsComputeTheirGates)
{
    for (const Language &language : {LANGUAGES[0], LANGUAGES[1]}) {
        for (const int bits : {7, 3 * NBL_GATE_NESTING_LIMIT + 50}) {
        for (bool left : {true, false}) {
            CHAIN_FILES files;
            const std::string text = files.generate(bits, left ? "LEFT" : "RIGHT", language);
            const hdl_testing::Nesting nesting = hdl_testing::hdl_nesting(text, language.code == 1 ? "//" : "--");
            EXPECT_LE(nesting.depth, hdl_testing::MAX_HDL_NESTING) << files.file << ":" << nesting.line;
            if (bits > 7 && language.code == 1) {
                EXPECT_GE(count_of(text, "\twire  "), 3u) << files.file;  // the cuts' wires
            }
            hdl_testing::OperatorTest test;
            test.design.top = files.file.substr(0, files.file.find('.'));
            test.design.inputs = {hdl_testing::Port::vec("x", bits)};
            test.design.outputs = {hdl_testing::Port::bit("q")};
            test.model = [left](const std::vector<hdl_testing::Bits> &in) {
                return std::vector<hdl_testing::Bits>{hdl_testing::Bits(1, chain_model(in[0], left))};
            };
            test.random_vectors = 128;
            // An AND fed a 0 or an OR fed a 1 hides everything below it, so
            // random bits test only the top of a long chain: these vectors
            // keep every gate open (1 into AND, 0 into OR, any bit into
            // XOR) from the far end up, so q reads the far end's bits
            // through every cut.
            std::mt19937_64 rng(static_cast<unsigned>(bits));
            for (int k = 0; k < 32 && bits > 7; ++k) {
                hdl_testing::Bits x = hdl_testing::Bits::random(static_cast<unsigned>(bits), rng);
                for (int i = 0; i < bits; ++i) {
                    const int gate = left ? std::max(i, 1) : std::min(i, bits - 2);
                    const bool far_end = left ? i < 2 : i >= bits - 2;
                    if (!far_end && gate % 3 != 2)
                        x.set_bit(static_cast<unsigned>(i), gate % 3 == 0);
                }
                test.corner_cases.push_back({x});
            }
            const std::string source = files.scratch.file(files.file);
            auto result = language.code == 1 ? hdl_testing::check_verilog(test, {source}, files.scratch.path())
                                             : hdl_testing::check_vhdl(test, {source}, files.scratch.path());
            HDL_TESTING_SKIP_IF_MISSING(result);
            EXPECT_TRUE(result.ok) << files.file << "\n" << result;
        }
        }
    }
}

// A chain of 200,000 gates, as many as the bits of a wide port: the file is
// complete, every bit is read once, no expression nests deeper than the
// simulators read, the parentheses pair up, and q's expression (the top of
// the chain) opens and closes as the gates say, the innermost gates written
// in the wire cut off at the bottom.
struct LONG_CASE {
    Language language;
    const char *nesting;
};

class GateChainLong : public ::testing::TestWithParam<LONG_CASE> {};

TEST_P(GateChainLong, IsWrittenWhole)
{
    const int bits = 200001;
    const LONG_CASE &c = GetParam();
    const int code = c.language.code;
    const bool left = std::string(c.nesting) == "LEFT";
    CHAIN_FILES files;
    const std::string text = files.generate(bits, c.nesting, c.language);
    const std::string end = code == 1   ? "endmodule //" + files.file.substr(0, files.file.find('.')) + "\n//VALID FILE\n"
                            : code == 2 ? "END RTL; --" + files.file.substr(0, files.file.find('.')) + "\n--VALID FILE\n"
                                        : "END;\n--VALID FILE\n";
    ASSERT_GT(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
    if (code == 2 && !left) {
        // Each gate a signal: one statement a gate and a bit, and q.
        const std::string body = vhdl_body(text);
        EXPECT_EQ(count_of(body, "<= x("), static_cast<size_t>(bits));
        EXPECT_EQ(count_of(body, " <= NOT "), static_cast<size_t>((bits - 1) / 5));
        EXPECT_EQ(count_of(body, ";\n"), static_cast<size_t>(bits + (bits - 1) + (bits - 1) / 5 + 1));
        return;
    }
    const hdl_testing::Nesting nesting = hdl_testing::hdl_nesting(text, code == 1 ? "//" : "--");
    EXPECT_LE(nesting.depth, hdl_testing::MAX_HDL_NESTING) << "line " << nesting.line;
    // The writers fold long lines.
    std::string unfolded;
    for (char ch : text)
        if (ch != '\n')
            unfolded += ch;
    EXPECT_EQ(count_of(unfolded, "("), count_of(unfolded, ")"));
    // Every bit once, and MHDL's port list names x[200000..0].
    EXPECT_EQ(count_of(unfolded, code == 2 ? "x(" : "x["), static_cast<size_t>(bits + (code == 0 ? 1 : 0)));
    std::string q;
    for (char ch : assignment_of_q(text))
        if (ch != '\n')
            q += ch;
    ASSERT_FALSE(q.empty());
    EXPECT_EQ(count_of(q, "("), count_of(q, ")"));
    EXPECT_LT(count_of(q, code == 2 ? "x(" : "x["), static_cast<size_t>(NBL_GATE_NESTING_LIMIT));
    struct ENDS {
        const char *inside;  // the innermost gates
        const char *tail;    // how the expression ends
    };
    // Left-nested, the first bits are innermost and the last gate closes
    // the expression; right-nested, bit 0 opens it and the gate of the
    // last two bits (the 199,999th bit's, inverted) is innermost. (VHDL
    // writes the gates below the top of a cut chain as signals.)
    const ENDS ends[2][3] = {
        {{"((x[0..0] # x[1..1]) $ x[2..2])", " $ x[200000..200000]);"},
         {"((x[0] | x[1]) ^ x[2])", " ^ x[200000]);"},
         {"", " XOR x(200000));"}},
        {{"(! (x[199999..199999] # x[200000..200000]))", "))));"},
         {"(~ (x[199999] | x[200000]))", "))));"},
         {"", ""}},
    };
    const ENDS &e = ends[left ? 0 : 1][code];
    EXPECT_NE(unfolded.find(e.inside), std::string::npos);
    EXPECT_EQ(q.substr(q.size() - std::string(e.tail).size()), e.tail);
    if (!left) {
        // The chain is cut from the bottom up: its top, written in q,
        // holds the gates left over.
        const std::string head = code == 1 ? "q = (x[0] & (x[1] | (x[2] ^ (x[3] & (~ (x[4] | "
                                           : "q = (x[0..0] & (x[1..1] # (x[2..2] $ (x[3..3] & (! (x[4..4] # ";
        EXPECT_EQ(q.substr(0, head.size()), head);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, GateChainLong,
    ::testing::Values(LONG_CASE{LANGUAGES[0], "LEFT"}, LONG_CASE{LANGUAGES[0], "RIGHT"},
                      LONG_CASE{LANGUAGES[1], "LEFT"}, LONG_CASE{LANGUAGES[1], "RIGHT"},
                      LONG_CASE{LANGUAGES[2], "LEFT"}, LONG_CASE{LANGUAGES[2], "RIGHT"}),
    [](const ::testing::TestParamInfo<LONG_CASE> &info) {
        return language_name(info.param.language.code) + (info.param.nesting[0] == 'L' ? "Left" : "Right");
    });

}  // namespace
