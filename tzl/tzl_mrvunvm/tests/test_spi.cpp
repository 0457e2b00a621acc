// The SPI user-flash interface as its callers see it: the messages of its
// checks (exact, in order), the estimate of each circuit, the times the
// flash block receives, the internal options, the version inventory, the
// parameters no circuit reads, the exports and the host.
#include <dlfcn.h>

#include <climits>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "tzl_memory_file.h"
#include "tzl_mrvufm_spi.h"
#include "ufm_support.h"

namespace test_spi {

// Passed to generate_top as the connected ports. With osc in the list the oscillator output is
// wired; ContentNameAndOscillatorPort passes a shorter list of its own to get a circuit without
// it. SpiChecks also looks for a declaration of each of these names in the written module.
const std::vector<std::string> SPI_PORTS = {"si", "sck", "ncs", "oscena", "so", "osc"};

// The framework's warning for a value outside a parameter's list. The value is quoted in the
// letter case it was given in, so Both appears as Both. It comes before the check's own error in
// the expected lists below.
std::string outside_list(const std::string &parameter, const std::string &value, const std::string &list)
{
    return "WARNING: NBL_INTERNAL_WARNING: ( The parameter value is not one of the pre-specified values in the value "
           "list.) mrvufm_spi|" +
           parameter + " The value assigned is " + value + " and the valid value list is " + list + "/";
}

// The error of the generator's own check. It is posted in addition to the warning of outside_list,
// so one illegal value accounts for two messages.
std::string access_error(const std::string &value)
{
    return "ERROR: Illegal value (" + value + ") for ACCESS_MODE/ETZL_MRVUFM_ILLEGAL_ACCESS_MODE";
}

std::string config_error(const std::string &value)
{
    return "ERROR: Illegal value (" + value + ") for CONFIG_MODE/ETZL_MRVUFM_ILLEGAL_CONFIG_MODE";
}

// The counters inherit the family: every text names one.
std::string with_family(const std::string &parameters)
{
    // The empty case is separate so that the text never begins with a comma.
    return parameters.empty() ? "DEVICE_FAMILY=Dovra II" : parameters + ",DEVICE_FAMILY=Dovra II";
}

// The text after the first line (which records the parameters assigned).
std::string after_header(const std::string &text) { return text.substr(text.find('\n') + 1); }

// The values in the order and with the separator the warning prints. The messages are compared as
// whole strings, so swapping two values here breaks every illegal-access case.
const std::string ACCESS_LIST = "READ_WRITE|READ_ONLY";
const std::string CONFIG_LIST = "BASE|EXTENDED";

// One row of the table: the parameters given and everything expected of the run. The result and
// built are independent: an illegal access mode gives result 1 and still builds a circuit, while
// an illegal instruction set gives result 1 and builds none.
struct SPI_CHECK {
    const char *name;
    std::string parameters;
    int result;  // generator_result()
    bool built;  // a circuit with the flash block is written
    // The exact value of lut_count(), and at the same time the lower bound of the "lut" entry in
    // the resource map.
    int luts;
    // The complete list. An empty one means that the run must post nothing at all.
    std::vector<std::string> messages;
};

class SpiChecks : public ::testing::TestWithParam<SPI_CHECK> {
protected:
    // The error count is reached without an object, so it is shared by all generators of the
    // process. Without the reset the errors of an illegal case would still be counted when the
    // next case runs.
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
};

TEST_P(SpiChecks, PostsItsMessagesInOrderAndBuildsTheChosenCircuit)
{
    const SPI_CHECK &c = GetParam();
    hdl_testing::ScratchDir dir;
    TZL_MRVUFM_SPI gen;
    std::string text = generate_top(gen, dir, "checks.v", with_family(c.parameters), SPI_PORTS);
    // Comparing whole vectors checks number, order and text together: a message posted twice fails
    // just as a missing one does.
    EXPECT_EQ(messages_of(gen, true), c.messages);
    EXPECT_EQ(gen.generator_result(), c.result);
    EXPECT_EQ(gen.lut_count(), c.luts);
    // Looked up with find and asserted before use, because reading through the end iterator is
    // undefined and operator[] would enter a zero.
    auto lut = gen.get_resource_map().find("lut");
    ASSERT_NE(lut, gen.get_resource_map().end());
    // The map may count more cells than the estimate but not fewer.
    EXPECT_GE(lut->second, c.luts);
    // An equality of two booleans, so it also fails when the flash block shows up in a case that
    // must not build it, such as config_illegal.
    EXPECT_EQ(text.find("dovraii_ufm") != std::string::npos, c.built) << text;
    EXPECT_NE(text.find(c.result == 0 ? "VALID FILE" : "ERROR FILE"), std::string::npos) << text;
    // The module keeps its ports whatever was built.
    for (const std::string &port : SPI_PORTS)
        EXPECT_TRUE(std::regex_search(text, std::regex("(input|output)\\s+" + port + ";"))) << port << text;
}

// The last row fixes the order when both values are illegal: the two list warnings come first,
// CONFIG_MODE before ACCESS_MODE, then the two errors the other way round, access before config.
// The row name becomes the end of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpiChecks,
    ::testing::Values(
        SPI_CHECK{"base_read_write", "CONFIG_MODE=BASE,ACCESS_MODE=READ_WRITE", 0, true, 55, {}},
        SPI_CHECK{"base_read_only", "CONFIG_MODE=BASE,ACCESS_MODE=READ_ONLY", 0, true, 22, {}},
        SPI_CHECK{"extended_read_write", "CONFIG_MODE=EXTENDED,ACCESS_MODE=READ_WRITE", 0, true, 48, {}},
        SPI_CHECK{"extended_read_only", "CONFIG_MODE=EXTENDED,ACCESS_MODE=READ_ONLY", 0, true, 4, {}},
        SPI_CHECK{"any_letter_case", "CONFIG_MODE=Extended,ACCESS_MODE=read_Write", 0, true, 48, {}},
        // An illegal access mode builds the read-only circuit of the set.
        SPI_CHECK{"illegal_access_base", "CONFIG_MODE=BASE,ACCESS_MODE=Both", 1, true, 22,
                  {outside_list("ACCESS_MODE", "Both", ACCESS_LIST), access_error("Both")}},
        SPI_CHECK{"illegal_access_extended", "CONFIG_MODE=EXTENDED,ACCESS_MODE=RW", 1, true, 4,
                  {outside_list("ACCESS_MODE", "RW", ACCESS_LIST), access_error("RW")}},
        SPI_CHECK{"config_illegal", "CONFIG_MODE=QUAD,ACCESS_MODE=READ_ONLY", 1, false, 0,
                  {outside_list("CONFIG_MODE", "QUAD", CONFIG_LIST), config_error("QUAD")}},
        SPI_CHECK{"both_illegal", "CONFIG_MODE=x,ACCESS_MODE=y", 1, false, 0,
                  {outside_list("CONFIG_MODE", "x", CONFIG_LIST), outside_list("ACCESS_MODE", "y", ACCESS_LIST),
                   access_error("y"), config_error("x")}}),
    [](const ::testing::TestParamInfo<SPI_CHECK> &info) { return std::string(info.param.name); });

