// Lint-clean except for an input it never reads.
module unused_input (
  input  [7:0] a,
  input  [7:0] b,
  output [7:0] y
);
  assign y = a;
endmodule
