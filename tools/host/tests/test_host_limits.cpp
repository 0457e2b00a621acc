// Every integer parameter of every generator plug-in at the largest int, at
// -1 and at 0, in every request of the host: each run ends with a result
// code (no sanitizer report, no hang), and a value that is refused is
// refused with its message.
#include <cctype>
#include <climits>
#include <filesystem>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "host_support.h"

namespace {

struct PLUGIN_CASE {
    const char *name;        // test name
    const char *plugin;      // plug-in file
    const char *parameters;  // a generator that builds; each value below replaces one of them
    std::vector<std::string> ports;
    const char *parameter;
    // The message an --hdl run posts for INT_MAX, -1 and 0 ("" when there is
    // no message to check for that value).
    const char *messages[3];
};

// The counter's and the divider's integer parameters, each in a generator
// that builds with the other values.
const char *const COUNTER_PARAMETERS =
    "LPM_WIDTH=8,LPM_MODULUS=10,LPM_AVALUE=3,LPM_SVALUE=2,LPM_PVALUE=1,DEVICE_FAMILY=Korvel";
const char *const DIVIDER_PARAMETERS =
    "LPM_WIDTHN=8,LPM_WIDTHD=8,LPM_PIPELINE=2,MAXIMIZE_SPEED=5,SKIP_BITS=0,DEVICE_FAMILY=Korvel";
const std::vector<std::string> COUNTER_PORTS = {"clock", "q",    "cout", "eq",   "updown",
                                                "aset",  "sset", "data", "sload"};
const std::vector<std::string> DIVIDER_PORTS = {"numer", "denom", "quotient", "remain", "clock"};

// What follows the framework's refusal of a port wider than the largest
// port width.
#define WIDEST_PORT_CAUSE                                                                                         \
    " CAUSE : Illegal port width. A port is at most 1048576 bits wide: a wider port is far beyond what any device " \
    "holds and beyond what HDL tools accept. The most likely cause is a parameter that gives the port width set "  \
    "far too large. ACTION : Specify a smaller value for the parameter that gives the port width."

const PLUGIN_CASE CASES[] = {
    {"CompareWidth", COMPARE_PLUGIN, "LPM_WIDTH=8,LPM_PIPELINE=3,DEVICE_FAMILY=Korvel",
     {"dataa", "datab", "alb", "aeb", "agb", "clock"}, "LPM_WIDTH",
     {"ERROR: Parameter error:  In lpm_compare paramodule, LPM_WIDTH parameter must not be greater than 65536 "
      "(ETZL_LPM_COMPARE_TZL_LPM_COMPARE_WIDTH_EXCEEDS_LIMIT)",
      "ERROR: Parameter error:  In lpm_compare paramodule, LPM_WIDTH parameter must be greater than 0 "
      "(ETZL_LPM_COMPARE_TZL_LPM_COMPARE_WIDTH_GREATER_THAN_ZERO)",
      "ERROR: Parameter error:  In lpm_compare paramodule, LPM_WIDTH parameter must be greater than 0 "
      "(ETZL_LPM_COMPARE_TZL_LPM_COMPARE_WIDTH_GREATER_THAN_ZERO)"}},
    {"ComparePipeline", COMPARE_PLUGIN, "LPM_WIDTH=8,LPM_PIPELINE=3,DEVICE_FAMILY=Korvel",
     {"dataa", "datab", "alb", "aeb", "agb", "clock"}, "LPM_PIPELINE",
     {"ERROR: Parameter error:  In lpm_compare paramodule, LPM_PIPELINE parameter must not be greater than 65536 "
      "(ETZL_LPM_COMPARE_TZL_LPM_COMPARE_PIPELINE_EXCEEDS_LIMIT)",
      "", ""}},
    // The Sellan II estimate multiplies the width by the largest factors.
    {"CompareWidthSellan", COMPARE_PLUGIN, "LPM_WIDTH=8,LPM_PIPELINE=0,DEVICE_FAMILY=Sellan II",
     {"dataa", "datab", "alb", "aeb", "agb"}, "LPM_WIDTH",
     {"ERROR: Parameter error:  In lpm_compare paramodule, LPM_WIDTH parameter must not be greater than 65536 "
      "(ETZL_LPM_COMPARE_TZL_LPM_COMPARE_WIDTH_EXCEEDS_LIMIT)",
      "", ""}},
    {"MuxWidth", MUX_PLUGIN, "LPM_WIDTH=4,LPM_SIZE=4,LPM_WIDTHS=2,LPM_PIPELINE=1,DEVICE_FAMILY=Korvel",
     {"data", "sel", "result", "clock"}, "LPM_WIDTH",
     {"ERROR: Parameter error: LPM_WIDTH parameter value 2147483647 times LPM_SIZE parameter value 4 must not be "
      "greater than 1048576 (ETZL_LPM_MUX_DATA_WIDTH_EXCEEDS_LIMIT)",
      "ERROR: Parameter error: LPM_WIDTH parameter value is -1, but must be greater than 0 "
      "(ETZL_LPM_MUX_LPM_WIDTH_MUST_BE_GREATER_THAN_ZERO)",
      "ERROR: Parameter error: LPM_WIDTH parameter value is 0, but must be greater than 0 "
      "(ETZL_LPM_MUX_LPM_WIDTH_MUST_BE_GREATER_THAN_ZERO)"}},
    {"MuxSize", MUX_PLUGIN, "LPM_WIDTH=4,LPM_SIZE=4,LPM_WIDTHS=31,LPM_PIPELINE=1,DEVICE_FAMILY=Brellin",
     {"data", "sel", "result", "clock"}, "LPM_SIZE",
     {"ERROR: Parameter error: LPM_WIDTH parameter value 4 times LPM_SIZE parameter value 2147483647 must not be "
      "greater than 1048576 (ETZL_LPM_MUX_DATA_WIDTH_EXCEEDS_LIMIT)",
      "", ""}},
    {"MuxWidthS", MUX_PLUGIN, "LPM_WIDTH=4,LPM_SIZE=4,LPM_WIDTHS=2,LPM_PIPELINE=1,DEVICE_FAMILY=Korvel",
     {"data", "sel", "result", "clock"}, "LPM_WIDTHS",
     {"ERROR: NBL_INTERNAL_ERROR: Port lpm_mux|sel has port width 2147483647 set, more than the largest port "
      "width 1048576." WIDEST_PORT_CAUSE,
      "ERROR: Parameter error: LPM_WIDTHS parameter value is -1, but must be greater than 0 "
      "(ETZL_LPM_MUX_LPM_WIDTHS_MUST_BE_GREATER_THAN_ZERO)",
      "ERROR: Parameter error: LPM_WIDTHS parameter value is 0, but must be greater than 0 "
      "(ETZL_LPM_MUX_LPM_WIDTHS_MUST_BE_GREATER_THAN_ZERO)"}},
    {"MuxPipeline", MUX_PLUGIN, "LPM_WIDTH=4,LPM_SIZE=4,LPM_WIDTHS=2,LPM_PIPELINE=1,DEVICE_FAMILY=Korvel",
     {"data", "sel", "result", "clock"}, "LPM_PIPELINE",
     {"ERROR: Parameter error: LPM_PIPELINE parameter value is 2147483647, but must not be greater than 1024 "
      "(ETZL_LPM_MUX_LPM_PIPELINE_EXCEEDS_LIMIT)",
      "ERROR: clock input port must be disconnected when value of LPM_PIPELINE parameter is equal to 0 "
      "(ETZL_LPM_MUX_LATENCY_UNUSED_CLOCK_USED)",
      "ERROR: clock input port must be disconnected when value of LPM_PIPELINE parameter is equal to 0 "
      "(ETZL_LPM_MUX_LATENCY_UNUSED_CLOCK_USED)"}},
    // Any generator's port: the framework's test plug-in.
    {"FlatWidth", TEST_PLUGIN, "WIDTH=4,MODE=B", {"data", "en", "q"}, "WIDTH",
     {"ERROR: NBL_INTERNAL_ERROR: Port flat_gen|data has port width 2147483647 set, more than the largest port "
      "width 1048576." WIDEST_PORT_CAUSE,
      "", ""}},
    {"CounterWidth", COUNTER_PLUGIN, COUNTER_PARAMETERS, COUNTER_PORTS, "LPM_WIDTH",
     {"ERROR: LPM_WIDTH parameter value is 2147483647. It should not be greater than 65536 "
      "(ETZL_LPM_COUNTER_TZL_LPM_COUNTER_LPM_WIDTH_LIMIT_ERROR)",
      "ERROR: LPM_WIDTH parameter should be set to positive integer value "
      "(ETZL_LPM_COUNTER_TZL_LPM_COUNTER_LPM_WIDTH_ERROR)",
      "ERROR: LPM_WIDTH parameter should be set to positive integer value "
      "(ETZL_LPM_COUNTER_TZL_LPM_COUNTER_LPM_WIDTH_ERROR)"}},
    {"CounterModulus", COUNTER_PLUGIN, COUNTER_PARAMETERS, COUNTER_PORTS, "LPM_MODULUS",
     {"WARNING: LPM_MODULUS input value is 2147483647. It should be within the range of 1 to 2^8. Assume no "
      "modulus input (WTZL_LPM_COUNTER_TZL_LPM_COUNTER_LPM_MODULUS_RANGE_WARNING)",
      "", ""}},
    {"CounterAvalue", COUNTER_PLUGIN, COUNTER_PARAMETERS, COUNTER_PORTS, "LPM_AVALUE",
     {"ERROR: LPM_AVALUE input value is 2147483647. It should be less than 2^LPM_WIDTH or less than "
      "LPM_MODULUS(if used). Behavior of counter is not defined. "
      "(ETZL_LPM_COUNTER_TZL_LPM_COUNTER_LPM_AVALUE_RANGE_ERROR)",
      "", ""}},
    {"CounterSvalue", COUNTER_PLUGIN, COUNTER_PARAMETERS, COUNTER_PORTS, "LPM_SVALUE", {"", "", ""}},
    {"CounterPvalue", COUNTER_PLUGIN, COUNTER_PARAMETERS, COUNTER_PORTS, "LPM_PVALUE", {"", "", ""}},
    {"DivideWidthN", DIVIDE_PLUGIN, DIVIDER_PARAMETERS, DIVIDER_PORTS, "LPM_WIDTHN",
     {"ERROR: In lpm_divide paramodule, LPM_WIDTHN must be less than or equals to 64 "
      "(ETZL_LPM_DIVIDE_TZL_LPM_DIVIDE_WIDTHN_EXCEEDS_LIMIT)",
      "ERROR: In lpm_divide paramodule, LPM_WIDTHN must be greater than 0 "
      "(ETZL_LPM_DIVIDE_TZL_LPM_DIVIDE_WIDTHN_LESS_EQUAL_ZERO)",
      "ERROR: In lpm_divide paramodule, LPM_WIDTHN must be greater than 0 "
      "(ETZL_LPM_DIVIDE_TZL_LPM_DIVIDE_WIDTHN_LESS_EQUAL_ZERO)"}},
    {"DivideWidthD", DIVIDE_PLUGIN, DIVIDER_PARAMETERS, DIVIDER_PORTS, "LPM_WIDTHD",
     {"ERROR: In lpm_divide paramodule, LPM_WIDTHD must be less than or equal to 64 "
      "(ETZL_LPM_DIVIDE_TZL_LPM_DIVIDE_WIDTHD_EXCEEDS_LIMIT)",
      "ERROR: In lpm_divide paramodule, LPM_WIDTHD must be greater than 0 "
      "(ETZL_LPM_DIVIDE_TZL_LPM_DIVIDE_WIDTHD_LESS_EQUAL_ZERO)",
      "ERROR: In lpm_divide paramodule, LPM_WIDTHD must be greater than 0 "
      "(ETZL_LPM_DIVIDE_TZL_LPM_DIVIDE_WIDTHD_LESS_EQUAL_ZERO)"}},
    {"DividePipeline", DIVIDE_PLUGIN, DIVIDER_PARAMETERS, DIVIDER_PORTS, "LPM_PIPELINE",
     {"ERROR: In lpm_divide paramodule, LPM_PIPELINE must be less than or equal to 1024 "
      "(ETZL_LPM_DIVIDE_TZL_LPM_DIVIDE_PIPELINE_EXCEEDS_LIMIT)",
      "", ""}},
    {"DivideMaximizeSpeed", DIVIDE_PLUGIN, DIVIDER_PARAMETERS, DIVIDER_PORTS, "MAXIMIZE_SPEED", {"", "", ""}},
    {"DivideSkipBits", DIVIDE_PLUGIN, DIVIDER_PARAMETERS, DIVIDER_PORTS, "SKIP_BITS", {"", "", ""}},
    {"CsmemPorts", "tzl_mrvcsmem", "param_num_a_ports=2,param_seq_a_rom_mif=a.mif,param_seq_b_rom_mif=b.mif",
     {"tdm_clk", "clk_port_a", "wr_data_a", "rd_data_b"}, "param_num_a_ports",
     {"ERROR: Parameter error : param_num_a_ports value is 2147483647, which is out of the range from 1 to 256 "
      "(ETZL_MRVCSMEM_VALUE_OUT_OF_RANGE_ERROR)",
      "", "ERROR: Parameter error : param_num_a_ports value is 0, which is out of the range from 1 to 256 "
          "(ETZL_MRVCSMEM_VALUE_OUT_OF_RANGE_ERROR)"}},
    // An element of a per-port array at or above the port count (the
    // default count 1 at -1) is refused: the core's arrays end below it.
    {"CsmemPortIndex", "tzl_mrvcsmem",
     "param_num_b_ports=1,param_seq_a_rom_mif=a.mif,param_seq_b_rom_mif=b.mif,param_rd_latency_1=3",
     {"tdm_clk", "clk_port_a", "wr_data_a", "rd_data_b"}, "param_num_b_ports",
     {"ERROR: Parameter error : param_num_b_ports value is 2147483647, which is out of the range from 1 to 256 "
      "(ETZL_MRVCSMEM_VALUE_OUT_OF_RANGE_ERROR)",
      "ERROR: Parameter error : param_rd_latency_1 sets element 1 of param_rd_latency, but the controller has 1 "
      "port(s) (the larger of param_num_a_ports and param_num_b_ports) (ETZL_MRVCSMEM_PORT_INDEX_OUT_OF_RANGE_ERROR)",
      "ERROR: Parameter error : param_num_b_ports value is 0, which is out of the range from 1 to 256 "
      "(ETZL_MRVCSMEM_VALUE_OUT_OF_RANGE_ERROR)"}},
    {"MemInitWidth", "tzl_mrvmem_init", "WIDTH=8,WIDTHAD=4,NUMWORDS=16,INIT_TO_ZERO=NO,DEVICE_FAMILY=Korvel",
     {"clock", "init", "datain", "ram_wren", "dataout", "ram_address", "init_busy", "rom_address", "rom_rden"},
     "WIDTH",
     {"ERROR: Parameter error : WIDTH value is 2147483647, which is out of the range from 1 to 65536 "
      "(ETZL_MRVMEM_INIT_TZL_MRVMEM_INIT_VALUE_OUT_OF_RANGE_ERROR)",
      "ERROR: Parameter error : WIDTH value is -1, which is out of the range from 1 to 65536 "
      "(ETZL_MRVMEM_INIT_TZL_MRVMEM_INIT_VALUE_OUT_OF_RANGE_ERROR)",
      "ERROR: Parameter error : WIDTH value is 0, which is out of the range from 1 to 65536 "
      "(ETZL_MRVMEM_INIT_TZL_MRVMEM_INIT_VALUE_OUT_OF_RANGE_ERROR)"}},
    {"DqDqsPins", "tzl_mrvdq_dqs",
     "device_family=Korvel III,NUMBER_OF_DQS=2,NUMBER_OF_BIDIR_DQ=8,USE_DQS=TRUE,USE_DQS_INPUT_PATH=TRUE,"
     "USE_DQS_DELAY_CHAIN=TRUE,DQ_INPUT_REG_MODE=DDIO",
     {"dqs_input_data_in", "bidir_dq_input_data_in", "bidir_dq_input_data_out_high"}, "NUMBER_OF_BIDIR_DQ",
     {"ERROR: Parameter error: NUMBER_OF_BIDIR_DQ parameter value is 2147483647, but must not be greater than 1024 "
      "(ETZL_MRVDQ_DQS_NUMBER_TOO_LARGE)",
      "", ""}},
};

// The parameter text with one assignment's value replaced.
std::string with_value(const std::string &parameters, const std::string &name, int value)
{
    std::string text = "," + parameters + ",";
    std::string::size_type start = text.find("," + name + "=");
    EXPECT_NE(start, std::string::npos) << name;
    std::string::size_type end = text.find(',', start + 1);
    text.replace(start + 1, end - start - 1, name + "=" + std::to_string(value));
    return text.substr(1, text.size() - 2);
}

// Cases print by name rather than as bytes.
void PrintTo(const PLUGIN_CASE &c, std::ostream *os) { *os << c.name; }

class HostParameterLimits : public testing::TestWithParam<PLUGIN_CASE> {};

TEST_P(HostParameterLimits, EveryRequestEndsWithAResult)
{
    const PLUGIN_CASE &c = GetParam();
    // -1 reads as a parameter left unassigned, which falls back on its default.
    const int values[] = {INT_MAX, -1, 0};
    hdl_testing::ScratchDir dir;
    for (int v = 0; v < 3; ++v) {
        std::string parameters = with_value(c.parameters, c.parameter, values[v]) + ",TZL_FILE=limits.v";
        for (const char *request : {"--hdl", "--resources", "--simlib", "--stub-files"}) {
            std::vector<std::string> args = {request, c.plugin, parameters};
            args.insert(args.end(), c.ports.begin(), c.ports.end());
            RUN r = run_host(args, dir.path());
            std::string what = std::string(request) + " " + parameters;
            EXPECT_GE(r.status, 0) << what << "\n" << r.out << r.err;
            EXPECT_LE(r.status, 3) << what << "\n" << r.out << r.err;
            EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << what << "\n" << r.err;
            EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << what << "\n" << r.err;
            if (std::string(request) != "--hdl" || !*c.messages[v])
                continue;
            EXPECT_NE(r.out.find(std::string(c.messages[v]) + "\n"), std::string::npos) << what << "\n" << r.out;
            if (c.messages[v][0] == 'E') {
                EXPECT_EQ(r.status, 1) << what;
            }
        }
    }
}

std::string case_name(const testing::TestParamInfo<PLUGIN_CASE> &info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Plugins, HostParameterLimits, testing::ValuesIn(CASES), case_name);

// Values whose products with other values leave int: found by random
// configurations, each refused with its message before any product is
// formed (or, for an estimate made after the refusal, formed in 64 bits).
struct SATURATED_CASE {
    const char *name;
    const char *plugin;
    const char *parameters;
    std::vector<std::string> ports;
    const char *message;  // the error line of every request
};

// The DPA PLL calibration with every port used; a row appends the mode and
// the channel count.
const std::vector<std::string> DPA_PLL_ALL_PORTS = {
    "clock",           "recalibrate",    "pll_phasedone", "dpa_locked",     "pll_scanclk",
    "dpa_reset",       "pll_locked",     "calibration_busy", "pll_phasecounterselect", "pll_phasestep",
    "pll_phaseupdown", "dpa_lock_reset", "dpa_lock_out",  "dpa_fifo_reset"};
#define DPA_PLL_LIMIT "CALIBRATION_START_THRESHOLD=257,DEVICE_FAMILY=Drumlow,CALIBRATE_FOR_ALL_CHANNELS="
#define DPA_PLL_TOO_WIDE(width)                                                                               \
    "ERROR: NBL_INTERNAL_ERROR: Port mrvcal_dpa_pll|dpa_fifo_reset has port width " width " set, more than the " \
    "largest port width 1048576." WIDEST_PORT_CAUSE

#define DPA_PLL_BEYOND_INTEGER                                                                                 \
    "ERROR: Parameter error: NUMBER_OF_CHANNELS parameter value 4294967296 lies beyond the range of a 32-bit " \
    "integer (ETZL_PARAMETER_VALUE_BEYOND_INTEGER)"

const SATURATED_CASE SATURATED[] = {
    {"TransmitChannelWidth", "tzl_mrv_p3gxb", "device_family=Pendra IV GX,number_of_channels=2,tx_channel_width=2147483647",
     {"pll_inclk", "tx_datain", "rx_dataout"},
     "ERROR: Parameter tx_channel_width value 2147483647 times number_of_channels value 2 must not be greater than "
     "65536 (ETZL_MRV_P3GXB_CHANNEL_WIDTH_EXCEEDS_LIMIT)"},
    {"ReceiveChannelWidth", "tzl_mrv_p3gxb", "device_family=Pendra IV GX,number_of_channels=2,rx_channel_width=2147483647",
     {"pll_inclk", "tx_datain", "rx_dataout"},
     "ERROR: Parameter rx_channel_width value 2147483647 times number_of_channels value 2 must not be greater than "
     "65536 (ETZL_MRV_P3GXB_CHANNEL_WIDTH_EXCEEDS_LIMIT)"},
    {"TransmitWidthFactor", "tzl_mrv_p3gxb", "device_family=Pendra IV GX,number_of_channels=2,tx_dwidth_factor=1073741824",
     {"pll_inclk", "tx_datain", "tx_ctrlenable", "rx_dataout"},
     "ERROR: Parameter tx_dwidth_factor value 1073741824 times number_of_channels value 2 must not be greater than "
     "65536 (ETZL_MRV_P3GXB_CHANNEL_WIDTH_EXCEEDS_LIMIT)"},
    {"ReceiveWidthFactor", "tzl_mrv_p3gxb", "device_family=PendraIIIGL,number_of_channels=3,rx_dwidth_factor=1073741824",
     {"pll_inclk", "rx_dataout", "rx_disperr"},
     "ERROR: Parameter rx_dwidth_factor value 1073741824 times number_of_channels value 3 must not be greater than "
     "65536 (ETZL_MRV_P3GXB_CHANNEL_WIDTH_EXCEEDS_LIMIT)"},
    {"WordAlignerBytes", "tzl_mrv_p3gxb",
     "device_family=Pendra IV,number_of_channels=8,number_of_quads=2,rx_word_aligner_num_byte=1073741823",
     {"pll_inclk", "rx_dataout", "rx_k1detect"},
     "ERROR: Parameter rx_word_aligner_num_byte value 1073741823 times number_of_channels value 8 must not be "
     "greater than 65536 (ETZL_MRV_P3GXB_CHANNEL_WIDTH_EXCEEDS_LIMIT)"},
    // A quad count far beyond the channels is refused before a width
    // expression over it makes a port.
    {"QuadCount", "tzl_mrv_p3gxb", "DEVICE_FAMILY=Pendra IV,number_of_quads=2147483647",
     {"pll_inclk", "fixedclk", "fixedclk_fast", "tx_datain", "rx_dataout"},
     "ERROR: Parameter number_of_quads value 2147483647 is greater than number_of_channels value 1: every quad "
     "holds at least one channel (ETZL_MRV_P3GXB_QUADS_EXCEED_CHANNELS)"},
    {"AsmiPageSizeBrellin", "tzl_mrvasmi_parallel", "KFDS_TYPE=KFDQ32,PAGE_SIZE=2147483647,USE_EAB=OFF,DEVICE_FAMILY=Korvel II",
     {"clkin", "rden", "addr", "dataout", "write"},
     "ERROR: Value for PAGE_SIZE (2147483647) is larger than the maximum value of (256) "
     "(ETZL_MRVASMI_PARALLEL_ILLEGAL_PAGE_SIZE)"},
    {"AsmiPageSize", "tzl_mrvasmi_parallel", "KFDS_TYPE=KFDQ32,PAGE_SIZE=536870912,USE_EAB=OFF,DEVICE_FAMILY=Pendra III",
     {"clkin", "rden", "addr", "dataout", "write"},
     "ERROR: Value for PAGE_SIZE (536870912) is larger than the maximum value of (256) "
     "(ETZL_MRVASMI_PARALLEL_ILLEGAL_PAGE_SIZE)"},
    // Channel counts at the top of int, in both modes: the calibration's own
    // arithmetic on the count stays in int, and the ports are refused as too
    // wide; a count beyond int is refused as given.
    {"DpaPllChannelsPerChannel", "tzl_mrvcal_dpa_pll", DPA_PLL_LIMIT "OFF,NUMBER_OF_CHANNELS=2147483643", DPA_PLL_ALL_PORTS,
     DPA_PLL_TOO_WIDE("2147483643")},
    {"DpaPllChannelsPerChannelMax", "tzl_mrvcal_dpa_pll", DPA_PLL_LIMIT "OFF,NUMBER_OF_CHANNELS=2147483647",
     DPA_PLL_ALL_PORTS, DPA_PLL_TOO_WIDE("2147483647")},
    {"DpaPllChannelsPerChannelSaturated", "tzl_mrvcal_dpa_pll", DPA_PLL_LIMIT "OFF,NUMBER_OF_CHANNELS=4294967296",
     DPA_PLL_ALL_PORTS, DPA_PLL_BEYOND_INTEGER},
    {"DpaPllChannelsAll", "tzl_mrvcal_dpa_pll", DPA_PLL_LIMIT "ON,NUMBER_OF_CHANNELS=2147483643", DPA_PLL_ALL_PORTS,
     DPA_PLL_TOO_WIDE("2147483643")},
    {"DpaPllChannelsAllMax", "tzl_mrvcal_dpa_pll", DPA_PLL_LIMIT "ON,NUMBER_OF_CHANNELS=2147483647", DPA_PLL_ALL_PORTS,
     DPA_PLL_TOO_WIDE("2147483647")},
    {"DpaPllChannelsAllSaturated", "tzl_mrvcal_dpa_pll", DPA_PLL_LIMIT "ON,NUMBER_OF_CHANNELS=4294967296",
     DPA_PLL_ALL_PORTS, DPA_PLL_BEYOND_INTEGER},
};

void PrintTo(const SATURATED_CASE &c, std::ostream *os) { *os << c.name; }

class SaturatedValues : public testing::TestWithParam<SATURATED_CASE> {};

TEST_P(SaturatedValues, AreRefusedWithoutOverflow)
{
    const SATURATED_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    // The estimate of the serial-flash interface is also made in a count of
    // its resources.
    std::vector<const char *> requests = {"--hdl"};
    if (std::string(c.plugin) == "tzl_mrvasmi_parallel")
        requests.push_back("--resources");
    const std::string file = dir.path() + "/saturated.v";
    for (const char *request : requests) {
        std::filesystem::remove(file);
        std::vector<std::string> args = {request, c.plugin, std::string(c.parameters) + ",TZL_FILE=saturated.v"};
        args.insert(args.end(), c.ports.begin(), c.ports.end());
        RUN r = run_host(args, dir.path());
        std::string what = std::string(request) + " " + c.parameters;
        EXPECT_EQ(r.status, 1) << what << "\n" << r.out << r.err;
        EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << what << "\n" << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << what << "\n" << r.err;
        EXPECT_NE(r.out.find(std::string(c.message) + "\n"), std::string::npos) << what << "\n" << r.out;
        // What the generation leaves behind is its error file, never a design.
        if (std::filesystem::exists(file)) {
            const std::string text = read_file(file);
            const std::string end = "//ERROR FILE\n";
            EXPECT_TRUE(text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0)
                << what << "\n" << text.substr(text.size() > 200 ? text.size() - 200 : 0);
        }
    }
}

// Every request of the host on a configuration that builds and on one that
// the generator refuses, for two plug-ins: an ERROR line always comes with a
// non-zero exit status. The requests that run the generation show the
// refusal; the side files are written from the parameters alone; the
// comparator on this family counts only itself (result 2) and runs nothing.
struct EXIT_ROW {
    const char *plugin;
    int width;  // LPM_WIDTH: 8 builds, 0 is refused
    const char *request;
    int status;
    bool error_line;
};

TEST(HostExitStatus, AnErrorLineAlwaysComesWithANonZeroStatus)
{
    const EXIT_ROW rows[] = {
        {"tzl_lpm_compare", 8, "--hdl", 0, false},       {"tzl_lpm_compare", 0, "--hdl", 1, true},
        {"tzl_lpm_compare", 8, "--simlib", 0, false},    {"tzl_lpm_compare", 0, "--simlib", 1, true},
        {"tzl_lpm_compare", 8, "--stub-files", 0, false}, {"tzl_lpm_compare", 0, "--stub-files", 0, false},
        {"tzl_lpm_compare", 8, "--resources", 2, false}, {"tzl_lpm_compare", 0, "--resources", 2, false},
        {"tzl_lpm_counter", 8, "--hdl", 0, false},       {"tzl_lpm_counter", 0, "--hdl", 1, true},
        {"tzl_lpm_counter", 8, "--simlib", 0, false},    {"tzl_lpm_counter", 0, "--simlib", 1, true},
        {"tzl_lpm_counter", 8, "--stub-files", 0, false}, {"tzl_lpm_counter", 0, "--stub-files", 0, false},
        {"tzl_lpm_counter", 8, "--resources", 0, false}, {"tzl_lpm_counter", 0, "--resources", 1, true},
    };
    hdl_testing::ScratchDir dir;
    for (const EXIT_ROW &row : rows) {
        const bool compare = std::string(row.plugin) == "tzl_lpm_compare";
        std::vector<std::string> args = {row.request, row.plugin,
                                         "LPM_WIDTH=" + std::to_string(row.width) + ",DEVICE_FAMILY=Korvel,TZL_FILE=exit.v"};
        for (const char *port : compare ? std::vector<const char *>{"dataa", "datab", "aeb"}
                                        : std::vector<const char *>{"clock", "q"})
            args.push_back(port);
        RUN r = run_host(args, dir.path());
        std::string what = std::string(row.request) + " " + row.plugin + " LPM_WIDTH=" + std::to_string(row.width);
        const bool error_line = ("\n" + r.out).find("\nERROR: ") != std::string::npos;
        EXPECT_EQ(r.status, row.status) << what << "\n" << r.out << r.err;
        EXPECT_EQ(error_line, row.error_line) << what << "\n" << r.out;
        if (error_line) {
            EXPECT_NE(r.status, 0) << what;
        }
    }
}

std::string saturated_name(const testing::TestParamInfo<SATURATED_CASE> &info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Plugins, SaturatedValues, testing::ValuesIn(SATURATED), saturated_name);

// One row per plug-in: a generator that builds, with the ports it uses.
// Every parameter that the plug-in lists without a list of values is an
// integer, except those named in `texts` (families and other free texts);
// a new plug-in is covered by a new row, and a new integer parameter of a
// plug-in by nothing at all.
struct PLUGIN_ROW {
    const char *name;  // test name
    const char *plugin;
    const char *parameters;
    std::vector<std::string> ports;
    std::vector<std::string> texts;
};

// The shared-memory controller's per-port parameters (256 of each pattern):
// settings of the core passed through as they are, left out of the integer
// sweep, which covers the controller's member parameters.
std::vector<std::string> csmem_per_port_parameters()
{
    const char *const patterns[] = {
        "param_a_port_%d_type", "param_b_port_%d_type", "param_wr_data_a_port_%d_start",
        "param_wr_data_a_port_%d_end", "param_rd_data_b_port_%d_start", "param_rd_data_b_port_%d_end",
        "param_addr_a_port_%d_start", "param_addr_a_port_%d_end", "param_addr_b_port_%d_start",
        "param_addr_b_port_%d_end", "param_fifo_wr_level_port_%d_start", "param_fifo_wr_level_port_%d_end",
        "param_fifo_rd_level_port_%d_start", "param_fifo_rd_level_port_%d_end", "param_lookahead_port_%d",
        "param_byte_en_a_port_%d_start", "param_byte_en_a_port_%d_end", "param_data_a_port_%d_addr_offset",
        "param_data_b_port_%d_addr_offset", "param_rd_latency_%d", "param_use_common_dp_output_reg_%d",
        "param_port_a_clk_is_sync_%d", "param_port_b_clk_is_sync_%d"};
    std::vector<std::string> names;
    for (const char *pattern : patterns)
        for (int i = 0; i < 256; ++i) {
            std::string name = pattern;
            names.push_back(name.replace(name.find("%d"), 2, std::to_string(i)));
        }
    return names;
}

const PLUGIN_ROW ROWS[] = {
    {"Compare", "tzl_lpm_compare", "LPM_WIDTH=8,LPM_PIPELINE=3,DEVICE_FAMILY=Korvel",
     {"dataa", "datab", "alb", "aeb", "agb", "clock"}, {}},
    {"Mux", "tzl_lpm_mux", "LPM_WIDTH=4,LPM_SIZE=4,LPM_WIDTHS=2,LPM_PIPELINE=1,DEVICE_FAMILY=Korvel",
     {"data", "sel", "result", "clock"}, {}},
    {"MuxBrellin", "tzl_lpm_mux", "LPM_WIDTH=1,LPM_SIZE=2,LPM_WIDTHS=2,LPM_PIPELINE=1,DEVICE_FAMILY=Korvel II",
     {"data", "sel", "result", "clock"}, {}},
    {"Counter", "tzl_lpm_counter", COUNTER_PARAMETERS, COUNTER_PORTS, {}},
    {"Csmem", "tzl_mrvcsmem", "param_num_a_ports=2,param_seq_a_rom_mif=a.mif,param_seq_b_rom_mif=b.mif",
     {"tdm_clk", "clk_port_a", "wr_data_a", "rd_data_b"}, csmem_per_port_parameters()},
    {"MemInit", "tzl_mrvmem_init", "WIDTH=8,WIDTHAD=4,NUMWORDS=16,INIT_TO_ZERO=NO,DEVICE_FAMILY=Korvel",
     {"clock", "init", "datain", "ram_wren", "dataout", "ram_address", "init_busy", "rom_address", "rom_rden"},
     {"INIT_FILE"}},
    {"Divide", "tzl_lpm_divide", DIVIDER_PARAMETERS, DIVIDER_PORTS, {}},
    {"MultAdd", "tzl_morvane_mult_add",
     "NUMBER_OF_MULTIPLIERS=2,WIDTH_A=18,WIDTH_B=18,WIDTH_RESULT=36,DEVICE_FAMILY=Korvel III",
     {"dataa", "datab", "clock0", "result"}, {"SELECTED_DEVICE_FAMILY"}},
    {"MacMult", "tzl_mrv_mac_mult", "DATAA_WIDTH=8,DATAB_WIDTH=8", {"dataa", "datab", "dataout"}, {}},
    {"MacOut", "tzl_mrv_mac_out", "OPERATION_MODE=ONE_LEVEL_ADDER,DATAA_WIDTH=8,DATAB_WIDTH=8",
     {"dataa", "datab", "dataout"}, {}},
    {"Accumulate", "tzl_mrvaccumulate", "WIDTH_IN=4,WIDTH_OUT=6,EXTRA_LATENCY=1,DEVICE_FAMILY=Korvel",
     {"data", "clock", "result"}, {}},
    {"EccDecoder", "tzl_mrvecc_decoder", "width_codeword=13,width_dataword=8,lpm_pipeline=1,device_family=Korvel",
     {"data", "q", "clock", "err_detected"}, {}},
    {"FpAddSub", "tzl_mrvfp_add_sub", "WIDTH_EXP=8,WIDTH_MAN=23,PIPELINE=11,DEVICE_FAMILY=Korvel",
     {"dataa", "datab", "result", "clock"}, {}},
    {"FpAtan", "tzl_mrvfp_atan", "WIDTH_EXP=8,WIDTH_MAN=23,PIPELINE=35,DEVICE_FAMILY=Korvel III",
     {"data", "result", "clock"}, {}},
    {"FpCompare", "tzl_mrvfp_compare", "WIDTH_EXP=8,WIDTH_MAN=23,PIPELINE=1,DEVICE_FAMILY=Korvel",
     {"dataa", "datab", "aeb", "clock"}, {}},
    {"FpConvert", "tzl_mrvfp_convert",
     "OPERATION=INT2FLOAT,WIDTH_INT=32,WIDTH_EXP_OUTPUT=8,WIDTH_MAN_OUTPUT=23,DEVICE_FAMILY=Korvel",
     {"dataa", "result", "clock"}, {}},
    {"FpDiv", "tzl_mrvfp_div", "WIDTH_EXP=8,WIDTH_MAN=23,PIPELINE=6,DEVICE_FAMILY=Korvel III",
     {"dataa", "datab", "result", "clock"}, {}},
    {"FpExp", "tzl_mrvfp_exp", "WIDTH_EXP=8,WIDTH_MAN=23,PIPELINE=17,DEVICE_FAMILY=Korvel III",
     {"data", "result", "clock"}, {}},
    {"FpInv", "tzl_mrvfp_inv", "WIDTH_EXP=8,WIDTH_MAN=23,PIPELINE=20,DEVICE_FAMILY=Korvel III",
     {"data", "result", "clock"}, {}},
    {"FpInvSqrt", "tzl_mrvfp_inv_sqrt", "WIDTH_EXP=8,WIDTH_MAN=23,PIPELINE=26,DEVICE_FAMILY=Korvel III",
     {"data", "result", "clock"}, {}},
    {"FpLog", "tzl_mrvfp_log", "WIDTH_EXP=8,WIDTH_MAN=23,PIPELINE=21,DEVICE_FAMILY=Korvel III",
     {"data", "result", "clock"}, {}},
    {"FpMatrixInv", "tzl_mrvfp_matrix_inv",
     "WIDTH_EXP=8,WIDTH_MAN=23,DIMENSION=6,BLOCKS=2,CLUSTER=4,DEVICE_FAMILY=Korvel III",
     {"sysclk", "reset", "enable", "load", "datain", "dataout", "outvalid", "done", "busy"}, {}},
    {"FpMatrixMult", "tzl_mrvfp_matrix_mult",
     "WIDTH_EXP=8,WIDTH_MAN=23,COLUMNSAA=8,ROWSAA=2,COLUMNSBB=2,BLOCKS=2,VECTORSIZE=8,CLUSTER=4,"
     "DEVICE_FAMILY=Korvel III",
     {"sysclk", "reset", "enable", "loadaa", "loadbb", "loaddata", "calcmatrix", "outdata", "outvalid", "ready",
      "done"},
     {}},
    {"FpMult", "tzl_mrvfp_mult", "WIDTH_EXP=8,WIDTH_MAN=23,PIPELINE=5,DEVICE_FAMILY=Korvel III",
     {"dataa", "datab", "result", "clock"}, {}},
    {"FpSinCos", "tzl_mrvfp_sincos", "OPERATION=SIN,WIDTH_EXP=8,WIDTH_MAN=23,PIPELINE=36,DEVICE_FAMILY=Korvel III",
     {"data", "result", "clock"}, {}},
    {"FpSqrt", "tzl_mrvfp_sqrt", "WIDTH_EXP=8,WIDTH_MAN=23,PIPELINE=16,DEVICE_FAMILY=Korvel III",
     {"data", "result", "clock"}, {}},
    {"MemMult", "tzl_mrvmemmult", "WIDTH_D=4,WIDTH_C=6,WIDTH_R=10,COEFFICIENT0=-31,DEVICE_FAMILY=Korvel II,TOTAL_LATENCY=2",
     {"clock", "data_in", "result"}, {}},
    {"MultAccum", "tzl_mrvmult_accum", "WIDTH_A=8,WIDTH_B=8,WIDTH_RESULT=32,DEVICE_FAMILY=Korvel",
     {"dataa", "datab", "clock0", "result"}, {}},
    {"MultComplex", "tzl_mrvmult_complex", "DEVICE_FAMILY=Dovra II,WIDTH_A=17,WIDTH_B=17,WIDTH_RESULT=35,PIPELINE=2",
     {"dataa_real", "dataa_imag", "datab_real", "datab_imag", "result_real", "result_imag", "clock"}, {}},
    {"MultOpt", "tzl_mrvmult_opt", "LPM_WIDTHA=10,LPM_WIDTHB=6,LPM_WIDTHP=16,LPM_PIPELINE=3,DEVICE_FAMILY=Korvel",
     {"dataa", "datab", "result", "clock"}, {}},
    {"UfmParallel", "tzl_mrvufm_parallel",
     "ACCESS_MODE=READ_WRITE,WIDTH_ADDRESS=9,WIDTH_DATA=16,WIDTH_UFM_ADDRESS=9,DEVICE_FAMILY=Dovra II",
     {"addr", "datain", "dataout", "nread", "nwrite", "nerase", "nbusy", "data_valid"}, {}},
    {"AsmiParallel", "tzl_mrvasmi_parallel", "PAGE_SIZE=16,WRITE_DUMMY_CLK=8,DEVICE_FAMILY=Pendra II",
     {"clkin", "rden", "addr", "fast_read", "read_dummyclk", "write", "shift_bytes", "illegal_write", "dataout",
      "busy", "data_valid"},
     {}},
    {"UfmI2c", "tzl_mrvufm_i2c", "ACCESS_MODE=READ_WRITE,MEMORY_SIZE=8K,ERASE_METHOD=DEV_ADD_111,DEVICE_FAMILY=Dovra II",
     {"a2", "a1", "a0", "wp", "scl", "sda", "osc"}, {}},
    {"Dqs", "tzl_mrvdqs", "input_frequency=200MHz,number_of_dqs=2,DEVICE_FAMILY=Korvel",
     {"inclk", "outclk", "dqs_datain_h", "dqs_datain_l", "dqs_padio", "dqinclk", "dqsundelayedout"},
     {"input_frequency"}},
    {"DqsBrellin", "tzl_mrvdqs", "input_frequency=200MHz,number_of_dqs=2,dqsn_mode=bidir,DEVICE_FAMILY=Korvel II",
     {"inclk", "outclk", "dqs_datain_h", "dqs_datain_l", "dqs_padio", "dqsn_padio", "dqinclk", "dqddioinclk"},
     {"input_frequency"}},
    {"DqsPendraii", "tzl_mrvdqs",
     "input_frequency=200MHz,number_of_dqs=2,dqs_delay_requirement=1ns,dqsn_mode=input,DEVICE_FAMILY=Pendra II",
     {"oe", "outclk", "dqs_areset", "dqs_datain_h", "dqs_datain_l", "dqs_padio", "dqsn_padio", "dqinclk",
      "dqddioinclk"},
     {"input_frequency"}},
    {"DqsPendraiii", "tzl_mrvdqs",
     "input_frequency=200MHz,number_of_dqs=2,has_dqs_delay_requirement=false,dqsn_mode=input,DEVICE_FAMILY=Pendra III",
     {"oe", "outclk", "dqs_areset", "dqs_datain_h", "dqs_datain_l", "dqs_padio", "dqsn_padio", "dqinclk",
      "dqddioinclk"},
     {"input_frequency"}},
    {"TransceiverCal", "tzl_mrv_cal", "NUMBER_OF_CHANNELS=2,WATCH_LENGTH=4,DEVICE_FAMILY=Korvel",
     {"clock", "reset", "start", "busy", "dprio_busy", "dprio_datain", "dprio_wren", "dprio_rden", "dprio_dataout",
      "dprio_addr", "quad_addr", "retain_addr", "remap_addr", "testbuses"},
     {}},
    {"DqDqs", "tzl_mrvdq_dqs",
     "device_family=Korvel III,NUMBER_OF_DQS=2,NUMBER_OF_BIDIR_DQ=8,NUMBER_OF_CLK_DIVIDER=2,USE_DQS=TRUE,"
     "USE_DQS_INPUT_PATH=TRUE,USE_DQS_DELAY_CHAIN=TRUE,DQS_DELAY_CHAIN_PHASE_SETTING=2",
     {"dqs_input_data_in", "dqs_bus_out", "bidir_dq_input_data_in", "bidir_dq_input_data_out",
      "io_clock_divider_clkout"},
     {}},
    {"UfmSpi", "tzl_mrvufm_spi", "ACCESS_MODE=READ_WRITE,CONFIG_MODE=EXTENDED,DEVICE_FAMILY=Dovra II",
     {"si", "sck", "ncs", "so", "osc"}, {}},
    {"DpaPllAllChannels", "tzl_mrvcal_dpa_pll", "NUMBER_OF_CHANNELS=4,CALIBRATE_FOR_ALL_CHANNELS=ON,DEVICE_FAMILY=Korvel",
     DPA_PLL_ALL_PORTS, {}},
    {"DpaPllPerChannel", "tzl_mrvcal_dpa_pll",
     "NUMBER_OF_CHANNELS=4,CALIBRATE_FOR_ALL_CHANNELS=OFF,DEVICE_FAMILY=Korvel", DPA_PLL_ALL_PORTS, {}},
    {"P3gxb", "tzl_mrv_p3gxb", "device_family=Pendra IV GX,number_of_channels=2,operation_mode=duplex",
     {"pll_inclk", "tx_datain", "rx_dataout", "rx_datain", "fixedclk_fast", "reconfig_togxb", "reconfig_fromgxb",
      "rx_patterndetect", "pll_locked", "cal_blk_clk"},
     {}},
    // The vector settings take integers too.
    {"PcieHip", "tzl_mrvpcie_hip",
     "DEVICE_FAMILY=Korvel IV,vc_enable=0b1,lane_mask=0b11110000,pme_state_enable=0,disable_snoop_packet=0b101,"
     "hot_plug_support=0",
     {"pldclk", "txdatavc00", "rxdatavc00", "coreclkout", "tlcfgsts"}, {}},
    {"Flat", "tzl_test_flat", "WIDTH=4,MODE=B", {"data", "en", "q"}, {}},
};

// The parameter text with one value set, replacing an assignment of the
// same name or added at the end.
std::string with_assignment(const std::string &parameters, const std::string &name, const std::string &value)
{
    std::string text = "," + parameters + ",";
    std::string::size_type start = text.find("," + name + "=");
    if (start == std::string::npos)
        return parameters + "," + name + "=" + value;
    std::string::size_type end = text.find(',', start + 1);
    text.replace(start + 1, end - start - 1, name + "=" + value);
    return text.substr(1, text.size() - 2);
}

std::string with_assignment(const std::string &parameters, const std::string &name, int value)
{
    return with_assignment(parameters, name, std::to_string(value));
}

// The plug-in's integer parameters: the listed ones without a value list,
// less the families and the row's other texts.
std::vector<std::string> integer_parameters(const PLUGIN_ROW &row, const std::string &cwd)
{
    RUN r = run_host({"--parameters", row.plugin, ""}, cwd);
    EXPECT_EQ(r.status, 0) << row.plugin << "\n" << r.out << r.err;
    std::vector<std::string> names;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("  ", 0) != 0)
            continue;
        std::string name = line.substr(2);
        bool text = name.find('=') != std::string::npos || name.find('[') != std::string::npos;
        for (const char *family : {"DEVICE_FAMILY", "device_family"})
            text = text || name == family;
        for (const std::string &t : row.texts)
            text = text || name == t;
        if (!text)
            names.push_back(name);
    }
    return names;
}

