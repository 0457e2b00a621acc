// Random configurations of every generator plug-in through the host: values
// drawn from each parameter's legal range with a bias to its ends, a random
// choice of the optional ports, Verilog and VHDL. The logic analyzer's
// trigger plug-ins take a tree instead of a parameter text: their rows draw
// random trees and run the plug-in's own export on them, as the analyzer's
// compiler does. Every run ends with a result code and no sanitizer report;
// what a generation writes passes Verilator's lint and GHDL's analysis (one
// run of each per plug-in). Every generating plug-in that the host lists
// has a row, but for the few left out on purpose (LEFT_OUT_PLUGINS).
//
// The seeds are fixed: a failure names the configuration and repeats.
// RANDOM_CONFIGS=<n> draws n configurations per plug-in instead of the
// few of the suite, RANDOM_SEED=<s> starts from another seed, and
// RANDOM_ALL=1 adds the plug-ins whose generations take long (the longer
// run of `make fuzz-configs`).
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <memory>
#include <ostream>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cell_model_files.h"
#include "dovraii_port_models.h"
#include "flow_model.h"
#include "hdl_testing.h"
#include "host_hdl_checks.h"
#include "host_support.h"
#include "trigger_model.h"

namespace {

struct RANGE {
    const char *name;
    int low, high;
};

struct CHOICE {
    const char *name;
    std::vector<const char *> values;  // an empty value assigns nothing
    // With value k, the ports of ports[k] are optional too (each used or
    // not): those that only some values take.
    std::vector<std::vector<const char *>> ports = {};
};

struct RANDOM_ROW;

// One configuration: a parameter text and the ports used, or, for a
// plug-in that takes no parameter text, a run of its own and a line that
// names what it drew.
struct CONFIGURATION {
    std::string parameters;
    std::vector<std::string> ports;
    // Generates the design named `file` (its extension the language asked)
    // in the directory; empty for a run of the host.
    std::function<RUN(const std::string &file, const std::string &dir)> run;
    int status = -1;  // the result the run must end with; -1: any of 0 to 3
};

struct RANDOM_ROW {
    const char *name;    // test name
    const char *plugin;  // plug-in name beside the host
    const char *fixed;   // parameters every configuration has
    std::vector<RANGE> ranges;
    std::vector<CHOICE> choices;
    std::vector<std::string> ports;     // always used
    std::vector<std::string> optional;  // each used or not
    bool slow;                          // only with RANDOM_ALL
    // The extension of the one language the plug-in writes whatever is
    // asked; empty when it writes the language asked.
    const char *language = "";
    // Draws a configuration that is not a parameter text (null for the
    // plug-ins that take one).
    CONFIGURATION (*draw_own)(const RANDOM_ROW &, std::mt19937 &) = nullptr;
};

CONFIGURATION draw_trigger_level(const RANDOM_ROW &row, std::mt19937 &rng);
CONFIGURATION draw_flow_manager(const RANDOM_ROW &row, std::mt19937 &rng);

const std::vector<const char *> FAMILIES = {"Korvel",        "Korvel II",     "Korvel II GX", "Korvel III",
                                            "Korvel V (GS)", "Quillo V (SX)", "Pendra II",    "Dovra II"};
const std::vector<const char *> FP_FAMILIES = {"Korvel", "Korvel II", "Korvel III", "Korvel V (GS)", "Quillo V (SX)"};
const CHOICE FAMILY = {"DEVICE_FAMILY", FAMILIES};
const CHOICE FP_FAMILY = {"DEVICE_FAMILY", FP_FAMILIES};
const CHOICE SIGNEDNESS_A = {"REPRESENTATION_A", {"SIGNED", "UNSIGNED"}};
const CHOICE SIGNEDNESS_B = {"REPRESENTATION_B", {"SIGNED", "UNSIGNED"}};
const CHOICE PRECISION = {"PRECISION", {"WIDTH_EXP=8,WIDTH_MAN=23", "WIDTH_EXP=11,WIDTH_MAN=52"}};

const RANDOM_ROW ROWS[] = {
    {"Compare", "tzl_lpm_compare", "", {{"LPM_WIDTH", 1, 24}, {"LPM_PIPELINE", 0, 3}},
     {FAMILY, {"LPM_REPRESENTATION", {"SIGNED", "UNSIGNED"}}, {"ONE_INPUT_IS_CONSTANT", {"NO", "YES"}}},
     {"dataa", "datab", "clock"}, {"alb", "aeb", "agb", "ageb", "aleb", "aneb", "aclr", "clken"}, false},
    {"Mux", "tzl_lpm_mux", "", {{"LPM_WIDTH", 1, 6}, {"LPM_SIZE", 2, 12}, {"LPM_WIDTHS", 4, 6}, {"LPM_PIPELINE", 0, 3}},
     {{"DEVICE_FAMILY", {"Korvel", "Korvel II", "Brellin", "Pendra II", "Korvel III"}}},
     {"data", "sel", "result", "clock"}, {"aclr", "clken"}, false},
    {"Counter", "tzl_lpm_counter", "",
     {{"LPM_WIDTH", 1, 12}, {"LPM_MODULUS", 0, 300}, {"LPM_AVALUE", 0, 7}, {"LPM_SVALUE", 0, 7}}, {FAMILY},
     {"clock", "q"}, {"cout", "eq", "updown", "aset", "aclr", "sset", "sclr", "data", "sload", "cnt_en", "clk_en"},
     false},
    {"Divide", "tzl_lpm_divide", "", {{"LPM_WIDTHN", 1, 12}, {"LPM_WIDTHD", 1, 12}, {"LPM_PIPELINE", 0, 3}},
     {FAMILY, {"LPM_NREPRESENTATION", {"SIGNED", "UNSIGNED"}}, {"LPM_DREPRESENTATION", {"SIGNED", "UNSIGNED"}}},
     {"numer", "denom", "quotient", "remain", "clock"}, {"aclr", "clken"}, false},
    {"MultAdd", "tzl_morvane_mult_add", "",
     {{"NUMBER_OF_MULTIPLIERS", 1, 4}, {"WIDTH_A", 1, 18}, {"WIDTH_B", 1, 18}, {"WIDTH_RESULT", 2, 40}},
     {{"DEVICE_FAMILY", {"Korvel III", "Korvel V (GS)", "Quillo V (SX)", "Korvel II"}}, SIGNEDNESS_A,
      SIGNEDNESS_B},
     {"dataa", "datab", "result", "clock0"}, {"aclr0", "ena0", "signa", "signb", "addnsub1"}, false},
    // A variable representation and operands under 4 bits are not
    // supported (result 2).
    {"MacMult", "tzl_mrv_mac_mult", "", {{"DATAA_WIDTH", 1, 18}, {"DATAB_WIDTH", 1, 18}},
     {{"MULT_REPRESENTATION_A", {"SIGNED", "UNSIGNED", "VARIABLE"}},
      {"MULT_REPRESENTATION_B", {"SIGNED", "UNSIGNED", "VARIABLE"}}},
     {"dataa", "datab", "dataout"}, {"clk", "ena", "aclr", "signa", "signb"}, false},
    {"MacOut", "tzl_mrv_mac_out", "OPERATION_MODE=ONE_LEVEL_ADDER", {{"DATAA_WIDTH", 1, 18}, {"DATAB_WIDTH", 1, 18}},
     {}, {"dataa", "datab", "dataout"}, {"clk", "ena", "aclr", "signa", "signb", "addnsub0"}, false},
    {"Accumulate", "tzl_mrvaccumulate", "", {{"WIDTH_IN", 1, 12}, {"WIDTH_OUT", 1, 16}, {"EXTRA_LATENCY", 0, 3}},
     {FAMILY, {"LPM_REPRESENTATION", {"SIGNED", "UNSIGNED"}}}, {"data", "clock", "result"},
     {"aclr", "add_sub", "cin", "clken", "cout", "overflow", "sign_data", "sload"}, false},
    // The code word's width follows from the data word's; another one, or
    // none, is refused.
    {"EccDecoder", "tzl_mrvecc_decoder", "", {{"lpm_pipeline", 0, 1}},
     {{"WIDTHS",
       {"width_dataword=4,width_codeword=8", "width_dataword=8,width_codeword=13", "width_dataword=13,width_codeword=19",
        "width_dataword=16,width_codeword=22", "width_dataword=13", "width_dataword=5,width_codeword=9"}},
      {"device_family", FAMILIES}},
     {"data", "q"}, {"clock", "err_detected", "err_corrected", "err_fatal"}, false},
    {"MemInit", "tzl_mrvmem_init", "INIT_TO_ZERO=NO,NUMWORDS=16",
     {{"WIDTH", 1, 16}, {"WIDTHAD", 4, 6}, {"ROM_READ_LATENCY", 1, 4}},
     {FAMILY, {"PORT_ROM_DATA_READY", {"PORT_UNUSED", "PORT_USED"}}},
     {"clock", "init", "datain", "rom_data_ready", "ram_wren", "dataout", "ram_address", "init_busy"},
     {"clken", "rom_address", "rom_rden"}, false},
    // A one-bit address register beside a wider data register, both enabled
    // by one gate: the one-bit register's enable takes the gate's one-element
    // signal whole.
    {"MemInitOneBitAddress", "tzl_mrvmem_init", "WIDTHAD=1,WIDTH=2,NUMWORDS=2,INIT_TO_ZERO=NO,DEVICE_FAMILY=Korvel",
     {}, {}, {"init", "clock", "datain"}, {"clken", "rom_address", "rom_rden", "dataout", "ram_address"}, false},
    // The body is VHDL whatever language is asked (the core's array generics
    // need it), the support packages in the same file; the core is a library
    // entity that the design declares as a component. Elements of the second
    // port with one port on each side are refused (result 1).
    {"Csmem", "tzl_mrvcsmem", "",
     {{"param_num_a_ports", 1, 256}, {"param_num_b_ports", 1, 256}, {"param_aggr_wr_data_a_width", 1, 65536},
      {"param_aggr_rd_data_b_width", 1, 65536}, {"param_aggr_addr_a_width", 1, 65536},
      {"param_aggr_addr_b_width", 1, 65536}, {"param_aggr_wr_fifo_level_width", 1, 65536},
      {"param_aggr_rd_fifo_level_width", 1, 65536}, {"param_aggr_byte_en_a_width", 1, 65536},
      {"param_port_a_ram_wr_data_width", 1, 65536}, {"param_port_a_ram_addr_width", 1, 65536},
      {"param_port_a_ram_byte_en_width", 1, 65536}, {"param_port_b_ram_rd_data_width", 1, 65536},
      {"param_port_b_ram_addr_width", 1, 65536}, {"param_aclr_polarity", 0, 1}, {"param_use_ext_ram", 0, 1},
      {"param_byte_size", 1, 16}, {"param_num_a_seq_states", 1, 16}, {"param_num_b_seq_states", 1, 16},
      {"param_rd_latency_0", 0, 4}, {"param_a_port_0_type", 0, 3}, {"param_lookahead_port_1", 0, 1},
      {"param_data_b_port_1_addr_offset", 0, 4095}},
     {{"param_topology",
       {"FIFO_AND_UNIDPRAM_MODE", "UNIDPRAM_COMMON_BUS_MODE_1_TO_N", "UNIDPRAM_COMMON_BUS_MODE_N_TO_1",
        "FIFO_COMMON_CLOCK_MODE_1_TO_N", "FIFO_COMMON_CLOCK_MODE_N_TO_1"}},
      {"param_intended_device_family", {"UNUSED", "Korvel III"}}, {"param_seq_b_rom_mif", {"seq_b.mif", "b.hex"}}},
     {"tdm_clk", "clk_port_a", "clk_port_b"},
     {"aclr", "wr_data_a", "addr_a", "byte_en_a", "wr_en_a", "addr_b", "read_b", "ram_rd_data_b_in", "com_dpram_cs_a",
      "com_dpram_cs_b", "rd_data_b", "data_valid_b", "wr_full", "wr_empty", "wr_level", "rd_full", "rd_empty",
      "rd_level", "ram_wr_data_a", "ram_addr_a", "ram_byte_en_a", "ram_wr_en_a", "ram_rd_data_b_out", "ram_addr_b"},
     false, ".vhd"},
    {"FpAddSub", "tzl_mrvfp_add_sub", "", {{"PIPELINE", 7, 14}},
     {FP_FAMILY, PRECISION, {"DIRECTION", {"ADD", "SUB"}}}, {"dataa", "datab", "result", "clock"},
     {"aclr", "clk_en", "overflow", "underflow", "zero", "nan"}, false},
    {"FpCompare", "tzl_mrvfp_compare", "", {{"PIPELINE", 1, 3}}, {FP_FAMILY, PRECISION},
     {"dataa", "datab", "clock"}, {"aeb", "agb", "alb", "aneb", "ageb", "aleb", "unordered", "aclr"}, false},
    // The data's width is the integer's; left at its default it is refused.
    {"FpConvert", "tzl_mrvfp_convert", "OPERATION=INT2FLOAT,WIDTH_EXP_OUTPUT=8,WIDTH_MAN_OUTPUT=23", {},
     {FP_FAMILY,
      {"WIDTHS",
       {"WIDTH_INT=4,WIDTH_DATA=4", "WIDTH_INT=17,WIDTH_DATA=17", "WIDTH_INT=32,WIDTH_DATA=32",
        "WIDTH_INT=37,WIDTH_DATA=37", "WIDTH_INT=64,WIDTH_DATA=64", "WIDTH_INT=20"}}},
     {"dataa", "result", "clock"}, {"aclr", "clk_en"}, false},
    // A latency the unit does not have is refused.
    {"FpDiv", "tzl_mrvfp_div", "WIDTH_EXP=8,WIDTH_MAN=23", {}, {FP_FAMILY, {"PIPELINE", {"6", "14", "5", "7"}}},
     {"dataa", "datab", "result", "clock"}, {"aclr", "clk_en", "zero", "division_by_zero"}, false},
    {"FpExp", "tzl_mrvfp_exp", "WIDTH_EXP=8,WIDTH_MAN=23", {}, {FP_FAMILY, {"PIPELINE", {"17", "17", "16", "18"}}},
     {"data", "result", "clock"}, {"aclr", "clk_en", "overflow", "underflow", "zero", "nan"}, false},
    {"FpInv", "tzl_mrvfp_inv", "WIDTH_EXP=8,WIDTH_MAN=23", {}, {FP_FAMILY, {"PIPELINE", {"20", "20", "19", "21"}}},
     {"data", "result", "clock"}, {"aclr", "clk_en", "zero", "nan"}, false},
    {"FpInvSqrt", "tzl_mrvfp_inv_sqrt", "WIDTH_EXP=8,WIDTH_MAN=23", {{"PIPELINE", 25, 27}}, {FP_FAMILY},
     {"data", "result", "clock"}, {"aclr", "clk_en", "zero", "nan"}, false},
    {"FpLog", "tzl_mrvfp_log", "WIDTH_EXP=8,WIDTH_MAN=23", {}, {FP_FAMILY, {"PIPELINE", {"21", "21", "20", "22"}}},
     {"data", "result", "clock"}, {"aclr", "clk_en", "zero", "nan"}, false},
    {"FpMult", "tzl_mrvfp_mult", "", {{"PIPELINE", 5, 11}}, {FP_FAMILY, PRECISION},
     {"dataa", "datab", "result", "clock"}, {"aclr", "clk_en", "overflow", "underflow", "zero", "nan"}, false},
    {"FpSqrt", "tzl_mrvfp_sqrt", "", {{"PIPELINE", 16, 30}}, {FP_FAMILY, PRECISION},
     {"data", "result", "clock"}, {"aclr", "clk_en", "zero", "nan", "overflow"}, false},
    // The latency has no default; one under the least that the widths need
    // is refused, and so is a coefficient the width and representation
    // cannot hold (0 and 1 fit all but a signed 1-bit coefficient).
    {"MemMult", "tzl_mrvmemmult", "",
     {{"WIDTH_D", 1, 10}, {"WIDTH_C", 1, 8}, {"WIDTH_R", 1, 18}, {"COEFFICIENT0", 0, 1}, {"TOTAL_LATENCY", 4, 14}},
     {FAMILY, {"DATA_REPRESENTATION", {"SIGNED", "UNSIGNED"}}, {"COEFF_REPRESENTATION", {"SIGNED", "UNSIGNED"}}},
     {"clock", "data_in", "result"}, {"sload_data", "result_valid", "sclr"}, false},
    {"MultAccum", "tzl_mrvmult_accum", "",
     {{"WIDTH_A", 1, 24}, {"WIDTH_B", 1, 24}, {"WIDTH_RESULT", 2, 52}, {"EXTRA_MULTIPLIER_LATENCY", 0, 2},
      {"EXTRA_ACCUMULATOR_LATENCY", 0, 2}},
     {FAMILY, SIGNEDNESS_A, SIGNEDNESS_B}, {"dataa", "datab", "clock0", "result"},
     {"aclr0", "ena0", "signa", "signb", "addnsub", "accum_sload", "overflow"}, false},
    {"MultComplex", "tzl_mrvmult_complex", "", {{"WIDTH_A", 1, 20}, {"WIDTH_B", 1, 20}, {"WIDTH_RESULT", 2, 42},
      {"PIPELINE", 0, 4}},
     {FAMILY, SIGNEDNESS_A, SIGNEDNESS_B, {"IMPLEMENTATION_STYLE", {"AUTO", "CANONICAL", "CONVENTIONAL"}}},
     {"dataa_real", "dataa_imag", "datab_real", "datab_imag", "result_real", "result_imag", "clock"},
     {"aclr", "ena"}, false},
    // The product's width is the sum of the operands'; another is refused
    // (as a pipeline of less than 3 stages would be).
    {"MultOpt", "tzl_mrvmult_opt", "", {{"LPM_PIPELINE", 3, 8}},
     {{"WIDTHS",
       {"LPM_WIDTHA=2,LPM_WIDTHB=2,LPM_WIDTHP=4", "LPM_WIDTHA=9,LPM_WIDTHB=11,LPM_WIDTHP=20",
        "LPM_WIDTHA=5,LPM_WIDTHB=12,LPM_WIDTHP=17", "LPM_WIDTHA=16,LPM_WIDTHB=16,LPM_WIDTHP=32",
        "LPM_WIDTHA=11,LPM_WIDTHB=16,LPM_WIDTHP=8"}},
      FAMILY},
     {"dataa", "datab", "result", "clock"}, {"aclr", "clken"}, false},
    {"UfmParallel", "tzl_mrvufm_parallel", "DEVICE_FAMILY=Dovra II",
     {{"WIDTH_ADDRESS", 3, 9}, {"WIDTH_DATA", 3, 16}}, {{"ACCESS_MODE", {"READ_WRITE", "READ_ONLY"}}},
     {"addr", "dataout", "nread", "data_valid"}, {"datain", "nwrite", "nerase", "nbusy", "osc", "oscena"}, false},
    {"UfmSpi", "tzl_mrvufm_spi", "DEVICE_FAMILY=Dovra II",
     {{"PROGRAM_TIME", 1600000, 100000000}, {"ERASE_TIME", 1600000, 999999999}},
     {{"ACCESS_MODE", {"READ_WRITE", "READ_ONLY"}}, {"CONFIG_MODE", {"BASE", "EXTENDED"}}},
     {"si", "sck", "ncs", "so"}, {"oscena", "osc"}, false},
    // Page writes of 8, 16 and 32 bytes; beside them the erase by memory
    // address, which page writes refuse (result 1). An erase pattern gives
    // the digits of the largest size, of which a smaller size reads the first.
    // The memory image holds bytes at both ends of every size's range.
    {"UfmI2c", "tzl_mrvufm_i2c", "DEVICE_FAMILY=Dovra II",
     {{"OSC_FREQUENCY", 1, 1000000}, {"PROGRAM_TIME", 1600000, 100000000}, {"ERASE_TIME", 1600000, 999999999}},
     {{"ACCESS_MODE", {"READ_WRITE", "READ_ONLY", "read_only"}}, {"MEMORY_SIZE", {"1K", "2K", "4K", "8K"}},
      {"ERASE_METHOD", {"MEM_ADD", "DEV_ADD_111", "A2_ERASE", "NO_ERASE"}}, {"MEM_PROTECT", {"FULL", "UPPER_HALF"}},
      {"WRITE_MODE", {"SINGLE_BYTE", "PAGE"}}, {"PAGE_WRITE_SIZE", {"8", "16", "32"}},
      {"PORT_GLOBAL_RESET", {"PORT_UNUSED", "PORT_USED"}},
      {"FIXED_DEVICE_ADD", {"UNUSED", "1010", "0110", "11", "101101"}},
      {"MEM_ADD_ERASE0", {"UNUSED", "0000000000", "0101010101"}},
      {"MEM_ADD_ERASE1", {"UNUSED", "1000000000", "1110001110"}},
      {"LPM_FILE", {"UNUSED", "NONE", SUITE_SOURCE_DIR "/tools/host/tests/ufm_image.hex"}}},
     {"scl", "sda"}, {"a2", "a1", "a0", "wp", "global_reset", "oscena", "osc"}, false},
    // Each device draws the instructions it has; a family without the
    // serial interface (Dovra II), dual or quad transfers on a family or a
    // device without them (Korvel II, KFDS4) and fast reads of the KFDS4 are
    // refused, a minority of the draws. A read and a fast read exclude each
    // other.
    {"AsmiParallel", "tzl_mrvasmi_parallel", "", {{"PAGE_SIZE", 2, 256}, {"WRITE_DUMMY_CLK", 0, 15}},
     {{"DEVICE_FAMILY", {"Korvel V", "Korvel V", "Semblor", "Quillo V", "Korvel II", "Dovra II"}},
      {"KFDS_TYPE",
       {"KFDQ256", "KFDN512", "KFDQ128", "KFDQ4A", "KFDS4"},
       {{"en4b_addr", "ex4b_addr", "bulk_erase", "read_rdid"},
        {"en4b_addr", "ex4b_addr", "read_rdid"},
        {"bulk_erase", "read_rdid"},
        {"read_sid", "bulk_erase", "read_rdid"},
        {"read_sid", "bulk_erase"}}},
      {"DATA_WIDTH", {"STANDARD", "STANDARD", "STANDARD", "QUAD", "DUAL"}},
      {"READ", {"", "", ""}, {{"read"}, {"fast_read", "read_dummyclk"}, {}}}},
     // The writes and erases need the outputs that refuse an illegal one,
     // and a page write the byte shifter: they are always used.
     {"clkin", "rden", "addr", "dataout", "busy", "data_valid", "shift_bytes", "illegal_write", "illegal_erase"},
     {"write", "sector_erase", "read_status", "status_out"},
     false},
    // A threshold or wait time of 1 is refused by the counter it would make.
    {"DpaPllCal", "tzl_mrvcal_dpa_pll", "DEVICE_FAMILY=Korvel",
     {{"NUMBER_OF_CHANNELS", 1, 8}, {"CALIBRATION_START_THRESHOLD", 2, 300}, {"CALIBRATION_WAIT_TIMER", 2, 2000}},
     {{"CALIBRATE_FOR_ALL_CHANNELS", {"ON", "OFF", "on"}}},
     {"clock", "pll_phasedone", "dpa_locked", "pll_scanclk", "pll_locked", "pll_phasestep", "pll_phaseupdown",
      "pll_phasecounterselect", "dpa_lock_reset"},
     {"recalibrate", "dpa_reset", "calibration_busy", "dpa_lock_out", "dpa_fifo_reset"}, false},
    // The vector settings must be assigned; a family other than Korvel IV is
    // refused by name (result 1), a minority of the draws.
    {"PcieHip", "tzl_mrvpcie_hip",
     "vc_enable=0b1,lane_mask=0b11110000,pme_state_enable=0,disable_snoop_packet=0b101,hot_plug_support=0",
     {{"vendor_id", 0, 65535}, {"max_link_width", 1, 8}, {"max_payload_size", 0, 5}, {"bar0_size_mask", 4, 63},
      {"fc_init_timer", 0, 4096}},
     {{"DEVICE_FAMILY", {"Korvel IV", "KZR", "korveliv(gx/e)", "Korvel V"}},
      {"pcie_mode", {"ep_native", "rp", "sw_up", "bridge"}},
      {"core_clk_source", {"pll_fixed_clk", "pclk", "core_clk_in"}},
      {"enable_rx0buf_x8_clk_stealing", {"false", "true"}}},
     {"pldclk", "txdatavc00", "rxdatavc00", "coreclkout", "tlcfgsts"},
     {"deviceaddress", "testin", "rxdata", "txdata", "lmidout", "dpriostate", "mramredscin", "mramredscout"}, false},
    // An accepted family gets its PLLs, clock management units, calibration
    // blocks and channels. The quads, their power-down bits, the PLL ports
    // and the protocol are drawn together: one PLL per quad (the PLL ports
    // exactly as wide with pll_locked), and cpri with its transmit and
    // receive PLLs apart. A family the block does not serve (Pendra III) and
    // more quads than channels are refused by the block (result 1), a
    // minority of the draws.
    {"P3gxb", "tzl_mrv_p3gxb", "",
     {{"number_of_channels", 1, 4}, {"tx_channel_width", 8, 40}, {"rx_channel_width", 8, 40},
      {"rx_dwidth_factor", 1, 4}},
     {{"device_family", {"Pendra IV", "Pendra IV GX", "PendraIV(GX)", "Pendra III GX", "Pendra III GL",
                         "PendraIIIGX", "Mossik", "Pendra III"}},
      {"operation_mode", {"rx", "tx", "duplex"}},
      {"LAYOUT",
       {"number_of_quads=1,pll_control_width=1,protocol=pcie", "number_of_quads=1,pll_control_width=1,protocol=gige",
        "number_of_quads=1,pll_control_width=1,protocol=xaui",
        "number_of_quads=2,gxb_powerdown_width=2,pll_control_width=2,protocol=gige",
        "number_of_quads=1,pll_control_width=4,protocol=cpri"},
       {{"pll_locked"}, {"pll_locked"}, {"pll_locked"}, {"pll_locked"}, {}}}},
     {"pll_inclk", "tx_datain", "rx_dataout"},
     {"fixedclk_fast", "reconfig_togxb", "reconfig_fromgxb", "rx_datain", "rx_patterndetect", "cal_blk_clk",
      "tx_dataout", "coreclkout", "rx_clkout"},
     false},
    {"Dqs", "tzl_mrvdqs", "input_frequency=200MHz", {{"number_of_dqs", 1, 4}},
     {{"DEVICE_FAMILY", {"Korvel", "Dovra II", "KorvelSL"}}, {"dll_phase_shift", {"0", "72", "90"}},
      {"dqs_oe_register_mode", {"none", "register"}}, {"dqs_output_async_reset", {"none", "clear", "preset"}},
      {"dqs_oe_sync_reset", {"none", "clear", "preset"}}},
     {"inclk", "outclk", "dqs_datain_h", "dqs_datain_l", "dqs_padio", "dqinclk"},
     {"oe", "outclkena", "dqs_areset", "dqs_sreset", "dqsundelayedout"},
     false},
    {"TransceiverCal", "tzl_mrv_cal", "",
     {{"NUMBER_OF_CHANNELS", 1, 256}, {"WATCH_LENGTH", 1, 256}, {"CHANNEL_ADDRESS_WIDTH", 0, 16}},
     {FAMILY, {"SIM_MODEL_MODE", {"FALSE", "TRUE", "true"}}, {"ERROR_SIGNALS", {"TRUE", "FALSE"}},
      {"CAL_BBPD_FIRST", {"TRUE", "FALSE"}}},
     {"clock", "dprio_busy", "dprio_datain", "transceiver_init", "busy"},
     {"reset", "start", "dprio_wren", "dprio_rden", "dprio_dataout", "dprio_addr", "quad_addr", "retain_addr",
      "remap_addr", "testbuses", "cal_error"},
     false},
    {"DqDqs", "tzl_mrvdq_dqs", "device_family=Korvel III,USE_DQS=TRUE,USE_DQS_INPUT_PATH=TRUE",
     {{"NUMBER_OF_DQS", 1, 2}, {"NUMBER_OF_BIDIR_DQ", 0, 16}, {"NUMBER_OF_CLK_DIVIDER", 1, 3},
      {"DQS_DELAY_CHAIN_PHASE_SETTING", 0, 7}},
     {{"USE_DQS_DELAY_CHAIN", {"TRUE", "FALSE"}}, {"USE_DQS_ENABLE", {"TRUE", "FALSE"}},
      {"USE_DQS_ENABLE_CTRL", {"TRUE", "FALSE"}}, {"USE_HALF_RATE", {"TRUE", "FALSE"}},
      {"IO_CLOCK_DIVIDER_CLK_SOURCE", {"CORE", "DQS_BUS", "INVERTED_DQS_BUS"}}},
     {"dqs_input_data_in", "dqs_bus_out"}, {"dqs_input_data_out", "io_clock_divider_clkout", "dqs_enable_in"},
     false},
    // The logic analyzer's trigger level and flow manager take a trigger tree
    // through an export of their own: the rows draw trees and run it.
    {"TriggerLevel", "tzl_sld_ela_trigger_level", "", {}, {}, {}, {}, false, ".v", draw_trigger_level},
    {"TriggerFlowManager", "tzl_sld_ela_trigger_flow_mgr", "", {}, {}, {}, {}, false, "", draw_flow_manager},
    // Long generations: only in the longer run.
    // A latency beside the unit's one is refused.
    {"FpAtan", "tzl_mrvfp_atan", "WIDTH_EXP=8,WIDTH_MAN=23", {}, {FP_FAMILY, {"PIPELINE", {"35", "35", "35", "35", "34", "36"}}},
     {"data", "result", "clock"}, {"aclr", "clk_en"}, true},
    {"FpSinCos", "tzl_mrvfp_sincos", "WIDTH_EXP=8,WIDTH_MAN=23", {{"PIPELINE", 35, 37}},
     {FP_FAMILY, {"OPERATION", {"SIN", "COS"}}}, {"data", "result", "clock"}, {"aclr", "clk_en", "zero", "nan"},
     true},
    {"FpMatrixMult", "tzl_mrvfp_matrix_mult", "",
     {{"COLUMNSAA", 8, 16}, {"ROWSAA", 1, 4}, {"COLUMNSBB", 1, 4}, {"BLOCKS", 2, 2}, {"VECTORSIZE", 8, 8},
      {"CLUSTER", 4, 8}},
     {FP_FAMILY, PRECISION},
     {"sysclk", "reset", "enable", "loadaa", "loadbb", "loaddata", "calcmatrix", "outdata", "outvalid", "ready",
      "done"},
     {}, true},
    {"FpMatrixInv", "tzl_mrvfp_matrix_inv", "", {{"DIMENSION", 6, 12}, {"BLOCKS", 2, 2}, {"CLUSTER", 4, 8}},
     {FP_FAMILY, PRECISION}, {"sysclk", "reset", "enable", "load", "datain", "dataout", "outvalid", "done", "busy"},
     {}, true},
};

int environment_number(const char *name, int otherwise)
{
    const char *text = std::getenv(name);
    return text && *text ? std::atoi(text) : otherwise;
}

// A value of the range, its ends half of the time.
int draw_value(const RANGE &r, std::mt19937 &rng)
{
    switch (rng() % 4) {
    case 0:
        return r.low;
    case 1:
        return r.high;
    default:
        return std::uniform_int_distribution<int>(r.low, r.high)(rng);
    }
}

// One configuration: a value from each range, one from each choice, each
// optional port or not; or what the row's own drawing gives.
CONFIGURATION draw(const RANDOM_ROW &row, std::mt19937 &rng)
{
    if (row.draw_own)
        return row.draw_own(row, rng);
    CONFIGURATION c;
    c.parameters = row.fixed;
    auto add = [&](const std::string &assignment) {
        c.parameters += (c.parameters.empty() ? "" : ",") + assignment;
    };
    for (const RANGE &r : row.ranges)
        add(std::string(r.name) + "=" + std::to_string(draw_value(r, rng)));
    std::vector<std::string> optional(row.optional.begin(), row.optional.end());
    for (const CHOICE &choice : row.choices) {
        const size_t k = rng() % choice.values.size();
        const std::string value = choice.values[k];
        // A value that holds an "=" is a group of assignments (PRECISION,
        // widths that must agree), the choice's name only a title.
        if (!value.empty())
            add(value.find('=') != std::string::npos ? value : std::string(choice.name) + "=" + value);
        if (k < choice.ports.size())
            optional.insert(optional.end(), choice.ports[k].begin(), choice.ports[k].end());
    }
    c.ports = row.ports;
    for (const std::string &port : optional)
        if (rng() % 2)
            c.ports.push_back(port);
    return c;
}

// --- plug-ins that take a trigger tree ------------------------------------

// The file of a plug-in beside the host, where the host finds it.
std::string plugin_file(const char *plugin)
{
    const std::string program = HOST_PROGRAM;
    return program.substr(0, program.rfind('/')) + "/../lib/lib" + plugin + ".so";
}

// Leaks of the child so far, where the build has the leak checker.
extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

// The generation of a tree through the export `entry` of a trigger
// plug-in, in a child process, as the analyzer's compiler runs it: the
// plug-in loaded from beside the host, a generator made by its interface,
// `assignment` (unless empty) given to it as the host gives a parameter
// text, `call` running the export; then the messages printed as the host
// prints them. The result is 1 when a message is an error or `file` is not
// finished as valid, else 0 (65 when the plug-in cannot be loaded).
int generate_through_export(const char *plugin, const char *entry, const std::string &assignment,
                            const std::string &file, const std::function<void(void *, void *)> &call)
{
    void *library = dlopen(plugin_file(plugin).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "cannot load %s: %s\n", plugin, dlerror());
        return 65;
    }
    auto create = reinterpret_cast<void *(*)()>(dlsym(library, "tzl_create_generator"));
    auto destroy = reinterpret_cast<void (*)(void *)>(dlsym(library, "tzl_destroy_generator"));
    auto assign = reinterpret_cast<bool (*)(void *, const char *)>(dlsym(library, "tzl_assign_parameter"));
    auto reset = reinterpret_cast<void (*)(void *)>(dlsym(library, "tzl_reset_msg_list"));
    auto next = reinterpret_cast<bool (*)(void *, int, char *)>(dlsym(library, "tzl_get_next_msg_string"));
    auto type = reinterpret_cast<void (*)(void *, int, char *)>(dlsym(library, "tzl_get_msg_type"));
    auto help = reinterpret_cast<void (*)(void *, int, char *)>(dlsym(library, "tzl_get_msg_help_id"));
    void *run = dlsym(library, entry);
    if (!create || !destroy || !assign || !reset || !next || !type || !help || !run) {
        std::fprintf(stderr, "%s lacks an export of the interface or %s\n", plugin, entry);
        return 65;
    }
    void *generator = create();
    int result = 0;
    if (!assignment.empty() && !assign(generator, assignment.c_str())) {
        std::fprintf(stderr, "the parameter text %s was not accepted\n", assignment.c_str());
        result = 1;
    } else {
        call(run, generator);
    }
    std::vector<char> text(65536), kind(64), id(1024);
    reset(generator);
    while (next(generator, static_cast<int>(text.size()), text.data())) {
        type(generator, static_cast<int>(kind.size()), kind.data());
        help(generator, static_cast<int>(id.size()), id.data());
        std::printf("%s: %s%s%s%s\n", kind.data(), text.data(), id[0] ? " (" : "", id.data(), id[0] ? ")" : "");
        if (std::strcmp(kind.data(), "ERROR") == 0)
            result = 1;
    }
    destroy(generator);
    dlclose(library);
    const std::string written = read_file(file);
    const std::string valid = "VALID FILE\n";
    if (written.size() < valid.size() || written.compare(written.size() - valid.size(), valid.size(), valid) != 0)
        result = std::max(result, 1);
    return result;
}

