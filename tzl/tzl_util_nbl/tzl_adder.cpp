/*
 * Builds an unsigned adder in one of two forms, chosen in rtl_body. One is a chain of logic cells
 * that hand a carry and a shared bit from each position to the next. The other creates no cells:
 * rtl_body sets the custom output modes, and the dump methods supply the declarations and the sum
 * for Verilog, VHDL and MHDL. In each language the wires method and the output method must agree
 * on which operands have a signal of their own, so both go through used_operands and
 * has_own_signal.
 */
#include "tzl_adder.h"

#include <sstream>

#include "mlib_integer.h"
#include "nbl_device_info.h"
#include "nbl_range.h"
#include "nbl_simulator.h"
#include "tzl_korvelii.h"
#include "tzl_util_nbl.h"

namespace {

std::string num(int value) { return std::to_string(value); }

// Three operands: sum bits from the XOR, the shared carry from the
// majority; two operands: the same with lut_d out of the table.
const char *const THREE_OPERAND_MASK = "0x0000fcc00000c33c";
const char *const TWO_OPERAND_MASK = "0x0000C0C000003C3C";

}  // namespace

TZL_ADDER::TZL_ADDER(NBL_GENERATOR *parent, const char *parameters, int width)
    : NBL_GENERATOR(parent, "adder", parameters, width),
      WIDTH(this, "WIDTH", -1),
      USE_WYS(this, "USE_WYS", "OFF|ON", 0),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      dataa(this, "dataa", "WIDTH"),
      datab(this, "datab", "WIDTH"),
      datac(this, "datac", "WIDTH"),
      result(this, "result", "WIDTH")
{
    USE_WYS.set_as_inherit_allowed();
    // Zero is neutral in a sum, so an operand left open does not change the result.
    dataa.set_default_port_value(0);
    datab.set_default_port_value(0);
    datac.set_default_port_value(0);
    set_instance_basename("add");
}

TZL_ADDER::~TZL_ADDER() = default;

void TZL_ADDER::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_ADDER *copy = new TZL_ADDER(parent, nullptr, 0);
    copy->set_slice_index(index);
    copy->set_array_parent(parent);
    copy->set_instance_name(name);
}

void TZL_ADDER::get_version(NBL_VERSION_MAP &versions) { get_tzl_util_nbl_version(versions); }

// The cell has no parent and exists just long enough to be handed to tell_inheritable, so it does
// not become part of this adder.
void TZL_ADDER::get_inheritable()
{
    TZL_BRELLIN_LCELL_COMB *temporary = new TZL_BRELLIN_LCELL_COMB(nullptr, nullptr, 0);
    tell_inheritable(*temporary);
    delete temporary;
}

// Both conditions must hold; USE_WYS "ON" on another family still gives the behavioural sum. The
// check is shared with dump_mhdl_custom_wires so that both choose the same form.
bool TZL_ADDER::using_wysiwyg_implementation() const
{
    TZL_ADDER *self = const_cast<TZL_ADDER *>(this);
    return get_device_info()->family_brellin() && nbl_equal_nocase(self->USE_WYS.get_value(), "ON");
}

void TZL_ADDER::rtl_body(std::ostream &out)
{
    if (using_wysiwyg_implementation()) {
        construct_wysiwyg_implementation();
    } else {
        // The VHDL sum applies + to STD_LOGIC_VECTOR operands, which needs the operators of
        // std_logic_unsigned.
        set_custom_vhdl_library("ieee.std_logic_unsigned");
        set_custom_subdesign_insert_mode();
        set_use_custom_verilog_output();
        set_use_custom_vhdl_output();
        set_use_custom_mhdl_output();
        dont_generate_file();
        add_resource_count();
    }
    dump_hdl(out);
}

void TZL_ADDER::construct_wysiwyg_implementation()
{
    int width = WIDTH.get_value();
    TZL_BRELLIN_LCELL_COMB *cells = new TZL_BRELLIN_LCELL_COMB(this, nullptr, width);
    nbl_assert_check(cells != nullptr, __LINE__, __FILE__);
    // The use of datac picks the mask and the lut_d connection together; the two must match, since
    // the two-operand table leaves lut_d out.
    bool three = datac.is_used();
    cells->TRUTH_TABLE = std::string(three ? THREE_OPERAND_MASK : TWO_OPERAND_MASK);
    cells->SHARED_ARITH = "ON";
    for (int i = 0; i < width; ++i) {
        TZL_BRELLIN_LCELL_COMB &cell = (*cells)[i];
        // Bit 0 starts the chain with zeros, and bit i takes both outputs of bit i - 1. What
        // leaves the top cell is not connected, so the sum wraps: with WIDTH 3, 5 + 6 gives 3.
        if (i == 0) {
            cell.carry_in = 0;
            cell.share_in = 0;
        } else {
            cell.carry_in = (*cells)[i - 1].carry_out;
            cell.share_in = (*cells)[i - 1].share_out;
        }
        cell.lut_b = dataa[i];
        cell.lut_c = datab[i];
        if (three)
            cell.lut_d = datac[i];
    }
    result = cells->sum_out;
}

