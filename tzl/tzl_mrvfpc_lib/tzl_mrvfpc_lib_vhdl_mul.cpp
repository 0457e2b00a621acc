// VHDL base cores that multiply: the fixed-point blocks around the
// device's multiply-add primitive (and a behavioural signed multiplier),
// and the single-precision floating-point multiplier with its output forms.
#include "tzl_mrvfpc_lib_text.h"

#include "pm_strutil.h"

#include <string>
#include <utility>
#include <vector>

namespace mrvfpc_lib {
namespace {

using Settings = MultAddSettings;

// Assembles VHDL source as strings, joining fixed pieces with a few names and widths; nothing is
// kept between calls. The blocks on the primitive start from one name-sorted settings list, adjust
// their own copy, and print it twice, as the component's generics and as the instance's generic
// map, so that both agree. The 54-bit multipliers instantiate other generated entities by name, so
// the port names, widths and register counts written in one function are relied on in another. The
// forms drop low product bits at different points, so their results may differ in the last places.
const char *const PRIMITIVE_CONTEXT =
    "\nLIBRARY ieee;\n"
    "USE ieee.std_logic_1164.all;\n"
    "\n"
    "LIBRARY morvane_pm;\n"
    "USE morvane_pm.all;\n"
    "\n";

// Wraps a value in VHDL string quotes without escaping anything, so the text must not contain a
// double quote itself. The quotes are part of the stored setting: is_number looks for them to pick
// the generic's type, and primitive_instance prints them as they are.
std::string quoted(const std::string &text) { return "\"" + text + "\""; }

}  // namespace

// The primitive's settings as most blocks use them, with the device
// family of the library file.
Settings multadd_settings(const std::string &family)
{
    // The entries stand in ascending name order, which set_multadd depends on when it places a new
    // name. Values are VHDL source text, not C++ numbers. The input, multiplier and output
    // registers are all clocked here, which makes three stages, and the widths describe one
    // unsigned 36 x 36 product of 72 bits; blocks with other needs override these.
    return {{"addnsub_multiplier_aclr1", quoted("ACLR3")},
            {"addnsub_multiplier_pipeline_aclr1", quoted("ACLR3")},
            {"addnsub_multiplier_pipeline_register1", quoted("CLOCK0")},
            {"addnsub_multiplier_register1", quoted("CLOCK0")},
            {"dedicated_multiplier_circuitry", quoted("AUTO")},
            {"input_aclr_a0", quoted("ACLR3")},
            {"input_aclr_b0", quoted("ACLR3")},
            {"input_register_a0", quoted("CLOCK0")},
            {"input_register_b0", quoted("CLOCK0")},
            {"input_source_a0", quoted("DATAA")},
            {"input_source_b0", quoted("DATAB")},
            {"intended_device_family", quoted(family)},
            {"lpm_type", quoted("mrvmult_add")},
            {"multiplier1_direction", quoted("ADD")},
            {"multiplier_aclr0", quoted("ACLR3")},
            {"multiplier_register0", quoted("CLOCK0")},
            {"number_of_multipliers", "1"},
            {"output_aclr", quoted("ACLR3")},
            {"output_register", quoted("CLOCK0")},
            {"port_addnsub1", quoted("PORT_UNUSED")},
            {"port_signa", quoted("PORT_UNUSED")},
            {"port_signb", quoted("PORT_UNUSED")},
            {"representation_a", quoted("UNSIGNED")},
            {"representation_b", quoted("UNSIGNED")},
            {"signed_aclr_a", quoted("ACLR3")},
            {"signed_aclr_b", quoted("ACLR3")},
            {"signed_pipeline_aclr_a", quoted("ACLR3")},
            {"signed_pipeline_aclr_b", quoted("ACLR3")},
            {"signed_pipeline_register_a", quoted("CLOCK0")},
            {"signed_pipeline_register_b", quoted("CLOCK0")},
            {"signed_register_a", quoted("CLOCK0")},
            {"signed_register_b", quoted("CLOCK0")},
            {"width_a", "36"},
            {"width_b", "36"},
            {"width_result", "72"}};
}

// Changes a setting or adds it when the name is missing. Looking for the name first keeps each
// generic single in the list, since VHDL rejects a generic that is declared or mapped twice. The
// list has to be sorted already for a new entry to land in order.
void set_multadd(Settings &settings, const std::string &name, const std::string &value)
{
    for (auto &s : settings)
        if (s.first == name) {
            s.second = value;
            return;
        }
    // Keep the list in name order, as a generated wrapper lists it.
    auto at = settings.begin();
    // Stops at the first entry that is not below the new name. For input_aclr_a1 that is
    // input_aclr_b0, so the new entry goes in right after input_aclr_a0; a name above every entry,
    // such as zero_loopback_aclr in the basic list, is appended at the end.
    while (at != settings.end() && at->first < name)
        ++at;
    settings.insert(at, {name, value});
}

// Takes a setting out of the list, so the generic is neither declared in the component nor mapped
// in the instance. A name that is not there leaves the list unchanged.
void drop_multadd(Settings &settings, const std::string &name)
{
    for (auto at = settings.begin(); at != settings.end(); ++at)
        if (at->first == name) {
            // Erasing invalidates the iterator, so the return must come before the loop could
            // advance it. One erase is enough because set_multadd does not create duplicates.
            settings.erase(at);
            return;
        }
}

// The blocks without a clear: every clear setting unused, and the chain
// and loop-back settings of the wider primitive.
void multadd_free_running(Settings &settings)
{
    // Clears are found by the substring in their name, which covers the input, multiplier, output
    // and signed groups at once. The pass sees just what is in the list at this moment: a clear
    // setting added later keeps the value it is given, which is why multadd_sum_settings writes
    // its extra ones as UNUSED itself.
    for (auto &s : settings)
        if (s.first.find("aclr") != std::string::npos)
            s.second = quoted("UNUSED");
    // Going through set_multadd keeps the order and makes a second call harmless, as existing
    // names are overwritten. Here width_chainin lands between width_b and width_result, and the
    // zero_ names follow at the end.
    for (const auto &s : Settings{{"accumulator", quoted("NO")},
                                  {"chainout_adder", quoted("NO")},
                                  {"chainout_register", quoted("UNREGISTERED")},
                                  {"width_chainin", "1"},
                                  {"zero_chainout_output_aclr", quoted("UNUSED")},
                                  {"zero_chainout_output_register", quoted("CLOCK0")},
                                  {"zero_loopback_aclr", quoted("UNUSED")},
                                  {"zero_loopback_output_aclr", quoted("UNUSED")},
                                  {"zero_loopback_output_register", quoted("CLOCK0")},
                                  {"zero_loopback_pipeline_aclr", quoted("UNUSED")},
                                  {"zero_loopback_pipeline_register", quoted("CLOCK0")},
                                  {"zero_loopback_register", quoted("CLOCK0")}})
        set_multadd(settings, s.first, s.second);
}

namespace {

// Tells a NATURAL generic from a STRING one by the absence of a leading quote. It does not check
// for digits, so names and expressions such as widthaa or widthaa+widthbb count as numbers too,
// which the blocks with generic widths need. An empty value would be declared as a STRING.
bool is_number(const std::string &value) { return !value.empty() && value[0] != '"'; }

// Declares one generic per setting, without defaults, so an instance has to map every one of them.
// Pass lists holding the same names here and to primitive_instance; the values may differ, because
// just the kind of value, number or string, matters for the declaration.
std::string primitive_component(const Settings &settings, bool with_clear)
{
    // The last generic gets no semicolon, as VHDL uses it as a separator and not as a terminator.
    // An empty settings list would leave an empty GENERIC clause, which is not valid VHDL.
    std::string text = "  COMPONENT mrvmult_add\n  GENERIC (\n";
    for (size_t k = 0; k < settings.size(); ++k)
        text += "           " + settings[k].first + " : " +
                (is_number(settings[k].second) ? "NATURAL" : "STRING") + (k + 1 < settings.size() ? ";\n" : "\n");
    // The data ports widen with the number of multipliers. One multiplier with width_a 36 gives 35
    // DOWNTO 0; two with width_a 18 and width_b 36 give 35 DOWNTO 0 for dataa and 71 DOWNTO 0 for
    // datab. The aclr3 port is declared just for blocks that clear, and their port map must then
    // name it.
    return text +
           "          );\n"
           "  PORT (\n"
           "        dataa : IN STD_LOGIC_VECTOR (width_a*number_of_multipliers-1 DOWNTO 0);\n"
           "        datab : IN STD_LOGIC_VECTOR (width_b*number_of_multipliers-1 DOWNTO 0);\n"
           "        clock0 : IN STD_LOGIC;\n" +
           (with_clear ? "        aclr3 : IN STD_LOGIC;\n" : "") +
           "        ena0 : IN STD_LOGIC;\n"
           "        result : OUT STD_LOGIC_VECTOR (width_result-1 DOWNTO 0)\n"
           "       );\n"
           "  END COMPONENT;\n\n";
}

// Prints each setting as name => value with the value copied as it stands, so generics of the
// surrounding entity may appear in it. The port_map argument must already be formatted, with its
// closing newline, as the port_map function returns it.
std::string primitive_instance(const std::string &label, const Settings &settings, const std::string &port_map)
{
    std::string text = "  " + label + " : mrvmult_add\n  GENERIC MAP (\n";
    for (size_t k = 0; k < settings.size(); ++k)
        text += "               " + settings[k].first + " => " + settings[k].second +
                (k + 1 < settings.size() ? ",\n" : "\n");
    return text + "              )\n  PORT MAP (\n" + port_map + "           );\n";
}

// Formats formal and actual names in the given order, with commas between the pairs and none after
// the last. VHDL matches them by name, so the order affects the layout and not the wiring.
std::string port_map(const std::vector<std::pair<std::string, std::string>> &ports)
{
    std::string text;
    for (size_t k = 0; k < ports.size(); ++k)
        text += "            " + ports[k].first + " => " + ports[k].second + (k + 1 < ports.size() ? ",\n" : "\n");
    return text;
}

// fp_mul3s and fp_mul2s: unsigned, the top bits of the product.
std::string unsigned_block(const std::string &entity, bool three, const std::string &family)
{
    // The copy is private to this call, so the changes below do not reach other blocks. The widths
    // become the names of the entity's own generics, which lets each instance choose its size
    // while the VHDL text stays the same.
    Settings s = multadd_settings(family);
    set_multadd(s, "width_a", "widthaa");
    set_multadd(s, "width_b", "widthbb");
    set_multadd(s, "width_result", "widthaa+widthbb");
    // Without the output register two stages remain, the input registers and the multiplier
    // register. The output clear goes along with it, since there is no output register left to
    // clear.
    if (!three) {
        set_multadd(s, "output_register", quoted("UNREGISTERED"));
        drop_multadd(s, "output_aclr");
    }
    // The result slice keeps the top widthcc bits of the product. With the defaults 18, 18 and 36
    // it is 35 DOWNTO 0, the whole product; with widthcc 18 it would be 35 DOWNTO 18. An instance
    // must keep widthcc at or below widthaa+widthbb, or the lower bound falls below zero.
    return std::string(PRIMITIVE_CONTEXT) +
           banner_box("--", "FLOATING POINT CORE LIBRARY", entity == "fp_mul3s" ? "FP_MUL3S.VHD" : "FP_MUL2S.VHD",
                      {"Function: Fixed Point Multiplier",
                       continued_line(std::string("18-36 bit inputs, ") + (three ? "3" : "2") + " pipes")}) +
           "\nENTITY " + entity +
           " IS\nGENERIC (\n         widthaa : positive := 18;\n         widthbb : positive := 18;\n"
           "         widthcc : positive := 36\n        );\nPORT (\n"
           "      sysclk : IN STD_LOGIC;\n      reset : IN STD_LOGIC;\n      enable : IN STD_LOGIC;\n"
           "      dataaa : IN STD_LOGIC_VECTOR (widthaa DOWNTO 1);\n"
           "      databb : IN STD_LOGIC_VECTOR (widthbb DOWNTO 1);\n"
           "      result : OUT STD_LOGIC_VECTOR (widthcc DOWNTO 1)\n     );\nEND " + entity + ";\n\n"
           "ARCHITECTURE SYN OF " + entity + " IS\n\n"
           "  signal sub_wire0 : STD_LOGIC_VECTOR (widthaa+widthbb-1 DOWNTO 0);\n\n" +
           primitive_component(s, true) + "BEGIN\n\n" +
           primitive_instance(three ? "mulone" : "MRVMULT_ADD_component", s,
                              port_map({{"dataa", "dataaa"},
                                        {"datab", "databb"},
                                        {"clock0", "sysclk"},
                                        {"aclr3", "reset"},
                                        {"ena0", "enable"},
                                        {"result", "sub_wire0"}})) +
           "\n  result <= sub_wire0(widthaa+widthbb-1 DOWNTO widthaa+widthbb-widthcc);\n\nEND SYN;\n\n";
}

}  // namespace

// Three clocks from operands to result. vhdl_fp_mul5454_8ms2s uses this entity at 36 x 36 and
// counts on exactly this depth to line its product up with the shorter fp_mul2s products.
std::string vhdl_fp_mul3s(const std::string &family) { return unsigned_block("fp_mul3s", true, family); }

// One clock shorter than fp_mul3s with the same ports and generics. The multiplier that combines
// both puts a carry-save register behind this one, so changing the depth here would add products
// of different operands.
std::string vhdl_fp_mul2s(const std::string &family) { return unsigned_block("fp_mul2s", false, family); }

// Both representations are switched to SIGNED, so the product is a full two's complement value of
// 2*width bits and is wired straight to mulcc with no slice. For width 32 the port is 64 bits
// wide, for width 36 it is 72. The output register stays in, for a depth of three.
std::string vhdl_nfx_mul3236s(const std::string &family)
{
    Settings s = multadd_settings(family);
    set_multadd(s, "width_a", "width");
    set_multadd(s, "width_b", "width");
    set_multadd(s, "width_result", "2*width");
    set_multadd(s, "representation_a", quoted("SIGNED"));
    set_multadd(s, "representation_b", quoted("SIGNED"));
    return std::string(PRIMITIVE_CONTEXT) +
           banner_box("--", COMPILER_TITLE, "NFX_MUL3236S.VHD",
                      {"Function: 3 pipeline stage signed 32 or 36", continued_line("bit multiplier (synthesizable)")}) +
           "\nENTITY nfx_mul3236s IS\nGENERIC (width : positive := 32);\nPORT (\n"
           "      sysclk : IN STD_LOGIC;\n      reset : IN STD_LOGIC;\n      enable : IN STD_LOGIC;\n"
           "      mulaa, mulbb : IN STD_LOGIC_VECTOR (width DOWNTO 1);\n"
           "      mulcc : OUT STD_LOGIC_VECTOR (2*width DOWNTO 1)\n     );\nEND nfx_mul3236s;\n\n"
           "ARCHITECTURE syn OF nfx_mul3236s IS\n\n" +
           primitive_component(s, true) + "BEGIN\n\n" +
           primitive_instance("MRVMULT_ADD_component", s,
                              port_map({{"dataa", "mulaa"},
                                        {"datab", "mulbb"},
                                        {"clock0", "sysclk"},
                                        {"aclr3", "reset"},
                                        {"ena0", "enable"},
                                        {"result", "mulcc"}})) +
           "\nEND syn;\n\n";
}

// Two-stage 18 x 18 block with fixed widths, used for the cross products in nine_multiplier. That
// function carries its own component declaration of this entity, so a change of port name, width
// or default has to be made in both places.
std::string vhdl_nfx_mul18usus(const std::string &family)
{
    Settings s = multadd_settings(family);
    set_multadd(s, "width_a", "18");
    set_multadd(s, "width_b", "18");
    set_multadd(s, "width_result", "36");
    set_multadd(s, "output_register", quoted("UNREGISTERED"));
    drop_multadd(s, "output_aclr");
    // The port defaults let an instance leave the clear and the enable open: aclr3 then rests at
    // '0' and ena0 at '1', meaning never cleared and always enabled.
    return std::string(PRIMITIVE_CONTEXT) +
           banner_box("--", COMPILER_TITLE, "NFX_MUL18USUS.VHD",
                      {"Function: 2 pipeline stage unsigned 18 bit", continued_line("multiplier")}) +
           "\nENTITY nfx_mul18usus IS\nPORT (\n"
           "      aclr3 : IN STD_LOGIC := '0';\n"
           "      clock0 : IN STD_LOGIC := '1';\n"
           "      dataa_0 : IN STD_LOGIC_VECTOR (17 DOWNTO 0) := (OTHERS => '0');\n"
           "      datab_0 : IN STD_LOGIC_VECTOR (17 DOWNTO 0) := (OTHERS => '0');\n"
           "      ena0 : IN STD_LOGIC := '1';\n"
           "      result : OUT STD_LOGIC_VECTOR (35 DOWNTO 0)\n     );\nEND nfx_mul18usus;\n\n"
           "ARCHITECTURE SYN OF nfx_mul18usus IS\n\n" +
           primitive_component(s, true) + "BEGIN\n\n" +
           primitive_instance("MRVMULT_ADD_component", s,
                              port_map({{"dataa", "dataa_0"},
                                        {"datab", "datab_0"},
                                        {"clock0", "clock0"},
                                        {"aclr3", "aclr3"},
                                        {"ena0", "ena0"},
                                        {"result", "result"}})) +
           "\nEND SYN;\n\n";
}

// Keeps the 36 x 36 widths of the basic list and its three clocked stages but has no clear at all:
// the settings are marked unused, the component is built without aclr3, and the entity has no
// reset port. These three belong together, since a port map that named aclr3 would not match the
// component.
std::string vhdl_fp_mul3636us(const std::string &family)
{
    Settings s = multadd_settings(family);
    multadd_free_running(s);
    return std::string(PRIMITIVE_CONTEXT) +
           "ENTITY fp_mul3636us IS\nPORT (\n"
           "      sysclk : IN STD_LOGIC := '1';\n"
           "      enable : IN STD_LOGIC;\n"
           "      aa : IN STD_LOGIC_VECTOR (35 DOWNTO 0) := (OTHERS => '0');\n"
           "      bb : IN STD_LOGIC_VECTOR (35 DOWNTO 0) := (OTHERS => '0');\n"
           "      cc : OUT STD_LOGIC_VECTOR (71 DOWNTO 0)\n     );\nEND fp_mul3636us;\n\n"
           "ARCHITECTURE SYN OF fp_mul3636us IS\n\n" +
           primitive_component(s, false) + "BEGIN\n\n" +
           primitive_instance("MRVMULT_ADD_component", s,
                              port_map({{"dataa", "aa"},
                                        {"datab", "bb"},
                                        {"clock0", "sysclk"},
                                        {"ena0", "enable"},
                                        {"result", "cc"}})) +
           "\nEND SYN;\n\n";
}

// Settings for two products added inside one primitive. Each is 18 x 36, so 54 bits, and their sum
// needs one bit more, hence 55. multiplier1_direction keeps the value ADD from the basic list.
MultAddSettings multadd_sum_settings(const std::string &family)
{
    Settings s = multadd_settings(family);
    multadd_free_running(s);
    set_multadd(s, "width_a", "18");
    set_multadd(s, "width_b", "36");
    set_multadd(s, "width_result", "55");
    set_multadd(s, "number_of_multipliers", "2");
    // These clears belong to the second multiplier and were not in the list when
    // multadd_free_running ran, so they are marked unused by hand. Left out, they would not be
    // declared or mapped at all.
    for (const char *name : {"input_aclr_a1", "input_aclr_b1", "multiplier_aclr1"})
        set_multadd(s, name, quoted("UNUSED"));
    set_multadd(s, "input_register_a1", quoted("CLOCK0"));
    set_multadd(s, "input_register_b1", quoted("CLOCK0"));
    set_multadd(s, "input_source_a1", quoted("DATAA"));
    set_multadd(s, "input_source_b1", quoted("DATAB"));
    set_multadd(s, "multiplier_register1", quoted("CLOCK0"));
    return s;
}

// Computes aaone * bbone + aatwo * bbtwo in three clocks. The primitive takes the operands of its
// multipliers from consecutive slices of one wide port, the first multiplier from the low end.
std::string vhdl_fp_mul3618sum(const std::string &family)
{
    const Settings s = multadd_sum_settings(family);
    // Both concatenations put the operand ending in "one" into the low part, 18 bits of dataa_node
    // and 36 of datab_node. Swapping just one of them would multiply aaone by bbtwo. The two nodes
    // are sized as width times two, matching the port widths that primitive_component prints.
    return std::string(PRIMITIVE_CONTEXT) +
           "ENTITY fp_mul3618sum IS\nPORT (\n"
           "      sysclk : IN STD_LOGIC;\n"
           "      enable : IN STD_LOGIC;\n"
           "      aaone : IN STD_LOGIC_VECTOR (17 DOWNTO 0) := (OTHERS => '0');\n"
           "      aatwo : IN STD_LOGIC_VECTOR (17 DOWNTO 0) := (OTHERS => '0');\n"
           "      bbone : IN STD_LOGIC_VECTOR (35 DOWNTO 0) := (OTHERS => '0');\n"
           "      bbtwo : IN STD_LOGIC_VECTOR (35 DOWNTO 0) := (OTHERS => '0');\n"
           "      cc : OUT STD_LOGIC_VECTOR (54 DOWNTO 0)\n     );\nEND fp_mul3618sum;\n\n"
           "ARCHITECTURE SYN OF fp_mul3618sum IS\n\n"
           "  signal dataa_node : STD_LOGIC_VECTOR (35 DOWNTO 0);\n"
           "  signal datab_node : STD_LOGIC_VECTOR (71 DOWNTO 0);\n\n" +
           primitive_component(s, false) + "BEGIN\n\n"
           "  dataa_node <= aatwo & aaone;\n  datab_node <= bbtwo & bbone;\n\n" +
           primitive_instance("MRVMULT_ADD_component", s,
                              port_map({{"dataa", "dataa_node"},
                                        {"datab", "datab_node"},
                                        {"clock0", "sysclk"},
                                        {"ena0", "enable"},
                                        {"result", "cc"}})) +
           "\nEND SYN;\n\n";
}

namespace {

// A behavioural signed multiplier: operands registered, the product
// registered once (two stages) or twice (three).
std::string behavioural_multiplier(const std::string &entity, const std::vector<std::string> &lines, bool three)
{
    // The assignments in the clocked process read the values from before the edge, so their order
    // in the text does not shorten the pipeline: operands arrive in aaff and bbff on the first
    // enabled clock, the product in mulff on the second, its copy in ccff on the third. The flag
    // just chooses which register drives cc. The product is full width, 2*width bits, so no bits
    // are lost.
    return std::string("\n") + SIGNED_ARITH_CONTEXT + "\n" +
           banner_box("--", COMPILER_TITLE, to_upper_case(entity) + ".VHD", lines) + "\nENTITY " + entity +
           " IS\nGENERIC (width : positive := 32);\nPORT (\n"
           "      sysclk : IN STD_LOGIC;\n      reset : IN STD_LOGIC;\n      enable : IN STD_LOGIC;\n"
           "      aa, bb : IN STD_LOGIC_VECTOR (width DOWNTO 1);\n"
           "      cc : OUT STD_LOGIC_VECTOR (2*width DOWNTO 1)\n     );\nEND " + entity + ";\n\n"
           "ARCHITECTURE rtl OF " + entity + " IS\n\n"
           "  signal aaff, bbff : STD_LOGIC_VECTOR (width DOWNTO 1);\n"
           "  signal mulff, ccff : STD_LOGIC_VECTOR (2*width DOWNTO 1);\n\n"
           "BEGIN\n\n"
           "  pma: PROCESS (sysclk, reset)\n  BEGIN\n    IF (reset = '1') THEN\n"
           "      aaff <= conv_std_logic_vector (0,width);\n"
           "      bbff <= conv_std_logic_vector (0,width);\n"
           "      mulff <= conv_std_logic_vector (0,2*width);\n"
           "      ccff <= conv_std_logic_vector (0,2*width);\n"
           "    ELSIF (rising_edge(sysclk)) THEN\n      IF (enable = '1') THEN\n"
           "        aaff <= aa;\n        bbff <= bb;\n        mulff <= aaff * bbff;\n"
           "        ccff <= mulff;\n"
           "      END IF;\n    END IF;\n  END PROCESS;\n\n"
           "  cc <= " + (three ? "ccff" : "mulff") + ";\n\nEND rtl;\n\n";
}

}  // namespace

// Takes cc from mulff, for two stages. The width generic comes from the shared template with a
// default of 32, so an instance that wants 27-bit operands has to map width itself.
std::string vhdl_nfx_mul2727s()
{
    return behavioural_multiplier("nfx_mul2727s",
                                  {"Function: 2 pipeline stage signed 27 bit",
                                   continued_line("KRV(behavioral/synthesizable)")},
                                  false);
}

// Takes cc from ccff and so has the same three-clock depth as nfx_mul3236s. The data ports are
// named aa, bb and cc here, against mulaa, mulbb and mulcc there, so a port map cannot be moved
// between the two unchanged.
std::string vhdl_nfx_mul3236b()
{
    return behavioural_multiplier("nfx_mul3236b",
                                  {"Function: 3 pipeline stage signed 32 or 36",
                                   continued_line("bit multiplier (behavioral)")},
                                  true);
}

}  // namespace mrvfpc_lib