// Runs `generate` in a child process in the directory cwd, its standard
// output and error kept apart as run_host keeps the host's: the child ends
// with the result of `generate`, or with the leak checker's 23 when it
// leaked.
RUN run_child(const std::function<int()> &generate, const std::string &cwd)
{
    return run_in_child(cwd, [&] {
        int status = generate();
        std::fflush(stdout);
        if (__lsan_do_recoverable_leak_check && __lsan_do_recoverable_leak_check())
            status = 23;
        std::fflush(stderr);
        // Not exit(): the test's own objects are the parent's to end.
        _exit(status);
    });
}

// The nodes of the tree, and how many of them are event counters.
int count_nodes(SCI_ADVANCED_TRIGGER_BASE *node, int *counters = nullptr)
{
    int count = 1;
    if (counters && dynamic_cast<SCI_ADVANCED_TRIGGER_EVENT_COUNTER *>(node))
        ++*counters;
    for (int i = 0; i < node->get_num_inputs(); ++i)
        if (SCI_ADVANCED_TRIGGER_BASE *child = node->get_input_connection_at(i))
            count += count_nodes(child, counters);
    return count;
}

// A default bitstream of 0 to 40 characters, mostly 0 and 1, with others
// (which count as 0).
std::string draw_bitstream(std::mt19937 &rng)
{
    const char pool[] = "0101011x";
    std::string text(static_cast<size_t>(draw_value({"bitstream", 0, 40}, rng)), '0');
    for (char &c : text)
        c = pool[rng() % 8];
    return text;
}

