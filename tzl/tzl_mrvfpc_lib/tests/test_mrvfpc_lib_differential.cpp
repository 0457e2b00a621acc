// Compiled datapaths against the same programs built by the host's C
// compiler: hand-made and random programs over the operators, built-ins
// and type mixes of the compiler's grammar, fed with special values (NaN,
// both infinities, both zeros, values that cancel, large and tiny
// magnitudes) and ordinary ones, every output compared bit for bit with
// the C program's, zeros' signs included.  Programs of sums, differences,
// products, negations, absolute values and scalings over operands whose
// results are exact must match exactly; those with a quotient or a
// function of the library may be a few units in the last place off, as
// the truncating conversions and the function cores give them, but their
// specials and signs must match too.  (C leaves a float's conversion to a
// long undefined out of range: the host program saturates as the library
// does.)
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
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Every program reads the same inputs: floats a, b, doubles c, d and longs
// n, m.
const std::vector<hdl_testing::DatapathPort> INPUTS = {{"a", F}, {"b", F}, {"c", D}, {"d", D}, {"n", L}, {"m", L}};

struct Output {
    std::string name;
    ValueKind kind;
    std::string expression;
};

struct Program {
    std::string name;
    std::vector<Output> outputs;
    bool exact;  // bit for bit on every operand; otherwise within INEXACT_ULPS
};

// Quotients and functions of ordinary operands: a truncating conversion,
// the function core's unit and the host's own rounding.
const double INEXACT_ULPS = 3;

const char *type_word(ValueKind k) { return k == F ? "float" : k == D ? "double" : "long"; }

// Random expressions of the exact kind: sums, differences, products,
// negations, absolute values and powers of two of the inputs and of
// literals that every format holds, whose results the operands below keep
// exact; `depth` levels at most.  `plain` leaves out the literals and the
// float inputs.
std::string exact_expression(std::mt19937_64 &rng, int depth, bool plain = false)
{
    static const char *const all_leaves[] = {"a", "b", "c", "d", "n", "m"};
    const char *const *leaves = plain ? all_leaves + 2 : all_leaves;
    const unsigned leaf_count = plain ? 4 : 6;
    static const char *const values[] = {"2.0", "-3.0", "0.5", "0.0", "-0.0", "3"};
    auto pick = [&rng](unsigned count) { return unsigned(rng() % count); };
    if (depth == 0 || pick(4) == 0)
        return leaves[pick(leaf_count)];
    const std::string x = exact_expression(rng, depth - 1, plain);
    switch (pick(plain ? 6 : 7)) {
    case 0:
        return "fabs(" + x + ")";
    case 1:
        return "-(" + x + ")";
    case 2:
        return "ldexp(" + x + ", " + (pick(2) ? "n" : "m") + ")";
    case 6:
        return "(" + x + (pick(2) ? " + " : " * ") + values[pick(6)] + ")";
    default: {
        static const char *const ops[] = {" + ", " - ", " * "};
        return "(" + x + ops[pick(3)] + exact_expression(rng, depth - 1, plain) + ")";
    }
    }
}

// Random expressions of the inexact kind: a quotient or a function of the
// library applied to inputs, or a quotient of an exact expression of one
// level.  (Of doubles and longs there: a float sum or product read by a
// double operation is the single that the internal result, kept to the
// internal format's width, rounds to, which may be a float's unit off the
// single C rounds to; and a float operation with a literal that a float
// holds stays a float operation, where C computes in double.)
std::string inexact_expression(std::mt19937_64 &rng)
{
    static const char *const leaves[] = {"a", "b", "c", "d", "n", "m"};
    static const char *const functions[] = {"sqrt", "exp", "log", "inv", "invsqr"};
    auto pick = [&rng](unsigned count) { return unsigned(rng() % count); };
    switch (pick(4)) {
    case 0:
        return std::string(functions[pick(5)]) + "(" + leaves[pick(6)] + ")";
    case 1:
        return std::string(functions[pick(5)]) + "(" + leaves[pick(4)] + ") * " + leaves[pick(6)];
    case 2:
        return std::string(leaves[pick(4)]) + " / " + exact_expression(rng, 1, true);
    default:
        return "(" + exact_expression(rng, 1, true) + ") / " + leaves[pick(4)];
    }
}

