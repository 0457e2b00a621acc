// Transceiver offset-calibration controller. It walks the channels of a
// transceiver block one after another through the block's dynamic
// reconfiguration port: for each channel it switches offset calibration on
// (bit 6 of register 0xC02), sweeps the receive offset code (register 0xC01)
// and four phase-detector offset codes (register 0xC06) while it watches the
// channel's four test-bus bits, writes the codes it settles on and switches
// calibration off again. One pass runs after power-up and after each reset,
// further passes on start. A reduced simulation model, which only answers
// busy, can be generated instead.
#ifndef TZL_MRV_CAL_H
#define TZL_MRV_CAL_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_MRV_CAL_BUILD_STAMP "2017:12:04:11:08:00:PN"

extern "C" void get_tzl_mrv_cal_version(NBL_VERSION_MAP &versions);

class TZL_MRV_CAL : public NBL_GENERATOR {
public:
    TZL_MRV_CAL(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRV_CAL(const TZL_MRV_CAL &other);
    ~TZL_MRV_CAL() override;

    TZL_MRV_CAL &operator[](int index) { return static_cast<TZL_MRV_CAL &>(NBL_GENERATOR::operator[](index)); }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    // A generator of its own at the top level is no primitive: it builds
    // its netlist. Under a parent it stays one.
    void customize_declaration_from_parameters() override;
    void rtl_body(std::ostream &out) override;

    // Parameters, in this order.
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PARAMETER_STRING SIM_MODEL_MODE;
    NBL_PARAMETER_STRING ERROR_SIGNALS;
    NBL_PARAMETER_STRING CAL_BBPD_FIRST;
    NBL_PARAMETER_INTEGER NUMBER_OF_CHANNELS;
    NBL_PARAMETER_INTEGER CHANNEL_ADDRESS_WIDTH;
    NBL_PARAMETER_INTEGER WATCH_LENGTH;

    // Ports, in this order.
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT reset;
    NBL_PORT_INPUT transceiver_init;
    NBL_PORT_OUTPUT busy;
    NBL_PORT_INPUT start;
    NBL_PORT_INPUT dprio_busy;
    NBL_PORT_INPUT dprio_datain;
    NBL_PORT_OUTPUT dprio_wren;
    NBL_PORT_OUTPUT dprio_rden;
    NBL_PORT_OUTPUT dprio_dataout;
    NBL_PORT_OUTPUT dprio_addr;
    NBL_PORT_OUTPUT quad_addr;
    NBL_PORT_OUTPUT retain_addr;
    NBL_PORT_INPUT remap_addr;
    NBL_PORT_INPUT testbuses;
    NBL_PORT_OUTPUT cal_error;

private:
    TZL_MRV_CAL &operator=(const TZL_MRV_CAL &) = delete;

    void build_simulation_model();
    void build_controller(int channels, int watch_length);
};

#endif
