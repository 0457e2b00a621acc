// Multiply-add: parameters, ports, version and the module text in Verilog,
// VHDL and MHDL.
#include "tzl_mrvmult_add.h"

#include "nbl_post_error.h"
#include "tzl_hdl_stages.h"

namespace {

// The constructor picks defaults by position in these lists, so reordering one changes the
// defaults: position 1 here is CLOCK0, and position 0 of the clear list is ACLR0.
const char *const REGISTER_CHOICES = "UNREGISTERED|CLOCK0|CLOCK1|CLOCK2|CLOCK3";
const char *const CLEAR_CHOICES = "ACLR0|ACLR1|ACLR2|ACLR3|NONE|UNUSED";
const char *const PORT_USAGE_CHOICES = "PORT_USED|PORT_UNUSED|PORT_CONNECTIVITY";
// Limits each of WIDTH_A, WIDTH_B and WIDTH_RESULT, not the internal width, which can reach 1024 +
// 1024 + 1 = 2049.
constexpr int MAX_WIDTH = 1024;

std::string name_of(NBL_PORT &port) { return port.get_source_name(false); }

// The index k of "CLOCKk" / "ACLRk", or -1 for any other value.
int selector_index(NBL_PARAMETER_STRING &parameter, const char *stem)
{
    std::string value = parameter.get_value(true);
    std::string prefix = stem;
    // The length is tested first, so an empty value returns before back() is reached. "CLOCK2"
    // passes with the stem "CLOCK" and gives 2; "UNREGISTERED", "NONE" and "UNUSED" fail on length
    // and give -1, which callers read as no register or no clear.
    if (value.size() != prefix.size() + 1 || !nbl_equal_nocase(value.substr(0, prefix.size()), prefix))
        return -1;
    char digit = value.back();
    return digit >= '0' && digit <= '3' ? digit - '0' : -1;
}

// The comparison ignores case, and any value other than SIGNED counts as unsigned.
bool is_signed(NBL_PARAMETER_STRING &representation)
{
    return nbl_equal_nocase(representation.get_value(true), "SIGNED");
}

}  // namespace

// The library's own entry is overwritten on a repeated call, while an existing framework entry is
// kept, so several libraries can fill the same map.
void get_tzl_mrvmult_add_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_mrvmult_add"] = TZL_MRVMULT_ADD_BUILD_STAMP;
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

