// The common stages of the Newton-Raphson floating-point netlists (the
// reciprocal and the reciprocal square root).
#ifndef TZL_MRVFP_NR_NETLIST_H
#define TZL_MRVFP_NR_NETLIST_H

#include <string>
#include <vector>

#include "mlib_integer.h"
#include "nbl_dffe.h"
#include "nbl_generator.h"
#include "nbl_logic.h"
#include "nbl_port.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_mult.h"
#include "tzl_mrvfp_nr_build.h"
#include "tzl_util.h"

// The elements of one unit's netlist, on the unit's clock, clock enable
// and clear.
class MRVFP_NR_NETLIST {
public:
    MRVFP_NR_NETLIST(NBL_GENERATOR *owner, NBL_PORT &clock, NBL_PORT &enable, NBL_PORT &clear)
        : m_owner(owner), m_clock(clock), m_enable(enable), m_clear(clear)
    {
    }

    // A constant of the given width from a small number.
    static MLIB_UINTEGER constant(unsigned long long value, int width)
    {
        MLIB_UINTEGER c(0, static_cast<unsigned>(width));
        c.set_value_from_hex_string(tzl_long_to_string(static_cast<long long>(value), 16).c_str());
        return c;
    }

    NBL_DFFE *reg(const std::string &name, int width) const
    {
        return mrvfp_nr_register(m_owner, name, width, m_clock, m_enable, m_clear);
    }
    NBL_WIRE *wire(const std::string &name, int width) const { return mrvfp_nr_wire(m_owner, name, width); }

    // Connects a sub-generator's clock, clken and aclr.
    template <class GEN>
    GEN *clocked(GEN *gen) const
    {
        gen->clock = m_clock;
        gen->clken = m_enable;
        gen->aclr = m_clear;
        return gen;
    }

    // stages registers stem0, stem1, ... of the given width, the first fed
    // by source, each further one by the one before.
    std::vector<NBL_DFFE *> chain(const std::string &stem, int stages, int width, NBL_PORT &source) const
    {
        std::vector<NBL_DFFE *> regs;
        for (int i = 0; i < stages; ++i) {
            NBL_DFFE *r = reg(stem + tzl_int_to_string(i), width);
            if (i == 0)
                r->d = source;
            else
                r->d = regs.back()->q;
            regs.push_back(r);
        }
        return regs;
    }

    // A register used as a shift line: bit 0 takes source, bit i bit i - 1.
    NBL_DFFE *shift(const std::string &name, int width, NBL_PORT &source) const
    {
        NBL_DFFE *r = reg(name, width);
        r->d[0] = source;
        r->d.range(width - 1, 1) = r->q.range(width - 2, 0);
        return r;
    }

    // The AND or OR of a bus through the unit's reduction (three register
    // stages), as the wire out_name.
    template <class AND_OR>
    NBL_WIRE *reduce(const char *text, const char *operation, int width, int lut_inputs, NBL_PORT &source,
                     const char *out_name) const
    {
        AND_OR *r = new AND_OR(m_owner, text, 0);
        r->LUT_INPUT_COUNT = lut_inputs;
        r->OPERATION = operation;
        r->PIPELINE = 3;
        r->WIDTH = width;
        clocked(r);
        r->data = source;
        NBL_WIRE *w = wire(out_name, 0);
        *w = r->result;
        return w;
    }

    // d registered as stem_dffe, its output as the wire stem_w.
    NBL_WIRE *registered(const std::string &stem, NBL_PORT &d) const
    {
        NBL_DFFE *r = reg(stem + "_dffe", 0);
        r->d = d;
        NBL_WIRE *w = wire(stem + "_w", 0);
        *w = r->q;
        return w;
    }

    // source three cycles later through the shift line stem_dffe, as the
    // wire stem_out_w.
    NBL_WIRE *delayed_flag(const std::string &stem, NBL_PORT &source) const
    {
        NBL_DFFE *r = shift(stem + "_dffe", 3, source);
        NBL_WIRE *w = wire(stem + "_out_w", 0);
        *w = r->q[2];
        return w;
    }

    // An unsigned multiplier of three register stages named by text.
    TZL_LPM_MULT *multiplier(const std::string &text, int width_a, int width_b) const
    {
        TZL_LPM_MULT *mu = new TZL_LPM_MULT(m_owner, text.c_str(), 0);
        mu->LPM_WIDTHA = width_a;
        mu->LPM_WIDTHB = width_b;
        mu->LPM_WIDTHP = width_a + width_b;
        mu->LPM_REPRESENTATION = "UNSIGNED";
        mu->DEDICATED_MULTIPLIER_CIRCUITRY = "AUTO";
        mu->LPM_PIPELINE = 3;
        return clocked(mu);
    }

