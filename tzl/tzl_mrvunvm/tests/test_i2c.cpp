// The I2C user-flash interface as its callers see it: the messages of its
// checks (exact, in order, with the circuit still built), the resource
// estimate, the internal options, the version inventory, the digit texts,
// the page sizes the page-write form takes, the exports and the host.
#include <dlfcn.h>

#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "tzl_mrvufm_i2c.h"

namespace {

// Runs the I2C generator on parameter texts and compares what comes back: messages, result code,
// LUT estimate, options, version map and the written file. Expected messages are put together from
// templates by two small helpers, and a table of cases feeds one parameterized test. The digit and
// prefix readers are called directly, while the last suites go through the plugin's C functions
// and through the host program. Tests that generate in this process share the static error count
// of NBL_MSG_HANDLER, which is therefore reset after each test and, in the long loop, after each
// row.
const std::vector<std::string> ALL_PORTS = {"a2", "a1", "a0", "wp", "global_reset", "oscena", "scl", "sda", "osc"};

// The value is quoted as the caller spelled it. For MEMORY_SIZE and 3K the text ends in
// "mrvufm_i2c|MEMORY_SIZE The value assigned is 3K and the valid value list is 1K|2K|4K|8K/"; no
// identifier follows the slash, unlike in the error texts below.
std::string outside_list(const std::string &parameter, const std::string &value, const std::string &list)
{
    return "WARNING: NBL_INTERNAL_WARNING: ( The parameter value is not one of the pre-specified values in the value "
           "list.) mrvufm_i2c|" +
           parameter + " The value assigned is " + value + " and the valid value list is " + list + "/";
}

const std::string ACCESS = "ERROR: Illegal value (%1) for ACCESS_MODE/ETZL_MRVUFM_ILLEGAL_ACCESS_MODE";
const std::string SIZE = "ERROR: Size of memory %1 is not valid/ETZL_MRVUFM_ILLEGAL_MEM_SIZE";
// Has no %1, so it is used as it stands: passing it to with() would throw.
const std::string COMBINATION = "ERROR: Page write mode does not support the Memory Address Erase method. Illegal "
                                "parameter combination./ETZL_MRVUFM_ILLEGAL_WRITE_ERASE_COMB";
const std::string FIXED = "ERROR: Illegal value (%1) for FIXED_DEVICE_ADD/ETZL_MRVUFM_ILLEGAL_FIXED_DEVICE_ADD";
// The one template with two places: %1 takes the value, %2 the name of the parameter.
const std::string PATTERN = "ERROR: Illegal value (%1) for %2/ETZL_MRVUFM_ILLEGAL_MEM_ADD_ERASE";
const std::string PAGE_SIZE = "ERROR: Illegal value (%1) for PAGE_WRITE_SIZE/ETZL_MRVUFM_ILLEGAL_PAGE_SIZE";

// Works on its own copy, so the shared templates stay unfilled. %1 must be present, since
// replace() at npos throws std::out_of_range; %2 is optional. PATTERN with "0101" and
// "MEM_ADD_ERASE0" starts "ERROR: Illegal value (0101) for MEM_ADD_ERASE0/".
std::string with(std::string text, const std::string &first, const std::string &second = "")
{
    text.replace(text.find("%1"), 2, first);
    // Searched only now because the first replacement moves the rest of the text: "0101" in place
    // of %1 shifts %2 by two characters.
    size_t at = text.find("%2");
    if (at != std::string::npos)
        text.replace(at, 2, second);
    return text;
}

class I2cTest : public ::testing::Test {
protected:
    // The count is static and outlives the generator object, so errors provoked on purpose would
    // otherwise carry over into the next test. TearDown also runs when an ASSERT has left the test
    // early.
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
};

struct CHECK_CASE {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char *name;
    std::string parameters;
    // 1 in the cases that expect an error message, 0 in the others, whether or not a circuit is
    // written.
    int result;     // generator_result()
    bool built;     // the circuit is written
    // Expected also where no circuit is built: page size 12 is refused and still estimated at 69.
    int luts;
    std::vector<std::string> messages;
};

class I2cChecks : public ::testing::TestWithParam<CHECK_CASE> {
protected:
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
};

TEST_P(I2cChecks, PostsItsMessagesInOrderAndStillBuilds)
{
    const CHECK_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    TZL_MRVUFM_I2C gen;
    std::string text = generate_top(gen, dir, "checks.v", c.parameters, ALL_PORTS);
    // Whole vectors are compared, so a missing, additional or reordered message fails the case.
    EXPECT_EQ(messages_of(gen, true), c.messages);
    EXPECT_EQ(gen.generator_result(), c.result);
    EXPECT_EQ(gen.lut_count(), c.luts);
    // The flash cell's name in the file stands for a built circuit. Comparing with c.built checks
    // both directions: a refused page size must leave the cell out.
    EXPECT_EQ(text.find("dovraii_ufm") != std::string::npos, c.built) << text;
    if (c.built) {
        // An illegal value does not stop the circuit, but the file is then marked as an error
        // file; only a case without messages expects the valid mark.
        EXPECT_NE(text.find(c.messages.empty() ? "VALID FILE" : "ERROR FILE"), std::string::npos);
    }
}

// The order counts, because the warning quotes this list literally.
const std::string SIZES = "1K|2K|4K|8K";

// With several faults the value-list warnings come first, then the errors for access, size,
// write/erase combination and page size. An illegal ACCESS_MODE is estimated like a read-only
// circuit, at 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, I2cChecks,
    ::testing::Values(
        CHECK_CASE{"defaults", "", 0, true, 27, {}},
        CHECK_CASE{"read_only_lower_case", "ACCESS_MODE=read_only,MEMORY_SIZE=8K,ERASE_METHOD=a2_erase", 0, true, 20,
                   {}},
        CHECK_CASE{"keywords_any_case", "MEMORY_SIZE=8k,ERASE_METHOD=Dev_Add_111,MEM_PROTECT=upper_half", 0, true, 45,
                   {}},
        CHECK_CASE{"illegal_access", "ACCESS_MODE=Both", 1, true, 20,
                   {outside_list("ACCESS_MODE", "Both", "READ_WRITE|READ_ONLY"), with(ACCESS, "Both")}},
        CHECK_CASE{"size_16k", "MEMORY_SIZE=16K,ERASE_METHOD=A2_ERASE", 1, true, 36,
                   {outside_list("MEMORY_SIZE", "16K", SIZES), with(SIZE, "16K")}},
        CHECK_CASE{"access_then_size", "ACCESS_MODE=x,MEMORY_SIZE=3K", 1, true, 20,
                   {outside_list("ACCESS_MODE", "x", "READ_WRITE|READ_ONLY"),
                    outside_list("MEMORY_SIZE", "3K", SIZES), with(ACCESS, "x"), with(SIZE, "3K")}},
        // A page circuit with the memory-address erase is still built.
        CHECK_CASE{"page_with_mem_add", "WRITE_MODE=PAGE", 1, true, 48, {COMBINATION}},
        CHECK_CASE{"page_estimate", "WRITE_MODE=PAGE,ERASE_METHOD=NO_ERASE,MEM_PROTECT=UPPER_HALF,PAGE_WRITE_SIZE=32",
                   0, true, 89, {}},
        CHECK_CASE{"all_three", "ACCESS_MODE=y,MEMORY_SIZE=0K,WRITE_MODE=page", 1, true, 20,
                   {outside_list("ACCESS_MODE", "y", "READ_WRITE|READ_ONLY"),
                    outside_list("MEMORY_SIZE", "0K", SIZES), with(ACCESS, "y"), with(SIZE, "0K"), COMBINATION}},
        // Page sizes without buffer taps: refused after the other checks,
        // no circuit; the estimate still follows its table.
        CHECK_CASE{"page_size_8", "WRITE_MODE=PAGE,ERASE_METHOD=A2_ERASE,PAGE_WRITE_SIZE=8", 0, true, 48, {}},
        CHECK_CASE{"page_size_12", "WRITE_MODE=PAGE,ERASE_METHOD=NO_ERASE,PAGE_WRITE_SIZE=12", 1, false, 69,
                   {with(PAGE_SIZE, "12")}},
        CHECK_CASE{"page_size_64", "WRITE_MODE=PAGE,ERASE_METHOD=NO_ERASE,MEMORY_SIZE=8K,PAGE_WRITE_SIZE=64", 1,
                   false, 104, {with(PAGE_SIZE, "64")}},
        CHECK_CASE{"page_size_0_read_only", "ACCESS_MODE=READ_ONLY,WRITE_MODE=PAGE,ERASE_METHOD=NO_ERASE,PAGE_WRITE_SIZE=0", 1, false, 20,
                   {with(PAGE_SIZE, "0")}},
        CHECK_CASE{"page_size_after_the_others", "WRITE_MODE=PAGE,MEMORY_SIZE=9K,PAGE_WRITE_SIZE=4", 1, false, 104,
                   {outside_list("MEMORY_SIZE", "9K", SIZES), with(SIZE, "9K"), COMBINATION, with(PAGE_SIZE, "4")}},
        CHECK_CASE{"page_size_unread_single_byte", "ERASE_METHOD=NO_ERASE,PAGE_WRITE_SIZE=7", 0, true, 30, {}},
        // Digit texts: bad places read as 0 and the circuit is built.
        CHECK_CASE{"prefix_not_binary", "FIXED_DEVICE_ADD=1210", 1, true, 27, {with(FIXED, "1210")}},
        CHECK_CASE{"prefix_short_binary", "FIXED_DEVICE_ADD=11", 0, true, 27, {}},
        CHECK_CASE{"prefix_long_tail_ignored", "FIXED_DEVICE_ADD=1011x9", 0, true, 27, {}},
        CHECK_CASE{"prefix_letter", "FIXED_DEVICE_ADD=a", 1, true, 27, {with(FIXED, "a")}},
        CHECK_CASE{"pattern_short", "MEMORY_SIZE=2K,MEM_ADD_ERASE0=0101", 1, true, 27,
                   {with(PATTERN, "0101", "MEM_ADD_ERASE0")}},
        CHECK_CASE{"pattern_both_bad", "MEMORY_SIZE=1K,MEM_ADD_ERASE0=0000002,MEM_ADD_ERASE1=1 00000", 1, true, 27,
                   {with(PATTERN, "0000002", "MEM_ADD_ERASE0"), with(PATTERN, "1 00000", "MEM_ADD_ERASE1")}},
        CHECK_CASE{"pattern_long_tail_ignored", "MEMORY_SIZE=1K,MEM_ADD_ERASE1=1000000zz", 0, true, 27, {}},
        // Patterns are read only by the memory-address erase.
        CHECK_CASE{"pattern_unread", "ERASE_METHOD=NO_ERASE,MEM_ADD_ERASE0=junk", 0, true, 30, {}},
        CHECK_CASE{"pattern_read_only", "ACCESS_MODE=READ_ONLY,MEM_ADD_ERASE0=junk", 0, true, 20, {}}),
    [](const ::testing::TestParamInfo<CHECK_CASE> &info) { return std::string(info.param.name); });

