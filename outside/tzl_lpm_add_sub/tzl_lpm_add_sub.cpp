// Adder/subtractor: parameters, ports, version, the module text in the
// three languages and the simulation model.
#include "tzl_lpm_add_sub.h"

#include "mlib_integer.h"
#include "nbl_post_error.h"
#include "nbl_simulator.h"
#include "tzl_hdl_module_text.h"

namespace {

using tzl_hdl::name_of;
using tzl_hdl::stage_controls;
using tzl_hdl::undefined;
using tzl_hdl::verilog_zero;
using tzl_hdl::zeros;

}  // namespace

// Overwrites this generator's own entry but adds the framework's only when it is absent, so
// several generators can fill the same map in turn.
void get_tzl_lpm_add_sub_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_lpm_add_sub"] = TZL_LPM_ADD_SUB_BUILD_STAMP;
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

// The -1 given for LPM_WIDTH fails the width test in rtl_body, so a width has to be set before any
// module is written.
TZL_LPM_ADD_SUB::TZL_LPM_ADD_SUB(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "lpm_add_sub", parameters, count),
      LPM_WIDTH(this, "LPM_WIDTH", -1),
      LPM_REPRESENTATION(this, "LPM_REPRESENTATION", "SIGNED|UNSIGNED", 0),
      LPM_DIRECTION(this, "LPM_DIRECTION", "ADD|SUB|DEFAULT|UNUSED", 2),
      LPM_PIPELINE(this, "LPM_PIPELINE", 0),
      ONE_INPUT_IS_CONSTANT(this, "ONE_INPUT_IS_CONSTANT", "YES|NO|UNUSED", 1),
      ADDER_STYLE(this, "ADDER_STYLE", "", -1),
      REGISTER_PACKING(this, "REGISTER_PACKING", "OFF|ON", 0),
      dataa(this, "dataa", "LPM_WIDTH"), datab(this, "datab", "LPM_WIDTH"), cin(this, "cin"),
      add_sub(this, "add_sub"), clock(this, "clock"), aclr(this, "aclr"), clken(this, "clken"),
      result(this, "result", "LPM_WIDTH"), cout(this, "cout"), overflow(this, "overflow")
{
    set_instance_basename("add_sub");
    dataa.set_default_port_value(0);
    datab.set_default_port_value(0);
    // An unconnected cin reads as 0 while adding and as 1 while subtracting;
    // the default below only makes the port optional.
    cin.set_default_port_value(0);
    // Agrees with fixed_operation, which returns 1 (add) when neither the direction nor a used
    // add_sub port decides.
    add_sub.set_default_port_value(1);
    clock.set_default_port_value(0);
    aclr.set_default_port_value(0);
    clken.set_default_port_value(1);
}

TZL_LPM_ADD_SUB::~TZL_LPM_ADD_SUB() = default;

