// The kernel programs and wrappers of the matrix multiplier: hand-written
// texts, an evaluator that runs each program, the real compiler on every
// program, and the wrappers with their compiled cores in the HDL tools.
#include <cctype>
#include <cmath>
#include <complex>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_compiler.h"
#include "generator_testing.h"
#include "primitive_models.h"
#include "tzl_mrvfp_matrix_mult.h"
#include "tzl_mrvfp_matrix_mult_wrappers.h"

namespace {

// The multiplier with its working fields set as rtl_body sets them before
// the kernel steps.
class KERNELS : public TZL_MRVFP_MATRIX_MULT {
public:
    // Builds a multiplier whose kernel text methods can be called directly, without running
    // rtl_body. The parameter list is read first, then the working fields are written over it. The
    // check is EXPECT_TRUE because the fatal ASSERT form returns from the function, which
    // GoogleTest does not allow in a constructor.
    KERNELS(const std::string &mode, bool single, int vectorsize)
    {
        // KERNELS("NORMAL", true, 8) gives "WIDTH_EXP=8,WIDTH_MAN=23,VECTORSIZE=8". With the sign
        // bit the widths make 1 + 8 + 23 = 32 bits for single and 1 + 11 + 52 = 64 for double,
        // which are the bus widths the wrapper tests expect.
        const std::string parameters = std::string(single ? "WIDTH_EXP=8,WIDTH_MAN=23" : "WIDTH_EXP=11,WIDTH_MAN=52") +
                                       ",VECTORSIZE=" + std::to_string(vectorsize);
        EXPECT_TRUE(init_param_list_from_string(parameters.c_str(), false));
        // The mode is stored exactly as passed, in upper or lower case, so a test can also reach
        // the text methods with a lower case mode.
        m_mode = mode;
        m_precision = single ? "single" : "double";
        // These four names appear literally in the expected wrapper texts and in the stub cores
        // further down, so changing one means changing those as well.
        m_add6_fpc_name = "add6_core";
        m_add6_wrp_name = "mrvfp_matrix_add6_wrp";
        m_vec_fpc_name = "vec_core";
        m_vec_wrp_name = "mrvfp_matrix_vec_wrp";
    }
    using TZL_MRVFP_MATRIX_MULT::add6_program_text;
    using TZL_MRVFP_MATRIX_MULT::add6_wrapper_text;
    using TZL_MRVFP_MATRIX_MULT::vector_program_text;
    using TZL_MRVFP_MATRIX_MULT::vector_wrapper_text;
};

// The texts are compared character for character, because the brackets are part of the contract:
// they fix three independent pair sums that are then added, instead of a chain of five additions.
TEST(MatrixMultKernels, SixInputAdderPrograms)
{
    EXPECT_EQ(KERNELS("NORMAL", true, 16).add6_program_text(),
              "float one, two, three, four, five, six;\n"
              "float result;\n"
              "void main() {\n"
              "result = (one + two) + (three + four) + (five + six); }\n");
    // The lower case mode is deliberate here: it must select the complex form just as the upper
    // case "COMPLEX" does in the other tests. Real and imaginary parts are summed separately, with
    // no cross terms.
    EXPECT_EQ(KERNELS("complex", true, 16).add6_program_text(),
              "float oner, twor, threer, fourr, fiver, sixr;\n"
              "float onei, twoi, threei, fouri, fivei, sixi;\n"
              "float resultr;\n"
              "float resulti;\n"
              "void main() {\n"
              "resultr = (oner + twor) + (threer + fourr) + (fiver + sixr);\n"
              "resulti = (onei + twoi) + (threei + fouri) + (fivei + sixi); }\n");
    // The first line with its newline is 41 characters long, so the 42nd is the "d" that opens the
    // result declaration. This is enough to show that both declarations changed type.
    EXPECT_EQ(KERNELS("NORMAL", false, 16).add6_program_text().substr(0, 42),
              "double one, two, three, four, five, six;\nd");
}

TEST(MatrixMultKernels, DotProductPrograms)
{
    // Eight products fill exactly one group, so no intermediate variable is declared and result
    // takes the balanced tree directly: pairs, then fours, then the eight.
    EXPECT_EQ(KERNELS("NORMAL", true, 8).vector_program_text(),
              "float L000, L001, L002, L003, L004, L005, L006, L007;\n"
              "float M000, M001, M002, M003, M004, M005, M006, M007;\n"
              "float result;\n"
              "void main() {\n"
              "result = (((L000*M000) + (L001*M001)) + ((L002*M002) + (L003*M003))) + "
              "(((L004*M004) + (L005*M005)) + ((L006*M006) + (L007*M007))); }\n");
    // The ninth product opens a second group. The first eight go to mr0c00, the single L008*M008
    // goes to mr0c01, and the final statement adds the two. The intermediates are declared inside
    // main, unlike the operands and the result.
    EXPECT_EQ(KERNELS("NORMAL", false, 9).vector_program_text(),
              "double L000, L001, L002, L003, L004, L005, L006, L007, L008;\n"
              "double M000, M001, M002, M003, M004, M005, M006, M007, M008;\n"
              "double result;\n"
              "void main() {\n"
              "double mr0c00, mr0c01;\n"
              "mr0c00 = (((L000*M000) + (L001*M001)) + ((L002*M002) + (L003*M003))) + "
              "(((L004*M004) + (L005*M005)) + ((L006*M006) + (L007*M007)));\n"
              "mr0c01 = (L008*M008);\n"
              "result = (mr0c00 + mr0c01); }\n");
    // Complex groups hold four operand pairs instead of eight, since each half of a complex
    // product needs two multiplications: r*r - i*i for the real part and r*i + i*r for the
    // imaginary part. Six pairs therefore split into four and two, and each group writes its real
    // and then its imaginary intermediate.
    EXPECT_EQ(KERNELS("COMPLEX", true, 6).vector_program_text(),
              "float L000r, L001r, L002r, L003r, L004r, L005r;\n"
              "float L000i, L001i, L002i, L003i, L004i, L005i;\n"
              "float M000r, M001r, M002r, M003r, M004r, M005r;\n"
              "float M000i, M001i, M002i, M003i, M004i, M005i;\n"
              "float resultr, resulti;\n"
              "void main() {\n"
              "float mr0c00r, mr0c01r;\n"
              "float mr0c00i, mr0c01i;\n"
              "mr0c00r = (((L000r*M000r) - (L000i*M000i)) + ((L001r*M001r) - (L001i*M001i))) + "
              "(((L002r*M002r) - (L002i*M002i)) + ((L003r*M003r) - (L003i*M003i)));\n"
              "mr0c00i = (((L000r*M000i) + (L000i*M000r)) + ((L001r*M001i) + (L001i*M001r))) + "
              "(((L002r*M002i) + (L002i*M002r)) + ((L003r*M003i) + (L003i*M003r)));\n"
              "mr0c01r = (((L004r*M004r) - (L004i*M004i)) + ((L005r*M005r) - (L005i*M005i)));\n"
              "mr0c01i = (((L004r*M004i) + (L004i*M004r)) + ((L005r*M005i) + (L005i*M005r)));\n"
              "resultr = (mr0c00r + mr0c01r);\n"
              "resulti = (mr0c00i + mr0c01i); }\n");
    // One group: the outputs are assigned directly.
    const std::string four = KERNELS("COMPLEX", true, 4).vector_program_text();
    // The comparison starts at the body because the declarations follow the pattern already
    // checked for six pairs. If the marker were missing, find would return npos and substr would
    // throw, which fails the test.
    EXPECT_EQ(four.substr(four.find("void main() {\n")),
              "void main() {\n"
              "resultr = (((L000r*M000r) - (L000i*M000i)) + ((L001r*M001r) - (L001i*M001i))) + "
              "(((L002r*M002r) - (L002i*M002i)) + ((L003r*M003r) - (L003i*M003i)));\n"
              "resulti = (((L000r*M000i) + (L000i*M000r)) + ((L001r*M001i) + (L001i*M001r))) + "
              "(((L002r*M002i) + (L002i*M002r)) + ((L003r*M003i) + (L003i*M003r))); }\n");
    // Three products in the last group.
    const std::string seven = KERNELS("COMPLEX", true, 7).vector_program_text();
    // Seven pairs split into four and three. In the last group pairs 4 and 5 are added first, and
    // pair 6, which has no partner, is added to that sum as it stands.
    EXPECT_NE(seven.find("mr0c01r = (((L004r*M004r) - (L004i*M004i)) + ((L005r*M005r) - (L005i*M005i))) + "
                         "((L006r*M006r) - (L006i*M006i));\n"),
              std::string::npos)
        << seven;
}

// ---------------------------------------------------------------------------
// A small evaluator of the program language: declarations are skipped,
// statements "name = expression;" are run in order over + - * and
// parentheses.
class EVALUATOR {
public:
    // Serves as both input and output: the caller stores the operands before run, and each
    // executed statement adds or overwrites its left-hand name. run never clears it, so a new set
    // of operands needs a new evaluator.
    std::map<std::string, long double> values;

