// The floating-point converter's frame: the rule check and the refusals
// with their messages as a host sees them, the dispatch, the version
// inventory and the plug-in's exports.
#include <dlfcn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_decode.h"
#include "tzl_lpm_divide.h"
#include "tzl_lpm_mux.h"
#include "tzl_mrvbarrel_shift.h"
#include "tzl_mrvfp_convert.h"
#include "tzl_mrvfp_convert_shape.h"
#include "tzl_mrvpriority_encoder.h"
#include "tzl_mrvsyncram.h"
#include "tzl_util_nbl.h"

namespace {

std::string n(long long value) { return std::to_string(value); }
// Puts a message into the form in which the host prints it, the text first and the identifier in
// parentheses. The results are compared with whole output lines, so every character counts, down
// to spelling and final full stops: a text or identifier below may change only together with what
// the converter posts.
std::string e(const std::string &text, const std::string &id) { return "ERROR: " + text + " (" + id + ")"; }

// A sum of exactly 64 already fails: 12 + 52 is refused, while the 11 + 52 = 63 of double
// precision passes.
std::string exceed_total(int ei, int mi)
{
    return e("In the mrvfp_convert paramodule, the value of the WIDTH_EXP_INPUT parameter is " + n(ei) +
                 " and the value of WIDTH_MAN_INPUT parameter is " + n(mi) +
                 ". However, value of [WIDTH_EXP_INPUT + WIDTH_MAN_INPUT] must be less than 64.",
             "ETZL_MRVFP_CONVERT_EXCEED_TOTAL_WIDTH");
}
// The cases put the limit between 64, which is accepted, and 65. It holds for FIXED2FLOAT as well,
// where a WIDTH_INT of 70 within 200 data bits brings this message.
std::string exceed_int(int wi)
{
    return e("In the mrvfp_convert paramodule, the value of the WIDTH_INT parameter is " + n(wi) +
                 ". The value of the WIDTH_INT parameter must be less than 64.",
             "ETZL_MRVFP_CONVERT_EXCEED_TOTAL_INT_WIDTH");
}
// An exponent width of 7 beside the default mantissa width of 23 brings this message and then both
// single-precision messages, so one wrong parameter can yield three lines.
std::string below_exp_in(int ei)
{
    return e("In mrvfp_convert paramodule, the value of WIDTH_EXP_INPUT parameter is " + n(ei) +
                 ". The value of WIDTH_EXP_INPUT parameter must be at least 8.",
             "ETZL_MRVFP_CONVERT_BELOW_MININUM_WIDTH_EXP_INPUT");
}
// With 11 exponent bits and 22 mantissa bits this one is followed by single_man but not by
// single_exp.
std::string below_man_in(int mi)
{
    return e("In the mrvfp_convert paramodule, the value of the WIDTH_MAN_INPUT parameter is " + n(mi) +
                 ". The WIDTH_MAN_INPUT parameter must be at least 23.",
             "ETZL_MRVFP_CONVERT_BELOW_MININUM_WIDTH_MAN_INPUT");
}
// The lower limit depends on the operation: INT2FLOAT refuses 3, FLOAT2FIXED accepts 2 but refuses
// 0, and FIXED2FLOAT accepts 0.
std::string below_int(int wi)
{
    return e("In the mrvfp_convert paramodule, the value of the WIDTH_INT parameter is " + n(wi) +
                 ". The value of the WIDTH_INT parameter must be at least 4.",
             "ETZL_MRVFP_CONVERT_BELOW_MININUM_WIDTH_INT");
}
// Widths of 9 and 23 bring this message and single_man together, even though 23 is the very value
// that single_man asks for.
std::string single_exp(int ei)
{
    return e("WIDTH_EXP_INPUT parameter of the mrvfp_convert paramodule has value " + n(ei) +
                 ". However, the WIDTH_EXP_INPUT parameter value must be 8 and the WIDTH_MAN_INPUT parameter value "
                 "must be 23 for a single precision floating point format.",
             "ETZL_MRVFP_CONVERT_INCORRECT_SINGLE_PRECISION_WIDTH_EXP_INPUT");
}
std::string single_man(int mi)
{
    return e("WIDTH_MAN_INPUT parameter of the mrvfp_convert paramodule has value " + n(mi) +
                 ". However, the WIDTH_MAN_INPUT parameter value must be 23 and WIDTH_EXP_INPUT parameter value must "
                 "be 8 for a single precision floating point format.",
             "ETZL_MRVFP_CONVERT_INCORRECT_SINGLE_PRECISION_WIDTH_MAN_INPUT");
}
// Equal widths fail too: 31 and 31 are refused by this rule alone, as their sum of 62 stays below
// 64.
std::string exp_man_in(int ei, int mi)
{
    return e("In the mrvfp_convert paramodule, the value of the WIDTH_EXP_INPUT parameter is " + n(ei) +
                 ". However, the value of the WIDTH_EXP_INPUT parameter must be less than the value of the "
                 "WIDTH_MAN_INPUT parameter, which is " +
                 n(mi) + ".",
             "ETZL_MRVFP_CONVERT_INCORRECT_WIDTH_EXP_INPUT_WIDTH_MAN_INPUT");
}
// The same comparison for the output format. Its case with 23 and 23 sets WIDTH_RESULT to 1 + 23 +
// 23 = 47 so that the rule on the result width stays silent.
std::string exp_man_out(int eo, int mo)
{
    return e("In the mrvfp_convert paramodule, the value of the WIDTH_EXP_OUTPUT parameter is " + n(eo) +
                 ". However, the value of the WIDTH_EXP_OUTPUT parameter must be less than the value of the "
                 "WIDTH_MAN_OUTPUT parameter, which is " +
                 n(mo) + ".",
             "ETZL_MRVFP_CONVERT_INCORRECT_WIDTH_EXP_OUTPUT_WIDTH_MAN_OUTPUT");
}
// The width due depends on the operation. INT2FLOAT wants WIDTH_INT, so 31 fails against 32; a
// float input wants sign, exponent and mantissa, 1 + 8 + 23 = 32 by default, so 33 fails in
// FLOAT2INT and both 16 and 64 fail in FLOAT2FIXED.
std::string width_data(int wd)
{
    return e("WIDTH_DATA parameter of the mrvfp_convert paramodule has value " + n(wd) +
                 ". However, the WIDTH_DATA parameter value must be set to the appropriate integer or precision "
                 "format.",
             "ETZL_MRVFP_CONVERT_INCORRECT_WIDTH_DATA");
}
// For a float output the width due is 1 + WIDTH_EXP_OUTPUT + WIDTH_MAN_OUTPUT, 32 by default, so
// 31 and 33 both fail.
std::string width_result(int wr)
{
    return e("WIDTH_RESULT parameter of the mrvfp_convert paramodule has value " + n(wr) +
                 ". However, the WIDTH_RESULT parameter value must be set to the appropriate precision format.",
             "ETZL_MRVFP_CONVERT_INCORRECT_FLOAT_WIDTH_RESULT");
}
// Expected in FLOAT2INT, whose result is an integer and is measured against WIDTH_INT: 32 integer
// bits do not match 16 result bits. The text ends in the number, without a full stop.
std::string int_result(int wi, int wr)
{
    return e("In the mrvfp_convert paramodule, the value of the WIDTH_INT parameter is " + n(wi) +
                 ". The value of the WIDTH_INT parameter must be equal to the value of WIDTH_RESULT parameter, which "
                 "is " +
                 n(wr),
             "ETZL_MRVFP_CONVERT_INCORRECT_INT_AND_RESULT_WIDTH");
}
// Used for FLOAT2FIXED. The cases put the limit between 3, which is refused, and 4, which is
// accepted.
std::string fixed_result(int wr)
{
    return e("In the mrvfp_convert paramodule, the value of the WIDTH_RESULT parameter is " + n(wr) +
                 ". The value of the WIDTH_RESULT parameter must be more than four.",
             "ETZL_MRVFP_CONVERT_INCORRECT_RESULT_WIDTH");
}
// The parameter name goes into both the text and the identifier, so ROUNDING ends up in
// ETZL_MRVFP_CONVERT_INCORRECT_ROUNDING. This error is posted on top of the off_list warning for
// the same value, and messages of other rules may stand between the two.
std::string illegal(const std::string &parameter, const std::string &value)
{
    return e("In mrvfp_convert paramodule, the " + parameter + " parameter has illegal value " + value,
             "ETZL_MRVFP_CONVERT_INCORRECT_" + parameter);
}
// Expected whenever result is not connected, even if a flag such as overflow is: a flag alone does
// not count as a used output.
const std::string NO_OUTPUT = e("In the mrvfp_convert paramodule, at least one output port must be used",
                                "ETZL_MRVFP_CONVERT_OUTPUT_PORT_MUST_BE_USED");
// Expected when INT2FLOAT has nan or underflow connected. FLOAT2INT and FIXED2FLOAT accept the
// same ports.
const std::string EXCEPTION_PORT =
    e("In the mrvfp_convert paramodule, one or more of the exception ports have been incorrectly instantiated",
      "ETZL_MRVFP_CONVERT_INVALID_OUTPUT_PORT");
// Posted twice for an 11/40 format converted to itself and once for single to single precision; a
// case lists it as often as it is to appear.
const std::string PRECISION = e(
    "In the mrvfp_convert paramodule in the FLOAT2FLOAT operation mode, similiar precision format conversion is not "
    "supported",
    "ETZL_MRVFP_CONVERT_INVALID_PRECISION_SETTING");
// A warning has no identifier, so this text does not go through e(). It comes ahead of the
// messages of the rules.
std::string off_list(const std::string &parameter, const std::string &value, const std::string &list)
{
    return "WARNING: NBL_INTERNAL_WARNING: ( The parameter value is not one of the pre-specified values in the value "
           "list.) mrvfp_convert|" +
           parameter + " The value assigned is " + value + " and the valid value list is " + list;
}
// Has to keep the order in which the warning prints the operations, since the line is compared as
// a whole.
const char *const OPERATIONS = "INT2FLOAT|FLOAT2INT|FLOAT2FLOAT|FLOAT2FIXED|FIXED2FLOAT";

// The refusals of shapes that pass the rules.
std::string exp_over_32(int eo)
{
    // An exponent of 33 with a mantissa of 40 passes the comparison of the two widths, and 1 + 33
    // + 40 = 74 matches WIDTH_RESULT, so this refusal is the only line left.
    return e("In the mrvfp_convert paramodule, the value of the WIDTH_EXP_OUTPUT parameter is " + n(eo) +
                 ". The value of the WIDTH_EXP_OUTPUT parameter must be at most 32.",
             "ETZL_MRVFP_CONVERT_EXCEED_WIDTH_EXP_OUTPUT");
}
std::string fixed_narrow(int wd)
{
    return e("In the mrvfp_convert paramodule, the value of the WIDTH_DATA parameter is " + n(wd) +
                 ". In the FIXED2FLOAT operation mode the value of the WIDTH_DATA parameter must be at least 4.",
             "ETZL_MRVFP_CONVERT_BELOW_MINIMUM_FIXED_WIDTH_DATA");
}
// The leading-zero count of 300 bits takes nine bits, which is not narrower than the nine-bit
// exponent of the case.
std::string fixed_wide(int wd)
{
    return e("In the mrvfp_convert paramodule, the value of the WIDTH_DATA parameter is " + n(wd) +
                 ". In the FIXED2FLOAT operation mode the leading-zero count of the input must be narrower than the "
                 "WIDTH_EXP_OUTPUT parameter.",
             "ETZL_MRVFP_CONVERT_FIXED_WIDTH_DATA_EXCEEDS_EXPONENT");
}
// f is WIDTH_DATA less WIDTH_INT. For single precision 126 fraction bits pass, because 2^-126 has
// the biased exponent 1; with 127 the exponent would be 0, the code of zero and the denormals.
std::string fixed_fraction(int f)
{
    return e("In the mrvfp_convert paramodule, the input has " + n(f) +
                 " fraction bits. In the FIXED2FLOAT operation mode the smallest input must have an exponent within "
                 "the range of the output format.",
             "ETZL_MRVFP_CONVERT_FIXED_FRACTION_EXCEEDS_EXPONENT_RANGE");
}
// Expected from single precision to 11/23 and to 8/30, where only one of the two fields grows, and
// from double precision to 10/40.
std::string pair(int eo, int mo)
{
    return e("In the mrvfp_convert paramodule in the FLOAT2FLOAT operation mode, the conversion to the output format "
             "with WIDTH_EXP_OUTPUT " +
                 n(eo) + " and WIDTH_MAN_OUTPUT " + n(mo) + " is not supported.",
             "ETZL_MRVFP_CONVERT_UNSUPPORTED_FORMAT_PAIR");
}
// A five-bit exponent has the bias 15. The 32-bit integer -2^31 would need 15 + 31 = 46, but five
// bits end at 31.
std::string int_exponent(int eo)
{
    return e("In the mrvfp_convert paramodule, the value of the WIDTH_EXP_OUTPUT parameter is " + n(eo) +
                 ". In the INT2FLOAT operation mode the exponent of the largest integer must fit the "
                 "WIDTH_EXP_OUTPUT parameter.",
             "ETZL_MRVFP_CONVERT_INT_EXCEEDS_EXPONENT_WIDTH");
}
// Six exponent bits have the bias 31. With 32 integer bits the top exponent is 31 + 31 = 62, the
// last finite one; with 33 it is 31 + 32 = 63, the code of infinity and NaN.
std::string out_of_range(int wi)
{
    return e("In the mrvfp_convert paramodule, the value of the WIDTH_INT parameter is " + n(wi) +
                 ". The largest input exceeds the range of the output format.",
             "ETZL_MRVFP_CONVERT_INPUT_EXCEEDS_EXPONENT_RANGE");
}

// The integer bits are part of the result, so 5 of 4 is refused while 4 of 4 passes.
std::string fixed_int_over_result(int wi, int wr)
{
    return e("In the mrvfp_convert paramodule, the value of the WIDTH_INT parameter is " + n(wi) +
                 ". In the FLOAT2FIXED operation mode the value of the WIDTH_INT parameter must not exceed the value "
                 "of the WIDTH_RESULT parameter, which is " +
                 n(wr) + ".",
             "ETZL_MRVFP_CONVERT_FIXED_INT_EXCEEDS_RESULT_WIDTH");
}
// reach is the largest sum allowed, 128 for the single-precision input and 1024 for the
// double-precision one. A result of 106 bits gives 23 + 106 - 1 = 128 and passes, 107 gives 129
// and fails; likewise 52 + 974 - 1 = 1025 is one too many.
std::string fixed_result_reach(int wr, int reach)
{
    return e("In the mrvfp_convert paramodule, the value of the WIDTH_RESULT parameter is " + n(wr) +
                 ". In the FLOAT2FIXED operation mode the value of [WIDTH_MAN_INPUT + WIDTH_RESULT - 1] must not "
                 "exceed " +
                 n(reach) + ".",
             "ETZL_MRVFP_CONVERT_FIXED_RESULT_EXCEEDS_EXPONENT_RANGE");
}

// Describes the input side only, 1 + 11 + 40 = 52 data bits; a case that uses it has to add the
// output format.
const char *const F2F_11_40 = "OPERATION=FLOAT2FLOAT,WIDTH_EXP_INPUT=11,WIDTH_MAN_INPUT=40,WIDTH_DATA=52";

struct RULE_CASE {
    // Also serves as the test's name, so it must be unique in the table and made of letters,
    // digits and underscores.
    const char *name;
    // Comma-separated and appended to the device family and the file name. An empty string leaves
    // everything else at its default.
    std::string parameters;
    std::string ports;  // beyond clock and dataa
    int status;         // the host's exit status
    // The complete list in print order, warnings included. Left empty, it demands that the host
    // print no such line at all.
    std::vector<std::string> expected;
};

// GoogleTest finds this function through the type of its argument; without it a failing case would
// be shown as the raw bytes of the struct.
void PrintTo(const RULE_CASE &c, std::ostream *os) { *os << c.name; }

// Defaults amount to INT2FLOAT from a 32-bit integer to single precision. A case that changes one
// width has to move the dependent ones along, or their rules add lines of their own: WIDTH_INT=65
// comes with WIDTH_DATA=65, and an 11/40 output with WIDTH_RESULT=52. The float input widths are
// checked even when the input is an integer, as input_sum_64 shows. Neighbouring values pin a
// limit from both sides, such as 64 and 65 integer bits or 106 and 107 result bits.
const RULE_CASE RULE_CASES[] = {
    {"defaults", "", "result", 0, {}},
    {"keywords_in_mixed_case", "OPERATION=Int2Float,ROUNDING=to_Nearest", "result", 0, {}},
    {"width_int_64", "WIDTH_INT=64,WIDTH_DATA=64", "result", 0, {}},
    {"width_int_65", "WIDTH_INT=65,WIDTH_DATA=65", "result", 1, {exceed_int(65)}},
    {"input_sum_64", "WIDTH_EXP_INPUT=12,WIDTH_MAN_INPUT=52", "result", 1, {exceed_total(12, 52)}},
    {"input_exponent_below_8", "WIDTH_EXP_INPUT=7", "result", 1, {below_exp_in(7), single_exp(7), single_man(23)}},
    {"input_mantissa_below_23", "WIDTH_EXP_INPUT=11,WIDTH_MAN_INPUT=22", "result", 1,
     {below_man_in(22), single_man(22)}},
    {"int2float_near_single_input", "WIDTH_EXP_INPUT=9", "result", 1, {single_exp(9), single_man(23)}},
    {"input_exponent_not_below_mantissa", "WIDTH_EXP_INPUT=31,WIDTH_MAN_INPUT=31", "result", 1,
     {exp_man_in(31, 31)}},
    {"int_below_4", "WIDTH_INT=3,WIDTH_DATA=3", "result", 1, {below_int(3)}},
    {"fixed2float_int_0", "OPERATION=FIXED2FLOAT,WIDTH_INT=0,WIDTH_DATA=20", "result", 0, {}},
    {"float2fixed_int_0", "OPERATION=FLOAT2FIXED,WIDTH_INT=0", "result", 1, {below_int(0)}},
    {"float2fixed_int_2", "OPERATION=FLOAT2FIXED,WIDTH_INT=2", "result", 0, {}},
    {"float2fixed_result_4", "OPERATION=FLOAT2FIXED,WIDTH_INT=4,WIDTH_RESULT=4", "result", 0, {}},
    {"float2fixed_result_3", "OPERATION=FLOAT2FIXED,WIDTH_RESULT=3", "result", 1, {fixed_result(3)}},
    {"output_exponent_not_below_mantissa", "WIDTH_EXP_OUTPUT=23,WIDTH_RESULT=47", "result", 1,
     {exp_man_out(23, 23)}},
    {"int2float_data_width", "WIDTH_DATA=31", "result", 1, {width_data(31)}},
    {"float2int_data_width", "OPERATION=FLOAT2INT,WIDTH_DATA=33", "result", 1, {width_data(33)}},
    // A float input a whole factor narrower than its format would be
    // repeated to fill the input register.
    {"float2fixed_data_width_half", "OPERATION=FLOAT2FIXED,WIDTH_DATA=16", "result", 1, {width_data(16)}},
    {"float2fixed_data_width_double", "OPERATION=FLOAT2FIXED,WIDTH_DATA=64", "result", 1, {width_data(64)}},
    {"float2int_result_width", "OPERATION=FLOAT2INT,WIDTH_DATA=32,WIDTH_RESULT=16", "result", 1,
     {int_result(32, 16)}},
    {"float2int_lower_case", "OPERATION=float2int,WIDTH_DATA=32", "result overflow underflow nan", 0, {}},
    {"result_width", "WIDTH_RESULT=33", "result", 1, {width_result(33)}},
    {"operation_unknown", "OPERATION=INT2DOUBLE,WIDTH_RESULT=31", "result", 1,
     {off_list("OPERATION", "INT2DOUBLE", OPERATIONS), width_result(31), illegal("OPERATION", "INT2DOUBLE")}},
    {"rounding_other", "ROUNDING=TO_ZERO", "result", 1,
     {off_list("ROUNDING", "TO_ZERO", "TO_NEAREST"), illegal("ROUNDING", "TO_ZERO")}},
    {"result_unused_with_flag", "OPERATION=FIXED2FLOAT", "overflow", 1, {NO_OUTPUT}},
    {"int2float_nan_used", "", "result nan", 1, {EXCEPTION_PORT}},
    {"int2float_underflow_used", "", "result underflow", 1, {EXCEPTION_PORT}},
    {"fixed2float_flags_used", "OPERATION=FIXED2FLOAT,WIDTH_INT=8", "result overflow underflow nan", 0, {}},
    {"float2float_same_wide_format",
     std::string(F2F_11_40) + ",WIDTH_EXP_OUTPUT=11,WIDTH_MAN_OUTPUT=40,WIDTH_RESULT=52", "result", 1,
     {PRECISION, PRECISION}},
    {"float2float_same_single", "OPERATION=FLOAT2FLOAT,WIDTH_DATA=32", "result", 1, {PRECISION}},
    {"float2float_single_to_double",
     "OPERATION=FLOAT2FLOAT,WIDTH_DATA=32,WIDTH_EXP_OUTPUT=11,WIDTH_MAN_OUTPUT=52,WIDTH_RESULT=64", "result", 0, {}},
    {"float2float_wide_to_double",
     "OPERATION=FLOAT2FLOAT,WIDTH_EXP_INPUT=12,WIDTH_MAN_INPUT=40,WIDTH_DATA=53,WIDTH_EXP_OUTPUT=11,"
     "WIDTH_MAN_OUTPUT=52,WIDTH_RESULT=64",
     "result", 0, {}},
    {"float2float_double_to_single", "OPERATION=FLOAT2FLOAT,WIDTH_EXP_INPUT=11,WIDTH_MAN_INPUT=52,WIDTH_DATA=64",
     "result overflow underflow nan", 0, {}},
    {"float2float_single_to_narrow_fraction",
     "OPERATION=FLOAT2FLOAT,WIDTH_DATA=32,WIDTH_EXP_OUTPUT=11,WIDTH_MAN_OUTPUT=23,WIDTH_RESULT=35", "result", 1,
     {pair(11, 23)}},
    {"float2float_single_to_single_exponent",
     "OPERATION=FLOAT2FLOAT,WIDTH_DATA=32,WIDTH_EXP_OUTPUT=8,WIDTH_MAN_OUTPUT=30,WIDTH_RESULT=39", "result", 1,
     {pair(8, 30)}},
    {"float2float_double_to_narrow_exponent",
     "OPERATION=FLOAT2FLOAT,WIDTH_EXP_INPUT=11,WIDTH_MAN_INPUT=52,WIDTH_DATA=64,WIDTH_EXP_OUTPUT=10,"
     "WIDTH_MAN_OUTPUT=40,WIDTH_RESULT=51",
     "result", 1, {pair(10, 40)}},
    {"float2float_wide_to_single_fraction_other",
     "OPERATION=FLOAT2FLOAT,WIDTH_EXP_INPUT=12,WIDTH_MAN_INPUT=40,WIDTH_DATA=53,WIDTH_EXP_OUTPUT=8,"
     "WIDTH_MAN_OUTPUT=30,WIDTH_RESULT=39",
     "result", 1, {PRECISION}},
    {"float2float_output_exponent_33",
     "OPERATION=FLOAT2FLOAT,WIDTH_DATA=32,WIDTH_EXP_OUTPUT=33,WIDTH_MAN_OUTPUT=40,WIDTH_RESULT=74", "result", 1,
     {exp_over_32(33)}},
    {"float2float_wide_to_narrower_wide",
     "OPERATION=FLOAT2FLOAT,WIDTH_EXP_INPUT=12,WIDTH_MAN_INPUT=40,WIDTH_DATA=53,WIDTH_EXP_OUTPUT=11,"
     "WIDTH_MAN_OUTPUT=40,WIDTH_RESULT=52",
     "result", 1, {PRECISION}},
    // Refusals, once every rule has passed.
    {"output_exponent_33", "WIDTH_EXP_OUTPUT=33,WIDTH_MAN_OUTPUT=40,WIDTH_RESULT=74", "result", 1, {exp_over_32(33)}},
    {"int2float_exponent_too_narrow", "WIDTH_EXP_OUTPUT=5,WIDTH_MAN_OUTPUT=23,WIDTH_RESULT=29", "result", 1,
     {int_exponent(5)}},
    {"int2float_exponent_6_holds_32_bits", "WIDTH_EXP_OUTPUT=6,WIDTH_MAN_OUTPUT=23,WIDTH_RESULT=30", "result", 0, {}},
    {"int2float_exponent_out_of_range", "WIDTH_INT=33,WIDTH_DATA=33,WIDTH_EXP_OUTPUT=6,WIDTH_MAN_OUTPUT=23,WIDTH_RESULT=30",
     "result", 1, {out_of_range(33)}},
    {"fixed2float_3_bits", "OPERATION=FIXED2FLOAT,WIDTH_DATA=3,WIDTH_INT=1", "result", 1, {fixed_narrow(3)}},
    {"fixed2float_too_wide", "OPERATION=FIXED2FLOAT,WIDTH_DATA=300,WIDTH_INT=1,WIDTH_EXP_OUTPUT=9,"
                             "WIDTH_MAN_OUTPUT=23,WIDTH_RESULT=33",
     "result", 1, {fixed_wide(300)}},
    {"fixed2float_int_over_64", "OPERATION=FIXED2FLOAT,WIDTH_DATA=200,WIDTH_INT=70", "result", 1,
     {exceed_int(70)}},
    {"fixed2float_fraction_below_range", "OPERATION=FIXED2FLOAT,WIDTH_DATA=128,WIDTH_INT=0", "result", 1,
     {fixed_fraction(128)}},
    {"fixed2float_smallest_in_range", "OPERATION=FIXED2FLOAT,WIDTH_DATA=127,WIDTH_INT=1", "result", 0, {}},
    {"float2fixed_int_above_result", "OPERATION=FLOAT2FIXED,WIDTH_INT=5,WIDTH_RESULT=4", "result", 1,
     {fixed_int_over_result(5, 4)}},
    {"float2fixed_widest_single", "OPERATION=FLOAT2FIXED,WIDTH_INT=8,WIDTH_RESULT=106", "result overflow", 0, {}},
    {"float2fixed_beyond_single_reach", "OPERATION=FLOAT2FIXED,WIDTH_INT=8,WIDTH_RESULT=107", "result", 1,
     {fixed_result_reach(107, 128)}},
    {"float2fixed_beyond_wide_reach",
     "OPERATION=FLOAT2FIXED,WIDTH_EXP_INPUT=11,WIDTH_MAN_INPUT=52,WIDTH_DATA=64,WIDTH_INT=8,WIDTH_RESULT=974", "result",
     1, {fixed_result_reach(974, 1024)}},
    {"fixed2float_smallest_below_range", "OPERATION=FIXED2FLOAT,WIDTH_DATA=128,WIDTH_INT=1", "result", 1,
     {fixed_fraction(127)}},
};

// The ERROR and WARNING lines that the host printed.
std::vector<std::string> message_lines(const std::string &output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    // rfind with position 0 can match only at the start of the line, so it works as a prefix
    // check. A line that mentions an error further on is dropped with the rest of the host's
    // output.
    while (std::getline(in, line))
        if (line.rfind("ERROR: ", 0) == 0 || line.rfind("WARNING: ", 0) == 0)
            lines.push_back(line);
    return lines;
}

class MrvfpConvertRules : public ::testing::TestWithParam<RULE_CASE> {};

// Through the plug-in as a host loads it: the messages of the failed rules
// in order, the exit status and the kind of file written.
TEST_P(MrvfpConvertRules, HostSeesTheMessagesInOrder)
{
    const RULE_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    std::string file = dir.file("convert.v");
    // The comma is added only when more parameters follow, so that the defaults case does not end
    // in an empty entry.
    std::string parameters = "DEVICE_FAMILY=Korvel,TZL_FILE=" + file + (c.parameters.empty() ? "" : "," + c.parameters);
    // The quotes make the shell pass the parameter list as one argument, while the ports stay
    // unquoted so that "result overflow" arrives as two. The redirection to host.out has to
    // precede 2>&1; the other way round the error stream would not reach the file.
    std::string command = std::string(HOST_PROGRAM) + " " + MRVFP_CONVERT_PLUGIN + " \"" + parameters +
                          "\" clock dataa " + c.ports + " > " + dir.file("host.out") + " 2>&1";
    // The value is a wait status, not an exit code, so WIFEXITED must hold before WEXITSTATUS
    // means anything.
    int status = std::system(command.c_str());
    // Read ahead of the checks so that each failure can show what the host printed.
    std::string output = read_text(dir.file("host.out"));
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << output;
    EXPECT_EQ(message_lines(output), c.expected) << output;
    // The file is read after a refusal too, because a refused run must also leave a file behind,
    // marked as an error.
    std::string text = read_text(file);
    if (c.status == 0) {
        EXPECT_NE(text.find("VALID FILE"), std::string::npos) << text;
    } else if (c.status == 1) {
        EXPECT_NE(text.find("ERROR FILE"), std::string::npos) << text;
    } else {
        // Never an empty module passed off as a valid design.
        EXPECT_EQ(text.find("VALID FILE"), std::string::npos) << text;
    }
}

// The lambda names each test after its table entry in place of a running index, so inserting a
// case does not rename the others.
INSTANTIATE_TEST_SUITE_P(Cases, MrvfpConvertRules, ::testing::ValuesIn(RULE_CASES),
                         [](const ::testing::TestParamInfo<RULE_CASE> &info) { return info.param.name; });

// Every rule runs and posts in the order of the rules, the precision
// message twice.
TEST(MrvfpConvertRulesDirect, EveryFailedRulePostsInOrder)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_CONVERT gen;
    // One parameter set that breaks many rules at once: 70 + 0 is not below 64, 99 integer bits
    // are too many, 40 is not below 40, and 5 bits fit neither float format. result is left out of
    // the ports although overflow is connected.
    generate_top(gen, dir, "convert.v",
                 "DEVICE_FAMILY=Korvel,OPERATION=FLOAT2FLOAT,WIDTH_EXP_INPUT=70,WIDTH_MAN_INPUT=0,WIDTH_INT=99,"
                 "WIDTH_EXP_OUTPUT=40,WIDTH_MAN_OUTPUT=40,WIDTH_DATA=5,WIDTH_RESULT=5,ROUNDING=X",
                 {"clock", "dataa", "overflow"});
    std::vector<std::string> lines;
    // Messages arrive here as text and identifier separated by a slash. The split is at the last
    // slash, and the two halves are put into the host's form so that the helpers above serve both
    // tests. The warning has an empty identifier and therefore ends in " ()".
    for (const std::string &m : messages_of(gen, true)) {
        size_t slash = m.rfind('/');
        lines.push_back(m.substr(0, slash) + " (" + m.substr(slash + 1) + ")");
    }
    // What is absent matters as well: below_exp_in stays out because 70 is at least 8, and
    // exp_over_32 stays out for the output exponent of 40 because such refusals are reached only
    // once every rule has passed.
    std::vector<std::string> expected = {off_list("ROUNDING", "X", "TO_NEAREST") + " ()",
                                         exceed_total(70, 0),
                                         exceed_int(99),
                                         below_man_in(0),
                                         single_man(0),
                                         exp_man_in(70, 0),
                                         exp_man_out(40, 40),
                                         width_data(5),
                                         width_result(5),
                                         illegal("ROUNDING", "X"),
                                         NO_OUTPUT,
                                         PRECISION};
    EXPECT_EQ(lines, expected);
    // The result agrees with the exit status 1 that the host gives for a refusal.
    EXPECT_EQ(gen.generator_result(), 1);
    // The error count is static and outlives gen, so the errors provoked here would otherwise be
    // carried into later tests of the same process.
    NBL_MSG_HANDLER::reset_error_count();
}

