// Integer helpers of the multiplexer builders.
#ifndef TZL_LPM_MUX_UTIL_H
#define TZL_LPM_MUX_UTIL_H

namespace tzl_mux {

// 2^exponent, 1 for exponents up to 0; large exponents stop at 2^62, which
// no size reaches.
inline long long power_of_two(int exponent)
{
    if (exponent <= 0)
        return 1;
    return 1LL << (exponent < 62 ? exponent : 62);
}

// 4^exponent as a bound; stops at 4^31.
inline long long power_of_four(int exponent)
{
    return power_of_two(2 * (exponent < 31 ? exponent : 31));
}

}  // namespace tzl_mux

#endif