// WIDTH_A, WIDTH_B and WIDTH_RESULT start at -1, which the range check in rtl_body refuses, so a
// user has to set them. Left at their defaults, the registers all use clock0 and aclr0, giving
// three levels: operands, product and sum.
TZL_MRVMULT_ADD::TZL_MRVMULT_ADD(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvmult_add", parameters, count),
      WIDTH_A(this, "WIDTH_A", -1),
      WIDTH_B(this, "WIDTH_B", -1),
      WIDTH_C(this, "WIDTH_C", 22),
      WIDTH_RESULT(this, "WIDTH_RESULT", -1),
      NUMBER_OF_MULTIPLIERS(this, "NUMBER_OF_MULTIPLIERS", 1),
      REPRESENTATION_A(this, "REPRESENTATION_A", "UNSIGNED|SIGNED", 0),
      REPRESENTATION_B(this, "REPRESENTATION_B", "UNSIGNED|SIGNED", 0),
      port_signa(this, "port_signa", PORT_USAGE_CHOICES, 2),
      port_signb(this, "port_signb", PORT_USAGE_CHOICES, 2),
      port_addnsub1(this, "port_addnsub1", PORT_USAGE_CHOICES, 2),
      INPUT_REGISTER_A0(this, "INPUT_REGISTER_A0", REGISTER_CHOICES, 1),
      INPUT_ACLR_A0(this, "INPUT_ACLR_A0", CLEAR_CHOICES, 0),
      INPUT_REGISTER_A1(this, "INPUT_REGISTER_A1", REGISTER_CHOICES, 1),
      INPUT_ACLR_A1(this, "INPUT_ACLR_A1", CLEAR_CHOICES, 0),
      INPUT_REGISTER_B0(this, "INPUT_REGISTER_B0", REGISTER_CHOICES, 1),
      INPUT_ACLR_B0(this, "INPUT_ACLR_B0", CLEAR_CHOICES, 0),
      INPUT_REGISTER_B1(this, "INPUT_REGISTER_B1", REGISTER_CHOICES, 1),
      INPUT_ACLR_B1(this, "INPUT_ACLR_B1", CLEAR_CHOICES, 0),
      INPUT_SOURCE_A0(this, "INPUT_SOURCE_A0", "DATAA", 0),
      INPUT_SOURCE_B0(this, "INPUT_SOURCE_B0", "DATAB", 0),
      MULTIPLIER_REGISTER0(this, "MULTIPLIER_REGISTER0", REGISTER_CHOICES, 1),
      MULTIPLIER_ACLR0(this, "MULTIPLIER_ACLR0", CLEAR_CHOICES, 0),
      MULTIPLIER_REGISTER1(this, "MULTIPLIER_REGISTER1", REGISTER_CHOICES, 1),
      MULTIPLIER_ACLR1(this, "MULTIPLIER_ACLR1", CLEAR_CHOICES, 0),
      MULTIPLIER1_DIRECTION(this, "MULTIPLIER1_DIRECTION", "ADD|SUB", 0),
      OUTPUT_REGISTER(this, "OUTPUT_REGISTER", REGISTER_CHOICES, 1),
      OUTPUT_ACLR(this, "OUTPUT_ACLR", CLEAR_CHOICES, 0),
      DEDICATED_MULTIPLIER_CIRCUITRY(this, "DEDICATED_MULTIPLIER_CIRCUITRY", "AUTO|YES|NO", 0),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      dataa(this, "dataa", "WIDTH_A", "NUMBER_OF_MULTIPLIERS"),
      datab(this, "datab", "WIDTH_B", "NUMBER_OF_MULTIPLIERS"),
      clock0(this, "clock0"), clock1(this, "clock1"), clock2(this, "clock2"), clock3(this, "clock3"),
      ena0(this, "ena0"), ena1(this, "ena1"), ena2(this, "ena2"), ena3(this, "ena3"),
      aclr0(this, "aclr0"), aclr1(this, "aclr1"), aclr2(this, "aclr2"), aclr3(this, "aclr3"),
      result(this, "result", "WIDTH_RESULT")
{
    set_instance_basename("mrvmult_add");
    DEVICE_FAMILY.set_as_inherit_only();
    // These defaults match what the writers do for an unconnected port: data reads as zero, a high
    // enable lets the registers load, and a low clear leaves them alone because the clears are
    // active high.
    dataa.set_default_port_value(0);
    datab.set_default_port_value(0);
    for (NBL_PORT_INPUT *clock : {&clock0, &clock1, &clock2, &clock3})
        clock->set_default_port_value(0);
    for (NBL_PORT_INPUT *ena : {&ena0, &ena1, &ena2, &ena3})
        ena->set_default_port_value(1);
    for (NBL_PORT_INPUT *aclr : {&aclr0, &aclr1, &aclr2, &aclr3})
        aclr->set_default_port_value(0);
}

TZL_MRVMULT_ADD::~TZL_MRVMULT_ADD() = default;

// The new object starts from the constructor's defaults; no parameter value is carried over here.
// The pointer is not kept either, so the copy is reachable only through the parent it was given.
void TZL_MRVMULT_ADD::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVMULT_ADD *copy = new TZL_MRVMULT_ADD(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVMULT_ADD::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvmult_add_version(versions); }

int TZL_MRVMULT_ADD::multipliers() { return NUMBER_OF_MULTIPLIERS.get_value(true); }

// The width in which products and sum are computed. A product needs at most wa + wb bits and
// adding or subtracting two needs one more: 9 and 7 give 17. A wider result raises it, so that
// signs are extended far enough: 6, 5 and a result of 20 give 20. The value always exceeds both
// operand widths, so the writers never produce an empty extension, and it is never below
// WIDTH_RESULT, so the final slice exists.
int TZL_MRVMULT_ADD::full_width()
{
    int full = WIDTH_A.get_value(true) + WIDTH_B.get_value(true) + 1;
    int r = WIDTH_RESULT.get_value(true);
    return r > full ? r : full;
}

// The index must be from 0 to 3. Callers have to rule out the -1 of an unregistered stage first,
// since nothing is checked here.
NBL_PORT_INPUT &TZL_MRVMULT_ADD::clock_port(int index)
{
    NBL_PORT_INPUT *ports[] = {&clock0, &clock1, &clock2, &clock3};
    return *ports[index];
}

// Takes the index of the clock, as enables have no selector of their own: a register on clock2 is
// enabled by ena2.
NBL_PORT_INPUT &TZL_MRVMULT_ADD::ena_port(int index)
{
    NBL_PORT_INPUT *ports[] = {&ena0, &ena1, &ena2, &ena3};
    return *ports[index];
}

// The clear is selected independently of the clock, so its index can differ, and it can be -1 even
// for a registered stage.
NBL_PORT_INPUT &TZL_MRVMULT_ADD::aclr_port(int index)
{
    NBL_PORT_INPUT *ports[] = {&aclr0, &aclr1, &aclr2, &aclr3};
    return *ports[index];
}

// Builds the one list that the checks and all three writers walk, so names, widths and register
// choices agree between them. Two multipliers give mra_a0, mra_b0, mra_p0, mra_a1, mra_b1, mra_p1,
// mra_s. The writers decode the names: character 4 is the kind and character 5 the multiplier. The
// order puts a stage after those it reads, so Verilog names are declared before use.
std::vector<TZL_MRVMULT_ADD::STAGE> TZL_MRVMULT_ADD::stages()
{
    // Each table has one row per multiplier, so a count above 2 would index past the end. rtl_body
    // therefore checks the count before it first calls this method.
    NBL_PARAMETER_STRING *input_a[][2] = {{&INPUT_REGISTER_A0, &INPUT_ACLR_A0}, {&INPUT_REGISTER_A1, &INPUT_ACLR_A1}};
    NBL_PARAMETER_STRING *input_b[][2] = {{&INPUT_REGISTER_B0, &INPUT_ACLR_B0}, {&INPUT_REGISTER_B1, &INPUT_ACLR_B1}};
    NBL_PARAMETER_STRING *product[][2] = {{&MULTIPLIER_REGISTER0, &MULTIPLIER_ACLR0},
                                          {&MULTIPLIER_REGISTER1, &MULTIPLIER_ACLR1}};
    auto stage = [](const std::string &name, int width, NBL_PARAMETER_STRING *selectors[2]) {
        int clock = selector_index(*selectors[0], "CLOCK");
        // A stage without a clock is a plain connection, so its clear selector is ignored and
        // recorded as -1.
        return STAGE{name, width, clock, clock < 0 ? -1 : selector_index(*selectors[1], "ACLR")};
    };
    std::vector<STAGE> all;
    int f = full_width();
    for (int i = 0; i < multipliers(); ++i) {
        std::string k = std::to_string(i);
        all.push_back(stage("mra_a" + k, WIDTH_A.get_value(true), input_a[i]));
        all.push_back(stage("mra_b" + k, WIDTH_B.get_value(true), input_b[i]));
        all.push_back(stage("mra_p" + k, f, product[i]));
    }
    NBL_PARAMETER_STRING *output[2] = {&OUTPUT_REGISTER, &OUTPUT_ACLR};
    // The sum keeps the full width even when the result is narrower; the cut to WIDTH_RESULT comes
    // only at the output port.
    all.push_back(stage("mra_s", f, output));
    return all;
}

void TZL_MRVMULT_ADD::rtl_body(std::ostream &out)
{
    made_port_connection(result.get_name());
    auto error = [&](const char *literal, auto... args) {
        // The throw ends the generation at the first failed check, so one message is posted and
        // later checks can rely on the earlier ones.
        nbl_post_error(*this, literal, args...);
        throw false;
    };
    struct WIDTH {
        const char *name;
        int value;
    };
    for (const WIDTH &w : {WIDTH{"WIDTH_A", WIDTH_A.get_value(true)}, WIDTH{"WIDTH_B", WIDTH_B.get_value(true)},
                           WIDTH{"WIDTH_RESULT", WIDTH_RESULT.get_value(true)}})
        if (w.value < 1 || w.value > MAX_WIDTH)
            error("Value of %1!s! parameter must be from 1 to %2!d!/ETZL_MRVMULT_ADD_WIDTH_OUT_OF_RANGE", w.name,
                  MAX_WIDTH);
    if (multipliers() < 1 || multipliers() > 2)
        error("Value of NUMBER_OF_MULTIPLIERS parameter must be 1 or 2/ETZL_MRVMULT_ADD_NUMBER_OF_MULTIPLIERS");
    // Unregistered stages need no clock and are passed over. The check must come before any text
    // is written, because the writers name the clock port without testing that it is used.
    for (const STAGE &s : stages())
        if (s.clock >= 0 && !clock_port(s.clock).is_used())
            error("The clock%1!d! port must be connected to register %2!s!/ETZL_MRVMULT_ADD_CLOCK_NOT_CONNECTED",
                  s.clock, s.name.c_str());
    // The custom writers have to be selected before dump_hdl, which starts the output.
    set_use_custom_verilog_output();
    set_use_custom_vhdl_output();
    set_use_custom_mhdl_output();
    dump_hdl(out);
}

// ---------------------------------------------------------------------------
// Verilog: every stage a wire or a register of its own; operands extended
// to the full width and multiplied modulo 2 to the full width, which gives
// the same low bits for either representation.

void TZL_MRVMULT_ADD::dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *)
{
    const int wa = WIDTH_A.get_value(true), wb = WIDTH_B.get_value(true), f = full_width();
    // Repeats the sign bit or a zero up to the full width: 9 bits in 17 become {{8{mra_a0[8]}},
    // mra_a0}. A Verilog concatenation is unsigned, so the sign must be copied explicitly. The
    // product is then right modulo 2 to the power 17: -1 times -1 is (2^17 - 1) squared, whose low
    // 17 bits are 1.
    auto extended = [&](const std::string &name, int w, bool with_sign) {
        std::string fill = with_sign ? name + "[" + std::to_string(w - 1) + "]" : "1'b0";
        return "{{" + std::to_string(f - w) + "{" + fill + "}}, " + name + "}";
    };
    // Operand i is bits (i + 1) * w - 1 down to i * w of the port, [17:9] for w = 9 and i = 1. An
    // unconnected port gives a zero constant of the same width.
    auto operand = [&](NBL_PORT &port, int w, int i) {
        if (!port.is_used())
            return std::to_string(w) + "'b0";
        return name_of(port) + "[" + std::to_string((i + 1) * w - 1) + ":" + std::to_string(i * w) + "]";
    };
    for (const STAGE &s : stages()) {
        std::string input;
        // Decodes the name given by stages(). "mra_s" has only five characters, so the length test
        // keeps the digit from being read there and leaves i at 0.
        char kind = s.name[4];
        int i = s.name.size() > 5 ? s.name[5] - '0' : 0;
        std::string k = std::to_string(i);
        if (kind == 'a')
            input = operand(dataa, wa, i);
        else if (kind == 'b')
            input = operand(datab, wb, i);
        else if (kind == 'p')
            input = extended("mra_a" + k, wa, is_signed(REPRESENTATION_A)) + " * " +
                    extended("mra_b" + k, wb, is_signed(REPRESENTATION_B));
        else if (multipliers() == 1)
            input = "mra_p0";
        else
            input = std::string("mra_p0 ") + (nbl_equal_nocase(MULTIPLIER1_DIRECTION.get_value(true), "SUB") ? "-" : "+") +
                    " mra_p1";
        std::string range = "[" + std::to_string(s.width - 1) + ":0]";
        // The _d name carries the value entering a stage and the plain name the value leaving it.
        // Later stages read the plain name, so they need not know whether it is a register or a
        // wire.
        out << "\twire\t" << range << "\t" << s.name << "_d;\n";
        out << "\tassign " << s.name << "_d = " << input << ";\n";
        if (s.clock < 0) {
            out << "\twire\t" << range << "\t" << s.name << ";\n";
            out << "\tassign " << s.name << " = " << s.name << "_d;\n";
            continue;
        }
        NBL_PORT_INPUT &ena = ena_port(s.clock);
        // A selected clear whose port is not connected is dropped, leaving a register without a
        // clear.
        bool clear = s.clear >= 0 && aclr_port(s.clear).is_used();
        out << "\treg\t" << range << "\t" << s.name << ";\n";
        tzl_write_verilog_power_up(out, {s.name});
        out << "\talways @(posedge " << name_of(clock_port(s.clock));
        if (clear)
            out << " or posedge " << name_of(aclr_port(s.clear));
        out << ")\n";
        // The clear is tested before the enable and stands in the sensitivity list, so it acts
        // without a clock edge and even while the enable is low. For mra_s at 17 bits the text
        // reads: if (aclr0) mra_s <= {17{1'b0}}; else if (ena0) mra_s <= mra_s_d;
        if (clear)
            out << "\t\tif (" << name_of(aclr_port(s.clear)) << ") " << s.name << " <= {" << s.width
                << "{1'b0}};\n\t\telse ";
        else
            out << "\t\t";
        if (ena.is_used())
            out << "if (" << name_of(ena) << ") ";
        out << s.name << " <= " << s.name << "_d;\n";
    }
    // Keeps the low WIDTH_RESULT bits, so a sum too large for the result wraps: 17 bits into 10
    // drops the upper 7 without saturation.
    if (result.is_used())
        out << "\tassign " << name_of(result) << " = mra_s[" << WIDTH_RESULT.get_value(true) - 1 << ":0];\n";
}

