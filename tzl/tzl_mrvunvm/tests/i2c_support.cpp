// Helpers of the I2C user-flash interface tests.
#include "i2c_support.h"

#include <fstream>

// Writes the parameter text of an I2C flash interface and simulates the generated design against a
// Verilog master. The bench is a template whose @...@ marks are filled from the configuration,
// then saved and compiled with the flash models and the design. One configuration has to serve
// both generation and simulation, since size and erase method decide which device addresses the
// master sends and which flash word it expects. Data read over the bus is checked against the
// model's memory, reached by hierarchical name inside the design.
std::string i2c_parameters(const I2C_CONFIG &c)
{
    // Size 4 gives "MEMORY_SIZE=4K". Both times are 1600000 ns, the 1.6 ms that the bench later
    // cuts to 100 us. The configuration's name is no part of the text.
    std::string text = std::string("MEMORY_SIZE=") + std::to_string(c.size) + "K,ERASE_METHOD=" + c.erase +
                       ",MEM_PROTECT=" + c.protect + ",ACCESS_MODE=" + (c.read_write ? "READ_WRITE" : "READ_ONLY") +
                       ",PORT_GLOBAL_RESET=" + (c.reset ? "PORT_USED" : "PORT_UNUSED") +
                       ",PROGRAM_TIME=1600000,ERASE_TIME=1600000";
    // The comma is added only with something to follow it, so extra brings none at its front;
    // several settings can be given as "A=1,B=2".
    if (!c.extra.empty())
        text += "," + c.extra;
    return text;
}

// The bench connects these nine ports by name in every configuration, global_reset included even
// where the parameters call it PORT_UNUSED.
std::vector<std::string> i2c_ports() { return {"a2", "a1", "a0", "wp", "global_reset", "oscena", "scl", "sda", "osc"}; }

