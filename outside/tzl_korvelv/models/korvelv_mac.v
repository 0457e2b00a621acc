// Simulation model of the Korvel V DSP block (rules in tzl_korvelv.h).
`timescale 1 ps / 1 ps
module korvelv_mac (clk, ena, aclr, complex, ax, ay, bx, by, chainin, resulta, chainout);
	parameter ax_width = 18;
	parameter ay_width = 18;
	parameter ay_use_scan_in = "false";
	parameter bx_width = 18;
	parameter by_width = 18;
	parameter by_use_scan_in = "false";
	parameter result_a_width = 64;
	parameter operation_mode = "m36x36_dynamic";
	parameter chain_position = 0;
	parameter ax_clock = "0";
	parameter ay_clock = "0";
	parameter bx_clock = "0";
	parameter by_clock = "0";
	parameter complex_clock = "0";
	parameter output_clock = "0";
	parameter ax_signed = "false";
	parameter ay_signed = "false";
	parameter bx_signed = "false";
	parameter by_signed = "false";
	input clk, ena, aclr, complex;
	input [ax_width-1:0] ax;
	input [ay_width-1:0] ay;
	input [bx_width-1:0] bx;
	input [by_width-1:0] by;
	input [63:0] chainin;
	output [result_a_width-1:0] resulta;
	output [63:0] chainout;

	localparam AX_SIGNED = ax_signed == "true" || ax_signed == "TRUE";
	localparam AY_SIGNED = ay_signed == "true" || ay_signed == "TRUE";
	localparam BX_SIGNED = bx_signed == "true" || bx_signed == "TRUE";
	localparam BY_SIGNED = by_signed == "true" || by_signed == "TRUE";
	localparam UPPER = chain_position == 1;

	reg [ax_width-1:0] ax_reg;
	reg [ay_width-1:0] ay_reg;
	reg [bx_width-1:0] bx_reg;
	reg [by_width-1:0] by_reg;
	reg complex_reg;
	reg [result_a_width-1:0] result_reg;
	initial begin
		ax_reg = 0;
		ay_reg = 0;
		bx_reg = 0;
		by_reg = 0;
		complex_reg = 1'b0;
		result_reg = 0;
	end

	// Operand signedness: in the wide product ax is the low, unsigned half;
	// ay and by are the low half on block 0.
	wire ax_is_signed = AX_SIGNED && complex_reg;
	wire ay_is_signed = AY_SIGNED && (complex_reg || UPPER);
	wire by_is_signed = BY_SIGNED && (complex_reg || UPPER);
	wire signed [95:0] ax_v = {{(96-ax_width){ax_is_signed & ax_reg[ax_width-1]}}, ax_reg};
	wire signed [95:0] ay_v = {{(96-ay_width){ay_is_signed & ay_reg[ay_width-1]}}, ay_reg};
	wire signed [95:0] bx_v = {{(96-bx_width){BX_SIGNED & bx_reg[bx_width-1]}}, bx_reg};
	wire signed [95:0] by_v = {{(96-by_width){by_is_signed & by_reg[by_width-1]}}, by_reg};
	wire signed [95:0] chain_v = {{32{chainin[63]}}, chainin};
	wire signed [95:0] low = ax_v * ay_v;
	wire signed [95:0] high = bx_v * by_v;
	wire signed [95:0] wide = low + (high <<< 18) + (UPPER ? chain_v : 96'sd0);
	wire signed [95:0] sum = !complex_reg ? wide : UPPER ? high - low : low + high;
	wire signed [95:0] shifted = wide >>> 18;
	assign chainout = complex_reg ? 64'd0 : shifted[63:0];
	assign resulta = result_reg;

	always @(posedge clk or posedge aclr)
		if (aclr) begin
			ax_reg <= 0;
			ay_reg <= 0;
			bx_reg <= 0;
			by_reg <= 0;
			complex_reg <= 1'b0;
			result_reg <= 0;
		end else if (ena) begin
			ax_reg <= ax;
			ay_reg <= ay;
			bx_reg <= bx;
			by_reg <= by;
			complex_reg <= complex;
			result_reg <= sum[result_a_width-1:0];
		end
endmodule
