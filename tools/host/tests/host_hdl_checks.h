// The checks of what a generation wrote that the host's sweeps share: the
// VHDL libraries that generated designs name, the files a generation wrote,
// and Verilator's lint of its designs with the device-cell and primitive
// models they may instantiate.
#ifndef HOST_HDL_CHECKS_H
#define HOST_HDL_CHECKS_H

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cell_model_files.h"
#include "dovraii_port_models.h"
#include "hdl_testing.h"

namespace {

// The VHDL libraries that generated designs name: the cell models and the
// component packages.
std::vector<hdl_testing::VhdlLibrary> vhdl_libraries()
{
    std::vector<hdl_testing::VhdlLibrary> libraries = cell_libraries();
    const std::string root = std::string(SUITE_SOURCE_DIR) + "/";
    const std::string models = root + "outside/tzl_korvel/tests/models/";
    const std::string primitives = root + "tools/primitive_models/vhdl/";
    for (hdl_testing::VhdlLibrary &library : libraries)
        if (library.name == "korvel")
            library.files.insert(library.files.end(), {root + "outside/tzl_korvel/models/korvel_io_components.vhd",
                                                       root + "outside/tzl_korvel/models/korvel_io.vhd"});
    libraries.push_back({"korvelv", {root + "outside/tzl_korvelv/models/korvelv_components.vhd",
                                     root + "outside/tzl_korvelv/models/korvelv_mac.vhd"}});
    libraries.push_back({"kzr", {root + "outside/tzl_kzr/models/kzr_components.vhd",
                                 root + "outside/tzl_kzr/models/kzr_cells.vhd"}});
    libraries.push_back({"mossik", {root + "outside/tzl_mossik/models/mossik_components.vhd",
                                    root + "outside/tzl_mossik/models/mossik_atoms.vhd"}});
    libraries.push_back({"mrvpll", {root + "outside/tzl_mrvpll/models/mrvpll_components.vhd",
                                    root + "outside/tzl_mrvpll/models/mrvpll.vhd"}});
    libraries.push_back({"dovraii", {root + "outside/tzl_dovraii/tests/models/dovraii_components.vhd",
                                     root + "outside/tzl_dovraii/tests/models/dovraii_cells.vhd"}});
    libraries.push_back({"graycounter", {root + "outside/tzl_mrv_graycounter/tests/models/graycounter_components.vhd",
                                         root + "outside/tzl_mrv_graycounter/tests/models/mrv_graycounter.vhd"}});
    libraries.push_back(
        {"morvane", {models + "morvane_primitives_components.vhd", models + "morvane_primitives.vhd"}});
    libraries.push_back({"morvane_pm", {models + "morvane_pm_components.vhd", primitives + "mrvmult_add.vhd",
                                        primitives + "mrvshift_taps.vhd"}});
    libraries.push_back({"lpm", {root + "outside/tzl_lpm_add_sub/tests/models/lpm_components.vhd",
                                 primitives + "lpm_add_sub.vhd", primitives + "lpm_mult.vhd"}});
    libraries.push_back({"morvane_lnsim", {primitives + "morvane_lnsim_components.vhd",
                                           primitives + "morvane_mult_add_rtl.vhd"}});
    // The serial-flash interface's Gray counters, page buffer and
    // active-serial block cells.
    const std::string outside = root + "outside/";
    libraries.push_back({"graycounter", {outside + "tzl_mrv_graycounter/tests/models/graycounter_components.vhd",
                                         outside + "tzl_mrv_graycounter/tests/models/mrv_graycounter.vhd"}});
    libraries.push_back({"scfifo", {outside + "tzl_scfifo/tests/models/scfifo_components.vhd",
                                    outside + "tzl_scfifo/tests/models/mrv_scfifo.vhd"}});
    for (const char *family : {"pendra", "quillov", "semblor"})
        libraries.push_back({family, {outside + "tzl_" + family + "/tests/models/" + family + "_components.vhd",
                                      outside + "tzl_" + family + "/tests/models/" + family + "_asmiblock.vhd"}});
    for (hdl_testing::VhdlLibrary &library : libraries) {
        if (library.name == "pendraii" || library.name == "korvelii")
            library.files.push_back(outside + "tzl_" + library.name + "/tests/models/" + library.name +
                                    "_asmiblock.vhd");
        if (library.name == "korvelv")
            library.files.push_back(outside + "tzl_korvelv/models/korvelv_asmiblock.vhd");
    }
    return libraries;
}

// The files a generation wrote with the given extension, the top file last
// and the core library of the datapath compiler first.
std::vector<std::string> written(const std::string &dir, const std::string &extension, const std::string &top)
{
    std::vector<std::string> first, middle;
    for (const auto &entry : std::filesystem::directory_iterator(dir)) {
        std::string path = entry.path().string();
        if (entry.path().extension() != extension || path == top)
            continue;
        (path.find("_1st_core") != std::string::npos ? first : middle).push_back(path);
    }
    std::sort(middle.begin(), middle.end());
    first.insert(first.end(), middle.begin(), middle.end());
    first.push_back(top);
    return first;
}

// The Verilog models of the device cells and primitives that generated
// designs may instantiate (the flash cell's stands apart: see lint_designs).
std::vector<std::string> verilog_models()
{
    std::vector<std::string> files = cell_models();
    std::string root = std::string(SUITE_SOURCE_DIR) + "/";
    for (const char *model :
         {"outside/tzl_korvelv/models/korvelv_mac.v", "outside/tzl_kzr/models/kzr_cells.v",
          "outside/tzl_mossik/models/mossik_atoms.v", "outside/tzl_mrvpll/models/mrvpll.v",
          "outside/tzl_korvel/models/korvel_io.v",
          "tools/primitive_models/verilog/morvane_mult_add_rtl.v",
          "tools/primitive_models/verilog/lpm_add_sub.v", "tools/primitive_models/verilog/lpm_mult.v",
          "tools/primitive_models/verilog/mrvmult_add.v", "tools/primitive_models/verilog/mrvshift_taps.v",
          "outside/tzl_mrv_graycounter/tests/models/mrv_graycounter.v", "outside/tzl_scfifo/tests/models/mrv_scfifo.v",
          "outside/tzl_pendra/tests/models/pendra_asmiblock.v", "outside/tzl_pendraii/tests/models/pendraii_asmiblock.v",
          "outside/tzl_korvelii/tests/models/korvelii_asmiblock.v", "outside/tzl_korvelv/models/korvelv_asmiblock.v",
          "outside/tzl_quillov/tests/models/quillov_asmiblock.v", "outside/tzl_semblor/tests/models/semblor_asmiblock.v"})
        files.push_back(root + model);
    // The library modules that the trigger level instantiates by name.
    for (const char *model : {"lpm_compare.v", "lpm_shiftreg.v", "lpm_clshift.v", "lpm_counter.v", "sld_mbpmg.v"})
        files.push_back(root + "tzl/tzl_sld_ela_trigger_level/tests/models/" + model);
    return files;
}

// Verilator's lint of the designs a plug-in wrote (`tops` their top modules),
// with the device-cell and primitive models they may instantiate. Each
// design is elaborated from its own top down, as a user's tools take it:
// what the core library of the datapath compiler holds beside what a design
// uses is not elaborated at its default parameters.
hdl_testing::LintResult lint_designs(const std::vector<std::string> &designs, const std::vector<std::string> &tops,
                                     const hdl_testing::ScratchDir &dir)
{
    std::vector<std::string> files = verilog_models();
    // The flash cell's model waits on delays, which the lint does not
    // take: a module of its ports stands in for it.
    files.push_back(dir.write("dovraii_ufm_ports.v", DOVRAII_PORT_MODELS));
    files.insert(files.end(), designs.begin(), designs.end());
    return hdl_testing::lint_verilog_designs(files, tops, {}, dir.path());
}

// GHDL's settings for designs whose texts (all of them together) are
// `texts`: only the libraries that the texts name are analysed before them.
hdl_testing::Tools vhdl_tools_for(const std::string &texts)
{
    hdl_testing::Tools tools;
    for (const hdl_testing::VhdlLibrary &library : vhdl_libraries()) {
        std::string clause = "LIBRARY " + library.name + ";";
        bool named = texts.find(clause) != std::string::npos;
        // The cell libraries' packages name the component libraries.
        if (library.name == "morvane_pm" || library.name == "lpm")
            named = named || texts.find("LIBRARY morvane;") != std::string::npos;
        if (named)
            tools.vhdl_libraries.push_back(library);
    }
    tools.ghdl_flags = {"-fsynopsys"};
    return tools;
}

}  // namespace

#endif
