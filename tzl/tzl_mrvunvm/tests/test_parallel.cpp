// The parallel user-flash interface as its callers see it: the messages of
// its checks (exact, in order, with the circuit still built), the content
// the flash block receives, the logic-cell estimate, the version inventory,
// the plug-in's exports and runs of the host program.
#include <dlfcn.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "parallel_support.h"
#include "tzl_dovraii.h"
#include "tzl_memory_file.h"

namespace {

// One row of the parameter check table. An empty message list also means a result of 0 and no
// error mark in the file; a filled one means a result of 1.
struct CHECK_CASE {
    // Becomes the test's name suffix, so it must be unique in the table and consist of letters,
    // digits and underscores.
    const char *name;
    std::string parameters;  // after DEVICE_FAMILY
    bool read_write;         // the circuit expected
    bool logic;              // the circuit has its logic
    // Compared as a whole vector, so the order of posting counts as well as the wording.
    std::vector<std::string> messages;
};

// The templates hold the text, a slash and the message identifier; with() puts the values in place
// of %1 and %2.
const std::string LARGER = "ERROR: Value for WIDTH_ADDRESS (%1) is larger than the maximum value of address width (%2)"
                           "/ETZL_MRVUFM_WIDTH_ADDRESS_TOO_LARGE";
const std::string SMALLER = "ERROR: Value for WIDTH_ADDRESS (%1) is smaller than the minimum supported value of address "
                            "width (3)/ETZL_MRVUFM_WIDTH_ADDRESS_TOO_SMALL";
const std::string DATA_SMALL = "ERROR: Value for WIDTH_DATA (%1) is smaller than the minimum supported value of data "
                               "width (3)/ETZL_MRVUFM_WIDTH_DATA_TOO_SMALL";
const std::string DATA_LARGE = "ERROR: Value for WIDTH_DATA (%1) is larger than the maximum value of data width (16)"
                               "/ETZL_MRVUFM_WIDTH_DATA_TOO_LARGE";
const std::string UFM_WIDTH = "ERROR: Value for WIDTH_UFM_ADDRESS (%1) is not supported: the user flash block has 9 "
                              "address bits/ETZL_MRVUFM_WIDTH_UFM_ADDRESS_UNSUPPORTED";
const std::string ILLEGAL = "ERROR: Illegal value (%1) for ACCESS_MODE/ETZL_MRVUFM_ILLEGAL_ACCESS_MODE";
// The framework's own notice of a value outside the list.
const std::string OUTSIDE_LIST = "WARNING: NBL_INTERNAL_WARNING: ( The parameter value is not one of the pre-specified "
                                 "values in the value list.) mrvufm_parallel|ACCESS_MODE The value assigned is %1 and "
                                 "the valid value list is READ_WRITE|READ_ONLY/";

// Takes the template by value, so the shared constant stays as it is. with(LARGER, "10", "9")
// gives "(10) is larger than the maximum value of address width (9)". The template must contain
// %1, since replace throws when find returns npos; %2 is optional.
std::string with(std::string text, const std::string &first, const std::string &second = "")
{
    text.replace(text.find("%1"), 2, first);
    size_t at = text.find("%2");
    if (at != std::string::npos)
        text.replace(at, 2, second);
    return text;
}

class ParallelChecks : public ::testing::TestWithParam<CHECK_CASE> {
protected:
    // TearDown runs even when an ASSERT ends the test early, so the static error count doesn't
    // reach the next case.
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
};

// Checks one row from three sides: the messages and result code, the marks in the written file,
// and which circuit was built, with its estimate.
TEST_P(ParallelChecks, PostsItsMessagesAndStillBuildsTheCircuit)
{
    const CHECK_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    TZL_MRVUFM_PARALLEL gen;
    std::string text =
        generate_top(gen, dir, "checks.v", "DEVICE_FAMILY=Dovra II," + c.parameters, parallel_ports(true));
    EXPECT_EQ(messages_of(gen, true), c.messages);
    // The result does not count messages: the row all_in_order posts four and still gives 1.
    EXPECT_EQ(gen.generator_result(), c.messages.empty() ? 0 : 1);
    if (!c.messages.empty()) {
        EXPECT_NE(text.find("ERROR FILE"), std::string::npos) << text;
    }
    // The module takes its name from the output file, checks.v, and the text has two spaces after
    // the keyword.
    EXPECT_NE(text.find("module  checks"), std::string::npos) << text;
    // The circuit chosen, with its logic-cell estimate.
    EXPECT_EQ(text.find("piso_sipo_dffe") != std::string::npos, c.logic && c.read_write) << text;
    // "sipo_dffe" is also the tail of "piso_sipo_dffe", so this search succeeds for both circuits.
    // Only the longer name, tested before, tells the read/write circuit from the read-only one.
    EXPECT_EQ(text.find("sipo_dffe") != std::string::npos, c.logic) << text;
    EXPECT_EQ(text.find("dovraii_ufm") != std::string::npos, c.logic) << text;
    // The estimate depends on the access mode and not on the widths: the read/write rows expect 27
    // with three address bits as with nine. A module reduced to its ports expects 0.
    EXPECT_EQ(gen.lut_count(), c.logic ? (c.read_write ? 27 : 13) : 0);
    if (c.logic) {
        auto lut = gen.get_resource_map().find("lut");
        // Has to stop the test, because the next line dereferences the iterator.
        ASSERT_NE(lut, gen.get_resource_map().end());
        // The resource map may count more cells than the generator's own estimate, but not fewer.
        EXPECT_GE(lut->second, gen.lut_count());
    }
}

// The upper bound for WIDTH_ADDRESS is WIDTH_UFM_ADDRESS, so 5 against 4 is too large although the
// flash has nine bits, while 10 against 10 brings only the message about the flash width. A mode
// that is neither of the two builds the read-only circuit. A width of 2, or a data width of 1, is
// an error but still gets its logic; 0 and 17 data bits and 0 address bits do not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParallelChecks,
    ::testing::Values(
        CHECK_CASE{"read_write_any_case", "ACCESS_MODE=read_write", true, true, {}},
        CHECK_CASE{"read_only", "ACCESS_MODE=READ_ONLY", false, true, {}},
        CHECK_CASE{"illegal_mode", "ACCESS_MODE=Both", false, true, {with(OUTSIDE_LIST, "Both"), with(ILLEGAL, "Both")}},
        CHECK_CASE{"widths_at_their_bounds", "ACCESS_MODE=READ_WRITE,WIDTH_ADDRESS=3,WIDTH_DATA=3", true, true, {}},
        CHECK_CASE{"address_at_flash_width", "ACCESS_MODE=READ_WRITE,WIDTH_UFM_ADDRESS=9,WIDTH_ADDRESS=9", true, true,
                   {}},
        // The flash block has nine address bits: a wider address would
        // never reach it; a narrower bound is taken.
        CHECK_CASE{"flash_wider_than_nine", "ACCESS_MODE=READ_ONLY,WIDTH_UFM_ADDRESS=10,WIDTH_ADDRESS=10", false, true,
                   {with(UFM_WIDTH, "10")}},
        CHECK_CASE{"address_too_wide", "ACCESS_MODE=READ_ONLY,WIDTH_ADDRESS=10", false, true,
                   {with(LARGER, "10", "9")}},
        CHECK_CASE{"address_too_narrow", "ACCESS_MODE=READ_WRITE,WIDTH_ADDRESS=2", true, true, {with(SMALLER, "2")}},
        CHECK_CASE{"data_too_narrow", "ACCESS_MODE=READ_WRITE,WIDTH_DATA=2", true, true, {with(DATA_SMALL, "2")}},
        CHECK_CASE{"all_in_order", "ACCESS_MODE=none,WIDTH_ADDRESS=2,WIDTH_DATA=1", false, true,
                   {with(OUTSIDE_LIST, "none"), with(ILLEGAL, "none"), with(SMALLER, "2"), with(DATA_SMALL, "1")}},
        CHECK_CASE{"wide_and_narrow", "ACCESS_MODE=READ_WRITE,WIDTH_UFM_ADDRESS=4,WIDTH_ADDRESS=5,WIDTH_DATA=2", true,
                   true, {with(LARGER, "5", "4"), with(DATA_SMALL, "2")}},
        // No bit range of the circuit exists for these: the module keeps its
        // ports only.
        CHECK_CASE{"data_wider_than_a_word", "ACCESS_MODE=READ_WRITE,WIDTH_DATA=17", true, false,
                   {with(DATA_LARGE, "17")}},
        CHECK_CASE{"no_data_bits", "ACCESS_MODE=READ_ONLY,WIDTH_ADDRESS=2,WIDTH_DATA=0", false, false,
                   {with(SMALLER, "2"), with(DATA_SMALL, "0")}},
        CHECK_CASE{"no_address_bits", "ACCESS_MODE=READ_WRITE,WIDTH_ADDRESS=0", true, false, {with(SMALLER, "0")}}),
    [](const ::testing::TestParamInfo<CHECK_CASE> &info) { return std::string(info.param.name); });

