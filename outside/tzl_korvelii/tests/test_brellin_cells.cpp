/*
 * Checks the Brellin logic and register cells in two ways: HDL simulation of the Verilog and VHDL
 * models, and the C++ evaluate_model methods run through NBL_SIMULATOR. Single-cell tests describe
 * a cell in a CELL_CASE whose expected function recomputes the outputs from the inputs, and
 * check_cell compares that with both models. The chain test joins cells in Verilog and compares
 * whole sums, so it also covers how carry and share pass between neighbours. The remaining tests
 * need no HDL models: they read widths, names, versions and parameter values, or set ports on a
 * simulator and evaluate a cell directly.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cell_support.h"
#include "hdl_testing.h"
#include "mlib_integer.h"
#include "nbl_simulator.h"
#include "tzl_korvelii.h"

namespace {

// TEST_SOURCE_DIR must be a string literal supplied by the build, since no header here is seen to
// define it as a path.
const std::string MODELS = std::string(TEST_SOURCE_DIR) + "/tests/models/";

// One truth table to test; name also selects the row of stated() and becomes the suffix of the
// test name.
struct MASK_CASE {
    const char *name;
    // Hexadecimal text with its 0x prefix, because the same string goes to the cell parameter and
    // is parsed into a number for the expected values.
    const char *mask;
    // True selects shared arithmetic, where the second addend is share_in instead of the inverted
    // upper table half.
    bool shared;
};

// Counter masks (cell 0 with and without cin, the other cells), adder masks
// (three and two operands) and the accumulator masks.
const MASK_CASE MASKS[] = {
    {"counter_lsb_cin", "0x0000FFFF0000FF00", false},  {"counter_lsb", "0x000000000000FF00", false},
    {"counter_bit", "0x0000FF000000FF00", false},      {"adder3", "0x0000fcc00000c33c", true},
    {"adder2", "0x0000C0C000003C3C", true},            {"accum_a", "0x000000000000AAAA", false},
    {"accum_add", "0x000033330000AAAA", false},        {"accum_add_sub", "0x000033CC0000AAAA", false},
    {"accum_b", "0x0000CCCC00000000", false},          {"accum_b_xor", "0x0000CCCC00005A5A", false},
};

// What the counter and adder chains rely on, from their behaviour: -1 where
// nothing is stated. Returns {sum addend pair as first + second, share_out}.
struct STATED {
    // The two addends are compared only as a sum, so a mask may deliver them in either order; a
    // first of -1 switches off both the sum and the share check.
    int first;
    int second;
    int share;
};

// Gives the arithmetic a mask has to perform in one bit position, independently of the table
// lookup, so that a wrong mask and a wrong index rule cannot agree by accident.
STATED stated(const std::string &name, int b, int c, int d, int f, int share_in)
{
    // Counting down adds 1 in each bit, which over four bits is 1111, or -1 modulo 16.
    if (name == "counter_bit")
        return {d, f ? 0 : 1, 0};  // counting up adds nothing, down adds 1
    if (name == "counter_lsb")
        return {d, 1, 0};  // adds 1 in both directions
    if (name == "counter_lsb_cin")
        return {d, 0, 0};  // the chain's carry-in does the counting
    // Three bits add up to their parity plus twice their majority: 1 + 1 + 1 = 3 gives 1 here and
    // a share of 1, which the next higher cell takes as its share_in.
    if (name == "adder3")
        return {b ^ c ^ d, share_in, (b & c) | (b & d) | (c & d)};
    if (name == "adder2")
        return {b ^ c, share_in, b & c};
    // The accumulator masks end here and are held only to the index rules.
    return {-1, -1, -1};
}

class BrellinCombTable : public ::testing::TestWithParam<MASK_CASE> {};

// Builds the expected outputs from the mask alone. The order of c.inputs fixes the meaning of
// in[0] to in[7], and the returned vector must follow the order of c.outputs.
TEST_P(BrellinCombTable, ModelFollowsTheIndexRules)
{
    MASK_CASE m = GetParam();
    // The prefix is cut off before parsing in base 16; the full mask needs 64 bits, hence stoull.
    unsigned long long table = std::stoull(std::string(m.mask).substr(2), nullptr, 16);
    std::string name = m.name;
    bool shared = m.shared;
    CELL_CASE c;
    c.cell = "brellin_lcell_comb";
    c.parameters = {table_parameter("truth_table", m.mask), string_parameter("shared_arith", shared ? "ON" : "OFF")};
    c.inputs = {"lut_a", "lut_b", "lut_c", "lut_d", "lut_e", "lut_f", "carry_in", "share_in"};
    c.outputs = {"comb_out", "sum_out", "carry_out", "share_out"};
    c.tied = {{"lut_g", 0}};
    // Captures by value, so the function stored in the case does not depend on references to these
    // locals.
    c.expected = [=](const std::vector<int> &in) {
        int a = in[0], b = in[1], cc = in[2], d = in[3], e = in[4], f = in[5], cin = in[6], sin = in[7];
        int index4 = 8 * d + 4 * cc + 2 * b + a;
        // The upper lookup for the second addend takes f where the lower one takes d. This lets a
        // counter cell hold its state bit on d and its direction on f.
        int index4f = 8 * f + 4 * cc + 2 * b + a;
        int first = table_bit(table, index4);
        // The upper half holds the inverse of the second addend. For counter_bit with d = 1 and
        // the other inputs 0, bit 8 gives first = 1 and bit 32 is 0, so second = 1; sum is then 0
        // and carry 1.
        int second = shared ? sin : 1 - table_bit(table, 32 + index4f);
        int share = shared ? table_bit(table, 32 + index4) : 0;
        STATED s = stated(name, b, cc, d, f, sin);
        if (s.first >= 0) {
            EXPECT_EQ(first + second, s.first + s.second) << name;
            EXPECT_EQ(share, s.share) << name;
        }
        // The plain lookup uses all six inputs, with f selecting the 32-bit half and e the 16-bit
        // quarter within it.
        int comb = table_bit(table, 32 * f + 16 * e + index4);
        int sum = first ^ second ^ cin;
        // A carry arises when both addends are 1, or when one of them is 1 and a carry comes in.
        int carry = (first & second) | (cin & (first | second));
        return std::vector<int>{comb, sum, carry, share};
    };
    check_cell(c, {MODELS + "brellin_cells.v"}, {MODELS + "brellin_cells.vhd"});
}

// GoogleTest wants parameter names that are unique and made of letters, digits and underscores, so
// new MASKS entries must keep to that.
INSTANTIATE_TEST_SUITE_P(Masks, BrellinCombTable, ::testing::ValuesIn(MASKS),
                         [](const ::testing::TestParamInfo<MASK_CASE> &info) { return info.param.name; });

// The register: sync_clear over sync_load (load_data) over data_in, one
// clock later.
TEST(BrellinLcellFf, RegisterTakesSyncControlsThenData)
{
    CELL_CASE c;
    c.cell = "brellin_lcell_ff";
    c.inputs = {"data_in", "sync_clear", "sync_load", "load_data"};
    c.outputs = {"reg_out"};
    c.clock = "clk_in";
    // With the enable held at 1 and the asynchronous controls at 0, the inputs of the case decide
    // every new value.
    c.tied = {{"clock_enable", 1}, {"async_clear", 0}, {"async_load", 0}};
    c.expected = [](const std::vector<int> &in) {
        // With data_in 1, sync_clear 0, sync_load 1 and load_data 0 the result is 0, as the load
        // wins over the data.
        return std::vector<int>{in[1] ? 0 : in[2] ? in[3] : in[0]};
    };
    check_cell(c, {MODELS + "brellin_cells.v"}, {MODELS + "brellin_cells.vhd"});
}

// Chains of cells as the netlists connect them: the three-operand adder
// with shared arithmetic, and the counter's up/down step with and without
// a carry-in, over every operand value of four bits.
const char *const CHAINS = R"(`timescale 1 ps / 1 ps
module adder3 (a, b, c, s);
	input [3:0] a, b, c;
	output [3:0] s;
	wire [4:0] carry, share;
	assign carry[0] = 1'b0;
	assign share[0] = 1'b0;
	genvar i;
	generate for (i = 0; i < 4; i = i + 1) begin : stage
		brellin_lcell_comb #(.truth_table(64'h0000fcc00000c33c), .shared_arith("ON")) u (
			.lut_a(1'b0), .lut_b(a[i]), .lut_c(b[i]), .lut_d(c[i]), .lut_e(1'b0), .lut_f(1'b0), .lut_g(1'b0),
			.carry_in(carry[i]), .share_in(share[i]), .sum_out(s[i]), .carry_out(carry[i + 1]),
			.share_out(share[i + 1]));
	end endgenerate
endmodule

module step (q, up, cin, use_cin, s, cout);
	input [3:0] q;
	input up, cin, use_cin;
	output [3:0] s;
	output cout;
	wire [4:0] carry;
	wire s_cin0, s_plain0, carry_cin1, carry_plain1;
	wire external_cin = use_cin ? cin : 1'b1;
	wire other_bits = ~external_cin | up;
	assign carry[0] = use_cin ? cin : 1'b0;
	assign cout = carry[4];
	brellin_lcell_comb #(.truth_table(64'h0000FFFF0000FF00)) lsb_cin (
		.lut_a(1'b0), .lut_b(1'b0), .lut_c(1'b0), .lut_d(q[0]), .lut_e(1'b0), .lut_f(up), .lut_g(1'b0),
		.carry_in(carry[0]), .share_in(1'b0), .sum_out(s_cin0), .carry_out(carry_cin1));
	brellin_lcell_comb #(.truth_table(64'h000000000000FF00)) lsb (
		.lut_a(1'b0), .lut_b(1'b0), .lut_c(1'b0), .lut_d(q[0]), .lut_e(1'b0), .lut_f(up), .lut_g(1'b0),
		.carry_in(carry[0]), .share_in(1'b0), .sum_out(s_plain0), .carry_out(carry_plain1));
	assign s[0] = use_cin ? s_cin0 : s_plain0;
	assign carry[1] = use_cin ? carry_cin1 : carry_plain1;
	genvar i;
	generate for (i = 1; i < 4; i = i + 1) begin : stage
		brellin_lcell_comb #(.truth_table(64'h0000FF000000FF00)) u (
			.lut_a(1'b0), .lut_b(1'b0), .lut_c(1'b0), .lut_d(q[i]), .lut_e(1'b0), .lut_f(other_bits), .lut_g(1'b0),
			.carry_in(carry[i]), .share_in(1'b0), .sum_out(s[i]), .carry_out(carry[i + 1]));
	end endgenerate
endmodule
)";

// Both designs come from the one chains.v, with design.top choosing the module. Results wrap at 16
// because the models keep four bits: 15 + 15 + 15 = 45 gives 13.
TEST(BrellinCombChains, AdderAndCounterStepGiveTheirSums)
{
    using hdl_testing::Bits;
    using hdl_testing::Port;
    hdl_testing::ScratchDir dir;
    std::string chains = dir.write("chains.v", CHAINS);
    {
        hdl_testing::OperatorTest t;
        t.design.top = "adder3";
        t.design.inputs = {Port::vec("a", 4), Port::vec("b", 4), Port::vec("c", 4)};
        t.design.outputs = {Port::vec("s", 4)};
        t.model = [](const std::vector<Bits> &in) {
            return std::vector<Bits>{Bits(4, (in[0].to_u64() + in[1].to_u64() + in[2].to_u64()) & 15)};
        };
        t.random_vectors = 400;
        auto result = hdl_testing::check_verilog(t, {MODELS + "brellin_cells.v", chains}, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result.report();
    }
    {
        hdl_testing::OperatorTest t;
        t.design.top = "step";
        t.design.inputs = {Port::vec("q", 4), Port::bit("up"), Port::bit("cin"), Port::bit("use_cin")};
        t.design.outputs = {Port::vec("s", 4)};
        // q + 1 up and q - 1 down; with a carry-in q + cin and q - cin.
        t.model = [](const std::vector<Bits> &in) {
            unsigned long long q = in[0].to_u64(), up = in[1].to_u64(), cin = in[2].to_u64(), use = in[3].to_u64();
            unsigned long long step = use ? cin : 1;
            // Adding 16 first keeps the difference from going below zero: q = 0 counting down
            // gives 0 + 16 - 1 = 15.
            return std::vector<Bits>{Bits(4, (up ? q + step : q + 16 - step) & 15)};
        };
        // The seven input bits make 128 cases: k holds q in bits 0 to 3, up in bit 4, cin in bit 5
        // and use_cin in bit 6, pushed in the order of design.inputs. Since this is exhaustive, no
        // random vectors are added.
        for (unsigned k = 0; k < 128; ++k)
            t.corner_cases.push_back({Bits(4, k & 15), Bits(1, (k >> 4) & 1), Bits(1, (k >> 5) & 1),
                                      Bits(1, (k >> 6) & 1)});
        t.random_vectors = 0;
        auto result = hdl_testing::check_verilog(t, {MODELS + "brellin_cells.v", chains}, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result.report();
    }
}

TEST(BrellinCells, ArrayPortsVersionAndEntityNames)
{
    // The count argument makes an array, which widens each port to one bit per cell.
    TZL_BRELLIN_LCELL_COMB comb(nullptr, nullptr, 4);
    EXPECT_EQ(comb.sum_out.get_width(), 4);
    TZL_BRELLIN_LCELL_FF ff(nullptr, 3);
    EXPECT_EQ(ff.reg_out.get_width(), 3);
    EXPECT_EQ(comb.get_entity_name(), "brellin_lcell_comb");
    EXPECT_EQ(ff.get_entity_name(), "brellin_lcell_ff");
    NBL_VERSION_MAP versions;
    ff.get_version(versions);
    EXPECT_EQ(versions["tzl_korvelii"], TZL_KORVELII_BUILD_STAMP);
    // The counter's text sets the two mode parameters; the mask is a 64-bit vector.
    TZL_BRELLIN_LCELL_COMB counter(nullptr, "SHARED_ARITH=OFF, EXTENDED_LUT=OFF, iname=counter_comb_bit", 2);
    counter.TRUTH_TABLE = "0x0000FF000000FF00";
    EXPECT_EQ(counter.TRUTH_TABLE.get_value().uint(), 0xFF00u);
    // The low word alone would not show that the upper half survived parsing; bit 40 is bit 8 of
    // that half, the lowest one set there.
    EXPECT_EQ(counter.TRUTH_TABLE.get_value().bit(40), 1u);
}

}  // namespace

namespace {

unsigned bit_of(NBL_SIMULATOR &sim, const char *port) { return sim.get_port_value(port).bit(0); }

// The netlist simulator's view: the three-operand adder cell with shared
// arithmetic, a counter cell counting down, and the register cell.
TEST(BrellinCellModels, SettleToTheCellFunctions)
{
    // The cell is evaluated by a direct call after its ports are set, so each expectation reads
    // what that one evaluation wrote.
    TZL_BRELLIN_LCELL_COMB adder;
    adder.TRUTH_TABLE = "0x0000fcc00000c33c";
    adder.SHARED_ARITH = "ON";
    NBL_SIMULATOR sim(&adder, nullptr);
    sim.initialize();
    for (const char *port : {"lut_b", "lut_c", "lut_d", "share_in"})
        sim.set_port_value(port, MLIB_UINTEGER(1, 1));
    sim.set_port_value("carry_in", MLIB_UINTEGER(0, 1));
    adder.evaluate_model(&sim);
    EXPECT_EQ(bit_of(sim, "sum_out"), 0u);  // 1 ^ 1 ^ 1 = 1, plus share_in 1
    EXPECT_EQ(bit_of(sim, "carry_out"), 1u);
    EXPECT_EQ(bit_of(sim, "share_out"), 1u);  // majority of b, c, d

    TZL_BRELLIN_LCELL_COMB counter(nullptr, "SHARED_ARITH=OFF, EXTENDED_LUT=OFF", 0);
    counter.TRUTH_TABLE = "0x0000FF000000FF00";
    NBL_SIMULATOR down(&counter, nullptr);
    down.initialize();
    down.set_port_value("lut_d", MLIB_UINTEGER(0, 1));
    down.set_port_value("lut_f", MLIB_UINTEGER(0, 1));
    down.set_port_value("carry_in", MLIB_UINTEGER(0, 1));
    counter.evaluate_model(&down);
    EXPECT_EQ(bit_of(down, "sum_out"), 1u);  // q 0 plus 1 while counting down
    EXPECT_EQ(bit_of(down, "carry_out"), 0u);

    // No clock edge is driven: evaluate_model yields the value the register settles to. Only
    // sync_load changes between the two evaluations, so the step from 0 to 1 shows the choice
    // between load_data and data_in.
    TZL_BRELLIN_LCELL_FF ff;
    NBL_SIMULATOR reg(&ff, nullptr);
    reg.initialize();
    EXPECT_EQ(bit_of(reg, "reg_out"), 0u);
    reg.set_port_value("data_in", MLIB_UINTEGER(1, 1));
    reg.set_port_value("sync_load", MLIB_UINTEGER(1, 1));
    reg.set_port_value("load_data", MLIB_UINTEGER(0, 1));
    ff.evaluate_model(&reg);
    EXPECT_EQ(bit_of(reg, "reg_out"), 0u);
    reg.set_port_value("sync_load", MLIB_UINTEGER(0, 1));
    ff.evaluate_model(&reg);
    EXPECT_EQ(bit_of(reg, "reg_out"), 1u);
}

}  // namespace