// A value not given draws the framework's own errors for a parameter
// without a default besides the check's error (posted once, with the text
// the framework reads), and the circuit is chosen as for any other illegal
// value.
TEST(SpiChecksUnset, ValuesNotGivenPostTheirErrorOnce)
{
    // Just the end of the error is given, since the value in its parentheses is whatever text the
    // framework reads for a parameter that was not assigned.
    struct CASE {
        std::string parameters, error_tail;
        bool built;
        int luts;
    } cases[] = {
        {"CONFIG_MODE=BASE", ") for ACCESS_MODE/ETZL_MRVUFM_ILLEGAL_ACCESS_MODE", true, 22},
        {"CONFIG_MODE=EXTENDED", ") for ACCESS_MODE/ETZL_MRVUFM_ILLEGAL_ACCESS_MODE", true, 4},
        {"ACCESS_MODE=READ_WRITE", ") for CONFIG_MODE/ETZL_MRVUFM_ILLEGAL_CONFIG_MODE", false, 0},
    };
    hdl_testing::ScratchDir dir;
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.parameters);
        TZL_MRVUFM_SPI gen;
        std::string text = generate_top(gen, dir, "unset.v", with_family(c.parameters), SPI_PORTS);
        int checks = 0;
        for (const std::string &m : messages_of(gen, true)) {
            // The size is compared before the subtraction on purpose: sizes are unsigned, so for a
            // message shorter than the tail the start position would wrap round and compare would
            // throw.
            bool check = m.rfind("ERROR: Illegal value (", 0) == 0 &&
                         m.size() > c.error_tail.size() &&
                         m.compare(m.size() - c.error_tail.size(), std::string::npos, c.error_tail) == 0;
            // Adds 1 for the check's error and 0 for any other message, which must then be the
            // framework's error about a missing default.
            checks += check;
            EXPECT_TRUE(check || m.find("has no default value and has not been assigned") != std::string::npos) << m;
        }
        EXPECT_EQ(checks, 1);
        // Tested for not being zero, whereas the table above demands exactly 1 for an illegal
        // value.
        EXPECT_NE(gen.generator_result(), 0);
        EXPECT_EQ(gen.lut_count(), c.luts);
        EXPECT_EQ(!ufm_flash_instance(text).empty(), c.built) << text;
        EXPECT_NE(text.find("ERROR FILE"), std::string::npos);
        // Done at the end of every round because this test has no fixture whose TearDown would do
        // it.
        NBL_MSG_HANDLER::reset_error_count();
    }
}

