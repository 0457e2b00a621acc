// Behavioural models of the library cells that the framework's small
// primitives are written as when they are instances: the two-to-one
// multiplexer, the logic-cell buffers and the carry-sum cell.

module mux21 (dataa, datab, outputselect, dataout);
    input dataa, datab, outputselect;
    output dataout;
    assign dataout = outputselect ? datab : dataa;
endmodule

module carry_sum (cin, sin, cout, sout);
    input cin, sin;
    output cout, sout;
    assign cout = cin;
    assign sout = sin;
endmodule

module soft (in, out);
    input in;
    output out;
    assign out = in;
endmodule

module cascade (in, out);
    input in;
    output out;
    assign out = in;
endmodule

module lcell (in, out);
    input in;
    output out;
    assign out = in;
endmodule