// The new object receives its parent, slice index and name, but no parameter text: nullptr and 0
// are passed, and no parameter value is copied here. No pointer to it is kept in this function.
void TZL_LPM_ADD_SUB::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_LPM_ADD_SUB *copy = new TZL_LPM_ADD_SUB(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_LPM_ADD_SUB::get_version(NBL_VERSION_MAP &versions)
{
    get_tzl_lpm_add_sub_version(versions);
}

int TZL_LPM_ADD_SUB::width() { return LPM_WIDTH.get_value(true); }

// A negative depth counts as 0, so the stage loops do not run and no name is built from p - 1.
int TZL_LPM_ADD_SUB::pipeline()
{
    int p = LPM_PIPELINE.get_value(true);
    return p > 0 ? p : 0;
}

bool TZL_LPM_ADD_SUB::is_signed() { return nbl_equal_nocase(LPM_REPRESENTATION.get_value(true), "SIGNED"); }

// A fixed ADD or SUB wins even when add_sub is connected. Any other direction follows the port if
// it is used and otherwise adds. Callers must test for a negative value before treating the result
// as a truth value, since -1 would count as true.
int TZL_LPM_ADD_SUB::fixed_operation()
{
    std::string direction = LPM_DIRECTION.get_value(true);
    if (nbl_equal_nocase(direction, "ADD"))
        return 1;
    if (nbl_equal_nocase(direction, "SUB"))
        return 0;
    return add_sub.is_used() ? -1 : 1;
}

// Both checks run before dump_hdl, so a refused configuration posts its message and leaves by
// throwing a bool before the module is dumped. The first failure ends the method, so a bad width
// hides a missing clock.
void TZL_LPM_ADD_SUB::rtl_body(std::ostream &out)
{
    // Resolves the port widths from the parameters at the latest here.
    made_port_connection(result.get_name());
    if (width() < 1) {
        post_error_msg("Value of LPM_WIDTH parameter must be greater than 0"
                       "/ETZL_LPM_ADD_SUB_LPM_WIDTH_GREATER_THAN_ZERO");
        throw false;
    }
    if (pipeline() > 0 && !clock.is_used()) {
        nbl_post_error(*this,
                       "The clock port must be connected when LPM_PIPELINE is %1!d!"
                       "/ETZL_LPM_ADD_SUB_CLOCK_NOT_CONNECTED",
                       pipeline());
        throw false;
    }
    // The custom hooks are switched on for all three languages before dump_hdl, because the module
    // text comes from the dump_*_custom_* methods below.
    set_use_custom_verilog_output();
    set_use_custom_vhdl_output();
    set_use_custom_mhdl_output();
    dump_hdl(out);
}

// ---------------------------------------------------------------------------
// Verilog

void TZL_LPM_ADD_SUB::dump_verilog_custom_wires(std::ostream &out)
{
    // The sum has one bit more than the operands to hold the carry, and each pipeline register one
    // more again for the overflow flag. For width 8, bits 7..0 of a register are the sum, bit 8
    // the carry and bit 9 the overflow.
    int w = width();
    out << "\twire\t[" << w - 1 << ":0]\taddsub_a;\n";
    out << "\twire\t[" << w - 1 << ":0]\taddsub_b;\n";
    out << "\twire\taddsub_op;\n";
    out << "\twire\taddsub_c;\n";
    out << "\twire\t[" << w << ":0]\taddsub_sum;\n";
    out << "\twire\taddsub_ovf;\n";
    for (int k = 0; k < pipeline(); ++k)
        out << "\treg\t[" << w + 1 << ":0]\taddsub_pipe" << k << ";\n";
}

void TZL_LPM_ADD_SUB::dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *)
{
    int w = width();
    int p = pipeline();
    int op = fixed_operation();
    std::string zero = verilog_zero(w);
    // Opens one assign statement whose items are joined by commas. The semicolon comes from
    // whichever overflow branch is written last, so a new item must go before that branch and end
    // in a comma.
    out << "\tassign\n";
    out << "\t\taddsub_a = " << (dataa.is_used() ? name_of(dataa) : zero) << ",\n";
    out << "\t\taddsub_op = " << (op < 0 ? name_of(add_sub) : op ? "1'b1" : "1'b0") << ",\n";
    // XOR with the replicated inverse of addsub_op passes datab unchanged while adding and inverts
    // it while subtracting, so one adder serves both operations.
    out << "\t\taddsub_b = " << (datab.is_used() ? name_of(datab) : zero) << " ^ {" << w << "{~addsub_op}},\n";
    // Three cases: a used cin is wired through; one that is not used but reports
    // is_constant_used_port gives 0; otherwise the carry is the inverse of addsub_op, 0 to add and
    // 1 to complete the two's complement when subtracting.
    out << "\t\taddsub_c = " << (cin.is_used() ? name_of(cin) : cin.is_constant_used_port() ? "1'b0" : "~addsub_op")
        << ",\n";
    // Each term is w + 1 bits wide, so the carry out lands in bit w instead of being lost.
    out << "\t\taddsub_sum = {1'b0, addsub_a} + {1'b0, addsub_b} + {" << zero << ", addsub_c},\n";
    // Signed overflow occurs when both adder inputs, datab already inverted if subtracting, share
    // a sign that the sum lacks. Unsigned overflow is the carry itself while adding and its
    // inverse, the borrow, while subtracting; XNOR with addsub_op covers both.
    if (is_signed())
        out << "\t\taddsub_ovf = (addsub_a[" << w - 1 << "] ~^ addsub_b[" << w - 1 << "]) & (addsub_sum[" << w - 1
            << "] ^ addsub_a[" << w - 1 << "]);\n";
    else
        out << "\t\taddsub_ovf = addsub_sum[" << w << "] ~^ addsub_op;\n";
    std::string sum = "addsub_sum[" + std::to_string(w - 1) + ":0]";
    std::string carry = "addsub_sum[" + std::to_string(w) + "]";
    std::string ovf = "addsub_ovf";
    // The flag, carry and sum are registered as one vector so that they stay aligned. The three
    // source strings then point into the last stage, and the order of the concatenation fixes the
    // bit positions used there.
    if (p > 0) {
        std::string last = "addsub_pipe" + std::to_string(p - 1);
        tzl_write_verilog_stages(out, stage_controls(clock, clken, aclr),
                                 tzl_hdl_pipeline("addsub_pipe", p, w + 2, "{addsub_ovf, addsub_sum}"));
        sum = last + "[" + std::to_string(w - 1) + ":0]";
        carry = last + "[" + std::to_string(w) + "]";
        ovf = last + "[" + std::to_string(w + 1) + "]";
    }
    bool first = true;
    // Unused outputs are skipped. The first one written opens the assign statement and later ones
    // continue it with a comma; if none is used, first stays true and no stray semicolon is
    // written.
    auto item = [&](NBL_PORT &port, const std::string &value) {
        if (!port.is_used())
            return;
        out << (first ? "\tassign\n" : ",\n") << "\t\t" << name_of(port) << " = " << value;
        first = false;
    };
    item(result, sum);
    item(cout, carry);
    item(overflow, ovf);
    if (!first)
        out << ";\n";
}

