// Behavioural model of the LPM combinational shifter for the trigger-level
// tests: direction 0 shifts towards the most significant bit, 1 towards
// bit 0, by distance places.  "LOGICAL" fills with 0, "ARITHMETIC" keeps the
// sign when shifting towards bit 0, "ROTATE" moves the bits round.
module lpm_clshift (data, distance, direction, result, overflow, underflow);
    parameter lpm_width = 1;
    parameter lpm_widthdist = 1;
    parameter lpm_shifttype = "LOGICAL";
    parameter lpm_type = "lpm_clshift";
    parameter lpm_hint = "UNUSED";

    input [lpm_width-1:0] data;
    input [lpm_widthdist-1:0] distance;
    input direction;
    output [lpm_width-1:0] result;
    output overflow, underflow;
    tri0 direction;

    reg [lpm_width-1:0] r;
    integer i;
    always @* begin
        r = data;
        for (i = 0; i < (1 << lpm_widthdist); i = i + 1)
            if (i < distance) begin
                if (lpm_shifttype == "ROTATE")
                    r = direction ? ((r >> 1) | (r << (lpm_width - 1))) : ((r << 1) | (r >> (lpm_width - 1)));
                else if (lpm_shifttype == "ARITHMETIC" && direction)
                    r = {r[lpm_width-1], r} >> 1;
                else
                    r = direction ? (r >> 1) : (r << 1);
            end
    end
    assign result = r;
    assign overflow = 1'b0;
    assign underflow = 1'b0;
endmodule