// ---------------------------------------------------------------------------
// Quantities of the datapath

TEST(MrvfpConvertShape, DefaultsAndDoubleGiveTheTabledConstants)
{
    // The arguments end with the exponent and mantissa widths of the output, here single
    // precision, whose bias is 2^7 - 1 = 127.
    TZL_MRVFP_CONVERT_SHAPE s = tzl_mrvfp_convert_to_float_shape(false, 32, 32, 8, 23);
    EXPECT_EQ(s.refusal, nullptr);
    EXPECT_EQ(s.bias, 127);
    EXPECT_EQ(s.k, 5);
    EXPECT_EQ(s.p, 32);
    EXPECT_EQ(s.c, 157);
    EXPECT_EQ(s.a, 8);
    EXPECT_EQ(s.y, 12);
    // Double precision, with the bias 2^10 - 1 = 1023.
    s = tzl_mrvfp_convert_to_float_shape(false, 64, 64, 11, 52);
    EXPECT_EQ(s.bias, 1023);
    EXPECT_EQ(s.k, 6);
    EXPECT_EQ(s.c, 1085);
    EXPECT_EQ(s.a, 11);
    EXPECT_EQ(s.y, 26);
    // A constant that is a power of two keeps its top bit.
    s = tzl_mrvfp_convert_to_float_shape(false, 35, 35, 6, 23);
    EXPECT_EQ(s.c, 64);
    EXPECT_EQ(s.a, 7);
    // Unlike in the calls above, the second and third arguments differ, so mixing them up would
    // show.
    s = tzl_mrvfp_convert_to_float_shape(true, 16, 40, 8, 23);
    EXPECT_EQ(s.f, 24);
    EXPECT_EQ(s.a, 8);
    EXPECT_EQ(s.p, 64);
}

