// Simulation model of the library register that structural netlists
// instantiate: asynchronous clear, preset and load, clock enable, and
// synchronous clear and load.
module dffe (d, clk, ena, clrn, prn, aload, adata, sclr, sload, q);
	input d, clk, ena, clrn, prn, aload, adata, sclr, sload;
	output q;
	reg q;
	initial q = 1'b0;
	always @(posedge clk or negedge clrn or negedge prn or posedge aload)
		if (!clrn)
			q <= 1'b0;
		else if (!prn)
			q <= 1'b1;
		else if (aload)
			q <= adata;
		else if (ena)
			q <= sclr ? 1'b0 : sload ? adata : d;
endmodule
