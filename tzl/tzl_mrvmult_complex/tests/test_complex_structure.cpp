// What the netlist forms of the complex multiplier are made of: the
// pipeline of each adder and register chain, the unit settings per unit
// class, the names of the dynamic form; and the Semblor units elaborated
// against the stand-in of their simulation model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generator_testing.h"
#include "hdl_testing.h"
#include "primitive_models.h"
#include "nbl_dffe.h"
#include "tzl_korvelv.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_morvane_mult_add.h"
#include "tzl_mrvmult_add.h"
#include "tzl_mrvmult_complex.h"

namespace {

using hdl_testing::ScratchDir;

// Ports that every build in these tests connects. ena and aclr are left out on purpose of the
// list, and the dynamic test appends "complex" to its own copy.
const std::vector<std::string> COMPLEX_STRUCTURE_DATA = {"dataa_real", "dataa_imag", "datab_real", "datab_imag",
                                       "clock", "result_real", "result_imag"};

// A generated multiplier whose netlist stays for inspection.
struct Built {
    // Members are destroyed in reverse order, so parts, which only holds pointers to the
    // sub-blocks, goes before gen. Nothing in Built deletes those pointers.
    TZL_MRVMULT_COMPLEX gen;
    ScratchDir dir;
    std::string text;
    NBL_ELEMENT_MAP parts;

