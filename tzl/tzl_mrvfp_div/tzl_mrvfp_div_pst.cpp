// Reciprocal-table divider: declaration, registers, the table file, and the
// operand classification, flags, sign and exponent of its netlist.
#include "tzl_mrvfp_div_pst.h"

#include "mlib_integer.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_mux2.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_mult.h"
#include "tzl_memory_file_interface.h"
#include "tzl_mrvfp_div.h"
#include "tzl_mrvfp_korvelv_customize.h"
#include "tzl_mrvsyncram.h"
#include "tzl_util.h"

namespace {

const char *const PST_SOURCE = "tzl_mrvfp_div_pst";

// A NOT gate.
NBL_PORT &inv(NBL_PORT &p) { return !p; }

}  // namespace

// The word is the reciprocal of the upper end of interval i, rounded down and without its leading
// one, so the estimate does not exceed the true reciprocal for a divisor in that interval. With a
// = 8, i = 0 gives 524288 / 513 = 1022 and a word of 510; i = 511 gives 524288 / 1024 = 512 and a
// word of 0.
unsigned tzl_mrvfp_div_table_word(unsigned a, unsigned i)
{
    const unsigned long long v = (1ull << (2 * a + 3)) / ((1ull << (a + 1)) + i + 1);
    return static_cast<unsigned>(v - (1ull << (a + 1)));
}

TZL_MRVFP_DIV_PST::TZL_MRVFP_DIV_PST(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_div_pst", parameters, count),
      WIDTH_EXP(this, "WIDTH_EXP", 8),
      WIDTH_MAN(this, "WIDTH_MAN", 23),
      PIPELINE(this, "PIPELINE", 6),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      FILE_NAME(this, "FILE_NAME", "", -1),
      clock(this, "clock"),
      clk_en(this, "clk_en"),
      aclr(this, "aclr"),
      dataa(this, "dataa", "WIDTH_EXP+WIDTH_MAN+1"),
      datab(this, "datab", "WIDTH_EXP+WIDTH_MAN+1"),
      result(this, "result", "WIDTH_EXP+WIDTH_MAN+1"),
      overflow(this, "overflow"),
      underflow(this, "underflow"),
      nan(this, "nan"),
      division_by_zero(this, "division_by_zero"),
      zero(this, "zero")
{
    set_instance_basename("mrvfp_div_pst");
    // An open clk_en counts as 1 and an open aclr as 0, so the pipeline runs when neither is
    // connected.
    clk_en.set_default_port_value(1);
    aclr.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_MRVFP_DIV_PST::~TZL_MRVFP_DIV_PST() = default;

void TZL_MRVFP_DIV_PST::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVFP_DIV_PST *copy = new TZL_MRVFP_DIV_PST(parent, nullptr, 0);
    copy->set_slice_index(index);
    copy->set_array_parent(parent);
    copy->set_instance_name(name);
}

void TZL_MRVFP_DIV_PST::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvfp_div_version(versions); }

void TZL_MRVFP_DIV_PST::get_inheritable()
{
    // These parentless instances serve only to announce the four building blocks. They are deleted
    // after the last announcement and leave nothing in the netlist.
    TZL_MRVSYNCRAM *ram = new TZL_MRVSYNCRAM(nullptr, nullptr, 0);
    TZL_LPM_ADD_SUB *adder = new TZL_LPM_ADD_SUB(nullptr, nullptr, 0);
    TZL_LPM_COMPARE *compare = new TZL_LPM_COMPARE(nullptr, nullptr, 0);
    TZL_LPM_MULT *mult = new TZL_LPM_MULT(nullptr, nullptr, 0);
    tell_inheritable(*ram);
    tell_inheritable(*adder);
    tell_inheritable(*compare);
    tell_inheritable(*mult);
    delete mult;
    delete compare;
    delete adder;
    delete ram;
}

TZL_MRVFP_KORVELV_CUSTOMIZE_DECLARATION(TZL_MRVFP_DIV_PST)

