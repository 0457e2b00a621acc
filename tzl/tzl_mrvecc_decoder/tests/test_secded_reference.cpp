// The SECDED reference against the layout it follows and against an
// independent answer: a received word, or one of its single flips, that
// re-encodes to itself gives the data; anything else is uncorrectable.
#include <optional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "secded_reference.h"

namespace {

using secded::WORD;

TEST(SecdedReference, CheckBitCountsFollowTheCodewordTable)
{
    const std::pair<int, int> firsts[] = {{1, 4}, {2, 6}, {4, 8}, {5, 10}, {11, 16}, {12, 18},
                                          {26, 32}, {27, 34}, {57, 64}, {58, 66}, {64, 72}};
    for (const auto &c : firsts)
        EXPECT_EQ(secded::codeword_width(c.first), c.second) << c.first;
    const int positions[] = {3, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 17};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(secded::data_position(i), positions[i]) << i;
    EXPECT_EQ(secded::data_position(25), 31);
    EXPECT_EQ(secded::data_position(26), 33);
    EXPECT_EQ(secded::data_position(56), 63);
    EXPECT_EQ(secded::data_position(57), 65);
    EXPECT_EQ(secded::data_position(63), 71);
}

// 8 data bits: the check bits each data bit sets, c1 to c4 (codeword bits 8
// to 11), and the overall parity bit 12 that evens the word out.
TEST(SecdedReference, EightDataBitsEncodeInTheHammingLayout)
{
    const char *const checks[] = {"0011", "0101", "0110", "0111", "1001", "1010", "1011", "1100"};
    const bool parity[] = {true, true, true, false, true, true, false, true};
    for (int i = 0; i < 8; ++i) {
        WORD word = secded::encode(8, std::uint64_t(1) << i);
        std::string got;
        for (int k = 4; k >= 1; --k)
            got += word[static_cast<size_t>(7 + k)] ? '1' : '0';
        EXPECT_EQ(got, checks[i]) << "data bit " << i;
        EXPECT_EQ(word.count() % 2, 0u) << "data bit " << i;
        EXPECT_EQ(word[12], parity[i]) << "data bit " << i;
    }
    EXPECT_TRUE(secded::encode(8, 0).none());
}

// The independent answer: the data of the codeword within one flip of the
// received word, with the bit that was flipped (-1 for none).
struct FOUND {
    std::uint64_t data;
    int flipped;
};

std::optional<FOUND> search(int data_width, const WORD &received)
{
    int v = secded::codeword_width(data_width);
    auto is_codeword = [&](const WORD &word) {
        return secded::encode(data_width, secded::data_of(data_width, word)) == word;
    };
    if (is_codeword(received))
        return FOUND{secded::data_of(data_width, received), -1};
    for (int b = 0; b < v; ++b) {
        WORD word = received;
        word.flip(static_cast<size_t>(b));
        if (is_codeword(word))
            return FOUND{secded::data_of(data_width, word), b};
    }
    return std::nullopt;
}

void expect_answer(int data_width, const WORD &received, const std::string &what)
{
    secded::DECODED d = secded::decode(data_width, received);
    std::optional<FOUND> found = search(data_width, received);
    SCOPED_TRACE(what + " at width " + std::to_string(data_width));
    if (!found) {
        EXPECT_EQ(d.q, secded::data_of(data_width, received));
        EXPECT_TRUE(d.err_detected);
        EXPECT_FALSE(d.err_corrected);
        EXPECT_TRUE(d.err_fatal);
        return;
    }
    EXPECT_EQ(d.q, found->data);
    bool data_bit = found->flipped >= 0 && found->flipped < data_width;
    EXPECT_EQ(d.err_detected, data_bit);
    EXPECT_EQ(d.err_corrected, data_bit);
    EXPECT_FALSE(d.err_fatal);
    EXPECT_EQ(d.syn_e, found->flipped >= 0);
}

std::vector<std::uint64_t> data_words(int data_width, std::mt19937_64 &rng)
{
    std::uint64_t mask = data_width == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << data_width) - 1;
    std::vector<std::uint64_t> words = {0, mask, 0x5555555555555555ull & mask, 0xaaaaaaaaaaaaaaaaull & mask};
    for (int i = 0; i < 4; ++i)
        words.push_back(rng() & mask);
    return words;
}

// Every data width: no error and every single flip of patterned and random
// words; pairs of flips, all of them up to 18-bit codewords and a sample of
// 300 beyond.
TEST(SecdedReference, AgreesWithTheSearchForNoneOneAndTwoFlips)
{
    std::mt19937_64 rng(90);
    for (int u = 1; u <= 64; ++u) {
        int v = secded::codeword_width(u);
        for (std::uint64_t data : data_words(u, rng)) {
            WORD word = secded::encode(u, data);
            expect_answer(u, word, "no flip");
            for (int a = 0; a < v; ++a) {
                WORD once = word;
                once.flip(static_cast<size_t>(a));
                expect_answer(u, once, "flip " + std::to_string(a));
            }
            if (v <= 18) {
                for (int a = 0; a < v; ++a)
                    for (int b = a + 1; b < v; ++b) {
                        WORD twice = word;
                        twice.flip(static_cast<size_t>(a)).flip(static_cast<size_t>(b));
                        expect_answer(u, twice, "flips " + std::to_string(a) + "," + std::to_string(b));
                    }
            } else {
                for (int n = 0; n < 300; ++n) {
                    int a = static_cast<int>(rng() % static_cast<unsigned>(v));
                    int b = static_cast<int>((a + 1 + rng() % static_cast<unsigned>(v - 1)) % v);
                    WORD twice = word;
                    twice.flip(static_cast<size_t>(a)).flip(static_cast<size_t>(b));
                    expect_answer(u, twice, "flips " + std::to_string(a) + "," + std::to_string(b));
                }
            }
            if (HasFailure())
                return;
        }
    }
}

// Every data word of the small widths, with each single flip.
TEST(SecdedReference, AgreesWithTheSearchOnEveryWordOfSmallWidths)
{
    for (int u = 1; u <= 5; ++u) {
        int v = secded::codeword_width(u);
        for (std::uint64_t data = 0; data < (std::uint64_t(1) << u); ++data) {
            WORD word = secded::encode(u, data);
            expect_answer(u, word, "no flip");
            for (int a = 0; a < v; ++a)
                expect_answer(u, WORD(word).flip(static_cast<size_t>(a)), "flip " + std::to_string(a));
        }
    }
}

}  // namespace
