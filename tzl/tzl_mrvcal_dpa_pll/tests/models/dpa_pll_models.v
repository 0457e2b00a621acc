// Models of what the DPA PLL calibration controller talks to, for its
// tests. Rules of ours:
//
// dpa_pll_test_pll: a PLL phase-step port clocked by scanclk. phasedone is
// high at power-up. An edge that samples phasestep and phasedone both high
// starts a step: phasedone falls, the phase moves one step up (phaseupdown
// high) or down, and phasedone rises again after DELAY + (steps % 3) more
// edges, steps counting the steps taken before this one.
//
// dpa_pll_test_channel: a channel's DPA lock. Unlocked at power-up, it
// locks FIRST edges later (never when FIRST < 0). An edge that samples
// lock_reset high unlocks it; it locks again RELOCK edges after that edge
// (never when RELOCK < 0).
`timescale 1ns/1ns
module dpa_pll_test_pll #(parameter DELAY = 1) (
    input scanclk, input phasestep, input phaseupdown, input [3:0] counterselect,
    output reg phasedone = 1'b1, output reg signed [15:0] phase = 0, output reg [15:0] steps = 0);
    integer wait_count = 0;
    always @(posedge scanclk) begin
        if (phasedone && phasestep) begin
            phasedone <= 1'b0;
            wait_count <= DELAY + (steps % 3);
            phase <= phaseupdown ? phase + 1 : phase - 1;
            steps <= steps + 1;
        end else if (!phasedone) begin
            if (wait_count == 0)
                phasedone <= 1'b1;
            else
                wait_count <= wait_count - 1;
        end
    end
endmodule

module dpa_pll_test_channel #(parameter integer FIRST = 0, parameter integer RELOCK = 0) (
    input clock, input lock_reset, output reg locked = 1'b0);
    integer count = FIRST;
    always @(posedge clock) begin
        if (lock_reset) begin
            locked <= 1'b0;
            count <= RELOCK;
        end else if (!locked && count >= 0) begin
            if (count == 0)
                locked <= 1'b1;
            else
                count <= count - 1;
        end
    end
endmodule
