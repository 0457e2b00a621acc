// Priority encoder: parameters, ports, version, the module text in the
// three languages and the simulation model.
//
// The index is chosen by a chain of selections, the bit of highest
// priority first; the register stages follow it.
#include "tzl_mrvpriority_encoder.h"

#include "mlib_integer.h"
#include "nbl_post_error.h"
#include "nbl_simulator.h"
#include "tzl_hdl_module_text.h"
#include "tzl_hdl_stages.h"

namespace {

using tzl_hdl::name_of;
using tzl_hdl::zeros;

// Turns a data word into the index of its set bit of highest priority, as module text in three
// languages and as a simulation model. rtl_body checks the parameters, selects the custom writers
// and starts the output; the wires writers declare penc_index and the stage registers, and the
// output writers fill penc_index, chain the registers and drive q from the last signal. Text and
// model take their order from priority_order, so a change there reaches both. Declarations and
// stage logic must agree on the register names, which is why both get them here.
std::string stage(int k) { return "penc_pipe" + std::to_string(k); }

}  // namespace

void get_tzl_mrvpriority_encoder_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_mrvpriority_encoder"] = TZL_MRVPRIORITY_ENCODER_BUILD_STAMP;
    // The map may already have been filled by another generator; its framework entry is then left
    // alone.
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