// Every row of the resource table, by write mode, erase method, size,
// protection and page size.
TEST_F(I2cTest, ResourceEstimateFollowsItsTable)
{
    struct ROW {
        std::string parameters;
        int luts;
    };
    std::vector<ROW> rows;
    const char *methods[] = {"NO_ERASE", "A2_ERASE", "DEV_ADD_111", "MEM_ADD"};
    // One row for each erase method, in the order above; the columns are 4K, 8K, and one shared by
    // 2K and 1K.
    const int single[4][3] = {{30, 44, 30}, {31, 47, 36}, {28, 45, 32}, {27, 40, 27}};
    // The order matches the columns of single: s = 0 and 1 pick their own, 2 and 3 both pick
    // column 2. A2_ERASE with 1K is m = 1, s = 3 and expects single[1][2] = 36.
    const char *sizes[] = {"4K", "8K", "2K", "1K"};
    for (int m = 0; m < 4; ++m)
        for (int s = 0; s < 4; ++s)
            rows.push_back({std::string("ERASE_METHOD=") + methods[m] + ",MEMORY_SIZE=" + sizes[s],
                            single[m][s < 2 ? s : 2]});
    struct PAGE {
        const char *size;
        const char *protect;
        // small holds for page sizes 8 and 16, other for the rest, so 4K with FULL expects 48 at
        // 16 and 69 at 32. Size 0 also expects other, although it gets no circuit.
        int small, other;
    } pages[] = {{"1K", "FULL", 64, 85},       {"2K", "FULL", 69, 91},  {"4K", "FULL", 48, 69},
                 {"4K", "UPPER_HALF", 70, 89}, {"8K", "FULL", 81, 104}, {"1k", "UPPER_HALF", 64, 85}};
    for (const PAGE &p : pages)
        for (int size : {8, 16, 32, 0})
            rows.push_back({std::string("WRITE_MODE=PAGE,ERASE_METHOD=NO_ERASE,MEMORY_SIZE=") + p.size +
                                ",MEM_PROTECT=" + p.protect + ",PAGE_WRITE_SIZE=" + std::to_string(size),
                            size == 8 || size == 16 ? p.small : p.other});
    // Read-only access outweighs page mode and size: 20, not the 81 or 104 of an 8K page circuit.
    rows.push_back({"ACCESS_MODE=READ_ONLY,WRITE_MODE=PAGE,MEMORY_SIZE=8K", 20});
    hdl_testing::ScratchDir dir;
    for (const ROW &row : rows) {
        SCOPED_TRACE(row.parameters);
        TZL_MRVUFM_I2C gen;
        generate_top(gen, dir, "estimate.v", row.parameters, ALL_PORTS);
        EXPECT_EQ(gen.lut_count(), row.luts);
        auto lut = gen.get_resource_map().find("lut");
        ASSERT_NE(lut, gen.get_resource_map().end());
        EXPECT_GE(lut->second, row.luts);  // sub-designs add theirs
        // TearDown runs only once, after the last row, while rows with page size 0 raise errors on
        // the way.
        NBL_MSG_HANDLER::reset_error_count();
    }
}

