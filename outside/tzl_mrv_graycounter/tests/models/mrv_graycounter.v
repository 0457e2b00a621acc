// Simulation model of the Gray-code counter (see tzl_mrv_graycounter.h).
`timescale 1 ns / 1 ps
module mrv_graycounter (clock, cnt_en, aclr, sclr, q);
	parameter WIDTH = 2;
	input clock, cnt_en, aclr, sclr;
	output [WIDTH-1:0] q;

	reg [WIDTH-1:0] n;
	initial n = {WIDTH{1'b0}};
	assign q = n ^ (n >> 1);

	always @(posedge clock or posedge aclr)
		if (aclr)
			n <= {WIDTH{1'b0}};
		else if (cnt_en)
			n <= sclr ? {WIDTH{1'b0}} : n + 1'b1;
endmodule