// The program and erase times the flash block receives, at and beyond each
// bound, in both instruction sets.
TEST(SpiSettings, TimesOutsideTheirRangeBecomeTheDefaults)
{
    // Inputs first, then what must arrive. The rows pin the ranges 1600000 to 100000000 for
    // programming and 1600000 to 999999999 for erasing, both ends included. One step outside gives
    // the default: 100000001 becomes 1600000 and 1000000000 becomes 500000000. The two are judged
    // separately, as the last row shows: INT_MIN is replaced while the erase time 2000000 beside
    // it is kept.
    struct CASE {
        int program, erase;
        int program_sent, erase_sent;
    } cases[] = {
        {1600000, 1600000, 1600000, 1600000},
        {100000000, 999999999, 100000000, 999999999},
        {100000001, 1000000000, 1600000, 500000000},
        {1599999, 1599999, 1600000, 500000000},
        {0, 0, 1600000, 500000000},
        {-1, -1, 1600000, 500000000},
        {INT_MAX, INT_MAX, 1600000, 500000000},
        {INT_MIN, 2000000, 1600000, 2000000},
    };
    hdl_testing::ScratchDir dir;
    for (const char *config : {"BASE", "EXTENDED"})
        for (const CASE &c : cases) {
            std::string parameters = std::string("ACCESS_MODE=READ_WRITE,CONFIG_MODE=") + config +
                                     ",PROGRAM_TIME=" + std::to_string(c.program) +
                                     ",ERASE_TIME=" + std::to_string(c.erase);
            SCOPED_TRACE(parameters);
            TZL_MRVUFM_SPI gen;
            std::string text = generate_top(gen, dir, "times.v", with_family(parameters), SPI_PORTS);
            // A time out of range is replaced silently, without even a warning.
            EXPECT_TRUE(messages_of(gen, true).empty());
            // The getters and the written text are both checked, so a value corrected in one place
            // but not in the other is caught.
            EXPECT_EQ(gen.program_time(), c.program_sent);
            EXPECT_EQ(gen.erase_time(), c.erase_sent);
            EXPECT_NE(text.find("program_time = " + std::to_string(c.program_sent)), std::string::npos) << text;
            EXPECT_NE(text.find("erase_time = " + std::to_string(c.erase_sent)), std::string::npos);
            NBL_MSG_HANDLER::reset_error_count();
        }
}

// What the block is given: the content file ("none" for any case of
// UNUSED) and the oscillator, osc connected only when used.
TEST(SpiSettings, ContentNameAndOscillatorPort)
{
    hdl_testing::ScratchDir dir;
    for (const char *config : {"BASE", "EXTENDED"}) {
        SCOPED_TRACE(config);
        std::string parameters = std::string("ACCESS_MODE=READ_ONLY,LPM_FILE=unused,CONFIG_MODE=") + config;
        TZL_MRVUFM_SPI with_osc;
        std::string text = generate_top(with_osc, dir, "osc.v", with_family(parameters), SPI_PORTS);
        EXPECT_NE(text.find("init_file = \"none\""), std::string::npos) << text;
        // The character before osc must be a space or a comma, so that a longer port name ending
        // in osc does not count as a match.
        EXPECT_TRUE(std::regex_search(text, std::regex("[\\s,]osc = ufm_osc[,;]"))) << text;
        TZL_MRVUFM_SPI without;
        // The same parameters with osc and oscena left unconnected; nothing but the port list
        // decides.
        text = generate_top(without, dir, "no_osc.v", with_family(parameters), {"si", "sck", "ncs", "so"});
        // The pattern leaves out the right-hand side, so a connection to any signal fails.
        EXPECT_FALSE(std::regex_search(text, std::regex("[\\s,]osc = "))) << text;
        NBL_MSG_HANDLER::reset_error_count();
    }
}

