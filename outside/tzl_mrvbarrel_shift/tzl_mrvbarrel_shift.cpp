// Barrel shifter: parameters, ports, version, the module text in the three
// languages and the simulation model.
//
// The module shifts in log2 levels: level k moves the word by 2^k places
// when distance bit k is set. The register stages follow the last level,
// or, with REGISTER_INPUT "YES", the first one precedes the first level.
#include "tzl_mrvbarrel_shift.h"

#include "mlib_integer.h"
#include "nbl_post_error.h"
#include "nbl_simulator.h"
#include "tzl_hdl_module_text.h"
#include "tzl_hdl_stages.h"

namespace {

using tzl_hdl::name_of;
using tzl_hdl::zeros;

// Level 0 is the unshifted word and level k + 1 is the word after distance bit k has been applied,
// so a d-bit distance needs levels 0 to d.
std::string level(int k) { return "bshift_l" + std::to_string(k); }

// The number is the stage's position in the pipeline. With an input stage position 0 belongs to
// the input registers, and these names start at 1.
std::string stage(int k) { return "bshift_pipe" + std::to_string(k); }

// The number of places that level k shifts, or -1 when that is the width or
// more (the level then clears the word).
int places(int k, int width)
{
    // The test on k comes first because 1 << k would overflow an int from k = 31 on. For a width
    // of 6, level 2 gives 4 places and level 3, at 8 places, gives -1.
    if (k >= 30 || (1 << k) >= width)
        return -1;
    return 1 << k;
}

MLIB_UINTEGER undefined(int width)
{
    MLIB_UINTEGER value(0, static_cast<unsigned>(width));
    value.force_x();
    return value;
}

}  // namespace

void get_tzl_mrvbarrel_shift_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_mrvbarrel_shift"] = TZL_MRVBARREL_SHIFT_BUILD_STAMP;
    // The framework enters its own stamp only if no other generator sharing this map has done so
    // already.
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

