// Multiplier-accumulator: the two-block mapping. A multiplier block forms the
// full product (operands wider than 18 bits, extra multiplier latency); the
// accumulator behind it is a Korvel DSP output atom with the extra
// accumulator latency and overflow registers behind it, or, where the atom
// cannot serve, the accumulator block in logic, whose control inputs get
// their input, latency and pipeline registers here so that they reach the
// accumulator in step with the product.
#include "tzl_mrvmult_accum.h"

#include "less_c_string.h"
#include "nbl_concat.h"
#include "nbl_device_info.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_dffpipe.h"
#include "tzl_korvel_mac.h"
#include "tzl_mrv_ded_mult_y.h"
#include "tzl_mrv_zaccum.h"
#include "tzl_mrvmult_accum_stage.h"

namespace {

const char *const TWO_BLOCK_SOURCE = "tzl_mrvmult_accum";

// The using_clock_ and using_clear_ queries take a port number as text, so the loops over ports 0
// to 3 index this table. Its four entries and those loop bounds must stay in step.
const char *const TWO_BLOCK_DIGITS[] = {"0", "1", "2", "3"};

}  // namespace

// The blocks and the control elements of the logic accumulator, in the
// order they are created.
struct TZL_MRVMULT_ACCUM::TWO_BLOCK {
    TZL_MRV_DED_MULT_Y *mult = nullptr;
    // Exactly one of atom and accum is set: atom when use_internal_accumulator() holds, accum
    // otherwise. Each wiring method dereferences its own pointer without a test, so creation and
    // wiring must follow the same choice.
    TZL_KORVEL_MAC_OUT *atom = nullptr;
    TZL_MRV_ZACCUM *accum = nullptr;
    // These stay null on the DSP path; create_logic_accumulator fills them all. The wrappers die
    // with this struct when two_block_mult_accum returns, but they hold plain pointers, so the
    // wires and flip-flops they built live on in the netlist.
    std::unique_ptr<TZL_MAC_STAGE> pre_signa, pre_signb, signa_reg, signb_reg, signa_pipe_reg, signb_pipe_reg;
    std::unique_ptr<TZL_MAC_STAGE> addnsub_reg, addnsub_pipe_reg, sload_reg, sload_pipe_reg;
    // Delay lines that sit between the first and the second register of a control, as many cycles
    // long as the extra multiplier latency.
    TZL_DFFPIPE *latency_signa = nullptr, *latency_signb = nullptr;
    TZL_DFFPIPE *latency_addnsub = nullptr, *latency_sload = nullptr;
    // Set only after the accumulator has been created, and before either wiring method runs, since
    // both of them take clock, enable and clear bits from these buses.
    NBL_WIRE *t_clock = nullptr, *t_ena = nullptr, *t_aclr = nullptr;
};

