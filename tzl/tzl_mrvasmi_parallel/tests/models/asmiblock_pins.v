// Active-serial block cells for the write bench's runs with the block in
// use: each cell stands for the pins, which the bench (module tb) carries
// to the flash model as it does the module's own asmi_ ports: the serial
// clock, the chip select, the data to the flash and the lines' output
// enables go to tb's asmi_dclk, asmi_scein, asmi_sdoin and asmi_dataoe,
// and the data from the flash comes from tb's asmi_dataout.
`timescale 1 ns / 1 ps
module asmi_one_line_pins (dclkin, scein, sdoin, data0out);
	input dclkin, scein, sdoin;
	output data0out;
	always @* begin tb.asmi_dclk = dclkin; tb.asmi_scein = scein; tb.asmi_sdoin = sdoin; tb.asmi_dataoe = 1'b1; end
	assign data0out = tb.asmi_dataout;
endmodule

module asmi_four_line_pins (dclkin, scein, datain, dataoe, dataout);
	parameter SELECTS = 1;
	input dclkin;
	input [SELECTS-1:0] scein;
	input [3:0] datain, dataoe;
	output [3:0] dataout;
	always @* begin tb.asmi_dclk = dclkin; tb.asmi_scein = scein; tb.asmi_sdoin = datain; tb.asmi_dataoe = dataoe; end
	assign dataout = tb.asmi_dataout;
endmodule

module pendra_asmiblock (dclkin, scein, oe, sdoin, data0out);
	input dclkin, scein, oe, sdoin;
	output data0out;
	asmi_one_line_pins pins (dclkin, scein, sdoin, data0out);
endmodule

module pendraii_asmiblock (dclkin, scein, oe, sdoin, data0out);
	input dclkin, scein, oe, sdoin;
	output data0out;
	asmi_one_line_pins pins (dclkin, scein, sdoin, data0out);
endmodule

module korvelii_asmiblock (dclkin, scein, oe, sdoin, data0out);
	input dclkin, scein, oe, sdoin;
	output data0out;
	asmi_one_line_pins pins (dclkin, scein, sdoin, data0out);
endmodule

module korvelv_asmiblock (dclkin, scein, oe, datain, dataoe, dataout);
	input dclkin, oe, scein;
	input [3:0] datain, dataoe;
	output [3:0] dataout;
	asmi_four_line_pins pins (dclkin, scein, datain, dataoe, dataout);
endmodule

module quillov_asmiblock (dclkin, scein, oe, datain, dataoe, dataout);
	input dclkin, oe, scein;
	input [3:0] datain, dataoe;
	output [3:0] dataout;
	asmi_four_line_pins pins (dclkin, scein, datain, dataoe, dataout);
endmodule

module semblor_asmiblock (dclkin, scein, oe, datain, dataoe, dataout);
	input dclkin, oe;
	input [2:0] scein;
	input [3:0] datain, dataoe;
	output [3:0] dataout;
	asmi_four_line_pins #(.SELECTS(3)) pins (dclkin, scein, datain, dataoe, dataout);
endmodule
