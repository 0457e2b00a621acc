// The memory-based multiplier's parameters, messages and table file, and
// the plug-in's exports.
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "hdl_testing.h"
#include "side_file_rows.h"
#include "nbl_device_info.h"
#include "tzl_memory_file.h"
#include "tzl_mrvmemmult.h"

namespace {

// Opens the protected parts for the tests.
class MEMMULT_UNDER_TEST : public TZL_MRVMEMMULT {
public:
    using TZL_MRVMEMMULT::generate_hex_file;
    using TZL_MRVMEMMULT::get_ram_block_type_choices;
    using TZL_MRVMEMMULT::get_ram_block_type_parameter_name;
    using NBL_GENERATOR::set_resource_count_mode;
};

// Fixture of the tests in this file. It holds no state of its own; it gives the tests readers and
// setup helpers, and clears the static state that one generator run leaves for the next.
class MemmultGenerator : public ::testing::Test {
protected:
    // The error count and the output language are static, so they outlive the generator object.
    // Without this reset a test that expects errors, or one that writes MHDL, could change the
    // outcome of the test run after it.
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }

    // The words of a HEX file of the given word width.
    static std::vector<std::uint64_t> words_of(const std::string &path, int width)
    {
        TZL_MEMORY_FILE file;
        file.set_file_name(path);
        // The width decides how a negative multiple reads back: -7 is 0xF9 in a word of 8 bits and
        // 0x3F9 in one of 10. The caller must pass the width the table was written with.
        file.set_word_size(width);
        // An EXPECT and not an ASSERT, because a gtest ASSERT returns without a value and this
        // function returns a vector. After a failed read the test goes on and compares whatever
        // words the object then holds.
        EXPECT_TRUE(file.read_file()) << path;
        std::vector<std::uint64_t> words;
        for (int i = 0; i < file.get_number_of_words(); ++i)
            words.push_back(file.get_word(i));
        return words;
    }

    // Sets up gen's parameters and ports without generating.
    static void prepare(MEMMULT_UNDER_TEST &gen, const hdl_testing::ScratchDir &dir, const std::string &file,
                        const std::string &parameters, const std::vector<std::string> &ports = {})
    {
        // The folder is given with its closing slash. TZL_FILE also sets the name of the table:
        // "table.v" leads to "table.hex" in the same folder.
        std::string text = "TZL_OUTPUT_DIRECTORY=" + dir.path() + "/,TZL_FILE=" + file + "," + parameters;
        // A failed ASSERT in a helper leaves only the helper. The test is marked as failed, but
        // its own body continues after the call to prepare.
        ASSERT_TRUE(gen.init_param_list_from_string(text.c_str(), false)) << text;
        for (const std::string &port : ports)
            ASSERT_TRUE(gen.set_port_to_used(port.c_str())) << port;
    }
};

// No parameter string is read here, so the values are the ones a newly built generator starts
// with. COEFFICIENT0 starts as a word and not as a number; the HEX row "no_coefficient_zeros"
// shows that its table is then all zeros.
TEST_F(MemmultGenerator, DefaultsAndBlockTypeChoices)
{
    MEMMULT_UNDER_TEST gen;
    EXPECT_EQ(gen.RAM_BLOCK_TYPE.get_value(true), "AUTO");
    EXPECT_EQ(gen.DATA_REPRESENTATION.get_value(true), "SIGNED");
    EXPECT_EQ(gen.COEFF_REPRESENTATION.get_value(true), "SIGNED");
    EXPECT_EQ(gen.COEFFICIENT0.get_value(true), "UNUSED");
    // The choices are one string with a bar between the names, compared character by character, so
    // a change in their order fails here as well as a missing name.
    EXPECT_STREQ(MEMMULT_UNDER_TEST::get_ram_block_type_choices(),
                 "AUTO|SMALL|MEDIUM|M9K|M4K|M512|MLAB(LUTRAM)|M20K|M10K");
    EXPECT_STREQ(MEMMULT_UNDER_TEST::get_ram_block_type_parameter_name(), "RAM_BLOCK_TYPE");
}

