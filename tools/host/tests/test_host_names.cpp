// Every generator plug-in refuses a module name that the language it writes
// cannot hold, with exit 1 and an error that names it, and writes no file
// that reads as valid.
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "host_support.h"

namespace {

struct NAMES_ROW {
    std::string unit;  // the configuration's name in the units list
    std::string plugin;
    std::string parameters;
    std::vector<std::string> ports;
};

void PrintTo(const NAMES_ROW &row, std::ostream *os) { *os << row.plugin; }

// The first configuration of each plug-in in the list of configurations that
// the same-output test generates (name|plug-in|parameters|ports).
std::vector<NAMES_ROW> first_unit_of_each_plugin()
{
    std::vector<NAMES_ROW> rows;
    std::set<std::string> seen;
    std::ifstream in(SAME_OUTPUT_UNITS);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '|');)
            fields.push_back(field);
        if (fields.size() < 3 || !seen.insert(fields[1]).second)
            continue;
        NAMES_ROW row{fields[0], fields[1], fields[2], {}};
        std::istringstream ports(fields.size() > 3 ? fields[3] : "");
        for (std::string port; ports >> port;)
            row.ports.push_back(port);
        rows.push_back(row);
    }
    // The framework's test plug-in has no configuration there.
    rows.push_back({"test_flat", "tzl_test_flat", "WIDTH=4,MODE=B", {"data", "en", "q"}});
    return rows;
}

const std::vector<NAMES_ROW> &names_rows()
{
    static const std::vector<NAMES_ROW> rows = first_unit_of_each_plugin();
    return rows;
}

class IllegalModuleNames : public testing::TestWithParam<NAMES_ROW> {};

TEST_P(IllegalModuleNames, AreRefusedWithExitOneAndNoValidFile)
{
    const NAMES_ROW &row = GetParam();
    // Sub-designs only: a top-level generation of them is refused whatever
    // its name.
    const bool sub_design_only = row.plugin == "tzl_mrvfpc_lib" || row.plugin == "tzl_sld_ela_trigger_flow_mgr" ||
                                 row.plugin == "tzl_sld_ela_trigger_level";
    const struct {
        const char *options;
        const char *shown;  // what the error quotes
    } cases[] = {
        {"TZL_FILE=my-counter.v", "\"my-counter\", which is no legal Verilog identifier: it holds \"-\""},
        {"TZL_FILE=entity.vhd", "\"entity\", which is no legal VHDL identifier: it is a VHDL reserved word"},
        // A plug-in that writes no MHDL writes Verilog instead: "-" is
        // illegal in both.
        {"TZL_FILE=a-b.tdf", "\"a-b\", which is no legal "},
        {"TZL_FILE=d.vhd,TZL_MODULE_PREFIX=x_,TZLI_INSTANCE_NAME=i", "\"d_x__"},
    };
    for (const auto &c : cases) {
        hdl_testing::ScratchDir dir;
        std::string parameters = row.parameters + "," + c.options;
        std::vector<std::string> args = {"--hdl", row.plugin, parameters};
        args.insert(args.end(), row.ports.begin(), row.ports.end());
        RUN r = run_host(args, dir.path());
        EXPECT_EQ(r.status, 1) << parameters << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find("ERROR: "), std::string::npos) << parameters << "\n" << r.out;
        EXPECT_NE(r.out.find(sub_design_only ? "is specified as a primitive with no parent" : c.shown),
                  std::string::npos)
            << parameters << "\n" << r.out;
        EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << parameters << "\n" << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << parameters << "\n" << r.err;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(dir.path())) {
            if (!entry.is_regular_file())
                continue;
            std::string text = read_file(entry.path().string());
            EXPECT_EQ(text.find("VALID FILE\n", text.size() > 12 ? text.size() - 12 : 0), std::string::npos)
                << parameters << ": " << entry.path();
        }
    }
}

std::string names_row_name(const testing::TestParamInfo<NAMES_ROW> &info) { return info.param.unit; }

INSTANTIATE_TEST_SUITE_P(Plugins, IllegalModuleNames, testing::ValuesIn(names_rows()), names_row_name);

// The rows are the plug-ins of the build: every listed plug-in has one.
TEST(IllegalModuleNamesRows, CoverEveryListedPlugin)
{
    hdl_testing::ScratchDir dir;
    std::string error;
    const std::vector<std::string> plugins = listed_plugins(dir.path(), error);
    ASSERT_EQ(error, "");
    std::set<std::string> with_row;
    for (const NAMES_ROW &row : names_rows())
        with_row.insert(row.plugin);
    for (const std::string &plugin : plugins)
        EXPECT_TRUE(with_row.count(plugin)) << plugin << " has no configuration in " << SAME_OUTPUT_UNITS;
    EXPECT_GE(plugins.size(), 40u);
}

// Every plug-in of the same-output list has a configuration there that its
// release build generates (exit 0 in the list of digests, which the
// same-output test holds every build to): a plug-in whose every unit is
// refused would have its error file compared and never its design. The
// sub-designs that cannot stand alone end with their error at top level.
TEST(SameOutputUnits, EveryPluginHasOneThatBuilds)
{
    const std::set<std::string> sub_designs_only = {"tzl_mrvfpc_lib", "tzl_sld_ela_trigger_flow_mgr",
                                                    "tzl_sld_ela_trigger_level"};
    std::map<std::string, int> status;  // run name -> exit status in the list
    std::ifstream digests(SAME_OUTPUT_DIGESTS);
    for (std::string line; std::getline(digests, line);) {
        std::istringstream words(line);
        std::string name, word;
        int code = -1;
        if (words >> name >> word >> code && word == "exit")
            status[name] = code;
    }
    ASSERT_FALSE(status.empty()) << SAME_OUTPUT_DIGESTS;
    std::map<std::string, std::vector<std::string>> units;  // plug-in -> its runs
    std::ifstream in(SAME_OUTPUT_UNITS);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::string name = line.substr(0, line.find('|'));
        const size_t after = line.find('|', name.size() + 1);
        const std::string plugin = line.substr(name.size() + 1, after - name.size() - 1);
        std::vector<std::string> &runs = units[plugin];
        const std::string all = "_all";
        if (name.size() > all.size() && name.compare(name.size() - all.size(), all.size(), all) == 0) {
            const std::string stem = name.substr(0, name.size() - all.size());
            for (const char *language : {"_v", "_vhd", "_tdf"})
                runs.push_back(stem + language);
        } else {
            runs.push_back(name);
        }
    }
    ASSERT_GE(units.size(), 40u);
    for (const auto &plugin : units) {
        bool builds = false;
        for (const std::string &run : plugin.second) {
            EXPECT_TRUE(status.count(run)) << run << " has no entry in " << SAME_OUTPUT_DIGESTS;
            builds = builds || (status.count(run) && status[run] == 0);
        }
        if (sub_designs_only.count(plugin.first))
            continue;
        EXPECT_TRUE(builds) << plugin.first << ": no unit of " << SAME_OUTPUT_UNITS << " ends with exit 0 in "
                            << SAME_OUTPUT_DIGESTS;
    }
}

}  // namespace
