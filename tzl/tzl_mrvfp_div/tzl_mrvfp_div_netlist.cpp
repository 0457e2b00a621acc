// The divider's netlist: the choice of architecture, the reciprocal-table
// path, and the front of the SRT path (operand decoding, denormal flush,
// the classification flags and the SRT divider).
#include "tzl_mrvfp_div_netlist.h"

#include "mlib_integer.h"
#include "nbl_logic.h"
#include "nbl_msg.h"
#include "nbl_range.h"
#include "tzl_mrvfp_div_pst.h"
#include "tzl_mrvfp_div_srt.h"
#include "tzl_mrvfp_nr_build.h"
#include "tzl_util.h"

namespace {

const char *const SOURCE = "tzl_mrvfp_div";

}  // namespace

void TZL_MRVFP_DIV::rtl_body(std::ostream &out)
{
    // When a rule fails no divider is built, yet dump_hdl below still runs.
    if (perform_error_check()) {
        const int w = WIDTH_MAN.get_value(true);
        const int p = PIPELINE.get_value(true);
        int accepted[4];
        tzl_mrvfp_div_latencies(w, accepted);
        // For w = 23, n is 2 and h is 14, so the accepted values are 6, 14, 33 and 49. The first
        // two go to the reciprocal table, the last two to the SRT path, and 49 is 33 plus the h +
        // 2 = 16 extra stages.
        if (p == accepted[0] || p == accepted[1]) {
            TZL_MRVFP_DIV_PST *pst = new TZL_MRVFP_DIV_PST(this, "mrvfp_div_pst", 0);
            nbl_assert_check(pst != nullptr, __LINE__, SOURCE);
            pst->WIDTH_EXP = WIDTH_EXP.get_value(true);
            pst->WIDTH_MAN = w;
            pst->PIPELINE = p;
            pst->FILE_NAME = parameter_string("TZL_FILE").get_value(true);
            pst->clock = clock;
            pst->clk_en = clk_en;
            pst->aclr = aclr;
            pst->dataa = dataa;
            pst->datab = datab;
            result = pst->result;
            // Flags are connected only on demand, because the inner divider sizes its flag
            // registers by which of its outputs are used.
            if (underflow.is_used())
                underflow = pst->underflow;
            if (overflow.is_used())
                overflow = pst->overflow;
            if (nan.is_used())
                nan = pst->nan;
            if (division_by_zero.is_used())
                division_by_zero = pst->division_by_zero;
            if (zero.is_used())
                zero = pst->zero;
            // Never raised on this path; driven so that no output floats.
            if (denormal.is_used())
                denormal = 0;
            if (indefinite.is_used())
                indefinite = 0;
        } else {
            // 2h + 5 builds the SRT netlist as it stands; 3h + 7 adds h + 2
            // register stages behind it so that every output comes PIPELINE
            // cycles after its operands.
            const int h = (w + 5) / 2;
            MRVFP_DIV_SRT_NETLIST(*this).build(p == accepted[3] ? h + 2 : 0);
        }
    }
    dump_hdl(out);
}

// Members are initialised in their declared order, so w already has its value when h and wide are
// computed from it.
MRVFP_DIV_SRT_NETLIST::MRVFP_DIV_SRT_NETLIST(TZL_MRVFP_DIV &gen)
    : g(gen), e(gen.WIDTH_EXP.get_value(true)), w(gen.WIDTH_MAN.get_value(true)), h((w + 5) / 2), wide(w > 37)
{
}

NBL_DFFE *MRVFP_DIV_SRT_NETLIST::reg(const std::string &name, int width)
{
    // Every register made here shares the clock, enable and clear, so holding clk_en low stops
    // operands, flags and quotient together and keeps them aligned.
    NBL_DFFE *r = mrvfp_nr_register(&g, name, width, g.clock, g.clk_en, g.aclr);
    g.nbl_assert_check(r != nullptr, __LINE__, SOURCE);
    return r;
}

