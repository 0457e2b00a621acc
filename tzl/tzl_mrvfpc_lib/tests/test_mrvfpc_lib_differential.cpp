// Compiled datapaths against the same programs built by the host's C
// compiler.  Programs are drawn from the compiler's grammar: every
// operator, built-in, literal form (decimal, leading-zero and floating
// constants, both zeros) and type mix, operators of two constants, nesting
// up to five levels, over every option of the compiler and the option sets
// of the matrix generators.  They are fed with special values (NaN of both
// kinds, both infinities, both zeros, two or three of them in one row),
// values that cancel, denormals, values whose products and sums leave the
// format between two operations, and ordinary numbers; every output is
// compared with the C program's, zeros' signs included.
//
// Each drawing is made in a statement of its own, so that every compiler
// draws the same programs.  The host program also computes each output in
// long double: where no operation of C rounded (the two agree), the
// datapath must give C's bits; where one did, C's class (NaN, the
// infinity, zero and its sign) and its value within a tolerance in units
// of the output's own format.  Quotients and functions of the library may
// be a few units off, counted in the format the quotient or function is
// computed in.  The datapath's arithmetic takes a denormal operand as a
// zero of its sign, and the host program runs in the FPU's mode that does
// the same; C leaves a float's conversion to a long undefined out of
// range: the host saturates as the library does.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysed_library.h"
#include "compiled_datapath.h"
#include "full_folder.h"
#include "vlg_check.h"

