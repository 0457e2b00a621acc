// Behavioural comparator text in Verilog, VHDL and MHDL, written through the
// custom output hooks into the comparator's own module or into its parent.
//
// Signed operands are compared as unsigned numbers after their most
// significant bits are inverted. Each output is delayed by LPM_PIPELINE
// clocks: one input register stage when the pipeline is 2 or more, and a
// register chain per used output.
#include <sstream>
#include <string>
#include <vector>

#include "nbl_slices.h"
#include "tzl_lpm_compare.h"

namespace {

std::string num(int value) { return std::to_string(value); }

// Wire name of a port: its source name in wire form.
std::string wire_name(NBL_PORT &port) { return port.get_source_name(true); }

}  // namespace

// The strict less-than result is needed by alb itself and by aleb, which is written as less-than
// OR equal.
bool TZL_LPM_COMPARE::computes_less_than() { return alb.is_used() || aleb.is_used(); }

// Greater-than is a fallback: it gets its own comparison only when no used output already asks for
// less-than, so the two are never both computed. With agb and alb used, agb is derived from
// less-than and equal instead. The three language writers rely on this when they choose a formula
// for agb and ageb.
bool TZL_LPM_COMPARE::computes_greater_than()
{
    return (agb.is_used() || ageb.is_used()) && !computes_less_than();
}

// Equality is computed for each output whose formula reads it: aeb, aneb and aleb directly, ageb
// when it becomes greater-than OR equal, and agb when it becomes neither less nor equal. Examples:
// agb alone needs only greater-than; agb with alb needs less-than and equal; ageb with alb needs
// only less-than, as ageb is then its inverse. These conditions must stay in step with the value
// formulas in the custom output methods, or the text would read a result that is not declared.
bool TZL_LPM_COMPARE::computes_equal()
{
    // The last term holds only when less-than is computed, since a used agb without less-than
    // makes computes_greater_than() true.
    return aeb.is_used() || aneb.is_used() || aleb.is_used() || (ageb.is_used() && !computes_less_than()) ||
           (agb.is_used() && !computes_greater_than());
}

namespace {

// The pieces every language shares: widths, names and the port orders.
struct COMPARE_TEXT {
    // Held by reference, so this helper is meant to live no longer than the method that builds it.
    TZL_LPM_COMPARE &g;
    int w;
    int n;  // pipeline; a negative value reads as 0
    // Also the declared width of the _reg_D and _reg_Q vectors, so it stays at least 1 even when
    // there is no pipeline.
    int r;  // register chain length of each output
    bool sign;
    // True when the text goes into the parent's module, where the ports are plain wires that this
    // text must declare and drive itself.
    bool parent;

    explicit COMPARE_TEXT(TZL_LPM_COMPARE &gen, bool has_parent, bool is_signed)
        : g(gen), w(gen.LPM_WIDTH.get_value(true)), n(gen.LPM_PIPELINE.get_value(true)), r(1), sign(is_signed),
          parent(has_parent)
    {
        if (n < 0)
            n = 0;
        // From three clocks up, one clock is spent on the input registers and the rest on the
        // output chain: a pipeline of 5 gives a chain of 4. Pipelines of 1 and 2 both have a
        // single output register; 2 adds the input stage to it.
        r = n >= 3 ? n - 1 : 1;
    }

    // Internal signal names are built from s(), which is in wire form in both cases. References to
    // the port itself use t(), which takes the wire form only inside a parent. Inside a parent the
    // two therefore give the same name.
    std::string s(NBL_PORT &port) { return wire_name(port); }
    std::string t(NBL_PORT &port) { return port.get_source_name(parent); }
    // What the comparison reads of a data input: its register, its inverted
    // copy (signed operands), or the input itself.
    std::string operand(NBL_PORT &port) { return n > 1 ? s(port) + "_reg_Q" : sign ? t(port) + "_int" : t(port); }

    // Element order of the ports (names compared without regard to case).
    std::vector<NBL_PORT *> element_order()
    {
        // Used and unused ports are both listed; the callers skip the unused ones.
        return {&g.aclr, &g.aeb, &g.agb, &g.ageb, &g.alb, &g.aleb, &g.aneb, &g.clken, &g.clock, &g.dataa, &g.datab};
    }
    // Keeps the ports of the given list that are used, in the order given. The callers pass
    // different orders for different blocks, which affects only the sequence of the written lines.
    std::vector<NBL_PORT_OUTPUT *> outputs(std::initializer_list<NBL_PORT_OUTPUT *> order)
    {
        std::vector<NBL_PORT_OUTPUT *> used;
        for (NBL_PORT_OUTPUT *port : order)
            if (port->is_used())
                used.push_back(port);
        return used;
    }
    // Data inputs the text drives with their default value.
    bool tied_off(NBL_PORT_INPUT &port) { return !port.is_used() && !port.is_constant_used_port(); }
    // The inputs of a comparator inside a parent, in element order.
    std::vector<NBL_PORT_INPUT *> used_inputs()
    {
        std::vector<NBL_PORT_INPUT *> used;
        for (NBL_PORT_INPUT *port : {&g.aclr, &g.clken, &g.clock, &g.dataa, &g.datab})
            if (port->is_used())
                used.push_back(port);
        return used;
    }
};

// An assignment of several items: "\tassign\n", items separated by ",\n",
// closed by ";\n"; nothing when it has no item.
class VERILOG_ASSIGN {
public:
    explicit VERILOG_ASSIGN(std::ostream &out) : m_out(out) {}
    // The first item opens the statement and later ones only add a comma, so nothing else may be
    // written to the stream between the first item and close().
    void item(const std::string &text)
    {
        m_out << (m_first ? "\tassign\n" : ",\n") << "\t\t" << text;
        m_first = false;
    }
    // Resetting the flag lets one object write several separate statements, as the Verilog output
    // does for the output values, the register chain and the parent's inputs.
    void close()
    {
        if (!m_first)
            m_out << ";\n";
        m_first = true;
    }

private:
    std::ostream &m_out;
    bool m_first = true;
};

}  // namespace

