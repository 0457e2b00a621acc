// Arrays of the framework's cells connected slice by slice, and a
// sub-design's vector parameter whose width is another of its parameters,
// both as a generator's author writes them: generated, then simulated.
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "nbl_lcell.h"
#include "nbl_msg.h"
#include "nbl_mux2.h"
#include "nbl_range.h"
#include "nbl_test_fixtures.h"
#include "nbl_vector.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;

const int BITS = 4;

// Four-cell arrays of every buffer, of the carry-sum cell and of the
// two-to-one multiplexer, each slice connected on its own: slice i takes
// bit i of the inputs and gives bit i of its output.
class SLICED_CELLS : public NBL_GENERATOR {
public:
    SLICED_CELLS()
        : NBL_GENERATOR(nullptr, "sliced_cells", ""), a(this, "a", BITS), b(this, "b", BITS), s(this, "s", BITS),
          y_soft(this, "y_soft", BITS), y_cascade(this, "y_cascade", BITS), y_lcell(this, "y_lcell", BITS),
          y_sum(this, "y_sum", BITS), y_mux(this, "y_mux", BITS)
    {
    }

    void rtl_body(std::ostream &out) override
    {
        NBL_SOFT *soft = new NBL_SOFT(this, BITS);
        NBL_CASCADE *cascade = new NBL_CASCADE(this, BITS);
        NBL_LCELL *lcell = new NBL_LCELL(this, BITS);
        NBL_CARRY_SUM *sum = new NBL_CARRY_SUM(this, BITS);
        NBL_MUX21 *mux = new NBL_MUX21(this, nullptr, BITS);
        for (int i = 0; i < BITS; ++i) {
            NBL_SOFT &soft_slice = static_cast<NBL_SOFT &>((*soft)[i]);
            soft_slice.in = a[i];
            y_soft[i] = soft_slice.out;
            NBL_CASCADE &cascade_slice = static_cast<NBL_CASCADE &>((*cascade)[i]);
            cascade_slice.in = a[i];
            y_cascade[i] = cascade_slice.out;
            NBL_LCELL &lcell_slice = static_cast<NBL_LCELL &>((*lcell)[i]);
            lcell_slice.in = a[i];
            y_lcell[i] = lcell_slice.out;
            NBL_CARRY_SUM &sum_slice = static_cast<NBL_CARRY_SUM &>((*sum)[i]);
            sum_slice.sin = a[i];
            sum_slice.cin = b[i];
            y_sum[i] = sum_slice.sout;
            NBL_MUX21 &mux_slice = static_cast<NBL_MUX21 &>((*mux)[i]);
            mux_slice.dataa = a[i];
            mux_slice.datab = b[i];
            mux_slice.outputselect = s[i];
            y_mux[i] = mux_slice.dataout;
        }
        dump_hdl(out);
    }

    NBL_PORT_INPUT a, b, s;
    NBL_PORT_OUTPUT y_soft, y_cascade, y_lcell, y_sum, y_mux;
};

// A sub-design whose vector K is as wide as its parameter W, which has no
// default: y = a ^ K.
class KEYED_XOR : public NBL_GENERATOR {
public:
    explicit KEYED_XOR(NBL_GENERATOR *parent)
        : NBL_GENERATOR(parent, "keyed_xor", "iname=keyed"), W(this, "W", -1), K(this, "K", 0, "W"),
          a(this, "a", "W"), y(this, "y", "W")
    {
    }

    void get_version(NBL_VERSION_MAP &versions) override
    {
        if (!versions.count("tzl_nbl"))
            get_tzl_nbl_version(versions);
    }

    void rtl_body(std::ostream &out) override
    {
        NBL_WIRE *key = new NBL_WIRE(this, "key", W.get_value());
        *key = K.get_value();
        y = a ^ *key;
        dump_hdl(out);
    }

