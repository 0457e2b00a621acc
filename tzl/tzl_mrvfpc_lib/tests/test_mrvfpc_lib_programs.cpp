// Whole programs with every operator and built-in of the compiler's
// grammar, in single and double precision, in Long and mixing them,
// compiled under the default settings and under a set that changes the
// latencies, and run on the library file written for compiled datapaths:
// GHDL on the VHDL forms and Icarus on the Verilog forms, with bubbles
// between the starts and enable gaps, each output read at the latency the
// compiler printed and compared with the host's arithmetic.  (The double
// reciprocal and inverse square root run in compiled programs of their own
// in the double inverse tests.)
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysed_library.h"
#include "full_folder.h"
#include "compiled_datapath.h"
#include "vlg_check.h"

namespace {

#ifdef MRVFPC_PROGRAM

using hdl_testing::ValueKind;
using Options = std::vector<std::string>;
using Values = std::vector<double>;

const ValueKind F = ValueKind::Single;
const ValueKind D = ValueKind::Double;
const ValueKind L = ValueKind::Long;

struct Variable {
    const char *name;
    ValueKind kind;
    double low = 0, high = 0;  // random magnitudes (Long: values) of an input
    bool either_sign = false;
};

struct WholeProgram {
    const char *name;
    std::vector<Variable> inputs;
    std::vector<Variable> outputs;
    std::vector<const char *> statements;
    std::function<Values(const Values &)> reference;
    double tolerance;  // units in the last place (Long: absolute)
    std::vector<Values> exact;
    std::vector<std::vector<std::string>> settings = {};  // none: SETTINGS below
    std::vector<Values> near = {};  // operands checked within `tolerance`
    std::vector<Variable> locals = {};  // assigned and read inside the program
    // Only the exact operands, bit for bit and zeros with their signs: no
    // random run.
    bool exact_only = false;
};

const char *type_word(ValueKind k) { return k == F ? "float" : k == D ? "double" : "long"; }

std::string program_text(const WholeProgram &p)
{
    std::string text;
    for (const std::vector<Variable> *list : {&p.inputs, &p.outputs, &p.locals})
        for (const Variable &v : *list)
            text += std::string(type_word(v.kind)) + " " + v.name + ";\n";
    text += "void main() {\n";
    for (const char *s : p.statements)
        text += std::string(s) + "\n";
    return text + "}\n";
}

// C's 32-bit Long arithmetic: two's complement, wrapping.
double wrap(long double v)
{
    return double(int32_t(uint32_t(int64_t(v))));
}

double to_long(long double v) { return double(std::trunc(v)); }

// What the library's conversions give a Long for a NaN or an infinity
// (C leaves both undefined): 0, or the end of the range.
double to_long_saturated(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647.0;
    if (v <= -2147483648.0)
        return -2147483648.0;
    return std::trunc(v);
}

const double INF = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Operands c = 4 and a = 4 - d for powers of two d of either sign from
// 2^-3 to 2^5 (below, at and above the operands' exponent), zero, and d
// one unit of 2^-16 above and below each power: the adder's results that
// its readers must take at their value, exactly at a power of two (a
// negative one is the most negative mantissa of its exponent) and beside
// it.  `b` goes with each.
std::vector<Values> around_powers_of_two(double b)
{
    std::vector<Values> rows = {{4.0, b, 4.0}};
    for (int k : {-3, 0, 2, 5})
        for (double sign : {1.0, -1.0})
            for (double beside : {0.0, 1.0, -1.0}) {
                const double d = sign * (std::ldexp(1.0, k) + beside * std::ldexp(1.0, -16));
                rows.push_back({4.0 - d, b, 4.0});
            }
    return rows;
}

// Two of the settings below: the defaults and the set that rounds the
// conversions with the other normalisation speed and mantissa width.
const std::vector<std::vector<std::string>> TWO_SETTINGS = {{}, {"-rc", "-ds", "-ns", "1", "-mm", "36"}};

const std::vector<WholeProgram> &programs()
{
    static const std::vector<WholeProgram> all = {
        {"fsimple",
         {{"a", F, 0.5, 64, true}, {"b", F, 0.5, 64, true}, {"c", F, 0.5, 64, true}},
         {{"y", F}, {"w", F}},
         {"y = fabs(a) * ldexp(b, -3) - c;", "w = -a;"},
         [](const Values &v) { return Values{std::fabs(v[0]) * std::ldexp(v[1], -3) - v[2], -v[0]}; },
         2,
         {{-2.0, 8.0, 1.0}, {3.0, -16.0, -4.0}}},
        {"fdivide",
         {{"a", F, 0.5, 64, true}, {"b", F, 0.5, 64, true}, {"c", F, 0.5, 64, true}},
         {{"y", F}, {"w", F}, {"x", F}},
         {"y = a / b;", "w = c / (a * b) + b;", "x = 3.0 / a - c / 4.0;"},
         [](const Values &v) { return Values{v[0] / v[1], v[2] / (v[0] * v[1]) + v[1], 3.0 / v[0] - v[2] / 4.0}; },
         3,
         {{6.0, 2.0, 12.0}, {-1.0, 4.0, -8.0}}},
        {"ffunc",
         {{"a", F, 0.25, 64, false}, {"b", F, 0.5, 16, true}, {"c", F, 0.25, 64, false}},
         {{"y", F}, {"w", F}, {"x", F}},
         {"y = sqrt(a);", "w = exp(b) + log(c);", "x = inv(a) * invsqr(c);"},
         [](const Values &v) {
             return Values{std::sqrt(v[0]), std::exp(v[1]) + std::log(v[2]), 1.0 / v[0] / std::sqrt(v[2])};
         },
         4,
         {{4.0, 0.0, 1.0}, {16.0, 0.0, 1.0}}},
        {"dsimple",
         {{"c", D, 32, 64, true}, {"d", D, 0.5, 16, true}, {"e", D, 0.5, 16, true}},
         {{"z", D}, {"u", D}},
         {"z = fabs(c) * ldexp(d, 5) - e * c;", "u = -d;"},
         [](const Values &v) { return Values{std::fabs(v[0]) * std::ldexp(v[1], 5) - v[2] * v[0], -v[1]}; },
         3,
         {{-32.0, 2.0, 1.0}}},
        {"dfunc",
         {{"c", D, 0.5, 64, false}, {"d", D, 0.5, 16, false}, {"e", D, 0.5, 16, false}},
         {{"z", D}, {"u", D}, {"t", D}, {"s", D}},
         {"z = c / d + e;", "u = sqrt(c) * exp(e);", "t = log(d);", "s = 2.5 / d;"},
         [](const Values &v) {
             return Values{v[0] / v[1] + v[2], std::sqrt(v[0]) * std::exp(v[2]), std::log(v[1]), 2.5 / v[1]};
         },
         4,
         {{4.0, 1.0, 0.0}}},
        {"longs",
         {{"m", L, -100000, 100000, false}, {"n", L, -100000, 100000, false}},
         {{"q", L}, {"r", L}},
         {"q = m * n + m - n;", "r = m - 7 * n;"},
         [](const Values &v) {
             const long double m = v[0], n = v[1];
             return Values{wrap(m * n + m - n), wrap(m - 7 * n)};
         },
         0,
         {{2147.0, 1000000.0}, {-1.0, 1.0}, {0.0, 0.0}}},
        {"mixlong",
         {{"a", F, 0.5, 64, true}, {"m", L, -30000, 30000, false}, {"c", D, 0.5, 64, true}},
         {{"y", F}, {"q", L}, {"z", D}, {"g", L}},
         {"y = a * m + m;", "q = a * 1000.0;", "z = c * m + m;", "g = c;"},
         [](const Values &v) {
             const long double a = v[0], m = v[1], c = v[2];
             return Values{double(a * m + m), to_long(double(float(a * 1000.0L))), double(c * m + m), to_long(c)};
         },
         2,
         {{2.0, 3.0, 1.5}}},
        {"mixfloat",
         {{"a", F, 0.5, 64, true}, {"b", F, 0.5, 64, true}, {"c", D, 0.5, 64, true}, {"m", L, -64, 64, false}},
         {{"y", F}, {"x", F}, {"u", D}, {"w", F}, {"v", F}},
         {"y = c + a;", "x = c;", "u = a;", "w = ldexp(b, m);", "v = ldexp(b, a);"},
         [](const Values &v) {
             const long double a = v[0], c = v[2];
             return Values{double(c + a), v[2], v[0], std::ldexp(v[1], int(v[3])),
                           std::ldexp(v[1], int(std::trunc(v[0])))};
         },
         2,
         {{1.0, 2.0, 4.0, 3.0}}},
        // A float divided by a double and the other way round: the float
        // reaches the double divider through its conversion.
        {"mixdiv",
         {{"a", F, 0.5, 64, true}, {"c", D, 0.5, 64, true}},
         {{"z", D}, {"w", D}},
         {"z = a / c;", "w = c / a;"},
         [](const Values &v) { return Values{v[0] / v[1], v[1] / v[0]}; },
         4,
         {{2.0, 4.0}}},
        // The Korvel V setting, under which the library has no double
        // multiplier: the double divider, root, exponential and logarithm.
        {"dkorvelv",
         {{"c", D, 0.5, 64, false}, {"d", D, 0.5, 16, false}, {"e", D, 0.5, 16, false}},
         {{"z", D}, {"u", D}, {"t", D}},
         {"z = c / d + e;", "u = sqrt(c) + exp(e);", "t = log(d);"},
         [](const Values &v) {
             return Values{v[0] / v[1] + v[2], std::sqrt(v[0]) + std::exp(v[2]), std::log(v[1])};
         },
         4,
         {{4.0, 1.0, 0.0}},
         {{"-k5"}, {"-k5", "-ds", "-rc"}}},
        // A float product read by a double sum is the float it rounds to,
        // as in C (the internal product, a little finer than a float, may
        // round to the other neighbour of a near tie).
        {"mixprod",
         {{"a", F, 0.5, 64, true}, {"b", F, 0.5, 64, true}, {"c", D, 0.5, 64, true}},
         {{"z", D}},
         {"z = a * b + c;"},
         [](const Values &v) { return Values{double(float(v[0] * v[1])) + v[2]}; },
         double(1 << 30),
         {{1.0, 2.0, 4.0}, {3.0, 0.5, 2.0}}},
        // Every core that reads a single-precision sum, fed by an adder's
        // result at and beside a power of two of either sign and at zero.
        // (Random sums stay small: a truncated conversion's last place of
        // the exponential's argument grows with the argument.)
        {"fpow2",
         {{"a", F, 0.25, 2, true}, {"b", F, 0.5, 8, true}, {"c", F, 0.25, 2, true}},
         {{"y", F}, {"w", F}, {"x", F}, {"e", F}, {"l", F}, {"r", F}, {"n", F}, {"g", F}, {"q", L}},
         {"y = (c - a) / b;", "w = b / (c - a);", "x = inv(c - a);", "e = exp(c - a);", "l = log(fabs(c - a));",
          "r = sqrt(fabs(a - c));", "n = -(c - a);", "g = ldexp(c - a, 3);", "q = c - a;"},
         [](const Values &v) {
             const double d = double(float(v[2] - v[0]));
             return Values{d / v[1], v[1] / d, 1.0 / d, std::exp(d), std::log(std::fabs(d)), std::sqrt(std::fabs(d)),
                           -d, std::ldexp(d, 3), to_long(d)};
         },
         4,
         {},
         TWO_SETTINGS,
         around_powers_of_two(3.0)},
        // The same in double precision, with the conversions to single and
        // to Long.
        {"dpow2",
         {{"a", D, 0.25, 2, true}, {"b", D, 0.5, 8, true}, {"c", D, 0.25, 2, true}},
         {{"y", D}, {"w", D}, {"e", D}, {"l", D}, {"r", D}, {"n", D}, {"g", D}, {"f", F}, {"q", L}},
         {"y = (c - a) / b;", "w = b / (c - a);", "e = exp(c - a);", "l = log(fabs(c - a));",
          "r = sqrt(fabs(a - c));", "n = -(c - a);", "g = ldexp(c - a, 3);", "f = c - a;", "q = c - a;"},
         [](const Values &v) {
             const double d = v[2] - v[0];
             return Values{d / v[1],          v[1] / d, std::exp(d), std::log(std::fabs(d)), std::sqrt(std::fabs(d)),
                           -d,                std::ldexp(d, 3), d, to_long(d)};
         },
         4,
         {},
         TWO_SETTINGS,
         around_powers_of_two(3.0)},
        // Special values and exact small results of a double sum and
        // difference and a product through every output form; an infinity
        // beside a finite number or another infinity of either sign.
        // (The same operands in single precision beside them.)
        {"specials",
         {{"a", D, 0.5, 64, true}, {"b", D, 0.5, 64, true}, {"p", F, 0.5, 64, true}, {"q", F, 0.5, 64, true}},
         {{"c", D}, {"f", F}, {"l", L}, {"m", D}, {"s", F}, {"sl", L}, {"u", D}, {"t", F}},
         {"c = a - b;", "f = a - b;", "l = a - b;", "m = a * b;", "s = p - q;", "sl = p - q;", "u = a + b;",
          "t = p + q;"},
         [](const Values &v) {
             const double d = v[0] - v[1], e = double(float(v[2] - v[3]));
             return Values{d, d, to_long_saturated(d), v[0] * v[1], e, to_long_saturated(e), v[0] + v[1],
                           double(float(v[2] + v[3]))};
         },
         2,
         {{1.0, 2.0, 1.0, 2.0}, {2.0, 1.0, 2.0, 1.0}, {-1.0, 1.0, -1.0, 1.0}, {3.0, 5.0, 3.0, 5.0},
          {-4.0, -1.0, -4.0, -1.0}, {0.5, 1.5, 0.5, 1.5}, {-0.0, 0.0, -0.0, 0.0}, {NaN, 1.0, NaN, 1.0},
          {INF, INF, INF, INF}, {0.0, NaN, 0.0, NaN}, {-2.0, NaN, -2.0, NaN}, {INF, 1.0, INF, 1.0},
          {INF, -1.0, INF, -1.0}, {1.0, INF, 1.0, INF}, {-INF, 5.0, -INF, 5.0}, {5.0, -INF, 5.0, -INF},
          {INF, -INF, INF, -INF}, {-INF, -INF, -INF, -INF}},
         TWO_SETTINGS},
        // Constants 0.0, -0.0 and infinity (a literal beyond the range) in
        // both precisions, against C with its double literals.
        {"consts",
         {{"a", F, 0.5, 64, true}, {"c", D, 0.5, 64, true}},
         {{"y1", F}, {"y2", F}, {"y3", F}, {"y4", F}, {"y5", F}, {"y6", F}, {"z1", D}, {"z2", D}, {"z3", D},
          {"z4", D}, {"z5", D}, {"z6", D}, {"z7", D}},
         {"y1 = a * 0.0;", "y2 = a / 0.0;", "y3 = 0.0 / a;", "y4 = a + 0.0;", "y5 = a * -0.0;", "y6 = a * 1.0e+39;",
          "z1 = c * 0.0;", "z2 = c / 0.0;", "z3 = 0.0 / c;", "z4 = c + 0.0;", "z5 = c * -0.0;", "z6 = c * 1.0e+309;",
          "z7 = c / 1.0e+309;"},
         [](const Values &v) {
             const double a = v[0], c = v[1];
             // (A float operation with a literal that float cannot hold
             // is computed in double, as C computes it.)
             return Values{a * 0.0, a / 0.0, 0.0 / a, a + 0.0, a * -0.0, double(float(a * 1.0e+39)), c * 0.0,
                           c / 0.0, 0.0 / c, c + 0.0, c * -0.0, c * INF,    c / INF};
         },
         2,
         {{-3.75e10, 1.0}, {1.0, -2.5}, {-2.5, 3.0e300}},
         TWO_SETTINGS,
         {{7.6e-35, 7.6e-300}}},
        // Variables hold their declared types, literals and built-ins
        // take the types C gives them.
        {"ctypes",
         {{"a", F, 0.5, 64, true},
          {"b", F, 0.5, 64, true},
          {"c", F, 0.5, 4, true},
          {"m", L, -100000, 100000},
          {"p", L, 0, 100000},
          {"d", D, 0.5, 64, true},
          {"e", D, 0.5, 4, true},
          {"g", D, 0.5, 4, true}},
         {{"y", F}, {"h", L}, {"hf", F}, {"n", L}, {"fm", L}, {"sk", D}, {"gm", L}, {"ly", F}, {"lx", F}, {"lz", D}},
         {"t = a + b;", "y = t * c;", "h = m * 0.5;", "hf = m * 0.5;", "n = -m;", "fm = fabs(m);", "sk = sqrt(p);",
          "gm = ldexp(m, 3);", "ly = ldexp(a, b * c);", "lx = ldexp(a, b / c);", "lz = ldexp(d, e * g);"},
         [](const Values &v) {
             const double a = v[0], b = v[1], c = v[2], m = v[3], p = v[4], d = v[5], e = v[6], g = v[7];
             const double t = to_long(float(a + b));
             return Values{double(float(t) * float(c)),
                           to_long(m * 0.5),
                           m * 0.5,
                           -m,
                           std::fabs(m),
                           std::sqrt(p),
                           m * 8,
                           std::ldexp(a, int(std::trunc(float(b * c)))),
                           std::ldexp(a, int(std::trunc(float(b / c)))),
                           std::ldexp(d, int(std::trunc(e * g)))};
         },
         2,
         {{6.5, 6.72, 1.0, -922.0, 4.0, 1.5, 5.0, 6.0}, {-1.25, 3.0, 0.5, -7.0, 0.0, 2.0, -3.0, 0.5},
          {1.5, 5.0, 6.0, 5.0, 9.0, -1.0, 1.0, 1.0}},
         TWO_SETTINGS,
         {},
         {{"t", L}}},
        // A float that holds a double product, and a float sum read as a
        // double, each as C rounds it, specials included.  (Without rounded
        // conversions a negative input enters a unit low, which may round a
        // near tie the other way: the random sums are a float's place off.)
        {"widen",
         {{"a", F, 0.5, 8, true}, {"c", F, 0.5, 8, true}, {"d", D, 0.5, 64, true}, {"e", D, 0.5, 64, true}},
         {{"z", D}, {"zx", D}},
         {"u = d * e;", "z = u;", "zx = c - a;"},
         [](const Values &v) { return Values{double(float(v[2] * v[3])), double(float(v[1] - v[0]))}; },
         double(1 << 30),
         {{5.0, 4.0, 1.0 + std::ldexp(1.0, -30), 1.0}, {36.0, 4.0, 3.0, 1.0 + std::ldexp(1.0, -40)},
          {4.0, 4.0, -1.0 - std::ldexp(1.0, -30), 1.0}, {-28.0, 4.0, 1.0, 1.0}, {4.0625, 4.0, 1.0, -1.0},
          {NaN, 1.0, NaN, 1.0}, {INF, INF, INF, 2.0}, {1.0, 0.0, -0.0, 3.0}},
         TWO_SETTINGS,
         {},
         {{"u", F}}},
        // Results that C gives exactly, through specials and cancellations:
        // an infinity beside a finite number keeps its sign, whichever
        // operand it is and whichever core made it.
        {"infsign",
         {{"a", D}, {"b", D}, {"c", D}, {"p", F}, {"q", F}, {"r", F}},
         {{"y", D}, {"f", F}, {"g", F}},
         {"y = a * b + c;", "f = p / q + r;", "g = r - sqrt(p) * q;"},
         [](const Values &v) {
             const float p = float(v[3]), q = float(v[4]), r = float(v[5]);
             return Values{v[0] * v[1] + v[2], p / q + r, r - std::sqrt(p) * q};
         },
         0,
         {{INF, 2.0, -5.0, 1.0, 0.0, -5.0}, {-INF, 3.0, 1.0, INF, 2.0, 1.0}, {2.0, INF, -1.0e300, 1.0, -0.0, 5.0},
          {-3.0, INF, 7.0, INF, -2.0, -1.0}},
         TWO_SETTINGS, {}, {}, true},
        // A sum that cancels exactly is a zero to the adder that reads it.
        {"cancel",
         {{"a", D}, {"b", D}, {"c", D}, {"p", F}, {"q", F}, {"r", F}},
         {{"y", D}, {"z", D}, {"w", D}, {"f", F}, {"g", F}, {"h", F}},
         {"y = (a - b) + c;", "z = c + (a - a);", "w = 1.0 / (a - b);", "f = (p - q) + r;", "g = r + (p - p);",
          "h = 1.0 / (p - q);"},
         [](const Values &v) {
             const double a = v[0], b = v[1], c = v[2];
             const float p = float(v[3]), q = float(v[4]), r = float(v[5]);
             return Values{(a - b) + c, c + (a - a), 1.0 / (a - b), (p - q) + r, r + (p - p), 1.0f / (p - q)};
         },
         0,
         {{std::ldexp(1.0, 66), std::ldexp(1.0, 66), 1.0, std::ldexp(1.0, 66), std::ldexp(1.0, 66), 1.0},
          {1.0, 1.0, 0.75, 1.0, 1.0, 0.75}, {-3.0, 1.0, 5.0, -3.0, 1.0, 5.0},
          {1.0, 1.0, double(float(3.0e-5)), 1.0, 1.0, 3.0e-5}},
         TWO_SETTINGS, {}, {}, true},
        // Zeros with the signs C gives them: a sum that cancels exactly is
        // +0 unless both operands are -0, a product's zero has the sign of
        // the product.
        {"zerosigns",
         {{"a", D}, {"b", D}, {"c", D}, {"p", F}, {"q", F}, {"r", F}},
         {{"u", D}, {"s", D}, {"t", D}, {"m", D}, {"v", F}, {"j", F}, {"i", F}, {"n", F}},
         {"u = a + b;", "s = a / b - c;", "t = a * b + c;", "m = a * 0.0;", "v = p + q;", "j = p / q - r;",
          "i = p * q + r;", "n = p * 0.0;"},
         [](const Values &v) {
             const double a = v[0], b = v[1], c = v[2];
             const float p = float(v[3]), q = float(v[4]), r = float(v[5]);
             return Values{a + b, a / b - c, a * b + c, a * 0.0, p + q, p / q - r, p * q + r, p * 0.0f};
         },
         0,
         {{1.5, -1.5, 2.0, 1.5, -1.5, 2.0}, {-3.0, 3.0, 2.0, -3.0, 3.0, 2.0}, {0.0, 2.0, 0.0, 0.0, 2.0, 0.0},
          {-0.0, 2.0, 0.0, -0.0, 2.0, 0.0}, {-0.0, -0.0, 2.0, -0.0, -0.0, 2.0}, {-2.5, 2.5, 4.0, -2.5, 2.5, 4.0}},
         TWO_SETTINGS, {}, {}, true},
        // Negative literals, in every form a constant takes, and exact
        // results of products, sums and quotients, a Long read as a float
        // or a double among them.
        {"exact",
         {{"a", F}, {"b", F}, {"c", F}, {"d", D}, {"e", D}, {"g", D}, {"n", L}},
         {{"y", F}, {"x", F}, {"z", D}, {"t", D}, {"r", D}, {"j", F}, {"i", D}, {"o", D}, {"v", F}, {"l", F},
          {"h", F}, {"q", D}},
         {"y = a * b + c;", "x = b / (a + c);", "z = d * e + g;", "t = e / (d + g);", "r = d + -3.0;",
          "j = a + -3.0;", "i = n + -3.0;", "o = d * -3.0;", "v = a * -3.0;", "l = n - c;", "h = 1.0 / (n - c);",
          "q = n - g;"},
         [](const Values &v) {
             const float a = float(v[0]), b = float(v[1]), c = float(v[2]);
             const double d = v[3], e = v[4], g = v[5];
             const int n = int(v[6]);
             return Values{a * b + c, b / (a + c), d * e + g,   e / (d + g),      d + -3.0,  a + -3.0f,
                           n + -3.0,  d * -3.0,    a * -3.0f,   float(n) - c, 1.0f / (float(n) - c), n - g};
         },
         0,
         {{2.0, 3.0, -5.0, 2.0, 3.0, -5.0, 3.0}, {4.0, 3.0, 0.0, 0.5, -1.5, 3.5, -4.0},
          {-7.0, -3.5, -7.0, 3.0, 1.0, -7.0, -7.0}, {1004.0, 6.0, -1000.0, 0.0, -2000.0, -1000.0, -1000.0},
          {0.0, -2.0, 1.0, -0.5, 2.5, 1.0, 9.0}},
         TWO_SETTINGS, {}, {}, true},
        // The specials of the inverse square root and the logarithm, as C
        // gives them (1/sqrt).
        {"funcspecials",
         {{"a", F}, {"d", D}},
         {{"y", F}, {"l", F}, {"z", D}, {"m", D}},
         {"y = invsqr(a);", "l = log(a);", "z = invsqr(d);", "m = log(d);"},
         [](const Values &v) {
             const float a = float(v[0]);
             const double d = v[1];
             return Values{1.0 / std::sqrt(double(a)), std::log(double(a)), 1.0 / std::sqrt(d), std::log(d)};
         },
         0,
         {{0.0, 0.0}, {-0.0, -0.0}, {INF, INF}, {-INF, -INF}, {-1.0, -1.0}, {NaN, NaN}, {1.0, 1.0}},
         TWO_SETTINGS, {}, {}, true},
        // Float operations with literals that float cannot hold, computed
        // in double as C computes them, and sums of three under the
        // smallest cluster limit, in Long, single and double precision (a
        // negative sum normalised between two adders is exact).
        {"literals",
         {{"a", F, 1.0e-12, 1.0e12},
          {"n", L, -100000, 100000},
          {"c", L, -100000, 100000},
          {"d", D, 0.5, 64, true},
          {"g", D, 0.5, 64, true}},
         {{"y", F}, {"w", F}, {"u", F}, {"m", L}, {"s", F}, {"q", D}},
         {"y = a * 1.0e+39;", "w = a * 0.1;", "u = a + 1.0e-50;", "m = n + n + c;", "s = a + a + a;",
          "q = d + d + g;"},
         [](const Values &v) {
             const float a = float(v[0]);
             const int n = int(v[1]), c = int(v[2]);
             return Values{float(a * 1.0e+39), float(a * 0.1), float(a + 1.0e-50), double(n + n + c),
                           a + a + a, v[3] + v[3] + v[4]};
         },
         2,
         {{0.0, 5.0, -3.0, -1.5, 7.0}},
         {{}, {"-xc", "2"}},
         {{1.0e-10, 5.0, -3.0, 3.0, 1.0}, {3.0, -100000.0, 7.0, -2.5, 1.0}, {3.0e38, 0.0, 0.0, 1.0, 1.0},
          {-1.5, 0.0, 0.0, 1.0, -1.0}}},
    };
    return all;
}

// Random inputs within each variable's range; a float input holds a float.
std::function<Values(std::mt19937_64 &)> random_inputs(const std::vector<Variable> &inputs)
{
    return [inputs](std::mt19937_64 &rng) {
        Values v;
        for (const Variable &in : inputs) {
            if (in.kind == L) {
                std::uniform_int_distribution<int64_t> value(int64_t(in.low), int64_t(in.high));
                v.push_back(double(value(rng)));
                continue;
            }
            std::uniform_real_distribution<double> magnitude(in.low, in.high);
            double x = magnitude(rng);
            if (in.either_sign && (rng() & 1))
                x = -x;
            v.push_back(in.kind == F ? double(float(x)) : x);
        }
        return v;
    };
}

hdl_testing::DatapathTest program_test(const WholeProgram &p, const std::string &top, unsigned latency)
{
    hdl_testing::DatapathTest t;
    t.top = top;
    for (const Variable &v : p.inputs)
        t.inputs.push_back({v.name, v.kind});
    for (const Variable &v : p.outputs)
        t.outputs.push_back({v.name, v.kind});
    t.latency = latency;
    t.reference = p.reference;
    t.random_input = random_inputs(p.inputs);
    return t;
}

// The settings besides the defaults: rounding of the conversions, double
// speed, the short normalisation and the wide mantissa change the
// latencies of most cores; the Korvel III device those of the double
// divider, exponential and multiplier, the middle normalisation speed,
// the unpipelined outputs and rounded normalisations theirs, and synthesis
// the delay lines.
// Random operands per datapath and run: the paths compute, while the
// cores' own tests draw many more.
const unsigned RANDOM_VECTORS = 20;

const std::vector<Options> SETTINGS = {
    {}, {"-rc", "-ds", "-ns", "1", "-mm", "36"}, {"-k3", "-sy", "-ns", "2", "-op", "-rn"}};

void check_whole_programs(bool verilog)
{
    std::unique_ptr<mrvfpc_lib_testing::AnalysedLibrary> library;
    hdl_testing::ScratchDir dir;
    if (verilog) {
        ASSERT_TRUE(mrvfpc_lib_testing::write_verilog_library(dir, "datapath"));
    } else {
        library = std::make_unique<mrvfpc_lib_testing::AnalysedLibrary>("datapath");
        HDL_TESTING_SKIP_IF_MISSING(library->analysis());
        ASSERT_TRUE(library->analysis().ok) << library->analysis().output;
    }
    std::vector<std::string> sources;
    if (verilog) {
        sources.push_back(dir.file("fpc_lib.v"));
        for (const std::string &m : primitive_models::verilog_files())
            sources.push_back(m);
    }
    std::vector<mrvfpc_lib_testing::PendingCheck> checks;
    for (const WholeProgram &p : programs()) {
        const std::vector<Options> &settings = p.settings.empty() ? SETTINGS : p.settings;
        for (size_t k = 0; k < settings.size(); ++k) {
            // Icarus is slow on the conversion and function cores these
            // programs are full of: there they run under the defaults.
            if (verilog && p.settings == TWO_SETTINGS && k > 0)
                continue;
            Options options = settings[k];
            if (verilog)
                options.push_back("-vlg");
            std::string trace = p.name;
            for (const std::string &o : options)
                trace += " " + o;
            SCOPED_TRACE(trace);
            const std::string name = std::string(p.name) + "_s" + std::to_string(k);
            const mrvfpc_lib_testing::Compiled c =
                mrvfpc_lib_testing::compile_program(dir, name, program_text(p), options);
            ASSERT_EQ(c.status, 0) << c.log;
            const unsigned latency = mrvfpc_lib_testing::printed_latency(c.log);
            ASSERT_GT(latency, 0u) << c.log;
            sources.push_back(dir.file(name + (verilog ? ".v" : ".vhd")));
            checks.push_back(mrvfpc_lib_testing::exact_then_random(trace, program_test(p, name, latency), p.exact,
                                                                   p.tolerance, RANDOM_VECTORS));
            // The operands checked within the tolerance go first in the
            // random run; a program without exact operands has no run
            // for them (each run is a pair of instances in the simulation).
            std::vector<hdl_testing::DatapathTest> &parts = checks.back().parts;
            parts[1].corner_cases = p.near;
            parts[0].zero_signs = p.exact_only;
            if (p.exact_only)
                parts.pop_back();
            else if (p.exact.empty())
                parts.erase(parts.begin());
        }
    }
    mrvfpc_lib_testing::check_all_together(checks, sources, dir, library.get());
}

TEST(MrvfpcLibWholePrograms, EveryOperatorComputesInVhdl) { check_whole_programs(false); }

TEST(MrvfpcLibWholePrograms, EveryOperatorComputesInVerilog) { check_whole_programs(true); }

#ifdef LIB_FILE_PROGRAM

// The library file program in `dir`: its exit status and what it printed.
int write_library_file(const hdl_testing::ScratchDir &dir, const std::string &arguments, std::string &out)
{
    int status = -1;
    out = run_command("cd '" + dir.path() + "' && " LIB_FILE_PROGRAM " " + arguments + " 2>&1", status);
    return status;
}

// The program writes a file that holds the datapath section behind the
// four marker lines; a second run leaves it as it is, a file written for
// the matrix generators gets the datapath section, a file with marker
// lines of another arrangement is left alone with exit 1, and a name that
// cannot name the dummy unit is refused before anything is written.
TEST(MrvfpcLibFileProgram, WritesTheDatapathSectionAndKeepsIt)
{
    for (bool verilog : {false, true}) {
        SCOPED_TRACE(verilog ? "Verilog" : "VHDL");
        hdl_testing::ScratchDir dir;
        const std::string ext = verilog ? ".v" : ".vhd";
        const std::string mark = verilog ? "//" : "--";
        std::string out;
        ASSERT_EQ(write_library_file(dir, std::string("corelib") + (verilog ? " -vlg" : ""), out), 0) << out;
        const std::string text = read_text(dir.file("corelib" + ext));
        const std::string head = (verilog ? "" : mark + "mrvfpc_lib_package\n") + mark + "mrvfpc_lib_matrix_mult\n" +
                                 mark + "mrvfpc_lib_matrix_inv\n" + mark + "mrvfpc_lib_datapath\n";
        EXPECT_EQ(text.substr(0, head.size()), head);
        // The cores themselves are the library's (its contract test).
        EXPECT_NE(text.find(verilog ? "\nmodule nfx_mullong " : "ENTITY nfx_mullong IS\n"), std::string::npos);
        ASSERT_EQ(write_library_file(dir, std::string("corelib") + (verilog ? " -vlg" : ""), out), 0) << out;
        EXPECT_EQ(read_text(dir.file("corelib" + ext)), text);

        hdl_testing::ScratchDir matrix;
        ASSERT_TRUE(verilog ? mrvfpc_lib_testing::write_verilog_library(matrix, "matrix_inv")
                            : mrvfpc_lib_testing::write_library(matrix, "matrix_inv"));
        ASSERT_EQ(write_library_file(matrix, std::string("fpc_lib") + (verilog ? " -vlg" : ""), out), 0) << out;
        const std::string upgraded = read_text(matrix.file("fpc_lib" + ext));
        EXPECT_NE(upgraded.find(mark + "mrvfpc_lib_datapath\n"), std::string::npos);
        EXPECT_NE(upgraded.find(verilog ? "\nmodule nfx_alulong " : "\nENTITY nfx_alulong IS\n"), std::string::npos);

        // A file with the datapath marker alone is rewritten with every
        // section, and the program says so.
        dir.write("partial" + ext, mark + "mrvfpc_lib_datapath\n");
        ASSERT_EQ(write_library_file(dir, std::string("partial") + (verilog ? " -vlg" : ""), out), 0) << out;
        EXPECT_NE(out.find("holds every core"), std::string::npos) << out;
        std::string renamed = text;  // the library under the other name
        for (const char *from : {"corelib", "CORELIB"})
            for (size_t at = renamed.find(from); at != std::string::npos; at = renamed.find(from, at))
                renamed.replace(at, 7, from[0] == 'c' ? "partial" : "PARTIAL");
        EXPECT_EQ(read_text(dir.file("partial" + ext)), renamed);

        if (!verilog) {
            // The package marker without the base marker: someone else's file.
            const std::string foreign = mark + "mrvfpc_lib_package\n-- my own design\n";
            dir.write("mine.vhd", foreign);
            EXPECT_EQ(write_library_file(dir, "mine", out), 1);
            EXPECT_EQ(read_text(dir.file("mine.vhd")), foreign);
            EXPECT_NE(out.find("left as it is"), std::string::npos) << out;
        }
        EXPECT_EQ(write_library_file(dir, std::string(verilog ? "module" : "entity") + (verilog ? " -vlg" : ""), out), 1);
        EXPECT_FALSE(file_exists(dir.file(std::string(verilog ? "module" : "entity") + ext)));
    }
}

// --help prints the usage on standard output and succeeds, writing nothing;
// a call without a name prints it on standard error and fails.
TEST(MrvfpcLibFileProgram, HelpIsAnsweredOnStandardOutput)
{
    hdl_testing::ScratchDir dir;
    struct CALL {
        const char *arguments;
        int status;
        bool usage_on_output;
    };
    for (const CALL &call : {CALL{"--help", 0, true}, CALL{"", 1, false}, CALL{"-vlg", 1, false}}) {
        SCOPED_TRACE(call.arguments);
        int status = -1, error_status = -1;
        const std::string command = "cd '" + dir.path() + "' && " LIB_FILE_PROGRAM " " + call.arguments;
        const std::string out = run_command(command + " 2>/dev/null", status);
        const std::string err = run_command(command + " 2>&1 >/dev/null", error_status);
        EXPECT_EQ(status, call.status);
        EXPECT_EQ(error_status, call.status);
        const std::string &usage = call.usage_on_output ? out : err;
        const std::string &other = call.usage_on_output ? err : out;
        EXPECT_EQ(usage.rfind("usage: tzl_mrvfpc_lib_file NAME [-vlg] [-family FAMILY]\n", 0), 0u) << usage;
        EXPECT_EQ(other, "");
    }
    EXPECT_TRUE(hdl_testing::names_in(dir.path()).empty());
}

#endif

#endif

}  // namespace