// ---------------------------------------------------------------------------
// Verilog

void TZL_LPM_COMPARE::dump_verilog_compare_equation(std::ostream &out, const std::string &port_name)
{
    COMPARE_TEXT c(*this, m_parent != nullptr, is_signed());
    std::string a = c.operand(dataa);
    std::string b = c.operand(datab);
    NBL_PORT &result = port(port_name.c_str());
    const char *op = nbl_equal_nocase(port_name, "aeb") ? " == " : nbl_equal_nocase(port_name, "alb") ? " < " : " > ";
    std::string name = c.s(result) + "_int";
    out << "\t\tif (" << a << op << b << ") \n\t\t\tbegin\n\t\t\t\t" << name << " = 1'b1;\n"
        << "\t\t\tend\n\t\telse\n\t\t\tbegin\n\t\t\t\t" << name << " = 1'b0;\n\t\t\tend\n";
}

// Declares what dump_verilog_custom_output assigns, so its conditions mirror that method's. The
// _int results are of type reg because an always block assigns them.
void TZL_LPM_COMPARE::dump_verilog_custom_wires(std::ostream &out)
{
    // An array whose slices exist is written slice by slice.
    if (nbl_for_each_slice(*this, [&](NBL_GENERATOR &slice) { slice.dump_verilog_custom_wires(out); }))
        return;
    if (!any_output_used())
        return;
    COMPARE_TEXT c(*this, m_parent != nullptr, is_signed());
    if (computes_equal())
        out << "\treg\t" << c.s(aeb) << "_int;\n";
    if (computes_less_than())
        out << "\treg\t" << c.s(alb) << "_int;\n";
    if (computes_greater_than())
        out << "\treg\t" << c.s(agb) << "_int;\n";
    // Inside a parent the used ports need wires of their own. In the comparator's own module only
    // the tied-off data inputs need one.
    if (c.parent) {
        for (NBL_PORT *p : c.element_order()) {
            if (!p->is_used())
                continue;
            // A width of 0 marks a scalar port, declared without a range; a width of 1 still gives
            // the vector [0:0].
            int width = p->get_width();
            out << "\twire\t" << (width > 0 ? "[" + num(width - 1) + ":0]\t" : "") << c.s(*p) << ";\n";
        }
    } else {
        for (NBL_PORT_INPUT *p : {&dataa, &datab})
            if (c.tied_off(*p))
                out << "\twire\t[" << p->get_width() - 1 << ":0]\t" << p->get_name() << ";\n";
    }
    // The D side is a wire because continuous assignments drive it, and the Q side is a reg
    // because the clocked block does. Both have one bit per stage of the output chain.
    if (c.n > 0)
        for (NBL_PORT_OUTPUT *p : c.outputs({&aeb, &agb, &ageb, &alb, &aleb, &aneb}))
            out << "\twire\t[" << c.r - 1 << ":0]\t" << c.s(*p) << "_reg_D;\n"
                << "\treg\t[" << c.r - 1 << ":0]\t" << c.s(*p) << "_reg_Q;\n";
    // The two cases exclude each other: with input registers the inversion happens on loading, so
    // the _int wires exist only for signed operands in a pipeline below 2.
    if (c.n > 1)
        out << "\treg\t[" << c.w - 1 << ":0]\t" << c.s(dataa) << "_reg_Q;\n"
            << "\treg\t[" << c.w - 1 << ":0]\t" << c.s(datab) << "_reg_Q;\n";
    else if (c.sign)
        out << "\twire\t[" << c.w - 1 << ":0]\t" << c.t(dataa) << "_int;\n"
            << "\twire\t[" << c.w - 1 << ":0]\t" << c.t(datab) << "_int;\n";
}