void PrintTo(const PLUGIN_ROW &row, std::ostream *os) { *os << row.name; }

class EveryIntegerParameter : public testing::TestWithParam<PLUGIN_ROW> {};

// Each integer parameter at the largest int, -1 and 0: every --hdl run ends
// with a result code and no sanitizer report, and a refusal comes with its
// error message. (The table above runs the other requests of the host.)
TEST_P(EveryIntegerParameter, EndsWithAResultAndRefusalsSayWhy)
{
    const PLUGIN_ROW &row = GetParam();
    hdl_testing::ScratchDir dir;
    std::vector<std::string> names = integer_parameters(row, dir.path());
    EXPECT_FALSE(names.empty());
    for (const std::string &name : names) {
        bool assigned = ("," + std::string(row.parameters)).find("," + name + "=") != std::string::npos;
        for (int value : {INT_MAX, -1, 0}) {
            // -1 reads as unassigned: for a parameter the row leaves
            // unassigned that is the row's own generator.
            if (value == -1 && !assigned)
                continue;
            std::string parameters = with_assignment(row.parameters, name, value) + ",TZL_FILE=every.v";
            std::vector<std::string> args = {"--hdl", row.plugin, parameters};
            args.insert(args.end(), row.ports.begin(), row.ports.end());
            RUN r = run_host(args, dir.path());
            EXPECT_GE(r.status, 0) << parameters << "\n" << r.out << r.err;
            EXPECT_LE(r.status, 3) << parameters << "\n" << r.out << r.err;
            EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << parameters << "\n" << r.err;
            EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << parameters << "\n" << r.err;
            if (r.status == 1) {
                EXPECT_NE(r.out.find("ERROR: "), std::string::npos) << parameters << "\n" << r.out;
            }
            // What a generation writes nests no deeper than the simulators read.
            if (r.status == 0) {
                hdl_testing::Nesting nesting = hdl_testing::hdl_nesting(read_file(dir.path() + "/every.v"), "//");
                EXPECT_LE(nesting.depth, hdl_testing::MAX_HDL_NESTING) << parameters << "\nline " << nesting.line;
            }
        }
    }
}