// Adding n operands takes n - 1 adders of WIDTH units each, or twice that where family_cobbin
// holds. For WIDTH 8 and three operands this is 16 "lut" or 32 "SLCell"; with fewer than two
// operands a count of 0 is recorded.
void TZL_ADDER::add_resource_count()
{
    int used = 0;
    for (NBL_PORT_INPUT *port : {&dataa, &datab, &datac})
        used += port->is_used() ? 1 : 0;
    int width = WIDTH.get_value();
    bool cobbin = get_device_info()->family_cobbin();
    int per_operand = cobbin ? 2 * width : width;
    int count = 0;
    if (used >= 2)
        count += per_operand;
    if (used == 3)
        count += per_operand;
    update_resource_map(cobbin ? "SLCell" : "lut", count);
}

bool TZL_ADDER::evaluate_model(NBL_SIMULATOR *simulator)
{
    int width = result.get_width();
    // The sum keeps at least one bit even when the result port reports a width of 0.
    MLIB_UINTEGER sum(0, static_cast<unsigned>(width > 0 ? width : 1));
    bool any = false;
    for (NBL_PORT_INPUT *port : {&dataa, &datab, &datac}) {
        if (!port->is_used())
            continue;
        MLIB_UINTEGER value = simulator->get_port_value(port->get_name());
        value.bitwidth(sum.width());
        sum += value;
        any = true;
    }
    // Without a used operand the result port is left untouched, and the method still returns true.
    if (any)
        simulator->set_port_value(result.get_name(), sum);
    return true;
}

// ---------------------------------------------------------------------------
// Operands of the behavioural text

std::vector<NBL_PORT_INPUT *> TZL_ADDER::used_operands()
{
    std::vector<NBL_PORT_INPUT *> used;
    for (NBL_PORT_INPUT *port : {&dataa, &datab, &datac})
        if (port->is_used())
            used.push_back(port);
    return used;
}

// A simple port or a range can be named directly in the sum, so it gives false, as does a port
// without a driver. A true result therefore also guarantees the driver that driver_text
// dereferences.
bool TZL_ADDER::has_own_signal(NBL_PORT_INPUT &port)
{
    NBL_PORT *driver = port.get_driver();
    return driver && !driver->is_simple_port() && !driver->is_range_port();
}

// The port must have a driver. The port itself is passed along only for Verilog, where m_language
// is 1.
std::string TZL_ADDER::driver_text(NBL_PORT_INPUT &port, NBL_GENERATOR *writer)
{
    std::ostringstream text;
    port.get_driver()->dump_port_description(text, writer, false, m_language == 1 ? &port : nullptr);
    return text.str();
}

// A driver takes precedence over a constant. The language codes are 0 for MHDL, 1 for Verilog and
// 2 for VHDL. The name returned for an operand with its own signal has to be the one that the
// wires method of that language declares.
std::string TZL_ADDER::operand_text(NBL_PORT_INPUT &port, NBL_GENERATOR *writer)
{
    NBL_PORT *driver = port.get_driver();
    if (driver) {
        if (!has_own_signal(port))
            return driver_text(port, writer);
        if (m_language == 0)
            return get_mhdl_port_extension() + port.get_name() + (port.get_width() > 0 ? "[]" : "");
        return port.get_source_name(true);
    }
    if (port.is_driven_by_constant()) {
        // For a four-bit port with bits 0101 this gives 4'b0101 in Verilog, "0101" in VHDL and
        // B"0101" in MHDL.
        std::string bits = port.constant_driving_value();
        if (m_language == 1)
            return num(port.get_bus_width()) + "'b" + bits;
        if (m_language == 2)
            return "\"" + bits + "\"";
        return "B\"" + bits + "\"";
    }
    return std::string();
}

// ---------------------------------------------------------------------------
// Verilog

void TZL_ADDER::dump_verilog_custom_wires(std::ostream &out)
{
    std::vector<NBL_PORT *> declared;
    for (NBL_PORT_INPUT *port : used_operands())
        if (has_own_signal(*port))
            declared.push_back(port);
    declared.push_back(&result);
    // The result is declared even if no operand is used. A width of 4 gives the range [3:0], and a
    // width of 0 gives a wire without a range.
    for (NBL_PORT *port : declared) {
        int width = port->get_width();
        out << "\twire";
        if (width > 0)
            out << "\t[" << width - 1 << ":0]";
        out << "\t" << port->get_source_name(true) << ";\n";
    }
}

