// The CORDIC rotation of the sine/cosine unit, its arctangent constants and
// its start values.
#include <cmath>
#include <vector>

#include "mlib_integer.h"
#include "nbl_post_error.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_mult.h"
#include "tzl_lpm_mux.h"
#include "tzl_mrvfp_nr_netlist.h"
#include "tzl_mrvfp_sincos_parts.h"
#include "tzl_util.h"

// Builds a fixed-point pipeline that turns a start vector through an angle and delivers its sine
// or cosine. The two word functions compute constants while the netlist is generated; two small
// generators wire them up as an arctangent per stage and a table of start values, and the rotation
// block instantiates both. The sign of the angle left after one stage steers the next, and a final
// multiply and add uses up what remains. Two control bits travel beside the data in shift
// registers, so each tap must match the cycle of the data it steers. Numbers are two's complement,
// with bit c - 2 of a c-bit word weighing 1.
std::uint64_t tzl_mrvfp_sincos_atan_word(int i)
{
    // In extended precision the product lies far enough from every
    // rounding boundary but one: for i = 47 it reads 1/2, while the exact
    // value lies just below (atan(t) < t), so a half rounds down.
    const long double v = std::atan(std::ldexp(1.0L, -i)) * std::ldexp(1.0L, 46);
    // One radian is 2^46 here: for i = 0 the word is pi/4 times 2^46, so bit 47, the sign
    // position, stays clear.
    const long double whole = std::floor(v);
    return static_cast<std::uint64_t>(v - whole > 0.5L ? whole + 1 : whole);
}

// Returns the reciprocal of the length the vector gains over the turns from 2^-s onwards, with 1
// as 2^34. Starting from this shortened vector saves a scaling multiplier at the end. For s = 0
// the gain is about 1.6468 and the word about 0.6073 * 2^34; for s = 2 they are about 1.0415 and
// 0.9601 * 2^34.
std::uint64_t tzl_mrvfp_sincos_start_word(int s)
{
    long double gain = 1.0L;
    // The product runs on past the last hardware stage. The factor for i is about 1 + 2^-(2i + 1),
    // so the tail hardly counts: from i = 13 on it adds some 2^-27 in relative terms.
    for (int i = s; i <= 60; ++i)
        gain *= std::sqrt(1.0L + std::ldexp(1.0L, -2 * i));
    return static_cast<std::uint64_t>(std::floor(std::ldexp(1.0L, 34) / gain + 0.5L));
}

namespace {

MLIB_UINTEGER wide_constant(std::uint64_t value, int width)
{
    return MRVFP_NR_NETLIST::constant(value, width);
}

// x shifted right arithmetically by shift within width bits, as bit i
// (inverted when invert).
NBL_PORT &shifted_bit(NBL_PORT &x, int width, int shift, int i, bool invert)
{
    // Positions above the shifted word repeat the sign bit, so negative coordinates stay negative.
    // With width 34 and shift 3, bits 0 to 30 read x[3] to x[33] and bits 31 to 33 all read x[33].
    NBL_PORT &bit = i < width - shift ? x[shift + i] : x[width - 1];
    return invert ? !bit : bit;
}

}  // namespace

// ---------------------------------------------------------------------------
// The rotation

