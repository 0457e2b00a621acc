// Small texts and port walks that the Verilog and VHDL writers share.
#ifndef NBL_WRITER_UTIL_H
#define NBL_WRITER_UTIL_H

#include <ostream>
#include <string>
#include <vector>

#include "mlib_integer.h"
#include "nbl_generator.h"
#include "nbl_port.h"
#include "nbl_range.h"

namespace nbl_writer {

// The ports of a generator, in registry order.
inline std::vector<NBL_PORT *> ports_of(NBL_GENERATOR &g) { return g.registered_ports(); }

inline bool is_on(const std::string &value) { return nbl_equal_nocase(value, "ON"); }
inline bool is_off(const std::string &value) { return nbl_equal_nocase(value, "OFF"); }

inline bool has_text(const char *text) { return text && *text; }

// Widths that connect without a selection: equal, or one bit against a
// scalar.
inline bool widths_agree(int a, int b)
{
    return a == b || (a == 0 && b == 1) || (a == 1 && b == 0);
}

// "_VECTOR (w-1 DOWNTO 0)" for a bus, nothing for a scalar.
inline std::string vector_suffix(int width)
{
    return width > 0 ? "_VECTOR (" + std::to_string(width - 1) + " DOWNTO 0)" : std::string();
}

// Whether a concatenation that drives an input of g is written into a
// signal of its own. TZL_NO_VHDL_SUBDES_CONCAT_WIRES=ON writes it inline in
// the port map, but the slices of an array each take their part of the
// input, and VHDL selects no part of an expression: there it keeps its
// signal. (A gate, and an expression that a primitive's own text reads,
// keeps its signal whatever the option says.)
inline bool nbl_vhdl_expression_signals(NBL_GENERATOR &g)
{
    return g.has_disabled_vhdl_concat_wires() || g.get_array_width() >= 1;
}

inline void declare_signal(std::ostream &out, const std::string &name, const std::string &shape)
{
    out << "\t SIGNAL  " << name << "\t:\tSTD_LOGIC" << shape << ";\n";
}

// The shared constant signal that stands for a port tied to a constant.
inline std::string constant_signal_name(NBL_PORT *port)
{
    MLIB_UINTEGER *value = port->constant_driving_value_as_mathlib_int();
    bool one = value && value->uint() != 0;
    if (port->get_width() < 1)
        return one ? "wire_vcc" : "wire_gnd";
    return one ? "wire_vcc_vector" : "wire_gnd_vector";
}

inline bool is_range_of_bidir(NBL_PORT *port)
{
    if (!port || !port->is_range_port())
        return false;
    NBL_PORT *parent = static_cast<NBL_PORT_OUTPUT_RANGE *>(port)->get_range_driver();
    return parent && parent->is_bidir();
}

// The lock state of a bidirectional port, 0 for any other port.
inline int lock_state(NBL_PORT *port)
{
    return port && port->is_bidir() ? static_cast<NBL_PORT_BIDIR *>(port)->is_locked_bidir_port() : 0;
}

// Entries of a port map: ",\n" between them.
class PORT_MAP {
public:
    explicit PORT_MAP(std::ostream &out) : m_out(out) {}
    std::ostream &next()
    {
        if (m_count++)
            m_out << ",\n";
        return m_out;
    }

private:
    std::ostream &m_out;
    int m_count = 0;
};

}  // namespace nbl_writer

#endif
