// Simulation models of the Dovra II cells (see tzl_dovraii.h).
// Units: osc_frequency is the oscillator period in picoseconds,
// program_time and erase_time are nanoseconds. A testbench raises bgpbusy
// by setting the model's bgp_hold register (e.g. tb.dut.ufm.bgp_hold = 1).
`timescale 1 ns / 1 ps
module dovraii_ufm (prog, erase, oscena, arclk, arshft, ardin, drclk, drshft, drdin,
                    busy, osc, drdout, bgpbusy);
	parameter address_width = 9;
	parameter init_file = "none";
	parameter osc_frequency = 180000;
	parameter program_time = 1600000;
	parameter erase_time = 500000000;
	parameter [8191:0] mem_init = {8192{1'b1}};
	input prog, erase, oscena, arclk, arshft, ardin, drclk, drshft, drdin;
	output busy, osc, drdout, bgpbusy;

	reg [15:0] mem [0:511];
	reg [8:0] ar;
	reg [15:0] dr;
	reg osc_r, busy_r, bgp_hold;
	integer i;

	initial begin
		for (i = 0; i < 512; i = i + 1)
			mem[i] = mem_init[16 * i +: 16];
		ar = 9'd0;
		dr = 16'hffff;
		osc_r = 1'b0;
		busy_r = 1'b0;
		bgp_hold = 1'b0;
	end

	assign osc = osc_r;
	assign busy = busy_r;
	assign bgpbusy = bgp_hold;
	assign drdout = dr[15];

	always begin
		if (oscena === 1'b1)
			#(osc_frequency / 2000.0) osc_r = (oscena === 1'b1) ? ~osc_r : 1'b0;
		else begin
			osc_r = 1'b0;
			@(oscena);
		end
	end

	always @(posedge arclk)
		if (arshft)
			ar <= {ar[7:0], ardin};
		else
			ar <= ar + 9'd1;

	always @(posedge drclk)
		if (!drshft)
			dr <= mem[ar];
		else
			dr <= {dr[14:0], drdin};

	// Nothing starts while the block is busy or busy on its own: a
	// request then is a fault of the circuit driving the block.
	always @(posedge prog)
		if (busy_r || bgp_hold)
			$display("FAIL program rises while the flash block is busy (busy %b, bgpbusy %b) at %0t", busy_r, bgp_hold, $time);
		else begin
			busy_r = 1'b1;
			#(program_time) mem[ar] = mem[ar] & dr;
			busy_r = 1'b0;
		end

	always @(posedge erase)
		if (busy_r || bgp_hold)
			$display("FAIL erase rises while the flash block is busy (busy %b, bgpbusy %b) at %0t", busy_r, bgp_hold, $time);
		else begin
			busy_r = 1'b1;
			#(erase_time) for (i = 0; i < 256; i = i + 1)
				mem[{ar[8], i[7:0]}] = 16'hffff;
			busy_r = 1'b0;
		end
endmodule

module dovraii_io (datain, oe, padio, combout);
	parameter operation_mode = "bidir";
	parameter open_drain_output = "false";
	input datain, oe;
	inout padio;
	output combout;

	localparam OPEN_DRAIN = open_drain_output == "true" || open_drain_output == "TRUE";
	assign padio = !oe ? 1'bz : OPEN_DRAIN ? (datain ? 1'bz : 1'b0) : datain;
	assign combout = padio;
endmodule