    // Runs every statement; false (with the reason) on a syntax error or an
    // unknown name.
    bool run(const std::string &program, std::string &error)
    {
        std::istringstream lines(program);
        std::string line;
        bool in_body = false;
        while (std::getline(lines, line)) {
            // The match is on the whole line, so a change in the spacing of the main line in the
            // generated text would leave the body unrecognised.
            if (line == "void main() {") {
                in_body = true;
                continue;
            }
            // Everything ahead of main is skipped, and inside the body the declarations of
            // intermediates are recognised by their type word. Their names need no entry, because
            // an intermediate becomes known when it is assigned.
            if (!in_body || line.rfind("float ", 0) == 0 || line.rfind("double ", 0) == 0)
                continue;
            // The last statement shares its line with the closing brace, as in "result = (mr0c00 +
            // mr0c01); }". Cutting the two characters leaves a line that ends in a semicolon like
            // the others.
            if (line.size() > 2 && line.compare(line.size() - 2, 2, " }") == 0)
                line.erase(line.size() - 2);
            const size_t eq = line.find(" = ");
            // An empty line contains no " = ", so the first test already rejects it and back() is
            // never called on an empty string.
            if (eq == std::string::npos || line.back() != ';') {
                error = "bad statement: " + line;
                return false;
            }
            // Keeps the text between " = " and the semicolon: three characters go in front and one
            // at the end, hence the 4. For "mr0c01 = (L008*M008);" eq is 6 and the size 21, so 11
            // characters are taken from position 9.
            m_text = line.substr(eq + 3, line.size() - eq - 4);
            m_at = 0;
            long double value = 0;
            // A successful parse is not enough, because expression stops quietly at a character it
            // cannot use. Comparing the position with the length catches leftovers such as a
            // surplus closing bracket.
            if (!expression(value) || m_at != m_text.size()) {
                error = "bad expression: " + line;
                return false;
            }
            // Stored only after the whole right side is evaluated, so a statement can use names
            // assigned above it, while a name used before its assignment is reported as an error.
            values[line.substr(0, eq)] = value;
        }
        return true;
    }

private:
    void blanks()
    {
        while (m_at < m_text.size() && m_text[m_at] == ' ')
            ++m_at;
    }
    // Lowest level of the recursive descent: a product followed by any number of + or - terms. It
    // returns true at the first character that is neither, leaving that character, a closing
    // bracket for instance, to its caller.
    bool expression(long double &value)
    {
        if (!product(value))
            return false;
        for (;;) {
            blanks();
            if (m_at >= m_text.size() || (m_text[m_at] != '+' && m_text[m_at] != '-'))
                return true;
            const char op = m_text[m_at++];
            long double right = 0;
            if (!product(right))
                return false;
            // Folding into value at each step makes the operators group from the left, so a - b +
            // c is (a - b) + c. Recursing on the right side instead would change the sign of c.
            value = op == '+' ? value + right : value - right;
        }
    }
    // Reads its factors through primary, so * binds tighter than + and -. In L000*M000 + L001*M001
    // the loop ends at the plus sign and hands it back to expression.
    bool product(long double &value)
    {
        if (!primary(value))
            return false;
        for (;;) {
            blanks();
            if (m_at >= m_text.size() || m_text[m_at] != '*')
                return true;
            ++m_at;
            long double right = 0;
            if (!primary(right))
                return false;
            value *= right;
        }
    }
    // Reads a bracketed expression or a single name. There is no unary minus, and digits are
    // looked up as a name like anything else, so a numeric constant fails unless it was stored in
    // values.
    bool primary(long double &value)
    {
        blanks();
        if (m_at < m_text.size() && m_text[m_at] == '(') {
            ++m_at;
            if (!expression(value))
                return false;
            blanks();
            if (m_at >= m_text.size() || m_text[m_at] != ')')
                return false;
            ++m_at;
            return true;
        }
        size_t end = m_at;
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        while (end < m_text.size() && std::isalnum(static_cast<unsigned char>(m_text[end])))
            ++end;
        const auto found = values.find(m_text.substr(m_at, end - m_at));
        // An empty name means that an operator, a stray bracket or the end of the text stands
        // where an operand was expected. The lookup uses find, since operator[] would insert an
        // unknown name with value zero and hide the mistake.
        if (end == m_at || found == values.end())
            return false;
        value = found->second;
        m_at = end;
        return true;
    }

