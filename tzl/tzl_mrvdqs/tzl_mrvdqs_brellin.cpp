// DQS generator, Brellin datapath: an optional delay-locked loop turns
// inclk into the delay and offset codes of the DQS delay chain, and one
// I/O cell bus covers every DQS pin (DDR output, output-enable register,
// delayed and optionally gated input strobe). A DQSN cell bus, linked to
// the DQS one, carries the complementary strobe when one is asked for.
// Also the time-text reader the checks of the later families share.
#include <strings.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "nbl_logic.h"
#include "nbl_post_error.h"
#include "tzl_brellin_io.h"
#include "tzl_mrvdqs.h"

namespace mrvdqs_brellin {

const char *const SOURCE = "tzl/tzl_mrvdqs/tzl_mrvdqs";

bool same_text(const std::string &a, const char *b) { return strcasecmp(a.c_str(), b) == 0; }

bool ends_with(const std::string &text, const char *unit)
{
    size_t n = strlen(unit);
    return text.size() > n && strcasecmp(text.c_str() + text.size() - n, unit) == 0;
}

// A computed period as an int; false when it is no number or does not fit.
bool store_if_int(double value, int &out)
{
    double whole = std::trunc(value);
    if (!(whole >= static_cast<double>(INT_MIN) && whole <= static_cast<double>(INT_MAX)))
        return false;
    out = static_cast<int>(whole);
    return true;
}

bool read_float(const std::string &number, float &value)
{
    const char *start = number.c_str();
    char *end = nullptr;
    value = std::strtof(start, &end);
    return end != start;
}

const char *const DQS_OUT_MODES[] = {"bypass", "delay_chain1", "delay_chain2", "delay_chain3", "delay_chain4"};

}  // namespace mrvdqs_brellin

bool time_string_to_ps(const std::string &text, int &period_ps)
{
    if (mrvdqs_brellin::ends_with(text, "ps")) {
        // An unsigned decimal number, as many digits as there are; a sign
        // or a value beyond the int range does not read.
        std::string number = text.substr(0, text.size() - 2);
        const char *start = number.c_str();
        while (*start == ' ' || *start == '\t')
            ++start;
        if (*start == '+')
            ++start;
        if (*start < '0' || *start > '9')
            return false;
        errno = 0;
        unsigned long long value = std::strtoull(start, nullptr, 10);
        if (errno == ERANGE || value > static_cast<unsigned long long>(INT_MAX))
            return false;
        period_ps = static_cast<int>(value);
        return true;
    }
    if (mrvdqs_brellin::ends_with(text, "ns")) {
        float ns = 0;
        if (!mrvdqs_brellin::read_float(text.substr(0, text.size() - 2), ns))
            return false;
        return mrvdqs_brellin::store_if_int(static_cast<double>(ns) * 1000.0, period_ps);
    }
    if (mrvdqs_brellin::ends_with(text, "MHz")) {
        float mhz = 0;
        if (!mrvdqs_brellin::read_float(text.substr(0, text.size() - 3), mhz) || !(mhz > 0))
            return false;
        return mrvdqs_brellin::store_if_int(1000000.0 / static_cast<double>(mhz), period_ps);
    }
    return false;
}

bool TZL_MRVDQS::check_and_compute_brellin_subdesign_parameters(std::string &frequency, std::string &oe_async_reset,
                                                                std::string &oe_sync_reset, std::string &extend_oe,
                                                                int &phase_x100, int &period_ps) const
{
    TZL_MRVDQS &self = const_cast<TZL_MRVDQS &>(*this);
    bool passed = check_and_compute_subdesign_parameters(frequency, oe_async_reset, oe_sync_reset, extend_oe);
    period_ps = 0;
    if (passed && !time_string_to_ps(frequency, period_ps)) {
        nbl_post_error(*this, tzl_mrvdqs_msg::INVALID_INPUT_FREQUENCY, frequency.c_str());
        passed = false;
    }
    std::string phase = self.dll_phase_shift.get_value(true);
    phase_x100 = phase_shift_to_hundredths(phase);
    if (phase_x100 == -1) {
        nbl_post_error(*this, tzl_mrvdqs_msg::INVALID_PHASE_SHIFT, phase.c_str());
        passed = false;
    }
    int dll_length = self.dll_delay_chain_length.get_value(true);
    if (dll_length != 8 && dll_length != 10 && dll_length != 12 && dll_length != 16) {
        nbl_post_error(*this, tzl_mrvdqs_msg::INVALID_NUMBER, "dll_delay_chain_length", dll_length, "10, 12, or 16");
        passed = false;
    }
    int dqs_length = self.dqs_delay_chain_length.get_value(true);
    if (dqs_length < 0 || dqs_length > 4) {
        nbl_post_error(*this, tzl_mrvdqs_msg::INVALID_NUMBER, "dqs_delay_chain_length", dqs_length,
                       "0, 1, 2, 3, or 4");
        passed = false;
    }
    std::string dqsn = self.dqsn_mode.get_value(true);
    using mrvdqs_brellin::same_text;
    if (same_text(self.gated_dqs.get_value(true), "true") && (same_text(dqsn, "input") || same_text(dqsn, "bidir"))) {
        nbl_post_error(*this, tzl_mrvdqs_msg::CANNOT_USE_GATED_DQS_WITH_DQSN_INPUT_OR_BIDIR, dqsn.c_str());
        passed = false;
    }
    return passed;
}

