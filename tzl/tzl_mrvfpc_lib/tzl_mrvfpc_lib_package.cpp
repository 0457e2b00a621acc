// The VHDL packages nfx_package and nfx_library_package: the component
// declarations through which compiled datapaths see the library's cores.
#include <sstream>

#include "tzl_mrvfpc_lib_text.h"

namespace mrvfpc_lib {
namespace {

// One component.  `generics` lists "name:type:default" items separated by
// commas; `ports` lists "MODE WIDTH:name,name" groups separated by
// semicolons, where MODE is IN, OUT or "-" (no mode) and WIDTH is 1 for a
// single bit or the width expression of a vector numbered down to 1.
struct Component {
    const char *name;
    const char *generics;
    const char *ports;
};

struct Group {
    const char *title;
    std::vector<Component> components;
};

std::vector<std::string> split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

std::string trim(const std::string &text)
{
    size_t first = text.find_first_not_of(' ');
    size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::string declaration(const Component &c)
{
    std::string text = "  component " + std::string(c.name) + "\n";
    std::vector<std::string> generics = split(c.generics, ',');
    for (size_t k = 0; k < generics.size(); ++k) {
        std::vector<std::string> field = split(generics[k], ':');
        text += (k == 0 ? "  GENERIC (" : "           ") + field[0] + " : " + field[1] + " := " + field[2] +
                (k + 1 < generics.size() ? ";\n" : "\n          );\n");
    }
    std::vector<std::string> ports = split(c.ports, ';');
    for (size_t k = 0; k < ports.size(); ++k) {
        std::string group = trim(ports[k]);
        size_t blank = group.find(' ');
        size_t colon = group.find(':');
        std::string mode = group.substr(0, blank);
        std::string width = group.substr(blank + 1, colon - blank - 1);
        std::string names;
        for (const std::string &name : split(group.substr(colon + 1), ','))
            names += (names.empty() ? "" : ", ") + name;
        std::string type = width == "1" ? "STD_LOGIC" : "STD_LOGIC_VECTOR (" + width + " DOWNTO 1)";
        text += (k == 0 ? "  PORT (" : "        ") + names + " : " + (mode == "-" ? "" : mode + " ") + type +
                (k + 1 < ports.size() ? ";\n" : "\n       );\n");
    }
    return text + "  end component;\n\n";
}

std::string group_header(const std::string &title)
{
    std::string line = "--*** " + title + " ***";
    std::string rule = "--" + std::string(line.size() - 2, '*');
    return "  " + rule + "\n  " + line + "\n  " + rule + "\n\n";
}

std::string package(const std::string &name, const std::vector<std::string> &function_lines,
                    const std::vector<Group> &groups)
{
    std::string upper;
    for (char c : name)
        upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    std::string text = "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\n\n" +
                       banner_box("--", "MORVANE FLOATING POINT DATAPATH COMPILER", upper + ".VHD", function_lines) +
                       "\nPACKAGE " + name + " IS\n\n";
    for (const Group &group : groups) {
        text += group_header(group.title);
        for (const Component &c : group.components)
            text += declaration(c);
    }
    return text + "END " + name + ";\n\n\n";
}

// Ports shared by the library functions on separate IEEE fields.
#define IEEE_FIELDS(E, M) "IN 1:sysclk,reset,enable,signin; IN " E ":exponentin; IN " M ":mantissain; " \
                          "OUT 1:signout; OUT " E ":exponentout; OUT " M ":mantissaout"

const std::vector<Group> &compiler_groups()
{
    static const std::vector<Group> groups = {
        {"SINGLE PRECISION COMPONENTS",
         {
             {"nfx_alufp1x", "mantissa:positive:36,shiftspeed:integer:1,outputpipe:integer:1",
              "IN 1:sysclk,reset,enable,addsub; IN mantissa+10:aa; IN 1:aasat,aazip,aanan; IN mantissa+10:bb; "
              "IN 1:bbsat,bbzip,bbnan; OUT mantissa+10:cc; OUT 1:ccsat,cczip,ccnan"},
             {"nfx_alufp1_dot", "mantissa:positive:32,shiftspeed:integer:0,outputpipe:integer:1",
              "IN 1:sysclk,reset,enable,addsub; IN mantissa+10:aa; IN 1:aasat,aazip,aanan; IN mantissa+10:bb; "
              "IN 1:bbsat,bbzip,bbnan; OUT mantissa+10:cc; OUT 1:ccsat,cczip,ccnan"},
             {"nfx_mulfp1x",
              "ieeeoutput:integer:0,xoutput:integer:1,multoutput:integer:0,divoutput:integer:0,"
              "mantissa:positive:32,outputscale:integer:1,synthesize:integer:1",
              "IN 1:sysclk,reset,enable; IN mantissa+10:aa; IN 1:aasat,aazip,aanan; IN mantissa+10:bb; "
              "IN 1:bbsat,bbzip,bbnan; OUT 32*ieeeoutput+(mantissa+10)*(xoutput+multoutput+divoutput):cc; "
              "OUT 1:ccsat,cczip,ccnan"},
             {"nfx_mulfp1vec", "mantissa:positive:32,synthesize:integer:1",
              "IN 1:sysclk,reset,enable; IN 32:aa,bb; OUT mantissa+10:cc; OUT 1:ccsat,cczip,ccnan"},
             {"nfx_mulfp1_dot", "mantissa:positive:32,device:integer:2,optimization:positive:1,synthesize:integer:1",
              "IN 1:sysclk,reset,enable; IN 32:aa,bb; OUT mantissa+10:cc; OUT 1:ccsat,cczip,ccnan"},
             {"nfx_divfp1x",
              "mantissa:positive:32,ieeeoutput:integer:1,xoutput:integer:0,multoutput:integer:0,"
              "divoutput:integer:0,roundconvert:integer:0,synthesize:integer:0",
              "IN 1:sysclk,reset,enable; IN mantissa+10:aa; IN 1:aasat,aazip,aanan; IN mantissa+10:bb; "
              "IN 1:bbsat,bbzip,bbnan; OUT 32*ieeeoutput+(mantissa+10)*(xoutput+multoutput+divoutput):cc; "
              "OUT 1:ccsat,cczip,ccnan"},
             {"nfx_test_mulfp1x", "mantissa:positive:32,testmulttype:integer:1",
              "IN 1:sysclk,reset,enable; IN mantissa+10:aa; IN 1:aasat,aazip; IN mantissa+10:bb; "
              "IN 1:bbsat,bbzip; OUT mantissa+10:cc; OUT 1:ccsat,cczip"},
             {"nfx_normfp1x",
              "mantissa:positive:32,inputnormalize:integer:1,roundnormalize:integer:1,normspeed:positive:2,"
              "target:integer:0",
              "IN 1:sysclk,reset,enable; IN mantissa+10:aa; IN 1:aasat,aazip,aanan; OUT mantissa+10:cc; "
              "OUT 1:ccsat,cczip,ccnan"},
             {"nfx_ldexp1x", "mantissa:positive:32",
              "IN 1:sysclk,reset,enable; IN mantissa+10:aa; IN 1:aasat,aazip,aanan; IN 32:bb; OUT mantissa+10:cc; "
              "OUT 1:ccsat,cczip,ccnan"},
             {"nfx_neg1x", "mantissa:positive:32,ieeeoutput:integer:0,xoutput:integer:1,funcoutput:integer:0",
              "IN 1:sysclk,reset,enable; IN mantissa+10:aa; IN 1:aasat,aazip; "
              "OUT 32*ieeeoutput+(mantissa+10)*(xoutput+funcoutput):cc; OUT 1:ccsat,cczip"},
         }},
        {"DOUBLE PRECISION COMPONENTS",
         {
             {"nfx_alufp2x", "shiftspeed:integer:1,doublespeed:integer:1,synthesize:integer:1",
              "IN 1:sysclk,reset,enable,addsub; IN 77:aa; IN 1:aasat,aazip,aanan; IN 77:bb; IN 1:bbsat,bbzip,bbnan; "
              "OUT 77:cc; OUT 1:ccsat,cczip,ccnan"},
             {"nfx_mulfp2x",
              "ieeeoutput:integer:0,xoutput:integer:1,multoutput:integer:0,roundconvert:integer:0,"
              "roundnormalize:integer:0,doublespeed:integer:1,outputpipe:integer:0,doubleaccuracy:integer:0,"
              "device:integer:0,synthesize:integer:1",
              "IN 1:sysclk,reset,enable; IN 67:aa; IN 1:aasat,aazip,aanan; IN 67:bb; IN 1:bbsat,bbzip,bbnan; "
              "OUT 64+13*xoutput+3*multoutput:cc; OUT 1:ccsat,cczip,ccnan"},
             {"nfx_divfp2x",
              "ieeeoutput:integer:0,xoutput:integer:1,divoutput:integer:1,roundconvert:integer:1,"
              "doublespeed:integer:0,doubleaccuracy:integer:0,device:integer:0,synthesize:integer:1",
              "IN 1:sysclk,reset,enable; IN 67:aa; IN 1:aasat,aazip,aanan; IN 67:bb; IN 1:bbsat,bbzip,bbnan; "
              "OUT 64+13*xoutput+3*divoutput:cc; OUT 1:ccsat,cczip,ccnan"},
             {"nfx_normfp2x",
              "roundconvert:integer:1,roundnormalize:integer:1,normspeed:positive:3,doublespeed:integer:1,"
              "target:integer:1,synthesize:integer:1",
              "IN 1:sysclk,reset,enable; IN 77:aa; IN 1:aasat,aazip,aanan; OUT 67+10*target:cc; "
              "OUT 1:ccsat,cczip,ccnan"},
             {"nfx_ldexp2x", "ieeeoutput:integer:0,xoutput:integer:1,funcoutput:integer:1",
              "IN 1:sysclk,reset,enable; IN 67:aa; IN 1:aasat,aazip,aanan; IN 32:bb; "
              "OUT 64+13*xoutput+3*funcoutput:cc; OUT 1:ccsat,cczip,ccnan"},
             {"nfx_neg2x", "ieeeoutput:integer:0,xoutput:integer:1,funcoutput:integer:0",
              "IN 1:sysclk,reset,enable; IN 64+13*xoutput+3*funcoutput:aa; IN 1:aasat,aazip; "
              "OUT 64+13*xoutput+3*funcoutput:cc; OUT 1:ccsat,cczip"},
         }},
        {"CAST COMPONENTS",
         {
             {"nfx_castftox", "target:integer:1,roundconvert:integer:1,mantissa:positive:32,outputpipe:integer:1",
              "IN 1:sysclk,reset,enable; IN 32:aa; OUT mantissa+10:cc; OUT 1:ccsat,cczip,ccnan"},
             {"nfx_castxtof", "mantissa:positive:32,normspeed:positive:2",
              "IN 1:sysclk,reset,enable; IN mantissa+10:aa; IN 1:aasat,aazip,aanan; OUT 32:cc"},
             {"castftoy", "target:integer:0,roundconvert:integer:1,mantissa:positive:32",
              "IN 1:sysclk,reset,enable; IN 32:aa; OUT 67+10*target:cc; OUT 1:ccsat,cczip,ccnan"},
             {"nfx_castdtoy",
              "target:integer:1,roundconvert:integer:1,outputpipe:integer:1,doublespeed:integer:1,"
              "synthesize:integer:1",
              "IN 1:sysclk,reset,enable; IN 64:aa; OUT 67+10*target:cc; OUT 1:ccsat,cczip,ccnan"},
             {"castdtox", "target:integer:0,mantissa:positive:32,roundconvert:integer:1,doublespeed:integer:0",
              "IN 1:sysclk,reset,enable; IN 64:aa; OUT mantissa+10:cc; OUT 1:ccsat,cczip,ccnan"},
             {"castxtod", "mantissa:positive:32,roundconvert:integer:1,doublespeed:integer:0",
              "IN 1:sysclk,reset,enable; IN mantissa+10:aa; - 1:aasat,aazip,aanan; OUT 64:cc"},
             {"castxtoy", "target:integer:1,mantissa:positive:32",
              "IN mantissa+10:aa; - 1:aasat,aazip,aanan; OUT 67+10*target:cc; OUT 1:ccsat,cczip,ccnan"},
             {"nfx_castytod", "roundconvert:integer:1,normspeed:positive:3,doublespeed:integer:1,synthesize:integer:1",
              "IN 1:sysclk,reset,enable; IN 77:aa; IN 1:aasat,aazip,aanan; OUT 64:cc"},
             {"castytof", "roundconvert:integer:1",
              "IN 1:sysclk,reset,enable; IN 77:aa; IN 1:aasat,aazip,aanan; OUT 32:cc"},
             {"castytox", "roundconvert:integer:1,mantissa:positive:32",
              "IN 1:sysclk,reset,enable; IN 77:aa; IN 1:aasat,aazip,aanan; OUT mantissa+10:cc; "
              "OUT 1:ccsat,cczip,ccnan"},
             {"nfx_castdtol",
              "roundconvert:integer:0,doublespeed:integer:1,synthesize:integer:1,normspeed:positive:2",
              "IN 1:sysclk,reset,enable; IN 64:aa; OUT 32:cc"},
             {"nfx_castftol", "roundconvert:integer:1,normspeed:positive:2,mantissa:integer:36",
              "IN 1:sysclk,reset,enable; IN 32:aa; OUT 32:cc"},
             {"nfx_castxtol", "normspeed:positive:2,mantissa:integer:36",
              "IN 1:sysclk,reset,enable; IN mantissa+10:aa; IN 1:aazip,aasat,aanan; OUT 32:cc"},
             {"nfx_castytol", "normspeed:positive:2",
              "IN 1:sysclk,reset,enable; IN 77:aa; IN 1:aazip,aasat,aanan; OUT 32:cc"},
             {"nfx_castltod",
              "roundconvert:integer:0,normspeed:positive:3,doublespeed:integer:1,synthesize:integer:1,"
              "unsigned:integer:0",
              "IN 1:sysclk,reset,enable; IN 32:aa; OUT 64:cc"},
             {"nfx_castltof", "mantissa:integer:36,normspeed:positive:1,unsigned:integer:0",
              "IN 1:sysclk,reset,enable; IN 32:aa; OUT 32:cc"},
             {"nfx_castltox", "mantissa:integer:36,unsigned:integer:0",
              "IN 32:aa; OUT mantissa+10:cc; OUT 1:ccsat,cczip,ccnan"},
             {"nfx_castltoy", "unsigned:integer:0", "IN 32:aa; OUT 77:cc; OUT 1:ccsat,cczip,ccnan"},
             {"nfx_castdtof", "roundconvert:integer:1", "IN 1:sysclk,reset,enable; IN 64:aa; OUT 32:cc"},
             {"nfx_castftod", "", "IN 1:sysclk,reset,enable; IN 32:aa; OUT 64:cc"},
         }},
        {"OTHER COMPONENTS",
         {
             {"nfx_delay", "width:positive:32,delay:positive:10,synthesize:integer:0",
              "IN 1:sysclk,reset,enable; IN width:aa; OUT width:cc"},
         }},
    };
    return groups;
}

const std::vector<Group> &library_groups()
{
    static const std::vector<Group> groups = {
        {"SINGLE PRECISION COMPONENTS",
         {
             {"nfx_divfp1x",
              "mantissa:positive:32,ieeeoutput:integer:0,xoutput:integer:1,funcoutput:integer:0,"
              "roundconvert:integer:0,synthesize:integer:0",
              "IN 1:sysclk,reset,enable; IN mantissa+10:aa; IN 1:aasat,aazip; IN mantissa+10:bb; IN 1:bbsat,bbzip; "
              "OUT 32+(mantissa-22)*xoutput:cc; OUT 1:ccsat,cczip"},
             {"fp_inv", "synthesize:integer:1", IEEE_FIELDS("8", "23") "; OUT 1:nanout,invalidout,dividebyzeroout"},
             {"fp_invsqr", "synthesize:integer:1", IEEE_FIELDS("8", "23") "; OUT 1:nanout,invalidout"},
             {"nfx_sqr1x", "", IEEE_FIELDS("8", "23") "; OUT 1:nanout,invalidout"},
             {"nfx_exp1x", "synthesize:integer:1", IEEE_FIELDS("8", "23") "; OUT 1:nanout,overflowout,underflowout"},
             {"nfx_log1x", "synthesize:integer:1", IEEE_FIELDS("8", "23") "; OUT 1:nanout,overflowout,zeroout"},
             {"nfx_ln1x",
              "mantissa:positive:32,ieeeoutput:integer:0,xoutput:integer:1,funcoutput:integer:0,"
              "roundconvert:integer:0,synthesize:integer:0",
              "IN 1:sysclk,reset,enable; IN mantissa+10:aa; IN 1:aasat,aazip; OUT 32+(mantissa-22)*xoutput:cc; "
              "OUT 1:ccsat,cczip"},
             {"nfx_ldexp1x", "",
              "IN 1:sysclk,reset,enable,signin; IN 8:exponentin; IN 23:mantissain; IN 32:bb; OUT 1:signout; "
              "OUT 8:exponentout; OUT 23:mantissaout; OUT 1:ccsat,cczip,ccnan"},
             {"nfx_abs1x", "", IEEE_FIELDS("8", "23") "; OUT 1:satout,zeroout,nanout"},
             {"nfx_neg1x", "", IEEE_FIELDS("8", "23") "; OUT 1:satout,zeroout,nanout"},
         }},
        {"DOUBLE PRECISION COMPONENTS",
         {
             {"nfx_divfp2x",
              "ieeeoutput:integer:0,xoutput:integer:1,funcoutput:integer:1,roundconvert:integer:1,"
              "doublespeed:integer:0,doublemult:integer:0,synthesize:integer:1",
              "IN 1:sysclk,reset,enable; IN 67:aa; IN 1:aasat,aazip; IN 67:bb; IN 1:bbsat,bbzip; "
              "OUT 64+13*xoutput:cc; OUT 1:ccsat,cczip"},
             {"dp_inv",
              "roundconvert:integer:0,doubleaccuracy:integer:0,doublespeed:integer:0,device:integer:0,"
              "synthesize:integer:1",
              IEEE_FIELDS("11", "52") "; OUT 1:nanout,invalidout,dividebyzeroout"},
             {"dp_invsqr", "doubleaccuracy:integer:0,doublespeed:integer:0,device:integer:0,synthesize:integer:1",
              IEEE_FIELDS("11", "52") "; OUT 1:nanout,invalidout"},
             {"nfx_sqr2x", "", IEEE_FIELDS("11", "52") "; OUT 1:nanout,invalidout"},
             {"nfx_exp2x",
              "roundconvert:integer:0,doubleaccuracy:integer:0,doublespeed:integer:0,device:integer:0,"
              "synthesize:integer:1",
              IEEE_FIELDS("11", "52") "; OUT 1:nanout,overflowout,underflowout"},
             {"nfx_log2x", "roundconvert:integer:0,doublespeed:integer:0,device:integer:0,synthesize:integer:1",
              IEEE_FIELDS("11", "52") "; OUT 1:nanout,overflowout,zeroout"},
             {"nfx_ln2x",
              "ieeeoutput:integer:0,xoutput:integer:1,funcoutput:integer:1,roundconvert:integer:1,"
              "doublespeed:integer:0,doublemult:integer:0,synthesize:integer:1",
              "IN 1:sysclk,reset,enable; IN 67:aa; IN 1:aasat,aazip; OUT 64+13*xoutput:cc; OUT 1:ccsat,cczip"},
             {"nfx_ldexp2x", "",
              "IN 1:sysclk,reset,enable,signin; IN 11:exponentin; IN 52:mantissain; IN 32:bb; OUT 1:signout; "
              "OUT 11:exponentout; OUT 52:mantissaout; OUT 1:satout,zeroout,nanout"},
             {"nfx_abs2x", "", IEEE_FIELDS("11", "52") "; OUT 1:satout,zeroout,nanout"},
             {"nfx_neg2x", "", IEEE_FIELDS("11", "52") "; OUT 1:satout,zeroout,nanout"},
         }},
    };
    return groups;
}

// The declarations that a library file for compiled datapaths changes:
// the Long arithmetic, the IEEE functions, the Long-to-internal casts with
// the operand form of their reader and the YDouble-to-single cast with its
// normalisation speed.  The library package's dividers
// go: declared in both packages, which a datapath uses together, neither
// would be visible.
const std::vector<Component> &datapath_compiler_components()
{
    static const std::vector<Component> components = {
        {"nfx_alulong", "", "IN 1:sysclk,reset,enable,addsub; IN 32:aa,bb; OUT 32:cc"},
        {"nfx_mullong", "", "IN 1:sysclk,reset,enable; IN 32:aa,bb; OUT 32:cc"},
    };
    return components;
}

const std::vector<Component> &datapath_casts()
{
    static const std::vector<Component> casts = {
        {"castytof", "roundconvert:integer:1,normspeed:positive:2",
         "IN 1:sysclk,reset,enable; IN 77:aa; IN 1:aasat,aazip,aanan; OUT 32:cc"},
        {"nfx_castltox", "target:integer:0,mantissa:integer:36,unsigned:integer:0",
         "IN 32:aa; OUT mantissa+10:cc; OUT 1:ccsat,cczip,ccnan"},
        {"nfx_castltoy", "target:integer:1,unsigned:integer:0",
         "IN 32:aa; OUT 67+10*target:cc; OUT 1:ccsat,cczip,ccnan"},
    };
    return casts;
}

#define LDEXP_FIELDS(E, M) "IN 1:sysclk,reset,enable,signin; IN " E ":exponentin; IN " M ":mantissain; IN 32:bb; " \
                           "OUT 1:signout; OUT " E ":exponentout; OUT " M ":mantissaout"

const std::vector<Component> &datapath_functions(bool dbl)
{
    static const std::vector<Component> single = {
        {"fp_sqr", "", IEEE_FIELDS("8", "23") "; OUT 1:nanout,invalidout"},
        {"fp_exp", "synthesize:integer:1", IEEE_FIELDS("8", "23") "; OUT 1:nanout,overflowout,underflowout"},
        {"fp_log", "", IEEE_FIELDS("8", "23") "; OUT 1:nanout,overflowout,zeroout"},
        {"fp_ldexp", "", LDEXP_FIELDS("8", "23") "; OUT 1:satout,zeroout,nanout"},
        {"fp_fabs", "", IEEE_FIELDS("8", "23") "; OUT 1:satout,zeroout,nanout"},
        {"fp_neg", "", IEEE_FIELDS("8", "23") "; OUT 1:satout,zeroout,nanout"},
    };
    static const std::vector<Component> twice = {
        {"dp_sqr", "", IEEE_FIELDS("11", "52") "; OUT 1:nanout,invalidout"},
        {"dp_exp",
         "roundconvert:integer:0,doubleaccuracy:integer:0,doublespeed:integer:0,device:integer:0,"
         "synthesize:integer:1",
         IEEE_FIELDS("11", "52") "; OUT 1:nanout,overflowout,underflowout"},
        {"dp_log", "device:integer:0,doublespeed:integer:0,synthesize:integer:1,roundconvert:integer:0",
         IEEE_FIELDS("11", "52") "; OUT 1:nanout,overflowout,zeroout"},
        {"dp_ldexp", "", LDEXP_FIELDS("11", "52") "; OUT 1:satout,zeroout,nanout"},
        {"dp_fabs", "", IEEE_FIELDS("11", "52") "; OUT 1:satout,zeroout,nanout"},
        {"dp_neg", "", IEEE_FIELDS("11", "52") "; OUT 1:satout,zeroout,nanout"},
    };
    return dbl ? twice : single;
}

bool named(const Component &c, const char *name) { return std::string(c.name) == name; }

std::vector<Group> datapath_compiler_groups()
{
    std::vector<Group> groups = compiler_groups();
    for (Group &group : groups) {
        for (Component &c : group.components)
            for (const Component &cast : datapath_casts())
                if (named(c, cast.name))
                    c = cast;
        if (std::string(group.title) == "OTHER COMPONENTS")
            group.components.insert(group.components.end(), datapath_compiler_components().begin(),
                                    datapath_compiler_components().end());
    }
    return groups;
}

std::vector<Group> datapath_library_groups()
{
    std::vector<Group> groups = library_groups();
    for (size_t k = 0; k < groups.size(); ++k) {
        std::vector<Component> kept;
        for (const Component &c : groups[k].components)
            if (!named(c, "nfx_divfp1x") && !named(c, "nfx_divfp2x"))
                kept.push_back(c);
        const std::vector<Component> &added = datapath_functions(k == 1);
        kept.insert(kept.end(), added.begin(), added.end());
        groups[k].components = kept;
    }
    return groups;
}

}  // namespace

std::string vhdl_package_section(bool datapath)
{
    const std::string indent(10, ' ');
    return "\n" +
           package("nfx_package", {"Function: Component Declarations of", indent + "compiler instantiated functions"},
                   datapath ? datapath_compiler_groups() : compiler_groups()) +
           package("nfx_library_package",
                   {"Function: Component Declarations of", indent + "compiler instantiated library functions"},
                   datapath ? datapath_library_groups() : library_groups());
}

}  // namespace mrvfpc_lib
