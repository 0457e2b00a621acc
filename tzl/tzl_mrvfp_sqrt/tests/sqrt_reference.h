// What the square-root unit must give for an operand word: the correctly
// rounded root of a positive normal number (the host's sqrtf and sqrt for
// single and double precision, the exact reference for other formats) and
// the unit's own special values.
#ifndef SQRT_REFERENCE_H
#define SQRT_REFERENCE_H

#include <cmath>
#include <cstdint>
#include <cstring>

#include "fp_reference.h"

namespace sqrt_reference {

struct OUTPUT {
    std::uint64_t result;
    bool nan, overflow, zero;
};

inline std::uint64_t positive_root(std::uint64_t word, int e, int m)
{
    if (e == 8 && m == 23) {
        const std::uint32_t in = static_cast<std::uint32_t>(word);
        float f;
        std::memcpy(&f, &in, sizeof f);
        const float r = std::sqrt(f);
        std::uint32_t out;
        std::memcpy(&out, &r, sizeof out);
        return out;
    }
    if (e == 11 && m == 52) {
        double d;
        std::memcpy(&d, &word, sizeof d);
        const double r = std::sqrt(d);
        std::uint64_t out;
        std::memcpy(&out, &r, sizeof out);
        return out;
    }
    namespace fp = hdl_testing::fp;
    const fp::Format f{e, m};
    const fp::Value v = fp::square_root(f, word);
    return fp::pack(f, false, static_cast<std::uint64_t>(v.exponent + fp::bias(f)), v.fraction);
}

inline OUTPUT evaluate(std::uint64_t word, int e, int m)
{
    const bool sign = (word >> (e + m)) & 1;
    const std::uint64_t exp_ones = (std::uint64_t(1) << e) - 1, man_ones = (std::uint64_t(1) << m) - 1;
    const std::uint64_t exponent = (word >> m) & exp_ones, mantissa = word & man_ones;
    const std::uint64_t sign_bit = std::uint64_t(sign) << (e + m);
    OUTPUT out{0, false, false, false};
    if (exponent == 0) {
        out.result = sign_bit;
        out.zero = true;
    } else if ((exponent == exp_ones && mantissa != 0) || sign) {
        out.result = sign_bit | (exp_ones << m) | man_ones;
        out.nan = true;
    } else if (exponent == exp_ones) {
        out.result = exp_ones << m;
        out.overflow = true;
    } else {
        out.result = positive_root(word, e, m);
    }
    return out;
}

}  // namespace sqrt_reference

#endif
