// Dedicated multiplier block: parameters, ports, version and the module text
// in Verilog and VHDL.
#include "tzl_mrv_ded_mult_y.h"

#include "nbl_post_error.h"
#include "tzl_hdl_stages.h"

namespace {

// Turns the block's settings into a module of its own in Verilog or VHDL. rtl_body checks the
// ranges, then dump_hdl leads to the custom hooks: the wires hooks declare the internal dm_
// signals and the output hooks drive them. Both work from stages(), which lists every optional
// register in order with its source, clock bit and clear bit. Because declarations and assignments
// come from that same list, a stage added there shows up in both; the product between the operand
// stages and the output stage is written separately by each hook.
const char *const CLOCKS = "UNREGISTERED|CLOCK0|CLOCK1|CLOCK2|CLOCK3|unused";
const char *const CLEARS = "unused|ACLR0|ACLR1|ACLR2|ACLR3";

std::string name_of(NBL_PORT &port) { return port.get_source_name(false); }

// "CLOCKi" or "ACLRi" (any letter case) gives i, anything else -1.
int bus_bit(const std::string &value, const char *stem)
{
    const std::string s = stem;
    // The exact length is tested first, so "CLOCK" and "CLOCK12" both give -1 and the digit read
    // below is known to follow the stem.
    if (value.size() != s.size() + 1 || !nbl_equal_nocase(value.substr(0, s.size()), s))
        return -1;
    const char digit = value.back();
    // The buses have four bits, so "CLOCK4" counts as no register rather than as an index out of
    // range.
    return digit >= '0' && digit <= '3' ? digit - '0' : -1;
}

// Width 0 means a scalar and gives no range. Width 1 still gives "[0:0]", so that selecting the
// top bit, dm_a[0], stays legal for a one-bit operand.
std::string verilog_vector(int width) { return width > 0 ? "[" + std::to_string(width - 1) + ":0]\t" : ""; }

// Follows the same convention as verilog_vector. The distinction matters more here, because a
// scalar takes '0' while a vector takes (OTHERS => '0').
std::string vhdl_type(int width)
{
    return width > 0 ? "STD_LOGIC_VECTOR(" + std::to_string(width - 1) + " DOWNTO 0)" : "STD_LOGIC";
}

}  // namespace

void get_tzl_mrv_ded_mult_y_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_mrv_ded_mult_y"] = TZL_MRV_DED_MULT_Y_BUILD_STAMP;
    // Several generators may fill one map, so the framework's entry is made only if it is absent.
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

