// Writes, erases, block protect, status and identification reads through
// the generated serial-flash interface against the flash model in Icarus,
// checked on the instructions the flash logs for each chip-select period
// and on its memory.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "asmi_write_bench.h"

namespace asmi_write_hdl {

class AsmiWriteHdl : public ::testing::Test {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }

    // Generates c and runs body against the flash model; the output.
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

using Periods = std::vector<std::string>;


// Page writes: the shifted bytes go out after status read and write enable,
// then the flash is polled until ready; more bytes than a page keep the
// last PAGE_SIZE; write with nothing shifted is refused and sends nothing.
TEST_F(AsmiWriteHdl, PageWriteProgramsTheShiftedBytes)
{
    std::string out = simulate(write_config("pendraii_kfds64_page"), R"(
		mark("page");
		shift_bytes(3, 8'h11, 8'h11);
		run(WRITE, 24'h000120, 0, 600);
		if (ill_write_seen) fail("illegal_write on a page write");
		mark("read");
		read_bytes(24'h120, 24'h120, 3);
		expect8("programmed", flash0.peek(24'h122), 8'h33);
		mark("overflow");
		shift_bytes(7, 8'h01, 8'h01);
		run(WRITE, 24'h000200, 0, 600);
		expect8("first kept", flash0.peek(24'h200), 8'h04);
		expect8("last kept", flash0.peek(24'h203), 8'h07);
		expect8("nothing beyond", flash0.peek(24'h204), 8'hFF);
		mark("empty");
		run(WRITE, 24'h000300, 0, 600);
		if (!ill_write_seen) fail("no illegal_write on an empty write");
		if (!ill_write_at_end) fail("illegal_write low when busy fell");
		mark("end");
)");
    EXPECT_EQ(received_after(out, "page"), (Periods{"05", "06", "02 00 01 20 11 22 33", "05"})) << out;
    EXPECT_EQ(received_after(out, "overflow"), (Periods{"05", "06", "02 00 02 00 04 05 06 07", "05"})) << out;
    EXPECT_EQ(received_after(out, "empty"), Periods{}) << out;
}

// PAGE_SIZE 1: the byte on datain when write is strobed, on one line.
TEST_F(AsmiWriteHdl, SingleByteWriteProgramsDatain)
{
    const WRITE_CONFIG &c = write_config("pendraii_kfds16_single");
    std::string out = simulate(c, R"(
		mark("write");
		run(WRITE, 24'h012345, 8'hA6, 600);
		expect8("programmed", flash0.peek(24'h012345), 8'hA6);
		if (ill_write_seen) fail("illegal_write on a write");
		mark("end");
)");
    EXPECT_EQ(received_after(out, "write"), (Periods{"05", "06", "02 01 23 45 a6", "05"})) << out;
}

// Block protect writes the byte taken from datain while idle (after write
// enable, then polling); writes and erases into the area it protects are
// refused, an erase outside it runs, a bulk erase is refused while any
// block is protected. Status bytes of these sequences never reach
// status_out; read_status, read_sid and read_rdid fill their outputs.
TEST_F(AsmiWriteHdl, ProtectionRefusesWritesAndErasesInside)
{
    std::string out = simulate(write_config("pendraii_kfds64_page"), R"(
		mark("status");
		run(READ_STATUS, 0, 0, 200);
		expect8("status_out", status_out, 8'h00);
		run(READ_SID, 0, 0, 300);
		expect8("kfds_id", kfds_id, 8'h12);
		run(READ_RDID, 0, 0, 300);
		expect8("rdid_out", rdid_out, 8'h18);
		mark("protect");
		// The byte is the one on datain while idle, not the one there when
		// the instruction goes out.
		@(negedge clkin); datain = 8'h04; cmd[SECTOR_PROTECT] = 1;
		@(negedge clkin); cmd[SECTOR_PROTECT] = 0; datain = 8'h1C;
		wait_idle(600);
		expect8("status_out after protect", status_out, 8'h00);
		mark("inside");
		shift_bytes(1, 8'h5A, 0);
		run(WRITE, 24'h7F0000, 0, 600);
		if (!ill_write_seen) fail("write into the protected top not refused");
		run(SECTOR_ERASE, 24'h7E8000, 0, 600);
		if (!ill_erase_seen || !ill_erase_at_end) fail("erase into the protected top not refused");
		run(BULK_ERASE, 0, 0, 600);
		if (!ill_erase_seen) fail("bulk erase not refused");
		mark("outside");
		run(SECTOR_ERASE, 24'h7D0000, 0, 600);
		if (ill_erase_seen) fail("erase outside refused");
		run(READ_STATUS, 0, 0, 200);
		expect8("status_out", status_out, 8'h04);
		mark("end");
)");
    EXPECT_EQ(received_after(out, "status"), (Periods{"05", "ab ff ff ff", "9f"})) << out;
    EXPECT_EQ(received_after(out, "protect"), (Periods{"06", "01 04", "05"})) << out;
    // A refused command reads the status, no more.
    EXPECT_EQ(received_after(out, "inside"), (Periods{"05", "05", "05"})) << out;
    EXPECT_EQ(received_after(out, "outside"), (Periods{"05", "06", "d8 7d 00 00", "05", "05"})) << out;
}

// A four-line family's quad part: the top-or-bottom bit chooses which end
// the block-protect level guards.
TEST_F(AsmiWriteHdl, TopOrBottomBitChoosesTheProtectedEnd)
{
    const WRITE_CONFIG &c = write_config("korvelv_kfdq128_erase");
    std::string out = simulate(c, R"(
		run(SECTOR_PROTECT, 0, 8'h04, 600);
		mark("top");
		run(SECTOR_ERASE, 24'hFF1234, 0, 600);
		if (!ill_erase_seen) fail("erase in the protected top not refused");
		run(SECTOR_ERASE, 24'h001234, 0, 600);
		if (ill_erase_seen) fail("erase at the bottom refused");
		mark("protect");
		run(SECTOR_PROTECT, 0, 8'h24, 600);
		mark("bottom");
		run(SECTOR_ERASE, 24'h001234, 0, 600);
		if (!ill_erase_seen) fail("erase in the protected bottom not refused");
		run(SECTOR_ERASE, 24'hFF1234, 0, 600);
		if (ill_erase_seen) fail("erase at the top refused");
		mark("end");
)");
    EXPECT_EQ(received_after(out, "top"), (Periods{"05", "05", "06", "d8 00 12 34", "05"})) << out;
    EXPECT_EQ(received_after(out, "protect"), (Periods{"06", "01 24", "05"})) << out;
    EXPECT_EQ(received_after(out, "bottom"), (Periods{"05", "05", "06", "d8 ff 12 34", "05"})) << out;
}


// Every ordered pair of commands once: a de Bruijn sequence of order two
// over n commands, with its first command again at the end.
std::vector<int> every_pair(int n)
{
    std::vector<int> sequence, a(3, 0);
    std::function<void(int, int)> db = [&](int t, int p) {
        if (t > 2) {
            if (2 % p == 0)
                sequence.insert(sequence.end(), a.begin() + 1, a.begin() + p + 1);
            return;
        }
        a[t] = a[t - p];
        db(t + 1, p);
        for (int j = a[t - p] + 1; j < n; ++j) {
            a[t] = j;
            db(t + 1, t);
        }
    };
    db(1, 1);
    sequence.push_back(sequence.front());
    return sequence;
}

struct PAIR_STEP {
    const char *call;                  // %A the address, %D the data byte
    // Bytes received: %a the address bytes, %d the data byte, %e the next.
    std::vector<std::string> periods;
    const char *check;                 // Verilog run after the call, with %A, %D and %E, or ""
};

struct PAIR_ROW {
    const char *name;
    const char *config;
    int address_bytes;
    std::vector<PAIR_STEP> steps;
};

void PrintTo(const PAIR_ROW &row, std::ostream *os) { *os << row.name; }

// Every command of a one-line part with page writes.
std::vector<PAIR_STEP> one_line_steps()
{
    return {{"shift_bytes(2, %D, 1); run(WRITE, %A, 0, 800);", {"05", "06", "02 %a %d %e", "05"},
             "expect8(\"programmed\", flash0.peek(%A + 1), %E);"},
            {"run(SECTOR_ERASE, %A, 0, 800);", {"05", "06", "d8 %a", "05"}, ""},
            {"run(BULK_ERASE, 0, 0, 800);", {"05", "06", "c7", "05"}, ""},
            {"run(SECTOR_PROTECT, 0, 0, 800);", {"06", "01 00", "05"}, ""},
            {"run(READ_STATUS, 0, 0, 300);", {"05"}, ""},
            {"run(READ_SID, 0, 0, 300);", {"ab ff ff ff"}, ""},
            {"run(READ_RDID, 0, 0, 300);", {"9f"}, ""},
            {"flash0.poke(%A, %D); flash0.poke(%A + 1, %D ^ 8'h5A); flash0.poke(%A + 2, %D + 8'h33); "
             "read_bytes(%A, %A, 3);",
             {"03 %a"},
             ""}};
}

class AsmiEveryPair : public AsmiWriteHdl, public ::testing::WithParamInterface<PAIR_ROW> {};

// Each command given at the first clock after the one before it ended,
// after every other kind and itself: each runs whole (its instruction,
// address and data, and the sub-steps of a write-type command), and the
// bytes land.
TEST_P(AsmiEveryPair, EachCommandRunsWholeAfterEveryOther)
{
    const PAIR_ROW &row = GetParam();
    const int n = static_cast<int>(row.steps.size());
    std::vector<int> sequence = every_pair(n);
    ASSERT_EQ(sequence.size(), static_cast<size_t>(n * n + 1));
    // A part with a configuration register is first read by the interface
    // on its own.
    std::string body = "\t\twait_idle(2000);\n";
    std::vector<std::vector<std::string>> expected;
    auto fill = [](std::string text, const std::string &mark, const std::string &value) {
        for (size_t at; (at = text.find(mark)) != std::string::npos;)
            text.replace(at, mark.size(), value);
        return text;
    };
    // A module that can enter 4-byte mode sends three address bytes until
    // en4b_addr and after ex4b_addr, as the flash takes them.
    int mode_bytes = row.address_bytes == 4 ? 3 : row.address_bytes;
    for (size_t k = 0; k < sequence.size(); ++k) {
        const PAIR_STEP &step = row.steps[sequence[k]];
        unsigned a = 0x010000u * static_cast<unsigned>(k % 100) + 0x40u + static_cast<unsigned>(k);
        unsigned d = (0x21u + static_cast<unsigned>(k) * 7u) & 0xFFu;
        char address[16], data[8], next[8], bytes[16], datum[4], datum2[4];
        snprintf(address, sizeof address, "32'h%08X", a);
        snprintf(data, sizeof data, "8'h%02X", d);
        snprintf(next, sizeof next, "8'h%02X", (d + 1) & 0xFF);
        snprintf(bytes, sizeof bytes, "%02x %02x %02x", (a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF);
        snprintf(datum, sizeof datum, "%02x", d);
        snprintf(datum2, sizeof datum2, "%02x", (d + 1) & 0xFF);
        std::string address_bytes = (mode_bytes == 4 ? "00 " : "") + std::string(bytes);
        body += "\t\tmark(\"step" + std::to_string(k) + "\");\n\t\t" +
                fill(fill(step.call, "%A", address), "%D", data) + "\n";
        if (*step.check)
            body += "\t\t" + fill(fill(fill(step.check, "%A", address), "%E", next), "%D", data) + "\n";
        std::vector<std::string> periods;
        for (const std::string &p : step.periods)
            periods.push_back(fill(fill(fill(p, "%a", address_bytes), "%d", datum), "%e", datum2));
        expected.push_back(periods);
        if (std::string(step.call).find("EN4B") != std::string::npos)
            mode_bytes = 4;
        if (std::string(step.call).find("EX4B") != std::string::npos)
            mode_bytes = 3;
    }
    body += "\t\tmark(\"end\");\n";
    std::string out = simulate(write_config(row.config), body);
    for (size_t k = 0; k < sequence.size(); ++k) {
        // A pattern ending in * matches the bytes it starts with.
        std::vector<std::string> got = received_after(out, "step" + std::to_string(k));
        for (size_t i = 0; i < got.size() && i < expected[k].size(); ++i) {
            const std::string &want = expected[k][i];
            if (!want.empty() && want.back() == '*' && got[i].compare(0, want.size() - 1, want, 0, want.size() - 1) == 0)
                got[i] = want;
        }
        EXPECT_EQ(got, expected[k]) << "step " << k << " (command " << sequence[k] << " after "
                                    << (k ? sequence[k - 1] : -1) << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AsmiEveryPair,
    ::testing::Values(
        PAIR_ROW{"page_writes_erases_and_reads", "pendraii_kfds64_page", 3, one_line_steps()},
        // The flash is in 3- or 4-byte mode as the sequence left it, and the
        // interface sends as many address bytes: each read gives the bytes
        // the flash holds.
        PAIR_ROW{"die_erase_and_4byte_mode",
                 "korvelv_kfdn512_4byte",
                 4,
                 {{"run(EN4B, 0, 0, 800);", {"05", "06", "b7", "70"}, ""},
                  {"run(EX4B, 0, 0, 800);", {"05", "06", "e9", "70"}, ""},
                  {"run(DIE_ERASE, %A, 0, 800);", {"05", "06", "c4 %a", "70"}, ""},
                  {"run(WRITE, %A, %D, 800);", {"05", "06", "02 %a %d", "70"}, ""},
                  {"flash0.poke(%A, %D); flash0.poke(%A + 1, %D ^ 8'h5A); flash0.poke(%A + 2, %D + 8'h33); read_bytes(%A, %A, 2);", {"03 %a"}, ""}}},
        PAIR_ROW{"quad_modes_writes_erases_and_reads",
                 "korvelv_kfdq512_quad_modes",
                 4,
                 {{"run(EN4B, 0, 0, 800);", {"05", "06", "b7", "05"}, ""},
                  {"run(EX4B, 0, 0, 800);", {"05", "06", "e9", "05"}, ""},
                  {"shift_bytes(2, %D, 1); run(WRITE, %A, 0, 800);", {"05", "06", "12 %a %d %e", "05"},
                   "expect8(\"programmed\", flash0.peek(%A + 1), %E);"},
                  {"run(SECTOR_ERASE, %A, 0, 800);", {"05", "06", "d8 %a", "05"}, ""},
                  {"flash0.poke(%A, %D); flash0.poke(%A + 1, %D ^ 8'h5A); flash0.poke(%A + 2, %D + 8'h33); read_bytes(%A, %A, 3);", {"eb %a*"}, ""}}},
        PAIR_ROW{"dual_modes_writes_erases_and_reads",
                 "korvelv_kfdq512_dual_modes",
                 4,
                 {{"run(EN4B, 0, 0, 800);", {"05", "06", "b7", "05"}, ""},
                  {"run(EX4B, 0, 0, 800);", {"05", "06", "e9", "05"}, ""},
                  {"run(WRITE, %A, %D, 800);", {"05", "06", "d2 %a %d", "05"},
                   "expect8(\"programmed\", flash0.peek(%A), %D);"},
                  {"run(SECTOR_ERASE, %A, 0, 800);", {"05", "06", "d8 %a", "05"}, ""},
                  {"flash0.poke(%A, %D); flash0.poke(%A + 1, %D ^ 8'h5A); flash0.poke(%A + 2, %D + 8'h33); read_bytes(%A, %A, 3);", {"bb %a*"}, ""}}},
        // With the active-serial block in use, on a family of one data line
        // and on one of four.
        PAIR_ROW{"block_one_line_commands", "pendraii_kfds64_block", 3, one_line_steps()},
        PAIR_ROW{"block_four_line_commands",
                 "korvelv_kfdq128_quad_block",
                 3,
                 {{"shift_bytes(2, %D, 1); run(WRITE, %A, 0, 800);", {"05", "06", "12 %a %d %e", "05"},
                   "expect8(\"programmed\", flash0.peek(%A + 1), %E);"},
                  {"run(SECTOR_ERASE, %A, 0, 800);", {"05", "06", "d8 %a", "05"}, ""},
                  {"run(READ_STATUS, 0, 0, 300);", {"05"}, ""},
                  {"flash0.poke(%A, %D); flash0.poke(%A + 1, %D ^ 8'h5A); flash0.poke(%A + 2, %D + 8'h33); read_bytes(%A, %A, 3);", {"eb %a*"}, ""}}},
        PAIR_ROW{"dummy_clock_setting_and_quad_reads",
                 "quillov_kfdq64_wdummy",
                 3,
                 {{"run(READ_DUMMYCLK, 0, 0, 800);", {"05", "06", "81 6b", "05", "85"}, ""},
                  {"flash0.poke(%A, %D); flash0.poke(%A + 1, %D ^ 8'h5A); flash0.poke(%A + 2, %D + 8'h33); read_bytes(%A, %A, 3);", {"eb %a*"}, ""}}}),
    [](const ::testing::TestParamInfo<PAIR_ROW> &info) { return info.param.name; });

}  // namespace asmi_write_hdl
