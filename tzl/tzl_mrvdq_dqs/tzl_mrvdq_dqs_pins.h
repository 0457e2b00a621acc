// The ports of an output-capable pin kind, by role, and the bit selection
// the output, output-enable and termination paths share.
#ifndef TZL_MRVDQ_DQS_PINS_H
#define TZL_MRVDQ_DQS_PINS_H

#include "nbl_port.h"
#include "nbl_range.h"
#include "tzl_mrvdq_dqs.h"

struct TZL_MRVDQ_DQS_PIN_PORTS {
    NBL_PORT_INPUT *data_in = nullptr;
    NBL_PORT_INPUT *data_in_high = nullptr;
    NBL_PORT_INPUT *data_in_low = nullptr;
    NBL_PORT_INPUT *hr_data_in = nullptr;
    NBL_PORT_OUTPUT *data_out = nullptr;
    NBL_PORT_INPUT *areset = nullptr;
    NBL_PORT_INPUT *sreset = nullptr;
    NBL_PORT_INPUT *oe_in = nullptr;
    NBL_PORT_INPUT *hr_oe_in = nullptr;
    NBL_PORT_OUTPUT *oe_out = nullptr;
};

// The ports of the kind; all null for a kind without an output path.
TZL_MRVDQ_DQS_PIN_PORTS output_pin_ports(TZL_MRVDQ_DQS &g, int kind);

// Bit index of a port, or the whole port when index is -1.
inline NBL_PORT &bit_or_whole(NBL_PORT &port, int index)
{
    if (index == -1)
        return port;
    return port.range(index, index);
}

// Drives bit index of an output (the whole output when index is -1).
inline void drive_bit_or_whole(NBL_PORT_OUTPUT &port, int index, NBL_PORT &source)
{
    if (index == -1)
        port = source;
    else
        port.range(index, index) = source;
}

#endif
