// Behavioural model of the LPM multiplier, for simulation.  The product
// dataa * datab (+ sum), signed or unsigned, leaves `lpm_pipeline` enabled
// clock edges after its operands.  A result port narrower than the full
// product carries its most significant bits; a wider one the product
// extended by its representation.
`timescale 1 ps / 1 ps
/* verilator lint_off WIDTH */
module lpm_mult (dataa, datab, sum, aclr, clock, clken, result);
  // Settings the model accepts; those it does not act on stay unread.
  /* verilator lint_off UNUSEDPARAM */
  parameter lpm_widtha = 8;
  parameter lpm_widthb = 8;
  parameter lpm_widthp = 16;
  parameter lpm_widths = 1;
  parameter lpm_representation = "UNSIGNED";
  parameter lpm_pipeline = 0;
  parameter lpm_type = "LPM_MULT";
  parameter lpm_hint = "UNUSED";
  /* verilator lint_on UNUSEDPARAM */

  localparam full = lpm_widtha + lpm_widthb;
  localparam wide = (lpm_widthp > full ? lpm_widthp : full) + 1;

  input [lpm_widtha-1:0] dataa;
  input [lpm_widthb-1:0] datab;
  input tri0 [lpm_widths-1:0] sum;
  input tri0 aclr;
  input tri0 clock;
  input tri1 clken;
  output [lpm_widthp-1:0] result;

  wire is_signed = lpm_representation == "SIGNED";
  // Operands and sum extended to `wide` bits by their representation.
  wire [wide-1:0] a = is_signed ? {{(wide-lpm_widtha){dataa[lpm_widtha-1]}}, dataa} : {{(wide-lpm_widtha){1'b0}}, dataa};
  wire [wide-1:0] b = is_signed ? {{(wide-lpm_widthb){datab[lpm_widthb-1]}}, datab} : {{(wide-lpm_widthb){1'b0}}, datab};
  wire [wide-1:0] c = is_signed ? {{(wide-lpm_widths){sum[lpm_widths-1]}}, sum} : {{(wide-lpm_widths){1'b0}}, sum};
  /* verilator lint_off UNUSEDSIGNAL */
  wire [wide-1:0] product = a * b + c;
  /* verilator lint_on UNUSEDSIGNAL */
  wire [lpm_widthp-1:0] now = lpm_widthp >= full ? product[lpm_widthp-1:0] : product[full-1:full-lpm_widthp];

  reg [lpm_widthp-1:0] stages [1:lpm_pipeline+1];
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

  assign result = (lpm_pipeline == 0) ? now : stages[lpm_pipeline];
endmodule
/* verilator lint_on WIDTH */