std::string row_name(const testing::TestParamInfo<PLUGIN_ROW> &info) { return info.param.name; }

// The integer generators: dividers, comparators, counters, multiplexers,
// accumulators and multipliers.
const std::set<std::string> INTEGER_GENERATORS = {
    "tzl_lpm_compare",  "tzl_lpm_mux",      "tzl_lpm_counter",     "tzl_lpm_divide",   "tzl_morvane_mult_add",
    "tzl_mrv_mac_mult", "tzl_mrv_mac_out",  "tzl_mrvaccumulate",   "tzl_mrvmemmult",   "tzl_mrvmult_accum",
    "tzl_mrvmult_complex", "tzl_mrvmult_opt",
    // The transceiver block, its calibration, the DPA PLL calibration and
    // the PCI Express hard-IP wrapper.
    "tzl_mrv_p3gxb", "tzl_mrv_cal", "tzl_mrvcal_dpa_pll", "tzl_mrvpcie_hip"};

std::vector<PLUGIN_ROW> integer_generator_rows()
{
    std::vector<PLUGIN_ROW> rows;
    for (const PLUGIN_ROW &row : ROWS)
        if (INTEGER_GENERATORS.count(row.plugin)) {
            rows.push_back(row);
            // The wrapper's vector settings are bit patterns of their own
            // widths, which the framework reads: its integers are the rest.
            if (std::string(row.plugin) == "tzl_mrvpcie_hip")
                rows.back().texts = {"vc_enable", "lane_mask", "pme_state_enable", "disable_snoop_packet",
                                     "hot_plug_support"};
            // The multiplier stage builds with fixed representations only.
            if (std::string(row.plugin) == "tzl_mrv_mac_mult")
                rows.back().parameters = "DATAA_WIDTH=8,DATAB_WIDTH=8,MULT_REPRESENTATION_A=SIGNED,"
                                         "MULT_REPRESENTATION_B=SIGNED";
        }
    return rows;
}

