// What the PCI Express hard-IP wrapper writes: one hard IP that receives
// every forwarded setting's value and every forwarded signal and nothing of
// the members that stay with the wrapper, in HDL that Icarus, GHDL and yosys
// take with the hard IP's models; and the family check, which refuses
// another family by name.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "nbl_msg.h"
#include "pcie_hip_testing.h"
#include "tzl_mrvpcie_hip.h"

namespace test_pcie_hip_generation {

using namespace pcie_hip_testing;

struct MEMBER {
    std::string kind;
    std::string name;
    std::string detail;
};

std::vector<MEMBER> members()
{
    std::vector<MEMBER> all;
    for (const std::string &line : expected_members()) {
        size_t a = line.find(' ');
        size_t b = line.find(' ', a + 1);
        all.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
    }
    return all;
}

bool forwarded(const std::string &name)
{
    for (const std::string &own : UNFORWARDED)
        if (own == name)
            return false;
    return true;
}

// The hard IP as the Verilog names it: its instances, its connections and
// its parameter values, and the wrapper's continuous assignments.
struct INSTANCE {
    int count = 0;
    std::map<std::string, std::string> ports;
    std::map<std::string, std::string> parameters;
    std::map<std::string, std::string> assigns;
};

INSTANCE read_instance(const std::string &text)
{
    INSTANCE found;
    const std::string head = "\tkzr_hssi_pcie_hip ";
    for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1))
        ++found.count;
    size_t start = text.find(head);
    if (start == std::string::npos)
        return found;
    size_t end = text.find(");", start);
    std::string block = text.substr(start, end - start);
    std::regex port(R"(\.(\w+)\(([^()]*)\))");
    for (std::sregex_iterator i(block.begin(), block.end(), port), e; i != e; ++i)
        found.ports[(*i)[1]] = (*i)[2];
    std::regex parameter(R"(\n\t\tpcie_hip\.(\w+) = ([^\n]*?)(?=[,;]\n))");
    for (std::sregex_iterator i(text.begin(), text.end(), parameter), e; i != e; ++i)
        found.parameters[(*i)[1]] = (*i)[2];
    size_t assign = text.find("\tassign\n");
    if (assign != std::string::npos) {
        std::string list = text.substr(assign, text.find(';', assign) - assign);
        std::regex item(R"(\n\t\t(\w+) = ([^,\n]*))");
        for (std::sregex_iterator i(list.begin(), list.end(), item), e; i != e; ++i)
            found.assigns[(*i)[1]] = (*i)[2];
    }
    return found;
}

// The value a Verilog parameter text stands for, in the form of a
// member's description: strings without quotes, integers as written,
// vectors as their number.
std::string verilog_value(const std::string &kind, const std::string &text)
{
    if (kind == "string")
        return text.size() >= 2 ? text.substr(1, text.size() - 2) : text;
    if (kind == "vector") {
        size_t tick = text.find("'h");
        return tick == std::string::npos ? "bad " + text
                                         : std::to_string(std::stoull(text.substr(tick + 2), nullptr, 16));
    }
    return text;
}

std::string bits_value(const std::string &bits) { return std::to_string(std::stoull(bits, nullptr, 2)); }

// A member's value as the hard IP must receive it: the assigned one, else
// the declared default.
std::string expected_value(const MEMBER &m, const std::map<std::string, std::string> &assigned)
{
    auto given = assigned.find(m.name);
    if (m.kind == "vector") {
        std::string bits = given != assigned.end() ? given->second.substr(2) : m.detail.substr(m.detail.find(' ') + 1);
        return bits_value(bits);
    }
    if (given != assigned.end())
        return given->second;
    if (m.kind == "string")
        return m.detail.substr(m.detail.find("] ") + 2);
    return m.detail;
}

std::vector<std::string> all_ports()
{
    std::vector<std::string> ports;
    for (const MEMBER &m : members())
        if (m.kind == "input" || m.kind == "output")
            ports.push_back(m.name);
    return ports;
}

std::string parameter_text(const std::map<std::string, std::string> &assigned)
{
    std::string text;
    for (auto &entry : assigned)
        text += (text.empty() ? "" : ",") + entry.first + "=" + entry.second;
    return text;
}

