// The transceiver block over a sample of its protocol, operation mode,
// bonding and reconfiguration matrix, and its width settings at their
// limits and one past them, alone and in pairs: each generation ends with
// result 0 or with refusals that name a setting and its value (never an
// internal error), every used output of a built design has a driver in
// Verilator's lint, and every built design compiles in Icarus with the
// atom and PLL models (every fourth in VHDL too, elaborated in GHDL with
// the model libraries).
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "nbl_msg.h"
#include "p3gxb_netlist_testing.h"
#include "tzl_mrv_p3gxb.h"

namespace test_p3gxb_sweep {

struct SWEEP_ROW {
    std::string settings;
    std::vector<std::string> refused;  // a setting named by an error ("name value V"); empty: built
};

// The outputs a board design reads, with the inputs that feed them.
const std::vector<std::string> PORTS = {
    "pll_inclk",        "tx_datain",       "rx_datain",        "rx_dataout",      "tx_dataout",
    "tx_ctrlenable",    "rx_patterndetect", "rx_syncstatus",   "rx_ctrldetect",   "rx_k1detect",
    "rx_clkout",        "tx_clkout",       "coreclkout",       "reconfig_togxb",  "reconfig_fromgxb",
    "rx_freqlocked",    "tx_datainfull",   "rx_dataoutfull",   "rx_analogreset",  "tx_digitalreset",
    "rx_digitalreset",  "cal_blk_clk"};

// The matrix, every fifth combination of protocol, mode, bonding and
// reconfiguration (the stride walks all four), on one quad: four channels,
// two with x2 bonding; the reset and clock ports as wide as the channels.
std::vector<SWEEP_ROW> matrix_rows()
{
    const char *const protocols[] = {"pcie", "gige", "basic", "bist", "prbs", "srio", "cpri", "xaui", "sdi_hd",
                                     "sdi_3g"};
    const char *const modes[] = {"rx", "tx", "duplex"};
    const char *const bondings[] = {"indv", "x2", "x4"};
    const char *const reconfigurations[] = {"reconfig_calibration=false", "reconfig_calibration=true"};
    std::vector<SWEEP_ROW> rows;
    int index = 0;
    for (const char *protocol : protocols)
        for (const char *mode : modes)
            for (const char *bonding : bondings)
                for (const char *reconfiguration : reconfigurations) {
                    if (index++ % 5 != 0)
                        continue;
                    const int channels = std::string(bonding) == "x2" ? 2 : 4;
                    std::ostringstream text;
                    text << "protocol=" << protocol << ",operation_mode=" << mode << ",tx_channel_bonding=" << bonding
                         << ",rx_channel_bonding=" << bonding << "," << reconfiguration
                         << ",number_of_channels=" << channels << ",tx_clkout_width=" << channels
                         << ",tx_digitalreset_port_width=" << channels << ",rx_digitalreset_port_width=" << channels
                         << ",pll_control_width=2";
                    // Central deskew takes quads of four channels.
                    std::vector<std::string> refused;
                    if (std::string(protocol) == "xaui" && channels == 2)
                        refused.push_back("channels per quad");
                    rows.push_back({text.str(), refused});
                }
    return rows;
}

// The width settings at their limits (built) and one past them (refused by
// name), alone and in pairs; the per-channel ports of four channels as wide
// as they take.
#define FOUR_WIDE ",tx_clkout_width=4,tx_digitalreset_port_width=4,rx_digitalreset_port_width=4"
const std::vector<SWEEP_ROW> EXTREME_ROWS = {
    {"tx_channel_width=40", {}},
    {"tx_channel_width=41", {"tx_channel_width value 41"}},
    {"tx_channel_width=1", {}},
    {"tx_channel_width=0", {"tx_channel_width value 0"}},
    {"rx_channel_width=40", {}},
    {"rx_channel_width=41", {"rx_channel_width value 41"}},
    {"rx_channel_width=1", {}},
    {"tx_dwidth_factor=4", {}},
    {"tx_dwidth_factor=5", {"tx_dwidth_factor value 5"}},
    {"rx_dwidth_factor=4", {}},
    {"rx_dwidth_factor=5", {"rx_dwidth_factor value 5"}},
    {"rx_word_aligner_num_byte=4", {}},
    {"rx_word_aligner_num_byte=5", {"rx_word_aligner_num_byte value 5"}},
    {"rx_word_aligner_num_byte=0", {"rx_word_aligner_num_byte value 0"}},
    {"reconfig_dprio_mode=4,tx_datainfull_width=44,rx_dataoutfull_width=64", {}},
    {"reconfig_dprio_mode=4,tx_datainfull_width=45", {"tx_datainfull_width value 45"}},
    {"reconfig_dprio_mode=4,rx_dataoutfull_width=65", {"rx_dataoutfull_width value 65"}},
    {"reconfig_dprio_mode=4,tx_datainfull_width=1,rx_dataoutfull_width=1", {}},
    {"reconfig_dprio_mode=4,rx_dataoutfull_width=0", {"rx_dataoutfull_width value 0"}},
    {"number_of_channels=4" FOUR_WIDE, {}},
    {"number_of_channels=5", {"number_of_channels value 5"}},
    {"protocol=pcie,hip_enable=true", {}},
    {"protocol=pcie,hip_enable=true,tx_channel_width=9", {"tx_channel_width value 9"}},
    {"protocol=srio,hip_enable=true", {"protocol value srio"}},
    // Pairs.
    {"tx_channel_width=40,tx_dwidth_factor=4,tx_flip_tx_in=true", {}},
    {"rx_channel_width=40,rx_dwidth_factor=4,rx_flip_rx_out=true", {}},
    {"tx_channel_width=4,tx_dwidth_factor=4,tx_flip_tx_in=true", {}},
    {"tx_channel_width=3,tx_dwidth_factor=4,tx_flip_tx_in=true", {"tx_dwidth_factor value 4"}},
    {"rx_channel_width=9,rx_dwidth_factor=2,rx_flip_rx_out=true", {"rx_channel_width value 9"}},
    {"tx_channel_width=41,tx_dwidth_factor=5", {"tx_channel_width value 41", "tx_dwidth_factor value 5"}},
    {"rx_channel_width=41,rx_word_aligner_num_byte=5", {"rx_channel_width value 41", "rx_word_aligner_num_byte value 5"}},
    {"rx_dwidth_factor=4,rx_word_aligner_num_byte=4,number_of_channels=4" FOUR_WIDE, {}},
    {"tx_channel_width=40,rx_channel_width=40,number_of_channels=4,tx_channel_bonding=x4,rx_channel_bonding=x4" FOUR_WIDE,
     {}},
    {"operation_mode=tx,rx_channel_width=41,rx_dwidth_factor=5", {}},
    {"operation_mode=rx,tx_channel_width=41,tx_dwidth_factor=5", {}},
    // Corners the matrix leaves out: bonding on one side only, loopbacks,
    // other reconfiguration modes, a quad a channel.
    {"number_of_channels=4,tx_channel_bonding=x4,rx_channel_bonding=indv" FOUR_WIDE, {}},
    {"number_of_channels=4,tx_channel_bonding=indv,rx_channel_bonding=x4" FOUR_WIDE, {}},
    {"loopback_mode=plb,tx_channel_width=40,rx_channel_width=40", {}},
    {"loopback_mode=precdr_rslb,operation_mode=duplex", {}},
    {"reconfig_dprio_mode=2,protocol=cpri,pll_control_width=2", {}},
    {"reconfig_dprio_mode=31,reconfig_pll_control_width=2", {}},
    {"pll_pfd_fb_mode=iqtxrxclk,number_of_channels=4,number_of_quads=4,pll_control_width=8,gxb_powerdown_width=4"
     FOUR_WIDE,
     {}},
};

class P3gxbSweep : public ::testing::Test {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }

