// The dividers of the datapath section: the model's quotients against the
// host's IEEE division, and both cores, in every output form and at every
// setting that moves their latency, simulated in Icarus and GHDL through
// the instance the compiler writes for them.
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ext_div_check.h"
#include "ext_div_models.h"
#include "tzl_mrvfpc_lib_ext_text.h"

// A namespace of its own: the test files are built together.
namespace section_divider_tests {

using hdl_testing::Bits;
using hdl_testing::Port;
namespace model = mrvfpc_lib_model;
using model::Internal;

// The word goes through an integer of T's own size before the copy, so a float takes just the low
// 32 bits of the 64-bit argument whatever the host's byte order. The memcpy reinterprets the bits
// without breaking the aliasing rules, as a pointer cast would.
template <class T>
T value_of_word(std::uint64_t word)
{
    T x;
    std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t> w = decltype(w)(word);
    std::memcpy(&x, &w, sizeof x);
    return x;
}

// The host's quotient of two IEEE words, to nearest or toward zero, with
// results below the normal range flushed to a zero of their sign and
// those beyond it infinite.
template <class T>
std::uint64_t host_quotient(std::uint64_t a, std::uint64_t b, bool round)
{
    // The caller's rounding mode is saved here and put back right after the division, so the long
    // double division below and the rest of the test program do not run toward zero.
    const int mode = std::fegetround();
    std::fesetround(round ? FE_TONEAREST : FE_TOWARDZERO);
    // Volatile operands and quotient keep the compiler from folding the division at compile time
    // or moving it out from between the two fesetround calls. Either would give a quotient rounded
    // in the wrong mode.
    volatile T x = value_of_word<T>(a), y = value_of_word<T>(b);
    volatile T q = x / y;
    std::fesetround(mode);
    const T result = q;
    // the cores overflow to infinity in both modes
    const long double exact = (long double)value_of_word<T>(a) / value_of_word<T>(b);
    // Toward zero the host stops at the largest finite number, so overflow is judged on the wider
    // quotient instead: from 2^128 for float and 2^1024 for double the answer becomes an infinity
    // with the quotient's sign. A quotient just below that limit which rounds up to infinity to
    // nearest is already infinite in result and leaves through the last return.
    if (std::fabs(exact) >= std::ldexp(1.0L, std::numeric_limits<T>::max_exponent))
        return mrvfpc_lib_testing::word_of(std::copysign(std::numeric_limits<T>::infinity(), result));
    // min() is the smallest normal number, 2^-126 for float. The comparison is made on the rounded
    // result, and what falls below keeps just its sign bit, moved to bit 31 or bit 63.
    if (std::fabs(result) < std::numeric_limits<T>::min())
        return std::uint64_t(std::signbit(result)) << (sizeof(T) * 8 - 1);
    return mrvfpc_lib_testing::word_of(result);
}

// Form 0 of the models is the IEEE output, whose word stands alone in element 0. The comparison is
// bit for bit, with no tolerance, in both rounding modes.
TEST(MrvfpcLibSectionDividers, QuotientsOfIeeeOperandsAreTheHostsQuotients)
{
    // The seed is fixed, so a failing trial comes back with the same operands on the next run.
    std::mt19937_64 rng(187);
    // Rounding follows the lowest bit of the trial number and the single mantissa width the next
    // one, so four trials in a row cover the combinations: 0 truncates at 32 bits, 1 rounds at 32,
    // 2 truncates at 36, 3 rounds at 36.
    for (int trial = 0; trial < 20000; ++trial) {
        const bool round = trial % 2;
        // Exponents over the whole range, so that quotients overflow and
        // underflow too.
        const std::uint32_t fa = std::uint32_t(rng()) & 0xff7fffff, fb = std::uint32_t(rng()) & 0xff7fffff;
        // The masks above clear bit 23, the lowest exponent bit, so the exponent field is even and
        // cannot be 255: no infinity or NaN is drawn. A field of 0, meaning a zero or a denormal,
        // is still possible and is skipped here, which also skips the double half of the trial.
        if (((fa >> 23) & 0xff) == 0 || ((fb >> 23) & 0xff) == 0)
            continue;
        const unsigned w = trial % 4 < 2 ? 32 : 36;
        // The cast takes the word, the target, the roundconvert setting and the mantissa width, in
        // the order of the generics in the chain modules below. Target 2 is the cast form these
        // tests give the single divider for IEEE operands.
        const std::vector<Bits> got = ext_div_model::single_quotient(model::cast_ftox(fa, 2, 0, w),
                                                                     model::cast_ftox(fb, 2, 0, w), 0, round);
        ASSERT_EQ(got[0].to_u64(), host_quotient<float>(fa, fb, round)) << std::hex << fa << " " << fb;
        // As for the singles, the mask clears the lowest exponent bit, here bit 52, so the field
        // cannot reach 2047 and infinities and NaNs stay out.
        const std::uint64_t da = rng() & 0xffefffffffffffffull, db = rng() & 0xffefffffffffffffull;
        if (((da >> 52) & 0x7ff) == 0 || ((db >> 52) & 0x7ff) == 0)
            continue;
        const std::vector<Bits> dgot =
            ext_div_model::double_quotient(model::cast_dtoy(da, 0, 0), model::cast_dtoy(db, 0, 0), 0, round);
        ASSERT_EQ(dgot[0].to_u64(), host_quotient<double>(da, db, round)) << std::hex << da << " " << db;
    }
}

// The internal forms carry the quotient to their own precision: the
// XFloat result cast back to IEEE is the IEEE quotient within one unit, and
// every form reads within half a unit of its last place of the exact one.
TEST(MrvfpcLibSectionDividers, InternalFormsHoldTheQuotient)
{
    std::mt19937_64 rng(9);
    std::uniform_real_distribution<double> dist(-1e3, 1e3);
    // Indexed by form - 1, so the order must follow the form numbers of single_quotient: 1 XFloat,
    // 2 multiplier, 3 divider. A wrong layout would make value_of read the same bits as another
    // number.
    const model::Layout single_layouts[] = {model::Layout::xfloat, model::Layout::single_mult,
                                            model::Layout::single_div};
    for (int trial = 0; trial < 4000; ++trial) {
        const float x = float(dist(rng)), y = float(dist(rng));
        const unsigned w = trial % 2 ? 32 : 36;
        const Internal a = model::cast_ftox(mrvfpc_lib_testing::word_of(x), 2, 0, w);
        const Internal b = model::cast_ftox(mrvfpc_lib_testing::word_of(y), 2, 0, w);
        // The reference is formed from the operands after their conversion to float, since those
        // are the values the model divides. Using the drawn doubles would add a conversion error
        // larger than the tolerance.
        const long double exact = (long double)x / y;
        for (int form = 1; form <= 3; ++form) {
            const std::vector<Bits> out = ext_div_model::single_quotient(a, b, form, 0);
            // The model answers in port form, the number and its three flags as separate bit
            // vectors. from_ports puts them back into an Internal, given the widths of the
            // mantissa and of the exponent, which is 10 bits in the single formats.
            const Internal q = mrvfpc_lib_testing::from_ports(out, w, 10);
            // value_of gives an integer mantissa and a power of two, so ldexp rebuilds the value
            // in long double without going through an IEEE float and losing the extra bits under
            // test.
            const model::Scaled v = model::value_of(q, single_layouts[form - 1]);
            const long double got = std::ldexp((long double)v.mantissa, int(v.exponent));
            // The XFloat form is held to four bits less than the other two: 2^-27 relative at
            // width 32 and 2^-31 at width 36, against 2^-31 and 2^-35 for the multiplier and
            // divider forms.
            const unsigned precision = form == 1 ? w - 5 : w - 1;
            ASSERT_LE(std::fabs(got - exact), std::fabs(exact) * std::ldexp(1.0L, -int(precision))) << x << "/" << y;
            if (form == 1) {
                // The bound is relative, so it is worth between one and just under two units in
                // the last place: at a quotient of 1.5 it is 1.5 units. A neighbouring float
                // passes and one two steps away does not.
                const float back = value_of_word<float>(model::cast_xtof(q));
                ASSERT_LE(std::fabs(back - x / y), std::fabs(x / y) * FLT_EPSILON) << x << "/" << y;
            }
        }
        const double dx = dist(rng), dy = dist(rng);
        const long double dexact = (long double)dx / dy;
        // The double divider has two internal forms, 1 with a 64-bit mantissa and 2 with the
        // 54-bit multiplier mantissa. Both carry a 13-bit exponent.
        for (int form = 1; form <= 2; ++form) {
            const std::vector<Bits> out = ext_div_model::double_quotient(
                model::cast_dtoy(mrvfpc_lib_testing::word_of(dx), 0, 0),
                model::cast_dtoy(mrvfpc_lib_testing::word_of(dy), 0, 0), form, 0);
            const Internal q = mrvfpc_lib_testing::from_ports(out, form == 1 ? 64 : 54, 13);
            const model::Scaled v = model::value_of(q, form == 1 ? model::Layout::ydouble : model::Layout::double_mult);
            const long double got = std::ldexp((long double)v.mantissa, int(v.exponent));
            // the host's long double carries 64 bits: the YDouble's 59 are
            // checked to within what it holds
            ASSERT_LE(std::fabs(got - dexact), std::fabs(dexact) * std::ldexp(1.0L, form == 1 ? -58 : -53))
                << dx << "/" << dy;
        }
    }
}

// Operands of every class in the sign-and-magnitude forms: IEEE words cast
// (zeros, denormals, infinities, NaNs, the extremes of the range), random
// IEEE values, magnitudes with leading zeros and with every bit in use,
// quotients on and near ties, and mantissas emptied without the zero flag.
std::vector<std::vector<Bits>> divider_operands(bool single, unsigned w, std::uint64_t seed)
{
    // The seed comes from the caller, so each output form can be given random operands of its own
    // that still repeat from run to run.
    std::mt19937_64 rng(seed);
    std::vector<Internal> values;
    if (single) {
        for (std::uint32_t word : {0x3f800000u, 0xbf800000u, 0x3fffffffu, 0xbfc00001u, 0x00000000u, 0x80000000u,
                                   0x7f800000u, 0xff800000u, 0x7fc00000u, 0x00800000u, 0x7f7fffffu, 0x80000001u,
                                   0x3fb504f3u, 0x40400000u})
            values.push_back(model::cast_ftox(word, 2, 0, w));
    } else {
        for (std::uint64_t word : {0x3ff0000000000000ull, 0xbff0000000000000ull, 0x3fffffffffffffffull,
                                   0xbff8000000000001ull, 0x0000000000000000ull, 0x8000000000000000ull,
                                   0x7ff0000000000000ull, 0xfff0000000000000ull, 0x7ff8000000000000ull,
                                   0x0010000000000000ull, 0x7fefffffffffffffull, 0x8000000000000001ull,
                                   0x3ff6a09e667f3bcdull, 0x4008000000000000ull})
            values.push_back(model::cast_dtoy(word, 0, 0));
    }
    std::vector<std::vector<Bits>> vectors;
    // A vector is eight items, the number and three flags of the first operand followed by the
    // same four of the second. divider_check takes them apart by position, 0 to 3 and 4 to 7, so
    // this order must not change.
    auto push = [&](const Internal &a, const Internal &b) {
        std::vector<Bits> in = mrvfpc_lib_testing::with_flags(a);
        for (const Bits &v : mrvfpc_lib_testing::with_flags(b))
            in.push_back(v);
        vectors.push_back(in);
    };
    // The 14 special words are paired with one another in both orders and with themselves, which
    // gives 196 vectors, among them zero by zero, infinity by infinity and NaN on either side.
    for (const Internal &a : values)
        for (const Internal &b : values)
            push(a, b);
    // The count of magnitude bits, and so also the position of the sign bit above them. At w = 32
    // the magnitude is bits 0 to 30 and the sign bit 31; for doubles it is bits 0 to 52 and the
    // sign bit 53.
    const unsigned bits = single ? w - 1 : 53;
    // Builds a random operand with the given number of zeros at the top of its magnitude. It
    // starts from values[0], which is 1.0, to take over the flags of an ordinary number. The
    // argument must stay below `bits`, or the shift would empty the mantissa.
    auto any = [&](int leading_zeros) {
        Internal x = values[0];
        // The top bit is forced on before the shift, so the number of leading zeros is exact and
        // not a matter of chance: with 31 bits and 3 leading zeros the highest set bit is bit 27.
        // The sign is added after the shift so that it is not moved.
        const std::uint64_t magnitude = (rng() & model::mask(bits)) | (std::uint64_t(1) << (bits - 1));
        x.mantissa = (magnitude >> leading_zeros) | (std::uint64_t(rng() & 1) << bits);
        // Exponent fields run from 60 to 199 for singles and from 600 to 1449 for doubles. They
        // are drawn apart from the magnitude, so operands of quite different size meet in one
        // division.
        x.exponent = std::uint32_t(single ? 60 + rng() % 140 : 600 + rng() % 850);
        return x;
    };
    for (int k = 0; k < 120; ++k) {
        // The fixed bits hold the random operands near one. For singles just the lowest exponent
        // bit varies, giving fields 126 and 127 and magnitudes from 0.5 up to 2; for doubles the
        // lowest two vary, giving 1020 to 1023 and magnitudes from 0.125 up to 2. Sign and
        // fraction are random.
        if (single)
            push(model::cast_ftox(0x3f000000u | std::uint32_t(rng() & 0x81ffffff), 2, 0, w),
                 model::cast_ftox(0x3f000000u | std::uint32_t(rng() & 0x81ffffff), 2, 0, w));
        else
            push(model::cast_dtoy(0x3fc0000000000000ull | (rng() & 0x803fffffffffffffull), 0, 0),
                 model::cast_dtoy(0x3fc0000000000000ull | (rng() & 0x803fffffffffffffull), 0, 0));
        // The first operand gets leading zeros when k is a multiple of 3, the second when it is a
        // multiple of 4, so both have them at each multiple of 12 and neither in half of the
        // rounds.
        push(any(k % 3 ? 0 : int(rng() % bits)), any(k % 4 ? 0 : int(rng() % bits)));
    }
    // Quotients half way between two results of the IEEE and XFloat
    // precisions (ties go to the even one), and just above half way.
    if (single)
        for (unsigned precision : {24u, w - 5})
            for (std::uint64_t low : {0ull, 1ull, 2ull, 3ull}) {
                Internal x = values[0];
                // The number of magnitude bits below the precision in question. At w = 32 there
                // are 31 bits, so 7 are dropped for 24-bit IEEE and 4 for the 27-bit XFloat
                // precision.
                const unsigned drop = bits - precision;
                // Bit 0 of low sets the last bit kept, which decides a tie, and bit 1 sets the
                // lowest bit of all, which lifts the value just above half way. So low 0 is a tie
                // with an even neighbour below, 1 a tie with an odd one, and 2 and 3 are the same
                // two cases past the tie.
                x.mantissa = (std::uint64_t(1) << (bits - 1)) | ((low & 1) << drop) | (std::uint64_t(1) << (drop - 1)) |
                             (low >> 1);
                // Dividing by 1.0 and by -1.0 leaves the magnitude as it is, so the quotient has
                // exactly the pattern built above. The negative divisor shows whether the sign
                // changes the rounding.
                push(x, values[0]);
                push(x, values[1]);
            }
    Internal empty = any(0);
    // Just the sign bit survives, while the flags remain those of 1.0. The divider thus meets a
    // zero magnitude that is not announced as zero, as dividend, as divisor and as both.
    empty.mantissa &= std::uint64_t(1) << bits;
    push(empty, values[2]);
    push(values[3], empty);
    push(empty, empty);
    return vectors;
}

// The instance of a divider as the compiler writes it into a datapath:
// node 1 and node 2 its operands, node 3 its result, `generics` the
// generic map's lines in the VHDL form.
std::string divider_instance(const std::string &core, const std::vector<std::string> &generic_lines,
                             unsigned in_width, unsigned out_width, bool ieee, bool verilog)
{
    using mrvfpc_lib_testing::association;
    // The text starts where datapath_head stops, which is why the VHDL form brings its own BEGIN.
    // In Verilog the generics of nfx_divfp2x start on a new line and those of nfx_divfp1x on the
    // line of the core's name.
    std::string text = verilog ? "  " + core + " # (" + (core == "nfx_divfp2x" ? "\n" : "")
                               : "BEGIN\n\n  cmp0: " + core + "\n  GENERIC MAP (";
    // The pieces are joined as they come, so each must bring its own commas and line breaks, and
    // the last must end without a comma.
    for (const std::string &line : generic_lines)
        text += line;
    text += verilog ? ")\n  cmp0 (.sysclk(sysclk),.reset(reset),.enable(enable),\n"
                    : ")\n  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n";
    // a number's vector on one line, its three flags on the next
    auto number = [&](const std::string &p, const std::string &s, unsigned width) {
        // The width counts the flags, which take the top three places of the node signal. For 45
        // bits the number is 42 down to 1, sat is 43, zip is 44 and nan is 45, counted from 1.
        return "            " + association(verilog, p, s, width - 3, 1) + ",\n            " +
               association(verilog, p + "sat", s, width - 2) + "," + association(verilog, p + "zip", s, width - 1) +
               "," + association(verilog, p + "nan", s, width);
    };
    text += number("aa", "synth0001", in_width) + ",\n" + number("bb", "synth0002", in_width) + ",\n";
    // An IEEE result has no flag ports to connect, so cc takes the whole of synth0003.
    text += ieee ? "            " + association(verilog, "cc", "synth0003", out_width, 1) : number("cc", "synth0003", out_width);
    return text + ");\n\n" + (verilog ? "endmodule\n" : "END gen;\n");
}

// The output selection texts of the instances, in both languages.
std::string output_selection(const std::vector<const char *> &names, int t, bool verilog)
{
    // The position in the list is the form number, so exactly one output is switched on as long as
    // t lies within the list. For t = 2 with the four single outputs the VHDL text is
    // ieeeoutput=>0,xoutput=>0,multoutput=>1,divoutput=>0, and its closing comma means that
    // another generic has to follow.
    std::string text;
    for (std::size_t k = 0; k < names.size(); ++k)
        text += verilog ? std::string(".") + names[k] + "(" + (int(k) == t ? "1" : "0") + ")," :
                          std::string(names[k]) + "=>" + (int(k) == t ? "1" : "0") + ",";
    return text + "\n";
}

// Node signals as the datapath carries them: the number with its three
// flags above it.
Bits node_signal(const std::vector<Bits> &number)
{
    // Expects four items, the number and then sat, zip and nan, which land at bits w, w + 1 and w
    // + 2. Bits count from 0 here but from 1 in the instance text, so bit 42 of a 45-bit signal is
    // what the port map calls 43.
    const unsigned w = number[0].width();
    Bits s(w + 3, 0);
    for (unsigned k = 0; k < w; ++k)
        s.set_bit(k, number[0].bit(k));
    for (unsigned f = 0; f < 3; ++f)
        s.set_bit(w + f, number[1 + f].bit(0));
    return s;
}

// The inverse of node_signal: it splits the top three bits off again and returns the four items in
// the order from_ports is given them. The two must be changed together.
std::vector<Bits> number_of(const Bits &signal)
{
    const unsigned w = signal.width() - 3;
    Bits v(w, 0);
    for (unsigned k = 0; k < w; ++k)
        v.set_bit(k, signal.bit(k));
    return {v, Bits(1, signal.bit(w)), Bits(1, signal.bit(w + 1)), Bits(1, signal.bit(w + 2))};
}

// A check of a divider through its compiled instance: the vectors as node
// signals, the result as the node signal (IEEE: the word alone).
mrvfpc_lib_testing::SectionCheck divider_check(const std::string &trace, unsigned in_width, unsigned out_width,
                                               unsigned latency, bool ieee,
                                               const std::vector<std::vector<Bits>> &operands,
                                               const std::function<std::vector<Bits>(const Internal &, const Internal &)> &quotient,
                                               const std::function<std::string(bool)> &instance, unsigned man_bits,
                                               unsigned exp_bits)
{
    mrvfpc_lib_testing::SectionCheck c;
    c.trace = trace;
    hdl_testing::OperatorTest &t = c.test;
    // The signal names must match those divider_instance connects, since the module head is
    // written from this design and the instance text refers to them by name.
    t.design.inputs = {Port::vec("synth0001", in_width), Port::vec("synth0002", in_width)};
    t.design.outputs = {Port::vec("synth0003", out_width)};
    t.design.latency = latency;
    // The eight items of an operand vector become two node signals, one for each input port.
    for (const std::vector<Bits> &v : operands)
        t.corner_cases.push_back({node_signal({v[0], v[1], v[2], v[3]}), node_signal({v[4], v[5], v[6], v[7]})});
    t.random_vectors = 40;
    // Everything is captured by value because the model runs after this function has returned. It
    // undoes the packing of the inputs, asks the quotient function, and packs the answer again,
    // except for IEEE, where the word is the whole output.
    t.model = [=](const std::vector<Bits> &in) {
        const Internal a = mrvfpc_lib_testing::from_ports(number_of(in[0]), man_bits, exp_bits);
        const Internal b = mrvfpc_lib_testing::from_ports(number_of(in[1]), man_bits, exp_bits);
        const std::vector<Bits> r = quotient(a, b);
        return std::vector<Bits>{ieee ? r[0] : node_signal(r)};
    };
    c.cleared = {Bits(out_width, 0)};
    // The reset schedule is given the number of corner cases, so it has to be set up after the
    // list above has been filled.
    mrvfpc_lib_testing::drive_with_late_reset(t, c.cleared, t.corner_cases.size());
    // A copy taken once ports and latency are set. The two text functions below hold this copy, so
    // later changes to the test's design would not reach the module heads they write.
    const hdl_testing::Design design = t.design;
    // The VHDL head needs the use clause for the package, while the Verilog head below has no
    // counterpart and passes an empty text.
    c.vhdl_top = [=](const std::string &name) {
        return mrvfpc_lib_testing::datapath_head(name, design, false, "USE work.nfx_package.all;\n") + instance(false);
    };
    c.verilog_top = [=](const std::string &name) {
        return mrvfpc_lib_testing::datapath_head(name, design, true, "") + instance(true);
    };
    return c;
}

// One setting of the single divider: t is the output form, numbered as the outputs are listed in
// the instance, mantissa is the width of 32 or 36 bits, and roundconvert is passed on to both the
// core and the model.
struct SingleCase {
    int t, mantissa, roundconvert;
};

TEST(MrvfpcLibSectionDividers, SingleDividerInEveryOutputForm)
{
    std::vector<mrvfpc_lib_testing::SectionCheck> checks;
    // Nine settings, in which each of the four output forms appears at both mantissa widths. The
    // IEEE form also has roundconvert off and on at width 32, the pair that differs in latency.
    for (const SingleCase &s : {SingleCase{0, 32, 0}, SingleCase{0, 32, 1}, SingleCase{0, 36, 1}, SingleCase{1, 32, 1},
                                SingleCase{1, 36, 0}, SingleCase{2, 32, 0}, SingleCase{2, 36, 1}, SingleCase{3, 32, 0},
                                SingleCase{3, 36, 0}}) {
        const unsigned w = unsigned(s.mantissa);
        const bool ieee = s.t == 0;
        // the compiler's target: 0 IEEE, 1 XFloat, 2 multiplier, 3 divider
        const int form = s.t;
        // Captured by value, since the text is asked for after this round of the loop has ended.
        // The lambda writes either language from the same setting, so the two instances cannot
        // drift apart.
        auto instance = [s, ieee](bool verilog) {
            const std::string rc = std::to_string(s.roundconvert);
            return divider_instance(
                "nfx_divfp1x",
                {(verilog ? ".mantissa(" + std::to_string(s.mantissa) + ")," : "mantissa=>" + std::to_string(s.mantissa) + ","),
                 output_selection({"ieeeoutput", "xoutput", "multoutput", "divoutput"}, s.t, verilog),
                 verilog ? std::string(15, ' ') + ".roundconvert(" + rc + "),.synthesize(1)"
                         : std::string(15, ' ') + "roundconvert=>" + rc + ",synthesize=>1"},
                unsigned(s.mantissa) + 13, ieee ? 32 : unsigned(s.mantissa) + 13, ieee, verilog);
        };
        // A node is the mantissa, 10 exponent bits and 3 flags, so 45 or 49 bits wide. The latency
        // is 13 cycles, and the IEEE output takes one more when roundconvert is on: 14 for t = 0
        // with roundconvert 1, but 13 for t = 1 with the same setting.
        checks.push_back(divider_check(
            "nfx_divfp1x t=" + std::to_string(s.t) + " mantissa=" + std::to_string(s.mantissa) +
                " roundconvert=" + std::to_string(s.roundconvert),
            w + 13, ieee ? 32 : w + 13, 13 + (ieee ? unsigned(s.roundconvert) : 0), ieee,
            divider_operands(true, w, 3 + unsigned(s.t)),
            [form, s](const Internal &a, const Internal &b) {
                return ext_div_model::single_quotient(a, b, form, s.roundconvert);
            },
            instance, w, 10));
    }
    // The settings are collected first and handed over in one call, together with the sources of
    // the dividers in both languages.
    mrvfpc_lib_testing::check_section_cores(checks, mrvfpc_lib::vhdl_ext_divide_cores(),
                                            mrvfpc_lib::verilog_ext_divide_cores());
}

// y = ((a * b) / c) * d as a datapath of the library's casts and
// multipliers around the divider: the divider reads the multiplier's
// divider format and the multiplier reads the divider's multiplier format.
// Casts 1 cycle, multipliers 4 and 5, the divider 13: y after 23 cycles.
const char *const CHAIN_VERILOG = R"(`timescale 1 ps / 1 ps

module chain (sysclk, reset, enable, a, b, c, d, y);
  input sysclk, reset, enable;
  input [32:1] a, b, c, d;
  output [32:1] y;

