// Behavioural serial NOR flash for simulations of the serial-flash
// interface: the instructions that interface sends, on one, two or four
// data lines, at pin level (SPI mode 0: din sampled at the rising edge of
// sclk, dout changed OUTPUT_DELAY after the falling edge). din[0] is the
// serial input of one-line transfers and dout[1] the serial output; dual
// transfers use lines 1:0 and quad transfers 3:0, most significant bits
// first. Lines that carry nothing read 1.
//
// Instructions (each only on a part that has it, otherwise ignored):
//   06 / 04 write enable / disable; 05 status (repeats); 70 flag status
//   (bit 7 ready, bit 0 4-byte mode; repeats); 01 write status; AB silicon
//   id after three dummy bytes; 9F the four identification bytes, then 00;
//   03 read; 0B fast read; BB dual and EB quad fast read (address and data
//   on two or four lines); 02 page program; D2 dual and 12 quad program
//   (address and data on two or four lines); D8 sector erase; C4 die
//   erase; C7 bulk erase; B7 / E9 enter / exit 4-byte addressing; 85 / 81
//   read / write the volatile configuration register; B5 the non-volatile
//   configuration register, low byte first.
//
// Addresses take three bytes, four in 4-byte mode; bits above ADDR_BITS
// are dropped. A read runs on through the memory but wraps at the end of
// its die (DIE_BITS; 0: one die), so a read across the die boundary
// starts over at the start of the die it began in.
//
// Status register: bit 0 busy, bit 1 the write-enable latch, bits 2, 3, 4
// and 6 the block-protect bits BP0 to BP3 (PROTECT_BITS of them), bit 5
// the top-or-bottom bit (HAS_TB), bit 7 plain storage. Program, erase,
// write status, write volatile configuration and the 4-byte mode
// instructions need the latch and clear it; they take effect when the chip
// select rises after whole bytes. After a program, erase or register write
// the part is busy for BUSY_POLLS status or flag-status bytes (-1: for
// ever); while busy every instruction but the two status reads is ignored.
//
// Block protection: level L = BP3..BP0. L = 0 protects nothing, L >=
// PROTECT_ADDR_BITS everything, otherwise the top 2**ADDR_BITS >>
// (PROTECT_ADDR_BITS - L) bytes, or the bottom ones while the TB bit is
// set. Programming only clears bits and leaves protected bytes alone; an
// erase that reaches a protected byte, and a bulk or die erase while L is
// not 0, do nothing.
//
// Dummy clocks of a fast read: the upper nibble of the volatile
// configuration register when it is 1 to 14 (parts with the register),
// otherwise DUMMY_FAST, DUMMY_DUAL or DUMMY_QUAD. At power-up the register
// is {NV_CONFIG[7:4], 4'hB}.
//
// The memory is sparse: SLOTS pages are kept, the rest reads 0xFF. Tests
// look at it with peek and preload it with poke. With LOG set, each chip
// select period prints one line: NAME, "cs", its number and a colon, the
// bytes received, "|", the bytes sent (whole bytes, in hexadecimal).
//
// Bus fights: the part drives its output lines (line 1 of a one-line
// answer, 1:0 of a dual and 3:0 of a quad one) from the falling edge that
// starts the answer until the chip select rises. oe tells which lines the
// host drives (1; an open input drives nothing). A line driven from both
// sides at an edge of sclk counts in fights and, with FIGHT_FAILS set, is
// reported once a chip-select period on a line starting "FAIL".
`timescale 1 ns / 1 ps
module serial_flash_model (sclk, ncs, din, dout, oe);
	parameter NAME = "flash";
	parameter ADDR_BITS = 24;
	parameter DIE_BITS = 0;
	parameter SECTOR_BITS = 16;
	parameter PAGE_BITS = 8;
	parameter PROTECT_BITS = 3;
	parameter PROTECT_ADDR_BITS = 4;
	parameter HAS_TB = 0;
	parameter HAS_FAST_READ = 1;
	parameter HAS_MULTI = 0;
	parameter HAS_RSID = 1;
	parameter HAS_RDID = 1;
	parameter HAS_4BYTE = 0;
	parameter HAS_DIE_ERASE = 0;
	parameter HAS_BULK_ERASE = 1;
	parameter HAS_FLAG_STATUS = 0;
	parameter [7:0] SILICON_ID = 8'h12;
	parameter [31:0] IDENT = 32'h20BA1810;
	parameter [15:0] NV_CONFIG = 16'hFFFF;
	parameter [7:0] STATUS = 8'h00;
	parameter BUSY_POLLS = 2;
	parameter DUMMY_FAST = 8;
	parameter DUMMY_DUAL = 8;
	parameter DUMMY_QUAD = 10;
	parameter OUTPUT_DELAY = 1;
	parameter LOG = 1;
	parameter SLOTS = 64;
	parameter FIGHT_FAILS = 1;

	input sclk, ncs;
	input [3:0] din;
	output reg [3:0] dout;
	input [3:0] oe;

	localparam PAGE = 1 << PAGE_BITS;
	localparam [31:0] CAPACITY_MASK = (ADDR_BITS >= 32) ? 32'hFFFFFFFF : ((32'h1 << ADDR_BITS) - 1);
	localparam [31:0] DIE_MASK = (DIE_BITS == 0) ? CAPACITY_MASK : ((32'h1 << DIE_BITS) - 1);
	localparam [7:0] WRITABLE = 8'h8C | ((PROTECT_BITS >= 3) ? 8'h10 : 8'h00) | ((PROTECT_BITS >= 4) ? 8'h40 : 8'h00) |
		(HAS_TB ? 8'h20 : 8'h00);
	localparam LOG_BYTES = 16;

	// phases of a chip-select period
	localparam OPCODE = 0, ADDRESS = 1, DUMMY = 2, OUTPUT = 3, DATA = 4, DONE = 5, IGNORE = 6;
	// what an output phase sends
	localparam O_STATUS = 0, O_FLAG = 1, O_IDENT = 2, O_SID = 3, O_MEMORY = 4, O_VCR = 5, O_NVCR = 6;

	reg [7:0] memory [0:SLOTS * PAGE - 1];
	reg [31:0] page_tag [0:SLOTS - 1];
	reg page_used [0:SLOTS - 1];

	reg [7:0] status_bits;  // bits 7:2 as stored
	reg wel, four_byte;
	reg [7:0] vcr;
	integer busy_left;

	// the chip-select period
	integer phase, in_lines, out_lines, bits_in, address_left, dummy_left, out_left, out_kind, out_index;
	integer data_bytes, after_address;
	reg [7:0] opcode, shift_in, shift_out, out_byte, data_byte;
	reg [31:0] address, read_address;
	reg [7:0] page_data [0:PAGE - 1];
	reg page_valid [0:PAGE - 1];
	integer page_offset;

	// the log
	integer cs_count, log_in_count, log_out_count;
	reg [7:0] log_in [0:LOG_BYTES - 1];
	reg [7:0] log_out [0:LOG_BYTES - 1];

	integer i;

	// the lines driven by this part and by the host
	reg [3:0] drives;
	wire [3:0] host_drives = {oe[3] === 1'b1, oe[2] === 1'b1, oe[1] === 1'b1, oe[0] === 1'b1};
	integer fights, period_fights;

	initial begin
		drives = 4'h0;
		fights = 0;
		period_fights = 0;
		for (i = 0; i < SLOTS; i = i + 1)
			page_used[i] = 1'b0;
		status_bits = STATUS & WRITABLE;
		wel = 1'b0;
		four_byte = 1'b0;
		vcr = {NV_CONFIG[7:4], 4'hB};
		busy_left = 0;
		cs_count = 0;
		phase = IGNORE;
		dout = 4'hF;
	end

	// --- memory ---------------------------------------------------------

	function integer slot_of(input [31:0] a);
		integer s;
		begin
			slot_of = -1;
			for (s = 0; s < SLOTS; s = s + 1)
				if (page_used[s] && page_tag[s] == (a >> PAGE_BITS))
					slot_of = s;
		end
	endfunction

	function [7:0] peek(input [31:0] a);
		integer s;
		begin
			s = slot_of(a & CAPACITY_MASK);
			peek = s < 0 ? 8'hFF : memory[s * PAGE + (a & (PAGE - 1))];
		end
	endfunction

	// The slot of a's page, taken (and erased) when the page has none.
	task take_slot(input [31:0] a, output integer s);
		integer k, j;
		begin
			s = slot_of(a);
			for (k = 0; k < SLOTS && s < 0; k = k + 1)
				if (!page_used[k]) begin
					s = k;
					page_used[k] = 1'b1;
					page_tag[k] = a >> PAGE_BITS;
					for (j = 0; j < PAGE; j = j + 1)
						memory[k * PAGE + j] = 8'hFF;
				end
			if (s < 0)
				$display("%0s: FAIL no free page for address %h", NAME, a);
		end
	endtask

	// Preloads a byte, whatever the rules.
	task poke(input [31:0] a, input [7:0] value);
		integer s;
		begin
			take_slot(a & CAPACITY_MASK, s);
			if (s >= 0)
				memory[s * PAGE + (a & (PAGE - 1))] = value;
		end
	endtask

	function [3:0] protect_level(input [7:0] st);
		begin
			protect_level = {PROTECT_BITS >= 4 ? st[6] : 1'b0, PROTECT_BITS >= 3 ? st[4] : 1'b0, st[3], st[2]};
		end
	endfunction

	function is_protected(input [31:0] a);
		integer level, region_bits;
		reg [31:0] region;
		begin
			level = protect_level(status_bits);
			region_bits = ADDR_BITS - (PROTECT_ADDR_BITS - level);
			region = (32'h1 << region_bits) - 1;
			if (level == 0)
				is_protected = 1'b0;
			else if (level >= PROTECT_ADDR_BITS)
				is_protected = 1'b1;
			else if (HAS_TB && status_bits[5])
				is_protected = (a & CAPACITY_MASK) <= region;
			else
				is_protected = (a & CAPACITY_MASK) >= (CAPACITY_MASK - region);
		end
	endfunction

	task program_byte(input [31:0] a, input [7:0] value);
		integer s;
		begin
			if (!is_protected(a)) begin
				take_slot(a & CAPACITY_MASK, s);
				if (s >= 0)
					memory[s * PAGE + (a & (PAGE - 1))] = memory[s * PAGE + (a & (PAGE - 1))] & value;
			end
		end
	endtask

	// Erases [first, first + mask] (mask: size - 1) unless a byte of it is
	// protected; true when it erased.
	function erase_range(input [31:0] first, input [31:0] mask);
		integer s;
		begin
			erase_range = 1'b0;
			if (!is_protected(first) && !is_protected(first | mask)) begin
				for (s = 0; s < SLOTS; s = s + 1)
					if (page_used[s] && ((page_tag[s] << PAGE_BITS) & ~mask) == first)
						page_used[s] = 1'b0;
				erase_range = 1'b1;
			end
		end
	endfunction

	function [31:0] next_read_address(input [31:0] a);
		begin
			next_read_address = ((a & ~DIE_MASK) | ((a + 1) & DIE_MASK)) & CAPACITY_MASK;
		end
	endfunction

	// --- registers ------------------------------------------------------

	function busy(input dummy);
		begin
			busy = busy_left != 0;
		end
	endfunction

	task start_busy;
		begin
			busy_left = BUSY_POLLS;
		end
	endtask

	// A status or flag-status byte as it starts to leave; the poll counts
	// once the whole byte has left.
	task poll(input flag, output [7:0] value);
		begin
			if (flag)
				value = {!busy(0), 6'b0, four_byte};
			else
				value = {status_bits[7:2], wel, busy(0)};
		end
	endtask

	function integer dummy_clocks(input [7:0] op);
		begin
			if (HAS_MULTI && vcr[7:4] != 4'h0 && vcr[7:4] != 4'hF)
				dummy_clocks = vcr[7:4];
			else if (op == 8'hEB)
				dummy_clocks = DUMMY_QUAD;
			else if (op == 8'hBB)
				dummy_clocks = DUMMY_DUAL;
			else
				dummy_clocks = DUMMY_FAST;
		end
	endfunction

	// --- the serial protocol --------------------------------------------

	// After the opcode: what the instruction takes in and sends out.
	task start_instruction;
		begin
			after_address = DONE;
			address_left = four_byte ? 4 : 3;
			address = 32'h0;
			dummy_left = 0;
			out_lines = 1;
			phase = IGNORE;
			if (busy(0) && opcode != 8'h05 && opcode != 8'h70)
				phase = IGNORE;
			else
				case (opcode)
					8'h06, 8'h04: phase = DONE;
					8'h05: begin phase = OUTPUT; out_kind = O_STATUS; end
					8'h70: if (HAS_FLAG_STATUS) begin phase = OUTPUT; out_kind = O_FLAG; end
					8'h01: phase = DATA;
					8'h9F: if (HAS_RDID) begin phase = OUTPUT; out_kind = O_IDENT; end
					8'hAB: if (HAS_RSID) begin
						phase = ADDRESS; address_left = 3; after_address = OUTPUT; out_kind = O_SID;
					end
					8'h03: begin phase = ADDRESS; after_address = OUTPUT; out_kind = O_MEMORY; end
					8'h0B: if (HAS_FAST_READ) begin
						phase = ADDRESS; after_address = DUMMY; out_kind = O_MEMORY;
					end
					8'hBB: if (HAS_MULTI) begin
						phase = ADDRESS; in_lines = 2; out_lines = 2; after_address = DUMMY; out_kind = O_MEMORY;
					end
					8'hEB: if (HAS_MULTI) begin
						phase = ADDRESS; in_lines = 4; out_lines = 4; after_address = DUMMY; out_kind = O_MEMORY;
					end
					8'h02: begin phase = ADDRESS; after_address = DATA; end
					8'hD2: if (HAS_MULTI) begin phase = ADDRESS; in_lines = 2; after_address = DATA; end
					8'h12: if (HAS_MULTI) begin phase = ADDRESS; in_lines = 4; after_address = DATA; end
					8'hD8: phase = ADDRESS;
					8'hC4: if (HAS_DIE_ERASE) phase = ADDRESS;
					8'hC7: if (HAS_BULK_ERASE) phase = DONE;
					8'hB7, 8'hE9: if (HAS_4BYTE) phase = DONE;
					8'h85: if (HAS_MULTI) begin phase = OUTPUT; out_kind = O_VCR; end
					8'h81: if (HAS_MULTI) phase = DATA;
					8'hB5: if (HAS_MULTI) begin phase = OUTPUT; out_kind = O_NVCR; end
					default: phase = IGNORE;
				endcase
			if (phase == DUMMY || after_address == DUMMY)
				dummy_left = dummy_clocks(opcode);
		end
	endtask

	task byte_in(input [7:0] b);
		begin
			if (log_in_count < LOG_BYTES)
				log_in[log_in_count] = b;
			log_in_count = log_in_count + 1;
			case (phase)
				OPCODE: begin
					opcode = b;
					start_instruction;
				end
				ADDRESS: begin
					address = {address[23:0], b};
					address_left = address_left - 1;
					if (address_left == 0) begin
						address = address & CAPACITY_MASK;
						read_address = address;
						page_offset = address & (PAGE - 1);
						phase = after_address;
						if (phase == DUMMY && dummy_left == 0)
							phase = OUTPUT;
					end
				end
				DATA: begin
					if (data_bytes == 0)
						data_byte = b;
					page_data[page_offset] = b;
					page_valid[page_offset] = 1'b1;
					page_offset = (page_offset + 1) % PAGE;
					data_bytes = data_bytes + 1;
				end
				default: ;
			endcase
		end
	endtask

	function [7:0] next_out(input dummy);
		reg [7:0] value;
		begin
			case (out_kind)
				O_IDENT: value = out_index < 4 ? IDENT >> (8 * (3 - out_index)) : 8'h00;
				O_SID: value = SILICON_ID;
				O_VCR: value = vcr;
				O_NVCR: value = out_index[0] ? NV_CONFIG[15:8] : NV_CONFIG[7:0];
				default: value = peek(read_address);
			endcase
			next_out = value;
		end
	endfunction

	// The whole instruction, at the rising chip select.
	task execute;
		integer k;
		reg done;
		begin
			case (opcode)
				8'h06: wel = 1'b1;
				8'h04: wel = 1'b0;
				8'h01: if (wel && data_bytes > 0) begin
					status_bits = (status_bits & ~WRITABLE) | (data_byte & WRITABLE);
					wel = 1'b0;
					start_busy;
				end
				8'h81: if (wel && data_bytes > 0) begin
					vcr = data_byte;
					wel = 1'b0;
					start_busy;
				end
				8'h02, 8'hD2, 8'h12: if (wel && phase == DATA) begin
					for (k = 0; k < PAGE; k = k + 1)
						if (page_valid[k])
							program_byte((address & ~(PAGE - 1)) | k, page_data[k]);
					wel = 1'b0;
					start_busy;
				end
				8'hD8: if (wel) begin
					done = erase_range(address & ~((32'h1 << SECTOR_BITS) - 1), (32'h1 << SECTOR_BITS) - 1);
					wel = 1'b0;
					if (done)
						start_busy;
				end
				8'hC4: if (wel) begin
					wel = 1'b0;
					if (protect_level(status_bits) == 0) begin
						done = erase_range(address & ~DIE_MASK, DIE_MASK);
						start_busy;
					end
				end
				8'hC7: if (wel) begin
					wel = 1'b0;
					if (protect_level(status_bits) == 0) begin
						done = erase_range(32'h0, CAPACITY_MASK);
						start_busy;
					end
				end
				8'hB7, 8'hE9: if (wel) begin
					four_byte = opcode == 8'hB7;
					wel = 1'b0;
				end
				default: ;
			endcase
		end
	endtask

	always @(negedge ncs) begin
		cs_count = cs_count + 1;
		phase = OPCODE;
		in_lines = 1;
		out_lines = 1;
		bits_in = 0;
		out_left = 0;
		out_index = 0;
		data_bytes = 0;
		page_offset = 0;
		log_in_count = 0;
		log_out_count = 0;
		period_fights = 0;
		for (i = 0; i < PAGE; i = i + 1)
			page_valid[i] = 1'b0;
	end

	always @(posedge ncs) if (cs_count > 0) begin
		if ((phase == DONE || phase == DATA) && bits_in == 0)
			execute;
		if (LOG) begin
			$write("%0s cs %0d:", NAME, cs_count);
			for (i = 0; i < log_in_count && i < LOG_BYTES; i = i + 1)
				$write(" %h", log_in[i]);
			$write(" |");
			for (i = 0; i < log_out_count && i < LOG_BYTES; i = i + 1)
				$write(" %h", log_out[i]);
			if (log_in_count > LOG_BYTES || log_out_count > LOG_BYTES)
				$write(" (%0d in, %0d out)", log_in_count, log_out_count);
			$write("\n");
		end
		phase = IGNORE;
		dout <= #(OUTPUT_DELAY) 4'hF;
		drives <= #(OUTPUT_DELAY) 4'h0;
	end

	// Both sides as they stand at the edge, before what it changes.
	always @(posedge sclk or negedge sclk)
		if (ncs === 1'b0 && (drives & host_drives) != 4'h0) begin
			if (FIGHT_FAILS && period_fights == 0)
				$display("FAIL %0s cs %0d: lines %b driven from both sides at %0t", NAME, cs_count,
					drives & host_drives, $time);
			fights = fights + 1;
			period_fights = period_fights + 1;
		end

	always @(posedge sclk)
		if (!ncs)
			case (phase)
				OPCODE, ADDRESS, DATA, DONE: begin
					case (in_lines)
						4: shift_in = {shift_in[3:0], din[3:0]};
						2: shift_in = {shift_in[5:0], din[1:0]};
						default: shift_in = {shift_in[6:0], din[0]};
					endcase
					bits_in = bits_in + in_lines;
					if (bits_in == 8) begin
						bits_in = 0;
						byte_in(shift_in);
					end
				end
				DUMMY: begin
					dummy_left = dummy_left - 1;
					if (dummy_left == 0)
						phase = OUTPUT;
				end
				default: ;
			endcase

	always @(negedge sclk)
		if (!ncs && phase == OUTPUT) begin
			if (out_left == 0) begin
				case (out_kind)
					O_STATUS: poll(1'b0, shift_out);
					O_FLAG: poll(1'b1, shift_out);
					default: shift_out = next_out(0);
				endcase
				if (out_kind == O_MEMORY)
					read_address = next_read_address(read_address);
				out_index = out_index + 1;
				out_left = 8;
				out_byte = shift_out;
			end
			case (out_lines)
				4: begin dout <= #(OUTPUT_DELAY) shift_out[7:4]; drives <= #(OUTPUT_DELAY) 4'b1111; end
				2: begin dout <= #(OUTPUT_DELAY) {2'b11, shift_out[7:6]}; drives <= #(OUTPUT_DELAY) 4'b0011; end
				default: begin dout <= #(OUTPUT_DELAY) {2'b11, shift_out[7], 1'b1}; drives <= #(OUTPUT_DELAY) 4'b0010; end
			endcase
			shift_out = shift_out << out_lines;
			out_left = out_left - out_lines;
			if (out_left == 0) begin
				// the whole byte has left
				if (log_out_count < LOG_BYTES)
					log_out[log_out_count] = out_byte;
				log_out_count = log_out_count + 1;
				if ((out_kind == O_STATUS || out_kind == O_FLAG) && busy_left > 0)
					busy_left = busy_left - 1;
			end
		end
endmodule
