// Text pieces of the kernel programs and wrappers of the floating-point
// matrix generators.
#include "tzl_mrvfp_fpc_texts.h"

#include <cstdarg>
#include <cstdio>

#include "tzl_mrvfp_fpc_driver.h"
#include "tzl_util.h"

void tzl_mrvfp_add(std::string &text, const char *format, ...)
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


std::string tzl_mrvfp_sum_form(const std::vector<std::string> &t)
{
    std::string text;
    switch (t.size()) {
    case 8:
        tzl_mrvfp_add(text, "((%s + %s) + (%s + %s)) + ((%s + %s) + (%s + %s));", t[0].c_str(), t[1].c_str(), t[2].c_str(),
            t[3].c_str(), t[4].c_str(), t[5].c_str(), t[6].c_str(), t[7].c_str());
        break;
    case 7:
        tzl_mrvfp_add(text, "((%s + %s) + (%s + %s)) + ((%s + %s) + %s);", t[0].c_str(), t[1].c_str(), t[2].c_str(),
            t[3].c_str(), t[4].c_str(), t[5].c_str(), t[6].c_str());
        break;
    case 6:
        tzl_mrvfp_add(text, "((%s + %s) + (%s + %s)) + (%s + %s);", t[0].c_str(), t[1].c_str(), t[2].c_str(), t[3].c_str(),
            t[4].c_str(), t[5].c_str());
        break;
    case 5:
        tzl_mrvfp_add(text, "((%s + %s) + (%s + %s)) + %s;", t[0].c_str(), t[1].c_str(), t[2].c_str(), t[3].c_str(),
            t[4].c_str());
        break;
    case 4:
        tzl_mrvfp_add(text, "((%s + %s) + (%s + %s));", t[0].c_str(), t[1].c_str(), t[2].c_str(), t[3].c_str());
        break;
    case 3:
        tzl_mrvfp_add(text, "((%s + %s) + %s);", t[0].c_str(), t[1].c_str(), t[2].c_str());
        break;
    case 2:
        tzl_mrvfp_add(text, "(%s + %s);", t[0].c_str(), t[1].c_str());
        break;
    default:
        tzl_mrvfp_add(text, "%s;", t[0].c_str());
        break;
    }
    return text;
}

// Prints the statements: each on its own line, the last closing the body.
void tzl_mrvfp_add_statements(std::string &text, const std::vector<std::string> &statements)
{
    for (size_t s = 0; s < statements.size(); ++s)
        text += statements[s] + (s + 1 < statements.size() ? "\n" : " }\n");
}

// Pieces that both wrappers share.  The component's single-bit inputs.
void tzl_mrvfp_add_vhdl_component_head(std::string &text, const std::string &core)
{
    tzl_mrvfp_add(text, "component %s\nport (\n", core.c_str());
    text += "\tsysclk : in std_logic;\n\treset : in std_logic;\n\tenable : in std_logic;\n\tstartin : in std_logic;\n";
}

// The component's outputs, its end and the start of its instance.
void tzl_mrvfp_add_vhdl_component_tail(std::string &text, const std::vector<std::string> &outputs, int w,
                             const char *instance, const std::string &core)
{
    text += "\t\n\tstartout : out std_logic;\n";
    for (size_t o = 0; o < outputs.size(); ++o)
        tzl_mrvfp_add(text, "\t%s : out std_logic_vector (%d downto 1)%s\n", outputs[o].c_str(), w,
            o + 1 < outputs.size() ? ";" : ");");
    text += "end component;\n\nbegin\n\n";
    tzl_mrvfp_add(text, "\t%s: %s\n\tport map (\n", instance, core.c_str());
}

// The output connections, the control connections, the outputs of the
// other mode tied to zero and the end of the architecture.
void tzl_mrvfp_add_vhdl_instance_tail(std::string &text, const std::vector<std::string> &outputs, bool complex,
                            const std::string &zeros)
{
    for (const std::string &name : outputs)
        tzl_mrvfp_add(text, "\t\t%s => %s,\n", name.c_str(), name.c_str());
    text += "\t\tenable => enable,\n\t\treset => reset,\n\t\tstartin => startin,\n";
    text += "\t\tstartout => startout,\n\t\tsysclk => sysclk);\n";
    if (complex) {
        tzl_mrvfp_add(text, "\tresult <= \"%s\";\n", zeros.c_str());
    } else {
        tzl_mrvfp_add(text, "\tresultr <= \"%s\";\n", zeros.c_str());
        tzl_mrvfp_add(text, "\tresulti <= \"%s\";\n", zeros.c_str());
    }
    text += "\nend rtl;\n\n";
}

// The Verilog counterpart of add_vhdl_instance_tail, after the output
// connections.
void tzl_mrvfp_add_verilog_instance_tail(std::string &text, bool complex, int w, const std::string &zeros)
{
    text += "\t\t.enable(enable),\n\t\t.reset(reset),\n\t\t.startin(startin),\n\t\t.startout(startout),\n";
    text += "\t\t.sysclk(sysclk)\n\t\t);\n";
    if (complex) {
        tzl_mrvfp_add(text, "\tassign result = %d'b%s;\n", w, zeros.c_str());
    } else {
        tzl_mrvfp_add(text, "\tassign resultr = %d'b%s;\n", w, zeros.c_str());
        tzl_mrvfp_add(text, "\tassign resulti = %d'b%s;\n", w, zeros.c_str());
    }
    text += "\nendmodule\n\n";
}

