// The multiplier-accumulator over the product's own tables: every family of
// the index on each path (DSP block and logic), operand widths from 1 bit
// to beyond the DSP multipliers, result widths about the product's, both
// representations, each direction, the register levels and extra
// latencies, the control ports, and the options that no mapping builds on
// and off; every value of each dimension and every pair. A generation
// either refuses by name (or says it serves no such configuration) or
// builds what an exact accumulator computes, its result and the overflow of
// that result: all the designs built are simulated together in Icarus
// Verilog, their VHDL in GHDL, from power-up.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cell_model_files.h"
#include "generator_testing.h"
#include "hdl_testing.h"
#include "mac_simulation.h"
#include "tzl_mrvmult_accum.h"
#include "value_sweep.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;
using WIDE = SWEEP_WIDE;
using UWIDE = SWEEP_UWIDE;

std::vector<SWEEP_DIMENSION> dimensions()
{
    return {
        {"DEVICE_FAMILY", index_families()},
        {"DEDICATED_MULTIPLIER_CIRCUITRY", {"AUTO", "YES", "NO"}},
        // Besides the widths it builds, one under the least and one past the
        // largest.
        {"WIDTH_A", {"1", "2", "3", "5", "9", "18", "33", "0", "4097"}},
        {"WIDTH_B", {"1", "2", "3", "6", "10", "18", "33"}},
        // Relative to the product's width P.
        {"WIDTH_RESULT", {"P-1", "P", "P+1", "P+8"}},
        {"REPRESENTATION_A", {"UNSIGNED", "SIGNED"}},
        {"REPRESENTATION_B", {"UNSIGNED", "SIGNED"}},
        {"ACCUM_DIRECTION", {"ADD", "SUB"}},
        {"registers", {"all", "none", "output"}},
        // Besides the latencies it builds, -1 and a value beyond the int
        // range.
        {"EXTRA_MULTIPLIER_LATENCY", {"0", "1", "-1", "2147483648"}},
        {"EXTRA_ACCUMULATOR_LATENCY", {"0", "1", "-1"}},
        {"overflow", {"no", "yes"}},
        {"accum_sload", {"no", "yes"}},
        {"signs", {"no", "yes"}},
        {"addnsub", {"no", "yes"}},
    };
}

// The options that no mapping builds: each is given on every row that
// builds a family's first configuration of each path, and must be refused.
const char *const UNBUILT_OPTIONS[] = {"PREADDER_MODE=COEF,COEF0_0=3", "PREADDER_MODE=SQUARE", "INPUT_SOURCE_B=COEF",
                                       "INPUT_SOURCE_A=PREADDER", "DOUBLE_ACCUM=YES"};

struct ROW {
    std::string family, parameters;
    std::vector<std::string> given;
    int wa = 0, wb = 0, wr = 0, latency = 0;
    bool signed_a = false, signed_b = false, subtract = false;
    bool overflow = false, sload = false, signs = false, addnsub = false;
    bool unbuilt_option = false;
    bool unheld = false;  // a width or latency out of its range
};

