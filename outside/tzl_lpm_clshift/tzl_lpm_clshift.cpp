// Shifter: parameters, ports, version, checks and the netlist of shift
// levels and registers.
//
// Level k moves the word by 2^k places, left or right as direction says,
// when distance bit k is set; a level of 2^k >= width clears the word.
#include "tzl_lpm_clshift.h"

#include "less_c_string.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_post_error.h"
#include "nbl_range.h"

void get_tzl_lpm_clshift_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_lpm_clshift"] = TZL_LPM_CLSHIFT_BUILD_STAMP;
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

// Both widths start at -1, which check() refuses, so each must be set explicitly.
TZL_LPM_CLSHIFT::TZL_LPM_CLSHIFT(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "lpm_clshift", parameters, count),
      LPM_WIDTH(this, "LPM_WIDTH", -1),
      LPM_WIDTHDIST(this, "LPM_WIDTHDIST", -1),
      LPM_SHIFTTYPE(this, "LPM_SHIFTTYPE", "LOGICAL", 0),
      LPM_PIPELINE(this, "LPM_PIPELINE", 0),
      clock(this, "clock"), clken(this, "clken"), aclr(this, "aclr"), data(this, "data", "LPM_WIDTH"),
      distance(this, "distance", "LPM_WIDTHDIST"), direction(this, "direction"), result(this, "result", "LPM_WIDTH"),
      overflow(this, "overflow"), underflow(this, "underflow")
{
    set_instance_basename("lpm_clshift");
    clock.set_default_port_value(0);
    clken.set_default_port_value(1);
    aclr.set_default_port_value(0);
    // An unconnected direction reads as 0, which selects the left shift in build().
    direction.set_default_port_value(0);
}

TZL_LPM_CLSHIFT::~TZL_LPM_CLSHIFT() = default;

void TZL_LPM_CLSHIFT::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_LPM_CLSHIFT *copy = new TZL_LPM_CLSHIFT(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_LPM_CLSHIFT::get_version(NBL_VERSION_MAP &versions) { get_tzl_lpm_clshift_version(versions); }

// Runs all tests even after a failure, so the user sees every problem at once; the lambda posts
// the message and records the failure. build() relies on a true result, since its ranges assume a
// width of at least 1.
bool TZL_LPM_CLSHIFT::check()
{
    bool passed = true;
    auto error = [&](const char *literal, int value) {
        nbl_post_error(*this, literal, value);
        passed = false;
    };
    const int w = LPM_WIDTH.get_value(true);
    const int d = LPM_WIDTHDIST.get_value(true);
    const int p = LPM_PIPELINE.get_value(true);
    if (w < 1)
        error("The value of the LPM_WIDTH parameter is %1!d!, but must be greater than 0/ETZL_LPM_CLSHIFT_WIDTH", w);
    if (d < 1)
        error("The value of the LPM_WIDTHDIST parameter is %1!d!, but must be greater than 0"
              "/ETZL_LPM_CLSHIFT_WIDTHDIST",
              d);
    if (p < 0)
        error("The value of the LPM_PIPELINE parameter is %1!d!, but must not be negative/ETZL_LPM_CLSHIFT_PIPELINE",
              p);
    if (p > 0 && !clock.is_used())
        error("The clock port must be connected when LPM_PIPELINE is %1!d!/ETZL_LPM_CLSHIFT_CLOCK_NOT_CONNECTED", p);
    if (!nbl_equal_nocase(LPM_SHIFTTYPE.get_value(true), "LOGICAL"))
        error("Only the LOGICAL value of the LPM_SHIFTTYPE parameter is supported/ETZL_LPM_CLSHIFT_SHIFTTYPE", 0);
    return passed;
}

// Builds a chain of levels in which current is the output of the level before. Their shifts add up
// to the distance: 5 is 1 place at level 0 plus 4 at level 2.
void TZL_LPM_CLSHIFT::build()
{
    const int w = LPM_WIDTH.get_value(true);
    const int d = LPM_WIDTHDIST.get_value(true);
    const int p = LPM_PIPELINE.get_value(true);
    auto wire = [&](const std::string &name, int width) { return new NBL_WIRE(this, name, width); };

    // A width of 0 makes a single-bit wire. This is the direction flag; the shifted words made
    // below carry the level index after the same name.
    NBL_WIRE *right = wire("shift_right", 0);
    *right = direction;
    NBL_WIRE *current = wire("shift_level0", w);
    *current = data;
    for (int k = 0; k < d; ++k) {
        const std::string index = std::to_string(k);
        NBL_WIRE *select = wire("shift_select" + index, 0);
        *select = distance[k];
        NBL_WIRE *next = wire("shift_level" + std::to_string(k + 1), w);
        // The k >= 30 test comes first and keeps both shifts in range for wide distance ports. For
        // width 13 and a 5-bit distance, levels 0 to 3 move by 1, 2, 4 and 8, and level 4, worth
        // 16, clears the word.
        if (k >= 30 || (1LL << k) >= w) {
            // Any distance of the width or more clears the word.
            *next = (!*select) & *current;
        } else {
            // Here 1 <= s < w, so none of the four ranges below is empty. With w = 8 and s = 2,
            // the left shift puts bits 5..0 into 7..2 and clears 1..0; the right shift puts bits
            // 7..2 into 5..0 and clears 7..6.
            const int s = 1 << k;
            NBL_WIRE *left_w = wire("shift_left" + index, w);
            left_w->range(w - 1, s) = current->range(w - 1 - s, 0);
            left_w->range(s - 1, 0) = 0;
            NBL_WIRE *right_w = wire("shift_right" + index, w);
            right_w->range(w - 1, w - s) = 0;
            right_w->range(w - 1 - s, 0) = current->range(w - 1, s);
            NBL_WIRE *moved = wire("shift_moved" + index, w);
            // One gate a statement, left to right: the order in which a
            // compiler evaluates the operands of | is its own, and each new
            // gate takes the next wire number.
            NBL_PORT &moved_right = *right & *right_w;
            NBL_PORT &moved_left = (!*right) & *left_w;
            *moved = moved_right | moved_left;
            // Selects the moved word when the distance bit is set and otherwise passes the current
            // one on. The two gates are again created in separate statements to keep wire
            // numbering stable.
            NBL_PORT &kept_moved = *select & *moved;
            NBL_PORT &kept_current = (!*select) & *current;
            *next = kept_moved | kept_current;
        }
        current = next;
    }
    // With no pipeline, last stays on the final level and result is purely combinational.
    NBL_PORT *last = current;
    // All registers follow the complete shift logic and only add delay. The clear input of the
    // register is active low, hence the inverted aclr.
    for (int i = 0; i < p; ++i) {
        NBL_DFFE *stage = new NBL_DFFE(this, w);
        stage->set_dffe_instance_name("shift_pipe" + std::to_string(i));
        stage->clk = clock;
        stage->ena = clken;
        stage->clrn = !aclr;
        stage->d = *last;
        last = &stage->q;
    }
    result = *last;
    // Both flags are constant 0 whatever is shifted out, and are driven only when connected.
    if (overflow.is_used())
        overflow = 0;
    if (underflow.is_used())
        underflow = 0;
}

// Nothing is thrown on a failed check, unlike in the adder: dump_hdl still runs, but without the
// netlist from build().
void TZL_LPM_CLSHIFT::rtl_body(std::ostream &out)
{
    if (check())
        build();
    dump_hdl(out);
}