  wire [42:1] xa, xb, xc, xd, p, q, xcd, xdd;
  wire [3:1] fa, fb, fc, fd, fp, fq, fcd, fdd;

  nfx_castftox #(.target(1), .roundconvert(1), .mantissa(32), .outputpipe(0))
  ca (.sysclk(sysclk), .reset(reset), .enable(enable), .aa(a), .cc(xa), .ccsat(fa[1]), .cczip(fa[2]), .ccnan(fa[3]));
  nfx_castftox #(.target(1), .roundconvert(1), .mantissa(32), .outputpipe(0))
  cb (.sysclk(sysclk), .reset(reset), .enable(enable), .aa(b), .cc(xb), .ccsat(fb[1]), .cczip(fb[2]), .ccnan(fb[3]));
  nfx_castftox #(.target(2), .roundconvert(1), .mantissa(32), .outputpipe(0))
  cc (.sysclk(sysclk), .reset(reset), .enable(enable), .aa(c), .cc(xc), .ccsat(fc[1]), .cczip(fc[2]), .ccnan(fc[3]));
  nfx_castftox #(.target(1), .roundconvert(1), .mantissa(32), .outputpipe(0))
  cd (.sysclk(sysclk), .reset(reset), .enable(enable), .aa(d), .cc(xd), .ccsat(fd[1]), .cczip(fd[2]), .ccnan(fd[3]));
  nfx_mulfp1x #(.ieeeoutput(0), .xoutput(0), .multoutput(0), .divoutput(1), .mantissa(32), .outputscale(0), .synthesize(1))
  mp (.sysclk(sysclk), .reset(reset), .enable(enable),
      .aa(xa), .aasat(fa[1]), .aazip(fa[2]), .aanan(fa[3]), .bb(xb), .bbsat(fb[1]), .bbzip(fb[2]), .bbnan(fb[3]),
      .cc(p), .ccsat(fp[1]), .cczip(fp[2]), .ccnan(fp[3]));
  nfx_delay #(.width(45), .delay(4), .synthesize(0))
  dc (.sysclk(sysclk), .reset(reset), .enable(enable), .aa({fc, xc}), .cc({fcd, xcd}));
  nfx_divfp1x #(.mantissa(32), .ieeeoutput(0), .xoutput(0), .multoutput(1), .divoutput(0), .roundconvert(1), .synthesize(1))
  dq (.sysclk(sysclk), .reset(reset), .enable(enable),
      .aa(p), .aasat(fp[1]), .aazip(fp[2]), .aanan(fp[3]), .bb(xcd), .bbsat(fcd[1]), .bbzip(fcd[2]), .bbnan(fcd[3]),
      .cc(q), .ccsat(fq[1]), .cczip(fq[2]), .ccnan(fq[3]));
  nfx_delay #(.width(45), .delay(17), .synthesize(0))
  dd (.sysclk(sysclk), .reset(reset), .enable(enable), .aa({fd, xd}), .cc({fdd, xdd}));
  nfx_mulfp1x #(.ieeeoutput(1), .xoutput(0), .multoutput(0), .divoutput(0), .mantissa(32), .outputscale(0), .synthesize(1))
  my (.sysclk(sysclk), .reset(reset), .enable(enable),
      .aa(q), .aasat(fq[1]), .aazip(fq[2]), .aanan(fq[3]), .bb(xdd), .bbsat(fdd[1]), .bbzip(fdd[2]), .bbnan(fdd[3]),
      .cc(y));
endmodule
)";

