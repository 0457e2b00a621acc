// Accumulator: parameters, ports, version and the module text in the three
// languages. Every language forms the exact sum in width_out + 3 bits, which
// holds any sum, difference and rounding of two width_out-bit numbers of
// either representation.
#include "tzl_mrv_zaccum.h"

#include <vector>

#include "nbl_post_error.h"
#include "tzl_hdl_stages.h"

namespace {

std::string name_of(NBL_PORT &port) { return port.get_source_name(false); }

// A count of 0 or less gives an empty string. Without the test a negative count would turn into a
// huge size.
std::string repeat(int count, char c) { return std::string(static_cast<size_t>(count > 0 ? count : 0), c); }

}  // namespace

void get_tzl_mrv_zaccum_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_mrv_zaccum"] = TZL_MRV_ZACCUM_BUILD_STAMP;
    // Another library may have entered the framework already, and then its entry is left alone.
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

// Both widths default to -1, outside the accepted range, so a generator whose widths were not set
// ends with an error in rtl_body.
TZL_MRV_ZACCUM::TZL_MRV_ZACCUM(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrv_zaccum", parameters, count),
      width_in(this, "width_in", -1),
      width_out(this, "width_out", -1),
      width_fraction(this, "width_fraction", 0),
      round_fraction_width(this, "round_fraction_width", 0),
      rounding(this, "rounding", "NO|YES|VARIABLE", 0),
      saturation(this, "saturation", "NO|YES|VARIABLE", 0),
      extra_latency(this, "extra_latency", 0),
      representation(this, "representation", "unused|SIGNED|UNSIGNED", 0),
      data(this, "data", "width_in"), load_data(this, "load_data", "width_out"), round(this, "round"),
      saturate(this, "saturate"), add_sub(this, "add_sub"), zero_accum(this, "zero_accum"),
      sign_data(this, "sign_data"), clock(this, "clock"), clken(this, "clken"), aclr(this, "aclr"),
      result(this, "result", "width_out"), overflow(this, "overflow"), saturate_overflow(this, "saturate_overflow")
{
    set_instance_basename("zaccum");
    // Defaults for unconnected ports: add signed data, with the clock enabled and no load,
    // rounding, saturation or clear. The writers below put the same constants into the text, so a
    // change here must be made there too.
    data.set_default_port_value(0);
    load_data.set_default_port_value(0);
    round.set_default_port_value(0);
    saturate.set_default_port_value(0);
    add_sub.set_default_port_value(1);
    zero_accum.set_default_port_value(0);
    sign_data.set_default_port_value(1);
    clock.set_default_port_value(0);
    clken.set_default_port_value(1);
    aclr.set_default_port_value(0);
}

TZL_MRV_ZACCUM::~TZL_MRV_ZACCUM() = default;

// The pointer is neither kept nor returned; the copy is tied to the design through parent.
void TZL_MRV_ZACCUM::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRV_ZACCUM *copy = new TZL_MRV_ZACCUM(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRV_ZACCUM::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrv_zaccum_version(versions); }

// Widths are read from the parameters at each call and not stored, so values set after
// construction count.
int TZL_MRV_ZACCUM::win() { return width_in.get_value(true); }
int TZL_MRV_ZACCUM::wout() { return width_out.get_value(true); }

// Number of low result bits cleared by rounding, 0 when rounding is NO or the fraction width is
// negative. It is capped at width_out - 1 so that at least one result bit survives: 15 with
// width_out 5 gives 4, and width_out 1 gives 0.
int TZL_MRV_ZACCUM::round_bits()
{
    if (mode_of(rounding) == 0)
        return 0;
    int r = round_fraction_width.get_value(true);
    if (r < 0)
        return 0;
    return r < wout() - 1 ? r : wout() - 1;
}

int TZL_MRV_ZACCUM::extra() { return extra_latency.get_value(true); }

// A connected sign_data overrides representation. Without it, only UNSIGNED selects zero; SIGNED
// and "unused" both select one. The caller passes the two constants in the spelling of its
// language.
std::string TZL_MRV_ZACCUM::sign_text(const char *one, const char *zero)
{
    if (sign_data.is_used())
        return name_of(sign_data);
    return nbl_equal_nocase(representation.get_value(true), "UNSIGNED") ? zero : one;
}

// 1 for YES, -1 for VARIABLE, where an input decides at run time, and 0 for the rest. Case does
// not matter.
int TZL_MRV_ZACCUM::mode_of(NBL_PARAMETER_STRING &parameter)
{
    std::string value = parameter.get_value(true);
    if (nbl_equal_nocase(value, "YES"))
        return 1;
    if (nbl_equal_nocase(value, "VARIABLE"))
        return -1;
    return 0;
}

void TZL_MRV_ZACCUM::rtl_body(std::ostream &out)
{
    made_port_connection(result.get_name());
    // The range checks come before text is written, since the writers compute widths such as
    // width_out + 3 and build strings of that length. width_out goes first because the next check
    // uses it as a limit.
    if (wout() < 1 || wout() > TZL_MRV_ZACCUM_MAX_WIDTH) {
        nbl_post_error(*this, "Value of width_out parameter must be from 1 to %1!d!/ETZL_MRV_ZACCUM_WIDTH_OUT",
                       TZL_MRV_ZACCUM_MAX_WIDTH);
        // Leaves generation without a module; the tests then see a generator_result of 1.
        throw false;
    }
    // With width_in no larger than width_out, extending data to the working width takes at least
    // three copies of its sign bit.
    if (win() < 1 || win() > wout()) {
        nbl_post_error(*this, "Value of width_in parameter must be from 1 to %1!d!/ETZL_MRV_ZACCUM_WIDTH_IN", wout());
        throw false;
    }
    if (extra() < 0 || extra() > TZL_MRV_ZACCUM_MAX_LATENCY) {
        nbl_post_error(*this, "Value of extra_latency parameter must be from 0 to %1!d!/ETZL_MRV_ZACCUM_EXTRA_LATENCY",
                       TZL_MRV_ZACCUM_MAX_LATENCY);
        throw false;
    }
    // The accumulator is a register, so unlike the other inputs the clock cannot fall back to a
    // constant.
    if (!clock.is_used()) {
        post_error_msg("The clock port of the accumulator must be connected/ETZL_MRV_ZACCUM_CLOCK_NOT_CONNECTED");
        throw false;
    }
    // The module's declarations and logic come from the custom writers below, so these switches
    // are set before dump_hdl.
    set_use_custom_verilog_output();
    set_use_custom_vhdl_output();
    set_use_custom_mhdl_output();
    dump_hdl(out);
}

// ---------------------------------------------------------------------------
// Verilog

void TZL_MRV_ZACCUM::dump_verilog_custom_wires(std::ostream &out)
{
    // e is the working width. For w = 6 it is 9 bits: the largest unsigned sum with rounding, 63 +
    // 63 + 16 = 142, stays below 256, while 0 - 63 sets the top bit. The top bit therefore tells
    // which end of the range was passed, for unsigned numbers too.
    int w = wout(), e = w + 3;
    out << "\twire\t[" << e - 1 << ":0]\tza_base;\n";
    out << "\twire\t[" << e - 1 << ":0]\tza_data;\n";
    out << "\twire\t[" << e - 1 << ":0]\tza_sum;\n";
    out << "\twire\t[" << e - 1 << ":0]\tza_rnd;\n";
    out << "\twire\t[" << w - 1 << ":0]\tza_load;\n";
    out << "\twire\t[" << w - 1 << ":0]\tza_next;\n";
    out << "\twire\tza_sign;\n\twire\tza_ovf;\n\twire\tza_sat;\n";
    out << "\treg\t[" << w - 1 << ":0]\tza_acc;\n";
    out << "\treg\tza_ovf_q;\n\treg\tza_sat_q;\n";
    // Declared only with extra stages, as a count of 0 would give a range ending at -1.
    if (extra() > 0)
        out << "\treg\t[" << extra() * stage_width() - 1 << ":0]\tza_delay;\n";
}

void TZL_MRV_ZACCUM::dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *)
{
    // The combinational wires form one chain: base and data are extended, summed, rounded, tested
    // for overflow and limited to za_next, which the register takes at the clock edge. VHDL and
    // MHDL follow the same chain with the same names.
    int w = wout(), e = w + 3, wi = win(), r = round_bits();
    // A connected port gives its name, an unconnected one the constant that matches its default.
    auto bit = [](NBL_PORT &port, int fallback) {
        return port.is_used() ? name_of(port) : std::string(fallback ? "1'b1" : "1'b0");
    };
    // VARIABLE hands the choice to the control input, which counts as 0 when unconnected. YES and
    // NO ignore the input.
    auto mode = [&](NBL_PARAMETER_STRING &parameter, NBL_PORT &control) {
        int m = mode_of(parameter);
        return m < 0 ? bit(control, 0) : std::string(m ? "1'b1" : "1'b0");
    };
    auto literal = [](int width, const std::string &digits) { return std::to_string(width) + "'b" + digits; };
    std::string ws = std::to_string(w), es = std::to_string(e);
    // One assign statement carries the whole list, so items end in commas and only za_next, the
    // last, ends in a semicolon.
    out << "\tassign\n";
    out << "\t\tza_sign = " << sign_text("1'b1", "1'b0") << ",\n";
    out << "\t\tza_load = " << (load_data.is_used() ? name_of(load_data) : literal(w, repeat(w, '0'))) << ",\n";
    // zero_accum replaces the old total with the load value, and data is still added in the same
    // clock. The three extra bits copy the sign bit for signed numbers and are 0 for unsigned
    // ones.
    out << "\t\tza_base = " << bit(zero_accum, 0) << " ? {{3{za_sign & za_load[" << w - 1
        << "]}}, za_load} : {{3{za_sign & za_acc[" << w - 1 << "]}}, za_acc},\n";
    // For width_out 12 and width_in 8 the working width is 15, so data gets 15 - 8 = 7 sign
    // copies.
    if (data.is_used())
        out << "\t\tza_data = {{" << e - wi << "{za_sign & " << name_of(data) << "[" << wi - 1 << "]}}, "
            << name_of(data) << "},\n";
    else
        out << "\t\tza_data = " << literal(e, repeat(e, '0')) << ",\n";
    out << "\t\tza_sum = " << bit(add_sub, 1) << " ? za_base + za_data : za_base - za_data,\n";
    // Adds half a unit and clears the r low bits. With w = 6 and r = 2 the constant is 000000010
    // and the mask 111111100, so 30 becomes 32 and -2 becomes 0: halves go up.
    if (r > 0)
        out << "\t\tza_rnd = " << mode(rounding, round) << " ? ((za_sum + "
            << literal(e, repeat(e - r, '0') + "1" + repeat(r - 1, '0')) << ") & "
            << literal(e, repeat(e - r, '1') + repeat(r, '0')) << ") : za_sum,\n";
    else
        out << "\t\tza_rnd = za_sum,\n";
    // A signed value fits when the top four bits agree. For w = 6, 37 is 000100101 with 0001 on
    // top, an overflow, while -32 is 111100000 and fits. An unsigned value fits when the top three
    // bits are 0, which also catches a negative difference.
    out << "\t\tza_ovf = za_sign ? (za_rnd[" << e - 1 << ":" << w - 1 << "] != {4{za_rnd[" << e - 1
        << "]}}) : (za_rnd[" << e - 1 << ":" << w << "] != 3'b000),\n";
    out << "\t\tza_sat = " << mode(saturation, saturate) << " & za_ovf,\n";
    // When limiting, the top bit of za_rnd picks the end. For w = 6 that is 100000 or 011111
    // signed, and 000000 or 111111 unsigned. Otherwise the low w bits pass and an overflow wraps.
    out << "\t\tza_next = !za_sat ? za_rnd[" << w - 1 << ":0] : za_sign ? (za_rnd[" << e - 1 << "] ? "
        << literal(w, "1" + repeat(w - 1, '0')) << " : " << literal(w, "0" + repeat(w - 1, '1')) << ") : (za_rnd["
        << e - 1 << "] ? " << literal(w, repeat(w, '0')) << " : " << literal(w, repeat(w, '1')) << ");\n";
    // Every register powers up at 0, as the device's registers do.
    std::vector<std::string> registers = {"za_acc", "za_ovf_q", "za_sat_q"};
    // za_delay is declared only with extra stages, so it may be listed only then.
    if (extra() > 0)
        registers.push_back("za_delay");
    tzl_write_verilog_power_up(out, registers);
    out << "\talways @(posedge " << name_of(clock);
    if (aclr.is_used())
        out << " or posedge " << name_of(aclr);
    out << ")\n";
    if (aclr.is_used())
        out << "\t\tif (" << name_of(aclr) << ")\n\t\tbegin\n\t\t\tza_acc <= " << literal(w, repeat(w, '0'))
            << ";\n\t\t\tza_ovf_q <= 1'b0;\n\t\t\tza_sat_q <= 1'b0;\n\t\tend\n\t\telse";
    // Completes the line after the reset's else, so aclr clears even while clken is 0. Without
    // clken the line simply ends and the block runs at each clock edge.
    out << (clken.is_used() ? "\t\tif (" + name_of(clken) + ")\n" : "\n");
    out << "\t\tbegin\n\t\t\tza_acc <= za_next;\n\t\t\tza_ovf_q <= za_ovf;\n\t\t\tza_sat_q <= za_sat;\n\t\tend\n";
    // The extra latency: a shift register of whole stages, the newest in
    // the low bits.
    const int n = extra(), sw = stage_width();
    // The outputs read these names; extra stages redirect them to the last stage.
    std::string acc = "za_acc", ovf = "za_ovf_q", sat = "za_sat_q";
    if (n > 0) {
        out << "\talways @(posedge " << name_of(clock);
        if (aclr.is_used())
            out << " or posedge " << name_of(aclr) << ")\n\t\tif (" << name_of(aclr) << ")\n\t\t\tza_delay <= "
                << literal(n * sw, repeat(n * sw, '0')) << ";\n\t\telse";
        else
            out << ")\n";
        // The extra stages stop together with the accumulator, so a result and its flags stay the
        // set number of enabled clocks behind.
        out << (clken.is_used() ? "\t\tif (" + name_of(clken) + ")\n" : "\n");
        out << "\t\t\tza_delay <= {";
        // Older stages move up by one. With a single stage there are none, and the slice would
        // have a negative bound.
        if (n > 1)
            out << "za_delay[" << (n - 1) * sw - 1 << ":0], ";
        out << "za_sat_q, za_ovf_q, za_acc};\n";
        // First bit of the oldest stage. With w = 8, stages of 10 bits and n = 2, low is 10:
        // result is bits 17 to 10, overflow bit 18 and the saturation flag bit 19.
        const int low = (n - 1) * sw;
        acc = "za_delay[" + std::to_string(low + w - 1) + ":" + std::to_string(low) + "]";
        ovf = "za_delay[" + std::to_string(low + w) + "]";
        sat = "za_delay[" + std::to_string(low + w + 1) + "]";
    }
    bool first = true;
    // Unconnected outputs are skipped. The separator is written before an item, so the list has no
    // stray comma whichever outputs are used, and the semicolon below follows only if an item was
    // written.
    auto item = [&](NBL_PORT &port, const std::string &value) {
        if (!port.is_used())
            return;
        out << (first ? "\tassign\n" : ",\n") << "\t\t" << name_of(port) << " = " << value;
        first = false;
    };
    item(result, acc);
    item(overflow, ovf);
    item(saturate_overflow, sat);
    if (!first)
        out << ";\n";
}

