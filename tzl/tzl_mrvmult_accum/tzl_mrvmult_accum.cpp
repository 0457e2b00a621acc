// Multiplier-accumulator: parameters, ports, version, the source
// translations and the mapping predicates.
#include "tzl_mrvmult_accum.h"

#include <memory>

#include "less_c_string.h"
#include "nbl_device_info.h"
#include "tzl_dffpipe.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_korvel_mac.h"
#include "tzl_mrv_ded_mult_y.h"
#include "tzl_mrv_mac_mult.h"
#include "tzl_mrv_mac_out.h"
#include "tzl_mrv_zaccum.h"
#include "tzl_mrvmult_add.h"
#include "tzl_util_nbl.h"

namespace {

// The register-source choices shared by the parameters ending in _REG and _REGISTER, among others.
// Their spelling has to agree with s_no_clock and s_clk0 to s_clk3 below, because the translations
// compare a parameter's value with those strings; letter case may differ.
const char *const CLOCK_VALUES = "UNREGISTERED|CLOCK0|CLOCK1|CLOCK2|CLOCK3";
// Unlike the clock list this one has no entry for "no register": whether a clear matters depends
// on the matching clock parameter, as pipeline_clear() shows.
const char *const CLEAR_VALUES = "ACLR0|ACLR1|ACLR2|ACLR3";
const char *const DIRECTION_VALUES = "ADD|SUB";
const char *const REPRESENTATION_VALUES = "UNSIGNED|SIGNED";
// Shared by the rounding and the saturation parameters. The predicates below treat VARIABLE in two
// ways: a test for "not NO" counts it as switched on, while a test for "YES" does not. Choose the
// form with care when adding a condition.
const char *const ROUNDING_VALUES = "NO|YES|VARIABLE";
const char *const FLAG_PORT_VALUES = "UNUSED|USED";
// used_control() gives these their meaning: PORT_USED counts as used whatever is connected,
// PORT_CONNECTIVITY asks the port itself, and PORT_UNUSED counts as unused even when the port is
// wired.
const char *const PORT_USAGE_VALUES = "PORT_USED|PORT_UNUSED|PORT_CONNECTIVITY";

// Index of the first of `names` that `source` equals (letters A to Z folded),
// or -1.
template <size_t N> int match(const std::string &source, const std::string *const (&names)[N])
{
    // N is deduced from the table passed in, so the same search serves the clock, clear and digit
    // tables and the bound follows the table's size.
    for (size_t i = 0; i < N; ++i)
        if (nbl_equal_nocase(source, *names[i]))
            return static_cast<int>(i);
    // "UNREGISTERED" also ends here when searching CLOCKS, since that table holds the four real
    // clocks and nothing else. Callers pick their own fallback for -1.
    return -1;
}

}  // namespace

// These strings are built during static initialisation, so a translation must not be called from
// another source file's static initialiser, where they might not be constructed yet.
const std::string TZL_MRVMULT_ACCUM::s_no_clock = "UNREGISTERED";
const std::string TZL_MRVMULT_ACCUM::s_clk0 = "CLOCK0";
const std::string TZL_MRVMULT_ACCUM::s_clk1 = "CLOCK1";
const std::string TZL_MRVMULT_ACCUM::s_clk2 = "CLOCK2";
const std::string TZL_MRVMULT_ACCUM::s_clk3 = "CLOCK3";
const std::string TZL_MRVMULT_ACCUM::s_clear0 = "ACLR0";
const std::string TZL_MRVMULT_ACCUM::s_clear1 = "ACLR1";
const std::string TZL_MRVMULT_ACCUM::s_clear2 = "ACLR2";
const std::string TZL_MRVMULT_ACCUM::s_clear3 = "ACLR3";
const std::string TZL_MRVMULT_ACCUM::s_unsigned_representation = "UNSIGNED";
const std::string TZL_MRVMULT_ACCUM::s_signed_representation = "SIGNED";
const std::string TZL_MRVMULT_ACCUM::s_add_direction = "ADD";
// Widest operand, in bits, that the predicates below accept without an external multiplier. The
// limit is inclusive: 18 by 18 passes, 19 by 18 does not.
const int TZL_MRVMULT_ACCUM::s_accumulator_threshold = 18;
const std::string TZL_MRVMULT_ACCUM::dataa_str = "dataa";
const std::string TZL_MRVMULT_ACCUM::datab_str = "datab";
const std::string TZL_MRVMULT_ACCUM::result_str = "result_wire";
// These three strings are static and not const, so all instances share them: text left by one
// generator is still there for the next until something clears it.
std::string TZL_MRVMULT_ACCUM::all_register_always_block;
std::string TZL_MRVMULT_ACCUM::all_register_declarations;
std::string TZL_MRVMULT_ACCUM::all_wire_declarations;

namespace {

// The position in this table is the clock number. CLEARS, DIGITS and ATOM_NAMES use the same order
// because an index found in one table is used directly in another; reordering one alone would
// silently map a source to the wrong number. Storing addresses also means the table does not
// depend on the strings having been constructed first.
const std::string *const CLOCKS[] = {&TZL_MRVMULT_ACCUM::s_clk0, &TZL_MRVMULT_ACCUM::s_clk1,
                                     &TZL_MRVMULT_ACCUM::s_clk2, &TZL_MRVMULT_ACCUM::s_clk3};
const std::string *const CLEARS[] = {&TZL_MRVMULT_ACCUM::s_clear0, &TZL_MRVMULT_ACCUM::s_clear1,
                                     &TZL_MRVMULT_ACCUM::s_clear2, &TZL_MRVMULT_ACCUM::s_clear3};
const std::string DIGIT_0 = "0", DIGIT_1 = "1", DIGIT_2 = "2", DIGIT_3 = "3";
// Held as pointers to strings, like CLOCKS, so that match() can also search the digits and the
// reverse translations need no parser of their own. "02" or "4" is therefore not recognised.
const std::string *const DIGITS[] = {&DIGIT_0, &DIGIT_1, &DIGIT_2, &DIGIT_3};
// Plain C strings suffice because this table is read by index and not searched.
const char *const ATOM_NAMES[] = {"a_0", "a_1", "a_2", "a_3"};

}  // namespace

// Records this library's version and then those of the libraries it is linked with, adding to
// whatever the caller's map already holds. It is a free function, so another library can call it
// without building a generator.
void get_tzl_mrvmult_accum_version(NBL_VERSION_MAP &versions)
{
    // Written before the linked libraries are visited, so this name is already in the map if one
    // of them checks for it before leading back here.
    versions["tzl_mrvmult_accum"] = TZL_MRVMULT_ACCUM_BUILD_STAMP;
    // Pairs the map key that marks a library as recorded with the function that records it. The
    // key must be the one that function writes; otherwise the check in the loop below would not
    // recognise the library and it would be entered again.
    const struct {
        const char *library;
        void (*enter)(NBL_VERSION_MAP &);
    } linked[] = {
        {"tzl_mrv_ded_mult_y", get_tzl_mrv_ded_mult_y_version}, {"tzl_mrv_zaccum", get_tzl_mrv_zaccum_version},
        {"tzl_mrvmult_add", get_tzl_mrvmult_add_version},       {"tzl_lpm_add_sub", get_tzl_lpm_add_sub_version},
        {"tzl_nbl", get_tzl_nbl_version},                       {"tzl_korvel", get_tzl_korvel_version},
        {"tzl_util_nbl", get_tzl_util_nbl_version},
    };
    // Skipping names already present avoids repeating work for libraries reached by several
    // routes, and keeps mutual links between libraries from recursing without end.
    for (const auto &entry : linked)
        if (!versions.count(entry.library))
            entry.enter(versions);
}