TEST_F(I2cTest, InternalOptionsInOrder)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVUFM_I2C gen;
    // Checked before anything is generated: these two are there from construction, and generating
    // appends the rule options behind them.
    EXPECT_EQ(gen.get_internal_options(),
              (std::vector<std::string>{"X_ON_VIOLATION_OPTION=OFF", "AUTO_CLOCK_ENABLE_RECOGNITION=OFF"}));
    generate_top(gen, dir, "options.v", "", ALL_PORTS);
    std::vector<std::string> expected = {"X_ON_VIOLATION_OPTION=OFF", "AUTO_CLOCK_ENABLE_RECOGNITION=OFF"};
    for (const char *rule : {"c101", "c103", "c104", "c106", "r101", "s102", "s104"})
        expected.push_back(std::string("suppress_da_rule_internal=") + rule);
    EXPECT_EQ(gen.get_internal_options(), expected);
}

TEST_F(I2cTest, VersionEntersItsStampAndOnlyTheMissingLibraries)
{
    NBL_VERSION_MAP versions;
    get_tzl_mrvufm_i2c_version(versions);
    // operator[] adds an empty entry for an absent key, so a missing stamp shows up as a mismatch
    // here.
    EXPECT_EQ(versions["tzl_mrvufm_i2c"], "2017:12:04:11:08:00:PN");
    for (const char *name : {"tzl_mrv_graycounter", "tzl_lpm_compare", "tzl_lpm_counter", "tzl_lpm_decode",
                             "tzl_lpm_mux", "tzl_dovraii", "tzl_nbl"})
        EXPECT_EQ(versions.count(name), 1u) << name;
    NBL_VERSION_MAP preset;
    // Stored in upper case and read back below in lower case: the check holds only if the map
    // takes both spellings as one key. An entry already present must keep its value.
    preset["TZL_NBL"] = "mine";
    preset["tzl_lpm_mux"] = "mine";
    get_tzl_mrvufm_i2c_version(preset);
    EXPECT_EQ(preset["tzl_nbl"], "mine");
    EXPECT_EQ(preset["tzl_lpm_mux"], "mine");
    EXPECT_EQ(preset.count("tzl_dovraii"), 1u);
}

