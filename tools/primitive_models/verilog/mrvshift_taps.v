// Behavioural model of the memory-based shift register, for simulation.
// Every enabled clock edge shifts `shiftin` in; tap k (from 0, in the low
// bits of `taps` first) shows the word that entered (k + 1) * tap_distance
// enabled edges earlier, and `shiftout` the oldest of them.  The memory
// starts at zero; aclr clears it.
`timescale 1 ps / 1 ps
/* verilator lint_off WIDTH */
module mrvshift_taps (shiftin, clock, clken, aclr, shiftout, taps);
  // Settings the model accepts; those it does not act on stay unread.
  /* verilator lint_off UNUSEDPARAM */
  parameter lpm_hint = "UNUSED";
  parameter lpm_type = "mrvshift_taps";
  parameter number_of_taps = 1;
  parameter tap_distance = 3;
  parameter width = 8;
  /* verilator lint_on UNUSEDPARAM */

  localparam depth = number_of_taps * tap_distance;

  input [width-1:0] shiftin;
  input clock;
  input tri1 clken;
  input tri0 aclr;
  output [width-1:0] shiftout;
  output [width*number_of_taps-1:0] taps;

  reg [width-1:0] memory [1:depth];
  integer k;
  initial
    for (k = 1; k <= depth; k = k + 1) memory[k] = 0;
  always @(posedge clock or posedge aclr)
    if (aclr) begin
      for (k = 1; k <= depth; k = k + 1) memory[k] <= 0;
    end else if (clken) begin
      memory[1] <= shiftin;
      for (k = 2; k <= depth; k = k + 1) memory[k] <= memory[k-1];
    end

  assign shiftout = memory[depth];
  genvar t;
  generate
    for (t = 0; t < number_of_taps; t = t + 1) begin : tapping
      assign taps[(t+1)*width-1:t*width] = memory[(t+1)*tap_distance];
    end
  endgenerate
endmodule
/* verilator lint_on WIDTH */