std::string tzl_mrvfp_real_dot_program(const char *t, int v, size_t &statement_count)
{
    std::string text;
    std::vector<std::string> statements;
    for (char vector : {'L', 'M'}) {
        tzl_mrvfp_add(text, "%s %c000", t, vector);
        for (int k = 1; k < v; ++k)
            tzl_mrvfp_add(text, ", %c%03d", vector, k);
        text += ";\n";
    }
    tzl_mrvfp_add(text, "%s result;\n", t);
    text += "void main() {\n";
    // One level at least, so that a single pair still assigns result.
    const int levels = v > 1 ? tzl_ceil_log(v, 8) : 1;
    int n = v;
    for (int l = 0; l < levels; ++l) {
        const bool last_level = l == levels - 1;
        if (!last_level)
            tzl_mrvfp_add(text, "%s ", t);
        const int groups = (n - 1) / 8;
        for (int g = 0; g <= groups; ++g) {
            std::string target = "result = ";
            if (!last_level) {
                tzl_mrvfp_add(text, "mr%dc%02d", l, g);
                target.clear();
                tzl_mrvfp_add(target, "mr%dc%02d = ", l, g);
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
                operands.push_back(tzl_mrvfp_term(l, 8 * g + k));
            statements.push_back(target + tzl_mrvfp_sum_form(operands));
        }
        n = groups + 1;
    }
    statement_count = statements.size();
    tzl_mrvfp_add_statements(text, statements);
    return text;
}

std::string tzl_mrvfp_vector_wrapper_text(int e, int m, int v, bool complex, const std::string &p,
                                          const std::string &r, bool vhdl)
{
    const int w = e + m + 1, vw = v * w;
    const std::string z = tzl_mrvfp_zeros(w);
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
        tzl_mrvfp_add(text, "entity %s is\n", r.c_str());
        text += "generic  (\n";
        tzl_mrvfp_add(text, "\tvector_size\t:\tnatural := %d;\n", vw);
        tzl_mrvfp_add(text, "\twidth_exp\t:\tnatural := %d;\n", e);
        tzl_mrvfp_add(text, "\twidth_man\t:\tnatural := %d);\n", m);
        text += "port ( \n";
        text += "\tenable\t:\tin std_logic := '1';\n\treset\t:\tin std_logic := '0';\n";
        for (const char *name : {"result", "resultr", "resulti"})
            tzl_mrvfp_add(text, "\t%s\t:\tout std_logic_vector(%d downto 0);\n", name, w - 1);
        text += "\tstartin\t:\tin std_logic := '0';\n\tstartout\t:\tout std_logic;\n\tsysclk\t:\tin std_logic; \n";
        for (int b = 0; b < 6; ++b)
            tzl_mrvfp_add(text, "\t%s\t:\tin std_logic_vector(%d downto 0) := (others => '0')%s\n", buses[b], vw - 1,
                b < 5 ? ";" : ");");
        tzl_mrvfp_add(text, "end %s;\n\n", r.c_str());
        tzl_mrvfp_add(text, "architecture rtl of %s is\n", r.c_str());
        tzl_mrvfp_add_vhdl_component_head(text, p);
        for (const OPERAND &o : operands)
            tzl_mrvfp_add(text, "\t%s : in std_logic_vector (%d downto 1);\n", o.port.c_str(), w);
        tzl_mrvfp_add_vhdl_component_tail(text, core_outputs, w, "vecwrp", p);
        for (const OPERAND &o : operands)
            tzl_mrvfp_add(text, "\t\t%s => %s(%d downto %d),\n", o.port.c_str(), o.bus.c_str(), o.k * w + w - 1, o.k * w);
        tzl_mrvfp_add_vhdl_instance_tail(text, core_outputs, complex, z);
        return text;
    }
    text += "//synopsys translate_off\n`timescale 1 ps / 1 ps\n//synopsys translate_on\n";
    tzl_mrvfp_add(text, "module %s (\n", r.c_str());
    text += "\tenable, reset, result, resultr, resulti, startin, startout, sysclk,\n";
    text += "\tvector_l_data, vector_m_data, vector_l_datar, vector_m_datar, vector_l_datai, vector_m_datai\n\t);\n";
    tzl_mrvfp_add(text, "\tparameter\tvector_size = %d;\n", vw);
    tzl_mrvfp_add(text, "\tparameter\twidth_exp = %d;\n", e);
    tzl_mrvfp_add(text, "\tparameter\twidth_man = %d;\n", m);
    text += "\tinput\tenable;\n\tinput\treset;\n";
    for (const char *name : {"result", "resultr", "resulti"})
        tzl_mrvfp_add(text, "\toutput\t[%d:0]\t%s;\n", w - 1, name);
    text += "\tinput\tstartin;\n\toutput\tstartout;\n\tinput\tsysclk;\n";
    for (const char *bus : buses)
        tzl_mrvfp_add(text, "\tinput\t[%d:0]\t%s;\n", vw - 1, bus);
    text += "\n";
    tzl_mrvfp_add(text, "\t%s vecwrp (\n", p.c_str());
    for (const OPERAND &o : operands)
        tzl_mrvfp_add(text, "\t\t.%s(%s[%d:%d]),\n", o.port.c_str(), o.bus.c_str(), o.k * w + w - 1, o.k * w);
    for (const std::string &name : core_outputs)
        tzl_mrvfp_add(text, "\t\t.%s(%s),\n", name.c_str(), name.c_str());
    tzl_mrvfp_add_verilog_instance_tail(text, complex, w, z);
    return text;
}