// The same datapath as the Verilog text, and it must keep the same settings because one model
// serves both. Flags and number are joined in cin and din ahead of the delays and split again
// after them, flags in 45 down to 43. The delay of 4 on c matches the first multiplier, and the 17
// on d is that 4 plus the divider's 13.
const char *const CHAIN_VHDL = R"(
LIBRARY ieee;
USE ieee.std_logic_1164.all;
USE work.nfx_package.all;

ENTITY chain IS
PORT (sysclk, reset, enable : IN STD_LOGIC;
      a, b, c, d : IN STD_LOGIC_VECTOR (32 DOWNTO 1);
      y : OUT STD_LOGIC_VECTOR (32 DOWNTO 1));
END chain;

ARCHITECTURE gen OF chain IS
  signal xa, xb, xc, xd, p, q, xcd, xdd : STD_LOGIC_VECTOR (42 DOWNTO 1);
  signal fa, fb, fc, fd, fp, fq, fcd, fdd : STD_LOGIC_VECTOR (3 DOWNTO 1);
  signal cin, cout, din, dout : STD_LOGIC_VECTOR (45 DOWNTO 1);
BEGIN
  ca: nfx_castftox GENERIC MAP (target=>1,roundconvert=>1,mantissa=>32,outputpipe=>0)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,aa=>a,cc=>xa,ccsat=>fa(1),cczip=>fa(2),ccnan=>fa(3));
  cb: nfx_castftox GENERIC MAP (target=>1,roundconvert=>1,mantissa=>32,outputpipe=>0)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,aa=>b,cc=>xb,ccsat=>fb(1),cczip=>fb(2),ccnan=>fb(3));
  cc: nfx_castftox GENERIC MAP (target=>2,roundconvert=>1,mantissa=>32,outputpipe=>0)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,aa=>c,cc=>xc,ccsat=>fc(1),cczip=>fc(2),ccnan=>fc(3));
  cd: nfx_castftox GENERIC MAP (target=>1,roundconvert=>1,mantissa=>32,outputpipe=>0)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,aa=>d,cc=>xd,ccsat=>fd(1),cczip=>fd(2),ccnan=>fd(3));
  mp: nfx_mulfp1x GENERIC MAP (ieeeoutput=>0,xoutput=>0,multoutput=>0,divoutput=>1,mantissa=>32,outputscale=>0,synthesize=>1)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            aa=>xa,aasat=>fa(1),aazip=>fa(2),aanan=>fa(3),bb=>xb,bbsat=>fb(1),bbzip=>fb(2),bbnan=>fb(3),
            cc=>p,ccsat=>fp(1),cczip=>fp(2),ccnan=>fp(3));
  cin <= fc & xc;
  dc: nfx_delay GENERIC MAP (width=>45,delay=>4,synthesize=>0)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,aa=>cin,cc=>cout);
  fcd <= cout(45 DOWNTO 43);
  xcd <= cout(42 DOWNTO 1);
  dq: nfx_divfp1x GENERIC MAP (mantissa=>32,ieeeoutput=>0,xoutput=>0,multoutput=>1,divoutput=>0,roundconvert=>1,synthesize=>1)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            aa=>p,aasat=>fp(1),aazip=>fp(2),aanan=>fp(3),bb=>xcd,bbsat=>fcd(1),bbzip=>fcd(2),bbnan=>fcd(3),
            cc=>q,ccsat=>fq(1),cczip=>fq(2),ccnan=>fq(3));
  din <= fd & xd;
  dd: nfx_delay GENERIC MAP (width=>45,delay=>17,synthesize=>0)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,aa=>din,cc=>dout);
  fdd <= dout(45 DOWNTO 43);
  xdd <= dout(42 DOWNTO 1);
  my: nfx_mulfp1x GENERIC MAP (ieeeoutput=>1,xoutput=>0,multoutput=>0,divoutput=>0,mantissa=>32,outputscale=>0,synthesize=>1)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            aa=>q,aasat=>fq(1),aazip=>fq(2),aanan=>fq(3),bb=>xdd,bbsat=>fdd(1),bbzip=>fdd(2),bbnan=>fdd(3),
            cc=>y);
