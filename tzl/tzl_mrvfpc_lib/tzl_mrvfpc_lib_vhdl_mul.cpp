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

using Settings = std::vector<std::pair<std::string, std::string>>;

const char *const PRIMITIVE_CONTEXT =
    "\nLIBRARY ieee;\n"
    "USE ieee.std_logic_1164.all;\n"
    "\n"
    "LIBRARY morvane_pm;\n"
    "USE morvane_pm.all;\n"
    "\n";

std::string quoted(const std::string &text) { return "\"" + text + "\""; }

// The primitive's settings as most blocks use them, with the device
// family of the library file.
Settings base_settings(const std::string &family)
{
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

void set(Settings &settings, const std::string &name, const std::string &value)
{
    for (auto &s : settings)
        if (s.first == name) {
            s.second = value;
            return;
        }
    // Keep the list in name order, as a generated wrapper lists it.
    auto at = settings.begin();
    while (at != settings.end() && at->first < name)
        ++at;
    settings.insert(at, {name, value});
}

void drop(Settings &settings, const std::string &name)
{
    for (auto at = settings.begin(); at != settings.end(); ++at)
        if (at->first == name) {
            settings.erase(at);
            return;
        }
}

// The blocks without a clear: every clear setting unused, and the chain
// and loop-back settings of the wider primitive.
void without_clear(Settings &settings)
{
    for (auto &s : settings)
        if (s.first.find("aclr") != std::string::npos)
            s.second = quoted("UNUSED");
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
        set(settings, s.first, s.second);
}

bool is_number(const std::string &value) { return !value.empty() && value[0] != '"'; }

std::string primitive_component(const Settings &settings, bool with_clear)
{
    std::string text = "  COMPONENT mrvmult_add\n  GENERIC (\n";
    for (size_t k = 0; k < settings.size(); ++k)
        text += "           " + settings[k].first + " : " +
                (is_number(settings[k].second) ? "NATURAL" : "STRING") + (k + 1 < settings.size() ? ";\n" : "\n");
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

std::string primitive_instance(const std::string &label, const Settings &settings, const std::string &port_map)
{
    std::string text = "  " + label + " : mrvmult_add\n  GENERIC MAP (\n";
    for (size_t k = 0; k < settings.size(); ++k)
        text += "               " + settings[k].first + " => " + settings[k].second +
                (k + 1 < settings.size() ? ",\n" : "\n");
    return text + "              )\n  PORT MAP (\n" + port_map + "           );\n";
}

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
    Settings s = base_settings(family);
    set(s, "width_a", "widthaa");
    set(s, "width_b", "widthbb");
    set(s, "width_result", "widthaa+widthbb");
    if (!three) {
        set(s, "output_register", quoted("UNREGISTERED"));
        drop(s, "output_aclr");
    }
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

std::string vhdl_fp_mul3s(const std::string &family) { return unsigned_block("fp_mul3s", true, family); }

std::string vhdl_fp_mul2s(const std::string &family) { return unsigned_block("fp_mul2s", false, family); }

std::string vhdl_nfx_mul3236s(const std::string &family)
{
    Settings s = base_settings(family);
    set(s, "width_a", "width");
    set(s, "width_b", "width");
    set(s, "width_result", "2*width");
    set(s, "representation_a", quoted("SIGNED"));
    set(s, "representation_b", quoted("SIGNED"));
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

std::string vhdl_nfx_mul18usus(const std::string &family)
{
    Settings s = base_settings(family);
    set(s, "width_a", "18");
    set(s, "width_b", "18");
    set(s, "width_result", "36");
    set(s, "output_register", quoted("UNREGISTERED"));
    drop(s, "output_aclr");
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

std::string vhdl_fp_mul3636us(const std::string &family)
{
    Settings s = base_settings(family);
    without_clear(s);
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

std::string vhdl_fp_mul3618sum(const std::string &family)
{
    Settings s = base_settings(family);
    without_clear(s);
    set(s, "width_a", "18");
    set(s, "width_b", "36");
    set(s, "width_result", "55");
    set(s, "number_of_multipliers", "2");
    for (const char *name : {"input_aclr_a1", "input_aclr_b1", "multiplier_aclr1"})
        set(s, name, quoted("UNUSED"));
    set(s, "input_register_a1", quoted("CLOCK0"));
    set(s, "input_register_b1", quoted("CLOCK0"));
    set(s, "input_source_a1", quoted("DATAA"));
    set(s, "input_source_b1", quoted("DATAB"));
    set(s, "multiplier_register1", quoted("CLOCK0"));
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

std::string vhdl_nfx_mul2727s()
{
    return behavioural_multiplier("nfx_mul2727s",
                                  {"Function: 2 pipeline stage signed 27 bit",
                                   continued_line("KRV(behavioral/synthesizable)")},
                                  false);
}

std::string vhdl_nfx_mul3236b()
{
    return behavioural_multiplier("nfx_mul3236b",
                                  {"Function: 3 pipeline stage signed 32 or 36",
                                   continued_line("bit multiplier (behavioral)")},
                                  true);
}

}  // namespace mrvfpc_lib