// The flash content in the written instance: word k of the flash is bits
// 16k+15 down to 16k of mem_init.
unsigned flash_word(const std::string &verilog, int k)
{
    // The content is one number of 8192 bits, 2048 hex digits for 512 words, with the highest word
    // written first.
    std::smatch m;
    // EXPECT is used because ASSERT cannot appear in a function that returns a value. The 0
    // returned next differs from a blank word, which is FFFF.
    EXPECT_TRUE(std::regex_search(verilog, m, std::regex(R"(mem_init = 8192'h([0-9A-F]{2048}))")));
    if (m.empty())
        return 0;
    std::string digits = m[1];
    // Counts four digits per word from the right end: word 0 starts at digit 2044, word 511 at
    // digit 0. A k above 511 makes the unsigned position wrap, and substr throws.
    return static_cast<unsigned>(std::stoul(digits.substr(digits.size() - 4 * static_cast<size_t>(k) - 4, 4), nullptr, 16));
}

std::string init_file(const std::string &verilog)
{
    std::smatch m;
    // The question mark tells a missing init_file from an empty one. The raw string needs its own
    // delimiter because the pattern itself contains a parenthesis followed by a quote.
    return std::regex_search(verilog, m, std::regex(R"re(init_file = "([^"]*)")re")) ? std::string(m[1]) : "?";
}

// Writes words v(a) = fixture_word(a, width) for 16 addresses.
std::string content_file(const hdl_testing::ScratchDir &dir, const std::string &name, int width)
{
    TZL_MEMORY_FILE file;
    file.set_file_name(dir.file(name));
    // The data is in the hex format whatever the file is called, content.dat included; the rows
    // change only the name, and with it the word width expected of the reader.
    file.set_file_type(TZL_MEMORY_FILE_TYPE_HEX);
    file.set_word_size(width);
    file.set_number_of_words(16);
    for (int a = 0; a < 16; ++a)
        file.set_word(a, fixture_word(a, width));
    EXPECT_TRUE(file.write_file());
    return dir.file(name);
}

// A name with ".hex" in it, even in the middle, is read as 8-bit words for data widths up to 8 and
// as 16-bit words above. Other names, ".HEX" among them, are read with the data width itself.
struct CONTENT_CASE {
    const char *name;
    const char *file;  // the name the content file is given
    int data_width;
    int word_width;    // the word width the block must read it with
};

class ParallelContent : public ::testing::TestWithParam<CONTENT_CASE> {
protected:
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
};

TEST_P(ParallelContent, TheBlockReadsTheFileWithTheWordWidthOfItsName)
{
    const CONTENT_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    std::string path = content_file(dir, c.file, c.word_width);
    TZL_MRVUFM_PARALLEL gen;
    // Four address bits reach exactly the 16 words that content_file writes.
    PARALLEL_CONFIG config{false, 4, c.data_width};
    std::string text = generate_top(gen, dir, "content.v", parallel_parameters(config, "LPM_FILE=" + path),
                                    parallel_ports(false));
    ASSERT_EQ(gen.generator_result(), 0) << text;
    EXPECT_EQ(init_file(text), path);
    // Words sit at the top of the 16-bit flash word and the unused low bits stay 1. For 9-bit
    // words that is 7 bits, 7F; for 16-bit words the expression gives 0.
    unsigned pad = (1u << (16 - c.word_width)) - 1;
    for (int a = 0; a < 16; ++a) {
        // The address is left-aligned as well: four bits on the nine of the flash put address a at
        // word a * 2^(9-4) = a * 32. The word after it can't be addressed by the circuit and must
        // stay blank.
        EXPECT_EQ(flash_word(text, a * 32), (fixture_word(a, c.word_width) << (16 - c.word_width)) | pad) << a;
        EXPECT_EQ(flash_word(text, a * 32 + 1), 0xFFFFu) << a;
    }
}

INSTANTIATE_TEST_SUITE_P(Names, ParallelContent,
                         ::testing::Values(CONTENT_CASE{"hex_wide", "content.hex", 9, 16},
                                           CONTENT_CASE{"hex_narrow", "content.hex", 8, 8},
                                           CONTENT_CASE{"hex_in_the_middle", "a.hex.data", 3, 8},
                                           CONTENT_CASE{"other_name", "content.dat", 9, 9},
                                           CONTENT_CASE{"hex_in_capitals", "content.HEX", 12, 12}),
                         [](const ::testing::TestParamInfo<CONTENT_CASE> &info) { return std::string(info.param.name); });

TEST(ParallelContentTest, UnusedInAnyCaseGivesBlankContentAndAMissingFileIsAnError)
{
    hdl_testing::ScratchDir dir;
    for (const char *value : {"UNUSED", "unused"}) {
        TZL_MRVUFM_PARALLEL gen;
        PARALLEL_CONFIG config{true, 9, 16};
        std::string text = generate_top(gen, dir, "blank.v", parallel_parameters(config, std::string("LPM_FILE=") + value),
                                        parallel_ports(true));
        EXPECT_EQ(gen.generator_result(), 0) << text;
        EXPECT_EQ(init_file(text), "none");
        // Takes the first two words, the first word of the upper half and the last word.
        for (int k : {0, 1, 256, 511})
            EXPECT_EQ(flash_word(text, k), 0xFFFFu);
    }
    // The scratch directory is new and missing.hex is not written to it, so the name points at
    // nothing. One message and no more is expected.
    TZL_MRVUFM_PARALLEL gen;
    PARALLEL_CONFIG config{true, 9, 16};
    std::string text = generate_top(gen, dir, "missing.v",
                                    parallel_parameters(config, "LPM_FILE=" + dir.file("missing.hex")), parallel_ports(true));
    EXPECT_EQ(gen.generator_result(), 1);
    std::vector<std::string> messages = messages_of(gen, true);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("ETZL_DOVRAII_UFM_CANNOT_READ_MEMORY_FILE"), std::string::npos) << messages[0];
    NBL_MSG_HANDLER::reset_error_count();
}

// The program and erase times reach the block corrected.
TEST(ParallelTimesTest, OutOfRangeTimesAreCorrectedSilently)
{
    struct CASE {
        std::string parameters;
        const char *program;
        const char *erase;
    };
    // Both bounds are inclusive, and a value outside is replaced by the default instead of being
    // moved to the nearer bound: a program time of 100000001 becomes 1600000, not 100000000. The
    // erase time ends at 999999999, so 1000000000 becomes 500000000. The last row gives neither
    // time and gets the same two defaults.
    const CASE cases[] = {
        {"PROGRAM_TIME=100000000,ERASE_TIME=999999999", "100000000", "999999999"},
        {"PROGRAM_TIME=1600000,ERASE_TIME=1600000", "1600000", "1600000"},
        {"PROGRAM_TIME=1599999,ERASE_TIME=1599999", "1600000", "500000000"},
        {"PROGRAM_TIME=100000001,ERASE_TIME=1000000000", "1600000", "500000000"},
        {"OSC_FREQUENCY=200000", "1600000", "500000000"},
    };
    hdl_testing::ScratchDir dir;
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.parameters);
        TZL_MRVUFM_PARALLEL gen;
        std::string text =
            generate_top(gen, dir, "times.v", parallel_parameters({true, 9, 16}, c.parameters), parallel_ports(true));
        EXPECT_EQ(gen.generator_result(), 0);
        EXPECT_TRUE(messages_of(gen).empty());
        // The closing comma or semicolon keeps 1600000 from matching the start of a longer number.
        EXPECT_TRUE(std::regex_search(text, std::regex(std::string("program_time = ") + c.program + "[,;]")));
        EXPECT_TRUE(std::regex_search(text, std::regex(std::string("erase_time = ") + c.erase + "[,;]")));
        // rfind at position 0 asks whether the string starts with OSC. Only the last row does; the
        // others must show the default of 180000.
        EXPECT_NE(text.find(c.parameters.rfind("OSC", 0) == 0 ? "osc_frequency = 200000" : "osc_frequency = 180000"),
                  std::string::npos);
        NBL_MSG_HANDLER::reset_error_count();
    }
}

