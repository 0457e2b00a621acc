// The initialiser's settings checks with their messages, the variant each
// setting builds, and its version entry.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "nbl_dffe.h"
#include "tzl_mrvmem_init.h"
#include "tzl_mrvsyncram.h"

namespace test_mem_init {

std::string too_many(int words, long long range)
{
    return "ERROR: The value entered for numwords (" + std::to_string(words) +
           ") is incorrect based on the addressable range covered by the parameter widthad (0 to " +
           std::to_string(range) + ")/ETZL_MRVMEM_INIT_TZL_MRVMEM_INIT_TOO_MANY_NUMWORDS_ERROR";
}

std::string too_few(int words)
{
    return "WARNING: The value entered for numwords (" + std::to_string(words) +
           ") implies that there are unused address lines/WTZL_MRVMEM_INIT_TZL_MRVMEM_INIT_TOO_FEW_NUMWORDS_WARN";
}

std::string out_of_range(const std::string &name, int value, int top)
{
    return "ERROR: Parameter error : " + name + " value is " + std::to_string(value) +
           ", which is out of the range from 1 to " + std::to_string(top) +
           "/ETZL_MRVMEM_INIT_TZL_MRVMEM_INIT_VALUE_OUT_OF_RANGE_ERROR";
}

std::string conflict(const std::string &id)
{
    return "WARNING: Conflicting configuration specification/WTZL_MRVMEM_INIT_TZL_MRVMEM_INIT_" + id;
}

const std::string UNCONNECTED =
    "ERROR: The rom_data_ready port is not connected/ETZL_MRVMEM_INIT_TZL_MRVMEM_INIT_ROM_DATA_READY_PORT_"
    "UNCONNECTED_ERROR";
const std::string NO_SOURCE = "WARNING: Incorrect Configuration Specification. Paramodule will initialize to zero "
                              "instead/WTZL_MRVMEM_INIT_TZL_MRVMEM_INIT_INSUFFICIENT_PORT_PARAM_SPEC";
const std::string FILE_AND_ZERO = conflict("INIT_FILE_AND_INIT_TO_ZERO_WARN");
const std::string FILE_AND_PORT = conflict("INIT_FILE_AND_PORT_WARN");
const std::string FILE_AND_LATENCY = conflict("INIT_FILE_AND_LATENCY_WARN");
const std::string ZERO_AND_PORT = conflict("INIT_TO_ZERO_AND_PORT_WARN");
const std::string ZERO_AND_LATENCY = conflict("INIT_TO_ZERO_AND_LATENCY_WARN");
const std::string PORT_AND_LATENCY = conflict("PORT_AND_LATENCY_WARN");

const std::vector<std::string> BASIC = {"clock", "init", "ram_wren", "dataout", "ram_address", "init_busy"};
const std::vector<std::string> OUTSIDE = {"clock",       "init",        "datain",   "ram_wren", "dataout",
                                          "ram_address", "rom_address", "rom_rden", "init_busy"};

std::vector<std::string> with_ready(std::vector<std::string> ports)
{
    ports.push_back("rom_data_ready");
    return ports;
}

// What the netlist holds: the names of its registers and sub-designs.
enum BUILT { NOTHING, ZERO, INTERNAL, OUTSIDE_LATENCY, OUTSIDE_HANDSHAKE };

bool has_instance(NBL_GENERATOR &gen, const std::string &name)
{
    for (auto &entry : gen.get_element_registry()) {
        NBL_ELEMENT *e = entry.second;
        if (e && e->is_generator() && static_cast<NBL_GENERATOR *>(e)->get_instance_name() == name)
            return true;
    }
    return false;
}

int register_width(NBL_GENERATOR &gen, const std::string &name)
{
    for (auto &entry : gen.get_element_registry()) {
        NBL_ELEMENT *e = entry.second;
        if (e && e->is_generator() && static_cast<NBL_GENERATOR *>(e)->get_instance_name() == name &&
            static_cast<NBL_GENERATOR *>(e)->get_name() == "dffe")
            return static_cast<NBL_DFFE *>(e)->q.get_width();
    }
    return -1;
}

// The variant in the netlist and, for the outside ROM, whether the state
// machine's enable reads rom_data_ready (the handshake) in the written text.
BUILT built(NBL_GENERATOR &gen, const std::string &text)
{
    if (!has_instance(gen, "state_reg"))
        return NOTHING;
    if (register_width(gen, "state_reg") == 2)
        return ZERO;
    if (has_instance(gen, "int_rom"))
        return INTERNAL;
    return text.find("& rom_data_ready)") != std::string::npos ? OUTSIDE_HANDSHAKE : OUTSIDE_LATENCY;
}

class MemInitTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
    hdl_testing::ScratchDir m_dir;
};