// ---------------------------------------------------------------------------
// Version inventory and the plug-in

TEST(MrvfpConvertVersion, EntersItsStampAndTheTenLibraries)
{
    NBL_VERSION_MAP versions;
    get_tzl_mrvfp_convert_version(versions);
    // operator[] on a missing name yields an empty stamp, which fails the comparison instead of
    // stopping the test.
    EXPECT_EQ(versions["tzl_mrvfp_convert"], "2017:12:04:11:08:00:PN");
    // Uses count because indexing could create the missing entry and so hide the fault being
    // looked for.
    for (const char *library : {"tzl_mrvbarrel_shift", "tzl_mrvpriority_encoder", "tzl_mrvsyncram",
                                "tzl_lpm_add_sub", "tzl_lpm_compare", "tzl_lpm_decode", "tzl_lpm_divide",
                                "tzl_lpm_mux", "tzl_nbl", "tzl_util_nbl"})
        EXPECT_EQ(versions.count(library), 1u) << library;
    // Collects the stamps from the libraries' own functions, so a new library stamp needs no
    // change here. The converter's own stamp is the one written out by hand.
    NBL_VERSION_MAP expected;
    get_tzl_mrvbarrel_shift_version(expected);
    get_tzl_mrvpriority_encoder_version(expected);
    get_tzl_mrvsyncram_version(expected);
    get_tzl_lpm_add_sub_version(expected);
    get_tzl_lpm_compare_version(expected);
    get_tzl_lpm_decode_version(expected);
    get_tzl_lpm_divide_version(expected);
    get_tzl_lpm_mux_version(expected);
    get_tzl_nbl_version(expected);
    get_tzl_util_nbl_version(expected);
    expected["tzl_mrvfp_convert"] = "2017:12:04:11:08:00:PN";
    // Comparing the whole maps also catches an entry too many, which the presence checks above
    // would let through.
    EXPECT_EQ(versions, expected);

    // A library already present keeps its stamp.
    NBL_VERSION_MAP present;
    // Entered in upper case and read back in lower case below: both spellings have to lead to the
    // same entry, or the old stamp would not be found.
    present["TZL_LPM_MUX"] = "older";
    TZL_MRVFP_CONVERT gen;
    gen.get_version(present);
    EXPECT_EQ(present["tzl_lpm_mux"], "older");
    EXPECT_EQ(present["tzl_mrvfp_convert"], "2017:12:04:11:08:00:PN");
}