NBL_WIRE *MRVFP_DIV_SRT_NETLIST::wire(const std::string &name, int width)
{
    NBL_WIRE *x = mrvfp_nr_wire(&g, name, width);
    g.nbl_assert_check(x != nullptr, __LINE__, SOURCE);
    return x;
}

// Output i lags the input by i + 1 cycles. A k of 0 returns an empty vector, so a caller that
// takes back() needs k to be at least 1.
std::vector<NBL_DFFE *> MRVFP_DIV_SRT_NETLIST::chain(const std::string &stem, int width, int k, NBL_PORT &input)
{
    std::vector<NBL_DFFE *> regs;
    for (int i = 0; i < k; ++i) {
        NBL_DFFE *r = reg(stem + tzl_int_to_string(i) + "c", width);
        if (i == 0)
            r->d = input;
        else
            r->d = regs.back()->q;
        regs.push_back(r);
    }
    return regs;
}

// The top bit is the reduction of the whole bus, which is what the classification uses. For the
// bus 0110 the OR wire reads 1110 and the AND wire 0000.
NBL_WIRE *MRVFP_DIV_SRT_NETLIST::prefix(const std::string &name, NBL_PORT &bus, int width, bool is_and)
{
    NBL_WIRE *x = wire(name, width);
    (*x)[0] = bus[0];
    // The previous bit is made before the bus bit: a compiler evaluates a
    // gate's operands in an order of its own.
    for (int i = 1; i < width; ++i) {
        NBL_PORT &previous = (*x)[i - 1];
        (*x)[i] = is_and ? (previous & bus[i]) : (previous | bus[i]);
    }
    return x;
}

NBL_WIRE *MRVFP_DIV_SRT_NETLIST::mux(const std::string &name, int width, NBL_PORT &s, NBL_PORT &a, NBL_PORT &b)
{
    NBL_WIRE *x = wire(name, width);
    NBL_PORT &picked_a = s & a;
    *x = picked_a | ((!s) & b);
    return x;
}

// The order is fixed: front() sets the member wires that the later steps start from, and
// rounding() fills the two pointers that back() receives dereferenced.
void MRVFP_DIV_SRT_NETLIST::build(int extra_stages)
{
    front();
    NBL_WIRE *rounded = nullptr, *round_overflow = nullptr;
    rounding(rounded, round_overflow);
    back(*rounded, *round_overflow, extra_stages);
}

