// Checks of the exponential and logarithm cores of the datapath section:
// each core wrapped as a compiled datapath instantiates it (the instance
// text of the compiler's function section, a start line of the core's
// latency beside it), so that the datapath check measures its latency,
// stalls and accuracy against MPFR; and the special values with the flag
// outputs, exactly, through stalls and a reset.
#pragma once

#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "hdl_testing.h"

namespace mrvfpc_lib_testing {

struct ExplogCore {
    std::string name;
    bool exponential;
    bool dbl;
    std::vector<std::string> flags;
};

inline std::vector<ExplogCore> explog_cores()
{
    return {{"fp_exp", true, false, {"nanout", "overflowout", "underflowout"}},
            {"fp_log", false, false, {"nanout", "overflowout", "zeroout"}},
            {"dp_exp", true, true, {"nanout", "overflowout", "underflowout"}},
            {"dp_log", false, true, {"nanout", "overflowout", "zeroout"}}};
}

// Generic values as the compiler writes them, in its order and with its
// line breaks ("/" after an item starts a new line); `extra` are more
// generics that it does not write.
struct ExplogSetting {
    std::vector<std::pair<std::string, int>> generics;
    std::vector<unsigned> breaks;  // a line break after these items
    unsigned latency;
    std::vector<std::pair<std::string, int>> extra;
};

// Every setting that changes a core's latency, with the latencies of the
// compiler's table.
inline std::vector<ExplogSetting> explog_settings(const std::string &core)
{
    std::vector<ExplogSetting> v;
    if (core == "fp_exp") {
        v.push_back({{{"synthesize", 1}}, {}, 16, {}});
        v.push_back({{{"synthesize", 0}}, {}, 16, {}});
    } else if (core == "fp_log") {
        v.push_back({{}, {}, 21, {}});
    } else if (core == "dp_exp") {
        int da = 0;
        for (int rc = 0; rc <= 1; ++rc)
            for (int dev = 0; dev <= 2; ++dev)
                for (int ds = 0; ds <= 1; ++ds) {
                    da ^= 1;
                    v.push_back({{{"roundconvert", rc}, {"doubleaccuracy", da}, {"doublespeed", ds}, {"device", dev},
                                  {"synthesize", 1}},
                                 {2, 4},
                                 unsigned((rc - 2 * dev) * (ds + 1) + 2 * ds + 20),
                                 {}});
                }
    } else {
        for (int ds = 0; ds <= 1; ++ds)
            for (int da = 0; da <= 1; ++da)
                v.push_back(
                    {{{"device", da}, {"doublespeed", ds}, {"synthesize", 1 - da}}, {2}, unsigned(7 * ds + 27), {}});
        // the rounding setting, which the compiler counts in the latency
        // but does not pass
        for (int ds = 0; ds <= 1; ++ds)
            v.push_back({{{"device", 0}, {"doublespeed", ds}, {"synthesize", 1}},
                         {2},
                         unsigned((ds + 1) + 7 * ds + 27),
                         {{"roundconvert", 1}}});
    }
    return v;
}

inline unsigned exponent_bits(const ExplogCore &c) { return c.dbl ? 11 : 8; }
inline unsigned mantissa_bits(const ExplogCore &c) { return c.dbl ? 52 : 23; }
inline unsigned word_bits(const ExplogCore &c) { return c.dbl ? 64 : 32; }

// The component declaration a VHDL datapath sees the core through.
inline std::string vhdl_component(const ExplogCore &c, const ExplogSetting &s)
{
    std::string generics;
    for (const auto &g : s.generics)
        generics += (generics.empty() ? "" : "; ") + g.first + " : integer := 0";
    for (const auto &g : s.extra)
        generics += (generics.empty() ? "" : "; ") + g.first + " : integer := 0";
    const std::string e = std::to_string(exponent_bits(c)), m = std::to_string(mantissa_bits(c));
    std::string text = "  COMPONENT " + c.name + "\n" + (generics.empty() ? "" : "  GENERIC (" + generics + ");\n") +
                       "  PORT (sysclk, reset, enable, signin : IN STD_LOGIC;\n"
                       "        exponentin : IN STD_LOGIC_VECTOR (" + e + " DOWNTO 1);\n"
                       "        mantissain : IN STD_LOGIC_VECTOR (" + m + " DOWNTO 1);\n"
                       "        signout : OUT STD_LOGIC;\n"
                       "        exponentout : OUT STD_LOGIC_VECTOR (" + e + " DOWNTO 1);\n"
                       "        mantissaout : OUT STD_LOGIC_VECTOR (" + m + " DOWNTO 1);\n";
    for (size_t k = 0; k < c.flags.size(); ++k)
        text += "        " + c.flags[k] + " : OUT STD_LOGIC" + (k + 1 < c.flags.size() ? ";\n" : ");\n");
    return text + "  END COMPONENT;\n";
}

// The field slices of the operand and result as the compiler writes them.
inline std::vector<std::string> field_slices(const ExplogCore &c, const std::string &open, const std::string &to,
                                             const std::string &close)
{
    const unsigned w = word_bits(c), m = mantissa_bits(c);
    return {open + std::to_string(w) + close, open + std::to_string(w - 1) + to + std::to_string(m + 1) + close,
            open + std::to_string(m) + to + "1" + close};
}

// The generic associations of an instance, each written by `item`, with
// `line_break` where the compiler breaks the line; the extra generics last.
inline std::string generic_associations(const ExplogSetting &s,
                                        const std::function<std::string(const std::string &, int)> &item,
                                        const std::string &line_break)
{
    std::vector<std::pair<std::string, int>> all = s.generics;
    all.insert(all.end(), s.extra.begin(), s.extra.end());
    std::string text;
    for (size_t k = 0; k < all.size(); ++k) {
        text += item(all[k].first, all[k].second) + (k + 1 < all.size() ? "," : "");
        for (unsigned b : s.breaks)
            if (b == k + 1 && k < s.generics.size())
                text += line_break;
    }
    return text;
}

// The port associations of an instance: the fields of `in`, then those of
// `out`, each written by `item` (port, signal with its slice).
inline std::string field_associations(const ExplogCore &c, const std::string &in, const std::string &out,
                                      const std::vector<std::string> &slices,
                                      const std::function<std::string(const std::string &, const std::string &)> &item)
{
    const char *const ports[] = {"signin", "exponentin", "mantissain", "signout", "exponentout", "mantissaout"};
    std::string text;
    for (size_t k = 0; k < 6; ++k)
        text += "            " + item(ports[k], (k < 3 ? in : out) + slices[k % 3]) + (k < 5 ? ",\n" : ");\n\n");
    return text;
}

// The compiler's instance "lib0" of the core, node signals `in` and `out`.
inline std::string vhdl_instance(const ExplogCore &c, const ExplogSetting &s, const std::string &in,
                                 const std::string &out)
{
    std::string text = "  lib0: " + c.name + "\n";
    if (!s.generics.empty() || !s.extra.empty())
        text += "  GENERIC MAP (" +
                generic_associations(
                    s, [](const std::string &n, int v) { return n + "=>" + std::to_string(v); },
                    "\n               ") +
                ")\n";
    return text + "  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n" +
           field_associations(c, in, out, field_slices(c, "(", " DOWNTO ", ")"),
                              [](const std::string &p, const std::string &v) { return p + "=>" + v; });
}

inline std::string verilog_instance(const ExplogCore &c, const ExplogSetting &s, const std::string &in,
                                    const std::string &out)
{
    std::string text = "  " + c.name + "\n";
    if (!s.generics.empty() || !s.extra.empty())
        text = "  " + c.name + " # (\n  " +
               generic_associations(
                   s, [](const std::string &n, int v) { return "." + n + "(" + std::to_string(v) + ")"; }, "\n  ") +
               ")\n";
    return text + "  lib0 (.sysclk(sysclk),.reset(reset),.enable(enable),\n" +
           field_associations(c, in, out, field_slices(c, "[", " : ", "]"),
                              [](const std::string &p, const std::string &v) { return "." + p + "(" + v + ")"; });
}

// A datapath `top` with input a and output y around the core.
inline std::string vhdl_datapath(const std::string &top, const ExplogCore &c, const ExplogSetting &s)
{
    const std::string w = std::to_string(word_bits(c)), l = std::to_string(s.latency);
    return "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\n\nENTITY " + top +
           " IS\nPORT (\n      sysclk : IN STD_LOGIC;\n      reset : IN STD_LOGIC;\n      enable : IN STD_LOGIC;\n"
           "      startin : IN STD_LOGIC;\n      a : IN STD_LOGIC_VECTOR (" + w + " DOWNTO 1);\n"
           "      startout : OUT STD_LOGIC;\n      y : OUT STD_LOGIC_VECTOR (" + w + " DOWNTO 1));\nEND " + top +
           ";\n\nARCHITECTURE rtl OF " + top + " IS\n" + vhdl_component(c, s) +
           "  signal node0001, node0002 : STD_LOGIC_VECTOR (" + w + " DOWNTO 1);\n"
           "  signal startff : STD_LOGIC_VECTOR (" + l + " DOWNTO 1);\nBEGIN\n"
           "  PROCESS (sysclk, reset)\n  BEGIN\n    IF (reset = '1') THEN\n      startff <= (others => '0');\n"
           "    ELSIF (rising_edge(sysclk)) THEN\n      IF (enable = '1') THEN\n        startff(1) <= startin;\n"
           "        FOR k IN 2 TO " + l + " LOOP\n          startff(k) <= startff(k-1);\n        END LOOP;\n"
           "      END IF;\n    END IF;\n  END PROCESS;\n  node0001 <= a;\n  y <= node0002;\n"
           "  startout <= startff(" + l + ");\n\n" + vhdl_instance(c, s, "node0001", "node0002") + "END rtl;\n";
}

inline std::string verilog_datapath(const std::string &top, const ExplogCore &c, const ExplogSetting &s)
{
    const std::string w = std::to_string(word_bits(c)), l = std::to_string(s.latency);
    return "`timescale 1 ps / 1 ps\n\nmodule " + top + " (sysclk, reset, enable, startin, a, startout, y);\n"
           "input sysclk;\ninput reset;\ninput enable;\ninput startin;\ninput [" + w + " : 1] a;\n"
           "output startout;\noutput [" + w + " : 1] y;\n\nwire [" + w + " : 1] node0001;\nwire [" + w +
           " : 1] node0002;\nreg [" + l + " : 1] startff;\ninteger k;\n"
           "  always @ (posedge sysclk or posedge reset)\n  begin\n    if (reset == 1'b1) begin\n"
           "        startff <= " + l + "'b0;\n    end else begin\n      if (enable == 1'b1) begin\n"
           "        startff[1] <= startin;\n        for (k=2; k <= " + l + "; k = k + 1) begin\n"
           "          startff[k] <= startff[k-1];\n        end\n      end\n    end\n  end\n\n"
           "  assign node0001 = a;\n  assign y = node0002;\n\n" + verilog_instance(c, s, "node0001", "node0002") +
           "  assign startout = startff[" + l + "];\n\nendmodule\n\n";
}

// exp or log of `x`, rounded once to the core's precision.
inline double explog_reference(const ExplogCore &c, double x)
{
    mpfr_t in, out;
    mpfr_init2(in, 53);
    mpfr_init2(out, c.dbl ? 53 : 24);
    mpfr_set_d(in, x, MPFR_RNDN);
    if (c.exponential)
        mpfr_exp(out, in, MPFR_RNDN);
    else
        mpfr_log(out, in, MPFR_RNDN);
    const double r = mpfr_get_d(out, MPFR_RNDN);
    mpfr_clear(in);
    mpfr_clear(out);
    return r;
}

// A random normal operand: for exp over the whole range where the result
// is neither 1 nor beyond the format, and tiny ones; for log over every
// exponent, and near 1 from both sides.
inline double explog_operand(const ExplogCore &c, std::mt19937_64 &rng)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double choice = unit(rng);
    if (c.exponential) {
        const double top = c.dbl ? 709.0 : 88.0, bottom = c.dbl ? -744.0 : -103.0;
        if (choice < 0.6)
            return bottom + (top - bottom) * unit(rng);
        const int smallest = c.dbl ? -57 : -28;
        const double magnitude = std::ldexp(1.0 + unit(rng), smallest + int(rng() % unsigned(-smallest + 4)));
        const double x = (rng() & 1) ? -magnitude : magnitude;
        return c.dbl ? x : double(float(x));
    }
    if (choice < 0.7) {
        const int lowest = c.dbl ? -1022 : -126, span = c.dbl ? 2046 : 254;
        const double x = std::ldexp(1.0 + unit(rng), lowest + int(rng() % unsigned(span)));
        return c.dbl ? x : double(float(x));
    }
    const int bits = c.dbl ? 52 : 23;
    const double step = std::ldexp(1.0, -int(1 + rng() % unsigned(bits)));
    const double x = (rng() & 1) ? 1.0 + step * (1.0 + unit(rng)) : 1.0 - step * unit(rng) / 2;
    return c.dbl ? x : double(float(x));
}