// The digit reader the prefix and the erase patterns go through.
TEST(I2cDigits, ReadsOnlyBinaryPlacesAndZeroesTheRest)
{
    // count is the number of places wanted. For "12" and 4, the first place gives 1, the 2 is not
    // binary and gives 0, and the two missing places give 0: {1, 0, 0, 0} with ok false.
    // Characters beyond count are not looked at, so "10101" is fine.
    struct CASE {
        const char *text;
        int count;
        std::vector<int> digits;
        bool ok;
    } cases[] = {
        {"1010", 4, {1, 0, 1, 0}, true},   {"10101", 4, {1, 0, 1, 0}, true}, {"12", 4, {1, 0, 0, 0}, false},
        {"", 2, {0, 0}, false},            {" 1", 2, {0, 1}, false},         {"-1", 2, {0, 1}, false},
        {"0000000001", 10, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, true},
    };
    for (const CASE &c : cases) {
        // Starts as the opposite of the expected value, so a reader that leaves ok untouched
        // fails.
        bool ok = !c.ok;
        EXPECT_EQ(tzl_mrvufm_i2c_digits(c.text, c.count, ok), c.digits) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    // The prefix is filled up on the left, unlike the digits above: "11" becomes 0011. Longer
    // texts keep their first four places, and "unused" yields 1010.
    EXPECT_EQ(tzl_mrvufm_i2c_prefix("unused"), "1010");
    EXPECT_EQ(tzl_mrvufm_i2c_prefix("101"), "0101");
    EXPECT_EQ(tzl_mrvufm_i2c_prefix("11"), "0011");
    EXPECT_EQ(tzl_mrvufm_i2c_prefix("101101"), "1011");
}

TEST(I2cPlugin, ExportsTheInterfaceAndTheVersionFunction)
{
    EXPECT_EQ(missing_exports(I2C_PLUGIN, {"get_tzl_mrvufm_i2c_version"}), std::vector<std::string>());
    // RTLD_NOW resolves the plugin's functions while loading, so an undefined one fails here and
    // not at a later call.
    void *library = dlopen(I2C_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // dlsym returns an untyped address, so the compiler cannot check these signatures; they must
    // be kept equal to the plugin's exports by hand.
    auto create = reinterpret_cast<void *(*)()>(dlsym(library, "tzl_create_generator"));
    auto destroy = reinterpret_cast<void (*)(void *)>(dlsym(library, "tzl_destroy_generator"));
    auto entity = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_entity_name"));
    ASSERT_TRUE(create && destroy && entity);
    void *handle = create();
    EXPECT_STREQ(entity(handle), "mrvufm_i2c");
    // The handle has to be destroyed while the library is still loaded, because the code that
    // destroys it lives there.
    destroy(handle);
    dlclose(library);
}

TEST(I2cHost, WritesTheDefaults)
{
    hdl_testing::ScratchDir dir;
    int status = -1;
    // The quotes keep the comma-separated parameters together as one shell argument, and 2>&1
    // brings the host's error output into the text shown on failure.
    std::string output = run_command(std::string(HOST_PROGRAM) + " " + I2C_PLUGIN + " \"TZL_OUTPUT_DIRECTORY=" +
                                         dir.path() + "/,TZL_FILE=i2c_defaults.v\" scl sda 2>&1",
                                     status);
    EXPECT_EQ(status, 0) << output;
    std::string text = read_text(dir.file("i2c_defaults.v"));
    EXPECT_NE(text.find("VALID FILE"), std::string::npos) << output << text;
    EXPECT_NE(text.find("dovraii_ufm"), std::string::npos);
}

}  // namespace

namespace i2c_host_pages {

// Page sizes through the host: the ends of int and 0 end as error files with
// their message, -1 reads as the default 16; the refused erase method too.
TEST(I2cHost, PageParametersEndAsErrorFilesWithTheirMessages)
{
    struct CASE {
        std::string parameters;
        std::string message;  // empty: a valid file
    } cases[] = {
        {"ERASE_METHOD=NO_ERASE,PAGE_WRITE_SIZE=2147483647", "Illegal value (2147483647) for PAGE_WRITE_SIZE"},
        {"ERASE_METHOD=NO_ERASE,MEMORY_SIZE=8K,PAGE_WRITE_SIZE=24", "Illegal value (24) for PAGE_WRITE_SIZE"},
        {"ERASE_METHOD=NO_ERASE,PAGE_WRITE_SIZE=0", "Illegal value (0) for PAGE_WRITE_SIZE"},
        {"ERASE_METHOD=NO_ERASE,PAGE_WRITE_SIZE=-1", ""},
        {"ERASE_METHOD=NO_ERASE,PAGE_WRITE_SIZE=32", ""},
        {"ERASE_METHOD=MEM_ADD", "Page write mode does not support the Memory Address Erase method. Illegal "
                                 "parameter combination."},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.parameters);
        // A new directory for each case, so that page.v cannot be left over from the case before.
        hdl_testing::ScratchDir dir;
        int status = -1;
        std::string output =
            run_command(std::string(HOST_PROGRAM) + " " + I2C_PLUGIN + " \"TZL_OUTPUT_DIRECTORY=" + dir.path() +
                            "/,TZL_FILE=page.v,WRITE_MODE=PAGE," + c.parameters + "\" scl sda wp 2>&1",
                        status);
        std::string text = read_text(dir.file("page.v"));
        if (c.message.empty()) {
            EXPECT_EQ(status, 0) << output;
            EXPECT_NE(text.find("VALID FILE"), std::string::npos) << output << text;
            // The buffer's name shows that a page circuit was written, not a single-byte one.
            EXPECT_NE(text.find("page_write_buf"), std::string::npos);
        } else {
            // The host reports failure but still writes the file, which carries the message as a
            // $display statement. The refused erase method ends this way too.
            EXPECT_NE(status, 0) << output;
            EXPECT_NE(text.find("ERROR FILE"), std::string::npos) << output << text;
            EXPECT_NE(text.find("$display(\"Error: " + c.message + "\");"), std::string::npos) << text;
        }
    }
}

}  // namespace i2c_host_pages
