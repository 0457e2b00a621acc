// The kernel programs of the matrix multiplier (a six-input adder and a
// dot product, real or complex) and the wrappers around their compiled
// cores.
#include <cstdarg>
#include <cstdio>
#include <strings.h>
#include <vector>

#include "tzl_mrvfp_fpc_texts.h"
#include "tzl_mrvfp_matrix_mult.h"
#include "tzl_util.h"

// Writes source text as strings: small C-like kernel programs for an adder of six values and a dot
// product, and HDL wrappers that instantiate the compiled cores. The choice of real or complex
// decides which names a program declares, and a wrapper has to connect its core by the same names.
// The wrapper of the adder offers the ports of both modes and connects only those of the current
// one. Core and wrapper names come from members that must be set before the wrapper methods are
// called.
#define SOURCE_NAME "tzl/tzl_mrvfp_matrix_mult/tzl_mrvfp_matrix_mult"

namespace {

// Base names of the adder inputs. With the suffix r or i they become the complex names, and the
// program text spells out the same names by hand, so a change here has to be made there too.
const char *const kRealInputs[] = {"one", "two", "three", "four", "five", "six"};

// The level-0 form of 1 to 4 complex products: pairs (a0, b0), (a1, b1)
// ... combined with op ("-" for the real part, "+" for the imaginary).
std::string product_form(const std::vector<std::string> &a, const std::vector<std::string> &b, const char *op)
{
    // The operator sits inside each pair, so p[k] is one finished component of a complex product,
    // and the sums that follow only use plus.
    std::vector<std::string> p;
    for (size_t k = 0; k < a.size(); ++k)
        p.push_back(a[k] + " " + op + " " + b[k]);
    std::string text;
    // Parentheses fix the adder tree: four pairs are added two by two, not in a chain. The default
    // case takes a single pair, so the lists must not be empty.
    switch (a.size()) {
    case 4:
        tzl_mrvfp_add(text, "((%s) + (%s)) + ((%s) + (%s));", p[0].c_str(), p[1].c_str(), p[2].c_str(), p[3].c_str());
        break;
    case 3:
        tzl_mrvfp_add(text, "((%s) + (%s)) + (%s);", p[0].c_str(), p[1].c_str(), p[2].c_str());
        break;
    case 2:
        tzl_mrvfp_add(text, "((%s) + (%s));", p[0].c_str(), p[1].c_str());
        break;
    default:
        tzl_mrvfp_add(text, "(%s);", p[0].c_str());
        break;
    }
    return text;
}

std::string product(int k, char left, char right)
{
    std::string text;
    // product(5, 'r', 'i') gives (L005r*M005i).
    tzl_mrvfp_add(text, "(L%03d%c*M%03d%c)", k, left, k, right);
    return text;
}

}  // namespace

