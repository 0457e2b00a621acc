// The simulation models of the device cells, for tests that simulate
// generated netlists of cells: the Verilog files, and the VHDL models with
// their component packages, each in the library that generated netlists name.
#ifndef CELL_MODEL_FILES_H
#define CELL_MODEL_FILES_H

#include <string>
#include <vector>

#include "hdl_testing.h"

inline std::vector<std::string> cell_models()
{
    std::string root = SUITE_SOURCE_DIR;
    return {root + "/outside/tzl_korvel/tests/models/korvel_lcell.v",
            root + "/outside/tzl_korvelii/tests/models/brellin_cells.v",
            root + "/outside/tzl_pendraii/tests/models/pendraii_cells.v",
            root + "/outside/tzl_korvel/tests/models/korvel_mac.v",
            root + "/outside/tzl_korveliii/tests/models/korveliii_io.v"};
}

inline std::vector<hdl_testing::VhdlLibrary> cell_libraries()
{
    std::string root = std::string(SUITE_SOURCE_DIR) + "/outside/";
    return {{"korvel", {root + "tzl_korvel/tests/models/korvel_components.vhd",
                        root + "tzl_korvel/tests/models/korvel_lcell.vhd",
                        root + "tzl_korvel/tests/models/korvel_mac.vhd"}},
            {"korvelii", {root + "tzl_korvelii/tests/models/korvelii_components.vhd",
                          root + "tzl_korvelii/tests/models/brellin_cells.vhd"}},
            {"pendraii", {root + "tzl_pendraii/tests/models/pendraii_components.vhd",
                          root + "tzl_pendraii/tests/models/pendraii_cells.vhd"}},
            {"korveliii", {root + "tzl_korveliii/tests/models/korveliii_io.vhd",
                           root + "tzl_korveliii/tests/models/korveliii_components.vhd"}}};
}

#endif
