// Simulation model of the single-clock FIFO (see tzl_scfifo.h).
`timescale 1 ns / 1 ps
module mrv_scfifo (data, wrreq, rdreq, clock, sclr, aclr, q);
	parameter lpm_width = 8;
	parameter lpm_numwords = 4;
	parameter lpm_widthu = 2;
	parameter use_eab = "ON";
	input [lpm_width-1:0] data;
	input wrreq, rdreq, clock, sclr, aclr;
	output reg [lpm_width-1:0] q;

	reg [lpm_width-1:0] words [0:lpm_numwords-1];
	integer head, tail, used;
	reg reading, writing;
	initial begin
		head = 0; tail = 0; used = 0; q = {lpm_width{1'b0}};
	end

	always @(posedge clock or posedge aclr)
		if (aclr) begin
			head <= 0; tail <= 0; used <= 0; q <= {lpm_width{1'b0}};
		end else if (sclr) begin
			head <= 0; tail <= 0; used <= 0;
		end else begin
			reading = rdreq && used > 0;
			writing = wrreq && used < lpm_numwords;
			if (reading) begin
				q <= words[head];
				head <= (head + 1) % lpm_numwords;
			end
			if (writing) begin
				words[tail] <= data;
				tail <= (tail + 1) % lpm_numwords;
			end
			used <= used + (writing ? 1 : 0) - (reading ? 1 : 0);
		end
endmodule