// The five vectors must be assigned (a vector parameter is read only after
// an assignment); each setting here is assigned its declared default.
const std::map<std::string, std::string> DEFAULTS = {
    {"DEVICE_FAMILY", "Korvel IV"},           {"vc_enable", "0b0000000"},
    {"lane_mask", "0b11110000"},              {"pme_state_enable", "0b00000"},
    {"disable_snoop_packet", "0b00000000"},   {"hot_plug_support", "0b0000000"},
};

// Values of every kind away from their defaults, the clock-stealing flags
// among them.
const std::map<std::string, std::string> ASSIGNED = {
    {"DEVICE_FAMILY", "KorvelIV(GX/E)"},
    {"vc_enable", "0b1010101"},
    {"lane_mask", "0b00001111"},
    {"pme_state_enable", "0b10110"},
    {"disable_snoop_packet", "0b10000001"},
    {"hot_plug_support", "0b1111111"},
    {"pcie_mode", "sw_dn"},
    {"core_clk_source", "core_clk_in"},
    {"iei_logic", "iei_no_elecidle"},
    {"completion_timeout", "bcd"},
    {"bar_io_window_size", "32bit"},
    {"credit_buffer_allocation_aux", "absolute"},
    {"bypass_cdc", "true"},
    {"enable_retrybuf_b_re", "true"},
    {"bar5_prefetchable", "true"},
    {"enable_rx0buf_x8_clk_stealing", "true"},
    {"enable_rx1buf_x8_clk_stealing", "true"},
    {"enable_retrybuf_x8_clk_stealing", "true"},
    {"vendor_id", "4660"},
    {"class_code", "1"},
    {"max_link_width", "8"},
    {"retry_buffer_last_active_address", "17"},
    {"vc1_rx_flow_ctrl_compl_data", "999"},
    {"rx_ptr1_nonposted_dpram_max", "77"},
    {"fc_init_timer", "0"},
};

struct CONFIG {
    const char *name;
    const std::map<std::string, std::string> *assigned;
};

void PrintTo(const CONFIG &config, std::ostream *os) { *os << config.name; }

class PcieHipForwarding : public ::testing::TestWithParam<CONFIG> {
protected:
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
};

TEST_P(PcieHipForwarding, HardIpReceivesExactlyTheForwardedMembers)
{
    const std::map<std::string, std::string> &assigned = *GetParam().assigned;
    hdl_testing::ScratchDir dir;
    TZL_MRVPCIE_HIP gen(nullptr, "", 0);
    std::string text = generate_top(gen, dir, "pcie_top.v", parameter_text(assigned), all_ports());
    ASSERT_EQ(gen.generator_result(), 0) << ::testing::PrintToString(messages_of(gen));
    EXPECT_EQ(messages_of(gen), std::vector<std::string>{});
    INSTANCE hip = read_instance(text);
    ASSERT_EQ(hip.count, 1) << text;

    std::set<std::string> expected_parameters, expected_ports;
    for (const MEMBER &m : members()) {
        if (!forwarded(m.name))
            continue;
        if (m.kind == "input" || m.kind == "output") {
            expected_ports.insert(m.name);
            continue;
        }
        expected_parameters.insert(m.name);
        auto written = hip.parameters.find(m.name);
        if (written == hip.parameters.end())
            continue;
        EXPECT_EQ(verilog_value(m.kind, written->second), expected_value(m, assigned)) << m.name;
    }
    std::set<std::string> written_parameters, written_ports;
    for (auto &entry : hip.parameters)
        written_parameters.insert(entry.first);
    for (auto &entry : hip.ports)
        written_ports.insert(entry.first);
    EXPECT_EQ(written_parameters.size(), 159u);
    EXPECT_EQ(written_parameters, expected_parameters);
    EXPECT_EQ(written_ports.size(), 208u);
    EXPECT_EQ(written_ports, expected_ports);

    // Inputs go in whole under their own names; each output is the hard
    // IP's output of that name; no unforwarded member reaches the hard IP.
    for (const MEMBER &m : members()) {
        if (!forwarded(m.name) || (m.kind != "input" && m.kind != "output"))
            continue;
        if (m.kind == "input") {
            EXPECT_EQ(hip.ports[m.name], m.name);
        } else {
            EXPECT_EQ(hip.ports[m.name], "wire_pcie_hip_" + m.name);
            EXPECT_EQ(hip.assigns[m.name], "wire_pcie_hip_" + m.name);
        }
    }
    for (auto &entry : hip.ports)
        for (const std::string &own : UNFORWARDED)
            EXPECT_EQ(entry.second.find(own), std::string::npos) << entry.first << " " << entry.second;
    // The one output the hard IP does not give is held at 0.
    EXPECT_EQ(hip.assigns["mramredscout"], "1'b0");
}

