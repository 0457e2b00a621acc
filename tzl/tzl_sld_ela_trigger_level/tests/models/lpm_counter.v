// Behavioural model of the LPM counter for the trigger-level tests (the
// ports the trigger uses): counts up on clock while cnt_en is 1; sclr
// clears synchronously and wins over counting; aclr clears at once.
module lpm_counter (clock, cnt_en, sclr, aclr, q);
    parameter lpm_width = 1;
    parameter lpm_direction = "UNUSED";
    parameter lpm_modulus = 0;
    parameter lpm_type = "lpm_counter";
    parameter lpm_hint = "UNUSED";

    input clock, cnt_en, sclr, aclr;
    output [lpm_width-1:0] q;
    tri1 cnt_en;
    tri0 sclr, aclr;

    reg [lpm_width-1:0] r;
    initial r = {lpm_width{1'b0}};
    always @(posedge clock or posedge aclr)
        if (aclr)
            r <= {lpm_width{1'b0}};
        else if (sclr)
            r <= {lpm_width{1'b0}};
        else if (cnt_en)
            r <= r + 1'b1;
    assign q = r;
endmodule
