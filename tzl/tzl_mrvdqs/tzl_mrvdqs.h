// The DQS strobe path of an external memory interface ("mrvdqs"): the
// strobe pads, the delay-locked loop or delay control, the capture clocks
// handed to the DQ registers and the strobe's output and output-enable
// registers.
//
// rtl_body dispatches on the device family to one datapath, each in a file
// of its own (tzl_mrvdqs_<family>.cpp) with a check of its own that begins
// with the shared check (tzl_mrvdqs_checks.cpp). Built so far: the Korvel
// datapath (one delay-locked loop and one I/O cell per DQS pin) and the
// Brellin datapath (an optional delay-locked loop and one I/O cell bus for
// the DQS pins, another for DQSN), the Pendra II datapath (registers and a
// table cell around a plain I/O buffer) and the Pendra III datapath (Korvel
// III DDR cells and buffer, the Pendra II strobe input). The first Pendra
// family and any family outside the Korvel class post an error and write
// nothing.
#ifndef TZL_MRVDQS_H
#define TZL_MRVDQS_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_MRVDQS_BUILD_STAMP "2017:12:04:11:08:00:PN"

extern "C" void get_tzl_mrvdqs_version(NBL_VERSION_MAP &versions);

// Largest number_of_dqs and number_of_dqs_controls: ports and per-pin cells
// take these counts.
const int TZL_MRVDQS_MAX_COUNT = 1024;