// Builds in a fixed order: the multiplier, then the accumulator (atom or logic), then the shared
// clock, enable and clear buses, then the multiplier's connections, and last the accumulator's
// wiring, which needs both the buses and the multiplier's result. The wide flag matters only to
// the logic accumulator, where it adds 4 low guard bits.
void TZL_MRVMULT_ACCUM::two_block_mult_accum(bool wide)
{
    TWO_BLOCK blocks;
    TZL_MRV_DED_MULT_Y *mb = new TZL_MRV_DED_MULT_Y(this, "iname=multiply_block", 0);
    nbl_assert_check(mb != nullptr, __LINE__, TWO_BLOCK_SOURCE);
    blocks.mult = mb;
    auto value = [](NBL_PARAMETER_STRING &p) { return p.get_value(true); };
    mb->width_a = width_a();
    mb->width_b = width_b();
    mb->extra_latency = EXTRA_MULTIPLIER_LATENCY.get_value(true);
    mb->width_fraction = 0;
    mb->representation_a = value(REPRESENTATION_A);
    mb->representation_b = value(REPRESENTATION_B);
    mb->input_a_clock = value(INPUT_REG_A);
    mb->input_a_clear = value(INPUT_ACLR_A);
    mb->input_b_clock = value(INPUT_REG_B);
    mb->input_b_clear = value(INPUT_ACLR_B);
    // The multiplier's output register and its extra latency stages share one clock and one clear,
    // so the product moves through all of them in a single clock domain.
    mb->output_clock = value(MULTIPLIER_REG);
    mb->extra_latency_clock = value(MULTIPLIER_REG);
    mb->output_clear = value(MULTIPLIER_ACLR);
    mb->extra_latency_clear = value(MULTIPLIER_ACLR);
    // With the sign pin unused the multiplier gets the text "unused" rather than a clock name, so
    // the sign register parameters have no effect unless the pin is connected.
    mb->sign_a_clock = used_signa() ? value(SIGN_REG_A) : std::string("unused");
    mb->sign_a_clear = used_signa() ? value(SIGN_ACLR_A) : std::string("unused");
    mb->sign_b_clock = used_signb() ? value(SIGN_REG_B) : std::string("unused");
    mb->sign_b_clear = used_signb() ? value(SIGN_ACLR_B) : std::string("unused");
    // The conditional takes in the whole && expression: the result is "yes" only when DSP blocks
    // are wanted and the switch to logic elements is off.
    mb->dedicated_multiplier = !gorsk_dsp_switch_les() && use_dsp_block() ? "yes" : "no";

    // Kept in a local because it decides twice, here which block is created and at the end which
    // wiring method runs. The two answers must agree or a null block pointer would be used.
    const bool internal = use_internal_accumulator();
    if (internal) {
        mb->accumulator_chain = "off";
        TZL_KORVEL_MAC_OUT *o = new TZL_KORVEL_MAC_OUT(this, nullptr, 0);
        nbl_assert_check(o != nullptr, __LINE__, TWO_BLOCK_SOURCE);
        blocks.atom = o;
        // Full product width. For 18 by 18 bits p is 36, and the atom's output becomes 36 + 16 =
        // 52 bits, which leaves 16 bits of headroom for accumulation.
        const int p = width_a() + width_b();
        set_text(o, "operation_mode", "accumulator");
        // The Brellin family takes the product on datab, the others on dataa. wire_dsp_accumulator
        // repeats this test when it connects the product, so a change here must be made there too.
        set_number(o, get_device_info()->family_brellin() ? "datab_width" : "dataa_width", p);
        set_number(o, "dataout_width", p + 16);
        set_text(o, "addnsub0_clock", wys_addnsub0_clock());
        set_text(o, "zeroacc_clock", wys_zeroacc_clock());
        set_text(o, "output_clock", wys_output_clock());
        set_text(o, "addnsub0_clear", wys_addnsub0_clear());
        set_text(o, "zeroacc_clear", wys_zeroacc_clear());
        set_text(o, "output_clear", wys_output_clear());
        set_output_atom_controls(o, false, false);
    } else {
        // Only creates the blocks and stages; they are connected later by wire_logic_accumulator,
        // once the buses exist.
        create_logic_accumulator(blocks, wide);
    }

    // The buses shared by both blocks: bit i carries port i.
    NBL_WIRE **buses[] = {&blocks.t_clock, &blocks.t_ena, &blocks.t_aclr};
    const char *names[] = {"t_clock", "t_ena", "t_aclr"};
    // Storing through the pointer table fills the three bus members of blocks. They are 4 bits
    // wide whichever clocks are in use, so a translated clock or clear number can index them
    // directly.
    for (int k = 0; k < 3; ++k) {
        *buses[k] = new NBL_WIRE(this, names[k], 4);
        nbl_assert_check(*buses[k] != nullptr, __LINE__, TWO_BLOCK_SOURCE);
        TZL_UNRESOLVED_ELEMENT held(*buses[k], names[k]);
    }
    *blocks.t_clock = (clock3, clock2, clock1, clock0);
    *blocks.t_ena = (ena3, ena2, ena1, ena0);
    *blocks.t_aclr = (aclr3, aclr2, aclr1, aclr0);

    // Only the clocks and clears that the multiplier's parameters name are connected. Enable i
    // goes with clock i, while clears are chosen separately, since a register may pair clock 0
    // with clear 3.
    for (int i = 0; i < 4; ++i) {
        if (using_clock_mult(TWO_BLOCK_DIGITS[i])) {
            mb->clock.range(i, i) = blocks.t_clock->range(i, i);
            mb->ena.range(i, i) = blocks.t_ena->range(i, i);
        }
        if (using_clear_mult(TWO_BLOCK_DIGITS[i]))
            mb->aclr.range(i, i) = blocks.t_aclr->range(i, i);
    }
    mb->dataa = dataa;
    mb->datab = datab;
    if (used_signa())
        mb->signa = signa;
    if (used_signb())
        mb->signb = signb;

    if (internal)
        wire_dsp_accumulator(blocks);
    else
        wire_logic_accumulator(blocks, wide);

    // The scan outputs come straight from the multiplier, in both mappings, and are driven only
    // when the design uses them.
    if (scanouta.is_used())
        scanouta = mb->scanouta;
    if (scanoutb.is_used())
        scanoutb = mb->scanoutb;
}

