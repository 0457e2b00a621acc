// The declared interface of the multiply-add front end and of its
// register-transfer class: parameters, ports, their differences, the
// inheritance report and the version functions.
#include <gtest/gtest.h>

#include "generator_testing.h"
#include "mult_add_testing.h"

namespace {

// Checks the declared interface by turning each generator's elements into a map from name to a
// short text and comparing it with tables kept here. The front end is compared with the tables,
// and the register-transfer class with the front end, so a change to a shared declaration is
// entered once. Clock and clear selectors are not listed but recognised by their value list,
// paired by name and counted. The remaining tests cover port widths, inheritance, copying and the
// version maps.
const std::string CLOCKS = "string [UNREGISTERED|CLOCK0|CLOCK1|CLOCK2|CLOCK3] UNREGISTERED";
// Ends after the list, with a trailing space, because the default varies and is appended where it
// is compared.
const std::string CLEAR_LIST = "string [NONE|ACLR0|ACLR1|ACLR2|ACLR3] ";
const std::string USE = "string [NO|YES|VARIABLE] NO";
const std::string DIR = "string [ADD|SUB] ADD";
const std::string NY = "string [NO|YES] NO";

// Every parameter that is not a clock or clear selector.
std::map<std::string, std::string> expected_other_parameters()
{
    // The texts must match declarations_of exactly, including the order and letter case of the
    // value lists, as in "Logic ELements". An integer default of -1 marks a value the user has to
    // assign.
    std::map<std::string, std::string> p = {
        {"NUMBER_OF_MULTIPLIERS", "integer -1"}, {"WIDTH_A", "integer -1"}, {"WIDTH_B", "integer -1"},
        {"WIDTH_RESULT", "integer -1"}, {"EXTRA_LATENCY", "integer 0"}, {"WIDTH_CHAININ", "integer 1"},
        {"WIDTH_MSB", "integer 17"}, {"WIDTH_SATURATE_SIGN", "integer 1"}, {"WIDTH_C", "integer 22"},
        {"LOADCONST_VALUE", "integer 64"}, {"WIDTH_COEF", "integer 18"}, {"LATENCY", "integer 0"},
        {"REPRESENTATION_A", "string [UNSIGNED|SIGNED] UNSIGNED"},
        {"REPRESENTATION_B", "string [UNSIGNED|SIGNED] UNSIGNED"},
        {"INPUT_SOURCE_B0", "string [DATAB|SCANB|VARIABLE|LOOPBACK|PREADDER|COEF|DATAC] DATAB"},
        {"MULTIPLIER1_DIRECTION", DIR}, {"MULTIPLIER3_DIRECTION", DIR}, {"ACCUM_DIRECTION", DIR},
        {"DEVICE_FAMILY", "string [] "}, {"SELECTED_DEVICE_FAMILY", "string [] "},
        {"DEDICATED_MULTIPLIER_CIRCUITRY", "string [AUTO|YES|NO] AUTO"},
        {"DSP_BLOCK_BALANCING", "string [UNUSED|Auto|DSP blocks|Logic ELements|Off|Simple 18-bit Multipliers|"
                                "Simple Multipliers|Width 18-bit Multipliers] Auto"},
        {"MULTIPLIER01_ROUNDING", USE}, {"MULTIPLIER01_SATURATION", USE}, {"MULTIPLIER23_ROUNDING", USE},
        {"MULTIPLIER23_SATURATION", USE}, {"ADDER1_ROUNDING", USE}, {"ADDER3_ROUNDING", USE},
        {"OUTPUT_ROUNDING", USE}, {"OUTPUT_SATURATION", USE}, {"CHAINOUT_ROUNDING", USE},
        {"CHAINOUT_SATURATION", USE},
        {"OUTPUT_ROUND_TYPE", "string [NEAREST_INTEGER|NEAREST_EVEN] NEAREST_INTEGER"},
        {"OUTPUT_SATURATE_TYPE", "string [ASYMMETRIC|SYMMETRIC] ASYMMETRIC"},
        {"CHAINOUT_ADDER", NY}, {"ACCUMULATOR", NY}, {"DOUBLE_ACCUM", NY}, {"USE_SLOAD_ACCUM_PORT", NY},
        {"SHIFT_MODE", "string [NO|LEFT|RIGHT|ROTATION|VARIABLE] NO"},
        {"PORT_OUTPUT_IS_OVERFLOW", "string [PORT_USED|PORT_UNUSED] PORT_UNUSED"},
        {"PORT_CHAINOUT_SAT_IS_OVERFLOW", "string [PORT_USED|PORT_UNUSED] PORT_UNUSED"},
        {"PREADDER_MODE", "string [SIMPLE|COEF|INPUT|SQUARE|CONSTANT] SIMPLE"},
    };
    for (int k = 0; k < 4; ++k) {
        std::string i = std::to_string(k);
        p["INPUT_SOURCE_A" + i] = "string [DATAA|SCANA|VARIABLE|PREADDER] DATAA";
        // INPUT_SOURCE_B0 also allows LOOPBACK and is already in the table above; starting at 1
        // keeps this line from overwriting it.
        if (k > 0)
            p["INPUT_SOURCE_B" + i] = "string [DATAB|SCANB|VARIABLE|PREADDER|COEF|DATAC] DATAB";
        p["PREADDER_DIRECTION_" + i] = DIR;
        p["PORT_MULT" + i + "_IS_SATURATED"] = "string [UNUSED|USED] UNUSED";
        // Eight coefficients for each of four multipliers, COEF0_0 to COEF3_7, add 32 entries.
        for (int n = 0; n < 8; ++n)
            p["COEF" + i + "_" + std::to_string(n)] = "integer 0";
    }
    // These four names are lower case in the declaration too. Their default is the one point where
    // the register-transfer class differs.
    for (const char *name : {"port_addnsub1", "port_addnsub3", "port_signa", "port_signb"})
        p[name] = "string [PORT_USED|PORT_UNUSED|PORT_CONNECTIVITY] PORT_UNUSED";
    return p;
}

std::map<std::string, std::string> expected_ports()
{
    // After the direction comes the width, then the default for inputs. A width of 0 belongs to a
    // port declared without a width expression, such as overflow.
    std::map<std::string, std::string> p = {
        {"dataa", "input WIDTH_A*NUMBER_OF_MULTIPLIERS 0"}, {"datab", "input WIDTH_B*NUMBER_OF_MULTIPLIERS 0"},
        {"datac", "input WIDTH_C*NUMBER_OF_MULTIPLIERS 0"}, {"scanina", "input WIDTH_A 0"},
        {"scaninb", "input WIDTH_B 0"}, {"sourcea", "input NUMBER_OF_MULTIPLIERS 0"},
        {"sourceb", "input NUMBER_OF_MULTIPLIERS 0"}, {"chainin", "input WIDTH_CHAININ 0"},
        {"addnsub1", "input 0 1"}, {"addnsub3", "input 0 1"},
        {"result", "output WIDTH_RESULT"}, {"scanouta", "output WIDTH_A"}, {"scanoutb", "output WIDTH_B"},
        {"overflow", "output 0"}, {"chainout_sat_overflow", "output 0"},
    };
    for (int k = 0; k < 4; ++k) {
        std::string i = std::to_string(k);
        // Clocks and enables default to 1 while clears default to 0, so an unconnected enable does
        // not block and an unconnected clear does not act.
        p["clock" + i] = "input 0 1";
        p["ena" + i] = "input 0 1";
        p["aclr" + i] = "input 0 0";
        p["coefsel" + i] = "input 3 0";
        p["mult" + i + "_is_saturated"] = "output 0";
    }
    for (const char *name : {"signa", "signb", "mult01_round", "mult23_round", "mult01_saturation",
                             "mult23_saturation", "addnsub1_round", "addnsub3_round", "output_saturate",
                             "output_round", "chainout_saturate", "chainout_round", "zero_chainout",
                             "zero_loopback", "accum_sload", "rotate", "shift_right", "sload_accum"})
        p[name] = "input 0 0";
    return p;
}

// A clock selector's clear selector: ACLR in place of REGISTER, CLOCK or DELAY.
std::string clear_of(std::string name)
{
    // The words are tried in this order and the last occurrence of the first match is replaced.
    // INPUT_REGISTER_A0 becomes INPUT_ACLR_A0, and SYSTOLIC_DELAY1 becomes SYSTOLIC_ACLR1. The
    // name is passed by value, so the caller's map key is not touched.
    for (const char *word : {"REGISTER", "CLOCK", "DELAY"}) {
        size_t at = name.rfind(word);
        if (at != std::string::npos)
            return name.replace(at, std::string(word).size(), "ACLR");
    }
    // Without a match the caller looks up an empty name, and its assertion reports the selector.
    return "";
}

TEST(MultAddDeclaration, FreshFrontEndDeclaresEveryParameterAndPortOfTheTables)
{
    // The empty parameter string assigns nothing, so what is read back are the declared defaults.
    TZL_MORVANE_MULT_ADD gen(nullptr, "", 0);
    std::map<std::string, std::string> got = declarations_of(gen);
    std::map<std::string, std::string> parameters = expected_other_parameters();
    std::map<std::string, std::string> ports = expected_ports();

    // The selectors come in pairs; all default to their list's first entry
    // except MULT01_SATURATION_ACLR.
    int clocks = 0, clears = 0;
    for (auto &[name, text] : got) {
        if (text != CLOCKS)
            continue;
        ++clocks;
        std::string clear = clear_of(name);
        // This must stop the test before got[clear] is used, because operator[] would add an empty
        // entry to the map being checked.
        ASSERT_TRUE(got.count(clear)) << name;
        EXPECT_EQ(got[clear], CLEAR_LIST + (clear == "MULT01_SATURATION_ACLR" ? "ACLR0" : "NONE")) << clear;
        ++clears;
        // The pair is copied from what was declared, so the final map comparison cannot judge it.
        // The default test above and the counts below do that.
        parameters[name] = CLOCKS;
        parameters[clear] = got[clear];
    }
    // 85 pairs are 170 selectors; with the 93 parameters from the table that makes the 263
    // expected below. If two clocks mapped to the same clear, both counters would still reach 85,
    // but the total would fall short.
    EXPECT_EQ(clocks, 85);
    EXPECT_EQ(clears, 85);
    EXPECT_EQ(got["MULT01_SATURATION_ACLR"], CLEAR_LIST + "ACLR0");
    EXPECT_EQ(got["MULT23_SATURATION_ACLR"], CLEAR_LIST + "NONE");
    EXPECT_EQ(parameters.size(), 263u);
    EXPECT_EQ(ports.size(), 53u);

    // Comparing the merged map in full catches an undeclared element as well as an unexpected one.
    std::map<std::string, std::string> expected = parameters;
    expected.insert(ports.begin(), ports.end());
    EXPECT_EQ(got, expected);

    // Values read back as the defaults; the lower-case names stay lower case.
    EXPECT_EQ(gen.WIDTH_A.get_value(false), -1);
    EXPECT_EQ(gen.DSP_BLOCK_BALANCING.get_value(false), "Auto");
    EXPECT_EQ(gen.port_addnsub1.get_name(), "port_addnsub1");
    // Inheritance flags are not part of the description text, so they are asserted separately.
    EXPECT_TRUE(gen.DEVICE_FAMILY.is_inherit_only());
    EXPECT_TRUE(gen.SELECTED_DEVICE_FAMILY.is_inherit_never());
}

TEST(MultAddDeclaration, PortWidthsFollowTheParameters)
{
    TZL_MORVANE_MULT_ADD gen(nullptr, "NUMBER_OF_MULTIPLIERS=2,WIDTH_A=18,WIDTH_B=9,WIDTH_C=5,WIDTH_CHAININ=44", 0);
    // The width accessors belong to the input and output classes, not to their common base, so
    // is_input selects the cast. Ports without a width expression fall back to their fixed width.
    auto width_of = [&](NBL_PORT &p) {
        const char *w = p.is_input() ? static_cast<NBL_PORT_INPUT &>(p).get_width_parameter_name()
                                     : static_cast<NBL_PORT_OUTPUT &>(p).get_width_parameter_name();
        return w && *w ? gen.evaluate_port_width_expression(w) : p.get_original_width();
    };
    // The products are worked out from the parameters above: dataa is 18*2=36, datab 9*2=18 and
    // datac 5*2=10. coefsel0 and clock0 have no expression and keep 3 and 0.
    const struct {
        NBL_PORT *port;
        int width;
    } cases[] = {{&gen.dataa, 36}, {&gen.datab, 18}, {&gen.datac, 10}, {&gen.scanina, 18}, {&gen.scanouta, 18},
                 {&gen.scaninb, 9}, {&gen.sourcea, 2}, {&gen.sourceb, 2}, {&gen.chainin, 44}, {&gen.coefsel0, 3},
                 {&gen.clock0, 0}, {&gen.overflow, 0}};
    for (auto &c : cases)
        EXPECT_EQ(width_of(*c.port), c.width) << c.port->get_name();
}

TEST(MultAddDeclaration, RegisterTransferClassDiffersInExactlyFourPoints)
{
    FRONT_PROBE front;
    RTL_PROBE rtl;
    std::map<std::string, std::string> a = declarations_of(front);
    std::map<std::string, std::string> b = declarations_of(rtl);
    std::set<std::string> differing;
    // b[name] adds an empty entry for a name the second class lacks, so that name shows up as
    // differing. After the loop b holds the names of both classes, and equal sizes then prove that
    // it had none of its own. The size comparison therefore has to follow the loop.
    for (auto &[name, text] : a)
        if (b[name] != text)
            differing.insert(name);
    EXPECT_EQ(a.size(), b.size());
    EXPECT_EQ(differing, (std::set<std::string>{"port_addnsub1", "port_addnsub3", "port_signa", "port_signb"}));
    EXPECT_EQ(rtl.port_signb.get_value(false), "PORT_CONNECTIVITY");

    EXPECT_EQ(front.get_name(), "morvane_mult_add");
    EXPECT_EQ(rtl.get_name(), "morvane_mult_add_rtl");
    EXPECT_EQ(front.get_instance_basename(), "morvane_mult_add");
    EXPECT_EQ(rtl.get_instance_basename(), "morvane_mult_add_rtl");
    EXPECT_FALSE(front.is_primitive());
    EXPECT_TRUE(rtl.is_primitive());
    front.customize_declaration_from_parameters();
    rtl.customize_declaration_from_parameters();
    EXPECT_TRUE(front.is_mhdl_unsupported());
    EXPECT_FALSE(rtl.is_mhdl_unsupported());
    // The two probes have different types, so both are cast to the common base to share one
    // initializer list.
    for (NBL_GENERATOR *g : {static_cast<NBL_GENERATOR *>(&front), static_cast<NBL_GENERATOR *>(&rtl)}) {
        EXPECT_EQ(g->get_vhdl_library(), "morvane_lnsim.morvane_lnsim_components");
        EXPECT_FALSE(g->needs_vhdl_component());
    }
    EXPECT_TRUE(rtl.DEVICE_FAMILY.is_inherit_only());
}

// Declares nothing beyond the framework's own elements, so an inherited DEVICE_FAMILY is not
// hidden by a declaration of its own.
struct BARE_PROBE : NBL_GENERATOR {
    BARE_PROBE() : NBL_GENERATOR(nullptr, "bare", "", 0) {}
    using NBL_GENERATOR::get_inherited_parameter_object;
};

// What the front end's inheritance report passes on from its temporary
// register-transfer object: DEVICE_FAMILY and nothing else.
TEST(MultAddDeclaration, InheritanceReportAddsDeviceFamilyAlone)
{
    TZL_MORVANE_MULT_ADD_RTL rtl;
    BARE_PROBE enclosing;
    enclosing.tell_inheritable(rtl);
    std::vector<std::string> inherited;
    // Every name the register-transfer class declares is asked for, so a second inherited
    // parameter would appear in the list and fail the comparison.
    for (auto &[name, text] : declarations_of(rtl))
        if (enclosing.get_inherited_parameter_object(name))
            inherited.push_back(name);
    EXPECT_EQ(inherited, std::vector<std::string>{"DEVICE_FAMILY"});

    // The front end declares DEVICE_FAMILY itself, so its own report leaves
    // its inheritance list empty.
    FRONT_PROBE front;
    front.get_inheritable();
    for (auto &[name, text] : declarations_of(front))
        EXPECT_EQ(front.get_inherited_parameter_object(name), nullptr) << name;
}

TEST(MultAddDeclaration, CopyKeepsTheValues)
{
    TZL_MORVANE_MULT_ADD gen;
    gen.WIDTH_A = 7;
    gen.ACCUMULATOR = "YES";
    // Copied after the assignments, so one integer and one string value must carry over;
    // port_addnsub1, never assigned, must still read as its default.
    TZL_MORVANE_MULT_ADD copy(gen);
    EXPECT_EQ(copy.WIDTH_A.get_value(false), 7);
    EXPECT_EQ(copy.ACCUMULATOR.get_value(false), "YES");
    EXPECT_EQ(copy.port_addnsub1.get_value(false), "PORT_UNUSED");
}

// ---------------------------------------------------------------------------
// Version functions.

TEST(MultAddVersions, EachLibraryEntersItselfAndAsksOnlyForWhatIsMissing)
{
    // Starting from an empty map, one call has to bring in the library's own entry and both it
    // depends on.
    NBL_VERSION_MAP fresh;
    get_tzl_morvane_mult_add_version(fresh);
    EXPECT_EQ(fresh["tzl_morvane_mult_add"], "2017:12:04:11:08:00:PN");
    EXPECT_EQ(fresh["tzl_morvane_mult_add_rtl"], "2017:12:04:11:08:00:PN");
    // The framework's stamp is compared with its constant, so it follows the framework. The two
    // stamps above are literals and have to be updated together with the libraries.
    EXPECT_EQ(fresh["tzl_nbl"], TZL_NBL_BUILD_STAMP);

    // Present entries, in any letter case, are not asked again; the own
    // entry is written every time.
    NBL_VERSION_MAP present = {{"TZL_MORVANE_MULT_ADD_RTL", "kept"}, {"Tzl_Nbl", "kept too"},
                               {"tzl_morvane_mult_add", "old"}};
    get_tzl_morvane_mult_add_version(present);
    // Comparing the whole map also shows that no lower-case duplicate was added beside the
    // differently cased keys.
    EXPECT_EQ(present, (NBL_VERSION_MAP{{"TZL_MORVANE_MULT_ADD_RTL", "kept"}, {"Tzl_Nbl", "kept too"},
                                        {"tzl_morvane_mult_add", "2017:12:04:11:08:00:PN"}}));

    // The class method must give the same map as the free function, whose entries were checked
    // above.
    NBL_VERSION_MAP through_class;
    TZL_MORVANE_MULT_ADD gen;
    gen.get_version(through_class);
    EXPECT_EQ(through_class, fresh);
}

}  // namespace
