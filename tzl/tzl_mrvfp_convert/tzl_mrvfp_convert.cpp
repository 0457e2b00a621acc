// Floating-point converter: declaration, rule check, refusal of the shapes
// the conversions cannot build, dispatch on OPERATION, sub-generators told
// for inheritance, and the version entry of the plug-in.
#include "tzl_mrvfp_convert.h"

#include <cstdint>

#include "less_c_string.h"
#include "nbl_post_error.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_decode.h"
#include "tzl_lpm_divide.h"
#include "tzl_lpm_mux.h"
#include "tzl_mrvbarrel_shift.h"
#include "tzl_mrvfp_convert_shape.h"
#include "tzl_mrvfp_version.h"
#include "tzl_mrvpriority_encoder.h"
#include "tzl_mrvsyncram.h"
#include "tzl_util_nbl.h"

// C linkage gives the symbol its plain name, so a loader can look it up in the plug-in. Each pair
// holds the name of a generator or library and the function that reports its version;
// get_inheritable below announces four of these generators.
extern "C" void get_tzl_mrvfp_convert_version(NBL_VERSION_MAP &versions)
{
    tzl_mrvfp_enter_version(versions, "tzl_mrvfp_convert",
                            {{"tzl_mrvbarrel_shift", get_tzl_mrvbarrel_shift_version},
                             {"tzl_mrvpriority_encoder", get_tzl_mrvpriority_encoder_version},
                             {"tzl_mrvsyncram", get_tzl_mrvsyncram_version},
                             {"tzl_lpm_add_sub", get_tzl_lpm_add_sub_version},
                             {"tzl_lpm_compare", get_tzl_lpm_compare_version},
                             {"tzl_lpm_decode", get_tzl_lpm_decode_version},
                             {"tzl_lpm_divide", get_tzl_lpm_divide_version},
                             {"tzl_lpm_mux", get_tzl_lpm_mux_version},
                             {"tzl_nbl", get_tzl_nbl_version},
                             {"tzl_util_nbl", get_tzl_util_nbl_version}});
}

