// Shift register: parameters, ports, version and module text.
#include "tzl_lpm_shiftreg.h"

#include "less_c_string.h"
#include "nbl_post_error.h"

namespace {

// Writes the text of a shift register module in Verilog, VHDL or MHDL. rtl_body checks the width,
// turns on the custom output and calls dump_hdl; for each language one hook declares the register
// shiftreg_q and another writes its logic. The three must stay alike in direction, in clear going
// ahead of enable, and in the serial input being 1 when shiftin is not used. Lines for enable,
// aclr, q and shiftout are written only when the port is used.
std::string name_of(NBL_PORT &port) { return port.get_source_name(false); }

}  // namespace

void get_tzl_lpm_shiftreg_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_lpm_shiftreg"] = TZL_LPM_SHIFTREG_BUILD_STAMP;
    // An entry already put there by another generator is kept, so the base library is entered once
    // however many generators share the map.
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

// The width starts at -1, which rtl_body refuses, so a parent has to set it. q takes its width
// from the parameter by name.
TZL_LPM_SHIFTREG::TZL_LPM_SHIFTREG(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "lpm_shiftreg", parameters, count), LPM_WIDTH(this, "LPM_WIDTH", -1),
      LPM_DIRECTION(this, "LPM_DIRECTION", "LEFT|RIGHT", 0), clock(this, "clock"), enable(this, "enable"),
      shiftin(this, "shiftin"), aclr(this, "aclr"), q(this, "q", "LPM_WIDTH"), shiftout(this, "shiftout")
{
    set_instance_basename("shiftreg");
    // These defaults agree with what the hooks write for unused ports: always enabled, ones
    // shifted in, never cleared.
    enable.set_default_port_value(1);
    shiftin.set_default_port_value(1);
    aclr.set_default_port_value(0);
}

TZL_LPM_SHIFTREG::~TZL_LPM_SHIFTREG() = default;

// The copy is built with count 0, so it is a single register and not another array. Index and name
// are what tell it from its siblings.
void TZL_LPM_SHIFTREG::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_LPM_SHIFTREG *copy = new TZL_LPM_SHIFTREG(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_LPM_SHIFTREG::get_version(NBL_VERSION_MAP &versions) { get_tzl_lpm_shiftreg_version(versions); }

void TZL_LPM_SHIFTREG::rtl_body(std::ostream &out)
{
    made_port_connection(q.get_name());
    // The hooks write width() - 1 as the top index, so width 0 would give the range [-1:0]. The
    // check therefore has to come before dump_hdl.
    if (width() < 1) {
        nbl_post_error(*this,
                       "Value of LPM_WIDTH parameter must be greater than 0"
                       "/ETZL_LPM_SHIFTREG_LPM_WIDTH_GREATER_THAN_ZERO");
        throw false;
    }
    // The choice of custom output must be made before dump_hdl, which writes the module.
    set_use_custom_verilog_output();
    set_use_custom_vhdl_output();
    set_use_custom_mhdl_output();
    dump_hdl(out);
}

// --- Verilog ------------------------------------------------------------------

void TZL_LPM_SHIFTREG::dump_verilog_custom_wires(std::ostream &out)
{
    // Width 1 gives [0:0], still a vector, so the index used for shiftout stays valid.
    out << "\treg\t[" << width() - 1 << ":0]\tshiftreg_q;\n";
}

void TZL_LPM_SHIFTREG::dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *)
{
    int w = width();
    std::string in = shiftin.is_used() ? name_of(shiftin) : "1'b1";
    std::string next;
    // At width 4 "RIGHT" gives {in, shiftreg_q[3:1]} and "LEFT" gives {shiftreg_q[2:0], in}. At
    // width 1 those slices would be [0:1] and [-1:0], hence the separate case.
    if (w == 1)
        next = in;
    else if (right())
        next = "{" + in + ", shiftreg_q[" + std::to_string(w - 1) + ":1]}";
    else
        next = "{shiftreg_q[" + std::to_string(w - 2) + ":0], " + in + "}";
    // Without a start value the register would be x in simulation until cleared or filled by
    // shifts.
    out << "\tinitial\n\t\tshiftreg_q = " << w << "'b0;\n";
    out << "\talways @(posedge " << name_of(clock);
    // With aclr in the event list the clear acts without a clock edge.
    if (aclr.is_used())
        out << " or posedge " << name_of(aclr);
    out << ")\n";
    if (aclr.is_used())
        out << "\t\tif (" << name_of(aclr) << ") shiftreg_q <= " << w << "'b0;\n\t\telse ";
    else
        out << "\t\t";
    // The enable test follows the else of the clear, so aclr also works while enable is 0.
    if (enable.is_used())
        out << "if (" << name_of(enable) << ") ";
    out << "shiftreg_q <= " << next << ";\n";
    if (q.is_used())
        out << "\tassign " << name_of(q) << " = shiftreg_q;\n";
    if (shiftout.is_used())
        out << "\tassign " << name_of(shiftout) << " = shiftreg_q[" << (right() ? 0 : w - 1) << "];\n";
}