TEST(MrvfpConvertPlugin, ExportsTheInterfaceAndNamesTheParametersAndPorts)
{
    // RTLD_NOW resolves every function symbol at load time, so one that cannot be resolved fails
    // here and not in some later call. RTLD_LOCAL keeps the plug-in's symbols from serving
    // libraries loaded afterwards.
    void *library = dlopen(MRVFP_CONVERT_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    std::vector<std::string> names = plugin_interface_exports();
    // The converter's version function is exported besides the common interface.
    names.push_back("get_tzl_mrvfp_convert_version");
    for (const std::string &name : names)
        EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name;
    // dlsym returns an untyped pointer, so neither compiler nor linker checks these signatures;
    // they have to be kept in step with the plug-in by hand.
    auto create = reinterpret_cast<void *(*)()>(dlsym(library, "tzl_create_generator"));
    auto destroy = reinterpret_cast<void (*)(void *)>(dlsym(library, "tzl_destroy_generator"));
    auto entity = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_entity_name"));
    auto ports = reinterpret_cast<char **(*)(void *)>(dlsym(library, "tzl_get_port_list"));
    // Stops the test before a null pointer could be called.
    ASSERT_TRUE(create && destroy && entity && ports);
    void *handle = create();
    EXPECT_STREQ(entity(handle), "mrvfp_convert");
    std::vector<std::string> port_names;
    // The list ends with an empty string, not with a null pointer: the loop looks at the first
    // character of each entry.
    for (char **p = ports(handle); **p; ++p)
        port_names.push_back(*p);
    // Only the number of ports is checked, not their names.
    EXPECT_EQ(port_names.size(), 8u);
    // Has to come before dlclose, since the code that destroys the generator lies in the library.
    destroy(handle);
    dlclose(library);
}

TEST(MrvfpConvertClass, CopiesKeepTheAssignedParameters)
{
    TZL_MRVFP_CONVERT gen;
    // Both values differ from the defaults, so a copy that fell back to those would be noticed.
    ASSERT_TRUE(gen.init_param_list_from_string("OPERATION=FIXED2FLOAT,WIDTH_INT=7", false));
    TZL_MRVFP_CONVERT copy(gen);
    EXPECT_EQ(copy.WIDTH_INT.get_value(true), 7);
    EXPECT_EQ(copy.OPERATION.get_value(true), "FIXED2FLOAT");
    EXPECT_EQ(copy.get_name(), "mrvfp_convert");
    NBL_MSG_HANDLER::reset_error_count();
}

}  // namespace