// Both widths default to -1, which rtl_body refuses, so a caller has to set them. The port widths
// are given as the names of the parameters that hold them.
TZL_MRVBARREL_SHIFT::TZL_MRVBARREL_SHIFT(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvbarrel_shift", parameters, count),
      WIDTH(this, "WIDTH", -1),
      WIDTHDIST(this, "WIDTHDIST", -1),
      PIPELINE(this, "PIPELINE", 0),
      DIRECTION(this, "DIRECTION", "LEFT|RIGHT|VARIABLE", 0),
      REGISTER_INPUT(this, "REGISTER_INPUT", "NO|YES", 0),
      SHIFTTYPE(this, "SHIFTTYPE", "LOGICAL", 0),
      clock(this, "clock"), clken(this, "clken"), aclr(this, "aclr"), data(this, "data", "WIDTH"),
      distance(this, "distance", "WIDTHDIST"), result(this, "result", "WIDTH"), direction(this, "direction")
{
    set_instance_basename("mrvbarrel_shift");
    // These values stand in for unconnected ports: the registers are always enabled and never
    // cleared, and a variable shifter moves left.
    clock.set_default_port_value(0);
    clken.set_default_port_value(1);
    aclr.set_default_port_value(0);
    direction.set_default_port_value(0);
}

TZL_MRVBARREL_SHIFT::~TZL_MRVBARREL_SHIFT() = default;

void TZL_MRVBARREL_SHIFT::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    // The copy is tied to its parent through the constructor and set_array_parent; no pointer is
    // kept here and nothing here deletes it.
    TZL_MRVBARREL_SHIFT *copy = new TZL_MRVBARREL_SHIFT(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVBARREL_SHIFT::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvbarrel_shift_version(versions); }

int TZL_MRVBARREL_SHIFT::width() { return WIDTH.get_value(true); }

int TZL_MRVBARREL_SHIFT::distance_width() { return WIDTHDIST.get_value(true); }

int TZL_MRVBARREL_SHIFT::pipeline()
{
    // A negative depth counts as 0, so the stage loops and input_stage need no check of their own.
    int p = PIPELINE.get_value(true);
    return p > 0 ? p : 0;
}

// Also true for "VARIABLE", so the writers ask variable() first and use this only for a fixed
// direction.
bool TZL_MRVBARREL_SHIFT::shifts_left() { return !nbl_equal_nocase(DIRECTION.get_value(true), "RIGHT"); }

bool TZL_MRVBARREL_SHIFT::variable() { return nbl_equal_nocase(DIRECTION.get_value(true), "VARIABLE"); }

// Gives the direction bit as the levels read it, in Verilog for 0, VHDL for 1 and MHDL for 2. With
// an input stage it is the registered copy, which in MHDL is read through the flip-flop's q
// output.
std::string TZL_MRVBARREL_SHIFT::direction_bit(int language)
{
    std::string name = input_stage() ? "bshift_dirr" : "bshift_dir";
    if (language == 1)
        return name + "(0)";
    if (language == 2)
        return name + (input_stage() ? "[0].q" : "[0]");
    return name + "[0]";
}

bool TZL_MRVBARREL_SHIFT::input_stage()
{
    // Without a pipeline there is no register to place, so REGISTER_INPUT "YES" then has no
    // effect.
    return pipeline() > 0 && nbl_equal_nocase(REGISTER_INPUT.get_value(true), "YES");
}

// Does not return: the throw leaves rtl_body before any module text is written.
void TZL_MRVBARREL_SHIFT::refuse(const char *literal, int value)
{
    nbl_post_error(*this, literal, value);
    throw false;
}

void TZL_MRVBARREL_SHIFT::rtl_body(std::ostream &out)
{
    // Comes before the checks, so the result port is marked as connected even when the parameters
    // are refused.
    made_port_connection(result.get_name());
    // The hooks write ranges such as width - 1 down to 0 and rely on these checks for both widths
    // being at least 1.
    if (width() < 1)
        refuse("Value of WIDTH parameter must be greater than 0/ETZL_MRVBARREL_SHIFT_WIDTH_GREATER_THAN_ZERO");
    if (distance_width() < 1)
        refuse("Value of WIDTHDIST parameter must be greater than 0"
               "/ETZL_MRVBARREL_SHIFT_WIDTHDIST_GREATER_THAN_ZERO");
    if (!nbl_equal_nocase(SHIFTTYPE.get_value(true), "LOGICAL"))
        refuse("Only the LOGICAL value of the SHIFTTYPE parameter is supported/ETZL_MRVBARREL_SHIFT_SHIFTTYPE");
    if (pipeline() > 0 && !clock.is_used())
        refuse("The clock port must be connected when PIPELINE is %1!d!"
               "/ETZL_MRVBARREL_SHIFT_CLOCK_NOT_CONNECTED",
               pipeline());
    // The custom output must be chosen for all three languages before dump_hdl.
    set_use_custom_verilog_output();
    set_use_custom_vhdl_output();
    set_use_custom_mhdl_output();
    dump_hdl(out);
}

TZL_HDL_CONTROLS TZL_MRVBARREL_SHIFT::controls()
{
    return tzl_hdl::stage_controls(clock, clken, aclr);
}

// Lists the registers as name, width and source, in data order, and sets last to the text that
// drives the result. For a 3-bit distance and a pipeline of 2, bshift_l3 feeds bshift_pipe0, which
// feeds bshift_pipe1, and last names bshift_pipe1. With an input stage bshift_pipe0 drops out and
// the input registers take its place. With no pipeline the list is empty and last is the final
// level.
std::vector<TZL_HDL_STAGE> TZL_MRVBARREL_SHIFT::stages(bool mhdl, std::string &last)
{
    int w = width();
    int p = pipeline();
    int first = input_stage() ? 1 : 0;
    // MHDL writes a whole bus with empty brackets and reads a register through its q output; the
    // other two languages use the bare name.
    std::string group = mhdl ? "[]" : "";
    std::string q = mhdl ? "[].q" : "";
    std::vector<TZL_HDL_STAGE> made;
    if (first) {
        // Distance and direction are registered together with the data; otherwise a word would be
        // shifted by the distance that arrives one clock after it.
        made.push_back({"bshift_din", w, name_of(data) + group});
        made.push_back({"bshift_dist", distance_width(), name_of(distance) + group});
        if (variable())
            made.push_back({"bshift_dirr", 1, "bshift_dir" + group});
    }
    last = level(distance_width()) + group;
    // Starting at 1 after an input stage keeps the total latency at the pipeline depth.
    for (int k = first; k < p; ++k) {
        made.push_back({stage(k), w, last});
        last = stage(k) + q;
    }
    return made;
}

// ---------------------------------------------------------------------------
// Verilog

void TZL_MRVBARREL_SHIFT::dump_verilog_custom_wires(std::ostream &out)
{
    int w = width();
    int d = distance_width();
    // The bound is inclusive: d distance bits need d + 1 words, the last being the fully shifted
    // one.
    for (int k = 0; k <= d; ++k)
        out << "\twire\t[" << w - 1 << ":0]\t" << level(k) << ";\n";
    // These registers and the stages below must be declared for exactly the names that stages()
    // lists, under the same conditions.
    if (input_stage()) {
        out << "\treg\t[" << w - 1 << ":0]\tbshift_din;\n";
        out << "\treg\t[" << d - 1 << ":0]\tbshift_dist;\n";
        if (variable())
            out << "\treg\t[0:0]\tbshift_dirr;\n";
    }
    if (variable())
        out << "\twire\t[0:0]\tbshift_dir;\n";
    for (int k = input_stage() ? 1 : 0; k < pipeline(); ++k)
        out << "\treg\t[" << w - 1 << ":0]\t" << stage(k) << ";\n";
}

// Writes one assign statement with an entry per level, then the registers, then the result. Each
// level chooses between its moved word and the word of the level before.
void TZL_MRVBARREL_SHIFT::dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *)
{
    int w = width();
    int d = distance_width();
    bool in = input_stage();
    std::string dist = in ? "bshift_dist" : name_of(distance);
    out << "\tassign\n\t\t" << level(0) << " = " << (in ? "bshift_din" : name_of(data));
    // An unconnected direction becomes a constant 0, which means left, as its default port value
    // does.
    if (variable())
        out << ",\n\t\tbshift_dir = " << (direction.is_used() ? name_of(direction) : "1'b0");
    for (int k = 0; k < d; ++k) {
        int s = places(k, w);
        std::string moved;
        std::string left, right;
        // A level that clears the word gets no slices, since their bounds would lie outside it.
        // For 8 bits, level 1 moves 2 places: left is {bshift_l1[5:0], 2'b00} and right is {2'b00,
        // bshift_l1[7:2]}.
        if (s >= 0) {
            left = "{" + level(k) + "[" + std::to_string(w - 1 - s) + ":0], " + std::to_string(s) + "'b" + zeros(s) +
                   "}";
            right = "{" + std::to_string(s) + "'b" + zeros(s) + ", " + level(k) + "[" + std::to_string(w - 1) + ":" +
                    std::to_string(s) + "]}";
        }
        // Tested before the direction because a move of the width or more leaves zeros either way.
        if (s < 0)
            moved = std::to_string(w) + "'b" + zeros(w);
        else if (variable())
            moved = "(" + direction_bit(0) + " ? " + right + " : " + left + ")";
        else
            moved = shifts_left() ? left : right;
        out << ",\n\t\t" << level(k + 1) << " = " << dist << "[" << k << "] ? " << moved << " : " << level(k);
    }
    out << ";\n";
    std::string last;
    // The call to stages() fills last, so it has to come before the result assignment.
    tzl_write_verilog_stages(out, controls(), stages(false, last));
    if (result.is_used())
        out << "\tassign\n\t\t" << name_of(result) << " = " << last << ";\n";
}

