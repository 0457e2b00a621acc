// The strobe-path cells that the DQS generator places: each cell's
// Verilog module, VHDL entity and component declaration declare exactly its
// parameters and ports, of the same kinds and widths, and compile in Icarus
// and GHDL. The family that a cell inherits from the generator placing it
// is never written on its instance, so its models need not declare it.
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "tzl_brellin_io.h"
#include "tzl_korvel_io.h"
#include "tzl_korveliii.h"
#include "tzl_pendraii_io.h"

namespace test_mrvdqs_cells {

// name -> "string", "integer", "input W", "output W" or "bidir W" (W 0
// for one bit without a range).
typedef std::map<std::string, std::string> DECLARATIONS;

// Walks the cell's element registry and turns each remaining element into one map entry, in the
// same text form that the two parsers below produce, so the maps can be compared with plain
// equality.
DECLARATIONS declared_by(NBL_GENERATOR &cell)
{
    // A bare generator supplies the names that belong to the framework. An element whose name is
    // also in this registry is skipped, so a cell that redeclares such a name would not be
    // compared on it.
    NBL_GENERATOR base(nullptr, "base", "", 0);
    DECLARATIONS all;
    for (auto &entry : cell.get_element_registry()) {
        NBL_ELEMENT *e = entry.second;
        if (base.get_element_registry().count(entry.first))
            continue;
        // The static_cast is reached only once is_parameter() has said yes; keep the two
        // conditions in this order.
        if (e->is_parameter() && static_cast<NBL_PARAMETER *>(e)->is_inherit_only())
            continue;
        if (e->is_parameter()) {
            all[e->get_name()] = static_cast<NBL_PARAMETER *>(e)->is_integer_parameter() ? "integer" : "string";
        } else if (auto *in = dynamic_cast<NBL_PORT_INPUT *>(e)) {
            all[e->get_name()] = "input " + std::to_string(in->get_original_width());
        } else if (auto *out = dynamic_cast<NBL_PORT_OUTPUT *>(e)) {
            all[e->get_name()] = "output " + std::to_string(out->get_original_width());
        } else if (auto *pad = dynamic_cast<NBL_PORT_BIDIR *>(e)) {
            // A bidir port gives its width through the default width, where inputs and outputs use
            // the original width. An element of any other kind leaves no entry.
            all[e->get_name()] = "bidir " + std::to_string(pad->get_default_width());
        }
    }
    return all;
}

// The text of one module, entity or component, from its name to its end.
std::string unit(const std::string &text, const std::string &start, const std::string &end)
{
    // The result starts with the start text and stops just before the end text. A missing start
    // gives an empty string, which parses to an empty map. A missing end makes the length larger
    // than what is left, so substr runs to the end of the text.
    size_t at = text.find(start);
    if (at == std::string::npos)
        return "";
    return text.substr(at, text.find(end, at) - at);
}

// The names of "a, b, c".
std::vector<std::string> names_of(const std::string &list)
{
    // Each run of word characters is a name, so commas and spaces both separate: "a, b, c" gives
    // three entries.
    std::vector<std::string> names;
    std::regex name(R"(\w+)");
    for (std::sregex_iterator i(list.begin(), list.end(), name), e; i != e; ++i)
        names.push_back(i->str());
    return names;
}

// Expects the text of a single module as cut out by unit(). The patterns depend on the layout: a
// declaration counts when it stands on its own line behind exactly one tab.
DECLARATIONS declared_in_verilog(const std::string &text)
{
    DECLARATIONS all;
    // The first characters of the default value decide the kind: a quote means string, a digit or
    // a minus sign means integer.
    std::regex parameter(R"(\n\tparameter (\w+) = ("|-?\d))");
    for (std::sregex_iterator i(text.begin(), text.end(), parameter), e; i != e; ++i)
        all[(*i)[1]] = (*i)[2] == "\"" ? "string" : "integer";
    // One name or a list of names a declaration.
    std::regex port(R"(\n\t(input|output|inout) (reg )?(\[(\d+):0\] )?([\w, ]+);)");
    // The upper bound plus one is the width: [5:0] gives 6 and [0:0] gives 1, while a port without
    // a range gives 0. A match ends at the semicolon, which leaves the next newline for the next
    // declaration's match.
    for (std::sregex_iterator i(text.begin(), text.end(), port), e; i != e; ++i)
        for (const std::string &name : names_of((*i)[5]))
            all[name] = std::string((*i)[1] == "inout" ? "bidir" : (*i)[1].str()) + " " +
                        ((*i)[4].matched ? std::to_string(std::stoi((*i)[4]) + 1) : "0");
    return all;
}

// Serves entities and component declarations alike; one or more tabs are accepted because the two
// may be indented differently.
DECLARATIONS declared_in_vhdl(const std::string &text)
{
    DECLARATIONS all;
    std::regex generic(R"(\n\t+(\w+) : (STRING|INTEGER) :=)");
    for (std::sregex_iterator i(text.begin(), text.end(), generic), e; i != e; ++i)
        all[(*i)[1]] = (*i)[2] == "STRING" ? "string" : "integer";
    // IN stands before INOUT among the alternatives, but the space required after the direction
    // makes the matcher go on to INOUT where that is written. STD_LOGIC_VECTOR(5 DOWNTO 0) gives
    // 6, plain STD_LOGIC gives 0.
    std::regex port(R"(\n\t+([\w, ]+) : (IN|OUT|INOUT) STD_LOGIC(_VECTOR\((\d+) DOWNTO 0\))?)");
    for (std::sregex_iterator i(text.begin(), text.end(), port), e; i != e; ++i)
        for (const std::string &name : names_of((*i)[1]))
            all[name] = std::string((*i)[2] == "IN" ? "input " : (*i)[2] == "OUT" ? "output " : "bidir ") +
                        ((*i)[4].matched ? std::to_string(std::stoi((*i)[4]) + 1) : "0");
    return all;
}

