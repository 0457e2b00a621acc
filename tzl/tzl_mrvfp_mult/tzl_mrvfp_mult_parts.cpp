// The double-precision path's significand multiplier and carry-select
// adder.
#include "tzl_mrvfp_mult_parts.h"

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_mrvfp_korvelv_customize.h"
#include "tzl_mrvfp_mult.h"
#include "tzl_mrvmult_add.h"

namespace {

// A register of the given width (0: one flip-flop) named name, clocked by
// clock, enabled by enable and cleared by clear.
NBL_DFFE *make_register(NBL_GENERATOR *owner, const std::string &name, int width, NBL_PORT &clock,
                        NBL_PORT &enable, NBL_PORT &clear)
{
    // The netlist code below builds its registers through this one helper, so they share one
    // clock, enable and clear wiring. A register made with other wiring would fall out of step
    // with the pipeline stages it sits between.
    NBL_DFFE *reg = new NBL_DFFE(owner, width);
    owner->nbl_assert_check(reg != nullptr, __LINE__, __FILE__);
    reg->set_dffe_instance_name(name);
    reg->clk = clock;
    reg->ena = enable;
    // The flip-flop's clear input is active low while the generators' clear ports are active high,
    // hence the inversion.
    reg->clrn = !clear;
    return reg;
}

// Makes a named net that can be assigned as a whole or range by range. Width 0 is used for a net
// handled as a single bit, such as mid_carry.
NBL_WIRE *make_wire(NBL_GENERATOR *owner, const std::string &name, int width)
{
    NBL_WIRE *wire = new NBL_WIRE(owner, name, width);
    owner->nbl_assert_check(wire != nullptr, __LINE__, __FILE__);
    return wire;
}

}  // namespace

// ---------------------------------------------------------------------------
// Significand multiplier

