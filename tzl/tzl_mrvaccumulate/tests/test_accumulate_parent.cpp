// An accumulator placed by another generator, as the memory-based
// multiplier places it: a sub-design of its own, simulated inside the
// parent against the reference accumulator.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "accumulate_support.h"
#include "generator_testing.h"
#include "tzl_mrvaccumulate.h"

namespace {

// Accumulates a signed 5-bit word into 9 bits, with add_sub, sload and
// overflow.
class ACCUMULATING_PARENT : public NBL_GENERATOR {
public:
    // The widths 5 and 9 are fixed and must agree with the WIDTH_IN and WIDTH_OUT that rtl_body
    // gives the inner accumulator, as well as with the configuration of the reference in the test.
    ACCUMULATING_PARENT()
        : NBL_GENERATOR(nullptr, "accumulating_parent", ""), clock(this, "clock"), add_sub(this, "add_sub"),
          sload(this, "sload"), data(this, "data", 5), result(this, "result", 9), overflow(this, "overflow"),
          DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1)
    {
    }

    void get_version(NBL_VERSION_MAP &versions) override { get_tzl_mrvaccumulate_version(versions); }

    // Builds the inner accumulator, wires its ports to the parent's ports of the same names and
    // writes the netlist last, once every connection exists. The accumulator's cin, cout, clken,
    // sign_data and aclr are left unconnected.
    void rtl_body(std::ostream &out) override
    {
        // The object is created on the heap with this generator as its parent, and no pointer to
        // it is kept after the method. The instance name given here is the text the test later
        // looks for in the output.
        TZL_MRVACCUMULATE *acc = new TZL_MRVACCUMULATE(this, "iname=inner_accum", 0);
        nbl_assert_check(acc != nullptr, __LINE__, __FILE__);
        acc->WIDTH_IN = 5;
        acc->WIDTH_OUT = 9;
        acc->LPM_REPRESENTATION = "SIGNED";
        acc->EXTRA_LATENCY = 1;
        acc->CARRY_CHAIN_LENGTH = 4;
        acc->data = data;
        acc->clock = clock;
        acc->add_sub = add_sub;
        acc->sload = sload;
        result = acc->result;
        overflow = acc->overflow;
        dump_hdl(out);
    }

    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT add_sub;
    NBL_PORT_INPUT sload;
    NBL_PORT_INPUT data;
    NBL_PORT_OUTPUT result;
    NBL_PORT_OUTPUT overflow;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
};

struct PARENT_CASE {
    const char *family;
    bool vhdl;
};

class AccumulateInParent : public ::testing::TestWithParam<PARENT_CASE> {
protected:
    // Clears the static error count and output language, so that a VHDL or failing case does not
    // affect the one after it.
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

TEST_P(AccumulateInParent, SimulatesInsideTheParent)
{
    const PARENT_CASE &pc = GetParam();
    hdl_testing::ScratchDir dir;
    ACCUMULATING_PARENT parent;
    std::string file = pc.vhdl ? "accumulating_parent.vhd" : "accumulating_parent.v";
    std::string text = generate_top(parent, dir, file, std::string("DEVICE_FAMILY=") + pc.family,
                                    {"clock", "add_sub", "sload", "data", "result", "overflow"});
    ASSERT_EQ(parent.generator_result(), 0) << text;
    // Shows that the accumulator really was placed as a named instance in the parent's text.
    EXPECT_NE(text.find("inner_accum"), std::string::npos) << text;
    // Repeats by hand the settings made in rtl_body: 9 bits out, 5 bits in, signed, latency 1, no
    // shift, chain 4. A change on one side needs the same change on the other, or the reference
    // computes something else.
    ACCUM_CONFIG c = accum_config(9, 5, true, {"add_sub", "sload", "overflow"}, 1, 0, 4);
    hdl_testing::OperatorTest test = accum_operator_test(c, 23);
    // The bench drives the parent in place of a wrapper, which works because the parent's ports
    // carry the names the accumulator's own ports have.
    test.design.top = "accumulating_parent";
    hdl_testing::CheckResult result;
    if (pc.vhdl) {
        hdl_testing::Tools tools;
        tools.vhdl_libraries = cell_libraries();
        // Every .vhd file in the scratch directory is passed, not just the parent's, so that a
        // sub-design written beside it is compiled too. The Verilog branch collects its files the
        // same way and then adds the cell models.
        result = hdl_testing::check_vhdl(test, files_with(dir.path(), ".vhd"), dir.path(), tools);
    } else {
        std::vector<std::string> sources = files_with(dir.path(), ".v");
        for (const std::string &model : cell_models())
            sources.push_back(model);
        result = hdl_testing::check_verilog(test, sources, dir.path());
    }
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
}

INSTANTIATE_TEST_SUITE_P(Families, AccumulateInParent,
                         ::testing::Values(PARENT_CASE{"Korvel", false}, PARENT_CASE{"Korvel II", false},
                                           PARENT_CASE{"Pendra II", false}, PARENT_CASE{"Korvel", true},
                                           PARENT_CASE{"Korvel II", true}, PARENT_CASE{"Pendra II", true}),
                         [](const ::testing::TestParamInfo<PARENT_CASE> &info) {
                             // Removes the spaces that gtest does not allow in names and appends
                             // the language, so "Pendra II" in VHDL becomes PendraII_vhdl and
                             // stays distinct from its Verilog twin.
                             std::string name;
                             for (const char *p = info.param.family; *p; ++p)
                                 if (*p != ' ')
                                     name += *p;
                             return name + (info.param.vhdl ? "_vhdl" : "_verilog");
                         });

}  // namespace
