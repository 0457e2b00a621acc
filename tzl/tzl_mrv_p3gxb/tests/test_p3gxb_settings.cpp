// The settings the transceiver block derives from its parameters, one row
// of parameter text (and used ports) per case, each with the values that
// the rules give, written by hand.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "tzl_mrv_p3gxb.h"
#include "tzl_mrv_p3gxb_settings.h"

namespace test_p3gxb_settings {

// A setting by name, as text ("1"/"0" for flags).
std::string setting_text(const P3GXB_SETTINGS &s, const std::string &name)
{
    using GET = std::function<std::string(const P3GXB_SETTINGS &)>;
    // The table below is built once and outlives this call, so the flag entries capture this
    // helper by copy; a captured reference would dangle from the second lookup on. The macros turn
    // the member's own name into the key, so renaming a member of P3GXB_SETTINGS means renaming it
    // in the table and in the rows that expect it.
    auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
    static const std::map<std::string, GET> table = {
#define P3GXB_TEXT(member) {#member, [](const P3GXB_SETTINGS &x) { return std::string(x.member); }}
#define P3GXB_INT(member) {#member, [](const P3GXB_SETTINGS &x) { return std::to_string(x.member); }}
#define P3GXB_FLAG(member) {#member, [flag](const P3GXB_SETTINGS &x) { return flag(x.member); }}
        P3GXB_FLAG(gige_rate_match_off), P3GXB_TEXT(rx_rate_match_fifo_mode_sel), P3GXB_TEXT(rx_use_clkout_sel),
        P3GXB_INT(effective_dprio_mode), P3GXB_FLAG(dprio_mode_bit2), P3GXB_FLAG(pipestatetransdone_used),
        P3GXB_FLAG(dprio_mode_bit1), P3GXB_FLAG(dprio_enabled), P3GXB_FLAG(pll_reconfig_enabled),
        P3GXB_FLAG(bond_x4), P3GXB_FLAG(bond_x2), P3GXB_INT(tx_serialization_factor), P3GXB_TEXT(bonded_double_data),
        P3GXB_TEXT(tx_clock_distribution), P3GXB_TEXT(tx_self_test_clock_distribution),
        P3GXB_FLAG(rx_bit_reversal_used), P3GXB_TEXT(tx_bonding_mode), P3GXB_INT(channels_per_quad),
        P3GXB_FLAG(rx_byte_order_pld_ctrl_used), P3GXB_TEXT(tx_termination_text), P3GXB_TEXT(tx_protocol_mode),
        P3GXB_TEXT(tx_disparity_mode), P3GXB_TEXT(tx_clock_select), P3GXB_TEXT(protocol_name),
        P3GXB_TEXT(rx_protocol_mode), P3GXB_TEXT(rx_bonding_mode), P3GXB_TEXT(rx_use_align_state_machine_sel),
        P3GXB_INT(rx_align_pattern_length_sel), P3GXB_TEXT(rx_align_pattern_sel),
        P3GXB_INT(rx_align_loss_sync_error_num_sel), P3GXB_INT(rx_num_align_code_groups_sel),
        P3GXB_TEXT(rx_rate_match_back_to_back_sel), P3GXB_TEXT(gige_mode), P3GXB_INT(rx_rate_match_pattern_size_sel),
        P3GXB_INT(rx_num_align_cons_good_data_sel), P3GXB_INT(rx_num_align_cons_pat_sel),
        P3GXB_TEXT(rx_8b_10b_mode_sel), P3GXB_TEXT(rx_rate_match_mode), P3GXB_TEXT(rx_cdr_clock_select),
        P3GXB_TEXT(rx_clock_select), P3GXB_TEXT(rx_core_clock_select), P3GXB_TEXT(rx_rate_match_clock_select),
        P3GXB_FLAG(rx_local_refclk_used), P3GXB_FLAG(rx_bond_x4), P3GXB_FLAG(rx_bond_x2),
        P3GXB_FLAG(pll_fs_resolution), P3GXB_FLAG(pcie_indv_without_rate_match), P3GXB_FLAG(tx_clkout_per_channel),
        P3GXB_INT(rx_serialization_factor), P3GXB_INT(rx_byte_width), P3GXB_FLAG(rx_factor8_or_bit2),
        P3GXB_TEXT(rx_termination_text), P3GXB_INT(tx_byte_width), P3GXB_TEXT(tx_reverse_loopback_or_pcie),
        P3GXB_TEXT(rx_parallel_loopback_or_bist), P3GXB_TEXT(serial_loopback), P3GXB_FLAG(use_central_xgm),
        P3GXB_INT(equalizer_dc_gain_code), P3GXB_INT(pll_m), P3GXB_INT(pll_d),
#undef P3GXB_TEXT
#undef P3GXB_INT
#undef P3GXB_FLAG
        {"rx_ppm_settings",
         [](const P3GXB_SETTINGS &x) {
             // The list is joined into one text so that a row can state it as a single value. The
             // comparison then covers the values, their order and their count together: the
             // defaults must give exactly "7,11,13,5".
             std::string all;
             // The comma goes in front of a number unless the text is still empty. Since a number
             // adds at least one character, that is true just for the first: 7 gives "7", then 11
             // gives "7,11", and no comma is left at the end.
             for (int v : x.rx_ppm_setting)
                 all += (all.empty() ? "" : ",") + std::to_string(v);
             return all;
         }},
    };
    // The lookup is exact and sensitive to letter case, unlike the parameter values, which rows
    // may give in upper case.
    auto found = table.find(name);
    // An unknown name comes back as a text instead of throwing. A misspelt setting in a row
    // therefore fails its comparison, with the wrong name in the message, and the remaining
    // expectations of that row still run.
    return found == table.end() ? "no setting " + name : found->second(s);
}

// One case of the table. The rows are brace-initialised by position, so reordering or inserting a
// field here means changing the rows as well.
struct SETTINGS_ROW {
    // Shown by PrintTo when the test framework prints the row, so it should say which rule the
    // case is about.
    const char *name;
    // Comma-separated name=value pairs that replace defaults. The test puts the device family and
    // the joining comma in front, so the text starts directly with a name; an empty text leaves
    // everything else at its default.
    std::string parameters;
    // Ports marked as used once the parameters are read. They can change a result by themselves:
    // TxClkoutPort and TxClkoutCoreClockShared have the same parameters, but with tx_clkout used
    // tx_clkout_per_channel is 1, and without it 0.
    std::vector<std::string> ports;
    // Setting name and expected text. A row checks just the settings it names, so a change in
    // another one goes unnoticed there. The form of the text depends on the member: flags read "1"
    // or "0", while text members hold words such as "true" and "false". Hence gige_rate_match_off
    // is expected as "0" but gige_mode as "true".
    std::vector<std::pair<std::string, std::string>> expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of SETTINGS_ROW. Without it a failing row would be printed as raw bytes rather than by its name.
void PrintTo(const SETTINGS_ROW &row, std::ostream *os) { *os << row.name; }

// Many rows work in contrast with a neighbour that differs in one parameter, so change them
// together. The mode bits count from 0: mode 20 is 10100 in binary, so bit 2 is set and bit 1 is
// clear; mode 15 is 01111 and sets both; mode 32 is 100000 and sets neither, yet still counts as
// enabled. Calibration turns mode 0 into 1 but leaves an explicit 32 as it is.
const std::vector<SETTINGS_ROW> SETTINGS_ROWS = {
    // Defaults: gige with manual rate-match control "normal", 8-bit
    // channels without 8b/10b, no reconfiguration, individual channels.
    {"Defaults", "", {},
     {{"gige_rate_match_off", "0"}, {"rx_rate_match_fifo_mode_sel", "none"}, {"rx_use_clkout_sel", "true"},
      {"effective_dprio_mode", "0"}, {"dprio_enabled", "0"}, {"tx_serialization_factor", "8"},
      {"rx_serialization_factor", "8"}, {"channels_per_quad", "4"}, {"tx_bonding_mode", "none"},
      {"tx_clock_distribution", "local"}, {"tx_self_test_clock_distribution", "central"},
      {"tx_termination_text", "OCT 100 Ohms"}, {"rx_termination_text", "OCT 100 Ohms"},
      {"rx_rate_match_back_to_back_sel", "true"}, {"gige_mode", "true"}, {"rx_rate_match_pattern_size_sel", "20"},
      {"rx_rate_match_mode", "normal"}, {"rx_8b_10b_mode_sel", "normal"}, {"rx_ppm_settings", "7,11,13,5"},
      {"rx_clock_select", "recovered clock"}, {"rx_rate_match_clock_select", "recovered clock"},
      {"rx_local_refclk_used", "0"}, {"tx_clkout_per_channel", "1"}, {"tx_clock_select", "core_clk"},
      {"rx_core_clock_select", "core clock"}, {"rx_byte_width", "4"}, {"tx_byte_width", "4"},
      {"use_central_xgm", "0"}, {"bonded_double_data", "false"}, {"pll_m", "0"}, {"pll_d", "0"}}},
    // Reconfiguration modes and their bits.
    {"CalibrationMakesModeOne", "reconfig_calibration=true", {},
     {{"effective_dprio_mode", "1"}, {"dprio_enabled", "1"}, {"dprio_mode_bit1", "0"}, {"dprio_mode_bit2", "0"},
      {"pll_reconfig_enabled", "0"}}},
    {"ModeThirtyTwoHasNoBits", "reconfig_dprio_mode=32,reconfig_calibration=true", {},
     {{"effective_dprio_mode", "32"}, {"dprio_enabled", "1"}, {"pll_reconfig_enabled", "0"},
      {"dprio_mode_bit1", "0"}, {"dprio_mode_bit2", "0"}, {"pipestatetransdone_used", "0"}}},
    {"ModeTwenty", "reconfig_dprio_mode=20,protocol=basic", {},
     {{"dprio_mode_bit2", "1"}, {"dprio_mode_bit1", "0"}, {"pll_reconfig_enabled", "1"},
      {"pipestatetransdone_used", "1"}, {"rx_bit_reversal_used", "1"}, {"rx_byte_order_pld_ctrl_used", "1"},
      {"rx_factor8_or_bit2", "1"}, {"rx_local_refclk_used", "1"}, {"use_central_xgm", "0"}}},
    {"ModeFifteenIsNotPllReconfiguration", "reconfig_dprio_mode=15", {},
     {{"dprio_mode_bit1", "1"}, {"dprio_mode_bit2", "1"}, {"pll_reconfig_enabled", "0"}}},
    {"PcieModeTwoUsesStateTransition", "protocol=pcie,reconfig_dprio_mode=2", {},
     {{"pipestatetransdone_used", "1"}, {"dprio_mode_bit1", "1"}, {"dprio_mode_bit2", "0"}}},
    {"PcieModeOneDoesNot", "protocol=pcie,reconfig_dprio_mode=1", {}, {{"pipestatetransdone_used", "0"}}},
    // Serialization factors: 32 bits count on the transmit side only.
    {"ThirtyTwoBitsWithout8b10b", "tx_channel_width=32,rx_channel_width=32,rx_dwidth_factor=4", {},
     {{"tx_serialization_factor", "8"}, {"rx_serialization_factor", "10"}, {"rx_byte_width", "8"},
      {"rx_factor8_or_bit2", "0"}}},
    {"EightB10bMakesTen", "tx_channel_width=16,tx_8b_10b_mode=normal,rx_channel_width=20,tx_dwidth_factor=4", {},
     {{"tx_serialization_factor", "10"}, {"rx_serialization_factor", "10"}, {"tx_byte_width", "4"},
      {"rx_byte_width", "10"}}},
    // Bonding.
    {"IqtxrxclkIndividualHasOneChannelPerQuad", "pll_pfd_fb_mode=IqTxRxClk", {}, {{"channels_per_quad", "1"}}},
    {"IqtxrxclkBondedX4", "pll_pfd_fb_mode=iqtxrxclk,tx_channel_bonding=x4", {},
     {{"channels_per_quad", "4"}, {"tx_bonding_mode", "x4"}, {"tx_clock_distribution", "central"},
      {"bond_x4", "1"}, {"rx_bonding_mode", "none"}}},
    {"X2BondingDoubleData", "tx_channel_bonding=x2,rx_channel_bonding=x2,rx_use_double_data_mode=true", {},
     {{"channels_per_quad", "2"}, {"bond_x2", "1"}, {"rx_bond_x2", "1"}, {"bonded_double_data", "true"},
      {"tx_bonding_mode", "x2"}, {"rx_bonding_mode", "x2"}, {"rx_rate_match_clock_select", "recovered clock"}}},
    {"DoubleDataWithoutBonding", "tx_use_double_data_mode=true", {}, {{"bonded_double_data", "false"}}},
    {"UnbundledReceiveX4", "rx_channel_bonding=x4_unbundled", {},
     {{"rx_bond_x4", "1"}, {"bond_x4", "0"}, {"rx_bonding_mode", "none"}}},
    // Terminations: "off" is not in the list but has its text.
    {"TerminationTexts", "transmitter_termination=OCT_150_OHMS,receiver_termination=off", {},
     {{"tx_termination_text", "OCT 150 Ohms"}, {"rx_termination_text", "off"}}},
    {"OtherTerminationIsOneHundred", "transmitter_termination=oct_200_ohms,receiver_termination=oct_100_ohms", {},
     {{"tx_termination_text", "OCT 100 Ohms"}, {"rx_termination_text", "OCT 100 Ohms"}}},
    // Protocol overrides.
    {"Pcie", "protocol=pcie,rx_rate_match_back_to_back=true", {},
     {{"tx_protocol_mode", "pipe"}, {"rx_protocol_mode", "pipe"}, {"tx_disparity_mode", "new"},
      {"rx_use_align_state_machine_sel", "true"}, {"rx_align_pattern_length_sel", "10"},
      {"rx_align_pattern_sel", "0101111100"}, {"rx_align_loss_sync_error_num_sel", "17"},
      {"rx_num_align_code_groups_sel", "0"}, {"rx_rate_match_back_to_back_sel", "false"}, {"gige_mode", "false"},
      {"rx_rate_match_pattern_size_sel", "10"}, {"rx_num_align_cons_good_data_sel", "16"},
      {"rx_num_align_cons_pat_sel", "4"}, {"rx_8b_10b_mode_sel", "none"}, {"rx_rate_match_mode", "none"},
      {"pcie_indv_without_rate_match", "1"}, {"tx_reverse_loopback_or_pcie", "true"}}},
    {"XauiInUpperCase", "protocol=XAUI,rx_rate_match_fifo_mode=none", {},
     {{"tx_protocol_mode", "xaui"}, {"rx_protocol_mode", "xaui"}, {"rx_clock_select", "master clock"},
      {"rx_cdr_clock_select", "recovered clock"}, {"rx_rate_match_clock_select", "local reference clock"},
      {"rx_local_refclk_used", "0"}, {"use_central_xgm", "1"}, {"rx_align_loss_sync_error_num_sel", "4"},
      {"rx_num_align_code_groups_sel", "0"}, {"rx_num_align_cons_good_data_sel", "4"},
      {"rx_num_align_cons_pat_sel", "4"}, {"rx_8b_10b_mode_sel", "normal"}, {"rx_rate_match_mode", "normal"},
      {"tx_disparity_mode", "none"}}},
    {"GigeRateMatchOff", "protocol=gige,rx_rate_match_fifo_mode_manual_control=none,rx_rate_match_fifo_mode=normal,"
                         "rx_use_clkout=false",
     {},
     {{"gige_rate_match_off", "1"}, {"rx_rate_match_fifo_mode_sel", "none"}, {"rx_use_clkout_sel", "true"},
      {"rx_rate_match_mode", "none"}, {"rx_align_loss_sync_error_num_sel", "4"},
      {"rx_num_align_code_groups_sel", "1"}, {"rx_num_align_cons_pat_sel", "3"}}},
    {"GigeRateMatchManualNormal", "protocol=gige,rx_rate_match_fifo_mode_manual_control=normal,rx_use_clkout=false",
     {},
     {{"gige_rate_match_off", "0"}, {"rx_use_clkout_sel", "false"}, {"rx_rate_match_mode", "normal"}}},
    {"BasicKeepsItsOwnSettings",
     "protocol=basic,rx_align_pattern_length=16,rx_align_pattern=1100,rx_align_loss_sync_error_num=3,"
     "rx_num_align_code_groups_in_ordered_set=2,rx_rate_match_pattern_size=40,rx_num_align_cons_good_data=5,"
     "rx_num_align_cons_pat=6,rx_8b_10b_mode=cascaded,rx_rate_match_fifo_mode=generic,rx_use_align_state_machine=false,"
     "tx_transmit_protocol=pipe,rx_datapath_protocol=xaui,rx_rate_match_back_to_back=false,tx_force_disparity_mode=TRUE",
     {},
     {{"rx_align_pattern_length_sel", "16"}, {"rx_align_pattern_sel", "1100"}, {"rx_align_loss_sync_error_num_sel", "3"},
      {"rx_num_align_code_groups_sel", "2"}, {"rx_rate_match_pattern_size_sel", "40"},
      {"rx_num_align_cons_good_data_sel", "5"}, {"rx_num_align_cons_pat_sel", "6"}, {"rx_8b_10b_mode_sel", "cascaded"},
      {"rx_rate_match_mode", "generic"}, {"rx_use_align_state_machine_sel", "false"}, {"tx_protocol_mode", "pipe"},
      {"rx_protocol_mode", "xaui"}, {"rx_rate_match_back_to_back_sel", "false"}, {"tx_disparity_mode", "new"},
      {"gige_mode", "false"}, {"rx_rate_match_clock_select", "local reference clock"}, {"rx_local_refclk_used", "1"}}},
    {"UnassignedBackToBackIsTrue", "protocol=srio", {}, {{"rx_rate_match_back_to_back_sel", "true"}}},
    {"PrbsAlignsWithTheStateMachine", "protocol=prbs", {}, {{"rx_use_align_state_machine_sel", "true"}}},
    {"PipeIsNamedPcie", "protocol=pipe", {},
     {{"protocol_name", "pcie"}, {"tx_protocol_mode", "basic"}, {"rx_use_align_state_machine_sel", "false"}}},
    {"UnknownProtocolTakesTheElseBranches", "protocol=fibre,tx_transmit_protocol=xaui", {},
     {{"protocol_name", "fibre"}, {"tx_protocol_mode", "xaui"}, {"rx_rate_match_mode", "none"},
      {"rx_8b_10b_mode_sel", "none"}, {"gige_mode", "false"}}},
    {"CpriCoreClock", "protocol=cpri", {}, {{"rx_core_clock_select", "int clock"}}},
    // Clocks and loopbacks.
    {"ParallelLoopback", "loopback_mode=plb", {},
     {{"rx_cdr_clock_select", "local reference clock"}, {"rx_clock_select", "local reference clock"},
      {"rx_parallel_loopback_or_bist", "true"}, {"rx_local_refclk_used", "1"}, {"serial_loopback", "false"}}},
    {"BistSelfTest", "protocol=bist,rx_enable_self_test_mode=true,tx_enable_self_test_mode=true", {},
     {{"rx_clock_select", "local reference clock"}, {"rx_parallel_loopback_or_bist", "true"},
      {"rx_core_clock_select", "int clock"}, {"tx_clock_select", "int_clk"},
      {"tx_self_test_clock_distribution", "local"}, {"rx_local_refclk_used", "1"}}},
    {"SerialAndReverseLoopbacks", "loopback_mode=slb,hip_enable=true", {},
     {{"serial_loopback", "true"}, {"tx_reverse_loopback_or_pcie", "false"}, {"tx_clock_select", "int_clk"},
      {"rx_core_clock_select", "int clock"}}},
    {"ReverseParallelLoopback", "loopback_mode=rplb,tx_phfiforegmode=true", {},
     {{"tx_reverse_loopback_or_pcie", "true"}, {"tx_clock_select", "int_clk"}}},
    // The rate-match FIFO clock with bonding.
    {"RateMatchWithBonding", "rx_rate_match_fifo_mode=normal,rx_channel_bonding=x4", {},
     {{"rx_rate_match_clock_select", "digital reference clock"}, {"rx_local_refclk_used", "1"}}},
    // A transmit clock out per channel: each test that decides.
    {"TxClkoutPort", "tx_use_coreclk=true", {"tx_clkout"}, {{"tx_clkout_per_channel", "1"}}},
    {"TxClkoutCoreClockShared", "tx_use_coreclk=true", {}, {{"tx_clkout_per_channel", "0"}}},
    {"TxClkoutIqtxrxclk", "tx_use_coreclk=true,pll_pfd_fb_mode=iqtxrxclk", {}, {{"tx_clkout_per_channel", "1"}}},
    {"TxClkoutReconfigurationClock", "tx_use_coreclk=true,reconfig_dprio_mode=2,tx_reconfig_clk_scheme=indv_clk_source",
     {},
     {{"tx_clkout_per_channel", "1"}}},
    {"TxClkoutTransmitOnly", "tx_use_coreclk=true,operation_mode=tx,loopback_mode=plb", {},
     {{"tx_clkout_per_channel", "0"}}},
    {"TxClkoutReceiveLocalClock", "tx_use_coreclk=true,loopback_mode=plb", {}, {{"tx_clkout_per_channel", "1"}}},
    {"TxClkoutCpriLocalClock", "tx_use_coreclk=true,loopback_mode=plb,protocol=cpri", {},
     {{"tx_clkout_per_channel", "0"}}},
    {"TxClkoutReceiveReconfiguration", "tx_use_coreclk=true,reconfig_dprio_mode=2,protocol=cpri", {},
     {{"tx_clkout_per_channel", "1"}}},
    {"TxClkoutReceiveReconfigurationOwnClock",
     "tx_use_coreclk=true,reconfig_dprio_mode=2,protocol=cpri,rx_reconfig_clk_scheme=indv_clk_source", {},
     {{"tx_clkout_per_channel", "0"}}},
    {"TxClkoutReceiveCoreClock", "tx_use_coreclk=true,loopback_mode=plb,rx_use_coreclk=true", {},
     {{"tx_clkout_per_channel", "0"}}},
    {"TxClkoutPcieWithoutRateMatch", "tx_use_coreclk=true,protocol=pcie", {}, {{"tx_clkout_per_channel", "1"}}},
    // Central deskew from reconfiguration mode bit 2 with x4 bonding.
    {"CentralXgmFromModeFour", "reconfig_dprio_mode=4,rx_channel_bonding=x4", {}, {{"use_central_xgm", "1"}}},
    // Mapped integers, the ppm table, fs resolution.
    {"DcGainOne", "equalizer_dcgain_setting=1,enable_0ppm=true,sim_en_pll_fs_res=true", {},
     {{"equalizer_dc_gain_code", "3"}, {"rx_ppm_settings", "0,0,6,0"}, {"pll_fs_resolution", "1"}}},
    {"DcGainTwo", "equalizer_dcgain_setting=2", {}, {{"equalizer_dc_gain_code", "6"}}},
    {"DcGainFive", "equalizer_dcgain_setting=5", {}, {{"equalizer_dc_gain_code", "0"}}},
    // The PLL factors: the number at the start of the text.
    {"PllFactorsLeadingNumbers", "pll_multiply_by=25x,pll_divide_by=-3", {}, {{"pll_m", "25"}, {"pll_d", "-3"}}},
    {"PllFactorsWithoutNumber", "pll_multiply_by=x5,pll_divide_by=+4", {}, {{"pll_m", "0"}, {"pll_d", "4"}}},
};

// Binds the row type to the parameter that GetParam returns. It adds no state of its own, so what
// a row needs is set up inside the test body.
class P3gxbSettings : public GeneratorRowTest<SETTINGS_ROW> {};

// Runs once per row, in a fixed order: read the parameters, mark the ports, derive the settings,
// convert the PLL factors, compare. The derivation reads the generator as it stands at that
// moment, so whatever a row sets has to be in place before it.
TEST_P(P3gxbSettings, DerivedAsTheRulesSay)
{
    const SETTINGS_ROW &row = GetParam();
    // A new generator for each row, so that neither parameters nor used ports carry over from the
    // row before.
    TZL_MRV_P3GXB gen(nullptr, "", 0);
    // The device family is given for every row, including the one for the defaults, so "Defaults"
    // means the defaults of everything but this parameter.
    std::string text = "device_family=Pendra IV";
    // The comma is added only when something follows it. Defaults thus passes
    // "device_family=Pendra IV" with no trailing comma, while CpriCoreClock passes
    // "device_family=Pendra IV,protocol=cpri".
    if (!row.parameters.empty())
        text += "," + row.parameters;
    // A fatal check: if the text is not accepted, the settings would come from a partly filled
    // generator and the mismatches below would hide the real cause. The message shows the complete
    // text.
    ASSERT_TRUE(gen.init_param_list_from_string(text.c_str(), false)) << text;
    // An unknown port name also ends the row here, because the expected values hold just for the
    // ports being used.
    for (const std::string &port : row.ports)
        ASSERT_TRUE(gen.set_port_to_used(port.c_str())) << port;
    P3GXB_SETTINGS settings = p3gxb_derive_settings(gen);
    // The PLL factors need this second step on the settings already derived, and it must come
    // before the comparison, since rows expect pll_m and pll_d too. "25x" gives 25, "-3" gives -3
    // and "x5" gives 0.
    p3gxb_convert_pll_factors(gen, settings);
    // The check is non-fatal, so one run reports every wrong setting of the row, each with its
    // name.
    for (const auto &expected : row.expected)
        EXPECT_EQ(setting_text(settings, expected.first), expected.second) << expected.first;
}

// Without this line the test above would have no rows to run. A row added to the table is picked
// up with no change here; GoogleTest requires the names of the resulting tests to be unique.
INSTANTIATE_TEST_SUITE_P(Rows, P3gxbSettings, ::testing::ValuesIn(SETTINGS_ROWS), RowName());

// Letter case and texts: only ASCII letters fold, and the whole text counts.
TEST(P3gxbSettingsText, CaseFoldingAndLeadingIntegers)
{
    // The upper-case text may stand on either side: here it is the first argument, in the next
    // check the second.
    EXPECT_TRUE(p3gxb_is("IQTXRXCLK", "iqtxrxclk"));
    EXPECT_TRUE(p3gxb_is("x4", "X4"));
    // Blanks are not trimmed, so a trailing one makes the texts differ.
    EXPECT_FALSE(p3gxb_is("x4 ", "x4"));
    // A common beginning is not enough. If it were, "x4" would also match "x4_unbundled", which
    // the rows treat as a different bonding.
    EXPECT_FALSE(p3gxb_is("x", "x4"));
    EXPECT_FALSE(p3gxb_is("", "none"));
    // Leading blanks and tabs are skipped, one sign is taken, and reading stops at the first
    // character that is not a digit, so "1.5" gives 1 without rounding. With no digits the result
    // is 0, which a caller cannot tell from a written 0. Values too large for an int stop at its
    // limits instead of wrapping. The lower limit is written as -2147483647 - 1 because 2147483648
    // alone does not fit an int.
    for (const auto &c : std::vector<std::pair<const char *, int>>{{"UNUSED", 0},
                                                                 {"  7", 7},
                                                                 {"\t-12abc", -12},
                                                                 {"+", 0},
                                                                 {"99999999999", 2147483647},
                                                                 {"-99999999999", -2147483647 - 1},
                                                                 {"1.5", 1}})
        EXPECT_EQ(p3gxb_leading_integer(c.first), c.second) << c.first;
}

} // namespace test_p3gxb_settings
