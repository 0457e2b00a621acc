// Counter netlist of the Korvel family: one array of Korvel logic cells with
// synchronous load, whose table masks carry the direction, the count enable,
// the synchronous clear or set or the modulus trigger on their second input.
#include "tzl_korvel.h"
#include "tzl_lpm_counter_net.h"

// ---------------------------------------------------------------------------
// Masks

std::string TZL_LPM_COUNTER::cout_cell() { return need_equality_check() ? "F8F8" : "F0F0"; }

// Chooses one of four masks by the bit's place in the chain and the fixed direction. Bit 0 counts
// as alone only without cin; with cin the low_starter cell feeds it a carry, so it takes the same
// mask as the upper bits. A down counter without cin gets alone_down for bit 0 and other_down from
// bit 1 up.
std::string TZL_LPM_COUNTER::korvel_pick(int i, const char *alone_up, const char *alone_down, const char *other_up,
                                         const char *other_down)
{
    bool alone = i == 0 && !cin.is_used();
    bool down = direction_is_down();
    if (alone)
        return down ? alone_down : alone_up;
    return down ? other_down : other_up;
}

// The up and down masks are equal because the direction arrives at run time on lut_b instead of
// being fixed in the mask.
std::string TZL_LPM_COUNTER::korvel_updown_connection(int i) { return korvel_pick(i, "5599", "5599", "5A90", "5A90"); }

std::string TZL_LPM_COUNTER::korvel_sclr_normal_connection(int i)
{
    return korvel_pick(i, "11AA", "1155", "12A0", "1250");
}

std::string TZL_LPM_COUNTER::korvel_sclr_pushback_connection(int i)
{
    return korvel_pick(i, "DD55", "DDAA", "DE50", "DEA0");
}

std::string TZL_LPM_COUNTER::korvel_sset_normal_connection(int i)
{
    // Only the set signal reaches lut_b, not the set value, so each bit of the value has to be
    // built into its mask. A set value of 5 on four bits gives bits 0 and 2 the first group and
    // bits 1 and 3 the second.
    if (const_val(const_sval(i), 0) == 1)
        return korvel_pick(i, "DDAA", "DD55", "DEA0", "DE50");
    return korvel_pick(i, "11AA", "1155", "12A0", "1250");
}

std::string TZL_LPM_COUNTER::korvel_sset_pushback_connection(int i)
{
    // The groups are exchanged against the normal variant: a bit that is set to 1 but stored
    // inverted must be written as 0. It therefore takes the normal masks for 0, with up and down
    // swapped as well.
    if (const_val(const_sval(i), 0) == 1)
        return korvel_pick(i, "1155", "11AA", "1250", "12A0");
    return korvel_pick(i, "DD55", "DDAA", "DE50", "DEA0");
}

std::string TZL_LPM_COUNTER::korvel_cnt_en_connection(int i)
{
    // A bit stored inverted has to pass its carry as if it counted the other way, so the pushback
    // masks are the normal ones with up and down exchanged.
    if (insert_pushback(i))
        return korvel_pick(i, "6655", "66AA", "6A50", "6AA0");
    return korvel_pick(i, "66AA", "6655", "6AA0", "6A50");
}

std::string TZL_LPM_COUNTER::korvel_modu_aload_connection(int i)
{
    int w = lpm_width.get_internal_value(false);
    MLIB_UINTEGER last(0, static_cast<unsigned>(w));
    last = static_cast<unsigned>(lpm_modulus.get_internal_value(false) - 1);
    int j = i == 0 && !cin.is_used() ? 0 : i;
    // An up counter wraps to 0, so both branches hold the same up masks. A down counter wraps to
    // lpm_modulus - 1: for modulus 10 that is 1001, so bits 0 and 3 take the masks for a wrap to 1
    // and bits 1 and 2 those for a wrap to 0.
    if (const_val(last, j) == 1)
        return korvel_pick(i, "11AA", "DD55", "12A0", "DE50");
    return korvel_pick(i, "11AA", "1155", "12A0", "1250");
}