std::string stem(const std::string &file) { return std::filesystem::path(file).stem().string(); }

// The trigger level: a condition tree over data_in of 1 to 256 bits (node
// kinds, operand widths up to 70 bits, operations and delays drawn; the
// event counter, which the generator refuses, allowed in one tree of four)
// and a default bitstream. The module is Verilog whatever language is asked.
CONFIGURATION draw_trigger_level(const RANDOM_ROW &row, std::mt19937 &rng)
{
    const int width = draw_value({"data_in", 1, 256}, rng);
    const bool counter_allowed = rng() % 4 == 0;
    std::shared_ptr<SCI_ADVANCED_TRIGGER_OUTPUT> root = random_trigger_tree(rng, width, counter_allowed);
    const std::string bitstream = draw_bitstream(rng);
    int counters = 0;
    const int nodes = count_nodes(root.get(), &counters);
    CONFIGURATION c;
    c.parameters = "tree of " + std::to_string(nodes) + " nodes over " + std::to_string(width) + " data bits, " +
                   std::to_string(counters) + " event counters, bitstream \"" + bitstream + "\"";
    c.status = counters ? 1 : 0;
    const char *plugin = row.plugin;
    c.run = [plugin, root, bitstream](const std::string &file, const std::string &dir) {
        using ENTRY = void (*)(void *, SCI_ADVANCED_TRIGGER_BASE *, const std::string *, const char *, const char *);
        const bool vhdl = std::filesystem::path(file).extension() == ".vhd";
        const std::string entity = stem(file) + ".v", where = dir + "/";
        return run_child(
            [&] {
                return generate_through_export(
                    plugin, "tzl_run_sld_ela_trigger_level", vhdl ? "TZL_HDL_LANGUAGE=VHDL" : "", where + entity,
                    [&](void *entry, void *generator) {
                        reinterpret_cast<ENTRY>(entry)(generator, root.get(), &bitstream, entity.c_str(),
                                                       where.c_str());
                    });
            },
            dir);
    };
    return c;
}

