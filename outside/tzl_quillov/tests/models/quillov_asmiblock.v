// Port-only model of the active-serial block cell: the pins it stands for
// are outside the simulated design.
`timescale 1 ns / 1 ps
module quillov_asmiblock (dclkin, scein, oe, datain, dataoe, dataout);
	input dclkin, oe;
	input scein;
	input [3:0] datain, dataoe;
	output [3:0] dataout;
endmodule
