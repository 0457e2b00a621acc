// DQS generator, Korvel datapath: one delay-locked loop turns inclk into the
// delay control of every pin, and one bidirectional I/O cell per DQS pin
// holds the pin's DDR output register, output-enable register and delayed
// input strobe. No logic of the generator's own lies between them.
#include <strings.h>

#include <vector>

#include "nbl_post_error.h"
#include "nbl_range.h"
#include "tzl_korvel_io.h"
#include "tzl_mrvdqs.h"

namespace mrvdqs_korvel {

const char *const SOURCE = "tzl/tzl_mrvdqs/tzl_mrvdqs";

// strcasecmp returns 0 for equal text whatever the case, so a parameter value written NONE or None
// counts as none.
bool same_text(const std::string &a, const char *b) { return strcasecmp(a.c_str(), b) == 0; }

}  // namespace mrvdqs_korvel

// The common check runs first and also fills the four strings; the limit on dll_phase_shift is
// tested only after it has passed. The caller may use the strings only when the result is true.
bool TZL_MRVDQS::check_and_compute_korvel_subdesign_parameters(std::string &frequency, std::string &oe_async_reset,
                                                               std::string &oe_sync_reset,
                                                               std::string &extend_oe) const
{
    if (!check_and_compute_subdesign_parameters(frequency, oe_async_reset, oe_sync_reset, extend_oe))
        return false;
    // This method is const but get_value cannot be called on a const parameter, so the constness
    // is cast away for the read.
    std::string phase = const_cast<NBL_PARAMETER_STRING &>(dll_phase_shift).get_value(true);
    using mrvdqs_korvel::same_text;
    // The phase is compared as text, not as a number: 90 passes, while 90.0 or 090 ends in the
    // error below.
    if (same_text(phase, "0") || same_text(phase, "72") || same_text(phase, "90"))
        return true;
    nbl_post_error(*this, tzl_mrvdqs_msg::INVALID_NUMBER2, "dll_phase_shift", phase.c_str(), "0, 72, or 90");
    return false;
}

// A failed check skips all cells and wiring but not the dump: dump_hdl runs on both paths.
void TZL_MRVDQS::rtl_body_korvel(std::ostream &out)
{
    std::string frequency, oe_async_reset, oe_sync_reset, extend_oe;
    if (check_and_compute_korvel_subdesign_parameters(frequency, oe_async_reset, oe_sync_reset, extend_oe)) {
        TZL_KORVEL_DLL *dll = new TZL_KORVEL_DLL(this, nullptr, 0);
        nbl_assert_check(dll != nullptr, 702, mrvdqs_korvel::SOURCE);
        // This wire fans the loop's delay control out to the I/O cells: 8 pins still share one
        // loop, each cell reading the same wire.
        NBL_WIRE *delay_ctrl = new NBL_WIRE(this, "delay_ctrl", 0, 0);
        nbl_assert_check(delay_ctrl != nullptr, 703, mrvdqs_korvel::SOURCE);
        // The same phase goes to the loop here and to sim_dll_phase_shift of each cell below, just
        // as frequency goes to both. Change them together, or the cells would describe another
        // loop than the one that feeds them.
        std::string phase = dll_phase_shift.get_value(true);
        dll->parameter_string("input_frequency") = frequency;
        dll->parameter_string("phase_shift") = phase;
        dll->parameter_integer("sim_valid_lock") = sim_valid_lock.get_value(true);
        dll->parameter_integer("sim_invalid_lock") = sim_invalid_lock.get_value(true);
        dll->clk = inclk;
        *delay_ctrl = dll->delayctrlout;

        int pins = number_of_dqs.get_value(true);
        // With 4 pins and 4 controls, pin 2 takes bit 2 of each control; with 4 pins and 1
        // control, all pins share it. One pin with one control counts as per pin and takes bit 0.
        bool per_pin_controls = number_of_dqs_controls.get_value(true) == pins;
        // A cell has one asynchronous reset input for its output and enable registers, so it is
        // wired as soon as either has a mode other than none. The output's mode is read from its
        // parameter, the enable's comes from the check.
        bool connect_areset = !mrvdqs_korvel::same_text(dqs_output_async_reset.get_value(true), "none") ||
                              !mrvdqs_korvel::same_text(oe_async_reset, "none");
        bool connect_sreset = !mrvdqs_korvel::same_text(dqs_output_sync_reset.get_value(true), "none") ||
                              !mrvdqs_korvel::same_text(oe_sync_reset, "none");
        // The loop below stops on i != pins, which counting up from 0 would not reach for a
        // negative count. This test keeps such counts out, and also keeps them away from the casts
        // to size_t.
        if (pins > 0) {
            std::vector<TZL_KORVEL_IO *> cells;
            cells.reserve(static_cast<size_t>(pins));
            nbl_assert_check(cells.capacity() >= static_cast<size_t>(pins), 718, mrvdqs_korvel::SOURCE);
            for (int i = 0; i != pins; ++i) {
                TZL_KORVEL_IO *io = new TZL_KORVEL_IO(this, nullptr, 0);
                nbl_assert_check(io != nullptr, 726, mrvdqs_korvel::SOURCE);
                cells.push_back(io);
                const struct {
                    const char *name;
                    std::string value;
                } settings[] = {
                    {"operation_mode", "bidir"},
                    {"ddio_mode", "output"},
                    {"open_drain_output", dqs_open_drain_output.get_value(true)},
                    {"output_register_mode", "register"},
                    {"output_async_reset", dqs_output_async_reset.get_value(true)},
                    {"output_power_up", dqs_output_power_up.get_value(true)},
                    {"output_sync_reset", dqs_output_sync_reset.get_value(true)},
                    {"tie_off_output_clock_enable", tie_off_dqs_output_clock_enable.get_value(true)},
                    {"oe_register_mode", dqs_oe_register_mode.get_value(true)},
                    {"oe_async_reset", oe_async_reset},
                    {"oe_power_up", dqs_oe_power_up.get_value(true)},
                    {"oe_sync_reset", oe_sync_reset},
                    {"tie_off_oe_clock_enable", tie_off_dqs_oe_clock_enable.get_value(true)},
                    {"extend_oe_disable", extend_oe},
                    {"sim_dqs_input_frequency", frequency},
                    {"sim_dll_phase_shift", phase},
                };
                for (const auto &setting : settings)
                    io->parameter_string(setting.name) = setting.value;
                // Bit i of both data inputs, of the pad and of both strobe outputs belongs to cell
                // i, so the order of the cells is the order of the pins.
                io->datain = dqs_datain_h[i];
                io->ddiodatain = dqs_datain_l[i];
                // Per-pin controls take bit i, shared ones the whole one-bit port.
                auto control = [&](NBL_PORT_INPUT &cell_port, NBL_PORT_INPUT &source) {
                    if (per_pin_controls)
                        cell_port = source[i];
                    else
                        cell_port = source;
                };
                control(io->oe, oe);
                control(io->outclk, outclk);
                control(io->outclkena, outclkena);
                if (connect_areset)
                    control(io->areset, dqs_areset);
                if (connect_sreset)
                    control(io->sreset, dqs_sreset);
                io->delayctrlin = *delay_ctrl;
                dqs_padio[i] = io->padio;
                dqinclk[i] = io->combout;
                dqsundelayedout[i] = io->dqsundelayedout;
            }
        }
    }
    dump_hdl(out);
}