// The flow manager: a trigger flow of 2 to 32 states (the most that its
// 32-bit state codes hold) with counters, flags, branches, conditions and
// actions drawn, a family and a default bitstream; written in the language
// asked.
CONFIGURATION draw_flow_manager(const RANDOM_ROW &row, std::mt19937 &rng)
{
    const int states = draw_value({"states", 2, 32}, rng);
    std::shared_ptr<SCI_FLOW_CONTROL_STATE_MACHINE> root = random_flow(rng, states);
    const std::string family = FAMILIES[rng() % FAMILIES.size()];
    const std::string bitstream = draw_bitstream(rng);
    CONFIGURATION c;
    c.parameters = "flow of " + std::to_string(root->get_state_count()) + " states, " +
                   std::to_string(root->get_counter_resource_count()) + " counters, " +
                   std::to_string(root->get_flag_resource_count()) + " flags, " +
                   std::to_string(count_nodes(root.get())) + " nodes on " + family + ", bitstream \"" + bitstream +
                   "\"";
    c.status = 0;
    const char *plugin = row.plugin;
    c.run = [plugin, root, family, bitstream](const std::string &file, const std::string &dir) {
        using ENTRY = void (*)(void *, SCI_FLOW_CONTROL_STATE_MACHINE *, const std::string *, const char *,
                               const char *, const char *, const char *);
        const bool vhdl = std::filesystem::path(file).extension() == ".vhd";
        const std::string entity = std::filesystem::path(file).filename().string(), where = dir + "/";
        return run_child(
            [&] {
                return generate_through_export(plugin, "tzl_sld_ela_trigger_flow_mgr", "", where + entity,
                                               [&](void *entry, void *generator) {
                                                   reinterpret_cast<ENTRY>(entry)(
                                                       generator, root.get(), &bitstream, entity.c_str(),
                                                       where.c_str(), vhdl ? "VHDL" : "Verilog", family.c_str());
                                               });
            },
            dir);
    };
    return c;
}

