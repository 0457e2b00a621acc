// suite_bench: every generator plug-in at three sizes of the parameter it
// grows with, each twice the last, in the three languages; one round a cell.
// A cell gives the generation's time and peak memory, a row the two growth
// ratios of each (size 2 over size 1, size 3 over size 2) and of the output
// file's bytes; a ratio over 2.5 is marked '!'.  Where the output itself
// grows faster than the size (a divider's array of cells) the byte ratio
// shows it beside the time's.
#include "suite_bench.h"

#include <unistd.h>

#include <chrono>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "nbl_family_table.h"

namespace {

// One row of the table that run_scale_jobs() and run_family_scale_jobs() both walk. A row with
// empty `sizes` is listed but not generated: its `settings` is null and must not be called, and
// its `note` is printed without a null test, so such a row needs one. The names are bare pointers
// and have to outlive the row; string literals do.
struct ScaleRow {
    const char *plugin;
    const char *growth;                        // what the size counts
    std::function<std::string(int)> settings;  // the parameters at a size
    std::vector<std::string> ports;
    // Parallel to the cells of a run: cell k was generated at sizes[k]. With three sizes both
    // ratio columns fill; with fewer the later one shows '-'.
    std::vector<int> sizes;  // each twice the last
    const char *note;        // said after the row, or null
    bool mhdl;               // whether the plug-in writes MHDL
    // The size and its double generated on every family (the family table
    // below): the first two sizes unless set_family_sizes() picks others;
    // none where the sizes do not double.
    std::vector<int> family_sizes;
};

std::string number(int n) { return std::to_string(n); }

// The smallest count of bits that numbers 0 to n - 1.
int address_bits(int n)
{
    // Starts at 1, so a count of one still gets an address bit. For 2048, 1 << 10 is too small and
    // 1 << 11 is not, which gives 11. A count above 2^30 would overflow the int shift.
    int bits = 1;
    while ((1 << bits) < n)
        ++bits;
    return bits;
}

// The check bits the decoder's code word carries beside n data bits.
int codeword_width(int n)
{
    // Finds the smallest r with 2^r >= n + r + 1, the Hamming condition for locating a single
    // wrong bit. For n = 16, r = 4 fails (16 < 21) and r = 5 holds (32 >= 22).
    int r = 2;
    while ((1 << r) < n + r + 1)
        ++r;
    // The result is the whole code word, data bits included; the last 1 is the parity bit over the
    // word that tells double errors from single ones. 16, 32 and 64 data bits give 22, 39 and 72.
    return n + r + 1;
}

// Makes a path independent of the current directory by putting that directory in front; "." and
// ".." parts stay as they are. The jobs need this because the host is run in the work directory,
// where a relative --build or --work path would point elsewhere.
std::string absolute_path(const std::string &path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    // getcwd() returns null when it fails or the name does not fit the buffer; the result then
    // starts with "./" and is still relative.
    char buffer[4096];
    return (getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".")) + "/" + path;
}

// Opening at the end makes the read position the size in bytes. A file that cannot be opened gives
// -1, which the ratio code treats as unknown and shows as '-'.
long scale_file_size(const std::string &path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? static_cast<long>(in.tellg()) : -1;
}

// Cuts a text at its blanks. Several blanks in a row add no empty words, and a text without words
// gives an empty list, as for the MAC stages. The text must not be null.
std::vector<std::string> split(const char *text)
{
    std::vector<std::string> words;
    std::string word;
    // The loop has no end condition because the terminator is handled like a blank first: the last
    // word has to be stored before the loop is left.
    for (const char *c = text;; ++c) {
        if (*c == ' ' || *c == '\0') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
            if (*c == '\0')
                break;
        } else {
            word += *c;
        }
    }
    return words;
}

const char *const FP_PORTS = "data result clock";
const char *const FP2_PORTS = "dataa datab result clock";
const char *const FIXED_PRECISION =
    "single and double precision only (WIDTH_EXP/WIDTH_MAN 8/23 and 11/52): no size doubles";
const char *const SINGLE_PRECISION = "single precision only (WIDTH_EXP/WIDTH_MAN 8/23): no size doubles";

