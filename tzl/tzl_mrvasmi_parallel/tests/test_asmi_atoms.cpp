// The active-serial block cells of the six device libraries: each names
// itself and its library's version, has its ports by role (three chip
// selects on Semblor), and, placed in a design with every port connected,
// is written as an instance of its cell that Icarus builds and Verilator
// lints on the port-only model, and that GHDL analyses against the
// library's component package.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "tzl_korvelii.h"
#include "tzl_korvelv.h"
#include "tzl_pendra.h"
#include "tzl_pendraii.h"
#include "tzl_quillov.h"
#include "tzl_semblor.h"

namespace {

// One row drives both tests. It holds a factory instead of a finished generator, because each test
// needs a cell of its own, with or without a parent.
struct ATOM_ROW {
    const char *name;
    // Called with null for a cell that stands alone, and with the surrounding design for a cell
    // that is placed in it.
    std::function<NBL_GENERATOR *(NBL_GENERATOR *)> make;
    const char *cell;
    const char *library;     // version entry and VHDL library
    const char *models;      // folder of the models, under outside/
    const char *components;  // the component package file
    // 1 stands for a four-line cell with a scalar select and 3 for one with a three-bit select;
    // both have data ports four bits wide.
    int select_lines;        // 0: one-line cell
};

void PrintTo(const ATOM_ROW &row, std::ostream *os) { *os << row.name; }

template <class CELL>
std::function<NBL_GENERATOR *(NBL_GENERATOR *)> maker()
{
    // The object is new on every call. With a null parent the caller owns it, which is why the
    // first test puts it in a unique_ptr.
    return [](NBL_GENERATOR *parent) { return new CELL(parent, nullptr, 0); };
}

// A design that places one cell and brings each of its ports out.
class ATOM_PARENT : public NBL_GENERATOR {
public:
    // The widths are taken from the argument and not from m_row, which is declared last and is not
    // yet constructed here. With select_lines 3, ncs is 3 wide and the data ports 4; with 1, ncs
    // is 0 (a scalar) and the data ports 4; with 0, all of them are scalars.
    ATOM_PARENT(const ATOM_ROW &row)
        : NBL_GENERATOR(nullptr, "atom_parent", ""), dclk(this, "dclk"), ncs(this, "ncs", row.select_lines > 1 ? 3 : 0),
          oe(this, "oe"), to_flash(this, "to_flash", row.select_lines ? 4 : 0),
          enables(this, "enables", row.select_lines ? 4 : 0), from_flash(this, "from_flash", row.select_lines ? 4 : 0),
          m_row(row)
    {
    }

    void get_version(NBL_VERSION_MAP &versions) override { get_tzl_nbl_version(versions); }

    void rtl_body(std::ostream &out) override
    {
        NBL_GENERATOR *cell = m_row.make(this);
        nbl_assert_check(cell != nullptr, __LINE__, __FILE__);
        // The class of the cell picks the wiring, not the row. Cell inputs are assigned from the
        // design's ports and the design's output from the cell, so the direction of each
        // assignment matters.
        if (auto *one = dynamic_cast<TZL_ASMI_ATOM_ONE_LINE *>(cell)) {
            one->dclkin = dclk;
            one->scein = ncs;
            one->oe = oe;
            one->sdoin = to_flash;
            from_flash = one->data0out;
        } else if (auto *four = dynamic_cast<TZL_ASMI_ATOM_FOUR_LINES *>(cell)) {
            four->dclkin = dclk;
            four->scein = ncs;
            four->oe = oe;
            four->datain = to_flash;
            four->dataoe = enables;
            from_flash = four->dataout;
        }
        // Comes after the connections, so that the written text holds the placed cell with its
        // ports wired.
        dump_hdl(out);
    }

