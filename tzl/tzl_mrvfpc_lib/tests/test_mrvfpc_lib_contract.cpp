// The contract between the library file and the datapath compiler: every
// core that a library core instantiates is defined in the file (or is a
// primitive of the device libraries the user's tools supply), in each mode
// and in both languages, and the cores the compiler writes instances of are
// exactly the library's cores that no other core uses.
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "vlg_check.h"

#ifdef MRVFPC_PROGRAM
#include "emit_common.h"
#endif

namespace {

using Names = std::set<std::string>;

// The primitives of the device libraries lpm and morvane_pm.
const Names DEVICE_PRIMITIVES = {"lpm_add_sub", "lpm_mult", "mrvmult_add", "mrvshift_taps"};

// Cores of the file that neither the compiler nor another core instantiates:
// the spare mantissa multipliers, the single-precision divider output
// stage, whose divider the compiler refuses, and the headroom rescaler that
// opens the inverse section (the single normaliser normalises fully).
const Names SPARE = {"fp_mul5454_8ms2s", "fp_mul5454_8ms3s", "nfx_mul54uss", "nfx_divnornd", "nfx_scmul3236"};

struct Scan {
    std::map<std::string, int> defined;  // entity or module -> times defined
    Names instantiated;                  // names of instantiated units
};

std::string lower_contract(std::string s)
{
    for (char &c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The identifiers and punctuation of `text`, comments and string or
// character literals left out, VHDL identifiers in lower case.
std::vector<std::string> tokens(const std::string &text, bool verilog)
{
    std::vector<std::string> out;
    size_t i = 0;
    const size_t n = text.size();
    auto ident_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; };
    while (i < n) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if ((!verilog && text.compare(i, 2, "--") == 0) || (verilog && text.compare(i, 2, "//") == 0) ||
                   (verilog && c == '`')) {
            i = text.find('\n', i);
            i = i == std::string::npos ? n : i;
        } else if (verilog && text.compare(i, 2, "/*") == 0) {
            i = text.find("*/", i + 2);
            i = i == std::string::npos ? n : i + 2;
        } else if (c == '"') {
            i = text.find('"', i + 1);
            i = i == std::string::npos ? n : i + 1;
        } else if (!verilog && c == '\'' && i + 2 < n && text[i + 2] == '\'') {
            i += 3;
        } else if (ident_char(c)) {
            size_t j = i;
            while (j < n && ident_char(text[j]))
                ++j;
            out.push_back(verilog ? text.substr(i, j - i) : lower_contract(text.substr(i, j - i)));
            i = j;
        } else {
            out.push_back(std::string(1, c));
            ++i;
        }
    }
    return out;
}

bool identifier(const std::string &t) { return !t.empty() && (std::isalpha(static_cast<unsigned char>(t[0])) || t[0] == '_'); }

// VHDL: "ENTITY name IS" defines; "label : [COMPONENT] [ENTITY lib.]name
// GENERIC MAP | PORT MAP" instantiates.
Scan scan_vhdl(const std::string &text)
{
    Scan s;
    const std::vector<std::string> t = tokens(text, false);
    for (size_t k = 0; k + 2 < t.size(); ++k) {
        if (t[k] == "entity" && identifier(t[k + 1]) && t[k + 2] == "is")
            ++s.defined[t[k + 1]];
        if (!identifier(t[k]) || t[k + 1] != ":")
            continue;
        size_t j = k + 2;
        if (j < t.size() && t[j] == "component")
            ++j;
        if (j + 2 < t.size() && t[j] == "entity" && t[j + 2] == ".")
            j += 3;
        if (j + 2 < t.size() && identifier(t[j]) && (t[j + 1] == "generic" || t[j + 1] == "port") && t[j + 2] == "map")
            s.instantiated.insert(t[j]);
    }
    return s;
}

// Verilog: "module name" defines; outside every bracket, "name #(" or
// "name instance (" instantiates unless name is a keyword.
Scan scan_verilog(const std::string &text)
{
    static const Names KEYWORDS = {"module", "input",  "output", "inout",  "wire",    "reg",       "integer",
                                   "genvar", "assign", "always", "initial", "begin",  "end",       "if",
                                   "else",   "for",    "case",   "endcase", "function", "task",    "parameter",
                                   "localparam", "generate", "endgenerate", "signed", "posedge", "negedge"};
    Scan s;
    const std::vector<std::string> t = tokens(text, true);
    int depth = 0;
    for (size_t k = 0; k < t.size(); ++k) {
        if (t[k] == "(" || t[k] == "[" || t[k] == "{")
            ++depth;
        else if (t[k] == ")" || t[k] == "]" || t[k] == "}")
            --depth;
        if (t[k] == "module" && k + 1 < t.size())
            ++s.defined[t[k + 1]];
        if (depth != 0 || !identifier(t[k]) || KEYWORDS.count(t[k]) || k + 2 >= t.size() ||
            (k > 0 && t[k - 1] == "module"))
            continue;
        if ((t[k + 1] == "#" && t[k + 2] == "(") || (identifier(t[k + 1]) && !KEYWORDS.count(t[k + 1]) && t[k + 2] == "("))
            s.instantiated.insert(t[k]);
    }
    return s;
}

std::string read(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Scan scan_library(bool verilog, const std::string &mode)
{
    hdl_testing::ScratchDir dir;
    if (verilog) {
        EXPECT_TRUE(mrvfpc_lib_testing::write_verilog_library(dir, mode));
        return scan_verilog(read(dir.file("fpc_lib.v")));
    }
    EXPECT_TRUE(mrvfpc_lib_testing::write_library(dir, mode));
    return scan_vhdl(read(dir.file("fpc_lib.vhd")));
}

// The small fixtures show that the scans see what they must.
TEST(MrvfpcLibContract, ScansFindDefinitionsAndInstances)
{
    const Scan v = scan_vhdl("ENTITY Core IS PORT (a : IN STD_LOGIC); END core;\n"
                             "ARCHITECTURE rtl OF core IS\nBEGIN\n"
                             "-- old: unused PORT MAP (a => a);\n"
                             "  one: sub_a GENERIC MAP (w => 1) PORT MAP (a => a);\n"
                             "  two: COMPONENT sub_b PORT MAP (a => a);\n"
                             "  thr: ENTITY work.sub_c PORT MAP (a => '1');\n"
                             "  gen: IF w = 1 GENERATE\n  END GENERATE;\nEND rtl;\n");
    EXPECT_EQ(v.defined, (std::map<std::string, int>{{"core", 1}}));
    EXPECT_EQ(v.instantiated, (Names{"sub_a", "sub_b", "sub_c"}));
    const Scan g = scan_verilog("`timescale 1 ps / 1 ps\nmodule core #(parameter w = 1) (input a, output b);\n"
                                "  // sub_x old (.a(a));\n  wire [w:1] c;\n"
                                "  sub_a #(.w(w)) one (.a(a), .b(c[1]));\n"
                                "  generate if (w == 1) begin : g\n    sub_b two (a, b);\n  end endgenerate\n"
                                "  assign b = c[1];\nendmodule\nmodule sub_a (input a, output b); endmodule\n");
    EXPECT_EQ(g.defined, (std::map<std::string, int>{{"core", 1}, {"sub_a", 1}}));
    EXPECT_EQ(g.instantiated, (Names{"sub_a", "sub_b"}));
}

// Every unit a core instantiates is defined once, in each mode of both
// languages: the base section needs nothing of the inverse section, nor
// these two anything of the datapath section.
TEST(MrvfpcLibContract, EveryInstantiatedCoreIsDefinedInEachMode)
{
    for (bool verilog : {false, true})
        for (const char *mode : {"matrix_mult", "matrix_inv", "datapath"}) {
            SCOPED_TRACE(std::string(verilog ? "Verilog " : "VHDL ") + mode);
            const Scan s = scan_library(verilog, mode);
            ASSERT_GT(s.defined.size(), 50u);
            for (const auto &d : s.defined)
                EXPECT_EQ(d.second, 1) << d.first << " is defined more than once";
            for (const std::string &name : s.instantiated)
                EXPECT_TRUE(s.defined.count(name) || DEVICE_PRIMITIVES.count(name))
                    << name << " is instantiated and defined nowhere";
        }
}

#ifdef MRVFPC_PROGRAM

// The compiler writes instances of its library cores and refuses every
// other operation: those cores are defined in the file written for
// compiled datapaths, and they are all the cores of the file that no other
// core instantiates.
TEST(MrvfpcLibContract, CompilerCoresAreTheLibrarysOwnCores)
{
    Names compiler;
    for (const fpc::emit::LibraryCore &c : fpc::emit::library_cores())
        compiler.insert(c.entity);
    for (bool verilog : {false, true}) {
        SCOPED_TRACE(verilog ? "Verilog" : "VHDL");
        const Scan s = scan_library(verilog, "datapath");
        for (const std::string &name : compiler)
            EXPECT_TRUE(s.defined.count(name)) << name << " is not in the library";
        Names roots;
        for (const auto &d : s.defined)
            if (!s.instantiated.count(d.first) && d.first != "fpc_lib" && !SPARE.count(d.first))
                roots.insert(d.first);
        for (const std::string &name : roots)
            EXPECT_TRUE(compiler.count(name)) << name << " is a datapath core the compiler never writes";
    }
}

#endif

}  // namespace