// ---------------------------------------------------------------------------
// VHDL: the same, through the arithmetic of numeric_std, named in full so
// that the file needs no use clause of its own.

void TZL_MRVMULT_ADD::dump_vhdl_custom_wires(std::ostream &out)
{
    // The signals declared here are those that dump_vhdl_custom_output assigns, so both methods
    // must use the same names and widths. They agree because both take them from stages() and
    // full_width().
    const int f = full_width();
    auto vector = [](int w) { return "STD_LOGIC_VECTOR(" + std::to_string(w - 1) + " DOWNTO 0);\n"; };
    for (const STAGE &s : stages()) {
        if (s.clock < 0) {
            out << "\t SIGNAL\t" << s.name << "_d, " << s.name << "\t:\t" << vector(s.width);
            continue;
        }
        out << "\t SIGNAL\t" << s.name << "_d\t:\t" << vector(s.width);
        const std::string declared = vector(s.width);
        // The last two characters, the semicolon and the newline, are cut off so that the power-up
        // text can follow the type; that text must then end the declaration itself.
        out << "\t SIGNAL\t" << s.name << "\t:\t" << declared.substr(0, declared.size() - 2) << tzl_vhdl_power_up(true);
    }
    for (int i = 0; i < multipliers(); ++i) {
        std::string k = std::to_string(i);
        out << "\t SIGNAL\tmra_xa" << k << ", mra_xb" << k << "\t:\t" << vector(f);
        // The numeric_std multiplication returns as many bits as both operands together, so 17-bit
        // operands need a 34-bit signal. Assigning the product straight to the 17-bit stage input
        // would be a length mismatch.
        out << "\t SIGNAL\tmra_m" << k << "\t:\t" << vector(2 * f);
    }
}

