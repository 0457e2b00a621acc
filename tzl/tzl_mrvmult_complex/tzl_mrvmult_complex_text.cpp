// Behavioural text of the complex multiplier: the three-multiplication
// identity with input, extra and output register stages, in Verilog and
// VHDL, written through the custom output hooks.
//
// With the first operand x and the second y:
//   a1 = xr - xi, p1 = a1 * yi;  a2 = yr - yi, p2 = a2 * xr;
//   a3 = yr + yi, p3 = a3 * xi;  real = p1 + p2, imaginary = p1 + p3.
#include <string>

#include "tzl_mrvmult_complex.h"

namespace {

std::string num(int value) { return std::to_string(value); }

}  // namespace

// Widths and the operand order of one generation.  The wider operand comes
// first.
struct TZL_MRVMULT_COMPLEX::SHAPE {
    int k;  // first operand
    int l;  // second operand
    int e;  // product sums
    int w;  // result registers
    int c;  // extension bits
    int p;  // pipeline
};

TZL_MRVMULT_COMPLEX::SHAPE TZL_MRVMULT_COMPLEX::shape()
{
    int a = WIDTH_A.get_value(true);
    int b = WIDTH_B.get_value(true);
    int r = WIDTH_RESULT.get_value(true);
    SHAPE s;
    if (b < a) {
        s.k = a;
        s.l = b;
        m_dataa_real_str = "dataa_real";
        m_dataa_imag_str = "dataa_imag";
        m_datab_real_str = "datab_real";
        m_datab_imag_str = "datab_imag";
    } else {
        s.k = b;
        s.l = a;
        m_dataa_real_str = "datab_real";
        m_dataa_imag_str = "datab_imag";
        m_datab_real_str = "dataa_real";
        m_datab_imag_str = "dataa_imag";
    }
    m_result_real_str = "result_real";
    m_result_imag_str = "result_imag";
    s.e = s.k + s.l + 1;
    s.w = r < s.e ? r : s.e;
    s.c = r > s.e ? r - s.e : 0;
    s.p = PIPELINE.get_value(true);
    return s;
}

void TZL_MRVMULT_COMPLEX::dump_verilog_register_declaration(std::string &text, const std::string &name, int width,
                                                            bool vector)
{
    if (width < 2 && !vector)
        text += "\treg\t" + name + ";\n";
    else
        text += "\treg\t[" + num(width - 1) + ":0]\t" + name + ";\n";
}

void TZL_MRVMULT_COMPLEX::dump_verilog_register_declaration(std::string &text, const std::string &name, int width,
                                                            bool is_signed, bool vector)
{
    std::string s = is_signed ? "signed\t" : "";
    if (width < 2 && !vector)
        text += "\treg\t" + s + name + ";\n";
    else
        text += "\treg\t" + s + "[" + num(width - 1) + ":0]\t" + name + ";\n";
}

void TZL_MRVMULT_COMPLEX::dump_verilog_wire_declaration(std::string &text, const std::string &name, int width,
                                                        bool is_signed, bool vector)
{
    std::string s = is_signed ? "signed\t" : "";
    if (width < 2 && !vector)
        text += "\twire\t" + s + name + ";\n";
    else
        text += "\twire\t" + s + "[" + num(width - 1) + ":0]\t" + name + ";\n";
}

void TZL_MRVMULT_COMPLEX::dump_vhdl_register_declaration(std::string &text, const std::string &name, int width,
                                                         bool vector)
{
    const std::string initial = "\n\t -- synopsys translate_off\n\t := (OTHERS => '0')\n\t -- synopsys "
                                "translate_on\n\t ;\n";
    if (width < 2 && !vector)
        text += "\t SIGNAL\t" + name + "\t:\tSTD_LOGIC" + initial;
    else
        text += "\t SIGNAL\t" + name + "\t:\tSTD_LOGIC_VECTOR(" + num(width - 1) + " DOWNTO 0)" + initial;
}

void TZL_MRVMULT_COMPLEX::dump_vhdl_wire_declaration(std::string &text, const std::string &name, int width,
                                                     const std::string &type, bool vector)
{
    if (width < 2 && !vector)
        text += "\t SIGNAL\t" + name + "\t:\tSTD_LOGIC;\n";
    else
        text += "\t SIGNAL\t" + name + "\t:\t" + type + "(" + num(width - 1) + " DOWNTO 0);\n";
}