// Four data bits fit one table lookup, so this is the design without sload_data. One run provokes
// all the messages together, which pins their order as well as their texts.
TEST_F(MemmultGenerator, SingleCycleMessagesInOrderAndTheFileEndsInError)
{
    // The expected warning about M512 depends on this property of the family. If the device data
    // changed, the test would stop here instead of failing later on a message list that is harder
    // to read.
    ASSERT_FALSE(family_has_m512("Pendra II"));
    hdl_testing::ScratchDir dir;
    TZL_MRVMEMMULT gen;
    std::string text = generate_top(gen, dir, "mult.v",
                                    "WIDTH_D=4,WIDTH_C=4,WIDTH_R=8,DEVICE_FAMILY=Pendra II,NUMBER_OF_COEFFICIENTS=1,"
                                    "RAM_BLOCK_TYPE=M512,MAX_CLOCK_CYCLES_PER_RESULT=3,TOTAL_LATENCY=1,"
                                    "COEFFICIENT0=-7",
                                    {"clock", "data_in", "result", "sel", "sload_data", "sclr"});
    EXPECT_EQ(gen.generator_result(), 1);
    const std::vector<std::string> expected{
        "WARNING: Ignored parameter NUMBER_OF_COEFFICIENTS -- parameter not "
        "supported/WTZL_MRVMEMMULT_COEFF_NUM_NOT_SUPPORTED",
        "WARNING: Ignored input port sel -- port not supported/WTZL_MRVMEMMULT_SELECT_NOT_SUPPORTED",
        "WARNING: RAM_BLOCK_TYPE M512 is not supported by device family Pendra II for mrvmemmult paramodule. Use AUTO "
        "instead./WTZL_MRVMEMMULT_UNSUPPORTED_RAM_BLOCK_TYPE_BY_DEVICE",
        "WARNING: Ignored input port sload_data -- port not used in current "
        "design/WTZL_MRVMEMMULT_SLOAD_DATA_NOT_NEEDED",
        "WARNING: Ignored input port sclr -- port not used in current design/WTZL_MRVMEMMULT_SCLR_NOT_NEEDED",
        "WARNING: Ignored parameter MAX_CLOCK_CYCLES_PER_RESULT -- parameter not "
        "supported/WTZL_MRVMEMMULT_MAX_CLK_CYC_NOT_SUPPORTED",
        "ERROR: Parameter error: value 1 of TOTAL_LATENCY parameter is less than the minimum legal value "
        "2/ETZL_MRVMEMMULT_TOTAL_LATENCY_INCORRECT"};
    // With true as the second argument each message carries its identifier after a slash; without
    // it, as in BlockTypeOfTheRam, the text stands alone. The whole list is compared, so an extra
    // message fails too.
    EXPECT_EQ(messages_of(gen, true), expected);
    EXPECT_NE(text.find("//ERROR FILE"), std::string::npos) << text;
    // The table holds the multiples of -7, addressed by the signed data.
    std::vector<std::uint64_t> words = words_of(dir.file("mult.hex"), 8);
    // 4 address bits give 2^4 = 16 words. The table is there although TOTAL_LATENCY was refused.
    // This is an ASSERT because the lines below index the vector up to 15.
    ASSERT_EQ(words.size(), 16u);
    EXPECT_EQ(words[1], 0xF9u);
    // 7 x -7 = -49, which in 8 bits is 256 - 49 = 207. Address 7 is the largest positive value of
    // 4 signed bits; from address 8 on the data is negative.
    EXPECT_EQ(words[7], static_cast<std::uint64_t>((7 * -7) & 0xFF));
    EXPECT_EQ(words[8], 56u);   // -8 x -7
    EXPECT_EQ(words[15], 7u);   // -1 x -7
}