namespace {

// The master: SCL and SDA are pulled up and pulled low by either side.
// Every bit is set up a quarter of the low phase after SCL falls; a slave
// that holds SCL low is waited for (held: how long, in ns).
const char *const BENCH = R"(
`timescale 1 ns / 1 ps
module tb;
	localparam SIZE = @SIZE@, A2_ERASE = @A2E@;
	// The SCL half period, in ns; a body may change it between transfers.
	integer H = @HALF@;
	localparam [3:0] PREFIX = 4'b1010;
	localparam integer TOP = SIZE == 1 ? 127 : SIZE == 2 ? 255 : SIZE == 4 ? 511 : 1023;
	tri1 scl, sda;
	reg scl_low = 0, sda_low = 0;
	assign scl = scl_low ? 1'b0 : 1'bz;
	assign sda = sda_low ? 1'b0 : 1'bz;
	reg a2 = @A2@, a1 = @A1@, a0 = @A0@, wp = 0, global_reset = 0, oscena = 1;
	wire osc;
	integer failures = 0, progs = 0, erases = 0, held = 0, i, k, e0, p0;
	reg ack, ok, bgp_release = 0;
	reg [7:0] v, v0, v1;
	reg [9:0] x;
	reg [15:0] before [0:511];
	@TOP@ dut (.a2(a2), .a1(a1), .a0(a0), .wp(wp), .global_reset(global_reset), .oscena(oscena), .scl(scl),
		.sda(sda), .osc(osc));
	always @(posedge dut.@UFM@.prog) progs = progs + 1;
	always @(posedge dut.@UFM@.erase) erases = erases + 1;
	always @(posedge bgp_release) begin #20000 dut.@UFM@.bgp_hold = 0; bgp_release = 0; end
	// The flash block stays busy for 100 us a program or an erase instead of
	// the 1.6 ms the design asks for (the last defparam in the source wins):
	// the circuit waits for busy to fall, and the rest of the 1.6 ms only
	// clocked its registers through idle oscillator cycles. 100 us still
	// outlasts every transfer the bench starts while a program runs (an
	// address byte is about 40 us, a background busy 30 us), so an address
	// is still refused at least once while the flash works.
	defparam dut.@UFM@.program_time = 100000, dut.@UFM@.erase_time = 100000;
	initial begin #400000000 $display("FAIL time out"); $finish; end

	task fail(input [8*64-1:0] what); begin $display("FAIL %0s at %0t", what, $time); failures = failures + 1; end endtask

	function [8:0] word_of(input [9:0] a);
		word_of = SIZE == 1 ? {a[6], a[6], a[6], a[5:0]} : SIZE == 2 ? {a[7], a[7:0]} : SIZE == 4 ? a[8:0] : {a[9], a[7:0]};
	endfunction
	function [7:0] byte_at(input [9:0] a);
		reg [15:0] w;
		begin
			w = dut.@UFM@.mem[word_of(a)];
			byte_at = (SIZE == 8 && !a[8]) ? w[7:0] : w[15:8];
		end
	endfunction
	// Prefix, A2 A1 A0 (the pins, or the address bits above the byte), R/W;
	// er is A2 with erase by the A2 bit.
	function [7:0] dev_byte(input [9:0] a, input rw, input er);
		dev_byte = {PREFIX, A2_ERASE ? er : a2, SIZE == 8 ? a[9] : a1, SIZE >= 4 ? a[8] : a0, rw};
	endfunction

	task scl_up; integer t; begin
		scl_low = 0; t = 0;
		while (scl !== 1'b1) begin #10 t = t + 10; end
		held = t; #H;
	end endtask
	task scl_down; begin scl_low = 1; #(H / 4); end endtask
	task start; begin sda_low = 0; #(H * 3 / 4); scl_up; sda_low = 1; #H; scl_down; end endtask
	task stop; begin sda_low = 1; #(H * 3 / 4); scl_up; sda_low = 0; #H; end endtask
	task send_bit(input b); begin sda_low = !b; #(H * 3 / 4); scl_up; scl_down; end endtask
	task recv_bit(output b); begin sda_low = 0; #(H * 3 / 4); scl_up; b = sda; scl_down; end endtask
	task write_byte(input [7:0] d, output acked); reg b; integer j; begin
		for (j = 7; j >= 0; j = j - 1) send_bit(d[j]);
		recv_bit(b); acked = !b;
	end endtask
	task read_byte(input last, output [7:0] d); reg b; integer j; begin
		for (j = 7; j >= 0; j = j - 1) begin recv_bit(b); d[j] = b; end
		send_bit(last);
	end endtask

	// Start, device address (write) and memory address; acked when both were.
	task address(input [9:0] a, input er, output acked); begin
		start; write_byte(dev_byte(a, 0, er), acked);
		if (acked) write_byte(a[7:0], acked);
	end endtask
	// A device-address byte alone.
	task probe(input [7:0] d, output acked); begin start; write_byte(d, acked); stop; end endtask
	// Acknowledge polling after a write or an erase: the device address
	// probed until it is acknowledged; polls counts the probes, which must
	// be more than one (no acknowledge while the flash works).
	task poll_ack(output integer polls); begin
		polls = 0; ack = 0;
		while (!ack && polls < 400) begin probe(dev_byte(0, 0, 0), ack); polls = polls + 1; end
		if (!ack) fail("address never acknowledged after a write or an erase");
		if (polls < 2) fail("address acknowledged while the flash works");
	end endtask
	// Until the flash block is quiet for two looks 10 us apart.
	task wait_idle; integer quiet, t; begin
		quiet = 0; t = 0;
		#10000;
		while (quiet < 2 && t < 2000) begin
			#10000 t = t + 1;
			if (dut.@UFM@.busy === 1'b0 && dut.@UFM@.prog === 1'b0 && dut.@UFM@.erase === 1'b0) quiet = quiet + 1;
			else quiet = 0;
		end
		if (t >= 2000) fail("flash block never idle");
	end endtask
	// Until a page write has ended (a page runs longer than wait_idle waits).
	task page_done; begin #1000; wait (dut.start_write !== 1'b1); wait_idle; end endtask
	task write_at(input [9:0] a, input [7:0] d, input data_ack); begin
		address(a, 0, ok);
		if (ok !== 1'b1) fail("write address not acknowledged");
		write_byte(d, ack);
		if (ack !== data_ack) begin $display("FAIL data byte at %0d acknowledge %b", a, ack); failures = failures + 1; end
		stop; wait_idle;
	end endtask
	// A random read of n bytes from a, each against the flash memory.
	task read_at(input [9:0] a, input integer n); begin
		address(a, 0, ok);
		if (ok !== 1'b1) fail("read address not acknowledged");
		start; write_byte(dev_byte(a, 1, 0), ack);
		if (ack !== 1'b1) fail("read device address not acknowledged");
		x = a;
		for (k = 0; k < n; k = k + 1) begin
			read_byte(k == n - 1, v);
			if (v !== byte_at(x)) begin $display("FAIL read of %0d gave %h, flash holds %h", x, v, byte_at(x)); failures = failures + 1; end
			x = x == TOP ? 0 : x + 1;
		end
		stop;
	end endtask
	task expect_byte(input [9:0] a, input [7:0] d); begin
		if (byte_at(a) !== d) begin $display("FAIL byte %0d holds %h, expected %h", a, byte_at(a), d); failures = failures + 1; end
	end endtask
	task snapshot; begin for (i = 0; i < 512; i = i + 1) before[i] = dut.@UFM@.mem[i]; end endtask
	// Sector s all erased (1) or as in the snapshot (0), word skip excepted.
	task expect_sector(input s, input erased, input integer skip); integer bad; begin
		bad = 0;
		for (i = 256 * s; i < 256 * s + 256; i = i + 1)
			if (i != skip && dut.@UFM@.mem[i] !== (erased ? 16'hffff : before[i])) bad = bad + 1;
		if (bad) begin $display("FAIL sector %0d: %0d words not %0s", s, bad, erased ? "erased" : "kept"); failures = failures + 1; end
	end endtask

	initial begin
		#1;
		// A content in which an address fault shows: words that differ in
		// any bits differ in both bytes (scattered by two products).
		for (i = 0; i < 512; i = i + 1) begin
			k = i * 173 + 91; e0 = i * 59 + 17;
			dut.@UFM@.mem[i] = {k[7:0] ^ k[15:8], e0[7:0] ^ e0[15:8]};
		end
		#(4 * H);
@BODY@
		if (failures == 0) $display("DONE");
		$finish;
	end
endmodule
)";

}  // namespace

// The body runs after the bench has filled all 512 flash words with a scattered pattern and waited
// four half periods. DONE is printed only when no check failed, and the time-out at 400 ms of
// simulated time ends the run without it, so a caller can take DONE as the sign of success. The
// directory must exist already; tb.v in it is replaced.
hdl_testing::ToolResult run_i2c_bench(const I2C_CONFIG &c, const std::string &design_file, const std::string &top,
                                      const std::string &flash_instance, const std::string &body,
                                      const std::string &workdir)
{
    // With erase by the A2 bit, the bench sends its er argument in place of the A2 pin. For size 1
    // with A1 A0 = 01, a write goes to A2 hex and an erase to AA hex. A read-only interface keeps
    // A2 as a plain address pin. The std::string makes this a comparison of text, not of pointers.
    bool a2_erase = c.read_write && std::string(c.erase) == "A2_ERASE";
    // With the pins at 000 one flipped bit gives 100, 010 or 001, while 101 would become 111 by
    // its middle bit. For size 8, address bits 9 and 8 replace A1 and A0, so with A2 at 0 even
    // address 1023 sends only 011.
    bool dev_111 = std::string(c.erase) == "DEV_ADD_111";
    std::string bench = BENCH;
    // The size sets the last byte address (127, 255, 511 or 1023) and the map from byte to flash
    // word. In size 1, bit 6 fills the top three word bits, so byte 64 is in word 448. In size 8,
    // bit 8 picks the half: byte 5 is the low half of word 5, byte 773 the high half of word 261.
    bench = ufm_replaced(bench, "@SIZE@", std::to_string(c.size));
    // At 2000 ns a bit takes 500 ns of hold, 1500 ns of set-up and 2000 ns high, 4 us in all, so a
    // byte with its acknowledge takes 36 us. A half period spans about eleven oscillator periods
    // of 180 ns.
    bench = ufm_replaced(bench, "@HALF@", std::to_string(I2C_HALF_PERIOD));
    bench = ufm_replaced(bench, "@A2E@", a2_erase ? "1" : "0");
    // Pins that a single flipped bit cannot turn into 111.
    bench = ufm_replaced(bench, "@A2@", dev_111 ? "0" : "1");
    bench = ufm_replaced(bench, "@A1@", "0");
    bench = ufm_replaced(bench, "@A0@", dev_111 ? "0" : "1");
    bench = ufm_replaced(bench, "@TOP@", top);
    // The name is taken relative to dut and must match the instance in the generated design: the
    // bench reads mem, busy, prog and erase through it and sets the flash times there.
    bench = ufm_replaced(bench, "@UFM@", flash_instance);
    // The body goes in after the other marks have been filled, so a mark written inside it stays
    // as it is; it has to spell out the flash instance's name itself.
    bench = ufm_replaced(bench, "@BODY@", body);
    std::string path = workdir + "/tb.v";
    // The unnamed stream closes at the end of this statement, so the text is flushed before the
    // simulator opens the file.
    std::ofstream(path) << bench;
    std::vector<std::string> files = ufm_models_verilog();
    files.push_back(design_file);
    // The bench comes after the design because its defparam of the flash times must be the last in
    // the source. Put earlier, it would lose to the design's 1.6 ms, and each program or erase
    // would simulate sixteen times as long.
    files.push_back(path);
    return hdl_testing::run_icarus(files, "tb", workdir);
}
