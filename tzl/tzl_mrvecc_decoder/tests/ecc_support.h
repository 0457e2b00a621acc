// Generation of ECC decoders into scratch directories and their check
// against the SECDED reference at the decoder's latency.
#ifndef ECC_SUPPORT_H
#define ECC_SUPPORT_H

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "generator_testing.h"
#include "hdl_testing.h"
#include "secded_reference.h"
#include "tzl_mrvecc_decoder.h"

// The parameter text of a decoder of u data bits and pipeline p.
inline std::string ecc_parameters(int u, int p)
{
    return "width_dataword=" + std::to_string(u) + ",width_codeword=" + std::to_string(secded::codeword_width(u)) +
           ",lpm_pipeline=" + std::to_string(p);
}

// The ports a decoder uses: data and every output, with syn_e when asked;
// clock, clocken and aclr when pipelined.
inline std::vector<std::string> ecc_ports(int p, bool with_syn_e)
{
    std::vector<std::string> ports = {"data", "q", "err_detected", "err_corrected", "err_fatal"};
    if (with_syn_e)
        ports.push_back("syn_e");
    if (p > 0)
        for (const char *name : {"clock", "clocken", "aclr"})
            ports.push_back(name);
    return ports;
}

// The decoder of u data bits against the reference: codewords without
// error, with every single flip and with random double flips, of patterned
// data (zeros, ones, walking ones) and random data; every data word with a
// random flip where u is at most 11; then random received words.
inline hdl_testing::OperatorTest ecc_operator_test(const std::string &top, int u, int p, bool with_syn_e,
                                                   std::uint64_t seed)
{
    using hdl_testing::Bits;
    using hdl_testing::Port;
    int v = secded::codeword_width(u);
    hdl_testing::OperatorTest test;
    test.design.top = top;
    test.design.inputs = {Port::vec("data", static_cast<unsigned>(v))};
    test.design.outputs = {Port::vec("q", static_cast<unsigned>(u)), Port::bit("err_detected"),
                           Port::bit("err_corrected"), Port::bit("err_fatal")};
    if (with_syn_e)
        test.design.outputs.push_back(Port::bit("syn_e"));
    if (p > 0) {
        test.design.clock = "clock";
        test.design.held = {{Port::bit("clocken"), Bits(1, 1)}, {Port::bit("aclr"), Bits(1, 0)}};
    }
    test.design.latency = static_cast<unsigned>(p);
    test.model = [u, with_syn_e](const std::vector<Bits> &in) {
        secded::DECODED d = secded::decode(u, secded::from_bits(in[0]));
        std::vector<Bits> out = {Bits(static_cast<unsigned>(u), d.q), Bits(1, d.err_detected),
                                 Bits(1, d.err_corrected), Bits(1, d.err_fatal)};
        if (with_syn_e)
            out.push_back(Bits(1, d.syn_e));
        return out;
    };

    std::mt19937_64 rng(seed);
    std::uint64_t mask = u == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << u) - 1;
    auto add = [&](const secded::WORD &word) { test.corner_cases.push_back({secded::to_bits(word, v)}); };
    std::vector<std::uint64_t> words = {0, mask};
    for (int i = 0; i < u; ++i)
        words.push_back(std::uint64_t(1) << i);
    for (int i = 0; i < 4; ++i)
        words.push_back(rng() & mask);
    for (std::uint64_t data : words) {
        secded::WORD word = secded::encode(u, data);
        add(word);
        for (int b = 0; b < v; ++b)
            add(secded::WORD(word).flip(static_cast<size_t>(b)));
        for (int n = 0; n < 4; ++n) {
            int a = static_cast<int>(rng() % static_cast<unsigned>(v));
            int b = static_cast<int>((a + 1 + rng() % static_cast<unsigned>(v - 1)) % v);
            add(secded::WORD(word).flip(static_cast<size_t>(a)).flip(static_cast<size_t>(b)));
        }
    }
    if (u <= 11)
        for (std::uint64_t data = 0; data <= mask; ++data) {
            secded::WORD word = secded::encode(u, data);
            add(data % 3 == 0 ? word : word.flip(static_cast<size_t>(rng() % static_cast<unsigned>(v))));
        }
    test.random_vectors = 100;
    test.seed = seed;
    return test;
}

#endif