// The order of these tests must stay that of the lut_b choice in the builder's branch for aset
// with aclr: direction, sset, modulus, then the constant direction. A mask paired with another
// signal on lut_b would count wrongly.
std::string TZL_LPM_COUNTER::korvel_aset_aclr_connection(int i)
{
    if (used_updown())
        return korvel_updown_connection(i);
    if (sset.is_used())
        return korvel_sset_normal_connection(i);
    if (non_trivial_modulus())
        return korvel_modu_aload_connection(i);
    return korvel_updown_connection(i);
}

// Each mask gives lut_b a fixed meaning, so the case chosen here has to agree with the signal
// korvel_lpm_counter connects to lut_b for the same set of used ports. Change the two together.
std::string TZL_LPM_COUNTER::korvel_cell_mask(int i)
{
    bool latch = need_big_asynch_circuit();
    bool direction = used_updown();
    if (!latch && non_trivial_modulus() && aload.is_used() && !sset.is_used() && !direction)
        return korvel_modu_aload_connection(i);
    if (!latch && aset.is_used() && aclr.is_used())
        return korvel_aset_aclr_connection(i);
    if (latch || direction)
        return korvel_updown_connection(i);
    if (cnt_en.is_used())
        return korvel_cnt_en_connection(i);
    if (sset.is_used())
        return insert_pushback(i) ? korvel_sset_pushback_connection(i) : korvel_sset_normal_connection(i);
    return insert_pushback(i) ? korvel_sclr_pushback_connection(i) : korvel_sclr_normal_connection(i);
}

// ---------------------------------------------------------------------------
// Netlist