// A namespace of its own: the unity build compiles this file beside the
// whole-program tests, whose file-local names these would repeat.
namespace against_host {

#ifdef MRVFPC_PROGRAM

using hdl_testing::ValueKind;
using Values = std::vector<double>;

const ValueKind F = ValueKind::Single;
const ValueKind D = ValueKind::Double;
const ValueKind L = ValueKind::Long;

const double INF = std::numeric_limits<double>::infinity();

double nan_of(std::uint64_t bits)
{
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

// A quiet and a signalling NaN of each width (as a float's port takes the
// double's top payload bits).
const double QUIET_NAN = nan_of(0x7ff8000000000000ull);
const double LOUD_NAN = nan_of(0x7ff0000020000000ull);   // float 0x7f800001
const double LOUD_NEGATIVE_NAN = nan_of(0xfff4000000000000ull);  // float 0xffa00000

// Every program reads the same inputs: floats a, b, e, f, doubles c, d and
// longs n, m.
const std::vector<hdl_testing::DatapathPort> INPUTS = {{"a", F}, {"b", F}, {"e", F}, {"f", F},
                                                       {"c", D}, {"d", D}, {"n", L}, {"m", L}};
const size_t FLOATING = 6;  // the first six are floating

// C's types of an expression: float, double, long, and the two constants
// (an integer and a floating literal).
enum class Type { Float, Double, Long, IntConstant, DoubleConstant };

bool constant(Type t) { return t == Type::IntConstant || t == Type::DoubleConstant; }

// The type C gives an operator's result (a floating literal is a double:
// a float operand beside it is read as a double).
Type common(Type x, Type y)
{
    auto rank = [](Type t) {
        return t == Type::Double ? 4 : t == Type::DoubleConstant ? 3 : t == Type::Float ? 2 : t == Type::Long ? 1 : 0;
    };
    const Type wide = rank(x) >= rank(y) ? x : y;
    if (wide == Type::DoubleConstant && !(constant(x) && constant(y)))
        return Type::Double;
    if (wide == Type::IntConstant && !(constant(x) && constant(y)))
        return constant(x) ? y : x;
    return wide;
}

struct Expression {
    std::string text;
    Type type;
    // The narrowest format of a quotient or function in it: 0 none, 1
    // double, 2 float.
    int inexact = 0;
    // A double operation that C rounds once, which the rounding conversions
    // round alike from the datapath's wider sum: C's bits on every row.
    bool rounded_once = false;
};

struct Output {
    std::string name;
    ValueKind kind;
    Expression expression;
};

struct Program {
    std::string name;
    std::vector<Output> outputs;
    bool exact = true;  // fed with the exact programs' operands
    std::vector<std::string> options;
    std::vector<Values> rows;  // operands of its own besides
};

// One drawing after the other, each in its own statement.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : rng_(seed) {}
    unsigned pick(unsigned count) { return unsigned(rng_() % count); }
    template <size_t N> const char *from(const char *const (&list)[N]) { return list[pick(unsigned(N))]; }

private:
    std::mt19937_64 rng_;
};

Type input_type(const std::string &name)
{
    return name == "c" || name == "d" ? Type::Double : name == "n" || name == "m" ? Type::Long : Type::Float;
}

// Literals that every format holds, in each form the scanner reads.
const char *const INTEGER_LITERALS[] = {"3", "010", "077", "0", "2"};
const char *const FLOAT_LITERALS[] = {"2.0", "0.5", "-3.0", "0.0", "-0.0", "1.5E+1", "25.e-1", "0.25"};

Expression literal(Draw &draw)
{
    if (draw.pick(3) == 0) {
        const char *text = draw.from(INTEGER_LITERALS);
        return {text, Type::IntConstant};
    }
    const char *text = draw.from(FLOAT_LITERALS);
    return {text, Type::DoubleConstant};
}

// An operator of two constants, whose value every format holds.
Expression constant_operation(Draw &draw)
{
    static const char *const forms[] = {"(2.0 * 3.0)", "(1.0 / 4.0)", "(6 / 4)",  "(010 - 3)",
                                        "(0.5 + 077)", "-(2.0 - 3.0)", "(3 * -2)", "(0.0 * -1.0)"};
    const std::string text = draw.from(forms);
    const bool integer = text == "(6 / 4)" || text == "(010 - 3)" || text == "(3 * -2)";
    return {text, integer ? Type::IntConstant : Type::DoubleConstant};
}

// Expressions of the exact kind: sums, differences, products, negations,
// absolute values and powers of two of the inputs, literals and operators
// of two constants; `depth` levels at most.
Expression exact_expression(Draw &draw, int depth, const std::vector<std::string> &leaves)
{
    const unsigned leaf = draw.pick(4);
    if (depth == 0 || leaf == 0) {
        const unsigned which = draw.pick(8);
        if (which == 0)
            return literal(draw);
        if (which == 1)
            return constant_operation(draw);
        const std::string &name = leaves[draw.pick(unsigned(leaves.size()))];
        return {name, input_type(name)};
    }
    const unsigned form = draw.pick(8);
    Expression x = exact_expression(draw, depth - 1, leaves);
    if (constant(x.type) && form < 3) {
        // The built-ins take a variable operand.
        x = {leaves[0], input_type(leaves[0])};
    }
    switch (form) {
    case 0:
        return {"fabs(" + x.text + ")", x.type == Type::Long ? Type::Double : x.type};
    case 1:
        return {"-(" + x.text + ")", x.type};
    case 2: {
        static const char *const scales[] = {"n", "m", "3", "-2"};
        const std::string scale = draw.from(scales);
        return {"ldexp(" + x.text + ", " + scale + ")", x.type == Type::Long ? Type::Double : x.type};
    }
    default: {
        static const char *const ops[] = {" + ", " - ", " * "};
        const std::string op = draw.from(ops);
        const Expression y = exact_expression(draw, depth - 1, leaves);
        return {"(" + x.text + op + y.text + ")", common(x.type, y.type)};
    }
    }
}

// The inputs an expression draws from: all of them, or (under the
// options for single-precision targets, which have no double multiplier)
// the floats alone.
const std::vector<std::string> ALL_LEAVES = {"a", "b", "e", "f", "c", "d", "n", "m"};
const std::vector<std::string> FLOAT_LEAVES = {"a", "b", "e", "f"};

// Expressions of the inexact kind: a quotient or a function of the library
// of inputs or of exact expressions of one level, scaled by an input at
// most, so that what the quotient or the function is off stays relative.
Expression inexact_expression(Draw &draw, bool single)
{
    static const char *const functions[] = {"sqrt", "exp", "log", "inv", "invsqr"};
    const std::vector<std::string> &leaves = single ? FLOAT_LEAVES : ALL_LEAVES;
    const std::vector<std::string> floating(leaves.begin(), leaves.begin() + (single ? 4 : 6));
    const std::vector<std::string> inner = single ? FLOAT_LEAVES : std::vector<std::string>{"c", "d", "n", "m"};
    auto narrowest = [](Type t) { return t == Type::Float ? 2 : 1; };
    auto any = [&draw](const std::vector<std::string> &v) { return v[draw.pick(unsigned(v.size()))]; };
    const unsigned form = draw.pick(5);
    if (form <= 1) {
        const std::string function = draw.from(functions);
        const std::string x = any(leaves);
        const Type type = input_type(x) == Type::Long ? Type::Double : input_type(x);
        const Expression call{function + "(" + x + ")", type, narrowest(type)};
        if (form == 0)
            return call;
        const std::string y = any(leaves);
        return {call.text + " * " + y, common(type, input_type(y)), call.inexact};
    }
    if (form == 2) {
        const std::string x = any(floating);
        const Expression y = exact_expression(draw, 1, inner);
        const Type type = common(input_type(x), y.type);
        return {x + " / " + "(" + y.text + ")", type, narrowest(type)};
    }
    if (form == 3) {
        const Expression x = exact_expression(draw, 1, inner);
        const std::string y = any(floating);
        const Type type = common(x.type, input_type(y));
        return {"(" + x.text + ") / " + y, type, narrowest(type)};
    }
    // A float quotient read by a double operation.
    const std::string x = any(FLOAT_LEAVES);
    const std::string y = any(FLOAT_LEAVES);
    const std::string z = single ? any(FLOAT_LEAVES) : any({"c", "d"});
    return {"(" + x + " / " + y + ") + " + z, single ? Type::Float : Type::Double, 2};
}

Program draw_program(Draw &draw, const std::string &name, bool exact, int depth, bool single)
{
    const std::vector<std::string> &leaves = single ? FLOAT_LEAVES : ALL_LEAVES;
    Program p{name, {}, exact, {}, {}};
    auto expression = [&](Draw &from) {
        Expression e = exact ? exact_expression(from, depth, leaves) : inexact_expression(from, single);
        // An operation of two operands at least: a constant alone is an
        // assignment, and a copy, a negation or an absolute value of an
        // input keeps a denormal's bits where the datapath's arithmetic
        // reads it as a zero.
        if (constant(e.type) || (e.text.find_first_of("+*/") == std::string::npos && e.text.find(" - ") == std::string::npos)) {
            const std::string &leaf = leaves[from.pick(unsigned(leaves.size()))];
            e = {"(" + e.text + " + " + leaf + ")", common(e.type, input_type(leaf)), e.inexact};
        }
        return e;
    };
    std::uint64_t seed = 2170;
    for (char c : name)
        seed = seed * 31 + std::uint64_t(c);
    Draw again(seed);
    for (int k = 0; k < 6; ++k) {
        static const ValueKind kinds[] = {F, D, L};
        ValueKind kind = kinds[draw.pick(exact ? 3 : 2)];
        Expression e = expression(draw);
        if (single && e.type == Type::Double) {
            // Floats beside floating literals are doubles in C, and
            // single-precision targets have no double multiplier: drawn
            // again (from a drawing of their own, so that the other
            // programs stay), now and then with a literal beside the
            // result assigned to a float, which is a float operation.
            while (e.type == Type::Double)
                e = expression(again);
            static const char *const beside[] = {" * 0.5", " + 1.5", " - 0.25", " * -2.0"};
            if (again.pick(2) == 0) {
                e = {"(" + e.text + ")" + again.from(beside), Type::Double, e.inexact};
                kind = F;
            }
        }
        const std::string output = std::string(kind == F ? "y" : kind == D ? "z" : "l") + std::to_string(k);
        p.outputs.push_back({output, kind, e});
    }
    return p;
}

// Programs of the faults found before, each under the options that showed
// it: a dot-product difference under the dot options; products of
// infinities and NaNs entering adders; zero sums and zero constants
// entering multipliers; reciprocals of denormals; literals with a leading
// zero; operators of two constants; products and sums past the formats'
// ends between two operations; float results read by double ones, on
// ordinary numbers.
std::vector<Program> made_programs()
{

    auto exact = [](const char *name, ValueKind kind, const char *text) { return Output{name, kind, {text, Type::Float}}; };
    auto quotient = [](const char *name, ValueKind kind, const char *text, Type type) {
        return Output{name, kind, {text, type, type == Type::Float ? 2 : 1}};
    };
    const std::vector<Output> dot = {exact("y0", F, "a * b - e * f"), exact("y1", F, "e * f - a * b"),
                                     exact("y2", F, "(a * b - e * f) + (a * f - b * e)"),
                                     exact("y3", F, "-(a * b) - e * f")};
    const std::vector<Output> specials = {exact("y0", F, "(a * b) - e"), exact("y1", F, "(a * b) - (a * b)"),
                                          exact("z2", D, "(b * b) + (n + n)"), exact("y3", F, "(a * b) + e"),
                                          exact("y4", F, "(a * e) * (b * f)")};
    const std::vector<Output> zeros = {quotient("z0", D, "1.0 / ((a + b) * e)", Type::Float),
                                       exact("y1", F, "(a + b) * b"), exact("y2", F, "c * 0.0"),
                                       exact("y3", F, "c * -0.0"), exact("z4", D, "(c + d) * a"),
                                       exact("y5", F, "(a - b) * (e + f)")};
    const std::vector<Output> reciprocals = {quotient("y0", F, "inv(a)", Type::Float),
                                             quotient("z1", D, "inv(c)", Type::Double),
                                             quotient("y2", F, "1.0 / a", Type::Float),
                                             quotient("y3", F, "invsqr(e)", Type::Float),
                                             quotient("z4", D, "invsqr(d)", Type::Double)};
    const std::vector<Output> literals = {exact("y0", F, "a * 010"), exact("z1", D, "c + 077"),
                                          exact("l2", L, "n * 010 + 077"), exact("y3", F, "a * (1.0 / 4.0)"),
                                          quotient("y4", F, "a * (1.0 / 3.0)", Type::Double),
                                          exact("z5", D, "c - (2.0 * 3.0)"), exact("l6", L, "n + (6 / 4)"),
                                          exact("y7", F, "a + -(2.0 - 3.0)")};
    const std::vector<Output> between = {exact("y0", F, "a * b"),           exact("z1", D, "(a * b) - c"),
                                         exact("l2", L, "a * b"),           exact("z3", D, "a * b + c"),
                                         exact("z4", D, "(a + e) + c"),     exact("l5", L, "(a + e) - 1.5"),
                                         exact("z6", D, "(a * f) * c"),     exact("y7", F, "(a * b) * f - (a * b) * f"),
                                         exact("y8", F, "(a * b) * f")};
    // Floats past the float's ends between two operations: 1e30 and 3e38
    // squared, their sums, products below the denormals and on their grid.
    const std::vector<Values> past_the_ends = {
        {1.0e30, 1.0e30, 1.0e30, 1.0, 1.0, 2.0, 0.0, 0.0},      {3.0e38, 2.0, 3.0e38, 1.0, -1.0, 0.0, 0.0, 0.0},
        {-3.0e38, 3.0e38, -3.0e38, 2.0, 1.0e300, 0.0, 0.0, 0.0}, {1.0e-30, 1.0e-30, -1.0e-38, 1.0, 1.0, 0.0, 0.0, 0.0},
        {1.0e-20, -1.0e-20, 1.0e-38, 0.5, 0.0, 0.0, 0.0, 0.0},   {3.0e-39, 0.75, 1.0e-44, 1.0e-3, -0.0, 0.0, 0.0, 0.0},
    };
    const std::vector<Output> mixes = {exact("z0", D, "a * b + c"), exact("z1", D, "(a + b) + d"),
                                       exact("z2", D, "(a * b) * c"), exact("z3", D, "c - a * e"),
                                       quotient("z4", D, "(a / b) + d", Type::Float)};
    // Infinities times infinities, and NaNs whose top fraction bit is clear.
    const std::vector<Values> infinities = {
        {INF, INF, INF, INF, 1.0, 1.0, 1.0, 1.0},         {-INF, INF, INF, -INF, 1.0, 1.0, -1.0, 1.0},
        {LOUD_NAN, 1.0, INF, 2.0, 1.0, 1.0, 1.0, 1.0},     {2.0, LOUD_NEGATIVE_NAN, -INF, INF, 1.0, 1.0, 1.0, 1.0},
        {LOUD_NAN, LOUD_NAN, 0.0, -INF, 1.0, 1.0, 1.0, 1.0},
    };
    // A float sum a tie above its rounding but for a bit the alignment
    // shifts out, and the same in the product's low bits.
    std::vector<Values> ties = past_the_ends;
    ties.push_back({1.0, std::ldexp(1.0, -24) + std::ldexp(1.0, -30), 1.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    ties.push_back({-1.0, -(std::ldexp(1.0, -24) + std::ldexp(1.0, -30)), 1.0, 0.0, 0.5, 0.0, 0.0, 0.0});
    ties.push_back({1.0 + std::ldexp(1.0, -12), 1.0 + std::ldexp(1.0, -12) + std::ldexp(1.0, -23), 1.0, 1.0, 0.0,
                    0.0, 0.0, 0.0});
    const std::vector<std::string> korvel5 = {"-k5", "-mv", "2", "-sy", "-mm", "36", "-xc", "8"};

    // Doubles past the double's ends between two operations: products past
    // its largest number and below its normal numbers, sums past its largest
    // number and differences below its normal numbers (a denormal, read as a
    // zero by the next operation), with both signs.
    const std::vector<Output> double_between = {
        quotient("z0", D, "(d * c) / c", Type::Double), exact("z1", D, "(c + c) - c"),
        exact("z2", D, "(c * d) - (c * d)"),            exact("z3", D, "(c * c) * d"),
        quotient("z4", D, "(c - d) / c", Type::Double), exact("z5", D, "(c * d) * a"),
        exact("z6", D, "(c + d) * 0.5")};
    const std::vector<Values> double_past_the_ends = {
        {1.0, 2.0, 1.0, 1.0, 1.0e-200, 1.0e-200, 0.0, 0.0},
        {-1.0, 2.0, 1.0, 1.0, 1.0e200, 1.0e200, 0.0, 0.0},
        {1.0e-30, 2.0, 1.0, 1.0, 1.0e200, -1.0e200, 0.0, 0.0},
        {1.0, 2.0, 1.0, 1.0, 1.7e308, 1.7e308, 0.0, 0.0},
        {1.0, 2.0, 1.0, 1.0, -1.7e308, 1.0e308, 0.0, 0.0},
        {1.0, 2.0, 1.0, 1.0, 3.0e-308, 2.5e-308, 0.0, 0.0},
        {1.0, 2.0, 1.0, 1.0, -1.5 * std::ldexp(1.0, -1022), std::ldexp(1.0, -1022), 0.0, 0.0},
        {1.0, 2.0, 1.0, 1.0, -std::ldexp(1.0, 1023), std::ldexp(1.0, 1023), 0.0, 0.0},
        {1.0, 2.0, 1.0, 1.0, std::ldexp(1.0, 1023), -std::ldexp(1.0, 1023), 0.0, 0.0},
        {1.0e30, 2.0, 1.0, 1.0, 1.0e-300, 1.0e-10, 0.0, 0.0},
    };
    // The double reciprocal, quotient, exponential, square root and scaling
    // past the double's range and below its normal numbers (a denormal, read
    // as a zero), read by a product.
    const std::vector<Output> double_functions = {
        quotient("z0", D, "inv(c) * d", Type::Double),   quotient("z1", D, "exp(c) * d", Type::Double),
        exact("z2", D, "ldexp(c, n) * d"),                quotient("z3", D, "sqrt(c) * d", Type::Double),
        quotient("z4", D, "(c / d) * d", Type::Double)};
    const std::vector<Values> double_function_rows = {
        {1.0, 1.0, 1.0, 1.0, 1.0e308, 1.0e300, 2.0, 0.0},    {1.0, 1.0, 1.0, 1.0, -710.0, 1.0e300, 1.0, 0.0},
        {1.0, 1.0, 1.0, 1.0, 1.0e-300, 1.0e300, -100.0, 0.0}, {1.0, 1.0, 1.0, 1.0, 1.0e300, 1.0e-300, 2000.0, 0.0},
        {1.0, 1.0, 1.0, 1.0, -1.0, 1.0e-300, 2000.0, 0.0},    {1.0, 1.0, 1.0, 1.0, 1.0e-300, -1.0e300, -2000.0, 0.0},
        {1.0, 1.0, 1.0, 1.0, 710.0, 1.0e-300, -1.0, 0.0},
    };
    // Double sums and differences a tie of the conversion's rounding but for
    // the bits the alignment shifts out, on either side and either sign; a
    // double product a tie but for its lowest bits.
    auto rounded_once = [](const char *name, const char *text) {
        Output o{name, D, {text, Type::Double}};
        o.expression.rounded_once = true;
        return o;
    };
    const std::vector<Output> double_ties = {rounded_once("z0", "c + d"), rounded_once("z1", "c - d"),
                                             rounded_once("z2", "d - c"), rounded_once("z3", "c * d")};
    const double half_unit = std::ldexp(1.0, -53), below = std::ldexp(1.0, -70);
    const std::vector<Values> double_tie_rows = {
        {1.0, 1.0, 1.0, 1.0, 1.0 + 2 * half_unit, half_unit + below, 0.0, 0.0},
        {1.0, 1.0, 1.0, 1.0, 1.0 + 2 * half_unit, -(half_unit + below), 0.0, 0.0},
        {1.0, 1.0, 1.0, 1.0, 1.0, half_unit + below, 0.0, 0.0},
        {1.0, 1.0, 1.0, 1.0, -1.0, half_unit + 3 * below, 0.0, 0.0},
        {1.0, 1.0, 1.0, 1.0, -3.0 - 4 * half_unit, 2 * half_unit + below, 0.0, 0.0},
        {1.0, 1.0, 1.0, 1.0, 1.0 + std::ldexp(1.0, -27) + std::ldexp(1.0, -32), 1.0 + std::ldexp(1.0, -26), 0.0,
         0.0},
        {1.0, 1.0, 1.0, 1.0, -1.0 - std::ldexp(1.0, -27) - std::ldexp(1.0, -32), 1.0 + std::ldexp(1.0, -26), 0.0,
         0.0},
    };
    // Float products, sums and quotients past the float's range, and below
    // its normal numbers, read by the next operation: through the plain and
    // the dot multipliers and adders, and on the ends' edges (2^128 reached by a
    // negative sum, -2^-126 kept as the normal number it is).
    const std::vector<Output> float_range = {exact("y0", F, "(a * b) - (a * b)"),
                                             exact("y1", F, "(a * b) - e"),
                                             exact("y2", F, "(a + a) - a"),
                                             exact("y3", F, "(a - b) * e"),
                                             exact("y4", F, "(a * b + e * f) - a * b"),
                                             quotient("y5", F, "(a * b - e * f) / f", Type::Float),
                                             exact("y6", F, "(a * b) - (e * f)"),
                                             exact("y7", F, "(a + e) - (b + f)"),
                                             quotient("y8", F, "(a / b) * f", Type::Float)};
    // (Under the dot options the outputs that reach the dot cores.)
    const std::vector<Output> float_dot_range = {float_range[0], float_range[1], float_range[4], float_range[5],
                                                 float_range[6]};
    const std::vector<Values> float_ends = {
        {1.0e30, 1.0e30, 1.0e30, 1.0, 0.0, 0.0, 0.0, 0.0},
        {3.0e38, 2.0, 3.0e38, 1.0, 0.0, 0.0, 0.0, 0.0},
        {-std::ldexp(1.0, 127), 3.0e38, -3.0e38, -std::ldexp(1.0, 127), 0.0, 0.0, 0.0, 0.0},
        {std::ldexp(1.0, 127), -2.0, std::ldexp(1.0, 127), 2.0, 0.0, 0.0, 0.0, 0.0},
        {1.5e-38, 1.4e-38, 1.0e30, 1.0, 0.0, 0.0, 0.0, 0.0},
        {-1.5e-38, -1.4e-38, 1.0e30, -1.0, 0.0, 0.0, 0.0, 0.0},
        {-std::ldexp(3.0, -126), -std::ldexp(1.0, -125), std::ldexp(1.0, 100), 1.0, 0.0, 0.0, 0.0, 0.0},
        {std::ldexp(3.0, -126), std::ldexp(1.0, -125), std::ldexp(-1.0, 100), std::ldexp(1.0, -126), 0.0, 0.0,
         0.0, 0.0},
        {1.5e-19, 1.0e-19, 1.4e-30, 1.0e-8, 0.0, 0.0, 0.0, 0.0},
        {2.0e19, 1.0e19, 2.0e19, 1.0e19, 0.0, 0.0, 0.0, 0.0},
        {-2.0e19, 1.0e19, 2.0e19, -1.0e19, 0.0, 0.0, 0.0, 0.0},
        {1.0e-30, 1.0e-30, 2.0e-30, 1.0e-30, 0.0, 0.0, 0.0, 0.0},
        {1.0e-20, -1.0e-20, 1.0e-30, 1.0e-15, 0.0, 0.0, 0.0, 0.0},
        {3.0e38, 1.0e-10, 1.0, 1.0e-10, 0.0, 0.0, 0.0, 0.0},
        {-1.5e-38, 1.0e30, 1.0, 1.0e30, 0.0, 0.0, 0.0, 0.0},
    };
    return {
        {"dot2", dot, true, {"-mv", "2"}, {}},
        {"dot3", dot, true, {"-mv", "3"}, {}},
        {"dotk5", dot, true, korvel5, {}},
        {"specials", specials, true, {}, infinities},
        {"specialsk5", {specials[0], specials[1], specials[3], specials[4]}, true, korvel5, infinities},
        {"zeros", zeros, true, {}, {}},
        {"reciprocals", reciprocals, false, {}, {}},
        {"literals", literals, true, {}, {}},
        {"between", between, true, {}, past_the_ends},
        {"betweenrc", between, true, {"-rc"}, past_the_ends},
        {"mixes", mixes, false, {}, ties},
        {"mixes36", mixes, false, {"-mm", "36"}, ties},
        {"doublebetween", double_between, true, {}, double_past_the_ends},
        {"doublebetweenk3", double_between, true, {"-da", "-k3", "-mm", "36"}, double_past_the_ends},
        {"doubleties", double_ties, true, {"-rc"}, double_tie_rows},
        {"doublefunctions", double_functions, true, {}, double_function_rows},
        {"frange", float_range, true, {}, float_ends},
        {"frange2", float_dot_range, true, {"-mv", "2"}, float_ends},
        {"frange3", float_dot_range, true, {"-mv", "3"}, float_ends},
        {"frangek5", float_range, true, korvel5, float_ends},
    };
}

// ---- Floats beside floating literals -------------------------------------
// A floating literal is a double in C, so a float operation beside one is a
// double operation: read as a double or a long, or by a double operation,
// its result has double's bits (a sum or product the float would round, a
// value past the float's ends or below its normal numbers on the way).
// Assigned to a float at once (negated or made absolute first at most),
// the float's rounding of it is the float operation's, and
// single-precision targets (no double multiplier) compile it; read by a
// float operation it is a double one as well.  Beside them, the other
// conversions of C's mixes: a long and an integer literal read as floats
// are rounded to float first.
std::vector<Program> float_literal_programs()
{
    auto exact = [](const char *name, ValueKind kind, const char *text) { return Output{name, kind, {text, Type::Double}}; };
    auto function = [](const char *name, ValueKind kind, const char *text, Type type) {
        return Output{name, kind, {text, type, type == Type::Float ? 2 : 1}};
    };
    const std::vector<Output> doubles = {
        exact("z0", D, "a * 0.1"),           exact("z1", D, "a + 1.5"),
        exact("l2", L, "a + 0.5"),           exact("l3", L, "a * 0.75"),
        exact("z4", D, "(a * 1.5) + b"),     exact("z5", D, "(a + 1.5) * b"),
        function("z6", D, "sqrt(a * 1.5)", Type::Double), exact("z7", D, "ldexp(a + 0.5, 3)"),
        exact("z8", D, "c + (a * 0.5)"),     exact("z9", D, "(a * 2.0) - b"),
        exact("l10", L, "(a - 0.5) * 2"),    exact("z11", D, "-(a * 1.5) + 3"),
    };
    const std::vector<Output> floats = {
        exact("y0", F, "(a * 1.5) + b"),       exact("y1", F, "(a * 0.5) * (b + 2.0)"),
        function("y2", F, "sqrt(a * 1.5) - 0.25", Type::Double), exact("y3", F, "ldexp(a * 1.5, 2) - b"),
    };
    const std::vector<Output> rounded = {
        exact("y0", F, "a + 0.5"),           exact("y1", F, "(a + b) * 1.5"),
        exact("y2", F, "-(a * 1.5)"),        exact("y3", F, "fabs(a - 0.25)"),
        function("y4", F, "sqrt(a) * 1.5", Type::Float), exact("y5", F, "(a * b) - 1.5"),
    };
    const std::vector<Output> mixes = {
        exact("y0", F, "n + a"),   exact("y1", F, "a + 16777217"),  exact("z2", D, "n * 0.5"),
        exact("l3", L, "n + 0.5"), exact("y4", F, "(n + a) * 0.5"),
    };
    const double unit = std::ldexp(1.0, -23);
    // Sums and products a float rounds, past its ends and below its normal
    // numbers; longs a float rounds.
    const std::vector<Values> rows = {
        {1.0 + unit, 0.25, 1.0, 1.0, 0.0, 0.0, 16777217.0, 0.0},
        {8388609.0, -8388609.0, 1.0, 1.0, 1.0, 0.0, 16777217.0, 1.0},
        {16777213.0, 0.5, 1.0, 1.0, 0.0, 0.0, 3.0, 1.0},
        {-16777216.0, 1.0, 1.0, 1.0, 0.0, 0.0, 16777217.0, 0.0},
        {1.5e-38, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0},
        {3.0e38, 3.0e38, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0},
        {1.0 + unit, -1.5, 1.0, 1.0, 0.0, 0.0, -16777219.0, 0.0},
        {-(1.0 + 3 * unit), 1.5, 1.0, 1.0, -0.0, 0.0, 2147483647.0, 0.0},
    };
    const std::vector<std::string> korvel5 = {"-k5", "-mv", "2", "-sy", "-mm", "36", "-xc", "8"};
    return {
        {"literaldoubles", doubles, true, {}, rows},
        {"literalfloats", floats, true, {}, rows},
        {"literalrounded", rounded, true, {}, rows},
        {"literalroundedk5", rounded, true, korvel5, rows},
        {"literalmixes", mixes, true, {}, rows},
    };
}
// ---- end of floats beside floating literals ------------------------------

std::string datapath_text(const Program &p)
{
    std::string text = "float a, b, e, f;\ndouble c, d;\nlong n, m;\n";
    for (const Output &o : p.outputs)
        text += std::string(o.kind == F ? "float" : o.kind == D ? "double" : "long") + " " + o.name + ";\n";
    text += "void main() {\n";
    for (const Output &o : p.outputs)
        text += o.name + " = " + o.expression.text + ";\n";
    return text + "}\n";
}

// The host's program of every datapath: C's own types and conversions
// (the built-ins typed as <tgmath.h> types them, long as 32 bits,
// wrapping), reading one operand set a line (each input's bits in hex) and
// printing, for each output, its bits and whether the computation in long
// double gave the same value.
std::string host_text(const std::vector<Program> &all)
{
    std::string text = "#include <stdio.h>\n#include <stdlib.h>\n#include <string.h>\n#include <stdint.h>\n"
                       "#include <tgmath.h>\n#include <xmmintrin.h>\n"
                       "#define inv(x) _Generic((x), float: 1.0f / (x), default: 1.0 / (x))\n"
                       "#define invsqr(x) _Generic((x), float: 1.0f / sqrtf(x), default: 1.0 / sqrt((double)(x)))\n"
                       "static int32_t lsat(double v) {\n"
                       "  if (v != v) return 0;\n"
                       "  if (v >= 2147483647.0) return 2147483647;\n"
                       "  if (v <= -2147483648.0) return -2147483647 - 1;\n"
                       "  return (int32_t)v;\n}\n"
                       "static int32_t lsatw(long double v) {\n"
                       "  if (v != v) return 0;\n"
                       "  if (v >= 2147483647.0) return 2147483647;\n"
                       "  if (v <= -2147483648.0) return -2147483647 - 1;\n"
                       "  return (int32_t)v;\n}\n"
                       "static int same(long double x, long double w) {\n"
                       "  return (x != x && w != w) || (x == w && signbit(x) == signbit(w));\n}\n"
                       "static void pf(float v, long double w) { uint32_t u; memcpy(&u, &v, 4); "
                       "printf(\" %08x %d\", u, same(v, w)); }\n"
                       "static void pd(double v, long double w) { uint64_t u; memcpy(&u, &v, 8); printf(\" %016llx "
                       "%d\", (unsigned long long)u, same(v, w)); }\n"
                       "static void pl(int32_t v, int32_t w) { printf(\" %08x %d\", (uint32_t)v, v == w); }\n";
    for (size_t k = 0; k < all.size(); ++k) {
        for (const char *wide : {"", "w"}) {
            const std::string f = *wide ? "long double" : "float", d = *wide ? "long double" : "double",
                              l = *wide ? "long double" : "int32_t";
            text += "static void p" + std::to_string(k) + wide + "(" + f + " a, " + f + " b, " + f + " e, " + f +
                    " f, " + d + " c, " + d + " d, " + l + " n, " + l + " m, " + (*wide ? "long double" : "double") +
                    " *r) {\n";
            for (size_t o = 0; o < all[k].outputs.size(); ++o) {
                const Output &out = all[k].outputs[o];
                const std::string x = out.expression.text;
                const std::string at = "  r[" + std::to_string(o) + "] = ";
                if (out.kind == L)
                    text += at + (*wide ? "lsatw(" : "lsat(") + x + ");\n";
                else if (*wide)
                    text += at + "(" + x + ");\n";
                else
                    text += at + (out.kind == F ? "(float)(" : "(double)(") + x + ");\n";
            }
            text += "  (void)a; (void)b; (void)e; (void)f; (void)c; (void)d; (void)n; (void)m;\n}\n";
        }
    }
    // The datapath's arithmetic reads a denormal operand, an input or a
    // result between two operations, as a zero of its sign: the FPU does so
    // in its denormals-are-zero mode, and the inputs are read so.
    text += "static float daz_f(float v) { return fabsf(v) < 1.17549435e-38f ? copysignf(0.0f, v) : v; }\n"
            "static double daz_d(double v) { return fabs(v) < 2.2250738585072014e-308 ? copysign(0.0, v) : v; }\n"
            "int main(int argc, char **argv) {\n"
            "  _mm_setcsr(_mm_getcsr() | 0x0040);\n"
            "  int which = atoi(argv[1]);\n"
            "  unsigned long long x[8];\n"
            "  while (scanf(\"%llx %llx %llx %llx %llx %llx %llx %llx\", &x[0], &x[1], &x[2], &x[3], &x[4], &x[5], "
            "&x[6], &x[7]) == 8) {\n"
            "    float v[4]; double c, d, r[16]; long double w[16];\n"
            "    for (int k = 0; k < 4; ++k) { uint32_t u = (uint32_t)x[k]; memcpy(&v[k], &u, 4); v[k] = daz_f(v[k]); }\n"
            "    memcpy(&c, &x[4], 8); memcpy(&d, &x[5], 8); c = daz_d(c); d = daz_d(d);\n"
            "    float a = v[0], b = v[1], e = v[2], f = v[3];\n"
            "    int32_t n = (int32_t)(uint32_t)x[6], m = (int32_t)(uint32_t)x[7];\n"
            "    switch (which) {\n";
    for (size_t k = 0; k < all.size(); ++k) {
        const std::string p = "p" + std::to_string(k);
        text += "    case " + std::to_string(k) + ":\n      " + p + "(a, b, e, f, c, d, n, m, r); " + p +
                "w(a, b, e, f, c, d, n, m, w);\n";
        for (size_t o = 0; o < all[k].outputs.size(); ++o) {
            const std::string at = "[" + std::to_string(o) + "]";
            const ValueKind kind = all[k].outputs[o].kind;
            text += kind == F   ? "      pf((float)r" + at + ", w" + at + ");\n"
                    : kind == D ? "      pd((double)r" + at + ", w" + at + ");\n"
                                : "      pl((int32_t)r" + at + ", (int32_t)w" + at + ");\n";
        }
        text += "      break;\n";
    }
    text += "    }\n    printf(\"\\n\");\n  }\n  (void)argc;\n  return 0;\n}\n";
    return text;
}

std::uint64_t bits_of(ValueKind kind, double v)
{
    if (kind == L)
        return std::uint32_t(std::int32_t(v));
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    if (kind == D)
        return u;
    if (std::isnan(v)) {
        // The NaN's bits, its quiet bit included, as the datapath's port
        // takes it.
        const std::uint32_t fraction = std::uint32_t((u >> 29) & 0x7fffff);
        return std::uint32_t(u >> 63) << 31 | 0x7f800000u | (fraction ? fraction : 1u);
    }
    const float f = float(v);
    std::uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

double value_of(ValueKind kind, std::uint64_t bits)
{
    if (kind == L)
        return double(std::int32_t(std::uint32_t(bits)));
    double d;
    if (kind == F) {
        const std::uint32_t u = std::uint32_t(bits);
        if ((u & 0x7f800000u) == 0x7f800000u && (u & 0x7fffffu)) {
            const std::uint64_t w = std::uint64_t(u >> 31) << 63 | 0x7ff0000000000000ull | std::uint64_t(u & 0x7fffff)
                                                                                             << 29;
            std::memcpy(&d, &w, 8);
            return d;
        }
        float f;
        std::memcpy(&f, &u, 4);
        return double(f);
    }
    std::memcpy(&d, &bits, 8);
    return d;
}

// Operand sets.  Exact programs: small numbers whose sums and products the
// formats hold, with one, two and three specials in a row, operands that
// cancel, and magnitudes that leave the float or double range between two
// operations.  Inexact ones: ordinary numbers of every fraction bit,
// specials, denormals and large and tiny magnitudes.  Both take floats near
// the float's ends.  A row holds a, b, e, f, c, d, n, m.
std::vector<Values> operands(bool exact, const std::vector<Values> &extra, Draw &draw)
{
    const Values special = {0.0, -0.0, INF, -INF, QUIET_NAN, LOUD_NAN, LOUD_NEGATIVE_NAN};
    const Values small = {1.0, -1.0, 2.0, -3.0, 0.5, 1.5, -2.5, 3.0, 0.25};
    const Values longs = {0.0, 1.0, -1.0, 3.0, -7.0, 12.0, -20.0};
    std::vector<Values> rows;
    auto any = [&draw](const Values &v) { return v[draw.pick(unsigned(v.size()))]; };
    auto small_row = [&]() {
        Values row;
        for (size_t k = 0; k < INPUTS.size(); ++k) {
            const double v = any(k < FLOATING ? small : longs);
            row.push_back(v);
        }
        return row;
    };
    // Every special in each floating input once, then two and three of
    // them in a row.
    for (size_t k = 0; k < FLOATING; ++k)
        for (double s : special) {
            Values row = small_row();
            row[k] = s;
            rows.push_back(row);
        }
    for (int r = 0; r < 12; ++r) {
        Values row = small_row();
        const unsigned count = 2 + draw.pick(2);
        for (unsigned j = 0; j < count; ++j) {
            const unsigned at = draw.pick(unsigned(FLOATING));
            const double s = any(special);
            row[at] = s;
        }
        rows.push_back(row);
    }
    // Operands that cancel, and a float equal to a double.
    rows.push_back({3.0, -3.0, 2.0, -2.0, 1.5, 1.5, 7.0, 7.0});
    rows.push_back({-2.5, 2.5, 0.5, 0.5, -0.0, -0.0, -1.0, -1.0});
    rows.push_back({3.0, -3.0, -2.0, 2.0, -2.0, 2.0, 0.0, 0.0});
    rows.push_back({0.0, -0.0, -0.0, 0.0, -3.0, 0.0, 1.0, 0.0});
    rows.push_back({2.0, 3.0, 1.0, 5.0, 6.0, 5.0, 2.0, 3.0});
    // Denormals of each width, and the ends of the formats.
    rows.push_back({1.0e-40, -2.0, 1.0e-42, -1.0e-45, 1.0e-310, 3.0, 1.0, 1.0});
    rows.push_back({-1.0e-39, 1.5, 2.0, 1.0e-38, -4.0e-320, 0.5, 1.0, -1.0});
    // Floats whose products and sums leave the float's range, at either
    // end, between two operations: powers of two of few bits near the ends,
    // so that, with the small numbers, what C computes stays exact unless it
    // leaves the range.
    const Values high = {std::ldexp(1.0, 127), std::ldexp(-1.5, 126), std::ldexp(1.0, 126), std::ldexp(1.25, 125)};
    const Values low = {std::ldexp(1.5, -126), std::ldexp(-1.0, -125), std::ldexp(1.25, -126), std::ldexp(-3.0, -125)};
    for (int r = 0; r < 9; ++r) {
        // Near the top, near the bottom, or both.
        const int end = r % 3;
        Values row = small_row();
        for (size_t k = 0; k < 4; ++k) {
            if (draw.pick(3) == 0)
                continue;
            const bool top = end == 0 || (end == 2 && draw.pick(2) == 0);
            row[k] = any(top ? high : low);
        }
        rows.push_back(row);
    }
    if (exact) {
        for (int k = 0; k < 10; ++k)
            rows.push_back(small_row());
        for (const Values &row : extra)
            rows.push_back(row);
        return rows;
    }
    auto ordinary = [&](bool single) {
        const unsigned scale = draw.pick(41);
        const unsigned sign = draw.pick(2);
        const std::uint64_t high = draw.pick(1u << 30);
        const std::uint64_t low = draw.pick(1u << 23);
        const double v = std::ldexp(1.0 + std::ldexp(double(high << 23 | low), -53), int(scale) - 20) *
                         (sign ? -1.0 : 1.0);
        return single ? double(float(v)) : v;
    };
    for (int k = 0; k < 20; ++k) {
        Values row;
        for (size_t j = 0; j < INPUTS.size(); ++j) {
            const double v = j < FLOATING ? ordinary(j < 4) : double(int(draw.pick(200001)) - 100000);
            row.push_back(v);
        }
        rows.push_back(row);
    }
    // Large and tiny magnitudes, and floats whose products, sums and
    // quotients leave the float's range at either end between two
    // operations (the doubles stay in theirs).
    rows.push_back({std::ldexp(1.0, 60), std::ldexp(1.0, -60), -1.0e15, 1.0e-15, 1.0e150, 1.0e-150, 2147483647.0,
                    -2147483648.0});
    rows.push_back({-1.0e15, 1.0e-15, 7.0, std::ldexp(-1.0, -60), -1.0e-150, 4.0e150, 1.0, 0.0});
    rows.push_back({1.0e-38, 1.0e-39, 1.0e-44, 3.0, 1.0e-310, 1.0e-320, 2.0, 3.0});
    // Doubles whose products, sums, reciprocals and exponentials leave the
    // double's range (both ends) between two operations, and a double
    // difference a tie of the rounding but for the bits its alignment
    // shifts out.
    rows.push_back({1.5, -2.0, 0.5, 3.0, 1.0e200, 1.0e200, 2.0, 3.0});
    rows.push_back({-0.75, 5.0, 2.0, -1.5, 1.0e-200, -1.0e-200, 1.0, -2.0});
    rows.push_back({2.5, 1.25, -3.0, 0.5, 1.7e308, -1.0e308, 3.0, 1.0});
    rows.push_back({1.5, 0.5, 2.0, -2.0, 3.0e-308, -2.5e-308, -1.0, 5.0});
    rows.push_back({-1.5, 3.0, 0.25, 2.0, 1.0e308, 1.0e300, 2.0, 2.0});
    rows.push_back({0.5, 2.0, -1.0, 4.0, -710.0, 1.0e300, 1.0, 3.0});
    rows.push_back({1.5, 2.5, 3.0, 1.0, 1.0 + std::ldexp(1.0, -52), -(std::ldexp(1.0, -53) + std::ldexp(1.0, -70)),
                    2.0, 1.0});
    rows.push_back({3.0e38, 1.0e-30, 2.0e30, 1.0e10, 1.5, 2.0e5, 3.0, 5.0});
    rows.push_back({1.0e-30, 3.0e38, -1.0e-20, 2.0e-25, -3.0, 0.5, 7.0, -2.0});
    rows.push_back({1.5e-38, -1.4e-38, 1.0e20, -2.5e38, 1.0e10, -1.0e-10, 1.0, 1.0});
    rows.push_back({-2.5e38, -2.0e38, 1.2e-38, -1.0e-20, 1.0e3, -7.5, 0.0, 3.0});
    rows.push_back({1.0e19, -3.0e19, 1.0e-19, 4.0e18, -2.5, 1.0e-3, 1.0, 2.0});
    for (const Values &row : extra)
        rows.push_back(row);
    return rows;
}

struct HostProgram {
    bool ok = false;
    std::string log;
    std::string executable;
};

HostProgram build_host(const hdl_testing::ScratchDir &dir, const std::vector<Program> &all)
{
    HostProgram h;
    dir.write("host.c", host_text(all));
    h.executable = dir.file("host");
    int status = -1;
    h.log = run_command("cc -std=c11 -O0 -ffp-contract=off -fwrapv -fno-builtin -o '" + h.executable + "' '" +
                            dir.file("host.c") + "' -lm 2>&1",
                        status);
    h.ok = status == 0;
    return h;
}

// C's outputs of one row and whether each is exact.
struct HostRow {
    Values values;
    std::vector<bool> exact;
};

std::vector<HostRow> host_results(const hdl_testing::ScratchDir &dir, const HostProgram &h, size_t which,
                                  const Program &p, const std::vector<Values> &rows)
{
    std::ostringstream in;
    for (const Values &row : rows) {
        for (size_t k = 0; k < INPUTS.size(); ++k)
            in << std::hex << bits_of(INPUTS[k].kind, row[k]) << ' ';
        in << '\n';
    }
    const std::string name = "rows" + std::to_string(which) + ".txt";
    dir.write(name, in.str());
    int status = -1;
    const std::string out =
        run_command("'" + h.executable + "' " + std::to_string(which) + " < '" + dir.file(name) + "'", status);
    std::vector<HostRow> results;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        HostRow r;
        for (const Output &o : p.outputs) {
            std::uint64_t bits = 0;
            int same = 0;
            words >> std::hex >> bits >> std::dec >> same;
            r.values.push_back(value_of(o.kind, bits));
            r.exact.push_back(same == 1);
        }
        results.push_back(r);
    }
    return results;
}

// The inputs that program `p` reads (the compiler makes ports of those
// only), by their index in INPUTS.
std::vector<size_t> used_inputs(const Program &p)
{
    std::vector<size_t> used;
    for (size_t k = 0; k < INPUTS.size(); ++k)
        for (const Output &o : p.outputs) {
            const std::string &e = o.expression.text;
            bool found = false;
            for (size_t at = e.find(INPUTS[k].name); at != std::string::npos && !found;
                 at = e.find(INPUTS[k].name, at + 1))
                found = (at == 0 || !std::isalnum((unsigned char)e[at - 1])) &&
                        (at + 1 == e.size() || !std::isalnum((unsigned char)e[at + 1]));
            if (found) {
                used.push_back(k);
                break;
            }
        }
    return used;
}

std::vector<std::uint64_t> key_of(const std::vector<size_t> &used, const Values &row)
{
    std::vector<std::uint64_t> key;
    for (size_t k = 0; k < used.size(); ++k)
        key.push_back(bits_of(INPUTS[used[k]].kind, row[k]));
    return key;
}

// Tolerances, in units of the output's format: a quotient or a function
// of the library (a truncating conversion, the function core's unit and
// the host's own rounding), counted in its own format; and a result that
// C rounded on the way, which the datapath's wider internal formats may
// round elsewhere.
const double INEXACT_ULPS = 4;
const double ROUNDED_ULPS = 64;

double tolerance(const Output &o, bool exact)
{
    if (o.expression.rounded_once)
        return 0;
    if (o.expression.inexact == 0)
        return exact ? 0 : o.kind == L ? 1 : ROUNDED_ULPS;
    return o.expression.inexact == 2 && o.kind == D ? INEXACT_ULPS * std::ldexp(1.0, 29) : INEXACT_ULPS;
}

// The option sets: every option of the compiler, and those the matrix
// generators pass for each family and precision.
const std::vector<std::vector<std::string>> OPTION_SETS = {
    {},
    {"-rc"},
    {"-rn", "-ds"},
    {"-ni", "-op"},
    {"-no", "-ns", "2", "-ps", "-fd", "2"},
    {"-ns", "3", "-xc", "2"},
    {"-da", "-k3", "-mm", "36"},
    {"-mv", "1", "-xc", "16"},
    {"-mv", "3"},
    {"-k5", "-mv", "2", "-sy", "-mm", "36", "-xc", "8"},
    {"-k5", "-sy", "-mm", "36", "-xc", "16"},
    {"-k3", "-sy", "-mm", "36", "-xc", "4"},
    {"-k3", "-sy", "-xc", "16"},
};

void check_against_host(bool verilog)
{
    std::unique_ptr<mrvfpc_lib_testing::AnalysedLibrary> library;
    hdl_testing::ScratchDir dir;
    std::vector<std::string> sources;
    if (verilog) {
        ASSERT_TRUE(mrvfpc_lib_testing::write_verilog_library(dir, "datapath"));
        sources.push_back(dir.file("fpc_lib.v"));
        for (const std::string &m : primitive_models::verilog_files())
            sources.push_back(m);
    } else {
        library = std::make_unique<mrvfpc_lib_testing::AnalysedLibrary>("datapath");
        HDL_TESTING_SKIP_IF_MISSING(library->analysis());
        ASSERT_TRUE(library->analysis().ok) << library->analysis().output;
    }
    // Per option set an exact program of four levels, one of five and an
    // inexact one.  (Icarus is slow on these cores: there the made
    // programs of one option set each, and the defaults and both
    // generators' sets, with exact programs of four levels and, for the
    // defaults, an inexact one.)
    Draw draw(verilog ? 2171 : 217);
    std::vector<Program> all;
    for (const Program &p : made_programs())
        if (!verilog || p.name == "dotk5" || p.name == "specials" || p.name == "zeros" || p.name == "reciprocals" ||
            p.name == "between" || p.name == "mixes" || p.name == "doublebetween" || p.name == "doubleties" ||
            p.name == "frange" || p.name == "frangek5")
            all.push_back(p);
    for (const Program &p : float_literal_programs())
        if (!verilog || p.name == "literaldoubles")
            all.push_back(p);
    for (size_t s = 0; s < OPTION_SETS.size(); ++s) {
        if (verilog && s != 0 && s != 9 && s != 12)
            continue;
        for (int kind = 0; kind < 3; ++kind) {
            if (verilog && (kind == 1 || (kind == 2 && s != 0)))
                continue;
            const std::string name = "s" + std::to_string(s) + (kind == 2 ? "inexact" : "exact" + std::to_string(kind));
            const std::vector<std::string> &o = OPTION_SETS[s];
            const bool single = std::find(o.begin(), o.end(), "-k5") != o.end();
            Program p = draw_program(draw, name, kind < 2, 4 + kind, single);
            p.options = OPTION_SETS[s];
            all.push_back(p);
        }
    }
    const HostProgram host = build_host(dir, all);
    ASSERT_TRUE(host.ok) << host.log << "\n" << host_text(all);
    std::vector<mrvfpc_lib_testing::PendingCheck> checks;
    for (size_t which = 0; which < all.size(); ++which) {
        const Program &p = all[which];
        const std::vector<Values> rows = operands(p.exact, p.rows, draw);
        const std::vector<HostRow> results = host_results(dir, host, which, p, rows);
        ASSERT_EQ(results.size(), rows.size()) << p.name;
        const std::vector<size_t> used = used_inputs(p);
        std::vector<Values> taken;
        auto table = std::make_shared<std::map<std::vector<std::uint64_t>, HostRow>>();
        for (size_t r = 0; r < rows.size(); ++r) {
            Values v;
            for (size_t k : used)
                v.push_back(rows[r][k]);
            // Rows that differ only in inputs the program does not read are
            // one row to the datapath.
            if (table->emplace(key_of(used, v), results[r]).second)
                taken.push_back(v);
        }
        std::vector<std::string> options = p.options;
        if (verilog)
            options.push_back("-vlg");
        std::string trace = p.name + ":\n" + datapath_text(p);
        for (const std::string &o : options)
            trace += " " + o;
        const mrvfpc_lib_testing::Compiled c = mrvfpc_lib_testing::compile_program(dir, p.name, datapath_text(p), options);
        ASSERT_EQ(c.status, 0) << trace << "\n" << c.log;
        const unsigned latency = mrvfpc_lib_testing::printed_latency(c.log);
        ASSERT_GT(latency, 0u) << c.log;
        sources.push_back(dir.file(p.name + (verilog ? ".v" : ".vhd")));
        hdl_testing::DatapathTest t;
        t.top = p.name;
        for (size_t k : used)
            t.inputs.push_back(INPUTS[k]);
        for (const Output &o : p.outputs)
            t.outputs.push_back({o.name, o.kind});
        t.latency = latency;
        t.reference = [table, used](const Values &in) {
            const auto found = table->find(key_of(used, in));
            return found == table->end() ? Values{} : found->second.values;
        };
        const std::vector<Output> outputs = p.outputs;
        t.tolerance_of = [table, used, outputs](const Values &in, size_t o) {
            const auto found = table->find(key_of(used, in));
            return found == table->end() ? 0.0 : tolerance(outputs[o], found->second.exact[o]);
        };
        t.corner_cases = taken;
        t.random_vectors = 0;
        t.zero_signs = true;
        checks.push_back({trace, {t}});
    }
    mrvfpc_lib_testing::check_all_together(checks, sources, dir, library.get());
}

TEST(MrvfpcLibAgainstTheHost, ProgramsComputeAsTheirCBuildInVhdl) { check_against_host(false); }

TEST(MrvfpcLibAgainstTheHost, ProgramsComputeAsTheirCBuildInVerilog) { check_against_host(true); }

#endif

}  // namespace against_host