ROW row_of(std::map<std::string, std::string> v, const std::string &option)
{
    ROW r;
    r.family = v["DEVICE_FAMILY"];
    r.wa = std::stoi(v["WIDTH_A"]);
    // A width or latency that is refused: what depends on it stands for a
    // value that builds.
    r.unheld = r.wa < 1 || r.wa > 4096;
    if (r.unheld)
        r.wa = 5;
    r.wb = std::stoi(v["WIDTH_B"]);
    const int p = r.wa + r.wb;
    const std::string &wr = v["WIDTH_RESULT"];
    r.wr = wr == "P-1" ? p - 1 : wr == "P" ? p : wr == "P+1" ? p + 1 : p + 8;
    r.overflow = v["overflow"] == "yes";
    r.sload = v["accum_sload"] == "yes";
    r.signs = v["signs"] == "yes";
    r.addnsub = v["addnsub"] == "yes";
    // A sign port stands for its representation.
    r.signed_a = !r.signs && v["REPRESENTATION_A"] == "SIGNED";
    r.signed_b = !r.signs && v["REPRESENTATION_B"] == "SIGNED";
    r.subtract = v["ACCUM_DIRECTION"] == "SUB";
    const long long given_eml = std::stoll(v["EXTRA_MULTIPLIER_LATENCY"]);
    const long long given_eal = std::stoll(v["EXTRA_ACCUMULATOR_LATENCY"]);
    r.unheld = r.unheld || given_eml < 0 || given_eml > 1024 || given_eal < 0;
    const int eml = r.unheld ? 0 : static_cast<int>(given_eml), eal = r.unheld ? 0 : static_cast<int>(given_eal);
    const std::string &regs = v["registers"];
    const bool first = regs == "all", second = regs == "all" || eml > 0;
    r.latency = (first ? 1 : 0) + (second ? 1 : 0) + 1 + eml + eal;
    r.parameters = "DEVICE_FAMILY=" + r.family + ",DEDICATED_MULTIPLIER_CIRCUITRY=" +
                   v["DEDICATED_MULTIPLIER_CIRCUITRY"] + ",WIDTH_A=" + v["WIDTH_A"] +
                   ",WIDTH_B=" + std::to_string(r.wb) + ",WIDTH_RESULT=" + std::to_string(r.wr) +
                   ",REPRESENTATION_A=" + (r.signed_a ? "SIGNED" : "UNSIGNED") +
                   ",REPRESENTATION_B=" + (r.signed_b ? "SIGNED" : "UNSIGNED") +
                   ",ACCUM_DIRECTION=" + v["ACCUM_DIRECTION"] +
                   ",EXTRA_MULTIPLIER_LATENCY=" + v["EXTRA_MULTIPLIER_LATENCY"] +
                   ",EXTRA_ACCUMULATOR_LATENCY=" + v["EXTRA_ACCUMULATOR_LATENCY"] + ",OUTPUT_REG=CLOCK0";
    for (const char *reg : {"INPUT_REG_A", "INPUT_REG_B", "SIGN_REG_A", "SIGN_REG_B", "ADDNSUB_REG", "ACCUM_SLOAD_REG"})
        r.parameters += std::string(",") + reg + "=" + (first ? "CLOCK0" : "UNREGISTERED");
    for (const char *reg : {"MULTIPLIER_REG", "SIGN_PIPELINE_REG_A", "SIGN_PIPELINE_REG_B", "ADDNSUB_PIPELINE_REG",
                            "ACCUM_SLOAD_PIPELINE_REG"})
        r.parameters += std::string(",") + reg + "=" + (second ? "CLOCK0" : "UNREGISTERED");
    r.given = {"DEVICE_FAMILY", "DEDICATED_MULTIPLIER_CIRCUITRY", "WIDTH_A", "WIDTH_B", "WIDTH_RESULT",
               "EXTRA_MULTIPLIER_LATENCY", "EXTRA_ACCUMULATOR_LATENCY"};
    if (!option.empty()) {
        r.parameters += "," + option;
        r.given.push_back(option.substr(0, option.find('=')));
        r.unbuilt_option = true;
    }
    return r;
}

std::vector<Port> inputs_of(const ROW &r)
{
    std::vector<Port> in{Port::vec("dataa", static_cast<unsigned>(r.wa)), Port::vec("datab", static_cast<unsigned>(r.wb))};
    if (r.signs) {
        in.push_back(Port::bit("signa"));
        in.push_back(Port::bit("signb"));
    }
    if (r.addnsub)
        in.push_back(Port::bit("addnsub"));
    if (r.sload)
        in.push_back(Port::bit("accum_sload"));
    return in;
}

std::vector<Port> outputs_of(const ROW &r)
{
    std::vector<Port> out{Port::vec("result", static_cast<unsigned>(r.wr))};
    if (r.overflow)
        out.push_back(Port::bit("overflow"));
    return out;
}

std::vector<std::string> used_ports(const ROW &r)
{
    std::vector<std::string> ports{"clock0"};
    for (const Port &p : inputs_of(r))
        ports.push_back(p.name);
    for (const Port &p : outputs_of(r))
        ports.push_back(p.name);
    return ports;
}

// The multiplier-accumulator as its users see it: each step adds the
// product of the operands (each signed while its sign says so) to, or
// subtracts it from, the result (signed while either operand is), which a
// load restarts from 0; the result is the sum's low WIDTH_RESULT bits, and
// overflow says that this step's sum left the range of the result.
class REFERENCE {
public:
    explicit REFERENCE(const ROW &r) : m_r(r) {}

    std::vector<Bits> step(const std::map<std::string, UWIDE> &v)
    {
        auto get = [&](const char *name, UWIDE otherwise) {
            auto it = v.find(name);
            return it == v.end() ? otherwise : it->second;
        };
        const ROW &r = m_r;
        const bool sa = r.signs ? get("signa", 0) != 0 : r.signed_a;
        const bool sb = r.signs ? get("signb", 0) != 0 : r.signed_b;
        const bool add = r.addnsub ? get("addnsub", 1) != 0 : !r.subtract;
        const bool load = r.sload && get("accum_sload", 0);
        const bool sgn = sa || sb;
        const WIDE product = sweep_number(get("dataa", 0), r.wa, sa) * sweep_number(get("datab", 0), r.wb, sb);
        const WIDE base = load ? 0 : sweep_number(m_acc, r.wr, sgn);
        const WIDE sum = add ? base + product : base - product;
        const WIDE span = static_cast<WIDE>(1) << r.wr;
        const bool flag = sgn ? sum < -span / 2 || sum >= span / 2 : sum < 0 || sum >= span;
        m_acc = static_cast<UWIDE>(sum) & sweep_mask(r.wr);
        std::vector<Bits> out{sweep_bits(r.wr, m_acc)};
        if (r.overflow)
            out.push_back(Bits(1, flag ? 1 : 0));
        return out;
    }

private:
    ROW m_r;
    UWIDE m_acc = 0;
};

