// Behavioural model of the LPM shift register for the trigger-level tests
// (serial ports only): "RIGHT" takes shiftin into the most significant bit
// and shows bit 0 on shiftout, "LEFT" takes it into bit 0 and shows the most
// significant bit.  An unconnected enable or shiftin is 1, aclr 0.
module lpm_shiftreg (clock, enable, shiftin, aclr, q, shiftout);
    parameter lpm_width = 1;
    parameter lpm_direction = "LEFT";
    parameter lpm_type = "lpm_shiftreg";
    parameter lpm_hint = "UNUSED";

    input clock, enable, shiftin, aclr;
    output [lpm_width-1:0] q;
    output shiftout;
    tri1 enable, shiftin;
    tri0 aclr;

    reg [lpm_width-1:0] r;
    wire right = (lpm_direction == "RIGHT");
    initial r = {lpm_width{1'b0}};
    always @(posedge clock or posedge aclr)
        if (aclr)
            r <= {lpm_width{1'b0}};
        else if (enable)
            r <= right ? ({shiftin, r} >> 1) : {r, shiftin};
    assign q = r;
    assign shiftout = right ? r[0] : r[lpm_width-1];
endmodule