    // The right-hand side being evaluated and, in m_at, the index of its next unread character.
    // run resets both for each statement, and the parsing methods share them instead of passing a
    // position around.
    std::string m_text;
    size_t m_at = 0;
};

// Builds the names the generated programs use: operand('L', 7, "r") gives "L007r". The number is
// padded to at least three digits, so the name matches the declarations also for small k.
std::string operand(char vector, int k, const char *half = "")
{
    char name[16];
    std::snprintf(name, sizeof name, "%c%03d%s", vector, k, half);
    return name;
}

// Checks the meaning of the programs where the tests above check their text: each generated
// program is evaluated on random operands and compared with a sum formed directly. This reaches
// sizes too long to write out by hand.
TEST(MatrixMultKernels, ProgramsComputeTheDotProduct)
{
    // The fixed seed makes the engine deliver the same sequence on every run, so a failing size
    // can be reproduced.
    std::mt19937 random(69);
    std::uniform_real_distribution<double> value(-4.0, 4.0);
    // The sizes lie around the points where the grouping by eight changes: 7, 8, 9 for one group
    // against two, 63, 64, 65 around eight full groups, and 513 = 8 * 8 * 8 + 1 for a single
    // product left over at a large size.
    for (int v : {1, 2, 7, 8, 9, 16, 63, 64, 65, 100, 200, 513}) {
        SCOPED_TRACE(v);
        EVALUATOR run;
        long double expected = 0;
        for (int k = 0; k < v; ++k) {
            const long double l = value(random), m = value(random);
            run.values[operand('L', k)] = l;
            run.values[operand('M', k)] = m;
            expected += l * m;
        }
        std::string error;
        ASSERT_TRUE(run.run(KERNELS("NORMAL", true, v).vector_program_text(), error)) << error;
        // The program adds in tree order and the reference in index order, so rounding may differ
        // slightly and an exact comparison would be wrong. Terms are at most 16 in magnitude,
        // which keeps that difference far below the tolerance.
        EXPECT_NEAR(static_cast<double>(run.values["result"]), static_cast<double>(expected), 1e-9);
    }
    // Complex groups hold four pairs, so the edges move: 3, 4, 5 around one full group and 32, 33
    // around eight full groups.
    for (int v : {1, 2, 3, 4, 5, 6, 7, 8, 13, 32, 33, 40, 100}) {
        SCOPED_TRACE(v);
        EVALUATOR run;
        std::complex<long double> expected = 0;
        for (int k = 0; k < v; ++k) {
            // The order in which the two draws inside one constructor call happen is unspecified.
            // It does not affect the check, because the stored operands and the expected sum both
            // come from the same l and m.
            const std::complex<long double> l(value(random), value(random)), m(value(random), value(random));
            run.values[operand('L', k, "r")] = l.real();
            run.values[operand('L', k, "i")] = l.imag();
            run.values[operand('M', k, "r")] = m.real();
            run.values[operand('M', k, "i")] = m.imag();
            // The library's complex multiplication is the independent reference for the signs and
            // cross terms that the generated program spells out.
            expected += l * m;
        }
        std::string error;
        ASSERT_TRUE(run.run(KERNELS("COMPLEX", true, v).vector_program_text(), error)) << error;
        EXPECT_NEAR(static_cast<double>(run.values["resultr"]), static_cast<double>(expected.real()), 1e-9);
        EXPECT_NEAR(static_cast<double>(run.values["resulti"]), static_cast<double>(expected.imag()), 1e-9);
    }
    EVALUATOR adder;
    long double sum_real = 0, sum_imag = 0;
    for (const char *name : {"one", "two", "three", "four", "five", "six"}) {
        adder.values[std::string(name) + "r"] = value(random);
        adder.values[std::string(name) + "i"] = value(random);
        sum_real += adder.values[std::string(name) + "r"];
        sum_imag += adder.values[std::string(name) + "i"];
    }
    std::string error;
    // The evaluator ignores declarations, so the double form exercises the same arithmetic as the
    // single form would. The vector size of 8 plays no part in a sum of six inputs.
    ASSERT_TRUE(adder.run(KERNELS("COMPLEX", false, 8).add6_program_text(), error)) << error;
    EXPECT_NEAR(static_cast<double>(adder.values["resultr"]), static_cast<double>(sum_real), 1e-12);
    EXPECT_NEAR(static_cast<double>(adder.values["resulti"]), static_cast<double>(sum_imag), 1e-12);
}

}  // namespace

