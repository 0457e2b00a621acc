// 8-bit adder with registered inputs and outputs (latency 2), a clock
// enable and an asynchronous clear, both active high.  HOLD = 0 makes the
// output register ignore the enable, CLEAR_OUTPUT = 0 leaves it uncleared.
module adder8_ce #(parameter HOLD = 1, CLEAR_OUTPUT = 1) (
  input            clk,
  input            en,
  input            clr,
  input      [7:0] a,
  input      [7:0] b,
  input            ci,
  output reg [7:0] s,
  output reg       co
);
  reg [7:0] ra, rb;
  reg       rci;
  always @(posedge clk or posedge clr)
    if (clr) begin
      {ra, rb, rci} <= 17'b0;
      if (CLEAR_OUTPUT) {co, s} <= 9'b0;
    end else begin
      if (en) {ra, rb, rci} <= {a, b, ci};
      if (en || !HOLD) {co, s} <= {1'b0, ra} + {1'b0, rb} + {8'b0, rci};
    end
endmodule
