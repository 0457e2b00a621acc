/*
 * Checks the latch primitive in three ways: the text written for it in Verilog, VHDL and MHDL, its
 * behaviour in simulation against a C++ reference, and its resource count and version entry.
 * LATCH_TOP is the common design, and generate() writes it to a file whose extension selects the
 * language. The selected language and the error count are static, so the fixture restores the one
 * and resets the other around each test. The reference model keeps state between vectors, so its
 * results depend on the order in which they are applied.
 */
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "nbl_latch.h"
#include "nbl_msg.h"
#include "nbl_test_fixtures.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;

// A latch on d and en, one with its enable left open, and a 4-bit array of
// latches sharing one enable.
class LATCH_TOP : public NBL_GENERATOR {
public:
    LATCH_TOP()
        : NBL_GENERATOR(nullptr, "latch_top", ""), d(this, "d"), en(this, "en"), dv(this, "dv", 4), q(this, "q"),
          qo(this, "qo"), qv(this, "qv", 4)
    {
    }
    void rtl_body(std::ostream &out) override
    {
        // A width of 0 asks for a single latch with scalar ports; the 4 further down makes an
        // array with one latch per bit.
        NBL_LATCH *one = new NBL_LATCH(this, 0);
        nbl_assert_check(one != nullptr, __LINE__, __FILE__);
        one->set_latch_instance_name("l_one");
        one->D = d;
        one->ENA = en;
        q = one->Q;

        NBL_LATCH *open = new NBL_LATCH(this, 0);
        nbl_assert_check(open != nullptr, __LINE__, __FILE__);
        open->set_latch_instance_name("l_open");
        // ENA is deliberately not assigned on this instance: the tests look at how an open enable
        // is written and simulated.
        open->D = d;
        qo = open->Q;

        NBL_LATCH *vec = new NBL_LATCH(this, 4);
        nbl_assert_check(vec != nullptr, __LINE__, __FILE__);
        vec->set_latch_instance_name("l_vec");
        vec->D = dv;
        vec->ENA = en;
        qv = vec->Q;
        dump_hdl(out);
    }
    NBL_PORT_INPUT d, en, dv;
    NBL_PORT_OUTPUT q, qo, qv;
};

class LatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        // The language is a static member that outlives the generator, so TearDown puts back the
        // value found here.
        saved_language = NBL_ELEMENT::m_language;
    }
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = saved_language;
    }
    int saved_language = 1;
    hdl_testing::ScratchDir scratch;
};

std::string generate(LATCH_TOP &gen, const hdl_testing::ScratchDir &dir, const std::string &file)
{
    // GoogleTest's ASSERT macros work only in functions returning void, and this one returns the
    // file's text. A failure is therefore recorded and generation still goes on.
    EXPECT_TRUE(gen.init_param_list_from_string(
        ("TZL_OUTPUT_DIRECTORY=" + dir.path() + ",TZL_FILE=" + file).c_str(), false));
    for (const char *port : {"d", "en", "dv", "q", "qo", "qv"})
        gen.set_port_to_used(port);
    gen.generate_subdesign(std::cout);
    return read_file(dir.file(file));
}