// Connects the output atom: signs, clocks and clears, the product, and the load and add/subtract
// controls, then takes result and overflow from it through optional delay registers. It needs
// blocks.atom, blocks.mult and the three buses to be set.
void TZL_MRVMULT_ACCUM::wire_dsp_accumulator(TWO_BLOCK &blocks)
{
    TZL_KORVEL_MAC_OUT *o = blocks.atom;
    const int p = width_a() + width_b(), wr = width_result();
    const int eal = EXTRA_ACCUMULATOR_LATENCY.get_value(true);
    // A sign input follows its pin when the pin is used. Otherwise it is a constant from the
    // representation parameter: 1 for the signed text in any letter case, 0 for any other text.
    auto sign = [&](bool used, NBL_PORT &port, NBL_PARAMETER_STRING &rep, NBL_PORT &input) {
        if (used)
            input = port;
        else
            input = nbl_equal_nocase(rep.get_value(true), s_signed_representation) ? 1 : 0;
    };
    sign(used_signa(), signa, REPRESENTATION_A, o->signa);
    sign(used_signb(), signb, REPRESENTATION_B, o->signb);
    NBL_PORT_INPUT *clocks[] = {&clock0, &clock1, &clock2, &clock3};
    NBL_PORT_INPUT *enables[] = {&ena0, &ena1, &ena2, &ena3};
    NBL_PORT_INPUT *clears[] = {&aclr0, &aclr1, &aclr2, &aclr3};
    for (int i = 0; i < 4; ++i) {
        if (using_clock_multout(TWO_BLOCK_DIGITS[i])) {
            o->clk.range(i, i) = *clocks[i];
            o->ena.range(i, i) = *enables[i];
        } else {
            // A clock input the atom does not use is tied to 1, so it never toggles; its enable is
            // left unconnected.
            o->clk.range(i, i) = 1;
        }
        if (using_clear_multout(TWO_BLOCK_DIGITS[i]))
            o->aclr.range(i, i) = *clears[i];
    }
    // Must pick the same input whose width was set when the atom was created: datab for Brellin,
    // dataa elsewhere.
    NBL_PORT &input = get_device_info()->family_brellin() ? static_cast<NBL_PORT &>(o->datab) : o->dataa;
    input.range(p - 1, 0) = blocks.mult->result.range(p - 1, 0);
    o->zeroacc = accum_sload;
    // A used pin chooses add or subtract cycle by cycle; otherwise the direction parameter fixes
    // it, with 1 for add and 0 for anything else.
    if (used_addnsub())
        o->addnsub0 = addnsub;
    else
        o->addnsub0 = nbl_equal_nocase(ACCUM_DIRECTION.get_value(true), s_add_direction) ? 1 : 0;

    NBL_WIRE *result_wire = new NBL_WIRE(this, "result_wire", wr);
    nbl_assert_check(result_wire != nullptr, __LINE__, TWO_BLOCK_SOURCE);
    // Takes the low wr bits of the p + 16 bit atom output. The bit just above them is read again
    // below when overflow is worked out outside the atom.
    result_wire->range(wr - 1, 0) = o->dataout.range(wr - 1, 0);

    // The extra accumulator latency: an EAL-stage shift register packed
    // into one flip-flop vector, on the output register's clock and clear.
    const int c = clock_translate_n(OUTPUT_REG.get_value(true));
    const int a = clear_translate_n(OUTPUT_ACLR.get_value(true));
    // Makes a register on the output register's clock, enable and clear. The clear ports are
    // active high and clrn is active low, hence the inversion. Result and overflow both use it, so
    // they stay aligned.
    auto delay = [&](const char *name, int width) {
        NBL_DFFE *reg = new NBL_DFFE(this, width);
        nbl_assert_check(reg != nullptr, __LINE__, TWO_BLOCK_SOURCE);
        reg->set_dffe_instance_name(name);
        reg->clk = blocks.t_clock->range(c, c);
        reg->ena = blocks.t_ena->range(c, c);
        reg->clrn = !blocks.t_aclr->range(a, a);
        return reg;
    };
    if (eal >= 1) {
        // Stage k occupies bits k * wr to (k + 1) * wr - 1. With wr = 36 and two stages the vector
        // has 72 bits: the new result enters bits 35..0, moves to bits 71..36 on the next enabled
        // clock, and result reads bits 71..36.
        NBL_DFFE *r = delay("result_extra_dffe", eal * wr);
        r->d.range(wr - 1, 0) = *result_wire;
        for (int k = 1; k < eal; ++k)
            r->d.range((k + 1) * wr - 1, k * wr) = r->q.range(k * wr - 1, (k - 1) * wr);
        result = r->q.range(eal * wr - 1, (eal - 1) * wr);
    } else {
        result = *result_wire;
    }

    // Nothing after this point serves any other port, so an unused overflow output adds no logic.
    if (!overflow.is_used())
        return;
    NBL_WIRE *overflow_wire = new NBL_WIRE(this, "overflow_wire", 0);
    nbl_assert_check(overflow_wire != nullptr, __LINE__, TWO_BLOCK_SOURCE);
    // The emulation works from two neighbouring bits of the atom's output, the top bit of the
    // result (wr - 1) and the one above it (wr). Otherwise the atom's own overflow output is used.
    if (external_overflow_emulation()) {
        NBL_WIRE *msb_bit = new NBL_WIRE(this, "msb_bit", 0);
        NBL_WIRE *msb_bit_1 = new NBL_WIRE(this, "msb_bit_1", 0);
        nbl_assert_check(msb_bit && msb_bit_1, __LINE__, TWO_BLOCK_SOURCE);
        *msb_bit = o->dataout.range(wr, wr);
        *msb_bit_1 = o->dataout.range(wr - 1, wr - 1);
        *overflow_wire = *calculate_external_overflow(msb_bit, msb_bit_1);
    } else {
        *overflow_wire = o->accoverflow;
    }
    if (eal >= 1) {
        // The same shift register as for the result but one bit per stage, so that the flag leaves
        // in the same cycle as the result it belongs to.
        NBL_DFFE *r = delay("overflow_extra_dffe", eal);
        r->d.range(0, 0) = *overflow_wire;
        for (int k = 1; k < eal; ++k)
            r->d.range(k, k) = r->q.range(k - 1, k - 1);
        overflow = r->q.range(eal - 1, eal - 1);
    } else {
        overflow = *overflow_wire;
    }
}

