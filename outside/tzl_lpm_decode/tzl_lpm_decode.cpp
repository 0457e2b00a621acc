// Decoder: parameters, ports, version, module text and model.
#include "tzl_lpm_decode.h"

#include "mlib_integer.h"
#include "nbl_simulator.h"

namespace {

std::string name_of(NBL_PORT &port) { return port.get_source_name(false); }

}  // namespace

// The framework entry is added only when absent, so a map filled by several generators in turn
// gets it once.
void get_tzl_lpm_decode_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_lpm_decode"] = TZL_LPM_DECODE_BUILD_STAMP;
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

// Both sizes start at -1, which rtl_body refuses, so a user has to set them. The port widths are
// given as parameter names and so follow the values set later.
TZL_LPM_DECODE::TZL_LPM_DECODE(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "lpm_decode", parameters, count), LPM_WIDTH(this, "LPM_WIDTH", -1),
      LPM_DECODES(this, "LPM_DECODES", -1),
      data(this, "data", "LPM_WIDTH"), enable(this, "enable"), eq(this, "eq", "LPM_DECODES")
{
    set_instance_basename("decode");
    data.set_default_port_value(0);
    // An unconnected enable reads as 1 and leaves the decoder switched on.
    enable.set_default_port_value(1);
}

TZL_LPM_DECODE::~TZL_LPM_DECODE() = default;

// The copy is built with count 0, which makes it a single decoder and not another array. Its
// pointer is not returned: the parent, given to both the constructor and set_array_parent, is the
// link to it.
void TZL_LPM_DECODE::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_LPM_DECODE *copy = new TZL_LPM_DECODE(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_LPM_DECODE::get_version(NBL_VERSION_MAP &versions) { get_tzl_lpm_decode_version(versions); }

// For example, k = 2 with a width of 4 gives 0010. The comparisons in the writers place this text
// directly in literals of the data width.
std::string TZL_LPM_DECODE::code(int k)
{
    return MLIB_UINTEGER(static_cast<unsigned>(k), static_cast<unsigned>(width())).as_bin_string();
}

// Checks both sizes before any text is written, because the writers use width() - 1 as an upper
// index and loop over decodes(). A failure posts its message and leaves by throwing false.
void TZL_LPM_DECODE::rtl_body(std::ostream &out)
{
    made_port_connection(eq.get_name());
    if (width() < 1) {
        post_error_msg(
            "Value of LPM_WIDTH parameter must be greater than 0/ETZL_LPM_DECODE_LPM_WIDTH_GREATER_THAN_ZERO");
        throw false;
    }
    // A width of 3 allows 1 to 8 outputs. The shift is evaluated only below 31 bits, where it fits
    // an int; from 31 bits up, any positive int is a possible count.
    if (decodes() < 1 || (width() < 31 && decodes() > (1 << width()))) {
        post_error_msg("Value of LPM_DECODES parameter must be greater than 0 and at most 2 to the power of "
                       "LPM_WIDTH/ETZL_LPM_DECODE_LPM_DECODES_OUT_OF_RANGE");
        throw false;
    }
    set_use_custom_verilog_output();
    set_use_custom_vhdl_output();
    set_use_custom_mhdl_output();
    dump_hdl(out);
}

void TZL_LPM_DECODE::dump_verilog_custom_wires(std::ostream &out)
{
    out << "\twire\t[" << width() - 1 << ":0]\tdecode_data;\n";
    out << "\twire\tdecode_enable;\n";
}

// The two inner signals take either the port or a constant, 0 for data and 1 for enable, so the
// comparisons are the same whether or not the ports are connected.
void TZL_LPM_DECODE::dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *)
{
    int w = width();
    out << "\tassign\n\t\tdecode_data = "
        << (data.is_used() ? name_of(data) : std::to_string(w) + "'b" + std::string(static_cast<size_t>(w), '0'))
        << ",\n\t\tdecode_enable = " << (enable.is_used() ? name_of(enable) : "1'b1") << ";\n";
    if (!eq.is_used())
        return;
    // Writes one assign statement with comma-separated items. For k = 2 and 4 data bits the item
    // compares decode_data with 4'b0010.
    for (int k = 0; k < decodes(); ++k)
        out << (k ? ",\n" : "\tassign\n") << "\t\t" << name_of(eq) << "[" << k << "] = decode_enable & (decode_data == "
            << w << "'b" << code(k) << ")";
    out << ";\n";
}