INSTANTIATE_TEST_SUITE_P(Settings, PcieHipForwarding,
                         ::testing::Values(CONFIG{"Defaults", &DEFAULTS}, CONFIG{"Assigned", &ASSIGNED}),
                         [](const ::testing::TestParamInfo<CONFIG> &info) { return std::string(info.param.name); });

std::string model(const std::string &name) { return std::string(KZR_MODELS_DIR) + "/" + name; }

// Icarus and yosys take the Verilog with the hard IP's model: every port
// of the instance exists at its width and no net has two drivers; every
// output has a driver (mramredscout, which the hard IP does not give, is
// held at 0).
TEST(PcieHipHdl, VerilogCompilesAndElaboratesCleanly)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVPCIE_HIP gen(nullptr, "", 0);
    std::string text = generate_top(gen, dir, "pcie_top.v", parameter_text(ASSIGNED), all_ports());
    ASSERT_EQ(gen.generator_result(), 0);
    NBL_MSG_HANDLER::reset_error_count();
    EXPECT_NE(text.find("mramredscout = 1'b0"), std::string::npos);
    hdl_testing::LintResult lint;
    std::vector<std::string> undriven =
        undriven_outputs(dir.file("pcie_top.v"), "pcie_top", {model("kzr_cells.v")}, dir.path(), lint);
    HDL_TESTING_SKIP_IF_MISSING(lint);
    EXPECT_TRUE(lint.ok) << lint.output;
    EXPECT_EQ(undriven, std::vector<std::string>{});
    auto result = hdl_testing::run_icarus({dir.file("pcie_top.v"), model("kzr_cells.v")}, "pcie_top", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.output;
    if (!hdl_testing::find_program("yosys"))
        GTEST_SKIP() << "yosys is not installed";
    std::string script = "read_verilog -lib " + model("kzr_cells.v") + "\nread_verilog " + dir.file("pcie_top.v") +
                         "\nhierarchy -check -top pcie_top\nproc\ncheck -assert\n";
    std::string command = "yosys -q -s " + dir.write("check.ys", script) + " > " + dir.file("yosys.log") + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << read_text(dir.file("yosys.log"));
}

TEST(PcieHipHdl, VhdlAnalysesAndElaboratesWithTheHardIpLibrary)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVPCIE_HIP gen(nullptr, "", 0);
    std::string text = generate_top(gen, dir, "pcie_top.vhd", parameter_text(ASSIGNED) + ",TZL_HDL_LANGUAGE=VHDL",
                                    all_ports());
    int generated = gen.generator_result();
    NBL_MSG_HANDLER::reset_error_count();
    NBL_ELEMENT::m_language = 0;
    ASSERT_EQ(generated, 0);
    EXPECT_NE(text.find("lane_mask => \"00001111\""), std::string::npos);
    hdl_testing::Tools tools;
    tools.vhdl_libraries = {{"kzr", {model("kzr_components.vhd"), model("kzr_cells.vhd")}}};
    auto result = hdl_testing::run_ghdl({dir.file("pcie_top.vhd")}, "pcie_top", dir.path(), tools, "1ns");
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.output;
}

// A vector setting that the host never assigned is read under the
// framework's rule: its error, once the wrapper hands it on.
TEST(PcieHipHdl, UnassignedVectorSettingsAreTheFrameworksErrors)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVPCIE_HIP gen(nullptr, "", 0);
    generate_top(gen, dir, "pcie_top.v", "DEVICE_FAMILY=Korvel IV,lane_mask=0b1", {});
    EXPECT_EQ(gen.generator_result(), 1);
    NBL_MSG_HANDLER::reset_error_count();
    std::string all = ::testing::PrintToString(messages_of(gen));
    for (const char *name : {"vc_enable", "pme_state_enable", "disable_snoop_packet", "hot_plug_support"})
        EXPECT_NE(all.find(std::string("|") + name + " has not been assigned a value."), std::string::npos) << name;
    EXPECT_EQ(all.find("lane_mask has not"), std::string::npos) << all;
}