// ---------------------------------------------------------------------------
// VHDL: additions through numeric_std, named in full.

void TZL_MRV_ZACCUM::dump_vhdl_custom_wires(std::ostream &out)
{
    int w = wout(), e = w + 3;
    // za_half and za_up hold the rounding constant and the raised sum, so that the upper bits of
    // the sum can be sliced from a named signal.
    out << "\t SIGNAL\tza_load_x, za_acc_x, za_base, za_data, za_sum, za_half, za_up, za_rnd\t:\tSTD_LOGIC_VECTOR("
        << e - 1 << " DOWNTO 0);\n";
    out << "\t SIGNAL\tza_top\t:\tSTD_LOGIC_VECTOR(3 DOWNTO 0);\n";
    // The registers power up at 0, as the device's registers do.
    const std::string zero = tzl_vhdl_power_up(true), low = tzl_vhdl_power_up(false);
    out << "\t SIGNAL\tza_load, za_next, za_limit\t:\tSTD_LOGIC_VECTOR(" << w - 1 << " DOWNTO 0);\n";
    out << "\t SIGNAL\tza_acc\t:\tSTD_LOGIC_VECTOR(" << w - 1 << " DOWNTO 0)" << zero;
    out << "\t SIGNAL\tza_sign, za_ovf, za_sat\t:\tSTD_LOGIC;\n";
    out << "\t SIGNAL\tza_ovf_q, za_sat_q\t:\tSTD_LOGIC" << low;
    if (extra() > 0)
        out << "\t SIGNAL\tza_delay\t:\tSTD_LOGIC_VECTOR(" << extra() * stage_width() - 1 << " DOWNTO 0)" << zero;
}

