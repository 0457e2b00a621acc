// Which names the HDL writers can write as they stand: the identifier rules
// and reserved words of Verilog, VHDL and MHDL. A module name that breaks
// them is refused, never renamed: users instantiate the names they chose.
// (A port named like a VHDL reserved word is written with a prefix, see
// NBL_PORT::get_vhdl_name.)
//
// Header only, so that programs that do not link the framework (the
// datapath compiler) apply the same rules.
#ifndef NBL_HDL_NAMES_H
#define NBL_HDL_NAMES_H

#include <cstdio>
#include <string>

// The languages as NBL_ELEMENT::m_language numbers them.
enum NBL_HDL_NAME_LANGUAGE { NBL_HDL_NAMES_MHDL = 0, NBL_HDL_NAMES_VERILOG = 1, NBL_HDL_NAMES_VHDL = 2 };

// VHDL reserved words, VHDL-2008 included; VHDL does not tell upper from
// lower case. The list ends with an empty entry.
inline const char *const NBL_VHDL_RESERVED_WORDS[] = {
    "in", "out", "abs", "access", "after", "alias", "all", "and", "architecture", "array", "assert",
    "assume", "assume_guarantee", "attribute", "begin", "block", "body", "buffer", "bus", "case",
    "component", "configuration", "constant", "context", "cover", "default", "disconnect", "downto",
    "else", "elsif", "end", "entity", "exit", "fairness", "file", "for", "force", "function",
    "generate", "generic", "group", "guarded", "if", "impure", "inertial", "inout", "is", "label",
    "library", "linkage", "literal", "loop", "map", "mod", "nand", "new", "next", "nor", "not", "null",
    "of", "on", "open", "or", "others", "package", "parameter", "port", "postponed", "procedure",
    "process", "property", "protected", "pure", "range", "record", "register", "reject", "release",
    "rem", "report", "restrict", "restrict_guarantee", "return", "rol", "ror", "select", "sequence",
    "severity", "shared", "signal", "sla", "sll", "sra", "srl", "strong", "subtype", "then", "to",
    "transport", "type", "unaffected", "units", "until", "use", "variable", "vmode", "vprop", "vunit",
    "wait", "when", "while", "with", "xnor", "xor", ""};

// Verilog keywords (IEEE 1364-2005), then those that SystemVerilog adds
// (IEEE 1800-2017), which tools that read Verilog as SystemVerilog refuse as
// names, and the two that Icarus Verilog reserves besides; compared as
// written. The list ends with an empty entry.
inline const char *const NBL_VERILOG_KEYWORDS[] = {
    "always", "and", "assign", "automatic", "begin", "buf", "bufif0", "bufif1", "case", "casex", "casez",
    "cell", "cmos", "config", "deassign", "default", "defparam", "design", "disable", "edge", "else",
    "end", "endcase", "endconfig", "endfunction", "endgenerate", "endmodule", "endprimitive",
    "endspecify", "endtable", "endtask", "event", "for", "force", "forever", "fork", "function",
    "generate", "genvar", "highz0", "highz1", "if", "ifnone", "incdir", "include", "initial", "inout",
    "input", "instance", "integer", "join", "large", "liblist", "library", "localparam", "macromodule",
    "medium", "module", "nand", "negedge", "nmos", "nor", "noshowcancelled", "not", "notif0", "notif1",
    "or", "output", "parameter", "pmos", "posedge", "primitive", "pull0", "pull1", "pulldown", "pullup",
    "pulsestyle_ondetect", "pulsestyle_onevent", "rcmos", "real", "realtime", "reg", "release",
    "repeat", "rnmos", "rpmos", "rtran", "rtranif0", "rtranif1", "scalared", "showcancelled", "signed",
    "small", "specify", "specparam", "strong0", "strong1", "supply0", "supply1", "table", "task", "time",
    "tran", "tranif0", "tranif1", "tri", "tri0", "tri1", "triand", "trior", "trireg", "unsigned", "use",
    "uwire", "vectored", "wait", "wand", "weak0", "weak1", "while", "wire", "wor", "xnor", "xor",
    "accept_on", "alias", "always_comb", "always_ff", "always_latch", "assert", "assume", "before", "bind",
    "bins", "binsof", "bit", "break", "byte", "chandle", "checker", "class", "clocking", "const", "constraint",
    "context", "continue", "cover", "covergroup", "coverpoint", "cross", "dist", "do", "endchecker", "endclass",
    "endclocking", "endgroup", "endinterface", "endpackage", "endprogram", "endproperty", "endsequence", "enum",
    "eventually", "expect", "export", "extends", "extern", "final", "first_match", "foreach", "forkjoin",
    "global", "iff", "ignore_bins", "illegal_bins", "implements", "implies", "import", "inside", "int",
    "interconnect", "interface", "intersect", "join_any", "join_none", "let", "local", "logic", "longint",
    "matches", "modport", "nettype", "new", "nexttime", "null", "package", "packed", "priority", "program",
    "property", "protected", "pure", "rand", "randc", "randcase", "randsequence", "ref", "reject_on", "restrict",
    "return", "s_always", "s_eventually", "s_nexttime", "s_until", "s_until_with", "sequence", "shortint",
    "shortreal", "soft", "solve", "static", "string", "strong", "sync_accept_on", "sync_reject_on", "super",
    "tagged", "this", "throughout", "timeprecision", "timeunit", "type", "typedef", "union", "unique", "unique0",
    "until", "until_with", "untyped", "var", "virtual", "void", "wait_order", "weak", "wildcard", "with",
    "within", "bool", "wone", ""};