// ---------------------------------------------------------------------------
// VHDL

void TZL_LPM_ADD_SUB::dump_vhdl_custom_wires(std::ostream &out)
{
    // addsub_carry has w + 1 bits: bit 0 is the carry in, bit i + 1 the carry out of position i,
    // and bit w the final carry.
    int w = width();
    out << "\t SIGNAL\taddsub_a, addsub_b, addsub_s\t:\tSTD_LOGIC_VECTOR(" << w - 1 << " DOWNTO 0);\n";
    out << "\t SIGNAL\taddsub_carry\t:\tSTD_LOGIC_VECTOR(" << w << " DOWNTO 0);\n";
    out << "\t SIGNAL\taddsub_op, addsub_ovf\t:\tSTD_LOGIC;\n";
    for (int k = 0; k < pipeline(); ++k)
        out << "\t SIGNAL\taddsub_pipe" << k << "\t:\tSTD_LOGIC_VECTOR(" << w + 1 << " DOWNTO 0)" << tzl_vhdl_power_up(true);
}

void TZL_LPM_ADD_SUB::dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *level)
{
    // When the writer is another generator, only an instance of this entity is wanted there; the
    // logic itself is written just once, at this generator's own level.
    if (level != this) {
        dump_vhdl_entity_instance(out, level);
        return;
    }
    int w = width();
    int p = pipeline();
    int op = fixed_operation();
    out << "\taddsub_a <= " << (dataa.is_used() ? name_of(dataa) : "(OTHERS => '0')") << ";\n";
    out << "\taddsub_op <= " << (op < 0 ? name_of(add_sub) : op ? "'1'" : "'0'") << ";\n";
    out << "\taddsub_carry(0) <= "
        << (cin.is_used() ? name_of(cin) : cin.is_constant_used_port() ? "'0'" : "NOT addsub_op") << ";\n";
    // Writes a ripple-carry adder using only logic operators on STD_LOGIC, so no arithmetic on
    // vectors is needed. The carry is the majority of the two operand bits and the incoming carry.
    out << "\taddsub_loop : FOR i IN 0 TO " << w - 1 << " GENERATE\n";
    // An unconnected datab still passes through the inversion. At width 4, 9 minus nothing becomes
    // 9 + 15 + 1 = 25: result 9 with carry 1, meaning no borrow.
    out << "\t\taddsub_b(i) <= " << (datab.is_used() ? name_of(datab) + "(i)" : "'0'") << " XOR (NOT addsub_op);\n";
    out << "\t\taddsub_s(i) <= addsub_a(i) XOR addsub_b(i) XOR addsub_carry(i);\n";
    out << "\t\taddsub_carry(i + 1) <= (addsub_a(i) AND addsub_b(i)) OR (addsub_carry(i) AND (addsub_a(i) OR "
           "addsub_b(i)));\n";
    out << "\tEND GENERATE addsub_loop;\n";
    // Same rule as in the Verilog text, but the unsigned case takes the carry from the top of
    // addsub_carry, as addsub_s has no extra bit.
    if (is_signed())
        out << "\taddsub_ovf <= (addsub_a(" << w - 1 << ") XNOR addsub_b(" << w - 1 << ")) AND (addsub_s(" << w - 1
            << ") XOR addsub_a(" << w - 1 << "));\n";
    else
        out << "\taddsub_ovf <= addsub_carry(" << w << ") XNOR addsub_op;\n";
    std::string sum = "addsub_s";
    std::string carry = "addsub_carry(" + std::to_string(w) + ")";
    std::string ovf = "addsub_ovf";
    // The concatenation puts overflow at bit w + 1, carry at bit w and the sum below, matching the
    // slices taken from the last stage.
    if (p > 0) {
        std::string last = "addsub_pipe" + std::to_string(p - 1);
        tzl_write_vhdl_stages(out, stage_controls(clock, clken, aclr),
                              tzl_hdl_pipeline("addsub_pipe", p, w + 2,
                                               "addsub_ovf & addsub_carry(" + std::to_string(w) + ") & addsub_s"));
        sum = last + "(" + std::to_string(w - 1) + " DOWNTO 0)";
        carry = last + "(" + std::to_string(w) + ")";
        ovf = last + "(" + std::to_string(w + 1) + ")";
    }
    if (result.is_used())
        out << "\t" << name_of(result) << " <= " << sum << ";\n";
    if (cout.is_used())
        out << "\t" << name_of(cout) << " <= " << carry << ";\n";
    if (overflow.is_used())
        out << "\t" << name_of(overflow) << " <= " << ovf << ";\n";
}