// Members are constructed in the order the header declares them, whatever the order of this list.
// The port widths are expressions over parameter names, so they can follow widths set after
// construction. The operand widths start at -1, which rtl_body rejects until they are set.
TZL_MRV_DED_MULT_Y::TZL_MRV_DED_MULT_Y(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrv_ded_mult_y", parameters, count),
      width_a(this, "width_a", -1), width_b(this, "width_b", -1), extra_latency(this, "extra_latency", 0),
      width_fraction(this, "width_fraction", 0),
      representation_a(this, "representation_a", "UNSIGNED|SIGNED", 0),
      representation_b(this, "representation_b", "UNSIGNED|SIGNED", 0),
      input_a_clock(this, "input_a_clock", CLOCKS, 0), input_a_clear(this, "input_a_clear", CLEARS, 0),
      input_b_clock(this, "input_b_clock", CLOCKS, 0), input_b_clear(this, "input_b_clear", CLEARS, 0),
      output_clock(this, "output_clock", CLOCKS, 0), extra_latency_clock(this, "extra_latency_clock", CLOCKS, 0),
      output_clear(this, "output_clear", CLEARS, 0), extra_latency_clear(this, "extra_latency_clear", CLEARS, 0),
      sign_a_clock(this, "sign_a_clock", CLOCKS, 0), sign_a_clear(this, "sign_a_clear", CLEARS, 0),
      sign_b_clock(this, "sign_b_clock", CLOCKS, 0), sign_b_clear(this, "sign_b_clear", CLEARS, 0),
      dedicated_multiplier(this, "dedicated_multiplier", "yes|no", 0),
      accumulator_chain(this, "accumulator_chain", "on|off", 0),
      dsp_block_balancing(this, "dsp_block_balancing", "Auto|Off", 0),
      dataa(this, "dataa", "width_a"), datab(this, "datab", "width_b"), signa(this, "signa"),
      signb(this, "signb"), clock(this, "clock", 4), ena(this, "ena", 4), aclr(this, "aclr", 4),
      result(this, "result", "width_a+width_b"), scanouta(this, "scanouta", "width_a"),
      scanoutb(this, "scanoutb", "width_b")
{
    set_instance_basename("ded_mult");
    // Its body has no MHDL form: an MHDL design gets it as a Verilog file.
    set_mhdl_not_supported();
    // Values outside the listed ones are let through here; stages() then treats any representation
    // other than "SIGNED" as unsigned.
    for (NBL_PARAMETER_STRING *p : {&representation_a, &representation_b, &dsp_block_balancing})
        p->set_allow_all_values();
    for (NBL_PORT_INPUT *p : {&dataa, &datab, &signa, &signb, &clock, &aclr})
        p->set_default_port_value(0);
    // Enable alone defaults to 1: a zero would stop every register from loading when the port is
    // left open.
    ena.set_default_port_value(1);
}

TZL_MRV_DED_MULT_Y::~TZL_MRV_DED_MULT_Y() = default;

// The new block starts from default settings. Only its place in the array and its instance name
// are set here; parameter values are not carried over.
void TZL_MRV_DED_MULT_Y::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRV_DED_MULT_Y *copy = new TZL_MRV_DED_MULT_Y(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRV_DED_MULT_Y::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrv_ded_mult_y_version(versions); }

// The writers subtract 1 from these widths to form ranges, so they rely on rtl_body having refused
// anything below 1 first.
int TZL_MRV_DED_MULT_Y::wa() { return width_a.get_value(true); }
int TZL_MRV_DED_MULT_Y::wb() { return width_b.get_value(true); }
int TZL_MRV_DED_MULT_Y::latency() { return extra_latency.get_value(true); }

void TZL_MRV_DED_MULT_Y::rtl_body(std::ostream &out)
{
    made_port_connection(result.get_name());
    for (NBL_PARAMETER_INTEGER *w : {&width_a, &width_b}) {
        const int v = w->get_value(true);
        if (v < 1 || v > TZL_MRV_DED_MULT_Y_MAX_WIDTH) {
            nbl_post_error(*this, "Value of %1!s! parameter must be from 1 to %2!d!/ETZL_MRV_DED_MULT_Y_WIDTH",
                           w->get_name().c_str(), TZL_MRV_DED_MULT_Y_MAX_WIDTH);
            // Leaves before dump_hdl, so no module text is written for a bad width. With both
            // widths bad, only width_a is reported.
            throw false;
        }
    }
    // Zero is allowed and means that dm_o feeds the result directly.
    if (latency() < 0 || latency() > TZL_MRV_DED_MULT_Y_MAX_LATENCY) {
        nbl_post_error(*this, "Value of extra_latency parameter must be from 0 to %1!d!/ETZL_MRV_DED_MULT_Y_LATENCY",
                       TZL_MRV_DED_MULT_Y_MAX_LATENCY);
        throw false;
    }
    // Both flags have to be set before dump_hdl, which is what brings the custom hooks into play.
    set_use_custom_verilog_output();
    set_use_custom_vhdl_output();
    dump_hdl(out);
}

// The stages in the order they are written: operands and signs through
// their input registers, the product through the output register and the
// extra-latency stages.
std::vector<TZL_MRV_DED_MULT_Y::STAGE> TZL_MRV_DED_MULT_Y::stages(bool vhdl)
{
    const int p = wa() + wb();
    auto clock_of = [](NBL_PARAMETER_STRING &s) { return bus_bit(s.get_value(true), "CLOCK"); };
    auto clear_of = [](NBL_PARAMETER_STRING &s) { return bus_bit(s.get_value(true), "ACLR"); };
    // Gives the port's name when it is connected, else a constant in the syntax of the target
    // language. The fallback matters only for one-bit inputs: an unconnected sign takes its value
    // from the representation, while unconnected data is zero.
    auto input = [&](NBL_PORT &port, bool fallback) {
        if (port.is_used())
            return name_of(port);
        if (port.get_width() > 0)
            return std::string(vhdl ? "(OTHERS => '0')" : "0");
        return std::string(vhdl ? (fallback ? "'1'" : "'0'") : (fallback ? "1'b1" : "1'b0"));
    };
    auto is_signed = [](NBL_PARAMETER_STRING &s) { return nbl_equal_nocase(s.get_value(true), "SIGNED"); };
    std::vector<STAGE> list;
    list.push_back({"dm_a", wa(), input(dataa, false), clock_of(input_a_clock), clear_of(input_a_clear)});
    list.push_back({"dm_b", wb(), input(datab, false), clock_of(input_b_clock), clear_of(input_b_clear)});
    // The signs have registers of their own. For a sign to stay in step with its operand, its
    // clock setting has to match the operand's.
    list.push_back({"dm_sa", 0, input(signa, is_signed(representation_a)), clock_of(sign_a_clock),
                    clear_of(sign_a_clear)});
    list.push_back({"dm_sb", 0, input(signb, is_signed(representation_b)), clock_of(sign_b_clock),
                    clear_of(sign_b_clear)});
    // dm_p is not a stage; the output hooks drive it from the product of dm_a and dm_b.
    list.push_back({"dm_o", p, "dm_p", clock_of(output_clock), clear_of(output_clear)});
    // Without this fallback a setting such as "UNREGISTERED" would turn the extra stages into
    // wires and they would add no delay.
    const int extra_clock = clock_of(extra_latency_clock) < 0 ? 0 : clock_of(extra_latency_clock);
    std::string previous = "dm_o";
    // Each stage reads the one before it: for a latency of 2, dm_x1 takes dm_o and dm_x2 takes
    // dm_x1.
    for (int k = 1; k <= latency(); ++k) {
        const std::string name = "dm_x" + std::to_string(k);
        list.push_back({name, p, previous, extra_clock, clear_of(extra_latency_clear)});
        previous = name;
    }
    return list;
}

// ---------------------------------------------------------------------------
// Verilog

void TZL_MRV_DED_MULT_Y::dump_verilog_custom_wires(std::ostream &out)
{
    const int p = wa() + wb();
    out << "\twire\t[3:0]\tdm_clk;\n\twire\t[3:0]\tdm_ena;\n\twire\t[3:0]\tdm_clr;\n";
    // One bit wider than the operand, so that an unsigned value fits in a signed signal: the 4-bit
    // value 15 needs five bits to stay positive.
    out << "\twire\tsigned\t[" << wa() << ":0]\tdm_ax;\n";
    out << "\twire\tsigned\t[" << wb() << ":0]\tdm_bx;\n";
    // The full product of the widened operands has (wa + 1) + (wb + 1) = p + 2 bits, hence the top
    // index p + 1.
    out << "\twire\tsigned\t[" << p + 1 << ":0]\tdm_full;\n";
    out << "\twire\t[" << p - 1 << ":0]\tdm_p;\n";
    std::vector<std::string> registers;
    for (const STAGE &s : stages(false)) {
        // A stage with a clock is assigned in an always block and must be a reg; one without is
        // driven by assign and must be a wire.
        out << "\t" << (s.clock < 0 ? "wire" : "reg") << "\t" << verilog_vector(s.width) << s.name << ";\n";
        if (s.clock >= 0)
            registers.push_back(s.name);
    }
    // Comes after the loop, when every register it names has been declared.
    tzl_write_verilog_power_up(out, registers);
}

void TZL_MRV_DED_MULT_Y::dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *)
{
    const int p = wa() + wb();
    out << "\tassign\n";
    out << "\t\tdm_clk = " << (clock.is_used() ? name_of(clock) : "4'b0000") << ",\n";
    out << "\t\tdm_ena = " << (ena.is_used() ? name_of(ena) : "4'b1111") << ",\n";
    out << "\t\tdm_clr = " << (aclr.is_used() ? name_of(aclr) : "4'b0000") << ",\n";
    // The added top bit is the operand's own top bit if the sign is 1, else 0. For the 4-bit value
    // 1000 a sign of 1 gives 11000, which is -8, and a sign of 0 gives 01000, which is 8.
    out << "\t\tdm_ax = {dm_sa & dm_a[" << wa() - 1 << "], dm_a},\n";
    out << "\t\tdm_bx = {dm_sb & dm_b[" << wb() - 1 << "], dm_b},\n";
    // Both factors are declared signed, so they are sign-extended to the width of dm_full. One
    // unsigned factor would make the whole expression unsigned and spoil negative products.
    out << "\t\tdm_full = dm_ax * dm_bx,\n";
    // The low p bits are enough in each sign combination. For 4 x 4 bits the extremes are 15 * 15
    // = 225, -8 * -8 = 64 and -8 * 15 = -120, and each fits the 8 bits when read with its own
    // signedness.
    out << "\t\tdm_p = dm_full[" << p - 1 << ":0];\n";
    for (const STAGE &s : stages(false)) {
        // A stage without a clock passes straight through, and its clear setting is ignored.
        if (s.clock < 0) {
            out << "\tassign " << s.name << " = " << s.d << ";\n";
            continue;
        }
        const std::string zero = s.width > 0 ? std::to_string(s.width) + "'d0" : "1'b0";
        const std::string c = "dm_clk[" + std::to_string(s.clock) + "]";
        const std::string e = "dm_ena[" + std::to_string(s.clock) + "]";
        // The clear is in the sensitivity list and is tested before the enable, so it acts without
        // a clock edge and even while the enable is 0.
        if (s.clear >= 0) {
            const std::string r = "dm_clr[" + std::to_string(s.clear) + "]";
            out << "\talways @(posedge " << c << " or posedge " << r << ")\n\t\tif (" << r << ")\n\t\t\t" << s.name
                << " <= " << zero << ";\n\t\telse if (" << e << ")\n\t\t\t" << s.name << " <= " << s.d << ";\n";
        } else {
            out << "\talways @(posedge " << c << ")\n\t\tif (" << e << ")\n\t\t\t" << s.name << " <= " << s.d
                << ";\n";
        }
    }
    const std::string last = latency() > 0 ? "dm_x" + std::to_string(latency()) : "dm_o";
    bool first = true;
    // Connected outputs share one assign statement: the first opens it and later ones continue it
    // after a comma. The final semicolon is written only if something opened it.
    auto item = [&](NBL_PORT &port, const std::string &value) {
        if (!port.is_used())
            return;
        out << (first ? "\tassign\n" : ",\n") << "\t\t" << name_of(port) << " = " << value;
        first = false;
    };
    item(result, last);
    // Taken after the input register but before the product, so the scan outputs lead the result
    // by the output and extra stages.
    item(scanouta, "dm_a");
    item(scanoutb, "dm_b");
    if (!first)
        out << ";\n";
}

