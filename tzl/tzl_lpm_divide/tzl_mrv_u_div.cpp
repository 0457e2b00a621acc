// Unsigned division core: a restoring array of subtract-and-select stages
// with register banks spread over the stages.
#include <algorithm>

#include "nbl_concat.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_divide.h"
#include "tzl_lpm_divide_internal.h"
#include "tzl_util.h"

// Builds the netlist of an unsigned divider that settles one quotient bit per stage, top bit
// first. The stages are laid out as rows of wide wires: row k carries the partial remainder,
// numerator and denominator entering stage k, and row q carries what leaves the last stage. A
// stage shifts in one numerator bit, subtracts the denominator and passes on either the difference
// or the shifted value. Operands, partial remainder and decided quotient bits cross a register
// bank together, which keeps them in step. With LPM_PIPELINE at 0 the whole array is
// combinational.
#define U_DIV_SOURCE "tzl_mrv_u_div"

TZL_MRV_U_DIV::TZL_MRV_U_DIV(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrv_u_div", parameters, count),
      WIDTH_N(this, "WIDTH_N", -1),
      WIDTH_D(this, "WIDTH_D", -1),
      WIDTH_Q(this, "WIDTH_Q", -1),
      WIDTH_R(this, "WIDTH_R", -1),
      WIDTH_D_MIN(this, "WIDTH_D_MIN", 1),
      LPM_PIPELINE(this, "LPM_PIPELINE", 0),
      PIPELINE_DELAY(this, "PIPELINE_DELAY", 0),
      MAXIMIZE_SPEED(this, "MAXIMIZE_SPEED", 5),
      SKIP_BITS(this, "SKIP_BITS", 0),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      numerator(this, "numerator", "WIDTH_N"), denominator(this, "denominator", "WIDTH_D"), clock(this, "clock"),
      aclr(this, "aclr"), clk_en(this, "clk_en"), quotient(this, "quotient", "WIDTH_Q"),
      remainder(this, "remainder", "WIDTH_R"), den_out(this, "den_out", "WIDTH_D")
{
    set_instance_basename("mrv_u_div");
    // An unconnected aclr of 0 turns into an inactive clrn of 1 in rtl_body, and clk_en of 1
    // leaves the banks enabled, so a pipelined core needs only its clock wired.
    clock.set_default_port_value(0);
    aclr.set_default_port_value(0);
    clk_en.set_default_port_value(1);
}

TZL_MRV_U_DIV::~TZL_MRV_U_DIV() = default;

// Sets only the array parent, slice index and instance name; no parameter value is carried over
// here.
void TZL_MRV_U_DIV::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRV_U_DIV *copy = new TZL_MRV_U_DIV(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRV_U_DIV::get_version(NBL_VERSION_MAP &versions) { get_tzl_lpm_divide_version(versions); }

void TZL_MRV_U_DIV::get_inheritable()
{
    // Built without a parent and deleted right after the call, so it never joins this core's
    // netlist.
    TZL_MRV_NONRESTORING_DIVIDE *temporary = new TZL_MRV_NONRESTORING_DIVIDE(nullptr, nullptr, 0);
    tell_inheritable(*temporary);
    delete temporary;
}

// Example with n = q = 4, d = 2, dmin = 1 and 13 / 3: stage 0 sees 1, and the denominator's higher
// bit forces it to keep 1 (bit 0); stage 1 sees 3, subtracts 3 and leaves 0 (bit 1); stage 2 sees
// 0 and stage 3 sees 1, and both keep (bits 0, 0). The quotient is 0100 = 4 and the remainder 1. A
// zero denominator never borrows, so without skipped bits the quotient comes out as all ones.
void TZL_MRV_U_DIV::rtl_body(std::ostream &out)
{
    const int q_width = WIDTH_Q.get_value(true);
    // The default depends on WIDTH_Q and has to be in place before PIPELINE_DELAY is read below.
    PIPELINE_DELAY.update_default_value(q_width / 2);

    const int n = WIDTH_N.get_value(true);
    const int d = WIDTH_D.get_value(true);
    const int q = q_width;
    const int dmin = WIDTH_D_MIN.get_value(true);
    const int p = LPM_PIPELINE.get_value(true);
    const int pd = PIPELINE_DELAY.get_value(true);
    const int sb = SKIP_BITS.get_value(true);
    // A remainder below D, shifted left with one new bit, reaches at most 2D - 1, hence one bit
    // more than the denominator; it also never needs more bits than the numerator has.
    const int m = std::min(n, d + 1);  // width of a partial remainder
    const int v = std::min(n, d);      // width of the remainder delivered
    // A stage is followed by at most one bank, so a pipeline deeper than q still delays the result
    // by only q cycles.
    const int t = std::min(q, p);      // register banks
    const int sel_width = d - dmin + 1;

    auto wire = [&](const char *name, int width, int rows) {
        NBL_WIRE *made = new NBL_WIRE(this, name, width, rows);
        nbl_assert_check(made != nullptr, __LINE__, U_DIV_SOURCE);
        return made;
    };
    NBL_WIRE *gnd_wire = wire("gnd_wire", 0, 0);
    *gnd_wire = 0;
    NBL_WIRE *stage_in = wire("StageIn", (q + 1) * m, 0);
    // Rows are written into the _tmp wires and read from the plain ones; the assignments at the
    // end of the method join the two. Bits of _tmp that no stage drives read as 0.
    NBL_WIRE *stage_in_tmp = wire("StageIn_tmp", (q + 1) * m, 0);
    stage_in_tmp->set_default_port_value(0);
    NBL_WIRE *stage_out = wire("StageOut", q * m, 0);
    NBL_WIRE *prestg = wire("prestg", q * m, 0);
    NBL_WIRE *sel = wire("sel", q + 1, sel_width);
    NBL_WIRE *nose = wire("nose", q + 1, q);
    NBL_WIRE *selnose = wire("selnose", q + 1, q);
    NBL_WIRE *numerator_in = wire("NumeratorIn", (q + 1) * n, 0);
    NBL_WIRE *denominator_in = wire("DenominatorIn", (q + 1) * (d + 1), 0);
    NBL_WIRE *numerator_in_tmp = wire("NumeratorIn_tmp", (q + 1) * n, 0);
    numerator_in_tmp->set_default_port_value(0);
    NBL_WIRE *denominator_in_tmp = wire("DenominatorIn_tmp", (q + 1) * (d + 1), 0);
    denominator_in_tmp->set_default_port_value(0);

    NBL_DFFE *dff_numerator = nullptr;
    NBL_DFFE *dff_denominator = nullptr;
    NBL_DFFE *dff_quotient = nullptr;
    NBL_DFFE *dff_stage = nullptr;
    if (t > 0) {
        auto bank_array = [&](const char *name, int width) {
            NBL_DFFE *made = new NBL_DFFE(this, width);
            nbl_assert_check(made != nullptr, __LINE__, U_DIV_SOURCE);
            made->set_dffe_instance_name(name);
            return made;
        };
        dff_numerator = bank_array("DFFNumerator", n * t);
        dff_denominator = bank_array("DFFDenominator", d * t);
        dff_quotient = bank_array("DFFQuotient", q * t);
        dff_quotient->d.set_default_port_value(0);
        dff_stage = bank_array("DFFStage", m * t);
        // Bank 0 samples the operand ports directly and each later bank samples the one before it,
        // so bank b holds the operands b + 1 cycles late.
        dff_numerator->d.range(n - 1, 0) = numerator;
        dff_denominator->d.range(d - 1, 0) = denominator;
        for (NBL_DFFE *bank : {dff_numerator, dff_denominator, dff_quotient, dff_stage}) {
            bank->clk = clock;
            bank->ena = clk_en;
            bank->clrn = !aclr;
        }
        if (t > 1) {
            dff_numerator->d.range(n * t - 1, n) = dff_numerator->q.range(n * t - 1 - n, 0);
            dff_denominator->d.range(d * t - 1, d) = dff_denominator->q.range(d * t - 1 - d, 0);
        }
    }

    // sel[i][j]: the denominator of row i has a 1 above bit j.
    if (dmin < d) {
        // With d = 4 and dmin = 1, sel[1][3] is 0, sel[1][2] is denominator bit 3 and sel[1][1] is
        // bit 3 or bit 2: the chain runs down from the top, each entry adding one bit.
        for (int i = 0; i <= q; ++i)
            for (int j = 0; j <= d - dmin; ++j) {
                if (j == d - dmin || j < dmin - 1) {
                    (*sel)[i][j] = *gnd_wire;
                } else {
                    // The left range is made first: a compiler evaluates
                    // the operands of | in an order of its own.
                    NBL_PORT &above = (*sel)[i][j + 1];
                    (*sel)[i][j] = above | (*denominator_in)[(d + 1) * i + j + 1];
                }
            }
    } else {
        sel->range(q, 0) = *gnd_wire;
    }

    // selnose[k][k]: stage k keeps its shifted partial remainder.
    const int l = std::min(q, sel_width);
    for (int i = 0; i <= q; ++i)
        for (int j = 0; j < q; ++j) {
            // From column l on there are no denominator bits left above the subtraction, so the
            // borrow alone decides.
            if (j > l - 1) {
                (*selnose)[i][j] = !(*nose)[i][j];
            } else {
                NBL_PORT &keeps = !(*nose)[i][j];
                (*selnose)[i][j] = keeps | (*sel)[i][j];
            }
        }

    NBL_WIRE *quotient_tmp = wire("quotient_tmp", q, 0);
    quotient_tmp->set_default_port_value(0);
    prestg->set_default_port_value(0);
    nose->set_default_port_value(0);

    numerator_in_tmp->range(n - 1, 0) = numerator;
    denominator_in_tmp->range(d, 0) = (*gnd_wire, denominator);
    // The leading dmin - 1 numerator bits cannot yield a quotient bit and start as the partial
    // remainder. With n = 8, dmin = 3 and q = 6, bits 7 and 6 go in here and stage 0 shifts in bit
    // 5.
    if (dmin > 1)
        stage_in_tmp->range(dmin - 2, 0) = numerator.range(n - 1, n - dmin + 1);

    NBL_WIRE *vcc_wire = nullptr;
    for (int k = 0; k < q; ++k) {
        const int idx = q - 1 - k;
        // The partial remainder gains one bit per stage, so early subtractions are narrow; the
        // denominator bits they leave out are covered by sel. From k = d + 1 - dmin on, the full d
        // + 1 bits are used.
        const int w = std::min(k + dmin, d + 1);
        const int s = m * k;
        // This is bit q - 1 - k of row k, since n * k + q - 1 - k = (n - 1) * k + q - 1. For n = q
        // = 8 and k = 3 the index is 28, which is bit 4 of the row starting at 24.
        NBL_PORT &nb = (*numerator_in)[(n - 1) * k + q - 1];
        auto shifted = [&](int width) -> NBL_PORT & {
            if (width == 1)
                return nb;
            return (stage_in->range(s + width - 2, s), nb);
        };

        if (sb > 0 && k < sb) {
            // The numerator's leading bits are known to be 0 here: the
            // stage keeps its partial remainder and decides quotient bit 0.
            prestg->range(s + w - 1, s) = shifted(w);
            (*nose)[k][k] = 0;
        } else {
            std::string text = "iname=add_sub_" + tzl_int_to_string(k);
            TZL_LPM_ADD_SUB *sub = new TZL_LPM_ADD_SUB(this, text.c_str(), 0);
            nbl_assert_check(sub != nullptr, __LINE__, U_DIV_SOURCE);
            sub->LPM_WIDTH = w;
            sub->LPM_DIRECTION = "SUB";
            sub->dataa = shifted(w);
            sub->datab = denominator_in->range((d + 1) * k + w - 1, (d + 1) * k);
            prestg->range(s + w - 1, s) = sub->result;
            (*nose)[k][k] = sub->cout;
        }

        // A carry out of 1 means the subtraction did not borrow. keep is therefore 1 when the
        // denominator is larger than the shifted value, and the quotient bit is its inverse.
        NBL_PORT &keep = (*selnose)[k][k];
        NBL_PORT &kept = shifted(m) & keep;
        NBL_PORT &previous = prestg->range(s + m - 1, s);
        stage_out->range(s + m - 1, s) = kept | (previous & !keep);

        // Number of banks already passed, with pd shifting where they fall. A result of t means
        // the stage lies behind the last bank and drives the output without a register.
        const int bank = (t * k + pd) / q;
        if (t <= 0 || bank >= t)
            (*quotient_tmp)[idx] = !keep;
        else
            dff_quotient->d[q * bank + idx] = !keep;

        // The remainder wraps exactly where the bank number steps up at the next stage. With q =
        // 8, t = 2 and pd = 4, the sums 4, 6, 8, ... wrap after stages 1 and 5, so stages 6 and 7
        // follow the last bank. With t = q the remainder stays equal, which is why the test is >=
        // and a bank follows each stage.
        const bool bank_follows = p >= 1 && (t * k + pd) % q >= (t * (k + 1) + pd) % q;
        const int next_row = k + 1;
        if (!bank_follows) {
            stage_in_tmp->range(m * next_row + m - 1, m * next_row) = stage_out->range(s + m - 1, s);
            numerator_in_tmp->range(n * next_row + n - 1, n * next_row) = numerator_in->range(n * k + n - 1, n * k);
            denominator_in_tmp->range((d + 1) * next_row + d, (d + 1) * next_row) =
                denominator_in->range((d + 1) * k + d, (d + 1) * k);
            continue;
        }
        dff_stage->d.range(m * bank + m - 1, m * bank) = stage_out->range(s + m - 1, s);
        stage_in_tmp->range(m * next_row + m - 1, m * next_row) = dff_stage->q.range(m * bank + m - 1, m * bank);
        numerator_in_tmp->range(n * next_row + n - 1, n * next_row) =
            dff_numerator->q.range(n * bank + n - 1, n * bank);
        denominator_in_tmp->range((d + 1) * next_row + d, (d + 1) * next_row) =
            (*gnd_wire, dff_denominator->q.range(d * bank + d - 1, d * bank));
        // The k + 1 bits decided so far move on to the next bank, or from the last bank to the
        // output; later stages fill in the bits below them.
        if (bank < t - 1)
            dff_quotient->d.range(q * (bank + 1) + q - 1, q * (bank + 1) + q - 1 - k) =
                dff_quotient->q.range(q * bank + q - 1, q * bank + q - 1 - k);
        else
            quotient_tmp->range(q - 1, idx) = dff_quotient->q.range(q * t - 1, q * t - 1 - k);
        // The bits below idx are not decided yet in this bank. They are tied to 1, and the copies
        // above never read them.
        if (k + 2 <= q) {
            if (!vcc_wire) {
                vcc_wire = wire("vcc_wire", 0, 0);
                *vcc_wire = 1;
            }
            dff_quotient->d.range(q * bank + q - k - 2, q * bank) = *vcc_wire;
        }
    }

    remainder = stage_in->range(m * q + v - 1, m * q);
    // Delayed by the same t banks as quotient and remainder, so the denominator delivered belongs
    // to the same division.
    if (den_out.is_used()) {
        if (t < 1)
            den_out = denominator_in->range((d + 1) * (q - 1) + d - 1, (d + 1) * (q - 1));
        else
            den_out = dff_denominator->q.range(d * (t - 1) + d - 1, d * (t - 1));
    }
    quotient = *quotient_tmp;
    *numerator_in = *numerator_in_tmp;
    *denominator_in = *denominator_in_tmp;
    *stage_in = *stage_in_tmp;

    dump_hdl(out);
}
