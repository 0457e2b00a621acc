// Each transceiver atom and the PLL placed in a design, with settings of
// every kind and ranges of their widest ports connected, as the transceiver
// block places them: the Verilog runs in Icarus with the models, the VHDL in
// GHDL with the model libraries.
#include <string>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "nbl_msg.h"
#include "nbl_range.h"
#include "tzl_mossik.h"
#include "tzl_mrvpll.h"

namespace test_cell_instances {

// Places a PLL and six transceiver atoms in one design and runs the generated text with the
// simulation models of the cells. rtl_body creates the cells, sets parameters of several kinds,
// connects ports and ranges of ports, and then has the module written; generate_top starts this
// from each test. There is no bench around the design: the tests show that names, widths and
// parameter values fit the models in both languages, not that the cells compute particular values.
class CELLS_PARENT : public NBL_GENERATOR {
public:
    // data and out have the 10 bits of the channel_width set below, and the dprio ports have 400,
    // to match range(399, 0). Ports without a width are single wires.
    CELLS_PARENT()
        : NBL_GENERATOR(nullptr, "cells_parent", ""), clk(this, "clk"), data(this, "data", 10),
          dprio(this, "dprio", 400), lock(this, "lock"), out(this, "out", 10), dprio_out(this, "dprio_out", 400),
          aligned(this, "aligned")
    {
    }

    void rtl_body(std::ostream &o) override
    {
        // The iname parameter sets the instance name, which the Verilog test looks for in the
        // text.
        auto *pll = new TZL_MRVPLL(this, "iname=pll0", 0);
        pll->clk0_multiply_by = 5;
        pll->compensation_mode = "normal";
        // Only element 0 of the clock input is connected, which tries a port that is partly
        // driven.
        pll->inclk[0] = clk;
        lock = pll->locked;
        auto *cmu = new TZL_MOSSIK_HSSI_CMU(this, "iname=cent_unit0", 0);
        cmu->xaui_mode = "true";
        // An integer given to a vector parameter: the VHDL component takes the same value as the
        // bit string "00010".
        cmu->dprio_mode = 2;
        cmu->quad_number = 3;
        // The range covers bits 399 down to 0, all 400 bits of dprio.
        cmu->rx_pcs_dprio_in.range(399, 0) = dprio;
        cmu->quad_powerdown = clk;
        aligned = cmu->channel_aligned;
        auto *pcs = new TZL_MOSSIK_HSSI_RX_PCS(this, "iname=receive_pcs0", 0);
        pcs->protocol = "pcie";
        pcs->channel_width = 10;
        pcs->recovered_data = data;
        // Ten bits are cut from the output port to fit out; dprio_out below is connected whole,
        // without a range.
        out = pcs->dataout.range(9, 0);
        dprio_out = pcs->dprio_out;
        auto *tx_pma = new TZL_MOSSIK_HSSI_TX_PMA(this, "iname=transmit_pma0", 0);
        tx_pma->datain = data;
        auto *tx_pcs = new TZL_MOSSIK_HSSI_TX_PCS(this, "iname=transmit_pcs0", 0);
        tx_pcs->datain.range(9, 0) = data;
        auto *rx_pma = new TZL_MOSSIK_HSSI_RX_PMA(this, "iname=receive_pma0", 0);
        rx_pma->datain = clk;
        auto *cal = new TZL_MOSSIK_HSSI_CALIBRATION_BLOCK(this, "iname=cal_blk0", 0);
        cal->clk = clk;
        // Comes last, after every cell has been created and connected.
        dump_hdl(o);
    }

    NBL_PORT_INPUT clk;
    NBL_PORT_INPUT data;
    NBL_PORT_INPUT dprio;
    NBL_PORT_OUTPUT lock;
    NBL_PORT_OUTPUT out;
    NBL_PORT_OUTPUT dprio_out;
    NBL_PORT_OUTPUT aligned;
};

// The names must be those given in the constructor of CELLS_PARENT; both tests pass the whole list
// to generate_top.
const char *const PORTS[] = {"clk", "data", "dprio", "lock", "out", "dprio_out", "aligned"};

class CellInstances : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Runs after failed assertions and skips as well, so the VHDL setting of one test does not
        // reach the next.
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
    hdl_testing::ScratchDir m_dir;
};

TEST_F(CellInstances, VerilogRunsWithTheModels)
{
    CELLS_PARENT parent;
    std::string text = generate_top(parent, m_dir, "cells.v", "", {std::begin(PORTS), std::end(PORTS)});
    ASSERT_EQ(parent.generator_result(), 0) << ::testing::PrintToString(messages_of(parent));
    // The three spaces between module and instance name are part of the match, so a change in the
    // layout of instances fails here.
    for (const char *instance : {"mrvpll_pll   pll0", "mossik_hssi_cmu   cent_unit0", "mossik_hssi_rx_pcs   receive_pcs0",
                                 "mossik_hssi_calibration_block   cal_blk0"})
        EXPECT_NE(text.find(instance), std::string::npos) << instance << "\n" << text;
    // The generated text only instantiates the cells, so the model files that define their modules
    // are compiled with it.
    auto result = hdl_testing::run_icarus({m_dir.file("cells.v"), std::string(MOSSIK_MODELS_DIR) + "/mossik_atoms.v",
                                           std::string(MRVPLL_MODELS_DIR) + "/mrvpll.v"},
                                          "cells", m_dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.output;
}

TEST_F(CellInstances, VhdlRunsWithTheModelLibraries)
{
    CELLS_PARENT parent;
    std::string text =
        generate_top(parent, m_dir, "cells.vhd", "TZL_HDL_LANGUAGE=VHDL", {std::begin(PORTS), std::end(PORTS)});
    // The result is read while the language is still the one used for generation, and only then is
    // the language set back.
    int result_code = parent.generator_result();
    NBL_ELEMENT::m_language = 0;
    ASSERT_EQ(result_code, 0) << ::testing::PrintToString(messages_of(parent));
    const std::string mossik = MOSSIK_MODELS_DIR, pll = MRVPLL_MODELS_DIR;
    hdl_testing::Tools tools;
    // Within each library the component package stands before the entities, since a package must
    // be analysed before anything that uses it.
    tools.vhdl_libraries = {{"mossik", {mossik + "/mossik_components.vhd", mossik + "/mossik_atoms.vhd"}},
                            {"mrvpll", {pll + "/mrvpll_components.vhd", pll + "/mrvpll.vhd"}}};
    auto result = hdl_testing::run_ghdl({m_dir.file("cells.vhd")}, "cells", m_dir.path(), tools, "1ns");
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.output << text;
}

}  // namespace test_cell_instances