// An unused osc output is left undriven.
TEST(ParallelOscTest, OscIsDrivenOnlyWhenUsed)
{
    hdl_testing::ScratchDir dir;
    for (bool used : {false, true}) {
        TZL_MRVUFM_PARALLEL gen;
        std::vector<std::string> ports = parallel_ports(false);
        // Relies on parallel_ports returning osc as its last entry; another order would drop a
        // different port.
        if (!used)
            ports.pop_back();
        std::string text = generate_top(gen, dir, "osc.v", parallel_parameters({false, 9, 16}), ports);
        EXPECT_EQ(gen.generator_result(), 0);
        EXPECT_EQ(text.find("osc = ufm_osc") != std::string::npos, used) << text;
        NBL_MSG_HANDLER::reset_error_count();
    }
}

TEST(ParallelVersionTest, EntersItsStampAndOnlyTheMissingLibraries)
{
    NBL_VERSION_MAP versions;
    get_tzl_mrvufm_parallel_version(versions);
    // Indexing inserts an empty entry when the name is missing, so the comparison fails cleanly;
    // the names after it are checked with count, which inserts nothing.
    EXPECT_EQ(versions["tzl_mrvufm_parallel"], "2017:12:04:11:08:00:PN");
    for (const char *name : {"tzl_mrv_graycounter", "tzl_lpm_compare", "tzl_lpm_counter", "tzl_lpm_decode",
                             "tzl_lpm_mux", "tzl_dovraii", "tzl_nbl"})
        EXPECT_EQ(versions.count(name), 1u) << name;

    // Names already present, in any case, are left alone.
    NBL_VERSION_MAP preset;
    // Entered in capitals and read back below in small letters. That works only because the map
    // compares its keys without regard to case, and "mine" shows that the function did not
    // overwrite the entry.
    preset["TZL_DOVRAII"] = "mine";
    preset["tzl_nbl"] = "mine";
    get_tzl_mrvufm_parallel_version(preset);
    EXPECT_EQ(preset["tzl_dovraii"], "mine");
    EXPECT_EQ(preset["tzl_nbl"], "mine");
    EXPECT_EQ(preset.count("tzl_mrv_graycounter"), 1u);
}