    // Generates each row; refused rows are checked here, built ones
    // linted for undriven outputs one by one and compiled together.
    void sweep(const std::vector<SWEEP_ROW> &rows, const std::string &stem)
    {
        int built = 0;
        std::vector<std::string> files;
        std::string wrapper = "module " + stem + "_all;\n";
        for (size_t i = 0; i < rows.size(); ++i) {
            const SWEEP_ROW &row = rows[i];
            SCOPED_TRACE(row.settings);
            const std::string top = stem + std::to_string(i);
            TZL_MRV_P3GXB gen(nullptr, "", 0);
            generate_top(gen, m_dir, top + ".v", "device_family=Pendra IV," + row.settings, PORTS);
            const int result = gen.generator_result();
            const std::vector<std::string> messages = messages_of(gen);
            NBL_MSG_HANDLER::reset_error_count();
            for (const std::string &m : messages)
                EXPECT_EQ(m.find("INTERNAL"), std::string::npos) << m;
            if (!row.refused.empty()) {
                EXPECT_EQ(result, 1);
                for (const std::string &name : row.refused) {
                    bool named = false;
                    for (const std::string &m : messages)
                        named |= m.rfind("ERROR: ", 0) == 0 && m.find(name) != std::string::npos;
                    EXPECT_TRUE(named) << name << " in " << ::testing::PrintToString(messages);
                }
                continue;
            }
            ASSERT_EQ(result, 0) << ::testing::PrintToString(messages);
            files.push_back(m_dir.file(top + ".v"));
            wrapper += "  " + top + " d" + std::to_string(i) + "();\n";
            hdl_testing::LintResult lint;
            std::vector<std::string> undriven =
                undriven_outputs(files.back(), top, {p3gxb_testing::mossik_models(), p3gxb_testing::mrvpll_models()},
                                 m_dir.path(), lint);
            HDL_TESTING_SKIP_IF_MISSING(lint);
            EXPECT_TRUE(lint.ok) << lint.output;
            EXPECT_EQ(undriven, std::vector<std::string>{});
            if (built++ % 4 == 0)
                check_vhdl(row, top);
        }
        ASSERT_FALSE(files.empty());
        files.push_back(m_dir.write(stem + "_all.v", wrapper + "endmodule\n"));
        files.push_back(p3gxb_testing::mossik_models());
        files.push_back(p3gxb_testing::mrvpll_models());
        hdl_testing::Tools tools;
        auto compiled = hdl_testing::run_icarus(files, stem + "_all", m_dir.path(), tools);
        HDL_TESTING_SKIP_IF_MISSING(compiled);
        EXPECT_TRUE(compiled.ok) << compiled.output;
    }

    void check_vhdl(const SWEEP_ROW &row, const std::string &top)
    {
        TZL_MRV_P3GXB gen(nullptr, "", 0);
        generate_top(gen, m_dir, top + ".vhd", "device_family=Pendra IV,TZL_HDL_LANGUAGE=VHDL," + row.settings, PORTS);
        const int result = gen.generator_result();
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
        ASSERT_EQ(result, 0);
        hdl_testing::Tools tools;
        tools.vhdl_libraries = p3gxb_testing::model_libraries();
        auto elaborated = hdl_testing::run_ghdl({m_dir.file(top + ".vhd")}, top, m_dir.path(), tools, "1ns");
        HDL_TESTING_SKIP_IF_MISSING(elaborated);
        EXPECT_TRUE(elaborated.ok) << elaborated.output;
    }

    hdl_testing::ScratchDir m_dir;
};

TEST_F(P3gxbSweep, ProtocolModeBondingAndReconfigurationMatrix) { sweep(matrix_rows(), "matrix"); }

TEST_F(P3gxbSweep, WidthSettingsAtTheirLimitsAloneAndInPairs) { sweep(EXTREME_ROWS, "extreme"); }

}  // namespace test_p3gxb_sweep
