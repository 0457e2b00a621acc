// Faulty 8-bit adder: the carry out only sees the top bits, so any carry
// rippling into bit 7 is lost.
module adder8 (
  input  [7:0] a,
  input  [7:0] b,
  input        ci,
  output [7:0] s,
  output       co
);
  wire [8:0] sum = {1'b0, a} + {1'b0, b} + {8'b0, ci};
  assign s = sum[7:0];
  assign co = a[7] & b[7];
endmodule