// The widths default to -1, which fails the checks in rtl_body, so a user has to set both. The
// data and q ports name the parameter that gives their width.
TZL_MRVPRIORITY_ENCODER::TZL_MRVPRIORITY_ENCODER(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvpriority_encoder", parameters, count),
      WIDTH(this, "WIDTH", -1),
      WIDTHAD(this, "WIDTHAD", -1),
      LSB_PRIORITY(this, "LSB_PRIORITY", "NO|YES", 0),
      PIPELINE(this, "PIPELINE", 0),
      clock(this, "clock"), clken(this, "clken"), aclr(this, "aclr"), data(this, "data", "WIDTH"),
      q(this, "q", "WIDTHAD")
{
    set_instance_basename("mrvpriority_encoder");
    // With these values an unconnected clken leaves the stages enabled and an unconnected aclr
    // never clears them.
    clock.set_default_port_value(0);
    clken.set_default_port_value(1);
    aclr.set_default_port_value(0);
}

TZL_MRVPRIORITY_ENCODER::~TZL_MRVPRIORITY_ENCODER() = default;

void TZL_MRVPRIORITY_ENCODER::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    // The copy is built without a parameter string and is neither returned nor deleted here; the
    // parent passed to the constructor is its link to the design.
    TZL_MRVPRIORITY_ENCODER *copy = new TZL_MRVPRIORITY_ENCODER(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVPRIORITY_ENCODER::get_version(NBL_VERSION_MAP &versions)
{
    get_tzl_mrvpriority_encoder_version(versions);
}

int TZL_MRVPRIORITY_ENCODER::width() { return WIDTH.get_value(true); }

int TZL_MRVPRIORITY_ENCODER::index_width() { return WIDTHAD.get_value(true); }

// A negative PIPELINE counts as 0, so it asks for no clock and makes no stage.
int TZL_MRVPRIORITY_ENCODER::pipeline()
{
    int p = PIPELINE.get_value(true);
    return p > 0 ? p : 0;
}

bool TZL_MRVPRIORITY_ENCODER::lowest_first() { return nbl_equal_nocase(LSB_PRIORITY.get_value(true), "YES"); }

// The first set bit in this order wins. For width 4 it is 3, 2, 1, 0 by default and 0, 1, 2, 3
// with LSB_PRIORITY "YES".
std::vector<int> TZL_MRVPRIORITY_ENCODER::priority_order()
{
    std::vector<int> order;
    int w = width();
    for (int k = 0; k < w; ++k)
        order.push_back(lowest_first() ? k : w - 1 - k);
    return order;
}

// Writes i as exactly n binary digits, highest first, dropping bits that do not fit: i = 5 with n
// = 4 gives 0101, i = 9 with n = 3 gives 001.
std::string TZL_MRVPRIORITY_ENCODER::index_digits(int i)
{
    int n = index_width();
    std::string digits(static_cast<size_t>(n), '0');
    // The limit of 31 keeps the shift within an int; digits further up stay 0.
    for (int b = 0; b < n && b < 31; ++b)
        if ((i >> b) & 1)
            digits[static_cast<size_t>(n - 1 - b)] = '1';
    return digits;
}

// Never returns: the throw leaves rtl_body at the failed check, before dump_hdl. The value fills
// the %1!d! place of a literal that has one.
void TZL_MRVPRIORITY_ENCODER::refuse(const char *literal, int value)
{
    nbl_post_error(*this, literal, value);
    throw false;
}

void TZL_MRVPRIORITY_ENCODER::rtl_body(std::ostream &out)
{
    made_port_connection(q.get_name());
    // Without inputs the selection chain would be empty, and the MHDL text would open with ELSE
    // and no IF.
    if (width() < 1)
        refuse("Value of WIDTH parameter must be greater than 0"
               "/ETZL_MRVPRIORITY_ENCODER_WIDTH_GREATER_THAN_ZERO");
    // An index width of 0 would be written as the range [-1:0].
    if (index_width() < 1)
        refuse("Value of WIDTHAD parameter must be greater than 0"
               "/ETZL_MRVPRIORITY_ENCODER_WIDTHAD_GREATER_THAN_ZERO");
    if (pipeline() > 0 && !clock.is_used())
        refuse("The clock port must be connected when PIPELINE is %1!d!"
               "/ETZL_MRVPRIORITY_ENCODER_CLOCK_NOT_CONNECTED",
               pipeline());
    // The custom writers have to be selected before dump_hdl is called.
    set_use_custom_verilog_output();
    set_use_custom_vhdl_output();
    set_use_custom_mhdl_output();
    dump_hdl(out);
}

TZL_HDL_CONTROLS TZL_MRVPRIORITY_ENCODER::controls()
{
    return tzl_hdl::stage_controls(clock, clken, aclr);
}

// Each stage takes the signal before it as input, and last ends as the signal that drives q. With
// PIPELINE 2 the path is penc_index, penc_pipe0, penc_pipe1; with 0 the list is empty and q
// follows penc_index directly. In MHDL a register is read through its .q side.
std::vector<TZL_HDL_STAGE> TZL_MRVPRIORITY_ENCODER::stages(bool mhdl, std::string &last)
{
    std::vector<TZL_HDL_STAGE> made;
    last = mhdl ? "penc_index[]" : "penc_index";
    for (int k = 0; k < pipeline(); ++k) {
        made.push_back({stage(k), index_width(), last});
        last = stage(k) + (mhdl ? "[].q" : "");
    }
    return made;
}

// ---------------------------------------------------------------------------
// Verilog

void TZL_MRVPRIORITY_ENCODER::dump_verilog_custom_wires(std::ostream &out)
{
    int n = index_width();
    out << "\twire\t[" << n - 1 << ":0]\tpenc_index;\n";
    for (int k = 0; k < pipeline(); ++k)
        out << "\treg\t[" << n - 1 << ":0]\t" << stage(k) << ";\n";
}

void TZL_MRVPRIORITY_ENCODER::dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *)
{
    int n = index_width();
    // Nested conditionals make the first true bit win. Two inputs, one index bit and "NO" give
    // data[1] ? 1'b1 : data[0] ? 1'b0 : 1'b0, where the final value is for data without a 1.
    out << "\tassign\n\t\tpenc_index =";
    for (int i : priority_order())
        out << "\n\t\t\t" << name_of(data) << "[" << i << "] ? " << n << "'b" << index_digits(i) << " :";
    out << "\n\t\t\t" << n << "'b" << zeros(n) << ";\n";
    // Filled by stages() in the next call, so q can only be assigned after it.
    std::string last;
    tzl_write_verilog_stages(out, controls(), stages(false, last));
    if (q.is_used())
        out << "\tassign\n\t\t" << name_of(q) << " = " << last << ";\n";
}

// ---------------------------------------------------------------------------
// VHDL

void TZL_MRVPRIORITY_ENCODER::dump_vhdl_custom_wires(std::ostream &out)
{
    int n = index_width();
    out << "\t SIGNAL\tpenc_index\t:\tSTD_LOGIC_VECTOR(" << n - 1 << " DOWNTO 0);\n";
    for (int k = 0; k < pipeline(); ++k)
        out << "\t SIGNAL\t" << stage(k) << "\t:\tSTD_LOGIC_VECTOR(" << n - 1 << " DOWNTO 0);\n";
}

void TZL_MRVPRIORITY_ENCODER::dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer)
{
    // When another generator is writing, its text needs just an instance of this entity, not the
    // logic.
    if (writer != this) {
        dump_vhdl_entity_instance(out, writer);
        return;
    }
    int n = index_width();
    out << "\tpenc_index <=";
    for (int i : priority_order())
        out << "\n\t\t\"" << index_digits(i) << "\" WHEN " << name_of(data) << "(" << i << ") = '1' ELSE";
    out << "\n\t\t\"" << zeros(n) << "\";\n";
    std::string last;
    tzl_write_vhdl_stages(out, controls(), stages(false, last));
    if (q.is_used())
        out << "\t" << name_of(q) << " <= " << last << ";\n";
}

