// Multiplier: parameters, ports, version, the module text in the three
// languages and the simulation model.
#include "tzl_lpm_mult.h"

#include "mlib_integer.h"
#include "nbl_post_error.h"
#include "nbl_simulator.h"
#include "tzl_hdl_module_text.h"

namespace {

using tzl_hdl::name_of;
using tzl_hdl::stage_controls;
using tzl_hdl::undefined;
using tzl_hdl::zeros;

}  // namespace

// Adds the framework's own entry only when no earlier generator has put it into the same map.
void get_tzl_lpm_mult_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_lpm_mult"] = TZL_LPM_MULT_BUILD_STAMP;
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

// The three widths start at -1, outside the accepted range, so they have to be set before
// generation. The representation starts as the first name of its list, UNSIGNED, and the pipeline
// as 0, which gives a combinational multiplier.
TZL_LPM_MULT::TZL_LPM_MULT(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "lpm_mult", parameters, count),
      LPM_WIDTHA(this, "LPM_WIDTHA", -1),
      LPM_WIDTHB(this, "LPM_WIDTHB", -1),
      LPM_WIDTHP(this, "LPM_WIDTHP", -1),
      LPM_REPRESENTATION(this, "LPM_REPRESENTATION", "UNSIGNED|SIGNED", 0),
      LPM_PIPELINE(this, "LPM_PIPELINE", 0),
      MAXIMIZE_SPEED(this, "MAXIMIZE_SPEED", 5),
      DEDICATED_MULTIPLIER_CIRCUITRY(this, "DEDICATED_MULTIPLIER_CIRCUITRY", "AUTO|YES|NO", 0),
      LPM_WIDTHS(this, "LPM_WIDTHS", 1),
      dataa(this, "dataa", "LPM_WIDTHA"), datab(this, "datab", "LPM_WIDTHB"), clock(this, "clock"),
      clken(this, "clken"), aclr(this, "aclr"), result(this, "result", "LPM_WIDTHP")
{
    set_instance_basename("mult");
    // These values stand for unconnected ports: operands read 0, clken 1 keeps the registers
    // loading and aclr 0 keeps them from being cleared.
    dataa.set_default_port_value(0);
    datab.set_default_port_value(0);
    clock.set_default_port_value(0);
    clken.set_default_port_value(1);
    aclr.set_default_port_value(0);
}

TZL_LPM_MULT::~TZL_LPM_MULT() = default;

