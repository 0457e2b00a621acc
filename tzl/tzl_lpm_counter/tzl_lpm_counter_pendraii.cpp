// Counter netlist of the Pendra II family: a chain of Pendra II
// combinational cells feeding Pendra II register cells; an asynchronous set
// is made from the asynchronous clear by storing the count XOR the set
// value, and narrow modulus counters are built around an adder.
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_counter_net.h"
#include "tzl_pendraii.h"

// Builds a counter netlist from register cells fed either by a carry chain of combinational cells
// or, for a narrow modulus counter, by an adder. The ports and parameters in use select one of
// five forms, and the form decides how the stored bits relate to the count. The register cells are
// given an asynchronous clear but no set, so a bit that must come up as 1 is stored complemented;
// when aset works alone, the mask chosen here marks such bits. The helpers share wires through
// COUNTER_NET: register_q has to be set before the latch circuit reads it, and tail comes last.
std::string TZL_LPM_COUNTER::pendraii_lcell_comb_lut_mask(int bit, bool latch)
{
    nbl_assert_check(bit >= 0 && bit < lpm_width.get_internal_value(false), __LINE__, __FILE__);
    if (!latch && aset.is_used()) {
        bool set = const_val(avalue_actual(), bit) != 0;
        if (set)
            return "0x5A60";
    }
    return "0x5A90";
}

// True for a modulus counter of at most three bits that uses no synchronous clear, set or load, no
// aload or aset, no updown and no lpm_pvalue. Because aset and aload are excluded, a true result
// also rules out the latch form and the set form, so both callers can leave the cell chain
// unbuilt.
bool TZL_LPM_COUNTER::pendra_adder_variant()
{
    return !sclr.is_used() && !sload.is_used() && !sset.is_used() && !aload.is_used() && !aset.is_used() &&
           !used_updown() && !lpm_pvalue.is_used() && lpm_width.get_internal_value(false) <= 3 &&
           non_trivial_modulus();
}

// Lets one asynchronous clear serve aclr, aset and aload by remembering for each bit how its
// register is to be read: latch_signal 1 means the register holds the count bit, 0 means it holds
// the complement. Loading 101 clears the registers to 000 and leaves latch_signal at 010, so the
// count reads 101. The caller must have set net.register_q.
void TZL_LPM_COUNTER::pendra_chain_latch(COUNTER_NET &net)
{
    int w = net.w;
    *net.aclr_actual = (aclr | aset) | aload;
    // aset takes precedence over aload: a_data is the set value while aset is high and data
    // otherwise.
    NBL_WIRE *a_data = net.wire("a_data", w);
    // effective_clrn goes low for a bit being forced to 0, effective_prn for a bit being forced to
    // 1. aclr lowers effective_clrn whatever a_data is, so it wins over both other controls.
    NBL_WIRE *effective_clrn = net.wire("effective_clrn", w);
    NBL_WIRE *effective_prn = net.wire("effective_prn", w);
    NBL_WIRE *pre_latch_signal = net.wire("pre_latch_signal", w);
    // latch_signal feeds back into itself through pre_latch_signal. With both forcing signals high
    // it keeps its value, so the polarity of each bit survives the release of the control.
    net.latch_signal = net.wire("latch_signal", w);
    NBL_WIRE *pre_hazard = net.wire("pre_hazard", w);
    NBL_WIRE *latch_signal = net.latch_signal;
    set_morvane_internal_option("suppress_da_rule_internal=a101");
    set_morvane_internal_option("suppress_da_rule_internal=s102");
    set_morvane_internal_option("suppress_da_rule_internal=s103");
    // Operands that both make gates are made one a statement, left first: a
    // compiler evaluates the operands of a gate in an order of its own, and
    // every new gate takes the next wire number.
    NBL_PORT &set_data = aset & *net.a_val;
    *a_data = set_data | ((!aset) & data);
    NBL_PORT &not_a_data = !*a_data;
    *effective_clrn = !(aclr | (not_a_data & (aload | aset)));
    *effective_prn = !((aload | aset) & *a_data);
    *pre_latch_signal = *effective_prn & *latch_signal;
    *latch_signal = (!*effective_clrn) | *pre_latch_signal;
    *pre_hazard = *net.register_q;
    // At most one of held and cleared is 1: held reads a plain bit, cleared a complemented one,
    // and effective_clrn blocks both while the bit is forced to 0. The last term of safe_q shows a
    // forced 1 at once, unless aclr is high.
    NBL_PORT &held = (*pre_hazard & *latch_signal) & *effective_clrn;
    NBL_PORT &not_latched = !*latch_signal;
    NBL_PORT &cleared = (not_latched & !*pre_hazard) & *effective_clrn;
    NBL_PORT &kept = held | cleared;
    NBL_PORT &not_aclr = !aclr;
    *net.safe_q = kept | (not_aclr & !*effective_prn);
}