void TZL_MRVMULT_ADD::dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *level)
{
    // When another generator is the one being written, only an instance of this entity belongs in
    // its text; the body below goes into this module's own text.
    if (level != this) {
        dump_vhdl_entity_instance(out, level);
        return;
    }
    const int wa = WIDTH_A.get_value(true), wb = WIDTH_B.get_value(true), f = full_width();
    auto unsigned_of = [](const std::string &name) { return "ieee.numeric_std.UNSIGNED(" + name + ")"; };
    auto operand = [&](NBL_PORT &port, int w, int i) {
        if (!port.is_used())
            return std::string("(OTHERS => '0')");
        return name_of(port) + "(" + std::to_string((i + 1) * w - 1) + " DOWNTO " + std::to_string(i * w) + ")";
    };
    // Fills the target in two assignments: the source into the low w bits, then the sign bit or
    // zero into the rest. For 9 bits in 17 the ranges are 8 DOWNTO 0 and 16 DOWNTO 9, which
    // together drive each bit once.
    auto extend = [&](const std::string &target, const std::string &source, int w, bool with_sign) {
        out << "\t" << target << "(" << w - 1 << " DOWNTO 0) <= " << source << ";\n";
        out << "\t" << target << "(" << f - 1 << " DOWNTO " << w << ") <= (OTHERS => "
            << (with_sign ? source + "(" + std::to_string(w - 1) + ")" : "'0'") << ");\n";
    };
    for (const STAGE &s : stages()) {
        char kind = s.name[4];
        int i = s.name.size() > 5 ? s.name[5] - '0' : 0;
        std::string k = std::to_string(i);
        if (kind == 'a') {
            out << "\t" << s.name << "_d <= " << operand(dataa, wa, i) << ";\n";
        } else if (kind == 'b') {
            out << "\t" << s.name << "_d <= " << operand(datab, wb, i) << ";\n";
        } else if (kind == 'p') {
            extend("mra_xa" + k, "mra_a" + k, wa, is_signed(REPRESENTATION_A));
            extend("mra_xb" + k, "mra_b" + k, wb, is_signed(REPRESENTATION_B));
            // The operator is called by its quoted name in function form, which is how a fully
            // qualified operator is written. Unsigned multiplication serves signed operands too,
            // since they are already extended and only the low bits of the product are kept below.
            out << "\tmra_m" << k << " <= STD_LOGIC_VECTOR(ieee.numeric_std.\"*\"(" << unsigned_of("mra_xa" + k)
                << ", " << unsigned_of("mra_xb" + k) << "));\n";
            out << "\t" << s.name << "_d <= mra_m" << k << "(" << f - 1 << " DOWNTO 0);\n";
        } else if (multipliers() == 1) {
            out << "\tmra_s_d <= mra_p0;\n";
        } else {
            const char *op = nbl_equal_nocase(MULTIPLIER1_DIRECTION.get_value(true), "SUB") ? "\"-\"" : "\"+\"";
            out << "\tmra_s_d <= STD_LOGIC_VECTOR(ieee.numeric_std." << op << "(" << unsigned_of("mra_p0") << ", "
                << unsigned_of("mra_p1") << "));\n";
        }
        if (s.clock < 0) {
            out << "\t" << s.name << " <= " << s.name << "_d;\n";
            continue;
        }
        std::string clock = name_of(clock_port(s.clock));
        bool clear = s.clear >= 0 && aclr_port(s.clear).is_used();
        NBL_PORT_INPUT &ena = ena_port(s.clock);
        // The clear joins the clock in the sensitivity list because it acts at once; the enable is
        // read only at a rising edge and is left out.
        out << "\tPROCESS (" << clock << (clear ? ", " + name_of(aclr_port(s.clear)) : "") << ")\n\tBEGIN\n";
        if (clear) {
            out << "\t\tIF (" << name_of(aclr_port(s.clear)) << " = '1') THEN\n";
            out << "\t\t\t" << s.name << " <= (OTHERS => '0');\n";
            out << "\t\tELSIF rising_edge(" << clock << ") THEN\n";
        } else {
            out << "\t\tIF rising_edge(" << clock << ") THEN\n";
        }
        // The enable sits inside the clocked branch, so it can hold the register but cannot block
        // the clear.
        if (ena.is_used())
            out << "\t\t\tIF (" << name_of(ena) << " = '1') THEN\n\t\t\t\t" << s.name << " <= " << s.name
                << "_d;\n\t\t\tEND IF;\n";
        else
            out << "\t\t\t" << s.name << " <= " << s.name << "_d;\n";
        out << "\t\tEND IF;\n\tEND PROCESS;\n";
    }
    if (result.is_used())
        out << "\t" << name_of(result) << " <= mra_s(" << WIDTH_RESULT.get_value(true) - 1 << " DOWNTO 0);\n";
}