// ---------------------------------------------------------------------------
// VHDL

void TZL_MRVBARREL_SHIFT::dump_vhdl_custom_wires(std::ostream &out)
{
    int w = width();
    int d = distance_width();
    for (int k = 0; k <= d; ++k)
        out << "\t SIGNAL\t" << level(k) << "\t:\tSTD_LOGIC_VECTOR(" << w - 1 << " DOWNTO 0);\n";
    if (input_stage()) {
        out << "\t SIGNAL\tbshift_din\t:\tSTD_LOGIC_VECTOR(" << w - 1 << " DOWNTO 0);\n";
        out << "\t SIGNAL\tbshift_dist\t:\tSTD_LOGIC_VECTOR(" << d - 1 << " DOWNTO 0);\n";
        if (variable())
            out << "\t SIGNAL\tbshift_dirr\t:\tSTD_LOGIC_VECTOR(0 DOWNTO 0);\n";
    }
    if (variable())
        out << "\t SIGNAL\tbshift_dir\t:\tSTD_LOGIC_VECTOR(0 DOWNTO 0);\n";
    // The same starting number as in stages(), so that no stage is declared without being driven.
    for (int k = input_stage() ? 1 : 0; k < pipeline(); ++k)
        out << "\t SIGNAL\t" << stage(k) << "\t:\tSTD_LOGIC_VECTOR(" << w - 1 << " DOWNTO 0);\n";
}