void TZL_MRVMULT_COMPLEX::dump_verilog_custom_register(std::string &text, const std::string &source,
                                                       const std::string &name, int width)
{
    if (!clock.is_used())
        set_not_supported();
    const bool clear = aclr.is_used();
    const bool enable = ena.is_used();
    text += "\t// synopsys translate_off\n\tinitial\n\t\t" + name + " = 0;\n\t// synopsys translate_on\n";
    text += std::string("\talways @(posedge clock") + (clear ? " or posedge aclr" : "") + ")\n\t\t";
    if (clear)
        text += "if (aclr == 1'b1)\t" + name + " <= " + num(width) + "'b0;\n\t\telse";
    if (enable)
        text += " if (ena == 1'b1)";
    if (clear || enable)
        text += "\t";
    text += name + " <= " + source + ";\n";
}

void TZL_MRVMULT_COMPLEX::dump_vhdl_custom_register(std::string &text, const std::string &source,
                                                    const std::string &name, int width, bool convert)
{
    (void)width;
    if (!clock.is_used())
        set_not_supported();
    const std::string value = convert ? "STD_LOGIC_VECTOR(" + source + ")" : source;
    const bool clear = aclr.is_used();
    text += std::string("\tPROCESS (clock") + (clear ? ", aclr" : "") + ")\n\tBEGIN\n";
    if (clear)
        text += "\t\tIF (aclr = '1') THEN " + name + " <= (OTHERS => '0');\n\t\tELS";
    else
        text += "\t\t";
    text += "IF (clock = '1' AND clock'event) THEN\n";
    if (ena.is_used())
        text += "\t\t\tIF (ena = '1') THEN " + name + " <= " + value + ";\n\t\t\tEND IF;\n";
    else
        text += "\t\t\t" + name + " <= " + value + ";\n";
    text += "\t\tEND IF;\n\tEND PROCESS;\n";
}

void TZL_MRVMULT_COMPLEX::walk_registers(
    const SHAPE &s, const std::function<std::string(const std::string &)> &slice,
    const std::function<void(const std::string &, int, const std::string &, bool)> &emit)
{
    const std::string inputs[] = {m_dataa_real_str, m_dataa_imag_str, m_datab_real_str, m_datab_imag_str};
    const int input_widths[] = {s.k, s.k, s.l, s.l};
    const std::string parts[] = {m_result_real_str, m_result_imag_str};
    const bool sign = is_signed_operation();
    if (s.p > 1)
        for (int i = 0; i < 4; ++i)
            emit(inputs[i] + "_input_reg", input_widths[i], inputs[i], sign);
    if (s.p > 0)
        for (const std::string &part : parts) {
            bool from_slice = s.p < 3;
            emit(part + "_output_reg", s.w, from_slice ? slice(part) : part + "_extra" + num(s.p - 3) + "_reg",
                 from_slice);
        }
    for (int i = 0; i <= s.p - 3; ++i)
        for (const std::string &part : parts)
            emit(part + "_extra" + num(i) + "_reg", s.w, i == 0 ? slice(part) : part + "_extra" + num(i - 1) + "_reg",
                 i == 0);
}

// Operand and result signals are always declared as vectors, so that the
// bit selects and conversions of the statements hold for one-bit widths.
void TZL_MRVMULT_COMPLEX::dump_verilog_custom_wires(std::ostream &out)
{
    SHAPE s = shape();
    const std::string inputs[] = {m_dataa_real_str, m_dataa_imag_str, m_datab_real_str, m_datab_imag_str};
    const std::string parts[] = {m_result_real_str, m_result_imag_str};
    const bool sign = is_signed_operation();

    walk_registers(
        s, [&s](const std::string &part) { return part + "_wire[" + num(s.w - 1) + ":0]"; },
        [this](const std::string &name, int width, const std::string &source, bool) {
            dump_verilog_register_declaration(m_all_register_declarations, name, width, true);
            dump_verilog_custom_register(m_all_register_always_block, source, name, width);
        });

    dump_verilog_wire_declaration(m_all_wire_declarations, inputs[0] + "_wire", s.k, sign, true);
    dump_verilog_wire_declaration(m_all_wire_declarations, inputs[1] + "_wire", s.k, sign, true);
    dump_verilog_wire_declaration(m_all_wire_declarations, inputs[2] + "_wire", s.l, sign, true);
    dump_verilog_wire_declaration(m_all_wire_declarations, inputs[3] + "_wire", s.l, sign, true);
    dump_verilog_wire_declaration(m_all_wire_declarations, parts[0] + "_wire", s.e, sign, true);
    dump_verilog_wire_declaration(m_all_wire_declarations, parts[1] + "_wire", s.e, sign, true);
    dump_verilog_wire_declaration(m_all_wire_declarations, m_a1_wire_string, s.k + 1, sign);
    dump_verilog_wire_declaration(m_all_wire_declarations, m_a2_wire_string, s.l + 1, sign);
    dump_verilog_wire_declaration(m_all_wire_declarations, m_a3_wire_string, s.l + 1, sign);
    dump_verilog_wire_declaration(m_all_wire_declarations, m_p1_wire_string, s.e, sign);
    dump_verilog_wire_declaration(m_all_wire_declarations, m_p2_wire_string, s.e, sign);
    dump_verilog_wire_declaration(m_all_wire_declarations, m_p3_wire_string, s.e, sign);

    out << m_all_register_declarations << m_all_wire_declarations << "\n";
}

