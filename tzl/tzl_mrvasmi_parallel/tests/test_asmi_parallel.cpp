// The serial-flash interface's front: the verdict of its configuration check
// (exact messages, help ids and order, and the error file), the settings it
// reads from parameters and ports, its device table and its logic-cell
// estimate.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "asmi_support.h"
#include "generator_rows.h"

namespace {

// The sixteen literals, and the lower bound of PAGE_SIZE.
const char *const ILLEGAL_DEVICE =
    "Selected configuration device, (%1!s!), is illegal./ETZL_MRVASMI_PARALLEL_ILLEGAL_KFDS_DEVICE";
// The %1!s! marks are filled from the argument list of a row, and the part after the slash is the
// help id. Both belong to the expected message, so a change of wording or id fails the rows that
// use it.
const char *const FASTREAD_NOT_SUPPORTED =
    "Selected configuration device, (%1!s!), does not support fast read instruction."
    "/ETZL_MRVASMI_PARALLEL_ILLEGAL_KFDS_DEVICE_FOR_FASTREAD";
const char *const READ_AND_FAST_READ_USED =
    "fast read port should not be used in combination with read port/ETZL_MRVASMI_PARALLEL_READ_AND_FAST_READ_USED";
const char *const RSID_NOT_SUPPORTED =
    "Selected configuration device, (%1!s!), does not support read_sid instruction."
    "/ETZL_MRVASMI_PARALLEL_KFDS128_DO_NOT_SUPPORT_RSID";
const char *const RDID_NOT_SUPPORTED =
    "Selected configuration device, (%1!s!), does not support read_rdid instruction."
    "/ETZL_MRVASMI_PARALLEL_KFDS1_KFDS4_DO_NOT_SUPPORT_RDID";
// This one blames the flash device, while FAMILY_STANDARD_SPI_ONLY blames the device family. The
// two are independent and can be posted together.
const char *const DEVICE_STANDARD_SPI_ONLY =
    "Selected configuration device, (%1!s!), does not support dual or quad data transfer"
    "/ETZL_MRVASMI_PARALLEL_KFDS_SUPPORT_STANDARD_SPI_ONLY";
const char *const FOUR_BYTE_ADDR_NOT_SUPPORTED =
    "Selected configuration device, (%1!s!), does not support 4-byte addressing"
    "/ETZL_MRVASMI_PARALLEL_ILLEGAL_KFDS_DEVICE_FOR_RESET_4BADDR";
const char *const DIE_ERASE_NOT_SUPPORTED =
    "Selected configuration device, (%1!s!), does not support die_erase instruction"
    "/ETZL_MRVASMI_PARALLEL_ILLEGAL_KFDS_DEVICE_FOR_DIE_ERASE";
const char *const BULK_ERASE_NOT_SUPPORTED =
    "Selected configuration device, (%1!s!), does not support bulk_erase instruction"
    "/ETZL_MRVASMI_PARALLEL_ILLEGAL_KFDS_DEVICE_FOR_BULK_ERASE";
// Takes the value first and the bound second, so 257 gives (257) and (256). The lower bound's
// message shares its help id, and only the text tells the two apart.
const char *const ILLEGAL_PAGE_SIZE =
    "Value for PAGE_SIZE (%1!d!) is larger than the maximum value of (%2!d!)/ETZL_MRVASMI_PARALLEL_ILLEGAL_PAGE_SIZE";
const char *const SMALL_PAGE_SIZE =
    "Value for PAGE_SIZE (%1!d!) is smaller than the minimum value of (%2!d!)/ETZL_MRVASMI_PARALLEL_ILLEGAL_PAGE_SIZE";
const char *const SINGLE_WRITE_NO_SHIFT_BYTES =
    "shift_bytes port should not be used in combination with single-byte write circuit"
    "/ETZL_MRVASMI_PARALLEL_SINGLE_WRITE_NO_SHIFT_BYTES";
const char *const PAGE_WRITE_NEED_SHIFT_BYTES =
    "shift_bytes input port must be used in combination with page write circuit"
    "/ETZL_MRVASMI_PARALLEL_PAGE_WRITE_NEED_SHIFT_BYTES";
const char *const NEED_ILLEGAL_WRITE = "illegal_write output port must be used in combination with write circuit"
                                       "/ETZL_MRVASMI_PARALLEL_NEED_ILLWRITE_IN_WRITE";
const char *const NEED_ILLEGAL_ERASE =
    "illegal_erase output port must be used in combination with sector erase or bulk erase circuit"
    "/ETZL_MRVASMI_PARALLEL_NEED_ILLERASE_IN_ERASE";
const char *const FAMILY_NO_ASMI =
    "Selected device family, (%1!s!), does not support active serial memory interface (ASMI)"
    "/ETZL_MRVASMI_PARALLEL_FAMILY_DOES_NOT_SUPPORT_ASMI";
// The framework's own notice of a value outside a parameter's list.
const char *const OUTSIDE_LIST =
    "NBL_INTERNAL_WARNING: ( The parameter value is not one of the pre-specified values in the value list.) "
    "mrvasmi_parallel|KFDS_TYPE The value assigned is %1!s! and the valid value list is KFDS1|KFDS4|KFDS16|KFDS64|"
    "KFDS128|KFDQ16|KFDQ32|KFDQ64|KFDQ128|KFDQ256|KFDQ512|KFDN512|KFDQ4A|KFDQ16A|KFDQ32A|KFDQ64A|KFDQ128A/";
const char *const FAMILY_STANDARD_SPI_ONLY =
    "Selected device family, (%1!s!), does not support dual or quad data transfer"
    "/ETZL_MRVASMI_PARALLEL_FAMILY_SUPPORT_STANDARD_SPI_ONLY";

// The messages are compared as a whole vector, so their number and order count as much as their
// text. An empty vector means that the configuration must pass.
struct CHECK_ROW {
    const char *name;
    std::string parameters;          // after DEVICE_FAMILY=Pendra II (a later value wins)
    std::vector<std::string> ports;  // beside the read interface's
    std::vector<std::string> messages;
};

// Names the row in test output, where its raw content would be hard to read.
void PrintTo(const CHECK_ROW &row, std::ostream *os) { *os << row.name; }

class AsmiCheck : public GeneratorRowTest<CHECK_ROW> {};

// A configuration that passes builds its module and a valid file; one that
// fails posts exactly its messages and leaves the error file.
TEST_P(AsmiCheck, PostsExactlyItsMessagesInOrder)
{
    const CHECK_ROW &row = GetParam();
    hdl_testing::ScratchDir dir;
    TZL_MRVASMI_PARALLEL gen;
    std::vector<std::string> ports = read_interface_ports();
    // The row's ports are added to the read interface, so a row that asks for fast_read has read
    // in use as well.
    ports.insert(ports.end(), row.ports.begin(), row.ports.end());
    // The comma is added only when the row has parameters, so that a row without any leaves no
    // empty assignment at the end.
    std::string parameters = "DEVICE_FAMILY=Pendra II" + (row.parameters.empty() ? "" : "," + row.parameters);
    std::string text = generate_top(gen, dir, "asmi.v", parameters, ports);
    // Compared before the result code, so that a failure shows which messages differ and not just
    // that the verdict is wrong.
    EXPECT_EQ(messages_of(gen, true), row.messages);
    if (row.messages.empty()) {
        EXPECT_EQ(gen.generator_result(), 0);
        EXPECT_NE(text.find("module  asmi"), std::string::npos) << text;
        EXPECT_NE(text.find("VALID FILE"), std::string::npos) << text;
    } else {
        // A refused configuration still has its module in the text. The module line therefore
        // cannot tell a pass from a refusal; the result code and the file marker do.
        EXPECT_EQ(gen.generator_result(), 1);
        EXPECT_NE(text.find("ERROR FILE"), std::string::npos) << text;
        EXPECT_NE(text.find("module  asmi"), std::string::npos) << text;
    }
}

// Kept to one letter because the rows below use it many times. With no arguments it serves the
// literals that have no marks to fill.
std::string e(const char *literal, const std::vector<std::string> &args = {}) { return posted_error(literal, args); }

std::string w(const char *literal, const std::vector<std::string> &args)
{
    // The text is first built as an error, then its first seven characters, the length of "ERROR:
    // ", give way to the warning prefix. This holds only as long as posted_error starts with a
    // prefix of that length.
    return "WARNING: " + posted_error(literal, args).substr(7);
}

// The rows come in pairs around each limit. PAGE_SIZE 256 passes and 257 is refused; 0 is refused
// with write in use and passes without it. An unsupported fast read is reported alone on KFDS1,
// whereas KFDS16, which supports it, gets the message about read and fast read together. Rows
// without KFDS_TYPE run on the default KFDS4, which is why that name appears in the read_rdid row.
INSTANTIATE_TEST_SUITE_P(
    Rows, AsmiCheck,
    ::testing::Values(
        CHECK_ROW{"defaults_pass", "", {}, {}},
        // An unknown device stops every other check, the family's too.
        CHECK_ROW{"unknown_device_alone",
                  "KFDS_TYPE=KFDS2,DEVICE_FAMILY=Dovra II,DATA_WIDTH=QUAD,PAGE_SIZE=999",
                  {"fast_read", "write", "bulk_erase"},
                  {w(OUTSIDE_LIST, {"KFDS2"}), e(ILLEGAL_DEVICE, {"KFDS2"})}},
        CHECK_ROW{"device_in_any_case", "KFDS_TYPE=kfdq256", {"en4b_addr", "ex4b_addr"}, {}},
        CHECK_ROW{"kfds1_fast_read_with_read", "KFDS_TYPE=KFDS1", {"fast_read"},
                  {e(FASTREAD_NOT_SUPPORTED, {"KFDS1"})}},
        CHECK_ROW{"kfds16_read_and_fast_read", "KFDS_TYPE=KFDS16", {"fast_read"}, {e(READ_AND_FAST_READ_USED)}},
        CHECK_ROW{"fast_read_by_switch", "KFDS_TYPE=KFDS16,PORT_FAST_READ=port_used", {},
                  {e(READ_AND_FAST_READ_USED)}},
        CHECK_ROW{"kfds128_read_sid", "KFDS_TYPE=KFDS128", {"read_sid"}, {e(RSID_NOT_SUPPORTED, {"KFDS128"})}},
        CHECK_ROW{"kfdq4a_read_sid", "KFDS_TYPE=KFDQ4A", {"read_sid"}, {}},
        CHECK_ROW{"kfds4_read_rdid_by_switch", "PORT_READ_RDID=PORT_USED", {}, {e(RDID_NOT_SUPPORTED, {"KFDS4"})}},
        CHECK_ROW{"ex4b_on_kfdq128", "KFDS_TYPE=KFDQ128,PORT_EX4B_ADDR=PORT_USED", {},
                  {e(FOUR_BYTE_ADDR_NOT_SUPPORTED, {"KFDQ128"})}},
        CHECK_ROW{"page_256_passes", "PAGE_SIZE=256", {"write", "shift_bytes", "illegal_write"}, {}},
        CHECK_ROW{"page_257_without_shift_bytes", "PAGE_SIZE=257", {"write", "illegal_write"},
                  {e(ILLEGAL_PAGE_SIZE, {"257", "256"}), e(PAGE_WRITE_NEED_SHIFT_BYTES)}},
        CHECK_ROW{"page_0_with_write", "PAGE_SIZE=0", {"write", "illegal_write"},
                  {e(SMALL_PAGE_SIZE, {"0", "1"})}},
        CHECK_ROW{"page_0_without_write", "PAGE_SIZE=0", {}, {}},
        CHECK_ROW{"single_write_with_shift_bytes", "PAGE_SIZE=1", {"write", "shift_bytes"},
                  {e(SINGLE_WRITE_NO_SHIFT_BYTES), e(NEED_ILLEGAL_WRITE)}},
        CHECK_ROW{"shift_bytes_without_write", "PAGE_SIZE=16", {"shift_bytes"}, {}},
        CHECK_ROW{"page_write_without_illegal_write", "PAGE_SIZE=16,PORT_WRITE=PORT_USED", {"shift_bytes"},
                  {e(NEED_ILLEGAL_WRITE)}},
        CHECK_ROW{"illegal_write_by_switch", "PAGE_SIZE=2,PORT_ILLEGAL_WRITE=PORT_USED", {"write", "shift_bytes"},
                  {}},
        CHECK_ROW{"die_erase_on_kfdq512", "KFDS_TYPE=KFDQ512", {"die_erase"},
                  {e(DIE_ERASE_NOT_SUPPORTED, {"KFDQ512"}), e(NEED_ILLEGAL_ERASE)}},
        CHECK_ROW{"bulk_erase_on_n25q512", "KFDS_TYPE=KFDN512", {"bulk_erase", "illegal_erase"},
                  {e(BULK_ERASE_NOT_SUPPORTED, {"KFDN512"})}},
        CHECK_ROW{"die_erase_on_kfdn512", "KFDS_TYPE=kfdn512,PORT_ILLEGAL_ERASE=PORT_USED", {"die_erase"}, {}},
        CHECK_ROW{"sector_erase_by_lower_case_switch", "PORT_SECTOR_ERASE=port_used", {}, {e(NEED_ILLEGAL_ERASE)}},
        CHECK_ROW{"quad_on_korvel_v", "KFDS_TYPE=KFDQ128,DATA_WIDTH=quad,DEVICE_FAMILY=Korvel V", {}, {}},
        CHECK_ROW{"dual_on_semblor", "KFDS_TYPE=KFDQ32A,DATA_WIDTH=DUAL,DEVICE_FAMILY=Semblor", {}, {}},
        CHECK_ROW{"quad_on_one_line_family", "KFDS_TYPE=KFDQ128,DATA_WIDTH=QUAD", {},
                  {e(FAMILY_STANDARD_SPI_ONLY, {"Pendra II"})}},
        CHECK_ROW{"quad_kfds_on_one_line_family", "KFDS_TYPE=KFDS64,DATA_WIDTH=QUAD", {},
                  {e(DEVICE_STANDARD_SPI_ONLY, {"KFDS64"}), e(FAMILY_STANDARD_SPI_ONLY, {"Pendra II"})}},
        CHECK_ROW{"family_without_asmi", "DEVICE_FAMILY=dovra ii", {}, {e(FAMILY_NO_ASMI, {"dovra ii"})}},
        CHECK_ROW{"family_without_asmi_and_quad", "KFDS_TYPE=KFDQ64,DATA_WIDTH=QUAD,DEVICE_FAMILY=Korvel", {},
                  {e(FAMILY_NO_ASMI, {"Korvel"}), e(FAMILY_STANDARD_SPI_ONLY, {"Korvel"})}},
        // Every check that can fire at once, in the order they run (a value
        // of the list is named as the list spells it).
        CHECK_ROW{"all_in_order",
                  "KFDS_TYPE=Kfds1,DATA_WIDTH=DUAL,PAGE_SIZE=300,DEVICE_FAMILY=Korvel II",
                  {"fast_read", "read_rdid", "en4b_addr", "die_erase", "write"},
                  {e(FASTREAD_NOT_SUPPORTED, {"KFDS1"}), e(RDID_NOT_SUPPORTED, {"KFDS1"}),
                   e(DEVICE_STANDARD_SPI_ONLY, {"KFDS1"}), e(FOUR_BYTE_ADDR_NOT_SUPPORTED, {"KFDS1"}),
                   e(DIE_ERASE_NOT_SUPPORTED, {"KFDS1"}), e(ILLEGAL_PAGE_SIZE, {"300", "256"}),
                   e(PAGE_WRITE_NEED_SHIFT_BYTES), e(NEED_ILLEGAL_WRITE), e(NEED_ILLEGAL_ERASE),
                   e(FAMILY_STANDARD_SPI_ONLY, {"Korvel II"})}}),
    RowName());

// PORT_RDID_OUT is listed with the other switches but read by nothing: the
// same configuration gives the same verdict and the same file either way.
TEST(AsmiSwitches, RdidOutChangesNothing)
{
    // The first base passes and the second is refused, since KFDS1 has no read_rdid. The switch is
    // thus shown to be ignored for both verdicts.
    for (const char *base : {"KFDS_TYPE=KFDS16", "KFDS_TYPE=KFDS1,PORT_READ_RDID=PORT_USED"}) {
        std::vector<std::string> texts, messages;
        std::vector<int> results;
        // Absent, used and unused. Index 0 is the reference that the other two are compared with.
        for (const char *value : {"", ",PORT_RDID_OUT=PORT_USED", ",PORT_RDID_OUT=PORT_UNUSED"}) {
            // Directory and generator are new for each value, while the file name stays the same,
            // so the texts can differ only through the switch.
            hdl_testing::ScratchDir dir;
            TZL_MRVASMI_PARALLEL gen;
            std::string text = generate_top(gen, dir, "asmi.v", std::string("DEVICE_FAMILY=Pendra II,") + base + value,
                                            read_interface_ports());
            // The first line records the assignments as given.
            texts.push_back(text.substr(text.find('\n') + 1));
            // The three vectors grow together, one entry per value, so the same index always means
            // the same value of the switch.
            results.push_back(gen.generator_result());
            std::vector<std::string> all = messages_of(gen, true);
            // Packs the verdict into one string, the first message and the number of messages. One
            // error gives its text followed by +1, and no message gives an empty string.
            messages.push_back(all.empty() ? "" : all.front() + "+" + std::to_string(all.size()));
            // The count is static, so the errors of the refused base would otherwise still stand
            // when the next generator starts. It is reset after the result and the messages have
            // been read.
            NBL_MSG_HANDLER::reset_error_count();
        }
        // Stands after the inner loop because only the comparisons need it; it tells which of the
        // two bases failed.
        SCOPED_TRACE(base);
        EXPECT_EQ(results[0], results[1]);
        EXPECT_EQ(results[0], results[2]);
        EXPECT_EQ(texts[0], texts[1]);
        EXPECT_EQ(texts[0], texts[2]);
        EXPECT_EQ(messages[0], messages[1]);
        EXPECT_EQ(messages[0], messages[2]);
    }
}

// The settings record: what each flag follows.
struct INFO_ROW {
    const char *name;
    std::string parameters;
    std::vector<std::string> ports;
    // The order is that of the initialisers in the rows, which are bare true and false. A flag
    // inserted in the middle would silently shift the meaning of every row.
    bool read_dummyclk, write_dummy_clk, sector_erase, kfdq_a, wren, asmiblock;
};

void PrintTo(const INFO_ROW &row, std::ostream *os) { *os << row.name; }

class AsmiSettings : public GeneratorRowTest<INFO_ROW> {};

// Nothing is generated here. The record is read straight from the parameters and port marks, so a
// wrong flag shows up without going through the written file.
TEST_P(AsmiSettings, FollowParametersAndPortsInUse)
{
    const INFO_ROW &row = GetParam();
    TZL_MRVASMI_PARALLEL gen;
    // Asserted, because after a rejected parameter string the flags would describe the defaults
    // and not the row.
    ASSERT_TRUE(gen.init_param_list_from_string(row.parameters.c_str(), false));
    for (const std::string &port : row.ports)
        ASSERT_TRUE(gen.set_port_to_used(port.c_str())) << port;
    PARAM_INFO info;
    // Has to follow the parameters and the port marks, as the record is filled from both.
    gen.get_param_info_value(info);
    EXPECT_EQ(info.use_read_dummyclk, row.read_dummyclk);
    EXPECT_EQ(info.use_write_dummy_clk, row.write_dummy_clk);
    EXPECT_EQ(info.use_sector_erase, row.sector_erase);
    EXPECT_EQ(info.is_kfdq_a, row.kfdq_a);
    EXPECT_EQ(info.use_wren, row.wren);
    EXPECT_EQ(info.use_asmiblock, row.asmiblock);
}

// WRITE_DUMMY_CLK counts from 1 to 15: the rows at 0 and 16 clear use_write_dummy_clk but leave
// use_read_dummyclk set. Without fast read, 8 clocks and a marked read_dummyclk port give neither
// flag. A marked port also wins over its switch, as sector_erase does against PORT_UNUSED.
INSTANTIATE_TEST_SUITE_P(
    Rows, AsmiSettings,
    ::testing::Values(
        INFO_ROW{"defaults", "", {}, false, false, false, false, false, true},
        // The dummy-clock sequence needs fast read, however it is asked for.
        INFO_ROW{"dummyclk_without_fast_read", "WRITE_DUMMY_CLK=8,PORT_READ_DUMMYCLK=PORT_USED",
                 {"read_dummyclk"}, false, false, false, false, false, true},
        INFO_ROW{"dummyclk_with_fast_read", "WRITE_DUMMY_CLK=8,PORT_FAST_READ=PORT_USED", {"read_dummyclk"}, true,
                 true, false, false, false, true},
        INFO_ROW{"dummy_clocks_0", "WRITE_DUMMY_CLK=0", {"fast_read", "read_dummyclk"}, true, false, false, false,
                 false, true},
        INFO_ROW{"dummy_clocks_1", "WRITE_DUMMY_CLK=1", {"fast_read", "read_dummyclk"}, true, true, false, false,
                 false, true},
        INFO_ROW{"dummy_clocks_15", "WRITE_DUMMY_CLK=15", {"fast_read", "read_dummyclk"}, true, true, false, false,
                 false, true},
        INFO_ROW{"dummy_clocks_16", "WRITE_DUMMY_CLK=16", {"fast_read", "read_dummyclk"}, true, false, false, false,
                 false, true},
        INFO_ROW{"sector_erase_lower_case_switch", "PORT_SECTOR_ERASE=port_used", {}, false, false, true, false,
                 false, true},
        INFO_ROW{"sector_erase_marked", "PORT_SECTOR_ERASE=PORT_UNUSED", {"sector_erase"}, false, false, true,
                 false, false, true},
        INFO_ROW{"kfdq_a_any_case", "KFDS_TYPE=kfdq128a,PORT_WREN=Port_Used", {}, false, false, false, true, true,
                 true},
        INFO_ROW{"kfdq_not_a", "KFDS_TYPE=KFDQ128,USE_ASMIBLOCK=off", {"wren"}, false, false, false, false, true,
                 false}),
    RowName());

TEST(AsmiDeviceTable, LookUpIgnoresCaseButNotBlanks)
{
    CONFIG_DEVICE_RECORD record;
    // Asserted, since the fields checked next mean nothing after a failed look-up. The name comes
    // back in the table's spelling, not in that of the caller.
    ASSERT_TRUE(find_flash_device("kfdq256", record));
    EXPECT_EQ(record.name, "KFDQ256");
    EXPECT_TRUE(record.supports_4byte_addr);
    EXPECT_EQ(record.addr_bits, 25);
    // Given only to look-ups that must fail. A failed look-up has to leave the record as it was
    // constructed, with an empty name and no protect codes.
    CONFIG_DEVICE_RECORD untouched;
    EXPECT_FALSE(find_flash_device("KFDQ256 ", untouched));
    EXPECT_FALSE(find_flash_device("", untouched));
    EXPECT_EQ(untouched.name, "");
    EXPECT_EQ(untouched.protect_codes, 0);

    // Every name of the KFDS_TYPE list has its row.
    TZL_MRVASMI_PARALLEL gen;
    // The added bar ends the last name as well, so the loop needs no special case after it.
    std::string list = gen.KFDS_TYPE.get_value_list() + "|";
    int names = 0;
    // at is the start of a name and bar the separator behind it. For KFDS1|KFDS4| the first round
    // has at 0 and bar 5 and takes KFDS1; the next starts at 6 and takes KFDS4.
    for (size_t at = 0, bar; (bar = list.find('|', at)) != std::string::npos; at = bar + 1, ++names)
        EXPECT_TRUE(find_flash_device(list.substr(at, bar - at), record)) << list.substr(at, bar - at);
    // Guards the loop itself: an empty or shortened list would otherwise pass with fewer look-ups.
    // A device added to the list has to be counted here too.
    EXPECT_EQ(names, 17);
}

TEST(AsmiDeviceTable, OddOnesOut)
{
    // Each vector gathers the rows that depart from the rest in one respect. They are compared
    // whole at the end, so an additional exception fails as surely as a lost one.
    std::vector<std::string> rsid_kfdq, no_bulk, die, flag;
    for (const CONFIG_DEVICE_RECORD &row : flash_device_table) {
        // Only names that begin with KFDQ are gathered, so KFDS and KFDN rows that support
        // read_sid do not disturb the result.
        if (row.name.compare(0, 4, "KFDQ") == 0 && row.supports_rsid)
            rsid_kfdq.push_back(row.name);
        // The one condition here that looks for a missing ability; the others gather rows that
        // have something.
        if (!row.supports_bulk_erase)
            no_bulk.push_back(row.name);
        if (row.supports_die_erase)
            die.push_back(row.name);
        if (row.has_flag_status)
            flag.push_back(row.name);
        // The mask reads decoded codes 1 to protect_addr_bits.
        EXPECT_LT(row.protect_addr_bits, row.protect_codes) << row.name;
        // The protected address bits are part of the device's address, so a row cannot have more
        // of them than addr_bits.
        EXPECT_LE(row.protect_addr_bits, row.addr_bits) << row.name;
    }
    // The KFDN512 is the sole exception in the next three: it erases by die, has no bulk erase and
    // has a flag status.
    EXPECT_EQ(rsid_kfdq, std::vector<std::string>{"KFDQ4A"});
    EXPECT_EQ(no_bulk, std::vector<std::string>{"KFDN512"});
    EXPECT_EQ(die, std::vector<std::string>{"KFDN512"});
    EXPECT_EQ(flag, std::vector<std::string>{"KFDN512"});
}

// The logic-cell estimate for both kinds of family, as the generation
// reports it.
struct COUNT_ROW {
    const char *name;
    std::string parameters;
    std::vector<std::string> ports;
    // What resource_count() must return. The lut entry of the resource map is checked separately,
    // as it can be higher.
    int count;
    // Decides between exactly one scfifo entry and none. Single-byte writes and configurations
    // without write have no page buffer.
    bool buffer;  // the page buffer is reported as a FIFO
    // The page buffer's two comparators of the page counters' width add
    // one cell a bit of their own to the lut entry.
    int comparator_luts = 0;
};

void PrintTo(const COUNT_ROW &row, std::ostream *os) { *os << row.name; }

class AsmiResourceCount : public GeneratorRowTest<COUNT_ROW> {};

// The estimate is made during generation: a fresh generator reports 0, so generate_top has to run
// before either figure is read.
TEST_P(AsmiResourceCount, MatchesTheEstimate)
{
    const COUNT_ROW &row = GetParam();
    hdl_testing::ScratchDir dir;
    TZL_MRVASMI_PARALLEL gen;
    std::vector<std::string> ports = read_interface_ports();
    ports.insert(ports.end(), row.ports.begin(), row.ports.end());
    // The returned text is dropped on purpose, and so is the verdict, because a refused
    // configuration must be counted too.
    generate_top(gen, dir, "count.v", row.parameters, ports);
    EXPECT_EQ(gen.resource_count(), row.count);
    const auto &resources = gen.get_resource_map();
    // Searched with find, as the map is held by const reference and operator[] is not available on
    // it.
    auto lut = resources.find("lut");
    ASSERT_NE(lut, resources.end());
    // For a page of 256 bytes in embedded memory the estimate is 37 and the comparators add 2 x 9
    // = 18, so the map must say 55. A page of 100 adds 2 x 8 = 16, and a page of 2 adds 2 x 2 = 4.
    EXPECT_EQ(lut->second, row.count + row.comparator_luts);
    EXPECT_EQ(resources.count("scfifo"), row.buffer ? 1u : 0u);
}

// The smallest set of write ports that the check accepts for pages larger than one byte.
const std::vector<std::string> PAGE_WRITE = {"write", "shift_bytes", "illegal_write"};
// Differs from PAGE_WRITE by read_sid and sector_protect alone, so the difference between two rows
// is the cost of these ports: 57 - 37 = 20, and 2648 - 2628 = 20 without embedded memory.
const std::vector<std::string> PAGE_WRITE_SID_PROTECT = {"write", "shift_bytes", "illegal_write", "read_sid",
                                                         "sector_protect"};

// Rows named other use Pendra II and rows named brellin use Korvel II, which have different
// estimates: 8 against 6 for their base rows. Turning embedded memory off moves the buffer into
// logic cells, which takes the 256-byte page from 37 to 2628. The refused row leaves
// comparator_luts at 0, so its lut entry has to equal the count.
INSTANTIATE_TEST_SUITE_P(
    Rows, AsmiResourceCount,
    ::testing::Values(
        COUNT_ROW{"other_base", "DEVICE_FAMILY=Pendra II", {}, 8, false},
        COUNT_ROW{"other_page_256_no_eab", "DEVICE_FAMILY=Pendra II,PAGE_SIZE=256,USE_EAB=off", PAGE_WRITE, 2628, true, 18},
        COUNT_ROW{"other_page_256_eab", "DEVICE_FAMILY=Pendra II,PAGE_SIZE=256", PAGE_WRITE, 37, true, 18},
        // Anything but OFF counts as embedded memory.
        COUNT_ROW{"other_page_256_eab_other_text", "DEVICE_FAMILY=Pendra II,PAGE_SIZE=256,USE_EAB=OFFF", PAGE_WRITE, 37,
                  true, 18},
        COUNT_ROW{"other_page_256_no_eab_sid_protect", "DEVICE_FAMILY=Pendra II,PAGE_SIZE=256,USE_EAB=OFF",
                  PAGE_WRITE_SID_PROTECT, 2648, true, 18},
        COUNT_ROW{"other_page_256_eab_sid_protect", "DEVICE_FAMILY=Pendra II,PAGE_SIZE=256", PAGE_WRITE_SID_PROTECT,
                  57, true, 18},
        COUNT_ROW{"other_single_write_and_erases", "DEVICE_FAMILY=Pendra II,PAGE_SIZE=1",
                  {"write", "illegal_write", "sector_erase", "bulk_erase", "illegal_erase"}, 27, false},
        COUNT_ROW{"other_page_write_and_erase", "DEVICE_FAMILY=Pendra II,PAGE_SIZE=2,USE_EAB=OFF",
                  {"write", "shift_bytes", "illegal_write", "sector_erase", "illegal_erase"}, 107, true, 4},
        COUNT_ROW{"brellin_base", "DEVICE_FAMILY=Korvel II", {"read_sid", "sector_protect"}, 6, false},
        COUNT_ROW{"brellin_page_no_eab", "DEVICE_FAMILY=Korvel II,PAGE_SIZE=100,USE_EAB=Off", PAGE_WRITE, 956, true, 16},
        COUNT_ROW{"brellin_page_eab", "DEVICE_FAMILY=Korvel II,PAGE_SIZE=100", PAGE_WRITE, 20, true, 16},
        COUNT_ROW{"brellin_single_write_and_erase", "DEVICE_FAMILY=Korvel II,PAGE_SIZE=1",
                  {"write", "illegal_write", "bulk_erase", "illegal_erase"}, 15, false},
        COUNT_ROW{"brellin_erase_only", "DEVICE_FAMILY=Korvel II,PORT_SECTOR_ERASE=PORT_USED", {"illegal_erase"},
                  15, false},
        // Counted even when the check refuses the configuration.
        COUNT_ROW{"refused_still_counted", "DEVICE_FAMILY=Pendra II,KFDS_TYPE=KFDS128,PAGE_SIZE=300,USE_EAB=OFF",
                  {"write", "read_sid"}, 3074, true}),
    RowName());

TEST(AsmiVersion, EntersItsStampAndOnlyTheMissingLibraries)
{
    // The plug-in's own name is left out, because its stamp is checked by value and these are
    // checked for presence only.
    const std::vector<std::string> libraries = {"tzl_mrv_graycounter", "tzl_quillov",     "tzl_pendra",
                                                "tzl_pendraii",        "tzl_lpm_compare", "tzl_lpm_counter",
                                                "tzl_nbl",             "tzl_semblor",     "tzl_scfifo",
                                                "tzl_korvelii",        "tzl_korvelv"};
    NBL_VERSION_MAP versions;
    get_tzl_mrvasmi_parallel_version(versions);
    // The stamp is compared in full, so a new one has to be entered here, in the second half of
    // this test and in the host's inventory test.
    EXPECT_EQ(versions["tzl_mrvasmi_parallel"], "2018:01:10:13:37:19:PN");
    for (const std::string &name : libraries)
        EXPECT_EQ(versions.count(name), 1u) << name;

    // Present in any letter case: left alone; the plug-in's own entry is
    // always written.
    NBL_VERSION_MAP preset;
    // Two libraries are present under other spellings and the plug-in has an outdated stamp, which
    // covers both rules in one call.
    preset["TZL_NBL"] = "mine";
    preset["Tzl_Scfifo"] = "mine";
    preset["tzl_mrvasmi_parallel"] = "old";
    get_tzl_mrvasmi_parallel_version(preset);
    // The look-up is in lower case although the entries were made as TZL_NBL and Tzl_Scfifo. It
    // finds "mine" only if the map itself ignores case and the call has not overwritten the entry.
    EXPECT_EQ(preset["tzl_nbl"], "mine");
    EXPECT_EQ(preset["tzl_scfifo"], "mine");
    EXPECT_EQ(preset["tzl_mrvasmi_parallel"], "2018:01:10:13:37:19:PN");
}

}  // namespace
