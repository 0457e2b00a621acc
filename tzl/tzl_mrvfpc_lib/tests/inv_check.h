// Operator tests of the reciprocal and inverse-square-root cores and of
// their parts, shared by the checks of both languages: ports, model and
// corner cases of each core.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <random>
#include <string>
#include <vector>

#include "core_check.h"
#include "inv_models.h"

namespace mrvfpc_lib_testing {

namespace inv_model = mrvfpc_lib_model;

// A bus delay of `width` bits and `pipes` cycles.
inline hdl_testing::OperatorTest delay_test(unsigned width, unsigned pipes)
{
    hdl_testing::OperatorTest t;
    t.design.inputs = {Port::vec("aa", width)};
    t.design.outputs = {Port::vec("cc", width)};
    t.design.latency = pipes;
    // The model knows nothing of time: it hands back the input word, and `latency` alone carries
    // the cycles by which the output lags.
    t.model = [](const std::vector<Bits> &in) { return std::vector<Bits>{in[0]}; };
    t.random_vectors = 80;
    t.seed = 3 + width + pipes;
    return t;
}

// A multiplier of a x b bits giving the top c bits of the product.
inline hdl_testing::OperatorTest multiplier_test(unsigned a, unsigned b, unsigned c, unsigned pipes)
{
    hdl_testing::OperatorTest t;
    t.design.inputs = {Port::vec("dataaa", a), Port::vec("databb", b)};
    t.design.outputs = {Port::vec("result", c)};
    t.design.latency = pipes;
    t.model = [a, b, c](const std::vector<Bits> &in) {
        // Operand `a` is gathered bit by bit from the top, since it may be wider than 64 bits; `b`
        // goes through a 64-bit word, so it must fit one, and `a + b` must stay within 128 for the
        // product to be exact.
        unsigned __int128 aa = 0;
        for (unsigned k = a; k-- > 0;)
            aa = aa << 1 | in[0].bit(k);
        const unsigned __int128 p = aa * in[1].to_u64();
        // Dropping the low a + b - c bits leaves the top `c`, which needs c <= a + b. With a = b =
        // 54 and c = 72 the shift is 36.
        const unsigned __int128 top = p >> (a + b - c);
        Bits out(c, std::uint64_t(top));
        // The 64-bit word above fills only the low part of a wide result, so bits 64 and up are
        // copied one at a time; for c <= 64 the loop does not run.
        for (unsigned k = 64; k < c; ++k)
            out.set_bit(k, (top >> k) & 1);
        return std::vector<Bits>{out};
    };
    // Built through set_bit rather than from an integer, so that an operand wider than 64 bits is
    // also ones throughout.
    auto ones = [](unsigned w) {
        Bits v(w, 0);
        for (unsigned k = 0; k < w; ++k)
            v.set_bit(k, true);
        return v;
    };
    auto top_bit = [](unsigned w) {
        Bits v(w, 0);
        v.set_bit(w - 1, true);
        return v;
    };
    // All ones on both sides gives the largest product. Two top bits give exactly 2^(a+b-2), a
    // lone one just under the result's top bit. One times one shows only at full width, c = a + b,
    // and is cut off otherwise.
    t.corner_cases = {{ones(a), ones(b)}, {Bits(a, 0), ones(b)}, {ones(a), Bits(b, 0)},
                      {top_bit(a), top_bit(b)}, {top_bit(a), ones(b)}, {Bits(a, 1), Bits(b, 1)}};
    t.random_vectors = 120;
    t.seed = a * 7 + b * 3 + c + pipes;
    return t;
}

// An estimator: every table index with the smallest, the largest and a
// random offset, the leading bit set or not.
inline hdl_testing::OperatorTest estimator_test(bool root)
{
    hdl_testing::OperatorTest t;
    t.design.inputs = {Port::vec(root ? "radicand" : "divisor", 19)};
    t.design.outputs = {Port::vec(root ? "invroot" : "invdivisor", 18)};
    t.design.latency = 5;
    t.model = [root](const std::vector<Bits> &in) {
        // The header holds a leading bit (18), the table index (17 to 9) and the offset (8 to 0).
        // The model masks the index to nine bits, so the leading bit must have no effect on the
        // expected estimate.
        return std::vector<Bits>{Bits(18, inv_model::seed_estimate(root, in[0].to_u64()))};
    };
    std::mt19937_64 rng(root ? 41 : 43);
    // The leading bit follows the low bit of the index, so odd entries are read with it set and
    // even ones with it clear: index 3 with offset 511 gives the header 0x407ff. The random offset
    // is drawn afresh for each index from a fixed seed, which keeps the corner cases repeatable.
    for (std::uint64_t i = 0; i < 512; ++i)
        for (std::uint64_t offset : {std::uint64_t(0), std::uint64_t(511), rng() & 511})
            t.corner_cases.push_back({Bits(19, ((i & 1) << 18) | (i << 9) | offset)});
    t.random_vectors = 40;
    return t;
}

// fp_divrnd: exponents around zero, 255 and 256, rounding carries, the
// flags alone and together.
inline hdl_testing::OperatorTest divrnd_test()
{
    hdl_testing::OperatorTest t;
    t.design.inputs = {Port::bit("signin"), Port::vec("exponentdiv", 10), Port::vec("mantissadiv", 24),
                       Port::bit("nanin"), Port::bit("dividebyzeroin")};
    t.design.outputs = {Port::bit("signout"), Port::vec("exponentout", 8), Port::vec("mantissaout", 23),
                        Port::bit("nanout"), Port::bit("invalidout"), Port::bit("dividebyzeroout")};
    t.design.latency = 2;
    t.model = [](const std::vector<Bits> &in) {
        const inv_model::SingleResult r =
            inv_model::divrnd(unsigned(in[0].to_u64()), in[1].to_u64(), in[2].to_u64(), unsigned(in[3].to_u64()),
                              unsigned(in[4].to_u64()));
        // The order must match the output ports above. The one NaN flag of the model feeds both
        // `nanout` and `invalidout`.
        return std::vector<Bits>{Bits(1, r.sign), Bits(8, r.exponent), Bits(23, r.mantissa), Bits(1, r.nan),
                                 Bits(1, r.nan), Bits(1, r.divide_by_zero)};
    };
    // Bit 9 marks a negative exponent, so 512 and up become zero unless a carry wraps them. The
    // all-ones mantissa adds one: 253 goes to 254 and stays finite, 254 goes to 255 and turns into
    // infinity, and 0x3ff wraps to 0 and still gives zero.
    const std::uint64_t exponents[] = {0, 1, 126, 253, 254, 255, 256, 300, 511, 512, 0x3ff, 0x3fe, 0x301};
    // Only 0xffffff carries into the exponent. 0xfffffe has its round bit clear and keeps a full
    // fraction, while 0x7fffff rounds up to 0x400000 inside the fraction.
    const std::uint64_t mantissas[] = {0, 1, 0xffffff, 0xfffffe, 0x800001, 0x7fffff, 0xaaaaab};
    for (std::uint64_t e : exponents)
        for (std::uint64_t m : mantissas)
            t.corner_cases.push_back({Bits(1, e & 1), Bits(10, e), Bits(24, m), Bits(1, 0), Bits(1, 0)});
    // Bit 0 of `flags` is the NaN and bit 1 the zero divisor. With both set the NaN decides the
    // fraction, all ones instead of zero; the exponent is 255 in every one of these cases.
    for (unsigned flags = 1; flags < 4; ++flags)
        for (std::uint64_t e : {std::uint64_t(0), std::uint64_t(126), std::uint64_t(0x3ff)})
            t.corner_cases.push_back(
                {Bits(1, 1), Bits(10, e), Bits(24, 0x123456), Bits(1, flags & 1), Bits(1, flags >> 1)});
    t.random_vectors = 150;
    t.seed = 47;
    return t;
}

// nfx_divnornd: exponents around zero, 2047 and 2048 and negative ones,
// with each flag.
inline hdl_testing::OperatorTest divnornd_test()
{
    hdl_testing::OperatorTest t;
    t.design.inputs = {Port::bit("signin"), Port::vec("exponentin", 13), Port::vec("mantissain", 53),
                       Port::bit("satin"), Port::bit("zipin"), Port::bit("nanin")};
    t.design.outputs = {Port::bit("signout"), Port::vec("exponentout", 11), Port::vec("mantissaout", 52)};
    t.design.latency = 1;
    t.model = [](const std::vector<Bits> &in) {
        const inv_model::SingleResult r =
            inv_model::divnornd(unsigned(in[0].to_u64()), in[1].to_u64(), in[2].to_u64(), unsigned(in[3].to_u64()),
                                unsigned(in[4].to_u64()), unsigned(in[5].to_u64()));
        return std::vector<Bits>{Bits(1, r.sign), Bits(11, r.exponent), Bits(52, r.mantissa)};
    };
    // Bit 12 is the sign of the exponent, so 4096, 0x1800 and 0x1fff give zero. 2048 has its low
    // eleven bits clear but bit 11 set, which makes it both a zero and an overflow in the model;
    // the overflow wins and the exponent reads 2047.
    const std::uint64_t exponents[] = {0, 1, 1023, 2046, 2047, 2048, 4095, 4096, 0x1fff, 0x1800};
    for (std::uint64_t e : exponents)
        for (unsigned flags = 0; flags < 8; ++flags)
            t.corner_cases.push_back({Bits(1, flags & 1), Bits(13, e), Bits(53, 0x1abcdef0123457ull),
                                      Bits(1, flags & 1), Bits(1, (flags >> 1) & 1), Bits(1, flags >> 2)});
    t.random_vectors = 100;
    t.seed = 53;
    return t;
}

// The IEEE fields of a single word as the wrappers' inputs.
inline std::vector<Bits> single_fields(std::uint32_t word)
{
    // The order is that of the wrappers' ports, and the wrapper model joins the fields again by
    // position: 0xc0800000 splits into sign 1, exponent 129 and fraction 0.
    return {Bits(1, word >> 31), Bits(8, (word >> 23) & 0xff), Bits(23, word & 0x7fffff)};
}

// fp_inv (14 cycles) or fp_invsqr (19 cycles) on the given words first,
// then on random normal numbers, against the model.
inline hdl_testing::OperatorTest single_wrapper_test(bool root, const std::vector<std::uint32_t> &words)
{
    hdl_testing::OperatorTest t;
    t.design.inputs = {Port::bit("signin"), Port::vec("exponentin", 8), Port::vec("mantissain", 23)};
    t.design.outputs = {Port::bit("signout"), Port::vec("exponentout", 8), Port::vec("mantissaout", 23),
                        Port::bit("nanout"), Port::bit("invalidout")};
    // Only the reciprocal has this port, and it comes last; the model appends its value under the
    // same condition, so the two lists must change together.
    if (!root)
        t.design.outputs.push_back(Port::bit("dividebyzeroout"));
    // Two cycles more than core_test expects of the bare cores (17 and 12).
    t.design.latency = root ? 19 : 14;
    t.model = [root](const std::vector<Bits> &in) {
        const std::uint32_t word =
            std::uint32_t(in[0].to_u64() << 31 | in[1].to_u64() << 23 | in[2].to_u64());
        const inv_model::SingleResult r = root ? inv_model::fp_invsqr(word) : inv_model::fp_inv(word);
        std::vector<Bits> out = {Bits(1, r.sign), Bits(8, r.exponent), Bits(23, r.mantissa), Bits(1, r.nan),
                                 Bits(1, r.nan)};
        if (!root)
            out.push_back(Bits(1, r.divide_by_zero));
        return out;
    };
    for (std::uint32_t w : words)
        t.corner_cases.push_back(single_fields(w));
    std::mt19937_64 rng(root ? 59 : 61);
    for (int k = 0; k < 150; ++k) {
        // The range 1 to 254 leaves out zeros, denormals, infinities and NaNs. For the root the
        // sign is held at 0 as well, because the model answers a negative normal number with a
        // fixed NaN that would say nothing about the arithmetic.
        const std::uint32_t exponent = std::uint32_t(1 + rng() % 254);
        t.corner_cases.push_back(single_fields(std::uint32_t((root ? 0 : rng() & 1) << 31 | exponent << 23 |
                                                             (rng() & 0x7fffff))));
    }
    t.random_vectors = 40;
    t.seed = root ? 67 : 71;
    return t;
}

// The words whose results the vector tables of the two cores give, and
// the special values.
inline std::vector<std::uint32_t> reciprocal_words()
{
    // For 1.0 the core's fraction and round bit are all ones, so rounding carries the exponent 253
    // - 127 = 126 up to 127 and gives 1.0 again. In the same way 0x7e800000 goes from 0 to 1, the
    // smallest normal number, while 0x7f400000 starts at -1 and ends as zero.
    return {0x3f800000, 0x40000000, 0xc0800000, 0x40400000, 0x3fc00000, 0x3dcccccd, 0x3fffffff, 0x00800000,
            0x7e800000, 0x7f400000, 0x7f7fffff, 0x7f800000, 0xff800000, 0x00000000, 0x80000000, 0x7fc00000,
            0xffc00001, 0x00000001, 0x7e000000, 0x7e7fffff};
}

// Operands of the inverse root with even and odd exponents, which take different paths through the
// core: 4.0 (stored exponent 129) gives 0.5, while 2.0 (128) uses the odd scaling. Among the
// specials, zeros and the denormal give an infinity of their sign, -1.0 and minus infinity a NaN,
// and plus infinity +0.
inline std::vector<std::uint32_t> inverse_root_words()
{
    return {0x3f800000, 0x40800000, 0x40000000, 0x3f000000, 0x3f800001, 0x407fffff, 0x00800000, 0x7f7fffff,
            0x7f000000, 0x00000000, 0x80000000, 0x00000001, 0xbf800000, 0xff800000, 0x7fc00000, 0xffc00000,
            0x7f800000, 0x7f800001};
}

// fp_inv_core (12 cycles) or fp_invsqr_core (17 cycles): the operands of
// the wrappers (leading one, twelve zeros below) and any 36 bits.
inline hdl_testing::OperatorTest core_test(bool root)
{
    hdl_testing::OperatorTest t;
    t.design.inputs = {Port::vec(root ? "radicand" : "divisor", 36)};
    if (root)
        t.design.inputs.push_back(Port::bit("odd"));
    t.design.outputs = {Port::vec(root ? "invroot" : "quotient", 36)};
    t.design.latency = root ? 17 : 12;
    t.model = [root](const std::vector<Bits> &in) {
        const std::uint64_t v = in[0].to_u64();
        return std::vector<Bits>{Bits(36, root ? inv_model::invsqr_core(v, in[1].to_u64() != 0)
                                                : inv_model::inv_core(v))};
    };
    std::mt19937_64 rng(root ? 73 : 79);
    for (std::uint64_t m : {std::uint64_t(0), std::uint64_t(0x7fffff), std::uint64_t(0x400000), rng() & 0x7fffff,
                            rng() & 0x7fffff})
        for (unsigned odd = 0; odd < (root ? 2u : 1u); ++odd) {
            // The hidden one goes to bit 35 and the 23 fraction bits directly below it, as the
            // wrapper models build the operand: the fraction 0x400000, that is 1.5, becomes
            // 0xc00000000.
            std::vector<Bits> in = {Bits(36, (1ull << 35) | (m << 12))};
            if (root)
                in.push_back(Bits(1, odd));
            t.corner_cases.push_back(in);
        }
    t.random_vectors = 120;
    t.seed = root ? 83 : 89;
    return t;
}

// The whole file as one string; a path that cannot be opened gives an empty string and no error
// here.
inline std::string read_file(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The entries of a table as the library text writes them: index pattern
// in base 2 and value in decimal, in index order.
inline std::vector<unsigned> emitted_table(const std::string &text, const std::string &unit, bool verilog)
{
    // The space or ` IS` after the name keeps a longer name with the same beginning from matching.
    // A unit that is absent makes substr throw std::out_of_range, so it cannot pass as an empty
    // table.
    const size_t start = text.find(verilog ? "module " + unit + " " : "ENTITY " + unit + " IS");
    const size_t end = text.find(verilog ? "endmodule" : "END rtl;", start);
    std::vector<unsigned> entries;
    std::istringstream lines(text.substr(start, end - start));
    std::string line;
    unsigned index = 0;
    while (std::getline(lines, line)) {
        // The markers pick out the table rows; a `WHEN OTHERS` line lacks the quote and is passed
        // over. The offsets 3 and 6 below are the lengths of the two markers.
        const size_t at = line.find(verilog ? "9'b" : "WHEN \"");
        if (at == std::string::npos)
            continue;
        const std::string pattern = line.substr(at + (verilog ? 3 : 6), 9);
        // Each pattern must equal the number of rows read so far, so a missing, repeated or
        // misplaced row is reported with its text; reading goes on after a mismatch.
        EXPECT_EQ(std::stoul(pattern, nullptr, 2), index) << line;
        const size_t value = verilog ? line.find("'d") + 2 : line.find("vector(") + 7;
        entries.push_back(unsigned(std::stoul(line.substr(value))));
        ++index;
    }
    return entries;
}

// Compares the four seed tables in the library text with those the model computes. The vectors are
// compared whole, so a table with too few or too many rows fails as well.
inline void expect_tables(const std::string &text, bool verilog)
{
    const inv_model::SeedTables &t = inv_model::seed_tables();
    EXPECT_EQ(emitted_table(text, "fp_div_lut0", verilog), t.div_value);
    EXPECT_EQ(emitted_table(text, "fp_div_lut1", verilog), t.div_slope);
    EXPECT_EQ(emitted_table(text, "fp_invsqr_lut0", verilog), t.root_value);
    EXPECT_EQ(emitted_table(text, "fp_invsqr_lut1", verilog), t.root_slope);
}

// The rescaling of nfx_scmul3236: the first bit that differs from the
// sign shifted up to the bit under it, by four at most, and 4 less the
// shift.
inline std::vector<Bits> rescaled(unsigned width, std::uint64_t v)
{
    unsigned shift = inv_model::leading_count(width, true, v);
    // leading_count gives 0 both when the value already fills the field and when every bit equals
    // the sign. The second test tells them apart: bits alike throughout take the full shift of 4,
    // so 32 ones become 0xfffffff0 with a count of 0.
    if (shift > 4 || (shift == 0 && ((v >> (width - 2)) & 1) == ((v >> (width - 1)) & 1)))
        shift = 4;
    const std::uint64_t sign = v & (1ull << (width - 1));
    // The mask drops what the shift pushes past the field, and the saved sign goes back on top.
    // For a width of 32, 0x08000000 moves up by 3 to 0x40000000 and the second output is 4 - 3 =
    // 1.
    return {Bits(width, sign | ((v << shift) & inv_model::mask(width - 1))), Bits(3, 4 - shift)};
}

}  // namespace mrvfpc_lib_testing