// Two designs with the same coefficient -31, near the lower end -32 of 6 signed bits. The wide
// serial one lacks sload_data, which is a warning and not an error; the narrow one must give no
// message at all.
TEST_F(MemmultGenerator, SerialMessagesAndADecimalCoefficientWithoutFrameworkMessages)
{
    hdl_testing::ScratchDir dir;
    {
        TZL_MRVMEMMULT gen;
        generate_top(gen, dir, "serial.v",
                     "WIDTH_D=20,WIDTH_C=6,WIDTH_R=26,DEVICE_FAMILY=Korvel II,MAX_CLOCK_CYCLES_PER_RESULT=1,"
                     "COEFFICIENT0=-31,TOTAL_LATENCY=9",
                     {"clock", "data_in", "result"});
        const std::vector<std::string> expected{
            "WARNING: Ignored parameter MAX_CLOCK_CYCLES_PER_RESULT -- parameter not "
            "supported/WTZL_MRVMEMMULT_MAX_CLK_CYC_NOT_SUPPORTED",
            "WARNING: Current design must use input port sload_data/WTZL_MRVMEMMULT_NEED_SLOAD_DATA"};
        EXPECT_EQ(messages_of(gen, true), expected);
        // Warnings alone leave the result at 0, so a host still takes the design.
        EXPECT_EQ(gen.generator_result(), 0);
    }
    // The count is static and TearDown runs only after the whole test, so it is cleared by hand
    // between the two generators.
    NBL_MSG_HANDLER::reset_error_count();
    TZL_MRVMEMMULT gen;
    std::string text = generate_top(gen, dir, "quiet.v", "WIDTH_D=4,WIDTH_C=6,WIDTH_R=10,COEFFICIENT0=-31,DEVICE_FAMILY=Korvel II,TOTAL_LATENCY=2",
                                    {"clock", "data_in", "result"});
    EXPECT_EQ(gen.generator_result(), 0) << text;
    // front() on an empty vector would be undefined, but gtest evaluates the streamed text only
    // when the expectation has failed, and then there is at least one message.
    EXPECT_TRUE(messages_of(gen).empty()) << messages_of(gen).front();
}

// A coefficient outside the range of WIDTH_C is refused by name with that
// range, and no table is written for it; the ends of the range build.
TEST_F(MemmultGenerator, ACoefficientOutsideItsWidthIsRefusedWithItsRange)
{
    // One value of COEFFICIENT0 with the range that the error must quote. An empty low selects the
    // branch that expects a clean build.
    struct RANGE_CASE {
        const char *representation;
        const char *value;
        const char *low, *high;  // "" when the value builds
    };
    // With 6 bits the range is -32 to 31 when signed and 0 to 63 when unsigned. The rows take both
    // ends and the first value beyond each. The last value needs more than 64 bits, so it must be
    // refused with its digits as given and not wrapped into some value that fits.
    const RANGE_CASE cases[] = {
        {"SIGNED", "32", "-32", "31"},   {"SIGNED", "-33", "-32", "31"}, {"UNSIGNED", "64", "0", "63"},
        {"UNSIGNED", "-1", "0", "63"},   {"SIGNED", "31", "", ""},       {"SIGNED", "-32", "", ""},
        {"UNSIGNED", "63", "", ""},      {"SIGNED", "100000000000000000000", "-32", "31"},
    };
    for (const RANGE_CASE &c : cases) {
        hdl_testing::ScratchDir dir;
        TZL_MRVMEMMULT gen;
        std::string text = generate_top(gen, dir, "mult.v",
                                        std::string("WIDTH_D=4,WIDTH_C=6,WIDTH_R=10,DEVICE_FAMILY=Korvel II,"
                                                    "TOTAL_LATENCY=2,COEFF_REPRESENTATION=") +
                                            c.representation + ",COEFFICIENT0=" + c.value,
                                        {"clock", "data_in", "result"});
        if (!*c.low) {
            EXPECT_EQ(gen.generator_result(), 0) << c.value << "\n" << text;
            EXPECT_TRUE(messages_of(gen).empty()) << c.value;
        } else {
            EXPECT_EQ(gen.generator_result(), 1) << c.value;
            // The list must hold exactly this one error, with the value as the user wrote it; a
            // second message that follows from the first would fail the test.
            EXPECT_EQ(messages_of(gen, true),
                      std::vector<std::string>{std::string("ERROR: Parameter error: value ") + c.value +
                                               " of COEFFICIENT0 parameter is outside the range " + c.low + " to " +
                                               c.high + " of a coefficient of WIDTH_C parameter value "
                                               "6/ETZL_MRVMEMMULT_COEFFICIENT_OUT_OF_RANGE"});
            // The folder is new for each case, so a table found here could come only from this
            // run.
            EXPECT_FALSE(file_exists(dir.file("mult.hex"))) << c.value;
        }
        NBL_MSG_HANDLER::reset_error_count();
    }
}