END gen;
)";

// The double version of the chain. The divisor waits 5 cycles for the first multiplier and d waits
// 24, which leaves 19 for the divider: double_latency gives the same for form 2 without
// doublespeed on device 1, 20 - 1. The cast and the last multiplier make up the other 7 of the 31
// cycles. If a setting here moves a latency, the delays and the test's latency must follow.
const char *const DOUBLE_CHAIN_VERILOG = R"(`timescale 1 ps / 1 ps

module chain (sysclk, reset, enable, a, b, c, d, y);
  input sysclk, reset, enable;
  input [64:1] a, b, c, d;
  output [64:1] y;

  wire [67:1] xa, xb, xc, xd, p, q, xcd, xdd;
  wire [3:1] fa, fb, fc, fd, fp, fq, fcd, fdd;

  nfx_castdtoy #(.target(0), .roundconvert(0), .outputpipe(0), .doublespeed(0), .synthesize(1))
  ca (.sysclk(sysclk), .reset(reset), .enable(enable), .aa(a), .cc(xa), .ccsat(fa[1]), .cczip(fa[2]), .ccnan(fa[3]));
  nfx_castdtoy #(.target(0), .roundconvert(0), .outputpipe(0), .doublespeed(0), .synthesize(1))
  cb (.sysclk(sysclk), .reset(reset), .enable(enable), .aa(b), .cc(xb), .ccsat(fb[1]), .cczip(fb[2]), .ccnan(fb[3]));
  nfx_castdtoy #(.target(0), .roundconvert(0), .outputpipe(0), .doublespeed(0), .synthesize(1))
  cc (.sysclk(sysclk), .reset(reset), .enable(enable), .aa(c), .cc(xc), .ccsat(fc[1]), .cczip(fc[2]), .ccnan(fc[3]));
  nfx_castdtoy #(.target(0), .roundconvert(0), .outputpipe(0), .doublespeed(0), .synthesize(1))
  cd (.sysclk(sysclk), .reset(reset), .enable(enable), .aa(d), .cc(xd), .ccsat(fd[1]), .cczip(fd[2]), .ccnan(fd[3]));
  nfx_mulfp2x #(.ieeeoutput(0), .xoutput(0), .multoutput(1), .roundconvert(1), .roundnormalize(0), .doublespeed(0),
                .outputpipe(0), .doubleaccuracy(1), .device(1), .synthesize(1))
  mp (.sysclk(sysclk), .reset(reset), .enable(enable),
      .aa(xa), .aasat(fa[1]), .aazip(fa[2]), .aanan(fa[3]), .bb(xb), .bbsat(fb[1]), .bbzip(fb[2]), .bbnan(fb[3]),
      .cc(p), .ccsat(fp[1]), .cczip(fp[2]), .ccnan(fp[3]));
  nfx_delay #(.width(70), .delay(5), .synthesize(0))
  dc (.sysclk(sysclk), .reset(reset), .enable(enable), .aa({fc, xc}), .cc({fcd, xcd}));
  nfx_divfp2x #(.ieeeoutput(0), .xoutput(0), .divoutput(1), .roundconvert(1), .doublespeed(0),
                .doubleaccuracy(1), .device(1), .synthesize(1))
  dq (.sysclk(sysclk), .reset(reset), .enable(enable),
      .aa(p), .aasat(fp[1]), .aazip(fp[2]), .aanan(fp[3]), .bb(xcd), .bbsat(fcd[1]), .bbzip(fcd[2]), .bbnan(fcd[3]),
      .cc(q), .ccsat(fq[1]), .cczip(fq[2]), .ccnan(fq[3]));
  nfx_delay #(.width(70), .delay(24), .synthesize(0))
  dd (.sysclk(sysclk), .reset(reset), .enable(enable), .aa({fd, xd}), .cc({fdd, xdd}));
  nfx_mulfp2x #(.ieeeoutput(1), .xoutput(0), .multoutput(0), .roundconvert(1), .roundnormalize(0), .doublespeed(0),
                .outputpipe(0), .doubleaccuracy(1), .device(1), .synthesize(1))
  my (.sysclk(sysclk), .reset(reset), .enable(enable),
      .aa(q), .aasat(fq[1]), .aazip(fq[2]), .aanan(fq[3]), .bb(xdd), .bbsat(fdd[1]), .bbzip(fdd[2]), .bbnan(fdd[3]),
      .cc(y));