std::string with_case(std::string text, int how)
{
    for (char &c : text)
        c = static_cast<char>(how == 1 ? std::toupper(static_cast<unsigned char>(c))
                                       : how == 2 ? std::tolower(static_cast<unsigned char>(c)) : c);
    return text;
}

// One generation with the family given; what it printed on standard
// output, its result, and the file without its first line (which repeats
// the parameters).
struct RUN_OUTCOME {
    std::string printed;
    int result;
    std::string body;
    std::vector<std::string> messages;
};

RUN_OUTCOME run_with_family(const std::string &family)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVPCIE_HIP gen(nullptr, "", 0);
    std::map<std::string, std::string> settings = ASSIGNED;
    settings.erase("DEVICE_FAMILY");
    gen.DEVICE_FAMILY = family;
    ::testing::internal::CaptureStdout();
    std::string text = generate_top(gen, dir, "family.v", parameter_text(settings), {"txdatavc00", "rxdatavc00"});
    RUN_OUTCOME outcome{::testing::internal::GetCapturedStdout(), gen.generator_result(), "", messages_of(gen)};
    NBL_MSG_HANDLER::reset_error_count();
    outcome.body = text.substr(text.find('\n') + 1);
    return outcome;
}

int count_of(const std::string &text, const std::string &what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

const char *const KORVEL_IV_FORMS[] = {
    "Korvel IV", "KZR", "KorvelIV", "Korvel IV (GT)", "Korvel IV (GX)", "Korvel IV (E)", "KorvelIV(GT)",
    "KorvelIV(GX)", "KorvelIV(E)", "KorvelIIIGX", "Korvel IV (GT/GX/E)", "Korvel IV (GT/E/GX)",
    "Korvel IV (E/GT/GX)", "Korvel IV (E/GX/GT)", "KorvelIV(GT/GX/E)", "KorvelIV(GT/E/GX)", "KorvelIV(E/GX/GT)",
    "KorvelIV(E/GT/GX)", "Korvel IV (GX/E)", "KorvelIV(GX/E)"};

TEST(PcieHipFamily, EveryKorvelIvFormPassesSilentlyInAnyCase)
{
    std::string reference = run_with_family("Korvel IV").body;
    for (const char *form : KORVEL_IV_FORMS)
        for (int how : {0, 1, 2}) {
            std::string family = with_case(form, how);
            RUN_OUTCOME outcome = run_with_family(family);
            EXPECT_EQ(count_of(outcome.printed, "BAD family!"), 0) << family;
            EXPECT_EQ(outcome.result, 0) << family;
            EXPECT_EQ(outcome.body, reference) << family;
        }
}

// A near miss, another family or none is refused by name: the line on
// standard output once, result 1 and the error file without the hard IP.
TEST(PcieHipFamily, FamiliesNotServedAreRefusedByName)
{
    for (const char *family : {"Korvel IV GT", "KorvelIV (GT)", "Korvel IV(GT)", "Korvel IV ( GT)", " Korvel IV",
                               "Korvel IV ", "Korvel IV (GX/GT)", "Korvel IV (GT/GX)", "Korvel V", "Korvel III",
                               "Pendra IV", "Pendra IV GX", "Drumlow", "Korvel", ""}) {
        SCOPED_TRACE(std::string("[") + family + "]");
        RUN_OUTCOME outcome = run_with_family(family);
        EXPECT_EQ(count_of(outcome.printed, "BAD family!\n"), 1) << outcome.printed;
        EXPECT_EQ(outcome.result, 1);
        const std::string served = ": the PCI Express hard-IP wrapper serves the Korvel IV family";
        const std::string expected = *family ? "ERROR: Illegal value (" + std::string(family) + ") for DEVICE_FAMILY" + served
                                             : "ERROR: Parameter DEVICE_FAMILY has no value" + served;
        EXPECT_EQ(outcome.messages, std::vector<std::string>{expected});
        EXPECT_NE(outcome.body.find("ERROR FILE"), std::string::npos) << outcome.body;
        EXPECT_EQ(outcome.body.find("kzr_hssi_pcie_hip"), std::string::npos) << outcome.body;
        EXPECT_EQ(outcome.body.find("wire_pcie_hip"), std::string::npos) << outcome.body;
    }
}

// The identification fields at the top of what their bits hold are built
// and written as given, one past it refused by name, as are link widths
// beyond the eight lanes of the ports and integers that a parameter cannot
// hold (which would otherwise read as the default).
TEST(PcieHipSettings, IdentificationFieldsAndLinkWidthAreBuiltOrRefusedByName)
{
    struct ROW {
        const char *settings;
        const char *refusal;  // "" when built
    };
    const ROW rows[] = {
        {"vendor_id=65535,device_id=65535,subsystem_vendor_id=65535,subsystem_device_id=65535,ssvid=65535,"
         "ssid=65535,revision_id=255,class_code=16777215",
         ""},
        {"vendor_id=0,device_id=0,revision_id=0,class_code=0", ""},
        {"max_link_width=8", ""},
        {"max_link_width=1", ""},
        {"vendor_id=70000", "Parameter vendor_id value 70000 does not fit its field of 16 bits: it is at most 65535"},
        {"device_id=65536", "Parameter device_id value 65536 does not fit its field of 16 bits"},
        {"subsystem_vendor_id=65536", "Parameter subsystem_vendor_id value 65536 does not fit"},
        {"subsystem_device_id=65536", "Parameter subsystem_device_id value 65536 does not fit"},
        {"ssvid=65536", "Parameter ssvid value 65536 does not fit"},
        {"ssid=65536", "Parameter ssid value 65536 does not fit"},
        {"revision_id=256", "Parameter revision_id value 256 does not fit its field of 8 bits: it is at most 255"},
        {"class_code=16777216", "Parameter class_code value 16777216 does not fit its field of 24 bits"},
        {"max_link_width=9", "Parameter max_link_width value 9 is not 1 to 8: the wrapper's ports carry 8 lanes"},
        {"max_link_width=0", "Parameter max_link_width value 0 is not 1 to 8"},
        {"vendor_id=-1", "vendor_id parameter value -1 is negative"},
        {"fc_init_timer=-1", "fc_init_timer parameter value -1 is negative"},
        {"device_id=4294967296", "device_id parameter value 4294967296 lies beyond the range of a 32-bit integer"},
        {"max_payload_size=2147483648", "max_payload_size parameter value 2147483648 lies beyond the range"},
    };
    for (const ROW &row : rows) {
        SCOPED_TRACE(row.settings);
        hdl_testing::ScratchDir dir;
        TZL_MRVPCIE_HIP gen(nullptr, "", 0);
        std::map<std::string, std::string> settings = ASSIGNED;
        settings.erase("vendor_id");
        settings.erase("max_link_width");
        std::string text = generate_top(gen, dir, "ids.v", parameter_text(settings) + "," + row.settings,
                                        {"txdatavc00", "rxdatavc00"});
        const int result = gen.generator_result();
        const std::vector<std::string> messages = messages_of(gen);
        NBL_MSG_HANDLER::reset_error_count();
        if (*row.refusal) {
            EXPECT_EQ(result, 1);
            ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
            EXPECT_NE(messages[0].find(row.refusal), std::string::npos) << messages[0];
            EXPECT_EQ(text.find("kzr_hssi_pcie_hip"), std::string::npos) << text;
            continue;
        }
        EXPECT_EQ(result, 0) << ::testing::PrintToString(messages);
        // Each value reaches the hard IP as given.
        std::string rest = row.settings;
        for (size_t at = 0; at < rest.size();) {
            size_t end = rest.find(',', at);
            if (end == std::string::npos)
                end = rest.size();
            const std::string item = rest.substr(at, end - at);
            const std::string name = item.substr(0, item.find('=')), value = item.substr(item.find('=') + 1);
            EXPECT_NE(text.find("." + name + " = " + value), std::string::npos) << item;
            at = end + 1;
        }
    }
}

}  // namespace test_pcie_hip_generation
