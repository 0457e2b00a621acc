// The kernel programs of the matrix multiplier (a six-input adder and a
// dot product, real or complex) and the wrappers around their compiled
// cores.
#include <cstdarg>
#include <cstdio>
#include <strings.h>
#include <vector>

#include "tzl_mrvfp_matrix_mult.h"
#include "tzl_util.h"

#define SOURCE_NAME "tzl/tzl_mrvfp_matrix_mult/tzl_mrvfp_matrix_mult"

namespace {

// Appends printf-formatted text.
__attribute__((format(printf, 2, 3))) void add(std::string &text, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (size > 0) {
        std::vector<char> buffer(static_cast<size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        text.append(buffer.data(), static_cast<size_t>(size));
    }
    va_end(again);
}

const char *const kRealInputs[] = {"one", "two", "three", "four", "five", "six"};

// The addition form of 1 to 8 operands.
std::string sum_form(const std::vector<std::string> &t)
{
    std::string text;
    switch (t.size()) {
    case 8:
        add(text, "((%s + %s) + (%s + %s)) + ((%s + %s) + (%s + %s));", t[0].c_str(), t[1].c_str(), t[2].c_str(),
            t[3].c_str(), t[4].c_str(), t[5].c_str(), t[6].c_str(), t[7].c_str());
        break;
    case 7:
        add(text, "((%s + %s) + (%s + %s)) + ((%s + %s) + %s);", t[0].c_str(), t[1].c_str(), t[2].c_str(),
            t[3].c_str(), t[4].c_str(), t[5].c_str(), t[6].c_str());
        break;
    case 6:
        add(text, "((%s + %s) + (%s + %s)) + (%s + %s);", t[0].c_str(), t[1].c_str(), t[2].c_str(), t[3].c_str(),
            t[4].c_str(), t[5].c_str());
        break;
    case 5:
        add(text, "((%s + %s) + (%s + %s)) + %s;", t[0].c_str(), t[1].c_str(), t[2].c_str(), t[3].c_str(),
            t[4].c_str());
        break;
    case 4:
        add(text, "((%s + %s) + (%s + %s));", t[0].c_str(), t[1].c_str(), t[2].c_str(), t[3].c_str());
        break;
    case 3:
        add(text, "((%s + %s) + %s);", t[0].c_str(), t[1].c_str(), t[2].c_str());
        break;
    case 2:
        add(text, "(%s + %s);", t[0].c_str(), t[1].c_str());
        break;
    default:
        add(text, "%s;", t[0].c_str());
        break;
    }
    return text;
}

// The level-0 form of 1 to 4 complex products: pairs (a0, b0), (a1, b1)
// ... combined with op ("-" for the real part, "+" for the imaginary).
std::string product_form(const std::vector<std::string> &a, const std::vector<std::string> &b, const char *op)
{
    std::vector<std::string> p;
    for (size_t k = 0; k < a.size(); ++k)
        p.push_back(a[k] + " " + op + " " + b[k]);
    std::string text;
    switch (a.size()) {
    case 4:
        add(text, "((%s) + (%s)) + ((%s) + (%s));", p[0].c_str(), p[1].c_str(), p[2].c_str(), p[3].c_str());
        break;
    case 3:
        add(text, "((%s) + (%s)) + (%s);", p[0].c_str(), p[1].c_str(), p[2].c_str());
        break;
    case 2:
        add(text, "((%s) + (%s));", p[0].c_str(), p[1].c_str());
        break;
    default:
        add(text, "(%s);", p[0].c_str());
        break;
    }
    return text;
}

std::string product(int k, char left, char right)
{
    std::string text;
    add(text, "(L%03d%c*M%03d%c)", k, left, k, right);
    return text;
}

// Prints the statements: each on its own line, the last closing the body.
void add_statements(std::string &text, const std::vector<std::string> &statements)
{
    for (size_t s = 0; s < statements.size(); ++s)
        text += statements[s] + (s + 1 < statements.size() ? "\n" : " }\n");
}

// Pieces that both wrappers share.  The component's single-bit inputs.
void add_vhdl_component_head(std::string &text, const std::string &core)
{
    add(text, "component %s\nport (\n", core.c_str());
    text += "\tsysclk : in std_logic;\n\treset : in std_logic;\n\tenable : in std_logic;\n\tstartin : in std_logic;\n";
}

// The component's outputs, its end and the start of its instance.
void add_vhdl_component_tail(std::string &text, const std::vector<std::string> &outputs, int w,
                             const char *instance, const std::string &core)
{
    text += "\t\n\tstartout : out std_logic;\n";
    for (size_t o = 0; o < outputs.size(); ++o)
        add(text, "\t%s : out std_logic_vector (%d downto 1)%s\n", outputs[o].c_str(), w,
            o + 1 < outputs.size() ? ";" : ");");
    text += "end component;\n\nbegin\n\n";
    add(text, "\t%s: %s\n\tport map (\n", instance, core.c_str());
}

// The output connections, the control connections, the outputs of the
// other mode tied to zero and the end of the architecture.
void add_vhdl_instance_tail(std::string &text, const std::vector<std::string> &outputs, bool complex,
                            const std::string &zeros)
{
    for (const std::string &name : outputs)
        add(text, "\t\t%s => %s,\n", name.c_str(), name.c_str());
    text += "\t\tenable => enable,\n\t\treset => reset,\n\t\tstartin => startin,\n";
    text += "\t\tstartout => startout,\n\t\tsysclk => sysclk);\n";
    if (complex) {
        add(text, "\tresult <= \"%s\";\n", zeros.c_str());
    } else {
        add(text, "\tresultr <= \"%s\";\n", zeros.c_str());
        add(text, "\tresulti <= \"%s\";\n", zeros.c_str());
    }
    text += "\nend rtl;\n\n";
}

// The Verilog counterpart of add_vhdl_instance_tail, after the output
// connections.
void add_verilog_instance_tail(std::string &text, bool complex, int w, const std::string &zeros)
{
    text += "\t\t.enable(enable),\n\t\t.reset(reset),\n\t\t.startin(startin),\n\t\t.startout(startout),\n";
    text += "\t\t.sysclk(sysclk)\n\t\t);\n";
    if (complex) {
        add(text, "\tassign result = %d'b%s;\n", w, zeros.c_str());
    } else {
        add(text, "\tassign resultr = %d'b%s;\n", w, zeros.c_str());
        add(text, "\tassign resulti = %d'b%s;\n", w, zeros.c_str());
    }
    text += "\nendmodule\n\n";
}

}  // namespace

std::string TZL_MRVFP_MATRIX_MULT::add6_program_text()
{
    const char *t = strcasecmp(m_precision.c_str(), "single") == 0 ? "float" : "double";
    std::string text;
    if (!is_complex()) {
        add(text, "%s one, two, three, four, five, six;\n", t);
        add(text, "%s result;\n", t);
        text += "void main() {\n";
        text += "result = (one + two) + (three + four) + (five + six); }\n";
    } else {
        add(text, "%s oner, twor, threer, fourr, fiver, sixr;\n", t);
        add(text, "%s onei, twoi, threei, fouri, fivei, sixi;\n", t);
        add(text, "%s resultr;\n", t);
        add(text, "%s resulti;\n", t);
        text += "void main() {\n";
        text += "resultr = (oner + twor) + (threer + fourr) + (fiver + sixr);\n";
        text += "resulti = (onei + twoi) + (threei + fouri) + (fivei + sixi); }\n";
    }
    return text;
}

std::string TZL_MRVFP_MATRIX_MULT::add6_wrapper_text(bool vhdl)
{
    const int e = WIDTH_EXP.get_value(true), m = WIDTH_MAN.get_value(true);
    const int w = e + m + 1;
    const bool complex = is_complex();
    const std::string z = zeros(w);
    const std::string &p = m_add6_fpc_name, &r = m_add6_wrp_name;
    std::vector<std::string> data_inputs;
    for (const char *suffix : {"", "r", "i"})
        for (const char *name : kRealInputs)
            data_inputs.push_back(std::string(name) + suffix);
    std::vector<std::string> core_inputs, core_outputs;
    if (complex) {
        core_inputs.assign(data_inputs.begin() + 6, data_inputs.end());
        core_outputs = {"resultr", "resulti"};
    } else {
        core_inputs.assign(data_inputs.begin(), data_inputs.begin() + 6);
        core_outputs = {"result"};
    }
    std::string text;
    if (vhdl) {
        text += "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\n\n";
        add(text, "entity %s is\n", r.c_str());
        text += "generic  (\n";
        add(text, "\twidth_exp\t:\tnatural := %d;\n", e);
        add(text, "\twidth_man\t:\tnatural := %d);\n", m);
        text += "port ( \n";
        for (const std::string &name : data_inputs)
            add(text, "\t%s\t:\tin std_logic_vector(%d downto 0) := (others => '0');\n", name.c_str(), w - 1);
        for (const char *name : {"result", "resultr", "resulti"})
            add(text, "\t%s\t:\tout std_logic_vector(%d downto 0);\n", name, w - 1);
        text += "\tenable\t:\tin std_logic := '1';\n\treset\t:\tin std_logic := '0';\n";
        text += "\tstartin\t:\tin std_logic := '0';\n\tstartout\t:\tout std_logic;\n";
        text += "\tsysclk\t:\tin std_logic); \n";
        add(text, "end %s;\n\n", r.c_str());
        add(text, "architecture rtl of %s is\n", r.c_str());
        add_vhdl_component_head(text, p);
        for (const std::string &name : core_inputs)
            add(text, "\t%s : in std_logic_vector (%d downto 1);\n", name.c_str(), w);
        add_vhdl_component_tail(text, core_outputs, w, "add6wrp", p);
        for (const std::string &name : core_inputs)
            add(text, "\t\t%s => %s,\n", name.c_str(), name.c_str());
        add_vhdl_instance_tail(text, core_outputs, complex, z);
        return text;
    }
    text += "//synopsys translate_off\n`timescale 1 ps / 1 ps\n//synopsys translate_on\n";
    add(text, "module %s (\n", r.c_str());
    text += "\tone, two, three, four, five, six, result,\n";
    text += "\toner, twor, threer, fourr, fiver, sixr, resultr,\n";
    text += "\tonei, twoi, threei, fouri, fivei, sixi, resulti,\n";
    text += "\tenable, reset, startin, startout, sysclk\n\t);\n";
    add(text, "\tparameter\twidth_exp = %d;\n", e);
    add(text, "\tparameter\twidth_man = %d;\n", m);
    for (const char *suffix : {"", "r", "i"}) {
        for (const char *name : kRealInputs)
            add(text, "\tinput\t[%d:0]\t%s%s;\n", w - 1, name, suffix);
        add(text, "\toutput\t[%d:0]\tresult%s;\n", w - 1, suffix);
    }
    text += "\tinput\tenable;\n\tinput\treset;\n\tinput\tstartin;\n\toutput\tstartout;\n\tinput\tsysclk;\n\n";
    add(text, "\t%s add6wrp (\n", p.c_str());
    if (complex) {
        for (const char *suffix : {"r", "i"}) {
            for (const char *name : kRealInputs)
                add(text, "\t\t.%s%s(%s%s),\n", name, suffix, name, suffix);
            add(text, "\t\t.result%s(result%s),\n", suffix, suffix);
        }
    } else {
        for (const char *name : kRealInputs)
            add(text, "\t\t.%s(%s),\n", name, name);
        text += "\t\t.result(result),\n";
    }
    add_verilog_instance_tail(text, complex, w, z);
    return text;
}

std::string TZL_MRVFP_MATRIX_MULT::vector_program_text()
{
    const int v = VECTORSIZE.get_value(true);
    const char *t = strcasecmp(m_precision.c_str(), "single") == 0 ? "float" : "double";
    std::string text;
    std::vector<std::string> statements;
    if (!is_complex()) {
        for (char vector : {'L', 'M'}) {
            add(text, "%s %c000", t, vector);
            for (int k = 1; k < v; ++k)
                add(text, ", %c%03d", vector, k);
            text += ";\n";
        }
        add(text, "%s result;\n", t);
        text += "void main() {\n";
        // One level at least, so that a single pair still assigns result.
        const int levels = v > 1 ? tzl_ceil_log(v, 8) : 1;
        int n = v;
        for (int l = 0; l < levels; ++l) {
            const bool last_level = l == levels - 1;
            if (!last_level)
                add(text, "%s ", t);
            const int groups = (n - 1) / 8;
            for (int g = 0; g <= groups; ++g) {
                std::string target = "result = ";
                if (!last_level) {
                    add(text, "mr%dc%02d", l, g);
                    target.clear();
                    add(target, "mr%dc%02d = ", l, g);
                }
                int count = 8;
                if (g < groups) {
                    if (!last_level)
                        text += ", ";
                } else {
                    if (!last_level)
                        text += ";\n";
                    count = n % 8 == 0 ? 8 : n % 8;
                }
                std::vector<std::string> operands;
                for (int k = 0; k < count; ++k)
                    operands.push_back(term(l, 8 * g + k));
                statements.push_back(target + sum_form(operands));
            }
            n = groups + 1;
        }
        nbl_assert_check(statements.size() < 1024, __LINE__, SOURCE_NAME);
        add_statements(text, statements);
        return text;
    }
    for (const char *half : {"L%03dr", "L%03di", "M%03dr", "M%03di"}) {
        const std::string format = std::string(", ") + half;
        add(text, "%s ", t);
        add(text, half, 0);
        for (int k = 1; k < v; ++k)
            add(text, format.c_str(), k);
        text += ";\n";
    }
    add(text, "%s resultr, resulti;\n", t);
    text += "void main() {\n";
    std::vector<std::string> declarations;
    int n = v, l = 0;
    // One level at least, so that a single pair still assigns the results.
    do {
        std::string real_declaration, imag_declaration;
        real_declaration = imag_declaration = std::string(t) + " ";
        const int size = l == 0 ? 4 : 8;
        const bool last_level = n <= size;
        int g = 0;
        for (;; ++g) {
            std::string real_target = "resultr = ", imag_target = "resulti = ";
            if (!last_level) {
                add(real_declaration, "mr%dc%02dr", l, g);
                add(imag_declaration, "mr%dc%02di", l, g);
                real_target.clear();
                imag_target.clear();
                add(real_target, "mr%dc%02dr = ", l, g);
                add(imag_target, "mr%dc%02di = ", l, g);
            }
            const bool last_group = size * g >= n - size;
            int count = size;
            if (!last_group) {
                real_declaration += ", ";
                imag_declaration += ", ";
            } else {
                if (!last_level) {
                    declarations.push_back(real_declaration + ";");
                    declarations.push_back(imag_declaration + ";");
                }
                count = n % size == 0 ? size : n % size;
            }
            std::string real_sum, imag_sum;
            if (l == 0) {
                // Lk * Mk = (Lkr*Mkr - Lki*Mki) + i (Lkr*Mki + Lki*Mkr).
                std::vector<std::string> rr, ii, ri, ir;
                for (int k = 4 * g; k < 4 * g + count; ++k) {
                    rr.push_back(product(k, 'r', 'r'));
                    ii.push_back(product(k, 'i', 'i'));
                    ri.push_back(product(k, 'r', 'i'));
                    ir.push_back(product(k, 'i', 'r'));
                }
                real_sum = product_form(rr, ii, "-");
                imag_sum = product_form(ri, ir, "+");
            } else {
                std::vector<std::string> real_operands, imag_operands;
                for (int k = 8 * g; k < 8 * g + count; ++k) {
                    real_operands.push_back(termr(l, k));
                    imag_operands.push_back(termi(l, k));
                }
                real_sum = sum_form(real_operands);
                imag_sum = sum_form(imag_operands);
            }
            statements.push_back(real_target + real_sum);
            statements.push_back(imag_target + imag_sum);
            if (last_group)
                break;
        }
        n = g + 1;
        ++l;
    } while (n > 1);
    nbl_assert_check(declarations.size() < 1024 && statements.size() < 1024, __LINE__, SOURCE_NAME);
    for (const std::string &declaration : declarations)
        text += declaration + "\n";
    add_statements(text, statements);
    return text;
}

std::string TZL_MRVFP_MATRIX_MULT::vector_wrapper_text(bool vhdl)
{
    const int e = WIDTH_EXP.get_value(true), m = WIDTH_MAN.get_value(true), v = VECTORSIZE.get_value(true);
    const int w = e + m + 1, vw = v * w;
    const bool complex = is_complex();
    const std::string z = zeros(w);
    const std::string &p = m_vec_fpc_name, &r = m_vec_wrp_name;
    const char *const buses[] = {"vector_l_data", "vector_m_data", "vector_l_datar",
                                 "vector_m_datar", "vector_l_datai", "vector_m_datai"};
    // The core's operand ports with the bus each comes from, in order.
    struct OPERAND {
        std::string port;
        std::string bus;
        int k;
    };
    std::vector<OPERAND> operands;
    char port[16];
    for (char vector : {'L', 'M'}) {
        const std::string bus = vector == 'L' ? "vector_l_data" : "vector_m_data";
        for (int k = 0; k < v; ++k) {
            if (complex) {
                for (char half : {'r', 'i'}) {
                    std::snprintf(port, sizeof port, "%c%03d%c", vector, k, half);
                    operands.push_back({port, bus + half, k});
                }
            } else {
                std::snprintf(port, sizeof port, "%c%03d", vector, k);
                operands.push_back({port, bus, k});
            }
        }
    }
    const std::vector<std::string> core_outputs =
        complex ? std::vector<std::string>{"resultr", "resulti"} : std::vector<std::string>{"result"};
    std::string text;
    if (vhdl) {
        text += "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\n\n";
        add(text, "entity %s is\n", r.c_str());
        text += "generic  (\n";
        add(text, "\tvector_size\t:\tnatural := %d;\n", vw);
        add(text, "\twidth_exp\t:\tnatural := %d;\n", e);
        add(text, "\twidth_man\t:\tnatural := %d);\n", m);
        text += "port ( \n";
        text += "\tenable\t:\tin std_logic := '1';\n\treset\t:\tin std_logic := '0';\n";
        for (const char *name : {"result", "resultr", "resulti"})
            add(text, "\t%s\t:\tout std_logic_vector(%d downto 0);\n", name, w - 1);
        text += "\tstartin\t:\tin std_logic := '0';\n\tstartout\t:\tout std_logic;\n\tsysclk\t:\tin std_logic; \n";
        for (int b = 0; b < 6; ++b)
            add(text, "\t%s\t:\tin std_logic_vector(%d downto 0) := (others => '0')%s\n", buses[b], vw - 1,
                b < 5 ? ";" : ");");
        add(text, "end %s;\n\n", r.c_str());
        add(text, "architecture rtl of %s is\n", r.c_str());
        add_vhdl_component_head(text, p);
        for (const OPERAND &o : operands)
            add(text, "\t%s : in std_logic_vector (%d downto 1);\n", o.port.c_str(), w);
        add_vhdl_component_tail(text, core_outputs, w, "vecwrp", p);
        for (const OPERAND &o : operands)
            add(text, "\t\t%s => %s(%d downto %d),\n", o.port.c_str(), o.bus.c_str(), o.k * w + w - 1, o.k * w);
        add_vhdl_instance_tail(text, core_outputs, complex, z);
        return text;
    }
    text += "//synopsys translate_off\n`timescale 1 ps / 1 ps\n//synopsys translate_on\n";
    add(text, "module %s (\n", r.c_str());
    text += "\tenable, reset, result, resultr, resulti, startin, startout, sysclk,\n";
    text += "\tvector_l_data, vector_m_data, vector_l_datar, vector_m_datar, vector_l_datai, vector_m_datai\n\t);\n";
    add(text, "\tparameter\tvector_size = %d;\n", vw);
    add(text, "\tparameter\twidth_exp = %d;\n", e);
    add(text, "\tparameter\twidth_man = %d;\n", m);
    text += "\tinput\tenable;\n\tinput\treset;\n";
    for (const char *name : {"result", "resultr", "resulti"})
        add(text, "\toutput\t[%d:0]\t%s;\n", w - 1, name);
    text += "\tinput\tstartin;\n\toutput\tstartout;\n\tinput\tsysclk;\n";
    for (const char *bus : buses)
        add(text, "\tinput\t[%d:0]\t%s;\n", vw - 1, bus);
    text += "\n";
    add(text, "\t%s vecwrp (\n", p.c_str());
    for (const OPERAND &o : operands)
        add(text, "\t\t.%s(%s[%d:%d]),\n", o.port.c_str(), o.bus.c_str(), o.k * w + w - 1, o.k * w);
    for (const std::string &name : core_outputs)
        add(text, "\t\t.%s(%s),\n", name.c_str(), name.c_str());
    add_verilog_instance_tail(text, complex, w, z);
    return text;
}