namespace {

using MatrixMultCompiled = CompilerDirectory;

// Every program form compiles with the real compiler and reports its latency.
TEST_F(MatrixMultCompiled, TheCompilerAcceptsEveryProgram)
{
    use_real_compiler();
    // The sizes cover one full group, a partly filled last group and many groups. With two kernels
    // for each of the ten rows this makes twenty programs, p0 to p19.
    struct CASE {
        const char *mode;
        bool single;
        int v;
    } cases[] = {{"NORMAL", true, 8},   {"NORMAL", true, 9},   {"NORMAL", true, 16},  {"NORMAL", true, 100},
                 {"NORMAL", false, 8},  {"NORMAL", false, 17}, {"COMPLEX", true, 4},  {"COMPLEX", true, 6},
                 {"COMPLEX", true, 7},  {"COMPLEX", true, 40}};
    int n = 0;
    for (const CASE &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.v) + (c.single ? " single" : " double"));
        KERNELS kernels(c.mode, c.single, c.v);
        for (int kernel = 0; kernel < 2; ++kernel) {
            // The counter gives each program its own base name, so the check for the .vhd file
            // cannot be satisfied by the output of an earlier case.
            const std::string base = "p" + std::to_string(n++);
            m_dir.write(base + ".c", kernel == 0 ? kernels.vector_program_text() : kernels.add6_program_text());
            const std::string command = "tzl_mrvfpc " + base + ".c -sy" + (c.single ? " -mm 36" : "") + " -xc 16";
            int status = 0;
            // The cd lets the command use a bare file name, and the program directory goes in
            // front of PATH so its tools are found first. FPC_PROGRAM_DIR must be a string
            // literal, as it is joined to its neighbours by the preprocessor's literal
            // concatenation. Sending stderr to stdout puts compiler errors into the failure
            // message.
            const std::string out = run_command("cd " + m_dir.path() + " && PATH=" FPC_PROGRAM_DIR ":$PATH " +
                                                    command + " 2>&1",
                                                status);
            EXPECT_EQ(status, 0) << out;
            EXPECT_NE(out.find(" Maximum Latency "), std::string::npos) << out;
            EXPECT_TRUE(file_exists(base + ".vhd"));
        }
    }
}

