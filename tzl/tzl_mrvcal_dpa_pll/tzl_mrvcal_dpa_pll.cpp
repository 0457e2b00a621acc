// DPA PLL calibration controller: parameters, ports, version and the
// netlist of the state machine with its counters and per-channel registers.
#include "tzl_mrvcal_dpa_pll.h"

#include <string>
#include <vector>

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_post_error.h"
#include "nbl_range.h"
#include "tzl_integer_values.h"
#include "tzl_korvel.h"
#include "tzl_korvelii.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_counter.h"
#include "tzl_lpm_decode.h"
#include "tzl_lpm_mux.h"
#include "tzl_lpm_shiftreg.h"
#include "tzl_mrvaccumulate.h"
#include "tzl_mrvclkbuf.h"
#include "tzl_mrvddio_in.h"
#include "tzl_mrvddio_out.h"
#include "tzl_mrvsyncram.h"
#include "tzl_pendra.h"
#include "tzl_pendraii.h"
#include "tzl_util.h"
#include "tzl_util_nbl.h"

// Builds, from the parameters and from which ports are connected, the gates and registers of an
// eight-state machine that steps a PLL's phase twice up, waits for lock, steps it twice down and
// waits again. rtl_body does the work: it checks the settings, creates the registers, counters and
// wires on this generator, joins them, and ends every path with dump_hdl. Wires are often read
// well before they are driven, so only the finished set of connections matters, not the order in
// which they are assigned. Two choices shape the whole netlist: all channels together or channel
// by channel, and a gate per channel or whole vectors for large channel counts. The remaining
// functions report versions and inheritable parameters and make array copies.
void get_tzl_mrvcal_dpa_pll_version(NBL_VERSION_MAP &versions)
{
    using VERSION_FUNCTION = void (*)(NBL_VERSION_MAP &);
    struct LIBRARY {
        const char *name;
        VERSION_FUNCTION function;
    };
    static const LIBRARY libraries[] = {
        {"tzl_mrvaccumulate", get_tzl_mrvaccumulate_version},
        {"tzl_mrvclkbuf", get_tzl_mrvclkbuf_version},
        {"tzl_mrvddio_in", get_tzl_mrvddio_in_version},
        {"tzl_mrvddio_out", get_tzl_mrvddio_out_version},
        {"tzl_mrvsyncram", get_tzl_mrvsyncram_version},
        {"tzl_pendra", get_tzl_pendra_version},
        {"tzl_pendraii", get_tzl_pendraii_version},
        {"tzl_lpm_compare", get_tzl_lpm_compare_version},
        {"tzl_lpm_counter", get_tzl_lpm_counter_version},
        {"tzl_lpm_decode", get_tzl_lpm_decode_version},
        {"tzl_lpm_mux", get_tzl_lpm_mux_version},
        {"tzl_lpm_shiftreg", get_tzl_lpm_shiftreg_version},
        {"tzl_nbl", get_tzl_nbl_version},
        {"tzl_korvel", get_tzl_korvel_version},
        {"tzl_korvelii", get_tzl_korvelii_version},
        {"tzl_util_nbl", get_tzl_util_nbl_version},
    };
    // The own entry goes in before the loop, so a library that reaches this function's name
    // through the same count check finds it present. That check also keeps a library shared by
    // several others from being called again once its name is in the map.
    versions["tzl_mrvcal_dpa_pll"] = TZL_MRVCAL_DPA_PLL_BUILD_STAMP;
    for (const LIBRARY &library : libraries)
        if (!versions.count(library.name))
            library.function(versions);
}