    // "bias_adjustment": adjust - exponent (exponent zero-extended by gnd)
    // over E + 1 bits, one register stage.
    TZL_LPM_ADD_SUB *bias_adjustment(int e, NBL_PORT &adjust, NBL_PORT &gnd, NBL_PORT &exponent) const
    {
        TZL_LPM_ADD_SUB *bias = new TZL_LPM_ADD_SUB(m_owner, "iname=bias_adjustment", 0);
        bias->LPM_WIDTH = e + 1;
        bias->LPM_DIRECTION = "SUB";
        bias->LPM_REPRESENTATION = "UNSIGNED";
        bias->ONE_INPUT_IS_CONSTANT = "YES";
        bias->LPM_PIPELINE = 1;
        clocked(bias);
        bias->dataa = adjust;
        bias->datab[e] = gnd;
        bias->datab.range(e - 1, 0) = exponent;
        return bias;
    }

    // The output word: a NaN (exponent all ones, top mantissa bit) before
    // a zero before an infinity before the number, each special word with
    // the number's sign, registered in result_output_dffe. selected, when
    // given, receives the selected word before its register.
    NBL_DFFE *result_stage(int e, int m, NBL_PORT &vcc, NBL_PORT &sign_res, NBL_PORT &exp_res, NBL_PORT &man_res,
                           NBL_PORT &infinite_out, NBL_PORT &zero_out, NBL_PORT &nan_out,
                           NBL_WIRE **selected = nullptr) const
    {
        NBL_WIRE *sign_exc = wire("sign_exc_bit_w", 0);
        *sign_exc = sign_res;
        NBL_WIRE *exp_zeros = wire("exp_exc_zeros_w", e);
        *exp_zeros = 0;
        NBL_WIRE *exp_ones = wire("exp_exc_ones_w", e);
        *exp_ones = MLIB_UINTEGER(0, static_cast<unsigned>(e)) - MLIB_UINTEGER(1, static_cast<unsigned>(e));
        NBL_WIRE *man_zeros = wire("man_exc_zeros_w", m);
        *man_zeros = 0;
        NBL_WIRE *man_nan = wire("man_exc_nan_w", m);
        (*man_nan)[m - 1] = vcc;
        man_nan->range(m - 2, 0) = man_zeros->range(m - 2, 0);
        auto candidate = [&](const std::string &name, NBL_PORT &sign_bit, NBL_PORT &exponent, NBL_PORT &mantissa) {
            NBL_WIRE *w = wire(name, e + m + 1);
            (*w)[e + m] = sign_bit;
            w->range(e + m - 1, m) = exponent;
            w->range(m - 1, 0) = mantissa;
            return w;
        };
        NBL_WIRE *zero_res = candidate("zero_res_w", *sign_exc, *exp_zeros, *man_zeros);
        NBL_WIRE *infi_res = candidate("infi_res_w", *sign_exc, *exp_ones, *man_zeros);
        NBL_WIRE *nan_res = candidate("nan_res_w", *sign_exc, *exp_ones, *man_nan);
        NBL_WIRE *norm_res = candidate("norm_res_int_w", sign_res, exp_res, man_res);
        auto select = [&](const std::string &name, NBL_PORT &choose, NBL_WIRE &yes, NBL_WIRE &no) {
            NBL_WIRE *w = wire(name, e + m + 1);
            // One gate a statement, left first: a compiler evaluates the
            // operands of | in an order of its own.
            NBL_PORT &when_set = choose & yes;
            NBL_PORT &when_clear = (!choose) & no;
            *w = when_set | when_clear;
            return w;
        };
        NBL_WIRE *mux_1 = select("mux_1_res_w", infinite_out, *infi_res, *norm_res);
        NBL_WIRE *mux_2 = select("mux_2_res_w", zero_out, *zero_res, *mux_1);
        NBL_WIRE *mux_3 = select("mux_3_res_w", nan_out, *nan_res, *mux_2);
        if (selected)
            *selected = mux_3;
        NBL_DFFE *result_reg = reg("result_output_dffe", e + m + 1);
        result_reg->d = *mux_3;
        return result_reg;
    }

    // A used flag port driven by source through the register name; an
    // unused one gets nothing.
    void output_flag(NBL_PORT &port, const char *name, NBL_PORT &source) const
    {
        if (!port.is_used())
            return;
        NBL_DFFE *r = reg(name, 0);
        r->d = source;
        port = r->q;
    }

private:
    NBL_GENERATOR *m_owner;
    NBL_PORT &m_clock;
    NBL_PORT &m_enable;
    NBL_PORT &m_clear;
};

#endif
