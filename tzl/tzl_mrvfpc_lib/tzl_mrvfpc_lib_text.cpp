// Banner boxes and the dummy design unit that opens the base section.
#include "tzl_mrvfpc_lib_text.h"

#include "pm_strutil.h"

namespace mrvfpc_lib {
namespace {

// Builds banner boxes and VHDL fragments as plain strings, which the callers join into library
// text. Names, ports and signal names go into the VHDL as given, so the caller must supply valid
// VHDL and declare the signals a fragment refers to. Box lines other than the star rules come from
// content_line, which keeps the right border aligned, and the dummy entity puts its own box
// between the context lines and the design unit. The functions keep no state, so they can be
// called in any order.
const size_t BOX_TEXT = 42;

std::string content_line(const std::string &mark, const std::string &text)
{
    // Padding is skipped when the text is already full width, because the unsigned subtraction
    // would wrap for a longer one.
    std::string padded = text;
    if (padded.size() < BOX_TEXT)
        padded.append(BOX_TEXT - padded.size(), ' ');
    return mark + "***   " + padded + "***\n";
}

}  // namespace

std::string banner_box(const std::string &mark, const std::string &title, const std::string &name,
                       const std::vector<std::string> &function_lines)
{
    // With a two-character mark the rule is 2 + 51 = 53 wide, and a content line is 2 + 6 + 42 + 3
    // = 53. Changing one of these numbers alone breaks the box.
    const std::string rule = mark + std::string(51, '*') + "\n";
    const std::string empty = content_line(mark, "");
    std::string text = rule + empty + content_line(mark, title) + empty + content_line(mark, name) + empty;
    for (const std::string &line : function_lines)
        text += content_line(mark, line);
    return text + empty + content_line(mark, "Change History") + empty + empty + rule;
}

namespace {

std::vector<std::string> dummy_function_lines()
{
    // Split in two because the first part takes 38 of the 42 columns, and adding "include" would
    // need 46.
    return {"Function: Dummy module to be called to", continued_line("include inside compilation list")};
}

}  // namespace

std::string vhdl_dummy_entity(const std::string &file_name)
{
    return std::string("\n") + IEEE_CONTEXT + "\n" +
           banner_box("--", COMPILER_TITLE, to_upper_case(file_name), dummy_function_lines()) +
           "\n"
           "ENTITY " + file_name + " IS\n"
           "PORT (\n"
           "      aclr_in : IN STD_LOGIC;\n"
           "      ena_in : IN STD_LOGIC;\n"
           "      aclr_out : OUT STD_LOGIC;\n"
           "      ena_out : OUT STD_LOGIC\n"
           "     );\n"
           "END " + file_name + ";\n"
           "\n"
           "ARCHITECTURE rtl OF " + file_name + " IS\n"
           "\n"
           "  signal aclr_passthru_wire : STD_LOGIC;\n"
           "  signal ena_passthru_wire : STD_LOGIC;\n"
           "\n"
           "BEGIN\n"
           "\n"
           "  aclr_passthru_wire <= aclr_in;\n"
           "  ena_passthru_wire <= ena_in;\n"
           "\n"
           "  --*** OUTPUTS ***\n"
           "  aclr_out <= aclr_passthru_wire;\n"
           "  ena_out <= ena_passthru_wire;\n"
           "\n"
           "END rtl;\n"
           "\n"
           "\n";
}

std::string component_declaration(const std::string &name, const std::vector<std::string> &generics,
                                  const std::vector<std::string> &ports)
{
    std::string text = "  component " + name + "\n";
    // VHDL has no empty generic list, so the whole clause is dropped when there are no items.
    if (!generics.empty()) {
        text += "  GENERIC (\n";
        for (size_t k = 0; k < generics.size(); ++k)
            text += "           " + generics[k] + (k + 1 < generics.size() ? ";\n" : "\n");
        text += "          );\n";
    }
    text += "  PORT (\n";
    // Semicolons separate items in VHDL and may not follow the last one. The clause is written
    // even for an empty list, so at least one port is needed.
    for (size_t k = 0; k < ports.size(); ++k)
        text += "        " + ports[k] + (k + 1 < ports.size() ? ";\n" : "\n");
    return text + "       );\n  end component;\n\n";
}

std::vector<std::string> clocked_ports(const std::vector<std::string> &ports)
{
    std::vector<std::string> all = {"sysclk : IN STD_LOGIC", "reset : IN STD_LOGIC", "enable : IN STD_LOGIC"};
    all.insert(all.end(), ports.begin(), ports.end());
    return all;
}

std::string vhdl_exponent_extremes(const std::string &exponent, int bits)
{
    // The architecture must declare expfull and expempty, and can hold this text once because the
    // label pxa is fixed. Bits above the tested range are ignored: with 8 bits, 255 sets expfull,
    // while both 0 and 256 set expempty. Variables are used so that each loop step sees the
    // previous result.
    return "  pxa: PROCESS (" + exponent + ")\n"
           "    VARIABLE allones, anyone : STD_LOGIC;\n"
           "  BEGIN\n"
           "    allones := '1';\n"
           "    anyone := '0';\n"
           "    FOR k IN 1 TO " + std::to_string(bits) + " LOOP\n"
           "      allones := allones AND " + exponent + "(k);\n"
           "      anyone := anyone OR " + exponent + "(k);\n"
           "    END LOOP;\n"
           "    expfull <= allones;\n"
           "    expempty <= NOT anyone;\n"
           "  END PROCESS;\n";
}

}  // namespace mrvfpc_lib