// The default widths describe a valid conversion between a 32-bit integer and single precision, 8
// + 23 + 1 = 32. perform_error_check also looks at widths that the chosen operation does not use,
// so callers that leave those alone depend on these defaults passing. Members are initialized in
// the order of their declaration in the class, not in the order of this list.
TZL_MRVFP_CONVERT::TZL_MRVFP_CONVERT(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_convert", parameters, count),
      WIDTH_EXP_INPUT(this, "WIDTH_EXP_INPUT", 8),
      WIDTH_MAN_INPUT(this, "WIDTH_MAN_INPUT", 23),
      WIDTH_EXP_OUTPUT(this, "WIDTH_EXP_OUTPUT", 8),
      WIDTH_MAN_OUTPUT(this, "WIDTH_MAN_OUTPUT", 23),
      WIDTH_INT(this, "WIDTH_INT", 32),
      WIDTH_DATA(this, "WIDTH_DATA", 32),
      WIDTH_RESULT(this, "WIDTH_RESULT", 32),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      ROUNDING(this, "ROUNDING", "TO_NEAREST", 0),
      OPERATION(this, "OPERATION", "INT2FLOAT|FLOAT2INT|FLOAT2FLOAT|FLOAT2FIXED|FIXED2FLOAT", 0),
      clock(this, "clock"),
      clk_en(this, "clk_en"),
      aclr(this, "aclr"),
      dataa(this, "dataa", "WIDTH_DATA", ""),
      result(this, "result", "WIDTH_RESULT", ""),
      overflow(this, "overflow"),
      underflow(this, "underflow"),
      nan(this, "nan")
{
    set_instance_basename("mrvfp_convert");
    // Without a clk_en or aclr connection the unit then runs enabled and is not cleared.
    clk_en.set_default_port_value(1);
    aclr.set_default_port_value(0);
}

// Copies member by member. A parameter or port added to the class has to be added here too,
// because a member missing from the list is default-constructed, not copied.
TZL_MRVFP_CONVERT::TZL_MRVFP_CONVERT(const TZL_MRVFP_CONVERT &other)
    : NBL_GENERATOR(other), WIDTH_EXP_INPUT(other.WIDTH_EXP_INPUT), WIDTH_MAN_INPUT(other.WIDTH_MAN_INPUT),
      WIDTH_EXP_OUTPUT(other.WIDTH_EXP_OUTPUT), WIDTH_MAN_OUTPUT(other.WIDTH_MAN_OUTPUT), WIDTH_INT(other.WIDTH_INT),
      WIDTH_DATA(other.WIDTH_DATA), WIDTH_RESULT(other.WIDTH_RESULT), DEVICE_FAMILY(other.DEVICE_FAMILY),
      ROUNDING(other.ROUNDING), OPERATION(other.OPERATION), clock(other.clock), clk_en(other.clk_en),
      aclr(other.aclr), dataa(other.dataa), result(other.result), overflow(other.overflow),
      underflow(other.underflow), nan(other.nan)
{
}

TZL_MRVFP_CONVERT::~TZL_MRVFP_CONVERT() = default;

// The copy comes from the ordinary constructor, not the copy constructor, so this object's
// parameter values are not carried over. Parent, index and name then place it.
void TZL_MRVFP_CONVERT::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVFP_CONVERT *copy = new TZL_MRVFP_CONVERT(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

// Shares the plug-in's entry, so both routes report the same versions.
void TZL_MRVFP_CONVERT::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvfp_convert_version(versions); }

// Builds parentless sub-generators without parameters just to announce them. They are locals of
// the whole function, so the earlier ones still exist while the later ones are told.
void TZL_MRVFP_CONVERT::get_inheritable()
{
    // Told in this order and destroyed in reverse.
    TZL_MRVBARREL_SHIFT shifter(nullptr, nullptr, 0);
    tell_inheritable(shifter);
    TZL_MRVPRIORITY_ENCODER encoder(nullptr, nullptr, 0);
    tell_inheritable(encoder);
    TZL_LPM_ADD_SUB adder(nullptr, nullptr, 0);
    tell_inheritable(adder);
    TZL_LPM_COMPARE comparator(nullptr, nullptr, 0);
    tell_inheritable(comparator);
}

// Multiplies as unsigned so that an overflow wraps where signed arithmetic would be undefined:
// power(2, 8) is 256 and power(2, 32) is 0. A zero or negative exponent gives 1.
int TZL_MRVFP_CONVERT::power(int base, int exponent)
{
    std::uint32_t value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= static_cast<std::uint32_t>(base);
    return static_cast<int>(value);
}

namespace {

// rtl_body dispatches on the index in this table, so the order is fixed: 0 is INT2FLOAT and 4 is
// FIXED2FLOAT.
const char *const OPERATIONS[] = {"INT2FLOAT", "FLOAT2INT", "FLOAT2FLOAT", "FLOAT2FIXED", "FIXED2FLOAT"};

}  // namespace

// Posts a message for each broken rule instead of stopping at the first, so a user sees them
// together, and returns false if there was one. buildable depends on the limits kept here.
bool TZL_MRVFP_CONVERT::perform_error_check()
{
    const int ei = WIDTH_EXP_INPUT.get_value(true);
    const int mi = WIDTH_MAN_INPUT.get_value(true);
    const int eo = WIDTH_EXP_OUTPUT.get_value(true);
    const int mo = WIDTH_MAN_OUTPUT.get_value(true);
    const int wi = WIDTH_INT.get_value(true);
    const int wd = WIDTH_DATA.get_value(true);
    const int wr = WIDTH_RESULT.get_value(true);
    const std::string operation = OPERATION.get_value(true);
    const std::string rounding = ROUNDING.get_value(true);
    auto is = [&](const char *keyword) { return nbl_equal_nocase(operation, keyword); };
    const bool int2float = is("INT2FLOAT"), float2int = is("FLOAT2INT"), float2float = is("FLOAT2FLOAT");
    const bool float2fixed = is("FLOAT2FIXED"), fixed2float = is("FIXED2FLOAT");
    // Single precision is the one input format allowed below 11 exponent bits or 31 mantissa bits,
    // so the two minimum checks further down make an exception for it.
    const bool single_in = ei == 8 && mi == 23;
    // The sums in 64 bits: the widths may be anything a user typed.
    const long long float_in = static_cast<long long>(ei) + mi + 1;
    const long long float_out = static_cast<long long>(eo) + mo + 1;
    bool passed = true;
    auto error = [&](const char *literal, auto... args) {
        nbl_post_error(*this, literal, args...);
        passed = false;
    };
    const char *const precision =
        "In the mrvfp_convert paramodule in the FLOAT2FLOAT operation mode, similiar precision format conversion is "
        "not supported/ETZL_MRVFP_CONVERT_INVALID_PRECISION_SETTING";

    // With the sign this keeps an input word within 64 bits: double precision has 11 + 52 = 63 and
    // passes.
    if (static_cast<long long>(ei) + mi >= 64)
        error("In the mrvfp_convert paramodule, the value of the WIDTH_EXP_INPUT parameter is %1!d! and the value of "
              "WIDTH_MAN_INPUT parameter is %2!d!. However, value of [WIDTH_EXP_INPUT + WIDTH_MAN_INPUT] must be less "
              "than 64./ETZL_MRVFP_CONVERT_EXCEED_TOTAL_WIDTH",
              ei, mi);
    if (wi > 64)
        error("In the mrvfp_convert paramodule, the value of the WIDTH_INT parameter is %1!d!. The value of the "
              "WIDTH_INT parameter must be less than 64./ETZL_MRVFP_CONVERT_EXCEED_TOTAL_INT_WIDTH",
              wi);
    if (ei < 8)
        error("In mrvfp_convert paramodule, the value of WIDTH_EXP_INPUT parameter is %1!d!. The value of "
              "WIDTH_EXP_INPUT parameter must be at least 8./ETZL_MRVFP_CONVERT_BELOW_MININUM_WIDTH_EXP_INPUT",
              ei);
    if (mi < 23)
        error("In the mrvfp_convert paramodule, the value of the WIDTH_MAN_INPUT parameter is %1!d!. The "
              "WIDTH_MAN_INPUT parameter must be at least 23./ETZL_MRVFP_CONVERT_BELOW_MININUM_WIDTH_MAN_INPUT",
              mi);
    // The integer part needs 4 bits, but 1 is enough for FLOAT2FIXED, and FIXED2FLOAT has no lower
    // limit here: a purely fractional input has WIDTH_INT 0.
    if ((wi < 4 && !float2fixed && !fixed2float) || (wi < 1 && float2fixed))
        error("In the mrvfp_convert paramodule, the value of the WIDTH_INT parameter is %1!d!. The value of the "
              "WIDTH_INT parameter must be at least 4./ETZL_MRVFP_CONVERT_BELOW_MININUM_WIDTH_INT",
              wi);
    // A format such as (8, 40) fails here although 8 passed the limit above, because it is not
    // single precision. (11, 30) passes here and fails the next check.
    if (ei < 11 && !single_in)
        error("WIDTH_EXP_INPUT parameter of the mrvfp_convert paramodule has value %1!d!. However, the "
              "WIDTH_EXP_INPUT parameter value must be 8 and the WIDTH_MAN_INPUT parameter value must be 23 for a "
              "single precision floating point format./"
              "ETZL_MRVFP_CONVERT_INCORRECT_SINGLE_PRECISION_WIDTH_EXP_INPUT",
              ei);
    if (mi < 31 && !single_in)
        error("WIDTH_MAN_INPUT parameter of the mrvfp_convert paramodule has value %1!d!. However, the "
              "WIDTH_MAN_INPUT parameter value must be 23 and WIDTH_EXP_INPUT parameter value must be 8 for a single "
              "precision floating point format./ETZL_MRVFP_CONVERT_INCORRECT_SINGLE_PRECISION_WIDTH_MAN_INPUT",
              mi);
    if (ei >= mi)
        error("In the mrvfp_convert paramodule, the value of the WIDTH_EXP_INPUT parameter is %1!d!. However, the "
              "value of the WIDTH_EXP_INPUT parameter must be less than the value of the WIDTH_MAN_INPUT parameter, "
              "which is %2!d!./ETZL_MRVFP_CONVERT_INCORRECT_WIDTH_EXP_INPUT_WIDTH_MAN_INPUT",
              ei, mi);
    // FLOAT2INT is held to this too, though it has no floating-point output, and passes with the
    // default 8 and 23.
    if (!float2fixed && eo >= mo)
        error("In the mrvfp_convert paramodule, the value of the WIDTH_EXP_OUTPUT parameter is %1!d!. However, the "
              "value of the WIDTH_EXP_OUTPUT parameter must be less than the value of the WIDTH_MAN_OUTPUT parameter, "
              "which is %2!d!./ETZL_MRVFP_CONVERT_INCORRECT_WIDTH_EXP_OUTPUT_WIDTH_MAN_OUTPUT",
              eo, mo);
    // WIDTH_DATA has one right value in the other four operations. FIXED2FLOAT is left out, since
    // its data width is chosen freely and WIDTH_INT places the binary point.
    if ((int2float && wd != wi) || ((float2int || float2float || float2fixed) && wd != float_in))
        error("WIDTH_DATA parameter of the mrvfp_convert paramodule has value %1!d!. However, the WIDTH_DATA "
              "parameter value must be set to the appropriate integer or precision format./"
              "ETZL_MRVFP_CONVERT_INCORRECT_WIDTH_DATA",
              wd);
    if (!float2int && !float2fixed && wr != float_out)
        error("WIDTH_RESULT parameter of the mrvfp_convert paramodule has value %1!d!. However, the WIDTH_RESULT "
              "parameter value must be set to the appropriate precision format./"
              "ETZL_MRVFP_CONVERT_INCORRECT_FLOAT_WIDTH_RESULT",
              wr);
    if (float2int && wr != wi)
        error("In the mrvfp_convert paramodule, the value of the WIDTH_INT parameter is %1!d!. The value of the "
              "WIDTH_INT parameter must be equal to the value of WIDTH_RESULT parameter, which is %2!d!/"
              "ETZL_MRVFP_CONVERT_INCORRECT_INT_AND_RESULT_WIDTH",
              wi, wr);
    if (float2fixed && wr < 4)
        error("In the mrvfp_convert paramodule, the value of the WIDTH_RESULT parameter is %1!d!. The value of the "
              "WIDTH_RESULT parameter must be more than four./ETZL_MRVFP_CONVERT_INCORRECT_RESULT_WIDTH",
              wr);
    if (!int2float && !float2int && !float2float && !float2fixed && !fixed2float)
        error("In mrvfp_convert paramodule, the OPERATION parameter has illegal value %1!s!/"
              "ETZL_MRVFP_CONVERT_INCORRECT_OPERATION",
              operation.c_str());
    if (!nbl_equal_nocase(rounding, "TO_NEAREST"))
        error("In mrvfp_convert paramodule, the ROUNDING parameter has illegal value %1!s!/"
              "ETZL_MRVFP_CONVERT_INCORRECT_ROUNDING",
              rounding.c_str());
    if (!result.is_used())
        error("In the mrvfp_convert paramodule, at least one output port must be used/"
              "ETZL_MRVFP_CONVERT_OUTPUT_PORT_MUST_BE_USED");
    if (int2float && (overflow.is_used() || nan.is_used() || underflow.is_used()))
        error("In the mrvfp_convert paramodule, one or more of the exception ports have been incorrectly "
              "instantiated/ETZL_MRVFP_CONVERT_INVALID_OUTPUT_PORT");
    if (float2float && mi == mo && ei == eo)
        error(precision);
    // FLOAT2FLOAT needs single or double precision on at least one side: (11, 40) to (12, 44) is
    // refused, while single to (12, 44) gets past this check.
    const bool single_or_double_in = single_in || (ei == 11 && mi == 52);
    const bool single_or_double_out = (eo == 8 && mo == 23) || (eo == 11 && mo == 52);
    if (float2float && !single_or_double_in && !single_or_double_out)
        error(precision);
    return passed;
}

// Runs after perform_error_check and refuses shapes that keep its rules but cannot be generated.
// The branches just choose a message and its numbers, and one is posted at the end. FLOAT2INT has
// no branch, so whatever passed the rule check is accepted.
bool TZL_MRVFP_CONVERT::buildable()
{
    const std::string operation = OPERATION.get_value(true);
    TZL_MRVFP_CONVERT_SHAPE shape;
    const char *refusal = nullptr;
    long long value = 0;
    // The second number of a message is the output mantissa width unless a branch replaces it;
    // texts with a single place do not mention it.
    long long second = WIDTH_MAN_OUTPUT.get_value(true);
    if (nbl_equal_nocase(operation, "INT2FLOAT") || nbl_equal_nocase(operation, "FIXED2FLOAT")) {
        const bool fixed = nbl_equal_nocase(operation, "FIXED2FLOAT");
        shape = tzl_mrvfp_convert_to_float_shape(fixed, WIDTH_INT.get_value(true), WIDTH_DATA.get_value(true),
                                                 WIDTH_EXP_OUTPUT.get_value(true), WIDTH_MAN_OUTPUT.get_value(true));
        refusal = shape.refusal;
        value = shape.refusal_value;
    } else if (nbl_equal_nocase(operation, "FLOAT2FLOAT")) {
        const int eo = WIDTH_EXP_OUTPUT.get_value(true);
        // Tested first, so the format lookup below sees output exponents of at most 32 bits.
        if (eo > 32) {
            refusal = "In the mrvfp_convert paramodule, the value of the WIDTH_EXP_OUTPUT parameter is %1!d!. The "
                      "value of the WIDTH_EXP_OUTPUT parameter must be at most 32./"
                      "ETZL_MRVFP_CONVERT_EXCEED_WIDTH_EXP_OUTPUT";
            value = eo;
        } else if (tzl_mrvfp_convert_float_case(WIDTH_EXP_INPUT.get_value(true), WIDTH_MAN_INPUT.get_value(true), eo,
                                                WIDTH_MAN_OUTPUT.get_value(true)) == 0) {
            refusal = "In the mrvfp_convert paramodule in the FLOAT2FLOAT operation mode, the conversion to the "
                      "output format with WIDTH_EXP_OUTPUT %1!d! and WIDTH_MAN_OUTPUT %2!d! is not supported./"
                      "ETZL_MRVFP_CONVERT_UNSUPPORTED_FORMAT_PAIR";
            value = eo;
        }
    } else if (nbl_equal_nocase(operation, "FLOAT2FIXED")) {
        const int mi = WIDTH_MAN_INPUT.get_value(true);
        const int wi = WIDTH_INT.get_value(true);
        const int wr = WIDTH_RESULT.get_value(true);
        // The alignment shift and its distance must fit the distance that
        // the input exponent can express.
        const long long reach = 1LL << (WIDTH_EXP_INPUT.get_value(true) - 1);
        // Keeps the number of fraction bits, WIDTH_RESULT - WIDTH_INT, from going negative.
        if (wi > wr) {
            refusal = "In the mrvfp_convert paramodule, the value of the WIDTH_INT parameter is %1!d!. In the "
                      "FLOAT2FIXED operation mode the value of the WIDTH_INT parameter must not exceed the value of "
                      "the WIDTH_RESULT parameter, which is %2!d!./ETZL_MRVFP_CONVERT_FIXED_INT_EXCEEDS_RESULT_WIDTH";
            value = wi;
            second = wr;
        } else if (static_cast<long long>(mi) + wr - 1 > reach) {
            refusal = "In the mrvfp_convert paramodule, the value of the WIDTH_RESULT parameter is %1!d!. In the "
                      "FLOAT2FIXED operation mode the value of [WIDTH_MAN_INPUT + WIDTH_RESULT - 1] must not exceed "
                      "%2!d!./ETZL_MRVFP_CONVERT_FIXED_RESULT_EXCEEDS_EXPONENT_RANGE";
            value = wr;
            second = reach;
        }
    }
    if (!refusal)
        return true;
    // second is either a parameter value or reach, which is at most 2^30 with 31 exponent bits, so
    // its cast to int loses nothing.
    nbl_post_error(*this, refusal, static_cast<int>(value), static_cast<int>(second));
    return false;
}

// The rule check comes first and && skips buildable when it fails, which matters because buildable
// shifts by the exponent width. dump_hdl runs on both paths, so a refused design also reaches it,
// with no operation run.
void TZL_MRVFP_CONVERT::rtl_body(std::ostream &out)
{
    if (perform_error_check() && buildable()) {
        const std::string operation = OPERATION.get_value(true);
        int chosen = -1;
        for (int i = 0; i < 5 && chosen < 0; ++i)
            if (nbl_equal_nocase(operation, OPERATIONS[i]))
                chosen = i;
        // A FLOAT2FLOAT that float2float_built turns down matches none of the later tests and ends
        // in the last branch, which is why that one just asks for chosen above 0.
        if (chosen == 0)
            int2float_operation();
        else if (chosen == 1)
            float2int_operation();
        else if (chosen == 2 && float2float_built())
            float2float_operation();
        else if (chosen == 3)
            float2fixed_operation();
        else if (chosen == 4)
            fixed2float_operation();
        else if (chosen > 0)
            set_not_supported();  // not built by this version of the converter
    }
    dump_hdl(out);
}