// A width under 1 is refused by name: no empty design is written as a
// success.
TEST_F(MemmultGenerator, AWidthUnderOneIsRefusedByName)
{
    // Each row sets one of the three widths to 0 and leaves the other two legal, so the one
    // message expected can be put down to that width.
    const struct {
        const char *parameters;
        const char *error;
    } cases[] = {
        {"WIDTH_D=0,WIDTH_C=6,WIDTH_R=10", "value 0 of WIDTH_D parameter"},
        {"WIDTH_D=4,WIDTH_C=0,WIDTH_R=10", "value 0 of WIDTH_C parameter"},
        {"WIDTH_D=4,WIDTH_C=6,WIDTH_R=0", "value 0 of WIDTH_R parameter"},
    };
    for (const auto &c : cases) {
        hdl_testing::ScratchDir dir;
        TZL_MRVMEMMULT gen;
        generate_top(gen, dir, "mult.v", std::string(c.parameters) + ",DEVICE_FAMILY=Korvel II,TOTAL_LATENCY=4",
                     {"clock", "data_in", "result"});
        EXPECT_EQ(gen.generator_result(), 1) << c.parameters;
        EXPECT_EQ(messages_of(gen, true),
                  std::vector<std::string>{std::string("ERROR: Parameter error: ") + c.error +
                                           " is less than the minimum legal value "
                                           "1/ETZL_MRVMEMMULT_WIDTH_LESS_THAN_MINIMUM"})
            << c.parameters;
        NBL_MSG_HANDLER::reset_error_count();
    }
}

// The value starts with digits, so a conversion that stops at the first other character would
// silently take it as 12. The whole text has to be a number, and the message quotes it in full.
TEST_F(MemmultGenerator, ACoefficientThatIsNotDecimalIsAnError)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVMEMMULT gen;
    std::string text = generate_top(gen, dir, "mult.v", "WIDTH_D=4,WIDTH_C=6,WIDTH_R=10,COEFFICIENT0=12a,DEVICE_FAMILY=Korvel II,TOTAL_LATENCY=2",
                                    {"clock", "data_in", "result"});
    EXPECT_EQ(gen.generator_result(), 1);
    std::vector<std::string> messages = messages_of(gen, true);
    // Exactly one message, checked with an ASSERT because the next line reads element 0.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "ERROR: Parameter error: value \"12a\" of COEFFICIENT0 parameter is not a decimal "
                           "integer/ETZL_MRVMEMMULT_COEFFICIENT_NOT_DECIMAL");
    // The table is then of the coefficient 0.
    for (std::uint64_t word : words_of(dir.file("mult.hex"), 10))
        EXPECT_EQ(word, 0u);
}

// One direct call of generate_hex_file: the parameters and ports set beforehand, the arguments,
// the word width it must return and the words the file must hold, in address order.
struct HEX_CASE {
    const char *name;
    const char *parameters;
    std::vector<std::string> ports;
    // True when one lookup takes the whole data word. Signed data then makes the upper half of the
    // addresses negative; in a serial table the address counts as unsigned, as the row
    // "minus_one_serial" shows.
    bool single_cycle;
    int product_width, bits, width_c;
    // In all the rows this is bits + width_c, even where product_width is larger: "worked_example"
    // has a product of 6 bits but words of 2 + 3 = 5.
    int word_width;
    std::vector<std::uint64_t> words;
};

// Takes the helpers and the TearDown of MemmultGenerator and adds the row as parameter, so the
// rows run as separate tests.
class MemmultHexFile : public MemmultGenerator, public ::testing::WithParamInterface<HEX_CASE> {};