void PrintTo(const RANDOM_ROW &row, std::ostream *os) { *os << row.name; }

class RandomConfigurations : public testing::TestWithParam<RANDOM_ROW> {};

TEST_P(RandomConfigurations, GenerateLintAndAnalyse)
{
    const RANDOM_ROW &row = GetParam();
    const bool all = environment_number("RANDOM_ALL", 0) != 0;
    if (row.slow && !all) {
        // The suite draws none of these: their generations take minutes.
        return;
    }
    const int count = environment_number("RANDOM_CONFIGS", 3);
    const unsigned seed = static_cast<unsigned>(environment_number("RANDOM_SEED", 1)) +
                          static_cast<unsigned>(std::hash<std::string>()(row.name) & 0xffff);
    std::mt19937 rng(seed);
    hdl_testing::ScratchDir dir;
    std::vector<std::string> verilog, vhdl;
    std::vector<std::string> verilog_tops;  // each design's own top module
    std::set<std::string> shared_names;  // files that several designs write alike (the core library)
    int built = 0;             // runs that ended with result 0
    std::string last_refusal;  // the last run that did not, with what it printed
    for (int k = 0; k < count; ++k) {
        CONFIGURATION c = draw(row, rng);
        for (const std::string asked : {".v", ".vhd"}) {
            // The plug-in writes the language asked or its own; a design in
            // another language than asked is named apart from the one of the
            // same configuration written when that language is asked.
            const std::string extension = *row.language ? row.language : asked;
            const bool is_vhdl = extension == ".vhd";
            const std::string name = "r" + std::to_string(k) + (extension == asked ? "" : "x");
            const std::string sub = dir.path() + "/" + name + (asked == ".vhd" ? "_vhdl" : "_v");
            std::filesystem::create_directories(sub);
            RUN r;
            std::string what = "seed " + std::to_string(seed) + " #" + std::to_string(k) + ": " + row.plugin;
            if (c.run) {
                r = c.run(name + asked, sub);
                what += ", " + c.parameters;
            } else {
                std::vector<std::string> args = {"--hdl", row.plugin, c.parameters + ",TZL_FILE=" + name + asked};
                args.insert(args.end(), c.ports.begin(), c.ports.end());
                r = run_host(args, sub);
                what += " \"" + c.parameters + "\"";
                for (const std::string &port : c.ports)
                    what += " " + port;
            }
            what += " (" + name + asked + ")";
            EXPECT_GE(r.status, 0) << what << "\n" << r.out << r.err;
            EXPECT_LE(r.status, 3) << what << "\n" << r.out << r.err;
            if (c.status >= 0) {
                EXPECT_EQ(r.status, c.status) << what << "\n" << r.out << r.err;
            }
            EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << what << "\n" << r.err;
            EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << what << "\n" << r.err;
            if (r.status != 0) {
                last_refusal = what + "\n" + r.out + r.err;
                continue;
            }
            ++built;
            if (extension != asked) {
                EXPECT_FALSE(std::filesystem::exists(sub + "/" + name + asked)) << what;
            }
            if (!is_vhdl)
                verilog_tops.push_back(name);
            for (const std::string &file : written(sub, extension, sub + "/" + name + extension)) {
                // No expression nests deeper than the simulators read.
                hdl_testing::Nesting nesting = hdl_testing::hdl_nesting(read_file(file), is_vhdl ? "--" : "//");
                EXPECT_LE(nesting.depth, hdl_testing::MAX_HDL_NESTING) << what << "\n" << file << ":" << nesting.line;
                std::string base = std::filesystem::path(file).filename().string();
                if (base.rfind(name, 0) != 0 && !shared_names.insert(base).second)
                    continue;
                (is_vhdl ? vhdl : verilog).push_back(file);
            }
        }
    }
    // A row whose every run is refused tests the refusal alone: the lint and
    // the analysis below would see nothing of the plug-in's designs.
    EXPECT_GT(built, 0) << row.plugin << ": none of the " << 2 * count << " runs from seed " << seed
                        << " ended with result 0; the last one:\n"
                        << last_refusal;
    // One lint and one analysis for every design of the plug-in.
    if (!verilog.empty()) {
        hdl_testing::LintResult lint = lint_designs(verilog, verilog_tops, dir);
        HDL_TESTING_SKIP_IF_MISSING(lint);
        EXPECT_TRUE(lint.ok) << lint.output;
    }
    if (!vhdl.empty()) {
        // Only the libraries that the designs name are analysed.
        std::string texts;
        for (const std::string &file : vhdl)
            texts += read_file(file);
        hdl_testing::Tools tools = vhdl_tools_for(texts);
        hdl_testing::ToolResult analysis = hdl_testing::run_ghdl(vhdl, "", dir.path(), tools);
        HDL_TESTING_SKIP_IF_MISSING(analysis);
        EXPECT_TRUE(analysis.ok) << analysis.output;
    }
}

