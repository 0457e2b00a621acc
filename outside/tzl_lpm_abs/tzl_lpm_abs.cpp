// Absolute value: parameters, ports, version, module text and model.
#include "tzl_lpm_abs.h"

#include "mlib_integer.h"
#include "nbl_simulator.h"

namespace {

std::string name_of(NBL_PORT &port) { return port.get_source_name(false); }

// A width of 0 gives an empty string, so a caller that passes w - 1 must treat w = 1 apart.
std::string zeros(int width) { return std::string(static_cast<size_t>(width), '0'); }

}  // namespace

void get_tzl_lpm_abs_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_lpm_abs"] = TZL_LPM_ABS_BUILD_STAMP;
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

// The default width of -1 is refused by rtl_body, so a width has to be set before generation. Data
// and result name the parameter as their width, and overflow is a single bit.
TZL_LPM_ABS::TZL_LPM_ABS(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "lpm_abs", parameters, count), LPM_WIDTH(this, "LPM_WIDTH", -1), data(this, "data", "LPM_WIDTH"),
      result(this, "result", "LPM_WIDTH"), overflow(this, "overflow")
{
    set_instance_basename("abs");
    data.set_default_port_value(0);
}

TZL_LPM_ABS::~TZL_LPM_ABS() = default;

void TZL_LPM_ABS::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    // The array's master arrives as parent and is recorded as the copy's array parent; the slice
    // index and name tell the copies apart.
    TZL_LPM_ABS *copy = new TZL_LPM_ABS(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_LPM_ABS::get_version(NBL_VERSION_MAP &versions) { get_tzl_lpm_abs_version(versions); }

// Checks the width, switches on the custom hooks for the three languages and lets dump_hdl write
// the module through them. The switches must be set before dump_hdl runs.
void TZL_LPM_ABS::rtl_body(std::ostream &out)
{
    made_port_connection(result.get_name());
    if (width() < 1) {
        post_error_msg("Value of LPM_WIDTH parameter must be greater than 0/ETZL_LPM_ABS_LPM_WIDTH_GREATER_THAN_ZERO");
        // Leaving here keeps the hooks from running with a width below 1, where their w - 1 bounds
        // would be negative.
        throw false;
    }
    set_use_custom_verilog_output();
    set_use_custom_vhdl_output();
    set_use_custom_mhdl_output();
    dump_hdl(out);
}

// The magnitude is (data XOR s) + s, s being the sign repeated over the
// width; the most negative input maps to itself.

void TZL_LPM_ABS::dump_verilog_custom_wires(std::ostream &out)
{
    int w = width();
    out << "\twire\t[" << w - 1 << ":0]\tabs_data;\n";
    out << "\twire\t[" << w - 1 << ":0]\tabs_value;\n";
}

// For w = 4 and data 1101 the XOR gives 0010 and the added sign makes 0011. The addend, w zeros
// followed by the sign, is w + 1 bits wide; the assignment to abs_value keeps the low w bits.
void TZL_LPM_ABS::dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *)
{
    int w = width();
    std::string top = "abs_data[" + std::to_string(w - 1) + "]";
    // Unconnected data is replaced by a zero literal, so abs_data has a driver in either case.
    out << "\tassign\n\t\tabs_data = " << (data.is_used() ? name_of(data) : std::to_string(w) + "'b" + zeros(w))
        << ",\n";
    out << "\t\tabs_value = (abs_data ^ {" << w << "{" << top << "}}) + {" << w << "'b" << zeros(w) << ", " << top
        << "};\n";
    // An output that is not used gets no assignment, here and in the other two languages.
    if (result.is_used())
        out << "\tassign\t" << name_of(result) << " = abs_value;\n";
    if (overflow.is_used())
        out << "\tassign\t" << name_of(overflow) << " = " << top << " & abs_value[" << w - 1 << "];\n";
}

void TZL_LPM_ABS::dump_vhdl_custom_wires(std::ostream &out)
{
    int w = width();
    out << "\t SIGNAL\tabs_data, abs_value\t:\tSTD_LOGIC_VECTOR(" << w - 1 << " DOWNTO 0);\n";
    // One bit longer than the data, because the last pass of the loop writes abs_carry(w).
    out << "\t SIGNAL\tabs_carry\t:\tSTD_LOGIC_VECTOR(" << w << " DOWNTO 0);\n";
}