// Calls the table writer alone, after prepare and without generating a design. The widths
// therefore come from the arguments; the parameter strings of the rows set none.
TEST_P(MemmultHexFile, WordsReadBackThroughTheMemoryFileAndSrecCat)
{
    const HEX_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    MEMMULT_UNDER_TEST gen;
    prepare(gen, dir, "table.v", c.parameters, c.ports);
    EXPECT_EQ(gen.generate_hex_file(c.single_cycle, c.product_width, c.bits, c.width_c), c.word_width);
    EXPECT_EQ(words_of(dir.file("table.hex"), c.word_width), c.words);
    // The file is Intel HEX that another reader takes.
    int status = 0;
    // The error output is joined to the standard output, so that a shell's complaint about a
    // missing program ends up in the dump and can be recognised below.
    std::string dump = run_command("srec_cat " + dir.file("table.hex") + " -intel -o - -hex_dump 2>&1", status);
    // A shell returns 127 for a command it cannot find. The cross-check is then left out and the
    // test stands on the words compared above.
    if (status == 127 || dump.find("not found") != std::string::npos)
        return;
    EXPECT_EQ(status, 0) << dump;
}

// Two words traced: in "minus_one_serial" address 7 holds -7 in 7 bits, 128 - 7 = 121. In
// "signed_single_cycle" address 4 is the data value -4, so it holds -12 in 6 bits, 64 - 12 = 52. A
// table has 2^bits words, and "loadable_two_banks" twice that, 2 x 4 = 8.
const HEX_CASE HEX_CASES[] = {
    // B = 2, WC = 3, unsigned data, serial, "3": W = 5.
    {"worked_example", "COEFFICIENT0=3,DATA_REPRESENTATION=UNSIGNED", {}, false, 6, 2, 3, 5, {0, 3, 6, 9}},
    {"minus_one_serial", "COEFFICIENT0=-1", {}, false, 7, 3, 4, 7, {0, 127, 126, 125, 124, 123, 122, 121}},
    {"no_coefficient_zeros", "", {}, false, 7, 3, 4, 7, {0, 0, 0, 0, 0, 0, 0, 0}},
    // Signed data in one clock: the address is the signed data value.
    {"signed_single_cycle", "COEFFICIENT0=3", {}, true, 6, 3, 3, 6, {0, 3, 6, 9, 52, 55, 58, 61}},
    {"signed_single_cycle_negative", "COEFFICIENT0=-3", {}, true, 6, 3, 3, 6, {0, 61, 58, 55, 12, 9, 6, 3}},
    // A loadable coefficient: two banks, the second left at zero.
    {"loadable_two_banks", "COEFFICIENT0=5,DATA_REPRESENTATION=UNSIGNED", {"coeff_in"}, false, 8, 2, 4, 6,
     {0, 5, 10, 15, 0, 0, 0, 0}},
    // An unsigned coefficient keeps its value.
    {"unsigned_coefficient", "COEFFICIENT0=3,COEFF_REPRESENTATION=UNSIGNED,DATA_REPRESENTATION=UNSIGNED", {}, true, 4,
     2, 2, 4, {0, 3, 6, 9}}};

// The row's name becomes part of the test's name, so it must be unique within the table and keep
// to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tables, MemmultHexFile, ::testing::ValuesIn(HEX_CASES),
                         [](const ::testing::TestParamInfo<HEX_CASE> &info) { return info.param.name; });

TEST_F(MemmultGenerator, TableFileNameFormsAndResourceCounting)
{
    hdl_testing::ScratchDir dir;
    // The folder has a dot in its own name, so a search for the extension that also looked at the
    // folder would cut "sub.d/inner.v" in the wrong place.
    ASSERT_EQ(mkdir(dir.file("sub.d").c_str(), 0755), 0);
    // The table's name is the file name up to its first dot, hence "two.hex" for "two.dots.vhd".
    // The folder part of TZL_FILE is dropped, so "inner.hex" is looked for in the output directory
    // itself and not in "sub.d".
    for (const auto &form : std::vector<std::pair<std::string, std::string>>{
             {"name.v", "name.hex"}, {"plain", "plain.hex"}, {"two.dots.vhd", "two.hex"}, {"sub.d/inner.v", "inner.hex"}}) {
        MEMMULT_UNDER_TEST gen;
        prepare(gen, dir, form.first, "COEFFICIENT0=1");
        gen.generate_hex_file(false, 6, 2, 4);
        EXPECT_TRUE(file_exists(dir.file(form.second))) << form.first;
    }
    {
        MEMMULT_UNDER_TEST gen;
        prepare(gen, dir, "counted.v", "COEFFICIENT0=1");
        gen.set_resource_count_mode();
        // When resources are only counted, the call still has to return the word width, here 2 + 4
        // = 6, but must leave no file on the disk.
        EXPECT_EQ(gen.generate_hex_file(false, 6, 2, 4), 6);
        EXPECT_FALSE(file_exists(dir.file("counted.hex")));
    }
}