// Creates the accumulator block with its parameters, and the register stages and delay lines for
// the sign, add/subtract and load controls. Nothing is connected here. Which stages are flip-flops
// is settled now, and wire_logic_accumulator later finds out by testing each stage's reg pointer.
void TZL_MRVMULT_ACCUM::create_logic_accumulator(TWO_BLOCK &blocks, bool wide)
{
    const int aiw = actual_accumulator_input_width(), wr = width_result();
    const int eml = EXTRA_MULTIPLIER_LATENCY.get_value(true);
    TZL_MRV_ZACCUM *za = new TZL_MRV_ZACCUM(this, "iname=accumulator_block", 0);
    nbl_assert_check(za != nullptr, __LINE__, TWO_BLOCK_SOURCE);
    blocks.accum = za;
    // Wide mode widens both sides by 4 low bits: 36 bits in and 52 out become 40 and 56. The
    // wiring shifts the product up by 4 and drops the same 4 bits from the result, so the two
    // methods must agree on this number.
    za->width_in = wide ? aiw + 4 : aiw;
    za->width_out = wide ? wr + 4 : wr;
    za->extra_latency = EXTRA_ACCUMULATOR_LATENCY.get_value(true);
    auto is_unsigned = [&](NBL_PARAMETER_STRING &rep) {
        return nbl_equal_nocase(rep.get_value(true), s_unsigned_representation);
    };
    // The block gets a representation only if a sign pin is in use, and it is UNSIGNED only when
    // both parameters say so; one signed operand is enough to make the product signed.
    if (used_signa() || used_signb())
        za->representation = is_unsigned(REPRESENTATION_A) && is_unsigned(REPRESENTATION_B) ? "UNSIGNED" : "SIGNED";
    else
        za->representation = "unused";
    za->rounding = ACCUMULATOR_ROUNDING.get_value(true);
    za->saturation = ACCUMULATOR_SATURATION.get_value(true);
    // All input bits but the top two count as fraction: an input of 36 bits gives 34, and 38 in
    // wide mode, where the 4 added low bits are fraction bits as well.
    za->width_fraction = (wide ? 4 : 0) + aiw - 2;

    // Any clock text other than the "no clock" one asks for a register, in any letter case.
    auto registered = [](NBL_PARAMETER_STRING &clock) {
        return !nbl_equal_nocase(clock.get_value(true), s_no_clock);
    };
    auto stage = [&](const char *name, bool flip_flop, int wire_width) {
        return std::unique_ptr<TZL_MAC_STAGE>(new TZL_MAC_STAGE(this, name, flip_flop, 0, wire_width));
    };
    auto pipe = [&](const char *text, bool used) {
        TZL_DFFPIPE *p = new TZL_DFFPIPE(this, text, 0);
        nbl_assert_check(p != nullptr, __LINE__, TWO_BLOCK_SOURCE);
        p->WIDTH = 1;
        // Where the pin is in use its value must wait as many cycles as the product spends in the
        // extra multiplier stages. Without a pin there is nothing to keep in step, so the delay is
        // 0.
        p->DELAY = used ? eml : 0;
        return p;
    };
    const bool sa = used_signa(), sb = used_signb(), as = used_addnsub(), load = accum_sload.is_used();
    blocks.pre_signa = stage("pre_signa", false, 1);
    blocks.pre_signb = stage("pre_signb", false, 1);
    // A register is made only if the parameter names a clock and the pin is used; a constant sign
    // passes through a plain wire.
    blocks.signa_reg = stage("x_signa_reg", registered(SIGN_REG_A) && sa, 1);
    blocks.signb_reg = stage("x_signb_reg", registered(SIGN_REG_B) && sb, 1);
    blocks.signa_pipe_reg = stage("x_signa_pipe_reg", registered(SIGN_PIPELINE_REG_A) && sa, 1);
    blocks.signb_pipe_reg = stage("x_signb_pipe_reg", registered(SIGN_PIPELINE_REG_B) && sb, 1);
    blocks.latency_signa = pipe("iname=x_latency_signa", sa);
    blocks.latency_signb = pipe("iname=x_latency_signb", sb);
    blocks.addnsub_reg = stage("x_addnsub_reg", registered(ADDNSUB_REG) && as, 1);
    blocks.addnsub_pipe_reg = stage("x_addnsub_pipe_reg", registered(ADDNSUB_PIPELINE_REG) && as, 1);
    blocks.latency_addnsub = pipe("iname=x_latency_addnsub", as);
    blocks.sload_reg = stage("x_accum_sload_reg", registered(ACCUM_SLOAD_REG) && load, 1);
    blocks.sload_pipe_reg = stage("x_accum_sload_pipe_reg", registered(ACCUM_SLOAD_PIPELINE_REG) && load, 0);
    blocks.latency_sload = pipe("iname=x_latency_accum_sload", load);
}

