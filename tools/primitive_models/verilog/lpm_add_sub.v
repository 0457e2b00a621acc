// Behavioural model of the LPM adder/subtractor, for simulation.  The sum
// (or difference) of dataa and datab with the carry in leaves
// `lpm_pipeline` enabled clock edges after its operands; aclr clears every
// stage at once.  An unconnected cin reads as 0 when adding and 1 when
// subtracting.
`timescale 1 ps / 1 ps
/* verilator lint_off WIDTH */
module lpm_add_sub (dataa, datab, cin, add_sub, clock, aclr, clken, result, cout, overflow);
  // Settings the model accepts; those it does not act on stay unread.
  /* verilator lint_off UNUSEDPARAM */
  parameter lpm_width = 8;
  parameter lpm_representation = "SIGNED";
  parameter lpm_direction = "UNUSED";
  parameter lpm_pipeline = 0;
  parameter lpm_type = "LPM_ADD_SUB";
  parameter lpm_hint = "UNUSED";
  /* verilator lint_on UNUSEDPARAM */

  input [lpm_width-1:0] dataa;
  input [lpm_width-1:0] datab;
  input cin;
  input tri1 add_sub;
  input tri0 clock;
  input tri0 aclr;
  input tri1 clken;
  output [lpm_width-1:0] result;
  output cout;
  output overflow;

  wire subtract = (lpm_direction == "SUB") || (lpm_direction != "ADD" && !add_sub);
  wire carry = (cin === 1'b1) || (cin !== 1'b0 && subtract);
  wire [lpm_width-1:0] b = subtract ? ~datab : datab;
  wire [lpm_width:0] s = {1'b0, dataa} + {1'b0, b} + {{lpm_width{1'b0}}, carry};
  wire ov = (lpm_representation == "UNSIGNED") ? (s[lpm_width] ^ subtract)
          : ((dataa[lpm_width-1] ~^ b[lpm_width-1]) & (dataa[lpm_width-1] ^ s[lpm_width-1]));
  wire [lpm_width+1:0] now = {ov, s};

  reg [lpm_width+1:0] stages [1:lpm_pipeline+1];
  integer k;
  initial
    for (k = 1; k <= lpm_pipeline + 1; k = k + 1) stages[k] = 0;
  always @(posedge clock or posedge aclr)
    if (aclr) begin
      for (k = 1; k <= lpm_pipeline; k = k + 1) stages[k] <= 0;
    end else if (clken) begin
      stages[1] <= now;
      for (k = 2; k <= lpm_pipeline; k = k + 1) stages[k] <= stages[k-1];
    end

  wire [lpm_width+1:0] last = (lpm_pipeline == 0) ? now : stages[lpm_pipeline];
  assign result = last[lpm_width-1:0];
  assign cout = last[lpm_width];
  assign overflow = last[lpm_width+1];
endmodule
/* verilator lint_on WIDTH */