// Count 0 makes the copy a single multiplier. The slice index, the name and the link to the parent
// are set here because the constructor does not receive them as such.
void TZL_LPM_MULT::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_LPM_MULT *copy = new TZL_LPM_MULT(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_LPM_MULT::get_version(NBL_VERSION_MAP &versions) { get_tzl_lpm_mult_version(versions); }

// The widths come back as set, including the -1 of an unset parameter, so range checks have to
// come before their use as vector bounds.
int TZL_LPM_MULT::width_a() { return LPM_WIDTHA.get_value(true); }
int TZL_LPM_MULT::width_b() { return LPM_WIDTHB.get_value(true); }
int TZL_LPM_MULT::width_p() { return LPM_WIDTHP.get_value(true); }

// Negative values count as 0, so callers can use the result as a loop bound and compare it with 0
// alone.
int TZL_LPM_MULT::pipeline()
{
    int p = LPM_PIPELINE.get_value(true);
    return p > 0 ? p : 0;
}

// Letter case is ignored, so "signed" selects the signed form too.
bool TZL_LPM_MULT::is_signed() { return nbl_equal_nocase(LPM_REPRESENTATION.get_value(true), "SIGNED"); }

// The width in which the product is formed: 4 and 3 bits give 7, while 5 and 5 bits with a 14-bit
// result give 14. Taking the larger one means that extending the operands also extends a wide
// result, with no separate step after the multiplication.
int TZL_LPM_MULT::full_width()
{
    int full = width_a() + width_b();
    return width_p() > full ? width_p() : full;
}

// All checks come before the text is written, since the writers rely on widths of at least 1 and
// on a bounded pipeline. Each failure posts its message and throws false, so only the first one is
// reported.
void TZL_LPM_MULT::rtl_body(std::ostream &out)
{
    made_port_connection(result.get_name());
    struct WIDTH {
        const char *name;
        int value;
    };
    for (const WIDTH &w : {WIDTH{"LPM_WIDTHA", width_a()}, WIDTH{"LPM_WIDTHB", width_b()},
                           WIDTH{"LPM_WIDTHP", width_p()}}) {
        if (w.value < 1 || w.value > TZL_LPM_MULT_MAX_WIDTH) {
            nbl_post_error(*this, "Value of %1!s! parameter must be from 1 to %2!d!/ETZL_LPM_MULT_WIDTH_OUT_OF_RANGE",
                           w.name, TZL_LPM_MULT_MAX_WIDTH);
            throw false;
        }
    }
    int p = pipeline();
    // Each stage adds a declaration and a register to the text, so this limit also bounds the
    // length of the module.
    if (p > TZL_LPM_MULT_MAX_PIPELINE) {
        nbl_post_error(*this,
                       "Value of LPM_PIPELINE parameter must not exceed %1!d!/ETZL_LPM_MULT_PIPELINE_OUT_OF_RANGE",
                       TZL_LPM_MULT_MAX_PIPELINE);
        throw false;
    }
    // Only registers need a clock; a combinational multiplier may leave it unconnected.
    if (p > 0 && !clock.is_used()) {
        nbl_post_error(*this,
                       "The clock port must be connected when LPM_PIPELINE is %1!d!"
                       "/ETZL_LPM_MULT_CLOCK_NOT_CONNECTED",
                       p);
        throw false;
    }
    set_use_custom_verilog_output();
    set_use_custom_vhdl_output();
    set_use_custom_mhdl_output();
    dump_hdl(out);
}

// ---------------------------------------------------------------------------
// Verilog: both operands extended to the full width, then multiplied modulo
// 2 to the full width, which gives the same low bits for either
// representation; the result is the top LPM_WIDTHP bits of that width.

void TZL_LPM_MULT::dump_verilog_custom_wires(std::ostream &out)
{
    int f = full_width();
    out << "\twire\t[" << f - 1 << ":0]\tmult_a;\n";
    out << "\twire\t[" << f - 1 << ":0]\tmult_b;\n";
    out << "\twire\t[" << f - 1 << ":0]\tmult_full;\n";
    // The stages hold only the LPM_WIDTHP bits that are kept, since the low bits are dropped
    // before the first register.
    for (int k = 0; k < pipeline(); ++k)
        out << "\treg\t[" << width_p() - 1 << ":0]\tmult_pipe" << k << ";\n";
}

void TZL_LPM_MULT::dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *)
{
    int f = full_width();
    int wp = width_p();
    int p = pipeline();
    // Gives an operand as an expression of the full width f. A signed 4-bit dataa with f = 7
    // becomes {{3{dataa[3]}}, dataa}; unsigned operands are filled with 1'b0, and an unconnected
    // one becomes f zeros.
    auto extended = [&](NBL_PORT &port, int w) {
        if (!port.is_used())
            return std::to_string(f) + "'b" + zeros(f);
        std::string text = name_of(port);
        // Without this return the replication count would be 0, which a Verilog concatenation of
        // this form does not allow.
        if (f == w)
            return text;
        std::string fill = is_signed() ? text + "[" + std::to_string(w - 1) + "]" : "1'b0";
        return "{{" + std::to_string(f - w) + "{" + fill + "}}, " + text + "}";
    };
    out << "\tassign\n";
    out << "\t\tmult_a = " << extended(dataa, width_a()) << ",\n";
    out << "\t\tmult_b = " << extended(datab, width_b()) << ",\n";
    out << "\t\tmult_full = mult_a * mult_b;\n";
    // Picks the top wp bits: f = 16 and wp = 10 give mult_full[15:6]. From here on, product names
    // whatever drives the result, first this slice and, with a pipeline, the last stage.
    std::string product = "mult_full[" + std::to_string(f - 1) + ":" + std::to_string(f - wp) + "]";
    if (p > 0) {
        tzl_write_verilog_stages(out, stage_controls(clock, clken, aclr),
                                 tzl_hdl_pipeline("mult_pipe", p, wp, product));
        product = "mult_pipe" + std::to_string(p - 1);
    }
    if (result.is_used())
        out << "\tassign\n\t\t" << name_of(result) << " = " << product << ";\n";
}

