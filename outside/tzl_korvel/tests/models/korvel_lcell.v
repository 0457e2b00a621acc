// Simulation model of the Korvel logic cell (see tzl_korvel.h for the
// table, mode and register rules).
`timescale 1 ps / 1 ps
module korvel_lcell (clk_in, lut_a, lut_b, lut_c, lut_d, async_clear, async_load, sync_clear, sync_load,
                     clock_enable, carry_in, operation_in, cascade_in, comb_out, reg_out, carry_out);
	parameter operation_mode = "NORMAL";
	parameter synch_mode = "OFF";
	parameter sum_lutc_input = "DATAC";
	parameter truth_table = "FFFF";
	input clk_in, lut_a, lut_b, lut_c, lut_d, async_clear, async_load, sync_clear, sync_load;
	input clock_enable, carry_in, operation_in, cascade_in;
	output comb_out, reg_out, carry_out;

	function [3:0] digit;
		input [7:0] ch;
		digit = (ch >= "0" && ch <= "9") ? ch - "0" : (ch >= "a" && ch <= "f") ? ch - "a" + 10 : ch - "A" + 10;
	endfunction
	function [15:0] table_of;
		input [31:0] text;
		table_of = {digit(text[31:24]), digit(text[23:16]), digit(text[15:8]), digit(text[7:0])};
	endfunction

	localparam [15:0] TABLE = table_of(truth_table);
	localparam ARITH = operation_mode == "ARITHMETIC" || operation_mode == "arithmetic";
	localparam SYNC = synch_mode == "ON" || synch_mode == "on";
	localparam CIN = sum_lutc_input == "CIN" || sum_lutc_input == "cin";

	// A table entry chosen through a tree of selections, so that an unknown
	// input the entries do not depend on leaves the result known.
	function pick8;
		input [7:0] t;
		input c, b, a;
		reg [3:0] by_a;
		reg [1:0] by_b;
		begin
			by_a = a ? {t[7], t[5], t[3], t[1]} : {t[6], t[4], t[2], t[0]};
			by_b = b ? {by_a[3], by_a[1]} : {by_a[2], by_a[0]};
			pick8 = c ? by_b[1] : by_b[0];
		end
	endfunction

	wire a = lut_a ^ operation_in;
	wire c = CIN ? carry_in : lut_c;
	wire normal = lut_d ? pick8(TABLE[15:8], c, lut_b, a) : pick8(TABLE[7:0], c, lut_b, a);
	assign comb_out = ARITH ? pick8(TABLE[15:8], c, lut_b, a) : normal;
	assign carry_out = ARITH ? pick8(TABLE[7:0], c, lut_b, a) : 1'b0;

	reg state;
	initial state = 1'b0;
	always @(posedge clk_in or posedge async_clear or posedge async_load)
		if (async_clear) state <= 1'b0;
		else if (async_load) state <= lut_c;
		else if (clock_enable) begin
			if (SYNC && sync_clear) state <= 1'b0;
			else if (SYNC && sync_load) state <= lut_c;
			else state <= comb_out;
		end
	assign reg_out = state;
endmodule