std::string TZL_MRVFP_MATRIX_MULT::add6_program_text()
{
    // Any precision other than single, compared without regard to case, gives double.
    const char *t = strcasecmp(m_precision.c_str(), "single") == 0 ? "float" : "double";
    std::string text;
    if (!is_complex()) {
        tzl_mrvfp_add(text, "%s one, two, three, four, five, six;\n", t);
        tzl_mrvfp_add(text, "%s result;\n", t);
        text += "void main() {\n";
        // The grouping adds three pairs side by side before their sums are joined.
        text += "result = (one + two) + (three + four) + (five + six); }\n";
    } else {
        tzl_mrvfp_add(text, "%s oner, twor, threer, fourr, fiver, sixr;\n", t);
        tzl_mrvfp_add(text, "%s onei, twoi, threei, fouri, fivei, sixi;\n", t);
        tzl_mrvfp_add(text, "%s resultr;\n", t);
        tzl_mrvfp_add(text, "%s resulti;\n", t);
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
    // The list holds 18 names in groups of six: plain, then r, then i. The slices taken below rely
    // on this order.
    for (const char *suffix : {"", "r", "i"})
        for (const char *name : kRealInputs)
            data_inputs.push_back(std::string(name) + suffix);
    std::vector<std::string> core_inputs, core_outputs;
    if (complex) {
        // Complex mode skips the six plain names and takes the other 12.
        core_inputs.assign(data_inputs.begin() + 6, data_inputs.end());
        core_outputs = {"resultr", "resulti"};
    } else {
        core_inputs.assign(data_inputs.begin(), data_inputs.begin() + 6);
        core_outputs = {"result"};
    }
    std::string text;
    if (vhdl) {
        text += "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\n\n";
        tzl_mrvfp_add(text, "entity %s is\n", r.c_str());
        text += "generic  (\n";
        tzl_mrvfp_add(text, "\twidth_exp\t:\tnatural := %d;\n", e);
        tzl_mrvfp_add(text, "\twidth_man\t:\tnatural := %d);\n", m);
        text += "port ( \n";
        // The zero default lets a user leave the inputs of the other mode open.
        for (const std::string &name : data_inputs)
            tzl_mrvfp_add(text, "\t%s\t:\tin std_logic_vector(%d downto 0) := (others => '0');\n", name.c_str(), w - 1);
        for (const char *name : {"result", "resultr", "resulti"})
            tzl_mrvfp_add(text, "\t%s\t:\tout std_logic_vector(%d downto 0);\n", name, w - 1);
        text += "\tenable\t:\tin std_logic := '1';\n\treset\t:\tin std_logic := '0';\n";
        text += "\tstartin\t:\tin std_logic := '0';\n\tstartout\t:\tout std_logic;\n";
        text += "\tsysclk\t:\tin std_logic); \n";
        tzl_mrvfp_add(text, "end %s;\n\n", r.c_str());
        tzl_mrvfp_add(text, "architecture rtl of %s is\n", r.c_str());
        tzl_mrvfp_add_vhdl_component_head(text, p);
        // The core numbers its bits from w down to 1 and the wrapper from w - 1 down to 0. The
        // port map joins them by position, so bit 0 of the wrapper meets bit 1 of the core.
        for (const std::string &name : core_inputs)
            tzl_mrvfp_add(text, "\t%s : in std_logic_vector (%d downto 1);\n", name.c_str(), w);
        tzl_mrvfp_add_vhdl_component_tail(text, core_outputs, w, "add6wrp", p);
        for (const std::string &name : core_inputs)
            tzl_mrvfp_add(text, "\t\t%s => %s,\n", name.c_str(), name.c_str());
        tzl_mrvfp_add_vhdl_instance_tail(text, core_outputs, complex, z);
        return text;
    }
    text += "//synopsys translate_off\n`timescale 1 ps / 1 ps\n//synopsys translate_on\n";
    tzl_mrvfp_add(text, "module %s (\n", r.c_str());
    text += "\tone, two, three, four, five, six, result,\n";
    text += "\toner, twor, threer, fourr, fiver, sixr, resultr,\n";
    text += "\tonei, twoi, threei, fouri, fivei, sixi, resulti,\n";
    text += "\tenable, reset, startin, startout, sysclk\n\t);\n";
    tzl_mrvfp_add(text, "\tparameter\twidth_exp = %d;\n", e);
    tzl_mrvfp_add(text, "\tparameter\twidth_man = %d;\n", m);
    for (const char *suffix : {"", "r", "i"}) {
        for (const char *name : kRealInputs)
            tzl_mrvfp_add(text, "\tinput\t[%d:0]\t%s%s;\n", w - 1, name, suffix);
        tzl_mrvfp_add(text, "\toutput\t[%d:0]\tresult%s;\n", w - 1, suffix);
    }
    text += "\tinput\tenable;\n\tinput\treset;\n\tinput\tstartin;\n\toutput\tstartout;\n\tinput\tsysclk;\n\n";
    tzl_mrvfp_add(text, "\t%s add6wrp (\n", p.c_str());
    if (complex) {
        // Connections go by name, so the order in which the real and imaginary halves are written
        // does not matter.
        for (const char *suffix : {"r", "i"}) {
            for (const char *name : kRealInputs)
                tzl_mrvfp_add(text, "\t\t.%s%s(%s%s),\n", name, suffix, name, suffix);
            tzl_mrvfp_add(text, "\t\t.result%s(result%s),\n", suffix, suffix);
        }
    } else {
        for (const char *name : kRealInputs)
            tzl_mrvfp_add(text, "\t\t.%s(%s),\n", name, name);
        text += "\t\t.result(result),\n";
    }
    tzl_mrvfp_add_verilog_instance_tail(text, complex, w, z);
    return text;
}

std::string TZL_MRVFP_MATRIX_MULT::vector_program_text()
{
    const int v = VECTORSIZE.get_value(true);
    const char *t = strcasecmp(m_precision.c_str(), "single") == 0 ? "float" : "double";
    std::string text;
    std::vector<std::string> statements;
    if (!is_complex()) {
        size_t count = 0;
        // The real program comes complete from the shared helper, which also hands back the count
        // checked next.
        text = tzl_mrvfp_real_dot_program(t, v, count);
        nbl_assert_check(count < 1024, __LINE__, SOURCE_NAME);
        return text;
    }
    // Each pass declares one vector half: with 3 elements the first line is float L000r, L001r,
    // L002r;. The string serves as the format itself, once bare and once with a leading comma.
    for (const char *half : {"L%03dr", "L%03di", "M%03dr", "M%03di"}) {
        const std::string format = std::string(", ") + half;
        tzl_mrvfp_add(text, "%s ", t);
        tzl_mrvfp_add(text, half, 0);
        for (int k = 1; k < v; ++k)
            tzl_mrvfp_add(text, format.c_str(), k);
        text += ";\n";
    }
    tzl_mrvfp_add(text, "%s resultr, resulti;\n", t);
    text += "void main() {\n";
    std::vector<std::string> declarations;
    // n is the number of operands still to be added at level l. For 40 elements it goes 40, 10, 2,
    // 1.
    int n = v, l = 0;
    // One level at least, so that a single pair still assigns the results.
    do {
        std::string real_declaration, imag_declaration;
        real_declaration = imag_declaration = std::string(t) + " ";
        // Level 0 takes 4 pairs per statement because each pair already holds two products; later
        // levels add 8 plain terms.
        const int size = l == 0 ? 4 : 8;
        // When the rest fits into one statement, that statement assigns resultr and resulti
        // directly and no intermediate names are declared.
        const bool last_level = n <= size;
        int g = 0;
        for (;; ++g) {
            std::string real_target = "resultr = ", imag_target = "resulti = ";
            if (!last_level) {
                tzl_mrvfp_add(real_declaration, "mr%dc%02dr", l, g);
                tzl_mrvfp_add(imag_declaration, "mr%dc%02di", l, g);
                real_target.clear();
                imag_target.clear();
                tzl_mrvfp_add(real_target, "mr%dc%02dr = ", l, g);
                tzl_mrvfp_add(imag_target, "mr%dc%02di = ", l, g);
            }
            // True for the group that reaches the end of the operands: with n = 10 and size 4 the
            // test is 0 >= 6, 4 >= 6, 8 >= 6, so group 2 is the last.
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
                // The last group takes what remains, 2 for n = 10 and size 4. A remainder of 0
                // means a full group, not an empty one.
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
                    // Operand k of this level is the result of group k one level below, so termr
                    // and termi must spell the names just as the targets above do.
                    real_operands.push_back(termr(l, k));
                    imag_operands.push_back(termi(l, k));
                }
                real_sum = tzl_mrvfp_sum_form(real_operands);
                imag_sum = tzl_mrvfp_sum_form(imag_operands);
            }
            statements.push_back(real_target + real_sum);
            statements.push_back(imag_target + imag_sum);
            if (last_group)
                break;
        }
        // The break leaves g at the index of the last group, so g + 1 results become the operands
        // of the next level. The last level has one group, which gives n = 1 and ends the loop.
        n = g + 1;
        ++l;
    } while (n > 1);
    nbl_assert_check(declarations.size() < 1024 && statements.size() < 1024, __LINE__, SOURCE_NAME);
    for (const std::string &declaration : declarations)
        text += declaration + "\n";
    // The statements stay in the order they were made, level by level, so that each intermediate
    // sum is assigned before it is used.
    tzl_mrvfp_add_statements(text, statements);
    return text;
}

std::string TZL_MRVFP_MATRIX_MULT::vector_wrapper_text(bool vhdl)
{
    // Both core and wrapper name are passed along, since the wrapper defines one and instantiates
    // the other.
    return tzl_mrvfp_vector_wrapper_text(WIDTH_EXP.get_value(true), WIDTH_MAN.get_value(true),
                                         VECTORSIZE.get_value(true), is_complex(), m_vec_fpc_name, m_vec_wrp_name,
                                         vhdl);
}

#undef SOURCE_NAME