hdl_testing::OperatorTest mac_test(const ROW &r, const std::string &top, unsigned seed)
{
    hdl_testing::OperatorTest t;
    t.design.top = top;
    t.design.inputs = inputs_of(r);
    t.design.outputs = outputs_of(r);
    t.design.clock = "clock0";
    t.design.latency = static_cast<unsigned>(r.latency);
    auto reference = std::make_shared<REFERENCE>(r);
    std::vector<std::string> names;
    for (const Port &p : t.design.inputs)
        names.push_back(p.name);
    t.model = [reference, names](const std::vector<Bits> &in) {
        std::map<std::string, UWIDE> v;
        for (std::size_t k = 0; k < names.size(); ++k)
            v[names[k]] = sweep_value_of(in[k]);
        return reference->step(v);
    };
    std::vector<std::vector<Bits>> vectors = mac_stimulus(t.design.inputs, seed);
    vectors.resize(90);
    t.corner_cases = vectors;
    t.random_vectors = 0;
    return t;
}

using MultAccumSweep = SWEEP_TEST;

TEST_F(MultAccumSweep, EveryFamilyPathAndValueIsRefusedByNameOrComputesTheReference)
{
    hdl_testing::ScratchDir dir;
    hdl_testing::Tools tools;
    tools.vhdl_libraries = cell_libraries();
    SWEEP_BATCH batch(cell_models(), tools);
    std::set<std::string> built_families, unserved, refused_or_built;
    // The rows of every pair; on the row that brings a family and a path
    // together for the first time, each option no mapping builds, and the
    // overflow flag of a result that wraps far below any DSP accumulator,
    // with unsigned and with signed operands.
    std::vector<std::pair<std::map<std::string, std::string>, std::string>> rows;
    std::set<std::pair<std::string, std::string>> paths;
    for (const auto &values : pairwise_values(dimensions())) {
        rows.push_back({values, ""});
        if (!paths.insert({values.at("DEVICE_FAMILY"), values.at("DEDICATED_MULTIPLIER_CIRCUITRY")}).second)
            continue;
        for (const char *option : UNBUILT_OPTIONS)
            rows.push_back({values, option});
        for (const char *representation : {"UNSIGNED", "SIGNED"}) {
            std::map<std::string, std::string> flag = values;
            flag["WIDTH_A"] = "5";
            flag["WIDTH_B"] = "6";
            flag["WIDTH_RESULT"] = "P+1";
            flag["REPRESENTATION_A"] = representation;
            flag["REPRESENTATION_B"] = "UNSIGNED";
            flag["EXTRA_MULTIPLIER_LATENCY"] = flag["EXTRA_ACCUMULATOR_LATENCY"] = "0";
            flag["overflow"] = flag["accum_sload"] = "yes";
            flag["signs"] = flag["addnsub"] = "no";
            rows.push_back({flag, ""});
        }
    }
    unsigned k = 0;
    for (const auto &entry : rows) {
        const ROW r = row_of(entry.first, entry.second);
        const std::string name = "mac" + std::to_string(k++);
        for (const std::string extension : {".v", ".vhd"}) {
            TZL_MRVMULT_ACCUM gen;
            const SWEEP_GENERATION g = sweep_generate(gen, dir, name + extension, r.parameters, used_ports(r));
            const int result = g.result;
            std::string label = r.parameters + " ports";
            for (const std::string &port : used_ports(r))
                label += " " + port;
            label += " " + extension;
            if (result == 2 || result == 3) {
                unserved.insert(r.family);
                continue;
            }
            if (result != 0) {
                // A family the generator serves by another flow is refused by
                // its name.
                if (an_error_names(g.messages, " " + r.family + " device family")) {
                    unserved.insert(r.family);
                    continue;
                }
                if (!r.unheld && !r.unbuilt_option)
                    refused_or_built.insert(r.family);
                expect_named_refusal(g, r.given, label);
                continue;
            }
            EXPECT_FALSE(r.unbuilt_option) << label << " builds an option that no mapping builds";
            EXPECT_FALSE(r.unheld) << label << " builds a width or latency out of its range";
            if (r.unbuilt_option || r.unheld)
                continue;
            built_families.insert(r.family);
            const std::vector<std::string> &files = g.files;
            const std::string reference = label.substr(label.find(",WIDTH_A="));
            if (extension == ".v") {
                batch.add(false, files, name, reference, label, mac_test(r, name, k));
                continue;
            }
            const std::string own = name + "_wrap";
            if (!batch.add(true, files, name, reference, label, mac_test(r, own, k)))
                continue;
            std::string wrapper = mac_vhdl_wrapper({"clock0"}, inputs_of(r), outputs_of(r), name);
            for (std::string::size_type at; (at = wrapper.find("mac_wrap")) != std::string::npos;)
                wrapper.replace(at, 8, own);
            batch.add_vhdl_file(dir.write(own + ".vhd", wrapper));
        }
    }
    for (const std::string &family : index_families())
        EXPECT_TRUE(built_families.count(family) || (unserved.count(family) && !refused_or_built.count(family)))
            << family << " builds none of its rows";
    if (!batch.run(dir.path()))
        GTEST_SKIP() << "a simulator is missing";
}

}  // namespace
