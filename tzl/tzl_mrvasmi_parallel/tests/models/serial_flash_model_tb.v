// The serial flash model's own bench: three parts on one serial bus, each
// with its chip select, driven as a host drives them (data set while the
// clock is low, read just before it rises). Prints "FAIL" lines and
// "DONE" at the end.
//   a: a small one-line part (512 KiB, three protect bits, no top-or-bottom
//      bit, busy for two polls);
//   b: a 64 MiB part of two dies with every instruction, four protect bits,
//      the top-or-bottom bit, flag status and configuration registers;
//   c: a one-line part that stays busy once busy.
`timescale 1 ns / 1 ps
module serial_flash_model_tb;
	reg sclk = 0;
	reg [3:0] din = 4'hF;
	reg [3:0] host_oe = 4'h0;  // the lines the host drives, seen by b
	reg ncs_a = 1, ncs_b = 1, ncs_c = 1;
	wire [3:0] dout_a, dout_b, dout_c;
	integer failures = 0;
	integer who = 0;  // 0 a, 1 b, 2 c
	integer k;
	reg [7:0] got;

	serial_flash_model #(.NAME("flash_a"), .ADDR_BITS(19), .PROTECT_BITS(3), .PROTECT_ADDR_BITS(4),
		.HAS_FAST_READ(1), .HAS_RDID(0), .SILICON_ID(8'h12), .BUSY_POLLS(2))
		a (.sclk(sclk), .ncs(ncs_a), .din(din), .dout(dout_a));
	serial_flash_model #(.NAME("flash_b"), .ADDR_BITS(26), .DIE_BITS(25), .PROTECT_BITS(4), .PROTECT_ADDR_BITS(11),
		.HAS_TB(1), .HAS_MULTI(1), .HAS_RSID(0), .HAS_4BYTE(1), .HAS_DIE_ERASE(1), .HAS_BULK_ERASE(0),
		.HAS_FLAG_STATUS(1), .IDENT(32'h20BA2010), .NV_CONFIG(16'hFEAF), .BUSY_POLLS(3), .FIGHT_FAILS(0))
		b (.sclk(sclk), .ncs(ncs_b), .din(din), .dout(dout_b), .oe(host_oe));
	serial_flash_model #(.NAME("flash_c"), .ADDR_BITS(17), .PROTECT_BITS(2), .PROTECT_ADDR_BITS(3), .BUSY_POLLS(-1))
		c (.sclk(sclk), .ncs(ncs_c), .din(din), .dout(dout_c));

	function [3:0] dout(input dummy);
		dout = who == 0 ? dout_a : who == 1 ? dout_b : dout_c;
	endfunction

	task select(input integer part);
		begin
			who = part;
			#5;
			if (part == 0) ncs_a = 0; else if (part == 1) ncs_b = 0; else ncs_c = 0;
			#5;
		end
	endtask

	task deselect;
		begin
			#5 ncs_a = 1; ncs_b = 1; ncs_c = 1;
			#10;
		end
	endtask

	// One clock: lines set while low, sampled just before the rise.
	task clock(input [3:0] lines, output [3:0] sampled);
		begin
			din = lines;
			#9 sampled = dout(0);
			#1 sclk = 1;
			#10 sclk = 0;
		end
	endtask

	// A byte out on 1, 2 or 4 lines, most significant bits first.
	task send(input [7:0] value, input integer lines);
		reg [3:0] ignored;
		integer n;
		begin
			for (n = 0; n < 8; n = n + lines)
				case (lines)
					4: clock(value[7 - n -: 4], ignored);
					2: clock({2'b11, value[7 - n -: 2]}, ignored);
					default: clock({3'b111, value[7 - n]}, ignored);
				endcase
		end
	endtask

	task receive(input integer lines, output [7:0] value);
		reg [3:0] s;
		integer n;
		begin
			for (n = 0; n < 8; n = n + lines) begin
				clock(4'hF, s);
				case (lines)
					4: value = {value[3:0], s};
					2: value = {value[5:0], s[1:0]};
					default: value = {value[6:0], s[1]};
				endcase
			end
		end
	endtask

	task dummy(input integer clocks);
		reg [3:0] ignored;
		integer n;
		begin
			for (n = 0; n < clocks; n = n + 1)
				clock(4'hF, ignored);
		end
	endtask

	task expect_byte(input [7:0] value, input [7:0] expected, input [8*40-1:0] what);
		if (value !== expected) begin
			$display("FAIL %0s: %h, expected %h", what, value, expected);
			failures = failures + 1;
		end
	endtask

	task command(input integer part, input [7:0] op);
		begin select(part); send(op, 1); deselect; end
	endtask

	task write_enable(input integer part);
		command(part, 8'h06);
	endtask

	task read_status(input integer part, input [7:0] op, output [7:0] value);
		begin select(part); send(op, 1); receive(1, value); deselect; end
	endtask

	// Polls the status until ready (at most 20 bytes in one period);
	// returns the number of busy bytes seen.
	task wait_ready(input integer part, input [7:0] op, output integer busy_bytes);
		reg [7:0] s;
		integer n;
		begin
			select(part); send(op, 1);
			busy_bytes = 0;
			for (n = 0; n < 20; n = n + 1) begin
				receive(1, s);
				if (op == 8'h70 ? !s[7] : s[0])
					busy_bytes = busy_bytes + 1;
			end
			deselect;
		end
	endtask

	task address(input [31:0] value, input integer bytes, input integer lines);
		integer n;
		begin
			for (n = bytes - 1; n >= 0; n = n - 1)
				send(value >> (8 * n), lines);
		end
	endtask

	task program(input integer part, input [7:0] op, input [31:0] at, input integer bytes, input integer lines,
	             input [31:0] data, input integer count);
		integer n;
		begin
			select(part); send(op, 1); address(at, bytes, lines);
			for (n = 0; n < count; n = n + 1)
				send(data >> (8 * (count - 1 - n)), lines);
			deselect;
		end
	endtask

	task erase(input integer part, input [7:0] op, input [31:0] at, input integer bytes);
		begin select(part); send(op, 1); address(at, bytes, 1); deselect; end
	endtask

	integer busy_bytes;
	reg [7:0] r0, r1, r2, r3;

	initial begin
		// --- a: identification, status, write enable -------------------
		select(0); send(8'hAB, 1); dummy(24); receive(1, r0); receive(1, r1); deselect;
		expect_byte(r0, 8'h12, "a silicon id"); expect_byte(r1, 8'h12, "a silicon id repeats");
		select(0); send(8'h9F, 1); receive(1, r0); deselect;
		expect_byte(r0, 8'hFF, "a has no identification read");
		read_status(0, 8'h05, r0); expect_byte(r0, 8'h00, "a status at power-up");
		write_enable(0);
		read_status(0, 8'h05, r0); expect_byte(r0, 8'h02, "a write-enable latch");
		command(0, 8'h04);
		read_status(0, 8'h05, r0); expect_byte(r0, 8'h00, "a write disable");

		// --- a: program needs the latch, only clears bits, wraps in its page
		program(0, 8'h02, 32'h100, 3, 1, 32'h5AA5, 2);
		expect_byte(a.peek(32'h100), 8'hFF, "a program without the latch");
		write_enable(0);
		program(0, 8'h02, 32'h100, 3, 1, 32'h5AA5, 2);
		// busy for exactly two status bytes, the latch cleared
		select(0); send(8'h05, 1); receive(1, r0); receive(1, r1); receive(1, r2); deselect;
		expect_byte(r0, 8'h01, "a busy poll 1"); expect_byte(r1, 8'h01, "a busy poll 2");
		expect_byte(r2, 8'h00, "a ready after two polls");
		expect_byte(a.peek(32'h100), 8'h5A, "a programmed byte 0");
		expect_byte(a.peek(32'h101), 8'hA5, "a programmed byte 1");
		write_enable(0);
		program(0, 8'h02, 32'h100, 3, 1, 32'h0F, 1);
		wait_ready(0, 8'h05, busy_bytes);
		expect_byte(a.peek(32'h100), 8'h0A, "a programming only clears bits");
		write_enable(0);
		program(0, 8'h02, 32'h1FE, 3, 1, 32'h112233, 3);
		wait_ready(0, 8'h05, busy_bytes);
		expect_byte(a.peek(32'h1FE), 8'h11, "a page end");
		expect_byte(a.peek(32'h1FF), 8'h22, "a page end");
		expect_byte(a.peek(32'h100), 8'h02, "a wraps to the page start");
		expect_byte(a.peek(32'h200), 8'hFF, "a next page untouched");

		// --- a: busy ignores all but status -----------------------------
		write_enable(0);
		program(0, 8'h02, 32'h300, 3, 1, 32'h00, 1);
		write_enable(0);  // ignored: busy
		program(0, 8'h02, 32'h301, 3, 1, 32'h00, 1);
		wait_ready(0, 8'h05, busy_bytes);
		if (busy_bytes != 2) begin $display("FAIL a busy bytes %0d", busy_bytes); failures = failures + 1; end
		expect_byte(a.peek(32'h301), 8'hFF, "a command while busy ignored");
		read_status(0, 8'h05, r0); expect_byte(r0, 8'h00, "a write enable while busy ignored");

		// --- a: read and fast read --------------------------------------
		select(0); send(8'h03, 1); address(32'h1FE, 3, 1); receive(1, r0); receive(1, r1); receive(1, r2); deselect;
		expect_byte(r0, 8'h11, "a read"); expect_byte(r1, 8'h22, "a read on");
		expect_byte(r2, 8'hFF, "a read into the next page");
		select(0); send(8'h0B, 1); address(32'h100, 3, 1); dummy(8); receive(1, r0); receive(1, r1); deselect;
		expect_byte(r0, 8'h02, "a fast read"); expect_byte(r1, 8'hA5, "a fast read on");

		// --- a: sector erase --------------------------------------------
		erase(0, 8'hD8, 32'h100, 3);
		expect_byte(a.peek(32'h100), 8'h02, "a erase without the latch");
		write_enable(0); erase(0, 8'hD8, 32'h4567, 3);
		wait_ready(0, 8'h05, busy_bytes);
		expect_byte(a.peek(32'h100), 8'hFF, "a sector erased");
		expect_byte(a.peek(32'h1FF), 8'hFF, "a sector erased");

		// --- a: protection (top area; levels of 4 address bits) ---------
		write_enable(0);
		select(0); send(8'h01, 1); send(8'h04, 1); deselect;  // level 1: top 64 KiB
		wait_ready(0, 8'h05, busy_bytes);
		read_status(0, 8'h05, r0); expect_byte(r0, 8'h04, "a protect bits written");
		write_enable(0); program(0, 8'h02, 32'h70000, 3, 1, 32'h00, 1); wait_ready(0, 8'h05, busy_bytes);
		expect_byte(a.peek(32'h70000), 8'hFF, "a protected byte left alone");
		write_enable(0); program(0, 8'h02, 32'h6FFFF, 3, 1, 32'h00, 1); wait_ready(0, 8'h05, busy_bytes);
		expect_byte(a.peek(32'h6FFFF), 8'h00, "a byte below the area programmed");
		write_enable(0); erase(0, 8'hD8, 32'h70000, 3); wait_ready(0, 8'h05, busy_bytes);
		write_enable(0); command(0, 8'hC7); wait_ready(0, 8'h05, busy_bytes);
		expect_byte(a.peek(32'h6FFFF), 8'h00, "a bulk erase refused while protected");
		write_enable(0);
		select(0); send(8'h01, 1); send(8'h1C, 1); deselect;  // level 7: everything
		wait_ready(0, 8'h05, busy_bytes);
		write_enable(0); program(0, 8'h02, 32'h0, 3, 1, 32'h00, 1); wait_ready(0, 8'h05, busy_bytes);
		expect_byte(a.peek(32'h0), 8'hFF, "a all protected");
		write_enable(0);
		select(0); send(8'h01, 1); send(8'h20, 1); deselect;  // no top-or-bottom bit on a
		wait_ready(0, 8'h05, busy_bytes);
		read_status(0, 8'h05, r0); expect_byte(r0, 8'h00, "a has no top-or-bottom bit");
		write_enable(0); command(0, 8'hC7); wait_ready(0, 8'h05, busy_bytes);
		expect_byte(a.peek(32'h6FFFF), 8'hFF, "a bulk erase");

		// --- b: identification, flag status, configuration registers ----
		select(1); send(8'h9F, 1); receive(1, r0); receive(1, r1); receive(1, r2); receive(1, r3); deselect;
		expect_byte(r0, 8'h20, "b ident 0"); expect_byte(r1, 8'hBA, "b ident 1");
		expect_byte(r2, 8'h20, "b ident 2"); expect_byte(r3, 8'h10, "b ident 3");
		select(1); send(8'hAB, 1); dummy(24); receive(1, r0); deselect;
		expect_byte(r0, 8'hFF, "b has no silicon id");
		read_status(1, 8'h70, r0); expect_byte(r0, 8'h80, "b flag status ready");
		select(1); send(8'h85, 1); receive(1, r0); deselect;
		expect_byte(r0, 8'hAB, "b volatile register from the non-volatile nibble");
		select(1); send(8'hB5, 1); receive(1, r0); receive(1, r1); deselect;
		expect_byte(r0, 8'hAF, "b non-volatile low byte"); expect_byte(r1, 8'hFE, "b non-volatile high byte");

		// --- b: 4-byte addressing and the die boundary ------------------
		command(1, 8'hB7);
		read_status(1, 8'h70, r0); expect_byte(r0, 8'h80, "b 4-byte mode needs the latch");
		write_enable(1); command(1, 8'hB7);
		read_status(1, 8'h70, r0); expect_byte(r0, 8'h81, "b 4-byte mode");
		b.poke(32'h1FFFFFE, 8'hA1); b.poke(32'h1FFFFFF, 8'hA2);
		b.poke(32'h0000000, 8'hB1); b.poke(32'h0000001, 8'hB2); b.poke(32'h2000000, 8'hC1);
		select(1); send(8'h03, 1); address(32'h1FFFFFE, 4, 1);
		receive(1, r0); receive(1, r1); receive(1, r2); receive(1, r3); deselect;
		expect_byte(r0, 8'hA1, "b read before the die end"); expect_byte(r1, 8'hA2, "b last byte of die 0");
		expect_byte(r2, 8'hB1, "b read wraps to the die start"); expect_byte(r3, 8'hB2, "b read wraps on");
		select(1); send(8'h03, 1); address(32'h3FFFFFF, 4, 1); receive(1, r0); receive(1, r1); deselect;
		expect_byte(r0, 8'hFF, "b last byte"); expect_byte(r1, 8'hC1, "b die 1 wraps to its start");

		// --- b: die erase, flag-status polls, no bulk erase -------------
		b.poke(32'h2000010, 8'h00);
		write_enable(1); command(1, 8'hC7); wait_ready(1, 8'h70, busy_bytes);
		expect_byte(b.peek(32'h2000010), 8'h00, "b has no bulk erase");
		write_enable(1); erase(1, 8'hC4, 32'h2000010, 4);
		wait_ready(1, 8'h70, busy_bytes);
		if (busy_bytes != 3) begin $display("FAIL b flag-status busy bytes %0d", busy_bytes); failures = failures + 1; end
		expect_byte(b.peek(32'h2000010), 8'hFF, "b die 1 erased");
		expect_byte(b.peek(32'h2000000), 8'hFF, "b die 1 erased");
		expect_byte(b.peek(32'h0000001), 8'hB2, "b die 0 kept");

		// --- b: dummy clocks from the volatile register, dual and quad --
		write_enable(1); select(1); send(8'h81, 1); send(8'h5B, 1); deselect;
		wait_ready(1, 8'h05, busy_bytes);
		select(1); send(8'h85, 1); receive(1, r0); deselect;
		expect_byte(r0, 8'h5B, "b volatile register written");
		select(1); send(8'h0B, 1); address(32'h0, 4, 1); dummy(5); receive(1, r0); receive(1, r1); deselect;
		expect_byte(r0, 8'hB1, "b fast read after 5 dummy clocks"); expect_byte(r1, 8'hB2, "b fast read on");
		select(1); send(8'hBB, 1); address(32'h0, 4, 2); dummy(5); receive(2, r0); receive(2, r1); deselect;
		expect_byte(r0, 8'hB1, "b dual read"); expect_byte(r1, 8'hB2, "b dual read on");
		select(1); send(8'hEB, 1); address(32'h1FFFFFF, 4, 4); dummy(5); receive(4, r0); receive(4, r1); deselect;
		expect_byte(r0, 8'hA2, "b quad read"); expect_byte(r1, 8'hB1, "b quad read across the die end");
		write_enable(1); program(1, 8'h12, 32'h100, 4, 4, 32'h3C5A, 2); wait_ready(1, 8'h70, busy_bytes);
		write_enable(1); program(1, 8'hD2, 32'h102, 4, 2, 32'h96, 1); wait_ready(1, 8'h70, busy_bytes);
		select(1); send(8'h03, 1); address(32'h100, 4, 1); receive(1, r0); receive(1, r1); receive(1, r2); deselect;
		expect_byte(r0, 8'h3C, "b quad program"); expect_byte(r1, 8'h5A, "b quad program on");
		expect_byte(r2, 8'h96, "b dual program");
		command(1, 8'hE9);
		read_status(1, 8'h70, r0); expect_byte(r0, 8'h81, "b 4-byte mode kept without the latch");
		write_enable(1); command(1, 8'hE9);
		read_status(1, 8'h70, r0); expect_byte(r0, 8'h80, "b 3-byte mode again");

		// --- b: top and bottom areas (level 1: 64 KiB) ------------------
		write_enable(1); select(1); send(8'h01, 1); send(8'h24, 1); deselect;  // TB, level 1
		wait_ready(1, 8'h70, busy_bytes);
		read_status(1, 8'h05, r0); expect_byte(r0, 8'h24, "b status with TB");
		write_enable(1); program(1, 8'h02, 32'h00FFFF, 3, 1, 32'h00, 1); wait_ready(1, 8'h70, busy_bytes);
		write_enable(1); program(1, 8'h02, 32'h010000, 3, 1, 32'h00, 1); wait_ready(1, 8'h70, busy_bytes);
		expect_byte(b.peek(32'h00FFFF), 8'hFF, "b bottom area protected");
		expect_byte(b.peek(32'h010000), 8'h00, "b above the bottom area");
		write_enable(1); erase(1, 8'hC4, 32'h0, 3); wait_ready(1, 8'h70, busy_bytes);
		expect_byte(b.peek(32'h010000), 8'h00, "b die erase refused while protected");
		write_enable(1); select(1); send(8'h01, 1); send(8'h04, 1); deselect;  // top, level 1
		wait_ready(1, 8'h70, busy_bytes);
		write_enable(1); command(1, 8'hB7);
		write_enable(1); program(1, 8'h02, 32'h3FF0000, 4, 1, 32'h00, 1); wait_ready(1, 8'h70, busy_bytes);
		write_enable(1); program(1, 8'h02, 32'h3FEFFFF, 4, 1, 32'h00, 1); wait_ready(1, 8'h70, busy_bytes);
		expect_byte(b.peek(32'h3FF0000), 8'hFF, "b top area protected");
		expect_byte(b.peek(32'h3FEFFFF), 8'h00, "b below the top area");
		write_enable(1); erase(1, 8'hD8, 32'h3FF1234, 4); wait_ready(1, 8'h70, busy_bytes);
		write_enable(1); erase(1, 8'hD8, 32'h3FE0000, 4); wait_ready(1, 8'h70, busy_bytes);
		expect_byte(b.peek(32'h3FEFFFF), 8'hFF, "b sector below the area erased");

		// --- b: lines driven from both sides (4-byte mode, 5 dummy clocks)
		// The host keeps the lines the answer leaves alone, then takes one
		// the part answers on: only that counts, once per edge.
		host_oe = 4'b1101;
		select(1); send(8'h03, 1); address(32'h0, 4, 1); receive(1, r0); deselect;
		host_oe = 4'b1100;
		select(1); send(8'hBB, 1); address(32'h0, 4, 2); dummy(5); receive(2, r0); deselect;
		host_oe = 4'b0000;
		select(1); send(8'hEB, 1); address(32'h0, 4, 4); dummy(5); receive(4, r0); deselect;
		if (b.fights != 0) begin $display("FAIL b fights %0d where none was", b.fights); failures = failures + 1; end
		select(1); send(8'h03, 1); address(32'h0, 4, 1); host_oe = 4'b0010; receive(1, r0); deselect;
		if (b.fights != 16) begin $display("FAIL b one-line fights %0d", b.fights); failures = failures + 1; end
		host_oe = 4'b0000;
		select(1); send(8'hEB, 1); address(32'h0, 4, 4); dummy(5); host_oe = 4'b1000; receive(4, r0); deselect;
		if (b.fights != 20) begin $display("FAIL b quad fights %0d", b.fights); failures = failures + 1; end
		host_oe = 4'b0000;

		// --- c: busy for ever --------------------------------------------
		write_enable(2); program(2, 8'h02, 32'h10, 3, 1, 32'h00, 1);
		wait_ready(2, 8'h05, busy_bytes);
		if (busy_bytes != 20) begin $display("FAIL c busy bytes %0d", busy_bytes); failures = failures + 1; end
		write_enable(2);
		read_status(2, 8'h05, r0); expect_byte(r0, 8'h01, "c stays busy, write enable ignored");

		if (failures == 0) $display("DONE");
		$finish;
	end
endmodule
