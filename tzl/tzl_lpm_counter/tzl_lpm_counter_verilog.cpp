// Behavioural Verilog of a counter that no device netlist serves: one
// register of W+1 bits (bit W takes the carry or borrow of the last step)
// and one always block, written into the counter's own module or, inside a
// parent, into the parent's module.
#include <sstream>
#include <string>

#include "tzl_lpm_counter.h"

namespace {

std::string num(int value) { return std::to_string(value); }

}  // namespace

// Declares the count register, one bit wider than q: for an 8-bit q it is [8:0]. Inside a parent
// the counter has no module header of its own, so its used ports are declared there as wires,
// which dump_verilog_custom_output then reads and drives.
void TZL_LPM_COUNTER::dump_verilog_custom_wires(std::ostream &out)
{
    std::string qn = q.get_source_name(true);
    out << "\treg\t[" << q.get_width() << ":0]\t" << qn << "_int;\n";
    if (!m_parent)
        return;
    NBL_ELEMENT_MAP ports;
    get_port_objects(ports);
    for (auto &entry : ports) {
        NBL_PORT *p = static_cast<NBL_PORT *>(entry.second);
        if (!(p->is_input() || p->is_output()) || !p->is_used())
            continue;
        int width = p->get_width();
        // Width 0 marks a scalar and gets no range, while width 1 is written as [0:0].
        out << "\twire\t";
        if (width > 0)
            out << "[" << width - 1 << ":0]\t";
        out << p->get_source_name(true) << ";\n";
    }
}