void TZL_MRV_ZACCUM::dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *level)
{
    // When called for another level, this generator is a part of that design and writes an
    // instance of its entity instead of its own logic.
    if (level != this) {
        dump_vhdl_entity_instance(out, level);
        return;
    }
    int w = wout(), e = w + 3, wi = win(), r = round_bits();
    auto bit = [](NBL_PORT &port, int fallback) {
        return port.is_used() ? name_of(port) : std::string(fallback ? "'1'" : "'0'");
    };
    auto mode = [&](NBL_PARAMETER_STRING &parameter, NBL_PORT &control) {
        int m = mode_of(parameter);
        return m < 0 ? bit(control, 0) : std::string(m ? "'1'" : "'0'");
    };
    // A condition on a control: constants become TRUE or FALSE, since a
    // comparison of two literals has no type to resolve to.
    auto is_high = [](const std::string &value) {
        return value == "'1'" ? std::string("TRUE") : value == "'0'" ? std::string("FALSE") : value + " = '1'";
    };
    auto quoted = [](const std::string &digits) { return "\"" + digits + "\""; };
    const std::string u = "ieee.numeric_std.UNSIGNED";
    out << "\tza_sign <= " << sign_text("'1'", "'0'") << ";\n";
    out << "\tza_load <= " << (load_data.is_used() ? name_of(load_data) : "(OTHERS => '0')") << ";\n";
    // Extension takes two assignments, the value in the low bits and the sign copies above it. The
    // accumulator and data are extended the same way.
    out << "\tza_load_x(" << w - 1 << " DOWNTO 0) <= za_load;\n";
    out << "\tza_load_x(" << e - 1 << " DOWNTO " << w << ") <= (OTHERS => (za_sign AND za_load(" << w - 1
        << ")));\n";
    out << "\tza_acc_x(" << w - 1 << " DOWNTO 0) <= za_acc;\n";
    out << "\tza_acc_x(" << e - 1 << " DOWNTO " << w << ") <= (OTHERS => (za_sign AND za_acc(" << w - 1 << ")));\n";
    out << "\tza_base <= za_load_x WHEN " << is_high(bit(zero_accum, 0)) << " ELSE za_acc_x;\n";
    if (data.is_used()) {
        out << "\tza_data(" << wi - 1 << " DOWNTO 0) <= " << name_of(data) << ";\n";
        out << "\tza_data(" << e - 1 << " DOWNTO " << wi << ") <= (OTHERS => (za_sign AND " << name_of(data) << "("
            << wi - 1 << ")));\n";
    } else {
        out << "\tza_data <= (OTHERS => '0');\n";
    }
    // Unsigned arithmetic gives the right bits for signed numbers too, because both operands
    // already have the full working width. Calling the operators by their full names needs no USE
    // clause for numeric_std.
    out << "\tza_sum <= STD_LOGIC_VECTOR(ieee.numeric_std.\"+\"(" << u << "(za_base), " << u << "(za_data))) WHEN "
        << is_high(bit(add_sub, 1)) << " ELSE STD_LOGIC_VECTOR(ieee.numeric_std.\"-\"(" << u << "(za_base), " << u
        << "(za_data)));\n";
    if (r > 0) {
        out << "\tza_half <= " << quoted(repeat(e - r, '0') + "1" + repeat(r - 1, '0')) << ";\n";
        out << "\tza_up <= STD_LOGIC_VECTOR(ieee.numeric_std.\"+\"(" << u << "(za_sum), " << u << "(za_half)));\n";
        // Joining the upper bits of za_up to r zeros has the effect of the mask in the Verilog
        // text.
        out << "\tza_rnd <= (za_up(" << e - 1 << " DOWNTO " << r << ") & " << quoted(repeat(r, '0')) << ") WHEN "
            << is_high(mode(rounding, round)) << " ELSE za_sum;\n";
    } else {
        // za_half and za_up are declared in either case, so they are driven here as well.
        out << "\tza_half <= (OTHERS => '0');\n\tza_up <= za_sum;\n\tza_rnd <= za_sum;\n";
    }
    // Four copies of the top bit, kept in a signal because an OTHERS aggregate in the comparison
    // below would have no length to fill.
    out << "\tza_top <= (OTHERS => za_rnd(" << e - 1 << "));\n";
    out << "\tza_ovf <= '1' WHEN (za_sign = '1' AND za_rnd(" << e - 1 << " DOWNTO " << w - 1
        << ") /= za_top) OR (za_sign = '0' AND za_rnd(" << e - 1 << " DOWNTO " << w << ") /= \"000\") ELSE '0';\n";
    out << "\tza_sat <= " << mode(saturation, saturate) << " AND za_ovf;\n";
    // The order of the conditions matters: the second is reached only if the signed value is not
    // negative, the third only if the numbers are unsigned.
    out << "\tza_limit <= " << quoted("1" + repeat(w - 1, '0')) << " WHEN za_sign = '1' AND za_rnd(" << e - 1
        << ") = '1' ELSE " << quoted("0" + repeat(w - 1, '1')) << " WHEN za_sign = '1' ELSE "
        << quoted(repeat(w, '0')) << " WHEN za_rnd(" << e - 1 << ") = '1' ELSE " << quoted(repeat(w, '1')) << ";\n";
    out << "\tza_next <= za_limit WHEN za_sat = '1' ELSE za_rnd(" << w - 1 << " DOWNTO 0);\n";
    out << "\tPROCESS (" << name_of(clock) << (aclr.is_used() ? ", " + name_of(aclr) : "") << ")\n\tBEGIN\n";
    // aclr is tested before the clock edge and outside the enable, so it takes effect at once and
    // regardless of clken.
    if (aclr.is_used())
        out << "\t\tIF (" << name_of(aclr) << " = '1') THEN\n\t\t\tza_acc <= (OTHERS => '0');\n"
            << "\t\t\tza_ovf_q <= '0';\n\t\t\tza_sat_q <= '0';\n\t\tELSIF rising_edge(" << name_of(clock)
            << ") THEN\n";
    else
        out << "\t\tIF rising_edge(" << name_of(clock) << ") THEN\n";
    // Remembers the nesting depth for the delay process too, which tests the same enable.
    std::string indent = "\t\t\t";
    if (clken.is_used()) {
        out << "\t\t\tIF (" << name_of(clken) << " = '1') THEN\n";
        indent = "\t\t\t\t";
    }
    out << indent << "za_acc <= za_next;\n" << indent << "za_ovf_q <= za_ovf;\n" << indent << "za_sat_q <= za_sat;\n";
    if (clken.is_used())
        out << "\t\t\tEND IF;\n";
    out << "\t\tEND IF;\n\tEND PROCESS;\n";
    // The delay process takes the accumulator and flags as they were before the clock edge, so
    // each stage adds one clock.
    const int n = extra(), sw = stage_width();
    std::string acc = "za_acc", ovf = "za_ovf_q", sat = "za_sat_q";
    if (n > 0) {
        out << "\tPROCESS (" << name_of(clock) << (aclr.is_used() ? ", " + name_of(aclr) : "") << ")\n\tBEGIN\n";
        if (aclr.is_used())
            out << "\t\tIF (" << name_of(aclr) << " = '1') THEN\n\t\t\tza_delay <= (OTHERS => '0');\n"
                << "\t\tELSIF rising_edge(" << name_of(clock) << ") THEN\n";
        else
            out << "\t\tIF rising_edge(" << name_of(clock) << ") THEN\n";
        if (clken.is_used())
            out << "\t\t\tIF (" << name_of(clken) << " = '1') THEN\n";
        // Concatenation puts the newest stage in the low bits and drops the oldest. With one stage
        // there is nothing to keep, so the slice is left out.
        out << indent << "za_delay <= " << (n > 1 ? "za_delay(" + std::to_string((n - 1) * sw - 1) + " DOWNTO 0) & " : "")
            << "za_sat_q & za_ovf_q & za_acc;\n";
        if (clken.is_used())
            out << "\t\t\tEND IF;\n";
        out << "\t\tEND IF;\n\tEND PROCESS;\n";
        // The oldest stage starts here, with the result lowest, then overflow, then the saturation
        // flag; the order must match the concatenation above.
        const int low = (n - 1) * sw;
        acc = "za_delay(" + std::to_string(low + w - 1) + " DOWNTO " + std::to_string(low) + ")";
        ovf = "za_delay(" + std::to_string(low + w) + ")";
        sat = "za_delay(" + std::to_string(low + w + 1) + ")";
    }
    // Unconnected outputs are not assigned, but the internal signals are still written, since the
    // accumulator feeds back on itself.
    if (result.is_used())
        out << "\t" << name_of(result) << " <= " << acc << ";\n";
    if (overflow.is_used())
        out << "\t" << name_of(overflow) << " <= " << ovf << ";\n";
    if (saturate_overflow.is_used())
        out << "\t" << name_of(saturate_overflow) << " <= " << sat << ";\n";
}