// Operands every run starts with: the special values and the edges of the
// ranges (-0 is checked with the flags).
inline std::vector<double> explog_corners(const ExplogCore &c)
{
    const double inf = INFINITY;
    if (c.exponential) {
        if (c.dbl)
            return {0.0, -0.0, 1.0, -1.0, 0.5, 709.7, 709.79, -708.3, -745.2, 1e-20, -1e-20, 1e-300, inf, -inf,
                    NAN, 0.693147180559945, 2.5e-16};
        return {0.0, -0.0, 1.0, -1.0, 0.5, 88.72, 88.73, -87.3, -103.9, 1e-9, -1e-9, 1e-30, inf, -inf, NAN,
                0.6931472, 3e-8};
    }
    if (c.dbl)
        return {1.0, 2.0, 0.5, 0.0, -1.0, -2.0, inf, -inf, NAN, 1.7976931348623157e308, 2.2250738585072014e-308,
                1.0000000000000002, 0.9999999999999999, 2.718281828459045, 10.0};
    return {1.0, 2.0, 0.5, 0.0, -1.0, -2.0, inf, -inf, NAN, 3.4028234663852886e38, 1.1754943508222875e-38,
            1.00000012, 0.99999994, 2.7182817, 10.0};
}

inline hdl_testing::DatapathTest explog_datapath_test(const std::string &top, const ExplogCore &c,
                                                      const ExplogSetting &s, unsigned randoms, std::uint64_t seed)
{
    hdl_testing::DatapathTest t;
    t.top = top;
    const hdl_testing::ValueKind kind = c.dbl ? hdl_testing::ValueKind::Double : hdl_testing::ValueKind::Single;
    t.inputs = {{"a", kind}};
    t.outputs = {{"y", kind}};
    t.latency = s.latency;
    t.reference = [c](const std::vector<double> &in) { return std::vector<double>{explog_reference(c, in[0])}; };
    t.tolerance_ulps = 1;
    for (double x : explog_corners(c))
        t.corner_cases.push_back({x});
    t.random_vectors = randoms;
    t.random_input = [c](std::mt19937_64 &rng) { return std::vector<double>{explog_operand(c, rng)}; };
    t.seed = seed;
    return t;
}