// Wires the logic accumulator in numbered steps: clocks, data and result, then each control
// through its registers to the block. create_logic_accumulator and the bus setup must have run.
// Each control chain is driven at its first stage's in() and read at the last stage's out(), which
// works alike for wires and flip-flops.
void TZL_MRVMULT_ACCUM::wire_logic_accumulator(TWO_BLOCK &blocks, bool wide)
{
    TZL_MRV_ZACCUM *za = blocks.accum;
    const int aiw = actual_accumulator_input_width(), wr = width_result();
    const int eml = EXTRA_MULTIPLIER_LATENCY.get_value(true);
    NBL_WIRE &t_clock = *blocks.t_clock, &t_ena = *blocks.t_ena, &t_aclr = *blocks.t_aclr;

    // The register rule: clock, enable and clear bits by the parameters.
    auto clock_flip_flop = [&](NBL_DFFE *reg, NBL_PARAMETER_STRING &clock, NBL_PARAMETER_STRING &clear) {
        // Clock and clear are looked up separately. The enable takes the clock's number, so a
        // register on clock 2 is gated by ena2.
        const int c = clock_translate_n(clock.get_value(true));
        const int a = clear_translate_n(clear.get_value(true));
        reg->clk = t_clock.range(c, c);
        reg->ena = t_ena.range(c, c);
        reg->clrn = !t_aclr.range(a, a);
    };
    auto stage_rule = [&](TZL_MAC_STAGE &stage, NBL_PARAMETER_STRING &clock, NBL_PARAMETER_STRING &clear) {
        // A stage built as a wire has a null reg and no clock pins to connect.
        if (stage.reg)
            clock_flip_flop(stage.reg, clock, clear);
    };
    auto pipe_rule = [&](TZL_DFFPIPE *p, bool used) {
        // A delay line of zero length has no registers, so its clock, enable and clear stay
        // unconnected; data still goes through d and q.
        if (eml <= 0 || !used)
            return;
        p->clock = t_clock.range(pipeline_clock(), pipeline_clock());
        p->ena = t_ena.range(pipeline_clock(), pipeline_clock());
        p->clrn = !t_aclr.range(pipeline_clear(), pipeline_clear());
    };

    // 1. Clock, enable and clear of the block.
    const int c = clock_translate_n(OUTPUT_REG.get_value(true));
    za->clock = t_clock.range(c, c);
    za->clken = t_ena.range(c, c);
    const int a = clear_translate_n(OUTPUT_ACLR.get_value(true));
    // The block's aclr takes the clear bit as it is, whereas the flip-flops above need it inverted
    // for clrn.
    za->aclr = t_aclr.range(a, a);

    // 2. Data and result; in wide mode 4 extra low bits.
    NBL_PORT &product = blocks.mult->result;
    if (wide) {
        // The product moves up by 4 bits and zeros fill bits 3..0; for a 36-bit product the data
        // is bits 39..4. Reading the result from bit 4 upwards undoes the shift, so its value
        // keeps its scale.
        za->data.range(aiw + 3, 4) = product.range(aiw - 1, 0);
        za->data.range(3, 0) = 0;
        result = za->result.range(wr + 3, 4);
    } else {
        za->data = product.range(aiw - 1, 0);
        result = za->result;
    }
    // 3.
    if (overflow.is_used())
        overflow = za->overflow;

    // 4. The sign A input.
    auto constant_sign = [&](NBL_PARAMETER_STRING &rep) {
        // Only the unsigned text gives 0; any other representation counts as signed.
        return nbl_equal_nocase(rep.get_value(true), s_unsigned_representation) ? 0 : 1;
    };
    if (used_signa())
        blocks.pre_signa->in() = signa;
    else
        blocks.pre_signa->in() = constant_sign(REPRESENTATION_A);

    // 5, 6. Rounding and saturation controls through their two registers.
    auto control = [&](NBL_PORT_INPUT &port, const char *first_out, const char *first_reg,
                       NBL_PARAMETER_STRING &clock, NBL_PARAMETER_STRING &clear, const char *second_out,
                       const char *second_reg, NBL_PARAMETER_STRING &pipe_clock, NBL_PARAMETER_STRING &pipe_clear,
                       NBL_PORT_INPUT &block_input) {
        // An unused control leaves the block's input unconnected and creates no wires or
        // registers.
        if (!port.is_used())
            return;
        NBL_WIRE *first = new NBL_WIRE(this, first_out, 0);
        NBL_WIRE *second = new NBL_WIRE(this, second_out, 0);
        nbl_assert_check(first && second, __LINE__, TWO_BLOCK_SOURCE);
        auto reg = [&](const char *name, NBL_PARAMETER_STRING &ck, NBL_PARAMETER_STRING &cl, NBL_PORT &d) {
            NBL_DFFE *r = new NBL_DFFE(this, 0);
            nbl_assert_check(r != nullptr, __LINE__, TWO_BLOCK_SOURCE);
            r->set_dffe_instance_name(name);
            // Uses the same clocking rule as the sign, add/subtract and load stages, so these
            // controls follow their own clock and clear parameters.
            clock_flip_flop(r, ck, cl);
            r->d = d;
            return r;
        };
        // Each of the two registers is optional on its own. With neither the port reaches the
        // block in the same cycle, with one it arrives a cycle later, with both two cycles later.
        if (!nbl_equal_nocase(clock.get_value(true), s_no_clock))
            *first = reg(first_reg, clock, clear, port)->q;
        else
            *first = port;
        if (!nbl_equal_nocase(pipe_clock.get_value(true), s_no_clock))
            *second = reg(second_reg, pipe_clock, pipe_clear, *first)->q;
        else
            *second = *first;
        block_input = *second;
    };
    control(accum_round, "accum_round_reg_out", "accum_round_reg", ACCUM_ROUND_REG, ACCUM_ROUND_ACLR,
            "accum_round_pipe_reg_out", "accum_round_pipe_reg", ACCUM_ROUND_PIPELINE_REG, ACCUM_ROUND_PIPELINE_ACLR,
            za->round);
    control(accum_saturation, "accum_saturation_reg_out", "accum_saturation_reg", ACCUM_SATURATION_REG,
            ACCUM_SATURATION_ACLR, "accum_saturation_pipe_reg_out", "accum_saturation_pipe_reg",
            ACCUM_SATURATION_PIPELINE_REG, ACCUM_SATURATION_PIPELINE_ACLR, za->saturate);

    // 7, 8. The sign chains; 9. their OR is the block's sign control.
    auto chain = [&](TZL_MAC_STAGE &reg, NBL_PARAMETER_STRING &clock, NBL_PARAMETER_STRING &clear, TZL_DFFPIPE *p,
                     bool used, TZL_MAC_STAGE &pipe_reg, NBL_PARAMETER_STRING &pipe_clock,
                     NBL_PARAMETER_STRING &pipe_clear) {
        // The caller must already have driven reg.in(). From there the order is first register,
        // delay line, second register; with both registers and an extra multiplier latency of 2 a
        // used control arrives 1 + 2 + 1 = 4 cycles later.
        stage_rule(reg, clock, clear);
        p->d = reg.out();
        pipe_rule(p, used);
        pipe_reg.in() = p->q;
        stage_rule(pipe_reg, pipe_clock, pipe_clear);
    };
    blocks.signa_reg->in() = blocks.pre_signa->out();
    chain(*blocks.signa_reg, SIGN_REG_A, SIGN_ACLR_A, blocks.latency_signa, used_signa(), *blocks.signa_pipe_reg,
          SIGN_PIPELINE_REG_A, SIGN_PIPELINE_ACLR_A);
    if (used_signb())
        blocks.pre_signb->in() = signb;
    else
        blocks.pre_signb->in() = constant_sign(REPRESENTATION_B);
    blocks.signb_reg->in() = blocks.pre_signb->out();
    chain(*blocks.signb_reg, SIGN_REG_B, SIGN_ACLR_B, blocks.latency_signb, used_signb(), *blocks.signb_pipe_reg,
          SIGN_PIPELINE_REG_B, SIGN_PIPELINE_ACLR_B);
    NBL_PORT &a_signed = blocks.signa_pipe_reg->out();
    // The product is signed if either operand is. With A unsigned (0) and B signed (1) the block
    // sees 1.
    za->sign_data = a_signed | blocks.signb_pipe_reg->out();

    // 10. The add/subtract chain.
    if (blocks.addnsub_reg->reg || used_addnsub())
        blocks.addnsub_reg->in() = addnsub;
    else
        blocks.addnsub_reg->in() = nbl_equal_nocase(ACCUM_DIRECTION.get_value(true), s_add_direction) ? 1 : 0;
    chain(*blocks.addnsub_reg, ADDNSUB_REG, ADDNSUB_ACLR, blocks.latency_addnsub, used_addnsub(),
          *blocks.addnsub_pipe_reg, ADDNSUB_PIPELINE_REG, ADDNSUB_PIPELINE_ACLR);
    // Here 1 means add, matching the constant chosen above when the pin is not used.
    za->add_sub = blocks.addnsub_pipe_reg->out();

    // 11. The load chain.
    blocks.sload_reg->in() = accum_sload;
    chain(*blocks.sload_reg, ACCUM_SLOAD_REG, ACCUM_SLOAD_ACLR, blocks.latency_sload, accum_sload.is_used(),
          *blocks.sload_pipe_reg, ACCUM_SLOAD_PIPELINE_REG, ACCUM_SLOAD_PIPELINE_ACLR);
    za->zero_accum = blocks.sload_pipe_reg->out();

    // 12. The saturation flag, at the output register.
    if (is_text(PORT_ACCUM_IS_SATURATED, "USED")) {
        NBL_DFFE *r = new NBL_DFFE(this, 0);
        nbl_assert_check(r != nullptr, __LINE__, TWO_BLOCK_SOURCE);
        r->set_dffe_instance_name("accum_is_saturated_reg");
        // On the output register's own clock and clear, so the flag changes together with
        // registers driven by the same parameters.
        clock_flip_flop(r, OUTPUT_REG, OUTPUT_ACLR);
        r->d = za->saturate_overflow;
        accum_is_saturated = r->q;
    }
}