// ---------------------------------------------------------------------------
// MHDL

bool TZL_MRV_ZACCUM::dump_mhdl_custom_wires(std::ostream &out, bool header_written)
{
    int w = wout(), e = w + 3;
    // The VARIABLE keyword may already have been written for other declarations; it is added only
    // if not.
    if (!header_written)
        out << "VARIABLE\n";
    for (const char *node : {"za_base", "za_data", "za_sum", "za_rnd"})
        out << "\t" << node << "[" << e - 1 << "..0]\t:\tNODE;\n";
    out << "\tza_load[" << w - 1 << "..0]\t:\tNODE;\n";
    out << "\tza_next[" << w - 1 << "..0]\t:\tNODE;\n";
    out << "\tza_sign\t:\tNODE;\n\tza_ovf\t:\tNODE;\n\tza_sat\t:\tNODE;\n";
    out << "\tza_acc[" << w - 1 << "..0]\t:\tDFFE;\n";
    out << "\tza_ovf_q\t:\tDFFE;\n\tza_sat_q\t:\tDFFE;\n";
    if (extra() > 0)
        out << "\tza_delay[" << extra() * stage_width() - 1 << "..0]\t:\tDFFE;\n";
    // Tells the caller that the section header is now in place.
    return true;
}

void TZL_MRV_ZACCUM::dump_mhdl_custom_output(std::ostream &out, NBL_GENERATOR *)
{
    int w = wout(), e = w + 3, wi = win(), r = round_bits();
    auto bit = [](NBL_PORT &port, int fallback) {
        return port.is_used() ? name_of(port) : std::string(fallback ? "VCC" : "GND");
    };
    auto mode = [&](NBL_PARAMETER_STRING &parameter, NBL_PORT &control) {
        int m = mode_of(parameter);
        return m < 0 ? bit(control, 0) : std::string(m ? "VCC" : "GND");
    };
    // A port with a width above 0 is a group and needs brackets; a single node is written without
    // them.
    auto group = [](NBL_PORT &port) { return name_of(port) + (port.get_width() > 0 ? "[]" : ""); };
    auto binary = [](const std::string &digits) { return "B\"" + digits + "\""; };
    // Each item ends in a comma and a space, so the caller must write one more element after the
    // list: fill(3, x) followed by za_load[] extends the load value by three bits.
    auto fill = [](int count, const std::string &bit_text) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += bit_text + ", ";
        return text;
    };
    out << "\tza_sign = " << sign_text("VCC", "GND") << ";\n";
    out << "\tza_load[] = " << (load_data.is_used() ? group(load_data) : binary(repeat(w, '0'))) << ";\n";
    std::string load_sign = "za_sign & za_load[" + std::to_string(w - 1) + "]";
    // A register is read through its .q port, so the sign bit of the accumulator needs the suffix
    // and the load value does not.
    std::string acc_sign = "za_sign & za_acc[" + std::to_string(w - 1) + "].q";
    out << "\tIF " << bit(zero_accum, 0) << " THEN\n\t\tza_base[] = (" << fill(3, load_sign)
        << "za_load[]);\n\tELSE\n\t\tza_base[] = (" << fill(3, acc_sign) << "za_acc[].q);\n\tEND IF;\n";
    if (data.is_used())
        out << "\tza_data[] = (" << fill(e - wi, "za_sign & " + name_of(data) + "[" + std::to_string(wi - 1) + "]")
            << group(data) << ");\n";
    else
        out << "\tza_data[] = " << binary(repeat(e, '0')) << ";\n";
    out << "\tIF " << bit(add_sub, 1) << " THEN\n\t\tza_sum[] = za_base[] + za_data[];\n\tELSE\n"
        << "\t\tza_sum[] = za_base[] - za_data[];\n\tEND IF;\n";
    // With w = 6 and r = 2, 000000010 is added and the result masked with 111111100, as in the
    // Verilog text.
    if (r > 0)
        out << "\tIF " << mode(rounding, round) << " THEN\n\t\tza_rnd[] = (za_sum[] + "
            << binary(repeat(e - r, '0') + "1" + repeat(r - 1, '0')) << ") & "
            << binary(repeat(e - r, '1') + repeat(r, '0')) << ";\n\tELSE\n\t\tza_rnd[] = za_sum[];\n\tEND IF;\n";
    else
        out << "\tza_rnd[] = za_sum[];\n";
    std::string top = "za_rnd[" + std::to_string(e - 1) + "]";
    // The top bit is listed four times so that the group on the right is as wide as the four bits
    // it is compared with.
    out << "\tIF za_sign THEN\n\t\tza_ovf = za_rnd[" << e - 1 << ".." << w - 1 << "] != (" << top << ", " << top
        << ", " << top << ", " << top << ");\n\tELSE\n\t\tza_ovf = za_rnd[" << e - 1 << ".." << w
        << "] != B\"000\";\n\tEND IF;\n";
    out << "\tza_sat = " << mode(saturation, saturate) << " & za_ovf;\n";
    // The branches run from the unlimited case to the signed low and high ends and then the
    // unsigned ones, so each relies on the tests before it having failed.
    out << "\tIF !za_sat THEN\n\t\tza_next[] = za_rnd[" << w - 1 << "..0];\n\tELSIF za_sign & " << top
        << " THEN\n\t\tza_next[] = " << binary("1" + repeat(w - 1, '0')) << ";\n\tELSIF za_sign THEN\n\t\tza_next[] = "
        << binary("0" + repeat(w - 1, '1')) << ";\n\tELSIF " << top << " THEN\n\t\tza_next[] = "
        << binary(repeat(w, '0')) << ";\n\tELSE\n\t\tza_next[] = " << binary(repeat(w, '1')) << ";\n\tEND IF;\n";
    const int n = extra(), sw = stage_width();
    // Clock, clear and enable are the same for all these registers, which keeps the delay stages
    // in step with the accumulator. za_delay joins only when it was declared.
    std::vector<const char *> regs = {"za_acc[]", "za_ovf_q", "za_sat_q"};
    if (n > 0)
        regs.push_back("za_delay[]");
    for (const char *reg : regs) {
        out << "\t" << reg << ".clk = " << name_of(clock) << ";\n";
        // clrn clears on a low level, so aclr is inverted.
        if (aclr.is_used())
            out << "\t" << reg << ".clrn = !" << name_of(aclr) << ";\n";
        if (clken.is_used())
            out << "\t" << reg << ".ena = " << name_of(clken) << ";\n";
    }
    out << "\tza_acc[].d = za_next[];\n\tza_ovf_q.d = za_ovf;\n\tza_sat_q.d = za_sat;\n";
    // The outputs read the registers directly unless extra stages replace these names below.
    std::string acc = "za_acc[].q", ovf = "za_ovf_q.q", sat = "za_sat_q.q";
    if (n > 0) {
        out << "\tza_delay[].d = (";
        if (n > 1)
            out << "za_delay[" << (n - 1) * sw - 1 << "..0].q, ";
        out << "za_sat_q.q, za_ovf_q.q, za_acc[].q);\n";
        // Bit positions follow the group above, newest stage lowest: for w = 8 and n = 2 the
        // result is bits 17 to 10 and the flags are bits 18 and 19.
        const int low = (n - 1) * sw;
        acc = "za_delay[" + std::to_string(low + w - 1) + ".." + std::to_string(low) + "].q";
        ovf = "za_delay[" + std::to_string(low + w) + "].q";
        sat = "za_delay[" + std::to_string(low + w + 1) + "].q";
    }
    if (result.is_used())
        out << "\t" << group(result) << " = " << acc << ";\n";
    if (overflow.is_used())
        out << "\t" << name_of(overflow) << " = " << ovf << ";\n";
    if (saturate_overflow.is_used())
        out << "\t" << name_of(saturate_overflow) << " = " << sat << ";\n";
}
