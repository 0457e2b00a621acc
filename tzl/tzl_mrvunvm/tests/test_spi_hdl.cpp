// The SPI interface simulated in Icarus with the flash block and counter
// models under a mode-0 SPI master, over instruction set and access mode:
// reads, writes, status, write enable and protection, erases, busy and
// background busy, checked against the flash block's memory; one transfer
// of each instruction set in GHDL; Verilator's lint and yosys's check.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "spi_support.h"
#include "tzl_mrvufm_spi.h"

namespace test_spi_hdl {

// Status, write enable and disable, writes and reads of the base set.
const char *const BASE_ROUND_TRIPS = R"V(
		read_status(s0); if (s0 !== 8'h00) fail("status after power-up");
		expect_write(8'h35, 8'h5a, 0);
		instruction(8'h06); read_status(s0); if (s0 !== 8'h02) fail("status after write enable");
		expect_write(8'h35, 8'h5a, 1); read_at(8'h34, 3);
		expect_write(8'hc3, 8'h3c, 1);
		// The status byte again and again while clocks come.
		select; send(8'h05, 8); receive(v, 8, b); receive(w, 8, b); receive(s0, 8, b); deselect;
		if (v[7:0] !== 8'h02 || w[7:0] !== 8'h02 || s0[7:0] !== 8'h02) fail("status not repeated");
		// A read runs to 0xff and then releases so.
		select; send(8'h03, 8); send(8'hfe, 8);
		receive(v, 8, b); if (v !== word_at(8'hfe) || b) fail("read at 0xfe");
		receive(v, 8, b); if (v !== word_at(8'hff) || b) fail("read at 0xff");
		receive(v, 8, b); if (!b) fail("so driven past 0xff");
		deselect;
		select; send(8'h03, 8); send(8'hff, 8);
		receive(v, 8, b); if (v !== word_at(8'hff) || b) fail("read from 0xff");
		receive(v, 8, b); if (!b) fail("so driven after the one byte at 0xff");
		deselect;
		// The busy bit, and a read while busy reaches nothing.
		select; send(8'h02, 8); send(8'h10, 8); send(8'h0f, 8); deselect;
		w = word_at(8'h10);
		wait (dut.@UFM@.busy === 1'b1);
		read_status(s0); if (s0 !== 8'h03) fail("status while busy");
		silent(8'h03, "read while busy");
		wait_idle; if (word_at(8'h10) !== (w & 8'h0f)) fail("write not programmed after a read while busy");
		read_status(s0); if (s0 !== 8'h02) fail("status after busy");
		// Write disable.
		instruction(8'h04); read_status(s0); if (s0 !== 8'h00) fail("status after write disable");
		expect_write(8'h36, 8'h00, 0);
		instruction(8'h06);
)V";

// The write boundaries of each protect setting, and erases refused by
// any of them.
const char *const BASE_PROTECTION = R"V(
		write_status(8'h04); read_status(s0); if (s0 !== 8'h06) fail("status with bp0");
		expect_write(8'hbf, 8'h0f, 1); expect_write(8'hc0, 8'h0f, 0);
		// A refused write stays refused when the next transfer begins.
		w = word_at(8'hc0); p0 = progs; instruction(8'h06); wait_idle;
		if (progs !== p0 || word_at(8'hc0) !== w) fail("refused write programmed by the next transfer");
		expect_write(8'hff, 8'h0f, 0);
		write_status(8'h08); read_status(s0); if (s0 !== 8'h0a) fail("status with bp1");
		expect_write(8'h7f, 8'hf0, 1); expect_write(8'h80, 8'hf0, 0);
		write_status(8'h0c); read_status(s0); if (s0 !== 8'h0e) begin $display("FAIL status with both: %h", s0); failures = failures + 1; end
		expect_write(8'h00, 8'h00, 0); expect_write(8'h7f, 8'h00, 0);
		for (t = 1; t < 4; t = t + 1) begin
			write_status(t << 2); dirty; snapshot; e0 = erases;
			sector_erase(8'h00); wait_idle; instruction(8'h60); wait_idle;
			if (erases !== e0) begin $display("FAIL erase under protect bits %0d", t); failures = failures + 1; end
			expect_sector(0, 0); expect_sector(1, 0);
		end
		write_status(8'h00); read_status(s0); if (s0 !== 8'h02) fail("status unprotected");
		expect_write(8'hff, 8'h0f, 1);
		// A status read while the erase runs sends no address pulses.
		dirty; snapshot; sector_erase(8'h80); wait (dut.@UFM@.busy === 1'b1);
		a0 = arclks; read_status(s0); if (s0 !== 8'h03) fail("status while erasing");
		if (arclks !== a0) fail("address pulses during an erase");
		wait_idle; expect_sector(0, 1); expect_sector(1, 0);
		dirty; snapshot; instruction(8'h60); wait_idle; expect_sector(0, 1); expect_sector(1, 0);
)V";

// A transfer at once after a write or an erase (ncs high for one sck
// period): the operation runs to its end and the status reads busy until
// it has; a read or a write sent meanwhile reaches nothing.
const char *const BASE_FOLLOWED_AT_ONCE = R"V(
		`define THEN_AT_ONCE(delay) #(H / 2) ncs = 1; #(H / 2 + delay) ncs = 0;
		for (t = 0; t < 180; t = t + 60) begin
			p0 = progs;
			select; send(8'h02, 8); send(8'h40 + t, 8); send(8'h00, 8);
			`THEN_AT_ONCE(t)
			send(8'h05, 8); receive(v, 8, b); deselect;
			if (v[0] !== 1'b1) fail("status at once after a write not busy");
			silent(8'h03, "read while a write is pending");
			n = 0; s0 = 8'h01;
			while (s0[0] && n < 400) begin read_status(s0); n = n + 1; end
			if (n >= 400) fail("busy bit never clears after a write");
			if (progs !== p0 + 1 || word_at(8'h40 + t) !== 8'h00) fail("write polled at once not programmed");
		end
		// A second write at once: the first is programmed, the second is not.
		w = word_at(8'h51); p0 = progs;
		select; send(8'h02, 8); send(8'h50, 8); send(8'h00, 8);
		`THEN_AT_ONCE(0)
		send(8'h02, 8); send(8'h51, 8); send(8'h00, 8); deselect; wait_idle;
		if (progs !== p0 + 1 || word_at(8'h50) !== 8'h00 || word_at(8'h51) !== w) fail("write followed by a write");
		dirty; snapshot; e0 = erases;
		select; send(8'h20, 8); `THEN_AT_ONCE(0)
		send(8'h05, 8); receive(v, 8, b); deselect;
		if (v[0] !== 1'b1) fail("status at once after an erase not busy");
		n = 0; s0 = 8'h01;
		while (s0[0] && n < 400) begin read_status(s0); n = n + 1; end
		if (n >= 400) fail("busy bit never clears after an erase");
		if (erases !== e0 + 1) fail("erase polled at once not carried out");
		expect_sector(0, 1); expect_sector(1, 0);
)V";

// Background busy: no instruction reaches the block or drives so.
const char *const BACKGROUND_BUSY = R"V(
		dut.@UFM@.bgp_hold = 1;
		silent(8'h03, "read during background busy");
		silent(8'h02, "write during background busy");
		dut.@UFM@.bgp_hold = 0;
		read_at(16'h0042, 2);
)V";

// The base set ignores nothing: 0x83 is no read, 0x86 no write enable.
const char *const BASE_FIRST_BIT = R"V(
		instruction(8'h04);
		silent(8'h83, "opcode 0x83");
		instruction(8'h86); read_status(s0); if (s0[1] !== 1'b0) fail("0x86 set the write-enable latch");
		instruction(8'h06);
)V";

// Extended set: reads from 16-bit addresses, the write enable of an
// earlier transfer, the busy bit and the first instruction bit.
const char *const EXTENDED_ROUND_TRIPS = R"V(
		read_status(s0); if (s0 !== 8'h00) fail("status after power-up");
		expect_write(16'h0123, 16'h5a5a, 0);
		// A write enable and a write in one transfer: only the latch is set,
		// when ncs rises.
		w = word_at(16'h0123); p0 = progs;
		select; send(8'h06, 8); send(16'h0123, 16); send(16'h0000, 16); deselect; wait_idle;
		if (progs !== p0 || word_at(16'h0123) !== w) fail("write in the transfer of its write enable");
		read_status(s0); if (s0 !== 8'h02) fail("status after write enable");
		expect_write(16'hfe23, 16'h5a5a, 1); expect_write(16'h0123, 16'h0ff0, 1);
		read_at(16'h8123, 2);
		// From the low nine bits of the address on, past the top, without end.
		read_at(16'h75fa, 12);
		// The busy bit while a write runs.
		select; send(8'h02, 8); send(16'h0010, 16); send(16'h00ff, 16); deselect;
		wait (dut.@UFM@.busy === 1'b1);
		read_status(s0); if (s0 !== 8'h03) fail("status while busy");
		wait_idle; read_status(s0); if (s0 !== 8'h02) fail("status after busy");
		// The first instruction bit is not examined.
		instruction(8'h04); read_status(s0); if (s0 !== 8'h00) fail("status after write disable");
		instruction(8'h86); read_status(s0); if (s0 !== 8'h02) fail("0x86 is no write enable");
		select; send(8'h83, 8); send(16'h0042, 16); receive(v, 16, b); deselect;
		if (v !== word_at(16'h0042) || b) fail("0x83 is no read");
)V";

// Extended protection: the write ranges of each setting; a sector erase
// refused when its sector holds a protected address, a chip erase while
// any bit is set.
const char *const EXTENDED_PROTECTION = R"V(
		write_status(8'h04); read_status(s0); if (s0 !== 8'h06) fail("status with bp0");
		expect_write(16'h017f, 16'h00ff, 1); expect_write(16'h0180, 16'h00ff, 0); expect_write(16'h8180, 16'h00ff, 0);
		write_status(8'h08);
		expect_write(16'h00ff, 16'hff00, 1); expect_write(16'h0100, 16'hff00, 0);
		write_status(8'h0c);
		expect_write(16'h0000, 16'h0000, 0); expect_write(16'h00ff, 16'h0000, 0);
		for (t = 1; t < 4; t = t + 1) begin
			write_status(t << 2);
			dirty; snapshot; e0 = erases;
			sector_erase(16'h0123); wait_idle; instruction(8'h60); wait_idle;
			if (erases !== e0) begin $display("FAIL erase of sector 1 under protect bits %0d", t); failures = failures + 1; end
			expect_sector(0, 0); expect_sector(1, 0);
			sector_erase(16'h8022); wait_idle;
			if (erases !== e0 + (t < 3)) begin $display("FAIL erase of sector 0 under protect bits %0d", t); failures = failures + 1; end
			expect_sector(0, t < 3); expect_sector(1, 0);
		end
		// A chip erase refused by protection, or for want of a write enable,
		// leaves nothing pending: every poll reads the busy bit clear.
		write_status(8'h08); instruction(8'h06);
		dirty; snapshot; e0 = erases; instruction(8'h60);
		for (t = 0; t < 5; t = t + 1) begin
			read_status(s0); #20000;
			if (s0 !== 8'h0a) begin $display("FAIL status poll %0d after a protected chip erase: %h", t, s0); failures = failures + 1; end
		end
		wait_idle; if (erases !== e0) fail("protected chip erase erased");
		expect_sector(0, 0); expect_sector(1, 0);
		write_status(8'h00); instruction(8'h04);
		dirty; snapshot; e0 = erases; instruction(8'h60);
		for (t = 0; t < 5; t = t + 1) begin
			read_status(s0); #20000;
			if (s0 !== 8'h00) begin $display("FAIL status poll %0d after a chip erase without write enable: %h", t, s0); failures = failures + 1; end
		end
		wait_idle; if (erases !== e0) fail("chip erase without write enable erased");
		expect_sector(0, 0); expect_sector(1, 0);
		instruction(8'h06);
		write_status(8'h00); read_status(s0); if (s0 !== 8'h02) fail("status unprotected");
		dirty; snapshot; sector_erase(16'hf1ff); wait_idle; expect_sector(0, 0); expect_sector(1, 1);
		dirty; snapshot; sector_erase(16'h00ff); wait_idle; expect_sector(0, 1); expect_sector(1, 0);
		// A chip erase runs on while the master polls the status.
		dirty; snapshot; e0 = erases; instruction(8'h60);
		t = 0; s0 = 8'h01;
		while (s0[0] && t < 400) begin read_status(s0); #20000; t = t + 1; end
		if (t >= 400) fail("chip erase never ends");
		if (t < 10) fail("busy bit not set during the chip erase");
		wait_idle; expect_sector(0, 1); expect_sector(1, 1);
		if (erases !== e0 + 2) fail("polled chip erase not two erases");
		// A status read that ends between the two passes does not end the
		// chip erase.
		dirty; snapshot; e0 = erases; instruction(8'h60);
		wait (dut.@UFM@.erase === 1'b1); #(1600000 - 16000);
		read_status(s0); if (s0[0] !== 1'b1) fail("busy bit between the passes");
		#4000000; wait_idle; expect_sector(0, 1); expect_sector(1, 1);
		if (erases !== e0 + 2) fail("chip erase ended by a status read between its passes");
		// Without polling: two erases exactly.
		dirty; e0 = erases; instruction(8'h60);
		#4000000; wait_idle;
		if (erases !== e0 + 2) fail("chip erase not two erases");
		expect_sector(0, 1); expect_sector(1, 1);
)V";

// Extended writes polled back to back: each write followed by status reads
// until the busy bit clears (the polls start at a different offset each
// time, so the block's busy ends in every phase of a status read), then the
// next write; then a polled sector erase. A read and a write sent while a
// word is programmed or a sector erased reach nothing: the pending word
// stays at its own address.
const char *const EXTENDED_POLLED = R"V(
		instruction(8'h06);
		for (t = 0; t < 12; t = t + 1) begin
			x = 9'h040 + 2 * t; w = word_at(x); e0 = word_at(x + 1); p0 = progs;
			select; send(8'h02, 8); send(x, 16); send(16'h1234 ^ (t << 4), 16); deselect;
			read_status(s0); if (s0[0] !== 1'b1) fail("status at once after a write not busy");
			if (t % 3 == 1) silent(8'h03, "read while a word is programmed");
			if (t % 3 == 2) silent(8'h02, "write while a word is programmed");
			#(t * 1700);
			n = 0;
			while (s0[0] && n < 400) begin read_status(s0); n = n + 1; end
			if (n >= 400) fail("busy bit never clears after a write");
			if (progs !== p0 + 1 || word_at(x) !== (w & (16'h1234 ^ (t << 4))) || word_at(x + 1) !== e0) begin
				$display("FAIL polled write %0d: %0d programs, %h at %h, %h after it", t, progs - p0, word_at(x), x, word_at(x + 1));
				failures = failures + 1;
			end
		end
		if (dut.@UFM@.prog !== 1'b0) fail("program line left high");
		read_at(16'h0040, 24);
		// A sector erase polled the same way; a write sent meanwhile
		// reaches nothing.
		dirty; snapshot; e0 = erases;
		sector_erase(16'h0180);
		read_status(s0); if (s0[0] !== 1'b1) fail("status at once after an erase not busy");
		silent(8'h02, "write while a sector is erased");
		n = 0;
		while (s0[0] && n < 400) begin read_status(s0); n = n + 1; end
		if (erases !== e0 + 1) fail("polled erase not carried out once");
		expect_sector(0, 0); expect_sector(1, 1);
)V";

// The read-only circuits answer the read only.
const char *const READ_ONLY = R"V(
		read_at(16'h00fe, 1);
		snapshot; p0 = progs; e0 = erases;
		instruction(8'h06);
		select; send(8'h02, 8); send(16'h0010, AW); send(16'h0000, DW); deselect;
		sector_erase(16'h0000); instruction(8'h60); write_status(8'h0c);
		select; send(8'h05, 8); receive(v, 8, b); deselect;
		if (!b) fail("status answered");
		wait_idle;
		if (progs !== p0 || erases !== e0 || dut.@UFM@.prog !== 1'b0 || dut.@UFM@.erase !== 1'b0) fail("programmed or erased");
		expect_sector(0, 0); expect_sector(1, 0);
		read_at(16'h0010, 2);
)V";

// A master that does not keep to the rules: it raises ncs inside the
// address and inside the data of a write (nothing is programmed), sends
// more bits than a write has (the one word is programmed, at its own
// address, and nothing else changes), and changes its clock rate between
// transfers, faster and slower than before.
const char *const MASTER_MISBEHAVES = R"V(
		instruction(8'h06); snapshot; p0 = progs;
		select; send(8'h02, 8); send(16'h0021, AW - 3); deselect; wait_idle;
		select; send(8'h02, 8); send(16'h0021, AW); send(16'h0000, DW - 2); deselect; wait_idle;
		if (progs !== p0) fail("a write cut short was programmed");
		expect_sector(0, 0); expect_sector(1, 0);
		w = word_at(16'h0022); p0 = progs;
		select; send(8'h02, 8); send(16'h0022, AW); send(16'h0ff0, DW); send(16'h0000, DW); send(16'h0000, 5); deselect; wait_idle;
		if (progs !== p0 + 1 || word_at(16'h0022) !== (w & (EXT ? 16'h0ff0 : 16'h00f0)))
			begin $display("FAIL a write sent long not programmed as its one word: %0d programs, %h was %h", progs - p0, word_at(16'h0022), w); failures = failures + 1; end
		before[EXT ? 9'h022 : 9'h022] = dut.@UFM@.mem[9'h022];
		expect_sector(0, 0); expect_sector(1, 0);
		H = 200; expect_write(16'h0031, 16'h3c3c, 1); read_at(16'h0030, 3);
		H = 4000; expect_write(16'h0032, 16'hc3c3, 1); read_at(16'h0031, 2);
		H = @HALF@;
)V";

std::string num(int v) { return std::to_string(v); }

// One simulation: which circuit to generate and the Verilog statements that exercise it. The two
// must fit each other, since the statements of the base set send 8-bit addresses and data and
// those of the extended set 16-bit ones.
struct SPI_CASE {
    SPI_CONFIG config;
    // Several of the fragments above joined into one run. They act on one simulated memory and one
    // status register, so each starts from what the one before it left: write enable, protect bits
    // and programmed words. Status bytes are checked exactly; for example 0x06 means write enable
    // (0x02) with the first protect bit (0x04), and 0x03 means write enable with busy (0x01).
    std::string body;
};

// GoogleTest finds this function through the namespace of its argument, so it must stay in the
// same one as SPI_CASE. Without it a failing case would be shown as a dump of the bytes of the
// struct.
void PrintTo(const SPI_CASE &c, std::ostream *out) { *out << c.config.name; }

// Parameterised over spi_cases(); its one duty is to put back the process-wide state that a
// generation leaves behind.
class SpiHdl : public ::testing::TestWithParam<SPI_CASE> {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        // A static member, so a value left by one generation would reach the next test. It goes
        // back to 0 after every case, also when an assertion has ended the test early.
        NBL_ELEMENT::m_language = 0;
    }
};

// Generates the circuit, locates the flash block in it, simulates it under the master and finally
// hands the same file to the lint and check tools. The body does its own checking in Verilog: it
// compares what the master receives with the memory inside the flash block and counts failures,
// and the test here reads the verdict from the simulator's output.
TEST_P(SpiHdl, MasterSeesTheMemoryInIcarus)
{
    const SPI_CONFIG &c = GetParam().config;
    hdl_testing::ScratchDir dir;
    TZL_MRVUFM_SPI gen;
    // One name serves as file name, as top module and as the module the bench instantiates, so the
    // three cannot drift apart.
    std::string top = "spi_" + c.name;
    std::string text = generate_top(gen, dir, top + ".v", spi_parameters(c), spi_ports());
    // Fatal, because simulating a file that was written with errors would only bury the cause
    // under later failures. The text is printed to show what was generated.
    ASSERT_EQ(gen.generator_result(), 0) << text;
    // The name of the flash block's instance inside the circuit. The fragments reach through it as
    // dut.@UFM@ to read busy, prog, erase and mem and to drive bgp_hold, so without the name the
    // bench could not be completed.
    std::string ufm = ufm_flash_instance(text);
    ASSERT_FALSE(ufm.empty());
    auto result = run_spi_bench(c, dir.file(top + ".v"), top, ufm, GetParam().body, dir.path());
    // Stands before the verdict, so that a simulator that is not installed is not judged as a
    // failed simulation.
    HDL_TESTING_SKIP_IF_MISSING(result);
    // Not fatal: the lint below still runs on a circuit that failed its simulation, and one run
    // reports both.
    EXPECT_TRUE(bench_passed(result)) << result.output;
    ufm_lint_and_check(dir, dir.file(top + ".v"), top);
}

// Builds the four combinations of instruction set and access mode. The order of the fragments
// within a body matters. The round trips must come first in the read-write cases, as they expect
// the status 0x00 found after power-up, and they end with the write enable set, which the
// fragments after them build on.
std::vector<SPI_CASE> spi_cases()
{
    // Three bytes from 0x10, then the end of the address range. The third argument of receive
    // reports whether so was released: it must be clear for the byte at 0xff and set for the eight
    // clocks after it, because a base read stops there and does not wrap round.
    std::string base_reads = "\t\tread_at(8'h10, 3);\n"
                             "\t\tselect; send(8'h03, 8); send(8'hff, 8); receive(v, 8, b);\n"
                             "\t\tif (v !== word_at(8'hff) || b) fail(\"read from 0xff\");\n"
                             "\t\treceive(v, 8, b); if (!b) fail(\"so driven after 0xff\"); deselect;\n";
    // Starts just below the top so that the read wraps. The low nine bits of 0xc1fe are 0x1fe, so
    // the four words come from 0x1fe, 0x1ff, 0x000 and 0x001. The base set has no such case, as
    // its read ends at 0xff.
    std::string extended_reads = "\t\tread_at(16'hc1fe, 4);\n";
    // Each case filled member by member: gcc's release build takes the
    // brace-initialised temporaries for maybe uninitialized.
    std::vector<SPI_CASE> cases;
    // Captures the vector by reference, so every call appends to the list returned below. The two
    // booleans stand side by side, first extended and then read_write; swapped ones still compile,
    // and false, true (base, read and write) would turn into an extended read-only circuit.
    auto add = [&cases](const char *name, bool extended, bool read_write, const std::string &body) {
        SPI_CASE c;
        c.config.name = name;
        c.config.extended = extended;
        c.config.read_write = read_write;
        c.body = body;
        cases.push_back(c);
    };
    // The protection fragment ends with the protect bits cleared, which the transfers sent at once
    // after it need: they write to 0x40, 0x7c and 0xb8 (t = 0, 60, 120), and 0xb8 would be refused
    // under the second protect bit, which covers 0x80 and up. Erases in this set change sector 0
    // alone, even for address 0x80 or a chip erase, so sector 1 must keep its contents throughout.
    // The last fragment changes the clock rate and restores it at its end.
    add("base_rw", false, true,
        std::string(BASE_ROUND_TRIPS) + BASE_PROTECTION + BASE_FOLLOWED_AT_ONCE + BASE_FIRST_BIT + BACKGROUND_BUSY +
            MASTER_MISBEHAVES);
    // Opcode 0x83 must stay unanswered here, since the base set examines all eight instruction
    // bits. The extended set skips the first one and answers 0x83 as a read, which is why this
    // line is not repeated for extended_ro.
    add("base_ro", false, false, base_reads + READ_ONLY + "\t\tsilent(8'h83, \"opcode 0x83\");\n" + BACKGROUND_BUSY);
    // The polled writes go to every second word, 0x040 to 0x056 for t = 0 to 11, and the word
    // after each must stay as it was; the read of 24 words that follows covers 0x040 to 0x057.
    // They come before the protection fragment, while no protect bit is set. In this set address
    // bit 8 picks the sector: 0x0123 erases sector 1 and 0x8022 sector 0. Under either protect bit
    // alone sector 0 can still be erased, under both neither can, and a chip erase counts as two
    // erases.
    add("extended_rw", true, true,
        std::string(EXTENDED_ROUND_TRIPS) + EXTENDED_POLLED + EXTENDED_PROTECTION + BACKGROUND_BUSY + MASTER_MISBEHAVES);
    // The same READ_ONLY fragment as for base_ro. It sends its address and data with the bench's
    // widths AW and DW, so it suits both sets, and it demands that writes, erases and status
    // requests leave memory, prog and erase untouched.
    add("extended_ro", true, false, extended_reads + READ_ONLY + BACKGROUND_BUSY);
    return cases;
}

// ValuesIn copies the cases, so the temporary vector may go away. The configuration's name ends
// the test's name and also names the generated file, so it must be unique and hold nothing but
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Configurations, SpiHdl, ::testing::ValuesIn(spi_cases()),
                         [](const ::testing::TestParamInfo<SPI_CASE> &info) { return info.param.config.name; });

}  // namespace test_spi_hdl

namespace test_spi_ghdl {

// Write enable, one write and a read back with the next (blank) word, in
// the VHDL of a circuit under a master written in VHDL.
const char *const SPI_VHDL_BENCH = R"V(
LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY tb IS
END tb;

ARCHITECTURE bench OF tb IS
	CONSTANT H : TIME := @HALF@ ns;
	CONSTANT AW : NATURAL := @AW@;
	CONSTANT DW : NATURAL := @DW@;
	CONSTANT ADDRESS : STD_LOGIC_VECTOR(15 DOWNTO 0) := X"@ADDRESS@";
	CONSTANT DATA : STD_LOGIC_VECTOR(15 DOWNTO 0) := X"@DATA@";
	SIGNAL si, sck : STD_LOGIC := '0';
	SIGNAL ncs, oscena : STD_LOGIC := '1';
	SIGNAL so, osc : STD_LOGIC;
	FUNCTION bits(v : STD_LOGIC_VECTOR) RETURN STRING IS
		VARIABLE text : STRING(1 TO v'LENGTH);
		VARIABLE k : POSITIVE := 1;
	BEGIN
		FOR j IN v'RANGE LOOP text(k) := STD_LOGIC'IMAGE(v(j))(2); k := k + 1; END LOOP;
		RETURN text;
	END FUNCTION;
BEGIN
	dut : ENTITY work.@TOP@ PORT MAP (ncs => ncs, osc => osc, oscena => oscena, sck => sck, si => si, so => so);

	PROCESS
		VARIABLE d : STD_LOGIC_VECTOR(15 DOWNTO 0);
		PROCEDURE send(v : STD_LOGIC_VECTOR(15 DOWNTO 0); bits : NATURAL) IS
		BEGIN
			FOR j IN bits - 1 DOWNTO 0 LOOP
				si <= v(j); WAIT FOR H; sck <= '1'; WAIT FOR H; sck <= '0';
			END LOOP;
		END PROCEDURE;
		PROCEDURE receive(v : OUT STD_LOGIC_VECTOR(15 DOWNTO 0); bits : NATURAL) IS
		BEGIN
			v := (OTHERS => '0');
			FOR j IN bits - 1 DOWNTO 0 LOOP
				WAIT FOR H; sck <= '1'; v(j) := to_X01(so); WAIT FOR H; sck <= '0';
			END LOOP;
		END PROCEDURE;
		PROCEDURE select_slave IS
		BEGIN
			ncs <= '0'; WAIT FOR 1 us;
		END PROCEDURE;
		PROCEDURE deselect IS
		BEGIN
			WAIT FOR H; ncs <= '1'; WAIT FOR 1 us;
		END PROCEDURE;
	BEGIN
		WAIT FOR 5 us;
		select_slave; send(X"0006", 8); deselect;
		select_slave; send(X"0002", 8); send(ADDRESS, AW); send(DATA, DW); deselect;
		WAIT FOR 2 ms;
		select_slave; send(X"0003", 8); send(ADDRESS, AW);
		receive(d, DW); ASSERT d(DW - 1 DOWNTO 0) = DATA(DW - 1 DOWNTO 0) REPORT "FAIL read back " & bits(d) SEVERITY failure;
		receive(d, DW); ASSERT d(DW - 1 DOWNTO 0) = (DW - 1 DOWNTO 0 => '1') REPORT "FAIL next word" SEVERITY failure;
		deselect;
		REPORT "DONE";
		WAIT;
	END PROCESS;
END bench;
)V";

// Generates the VHDL form of each read-write circuit, fills the marks of the bench text and runs
// both in GHDL. The transfers are a write enable, one write and a read of two words. The second
// word must read as all ones, which shows that the write touched no more than its own address.
TEST(SpiHdlTest, WriteAndReadInGhdl)
{
    struct GHDL_CASE {
        SPI_CONFIG config;
        // Strings because they are pasted into the VHDL source. Address and data are always four
        // hex digits, since the bench declares 16-bit vectors and sends just the low AW or DW
        // bits: 00A3 with a width of 8 goes out as A3. In the extended run F103 addresses word
        // 0x103, its low nine bits, and the blank word read next is 0x104.
        const char *aw, *dw, *address, *data;
    } runs[] = {
        {{"ghdl_base", false, true}, "8", "8", "00A3", "005A"},
        {{"ghdl_extended", true, true}, "16", "16", "F103", "5A3C"},
    };
    for (const GHDL_CASE &run : runs) {
        const SPI_CONFIG &c = run.config;
        SCOPED_TRACE(c.name);
        // A new directory for each run, so that the second tb.vhd does not meet the files and
        // analysis results of the first.
        hdl_testing::ScratchDir dir;
        TZL_MRVUFM_SPI gen;
        std::string top = "spi_" + c.name;
        // The .vhd ending is what sets this call apart from the one in the Icarus test: there the
        // name ends in .v and the circuit comes out in Verilog.
        std::string text = generate_top(gen, dir, top + ".vhd", spi_parameters(c), spi_ports());
        // Both resets stand before the assertion on purpose. This test has no fixture, and a
        // failing ASSERT leaves the function at once, so resets placed after it would be skipped
        // and the language of this run would carry over into later tests.
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
        ASSERT_EQ(gen.generator_result(), 0) << text;
        // A fresh copy in each round, because the replacements use up the marks and the constant
        // text must still hold them for the next run.
        std::string bench = SPI_VHDL_BENCH;
        // Every element is spelled as a pair of std::string, since the type of a braced list in a
        // range-for is deduced and mixed types would not compile. A mark left out here would stay
        // in the text and stop GHDL at a syntax error.
        for (const auto &v : {std::make_pair(std::string("@TOP@"), top),
                              std::make_pair(std::string("@HALF@"), std::to_string(SPI_HALF_PERIOD)),
                              std::make_pair(std::string("@AW@"), std::string(run.aw)),
                              std::make_pair(std::string("@DW@"), std::string(run.dw)),
                              std::make_pair(std::string("@ADDRESS@"), std::string(run.address)),
                              std::make_pair(std::string("@DATA@"), std::string(run.data))})
            bench = ufm_replaced(bench, v.first, v.second);
        hdl_testing::Tools tools;
        // The models of the flash block that the generated VHDL refers to; the circuit itself
        // holds no more than an instance of it.
        tools.vhdl_libraries = ufm_models_vhdl();
        // The circuit is listed before the bench because the bench instantiates it directly as an
        // entity of work, which must have been analysed by then. The time limit has to cover the 2
        // ms the bench waits for programming plus its transfers. In the extended run these are 104
        // clock periods (8 for the write enable, 40 for the write, 56 for the read), so a much
        // longer half period would need a higher limit.
        auto result = hdl_testing::run_ghdl({dir.file(top + ".vhd"), dir.write("tb.vhd", bench)}, "tb", dir.path(),
                                            tools, "3ms");
        HDL_TESTING_SKIP_IF_MISSING(result);
        // A wrong word stops the bench with a FAIL report of severity failure, and a full run
        // reports DONE. The output is printed because it holds the bits that were read back.
        EXPECT_TRUE(bench_passed(result)) << result.output;
    }
}

}  // namespace test_spi_ghdl
