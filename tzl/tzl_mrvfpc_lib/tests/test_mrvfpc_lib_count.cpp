// The leading-bit counters and group encoders of the library file, over
// every count and both signs, against models of what they count.
#include <cstdint>
#include <string>
#include <vector>

#include "core_check.h"
#include "core_models.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;

// `is_signed` changes both the model and the way negative patterns are built; `pipelined` only
// sets the expected latency, one clock instead of none.
struct CountCase {
    const char *entity;
    unsigned width;
    bool is_signed;
    bool pipelined;
};

const CountCase COUNT_CASES[] = {
    {"nfx_cntusgn32", 32, false, false}, {"nfx_cntusgn36", 36, false, false}, {"nfx_cntsgn32", 32, true, false},
    {"nfx_cntsgn36", 36, true, false},   {"nfx_cntuspipe64", 64, false, true}, {"nfx_cntuscomb64", 64, false, false},
};

TEST(MrvfpcLibCounters, EveryCountOfBothSigns)
{
    for (const CountCase &c : COUNT_CASES) {
        SCOPED_TRACE(c.entity);
        // The full width needs its own case, because shifting a 64-bit one by 64 places is
        // undefined in C++. For 36 bits the shift gives 36 ones.
        const std::uint64_t all = c.width == 64 ? ~0ull : (1ull << c.width) - 1;
        hdl_testing::OperatorTest t;
        t.design.top = c.entity;
        t.design.inputs = {Port::vec("frac", c.width)};
        t.design.outputs = {Port::vec("count", 6)};
        t.design.latency = c.pipelined ? 1 : 0;
        t.model = [c](const std::vector<Bits> &in) { return std::vector<Bits>{Bits(6, mrvfpc_lib_testing::leading_count(c.width, c.is_signed, in[0].to_u64()))}; };
        const std::uint64_t top = 1ull << (c.width - 1);
        // Zero, all ones, the top bit alone; then the leading significant
        // bit at every place, alone or with noise below, under both tops.
        t.corner_cases = {{Bits(c.width, 0)}, {Bits(c.width, all)}, {Bits(c.width, top)}, {Bits(c.width, all - 1)}};
        // The loop stops below the top bit, which is the sign of a signed input and is set
        // separately by the inner loop. Each place yields four patterns, so a 32-bit counter gets
        // 31 * 4 + 4 = 128 corner cases.
        for (unsigned bit = 1; bit < c.width; ++bit) {
            const std::uint64_t lead = 1ull << (bit - 1);
            // The mask keeps the noise strictly below the leading bit, so it cannot change the
            // count. For bit 5, `lead` is 0x10, the noise is 0x5 and the second pattern is 0x15.
            // With the sign set on a signed 32-bit input this becomes 0xffffffea, whose first zero
            // from the top is again bit 5.
            const std::uint64_t noise = 0x9e3779b97f4a7c15ull & (lead - 1);
            for (std::uint64_t v : {lead, lead | noise})
                for (std::uint64_t sign : {std::uint64_t(0), top}) {
                    // for a negative signed number the leading bit is a zero
                    const std::uint64_t value = c.is_signed && sign ? (all & ~v) : (v | sign);
                    t.corner_cases.push_back({Bits(c.width, value)});
                }
        }
        t.random_vectors = 100;
        // Signed and unsigned counters of one width get different seeds, 39 against 32 for 32
        // bits, while the two 64-bit counters share theirs.
        t.seed = c.width + (c.is_signed ? 7 : 0);
        mrvfpc_lib_testing::check_both_ways(t, "", {Bits(6, 0)});
    }
}

// The encoders at the starts and offsets the counters give them.
TEST(MrvfpcLibCounters, GroupEncodersAddTheirStart)
{
    // The start is a generic, so each value needs a wrapper and a simulation of its own.
    for (int start : {0, 30, 60}) {
        SCOPED_TRACE("start " + std::to_string(start));
        hdl_testing::OperatorTest t;
        t.design.inputs = {Port::vec("ingroup", 6)};
        t.design.outputs = {Port::vec("position", 6)};
        t.model = [start](const std::vector<Bits> &in) {
            return std::vector<Bits>{Bits(6, mrvfpc_lib_model::unsigned_group_position(unsigned(start), in[0].to_u64()))};
        };
        // All 64 values of the six-bit group are listed, which makes random vectors pointless;
        // their number is set to zero below.
        for (unsigned g = 0; g < 64; ++g)
            t.corner_cases.push_back({Bits(6, g)});
        t.random_vectors = 0;
        mrvfpc_lib_testing::check_both_ways(
            t, mrvfpc_lib_testing::wrapper("nfx_usgnpos", "start=>" + std::to_string(start),
                                           "  ingroup : IN STD_LOGIC_VECTOR (6 DOWNTO 1);\n"
                                           "  position : OUT STD_LOGIC_VECTOR (6 DOWNTO 1)\n",
                                           "ingroup=>ingroup,position=>position"),
            {});
    }
    for (int offset : {0, 28}) {
        SCOPED_TRACE("offset " + std::to_string(offset));
        hdl_testing::OperatorTest t;
        t.design.inputs = {Port::bit("signbit"), Port::vec("inbus", 4)};
        t.design.outputs = {Port::vec("position", 5)};
        // Operands arrive in the order of `inputs`, the sign first and the group second, and the
        // corner cases below must be built in that order too.
        t.model = [offset](const std::vector<Bits> &in) {
            return std::vector<Bits>{
                Bits(5, mrvfpc_lib_model::signed_group_position(unsigned(offset), in[0].bit(0), in[1].to_u64()))};
        };
        // Two signs times 16 groups make 32 vectors, the whole input space of this encoder.
        for (unsigned s = 0; s < 2; ++s)
            for (unsigned g = 0; g < 16; ++g)
                t.corner_cases.push_back({Bits(1, s), Bits(4, g)});
        t.random_vectors = 0;
        // `width=>5` has to agree with the five-bit `position` in the port text, in `outputs` and
        // in the model's result. The empty last argument gives no value to expect after a reset.
        mrvfpc_lib_testing::check_both_ways(
            t, mrvfpc_lib_testing::wrapper("nfx_sgnpstn", "offset=>" + std::to_string(offset) + ",width=>5",
                                           "  signbit : IN STD_LOGIC;\n  inbus : IN STD_LOGIC_VECTOR (4 DOWNTO 1);\n"
                                           "  position : OUT STD_LOGIC_VECTOR (5 DOWNTO 1)\n",
                                           "signbit=>signbit,inbus=>inbus,position=>position"),
            {});
    }
}

}  // namespace