// One generation to check: name labels failures, vhdl chooses the file extension and the HDL
// tools, and ports lists the top-level ports handed to generate_top. The complex rows list
// separate real and imaginary data ports.
struct FLOW_CASE {
    const char *name;
    bool vhdl;
    std::string parameters;
    std::vector<std::string> ports;
};

// A whole generation with the real compiler: both wrappers with their
// compiled cores and the core library pass the HDL tools.
TEST_F(MatrixMultCompiled, WrappersAndCompiledCoresPassTheHdlTools)
{
    use_real_compiler();
    // The widths are not in this text because the normal rows put single or double widths in front
    // of it. The complex rows give no widths at all and so run with the generator's defaults.
    const std::string normal = "COLUMNSAA=32,ROWSAA=4,COLUMNSBB=4,BLOCKS=2,VECTORSIZE=16,DEVICE_FAMILY=Korvel V";
    const std::string complex = "COLUMNSAA=16,ROWSAA=4,COLUMNSBB=4,BLOCKS=2,VECTORSIZE=8,DEVICE_FAMILY=Korvel III";
    const FLOW_CASE cases[] = {
        {"normal single VHDL", true, "WIDTH_EXP=8,WIDTH_MAN=23," + normal, {"sysclk", "loaddata", "outdata"}},
        {"normal double Verilog", false, "WIDTH_EXP=11,WIDTH_MAN=52," + normal, {"sysclk", "loaddata", "outdata"}},
        {"complex VHDL", true, complex, {"sysclk", "loaddatareal", "loaddataimag", "outdatareal", "outdataimag"}},
        {"complex Verilog", false, complex, {"sysclk", "loaddatareal", "loaddataimag", "outdatareal", "outdataimag"}},
    };
    for (const FLOW_CASE &c : cases) {
        SCOPED_TRACE(c.name);
        const char *ext = c.vhdl ? ".vhd" : ".v";
        TZL_MRVFP_MATRIX_MULT gen;
        const std::string text = generate_top(gen, m_dir, std::string("mm") + ext, c.parameters, c.ports);
        // The index into the messages is safe from an empty list: GoogleTest evaluates the
        // streamed part only when the assertion fails, and then there is at least one message.
        ASSERT_TRUE(messages_of(gen).empty()) << messages_of(gen)[0];
        ASSERT_NE(text.find("VALID FILE"), std::string::npos) << text;
        std::vector<std::string> cores;
        for (const std::string &file : files_with(m_dir.path(), ext))
            if (file.find("_fpc") != std::string::npos)
                cores.push_back(file);
        // One core belongs to the adder and one to the dot product. Cores left from the previous
        // case with the same extension would raise the count, so this check depends on the removal
        // at the end of the loop.
        ASSERT_EQ(cores.size(), 2u);
        for (const char *wrapper : {"mrvfp_matrix_add6_wrp", "mrvfp_matrix_vec_wrp"}) {
            // The order is library, compiled cores, wrapper, because VHDL needs a unit analysed
            // before another unit refers to it. Both cores go along with either wrapper, which
            // avoids working out which core belongs to which.
            std::vector<std::string> files = {m_dir.file(std::string("mrvfp_matrix_1st_core") + ext)};
            files.insert(files.end(), cores.begin(), cores.end());
            files.push_back(m_dir.file(wrapper + std::string(ext)));
            if (c.vhdl) {
                hdl_testing::Tools tools;
                // Lets GHDL accept the Synopsys arithmetic packages placed in library ieee, which
                // it otherwise refuses.
                tools.ghdl_flags = {"-fsynopsys"};
                tools.vhdl_libraries = primitive_models::vhdl_libraries();
                hdl_testing::ToolResult result = hdl_testing::run_ghdl(files, wrapper, m_dir.path(), tools, "10ns");
                HDL_TESTING_SKIP_IF_MISSING(result);
                EXPECT_TRUE(result.ok) << result.output;
            } else {
                std::vector<std::string> shells;
                // In Verilog the wrapper is checked against a shell derived from each core's text,
                // so what is tested here is how the wrapper connects to the core, not the core's
                // internals.
                for (const std::string &core : cores) {
                    const std::string shell = verilog_core_shell(read_text(core));
                    ASSERT_FALSE(shell.empty()) << core;
                    // The size is read before the new entry is added, so the files are shell0.v
                    // and shell1.v. The second wrapper writes the same names again.
                    shells.push_back(m_dir.write("shell" + std::to_string(shells.size()) + ".v", shell));
                }
                shells.push_back(m_dir.file(wrapper + std::string(ext)));
                hdl_testing::ToolResult result = hdl_testing::run_icarus(shells, wrapper, m_dir.path());
                HDL_TESTING_SKIP_IF_MISSING(result);
                EXPECT_TRUE(result.ok) << result.output;
                hdl_testing::LintOptions lint;
                lint.top = wrapper;
                hdl_testing::LintResult linted = hdl_testing::lint_verilog(shells, lint, m_dir.path());
                HDL_TESTING_SKIP_IF_MISSING(linted);
                EXPECT_TRUE(linted.ok) << linted.output;
            }
        }
        // Two cases share each extension and all share one directory, so without this the second
        // would find four cores instead of two.
        for (const std::string &core : cores)
            std::remove(core.c_str());
    }
}

}  // namespace