// ---------------------------------------------------------------------------
// MHDL

bool TZL_LPM_ADD_SUB::dump_mhdl_custom_wires(std::ostream &out, bool header_written)
{
    int w = width();
    // The VARIABLE keyword may appear only once per section, so it is written only if the caller
    // has not done so. The return value is true either way, as the header exists by then.
    if (!header_written)
        out << "VARIABLE\n";
    out << "\taddsub_a[" << w - 1 << "..0]\t:\tNODE;\n";
    out << "\taddsub_b[" << w - 1 << "..0]\t:\tNODE;\n";
    out << "\taddsub_sum[" << w << "..0]\t:\tNODE;\n";
    out << "\taddsub_op\t:\tNODE;\n";
    out << "\taddsub_c\t:\tNODE;\n";
    out << "\taddsub_ovf\t:\tNODE;\n";
    for (int k = 0; k < pipeline(); ++k)
        out << "\taddsub_pipe" << k << "[" << w + 1 << "..0]\t:\tDFFE;\n";
    return true;
}

void TZL_LPM_ADD_SUB::dump_mhdl_custom_output(std::ostream &out, NBL_GENERATOR *)
{
    int w = width();
    int p = pipeline();
    int op = fixed_operation();
    // Adds the group brackets only for a port with a positive width; a scalar port is written by
    // its bare name.
    auto group = [](NBL_PORT &port) { return name_of(port) + (port.get_width() > 0 ? "[]" : ""); };
    out << "\taddsub_a[] = " << (dataa.is_used() ? group(dataa) : "B\"" + zeros(w) + "\"") << ";\n";
    out << "\taddsub_op = " << (op < 0 ? name_of(add_sub) : op ? "VCC" : "GND") << ";\n";
    // The single inverted addsub_op node is applied to every bit of the group, with the same
    // effect as the replication in the Verilog text.
    out << "\taddsub_b[] = " << (datab.is_used() ? group(datab) : "B\"" + zeros(w) + "\"") << " $ !addsub_op;\n";
    out << "\taddsub_c = " << (cin.is_used() ? name_of(cin) : cin.is_constant_used_port() ? "GND" : "!addsub_op")
        << ";\n";
    out << "\taddsub_sum[] = (GND, addsub_a[]) + (GND, addsub_b[]) + (B\"" << zeros(w) << "\", addsub_c);\n";
    if (is_signed())
        out << "\taddsub_ovf = !(addsub_a[" << w - 1 << "] $ addsub_b[" << w - 1 << "]) & (addsub_sum[" << w - 1
            << "] $ addsub_a[" << w - 1 << "]);\n";
    else
        out << "\taddsub_ovf = !(addsub_sum[" << w << "] $ addsub_op);\n";
    std::string sum = "addsub_sum[" + std::to_string(w - 1) + "..0]";
    std::string carry = "addsub_sum[" + std::to_string(w) + "]";
    std::string ovf = "addsub_ovf";
    // Stages are declared as DFFE, so values are read through the .q suffix, both between stages
    // and in the final slices.
    if (p > 0) {
        tzl_write_mhdl_stages(out, stage_controls(clock, clken, aclr),
                              tzl_hdl_pipeline("addsub_pipe", p, w + 2, "(addsub_ovf, addsub_sum[])", "[].q"));
        std::string last = "addsub_pipe" + std::to_string(p - 1);
        sum = last + "[" + std::to_string(w - 1) + "..0].q";
        carry = last + "[" + std::to_string(w) + "].q";
        ovf = last + "[" + std::to_string(w + 1) + "].q";
    }
    if (result.is_used())
        out << "\t" << group(result) << " = " << sum << ";\n";
    if (cout.is_used())
        out << "\t" << name_of(cout) << " = " << carry << ";\n";
    if (overflow.is_used())
        out << "\t" << name_of(overflow) << " = " << ovf << ";\n";
}