std::vector<Program> programs()
{
    std::vector<Program> all = {
        // Every operator in every pairing of the three types.
        {"mix",
         {{"y1", F, "a + b"}, {"y2", F, "a - n"}, {"y3", F, "n * b"}, {"z1", D, "a + c"}, {"z2", D, "c - n"},
          {"z3", D, "d * b"}, {"z4", D, "n * 0.5"}, {"l1", L, "n - m"}, {"l2", L, "n * m + 3"}, {"l3", L, "a * n"},
          {"y4", F, "-(a - b)"}, {"z5", D, "fabs(c - d)"}, {"y5", F, "ldexp(a - b, m)"}, {"z6", D, "c * c - d * d"}},
         true},
        // Quotients and functions of each type.
        {"func",
         {{"y1", F, "a / b"}, {"z1", D, "c / d"}, {"y2", F, "sqrt(a)"}, {"z2", D, "sqrt(n)"}, {"y3", F, "exp(b)"},
          {"z3", D, "log(d)"}, {"y4", F, "inv(a)"}, {"z4", D, "invsqr(c)"}, {"y5", F, "log(a) * b"},
          {"z5", D, "n / c"}},
         false},
    };
    std::mt19937_64 rng(207);
    for (int p = 0; p < 2; ++p) {
        Program exact{"rexact" + std::to_string(p), {}, true};
        Program inexact{"rinexact" + std::to_string(p), {}, false};
        for (int k = 0; k < 8; ++k) {
            static const ValueKind kinds[] = {F, D, L};
            const ValueKind kind = kinds[rng() % 3];
            const std::string name = std::string(kind == F ? "y" : kind == D ? "z" : "l") + std::to_string(k);
            exact.outputs.push_back({name, kind, exact_expression(rng, 3)});
            if (kind != L)
                inexact.outputs.push_back({name, kind, inexact_expression(rng)});
        }
        all.push_back(exact);
        all.push_back(inexact);
    }
    return all;
}

std::string datapath_text(const Program &p)
{
    std::string text = "float a, b;\ndouble c, d;\nlong n, m;\n";
    for (const Output &o : p.outputs)
        text += std::string(type_word(o.kind)) + " " + o.name + ";\n";
    text += "void main() {\n";
    for (const Output &o : p.outputs)
        text += o.name + " = " + o.expression + ";\n";
    return text + "}\n";
}

// The host's program of every datapath: C's own types and conversions
// (the built-ins typed as <tgmath.h> types them, long as 32 bits,
// wrapping), reading one operand set a line (each input's bits in hex) and
// printing each output's bits.
std::string host_text(const std::vector<Program> &all)
{
    std::string text = "#include <stdio.h>\n#include <string.h>\n#include <stdint.h>\n#include <tgmath.h>\n"
                       "#define inv(x) _Generic((x), float: 1.0f / (x), default: 1.0 / (x))\n"
                       "#define invsqr(x) _Generic((x), float: 1.0f / sqrtf(x), default: 1.0 / sqrt((double)(x)))\n"
                       "static int32_t lsat(double v) {\n"
                       "  if (v != v) return 0;\n"
                       "  if (v >= 2147483647.0) return 2147483647;\n"
                       "  if (v <= -2147483648.0) return -2147483647 - 1;\n"
                       "  return (int32_t)v;\n}\n"
                       "static void pf(float v) { uint32_t u; memcpy(&u, &v, 4); printf(\" %08x\", u); }\n"
                       "static void pd(double v) { uint64_t u; memcpy(&u, &v, 8); printf(\" %016llx\", "
                       "(unsigned long long)u); }\n"
                       "static void pl(int32_t v) { printf(\" %08x\", (uint32_t)v); }\n";
    for (size_t k = 0; k < all.size(); ++k) {
        text += "static void p" + std::to_string(k) + "(float a, float b, double c, double d, int32_t n, int32_t m) {\n";
        for (const Output &o : all[k].outputs)
            text += o.kind == F ? "  pf(" + o.expression + ");\n"
                    : o.kind == D ? "  pd(" + o.expression + ");\n"
                                  : "  pl(lsat(" + o.expression + "));\n";
        text += "}\n";
    }
    text += "int main(int argc, char **argv) {\n"
            "  int which = argv[1][0] - 'A';\n"
            "  unsigned long long ab, bb, cb, db, nb, mb;\n"
            "  while (scanf(\"%llx %llx %llx %llx %llx %llx\", &ab, &bb, &cb, &db, &nb, &mb) == 6) {\n"
            "    uint32_t a32 = (uint32_t)ab, b32 = (uint32_t)bb;\n"
            "    float a, b; double c, d;\n"
            "    memcpy(&a, &a32, 4); memcpy(&b, &b32, 4); memcpy(&c, &cb, 8); memcpy(&d, &db, 8);\n"
            "    int32_t n = (int32_t)(uint32_t)nb, m = (int32_t)(uint32_t)mb;\n"
            "    switch (which) {\n";
    for (size_t k = 0; k < all.size(); ++k)
        text += "    case " + std::to_string(k) + ": p" + std::to_string(k) + "(a, b, c, d, n, m); break;\n";
    text += "    }\n    printf(\"\\n\");\n  }\n  (void)argc;\n  return 0;\n}\n";
    return text;
}

