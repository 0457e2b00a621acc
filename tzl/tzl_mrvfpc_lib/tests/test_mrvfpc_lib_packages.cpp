// The two VHDL packages of the library file, read back declaration by
// declaration and compared with the table of components below (name,
// package, group, whether the library holds an entity of that name, the
// generics and the ports, in the notation of the interface description),
// and the frame around them (context clauses, banners, group headers).
// Components with an entity of their own are compared with that entity.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "library_parent.h"
#include "nbl_msg.h"
#include "tzl_mrvfpc_lib.h"

namespace {

// Holds the expected form of one component declaration as text. The first test parses the
// generated packages into `Declared` records and walks them beside the rows by index, so the rows
// must stand in declaration order. The same component name may occur once per package with
// different ports, as `nfx_divfp1x` does. A row either spells out its interface or refers to the
// entity, in which case the expectation is parsed from the generated entity text.
struct Row {
    const char *component, *package, *group, *entity, *generics, *ports;
};

// clang-format off
const Row ROWS[] = {
    {"`nfx_alufp1x`", "`nfx_package`", "single", "yes",
     "as the entity, but defaults `mantissa` 36 (entity 32), `shiftspeed` 1 (entity 0)",
     "as the entity"},
    {"`nfx_alufp1_dot`", "`nfx_package`", "single", "yes",
     "as the entity",
     "as the entity"},
    {"`nfx_mulfp1x`", "`nfx_package`", "single", "yes",
     "as the entity",
     "as the entity"},
    {"`nfx_mulfp1vec`", "`nfx_package`", "single", "no",
     "`mantissa` positive 32, `synthesize` integer 1",
     "`sysclk`, `reset`, `enable`: in 1; `aa`, `bb`: in 32; `cc`: out mantissa+10; `ccsat`, `cczip`, "
     "`ccnan`: out 1"},
    {"`nfx_mulfp1_dot`", "`nfx_package`", "single", "yes",
     "as the entity",
     "as the entity"},
    {"`nfx_divfp1x`", "`nfx_package`", "single", "no",
     "`mantissa` positive 32, `ieeeoutput` integer 1, `xoutput` integer 0, `multoutput` integer 0, "
     "`divoutput` integer 0, `roundconvert` integer 0, `synthesize` integer 0",
     "`sysclk`, `reset`, `enable`: in 1; `aa`: in mantissa+10; `aasat`, `aazip`, `aanan`: in 1; `bb`: in "
     "mantissa+10; `bbsat`, `bbzip`, `bbnan`: in 1; `cc`: out "
     "32*ieeeoutput+(mantissa+10)*(xoutput+multoutput+divoutput); `ccsat`, `cczip`, `ccnan`: out 1"},
    {"`nfx_test_mulfp1x`", "`nfx_package`", "single", "no",
     "`mantissa` positive 32, `testmulttype` integer 1",
     "`sysclk`, `reset`, `enable`: in 1; `aa`: in mantissa+10; `aasat`, `aazip`: in 1; `bb`: in "
     "mantissa+10; `bbsat`, `bbzip`: in 1; `cc`: out mantissa+10; `ccsat`, `cczip`: out 1"},
    {"`nfx_normfp1x`", "`nfx_package`", "single", "yes",
     "as the entity",
     "as the entity"},
    {"`nfx_ldexp1x`", "`nfx_package`", "single", "no",
     "`mantissa` positive 32",
     "`sysclk`, `reset`, `enable`: in 1; `aa`: in mantissa+10; `aasat`, `aazip`, `aanan`: in 1; `bb`: in "
     "32; `cc`: out mantissa+10; `ccsat`, `cczip`, `ccnan`: out 1"},
    {"`nfx_neg1x`", "`nfx_package`", "single", "no",
     "`mantissa` positive 32, `ieeeoutput` integer 0, `xoutput` integer 1, `funcoutput` integer 0",
     "`sysclk`, `reset`, `enable`: in 1; `aa`: in mantissa+10; `aasat`, `aazip`: in 1; `cc`: out "
     "32*ieeeoutput+(mantissa+10)*(xoutput+funcoutput); `ccsat`, `cczip`: out 1"},
    {"`nfx_alufp2x`", "`nfx_package`", "double", "yes",
     "as the entity",
     "as the entity"},
    {"`nfx_mulfp2x`", "`nfx_package`", "double", "yes",
     "as the entity",
     "as the entity"},
    {"`nfx_divfp2x`", "`nfx_package`", "double", "no",
     "`ieeeoutput` integer 0, `xoutput` integer 1, `divoutput` integer 1, `roundconvert` integer 1, "
     "`doublespeed` integer 0, `doubleaccuracy` integer 0, `device` integer 0, `synthesize` integer 1",
     "`sysclk`, `reset`, `enable`: in 1; `aa`: in 67; `aasat`, `aazip`, `aanan`: in 1; `bb`: in 67; "
     "`bbsat`, `bbzip`, `bbnan`: in 1; `cc`: out 64+13*xoutput+3*divoutput; `ccsat`, `cczip`, `ccnan`: out"
     " 1"},
    {"`nfx_normfp2x`", "`nfx_package`", "double", "yes",
     "as the entity",
     "as the entity"},
    {"`nfx_ldexp2x`", "`nfx_package`", "double", "no",
     "`ieeeoutput` integer 0, `xoutput` integer 1, `funcoutput` integer 1",
     "`sysclk`, `reset`, `enable`: in 1; `aa`: in 67; `aasat`, `aazip`, `aanan`: in 1; `bb`: in 32; `cc`: "
     "out 64+13*xoutput+3*funcoutput; `ccsat`, `cczip`, `ccnan`: out 1"},
    {"`nfx_neg2x`", "`nfx_package`", "double", "no",
     "`ieeeoutput` integer 0, `xoutput` integer 1, `funcoutput` integer 0",
     "`sysclk`, `reset`, `enable`: in 1; `aa`: in 64+13*xoutput+3*funcoutput; `aasat`, `aazip`: in 1; "
     "`cc`: out 64+13*xoutput+3*funcoutput; `ccsat`, `cczip`: out 1"},
    {"`nfx_castftox`", "`nfx_package`", "cast", "yes",
     "as the entity",
     "as the entity"},
    {"`nfx_castxtof`", "`nfx_package`", "cast", "yes",
     "as the entity",
     "as the entity"},
    {"`castftoy`", "`nfx_package`", "cast", "no",
     "`target` integer 0, `roundconvert` integer 1, `mantissa` positive 32",
     "`sysclk`, `reset`, `enable`: in 1; `aa`: in 32; `cc`: out 67+10*target; `ccsat`, `cczip`, `ccnan`: "
     "out 1"},
    {"`nfx_castdtoy`", "`nfx_package`", "cast", "yes",
     "as the entity, but defaults `target` 1 (entity 0), `roundconvert` 1 (entity 0), `outputpipe` 1 "
     "(entity 0)",
     "as the entity"},
    {"`castdtox`", "`nfx_package`", "cast", "no",
     "`target` integer 0, `mantissa` positive 32, `roundconvert` integer 1, `doublespeed` integer 0",
     "`sysclk`, `reset`, `enable`: in 1; `aa`: in 64; `cc`: out mantissa+10; `ccsat`, `cczip`, `ccnan`: "
     "out 1"},
    {"`castxtod`", "`nfx_package`", "cast", "no",
     "`mantissa` positive 32, `roundconvert` integer 1, `doublespeed` integer 0",
     "`sysclk`, `reset`, `enable`: in 1; `aa`: in mantissa+10; `aasat`, `aazip`, `aanan`: no mode 1; `cc`:"
     " out 64"},
    {"`castxtoy`", "`nfx_package`", "cast", "no",
     "`target` integer 1, `mantissa` positive 32",
     "`aa`: in mantissa+10; `aasat`, `aazip`, `aanan`: no mode 1; `cc`: out 67+10*target; `ccsat`, "
     "`cczip`, `ccnan`: out 1"},
    {"`nfx_castytod`", "`nfx_package`", "cast", "yes",
     "as the entity, but defaults `roundconvert` 1 (entity 0)",
     "as the entity"},
    {"`castytof`", "`nfx_package`", "cast", "no",
     "`roundconvert` integer 1",
     "`sysclk`, `reset`, `enable`: in 1; `aa`: in 77; `aasat`, `aazip`, `aanan`: in 1; `cc`: out 32"},
    {"`castytox`", "`nfx_package`", "cast", "no",
     "`roundconvert` integer 1, `mantissa` positive 32",
     "`sysclk`, `reset`, `enable`: in 1; `aa`: in 77; `aasat`, `aazip`, `aanan`: in 1; `cc`: out "
     "mantissa+10; `ccsat`, `cczip`, `ccnan`: out 1"},
    {"`nfx_castdtol`", "`nfx_package`", "cast", "no",
     "`roundconvert` integer 0, `doublespeed` integer 1, `synthesize` integer 1, `normspeed` positive 2",
     "`sysclk`, `reset`, `enable`: in 1; `aa`: in 64; `cc`: out 32"},
    {"`nfx_castftol`", "`nfx_package`", "cast", "no",
     "`roundconvert` integer 1, `normspeed` positive 2, `mantissa` integer 36",
     "`sysclk`, `reset`, `enable`: in 1; `aa`: in 32; `cc`: out 32"},
    {"`nfx_castxtol`", "`nfx_package`", "cast", "no",
     "`normspeed` positive 2, `mantissa` integer 36",
     "`sysclk`, `reset`, `enable`: in 1; `aa`: in mantissa+10; `aazip`, `aasat`, `aanan`: in 1; `cc`: out "
     "32"},
    {"`nfx_castytol`", "`nfx_package`", "cast", "no",
     "`normspeed` positive 2",
     "`sysclk`, `reset`, `enable`: in 1; `aa`: in 77; `aazip`, `aasat`, `aanan`: in 1; `cc`: out 32"},
    {"`nfx_castltod`", "`nfx_package`", "cast", "no",
     "`roundconvert` integer 0, `normspeed` positive 3, `doublespeed` integer 1, `synthesize` integer 1, "
     "`unsigned` integer 0",
     "`sysclk`, `reset`, `enable`: in 1; `aa`: in 32; `cc`: out 64"},
    {"`nfx_castltof`", "`nfx_package`", "cast", "no",
     "`mantissa` integer 36, `normspeed` positive 1, `unsigned` integer 0",
     "`sysclk`, `reset`, `enable`: in 1; `aa`: in 32; `cc`: out 32"},
    {"`nfx_castltox`", "`nfx_package`", "cast", "no",
     "`mantissa` integer 36, `unsigned` integer 0",
     "`aa`: in 32; `cc`: out mantissa+10; `ccsat`, `cczip`, `ccnan`: out 1"},
    {"`nfx_castltoy`", "`nfx_package`", "cast", "no",
     "`unsigned` integer 0",
     "`aa`: in 32; `cc`: out 77; `ccsat`, `cczip`, `ccnan`: out 1"},
    {"`nfx_castdtof`", "`nfx_package`", "cast", "no",
     "`roundconvert` integer 1",
     "`sysclk`, `reset`, `enable`: in 1; `aa`: in 64; `cc`: out 32"},
    {"`nfx_castftod`", "`nfx_package`", "cast", "no",
     "none",
     "`sysclk`, `reset`, `enable`: in 1; `aa`: in 32; `cc`: out 64"},
    {"`nfx_delay`", "`nfx_package`", "other", "yes",
     "as the entity",
     "as the entity"},
    {"`nfx_divfp1x`", "`nfx_library_package`", "single", "no",
     "`mantissa` positive 32, `ieeeoutput` integer 0, `xoutput` integer 1, `funcoutput` integer 0, "
     "`roundconvert` integer 0, `synthesize` integer 0",
     "`sysclk`, `reset`, `enable`: in 1; `aa`: in mantissa+10; `aasat`, `aazip`: in 1; `bb`: in "
     "mantissa+10; `bbsat`, `bbzip`: in 1; `cc`: out 32+(mantissa-22)*xoutput; `ccsat`, `cczip`: out 1"},
    {"`fp_inv`", "`nfx_library_package`", "single", "yes",
     "as the entity",
     "as the entity"},
    {"`fp_invsqr`", "`nfx_library_package`", "single", "yes",
     "as the entity",
     "as the entity"},
    {"`nfx_sqr1x`", "`nfx_library_package`", "single", "no",
     "none",
     "`sysclk`, `reset`, `enable`, `signin`: in 1; `exponentin`: in 8; `mantissain`: in 23; `signout`: out"
     " 1; `exponentout`: out 8; `mantissaout`: out 23; `nanout`, `invalidout`: out 1"},
    {"`nfx_exp1x`", "`nfx_library_package`", "single", "no",
     "`synthesize` integer 1",
     "`sysclk`, `reset`, `enable`, `signin`: in 1; `exponentin`: in 8; `mantissain`: in 23; `signout`: out"
     " 1; `exponentout`: out 8; `mantissaout`: out 23; `nanout`, `overflowout`, `underflowout`: out 1"},
    {"`nfx_log1x`", "`nfx_library_package`", "single", "no",
     "`synthesize` integer 1",
     "`sysclk`, `reset`, `enable`, `signin`: in 1; `exponentin`: in 8; `mantissain`: in 23; `signout`: out"
     " 1; `exponentout`: out 8; `mantissaout`: out 23; `nanout`, `overflowout`, `zeroout`: out 1"},
    {"`nfx_ln1x`", "`nfx_library_package`", "single", "no",
     "`mantissa` positive 32, `ieeeoutput` integer 0, `xoutput` integer 1, `funcoutput` integer 0, "
     "`roundconvert` integer 0, `synthesize` integer 0",
     "`sysclk`, `reset`, `enable`: in 1; `aa`: in mantissa+10; `aasat`, `aazip`: in 1; `cc`: out "
     "32+(mantissa-22)*xoutput; `ccsat`, `cczip`: out 1"},
    {"`nfx_ldexp1x`", "`nfx_library_package`", "single", "no",
     "none",
     "`sysclk`, `reset`, `enable`, `signin`: in 1; `exponentin`: in 8; `mantissain`: in 23; `bb`: in 32; "
     "`signout`: out 1; `exponentout`: out 8; `mantissaout`: out 23; `ccsat`, `cczip`, `ccnan`: out 1"},
    {"`nfx_abs1x`", "`nfx_library_package`", "single", "no",
     "none",
     "`sysclk`, `reset`, `enable`, `signin`: in 1; `exponentin`: in 8; `mantissain`: in 23; `signout`: out"
     " 1; `exponentout`: out 8; `mantissaout`: out 23; `satout`, `zeroout`, `nanout`: out 1"},
    {"`nfx_neg1x`", "`nfx_library_package`", "single", "no",
     "none",
     "`sysclk`, `reset`, `enable`, `signin`: in 1; `exponentin`: in 8; `mantissain`: in 23; `signout`: out"
     " 1; `exponentout`: out 8; `mantissaout`: out 23; `satout`, `zeroout`, `nanout`: out 1"},
    {"`nfx_divfp2x`", "`nfx_library_package`", "double", "no",
     "`ieeeoutput` integer 0, `xoutput` integer 1, `funcoutput` integer 1, `roundconvert` integer 1, "
     "`doublespeed` integer 0, `doublemult` integer 0, `synthesize` integer 1",
     "`sysclk`, `reset`, `enable`: in 1; `aa`: in 67; `aasat`, `aazip`: in 1; `bb`: in 67; `bbsat`, "
     "`bbzip`: in 1; `cc`: out 64+13*xoutput; `ccsat`, `cczip`: out 1"},
    {"`dp_inv`", "`nfx_library_package`", "double", "yes",
     "as the entity",
     "as the entity"},
    {"`dp_invsqr`", "`nfx_library_package`", "double", "yes",
     "as the entity",
     "as the entity"},
    {"`nfx_sqr2x`", "`nfx_library_package`", "double", "no",
     "none",
     "`sysclk`, `reset`, `enable`, `signin`: in 1; `exponentin`: in 11; `mantissain`: in 52; `signout`: "
     "out 1; `exponentout`: out 11; `mantissaout`: out 52; `nanout`, `invalidout`: out 1"},
    {"`nfx_exp2x`", "`nfx_library_package`", "double", "no",
     "`roundconvert` integer 0, `doubleaccuracy` integer 0, `doublespeed` integer 0, `device` integer 0, "
     "`synthesize` integer 1",
     "`sysclk`, `reset`, `enable`, `signin`: in 1; `exponentin`: in 11; `mantissain`: in 52; `signout`: "
     "out 1; `exponentout`: out 11; `mantissaout`: out 52; `nanout`, `overflowout`, `underflowout`: out 1"},
    {"`nfx_log2x`", "`nfx_library_package`", "double", "no",
     "`roundconvert` integer 0, `doublespeed` integer 0, `device` integer 0, `synthesize` integer 1",
     "`sysclk`, `reset`, `enable`, `signin`: in 1; `exponentin`: in 11; `mantissain`: in 52; `signout`: "
     "out 1; `exponentout`: out 11; `mantissaout`: out 52; `nanout`, `overflowout`, `zeroout`: out 1"},
    {"`nfx_ln2x`", "`nfx_library_package`", "double", "no",
     "`ieeeoutput` integer 0, `xoutput` integer 1, `funcoutput` integer 1, `roundconvert` integer 1, "
     "`doublespeed` integer 0, `doublemult` integer 0, `synthesize` integer 1",
     "`sysclk`, `reset`, `enable`: in 1; `aa`: in 67; `aasat`, `aazip`: in 1; `cc`: out 64+13*xoutput; "
     "`ccsat`, `cczip`: out 1"},
    {"`nfx_ldexp2x`", "`nfx_library_package`", "double", "no",
     "none",
     "`sysclk`, `reset`, `enable`, `signin`: in 1; `exponentin`: in 11; `mantissain`: in 52; `bb`: in 32; "
     "`signout`: out 1; `exponentout`: out 11; `mantissaout`: out 52; `satout`, `zeroout`, `nanout`: out 1"},
    {"`nfx_abs2x`", "`nfx_library_package`", "double", "no",
     "none",
     "`sysclk`, `reset`, `enable`, `signin`: in 1; `exponentin`: in 11; `mantissain`: in 52; `signout`: "
     "out 1; `exponentout`: out 11; `mantissaout`: out 52; `satout`, `zeroout`, `nanout`: out 1"},
    {"`nfx_neg2x`", "`nfx_library_package`", "double", "no",
     "none",
     "`sysclk`, `reset`, `enable`, `signin`: in 1; `exponentin`: in 11; `mantissain`: in 52; `signout`: "
     "out 1; `exponentout`: out 11; `mantissaout`: out 52; `satout`, `zeroout`, `nanout`: out 1"},
};
// clang-format on

std::string lower(std::string text)
{
    // The cast matters because `std::tolower` is undefined for negative values, which a plain
    // `char` can hold.
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trim(const std::string &text)
{
    size_t first = text.find_first_not_of(" \t\n");
    // Text that is blank throughout must leave here, because `substr` throws when the start is
    // `npos`.
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

std::string without(const std::string &text, const std::string &characters)
{
    std::string out;
    // `characters` is a set, not a substring: each occurrence of any character in it is dropped.
    // The parsers use this to take backticks off table names and blanks out of width expressions,
    // so that "mantissa + 10" and "mantissa+10" compare equal.
    for (char c : text)
        if (characters.find(c) == std::string::npos)
            out += c;
    return out;
}

// text split at separator, outside parentheses.
std::vector<std::string> split(const std::string &text, char separator)
{
    // Starting with one empty part lets the loop append at once, even when the text does not begin
    // with a separator.
    std::vector<std::string> parts(1);
    int depth = 0;
    for (char c : text) {
        // The depth is updated before the separator test, so a separator inside parentheses stays
        // in its part. Splitting "`shiftspeed` 1 (entity 0)" at blanks therefore gives three
        // words, the last being "(entity 0)".
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (c == separator && depth == 0)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    for (std::string &part : parts)
        part = trim(part);
    // Parts that are empty after trimming are dropped. Doubled blanks, a trailing separator and an
    // empty text thus add nothing, and an absent generic list becomes an empty vector rather than
    // one blank item.
    parts.erase(std::remove(parts.begin(), parts.end(), std::string()), parts.end());
    return parts;
}

// A generic: name, type, default.  A port: name, mode ("in", "out" or ""
// for none), width (1 for STD_LOGIC, else the expression above DOWNTO 1).
struct Item {
    // For a generic, `kind` is the type and `value` the default; for a port they are the mode and
    // the width. Widths are compared as text and not evaluated, so the table must write an
    // expression with the same terms in the same order as the VHDL.
    std::string name, kind, value;
    bool operator==(const Item &o) const { return name == o.name && kind == o.kind && value == o.value; }
};
// Lets GoogleTest print the items in readable form when two interface vectors differ.
std::ostream &operator<<(std::ostream &os, const Item &i) { return os << i.name << " " << i.kind << " " << i.value; }

// Both vectors keep declaration order, and comparing them is sensitive to it, so swapped ports
// count as a difference.
struct Interface {
    std::vector<Item> generics, ports;
};

// The generics and ports of the declaration text of one component or
// entity (comments removed).
Interface interface_of(std::string text)
{
    std::string plain;
    // Comments have to go before any searching, since they could contain parentheses, semicolons
    // or the keywords themselves. The text before each "--" is copied and the scan resumes on the
    // next line.
    for (size_t at = 0; at < text.size();) {
        size_t comment = text.find("--", at);
        size_t line_end = text.find('\n', comment == std::string::npos ? text.size() : comment);
        plain += text.substr(at, (comment == std::string::npos ? text.size() : comment) - at);
        if (comment == std::string::npos)
            break;
        // The line break removed with the comment is put back, so words on either side of it do
        // not run together.
        plain += '\n';
        at = line_end == std::string::npos ? text.size() : line_end + 1;
    }
    // The list in the parentheses after the keyword.
    auto list = [&plain](const std::string &keyword) -> std::string {
        // Only the copy is put in upper case. It has the same length as `plain`, so a position
        // found in it is valid in the original, whose spelling is kept for the result.
        std::string upper_text = plain;
        for (char &c : upper_text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The first occurrence of the keyword is taken. Without one the result is empty, which the
        // callers below turn into no items; this is the normal case for a component without
        // generics.
        size_t at = upper_text.find(keyword);
        if (at == std::string::npos)
            return "";
        size_t open = plain.find('(', at);
        int depth = 0;
        // Walks to the parenthesis that closes the list. Inner pairs, as in "STD_LOGIC_VECTOR (32
        // DOWNTO 1)", raise and lower the depth without ending it. Unbalanced text falls through
        // to the empty result.
        for (size_t i = open; i < plain.size(); ++i) {
            depth += plain[i] == '(' ? 1 : plain[i] == ')' ? -1 : 0;
            if (depth == 0)
                return plain.substr(open + 1, i - open - 1);
        }
        return "";
    };
    Interface result;
    for (const std::string &item : split(list("GENERIC"), ';')) {
        size_t colon = item.find(':');
        size_t assign = item.find(":=");
        // The type lies between the first colon and ":=". In "mantissa : positive := 32" these are
        // at 9 and 20, so ten characters from position 10 are taken and trimmed to "positive". An
        // item is read as one name with a default; unlike ports, generics are not split at commas.
        std::string type = trim(item.substr(colon + 1, assign - colon - 1));
        result.generics.push_back({lower(trim(item.substr(0, colon))), lower(type), trim(item.substr(assign + 2))});
    }
    for (const std::string &item : split(list("PORT"), ';')) {
        size_t colon = item.find(':');
        std::string rest = trim(item.substr(colon + 1));
        std::string mode;
        // The trailing blank in the mode words keeps a type that merely begins with those letters
        // from matching. If neither matches, the mode stays empty, which is what the table writes
        // as "no mode", as for `aasat` of `castxtod`.
        for (const char *m : {"IN ", "OUT "})
            if (rest.size() > std::string(m).size() && lower(rest.substr(0, std::string(m).size())) == lower(m)) {
                mode = lower(trim(m));
                rest = trim(rest.substr(std::string(m).size()));
            }
        std::string width = "1";
        if (lower(rest).find("std_logic_vector") == 0) {
            size_t open = rest.find('('), downto = lower(rest).rfind("downto");
            // "STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1)" gives "mantissa+10". Taking the upper
            // bound as the width holds only for a lower bound of 1, which the next check enforces.
            width = without(rest.substr(open + 1, downto - open - 1), " ");
            EXPECT_EQ(without(rest.substr(downto + 6), " "), "1)") << item;
        } else {
            // Any other type is reported here, but parsing goes on with width 1 so that the
            // remaining ports are still compared.
            EXPECT_EQ(lower(rest), "std_logic") << item;
        }
        // Names that share a declaration become separate items with the same mode and width. The
        // grouping in the VHDL and in the table may therefore differ as long as the order of names
        // agrees.
        for (const std::string &name : split(item.substr(0, colon), ','))
            result.ports.push_back({lower(name), mode, width});
    }
    return result;
}

// The table's notation: "`a`, `b`: in 1; `c`: out W" and
// "`name` type default, ...".
std::vector<Item> table_ports(const std::string &text)
{
    std::vector<Item> ports;
    for (const std::string &group : split(text, ';')) {
        size_t colon = group.find(':');
        std::string rest = trim(group.substr(colon + 1));
        // The mode is the first word, except that "no mode 1" maps to the empty string
        // `interface_of` yields for a port without one.
        std::string mode = rest.rfind("no mode ", 0) == 0 ? "" : rest.substr(0, rest.find(' '));
        // The width is whatever follows the last blank, so a width in the table must be written
        // without blanks.
        std::string width = without(rest.substr(rest.rfind(' ') + 1), " ");
        for (const std::string &name : split(group.substr(0, colon), ','))
            ports.push_back({without(name, "`"), mode, width});
    }
    return ports;
}

std::vector<Item> table_generics(const std::string &text)
{
    std::vector<Item> generics;
    // Without this exit the word "none" would be taken for an item and `at(1)` would throw.
    if (text == "none")
        return generics;
    for (const std::string &item : split(text, ',')) {
        std::vector<std::string> words = split(item, ' ');
        // "`mantissa` positive 32" splits into name, type and default. `at` makes a row with fewer
        // than three words throw and fail the test instead of reading past the end.
        generics.push_back({without(words.at(0), "`"), words.at(1), words.at(2)});
    }
    return generics;
}

// Writes the VHDL library `name` in `dir` and returns its text.
std::string write_library(const hdl_testing::ScratchDir &dir, const std::string &mode)
{
    char here[4096];
    // The generator writes to the working directory, which belongs to the whole process, so this
    // must not run beside other threads that use relative paths. On failure the text is empty, and
    // both tests then stop at their first assertion.
    if (!getcwd(here, sizeof here) || chdir(dir.path().c_str()) != 0)
        return "";
    {
        // The inner block destroys the library and then the parent it was given a pointer to,
        // before the written file is read.
        LIBRARY_PARENT parent("DEVICE_FAMILY=Korvel IV");
        TZL_MRVFPC_LIB library(&parent, "fpc_lib", 0);
        library.set_filename("fpc_lib");
        library.get_vhd_lib(mode);
    }
    std::string text = read_text(dir.file("fpc_lib.vhd"));
    if (chdir(here) != 0)
        return "";
    // Clears the static message count so that whatever generating added to it does not carry over
    // into later tests.
    NBL_MSG_HANDLER::reset_error_count();
    return text;
}

// Links the group word of a row to the header text expected in the VHDL. The first test checks the
// header above each component with it, the second the exact layout of the headers.
const char *const TITLES[][2] = {{"single", "SINGLE PRECISION COMPONENTS"},
                                 {"double", "DOUBLE PRECISION COMPONENTS"},
                                 {"cast", "CAST COMPONENTS"},
                                 {"other", "OTHER COMPONENTS"}};

// One component as found in the text. `package` and `title` are the latest ones seen above it.
struct Declared {
    std::string package, title, name;
    Interface iface;
};

// Every component declaration of the packages in order, with the package
// and the group header it stands under.
std::vector<Declared> declarations_of(const std::string &text)
{
    std::vector<Declared> all;
    // These two carry over from line to line, so a component takes the values in force where it
    // stands.
    std::string package, title;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = trim(text.substr(at, end - at));
        if (line.rfind("PACKAGE ", 0) == 0)
            package = line.substr(8, line.find(" IS") - 8);
        else if (line.rfind("--*** ", 0) == 0)
            title = line.substr(6, line.size() - 10);
        else if (line.rfind("component ", 0) == 0) {
            // The body runs from the end of the name line to "end component;", so the name itself
            // is not part of the text searched for keywords.
            size_t close = text.find("end component;", end);
            all.push_back({package, title, line.substr(10), interface_of(text.substr(end, close - end))});
            // Moves the scan to the end of the declaration, so its port lines are not read as
            // lines of the package. The next pass starts one character into "end component;" and
            // that remainder matches no branch.
            end = close;
        } else if (line.rfind("END nfx_library_package;", 0) == 0)
            break;
        at = end + 1;
    }
    return all;
}

// The text of the entity `name` in the library file ("" when it has none);
// a core's text may stand indented.
std::string entity_text(const std::string &library, const std::string &name)
{
    // The closing " IS" and line break keep a longer name that begins with `name` from matching.
    const std::string head = "ENTITY " + name + " IS\n";
    for (size_t at = library.find(head); at != std::string::npos; at = library.find(head, at + 1))
        if (at > 0 && (library[at - 1] == '\n' || library[at - 1] == '\t'))
            return library.substr(at, library.find("END " + name + ";", at) - at);
    return "";
}

TEST(MrvfpcLibPackages, DeclarationsFollowTheComponentTable)
{
    hdl_testing::ScratchDir dir;
    const std::string library = write_library(dir, "matrix_inv");
    // Limits the scan to the two packages; the full text is still needed below to look up the
    // entities.
    const std::string packages = library.substr(0, library.find("END nfx_library_package;"));
    std::vector<Declared> declared = declarations_of(packages);
    // This has to be fatal, because the loop uses the index of a declaration to read `ROWS`.
    ASSERT_EQ(declared.size(), std::size(ROWS));

    int entities = 0;
    for (size_t i = 0; i < declared.size(); ++i) {
        const Row &row = ROWS[i];
        const Declared &d = declared[i];
        const std::string name = without(row.component, "`");
        SCOPED_TRACE(name + " in " + row.package);
        EXPECT_EQ(d.name, name);
        EXPECT_EQ(d.package, without(row.package, "`"));
        for (auto &title : TITLES) {
            // Building a `std::string` makes this compare the characters; both sides are plain
            // pointers otherwise.
            if (row.group == std::string(title[0])) {
                EXPECT_EQ(d.title, title[1]);
            }
        }

        const std::string entity = entity_text(library, name);
        // Checked in both directions: an entity the table denies fails just like one it promises
        // and the library lacks.
        EXPECT_EQ(!entity.empty(), row.entity == std::string("yes"));
        Interface expected;
        if (row.entity == std::string("yes")) {
            ++entities;
            expected = interface_of(entity);
            // "as the entity, but defaults `g` v (entity e), ...": the
            // entity's own default first, then the one declared.
            std::string generics = row.generics;
            const std::string but = "as the entity, but defaults ";
            if (generics.rfind(but, 0) == 0) {
                // The commas separate the changed generics, and the blanks then give name,
                // declared default and "(entity e)" as three words.
                for (const std::string &change : split(generics.substr(but.size()), ',')) {
                    std::vector<std::string> words = split(change, ' ');
                    const std::string g = without(words.at(0), "`");
                    auto it = std::find_if(expected.generics.begin(), expected.generics.end(),
                                           [&](const Item &item) { return item.name == g; });
                    // Fatal, since the iterator is dereferenced right after it.
                    ASSERT_NE(it, expected.generics.end()) << g;
                    // The entity's own default must be checked before it is overwritten. For
                    // `nfx_alufp1x`, `mantissa` is first confirmed as 32 in the entity, then set
                    // to 36 as the value the component should declare.
                    EXPECT_EQ("(entity " + it->value + ")", words.at(2)) << g;
                    it->value = words.at(1);
                }
            } else {
                EXPECT_EQ(generics, "as the entity");
            }
            EXPECT_EQ(std::string(row.ports), "as the entity");
        } else {
            expected.generics = table_generics(row.generics);
            expected.ports = table_ports(row.ports);
        }
        // From here both kinds of row are treated alike: the expectation is complete, whether it
        // came from the entity or from the table.
        EXPECT_EQ(d.iface.generics, expected.generics);
        EXPECT_EQ(d.iface.ports, expected.ports);
    }
    // Counts the rows marked "yes". An entity dropped from both the library and the table would
    // pass the comparison above but fail here.
    EXPECT_EQ(entities, 17);
}

// The text around the declarations, line by line.
TEST(MrvfpcLibPackages, FrameOfBothPackages)
{
    hdl_testing::ScratchDir dir;
    // Uses a different mode from the first test; the count at the end shows that the packages
    // declare the same number of components in this mode too.
    const std::string library = write_library(dir, "matrix_mult");
    // Box lines are 53 characters wide: 2 + 51 here, 5 + 45 + 3 for the empty line, and 8 + 42 + 3
    // for a line with text.
    const std::string rule = "--" + std::string(51, '*') + "\n";
    const std::string empty = "--***" + std::string(45, ' ') + "***\n";
    // Text padded to 42 columns; longer text runs past the box.
    auto content = [](const std::string &text) {
        // The test for 42 comes first because the subtraction is unsigned and would wrap for
        // longer text. The second line of the library banner has 49 characters with its indent, so
        // it gets no padding and ends 7 columns late.
        return "--***   " + text + std::string(text.size() < 42 ? 42 - text.size() : 0, ' ') + "***\n";
    };
    auto banner_head = [&](const std::string &name, const std::string &second) {
        return rule + empty + content("MORVANE FLOATING POINT DATAPATH COMPILER") + empty + content(name) + empty +
               content("Function: Component Declarations of") + content("          " + second) + empty +
               content("Change History") + empty;
    };
    const std::string context = "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\n\n";

    // The leading line break makes the match start a line, and it is itself the first character of
    // the expected text.
    size_t at = library.find("\nLIBRARY ieee;\n");
    ASSERT_NE(at, std::string::npos);
    const std::string first = "\n" + context + banner_head("NFX_PACKAGE.VHD", "compiler instantiated functions");
    EXPECT_EQ(library.substr(at, first.size()), first);
    at += first.size();
    // Further empty box lines close the box.
    while (library.compare(at, empty.size(), empty) == 0)
        at += empty.size();
    // Ends with the indent and dashes of the first group header, which ties the header to the
    // single empty line after the package line.
    const std::string open_first = rule + "\nPACKAGE nfx_package IS\n\n  --";
    EXPECT_EQ(library.substr(at, open_first.size()), open_first);

    // Cannot hit the other package, whose END line has "library_" in the name.
    size_t end = library.find("END nfx_package;\n");
    ASSERT_NE(end, std::string::npos);
    const std::string second =
        "END nfx_package;\n\n\n" + context +
        banner_head("NFX_LIBRARY_PACKAGE.VHD", "compiler instantiated library functions");
    EXPECT_EQ(library.substr(end, second.size()), second);
    at = end + second.size();
    while (library.compare(at, empty.size(), empty) == 0)
        at += empty.size();
    const std::string open_second = rule + "\nPACKAGE nfx_library_package IS\n\n  --";
    EXPECT_EQ(library.substr(at, open_second.size()), open_second);
    size_t last = library.find("END nfx_library_package;\n");
    ASSERT_NE(last, std::string::npos);
    // 28 is the 24 characters of the END line's text plus four line breaks.
    EXPECT_EQ(library.substr(last, 28), "END nfx_library_package;\n\n\n\n");  // the base section's own empty line

    // Group headers: the rule as long as the title line, two blanks in
    // front, an empty line after; an empty line after each declaration.
    for (auto &title : TITLES) {
        const std::string line = "--*** " + std::string(title[1]) + " ***";
        // Both rules have two stars fewer than the title line has characters, as the dashes make
        // up the rest: "--*** CAST COMPONENTS ***" has 25, so 23 stars. Ending in "component "
        // requires a declaration right below the header.
        const std::string header = "  --" + std::string(line.size() - 2, '*') + "\n  " + line + "\n  --" +
                                   std::string(line.size() - 2, '*') + "\n\n  component ";
        EXPECT_NE(library.find(header), std::string::npos) << title[1];
    }
    const std::string packages = library.substr(0, last);
    size_t declarations = 0;
    for (size_t p = packages.find("end component;"); p != std::string::npos;
         p = packages.find("end component;", p + 1)) {
        ++declarations;
        // "end component;" has 14 characters, so this reads the four after it. Two line breaks
        // must be followed by the two-blank indent of the next declaration or header, or by the
        // "EN" of the package's END line.
        const std::string after = library.substr(p + 14, 4);
        EXPECT_TRUE(after == "\n\n  " || after == "\n\nEN") << packages.substr(p, 40);
    }
    // Confirms that the loop above looked at as many declarations as the table has rows, so it
    // cannot pass by finding none.
    EXPECT_EQ(declarations, std::size(ROWS));
}

}  // namespace
