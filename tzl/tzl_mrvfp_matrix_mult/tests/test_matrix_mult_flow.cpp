// The whole matrix multiplier generated with the real datapath compiler
// and simulated in Icarus with the primitive models: two matrix pairs
// loaded into alternate banks, every element of both products against the
// exact product within the rounding bound of the datapath, and the control
// outputs on every clock against the sequencer's cycle model. One design
// is also generated in VHDL and run in GHDL on the same inputs; one also
// has the selbus path, given outside vectors after its products.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_compiler.h"
#include "generator_testing.h"
#include "hdl_testing.h"
#include "primitive_models.h"
#include "sequencer_model.h"
#include "tzl_mrvfp_matrix_mult.h"

namespace {

using MatrixMultFlow = CompilerDirectory;

// The multiplier with the latencies that its kernels' compilations reported.
class LATENCIES : public TZL_MRVFP_MATRIX_MULT {
public:
    // Both latencies belong to the generated kernels, so read them only after generate_top has run
    // on this object. The test requires them to be positive before it builds the cycle model from
    // them.
    int top() const { return m_vector_latency; }
    int bottom() const { return m_add6_latency; }
};

// The word of x in single (32 bits) or double (64 bits) precision.
std::uint64_t bits_of(double x, int w)
{
    // The bytes are copied, not cast through a pointer, so the bit pattern arrives unchanged and
    // without an aliasing violation. For example 1.0 gives 3ff0000000000000 at 64 bits and
    // 3f800000 at 32, where the upper half of the result is zero.
    if (w == 64) {
        std::uint64_t u;
        std::memcpy(&u, &x, 8);
        return u;
    }
    const float f = static_cast<float>(x);
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Inverse of bits_of. At 32 bits only the low half of u counts, and widening the float to double
// loses nothing, so a comparison sees exactly what the hardware put out.
double value_of(std::uint64_t u, int w)
{
    if (w == 64) {
        double d;
        std::memcpy(&d, &u, 8);
        return d;
    }
    float f;
    const std::uint32_t v = static_cast<std::uint32_t>(u);
    std::memcpy(&f, &v, 4);
    return f;
}

// One generated design and how it is exercised. columnsaa must be a multiple of vectorsize,
// because the test divides them to get the segments of an AA row. In a complex design vectorsize
// counts complex elements, each of which brings two real products to a sum.
struct FlowCase {
    const char *name;
    bool dbl;
    bool complex;
    int rows, columnsaa, columnsbb, blocks, vectorsize;
    const char *family;
    bool stalls;  // enable low on about one clock in five
    bool vhdl;    // also generated in VHDL and run in GHDL
    bool selbus;  // with the selbus path, given outside vectors at the end
};

// What a bench printed: one line per clock, the words that left (on
// enabled clocks with outvalid) and the words shown on stalled ones.
struct Trace {
    struct Clock {
        bool reset, enable, calcmatrix, ready, outvalid, done;
        // Used to compare the Verilog and VHDL runs clock by clock, control inputs included, so a
        // bench that drove its inputs differently would show up here too.
        bool operator==(const Clock &o) const
        {
            return reset == o.reset && enable == o.enable && calcmatrix == o.calcmatrix && ready == o.ready &&
                   outvalid == o.outvalid && done == o.done;
        }
    };
    std::vector<Clock> clocks;
    // First is the real part and second the imaginary one. A real design prints outdata twice, so
    // there both halves are equal.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> words;
    std::vector<long> cycles;  // the clock of each word
    // Keyed by clock number. These words were shown but not taken, so they stay out of words and
    // are checked against the word that is finally taken.
    std::map<long, std::pair<std::uint64_t, std::uint64_t>> stalled;
    bool numbered = true;      // clock lines numbered 0, 1, 2, ...

    explicit Trace(const std::string &output)
    {
        std::istringstream out(output);
        std::string line;
        while (std::getline(out, line)) {
            // Drops the four-character tag. The min guards lines shorter than that, since substr
            // throws when its start lies past the end. A line with neither tag, such as a
            // simulator message, is skipped.
            std::istringstream fields(line.substr(std::min<size_t>(4, line.size())));
            // A line such as "OUT 57 1 3f800000 3f800000" is clock 57, enabled, then the two words
            // in hex. The enable flag decides whether the word counts as taken or as held.
            if (line.rfind("OUT ", 0) == 0) {
                std::string cycle, first, second;
                int enabled;
                fields >> cycle >> enabled >> first >> second;
                const std::pair<std::uint64_t, std::uint64_t> word = {std::stoull(first, nullptr, 16),
                                                                      std::stoull(second, nullptr, 16)};
                if (enabled) {
                    words.push_back(word);
                    cycles.push_back(std::stol(cycle));
                } else {
                    stalled[std::stol(cycle)] = word;
                }
            } else if (line.rfind("CLK ", 0) == 0) {
                long cycle;
                int bit[6];
                fields >> cycle >> bit[0] >> bit[1] >> bit[2] >> bit[3] >> bit[4] >> bit[5];
                // The number must equal the count of lines read so far. While that holds, a clock
                // number is also an index into clocks, which the comparisons with the model rely
                // on.
                numbered = numbered && cycle == static_cast<long>(clocks.size());
                clocks.push_back({bit[0] != 0, bit[1] != 0, bit[2] != 0, bit[3] != 0, bit[4] != 0, bit[5] != 0});
            }
        }
    }
};

// The bench, in Verilog or VHDL: loads AA and BB of the first pair,
// starts the product, loads the second pair meanwhile, starts the second
// product when ready, and prints the output words on every clock with
// outvalid, with enable. Every input is held until an enabled clock takes it;
// `enables` gives enable clock by clock, repeated. On every rising edge
// the bench also prints the control inputs and outputs as they stand
// before the edge. Complex matrices hold the real parts of all elements,
// then the imaginary parts. With the selbus path (Verilog only) the bench
// ends by handing the dot-product core the outside vectors `outside` (the
// left vector, then the right one) and prints its result.
std::string flow_bench(const FlowCase &k, const std::vector<std::vector<double>> &aa,
                       const std::vector<std::vector<double>> &bb, const std::string &enables, bool vhdl,
                       const std::vector<double> &outside = {})
{
    const int w = k.dbl ? 64 : 32;
    const std::string range = "[" + std::to_string(w - 1) + ":0] ";
    const std::string vector = "std_logic_vector(" + std::to_string(w - 1) + " downto 0)";
    // A real design repeats its single output, so an OUT line has two words in either kind of
    // design and Trace needs only one format.
    const std::string data = k.complex ? "outdatareal, outdataimag" : "outdata, outdata";
    const std::string patterns = std::to_string(enables.size());
    std::ostringstream v;
    if (vhdl) {
        // hex takes the vector four bits at a time from the low end and fills the string from its
        // last character backwards, so the highest digit comes first. bit_of and hex count only
        // '1' as set; any other std_logic value prints as 0.
        v << "library ieee;\nuse ieee.std_logic_1164.all;\nuse std.textio.all;\n\nentity top is\nend top;\n\n"
          << "architecture bench of top is\n"
          << "  signal sysclk, calcmatrix, loadaa, loadbb : std_logic := '0';\n"
          << "  signal enable, reset : std_logic := '1';\n"
          << "  signal loaddata, loaddatareal, loaddataimag : " << vector << " := (others => '0');\n"
          << "  signal outdata, outdatareal, outdataimag : " << vector << ";\n"
          << "  signal outvalid, ready, done : std_logic;\n  signal cycle : natural := 0;\n"
          << "  signal finished : boolean := false;\n"
          << "  constant enables : std_logic_vector(0 to " << enables.size() - 1 << ") := \"" << enables << "\";\n"
          << "  function bit_of(b : std_logic) return string is\n  begin\n"
          << "    if b = '1' then return \" 1\"; end if;\n    return \" 0\";\n  end function;\n"
          << "  function hex(x : std_logic_vector) return string is\n"
          << "    constant digits : string(1 to 16) := \"0123456789abcdef\";\n"
          << "    variable text : string(1 to x'length / 4);\n    variable d : natural;\n  begin\n"
          << "    for n in 0 to x'length / 4 - 1 loop\n      d := 0;\n      for b in 3 downto 0 loop\n"
          << "        d := 2 * d;\n        if x(x'low + 4 * n + b) = '1' then d := d + 1; end if;\n      end loop;\n"
          << "      text(x'length / 4 - n) := digits(d + 1);\n    end loop;\n    return text;\n  end function;\n"
          << "begin\n  dut : entity work.mm port map (sysclk => sysclk, enable => enable, reset => reset,"
          << " calcmatrix => calcmatrix, loadaa => loadaa, loadbb => loadbb,";
        if (k.complex)
            v << " loaddatareal => loaddatareal, loaddataimag => loaddataimag, outdatareal => outdatareal,"
                 " outdataimag => outdataimag,";
        else
            v << " loaddata => loaddata, outdata => outdata,";
        // The clock toggles every 5 ns until finished is set; then the process waits forever and
        // the simulation runs out of events. The signal cycle keeps its old value until the
        // monitor suspends, so the CLK and OUT lines of one edge carry the same number. enable
        // changes on falling edges, so it is stable at the rising edge where take tests it.
        v << " outvalid => outvalid, ready => ready, done => done);\n"
          << "  clock : process\n  begin\n    loop\n      wait for 5 ns;\n      exit when finished;\n"
          << "      sysclk <= not sysclk;\n    end loop;\n    wait;\n  end process;\n"
          << "  stall : process (sysclk)\n  begin\n"
          << "    if falling_edge(sysclk) then enable <= enables(cycle mod " << patterns << "); end if;\n"
          << "  end process;\n"
          << "  monitor : process (sysclk)\n    variable l : line;\n  begin\n    if rising_edge(sysclk) then\n"
          << "      cycle <= cycle + 1;\n"
          << "      write(l, \"CLK \" & integer'image(cycle) & bit_of(reset) & bit_of(enable) & bit_of(calcmatrix)"
          << " & bit_of(ready) & bit_of(outvalid) & bit_of(done));\n      writeline(output, l);\n"
          << "      if outvalid = '1' then\n"
          << "        write(l, \"OUT \" & integer'image(cycle) & bit_of(enable) & \" \" & hex("
          << (k.complex ? "outdatareal" : "outdata")
          << ") & \" \" & hex(" << (k.complex ? "outdataimag" : "outdata") << "));\n"
          << "        writeline(output, l);\n      end if;\n    end if;\n  end process;\n"
          << "  stimulus : process\n"
          << "    -- Waits for the enabled clock that takes the inputs set now.\n"
          << "    procedure take is\n    begin\n      wait until rising_edge(sysclk);\n"
          << "      while enable = '0' loop wait until rising_edge(sysclk); end loop;\n    end procedure;\n"
          << "  begin\n    wait until falling_edge(sysclk); wait until falling_edge(sysclk); reset <= '0';\n";
    } else {
        // 5000 ps per half period matches the 5 ns of the VHDL bench, and both release reset on
        // the second falling edge, so the two runs can be compared by clock number. enables is
        // declared with index 0 on the left, which makes the first character of the string the
        // pattern for cycle 0.
        v << "`timescale 1 ps / 1 ps\nmodule top;\n"
          << "  reg sysclk = 1'b0, enable = 1'b1, reset = 1'b1, calcmatrix = 1'b0, loadaa = 1'b0, loadbb = 1'b0;\n"
          << "  reg " << range << "loaddata = 0, loaddatareal = 0, loaddataimag = 0;\n"
          << "  wire " << range << "outdata, outdatareal, outdataimag;\n  wire outvalid, ready, done;\n"
          << "  reg [0:" << enables.size() - 1 << "] enables = " << patterns << "'b" << enables << ";\n"
          << "  mm dut(.sysclk(sysclk), .enable(enable), .reset(reset), .calcmatrix(calcmatrix), .loadaa(loadaa),"
          << " .loadbb(loadbb),";
        if (k.complex)
            v << " .loaddatareal(loaddatareal), .loaddataimag(loaddataimag), .outdatareal(outdatareal),"
                 " .outdataimag(outdataimag),";
        else
            v << " .loaddata(loaddata), .outdata(outdata),";
        // These pins exist on mm only if the port list given to generate_top names them, so the
        // same flag has to steer both places.
        if (k.selbus)
            v << " .selbus(selbus), .vector_l_data(vector_l_data), .vector_m_data(vector_m_data), .result(result),";
        // cycle is updated with a nonblocking assignment, so both $display calls print the number
        // of the clock now ending. take returns only after a rising edge with enable high, so
        // inputs set before it are held through any stalled clocks.
        v << " .outvalid(outvalid), .ready(ready), .done(done));\n"
          << "  reg selbus = 1'b0;\n  reg [" << k.vectorsize * w - 1 << ":0] vector_l_data = 0, vector_m_data = 0;\n"
          << "  wire " << range << "result;\n"
          << "  always #5000 sysclk = ~sysclk;\n  integer cycle = 0;\n"
          << "  always @(negedge sysclk) enable <= enables[cycle % " << patterns << "];\n"
          << "  always @(posedge sysclk) begin\n    cycle <= cycle + 1;\n"
          << "    $display(\"CLK %0d %b %b %b %b %b %b\", cycle, reset, enable, calcmatrix, ready, outvalid, done);\n"
          << "    if (outvalid) $display(\"OUT %0d %b %h %h\", cycle, enable, " << data << ");\n  end\n"
          << "  // Waits for the enabled clock that takes the inputs set now.\n"
          << "  task take;\n    begin @(posedge sysclk); while (!enable) @(posedge sysclk); end\n  endtask\n"
          << "  initial begin\n    @(negedge sysclk); @(negedge sysclk); reset = 1'b0;\n";
    }
    // From here one sequence of steps serves both languages and only the spelling differs. Both
    // runs therefore apply the same inputs in the same order.
    const char *set = vhdl ? " <= " : " = ";
    const std::string falling = vhdl ? "wait until falling_edge(sysclk);" : "@(negedge sysclk);";
    auto bit = [&](int b) { return vhdl ? (b ? "'1'" : "'0'") : (b ? "1'b1" : "1'b0"); };
    // A sized literal: 1.0 in single becomes 32'h3f800000 or x"3f800000". The zero padding matters
    // in VHDL, where the number of digits sets the width of the literal.
    auto word = [&](double x) {
        std::ostringstream text;
        text << std::hex << std::setfill('0') << std::setw(w / 4) << bits_of(x, w);
        return (vhdl ? "x\"" + text.str() + "\"" : std::to_string(w) + "'h" + text.str());
    };
    // Writes one element per enabled clock, in storage order. The strobe stays high between
    // elements and falls on the falling edge after the last take, before another rising edge could
    // load an extra element.
    auto load = [&](const char *strobe, const std::vector<double> &m) {
        // A complex matrix holds twice as many numbers as elements, so n is the element count and
        // m[n + i] is the imaginary part that goes with m[i].
        const size_t n = k.complex ? m.size() / 2 : m.size();
        for (size_t i = 0; i < n; ++i) {
            v << "    " << falling << " " << strobe << set << bit(1) << "; ";
            if (k.complex)
                v << "loaddatareal" << set << word(m[i]) << "; loaddataimag" << set << word(m[n + i]) << ";";
            else
                v << "loaddata" << set << word(m[i]) << ";";
            v << " take;\n";
        }
        v << "    " << falling << " " << strobe << set << bit(0) << ";\n";
    };
    // Polls ready on falling edges, midway between the edges that change it, then holds calcmatrix
    // for exactly one enabled clock. A second enabled clock with calcmatrix high could ask for
    // another product.
    auto start = [&]() {
        v << (vhdl ? "    while ready = '0' loop " + falling + " end loop;\n"
                   : "    while (!ready) " + falling + "\n")
          << "    calcmatrix" << set << bit(1) << "; take; " << falling << " calcmatrix" << set << bit(0) << ";\n";
    };
    // The order matters: a product starts only when both of its matrices are loaded, and the
    // second pair is loaded after the first start, while the first product may still be running.
    // The second start then waits for ready.
    load("loadaa", aa[0]);
    load("loadbb", bb[0]);
    start();
    load("loadaa", aa[1]);
    load("loadbb", bb[1]);
    start();
    // The number of AA segments, 4 for a 2 x 16 matrix with vectors of 8. With three BB columns
    // the wait is 4 * 4 * (8 + 3) + 600 = 776 clocks, doubled to 1552 with stalls, which more than
    // covers the roughly one clock in five that is lost. Too short a wait would cut off the last
    // words.
    const int passes = k.rows * k.columnsaa / k.vectorsize;
    const int tail = (k.stalls ? 2 : 1) * (4 * passes * (k.vectorsize + k.columnsbb) + 600);
    if (vhdl)
        v << "    for n in 1 to " << tail << " loop " << falling << " end loop;\n"
          << "    finished <= true;\n    wait;\n  end process;\nend bench;\n";
    else {
        // Unlike the VHDL bench, which ends by stopping its clock, this one goes on to the
        // optional selbus step and then calls $finish.
        v << "    repeat (" << tail << ") " << falling << "\n";
        if (k.selbus) {
            v << "    selbus = 1'b1;";
            for (int side = 0; side < 2; ++side) {
                v << (side ? " vector_m_data" : " vector_l_data") << " = {";
                // A Verilog concatenation puts its first item in the highest bits, so counting e
                // down leaves element 0 in the lowest w bits. Side 0 reads the first half of
                // outside and side 1 the second.
                for (int e = k.vectorsize - 1; e >= 0; --e)
                    v << word(outside[static_cast<size_t>(side * k.vectorsize + e)]) << (e ? ", " : "};");
            }
            // The vectors and selbus stay unchanged for 200 clocks so that the result can pass
            // through the pipeline before it is printed once, on a line that Trace ignores and the
            // test searches for.
            v << "\n    repeat (200) " << falling << "\n    $display(\"RES %h\", result);\n";
        }
        v << "    $finish;\n  end\nendmodule\n";
    }
    return v.str();
}

class MatrixMultFlowCases : public MatrixMultFlow, public ::testing::WithParamInterface<FlowCase> {};

// Each generation in its own scratch directory; only the compiled cores,
// the wrappers and the core library file stay beside the netlist.
TEST_P(MatrixMultFlowCases, ProductsOfTwoPairsAgainstTheExactReference)
{
    use_real_compiler();
    const FlowCase k = GetParam();
    const int w = k.dbl ? 64 : 32;
    LATENCIES gen;
    auto num = [](int x) { return std::to_string(x); };
    const std::string params = std::string(k.dbl ? "WIDTH_EXP=11,WIDTH_MAN=52" : "WIDTH_EXP=8,WIDTH_MAN=23") +
                               ",COLUMNSAA=" + num(k.columnsaa) + ",ROWSAA=" + num(k.rows) +
                               ",COLUMNSBB=" + num(k.columnsbb) + ",BLOCKS=" + num(k.blocks) +
                               ",VECTORSIZE=" + num(k.vectorsize) + ",DEVICE_FAMILY=" + k.family;
    // The port list chooses the kind of design: separate real and imaginary data ports for a
    // complex multiplier, a single pair otherwise. Control ports are common to both.
    std::vector<std::string> ports = {"sysclk", "enable",   "reset", "calcmatrix", "loadaa",
                                      "loadbb", "outvalid", "ready", "done"};
    for (const char *port : k.complex ? std::vector<const char *>{"loaddatareal", "loaddataimag", "outdatareal",
                                                                  "outdataimag"}
                                      : std::vector<const char *>{"loaddata", "outdata"})
        ports.push_back(port);
    if (k.selbus)
        ports.insert(ports.end(), {"selbus", "vector_l_data", "vector_m_data", "result"});
    const std::string text = generate_top(gen, m_dir, "mm.v", params, ports);
    ASSERT_TRUE(messages_of(gen).empty()) << messages_of(gen)[0];
    ASSERT_NE(text.find("VALID FILE"), std::string::npos);
    EXPECT_TRUE(files_with(m_dir.path(), ".c").empty());
    EXPECT_TRUE(files_with(m_dir.path(), ".out").empty());

    // Fixed seeds make a failure repeatable. The matrices are drawn before the outside vectors, so
    // the selbus option does not alter the matrix values.
    std::mt19937_64 rng(9);
    std::uniform_real_distribution<double> mag(0.5, 2.0);
    // Magnitudes lie between 0.5 * 2^-4 = 1/32 and 2 * 2^4 = 32 with random sign, which varies the
    // exponents and lets terms cancel. In single precision the value is rounded to float first, so
    // the reference multiplies the very operands the hardware receives and no input rounding has
    // to enter the bound.
    auto element = [&]() {
        const double x = (rng() & 1 ? -1.0 : 1.0) * mag(rng) * std::ldexp(1.0, int(rng() % 9) - 4);
        return k.dbl ? x : static_cast<double>(static_cast<float>(x));
    };
    std::vector<std::vector<double>> aa(2), bb(2);
    for (int pair = 0; pair < 2; ++pair) {
        const int parts = k.complex ? 2 : 1;
        // Elements are stored row by row. For a complex matrix a second block of the same size
        // follows with the imaginary parts.
        for (int n = 0; n < parts * k.rows * k.columnsaa; ++n)
            aa[pair].push_back(element());
        for (int n = 0; n < parts * k.columnsaa * k.columnsbb; ++n)
            bb[pair].push_back(element());
    }
    // The bench indexes the pattern modulo its length, so a single 1 keeps enable high throughout.
    std::string enables = "1";
    if (k.stalls) {
        // A generator of its own, so that turning stalls on leaves the matrix elements unchanged.
        // The 997 clocks repeat when the run is longer.
        std::mt19937 stall(5);
        enables.clear();
        for (int n = 0; n < 997; ++n)
            enables += stall() % 5 ? '1' : '0';
    }
    std::vector<double> outside;
    for (int n = 0; k.selbus && n < 2 * k.vectorsize; ++n)
        outside.push_back(element());
    // Keep the bench as the second entry: the lint step removes it by position.
    std::vector<std::string> files = {m_dir.file("mm.v"),
                                      m_dir.write("bench.v", flow_bench(k, aa, bb, enables, false, outside))};
    // Collects the cores and wrappers. The netlist and the bench are already in the list, and
    // naming them twice would define their modules twice.
    for (const std::string &f : files_with(m_dir.path(), ".v"))
        if (f.find("bench.v") == std::string::npos && f.find("/mm.v") == std::string::npos)
            files.push_back(f);
    for (const std::string &f : primitive_models::verilog_files())
        files.push_back(f);
    const hdl_testing::ToolResult run = hdl_testing::run_icarus(files, "top", m_dir.path());
    HDL_TESTING_SKIP_IF_MISSING(run);
    ASSERT_TRUE(run.ok) << run.output;

    std::vector<std::string> design = files;
    design.erase(design.begin() + 1);  // the bench
    hdl_testing::LintOptions lint;
    lint.top = "mm";
    const hdl_testing::LintResult linted = hdl_testing::lint_verilog(design, lint, m_dir.path());
    EXPECT_TRUE(linted.missing_tool.empty() && linted.ok) << linted.output;
    for (const std::string &f : files_with(m_dir.path(), ""))
        EXPECT_TRUE(f.find(".c.out") == std::string::npos && f.compare(f.size() - 2, 2, ".c") != 0) << f;
    const Trace trace(run.output);
    ASSERT_TRUE(trace.numbered);
    const std::vector<Trace::Clock> &clocks = trace.clocks;
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> &words = trace.words;
    const std::vector<long> &cycles = trace.cycles;
    // One word for each element of each product, for example 2 * 2 * 3 = 12 words for two 2 x 3
    // products. Later steps index words by position, so a wrong count has to stop the test here.
    ASSERT_EQ(words.size(), static_cast<size_t>(2 * k.rows * k.columnsbb)) << run.output;

    // Timing: ready, outvalid and done on every clock against the
    // sequencer's cycle model, driven by the inputs the bench applied and
    // the latencies of the compiled kernels (widths wide enough never to
    // wrap); the words leave on the clocks the model gives for outvalid.
    ASSERT_GT(gen.top(), 0);
    ASSERT_GT(gen.bottom(), 0);
    const sequencer_model::CtlCase timing{"flow", k.complex ? "COMPLEX" : "NORMAL", k.rows, k.columnsaa,
                                          k.columnsbb, k.blocks, k.vectorsize, 16, 16, 16, 16, gen.top(),
                                          gen.bottom(), k.stalls};
    sequencer_model::SequencerModel model(timing);
    std::vector<long> predicted;
    int mismatches = 0;
    // Outputs are compared before the model is clocked, because the bench prints them as they
    // stand before the edge. Stalled clocks are compared as well but do not advance the model, so
    // the outputs must hold. The loop gives up after five mismatches, since one slip tends to
    // repeat on the clocks that follow.
    for (size_t c = 0; c < clocks.size() && mismatches < 5; ++c) {
        const Trace::Clock &at = clocks[c];
        // Reset replaces the model with a fresh one before the comparison, so the outputs during
        // reset are checked against its starting state.
        if (at.reset)
            model = sequencer_model::SequencerModel(timing);
        const bool ok = at.ready == model.ready() && at.outvalid == model.outvalid() && at.done == model.done();
        EXPECT_TRUE(ok) << "clock " << c << ": ready " << at.ready << " outvalid " << at.outvalid << " done "
                        << at.done << ", the model " << model.ready() << " " << model.outvalid() << " "
                        << model.done();
        mismatches += ok ? 0 : 1;
        if (!at.reset && at.enable) {
            // Recorded under the same condition as Trace's words, enabled with outvalid, so the
            // two lists of clocks can be compared directly.
            if (model.outvalid())
                predicted.push_back(static_cast<long>(c));
            model.clock(at.calcmatrix);
        }
    }
    EXPECT_EQ(cycles, predicted);
    // done repeats ready LT + LB + 5 enabled clocks later.
    std::vector<size_t> enabled;
    for (size_t c = 0; c < clocks.size(); ++c)
        if (!clocks[c].reset && clocks[c].enable)
            enabled.push_back(c);
    // Latencies of 20 and 9, for example, would give 20 + 9 + 5 = 34. The delay counts positions
    // in enabled, not clock numbers, because stalled clocks do not move the pipeline.
    const size_t delay = static_cast<size_t>(gen.top() + gen.bottom() + 5);
    ASSERT_GT(enabled.size(), delay);
    for (size_t i = 0; i < enabled.size(); ++i) {
        // The first delay clocks have no earlier ready to repeat, so done must be low there.
        // Testing i first also keeps the unsigned i - delay from wrapping.
        const bool expected = i >= delay && clocks[enabled[i - delay]].ready;
        if (clocks[enabled[i]].done != expected) {
            ADD_FAILURE() << "done on clock " << enabled[i];
            break;
        }
    }
    if (k.stalls) {
        // Integer form of fewer than 90 percent enabled, against about 80 expected. It shows that
        // the pattern really reached the design.
        EXPECT_LT(enabled.size() * 10, clocks.size() * 9) << "the bench stalled on too few clocks";
        // A stalled clock holds the word: the next enabled clock with
        // outvalid takes the same one.
        EXPECT_FALSE(trace.stalled.empty());
        for (const auto &held : trace.stalled) {
            // cycles is ascending, so this finds the first word taken after the stall, and its
            // position there is also its position in words. Several stalled clocks in a row lead
            // to the same word.
            const auto next = std::lower_bound(cycles.begin(), cycles.end(), held.first);
            ASSERT_NE(next, cycles.end()) << "clock " << held.first;
            EXPECT_EQ(held.second, words[static_cast<size_t>(next - cycles.begin())]) << "clock " << held.first;
        }
    }
    // Segments that are added up for one element, for example 48 / 8 = 6.
    const int s = k.columnsaa / k.vectorsize;
    const int products = k.complex ? 2 * k.vectorsize : k.vectorsize;  // per segment
    // For a value near 1, 2^-24 is half a unit in the last place of a single and 2^-52 a whole
    // unit of a double. t is 16 times smaller than u in both precisions.
    const double u = std::ldexp(1.0, k.dbl ? -52 : -24), t = std::ldexp(1.0, k.dbl ? -56 : -28);
    // Runs on across both pairs, so the words must leave in the order pair, row, column.
    size_t next = 0;
    for (int pair = 0; pair < 2; ++pair) {
        const std::vector<double> &a = aa[pair], &b = bb[pair];
        const size_t na = static_cast<size_t>(k.rows * k.columnsaa), nb = static_cast<size_t>(k.columnsaa * k.columnsbb);
        for (int i = 0; i < k.rows; ++i) {
            for (int j = 0; j < k.columnsbb; ++j) {
                // Real and imaginary part with the sums of their products' magnitudes.
                long double re = 0, im = 0, re_scale = 0, im_scale = 0;
                for (int c = 0; c < k.columnsaa; ++c) {
                    // Both matrices are stored by rows. In a 2 x 16 by 16 x 3 product, element (1,
                    // 2) at c = 3 uses AA index 1 * 16 + 3 = 19 and BB index 3 * 3 + 2 = 11.
                    const size_t ia = static_cast<size_t>(i * k.columnsaa + c);
                    const size_t ib = static_cast<size_t>(c * k.columnsbb + j);
                    const long double ar = a[ia], br = b[ib];
                    // Imaginary parts start after na or nb real ones. A real design has no such
                    // block, so the condition also prevents a read past the end of the vector.
                    const long double ai = k.complex ? a[na + ia] : 0, bi = k.complex ? b[nb + ib] : 0;
                    re += ar * br - ai * bi;
                    im += ar * bi + ai * br;
                    // The error grows with the size of the terms, not with the size of their sum.
                    // When terms cancel, the sum may be close to zero while the rounding error is
                    // not, so a bound relative to re would be too tight.
                    re_scale += std::fabs(ar * br) + std::fabs(ai * bi);
                    im_scale += std::fabs(ar * bi) + std::fabs(ai * br);
                }
                const std::pair<std::uint64_t, std::uint64_t> word = words[next++];
                // With 2 segments of 8 products in single precision this is 3 * 2^-24 + 10 * 2^-28
                // = 58 * 2^-28, about 2.2e-7 of the summed magnitudes.
                const double factor = (s + 1) * u + (products + s) * t;
                EXPECT_LE(std::fabs(value_of(word.first, w) - static_cast<double>(re)),
                          factor * static_cast<double>(re_scale))
                    << "pair " << pair << " element (" << i << ", " << j << "): " << value_of(word.first, w)
                    << " against " << static_cast<double>(re);
                if (k.complex) {
                    EXPECT_LE(std::fabs(value_of(word.second, w) - static_cast<double>(im)),
                              factor * static_cast<double>(im_scale))
                        << "pair " << pair << " element (" << i << ", " << j << ") imaginary";
                }
            }
        }
    }
    if (k.selbus) {
        // selbus hands the outside vectors to the dot-product core, whose
        // result leaves through the result port: one segment's rounding.
        const size_t at = run.output.find("RES ");
        ASSERT_NE(at, std::string::npos) << run.output;
        long double sum = 0, scale = 0;
        for (size_t e = 0; e < static_cast<size_t>(k.vectorsize); ++e) {
            // The two halves of outside are the left and right vectors, paired element by element
            // as the bench packed them.
            const long double product = static_cast<long double>(outside[e]) * outside[e + outside.size() / 2];
            sum += product;
            scale += std::fabs(product);
        }
        // Takes exactly w / 4 hex digits after the tag, 8 for single precision, so that no
        // simulator output after them is read.
        const double result = value_of(std::stoull(run.output.substr(at + 4, w / 4), nullptr, 16), w);
        // A single segment has no further adder stage, so the bound needs one u and one t per
        // product: with 8 products in single precision, 24 * 2^-28 or about 8.9e-8.
        EXPECT_LE(std::fabs(result - static_cast<double>(sum)), (u + products * t) * static_cast<double>(scale))
            << result << " against " << static_cast<double>(sum);
    }

    if (!k.vhdl)
        return;
    // The same design in VHDL, run in GHDL on the same inputs: the same
    // words on the same clocks.
    LATENCIES vhdl_gen;
    ASSERT_NE(generate_top(vhdl_gen, m_dir, "mm.vhd", params, ports).find("VALID FILE"), std::string::npos);
    ASSERT_TRUE(messages_of(vhdl_gen).empty()) << messages_of(vhdl_gen)[0];
    // Unequal latencies would shift the output words, and the clock-by-clock comparison below
    // could not hold.
    EXPECT_EQ(vhdl_gen.top(), gen.top());
    EXPECT_EQ(vhdl_gen.bottom(), gen.bottom());
    // VHDL wants a unit analysed before the units that use it. The core therefore goes first, the
    // other generated files next, then the netlist and finally the bench that instantiates it.
    std::vector<std::string> vhdl_files = {m_dir.file("mrvfp_matrix_1st_core.vhd")};
    for (const std::string &f : files_with(m_dir.path(), ".vhd"))
        if (f != vhdl_files[0] && f.find("/mm.vhd") == std::string::npos)
            vhdl_files.push_back(f);
    vhdl_files.push_back(m_dir.file("mm.vhd"));
    vhdl_files.push_back(m_dir.write("bench.vhd", flow_bench(k, aa, bb, enables, true)));
    hdl_testing::Tools tools;
    // Lets GHDL accept the Synopsys arithmetic packages in library ieee.
    tools.ghdl_flags = {"-fsynopsys"};
    tools.vhdl_libraries = primitive_models::vhdl_libraries();
    tools.timeout_seconds = 600;
    const hdl_testing::ToolResult ghdl = hdl_testing::run_ghdl(vhdl_files, "top", m_dir.path(), tools);
    HDL_TESTING_SKIP_IF_MISSING(ghdl);
    ASSERT_TRUE(ghdl.ok) << ghdl.output;
    const Trace vhdl_trace(ghdl.output);
    EXPECT_TRUE(vhdl_trace.numbered);
    // Exact equality, with no tolerance: both languages describe the same arithmetic, so even the
    // rounding must agree. The words shown on stalled clocks are compared too.
    EXPECT_EQ(vhdl_trace.words, words);
    EXPECT_EQ(vhdl_trace.cycles, cycles);
    EXPECT_EQ(vhdl_trace.stalled, trace.stalled);
    // Equal lengths are required first because the loop indexes both traces with one counter.
    ASSERT_EQ(vhdl_trace.clocks.size(), clocks.size());
    for (size_t c = 0; c < clocks.size(); ++c)
        ASSERT_TRUE(vhdl_trace.clocks[c] == clocks[c]) << "clock " << c;
}

// The initialisers are positional and end in stalls, vhdl and selbus. No case sets both vhdl and
// selbus, since the VHDL bench does not connect the selbus ports. The names become part of the
// test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Generations, MatrixMultFlowCases,
    ::testing::Values(FlowCase{"normal_single_smallest_ratio", false, false, 2, 16, 3, 2, 8, "Korvel V", true, true,
                               false},
                      FlowCase{"normal_double", true, false, 2, 16, 2, 2, 8, "Korvel V", false, false, false},
                      FlowCase{"columns_equal_vector", false, false, 3, 8, 2, 2, 8, "Korvel III", false, false, true},
                      FlowCase{"six_segments", false, false, 2, 48, 2, 2, 8, "Korvel V", true, false, false},
                      FlowCase{"one_bb_column", false, false, 2, 16, 1, 2, 8, "Korvel III", false, false, false},
                      FlowCase{"ratio_three", false, false, 2, 24, 2, 2, 12, "Korvel V", false, false, false},
                      FlowCase{"complex_single", false, true, 3, 8, 2, 2, 4, "Korvel V", true, false, false},
                      // One AA row: one-bit counters meet the adders' one-bit vector ports in VHDL; the
                      // family in a written form with its part in parentheses.
                      FlowCase{"one_row_written_family", false, false, 1, 12, 2, 2, 12, "Korvel V (GS)", false, true,
                               false}),
    [](const ::testing::TestParamInfo<FlowCase> &info) { return std::string(info.param.name); });

// The selbus path hands outside vectors to the dot-product core and its
// result to the result port; without it the three ports leave the
// declaration, and a complex multiplier never builds it (the Verilog
// writer still lists ports that the user marked used).
TEST_F(MatrixMultFlow, SelbusPathOnlyWhenItsPortsAreUsed)
{
    const std::string params = "WIDTH_EXP=8,WIDTH_MAN=23,COLUMNSAA=16,ROWSAA=2,COLUMNSBB=2,BLOCKS=2,VECTORSIZE=8,"
                               "VEC_SIZE=256,DEVICE_FAMILY=Korvel V";
    // path tells whether the selbus logic is expected inside the module. This test inspects the
    // generated text only and simulates nothing.
    struct CASE {
        const char *name;
        std::vector<std::string> ports;
        bool path;
    } cases[] = {
        {"normal with selbus", {"sysclk", "loaddata", "outdata", "selbus", "vector_l_data", "vector_m_data", "result"},
         true},
        {"normal without", {"sysclk", "loaddata", "outdata"}, false},
        {"complex with selbus",
         {"sysclk", "loaddatareal", "loaddataimag", "outdatareal", "outdataimag", "selbus", "vector_l_data",
          "vector_m_data"},
         false},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.name);
        TZL_MRVFP_MATRIX_MULT gen;
        // The complex case appends its own dimensions to the shared parameters: vectors of 4 and 8
        // AA columns, still two segments per row.
        const std::string text = generate_top(gen, m_dir, "mm.v", params + (std::string(c.name) == "complex with selbus"
                                                                                 ? ",BLOCKS=2,VECTORSIZE=4,COLUMNSAA=8"
                                                                                 : ""),
                                              c.ports);
        ASSERT_TRUE(messages_of(gen).empty()) << messages_of(gen)[0];
        // The last match is taken so that text ahead of the top module cannot satisfy the searches
        // below. The two spaces belong to the text as written by the generator; without a match
        // substr throws and the test fails.
        const std::string module = text.substr(text.rfind("\nmodule  mm"));
        const std::string ports = module.substr(0, module.find(");"));
        // Limits the port check to the two real designs, told apart by their second port.
        if (c.ports.front() == "sysclk" && c.ports[1] == "loaddata") {
            EXPECT_EQ(ports.find("selbus") != std::string::npos, c.path) << ports;
            EXPECT_EQ(ports.find("vector_l_data") != std::string::npos, c.path) << ports;
            EXPECT_EQ(ports.find("vector_m_data") != std::string::npos, c.path) << ports;
        }
        // These signals show whether the path was built, whatever the port list says. All three
        // cases are checked, so the complex design must lack them even though its selbus ports
        // were requested.
        EXPECT_EQ(module.find("vldata") != std::string::npos, c.path);
        EXPECT_EQ(module.find("vmdata") != std::string::npos, c.path);
    }
}

}  // namespace
