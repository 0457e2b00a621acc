// Simulation models of the strobe-path cells of the Korvel III generation
// (see tzl_korveliii_dqs.h), for benches that need the strobe to move. Use
// instead of the port-only models in models/korveliii_dqs.v.
//   korveliii_ddio_out: datainhi and datainlo are taken at the rising edges
//     of clkhi and clklo; dataout is the high register while muxsel is high,
//     the low one while it is low.
//   korveliii_ddio_oe: one register taking oe at the rising edge of clk.
//   Both: ena gates the clock; areset clears or presets at once and sreset
//   at the clock edge, as async_mode and sync_mode say; power_up "high"
//   starts the registers at 1.
//   korveliii_io_obuf: drives o with i while oe is high.
//   pendraiii_clkctrl: passes the selected clock while ena is high.
`timescale 1 ps / 1 ps

module pendraiii_clkctrl (inclk, clkselect, ena, outclk);
	parameter ena_register_mode = "falling edge";
	input [3:0] inclk;
	input [1:0] clkselect;
	input ena;
	output outclk;
	assign outclk = inclk[clkselect] & ena;
endmodule

module korveliii_ddio_reg (d, clk, ena, areset, sreset, q);
	parameter power_up = "low";
	parameter async_mode = "none";
	parameter sync_mode = "none";
	input d, clk, ena, areset, sreset;
	output reg q;
	localparam ASYNC_VALUE = async_mode == "preset";
	localparam SYNC_VALUE = sync_mode == "preset";
	localparam HAS_ASYNC = async_mode == "clear" || async_mode == "preset";
	localparam HAS_SYNC = sync_mode == "clear" || sync_mode == "preset";
	initial q = power_up == "high";
	always @(posedge clk or posedge areset)
		if (HAS_ASYNC && areset) q <= ASYNC_VALUE;
		else if (clk && ena) q <= HAS_SYNC && sreset ? SYNC_VALUE : d;
endmodule

module korveliii_ddio_out (datainhi, datainlo, clkhi, clklo, muxsel, ena, areset, sreset, dataout);
	parameter power_up = "low";
	parameter async_mode = "none";
	parameter sync_mode = "none";
	parameter use_new_clocking_model = "false";
	input datainhi, datainlo, clkhi, clklo, muxsel, ena, areset, sreset;
	output dataout;
	wire hi, lo;
	korveliii_ddio_reg #(.power_up(power_up), .async_mode(async_mode), .sync_mode(sync_mode))
		high_reg (.d(datainhi), .clk(clkhi), .ena(ena), .areset(areset), .sreset(sreset), .q(hi));
	korveliii_ddio_reg #(.power_up(power_up), .async_mode(async_mode), .sync_mode(sync_mode))
		low_reg (.d(datainlo), .clk(clklo), .ena(ena), .areset(areset), .sreset(sreset), .q(lo));
	assign dataout = muxsel ? hi : lo;
endmodule

module korveliii_ddio_oe (oe, clk, ena, areset, sreset, dataout);
	parameter power_up = "low";
	parameter async_mode = "none";
	parameter sync_mode = "none";
	input oe, clk, ena, areset, sreset;
	output dataout;
	korveliii_ddio_reg #(.power_up(power_up), .async_mode(async_mode), .sync_mode(sync_mode))
		oe_reg (.d(oe), .clk(clk), .ena(ena), .areset(areset), .sreset(sreset), .q(dataout));
endmodule

module korveliii_io_obuf (i, oe, o);
	parameter open_drain_output = "false";
	input i;
	input oe;
	inout o;
	localparam OPEN_DRAIN = open_drain_output == "true";
	assign o = oe === 1'b1 ? (OPEN_DRAIN ? (i ? 1'bz : 1'b0) : i) : 1'bz;
endmodule
