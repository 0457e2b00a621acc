//flat_gen MODE="B" WIDTH=4 data en flag q zero
//VERSION_BEGIN 1.0 tzl_nbl 2017:12:04:11:08:08:PN  VERSION_END
// synthesis VERILOG_INPUT_VERSION VERILOG_2001
// morvane message_off 10463



// Copyright (C) 2026 The FPGA design suite developers
//  This file was written by a netlist generator of the FPGA design suite.
//  You may use it, and the design that it describes, for any lawful purpose,
//  among them synthesis, simulation, and programming of any device.
//  The generator writes what its parameters ask for; it does not check that
//  the result is fit for the purpose you have in mind.
//  The suite developers give no warranty, express or implied, for the
//  generators, for this file or for anything made from it, to the extent
//  that the law in force allows; you use them at your own risk.
//  The suite developers are not liable for any damage, loss or cost that
//  comes from the use of the generators or of their output files.
//  A change made to this file by hand is lost when the file is generated
//  again; change the parameters of the generator instead.


//synthesis_resources = 
//synopsys translate_off
`timescale 1 ps / 1 ps
//synopsys translate_on
module  flat
	( 
	data,
	en,
	flag,
	q,
	zero) /* synthesis synthesis_tessel=1 */;
	input   [3:0]  data;
	input   en;
	output   flag;
	output   [3:0]  q;
	output   [1:0]  zero;
`ifndef MORVANE_RESERVED_ZDR
// synopsys translate_off
`endif
	tri1   en;
`ifndef MORVANE_RESERVED_ZDR
// synopsys translate_on
`endif

	wire  [3:0]  inner;

	assign
		flag = en,
		inner = data,
		q = inner,
		zero = {2{1'b0}};
endmodule //flat
//VALID FILE
