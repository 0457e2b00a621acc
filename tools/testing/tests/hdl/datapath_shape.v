// A hand-written datapath of the compiled shape: n = -x, a = |y|, m = -d
// and h = x with its lowest bit set (within one unit in the last place),
// all after DATA_DELAY enabled edges; startout follows startin after
// START_DELAY enabled edges.  SWAP = 1 exchanges n and a; HOLD = 0 lets the
// data registers load with the enable low.
module datapath_shape #(parameter START_DELAY = 3, DATA_DELAY = 3, SWAP = 0, HOLD = 1) (
  input sysclk, reset, enable, startin,
  input [32:1] x, y,
  input [64:1] d,
  output startout,
  output [32:1] n, a,
  output [64:1] m,
  output [32:1] h
);
  reg [160:1] pipe [1:DATA_DELAY];
  reg [START_DELAY:1] startff;
  wire [160:1] now = {~x[32], x[31:1], 1'b0, y[31:1], ~d[64], d[63:1], x[32:2], 1'b1};
  integer k;
  always @(posedge sysclk or posedge reset)
    if (reset) begin
      for (k = 1; k <= DATA_DELAY; k = k + 1) pipe[k] <= 0;
      startff <= 0;
    end else begin
      if (enable || !HOLD) begin
        pipe[1] <= now;
        for (k = 2; k <= DATA_DELAY; k = k + 1) pipe[k] <= pipe[k-1];
      end
      if (enable) startff <= {startff, startin};
    end
  wire [160:1] last = pipe[DATA_DELAY];
  assign startout = startff[START_DELAY];
  assign n = SWAP ? last[128:97] : last[160:129];
  assign a = SWAP ? last[160:129] : last[128:97];
  assign m = last[96:33];
  assign h = last[32:1];
endmodule