// The words of MHDL that the framework's MHDL writer writes itself: the
// language's keywords and the primitives it instantiates by name. MHDL does
// not tell upper from lower case. The list ends with an empty entry.
inline const char *const NBL_MHDL_WORDS[] = {
    "assert", "begin", "bidir", "carry_sum", "cascade", "dffe", "dffea", "else", "end", "error",
    "function", "generate", "gnd", "if", "input", "latch", "lcell", "node", "options", "output",
    "parameters", "report", "returns", "severity", "soft", "subdesign", "tri", "used", "variable",
    "vcc", "wire", "with", ""};

inline const char *nbl_hdl_language_name(int language)
{
    return language == NBL_HDL_NAMES_VERILOG ? "Verilog" : language == NBL_HDL_NAMES_VHDL ? "VHDL" : "MHDL";
}

// True when `name` equals an entry of the list, with or without regard to
// the case of the ASCII letters.
inline bool nbl_hdl_word_in_list(const std::string &name, const char *const *list, bool fold_case)
{
    auto fold = [fold_case](char c) {
        return fold_case && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    for (; **list; ++list) {
        const char *word = *list;
        size_t i = 0;
        while (i < name.size() && word[i] && fold(name[i]) == word[i])
            ++i;
        if (i == name.size() && !word[i])
            return true;
    }
    return false;
}

// The rule of the language's identifiers, as a message states it.
inline const char *nbl_hdl_identifier_rule(int language)
{
    switch (language) {
    case NBL_HDL_NAMES_VERILOG:
        return "a Verilog identifier is a letter or \"_\" followed by letters, digits, \"_\" and \"$\", "
               "and is no keyword of Verilog or SystemVerilog";
    case NBL_HDL_NAMES_VHDL:
        return "a VHDL identifier is a letter followed by letters, digits and single underscores, does not "
               "end with \"_\", and is no VHDL reserved word in any case";
    default:
        return "an MHDL identifier is a letter or \"_\" followed by letters, digits and \"_\", and is no "
               "word of MHDL in any case";
    }
}

// Why `name` cannot be written as an identifier of the language (0 MHDL,
// 1 Verilog, 2 VHDL), as "<what is wrong> (<the rule>)"; an empty text for a
// legal name. Letters are the ASCII letters only.
inline std::string nbl_hdl_identifier_fault(const std::string &name, int language)
{
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    auto shown = [](char c) {
        if (c > ' ' && c < 0x7f)
            return "\"" + std::string(1, c) + "\"";
        if (c == ' ')
            return std::string("a blank");
        char hex[16];
        std::snprintf(hex, sizeof hex, "the byte 0x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
        return std::string(hex);
    };
    const bool vhdl = language == NBL_HDL_NAMES_VHDL;
    const bool verilog = language == NBL_HDL_NAMES_VERILOG;
    std::string what;
    if (name.empty()) {
        what = "it is empty";
    } else if (!letter(name[0]) && (vhdl || name[0] != '_')) {
        what = "it begins with " + shown(name[0]);
    } else {
        for (size_t i = 0; i < name.size() && what.empty(); ++i) {
            char c = name[i];
            if (letter(c) || digit(c) || (verilog && c == '$'))
                continue;
            if (c != '_')
                what = "it holds " + shown(c);
            else if (vhdl && i + 1 < name.size() && name[i + 1] == '_')
                what = "it holds two underscores in a row";
            else if (vhdl && i + 1 == name.size())
                what = "it ends with \"_\"";
        }
    }
    if (what.empty()) {
        if (verilog && nbl_hdl_word_in_list(name, NBL_VERILOG_KEYWORDS, false))
            what = "it is a keyword of Verilog or SystemVerilog";
        else if (vhdl && nbl_hdl_word_in_list(name, NBL_VHDL_RESERVED_WORDS, true))
            what = "it is a VHDL reserved word";
        else if (!verilog && !vhdl && nbl_hdl_word_in_list(name, NBL_MHDL_WORDS, true))
            what = "it is a word of MHDL";
    }
    return what.empty() ? what : what + " (" + nbl_hdl_identifier_rule(language) + ")";
}

#endif
