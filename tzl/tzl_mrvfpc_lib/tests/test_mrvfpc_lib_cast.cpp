// The casts of the library file in GHDL: each against the model of the
// internal formats at its latency, and IEEE numbers sent through a cast to
// the internal format and back, which must return them bit for bit.
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cast_models.h"
#include "core_check.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;
namespace model = mrvfpc_lib_model;
using model::Internal;

using mrvfpc_lib_testing::DOUBLE_CORNERS;
using mrvfpc_lib_testing::internal_corners;
using mrvfpc_lib_testing::round_trip;
using mrvfpc_lib_testing::SINGLE_CORNERS;

// One row is one build of a cast out of IEEE format. `dbl` picks both the entity and which of the
// other fields are passed on: single rows have no `doublespeed` or `synthesize` generic and double
// rows no `mantissa`, so the zeros there are placeholders.
struct FromIeeeCase {
    bool dbl;
    int target, roundconvert, mantissa, outputpipe, doublespeed, synthesize;
    unsigned latency;
    bool registered;  // the output is registered: a reset clears it
};

// Latency is written out by hand because it is not a plain sum of the options. `outputpipe` adds a
// clock to single targets 0 and 1 but none to target 2. For doubles with target 1 and rounding,
// `doublespeed` decides between 2 and 3 clocks, and the last row stays at 3 with `outputpipe` set
// as well.
const FromIeeeCase FROM_IEEE_CASES[] = {
    {false, 0, 1, 32, 1, 0, 0, 2, true},  {false, 0, 0, 36, 0, 0, 0, 1, false},
    {false, 1, 0, 32, 1, 0, 0, 2, true},  {false, 1, 1, 36, 0, 0, 0, 1, false},
    {false, 2, 1, 32, 1, 0, 0, 1, false}, {false, 2, 0, 36, 0, 0, 0, 1, false},
    {true, 0, 0, 0, 0, 1, 1, 1, false},   {true, 0, 1, 0, 1, 1, 1, 2, true},
    {true, 1, 0, 0, 0, 1, 1, 1, false},   {true, 1, 0, 0, 1, 0, 1, 2, true},
    {true, 1, 1, 0, 0, 0, 1, 2, true},    {true, 1, 1, 0, 0, 1, 1, 3, true},
    {true, 1, 1, 0, 1, 1, 0, 3, true},
};

TEST(MrvfpcLibCasts, FromIeeeMatchTheModel)
{
    for (const FromIeeeCase &c : FROM_IEEE_CASES) {
        // The names must match the generics of the entity chosen below. The first row gives
        // "target=>0,roundconvert=>1,mantissa=>32,outputpipe=>1".
        const std::string generics =
            c.dbl ? "target=>" + std::to_string(c.target) + ",roundconvert=>" + std::to_string(c.roundconvert) +
                        ",outputpipe=>" + std::to_string(c.outputpipe) + ",doublespeed=>" +
                        std::to_string(c.doublespeed) + ",synthesize=>" + std::to_string(c.synthesize)
                  : "target=>" + std::to_string(c.target) + ",roundconvert=>" + std::to_string(c.roundconvert) +
                        ",mantissa=>" + std::to_string(c.mantissa) + ",outputpipe=>" + std::to_string(c.outputpipe);
        const std::string entity = c.dbl ? "nfx_castdtoy" : "nfx_castftox";
        SCOPED_TRACE(entity + " " + generics);
        // Widths count the mantissa and exponent together: a double gives 67 bits for target 0 and
        // 77 for target 1, a single gives 42 or 46 bits for a 32 or 36 bit mantissa.
        const unsigned out_width = c.dbl ? 67 + 10 * c.target : c.mantissa + 10;
        hdl_testing::OperatorTest t;
        t.design.inputs = {Port::vec("aa", c.dbl ? 64 : 32)};
        t.design.outputs = {Port::vec("cc", out_width)};
        // The flags follow `cc`, and the vectors from the model and in `cleared` have to keep that
        // same order, since they are plain lists without port names.
        t.design.outputs.insert(t.design.outputs.end(), mrvfpc_lib_testing::FLAG_OUTPUTS.begin(), mrvfpc_lib_testing::FLAG_OUTPUTS.end());
        t.design.latency = c.latency;
        t.model = [c](const std::vector<Bits> &in) {
            return mrvfpc_lib_testing::with_flags(c.dbl ? model::cast_dtoy(in[0].to_u64(), c.target, c.roundconvert)
                                    : model::cast_ftox(std::uint32_t(in[0].to_u64()), c.target, c.roundconvert,
                                                       unsigned(c.mantissa)));
        };
        if (c.dbl)
            for (std::uint64_t w : DOUBLE_CORNERS)
                t.corner_cases.push_back({Bits(64, w)});
        else
            for (std::uint32_t w : SINGLE_CORNERS)
                t.corner_cases.push_back({Bits(32, w)});
        t.random_vectors = 60;
        t.seed = 3 + c.target;
        // A registered output is expected to read zero on the bus and on all three flags after a
        // reset. Without that register the output is still decoded from the stage before it, so
        // the expectation is whatever the model gives for an all-zero input, flags included.
        const std::vector<Bits> cleared =
            c.registered ? std::vector<Bits>{Bits(out_width, 0), Bits(1, 0), Bits(1, 0), Bits(1, 0)}
                         : t.model({Bits(c.dbl ? 64 : 32, 0)});
        mrvfpc_lib_testing::check_both_ways(t, mrvfpc_lib_testing::clocked_wrapper(entity, generics, t.design),
                                            cleared);
    }
}

