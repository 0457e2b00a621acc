// The kernel programs of the matrix inverse generator (root, reciprocal and
// dot product) and the wrappers around their compiled cores.
#include <strings.h>

#include "tzl_mrvfp_fpc_texts.h"
#include "tzl_mrvfp_matrix_inv.h"

// Builds source text: short kernel programs for the root, the reciprocal and the dot product, and
// for each a Verilog or VHDL wrapper around its compiled core. The methods return strings and
// write no files. A program and its wrapper belong together, because the variables of the program
// come back as port names in the wrapper. The VHDL helpers each add one piece and work only in
// sequence: entity head, entity ports, architecture head, component ports, port map. The Verilog
// wrapper of the root and reciprocal comes from one function driven by a port table.
#define SOURCE_NAME "tzl/tzl_mrvfp_matrix_inv/tzl_mrvfp_matrix_inv"

namespace {

// The timescale stands between translate_off and translate_on, so simulation reads it and
// synthesis skips it.
const char *const kVerilogHead = "//synopsys translate_off\n`timescale 1 ps / 1 ps\n//synopsys translate_on\n";

// The entity's head up to its port list.
void add_vhdl_entity_head(std::string &text, const std::string &wrapper, int e, int m)
{
    text += "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\n\n";
    tzl_mrvfp_add(text, "entity %s is\n", wrapper.c_str());
    text += "generic  (\n";
    // The generics record the widths, but the callers write the port ranges as plain numbers, so
    // overriding a generic does not resize the wrapper.
    tzl_mrvfp_add(text, "\twidth_exp\t:\tnatural := %d;\n", e);
    tzl_mrvfp_add(text, "\twidth_man\t:\tnatural := %d);\n", m);
    // The port list stays open here: the caller adds the ports and closes the list with the last
    // of them.
    text += "port ( \n";
}

// The end of the entity and the architecture's head with the component's
// single-bit inputs.
void add_vhdl_architecture_head(std::string &text, const std::string &wrapper, const std::string &core)
{
    tzl_mrvfp_add(text, "end %s;\n\n", wrapper.c_str());
    tzl_mrvfp_add(text, "architecture rtl of %s is\n", wrapper.c_str());
    // The component's port list is left open as well. The caller adds startout and the word ports,
    // and add_vhdl_port_map then begins with the end of the component.
    tzl_mrvfp_add_vhdl_component_head(text, core);
}

// The instance's port map, one "name => name" per port, and the end.
void add_vhdl_port_map(std::string &text, const char *instance, const std::string &core,
                       const std::vector<const char *> &ports)
{
    text += "end component;\n\nbegin\n\n";
    tzl_mrvfp_add(text, "\t%s: %s\n\tport map (\n", instance, core.c_str());
    // The last entry closes the map, so `ports` must not be empty. The same name stands on both
    // sides, which requires the entity and the core to name their ports alike.
    for (size_t p = 0; p < ports.size(); ++p)
        tzl_mrvfp_add(text, "\t\t%s => %s%s\n", ports[p], ports[p], p + 1 < ports.size() ? "," : ");");
    text += "\nend rtl;\n\n";
}

// The Verilog module: `ports` in their order, each an input or an output,
// W bits wide or one bit; `list_end` closes the port list.
struct VERILOG_PORT {
    const char *name;
    bool output;
    bool word;
};

std::string verilog_wrapper(const std::string &wrapper, const std::string &core, const char *instance, int e, int m,
                            const std::vector<VERILOG_PORT> &ports, const char *list_end)
{
    // Widths of 8 and 23 give w = 32, and word ports are then declared [31:0].
    const int w = e + m + 1;
    std::string text = kVerilogHead;
    tzl_mrvfp_add(text, "module %s (\n\t", wrapper.c_str());
    for (size_t p = 0; p < ports.size(); ++p)
        tzl_mrvfp_add(text, "%s%s", ports[p].name, p + 1 < ports.size() ? ", " : "\n");
    // The caller supplies this text because the wrappers differ in the blank after the semicolon.
    text += list_end;
    tzl_mrvfp_add(text, "\tparameter\twidth_exp = %d;\n", e);
    tzl_mrvfp_add(text, "\tparameter\twidth_man = %d;\n", m);
    // The module's port list holds bare names, so direction and width have to follow here for each
    // of them, from the same table.
    for (const VERILOG_PORT &port : ports) {
        const char *direction = port.output ? "output" : "input";
        if (port.word)
            tzl_mrvfp_add(text, "\t%s\t[%d:0]\t%s;\n", direction, w - 1, port.name);
        else
            tzl_mrvfp_add(text, "\t%s\t%s;\n", direction, port.name);
    }
    text += "\n";
    tzl_mrvfp_add(text, "\t%s %s (\n", core.c_str(), instance);
    for (size_t p = 0; p < ports.size(); ++p)
        tzl_mrvfp_add(text, "\t\t.%s(%s)%s\n", ports[p].name, ports[p].name, p + 1 < ports.size() ? "," : "");
    text += "\t\t);\n\nendmodule\n\n";
    return text;
}

}  // namespace