void TZL_MRVBARREL_SHIFT::dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer)
{
    // When another generator is writing, only an instance of this entity goes into its text; the
    // body below is for this generator's own file.
    if (writer != this) {
        dump_vhdl_entity_instance(out, writer);
        return;
    }
    int w = width();
    int d = distance_width();
    bool in = input_stage();
    std::string dist = in ? "bshift_dist" : name_of(distance);
    out << "\t" << level(0) << " <= " << (in ? "bshift_din" : name_of(data)) << ";\n";
    // The internal direction is a one-element vector so that it can pass through the stage writer
    // like the other registers; the port itself is a single bit, hence the index on the left side
    // only.
    if (variable())
        out << "\tbshift_dir(0) <= " << (direction.is_used() ? name_of(direction) : "'0'") << ";\n";
    for (int k = 0; k < d; ++k) {
        int s = places(k, w);
        std::string left, right;
        if (s >= 0) {
            left = "(" + level(k) + "(" + std::to_string(w - 1 - s) + " DOWNTO 0) & \"" + zeros(s) + "\")";
            right = "(\"" + zeros(s) + "\" & " + level(k) + "(" + std::to_string(w - 1) + " DOWNTO " +
                    std::to_string(s) + "))";
        }
        std::string bit = dist + "(" + std::to_string(k) + ") = '1'";
        out << "\t" << level(k + 1) << " <= ";
        // The conditions are tried in order. In the variable case the first branch has already
        // taken a set distance bit with direction 0, so the second tests the distance bit alone
        // and still means right. The final ELSE passes the word on unshifted.
        if (s < 0)
            out << "\"" << zeros(w) << "\" WHEN " << bit;
        else if (variable())
            out << left << " WHEN " << bit << " AND " << direction_bit(1) << " = '0' ELSE " << right << " WHEN "
                << bit;
        else
            out << (shifts_left() ? left : right) << " WHEN " << bit;
        out << " ELSE " << level(k) << ";\n";
    }
    std::string last;
    tzl_write_vhdl_stages(out, controls(), stages(false, last));
    if (result.is_used())
        out << "\t" << name_of(result) << " <= " << last << ";\n";
}

// ---------------------------------------------------------------------------
// MHDL

bool TZL_MRVBARREL_SHIFT::dump_mhdl_custom_wires(std::ostream &out, bool header_written)
{
    int w = width();
    int d = distance_width();
    // The VARIABLE keyword may appear once for the section, so it is written only if the caller
    // has not done so. The return value of true reports that the header now stands.
    if (!header_written)
        out << "VARIABLE\n";
    for (int k = 0; k <= d; ++k)
        out << "\t" << level(k) << "[" << w - 1 << "..0]\t:\tNODE;\n";
    if (input_stage()) {
        // Registers are declared as DFFE and plain wires as NODE, which is why only registers are
        // read with .q in the output below.
        out << "\tbshift_din[" << w - 1 << "..0]\t:\tDFFE;\n";
        out << "\tbshift_dist[" << d - 1 << "..0]\t:\tDFFE;\n";
        if (variable())
            out << "\tbshift_dirr[0..0]\t:\tDFFE;\n";
    }
    if (variable())
        out << "\tbshift_dir[0..0]\t:\tNODE;\n";
    for (int k = input_stage() ? 1 : 0; k < pipeline(); ++k)
        out << "\t" << stage(k) << "[" << w - 1 << "..0]\t:\tDFFE;\n";
    return true;
}