struct ToIeeeCase {
    bool dbl;
    int mantissa, normspeed, roundconvert, doublespeed, synthesize;
};

// Only these four fields bear on the latency. `mantissa` and `synthesize` are left out, so rows
// that differ in nothing else must take the same number of clocks.
unsigned to_ieee_latency(const ToIeeeCase &c)
{
    return mrvfpc_lib_testing::to_ieee_latency(c.dbl, c.normspeed, c.roundconvert, c.doublespeed);
}

// Double rows carry a mantissa of 0 because their width is fixed at 64 below. Single rows vary
// only the mantissa and `normspeed`, the two generics that their entity is given.
const ToIeeeCase TO_IEEE_CASES[] = {
    {false, 32, 1, 0, 0, 0}, {false, 36, 2, 0, 0, 0}, {false, 36, 1, 0, 0, 0}, {false, 32, 2, 0, 0, 0},
    {true, 0, 1, 0, 1, 1},   {true, 0, 2, 1, 0, 1},   {true, 0, 3, 1, 1, 1},   {true, 0, 3, 0, 0, 0},
    {true, 0, 2, 1, 1, 0},
};

TEST(MrvfpcLibCasts, ToIeeeMatchTheModel)
{
    for (const ToIeeeCase &c : TO_IEEE_CASES) {
        const std::string generics =
            c.dbl ? "roundconvert=>" + std::to_string(c.roundconvert) + ",normspeed=>" + std::to_string(c.normspeed) +
                        ",doublespeed=>" + std::to_string(c.doublespeed) + ",synthesize=>" +
                        std::to_string(c.synthesize)
                  : "mantissa=>" + std::to_string(c.mantissa) + ",normspeed=>" + std::to_string(c.normspeed);
        const std::string entity = c.dbl ? "nfx_castytod" : "nfx_castxtof";
        SCOPED_TRACE(entity + " " + generics);
        // The input bus is mantissa plus exponent: 64 + 13 = 77 bits for a double, the width that
        // the opposite cast produces for target 1, and 32 + 10 = 42 or 36 + 10 = 46 for a single.
        const unsigned mantissa_bits = c.dbl ? 64 : unsigned(c.mantissa);
        const unsigned exponent_bits = c.dbl ? 13 : 10;
        const unsigned out_width = c.dbl ? 64 : 32;
        hdl_testing::OperatorTest t;
        t.design.inputs = mrvfpc_lib_testing::internal_inputs(mantissa_bits + exponent_bits);
        t.design.outputs = {Port::vec("cc", out_width)};
        t.design.latency = to_ieee_latency(c);
        // The bus and its flags are first gathered into one `Internal`, split at the same two
        // widths that sized the port. Only the double model takes the rounding and speed settings;
        // the single one depends on the number alone.
        t.model = [c, mantissa_bits, exponent_bits, out_width](const std::vector<Bits> &in) {
            const Internal n = mrvfpc_lib_testing::from_ports(in, mantissa_bits, exponent_bits);
            return std::vector<Bits>{Bits(out_width, c.dbl ? model::cast_ytod(n, c.roundconvert, c.doublespeed)
                                                           : model::cast_xtof(n))};
        };
        t.corner_cases = internal_corners(c.dbl, mantissa_bits, 1);
        t.random_vectors = 80;
        t.seed = 17 + c.normspeed;
        // There is a single expected value here, as the IEEE side has no flag ports, and it is
        // zero after a reset for every row.
        mrvfpc_lib_testing::check_both_ways(t, mrvfpc_lib_testing::clocked_wrapper(entity, generics, t.design),
                                            {Bits(out_width, 0)});
    }
}