// Instances of "latch" in every language; an open enable is tied to 1 (in
// VHDL through the component's default, in MHDL through the function's).
TEST_F(LatchTest, WrittenAsLibraryInstancesWithTheEnableTiedHigh)
{
    struct {
        const char *file;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        {"latch_top.v",
         {"\tlatch   l_one\n\t( \n\t.D(d),\n\t.ENA(en),\n\t.Q(wire_l_one_Q));\n",
          "\tlatch   l_open\n\t( \n\t.D(d),\n\t.Q(wire_l_open_Q)\n",
          "\t,\n\t.ENA(1'b1)\n",
          "\tlatch   l_vec_3\n\t( \n\t.D(wire_l_vec_D[3:3]),\n\t.ENA(en),\n\t.Q(wire_l_vec_Q[3:3]));\n"},
         {}},
        {"latch_top.vhd",
         {"\t COMPONENT  latch\n\t PORT\n\t ( \n\t\tD\t:\tIN STD_LOGIC;\n\t\tENA\t:\tIN STD_LOGIC := '1';\n",
          "\tl_one :  latch\n\t  PORT MAP ( \n\t\tD => d,\n\t\tENA => en,\n\t\tQ => wire_l_one_Q\n\t  );\n",
          "\tl_open :  latch\n\t  PORT MAP ( \n\t\tD => d,\n\t\tQ => wire_l_open_Q\n\t  );\n"},
         {}},
        {"latch_top.tdf",
         {"FUNCTION latch (D, ENA)\nRETURNS ( Q);\n", "\tl_open : latch;\n", "\tl_vec[3..0] : latch;\n",
          "\tl_open.D = d;\n", "\tl_vec[].ENA = en;\n"},
         {"l_open.ENA"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // A new top for each file, so nothing built for one language carries over to the next.
        LATCH_TOP gen;
        std::string text = generate(gen, scratch, c.file);
        ASSERT_EQ(gen.generator_result(), 0) << text;
        for (const std::string &piece : c.present)
            EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n----\n" << text;
        for (const std::string &piece : c.absent)
            EXPECT_EQ(text.find(piece), std::string::npos) << piece << "\n----\n" << text;
    }
}

// The reference for LATCH_TOP: q and qv follow d and dv while en is 1 and
// hold otherwise; qo, whose enable is tied high, always follows d.
hdl_testing::OperatorTest latch_test()
{
    struct STATE {
        unsigned q = 0, qv = 0;
    };
    // The lambda holds the state through a shared pointer, so copies of the model go on using the
    // same latch values. Each call of latch_test() starts with a new state at 0.
    auto state = std::make_shared<STATE>();
    hdl_testing::OperatorTest test;
    test.design.top = "latch_top";
    test.design.inputs = {Port::bit("d"), Port::bit("en"), Port::vec("dv", 4)};
    test.design.outputs = {Port::bit("q"), Port::bit("qo"), Port::vec("qv", 4)};
    test.model = [state](const std::vector<Bits> &in) {
        // The enable is the second input. While it is 0 the stored q and qv are returned
        // unchanged, but in[0] still passes straight through as qo.
        if (in[1].bit(0)) {
            state->q = in[0].bit(0);
            state->qv = static_cast<unsigned>(in[2].to_u64());
        }
        return std::vector<Bits>{Bits(1, state->q), in[0], Bits(4, state->qv)};
    };
    // The first vector has en = 1 and so loads the latches before any hold is checked. In order,
    // q, qo and qv read 1, 1, 9, then 1, 0, 9 and 1, 1, 9 while held, and 0, 0, 12 once the enable
    // returns.
    test.corner_cases = {{Bits(1, 1), Bits(1, 1), Bits(4, 9)}, {Bits(1, 0), Bits(1, 0), Bits(4, 6)},
                         {Bits(1, 1), Bits(1, 0), Bits(4, 3)}, {Bits(1, 0), Bits(1, 1), Bits(4, 12)}};
    test.random_vectors = 100;
    return test;
}

// The three latches follow and hold like the reference, in Icarus and in
// GHDL; the VHDL names the latch through its library.
TEST_F(LatchTest, LatchesFollowAndHold)
{
    const std::string models = std::string(TEST_SOURCE_DIR) + "/tests/models/";
    for (const char *file : {"latch_top.v", "latch_top.vhd"}) {
        SCOPED_TRACE(file);
        LATCH_TOP gen;
        std::string text = generate(gen, scratch, file);
        ASSERT_EQ(gen.generator_result(), 0) << text;
        // The last letter tells the two names apart: .vhd ends in d and .v does not.
        bool vhdl = std::string(file).back() == 'd';
        hdl_testing::Tools tools;
        tools.vhdl_libraries = {{"morvane", {models + "latch.vhd"}}};
        // VHDL finds the latch model through the library set in tools, while Verilog gets it as a
        // second source file. latch_test() is called anew for each run, so no state is left over
        // from the other language.
        hdl_testing::CheckResult result =
            vhdl ? hdl_testing::check_vhdl(latch_test(), {scratch.file(file)}, scratch.path(), tools)
                 : hdl_testing::check_verilog(latch_test(), {scratch.file(file), models + "latch.v"}, scratch.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result.report() << text;
    }
}

// One "lut" per latch, the array counted per bit; the framework's entry.
TEST_F(LatchTest, ResourcesAndVersion)
{
    LATCH_TOP gen;
    for (const char *port : {"d", "en", "dv", "q", "qo", "qv"})
        gen.set_port_to_used(port);
    // The two single latches count one each and the array four, which makes 6.
    EXPECT_STREQ(gen.get_resource_count(), "6 lut;");

    NBL_LATCH latch(nullptr, 0);
    NBL_VERSION_MAP versions;
    // The old entry is put in under upper case. One entry remaining afterwards, found in lower
    // case with a new value, shows that the map ignores case and that get_version replaces what
    // was there.
    versions["TZL_NBL"] = "old";
    latch.get_version(versions);
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions["tzl_nbl"], "2017:12:04:11:08:08:PN");
}

}  // namespace