// Wires the next count into register_d and leaves the carry out in net.custom_cout, where the tail
// callback looks for it. Both Pendra counters call this, and net.safe_q must already be driven,
// since the down form compares it with 0.
void TZL_LPM_COUNTER::pendra_adder(COUNTER_NET &net, NBL_PORT &register_q, NBL_PORT &register_d)
{
    int w = net.w;
    bool down_by_parameter = lpm_direction.is_used() && direction_is_down();
    NBL_WIRE *current = net.wire("current_reg_q_w", w);
    *current = register_q;
    NBL_WIRE *add_value = net.wire("add_value_w", w);
    TZL_LPM_ADD_SUB *adder = COUNTER_CHECKED(new TZL_LPM_ADD_SUB(this, "iname=add_sub_one", 0));
    adder->LPM_WIDTH = w;
    // With cin in use the addend is cin zero-extended, so a low cin adds 0 and the count stays.
    // Without it the addend is the constant 1, and the adder is told so.
    if (cin.is_used()) {
        (*add_value)[0] = cin;
        for (int i = 1; i < w; ++i)
            (*add_value)[i] = 0;
    } else {
        *add_value = MLIB_UINTEGER(1u, static_cast<unsigned>(w));
        adder->ONE_INPUT_IS_CONSTANT = "YES";
    }
    adder->LPM_DIRECTION = net.up ? "ADD" : "SUB";
    adder->ADDER_STYLE = "OPERATORS";
    adder->LPM_REPRESENTATION = "UNSIGNED";
    adder->dataa = *current;
    adder->datab = *add_value;
    net.custom_cout = net.wire("custom_cout_w", 0);
    // Counting down, the borrow out is the count being 0, qualified by cin where that is used, so
    // it does not come from the adder.
    if (down_by_parameter) {
        NBL_WIRE *compare_result = net.wire("compare_result", 0);
        TZL_LPM_COMPARE *compare = COUNTER_CHECKED(new TZL_LPM_COMPARE(this, "ONE_INPUT_IS_CONSTANT=YES", 0));
        compare->LPM_WIDTH = w;
        compare->dataa = *net.safe_q;
        compare->datab = 0;
        *compare_result = compare->aeb;
        if (cin.is_used())
            *net.custom_cout = *compare_result & cin;
        else
            *net.custom_cout = *compare_result;
    } else {
        *net.custom_cout = adder->cout & (*add_value)[0];
    }
    NBL_WIRE *sum = net.wire("add_sub_one_w", w);
    *sum = adder->result;
    // The value taken at the wrap: 0 where updown_dir is 1, modulus_bus where it is 0.
    NBL_WIRE *reload = net.wire("modulus_trigger_value_w", w);
    *reload = (!*net.updown_dir) & *net.modulus_bus;
    // A two-way multiplexer on every bit: modulus_trigger picks the reload value, otherwise the
    // sum goes through.
    NBL_WIRE *choice = net.wire("trigger_mux_w", w);
    NBL_PORT &counted = (!*net.modulus_trigger) & *sum;
    *choice = counted | (*net.modulus_trigger & *reload);
    register_d = *choice;
}

TZL_PENDRAII_LCELL_COMB *TZL_LPM_COUNTER::pendra_comb_cells(COUNTER_NET &net, bool latch, bool pendraiii)
{
    int w = net.w;
    TZL_PENDRAII_LCELL_COMB *comb =
        COUNTER_CHECKED(new TZL_PENDRAII_LCELL_COMB(this, "SUM_LUTC_INPUT=cin, iname=counter_comb_bit", w));
    // The cells differ by mask alone. With a set value of 5 on four bits and no latch, bits 0 and
    // 2 get the mask for complemented storage, bits 1 and 3 the plain one.
    for (int i = 0; i < w; ++i)
        (*comb)[i].TRUTH_TABLE =
            (pendraiii ? pendraiii_lcell_comb_lut_mask(i, latch) : pendraii_lcell_comb_lut_mask(i, latch)).c_str();
    for (int i = 0; i < w; ++i)
        comb->lut_d[i] = 1;
    return comb;
}

// Links the carry of cell i to the cell below, and cell 0 to the external carry in, so carry_out[w
// - 1] is the carry of the whole count.
void TZL_LPM_COUNTER::pendra_chain(TZL_PENDRAII_LCELL_COMB &comb, COUNTER_NET &net, int i)
{
    if (i == 0)
        comb.carry_in[0] = *net.external_cin;
    else
        comb.carry_in[i] = comb.carry_out[i - 1];
}