void TZL_LPM_COMPARE::dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *writer)
{
    // The writer writes the slices of an array themselves.
    if (is_master_array() || nbl_refuse_whole_array(*this, "Verilog"))
        return;
    if (!any_output_used())
        return;
    COMPARE_TEXT c(*this, m_parent != nullptr, is_signed());
    int w = c.w;
    // The bits below the sign bit. A width of 1 has none, and the range would run down to [-1:0],
    // so nothing is appended.
    auto low = [&](NBL_PORT &p) { return w > 1 ? ", " + c.t(p) + "[" + num(w - 2) + ":0]" : std::string(); };
    // Top bit inverted, remaining bits unchanged, joined by concatenation: for a width of 8 the
    // text is {~dataa[7:7], dataa[6:0]}.
    auto inverted = [&](NBL_PORT &p) {
        return "{~" + c.t(p) + "[" + num(w - 1) + ":" + num(w - 1) + "]" + low(p) + "}";
    };
    // Placing the clear in the event list makes it asynchronous. When aclr is unused the string is
    // empty and the blocks are sensitive to the clock alone.
    std::string clear = aclr.is_used() ? " or posedge " + c.t(aclr) : "";

    for (NBL_PORT_INPUT *p : {&dataa, &datab})
        if (c.tied_off(*p))
            out << "\tassign\n\t\t" << c.t(*p) << " = " << p->get_width() << "'b" << p->get_default_value() << ";\n";
    if (c.sign && c.n < 2)
        out << "\tassign\n\t\t" << c.t(dataa) << "_int = " << inverted(dataa) << ",\n\t\t" << c.t(datab)
            << "_int = " << inverted(datab) << ";\n";

    std::string a = c.operand(dataa);
    std::string b = c.operand(datab);
    // A combinational block, sensitive to both operands. Each computed result gets a value in both
    // branches of its if, so no latch arises.
    out << "\talways @(" << a << " or " << b << ")\n\tbegin\n";
    if (computes_equal())
        dump_verilog_compare_equation(out, aeb.get_name());
    if (computes_less_than())
        dump_verilog_compare_equation(out, alb.get_name());
    if (computes_greater_than())
        dump_verilog_compare_equation(out, agb.get_name());
    out << "\tend\n";

    // The input register stage. The initial block sits between translate_off and translate_on, so
    // it sets the start value for simulation only.
    if (c.n >= 2) {
        out << "\t//synopsys translate_off\n\tinitial\n\t\tbegin\n"
            << "\t\t\t" << c.s(dataa) << "_reg_Q = 0;\n"
            << "\t\t\t" << c.s(datab) << "_reg_Q = 0;\n"
            << "\t\tend\n\t//synopsys translate_on\n";
        out << "\talways @(posedge " << c.t(clock) << clear << ")\n";
        // The clear is tested first and the load follows its else, so aclr takes effect even when
        // clken is low.
        if (aclr.is_used())
            out << "\t\tif (" << c.t(aclr) << " == 1'b1) \n\t\t\tbegin\n"
                << "\t\t\t\t" << c.s(dataa) << "_reg_Q <= " << w << "'b0;\n"
                << "\t\t\t\t" << c.s(datab) << "_reg_Q <= " << w << "'b0;\n"
                << "\t\t\tend\n\t\telse ";
        if (clken.is_used())
            out << "\n\t\tif (" << c.t(clken) << " == 1'b1)\n";
        // The sign bit is inverted on the way into the register, so the comparison can read the
        // register output directly.
        auto load = [&](NBL_PORT &p) { return (c.sign ? "{ ~" + c.t(p) + "[" + num(w - 1) + ":" + num(w - 1) + "]" + low(p) + "}" : c.t(p)) + ";\n"; };
        out << "\t\t\tbegin\n"
            << "\t\t\t\t" << c.s(dataa) << "_reg_Q <= " << load(dataa)
            << "\t\t\t\t" << c.s(datab) << "_reg_Q <= " << load(datab) << "\t\t\tend\n";
    }

    // These names are built whether or not the result is computed; the formulas below use only
    // those that the computes_ methods report as needed.
    std::string eq = c.s(aeb) + "_int";
    std::string lt = c.s(alb) + "_int";
    std::string gt = c.s(agb) + "_int";
    bool greater = computes_greater_than();
    // The last bit of the chain. A pipeline of 4 has the bits 0 to 2 and reads bit 2; pipelines of
    // 1 and 2 read bit 0. Part of the port's delay would be lost if this index and the chain
    // length disagreed.
    std::string tap = c.n >= 3 ? "_reg_Q[" + num(c.n - 2) + ":" + num(c.n - 2) + "]" : "_reg_Q[0:0]";
    VERILOG_ASSIGN assign(out);
    // If agb is used and greater-than is not computed, less-than must be, so agb can be taken as
    // neither equal nor less. In the same way ageb falls back to the inverse of less-than.
    for (NBL_PORT_OUTPUT *p : c.outputs({&aeb, &alb, &agb, &aleb, &ageb, &aneb})) {
        std::string value;
        if (p == &aeb)
            value = eq;
        else if (p == &alb)
            value = lt;
        else if (p == &agb)
            value = greater ? gt : "~" + eq + " & ~" + lt;
        else if (p == &aleb)
            value = lt + " | " + eq;
        else if (p == &ageb)
            value = greater ? gt + " | " + eq : "!" + lt;
        else
            value = "~" + eq;
        // With a pipeline the value enters the chain at bit 0 and the port reads the last stage;
        // without one the value drives the port directly.
        std::string target = c.n > 0 ? c.s(*p) + "_reg_D[0:0]" : c.t(*p);
        assign.item(target + " = " + value);
        if (c.n > 0)
            assign.item(c.t(*p) + " = " + c.s(*p) + tap);
    }
    // Ends the statement before the clocked block is written, as the two cannot be mixed.
    assign.close();

    // All stages of a chain are clocked together as one vector, from _reg_D to _reg_Q. The
    // shifting comes from the assignments written afterwards, which feed each stage from the one
    // before.
    if (c.n >= 1) {
        out << "\t//synopsys translate_off\n\tinitial\n\t\tbegin\n";
        for (NBL_PORT_OUTPUT *p : c.outputs({&aeb, &aleb, &ageb, &alb, &agb, &aneb}))
            out << "\t\t\t" << c.s(*p) << "_reg_Q = 0;\n";
        out << "\t\tend\n\t//synopsys translate_on\n";
        out << "\talways @(posedge " << c.t(clock) << clear << ")\n";
        std::vector<NBL_PORT_OUTPUT *> chain = c.outputs({&aeb, &alb, &agb, &aleb, &ageb, &aneb});
        if (aclr.is_used()) {
            out << "\t\tif (" << c.t(aclr) << " == 1'b1) \n\t\t\tbegin\n";
            for (NBL_PORT_OUTPUT *p : chain)
                out << "\t\t\t\t" << c.s(*p) << "_reg_Q <= 1'b0;\n";
            out << "\t\t\tend\n\t\telse ";
        }
        if (clken.is_used())
            out << "\n\t\tif (" << c.t(clken) << " == 1'b1)\n";
        out << "\t\t\tbegin\n";
        for (NBL_PORT_OUTPUT *p : chain)
            out << "\t\t\t\t" << c.s(*p) << "_reg_Q <= " << c.s(*p) << "_reg_D;\n";
        out << "\t\t\tend\n";
    }

    // Connects the stages: for a pipeline of 4, D[1] takes Q[0] and D[2] takes Q[1]. D[0] is
    // already driven by the comparison value, so the loop starts at 1 to avoid a second driver.
    if (c.n >= 3) {
        for (int i = 1; i <= c.n - 2; ++i)
            for (NBL_PORT_OUTPUT *p : c.outputs({&aeb, &aleb, &aneb, &ageb, &alb, &agb}))
                assign.item(c.s(*p) + "_reg_D[" + num(i) + ":" + num(i) + "] = " + c.s(*p) + "_reg_Q[" +
                            num(i - 1) + ":" + num(i - 1) + "]");
        assign.close();
    }

    // In the comparator's own module the inputs are ports and arrive from outside. Only inside a
    // parent must their wires be driven here.
    if (!c.parent)
        return;
    for (NBL_PORT_INPUT *p : c.used_inputs()) {
        // The driver writes its description to a stream while an assignment item takes a string,
        // so the text is collected here first.
        std::ostringstream source;
        // A one-bit input is written as a one-bit constant.
        int width = p->get_width() > 0 ? p->get_width() : 1;
        // A driving port takes precedence, then a constant, and the port's default value is used
        // when there is neither.
        if (p->get_driver())
            p->get_driver()->dump_port_description(source, writer, false, nullptr);
        else if (p->is_driven_by_constant())
            source << width << "'b" << p->constant_driving_value();
        else
            source << width << "'b" << p->get_default_value();
        assign.item(c.s(*p) + " = " + source.str());
    }
    assign.close();
}