TEST(ParallelPlugin, ExportsTheInterfaceAndTheVersionFunction)
{
    // The helper returns the names it did not find, so success is an empty list.
    EXPECT_EQ(missing_exports(PARALLEL_PLUGIN, {"get_tzl_mrvufm_parallel_version"}), std::vector<std::string>());

    // RTLD_NOW resolves all function references at load time, so an undefined one shows up here
    // and not in a later call. RTLD_LOCAL keeps the plug-in's symbols from serving other
    // libraries.
    void *library = dlopen(PARALLEL_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto create = reinterpret_cast<void *(*)()>(dlsym(library, "tzl_create_generator"));
    auto destroy = reinterpret_cast<void (*)(void *)>(dlsym(library, "tzl_destroy_generator"));
    auto entity = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_entity_name"));
    auto ports = reinterpret_cast<char **(*)(void *)>(dlsym(library, "tzl_get_port_list"));
    ASSERT_TRUE(create && destroy && entity && ports);
    void *handle = create();
    EXPECT_STREQ(entity(handle), "mrvufm_parallel");
    std::vector<std::string> port_names;
    // The port list ends with a null pointer. The names are copied into strings, so the comparison
    // doesn't depend on who owns the array.
    for (char **p = ports(handle); **p; ++p)
        port_names.push_back(*p);
    EXPECT_EQ(port_names, (std::vector<std::string>{"addr", "data_valid", "datain", "dataout", "nbusy", "nerase",
                                                    "nread", "nwrite", "osc", "oscena"}));
    // The order matters: the destroy function lives in the library and can't be called after
    // dlclose.
    destroy(handle);
    dlclose(library);
}

// The host writes both circuits.
TEST(ParallelHost, WritesBothCircuits)
{
    hdl_testing::ScratchDir dir;
    for (bool rw : {false, true}) {
        PARALLEL_CONFIG c{rw, 9, 16};
        std::string ports;
        for (const std::string &port : parallel_ports(rw))
            ports += " " + port;
        // Starts as a failure, so a command that sets no status does not pass for success.
        int status = -1;
        // The parameters are quoted to reach the host as one argument, with the ports as separate
        // ones after them. Standard error is joined to the output so that a failed check can print
        // it.
        std::string output = run_command(std::string(HOST_PROGRAM) + " " + PARALLEL_PLUGIN + " \"" + parallel_parameters(c) +
                                     ",TZL_OUTPUT_DIRECTORY=" + dir.path() + "/,TZL_FILE=" + config_name(c) + ".v\"" +
                                     ports + " 2>&1",
                                 status);
        EXPECT_EQ(status, 0) << output;
        std::string text = read_text(dir.file(config_name(c) + ".v"));
        EXPECT_NE(text.find("VALID FILE"), std::string::npos) << output << text;
        EXPECT_NE(text.find(rw ? "piso_sipo_dffe" : "sipo_dffe"), std::string::npos);
    }
}

}  // namespace