endmodule
)";

// The settings and delays repeat those of the Verilog text above and must change with them.
// Numbers are 67 bits, a 54-bit mantissa and a 13-bit exponent, and the delayed signals 70 with
// the flags in 70 down to 68.
const char *const DOUBLE_CHAIN_VHDL = R"(
LIBRARY ieee;
USE ieee.std_logic_1164.all;
USE work.nfx_package.all;

ENTITY chain IS
PORT (sysclk, reset, enable : IN STD_LOGIC;
      a, b, c, d : IN STD_LOGIC_VECTOR (64 DOWNTO 1);
      y : OUT STD_LOGIC_VECTOR (64 DOWNTO 1));
END chain;

ARCHITECTURE gen OF chain IS
  signal xa, xb, xc, xd, p, q, xcd, xdd : STD_LOGIC_VECTOR (67 DOWNTO 1);
  signal fa, fb, fc, fd, fp, fq, fcd, fdd : STD_LOGIC_VECTOR (3 DOWNTO 1);
  signal cin, cout, din, dout : STD_LOGIC_VECTOR (70 DOWNTO 1);
BEGIN
  ca: nfx_castdtoy GENERIC MAP (target=>0,roundconvert=>0,outputpipe=>0,doublespeed=>0,synthesize=>1)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,aa=>a,cc=>xa,ccsat=>fa(1),cczip=>fa(2),ccnan=>fa(3));
  cb: nfx_castdtoy GENERIC MAP (target=>0,roundconvert=>0,outputpipe=>0,doublespeed=>0,synthesize=>1)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,aa=>b,cc=>xb,ccsat=>fb(1),cczip=>fb(2),ccnan=>fb(3));
  cc: nfx_castdtoy GENERIC MAP (target=>0,roundconvert=>0,outputpipe=>0,doublespeed=>0,synthesize=>1)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,aa=>c,cc=>xc,ccsat=>fc(1),cczip=>fc(2),ccnan=>fc(3));
  cd: nfx_castdtoy GENERIC MAP (target=>0,roundconvert=>0,outputpipe=>0,doublespeed=>0,synthesize=>1)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,aa=>d,cc=>xd,ccsat=>fd(1),cczip=>fd(2),ccnan=>fd(3));
  mp: nfx_mulfp2x GENERIC MAP (ieeeoutput=>0,xoutput=>0,multoutput=>1,roundconvert=>1,roundnormalize=>0,doublespeed=>0,
                               outputpipe=>0,doubleaccuracy=>1,device=>1,synthesize=>1)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            aa=>xa,aasat=>fa(1),aazip=>fa(2),aanan=>fa(3),bb=>xb,bbsat=>fb(1),bbzip=>fb(2),bbnan=>fb(3),
            cc=>p,ccsat=>fp(1),cczip=>fp(2),ccnan=>fp(3));
  cin <= fc & xc;
  dc: nfx_delay GENERIC MAP (width=>70,delay=>5,synthesize=>0)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,aa=>cin,cc=>cout);
  fcd <= cout(70 DOWNTO 68);
  xcd <= cout(67 DOWNTO 1);
  dq: nfx_divfp2x GENERIC MAP (ieeeoutput=>0,xoutput=>0,divoutput=>1,roundconvert=>1,doublespeed=>0,
                               doubleaccuracy=>1,device=>1,synthesize=>1)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            aa=>p,aasat=>fp(1),aazip=>fp(2),aanan=>fp(3),bb=>xcd,bbsat=>fcd(1),bbzip=>fcd(2),bbnan=>fcd(3),
            cc=>q,ccsat=>fq(1),cczip=>fq(2),ccnan=>fq(3));
  din <= fd & xd;
  dd: nfx_delay GENERIC MAP (width=>70,delay=>24,synthesize=>0)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,aa=>din,cc=>dout);
  fdd <= dout(70 DOWNTO 68);
  xdd <= dout(67 DOWNTO 1);
  my: nfx_mulfp2x GENERIC MAP (ieeeoutput=>1,xoutput=>0,multoutput=>0,roundconvert=>1,roundnormalize=>0,doublespeed=>0,
                               outputpipe=>0,doubleaccuracy=>1,device=>1,synthesize=>1)
  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,
            aa=>q,aasat=>fq(1),aazip=>fq(2),aanan=>fq(3),bb=>xdd,bbsat=>fdd(1),bbzip=>fdd(2),bbnan=>fdd(3),
            cc=>y);
