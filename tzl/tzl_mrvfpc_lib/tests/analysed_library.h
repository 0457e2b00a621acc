// The VHDL library file and the device libraries, analysed once for a
// group of datapath checks: every check starts its work library from a
// copy of the analysed one instead of analysing the library file again.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "core_check.h"

namespace mrvfpc_lib_testing {

class AnalysedLibrary {
public:
    explicit AnalysedLibrary(const std::string &mode = "matrix_inv")
    {
        if (!write_library(m_dir, mode))
            return;
        hdl_testing::Tools tools;
        tools.ghdl_flags = {"-fsynopsys"};
        tools.vhdl_libraries = primitive_models::vhdl_libraries();
        // The library file holds an entity of its own name: it elaborates.
        m_analysis = hdl_testing::run_ghdl({m_dir.file("fpc_lib.vhd")}, "fpc_lib", m_dir.path(), tools);
    }
    const hdl_testing::ToolResult &analysis() const { return m_analysis; }

    // The options of a check on the analysed library.
    hdl_testing::Tools tools() const
    {
        hdl_testing::Tools tools;
        tools.ghdl_flags = {"-fsynopsys"};
        for (const hdl_testing::VhdlLibrary &l : primitive_models::vhdl_libraries())
            tools.ghdl_flags.push_back("-P" + m_dir.file("ghdl-lib-" + l.name));
        return tools;
    }

    // Gives the work library under `workdir` the analysed units.
    bool seed(const std::string &workdir) const
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::create_directories(workdir + "/ghdl-work", ec);
        bool copied = false;
        for (const fs::directory_entry &e : fs::directory_iterator(m_dir.file("ghdl-work"), ec))
            if (e.path().extension() == ".cf") {
                fs::copy_file(e.path(), workdir + "/ghdl-work/" + e.path().filename().string(),
                              fs::copy_options::overwrite_existing, ec);
                copied = !ec;
            }
        return copied;
    }

private:
    hdl_testing::ScratchDir m_dir;
    hdl_testing::ToolResult m_analysis;
};

}  // namespace mrvfpc_lib_testing
