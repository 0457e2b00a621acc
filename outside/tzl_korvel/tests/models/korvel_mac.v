// Simulation models of the Korvel DSP multiply-accumulate atoms (see
// tzl_korvel_mac.h for their registers, product and accumulator).
`timescale 1 ps / 1 ps

// One register of an atom: chosen by a clock selection "0".."3" (bit of
// clk and ena) or "unused" (no register: q follows d), cleared while the
// aclr bit of its clear selection is 1 ("unused": never).
module korvel_mac_reg (d, clk, ena, aclr, q);
	parameter width = 1;
	parameter clock = "unused";
	parameter clear = "unused";
	input [width-1:0] d;
	input [3:0] clk, ena, aclr;
	output [width-1:0] q;

	localparam USED = clock == "0" || clock == "1" || clock == "2" || clock == "3";
	localparam CI = clock == "0" ? 0 : clock == "1" ? 1 : clock == "2" ? 2 : 3;
	localparam CLEARED = clear == "0" || clear == "1" || clear == "2" || clear == "3";
	localparam AI = clear == "0" ? 0 : clear == "1" ? 1 : clear == "2" ? 2 : 3;

	wire c = clk[CI];
	wire e = ena[CI];
	wire r = CLEARED ? aclr[AI] : 1'b0;
	reg [width-1:0] state;
	initial state = {width{1'b0}};
	always @(posedge c or posedge r)
		if (r)
			state <= {width{1'b0}};
		else if (e)
			state <= d;
	assign q = USED ? state : d;
endmodule

module korvel_mac_mult (dataa, datab, signa, signb, scanina, scaninb, sourcea, sourceb, round, saturate, clk, ena,
                        aclr, dataout, scanouta, scanoutb);
	parameter dataa_width = 18;
	parameter datab_width = 18;
	parameter dataa_clock = "unused";
	parameter datab_clock = "unused";
	parameter signa_clock = "unused";
	parameter signb_clock = "unused";
	parameter output_clock = "unused";
	parameter round_clock = "unused";
	parameter saturate_clock = "unused";
	parameter dataa_clear = "unused";
	parameter datab_clear = "unused";
	parameter signa_clear = "unused";
	parameter signb_clear = "unused";
	parameter output_clear = "unused";
	parameter round_clear = "unused";
	parameter saturate_clear = "unused";
	parameter bypass_multiplier = "no";
	input [dataa_width-1:0] dataa, scanina;
	input [datab_width-1:0] datab, scaninb;
	input signa, signb, sourcea, sourceb, round, saturate;
	input [3:0] clk, ena, aclr;
	output [dataa_width+datab_width-1:0] dataout;
	output [dataa_width-1:0] scanouta;
	output [datab_width-1:0] scanoutb;

	localparam P = dataa_width + datab_width;
	wire [dataa_width-1:0] a;
	wire [datab_width-1:0] b;
	wire sa, sb;
	korvel_mac_reg #(dataa_width, dataa_clock, dataa_clear) ra (sourcea ? scanina : dataa, clk, ena, aclr, a);
	korvel_mac_reg #(datab_width, datab_clock, datab_clear) rb (sourceb ? scaninb : datab, clk, ena, aclr, b);
	korvel_mac_reg #(1, signa_clock, signa_clear) rsa (signa, clk, ena, aclr, sa);
	korvel_mac_reg #(1, signb_clock, signb_clear) rsb (signb, clk, ena, aclr, sb);
	assign scanouta = a;
	assign scanoutb = b;

	// Each operand one bit wider, its top bit the sign while it is signed.
	wire signed [dataa_width:0] ax = {sa & a[dataa_width-1], a};
	wire signed [datab_width:0] bx = {sb & b[datab_width-1], b};
	wire signed [P+1:0] full_product = ax * bx;
	wire [P-1:0] product = bypass_multiplier == "yes" ? {a, b} : full_product[P-1:0];
	korvel_mac_reg #(P, output_clock, output_clear) ro (product, clk, ena, aclr, dataout);
endmodule

module korvel_mac_out (dataa, datab, datac, datad, signa, signb, zeroacc, addnsub0, round0, saturate, multabsaturate,
                       clk, ena, aclr, dataout, accoverflow);
	parameter operation_mode = "accumulator";
	parameter multiplier1_direction = "add";
	parameter multiplier3_direction = "add";
	parameter accum_direction = "add";
	parameter dataa_width = 1;
	parameter datab_width = 1;
	parameter datac_width = 1;
	parameter datad_width = 1;
	parameter dataout_width = 52;
	parameter addnsub0_clock = "unused";
	parameter zeroacc_clock = "unused";
	parameter signa_clock = "unused";
	parameter signb_clock = "unused";
	parameter output_clock = "unused";
	parameter output1_clock = "none";
	parameter output2_clock = "none";
	parameter output3_clock = "none";
	parameter output4_clock = "none";
	parameter output5_clock = "none";
	parameter output6_clock = "none";
	parameter output7_clock = "none";
	parameter addnsub0_clear = "unused";
	parameter zeroacc_clear = "unused";
	parameter signa_clear = "unused";
	parameter signb_clear = "unused";
	parameter output_clear = "unused";
	parameter addnsub0_pipeline_clock = "unused";
	parameter zeroacc_pipeline_clock = "unused";
	parameter signa_pipeline_clock = "unused";
	parameter signb_pipeline_clock = "unused";
	parameter addnsub0_pipeline_clear = "unused";
	parameter zeroacc_pipeline_clear = "unused";
	parameter signa_pipeline_clear = "unused";
	parameter signb_pipeline_clear = "unused";
	parameter multiplier01_clock = "unused";
	parameter multiplier01_clear = "unused";
	parameter multiplier23_clock = "unused";
	parameter multiplier23_clear = "unused";
	parameter round0_clock = "unused";
	parameter round0_clear = "unused";
	parameter round0_pipeline_clock = "unused";
	parameter round0_pipeline_clear = "unused";
	parameter saturate_clock = "unused";
	parameter saturate_clear = "unused";
	parameter saturate_pipeline_clock = "unused";
	parameter saturate_pipeline_clear = "unused";
	parameter multabsaturate_clock = "unused";
	parameter multabsaturate_clear = "unused";
	parameter multabsaturate_pipeline_clock = "unused";
	parameter multabsaturate_pipeline_clear = "unused";
	parameter round_mode = "nearest_integer";
	parameter round_width = 15;
	parameter saturate_mode = "asymmetric";
	parameter saturate_width = 1;
	input [dataa_width-1:0] dataa;
	input [datab_width-1:0] datab;
	input [datac_width-1:0] datac;
	input [datad_width-1:0] datad;
	input signa, signb, zeroacc, addnsub0, round0, saturate, multabsaturate;
	input [3:0] clk, ena, aclr;
	output [dataout_width-1:0] dataout;
	output accoverflow;

	localparam W = dataout_width;
	localparam LOADABLE = output1_clock != "none";

	// The controls through their first and pipeline registers.
	wire sa1, sb1, add1, zero1, sa, sb, add, zero;
	korvel_mac_reg #(1, signa_clock, signa_clear) rsa1 (signa, clk, ena, aclr, sa1);
	korvel_mac_reg #(1, signb_clock, signb_clear) rsb1 (signb, clk, ena, aclr, sb1);
	korvel_mac_reg #(1, addnsub0_clock, addnsub0_clear) radd1 (addnsub0, clk, ena, aclr, add1);
	korvel_mac_reg #(1, zeroacc_clock, zeroacc_clear) rzero1 (zeroacc, clk, ena, aclr, zero1);
	korvel_mac_reg #(1, signa_pipeline_clock, signa_pipeline_clear) rsa2 (sa1, clk, ena, aclr, sa);
	korvel_mac_reg #(1, signb_pipeline_clock, signb_pipeline_clear) rsb2 (sb1, clk, ena, aclr, sb);
	korvel_mac_reg #(1, addnsub0_pipeline_clock, addnsub0_pipeline_clear) radd2 (add1, clk, ena, aclr, add);
	korvel_mac_reg #(1, zeroacc_pipeline_clock, zeroacc_pipeline_clear) rzero2 (zero1, clk, ena, aclr, zero);
	wire sgn = sa | sb;

	// The multiplier-stage registers of the four data inputs.
	wire [dataa_width-1:0] ma;
	wire [datab_width-1:0] mb;
	wire [datac_width-1:0] mc;
	wire [datad_width-1:0] md;
	korvel_mac_reg #(dataa_width, multiplier01_clock, multiplier01_clear) rma (dataa, clk, ena, aclr, ma);
	korvel_mac_reg #(datab_width, multiplier01_clock, multiplier01_clear) rmb (datab, clk, ena, aclr, mb);
	korvel_mac_reg #(datac_width, multiplier23_clock, multiplier23_clear) rmc (datac, clk, ena, aclr, mc);
	korvel_mac_reg #(datad_width, multiplier23_clock, multiplier23_clear) rmd (datad, clk, ena, aclr, md);
	localparam SUBTRACT = accum_direction == "sub";

	// The accumulator is the output register; an "unused" output clock
	// takes bit 3.
	localparam OUT_CLOCK = output_clock == "0" || output_clock == "1" || output_clock == "2" ? output_clock : "3";
	wire [W-1:0] acc;

	// Two guard bits above the accumulator hold every exact sum.
	reg [W+1:0] ta, tb, tc, td, load, base, term, sum;
	always @* begin
		if (sgn) begin
			ta = $signed(ma);
			tb = $signed(mb);
			tc = $signed(mc);
			td = $signed(md);
		end else begin
			ta = ma;
			tb = mb;
			tc = mc;
			td = md;
		end
		// The load value, aligned to the top of the accumulator.
		if (dataa_width <= W)
			load = {2'b00, ma} << (W - dataa_width);
		else
			load = ma >> (dataa_width - W);
		load[W+1] = sgn & load[W-1];
		load[W] = sgn & load[W-1];
		if (zero)
			base = LOADABLE ? load : {(W + 2){1'b0}};
		else
			base = {sgn & acc[W-1], sgn & acc[W-1], acc};
		term = tb + tc + td + (LOADABLE ? {(W + 2){1'b0}} : ta);
		sum = add != SUBTRACT ? base + term : base - term;
	end
	wire out_of_range = sgn ? (sum[W+1:W-1] != 3'b000 && sum[W+1:W-1] != 3'b111) : (sum[W+1:W] != 2'b00);

	korvel_mac_reg #(W + 1, OUT_CLOCK, output_clear) racc ({out_of_range, sum[W-1:0]}, clk, ena, aclr,
		{accoverflow, acc});
	assign dataout = acc;
endmodule