class TZL_MRVDQS : public NBL_GENERATOR {
public:
    TZL_MRVDQS(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVDQS(const TZL_MRVDQS &other);
    ~TZL_MRVDQS() override;

    TZL_MRVDQS &operator[](int index) { return static_cast<TZL_MRVDQS &>(NBL_GENERATOR::operator[](index)); }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    // An unassigned dll_phase_shift becomes "90".
    void update_legacy_parameter_values() override;
    void rtl_body(std::ostream &out) override;

    // The checks every family runs first. Fills the four texts (input
    // frequency with its units, the effective OE asynchronous and
    // synchronous reset modes and OE-disable extension); false when the
    // generator must not be built. Returns false at once, posting nothing,
    // when errors were posted earlier in this generation.
    bool check_and_compute_subdesign_parameters(std::string &frequency, std::string &oe_async_reset,
                                                std::string &oe_sync_reset, std::string &extend_oe) const;
    // A phase shift in degrees as hundredths ("22.5" gives 2250); -1 when
    // the text is malformed or the number does not fit an int.
    static int phase_shift_to_hundredths(const std::string &text);

    // The Korvel datapath.
    bool check_and_compute_korvel_subdesign_parameters(std::string &frequency, std::string &oe_async_reset,
                                                       std::string &oe_sync_reset, std::string &extend_oe) const;
    void rtl_body_korvel(std::ostream &out);

    // The Brellin datapath; the check also hands on the phase shift in
    // hundredths of a degree and the clock period in picoseconds.
    bool check_and_compute_brellin_subdesign_parameters(std::string &frequency, std::string &oe_async_reset,
                                                        std::string &oe_sync_reset, std::string &extend_oe,
                                                        int &phase_x100, int &period_ps) const;
    void rtl_body_brellin(std::ostream &out);

    // The Pendra II datapath; the check also hands on the clock period and
    // the static DQS delay in picoseconds (0 when the data file has none).
    bool check_and_compute_pendraii_subdesign_parameters(std::string &frequency, std::string &oe_async_reset,
                                                         std::string &oe_sync_reset, std::string &extend_oe,
                                                         int &period_ps, int &dqs_delay_ps) const;
    void rtl_body_pendraii(std::ostream &out);
    // The strobe input of the Pendra datapaths: the delay control named
    // delay_name fed from source, the wire wire_name it drives, and the
    // clock control named clkctrl_name, optionally gated; returns the clock
    // control's output.
    NBL_PORT &add_pendraii_style_input_path(const char *delay_name, const char *wire_name, const char *clkctrl_name,
                                            int delay_ps, NBL_PORT &source);

    // The Pendra III datapath; the delay is always 0 here.
    bool check_and_compute_pendraiii_subdesign_parameters(std::string &frequency, std::string &oe_async_reset,
                                                          std::string &oe_sync_reset, std::string &extend_oe,
                                                          int &period_ps, int &dqs_delay_ps) const;
    void rtl_body_pendraiii(std::ostream &out);
    // The DDR output cell; returns its data output.
    NBL_PORT &add_pendraiii_output_path();
    // The active-high output enable of the buffer (the wire oe_out_wire).
    NBL_PORT &add_pendraiii_oe_path();

    // Parameters, in declaration order.
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PARAMETER_STRING dll_phase_shift;
    NBL_PARAMETER_STRING input_frequency;
    NBL_PARAMETER_INTEGER sim_valid_lock;
    NBL_PARAMETER_INTEGER sim_invalid_lock;
    NBL_PARAMETER_INTEGER number_of_dqs;
    NBL_PARAMETER_INTEGER number_of_dqs_controls;
    NBL_PARAMETER_STRING dqs_open_drain_output;
    NBL_PARAMETER_STRING dqs_output_async_reset;
    NBL_PARAMETER_STRING dqs_output_power_up;
    NBL_PARAMETER_STRING dqs_output_sync_reset;
    NBL_PARAMETER_STRING tie_off_dqs_output_clock_enable;
    NBL_PARAMETER_STRING dqs_oe_register_mode;
    NBL_PARAMETER_STRING dqs_oe_async_reset;
    NBL_PARAMETER_STRING dqs_oe_power_up;
    NBL_PARAMETER_STRING dqs_oe_sync_reset;
    NBL_PARAMETER_STRING tie_off_dqs_oe_clock_enable;
    NBL_PARAMETER_STRING extend_oe_disable;
    NBL_PARAMETER_STRING delay_buffer_mode;
    NBL_PARAMETER_INTEGER dll_delay_chain_length;
    NBL_PARAMETER_INTEGER dqs_delay_chain_length;
    NBL_PARAMETER_STRING dll_delayctrl_mode;
    NBL_PARAMETER_STRING dll_offsetctrl_mode;
    NBL_PARAMETER_STRING dll_static_offset;
    NBL_PARAMETER_STRING dll_jitter_reduction;
    NBL_PARAMETER_STRING dll_use_reset;
    NBL_PARAMETER_STRING dll_use_upndnin;
    NBL_PARAMETER_STRING dll_use_upndninclkena;
    NBL_PARAMETER_STRING dqsn_mode;
    NBL_PARAMETER_STRING dqs_use_dedicated_delayctrlin;
    NBL_PARAMETER_STRING dqs_ctrl_latches_enable;
    NBL_PARAMETER_STRING dqs_edge_detect_enable;
    NBL_PARAMETER_STRING gated_dqs;
    NBL_PARAMETER_STRING dqs_delay_requirement;
    NBL_PARAMETER_STRING dqs_delay_chain_setting;
    NBL_PARAMETER_STRING has_dqs_delay_requirement;
    NBL_PARAMETER_STRING delay_chain_mode;
    NBL_PARAMETER_STRING invert_output;

    // Ports, in declaration order.
    NBL_PORT_INPUT inclk;
    NBL_PORT_INPUT oe;
    NBL_PORT_INPUT outclk;
    NBL_PORT_INPUT outclkena;
    NBL_PORT_INPUT dqs_areset;
    NBL_PORT_INPUT dqs_sreset;
    NBL_PORT_INPUT dqs_datain_h;
    NBL_PORT_INPUT dqs_datain_l;
    NBL_PORT_INPUT dll_reset;
    NBL_PORT_INPUT dll_upndnin;
    NBL_PORT_INPUT dll_upndninclkena;
    NBL_PORT_INPUT dll_offset;
    NBL_PORT_INPUT dll_addnsub;
    NBL_PORT_INPUT dqs_delayctrlin;
    NBL_PORT_INPUT enable_dqs;
    NBL_PORT_BIDIR dqs_padio;
    NBL_PORT_BIDIR dqsn_padio;
    NBL_PORT_OUTPUT dqinclk;
    NBL_PORT_OUTPUT dqddioinclk;
    NBL_PORT_OUTPUT dqsundelayedout;
    NBL_PORT_OUTPUT dll_delayctrlout;
    NBL_PORT_OUTPUT dll_upndnout;

private:
    TZL_MRVDQS &operator=(const TZL_MRVDQS &) = delete;
};

// A time text ending in "ps", "ns" or "MHz" (any letter case) as picoseconds
// ("200MHz" gives 5000, "1.5ns" 1500). False, leaving period_ps as it was,
// for any other ending, a number that does not read, a frequency of 0 or
// less, or a result outside the int range.
bool time_string_to_ps(const std::string &text, int &period_ps);

// The messages of the DQS generator, in the form "text/identifier".
namespace tzl_mrvdqs_msg {
extern const char *const INVALID_INPUT_FREQUENCY;
extern const char *const INVALID_NUMBER_OF_DQS_CONTROLS;
extern const char *const NUMBER_OUT_OF_RANGE;
extern const char *const INVALID_PHASE_SHIFT;
extern const char *const INVALID_NUMBER;
extern const char *const INVALID_NUMBER2;
extern const char *const CANNOT_USE_GATED_DQS_WITH_DQSN_INPUT_OR_BIDIR;
extern const char *const CANNOT_USE_GATED_DQS_WITH_DQSN_INPUT;
extern const char *const DQSN_ONLY_INPUT_SUPPORTED;
extern const char *const UNSUPPORTED_FAMILY;
extern const char *const MISSING_DQS_DELAY_REQUIREMENT;
extern const char *const INVALID_DQS_DELAY_REQUIREMENT;
extern const char *const MISSING_DQS_COMPENSATION;
extern const char *const IGNORED_DLL;
extern const char *const IGNORED_OE_REGISTER_SETTING;
extern const char *const SETTING_DEFAULT_UNITS_FOR_INPUT_FREQUENCY;
}  // namespace tzl_mrvdqs_msg

#endif
