// Bidirectional ports: how a sub-design's bidirectional port is used as a
// source, its special driver and its text.
#include <ostream>

#include "nbl_generator.h"
#include "nbl_port.h"
#include "nbl_range.h"
#include "tzl_util.h"

namespace {

const char *const MIXED_USE_CAUSE =
    "Bidirectional ports of a sub-design can act either as a bidirectional port (can drive another bidir "
    "port only) or as an output port (true output port), but not as both.";
const char *const MIXED_USE_ACTION = "Change the connections to use either as a bidir port or as an output port.";

// Builds the instance suffix for a port reference. A slice of an array gives its own index, such
// as "[2]"; a heterogeneous array of width 4 gives "[3..0]", any other array "[]", and a generator
// that is neither gives an empty string.
std::string slice_suffix(NBL_GENERATOR *g)
{
    int a = g->get_array_width();
    int s = g->get_slice_index();
    if (a <= 0)
        return (s >= 0 && g->get_array_parent()) ? "[" + tzl_int_to_string(s) + "]" : std::string();
    return g->is_heterogeneous_array() ? "[" + tzl_int_to_string(a - 1) + "..0]" : "[]";
}

}  // namespace

// Locks the port to one kind of use, decided by the first connection made from outside its own
// generator. State 0 is undecided, 2 means it drives a bidir port and 1 means it drives something
// else. Refused calls leave the state as it was.
void NBL_PORT_BIDIR::check_bidir_validity(NBL_GENERATOR *generator, bool drives_bidir, NBL_PORT *driven)
{
    NBL_GENERATOR *level = nbl_connection_level(generator);
    if (level == m_parent)
        return;  // a port of the generator that makes the connection
    NBL_GENERATOR *reporter = m_parent ? m_parent : generator;
    auto refuse = [&]() {
        if (reporter)
            reporter->generator_error("Bidir port " + get_hierarchical_name() + " already drives " +
                                          (m_lock_state == 2 ? "bidir" : "other") + " port(s).",
                                      MIXED_USE_CAUSE, MIXED_USE_ACTION);
    };
    if (drives_bidir) {
        if (m_lock_state == 0) {
            m_lock_state = 2;
            // Only this first partner is kept, and dump_special_driver_description works from it.
            // A second bidir connection finds state 2 and is refused, whereas plain output uses
            // may repeat in state 1.
            m_driven_bidir = driven;
        } else {
            refuse();
        }
    } else if (m_lock_state == 2) {
        refuse();
    } else {
        m_lock_state = 1;
    }
}

void NBL_PORT_BIDIR::dump_special_driver_description(std::ostream &out, NBL_GENERATOR *writer, int bit)
{
    // Without a bidir partner the ordinary driver is written, but only while the port is still
    // undecided; in state 1 nothing comes out.
    if (!m_driven_bidir) {
        if (m_lock_state == 0 && m_driver)
            m_driver->dump_port_description(out, writer, false, this);
        return;
    }
    const bool verilog = m_language == 1;
    const bool vhdl = m_language == 2;
    if (!verilog && !vhdl)
        return;
    NBL_PORT *q = m_driven_bidir;
    if (q->is_range_port()) {
        NBL_PORT_OUTPUT_RANGE *range = static_cast<NBL_PORT_OUTPUT_RANGE *>(q);
        NBL_PORT *p = range->get_range_driver();
        int h = range->get_high_index();
        int l = range->get_low_index();
        // A range is acceptable only when it is cut from a bidir port of the generator being
        // written. Its bits are then written on that port's name; every other range is reported
        // and writes nothing.
        if (p && p->is_bidir() && p->get_parent() == writer) {
            out << p->get_source_name(false);
            if (verilog) {
                out << "[" << h << ":" << l << "]";
            } else {
                out << "(" << h;
                // A single bit has equal bounds, so VHDL gets "(3)" rather than "(3 DOWNTO 3)".
                if (l < h)
                    out << " DOWNTO " << l;
                out << ")";
            }
            return;
        }
        NBL_GENERATOR *reporter = writer ? writer : m_parent;
        if (reporter)
            reporter->generator_error("Bidir port " + get_hierarchical_name() +
                                          " is illegally connected to a non bidir port " + q->get_hierarchical_name() +
                                          " through a bidir--bidir connection.",
                                      " A bidir port is driven by a range object that is not derived from a bidir "
                                      "port. This will generate an illegal bidir to bidir connection where one of them "
                                      "is as a result, a non bidir port..",
                                      "Properly specify all bidir to bidir connections.");
        return;
    }
    if (!q->is_bidir())
        return;
    q->dump_port_description(out, writer, false, this);
    // A one-bit vector meets a scalar of an array of width 1, so VHDL needs the element "(0)"
    // whatever bit was passed. In the other cases -1 means no bit was selected.
    if (q->get_original_width() == 1 && m_original_width == 0 && m_parent && m_parent->get_array_width() == 1) {
        if (vhdl)
            out << "(0)";
    } else if (vhdl && bit != -1) {
        out << "(" << bit << ")";
    }
}

// Writes the port as a source, seen from writer. The port's own generator gets the local name;
// other writers get a name qualified by instance or, for slices of an array, a bit selection.
void NBL_PORT_BIDIR::dump_port_description(std::ostream &out, NBL_GENERATOR *writer, bool indexed, NBL_PORT *)
{
    NBL_GENERATOR *g = m_parent;
    int width = get_width();
    if (!g) {
        if (m_language != 3)
            out << get_source_name(false);
        return;
    }
    int a = g->get_array_width();
    int s = g->get_slice_index();
    if (m_language == 0) {
        if (writer != g) {
            out << get_parent_instance_name();
            if (m_driver || m_driven_by_constant)
                out << "_";
            else
                out << slice_suffix(g) << ".";
        }
        out << get_source_name(false);
        if (width < 1)
            return;
        // In an array the instance suffix already selects the slices, so the brackets show the
        // width of one instance: an original width of 8 gives "[7..0]".
        int shown = a < 1 ? width : m_original_width;
        if (a >= 1 && m_original_width < 1)
            return;
        if (indexed)
            out << "[" << shown - 1 << "..0]";
        else
            out << "[]";
        return;
    }
    if (m_language == 3)
        return;
    const bool vhdl = m_language == 2;
    if (writer == g) {
        out << get_source_name(false);
        if (vhdl && indexed) {
            if (width >= 2)
                out << "(" << width - 1 << " DOWNTO 0)";
            else if (width == 1)
                out << "(0)";
        }
        return;
    }
    out << get_source_name(true);
    NBL_GENERATOR *array_parent = g->get_array_parent();
    if (s < 0 || !array_parent || array_parent->get_array_width() < 2)
        return;
    int bw = get_bus_width();
    // If the array's own port of this name is in use, the slice must select its share of the
    // array-wide signal: with 8 bits per slice, slice 2 takes bits 23 to 16. Otherwise it takes
    // bits 7 to 0.
    NBL_PORT *relative = array_parent->get_port_object(m_name);
    bool used = relative && relative->check_is_used_flag();
    if (!vhdl) {
        if (used)
            out << "[" << bw * (s + 1) - 1 << ":" << bw * s << "]";
        else
            out << "[" << bw - 1 << ":0]";
    } else if (used) {
        // With less than two bits per slice, the slice index is itself the bit number.
        if (width < 2)
            out << "(" << s << ")";
        else
            out << "(" << bw * (s + 1) - 1 << " DOWNTO " << bw * s << ")";
    } else if (width >= 2) {
        out << "(" << bw - 1 << " DOWNTO 0)";
    }
}
