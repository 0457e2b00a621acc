// Multiplier-accumulator on Pendra II: one embedded multiplier block and one
// accumulator block, with the add/subtract, load, sign and upper-data
// controls carried through up to three register stages (input register,
// the multiplier's extra latency, pipeline register) so that they reach the
// accumulator in step with the product.
#include "tzl_mrvmult_accum.h"

#include "less_c_string.h"
#include "nbl_concat.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_dffpipe.h"
#include "tzl_mrv_ded_mult_y.h"
#include "tzl_mrv_zaccum.h"

namespace {

const char *const PENDRAII_SOURCE = "tzl_mrvmult_accum";

}  // namespace

void TZL_MRVMULT_ACCUM::pendraii_mult_accum()
{
    const int wa = width_a(), wb = width_b(), wr = width_result(), p = wa + wb;
    const int eml = EXTRA_MULTIPLIER_LATENCY.get_value(true);
    const int wud = WIDTH_UPPER_DATA.get_value(true);
    auto value = [](NBL_PARAMETER_STRING &s) { return s.get_value(true); };

    // 1. The shared buses.
    NBL_WIRE *clock_wire = new NBL_WIRE(this, "clock_wire", 4);
    NBL_WIRE *ena_wire = new NBL_WIRE(this, "ena_wire", 4);
    NBL_WIRE *aclr_wire = new NBL_WIRE(this, "aclr_wire", 4);
    nbl_assert_check(clock_wire && ena_wire && aclr_wire, __LINE__, PENDRAII_SOURCE);
    *clock_wire = (clock3, clock2, clock1, clock0);
    *ena_wire = (ena3, ena2, ena1, ena0);
    *aclr_wire = (aclr3, aclr2, aclr1, aclr0);

    // 2. The embedded multiplier.
    TZL_MRV_DED_MULT_Y *mult = new TZL_MRV_DED_MULT_Y(this, nullptr, 0);
    nbl_assert_check(mult != nullptr, __LINE__, PENDRAII_SOURCE);
    mult->input_a_clock = value(INPUT_REG_A);
    mult->input_b_clock = value(INPUT_REG_B);
    if (used_signa())
        mult->sign_a_clock = value(SIGN_REG_A);
    if (used_signb())
        mult->sign_b_clock = value(SIGN_REG_B);
    mult->width_a = wa;
    mult->width_b = wb;
    mult->extra_latency = eml;
    mult->width_fraction = 0;
    mult->representation_a = value(REPRESENTATION_A);
    mult->representation_b = value(REPRESENTATION_B);
    mult->output_clock = value(MULTIPLIER_REG);

    // 3. Its clears: each its own in logic; in the DSP block all share the
    // clear of the first registered stage.
    std::string clock_string, clear_string;
    get_pdii_mult_clock_clear_strings(clock_string, clear_string);
    const bool logic = !use_dsp_block() || switch_to_les();
    if (logic) {
        mult->input_a_clear = value(INPUT_ACLR_A);
        mult->input_b_clear = value(INPUT_ACLR_B);
        mult->output_clear = value(MULTIPLIER_ACLR);
        if (used_signa())
            mult->sign_a_clear = value(SIGN_ACLR_A);
        if (used_signb())
            mult->sign_b_clear = value(SIGN_ACLR_B);
    } else if (!clear_string.empty()) {
        mult->input_a_clear = clear_string;
        mult->input_b_clear = clear_string;
        mult->output_clear = clear_string;
        if (used_signa())
            mult->sign_a_clear = clear_string;
        if (used_signb())
            mult->sign_b_clear = clear_string;
    }
    // 4.
    if (eml > 0) {
        mult->extra_latency_clock = value(MULTIPLIER_REG);
        mult->extra_latency_clear = value(MULTIPLIER_ACLR);
    }
    mult->dedicated_multiplier = !gorsk_dsp_switch_les() && use_dsp_block() && !switch_to_les() ? "yes" : "no";
    if (switch_to_les())
        mult->dsp_block_balancing = "Auto";

    // 5. Operands, from the data or the scan inputs.
    auto operand = [&](NBL_PORT_INPUT &input, NBL_PORT_INPUT &source, NBL_PORT_INPUT &scan, NBL_PORT_INPUT &data,
                       NBL_PARAMETER_STRING &setting, const char *scan_text, int width) {
        if (source.is_used()) {
            // One gate a statement, left first: a compiler evaluates the
            // operands of | in an order of its own.
            for (int i = 0; i < width; ++i) {
                NBL_PORT &scanned = scan.range(i, i) & source;
                NBL_PORT &direct = data.range(i, i) & !source;
                input.range(i, i) = scanned | direct;
            }
        } else if (is_text(setting, scan_text)) {
            input = scan;
        } else {
            input = data;
        }
    };
    operand(mult->dataa, sourcea, scanina, dataa, INPUT_SOURCE_A, "SCANA", wa);
    operand(mult->datab, sourceb, scaninb, datab, INPUT_SOURCE_B, "SCANB", wb);
    if (used_signa())
        mult->signa = signa;
    if (used_signb())
        mult->signb = signb;

    // 6. Its clock, enable and clear buses.
    NBL_PORT_INPUT *clocks[] = {&clock0, &clock1, &clock2, &clock3};
    NBL_PORT_INPUT *enables[] = {&ena0, &ena1, &ena2, &ena3};
    NBL_PORT_INPUT *clears[] = {&aclr0, &aclr1, &aclr2, &aclr3};
    const char *digits[] = {"0", "1", "2", "3"};
    if (logic) {
        for (int k = 0; k < 4; ++k) {
            if (using_clock_mult(digits[k])) {
                mult->clock.range(k, k) = *clocks[k];
                mult->ena.range(k, k) = *enables[k];
            } else {
                mult->clock.range(k, k) = 1;
            }
        }
        for (int k = 0; k < 4; ++k)
            if (using_clear_mult(digits[k]))
                mult->aclr.range(k, k) = *clears[k];
    } else {
        if (!clock_string.empty()) {
            const int n = clock_translate_n(clock_string);
            mult->clock.range(n, n) = clock_wire->range(n, n);
            mult->ena.range(n, n) = ena_wire->range(n, n);
        }
        if (!clear_string.empty()) {
            const int m = clear_translate_n(clear_string);
            mult->aclr.range(m, m) = aclr_wire->range(m, m);
        }
    }

    // 7. The accumulator; a constantly signed operand makes it signed with
    // no sign chain.
    const bool const_signed_a = !used_signa() && is_text(REPRESENTATION_A, "SIGNED");
    const bool const_signed_b = !used_signb() && is_text(REPRESENTATION_B, "SIGNED");
    TZL_MRV_ZACCUM *accum = new TZL_MRV_ZACCUM(this, nullptr, 0);
    nbl_assert_check(accum != nullptr, __LINE__, PENDRAII_SOURCE);
    accum->width_in = p;
    accum->width_out = wr > p ? wr : p;
    accum->extra_latency = EXTRA_ACCUMULATOR_LATENCY.get_value(true);
    if (const_signed_a || const_signed_b)
        accum->representation = "SIGNED";

    // 8.
    const int out_clock = clock_translate_n(value(OUTPUT_REG));
    accum->clock = clock_wire->range(out_clock, out_clock);
    accum->clken = ena_wire->range(out_clock, out_clock);
    const int out_clear = clear_translate_n(value(OUTPUT_ACLR));
    accum->aclr = aclr_wire->range(out_clear, out_clear);
    accum->data = mult->result;

    // The register stage and the latency pipe of every control.
    auto stage = [&](NBL_PARAMETER_STRING &reg, NBL_PARAMETER_STRING &clear, const char *name, int width,
                     NBL_PORT &input) -> NBL_PORT & {
        if (is_text(reg, "UNREGISTERED"))
            return input;
        NBL_DFFE *ff = new NBL_DFFE(this, width);
        nbl_assert_check(ff != nullptr, __LINE__, PENDRAII_SOURCE);
        ff->set_dffe_instance_name(name);
        const int c = clock_translate_n(value(reg));
        ff->clk = clock_wire->range(c, c);
        if (!is_text(clear, "UNUSED")) {
            const int a = clear_translate_n(value(clear));
            ff->clrn = !aclr_wire->range(a, a);
        }
        ff->ena = ena_wire->range(c, c);
        ff->d = input;
        return ff->q;
    };
    auto latency_pipe = [&](const std::string &name, int width, NBL_PORT &input) -> NBL_PORT & {
        if (eml < 1)
            return input;
        TZL_DFFPIPE *pipe = new TZL_DFFPIPE(this, ("iname=" + name).c_str(), 0);
        nbl_assert_check(pipe != nullptr, __LINE__, PENDRAII_SOURCE);
        pipe->WIDTH = width;
        pipe->DELAY = eml;
        pipe->d = input;
        // The clock of the multiplier's extra stages: clock 0 when its
        // output is unregistered (clock_translate_n would give the clock 3
        // that the multiplier never uses, and the control would not move).
        const int c = pipeline_clock();
        pipe->clock = clock_wire->range(c, c);
        if (!is_text(MULTIPLIER_ACLR, "UNUSED")) {
            const int a = clear_translate_n(value(MULTIPLIER_ACLR));
            pipe->clrn = !aclr_wire->range(a, a);
        }
        pipe->ena = ena_wire->range(c, c);
        return pipe->q;
    };
    auto wire = [&](const char *name, int width) {
        NBL_WIRE *w = new NBL_WIRE(this, name, width);
        nbl_assert_check(w != nullptr, __LINE__, PENDRAII_SOURCE);
        return w;
    };
    // One control through its three stages.
    auto chain = [&](NBL_PORT &input, const char *stem, int width, NBL_PARAMETER_STRING &reg,
                     NBL_PARAMETER_STRING &clear, NBL_PARAMETER_STRING &pipe_reg, NBL_PARAMETER_STRING &pipe_clear,
                     NBL_WIRE *reg_wire, NBL_WIRE *pipe_wire) -> NBL_PORT & {
        const std::string s = stem;
        *reg_wire = stage(reg, clear, (s + "_reg").c_str(), width, input);
        *pipe_wire = latency_pipe(s + "_pipe", width ? width : 1, *reg_wire);
        return stage(pipe_reg, pipe_clear, (s + "_pipe_reg").c_str(), width, *pipe_wire);
    };

    // 9. Add/subtract.
    if (used_addnsub()) {
        NBL_WIRE *reg_wire = wire("addnsub_reg_wire", 0);
        NBL_WIRE *pipe_wire = wire("addnsub_pipe_wire", 0);
        accum->add_sub = chain(addnsub, "addnsub", 0, ADDNSUB_REG, ADDNSUB_ACLR, ADDNSUB_PIPELINE_REG,
                               ADDNSUB_PIPELINE_ACLR, reg_wire, pipe_wire);
    } else if (is_text(ACCUM_DIRECTION, "SUB")) {
        accum->add_sub = 0;
    }

    // 10. Load.
    if (accum_sload.is_used()) {
        NBL_WIRE *reg_wire = wire("accum_sload_reg_wire", 0);
        NBL_WIRE *pipe_wire = wire("accum_sload_pipe_reg_wire", 0);
        accum->zero_accum = chain(accum_sload, "accum_sload", 0, ACCUM_SLOAD_REG, ACCUM_SLOAD_ACLR,
                                  ACCUM_SLOAD_PIPELINE_REG, ACCUM_SLOAD_PIPELINE_ACLR, reg_wire, pipe_wire);
    }

    // 11. Signs.
    if (!const_signed_a && !const_signed_b) {
        auto sign_chain = [&](bool used, NBL_PORT_INPUT &port, const char *stem, NBL_PARAMETER_STRING &rep,
                              NBL_PARAMETER_STRING &reg, NBL_PARAMETER_STRING &clear, NBL_PARAMETER_STRING &pipe_reg,
                              NBL_PARAMETER_STRING &pipe_clear) {
            const std::string s = stem;
            NBL_WIRE *out = wire((s + "_pipe_reg_wire").c_str(), 0);
            if (!used) {
                *out = is_text(rep, "SIGNED") ? 1 : 0;
                return out;
            }
            NBL_WIRE *reg_wire = wire((s + "_reg_wire").c_str(), 0);
            NBL_WIRE *pipe_wire = wire((s + "_pipe_wire").c_str(), 0);
            *out = chain(port, stem, 0, reg, clear, pipe_reg, pipe_clear, reg_wire, pipe_wire);
            return out;
        };
        NBL_WIRE *sa = sign_chain(used_signa(), signa, "signa", REPRESENTATION_A, SIGN_REG_A, SIGN_ACLR_A,
                                  SIGN_PIPELINE_REG_A, SIGN_PIPELINE_ACLR_A);
        NBL_WIRE *sb = sign_chain(used_signb(), signb, "signb", REPRESENTATION_B, SIGN_REG_B, SIGN_ACLR_B,
                                  SIGN_PIPELINE_REG_B, SIGN_PIPELINE_ACLR_B);
        accum->sign_data = *sa | *sb;
    }

    // 12. The upper load data, at the top of the result.
    if (accum_sload_upper_data.is_used()) {
        NBL_WIRE *reg_wire = wire("accum_sload_upper_data_reg_wire", wud);
        NBL_WIRE *pipe_wire = wire("accum_sload_upper_data_pipe_reg_wire", wud);
        accum->load_data.range(wr - 1, wr - wud) =
            chain(accum_sload_upper_data, "accum_sload_upper_data", wud, ACCUM_SLOAD_UPPER_DATA_REG,
                  ACCUM_SLOAD_UPPER_DATA_ACLR, ACCUM_SLOAD_UPPER_DATA_PIPELINE_REG,
                  ACCUM_SLOAD_UPPER_DATA_PIPELINE_ACLR, reg_wire, pipe_wire);
        if (wud < wr)
            accum->load_data.range(wr - wud - 1, 0) = 0;
    }

    // 13. Outputs.
    if (wr < p)
        result = accum->result.range(wr - 1, 0);
    else
        result = accum->result;
    if (overflow.is_used())
        overflow = accum->overflow;
    if (scanouta.is_used())
        scanouta = mult->scanouta;
    if (scanoutb.is_used())
        scanoutb = mult->scanoutb;
}
