// The declared interface of the transceiver block: every parameter and
// port in declaration order with its kind, value list, default, width
// expression and unconnected value; the widths the expressions give for a
// table of settings; values the free texts and the lists take; copies.
#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "nbl_msg.h"
#include "nbl_port.h"
#include "tzl_mrv_p3gxb.h"

namespace test_p3gxb_declaration {

// Runs of consecutive members of one description: "integer default",
// "string [value list] default", "input width default" (0 all zeros, 1 all
// ones, 2 high impedance, -1 none) and "output width".
struct RUN {
    // The first word is the kind and ends at the first space. expected_members puts the member's
    // name right after it and keeps the rest, leading space included, so the text must match
    // character for character what describe writes around the name.
    const char *description;
    // Names separated by spaces, in declaration order. A list spread over several string literals
    // needs a space at the end of each literal but the last: adjacent literals are joined with
    // nothing between them, and two names would become one.
    const char *names;
};

// The order of the runs is itself under test, so equal descriptions are not merged across a member
// of another kind; "integer 0" comes back several times. The parameter reconfig_pll_control_width
// stands among the ports, after ports whose widths use it. A width is the expression text where
// the port has one and a plain number otherwise, such as 0 for cal_blk_clk and 4 for
// reconfig_togxb. The last space in "string [] " must stay, since describe writes it ahead of the
// default.
const RUN RUNS[] = {
    {"integer 1",
     "number_of_channels"},
    {"string [rx|tx|duplex] duplex",
     "operation_mode"},
    {"string [pcie|gige|basic|bist|prbs|srio|cpri|xaui|sdi_hd|sdi_3g] gige",
     "protocol"},
    {"string [] ",
     "device_family"},
    {"integer 0",
     "starting_channel_number"},
    {"string [true|false] false",
     "enable_0ppm"},
    {"string [true|false] true",
     "use_calibration_block"},
    {"string [none|slb|plb|precdr_rslb|postcdr_rslb|rplb] none",
     "loopback_mode"},
    {"string [true|false] false",
     "reconfig_calibration"},
    {"integer 0",
     "reconfig_dprio_mode"},
    {"string [true|false] false",
     "sim_en_pll_fs_res hip_enable"},
    {"string [OCT_100_OHMS|OCT_150_OHMS] OCT_100_OHMS",
     "transmitter_termination"},
    {"string [true|false] false",
     "tx_use_double_data_mode"},
    {"string [none|normal|cascaded] none",
     "tx_8b_10b_mode"},
    {"string [true|false] false",
     "tx_force_disparity_mode tx_allow_polarity_inversion tx_enable_bit_reversal "
     "tx_enable_idle_selection"},
    {"integer 0",
     "vod_ctrl_setting preemphasis_ctrl_1stposttap_setting"},
    {"string [tristate|0.65v] 0.65v",
     "tx_common_mode"},
    {"string [off|low|medium|high] low",
     "tx_slew_rate"},
    {"integer 1",
     "tx_digitalreset_port_width"},
    {"string [indv|x4|x2] indv",
     "tx_channel_bonding"},
    {"string [true|false] false",
     "tx_use_coreclk"},
    {"string [basic|pipe|xaui] basic",
     "tx_transmit_protocol"},
    {"string [true|false] false",
     "tx_use_external_termination tx_enable_self_test_mode tx_bitslip_enable "
     "tx_phfiforegmode"},
    {"string [incremental|prbs7|prbs8|prbs10|prbs23|low frequency|mixed frequency|high frequency|cjpat|crpat] incremental",
     "tx_self_test_mode"},
    {"string [true|false] false",
     "tx_flip_tx_in tx_datapath_low_latency_mode tx_0ppm_core_clock"},
    {"string [tx_ch0_clk_source|indv_clk_source] tx_ch0_clk_source",
     "tx_reconfig_clk_scheme"},
    {"integer 3",
     "tx_elec_idle_delay"},
    {"integer 5000",
     "pll_inclk_period pll_inclk1_period"},
    {"string [UNUSED] UNUSED",
     "pll_multiply_by pll_divide_by effective_data_rate"},
    {"string [auto|low|medium|high] auto",
     "pll_bandwidth_type"},
    {"string [internal|iqtxrxclk] internal",
     "pll_pfd_fb_mode"},
    {"string [false|true] false",
     "pll_en_switchover"},
    {"integer 8",
     "tx_channel_width"},
    {"integer 1",
     "number_of_quads tx_clkout_width"},
    {"integer 2",
     "tx_dwidth_factor rx_dwidth_factor"},
    {"integer 1",
     "gxb_powerdown_width"},
    {"integer 22",
     "tx_datainfull_width"},
    {"integer 32",
     "rx_dataoutfull_width"},
    {"integer 1",
     "rx_word_aligner_num_byte pll_control_width number_of_rx_pll number_of_tx_pll"},
    {"string [DPRIO_ONLY] DPRIO_ONLY",
     "top_module_name"},
    {"input gxb_powerdown_width default 0",
     "gxb_powerdown"},
    {"input 0 default 0",
     "cal_blk_clk"},
    {"input pll_control_width default 0",
     "pll_powerdown"},
    {"input 0 default 0",
     "cal_blk_powerdown fixedclk reconfig_clk"},
    {"input 4 default 2",
     "reconfig_togxb"},
    {"input 4*number_of_quads default 1",
     "fixedclk_fast"},
    {"output 5*number_of_quads",
     "reconfig_fromgxb"},
    {"output number_of_quads",
     "rx_channelaligned"},
    {"input tx_channel_width*number_of_channels default 0",
     "tx_datain"},
    {"input tx_datainfull_width*number_of_channels default 0",
     "tx_datainfull"},
    {"input number_of_channels*tx_dwidth_factor default 0",
     "tx_ctrlenable tx_forcedisp tx_dispval"},
    {"input number_of_channels default 0",
     "tx_detectrxloop tx_forceelecidle"},
    {"input number_of_channels*2 default 0",
     "powerdn"},
    {"input number_of_channels default 0",
     "tx_phfiforeset tx_invpolarity tx_coreclk"},
    {"input tx_digitalreset_port_width default 0",
     "tx_digitalreset"},
    {"input number_of_channels default 0",
     "tx_forcedispcompliance tx_revparallellpbken tx_revseriallpbkin"},
    {"input number_of_channels*5 default 0",
     "tx_bitslipboundaryselect"},
    {"input pll_control_width default -1",
     "pll_inclk"},
    {"input number_of_rx_pll default 0",
     "pll_inclk1 pll_clkswitch"},
    {"input number_of_tx_pll default 0",
     "tx_pll_inclk1 tx_pll_clkswitch"},
    {"output pll_control_width",
     "pll_locked"},
    {"input reconfig_pll_control_width default 0",
     "pll_scanclk pll_scanclkena pll_configupdate"},
    {"input pll_control_width default 0",
     "pll_areset"},
    {"input reconfig_pll_control_width default 0",
     "pll_scandata"},
    {"output reconfig_pll_control_width",
     "pll_reconfig_done pll_scandataout"},
    {"integer 1",
     "reconfig_pll_control_width"},
    {"output number_of_channels",
     "tx_dataout"},
    {"output tx_clkout_width",
     "tx_clkout"},
    {"output number_of_channels",
     "tx_phfifooverflow tx_phfifounderflow tx_phase_comp_fifo_error tx_seriallpbkout "
     "hip_tx_clkout"},
    {"output number_of_quads",
     "coreclkout"},
    {"string [indv|x4|x2] indv",
     "rx_channel_bonding"},
    {"integer 8",
     "rx_channel_width"},
    {"string [true|false] false",
     "rx_use_double_data_mode"},
    {"integer 7",
     "rx_align_pattern_length"},
    {"string [0000000] 0000000",
     "rx_align_pattern"},
    {"string [true|false] false",
     "rx_bitslip_enable"},
    {"integer 1",
     "rx_align_loss_sync_error_num"},
    {"integer 0",
     "rx_num_align_code_groups_in_ordered_set"},
    {"integer 1",
     "rx_num_align_cons_good_data rx_num_align_cons_pat"},
    {"string [true|false] false",
     "rx_allow_align_polarity_inversion"},
    {"string [none|normal|cascaded] none",
     "rx_8b_10b_mode"},
    {"string [none|normal|cascaded|cascaded_generic|generic] none",
     "rx_rate_match_fifo_mode"},
    {"string [none|normal|cascaded|cascaded_generic|generic] normal",
     "rx_rate_match_fifo_mode_manual_control"},
    {"integer 4",
     "rx_run_length"},
    {"string [true|false] true",
     "rx_run_length_enable"},
    {"string [true|false] false",
     "rx_rate_match_reset_enable rx_datapath_low_latency_mode elec_idle_infer_enable "
     "rx_cdrctrl_enable rx_phfiforegmode rx_enable_bit_reversal"},
    {"string [true|false] true",
     "rx_use_clkout"},
    {"string [true|false] false",
     "rx_use_coreclk"},
    {"string [0] 0",
     "rx_byte_order_pattern"},
    {"integer 1",
     "rx_digitalreset_port_width"},
    {"string [true|false] false",
     "rx_force_signal_detect"},
    {"integer 3",
     "rx_signal_detect_threshold"},
    {"integer 0",
     "equalizer_dcgain_setting"},
    {"string [tristate|0.82v] 0.82v",
     "rx_common_mode"},
    {"string [OCT_100_OHMS|OCT_150_OHMS] OCT_100_OHMS",
     "receiver_termination"},
    {"string [true|false] false",
     "rx_use_external_termination"},
    {"integer 8",
     "rx_ppmselect"},
    {"integer 1",
     "equalization_setting"},
    {"string [true|false] false",
     "rx_disable_running_disp_in_word_align"},
    {"string [0] 0",
     "rx_byte_order_pad_pattern"},
    {"string [true|false] false",
     "rx_allow_pipe_polarity_inversion rx_enable_self_test_mode"},
    {"string [incremental|prbs7|prbs8|prbs10|prbs23|low frequency|mixed frequency|high frequency|cjpat|crpat] incremental",
     "rx_self_test_mode"},
    {"string [true|false] true",
     "rx_force_signal_detect_dig"},
    {"string [true|false] false",
     "rx_insert_pad_on_underflow rx_use_pipe8b10binvpolarity"},
    {"integer 2",
     "rx_signal_detect_valid_threshold"},
    {"integer 3",
     "rx_signal_detect_loss_threshold"},
    {"string [true|false] false",
     "rx_rate_match_back_to_back rx_use_align_state_machine "
     "rx_byte_order_pld_ctrl_enable"},
    {"string [none|8|9|10] none",
     "rx_byte_ordering_mode"},
    {"integer 0",
     "rx_infiniband_invalid_code"},
    {"string [true|false] false",
     "rx_flip_rx_out"},
    {"integer 10",
     "rx_rate_match_pattern_size"},
    {"string [true|false] false",
     "rx_use_deskew_fifo"},
    {"string [0] 0",
     "rx_deskew_pattern"},
    {"string [true|false] false",
     "rx_enable_lock_to_refclk_sig rx_enable_lock_to_data_sig rx_enable_local_divider "
     "rx_enable_second_order_loop rx_0ppm_core_clock"},
    {"integer 8",
     "rx_loop_1_digital_filter"},
    {"string [tx_clk_to_rx|tx_ch0_clk_to_rx|indv_clk_source] tx_clk_to_rx",
     "rx_reconfig_clk_scheme"},
    {"string [basic|pipe|xaui] basic",
     "rx_datapath_protocol"},
    {"string [0] 0",
     "rx_rate_match_pattern1 rx_rate_match_pattern2"},
    {"input number_of_channels default 0",
     "rx_a1a2size rx_bitslip rx_enapatternalign rx_rmfifordena rx_enabyteord"},
    {"input number_of_channels default 1",
     "rx_phfifordenable"},
    {"input number_of_channels default 0",
     "rx_phfifowrdisable rx_phfiforeset rx_rmfiforeset rx_locktorefclk "
     "rx_prbscidenable rx_powerdown"},
    {"input rx_digitalreset_port_width default 0",
     "rx_digitalreset rx_analogreset"},
    {"input number_of_channels default 0",
     "rx_coreclk rx_revbitorderwa"},
    {"input number_of_channels default 2",
     "rx_datain"},
    {"input number_of_channels default 0",
     "rx_locktodata rx_rmfifowrena rx_invpolarity"},
    {"input number_of_channels*3 default 0",
     "rx_elecidleinfersel"},
    {"input number_of_channels default 0",
     "pipe8b10binvpolarity rx_seriallpbkin"},
    {"output number_of_channels*rx_dwidth_factor",
     "rx_a1a2sizeout rx_patterndetect"},
    {"output number_of_channels*rx_word_aligner_num_byte",
     "rx_a1detect rx_a2detect rx_k1detect"},
    {"output number_of_channels*2",
     "rx_k2detect"},
    {"output number_of_channels*rx_dwidth_factor",
     "rx_ctrldetect rx_errdetect rx_disperr rx_runningdisp"},
    {"output number_of_channels",
     "rx_rmfifofull rx_rmfifoempty"},
    {"output number_of_channels*rx_dwidth_factor",
     "rx_rmfifodatainserted rx_rmfifodatadeleted"},
    {"output number_of_channels",
     "rx_byteorderalignstatus rx_phase_comp_fifo_error rx_phfifooverflow "
     "rx_phfifounderflow rx_recovclkout rx_signaldetect"},
    {"output rx_channel_width*number_of_channels",
     "rx_dataout"},
    {"output number_of_channels*rx_dwidth_factor",
     "rx_syncstatus"},
    {"output number_of_channels",
     "rx_rlv rx_clkout"},
    {"output number_of_channels*4",
     "rx_pipebufferstat"},
    {"output number_of_channels",
     "rx_bisterr rx_bistdone"},
    {"output number_of_channels*3",
     "pipestatus"},
    {"output number_of_channels",
     "pipephydonestatus pipedatavalid pipeelecidle rx_revseriallpbkout rx_freqlocked"},
    {"output number_of_channels*5",
     "rx_bitslipboundaryselectout"},
    {"output rx_dataoutfull_width*number_of_channels",
     "rx_dataoutfull"},
};

// Expands RUNS to one line per member, in the shape describe gives to the real members. For
// example, "integer 0" with the names "vod_ctrl_setting preemphasis_ctrl_1stposttap_setting" gives
// "integer vod_ctrl_setting 0" and "integer preemphasis_ctrl_1stposttap_setting 0".
std::vector<std::string> expected_members()
{
    std::vector<std::string> all;
    for (const RUN &run : RUNS) {
        std::istringstream names(run.names);
        std::string description = run.description;
        std::string kind = description.substr(0, description.find(' '));
        // Reading with >> skips runs of white space and ends with the list, so no empty name comes
        // out. The part after the kind still begins with its space: "output number_of_quads"
        // becomes "output rx_channelaligned number_of_quads".
        for (std::string name; names >> name;)
            all.push_back(kind + " " + name + description.substr(kind.size()));
    }
    return all;
}

// An expression that is null or empty counts as none, and the plain number stands in for it. The
// pointer is tested before it is read, so a port without an expression is fine here.
std::string width_of(const char *expression, int width)
{
    return expression && *expression ? expression : std::to_string(width);
}

// Renders one element in the form of the RUNS table with its name put in after the kind. The
// wording, the brackets and the single spaces are part of the comparison, so a change here needs
// the same change in the table.
std::string describe(NBL_ELEMENT *e)
{
    if (e->is_parameter()) {
        auto *p = static_cast<NBL_PARAMETER *>(e);
        // A parameter that is not an integer is taken to be a string one by the cast below. A
        // further kind of parameter would need its own branch ahead of that cast.
        if (p->is_integer_parameter())
            return "integer " + e->get_name() + " " +
                   std::to_string(static_cast<NBL_PARAMETER_INTEGER *>(p)->get_default_value());
        auto *s = static_cast<NBL_PARAMETER_STRING *>(p);
        return "string " + e->get_name() + " [" + s->get_value_list() + "] " + s->get_default_value();
    }
    // The input and output types are told apart by dynamic_cast, which gives null for the wrong
    // type. The width is the original one, so the line shows what was declared and not a width
    // settled later from settings.
    if (auto *in = dynamic_cast<NBL_PORT_INPUT *>(e))
        return "input " + e->get_name() + " " + width_of(in->get_width_parameter_name(), in->get_original_width()) +
               " default " + std::to_string(in->get_default_value());
    if (auto *out = dynamic_cast<NBL_PORT_OUTPUT *>(e))
        return "output " + e->get_name() + " " + width_of(out->get_width_parameter_name(), out->get_original_width());
    // An element that is neither a parameter, an input nor an output still gets a line. It then
    // shows up by name as a difference in the comparison instead of dropping out of the list.
    return "other " + e->get_name();
}

// The block's own members in the order they sit in the object, which is
// the order of their declaration.
std::vector<std::string> declared_members(TZL_MRV_P3GXB &gen)
{
    // A bare generator serves as the reference for what the framework registers by itself. Names
    // found in its registry are left out below, so the list does not change when the framework
    // gains a parameter of its own.
    NBL_GENERATOR base(nullptr, "base", "", 0);
    std::vector<NBL_ELEMENT *> members;
    for (auto &entry : gen.get_element_registry())
        if (!base.get_element_registry().count(entry.first))
            members.push_back(entry.second);
    // Sorting by address works because the elements are data members of one object, where a member
    // declared later has the higher address. An element allocated on the heap would land at an
    // arbitrary place in this order.
    std::sort(members.begin(), members.end());
    std::vector<std::string> all;
    for (NBL_ELEMENT *e : members)
        all.push_back(describe(e));
    return all;
}

// Settles the port widths from their expressions, as a first connection does.
struct WIDTH_PROBE : TZL_MRV_P3GXB {
    // The using-declaration below makes process_port_widths callable from the test, which can then
    // settle widths without generating a file. The block itself is built with the same arguments
    // as in the other tests.
    WIDTH_PROBE() : TZL_MRV_P3GXB(nullptr, "", 0) {}
    using NBL_GENERATOR::process_port_widths;
};

class P3gxbDeclaration : public ::testing::Test {
protected:
    // The error count belongs to the handler class and not to a generator, so an error or warning
    // posted in one test would carry over into the next without this reset.
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
};

TEST_F(P3gxbDeclaration, DeclaresEveryParameterAndPortInOrder)
{
    TZL_MRV_P3GXB gen(nullptr, "", 0);
    std::vector<std::string> expected = expected_members();
    // This count checks the table and not the block. Two names run together by a missing space
    // would give 226, and the test stops here instead of printing a long list of differences that
    // starts from a wrong table.
    ASSERT_EQ(expected.size(), 227u);
    // Comparing the whole vectors catches a member that is missing, added, moved or changed in
    // kind, list, default or width, all in one step.
    EXPECT_EQ(declared_members(gen), expected);
    EXPECT_EQ(gen.get_name(), "mrv_p3gxb");
    EXPECT_EQ(gen.get_instance_basename(), "mrv_p3gxb");
    // The family is meant to come from the parent, so a block placed in another generator needs no
    // assignment of its own.
    EXPECT_TRUE(gen.device_family.is_inherit_only());
    // This mark is what lets the starting channel number appear as a parameter of the generated
    // module and not just as a fixed value inside it.
    EXPECT_TRUE(gen.starting_channel_number.is_parameterized());
    // In RUNS these seven parameters list nothing but their own default, such as [0] or
    // [DPRIO_ONLY]. Read as a closed list, that would admit a single value, so the mark that opens
    // them to other text has to be checked separately.
    for (NBL_PARAMETER_STRING *text : {&gen.top_module_name, &gen.rx_align_pattern, &gen.rx_byte_order_pattern,
                                       &gen.rx_byte_order_pad_pattern, &gen.rx_deskew_pattern,
                                       &gen.rx_rate_match_pattern1, &gen.rx_rate_match_pattern2})
        EXPECT_TRUE(text->parameter_allows_all_values()) << text->get_name();
    // The counterpart: a parameter with a real true|false list must stay closed, or the loop above
    // would also pass for a block that opened everything.
    EXPECT_FALSE(gen.enable_0ppm.parameter_allows_all_values());
}

// Settings and the port widths they give: name=width for each port listed.
struct WIDTH_CASE {
    // Comma-separated name=value pairs in the form init_param_list_from_string reads. A parameter
    // not named keeps its default.
    const char *settings;
    // Only ports of interest are listed; a port left out is not checked for that case.
    std::vector<std::pair<const char *, int>> widths;
};

TEST_F(P3gxbDeclaration, WidthExpressionsFollowTheSettings)
{
    // The first case rests on the defaults: fixedclk_fast is 4*1 = 4, and cal_blk_clk is 0, which
    // stands for a scalar port and differs from a one-bit vector of width 1. In the second,
    // tx_datain is 16*4 = 64 while rx_dataout stays at 8*4 = 32, because the receive width is a
    // separate parameter. In the fourth, rx_patterndetect is 3*4 = 12, rx_a2detect 3*2 = 6 and
    // tx_forcedisp 3*1 = 3. The last gives the transmit and receive resets different widths, 7 and
    // 8, so that a mix-up shows.
    const WIDTH_CASE cases[] = {
        {"",
         {{"tx_datain", 8}, {"rx_dataout", 8}, {"tx_datainfull", 22}, {"rx_dataoutfull", 32}, {"tx_ctrlenable", 2},
          {"rx_syncstatus", 2}, {"powerdn", 2}, {"pipestatus", 3}, {"rx_pipebufferstat", 4},
          {"tx_bitslipboundaryselect", 5}, {"fixedclk_fast", 4}, {"reconfig_fromgxb", 5}, {"reconfig_togxb", 4},
          {"rx_elecidleinfersel", 3}, {"rx_k2detect", 2}, {"rx_a1detect", 1}, {"pll_inclk", 1}, {"pll_scanclk", 1},
          {"gxb_powerdown", 1}, {"coreclkout", 1}, {"cal_blk_clk", 0}, {"cal_blk_powerdown", 0}, {"fixedclk", 0},
          {"reconfig_clk", 0}}},
        {"number_of_channels=4,tx_channel_width=16",
         {{"tx_datain", 64}, {"rx_dataout", 32}, {"tx_detectrxloop", 4}, {"rx_datain", 4}, {"tx_dataout", 4},
          {"rx_freqlocked", 4}, {"rx_bitslipboundaryselectout", 20}, {"tx_datainfull", 88}}},
        {"number_of_quads=2", {{"fixedclk_fast", 8}, {"reconfig_fromgxb", 10}, {"rx_channelaligned", 2}, {"coreclkout", 2}}},
        {"number_of_channels=3,rx_dwidth_factor=4,rx_word_aligner_num_byte=2,tx_dwidth_factor=1",
         {{"rx_patterndetect", 12}, {"rx_rmfifodatadeleted", 12}, {"rx_a2detect", 6}, {"tx_forcedisp", 3}}},
        {"pll_control_width=3,number_of_rx_pll=2,number_of_tx_pll=5,reconfig_pll_control_width=4,"
         "gxb_powerdown_width=2,tx_clkout_width=6,tx_digitalreset_port_width=7,rx_digitalreset_port_width=8",
         {{"pll_locked", 3}, {"pll_areset", 3}, {"pll_inclk1", 2}, {"pll_clkswitch", 2}, {"tx_pll_inclk1", 5},
          {"pll_scandataout", 4}, {"pll_reconfig_done", 4}, {"gxb_powerdown", 2}, {"tx_clkout", 6},
          {"tx_digitalreset", 7}, {"rx_analogreset", 8}, {"rx_digitalreset", 8}}},
    };
    for (const WIDTH_CASE &c : cases) {
        SCOPED_TRACE(c.settings);
        // A new block for each case keeps the settings of one row from leaking into the next.
        WIDTH_PROBE gen;
        ASSERT_TRUE(gen.init_param_list_from_string(c.settings, false));
        // The settings must be in place before this call, since the expressions are worked out
        // from the parameter values it finds.
        gen.process_port_widths();
        for (auto &width : c.widths) {
            NBL_PORT *port = gen.get_port_object(width.first);
            // A name the block does not know ends the test here, before the null pointer is used
            // in the next check.
            ASSERT_NE(port, nullptr) << width.first;
            EXPECT_EQ(port->get_width(), width.second) << width.first;
        }
    }
}

// The free texts take any value; a list parameter warns of a value off
// its list; device_family has no value until it is given one.
TEST_F(P3gxbDeclaration, FreeTextsTakeAnyValueAndListsWarn)
{
    TZL_MRV_P3GXB gen(nullptr, "", 0);
    EXPECT_EQ(gen.number_of_channels.get_value(true), 1);
    EXPECT_EQ(gen.number_of_quads.get_value(true), 1);
    EXPECT_EQ(gen.operation_mode.get_value(true), "duplex");
    EXPECT_EQ(gen.protocol.get_value(true), "gige");
    EXPECT_EQ(gen.rx_rate_match_fifo_mode_manual_control.get_value(true), "normal");
    EXPECT_EQ(gen.pll_en_switchover.get_value(true), "false");
    EXPECT_EQ(gen.top_module_name.get_value(true), "DPRIO_ONLY");
    EXPECT_EQ(gen.rx_align_pattern.get_value(true), "0000000");
    EXPECT_EQ(gen.rx_deskew_pattern.get_value(true), "0");
    // Reading a default must post nothing, including for parameters such as rx_align_pattern whose
    // value is free text.
    EXPECT_EQ(messages_of(gen), std::vector<std::string>{});
    // Both values are off the parameter's printed list: the pattern has ten digits where the
    // listed one has seven. They are still taken, and the second empty message list below shows
    // that they are taken silently.
    ASSERT_TRUE(gen.init_param_list_from_string("rx_align_pattern=0101111100,top_module_name=my_top", false));
    EXPECT_EQ(gen.rx_align_pattern.get_value(true), "0101111100");
    EXPECT_EQ(gen.top_module_name.get_value(true), "my_top");
    EXPECT_EQ(messages_of(gen), std::vector<std::string>{});
    // A value outside a closed list does not stop the program; it leaves a message. The check
    // looks for a part of the text only, so what the framework writes around that sentence is not
    // fixed here.
    gen.enable_0ppm = "maybe";
    std::string all = ::testing::PrintToString(messages_of(gen));
    EXPECT_NE(all.find("The value assigned is maybe and the valid value list is true|false"), std::string::npos) << all;

    // A separate block, so that nothing done to the first one has a part in the result. The unset
    // family reads as UNUSED, and is_used is what tells it from a family that was given.
    TZL_MRV_P3GXB unset(nullptr, "", 0);
    EXPECT_EQ(unset.device_family.get_value(false), "UNUSED");
    EXPECT_FALSE(unset.device_family.is_used());
}

// A copy carries the source's values and port marks member by member.
TEST_F(P3gxbDeclaration, CopyCarriesSettingsAndPortMarks)
{
    TZL_MRV_P3GXB source(nullptr, "", 0);
    // The settings cover an integer, a listed string, a free text and the inherit-only family. The
    // family value holds a space, which is kept as part of the value up to the end of the setting.
    ASSERT_TRUE(source.init_param_list_from_string(
        "number_of_channels=4,protocol=xaui,rx_align_pattern=1100,device_family=Pendra IV", false));
    // Just one port is marked, which leaves tx_datain as the control for the last check.
    ASSERT_TRUE(source.set_port_to_used("rx_dataout"));
    TZL_MRV_P3GXB copy(source);
    EXPECT_EQ(copy.number_of_channels.get_value(true), 4);
    EXPECT_EQ(copy.protocol.get_value(true), "xaui");
    EXPECT_EQ(copy.rx_align_pattern.get_value(true), "1100");
    EXPECT_EQ(copy.device_family.get_value(true), "Pendra IV");
    // A parameter that the source never set must come out of the copy with its declared default
    // and not with a value taken from a neighbouring member.
    EXPECT_EQ(copy.number_of_quads.get_value(true), 1);
    EXPECT_TRUE(copy.rx_dataout.is_used());
    // Without this check, a copy that marked every port as used would pass as well.
    EXPECT_FALSE(copy.tx_datain.is_used());
}

}  // namespace test_p3gxb_declaration