void TZL_LPM_COUNTER::korvel_lpm_counter()
{
    if (!error_checking())
        return;
    COUNTER_NET net(*this);
    int w = net.w;
    bool modulus = net.modulus;
    bool latch = need_big_asynch_circuit();
    bool direction = used_updown();

    NBL_WIRE *sset_node = net.wire("sset_node", 0);
    NBL_WIRE *aset_node = net.wire("aset_node", 0);
    NBL_WIRE *aclr_actual = net.wire("aclr_actual", 0);
    // This builder does not call create_common, so it fills in the wires of net itself;
    // compare_modulus and decoder run on net at the end.
    net.time_to_clear = net.wire("time_to_clear", 0);
    NBL_WIRE *updown_dir = net.wire("updownDir", 0);
    net.updown_dir = updown_dir;
    net.a_val = net.wire("a_val", w);
    net.s_val = net.wire("s_val", w);
    net.safe_q = net.wire("safe_q", w);
    // Both pointers stay null without a modulus, so every use of them below is guarded by the
    // modulus flag.
    if (modulus) {
        net.modulus_trigger = net.wire("modulus_trigger", 0);
        net.modulus_bus = net.wire("modulus_bus", w);
    }
    NBL_WIRE *a_val = net.a_val;
    NBL_WIRE *s_val = net.s_val;
    NBL_WIRE *safe_q = net.safe_q;
    NBL_WIRE *modulus_trigger = net.modulus_trigger;
    NBL_WIRE *modulus_bus = net.modulus_bus;

    TZL_KORVEL_LCELL *low_starter = nullptr;
    // The chain takes its carry from a cell's carry_out, so cin enters through an extra cell below
    // bit 0.
    if (cin.is_used()) {
        low_starter = COUNTER_CHECKED(new TZL_KORVEL_LCELL(
            this, "OPERATION_MODE=ARITHMETIC, SYNCH_MODE=OFF, SUM_LUTC_INPUT=CIN, iname=low_starter", 0));
        low_starter->TRUTH_TABLE = "CCCC";
    }
    TZL_KORVEL_LCELL *cout_bit = nullptr;
    if (net.high_cout) {
        cout_bit = COUNTER_CHECKED(new TZL_KORVEL_LCELL(
            this, "OPERATION_MODE=NORMAL, SYNCH_MODE=OFF, SUM_LUTC_INPUT=CIN, iname=cout_bit", 0));
        cout_bit->TRUTH_TABLE = cout_cell().c_str();
    }
    TZL_KORVEL_LCELL *cells = COUNTER_CHECKED(new TZL_KORVEL_LCELL(this, "SYNCH_MODE=ON, iname=counter_cell", w));
    for (int i = 0; i < w; ++i) {
        TZL_KORVEL_LCELL &cell = (*cells)[i];
        cell.TRUTH_TABLE = korvel_cell_mask(i).c_str();
        // The top cell can leave arithmetic mode only when nobody needs its carry-out. With w = 4
        // and neither modulus nor cout, cells 0 to 2 are ARITHMETIC and cell 3 is NORMAL.
        cell.OPERATION_MODE = i == w - 1 && !modulus && !cout.is_used() ? "NORMAL" : "ARITHMETIC";
        // Bit 0 without cin has no carry input; this is the same case that korvel_pick calls
        // alone.
        if (i > 0 || cin.is_used())
            cell.SUM_LUTC_INPUT = "cin";
    }

    NBL_WIRE *a_data = nullptr;
    NBL_WIRE *effective_clrn = nullptr;
    NBL_WIRE *effective_prn = nullptr;
    NBL_WIRE *pre_latch_signal = nullptr;
    NBL_WIRE *latch_signal = nullptr;
    NBL_WIRE *pre_hazard = nullptr;
    if (latch) {
        net.post_latch_warning();
        a_data = net.wire("a_data", w);
        effective_clrn = net.wire("effective_clrn", w);
        effective_prn = net.wire("effective_prn", w);
        pre_latch_signal = net.wire("pre_latch_signal", w);
        latch_signal = net.wire("latch_signal", w);
        pre_hazard = net.wire("pre_hazard", w);
        set_morvane_internal_option("suppress_da_rule_internal=a101");
        set_morvane_internal_option("suppress_da_rule_internal=s102");
        set_morvane_internal_option("suppress_da_rule_internal=s103");
    }

    cells->clk_in = clock;
    // An unused port becomes a constant 0 on its node, so the equations below can use the node
    // without asking again.
    if (sset.is_used())
        *sset_node = sset;
    else
        *sset_node = 0;
    if (aset.is_used())
        *aset_node = aset;
    else
        *aset_node = 0;
    if (modulus)
        *modulus_bus = net.value_of(lpm_modulus.get_internal_value(false) - 1);
    *a_val = lpm_avalue.is_used() ? width_bits(lpm_avalue) : net.ones();
    *s_val = lpm_svalue.is_used() ? width_bits(lpm_svalue) : net.ones();
    // Without an updown port the direction is a constant, which lets the same equations serve
    // fixed and run-time directions.
    if (direction)
        *updown_dir = updown;
    else
        *updown_dir = capable_of_up() ? 1 : 0;
    // Same condition as for the NORMAL mode above; keep the two in step.
    if (!modulus && !cout.is_used())
        (*cells)[w - 1].lut_d = 1;

    // Here and below, operands that both make gates are made one a statement,
    // left first: a compiler evaluates the operands of a gate in an order of
    // its own, and every new gate takes the next wire number.
    // X and Y: what a synchronous load takes besides the set value.
    auto x_value = [&]() -> NBL_PORT & {
        // With a modulus the load path also carries the wrap: sload takes data, otherwise the
        // value is lpm_modulus - 1 when counting down and 0 when counting up. Modulus 10 thus
        // reloads 9 going down and 0 going up.
        if (modulus) {
            NBL_PORT &load_value = sload & data;
            NBL_PORT &wrap_value = (!sload) & *modulus_bus;
            return load_value | (wrap_value & !*updown_dir);
        }
        return data;
    };
    auto y_value = [&]() -> NBL_PORT & {
        // Unlike x_value, this looks at the trigger: the wrap value appears only with the trigger
        // high and sload low, and data is passed in all other cases.
        if (modulus) {
            NBL_PORT &wrap_value = ((!sload) & *modulus_trigger) & *modulus_bus;
            NBL_PORT &count_value = wrap_value & !*updown_dir;
            return count_value | ((sload | !*modulus_trigger) & data);
        }
        return data;
    };
    // The set value wins over both sload and the wrap.
    auto sync_of = [&](NBL_PORT &s) -> NBL_PORT & {
        NBL_PORT &set_value = s & *s_val;
        NBL_PORT &not_set = !s;
        return set_value | (not_set & x_value());
    };

    bool branch_s = aset.is_used() && aclr.is_used();
    bool branch_m = !aset.is_used() && aload.is_used() && !sset.is_used() && !direction && modulus;
    if (latch) {
        *aclr_actual = (aclr | *aset_node) | aload;
        // The latch circuit clears the registers on any asynchronous event and keeps the event's
        // value in latch_signal, where 0 stands for a 1. Loading a 1 pulls effective_prn low and
        // the latch to 0; the register is 0, and after the event equal register and latch still
        // read as 1. aset wins over aload in choosing the value.
        NBL_PORT &set_data = *aset_node & *a_val;
        *a_data = set_data | ((!*aset_node) & data);
        NBL_PORT &not_a_data = !*a_data;
        *effective_clrn = !(aclr | (not_a_data & (aload | *aset_node)));
        *effective_prn = !((aload | *aset_node) & *a_data);
        *pre_latch_signal = *effective_prn & *latch_signal;
        *latch_signal = (!*effective_clrn) | *pre_latch_signal;
        *pre_hazard = cells->reg_out;
        // The count bit is 1 when register and latch agree. The effective_prn term further down
        // drives a 1 straight to the output during the event, and aclr overrides it.
        NBL_PORT &held = (*pre_hazard & *latch_signal) & *effective_clrn;
        NBL_PORT &not_latched = !*latch_signal;
        NBL_PORT &cleared = (not_latched & !*pre_hazard) & *effective_clrn;
        NBL_PORT &kept = held | cleared;
        NBL_PORT &not_aclr = !aclr;
        *safe_q = kept | (not_aclr & !*effective_prn);
        cells->lut_a = cells->reg_out;
        // A latch of 0 means the register holds the inverted bit, so that bit's direction is
        // reversed.
        cells->lut_b = !(*updown_dir ^ *latch_signal);
        NBL_PORT &load_flip = !*latch_signal;
        NBL_PORT &not_clear = !sclr;
        // The loaded value is inverted in the same way, and sclr turns it into a count of 0 before
        // the inversion.
        cells->lut_c = load_flip ^ (not_clear & sync_of(*sset_node));
        if (modulus)
            cells->sync_load = ((sclr | *sset_node) | sload) | *modulus_trigger;
        else
            cells->sync_load = (sclr | *sset_node) | sload;
        // The synchronous controls open the clock enable too, so they act even while cnt_en is
        // low.
        cells->clock_enable = clk_en & (((cnt_en | sclr) | *sset_node) | sload);
        // Clearing the register would read as 1 wherever the latch is 0, so sclr works through the
        // load above.
        cells->sync_clear = 0;
    } else if (branch_s) {
        *aclr_actual = aclr;
        *safe_q = cells->reg_out;
        cells->async_load = *aset_node;
        cells->sync_clear = sclr;
        cells->clock_enable = clk_en & ((cnt_en | sclr) | sset);
        cells->lut_a = cells->reg_out;
        // lut_c is the data input of the loads and is taken by the asynchronous set value here. A
        // synchronous set or modulus wrap therefore comes in through lut_b, with its value in the
        // mask.
        cells->lut_c = *a_val;
        if (direction)
            cells->lut_b = *updown_dir;
        else if (sset.is_used())
            cells->lut_b = *sset_node;
        else if (modulus)
            cells->lut_b = *modulus_trigger;
        else
            cells->lut_b = *updown_dir;
    } else if (branch_m) {
        *aclr_actual = aclr;
        *safe_q = cells->reg_out;
        cells->lut_a = *safe_q;
        // lut_c has to carry data for the asynchronous load, so the wrap goes through lut_b and
        // korvel_modu_aload_connection.
        cells->lut_b = *modulus_trigger;
        cells->lut_c = data;
        cells->clock_enable = clk_en & ((cnt_en | sclr) | sload);
        cells->sync_load = sload;
        cells->sync_clear = sclr;
        cells->async_load = aload;
    } else if (aset.is_used()) {
        *aclr_actual = *aset_node;
        *safe_q = cells->reg_out ^ *a_val;
        // The set is done by clearing: bits whose a_val is 1 are stored inverted, so a cleared
        // register reads as a_val. With a_val 0101 the register is 0000 after aset, and a count of
        // 6 (0110) is stored as 0011. The cell works on the stored bit, not on safe_q.
        cells->lut_a = cells->reg_out;
        cells->async_load = 0;
        if (direction) {
            // Inverted bits count in the opposite direction.
            cells->lut_b = *updown_dir ^ *a_val;
            NBL_PORT &not_clear = !sclr;
            // For sclr an inverted bit must be loaded with 1 to read as 0, while the other bits
            // use the register's own clear. This is why sclr is split by a_val between sync_load
            // and sync_clear.
            NBL_PORT &kept = not_clear | !*a_val;
            cells->lut_c = *a_val ^ (kept & sync_of(*sset_node));
            if (modulus)
                cells->sync_load = (((sclr & *a_val) | *sset_node) | sload) | *modulus_trigger;
            else
                cells->sync_load = ((sclr & *a_val) | *sset_node) | sload;
            cells->clock_enable = clk_en & (((cnt_en | sclr) | *sset_node) | sload);
            cells->sync_clear = sclr & !*a_val;
        } else {
            cells->clock_enable = clk_en;
            if (cnt_en.is_used()) {
                cells->lut_b = cnt_en;
                NBL_PORT &not_clear = !sclr;
                NBL_PORT &kept = not_clear | !*a_val;
                cells->lut_c = *a_val ^ (kept & sync_of(*sset_node));
                // The clock stays enabled while cnt_en is low, so the trigger must be gated with
                // cnt_en. Otherwise a modulus 10 counter held at 9 would wrap to 0 without
                // counting.
                if (modulus) {
                    NBL_PORT &load_or_set = ((sclr & *a_val) | *sset_node) | sload;
                    cells->sync_load = load_or_set | (*modulus_trigger & cnt_en);
                }
                else
                    cells->sync_load = ((sclr & *a_val) | *sset_node) | sload;
                cells->sync_clear = sclr & !*a_val;
            } else if (!sset.is_used()) {
                // sclr acts through the mask here, so it must block the load, which would bypass
                // the mask's result.
                cells->lut_b = sclr;
                cells->lut_c = *a_val ^ y_value();
                if (modulus) {
                    NBL_PORT &load_or_wrap = sload | *modulus_trigger;
                    cells->sync_load = load_or_wrap & !sclr;
                }
                else
                    cells->sync_load = sload & !sclr;
                // A register clear would read as a_val, not as 0; the pushback masks supply the
                // right value for each bit.
                cells->sync_clear = 0;
            } else {
                cells->lut_b = *sset_node;
                NBL_PORT &not_clear = !sclr;
                NBL_PORT &kept = not_clear | !*a_val;
                cells->lut_c = *a_val ^ (kept & y_value());
                // The set acts through the mask and blocks load and wrap, but the clear term stays
                // outside that gate, so sclr wins over sset.
                NBL_PORT &clear_value = sclr & *a_val;
                if (modulus) {
                    NBL_PORT &load_or_wrap = sload | *modulus_trigger;
                    cells->sync_load = clear_value | (load_or_wrap & !*sset_node);
                } else {
                    cells->sync_load = clear_value | (sload & !*sset_node);
                }
                cells->sync_clear = sclr & !*a_val;
            }
        }
    } else {
        *aclr_actual = aclr;
        *safe_q = cells->reg_out;
        cells->lut_a = *safe_q;
        // With aload in use lut_c must be plain data, since the asynchronous load reads the same
        // input; otherwise it can carry the combined synchronous value.
        auto load_input = [&](const std::function<NBL_PORT &()> &otherwise) {
            if (aload.is_used()) {
                cells->lut_c = data;
                cells->async_load = aload;
            } else {
                cells->lut_c = otherwise();
                cells->async_load = 0;
            }
        };
        if (direction) {
            cells->lut_b = *updown_dir;
            if (aload.is_used()) {
                cells->lut_c = data;
                cells->sync_load = sload;
                cells->async_load = aload;
            } else {
                cells->lut_c = sync_of(sset);
                if (modulus)
                    cells->sync_load = (sset | sload) | *modulus_trigger;
                else
                    cells->sync_load = sset | sload;
                cells->async_load = 0;
            }
            cells->clock_enable = clk_en & (((cnt_en | sclr) | sset) | sload);
            cells->sync_clear = sclr;
        } else if (cnt_en.is_used()) {
            cells->lut_b = cnt_en;
            load_input([&]() -> NBL_PORT & {
                NBL_PORT &set_value = sset & *s_val;
                NBL_PORT &not_set = !sset;
                return set_value | (not_set & x_value());
            });
            cells->clock_enable = clk_en;
            cells->sync_clear = sclr;
            // The wrap needs cnt_en for the same reason as in the aset branch: clock_enable
            // ignores it.
            if (modulus) {
                NBL_PORT &load_or_set = *sset_node | sload;
                cells->sync_load = load_or_set | (*modulus_trigger & cnt_en);
            }
            else
                cells->sync_load = *sset_node | sload;
        } else {
            load_input(x_value);
            // sset goes through lut_b and the mask, so a simultaneous load or wrap is held off to
            // let the set win.
            if (sset.is_used()) {
                cells->lut_b = *sset_node;
                cells->clock_enable = clk_en;
                cells->sync_clear = sclr;
                if (modulus) {
                    NBL_PORT &load_or_wrap = sload | *modulus_trigger;
                    cells->sync_load = load_or_wrap & !*sset_node;
                }
                else
                    cells->sync_load = sload & !*sset_node;
            } else {
                // The register's own clear does the work of sclr here, so the mask input reserved
                // for it stays inactive.
                cells->lut_b = 0;
                cells->clock_enable = clk_en;
                cells->sync_clear = sclr;
                if (modulus)
                    cells->sync_load = sload | *modulus_trigger;
                else
                    cells->sync_load = sload;
            }
        }
    }

    cells->async_clear = *aclr_actual;
    if (q.is_used())
        q = *safe_q;
    if (cin.is_used()) {
        low_starter->lut_b = cin;
        cells->carry_in[0] = low_starter->carry_out;
    }
    for (int i = 1; i < w; ++i)
        cells->carry_in[i] = cells->carry_out[i - 1];
    net.compare_modulus();
    // The extra cell on top of the chain joins the last carry, the direction and the modulus
    // comparison. Its output closes the loop to modulus_trigger, which the load equations above
    // have already used as a wire.
    if (net.high_cout) {
        cout_bit->carry_in = cells->carry_out[w - 1];
        cout_bit->lut_a = *updown_dir;
        cout_bit->lut_b = *net.time_to_clear;
        if (modulus)
            *modulus_trigger = cout_bit->comb_out;
        if (cout.is_used())
            cout = cout_bit->comb_out;
    }
    net.decoder();
}
