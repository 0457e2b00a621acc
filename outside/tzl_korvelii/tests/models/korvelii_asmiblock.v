// Port-only model of the active-serial block cell: the pins it stands for
// are outside the simulated design.
`timescale 1 ns / 1 ps
module korvelii_asmiblock (dclkin, scein, oe, sdoin, data0out);
	input dclkin, scein, oe, sdoin;
	output data0out;
endmodule