// ---------------------------------------------------------------------------
// VHDL: the product through numeric_std, named in full.

void TZL_MRV_DED_MULT_Y::dump_vhdl_custom_wires(std::ostream &out)
{
    const int p = wa() + wb();
    out << "\t SIGNAL\tdm_clk, dm_ena, dm_clr\t:\tSTD_LOGIC_VECTOR(3 DOWNTO 0);\n";
    out << "\t SIGNAL\tdm_ax\t:\t" << vhdl_type(wa() + 1) << ";\n";
    out << "\t SIGNAL\tdm_bx\t:\t" << vhdl_type(wb() + 1) << ";\n";
    out << "\t SIGNAL\tdm_full\t:\t" << vhdl_type(p + 2) << ";\n";
    out << "\t SIGNAL\tdm_p\t:\t" << vhdl_type(p) << ";\n";
    // A register's power-up text takes the place of the plain ";" and so also has to finish the
    // declaration.
    for (const STAGE &s : stages(true))
        out << "\t SIGNAL\t" << s.name << "\t:\t" << vhdl_type(s.width)
            << (s.clock < 0 ? ";\n" : tzl_vhdl_power_up(s.width > 0));
}

void TZL_MRV_DED_MULT_Y::dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *level)
{
    // When another generator is the level being written, this block contributes only an instance
    // of its entity, not its body.
    if (level != this) {
        dump_vhdl_entity_instance(out, level);
        return;
    }
    const int p = wa() + wb();
    const std::string s_type = "ieee.numeric_std.SIGNED";
    out << "\tdm_clk <= " << (clock.is_used() ? name_of(clock) : "\"0000\"") << ";\n";
    out << "\tdm_ena <= " << (ena.is_used() ? name_of(ena) : "\"1111\"") << ";\n";
    out << "\tdm_clr <= " << (aclr.is_used() ? name_of(aclr) : "\"0000\"") << ";\n";
    out << "\tdm_ax <= (dm_sa AND dm_a(" << wa() - 1 << ")) & dm_a;\n";
    out << "\tdm_bx <= (dm_sb AND dm_b(" << wb() - 1 << ")) & dm_b;\n";
    // In numeric_std the product's length is the sum of its operands' lengths, here p + 2, so
    // dm_full must have exactly that width; VHDL does not adjust it as Verilog would.
    out << "\tdm_full <= STD_LOGIC_VECTOR(ieee.numeric_std.\"*\"(" << s_type << "(dm_ax), " << s_type
        << "(dm_bx)));\n";
    out << "\tdm_p <= dm_full(" << p - 1 << " DOWNTO 0);\n";
    for (const STAGE &s : stages(true)) {
        if (s.clock < 0) {
            out << "\t" << s.name << " <= " << s.d << ";\n";
            continue;
        }
        const std::string zero = s.width > 0 ? "(OTHERS => '0')" : "'0'";
        const std::string c = "dm_clk(" + std::to_string(s.clock) + ")";
        const std::string e = "dm_ena(" + std::to_string(s.clock) + ")";
        std::string d = s.d;
        // The sensitivity list holds just the clock and the clear. The enable and the data are
        // read only at a rising edge, so they need no entry.
        if (s.clear >= 0) {
            const std::string r = "dm_clr(" + std::to_string(s.clear) + ")";
            out << "\tPROCESS (" << c << ", " << r << ")\n\tBEGIN\n\t\tIF (" << r << " = '1') THEN\n\t\t\t" << s.name
                << " <= " << zero << ";\n\t\tELSIF rising_edge(" << c << ") THEN\n";
        } else {
            out << "\tPROCESS (" << c << ")\n\tBEGIN\n\t\tIF rising_edge(" << c << ") THEN\n";
        }
        // Both forms above leave one outer IF open, so this common ending closes either of them.
        // The enable test sits inside the clock branch, which keeps it from blocking the clear.
        out << "\t\t\tIF (" << e << " = '1') THEN\n\t\t\t\t" << s.name << " <= " << d
            << ";\n\t\t\tEND IF;\n\t\tEND IF;\n\tEND PROCESS;\n";
    }
    // Must name the last stage that stages() created: dm_x3 for a latency of 3, dm_o for 0.
    const std::string last = latency() > 0 ? "dm_x" + std::to_string(latency()) : "dm_o";
    if (result.is_used())
        out << "\t" << name_of(result) << " <= " << last << ";\n";
    if (scanouta.is_used())
        out << "\t" << name_of(scanouta) << " <= dm_a;\n";
    if (scanoutb.is_used())
        out << "\t" << name_of(scanoutb) << " <= dm_b;\n";
}