END gen;
)";

// The results of the divider are read here by a multiplier and not by the test, so a disagreement
// over the format between two cores shows up as a wrong y.
TEST(MrvfpcLibSectionDividers, DividersBetweenMultipliers)
{
    std::vector<mrvfpc_lib_testing::SectionCheck> checks;
    for (const bool single : {true, false}) {
        mrvfpc_lib_testing::SectionCheck c;
        c.trace = std::string(single ? "single" : "double") + " y = ((a * b) / c) * d";
        hdl_testing::OperatorTest &t = c.test;
        const unsigned width = single ? 32 : 64;
        t.design.inputs = {Port::vec("a", width), Port::vec("b", width), Port::vec("c", width), Port::vec("d", width)};
        t.design.outputs = {Port::vec("y", width)};
        // The cycles from the inputs to y along the longest path, which the delay lines in the
        // chain texts are balanced to. For singles this is 1 + 4 + 13 + 5 = 23.
        t.design.latency = single ? 23 : 31;
        std::mt19937_64 rng(29);
        std::uniform_real_distribution<double> dist(-1e4, 1e4);
        for (int k = 0; k < 200; ++k) {
            std::vector<Bits> in;
            for (int n = 0; n < 4; ++n)
                in.push_back(single ? Bits(32, mrvfpc_lib_testing::word_of(float(dist(rng))))
                                    : Bits(64, mrvfpc_lib_testing::word_of(dist(rng))));
            t.corner_cases.push_back(in);
        }
        // zero, infinite and NaN operands on either side of the divider
        for (std::uint64_t special : single ? std::vector<std::uint64_t>{0, 0x7f800000, 0x7fc00000}
                                            : std::vector<std::uint64_t>{0, 0x7ff0000000000000, 0x7ff8000000000000})
            for (std::size_t at = 0; at < 4; ++at) {
                // The other three operands are 3.0, so the effect of the special value can be
                // followed by hand. Placed at 0 or 1 it reaches the dividend through the
                // multiplier, at 2 it is the divisor, and at 3 it meets the quotient in the last
                // multiplier. A zero at 2 gives 9 / 0, for example. This adds 12 vectors to the
                // 200 random ones.
                std::vector<Bits> in(4, Bits(width, single ? 0x40400000 : 0x4008000000000000));
                in[at] = Bits(width, special);
                t.corner_cases.push_back(in);
            }
        // The stimulus is the list alone; the random values in it were drawn above as numbers of
        // moderate size, not as arbitrary bit patterns.
        t.random_vectors = 0;
        if (single)
            t.model = [](const std::vector<Bits> &in) {
                // The model follows the chain core by core and must use the same settings: target
                // 1 for a, b and d, target 2 for the divisor c, with roundconvert 1 at width 32.
                auto cast = [&](std::size_t k, int target) {
                    return model::cast_ftox(std::uint32_t(in[k].to_u64()), target, 1, 32);
                };
                const Internal p = model::mulfp1x(cast(0, 1), cast(1, 1), 2);
                // The divider's model returns port vectors while the multiplier's takes an
                // Internal, so the quotient is rebuilt in between. Form 2 is the multiplier
                // format, as multoutput(1) selects in the chain.
                const Internal q =
                    mrvfpc_lib_testing::from_ports(ext_div_model::single_quotient(p, cast(2, 2), 2, 1), 32, 10);
                return std::vector<Bits>{Bits(32, model::mulfp1x_ieee(q, cast(3, 1)))};
            };
        else
            t.model = [](const std::vector<Bits> &in) {
                auto cast = [&](std::size_t k) { return model::cast_dtoy(in[k].to_u64(), 0, 0); };
                const Internal p = model::mulfp2x(cast(0), cast(1), 1, 1, false);
                // Form 2 of the double divider has the 54-bit mantissa and 13-bit exponent that
                // the last multiplier reads; divoutput(1) selects it in the chain.
                const Internal q =
                    mrvfpc_lib_testing::from_ports(ext_div_model::double_quotient(p, cast(2), 2, 1), 54, 13);
                return std::vector<Bits>{Bits(64, model::mulfp2x_ieee(q, cast(3), 1, false))};
            };
        c.cleared = {Bits(width, 0)};
        // The list holds 212 vectors at this point, so the count passed is 167. The subtraction is
        // unsigned: with fewer than 45 vectors it would wrap round to a huge number.
        mrvfpc_lib_testing::drive_with_late_reset(t, c.cleared, t.corner_cases.size() - 45);
        const char *vhdl = single ? CHAIN_VHDL : DOUBLE_CHAIN_VHDL;
        const char *verilog = single ? CHAIN_VERILOG : DOUBLE_CHAIN_VERILOG;
        // Puts the wanted module name in place of each "chain" in the text, which keeps the three
        // mentions in the VHDL entity and architecture in agreement. The search starts from the
        // beginning each time, so the new name must not itself contain "chain" or the loop would
        // not end.
        auto named = [](std::string text, const std::string &name) {
            for (std::size_t at; (at = text.find("chain")) != std::string::npos;)
                text.replace(at, 5, name);
            return text;
        };
        c.vhdl_top = [=](const std::string &name) { return named(vhdl, name); };
        c.verilog_top = [=](const std::string &name) { return named(verilog, name); };
        checks.push_back(c);
    }
    mrvfpc_lib_testing::check_section_cores(checks, mrvfpc_lib::vhdl_ext_divide_cores(),
                                            mrvfpc_lib::verilog_ext_divide_cores());
}