// What the header line of a generated file records for a parameter: its
// value after " NAME=", or nothing when the line does not name it.
std::string header_value(const std::string &file, const std::string &name)
{
    const std::string line = file.substr(0, file.find('\n'));
    std::string::size_type at = line.find(" " + name + "=");
    if (at == std::string::npos)
        return "";
    at += name.size() + 2;
    return line.substr(at, line.find(' ', at) - at);
}

bool names_the_parameter(const std::string &out, const std::string &name)
{
    std::string upper_out = out, upper_name = name;
    for (std::string *text : {&upper_out, &upper_name})
        for (char &c : *text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::istringstream lines(upper_out);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("ERROR: ", 0) == 0 && line.find(upper_name) != std::string::npos)
            return true;
    return false;
}

class IntegerGeneratorValues : public testing::TestWithParam<PLUGIN_ROW> {};

// Every integer parameter of the integer generators at -1, at 2^31 and at
// 2^32, and every operand width at 1, 2 and 3: a run either builds the value
// given, which the header of its file records as given, or refuses it with
// an error that names the parameter (or, result 2, the generator serves no
// such configuration). A negative value is never read as the default, nor a
// value beyond the int range as a smaller one.
TEST_P(IntegerGeneratorValues, BuildTheValueGivenOrRefuseItByName)
{
    const PLUGIN_ROW &row = GetParam();
    hdl_testing::ScratchDir dir;
    const std::vector<std::string> names = integer_parameters(row, dir.path());
    EXPECT_FALSE(names.empty());
    // The row's own configuration builds, so that each refusal below is the
    // value's.
    {
        std::vector<std::string> args = {"--hdl", row.plugin, std::string(row.parameters) + ",TZL_FILE=values.v"};
        args.insert(args.end(), row.ports.begin(), row.ports.end());
        RUN r = run_host(args, dir.path());
        ASSERT_EQ(r.status, 0) << row.parameters << "\n" << r.out;
    }
    for (const std::string &name : names) {
        // The coefficient banks share their reading: two of them stand for all.
        if (name.compare(0, 4, "COEF") == 0 && name != "COEF0_0" && name != "COEF3_7")
            continue;
        std::vector<std::string> values = {"-1", "2147483648", "4294967296"};
        std::string upper = name;
        for (char &c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const bool operand_width = upper.find("WIDTH") != std::string::npos &&
                                   upper.find("RESULT") == std::string::npos &&
                                   upper.find("OUT") == std::string::npos && upper != "LPM_WIDTHP" &&
                                   upper != "WIDTH_R" && upper != "LPM_WIDTHS";
        if (operand_width)
            values.insert(values.end(), {"1", "2", "3"});
        for (const std::string &value : values) {
            std::string parameters = with_assignment(row.parameters, name, value) + ",TZL_FILE=values.v";
            std::vector<std::string> args = {"--hdl", row.plugin, parameters};
            args.insert(args.end(), row.ports.begin(), row.ports.end());
            std::filesystem::remove(dir.path() + "/values.v");
            RUN r = run_host(args, dir.path());
            EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << parameters << "\n" << r.err;
            if (r.status == 0) {
                const std::string file = read_file(dir.path() + "/values.v");
                const std::string recorded = header_value(file, name);
                EXPECT_TRUE(recorded.empty() || recorded == value)
                    << parameters << " builds with " << name << "=" << recorded << "\n" << r.out;
                continue;
            }
            // A generator that serves no such configuration says so (result 2).
            if (r.status != 2) {
                EXPECT_TRUE(names_the_parameter(r.out, name))
                    << parameters << " ends with " << r.status << "\n" << r.out;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Plugins, IntegerGeneratorValues, testing::ValuesIn(integer_generator_rows()), row_name);

// The registers that the integer generators write as Verilog text: each
// powers up at a value of its own (an initial assignment), as the device's
// registers do, rather than unknown until a clear. The rows above, and the
// paths that write behavioural registers besides them.
std::vector<PLUGIN_ROW> power_up_rows()
{
    std::vector<PLUGIN_ROW> rows = integer_generator_rows();
    rows.push_back({"CounterBehavioural", "tzl_lpm_counter", "LPM_WIDTH=6,LPM_MODULUS=40,DEVICE_FAMILY=Halden",
                    {"clock", "q", "sclr", "sset", "cnt_en"}, {}});
    rows.push_back({"MultAccumLogicAccumulator", "tzl_mrvmult_accum",
                    "WIDTH_A=8,WIDTH_B=8,WIDTH_RESULT=32,DEVICE_FAMILY=Korvel,DEDICATED_MULTIPLIER_CIRCUITRY=NO",
                    {"dataa", "datab", "clock0", "result", "overflow"}, {}});
    rows.push_back({"MultAccumPendraii", "tzl_mrvmult_accum",
                    "WIDTH_A=8,WIDTH_B=8,WIDTH_RESULT=24,DEVICE_FAMILY=Pendra II,OUTPUT_REG=CLOCK0",
                    {"dataa", "datab", "clock0", "result"}, {}});
    rows.push_back({"MultComplexBehavioural", "tzl_mrvmult_complex",
                    "DEVICE_FAMILY=Halden,WIDTH_A=5,WIDTH_B=5,WIDTH_RESULT=11,PIPELINE=2",
                    {"dataa_real", "dataa_imag", "datab_real", "datab_imag", "result_real", "result_imag", "clock"},
                    {}});
    return rows;
}

class RegisterPowerUp : public testing::TestWithParam<PLUGIN_ROW> {};

TEST_P(RegisterPowerUp, EveryRegisterStartsAtAValue)
{
    const PLUGIN_ROW &row = GetParam();
    hdl_testing::ScratchDir dir;
    std::vector<std::string> args = {"--hdl", row.plugin, std::string(row.parameters) + ",TZL_FILE=power_up.v"};
    args.insert(args.end(), row.ports.begin(), row.ports.end());
    RUN r = run_host(args, dir.path());
    ASSERT_EQ(r.status, 0) << row.parameters << "\n" << r.out;
    const std::string text = read_file(dir.path() + "/power_up.v");
    const std::regex declaration("\\breg\\s+(\\[[^\\]]*\\]\\s*)?([\\w\\s,]+);");
    const std::regex word("\\w+");
    for (std::sregex_iterator it(text.begin(), text.end(), declaration), end; it != end; ++it) {
        const std::string names = (*it)[2];
        for (std::sregex_iterator n(names.begin(), names.end(), word); n != end; ++n) {
            const std::string name = n->str();
            // An initial assignment is a blocking one (of the whole
            // register or of each bit); the always blocks assign with <=.
            const std::regex initial("[^<\\w]" + name + "(\\[[^\\]]*\\])?\\s*=[^=]");
            EXPECT_TRUE(std::regex_search(text, initial)) << row.plugin << ": reg " << name << " has no power-up value";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Plugins, RegisterPowerUp, testing::ValuesIn(power_up_rows()), row_name);

// Every plug-in beside the host that takes an integer parameter has a row
// above, so that a new plug-in cannot escape the sweep.
TEST(EveryIntegerParameterRows, CoverEveryListedPluginWithAnIntegerParameter)
{
    hdl_testing::ScratchDir dir;
    std::string error;
    const std::vector<std::string> plugins = listed_plugins(dir.path(), error);
    ASSERT_EQ(error, "");
    std::set<std::string> with_row;
    for (const PLUGIN_ROW &row : ROWS)
        with_row.insert(row.plugin);
    for (const std::string &plugin : plugins) {
        if (with_row.count(plugin))
            continue;
        const PLUGIN_ROW bare = {"", plugin.c_str(), "", {}, {}};
        const std::vector<std::string> names = integer_parameters(bare, dir.path());
        std::string joined;
        for (const std::string &name : names)
            joined += " " + name;
        EXPECT_TRUE(names.empty()) << plugin << " takes integer parameters but has no row:" << joined;
    }
    // The list is the plug-ins of the build, not an empty directory.
    EXPECT_GE(plugins.size(), with_row.size());
}

INSTANTIATE_TEST_SUITE_P(Plugins, EveryIntegerParameter, testing::ValuesIn(ROWS), row_name);

// The DPA PLL calibration of all channels at 16,384 channels, in the build
// the tests run: the AND of every channel's lock is halved level by level
// through wires of its own, fourteen vector gates instead of a chain of
// sixteen thousand, so the file stays small and nothing nests deep.
TEST(LongChains, CalibrationOfSixteenThousandChannelsHalvesItsLockTerm)
{
    hdl_testing::ScratchDir dir;
    RUN r = run_host({"--hdl", "tzl_mrvcal_dpa_pll",
                      "NUMBER_OF_CHANNELS=16384,CALIBRATE_FOR_ALL_CHANNELS=ON,DEVICE_FAMILY=Sellan IV,"
                      "TZL_FILE=calibration.v",
                      "pll_phasedone", "pll_scanclk", "pll_locked", "clock", "pll_phaseupdown", "pll_phasestep",
                      "pll_phasecounterselect", "dpa_locked"},
                     dir.path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    const std::string text = read_file(dir.path() + "/calibration.v");
    const std::string end = "\nendmodule //calibration\n//VALID FILE\n";
    ASSERT_GT(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
    EXPECT_LT(text.size(), 100000u);
    for (const char *line : {"dpa_locked_all_h1 = {(dpa_locked[16383:8192] & dpa_locked[8191:0])},",
                             "dpa_locked_all_h14 = (dpa_locked_all_h13[1] & dpa_locked_all_h13[0]),",
                             ".cnt_en(dpa_locked_all_h14),"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(text.find("dpa_locked[1]"), std::string::npos);
    hdl_testing::Nesting nesting = hdl_testing::hdl_nesting(text, "//");
    EXPECT_LE(nesting.depth, hdl_testing::MAX_HDL_NESTING) << "line " << nesting.line;
}

}  // namespace