// ---------------------------------------------------------------------------
// Simulation model: the values the outputs settle to while the inputs hold;
// a pipeline only delays them. An undefined input bit makes every output
// undefined.

bool TZL_LPM_ADD_SUB::evaluate_model(NBL_SIMULATOR *simulator)
{
    // Without a valid width there is nothing to compute: the outputs are left untouched and the
    // call still reports success.
    int w = width();
    if (w < 1)
        return true;
    unsigned wide = static_cast<unsigned>(w) + 1;
    // A port that is not used yields the fallback without asking the simulator; a used one is
    // brought to the width the arithmetic expects.
    auto read = [&](NBL_PORT_INPUT &port, unsigned fallback, unsigned bits) {
        if (!port.is_used())
            return MLIB_UINTEGER(fallback, bits);
        MLIB_UINTEGER value = simulator->get_port_value(port.get_name());
        value.bitwidth(bits);
        return value;
    };
    int fixed = fixed_operation();
    MLIB_UINTEGER op = fixed < 0 ? read(add_sub, 1, 1) : MLIB_UINTEGER(static_cast<unsigned>(fixed), 1);
    MLIB_UINTEGER a = read(dataa, 0, static_cast<unsigned>(w));
    MLIB_UINTEGER b = read(datab, 0, static_cast<unsigned>(w));
    // Same three cases as the carry in the generated text; here op ^ 1 is the inverse of op. An
    // undefined op therefore makes this carry undefined too.
    MLIB_UINTEGER c = cin.is_used()                  ? read(cin, 0, 1)
                      : cin.is_constant_used_port() ? MLIB_UINTEGER(0, 1)
                                                    : op ^ MLIB_UINTEGER(1, 1);
    // Tested before any single bit is read as 0 or 1. All three outputs are set, whether or not
    // their ports are used.
    if (op.has_x() || a.has_x() || b.has_x() || c.has_x()) {
        simulator->set_port_value(result.get_name(), undefined(w));
        simulator->set_port_value(cout.get_name(), undefined(1));
        simulator->set_port_value(overflow.get_name(), undefined(1));
        return true;
    }
    // Must happen while b is still w bits wide: inverting after widening would also set bit w and
    // corrupt the carry. For 3 - 9 at width 4, ~9 is 6 and 3 + 6 + 1 = 10, so carry is 0 and a
    // borrow is reported.
    if (op.bit(0) == 0)
        b = ~b;
    // All terms are widened to w + 1 bits before adding, which is enough for the largest total: at
    // width 4, 15 + 15 + 1 = 31 fits in five bits.
    MLIB_UINTEGER sum = a;
    sum.bitwidth(wide);
    MLIB_UINTEGER addend = b;
    addend.bitwidth(wide);
    sum += addend;
    MLIB_UINTEGER carry_in = c;
    carry_in.bitwidth(wide);
    sum += carry_in;
    unsigned top = static_cast<unsigned>(w) - 1;
    unsigned carry = sum.bit(static_cast<unsigned>(w));
    unsigned ovf;
    // Here b is the inverted operand when subtracting. Signed 7 - 15 at width 4 means 7 - (-1): b
    // becomes 0, the sum is 8, and its sign bit differs from the two clear ones, so ovf is 1. In
    // the unsigned case a carry equal to op means a carry while adding or a borrow while
    // subtracting.
    if (is_signed())
        ovf = (a.bit(top) == b.bit(top) && sum.bit(top) != a.bit(top)) ? 1 : 0;
    else
        ovf = carry == op.bit(0) ? 1 : 0;
    // The carry was already read from sum, so trimming this copy back to w bits loses nothing.
    MLIB_UINTEGER low = sum;
    low.bitwidth(static_cast<unsigned>(w));
    simulator->set_port_value(result.get_name(), low);
    simulator->set_port_value(cout.get_name(), MLIB_UINTEGER(carry, 1));
    simulator->set_port_value(overflow.get_name(), MLIB_UINTEGER(ovf, 1));
    return true;
}
