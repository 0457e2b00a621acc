// Simulation models of the Pendra II cells (see tzl_pendraii.h for the
// table and register rules).
`timescale 1 ps / 1 ps
module pendraii_lcell_comb (lut_a, lut_b, lut_c, lut_d, carry_in, comb_out, carry_out);
	parameter [15:0] truth_table = 16'hFFFF;
	parameter sum_lutc_input = "DATAC";
	input lut_a, lut_b, lut_c, lut_d, carry_in;
	output comb_out, carry_out;

	localparam CIN = sum_lutc_input == "CIN" || sum_lutc_input == "cin";
	wire c = CIN ? carry_in : lut_c;
	assign comb_out = truth_table[{lut_d, c, lut_b, lut_a}];
	assign carry_out = truth_table[{1'b0, c, lut_b, lut_a}];
endmodule

module pendraii_lcell_ff (data_in, clk_in, async_clear, sync_clear, sync_load, clock_enable, sync_data,
                          reg_cascade_in, reg_out);
	parameter power_up = "LOW";
	parameter x_on_violation = "ON";
	parameter register_cascade_mode = "OFF";
	input data_in, clk_in, async_clear, sync_clear, sync_load, clock_enable, sync_data, reg_cascade_in;
	output reg_out;

	reg state;
	initial state = 1'b0;
	always @(posedge clk_in or posedge async_clear)
		if (async_clear) state <= 1'b0;
		else if (clock_enable) begin
			if (sync_clear) state <= 1'b0;
			else if (sync_load) state <= sync_data;
			else state <= data_in;
		end
	assign reg_out = state;
endmodule
