// Model of the analyzer's pattern-match module for the trigger-level tests.
// Pattern code of these tests, three bits per data bit i in
// pattern_in[3i+2:3i]:
//   0 any value        1 low             2 high           3 rising edge
//   4 falling edge     5 either edge     6 unchanged      7 never
// Edges compare data_in with its value at the previous acq_clk edge.
// match_out is 1 when every bit matches, registered pipeline times.
module sld_mbpmg (acq_clk, data_in, pattern_in, match_out);
    parameter data_bits = 1;
    parameter async_enabled = 0;
    parameter sync_enabled = 1;
    parameter pipeline = 0;
    parameter ip_major_version = 0;
    parameter ip_minor_version = 0;

    input acq_clk;
    input [data_bits-1:0] data_in;
    input [3*data_bits-1:0] pattern_in;
    output match_out;

    reg [data_bits-1:0] previous;
    initial previous = {data_bits{1'b0}};
    always @(posedge acq_clk) previous <= data_in;

    reg match;
    integer i;
    always @* begin
        match = 1'b1;
        for (i = 0; i < data_bits; i = i + 1)
            case (pattern_in[3*i +: 3])
                3'd0: ;
                3'd1: if (data_in[i] !== 1'b0) match = 1'b0;
                3'd2: if (data_in[i] !== 1'b1) match = 1'b0;
                3'd3: if (!(data_in[i] === 1'b1 && previous[i] === 1'b0)) match = 1'b0;
                3'd4: if (!(data_in[i] === 1'b0 && previous[i] === 1'b1)) match = 1'b0;
                3'd5: if (data_in[i] === previous[i]) match = 1'b0;
                3'd6: if (data_in[i] !== previous[i]) match = 1'b0;
                default: match = 1'b0;
            endcase
    end

    generate
        if (pipeline == 0) begin : combinational
            assign match_out = match;
        end else begin : pipelined
            reg [pipeline-1:0] stage;
            initial stage = {pipeline{1'b0}};
            always @(posedge acq_clk) stage <= {stage, match};
            assign match_out = stage[pipeline-1];
        end
    endgenerate
endmodule