// ---------------------------------------------------------------------------
// 54-bit unsigned mantissa multipliers

namespace mrvfpc_lib {
namespace {

// Context for the 54-bit multipliers on device blocks. The signed package does not make the
// mantissas signed: their architectures multiply and add through instances and use just logic
// operators and concatenation on vectors. conv_std_logic_vector for the zero values comes from
// std_logic_arith.
const char *const MUL54_CONTEXT =
    "\nLIBRARY ieee;\n"
    "LIBRARY work;\n"
    "LIBRARY lpm;\n"
    "LIBRARY morvane_pm;\n"
    "USE lpm.all;\n"
    "USE morvane_pm.all;\n"
    "USE ieee.std_logic_1164.all;\n"
    "USE ieee.std_logic_signed.all;\n"
    "USE ieee.std_logic_arith.all;\n"
    "\n";

// A comment box of notes under a banner.
std::string notes_box(const std::vector<std::string> &lines)
{
    // A text of up to 42 characters is padded so that the right border lines up: 8 characters in
    // front, 42 of text and 3 behind make 53, the same as the two dashes and 51 asterisks. The
    // size is tested before subtracting because it is unsigned; a longer line would wrap to a huge
    // padding count. Such a line is printed whole and pushes the border out.
    std::string text = "--" + std::string(51, '*') + "\n";
    for (const std::string &line : lines)
        text += "--***   " + line + std::string(line.size() < 42 ? 42 - line.size() : 0, ' ') + "***\n";
    return text + "--" + std::string(51, '*') + "\n";
}

// The result width arrives as text and is placed directly in the port range. It has to equal the
// width that the architecture drives onto mulcc, which is chosen separately by the caller.
std::string mul54_ports(const std::string &result_width)
{
    return "PORT (\n"
           "      sysclk : IN STD_LOGIC;\n      reset : IN STD_LOGIC;\n      enable : IN STD_LOGIC;\n"
           "      mulaa, mulbb : IN STD_LOGIC_VECTOR (54 DOWNTO 1);\n"
           "      mulcc : OUT STD_LOGIC_VECTOR (" + result_width + " DOWNTO 1)\n     );\n";
}

// A full-adder row over 72 bits: sum and carry of three vectors.
std::string full_adder_row(const std::string &label, const std::string &a, const std::string &b,
                           const std::string &c, const std::string &sum, const std::string &carry)
{
    // Each carry bit weighs twice the sum bit of the same index, and it is not shifted here; the
    // user must move the carry vector up one place before adding it. Three ones give sum 1 and
    // carry 1, which is 1 + 2 = 3. The label names a generate loop and must be unique in the
    // architecture, and the five signals must each span bits 72 DOWNTO 1.
    return "  " + label + ": FOR k IN 1 TO 72 GENERATE\n"
           "    " + sum + "(k) <= " + a + "(k) XOR " + b + "(k) XOR " + c + "(k);\n"
           "    " + carry + "(k) <= (" + a + "(k) AND " + b + "(k)) OR (" + a + "(k) AND " + c + "(k)) OR (" + b +
           "(k) AND " + c + "(k));\n"
           "  END GENERATE;\n";
}

// The nine-multiplier form: AA x BB and D x C on the primitive, the four
// 18 x 36 cross products from 18-bit blocks, summed in carry-save form
// over 72 bits weighing from 2^36 of the product, and a final adder over
// the top 64 bits (`wide`: all 72, with `latency` - 4 stages).
std::string nine_multiplier(const std::string &entity, const std::string &family,
                            const std::vector<std::string> &function_lines, const std::vector<std::string> &notes,
                            bool wide)
{
    // Serves the low 36 x 36 product and also supplies the component declaration. One declaration
    // covers both instances because the small list differs in values, not in names or in which
    // values are quoted.
    Settings big = multadd_settings(family);
    Settings small = multadd_settings(family);
    // The output register is left in, so this 18 x 18 product of the top parts takes three clocks
    // like the 36 x 36 one. Both enter the last carry-save row together and must keep the same
    // depth.
    set_multadd(small, "width_a", "18");
    set_multadd(small, "width_b", "18");
    set_multadd(small, "width_result", "36");
    // Must agree with the entity that vhdl_nfx_mul18usus writes, as VHDL binds the component to it
    // by entity and port names.
    const std::string mul18 =
        component_declaration("nfx_mul18usus", {},
                              {"aclr3 : IN STD_LOGIC := '0'", "clock0 : IN STD_LOGIC := '1'",
                               "dataa_0 : IN STD_LOGIC_VECTOR (17 DOWNTO 0) := (OTHERS => '0')",
                               "datab_0 : IN STD_LOGIC_VECTOR (17 DOWNTO 0) := (OTHERS => '0')",
                               "ena0 : IN STD_LOGIC := '1'", "result : OUT STD_LOGIC_VECTOR (35 DOWNTO 0)"});
    // Instance of a two-clock cross product. One clock less than the other products is intended to
    // be used up by the registers sumvectwoff and carvectwoff, which hold the reduced cross
    // products until the three-clock products appear.
    auto cross = [](const std::string &label, const std::string &a, const std::string &b, const std::string &c) {
        return "  " + label + ": nfx_mul18usus\n  PORT MAP (aclr3=>reset,clock0=>sysclk,dataa_0=>" + a +
               ",datab_0=>" + b + ",\n            ena0=>enable,result=>" + c + ");\n";
    };
    // The entity name in upper case gives the title in the banner, so the two cannot drift apart.
    std::string text = std::string(MUL54_CONTEXT) + banner_box("--", COMPILER_TITLE, to_upper_case(entity) + ".VHD",
                                                               function_lines);
    if (!notes.empty())
        text += notes_box(notes);
    // Cross products with a low 18-bit part weigh 2^36 and start at vector bit 1; those with a
    // middle part weigh 2^54 and start at bit 19; the top product weighs 2^72 and starts at bit
    // 37. Rows gfa and gfb finish before clock 3, gfc before clock 4, then the adder follows. The
    // narrow form adds bits 72 to 9, product bits 108 to 45. A carry out of the eight cut bits is
    // not added, so it can be one below the exact upper 64 bits.
    text += "\nENTITY " + entity + " IS\n" +
            (wide ? "GENERIC (latency : positive := 5); -- 5 or 6\n" : "") + mul54_ports(wide ? "72" : "64") +
            "END " + entity + ";\n\n"
            "ARCHITECTURE syn OF " + entity + " IS\n\n"
            "  signal aaman, bbman : STD_LOGIC_VECTOR (36 DOWNTO 1);\n"
            "  signal aatop, bbtop : STD_LOGIC_VECTOR (18 DOWNTO 1);\n"
            "  signal aalow, aahigh, bblow, bbhigh : STD_LOGIC_VECTOR (18 DOWNTO 1);\n"
            "  signal mulonenode : STD_LOGIC_VECTOR (72 DOWNTO 1);\n"
            "  signal multwonode, multhrnode, mulfornode, mulfivnode, mulsixnode : STD_LOGIC_VECTOR (36 DOWNTO 1);\n"
            "  signal vecone, vectwo, vecthr, vecfor, vecfiv : STD_LOGIC_VECTOR (72 DOWNTO 1);\n"
            "  signal sumvecone, carvecone, carveconeshift, sumvectwo, carvectwo : STD_LOGIC_VECTOR (72 DOWNTO 1);\n"
            "  signal sumvecthr, carvecthr : STD_LOGIC_VECTOR (72 DOWNTO 1);\n"
            "  signal sumvectwoff, carvectwoff, sumvecthrff, carvecthrff : STD_LOGIC_VECTOR (72 DOWNTO 1);\n"
            "  signal zerovec : STD_LOGIC_VECTOR (36 DOWNTO 1);\n\n" +
            primitive_component(big, true) + mul18 + vhdl_lpm_add_sub_component(false) +
            "BEGIN\n\n"
            "  zerovec <= conv_std_logic_vector (0,36);\n"
            "  aaman <= mulaa(36 DOWNTO 1);\n  bbman <= mulbb(36 DOWNTO 1);\n"
            "  aatop <= mulaa(54 DOWNTO 37);\n  bbtop <= mulbb(54 DOWNTO 37);\n"
            "  aalow <= mulaa(18 DOWNTO 1);\n  aahigh <= mulaa(36 DOWNTO 19);\n"
            "  bblow <= mulbb(18 DOWNTO 1);\n  bbhigh <= mulbb(36 DOWNTO 19);\n\n" +
            primitive_instance("mulone", big,
                               port_map({{"dataa", "aaman"},
                                         {"datab", "bbman"},
                                         {"clock0", "sysclk"},
                                         {"aclr3", "reset"},
                                         {"ena0", "enable"},
                                         {"result", "mulonenode"}})) +
            "\n" + cross("multwo", "aatop", "bblow", "multwonode") + cross("multhr", "aatop", "bbhigh", "multhrnode") +
            cross("mulfor", "bbtop", "aalow", "mulfornode") + cross("mulfiv", "bbtop", "aahigh", "mulfivnode") + "\n" +
            primitive_instance("mulsix", small,
                               port_map({{"dataa", "bbtop"},
                                         {"datab", "aatop"},
                                         {"clock0", "sysclk"},
                                         {"aclr3", "reset"},
                                         {"ena0", "enable"},
                                         {"result", "mulsixnode"}})) +
            "\n"
            "  -- bit 1 weighs 2^36 of the product\n"
            "  vecone <= zerovec & multwonode;\n"
            "  vectwo <= zerovec(18 DOWNTO 1) & multhrnode & zerovec(18 DOWNTO 1);\n"
            "  vecthr <= zerovec & mulfornode;\n"
            "  vecfor <= zerovec(18 DOWNTO 1) & mulfivnode & zerovec(18 DOWNTO 1);\n"
            "  vecfiv <= mulsixnode & mulonenode(72 DOWNTO 37);\n\n" +
            full_adder_row("gfa", "vecone", "vectwo", "vecthr", "sumvecone", "carvecone") +
            "  carveconeshift <= carvecone(71 DOWNTO 1) & '0';\n" +
            full_adder_row("gfb", "vecfor", "sumvecone", "carveconeshift", "sumvectwo", "carvectwo") +
            full_adder_row("gfc", "sumvectwoff", "carvectwoff", "vecfiv", "sumvecthr", "carvecthr") +
            "\n"
            "  pma: PROCESS (sysclk, reset)\n  BEGIN\n    IF (reset = '1') THEN\n"
            "      sumvectwoff <= conv_std_logic_vector (0,72);\n"
            "      carvectwoff <= conv_std_logic_vector (0,72);\n"
            "      sumvecthrff <= conv_std_logic_vector (0,72);\n"
            "      carvecthrff <= conv_std_logic_vector (0,72);\n"
            "    ELSIF (rising_edge(sysclk)) THEN\n      IF (enable = '1') THEN\n"
            "        sumvectwoff <= sumvectwo;\n"
            "        carvectwoff <= carvectwo(71 DOWNTO 1) & '0';\n"
            "        sumvecthrff <= sumvecthr;\n"
            "        carvecthrff <= carvecthr(71 DOWNTO 1) & '0';\n"
            "      END IF;\n    END IF;\n  END PROCESS;\n\n"
            "  addone: lpm_add_sub\n  GENERIC MAP (\n"
            "               lpm_direction => \"ADD\",\n"
            "               lpm_hint => \"ONE_INPUT_IS_CONSTANT=NO,CIN_USED=NO\",\n"
            "               lpm_pipeline => " + std::string(wide ? "latency-4" : "2") + ",\n"
            "               lpm_type => \"LPM_ADD_SUB\",\n"
            "               lpm_width => " + (wide ? "72" : "64") + "\n"
            "              )\n  PORT MAP (\n"
            "            dataa => sumvecthrff(72 DOWNTO " + (wide ? "1" : "9") + "),\n"
            "            datab => carvecthrff(72 DOWNTO " + (wide ? "1" : "9") + "),\n"
            "            clken => enable,\n            aclr => reset,\n            clock => sysclk,\n"
            "            result => mulcc\n           );\n\nEND syn;\n\n";
    return text;
}

}  // namespace

// The depth of six is three clocks up to the reduced cross products, one for the second carry-save
// register and two in the adder. There is no latency generic in this form, so the count is fixed
// by the text in nine_multiplier.
std::string vhdl_nfx_mul54uss(const std::string &family)
{
    return nine_multiplier("nfx_mul54uss", family,
                           {"Function: 6 pipeline stage unsigned 54", continued_line("bit multiplier (synthesizable)")},
                           {}, false);
}

// Same architecture as nfx_mul54uss, with another entity name and banner. A change in
// nine_multiplier reaches both, and the two can stand in for each other apart from the name.
std::string vhdl_nfx_mul54us_29s(const std::string &family)
{
    return nine_multiplier("nfx_mul54us_29s", family,
                           {"Function: 6 pipeline stage unsigned 54", continued_line("bit multiplier"),
                            "29S: Korvel 2, 9 18x18, synthesizeable", "Created from NFX_MUL54USS"},
                           {}, false);
}

// The wide form keeps all 72 vector bits. They are the exact product bits 108 to 37, because the
// 36 bits below come from the low product alone and send no carry up. The adder gets latency-4
// stages, so 5 gives one and 6 gives two; with 4 it would be left with none.
std::string vhdl_fp_mul54us_29s(const std::string &family)
{
    return nine_multiplier("fp_mul54us_29s", family,
                           {"Function: 5/6 pipeline stage unsigned 54", continued_line("bit multiplier"),
                            "29S: Korvel 2, 9 18x18, synthesizeable"},
                           {"Notes:", "1. Identical to NFX_MUL54US_29S, except 5", "or 6 pipeline parameter and 72 outputs"},
                           true);
}

// The architecture of a four-cycle 54 x 54 multiplier: one device
// multiplier whose `widthp`-bit result port carries the top of the
// product.
std::string vhdl_lpm_mul54_architecture(const std::string &entity, int widthp)
{
    // Fits an entity that has the ports sysclk, reset, enable, mulaa, mulbb and mulcc, with 54-bit
    // operands and a result of exactly widthp bits, under a context clause that names the lpm
    // library. The full product has 108 bits, and LPM_MULT returns the most significant ones when
    // lpm_widthp is smaller: 64 leaves out the low 44, 72 the low 36.
    return "ARCHITECTURE syn OF " + entity + " IS\n\n"
           "  COMPONENT lpm_mult\n  GENERIC (\n"
           "           lpm_hint : STRING;\n           lpm_pipeline : NATURAL;\n"
           "           lpm_representation : STRING;\n           lpm_type : STRING;\n"
           "           lpm_widtha : NATURAL;\n           lpm_widthb : NATURAL;\n           lpm_widthp : NATURAL\n"
           "          );\n  PORT (\n"
           "        dataa : IN STD_LOGIC_VECTOR (lpm_widtha-1 DOWNTO 0);\n"
           "        datab : IN STD_LOGIC_VECTOR (lpm_widthb-1 DOWNTO 0);\n"
           "        clken : IN STD_LOGIC;\n        aclr : IN STD_LOGIC;\n        clock : IN STD_LOGIC;\n"
           "        result : OUT STD_LOGIC_VECTOR (lpm_widthp-1 DOWNTO 0)\n"
           "       );\n  END COMPONENT;\n\n"
           "BEGIN\n\n"
           "  lpm_mult_component : lpm_mult\n  GENERIC MAP (\n"
           "               lpm_hint => \"MAXIMIZE_SPEED=5\",\n               lpm_pipeline => 4,\n"
           "               lpm_representation => \"UNSIGNED\",\n               lpm_type => \"LPM_MULT\",\n"
           "               lpm_widtha => 54,\n               lpm_widthb => 54,\n               lpm_widthp => " +
           std::to_string(widthp) + "\n"
           "              )\n  PORT MAP (\n"
           "            dataa => mulaa,\n            datab => mulbb,\n            clken => enable,\n"
           "            aclr => reset,\n            clock => sysclk,\n            result => mulcc\n"
           "           );\n\nEND syn;\n\n";
}

// The result width is given twice, as text for the port and as a number for the architecture. Both
// must be changed together, or mulcc no longer matches the multiplier's result port.
std::string vhdl_nfx_mul54us_3xs()
{
    return std::string(MUL54_CONTEXT) +
           banner_box("--", COMPILER_TITLE, "NFX_MUL54US_3XS.VHD",
                      {"Function: 4 pipeline stage unsigned 54", continued_line("bit multiplier"),
                       "3XS: Korvel 3, 10 18x18, synthesizeable"}) +
           notes_box({"Notes:", "For XNII8.0 LPM_MULT always creates a 10", "18x18 multiplier 54x54 core"}) +
           "\nENTITY nfx_mul54us_3xs IS\n" + mul54_ports("64") + "END nfx_mul54us_3xs;\n\n" +
           vhdl_lpm_mul54_architecture("nfx_mul54us_3xs", 64);
}

}  // namespace mrvfpc_lib