// One setting of the double divider. Here t is 0 for IEEE, 1 for the 64-bit mantissa form and 2
// for the multiplier form, so it has no fourth form as the single divider has.
struct DoubleCase {
    int t, roundconvert, doublespeed, device;
};

// The latency of the double divider by output form and settings.
unsigned double_latency(const DoubleCase &c)
{
    // Each step of device takes off one cycle, or three with doublespeed on.
    const int ds = c.doublespeed, rc = c.roundconvert, dev = c.device;
    // For the IEEE form roundconvert adds one cycle, or two with doublespeed. The setting {0, 1,
    // 1, 0} gives 2 - 0 + 4 + 21 = 27, and {0, 0, 1, 1} gives 0 - 3 + 4 + 21 = 22.
    if (c.t == 0)
        return unsigned((ds + 1) * rc - (2 * ds + 1) * dev + 4 * ds + 21);
    // In this form roundconvert counts just when doublespeed is on: {1, 1, 1, 0} takes 5 + 20 = 25
    // cycles, and device 2 brings that down by 6 to 19.
    if (c.t == 1)
        return unsigned((rc + 4) * ds - (2 * ds + 1) * dev + 20);
    // Roundconvert has no part in this form's latency: {2, 1, 1, 1} gives 4 + 20 - 3 = 21 and {2,
    // 0, 0, 2} gives 20 - 2 = 18.
    return unsigned(4 * ds + 20 - (2 * ds + 1) * dev);
}