// Builds the declaration: parameters first, then the ports, several of which name a parameter as
// their width, so dataa and scanina both follow WIDTH_A. C++ initialises members in the order the
// class declares them, not in the order of this list, so keep the two in step. The quoted names
// matter as well: the body looks the coefficients up by name.
TZL_MRVMULT_ACCUM::TZL_MRVMULT_ACCUM(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvmult_accum", parameters, count),
      WIDTH_A(this, "WIDTH_A", -1),
      WIDTH_B(this, "WIDTH_B", -1),
      WIDTH_RESULT(this, "WIDTH_RESULT", -1),
      NUMBER_OF_MULTIPLIERS(this, "NUMBER_OF_MULTIPLIERS", 1),
      INPUT_REG_A(this, "INPUT_REG_A", CLOCK_VALUES, 1),
      INPUT_ACLR_A(this, "INPUT_ACLR_A", CLEAR_VALUES, 0),
      INPUT_REG_B(this, "INPUT_REG_B", CLOCK_VALUES, 1),
      INPUT_ACLR_B(this, "INPUT_ACLR_B", CLEAR_VALUES, 0),
      ADDNSUB_REG(this, "ADDNSUB_REG", CLOCK_VALUES, 1),
      ADDNSUB_ACLR(this, "ADDNSUB_ACLR", CLEAR_VALUES, 0),
      ADDNSUB_PIPELINE_REG(this, "ADDNSUB_PIPELINE_REG", CLOCK_VALUES, 1),
      ADDNSUB_PIPELINE_ACLR(this, "ADDNSUB_PIPELINE_ACLR", CLEAR_VALUES, 0),
      MULTIPLIER1_DIRECTION(this, "MULTIPLIER1_DIRECTION", DIRECTION_VALUES, 0),
      MULTIPLIER3_DIRECTION(this, "MULTIPLIER3_DIRECTION", DIRECTION_VALUES, 0),
      ACCUM_DIRECTION(this, "ACCUM_DIRECTION", DIRECTION_VALUES, 0),
      ACCUM_SLOAD_REG(this, "ACCUM_SLOAD_REG", CLOCK_VALUES, 1),
      ACCUM_SLOAD_ACLR(this, "ACCUM_SLOAD_ACLR", CLEAR_VALUES, 0),
      ACCUM_SLOAD_PIPELINE_REG(this, "ACCUM_SLOAD_PIPELINE_REG", CLOCK_VALUES, 1),
      ACCUM_SLOAD_PIPELINE_ACLR(this, "ACCUM_SLOAD_PIPELINE_ACLR", CLEAR_VALUES, 0),
      REPRESENTATION_A(this, "REPRESENTATION_A", REPRESENTATION_VALUES, 0),
      SIGN_REG_A(this, "SIGN_REG_A", CLOCK_VALUES, 1),
      SIGN_ACLR_A(this, "SIGN_ACLR_A", CLEAR_VALUES, 0),
      SIGN_PIPELINE_REG_A(this, "SIGN_PIPELINE_REG_A", CLOCK_VALUES, 1),
      SIGN_PIPELINE_ACLR_A(this, "SIGN_PIPELINE_ACLR_A", CLEAR_VALUES, 0),
      SIGN_REG_B(this, "SIGN_REG_B", CLOCK_VALUES, 1),
      SIGN_ACLR_B(this, "SIGN_ACLR_B", CLEAR_VALUES, 0),
      REPRESENTATION_B(this, "REPRESENTATION_B", REPRESENTATION_VALUES, 0),
      SIGN_PIPELINE_REG_B(this, "SIGN_PIPELINE_REG_B", CLOCK_VALUES, 1),
      SIGN_PIPELINE_ACLR_B(this, "SIGN_PIPELINE_ACLR_B", CLEAR_VALUES, 0),
      MULTIPLIER_REG(this, "MULTIPLIER_REG", CLOCK_VALUES, 1),
      MULTIPLIER_ACLR(this, "MULTIPLIER_ACLR", CLEAR_VALUES, 0),
      OUTPUT_REG(this, "OUTPUT_REG", CLOCK_VALUES, 1),
      OUTPUT_ACLR(this, "OUTPUT_ACLR", CLEAR_VALUES, 0),
      EXTRA_MULTIPLIER_LATENCY(this, "EXTRA_MULTIPLIER_LATENCY", 0),
      EXTRA_ACCUMULATOR_LATENCY(this, "EXTRA_ACCUMULATOR_LATENCY", 0),
      DEDICATED_MULTIPLIER_CIRCUITRY(this, "DEDICATED_MULTIPLIER_CIRCUITRY", "AUTO|YES|NO", 0),
      DSP_BLOCK_BALANCING(this, "DSP_BLOCK_BALANCING", "UNUSED|Auto|DSP blocks|Logic ELements|Off|Simple 18-bit Multipliers|Simple Multipliers|Width 18-bit Multipliers", 1),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      MULTIPLIER_ROUNDING(this, "MULTIPLIER_ROUNDING", ROUNDING_VALUES, 0),
      MULTIPLIER_SATURATION(this, "MULTIPLIER_SATURATION", ROUNDING_VALUES, 0),
      ACCUMULATOR_ROUNDING(this, "ACCUMULATOR_ROUNDING", ROUNDING_VALUES, 0),
      ACCUMULATOR_SATURATION(this, "ACCUMULATOR_SATURATION", ROUNDING_VALUES, 0),
      PORT_MULT_IS_SATURATED(this, "PORT_MULT_IS_SATURATED", FLAG_PORT_VALUES, 0),
      PORT_ACCUM_IS_SATURATED(this, "PORT_ACCUM_IS_SATURATED", FLAG_PORT_VALUES, 0),
      INPUT_SOURCE_A(this, "INPUT_SOURCE_A", "DATAA|SCANA|VARIABLE|PREADDER", 0),
      INPUT_SOURCE_B(this, "INPUT_SOURCE_B", "DATAB|SCANB|VARIABLE|PREADDER|COEF|DATAC", 0),
      WIDTH_UPPER_DATA(this, "WIDTH_UPPER_DATA", 1),
      MULT_ROUND_REG(this, "MULT_ROUND_REG", CLOCK_VALUES, 1),
      MULT_ROUND_ACLR(this, "MULT_ROUND_ACLR", CLEAR_VALUES, 0),
      MULT_SATURATION_REG(this, "MULT_SATURATION_REG", CLOCK_VALUES, 1),
      MULT_SATURATION_ACLR(this, "MULT_SATURATION_ACLR", CLEAR_VALUES, 0),
      ACCUM_ROUND_REG(this, "ACCUM_ROUND_REG", CLOCK_VALUES, 1),
      ACCUM_ROUND_ACLR(this, "ACCUM_ROUND_ACLR", CLEAR_VALUES, 0),
      ACCUM_SATURATION_REG(this, "ACCUM_SATURATION_REG", CLOCK_VALUES, 1),
      ACCUM_SATURATION_ACLR(this, "ACCUM_SATURATION_ACLR", CLEAR_VALUES, 0),
      ACCUM_SLOAD_UPPER_DATA_REG(this, "ACCUM_SLOAD_UPPER_DATA_REG", CLOCK_VALUES, 1),
      ACCUM_SLOAD_UPPER_DATA_ACLR(this, "ACCUM_SLOAD_UPPER_DATA_ACLR", CLEAR_VALUES, 0),
      ACCUM_ROUND_PIPELINE_REG(this, "ACCUM_ROUND_PIPELINE_REG", CLOCK_VALUES, 1),
      ACCUM_ROUND_PIPELINE_ACLR(this, "ACCUM_ROUND_PIPELINE_ACLR", CLEAR_VALUES, 0),
      ACCUM_SATURATION_PIPELINE_REG(this, "ACCUM_SATURATION_PIPELINE_REG", CLOCK_VALUES, 1),
      ACCUM_SATURATION_PIPELINE_ACLR(this, "ACCUM_SATURATION_PIPELINE_ACLR", CLEAR_VALUES, 0),
      ACCUM_SLOAD_UPPER_DATA_PIPELINE_REG(this, "ACCUM_SLOAD_UPPER_DATA_PIPELINE_REG", CLOCK_VALUES, 1),
      ACCUM_SLOAD_UPPER_DATA_PIPELINE_ACLR(this, "ACCUM_SLOAD_UPPER_DATA_PIPELINE_ACLR", CLEAR_VALUES, 0),
      WIDTH_C(this, "WIDTH_C", 22),
      LOADCONST_VALUE(this, "LOADCONST_VALUE", 64),
      LOADCONST_CONTROL_REGISTER(this, "LOADCONST_CONTROL_REGISTER", CLOCK_VALUES, 1),
      LOADCONST_CONTROL_ACLR(this, "LOADCONST_CONTROL_ACLR", CLEAR_VALUES, 0),
      PREADDER_MODE(this, "PREADDER_MODE", "SIMPLE|COEF|INPUT|SQUARE|CONSTANT", 0),
      PREADDER_DIRECTION_0(this, "PREADDER_DIRECTION_0", DIRECTION_VALUES, 0),
      PREADDER_DIRECTION_1(this, "PREADDER_DIRECTION_1", DIRECTION_VALUES, 0),
      PREADDER_DIRECTION_2(this, "PREADDER_DIRECTION_2", DIRECTION_VALUES, 0),
      PREADDER_DIRECTION_3(this, "PREADDER_DIRECTION_3", DIRECTION_VALUES, 0),
      INPUT_REGISTER_C0(this, "INPUT_REGISTER_C0", CLOCK_VALUES, 1),
      INPUT_REGISTER_C1(this, "INPUT_REGISTER_C1", CLOCK_VALUES, 1),
      INPUT_REGISTER_C2(this, "INPUT_REGISTER_C2", CLOCK_VALUES, 1),
      INPUT_REGISTER_C3(this, "INPUT_REGISTER_C3", CLOCK_VALUES, 1),
      INPUT_ACLR_C0(this, "INPUT_ACLR_C0", CLEAR_VALUES, 0),
      INPUT_ACLR_C1(this, "INPUT_ACLR_C1", CLEAR_VALUES, 0),
      INPUT_ACLR_C2(this, "INPUT_ACLR_C2", CLEAR_VALUES, 0),
      INPUT_ACLR_C3(this, "INPUT_ACLR_C3", CLEAR_VALUES, 0),
      COEFSEL0_REGISTER(this, "COEFSEL0_REGISTER", CLOCK_VALUES, 1),
      COEFSEL1_REGISTER(this, "COEFSEL1_REGISTER", CLOCK_VALUES, 1),
      COEFSEL2_REGISTER(this, "COEFSEL2_REGISTER", CLOCK_VALUES, 1),
      COEFSEL3_REGISTER(this, "COEFSEL3_REGISTER", CLOCK_VALUES, 1),
      COEFSEL0_ACLR(this, "COEFSEL0_ACLR", CLEAR_VALUES, 0),
      COEFSEL1_ACLR(this, "COEFSEL1_ACLR", CLEAR_VALUES, 0),
      COEFSEL2_ACLR(this, "COEFSEL2_ACLR", CLEAR_VALUES, 0),
      COEFSEL3_ACLR(this, "COEFSEL3_ACLR", CLEAR_VALUES, 0),
      SYSTOLIC_DELAY1(this, "SYSTOLIC_DELAY1", CLOCK_VALUES, 0),
      SYSTOLIC_DELAY3(this, "SYSTOLIC_DELAY3", CLOCK_VALUES, 0),
      SYSTOLIC_ACLR1(this, "SYSTOLIC_ACLR1", CLEAR_VALUES, 0),
      SYSTOLIC_ACLR3(this, "SYSTOLIC_ACLR3", CLEAR_VALUES, 0),
      COEF0_0(this, "COEF0_0", 0),
      COEF0_1(this, "COEF0_1", 0),
      COEF0_2(this, "COEF0_2", 0),
      COEF0_3(this, "COEF0_3", 0),
      COEF0_4(this, "COEF0_4", 0),
      COEF0_5(this, "COEF0_5", 0),
      COEF0_6(this, "COEF0_6", 0),
      COEF0_7(this, "COEF0_7", 0),
      COEF1_0(this, "COEF1_0", 0),
      COEF1_1(this, "COEF1_1", 0),
      COEF1_2(this, "COEF1_2", 0),
      COEF1_3(this, "COEF1_3", 0),
      COEF1_4(this, "COEF1_4", 0),
      COEF1_5(this, "COEF1_5", 0),
      COEF1_6(this, "COEF1_6", 0),
      COEF1_7(this, "COEF1_7", 0),
      COEF2_0(this, "COEF2_0", 0),
      COEF2_1(this, "COEF2_1", 0),
      COEF2_2(this, "COEF2_2", 0),
      COEF2_3(this, "COEF2_3", 0),
      COEF2_4(this, "COEF2_4", 0),
      COEF2_5(this, "COEF2_5", 0),
      COEF2_6(this, "COEF2_6", 0),
      COEF2_7(this, "COEF2_7", 0),
      COEF3_0(this, "COEF3_0", 0),
      COEF3_1(this, "COEF3_1", 0),
      COEF3_2(this, "COEF3_2", 0),
      COEF3_3(this, "COEF3_3", 0),
      COEF3_4(this, "COEF3_4", 0),
      COEF3_5(this, "COEF3_5", 0),
      COEF3_6(this, "COEF3_6", 0),
      COEF3_7(this, "COEF3_7", 0),
      WIDTH_COEF(this, "WIDTH_COEF", 18),
      DOUBLE_ACCUM(this, "DOUBLE_ACCUM", "NO|YES", 0),
      PORT_ADDNSUB(this, "PORT_ADDNSUB", PORT_USAGE_VALUES, 2),
      PORT_SIGNA(this, "PORT_SIGNA", PORT_USAGE_VALUES, 2),
      PORT_SIGNB(this, "PORT_SIGNB", PORT_USAGE_VALUES, 2),
      dataa(this, "dataa", "WIDTH_A"),
      datab(this, "datab", "WIDTH_B"),
      addnsub(this, "addnsub", 0),
      accum_sload(this, "accum_sload", 0),
      signa(this, "signa", 0),
      signb(this, "signb", 0),
      clock0(this, "clock0", 0),
      clock1(this, "clock1", 0),
      clock2(this, "clock2", 0),
      clock3(this, "clock3", 0),
      ena0(this, "ena0", 0),
      ena1(this, "ena1", 0),
      ena2(this, "ena2", 0),
      ena3(this, "ena3", 0),
      aclr0(this, "aclr0", 0),
      aclr1(this, "aclr1", 0),
      aclr2(this, "aclr2", 0),
      aclr3(this, "aclr3", 0),
      accum_sload_upper_data(this, "accum_sload_upper_data", "WIDTH_UPPER_DATA"),
      mult_round(this, "mult_round", 0),
      mult_saturation(this, "mult_saturation", 0),
      accum_round(this, "accum_round", 0),
      accum_saturation(this, "accum_saturation", 0),
      scanina(this, "scanina", "WIDTH_A"),
      scaninb(this, "scaninb", "WIDTH_B"),
      sourcea(this, "sourcea", 0),
      sourceb(this, "sourceb", 0),
      coefsel0(this, "coefsel0", 3),
      coefsel1(this, "coefsel1", 3),
      coefsel2(this, "coefsel2", 3),
      coefsel3(this, "coefsel3", 3),
      datac(this, "datac", "WIDTH_C"),
      mult_is_saturated(this, "mult_is_saturated", 0),
      accum_is_saturated(this, "accum_is_saturated", 0),
      result(this, "result", "WIDTH_RESULT"),
      overflow(this, "overflow", 0),
      scanouta(this, "scanouta", "WIDTH_A"),
      scanoutb(this, "scanoutb", "WIDTH_B")
{
    // From here on the body adjusts what the initialiser list has already constructed; the
    // coefficient loop relies on the COEF parameters existing under their quoted names, COEF0_0 to
    // COEF3_7, 32 in all.
    DEVICE_FAMILY.set_as_inherit_only();
    // The coefficients (declared, not built) keep a negative value as given.
    for (int bank = 0; bank < 4; ++bank)
        for (int k = 0; k < 8; ++k)
            parameter_integer(("COEF" + std::to_string(bank) + "_" + std::to_string(k)).c_str())
                .set_accepts_negative_values();
    // The values below stand in for inputs that the user leaves open. Data inputs are zero, so an
    // unconnected operand contributes nothing to the product.
    dataa.set_default_port_value(0);
    datab.set_default_port_value(0);
    // Unlike the other mode controls, which default to 0, this one defaults to 1.
    addnsub.set_default_port_value(1);
    accum_sload.set_default_port_value(0);
    signa.set_default_port_value(0);
    signb.set_default_port_value(0);
    clock0.set_default_port_value(1);
    clock1.set_default_port_value(1);
    clock2.set_default_port_value(1);
    clock3.set_default_port_value(1);
    // An enable left open must read as 1, or the registers on that clock would never load.
    ena0.set_default_port_value(1);
    ena1.set_default_port_value(1);
    ena2.set_default_port_value(1);
    ena3.set_default_port_value(1);
    // An asynchronous clear left open must stay inactive, or its registers would be held at zero.
    aclr0.set_default_port_value(0);
    aclr1.set_default_port_value(0);
    aclr2.set_default_port_value(0);
    aclr3.set_default_port_value(0);
    accum_sload_upper_data.set_default_port_value(0);
    mult_round.set_default_port_value(0);
    mult_saturation.set_default_port_value(0);
    accum_round.set_default_port_value(0);
    accum_saturation.set_default_port_value(0);
    scanina.set_default_port_value(0);
    scaninb.set_default_port_value(0);
    sourcea.set_default_port_value(0);
    sourceb.set_default_port_value(0);
    set_vhdl_library("morvane_pm.morvane_pm_components", true);
    set_instance_basename("mult_accum");
}

// Copies the base class and then each parameter and port from its counterpart. A parameter or port
// added to the class needs a line here too: a member left out of a copy constructor's list is
// default-initialised rather than copied, or fails to compile if it has no default constructor.
// create_self_copy() does not go through this constructor.
TZL_MRVMULT_ACCUM::TZL_MRVMULT_ACCUM(const TZL_MRVMULT_ACCUM &other)
    : NBL_GENERATOR(other),
      WIDTH_A(other.WIDTH_A),
      WIDTH_B(other.WIDTH_B),
      WIDTH_RESULT(other.WIDTH_RESULT),
      NUMBER_OF_MULTIPLIERS(other.NUMBER_OF_MULTIPLIERS),
      INPUT_REG_A(other.INPUT_REG_A),
      INPUT_ACLR_A(other.INPUT_ACLR_A),
      INPUT_REG_B(other.INPUT_REG_B),
      INPUT_ACLR_B(other.INPUT_ACLR_B),
      ADDNSUB_REG(other.ADDNSUB_REG),
      ADDNSUB_ACLR(other.ADDNSUB_ACLR),
      ADDNSUB_PIPELINE_REG(other.ADDNSUB_PIPELINE_REG),
      ADDNSUB_PIPELINE_ACLR(other.ADDNSUB_PIPELINE_ACLR),
      MULTIPLIER1_DIRECTION(other.MULTIPLIER1_DIRECTION),
      MULTIPLIER3_DIRECTION(other.MULTIPLIER3_DIRECTION),
      ACCUM_DIRECTION(other.ACCUM_DIRECTION),
      ACCUM_SLOAD_REG(other.ACCUM_SLOAD_REG),
      ACCUM_SLOAD_ACLR(other.ACCUM_SLOAD_ACLR),
      ACCUM_SLOAD_PIPELINE_REG(other.ACCUM_SLOAD_PIPELINE_REG),
      ACCUM_SLOAD_PIPELINE_ACLR(other.ACCUM_SLOAD_PIPELINE_ACLR),
      REPRESENTATION_A(other.REPRESENTATION_A),
      SIGN_REG_A(other.SIGN_REG_A),
      SIGN_ACLR_A(other.SIGN_ACLR_A),
      SIGN_PIPELINE_REG_A(other.SIGN_PIPELINE_REG_A),
      SIGN_PIPELINE_ACLR_A(other.SIGN_PIPELINE_ACLR_A),
      SIGN_REG_B(other.SIGN_REG_B),
      SIGN_ACLR_B(other.SIGN_ACLR_B),
      REPRESENTATION_B(other.REPRESENTATION_B),
      SIGN_PIPELINE_REG_B(other.SIGN_PIPELINE_REG_B),
      SIGN_PIPELINE_ACLR_B(other.SIGN_PIPELINE_ACLR_B),
      MULTIPLIER_REG(other.MULTIPLIER_REG),
      MULTIPLIER_ACLR(other.MULTIPLIER_ACLR),
      OUTPUT_REG(other.OUTPUT_REG),
      OUTPUT_ACLR(other.OUTPUT_ACLR),
      EXTRA_MULTIPLIER_LATENCY(other.EXTRA_MULTIPLIER_LATENCY),
      EXTRA_ACCUMULATOR_LATENCY(other.EXTRA_ACCUMULATOR_LATENCY),
      DEDICATED_MULTIPLIER_CIRCUITRY(other.DEDICATED_MULTIPLIER_CIRCUITRY),
      DSP_BLOCK_BALANCING(other.DSP_BLOCK_BALANCING),
      DEVICE_FAMILY(other.DEVICE_FAMILY),
      MULTIPLIER_ROUNDING(other.MULTIPLIER_ROUNDING),
      MULTIPLIER_SATURATION(other.MULTIPLIER_SATURATION),
      ACCUMULATOR_ROUNDING(other.ACCUMULATOR_ROUNDING),
      ACCUMULATOR_SATURATION(other.ACCUMULATOR_SATURATION),
      PORT_MULT_IS_SATURATED(other.PORT_MULT_IS_SATURATED),
      PORT_ACCUM_IS_SATURATED(other.PORT_ACCUM_IS_SATURATED),
      INPUT_SOURCE_A(other.INPUT_SOURCE_A),
      INPUT_SOURCE_B(other.INPUT_SOURCE_B),
      WIDTH_UPPER_DATA(other.WIDTH_UPPER_DATA),
      MULT_ROUND_REG(other.MULT_ROUND_REG),
      MULT_ROUND_ACLR(other.MULT_ROUND_ACLR),
      MULT_SATURATION_REG(other.MULT_SATURATION_REG),
      MULT_SATURATION_ACLR(other.MULT_SATURATION_ACLR),
      ACCUM_ROUND_REG(other.ACCUM_ROUND_REG),
      ACCUM_ROUND_ACLR(other.ACCUM_ROUND_ACLR),
      ACCUM_SATURATION_REG(other.ACCUM_SATURATION_REG),
      ACCUM_SATURATION_ACLR(other.ACCUM_SATURATION_ACLR),
      ACCUM_SLOAD_UPPER_DATA_REG(other.ACCUM_SLOAD_UPPER_DATA_REG),
      ACCUM_SLOAD_UPPER_DATA_ACLR(other.ACCUM_SLOAD_UPPER_DATA_ACLR),
      ACCUM_ROUND_PIPELINE_REG(other.ACCUM_ROUND_PIPELINE_REG),
      ACCUM_ROUND_PIPELINE_ACLR(other.ACCUM_ROUND_PIPELINE_ACLR),
      ACCUM_SATURATION_PIPELINE_REG(other.ACCUM_SATURATION_PIPELINE_REG),
      ACCUM_SATURATION_PIPELINE_ACLR(other.ACCUM_SATURATION_PIPELINE_ACLR),
      ACCUM_SLOAD_UPPER_DATA_PIPELINE_REG(other.ACCUM_SLOAD_UPPER_DATA_PIPELINE_REG),
      ACCUM_SLOAD_UPPER_DATA_PIPELINE_ACLR(other.ACCUM_SLOAD_UPPER_DATA_PIPELINE_ACLR),
      WIDTH_C(other.WIDTH_C),
      LOADCONST_VALUE(other.LOADCONST_VALUE),
      LOADCONST_CONTROL_REGISTER(other.LOADCONST_CONTROL_REGISTER),
      LOADCONST_CONTROL_ACLR(other.LOADCONST_CONTROL_ACLR),
      PREADDER_MODE(other.PREADDER_MODE),
      PREADDER_DIRECTION_0(other.PREADDER_DIRECTION_0),
      PREADDER_DIRECTION_1(other.PREADDER_DIRECTION_1),
      PREADDER_DIRECTION_2(other.PREADDER_DIRECTION_2),
      PREADDER_DIRECTION_3(other.PREADDER_DIRECTION_3),
      INPUT_REGISTER_C0(other.INPUT_REGISTER_C0),
      INPUT_REGISTER_C1(other.INPUT_REGISTER_C1),
      INPUT_REGISTER_C2(other.INPUT_REGISTER_C2),
      INPUT_REGISTER_C3(other.INPUT_REGISTER_C3),
      INPUT_ACLR_C0(other.INPUT_ACLR_C0),
      INPUT_ACLR_C1(other.INPUT_ACLR_C1),
      INPUT_ACLR_C2(other.INPUT_ACLR_C2),
      INPUT_ACLR_C3(other.INPUT_ACLR_C3),
      COEFSEL0_REGISTER(other.COEFSEL0_REGISTER),
      COEFSEL1_REGISTER(other.COEFSEL1_REGISTER),
      COEFSEL2_REGISTER(other.COEFSEL2_REGISTER),
      COEFSEL3_REGISTER(other.COEFSEL3_REGISTER),
      COEFSEL0_ACLR(other.COEFSEL0_ACLR),
      COEFSEL1_ACLR(other.COEFSEL1_ACLR),
      COEFSEL2_ACLR(other.COEFSEL2_ACLR),
      COEFSEL3_ACLR(other.COEFSEL3_ACLR),
      SYSTOLIC_DELAY1(other.SYSTOLIC_DELAY1),
      SYSTOLIC_DELAY3(other.SYSTOLIC_DELAY3),
      SYSTOLIC_ACLR1(other.SYSTOLIC_ACLR1),
      SYSTOLIC_ACLR3(other.SYSTOLIC_ACLR3),
      COEF0_0(other.COEF0_0),
      COEF0_1(other.COEF0_1),
      COEF0_2(other.COEF0_2),
      COEF0_3(other.COEF0_3),
      COEF0_4(other.COEF0_4),
      COEF0_5(other.COEF0_5),
      COEF0_6(other.COEF0_6),
      COEF0_7(other.COEF0_7),
      COEF1_0(other.COEF1_0),
      COEF1_1(other.COEF1_1),
      COEF1_2(other.COEF1_2),
      COEF1_3(other.COEF1_3),
      COEF1_4(other.COEF1_4),
      COEF1_5(other.COEF1_5),
      COEF1_6(other.COEF1_6),
      COEF1_7(other.COEF1_7),
      COEF2_0(other.COEF2_0),
      COEF2_1(other.COEF2_1),
      COEF2_2(other.COEF2_2),
      COEF2_3(other.COEF2_3),
      COEF2_4(other.COEF2_4),
      COEF2_5(other.COEF2_5),
      COEF2_6(other.COEF2_6),
      COEF2_7(other.COEF2_7),
      COEF3_0(other.COEF3_0),
      COEF3_1(other.COEF3_1),
      COEF3_2(other.COEF3_2),
      COEF3_3(other.COEF3_3),
      COEF3_4(other.COEF3_4),
      COEF3_5(other.COEF3_5),
      COEF3_6(other.COEF3_6),
      COEF3_7(other.COEF3_7),
      WIDTH_COEF(other.WIDTH_COEF),
      DOUBLE_ACCUM(other.DOUBLE_ACCUM),
      PORT_ADDNSUB(other.PORT_ADDNSUB),
      PORT_SIGNA(other.PORT_SIGNA),
      PORT_SIGNB(other.PORT_SIGNB),
      dataa(other.dataa),
      datab(other.datab),
      addnsub(other.addnsub),
      accum_sload(other.accum_sload),
      signa(other.signa),
      signb(other.signb),
      clock0(other.clock0),
      clock1(other.clock1),
      clock2(other.clock2),
      clock3(other.clock3),
      ena0(other.ena0),
      ena1(other.ena1),
      ena2(other.ena2),
      ena3(other.ena3),
      aclr0(other.aclr0),
      aclr1(other.aclr1),
      aclr2(other.aclr2),
      aclr3(other.aclr3),
      accum_sload_upper_data(other.accum_sload_upper_data),
      mult_round(other.mult_round),
      mult_saturation(other.mult_saturation),
      accum_round(other.accum_round),
      accum_saturation(other.accum_saturation),
      scanina(other.scanina),
      scaninb(other.scaninb),
      sourcea(other.sourcea),
      sourceb(other.sourceb),
      coefsel0(other.coefsel0),
      coefsel1(other.coefsel1),
      coefsel2(other.coefsel2),
      coefsel3(other.coefsel3),
      datac(other.datac),
      mult_is_saturated(other.mult_is_saturated),
      accum_is_saturated(other.accum_is_saturated),
      result(other.result),
      overflow(other.overflow),
      scanouta(other.scanouta),
      scanoutb(other.scanoutb)
{
}

TZL_MRVMULT_ACCUM::~TZL_MRVMULT_ACCUM() = default;

// Makes a fresh instance under the given parent as one slice of an array, identified by index and
// name. Despite the function's name, this object's own parameter values are not handed to the new
// one.
void TZL_MRVMULT_ACCUM::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    // A null parameter list with count 0 means that no settings are passed. The pointer is neither
    // returned nor deleted in this function, so the object's lifetime is left to the parent it was
    // given to.
    TZL_MRVMULT_ACCUM *copy = new TZL_MRVMULT_ACCUM(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

// Forwards to the free function so that asking an instance and asking the library give the same
// entries.
void TZL_MRVMULT_ACCUM::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvmult_accum_version(versions); }

// Builds one throwaway instance of each generator type this one may use below it and passes it to
// tell_inheritable(), since what can be inherited is asked of an object and not of a type. A newly
// used sub-generator type belongs in this list.
void TZL_MRVMULT_ACCUM::get_inheritable()
{
    // They are created without parent or parameters, so they stay outside the generator tree. The
    // unique_ptr array frees them on return, even if a later construction throws, so
    // tell_inheritable() must not keep a reference to what it is shown.
    std::unique_ptr<NBL_GENERATOR> temporaries[] = {
        std::unique_ptr<NBL_GENERATOR>(new TZL_MRV_DED_MULT_Y(nullptr, nullptr, 0)),
        std::unique_ptr<NBL_GENERATOR>(new TZL_MRV_MAC_MULT(nullptr, nullptr, 0)),
        std::unique_ptr<NBL_GENERATOR>(new TZL_MRV_MAC_OUT(nullptr, nullptr, 0)),
        std::unique_ptr<NBL_GENERATOR>(new TZL_MRV_ZACCUM(nullptr, nullptr, 0)),
        std::unique_ptr<NBL_GENERATOR>(new TZL_MRVMULT_ADD(nullptr, nullptr, 0)),
        std::unique_ptr<NBL_GENERATOR>(new TZL_DFFPIPE(nullptr, nullptr, 0)),
        std::unique_ptr<NBL_GENERATOR>(new TZL_KORVEL_MAC_MULT(nullptr, nullptr, 0)),
        std::unique_ptr<NBL_GENERATOR>(new TZL_KORVEL_MAC_OUT(nullptr, nullptr, 0)),
    };
    for (auto &temporary : temporaries)
        tell_inheritable(*temporary);
}

// Uses the same family query as morvane_mult_add_supported(); the two have to change together, or
// the declaration would disagree with what callers are told is supported.
void TZL_MRVMULT_ACCUM::customize_declaration_from_parameters()
{
    if (get_device_info()->family_has_morvane_mult_add_flow())
        set_mhdl_not_supported();
}

bool TZL_MRVMULT_ACCUM::morvane_mult_add_supported() const
{
    return get_device_info()->family_has_morvane_mult_add_flow();
}

// --- source translations ---------------------------------------------------

std::string TZL_MRVMULT_ACCUM::clock_translate(const std::string &source)
{
    // CLOCK2 gives "2"; UNREGISTERED or an unknown name gives "unused". clock_revert_translate()
    // undoes this.
    int i = match(source, CLOCKS);
    return i < 0 ? "unused" : *DIGITS[i];
}

std::string TZL_MRVMULT_ACCUM::clear_translate(const std::string &source)
{
    // ACLR3 gives "3" and a name outside the table gives "unused", the same fallback word as for
    // clocks.
    int i = match(source, CLEARS);
    return i < 0 ? "unused" : *DIGITS[i];
}

// Gives the a_N form instead of the bare digit: CLOCK1 becomes "a_1". Here the fallback for a
// missing clock is "NONE", whereas the clear version below says "unused", so the two cannot be
// swapped for each other.
std::string TZL_MRVMULT_ACCUM::clock_translate_s(const std::string &source)
{
    int i = match(source, CLOCKS);
    return i < 0 ? "NONE" : ATOM_NAMES[i];
}

std::string TZL_MRVMULT_ACCUM::clear_translate_s(const std::string &source)
{
    // ACLR1 becomes "a_1". The result carries no hint whether it came from a clock or a clear, so
    // the caller has to keep track of that.
    int i = match(source, CLEARS);
    return i < 0 ? "unused" : ATOM_NAMES[i];
}

// The numeric form has no value of its own for "no clock": CLOCK3 and UNREGISTERED both give 3. A
// caller that must tell them apart has to test for UNREGISTERED first, as pipeline_clock() does.
int TZL_MRVMULT_ACCUM::clock_translate_n(const std::string &source)
{
    int i = match(source, CLOCKS);
    return i < 0 ? 3 : i;
}

// As with the clocks, 3 stands both for ACLR3 and for a name that is not in the table.
int TZL_MRVMULT_ACCUM::clear_translate_n(const std::string &source)
{
    int i = match(source, CLEARS);
    return i < 0 ? 3 : i;
}

// Inverse of clock_translate(): "2" gives CLOCK2, and "unused", like other text that is not a
// digit from 0 to 3, gives UNREGISTERED.
std::string TZL_MRVMULT_ACCUM::clock_revert_translate(std::string number)
{
    int i = match(number, DIGITS);
    return i < 0 ? s_no_clock : *CLOCKS[i];
}

// There is no clear name meaning "none", so text other than the four digits yields an empty
// string. legal_clear_source() rejects that result, whereas the clock version's fallback passes
// legal_clock_source().
std::string TZL_MRVMULT_ACCUM::clear_revert_translate(std::string number)
{
    int i = match(number, DIGITS);
    return i < 0 ? std::string() : *CLEARS[i];
}

// Takes the digit form on to the a_N form: "1" becomes "a_1". For a clock, clock_translate()
// followed by this ends in "unused" when there is no register, not in the "NONE" that
// clock_translate_s() gives.
std::string TZL_MRVMULT_ACCUM::convert_to_string(const std::string &number)
{
    int i = match(number, DIGITS);
    return i < 0 ? "unused" : ATOM_NAMES[i];
}

int TZL_MRVMULT_ACCUM::legal_clock_source(const std::string &source)
{
    // UNREGISTERED needs its own test because CLOCKS leaves it out.
    return match(source, CLOCKS) >= 0 || nbl_equal_nocase(source, s_no_clock) ? 1 : 0;
}

// Stricter than the clock test: UNREGISTERED is refused here.
int TZL_MRVMULT_ACCUM::legal_clear_source(const std::string &source) { return match(source, CLEARS) >= 0 ? 1 : 0; }

// --- parameter queries and mapping predicates --------------------------------

int TZL_MRVMULT_ACCUM::width_a() { return WIDTH_A.get_value(true); }
int TZL_MRVMULT_ACCUM::width_b() { return WIDTH_B.get_value(true); }
int TZL_MRVMULT_ACCUM::width_result() { return WIDTH_RESULT.get_value(true); }

// Comparison ignores letter case, and the predicates rely on that: "logic elements" has to match
// the value spelled "Logic ELements" in the constructor's list, and "auto" has to match "Auto".
bool TZL_MRVMULT_ACCUM::is_text(NBL_PARAMETER_STRING &parameter, const char *text)
{
    return nbl_equal_nocase(parameter.get_value(true), text);
}

bool TZL_MRVMULT_ACCUM::korveliii() { return get_device_info()->family_dsp_korveliii(); }
// The wider of the two family tests: it also holds wherever korveliii() does. Code meant for the
// other Brellin families alone must exclude korveliii() itself.
bool TZL_MRVMULT_ACCUM::brellin() { return get_device_info()->family_brellin() || korveliii(); }

int TZL_MRVMULT_ACCUM::wys_width_a() { return width_a(); }
int TZL_MRVMULT_ACCUM::wys_width_b() { return width_b(); }
int TZL_MRVMULT_ACCUM::wys_width_upper_data() { return WIDTH_UPPER_DATA.get_value(true); }

// The accumulator takes the full product unless the result is narrower. With 18 by 18 operands the
// product has 36 bits: a 48-bit result gives 36, a 32-bit result gives 32.
int TZL_MRVMULT_ACCUM::actual_accumulator_input_width() { return min(width_a() + width_b(), width_result()); }

// One operand over the threshold, or extra multiplier latency, is enough. For 18 by 18 with
// latency 0 this is 0; 19 by 18, or latency 1, gives 1. one_atom_case() requires the opposite of
// these conditions, so keep both in step.
int TZL_MRVMULT_ACCUM::need_external_mult()
{
    return width_a() > s_accumulator_threshold || width_b() > s_accumulator_threshold ||
                   EXTRA_MULTIPLIER_LATENCY.get_value(true) > 0
               ? 1
               : 0;
}

// Sixteen bits above the product is the full accumulator width. With 18 by 18 operands that is 52:
// a 40-bit result with overflow connected gives 1, while a 52-bit result gives 0.
int TZL_MRVMULT_ACCUM::external_overflow_emulation()
{
    return overflow.is_used() && width_result() < width_a() + width_b() + 16 ? 1 : 0;
}

// Starts from the full width, capped at 36, and takes off the bits by which the result falls short
// of full width. With 18 by 18 operands the full width is 52, so a 40-bit result gives 36 - (52 -
// 40) = 24, and 52 bits or more give 36. With 8 by 8 operands the full width is 32, under the cap,
// so a 20-bit result gives simply 20. The answer is positive only while the result is wider than
// the full width minus 36.
int TZL_MRVMULT_ACCUM::max_upper_data_width()
{
    int full = width_a() + width_b() + 16;
    int widest = min(full, 36);
    int r = width_result();
    return r >= full ? widest : widest - (full - r);
}

int TZL_MRVMULT_ACCUM::pipeline_clock()
{
    // Tested first because clock_translate_n() would answer 3 for UNREGISTERED. The 0 returned
    // here is also what CLOCK0 gives, so the number alone does not say that a pipeline register
    // exists.
    if (is_text(MULTIPLIER_REG, "UNREGISTERED"))
        return 0;
    return clock_translate_n(MULTIPLIER_REG.get_value(true));
}

int TZL_MRVMULT_ACCUM::pipeline_clear()
{
    // Without a multiplier register there is nothing to clear, so the clear parameter is ignored
    // and 0 is returned. With a register clocked by CLOCK1 and a clear of ACLR2 the answer is 2.
    if (is_text(MULTIPLIER_ACLR, "UNREGISTERED") || is_text(MULTIPLIER_REG, "UNREGISTERED"))
        return 0;
    return clear_translate_n(MULTIPLIER_ACLR.get_value(true));
}

// The usage parameter decides first, and the port's connection is consulted only under
// PORT_CONNECTIVITY. The three helpers below pair each control with its own parameter.
bool TZL_MRVMULT_ACCUM::used_control(NBL_PARAMETER_STRING &usage, NBL_PORT &port)
{
    return is_text(usage, "PORT_USED") || (is_text(usage, "PORT_CONNECTIVITY") && port.is_used());
}

bool TZL_MRVMULT_ACCUM::used_addnsub() { return used_control(PORT_ADDNSUB, addnsub); }
bool TZL_MRVMULT_ACCUM::used_signa() { return used_control(PORT_SIGNA, signa); }
bool TZL_MRVMULT_ACCUM::used_signb() { return used_control(PORT_SIGNB, signb); }

// The user's DEDICATED_MULTIPLIER_CIRCUITRY choice counts only under the balancing modes auto, off
// and logic elements. The other modes override it: "DSP blocks" together with NO still yields
// "yes". Use this rather than the raw parameter when deciding on hardware.
std::string TZL_MRVMULT_ACCUM::modified_use_ded()
{
    if (is_text(DSP_BLOCK_BALANCING, "auto") || is_text(DSP_BLOCK_BALANCING, "off") ||
        is_text(DSP_BLOCK_BALANCING, "logic elements"))
        return DEDICATED_MULTIPLIER_CIRCUITRY.get_value(true);
    return "yes";
}

// AUTO counts as a wish for the block, so only an effective NO, or a family without DSP blocks,
// gives 0.
int TZL_MRVMULT_ACCUM::use_dsp_block()
{
    std::string ded = modified_use_ded();
    return (nbl_equal_nocase(ded, "yes") || nbl_equal_nocase(ded, "auto")) &&
                   get_device_info()->family_has_dsp_block()
               ? 1
               : 0;
}

// Tells whether a connected port rules out the Korveliii DSP block. For other families it is
// false, which means the question does not apply and not that the block can be used.
bool TZL_MRVMULT_ACCUM::use_illegal_gorsk_dsp_ports()
{
    if (!korveliii())
        return false;
    // One of these ports in use is enough to rule the block out.
    if (accum_sload_upper_data.is_used() || sourcea.is_used() || sourceb.is_used() || mult_round.is_used() ||
        mult_saturation.is_used() || addnsub.is_used() || accum_round.is_used() || mult_is_saturated.is_used())
        return true;
    // The scan ports are judged in pairs. One alone is accepted, and so is a chain through a
    // single operand, scanina with scanouta or scaninb with scanoutb. Every pair that mixes A and
    // B is refused, so using three or more scan ports is refused as well.
    return (scanina.is_used() && scaninb.is_used()) || (scanouta.is_used() && scanoutb.is_used()) ||
           (scanina.is_used() && scanoutb.is_used()) || (scanouta.is_used() && scaninb.is_used());
}

// The parameter counterpart of the port test. Rounding or saturation set to VARIABLE is refused
// just like YES, because the test is for "not NO". An addnsub declared PORT_USED is caught here
// even if the port itself is open.
bool TZL_MRVMULT_ACCUM::use_illegal_gorsk_dsp_param()
{
    return korveliii() && (used_addnsub() || !is_text(MULTIPLIER_ROUNDING, "NO") ||
                           !is_text(MULTIPLIER_SATURATION, "NO") || !is_text(PORT_MULT_IS_SATURATED, "UNUSED"));
}

// This checks family, user choice, ports and parameters but not the result width. A true answer
// can therefore coincide with gorsk_dsp_switch_les(), which is why several callers test both.
bool TZL_MRVMULT_ACCUM::use_gorsk_dsp()
{
    return korveliii() && use_dsp_block() != 0 && !use_illegal_gorsk_dsp_ports() && !use_illegal_gorsk_dsp_param();
}

// True when dedicated circuitry is wanted on Korveliii but the configuration does not fit the
// block. The block offers 8 bits above the product: with 18 by 18 operands a 44-bit result fits
// and a 45-bit one does not. When use_gorsk_dsp() already holds, the width is the only condition
// left that can make this true.
bool TZL_MRVMULT_ACCUM::gorsk_dsp_switch_les()
{
    if (!korveliii())
        return false;
    std::string ded = modified_use_ded();
    if (!nbl_equal_nocase(ded, "auto") && !nbl_equal_nocase(ded, "yes"))
        return false;
    return use_illegal_gorsk_dsp_ports() || use_illegal_gorsk_dsp_param() ||
           width_result() > width_a() + width_b() + 8;
}

bool TZL_MRVMULT_ACCUM::switch_input()
{
    // Holds when the B scan output is used and the A output is not. Connecting scanouta turns it
    // off, even with scanoutb still in use.
    return korveliii() && !scanouta.is_used() && scanoutb.is_used() && use_dsp_block() != 0;
}

// Saturation may be YES or VARIABLE, but rounding has to be exactly NO; variable rounding turns
// the extension off.
bool TZL_MRVMULT_ACCUM::sign_extend_to_18()
{
    return use_gorsk_dsp() && !is_text(ACCUMULATOR_SATURATION, "NO") && is_text(ACCUMULATOR_ROUNDING, "NO");
}

// Decides whether accumulation must happen outside the DSP block. The headroom above the product
// depends on the path: 8 bits in the Korveliii block, 16 elsewhere. With 18 by 18 operands off the
// Korveliii block, a 52-bit result stays inside and a 53-bit one goes outside.
int TZL_MRVMULT_ACCUM::need_external_accumulator()
{
    int extra = EXTRA_ACCUMULATOR_LATENCY.get_value(true);
    // Inside the Korveliii block accumulator rounding also forces an external accumulator, and
    // VARIABLE counts as rounding. On the other path below, rounding plays no part.
    if (use_gorsk_dsp() && !gorsk_dsp_switch_les())
        return !is_text(ACCUMULATOR_ROUNDING, "NO") || extra > 0 || width_result() > width_a() + width_b() + 8 ? 1
                                                                                                                 : 0;
    return extra > 0 || width_result() > width_a() + width_b() + 16 ? 1 : 0;
}

// Multiplier and accumulator both fit without external help: the operands are within the
// threshold, no extra multiplier latency is asked for, and need_external_accumulator() agrees,
// which also covers accumulator latency and result width.
int TZL_MRVMULT_ACCUM::one_atom_case()
{
    return width_a() <= s_accumulator_threshold && width_b() <= s_accumulator_threshold &&
                   EXTRA_MULTIPLIER_LATENCY.get_value(true) <= 0 && need_external_accumulator() == 0
               ? 1
               : 0;
}

// On Korveliii this is false in every case: with a DSP block wanted, either use_gorsk_dsp() holds,
// or a forbidden port or parameter makes gorsk_dsp_switch_les() hold. On the other families it
// comes down to the operand threshold, zero multiplier latency and at most 16 bits above the
// product.
bool TZL_MRVMULT_ACCUM::use_internal_accumulator()
{
    return use_dsp_block() != 0 && !use_gorsk_dsp() && !gorsk_dsp_switch_les() &&
           EXTRA_MULTIPLIER_LATENCY.get_value(true) == 0 && width_a() <= s_accumulator_threshold &&
           width_b() <= s_accumulator_threshold && width_result() <= width_a() + width_b() + 16;
}

bool TZL_MRVMULT_ACCUM::use_full_mac()
{
    // A configuration that fits the Korveliii block is left out; a Korveliii one that had to
    // switch away can still qualify, since brellin() includes that family.
    if (!brellin() || (use_gorsk_dsp() && !gorsk_dsp_switch_les()))
        return false;
    // One sign of saturation is enough, whether a status parameter, a mode of YES or a connected
    // control. VARIABLE on its own does not count here; it takes effect through the connected
    // control port.
    return is_text(PORT_MULT_IS_SATURATED, "USED") || is_text(PORT_ACCUM_IS_SATURATED, "USED") ||
           is_text(MULTIPLIER_SATURATION, "YES") || mult_saturation.is_used() ||
           is_text(ACCUMULATOR_SATURATION, "YES") || accum_saturation.is_used();
}

// Picks the accumulator output width, with the order of the tests deciding between overlapping
// cases: the full MAC comes first, then the paths with 16 extra bits, then the Korveliii block.
int TZL_MRVMULT_ACCUM::get_dataout_width()
{
    // A fixed width, whatever the operands: 18 + 18 + 16 = 52, the same figure that full-size
    // operands give on the ordinary path.
    if (use_full_mac())
        return 52;
    if (!korveliii() || use_dsp_block() == 0)
        return width_a() + width_b() + 16;
    // A forbidden port or parameter means the Korveliii block is not used, so the general headroom
    // of 16 bits applies instead of 8.
    if (use_illegal_gorsk_dsp_ports() || use_illegal_gorsk_dsp_param())
        return width_a() + width_b() + 16;
    // Both operands count as 18 bits wide in this case, matching sign_extend_to_18(), so the width
    // is 18 + 18 + 8 = 44 even for smaller inputs. With 10 by 10 operands it is 44 here but 28 on
    // the last line.
    if (is_text(ACCUMULATOR_SATURATION, "YES") && is_text(ACCUMULATOR_ROUNDING, "NO"))
        return 44;
    return width_a() + width_b() + 8;
}