void TZL_MRVBARREL_SHIFT::dump_mhdl_custom_output(std::ostream &out, NBL_GENERATOR *)
{
    int w = width();
    int d = distance_width();
    bool in = input_stage();
    std::string dist = in ? "bshift_dist[" : name_of(distance) + "[";
    // The index goes between the two pieces, giving distance[1] from the port or bshift_dist[1].q
    // from the register.
    std::string dist_end = in ? "].q" : "]";
    out << "\t" << level(0) << "[] = " << (in ? "bshift_din[].q" : name_of(data) + "[]") << ";\n";
    if (variable())
        out << "\tbshift_dir[0] = " << (direction.is_used() ? name_of(direction) : "GND") << ";\n";
    for (int k = 0; k < d; ++k) {
        int s = places(k, w);
        std::string left, right;
        if (s >= 0) {
            left = "(" + level(k) + "[" + std::to_string(w - 1 - s) + "..0], B\"" + zeros(s) + "\")";
            right = "(B\"" + zeros(s) + "\", " + level(k) + "[" + std::to_string(w - 1) + ".." + std::to_string(s) +
                    "])";
        }
        std::string bit = dist + std::to_string(k) + dist_end;
        out << "\t" << level(k + 1) << "[] = ";
        // The choice is written as an OR of words, each ANDed with its condition. The conditions
        // exclude each other: distance bit clear, or set with direction 0, or set with direction
        // 1. So exactly one word passes and the OR never mixes two. A clearing level contributes
        // only zeros when its bit is set.
        if (s < 0)
            out << "(B\"" << zeros(w) << "\" & " << bit << ")";
        else if (variable())
            out << "(" << left << " & " << bit << " & !" << direction_bit(2) << ") # (" << right << " & " << bit
                << " & " << direction_bit(2) << ")";
        else
            out << "(" << (shifts_left() ? left : right) << " & " << bit << ")";
        out << " # (" << level(k) << "[] & !" << bit << ");\n";
    }
    std::string last;
    // Asks for the MHDL spelling of the sources, so last already carries its brackets, and .q when
    // it is a register.
    tzl_write_mhdl_stages(out, controls(), stages(true, last));
    if (result.is_used())
        out << "\t" << name_of(result) << "[] = " << last << ";\n";
}

// ---------------------------------------------------------------------------
// Simulation model: the value the result settles to while the inputs hold;
// the registers only delay it. An undefined input bit makes it undefined.

bool TZL_MRVBARREL_SHIFT::evaluate_model(NBL_SIMULATOR *simulator)
{
    int w = width();
    int d = distance_width();
    // With a width missing nothing can be computed, and the result is left unset.
    if (w < 1 || d < 1)
        return true;
    MLIB_UINTEGER value = simulator->get_port_value(data.get_name());
    value.bitwidth(static_cast<unsigned>(w));
    MLIB_UINTEGER places_value = simulator->get_port_value(distance.get_name());
    places_value.bitwidth(static_cast<unsigned>(d));
    // Holds for a fixed direction; a variable shifter replaces it just below.
    bool left = shifts_left();
    if (variable()) {
        MLIB_UINTEGER chosen = direction.is_used() ? simulator->get_port_value(direction.get_name()) : MLIB_UINTEGER(0, 1);
        chosen.bitwidth(1);
        // An undefined direction makes the result undefined even for a distance of 0, where both
        // directions would agree.
        if (chosen.has_x()) {
            simulator->set_port_value(result.get_name(), undefined(w));
            return true;
        }
        left = !chosen.bit(0);
    }
    if (value.has_x() || places_value.has_x()) {
        simulator->set_port_value(result.get_name(), undefined(w));
        return true;
    }
    // A distance of the width or more clears the word, whatever its width.
    bool clears = false;
    unsigned count = 0;
    // Adds up the places of the set distance bits instead of moving the word level by level. For a
    // width of 6, distance 6 adds 4 + 2 = 6 places, while distance 8 sets clears through level 3.
    // The added places are distinct powers of two below the width, so count stays under twice the
    // width and cannot grow with a wide distance.
    for (int k = d - 1; k >= 0; --k) {
        if (!places_value.bit(static_cast<unsigned>(k)))
            continue;
        if (places(k, w) < 0)
            clears = true;
        else
            count += static_cast<unsigned>(places(k, w));
    }
    // Both tests are needed: clears catches a single level that is too long, and the comparison
    // catches shorter levels that reach the width together.
    if (clears || count >= static_cast<unsigned>(w))
        value = MLIB_UINTEGER(0, static_cast<unsigned>(w));
    else if (left)
        value <<= count;
    else
        value >>= count;
    // Keeps the result at the width of its port. As an integer 0x2D moved left by 2 is 0xB4, and
    // its low six bits are 0x34.
    value.bitwidth(static_cast<unsigned>(w));
    simulator->set_port_value(result.get_name(), value);
    return true;
}