    Built(const std::string &parameters, const std::string &file = "cmult.v",
          std::vector<std::string> ports = COMPLEX_STRUCTURE_DATA)
    {
        // Runs before generate_top, the same order that the netlist tests keep in their generate
        // helper.
        gen.get_inheritable();
        text = generate_top(gen, dir, file, parameters, ports);
        // An ASSERT cannot be used in a constructor because it returns from the function, so a
        // failed generation is recorded and the test goes on. parts may then lack the names a test
        // looks up.
        EXPECT_EQ(gen.generator_result(), 0) << ::testing::PrintToString(messages_of(gen)) << text;
        gen.get_subdesign_generator_objects(parts);
    }
    // The error count and the language are static, shared by every generator in the process.
    // Without this reset, a VHDL build or a posted error would carry over into the next case.
    ~Built()
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
    // Gives null both when the name is absent and when the part has another type, so an expected
    // null only proves that no part of type T has that name.
    template <typename T> T *part(const std::string &name)
    {
        auto it = parts.find(name.c_str());
        return it == parts.end() ? nullptr : dynamic_cast<T *>(it->second);
    }
    // The LPM_PIPELINE of an adder, -1 when there is none of that name.
    int pipeline(const std::string &name)
    {
        TZL_LPM_ADD_SUB *adder = part<TZL_LPM_ADD_SUB>(name);
        // 0 is a real setting, an adder without registers, so a missing adder has to be told apart
        // by -1.
        return adder ? adder->LPM_PIPELINE.get_value(true) : -1;
    }
    // The registers name0 + i + name1 for i = 0, 1, ... in a row.
    int chain(const std::string &stem, const std::string &tail = "")
    {
        // Counting stops at the first gap. Stem "addnsub1" with tail "c" looks for addnsub10c,
        // addnsub11c and so on; if these two exist and addnsub12c does not, the result is 2.
        int n = 0;
        while (part<NBL_DFFE>(stem + std::to_string(n) + tail))
            ++n;
        return n;
    }
};

// Rebuilds one 8 by 8 multiplier at six latencies and compares the register stages of each adder
// with a fixed table. A change in how the latency is shared out has to be matched in the table.
TEST(ComplexCanonicalParts, PipelinesFollowTheLatencyTable)
{
    // In each row addnsub plus adder3 equals p, for example 8 + 2 at p = 10, so that register
    // chain and the last column together span the whole latency. subtractor4 has no column because
    // it must match subtractor3.
    struct Case {
        int p;
        int adder1, subtractor1, subtractor2, subtractor3, adder2, adder3, addnsub;
    } cases[] = {
        {1, 0, 0, 0, 0, 1, 1, 0},  {2, 0, 0, 0, 0, 1, 1, 1}, {3, 1, 1, 1, 0, 2, 1, 2},
        {4, 1, 1, 1, 1, 2, 1, 3},  {7, 1, 1, 4, 4, 5, 1, 6}, {10, 1, 1, 6, 6, 8, 2, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("P=" + std::to_string(c.p));
        // WIDTH_RESULT 17 is the full 8 + 8 + 1 bits, so no extension or truncation is involved.
        // REPRESENTATION_A stays at its default, SIGNED; only B is unsigned, which is what brings
        // subtractor4 into the netlist.
        Built b("DEVICE_FAMILY=Dovra II,WIDTH_A=8,WIDTH_B=8,WIDTH_RESULT=17,REPRESENTATION_B=UNSIGNED,PIPELINE=" +
                std::to_string(c.p));
        EXPECT_EQ(b.pipeline("adder1"), c.adder1);
        EXPECT_EQ(b.pipeline("subtractor1"), c.subtractor1);
        EXPECT_EQ(b.pipeline("subtractor2"), c.subtractor2);
        EXPECT_EQ(b.pipeline("subtractor3"), c.subtractor3);
        EXPECT_EQ(b.pipeline("subtractor4"), c.subtractor3);
        EXPECT_EQ(b.pipeline("adder2"), c.adder2);
        EXPECT_EQ(b.pipeline("adder3"), c.adder3);
        EXPECT_EQ(b.chain("addnsub1", "c"), c.addnsub);
        // Unsigned br and bi: the larger goes first and p3 is negated back.
        EXPECT_EQ(b.part<TZL_LPM_ADD_SUB>("subtractor3")->LPM_DIRECTION.get_value(true), "SUB");
        EXPECT_EQ(b.part<TZL_LPM_ADD_SUB>("subtractor4")->LPM_DIRECTION.get_value(true), "ADD");
        TZL_MRVMULT_ADD *product1 = b.part<TZL_MRVMULT_ADD>("product1");
        ASSERT_NE(product1, nullptr);
        // The multiplier takes input registers from four stages on and output registers from two.
        // The clear reads ACLR0 although aclr is not among the connected ports, so the setting
        // follows the latency and not the pin.
        EXPECT_EQ(product1->INPUT_REGISTER_A0.get_value(true), c.p >= 4 ? "CLOCK0" : "UNREGISTERED");
        EXPECT_EQ(product1->OUTPUT_ACLR.get_value(true), c.p >= 2 ? "ACLR0" : "UNUSED");
    }
    // With signed B no reordering of br and bi is needed: subtractor3 adds instead of subtracting,
    // and subtractor4 must not be created at all.
    Built signed_b("DEVICE_FAMILY=Dovra II,WIDTH_A=8,WIDTH_B=8,WIDTH_RESULT=17,PIPELINE=4");
    EXPECT_EQ(signed_b.part<TZL_LPM_ADD_SUB>("subtractor3")->LPM_DIRECTION.get_value(true), "ADD");
    EXPECT_EQ(signed_b.part<TZL_LPM_ADD_SUB>("subtractor4"), nullptr);
}

TEST(ComplexConventionalParts, RegisterChainsAndUnitSettings)
{
    // Of the six stages three sit in the chains behind the units, which leaves three for the units
    // themselves. The chains carry the final 30 bits.
    Built b("DEVICE_FAMILY=Korvel III,WIDTH_A=18,WIDTH_B=18,WIDTH_RESULT=30,PIPELINE=6");
    EXPECT_EQ(b.chain("result_real", "c"), 3);
    EXPECT_EQ(b.chain("result_imag", "c"), 3);
    EXPECT_EQ(b.part<NBL_DFFE>("result_real2c")->q.get_width(), 30);
    TZL_MRVMULT_ADD *unit = b.part<TZL_MRVMULT_ADD>("mult_add1");
    ASSERT_NE(unit, nullptr);
    // mult_add1 forms the real part, ar * br - ai * bi, and mult_add2 the imaginary part, ar * bi
    // + ai * br. Swapping the two directions would still build, but with wrong results.
    EXPECT_EQ(unit->MULTIPLIER1_DIRECTION.get_value(true), "SUB");
    EXPECT_EQ(b.part<TZL_MRVMULT_ADD>("mult_add2")->MULTIPLIER1_DIRECTION.get_value(true), "ADD");
    // 30 is below the full 18 + 18 + 1 = 37 bits, so the unit is given the result width directly
    // and needs no extension.
    EXPECT_EQ(unit->WIDTH_RESULT.get_value(true), 30);
    EXPECT_FALSE(unit->WIDTH_C.is_used());

    // Unsigned operands and a result wider than F: the units keep F + 1 bits
    // and the real part is extended by its top bit.
    Built u("DEVICE_FAMILY=Korvel III,WIDTH_A=8,WIDTH_B=8,WIDTH_RESULT=20,PIPELINE=2,REPRESENTATION_A=UNSIGNED,"
            "REPRESENTATION_B=UNSIGNED");
    // 8 + 8 + 1 = 17, so three of the 20 result bits come from the extension wires looked for
    // below. The real part can be negative even with unsigned operands, since it is a difference.
    EXPECT_EQ(u.part<TZL_MRVMULT_ADD>("mult_add1")->WIDTH_RESULT.get_value(true), 17);
    EXPECT_NE(u.text.find("result_ext_sign"), std::string::npos) << u.text;
    EXPECT_NE(u.text.find("result_ext_imag"), std::string::npos) << u.text;
}

// The front end's clear list has no "UNUSED"; its units learn the family.
TEST(ComplexConventionalParts, SemblorUnitsGenerateAndElaborateBelowThreeStages)
{
    // 0, 1 and 2 cover the unit without registers and the two shortest pipelines; the output clear
    // is expected to change from NONE to ACLR0 at 1.
    for (int p : {0, 1, 2}) {
        for (const char *file : {"cmult.v", "cmult.vhd"}) {
            SCOPED_TRACE(std::string(file) + " P=" + std::to_string(p));
            Built b("DEVICE_FAMILY=Semblor,WIDTH_A=26,WIDTH_B=20,WIDTH_RESULT=47,PIPELINE=" + std::to_string(p), file);
            // On Semblor the units are of this class and not TZL_MRVMULT_ADD, so a lookup with the
            // other type would give null.
            TZL_MORVANE_MULT_ADD *unit = b.part<TZL_MORVANE_MULT_ADD>("mult_add1");
            ASSERT_NE(unit, nullptr);
            EXPECT_EQ(unit->SELECTED_DEVICE_FAMILY.get_value(true), "Semblor");
            EXPECT_EQ(unit->WIDTH_C.get_value(true), 22);
            EXPECT_EQ(unit->MULTIPLIER_ACLR0.get_value(true), "NONE");
            EXPECT_EQ(unit->OUTPUT_ACLR.get_value(true), p >= 1 ? "ACLR0" : "NONE");
            if (std::string(file) == "cmult.v") {
                // The generated file instantiates the front end's model, so both must be passed
                // together for the top "cmult" to elaborate. No vectors run here; the netlist
                // tests check the arithmetic.
                const std::vector<std::string> files = {b.dir.file(file), primitive_models::mult_add_rtl_verilog()};
                hdl_testing::ToolResult icarus = hdl_testing::run_icarus(files, "cmult", b.dir.path());
                HDL_TESTING_SKIP_IF_MISSING(icarus);
                EXPECT_TRUE(icarus.ok) << icarus.output;
                hdl_testing::LintResult lint = hdl_testing::lint_verilog(files, {"cmult", false, {}}, b.dir.path());
                HDL_TESTING_SKIP_IF_MISSING(lint);
                EXPECT_TRUE(lint.ok) << lint.output;
            } else {
                hdl_testing::Tools tools;
                // For VHDL the model comes in as a library beside the design, not as one more
                // source file.
                tools.vhdl_libraries = {primitive_models::morvane_lnsim_library()};
                hdl_testing::ToolResult ghdl = hdl_testing::run_ghdl({b.dir.file(file)}, "cmult", b.dir.path(), tools);
                HDL_TESTING_SKIP_IF_MISSING(ghdl);
                EXPECT_TRUE(ghdl.ok) << ghdl.output;
            }
        }
    }
}

// Part names are looked up as text, so renaming a register or multiplexer in the dynamic form
// breaks this test even when the behaviour is unchanged.
TEST(ComplexDynamicParts, AtomsMultiplexersAndRegistersByName)
{
    std::vector<std::string> ports = COMPLEX_STRUCTURE_DATA;
    ports.push_back("complex");
    Built b("DEVICE_FAMILY=Korvel V,WIDTH_A=10,WIDTH_B=12,WIDTH_RESULT=11,PIPELINE=5", "cmult.v", ports);
    for (const char *mux : {"mux_ax0", "mux_bx0", "mux_ay0", "mux_by0", "mux_ax1", "mux_bx1", "mux_ay1", "mux_by1",
                            "mux_result"})
        EXPECT_NE(b.parts.find(mux), b.parts.end()) << mux;
    for (const char *reg : {"extra_real_dffe2", "extra_imag_dffe2", "extra_real_dffe4", "extra_imag_dffe4"})
        EXPECT_NE(b.part<NBL_DFFE>(reg), nullptr) << reg;
    // At five stages the extra registers are expected at numbers 2 and 4, with none at 1 or 5,
    // which pins both ends of the chain.
    EXPECT_EQ(b.part<NBL_DFFE>("extra_real_dffe5"), nullptr);
    EXPECT_EQ(b.part<NBL_DFFE>("extra_real_dffe1"), nullptr);

    // The atoms are collected by type, so their order is that of the map and says nothing about
    // their place in the chain. The swap below puts position 0 first, as the width checks that
    // follow differ per atom.
    std::vector<TZL_KORVELV_MAC *> atoms;
    for (auto &entry : b.parts)
        if (auto *mac = dynamic_cast<TZL_KORVELV_MAC *>(entry.second))
            atoms.push_back(mac);
    ASSERT_EQ(atoms.size(), 2u);
    if (atoms[0]->chain_position.get_value(true) != 0)
        std::swap(atoms[0], atoms[1]);
    EXPECT_EQ(atoms[0]->result_a_width.get_value(true), 37);
    EXPECT_EQ(atoms[1]->result_a_width.get_value(true), 54);
    EXPECT_EQ(atoms[1]->chain_position.get_value(true), 1);
    // Both operands keep the default SIGNED representation, hence the "true" on either input of
    // both atoms.
    for (TZL_KORVELV_MAC *mac : atoms) {
        EXPECT_EQ(mac->operation_mode.get_value(true), "m36x36_dynamic");
        EXPECT_EQ(mac->ax_signed.get_value(true), "true");
        EXPECT_EQ(mac->by_signed.get_value(true), "true");
    }
    EXPECT_NE(b.text.find("korvelv_mac"), std::string::npos);
}

}  // namespace