// The ports of a core in the order of its declaration.
inline std::vector<hdl_testing::Port> explog_inputs(const ExplogCore &c)
{
    return {hdl_testing::Port::bit("signin"), hdl_testing::Port::vec("exponentin", exponent_bits(c)),
            hdl_testing::Port::vec("mantissain", mantissa_bits(c))};
}

inline std::vector<hdl_testing::Port> explog_outputs(const ExplogCore &c)
{
    std::vector<hdl_testing::Port> ports = {hdl_testing::Port::bit("signout"),
                                            hdl_testing::Port::vec("exponentout", exponent_bits(c)),
                                            hdl_testing::Port::vec("mantissaout", mantissa_bits(c))};
    for (const std::string &f : c.flags)
        ports.push_back(hdl_testing::Port::bit(f));
    return ports;
}

// An operand by its fields.
struct Fields {
    unsigned sign;
    std::uint64_t exponent, mantissa;
};

// What the core gives for `in`: the special results exactly, with their
// flags; for an operand whose result is an ordinary number, its sign and
// clear flags, the value fields left to the accuracy check.
inline std::vector<hdl_testing::Bits> explog_special_model(const ExplogCore &c, const Fields &in)
{
    using hdl_testing::Bits;
    const unsigned ew = exponent_bits(c), mw = mantissa_bits(c);
    const std::uint64_t ones = (1ull << ew) - 1, bias = ones >> 1, quiet = 1ull << (mw - 1);
    const int exponent = int(in.exponent) - int(bias);
    unsigned flag[3] = {0, 0, 0};
    std::vector<Bits> out;
    auto result = [&](unsigned sign, std::uint64_t e, std::uint64_t m) {
        out = {Bits(1, sign), Bits(ew, e), Bits(mw, m)};
    };
    auto ordinary = [&](unsigned sign) { out = {Bits(1, sign), Bits::dont_care(ew), Bits::dont_care(mw)}; };
    if (c.exponential) {
        const double x = std::ldexp(1.0 + std::ldexp(double(in.mantissa), -int(mw)), exponent);
        const double largest = c.dbl ? 709.78 : 88.72, smallest = c.dbl ? -708.39 : -87.33;
        if (in.exponent == ones && in.mantissa != 0) {
            result(0, ones, quiet);
            flag[0] = 1;
        } else if (in.exponent == ones) {
            result(0, in.sign ? 0 : ones, 0);
            flag[1] = in.sign ? 0 : 1;
        } else if (in.exponent == 0) {
            result(0, bias, 0);
        } else if (exponent < -int(mw) - 6) {
            result(0, bias, 0);
            flag[2] = 1;
        } else if (!in.sign && x > largest) {
            result(0, ones, 0);
            flag[1] = 1;
        } else if (in.sign && x > -smallest) {
            result(0, 0, 0);
            flag[2] = 1;
        } else {
            ordinary(0);
        }
    } else {
        const bool one = in.exponent == bias && in.mantissa == 0;
        if (in.exponent == 0) {
            // a zero of either sign
            result(1, ones, 0);
            flag[1] = 1;
        } else if (in.sign || (in.exponent == ones && in.mantissa != 0)) {
            result(one ? 0 : 1, ones, quiet);
            flag[0] = 1;
        } else if (in.exponent == ones) {
            result(0, ones, 0);
            flag[1] = 1;
        } else if (one) {
            result(0, 0, 0);
            flag[2] = 1;
        } else {
            ordinary(in.exponent < bias ? 1 : 0);
        }
    }
    for (unsigned f : flag)
        out.push_back(Bits(1, f));
    return out;
}

