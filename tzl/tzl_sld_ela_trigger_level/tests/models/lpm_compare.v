// Behavioural model of the LPM comparator for the trigger-level tests:
// the six relations of dataa and datab, unsigned or two's complement,
// registered lpm_pipeline times on clock (clken and aclr as in the LPM
// definition: an unconnected clken is 1, an unconnected aclr 0).
module lpm_compare (dataa, datab, clock, aclr, clken, alb, aeb, agb, ageb, aneb, aleb);
    parameter lpm_width = 1;
    parameter lpm_representation = "UNSIGNED";
    parameter lpm_pipeline = 0;
    parameter one_input_is_constant = "NO";
    parameter lpm_type = "lpm_compare";
    parameter lpm_hint = "UNUSED";

    input [lpm_width-1:0] dataa, datab;
    input clock, aclr, clken;
    output alb, aeb, agb, ageb, aneb, aleb;
    tri0 aclr;
    tri1 clken;

    wire is_signed = (lpm_representation == "SIGNED");
    wire lt = is_signed ? ($signed(dataa) < $signed(datab)) : (dataa < datab);
    wire eq = (dataa == datab);
    // alb, aeb, agb, ageb, aneb, aleb
    wire [5:0] now = {lt, eq, !lt && !eq, !lt, !eq, lt || eq};
    wire [5:0] out;

    generate
        if (lpm_pipeline == 0) begin : combinational
            assign out = now;
        end else begin : pipelined
            reg [5:0] stage [0:lpm_pipeline-1];
            integer i;
            initial for (i = 0; i < lpm_pipeline; i = i + 1) stage[i] = 6'b0;
            always @(posedge clock or posedge aclr)
                if (aclr)
                    for (i = 0; i < lpm_pipeline; i = i + 1) stage[i] <= 6'b0;
                else if (clken) begin
                    for (i = lpm_pipeline - 1; i > 0; i = i - 1) stage[i] <= stage[i-1];
                    stage[0] <= now;
                end
            assign out = stage[lpm_pipeline-1];
        end
    endgenerate

    assign {alb, aeb, agb, ageb, aneb, aleb} = out;
endmodule