// The channel count starts at -1 so that an unassigned value stays distinct from a written 0;
// rtl_body treats the two differently. Ports sized by the text NUMBER_OF_CHANNELS follow that
// parameter, while a width of 0 declares a single-bit port rather than an empty one.
TZL_MRVCAL_DPA_PLL::TZL_MRVCAL_DPA_PLL(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvcal_dpa_pll", parameters, count),
      NUMBER_OF_CHANNELS(this, "NUMBER_OF_CHANNELS", -1),
      CALIBRATE_FOR_ALL_CHANNELS(this, "CALIBRATE_FOR_ALL_CHANNELS", "ON|OFF", 1),
      CALIBRATION_START_THRESHOLD(this, "CALIBRATION_START_THRESHOLD", 256),
      CALIBRATION_WAIT_TIMER(this, "CALIBRATION_WAIT_TIMER", 1024),
      clock(this, "clock", 0),
      recalibrate(this, "recalibrate", 0),
      pll_phasedone(this, "pll_phasedone", 0),
      dpa_locked(this, "dpa_locked", "NUMBER_OF_CHANNELS"),
      pll_scanclk(this, "pll_scanclk", 0),
      dpa_reset(this, "dpa_reset", "NUMBER_OF_CHANNELS"),
      pll_locked(this, "pll_locked", 0),
      calibration_busy(this, "calibration_busy", 0),
      pll_phasecounterselect(this, "pll_phasecounterselect", 4),
      pll_phasestep(this, "pll_phasestep", 0),
      pll_phaseupdown(this, "pll_phaseupdown", 0),
      dpa_lock_reset(this, "dpa_lock_reset", "NUMBER_OF_CHANNELS"),
      dpa_lock_out(this, "dpa_lock_out", "NUMBER_OF_CHANNELS"),
      dpa_fifo_reset(this, "dpa_fifo_reset", "NUMBER_OF_CHANNELS")
{
    set_instance_basename("dpa_pll_cal");
    CALIBRATE_FOR_ALL_CHANNELS.set_as_inherit_allowed();
    CALIBRATION_START_THRESHOLD.set_as_inherit_allowed();
    CALIBRATION_WAIT_TIMER.set_as_inherit_allowed();
    // These two inputs may be left unconnected and then read as inactive. rtl_body still asks
    // is_used() for each, so that the logic they would feed is left out instead of being built
    // around a constant 0.
    recalibrate.set_default_port_value(0);
    dpa_reset.set_default_port_value(0);
}

// A parameter or port added to the class must be listed here as well: a member missing from a
// hand-written copy constructor is default-constructed, not copied.
TZL_MRVCAL_DPA_PLL::TZL_MRVCAL_DPA_PLL(const TZL_MRVCAL_DPA_PLL &other)
    : NBL_GENERATOR(other),
      NUMBER_OF_CHANNELS(other.NUMBER_OF_CHANNELS),
      CALIBRATE_FOR_ALL_CHANNELS(other.CALIBRATE_FOR_ALL_CHANNELS),
      CALIBRATION_START_THRESHOLD(other.CALIBRATION_START_THRESHOLD),
      CALIBRATION_WAIT_TIMER(other.CALIBRATION_WAIT_TIMER),
      clock(other.clock),
      recalibrate(other.recalibrate),
      pll_phasedone(other.pll_phasedone),
      dpa_locked(other.dpa_locked),
      pll_scanclk(other.pll_scanclk),
      dpa_reset(other.dpa_reset),
      pll_locked(other.pll_locked),
      calibration_busy(other.calibration_busy),
      pll_phasecounterselect(other.pll_phasecounterselect),
      pll_phasestep(other.pll_phasestep),
      pll_phaseupdown(other.pll_phaseupdown),
      dpa_lock_reset(other.dpa_lock_reset),
      dpa_lock_out(other.dpa_lock_out),
      dpa_fifo_reset(other.dpa_fifo_reset)
{
}

TZL_MRVCAL_DPA_PLL::~TZL_MRVCAL_DPA_PLL() = default;

void TZL_MRVCAL_DPA_PLL::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    // The copy starts without parameter text of its own. Its pointer is neither returned nor
    // deleted here, so after this call it can be reached only through the parent it was given.
    TZL_MRVCAL_DPA_PLL *copy = new TZL_MRVCAL_DPA_PLL(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVCAL_DPA_PLL::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvcal_dpa_pll_version(versions); }

void TZL_MRVCAL_DPA_PLL::get_inheritable()
{
    // The counter and decoder exist only to be questioned about their parameters. They have no
    // parent, so they stay out of the netlist and must be deleted here, after tell_inheritable has
    // read them.
    TZL_LPM_COUNTER *counter = new TZL_LPM_COUNTER(nullptr, nullptr, 0);
    tell_inheritable(*counter);
    TZL_LPM_DECODE *decoder = new TZL_LPM_DECODE(nullptr, nullptr, 0);
    tell_inheritable(*decoder);
    delete decoder;
    delete counter;
}

namespace {

// Folds only the letters a to z, so the result does not depend on the locale. "on" equals "ON",
// but "ONE" does not: the loop stops after two characters, and the last test sees that one text
// still has a character left.
bool same_text_any_case(const std::string &a, const char *b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return i == a.size() && !b[i];
}

// Left-to-right chains of two-input gates over the given terms.
NBL_PORT &and_chain(const std::vector<NBL_PORT *> &terms)
{
    // The list must hold at least one term, since terms[0] is read unchecked; callers get past the
    // n < 1 exit first. A single term comes back as it is, without a gate.
    NBL_PORT *result = terms[0];
    for (size_t i = 1; i < terms.size(); ++i)
        result = &(*result & *terms[i]);
    return *result;
}

NBL_PORT &or_chain(const std::vector<NBL_PORT *> &terms)
{
    NBL_PORT *result = terms[0];
    for (size_t i = 1; i < terms.size(); ++i)
        result = &(*result | *terms[i]);
    return *result;
}

// The AND (or OR) of every bit of a wide vector, halved level by level
// through wires of its own ("<name>_h1", "<name>_h2", ...): each level is one
// gate over two halves of the last, so a simulator or synthesis tool reads
// log2(width) vector gates instead of a gate for every bit.
NBL_PORT &halving_reduction(NBL_GENERATOR *g, NBL_PORT &vector, const std::string &name, bool is_and)
{
    auto gate = [is_and](NBL_PORT &x, NBL_PORT &y) -> NBL_PORT & { return is_and ? (x & y) : (x | y); };
    NBL_PORT *level = &vector;
    // Width is tracked locally and drops to the rounded-up half at each turn. Five bits become
    // wires of 3, 2 and finally 1 bit, named _h1, _h2 and _h3. A vector of width 1 skips the loop
    // and is returned itself, with no wire made.
    int width = vector.get_width();
    for (int k = 1; width > 1; ++k) {
        const int half = width / 2;
        const int rest = width - half;
        NBL_WIRE *next = new NBL_WIRE(g, name + "_h" + std::to_string(k), rest > 1 ? rest : 0);
        if (rest == 1) {
            *next = gate(level->range(1, 1), level->range(0, 0));
        } else {
            // With width 5, half is 2 and rest is 3: bits 3..2 are gated with bits 1..0 into the
            // next level's bits 1..0. The upper range is made in a statement of its own to fix the
            // order in which the two elements are created.
            NBL_PORT &upper = level->range(2 * half - 1, half);
            next->range(half - 1, 0) = gate(upper, level->range(half - 1, 0));
            // An odd width leaves its top bit without a partner, so it is carried up unchanged;
            // for width 5, bit 4 becomes bit 2 of the next level. Without this the reduction would
            // ignore that channel.
            if (rest > half)
                next->range(half, half) = level->range(width - 1, width - 1);
        }
        level = next;
        width = rest;
    }
    return *level;
}

}  // namespace

void TZL_MRVCAL_DPA_PLL::rtl_body(std::ostream &out)
{
    // A value that the parameters cannot hold is refused by name before it
    // could read as the default (or as not assigned).
    if (tzl_refuse_unheld_integer_values(*this)) {
        dump_hdl(out);
        return;
    }
    // 1. The settings.
    const int n = NUMBER_OF_CHANNELS.get_value(true);
    // A single channel is always handled as "all channels", whatever the parameter says. The
    // per-channel registers kicked and done therefore exist only when n is at least 2, and stay
    // null otherwise.
    const bool all_channels = same_text_any_case(CALIBRATE_FOR_ALL_CHANNELS.get_value(true), "ON") || n == 1;
    const int threshold = CALIBRATION_START_THRESHOLD.get_value(true);
    const bool r = recalibrate.is_used();
    if (n == 0) {
        // Without a channel every per-channel port would be empty.
        nbl_post_error(*this,
                       "In mrvcal_dpa_pll paramodule, the value of NUMBER_OF_CHANNELS parameter is %1!d!, "
                       "but must be at least 1/ETZL_MRVCAL_DPA_PLL_NUMBER_OF_CHANNELS_OUT_OF_RANGE",
                       n);
    }
    if (n < 1) {
        // A negative count reads as unassigned and the framework has said so.
        dump_hdl(out);
        return;
    }
    // A counter of modulus 1 would have no bits: 0 switches it off, 2 is
    // the least it counts.
    bool refused = false;
    // The threshold counter is built only for more than one channel, so with a single channel a
    // threshold of 1 has no effect and is accepted.
    if (threshold == 1 && n > 1) {
        nbl_post_error(*this,
                       "In mrvcal_dpa_pll paramodule, the value of CALIBRATION_START_THRESHOLD parameter is 1, but "
                       "must be 0 (no threshold) or at least 2/ETZL_MRVCAL_DPA_PLL_START_THRESHOLD_OF_ONE");
        refused = true;
    }
    // The wait timer belongs to channel-by-channel operation alone, so its value is not checked
    // when all channels are calibrated together. Both checks run before leaving, so that a user
    // with two bad values gets both messages.
    if (!all_channels && CALIBRATION_WAIT_TIMER.get_value(true) == 1) {
        nbl_post_error(*this,
                       "In mrvcal_dpa_pll paramodule, the value of CALIBRATION_WAIT_TIMER parameter is 1, but must "
                       "be 0 (no time-out) or at least 2/ETZL_MRVCAL_DPA_PLL_WAIT_TIMER_OF_ONE");
        refused = true;
    }
    if (refused) {
        dump_hdl(out);
        return;
    }

    // Written one gate a channel, the channel chains nest about n deep (all
    // channels) or n + 5 deep (channel by channel); past the writers' nesting
    // bound the channels are taken as vectors instead, with their reductions
    // halved level by level and the per-channel registers written as one
    // block each. (The bound moves, not the count: n + 5 leaves int at the
    // top of its range.)
    const bool wide = all_channels ? n > NBL_GATE_NESTING_LIMIT : n > NBL_GATE_NESTING_LIMIT - 5;

    // 2. The reset term.
    NBL_PORT *reset_term = nullptr;
    // reset_term is active high and remains null when neither dpa_reset nor pll_locked is
    // connected. Each later use has to test for null before building a clear from it.
    if (dpa_reset.is_used()) {
        if (n == 1)
            reset_term = &dpa_reset;
        else if (wide)
            reset_term = &halving_reduction(this, dpa_reset, "dpa_reset_any", false);
        else
            reset_term = &dpa_reset.bitwise_or();
    }
    // Loss of PLL lock resets the machine just as a channel reset does, since phase steps made
    // before the loss no longer count.
    if (pll_locked.is_used()) {
        NBL_PORT &unlocked = !pll_locked;
        reset_term = reset_term ? &(*reset_term | unlocked) : &unlocked;
    }

    // 3. The state register.
    NBL_DFFE *sm = new NBL_DFFE(this, 3);
    sm->set_dffe_instance_name("pll_kick_sm");
    sm->power_up = "OFF";
    sm->clk = clock;
    if (reset_term)
        sm->clrn = !*reset_term;

    // 4. Transition wires.
    NBL_WIRE *s[8];
    // s[k] is high in the clock period before the machine enters state k, not while it is in it;
    // being in state k is dec(k). All eight are created now because the registers below use s[1]
    // and s[7] before steps 15 to 19 drive them.
    for (int k = 0; k < 8; ++k)
        s[k] = new NBL_WIRE(this, "pll_s" + std::to_string(k), 0);
    NBL_WIRE *phasestep_0_to_1 = new NBL_WIRE(this, "phasestep_0_to_1", 0);

    // 5. The state decoder.
    TZL_LPM_DECODE *decoder = new TZL_LPM_DECODE(this, "iname=pll_kick_sm_decode", 0);
    decoder->LPM_WIDTH = 3;
    decoder->LPM_DECODES = 8;
    decoder->data = sm->q;
    // dec(k) makes a range of the decoder's output. Operands that both make
    // elements are made one a statement, left first (a compiler evaluates
    // them in an order of its own, and each element takes the next number).
    auto dec = [decoder](int k) -> NBL_PORT & { return decoder->eq[k]; };

    // 6. The recalibration request.
    NBL_WIRE *recal_reset = nullptr;
    // A request counts only in states 7 and 0; during states 1 to 6 it is ignored and a running
    // calibration finishes. The same signal clears the kicked and done registers, so holding
    // recalibrate high in state 0 keeps them clear.
    if (r) {
        recal_reset = new NBL_WIRE(this, "dpa_pll_recal_reset", 0);
        NBL_PORT &state7 = dec(7);
        *recal_reset = recalibrate & (state7 | dec(0));
    }

    // 7. The first-lock condition.
    NBL_PORT *first_lock = nullptr;
    NBL_WIRE *time_out_reset = nullptr;
    NBL_DFFE *kicked = nullptr;
    NBL_DFFE *done = nullptr;
    if (all_channels && wide) {
        first_lock = &halving_reduction(this, dpa_locked, "dpa_locked_all", true);
    } else if (all_channels) {
        std::vector<NBL_PORT *> bits;
        for (int i = 0; i < n; ++i)
            bits.push_back(&dpa_locked[i]);
        // Together mode starts only when every channel is locked, so one unlocked channel holds
        // the machine in state 0.
        first_lock = &and_chain(bits);
    } else {
        // Past the nesting bound a clear that every channel shares goes
        // through a wire of its own, so that its register is written as one
        // block, and the done register takes the channels' locks at state 7
        // for the kicked channels only by holding the others' bits in its
        // data rather than by an enable of a bit a channel.
        auto shared_clear = [this, wide](const char *name, NBL_PORT &clear) -> NBL_PORT & {
            if (!wide)
                return clear;
            NBL_WIRE *wire = new NBL_WIRE(this, name, 0);
            *wire = clear;
            return *wire;
        };
        // Bit i will mean that the wait timer ran out while channel i was not locked. It is driven
        // in step 9 and acted on only by the data of the kicked register when recalibration is in
        // use.
        time_out_reset = new NBL_WIRE(this, "time_out_reset", n);
        // One bit per channel taking part in the current round. It is loaded on entering state 1
        // with the channels that are locked and not yet done; a channel locking later stays out of
        // the round.
        kicked = new NBL_DFFE(this, n);
        kicked->set_dffe_instance_name("pll_being_kicked");
        kicked->clk = clock;
        // With recalibration a channel that has not locked when the wait
        // timer runs out is dropped at the clock edge (its data below): the
        // timer's count decodes to its end for no time on its way between
        // other counts, which an asynchronous clear would take.
        if (r) {
            kicked->clrn = shared_clear("pll_being_kicked_clrn",
                                        reset_term ? !(*recal_reset | *reset_term) : !*recal_reset);
        } else {
            // Without recalibration the register loads only on entering state 1, so a channel that
            // times out keeps its bit until the next round.
            kicked->ena = *s[1];
            if (reset_term)
                kicked->clrn = shared_clear("pll_being_kicked_clrn", !*reset_term);
        }
        // One bit per channel whose calibration finished with lock. On entering state 7 each
        // kicked channel stores its present lock, so one that timed out stores 0 and can be picked
        // up again by a later round.
        done = new NBL_DFFE(this, n);
        done->set_dffe_instance_name("pll_kick_done");
        done->clk = clock;
        NBL_PORT *unkicked = nullptr;
        if (wide) {
            done->ena = *s[7];
            NBL_PORT &take = kicked->q & dpa_locked;
            unkicked = &!kicked->q;
            // Gives the same result as an enable per bit. With kicked 0110, locked 0010 and done
            // 1000, take is 0010, the held part is 1001 & 1000 = 1000, and done becomes 1010.
            done->d = take | (*unkicked & done->q);
        } else {
            done->d = dpa_locked;
            done->ena = *s[7] & kicked->q;
        }
        if (r)
            done->clrn = shared_clear("pll_kick_done_clrn",
                                      reset_term ? !(*recal_reset | *reset_term) : !*recal_reset);
        else if (reset_term)
            done->clrn = shared_clear("pll_kick_done_clrn", !*reset_term);
        if (r) {
            // Loaded on entering state 1, dropped where the timer has run
            // out, held otherwise.
            NBL_PORT &fresh_kick = dpa_locked & !done->q;
            NBL_PORT &load = fresh_kick & *s[1];
            // The old bit must be blocked both on loading and on time-out. Without the s[1] term,
            // a new round would add to the previous set instead of replacing it; without the
            // other, a timed-out channel would never leave.
            NBL_PORT &changing = *s[1] | *time_out_reset;
            NBL_PORT &keep = kicked->q & !changing;
            kicked->d = load | keep;
        } else {
            kicked->d = dpa_locked & !done->q;
        }
        set_morvane_internal_option("SUPPRESS_DA_RULE_INTERNAL=A102");
        set_morvane_internal_option("SUPPRESS_DA_RULE_INTERNAL=S102");
        set_morvane_internal_option("SUPPRESS_DA_RULE_INTERNAL=R101");
        if (wide) {
            NBL_WIRE *fresh = new NBL_WIRE(this, "pll_fresh_lock", n);
            // A channel is fresh when it is locked, not kicked and not done; one such channel is
            // enough to ask for a round. The unkicked term was made with the wide form of the done
            // register above and is null in the narrow form.
            NBL_PORT &locked_unkicked = dpa_locked & *unkicked;
            *fresh = locked_unkicked & !done->q;
            first_lock = &halving_reduction(this, *fresh, "pll_fresh_lock", false);
        } else {
            std::vector<NBL_PORT *> fresh;
            for (int i = 0; i < n; ++i) {
                NBL_PORT &locked = dpa_locked[i];
                NBL_PORT &unkicked_i = locked & !kicked->q[i];
                fresh.push_back(&(unkicked_i & !done->q[i]));
            }
            first_lock = &or_chain(fresh);
        }
    }

    // 8. The start threshold.
    NBL_WIRE *locked_first = new NBL_WIRE(this, "pll_sm_locked_first", 0);
    if (threshold > 0 && n > 1) {
        // Counts clock periods in which the first-lock condition holds. No clear is connected, so
        // periods add up across gaps in the condition, and the count is not restarted by a reset
        // or a recalibration.
        TZL_LPM_COUNTER *counter = new TZL_LPM_COUNTER(this, "iname=pll_kick_threshold_cntr", 0);
        // A modulus of 256 counts 0 to 255 and so takes 8 bits; width and modulus must be changed
        // together.
        counter->lpm_width = tzl_ceil_log2(threshold);
        counter->lpm_modulus = threshold;
        counter->clock = clock;
        counter->cnt_en = *first_lock;
        *locked_first = counter->cout;
    } else {
        *locked_first = *first_lock;
    }

    // 9. The next-lock condition and the wait timer.
    NBL_WIRE *locked_next = new NBL_WIRE(this, "pll_sm_locked_next", 0);
    if (all_channels) {
        *locked_next = *first_lock;
    } else {
        NBL_PORT *next_lock_term = nullptr;
        if (wide) {
            NBL_WIRE *settled = new NBL_WIRE(this, "pll_settled", n);
            // A kicked channel is settled once it has lock and is not done; a channel outside the
            // round is settled at once. The AND over all channels therefore waits only for those
            // that were kicked.
            NBL_PORT &locked_kicked = dpa_locked & kicked->q;
            NBL_PORT &pending = locked_kicked & !done->q;
            *settled = pending | !kicked->q;
            next_lock_term = &halving_reduction(this, *settled, "pll_settled", true);
        } else {
            std::vector<NBL_PORT *> settled;
            for (int i = 0; i < n; ++i) {
                NBL_PORT &locked = dpa_locked[i];
                NBL_PORT &locked_kicked = locked & kicked->q[i];
                NBL_PORT &pending = locked_kicked & !done->q[i];
                settled.push_back(&(pending | !kicked->q[i]));
            }
            next_lock_term = &and_chain(settled);
        }
        NBL_PORT &next_lock = *next_lock_term;
        const int wait = CALIBRATION_WAIT_TIMER.get_value(true);
        // With a wait of 0 there is no timer: the machine waits for the kicked channels without
        // limit and the time-out bits are tied to 0.
        if (wait >= 1) {
            TZL_LPM_COUNTER *timer = new TZL_LPM_COUNTER(this, "iname=pll_kick_wait_timer_cntr", 0);
            timer->lpm_width = tzl_ceil_log2(wait);
            timer->lpm_modulus = wait;
            timer->clock = clock;
            NBL_PORT &state0 = dec(0);
            // The timer counts in the waiting states 3 and 6 and is cleared in 2 and 5, the states
            // just before them, so that each wait starts from 0. States 0 and 7 clear it too; in 1
            // and 4 it merely holds.
            NBL_PORT &clear_02 = state0 | dec(2);
            NBL_PORT &clear_025 = clear_02 | dec(5);
            timer->aclr = clear_025 | dec(7);
            NBL_PORT &state3 = dec(3);
            timer->cnt_en = state3 | dec(6);
            NBL_PORT *idle_term = nullptr;
            // When the timer ends, locked_next goes high even though a channel lacks lock, so one
            // channel cannot stall the others. The same count marks each unlocked channel in
            // time_out_reset.
            if (wide) {
                NBL_WIRE *unkicked = new NBL_WIRE(this, "pll_unkicked", n);
                *unkicked = !kicked->q;
                idle_term = &halving_reduction(this, *unkicked, "pll_unkicked", true);
                *time_out_reset = timer->cout & !dpa_locked;
            } else {
                std::vector<NBL_PORT *> idle_bits;
                for (int i = 0; i < n; ++i)
                    idle_bits.push_back(&!kicked->q[i]);
                idle_term = &and_chain(idle_bits);
                for (int i = 0; i < n; ++i)
                    time_out_reset->range(i, i) = timer->cout & !dpa_locked[i];
            }
            NBL_PORT &idle = *idle_term;
            *locked_next = (next_lock | timer->cout) | idle;
        } else {
            *locked_next = next_lock;
            *time_out_reset = 0;
        }
    }

    // 10. The phase-step states.
    NBL_WIRE *up_state = new NBL_WIRE(this, "phasestep_up_state", 0);
    NBL_WIRE *dn_state = new NBL_WIRE(this, "phasestep_dn_state", 0);
    NBL_WIRE *step_state = new NBL_WIRE(this, "phasestep_state", 0);
    *step_state = *up_state | *dn_state;

    // 11. The phase-step pulse counter.
    TZL_LPM_COUNTER *pulse = new TZL_LPM_COUNTER(this, "iname=phasestep_pulse_cntr", 0);
    pulse->lpm_width = 3;
    pulse->clock = pll_scanclk;
    if (pll_locked.is_used())
        pulse->cnt_en = *step_state & pll_locked;
    else
        pulse->cnt_en = *step_state;
    // The PLL answers a step by pulling phase-done low, which clears the count and so withdraws
    // the request. The counter stays at 0 until phase-done is high again.
    pulse->aclr = !pll_phasedone;

    // 12.
    set_morvane_internal_option("SUPPRESS_DA_RULE_INTERNAL=C104");

    // 13, 14. The next state, bit by bit.
    NBL_WIRE *s0_to_0 = new NBL_WIRE(this, "s0_to_0", 0);
    NBL_WIRE *s0_to_1 = new NBL_WIRE(this, "s0_to_1", 0);
    NBL_WIRE *s1_to_0 = new NBL_WIRE(this, "s1_to_0", 0);
    NBL_WIRE *s1_to_1 = new NBL_WIRE(this, "s1_to_1", 0);
    NBL_WIRE *s2_to_0 = new NBL_WIRE(this, "s2_to_0", 0);
    NBL_WIRE *s2_to_1 = new NBL_WIRE(this, "s2_to_1", 0);
    // Each bit is set by the states that need a 1 and blocked by those that need a 0. Entering
    // state 5, binary 101, raises s0_to_1, s1_to_0 and s2_to_1, so the data reads 1, 0, 1.
    sm->d[0] = *s0_to_1 & !*s0_to_0;
    sm->d[1] = *s1_to_1 & !*s1_to_0;
    sm->d[2] = *s2_to_1 & !*s2_to_0;

    // 15, 16. Entering the states.
    if (r)
        *s[0] = dec(7) & recalibrate;
    else
        *s[0] = 0;
    // Here state 1 is reached from state 0 only. Channel by channel without recalibration, the
    // other branch also allows it from state 7, so that channels locking late get a round of their
    // own.
    if (all_channels || r) {
        *s[1] = dec(0) & *locked_first;
    } else {
        NBL_PORT &state0 = dec(0);
        *s[1] = (state0 | dec(7)) & *locked_first;
    }
    *s[2] = dec(1) & *phasestep_0_to_1;
    *s[3] = dec(2) & *phasestep_0_to_1;
    *s[4] = dec(3) & *locked_next;
    *s[5] = dec(4) & *phasestep_0_to_1;
    *s[6] = dec(5) & *phasestep_0_to_1;
    NBL_PORT &state1 = dec(1);
    *up_state = state1 | dec(2);
    NBL_PORT &state4 = dec(4);
    *dn_state = state4 | dec(5);

    // 17. The lock-reset pulse: the first clock period of states 3 and 6.
    NBL_DFFE *lock_reset = new NBL_DFFE(this, 2);
    lock_reset->set_dffe_instance_name("lock_ckt_reset_dff");
    lock_reset->clk = clock;
    lock_reset->d[0] = *s[3] | *s[6];
    lock_reset->d[1] = lock_reset->q[0];
    NBL_PORT &lock_done = !lock_reset->q[1];
    NBL_PORT &lock_pulse = lock_done & lock_reset->q[0];

    // 18. The channels' lock reset.
    NBL_WIRE *reset_out = new NBL_WIRE(this, "reset_out", n);
    // The port reads reset_out, which is driven just below and used again in step 26 to mask the
    // lock outputs while a channel is being reset.
    dpa_lock_reset = *reset_out;
    if (all_channels) {
        *reset_out = lock_pulse;
    } else if (wide) {
        // Only channels in the current round get the pulse, so calibrating a late channel does not
        // disturb those already done. With recalibration in use, a request additionally resets
        // every channel at once.
        NBL_PORT &pulse_kicked = lock_pulse & kicked->q;
        NBL_PORT &kick = pulse_kicked & !done->q;
        if (r)
            *reset_out = *recal_reset | kick;
        else
            *reset_out = kick;
    } else {
        for (int i = 0; i < n; ++i) {
            NBL_PORT &pulse_kicked = lock_pulse & kicked->q[i];
            NBL_PORT &kick = pulse_kicked & !done->q[i];
            if (r)
                reset_out->range(i, i) = *recal_reset | kick;
            else
                reset_out->range(i, i) = kick;
        }
    }

    // 19, 20. Done, and the state register's enable.
    *s[7] = dec(6) & *locked_next;
    // The state is held unless one of the entering wires is high. Each wire needs a different
    // present state, so no two are high together and the set and clear terms below cannot
    // conflict.
    sm->ena = or_chain({s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]});

    // 21.
    *s0_to_0 = ((*s[0] | *s[2]) | *s[4]) | *s[6];
    *s0_to_1 = ((*s[1] | *s[3]) | *s[5]) | *s[7];
    *s1_to_0 = ((*s[0] | *s[1]) | *s[4]) | *s[5];
    *s1_to_1 = ((*s[2] | *s[3]) | *s[6]) | *s[7];
    *s2_to_0 = ((*s[0] | *s[1]) | *s[2]) | *s[3];
    *s2_to_1 = ((*s[4] | *s[5]) | *s[6]) | *s[7];

    // 22, 23. The PLL's phase-step port.
    NBL_WIRE *counter_select = new NBL_WIRE(this, "pll_m_cntr_sel", 4);
    // The counter select is the constant 0001: every phase step goes to the same PLL counter.
    counter_select->range(3, 1) = 0;
    counter_select->range(0, 0) = 1;
    pll_phasecounterselect = *counter_select;
    NBL_WIRE *phasestep_in = new NBL_WIRE(this, "pll_phasestep_in", 0);
    *phasestep_in = pulse->q[2];
    NBL_WIRE *phaseupdown_in = new NBL_WIRE(this, "pll_phaseupdown_in", 0);
    *phaseupdown_in = *up_state;

    // 24. The rising edge of the PLL's phase-done.
    NBL_DFFE *phasedone = new NBL_DFFE(this, 2);
    phasedone->set_dffe_instance_name("phasedone_sm");
    phasedone->clk = clock;
    phasedone->clrn = pll_phasedone;
    phasedone->d[0] = pll_phasedone;
    phasedone->d[1] = phasedone->q[0];
    NBL_PORT &phase_was_low = !phasedone->q[1];
    *phasestep_0_to_1 = phase_was_low & phasedone->q[0];

    // 25.
    pll_phasestep = *phasestep_in;
    pll_phaseupdown = *phaseupdown_in;

    // 26. Per-channel lock outputs.
    const bool fifo_reset = dpa_fifo_reset.is_used();
    const bool lock_out = dpa_lock_out.is_used();
    if ((fifo_reset || lock_out) && wide) {
        // Channel by channel with recalibration the register takes the
        // channels' locks only while they are kicked or the machine is done,
        // its data holding the other bits.
        NBL_DFFE *delay = new NBL_DFFE(this, n);
        delay->set_dffe_instance_name("lock_out_reg_dly");
        delay->power_up = "OFF";
        delay->clk = clock;
        if (!all_channels && r) {
            NBL_PORT &state7 = dec(7);
            // A channel that is neither kicked nor in state 7 keeps its old value, so its lock
            // changes during other channels' calibration do not reach the outputs.
            NBL_PORT &enable = kicked->q | state7;
            NBL_PORT &take = enable & dpa_locked;
            NBL_PORT &disabled = !enable;
            NBL_PORT &hold = disabled & delay->q;
            delay->d = take | hold;
        } else {
            delay->d = dpa_locked;
        }
        if (dpa_reset.is_used())
            delay->clrn = !dpa_reset;
        NBL_PORT &delayed = delay->q;
        if (fifo_reset) {
            // The XOR is high from a change of lock until the register catches up at the next
            // clock edge; that difference is the FIFO reset. Changes caused by the lock reset
            // itself are masked.
            NBL_PORT &toggled = dpa_locked ^ delayed;
            NBL_PORT &change = toggled & !*reset_out;
            NBL_PORT &in_wait = change & dec(6);
            if (all_channels) {
                dpa_fifo_reset = in_wait;
            } else if (r) {
                NBL_PORT &wait_kicked = in_wait & kicked->q;
                // With recalibration a late channel gets no round of its own, because state 7
                // leads only to state 0. Its FIFO reset is therefore given in state 7, when the
                // channel is neither kicked nor done.
                NBL_PORT &change_new = change & !kicked->q;
                NBL_PORT &change_open = change_new & !done->q;
                NBL_PORT &state7 = dec(7);
                dpa_fifo_reset = wait_kicked | (change_open & state7);
            } else {
                dpa_fifo_reset = in_wait & kicked->q;
            }
        }
        if (lock_out) {
            if (all_channels) {
                // Lock is shown only in the final wait and when finished, so the losses of lock
                // provoked by the earlier steps stay hidden.
                NBL_PORT &state6 = dec(6);
                NBL_PORT &in_67 = delayed & (state6 | dec(7));
                dpa_lock_out = in_67 & !*reset_out;
            } else if (r) {
                NBL_PORT &done_q = done->q;
                // State 7 lets every locked channel through, late ones included; in the other
                // states only channels already done show their lock.
                dpa_lock_out = delayed & (done_q | dec(7));
            } else {
                dpa_lock_out = delayed & done->q;
            }
        }
    } else if (fifo_reset || lock_out) {
        // The narrow form repeats the logic above with a single-bit register per channel, so a
        // change to either branch has to be made in both. A real enable per channel replaces the
        // hold path in the data, and each register needs a generated name to stay unique.
        for (int i = 0; i < n; ++i) {
            NBL_DFFE *delay = new NBL_DFFE(this, 0);
            delay->set_dffe_instance_name(generate_instance_name("lock_out_reg_dly"));
            delay->power_up = "OFF";
            delay->clk = clock;
            delay->d = dpa_locked[i];
            if (dpa_reset.is_used())
                delay->clrn = !dpa_reset[i];
            if (!all_channels && r)
                delay->ena = kicked->q[i] | dec(7);
            NBL_PORT &delayed = delay->q;
            if (fifo_reset) {
                NBL_PORT &toggled = dpa_locked[i] ^ delayed;
                NBL_PORT &change = toggled & !reset_out->range(i, i);
                NBL_PORT &in_wait = change & dec(6);
                if (all_channels) {
                    dpa_fifo_reset[i] = in_wait;
                } else if (r) {
                    NBL_PORT &wait_kicked = in_wait & kicked->q[i];
                    NBL_PORT &change_new = change & !kicked->q[i];
                    NBL_PORT &change_open = change_new & !done->q[i];
                    dpa_fifo_reset[i] = wait_kicked | (change_open & dec(7));
                } else {
                    dpa_fifo_reset[i] = in_wait & kicked->q[i];
                }
            }
            if (lock_out) {
                if (all_channels) {
                    NBL_PORT &state6 = dec(6);
                    NBL_PORT &in_67 = delayed & (state6 | dec(7));
                    dpa_lock_out[i] = in_67 & !reset_out->range(i, i);
                } else if (r) {
                    NBL_PORT &done_i = done->q[i];
                    dpa_lock_out[i] = delayed & (done_i | dec(7));
                } else {
                    dpa_lock_out[i] = delayed & done->q[i];
                }
            }
        }
    }

    // 27.
    if (calibration_busy.is_used())
        calibration_busy = !dec(7);

    // Writes the module once everything is connected; anything created after this call would be
    // absent from the output.
    dump_hdl(out);
}