void TZL_MRVDQS::rtl_body_brellin(std::ostream &out)
{
    std::string frequency, oe_async_reset, oe_sync_reset, extend_oe;
    int phase_x100 = 0, period_ps = 0;
    if (!check_and_compute_brellin_subdesign_parameters(frequency, oe_async_reset, oe_sync_reset, extend_oe,
                                                        phase_x100, period_ps)) {
        dump_hdl(out);
        return;
    }
    auto text = [](NBL_PARAMETER_STRING &p) { return p.get_value(true); };
    using mrvdqs_brellin::same_text;
    auto is = [&](NBL_PARAMETER_STRING &p, const char *value) { return same_text(p.get_value(true), value); };

    const bool is_high = is(delay_buffer_mode, "high");
    const long long tap_delay = is_high ? 170 : 320;
    const int L = dll_delay_chain_length.get_value(true);
    const int D = dqs_delay_chain_length.get_value(true);
    const bool dll_mode_set = !is(dll_delayctrl_mode, "none");
    const bool offset_mode_set = !is(dll_offsetctrl_mode, "none");
    const bool use_dll = dll_mode_set && D != 0;

    NBL_WIRE *delay_ctrl = nullptr, *offset_ctrl = nullptr, *dqs_update = nullptr;
    if (use_dll) {
        delay_ctrl = new NBL_WIRE(this, "delay_ctrl", 6, 0);
        nbl_assert_check(delay_ctrl != nullptr, 1067, mrvdqs_brellin::SOURCE);
        TZL_BRELLIN_DLL *dll = new TZL_BRELLIN_DLL(this, nullptr, 0);
        nbl_assert_check(dll != nullptr, 1070, mrvdqs_brellin::SOURCE);
        long long loop_delay = L * tap_delay, increment = L * 11LL;
        long long lockcount = (period_ps - loop_delay) / increment;
        lockcount = lockcount < 0 ? 0 : lockcount > 63 ? 63 : lockcount;
        dll->parameter_string("input_frequency") = frequency;
        dll->parameter_string("delay_buffer_mode") = text(delay_buffer_mode);
        dll->parameter_integer("delay_chain_length") = L;
        dll->parameter_string("delayctrlout_mode") = text(dll_delayctrl_mode);
        dll->parameter_string("offsetctrlout_mode") = offset_mode_set ? text(dll_offsetctrl_mode) : "static";
        dll->parameter_string("static_offset") = offset_mode_set ? text(dll_static_offset) : "0";
        dll->parameter_string("jitter_reduction") = text(dll_jitter_reduction);
        dll->parameter_string("use_upndnin") = text(dll_use_upndnin);
        dll->parameter_string("use_upndninclkena") = text(dll_use_upndninclkena);
        dll->parameter_integer("sim_valid_lock") = sim_valid_lock.get_value(true);
        dll->parameter_integer("sim_loop_intrinsic_delay") = static_cast<int>(loop_delay);
        dll->parameter_integer("sim_loop_delay_increment") = static_cast<int>(increment);
        dll->parameter_integer("sim_valid_lockcount") = static_cast<int>(lockcount);
        dll->clk = inclk;
        if (is(dll_offsetctrl_mode, "dynamic_add") || is(dll_offsetctrl_mode, "dynamic_sub") ||
            is(dll_offsetctrl_mode, "dynamic_addnsub"))
            dll->offset = dll_offset;
        if (is(dll_offsetctrl_mode, "dynamic_addnsub"))
            dll->addnsub = dll_addnsub;
        if (is(dll_use_reset, "true"))
            dll->aload = dll_reset;
        if (is(dll_use_upndnin, "true"))
            dll->upndnin = dll_upndnin;
        if (is(dll_use_upndninclkena, "true"))
            dll->upndninclkena = dll_upndninclkena;
        if (is(dqs_use_dedicated_delayctrlin, "true"))
            *delay_ctrl = dll->delayctrlout;
        else
            *delay_ctrl = dqs_delayctrlin;
        if (dll_delayctrlout.is_used())
            dll_delayctrlout = *delay_ctrl;
        if (dll_upndnout.is_used())
            dll_upndnout = dll->upndnout;
        if (offset_mode_set) {
            offset_ctrl = new NBL_WIRE(this, "offset_ctrl", 6, 0);
            nbl_assert_check(offset_ctrl != nullptr, 1144, mrvdqs_brellin::SOURCE);
            *offset_ctrl = dll->offsetctrlout;
        }
        if (is(dqs_ctrl_latches_enable, "true")) {
            dqs_update = new NBL_WIRE(this, "dqs_update", 0, 0);
            nbl_assert_check(dqs_update != nullptr, 1150, mrvdqs_brellin::SOURCE);
            *dqs_update = dll->dqsupdate;
        }
    } else {
        if (dll_mode_set)
            nbl_post_warning(*this, tzl_mrvdqs_msg::IGNORED_DLL);
        if (D != 0) {
            delay_ctrl = new NBL_WIRE(this, "delay_ctrl", 6, 0);
            *delay_ctrl = dqs_delayctrlin;
        }
    }

    const int pins = number_of_dqs.get_value(true);
    // The input-side settings, the same on the DQS cell and a DQSN input.
    auto set_input_group = [&](TZL_BRELLIN_IO &io, int line_low, int line_high) {
        io.parameter_string("dqs_input_frequency") = frequency;
        nbl_assert_check(0 <= D, line_low, mrvdqs_brellin::SOURCE);
        nbl_assert_check(D < 5, line_high, mrvdqs_brellin::SOURCE);
        io.parameter_string("dqs_out_mode") = mrvdqs_brellin::DQS_OUT_MODES[D];
        io.parameter_string("dqs_delay_buffer_mode") = text(delay_buffer_mode);
        io.parameter_integer("dqs_phase_shift") = phase_x100;
        io.parameter_string("dqs_offsetctrl_enable") = offset_ctrl ? "true" : "false";
        io.parameter_integer("sim_dqs_intrinsic_delay") = static_cast<int>(D * tap_delay);
        io.parameter_integer("sim_dqs_offset_increment") = offset_ctrl ? 11 : 0;
        io.parameter_integer("sim_dqs_delay_increment") = offset_ctrl ? (D - 1) * 11 : D * 11;
        io.parameter_string("dqs_ctrl_latches_enable") = dll_mode_set ? text(dqs_ctrl_latches_enable) : "false";
        io.parameter_string("dqs_edge_detect_enable") = dll_mode_set ? text(dqs_edge_detect_enable) : "false";
    };
    auto connect_controls = [&](TZL_BRELLIN_IO &io) {
        if (delay_ctrl)
            io.delayctrlin = *delay_ctrl;
        if (offset_ctrl)
            io.offsetctrlin = *offset_ctrl;
        if (dqs_update)
            io.dqsupdateen = *dqs_update;
    };
    const bool areset_needed = !is(dqs_output_async_reset, "none") || !same_text(oe_async_reset, "none");
    const bool sreset_needed = !is(dqs_output_sync_reset, "none") || !same_text(oe_sync_reset, "none");

    TZL_BRELLIN_IO *dqs = new TZL_BRELLIN_IO(this, nullptr, pins);
    nbl_assert_check(dqs != nullptr, 1178, mrvdqs_brellin::SOURCE);
    dqs->parameter_string("operation_mode") = "bidir";
    dqs->parameter_string("ddio_mode") = "output";
    dqs->parameter_string("open_drain_output") = text(dqs_open_drain_output);
    dqs->parameter_string("output_register_mode") = "register";
    dqs->parameter_string("output_async_reset") = text(dqs_output_async_reset);
    dqs->parameter_string("output_power_up") = text(dqs_output_power_up);
    dqs->parameter_string("output_sync_reset") = text(dqs_output_sync_reset);
    dqs->parameter_string("tie_off_output_clock_enable") = text(tie_off_dqs_output_clock_enable);
    dqs->parameter_string("oe_register_mode") = text(dqs_oe_register_mode);
    dqs->parameter_string("oe_async_reset") = oe_async_reset;
    dqs->parameter_string("oe_power_up") = text(dqs_oe_power_up);
    dqs->parameter_string("oe_sync_reset") = oe_sync_reset;
    dqs->parameter_string("tie_off_oe_clock_enable") = text(tie_off_dqs_oe_clock_enable);
    dqs->parameter_string("extend_oe_disable") = extend_oe;
    set_input_group(*dqs, 1196, 1197);
    dqs->parameter_string("gated_dqs") = text(gated_dqs);
    if (!is(gated_dqs, "true")) {
        if (areset_needed)
            dqs->areset = dqs_areset;
        if (sreset_needed)
            dqs->sreset = dqs_sreset;
    } else {
        dqs->parameter_string("input_register_mode") = "register";
        dqs->parameter_string("input_async_reset") = "preset";
        dqs->parameter_string("input_power_up") = "high";
        dqs->parameter_string("input_sync_reset") = "clear";
        dqs->parameter_string("inclk_input") = "dqs_bus";
        dqs->inclk = !dqs->dqsbusout;
        dqs->areset = dqs_areset;
        dqs->sreset = dqs_sreset;
    }
    dqs->datain = dqs_datain_h;
    dqs->ddiodatain = dqs_datain_l;
    dqs->oe = oe;
    dqs->outclk = outclk;
    dqs->outclkena = outclkena;
    connect_controls(*dqs);
    dqs_padio = dqs->padio;
    dqinclk = dqs->dqsbusout;
    dqsundelayedout = dqs->combout;

    if (!is(dqsn_mode, "none")) {
        TZL_BRELLIN_IO *dqsn = new TZL_BRELLIN_IO(this, nullptr, pins);
        nbl_assert_check(dqsn != nullptr, 1279, mrvdqs_brellin::SOURCE);
        dqsn->parameter_string("operation_mode") = "bidir";
        dqsn->parameter_string("open_drain_output") = text(dqs_open_drain_output);
        const bool output_group = is(dqsn_mode, "output") || is(dqsn_mode, "bidir");
        const bool input_group = is(dqsn_mode, "input") || is(dqsn_mode, "bidir");
        // The complement's registers reset and power up to the opposite level.
        auto opposite_reset = [&](NBL_PARAMETER_STRING &mode) -> std::string {
            return is(mode, "clear") ? "preset" : is(mode, "preset") ? "clear" : "none";
        };
        if (output_group) {
            dqsn->parameter_string("ddio_mode") = "output";
            dqsn->parameter_string("output_register_mode") = "register";
            dqsn->parameter_string("output_async_reset") = opposite_reset(dqs_output_async_reset);
            dqsn->parameter_string("output_sync_reset") = opposite_reset(dqs_output_sync_reset);
            if (is(dqs_output_power_up, "high"))
                dqsn->parameter_string("output_power_up") = "low";
            else if (is(dqs_output_power_up, "low"))
                dqsn->parameter_string("output_power_up") = "high";
            dqsn->parameter_string("tie_off_output_clock_enable") = text(tie_off_dqs_output_clock_enable);
            dqsn->parameter_string("oe_register_mode") = text(dqs_oe_register_mode);
            dqsn->parameter_string("oe_power_up") = text(dqs_oe_power_up);
            dqsn->parameter_string("tie_off_oe_clock_enable") = text(tie_off_dqs_oe_clock_enable);
            dqsn->parameter_string("oe_async_reset") = oe_async_reset;
            dqsn->parameter_string("oe_sync_reset") = oe_sync_reset;
            dqsn->parameter_string("extend_oe_disable") = extend_oe;
            if (is(dqsn_mode, "output"))
                dqsn->parameter_string("dqs_input_frequency") = "none";
        }
        if (input_group) {
            set_input_group(*dqsn, 1340, 1341);
            dqsn->parameter_string("gated_dqs") = "false";
            connect_controls(*dqsn);
        }
        if (output_group) {
            dqsn->datain = dqs_datain_l;
            dqsn->ddiodatain = dqs_datain_h;
            dqsn->oe = oe;
            dqsn->outclk = outclk;
            dqsn->outclkena = outclkena;
            if (areset_needed)
                dqsn->areset = dqs_areset;
            if (sreset_needed)
                dqsn->sreset = dqs_sreset;
        } else {
            dqsn->oe = 0;
        }
        dqsn->linkin = dqs->linkout;
        dqsn_padio = dqsn->padio;
        dqddioinclk = dqsn->dqsbusout;
    }
    dump_hdl(out);
}
