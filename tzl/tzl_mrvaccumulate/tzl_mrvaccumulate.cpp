// Accumulator: parameters, ports, version, checks, the family dispatch and
// the parts every family builder shares (data extension, shifted feedback,
// overflow, the output stage), with the Korvel-class and one-bit builders.
#include "tzl_mrvaccumulate.h"

#include "nbl_device_info.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_post_error.h"
#include "nbl_range.h"
#include "tzl_korvel.h"
#include "tzl_korvelii.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_pendraii.h"
#include "tzl_integer_values.h"

namespace {

const char *const SOURCE = "tzl_mrvaccumulate";

}  // namespace

// Passed to output_stage by the Korvel builder. The false makes the names sub-design instance
// names instead of register instance names.
const TZL_MRVACCUMULATE::OUTPUT_NAMES TZL_MRVACCUMULATE::EXTRA_REGISTERS = {
    "extra_result_regrs", "extra_cout_regrs", "extra_overflow_regrs", false};

void get_tzl_mrvaccumulate_version(NBL_VERSION_MAP &versions)
{
    // The own entry is written before the other generators are visited, and each of those is
    // visited only while its key is absent, so versions already in the map are not collected
    // again.
    versions["tzl_mrvaccumulate"] = TZL_MRVACCUMULATE_BUILD_STAMP;
    if (!versions.count("tzl_pendraii"))
        get_tzl_pendraii_version(versions);
    if (!versions.count("tzl_lpm_add_sub"))
        get_tzl_lpm_add_sub_version(versions);
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
    if (!versions.count("tzl_korvel"))
        get_tzl_korvel_version(versions);
    if (!versions.count("tzl_korvelii"))
        get_tzl_korvelii_version(versions);
}