TEST(MrvfpcLibSectionDividers, DoubleDividerInEveryOutputFormAndLatency)
{
    // The latencies the compiler assumes for these settings.
    EXPECT_EQ(double_latency({0, 0, 0, 0}), 21u);
    EXPECT_EQ(double_latency({0, 0, 1, 0}), 25u);
    EXPECT_EQ(double_latency({0, 1, 1, 0}), 27u);
    EXPECT_EQ(double_latency({1, 0, 0, 0}), 20u);
    std::vector<mrvfpc_lib_testing::SectionCheck> checks;
    // Ten settings, chosen so that each output form runs with doublespeed off and on and with more
    // than one device value, which exercises each term of double_latency.
    for (const DoubleCase &s : {DoubleCase{0, 0, 0, 0}, DoubleCase{0, 1, 1, 0}, DoubleCase{0, 1, 0, 2},
                                DoubleCase{0, 0, 1, 1}, DoubleCase{1, 0, 0, 0}, DoubleCase{1, 1, 1, 0},
                                DoubleCase{1, 1, 1, 2}, DoubleCase{2, 0, 0, 0}, DoubleCase{2, 1, 1, 1},
                                DoubleCase{2, 0, 0, 2}}) {
        const bool ieee = s.t == 0;
        // The mantissa, a 13-bit exponent and three flags: 64 + 16 = 80 for form 1 and 54 + 16 =
        // 70 for form 2. The IEEE word has no flags.
        const unsigned out_width = s.t == 0 ? 64 : s.t == 1 ? 80 : 70;
        auto instance = [s, ieee, out_width](bool verilog) {
            auto n = [](int v) { return std::to_string(v); };
            const std::string pad(15, ' ');
            return divider_instance(
                "nfx_divfp2x",
                {output_selection({"ieeeoutput", "xoutput", "divoutput"}, s.t, verilog),
                 verilog ? pad + ".roundconvert(" + n(s.roundconvert) + "),.doublespeed(" + n(s.doublespeed) + "),\n" +
                               pad + ".doubleaccuracy(0),.device(" + n(s.device) + "),.synthesize(1)"
                         : pad + "roundconvert=>" + n(s.roundconvert) + ",doublespeed=>" + n(s.doublespeed) + ",\n" +
                               pad + "doubleaccuracy=>0,device=>" + n(s.device) + ",synthesize=>1"},
                70, out_width, ieee, verilog);
        };
        // The operands are 70-bit nodes whatever the output form. The width passed to
        // divider_operands is 0 because its double branch does not read it.
        checks.push_back(divider_check(
            "nfx_divfp2x t=" + std::to_string(s.t) + " roundconvert=" + std::to_string(s.roundconvert) +
                " doublespeed=" + std::to_string(s.doublespeed) + " device=" + std::to_string(s.device),
            70, out_width, double_latency(s), ieee, divider_operands(false, 0, 11 + unsigned(s.t)),
            [s](const Internal &a, const Internal &b) {
                // The model is given the form and roundconvert but not doublespeed or device:
                // those two change when the result arrives, through double_latency, and not the
                // result expected.
                return ext_div_model::double_quotient(a, b, s.t, s.roundconvert);
            },
            instance, 54, 13));
    }
    mrvfpc_lib_testing::check_section_cores(checks, mrvfpc_lib::vhdl_ext_divide_cores(),
                                            mrvfpc_lib::verilog_ext_divide_cores());
}

}  // namespace section_divider_tests