// ---------------------------------------------------------------------------
// VHDL

void TZL_LPM_COMPARE::dump_vhdl_compare_equation(std::ostream &out, const std::string &port_name)
{
    COMPARE_TEXT c(*this, m_parent != nullptr, is_signed());
    std::string a = c.operand(dataa);
    std::string b = c.operand(datab);
    NBL_PORT &result = port(port_name.c_str());
    const char *op = nbl_equal_nocase(port_name, "aeb") ? " = " : nbl_equal_nocase(port_name, "alb") ? " < " : " > ";
    std::string name = c.s(result) + "_int";
    out << "\t\tIF (unsigned(" << a << ")" << op << "unsigned(" << b << ")) THEN\n\t\t\t" << name << " <= '1';\n"
        << "\t\tELSE\n\t\t\t" << name << " <= '0';\n\t\tEND IF;\n";
}

void TZL_LPM_COMPARE::dump_vhdl_custom_wires(std::ostream &out)
{
    if (!any_output_used())
        return;
    COMPARE_TEXT c(*this, m_parent != nullptr, is_signed());
    // Completes a register declaration that was left without its semicolon. The initial value lies
    // between the translate_off and translate_on marks, while the semicolon comes after them, so
    // the declaration stays complete when a synthesis tool skips the value.
    const std::string init = "\t --synopsys translate_off\n\t\t:= (OTHERS => '0')\n\t --synopsys translate_on\n\t ;\n";
    if (computes_equal())
        out << "\t SIGNAL  " << c.s(aeb) << "_int\t:\tSTD_LOGIC;\n";
    if (computes_less_than())
        out << "\t SIGNAL  " << c.s(alb) << "_int\t:\tSTD_LOGIC;\n";
    if (computes_greater_than())
        out << "\t SIGNAL  " << c.s(agb) << "_int\t:\tSTD_LOGIC;\n";
    if (c.parent) {
        for (NBL_PORT *p : c.element_order()) {
            if (!p->is_used())
                continue;
            // A width of 0 gives a plain STD_LOGIC, but a width of 1 gives STD_LOGIC_VECTOR(0
            // DOWNTO 0). These are different types in VHDL, and the input assignments at the end
            // of dump_vhdl_custom_output depend on the distinction.
            int width = p->get_width();
            out << "\t SIGNAL  " << c.s(*p) << "\t:\tSTD_LOGIC"
                << (width > 0 ? "_VECTOR(" + num(width - 1) + " DOWNTO 0)\t" : "") << ";\n";
        }
    } else {
        for (NBL_PORT_INPUT *p : {&dataa, &datab})
            if (c.tied_off(*p))
                out << "\t SIGNAL  " << p->get_name() << "\t:\tSTD_LOGIC_VECTOR(" << p->get_width() - 1
                    << " DOWNTO 0);\n";
    }
    if (c.n > 0)
        for (NBL_PORT_OUTPUT *p : c.outputs({&aeb, &agb, &ageb, &alb, &aleb, &aneb}))
            out << "\t SIGNAL  " << c.s(*p) << "_reg_D\t:\tSTD_LOGIC_VECTOR(" << c.r - 1 << " DOWNTO 0);\n"
                << "\t SIGNAL  " << c.s(*p) << "_reg_Q\t:\tSTD_LOGIC_VECTOR(" << c.r - 1 << " DOWNTO 0)\n"
                << init;
    // Matches operand(): inverted copies for signed operands without an input stage, registers
    // from a pipeline of 2 up.
    if (c.n < 2 && c.sign)
        out << "\t SIGNAL  " << c.t(dataa) << "_int\t:\tSTD_LOGIC_VECTOR(" << c.w - 1 << " DOWNTO 0);\n"
            << "\t SIGNAL  " << c.t(datab) << "_int\t:\tSTD_LOGIC_VECTOR(" << c.w - 1 << " DOWNTO 0);\n";
    else if (c.n >= 2)
        out << "\t SIGNAL  " << c.s(dataa) << "_reg_Q\t:\tSTD_LOGIC_VECTOR(" << c.w - 1 << " DOWNTO 0)\n"
            << init << "\t SIGNAL  " << c.s(datab) << "_reg_Q\t:\tSTD_LOGIC_VECTOR(" << c.w - 1 << " DOWNTO 0)\n"
            << init;
}

