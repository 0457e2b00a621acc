// Simulation model of the Gray-code counter (see tzl_mrv_graycounter.h).
`timescale 1 ns / 1 ps
module mrv_graycounter (clock, cnt_en, aclr, sclr, q);
	parameter width = 2;
	input clock, cnt_en, aclr, sclr;
	output [width-1:0] q;

	// The Gray code is held in a register of its own and changes as one
	// word: decoded from the binary count, its bits could pass through
	// other codes within a time step and glitch the decodes of a circuit.
	reg [width-1:0] n, gray;
	wire [width-1:0] next = sclr ? {width{1'b0}} : n + 1'b1;
	initial begin n = {width{1'b0}}; gray = {width{1'b0}}; end
	assign q = gray;

	always @(posedge clock or posedge aclr)
		if (aclr) begin
			n <= {width{1'b0}};
			gray <= {width{1'b0}};
		end else if (cnt_en) begin
			n <= next;
			gray <= next ^ (next >> 1);
		end
endmodule