// Builds the table anew at each call, in the order the rows are printed. A new plug-in needs one
// add() here, with settings that stay valid at each size listed; widths that depend on the size
// are worked out inside the settings function so that they follow it.
std::vector<ScaleRow> scale_rows()
{
    std::vector<ScaleRow> rows;
    // Turns the port text into separate words and derives the family sizes. `settings` may be null
    // only together with empty `sizes`, since both jobs call it once for each size.
    auto add = [&](const char *plugin, const char *growth, std::function<std::string(int)> settings,
                   const char *ports, std::vector<int> sizes, const char *note = nullptr, bool mhdl = true) {
        // Worked out before `sizes` is moved into the row below; afterwards the vector could no
        // longer be read. {16, 32, 64} gives {16, 32}, while {23, 52} gives none, as 52 is not 46.
        std::vector<int> family_sizes;
        if (sizes.size() > 1 && sizes[1] == 2 * sizes[0])
            family_sizes = {sizes[0], sizes[1]};
        rows.push_back({plugin, growth, std::move(settings), split(ports), std::move(sizes), note, mhdl,
                        std::move(family_sizes)});
    };
    add("tzl_lpm_compare", "LPM_WIDTH",
        [](int n) { return "LPM_WIDTH=" + number(n) + ",LPM_PIPELINE=2,DEVICE_FAMILY=Korvel"; },
        "dataa datab clock alb aeb agb", {8192, 16384, 32768});
    add("tzl_lpm_mux", "LPM_SIZE",
        [](int n) {
            // LPM_WIDTHS is the width of the select input and must follow the number of inputs:
            // 1024, 2048 and 4096 inputs take 10, 11 and 12 bits.
            return "LPM_WIDTH=8,LPM_SIZE=" + number(n) + ",LPM_WIDTHS=" + number(address_bits(n)) +
                   ",LPM_PIPELINE=2,DEVICE_FAMILY=Korvel II";
        },
        "data sel result clock", {1024, 2048, 4096});
    add("tzl_lpm_counter", "LPM_WIDTH", [](int n) { return "LPM_WIDTH=" + number(n) + ",DEVICE_FAMILY=Korvel"; },
        "clock q cout updown aclr sset data sload cnt_en", {256, 512, 1024});
    add("tzl_lpm_divide", "LPM_WIDTHN",
        [](int n) { return "LPM_WIDTHN=" + number(n) + ",LPM_WIDTHD=16,DEVICE_FAMILY=Korvel III"; },
        "numer denom quotient remain", {16, 32, 64}, "LPM_WIDTHN is at most 64");
    add("tzl_morvane_mult_add", "WIDTH_A, WIDTH_B",
        [](int n) {
            // The result width follows the operands, as an n by n bit product takes up to 2n bits:
            // 128, 256 and 512 here.
            return "NUMBER_OF_MULTIPLIERS=4,WIDTH_A=" + number(n) + ",WIDTH_B=" + number(n) +
                   ",WIDTH_RESULT=" + number(2 * n) + ",DEVICE_FAMILY=Korvel III";
        },
        "dataa datab result clock0", {64, 128, 256});
    // The MAC stages answer "not supported" (result 2) as a design of their
    // own at every width: they are generated inside the MAC blocks.
    for (const char *stage : {"tzl_mrv_mac_mult", "tzl_mrv_mac_out"})
        add(stage, "DATAA_WIDTH", nullptr, "", {},
            "no file as a design of its own (result 2, not supported) at any width");
    add("tzl_mrvaccumulate", "WIDTH_IN",
        [](int n) {
            // Eight bits above the input width hold the sum of 256 inputs of any value, so the
            // output is 264 bits wide at the first size.
            return "WIDTH_IN=" + number(n) + ",WIDTH_OUT=" + number(n + 8) +
                   ",EXTRA_LATENCY=2,LPM_REPRESENTATION=SIGNED,DEVICE_FAMILY=Korvel";
        },
        "data clock result", {256, 512, 1024});
    add("tzl_mrvecc_decoder", "width_dataword",
        [](int n) {
            // Data and code word widths have to agree, so the second is computed from the first:
            // 16/22, 32/39 and 64/72.
            return "width_dataword=" + number(n) + ",width_codeword=" + number(codeword_width(n)) +
                   ",lpm_pipeline=1,device_family=Korvel II";
        },
        "data q clock err_detected err_corrected err_fatal", {16, 32, 64}, "width_dataword is at most 64");
    add("tzl_mrvmem_init", "WIDTH",
        [](int n) {
            // The depth stays at 1024 words, which is what WIDTHAD=10 addresses; only the word
            // gets wider. Changing one of the two means changing the other.
            return "INIT_TO_ZERO=NO,NUMWORDS=1024,WIDTH=" + number(n) +
                   ",WIDTHAD=10,ROM_READ_LATENCY=3,DEVICE_FAMILY=Korvel,PORT_ROM_DATA_READY=PORT_USED";
        },
        "clock init datain rom_data_ready ram_wren dataout ram_address init_busy", {8192, 16384, 32768});
    add("tzl_mrvmemmult", "WIDTH_D",
        [](int n) {
            // WIDTH_R is the sum of the two factors' widths, n + 8. The latency rises with the
            // data width, to 80, 144 and 272 clocks for the three sizes; a fixed one would not
            // keep up with the least latency the note below speaks of.
            return "WIDTH_D=" + number(n) + ",WIDTH_C=8,WIDTH_R=" + number(n + 8) + ",TOTAL_LATENCY=" +
                   number(n / 4 + 16) +
                   ",COEFFICIENT0=-5,DEVICE_FAMILY=Korvel,DATA_REPRESENTATION=SIGNED,COEFF_REPRESENTATION=SIGNED";
        },
        "clock data_in result sload_data result_valid sclr", {256, 512, 1024},
        "its least latency grows with WIDTH_D and so do its register banks: the netlist grows as WIDTH_D squared");
    add("tzl_mrvmult_accum", "WIDTH_A, WIDTH_B",
        [](int n) {
            return "WIDTH_A=" + number(n) + ",WIDTH_B=" + number(n) + ",WIDTH_RESULT=" + number(2 * n) +
                   ",DEVICE_FAMILY=Korvel,REPRESENTATION_A=SIGNED,REPRESENTATION_B=SIGNED";
        },
        "dataa datab clock0 result aclr0 ena0 addnsub accum_sload overflow", {64, 128, 256});
    add("tzl_mrvmult_complex", "WIDTH_A, WIDTH_B",
        [](int n) {
            // One bit more than a product: each part of a complex product is the sum or difference
            // of two products, so 64-bit parts give 129 bits.
            return "WIDTH_A=" + number(n) + ",WIDTH_B=" + number(n) + ",WIDTH_RESULT=" + number(2 * n + 1) +
                   ",PIPELINE=3,DEVICE_FAMILY=Korvel II,REPRESENTATION_A=SIGNED,REPRESENTATION_B=SIGNED,"
                   "IMPLEMENTATION_STYLE=CANONICAL";
        },
        "dataa_real dataa_imag datab_real datab_imag result_real result_imag clock aclr ena", {64, 128, 256});
    add("tzl_mrvmult_opt", "LPM_WIDTHA, LPM_WIDTHB",
        [](int n) {
            return "LPM_WIDTHA=" + number(n) + ",LPM_WIDTHB=" + number(n) + ",LPM_WIDTHP=" + number(2 * n) +
                   ",LPM_PIPELINE=3,DEVICE_FAMILY=Korvel";
        },
        "dataa datab result clock aclr clken", {64, 128, 256});
    // The floating-point functions: single and double precision, each at a
    // pipeline depth it accepts; the angle functions are single only.
    struct FP {
        // One floating-point function: `single` and `double_precision` are the settings for each
        // precision without the widths, which the loop below adds. A null `double_precision` marks
        // a function generated in single precision only.
        const char *plugin;
        const char *ports;
        const char *single;
        const char *double_precision;
    };
    const FP fp[] = {
        {"tzl_mrvfp_add_sub", FP2_PORTS, "PIPELINE=11,DIRECTION=SUB", "PIPELINE=11,DIRECTION=SUB"},
        {"tzl_mrvfp_compare", "dataa datab clock aeb agb alb", "PIPELINE=2", "PIPELINE=2"},
        {"tzl_mrvfp_div", FP2_PORTS, "PIPELINE=6", "PIPELINE=10"},
        {"tzl_mrvfp_mult", FP2_PORTS, "PIPELINE=5", "PIPELINE=5"},
        {"tzl_mrvfp_sqrt", FP_PORTS, "PIPELINE=16", "PIPELINE=30"},
        {"tzl_mrvfp_exp", FP_PORTS, "PIPELINE=17", "PIPELINE=25"},
        {"tzl_mrvfp_log", FP_PORTS, "PIPELINE=21", "PIPELINE=34"},
        {"tzl_mrvfp_inv", FP_PORTS, "PIPELINE=20", "PIPELINE=27"},
        {"tzl_mrvfp_inv_sqrt", FP_PORTS, "PIPELINE=26", "PIPELINE=36"},
        {"tzl_mrvfp_atan", FP_PORTS, "PIPELINE=35", nullptr},
        {"tzl_mrvfp_sincos", FP_PORTS, "PIPELINE=36,OPERATION=SIN", nullptr},
    };
    for (const FP &f : fp) {
        // Copied into strings that the settings function captures by value: it is called long
        // after this loop and the `fp` array are gone, so a captured reference would dangle.
        const std::string single = f.single;
        // Stays empty for a single precision function and is then not read, because 23 is the only
        // size of such a row.
        const std::string twice = f.double_precision ? f.double_precision : "";
        // The mantissa width stands for the precision: 23 is single, 52 is double. With two sizes
        // at most, the second ratio column of these rows shows '-'.
        std::vector<int> sizes = {23};
        if (f.double_precision)
            sizes.push_back(52);
        add(f.plugin, "WIDTH_MAN",
            [single, twice](int n) {
                // The size picks the pipeline and the exponent width together. tzl_mrvfp_div at 52
                // becomes "PIPELINE=10,WIDTH_EXP=11,WIDTH_MAN=52,DEVICE_FAMILY=Korvel".
                return (n == 23 ? single + ",WIDTH_EXP=8" : twice + ",WIDTH_EXP=11") + ",WIDTH_MAN=" + number(n) +
                       ",DEVICE_FAMILY=Korvel";
            },
            f.ports, sizes, f.double_precision ? FIXED_PRECISION : SINGLE_PRECISION);
    }
    add("tzl_mrvfp_convert", "WIDTH_INT",
        [](int n) {
            // WIDTH_DATA is the input's width and equals WIDTH_INT here, as the input is the
            // integer to convert; the output stays single precision at each size.
            return "OPERATION=INT2FLOAT,WIDTH_EXP_OUTPUT=8,WIDTH_MAN_OUTPUT=23,WIDTH_INT=" + number(n) +
                   ",WIDTH_DATA=" + number(n) + ",DEVICE_FAMILY=Korvel III";
        },
        "dataa result clock", {16, 32, 64});
    add("tzl_mrvfp_matrix_mult", "COLUMNSAA",
        [](int n) {
            return "DEVICE_FAMILY=Korvel III,WIDTH_EXP=8,WIDTH_MAN=23,COLUMNSAA=" + number(n) +
                   ",ROWSAA=2,COLUMNSBB=2,BLOCKS=2,VECTORSIZE=8,CLUSTER=4";
        },
        "sysclk reset enable loadaa loadbb loaddata calcmatrix outdata outvalid ready done", {8, 16, 32});
    add("tzl_mrvfp_matrix_inv", "DIMENSION (BLOCKS = DIMENSION / 6)",
        [](int n) {
            // The sizes are multiples of 6, so the division is exact: 72, 144 and 288 give 12, 24
            // and 48 blocks. A size that is not would be rounded down.
            return "DEVICE_FAMILY=Korvel III,WIDTH_EXP=8,WIDTH_MAN=23,DIMENSION=" + number(n) +
                   ",BLOCKS=" + number(n / 6) + ",CLUSTER=4";
        },
        "sysclk reset enable load datain dataout outvalid done busy", {72, 144, 288}, "DIMENSION is at most 288");
    add("tzl_mrvufm_parallel", "WIDTH_DATA",
        [](int n) {
            return "DEVICE_FAMILY=Dovra II,WIDTH_ADDRESS=9,WIDTH_DATA=" + number(n) + ",ACCESS_MODE=READ_WRITE";
        },
        "addr dataout nread data_valid datain nwrite nerase nbusy osc oscena", {4, 8, 16},
        "WIDTH_DATA is at most 16");
    add("tzl_mrvufm_spi", "PROGRAM_TIME",
        [](int n) {
            // Only the programming time changes. The three values take 21, 22 and 23 bits as
            // binary numbers, so unlike the other rows this one does not double anything in the
            // design.
            return "DEVICE_FAMILY=Dovra II,PROGRAM_TIME=" + number(n) +
                   ",ERASE_TIME=500000000,ACCESS_MODE=READ_WRITE,CONFIG_MODE=EXTENDED";
        },
        "si sck ncs so oscena osc", {1600000, 3200000, 6400000},
        "no size parameter: a doubled time adds one bit to a counter");
    add("tzl_mrvufm_i2c", "PAGE_WRITE_SIZE",
        [](int n) {
            return "MEMORY_SIZE=8K,WRITE_MODE=PAGE,ERASE_METHOD=NO_ERASE,PAGE_WRITE_SIZE=" + number(n);
        },
        "scl sda wp", {8, 16, 32}, "PAGE_WRITE_SIZE is at most 32");
    add("tzl_mrvasmi_parallel", "PAGE_SIZE",
        [](int n) {
            return "PAGE_SIZE=" + number(n) + ",WRITE_DUMMY_CLK=3,DEVICE_FAMILY=Korvel V,KFDS_TYPE=KFDQ256,"
                                              "DATA_WIDTH=QUAD";
        },
        "clkin rden addr dataout busy data_valid fast_read write shift_bytes datain wren illegal_write "
        "sector_erase illegal_erase read_status read_rdid status_out",
        {64, 128, 256}, "PAGE_SIZE is at most 256");
    add("tzl_mrvcal_dpa_pll", "NUMBER_OF_CHANNELS",
        [](int n) {
            return "DEVICE_FAMILY=Korvel,NUMBER_OF_CHANNELS=" + number(n) +
                   ",CALIBRATION_START_THRESHOLD=17,CALIBRATION_WAIT_TIMER=300,CALIBRATE_FOR_ALL_CHANNELS=ON";
        },
        "clock pll_phasedone dpa_locked pll_scanclk pll_locked pll_phasestep pll_phaseupdown "
        "pll_phasecounterselect dpa_lock_reset recalibrate dpa_reset calibration_busy dpa_lock_out dpa_fifo_reset",
        {2048, 4096, 8192});
    add("tzl_mrv_cal", "NUMBER_OF_CHANNELS",
        [](int n) {
            // The address width can stay fixed because 8 bits number 256 channels, the largest
            // size in this row.
            return "NUMBER_OF_CHANNELS=" + number(n) +
                   ",WATCH_LENGTH=40,CHANNEL_ADDRESS_WIDTH=8,DEVICE_FAMILY=Korvel II,SIM_MODEL_MODE=FALSE,"
                   "ERROR_SIGNALS=TRUE,CAL_BBPD_FIRST=TRUE";
        },
        "clock dprio_busy dprio_datain transceiver_init busy reset start dprio_wren dprio_rden dprio_dataout "
        "dprio_addr quad_addr retain_addr remap_addr testbuses",
        {64, 128, 256}, "NUMBER_OF_CHANNELS is at most 256");
    add("tzl_mrvdqs", "number_of_dqs",
        [](int n) {
            return "input_frequency=200MHz,number_of_dqs=" + number(n) +
                   ",DEVICE_FAMILY=Korvel,dll_phase_shift=72,dqs_oe_register_mode=register,"
                   "dqs_output_async_reset=clear,dqs_oe_sync_reset=preset";
        },
        "inclk outclk dqs_datain_h dqs_datain_l dqs_padio dqinclk oe outclkena dqs_areset dqs_sreset",
        {256, 512, 1024}, "number_of_dqs is at most 1024");
    add("tzl_mrvdq_dqs", "NUMBER_OF_BIDIR_DQ",
        [](int n) {
            return "device_family=Korvel III,USE_DQS=TRUE,USE_DQS_INPUT_PATH=TRUE,NUMBER_OF_DQS=2,"
                   "NUMBER_OF_BIDIR_DQ=" +
                   number(n) +
                   ",NUMBER_OF_CLK_DIVIDER=2,DQS_DELAY_CHAIN_PHASE_SETTING=3,USE_DQS_DELAY_CHAIN=TRUE,"
                   "USE_DQS_ENABLE=TRUE,USE_DQS_ENABLE_CTRL=TRUE,USE_HALF_RATE=FALSE,"
                   "IO_CLOCK_DIVIDER_CLK_SOURCE=DQS_BUS";
        },
        "dqs_input_data_in dqs_bus_out dqs_input_data_out dqs_enable_in", {256, 512, 1024},
        "NUMBER_OF_BIDIR_DQ is at most 1024");
    // The bonded transceiver block of the transceiver row above, at two, four
    // and eight channels (one quad holds four).
    add("tzl_mrv_p3gxb", "number_of_channels",
        [](int n) {
            // A quad holds four channels, so 2 and 4 channels take one quad and 8 take two. The
            // expression knows no third quad and holds up to 8 channels.
            const std::string quads = number(n > 4 ? 2 : 1);
            // Two groups of widths must move together: the PLL control and power-down widths
            // follow the quads, the reset and clock-out widths follow the channels. The widths of
            // a single channel, such as tx_channel_width, stay fixed.
            return "DEVICE_FAMILY=Pendra IV,number_of_channels=" + number(n) + ",number_of_quads=" + quads +
                   ",pll_control_width=" + quads + ",gxb_powerdown_width=" + quads +
                   ",tx_channel_width=40,rx_channel_width=40,tx_dwidth_factor=4,rx_dwidth_factor=4,"
                   "reconfig_dprio_mode=4,tx_datainfull_width=44,rx_dataoutfull_width=64,rx_word_aligner_num_byte=4,"
                   "tx_digitalreset_port_width=" +
                   number(n) + ",rx_digitalreset_port_width=" + number(n) +
                   ",tx_channel_bonding=x4,rx_channel_bonding=x4,tx_clkout_width=" + number(n);
        },
        "pll_inclk tx_datain rx_dataout rx_datain tx_dataout tx_datainfull rx_dataoutfull tx_ctrlenable "
        "rx_ctrldetect rx_patterndetect rx_syncstatus rx_errdetect rx_disperr rx_a1detect rx_k1detect "
        "reconfig_togxb reconfig_fromgxb tx_digitalreset rx_digitalreset rx_analogreset rx_clkout tx_clkout "
        "coreclkout",
        {2, 4, 8}, "number_of_channels is at most 8");
    add("tzl_mrvpcie_hip", "max_link_width",
        [](int n) {
            return "vc_enable=0b1,lane_mask=0b11110000,pme_state_enable=0,disable_snoop_packet=0b101,"
                   "hot_plug_support=0,vendor_id=4466,max_link_width=" +
                   number(n) +
                   ",max_payload_size=2,bar0_size_mask=28,fc_init_timer=1024,DEVICE_FAMILY=Korvel IV,"
                   "pcie_mode=ep_native,core_clk_source=pll_fixed_clk,enable_rx0buf_x8_clk_stealing=false";
        },
        "pldclk txdatavc00 rxdatavc00 coreclkout tlcfgsts deviceaddress testin", {2, 4, 8},
        "max_link_width is at most 8");
    add("tzl_mrvcsmem", "param_num_a_ports",
        [](int n) {
            return "param_num_a_ports=" + number(n) + ",param_seq_a_rom_mif=a.mif,param_seq_b_rom_mif=b.mif";
        },
        "tdm_clk clk_port_a wr_data_a rd_data_b", {16, 32, 64}, "writes VHDL whatever the file's extension");
    // On every family the doubled generation should take a fraction of a
    // second, long enough for a cost that grows faster than the size to show
    // in the ratio and short enough for some thirty families a plug-in.
    const struct {
        // Replaces the family sizes add() derived: `size` and its double are used instead, and 0
        // leaves the row out of the family run. A plug-in not named here keeps its first two
        // sizes.
        const char *plugin;
        int size;
    } family_sizes[] = {
        {"tzl_lpm_compare", 4096}, {"tzl_lpm_mux", 256},     {"tzl_lpm_counter", 1024},
        {"tzl_mrvaccumulate", 1024}, {"tzl_mrvcal_dpa_pll", 1024},
        // No device family among its parameters: the host refuses the text.
        {"tzl_mrvcsmem", 0},
    };
    // Names are compared as strings, as comparing the pointers would not compare the text.
    // tzl_lpm_compare goes from 8192/16384 to 4096/8192, and tzl_lpm_counter up from 256/512 to
    // 1024/2048.
    for (ScaleRow &row : rows)
        for (const auto &entry : family_sizes)
            if (std::string(row.plugin) == entry.plugin)
                row.family_sizes = entry.size ? std::vector<int>{entry.size, 2 * entry.size} : std::vector<int>();
    return rows;
}

