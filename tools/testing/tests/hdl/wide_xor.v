// 256-bit exclusive or, with one scalar output taken from both ends.
module wide_xor (
  input  [255:0] a,
  input  [255:0] b,
  output [255:0] y,
  output         p
);
  assign y = a ^ b;
  assign p = a[255] & b[0];
endmodule