// Writes the body as one chain of if and else in which each control leaves its else open for the
// next. The order of the blocks is thus the precedence: aclr, aset, aload, then under clk_en sclr,
// sset, sload and at last cnt_en. Moving a block changes the behaviour of the counter.
void TZL_LPM_COUNTER::dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *writer)
{
    bool parent = m_parent != nullptr;
    std::string qn = q.get_source_name(true);
    std::string reg = qn + "_int";
    int w = q.get_width();
    auto n = [&](NBL_PORT &p) { return p.get_source_name(parent); };
    // A modulus the range check rejects is no modulus: its M-1 does not fit
    // the count's width.
    bool wrap = non_trivial_modulus();
    int m = lpm_modulus.get_internal_value(false);
    bool direction = used_updown();

    out << "\t// synopsys translate_off\n\tinitial\n\t\t" << reg << " = 0;\n\t// synopsys translate_on\n";
    out << "\talways @(posedge " << n(clock);
    // Each asynchronous control listed here has its test ahead of the clocked part below, as an
    // asynchronous branch requires.
    for (NBL_PORT_INPUT *p : {&aclr, &aload, &aset})
        if (p->is_used())
            out << " or posedge " << n(*p);
    out << ")";

    std::string prefix = "\n\t\t";
    // A set parameter that is not given means all ones, for example {4{1'b1}} for width 4.
    auto set_value = [&](NBL_PARAMETER_INTEGER &value) {
        if (!value.is_used())
            return "{" + num(w) + "{1'b1}};";
        // A negative or wide value is written as its bits of the width.
        long long given = given_value(value);
        if (given >= 0 && !value.has_wide_value())
            return num(w) + "'d" + num(value.get_internal_value(false)) + ";";
        return num(w) + "'h" + std::string(width_bits(value).as_hex_string()) + ";";
    };
    if (aclr.is_used())
        out << prefix << "if (" << n(aclr) << " == 1'b1)\t" << reg << " <= " << w + 1 << "'b0;" << prefix << "else";
    if (aset.is_used())
        out << prefix << "if (" << n(aset) << " == 1'b1)\t" << reg << " <= " << set_value(lpm_avalue) << prefix
            << "else";
    if (aload.is_used())
        out << prefix << "if (" << n(aload) << " == 1'b1)\t" << reg << " <= " << n(data) << ";" << prefix << "else";
    prefix += "\t";
    // There is no else for clk_en, so with it low the register keeps its value, the synchronous
    // controls included.
    if (clk_en.is_used()) {
        out << prefix << "if ( " << n(clk_en) << " == 1'b1)";
        prefix += "\t";
    }
    if (sclr.is_used())
        out << prefix << "if (" << n(sclr) << " == 1'b1)\t" << reg << " <= " << w + 1 << "'b0;" << prefix << "else";
    if (sset.is_used())
        out << prefix << "if (" << n(sset) << " == 1'b1)\t" << reg << " <= " << set_value(lpm_svalue) << prefix
            << "else";
    if (sload.is_used())
        out << prefix << "if (" << n(sload) << " == 1'b1)\t" << reg << " <= " << n(data) << ";" << prefix << "else";
    // cnt_en guards just the counting step; the clear, set and load written before it work without
    // it.
    if (cnt_en.is_used())
        out << prefix << "if (" << n(cnt_en) << " == 1'b1)";
    prefix += "\t";

    // Steps start from the low W bits, so an old carry is not counted again. With W = 4, 15 + 1 is
    // stored as 10000, which sets bit 4 and leaves a count of 0; the next step gives 00001.
    // Downward, 0 - 1 becomes 11111, and the next step 01110.
    std::string low = reg + "[" + num(w - 1) + ":0]";
    auto up = [&](const std::string &r) {
        std::ostringstream text;
        // For modulus 10 on four bits the test is against 4'd9, followed by 4'b0; any other count
        // goes up by one.
        if (wrap)
            text << r << "if (" << low << " == " << w << "'d" << m - 1 << ")" << r << "\t" << reg << " <= " << w
                 << "'b0;" << r << "else" << r << "\t" << reg << " <= " << low << " + 1'b1;";
        else
            text << r << reg << " <= " << low << " + 1'b1;";
        return text.str();
    };
    auto down = [&](const std::string &r) {
        std::ostringstream text;
        // Downward the wrap is the reverse: at 0 the count returns to M-1, which is 9 for modulus
        // 10.
        if (wrap)
            text << r << "if (" << low << " == " << w << "'b0)" << r << "\t" << reg << " <= " << w << "'d" << m - 1
                 << ";" << r << "else" << r << "\t" << reg << " <= " << low << " - 1'b1;";
        else
            text << r << reg << " <= " << low << " - 1'b1;";
        return text.str();
    };
    if (direction)
        out << prefix << "if (" << n(updown) << " == 1'b1)" << up(prefix + "\t") << prefix << "else"
            << down(prefix + "\t");
    else if (direction_is_down())
        out << down(prefix);
    else
        out << up(prefix);
    out << "\n";

    if (q.is_used())
        out << "\tassign\n\t\t" << n(q) << " = " << low;
    // q and cout share one assign statement, so cout opens it itself when q is unused. Bit W is
    // passed on when counting up and inverted when counting down; with updown, the inverted XOR
    // does both: 1 yields the bit, 0 its inverse.
    if (cout.is_used()) {
        out << (q.is_used() ? ",\n\t\t" : "\tassign\n\t\t") << n(cout);
        std::string top = reg + "[" + num(w) + ":" + num(w) + "]";
        if (direction)
            out << " = ~(" << top << " ^ " << n(updown) << ")";
        else if (direction_is_down())
            out << " = ~" << top;
        else
            out << " = " << top;
    }
    if (q.is_used() || cout.is_used())
        out << ";\n";

    // As a module of its own the counter is finished here. Within a parent, the input wires still
    // have to be connected to what drives them.
    if (!parent)
        return;
    NBL_ELEMENT_MAP ports;
    get_port_objects(ports);
    bool first = true;
    // All inputs go into one assign list: the first opens it, later ones add a comma, and the
    // semicolon is written only if there was an input.
    for (auto &entry : ports) {
        NBL_PORT *p = static_cast<NBL_PORT *>(entry.second);
        if (!p->is_input() || !p->is_used())
            continue;
        out << (first ? "\tassign\n" : ",\n") << "\t\t" << p->get_source_name(true) << " = ";
        first = false;
        // A scalar port takes a one-bit literal: a zero-width literal is no
        // Verilog.
        int width = p->get_width() > 0 ? p->get_width() : 1;
        // A real driver comes before a constant, and a constant before the port's default; a
        // default of -1 means there is none.
        if (p->get_driver())
            p->get_driver()->dump_port_description(out, writer, false, nullptr);
        else if (p->is_driven_by_constant())
            out << width << "'b" << p->constant_driving_value();
        else if (p->get_default_value() != -1)
            out << width << "'b" << p->get_default_value();
    }
    if (!first)
        out << ";\n";
}
