// The netlist simulator's view of the Korvel cell: table outputs of each
// cell and the value its register settles to.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mlib_integer.h"
#include "nbl_msg.h"
#include "nbl_simulator.h"
#include "tzl_korvel.h"

namespace {

struct MODEL_CASE {
    const char *mode;
    const char *mask;
    int a, b, c, sync_load;
    unsigned comb, carry, reg;
};

// Arithmetic "5A90": a XOR c and carry c AND (a = b); normal "F8F8":
// c OR (a AND b); a synchronous load takes lut_c, which is 0 here.
const MODEL_CASE CASES[] = {
    {"ARITHMETIC", "5A90", 1, 1, 1, 0, 0, 1, 0}, {"ARITHMETIC", "5A90", 1, 0, 0, 0, 1, 0, 1},
    {"ARITHMETIC", "5A90", 0, 0, 1, 0, 1, 1, 1}, {"NORMAL", "F8F8", 1, 1, 0, 0, 1, 0, 1},
    {"NORMAL", "F8F8", 1, 0, 0, 0, 0, 0, 0},     {"NORMAL", "F8F8", 0, 0, 1, 1, 1, 0, 0},
};

class KorvelLcellModel : public ::testing::TestWithParam<MODEL_CASE> {
protected:
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
};

TEST_P(KorvelLcellModel, SettlesToTheTableAndRegisterValues)
{
    const MODEL_CASE &m = GetParam();
    TZL_KORVEL_LCELL cell(nullptr, "SUM_LUTC_INPUT=CIN, SYNCH_MODE=ON", 0);
    cell.OPERATION_MODE = m.mode;
    cell.TRUTH_TABLE = m.mask;
    NBL_SIMULATOR sim(&cell, nullptr);
    sim.initialize();
    EXPECT_EQ(sim.get_port_value("reg_out").uint(), 0u);  // powers up at 0
    // Stimulus as a parent's simulation hands it over; the inputs left
    // undefined read their defaults (clock enabled, no clears or loads).
    sim.set_port_value("lut_a", MLIB_UINTEGER(static_cast<unsigned>(m.a), 1));
    sim.set_port_value("lut_b", MLIB_UINTEGER(static_cast<unsigned>(m.b), 1));
    sim.set_port_value("lut_c", MLIB_UINTEGER(0, 1));
    sim.set_port_value("carry_in", MLIB_UINTEGER(static_cast<unsigned>(m.c), 1));
    sim.set_port_value("sync_load", MLIB_UINTEGER(static_cast<unsigned>(m.sync_load), 1));
    EXPECT_TRUE(cell.evaluate_model(&sim));
    auto text = [&](const char *port) { return std::string(sim.get_port_value(port).as_bin_string()); };
    EXPECT_EQ(text("comb_out"), std::to_string(m.comb));
    EXPECT_EQ(text("carry_out"), std::to_string(m.carry));
    EXPECT_EQ(text("reg_out"), std::to_string(m.reg));
}

INSTANTIATE_TEST_SUITE_P(Cases, KorvelLcellModel, ::testing::ValuesIn(CASES));

}  // namespace
