// The transceiver block over its whole protocol, operation mode, bonding
// (each side on its own, the hard IP's included) and reconfiguration
// matrix, in one, two and partly filled quads, with every port used: the
// whole matrix under the defaults, and under the framework options that
// change the wiring, each taking a third of it (every value of every
// setting and every pair of two settings under each option); and its width settings at
// their limits and one past them, alone and in pairs. Each generation ends
// with result 0 or with refusals that name a setting and its value (never
// an internal error), every output of a built design has a driver in
// Verilator's lint (the designs linted in groups), and every built design
// compiles in Icarus with the atom and PLL models (some in VHDL too,
// elaborated in GHDL with the model libraries).
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "nbl_msg.h"
#include "p3gxb_netlist_testing.h"
#include "tzl_mrv_p3gxb.h"
#include "tzl_mrv_p3gxb_members.h"

namespace test_p3gxb_sweep {

struct SWEEP_ROW {
    std::string settings;
    std::vector<std::string> refused;  // a setting named by an error ("name value V"); empty: built
};

// Every port of the block.
#define P3GXB_SWEEP_PORT(kind, name, a, b) P3GXB_SWEEP_PORT_##kind(name)
#define P3GXB_SWEEP_PORT_INTEGER(name)
#define P3GXB_SWEEP_PORT_STRING(name)
#define P3GXB_SWEEP_PORT_INPUT(name) #name,
#define P3GXB_SWEEP_PORT_OUTPUT(name) #name,
const std::vector<std::string> ALL_PORTS = {TZL_MRV_P3GXB_MEMBERS(P3GXB_SWEEP_PORT)};

// The framework options that change how a design is wired, and the
// defaults.
const char *const WIRING_OPTIONS[] = {"", "TZL_REMOVE_OPTIONAL_WIRES=OFF", "TZL_DECLARE_ALL_CONNECTED_PORTS=OFF",
                                      "TZL_STRUCTURAL_NETLIST=ON"};

// The channel layouts: a full quad, a quad with a channel fewer, two quads
// with one channel in the second, and two quads whose channels all sit in
// the first (or fill both quads of two).
struct LAYOUT {
    int channels, quads;
};
LAYOUT layout_of(int layout, int cpq)
{
    switch (layout) {
    case 0: return {cpq, 1};
    case 1: return {std::max(1, cpq - 1), 1};
    case 2: return {cpq + 1, 2};
    default: return {std::max(2, cpq - 1), 2};
    }
}

// The matrix: every protocol (PCI Express with and without the hard IP),
// operation mode, transmit and receive bonding and reconfiguration; the
// channel layout turns with the row, so that each layout meets every value
// of every other setting. The port widths follow the channels, quads and
// PLLs; the refusals expected are those of the central deskew (quads of
// four channels), of the hard IP's clock outputs (every position of every
// quad) and of quads without a channel where bonding or deskew spans the
// quad.
//
// With share 1 to 3, the rows whose settings add up to share - 1 modulo 3
// (each value counted by its place in its list): a third of the matrix,
// the other two thirds going to the other shares. Whatever two of the
// protocol, mode, bondings and reconfiguration are held, the other three
// still step through every remainder, so each share holds every pair of
// their values. Within a share the layout turns with the reconfiguration
// counted three times: so it too meets every value of every other setting.
std::vector<SWEEP_ROW> matrix_rows(int share = 0)
{
    const char *const protocols[] = {"pcie", "pcie,hip_enable=true", "gige", "basic", "bist", "prbs", "srio",
                                     "cpri", "xaui", "sdi_hd", "sdi_3g"};
    const char *const modes[] = {"rx", "tx", "duplex"};
    const char *const bondings[] = {"indv", "x2", "x4"};
    std::vector<SWEEP_ROW> rows;
    for (int p = 0; p < 11; ++p)
        for (int m = 0; m < 3; ++m)
            for (int tb = 0; tb < 3; ++tb)
                for (int rb = 0; rb < 3; ++rb)
                    for (int r = 0; r < 2; ++r) {
                        if (share > 0 && (p + m + tb + rb + r) % 3 != share - 1)
                            continue;
                        const std::string protocol = protocols[p], mode = modes[m];
                        const bool hip = p == 1, tx_indv = tb == 0, bonded = tb > 0 || rb > 0;
                        const bool has_tx = mode != "rx", has_rx = mode != "tx";
                        const int cpq = tb == 1 ? 2 : 4;
                        const LAYOUT l = layout_of((p + m + tb + rb + r + (share > 0 ? 2 * r : 0)) % 4, cpq);
                        const bool split = protocol == "cpri";
                        const int plls = split && mode == "duplex" ? 2 * l.quads : l.quads;
                        std::ostringstream text;
                        text << "protocol=" << protocol << ",operation_mode=" << mode
                             << ",tx_channel_bonding=" << bondings[tb] << ",rx_channel_bonding=" << bondings[rb]
                             << ",reconfig_calibration=" << (r ? "true" : "false")
                             << ",number_of_channels=" << l.channels << ",number_of_quads=" << l.quads
                             << ",tx_clkout_width=" << l.channels << ",tx_digitalreset_port_width=" << l.channels
                             << ",rx_digitalreset_port_width=" << l.channels << ",gxb_powerdown_width=" << l.quads
                             << ",pll_control_width=" << plls << ",number_of_rx_pll=" << l.quads
                             << ",number_of_tx_pll=" << l.quads;
                        std::vector<std::string> refused;
                        if (protocol == "xaui" && cpq != 4)
                            refused.push_back("channels per quad");
                        if ((bonded || protocol == "xaui") && (l.quads - 1) * cpq >= l.channels)
                            refused.push_back("number_of_quads value " + std::to_string(l.quads));
                        const bool cmu_clock = hip && bonded && !(has_tx && tx_indv);
                        if (cmu_clock && l.quads * cpq > l.channels)
                            refused.push_back("number_of_channels value " + std::to_string(l.channels));
                        (void)has_rx;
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
    // The hard IP takes and gives 8 data bits a channel.
    {"protocol=pcie,hip_enable=true", {}},
    {"protocol=pcie,hip_enable=true,tx_channel_width=9", {"tx_channel_width value 9"}},
    {"protocol=pcie,hip_enable=true,rx_channel_width=16", {"rx_channel_width value 16"}},
    {"protocol=pcie,hip_enable=true,rx_channel_width=4", {"rx_channel_width value 4"}},
    {"protocol=pcie,hip_enable=true,operation_mode=tx,rx_channel_width=16", {}},
    {"protocol=pcie,hip_enable=true,operation_mode=rx,tx_channel_width=16", {}},
    {"protocol=srio,hip_enable=true", {"protocol value srio"}},
    // Integers that the parameters cannot hold.
    {"tx_channel_width=-1", {"tx_channel_width parameter value -1"}},
    {"rx_channel_width=4294967296", {"rx_channel_width parameter value 4294967296"}},
    {"number_of_quads=-2", {"number_of_quads parameter value -2"}},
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
    // Corners the matrix leaves out: loopbacks, other reconfiguration
    // modes, a quad a channel.
    {"loopback_mode=plb,tx_channel_width=40,rx_channel_width=40", {}},
    {"loopback_mode=precdr_rslb,operation_mode=duplex", {}},
    {"reconfig_dprio_mode=2,protocol=cpri,pll_control_width=2", {}},
    {"reconfig_dprio_mode=31,reconfig_pll_control_width=2", {}},
    {"pll_pfd_fb_mode=iqtxrxclk,number_of_channels=4,number_of_quads=4,pll_control_width=8,gxb_powerdown_width=4"
     FOUR_WIDE,
     {}},
};

// The ports that the width rows use (those of the board design), with
// the inputs that feed them.
const std::vector<std::string> BOARD_PORTS = {
    "pll_inclk",        "tx_datain",       "rx_datain",        "rx_dataout",      "tx_dataout",
    "tx_ctrlenable",    "rx_patterndetect", "rx_syncstatus",   "rx_ctrldetect",   "rx_k1detect",
    "rx_clkout",        "tx_clkout",       "coreclkout",       "reconfig_togxb",  "reconfig_fromgxb",
    "rx_freqlocked",    "tx_datainfull",   "rx_dataoutfull",   "rx_analogreset",  "tx_digitalreset",
    "rx_digitalreset",  "cal_blk_clk"};

class P3gxbSweep : public ::testing::Test {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }

    // Generates each row; refused rows are checked here, built ones
    // linted for undriven outputs in groups and compiled together.
    void sweep(const std::vector<SWEEP_ROW> &rows, const std::string &stem, const std::string &option,
               const std::vector<std::string> &ports, size_t vhdl_every)
    {
        const std::string common = "device_family=Pendra IV" + (option.empty() ? "" : "," + option);
        // A structural netlist writes its registers as the device's cells.
        m_models = {p3gxb_testing::mossik_models(), p3gxb_testing::mrvpll_models()};
        if (option.find("TZL_STRUCTURAL_NETLIST=ON") != std::string::npos)
            m_models.push_back(PRIMITIVE_CELL_MODELS);
        std::vector<std::string> files, tops, settings;
        int refusals = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            const SWEEP_ROW &row = rows[i];
            SCOPED_TRACE(row.settings);
            const std::string top = stem + std::to_string(i);
            TZL_MRV_P3GXB gen(nullptr, "", 0);
            generate_top(gen, m_dir, top + ".v", common + "," + row.settings, ports);
            const int result = gen.generator_result();
            const std::vector<std::string> messages = messages_of(gen);
            NBL_MSG_HANDLER::reset_error_count();
            for (const std::string &m : messages)
                EXPECT_EQ(m.find("INTERNAL"), std::string::npos) << m;
            if (!row.refused.empty()) {
                ++refusals;
                EXPECT_EQ(result, 1);
                for (const std::string &name : row.refused) {
                    bool named = false;
                    for (const std::string &m : messages)
                        named |= m.rfind("ERROR: ", 0) == 0 && m.find(name) != std::string::npos;
                    EXPECT_TRUE(named) << name << " in " << ::testing::PrintToString(messages);
                }
                continue;
            }
            EXPECT_EQ(result, 0) << ::testing::PrintToString(messages);
            if (result != 0)
                continue;
            files.push_back(m_dir.file(top + ".v"));
            tops.push_back(top);
            settings.push_back(row.settings);
            if ((files.size() - 1) % vhdl_every == 0)
                check_vhdl(common + "," + row.settings, top, ports);
        }
        // Most rows build: the sweep is about what is built.
        EXPECT_GT(files.size(), static_cast<size_t>(refusals));
        ASSERT_FALSE(files.empty());
        lint_in_groups(files, tops, settings, stem);
        std::string wrapper = "module " + stem + "_all;\n";
        for (size_t i = 0; i < tops.size(); ++i)
            wrapper += "  " + tops[i] + " d" + std::to_string(i) + "();\n";
        std::vector<std::string> sources = files;
        sources.push_back(m_dir.write(stem + "_all.v", wrapper + "endmodule\n"));
        sources.insert(sources.end(), m_models.begin(), m_models.end());
        hdl_testing::Tools tools;
        auto compiled = hdl_testing::run_icarus(sources, stem + "_all", m_dir.path(), tools);
        HDL_TESTING_SKIP_IF_MISSING(compiled);
        EXPECT_TRUE(compiled.ok) << compiled.output;
    }