// One generation: what run_program() measured and the size of the file written, with -1 for a file
// that was not measured or could not be opened.
struct Cell {
    Sample sample;
    long bytes = -1;
};

// Both forms print seven characters, which keeps the columns in line. The limit is strict and
// tested before rounding: 2.5 gets no mark, while 2.504 prints as "2.50!".
void print_ratio(double ratio, bool known)
{
    if (!known)
        std::printf(" %6s", "-");
    else
        std::printf(" %5.2f%c", ratio, ratio > 2.5 ? '!' : ' ');
}

}  // namespace

// The names of the plug-ins that run_scale_jobs() generates with. Rows without sizes, the two MAC
// stages, are left out because no job loads them.
std::vector<std::string> scale_plugins()
{
    std::vector<std::string> plugins;
    for (const ScaleRow &row : scale_rows())
        if (!row.sizes.empty())
            plugins.push_back(row.plugin);
    return plugins;
}

// Returns false only when the work folder cannot be made. A generation that fails is printed in
// the table and the run goes on, so a true result does not mean that each cell succeeded.
bool run_scale_jobs(const std::string &build, const std::string &work)
{
    // Each generation runs in the work directory: the matrix generators
    // leave their compiler runs' files beside the one they write.
    const std::string host = absolute_path(build + "/bin/tzl_host");
    const std::string directory = absolute_path(work + "/scale");
    if (!make_folder(directory))
        return false;
    std::printf("\nscale: every generator plug-in at sizes each twice the last, one round a cell;\n"
                "time s / peak MB at each size, then the growth ratios (size 2 / size 1, size 3 / size 2)\n"
                "of time, memory and output bytes; '!' marks a ratio over 2.5\n");
    std::printf("%-22s %-4s %-44s %-20s %-20s %-20s\n", "plug-in", "lang", "sizes", "time x2 x3", "mem x2 x3",
                "bytes x2 x3");
    const char *const languages[] = {"v", "vhd", "tdf"};
    for (const ScaleRow &row : scale_rows()) {
        if (row.sizes.empty()) {
            std::printf("%-22s      %s\n", row.plugin, row.note);
            continue;
        }
        // Each language is measured on its own, so a failure in one drops that language's line and
        // leaves the others.
        for (const char *language : languages) {
            const std::string lang = language;
            if (lang == "tdf" && !row.mhdl) {
                std::printf("%-22s %-4s writes no MHDL\n", row.plugin, language);
                continue;
            }
            std::vector<Cell> cells;
            bool failed = false;
            for (int size : row.sizes) {
                Cell cell;
                const std::string file = directory + "/" + row.plugin + "_" + number(size) + "." + lang;
                // A file left by an earlier run would otherwise be measured as this run's output
                // if the host wrote none.
                std::remove(file.c_str());
                // The host gets the plug-in, all settings as one argument, then one argument for
                // each port. The settings can hold blanks ("Korvel II"), so they must not be
                // split. The output path goes last, as TZL_FILE.
                std::vector<std::string> args = {host, row.plugin, row.settings(size) + ",TZL_FILE=" + file};
                args.insert(args.end(), row.ports.begin(), row.ports.end());
                cell.sample = run_program(args, directory);
                if (!cell.sample.ok) {
                    std::printf("%-22s %-4s %s %d: failed\n", row.plugin, language, row.growth, size);
                    failed = true;
                    break;
                }
                // Read only after a successful run. The file stays in the folder, unlike those of
                // run_family_scale_jobs(), which deletes its own.
                cell.bytes = scale_file_size(file);
                cells.push_back(cell);
            }
            // From here on there is a cell for each size, so sizes[k] and cells[k] belong
            // together.
            if (failed)
                continue;
            std::string sizes;
            for (size_t k = 0; k < cells.size(); ++k) {
                char text[64];
                // Time in seconds, then peak memory turned from KB into MB: 0.42 s and 30720 KB at
                // size 16384 read "16384: 0.42/30". Two blanks separate the entries.
                std::snprintf(text, sizeof text, "%s%d: %.2f/%.0f", k ? "  " : "", row.sizes[k],
                              cells[k].sample.seconds, cells[k].sample.peak_kb / 1024.0);
                sizes += text;
            }
            std::printf("%-22s %-4s %-44s", row.plugin, language, sizes.c_str());
            // Prints the two growth ratios of one quantity. The count is fixed at two, not taken
            // from the cells, so a row with one or two sizes still fills its columns. With the
            // seven blanks at the end it takes 21 characters, the heading's 20 and the blank
            // between.
            auto ratios = [&](std::function<double(const Cell &)> value) {
                for (size_t k = 1; k < 3; ++k) {
                    // The earlier value must be above 0, as it is the divisor: a time of 0 or a
                    // file size of -1 gives '-' instead of a meaningless ratio. The bound on k
                    // comes first and keeps the cell accesses in range.
                    bool known = k < cells.size() && value(cells[k - 1]) > 0 && value(cells[k]) >= 0;
                    print_ratio(known ? value(cells[k]) / value(cells[k - 1]) : 0, known);
                }
                std::printf("       ");
            };
            ratios([](const Cell &c) { return c.sample.seconds; });
            ratios([](const Cell &c) { return static_cast<double>(c.sample.peak_kb); });
            ratios([](const Cell &c) { return static_cast<double>(c.bytes); });
            std::printf("\n");
        }
        std::printf("%-22s      grows with %s%s%s\n", row.plugin, row.growth, row.note ? "; " : "",
                    row.note ? row.note : "");
    }
    std::printf("tzl_sld_ela_trigger_flow_mgr, tzl_sld_ela_trigger_level: no parameters through the host "
                "(their designs come from an analyzer's trigger tree); the trigger flow row above times one\n"
                "tzl_mrvfpc_lib: the floating-point component library the matrix generators use, no generation "
                "of its own\n");
    return true;
}