void TZL_LPM_COMPARE::dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer)
{
    if (nbl_refuse_slice_connections(*this, "VHDL") || nbl_refuse_whole_array(*this, "VHDL"))
        return;
    if (!any_output_used())
        return;
    COMPARE_TEXT c(*this, m_parent != nullptr, is_signed());
    int w = c.w;
    // The top bit is written as a one-element slice, since NOT then yields a vector that can be
    // joined to the low bits. A width of 8 gives ( NOT dataa(7 DOWNTO 7) & dataa(6 DOWNTO 0)); a
    // width of 1 has no low part.
    auto inverted = [&](NBL_PORT &p) {
        std::string low = w > 1 ? " & " + c.t(p) + "(" + num(w - 2) + " DOWNTO 0)" : "";
        return "( NOT " + c.t(p) + "(" + num(w - 1) + " DOWNTO " + num(w - 1) + ")" + low + ")";
    };
    // An asynchronous clear must wake the process, so aclr joins the clock in the sensitivity list
    // when it is used.
    std::string sens = aclr.is_used() ? c.t(clock) + ", " + c.t(aclr) : c.t(clock);

    for (NBL_PORT_INPUT *p : {&dataa, &datab})
        if (c.tied_off(*p))
            out << "\t" << c.t(*p) << " <= (OTHERS => '" << p->get_default_value() << "');\n";
    if (c.sign && c.n < 2)
        out << "\t" << c.t(dataa) << "_int <= " << inverted(dataa) << ";\n\t" << c.t(datab)
            << "_int <= " << inverted(datab) << ";\n";

    std::string a = c.operand(dataa);
    std::string b = c.operand(datab);
    // The process must list both operands, or a change of one would not renew the results in
    // simulation.
    out << "\tPROCESS (" << a << ", " << b << ")\n\tBEGIN\n";
    if (computes_equal())
        dump_vhdl_compare_equation(out, aeb.get_name());
    if (computes_less_than())
        dump_vhdl_compare_equation(out, alb.get_name());
    if (computes_greater_than())
        dump_vhdl_compare_equation(out, agb.get_name());
    out << "\tEND PROCESS;\n";

    if (c.n >= 2) {
        out << "\tPROCESS (" << sens << ")\n\tBEGIN\n\t\t";
        // The branch ends in ELS so that the IF written next turns it into ELSIF. Without aclr the
        // same text starts a plain IF, and one END IF closes either form.
        if (aclr.is_used())
            out << "IF (" << c.t(aclr) << " = '1') THEN\n"
                << "\t\t\t" << c.s(dataa) << "_reg_Q <= (OTHERS => '0');\n"
                << "\t\t\t" << c.s(datab) << "_reg_Q <= (OTHERS => '0');\n\t\tELS";
        out << "IF (" << c.t(clock) << " = '1' AND " << c.t(clock) << "'event) THEN";
        // The enable opens a second IF inside the clock edge, which needs its own END IF under the
        // same condition below.
        if (clken.is_used())
            out << "\n\t\t\tIF (" << c.t(clken) << " = '1') THEN ";
        out << "\n";
        for (NBL_PORT_INPUT *p : {&dataa, &datab}) {
            if (clken.is_used())
                out << "\t";
            out << "\t\t\t" << c.s(*p) << "_reg_Q <= " << (c.sign ? inverted(*p) : c.t(*p)) << ";\n";
        }
        if (clken.is_used())
            out << "\t\t\tEND IF;\n";
        out << "\t\tEND IF;\n\tEND PROCESS;\n";
    }

    std::string eq = c.s(aeb) + "_int";
    std::string lt = c.s(alb) + "_int";
    std::string gt = c.s(agb) + "_int";
    bool greater = computes_greater_than();
    // Unlike the Verilog counterpart, this text includes the closing semicolon and line end. A
    // pipeline of 5 reads element 3, the last of four stages.
    std::string tap = c.n >= 3 ? "_reg_Q(" + num(c.n - 2) + ");\n" : "_reg_Q(0);\n";
    for (NBL_PORT_OUTPUT *p : c.outputs({&aeb, &alb, &agb, &aleb, &ageb, &aneb})) {
        std::string value;
        if (p == &aeb)
            value = eq;
        else if (p == &alb)
            value = lt;
        else if (p == &agb)
            value = greater ? gt : "NOT " + lt + " AND NOT " + eq;
        else if (p == &aleb)
            value = lt + " OR " + eq;
        else if (p == &ageb)
            value = greater ? gt + " OR " + eq : "NOT " + lt;
        else
            value = "NOT " + eq;
        // The _reg_D(0) element takes the value when there is a pipeline; otherwise the port gets
        // it directly.
        out << "\t" << (c.n > 0 ? c.s(*p) + "_reg_D(0)" : c.t(*p)) << " <= " << value << ";\n";
        if (c.n > 0)
            out << "\t" << c.t(*p) << " <= " << c.s(*p) << tap;
    }

    // The output chain, registered as whole vectors with the same ELS and enable nesting as the
    // input stage.
    if (c.n >= 1) {
        std::vector<NBL_PORT_OUTPUT *> chain = c.outputs({&aeb, &alb, &agb, &aleb, &ageb, &aneb});
        out << "\tPROCESS (" << sens << ")\n\tBEGIN\n\t\t";
        if (aclr.is_used()) {
            out << "IF (" << c.t(aclr) << " = '1') THEN\n";
            for (NBL_PORT_OUTPUT *p : chain)
                out << "\t\t\t" << c.s(*p) << "_reg_Q <= (OTHERS => '0');\n";
            out << "\t\tELS";
        }
        out << "IF (" << c.t(clock) << " = '1' AND " << c.t(clock) << "'event) THEN";
        if (clken.is_used())
            out << "\n\t\t\tIF (" << c.t(clken) << " = '1') THEN ";
        out << "\n";
        for (NBL_PORT_OUTPUT *p : chain)
            out << "\t\t\t\t" << c.s(*p) << "_reg_Q <= " << c.s(*p) << "_reg_D;\n";
        if (clken.is_used())
            out << "\t\t\tEND IF;\n";
        out << "\t\tEND IF;\n\tEND PROCESS;\n";
    }

    // Each later stage takes the previous one. Element 0 is left out because the comparison value
    // drives it.
    if (c.n >= 3)
        for (int i = 1; i <= c.n - 2; ++i)
            for (NBL_PORT_OUTPUT *p : c.outputs({&aeb, &agb, &alb, &aleb, &aneb, &ageb}))
                out << "\t" << c.s(*p) << "_reg_D(" << i << ") <= " << c.s(*p) << "_reg_Q(" << i - 1 << ");\n";

    if (!c.parent)
        return;
    for (NBL_PORT_INPUT *p : c.used_inputs()) {
        int width = p->get_width();
        out << "\t" << c.s(*p);
        if (NBL_PORT *driver = p->get_driver()) {
            // A one-bit wire is declared as a vector of one element, so a range port's description
            // is assigned to element 0 rather than to the whole vector.
            if (width == 1 && driver->is_range_port())
                out << "(0)";
            out << " <= ";
            driver->dump_port_description(out, writer, false, nullptr);
        } else if (p->is_driven_by_constant()) {
            // VHDL writes vector values in double quotes and a single STD_LOGIC in single quotes,
            // so the choice follows the declared type. A width of 1 is a vector here.
            const char *quote = width > 0 ? "\"" : "'";
            out << " <= " << quote << p->constant_driving_value() << quote;
        } else if (width > 0) {
            out << " <= (OTHERS => '" << p->get_default_value() << "')";
        } else {
            // A single-bit signal takes a character literal, not an aggregate.
            out << " <= '" << p->get_default_value() << "'";
        }
        out << ";\n";
    }
}