// The operands of the special-value check: zeros, denormals, infinities
// and NaNs of both signs, the edges where exp overflows, underflows or
// turns to 1 and log meets 1, and ordinary numbers between them.
inline std::vector<Fields> explog_special_operands(const ExplogCore &c)
{
    const unsigned mw = mantissa_bits(c);
    const std::uint64_t ones = (1ull << exponent_bits(c)) - 1, bias = ones >> 1, top = (1ull << mw) - 1;
    std::vector<Fields> v;
    for (unsigned sign = 0; sign <= 1; ++sign) {
        for (std::uint64_t m : {std::uint64_t(0), std::uint64_t(1), top})
            v.push_back({sign, 0, m});
        for (std::uint64_t m : {std::uint64_t(0), std::uint64_t(1), std::uint64_t(1) << (mw - 1), top})
            v.push_back({sign, ones, m});
        v.push_back({sign, bias, 0});
        v.push_back({sign, bias, 1});
        v.push_back({sign, bias - 1, top});
        v.push_back({sign, bias + 3, 0x2ull << (mw - 4)});
    }
    if (c.exponential) {
        const int largest = c.dbl ? 9 : 6, tiny = int(mw) + 7;
        for (unsigned sign = 0; sign <= 1; ++sign) {
            v.push_back({sign, bias - tiny, top});           // below 2^-(mw + 6): 1
            v.push_back({sign, bias - tiny + 2, 0});         // computed
            v.push_back({sign, bias + largest + 1, 0});      // 2^(largest + 1): beyond the format
            v.push_back({sign, ones - 1, top});
            v.push_back({sign, bias + largest, top});        // computed beyond the format
            v.push_back({sign, bias + largest - 1, 1});      // within
        }
    } else {
        v.push_back({0, ones - 1, top});
        v.push_back({0, 1, 0});
        v.push_back({0, 1, 1});
        v.push_back({0, bias + 1, 0});
    }
    return v;
}

}  // namespace mrvfpc_lib_testing