// A content file is read with the word width of the instruction set: bytes
// in the upper half of the flash word (the half a base read sends), or
// whole words.
TEST(SpiSettings, ContentFileTakesTheWordWidthOfTheInstructionSet)
{
    struct CASE {
        const char *config;
        int word_bits;
        unsigned words[2];
        // Traced for BASE: byte 0x12 at address 0 becomes flash word 12FF and 0x34 at address 1
        // becomes 34FF. The literal starts with the highest word, so its end reads 34FF12FF. In
        // EXTENDED the words 1234 and ABCD pass unchanged and end it as ABCD1234.
        const char *tail;  // the last (lowest) flash words of the content, word 1 first
    } cases[] = {
        {"BASE", 8, {0x12, 0x34}, "34FF12FF"},
        {"EXTENDED", 16, {0x1234, 0xABCD}, "ABCD1234"},
    };
    hdl_testing::ScratchDir dir;
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.config);
        TZL_MEMORY_FILE file;
        file.set_file_name(dir.file(std::string(c.config) + ".hex"));
        file.set_file_type(TZL_MEMORY_FILE_TYPE_HEX);
        file.set_word_size(c.word_bits);
        // One entry for each flash word: 512 words of 16 bits are the 8192 bits of mem_init.
        file.set_number_of_words(512);
        for (int a = 0; a < 512; ++a)
            file.set_word(a, a < 2 ? c.words[a] : 0);
        ASSERT_TRUE(file.write_file());
        TZL_MRVUFM_SPI gen;
        std::string text = generate_top(gen, dir, "content.v",
                                        with_family(std::string("ACCESS_MODE=READ_ONLY,CONFIG_MODE=") + c.config +
                                                    ",LPM_FILE=" + dir.file(std::string(c.config) + ".hex")),
                                        SPI_PORTS);
        EXPECT_TRUE(messages_of(gen, true).empty());
        std::smatch m;
        ASSERT_TRUE(std::regex_search(text, m, std::regex("mem_init = 8192'h([0-9A-Fa-f]+)"))) << text;
        std::string content = m[1];
        // Must hold before the substr below, whose start would wrap round for a shorter text.
        // Eight hex digits are 32 bits, the two lowest flash words. They are compared in upper
        // case, although the pattern accepts either.
        ASSERT_GE(content.size(), 8u);
        EXPECT_EQ(content.substr(content.size() - 8), c.tail);
        NBL_MSG_HANDLER::reset_error_count();
    }
}

// BYTE_OF_PAGE_WRITE and WIDTH_UFM_ADDRESS are declared only.
TEST(SpiSettings, UnreadParametersLeaveTheOutputByteIdentical)
{
    hdl_testing::ScratchDir dir;
    for (const char *config : {"BASE", "EXTENDED"})
        for (const char *access : {"READ_WRITE", "READ_ONLY"}) {
            std::string parameters = std::string("CONFIG_MODE=") + config + ",ACCESS_MODE=" + access;
            SCOPED_TRACE(parameters);
            TZL_MRVUFM_SPI plain;
            // The first line records the parameters and would differ in every run, so it is cut
            // off. All runs write to the same file name, which keeps the name from causing a
            // difference.
            std::string reference = after_header(generate_top(plain, dir, "same.v", with_family(parameters), SPI_PORTS));
            for (const char *extra : {"BYTE_OF_PAGE_WRITE=64", "WIDTH_UFM_ADDRESS=3",
                                      "BYTE_OF_PAGE_WRITE=-1,WIDTH_UFM_ADDRESS=2147483647"}) {
                TZL_MRVUFM_SPI gen;
                std::string text = generate_top(gen, dir, "same.v", with_family(parameters + "," + extra), SPI_PORTS);
                EXPECT_EQ(after_header(text), reference) << extra;
                // Equal text alone would also hold for two error files.
                EXPECT_NE(text.find("VALID FILE"), std::string::npos);
            }
            NBL_MSG_HANDLER::reset_error_count();
        }
}