// One set of model files and the cells they must cover. File names are appended directly to the
// directory, so it has to end in a slash.
struct LIBRARY {
    const char *vhdl_library;
    std::string models;  // directory
    const char *stem;     // <stem>.v and <stem>.vhd
    const char *package;  // <package>.vhd
    // Entity name and factory for each cell. The list must not be empty, since the compile test
    // takes its first entry.
    std::vector<std::pair<std::string, std::function<NBL_GENERATOR *()>>> cells;
};

// Hides the cell's type behind a common factory signature. Each call of the factory creates a new
// object that the caller has to delete.
template <class CELL>
std::pair<std::string, std::function<NBL_GENERATOR *()>> cell(const char *entity)
{
    return {entity, [] { return new CELL(nullptr, nullptr, 0); }};
}

// Directory, VHDL library and file stem are given separately because they can differ: the korvelii
// library holds the brellin_io models.
std::vector<LIBRARY> libraries()
{
    std::string outside = std::string(SUITE_SOURCE_DIR) + "/outside/";
    return {
        {"korvel", outside + "tzl_korvel/models/", "korvel_io", "korvel_io_components",
         {cell<TZL_KORVEL_DLL>("korvel_dll"), cell<TZL_KORVEL_IO>("korvel_io")}},
        {"korvelii", outside + "tzl_korvelii/models/", "brellin_io", "brellin_io_components",
         {cell<TZL_BRELLIN_DLL>("brellin_dll"), cell<TZL_BRELLIN_IO>("brellin_io")}},
        {"pendraii", outside + "tzl_pendraii/models/", "pendraii_io", "pendraii_io_components",
         {cell<TZL_PENDRAII_IO>("pendraii_io"), cell<TZL_PENDRAII_CLK_DELAY_CTRL>("pendraii_clk_delay_ctrl"),
          cell<TZL_PENDRAII_CLKCTRL>("pendraii_clkctrl")}},
        {"korveliii", outside + "tzl_korveliii/tests/models/", "korveliii_io", "korveliii_components",
         {cell<TZL_PENDRAIII_CLKCTRL>("pendraiii_clkctrl"), cell<TZL_KORVELIII_DDIO_OUT>("korveliii_ddio_out"),
          cell<TZL_KORVELIII_DDIO_OE>("korveliii_ddio_oe"), cell<TZL_KORVELIII_IO_OBUF>("korveliii_io_obuf")}},
    };
}

TEST(MrvdqsCells, ModelsDeclareWhatTheCellsDeclare)
{
    for (const LIBRARY &library : libraries()) {
        std::string verilog = read_text(library.models + library.stem + ".v");
        std::string vhdl = read_text(library.models + library.stem + ".vhd");
        std::string components = read_text(library.models + library.package + ".vhd");
        for (const auto &c : library.cells) {
            SCOPED_TRACE(c.first);
            // Takes ownership of the raw pointer from the factory.
            std::unique_ptr<NBL_GENERATOR> made(c.second());
            EXPECT_EQ(made->get_entity_name(), c.first);
            EXPECT_TRUE(made->is_primitive());
            DECLARATIONS declared = declared_by(*made);
            // An empty map would equal the one parsed from a missing unit, and the comparisons
            // below would pass without checking anything.
            ASSERT_FALSE(declared.empty());
            // The space after the name keeps a module whose name merely begins with this one from
            // being picked. The newline after COMPONENT's name and the IS of the entity do the
            // same below.
            EXPECT_EQ(declared_in_verilog(unit(verilog, "\nmodule " + c.first + " ", "endmodule")), declared);
            EXPECT_EQ(declared_in_vhdl(unit(vhdl, "\nENTITY " + c.first + " IS", "END " + c.first)), declared);
            EXPECT_EQ(declared_in_vhdl(unit(components, "\tCOMPONENT " + c.first + "\n", "END COMPONENT")), declared);
        }
    }
}

TEST(MrvdqsCells, ModelsCompileInIcarusAndGhdl)
{
    for (const LIBRARY &library : libraries()) {
        SCOPED_TRACE(library.stem);
        hdl_testing::ScratchDir dir;
        auto icarus = hdl_testing::run_icarus({library.models + library.stem + ".v"}, library.cells[0].first,
                                              dir.path());
        HDL_TESTING_SKIP_IF_MISSING(icarus);
        EXPECT_TRUE(icarus.ok) << icarus.output;
        hdl_testing::Tools tools;
        // The package is listed ahead of the models, as VHDL needs a package analysed before any
        // unit that uses it.
        tools.vhdl_libraries = {{library.vhdl_library,
                                 {library.models + library.package + ".vhd", library.models + library.stem + ".vhd"}}};
        // The top design is empty and instantiates nothing; the models are there only as library
        // files to be compiled.
        auto ghdl = hdl_testing::run_ghdl({dir.write("empty.vhd", "ENTITY empty IS END empty;\n"
                                                                  "ARCHITECTURE a OF empty IS BEGIN END a;\n")},
                                          "empty", dir.path(), tools, "1ns");
        HDL_TESTING_SKIP_IF_MISSING(ghdl);
        EXPECT_TRUE(ghdl.ok) << ghdl.output;
    }
}

}  // namespace test_mrvdqs_cells
