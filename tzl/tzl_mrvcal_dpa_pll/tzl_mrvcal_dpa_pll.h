// DPA PLL calibration controller. Once the channels report a DPA lock it
// kicks the PLL through its phase-step port: two steps up, a wait until the
// channels lock again, two steps down, another wait, then done. After each
// pair of steps it pulses the channels' DPA lock reset. Per channel it gives
// a delayed lock and a FIFO reset on a change of lock. It works on all
// channels together or channel by channel, with an optional start
// threshold, an optional wait time-out and an optional recalibration
// request.
#ifndef TZL_MRVCAL_DPA_PLL_H
#define TZL_MRVCAL_DPA_PLL_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_MRVCAL_DPA_PLL_BUILD_STAMP "2017:12:04:11:08:00:PN"

extern "C" void get_tzl_mrvcal_dpa_pll_version(NBL_VERSION_MAP &versions);

class TZL_MRVCAL_DPA_PLL : public NBL_GENERATOR {
public:
    TZL_MRVCAL_DPA_PLL(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVCAL_DPA_PLL(const TZL_MRVCAL_DPA_PLL &other);
    ~TZL_MRVCAL_DPA_PLL() override;

    TZL_MRVCAL_DPA_PLL &operator[](int index)
    {
        return static_cast<TZL_MRVCAL_DPA_PLL &>(NBL_GENERATOR::operator[](index));
    }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER NUMBER_OF_CHANNELS;
    NBL_PARAMETER_STRING CALIBRATE_FOR_ALL_CHANNELS;
    NBL_PARAMETER_INTEGER CALIBRATION_START_THRESHOLD;
    NBL_PARAMETER_INTEGER CALIBRATION_WAIT_TIMER;

    // Ports, in this order.
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT recalibrate;
    NBL_PORT_INPUT pll_phasedone;
    NBL_PORT_INPUT dpa_locked;
    NBL_PORT_INPUT pll_scanclk;
    NBL_PORT_INPUT dpa_reset;
    NBL_PORT_INPUT pll_locked;
    NBL_PORT_OUTPUT calibration_busy;
    NBL_PORT_OUTPUT pll_phasecounterselect;
    NBL_PORT_OUTPUT pll_phasestep;
    NBL_PORT_OUTPUT pll_phaseupdown;
    NBL_PORT_OUTPUT dpa_lock_reset;
    NBL_PORT_OUTPUT dpa_lock_out;
    NBL_PORT_OUTPUT dpa_fifo_reset;

private:
    TZL_MRVCAL_DPA_PLL &operator=(const TZL_MRVCAL_DPA_PLL &) = delete;
};

#endif