// ---------------------------------------------------------------------------
// MHDL

bool TZL_MRVPRIORITY_ENCODER::dump_mhdl_custom_wires(std::ostream &out, bool header_written)
{
    int n = index_width();
    // The VARIABLE keyword may stand only once in front of the declarations; the result is true
    // because it has been written by then in either case.
    if (!header_written)
        out << "VARIABLE\n";
    out << "\tpenc_index[" << n - 1 << "..0]\t:\tNODE;\n";
    for (int k = 0; k < pipeline(); ++k)
        out << "\t" << stage(k) << "[" << n - 1 << "..0]\t:\tDFFE;\n";
    return true;
}

void TZL_MRVPRIORITY_ENCODER::dump_mhdl_custom_output(std::ostream &out, NBL_GENERATOR *)
{
    int n = index_width();
    // The first selection opens the statement and the later ones continue it, which relies on
    // there being at least one input.
    const char *keyword = "IF";
    for (int i : priority_order()) {
        out << "\t" << keyword << " " << name_of(data) << "[" << i << "] THEN\n";
        out << "\t\tpenc_index[] = B\"" << index_digits(i) << "\";\n";
        keyword = "ELSIF";
    }
    out << "\tELSE\n\t\tpenc_index[] = B\"" << zeros(n) << "\";\n\tEND IF;\n";
    std::string last;
    tzl_write_mhdl_stages(out, controls(), stages(true, last));
    if (q.is_used())
        out << "\t" << name_of(q) << "[] = " << last << ";\n";
}

// ---------------------------------------------------------------------------
// Simulation model: the index the output settles to while the data holds;
// the registers only delay it. An undefined data bit makes it undefined.

bool TZL_MRVPRIORITY_ENCODER::evaluate_model(NBL_SIMULATOR *simulator)
{
    int w = width();
    int n = index_width();
    // Unusable widths leave q as it was.
    if (w < 1 || n < 1)
        return true;
    MLIB_UINTEGER value = simulator->get_port_value(data.get_name());
    // Brought to the data width, so that each position from priority_order exists in it.
    value.bitwidth(static_cast<unsigned>(w));
    MLIB_UINTEGER index(0, static_cast<unsigned>(n));
    // One undefined bit is enough, even where a defined 1 of higher priority would settle the
    // index.
    if (value.has_x()) {
        index.force_x();
    } else {
        for (int i : priority_order())
            if (value.bit(static_cast<unsigned>(i))) {
                // Keeps the low n bits, as index_digits does for the text.
                for (int b = 0; b < n && b < 31; ++b)
                    index.set_bit(b, static_cast<unsigned>((i >> b) & 1));
                // Going on would let bits of lower priority overwrite the index.
                break;
            }
    }
    simulator->set_port_value(q.get_name(), index);
    return true;
}
