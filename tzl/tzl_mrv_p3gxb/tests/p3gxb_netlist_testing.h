// What the transceiver block's tests read back from a written Verilog
// design: the instances with their connections and parameters, and the
// continuous assignments; and the model files of the atoms and the PLL.
#ifndef P3GXB_NETLIST_TESTING_H
#define P3GXB_NETLIST_TESTING_H

#include <map>
#include <set>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

// The declared width of each signal of a written Verilog design: ports,
// wires and the atoms' output wires (0 for a scalar).
inline std::map<std::string, int> read_verilog_widths(const std::string &text)
{
    static const std::regex declaration(R"(^\t(?:wire|input|output|inout|tri0|tri1)\s+(?:\[(\d+):0\]\s+)?(\w+);$)");
    std::map<std::string, int> widths;
    std::istringstream lines(text);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line))
        if (std::regex_match(line, m, declaration))
            widths[m[2]] = m[1].matched ? std::stoi(m[1]) + 1 : 0;
    return widths;
}

// The bits of a written connection or assignment, bit 0 first: each
// "name[i]" (or "name" for a scalar), "1'b0" or "1'b1". An expression with
// operators stays one element, its text.
inline std::vector<std::string> expression_bits(std::string expr, const std::map<std::string, int> &widths)
{
    static const std::regex replicate(R"(^\{(\d+)\{(.*)\}\}$)");
    static const std::regex literal(R"(^(\d+)'([bh])([0-9a-fA-F]+)$)");
    static const std::regex index(R"(^(\w+)\[(\d+)\]$)");
    static const std::regex slice(R"(^(\w+)\[(\d+):(\d+)\]$)");
    static const std::regex name(R"(^\w+$)");
    while (!expr.empty() && expr.front() == ' ')
        expr.erase(0, 1);
    while (!expr.empty() && expr.back() == ' ')
        expr.pop_back();
    std::vector<std::string> bits;
    std::smatch m;
    if (std::regex_match(expr, m, replicate)) {
        std::vector<std::string> one = expression_bits(m[2], widths);
        for (int i = 0; i < std::stoi(m[1]); ++i)
            bits.insert(bits.end(), one.begin(), one.end());
    } else if (expr.size() > 1 && expr.front() == '{' && expr.back() == '}') {
        // Top-level elements, the last one lowest.
        std::vector<std::string> elements;
        int depth = 0;
        size_t start = 1;
        for (size_t i = 1; i + 1 < expr.size(); ++i) {
            char c = expr[i];
            depth += (c == '{' || c == '(') - (c == '}' || c == ')');
            if (c == ',' && depth == 0) {
                elements.push_back(expr.substr(start, i - start));
                start = i + 1;
            }
        }
        elements.push_back(expr.substr(start, expr.size() - 1 - start));
        for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
            std::vector<std::string> part = expression_bits(*e, widths);
            bits.insert(bits.end(), part.begin(), part.end());
        }
    } else if (std::regex_match(expr, m, literal)) {
        const int width = std::stoi(m[1]);
        const unsigned long long value = std::stoull(m[3], nullptr, m[2] == "b" ? 2 : 16);
        for (int i = 0; i < width; ++i)
            bits.push_back((value >> i) & 1 ? "1'b1" : "1'b0");
    } else if (std::regex_match(expr, m, index)) {
        bits.push_back(expr);
    } else if (std::regex_match(expr, m, slice)) {
        for (int i = std::stoi(m[3]); i <= std::stoi(m[2]); ++i)
            bits.push_back(std::string(m[1]) + "[" + std::to_string(i) + "]");
    } else if (std::regex_match(expr, name) && widths.count(expr) && widths.at(expr) > 0) {
        for (int i = 0; i < widths.at(expr); ++i)
            bits.push_back(expr + "[" + std::to_string(i) + "]");
    } else {
        bits.push_back(expr);
    }
    return bits;
}