void TZL_LPM_ABS::dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *level)
{
    // When another generator is the writer, it needs an instance of this entity in its own text;
    // the body below belongs to this module's own output.
    if (level != this) {
        dump_vhdl_entity_instance(out, level);
        return;
    }
    int w = width();
    std::string top = "abs_data(" + std::to_string(w - 1) + ")";
    out << "\tabs_data <= " << (data.is_used() ? name_of(data) : "(OTHERS => '0')") << ";\n";
    // The sign enters as carry 0 and ripples through half adders, which adds it without an
    // arithmetic package. For 1101, carry 0 is 1 and the inverted bits are 0010: bit 0 becomes 1
    // with no carry onward, and the result is 0011.
    out << "\tabs_carry(0) <= " << top << ";\n";
    out << "\tabs_loop : FOR i IN 0 TO " << w - 1 << " GENERATE\n";
    out << "\t\tabs_value(i) <= (abs_data(i) XOR " << top << ") XOR abs_carry(i);\n";
    out << "\t\tabs_carry(i + 1) <= (abs_data(i) XOR " << top << ") AND abs_carry(i);\n";
    out << "\tEND GENERATE abs_loop;\n";
    if (result.is_used())
        out << "\t" << name_of(result) << " <= abs_value;\n";
    // A magnitude with its top bit still set after a negative input is the most negative value:
    // 1000 inverts to 0111, and adding 1 gives 1000 again.
    if (overflow.is_used())
        out << "\t" << name_of(overflow) << " <= " << top << " AND abs_value(" << w - 1 << ");\n";
}

bool TZL_LPM_ABS::dump_mhdl_custom_wires(std::ostream &out, bool header_written)
{
    int w = width();
    // The section keyword may appear just once, so it is left out when the caller has already
    // written it.
    if (!header_written)
        out << "VARIABLE\n";
    out << "\tabs_data[" << w - 1 << "..0]\t:\tNODE;\n";
    out << "\tabs_value[" << w - 1 << "..0]\t:\tNODE;\n";
    return true;
}

void TZL_LPM_ABS::dump_mhdl_custom_output(std::ostream &out, NBL_GENERATOR *)
{
    int w = width();
    std::string top = "abs_data[" + std::to_string(w - 1) + "]";
    // Group brackets are added only to a port that has a width; a single-bit port is named without
    // them.
    out << "\tabs_data[] = "
        << (data.is_used() ? name_of(data) + (data.get_width() > 0 ? "[]" : "") : "B\"" + zeros(w) + "\"") << ";\n";
    // The increment is padded to exactly w bits, (B"000", abs_data[3]) for w = 4. At w = 1 the
    // padding would be an empty literal, so the sign stands alone.
    std::string increment = w > 1 ? "(B\"" + zeros(w - 1) + "\", " + top + ")" : top;
    out << "\tabs_value[] = (abs_data[] $ " << top << ") + " << increment << ";\n";
    if (result.is_used())
        out << "\t" << name_of(result) << (result.get_width() > 0 ? "[]" : "") << " = abs_value[];\n";
    if (overflow.is_used())
        out << "\t" << name_of(overflow) << " = " << top << " & abs_value[" << w - 1 << "];\n";
}

// Computes in simulation what the written modules compute. With a width below 1 it returns without
// setting any port.
bool TZL_LPM_ABS::evaluate_model(NBL_SIMULATOR *simulator)
{
    int w = width();
    if (w < 1)
        return true;
    unsigned bits = static_cast<unsigned>(w);
    MLIB_UINTEGER value(0, bits);
    // Unused data counts as 0, like the literal in the written text. A connected value is brought
    // to w bits so that bit w - 1 is the sign.
    if (data.is_used()) {
        value = simulator->get_port_value(data.get_name());
        value.bitwidth(bits);
    }
    // A single unknown input bit makes the whole result and overflow unknown. This must come
    // before the sign is read.
    if (value.has_x()) {
        MLIB_UINTEGER x(0, bits);
        simulator->set_port_value(result.get_name(), x.force_x());
        MLIB_UINTEGER one(0, 1);
        simulator->set_port_value(overflow.get_name(), one.force_x());
        return true;
    }
    unsigned sign = value.bit(bits - 1);
    MLIB_UINTEGER magnitude = value;
    if (sign) {
        magnitude = ~value;
        magnitude += 1u;
    }
    simulator->set_port_value(result.get_name(), magnitude);
    simulator->set_port_value(overflow.get_name(), MLIB_UINTEGER(sign & magnitude.bit(bits - 1), 1));
    return true;
}