    // Verilator over groups of designs: every output of each design's top
    // module has a driver. (Only errors and undriven outputs are read from
    // the lint: its combinational-loop warnings are left out, and with them
    // the linter's data-flow optimiser.)
    void lint_in_groups(const std::vector<std::string> &files, const std::vector<std::string> &tops,
                        const std::vector<std::string> &settings, const std::string &stem)
    {
        const size_t group = 48;
        for (size_t first = 0; first < files.size(); first += group) {
            const size_t last = std::min(files.size(), first + group);
            std::vector<std::string> sources(files.begin() + first, files.begin() + last);
            const std::vector<std::string> group_tops(tops.begin() + first, tops.begin() + last);
            sources.insert(sources.end(), m_models.begin(), m_models.end());
            const hdl_testing::LintResult lint = hdl_testing::lint_verilog_designs(
                sources, group_tops, {stem + "_lint" + std::to_string(first), true, {"UNOPTFLAT"}}, m_dir.path());
            HDL_TESTING_SKIP_IF_MISSING(lint);
            EXPECT_TRUE(lint.ok) << lint.output;
            for (size_t i = first; i < last; ++i) {
                const std::vector<std::string> undriven = undriven_outputs_in(files[i], lint);
                EXPECT_EQ(undriven, std::vector<std::string>{}) << settings[i];
            }
        }
    }