void TZL_LPM_DECODE::dump_vhdl_custom_wires(std::ostream &out)
{
    out << "\t SIGNAL\tdecode_data\t:\tSTD_LOGIC_VECTOR(" << width() - 1 << " DOWNTO 0);\n";
    out << "\t SIGNAL\tdecode_enable\t:\tSTD_LOGIC;\n";
}

void TZL_LPM_DECODE::dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *level)
{
    // When called for another level, only an instance of this entity is written there; the body
    // belongs to this level alone.
    if (level != this) {
        dump_vhdl_entity_instance(out, level);
        return;
    }
    out << "\tdecode_data <= " << (data.is_used() ? name_of(data) : "(OTHERS => '0')") << ";\n";
    out << "\tdecode_enable <= " << (enable.is_used() ? name_of(enable) : "'1'") << ";\n";
    if (!eq.is_used())
        return;
    // A VHDL comparison yields a boolean, which cannot be combined with STD_LOGIC by AND, hence
    // the conditional assignment in place of the Verilog expression.
    for (int k = 0; k < decodes(); ++k)
        out << "\t" << name_of(eq) << "(" << k << ") <= decode_enable WHEN decode_data = \"" << code(k)
            << "\" ELSE '0';\n";
}

// The VARIABLE keyword may stand only once before the declarations, so it is written only if the
// caller has not done so.
bool TZL_LPM_DECODE::dump_mhdl_custom_wires(std::ostream &out, bool header_written)
{
    if (!header_written)
        out << "VARIABLE\n";
    out << "\tdecode_data[" << width() - 1 << "..0]\t:\tNODE;\n";
    out << "\tdecode_enable\t:\tNODE;\n";
    return true;
}

void TZL_LPM_DECODE::dump_mhdl_custom_output(std::ostream &out, NBL_GENERATOR *)
{
    int w = width();
    // The brackets are added only for a port with a width, since they mark a group and not a
    // single node.
    out << "\tdecode_data[] = "
        << (data.is_used() ? name_of(data) + (data.get_width() > 0 ? "[]" : "")
                           : "B\"" + std::string(static_cast<size_t>(w), '0') + "\"")
        << ";\n";
    out << "\tdecode_enable = " << (enable.is_used() ? name_of(enable) : "VCC") << ";\n";
    if (!eq.is_used())
        return;
    for (int k = 0; k < decodes(); ++k)
        out << "\t" << name_of(eq) << "[" << k << "] = decode_enable & (decode_data[] == B\"" << code(k) << "\");\n";
}

// Computes eq directly, without the written text. Sizes below 1 leave eq untouched and still
// return true.
bool TZL_LPM_DECODE::evaluate_model(NBL_SIMULATOR *simulator)
{
    int w = width();
    int n = decodes();
    if (w < 1 || n < 1)
        return true;
    MLIB_UINTEGER value(0, static_cast<unsigned>(w));
    if (data.is_used()) {
        value = simulator->get_port_value(data.get_name());
        value.bitwidth(static_cast<unsigned>(w));
    }
    MLIB_UINTEGER on = enable.is_used() ? simulator->get_port_value(enable.get_name()) : MLIB_UINTEGER(1, 1);
    MLIB_UINTEGER out(0, static_cast<unsigned>(n));
    // One unknown bit in data or enable makes the whole of eq unknown, even when enable is 0.
    if (value.has_x() || on.has_x()) {
        out.force_x();
    } else if (on.bit(0)) {
        // At most one k matches; a value of n or more leaves all outputs at 0.
        for (int k = 0; k < n; ++k)
            if (value == static_cast<unsigned>(k))
                out.set_bit(k, 1);
    }
    simulator->set_port_value(eq.get_name(), out);
    return true;
}