    NBL_PORT_INPUT dclk, ncs, oe, to_flash, enables;
    NBL_PORT_OUTPUT from_flash;

private:
    ATOM_ROW m_row;
};

class AsmiAtoms : public GeneratorRowTest<ATOM_ROW> {};

TEST_P(AsmiAtoms, NamesItselfAndHasItsPortsByRole)
{
    const ATOM_ROW &row = GetParam();
    std::unique_ptr<NBL_GENERATOR> cell(row.make(nullptr));
    EXPECT_EQ(cell->get_entity_name(), row.cell);
    NBL_VERSION_MAP versions;
    cell->get_version(versions);
    // The cell has to enter its own library beside the framework's. count is used since operator[]
    // would create the entry it looks for.
    EXPECT_EQ(versions.count(row.library), 1u);
    EXPECT_EQ(versions.count("tzl_nbl"), 1u);
    // The cast proves which set of ports the cell has. The assertion after it ends the test before
    // a null pointer could be used.
    if (row.select_lines == 0) {
        auto *one = dynamic_cast<TZL_ASMI_ATOM_ONE_LINE *>(cell.get());
        ASSERT_NE(one, nullptr);
        EXPECT_EQ(one->sdoin.get_width(), 0);
        EXPECT_EQ(one->data0out.get_width(), 0);
    } else {
        auto *four = dynamic_cast<TZL_ASMI_ATOM_FOUR_LINES *>(cell.get());
        ASSERT_NE(four, nullptr);
        // For select_lines 3 the expected width is 3, and for 1 it is 0, the width of a scalar
        // port.
        EXPECT_EQ(four->scein.get_width(), row.select_lines > 1 ? 3 : 0);
        for (NBL_PORT *port : {static_cast<NBL_PORT *>(&four->datain), static_cast<NBL_PORT *>(&four->dataoe),
                               static_cast<NBL_PORT *>(&four->dataout)})
            EXPECT_EQ(port->get_width(), 4) << port->get_name();
    }
}

TEST_P(AsmiAtoms, WrittenAsItsCellOnThePortOnlyModels)
{
    const ATOM_ROW &row = GetParam();
    hdl_testing::ScratchDir dir;
    const std::vector<std::string> ports = {"dclk", "ncs", "oe", "to_flash", "enables", "from_flash"};
    // The order of this list matters: the erase below works by position, and index 4 is enables.
    std::vector<std::string> used = ports;
    if (row.select_lines == 0)
        used.erase(used.begin() + 4);  // no enables on a one-line cell
    std::string verilog, vhdl;
    {
        // Each language gets a fresh design, because rtl_body creates another cell every time it
        // runs.
        ATOM_PARENT parent(row);
        verilog = generate_top(parent, dir, "atom_parent.v", "", used);
        EXPECT_EQ(parent.generator_result(), 0) << verilog;
    }
    {
        ATOM_PARENT parent(row);
        vhdl = generate_top(parent, dir, "atom_parent.vhd", "", used);
        EXPECT_EQ(parent.generator_result(), 0) << vhdl;
    }
    // The error count and the output language are static and outlive both designs. They are put
    // back before the tools run, so that the VHDL run does not carry over into the next row.
    NBL_MSG_HANDLER::reset_error_count();
    NBL_ELEMENT::m_language = 0;
    EXPECT_NE(verilog.find(row.cell), std::string::npos) << verilog;
    // The VHDL library name is the version entry without its first four characters: tzl_pendra is
    // searched for as LIBRARY pendra.
    EXPECT_NE(vhdl.find(std::string("LIBRARY ") + std::string(row.library).substr(4)), std::string::npos) << vhdl;

    std::string models = std::string(SUITE_SOURCE_DIR) + "/outside/" + row.models + "/";
    std::string model = models + row.cell + ".v";
    auto built = hdl_testing::run_icarus({model, dir.file("atom_parent.v")}, "atom_parent", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(built);
    EXPECT_TRUE(built.ok) << built.output << verilog;
    hdl_testing::LintOptions options;
    options.top = "atom_parent";
    auto lint = hdl_testing::lint_verilog({model, dir.file("atom_parent.v")}, options, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(lint);
    // Warnings count as failures too, since a mismatch such as a wrong port width may be reported
    // as no more than a warning.
    EXPECT_TRUE(lint.ok && lint.warnings.empty()) << lint.output;

    hdl_testing::Tools tools;
    std::string library = std::string(row.library).substr(4);
    // The component package stands before the model, as VHDL wants a package analysed before the
    // units that use it.
    tools.vhdl_libraries = {{library, {models + row.components, models + row.cell + ".vhd"}}};
    auto analysed = hdl_testing::run_ghdl({dir.file("atom_parent.vhd")}, "atom_parent", dir.path(), tools, "1us");
    HDL_TESTING_SKIP_IF_MISSING(analysed);
    EXPECT_TRUE(analysed.ok) << analysed.output << vhdl;
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, AsmiAtoms,
    ::testing::Values(
        ATOM_ROW{"Pendra", maker<TZL_PENDRA_ASMIBLOCK>(), "pendra_asmiblock", "tzl_pendra", "tzl_pendra/tests/models",
                 "pendra_components.vhd", 0},
        ATOM_ROW{"PendraII", maker<TZL_PENDRAII_ASMIBLOCK>(), "pendraii_asmiblock", "tzl_pendraii",
                 "tzl_pendraii/tests/models", "pendraii_components.vhd", 0},
        ATOM_ROW{"KorvelII", maker<TZL_KORVELII_ASMIBLOCK>(), "korvelii_asmiblock", "tzl_korvelii",
                 "tzl_korvelii/tests/models", "korvelii_components.vhd", 0},
        ATOM_ROW{"KorvelV", maker<TZL_KORVELV_ASMIBLOCK>(), "korvelv_asmiblock", "tzl_korvelv", "tzl_korvelv/models",
                 "korvelv_components.vhd", 1},
        ATOM_ROW{"QuilloV", maker<TZL_QUILLOV_ASMIBLOCK>(), "quillov_asmiblock", "tzl_quillov",
                 "tzl_quillov/tests/models", "quillov_components.vhd", 1},
        ATOM_ROW{"Semblor", maker<TZL_SEMBLOR_ASMIBLOCK>(), "semblor_asmiblock", "tzl_semblor",
                 "tzl_semblor/tests/models", "semblor_components.vhd", 3}),
    RowName());

}  // namespace