// ---------------------------------------------------------------------------
// VHDL: the same, through the multiplication of numeric_std, named in full
// so that the file needs no use clause of its own.

void TZL_LPM_MULT::dump_vhdl_custom_wires(std::ostream &out)
{
    int f = full_width();
    out << "\t SIGNAL\tmult_a, mult_b\t:\tSTD_LOGIC_VECTOR(" << f - 1 << " DOWNTO 0);\n";
    // The numeric_std multiplication returns as many bits as both operands together, so this
    // signal needs 2 * f bits, unlike in the other languages. Only the low f bits are used: with f
    // = 7 it has 14 bits and the result is taken from bits 6 down to 0.
    out << "\t SIGNAL\tmult_full\t:\tSTD_LOGIC_VECTOR(" << 2 * f - 1 << " DOWNTO 0);\n";
    for (int k = 0; k < pipeline(); ++k)
        out << "\t SIGNAL\tmult_pipe" << k << "\t:\tSTD_LOGIC_VECTOR(" << width_p() - 1 << " DOWNTO 0)"
            << tzl_vhdl_power_up(true);
}

void TZL_LPM_MULT::dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *level)
{
    // Another level gets only an instance of this entity; the statements below are written just
    // for the entity's own body.
    if (level != this) {
        dump_vhdl_entity_instance(out, level);
        return;
    }
    int f = full_width();
    int wp = width_p();
    int p = pipeline();
    // Drives the target in two parts, the operand in the low w bits and the fill above them. A
    // signed 4-bit operand with f = 7 drives bits 3 down to 0 from the port and bits 6 down to 4
    // from its bit 3.
    auto extend = [&](const char *target, NBL_PORT &port, int w) {
        if (!port.is_used()) {
            out << "\t" << target << " <= (OTHERS => '0');\n";
            return;
        }
        out << "\t" << target << "(" << w - 1 << " DOWNTO 0) <= " << name_of(port) << ";\n";
        if (f > w)
            out << "\t" << target << "(" << f - 1 << " DOWNTO " << w << ") <= (OTHERS => "
                << (is_signed() ? name_of(port) + "(" + std::to_string(w - 1) + ")" : "'0'") << ");\n";
    };
    extend("mult_a", dataa, width_a());
    extend("mult_b", datab, width_b());
    // UNSIGNED is right for signed operands as well, because they are already sign-extended to f
    // bits and the low f bits of the product do not depend on the representation.
    out << "\tmult_full <= STD_LOGIC_VECTOR(ieee.numeric_std.\"*\"(ieee.numeric_std.UNSIGNED(mult_a), "
           "ieee.numeric_std.UNSIGNED(mult_b)));\n";
    std::string product = "mult_full(" + std::to_string(f - 1) + " DOWNTO " + std::to_string(f - wp) + ")";
    if (p > 0) {
        tzl_write_vhdl_stages(out, stage_controls(clock, clken, aclr),
                              tzl_hdl_pipeline("mult_pipe", p, wp, product));
        // The stages are numbered from 0, so the last of p stages is p - 1.
        product = "mult_pipe" + std::to_string(p - 1);
    }
    if (result.is_used())
        out << "\t" << name_of(result) << " <= " << product << ";\n";
}

// ---------------------------------------------------------------------------
// MHDL

bool TZL_LPM_MULT::dump_mhdl_custom_wires(std::ostream &out, bool header_written)
{
    int f = full_width();
    // The declarations share one VARIABLE section, so its keyword is written only if the caller
    // has not yet opened it.
    if (!header_written)
        out << "VARIABLE\n";
    out << "\tmult_a[" << f - 1 << "..0]\t:\tNODE;\n";
    out << "\tmult_b[" << f - 1 << "..0]\t:\tNODE;\n";
    out << "\tmult_full[" << f - 1 << "..0]\t:\tNODE;\n";
    // DFFE is a register with an enable, not a plain node, so the stages are loaded through .d and
    // read through .q.
    for (int k = 0; k < pipeline(); ++k)
        out << "\tmult_pipe" << k << "[" << width_p() - 1 << "..0]\t:\tDFFE;\n";
    return true;
}

