// Non-restoring division array: declaration and netlist.
#include <vector>

#include "nbl_concat.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_korvel.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_divide.h"
#include "tzl_lpm_divide_internal.h"
#include "tzl_dffpipe.h"
#include "tzl_util.h"

// Lays out a division array in which row i adds or subtracts the denominator, shifts in the next
// numerator bit and passes everything on to row i + 1. Remainder, numerator, denominator and
// quotient each live in one wide wire that holds a slice per row, so a row is reached by index
// arithmetic. The carry of a row's adder feeds that row's logic cell, whose output steers the
// adder of the next row. Optional registers sit between rows and must delay all of a row's data
// alike. After the last row the quotient digits are decoded, and quotient and remainder are
// corrected together.
#define NONRESTORING_SOURCE "tzl_mrv_nonrestoring_divide"

// The widths default to -1 and are meant to be set by the parent. The array is sized from WIDTH_N,
// WIDTH_D and WIDTH_R; WIDTH_Q sizes just the quotient port.
TZL_MRV_NONRESTORING_DIVIDE::TZL_MRV_NONRESTORING_DIVIDE(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrv_nonrestoring_divide", parameters, count),
      WIDTH_N(this, "WIDTH_N", -1),
      WIDTH_D(this, "WIDTH_D", -1),
      WIDTH_Q(this, "WIDTH_Q", -1),
      WIDTH_R(this, "WIDTH_R", -1),
      REPRESENTATION_D(this, "REPRESENTATION_D", "SIGNED|UNSIGNED", 0),
      REPRESENTATION_N(this, "REPRESENTATION_N", "SIGNED|UNSIGNED", 0),
      LPM_PIPELINE(this, "LPM_PIPELINE", -1),
      numerator(this, "numerator", "WIDTH_N"), denominator(this, "denominator", "WIDTH_D"), clock(this, "clock"),
      aclr(this, "aclr"), clk_ena(this, "clk_ena"), quotient(this, "quotient", "WIDTH_Q"),
      remainder(this, "remainder", "WIDTH_R"), debug_remainder(this, "debug_remainder", "WIDTH_N+1", "WIDTH_D + 1")
{
    set_instance_basename("mrv_nonrestoring_divide");
    clock.set_default_port_value(1);
    aclr.set_default_port_value(0);
    clk_ena.set_default_port_value(1);
}

TZL_MRV_NONRESTORING_DIVIDE::~TZL_MRV_NONRESTORING_DIVIDE() = default;

void TZL_MRV_NONRESTORING_DIVIDE::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRV_NONRESTORING_DIVIDE *copy = new TZL_MRV_NONRESTORING_DIVIDE(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

// Reports through the plug-in's shared version function instead of keeping an entry of its own.
void TZL_MRV_NONRESTORING_DIVIDE::get_version(NBL_VERSION_MAP &versions) { get_tzl_lpm_divide_version(versions); }

void TZL_MRV_NONRESTORING_DIVIDE::get_inheritable()
{
    TZL_DFFPIPE *pipe = new TZL_DFFPIPE(nullptr, "", 0);
    tell_inheritable(*pipe);
    delete pipe;
    TZL_LPM_ADD_SUB *adder = new TZL_LPM_ADD_SUB(nullptr, "", 0);
    tell_inheritable(*adder);
    delete adder;
    TZL_KORVEL_LCELL *cell = new TZL_KORVEL_LCELL(nullptr, "", 0);
    tell_inheritable(*cell);
    delete cell;
}

bool TZL_MRV_NONRESTORING_DIVIDE::numerator_is_signed()
{
    // Any text other than "SIGNED" counts as unsigned here.
    return nbl_equal_nocase(REPRESENTATION_N.get_value(true), "SIGNED");
}

bool TZL_MRV_NONRESTORING_DIVIDE::denominator_is_signed()
{
    return nbl_equal_nocase(REPRESENTATION_D.get_value(true), "SIGNED");
}

void TZL_MRV_NONRESTORING_DIVIDE::rtl_body(std::ostream &out)
{
    const int n = WIDTH_N.get_value(true);
    const int d = WIDTH_D.get_value(true);
    const int r = WIDTH_R.get_value(true);
    const int p = LPM_PIPELINE.get_value(true);
    const bool ns = numerator_is_signed();
    const bool ds = denominator_is_signed();

    // Register placement over the n + 1 rows: a register follows row i when
    // the counter t*i + h passes a multiple of m.
    int m = n + 1;
    // Happens when WIDTH_N is still -1. After the assertion m becomes 1, so the modulo in reg
    // never divides by zero.
    if (m == 0) {
        nbl_assert_check(false, __LINE__, NONRESTORING_SOURCE);
        m = 1;
    }
    const int h = m / 2;
    const int t = m < p ? m : p;
    // Yields 1 when the counter wraps between row i and the next. For n = 4 and p = 2: m = 5, h =
    // 2, t = 2, and the counter modulo 5 runs 2, 4, 1, 3, 0, 2, so registers follow rows 1 and 3.
    // The test on p keeps a zero or negative LPM_PIPELINE free of registers.
    auto reg = [&](int i) { return p >= 1 && (t * i + h) % m >= (t * (i + 1) + h) % m ? 1 : 0; };
    // Nonzero only when p exceeds n + 1: for n = 4, p = 7 gives t = 5 and xp = 2.
    const int xp = p - t;  // delay of the two output pipes

    auto wire = [&](const char *name, int width) {
        NBL_WIRE *made = new NBL_WIRE(this, name, width);
        nbl_assert_check(made != nullptr, __LINE__, NONRESTORING_SOURCE);
        return made;
    };
    // Row i of the remainder and denominator wires starts at bit (d + 1) * i, and row i of the
    // numerator wire at n * i. These three have n + 1 rows because row n holds what leaves the
    // last adder; the quotient wires have n.
    NBL_WIRE *denominator_in = wire("denominator_in", (n + 1) * (d + 1));
    NBL_WIRE *remainder_in = wire("remainder_in", (n + 1) * (d + 1));
    NBL_WIRE *remainder_out = wire("remainder_out", (n + 1) * (d + 1));
    remainder_out->set_default_port_value(0);
    NBL_WIRE *numerator_in = wire("numerator_in", (n + 1) * n);
    NBL_WIRE *quotient_out = wire("quotient_out", n * n);
    NBL_WIRE *quotient_out_tmp = wire("quotient_out_tmp", n * n);
    quotient_out_tmp->set_default_port_value(0);
    NBL_WIRE *temp_quotient = wire("temp_quotient", n * n);
    temp_quotient->set_default_port_value(0);
    NBL_WIRE *encoded_quotient = wire("encoded_quotient", n);
    NBL_WIRE *decoded_quotient = wire("decoded_quotient", n + 1);
    NBL_WIRE *decoded_quotient_add_value = wire("decoded_quotient_add_value", n + 1);
    NBL_WIRE *final_quotient = wire("final_quotient", n + 1);
    NBL_WIRE *altered_remainder = wire("altered_remainder", d + 1);
    NBL_WIRE *altered_remainder_add_value = wire("altered_remainder_add_value", d + 1);
    NBL_WIRE *final_correction_stage_needed = wire("final_correction_stage_needed", 0);
    NBL_WIRE *pre_remainder = wire("pre_remainder", d + 1);
    NBL_WIRE *numerator_sign = wire("numerator_sign", 0);
    NBL_WIRE *denominator_sign = wire("denominator_sign", 0);
    NBL_WIRE *top_bit_operation = wire("top_bit_operation", 0);

    TZL_KORVEL_LCELL *operation_selector = new TZL_KORVEL_LCELL(this, "iname=operation_selector", n);
    nbl_assert_check(operation_selector != nullptr, __LINE__, NONRESTORING_SOURCE);
    operation_selector->OPERATION_MODE = "NORMAL";
    operation_selector->SUM_LUTC_INPUT = "CIN";
    operation_selector->TRUTH_TABLE = "6969";
    TZL_LPM_ADD_SUB *adders = new TZL_LPM_ADD_SUB(this, "iname=adders", n);
    nbl_assert_check(adders != nullptr, __LINE__, NONRESTORING_SOURCE);
    adders->LPM_WIDTH = d;
    // Cell i and adder i are bit i, or the i-th D-bit group, of the arrays'
    // ports.
    auto slice = [&](NBL_PORT &port, int i, int width) -> NBL_PORT & {
        return port.range(width * i + width - 1, width * i);
    };
    NBL_WIRE *premainder = wire("premainder", r);
    NBL_WIRE *gnd_wire = wire("gnd_wire", 0);
    *gnd_wire = 0;
    *quotient_out = *quotient_out_tmp | *gnd_wire;

    if (ds) {
        // Each cell reads the sign from its own row's copy of the denominator, which has passed
        // the same registers as that row's remainder.
        for (int i = 0; i < n; ++i)
            operation_selector->lut_a[i] = (*denominator_in)[(d + 1) * i + d - 1];
    } else {
        operation_selector->lut_a = *gnd_wire;
    }

    // Assignments to wires describe connections, so numerator_in can be read here although it is
    // driven further down. Row 0 starts with the numerator's top bit in bit 0 and the sign, or 0,
    // above it: unsigned 1011 with d = 3 gives 0001.
    NBL_PORT &numerator_top = (*numerator_in)[n - 1];
    if (ns)
        *numerator_sign = numerator_top;
    else
        *numerator_sign = *gnd_wire;
    (*remainder_in)[0] = numerator_top;
    if (ns)
        remainder_in->range(d, 1) = numerator_top;
    else
        remainder_in->range(d, 1) = *gnd_wire;
    remainder_out->range(d, 0) = remainder_in->range(d, 0);

    if (ds)
        *denominator_sign = (*denominator_in)[d - 1];
    else
        *denominator_sign = *gnd_wire;
    *top_bit_operation = *numerator_sign ^ *denominator_sign;
    operation_selector->lut_b[0] = *top_bit_operation;
    operation_selector->operation_in[0] = *top_bit_operation;

    debug_remainder = remainder_in->range((d + 1) * n + d, (d + 1) * n);
    numerator_in->range(n - 1, 0) = numerator;
    // The extra top bit repeats the sign, or is 0 when unsigned. Row adders use only the low d
    // bits; the remainder correction at the end uses all d + 1.
    if (ds)
        denominator_in->range(d, 0) = (denominator[d - 1], denominator);
    else
        denominator_in->range(d, 0) = (*gnd_wire, denominator);

    auto pipe = [&](const std::string &name, int width, int delay) {
        std::string text = "iname=" + name;
        TZL_DFFPIPE *made = new TZL_DFFPIPE(this, text.c_str(), 0);
        nbl_assert_check(made != nullptr, __LINE__, NONRESTORING_SOURCE);
        made->WIDTH = width;
        made->DELAY = delay;
        made->clock = clock;
        made->ena = clk_ena;
        // The pipes clear on a low level, hence the inversion; the logic cells in clock_cell take
        // aclr as it is.
        made->clrn = !aclr;
        return made;
    };
    // The register controls of cell i, connected once.
    std::vector<bool> clocked(static_cast<size_t>(n), false);
    auto clock_cell = [&](int i) {
        // select_of can be called twice for the same cell, and the loop after the rows visits all
        // cells again. The flag keeps the controls from being connected a second time.
        if (clocked[static_cast<size_t>(i)])
            return;
        clocked[static_cast<size_t>(i)] = true;
        operation_selector->clk_in[i] = clock;
        operation_selector->async_clear[i] = aclr;
        operation_selector->clock_enable[i] = clk_ena;
    };
    // The operation select that leaves cell i: registered or not.
    auto select_of = [&](int i) -> NBL_PORT & {
        // Uses the same reg(i) as the data pipes of row i, so the select reaches the next row in
        // the same cycle as the remainder it belongs to.
        if (reg(i)) {
            clock_cell(i);
            return operation_selector->reg_out[i];
        }
        return operation_selector->comb_out[i];
    };

    for (int i = 0; i < n; ++i) {
        const std::string row = tzl_int_to_string(i);
        const int low = (d + 1) * i;
        const int next = (d + 1) * (i + 1);
        slice(adders->dataa, i, d) = remainder_in->range(low + d - 1, low);
        slice(adders->datab, i, d) = denominator_in->range(low + d - 1, low);
        operation_selector->carry_in[i] = adders->cout[i];
        // The sum lands one bit higher in the next row, which doubles the partial remainder and
        // leaves bit 0 free for the next numerator bit.
        remainder_out->range(next + d, next + 1) = slice(adders->result, i, d);

        // All pipes of a row share the delay reg(i), 0 or 1. Changing one alone would mix operands
        // of different divisions.
        TZL_DFFPIPE *rem_pipe = pipe("rem_outpipe_" + row, d, reg(i));
        rem_pipe->d = remainder_out->range(next + d, next + 1);
        remainder_in->range(next + d, next + 1) = rem_pipe->q;
        TZL_DFFPIPE *num_pipe = pipe("num_inpipe_" + row, n, reg(i));
        num_pipe->d = numerator_in->range(n * i + n - 1, n * i);
        numerator_in->range(n * (i + 1) + n - 1, n * (i + 1)) = num_pipe->q;
        TZL_DFFPIPE *den_pipe = pipe("den_inpipe_" + row, d + 1, reg(i));
        den_pipe->d = denominator_in->range(low + d, low);
        denominator_in->range(next + d, next) = den_pipe->q;

        if (i == 0) {
            // An LPM adder adds on 1 and subtracts on 0, so row 0 subtracts when the operand signs
            // agree and adds when they differ.
            adders->add_sub[0] = *top_bit_operation;
            if (reg(0)) {
                NBL_DFFE *top_bit = new NBL_DFFE(this, 0);
                nbl_assert_check(top_bit != nullptr, __LINE__, NONRESTORING_SOURCE);
                top_bit->set_dffe_instance_name("dffe_top_bit_" + tzl_int_to_string(0));
                top_bit->d = !*top_bit_operation;
                top_bit->clk = clock;
                top_bit->ena = clk_ena;
                top_bit->clrn = !aclr;
                (*temp_quotient)[n - 1] = top_bit->q;
            } else {
                (*temp_quotient)[n - 1] = !*top_bit_operation;
            }
            quotient_out_tmp->range(n - 1, 0) = *gnd_wire;
            // The one link of the select chain that exists: cell 1 reads
            // cell 0 when the denominator is two bits wide.
            if (d == 2 && n > 1) {
                NBL_PORT &first = select_of(0);
                operation_selector->lut_b[1] = first;
                operation_selector->operation_in[1] = first;
            }
        } else {
            NBL_PORT &select = select_of(i - 1);
            adders->add_sub[i] = select;
            (*temp_quotient)[n * i + n - 1 - i] = !select;
            // Row i writes digit n - 1 - i and copies the others from the row before. For n = 4
            // and i = 2, bit 1 is new while bits 3..2 and bit 0 are copied. In the last row
            // nothing lies below the new digit, which the test on n - i - 2 catches.
            temp_quotient->range(n * i + n - 1, n * i + n - i) = quotient_out->range(n * i - 1, n * i - i);
            if (n - i - 2 >= 0)
                temp_quotient->range(n * i + n - i - 2, n * i) =
                    quotient_out->range(n * (i - 1) + n - i - 2, n * (i - 1));
            TZL_DFFPIPE *quot_pipe = pipe("temp_quotpipe_" + row, n, reg(i));
            quot_pipe->d = temp_quotient->range(n * i + n - 1, n * i);
            quotient_out_tmp->range(n * i + n - 1, n * i) = quot_pipe->q;
        }
        // After row i the numerator bit n - 2 - i follows, for n = 4 bit 2 after row 0. The last
        // row has no bit left and gets 0.
        if (i == n - 1)
            (*remainder_in)[next] = *gnd_wire;
        else
            (*remainder_in)[next] = (*numerator_in)[n * (i + 1) + n - 2 - i];
    }

    *encoded_quotient = quotient_out_tmp->range(n * n - 1, n * (n - 1));
    // An encoded bit of 1 stands for +1 and 0 for -1. The value is 2E + 1 - 2^n, formed by
    // shifting E left, setting bit 0 and inverting the top bit. For n = 4, 1011 means 8 - 4 + 2 +
    // 1 = 7 and decodes to 00111. Such a sum is odd, so even quotients come from the correction
    // below.
    NBL_WIRE *vcc_wire = wire("vcc_wire", 0);
    *vcc_wire = 1;
    (*decoded_quotient)[0] = *vcc_wire;
    (*decoded_quotient)[n] = !(*encoded_quotient)[n - 1];
    if (n > 1)
        decoded_quotient->range(n - 1, 1) = encoded_quotient->range(n - 2, 0);

    // The flag has to match the remainder in row n, which went through the register after row n -
    // 1 if there is one.
    if (reg(n - 1)) {
        // Every cell gets the controls; those connected above keep theirs.
        for (int i = 0; i < n; ++i)
            clock_cell(i);
        *final_correction_stage_needed = operation_selector->reg_out[n - 1];
    } else {
        *final_correction_stage_needed = operation_selector->comb_out[n - 1];
    }

    const int last = (d + 1) * n;
    // The flag masks the denominator, so the adder adds either it or 0, while the same flag is
    // subtracted from the quotient. For 5 / 2, quotient 3 with remainder -1 becomes quotient 2
    // with remainder 1. Both must use the same flag to keep numerator = quotient * denominator +
    // remainder.
    altered_remainder_add_value->range(d, 0) =
        denominator_in->range(last + d, last) & *final_correction_stage_needed;
    // Bit 0 of row n is just the filler 0, so the remainder is taken from bits d..1 and its top
    // bit repeated to reach d + 1 bits.
    pre_remainder->range(d, 0) = ((*remainder_in)[last + d], remainder_in->range(last + d, last + 1));
    TZL_LPM_ADD_SUB *pre_remain = new TZL_LPM_ADD_SUB(this, "iname=pre_remain_add_sub", 0);
    nbl_assert_check(pre_remain != nullptr, __LINE__, NONRESTORING_SOURCE);
    pre_remain->LPM_WIDTH = d + 1;
    pre_remain->LPM_DIRECTION = "ADD";
    pre_remain->dataa = *pre_remainder;
    pre_remain->datab = *altered_remainder_add_value;
    *altered_remainder = pre_remain->result;

    (*decoded_quotient_add_value)[0] = *final_correction_stage_needed;
    decoded_quotient_add_value->range(n, 1) = *gnd_wire;
    TZL_LPM_ADD_SUB *decoded = new TZL_LPM_ADD_SUB(this, "iname=decoded_quot_add_sub", 0);
    nbl_assert_check(decoded != nullptr, __LINE__, NONRESTORING_SOURCE);
    decoded->LPM_WIDTH = n + 1;
    decoded->LPM_DIRECTION = "SUB";
    decoded->dataa = *decoded_quotient;
    decoded->datab = *decoded_quotient_add_value;
    *final_quotient = decoded->result;
    TZL_DFFPIPE *final_pipe = pipe("final_quotpipe", n, xp);
    final_pipe->d = final_quotient->range(n - 1, 0);
    quotient = final_pipe->q;

    NBL_WIRE *remainder_tmp = nullptr;
    if (d < r) {
        // The bits above d come from remainder_tmp; premainder's read as 0.
        premainder->set_default_port_value(0);
        premainder->range(d - 1, 0) = altered_remainder->range(d - 1, 0);
        // Holds the sign bit in positions r - 1..d and 0 below, to be ORed onto the remainder.
        // With d = 4 and r = 6, a corrected remainder of 11110 gives 001110 | 110000 = 111110,
        // still -2.
        remainder_tmp = wire("remainder_tmp", r);
        remainder_tmp->range(d - 1, 0) = *gnd_wire;
        remainder_tmp->range(r - 1, d) = (*altered_remainder)[d];
    } else {
        *premainder = altered_remainder->range(r - 1, 0);
    }
    TZL_DFFPIPE *remainder_pipe = pipe("premainder_pipe", r, xp);
    remainder_pipe->d = *premainder;
    if (remainder_tmp)
        remainder = remainder_pipe->q | *remainder_tmp;
    else
        remainder = remainder_pipe->q;

    dump_hdl(out);
}