// ---------------------------------------------------------------------------
// MHDL

namespace {

// The default value as MHDL text: a binary literal with the digit repeated for wider ports,
// otherwise VCC or GND. A width of 4 with default 0 gives B"0000". A default other than 1 is
// written as 0.
std::string mhdl_default(NBL_PORT_INPUT &port)
{
    int width = port.get_width();
    char digit = port.get_default_value() == 1 ? '1' : '0';
    if (width > 1)
        return "B\"" + std::string(static_cast<size_t>(width), digit) + "\"";
    return digit == '1' ? "VCC" : "GND";
}

}  // namespace

void TZL_LPM_COMPARE::dump_mhdl_compare_equation(std::ostream &out, const std::string &port_name)
{
    COMPARE_TEXT c(*this, m_parent != nullptr, is_signed());
    std::string e = get_mhdl_port_extension();
    // Plays the part of COMPARE_TEXT::operand() for MHDL, where the registers are DFFE primitives
    // read through .q and whole groups are written with [].
    auto operand = [&](NBL_PORT &p) {
        std::string m = e + p.get_name();
        std::string text = c.n > 1 ? m + "_dffe[].q" : c.sign ? m + "_int[]" : m + "[]";
        // A one-bit operand gets a leading 0 and becomes a group of two, which leaves its value
        // unchanged.
        return c.w == 1 ? "(0," + text + ")" : text;
    };
    const char *op = nbl_equal_nocase(port_name, "aeb") ? " == " : nbl_equal_nocase(port_name, "alb") ? " < " : " > ";
    std::string name = e + port(port_name.c_str()).get_name() + "_int";
    out << "\tIF (" << operand(dataa) << op << operand(datab) << ") THEN\n\t\t" << name << " = VCC;\n"
        << "\tELSE\n\t\t" << name << " = GND;\n\tEND IF;\n";
}