void MRVFP_DIV_SRT_NETLIST::front()
{
    NBL_DFFE *sign_a_reg = reg("sign_a_dffe", 0);
    NBL_DFFE *exp_a_reg = reg("exp_a_dffe", e);
    NBL_DFFE *man_a_reg = reg("man_a_dffe", w);
    NBL_DFFE *sign_b_reg = reg("sign_b_dffe", 0);
    NBL_DFFE *exp_b_reg = reg("exp_b_dffe", e);
    NBL_DFFE *man_b_reg = reg("man_b_dffe", w);
    // Both words keep the operand layout: sign at bit e + w, exponent from e + w - 1 down to w,
    // fraction below. With e = 8 and w = 23 the sign is bit 31 and the exponent bits 30 to 23.
    NBL_WIRE *dataa_int = wire("dataa_int", e + w + 1);
    NBL_WIRE *datab_int = wire("datab_int", e + w + 1);

    // The fields and their prefix reductions: exponent of a, of b, fraction
    // of a, of b.
    struct FIELD {
        const char *port_bus, *stem;
        NBL_PORT *port;
        int high, low;
        NBL_WIRE *or_w = nullptr, *and_w = nullptr;
    } fields[4] = {{"dataa_exp_bus_w", "exp_a", &g.dataa, e + w - 1, w},
                   {"datab_exp_bus_w", "exp_b", &g.datab, e + w - 1, w},
                   {"dataa_man_bus_w", "man_a", &g.dataa, w - 1, 0},
                   {"datab_man_bus_w", "man_b", &g.datab, w - 1, 0}};
    // The loop takes each field by reference because it stores the reduction wires back into the
    // array; with copies they would be lost to the loops below.
    for (FIELD &f : fields) {
        const int width = f.high - f.low + 1;
        const std::string stem = f.stem;
        NBL_WIRE *port_bus = wire(f.port_bus, width);
        *port_bus = f.port->range(f.high, f.low);
        NBL_WIRE *bus = wire(stem + "_bus_w", width);
        *bus = *port_bus;
        f.or_w = prefix(stem + "_or_w", *bus, width, false);
        f.and_w = prefix(stem + "_and_w", *bus, width, true);
    }
    // Flags in the order exp_a, man_a, exp_b, man_b, each "or" then "and".
    const int order[4] = {0, 2, 1, 3};
    NBL_WIRE *msb[8];
    for (int i = 0; i < 4; ++i) {
        FIELD &f = fields[order[i]];
        const int top = f.high - f.low;
        msb[2 * i] = wire(std::string(f.stem) + "_or_msb_w", 0);
        *msb[2 * i] = (*f.or_w)[top];
        msb[2 * i + 1] = wire(std::string(f.stem) + "_and_msb_w", 0);
        *msb[2 * i + 1] = (*f.and_w)[top];
    }
    NBL_WIRE *flag[8];
    for (int i = 0; i < 4; ++i) {
        FIELD &f = fields[order[i]];
        flag[2 * i] = wire(std::string(f.stem) + "_or_mux_w", 0);
        flag[2 * i + 1] = wire(std::string(f.stem) + "_and_mux_w", 0);
    }
    // Bit 7 is the OR of a's exponent and bit 0 the AND of b's fraction. Bits 7 to 4 describe a:
    // infinity reads 1100, and zero reads 0000. The flag wires get their drivers further down,
    // after the denormal test.
    NBL_WIRE *and_or = wire("exp_man_and_or_w", 8);
    for (int i = 0; i < 8; ++i)
        (*and_or)[7 - i] = *flag[i];

    NBL_DFFE *and_or_reg = reg("and_or_dffe", 8);
    and_or_reg->d = *and_or;
    NBL_WIRE *and_or_dffe = wire("and_or_dffe_w", 8);
    *and_or_dffe = and_or_reg->q;
    // With and_or_dffe in front, the flags arrive 2h + 1 cycles after the operands, 29 for h = 14.
    // Since h is positive the chain is not empty and back() is valid.
    std::vector<NBL_DFFE *> flags = chain("and_or_pipeline", 8, 2 * h, *and_or_dffe);
    and_or_pipeline = wire("and_or_pipeline_w", 8);
    *and_or_pipeline = flags.back()->q;

    // A denormal operand (exponent zero, fraction not) becomes a zero of
    // its sign, with all four of its flags 0.
    NBL_WIRE *zero_word = wire("zero_bit_31_w", e + w);
    *zero_word = 0;
    NBL_WIRE *zero_bit = wire("zero_bit_w", 0);
    *zero_bit = 0;
    // A true zero does not set this signal and needs no flush, as its exponent and fraction are
    // already 0. The sign bypasses the selection below, so a flushed operand keeps it.
    NBL_WIRE *a_denormal = wire("dataa_S0", 0);
    *a_denormal = (!*msb[0]) & *msb[2];
    NBL_WIRE *b_denormal = wire("datab_S0", 0);
    *b_denormal = (!*msb[4]) & *msb[6];
    // Operands that both make elements are made one a statement, left first.
    for (int i = 0; i < 8; ++i) {
        NBL_PORT &zeroed = (i < 4 ? *a_denormal : *b_denormal) & *zero_bit;
        *flag[i] = zeroed | ((!(i < 4 ? *a_denormal : *b_denormal)) & *msb[i]);
    }
    (*dataa_int)[e + w] = g.dataa[e + w];
    NBL_PORT &a_zeroed = *a_denormal & *zero_word;
    NBL_PORT &a_kept = !*a_denormal;
    dataa_int->range(e + w - 1, 0) = a_zeroed | (a_kept & g.dataa.range(e + w - 1, 0));
    (*datab_int)[e + w] = g.datab[e + w];
    NBL_PORT &b_zeroed = *b_denormal & *zero_word;
    NBL_PORT &b_kept = !*b_denormal;
    datab_int->range(e + w - 1, 0) = b_zeroed | (b_kept & g.datab.range(e + w - 1, 0));

    sign_a_reg->d = (*dataa_int)[e + w];
    exp_a_reg->d = dataa_int->range(e + w - 1, w);
    man_a_reg->d = dataa_int->range(w - 1, 0);
    sign_b_reg->d = (*datab_int)[e + w];
    exp_b_reg->d = datab_int->range(e + w - 1, w);
    man_b_reg->d = datab_int->range(w - 1, 0);
    sign_a = wire("sign_a_w", 0);
    *sign_a = sign_a_reg->q;
    exp_a = wire("exp_a_w", e);
    *exp_a = exp_a_reg->q;
    NBL_WIRE *man_a_int = wire("man_a_int_w", w);
    *man_a_int = man_a_reg->q;
    sign_b = wire("sign_b_w", 0);
    *sign_b = sign_b_reg->q;
    exp_b = wire("exp_b_w", e);
    *exp_b = exp_b_reg->q;
    NBL_WIRE *man_b_int = wire("man_b_int_w", w);
    *man_b_int = man_b_reg->q;

    // The leading 1 is added whatever the exponent, so a zero operand enters the divider as 1.0.
    // The quotient is then meaningless, and the delayed flags are what still identify the zero.
    NBL_WIRE *man_a = wire("man_a_w", w + 1);
    (*man_a)[w] = 1;
    man_a->range(w - 1, 0) = *man_a_int;
    NBL_WIRE *man_b = wire("man_b_w", w + 1);
    (*man_b)[w] = 1;
    man_b->range(w - 1, 0) = *man_b_int;

    TZL_MRVFP_DIV_SRT_EXT *srt = new TZL_MRVFP_DIV_SRT_EXT(&g, "srt_divider", 0);
    g.nbl_assert_check(srt != nullptr, __LINE__, SOURCE);
    // The divider works on w + 1 bits and yields two quotient bits an iteration. For w = 23 that
    // is 24 bits, 14 iterations and a 28-bit quotient, leaving bits below the fraction for
    // rounding.
    srt->WIDTH_DIV = w + 1;
    srt->ITERATION = h;
    srt->OPTMIZE = g.OPTIMIZE.get_value(true);
    srt->numer = *man_a;
    srt->denom = *man_b;
    srt->clock = g.clock;
    srt->aclr = g.aclr;
    srt->clken = g.clk_en;
    // This is the divider's own port: one register ahead of the quotient wire on a narrow format,
    // the same value on a wide one.
    divider_quotient = &srt->quotient;

    // One register level behind the divider: here on a narrow format,
    // behind the normalisation on a wide one.
    if (!wide) {
        NBL_DFFE *q = reg("quotient_pipe1a", 2 * h);
        q->d = srt->quotient;
        quotient = wire("quotient_w", 2 * h);
        *quotient = q->q;
        NBL_DFFE *r = reg("remainder_pipe1a", w + 1);
        r->d = srt->remain;
        remainder = wire("remainder_srt_w", w + 1);
        g.nbl_assert_check(remainder != nullptr, __LINE__, SOURCE);
        *remainder = r->q;
        NBL_DFFE *d = reg("divider_pipe1a", w + 1);
        d->d = srt->divider;
        divisor = wire("divider_srt_w", w + 1);
        g.nbl_assert_check(divisor != nullptr, __LINE__, SOURCE);
        *divisor = d->q;
    } else {
        quotient = wire("quotient_w", 2 * h);
        *quotient = srt->quotient;
        remainder = wire("remainder_srt_w", w + 1);
        g.nbl_assert_check(remainder != nullptr, __LINE__, SOURCE);
        *remainder = srt->remain;
        divisor = wire("divider_srt_w", w + 1);
        g.nbl_assert_check(divisor != nullptr, __LINE__, SOURCE);
        *divisor = srt->divider;
    }
}