void TZL_ADDER::dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *writer)
{
    std::vector<NBL_PORT_INPUT *> operands = used_operands();
    if (operands.empty())
        return;
    // One assign statement carries a comma-separated list: first the operands with their own
    // signals, then the sum, which ends it with the semicolon.
    out << "\tassign\n";
    for (NBL_PORT_INPUT *port : operands)
        if (has_own_signal(*port))
            out << "\t\t" << port->get_source_name(true) << " = " << driver_text(*port, writer) << ",\n";
    out << "\t\t" << result.get_source_name(true) << " = ";
    for (size_t i = 0; i < operands.size(); ++i)
        out << (i ? " + " : "") << operand_text(*operands[i], writer);
    out << ";\n";
}

// ---------------------------------------------------------------------------
// VHDL

void TZL_ADDER::dump_vhdl_custom_wires(std::ostream &out)
{
    std::vector<NBL_PORT *> declared;
    for (NBL_PORT_INPUT *port : used_operands())
        if (has_own_signal(*port))
            declared.push_back(port);
    declared.push_back(&result);
    for (NBL_PORT *port : declared) {
        int width = port->get_width();
        // The type name is finished in two steps: a four-bit port becomes STD_LOGIC_VECTOR(3
        // DOWNTO 0), while a width of 0 leaves STD_LOGIC.
        out << "\t SIGNAL\t" << port->get_source_name(true) << "\t:\tSTD_LOGIC";
        if (width > 0)
            out << "_VECTOR(" << width - 1 << " DOWNTO 0)";
        out << ";\n";
    }
}

void TZL_ADDER::dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer)
{
    std::vector<NBL_PORT_INPUT *> operands = used_operands();
    if (operands.empty())
        return;
    // VHDL has no comma list as in Verilog, so each signal gets a concurrent assignment of its
    // own.
    for (NBL_PORT_INPUT *port : operands)
        if (has_own_signal(*port))
            out << "\t" << port->get_source_name(true) << " <= " << driver_text(*port, writer) << ";\n";
    out << "\t" << result.get_source_name(true) << " <= ";
    for (size_t i = 0; i < operands.size(); ++i)
        out << (i ? " + " : "") << operand_text(*operands[i], writer);
    out << ";\n";
}

// ---------------------------------------------------------------------------
// MHDL

bool TZL_ADDER::dump_mhdl_custom_wires(std::ostream &out, bool header_written)
{
    // The cell chain needs none of these wires; false tells the caller that nothing was written.
    // Otherwise the VARIABLE heading is added only if the caller has not written it yet.
    if (using_wysiwyg_implementation())
        return false;
    if (!header_written)
        out << "VARIABLE\n";
    std::string extension = get_mhdl_port_extension();
    std::vector<NBL_PORT *> declared;
    for (NBL_PORT_INPUT *port : used_operands())
        if (has_own_signal(*port))
            declared.push_back(port);
    declared.push_back(&result);
    for (NBL_PORT *port : declared) {
        int width = port->get_width();
        out << "\t" << extension << port->get_name();
        if (width > 0)
            out << "[" << width - 1 << "..0]";
        out << "\t:\tWIRE;\n";
    }
    // A sum narrower than two bits is formed in this two-bit helper, which dump_mhdl_custom_output
    // fills and reads back.
    if (WIDTH.get_value() < 2)
        out << "\t" << extension << "result_int[1..0]\t:\tWIRE;\n";
    return true;
}

void TZL_ADDER::dump_mhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer)
{
    std::vector<NBL_PORT_INPUT *> operands = used_operands();
    if (operands.empty())
        return;
    std::string extension = get_mhdl_port_extension();
    bool narrow = WIDTH.get_value() < 2;
    for (NBL_PORT_INPUT *port : operands)
        if (has_own_signal(*port))
            out << "\t" << extension << port->get_name() << (port->get_width() > 0 ? "[]" : "") << " = "
                << driver_text(*port, writer) << ";\n";
    // In the narrow case each operand is widened to (0, operand) and the sum goes to result_int.
    // For 1 + 1 that holds binary 10.
    out << "\t" << extension << "result" << (narrow ? "_int[]" : result.get_width() > 0 ? "[]" : "") << " = ";
    for (size_t i = 0; i < operands.size(); ++i) {
        out << (i ? " + " : "");
        if (narrow)
            out << "(0, " << operand_text(*operands[i], writer) << ")";
        else
            out << operand_text(*operands[i], writer);
    }
    out << ";\n";
    // For integers this is the same condition as narrow, so result_int is read back whenever it
    // was written. Only its bit 0 reaches the result, which drops the carry: 1 + 1 gives 0.
    if (WIDTH.get_value() <= 1)
        out << "\t" << extension << "result" << (result.get_width() > 0 ? "[]" : "") << " = " << extension
            << "result_int[0..0];\n";
}