namespace mrvfpc_lib {
namespace {

// A behavioural unsigned 54 x 54 multiplier that returns the exact upper
// 64 bits of the product after `latency` stages (operands registered,
// then the product through latency - 1 registers).
std::string behavioural_mul54(const std::string &entity, const std::vector<std::string> &function_lines,
                              const std::string &generics, const std::string &latency, const std::string &a,
                              const std::string &b, const std::string &c)
{
    // The full 108-bit product is formed before the slice 108 DOWNTO 45, so carries from the low
    // 44 bits are included. One clock goes to the operands and latency-1 to the copies in mulff:
    // with 6 the result leaves mulff(5). The latency text must evaluate to 2 or more, as at 1
    // there would be no mulff(1); at exactly 2 the shift loop runs zero times. The generics text
    // may be empty, otherwise it has to end with a newline.
    return std::string("\n") + IEEE_CONTEXT + "\n" +
           banner_box("--", COMPILER_TITLE, to_upper_case(entity) + ".VHD", function_lines) + "\nENTITY " + entity +
           " IS\n" + generics + "PORT (\n"
           "      sysclk : IN STD_LOGIC;\n      reset : IN STD_LOGIC;\n      enable : IN STD_LOGIC;\n"
           "      " + a + ", " + b + " : IN STD_LOGIC_VECTOR (54 DOWNTO 1);\n"
           "      " + c + " : OUT STD_LOGIC_VECTOR (64 DOWNTO 1)\n     );\nEND " + entity + ";\n\n"
           "ARCHITECTURE rtl OF " + entity + " IS\n\n"
           "  constant latency : positive := " + latency + ";\n"
           "  type pipetype IS ARRAY (latency-1 DOWNTO 1) OF STD_LOGIC_VECTOR (64 DOWNTO 1);\n\n"
           "  signal aaff, bbff : STD_LOGIC_VECTOR (54 DOWNTO 1);\n"
           "  signal mulnode : STD_LOGIC_VECTOR (108 DOWNTO 1);\n"
           "  signal mulff : pipetype;\n\n"
           "BEGIN\n\n"
           "  mulnode <= aaff * bbff;\n\n"
           "  pma: PROCESS (sysclk, reset)\n  BEGIN\n    IF (reset = '1') THEN\n"
           "      aaff <= conv_std_logic_vector (0,54);\n"
           "      bbff <= conv_std_logic_vector (0,54);\n"
           "      FOR k IN 1 TO latency-1 LOOP\n        mulff(k) <= conv_std_logic_vector (0,64);\n      END LOOP;\n"
           "    ELSIF (rising_edge(sysclk)) THEN\n      IF (enable = '1') THEN\n"
           "        aaff <= " + a + ";\n        bbff <= " + b + ";\n"
           "        mulff(1) <= mulnode(108 DOWNTO 45);\n"
           "        FOR k IN 2 TO latency-1 LOOP\n          mulff(k) <= mulff(k-1);\n        END LOOP;\n"
           "      END IF;\n    END IF;\n  END PROCESS;\n\n"
           "  " + c + " <= mulff(latency-1);\n\nEND rtl;\n\n";
}

// Brings in std_logic_arith for conv_std_logic_vector, which the architecture using this context
// needs for its zero padding and resets. The clause for the primitive lacks that package.
const char *const EIGHT_CONTEXT_2S =
    "\nLIBRARY ieee;\n"
    "USE ieee.std_logic_1164.all;\n"
    "USE ieee.std_logic_unsigned.all;\n"
    "USE ieee.std_logic_arith.all;\n"
    "\n";

// Shared by both eight-multiplier entities, so they have the same ports and the same 72-bit result
// range. The generics are not part of it and do differ.
std::string eight_ports()
{
    return "PORT (\n"
           "      sysclk : IN STD_LOGIC;\n      reset : IN STD_LOGIC;\n      enable : IN STD_LOGIC;\n"
           "      dataaa, databb : IN STD_LOGIC_VECTOR (54 DOWNTO 1);\n"
           "      result : OUT STD_LOGIC_VECTOR (72 DOWNTO 1)\n     );\n";
}

std::string eight_banner(const std::string &name, const std::string &note)
{
    // The note is set as one line in notes_box, so it should have at most 42 characters; the
    // longer of the two notes in use has exactly 42.
    return banner_box("--", "FLOATING POINT CORE LIBRARY", name,
                      {"Function: Fixed Point Multiplier", continued_line("54x54b input, 72b output, 5/6 pipes")}) +
           notes_box({note});
}

std::string fixed_multiplier_component(const std::string &name)
{
    // One declaration fits fp_mul3s and fp_mul2s, because unsigned_block gives both the same
    // generics and data ports. Names and defaults here have to follow that function.
    return component_declaration(name, {"widthaa : positive := 18", "widthbb : positive := 18", "widthcc : positive := 36"},
                                 clocked_ports({"dataaa : IN STD_LOGIC_VECTOR (widthaa DOWNTO 1)",
                                                "databb : IN STD_LOGIC_VECTOR (widthbb DOWNTO 1)",
                                                "result : OUT STD_LOGIC_VECTOR (widthcc DOWNTO 1)"}));
}

// The two adders differ in one generic. VHDL refuses a generic map for a name that the component
// lacks, so the flag must be set exactly where the instance maps synthesize.
std::string adder_component(const std::string &name, bool with_synthesize)
{
    std::vector<std::string> generics = {"width : positive := 64", "pipes : positive := 1"};
    if (with_synthesize)
        generics.push_back("synthesize : integer := 0");
    return component_declaration(name, generics,
                                 clocked_ports({"aa, bb : IN STD_LOGIC_VECTOR (width DOWNTO 1)", "carryin : IN STD_LOGIC",
                                                "cc : OUT STD_LOGIC_VECTOR (width DOWNTO 1)"}));
}

}  // namespace

// Has the ports and the six-clock depth of nfx_mul54us_29s but forms the exact upper 64 bits, so
// its last bit can be one higher than the result of that carry-save version.
std::string vhdl_nfx_mul54us_28s()
{
    return behavioural_mul54("nfx_mul54us_28s",
                             {"Function: 6 pipeline stage unsigned 54", continued_line("bit multiplier"),
                              "28S: Korvel 2, pruned, exact upper 64 bits"},
                             "", "6", "mulaa", "mulbb", "mulcc");
}

// Four stages, one for the operands and three for the product, the same depth and port names as
// nfx_mul54us_3xs.
std::string vhdl_nfx_mul54us_38s()
{
    return behavioural_mul54("nfx_mul54us_38s",
                             {"Function: 4 pipeline stage unsigned 54", continued_line("bit multiplier"),
                              "38S: Korvel 3, pruned, exact upper 64 bits"},
                             "", "4", "mulaa", "mulbb", "mulcc");
}

// The latency is an expression evaluated when the VHDL is elaborated: device 0 gives 6 stages and
// device 1 gives 4. The generic is a plain integer, yet the constant is a positive, so device 3
// would give 0 and fail. The data ports are aa, bb and cc, unlike the other 64-bit forms.
std::string vhdl_nfx_mul54usb()
{
    return behavioural_mul54("nfx_mul54usb",
                             {"Function: 6 or 4 pipeline stage unsigned 54", continued_line("bit multiplier (behavioral)")},
                             "GENERIC (\n         doubleaccuracy : integer := 0;\n         device : integer := 0\n"
                             "        );\n",
                             "6-2*device", "aa", "bb", "cc");
}

// Splits the operands into A, B, C and D, E, F of 18 bits. The 36 x 36 product AB x DE takes four
// 18 x 18 multipliers, and A x F, B x F, D x C and E x C one each, eight in total. C x F is not
// computed, and just the top halves of B x F and E x C are added, so the result can be up to 2
// below the exact upper 72 bits in units of its last place.
std::string vhdl_fp_mul5454_8ms2s()
{
    // Result bit 1 weighs 2^36. A x F and D x C have that weight already; B x F and E x C weigh
    // 2^18, so their bits 36 to 19 line up with it. The two-clock products pass two carry-save
    // rows and reach sumtwoff and cartwoff on clock 3, when AB x DE appears; the third row is
    // registered on clock 4. The adder has pipes-4 stages, one for 5 and two for 6, so pipes must
    // be at least 5. Each carry vector gains a '0' at the bottom to double its weight.
    return std::string(EIGHT_CONTEXT_2S) + eight_banner("FP_MUL5454_8MS2S.VHD", "KRII specific, 8 18x18 multiplier version") +
           "\nENTITY fp_mul5454_8ms2s IS\nGENERIC (\n         synthesize : integer := 0;\n"
           "         pipes : positive := 5 -- 5 or 6\n        );\n" + eight_ports() +
           "END fp_mul5454_8ms2s;\n\n"
           "ARCHITECTURE rtl OF fp_mul5454_8ms2s IS\n\n"
           "  signal aabnode, debnode : STD_LOGIC_VECTOR (36 DOWNTO 1);\n"
           "  signal abdenode : STD_LOGIC_VECTOR (72 DOWNTO 1);\n"
           "  signal afnode, bfnode, dcnode, ecnode : STD_LOGIC_VECTOR (36 DOWNTO 1);\n"
           "  signal rowaa, rowab, rowac, sumone, carone : STD_LOGIC_VECTOR (36 DOWNTO 1);\n"
           "  signal rowba, rowbb, rowbc, sumtwo, cartwo : STD_LOGIC_VECTOR (37 DOWNTO 1);\n"
           "  signal sumtwoff, cartwoff : STD_LOGIC_VECTOR (38 DOWNTO 1);\n"
           "  signal rowca, rowcb, sumthr, carthr : STD_LOGIC_VECTOR (72 DOWNTO 1);\n"
           "  signal sumthrff, carthrff : STD_LOGIC_VECTOR (72 DOWNTO 1);\n\n" +
           fixed_multiplier_component("fp_mul3s") + fixed_multiplier_component("fp_mul2s") +
           adder_component("dp_fxadd", true) +
           "BEGIN\n\n"
           "  -- a = A, B, C and b = D, E, F from the top, 18 bits each\n"
           "  aabnode <= dataaa(54 DOWNTO 19);\n  debnode <= databb(54 DOWNTO 19);\n\n"
           "  mulone: fp_mul3s\n  GENERIC MAP (widthaa=>36,widthbb=>36,widthcc=>72)\n"
           "  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n"
           "            dataaa=>aabnode,databb=>debnode,result=>abdenode);\n"
           "  multwo: fp_mul2s\n  GENERIC MAP (widthaa=>18,widthbb=>18,widthcc=>36)\n"
           "  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n"
           "            dataaa=>dataaa(54 DOWNTO 37),databb=>databb(18 DOWNTO 1),result=>afnode);\n"
           "  multhr: fp_mul2s\n  GENERIC MAP (widthaa=>18,widthbb=>18,widthcc=>36)\n"
           "  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n"
           "            dataaa=>dataaa(36 DOWNTO 19),databb=>databb(18 DOWNTO 1),result=>bfnode);\n"
           "  mulfor: fp_mul2s\n  GENERIC MAP (widthaa=>18,widthbb=>18,widthcc=>36)\n"
           "  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n"
           "            dataaa=>databb(54 DOWNTO 37),databb=>dataaa(18 DOWNTO 1),result=>dcnode);\n"
           "  mulfiv: fp_mul2s\n  GENERIC MAP (widthaa=>18,widthbb=>18,widthcc=>36)\n"
           "  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n"
           "            dataaa=>databb(36 DOWNTO 19),databb=>dataaa(18 DOWNTO 1),result=>ecnode);\n\n"
           "  -- A x F, the top of B x F and D x C; then the top of E x C\n"
           "  rowaa <= afnode;\n"
           "  rowab <= conv_std_logic_vector (0,18) & bfnode(36 DOWNTO 19);\n"
           "  rowac <= dcnode;\n"
           "  sumone <= rowaa XOR rowab XOR rowac;\n"
           "  carone <= (rowaa AND rowab) OR (rowaa AND rowac) OR (rowab AND rowac);\n"
           "  rowba <= conv_std_logic_vector (0,19) & ecnode(36 DOWNTO 19);\n"
           "  rowbb <= '0' & sumone;\n"
           "  rowbc <= carone & '0';\n"
           "  sumtwo <= rowba XOR rowbb XOR rowbc;\n"
           "  cartwo <= (rowba AND rowbb) OR (rowba AND rowbc) OR (rowbb AND rowbc);\n\n"
           "  rowca <= conv_std_logic_vector (0,34) & sumtwoff;\n"
           "  rowcb <= conv_std_logic_vector (0,34) & cartwoff;\n"
           "  sumthr <= rowca XOR rowcb XOR abdenode;\n"
           "  carthr <= (rowca AND rowcb) OR (rowca AND abdenode) OR (rowcb AND abdenode);\n\n"
           "  pma: PROCESS (sysclk, reset)\n  BEGIN\n    IF (reset = '1') THEN\n"
           "      sumtwoff <= conv_std_logic_vector (0,38);\n"
           "      cartwoff <= conv_std_logic_vector (0,38);\n"
           "      sumthrff <= conv_std_logic_vector (0,72);\n"
           "      carthrff <= conv_std_logic_vector (0,72);\n"
           "    ELSIF (rising_edge(sysclk)) THEN\n      IF (enable = '1') THEN\n"
           "        sumtwoff <= '0' & sumtwo;\n"
           "        cartwoff <= cartwo & '0';\n"
           "        sumthrff <= sumthr;\n"
           "        carthrff <= carthr(71 DOWNTO 1) & '0';\n"
           "      END IF;\n    END IF;\n  END PROCESS;\n\n"
           "  addone: dp_fxadd\n  GENERIC MAP (width=>72,pipes=>pipes-4,synthesize=>synthesize)\n"
           "  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n"
           "            aa=>sumthrff,bb=>carthrff,carryin=>'0',cc=>result);\n\nEND rtl;\n\n";
}

// Uses the primitive's own adder for the cross products: C x DE + F x AB comes out of
// fp_mul3618sum as one 55-bit sum. C x F is left out here too, but the cross products are cut
// after they are added and not one by one, so the result is at most 1 below the exact upper 72
// bits and may differ from fp_mul5454_8ms2s in the lowest bits.
std::string vhdl_fp_mul5454_8ms3s()
{
    // The cross sum weighs 2^18 at its bit 1, so bits 55 to 19 line up with AB x DE; 35 zeros and
    // these 37 bits fill the 72. The zeros are a literal because this context clause has no
    // std_logic_arith. Both products take three clocks, which leaves pipes-3 for the adder, two
    // with the default 5. Reset is wired to the adder alone: the multiplier blocks have no clear,
    // so products held there stay through a reset and move on with the next enabled clocks.
    return std::string(PRIMITIVE_CONTEXT) + eight_banner("FP_MUL5454_8MS3S.VHD", "KRIII specific, 8 18x18 multiplier version") +
           "\nENTITY fp_mul5454_8ms3s IS\nGENERIC (pipes : positive := 5);\n" + eight_ports() +
           "END fp_mul5454_8ms3s;\n\n"
           "ARCHITECTURE rtl OF fp_mul5454_8ms3s IS\n\n"
           "  signal abdenode : STD_LOGIC_VECTOR (72 DOWNTO 1);\n"
           "  signal crossnode : STD_LOGIC_VECTOR (55 DOWNTO 1);\n"
           "  signal crosstop : STD_LOGIC_VECTOR (72 DOWNTO 1);\n\n" +
           component_declaration("fp_mul3636us", {},
                                 {"sysclk : IN STD_LOGIC := '1'", "enable : IN STD_LOGIC",
                                  "aa : IN STD_LOGIC_VECTOR (35 DOWNTO 0) := (OTHERS => '0')",
                                  "bb : IN STD_LOGIC_VECTOR (35 DOWNTO 0) := (OTHERS => '0')",
                                  "cc : OUT STD_LOGIC_VECTOR (71 DOWNTO 0)"}) +
           component_declaration("fp_mul3618sum", {},
                                 {"sysclk : IN STD_LOGIC", "enable : IN STD_LOGIC",
                                  "aaone : IN STD_LOGIC_VECTOR (17 DOWNTO 0) := (OTHERS => '0')",
                                  "aatwo : IN STD_LOGIC_VECTOR (17 DOWNTO 0) := (OTHERS => '0')",
                                  "bbone : IN STD_LOGIC_VECTOR (35 DOWNTO 0) := (OTHERS => '0')",
                                  "bbtwo : IN STD_LOGIC_VECTOR (35 DOWNTO 0) := (OTHERS => '0')",
                                  "cc : OUT STD_LOGIC_VECTOR (54 DOWNTO 0)"}) +
           adder_component("dp_adds", false) +
           "BEGIN\n\n"
           "  -- a = A, B, C and b = D, E, F from the top, 18 bits each\n"
           "  mulone: fp_mul3636us\n"
           "  PORT MAP (sysclk=>sysclk,enable=>enable,\n"
           "            aa=>dataaa(54 DOWNTO 19),bb=>databb(54 DOWNTO 19),cc=>abdenode);\n"
           "  multwo: fp_mul3618sum\n"
           "  PORT MAP (sysclk=>sysclk,enable=>enable,\n"
           "            aaone=>dataaa(18 DOWNTO 1),aatwo=>databb(18 DOWNTO 1),\n"
           "            bbone=>databb(54 DOWNTO 19),bbtwo=>dataaa(54 DOWNTO 19),cc=>crossnode);\n\n"
           "  crosstop <= \"" + std::string(35, '0') + "\" & crossnode(55 DOWNTO 19);\n\n"
           "  addone: dp_adds\n  GENERIC MAP (width=>72,pipes=>pipes-3)\n"
           "  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n"
           "            aa=>abdenode,bb=>crosstop,carryin=>'0',cc=>result);\n\nEND rtl;\n\n";
}

}  // namespace mrvfpc_lib
