// Loadable shift register: parameters, ports and its register bank.
#include "tzl_mrvshiftreg.h"

#include "less_c_string.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_post_error.h"
#include "nbl_range.h"
#include "tzl_mrvmemmult_version.h"

namespace {

const char *const MRVSHIFTREG_SOURCE = "tzl_mrvshiftreg";

}  // namespace

TZL_MRVSHIFTREG::TZL_MRVSHIFTREG(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvshiftreg", parameters, count),
      LPM_WIDTH(this, "LPM_WIDTH", -1),
      LPM_DIRECTION(this, "LPM_DIRECTION", "LEFT|RIGHT", 0),
      LPM_REPRESENTATION(this, "LPM_REPRESENTATION", "SIGNED|UNSIGNED", 1),
      SHIFT_DISTANCE(this, "SHIFT_DISTANCE", 1),
      LPM_AVALUE(this, "LPM_AVALUE", 0),
      LPM_SVALUE(this, "LPM_SVALUE", 0),
      data(this, "data", "LPM_WIDTH"),
      clock(this, "clock"),
      enable(this, "enable"),
      shiftin(this, "shiftin", "SHIFT_DISTANCE"),
      load(this, "load"),
      sclr(this, "sclr"),
      sset(this, "sset"),
      aclr(this, "aclr"),
      aset(this, "aset"),
      q(this, "q", "LPM_WIDTH"),
      shiftout(this, "shiftout", "SHIFT_DISTANCE")
{
    set_instance_basename("mrvshiftreg");
    data.set_default_port_value(0);
    // A control left unconnected rests at its inactive level: enable high, load and the sets and
    // clears low.
    enable.set_default_port_value(1);
    shiftin.set_default_port_value(1);
    for (NBL_PORT_INPUT *port : {&load, &sclr, &sset, &aclr, &aset})
        port->set_default_port_value(0);
}

// Copies member by member, so a new parameter or port has to be added here as well as in the
// constructor above.
TZL_MRVSHIFTREG::TZL_MRVSHIFTREG(const TZL_MRVSHIFTREG &other)
    : NBL_GENERATOR(other),
      LPM_WIDTH(other.LPM_WIDTH),
      LPM_DIRECTION(other.LPM_DIRECTION),
      LPM_REPRESENTATION(other.LPM_REPRESENTATION),
      SHIFT_DISTANCE(other.SHIFT_DISTANCE),
      LPM_AVALUE(other.LPM_AVALUE),
      LPM_SVALUE(other.LPM_SVALUE),
      data(other.data),
      clock(other.clock),
      enable(other.enable),
      shiftin(other.shiftin),
      load(other.load),
      sclr(other.sclr),
      sset(other.sset),
      aclr(other.aclr),
      aset(other.aset),
      q(other.q),
      shiftout(other.shiftout)
{
}

TZL_MRVSHIFTREG::~TZL_MRVSHIFTREG() = default;

// Builds the array element with the ordinary constructor and no parameter text, not with the copy
// constructor, so no parameter values of this object are handed over here.
void TZL_MRVSHIFTREG::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVSHIFTREG *copy = new TZL_MRVSHIFTREG(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVSHIFTREG::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvmemmult_version(versions); }

void TZL_MRVSHIFTREG::get_inheritable() {}

// Builds a bank of w flip-flops and feeds each one through a chain of gates that starts at
// shift_node. That wire is read first and driven last, from the register's own outputs, which
// closes the shift loop; the HDL is written once everything is connected.
void TZL_MRVSHIFTREG::rtl_body(std::ostream &out)
{
    const int w = LPM_WIDTH.get_value(true);
    int d = SHIFT_DISTANCE.get_value(true);
    // The message needs the original distance, so d is replaced only afterwards. Building then
    // goes on with a shift of 1, which keeps the ranges below within the register whenever w is at
    // least 1.
    if (d > w) {
        nbl_post_error(*this,
                       "Parameter error: value %1!d! for SHIFT_DISTANCE parameter of lpm_shiftreg paramodule must be "
                       "less than or equal to value %2!d! for LPM_WIDTH parameter/"
                       "ETZL_MRVMEMMULT_WRONG_SHIFT_DISTANCE",
                       d, w);
        d = 1;
    }
    // No register can be built at these sizes, so the HDL is written without any logic.
    if (w < 1 || d < 1) {
        dump_hdl(out);
        return;
    }
    NBL_DFFE *reg = new NBL_DFFE(this, w);
    nbl_assert_check(reg != nullptr, __LINE__, MRVSHIFTREG_SOURCE);
    reg->clk = clock;
    if (enable.is_used())
        reg->ena = enable;

    // Asynchronous set and clear, aclr winning.
    if (LPM_AVALUE.is_used() && aset.is_used()) {
        NBL_WIRE *avalue = new NBL_WIRE(this, "lpm_avalue_wire", w);
        nbl_assert_check(avalue != nullptr, __LINE__, MRVSHIFTREG_SOURCE);
        *avalue = LPM_AVALUE.get_value(true);
        // clrn and prn act when low. For each bit, aset pulls prn low where the value has a 1 and
        // clrn low where it has a 0: with w = 4 and a value of 5, bits 0 and 2 are preset while
        // bits 1 and 3 are cleared.
        for (int i = 0; i < w; ++i) {
            NBL_PORT &set_bit = (*avalue)[i];
            if (aclr.is_used()) {
                NBL_PORT &no_clear = !aclr;
                NBL_PORT &no_set = (!aset) | set_bit;
                reg->clrn[i] = no_clear & no_set;
                // aclr holds prn high while it pulls clrn low, so the two are never active
                // together on a bit.
                NBL_PORT &cleared_or_unset = aclr | (!aset);
                reg->prn[i] = cleared_or_unset | (!set_bit);
            } else {
                reg->clrn[i] = (!aset) | set_bit;
                NBL_PORT &unset = !aset;
                reg->prn[i] = unset | (!set_bit);
            }
        }
    } else {
        if (aclr.is_used())
            reg->clrn = !aclr;
        // With no LPM_AVALUE in use, aset presets every bit to 1; aclr again blocks the preset.
        if (aset.is_used()) {
            if (aclr.is_used())
                reg->prn = aclr | (!aset);
            else
                reg->prn = !aset;
        }
    }

    NBL_WIRE *shift_node = new NBL_WIRE(this, "shift_node", w);
    NBL_WIRE *shiftin_wire = new NBL_WIRE(this, "shiftin_wire", d);
    nbl_assert_check(shift_node != nullptr && shiftin_wire != nullptr, __LINE__, MRVSHIFTREG_SOURCE);

    // Synchronous part: clear over set over load and shifting.
    NBL_WIRE *svalue = nullptr;
    if (LPM_SVALUE.is_used() && sset.is_used()) {
        svalue = new NBL_WIRE(this, "lpm_svalue_wire", w);
        nbl_assert_check(svalue != nullptr, __LINE__, MRVSHIFTREG_SOURCE);
        *svalue = LPM_SVALUE.get_value(true);
    }
    // Each stage wraps the one before it, so the last one added has the highest priority: with
    // load, sset and sclr all high, the data is selected, then replaced by the set value, then
    // forced to 0. An unused control adds no gate. With none active, the register shifts on every
    // enabled clock, as only enable can hold it.
    for (int i = 0; i < w; ++i) {
        NBL_PORT *next = &(*shift_node)[i];
        if (load.is_used()) {
            NBL_PORT &loaded = load & data[i];
            NBL_PORT &kept = (!load) & *next;
            // Keeps the address of an operator's result, so this relies on the port operators
            // returning references to objects that outlive the statement.
            next = &(loaded | kept);
        }
        if (svalue) {
            NBL_PORT &set_value = sset & (*svalue)[i];
            NBL_PORT &kept = *next & (!sset);
            next = &(set_value | kept);
        }
        else if (sset.is_used())
            next = &(sset | *next);
        if (sclr.is_used())
            next = &((!sclr) & *next);
        reg->d[i] = *next;
    }
    q = reg->q;

    if (shiftin.is_used()) {
        *shiftin_wire = shiftin;
    } else {
        // Without shiftin, SIGNED repeats the top bit and anything else fills with 0: 1000 shifted
        // right by one becomes 1100 or 0100.
        const bool fill_sign = nbl_equal_nocase(LPM_REPRESENTATION.get_value(true), "SIGNED");
        for (int i = 0; i < d; ++i) {
            if (fill_sign)
                (*shiftin_wire)[i] = reg->q[w - 1];
            else
                (*shiftin_wire)[i] = 0;
        }
    }

    // d can only be 1 here after the checks above, so the direction makes no difference.
    if (w == 1) {
        shiftout = reg->q[0];
        *shift_node = *shiftin_wire;
    } else if (!nbl_equal_nocase(LPM_DIRECTION.get_value(true), "LEFT")) {
        // A full-width shift keeps no old bits, and the range of kept bits would run from -1 to 0,
        // so it is handled apart.
        if (d == w) {
            *shift_node = *shiftin_wire;
        } else {
            // With w = 8 and d = 3, the new bits enter at 7 to 5, old bits 7 to 3 move down to 4
            // to 0, and shiftout shows bits 2 to 0, the ones the next shift drops.
            shift_node->range(w - 1, w - d) = *shiftin_wire;
            shift_node->range(w - d - 1, 0) = reg->q.range(w - 1, d);
        }
        shiftout = reg->q.range(d - 1, 0);
    } else {
        if (d == w) {
            *shift_node = *shiftin_wire;
        } else {
            // The mirror case: with w = 8 and d = 3, old bits 4 to 0 move up to 7 to 3, the new
            // bits enter at 2 to 0, and shiftout shows bits 7 to 5.
            shift_node->range(w - 1, d) = reg->q.range(w - d - 1, 0);
            shift_node->range(d - 1, 0) = *shiftin_wire;
        }
        shiftout = reg->q.range(w - 1, w - d);
    }
    dump_hdl(out);
}