void TZL_MRVMULT_COMPLEX::dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *writer)
{
    (void)writer;
    out << m_all_register_always_block;
    SHAPE s = shape();
    const std::string x1r = m_dataa_real_str + "_wire", x1i = m_dataa_imag_str + "_wire";
    const std::string x2r = m_datab_real_str + "_wire", x2i = m_datab_imag_str + "_wire";
    const int r = WIDTH_RESULT.get_value(true);

    out << "\n";
    for (const std::string &x : {m_dataa_real_str, m_dataa_imag_str, m_datab_real_str, m_datab_imag_str})
        out << "\tassign " << x << "_wire = " << (s.p > 1 ? x + "_input_reg" : x) << ";\n";

    const std::string k1 = num(s.k - 1), l1 = num(s.l - 1);
    out << "\tassign " << m_a1_wire_string << " = {" << x1r << "[" << k1 << "], " << x1r << "} - {" << x1i << "["
        << k1 << "], " << x1i << "};\n";
    out << "\tassign " << m_p1_wire_string << " = " << m_a1_wire_string << " * " << x2i << ";\n";
    out << "\tassign " << m_a2_wire_string << " = {" << x2r << "[" << l1 << "], " << x2r << "} - {" << x2i << "["
        << l1 << "], " << x2i << "};\n";
    out << "\tassign " << m_p2_wire_string << " = " << m_a2_wire_string << " * " << x1r << ";\n";
    out << "\tassign " << m_a3_wire_string << " = {" << x2r << "[" << l1 << "], " << x2r << "} + {" << x2i << "["
        << l1 << "], " << x2i << "};\n";
    out << "\tassign " << m_p3_wire_string << " = " << m_a3_wire_string << " * " << x1i << ";\n";
    out << "\tassign " << m_result_real_str << "_wire = " << m_p1_wire_string << " + " << m_p2_wire_string << ";\n";
    out << "\tassign " << m_result_imag_str << "_wire = " << m_p1_wire_string << " + " << m_p3_wire_string << ";\n";

    for (const std::string &part : {m_result_real_str, m_result_imag_str}) {
        std::string o = s.p > 0 ? part + "_output_reg" : part + "_wire";
        std::string g;
        if (s.p <= 0)
            g = r > s.e ? "[" + num(s.e - 1) + ":0]" : "[" + num(s.e - 1) + ":" + num(s.e - r) + "]";
        std::string t;
        for (int i = 0; i < s.c; ++i)
            t += o + "[" + num(s.e - 1) + "], ";
        out << "\tassign " << part << " = ({" << t << o << g << "});\n";
    }
    out << "\n";
}

