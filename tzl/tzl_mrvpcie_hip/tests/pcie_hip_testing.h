// The wrapper's members as its tests expect them, in declaration order.
#ifndef PCIE_HIP_TESTING_H
#define PCIE_HIP_TESTING_H

#include <sstream>
#include <string>
#include <vector>

namespace pcie_hip_testing {

// Runs of consecutive members of one description, in declaration order:
// "string [value list] default", "integer default", "vector width bits",
// "input width" (every input defaults to 0) and "output width".
struct RUN {
    // The first word is the kind and everything after the first space is carried along unread. At
    // least one space is required, because the split in expected_members would otherwise start
    // past the end and throw std::out_of_range. Nothing checks that a default appears in its value
    // list or that a vector has as many bits as its width says.
    const char *description;
    // One or more names separated by blanks, all sharing the description. Where the list spans
    // several literals, the compiler joins them with nothing in between, so each literal but the
    // last must end in a space; without it the last name of one line and the first of the next
    // would merge into a single member.
    const char *names;
};

// The order of the runs, and of the names within each run, is the expected declaration order, so a
// new member must go in at its declared place. Equal descriptions can therefore not simply be
// gathered: device_id and subsystem_device_id are both "integer 1", but class_code and
// subsystem_vendor_id come between them and have other values. A width of 0 marks a member
// declared without a bus width, as for dpclk. Being inline, the table can be included by several
// test sources without clashing definitions.
inline const RUN RUNS[] = {
    {"string [] ", "DEVICE_FAMILY"},
    {"vector 7 0000000", "vc_enable"},
    {"vector 8 11110000", "lane_mask"},
    {"vector 5 00000", "pme_state_enable"},
    {"vector 8 00000000", "disable_snoop_packet"},
    {"vector 7 0000000", "hot_plug_support"},
    {"string [false|true] false", "enable_slot_register"},
    {"string [ep_native|ep_legacy|rp|sw_up|sw_dn|bridge|switch_mode|shared_mode] ep_native", "pcie_mode"},
    {"string [false|true] false", "bypass_cdc disable_cdc_clk_ppm enable_rx_reordering enable_rx_buffer_checking"},
    {"integer 0", "single_rx_detect"},
    {"string [false|true] false", "use_crc_forwarding bypass_tl gen2_lane_rate_mode disable_link_x2_support"},
    {"integer 1", "port_link_number"},
    {"integer 0", "device_number"},
    {"string [false|true] false", "enable_coreclk_out_half_rate"},
    {"integer 1", "core_clk_divider"},
    {"string [pll_fixed_clk|pclk|core_clk_in] pll_fixed_clk", "core_clk_source"},
    {"string [false|true] false", "enable_ch0_pclk_out enable_hip_x1_loopback"},
    {"string [disable|iei_elecidle|iei_no_elecidle] disable", "iei_logic"},
    {"string [false|true] false", "enable_rx0buf_x8_clk_stealing enable_rx1buf_x8_clk_stealing "
                 "enable_retrybuf_x8_clk_stealing enable_retrybuf_output_regs enable_retrybuf_a_we "
                 "enable_retrybuf_b_re enable_rcv0buf_output_regs enable_rcv0buf_a_we enable_rcv0buf_b_re "
                 "enable_rcv1buf_output_regs enable_rcv1buf_a_we enable_rcv1buf_b_re"},
    {"integer 6397", "vendor_id"},
    {"integer 1", "device_id revision_id"},
    {"integer 16711680", "class_code"},
    {"integer 6397", "subsystem_vendor_id"},
    {"integer 1", "subsystem_device_id"},
    {"string [false|true] false", "no_soft_reset"},
    {"integer 0", "maximum_current"},
    {"string [false|true] false", "advanced_errors"},
    {"integer 0", "low_priority_vc"},
    {"integer 1", "vc_arbitration"},
    {"integer 2", "max_payload_size"},
    {"string [false|true] false", "surprise_down_error_support dll_active_report_support extend_tag_field"},
    {"integer 0", "endpoint_l0_latency endpoint_l1_latency"},
    {"integer 7", "indicator"},
    {"integer 0", "slot_power_scale"},
    {"integer 4", "max_link_width"},
    {"string [false|true] false", "enable_l1_aspm"},
    {"integer 0", "l1_exit_latency_sameclock l1_exit_latency_diffclock slot_power_limit slot_number"},
    {"integer 128", "diffclock_nfts_count sameclock_nfts_count"},
    {"string [none|a|b|ab|bc|abc|bcd|abcd] none", "completion_timeout"},
    {"string [false|true] false", "enable_completion_timeout_disable enable_ecrc_check enable_ecrc_gen no_command_completed"},
    {"integer 2", "msi_function_count"},
    {"string [false|true] false", "enable_msi_64bit_addressing enable_msi_masking enable_function_msi_support "
                 "enable_function_msix_support"},
    {"integer 0", "msix_table_size msix_table_bir msix_table_offset msix_pba_bir msix_pba_offset"},
    {"string [false|true] false", "bridge_port_vga_enable bridge_port_ssid_support"},
    {"integer 0", "ssvid ssid"},
    {"integer 4", "eie_before_nfts_count"},
    {"integer 255", "gen2_diffclock_nfts_count gen2_sameclock_nfts_count"},
    {"string [false|true] false", "deemphasis_enable enable_gen2_core"},
    {"integer 6", "l0_exit_latency_sameclock l0_exit_latency_diffclock"},
    {"string [false|true] false", "enable_rx_ei_l0s_exit_refined enable_adapter_half_rate_mode vc0_clk_enable vc1_clk_enable "
                 "register_pipe_signals"},
    {"integer 9", "rx0_adap_fifo_full_value rx1_adap_fifo_full_value"},
    {"integer 11", "tx0_adap_fifo_full_value tx1_adap_fifo_full_value"},
    {"string [false|true] false", "bar0_io_space bar0_64bit_mem_space bar0_prefetchable"},
    {"integer 32", "bar0_size_mask"},
    {"string [false|true] false", "bar1_io_space bar1_64bit_mem_space bar1_prefetchable"},
    {"integer 4", "bar1_size_mask"},
    {"string [false|true] false", "bar2_io_space bar2_64bit_mem_space bar2_prefetchable"},
    {"integer 4", "bar2_size_mask"},
    {"string [false|true] false", "bar3_io_space bar3_64bit_mem_space bar3_prefetchable"},
    {"integer 4", "bar3_size_mask"},
    {"string [false|true] false", "bar4_io_space bar4_64bit_mem_space bar4_prefetchable"},
    {"integer 4", "bar4_size_mask"},
    {"string [false|true] false", "bar5_io_space bar5_64bit_mem_space bar5_prefetchable"},
    {"integer 4", "bar5_size_mask"},
    {"integer 0", "expansion_base_address_register"},
    {"string [none|16bit|32bit] none", "bar_io_window_size"},
    {"integer 0", "bar_prefetchable"},
    {"integer 12", "rx_cdc_full_value tx_cdc_full_value"},
    {"integer 0", "rx_idl_os_count"},
    {"integer 11", "tx_cdc_stop_dummy_full_value"},
    {"integer 10", "ei_delay_powerdown_count"},
    {"integer 0", "millisecond_cycle_count skp_os_schedule_count"},
    {"integer 1024", "fc_init_timer"},
    {"integer 31", "l01_entry_latency"},
    {"integer 30", "flow_control_update_count"},
    {"integer 200", "flow_control_timeout_count"},
    {"integer 50", "vc0_rx_flow_ctrl_posted_header"},
    {"integer 360", "vc0_rx_flow_ctrl_posted_data"},
    {"integer 54", "vc0_rx_flow_ctrl_nonposted_header"},
    {"integer 0", "vc0_rx_flow_ctrl_nonposted_data"},
    {"integer 112", "vc0_rx_flow_ctrl_compl_header"},
    {"integer 448", "vc0_rx_flow_ctrl_compl_data"},
    {"integer 50", "vc1_rx_flow_ctrl_posted_header"},
    {"integer 360", "vc1_rx_flow_ctrl_posted_data"},
    {"integer 54", "vc1_rx_flow_ctrl_nonposted_header"},
    {"integer 0", "vc1_rx_flow_ctrl_nonposted_data"},
    {"integer 112", "vc1_rx_flow_ctrl_compl_header"},
    {"integer 448", "vc1_rx_flow_ctrl_compl_data"},
    {"integer 0", "rx_ptr0_posted_dpram_min rx_ptr0_posted_dpram_max rx_ptr0_nonposted_dpram_min "
                 "rx_ptr0_nonposted_dpram_max rx_ptr1_posted_dpram_min rx_ptr1_posted_dpram_max "
                 "rx_ptr1_nonposted_dpram_min rx_ptr1_nonposted_dpram_max"},
    {"integer 4095", "retry_buffer_last_active_address"},
    {"integer 0", "retry_buffer_memory_settings vc0_rx_buffer_memory_settings vc1_rx_buffer_memory_settings"},
    {"string [0..] 0..", "mram_bist_settings"},
    {"string [balanced|initiator|target|absolute] balanced", "credit_buffer_allocation_aux"},
    {"input 0", "dpclk dprioin dpriodisable dprioload lmirden lmiwren pldclk pldsrst pldrst pclkch0 "
                 "pclkcentral pllfixedclk phyrst physrst coreclkin corerst corepor corecrst coresrst "
                 "rxmaskvc0 rxreadyvc0 txvalidvc0 txerrvc0 txsopvc00 txeopvc00 txsopvc01 txeopvc01 rxmaskvc1 "
                 "rxreadyvc1 txvalidvc1 txerrvc1 txsopvc10 txeopvc10 txsopvc11 txeopvc11 tlpmetocr tlpmevent "
                 "tlpmauxpwr tlappintasts tlappmsireq dlrxecrcchk dlinhdllp dlreqwake dltxcfgextsy dltxreqpm "
                 "dlrequpfc dlsndupfc tlslotclkcfg cplpending mramredsclk mramredscen mramredscin "
                 "mramredscsel mramredscrst mramregscanen mramregscanin bisttesten bistenrpl bistscanin "
                 "bistscanen bistenrcv0 bistenrcv1 scanmoden scanen"},
    {"input 5", "deviceaddress"},
    {"input 5", "portaddress"},
    {"input 8", "hipbaseaddress"},
    {"input 12", "lmiaddr"},
    {"input 32", "lmidin"},
    {"input 3", "swdnin"},
    {"input 7", "swupin"},
    {"input 64", "txdatavc00"},
    {"input 64", "txdatavc01"},
    {"input 64", "txdatavc10"},
    {"input 64", "txdatavc11"},
    {"input 10", "tlpmdata"},
    {"input 3", "tlappmsitc"},
    {"input 5", "tlappmsinum"},
    {"input 5", "tlaermsinum"},
    {"input 5", "tlpexmsinum"},
    {"input 5", "tlhpgctrler"},
    {"input 8", "dlvcctrl"},
    {"input 24", "dlvcidmap"},
    {"input 3", "dltxtyppm"},
    {"input 3", "dlmaxploaddcr"},
    {"input 4", "dlreqphypm"},
    {"input 4", "dlreqphycfg"},
    {"input 2", "dltypupfc"},
    {"input 3", "dlvcidupfc"},
    {"input 8", "dlhdrupfc"},
    {"input 12", "dldataupfc"},
    {"input 13", "dlctrllink2"},
    {"input 2", "mode"},
    {"input 40", "testin"},
    {"input 7", "cplerr"},
    {"input 8", "idrpl"},
    {"input 8", "idrcv0"},
    {"input 8", "idrcv1"},
    {"input 15", "dbgpipex1rx"},
    {"input 8", "rxvalid"},
    {"input 8", "phystatus"},
    {"input 24", "rxstatus"},
    {"input 64", "rxdata"},
    {"input 8", "rxelecidle"},
    {"input 8", "rxdatak"},
    {"output 0", "dprioout dataenablen lmiack resetstatus l2exit hotrstexit dlupexit coreclkout swdnwake "
                 "swuphotrst rxvalidvc0 rxerrvc0 rxsopvc00 rxeopvc00 rxsopvc01 rxeopvc01 rxfifofullvc0 "
                 "rxfifoemptyvc0 txreadyvc0 txfifofullvc0 txfifoemptyvc0 rxvalidvc1 rxerrvc1 rxsopvc10 "
                 "rxeopvc10 rxsopvc11 rxeopvc11 rxfifofullvc1 rxfifoemptyvc1 txreadyvc1 txfifofullvc1 "
                 "txfifoemptyvc1 tlpmetosr tlcfgstswr tlcfgctlwr tlappintaack tlappmsiack dlup dlerrphy "
                 "dlrpbufemp dldllreq linkup clrrxpath dlrxvalpm dltxackpm dlrstentercompbit "
                 "dlrsttxmarginfield dlcurrentdeemp dllinkautobdwstatus dllinkbdwmngstatus dlackrequpfc "
                 "dlacksndupfc ev1us ev128ns wakeoen serrout gen2rate mramredscout mramregscanout "
                 "bistscanoutrpl bistdonearpl bistdonebrpl bistpassrpl derrrpl derrcorextrpl bistscanoutrcv0 "
                 "bistdonearcv0 bistdonebrcv0 bistpassrcv0 derrcorextrcv0 bistscanoutrcv1 bistdonearcv1 "
                 "bistdonebrcv1 bistpassrcv1 derrcorextrcv1"},
    {"output 3", "dpriostate"},
    {"output 32", "lmidout"},
    {"output 8", "rxbardecvc0"},
    {"output 64", "rxdatavc00"},
    {"output 8", "rxbevc00"},
    {"output 64", "rxdatavc01"},
    {"output 8", "rxbevc01"},
    {"output 36", "txcredvc0"},
    {"output 4", "txfifowrpvc0"},
    {"output 4", "txfifordpvc0"},
    {"output 8", "rxbardecvc1"},
    {"output 64", "rxdatavc10"},
    {"output 8", "rxbevc10"},
    {"output 64", "rxdatavc11"},
    {"output 8", "rxbevc11"},
    {"output 36", "txcredvc1"},
    {"output 4", "txfifowrpvc1"},
    {"output 4", "txfifordpvc1"},
    {"output 53", "tlcfgsts"},
    {"output 32", "tlcfgctl"},
    {"output 4", "tlcfgadd"},
    {"output 4", "intstatus"},
    {"output 8", "dlvcstatus"},
    {"output 5", "dlerrdll"},
    {"output 4", "laneact"},
    {"output 5", "dlltssm"},
    {"output 3", "dlrxtyppm"},
    {"output 2", "dlackphypm"},
    {"output 2", "dlcurrentspeed"},
    {"output 64", "testout"},
    {"output 24", "txmargin"},
    {"output 8", "txdatak"},
    {"output 8", "txcompl"},
    {"output 8", "rxpolarity"},
    {"output 64", "txdata"},
    {"output 24", "eidleinfersel"},
    {"output 8", "txelecidle"},
    {"output 16", "powerdown"},
    {"output 8", "txdeemph"},
    {"output 8", "txdetectrx"},
};

// Expands the runs into one line of text per member, with the name moved between the kind and the
// rest of the description. The run "vector 8 11110000" with lane_mask becomes "vector lane_mask 8
// 11110000", and "output 3" with dpriostate becomes "output dpriostate 3". A comparison is by
// exact text, so whatever lists the real members must use the same spacing and order.
inline std::vector<std::string> expected_members()
{
    std::vector<std::string> all;
    // Runs are taken in table order and names are appended as they are read, so the position in
    // the result is the declaration position. Nothing sorts the list or removes duplicates: a name
    // entered twice in the table appears twice here.
    for (const RUN &run : RUNS) {
        // A new stream for each run starts at the first name in a good state; a stream kept from
        // the previous run would still be at its end and yield nothing.
        std::istringstream names(run.names);
        std::string description = run.description;
        // Takes the text before the first space, so for "string [false|true] false" the kind is
        // "string". Spaces further on do not matter.
        std::string kind = description.substr(0, description.find(' '));
        // Skips the kind and exactly one space and keeps the remainder unchanged. For
        // DEVICE_FAMILY the description ends in a space after the brackets, because its default is
        // empty. That space survives, and the line produced is "string DEVICE_FAMILY [] " with the
        // space at its end; trimming it in the table would change the expected text.
        std::string rest = description.substr(kind.size() + 1);
        // Extraction skips any amount of white space and the loop ends when no name is left, so
        // double or trailing blanks do no harm, and a run with an empty name list would add
        // nothing.
        for (std::string name; names >> name;) {
            // Inputs carry only a width in the table, since they all share the default 0, and the
            // suffix is added here instead: "input 5" with portaddress becomes "input portaddress
            // 5 default 0". An input with another default could not be expressed without changing
            // this branch. The other kinds already hold all their text in the description, and
            // outputs have no default at all.
            if (kind == "input")
                all.push_back("input " + name + " " + rest + " default 0");
            else
                all.push_back(kind + " " + name + " " + rest);
        }
    }
    // The list is built anew on each call and returned by value, so a test may alter its copy
    // without affecting others. Its entries are whole descriptions, while UNFORWARDED holds bare
    // names; matching the two means picking out the second word of each entry first.
    return all;
}

// The members that stay with the wrapper: the family, the clock-stealing
// flags, the inputs and the one output that reach nothing inside.
inline const std::vector<std::string> UNFORWARDED = {
    "DEVICE_FAMILY", "enable_rx0buf_x8_clk_stealing", "enable_rx1buf_x8_clk_stealing",
    "enable_retrybuf_x8_clk_stealing", "mramredsclk", "mramredscen", "mramredscin", "mramredscsel",
    "mramredscrst", "deviceaddress", "portaddress", "hipbaseaddress", "idrpl", "idrcv0", "idrcv1",
    "mramredscout"};

}  // namespace pcie_hip_testing

#endif