std::uint64_t bits_of(ValueKind kind, double v)
{
    if (kind == L)
        return std::uint32_t(std::int32_t(v));
    if (kind == F) {
        const float f = std::isnan(v) ? std::numeric_limits<float>::quiet_NaN() : float(v);
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        return u;
    }
    const double d = std::isnan(v) ? NaN : v;
    std::uint64_t u;
    std::memcpy(&u, &d, 8);
    return u;
}

double value_of(ValueKind kind, std::uint64_t bits)
{
    if (kind == L)
        return double(std::int32_t(std::uint32_t(bits)));
    if (kind == F) {
        const std::uint32_t u = std::uint32_t(bits);
        float f;
        std::memcpy(&f, &u, 4);
        return double(f);
    }
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

// Operand sets: special values and exact small numbers for the exact
// programs (a float and a double pair that cancel among them); ordinary
// random numbers, large and tiny magnitudes and specials for the others.
std::vector<Values> operands(bool exact, std::mt19937_64 &rng)
{
    const Values special = {0.0, -0.0, INF, -INF, NaN};
    const Values small = {1.0, -1.0, 2.0, -3.0, 0.5, 1.5, -2.5, 3.0, 7.0};
    // (Scalings that keep the exact results exact: a sum of a number scaled
    // far away and one near 1 would round.)
    const Values longs = exact ? Values{0.0, 1.0, -1.0, 3.0, -7.0, 12.0, -20.0}
                               : Values{0.0, 1.0, -1.0, 3.0, -7.0, 100.0, -1000.0};
    std::vector<Values> rows;
    auto any = [&rng](const Values &v) { return v[rng() % v.size()]; };
    // Every special in each floating input once, the others small.
    for (size_t k = 0; k < 4; ++k)
        for (double s : special) {
            Values row = {any(small), any(small), any(small), any(small), any(longs), any(longs)};
            row[k] = s;
            rows.push_back(row);
        }
    // Operands that cancel: a = -b, c = d, n = m, and a float equal to a
    // double.
    rows.push_back({3.0, -3.0, 1.5, 1.5, 7.0, 7.0});
    rows.push_back({-2.5, 2.5, -0.0, -0.0, -1.0, -1.0});
    if (exact) {
        for (int k = 0; k < 8; ++k)
            rows.push_back({any(small), any(small), any(small), any(small), any(longs), any(longs)});
        return rows;
    }
    std::uniform_real_distribution<double> magnitude(-20.0, 20.0);
    auto ordinary = [&](bool single) {
        const double v = std::exp2(magnitude(rng)) * ((rng() & 1) ? -1.0 : 1.0);
        return single ? double(float(v)) : v;
    };
    std::uniform_int_distribution<int> long_value(-100000, 100000);
    for (int k = 0; k < 10; ++k)
        rows.push_back({ordinary(true), ordinary(true), ordinary(false), ordinary(false), double(long_value(rng)),
                        double(long_value(rng))});
    // (Products and quotients inside a program keep the internal formats'
    // wider exponent range: the magnitudes stay where C's do not overflow
    // or underflow between two operations.)
    rows.push_back({std::ldexp(1.0, 60), std::ldexp(1.0, -60), 1.0e150, 1.0e-150, 2147483647.0, -2147483648.0});
    rows.push_back({-1.0e15, 1.0e-15, -1.0e-150, 4.0e150, 1.0, 0.0});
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

// The host program's outputs of program `which` on each row, by row.
std::vector<Values> host_results(const hdl_testing::ScratchDir &dir, const HostProgram &h, size_t which,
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
    const std::string out = run_command("'" + h.executable + "' " + std::string(1, char('A' + which)) + " < '" +
                                            dir.file(name) + "'",
                                        status);
    std::vector<Values> results;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        Values v;
        for (const Output &o : p.outputs) {
            std::uint64_t bits = 0;
            words >> std::hex >> bits;
            v.push_back(value_of(o.kind, bits));
        }
        results.push_back(v);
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
            const std::string &e = o.expression;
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

// The key of an operand set of the inputs `used` as the check hands it to
// the reference.
std::vector<std::uint64_t> key_of(const std::vector<size_t> &used, const Values &row)
{
    std::vector<std::uint64_t> key;
    for (size_t k = 0; k < used.size(); ++k)
        key.push_back(bits_of(INPUTS[used[k]].kind, row[k]));
    return key;
}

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
    const std::vector<Program> all = programs();
    const HostProgram host = build_host(dir, all);
    ASSERT_TRUE(host.ok) << host.log;
    std::mt19937_64 rng(46);
    // Conversions that round: in VHDL beside the defaults (Icarus is slow
    // on these cores: there the defaults alone).
    const std::vector<std::vector<std::string>> settings =
        verilog ? std::vector<std::vector<std::string>>{{}} : std::vector<std::vector<std::string>>{{}, {"-rc"}};
    std::vector<mrvfpc_lib_testing::PendingCheck> checks;
    for (size_t which = 0; which < all.size(); ++which) {
        const Program &p = all[which];
        const std::vector<Values> rows = operands(p.exact, rng);
        const std::vector<Values> results = host_results(dir, host, which, p, rows);
        ASSERT_EQ(results.size(), rows.size()) << p.name;
        // The operands of the inputs the program reads.
        const std::vector<size_t> used = used_inputs(p);
        std::vector<Values> taken;
        auto table = std::make_shared<std::map<std::vector<std::uint64_t>, Values>>();
        for (size_t r = 0; r < rows.size(); ++r) {
            Values v;
            for (size_t k : used)
                v.push_back(rows[r][k]);
            taken.push_back(v);
            (*table)[key_of(used, v)] = results[r];
        }
        for (size_t s = 0; s < settings.size(); ++s) {
            std::vector<std::string> options = settings[s];
            if (verilog)
                options.push_back("-vlg");
            std::string trace = p.name + ":\n" + datapath_text(p);
            for (const std::string &o : options)
                trace += " " + o;
            const std::string name = p.name + "_s" + std::to_string(s);
            const mrvfpc_lib_testing::Compiled c =
                mrvfpc_lib_testing::compile_program(dir, name, datapath_text(p), options);
            ASSERT_EQ(c.status, 0) << trace << "\n" << c.log;
            const unsigned latency = mrvfpc_lib_testing::printed_latency(c.log);
            ASSERT_GT(latency, 0u) << c.log;
            sources.push_back(dir.file(name + (verilog ? ".v" : ".vhd")));
            hdl_testing::DatapathTest t;
            t.top = name;
            for (size_t k : used)
                t.inputs.push_back(INPUTS[k]);
            for (const Output &o : p.outputs)
                t.outputs.push_back({o.name, o.kind});
            t.latency = latency;
            t.reference = [table, used](const Values &in) {
                const auto found = table->find(key_of(used, in));
                return found == table->end() ? Values{} : found->second;
            };
            t.corner_cases = taken;
            t.random_vectors = 0;
            t.tolerance_ulps = p.exact ? 0 : INEXACT_ULPS;
            t.zero_signs = true;
            checks.push_back({trace, {t}});
        }
    }
    mrvfpc_lib_testing::check_all_together(checks, sources, dir, library.get());
}

TEST(MrvfpcLibAgainstTheHost, ProgramsComputeAsTheirCBuildInVhdl) { check_against_host(false); }

TEST(MrvfpcLibAgainstTheHost, ProgramsComputeAsTheirCBuildInVerilog) { check_against_host(true); }

#endif

}  // namespace against_host