void TZL_MRVMULT_COMPLEX::dump_vhdl_custom_wires(std::ostream &out)
{
    SHAPE s = shape();
    const std::string inputs[] = {m_dataa_real_str, m_dataa_imag_str, m_datab_real_str, m_datab_imag_str};
    const std::string parts[] = {m_result_real_str, m_result_imag_str};

    walk_registers(
        s, [&s](const std::string &part) { return part + "_wire(" + num(s.w - 1) + " DOWNTO 0)"; },
        [this](const std::string &name, int width, const std::string &source, bool convert) {
            dump_vhdl_register_declaration(m_all_register_declarations, name, width, true);
            dump_vhdl_custom_register(m_all_register_always_block, source, name, width, convert);
        });

    const std::string type = "SIGNED";
    dump_vhdl_wire_declaration(m_all_wire_declarations, inputs[0] + "_wire", s.k, type, true);
    dump_vhdl_wire_declaration(m_all_wire_declarations, inputs[1] + "_wire", s.k, type, true);
    dump_vhdl_wire_declaration(m_all_wire_declarations, inputs[2] + "_wire", s.l, type, true);
    dump_vhdl_wire_declaration(m_all_wire_declarations, inputs[3] + "_wire", s.l, type, true);
    dump_vhdl_wire_declaration(m_all_wire_declarations, parts[0] + "_wire", s.e, type, true);
    dump_vhdl_wire_declaration(m_all_wire_declarations, parts[1] + "_wire", s.e, type, true);
    dump_vhdl_wire_declaration(m_all_wire_declarations, m_a1_wire_string, s.k + 1, type);
    dump_vhdl_wire_declaration(m_all_wire_declarations, m_a2_wire_string, s.l + 1, type);
    dump_vhdl_wire_declaration(m_all_wire_declarations, m_a3_wire_string, s.l + 1, type);
    dump_vhdl_wire_declaration(m_all_wire_declarations, m_p1_wire_string, s.e, type);
    dump_vhdl_wire_declaration(m_all_wire_declarations, m_p2_wire_string, s.e, type);
    dump_vhdl_wire_declaration(m_all_wire_declarations, m_p3_wire_string, s.e, type);

    out << m_all_register_declarations << m_all_wire_declarations << "\n";
}

void TZL_MRVMULT_COMPLEX::dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer)
{
    (void)writer;
    out << m_all_register_always_block;
    SHAPE s = shape();
    const std::string x1r = m_dataa_real_str + "_wire", x1i = m_dataa_imag_str + "_wire";
    const std::string x2r = m_datab_real_str + "_wire", x2i = m_datab_imag_str + "_wire";
    const int r = WIDTH_RESULT.get_value(true);

    out << "\n";
    for (const std::string &x : {m_dataa_real_str, m_dataa_imag_str, m_datab_real_str, m_datab_imag_str})
        out << "\t" << x << "_wire <= SIGNED(" << (s.p > 1 ? x + "_input_reg" : x) << ");\n";

    const std::string k1 = num(s.k - 1), l1 = num(s.l - 1);
    out << "\t" << m_a1_wire_string << " <= (" << x1r << "(" << k1 << ") & " << x1r << ") - (" << x1i << "(" << k1
        << ") & " << x1i << ");\n";
    out << "\t" << m_p1_wire_string << " <= " << m_a1_wire_string << " * " << x2i << ";\n";
    out << "\t" << m_a2_wire_string << " <= (" << x2r << "(" << l1 << ") & " << x2r << ") - (" << x2i << "(" << l1
        << ") & " << x2i << ");\n";
    out << "\t" << m_p2_wire_string << " <= " << m_a2_wire_string << " * " << x1r << ";\n";
    out << "\t" << m_a3_wire_string << " <= (" << x2r << "(" << l1 << ") & " << x2r << ") + (" << x2i << "(" << l1
        << ") & " << x2i << ");\n";
    out << "\t" << m_p3_wire_string << " <= " << m_a3_wire_string << " * " << x1i << ";\n";
    out << "\t" << m_result_real_str << "_wire <= " << m_p1_wire_string << " + " << m_p2_wire_string << ";\n";
    out << "\t" << m_result_imag_str << "_wire <= " << m_p1_wire_string << " + " << m_p3_wire_string << ";\n";

    const std::string v = s.p > 0 ? "" : "STD_LOGIC_VECTOR";
    for (const std::string &part : {m_result_real_str, m_result_imag_str}) {
        std::string o = s.p > 0 ? part + "_output_reg" : part + "_wire";
        std::string g;
        if (s.p <= 0)
            g = r > s.e ? "(" + num(s.e - 1) + " DOWNTO 0)" : "(" + num(s.e - 1) + " DOWNTO " + num(s.e - r) + ")";
        std::string t;
        for (int i = 0; i < s.c; ++i)
            t += o + "(" + num(s.e - 1) + ") & ";
        out << "\t" << part << " <= " << v << "(" << t << o << g << ");\n";
    }
    out << "\n";
}