// Returns whether the VARIABLE header has been written, so that the section gets it only once.
// Without a used output nothing is written and the caller's flag comes back unchanged; otherwise
// the result is true, as at least one declaration follows the header.
bool TZL_LPM_COMPARE::dump_mhdl_custom_wires(std::ostream &out, bool header_written)
{
    if (!any_output_used())
        return header_written;
    COMPARE_TEXT c(*this, m_parent != nullptr, is_signed());
    std::string e = get_mhdl_port_extension();
    auto m = [&](NBL_PORT &p) { return e + p.get_name(); };
    if (!header_written)
        out << "VARIABLE\n";
    if (computes_equal())
        out << "\t" << m(aeb) << "_int\t:\tWIRE;\n";
    if (computes_less_than())
        out << "\t" << m(alb) << "_int\t:\tWIRE;\n";
    if (computes_greater_than())
        out << "\t" << m(agb) << "_int\t:\tWIRE;\n";
    if (c.parent) {
        for (NBL_PORT *p : c.element_order()) {
            if (!p->is_used())
                continue;
            int width = p->get_width();
            out << "\t" << m(*p) << (width > 0 ? "[" + num(width - 1) + "..0]" : "") << "\t:\tWIRE;\n";
        }
    } else {
        for (NBL_PORT_INPUT *p : {&dataa, &datab})
            if (c.tied_off(*p))
                out << "\t" << p->get_name() << "[" << p->get_width() - 1 << "..0]\t:\tWIRE;\n";
    }
    // One DFFE primitive per stage. Their data, clock, clear and enable are connected in
    // dump_mhdl_custom_output.
    if (c.n > 0)
        for (NBL_PORT_OUTPUT *p : c.outputs({&aeb, &agb, &ageb, &alb, &aleb, &aneb}))
            out << "\t" << m(*p) << "_dffe[" << c.r - 1 << "..0]\t:\tDFFE;\n";
    if (c.n < 2 && c.sign)
        out << "\t" << m(dataa) << "_int[" << c.w - 1 << "..0]\t:\tWIRE;\n"
            << "\t" << m(datab) << "_int[" << c.w - 1 << "..0]\t:\tWIRE;\n";
    else if (c.n >= 2)
        out << "\t" << m(dataa) << "_dffe[" << c.w - 1 << "..0]\t:\tDFFE;\n"
            << "\t" << m(datab) << "_dffe[" << c.w - 1 << "..0]\t:\tDFFE;\n";
    return true;
}