NBL_DFFE *TZL_MRVFP_DIV_PST::make_register(const std::string &name, int width)
{
    // Width 0 gives a one-bit register. The register's clear input is active low, hence the
    // inverted aclr. Enable and clear are common to all registers made here, so the flag, sign and
    // exponent chains cannot drift apart.
    NBL_DFFE *reg = new NBL_DFFE(this, width);
    nbl_assert_check(reg != nullptr, __LINE__, PST_SOURCE);
    reg->set_dffe_instance_name(name);
    reg->clk = clock;
    reg->ena = clk_en;
    reg->clrn = !aclr;
    return reg;
}

NBL_WIRE *TZL_MRVFP_DIV_PST::make_wire(const std::string &name, int width)
{
    NBL_WIRE *wire = new NBL_WIRE(this, name, width);
    nbl_assert_check(wire != nullptr, __LINE__, PST_SOURCE);
    return wire;
}

// Element k delivers the input k + 1 cycles later. The indices in this file rest on that: [1] is
// two cycles after the operands and [l - 1] is the full latency when the chain starts at the
// inputs. An m of 0 or less gives an empty vector.
std::vector<NBL_DFFE *> TZL_MRVFP_DIV_PST::chain(const std::string &stem, int width, int m, NBL_PORT &input)
{
    std::vector<NBL_DFFE *> regs;
    for (int k = 0; k < m; ++k) {
        NBL_DFFE *reg = make_register(stem + tzl_int_to_string(k), width);
        if (k == 0)
            reg->d = input;
        else
            reg->d = regs.back()->q;
        regs.push_back(reg);
    }
    return regs;
}

void TZL_MRVFP_DIV_PST::add_bit_register(NBL_GENERATOR *gen, const std::string &name, const std::string &suffix,
                                         int unused, NBL_PORT &input, NBL_WIRE &output)
{
    // Width 0 selects a single-bit register, so both helpers share one implementation.
    add_bus_register(gen, name, suffix, unused, input, output, 0);
}

void TZL_MRVFP_DIV_PST::add_bus_register(NBL_GENERATOR *gen, const std::string &name, const std::string &suffix,
                                         int unused, NBL_PORT &input, NBL_WIRE &output, int width)
{
    (void)gen;
    (void)unused;
    // Adds one cycle between the two wires. The register always belongs to this object, whatever
    // gen is, and its name is name and suffix joined by an underscore.
    NBL_DFFE *reg = make_register(name + "_" + suffix, width);
    reg->d = input;
    output = reg->q;
}

// Returns a + 1, the word size in bits, on every path, including those that write nothing, so the
// result does not tell a caller whether the file exists.
unsigned TZL_MRVFP_DIV_PST::write_reciprocal_table(NBL_GENERATOR *gen, unsigned a)
{
    // Counting resources or simulation libraries writes no file.
    if (is_in_resource_count_mode() || is_in_simulation_library_mode())
        return a + 1;
    // The table goes beside the design file (gen is this); the ROM reads it
    // under its side-file name.
    const std::string path = get_side_file_path(get_side_file_name(FILE_NAME.get_value(true), ".hex"));
    // One word for each value of a + 1 divisor fraction bits: a = 8 gives 512 words of 9 bits.
    const int words = 1 << (a + 1);
    TZL_MEMORY_FILE_INTERFACE *file = new TZL_MEMORY_FILE_INTERFACE(gen, TZL_MEMORY_ERRORS_AS_WARNINGS);
    nbl_assert_check(file != nullptr, __LINE__, PST_SOURCE);
    file->set_file_type(0);
    file->set_memory_radix(3);
    file->set_file_name(path);
    file->set_number_of_words(words);
    file->set_word_size(static_cast<int>(a) + 1);
    for (int i = 0; i < words; ++i) {
        // The quotient is repeated here because the table word has already lost its leading one,
        // which is what the next test examines. For a = 8 it runs from 1022 down to 512, so bit 9
        // is its top bit throughout.
        const unsigned long long v = (1ull << (2 * a + 3)) / ((1ull << (a + 1)) + static_cast<unsigned>(i) + 1);
        // Every value has its leading one at bit a + 1; another would mean a
        // table that the datapath cannot use.
        if ((v >> (a + 1)) != 1) {
            // Giving up releases the file object before write_file is reached, so no partial table
            // is written.
            delete file;
            return a + 1;
        }
        file->set_data_word(i, tzl_long_to_string(static_cast<long long>(tzl_mrvfp_div_table_word(a, i)), 16), 6);
    }
    // Data words are collected first and written in one call, which must come before the delete.
    file->write_file();
    delete file;
    return a + 1;
}