namespace {

// The device families of the framework's table, by their canonical names
// (the rows without one, older families no plug-in names, are left out).
std::vector<std::string> device_families()
{
    std::vector<std::string> families;
    for (int row = 0; row < NBL_FAMILY_ROW_COUNT; ++row)
        if (const char *name = nbl_family_canonical_name(static_cast<NBL_FAMILY_ROW>(row)))
            families.push_back(name);
    return families;
}

// Tells whether one "name=value" setting names the device family. Case is ignored because the rows
// write both DEVICE_FAMILY and device_family; the '=' is part of the key, so a longer name that
// starts the same does not match.
bool is_family_setting(const std::string &setting)
{
    static const std::string key = "device_family=";
    if (setting.size() < key.size())
        return false;
    // Only the setting is turned to lower case, so the key has to be written that way. The cast is
    // needed because tolower() is undefined for negative char values.
    for (size_t i = 0; i < key.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(setting[i])) != key[i])
            return false;
    return true;
}

// The parameter text with its device family (if it names one) replaced by
// the family given.
std::string on_family(const std::string &settings, const std::string &family)
{
    // Copies the settings one by one, leaving out empty ones and the device family, then adds the
    // new family at the end. "LPM_WIDTH=256,DEVICE_FAMILY=Korvel" on Dovra II becomes
    // "LPM_WIDTH=256,DEVICE_FAMILY=Dovra II". Settings that name no family, such as those of
    // tzl_mrvufm_i2c, get one too.
    std::string text;
    size_t start = 0;
    while (start <= settings.size()) {
        size_t comma = settings.find(',', start);
        // The last setting has no comma after it, so the end of the text stands in; `start` then
        // becomes size + 1 and ends the loop.
        if (comma == std::string::npos)
            comma = settings.size();
        const std::string setting = settings.substr(start, comma - start);
        if (!setting.empty() && !is_family_setting(setting))
            text += (text.empty() ? "" : ",") + setting;
        start = comma + 1;
    }
    return text + (text.empty() ? "" : ",") + "DEVICE_FAMILY=" + family;
}

}  // namespace

