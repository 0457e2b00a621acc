// 8-bit adder with registered inputs and outputs (latency 2), a clock
// enable and an asynchronous clear, both active high; and two faulty
// copies: one whose output register ignores the enable, one whose output
// register is not cleared.
module adder8_ce (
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
    if (clr) {ra, rb, rci, co, s} <= 26'b0;
    else if (en) begin
      {ra, rb, rci} <= {a, b, ci};
      {co, s} <= {1'b0, ra} + {1'b0, rb} + {8'b0, rci};
    end
endmodule

module adder8_ce_no_hold (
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
    if (clr) {ra, rb, rci, co, s} <= 26'b0;
    else begin
      if (en) {ra, rb, rci} <= {a, b, ci};
      {co, s} <= {1'b0, ra} + {1'b0, rb} + {8'b0, rci};
    end
endmodule

module adder8_ce_no_clear (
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
    if (clr) {ra, rb, rci} <= 17'b0;
    else if (en) begin
      {ra, rb, rci} <= {a, b, ci};
      {co, s} <= {1'b0, ra} + {1'b0, rb} + {8'b0, rci};
    end
endmodule
