// Serial-flash interface against the flash model, continued: the die-stacked
// part (die erase polled on the flag status, 4-byte mode, a read across the
// die boundary), the dummy-clock setting of fast reads, page programs on two
// and four lines, the flash's answers on lines shared with the module, a
// flash that stays busy, and the illegal flags held through the half-cycle
// busy extension of a fast-read interface.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "asmi_write_bench.h"

namespace asmi_write_modes {

using Periods = std::vector<std::string>;

class AsmiWriteModes : public ::testing::Test {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }

    std::string simulate(const WRITE_CONFIG &c, const std::string &body)
    {
        std::string file = std::string(c.name) + ".v";
        int result = -1;
        std::string text = generate_write_config(c, dir, file, result);
        EXPECT_EQ(result, 0) << text;
        auto run = run_write_bench(c, dir.file(file), body, dir.path());
        EXPECT_TRUE(run.missing_tool.empty()) << run.missing_tool;
        EXPECT_TRUE(bench_passed(run)) << run.output;
        return run.output;
    }

    hdl_testing::ScratchDir dir;
};

// text with every from replaced by to.
std::string ufm_like_replace(std::string text, const std::string &from, const std::string &to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The first n characters of each period's received bytes.
Periods heads(const Periods &periods, size_t n)
{
    Periods out;
    for (const std::string &p : periods)
        out.push_back(p.substr(0, n));
    return out;
}

TEST_F(AsmiWriteModes, DieStackedPartErasesADieAndReadsAcrossTheBoundaryIn4ByteMode)
{
    const WRITE_CONFIG &c = write_config("korvelv_kfdn512_4byte");
    std::string out = simulate(c, R"(
		flash0.poke(32'h00000100, 8'h12);
		flash0.poke(32'h02000100, 8'h34);
		mark("enter");
		run(EN4B, 0, 0, 600);
		mark("die");
		run(DIE_ERASE, 32'h00000000, 0, 600);
		if (ill_erase_seen) fail("die erase refused");
		expect8("erased", flash0.peek(32'h00000100), 8'hFF);
		expect8("other die kept", flash0.peek(32'h02000100), 8'h34);
		mark("write");
		run(WRITE, 32'h02000200, 8'h5C, 600);
		expect8("written above 16 MiB", flash0.peek(32'h02000200), 8'h5C);
		for (k = 0; k < 4; k = k + 1) flash0.poke(32'h01FFFFFE + k, 8'hC0 + k);
		mark("across");
		read_bytes(32'h01FFFFFE, 32'h01FFFFFE, 4);
		mark("exit");
		run(EX4B, 0, 0, 600);
		mark("end");
)");
    EXPECT_EQ(received_after(out, "enter"), (Periods{"05", "06", "b7", "70"})) << out;
    // Polling reads the flag status until its bit 7 (ready) is set.
    EXPECT_EQ(periods_after(out, "die"), (Periods{"05 | 00", "06 |", "c4 00 00 00 00 |", "70 | 01 01 81"})) << out;
    EXPECT_EQ(received_after(out, "write"), (Periods{"05", "06", "02 02 00 02 00 5c", "70"})) << out;
    // The read restarts itself at the next die.
    EXPECT_EQ(received_after(out, "across"), (Periods{"03 01 ff ff fe", "03 02 00 00 00"})) << out;
    EXPECT_EQ(received_after(out, "exit"), (Periods{"05", "06", "e9", "70"})) << out;
}

// A page write in 4-byte mode: the first byte is fetched after the fourth
// address byte.
TEST_F(AsmiWriteModes, PageWriteIn4ByteMode)
{
    std::string out = simulate(write_config("korvelv_kfdq256_4byte_page"), R"(
		run(EN4B, 0, 0, 800);
		mark("page");
		shift_bytes(3, 8'hA1, 8'h10);
		run(WRITE, 32'h01ABCDE0, 0, 800);
		if (ill_write_seen) fail("illegal_write on a page write");
		read_bytes(32'h01ABCDE0, 32'h01ABCDE0, 3);
		expect8("last", flash0.peek(32'h01ABCDE2), 8'hC1);
		mark("end");
)");
    EXPECT_EQ(received_after(out, "page"), (Periods{"05", "06", "02 01 ab cd e0 a1 b1 c1", "05", "03 01 ab cd e0"}))
        << out;
}

// read_dummyclk reads the volatile configuration register and fast reads
// then wait its dummy clocks; a nibble of 0 there sends it on to the
// non-volatile register, as it does at power-up.
TEST_F(AsmiWriteModes, FastReadsWaitTheDummyClocksRead)
{
    const WRITE_CONFIG &c = write_config("korvelv_kfdq128_dummy");
    std::string out = simulate(c, R"(
		wait_idle(2000);
		for (k = 0; k < 8; k = k + 1) flash0.poke(24'h000100 + k, 8'h70 + k * 3);
		mark("dummy");
		run(READ_DUMMYCLK, 0, 0, 600);
		read_bytes(24'h000100, 24'h000100, 4);
		mark("end");
)");
    EXPECT_EQ(heads(received_after(out, "dummy"), 11), (Periods{"85", "eb 00 01 00"})) << out;

    const WRITE_CONFIG &nv = write_config("korvelv_kfdq128_nvdummy");
    out = simulate(nv, R"(
		wait_idle(2000);
		for (k = 0; k < 8; k = k + 1) flash0.poke(24'h000100 + k, 8'h70 + k * 3);
		mark("dummy");
		run(READ_DUMMYCLK, 0, 0, 600);
		read_bytes(24'h000102, 24'h000102, 3);
		mark("end");
)");
    EXPECT_EQ(heads(received_after(out, "dummy"), 11), (Periods{"85", "b5", "eb 00 01 02"})) << out;
}

// WRITE_DUMMY_CLK writes the volatile register first (write enable, 0x81
// with the count and 0xB, polling) and reads it back, with no status-read
// command in the configuration; fast reads then wait that many clocks.
TEST_F(AsmiWriteModes, DummyClockSettingIsWrittenThenReadBack)
{
    for (const char *name : {"quillov_kfdq64_wdummy", "quillov_kfdq64_wdummy1"}) {
        const WRITE_CONFIG &c = write_config(name);
        std::string out = simulate(c, R"(
		wait_idle(2000);
		for (k = 0; k < 8; k = k + 1) flash0.poke(24'h000200 + k, 8'h21 + k * 5);
		mark("dummy");
		run(READ_DUMMYCLK, 0, 0, 800);
		read_bytes(24'h000200, 24'h000200, 5);
		mark("end");
)");
        char setting[8];
        snprintf(setting, sizeof setting, "81 %xb", c.write_dummy_clk);
        EXPECT_EQ(heads(received_after(out, "dummy"), 11), (Periods{"05", "06", setting, "05", "85", "eb 00 02 00"}))
            << name << "\n" << out;
    }
}

struct LINES_ROW {
    const char *name;     // the configuration
    const char *program;  // its page-program opcode
};

void PrintTo(const LINES_ROW &row, std::ostream *os) { *os << row.name; }

class AsmiPageLines : public AsmiWriteModes, public ::testing::WithParamInterface<LINES_ROW> {};

// Page programs on a four-line family: two or four data lines on KFDQ
// parts, one line on the KFDQ..A parts; the bytes read back by a fast read
// of the same width.
TEST_P(AsmiPageLines, ProgramsTheBytesOnItsLines)
{
    const LINES_ROW &row = GetParam();
    const WRITE_CONFIG &c = write_config(row.name);
    std::string out = simulate(c, R"(
		mark("page");
		shift_bytes(5, 8'h3C, 8'h11);
		run(WRITE, 24'h000340, 0, 800);
		if (ill_write_seen) fail("illegal_write on a page write");
		mark("read");
		read_bytes(24'h000340, 24'h000340, 5);
		expect8("first", flash0.peek(24'h000340), 8'h3C);
		expect8("last", flash0.peek(24'h000344), 8'h80);
		mark("end");
)");
    EXPECT_EQ(received_after(out, "page"),
              (Periods{"05", "06", std::string(row.program) + " 00 03 40 3c 4d 5e 6f 80", "05"}))
        << out;
}

INSTANTIATE_TEST_SUITE_P(Rows, AsmiPageLines,
                         ::testing::Values(LINES_ROW{"quillov_kfdq64_quad_page", "12"},
                                           LINES_ROW{"quillov_kfdq64_dual_page", "d2"},
                                           LINES_ROW{"quillov_kfdq64a_quad_page", "02"}),
                         [](const ::testing::TestParamInfo<LINES_ROW> &info) { return info.param.name; });

class AsmiSingleLines : public AsmiWriteModes, public ::testing::WithParamInterface<LINES_ROW> {};

// PAGE_SIZE 1 on a four-line family: the byte of datain on two or four
// lines, one line on a KFDQ..A part.
TEST_P(AsmiSingleLines, ProgramsDatainOnItsLines)
{
    const LINES_ROW &row = GetParam();
    std::string out = simulate(write_config(row.name), R"(
		mark("write");
		run(WRITE, 24'h004321, 8'hC5, 800);
		if (ill_write_seen) fail("illegal_write on a write");
		expect8("programmed", flash0.peek(24'h004321), 8'hC5);
		read_bytes(24'h004320, 24'h004320, 3);
		mark("end");
)");
    std::string fast = std::string(write_config(row.name).width) == "QUAD" ? "eb" : "bb";
    EXPECT_EQ(heads(received_after(out, "write"), 14),
              (Periods{"05", "06", std::string(row.program) + " 00 43 21 c5", "05", fast + " 00 43 20"}))
        << out;
}

INSTANTIATE_TEST_SUITE_P(Rows, AsmiSingleLines,
                         ::testing::Values(LINES_ROW{"quillov_kfdq64_quad_single", "12"},
                                           LINES_ROW{"quillov_kfdq64_dual_single", "d2"},
                                           LINES_ROW{"quillov_kfdq32a_dual_single", "02"}),
                         [](const ::testing::TestParamInfo<LINES_ROW> &info) { return info.param.name; });

class AsmiAnswerLines : public AsmiWriteModes, public ::testing::WithParamInterface<const char *> {};

// Every answer of the flash on a two- or four-line width: the status, the
// silicon id where the part has one, the identification, the status polls
// of a write (the flag status on the die-stacked part, after 4-byte mode)
// and the read of the byte, each filling its output while the module
// leaves the lines the flash answers on (the flash model fails the run at
// a line driven from both sides).
TEST_P(AsmiAnswerLines, TheFlashAnswersOnLinesLeftToIt)
{
    const WRITE_CONFIG &c = write_config(GetParam());
    bool sid = (c.commands & cmd_bit(C_READ_SID)) != 0, four_byte = (c.commands & cmd_bit(C_EN4B)) != 0;
    std::string body = "\t\tmark(\"reads\");\n\t\trun(READ_STATUS, 0, 0, 300);\n"
                       "\t\texpect8(\"status_out\", status_out, 8'h00);\n";
    if (sid)
        body += "\t\trun(READ_SID, 0, 0, 300);\n\t\texpect8(\"kfds_id\", kfds_id, 8'h12);\n";
    body += "\t\trun(READ_RDID, 0, 0, 300);\n\t\texpect8(\"rdid_out\", rdid_out, 8'h18);\n";
    if (four_byte)
        body += "\t\trun(EN4B, 0, 0, 800);\n";
    body += "\t\trun(WRITE, 32'h00012345, 8'hA6, 800);\n"
            "\t\texpect8(\"programmed\", flash0.peek(32'h00012345), 8'hA6);\n"
            "\t\tread_bytes(32'h00012344, 32'h00012344, 3);\n\t\tmark(\"end\");\n";
    std::string out = simulate(c, body);
    Periods expected = {"05"};
    if (sid)
        expected.push_back("ab ff ff ff");
    expected.push_back("9f");
    Periods got = received_after(out, "reads");
    got.resize(std::min(got.size(), expected.size()));
    EXPECT_EQ(got, expected) << out;
}

INSTANTIATE_TEST_SUITE_P(Rows, AsmiAnswerLines,
                         ::testing::Values("korvelv_kfdq4a_dual_ids", "quillov_kfdq4a_dual_fast_ids",
                                           "korvelv_kfdq4a_quad_ids", "korvelv_kfdn512_quad_flag"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return info.param; });

// A part larger than 16 MiB without 4-byte mode: writes and erases reach
// its lower 16 MiB with three address bytes, and the protect check reads
// the address bits beyond them as 0, so the top 64 KiB of those 16 MiB are
// not the protected top of the part while the bottom of it is.
TEST_F(AsmiWriteModes, LargePartWithoutFourByteModeUsesItsLower16MiB)
{
    std::string out = simulate(write_config("korvelv_kfdq256_low"), R"(
		run(SECTOR_PROTECT, 0, 8'h04, 800);
		mark("top");
		run(WRITE, 24'hFF1234, 8'h3A, 800);
		if (ill_write_seen) fail("write below the protected top refused");
		expect8("written", flash0.peek(32'h00FF1234), 8'h3A);
		run(SECTOR_PROTECT, 0, 8'h24, 800);
		mark("bottom");
		run(SECTOR_ERASE, 24'h001234, 0, 800);
		if (!ill_erase_seen) fail("erase in the protected bottom not refused");
		run(SECTOR_ERASE, 24'hFF0000, 0, 800);
		if (ill_erase_seen) fail("erase at the top of the lower 16 MiB refused");
		expect8("erased", flash0.peek(32'h00FF1234), 8'hFF);
		mark("end");
)");
    EXPECT_EQ(received_after(out, "top"), (Periods{"05", "06", "02 ff 12 34 3a", "05", "06", "01 24", "05"})) << out;
    EXPECT_EQ(received_after(out, "bottom"), (Periods{"05", "05", "06", "d8 ff 00 00", "05"})) << out;
}

// Three chip selects: every sub-step of a write and an erase selects the
// flash that sce chooses, and no other.
TEST_F(AsmiWriteModes, ChipSelectChoiceHoldsThroughTheSubSteps)
{
    std::string out = simulate(write_config("semblor_kfdq128_page"), R"(
		mark("page");
		shift_bytes(2, 8'h66, 8'h11);
		run(WRITE, 24'h00ABC0, 0, 800);
		run(SECTOR_ERASE, 24'h120000, 0, 800);
		run(READ_STATUS, 0, 0, 300);
		read_bytes(24'h00ABC0, 24'h00ABC0, 2);
		mark("end");
)");
    EXPECT_EQ(received_after(out, "page"), (Periods{"05", "06", "02 00 ab c0 66 77", "05", "05", "06", "d8 12 00 00",
                                                    "05", "05", "03 00 ab c0"}))
        << out;
}

// A flash that never gets ready keeps busy high: the write is not
// reported finished.
TEST_F(AsmiWriteModes, BusyFlashKeepsBusyHigh)
{
    const WRITE_CONFIG &c = write_config("pendraii_kfds16_stuck");
    std::string out = simulate(c, R"(
		@(negedge clkin); datain = 8'h42; cmd[WRITE] = 1;
		@(negedge clkin); cmd[WRITE] = 0;
		repeat (3000) begin tick; if (busy !== 1'b1) fail("busy fell while the flash is busy"); end
		if (cs_periods < 4) fail("not polling");
)");
    EXPECT_NE(out.find("DONE"), std::string::npos) << out;
}

// With fast read in use busy ends half a clock later; a refused write or
// erase still shows its flag at the first edge with busy low.
TEST_F(AsmiWriteModes, IllegalFlagsLastThroughTheBusyExtension)
{
    const WRITE_CONFIG &c = write_config("pendraii_kfds64_fast_page");
    std::string out = simulate(c, R"(
		run(WRITE, 24'h000300, 0, 600);
		if (!ill_write_at_end) fail("illegal_write low when busy fell");
		run(SECTOR_PROTECT, 0, 8'h04, 600);
		run(SECTOR_ERASE, 24'h7E8000, 0, 600);
		if (!ill_erase_at_end) fail("illegal_erase low when busy fell");
		mark("read");
		read_bytes(24'h000010, 24'h000010, 2);
		mark("end");
)");
    EXPECT_EQ(heads(received_after(out, "read"), 11), Periods{"0b 00 00 10"}) << out;
}

// A flash left busy by a sector erase whose polling a reset cut short: the
// next command's status read sees it busy and the command waits, reading
// the status again, until the flash is ready; then it is carried out. In
// every data width.
TEST_F(AsmiWriteModes, CommandsWaitForABusyFlash)
{
    std::string cut = R"(
		@(negedge clkin); addr = 32'h00020000; cmd[SECTOR_ERASE] = 1;
		@(negedge clkin); cmd[SECTOR_ERASE] = 0;
		k = cs_periods; n = 0;
		while (cs_periods < k + 4 && n < 2000) begin tick; n = n + 1; end
		repeat (40) tick;
		@(negedge clkin) reset = 1; repeat (2) tick; @(negedge clkin) reset = 0;
		wait_idle(100);
)";
    for (const char *name :
         {"korvelv_kfdq512_standard_modes", "korvelv_kfdq512_dual_modes", "korvelv_kfdq512_quad_modes"}) {
        SCOPED_TRACE(name);
        const WRITE_CONFIG &c = write_config(name);
        std::string write = c.page_size > 1 ? "shift_bytes(1, 8'h5C, 0); " : "";
        std::string out = simulate(c, cut + R"(
		mark("enter");
		run(EN4B, 0, 0, 4000);
		mark("read");
		for (k = 0; k < 4; k = k + 1) flash0.poke(32'h01000100 + k, 8'h20 + k * 5);
		read_bytes(32'h01000100, 32'h01000100, 4);
)" + cut + R"(
		mark("write");
		)" + write + R"(run(WRITE, 32'h01000200, 8'h5C, 4000);
		if (ill_write_seen) fail("illegal_write on a write to a busy flash");
		expect8("written after the busy flash", flash0.peek(32'h01000200), 8'h5C);
		run(EX4B, 0, 0, 4000);
		mark("end");
)");
        Periods enter = received_after(out, "enter");
        ASSERT_GE(enter.size(), 4u) << out;
        EXPECT_EQ(Periods(enter.end() - 3, enter.end()), (Periods{"06", "b7", "05"})) << out;
        Periods written = received_after(out, "write");
        ASSERT_GE(written.size(), 4u) << out;
        EXPECT_EQ(written[written.size() - 3], "06") << out;
    }
}

// The address bytes follow the flash's mode: three from power-up and after
// ex4b_addr, four after en4b_addr, for reads and writes in every width.
TEST_F(AsmiWriteModes, AddressBytesFollowTheFlashsMode)
{
    const struct {
        const char *config, *read;
    } rows[] = {{"korvelv_kfdq512_standard_modes", "03"},
                {"korvelv_kfdq512_dual_modes", "bb"},
                {"korvelv_kfdq512_quad_modes", "eb"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.config);
        const WRITE_CONFIG &c = write_config(row.config);
        bool page = c.page_size > 1;
        std::string write = page ? "shift_bytes(1, 8'h5A, 0); " : "datain = 8'h5A; ";
        std::string out = simulate(c, R"(
		for (k = 0; k < 4; k = k + 1) begin
			flash0.poke(32'h00FFFFFC + k, 8'h40 + k); flash0.poke(32'h01FFFFFC + k, 8'h60 + k);
		end
		mark("three");
		read_bytes(32'h00FFFFFC, 32'h00FFFFFC, 3);
		mark("enter");
		run(EN4B, 0, 0, 600);
		mark("four");
		read_bytes(32'h01FFFFFC, 32'h01FFFFFC, 3);
		)" + write + R"(run(WRITE, 32'h01000010, 8'h5A, 600);
		expect8("written in 4-byte mode", flash0.peek(32'h01000010), 8'h5A);
		mark("exit");
		run(EX4B, 0, 0, 600);
		mark("again");
		read_bytes(32'h00FFFFFC, 32'h00FFFFFC, 3);
		)" + ufm_like_replace(write, "5A", "A5") + R"(run(WRITE, 32'h00000020, 8'hA5, 600);
		expect8("written in 3-byte mode", flash0.peek(32'h00000020), 8'hA5);
		mark("end");
)");
        std::string r = row.read;
        EXPECT_EQ(heads(received_after(out, "three"), 11), Periods{r + " ff ff fc"}) << out;
        EXPECT_EQ(heads(received_after(out, "again"), 11)[0], r + " ff ff fc") << out;
        Periods four = received_after(out, "four");
        ASSERT_FALSE(four.empty()) << out;
        EXPECT_EQ(four[0].substr(0, 14), r + " 01 ff ff fc") << out;
    }
}

}  // namespace asmi_write_modes
