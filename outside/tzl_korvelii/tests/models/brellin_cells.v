// Simulation models of the Brellin cells (see tzl_korvelii.h for the
// table, adder and register rules).
`timescale 1 ps / 1 ps
module brellin_lcell_comb (lut_a, lut_b, lut_c, lut_d, lut_e, lut_f, lut_g, carry_in, share_in,
                           comb_out, sum_out, carry_out, share_out);
	parameter [63:0] truth_table = 64'h0;
	parameter shared_arith = "OFF";
	parameter extended_lut = "OFF";
	input lut_a, lut_b, lut_c, lut_d, lut_e, lut_f, lut_g, carry_in, share_in;
	output comb_out, sum_out, carry_out, share_out;

	localparam SHARED = shared_arith == "ON" || shared_arith == "on";

	wire [3:0] index4 = {lut_d, lut_c, lut_b, lut_a};
	wire [3:0] index4f = {lut_f, lut_c, lut_b, lut_a};
	wire [5:0] index6 = {lut_f, lut_e, lut_d, lut_c, lut_b, lut_a};
	wire first = truth_table[index4];
	wire second = SHARED ? share_in : ~truth_table[32 + index4f];
	assign comb_out = truth_table[index6];
	assign sum_out = first ^ second ^ carry_in;
	assign carry_out = (first & second) | (carry_in & (first | second));
	assign share_out = SHARED ? truth_table[32 + index4] : 1'b0;
endmodule

module brellin_lcell_ff (data_in, clk_in, async_clear, async_load, sync_clear, sync_load, clock_enable,
                         load_data, reg_out);
	parameter power_up = "LOW";
	parameter x_on_violation = "ON";
	input data_in, clk_in, async_clear, async_load, sync_clear, sync_load, clock_enable, load_data;
	output reg_out;

	reg state;
	initial state = 1'b0;
	always @(posedge clk_in or posedge async_clear or posedge async_load)
		if (async_clear) state <= 1'b0;
		else if (async_load) state <= load_data;
		else if (clock_enable) begin
			if (sync_clear) state <= 1'b0;
			else if (sync_load) state <= load_data;
			else state <= data_in;
		end
	assign reg_out = state;
endmodule