void TZL_LPM_COMPARE::dump_mhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer)
{
    if (nbl_refuse_slice_connections(*this, "MHDL") || nbl_refuse_whole_array(*this, "MHDL"))
        return;
    // Where the Verilog and VHDL writers stay silent, this one leaves an assertion whose condition
    // is always false, so the warning is reported.
    if (!any_output_used()) {
        out << "\tASSERT (0)\n"
            << "\tREPORT \"No output port of the lpm_compare paramodule instantiation is being used\"\n"
            << "\tSEVERITY WARNING;\n";
        return;
    }
    COMPARE_TEXT c(*this, m_parent != nullptr, is_signed());
    int w = c.w;
    std::string e = get_mhdl_port_extension();
    auto m = [&](NBL_PORT &p) { return e + p.get_name(); };
    // The low bits after the inverted sign bit: a range from a width of 3, the single bit [0] for
    // a width of 2, and nothing for a width of 1.
    auto low_a = [&](NBL_PORT &p) {
        return w >= 3 ? " , " + m(p) + "[" + num(w - 2) + "..0]" : w == 2 ? " , " + m(p) + "[0]" : std::string();
    };
    // The returned text already holds the semicolon and line end, so callers must not add them.
    auto inverted = [&](NBL_PORT &p) { return "( !" + m(p) + "[" + num(w - 1) + "]" + low_a(p) + ");\n"; };

    for (NBL_PORT_INPUT *p : {&dataa, &datab})
        if (c.tied_off(*p))
            out << "\t" << m(*p) << "[] = " << mhdl_default(*p) << ";\n";
    if (c.sign && c.n < 2) {
        // Differs from low_a only for a width of 2, where the one low bit is written as the range
        // [0..0].
        std::string low_b = w >= 2 ? " , " + m(datab) + "[" + num(w - 2) + "..0]" : "";
        out << "\t" << m(dataa) << "_int[] = ( !" << m(dataa) << "[" << w - 1 << "]" << low_a(dataa) << ");\n\t"
            << m(datab) << "_int[] = ( !" << m(datab) << "[" << w - 1 << "]" << low_b << ");\n";
    }
    if (computes_equal())
        dump_mhdl_compare_equation(out, aeb.get_name());
    if (computes_less_than())
        dump_mhdl_compare_equation(out, alb.get_name());
    if (computes_greater_than())
        dump_mhdl_compare_equation(out, agb.get_name());

    // The input stage is set up by connecting the register ports one by one, and aclr and clken
    // are connected only when used. The clrn port of a DFFE is active low, so aclr is inverted.
    if (c.n >= 2) {
        if (aclr.is_used())
            out << "\t" << m(dataa) << "_dffe[].clrn = !" << m(aclr) << ";\n"
                << "\t" << m(datab) << "_dffe[].clrn = !" << m(aclr) << ";\n";
        if (clken.is_used())
            out << "\t" << m(dataa) << "_dffe[].ena = " << m(clken) << ";\n"
                << "\t" << m(datab) << "_dffe[].ena = " << m(clken) << ";\n";
        out << "\t" << m(dataa) << "_dffe[].clk = " << m(clock) << ";\n"
            << "\t" << m(datab) << "_dffe[].clk = " << m(clock) << ";\n";
        // Both branches must end the statement: inverted() brings its own semicolon, while the
        // plain group has one added.
        auto source = [&](NBL_PORT &p) { return c.sign ? inverted(p) : m(p) + "[];\n"; };
        out << "\t" << m(dataa) << "_dffe[].d = " << source(dataa) << "\t" << m(datab) << "_dffe[].d = "
            << source(datab);
    }

    std::string eq = m(aeb) + "_int";
    std::string lt = m(alb) + "_int";
    std::string gt = m(agb) + "_int";
    bool greater = computes_greater_than();
    // The same formulas as in the other two languages, with ! for NOT, & for AND and # for OR.
    for (NBL_PORT_OUTPUT *p : c.outputs({&aeb, &alb, &agb, &aneb, &aleb, &ageb})) {
        std::string value;
        if (p == &aeb)
            value = eq;
        else if (p == &alb)
            value = lt;
        else if (p == &agb)
            value = greater ? gt : "!" + lt + " & !" + eq;
        else if (p == &aneb)
            value = "!" + eq;
        else if (p == &aleb)
            value = lt + " # " + eq;
        else
            value = greater ? gt + " # " + eq : "!" + lt;
        out << "\t" << (c.n > 0 ? m(*p) + "_dffe[0].d" : m(*p)) << " = " << value << ";\n";
        // The port reads the last stage: register 2 for a pipeline of 4, register 0 for 1 or 2.
        if (c.n > 0)
            out << "\t" << m(*p) << " = " << m(*p) << "_dffe[" << (c.n >= 3 ? c.n - 2 : 0) << "].q;\n";
    }

    // The empty brackets connect the control signals to all stages of an output's chain at once,
    // so the stages are cleared and enabled together.
    if (c.n >= 1)
        for (NBL_PORT_OUTPUT *p : c.outputs({&aeb, &alb, &agb, &aleb, &ageb, &aneb})) {
            if (aclr.is_used())
                out << "\t" << m(*p) << "_dffe[].clrn = !" << m(aclr) << ";\n";
            if (clken.is_used())
                out << "\t" << m(*p) << "_dffe[].ena = " << m(clken) << ";\n";
            out << "\t" << m(*p) << "_dffe[].clk = " << m(clock) << ";\n";
        }

    // Links stage i to stage i - 1. For a pipeline of 3 this is a single step, from register 0 to
    // register 1.
    if (c.n >= 3)
        for (int i = 1; i <= c.n - 2; ++i)
            for (NBL_PORT_OUTPUT *p : c.outputs({&aeb, &alb, &agb, &aleb, &ageb, &aneb}))
                out << "\t" << m(*p) << "_dffe[" << i << "].d = " << m(*p) << "_dffe[" << i - 1 << "].q;\n";

    if (!c.parent)
        return;
    for (NBL_PORT_INPUT *p : c.used_inputs()) {
        // The brackets follow the declaration: a port with a width above 0 is a group, a width of
        // 0 is a single node.
        out << "\t" << m(*p) << (p->get_width() > 0 ? "[]" : "") << " = ";
        if (NBL_PORT *driver = p->get_driver())
            driver->dump_port_description(out, writer, false, nullptr);
        else if (p->is_driven_by_constant())
            out << "B\"" << p->constant_driving_value() << "\"";
        else
            out << mhdl_default(*p);
        out << ";\n";
    }
}
