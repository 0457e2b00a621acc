// Settings of the channels that no HDL tool needs to see, checked on the
// written Verilog of one-channel blocks: the protocol-dependent defaults of
// the transmit PCS's idle delay and the receive PCS's rate matching.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "p3gxb_netlist_testing.h"
#include "tzl_mrv_p3gxb.h"

namespace test_p3gxb_channel_edges {

struct EDGE_ROW {
    const char *name;
    std::string parameters;
    std::vector<std::string> ports;
    std::vector<std::string> checks;  // as p3gxb_testing::check_design reads them
};

void PrintTo(const EDGE_ROW &row, std::ostream *os) { *os << row.name; }

const std::vector<EDGE_ROW> EDGE_ROWS = {
    // Unassigned, the idle delay follows the protocol; assigned, even to its
    // declared default, it holds whatever the protocol.
    {"BistIdleDelayAndSettings", "protocol=bist", {},
     {"transmit_pcs0.elec_idle_delay=3", "receive_pcs0.pcs_integer_f=1", "receive_pcs0.pcs_integer_g=0",
      "receive_pcs0.pcs_integer_i=15", "receive_pcs0.pcs_string_c=\"false\"", "receive_pcs0.rate_match_fifo=\"false\"",
      "receive_pcs0.rate_match_back_to_back=\"true\""}},
    {"PrbsIdleDelay", "protocol=prbs", {}, {"transmit_pcs0.elec_idle_delay=3", "receive_pcs0.pcs_integer_g=0"}},
    {"GigeIdleDelayAssignedAtDefault", "protocol=gige,tx_elec_idle_delay=3", {},
     {"transmit_pcs0.elec_idle_delay=3"}},
    {"SrioIdleDelay", "protocol=srio", {},
     {"transmit_pcs0.elec_idle_delay=6", "receive_pcs0.pcs_integer_i=0", "receive_pcs0.pcs_integer_h=14",
      "receive_pcs0.pcs_string_c=\"true\"", "receive_pcs0.pcs_string_d=\"false\""}},
    // GigE without rate matching: the FIFO off, back to back, the receive
    // clock out of the PCS.
    {"GigeRateMatchOff", "protocol=gige,rx_rate_match_fifo_mode_manual_control=none", {"rx_clkout"},
     {"receive_pcs0.rate_match_fifo=\"false\"", "receive_pcs0.rate_match_back_to_back=\"true\"",
      "@rx_clkout[0]=rx_clkout_wire[0]", "@rx_clkout_wire[0]=wire_receive_pcs0_clkout"}},
    // Rate matching in a basic block: back to back as assigned, and "true"
    // when not assigned (not the declared default).
    {"BasicRateMatchBackToBackAssigned", "protocol=basic,rx_rate_match_fifo_mode=normal,rx_rate_match_back_to_back=false",
     {}, {"receive_pcs0.rate_match_fifo=\"true\"", "receive_pcs0.rate_match_back_to_back=\"false\""}},
    {"BasicRateMatchBackToBackUnassigned", "protocol=basic,rx_rate_match_fifo_mode=cascaded", {},
     {"receive_pcs0.rate_match_back_to_back=\"true\""}},
};

class P3gxbChannelEdges : public GeneratorRowTest<EDGE_ROW> {
protected:
    hdl_testing::ScratchDir m_dir;
};

TEST_P(P3gxbChannelEdges, WrittenAsTheSettingsSay)
{
    const EDGE_ROW &row = GetParam();
    TZL_MRV_P3GXB gen(nullptr, "", 0);
    std::vector<std::string> ports = {"pll_inclk", "tx_datain", "rx_dataout"};
    ports.insert(ports.end(), row.ports.begin(), row.ports.end());
    std::string text = generate_top(gen, m_dir, std::string("edge_") + row.name + ".v",
                                    "device_family=Pendra IV," + row.parameters, ports);
    ASSERT_EQ(gen.generator_result(), 0) << ::testing::PrintToString(messages_of(gen));
    p3gxb_testing::check_design(
        p3gxb_testing::with_channels({"mossik_hssi_calibration_block cal_blk0", "mossik_hssi_cmu cent_unit0",
                                      "mrvpll_pll pll0"},
                                     1),
        p3gxb_testing::read_verilog_design(text), text, row.checks);
}

INSTANTIATE_TEST_SUITE_P(Rows, P3gxbChannelEdges, ::testing::ValuesIn(EDGE_ROWS), RowName());

}  // namespace test_p3gxb_channel_edges