void TZL_MRVFP_DIV_PST::rtl_body(std::ostream &out)
{
    SHAPE s;
    s.e = WIDTH_EXP.get_value(true);
    s.w = WIDTH_MAN.get_value(true);
    const int p = PIPELINE.get_value(true);
    // For w = 23, n is 2 and 28 quotient bits are produced, d = 5 more than the fraction holds.
    // PIPELINE 6 equals 2n + 2 and gives the shallow form; 14 gives the deep one. The latency l is
    // then 6 or 14.
    s.n = tzl_mrvfp_div_iterations(s.w);
    s.d = 14 * s.n - s.w;
    s.deep = p > 2 * s.n + 2;
    s.l = s.deep ? p : 2 * s.n + 2;
    // A single used flag switches the netlist to separate overflow and underflow chains; without
    // one a merged chain is enough. Both builders must go by this same value.
    s.optional =
        underflow.is_used() || overflow.is_used() || nan.is_used() || division_by_zero.is_used() || zero.is_used();
    FLAGS f;
    // This call comes first because it fills f with the delayed flags that the two later steps
    // receive.
    build_exceptions(s, f);
    NBL_PORT &fraction = build_mantissa(s, f);
    build_outputs(s, f, fraction);
    dump_hdl(out);
}

void TZL_MRVFP_DIV_PST::build_exceptions(const SHAPE &s, FLAGS &f)
{
    const int e = s.e, w = s.w, l = s.l;

    // Operand classification.
    NBL_WIRE *exp_a_not_zero = make_wire("exp_a_not_zero_w", e);
    NBL_WIRE *exp_a_all_one = make_wire("exp_a_all_one_w", e);
    NBL_WIRE *exp_b_not_zero = make_wire("exp_b_not_zero_w", e);
    NBL_WIRE *exp_b_all_one = make_wire("exp_b_all_one_w", e);
    (*exp_a_not_zero)[0] = dataa[w];
    (*exp_b_not_zero)[0] = datab[w];
    (*exp_a_all_one)[0] = dataa[w];
    (*exp_b_all_one)[0] = datab[w];
    // Operands that both make elements are made one a statement, left first:
    // a compiler evaluates a gate's operands in an order of its own, and every
    // new element takes the next wire number.
    for (int k = 1; k < e; ++k) {
        NBL_PORT &a_bit = dataa[w + k];
        (*exp_a_not_zero)[k] = a_bit | (*exp_a_not_zero)[k - 1];
        NBL_PORT &b_bit = datab[w + k];
        (*exp_b_not_zero)[k] = b_bit | (*exp_b_not_zero)[k - 1];
        NBL_PORT &a_bit_one = dataa[w + k];
        (*exp_a_all_one)[k] = a_bit_one & (*exp_a_all_one)[k - 1];
        NBL_PORT &b_bit_one = datab[w + k];
        (*exp_b_all_one)[k] = b_bit_one & (*exp_b_all_one)[k - 1];
    }
    NBL_WIRE *man_a_not_zero = make_wire("man_a_not_zero_w", w);
    NBL_WIRE *man_b_not_zero = make_wire("man_b_not_zero_w", w);
    (*man_a_not_zero)[0] = dataa[0];
    (*man_b_not_zero)[0] = datab[0];
    for (int k = 1; k < w; ++k) {
        NBL_PORT &a_bit = dataa[k];
        (*man_a_not_zero)[k] = a_bit | (*man_a_not_zero)[k - 1];
        NBL_PORT &b_bit = datab[k];
        (*man_b_not_zero)[k] = b_bit | (*man_b_not_zero)[k - 1];
    }
    // An exponent of all ones means NaN with a nonzero fraction and infinity with a zero one. Zero
    // is judged by the exponent alone, so a denormal operand is handled as zero throughout this
    // path.
    NBL_WIRE *a_is_nan = make_wire("a_is_nan_w", 0);
    NBL_WIRE *b_is_nan = make_wire("b_is_nan_w", 0);
    NBL_PORT &a_exp_ones = (*exp_a_all_one)[e - 1];
    *a_is_nan = a_exp_ones & (*man_a_not_zero)[w - 1];
    NBL_PORT &b_exp_ones = (*exp_b_all_one)[e - 1];
    *b_is_nan = b_exp_ones & (*man_b_not_zero)[w - 1];
    NBL_WIRE *a_is_inf = make_wire("a_is_infinity_w", 0);
    NBL_WIRE *b_is_inf = make_wire("b_is_infinity_w", 0);
    NBL_PORT &a_inf_ones = (*exp_a_all_one)[e - 1];
    *a_is_inf = a_inf_ones & inv((*man_a_not_zero)[w - 1]);
    NBL_PORT &b_inf_ones = (*exp_b_all_one)[e - 1];
    *b_is_inf = b_inf_ones & inv((*man_b_not_zero)[w - 1]);

    // Flag chains; the two infinity chains are built side by side.
    for (int k = 0; k < l - 1; ++k) {
        // At k = 0 the vectors are still empty, so the first pair takes the classification wires;
        // later pairs take the previous register. The l - 1 stages leave one cycle for the
        // mantissa's output register.
        NBL_DFFE *a = make_register("a_is_infinity_dffe_" + tzl_int_to_string(k), 0);
        NBL_DFFE *b = make_register("b_is_infinity_dffe_" + tzl_int_to_string(k), 0);
        a->d = k == 0 ? static_cast<NBL_PORT &>(*a_is_inf) : static_cast<NBL_PORT &>(f.a_inf.back()->q);
        b->d = k == 0 ? static_cast<NBL_PORT &>(*b_is_inf) : static_cast<NBL_PORT &>(f.b_inf.back()->q);
        f.a_inf.push_back(a);
        f.b_inf.push_back(b);
    }
    if (s.optional && zero.is_used()) {
        // Exists only when the zero output is used; build_outputs reads it under the same
        // condition.
        f.zero_pipe = chain("zero_pipe_dffe_", 0, l - 1, inv((*exp_a_not_zero)[e - 1]));
    }
    // The result is NaN if either operand is NaN, for infinity over infinity, and when both
    // exponents are zero. The gates are built in named steps to keep their creation order fixed.
    NBL_PORT &either_nan = *a_is_nan | *b_is_nan;
    NBL_PORT &nan_or_inf = either_nan | (*a_is_inf & *b_is_inf);
    NBL_PORT &a_exp_zero = inv((*exp_a_not_zero)[e - 1]);
    NBL_PORT &nan_in = nan_or_inf | (a_exp_zero & inv((*exp_b_not_zero)[e - 1]));
    // Stage l - 2 steers the mantissa selection, and the extra stage l - 1 is needed only to drive
    // the output pin. With l = 6 that is five registers, or six when nan is used.
    f.nan_pipe = chain("nan_pipe_dffe_", 0, s.optional && nan.is_used() ? l : l - 1, nan_in);
    if (nan.is_used())
        nan = f.nan_pipe[l - 1]->q;
    // Raised for a finite nonzero dividend over a zero exponent. Zero over zero is left to the NaN
    // flag, and infinity over zero to the infinity flag, which also yields an infinite result.
    NBL_PORT &b_exp_zero = inv((*exp_b_not_zero)[e - 1]);
    NBL_PORT &b_zero_a_number = b_exp_zero & inv(*a_is_nan);
    NBL_PORT &b_zero_a_set = b_zero_a_number & (*exp_a_not_zero)[e - 1];
    NBL_PORT &divbyzero_in = b_zero_a_set & inv(*a_is_inf);
    f.divbyzero = chain("divbyzero_pipe_dffe_", 0, s.optional && division_by_zero.is_used() ? l : l - 1, divbyzero_in);
    if (division_by_zero.is_used())
        division_by_zero = f.divbyzero[l - 1]->q;

    // With a = 8 the table is indexed by 9 divisor fraction bits.
    write_reciprocal_table(this, 8);

    // Sign.
    NBL_PORT &sign_a = dataa[e + w];
    // The sign is the XOR of the operand signs for every class of operand, NaN included, and takes
    // l registers to come out with the rest.
    std::vector<NBL_DFFE *> sign = chain("sign_pipe_dffe_", 0, l, sign_a ^ datab[e + w]);
    result[e + w] = sign[l - 1]->q;

    // Exponent: ea - eb + bias, one less when the dividend's fraction is the
    // smaller, 0 when both exponents are zero.
    NBL_WIRE *exp_sub_a = make_wire("exp_sub_a_w", e + 1);
    NBL_WIRE *exp_sub_b = make_wire("exp_sub_b_w", e + 1);
    (*exp_sub_a)[e] = 0;
    exp_sub_a->range(e - 1, 0) = dataa.range(e + w - 1, w);
    (*exp_sub_b)[e] = 0;
    exp_sub_b->range(e - 1, 0) = datab.range(e + w - 1, w);
    TZL_LPM_ADD_SUB *exp_sub_gen = new TZL_LPM_ADD_SUB(this, "iname=exp_sub", 0);
    nbl_assert_check(exp_sub_gen != nullptr, __LINE__, PST_SOURCE);
    exp_sub_gen->LPM_WIDTH = e + 1;
    exp_sub_gen->LPM_DIRECTION = "SUB";
    exp_sub_gen->LPM_REPRESENTATION = "SIGNED";
    exp_sub_gen->LPM_PIPELINE = 1;
    exp_sub_gen->clock = clock;
    exp_sub_gen->clken = clk_en;
    exp_sub_gen->aclr = aclr;
    exp_sub_gen->dataa = *exp_sub_a;
    exp_sub_gen->datab = *exp_sub_b;
    NBL_WIRE *exp_sub = make_wire("exp_sub_w", e + 1);
    *exp_sub = exp_sub_gen->result;

    // If a's fraction is smaller, the mantissa quotient is below 1 and must move up one place,
    // which costs one from the exponent. The comparison is registered once so that it meets the
    // registered exponent difference.
    TZL_LPM_COMPARE *frac_compare = new TZL_LPM_COMPARE(this, "frac_a_smaller", 0);
    nbl_assert_check(frac_compare != nullptr, __LINE__, PST_SOURCE);
    frac_compare->LPM_WIDTH = w;
    frac_compare->LPM_REPRESENTATION = "UNSIGNED";
    frac_compare->dataa = dataa.range(w - 1, 0);
    frac_compare->datab = datab.range(w - 1, 0);
    NBL_WIRE *frac_a_smaller = make_wire("frac_a_smaller_w", 0);
    *frac_a_smaller = frac_compare->alb;
    NBL_WIRE *frac_in = make_wire("frac_a_smaller_dffe1_wi", 0);
    f.frac_a_smaller = make_wire("frac_a_smaller_dffe1_wo", 0);
    *frac_in = *frac_a_smaller;
    add_bit_register(this, "frac_a_smaller", "dffe1", 0, *frac_in, *f.frac_a_smaller);

    NBL_WIRE *value_add_one = make_wire("value_add_one_w", e + 1);
    NBL_WIRE *value_normal = make_wire("value_normal_w", e + 1);
    NBL_WIRE *select_bias_out = make_wire("select_bias_out_w", e + 1);
    // For e = 8 the constants are 127 and 126. Taking 1.0 / 1.5, the exponents cancel and the
    // smaller fraction selects 126, matching 0.667 = 1.333 / 2.
    const unsigned bias = (1u << (e - 1)) - 1;
    *value_add_one = MLIB_UINTEGER(bias, static_cast<unsigned>(e + 1));
    *value_normal = MLIB_UINTEGER(bias - 1, static_cast<unsigned>(e + 1));
    NBL_MUX21 *select_bias = new NBL_MUX21(this, "iname=select_bias", e + 1);
    nbl_assert_check(select_bias != nullptr, __LINE__, PST_SOURCE);
    select_bias->dataa = *value_add_one;
    select_bias->datab = *value_normal;
    select_bias->outputselect = *f.frac_a_smaller;
    *select_bias_out = select_bias->dataout;

    NBL_WIRE *value_zero = make_wire("value_zero_w", e + 1);
    *value_zero = MLIB_UINTEGER(0, static_cast<unsigned>(e + 1));
    // Registered once, like the exponent difference, so that it switches the bias of the same
    // division.
    NBL_DFFE *both_zero_reg = make_register("both_exp_zeros_dffe", 0);
    NBL_PORT &b_exp_clear = inv((*exp_b_not_zero)[e - 1]);
    both_zero_reg->d = b_exp_clear & inv((*exp_a_not_zero)[e - 1]);
    NBL_WIRE *both_exp_zeros = make_wire("both_exp_zeros", 0);
    *both_exp_zeros = both_zero_reg->q;

    // Zero over a nonzero exponent: the later stages use it to force a zero result and to keep
    // this case from being reported as underflow.
    NBL_WIRE *a_zero_b_not = make_wire("a_zero_b_not", 0);
    NBL_PORT &b_exp_set = (*exp_b_not_zero)[e - 1];
    *a_zero_b_not = b_exp_set & inv((*exp_a_not_zero)[e - 1]);
    f.a_zero_b_not = chain("a_zero_b_not_dffe_", 0, l - 1, *a_zero_b_not);

    NBL_MUX21 *select_bias_2 = new NBL_MUX21(this, "iname=select_bias_2", e + 1);
    nbl_assert_check(select_bias_2 != nullptr, __LINE__, PST_SOURCE);
    select_bias_2->dataa = *select_bias_out;
    select_bias_2->datab = *value_zero;
    select_bias_2->outputselect = *both_exp_zeros;
    NBL_WIRE *select_bias_out_2 = make_wire("select_bias_out_2_w", e + 1);
    *select_bias_out_2 = select_bias_2->dataout;

    // This adder is the second pipeline stage, so its outputs line up with element [1] of the flag
    // chains. For e = 8 the sum cannot fall below -255 + 126 = -129, which fits 9 signed bits, so
    // an overflow here means the exponent is too large.
    TZL_LPM_ADD_SUB *bias_addition = new TZL_LPM_ADD_SUB(this, "iname=bias_addition", 0);
    nbl_assert_check(bias_addition != nullptr, __LINE__, PST_SOURCE);
    bias_addition->LPM_WIDTH = e + 1;
    bias_addition->LPM_DIRECTION = "ADD";
    bias_addition->LPM_REPRESENTATION = "SIGNED";
    bias_addition->LPM_PIPELINE = 1;
    bias_addition->clock = clock;
    bias_addition->clken = clk_en;
    bias_addition->aclr = aclr;
    bias_addition->dataa = *exp_sub;
    bias_addition->datab = *select_bias_out_2;
    NBL_WIRE *biased = make_wire("bias_addition_w", e);
    NBL_WIRE *biased_overflow = make_wire("bias_addition_overf_w", 0);
    // The sign bit can be believed only without an overflow: 254 - 1 + 127 = 380 wraps to -132 and
    // looks negative. The gates below therefore pair it with the inverted overflow.
    NBL_WIRE *exp_sign = make_wire("exp_sign_w", 0);
    *exp_sign = bias_addition->result[e];
    *biased = bias_addition->result.range(e - 1, 0);
    *biased_overflow = bias_addition->overflow;

    // These reductions find the two sums that fit the field but are reserved: 0, treated as
    // underflow, and all ones, treated as overflow.
    NBL_WIRE *not_zero = make_wire("exp_add_output_not_zero", e);
    NBL_WIRE *all_one = make_wire("exp_add_output_all_one", e);
    (*not_zero)[0] = (*biased)[0];
    (*all_one)[0] = (*biased)[0];
    for (int k = 1; k < e; ++k) {
        NBL_PORT &bit = (*biased)[k];
        (*not_zero)[k] = bit | (*not_zero)[k - 1];
        NBL_PORT &bit_one = (*biased)[k];
        (*all_one)[k] = bit_one & (*all_one)[k - 1];
    }
    NBL_WIRE *underflow_zeros = make_wire("underflow_zeros_w", e);
    NBL_WIRE *overflow_ones = make_wire("overflow_ones_w", e);
    *underflow_zeros = MLIB_UINTEGER(0, static_cast<unsigned>(e));
    MLIB_UINTEGER ones(0, static_cast<unsigned>(e));
    // Subtracting 1 from 0 wraps within e bits and gives all ones for any exponent width.
    ones -= 1u;
    *overflow_ones = ones;

    // Element [1] is two cycles old, the same age as the biased exponent after its two adders.
    NBL_PORT &nan1 = f.nan_pipe[1]->q;
    NBL_PORT &divbyzero1 = f.divbyzero[1]->q;
    NBL_PORT &a_inf1 = f.a_inf[1]->q;
    NBL_WIRE *exp_result = make_wire("exp_result_w", e);
    // A sum within range passes through. Overflow, division by zero, NaN and an infinite dividend
    // OR in all ones, which covers whatever the sum held.
    NBL_PORT &no_overflow = inv(*biased_overflow);
    NBL_PORT &in_range = (no_overflow & inv(*exp_sign)) & *biased;
    *exp_result = in_range | ((((*biased_overflow | divbyzero1) | nan1) | a_inf1) & *overflow_ones);
    // Selects exponent 0 for a zero dividend, an infinite divisor, or a sum that is negative or
    // zero. NaN overrides this, so zero over NaN keeps its exponent of all ones.
    NBL_WIRE *mux_select = make_wire("exp_result_mux_sel_w", 0);
    NBL_PORT &sel_zero_or_inf = f.a_zero_b_not[1]->q | f.b_inf[1]->q;
    NBL_PORT &sel_negative = sel_zero_or_inf | (inv(*biased_overflow) & *exp_sign);
    NBL_PORT &sel_exp_zero = inv((*not_zero)[e - 1]);
    NBL_PORT &sel_exp_zero_kept = sel_exp_zero & inv(*biased_overflow);
    NBL_PORT &sel_any = sel_negative | (sel_exp_zero_kept & inv(*exp_sign));
    *mux_select = sel_any & inv(nan1);
    NBL_WIRE *exp_mux_out = make_wire("exp_result_mux_out", e);
    NBL_MUX21 *exp_mux = new NBL_MUX21(this, "iname=exp_result_mux", e);
    nbl_assert_check(exp_mux != nullptr, __LINE__, PST_SOURCE);
    exp_mux->dataa = *exp_result;
    exp_mux->datab = *underflow_zeros;
    exp_mux->outputselect = *mux_select;
    *exp_mux_out = exp_mux->dataout;
    // The adders have used two cycles, so l - 2 registers complete the latency, and the last one,
    // [l - 3], drives the result.
    std::vector<NBL_DFFE *> exp_chain = chain("exp_result_dffe_", e, l - 2, *exp_mux_out);

    // Overflow covers sums beyond the field and the all-ones sum, such as 254 - 126 + 127 = 255.
    // NaN, an infinite dividend and division by zero also give an exponent of all ones but are not
    // reported as overflow.
    NBL_WIRE *overflow_w = make_wire("overflow_w", 0);
    NBL_PORT &over_ones = (*all_one)[e - 1];
    NBL_PORT &over_ones_kept = over_ones & inv(*biased_overflow);
    NBL_PORT &over_any = *biased_overflow | (over_ones_kept & inv(*exp_sign));
    NBL_PORT &over_not_nan = inv(nan1);
    NBL_PORT &over_not_nan_inf = over_not_nan & inv(a_inf1);
    *overflow_w = over_any & (over_not_nan_inf & inv(divbyzero1));
    // Underflow means a negative or zero sum, for example 1 - 254 + 127 = -126. Results that are
    // exactly zero, from a zero dividend or an infinite divisor, are excluded, as is NaN.
    NBL_WIRE *underflow_w = make_wire("underflow_w", 0);
    NBL_PORT &under_negative = inv(*biased_overflow) & *exp_sign;
    NBL_PORT &under_exp_zero = inv((*not_zero)[e - 1]);
    NBL_PORT &under_exp_zero_kept = under_exp_zero & inv(*biased_overflow);
    NBL_PORT &under_any = under_negative | (under_exp_zero_kept & inv(*exp_sign));
    NBL_PORT &under_not_nan = under_any & inv(nan1);
    NBL_PORT &under_not_zero = under_not_nan & inv(f.a_zero_b_not[1]->q);
    *underflow_w = under_not_zero & inv(f.b_inf[1]->q);
    if (s.optional) {
        // These chains start two cycles in, so [l - 4] has the age of [l - 2] in the chains that
        // start at the inputs, and [l - 3] is the output stage, built only for a used port.
        f.underflow = chain("underflow_dffe_", 0, underflow.is_used() ? l - 2 : l - 3, *underflow_w);
        if (underflow.is_used())
            underflow = f.underflow[l - 3]->q;
        f.overflow = chain("overflow_dffe_", 0, overflow.is_used() ? l - 2 : l - 3, *overflow_w);
        if (overflow.is_used())
            overflow = f.overflow[l - 3]->q;
    } else {
        NBL_WIRE *over_under = make_wire("overflow_underflow", 0);
        *over_under = *overflow_w | *underflow_w;
        // With no flag output the mantissa selection needs just the OR of both conditions, so one
        // chain replaces two.
        f.over_under = chain("over_under_dffe_", 0, l - 3, *over_under);
    }
    result.range(e + w - 1, w) = exp_chain[l - 3]->q;
}