// The table goes beside the design, under the name its RAM reads it by.
TEST_F(MemmultGenerator, TableFileBesideTheDesignForEveryFolderForm)
{
    for (const SIDE_FILE_ROW &row : side_file_rows()) {
        SCOPED_TRACE(std::string(row.tzl_file) + " " + row.output_directory);
        // A new folder for each row, so that a table written for an earlier row cannot satisfy the
        // check of a later one.
        hdl_testing::ScratchDir dir;
        // This goes through the host program and the built plug-in, not through a generator object
        // in the test's own process.
        check_side_file_row(HOST_PROGRAM, MEMMULT_PLUGIN,
                            "WIDTH_D=7,WIDTH_C=6,WIDTH_R=14,COEFFICIENT0=-5,TOTAL_LATENCY=5,DEVICE_FAMILY=Korvel",
                            "clock data_in result sload_data result_valid", row, dir);
    }
}

// In MHDL the RAM is an instance of its own sub-design, whose file (named
// `module` here) holds the RAM block; its text, empty when none was written.
std::string ram_file_text(const hdl_testing::ScratchDir &dir, std::string &module)
{
    // The first file that matches ends the search. When none does, module keeps the value it came
    // with.
    for (const std::string &file : files_with(dir.path(), ".tdf")) {
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is then
        // taken as the name.
        const std::string name = file.substr(file.rfind('/') + 1);
        // A search from position 0 backwards can match only at the start, so this tests for a
        // prefix.
        if (name.rfind("mrvsyncram_", 0) == 0) {
            // Cuts the 4 characters of ".tdf"; what is left is the name under which the top design
            // refers to the sub-design.
            module = name.substr(0, name.size() - 4);
            return read_text(file);
        }
    }
    return "";
}

TEST_F(MemmultGenerator, MhdlNamesTheTableInItsRamBlock)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVMEMMULT gen;
    std::string text = generate_top(gen, dir, "mult.tdf",
                                    "WIDTH_D=20,WIDTH_C=6,WIDTH_R=26,DEVICE_FAMILY=Korvel II,COEFFICIENT0=-31,"
                                    "TOTAL_LATENCY=9",
                                    {"clock", "data_in", "sload_data", "result", "result_valid"});
    EXPECT_EQ(gen.generator_result(), 0) << text;
    std::string ram;
    // Must come before the next check, as this call fills in ram. The instance in the top design
    // and the file of the sub-design have to agree on that name.
    const std::string block = ram_file_text(dir, ram);
    EXPECT_NE(text.find(" : " + ram + ";"), std::string::npos) << text;
    EXPECT_NE(block.find("mrv_ram_block WITH (OPERATION_MODE = \"ROM\""), std::string::npos) << block;
    // The table is named without its folder, as it lies beside the design that reads it.
    EXPECT_NE(block.find("INIT_FILE = \"mult.hex\""), std::string::npos) << block;
}