// Checks a written design against a row: the instances written (entity
// and name) and each check, one of
//   "inst.param=value"  the parameter is written with that value text
//   "!inst.param"       the parameter is not written (the atom's default)
//   "inst.port~text"    the port's connection holds text
//   "=signal~text"      the assignment of signal holds text
//   "@X[h:l]=Y"         bits h down to l (or "@X[i]=Y" bit i) of X, a
//                       connection "inst.port" or an assigned signal, are
//                       Y: bit for bit when Y is a range "name[a:b]" as
//                       wide, else each the one bit or expression Y
//   "+text" / "-text"   the file holds / does not hold text
inline void check_design(const std::set<std::string> &instances, DESIGN design, const std::string &text,
                         const std::vector<std::string> &checks)
{
    std::set<std::string> written;
    for (const auto &instance : design.instances)
        if (!instance.second.entity.empty())
            written.insert(instance.second.entity + " " + instance.first);
    EXPECT_EQ(written, instances);
    const std::map<std::string, int> widths = read_verilog_widths(text);
    static const std::regex bit_check(R"(^@([\w.]+)\[(\d+)(?::(\d+))?\]=(.*)$)");
    std::smatch m;
    for (const std::string &check : checks) {
        SCOPED_TRACE(check);
        if (check[0] == '+' || check[0] == '-') {
            EXPECT_EQ(text.find(check.substr(1)) != std::string::npos, check[0] == '+');
        } else if (check[0] == '!') {
            size_t dot = check.find('.');
            EXPECT_EQ(design.instances[check.substr(1, dot - 1)].parameters.count(check.substr(dot + 1)), 0u);
        } else if (check[0] == '=') {
            size_t tilde = check.find('~');
            std::string value = design.assigns[check.substr(1, tilde - 1)];
            EXPECT_NE(value.find(check.substr(tilde + 1)), std::string::npos) << value;
        } else if (std::regex_match(check, m, bit_check)) {
            const std::string target = m[1];
            const size_t dot = target.find('.');
            std::string expr = "(none)";
            if (dot == std::string::npos) {
                if (design.assigns.count(target))
                    expr = design.assigns[target];
            } else {
                const auto &connections = design.instances[target.substr(0, dot)].connections;
                auto found = connections.find(target.substr(dot + 1));
                if (found != connections.end())
                    expr = found->second;
            }
            const std::vector<std::string> have = expression_bits(expr, widths);
            const int high = std::stoi(m[2]), low = m[3].matched ? std::stoi(m[3]) : high;
            std::vector<std::string> want = expression_bits(m[4], widths);
            if (want.size() == 1)
                want.assign(static_cast<size_t>(high - low + 1), want[0]);
            ASSERT_EQ(want.size(), static_cast<size_t>(high - low + 1));
            for (int i = low; i <= high; ++i) {
                const std::string bit = static_cast<size_t>(i) < have.size() ? have[static_cast<size_t>(i)] : "(none)";
                EXPECT_EQ(bit, want[static_cast<size_t>(i - low)]) << "bit " << i << " of " << expr;
            }
        } else {
            size_t dot = check.find('.'), mark = check.find_first_of("=~");
            const INSTANCE &instance = design.instances[check.substr(0, dot)];
            std::string member = check.substr(dot + 1, mark - dot - 1), want = check.substr(mark + 1);
            if (check[mark] == '=') {
                auto found = instance.parameters.find(member);
                EXPECT_EQ(found == instance.parameters.end() ? "(none)" : found->second, want);
            } else {
                auto found = instance.connections.find(member);
                std::string value = found == instance.connections.end() ? "(none)" : found->second;
                EXPECT_NE(value.find(want), std::string::npos) << value;
            }
        }
    }
}

// The quad-level instances of a row with the channel atoms of nch channels
// in the operation mode added: transmit PMA and PCS unless "rx", receive
// PCS and PMA unless "tx".
inline std::set<std::string> with_channels(std::set<std::string> instances, int nch, const std::string &mode = "duplex")
{
    for (int ch = 0; ch < nch; ++ch) {
        const std::string n = std::to_string(ch);
        if (mode != "rx")
            instances.insert({"mossik_hssi_tx_pma transmit_pma" + n, "mossik_hssi_tx_pcs transmit_pcs" + n});
        if (mode != "tx")
            instances.insert({"mossik_hssi_rx_pcs receive_pcs" + n, "mossik_hssi_rx_pma receive_pma" + n});
    }
    return instances;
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