TZL_MRVFP_MULT_MULTIPLIER::TZL_MRVFP_MULT_MULTIPLIER(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_mult_multiplier", parameters, count),
      WIDTH_INPUT(this, "WIDTH_INPUT", 54),
      WIDTH_OUTPUT(this, "WIDTH_OUTPUT", 108),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      DEDICATED_MULTIPLIER_CIRCUITRY(this, "DEDICATED_MULTIPLIER_CIRCUITRY", "AUTO|YES|NO", 0),
      clock(this, "clock"),
      clk_en(this, "clk_en"),
      aclr(this, "aclr"),
      mula(this, "mula", "WIDTH_INPUT"),
      mulb(this, "mulb", "WIDTH_INPUT"),
      mult_result(this, "mult_result", "WIDTH_OUTPUT")
{
    set_instance_basename("mrvfp_mult_multiplier");
    // An unconnected clock or clear reads 0 and an unconnected enable reads 1, so leaving out
    // clk_en or aclr gives registers that are enabled and not held in clear.
    clock.set_default_port_value(0);
    aclr.set_default_port_value(0);
    clk_en.set_default_port_value(1);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_MRVFP_MULT_MULTIPLIER::~TZL_MRVFP_MULT_MULTIPLIER() = default;

// The copy is built with no parameter string and a count of 0, so it starts from the constructor's
// defaults. It is not returned; the parent passed to the constructor and to set_array_parent is
// the link to it.
void TZL_MRVFP_MULT_MULTIPLIER::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVFP_MULT_MULTIPLIER *copy = new TZL_MRVFP_MULT_MULTIPLIER(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVFP_MULT_MULTIPLIER::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvfp_mult_version(versions); }

// Builds one throwaway instance of each generator kind that rtl_body instantiates, hands it to
// tell_inheritable and deletes it. The instances have no parent, so they do not join this netlist.
void TZL_MRVFP_MULT_MULTIPLIER::get_inheritable()
{
    TZL_MRVMULT_ADD *mult_add = new TZL_MRVMULT_ADD(nullptr, nullptr, 0);
    tell_inheritable(*mult_add);
    delete mult_add;
    TZL_LPM_ADD_SUB *adder = new TZL_LPM_ADD_SUB(nullptr, nullptr, 0);
    tell_inheritable(*adder);
    delete adder;
}

TZL_MRVFP_KORVELV_CUSTOMIZE_DECLARATION(TZL_MRVFP_MULT_MULTIPLIER)

void TZL_MRVFP_MULT_MULTIPLIER::rtl_body(std::ostream &out)
{
    (void)DEVICE_FAMILY.get_value(true);
    const std::string dedicated = DEDICATED_MULTIPLIER_CIRCUITRY.get_value(true);
    auto reg = [&](const std::string &name, int width) { return make_register(this, name, width, clock, clk_en, aclr); };
    auto wire = [&](const std::string &name, int width) { return make_wire(this, name, width); };
    // Majority of three bits, the carry half of a carry-save adder whose sum half is the XOR of
    // the same bits. For 1, 1, 1 the XOR gives 1 and the majority gives 1 with weight two,
    // together 3. The caller has to shift the result left by one.
    auto maj = [](NBL_PORT &x, NBL_PORT &y, NBL_PORT &z) -> NBL_PORT & {
        // Operands that both make gates are made one a statement, left
        // first: a compiler evaluates a gate's operands in an order of its
        // own, and every new gate takes the next wire number.
        NBL_PORT &xy = x & y;
        NBL_PORT &x_any = xy | (x & z);
        return x_any | (y & z);
    };

    // The six blocks: name, operand a, operand b.
    struct BLOCK {
        const char *name;
        NBL_PORT *a;
        int a_high, a_low;
        NBL_PORT *b;
        int b_high, b_low;
    };
    // Each operand splits at bit 36, and the lower part again at bit 18 for the mixed blocks. A
    // block's product weighs two to the sum of its two low bounds: 0 for mulone, 36 for multwo and
    // mulfor, 54 for multhr and mulfiv, 72 for mulsix. The b_high and a_high bounds must keep
    // matching the operand widths set below.
    const BLOCK blocks[] = {{"mulone", &mula, 35, 0, &mulb, 35, 0},  {"multwo", &mula, 53, 36, &mulb, 17, 0},
                            {"multhr", &mula, 53, 36, &mulb, 35, 18}, {"mulfor", &mulb, 53, 36, &mula, 17, 0},
                            {"mulfiv", &mulb, 53, 36, &mula, 35, 18}, {"mulsix", &mulb, 53, 36, &mula, 53, 36}};
    NBL_WIRE *operand_a[6], *operand_b[6], *product[6];
    for (int i = 0; i < 6; ++i) {
        int w = i == 0 ? 36 : 18;
        operand_a[i] = wire(std::string(blocks[i].name) + "aa_w", w);
        operand_b[i] = wire(std::string(blocks[i].name) + "bb_w", w);
    }
    // The product wires get a loop of their own, so they are created after all the operand wires
    // and not interleaved with them.
    for (int i = 0; i < 6; ++i)
        product[i] = wire(std::string(blocks[i].name) + "out_w", i == 0 ? 72 : 36);
    NBL_WIRE *vecone = wire("vecone_w", 54), *vectwo = wire("vectwo_w", 54);
    NBL_WIRE *vecthr = wire("vecthr_w", 54), *vecfor = wire("vecfor_w", 54);
    NBL_WIRE *vecfiv = wire("vecfiv_w", 55), *vecsix = wire("vecsix_w", 55), *vecsev = wire("vecsev_w", 55);
    NBL_WIRE *vecegt = wire("vecegt_w", 72), *vecnin = wire("vecnin_w", 72), *vecten = wire("vecten_w", 72);
    NBL_WIRE *sumvecone = wire("sumvecone_w", 54), *carvecone = wire("carvecone_w", 54);
    NBL_WIRE *addone = wire("addone_w", 72), *addtwo = wire("addtwo_w", 72);
    for (int i = 0; i < 6; ++i) {
        *operand_a[i] = blocks[i].a->range(blocks[i].a_high, blocks[i].a_low);
        *operand_b[i] = blocks[i].b->range(blocks[i].b_high, blocks[i].b_low);
    }

    TZL_MRVMULT_ADD *units[6];
    for (int i = 0; i < 6; ++i) {
        TZL_MRVMULT_ADD *u = new TZL_MRVMULT_ADD(this, blocks[i].name, 0);
        nbl_assert_check(u != nullptr, __LINE__, __FILE__);
        units[i] = u;
        // This is about timing, not size: mulsix is only 18 by 18 bits. The first and last
        // products skip the first carry-save stage, so they take an output register here. The four
        // middle ones stay unregistered because sumvectwo_ff and carvectwo_ff hold their reduced
        // form in the same stage.
        bool wide = i == 0 || i == 5;
        u->DEDICATED_MULTIPLIER_CIRCUITRY = dedicated;
        u->INPUT_ACLR_A0 = "ACLR3";
        u->INPUT_ACLR_B0 = "ACLR3";
        u->INPUT_REGISTER_A0 = "CLOCK0";
        u->INPUT_REGISTER_B0 = "CLOCK0";
        u->INPUT_SOURCE_A0 = "DATAA";
        u->INPUT_SOURCE_B0 = "DATAB";
        u->MULTIPLIER1_DIRECTION = "ADD";
        u->MULTIPLIER_ACLR0 = "ACLR3";
        u->MULTIPLIER_REGISTER0 = "CLOCK0";
        u->NUMBER_OF_MULTIPLIERS = 1;
        if (wide) {
            u->OUTPUT_ACLR = "ACLR3";
            u->OUTPUT_REGISTER = "CLOCK0";
        } else {
            u->OUTPUT_REGISTER = "UNREGISTERED";
        }
        u->port_signa = "PORT_UNUSED";
        u->port_signb = "PORT_UNUSED";
        u->port_addnsub1 = "PORT_UNUSED";
        // The significand pieces are plain magnitudes. Read as signed, a piece with its top bit
        // set would count as negative and spoil the sum.
        u->REPRESENTATION_A = "UNSIGNED";
        u->REPRESENTATION_B = "UNSIGNED";
        u->WIDTH_A = i == 0 ? 36 : 18;
        u->WIDTH_B = i == 0 ? 36 : 18;
        u->WIDTH_RESULT = i == 0 ? 72 : 36;
        u->dataa = *operand_a[i];
        u->datab = *operand_b[i];
        // The CLOCK0 and ACLR3 settings above refer to these pins, so a change to either side has
        // to be made on both.
        u->clock0 = clock;
        u->ena0 = clk_en;
        u->aclr3 = aclr;
    }
    for (int i = 0; i < 6; ++i)
        *product[i] = units[i]->result;
    NBL_WIRE &mulone = *product[0], &multwo = *product[1], &multhr = *product[2], &mulfor = *product[3],
             &mulfiv = *product[4], &mulsix = *product[5];

    // First carry-save stage over the middle products.
    vecone->range(53, 36) = multhr.range(35, 18);
    // Bit 0 of the middle vectors stands for product bit 36. There multwo starts at bit 0 and
    // multhr at bit 18, so they overlap in bits 35 to 18. The upper half of multhr fits above
    // multwo in vecone, and its lower half goes into vecthr. In the same way vectwo and vecfor
    // hold mulfor and mulfiv.
    vecone->range(35, 0) = multwo;
    vectwo->range(53, 36) = mulfiv.range(35, 18);
    vectwo->range(35, 0) = mulfor;
    vecthr->range(53, 36) = 0;
    vecthr->range(35, 18) = multhr.range(17, 0);
    vecthr->range(17, 0) = 0;
    vecfor->range(53, 36) = 0;
    vecfor->range(35, 18) = mulfiv.range(17, 0);
    vecfor->range(17, 0) = 0;
    *sumvecone = (*vecone ^ *vectwo) ^ *vecthr;
    // C++ leaves the evaluation order of call arguments open, so two ranges are taken in
    // statements of their own and only one is left inside the call. The later calls to maj do the
    // same.
    NBL_PORT &one_low = vecone->range(53, 0);
    NBL_PORT &two_low = vectwo->range(53, 0);
    *carvecone = maj(one_low, two_low, vecthr->range(53, 0));
    (*vecfiv)[54] = 0;
    vecfiv->range(53, 0) = *sumvecone;
    // A carry out of bit n counts in bit n + 1. The carry from bit 53 lands in bit 54, which is
    // why these three vectors are 55 bits wide.
    vecsix->range(54, 1) = *carvecone;
    (*vecsix)[0] = 0;
    (*vecsev)[54] = 0;
    vecsev->range(53, 0) = *vecfor;

    NBL_DFFE *sumvectwo = reg("sumvectwo_ff", 55);
    sumvectwo->d = (*vecfiv ^ *vecsix) ^ *vecsev;
    // Only bits 53 to 1 can produce a carry. In bit 54 both vecfiv and vecsev are 0, and in bit 0
    // both vecsix and vecsev are 0, so the majority there is 0. The register leaves those two bits
    // out and carvectwo_w puts them back as zeros.
    NBL_DFFE *carvectwo = reg("carvectwo_ff", 53);
    NBL_PORT &five_high = vecfiv->range(53, 1);
    NBL_PORT &six_high = vecsix->range(53, 1);
    carvectwo->d = maj(five_high, six_high, vecsev->range(53, 1));
    NBL_WIRE *carvectwo_w = wire("carvectwo_ff_w", 55);
    (*carvectwo_w)[54] = 0;
    carvectwo_w->range(53, 1) = carvectwo->q;
    (*carvectwo_w)[0] = 0;

    // Second carry-save stage, with the outer products.
    vecegt->range(71, 36) = mulsix;
    // These 72 bits are product bits 107 to 36. The low half of mulone has nothing added to it and
    // bypasses the adders, while mulsix, of weight 72, starts at bit 36 here.
    vecegt->range(35, 0) = mulone.range(71, 36);
    vecnin->range(71, 55) = 0;
    vecnin->range(54, 0) = sumvectwo->q;
    vecten->range(71, 56) = 0;
    // The shift by one gives the carries their weight; the registered bits kept their unshifted
    // positions until now.
    vecten->range(55, 1) = *carvectwo_w;
    (*vecten)[0] = 0;
    NBL_DFFE *sumvecthr = reg("sumvecthr_ff", 72);
    sumvecthr->d = (*vecegt ^ *vecnin) ^ *vecten;
    // Above bit 54 both vecnin and vecten are 0, since vecten bit 55 comes from the zero top bit
    // of carvectwo_w. No carry can arise there, so 55 bits are enough.
    NBL_DFFE *carvecthr = reg("carvecthr_ff", 55);
    NBL_PORT &eight_low = vecegt->range(54, 0);
    NBL_PORT &nine_low = vecnin->range(54, 0);
    carvecthr->d = maj(eight_low, nine_low, vecten->range(54, 0));
    NBL_WIRE *carvecthr_w = wire("carvecthr_ff_w", 72);
    carvecthr_w->range(71, 55) = 0;
    carvecthr_w->range(54, 0) = carvecthr->q;
    *addone = sumvecthr->q;
    // The bit dropped by this shift, bit 71 of carvecthr_w, was set to 0 above, so nothing is
    // lost.
    addtwo->range(71, 1) = carvecthr_w->range(70, 0);
    (*addtwo)[0] = 0;

    // The carry-select adder in three pieces.
    auto adder = [&](const char *text, int width) {
        TZL_LPM_ADD_SUB *a = new TZL_LPM_ADD_SUB(this, text, 0);
        nbl_assert_check(a != nullptr, __LINE__, __FILE__);
        a->LPM_DIRECTION = "ADD";
        a->LPM_PIPELINE = 0;
        a->LPM_WIDTH = width;
        return a;
    };
    // The 72 bits are cut into 23, 23 and 26. The low and middle adders get a zero 24th bit on
    // both operands, so result bit 23 is the carry out. For example 0x400000 + 0x400000 gives
    // 0x800000: sum bits 0, carry 1.
    TZL_LPM_ADD_SUB *add_low = adder("add_low", 24);
    add_low->dataa[23] = 0;
    add_low->dataa.range(22, 0) = addone->range(22, 0);
    add_low->datab[23] = 0;
    add_low->datab.range(22, 0) = addtwo->range(22, 0);
    TZL_LPM_ADD_SUB *add_mid_zip = adder("add_mid_zip", 24);
    add_mid_zip->dataa[23] = 0;
    add_mid_zip->dataa.range(22, 0) = addone->range(45, 23);
    add_mid_zip->datab[23] = 0;
    add_mid_zip->datab.range(22, 0) = addtwo->range(45, 23);
    // The carry-in case is the plain sum plus one, not a second addition of the operands. It
    // cannot overflow 24 bits: the largest plain sum is 0xFFFFFE, which becomes 0xFFFFFF.
    TZL_LPM_ADD_SUB *add_mid_one = adder("add_mid_one", 24);
    add_mid_one->dataa = add_mid_zip->result;
    add_mid_one->datab = 1;
    // The top piece needs no carry bit, because the product of two 54-bit numbers fits in 108
    // bits.
    TZL_LPM_ADD_SUB *add_hi_zip = adder("add_hi_zip", 26);
    add_hi_zip->dataa = addone->range(71, 46);
    add_hi_zip->datab = addtwo->range(71, 46);
    TZL_LPM_ADD_SUB *add_hi_one = adder("add_hi_one", 26);
    add_hi_one->dataa = add_hi_zip->result;
    add_hi_one->datab = 1;

    NBL_DFFE *add_low_ff = reg("add_low_ff", 24);
    add_low_ff->d = add_low->result;
    // The low sum is final one stage before the other pieces, which still have to be selected, so
    // it waits one more clock.
    NBL_DFFE *del_low_two = reg("del_low_two_ff", 23);
    del_low_two->d = add_low_ff->q.range(22, 0);
    NBL_DFFE *add_mid_zip_ff = reg("add_mid_zip_ff", 24);
    add_mid_zip_ff->d = add_mid_zip->result;
    NBL_DFFE *add_mid_one_ff = reg("add_mid_one_ff", 24);
    add_mid_one_ff->d = add_mid_one->result;
    // The registered carry of the low piece chooses between the two middle sums. It has to come
    // from the register, as those sums are registered in the same stage.
    NBL_PORT &c = add_low_ff->q[23];
    NBL_DFFE *mux_mid = reg("mux_mid_ff", 23);
    NBL_PORT &mid_zip = add_mid_zip_ff->q.range(22, 0);
    NBL_PORT &mid_zip_kept = mid_zip & !c;
    mux_mid->d = mid_zip_kept | (add_mid_one_ff->q.range(22, 0) & c);
    NBL_DFFE *del_hi_zip = reg("del_hi_zip_ff", 26);
    del_hi_zip->d = add_hi_zip->result;
    NBL_DFFE *del_hi_one = reg("del_hi_one_ff", 26);
    del_hi_one->d = add_hi_one->result;
    // The carry into the high piece is the carry of whichever middle sum was chosen, so c selects
    // it as well. The high piece is then chosen in the same clock as the middle one.
    NBL_WIRE *mid_carry = wire("", 0);
    NBL_PORT &zip_carry = add_mid_zip_ff->q[23];
    NBL_PORT &zip_carry_kept = zip_carry & !c;
    *mid_carry = zip_carry_kept | (add_mid_one_ff->q[23] & c);
    NBL_DFFE *mux_hi = reg("mux_hi_ff", 26);
    NBL_PORT &hi_zip_kept = del_hi_zip->q & !*mid_carry;
    mux_hi->d = hi_zip_kept | (del_hi_one->q & *mid_carry);

    // The low product bits wait for the carries.
    NBL_DFFE *lsb = nullptr;
    for (int i = 0; i < 3; ++i) {
        // Three registers match the three stages the upper bits pass after mulone's output: the
        // second carry-save registers, the adder registers and the select registers. Adding or
        // removing a stage there means changing this count.
        NBL_DFFE *next = reg("mulone_lsb_" + std::to_string(i), 36);
        if (lsb)
            next->d = lsb->q;
        else
            next->d = mulone.range(35, 0);
        lsb = next;
    }

    // The pieces return to their product weights, 36 above their positions in addone: 71 to 46
    // becomes 107 to 82, 45 to 23 becomes 81 to 59, and 22 to 0 becomes 58 to 36.
    mult_result.range(107, 82) = mux_hi->q;
    mult_result.range(81, 59) = mux_mid->q;
    mult_result.range(58, 36) = del_low_two->q;
    mult_result.range(35, 0) = lsb->q;
    dump_hdl(out);
}

// ---------------------------------------------------------------------------
// Carry-select adder

TZL_MRVFP_MULT_CSA::TZL_MRVFP_MULT_CSA(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_mult_csa", parameters, count),
      LPM_WIDTH(this, "LPM_WIDTH", -1),
      LPM_PIPELINE(this, "LPM_PIPELINE", 0),
      LPM_REPRESENTATION(this, "LPM_REPRESENTATION", "SIGNED|UNSIGNED", 0),
      LPM_DIRECTION(this, "LPM_DIRECTION", "ADD|SUB|DEFAULT|UNUSED", 2),
      dataa(this, "dataa", "LPM_WIDTH"),
      datab(this, "datab", "LPM_WIDTH"),
      cin(this, "cin"),
      add_sub(this, "add_sub"),
      clock(this, "clock"),
      aclr(this, "aclr"),
      clken(this, "clken"),
      result(this, "result", "LPM_WIDTH"),
      cout(this, "cout")
{
    set_instance_basename("mrvfp_mult_csa");
    dataa.set_default_port_value(0);
    datab.set_default_port_value(0);
    cin.set_default_port_value(0);
    add_sub.set_default_port_value(0);
    clock.set_default_port_value(0);
    aclr.set_default_port_value(0);
    clken.set_default_port_value(1);
}

TZL_MRVFP_MULT_CSA::~TZL_MRVFP_MULT_CSA() = default;

void TZL_MRVFP_MULT_CSA::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVFP_MULT_CSA *copy = new TZL_MRVFP_MULT_CSA(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVFP_MULT_CSA::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvfp_mult_version(versions); }

void TZL_MRVFP_MULT_CSA::get_inheritable() {}

void TZL_MRVFP_MULT_CSA::rtl_body(std::ostream &out)
{
    // The width defaults to -1, so whoever instantiates this has to set it.
    const int w = LPM_WIDTH.get_value(true);
    const std::string direction = LPM_DIRECTION.get_value(true);
    const std::string representation = LPM_REPRESENTATION.get_value(true);
    const int f = LPM_PIPELINE.get_value(true);
    // An odd width gives the extra bit to the lower half: 55 splits into 28 and 27.
    const int l = (w + 1) / 2;
    const int u = w - l;

    TZL_LPM_ADD_SUB *lower = new TZL_LPM_ADD_SUB(this, (std::string("iname=") + "csa" + "lower").c_str(), 0);
    TZL_LPM_ADD_SUB *upper1 = new TZL_LPM_ADD_SUB(this, (std::string("iname=") + "csa" + "upper1").c_str(), 0);
    nbl_assert_check(lower != nullptr && upper1 != nullptr, __LINE__, __FILE__);
    lower->LPM_WIDTH = l;
    upper1->LPM_WIDTH = u;
    lower->LPM_DIRECTION = direction;
    lower->LPM_REPRESENTATION = representation;
    upper1->LPM_DIRECTION = direction;
    upper1->LPM_REPRESENTATION = representation;

    // The upper half without an adder: dataa's upper bits below the top.
    NBL_WIRE *upper0_in = make_wire(this, "adder_upper0_wire_in", u - 1);
    *upper0_in = dataa.range(w - 2, l);
    NBL_WIRE *upper0_out = make_wire(this, "adder_upper0_wire_out", u);
    if (f < 1) {
        upper0_out->range(u - 2, 0) = *upper0_in;
        (*upper0_out)[u - 1] = 0;
    } else {
        // The selection below uses the lower half's carry after its pipeline. The bypassed bits
        // and upper1 therefore need the same f stages, or a carry would select data from another
        // clock.
        lower->LPM_PIPELINE = f;
        lower->clock = clock;
        lower->clken = clken;
        lower->aclr = aclr;
        NBL_DFFE *last = nullptr;
        for (int i = 0; i < f; ++i) {
            NBL_DFFE *reg = make_register(this, "adder_upper0_ff_" + std::to_string(i), u - 1, clock, clken, aclr);
            if (last)
                reg->d = last->q;
            else
                reg->d = *upper0_in;
            last = reg;
        }
        upper0_out->range(u - 2, 0) = last->q;
        (*upper0_out)[u - 1] = 0;
        upper1->LPM_PIPELINE = f;
        upper1->clock = clock;
        upper1->clken = clken;
        upper1->aclr = aclr;
    }
    lower->dataa = dataa.range(l - 1, 0);
    upper1->dataa = dataa.range(w - 1, l);
    lower->datab = datab.range(l - 1, 0);
    upper1->datab = datab.range(w - 1, l);
    // Optional inputs are passed on only when connected; otherwise the inner adders keep their own
    // settings for those pins.
    if (add_sub.is_used()) {
        lower->add_sub = add_sub;
        upper1->add_sub = add_sub;
    }
    // This half is computed as if the lower half had carried, and is used only when it did.
    upper1->cin = 1;
    if (cin.is_used())
        lower->cin = cin;
    // The path without an adder never carries out.
    if (cout.is_used())
        cout = lower->cout & upper1->cout;
    result.range(l - 1, 0) = lower->result;
    // With no lower carry the upper result is dataa's upper bits, and datab's upper half is not
    // looked at. That equals the sum only if datab's upper half and dataa's top bit are 0. At
    // width 8, 0x25 + 0x01 has no lower carry and gives 0x26; 0x2F + 0x01 carries, so upper1
    // supplies 2 + 0 + 1 and the result is 0x30.
    NBL_PORT &upper_plain = (!lower->cout) & *upper0_out;
    result.range(w - 1, l) = upper_plain | (lower->cout & upper1->result);
    dump_hdl(out);
}
