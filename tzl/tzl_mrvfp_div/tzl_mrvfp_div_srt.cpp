// The radix-4 SRT stage and the SRT divider of two normalised mantissas.
#include "less_c_string.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_msg.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_mux.h"
#include "tzl_mrvfp_div.h"
#include "tzl_mrvfp_div_srt.h"
#include "tzl_mrvfp_nr_build.h"
#include "tzl_mrvsyncram.h"
#include "tzl_util.h"

namespace {

const char *const SRT_SOURCE = "tzl_mrvfp_div_srt";

// Announces the inheritable parameters of a class to gen. It takes an object to ask, so one is
// made without parent or parameters and deleted straight after.
template <class CLASS> void tell_temporary_srt(NBL_GENERATOR &gen)
{
    CLASS *temporary = new CLASS(nullptr, nullptr, 0);
    gen.tell_inheritable(*temporary);
    delete temporary;
}

// A carry-select adder of the divider, combinational unless pipelined.
TZL_MRVFP_DIV_CSA *csa(NBL_GENERATOR *owner, const char *text, int width, const char *direction,
                       const std::string &carry_select)
{
    // The caller still has to connect the operands, and the clock if it sets a pipeline. A
    // direction of "UNUSED" goes with a caller that drives add_sub instead.
    TZL_MRVFP_DIV_CSA *a = new TZL_MRVFP_DIV_CSA(owner, text, 0);
    owner->nbl_assert_check(a != nullptr, __LINE__, SRT_SOURCE);
    a->LPM_WIDTH = width;
    a->LPM_DIRECTION = direction;
    a->DATAB_IS_CONSTANT = "NO";
    a->CARRY_SELECT = carry_select;
    return a;
}

}  // namespace

// ---------------------------------------------------------------------------
// SRT stage

