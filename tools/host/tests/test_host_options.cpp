// The framework's options through the host: representative plug-ins under
// each option set, in Verilog, VHDL and MHDL, every file written read back
// by the tools it is for (Icarus, Verilator's lint, yosys, GHDL; MHDL by a
// structural check of its own). A generation that ends with result 0 has
// written files that every tool reads; an option that cannot be written is
// refused by name. Beside the sweep: option values outside their lists,
// the counting modes, appends that MHDL cannot take, the file reported, and
// MHDL on a full disk.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "full_folder.h"
#include "hdl_testing.h"
#include "host_hdl_checks.h"
#include "host_support.h"

namespace {

struct PLUGIN_CASE {
    const char *plugin;
    const char *parameters;
    std::vector<const char *> ports;
};

// The representative plug-ins: a pipelined comparator, the divider, the
// counter, the accumulator, the multiplexer (a two-dimensional input) and
// floating-point units with sub-designs and a table.
const std::map<std::string, PLUGIN_CASE> &plugin_cases()
{
    static const std::map<std::string, PLUGIN_CASE> cases = {
        {"cmp", {"tzl_lpm_compare", "LPM_WIDTH=8,LPM_PIPELINE=2,DEVICE_FAMILY=Korvel",
                 {"dataa", "datab", "clock", "agb", "aeb"}}},
        {"div", {"tzl_lpm_divide", "LPM_WIDTHN=8,LPM_WIDTHD=8,DEVICE_FAMILY=Korvel",
                 {"numer", "denom", "quotient", "remain"}}},
        {"cnt", {"tzl_lpm_counter", "LPM_WIDTH=8,DEVICE_FAMILY=Korvel", {"clock", "q", "cout"}}},
        {"acc", {"tzl_mrvaccumulate", "WIDTH_IN=9,WIDTH_OUT=14,EXTRA_LATENCY=2,LPM_REPRESENTATION=SIGNED,DEVICE_FAMILY=Korvel",
                 {"data", "clock", "result", "aclr", "add_sub", "cin", "clken", "cout", "overflow", "sload"}}},
        {"mux", {"tzl_lpm_mux", "LPM_WIDTH=4,LPM_SIZE=5,LPM_WIDTHS=3,LPM_PIPELINE=1,DEVICE_FAMILY=Korvel",
                 {"data", "sel", "result", "clock"}}},
        {"fpadd", {"tzl_mrvfp_add_sub", "WIDTH_EXP=8,WIDTH_MAN=23,PIPELINE=7,DEVICE_FAMILY=Korvel III",
                   {"clock", "dataa", "datab", "result"}}},
        {"fpdiv", {"tzl_mrvfp_div", "WIDTH_EXP=8,WIDTH_MAN=23,PIPELINE=14,DEVICE_FAMILY=Korvel III",
                   {"clock", "dataa", "datab", "result"}}},
    };
    return cases;
}

// An option set and the plug-ins it runs on (each in the three languages,
// but where the set names its languages).
struct OPTION_SET {
    const char *name;
    const char *text;  // added to the plug-in's parameters
    std::vector<const char *> plugins;
    std::vector<const char *> languages = {".v", ".vhd", ".tdf"};
};

const std::vector<OPTION_SET> OPTION_SETS = {
    {"Defaults", "", {"cmp", "mux", "fpdiv"}},
    {"SingleOutputFileOff", "TZL_SINGLE_OUTPUT_FILE=OFF", {"div", "fpadd", "fpdiv"}},
    {"VhdlWrappers", "TZL_VHDL_WRAPPERS=ON", {"cnt", "acc"}},
    {"EdaPlanB", "TZL_EDA_PLANB=ON", {"cnt", "div"}},
    // A concatenation in a port map is VHDL-2008 (read so below).
    {"NoVhdlSubdesignConcatWires", "TZL_NO_VHDL_SUBDES_CONCAT_WIRES=ON", {"cnt", "acc", "div"}},
    {"DeclareAllConnectedPortsOff", "TZL_DECLARE_ALL_CONNECTED_PORTS=OFF", {"cmp", "mux"}},
    {"BlackboxList", "TZL_BLACKBOX_LIST=lpm_add_sub", {"div", "fpadd", "fpdiv"}},
    {"AutoBlackbox", "TZL_AUTO_BLACKBOX=ON", {"div", "acc"}},
    {"StructuralNetlist", "TZL_STRUCTURAL_NETLIST=ON", {"div", "cmp", "cnt", "mux"}, {".v"}},
    {"RemoveOptionalWiresOff", "TZL_REMOVE_OPTIONAL_WIRES=OFF", {"acc", "mux"}},
    // MHDL is written as Verilog in the fixed-prefix mode.
    {"FixedPrefix", "TZL_MODULE_PREFIX=pre,TZLI_INSTANCE_NAME=inst", {"div", "cmp"}, {".v", ".vhd"}},
    {"ForceHdlGeneration", "TZL_FORCE_HDL_GENERATION=ON", {"cnt"}},
    {"OutputDirectory", "TZL_OUTPUT_DIRECTORY=out", {"fpdiv", "div"}},
    {"MaxErrorMessages", "TZL_MAX_ERROR_MESSAGES=2,TZL_THROW_EXCEPTION_ON_ERROR=ON", {"acc"}},
};

bool ends_with(const std::string &text, const std::string &tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The files of a folder with the extension, sorted.
std::vector<std::string> files_in(const std::string &folder, const std::string &extension)
{
    std::vector<std::string> files;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

std::string base_name(const std::string &path)
{
    return std::filesystem::path(path).stem().string();
}

// The last line of a text that is not empty.
std::string last_line(const std::string &text)
{
    size_t end = text.find_last_not_of("\r\n");
    if (end == std::string::npos)
        return "";
    size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// yosys reads the design with the cell models as a library and builds its
// hierarchy from the top (a module it has no model of, such as a black
// box's, stays a cell of its own; Icarus and the lint see those models).
std::string yosys_problems(const std::vector<std::string> &files, const std::string &top,
                           const hdl_testing::ScratchDir &dir)
{
    if (!hdl_testing::find_program("yosys"))
        return "";
    // A memory that reads its initial contents with $fopen in simulation
    // is no text for a synthesis reader.
    for (const std::string &file : files)
        if (read_file(file).find("$fopen(") != std::string::npos)
            return "";
    std::string script;
    for (const std::string &model : cell_models())
        script += "read_verilog -lib " + model + "\n";
    for (const std::string &file : files)
        script += "read_verilog " + file + "\n";
    script += "hierarchy -top " + top + "\nproc\n";
    const std::string log = dir.file("yosys.log");
    const std::string command = "yosys -q -s " + dir.write("check.ys", script) + " > " + log + " 2>&1";
    if (std::system(command.c_str()) == 0)
        return "";
    return "yosys: " + read_file(log);
}

// The modules of the device-cell and primitive models (the library cells
// that a design instantiates without a file of its own).
const std::set<std::string> &model_modules()
{
    static const std::set<std::string> modules = [] {
        std::set<std::string> names;
        static const std::regex module("\\bmodule\\s+([A-Za-z_][A-Za-z0-9_$]*)");
        for (const std::string &file : verilog_models()) {
            const std::string text = read_file(file);
            for (std::sregex_iterator m(text.begin(), text.end(), module), none; m != none; ++m)
                names.insert((*m)[1]);
        }
        return names;
    }();
    return modules;
}

// The MHDL check: the file's design is named after the file and closed by
// "VALID FILE"; every sub-design it declares a FUNCTION of is in a file
// beside it (but for the library functions); every name its body reads or
// drives is declared in its port list or VARIABLE section.
std::string mhdl_problems(const std::string &path)
{
    const std::string text = read_file(path);
    const std::string name = base_name(path);
    std::string problems;
    if (last_line(text) != "--VALID FILE")
        problems += path + " does not end with VALID FILE\n";
    const size_t subdesign = text.find("\nSUBDESIGN " + name + "\n");
    const size_t begin = text.find("\nBEGIN", subdesign == std::string::npos ? 0 : subdesign);
    const size_t end = text.rfind("\nEND;");
    if (subdesign == std::string::npos || begin == std::string::npos || end == std::string::npos || end < begin) {
        problems += path + " holds no SUBDESIGN " + name + " with BEGIN and END\n";
        return problems;
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // A paramodule of the library is declared with its parameters (WITH),
    // a primitive in capitals; a sub-design of the design without either.
    static const std::regex function("\nFUNCTION ([A-Za-z_][A-Za-z0-9_]*) [^;]*;");
    for (std::sregex_iterator m(text.begin(), text.begin() + static_cast<long>(subdesign), function), none; m != none;
         ++m) {
        const std::string sub = (*m)[1];
        // (The datapath compiler's core library, declared without ports,
        // is the Verilog file it writes beside the design.)
        const bool library = m->str().find("\nWITH (") != std::string::npos ||
                             (m->str().find(" ()") != std::string::npos &&
                              !files_in(folder, ".v").empty()) ||
                             std::none_of(sub.begin(), sub.end(), [](unsigned char c) { return std::islower(c); });
        if (!library && sub.rfind("lpm_", 0) != 0 && !model_modules().count(sub) &&
            !std::filesystem::exists(folder + "/" + sub + ".tdf"))
            problems += path + " declares FUNCTION " + sub + ", and no " + sub + ".tdf is beside it\n";
    }
    // Declarations: "name :" or "name[..] :" at the start of a line.
    std::set<std::string> declared;
    const std::string head = text.substr(subdesign, begin - subdesign);
    for (size_t at = head.find("\n\t"); at != std::string::npos; at = head.find("\n\t", at + 1)) {
        size_t k = at + 2, end = k;
        if (end < head.size() && (std::isalpha(static_cast<unsigned char>(head[end])) || head[end] == '_'))
            while (end < head.size() && (std::isalnum(static_cast<unsigned char>(head[end])) || head[end] == '_'))
                ++end;
        if (end == k)
            continue;
        size_t after = end;
        if (after < head.size() && head[after] == '[') {
            after = head.find(']', after);
            if (after == std::string::npos)
                continue;
            ++after;
        }
        while (after < head.size() && std::isspace(static_cast<unsigned char>(head[after])))
            ++after;
        if (after < head.size() && head[after] == ':')
            declared.insert(head.substr(k, end - k));
    }
    static const std::set<std::string> words = {"GND", "VCC", "IF", "THEN", "ELSE", "ELSIF", "END", "CASE",
                                                "WHEN", "OTHERS", "FOR", "GENERATE", "TO", "AND", "OR",
                                                "NOT", "XOR", "B", "H", "X", "D", "O", "Q", "ASSERT", "REPORT",
                                                "SEVERITY", "INFO", "WARNING", "ERROR"};
    const std::string body = text.substr(begin + 6, end - begin - 6);
    for (size_t k = 0; k < body.size();) {
        const unsigned char c = static_cast<unsigned char>(body[k]);
        if (c == '"') {
            size_t close = body.find('"', k + 1);
            k = close == std::string::npos ? body.size() : close + 1;
            continue;
        }
        if (c == '-' && k + 1 < body.size() && body[k + 1] == '-') {
            size_t line_end = body.find('\n', k);
            k = line_end == std::string::npos ? body.size() : line_end;
            continue;
        }
        if (!std::isalpha(c) && c != '_') {
            // A number or a part of one (8'h..., 0x...) is passed over whole.
            if (std::isdigit(c))
                while (k < body.size() && (std::isalnum(static_cast<unsigned char>(body[k])) || body[k] == '_'))
                    ++k;
            else
                ++k;
            continue;
        }
        size_t stop = k;
        while (stop < body.size() && (std::isalnum(static_cast<unsigned char>(body[stop])) || body[stop] == '_'))
            ++stop;
        const std::string word = body.substr(k, stop - k);
        const bool after_dot = k > 0 && body[k - 1] == '.';
        const bool literal = stop < body.size() && body[stop] == '"';
        // The members of a group declared one by one (u0, u1, ...) are the
        // group u[].
        const bool group = stop < body.size() && body[stop] == '[' && declared.count(word + "0");
        if (!after_dot && !literal && !group && !words.count(word) && !declared.count(word))
            problems += path + " reads or drives " + word + ", which it does not declare\n";
        k = stop;
    }
    return problems;
}

// The VHDL libraries the texts name, for GHDL to analyse before them.
hdl_testing::Tools vhdl_tools(const std::vector<std::string> &files)
{
    std::string texts;
    for (const std::string &file : files)
        texts += read_file(file);
    return vhdl_tools_for(texts);
}

// The names after the word ENTITY in a VHDL text, lower case: of the
// entities it declares ("ENTITY name IS"), or of those it instantiates
// ("ENTITY work.name"). (A scan of its own: the library's regular
// expressions take minutes over a large design under the sanitizers.)
std::vector<std::string> entity_words(const std::string &text, bool instances)
{
    std::string low = text;
    std::transform(low.begin(), low.end(), low.begin(), [](unsigned char c) { return std::tolower(c); });
    auto word_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    std::vector<std::string> names;
    for (size_t at = low.find("entity"); at != std::string::npos; at = low.find("entity", at + 6)) {
        if ((at > 0 && word_char(low[at - 1])) || (at + 6 < low.size() && word_char(low[at + 6])))
            continue;
        size_t k = at + 6;
        while (k < low.size() && std::isspace(static_cast<unsigned char>(low[k])))
            ++k;
        if (k == at + 6)
            continue;
        if (instances) {
            if (low.compare(k, 5, "work.") != 0)
                continue;
            k += 5;
        }
        size_t end = k;
        while (end < low.size() && word_char(low[end]))
            ++end;
        if (end == k)
            continue;
        if (!instances) {
            size_t is = end;
            while (is < low.size() && std::isspace(static_cast<unsigned char>(low[is])))
                ++is;
            if (is == end || low.compare(is, 2, "is") != 0 || (is + 2 < low.size() && word_char(low[is + 2])))
                continue;
        }
        names.push_back(low.substr(k, end - k));
    }
    return names;
}

// VHDL files in an order GHDL analyses them in: a file whose design
// another instantiates as an entity of the work library comes first.
std::vector<std::string> in_analysis_order(const std::vector<std::string> &files)
{
    std::map<std::string, std::string> file_of;  // entity, lower case, to file
    std::map<std::string, std::set<std::string>> uses;
    for (const std::string &file : files) {
        const std::string text = read_file(file);
        for (const std::string &name : entity_words(text, false))
            file_of[name] = file;
        for (const std::string &name : entity_words(text, true))
            uses[file].insert(name);
    }
    std::vector<std::string> ordered;
    std::set<std::string> placed, visiting;
    std::function<void(const std::string &)> place = [&](const std::string &file) {
        if (placed.count(file) || visiting.count(file))
            return;
        visiting.insert(file);
        for (const std::string &used : uses[file])
            if (file_of.count(used))
                place(file_of[used]);
        placed.insert(file);
        ordered.push_back(file);
    };
    for (const std::string &file : files)
        place(file);
    return ordered;
}

// Reads back what one generation wrote into `folder`: every file of the
// language, each tool that reads it. `top` is the design's own file.
std::string read_back(const std::string &folder, const std::string &language, const std::string &top,
                      const std::string &vhdl_std, const hdl_testing::ScratchDir &dir, bool all_tools = true,
                      bool simulators = true)
{
    std::string problems;
    std::vector<std::string> files = files_in(folder, language);
    if (std::find(files.begin(), files.end(), top) == files.end())
        return top + " was not written\n";
    // The design's own file last; every file holds a whole design.
    files.erase(std::find(files.begin(), files.end(), top));
    files.push_back(top);
    for (const std::string &file : files) {
        const std::string text = read_file(file);
        // The core library that the datapath compiler writes beside a
        // design is a library of its own, without the generators' end line.
        const bool core_library = file.find("_1st_core.") != std::string::npos;
        // So are the kernels that the compiler writes for the matrix
        // generators, and the wrappers those generators write around them.
        const std::string leaf = file.substr(file.find_last_of('/') + 1);
        const bool matrix_kernel = leaf.compare(0, 13, "mrvfp_matrix_") == 0 &&
                                   (leaf.find("_fpc") != std::string::npos || leaf.find("_wrp.") != std::string::npos);
        if (!core_library && !matrix_kernel &&
            last_line(text) != (language == ".vhd" ? "--VALID FILE" : language == ".v" ? "//VALID FILE" : "--VALID FILE"))
            problems += file + " does not end with VALID FILE\n";
        // VHDL names its units in either letter case.
        std::string folded = text;
        if (language == ".vhd")
            for (char &ch : folded)
                ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
        const char *unit = language == ".v" ? "module " : language == ".vhd" ? "ENTITY " : "SUBDESIGN ";
        if (folded.find(unit) == std::string::npos)
            problems += file + " holds no design (no " + unit + ")\n";
    }
    if (!simulators) {
        // The files and their ends only.
    } else if (language == ".v") {
        const std::string name = base_name(top);
        std::vector<std::string> compiled = verilog_models();
        compiled.push_back(dir.write("dovraii_ufm_ports.v", DOVRAII_PORT_MODELS));
        // The structural form instantiates the register primitive.
        std::vector<std::string> linted = files;
        if (read_file(top).find("\tdffe   ") != std::string::npos) {
            const std::string dffe = std::string(SUITE_SOURCE_DIR) + "/tzl/tzl_lpm_compare/tests/models/dffe.v";
            compiled.push_back(dffe);
            linted.insert(linted.begin(), dffe);
        }
        // And the two-to-one multiplexer primitive (for Icarus: its model
        // file holds a module that the lint takes for a keyword).
        if (read_file(top).find("\tmux21   ") != std::string::npos)
            compiled.push_back(std::string(SUITE_SOURCE_DIR) + "/framework/nbl/tests/models/nbl_mux_primitives.v");
        compiled.insert(compiled.end(), files.begin(), files.end());
        if (all_tools) {
            hdl_testing::LintResult lint = lint_designs(linted, {name}, dir);
            if (!lint.ok)
                problems += "verilator: " + lint.output + "\n";
        }
        hdl_testing::ToolResult icarus = hdl_testing::run_icarus(compiled, name, dir.path());
        if (!icarus.ok)
            problems += "iverilog: " + icarus.output + "\n";
        if (all_tools)
            problems += yosys_problems(files, name, dir);
    } else if (language == ".vhd") {
        // Every entity once: a second one of a name replaces the first in
        // the library without a word.
        std::map<std::string, int> entities;
        for (const std::string &file : files)
            for (const std::string &name : entity_words(read_file(file), false))
                if (++entities[name] == 2)
                    problems += file + " defines the entity " + name + " more than once\n";
        files = in_analysis_order(files);
        hdl_testing::Tools tools = vhdl_tools(files);
        tools.vhdl_std = vhdl_std;
        // The flash cells' model keeps a shared variable of a plain type,
        // which VHDL-2008 takes only relaxed.
        if (vhdl_std == "08")
            tools.ghdl_flags.push_back("-frelaxed");
        // Analysed, elaborated and run for a moment from the design's own
        // entity: a design that elaborates into a loop, or binds a
        // component to nothing it can run, fails here.
        hdl_testing::ToolResult run = hdl_testing::run_ghdl(files, base_name(top), dir.path(), tools, "1ns");
        if (!run.ok)
            problems += "ghdl: " + run.output + "\n";
    } else {
        for (const std::string &file : files)
            problems += mhdl_problems(file);
    }
    return problems;
}

void PrintTo(const OPTION_SET &set, std::ostream *os) { *os << set.name; }

class OptionSets : public testing::TestWithParam<OPTION_SET> {};

TEST_P(OptionSets, EveryFileWrittenIsReadByItsTools)
{
    const OPTION_SET &set = GetParam();
    hdl_testing::ScratchDir dir;
    int built = 0;
    for (const char *key : set.plugins) {
        const PLUGIN_CASE &plugin = plugin_cases().at(key);
        for (const std::string language : set.languages) {
            const std::string name = std::string("m_") + key;
            const std::string folder = dir.file(name + "_" + language.substr(1));
            std::filesystem::create_directories(folder + "/out");
            std::string text = std::string(plugin.parameters) + ",TZL_FILE=" + name + language;
            if (*set.text)
                text += std::string(",") + set.text;
            std::vector<std::string> args = {"--hdl", plugin.plugin, text};
            args.insert(args.end(), plugin.ports.begin(), plugin.ports.end());
            RUN r = run_host(args, folder);
            const std::string what = std::string(plugin.plugin) + " \"" + text + "\"";
            EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << what << "\n" << r.err;
            EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << what << "\n" << r.err;
            ASSERT_EQ(r.status, 0) << what << "\n" << r.out << r.err;
            ++built;
            const std::string written =
                std::string(set.name) == "OutputDirectory" ? folder + "/out" : folder;
            const std::string vhdl_std = std::string(set.name) == "NoVhdlSubdesignConcatWires" ? "08" : "93c";
            const std::string problems =
                read_back(written, language, written + "/" + name + language, vhdl_std, dir);
            EXPECT_EQ(problems, "") << what;
            // Nothing but the design's files: no table beside a folder's
            // design that is written elsewhere, no file of another language.
            for (const auto &entry : std::filesystem::directory_iterator(folder)) {
                const std::string file = entry.path().filename().string();
                if (file == ".stdout" || file == ".stderr" || entry.is_directory())
                    continue;
                EXPECT_TRUE(ends_with(file, language) || ends_with(file, ".hex")) << what << ": " << file;
            }
        }
    }
    EXPECT_GT(built, 0);
}

INSTANTIATE_TEST_SUITE_P(Framework, OptionSets, testing::ValuesIn(OPTION_SETS),
                         [](const testing::TestParamInfo<OPTION_SET> &info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Every option set on every plug-in, and every pair of option sets

// A configuration of the output digests: a plug-in, its parameters and
// ports, in one language.
struct UNIT {
    std::string name, plugin, parameters;
    std::vector<std::string> ports;
    std::string language;  // ".v", ".vhd" or ".tdf"
};

// The configurations of the output digests (every plug-in of --list has
// one) that the release build generates with result 0 in the language,
// each in its languages.
const std::vector<UNIT> &digest_units()
{
    static const std::vector<UNIT> units = [] {
        std::set<std::string> succeeded;
        std::istringstream digests(read_file(SAME_OUTPUT_DIGESTS));
        for (std::string line; std::getline(digests, line);) {
            const size_t at = line.find(" exit 0");
            if (at != std::string::npos && at + 7 == line.size())
                succeeded.insert(line.substr(0, at));
        }
        std::vector<UNIT> list;
        std::istringstream table(read_file(SAME_OUTPUT_UNITS));
        for (std::string line; std::getline(table, line);) {
            if (line.empty() || line[0] == '#')
                continue;
            std::vector<std::string> fields;
            std::istringstream cut(line);
            for (std::string field; std::getline(cut, field, '|');)
                fields.push_back(field);
            fields.resize(4);
            const std::string base = fields[0].substr(0, fields[0].rfind('_'));
            const std::string kind = fields[0].substr(fields[0].rfind('_') + 1);
            std::vector<std::string> ports;
            std::istringstream words(fields[3]);
            for (std::string word; words >> word;)
                ports.push_back(word);
            for (const char *k : {"v", "vhd", "tdf"}) {
                if (kind != "all" && kind != k)
                    continue;
                const std::string name = base + "_" + k;
                if (succeeded.count(name))
                    list.push_back({name, fields[1], fields[2], ports, std::string(".") + k});
            }
        }
        return list;
    }();
    return units;
}

// One generation of a unit under the options `text`, its files read back.
// A run that ends with result 0 has written files that every tool reads;
// any other ends with a message that says why and writes no file that
// says "VALID FILE".
void check_unit_under(const UNIT &unit, const std::string &text, const std::string &what_options,
                      const hdl_testing::ScratchDir &dir, bool simulators = true)
{
    const bool output_directory = text.find("TZL_OUTPUT_DIRECTORY=out") != std::string::npos;
    const std::string vhdl_std = text.find("TZL_NO_VHDL_SUBDES_CONCAT_WIRES=ON") != std::string::npos ? "08" : "93c";
    const std::string name = "u_" + unit.name;
    const std::string folder = dir.file(name + "_" + std::to_string(std::hash<std::string>()(what_options) % 100000));
    std::filesystem::create_directories(folder + "/out");
    std::string parameters = unit.parameters + (unit.parameters.empty() ? "" : ",") + "TZL_FILE=" + name + unit.language;
    if (!text.empty())
        parameters += "," + text;
    std::vector<std::string> args = {"--hdl", unit.plugin, parameters};
    args.insert(args.end(), unit.ports.begin(), unit.ports.end());
    RUN r = run_host(args, folder);
    const std::string what = what_options + ": " + unit.plugin + " \"" + parameters + "\"";
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << what << "\n" << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << what << "\n" << r.err;
    const std::string written = output_directory ? folder + "/out" : folder;
    if (r.status != 0) {
        EXPECT_TRUE(r.status == 1 || r.status == 2) << what << "\n" << r.out << r.err;
        EXPECT_FALSE(r.out.empty() && r.err.empty()) << what << ": result " << r.status << " without a word";
        for (const std::string &file : files_in(written, unit.language))
            EXPECT_NE(last_line(read_file(file)), unit.language == ".v" ? "//VALID FILE" : "--VALID FILE")
                << what << ": result " << r.status << " but " << file << " says it is valid\n" << r.out;
        std::filesystem::remove_all(folder);
        return;
    }
    // The file the host names: a design whose body is written in another
    // language goes to a file of that language.
    std::smatch reported;
    ASSERT_TRUE(std::regex_search(r.out, reported, std::regex("file: ([^\n]*)\n"))) << what << "\n" << r.out;
    std::string file = std::filesystem::path(reported[1].str()).filename().string();
    std::string language = std::filesystem::path(file).extension().string();
    // A plug-in that writes its MHDL as Verilog writes Verilog under the
    // MHDL name: it is read as the Verilog it is.
    if (language == ".tdf" && read_file(written + "/" + file).rfind("//", 0) == 0) {
        const std::string as_verilog = file.substr(0, file.size() - 4) + ".v";
        std::filesystem::copy_file(written + "/" + file, written + "/" + as_verilog);
        file = as_verilog;
        language = ".v";
    }
    // A black box is a paramodule that the user's tools bring, and ours
    // have no model of: its Verilog is left to the lint of its own text.
    if (language == ".v" && (text.find("TZL_AUTO_BLACKBOX") != std::string::npos ||
                             text.find("TZL_BLACKBOX_LIST") != std::string::npos)) {
        for (const std::string &written_file : files_in(written, ".v")) {
            if (written_file.find("_1st_core.") == std::string::npos) {
                EXPECT_EQ(last_line(read_file(written_file)), "//VALID FILE") << what << ": " << written_file;
            }
        }
        std::filesystem::remove_all(folder);
        return;
    }
    // (The lint and yosys read the representative plug-ins' files above;
    // Icarus elaborates these, GHDL elaborates and runs them.)
    const std::string problems = read_back(written, language, written + "/" + file, vhdl_std, dir, false, simulators);
    EXPECT_EQ(problems, "") << what << "\n" << r.out;
    if (problems.empty())
        std::filesystem::remove_all(folder);
}

// The units an option set runs on: every one, or only those of the
// languages that the set names.
bool takes_language(const OPTION_SET &set, const std::string &language)
{
    return std::find(set.languages.begin(), set.languages.end(), language) != set.languages.end();
}

// The units of the digests by plug-in, in the order of the list.
const std::vector<std::vector<UNIT>> &units_by_plugin()
{
    static const std::vector<std::vector<UNIT>> groups = [] {
        std::vector<std::vector<UNIT>> list;
        std::map<std::string, size_t> at;
        for (const UNIT &unit : digest_units()) {
            if (!at.count(unit.plugin)) {
                at[unit.plugin] = list.size();
                list.emplace_back();
            }
            list[at[unit.plugin]].push_back(unit);
        }
        return list;
    }();
    return groups;
}

// The unit of a plug-in that turn `k` takes among those that the sets
// take: its configurations and languages one after the other as k grows.
const UNIT *unit_in_turn(const std::vector<UNIT> &units, size_t k, const std::vector<const OPTION_SET *> &sets)
{
    std::vector<const UNIT *> taken;
    for (const UNIT &unit : units)
        if (std::all_of(sets.begin(), sets.end(), [&](const OPTION_SET *set) { return takes_language(*set, unit.language); }))
            taken.push_back(&unit);
    return taken.empty() ? nullptr : taken[k % taken.size()];
}

// The option sets whose files instantiate what only a user's libraries
// hold, on every plug-in: the paramodules that the automatic black boxes
// leave (lpm_mux and its two-dimensional type, the floating-point units'
// inner paramodules) and the primitives of the structural netlist (latches,
// cells). The harness has models of a few (the representative plug-ins
// above read them); these sets stay with those.
bool needs_outside_models(const OPTION_SET &set)
{
    return std::string(set.name) == "AutoBlackbox" || std::string(set.name) == "StructuralNetlist";
}

std::vector<OPTION_SET> sets_on_every_plugin()
{
    std::vector<OPTION_SET> sets;
    for (const OPTION_SET &set : OPTION_SETS)
        if (!needs_outside_models(set))
            sets.push_back(set);
    return sets;
}

class OptionSetsOnEveryPlugIn : public testing::TestWithParam<OPTION_SET> {};

// Every plug-in under the option set, in one of its configurations and
// languages: the option sets take them in turn, so that over the sets
// every configuration runs in every language.
TEST_P(OptionSetsOnEveryPlugIn, EveryFileWrittenIsReadByItsTools)
{
    size_t index = 0;
    while (index < OPTION_SETS.size() && std::string(OPTION_SETS[index].name) != GetParam().name)
        ++index;
    // An option of the VHDL writer runs on every plug-in's VHDL.
    OPTION_SET set = GetParam();
    if (std::string(set.text).find("VHDL") != std::string::npos)
        set.languages = {".vhd"};
    hdl_testing::ScratchDir dir;
    int built = 0;
    const std::vector<std::vector<UNIT>> &plugins = units_by_plugin();
    ASSERT_GT(plugins.size(), 30u);
    // Options that change where the files go and what the run says, not
    // their text: the files are looked at, the simulators read them under
    // the other sets.
    const std::string name = set.name;
    const bool text_unchanged = name == "OutputDirectory" || name == "ForceHdlGeneration" || name == "MaxErrorMessages";
    for (size_t k = 0; k < plugins.size(); ++k) {
        const UNIT *unit = unit_in_turn(plugins[k], index + k, {&set});
        if (!unit)
            continue;
        // The datapaths whose generation alone takes seconds under the
        // sanitizers run under every third set, in turn.
        const bool slow = unit->plugin == "tzl_mrvfp_atan" || unit->plugin == "tzl_mrvfp_sincos" ||
                          unit->plugin == "tzl_mrvfp_matrix_inv";
        if (slow && (index + k) % 3 != 0)
            continue;
        // GHDL elaborates and runs the VHDL. (Icarus, the lint and yosys
        // read the representative plug-ins' files above; a read of every
        // plug-in's Verilog costs minutes a set under the sanitizers.)
        const bool simulated = !text_unchanged && unit->language == ".vhd";
        check_unit_under(*unit, set.text, set.name, dir, simulated);
        ++built;
    }
    EXPECT_GT(built, 0);
}

INSTANTIATE_TEST_SUITE_P(Framework, OptionSetsOnEveryPlugIn, testing::ValuesIn(sets_on_every_plugin()),
                         [](const testing::TestParamInfo<OPTION_SET> &info) { return info.param.name; });

// Every pair of option sets, in parts that run side by side: each pair on
// a plug-in taken in turn, so that the pairs cover every plug-in.
const int PAIR_PARTS = 4;

class OptionPairs : public testing::TestWithParam<int> {};

TEST_P(OptionPairs, EveryFileWrittenIsReadByItsTools)
{
    const int part = GetParam();
    const std::vector<std::vector<UNIT>> &plugins = units_by_plugin();
    ASSERT_FALSE(plugins.empty());
    const std::vector<OPTION_SET> sets = sets_on_every_plugin();
    hdl_testing::ScratchDir dir;
    int pair = 0, built = 0;
    for (size_t a = 0; a < sets.size(); ++a)
        for (size_t b = a + 1; b < sets.size(); ++b, ++pair) {
            if (pair % PAIR_PARTS != part)
                continue;
            const OPTION_SET &first = sets[a], &second = sets[b];
            // The first plug-in from the pair's turn that takes a language of both.
            for (size_t k = 0; k < plugins.size(); ++k) {
                const size_t p = (static_cast<size_t>(pair) + k) % plugins.size();
                const UNIT *unit = unit_in_turn(plugins[p], static_cast<size_t>(pair) / plugins.size(), {&first, &second});
                if (!unit || unit->plugin == "tzl_mrvfp_atan" || unit->plugin == "tzl_mrvfp_sincos" ||
                    unit->plugin == "tzl_mrvfp_matrix_inv")
                    continue;
                std::string text = first.text;
                if (*second.text)
                    text += (text.empty() ? "" : ",") + std::string(second.text);
                check_unit_under(*unit, text, std::string(first.name) + "+" + second.name, dir, unit->language == ".vhd");
                ++built;
                break;
            }
        }
    EXPECT_GT(built, 0);
}

INSTANTIATE_TEST_SUITE_P(Framework, OptionPairs, testing::Range(0, PAIR_PARTS),
                         [](const testing::TestParamInfo<int> &info) { return "part_" + std::to_string(info.param); });

// The VHDL component files of --stub-files, as a user's package holds them
// (with the two-dimensional type that their comment names), and the
// Verilog black box: read by GHDL and Verilator.
TEST(HostOptions, StubFilesAreReadByTheirTools)
{
    for (const char *key : {"mux", "div"}) {
        SCOPED_TRACE(key);
        const PLUGIN_CASE &plugin = plugin_cases().at(key);
        hdl_testing::ScratchDir dir;
        std::vector<std::string> args = {"--stub-files", plugin.plugin, std::string(plugin.parameters) + ",TZL_FILE=s.v"};
        args.insert(args.end(), plugin.ports.begin(), plugin.ports.end());
        RUN r = run_host(args, dir.path());
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        std::vector<std::string> packages;
        for (const std::string &file : files_in(dir.path(), ".vhd")) {
            const std::string text = read_file(file);
            const std::string package = "p_" + base_name(file);
            packages.push_back(dir.write(package + ".vhd",
                                         "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\nPACKAGE " + package +
                                             " IS\n\tTYPE std_logic_2d IS ARRAY (NATURAL RANGE <>, NATURAL RANGE "
                                             "<>) OF STD_LOGIC;\n" + text + "END " + package + ";\n"));
        }
        ASSERT_EQ(packages.size(), 2u);
        hdl_testing::ToolResult analysis = hdl_testing::run_ghdl(packages, "", dir.path());
        HDL_TESTING_SKIP_IF_MISSING(analysis);
        EXPECT_TRUE(analysis.ok) << analysis.output;
        const std::vector<std::string> black_box = files_in(dir.path(), ".v");
        ASSERT_FALSE(black_box.empty());
        for (const std::string &file : black_box) {
            std::smatch named;
            const std::string text = read_file(file);
            ASSERT_TRUE(std::regex_search(text, named, std::regex("\\bmodule\\s+([A-Za-z_][A-Za-z0-9_]*)"))) << file;
            const std::string module = named[1];
            hdl_testing::LintOptions options;
            options.top = module;
            hdl_testing::LintResult lint = hdl_testing::lint_verilog({file}, options, dir.path());
            EXPECT_TRUE(lint.ok) << file << "\n" << lint.output;
        }
    }
}

// A value outside an option's list is taken, with a warning that names the
// option and the value, as a plug-in's own parameter warns.
TEST(HostOptions, AValueOutsideAnOptionsListIsNamedInAWarning)
{
    hdl_testing::ScratchDir dir;
    const std::vector<std::pair<std::string, std::string>> values = {{"TZL_HDL_LANGUAGE", "bogus"},
                                                                     {"TZL_SINGLE_OUTPUT_FILE", "MAYBE"},
                                                                     {"TZL_AUTO_BLACKBOX", "yes"},
                                                                     {"TZL_REMOVE_OPTIONAL_WIRES", "X"}};
    std::string text = "LPM_WIDTH=4,DEVICE_FAMILY=Korvel,TZL_FILE=c.v";
    for (const auto &value : values)
        text += "," + value.first + "=" + value.second;
    RUN r = run_host({"tzl_lpm_compare", text, "dataa", "datab", "agb"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    for (const auto &value : values) {
        const std::regex warning("WARNING: [^\n]*" + value.first + " The value assigned is " + value.second +
                                 " and the valid value list is [^\n]*\n");
        EXPECT_TRUE(std::regex_search(r.out, warning)) << value.first << "\n" << r.out;
    }
    // A value in the list, in any case, warns of nothing.
    RUN quiet = run_host({"tzl_lpm_compare", "LPM_WIDTH=4,DEVICE_FAMILY=Korvel,TZL_FILE=d.v,TZL_SINGLE_OUTPUT_FILE=off",
                          "dataa", "datab", "agb"},
                         dir.path());
    EXPECT_EQ(quiet.status, 0) << quiet.out << quiet.err;
    EXPECT_EQ(quiet.out.find("WARNING"), std::string::npos) << quiet.out;
}

// Counting resources or simulation libraries writes no file, not even the
// table a design reads.
TEST(HostOptions, TheCountingModesWriteNoFile)
{
    const std::vector<PLUGIN_CASE> tables = {
        plugin_cases().at("fpdiv"),
        {"tzl_mrvmemmult",
         "WIDTH_D=7,WIDTH_C=6,WIDTH_R=14,COEFFICIENT0=-5,TOTAL_LATENCY=5,DEVICE_FAMILY=Korvel,DATA_REPRESENTATION=SIGNED,"
         "COEFF_REPRESENTATION=SIGNED",
         {"clock", "data_in", "result", "sload_data", "result_valid", "sclr"}},
    };
    for (const PLUGIN_CASE &plugin : tables)
        for (const char *request : {"--resources", "--simlib"}) {
            SCOPED_TRACE(std::string(plugin.plugin) + " " + request);
            hdl_testing::ScratchDir dir;
            std::vector<std::string> args = {request, plugin.plugin, plugin.parameters};
            args.insert(args.end(), plugin.ports.begin(), plugin.ports.end());
            RUN r = run_host(args, dir.path());
            EXPECT_EQ(r.status, 0) << r.out << r.err;
            EXPECT_EQ(hdl_testing::names_in(dir.path()), std::vector<std::string>{}) << r.out;
        }
}

// A design that would be written as Verilog (the fixed-prefix mode, a
// plug-in without an MHDL writer) is not appended to an MHDL file: the run
// names the file and why, and the file stays as it was.
TEST(HostOptions, AnAppendThatMhdlCannotHoldIsRefused)
{
    struct CASE {
        const char *plugin;
        std::string parameters;
        std::vector<const char *> ports;
        const char *why;
    };
    const std::vector<CASE> cases = {
        {"tzl_lpm_compare", "LPM_WIDTH=4,DEVICE_FAMILY=Korvel,TZL_FILE=x.tdf:a:ent,TZL_MODULE_PREFIX=p",
         {"dataa", "datab", "agb"}, "the fixed-prefix mode"},
        {"tzl_morvane_mult_add",
         "NUMBER_OF_MULTIPLIERS=2,WIDTH_A=6,WIDTH_B=5,WIDTH_RESULT=12,DEVICE_FAMILY=Korvel III,TZL_FILE=x.tdf:a",
         {"dataa", "datab", "result", "clock0"}, "morvane_mult_add"},
    };
    const std::string mine = "-- the user's own text\n";
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.plugin);
        hdl_testing::ScratchDir dir;
        dir.write("x.tdf", mine);
        std::vector<std::string> args = {c.plugin, c.parameters};
        args.insert(args.end(), c.ports.begin(), c.ports.end());
        RUN r = run_host(args, dir.path());
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.out.find("cannot be appended to the MHDL file x.tdf: " + std::string(c.why)), std::string::npos)
            << r.out;
        EXPECT_EQ(read_file(dir.file("x.tdf")), mine);
        EXPECT_EQ(hdl_testing::names_in(dir.path()), std::vector<std::string>{"x.tdf"});
    }
}

// The file the host reports is the file the design was written to: a
// design whose body is VHDL (the shared-memory controller) appended to a
// Verilog file goes to a file of its own, which the host names.
TEST(HostOptions, TheFileReportedIsTheFileWritten)
{
    hdl_testing::ScratchDir dir;
    const std::string mine = "// the user's own text\n";
    dir.write("x.v", mine);
    RUN r = run_host({"tzl_mrvcsmem", "param_num_a_ports=2,param_seq_a_rom_mif=a.mif,param_seq_b_rom_mif=b.mif,TZL_FILE=x.v:a",
                      "tdm_clk", "clk_port_a", "wr_data_a", "rd_data_b"},
                     dir.path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    std::smatch reported;
    ASSERT_TRUE(std::regex_search(r.out, reported, std::regex("file: ([^\n]*)\n"))) << r.out;
    const std::string file = reported[1];
    EXPECT_NE(file, "x.v");
    EXPECT_EQ(last_line(read_file(dir.file(file))), "--VALID FILE") << file;
    EXPECT_EQ(read_file(dir.file("x.v")), mine);
}

// MHDL writes its sub-designs into files of their own: on a disk that
// fills up on the way, the run says once that the design's file cannot be
// written, keeps the earlier one, and leaves none of its sub-design files.
TEST(HostOptions, MhdlOnAFullDiskNamesTheDesignFileOnceAndLeavesNothing)
{
    hdl_testing::ScratchDir dir;
    const std::string earlier = "-- the earlier design\n";
    hdl_testing::FullFolder full(dir.file("disk"), {{"e.tdf", earlier}}, 64);
    if (!full.available())
        GTEST_SKIP() << full.why();
    // The room the filler took is given back: the run fills the disk itself.
    std::filesystem::remove(full.path() + "/.filler");
    RUN r = run_host({"tzl_lpm_divide", "LPM_WIDTHN=64,LPM_WIDTHD=64,DEVICE_FAMILY=Korvel,TZL_FILE=e.tdf", "numer",
                      "denom", "quotient", "remain"},
                     full.path());
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    size_t lines = 0;
    for (size_t at = r.out.find("cannot be written."); at != std::string::npos;
         at = r.out.find("cannot be written.", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << r.out;
    EXPECT_NE(r.out.find("File e.tdf cannot be written."), std::string::npos) << r.out;
    EXPECT_EQ(read_file(full.path() + "/e.tdf"), earlier);
    EXPECT_EQ(full.names(), std::vector<std::string>{"e.tdf"});
}

}  // namespace