TEST(SpiSettings, InternalOptionsInOrder)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVUFM_SPI gen;
    // The options appear through generating; a new generator has none.
    EXPECT_TRUE(gen.get_internal_options().empty());
    generate_top(gen, dir, "options.v", with_family("CONFIG_MODE=BASE,ACCESS_MODE=READ_WRITE"), SPI_PORTS);
    std::vector<std::string> expected;
    for (const char *rule : {"c101", "c103", "c104", "c106", "d101", "r101", "s102", "s104"})
        expected.push_back(std::string("suppress_da_rule_internal=") + rule);
    EXPECT_EQ(gen.get_internal_options(), expected);
}

TEST(SpiSettings, VersionEntersItsStampAndOnlyTheMissingLibraries)
{
    NBL_VERSION_MAP versions;
    get_tzl_mrvufm_spi_version(versions);
    EXPECT_EQ(versions["tzl_mrvufm_spi"], "2017:12:04:11:08:00:PN");
    for (const char *name : {"tzl_mrv_graycounter", "tzl_lpm_compare", "tzl_lpm_counter", "tzl_lpm_decode",
                             "tzl_lpm_mux", "tzl_dovraii", "tzl_nbl"})
        EXPECT_EQ(versions.count(name), 1u) << name;
    // One key is preset in upper case and read back below in lower case, so the map must treat
    // both as the same name. Entries already present keep their value, and the absent ones are
    // still added.
    NBL_VERSION_MAP preset;
    preset["TZL_DOVRAII"] = "mine";
    preset["tzl_lpm_compare"] = "mine";
    get_tzl_mrvufm_spi_version(preset);
    EXPECT_EQ(preset["tzl_dovraii"], "mine");
    EXPECT_EQ(preset["tzl_lpm_compare"], "mine");
    EXPECT_EQ(preset.count("tzl_mrv_graycounter"), 1u);
    TZL_MRVUFM_SPI gen;
    // The member function and the free function must fill a map identically, own stamp and
    // libraries alike.
    NBL_VERSION_MAP through_generator;
    gen.get_version(through_generator);
    EXPECT_EQ(through_generator, versions);
}

TEST(SpiPlugin, ExportsTheInterfaceAndTheVersionFunction)
{
    EXPECT_EQ(missing_exports(SPI_PLUGIN, {"get_tzl_mrvufm_spi_version"}), std::vector<std::string>());
    // RTLD_NOW resolves every symbol at loading, so an unresolved one fails here and not at a
    // later call. RTLD_LOCAL keeps the plugin's names out of other lookups.
    void *library = dlopen(SPI_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto create = reinterpret_cast<void *(*)()>(dlsym(library, "tzl_create_generator"));
    auto destroy = reinterpret_cast<void (*)(void *)>(dlsym(library, "tzl_destroy_generator"));
    auto entity = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_entity_name"));
    // dlsym returns null for a name it does not find, and calling through that would crash the
    // whole test program.
    ASSERT_TRUE(create && destroy && entity);
    void *handle = create();
    EXPECT_STREQ(entity(handle), "mrvufm_spi");
    // The object goes back to the library that made it, and before dlclose, after which the code
    // of destroy may no longer be mapped.
    destroy(handle);
    dlclose(library);
}

TEST(SpiHost, WritesEachInstructionSet)
{
    for (const char *config : {"BASE", "EXTENDED"}) {
        SCOPED_TRACE(config);
        hdl_testing::ScratchDir dir;
        // Starts at a failing value, so the check below cannot pass unless run_command sets it.
        int status = -1;
        // The parameters are quoted for the shell because the family name contains a space. The
        // connected ports follow as separate words, and 2>&1 puts the error stream into the output
        // shown on failure.
        std::string output = run_command(std::string(HOST_PROGRAM) + " " + SPI_PLUGIN + " \"TZL_OUTPUT_DIRECTORY=" +
                                             dir.path() + "/,TZL_FILE=spi.v,ACCESS_MODE=READ_WRITE,CONFIG_MODE=" +
                                             config + ",DEVICE_FAMILY=Dovra II\" si sck ncs so 2>&1",
                                         status);
        EXPECT_EQ(status, 0) << output;
        std::string text = read_text(dir.file("spi.v"));
        EXPECT_NE(text.find("VALID FILE"), std::string::npos) << output << text;
        EXPECT_FALSE(ufm_flash_instance(text).empty()) << text;
    }
}

}  // namespace test_spi
