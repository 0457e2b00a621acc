// Simulation models of the framework's register primitives as they are
// instantiated in structural netlists: dffe, dffea (asynchronous load) and
// dffeas (asynchronous and synchronous load and clear). clrn (active low)
// clears at once and wins over prn (active low), which sets at once, and
// over aload, which loads adata (asdata) at once; on a rising clk edge with
// ena 1 sclr stores 0, else sload stores asdata, else d is stored. The
// register powers up at 0.
`timescale 1 ps / 1 ps
module dffe (d, clk, ena, clrn, prn, q);
	input d, clk, ena, clrn, prn;
	output q;
	reg state;
	initial state = 1'b0;
	always @(posedge clk or negedge clrn or negedge prn)
		if (!clrn) state <= 1'b0;
		else if (!prn) state <= 1'b1;
		else if (ena) state <= d;
	assign q = state;
endmodule

module dffea (d, clk, ena, clrn, prn, aload, adata, q);
	input d, clk, ena, clrn, prn, aload, adata;
	output q;
	reg state;
	initial state = 1'b0;
	always @(posedge clk or negedge clrn or negedge prn or posedge aload)
		if (!clrn) state <= 1'b0;
		else if (!prn) state <= 1'b1;
		else if (aload) state <= adata;
		else if (ena) state <= d;
	assign q = state;
endmodule

module dffeas (d, clk, ena, clrn, prn, aload, asdata, sclr, sload, q);
	input d, clk, ena, clrn, prn, aload, asdata, sclr, sload;
	output q;
	reg state;
	initial state = 1'b0;
	always @(posedge clk or negedge clrn or negedge prn or posedge aload)
		if (!clrn) state <= 1'b0;
		else if (!prn) state <= 1'b1;
		else if (aload) state <= asdata;
		else if (ena) begin
			if (sclr) state <= 1'b0;
			else if (sload) state <= asdata;
			else state <= d;
		end
	assign q = state;
endmodule