// Both widths default to -1, which rtl_body rejects, so a user who forgets one gets an error and
// not a silent default. The widths of data and result are given as parameter names, because the
// values are not known yet at construction.
TZL_MRVACCUMULATE::TZL_MRVACCUMULATE(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvaccumulate", parameters, count),
      WIDTH_IN(this, "WIDTH_IN", -1),
      WIDTH_OUT(this, "WIDTH_OUT", -1),
      LPM_REPRESENTATION(this, "LPM_REPRESENTATION", "SIGNED|UNSIGNED", 1),
      EXTRA_LATENCY(this, "EXTRA_LATENCY", 0),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      USE_WYS(this, "USE_WYS", "ON|OFF", 0),
      CARRY_CHAIN(this, "CARRY_CHAIN", "MANUAL|IGNORE", 0),
      CARRY_CHAIN_LENGTH(this, "CARRY_CHAIN_LENGTH", 32),
      RIGHT_SHIFT_DISTANCE(this, "RIGHT_SHIFT_DISTANCE", 0),
      cin(this, "cin", 0),
      data(this, "data", "WIDTH_IN"),
      add_sub(this, "add_sub", 0),
      clock(this, "clock", 0),
      sload(this, "sload", 0),
      clken(this, "clken", 0),
      sign_data(this, "sign_data", 0),
      aclr(this, "aclr", 0),
      result(this, "result", "WIDTH_OUT"),
      cout(this, "cout", 0),
      overflow(this, "overflow", 0)
{
    CARRY_CHAIN.set_as_inherit_allowed();
    CARRY_CHAIN_LENGTH.set_as_inherit_allowed();
    set_vhdl_library("morvane_pm.morvane_pm_components", true);
    set_instance_basename("accum");
    cin.set_default_port_value(2);
    // These defaults describe a plain accumulator when the ports are left open: it adds, does not
    // load, is enabled and is not cleared. The builders still ask is_used before wiring a port, so
    // that an open port costs no logic.
    add_sub.set_default_port_value(1);
    sload.set_default_port_value(0);
    clken.set_default_port_value(1);
    sign_data.set_default_port_value(0);
    aclr.set_default_port_value(0);
}

// The member list is written by hand, so a parameter or port added to the class has to be added
// here as well.
TZL_MRVACCUMULATE::TZL_MRVACCUMULATE(const TZL_MRVACCUMULATE &other)
    : NBL_GENERATOR(other),
      WIDTH_IN(other.WIDTH_IN),
      WIDTH_OUT(other.WIDTH_OUT),
      LPM_REPRESENTATION(other.LPM_REPRESENTATION),
      EXTRA_LATENCY(other.EXTRA_LATENCY),
      DEVICE_FAMILY(other.DEVICE_FAMILY),
      USE_WYS(other.USE_WYS),
      CARRY_CHAIN(other.CARRY_CHAIN),
      CARRY_CHAIN_LENGTH(other.CARRY_CHAIN_LENGTH),
      RIGHT_SHIFT_DISTANCE(other.RIGHT_SHIFT_DISTANCE),
      cin(other.cin),
      data(other.data),
      add_sub(other.add_sub),
      clock(other.clock),
      sload(other.sload),
      clken(other.clken),
      sign_data(other.sign_data),
      aclr(other.aclr),
      result(other.result),
      cout(other.cout),
      overflow(other.overflow)
{
}

TZL_MRVACCUMULATE::~TZL_MRVACCUMULATE() = default;

// The copy is made with the ordinary constructor, so it starts from the default parameters and not
// from the values of this object. It is tied to the array through its parent and slice index, and
// no pointer to it is kept here.
void TZL_MRVACCUMULATE::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVACCUMULATE *copy = new TZL_MRVACCUMULATE(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVACCUMULATE::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvaccumulate_version(versions); }

// Creates one object of each cell or generator type the builders may place, just to ask which
// parameters it can inherit. The objects have no parent and are deleted at once, so they do not
// become part of this netlist.
void TZL_MRVACCUMULATE::get_inheritable()
{
    TZL_BRELLIN_LCELL_COMB *brellin = new TZL_BRELLIN_LCELL_COMB(nullptr, nullptr, 0);
    tell_inheritable(*brellin);
    delete brellin;
    TZL_PENDRAII_LCELL_COMB *pendra_comb = new TZL_PENDRAII_LCELL_COMB(nullptr, nullptr, 0);
    tell_inheritable(*pendra_comb);
    delete pendra_comb;
    TZL_PENDRAII_LCELL_FF *pendra_ff = new TZL_PENDRAII_LCELL_FF(nullptr, 0);
    tell_inheritable(*pendra_ff);
    delete pendra_ff;
    TZL_LPM_ADD_SUB *adder = new TZL_LPM_ADD_SUB(nullptr, nullptr, 0);
    tell_inheritable(*adder);
    delete adder;
    TZL_KORVEL_LCELL *korvel = new TZL_KORVEL_LCELL(nullptr, "", 0);
    tell_inheritable(*korvel);
    delete korvel;
}

bool TZL_MRVACCUMULATE::pm_has_sim_model() { return !RIGHT_SHIFT_DISTANCE.is_used(); }

bool TZL_MRVACCUMULATE::is_signed() { return nbl_equal_nocase(LPM_REPRESENTATION.get_value(true), "SIGNED"); }

// True when registers and a few gates are enough. The sum of one bit is the same XOR for add and
// subtract, so no carry is needed, unless cin or cout is used or overflow has to be worked out for
// unsigned data. Such cases are built from cells, and so is a one-bit accumulator without add_sub.
bool TZL_MRVACCUMULATE::one_bit_case()
{
    return width() == 1 && add_sub.is_used() && !cin.is_used() && !cout.is_used() &&
           (!overflow.is_used() || (!sign_data.is_used() && is_signed()));
}

// A shift equal to the width counts as shifting: with width 6 and shift 6 no register bit is fed
// back in place and the whole fed-back word is fill.
bool TZL_MRVACCUMULATE::shifting() { return shift() != 0 && width() >= shift(); }

// ---------------------------------------------------------------------------
// Checks and dispatch

void TZL_MRVACCUMULATE::rtl_body(std::ostream &out)
{
    // Each early exit still calls dump_hdl, so output is written even when nothing has been built.
    if (tzl_refuse_unheld_integer_values(*this)) {
        dump_hdl(out);
        return;
    }
    NBL_DEVICE_INFO *family = get_device_info();
    if (!family->family_korvel() && !family->family_brellin()) {
        set_not_supported();
        dump_hdl(out);
        return;
    }
    const int w = width();
    const int w_in = width_in();
    const int rsd = shift();
    // The parameter checks post their error and go on, so a single run reports every bad parameter
    // instead of the first one alone.
    if (rsd > w)
        nbl_post_error(*this,
                       "Parameter error: RIGHT_SHIFT_DISTANCE parameter value is %1!d!, but must be less than value "
                       "%2!d! of WIDTH_OUT "
                       "parameter/ETZL_MRVACCUMULATE_RIGHT_SHIFT_DISTANCE_SHOULD_BE_LESS_THAN_WIDTH_OUT",
                       rsd, w);
    if (w_in <= 0)
        nbl_post_error(*this,
                       "Parameter error: WIDTH_IN parameter value is %1!d!, but must be greater than "
                       "0/ETZL_MRVACCUMULATE_WIDTH_IN_SHOULD_BE_GREATER_THAN_ZERO",
                       w_in);
    if (w <= 0)
        nbl_post_error(*this,
                       "Parameter error: WIDTH_OUT parameter value is %1!d!, but must be greater than "
                       "0/ETZL_MRVACCUMULATE_WIDTH_OUT_SHOULD_BE_GREATER_THAN_ZERO",
                       w);
    if (!clock.is_used())
        nbl_post_error(*this, "clock port must always be connected/ETZL_MRVACCUMULATE_CLOCK_SHOULD_ALWAYS_BE_USED");
    if (w_in > w)
        nbl_post_error(*this,
                       "Parameter error: WIDTH_IN parameter value is %1!d!, but must be less than or equal to value "
                       "%2!d! of WIDTH_OUT parameter/ETZL_MRVACCUMULATE_WIDTH_IN_SHOULD_BE_LESS_THAN_WIDTH_OUT",
                       w_in, w);
    // No element can take a width below 1; the errors above stand for it.
    if (w >= 1 && w_in >= 1 && within_buildable_limits()) {
        // The order matters: Brellin and Pendra II are asked for first, and the Korvel builder
        // takes whatever accepted family is left.
        if (family->family_brellin())
            korvelii_accum();
        else if (family->family_pendraii())
            pendraii_accum();
        else
            korvel_accum();
    }
    dump_hdl(out);
}

bool TZL_MRVACCUMULATE::within_buildable_limits()
{
    // Counts the accumulator plus one copy of the word per clock of latency: width 8 with latency
    // 2 needs 8 * 3 = 24 bits. The factors are widened before multiplying, so large parameters
    // cannot overflow int and slip under the limit. The limit itself is allowed, as with width
    // 4096 and latency 4095.
    const long long bits = static_cast<long long>(width()) * (latency() > 0 ? static_cast<long long>(latency()) + 1 : 1);
    if (bits <= MOST_REGISTER_BITS)
        return true;
    nbl_post_error(*this,
                   "Parameter error: WIDTH_OUT parameter value %1!d! and EXTRA_LATENCY parameter value %2!d! need "
                   "more than %3!d! registers/ETZL_MRVACCUMULATE_SIZE_EXCEEDS_LIMIT",
                   width(), latency(), MOST_REGISTER_BITS);
    return false;
}

// ---------------------------------------------------------------------------
// Shared parts

void TZL_MRVACCUMULATE::usual_clocking(NBL_DFFE *reg)
{
    reg->clk = clock;
    if (clken.is_used())
        reg->ena = clken;
    if (aclr.is_used())
        reg->clrn = !aclr;
}

// With bits 0 the register is a single bit whose d and q are used without an index. Any larger
// count, 1 included, is addressed as a bus, as delay_into does.
NBL_DFFE *TZL_MRVACCUMULATE::make_register(int bits, const char *basename)
{
    NBL_DFFE *reg = new NBL_DFFE(this, bits);
    nbl_assert_check(reg != nullptr, __LINE__, SOURCE);
    // Named before its first connection, which fixes the instance name.
    if (basename)
        reg->set_instance_basename(basename);
    usual_clocking(reg);
    return reg;
}

// For unsigned data with sign_data used, the extension follows sign_data at run time: an input of
// 1010 is extended with ones while sign_data is high and with zeros while it is low.
void TZL_MRVACCUMULATE::extension_into(NBL_PORT_OUTPUT_RANGE &sink)
{
    const int top = width_in() - 1;
    if (is_signed())
        sink = data[top];
    else if (sign_data.is_used())
        sink = sign_data & data[top];
    else
        sink = 0;
}

// With WIDTH_IN 5 and WIDTH_OUT 8, bits 0 to 4 come from data and bits 5 to 7 from extension_into.
void TZL_MRVACCUMULATE::extended_bit_into(NBL_PORT_OUTPUT_RANGE &sink, int i)
{
    if (i < width_in())
        sink = data[i];
    else
        extension_into(sink);
}

// With width 8 and shift 2, bits 0 to 5 read q[2] to q[7], and bits 6 and 7 are fill: q[7] when
// signed, q[7] masked by sign_mask when sign_data is used, otherwise 0. The result is an
// arithmetic or a logical right shift made by wiring, with at most one gate per fill bit.
void TZL_MRVACCUMULATE::feedback_into(NBL_PORT_OUTPUT_RANGE &sink, int i, NBL_PORT &q, NBL_PORT &sign_mask)
{
    const int w = width();
    if (!shifting())
        sink = q[i];
    else if (i < w - shift())
        sink = q[i + shift()];
    else if (is_signed())
        sink = q[w - 1];
    else if (sign_data.is_used())
        sink = sign_mask & q[w - 1];
    else
        sink = 0;
}

// Subtraction adds the inverted operand plus one, and !add_sub supplies that one: 5 - 3 in four
// bits is 0101 + 1100 + 1 = 0010 with a carry out. A connected cin replaces this altogether, so
// its driver must then supply the 1 for an exact subtraction.
void TZL_MRVACCUMULATE::carry_in_into(NBL_PORT_OUTPUT_RANGE &sink)
{
    if (cin.is_used())
        sink = cin;
    else if (add_sub.is_used())
        sink = !add_sub;
    else
        sink = 0;
}

// During a load the carry of the cells has no meaning and is masked. The output is then 0 when add
// is high and 1 when it is low, the latter being the carry level that means no borrow. Without
// sload the carry passes through with no gates.
NBL_PORT &TZL_MRVACCUMULATE::carry_result(NBL_PORT &top_carry, NBL_PORT &load, NBL_PORT &add)
{
    if (!sload.is_used())
        return top_carry;
    if (add_sub.is_used()) {
        // Operands and arguments that both make gates or ranges are made
        // one a statement, left first: a compiler evaluates them in an order
        // of its own, and every new element takes the next wire number.
        NBL_PORT &kept = (!load) & top_carry;
        return kept | ((!add) & load);
    }
    return (!load) & top_carry;
}

// Each branch follows only the pointers it needs, so a caller may pass null for the others. A
// signed result needs sign_part; a choice by sign_data needs both parts and sign_select; a plain
// unsigned result needs unsign_part.
NBL_WIRE *TZL_MRVACCUMULATE::overflow_combination(NBL_PORT *sign_part, NBL_PORT *unsign_part, NBL_PORT *sign_select,
                                                  bool sign_data_decides)
{
    NBL_WIRE *tmp = new NBL_WIRE(this, "tmp_overflow", 0);
    nbl_assert_check(tmp != nullptr, __LINE__, SOURCE);
    if (is_signed() && !(sign_data_decides && sign_select)) {
        *tmp = *sign_part;
    } else if (sign_data.is_used()) {
        NBL_PORT &signed_case = *sign_part & *sign_select;
        *tmp = signed_case | (*unsign_part & !*sign_select);
    } else {
        *tmp = *unsign_part;
    }
    return tmp;
}

NBL_WIRE *TZL_MRVACCUMULATE::sign_overflow_part(NBL_PORT &data_msb, NBL_PORT &msb_q, NBL_PORT &mode, NBL_PORT &load,
                                                const char *flag_name, const char *msb_name)
{
    NBL_DFFE *same_sign = make_register(0);
    NBL_DFFE *old_msb = make_register(0);
    if (flag_name)
        same_sign->set_dffe_instance_name(flag_name);
    if (msb_name)
        old_msb->set_dffe_instance_name(msb_name);
    // The flag and the old top bit are captured on the edge that performs the step, so afterwards
    // msb_q already shows the new value and can be compared. In 8 signed bits 100 + 100 gives 200,
    // read as -56: both signs were 0, the old top bit is 0 and the new one is 1, so the overflow
    // is raised along with the result. When subtracting, the XOR with !mode turns "same sign" into
    // "different sign".
    NBL_PORT *flag = &!(data_msb ^ msb_q);
    if (add_sub.is_used())
        flag = &(*flag ^ !mode);
    if (sload.is_used())
        flag = &(*flag & !load);
    same_sign->d = *flag;
    old_msb->d = msb_q;
    NBL_WIRE *part = new NBL_WIRE(this, "tmp_sign_overflow", 0);
    nbl_assert_check(part != nullptr, __LINE__, SOURCE);
    *part = same_sign->q & (old_msb->q ^ msb_q);
    return part;
}

NBL_WIRE *TZL_MRVACCUMULATE::unsign_overflow_part(NBL_PORT &top_carry, NBL_PORT &mode, NBL_PORT &load,
                                                  const char *name)
{
    NBL_DFFE *carry = make_register(0);
    if (name)
        carry->set_dffe_instance_name(name);
    // An unsigned subtraction overflows when there is no carry out, hence the XOR with !mode. In 8
    // bits 3 - 5 is 3 + 250 + 1 = 254 without a carry, and 0 XOR 1 raises the flag. For an
    // addition the carry is used as it is.
    NBL_PORT *flag = &top_carry;
    if (add_sub.is_used())
        flag = &(*flag ^ !mode);
    if (sload.is_used())
        flag = &(*flag & !load);
    carry->d = *flag;
    NBL_WIRE *part = new NBL_WIRE(this, "tmp_unsign_overflow", 0);
    nbl_assert_check(part != nullptr, __LINE__, SOURCE);
    *part = carry->q;
    return part;
}

NBL_WIRE *TZL_MRVACCUMULATE::overflow_logic(NBL_PORT &msb_q, NBL_PORT &top_carry, NBL_PORT &data_msb,
                                            bool sign_data_decides)
{
    if (!overflow.is_used())
        return nullptr;
    NBL_WIRE *sign_part = nullptr, *unsign_part = nullptr;
    // An unsigned accumulator with sign_data gets both parts, because the kind of overflow is
    // known only at run time. Without sign_data just the part matching the representation is built
    // and the other pointer stays null.
    if (sign_data.is_used() || is_signed())
        sign_part = sign_overflow_part(data_msb, msb_q, add_sub, sload, nullptr, nullptr);
    if (sign_data.is_used() || !is_signed())
        unsign_part = unsign_overflow_part(top_carry, add_sub, sload, nullptr);
    NBL_DFFE *sign_reg = nullptr;
    // Both parts are registered and describe the step just taken, so sign_data has to be
    // registered too. Read directly, it would already belong to the next step.
    if ((!is_signed() || sign_data_decides) && sign_data.is_used()) {
        sign_reg = make_register(0);
        sign_reg->set_subdesign_instance_name("sign_data_regr", false);
        sign_reg->d = sign_data;
    }
    return overflow_combination(sign_part, unsign_part, sign_reg ? &sign_reg->q : nullptr, sign_data_decides);
}

// The latency must be at least 1, which both callers check first. With latency 3 the source enters
// d[0], q[0] feeds d[1], q[1] feeds d[2], and the sink is driven by q[2].
void TZL_MRVACCUMULATE::delay_into(NBL_PORT &sink, NBL_PORT &source, const char *name, bool instance_name)
{
    const int el = latency();
    NBL_DFFE *regs = make_register(el);
    if (name && instance_name)
        regs->set_dffe_instance_name(name);
    else if (name)
        regs->set_subdesign_instance_name(name, false);
    regs->d[0] = source;
    for (int k = 1; k < el; ++k)
        regs->d[k] = regs->q[k - 1];
    sink = regs->q[el - 1];
}

void TZL_MRVACCUMULATE::output_stage(NBL_PORT &q, NBL_PORT &top_carry, NBL_WIRE *tmp_overflow,
                                     const OUTPUT_NAMES &names)
{
    const int w = width();
    const int el = latency();
    // Without latency the outputs are driven directly. A null tmp_overflow means that the overflow
    // port is unused and must not be driven.
    if (el <= 0) {
        result = q;
        if (cout.is_used())
            cout = carry_result(top_carry, sload, add_sub);
        if (tmp_overflow)
            overflow = *tmp_overflow;
        return;
    }
    // All stages of result share one register bus, with stage k in bits k*w to (k+1)*w - 1. With
    // width 8 and latency 3 it has 24 bits: q enters bits 7 to 0, moves up 8 bits per clock, and
    // result reads bits 23 to 16. cout and overflow are delayed by the same number of clocks, so
    // the three outputs stay in step.
    NBL_DFFE *regs = make_register(w * el);
    if (names.instance_names)
        regs->set_dffe_instance_name(names.result);
    else
        regs->set_subdesign_instance_name(names.result, false);
    regs->d.range(w - 1, 0) = q;
    for (int k = 1; k < el; ++k)
        regs->d.range((k + 1) * w - 1, k * w) = regs->q.range(k * w - 1, (k - 1) * w);
    result = regs->q.range(w * el - 1, w * (el - 1));
    if (cout.is_used())
        delay_into(cout, carry_result(top_carry, sload, add_sub), names.cout, names.instance_names);
    if (tmp_overflow)
        delay_into(overflow, *tmp_overflow, names.overflow, names.instance_names);
}

// ---------------------------------------------------------------------------
// Korvel-class families

void TZL_MRVACCUMULATE::korvel_accum()
{
    // This has to come before the latency test below, since the register-only form can take a
    // latency greater than its width of 1.
    if (one_bit_case()) {
        construct_1_bit_accum();
        return;
    }
    const int w = width();
    const int el = latency();
    // A latency equal to the width is still built; one above it is reported as not supported and
    // no cells are placed.
    if (el > 0 && w < el) {
        set_not_supported();
        return;
    }
    TZL_KORVEL_LCELL *cells = new TZL_KORVEL_LCELL(this, "", w);
    nbl_assert_check(cells != nullptr, __LINE__, SOURCE);
    cells->set_subdesign_instance_name("acc_cell", false);
    cells->SYNCH_MODE = "ON";
    cells->SUM_LUTC_INPUT = "CIN";
    // Tells whether something reads the carry out of the top cell: cout, or an overflow that
    // includes the unsigned part. If so, all cells stay in arithmetic mode; if not, the top cell
    // becomes a normal one, because its carry is not used.
    bool top_carry = cout.is_used() || (overflow.is_used() && (!is_signed() || sign_data.is_used()));
    if (top_carry) {
        cells->OPERATION_MODE = "ARITHMETIC";
        cells->TRUTH_TABLE = "96E8";
    } else {
        for (int i = 0; i < w - 1; ++i) {
            (*cells)[i].OPERATION_MODE = "ARITHMETIC";
            (*cells)[i].TRUTH_TABLE = "96E8";
        }
        (*cells)[w - 1].OPERATION_MODE = "NORMAL";
        (*cells)[w - 1].TRUTH_TABLE = "9696";
    }
    // The cells hold the accumulator registers themselves, so clock, enable and clear go to them
    // directly. Their clear is active high and takes aclr as it is, unlike the inverted clrn of
    // the separate registers.
    cells->clk_in = clock;
    if (clken.is_used())
        cells->clock_enable = clken;
    if (aclr.is_used())
        cells->async_clear = aclr;
    korvel_accum_no_split(cells);
}

// Closes the accumulator loop on the prepared cells: operand, fed-back register, add or subtract
// control and carry chain first, then overflow and the output stage, which both read from the same
// cells.
void TZL_MRVACCUMULATE::korvel_accum_no_split(TZL_KORVEL_LCELL *cells)
{
    const int w = width();
    const int ccl = chain_length();
    // The whole-bus connection works only when the widths are equal. A narrower data word is
    // connected bit by bit, so that the upper bits receive the extension.
    if (width_in() == w) {
        cells->lut_a = data;
        cells->lut_c = data;
    } else {
        for (int i = 0; i < w; ++i) {
            extended_bit_into(cells->lut_a[i], i);
            extended_bit_into(cells->lut_c[i], i);
        }
    }
    if (sload.is_used())
        cells->sync_load = sload;
    NBL_PORT &q = cells->reg_out;
    if (shifting()) {
        for (int i = 0; i < w; ++i)
            feedback_into(cells->lut_b[i], i, q, sign_data);
    } else {
        cells->lut_b = q;
    }
    if (add_sub.is_used())
        cells->operation_in = !add_sub;
    carry_in_into(cells->carry_in[0]);
    // Carries ripple from cell to cell, with a restart at every multiple of the chain length:
    // width 11 with length 4 restarts at bits 4 and 8. Bit 0 is outside the loop because its carry
    // comes from carry_in_into.
    for (int i = 1; i < w; ++i) {
        // A length below 1 never restarts the chain.
        if (ccl < 1 || i % ccl != 0) {
            cells->carry_in[i] = cells->carry_out[i - 1];
            continue;
        }
        // The first cell takes the carry off the chain onto ordinary routing and the second puts
        // it onto a new chain. The sum is unchanged, at the cost of two more cells for each
        // restart.
        TZL_KORVEL_LCELL *pass = new TZL_KORVEL_LCELL(this, "", 0);
        TZL_KORVEL_LCELL *start = new TZL_KORVEL_LCELL(this, "", 0);
        nbl_assert_check(pass != nullptr && start != nullptr, __LINE__, SOURCE);
        pass->OPERATION_MODE = "NORMAL";
        pass->SUM_LUTC_INPUT = "CIN";
        pass->TRUTH_TABLE = "F0F0";
        pass->carry_in = cells->carry_out[i - 1];
        start->OPERATION_MODE = "ARITHMETIC";
        start->TRUTH_TABLE = "00CC";
        start->lut_b = pass->comb_out;
        cells->carry_in[i] = start->carry_out;
        if (add_sub.is_used()) {
            pass->operation_in = !add_sub;
            start->operation_in = !add_sub;
        }
    }
    NBL_PORT &msb_q = q[w - 1];
    NBL_PORT &top_carry = cells->carry_out[w - 1];
    // The sign of the step's operand is read from the top bit of data itself, which is also what
    // the extension repeats up to the accumulator's top bit. A null return tells output_stage to
    // leave overflow alone.
    NBL_WIRE *tmp_overflow = overflow_logic(msb_q, top_carry, data[width_in() - 1]);
    output_stage(q, cells->carry_out[w - 1], tmp_overflow, EXTRA_REGISTERS);
}

// The next bit is the XOR of the fed-back bit and data[0], whether adding or subtracting, so
// add_sub has a say only in the overflow flag. Clock, enable and clear come from make_register as
// for the other registers.
void TZL_MRVACCUMULATE::construct_1_bit_accum()
{
    NBL_DFFE *acc = make_register(0);
    NBL_PORT &q = acc->q;
    // With a shift of 1 the fed-back bit is the sign fill, as in the wider
    // accumulators: the bit itself when signed, masked by sign_data, or 0.
    NBL_PORT *fed_back = &q;
    // A null pointer stands for a fed-back constant 0. The step is then data[0] alone and needs no
    // gate.
    if (shifting() && !is_signed())
        fed_back = sign_data.is_used() ? &(sign_data & q) : nullptr;
    // The casts give both arms the same type, so the conditional yields a reference to the
    // existing element, whichever arm is taken.
    NBL_PORT &step = fed_back ? static_cast<NBL_PORT &>(*fed_back ^ data[0]) : static_cast<NBL_PORT &>(data[0]);
    if (sload.is_used()) {
        NBL_PORT &loaded = data[0] & sload;
        acc->d = loaded | ((!sload) & step);
    } else {
        acc->d = step;
    }
    if (latency() <= 0)
        result = q;
    else
        delay_into(result, q, nullptr);
    if (!overflow.is_used())
        return;
    NBL_DFFE *same_sign = make_register(0);
    NBL_DFFE *old_msb = make_register(0);
    // This signal is high when data[0] and the stored bit are equal. One signed bit holds 0 or -1,
    // so adding -1 to -1 overflows: the bits are equal, the old bit is 1 and the new one 0.
    // add_sub is used without a test because one_bit_case requires it.
    NBL_PORT &differs = !(data[0] ^ q);
    NBL_PORT *flag = &(differs ^ !add_sub);
    if (sload.is_used())
        flag = &(*flag & !sload);
    same_sign->d = *flag;
    old_msb->d = q;
    NBL_WIRE *tmp = new NBL_WIRE(this, "tmp_overflow", 0);
    nbl_assert_check(tmp != nullptr, __LINE__, SOURCE);
    *tmp = same_sign->q & (old_msb->q ^ q);
    // The overflow gets the same number of delay registers as result above, so the two arrive in
    // the same clock.
    if (latency() <= 0)
        overflow = *tmp;
    else
        delay_into(overflow, *tmp, nullptr);
}