void TZL_LPM_MULT::dump_mhdl_custom_output(std::ostream &out, NBL_GENERATOR *)
{
    int f = full_width();
    int wp = width_p();
    int p = pipeline();
    // Adds the brackets of a group only when the port has a width; a single node is named without
    // them.
    auto group = [](NBL_PORT &port) { return name_of(port) + (port.get_width() > 0 ? "[]" : ""); };
    // Builds the operand as a list with the most significant bit first, so the f - w fill bits go
    // before the port. A signed 4-bit dataa with f = 7 gives (dataa[3], dataa[3], dataa[3],
    // dataa[]).
    auto extend = [&](const char *target, NBL_PORT &port, int w) {
        out << "\t" << target << "[] = ";
        if (!port.is_used()) {
            out << "B\"" << zeros(f) << "\";\n";
            return;
        }
        out << "(";
        std::string fill = is_signed() ? name_of(port) + "[" + std::to_string(w - 1) + "]" : "GND";
        for (int i = w; i < f; ++i)
            out << fill << ", ";
        out << group(port) << ");\n";
    };
    extend("mult_a", dataa, width_a());
    extend("mult_b", datab, width_b());
    out << "\tmult_full[] = mult_a[] * mult_b[];\n";
    std::string product = "mult_full[" + std::to_string(f - 1) + ".." + std::to_string(f - wp) + "]";
    // The last argument is the suffix for reading a stage, so the second stage loads from
    // mult_pipe0[].q. The call is made for p = 0 too; product then stays the slice of mult_full.
    tzl_write_mhdl_stages(out, stage_controls(clock, clken, aclr),
                          tzl_hdl_pipeline("mult_pipe", p, wp, product, "[].q"));
    if (p > 0)
        product = "mult_pipe" + std::to_string(p - 1) + "[].q";
    if (result.is_used())
        out << "\t" << group(result) << " = " << product << ";\n";
}

// ---------------------------------------------------------------------------
// Simulation model

bool TZL_LPM_MULT::evaluate_model(NBL_SIMULATOR *simulator)
{
    // Applies the same width limits as rtl_body, but posts nothing: it returns true and leaves the
    // result as it was. The model gives the settled product, and the register stages play no part
    // in it.
    int wa = width_a(), wb = width_b(), wp = width_p();
    if (wa < 1 || wb < 1 || wp < 1 || wa > TZL_LPM_MULT_MAX_WIDTH || wb > TZL_LPM_MULT_MAX_WIDTH ||
        wp > TZL_LPM_MULT_MAX_WIDTH)
        return true;
    unsigned f = static_cast<unsigned>(full_width());
    // Brings an operand to its own width, notes its sign bit, then widens it to f bits and fills
    // the new ones if it is negative. Signed 15 in 4 bits becomes 0xFF for f = 8. An unconnected
    // operand is 0, as in the written text.
    auto read = [&](NBL_PORT_INPUT &port, int w) {
        if (!port.is_used())
            return MLIB_UINTEGER(0, f);
        MLIB_UINTEGER value = simulator->get_port_value(port.get_name());
        value.bitwidth(static_cast<unsigned>(w));
        bool negative = is_signed() && value.bit(static_cast<unsigned>(w - 1));
        value.bitwidth(f);
        if (negative)
            for (unsigned i = static_cast<unsigned>(w); i < f; ++i)
                value.set_bit(static_cast<int>(i), 1);
        return value;
    };
    MLIB_UINTEGER a = read(dataa, wa);
    MLIB_UINTEGER b = read(datab, wb);
    // A single unknown operand bit makes the whole result undefined, even when the other operand
    // is 0.
    if (a.has_x() || b.has_x()) {
        simulator->set_port_value(result.get_name(), undefined(wp));
        return true;
    }
    // Follows the written modules: multiply, keep f bits, take the top wp. For -8 * 7 with f = 8,
    // 0xF8 * 0x07 = 0x6C8 is cut to 0xC8, and wp = 4 shifts it right by 4 to give 0xC.
    MLIB_UINTEGER product = a * b;
    product.bitwidth(f);
    product >>= f - static_cast<unsigned>(wp);
    product.bitwidth(static_cast<unsigned>(wp));
    simulator->set_port_value(result.get_name(), product);
    return true;
}