// The block type the RAM gets: the kind requested that the family has, a
// request the family cannot meet falling back to "AUTO" (with the warning
// for the small kinds only). "LUTRAM" is the value list's other name of
// "MLAB", and reads as "MLAB".
TEST_F(MemmultGenerator, BlockTypeOfTheRam)
{
    // The expected column below holds only for a family with M512 and M4K and without LUTRAM and
    // M8K, so this is settled first.
    ASSERT_TRUE(family_has_m512("Korvel II") && family_has_m4k("Korvel II"));
    ASSERT_FALSE(family_has_lutram("Korvel II") || family_has_m8k("Korvel II"));
    const struct {
        const char *requested;
        const char *ram;
        bool warned;
    } cases[] = {{"SMALL", "M512", false}, {"MEDIUM", "M4K", false}, {"M4K", "M4K", false},
                 {"M9K", "AUTO", false},   {"LUTRAM", "AUTO", true},  {"MLAB", "AUTO", true},
                 {"AUTO", "AUTO", false}};
    for (const auto &c : cases) {
        hdl_testing::ScratchDir dir;
        TZL_MRVMEMMULT gen;
        std::string text = generate_top(gen, dir, "mult.tdf",
                                        std::string("WIDTH_D=4,WIDTH_C=6,WIDTH_R=10,DEVICE_FAMILY=Korvel II,"
                                                    "TOTAL_LATENCY=2,RAM_BLOCK_TYPE=") +
                                            c.requested,
                                        {"clock", "data_in", "result"});
        std::string ram;
        // The closing quote is part of the text searched for, so a longer type name that merely
        // starts with the expected one does not match.
        EXPECT_NE(ram_file_text(dir, ram).find(std::string("RAM_BLOCK_TYPE = \"") + c.ram + "\""), std::string::npos)
            << c.requested << "\n" << text;
        std::vector<std::string> messages = messages_of(gen);
        EXPECT_EQ(messages.size(), c.warned ? 1u : 0u) << c.requested;
        // The count above is an EXPECT and lets the test go on, so an empty list must be kept away
        // from the index 0.
        if (c.warned && !messages.empty()) {
            // The message says MLAB for the request "LUTRAM" as well, which shows that the value
            // was already translated when the family was checked.
            EXPECT_EQ(messages[0], "WARNING: RAM_BLOCK_TYPE MLAB is not supported by device family Korvel II for "
                                   "mrvmemmult paramodule. Use AUTO instead.");
        }
        // The same two resets as in TearDown, repeated here because each case runs another
        // generator within one test.
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
}

TEST_F(MemmultGenerator, ATableThatCannotBeWrittenFailsTheGeneration)
{
    hdl_testing::ScratchDir dir;
    // A directory stands where the table file would go.
    ASSERT_EQ(mkdir(dir.file("mult.hex").c_str(), 0755), 0);
    TZL_MRVMEMMULT gen;
    generate_top(gen, dir, "mult.v", "WIDTH_D=4,WIDTH_C=4,WIDTH_R=8,COEFFICIENT0=3,DEVICE_FAMILY=Korvel II,TOTAL_LATENCY=2",
                 {"clock", "data_in", "result"});
    // No parameter is at fault here, so the failure can come only from the table. A design without
    // its table would read nothing at start-up, hence it must not count as a success.
    EXPECT_EQ(gen.generator_result(), 1);
}

TEST_F(MemmultGenerator, PluginExportsItsInterfaceClassesAndVersion)
{
    EXPECT_TRUE(missing_exports(MEMMULT_PLUGIN, {"mrvmemmult_calc", "mrvmemmult_calc_coeff",
                                                 "get_tzl_mrvmemmult_version"})
                    .empty());
    int status = 0;
    std::string symbols = run_command("nm -D --defined-only " + std::string(MEMMULT_PLUGIN), status);
    // In the C++ name mangling used with nm here, a class name follows its length: TZL_MRV_ABS has
    // 11 characters and TZL_MRVSHIFTREG 15. The number keeps longer names that end alike from
    // matching.
    EXPECT_NE(symbols.find("11TZL_MRV_ABS"), std::string::npos);
    EXPECT_NE(symbols.find("15TZL_MRVSHIFTREG"), std::string::npos);
    NBL_VERSION_MAP versions;
    get_tzl_mrvmemmult_version(versions);
    EXPECT_EQ(versions["tzl_mrvmemmult"], "2017:12:04:11:08:00:PN");
    for (const char *library : {"tzl_mrvaccumulate", "tzl_mrvsyncram", "tzl_pendraii", "tzl_lpm_add_sub",
                                "tzl_lpm_counter", "tzl_nbl", "tzl_korvel", "tzl_korvelii", "tzl_util_nbl"})
        EXPECT_EQ(versions.count(library), 1u) << library;
}

}  // namespace
