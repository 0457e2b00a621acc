// 8-bit adder with registered inputs and outputs (latency 2), a clock
// enable and a synchronous reset given as a one-element vector.
module adder8_reg (
  input            clk,
  input            en,
  input      [0:0] rst,
  input      [7:0] a,
  input      [7:0] b,
  input            ci,
  output reg [7:0] s,
  output reg [0:0] co
);
  reg [7:0] ra, rb;
  reg       rci;
  always @(posedge clk) begin
    if (rst[0]) begin
      ra <= 8'b0;
      rb <= 8'b0;
      rci <= 1'b0;
      {co, s} <= 9'b0;
    end else if (en) begin
      ra <= a;
      rb <= b;
      rci <= ci;
      {co, s} <= {1'b0, ra} + {1'b0, rb} + {8'b0, rci};
    end
  end
endmodule