void TZL_MRVFP_DIV_PST::build_outputs(const SHAPE &s, FLAGS &f, NBL_PORT &fraction)
{
    const int w = s.w, l = s.l;
    NBL_WIRE *man_zeros = make_wire("man_zeros_w", w);
    *man_zeros = MLIB_UINTEGER(0, static_cast<unsigned>(w));
    NBL_WIRE *man_result = make_wire("man_result_w", w);
    NBL_MUX21 *mux = new NBL_MUX21(this, "iname=man_result_mux", w);
    nbl_assert_check(mux != nullptr, __LINE__, PST_SOURCE);
    // The multiplexer passes the computed fraction when no exception applies. Otherwise the
    // fraction is zero, as infinity and zero require, except that NaN sets the top bit.
    mux->dataa = fraction;
    mux->datab[w - 1] = f.nan_pipe[l - 2]->q;
    mux->datab.range(w - 2, 0) = man_zeros->range(w - 2, 0);
    NBL_WIRE *select = make_wire("man_result_mux_select", 0);
    // Every term is l - 1 cycles old, and the register behind the multiplexer adds the last cycle.
    // The two forms must match the chains build_exceptions created, since the others are empty.
    if (s.optional)
        *select = (((((f.overflow[l - 4]->q | f.underflow[l - 4]->q) | f.a_zero_b_not[l - 2]->q) |
                     f.nan_pipe[l - 2]->q) |
                    f.b_inf[l - 2]->q) |
                   f.a_inf[l - 2]->q) |
                  f.divbyzero[l - 2]->q;
    else
        *select = ((((f.over_under[l - 4]->q | f.a_zero_b_not[l - 2]->q) | f.nan_pipe[l - 2]->q) |
                    f.b_inf[l - 2]->q) |
                   f.a_inf[l - 2]->q) |
                  f.divbyzero[l - 2]->q;
    mux->outputselect = *select;
    *man_result = mux->dataout;
    NBL_WIRE *man_in = make_wire("man_result_dffe_wi", w);
    NBL_WIRE *man_out = make_wire("man_result_dffe_wo", w);
    *man_in = *man_result;
    add_bus_register(this, "man_result", "dffe", 0, *man_in, *man_out, w);
    result.range(w - 1, 0) = *man_out;

    if (zero.is_used()) {
        NBL_WIRE *zero_in = make_wire("zero_dffe_wi", 0);
        NBL_WIRE *zero_out = make_wire("zero_dffe_wo", 0);
        // The underflow chain is certain to exist here, because a used zero output makes
        // s.optional true. The flag reports a zero dividend, an underflow flushed to zero, or a
        // finite dividend over infinity, and NaN suppresses it: 5 / infinity raises it, 0 / 0 does
        // not.
        NBL_PORT &zero_or_under = f.zero_pipe[l - 2]->q | f.underflow[l - 4]->q;
        NBL_PORT &zero_any = zero_or_under | (f.b_inf[l - 2]->q & inv(f.a_inf[l - 2]->q));
        *zero_in = zero_any & inv(f.nan_pipe[l - 2]->q);
        add_bit_register(this, "zero", "dffe", 0, *zero_in, *zero_out);
        zero = *zero_out;
    }
}
