// What the transceiver block's tests read back from a written Verilog
// design: the instances with their connections and parameters, and the
// continuous assignments; and the model files of the atoms and the PLL.
#ifndef P3GXB_NETLIST_TESTING_H
#define P3GXB_NETLIST_TESTING_H

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "hdl_testing.h"

namespace p3gxb_testing {

struct INSTANCE {
    std::string entity;
    std::map<std::string, std::string> connections;  // port -> expression
    std::map<std::string, std::string> parameters;   // name -> value text
};

struct DESIGN {
    std::map<std::string, INSTANCE> instances;   // by instance name
    std::map<std::string, std::string> assigns;  // signal -> expression
};

inline DESIGN read_verilog_design(const std::string &text)
{
    static const std::regex instance_line(R"(^\t(\w+)   (\w+)$)");
    static const std::regex connection_line(R"(^\t\.(\w+)\((.*?)\)(\);|,)?$)");
    static const std::regex setting_line(R"(^\t\t(\w+)\.(\w+) = (.*)[,;]$)");
    static const std::regex assign_line(R"(^\t\t(\w+) = (.*)[,;]$)");
    DESIGN design;
    std::istringstream lines(text);
    std::string line, current;
    bool in_assign = false;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, m, instance_line) && m[1] != "module") {
            current = m[2];
            design.instances[current].entity = m[1];
            in_assign = false;
        } else if (line == "\tassign") {
            in_assign = true;
        } else if (!current.empty() && std::regex_match(line, m, connection_line)) {
            design.instances[current].connections[m[1]] = m[2];
        } else if (std::regex_match(line, m, setting_line)) {
            design.instances[m[1]].parameters[m[2]] = m[3];
        } else if (in_assign && std::regex_match(line, m, assign_line)) {
            design.assigns[m[1]] = m[2];
        }
    }
    return design;
}

// The same from a written VHDL design (instances and their maps only).
inline DESIGN read_vhdl_design(const std::string &text)
{
    static const std::regex instance_line(R"(^\t(\w+) :  (\w+)$)");
    static const std::regex map_line(R"(^\t\t(\w+) => (.*?),?$)");
    DESIGN design;
    std::istringstream lines(text);
    std::string line, current;
    bool generics = false;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, m, instance_line)) {
            current = m[1];
            design.instances[current].entity = m[2];
        } else if (line.find("GENERIC MAP (") != std::string::npos) {
            generics = true;
        } else if (line.find("PORT MAP (") != std::string::npos) {
            generics = false;
        } else if (line.find(");") != std::string::npos && line.find("=>") == std::string::npos) {
            current.clear();
        } else if (!current.empty() && std::regex_match(line, m, map_line)) {
            (generics ? design.instances[current].parameters : design.instances[current].connections)[m[1]] = m[2];
        }
    }
    return design;
}

inline std::string mossik_models() { return std::string(MOSSIK_MODELS_DIR) + "/mossik_atoms.v"; }
inline std::string mrvpll_models() { return std::string(MRVPLL_MODELS_DIR) + "/mrvpll.v"; }

inline std::vector<hdl_testing::VhdlLibrary> model_libraries()
{
    const std::string mossik = MOSSIK_MODELS_DIR, pll = MRVPLL_MODELS_DIR;
    return {{"mossik", {mossik + "/mossik_components.vhd", mossik + "/mossik_atoms.vhd"}},
            {"mrvpll", {pll + "/mrvpll_components.vhd", pll + "/mrvpll.vhd"}}};
}

}  // namespace p3gxb_testing

#endif
