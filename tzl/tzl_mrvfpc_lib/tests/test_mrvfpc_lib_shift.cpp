// The barrel shifters of the library file over every shift amount, against
// a model of the shift each one is meant to perform.
#include <cstdint>
#include <string>
#include <vector>

#include "core_check.h"
#include "core_models.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;

struct ShiftCase {
    const char *entity;
    unsigned width;
    bool right;
    // Affects only the expected latency, 1 when set and 0 otherwise; the model is the same for
    // both forms.
    bool pipelined;
};

const ShiftCase SHIFT_CASES[] = {
    {"nfx_rsftcomb32", 32, true, false}, {"nfx_rsftcomb36", 36, true, false}, {"nfx_rsftpipe32", 32, true, true},
    {"nfx_rsftpipe36", 36, true, true},  {"nfx_rsftpipe64", 64, true, true},  {"nfx_rsftcomb64", 64, true, false},
    {"nfx_lsftpipe32", 32, false, true}, {"nfx_lsftpipe36", 36, false, true}, {"nfx_lsftpipe64", 64, false, true},
    {"nfx_lsftcomb32", 32, false, false}, {"nfx_lsftcomb36", 36, false, false}, {"nfx_lsftcomb64", 64, false, false},
};

using mrvfpc_lib_testing::mask;

TEST(MrvfpcLibShifters, EveryAmountShiftsBothSignsAsTheCoreDefines)
{
    for (const ShiftCase &c : SHIFT_CASES) {
        SCOPED_TRACE(c.entity);
        // Six bits for width 36 can encode amounts up to 63, so amounts of 36 to 63, past the
        // word's width, are driven and modelled too.
        const unsigned shift_bits = c.width == 32 ? 5 : 6;
        hdl_testing::OperatorTest t;
        t.design.top = c.entity;
        t.design.inputs = {Port::vec("inbus", c.width), Port::vec("shift", shift_bits)};
        t.design.outputs = {Port::vec("outbus", c.width)};
        t.design.latency = c.pipelined ? 1 : 0;
        // Operands arrive in the order of the input ports: in[0] is the word, in[1] the amount.
        t.model = [c](const std::vector<Bits> &in) {
            return std::vector<Bits>{Bits(c.width, mrvfpc_lib_model::shifted(c.width, c.right, in[0].to_u64(), static_cast<unsigned>(in[1].to_u64())))};
        };
        // The shift binds tighter than the &, so the mask is halved first and clears the sign bit:
        // at width 32 the pattern is 0x700fd24b. The negative one moves bit 63 down to bit width -
        // 1.
        const std::uint64_t patterns[] = {0x5a3c96e1f00fd24bull & mask(c.width >> 1 << 1) >> 1,  // positive
                                          (0xa5c3691e0ff02db4ull | (1ull << 63)) >> (64 - c.width),  // negative
                                          1, mask(c.width), 1ull << (c.width - 1)};
        // Five patterns per amount: 160 corner cases at width 32, 320 at 36 and 64.
        for (unsigned amount = 0; amount < (1u << shift_bits); ++amount)
            for (std::uint64_t p : patterns)
                t.corner_cases.push_back({Bits(c.width, p), Bits(shift_bits, amount)});
        t.random_vectors = 100;
        // Combinational and pipelined forms of one width and direction share a seed, such as 97
        // for 32-bit right shifts.
        t.seed = c.width * 3 + (c.right ? 1 : 0);
        mrvfpc_lib_testing::check_both_ways(t, "", {Bits(c.width, 0)});
    }
}

}  // namespace