TZL_MRVFP_SINCOS_CORDIC_M::TZL_MRVFP_SINCOS_CORDIC_M(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_sincos_cordic_m", parameters, count),
      WIDTH(this, "WIDTH", 36),
      DEPTH(this, "DEPTH", 20),
      INDEXPOINT(this, "INDEXPOINT", 2),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      clock(this, "clock"),
      aclr(this, "aclr"),
      clken(this, "clken"),
      radians(this, "radians", "WIDTH", ""),
      indexbit(this, "indexbit"),
      sincosbit(this, "sincosbit"),
      sincos(this, "sincos", "WIDTH", "")
{
    set_instance_basename("mrvfp_sincos_cordic_m");
    clock.set_default_port_value(0);
    aclr.set_default_port_value(0);
    // The enable defaults to 1, unlike the other inputs, so that the pipeline runs when nothing
    // drives it.
    clken.set_default_port_value(1);
    radians.set_default_port_value(0);
    indexbit.set_default_port_value(0);
    sincosbit.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_SUBGENERATOR_DEFINE(TZL_MRVFP_SINCOS_CORDIC_M, get_tzl_mrvfp_sincos_version, )

bool TZL_MRVFP_SINCOS_CORDIC_M::cordic_param_check()
{
    const int c = WIDTH.get_value(true);
    const int d = DEPTH.get_value(true);
    const int x = INDEXPOINT.get_value(true);
    bool passed = true;
    // Marks the check as failed but does not leave it, so one run reports every rule that is
    // broken.
    auto error = [&](const char *literal, auto... args) {
        nbl_post_error(*this, literal, args...);
        passed = false;
    };
    // The start words are 36 bits wide and are cut to their top c bits, so a larger c would ask
    // for bits below bit 0.
    if (c > 36)
        error("CORDIC WIDTH parameter value is %1!d! in the MRVFP_SINCOS paramodule. This value exceeds the maximum "
              "supported CORDIC WIDTH parameter value of 36./ETZL_MRVFP_SINCOS_EXCEED_CORDIC_WIDTH",
              c);
    if (d > c)
        error("CORDIC DEPTH parameter value is %1!d! and CORDIC WIDTH parameter value is %2!d! in the MRVFP_SINCOS "
              "paramodule. The CORDIC DEPTH parameter value must be less than or equal to the CORDIC WIDTH "
              "parameter value./ETZL_MRVFP_SINCOS_DEPTH_EXCEED_WIDTH",
              d, c);
    // With c at most 36 this limit also keeps the scaled arctangent slice inside its 48-bit word:
    // its lowest bit is 48 - x - c, which is 2 for x = 10 and c = 36. The index point must also
    // fit the 4-bit start index.
    if (x > 10)
        error("CORDIC INDEXPOINT parameter value is %1!d! in the MRVFP_SINCOS paramodule. The CORDIC INDEXPOINT "
              "parameter value must not exceed 10./ETZL_MRVFP_SINCOS_INDEXPOINT_EXCEED_10",
              x);
    return passed;
}

void TZL_MRVFP_SINCOS_CORDIC_M::rtl_body(std::ostream &out)
{
    const int c = WIDTH.get_value(true);
    const int d = DEPTH.get_value(true);
    const int x = INDEXPOINT.get_value(true);
    // The check comes before any wire is made because the slices and table indexes below rely on
    // its limits. A rejected setting still dumps the module, but without the rotation logic.
    if (!cordic_param_check()) {
        dump_hdl(out);
        return;
    }
    // The other four of the d cycles are the multiplier's three and the output register's one. For
    // d = 18 there are 14 register stages, holding the load and 13 turns.
    const int g = d - 4;
    const MRVFP_NR_NETLIST net(this, clock, clken, aclr);
    auto wire = [&](const std::string &name, int width) { return net.wire(name, width); };
    // Sums wrap within c bits, so the same unsigned adder serves two's complement values of either
    // sign.
    auto adder = [&](const std::string &text, const char *direction) {
        TZL_LPM_ADD_SUB *a = new TZL_LPM_ADD_SUB(this, text.c_str(), 0);
        a->LPM_WIDTH = c;
        a->LPM_DIRECTION = direction;
        a->LPM_REPRESENTATION = "UNSIGNED";
        return a;
    };

    NBL_WIRE *indexpointnum = wire("indexpointnum_w", 4);
    NBL_WIRE *startindex = wire("startindex_w", 4);
    NBL_WIRE *radians_load = wire("radians_load_node_w", c);
    NBL_WIRE *x_start = wire("x_start_node_w", c);
    NBL_WIRE *multiplier_input = wire("multiplier_input_w", c);
    NBL_WIRE *delay_input = wire("delay_input_w", c);
    NBL_WIRE *multipliernode = wire("multipliernode_w", 2 * c);
    NBL_WIRE *delay_pipe = wire("delay_pipe_w", c);
    NBL_WIRE *pre_estimate = wire("pre_estimate_w", c);
    NBL_WIRE *estimate = wire("estimate_w", c);
    NBL_WIRE *post_estimate = wire("post_estimate_w", c);

    // The start index and value, and the angle, both moved by the index
    // point for a small angle.
    *indexpointnum = wide_constant(static_cast<std::uint64_t>(x), 4);
    *startindex = *indexpointnum & indexbit;
    TZL_MRVFP_SINCOS_CORDIC_START *cxs = new TZL_MRVFP_SINCOS_CORDIC_START(this, "iname=cxs", 0);
    cxs->WIDTH = c;
    // The index is 0 for a normal angle and x for a small one, so the start value makes up only
    // for the turns that will really be made.
    cxs->index = *startindex;
    *x_start = cxs->value;
    // Operands that both make elements are made one a statement, left first
    // (a compiler evaluates a gate's operands in an order of its own, and
    // each element takes the next number); here and below.
    for (int i = 0; i < x; ++i) {
        NBL_PORT &bit = radians[i];
        (*radians_load)[i] = bit & !indexbit;
    }
    // For a small angle the residual is kept multiplied by 2^x, which gains x bits of precision.
    // The caller must set indexbit only when the top bits are clear, or the shift loses them: with
    // c = 34 and x = 2 the datapath wants bits 32 to 30 clear, so the angle is below 1/4 and the
    // loaded value below 1.
    for (int i = x; i < c; ++i) {
        NBL_PORT &bit = radians[i];
        NBL_PORT &when_clear = bit & !indexbit;
        (*radians_load)[i] = when_clear | (radians[i - x] & indexbit);
    }
    NBL_WIRE *zerovec = wire("zerovec_w", c);
    *zerovec = 0;

    // Tap q[k] holds the bit of the angle whose data is in the registers of stage k. Changing the
    // number of stages or the multiplier's latency means moving the taps too.
    NBL_DFFE *indexbitff = net.shift("indexbitff", d - 1, indexbit);
    NBL_DFFE *sincosbitff = net.shift("sincosbitff", d - 1, sincosbit);

    // One pipeline step: x and y are the vector's coordinates and z is the angle still to be
    // turned. The wires carry the terms from which the next register values are formed.
    struct STAGE {
        NBL_DFFE *x, *y, *z;
        NBL_WIRE *x_sub, *y_sub, *z_sub, *x_pipe, *y_pipe, *z_pipe, *atan, *x_pre, *x_pre_one, *x_pre_two, *y_pre,
            *y_pre_one, *y_pre_two;
    };
    std::vector<STAGE> stages(static_cast<size_t>(g));
    for (int k = 0; k < g; ++k) {
        STAGE &s = stages[static_cast<size_t>(k)];
        const std::string n = tzl_int_to_string(k);
        s.x = net.reg("x_pipeff_" + n, c);
        s.y = net.reg("y_pipeff_" + n, c);
        s.z = net.reg("z_pipeff_" + n, c);
        s.x_sub = wire("x_subnode_" + n + "_w", c);
        s.y_sub = wire("y_subnode_" + n + "_w", c);
        s.z_sub = wire("z_subnode_" + n + "_w", c);
        s.x_pipe = wire("x_pipenode_" + n + "_w", c);
        s.y_pipe = wire("y_pipenode_" + n + "_w", c);
        s.z_pipe = wire("z_pipenode_" + n + "_w", c);
        s.atan = wire("atannode_" + n + "_w", c);
        s.x_pre = wire("x_prenode_" + n + "_w", c);
        s.x_pre_one = wire("x_prenodeone_" + n + "_w", c);
        s.x_pre_two = wire("x_prenodetwo_" + n + "_w", c);
        s.y_pre = wire("y_prenode_" + n + "_w", c);
        s.y_pre_one = wire("y_prenodeone_" + n + "_w", c);
        s.y_pre_two = wire("y_prenodetwo_" + n + "_w", c);
    }

    // Stage 0 loads; stage 1 always turns by the first constant.
    STAGE &s0 = stages[0];
    s0.x->d = *x_start;
    s0.y->d = 0;
    s0.z->d = *radians_load;
    // The loaded angle is not negative, so the first turn needs no sign test. With y still 0 the x
    // coordinate passes unchanged, while y takes x shifted right by 0 or by the index point.
    STAGE &s1 = stages[1];
    s1.x->d = s0.x->q;
    NBL_PORT &b0 = indexbitff->q[0];
    for (int i = 0; i < c - x; ++i) {
        NBL_PORT &bit = s0.x->q[i];
        NBL_PORT &when_clear = bit & !b0;
        (*s1.y_sub)[i] = when_clear | (s0.x->q[i + x] & b0);
    }
    // Zeros can fill the top because the start value is always positive.
    for (int i = c - x; i < c; ++i) {
        NBL_PORT &bit = s0.x->q[i];
        (*s1.y_sub)[i] = bit & !b0;
    }
    TZL_LPM_ADD_SUB *y1 = adder("iname=y_pipeff1_add", "ADD");
    y1->dataa = s0.y->q;
    y1->datab = *s1.y_sub;
    s1.y->d = y1->result;
    TZL_LPM_ADD_SUB *z1 = adder("iname=z_pipeff1_sub", "SUB");
    z1->dataa = s0.z->q;
    z1->datab = *s0.atan;
    s1.z->d = z1->result;

    // The rotation stages: the direction follows the sign of the residual
    // angle.
    for (int j = 2; j < g; ++j) {
        STAGE &s = stages[static_cast<size_t>(j)];
        STAGE &p = stages[static_cast<size_t>(j - 1)];
        // k is both the shift of this turn and the tap of its control bit: stage j turns by
        // atan(2^-k), or by atan(2^-(k + x)) for a small angle, using the registers of stage j -
        // 1.
        const int k = j - 1;
        const std::string n = tzl_int_to_string(j);
        s.x->d = *s.x_pipe;
        s.y->d = *s.y_pipe;
        s.z->d = *s.z_pipe;
        NBL_PORT &b = indexbitff->q[k];
        // A clear sign means some angle is left, so the vector turns further; a set sign means it
        // went too far and turns back.
        NBL_PORT &sign = p.z->q[c - 1];
        // The y terms used for x are inverted here and the x terms used for y are not, because one
        // coordinate shrinks while the other grows. The exclusive-or with the sign below then
        // swaps both directions at once.
        for (int i = 0; i < c; ++i) {
            (*s.x_pre_one)[i] = shifted_bit(p.y->q, c, k, i, true);
            (*s.y_pre_one)[i] = shifted_bit(p.x->q, c, k, i, false);
            (*s.x_pre_two)[i] = shifted_bit(p.y->q, c, k + x, i, true);
            (*s.y_pre_two)[i] = shifted_bit(p.x->q, c, k + x, i, false);
        }
        NBL_PORT &x_when_clear = *s.x_pre_one & !b;
        *s.x_pre = x_when_clear | (*s.x_pre_two & b);
        NBL_PORT &y_when_clear = *s.y_pre_one & !b;
        *s.y_pre = y_when_clear | (*s.y_pre_two & b);
        *s.x_sub = *s.x_pre ^ sign;
        *s.y_sub = *s.y_pre ^ sign;
        *s.z_sub = !*p.atan ^ sign;
        NBL_PORT *sources[3] = {&p.x->q, &p.y->q, &p.z->q};
        NBL_WIRE *subs[3] = {s.x_sub, s.y_sub, s.z_sub};
        NBL_WIRE *pipes[3] = {s.x_pipe, s.y_pipe, s.z_pipe};
        const char *names[3] = {"x", "y", "z"};
        for (int v = 0; v < 3; ++v) {
            TZL_LPM_ADD_SUB *a = adder(std::string("iname=") + names[v] + "_pipenode_" + n + "_add", "ADD");
            a->dataa = *sources[v];
            a->datab = *subs[v];
            // Together with the inversion by the sign, this carry makes the step back in y an
            // exact two's complement subtraction.
            a->cin = sign;
            *pipes[v] = a->result;
        }
    }

    // The arctangent constant of every stage.
    for (int k = 0; k < g; ++k) {
        const std::string n = tzl_int_to_string(k);
        TZL_MRVFP_SINCOS_CORDIC_ATAN *a =
            new TZL_MRVFP_SINCOS_CORDIC_ATAN(this, ("iname=cata_" + n + "_cordic_atan").c_str(), 0);
        a->START = k;
        a->WIDTH = c;
        a->indexpoint = x;
        // Constant k is consumed by stage k + 1 while the angle sits in stage k, hence tap k.
        a->indexbit = indexbitff->q[k];
        *stages[static_cast<size_t>(k)].atan = a->arctan;
    }

    // The first-order correction with the residual angle.
    STAGE &last = stages[static_cast<size_t>(g - 1)];
    // With a small residual r, sin(a + r) is about sin a + r cos a, and cos(a + r) about cos a - r
    // sin a. A set bit therefore multiplies x and delays y to give the sine; a clear bit does the
    // opposite for the cosine.
    NBL_PORT &t = sincosbitff->q[g - 1];
    NBL_PORT &x_when_set = last.x->q & t;
    *multiplier_input = x_when_set | (last.y->q & !t);
    NBL_PORT &x_when_clear = last.x->q & !t;
    *delay_input = x_when_clear | (last.y->q & t);
    TZL_LPM_MULT *cmx = new TZL_LPM_MULT(this, "iname=cmx", 0);
    cmx->LPM_WIDTHA = c;
    cmx->LPM_WIDTHB = c;
    cmx->LPM_WIDTHP = 2 * c;
    cmx->LPM_REPRESENTATION = "SIGNED";
    // These three cycles must equal the length of the cdaff_ chain below, or the product would
    // meet the coordinate of another angle.
    cmx->LPM_PIPELINE = 3;
    net.clocked(cmx);
    cmx->dataa = *multiplier_input;
    cmx->datab = last.z->q;
    *multipliernode = cmx->result;
    // For the cosine the correction is subtracted: the estimate is inverted and this same bit
    // enters the adder as carry.
    NBL_PORT &cosine = !sincosbitff->q[d - 2];
    TZL_LPM_ADD_SUB *sum = adder("iname=sincos_add", "ADD");
    sum->dataa = *delay_pipe;
    sum->datab = *post_estimate;
    sum->cin = cosine;
    NBL_DFFE *sincosff = net.reg("sincosff", c);
    sincosff->d = sum->result;
    *pre_estimate = multipliernode->range(2 * c - 3, c - 2);
    // The residual of a small angle was carried 2^x too large, so its product is shifted back
    // right by x. The product itself keeps bits 2c - 3 to c - 2, which restores the weight of 1 to
    // bit c - 2; for c = 34 these are bits 65 to 32.
    NBL_PORT &e = indexbitff->q[d - 2];
    for (int i = 0; i < c - x; ++i) {
        NBL_PORT &bit = (*pre_estimate)[i];
        NBL_PORT &when_clear = bit & !e;
        (*estimate)[i] = when_clear | ((*pre_estimate)[i + x] & e);
    }
    // The product can be negative, so the vacated top bits copy its sign.
    for (int i = c - x; i < c; ++i) {
        NBL_PORT &bit = (*pre_estimate)[i];
        NBL_PORT &when_clear = bit & !e;
        (*estimate)[i] = when_clear | ((*pre_estimate)[c - 1] & e);
    }
    *post_estimate = *estimate ^ cosine;
    std::vector<NBL_DFFE *> cdaff = net.chain("cdaff_", 3, c, *delay_input);
    *delay_pipe = cdaff[2]->q;
    // The output register makes the latency from radians to sincos exactly d enabled clocks.
    sincos = sincosff->q;
    dump_hdl(out);
}

// ---------------------------------------------------------------------------
// The arctangent constant of one stage

TZL_MRVFP_SINCOS_CORDIC_ATAN::TZL_MRVFP_SINCOS_CORDIC_ATAN(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_sincos_cordic_atan", parameters, count),
      START(this, "START", 32),
      WIDTH(this, "WIDTH", 32),
      indexpoint(this, "indexpoint", 1),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      indexbit(this, "indexbit"),
      arctan(this, "arctan", "WIDTH", "")
{
    set_instance_basename("mrvfp_sincos_cordic_atan");
    indexbit.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_SUBGENERATOR_DEFINE(TZL_MRVFP_SINCOS_CORDIC_ATAN, get_tzl_mrvfp_sincos_version, )

void TZL_MRVFP_SINCOS_CORDIC_ATAN::rtl_body(std::ostream &out)
{
    const int k = START.get_value(true);
    const int c = WIDTH.get_value(true);
    const int x = indexpoint.get_value(true);
    std::vector<NBL_WIRE *> values;
    // The table holds 48 words, so both k and k + x must stay below 48. The parent's limits give
    // at most 31 + 10.
    for (int i = 0; i < 48; ++i) {
        values.push_back(new NBL_WIRE(this, "valuenode_" + tzl_int_to_string(i) + "_w", 48));
        *values.back() = wide_constant(tzl_mrvfp_sincos_atan_word(i), 48);
    }
    NBL_WIRE &plain = *values[static_cast<size_t>(k)];
    NBL_WIRE &scaled = *values[static_cast<size_t>(k + x)];
    // Operands that both make elements are made one a statement, left first
    // (a compiler evaluates a gate's operands in an order of its own).
    NBL_PORT &index_clear = !indexbit;
    // Normally the top c bits of word k are used. For a small angle word k + x is read x bits
    // lower, which multiplies it by 2^x to match the scaled residual: with k = 0, x = 2 and c =
    // 34, bits 45 to 12 of atan(1/4) give 4 atan(1/4). The bits skipped at the top are zero, since
    // that word is below 2^(46 - x).
    NBL_PORT &when_clear = index_clear & plain.range(47, 48 - c);
    arctan = when_clear | (indexbit & scaled.range(47 - x, 48 - x - c));
    dump_hdl(out);
}

// ---------------------------------------------------------------------------
// The start value

TZL_MRVFP_SINCOS_CORDIC_START::TZL_MRVFP_SINCOS_CORDIC_START(NBL_GENERATOR *parent, const char *parameters,
                                                             int count)
    : NBL_GENERATOR(parent, "mrvfp_sincos_cordic_start", parameters, count),
      WIDTH(this, "WIDTH", 36),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      index(this, "index", 4),
      value(this, "value", "WIDTH", "")
{
    set_instance_basename("mrvfp_sincos_cordic_start");
    index.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_SUBGENERATOR_DEFINE(TZL_MRVFP_SINCOS_CORDIC_START, get_tzl_mrvfp_sincos_version, )

void TZL_MRVFP_SINCOS_CORDIC_START::rtl_body(std::ostream &out)
{
    const int c = WIDTH.get_value(true);
    std::vector<NBL_WIRE *> values;
    // All 16 codes of the 4-bit index get a word, so no index selects an undefined input.
    for (int s = 0; s < 16; ++s) {
        values.push_back(new NBL_WIRE(this, "valuenode_" + tzl_int_to_string(s) + "_w", 36));
        *values.back() = wide_constant(tzl_mrvfp_sincos_start_word(s), 36);
    }
    TZL_LPM_MUX *mux = new TZL_LPM_MUX(this, "value_mux", 0);
    mux->LPM_SIZE = 16;
    mux->LPM_WIDTH = c;
    mux->LPM_WIDTHS = 4;
    mux->sel = index;
    // Entry s fills bits s * c to s * c + c - 1, so for c = 34 entry 2 lies in bits 68 to 101.
    // Taking the top c of 36 bits truncates the word and puts its weight of 1 at bit c - 2, as in
    // the coordinates.
    for (int s = 0; s < 16; ++s)
        mux->data.range(s * c + c - 1, s * c) = values[static_cast<size_t>(s)]->range(35, 36 - c);
    value = mux->result;
    dump_hdl(out);
}
