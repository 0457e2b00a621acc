// 8-bit adder with carry in and out, combinational.
module adder8 (
  input  [7:0] a,
  input  [7:0] b,
  input        ci,
  output [7:0] s,
  output       co
);
  assign {co, s} = {1'b0, a} + {1'b0, b} + {8'b0, ci};
endmodule