std::string TZL_MRVFP_MATRIX_INV::root_program_text()
{
    // Only "single", in any letter case, gives float; any other m_precision gives double. The
    // other two programs choose their type by the same test.
    const char *t = strcasecmp(m_precision.c_str(), "single") == 0 ? "float" : "double";
    std::string text;
    tzl_mrvfp_add(text, "%s aa, bb, root, divroot;\n", t);
    text += "void main() {\n";
    tzl_mrvfp_add(text, "%s invrootnode;\n", t);
    // One inverse root serves both results, so the kernel needs no divider: aa = 4 and bb = 6 give
    // invrootnode 0.5, root 2 and divroot 3.
    text += "invrootnode = invsqr(aa);\n";
    text += "root = invrootnode * aa;\n";
    text += "divroot = invrootnode * bb; }\n";
    return text;
}

std::string TZL_MRVFP_MATRIX_INV::inv_program_text()
{
    const char *t = strcasecmp(m_precision.c_str(), "single") == 0 ? "float" : "double";
    std::string text;
    tzl_mrvfp_add(text, "%s aa, inv;\n", t);
    // inv is the output variable on the left and the kernel language's reciprocal function on the
    // right.
    text += "void main() { inv = inv(aa); }\n";
    return text;
}

std::string TZL_MRVFP_MATRIX_INV::vector_program_text()
{
    const char *t = strcasecmp(m_precision.c_str(), "single") == 0 ? "float" : "double";
    size_t statements = 0;
    // The shared generator also returns its statement count through the last argument, and a
    // program of 1024 statements or more is refused below.
    const std::string text = tzl_mrvfp_real_dot_program(t, DIMENSION.get_value(true), statements);
    nbl_assert_check(statements < 1024, __LINE__, SOURCE_NAME);
    return text;
}

