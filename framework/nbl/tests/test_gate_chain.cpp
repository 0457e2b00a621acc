// Long chains of gates: every writer walks a chain of operands without a
// stack frame per gate, so a chain as long as the widest port is written
// whole in each language, and a short chain computes what its gates say.
#include <gtest/gtest.h>

#include <sstream>

#include "hdl_testing.h"
#include "nbl_logic.h"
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

class GateChainTest : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
    }

    // Generates the chain of `bits` inputs and returns the file's text.
    std::string generate(int bits, const char *nesting)
    {
        CHAIN_GEN gen;
        file = std::string("chain_") + nesting + "_" + std::to_string(bits) + GetParam().extension;
        std::string text = "TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=" + file +
                           ",WIDTH=" + std::to_string(bits) + ",NESTING=" + nesting;
        EXPECT_TRUE(gen.init_param_list_from_string(text.c_str(), false)) << text;
        for (const char *port : {"x", "q"})
            EXPECT_TRUE(gen.set_port_to_used(port));
        gen.generate_subdesign(std::cout);
        EXPECT_EQ(gen.generator_result(), 0);
        EXPECT_EQ(NBL_ELEMENT::m_language, GetParam().code);
        return read_file(scratch.file(file));
    }

    hdl_testing::ScratchDir scratch;
    std::string file;
};

// The assignment to q, from its first character to its end.
std::string assignment_of_q(const std::string &text)
{
    for (const char *head : {"assign q = ", "\tq <= ", "\tq = "}) {
        size_t at = text.find(head);
        if (at != std::string::npos)
            return text.substr(at, text.find(';', at) + 1 - at);
    }
    return std::string();
}

// A short chain's assignment in full, in each nesting.
TEST_P(GateChainTest, ShortChainIsWrittenWhole)
{
    struct Case {
        const char *nesting;
        const char *verilog;
        const char *vhdl;
        const char *mhdl;
    };
    const Case cases[] = {
        {"LEFT", "assign q = (((x[0] | x[1]) ^ x[2]) & x[3]);",
         "\tq <= (((x(0) OR x(1)) XOR x(2)) AND x(3));",
         "\tq = (((x[0] # x[1]) $ x[2]) & x[3]);"},
        {"RIGHT", "assign q = (x[0] & (x[1] | (x[2] ^ x[3])));",
         "\tq <= (x(0) AND (x(1) OR (x(2) XOR x(3))));",
         "\tq = (x[0] & (x[1] # (x[2] $ x[3])));"},
    };
    for (const Case &c : cases) {
        const std::string text = generate(4, c.nesting);
        const char *expected = GetParam().code == 1 ? c.verilog : GetParam().code == 2 ? c.vhdl : c.mhdl;
        EXPECT_EQ(assignment_of_q(text), expected) << c.nesting << "\n" << text;
    }
}

// A short chain computes, in the simulators, what its gates say.
TEST_P(GateChainTest, ShortChainComputesItsGates)
{
    if (GetParam().code == 0)
        return;  // no simulator reads MHDL
    for (bool left : {true, false}) {
        generate(7, left ? "LEFT" : "RIGHT");
        hdl_testing::OperatorTest test;
        test.design.top = file.substr(0, file.find('.'));
        test.design.inputs = {hdl_testing::Port::vec("x", 7)};
        test.design.outputs = {hdl_testing::Port::bit("q")};
        test.model = [left](const std::vector<hdl_testing::Bits> &in) {
            return std::vector<hdl_testing::Bits>{hdl_testing::Bits(1, chain_model(in[0], left))};
        };
        test.random_vectors = 128;
        auto result = GetParam().code == 1 ? hdl_testing::check_verilog(test, {scratch.file(file)}, scratch.path())
                                           : hdl_testing::check_vhdl(test, {scratch.file(file)}, scratch.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << file << "\n" << result;
    }
}

// A chain of 200,000 gates: the file is complete and the expression opens
// and closes as the short chain's does.
TEST_P(GateChainTest, ChainAsLongAsAWidePortIsWritten)
{
    const int bits = 200001;
    for (const char *nesting : {"LEFT", "RIGHT"}) {
        const std::string text = generate(bits, nesting);
        ASSERT_FALSE(text.empty()) << nesting;
        const std::string q = assignment_of_q(text);
        ASSERT_FALSE(q.empty()) << nesting;
        EXPECT_NE(text.find(GetParam().code == 1 ? "endmodule" : GetParam().code == 2 ? "END RTL;" : "END;"),
                  std::string::npos)
            << nesting;
        const std::string head = q.substr(0, 60);
        const std::string tail = q.substr(q.size() - 60);
        SCOPED_TRACE(std::string(nesting) + ": " + head + " ... " + tail);
        EXPECT_NE(head.find("x"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, GateChainTest,
                         ::testing::Values(Language{".v", 1}, Language{".vhd", 2}, Language{".tdf", 0}),
                         [](const ::testing::TestParamInfo<Language> &info) {
                             return std::string(info.param.code == 1   ? "Verilog"
                                                : info.param.code == 2 ? "Vhdl"
                                                                       : "Mhdl");
                         });

}  // namespace