// ---------------------------------------------------------------------------
// MHDL: nodes, and registers of DFFE primitives.

bool TZL_MRVMULT_ADD::dump_mhdl_custom_wires(std::ostream &out, bool header_written)
{
    const int f = full_width();
    // The VARIABLE heading may appear once, so it is written only when the caller has not done so.
    // Returning true reports that it is now there.
    if (!header_written)
        out << "VARIABLE\n";
    for (const STAGE &s : stages()) {
        out << "\t" << s.name << "_d[" << s.width - 1 << "..0]\t:\tNODE;\n";
        // The choice between NODE and DFFE must follow the same clock test as the value helper in
        // dump_mhdl_custom_output, which adds .q for registers only.
        out << "\t" << s.name << "[" << s.width - 1 << "..0]\t:\t" << (s.clock < 0 ? "NODE" : "DFFE") << ";\n";
    }
    for (int i = 0; i < multipliers(); ++i) {
        out << "\tmra_xa" << i << "[" << f - 1 << "..0]\t:\tNODE;\n";
        out << "\tmra_xb" << i << "[" << f - 1 << "..0]\t:\tNODE;\n";
    }
    return true;
}

void TZL_MRVMULT_ADD::dump_mhdl_custom_output(std::ostream &out, NBL_GENERATOR *)
{
    const int wa = WIDTH_A.get_value(true), wb = WIDTH_B.get_value(true), f = full_width();
    const std::vector<STAGE> all = stages();
    // The value after a stage, whole or in bits high..low: a node's bits or
    // a register's outputs.
    auto value = [&](const std::string &name, const std::string &bits) {
        // Empty bits select the whole group. With mra_b0 registered, bit 6 gives mra_b0[6].q and
        // empty bits give mra_b0[].q; unregistered, the .q is left off because a node has no such
        // output.
        for (const STAGE &s : all)
            if (s.name == name && s.clock >= 0)
                return name + "[" + bits + "].q";
        return name + "[" + bits + "]";
    };
    auto operand = [&](NBL_PORT &port, int w, int i) {
        if (!port.is_used())
            return "B\"" + std::string(static_cast<size_t>(w), '0') + "\"";
        return name_of(port) + "[" + std::to_string((i + 1) * w - 1) + ".." + std::to_string(i * w) + "]";
    };
    auto extend = [&](const std::string &target, const std::string &source, int w, bool with_sign) {
        out << "\t" << target << "[] = (";
        std::string fill = with_sign ? value(source, std::to_string(w - 1)) : "GND";
        // The group is listed from the most significant bit, so the fill comes first: a 7-bit
        // operand in 17 bits gets ten copies of its sign bit or of GND, then the operand itself.
        for (int i = w; i < f; ++i)
            out << fill << ", ";
        out << value(source, "") << ");\n";
    };
    for (const STAGE &s : all) {
        char kind = s.name[4];
        int i = s.name.size() > 5 ? s.name[5] - '0' : 0;
        std::string k = std::to_string(i);
        if (kind == 'a') {
            out << "\t" << s.name << "_d[] = " << operand(dataa, wa, i) << ";\n";
        } else if (kind == 'b') {
            out << "\t" << s.name << "_d[] = " << operand(datab, wb, i) << ";\n";
        } else if (kind == 'p') {
            extend("mra_xa" + k, "mra_a" + k, wa, is_signed(REPRESENTATION_A));
            extend("mra_xb" + k, "mra_b" + k, wb, is_signed(REPRESENTATION_B));
            out << "\t" << s.name << "_d[] = mra_xa" << k << "[] * mra_xb" << k << "[];\n";
        } else if (multipliers() == 1) {
            out << "\tmra_s_d[] = " << value("mra_p0", "") << ";\n";
        } else {
            const char *op = nbl_equal_nocase(MULTIPLIER1_DIRECTION.get_value(true), "SUB") ? " - " : " + ";
            out << "\tmra_s_d[] = " << value("mra_p0", "") << op << value("mra_p1", "") << ";\n";
        }
        if (s.clock < 0) {
            out << "\t" << s.name << "[] = " << s.name << "_d[];\n";
            continue;
        }
        out << "\t" << s.name << "[].clk = " << name_of(clock_port(s.clock)) << ";\n";
        // The clrn input is active low while the port is active high, hence the inversion. Without
        // a connected clear or enable the line is simply not written.
        if (s.clear >= 0 && aclr_port(s.clear).is_used())
            out << "\t" << s.name << "[].clrn = !" << name_of(aclr_port(s.clear)) << ";\n";
        if (ena_port(s.clock).is_used())
            out << "\t" << s.name << "[].ena = " << name_of(ena_port(s.clock)) << ";\n";
        out << "\t" << s.name << "[].d = " << s.name << "_d[];\n";
    }
    // As in the other languages the low bits of the sum are taken, here through the value helper
    // so that a registered sum is read from its .q outputs.
    if (result.is_used())
        out << "\t" << name_of(result) << "[] = " << value("mra_s", std::to_string(WIDTH_RESULT.get_value(true) - 1) + "..0")
            << ";\n";
}