// Every message in the order of the checks, with its id, and the variant
// built; errors leave an error file without a netlist.
TEST_F(MemInitTest, ChecksPostTheirMessagesAndChooseTheVariant)
{
    struct CASE {
        std::string parameters;
        std::vector<std::string> ports;
        std::vector<std::string> messages;
        BUILT variant;
    };
    const std::string w4 = "WIDTH=8,WIDTHAD=4,";
    const std::string rom = "INIT_TO_ZERO=NO,";
    const CASE cases[] = {
        // Defaults with the widths set: zeros, quietly.
        {w4 + "NUMWORDS=16", BASIC, {}, ZERO},
        // The 2^WIDTHAD and 2^(WIDTHAD-1) boundaries.
        {w4 + "NUMWORDS=17", BASIC, {too_many(17, 16)}, NOTHING},
        {w4 + "NUMWORDS=8", BASIC, {}, ZERO},
        {w4 + "NUMWORDS=7", BASIC, {too_few(7)}, ZERO},
        {"WIDTH=1,WIDTHAD=1,NUMWORDS=1", BASIC, {}, ZERO},
        {"WIDTH=1,WIDTHAD=31,NUMWORDS=2147483647", BASIC, {}, ZERO},
        {"WIDTH=1,WIDTHAD=2,NUMWORDS=1", BASIC, {too_few(1)}, ZERO},
        // The unconnected handshake: an error and no handshake warning.
        {w4 + "PORT_ROM_DATA_READY=PORT_USED,ROM_READ_LATENCY=2", BASIC, {UNCONNECTED, ZERO_AND_LATENCY}, NOTHING},
        {w4 + "NUMWORDS=20,PORT_ROM_DATA_READY=port_used", BASIC, {too_many(20, 16), UNCONNECTED}, NOTHING},
        {w4 + "NUMWORDS=3,PORT_ROM_DATA_READY=PORT_USED", BASIC, {UNCONNECTED, too_few(3)}, NOTHING},
        // A used port with PORT_UNUSED is no handshake.
        {w4 + rom + "PORT_ROM_DATA_READY=PORT_UNUSED", with_ready(OUTSIDE), {}, OUTSIDE_LATENCY},
        // The handshake in use: warning 9 and, while INIT_TO_ZERO keeps YES,
        // 7 and 8; the zeros still win.
        {w4 + "PORT_ROM_DATA_READY=PORT_USED,ROM_READ_LATENCY=2", with_ready(OUTSIDE),
         {ZERO_AND_PORT, ZERO_AND_LATENCY, PORT_AND_LATENCY}, ZERO},
        {w4 + rom + "PORT_ROM_DATA_READY=Port_Used,ROM_READ_LATENCY=2", with_ready(OUTSIDE), {PORT_AND_LATENCY},
         OUTSIDE_HANDSHAKE},
        {w4 + rom + "PORT_ROM_DATA_READY=PORT_USED", with_ready(BASIC), {}, OUTSIDE_HANDSHAKE},
        // The file wins over every other source.
        {w4 + "INIT_FILE=rom.hex", BASIC, {FILE_AND_ZERO}, INTERNAL},
        {w4 + "INIT_FILE=rom.hex,init_to_zero=yes,PORT_ROM_DATA_READY=PORT_USED,ROM_READ_LATENCY=3",
         with_ready(OUTSIDE),
         {FILE_AND_ZERO, FILE_AND_PORT, FILE_AND_LATENCY, ZERO_AND_PORT, ZERO_AND_LATENCY, PORT_AND_LATENCY},
         INTERNAL},
        {w4 + rom + "INIT_FILE=rom.hex,ROM_READ_LATENCY=2", OUTSIDE, {FILE_AND_LATENCY}, INTERNAL},
        {w4 + rom + "INIT_FILE=unused", OUTSIDE, {}, OUTSIDE_LATENCY},
        {w4 + "INIT_FILE=Unused,INIT_TO_ZERO=yes", OUTSIDE, {}, ZERO},
        {w4 + rom + "ROM_READ_LATENCY=4", OUTSIDE, {}, OUTSIDE_LATENCY},
        // No data source: the warning first, then the checks' own.
        {w4 + "INIT_TO_ZERO=no", BASIC, {NO_SOURCE}, ZERO},
        {w4 + "INIT_TO_ZERO=NO,NUMWORDS=5", BASIC, {NO_SOURCE, too_few(5)}, ZERO},
        {w4 + "INIT_TO_ZERO=NO,NUMWORDS=17", BASIC, {NO_SOURCE, too_many(17, 16)}, NOTHING},
        // Sizes that cannot be built are refused before anything else.
        {"NUMWORDS=16", BASIC, {out_of_range("WIDTHAD", -1, 31), out_of_range("WIDTH", -1, 65536)}, NOTHING},
        {"WIDTH=8,WIDTHAD=4,NUMWORDS=0,ROM_READ_LATENCY=0,INIT_TO_ZERO=NO", BASIC,
         {out_of_range("NUMWORDS", 0, INT_MAX), out_of_range("ROM_READ_LATENCY", 0, INT_MAX)}, NOTHING},
        // A negative assignment reads as no assignment: the default.
        {"WIDTH=65537,WIDTHAD=32,NUMWORDS=-1,ROM_READ_LATENCY=-3", BASIC,
         {out_of_range("WIDTHAD", 32, 31), out_of_range("WIDTH", 65537, 65536)}, NOTHING},
        {"WIDTH=2147483647,WIDTHAD=2147483647,NUMWORDS=2147483647,ROM_READ_LATENCY=2147483647", BASIC,
         {out_of_range("WIDTHAD", INT_MAX, 31), out_of_range("WIDTH", INT_MAX, 65536)}, NOTHING},
        {"WIDTH=65536,WIDTHAD=31,NUMWORDS=2147483647,ROM_READ_LATENCY=2147483647,INIT_TO_ZERO=NO", OUTSIDE, {},
         OUTSIDE_LATENCY},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.parameters);
        TZL_MRVMEM_INIT gen;
        // The inner counters and comparators inherit the family.
        std::string text = generate_top(gen, m_dir, "meminit.v", "DEVICE_FAMILY=Halden," + c.parameters, c.ports);
        // Unassigned widths also draw the framework's reports while it sizes
        // the ports; every other row posts only the initialiser's messages.
        std::vector<std::string> own, framework;
        for (const std::string &m : messages_of(gen, true))
            (m.find("NBL_INTERNAL_ERROR") == std::string::npos ? own : framework).push_back(m);
        EXPECT_EQ(own, c.messages);
        EXPECT_EQ(framework.empty(), c.parameters.find("WIDTH=") != std::string::npos);
        EXPECT_EQ(built(gen, text), c.variant);
        bool failed = c.variant == NOTHING;
        EXPECT_EQ(gen.generator_result(), failed ? 1 : 0);
        EXPECT_NE(text.find(failed ? "ERROR FILE" : "VALID FILE"), std::string::npos) << text;
    }
}

TEST(MemInitVersion, EntersItselfAndOnlyTheMissingLibraries)
{
    NBL_VERSION_MAP fresh;
    get_tzl_mrvmem_init_version(fresh);
    EXPECT_EQ(fresh["tzl_mrvmem_init"], "2017:12:04:11:08:00:PN");
    for (const char *name : {"tzl_mrvsyncram", "tzl_lpm_compare", "tzl_lpm_counter", "tzl_nbl", "tzl_util_nbl"})
        EXPECT_EQ(fresh.count(name), 1u) << name;

    NBL_VERSION_MAP kept;
    kept["TZL_MRVSYNCRAM"] = "kept";
    kept["Tzl_Util_Nbl"] = "kept";
    get_tzl_mrvmem_init_version(kept);
    EXPECT_EQ(kept["tzl_mrvsyncram"], "kept");
    EXPECT_EQ(kept["tzl_util_nbl"], "kept");
}

}  // namespace test_mem_init
