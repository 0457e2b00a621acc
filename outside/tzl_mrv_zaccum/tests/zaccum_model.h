// Reference model of the accumulator, for widths up to 60 bits: one step per
// enabled clock edge from the power-up state, every register at 0.
#ifndef ZACCUM_MODEL_H
#define ZACCUM_MODEL_H

#include <cstdint>

struct ZACCUM_MODEL {
    int width_in = 1;
    int width_out = 1;
    int round_bits = 0;  // 0: no rounding
    int rounding = 0;    // 0 off, 1 on, -1 by the round input
    int saturation = 0;  // 0 off, 1 on, -1 by the saturate input

    bool known = true;
    std::uint64_t result = 0;
    unsigned overflow = 0;
    unsigned saturate_overflow = 0;

    struct INPUTS {
        std::uint64_t data = 0;
        std::uint64_t load_data = 0;
        // These defaults match the values the generator gives unconnected ports: add, signed,
        // enabled, with no load and no clear.
        unsigned round = 0, saturate = 0, add_sub = 1, zero_accum = 0, sign_data = 1, clken = 1, aclr = 0;
    };

    // Reads the low width bits as a number. With is_signed and the top bit set it subtracts
    // 2^width: 15 at width 4 is 15 - 16 = -1. width must be below 63 for the shifts.
    static std::int64_t value_of(std::uint64_t bits, int width, unsigned is_signed)
    {
        std::uint64_t mask = (std::uint64_t(1) << width) - 1;
        bits &= mask;
        if (is_signed && ((bits >> (width - 1)) & 1))
            return static_cast<std::int64_t>(bits) - (std::int64_t(1) << width);
        return static_cast<std::int64_t>(bits);
    }

    void step(const INPUTS &in)
    {
        // aclr comes before clken, so it clears even while the clock is disabled.
        if (in.aclr) {
            known = true;
            result = 0;
            overflow = saturate_overflow = 0;
            return;
        }
        if (!in.clken)
            return;
        if (in.zero_accum)
            known = true;
        // The stored bits are read again under the present sign_data, so a change of sign_data
        // alters the value accumulated so far.
        std::int64_t base = value_of(in.zero_accum ? in.load_data : result, width_out, in.sign_data);
        std::int64_t d = value_of(in.data, width_in, in.sign_data);
        std::int64_t sum = in.add_sub ? base + d : base - d;
        bool round_on = rounding < 0 ? in.round != 0 : rounding != 0;
        if (round_on && round_bits > 0) {
            // Rounds half up to a multiple of 2^round_bits. With 2 bits, 30 + 2 = 32 stays 32, and
            // -3 + 2 = -1 is cut to -4.
            sum += std::int64_t(1) << (round_bits - 1);
            sum &= ~((std::int64_t(1) << round_bits) - 1);
        }
        std::int64_t low = in.sign_data ? -(std::int64_t(1) << (width_out - 1)) : 0;
        std::int64_t high = in.sign_data ? (std::int64_t(1) << (width_out - 1)) - 1 : (std::int64_t(1) << width_out) - 1;
        // Judged after rounding: an unsigned 0 - 1 with 2 rounding bits becomes 0 and does not
        // overflow.
        bool ovf = sum < low || sum > high;
        bool sat_on = saturation < 0 ? in.saturate != 0 : saturation != 0;
        bool sat = sat_on && ovf;
        // Saturation stops at the end that was passed; without it the mask below wraps the sum.
        std::int64_t next = sat ? (sum < low ? low : high) : sum;
        result = static_cast<std::uint64_t>(next) & ((std::uint64_t(1) << width_out) - 1);
        overflow = ovf ? 1 : 0;
        saturate_overflow = sat ? 1 : 0;
    }
};

#endif