TZL_MRVFP_DIV_SRT_INT::TZL_MRVFP_DIV_SRT_INT(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "srt_block_int", parameters, count),
      WIDTH_ROM(this, "WIDTH_ROM", 3),
      WIDTH_ROM_ADD(this, "WIDTH_ROM_ADD", 12),
      WIDTH_DIV(this, "WIDTH_DIV", 24),
      WIDTH_RK_IN(this, "WIDTH_RK_IN", 25),
      WIDTH_RK_OUT(this, "WIDTH_RK_OUT", 25),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      OPTIMIZE(this, "OPTIMIZE", "SPEED|AREA", 0),
      POSITION(this, "POSITION", "FIRST|MIDDLE|LAST", 1),
      clock(this, "clock"),
      aclr(this, "aclr"),
      clken(this, "clken"),
      Rk(this, "Rk", "WIDTH_RK_IN"),
      divider(this, "divider", "WIDTH_DIV"),
      rom(this, "rom", 3),
      Rk_next(this, "Rk_next", "WIDTH_RK_OUT"),
      divider_reg(this, "divider_reg", "WIDTH_DIV")
{
    // With its ports left open a stage has its clock enable on and its clear off, so the registers
    // simply run.
    set_instance_basename("srt_block_int");
    clock.set_default_port_value(0);
    aclr.set_default_port_value(0);
    clken.set_default_port_value(1);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_MRVFP_DIV_SRT_INT::~TZL_MRVFP_DIV_SRT_INT() = default;

// The copy gets its place in the array and its name, but is built with null parameters: no
// parameter values are handed on here.
void TZL_MRVFP_DIV_SRT_INT::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVFP_DIV_SRT_INT *copy = new TZL_MRVFP_DIV_SRT_INT(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVFP_DIV_SRT_INT::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvfp_div_version(versions); }

void TZL_MRVFP_DIV_SRT_INT::get_inheritable()
{
    tell_temporary_srt<TZL_MRVFP_DIV_CSA>(*this);
    tell_temporary_srt<TZL_MRVFP_DIV_QDS>(*this);
    tell_temporary_srt<TZL_MRVSYNCRAM>(*this);
}

// One step of the division, next R = 4R - q * D. The digit q is looked up from the top bits of R
// and D, and digit, next remainder and divisor leave together for the following stage. FIRST and
// MIDDLE take two cycles, LAST only one, as it has no output registers.
void TZL_MRVFP_DIV_SRT_INT::rtl_body(std::ostream &out)
{
    const int wr = WIDTH_ROM.get_value(true);
    const int ra = WIDTH_ROM_ADD.get_value(true);
    const int wd = WIDTH_DIV.get_value(true);
    const int ri = WIDTH_RK_IN.get_value(true);
    const int ro = WIDTH_RK_OUT.get_value(true);
    // Room for 4R with its sign. Digits from -2 to 2 keep R within two thirds of D, so 4R stays
    // below 2.67 * 2^wd in size and needs wd + 3 signed bits.
    const int a = wd + 3;
    const std::string position = POSITION.get_value(true);
    const bool first = nbl_equal_nocase(position, "FIRST");
    const bool last = nbl_equal_nocase(position, "LAST");
    const bool speed = nbl_equal_nocase(OPTIMIZE.get_value(true), "SPEED");
    auto wire = [&](const std::string &name, int width) { return mrvfp_nr_wire(this, name, width); };
    auto reg = [&](const std::string &name, int width) {
        return mrvfp_nr_register(this, name, width, clock, clken, aclr);
    };

    NBL_WIRE *zeros3 = wire("padded_3_zeros_w", 3);
    *zeros3 = 0;
    NBL_WIRE *zeros2 = wire("padded_2_zeros_w", 2);
    *zeros2 = 0;
    NBL_WIRE *rk_in = wire("Rk_in_w", ri);
    *rk_in = Rk;
    NBL_WIRE *divider_in = wire("divider_in_w", wd);
    *divider_in = divider;

    // The selection address: eight remainder bits (five below three zeros
    // in the first stage) and the four divisor bits after its leading one.
    NBL_WIRE *rom_add = wire("rom_add_w", ra);
    // The address follows the padding in the two paths below: the first stage has three zeros
    // above R, the later ones two zeros under it. In both cases these are the top eight bits of
    // the padded word, so a change to the padding has to be made here too.
    if (first) {
        rom_add->range(ra - 1, ra - 3) = *zeros3;
        rom_add->range(ra - 4, ra - 8) = rk_in->range(ri - 1, ri - 5);
    } else {
        rom_add->range(ra - 1, ra - 8) = rk_in->range(ri - 1, ri - 8);
    }
    // Divisor bit wd - 1 is left out, being 1 for every normalised divisor. The slice has four
    // bits, so WIDTH_ROM_ADD has to be 12, and WIDTH_DIV at least 5.
    rom_add->range(ra - 9, 0) = divider_in->range(wd - 2, wd - 5);

    TZL_MRVFP_DIV_QDS *qds = new TZL_MRVFP_DIV_QDS(this, "qds_block", 0);
    nbl_assert_check(qds != nullptr, __LINE__, SRT_SOURCE);
    if (first)
        qds->FIRST_QDS = "YES";
    // The selector is clocked, and its digit has to arrive one cycle after the address, level with
    // the divisor and remainder registers of this stage.
    qds->clock = clock;
    qds->aclr = aclr;
    qds->clken = clken;
    qds->decoder_bus = *rom_add;
    NBL_WIRE *rom_out_1a = wire("rom_out_1a_w", wr);
    *rom_out_1a = qds->decoder_output;
    NBL_WIRE *rom_out_dffe_w = wire("rom_out_dffe_w", wr);
    NBL_WIRE *divider_dffe_w = wire("divider_dffe_w", wd);
    NBL_WIRE *rk_next_dffe_w = wire("Rk_next_dffe_w", ro);
    NBL_WIRE *rk_dffe_1a = wire("Rk_dffe_1a_w", ri);
    *rk_dffe_1a = *rk_in;

    // Only the lower wd - 1 bits are stored, and the leading one is put back as a constant where
    // the divisor is used or passed on. The divisor must therefore be normalised; one with a clear
    // top bit would come out changed.
    NBL_DFFE *divider_1a_reg = reg("divider_dffe_1a", wd - 1);
    divider_1a_reg->d = divider_in->range(wd - 2, 0);
    NBL_WIRE *divider_1a = wire("divider_dffe_1a_w", wd - 1);
    *divider_1a = divider_1a_reg->q;
    NBL_WIRE *rom_mux = wire("rom_mux_w", 3);
    *rom_mux = *rom_out_1a;

    // D and 2D over the remainder arithmetic's width.
    NBL_WIRE *one_d = wire("divider_1D_w", a);
    NBL_WIRE *two_d = wire("divider_2D_w", a);
    one_d->range(a - 1, a - 3) = *zeros3;
    two_d->range(a - 1, a - 2) = *zeros2;
    (*two_d)[0] = 0;
    // The speed path adds ahead of its registers and takes the divisor as it comes in. The area
    // path adds behind them and needs the copy that is one cycle older. With the wrong one,
    // remainder and divisor would belong to different divisions.
    if (speed) {
        one_d->range(wd - 1, 0) = *divider_in;
        two_d->range(wd, 1) = *divider_in;
    } else {
        (*one_d)[wd - 1] = 1;
        one_d->range(wd - 2, 0) = *divider_1a;
        (*two_d)[wd] = 1;
        two_d->range(wd - 1, 1) = *divider_1a;
    }

    // Only the chosen path is built, since the conditional evaluates just one of its two calls.
    NBL_PORT &next = speed ? speed_path(ro, wd, a, first, !first && !last, *rk_dffe_1a, *one_d, *two_d, *rom_mux)
                           : area_path(ri, ro, a, first, *rk_dffe_1a, *one_d, *two_d, *rom_mux);

    // The last stage hands its outputs on unregistered, and the divider registers remainder and
    // divisor itself. The cycle saved is counted in the lengths of the digit lines there, so the
    // two have to change together.
    if (!last) {
        NBL_DFFE *rom_reg = reg("rom_out_dffe", wr);
        rom_reg->d = *rom_out_1a;
        *rom_out_dffe_w = rom_reg->q;
        NBL_DFFE *next_reg = reg("Rk_next_dffe", ro);
        next_reg->d = next;
        *rk_next_dffe_w = next_reg->q;
        NBL_DFFE *divider_reg_2 = reg("divider_dffe", wd - 1);
        divider_reg_2->d = *divider_1a;
        divider_dffe_w->range(wd - 2, 0) = divider_reg_2->q;
    } else {
        *rom_out_dffe_w = *rom_out_1a;
        *rk_next_dffe_w = next;
        divider_dffe_w->range(wd - 2, 0) = *divider_1a;
    }
    (*divider_dffe_w)[wd - 1] = 1;
    rom = *rom_out_dffe_w;
    divider_reg = *divider_dffe_w;
    Rk_next = *rk_next_dffe_w;
    dump_hdl(out);
}

// Works out 4R + D, 4R + 2D, 4R - D and 4R - 2D in the first cycle, while the digit is still being
// looked up, and picks one in the second. Four adders are spent so that only a multiplexer lies
// behind the registers.
NBL_PORT &TZL_MRVFP_DIV_SRT_INT::speed_path(int ro, int wd, int a, bool first, bool middle, NBL_PORT &rk,
                                            NBL_PORT &one_d, NBL_PORT &two_d, NBL_PORT &digit)
{
    auto wire = [&](const std::string &name, int width) { return mrvfp_nr_wire(this, name, width); };
    auto reg = [&](const std::string &name, int width) {
        return mrvfp_nr_register(this, name, width, clock, clken, aclr);
    };
    NBL_WIRE *padded = wire("Rk_adder_padded_w", a);
    // The first stage takes the numerator itself as 4R, without a shift, so its digit counts whole
    // divisors. Later stages move R up by two bits, which multiplies it by four.
    if (first) {
        padded->range(a - 1, a - 3) = 0;
        padded->range(a - 4, 0) = rk;
    } else {
        padded->range(a - 1, 2) = rk;
        padded->range(1, 0) = 0;
    }
    // 4R for the digit 0 (never chosen in the first stage).
    NBL_WIRE *qk0d = wire("pos_qk0d_int_w", ro);
    if (first) {
        NBL_DFFE *r = reg("Rk_adder_padded_dffe", ro - 4);
        r->d = padded->range(ro - 5, 0);
        qk0d->range(ro - 1, ro - 3) = 0;
        (*qk0d)[ro - 4] = 1;
        qk0d->range(ro - 5, 0) = r->q;
    } else {
        // R is stored as it is, and the two zeros are wired on afterwards. In a middle stage ro is
        // wd + 1, so the top two bits of R fall away. With the digit 0 they are only copies of the
        // sign, because 4R is then small enough to fit.
        NBL_DFFE *r = reg("Rk_adder_padded_dffe", wd + 1);
        r->d = padded->range(a - 1, 2);
        qk0d->range(ro - 1, 2) = r->q.range(ro - 3, 0);
        qk0d->range(1, 0) = 0;
    }
    // The sums have the full width a, and their low ro bits are kept. The right digit leaves a
    // remainder within two thirds of D, which fits; a sum that does not fit belongs to a digit
    // that was not chosen.
    auto candidate = [&](const char *text, const char *direction, NBL_PORT &multiple) {
        TZL_MRVFP_DIV_CSA *adder = csa(this, text, a, direction, "YES");
        adder->dataa = *padded;
        adder->datab = multiple;
        return adder;
    };
    // A candidate registered at once; the 2D ones of a middle stage without
    // their bit 0, which is always 0 there.
    auto registered = [&](TZL_MRVFP_DIV_CSA *adder, const char *reg_name, const char *wire_name, bool drop_bit0) {
        NBL_WIRE *w = wire(wire_name, ro);
        if (drop_bit0) {
            NBL_DFFE *r = reg(reg_name, ro - 1);
            r->d = adder->result.range(ro - 1, 1);
            w->range(ro - 1, 1) = r->q;
            (*w)[0] = 0;
        } else {
            NBL_DFFE *r = reg(reg_name, ro);
            r->d = adder->result.range(ro - 1, 0);
            *w = r->q;
        }
        return w;
    };
    // pos and neg give the sign of the multiple added to 4R, not that of the digit: pos_qk1d is 4R
    // + D and serves the digit -1.
    TZL_MRVFP_DIV_CSA *plus_d = candidate("adder_2a1", "ADD", one_d);
    NBL_WIRE *pos_qk1d = registered(plus_d, "pos_qk1d_dffe", "pos_qk1d_int_w", false);
    TZL_MRVFP_DIV_CSA *plus_2d = candidate("adder_2a2", "ADD", two_d);
    NBL_WIRE *pos_qk2d = registered(plus_2d, "pos_qk2d_dffe", "pos_qk2d_int_w", middle);
    TZL_MRVFP_DIV_CSA *minus_d = candidate("adder_2a3", "SUB", one_d);
    TZL_MRVFP_DIV_CSA *minus_2d = candidate("adder_2a4", "SUB", two_d);
    NBL_WIRE *neg_qk1d = registered(minus_d, "neg_qk1d_dffe", "neg_qk1d_int_w", false);
    NBL_WIRE *neg_qk2d = registered(minus_2d, "neg_qk2d_dffe", "neg_qk2d_int_w", middle);

    // By the digit code: +1 and +2 subtract, -1 and -2 add.
    NBL_WIRE *inputs = wire("qkd_mux_input_w", 8 * ro);
    // Bit 2 of the code is the sign, bits 1 and 0 the size. Code 1 picks 4R - D and code 6 (110)
    // picks 4R + 2D. Code 4 is a zero with its sign set and picks 4R; codes 3 and 7 share the 2D
    // sums, so every input of the multiplexer is driven.
    NBL_WIRE *slots[8] = {qk0d, neg_qk1d, neg_qk2d, neg_qk2d, qk0d, pos_qk1d, pos_qk2d, pos_qk2d};
    for (int i = 0; i < 8; ++i)
        inputs->range(ro * (i + 1) - 1, ro * i) = *slots[i];
    TZL_LPM_MUX *mux = new TZL_LPM_MUX(this, "qkd_mux", 0);
    nbl_assert_check(mux != nullptr, __LINE__, SRT_SOURCE);
    mux->LPM_SIZE = 8;
    mux->LPM_WIDTH = ro;
    mux->LPM_WIDTHS = 3;
    mux->sel = digit;
    mux->data = *inputs;
    NBL_WIRE *selected = wire("qkd_mux_w", ro);
    *selected = mux->result.range(ro - 1, 0);
    return *selected;
}

// Registers R first, then lets the digit arriving in that cycle pick 0, D or 2D and steer a single
// adder. This takes three adders less than speed_path(), but multiplexer and adder lie one behind
// the other in the second cycle.
NBL_PORT &TZL_MRVFP_DIV_SRT_INT::area_path(int ri, int ro, int a, bool first, NBL_PORT &rk, NBL_PORT &one_d,
                                           NBL_PORT &two_d, NBL_PORT &digit)
{
    auto wire = [&](const std::string &name, int width) { return mrvfp_nr_wire(this, name, width); };
    NBL_DFFE *rk_reg = mrvfp_nr_register(this, "Rk_dffe", ri, clock, clken, aclr);
    rk_reg->d = rk;
    NBL_WIRE *padded = wire("Rk_adder_padded_w", a);
    if (first) {
        padded->range(a - 1, a - 3) = 0;
        padded->range(a - 4, 0) = rk_reg->q;
    } else {
        padded->range(a - 1, 2) = rk_reg->q;
        padded->range(1, 0) = 0;
    }
    NBL_WIRE *qk0d = wire("pos_qk0d_int_w", a);
    *qk0d = 0;
    NBL_WIRE *qk1d = wire("pos_qk1d_int_w", a);
    *qk1d = one_d;
    NBL_WIRE *qk2d = wire("pos_qk2d_int_w", a);
    *qk2d = two_d;
    NBL_WIRE *inputs = wire("qkd_mux_input_w", 4 * a);
    // Only the size of the digit selects here, so four slots are enough; size 3 gives 2D, as in
    // speed_path().
    NBL_WIRE *slots[4] = {qk0d, qk1d, qk2d, qk2d};
    for (int i = 0; i < 4; ++i)
        inputs->range(a * (i + 1) - 1, a * i) = *slots[i];
    TZL_LPM_MUX *mux = new TZL_LPM_MUX(this, "qkd_mux", 0);
    nbl_assert_check(mux != nullptr, __LINE__, SRT_SOURCE);
    mux->LPM_SIZE = 4;
    mux->LPM_WIDTH = a;
    mux->LPM_WIDTHS = 2;
    mux->sel = digit.range(1, 0);
    mux->data = *inputs;
    NBL_WIRE *multiple = wire("qkd_mux_w", a);
    *multiple = mux->result;
    // The digit's sign adds (negative digit) or subtracts the multiple.
    TZL_MRVFP_DIV_CSA *adder = csa(this, "srt_adder", a, "UNUSED", "NO");
    // A set sign bit adds: code 6 (110) gives 4R + 2D and code 2 (010) gives 4R - 2D. For a zero
    // digit the multiple is 0, so its sign does not matter.
    adder->add_sub = digit[2];
    adder->dataa = *padded;
    adder->datab = *multiple;
    NBL_WIRE *next = wire("srt_adder_w", ro);
    *next = adder->result.range(ro - 1, 0);
    return *next;
}

// ---------------------------------------------------------------------------
// SRT divider

TZL_MRVFP_DIV_SRT_EXT::TZL_MRVFP_DIV_SRT_EXT(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_div_srt_ext", parameters, count),
      WIDTH_DIV(this, "WIDTH_DIV", 24),
      ITERATION(this, "ITERATION", 14),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      OPTMIZE(this, "OPTMIZE", "SPEED|AREA", 0),
      clock(this, "clock"),
      clken(this, "clken"),
      aclr(this, "aclr"),
      numer(this, "numer", "WIDTH_DIV"),
      denom(this, "denom", "WIDTH_DIV"),
      quotient(this, "quotient", "ITERATION*2"),
      remain(this, "remain", "WIDTH_DIV"),
      divider(this, "divider", "WIDTH_DIV")
{
    // The default sizes belong together: 14 iterations of two bits each give a 28-bit quotient for
    // 24-bit mantissas.
    set_instance_basename("mrvfp_div_srt_ext");
    clock.set_default_port_value(0);
    clken.set_default_port_value(1);
    aclr.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_MRVFP_DIV_SRT_EXT::~TZL_MRVFP_DIV_SRT_EXT() = default;

void TZL_MRVFP_DIV_SRT_EXT::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVFP_DIV_SRT_EXT *copy = new TZL_MRVFP_DIV_SRT_EXT(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVFP_DIV_SRT_EXT::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvfp_div_version(versions); }

void TZL_MRVFP_DIV_SRT_EXT::get_inheritable()
{
    tell_temporary_srt<TZL_MRVFP_DIV_CSA>(*this);
    tell_temporary_srt<TZL_MRVFP_DIV_QDS>(*this);
    tell_temporary_srt<TZL_MRVFP_DIV_SRT_INT>(*this);
    tell_temporary_srt<TZL_MRVSYNCRAM>(*this);
    tell_temporary_srt<TZL_LPM_ADD_SUB>(*this);
}

// Chains one stage per quotient digit, lines the digits up, turns them into a binary number and
// corrects a negative last remainder. The stages work on different divisions at once, so new
// operands can enter every clock; quotient, remainder and divisor leave together 2 * IT cycles
// later.
void TZL_MRVFP_DIV_SRT_EXT::rtl_body(std::ostream &out)
{
    const int wd = WIDTH_DIV.get_value(true);
    const int it = ITERATION.get_value(true);
    const std::string optimize = OPTMIZE.get_value(true);
    const std::string cs = nbl_equal_nocase(optimize, "AREA") ? "NO" : "YES";
    // The first and the last stage are separate blocks, so a single digit cannot be built.
    nbl_assert_check(it >= 2, __LINE__, SRT_SOURCE);
    auto wire = [&](const std::string &name, int width) { return mrvfp_nr_wire(this, name, width); };
    auto reg = [&](const std::string &name, int width) {
        return mrvfp_nr_register(this, name, width, clock, clken, aclr);
    };
    auto indexed = [](const char *stem, int k) { return std::string(stem) + tzl_int_to_string(k) + "c"; };

    std::vector<NBL_WIRE *> digit(static_cast<size_t>(it)), divisor(static_cast<size_t>(it)),
        remainder(static_cast<size_t>(it));
    // Between the stages a remainder has wd + 1 bits. The last one keeps all wd + 3, and its upper
    // three show the sign for the correction below.
    for (int k = 0; k < it; ++k) {
        const size_t i = static_cast<size_t>(k);
        digit[i] = wire(indexed("rom_out_w", k), 3);
        divisor[i] = wire(indexed("divider_next_w", k), wd);
        remainder[i] = wire(indexed("Rk_next_w", k), k == it - 1 ? wd + 3 : wd + 1);
    }
    NBL_WIRE *special_remainder = wire("Rk_remainder_special_w", wd + 3);
    NBL_WIRE *special_divisor = wire("divider_next_special_w", wd);
    NBL_WIRE *rk = wire("Rk_w", wd);
    *rk = numer;
    NBL_WIRE *divider_w = wire("divider_w", wd);
    *divider_w = denom;
    NBL_WIRE *rom_out_1a = wire("rom_out_1a_w", 3);
    NBL_WIRE *rk_next0 = wire("Rk_next0_w", wd + 1);
    NBL_WIRE *divider_dffe = wire("divider_dffe_w", wd);

    // Middle stages pass a null text and get no name of their own from here. The input and output
    // widths have to match the position, as the paths in the stage pad the remainder by it.
    auto stage = [&](const char *text, int rk_in, int rk_out, const char *position) {
        TZL_MRVFP_DIV_SRT_INT *s = new TZL_MRVFP_DIV_SRT_INT(this, text, 0);
        nbl_assert_check(s != nullptr, __LINE__, SRT_SOURCE);
        s->WIDTH_ROM = 3;
        s->WIDTH_ROM_ADD = 12;
        s->WIDTH_DIV = wd;
        s->WIDTH_RK_IN = rk_in;
        s->WIDTH_RK_OUT = rk_out;
        s->POSITION = position;
        s->OPTIMIZE = optimize;
        s->clock = clock;
        s->aclr = aclr;
        s->clken = clken;
        return s;
    };
    // The numerator has no sign bit, so this stage takes wd bits where the later ones take wd + 1.
    TZL_MRVFP_DIV_SRT_INT *first = stage("srt_first_block", wd, wd + 1, "FIRST");
    first->Rk = *rk;
    first->divider = *divider_w;
    *rom_out_1a = first->rom;
    *rk_next0 = first->Rk_next;
    *divider_dffe = first->divider_reg;
    *digit[0] = *rom_out_1a;
    *remainder[0] = *rk_next0;
    *divisor[0] = *divider_dffe;
    // Remainder and divisor move from stage to stage together, so each stage works with the
    // divisor of its own division.
    for (int k = 1; k < it; ++k) {
        const size_t i = static_cast<size_t>(k);
        const bool last = k == it - 1;
        TZL_MRVFP_DIV_SRT_INT *s =
            last ? stage("srt_last_block", wd + 1, wd + 3, "LAST") : stage(nullptr, wd + 1, wd + 1, "MIDDLE");
        s->Rk = *remainder[i - 1];
        s->divider = *divisor[i - 1];
        *digit[i] = s->rom;
        *remainder[i] = s->Rk_next;
        *divisor[i] = s->divider_reg;
    }
    const size_t last = static_cast<size_t>(it - 1);
    // Registers the last stage's outputs once, to match the one pipeline cycle of the digit
    // conversion below.
    NBL_DFFE *remainder_reg = reg("Rk_remainder_special_dffe", wd + 3);
    remainder_reg->d = *remainder[last];
    *special_remainder = remainder_reg->q;
    NBL_DFFE *divisor_reg = reg("divider_next_special_dffe", wd);
    divisor_reg->d = *divisor[last];
    *special_divisor = divisor_reg->q;

    // Every digit but the last waits in a shift line until the last one
    // arrives, 2 * IT - 1 cycles after the operands.
    std::vector<NBL_DFFE *> lines;
    for (int k = 0; k < it - 1; ++k) {
        // Digit k leaves its stage after 2 * (k + 1) cycles and has 2 * (IT - 1 - k) - 1 more to
        // wait. With IT = 14 digit 0 comes after 2 cycles and waits 25, digit 12 comes after 26
        // and waits 1: both end at 27. Digit 0 is stored in two bits, because its sign is taken as
        // 0 below.
        const int w = k == 0 ? 2 : 3, l = 2 * (it - 1 - k) - 1;
        lines.push_back(reg(indexed("rom_reg_dffe", k), w * l));
    }
    for (int k = 0; k < it - 1; ++k) {
        const int w = k == 0 ? 2 : 3;
        lines[static_cast<size_t>(k)]->d.range(w - 1, 0) = digit[static_cast<size_t>(k)]->range(w - 1, 0);
    }
    // Each line is one register of l slots with w bits each. A digit enters at slot 0, and with
    // every clock slot j takes over slot j - 1. With l = 1 there is nothing to shift and the inner
    // loop does not run.
    for (int k = 0; k < it - 1; ++k) {
        const int w = k == 0 ? 2 : 3, l = 2 * (it - 1 - k) - 1;
        NBL_DFFE *line = lines[static_cast<size_t>(k)];
        for (int j = 1; j < l; ++j)
            line->d.range((j + 1) * w - 1, j * w) = line->q.range(j * w - 1, (j - 1) * w);
    }
    std::vector<NBL_WIRE *> aligned(static_cast<size_t>(it));
    for (int k = 0; k < it; ++k) {
        const size_t i = static_cast<size_t>(k);
        aligned[i] = wire(indexed("rom_dffe_w", k), 3);
        if (k == it - 1) {
            *aligned[i] = *digit[i];
        } else {
            // The top slot holds the oldest digit, the one that belongs with the last digit now
            // arriving. The width and length have to be computed just as they were for the
            // register.
            const int w = k == 0 ? 2 : 3, l = 2 * (it - 1 - k) - 1;
            aligned[i]->range(w - 1, 0) = lines[i]->q.range(w * l - 1, w * (l - 1));
            if (k == 0)
                (*aligned[i])[2] = 0;
        }
    }

    // The redundant digits as a positive and a negative number.
    NBL_WIRE *signs = wire("rom_mux_w", it);
    for (int k = 0; k < it; ++k)
        (*signs)[k] = (*aligned[static_cast<size_t>(k)])[2];
    NBL_WIRE *zero_quotient = wire("zero_quotient_w", 2);
    *zero_quotient = 0;
    NBL_WIRE *full_pos = wire("full_pos_rom_w", 2 * it);
    NBL_WIRE *full_neg = wire("full_neg_rom_w", 2 * it);
    // Each digit puts its size into one number and zero into the other, by its sign. With two
    // digits, 2 and -2 give 1000 - 0010 = 0110, and 1 and 2 give 0110 - 0000, the same 6. One
    // subtraction thus settles all digit signs.
    for (int k = 0; k < it; ++k) {
        const size_t i = static_cast<size_t>(k);
        NBL_PORT &s = (*signs)[k];
        NBL_WIRE *pos = wire(indexed("pos_rom_w", k), 2);
        // Operands that both make elements are made one a statement, left
        // first: a compiler evaluates a gate's operands in an order of its
        // own, and every new element takes the next wire number.
        NBL_PORT &pos_zero = s & *zero_quotient;
        NBL_PORT &pos_sel = !s;
        *pos = pos_zero | (pos_sel & aligned[i]->range(1, 0));
        NBL_WIRE *neg = wire(indexed("neg_rom_w", k), 2);
        NBL_PORT &neg_zero = (!s) & *zero_quotient;
        *neg = neg_zero | (s & aligned[i]->range(1, 0));
        // Digit 0 is the most significant: with IT = 14 it fills bits 27 and 26, and digit 13 bits
        // 1 and 0.
        full_pos->range(2 * (it - k) - 1, 2 * (it - 1 - k)) = *pos;
        full_neg->range(2 * (it - k) - 1, 2 * (it - 1 - k)) = *neg;
    }

    // A negative final remainder: one divisor back into it and one unit
    // off the quotient.
    NBL_WIRE *negative = wire("mux_remainder_w", 0);
    NBL_PORT &top_bit = (*special_remainder)[wd + 2];
    NBL_PORT &top_pair = top_bit | (*special_remainder)[wd + 1];
    *negative = top_pair | (*special_remainder)[wd];
    // An adder of wd bits is enough: the true sum lies between 0 and the divisor, and the carry
    // that cancels the sign is dropped. With divisor 5, quotient 7 and remainder -2 become
    // quotient 6 and remainder 3; both stand for 33.
    TZL_MRVFP_DIV_CSA *restore = csa(this, "remainder_1a", wd, "ADD", cs);
    restore->dataa = special_remainder->range(wd - 1, 0);
    restore->datab = *special_divisor;
    NBL_WIRE *added = wire("added_remainder_w", wd);
    *added = restore->result;
    NBL_WIRE *corrected = wire("Rk_remainder_w", wd);
    NBL_PORT &kept_sel = !*negative;
    NBL_PORT &kept = kept_sel & special_remainder->range(wd - 1, 0);
    *corrected = kept | (*negative & *added);

    TZL_MRVFP_DIV_CSA *convert = csa(this, "sub_1a", 2 * it, "SUB", cs);
    // This one cycle matches the register of the last remainder, so the sign in negative and the
    // quotient it corrects come from the same division.
    convert->LPM_PIPELINE = 1;
    convert->clock = clock;
    convert->clken = clken;
    convert->aclr = aclr;
    convert->dataa = *full_pos;
    convert->datab = *full_neg;
    NBL_WIRE *adjust = wire("srt_adjust_w", 2 * it);
    *adjust = convert->result;
    NBL_WIRE *one = wire("value_one_w", 2 * it);
    *one = 1;
    // The quotient less one is worked out every time, and the remainder's sign chooses. A negative
    // remainder means that the digits sum to one unit too much; the rounding treats a non-zero
    // remainder as something below the last bit, which holds only after this correction.
    TZL_MRVFP_DIV_CSA *minus_one = csa(this, "sub_1b", 2 * it, "SUB", cs);
    minus_one->dataa = *adjust;
    minus_one->datab = *one;
    NBL_WIRE *adjusted = wire("srt_adjusted_w", 2 * it);
    *adjusted = minus_one->result;
    NBL_WIRE *true_quotient = wire("true_quotient_w", 2 * it);
    NBL_PORT &quotient_kept = (!*negative) & *adjust;
    *true_quotient = quotient_kept | (*negative & *adjusted);

    // The corrections lie behind the last registers, so quotient and remain leave through logic,
    // while divider comes straight from its register.
    quotient = *true_quotient;
    remain = *corrected;
    divider = *special_divisor;
    dump_hdl(out);
}
