// Simulation model of the Gray-code counter (see tzl_mrv_graycounter.h).
`timescale 1 ns / 1 ps
module mrv_graycounter (clock, cnt_en, aclr, sclr, q);
	parameter width = 2;
	input clock, cnt_en, aclr, sclr;
	output [width-1:0] q;

	reg [width-1:0] n;
	initial n = {width{1'b0}};
	assign q = n ^ (n >> 1);

	always @(posedge clock or posedge aclr)
		if (aclr)
			n <= {width{1'b0}};
		else if (cnt_en)
			n <= sclr ? {width{1'b0}} : n + 1'b1;
endmodule
