// The clock management units' reconfiguration inputs (data, load,
// disable): the split bits of reconfig_togxb when the port is used and the
// reconfiguration path is on; otherwise the idle values of an unused port
// (0, 0 and disabled), so that no unit reads a net that nothing drives.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "p3gxb_netlist_testing.h"
#include "tzl_mrv_p3gxb.h"

namespace test_p3gxb_reconfig_ties {

struct TIE_ROW {
    const char *name;
    std::string parameters;
    std::vector<std::string> ports;
    int quads;
    bool split;  // the units read the split wires of reconfig_togxb
};

void PrintTo(const TIE_ROW &row, std::ostream *os) { *os << row.name; }

const std::vector<TIE_ROW> TIE_ROWS = {
    {"CalibrationWithoutPort", "reconfig_calibration=true", {"cal_blk_clk", "reconfig_clk", "tx_dataout"}, 1, false},
    {"DprioModeWithoutPort", "reconfig_dprio_mode=2", {}, 1, false},
    {"TwoQuadsCalibrationWithoutPort",
     "reconfig_calibration=true,number_of_channels=8,number_of_quads=2,pll_control_width=2,gxb_powerdown_width=2",
     {"reconfig_fromgxb"}, 2, false},
    {"PathOffWithPort", "reconfig_dprio_mode=0", {"reconfig_togxb"}, 1, false},
    {"CalibrationWithPort", "reconfig_calibration=true", {"reconfig_togxb"}, 1, true},
    {"TwoQuadsDprioModeWithPort",
     "reconfig_dprio_mode=1,number_of_channels=8,number_of_quads=2,pll_control_width=2,gxb_powerdown_width=2",
     {"reconfig_togxb"}, 2, true},
};

class P3gxbReconfigTies : public GeneratorRowTest<TIE_ROW> {
protected:
    hdl_testing::ScratchDir m_dir;
};

TEST_P(P3gxbReconfigTies, UnitsReadThePortOrItsIdleValues)
{
    const TIE_ROW &row = GetParam();
    TZL_MRV_P3GXB gen(nullptr, "", 0);
    std::vector<std::string> ports = {"pll_inclk", "tx_datain", "rx_dataout", "rx_datain"};
    ports.insert(ports.end(), row.ports.begin(), row.ports.end());
    std::string text = generate_top(gen, m_dir, std::string("ties_") + row.name + ".v",
                                    "device_family=Pendra IV GX," + row.parameters, ports);
    ASSERT_EQ(gen.generator_result(), 0) << ::testing::PrintToString(messages_of(gen));
    NBL_MSG_HANDLER::reset_error_count();
    p3gxb_testing::DESIGN design = p3gxb_testing::read_verilog_design(text);
    struct INPUT {
        const char *port, *wire, *bit, *idle;
    };
    const INPUT inputs[] = {{"dprio_in", "reconfig_togxb_in", "reconfig_togxb[0]", "1'b0"},
                            {"dprio_disable", "reconfig_togxb_disable", "reconfig_togxb[1]", "1'b1"},
                            {"dprio_load", "reconfig_togxb_load", "reconfig_togxb[2]", "1'b0"}};
    for (int q = 0; q < row.quads; ++q) {
        const std::string unit = "cent_unit" + std::to_string(q);
        ASSERT_EQ(design.instances.count(unit), 1u) << text;
        for (const INPUT &input : inputs) {
            SCOPED_TRACE(unit + "." + input.port);
            const auto &connections = design.instances[unit].connections;
            auto found = connections.find(input.port);
            ASSERT_NE(found, connections.end());
            EXPECT_EQ(found->second, row.split ? input.wire : input.idle);
            if (row.split) {
                EXPECT_EQ(design.assigns[input.wire], input.bit);
            }
        }
    }
    // A split wire that no unit reads is not declared at all.
    if (!row.split) {
        for (const INPUT &input : inputs)
            EXPECT_EQ(text.find(std::string(input.wire) + ";"), std::string::npos) << input.wire;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, P3gxbReconfigTies, ::testing::ValuesIn(TIE_ROWS), RowName());

}  // namespace test_p3gxb_reconfig_ties
