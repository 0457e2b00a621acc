// The DQ/DQS generator under test: a derived generator whose netlist entry
// makes the two DQS bus wires (as the generation step does) and then runs
// what the test asks of the configuration creators and path builders, and
// helpers that read the generated Verilog back.
#ifndef DQ_DQS_BENCH_H
#define DQ_DQS_BENCH_H

#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cell_model_files.h"
#include "generator_testing.h"
#include "nbl_port.h"
#include "nbl_range.h"
#include "tzl_korveliii.h"
#include "tzl_mrvdq_dqs.h"

class DQ_DQS_UNDER_TEST : public TZL_MRVDQ_DQS {
public:
    DQ_DQS_UNDER_TEST() : TZL_MRVDQ_DQS(nullptr, "", 0) {}

    // Run inside the netlist entry, after the bus wires are made.
    std::function<void(DQ_DQS_UNDER_TEST &)> build;

    void rtl_body(std::ostream &out) override
    {
        m_dqs_bus_wire = new NBL_WIRE(this, "dqs_bus_wire", NUMBER_OF_DQS.get_value());
        m_dqsn_bus_wire = new NBL_WIRE(this, "dqsn_bus_wire", NUMBER_OF_DQS.get_value());
        if (build)
            build(*this);
        dump_hdl(out);
    }

    using TZL_MRVDQ_DQS::configure_dq_style_input_path;
    using TZL_MRVDQ_DQS::configure_dynamic_oct_path;
    using TZL_MRVDQ_DQS::configure_oe_path;
    using TZL_MRVDQ_DQS::configure_output_path;
    using TZL_MRVDQ_DQS::configure_dqs_style_input_path;
    using TZL_MRVDQ_DQS::create_dqs_config;
    using TZL_MRVDQ_DQS::create_io_clock_divider;
    using TZL_MRVDQ_DQS::create_io_config;
    NBL_WIRE *dqs_bus() { return m_dqs_bus_wire; }
    NBL_WIRE *dqsn_bus() { return m_dqsn_bus_wire; }

    // The sub-generator of that instance name (null when there is none).
    NBL_GENERATOR *instance(const std::string &name)
    {
        NBL_ELEMENT_MAP subs;
        get_subdesign_generator_objects(subs);
        for (const auto &entry : subs) {
            NBL_GENERATOR *g = static_cast<NBL_GENERATOR *>(entry.second);
            if (g->get_instance_name() == name)
                return g;
        }
        return nullptr;
    }
    // Instance names of the sub-generators, sorted.
    std::vector<std::string> instances()
    {
        std::vector<std::string> names;
        NBL_ELEMENT_MAP subs;
        get_subdesign_generator_objects(subs);
        for (const auto &entry : subs)
            names.push_back(static_cast<NBL_GENERATOR *>(entry.second)->get_instance_name());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The VHDL library of the Korvel III models, and their Verilog file.
inline hdl_testing::Tools korveliii_vhdl_tools()
{
    hdl_testing::Tools tools;
    for (const hdl_testing::VhdlLibrary &library : cell_libraries())
        if (library.name == "korveliii")
            tools.vhdl_libraries.push_back(library);
    return tools;
}

inline std::string korveliii_verilog()
{
    return std::string(SUITE_SOURCE_DIR) + "/outside/tzl_korveliii/tests/models/korveliii_io.v";
}

// One cell instance of a written Verilog module: its cell, its parameter
// assignments and its port connections, as written.
struct WRITTEN_INSTANCE {
    std::string cell;
    std::map<std::string, std::string> parameters;
    std::map<std::string, std::string> ports;
};

// The instances of the written text, by instance name.
inline std::map<std::string, WRITTEN_INSTANCE> written_instances(const std::string &text)
{
    std::map<std::string, WRITTEN_INSTANCE> found;
    // "cell [#(...)] name (" ... ");"
    std::regex head(R"(\n\s*(korveliii_\w+)\s*(#\s*\(([^;]*?)\)\s*)?(\w+)\s*\(([^;]*)\);)");
    for (std::sregex_iterator it(text.begin(), text.end(), head), end; it != end; ++it) {
        WRITTEN_INSTANCE w;
        w.cell = (*it)[1];
        std::string parameters = (*it)[3], ports = (*it)[5];
        std::regex item(R"(\.(\w+)\s*\(((?:[^()]|\([^()]*\))*)\))");
        for (std::sregex_iterator p(parameters.begin(), parameters.end(), item); p != end; ++p)
            w.parameters[(*p)[1]] = (*p)[2];
        for (std::sregex_iterator p(ports.begin(), ports.end(), item); p != end; ++p)
            w.ports[(*p)[1]] = (*p)[2];
        found[(*it)[4]] = w;
    }
    // Parameters set after the instances: "defparam inst.name = value, ...;".
    std::regex defparam(R"(defparam\s+([^;]*);)");
    std::regex assignment(R"((\w+)\.(\w+)\s*=\s*("[^"]*"|[^,\s]+))");
    for (std::sregex_iterator it(text.begin(), text.end(), defparam), end; it != end; ++it) {
        std::string list = (*it)[1];
        for (std::sregex_iterator a(list.begin(), list.end(), assignment); a != end; ++a)
            found[(*a)[1]].parameters[(*a)[2]] = (*a)[3];
    }
    return found;
}

#endif