std::string row_name(const testing::TestParamInfo<RANDOM_ROW> &info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Plugins, RandomConfigurations, testing::ValuesIn(ROWS), row_name);

// The listed plug-ins that have no row on purpose, each with why and what
// covers it instead.
struct LEFT_OUT {
    const char *plugin;
    const char *reason;
};

const LEFT_OUT LEFT_OUT_PLUGINS[] = {
    {"tzl_test_flat", "the framework's test generator, a plug-in only for the tests of the plug-in interface "
                      "and the host (framework/include/tests/test_plugin.cpp, tools/host/tests/test_host.cpp)"},
    {"tzl_mrvfpc_lib", "the datapath compiler's core library, a sub-design that the host cannot generate alone; "
                       "the library file it writes is checked under the compiler's settings by MrvfpcLibSweep "
                       "(tzl/tzl_mrvfpc_lib/tests/test_mrvfpc_lib_sweep.cpp) and linted beside the matrix "
                       "generators' designs in the rows FpMatrixMult and FpMatrixInv"},
};

// Every plug-in that `tzl_host --list` names has a row, unless it is left
// out above; what is left out is listed and has no row, and what has a row
// is listed.
TEST(RandomConfigurationRows, CoverEveryListedPlugin)
{
    hdl_testing::ScratchDir dir;
    std::string error;
    const std::vector<std::string> plugins = listed_plugins(dir.path(), error);
    ASSERT_EQ(error, "");
    const std::set<std::string> listed(plugins.begin(), plugins.end());
    std::set<std::string> with_row, left_out;
    for (const RANDOM_ROW &row : ROWS)
        with_row.insert(row.plugin);
    for (const LEFT_OUT &plugin : LEFT_OUT_PLUGINS) {
        left_out.insert(plugin.plugin);
        EXPECT_TRUE(listed.count(plugin.plugin)) << plugin.plugin << " is left out of the table but not listed";
        EXPECT_FALSE(with_row.count(plugin.plugin)) << plugin.plugin << " is left out of the table but has a row";
    }
    for (const std::string &plugin : plugins)
        EXPECT_TRUE(with_row.count(plugin) || left_out.count(plugin))
            << plugin << " is listed but has no row in the random table";
    for (const std::string &plugin : with_row)
        EXPECT_TRUE(listed.count(plugin)) << plugin << " has a row but is not listed";
    EXPECT_GE(plugins.size(), 40u);
}