std::string TZL_MRVFP_MATRIX_INV::root_wrapper_text(bool vhdl)
{
    const int e = WIDTH_EXP.get_value(true), m = WIDTH_MAN.get_value(true);
    const int w = e + m + 1;
    // p is the core and n the wrapper around it. Both names are only read here, so they have to be
    // set before the text is built.
    const std::string &p = m_root_fpc_name, &n = m_root_wrp_name;
    if (!vhdl)
        return verilog_wrapper(n, p, "rootwrp", e, m,
                               {{"aa", false, true},
                                {"bb", false, true},
                                {"divroot", true, true},
                                {"enable", false, false},
                                {"reset", false, false},
                                {"root", true, true},
                                {"startin", false, false},
                                {"startout", true, false},
                                {"sysclk", false, false}},
                               "\t); \n");
    std::string text;
    add_vhdl_entity_head(text, n, e, m);
    tzl_mrvfp_add(text, "\taa\t:\tin std_logic_vector(%d downto 0) := (others => '0');\n", w - 1);
    tzl_mrvfp_add(text, "\tbb\t:\tin std_logic_vector(%d downto 0) := (others => '0');\n", w - 1);
    tzl_mrvfp_add(text, "\tdivroot\t:\tout std_logic_vector(%d downto 0);\n", w - 1);
    // With these defaults a wrapper that has only its clock and data connected runs, with enable
    // at 1 and reset at 0.
    text += "\tenable\t:\tin std_logic := '1';\n\treset\t:\tin std_logic := '0';\n";
    tzl_mrvfp_add(text, "\troot\t:\tout std_logic_vector(%d downto 0);\n", w - 1);
    text += "\tstartin\t:\tin std_logic := '0';\n\tstartout\t:\tout std_logic;\n\tsysclk\t:\tin std_logic); \n";
    add_vhdl_architecture_head(text, n, p);
    // The core numbers its bits from w down to 1 and the entity from w - 1 down to 0. The port map
    // joins whole vectors from the left, so with w = 32 entity bit 31 meets core bit 32.
    tzl_mrvfp_add(text, "\taa : in std_logic_vector (%d downto 1);\n", w);
    tzl_mrvfp_add(text, "\tbb : in std_logic_vector (%d downto 1);\n", w);
    text += "\t\n\tstartout : out std_logic;\n";
    tzl_mrvfp_add(text, "\troot : out std_logic_vector (%d downto 1);\n", w);
    // The second bracket closes the component's port list, so divroot has to stay the last port
    // added.
    tzl_mrvfp_add(text, "\tdivroot : out std_logic_vector (%d downto 1));\n", w);
    add_vhdl_port_map(text, "rootwrp", p,
                      {"aa", "bb", "divroot", "enable", "reset", "root", "startin", "startout", "sysclk"});
    return text;
}

std::string TZL_MRVFP_MATRIX_INV::inv_wrapper_text(bool vhdl)
{
    const int e = WIDTH_EXP.get_value(true), m = WIDTH_MAN.get_value(true);
    const int w = e + m + 1;
    const std::string &p = m_inv_fpc_name, &n = m_inv_wrp_name;
    if (!vhdl)
        return verilog_wrapper(n, p, "invwrp", e, m,
                               {{"aa", false, true},
                                {"enable", false, false},
                                {"inv", true, true},
                                {"reset", false, false},
                                {"startin", false, false},
                                {"startout", true, false},
                                {"sysclk", false, false}},
                               "\t);\n");
    std::string text;
    add_vhdl_entity_head(text, n, e, m);
    tzl_mrvfp_add(text, "\taa\t:\tin std_logic_vector(%d downto 0) := (others => '0');\n", w - 1);
    text += "\tenable\t:\tin std_logic := '1';\n";
    tzl_mrvfp_add(text, "\tinv\t:\tout std_logic_vector(%d downto 0) := (others => '0');\n", w - 1);
    text += "\treset\t:\tin std_logic := '0';\n";
    text += "\tstartin\t:\tin std_logic := '0';\n\tstartout\t:\tout std_logic;\n\tsysclk\t:\tin std_logic); \n";
    add_vhdl_architecture_head(text, n, p);
    tzl_mrvfp_add(text, "\taa : in std_logic_vector (%d downto 1);\n", w);
    text += "\t\n\tstartout : out std_logic;\n";
    // Here inv is the last component port and carries the closing bracket.
    tzl_mrvfp_add(text, "\tinv: out std_logic_vector (%d downto 1));\n", w);
    // The list has to name the same seven ports as the entity above; unlike the root kernel there
    // is no bb and one result.
    add_vhdl_port_map(text, "invwrp", p, {"aa", "enable", "inv", "reset", "startin", "startout", "sysclk"});
    return text;
}

std::string TZL_MRVFP_MATRIX_INV::vector_wrapper_text(bool vhdl)
{
    // The shared function gets the same DIMENSION as vector_program_text, so that the wrapper fits
    // the core built from that program.
    return tzl_mrvfp_vector_wrapper_text(WIDTH_EXP.get_value(true), WIDTH_MAN.get_value(true),
                                         DIMENSION.get_value(true), false, m_vec_fpc_name, m_vec_wrp_name, vhdl);
}

#undef SOURCE_NAME