namespace {

TEST(MatrixMultWrappers, AdderWrapperInVerilog)
{
    const std::string z32(32, '0');
    // The module offers plain, real and imaginary ports in every mode, so the netlist can use one
    // port list. In normal mode only the plain ones reach the core, and resultr and resulti are
    // tied to zero so that no output is left undriven.
    EXPECT_EQ(KERNELS("NORMAL", true, 16).add6_wrapper_text(false),
              "//synopsys translate_off\n`timescale 1 ps / 1 ps\n//synopsys translate_on\n"
              "module mrvfp_matrix_add6_wrp (\n"
              "\tone, two, three, four, five, six, result,\n"
              "\toner, twor, threer, fourr, fiver, sixr, resultr,\n"
              "\tonei, twoi, threei, fouri, fivei, sixi, resulti,\n"
              "\tenable, reset, startin, startout, sysclk\n"
              "\t);\n"
              "\tparameter\twidth_exp = 8;\n\tparameter\twidth_man = 23;\n"
              "\tinput\t[31:0]\tone;\n\tinput\t[31:0]\ttwo;\n\tinput\t[31:0]\tthree;\n"
              "\tinput\t[31:0]\tfour;\n\tinput\t[31:0]\tfive;\n\tinput\t[31:0]\tsix;\n"
              "\toutput\t[31:0]\tresult;\n"
              "\tinput\t[31:0]\toner;\n\tinput\t[31:0]\ttwor;\n\tinput\t[31:0]\tthreer;\n"
              "\tinput\t[31:0]\tfourr;\n\tinput\t[31:0]\tfiver;\n\tinput\t[31:0]\tsixr;\n"
              "\toutput\t[31:0]\tresultr;\n"
              "\tinput\t[31:0]\tonei;\n\tinput\t[31:0]\ttwoi;\n\tinput\t[31:0]\tthreei;\n"
              "\tinput\t[31:0]\tfouri;\n\tinput\t[31:0]\tfivei;\n\tinput\t[31:0]\tsixi;\n"
              "\toutput\t[31:0]\tresulti;\n"
              "\tinput\tenable;\n\tinput\treset;\n\tinput\tstartin;\n\toutput\tstartout;\n\tinput\tsysclk;\n\n"
              "\tadd6_core add6wrp (\n"
              "\t\t.one(one),\n\t\t.two(two),\n\t\t.three(three),\n\t\t.four(four),\n\t\t.five(five),\n"
              "\t\t.six(six),\n\t\t.result(result),\n"
              "\t\t.enable(enable),\n\t\t.reset(reset),\n\t\t.startin(startin),\n\t\t.startout(startout),\n"
              "\t\t.sysclk(sysclk)\n\t\t);\n"
              "\tassign resultr = 32'b" + z32 + ";\n"
              "\tassign resulti = 32'b" + z32 + ";\n"
              "\nendmodule\n\n");
    // Complex double: the complex core's ports, result tied to 64 zeros.
    const std::string complex = KERNELS("COMPLEX", false, 16).add6_wrapper_text(false);
    EXPECT_NE(complex.find("\tparameter\twidth_exp = 11;\n\tparameter\twidth_man = 52;\n"), std::string::npos);
    // Fixes the order of the connections in complex mode: the real operands, then resultr, then
    // the imaginary operands.
    EXPECT_NE(complex.find("\t\t.sixr(sixr),\n\t\t.resultr(resultr),\n\t\t.onei(onei),\n"), std::string::npos);
    EXPECT_NE(complex.find("\tassign result = 64'b" + std::string(64, '0') + ";\n\nendmodule\n"), std::string::npos);
}

TEST(MatrixMultWrappers, DotProductWrapperInVhdl)
{
    const std::string z32(32, '0');
    // VECTORSIZE=2 in single precision makes each vector port 2 * 32 = 64 bits wide. Operand k
    // takes bits 32k + 31 down to 32k, so L001 gets 63 down to 32. The core numbers its bits 32
    // down to 1, which is fine because only the lengths must agree. Inputs carry defaults, so a
    // user may leave the halves of the other mode open.
    EXPECT_EQ(KERNELS("NORMAL", true, 2).vector_wrapper_text(true),
              "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\n\n"
              "entity mrvfp_matrix_vec_wrp is\n"
              "generic  (\n"
              "\tvector_size\t:\tnatural := 64;\n"
              "\twidth_exp\t:\tnatural := 8;\n"
              "\twidth_man\t:\tnatural := 23);\n"
              "port ( \n"
              "\tenable\t:\tin std_logic := '1';\n"
              "\treset\t:\tin std_logic := '0';\n"
              "\tresult\t:\tout std_logic_vector(31 downto 0);\n"
              "\tresultr\t:\tout std_logic_vector(31 downto 0);\n"
              "\tresulti\t:\tout std_logic_vector(31 downto 0);\n"
              "\tstartin\t:\tin std_logic := '0';\n"
              "\tstartout\t:\tout std_logic;\n"
              "\tsysclk\t:\tin std_logic; \n"
              "\tvector_l_data\t:\tin std_logic_vector(63 downto 0) := (others => '0');\n"
              "\tvector_m_data\t:\tin std_logic_vector(63 downto 0) := (others => '0');\n"
              "\tvector_l_datar\t:\tin std_logic_vector(63 downto 0) := (others => '0');\n"
              "\tvector_m_datar\t:\tin std_logic_vector(63 downto 0) := (others => '0');\n"
              "\tvector_l_datai\t:\tin std_logic_vector(63 downto 0) := (others => '0');\n"
              "\tvector_m_datai\t:\tin std_logic_vector(63 downto 0) := (others => '0'));\n"
              "end mrvfp_matrix_vec_wrp;\n\n"
              "architecture rtl of mrvfp_matrix_vec_wrp is\n"
              "component vec_core\n"
              "port (\n"
              "\tsysclk : in std_logic;\n\treset : in std_logic;\n\tenable : in std_logic;\n\tstartin : in std_logic;\n"
              "\tL000 : in std_logic_vector (32 downto 1);\n"
              "\tL001 : in std_logic_vector (32 downto 1);\n"
              "\tM000 : in std_logic_vector (32 downto 1);\n"
              "\tM001 : in std_logic_vector (32 downto 1);\n"
              "\t\n"
              "\tstartout : out std_logic;\n"
              "\tresult : out std_logic_vector (32 downto 1));\n"
              "end component;\n\nbegin\n\n"
              "\tvecwrp: vec_core\n"
              "\tport map (\n"
              "\t\tL000 => vector_l_data(31 downto 0),\n"
              "\t\tL001 => vector_l_data(63 downto 32),\n"
              "\t\tM000 => vector_m_data(31 downto 0),\n"
              "\t\tM001 => vector_m_data(63 downto 32),\n"
              "\t\tresult => result,\n"
              "\t\tenable => enable,\n\t\treset => reset,\n\t\tstartin => startin,\n"
              "\t\tstartout => startout,\n\t\tsysclk => sysclk);\n"
              "\tresultr <= \"" + z32 + "\";\n"
              "\tresulti <= \"" + z32 + "\";\n"
              "\nend rtl;\n\n");
    // Complex: operand 3 of the real halves of L is bits 127 down to 96.
    const std::string complex = KERNELS("COMPLEX", true, 4).vector_wrapper_text(true);
    // The core's component lists the real and imaginary half of each operand side by side, with
    // all of L ahead of M, whereas the program text declares the halves on separate lines.
    EXPECT_NE(complex.find("\tL003r : in std_logic_vector (32 downto 1);\n\tL003i : in std_logic_vector (32 downto 1);\n"
                           "\tM000r : in"),
              std::string::npos);
    EXPECT_NE(complex.find("\t\tL003r => vector_l_datar(127 downto 96),\n\t\tL003i => vector_l_datai(127 downto 96),\n"),
              std::string::npos);
    EXPECT_NE(complex.find("\tresulti : out std_logic_vector (32 downto 1));\n"), std::string::npos);
    EXPECT_NE(complex.find("\tresult <= \"" + z32 + "\";\n\nend rtl;"), std::string::npos);
    const std::string verilog = KERNELS("COMPLEX", true, 4).vector_wrapper_text(false);
    EXPECT_NE(verilog.find("\t\t.M003i(vector_m_datai[127:96]),\n\t\t.resultr(resultr),\n\t\t.resulti(resulti),\n"),
              std::string::npos);
    // The size counts one half only: four operands of 32 bits are 128, because real and imaginary
    // parts arrive on separate ports.
    EXPECT_NE(verilog.find("\tparameter\tvector_size = 128;\n"), std::string::npos);
}

// A design that instantiates both wrapper elements as the top netlist does.
class WRAPPER_USER : public NBL_GENERATOR {
public:
    WRAPPER_USER()
        : NBL_GENERATOR(nullptr, "wrapper_user", nullptr, 0), DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
          sysclk(this, "sysclk"), data(this, "data", 64), sum(this, "sum", 32), product(this, "product", 32)
    {
        DEVICE_FAMILY.set_as_inherit_only();
    }
    // Creates the two elements, sets their widths and connects them, and only then writes the
    // netlist, so dump_hdl comes last. The adder's operands stay unconnected, since the test looks
    // at the instances and not at computed values.
    void rtl_body(std::ostream &out) override
    {
        TZL_MRVFP_MATRIX_ADD6_WRP *adder = new TZL_MRVFP_MATRIX_ADD6_WRP(this, "adder", 0);
        adder->WIDTH_EXP = 8;
        adder->WIDTH_MAN = 23;
        adder->sysclk = sysclk;
        sum = adder->result;
        TZL_MRVFP_MATRIX_VEC_WRP *vec = new TZL_MRVFP_MATRIX_VEC_WRP(this, "vec", 0);
        vec->WIDTH_EXP = 8;
        vec->WIDTH_MAN = 23;
        // 64 bits are two single precision operands. This has to agree with the width of data and
        // with the vector size of 2 used for the wrapper text in the test below.
        vec->VECTOR_SIZE = 64;
        vec->sysclk = sysclk;
        vec->vector_l_data = data;
        product = vec->result;
        dump_hdl(out);
    }
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT sysclk;
    NBL_PORT_INPUT data;
    NBL_PORT_OUTPUT sum;
    NBL_PORT_OUTPUT product;
};

TEST(MatrixMultWrappers, InstancesCarryTheWidthsInLowerCaseOnly)
{
    hdl_testing::ScratchDir dir;
    WRAPPER_USER user;
    const std::string text =
        generate_top(user, dir, "user.v", "DEVICE_FAMILY=Korvel V", {"sysclk", "data", "sum", "product"});
    ASSERT_NE(text.find("VALID FILE"), std::string::npos) << text;
    EXPECT_NE(text.find("mrvfp_matrix_add6_wrp "), std::string::npos) << text;
    // The punctuation is part of the check: a comma shows that another parameter follows and the
    // semicolon after width_man that it closes the list.
    EXPECT_NE(text.find("mrvfp_matrix_add6_wrp1.width_exp = 8,"), std::string::npos) << text;
    EXPECT_NE(text.find("mrvfp_matrix_vec_wrp2.width_man = 23;"), std::string::npos) << text;
    EXPECT_NE(text.find("mrvfp_matrix_vec_wrp2.vector_size = 64,"), std::string::npos) << text;
    // The wrapper modules declare only their widths and, for the dot product, vector_size. An
    // override of any other name would refer to a parameter that does not exist in the module.
    EXPECT_EQ(text.find("lpm_type"), std::string::npos) << text;
    EXPECT_EQ(text.find("device_family"), std::string::npos) << text;
    EXPECT_EQ(text.find("Korvel V\")"), std::string::npos) << text;
    // Verilog names are case sensitive, so an upper case override would not reach the lower case
    // parameter of the wrapper.
    EXPECT_EQ(text.find("WIDTH_EXP"), std::string::npos) << text;
    // The wrapper texts complete the design in Icarus.
    KERNELS kernels("NORMAL", true, 2);
    const std::string core = "module add6_core (input sysclk, reset, enable, startin, input [32:1] one, two, three, "
                             "four, five, six, output startout, output [32:1] result);\nendmodule\n"
                             "module vec_core (input sysclk, reset, enable, startin, input [32:1] L000, L001, M000, "
                             "M001, output startout, output [32:1] result);\nendmodule\n";
    const std::vector<std::string> files = {dir.write("cores.v", core),
                                            dir.write("add6.v", kernels.add6_wrapper_text(false)),
                                            dir.write("vec.v", kernels.vector_wrapper_text(false)), dir.file("user.v")};
    hdl_testing::ToolResult icarus = hdl_testing::run_icarus(files, "user", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(icarus);
    EXPECT_TRUE(icarus.ok) << icarus.output;
}

TEST(MatrixMultWrappers, ElementsCopyAsTheirOwnClassWithDefaults)
{
    TZL_MRVFP_MATRIX_VEC_WRP vec;
    // The default of 256 bits has room for eight operands of 32 bits.
    EXPECT_EQ(vec.VECTOR_SIZE.get_value(false), 256);
    EXPECT_TRUE(vec.is_primitive());
}

}  // namespace