    NBL_PARAMETER_INTEGER W;
    NBL_PARAMETER_VECTOR K;
    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT y;
};

// Gives the key before the width, both before the connections.
class KEYED_TOP : public NBL_GENERATOR {
public:
    KEYED_TOP() : NBL_GENERATOR(nullptr, "keyed_top", ""), a(this, "a", 8), y(this, "y", 8) {}

    void rtl_body(std::ostream &out) override
    {
        KEYED_XOR *sub = new KEYED_XOR(this);
        sub->K = std::string("0x5");
        sub->W = 8;
        sub->a = a;
        y = sub->y;
        dump_hdl(out);
    }

    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT y;
};

class SliceTest : public ::testing::Test {
protected:
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }

    // Generates `gen` as file in the scratch folder with every port used;
    // true when the result is 0 without an error message.
    bool generate(NBL_GENERATOR &gen, const std::string &file, const std::vector<const char *> &ports)
    {
        EXPECT_TRUE(gen.init_param_list_from_string(
            ("TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=" + file).c_str(), false));
        for (const char *port : ports)
            gen.set_port_to_used(port);
        gen.generate_subdesign(std::cout);
        std::string errors;
        for (auto &m : read_messages(gen))
            if (m.type == "ERROR")
                errors += m.text + "\n";
        EXPECT_EQ(errors, "");
        EXPECT_EQ(gen.generator_result(), 0) << read_file(scratch.file(file));
        return errors.empty() && gen.generator_result() == 0;
    }

    hdl_testing::ScratchDir scratch;
};

TEST_F(SliceTest, CellArraysConnectedSliceBySliceComputeBitByBit)
{
    SLICED_CELLS gen;
    ASSERT_TRUE(generate(gen, "sliced_cells.v", {"a", "b", "s", "y_soft", "y_cascade", "y_lcell", "y_sum", "y_mux"}));
    hdl_testing::OperatorTest test;
    test.design.top = "sliced_cells";
    test.design.inputs = {Port::vec("a", BITS), Port::vec("b", BITS), Port::vec("s", BITS)};
    test.design.outputs = {Port::vec("y_soft", BITS), Port::vec("y_cascade", BITS), Port::vec("y_lcell", BITS),
                           Port::vec("y_sum", BITS), Port::vec("y_mux", BITS)};
    test.model = [](const std::vector<Bits> &in) {
        const std::uint64_t a = in[0].to_u64(), b = in[1].to_u64(), s = in[2].to_u64();
        const Bits pass(BITS, a);
        return std::vector<Bits>{pass, pass, pass, pass, Bits(BITS, (a & ~s) | (b & s))};
    };
    test.random_vectors = 48;
    const std::string text = read_file(scratch.file("sliced_cells.v"));
    hdl_testing::CheckResult result = hdl_testing::check_verilog(
        test, {scratch.file("sliced_cells.v"), std::string(TEST_SOURCE_DIR) + "/tests/models/nbl_mux_primitives.v"},
        scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result << text;
}

// The key waits for its width, which the parent gives after it; once the
// width is settled the key is the sub-design's value, not a late
// assignment.
TEST_F(SliceTest, ASubDesignsVectorTakesItsValueWhenItsWidthParameterIsGiven)
{
    KEYED_TOP gen;
    ASSERT_TRUE(generate(gen, "keyed_top.v", {"a", "y"}));
    hdl_testing::OperatorTest test;
    test.design.top = "keyed_top";
    test.design.inputs = {Port::vec("a", 8)};
    test.design.outputs = {Port::vec("y", 8)};
    test.model = [](const std::vector<Bits> &in) { return std::vector<Bits>{Bits(8, in[0].to_u64() ^ 0x5)}; };
    test.random_vectors = 16;
    hdl_testing::CheckResult result = hdl_testing::check_verilog(test, {scratch.file("keyed_top.v")}, scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result << read_file(scratch.file("keyed_top.v"));
}

}  // namespace
