// A netlist that places Brellin cells as the adder building block does,
// written by the framework as cell instances and simulated on the models.
#include <dirent.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "nbl_msg.h"
#include "nbl_range.h"
#include "tzl_korvelii.h"

using hdl_testing::Bits;
using hdl_testing::Port;

namespace {

// Used for the generator's ports, its cell count and the test's reference model, so they stay in
// step.
const int W = 4;

// Two operands through a chain of single cells with shared arithmetic.
class CELL_ADDER : public NBL_GENERATOR {
public:
    // The parent is null, as this is the top of the design; its name must match the design.top
    // given to the simulation.
    CELL_ADDER()
        : NBL_GENERATOR(nullptr, "cell_adder", ""), a(this, "a", W), b(this, "b", W), s(this, "s", W)
    {
    }

    void get_version(NBL_VERSION_MAP &versions) override { get_tzl_korvelii_version(versions); }

    // Creates one cell per bit, wires each to its lower neighbour, and writes the HDL last, once
    // all connections exist. For 5 + 3 the cells form the XOR 0110 and shares 0001; the shares
    // count one place higher, so 6 + 2 = 8.
    void rtl_body(std::ostream &out) override
    {
        std::vector<TZL_BRELLIN_LCELL_COMB *> cells;
        for (int i = 0; i < W; ++i) {
            // The bit number keeps the instance names distinct within the module.
            std::string text = "iname=cell" + std::to_string(i);
            TZL_BRELLIN_LCELL_COMB *cell = new TZL_BRELLIN_LCELL_COMB(this, text.c_str(), 0);
            nbl_assert_check(cell != nullptr, __LINE__, __FILE__);
            cell->TRUTH_TABLE = "0x0000C0C000003C3C";
            cell->SHARED_ARITH = "ON";
            cells.push_back(cell);
        }
        NBL_WIRE *sum = new NBL_WIRE(this, "sum_w", W);
        nbl_assert_check(sum != nullptr, __LINE__, __FILE__);
        for (int i = 0; i < W; ++i) {
            TZL_BRELLIN_LCELL_COMB &cell = *cells[static_cast<size_t>(i)];
            // Bit 0 has no lower neighbour, and a 1 on either chain input would add to the sum.
            if (i == 0) {
                cell.carry_in = 0;
                cell.share_in = 0;
            } else {
                cell.carry_in = cells[static_cast<size_t>(i - 1)]->carry_out;
                cell.share_in = cells[static_cast<size_t>(i - 1)]->share_out;
            }
            // Operand a goes to lut_b and b to lut_c, the two inputs this mask adds; the other
            // table inputs keep their default of 0.
            cell.lut_b = a[i];
            cell.lut_c = b[i];
            (*sum)[i] = cell.sum_out;
        }
        s = *sum;
        dump_hdl(out);
    }

    NBL_PORT_INPUT a;
    NBL_PORT_INPUT b;
    NBL_PORT_OUTPUT s;
};

// Runs the generator to write cell_adder.v, then simulates that file with the cell models against
// plain addition.
TEST(BrellinNetlist, FrameworkWrittenCellChainAddsInIcarus)
{
    hdl_testing::ScratchDir dir;
    // The error count is shared by the whole process, so it is cleared before the run and again at
    // the end.
    NBL_MSG_HANDLER::reset_error_count();
    CELL_ADDER gen;
    ASSERT_TRUE(gen.init_param_list_from_string(
        ("TZL_OUTPUT_DIRECTORY=" + dir.path() + "/,TZL_FILE=cell_adder.v").c_str(), false));
    for (const char *p : {"a", "b", "s"})
        gen.set_port_to_used(p);
    gen.generate_subdesign(std::cout);
    std::ifstream in(dir.file("cell_adder.v"));
    std::stringstream text;
    // Kept for the failure messages; the simulation reads the file itself.
    text << in.rdbuf();
    ASSERT_EQ(gen.generator_result(), 0) << text.str();
    hdl_testing::OperatorTest t;
    t.design.top = "cell_adder";
    t.design.inputs = {Port::vec("a", W), Port::vec("b", W)};
    t.design.outputs = {Port::vec("s", W)};
    t.model = [](const std::vector<Bits> &v) {
        // The carry out of the top cell goes nowhere, so 9 + 8 = 17 is expected as 1.
        return std::vector<Bits>{Bits(W, (v[0].to_u64() + v[1].to_u64()) & ((1u << W) - 1))};
    };
    t.random_vectors = 200;
    auto result = hdl_testing::check_verilog(
        t, {std::string(TEST_SOURCE_DIR) + "/tests/models/brellin_cells.v", dir.file("cell_adder.v")}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text.str();
    NBL_MSG_HANDLER::reset_error_count();
    // A static member that would otherwise carry over into later tests.
    NBL_ELEMENT::m_language = 0;
}

}  // namespace