// The lint of the random runs fails for a design with a real fault: a
// generated design with a signal nobody declared, and beside it a design
// connecting a port the generated one does not have.
TEST(RandomConfigurationLint, FailsOnABrokenDesign)
{
    hdl_testing::ScratchDir dir;
    RUN r = run_host({"--hdl", "tzl_lpm_compare", "DEVICE_FAMILY=Korvel,LPM_WIDTH=6,LPM_PIPELINE=1,TZL_FILE=r0.v",
                      "dataa", "datab", "clock", "alb", "aeb"},
                     dir.path());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string design = read_file(dir.file("r0.v"));
    const std::string::size_type end = design.rfind("endmodule");
    ASSERT_NE(end, std::string::npos) << design;
    const struct {
        const char *name;
        std::string text;  // r0.v
        const char *other; // r1.v, when not empty
        const char *error; // in an error line; "" for a clean lint
    } cases[] = {
        {"as written", design, "", ""},
        {"undeclared signal", design.substr(0, end) + "wire lint_probe = undeclared_net;\n" + design.substr(end), "",
         "undeclared_net"},
        {"port that does not exist", design, "module r1;\n  r0 u (.no_such_port(1'b0));\nendmodule\n", "no_such_port"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> designs = {dir.write("r0.v", c.text)};
        std::vector<std::string> tops = {"r0"};
        if (*c.other) {
            designs.push_back(dir.write("r1.v", c.other));
            tops.push_back("r1");
        }
        hdl_testing::LintResult lint = lint_designs(designs, tops, dir);
        HDL_TESTING_SKIP_IF_MISSING(lint);
        EXPECT_EQ(lint.ok, !*c.error) << lint.output;
        bool named = !*c.error;
        for (const std::string &error : lint.errors)
            named = named || error.find(c.error) != std::string::npos;
        EXPECT_TRUE(named) << lint.output;
    }
}

// Configurations the random runs found, each with the result it must end
// with and a line its output must hold.
struct FOUND_ROW {
    const char *name;
    const char *plugin;
    const char *parameters;
    std::vector<std::string> ports;
    int status;
    const char *line;
};

#define PCIE_HIP_SETTINGS \
    "DEVICE_FAMILY=Korvel IV,vc_enable=0b1,pme_state_enable=0,disable_snoop_packet=0b101,hot_plug_support=0,"
const std::vector<std::string> PCIE_HIP_PORTS = {"pldclk", "txdatavc00", "rxdatavc00", "coreclkout", "tlcfgsts"};

const FOUND_ROW FOUND_ROWS[] = {
    // A vector text that cannot be read is an error of the generation, not
    // a value of 0 reaching the hard IP.
    {"PcieHipLaneMaskUnreadable", "tzl_mrvpcie_hip", PCIE_HIP_SETTINGS "lane_mask=x", PCIE_HIP_PORTS, 1,
     "ERROR: NBL_INTERNAL_ERROR: Vector parameter mrvpcie_hip|lane_mask is being assigned illegal string value x "},
    {"PcieHipLaneMaskSigned", "tzl_mrvpcie_hip", PCIE_HIP_SETTINGS "lane_mask=-15", PCIE_HIP_PORTS, 1,
     "ERROR: NBL_INTERNAL_ERROR: Vector parameter mrvpcie_hip|lane_mask is being assigned illegal string value -15 "},
    // A bare digit string is a decimal number: 11110000 is 0xA98670.
    {"PcieHipLaneMaskDecimal", "tzl_mrvpcie_hip", PCIE_HIP_SETTINGS "lane_mask=11110000", PCIE_HIP_PORTS, 0,
     "lane_mask=70 "},
};

#undef PCIE_HIP_SETTINGS

class FoundConfigurations : public testing::TestWithParam<FOUND_ROW> {};

// The line is looked for in the host's output and the file's text.
TEST_P(FoundConfigurations, EndWithTheirResult)
{
    const FOUND_ROW &row = GetParam();
    hdl_testing::ScratchDir dir;
    std::vector<std::string> args = {"--hdl", row.plugin, std::string(row.parameters) + ",TZL_FILE=found.v"};
    args.insert(args.end(), row.ports.begin(), row.ports.end());
    RUN r = run_host(args, dir.path());
    EXPECT_EQ(r.status, row.status) << r.out << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    std::string text = read_file(dir.file("found.v"));
    EXPECT_NE((r.out + text).find(row.line), std::string::npos) << r.out << text;
    EXPECT_NE(text.find(row.status ? "//ERROR FILE" : "//VALID FILE"), std::string::npos) << text;
}

void PrintTo(const FOUND_ROW &row, std::ostream *os) { *os << row.name; }

INSTANTIATE_TEST_SUITE_P(Rows, FoundConfigurations, testing::ValuesIn(FOUND_ROWS),
                         [](const testing::TestParamInfo<FOUND_ROW> &info) { return info.param.name; });

// The plug-ins whose family parameter has a value list of its own. A family
// written with parentheses ("Quillo V (SX)") is one name of the family
// table: the generation ends as it does with the row's canonical name,
// writes the same design, and its header keeps the name whole.
struct LISTED_FAMILY_ROW {
    const char *plugin;
    const char *parameters;
    std::vector<std::string> ports;
};

const LISTED_FAMILY_ROW LISTED_FAMILY_ROWS[] = {
    {"tzl_mrvmem_init", "WIDTH=8,WIDTHAD=4,NUMWORDS=16,INIT_TO_ZERO=NO",
     {"clock", "init", "datain", "ram_wren", "dataout", "ram_address", "init_busy", "rom_address", "rom_rden"}},
    {"tzl_mrvufm_i2c", "ACCESS_MODE=READ_WRITE,MEMORY_SIZE=8K,ERASE_METHOD=DEV_ADD_111",
     {"a2", "a1", "a0", "wp", "scl", "sda", "osc"}},
    {"tzl_mrvdqs", "input_frequency=200MHz,number_of_dqs=2",
     {"inclk", "outclk", "dqs_datain_h", "dqs_datain_l", "dqs_padio", "dqinclk", "dqsundelayedout"}},
};

TEST(FamilyNames, WrittenWithParenthesesAreKeptWhole)
{
    const struct {
        const char *form, *canonical;
    } families[] = {{"Quillo V (SX)", "Quillo V"}, {"KorvelV(GS/GT)", "Korvel V"}};
    hdl_testing::ScratchDir dir;
    for (const LISTED_FAMILY_ROW &row : LISTED_FAMILY_ROWS) {
        for (const auto &family : families) {
            std::string designs[2];
            int status[2];
            const char *names[2] = {family.canonical, family.form};
            for (int k = 0; k < 2; ++k) {
                std::string parameters =
                    std::string(row.parameters) + ",DEVICE_FAMILY=" + names[k] + ",TZL_FILE=fam.v";
                std::vector<std::string> args = {"--hdl", row.plugin, parameters};
                args.insert(args.end(), row.ports.begin(), row.ports.end());
                RUN r = run_host(args, dir.path());
                status[k] = r.status;
                designs[k] = read_file(dir.path() + "/fam.v");
                std::filesystem::remove(dir.path() + "/fam.v");
            }
            std::string what = std::string(row.plugin) + " " + family.form;
            EXPECT_EQ(status[0], 0) << what;
            EXPECT_EQ(status[1], status[0]) << what;
            EXPECT_NE(designs[1].find(std::string("DEVICE_FAMILY=\"") + family.form + "\""), std::string::npos)
                << what;
            // Sub-design names carry a digest of their settings, the family
            // among them.
            const std::regex digest_names("fam_[a-z0-9]+_[a-z0-9]{3}\\b");
            std::string canonical = std::regex_replace(designs[0], digest_names, "fam_sub");
            std::string form = designs[1];
            for (std::string::size_type at; (at = form.find(family.form)) != std::string::npos;)
                form.replace(at, std::string(family.form).size(), family.canonical);
            EXPECT_EQ(std::regex_replace(form, digest_names, "fam_sub"), canonical) << what;
        }
    }
}

}  // namespace