// --- VHDL ---------------------------------------------------------------------

void TZL_LPM_SHIFTREG::dump_vhdl_custom_wires(std::ostream &out)
{
    out << "\t SIGNAL\tshiftreg_q\t:\tSTD_LOGIC_VECTOR(" << width() - 1 << " DOWNTO 0) := (OTHERS => '0');\n";
}

void TZL_LPM_SHIFTREG::dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *level)
{
    // When another level is the writer, only an instance is written; the process below belongs in
    // the register's own architecture.
    if (level != this) {
        dump_vhdl_entity_instance(out, level);
        return;
    }
    int w = width();
    std::string in = shiftin.is_used() ? name_of(shiftin) : "'1'";
    // enable and shiftin are left out of the sensitivity list because they are read only at the
    // rising edge.
    out << "\tPROCESS (" << name_of(clock) << (aclr.is_used() ? ", " + name_of(aclr) : std::string()) << ")\n";
    out << "\tBEGIN\n";
    if (aclr.is_used())
        out << "\t\tIF " << name_of(aclr) << " = '1' THEN\n\t\t\tshiftreg_q <= (OTHERS => '0');\n\t\tELSIF ";
    else
        out << "\t\tIF ";
    out << "rising_edge(" << name_of(clock) << ") THEN\n";
    std::string indent = "\t\t\t";
    if (enable.is_used()) {
        out << indent << "IF " << name_of(enable) << " = '1' THEN\n";
        indent += "\t";
    }
    // The input is a single STD_LOGIC, which cannot be assigned to the whole vector, so element 0
    // is named.
    if (w == 1)
        out << indent << "shiftreg_q(0) <= " << in << ";\n";
    else if (right())
        out << indent << "shiftreg_q <= " << in << " & shiftreg_q(" << w - 1 << " DOWNTO 1);\n";
    else
        out << indent << "shiftreg_q <= shiftreg_q(" << w - 2 << " DOWNTO 0) & " << in << ";\n";
    if (enable.is_used())
        out << "\t\t\tEND IF;\n";
    out << "\t\tEND IF;\n\tEND PROCESS;\n";
    if (q.is_used())
        out << "\t" << name_of(q) << " <= shiftreg_q;\n";
    if (shiftout.is_used())
        out << "\t" << name_of(shiftout) << " <= shiftreg_q(" << (right() ? 0 : w - 1) << ");\n";
}

// --- MHDL ---------------------------------------------------------------------

bool TZL_LPM_SHIFTREG::dump_mhdl_custom_wires(std::ostream &out, bool header_written)
{
    // The VARIABLE keyword may stand only once ahead of the declarations. Returning true reports
    // that it is there now, whoever wrote it.
    if (!header_written)
        out << "VARIABLE\n";
    out << "\tshiftreg_q[" << width() - 1 << "..0]\t:\tDFFE;\n";
    return true;
}

void TZL_LPM_SHIFTREG::dump_mhdl_custom_output(std::ostream &out, NBL_GENERATOR *)
{
    int w = width();
    std::string in = shiftin.is_used() ? name_of(shiftin) : "VCC";
    out << "\tshiftreg_q[].clk = " << name_of(clock) << ";\n";
    // The clear input of the flip-flop is active low, so aclr is inverted.
    if (aclr.is_used())
        out << "\tshiftreg_q[].clrn = !" << name_of(aclr) << ";\n";
    if (enable.is_used())
        out << "\tshiftreg_q[].ena = " << name_of(enable) << ";\n";
    if (w == 1) {
        out << "\tshiftreg_q[0].d = " << in << ";\n";
    } else if (right()) {
        out << "\tshiftreg_q[" << w - 1 << "].d = " << in << ";\n";
        out << "\tshiftreg_q[" << w - 2 << "..0].d = shiftreg_q[" << w - 1 << "..1].q;\n";
    } else {
        // At width 4 bits 2..0 move into 3..1, and the serial input fills bit 0.
        out << "\tshiftreg_q[" << w - 1 << "..1].d = shiftreg_q[" << w - 2 << "..0].q;\n";
        out << "\tshiftreg_q[0].d = " << in << ";\n";
    }
    // A port of width 0 is a single wire and takes no brackets.
    if (q.is_used())
        out << "\t" << name_of(q) << (q.get_width() > 0 ? "[]" : "") << " = shiftreg_q[].q;\n";
    if (shiftout.is_used())
        out << "\t" << name_of(shiftout) << " = shiftreg_q[" << (right() ? 0 : w - 1) << "].q;\n";
}
