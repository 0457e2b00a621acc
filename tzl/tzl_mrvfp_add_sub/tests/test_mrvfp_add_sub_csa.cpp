// The adder stages of the floating-point adder/subtractor, built by a test
// generator around carry_select_adder: the form, the instance and register
// names and the Pendra II option, and Icarus Verilog against integer
// arithmetic at the stage's depth.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "nbl_dffe.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_mrvfp_add_sub.h"

using hdl_testing::Bits;
using hdl_testing::Port;

namespace {

// Each CASES row drives one adder stage through a structural check and a simulation. CSA_HARNESS
// overrides rtl_body so that carry_select_adder builds the logic between its ports; the
// parameterized test compares the adders and registers found in the generator with the row, then
// simulates the written Verilog. stage_test describes that simulation and takes its expected
// outputs from reference, so both must keep the input order a, b, ci, add_sub, with the optional
// ones following the row's use_ flags. The last test overrides rtl_body once more to pass bad
// arguments and expects generation to end in an error.
struct CSA_CASE {
    const char *name;
    int column;  // 0 N-O-S .. 11 W-B-A
    const char *stage;
    int pipeline;
    int width;
    const char *direction;  // "ADD", "SUB" or "UNUSED" (add_sub decides)
    bool increment;         // datab is zero above its lower half
    bool use_add_sub, use_cin, use_cout;
    // What the tables make of it.
    int depth;
    // Both lists are compared with sorted names, so a row must give them in ascending order.
    std::vector<std::string> adders;     // instance names; "" for the framework's own name
    std::vector<std::string> registers;  // instance names
};

void PrintTo(const CSA_CASE &c, std::ostream *os) { *os << c.name; }

// An odd width gives the extra bit to the lower half: 25 splits into 13 and 12.
int lower_width(const CSA_CASE &c) { return (c.width + 1) / 2; }

// A generator whose netlist is one adder stage between ports a, b (only its
// lower half with the increment flag), cin and the generator's add_sub, and
// outputs s and cout.
class CSA_HARNESS : public TZL_MRVFP_ADD_SUB {
public:
    explicit CSA_HARNESS(const CSA_CASE &c)
        : m_case(c), a(this, "a", c.width), b(this, "b", c.increment ? lower_width(c) : c.width), ci(this, "ci", 0),
          s(this, "s", c.width), co(this, "co", 0)
    {
    }