using mrvfpc_lib_testing::ROUND_TRIP_CASES;
using mrvfpc_lib_testing::RoundTripCase;

// Both casts are chained in one VHDL wrapper, so a disagreement between them about field layout or
// flags shows up even if each matches its own model.
TEST(MrvfpcLibCasts, RoundTripsReturnIeeeNumbers)
{
    for (const RoundTripCase &c : ROUND_TRIP_CASES) {
        const std::string rc = std::to_string(c.roundconvert), op = std::to_string(c.outputpipe),
                          ns = std::to_string(c.normspeed), ds = std::to_string(c.doublespeed),
                          sy = std::to_string(c.synthesize), m = std::to_string(c.mantissa);
        std::string in_generics, out_generics, internal_width;
        const unsigned latency = mrvfpc_lib_testing::round_trip_latency(c);
        if (c.dbl) {
            // Target 1 is fixed because its 77-bit result is what the cast back to double accepts;
            // target 0 would give 67 bits. Rounding, `doublespeed` and `synthesize` go to both
            // halves alike.
            in_generics = "target=>1,roundconvert=>" + rc + ",outputpipe=>" + op + ",doublespeed=>" + ds +
                          ",synthesize=>" + sy;
            out_generics = "roundconvert=>" + rc + ",normspeed=>" + ns + ",doublespeed=>" + ds + ",synthesize=>" + sy;
            internal_width = "77";
        } else {
            in_generics = "target=>0,roundconvert=>" + rc + ",mantissa=>" + m + ",outputpipe=>" + op;
            out_generics = "mantissa=>" + m + ",normspeed=>" + ns;
            // Both halves receive the same `mantissa`, so the signal between them is 42 bits for
            // 32 and 46 bits for 36. It has to change together with the generics.
            internal_width = std::to_string(c.mantissa + 10);
        }
        SCOPED_TRACE(in_generics + " / " + out_generics);
        const std::string w = c.dbl ? "64" : "32";
        // The internal bus and its three flags run straight from one cast to the other with no
        // register between them, and both share clock, reset and enable. The wrapper therefore
        // adds no clock of its own to the latency of the pair.
        const std::string wrap =
            "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\n"
            "ENTITY wrap IS\nPORT (\n  sysclk, reset, enable : IN STD_LOGIC;\n"
            "  aa : IN STD_LOGIC_VECTOR (" + w + " DOWNTO 1);\n  cc : OUT STD_LOGIC_VECTOR (" + w + " DOWNTO 1));\n"
            "END wrap;\nARCHITECTURE rtl OF wrap IS\n"
            "  signal x : STD_LOGIC_VECTOR (" + internal_width + " DOWNTO 1);\n"
            "  signal xsat, xzip, xnan : STD_LOGIC;\nBEGIN\n"
            "  cin: ENTITY work." + (c.dbl ? "nfx_castdtoy" : "nfx_castftox") + "\n  GENERIC MAP (" + in_generics +
            ")\n  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,aa=>aa,cc=>x,ccsat=>xsat,cczip=>xzip,"
            "ccnan=>xnan);\n"
            "  cout: ENTITY work." + (c.dbl ? "nfx_castytod" : "nfx_castxtof") + "\n  GENERIC MAP (" + out_generics +
            ")\n  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,aa=>x,aasat=>xsat,aazip=>xzip,"
            "aanan=>xnan,cc=>cc);\nEND rtl;\n";
        const unsigned width = c.dbl ? 64 : 32;
        hdl_testing::OperatorTest t;
        t.design.inputs = {Port::vec("aa", width)};
        t.design.outputs = {Port::vec("cc", width)};
        t.design.latency = latency;
        // The expected word is worked out from the input pattern alone; the generics of the row
        // play no part, so every build must give the same answer.
        t.model = [c, width](const std::vector<Bits> &in) {
            return std::vector<Bits>{Bits(width, round_trip(c.dbl, in[0].to_u64()))};
        };
        if (c.dbl)
            for (std::uint64_t v : DOUBLE_CORNERS)
                t.corner_cases.push_back({Bits(64, v)});
        else
            for (std::uint32_t v : SINGLE_CORNERS)
                t.corner_cases.push_back({Bits(32, v)});
        t.random_vectors = 150;
        // The factor 4 keeps the seeds apart for `normspeed` 1 to 3 with rounding on or off: 2
        // without rounding gives 31, and 2 with rounding gives 35.
        t.seed = 29 + c.normspeed + 4 * c.roundconvert;
        mrvfpc_lib_testing::check_both_ways(t, wrap, {Bits(width, 0)});
    }
}

}  // namespace