// Finds out which families a plug-in accepts by trying them: there is no list to keep up to date,
// but a first Verilog generation that fails for any other reason also counts as a refusal. As in
// run_scale_jobs(), false means only that the folder could not be made.
bool run_family_scale_jobs(const std::string &build, const std::string &work)
{
    const std::string host = absolute_path(build + "/bin/tzl_host");
    const std::string directory = absolute_path(work + "/families");
    if (!make_folder(directory))
        return false;
    const std::vector<std::string> families = device_families();
    std::printf("\nfamilies: every generator plug-in at a size and twice that, on every device family of the\n"
                "framework's table that it accepts (its Verilog at the first size ends with result 0), one round a\n"
                "cell; per language the time in s at the second size, then the growth ratios of time, memory and\n"
                "output bytes (size 2 / size 1); '!' marks a ratio over 2.5\n");
    std::printf("%-22s %-13s %-12s", "plug-in", "family", "sizes");
    const char *const languages[] = {"v", "vhd", "tdf"};
    for (const char *language : languages)
        std::printf(" | %-4s %7s %7s %7s %7s", language, "time", "x time", "x mem", "x bytes");
    std::printf("\n");
    const auto started = std::chrono::steady_clock::now();
    // Counts each start of the host, failed and refused ones included.
    int generations = 0;
    int marks = 0;
    for (const ScaleRow &row : scale_rows()) {
        if (row.family_sizes.empty()) {
            // Tells apart why a row has no family sizes. Sizes that double mean that the table in
            // scale_rows() cleared them with a 0 (tzl_mrvcsmem); 23 and 52 do not double; no sizes
            // at all are the MAC stages.
            const bool doubles = row.sizes.size() > 1 && row.sizes[1] == 2 * row.sizes[0];
            std::printf("%-22s      %s\n", row.plugin,
                        row.sizes.empty() ? "no generation of its own"
                        : doubles         ? "takes no device family: left out"
                                          : "no size doubles: left out");
            continue;
        }
        const std::vector<int> &sizes = row.family_sizes;
        std::string refused;
        for (const std::string &family : families) {
            // Runs one generation and fills `cell` even when it fails, since the caller prints the
            // result code of a failure.
            auto generate = [&](int size, const std::string &lang, Cell &cell) {
                std::string stem = std::string(row.plugin) + "_" + family + "_" + number(size) + "." + lang;
                // Family names hold blanks, which are replaced in the file name only; the setting
                // keeps the real name. tzl_lpm_mux on Korvel II at 256 writes
                // "tzl_lpm_mux_Korvel_II_256.v".
                for (char &c : stem)
                    if (c == ' ')
                        c = '_';
                const std::string file = directory + "/" + stem;
                std::remove(file.c_str());
                std::vector<std::string> args = {host, row.plugin,
                                                 on_family(row.settings(size), family) + ",TZL_FILE=" + file};
                args.insert(args.end(), row.ports.begin(), row.ports.end());
                cell.sample = run_program(args, directory);
                // The size has to be read before the file is deleted. Deleting it keeps the
                // outputs of all families from piling up in the folder.
                cell.bytes = scale_file_size(file);
                std::remove(file.c_str());
                ++generations;
                return cell.sample.ok;
            };
            // The cells of each language; a language the plug-in does not
            // write is skipped.
            struct Language {
                // `cells` stops at the first size that failed, so its length is also the index of
                // that size, which the printing below relies on.
                bool skipped = false;
                std::vector<Cell> cells;
                Cell failure;  // the generation that failed, if one did
            };
            std::vector<Language> by_language;
            for (const char *language : languages) {
                Language result;
                result.skipped = std::string(language) == "tdf" && !row.mhdl;
                for (size_t k = 0; k < sizes.size() && !result.skipped; ++k) {
                    Cell cell;
                    if (!generate(sizes[k], language, cell)) {
                        result.failure = cell;
                        break;
                    }
                    result.cells.push_back(cell);
                }
                by_language.push_back(result);
                // Verilog comes first in `languages`, and its first size decides: without a cell
                // the family is refused and the other languages are not tried. A failure at the
                // second size leaves one cell, so the family still gets its line, with the failure
                // shown in it.
                if (by_language.size() == 1 && result.cells.empty())
                    break;
            }
            // front() is valid here because the first language is stored before the loop above can
            // be left.
            if (by_language.front().cells.empty()) {
                refused += (refused.empty() ? "" : ", ") + family;
                continue;
            }
            const std::string size_text = number(sizes[0]) + "/" + number(sizes[1]);
            std::printf("%-22s %-13s %-12s", row.plugin, family.c_str(), size_text.c_str());
            for (const Language &language : by_language) {
                const std::vector<Cell> &cells = language.cells;
                // A language without both sizes has no ratio to show and gives its reason instead,
                // for example "size 512: result 1" when the second size of tzl_lpm_mux failed.
                if (language.skipped || cells.size() < sizes.size()) {
                    std::string why = "no MHDL";
                    if (!language.skipped)
                        why = "size " + number(sizes[cells.size()]) + ": result " +
                              number(language.failure.sample.result);
                    // Six blanks and 31 characters are as wide as the time and three ratios they
                    // replace, so the next language's column still lines up.
                    std::printf(" |      %-31s", why.c_str());
                    continue;
                }
                std::printf(" |      %7.2f", cells.back().sample.seconds);
                // Works like print_ratio() but one character wider, to fit this table's headings,
                // and it counts the marks for the closing line. An unknown ratio leaves before the
                // count.
                auto ratio = [&](double before, double after) {
                    const bool known = before > 0 && after >= 0;
                    const double value = known ? after / before : 0;
                    if (!known) {
                        std::printf(" %7s", "-");
                        return;
                    }
                    std::printf(" %6.2f%c", value, value > 2.5 ? '!' : ' ');
                    if (value > 2.5)
                        ++marks;
                };
                ratio(cells.front().sample.seconds, cells.back().sample.seconds);
                ratio(static_cast<double>(cells.front().sample.peak_kb), static_cast<double>(cells.back().sample.peak_kb));
                ratio(static_cast<double>(cells.front().bytes), static_cast<double>(cells.back().bytes));
            }
            std::printf("\n");
            // Shows each family's line as soon as it is done; output to a file or pipe would
            // otherwise wait in the buffer during a long run.
            std::fflush(stdout);
        }
        if (!refused.empty())
            std::printf("%-22s refused by %s\n", row.plugin, refused.c_str());
    }
    std::printf("families: %d generations on %zu families in %.0f s, %d ratios marked '!'\n", generations,
                families.size(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), marks);
    return true;
}
