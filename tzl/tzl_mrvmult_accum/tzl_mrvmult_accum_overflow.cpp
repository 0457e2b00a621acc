// Overflow of a result narrower than the DSP accumulator, computed in logic
// beside the block: the operand signs and the add/subtract and load controls
// pass through the same registers and pipelines as in the block, and at the
// output register the carry out of the result's top bit (unsigned) or the
// sign change against the operands (signed) gives the flag.
#include "tzl_mrvmult_accum.h"

#include <memory>

#include "less_c_string.h"
#include "nbl_concat.h"
#include "nbl_device_info.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_dffpipe.h"
#include "tzl_mrvmult_accum_stage.h"

namespace {

const char *const SOURCE = "tzl_mrvmult_accum";

using STAGE = TZL_MAC_STAGE;

}  // namespace

NBL_PORT *TZL_MRVMULT_ACCUM::calculate_external_overflow(NBL_PORT *msb_bit, NBL_PORT *msb_bit_1)
{
    NBL_PORT &U = *msb_bit;
    NBL_PORT &T = *msb_bit_1;
    const int wa = width_a();
    const int wb = width_b();
    const int latency = EXTRA_MULTIPLIER_LATENCY.get_value(true);
    const bool sign_a = used_signa();
    const bool sign_b = used_signb();
    const bool add_sub = used_addnsub();
    const bool load = accum_sload.is_used();
    const bool upper = get_device_info()->family_brellin() && accum_sload_upper_data.is_used();
    const int wud = WIDTH_UPPER_DATA.get_value(true);
    auto registered = [](NBL_PARAMETER_STRING &clock) {
        return !nbl_equal_nocase(clock.get_value(true), s_no_clock);
    };

    // The buses and the stages, in the order of the netlist.
    NBL_WIRE *of_clock = new NBL_WIRE(this, "of_clock", 4);
    NBL_WIRE *of_aclr = new NBL_WIRE(this, "of_aclr", 4);
    NBL_WIRE *of_ena = new NBL_WIRE(this, "of_ena", 4);
    nbl_assert_check(of_clock && of_aclr && of_ena, __LINE__, SOURCE);

    STAGE a_input(this, "of_a_input_dff", registered(INPUT_REG_A), wa, wa);
    STAGE b_input(this, "of_b_input_dff", registered(INPUT_REG_B), wb, wb);
    auto pipe = [&](const char *text, int delay) {
        TZL_DFFPIPE *p = new TZL_DFFPIPE(this, text, 0);
        nbl_assert_check(p != nullptr, __LINE__, SOURCE);
        p->WIDTH = 1;
        p->DELAY = delay;
        return p;
    };
    TZL_DFFPIPE *of_pipe = pipe("iname=of_pipe", latency);
    STAGE multiplier(this, "of_multiplier_dff", registered(MULTIPLIER_REG), 0, 1);
    NBL_DFFE *delay_accum_msb = new NBL_DFFE(this, 0);
    NBL_WIRE *accum_cout = new NBL_WIRE(this, "of_accum_cout", 1);
    NBL_WIRE *signed_of = new NBL_WIRE(this, "signed_of", 1);
    NBL_WIRE *unsigned_of = new NBL_WIRE(this, "unsigned_of", 1);
    NBL_DFFE *is_signed = new NBL_DFFE(this, 0);
    NBL_DFFE *logic_delay = new NBL_DFFE(this, 2);
    nbl_assert_check(delay_accum_msb && accum_cout && signed_of && unsigned_of && is_signed && logic_delay, __LINE__,
                     SOURCE);
    delay_accum_msb->set_dffe_instance_name("of_delay_accum_msb");
    is_signed->set_dffe_instance_name("of_is_signed");
    logic_delay->set_dffe_instance_name("of_logic_delay");

    STAGE signa_reg(this, "of_signa_reg", registered(SIGN_REG_A) && sign_a, 0, 1);
    TZL_DFFPIPE *signa_pipe = pipe("iname=of_signa_pipe", sign_a ? latency : 0);
    STAGE signa_pipeline(this, "of_signa_pipeline_reg", registered(SIGN_PIPELINE_REG_A) && sign_a, 1, 1);
    STAGE signb_reg(this, "of_signb_reg", registered(SIGN_REG_B) && sign_b, 0, 1);
    TZL_DFFPIPE *signb_pipe = pipe("iname=of_signb_pipe", sign_b ? latency : 0);
    STAGE signb_pipeline(this, "of_signb_pipeline_reg", registered(SIGN_PIPELINE_REG_B) && sign_b, 0, 1);
    STAGE addnsub_reg(this, "of_addnsub_reg", registered(ADDNSUB_REG) && add_sub, 0, 1);
    TZL_DFFPIPE *addnsub_pipe = pipe("iname=of_addnsub_pipe", add_sub ? latency : 0);
    STAGE addnsub_pipeline(this, "of_addnsub_pipeline_reg", registered(ADDNSUB_PIPELINE_REG) && add_sub, 0, 1);
    STAGE sload_reg(this, "of_accum_sload_reg", registered(ACCUM_SLOAD_REG) && load, 0, 1);
    std::unique_ptr<STAGE> ud_reg, ud_pipeline;
    if (upper)
        ud_reg.reset(new STAGE(this, "of_accum_sload_upper_data_reg", registered(ACCUM_SLOAD_UPPER_DATA_REG), 0, 1));
    TZL_DFFPIPE *sload_pipe = pipe("iname=of_accum_sload_pipe", load ? latency : 0);
    STAGE sload_pipeline(this, "of_accum_sload_pipeline_reg", registered(ACCUM_SLOAD_PIPELINE_REG) && load, 0, 1);
    TZL_DFFPIPE *ud_pipe = nullptr;
    if (upper) {
        ud_pipe = pipe("iname=of_accum_sload_ud_pipe", latency);
        ud_pipeline.reset(new STAGE(this, "of_accum_sload_ud_pipeline_reg",
                                     registered(ACCUM_SLOAD_UPPER_DATA_PIPELINE_REG), 0, 1));
    }

    *of_clock = (clock3, clock2, clock1, clock0);
    *of_aclr = (aclr3, aclr2, aclr1, aclr0);
    *of_ena = (ena3, ena2, ena1, ena0);

    // A stage takes its source, and its clock, enable and clear when it is
    // a flip-flop.
    auto connect = [&](STAGE &stage, NBL_PARAMETER_STRING &clock, NBL_PARAMETER_STRING &clear, NBL_PORT &source) {
        stage.in() = source;
        if (!stage.reg)
            return;
        int c = clock_translate_n(clock.get_value(true));
        int a = clear_translate_n(clear.get_value(true));
        stage.reg->clk = of_clock->range(c, c);
        stage.reg->ena = of_ena->range(c, c);
        stage.reg->clrn = !of_aclr->range(a, a);
    };
    auto clock_pipe = [&](TZL_DFFPIPE *p, bool clocked) {
        if (!clocked)
            return;
        int c = pipeline_clock();
        int a = pipeline_clear();
        p->clock = of_clock->range(c, c);
        p->ena = of_ena->range(c, c);
        p->clrn = !of_aclr->range(a, a);
    };
    auto output_register = [&](NBL_DFFE *reg) {
        int c = clock_translate_n(OUTPUT_REG.get_value(true));
        int a = clear_translate_n(OUTPUT_ACLR.get_value(true));
        reg->clk = of_clock->range(c, c);
        reg->ena = of_ena->range(c, c);
        reg->clrn = !of_aclr->range(a, a);
    };

    // The sign of each operand, a constant when it has no port.
    auto sign_chain = [&](bool used, NBL_PORT_INPUT &port, NBL_PARAMETER_STRING &representation,
                          STAGE &reg, NBL_PARAMETER_STRING &clock, NBL_PARAMETER_STRING &clear,
                          TZL_DFFPIPE *p, STAGE &pipeline, NBL_PARAMETER_STRING &pipeline_clock_p,
                          NBL_PARAMETER_STRING &pipeline_clear_p) {
        if (used)
            connect(reg, clock, clear, port);
        else
            reg.in() = nbl_equal_nocase(representation.get_value(true), s_unsigned_representation) ? 0 : 1;
        p->d = reg.out();
        clock_pipe(p, used && latency > 0);
        connect(pipeline, pipeline_clock_p, pipeline_clear_p, p->q);
    };
    sign_chain(sign_a, signa, REPRESENTATION_A, signa_reg, SIGN_REG_A, SIGN_ACLR_A, signa_pipe, signa_pipeline,
               SIGN_PIPELINE_REG_A, SIGN_PIPELINE_ACLR_A);
    sign_chain(sign_b, signb, REPRESENTATION_B, signb_reg, SIGN_REG_B, SIGN_ACLR_B, signb_pipe, signb_pipeline,
               SIGN_PIPELINE_REG_B, SIGN_PIPELINE_ACLR_B);

    // Add/subtract (1 adds) and the accumulator load.
    if (add_sub)
        connect(addnsub_reg, ADDNSUB_REG, ADDNSUB_ACLR, addnsub);
    else
        addnsub_reg.in() = nbl_equal_nocase(ACCUM_DIRECTION.get_value(true), s_add_direction) ? 1 : 0;
    addnsub_pipe->d = addnsub_reg.out();
    clock_pipe(addnsub_pipe, add_sub && latency > 0);
    connect(addnsub_pipeline, ADDNSUB_PIPELINE_REG, ADDNSUB_PIPELINE_ACLR, addnsub_pipe->q);
    if (load)
        connect(sload_reg, ACCUM_SLOAD_REG, ACCUM_SLOAD_ACLR, accum_sload);
    else
        sload_reg.in() = 0;
    sload_pipe->d = sload_reg.out();
    clock_pipe(sload_pipe, load && latency > 0);
    connect(sload_pipeline, ACCUM_SLOAD_PIPELINE_REG, ACCUM_SLOAD_PIPELINE_ACLR, sload_pipe->q);

    // The top bit of the upper load data.
    if (upper) {
        connect(*ud_reg, ACCUM_SLOAD_UPPER_DATA_REG, ACCUM_SLOAD_UPPER_DATA_ACLR,
                accum_sload_upper_data.range(wud - 1, wud - 1));
        ud_pipe->d = ud_reg->out();
        clock_pipe(ud_pipe, latency > 0);
        connect(*ud_pipeline, ACCUM_SLOAD_UPPER_DATA_PIPELINE_REG, ACCUM_SLOAD_UPPER_DATA_PIPELINE_ACLR, ud_pipe->q);
    }

    // The operands and the sign of their product.
    connect(a_input, INPUT_REG_A, INPUT_ACLR_A, dataa);
    connect(b_input, INPUT_REG_B, INPUT_ACLR_B, datab);
    NBL_PORT &qa = a_input.out();
    NBL_PORT &qb = b_input.out();
    // Operands that both make elements are made one a statement, left first:
    // a compiler evaluates the operands of a gate in an order of its own.
    NBL_PORT &a_negative = qa.range(wa - 1, wa - 1) & signa_reg.out();
    NBL_PORT &b_negative = qb.range(wb - 1, wb - 1) & signb_reg.out();
    of_pipe->d = a_negative ^ b_negative;
    clock_pipe(of_pipe, latency >= 1);
    connect(multiplier, MULTIPLIER_REG, MULTIPLIER_ACLR, of_pipe->q);

    // The accumulator bit above the result one output cycle earlier
    // (the loaded value's on a load).
    NBL_PORT &S = sload_pipeline.out();
    if (upper) {
        NBL_WIRE *msb_upper = new NBL_WIRE(this, "msb_accum_sload_upper_data", 0);
        nbl_assert_check(msb_upper != nullptr, __LINE__, SOURCE);
        NBL_PORT &top_bit = accum_sload_upper_data.range(wud - 1, wud - 1);
        if (sign_a || sign_b)
            *msb_upper = top_bit & (signa | signb);
        else if (!nbl_equal_nocase(REPRESENTATION_A.get_value(true), s_unsigned_representation) ||
                 !nbl_equal_nocase(REPRESENTATION_B.get_value(true), s_unsigned_representation))
            *msb_upper = top_bit;
        else
            *msb_upper = 0;
        STAGE msb_reg(this, "msb_accum_sload_upper_data_reg", registered(ACCUM_SLOAD_UPPER_DATA_REG), 0, 0);
        connect(msb_reg, ACCUM_SLOAD_UPPER_DATA_REG, ACCUM_SLOAD_UPPER_DATA_ACLR, *msb_upper);
        TZL_DFFPIPE *msb_pipe = pipe("iname=msb_accum_sload_ud_pipe", latency);
        msb_pipe->d = msb_reg.out();
        clock_pipe(msb_pipe, latency > 0);
        STAGE msb_pipeline(this, "msb_accum_sload_ud_pipeline_reg",
                                           registered(ACCUM_SLOAD_UPPER_DATA_PIPELINE_REG), 0, 1);
        connect(msb_pipeline, ACCUM_SLOAD_UPPER_DATA_PIPELINE_REG, ACCUM_SLOAD_UPPER_DATA_PIPELINE_ACLR, msb_pipe->q);
        NBL_PORT &when_unsigned = (!S) & U;
        NBL_PORT &when_signed = S & msb_pipeline.out();
        delay_accum_msb->d = when_unsigned | when_signed;
    } else {
        delay_accum_msb->d = (!S) & U;
    }

    // The carry out of the result's top bit.
    output_register(delay_accum_msb);
    *accum_cout = U ^ delay_accum_msb->q;

    // Whether either operand is signed, at the output register.
    NBL_PORT &a_signed = signa_pipeline.out();
    is_signed->d = a_signed | signb_pipeline.out();
    output_register(is_signed);
    output_register(logic_delay);

    // Bit 1 is set when the next accumulation can change the sign
    // (product sign equal to the accumulator's for an addition, different
    // for a subtraction); bit 0 is the accumulator's sign.
    NBL_PORT *V;
    if (upper) {
        NBL_PORT &when_unsigned = (!S) & T;
        NBL_PORT &when_signed = S & ud_pipeline->out();
        V = &(when_unsigned | when_signed);
    } else
        V = &((!S) & T);
    NBL_PORT &same_sign = !(multiplier.out() ^ *V);
    logic_delay->d.range(1, 1) = same_sign ^ (!addnsub_pipeline.out());
    logic_delay->d.range(0, 0) = *V;

    // The signed or the unsigned flag, by the registered signs.
    NBL_PORT &same_sign_q = logic_delay->q.range(1, 1);
    *signed_of = same_sign_q & (logic_delay->q.range(0, 0) ^ T);
    *unsigned_of = *accum_cout;
    NBL_PORT &when_signed_of = is_signed->q & *signed_of;
    NBL_PORT &when_unsigned_of = (!is_signed->q) & *unsigned_of;
    return &(when_signed_of | when_unsigned_of);
}