    void rtl_body(std::ostream &out) override
    {
        // The rows all generate with DEVICE_FAMILY=Korvel, so the table column is set here by
        // hand, before build_pipeline_table runs. Column 8 gives wide_mantissa 1, family_index 1
        // and area_optimized 0.
        const CSA_CASE &c = m_case;
        wide_mantissa = c.column / 6;
        family_index = (c.column % 6) / 2;
        area_optimized = c.column % 2;
        build_pipeline_table();
        NBL_WIRE *a_w = new NBL_WIRE(this, "csa_a_w", c.width);
        NBL_WIRE *b_w = new NBL_WIRE(this, "csa_b_w", c.width);
        NBL_WIRE *s_w = new NBL_WIRE(this, "csa_s_w", c.width);
        NBL_WIRE *op_w = new NBL_WIRE(this, "csa_op_w", 0);
        NBL_WIRE *ci_w = new NBL_WIRE(this, "csa_ci_w", 0);
        NBL_WIRE *co_w = new NBL_WIRE(this, "csa_co_w", 0);
        *a_w = a;
        // Port b has just the lower half's bits here, so the rest of the operand must be driven
        // with zeros: at width 25, bits 12 to 0 come from b and bits 24 to 13 are 0.
        if (c.increment) {
            int l = lower_width(c);
            b_w->range(l - 1, 0) = b;
            b_w->range(c.width - 1, l) = 0;
        } else {
            *b_w = b;
        }
        *op_w = add_sub;
        *ci_w = ci;
        // A null wire tells the stage that the operand or output is not connected, which is a
        // different case from a wire tied to a constant.
        carry_select_adder(c.stage, c.width, c.direction, "SIGNED", c.pipeline, c.increment, a_w, b_w,
                           c.use_add_sub ? op_w : nullptr, c.use_cin ? ci_w : nullptr, s_w,
                           c.use_cout ? co_w : nullptr);
        s = *s_w;
        // co_w was not handed to the adder when the row has no carry out, so it would have no
        // driver to pass on.
        if (c.use_cout)
            co = *co_w;
        dump_hdl(out);
    }

private:
    // A copy, because rtl_body reads the row only later, when generate_top runs the generator.
    CSA_CASE m_case;

public:
    NBL_PORT_INPUT a;
    NBL_PORT_INPUT b;
    NBL_PORT_INPUT ci;
    NBL_PORT_OUTPUT s;
    NBL_PORT_OUTPUT co;
};

// The depth is the stage's own latency, not the PIPELINE value: increment_depth0 has pipeline 7
// and depth 0. A row that names registers keeps its delay in them, and its adders are then
// expected to be combinational.
const CSA_CASE CASES[] = {
    // Single adders: area columns, a narrow adder, an adder never split.
    {"single_area_depth0_sub", 1, "man_add_sub", 2, 28, "SUB", false, false, true, true, 0, {""}, {}},
    {"single_area_depth1_add", 1, "man_add_sub", 7, 28, "ADD", false, false, true, true, 1, {""}, {}},
    {"single_pendra_area_depth2_dynamic", 3, "man_add_sub", 12, 20, "UNUSED", false, true, false, true, 2, {""}, {}},
    {"single_width_12_in_speed_column", 0, "man_add_sub", 7, 12, "SUB", false, false, false, true, 1, {""}, {}},
    {"single_never_split", 0, "exp_amb", 9, 14, "SUB", false, false, false, false, 1, {""}, {}},
    // Three adders.
    {"three_depth0_sub_no_cin", 0, "man_add_sub", 2, 13, "SUB", false, false, false, true, 0,
     {"man_add_sub_lower", "man_add_sub_upper0", "man_add_sub_upper1"}, {}},
    {"three_depth1_dynamic", 0, "man_2comp_res", 9, 28, "UNUSED", false, true, true, true, 1,
     {"man_2comp_res_lower", "man_2comp_res_upper0", "man_2comp_res_upper1"}, {}},
    {"three_pendra_depth2_add", 2, "man_add_sub", 14, 28, "ADD", false, false, true, true, 2,
     {"man_add_sub_lower", "man_add_sub_upper0", "man_add_sub_upper1"}, {}},
    {"three_depth1_sub_no_cout", 4, "man_2comp_res", 7, 27, "SUB", false, false, true, false, 1,
     {"man_2comp_res_lower", "man_2comp_res_upper0", "man_2comp_res_upper1"}, {}},
    // The increment form, and the three adders it becomes at depth 2.
    {"increment_depth0", 0, "man_res_rounding_add_sub", 7, 26, "ADD", true, false, true, true, 0,
     {"man_res_rounding_add_sub_lower", "man_res_rounding_add_sub_upper1"}, {}},
    {"increment_depth1_no_cout", 0, "man_res_rounding_add_sub", 12, 26, "ADD", true, false, false, false, 1,
     {"man_res_rounding_add_sub_lower", "man_res_rounding_add_sub_upper1"},
     {"man_res_rounding_add_sub_result_reg"}},
    {"increment_pendra_depth1_cout", 2, "man_res_rounding_add_sub", 11, 25, "ADD", true, false, true, true, 1,
     {"man_res_rounding_add_sub_lower", "man_res_rounding_add_sub_upper1"},
     {"man_res_rounding_add_sub_cout_reg", "man_res_rounding_add_sub_result_reg"}},
    {"increment_depth2_takes_three_adders", 8, "man_res_rounding_add_sub", 13, 26, "ADD", true, false, true, true, 2,
     {"man_res_rounding_add_sub_lower", "man_res_rounding_add_sub_upper0", "man_res_rounding_add_sub_upper1"}, {}},
};

// dataa + datab + cin, or dataa + NOT datab + cin when subtracting, cin
// counting 0 (adding) or 1 (subtracting) when not connected; the sum and
// its carry out.
std::vector<Bits> reference(const CSA_CASE &c, const std::vector<Bits> &in)
{
    // Index of the first optional input. It advances only past inputs that are connected, so
    // add_sub is in[2] without cin and in[3] with it.
    size_t k = 2;
    std::uint64_t a = in[0].to_u64();
    std::uint64_t b = in[1].to_u64();
    // -1 marks an unconnected carry in, whose value depends on the direction and so is settled
    // below.
    int cin = c.use_cin ? static_cast<int>(in[k++].to_u64()) : -1;
    bool add = c.use_add_sub ? in[k++].to_u64() != 0 : std::string(c.direction) != "SUB";
    // Widths must stay below 64 so that the shift is defined and the carry out still fits above
    // the sum.
    std::uint64_t mask = (std::uint64_t(1) << c.width) - 1;
    // Subtraction adds the complement, so a carry out of 1 means no borrow. At width 12 without
    // cin, 5 - 3 is 5 + 0xFFC + 1 = 0x1002: sum 2, carry 1.
    std::uint64_t addend = add ? b : ~b & mask;
    std::uint64_t sum = a + addend + static_cast<std::uint64_t>(cin >= 0 ? cin : (add ? 0 : 1));
    std::vector<Bits> out = {Bits(static_cast<unsigned>(c.width), sum & mask)};
    if (c.use_cout)
        out.push_back(Bits(1, (sum >> c.width) & 1));
    return out;
}

hdl_testing::OperatorTest stage_test(const CSA_CASE &c)
{
    unsigned w = static_cast<unsigned>(c.width);
    unsigned bw = c.increment ? static_cast<unsigned>(lower_width(c)) : w;
    hdl_testing::OperatorTest t;
    t.design.top = "csa";
    t.design.inputs = {Port::vec("a", w), Port::vec("b", bw)};
    if (c.use_cin)
        t.design.inputs.push_back(Port::bit("ci"));
    if (c.use_add_sub)
        t.design.inputs.push_back(Port::bit("add_sub"));
    t.design.outputs = {Port::vec("s", w)};
    if (c.use_cout)
        t.design.outputs.push_back(Port::bit("co"));
    t.design.clock = "clock";
    t.design.latency = static_cast<unsigned>(c.depth);
    // A stage of depth 0 is combinational, so enable, stalls and clears apply only to deeper ones.
    // The cleared values follow the order of the outputs, s and then co.
    if (c.depth > 0) {
        t.design.clock_enable = "clk_en";
        t.design.clear = "aclr";
        t.stalls = {4, 50, 51, 52, 180};
        t.clears = {90, 91};
        t.cleared = {Bits(w, 0)};
        if (c.use_cout)
            t.cleared.push_back(Bits(1, 0));
    }
    // The row is captured by value so that the model does not depend on the caller's reference.
    t.model = [c](const std::vector<Bits> &in) { return reference(c, in); };
    // Carries through either half, borrows, and each half at its extremes.
    std::uint64_t ones = (std::uint64_t(1) << w) - 1;
    // Differs from ones in the increment form, where b is narrower than a; the b patterns are held
    // within it.
    std::uint64_t b_ones = (std::uint64_t(1) << bw) - 1;
    std::uint64_t lower = (std::uint64_t(1) << lower_width(c)) - 1;
    // At width 28, lower is 0x3FFF: lower + 1 carries across the split into 0x4000, while ones + 1
    // runs through both halves and out of the top.
    for (std::uint64_t a : {std::uint64_t(0), ones, lower, ones ^ lower, std::uint64_t(1) << (w - 1)})
        for (std::uint64_t b : {std::uint64_t(0), std::uint64_t(1), b_ones, lower & b_ones}) {
            std::vector<Bits> v = {Bits(w, a), Bits(bw, b)};
            // The control bits are derived from a and b. When both are present they come out
            // opposite, because extra is 0 for the first and 1 for the second.
            for (int extra = 0; extra < (c.use_cin ? 1 : 0) + (c.use_add_sub ? 1 : 0); ++extra)
                v.push_back(Bits(1, (a ^ b ^ static_cast<std::uint64_t>(extra)) & 1));
            t.corner_cases.push_back(v);
            // Repeats the operands with each control bit inverted, so every operand pair is tried
            // with both values of each control.
            if (c.use_cin || c.use_add_sub) {
                std::vector<Bits> flipped = v;
                for (size_t k = 2; k < flipped.size(); ++k)
                    flipped[k] = Bits(1, flipped[k].to_u64() ^ 1);
                t.corner_cases.push_back(flipped);
            }
        }
    t.random_vectors = 300;
    return t;
}

class MrvfpAddSubCarrySelect : public GeneratorRowTest<CSA_CASE> {};

TEST_P(MrvfpAddSubCarrySelect, BuildsTheFormOfTheTablesAndAddsAtItsDepth)
{
    const CSA_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    CSA_HARNESS gen(c);
    // clock, clk_en and aclr are listed for every row, even at depth 0; whether an adder really
    // takes the clock is checked on the adder itself.
    std::vector<std::string> ports = {"a", "b", "s", "clock", "clk_en", "aclr"};
    if (c.use_cin)
        ports.push_back("ci");
    if (c.use_add_sub)
        ports.push_back("add_sub");
    if (c.use_cout)
        ports.push_back("co");
    std::string text = generate_top(gen, dir, "csa.v", "DEVICE_FAMILY=Korvel", ports);
    // Stops here on failure, since the checks below would read a netlist that was not completed.
    ASSERT_EQ(gen.generator_result(), 0) << text << testing::PrintToString(messages_of(gen));

    // The adders: names, depth, and the Pendra II option on pipelined ones.
    std::vector<std::string> adders, registers;
    // The registry mixes all kinds of elements, so the casts pick out the adders and the
    // flip-flops and pass over the rest.
    for (auto &entry : gen.get_element_registry()) {
        if (auto *adder = dynamic_cast<TZL_LPM_ADD_SUB *>(entry.second)) {
            std::string name = adder->get_instance_name();
            // rfind from position 0 is a prefix test. A name that does not begin with the stage is
            // the framework's own and is recorded as "", so the rows need not spell it out.
            adders.push_back(name.rfind(c.stage, 0) == 0 ? name : "");
            int depth = adder->LPM_PIPELINE.get_value(true);
            // With separate registers the delay is theirs, and each adder must have depth 0;
            // otherwise each adder carries the full depth.
            EXPECT_EQ(depth, c.registers.empty() ? c.depth : 0) << name;
            // Same column arithmetic as in the harness: columns 2, 3, 8 and 9. The option also
            // needs a pipelined adder, so increment_pendra_depth1_cout in column 2 still expects
            // OFF.
            bool pendra = (c.column % 6) / 2 == 1;
            EXPECT_EQ(adder->REGISTER_PACKING.get_value(true), pendra && depth > 0 ? "ON" : "OFF") << name;
            EXPECT_EQ(adder->clock.get_driver() != nullptr, depth > 0) << name;
        } else if (auto *reg = dynamic_cast<NBL_DFFE *>(entry.second)) {
            registers.push_back(reg->get_instance_name());
        }
    }
    // Sorting makes the comparison independent of the order in which the registry holds the
    // elements.
    std::sort(adders.begin(), adders.end());
    std::sort(registers.begin(), registers.end());
    EXPECT_EQ(adders, c.adders);
    EXPECT_EQ(registers, c.registers);

    // The structural checks come first, so they still count when the simulator is missing and the
    // rest is skipped.
    hdl_testing::OperatorTest t = stage_test(c);
    auto result = hdl_testing::check_verilog(t, files_with(dir.path(), ".v"), dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
}

INSTANTIATE_TEST_SUITE_P(Cases, MrvfpAddSubCarrySelect, ::testing::ValuesIn(CASES), RowName());

// A missing operand wire or stage name fails the assertion inside rtl_body,
// which ends the generation with an error file.
TEST(MrvfpAddSubCarrySelectFaults, NullOperandsAndUnknownStagesEndTheGeneration)
{
    // Each pass breaks one argument: the known stage gets a null dataa, and the unknown stage gets
    // valid wires.
    for (const char *stage : {"man_add_sub", "no_such_stage"}) {
        hdl_testing::ScratchDir dir;
        CSA_CASE c = {"fault", 0, stage, 7, 8, "ADD", false, false, false, false, 0, {}, {}};
        class FAULTY : public CSA_HARNESS {
        public:
            using CSA_HARNESS::CSA_HARNESS;
            void rtl_body(std::ostream &out) override
            {
                // The table must be filled before the lookup below, or the known stage would not
                // be found and would receive a valid wire instead of the null one.
                build_pipeline_table();
                NBL_WIRE *w = new NBL_WIRE(this, "w", 8);
                bool known = module_opt_table.count(stage_name) != 0;
                carry_select_adder(stage_name, 8, "ADD", "SIGNED", 7, false, known ? nullptr : w, w, nullptr,
                                   nullptr, w, nullptr);
                dump_hdl(out);
            }
            std::string stage_name;
        } gen(c);
        // Set after construction but in time, because rtl_body reads it only during generate_top.
        gen.stage_name = stage;
        std::string text = generate_top(gen, dir, "csa.v", "DEVICE_FAMILY=Korvel", {"a", "b", "s"});
        EXPECT_EQ(gen.generator_result(), 1) << stage;
        std::vector<std::string> messages = messages_of(gen);
        // Guards the access to messages[0] below.
        ASSERT_FALSE(messages.empty());
        const std::string failure = "ERROR: NBL_INTERNAL_ERROR: Assertion failure inside rtl_body at tzl_mrvfp_add_sub:";
        EXPECT_EQ(messages[0].rfind(failure, 0), 0u) << messages[0];
    }
    // The error count is static and outlives the generators, so the deliberate errors are cleared
    // before other tests run.
    NBL_MSG_HANDLER::reset_error_count();
}

}  // namespace