    void check_vhdl(const std::string &settings, const std::string &top, const std::vector<std::string> &ports)
    {
        SCOPED_TRACE("VHDL");
        TZL_MRV_P3GXB gen(nullptr, "", 0);
        generate_top(gen, m_dir, top + ".vhd", "TZL_HDL_LANGUAGE=VHDL," + settings, ports);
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

    std::vector<std::string> m_models;
    hdl_testing::ScratchDir m_dir;
};

// The whole matrix under the defaults; a third of it under each option
// that changes the wiring (one VHDL check every 20 built designs, about as
// many as in the whole matrix at one in 60).
TEST_F(P3gxbSweep, WholeMatrixWithEveryPort) { sweep(matrix_rows(), "matrix", WIRING_OPTIONS[0], ALL_PORTS, 60); }

TEST_F(P3gxbSweep, WholeMatrixWithoutOptionalWireRemoval)
{
    sweep(matrix_rows(1), "keep", WIRING_OPTIONS[1], ALL_PORTS, 20);
}

TEST_F(P3gxbSweep, WholeMatrixDeclaringOnlyUsedPorts) { sweep(matrix_rows(2), "used", WIRING_OPTIONS[2], ALL_PORTS, 20); }

TEST_F(P3gxbSweep, WholeMatrixAsStructuralNetlist) { sweep(matrix_rows(3), "struct", WIRING_OPTIONS[3], ALL_PORTS, 20); }

TEST_F(P3gxbSweep, WidthSettingsAtTheirLimitsAloneAndInPairs)
{
    sweep(EXTREME_ROWS, "extreme", WIRING_OPTIONS[0], BOARD_PORTS, 4);
}

}  // namespace test_p3gxb_sweep
