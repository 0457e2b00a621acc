// Simulation model of the library latch: Q follows D while ENA is 1.
module latch (D, ENA, Q);
	input D, ENA;
	output reg Q;
	initial Q = 1'b0;
	always @(D or ENA)
		if (ENA)
			Q = D;
endmodule
