// Bit access for the simulation models of device cells: an array of N cells
// has N-bit ports, bit i belonging to cell i.
#ifndef TZL_CELL_MODEL_H
#define TZL_CELL_MODEL_H

#include <string>
#include <vector>

#include "mlib_integer.h"
#include "nbl_port.h"
#include "nbl_simulator.h"

namespace tzl_cell_model {

// Bit i of an input as the simulator sees it: 0, 1, or -1 when undefined.
// An undefined bit of an input that nothing drives reads the default; a
// one-bit value feeds every cell.
inline int input_bit(NBL_SIMULATOR *simulator, NBL_PORT_INPUT &port, int i)
{
    MLIB_UINTEGER value = simulator->get_port_value(port.get_name());
    unsigned bit = static_cast<unsigned>(i) < value.width() ? static_cast<unsigned>(i) : 0u;
    if (!value.is_x(static_cast<int>(bit), 0))
        return static_cast<int>(value.bit(bit));
    if (!port.check_port_has_valid_driver() && !port.check_port_is_driven_by_constant())
        return port.get_default_value() == 1 ? 1 : 0;
    return -1;
}

// Sets an output from one entry per cell (-1 undefined).
inline void set_output(NBL_SIMULATOR *simulator, NBL_PORT &port, const std::vector<int> &bits)
{
    std::string text;
    for (size_t k = bits.size(); k-- > 0;)
        text += bits[k] < 0 ? 'x' : bits[k] ? '1' : '0';
    MLIB_UINTEGER value(0, static_cast<unsigned>(bits.size()));
    value.set_value_from_bin_string(text.c_str());
    simulator->set_port_value(port.get_name(), value);
}

inline int cells_of(NBL_PORT &port)
{
    int width = port.get_width();
    return width > 0 ? width : 1;
}

// The table bit at index, or -1 when any of the index's inputs is undefined.
inline int table_bit(const MLIB_UINTEGER &table, const std::vector<int> &inputs_low_first)
{
    unsigned index = 0;
    for (size_t k = 0; k < inputs_low_first.size(); ++k) {
        if (inputs_low_first[k] < 0)
            return -1;
        index |= static_cast<unsigned>(inputs_low_first[k]) << k;
    }
    return index < table.width() ? static_cast<int>(table.bit(index)) : 0;
}

inline int bit_xor(int a, int b) { return a < 0 || b < 0 ? -1 : a ^ b; }

inline int majority(int a, int b, int c)
{
    int ones = (a == 1) + (b == 1) + (c == 1);
    int zeros = (a == 0) + (b == 0) + (c == 0);
    return ones >= 2 ? 1 : zeros >= 2 ? 0 : -1;
}

// Every port of an array of count cells is count bits wide.
inline void widen(const std::vector<NBL_PORT *> &ports, int count)
{
    if (count > 0)
        for (NBL_PORT *port : ports)
            port->set_width_safe(count, false);
}

// The value a register cell settles to while its inputs hold: cleared, loaded
// at once, unchanged while the clock is disabled, else the synchronous
// choice.
inline int settled_register(int clear, int load, int load_value, int enable, int sclear, int sload, int sync_value,
                     int data, int held)
{
    if (clear == 1)
        return 0;
    if (clear < 0 || load < 0)
        return -1;
    if (load == 1)
        return load_value;
    if (enable == 0)
        return held;
    if (enable < 0 || sclear < 0)
        return -1;
    if (sclear == 1)
        return 0;
    if (sload < 0)
        return -1;
    return sload == 1 ? sync_value : data;
}

inline int held_bit(const MLIB_UINTEGER &state, int i)
{
    unsigned bit = static_cast<unsigned>(i) < state.width() ? static_cast<unsigned>(i) : 0u;
    return state.is_x(static_cast<int>(bit), 0) ? -1 : static_cast<int>(state.bit(bit));
}

}  // namespace tzl_cell_model

#endif