void TZL_LPM_COUNTER::pendraii_lpm_counter()
{
    if (!error_checking())
        return;
    COUNTER_NET net(*this);
    int w = net.w;
    // aload brings a value known only at run time, and aset beside aclr needs two different
    // results from one clear; both need the latch. aset alone has one fixed value, which a
    // constant XOR can supply.
    bool latch = aload.is_used() || (aset.is_used() && aclr.is_used());
    bool adder = pendra_adder_variant();
    net.create_common({true, false, false});

    // comb is null in the adder form. That form has its own branch below, which does not touch
    // comb.
    TZL_PENDRAII_LCELL_COMB *comb = adder ? nullptr : pendra_comb_cells(net, latch, false);
    TZL_PENDRAII_LCELL_FF *reg = COUNTER_CHECKED(new TZL_PENDRAII_LCELL_FF(this, w));
    reg->set_instance_basename("counter_reg_bit");
    net.register_q = &net.cell_bus(reg->reg_out);

    auto inv = [&](int i) { return bit_is_inverted(static_cast<unsigned>(i)); };
    // The synchronous controls open the enable too, so sclr, sset and sload act while cnt_en is
    // low, though not while clk_en is low. As a lambda it makes its gates only in the branches
    // that call it.
    auto ena1 = [&]() -> NBL_PORT & { return clk_en & (((sclr | sset) | sload) | cnt_en); };

    if (latch) {
        net.post_latch_warning();
        pendra_chain_latch(net);
        NBL_PORT &load_flip = !*net.latch_signal;
        reg->sync_data = load_flip ^ net.sync_with_clear();
        reg->sync_load = net.sel_with_clear();
        reg->clock_enable = net.ena();
        for (int i = 0; i < w; ++i) {
            pendra_chain(*comb, net, i);
            comb->lut_a[i] = reg->reg_out[i];
            // A complemented bit gets the opposite direction: stepping the count up steps its
            // complement down, as 0101 to 0110 is 1010 to 1001 when stored. The chain can
            // therefore work on the stored bits without converting them.
            comb->lut_b[i] = !(*net.latch_signal)[i] ^ *net.updown_dir;
            reg->data_in[i] = comb->comb_out[i];
        }
    } else if (aset.is_used()) {
        *net.aclr_actual = aset;
        // Clearing the register makes the count read as the set value: 000 XOR 101 is 101.
        NBL_WIRE *pre_hazard = net.wire("pre_hazard", w);
        *pre_hazard = *net.register_q;
        *net.safe_q = *pre_hazard ^ *net.a_val;
        // Loaded data is XORed on the way in to cancel the XOR on the way out: with set value 101,
        // a load of 011 stores 110 and reads back as 011.
        reg->sync_data = *net.a_val ^ net.sync_with_clear();
        reg->sync_load = net.sel_with_clear();
        reg->clock_enable = net.ena();
        for (int i = 0; i < w; ++i) {
            pendra_chain(*comb, net, i);
            comb->lut_a[i] = reg->reg_out[i];
            comb->lut_b[i] = *net.updown_dir;
            reg->data_in[i] = comb->comb_out[i];
        }
    } else if (adder) {
        if (aclr.is_used())
            *net.aclr_actual = aclr;
        else
            *net.aclr_actual = 0;
        *net.safe_q = *net.register_q;
        // This call also drives data_in. No synchronous load is wired, because the adder form
        // excludes sclr, sset and sload, and the enable needs no term for them.
        pendra_adder(net, *net.register_q, reg->data_in);
        reg->clock_enable = clk_en & cnt_en;
    } else if (!aclr.is_used() && lpm_pvalue.is_used()) {
        *net.aclr_actual = 0;
        // Bits picked by bit_is_inverted are stored complemented. The count output, the
        // synchronous data and both ends of the chain must all apply the same inversion, or that
        // bit reads or counts wrongly. With aclr in use this branch is not taken: a cleared
        // complemented bit would read as 1.
        for (int i = 0; i < w; ++i) {
            if (inv(i))
                net.safe_q->range(i, i) = !reg->reg_out[i];
            else
                net.safe_q->range(i, i) = reg->reg_out[i];
        }
        NBL_PORT &value = net.sync_with_clear();
        for (int i = 0; i < w; ++i) {
            if (inv(i))
                reg->sync_data[i] = !value[i];
            else
                reg->sync_data[i] = value[i];
        }
        reg->sync_load = net.sel_with_clear();
        reg->clock_enable = ena1();
        for (int i = 0; i < w; ++i) {
            pendra_chain(*comb, net, i);
            if (inv(i)) {
                comb->lut_a[i] = !reg->reg_out[i];
                reg->data_in[i] = !comb->comb_out[i];
            } else {
                comb->lut_a[i] = reg->reg_out[i];
                reg->data_in[i] = comb->comb_out[i];
            }
            comb->lut_b[i] = *net.updown_dir;
        }
    } else {
        if (aclr.is_used())
            *net.aclr_actual = aclr;
        else
            *net.aclr_actual = 0;
        *net.safe_q = *net.register_q;
        reg->sync_data = net.sync_with_clear();
        reg->sync_load = net.sel_with_clear();
        reg->clock_enable = ena1();
        for (int i = 0; i < w; ++i) {
            pendra_chain(*comb, net, i);
            comb->lut_a[i] = reg->reg_out[i];
            comb->lut_b[i] = *net.updown_dir;
            reg->data_in[i] = comb->comb_out[i];
        }
    }

    reg->clk_in = clock;
    reg->async_clear = *net.aclr_actual;
    // custom_cout has to be tested first, since comb is null whenever the adder form has set it.
    net.tail([&]() -> NBL_PORT & {
        if (net.custom_cout)
            return *net.custom_cout;
        return comb->carry_out[w - 1];
    });
}
