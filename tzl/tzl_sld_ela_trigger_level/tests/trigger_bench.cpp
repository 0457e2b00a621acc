/*
 * Simulates a generated trigger module and compares it cycle by cycle with TRIGGER_MODEL. The
 * model is run first, in C++, and its stimulus and expected values are written to text files; a
 * Verilog bench built as a string then loads them, drives the module and prints PASS or FAIL. The
 * simulation has two data phases, one after a reset of the setup chain and one after new settings
 * are shifted in, with the chain's serial output checked in between. All random values come from
 * the caller's generator, so the order of the draws decides what a seed tests.
 */
#include "trigger_bench.h"

#include <sstream>

namespace {

// Sizes the bench's memories and its loops. It must exceed WARM_UP, or nothing is compared; now
// 136 cycles of each phase are.
const int CYCLES = 160;
const int WARM_UP = 24;  // clrn held low, trigger not compared

// The two vectors run in parallel: entry t of each belongs to cycle t.
struct PHASE {
    std::vector<std::string> stimulus;  // clrn, then data_in from its top bit
    std::vector<char> expected;         // '0', '1' or 'x'
};

PHASE data_phase(SCI_ADVANCED_TRIGGER_OUTPUT &root, const std::string &bitstream, const BITS &chain, int width,
                 std::mt19937 &rng)
{
    // Each phase starts with a new model, while the simulated module keeps its registers from what
    // came before. The warm-up brings both to the same cleared state before the comparison begins.
    TRIGGER_MODEL model(root, bitstream, chain);
    PHASE phase;
    for (int t = 0; t < CYCLES; ++t) {
        BITS data(static_cast<size_t>(width));
        for (int i = 0; i < width; ++i)
            data[static_cast<size_t>(i)] = (rng() & 1u) != 0;
        // After the warm-up, clrn drops in about one cycle of 20, so clearing in mid-run is tested
        // too.
        bool clrn = t >= WARM_UP && (rng() % 20) != 0;
        std::string line(1, clrn ? '1' : '0');
        // $readmemb takes the leftmost digit as the top bit, and the bench unpacks the word as
        // {clrn, data_in}. With clrn 1 and bits 2 and 0 set in a width of 3, the line is "1101".
        for (int i = width - 1; i >= 0; --i)
            line += data[static_cast<size_t>(i)] ? '1' : '0';
        // The model steps in the warm-up as well, to keep pace with the module; the x merely
        // switches off the comparison.
        bool trigger = model.step(data, clrn);
        phase.stimulus.push_back(line);
        phase.expected.push_back(t < WARM_UP ? 'x' : trigger ? '1' : '0');
    }
    return phase;
}

std::string lines(const std::vector<std::string> &all)
{
    std::string text;
    for (const std::string &l : all)
        text += l + "\n";
    return text;
}

std::string lines(const std::vector<char> &all)
{
    std::string text;
    for (char c : all)
        text += std::string(1, c) + "\n";
    return text;
}

}  // namespace

std::vector<std::string> trigger_library_models()
{
    std::vector<std::string> files;
    for (const char *name : {"lpm_compare.v", "lpm_shiftreg.v", "lpm_clshift.v", "lpm_counter.v", "sld_mbpmg.v"})
        files.push_back(std::string(TRIGGER_MODELS_DIR) + "/" + name);
    return files;
}

// Of fixed_settings, the first entry alone is used; an empty list leaves the settings random.
TRIGGER_BENCH_RESULT run_trigger_bench(SCI_ADVANCED_TRIGGER_OUTPUT &root, const std::string &bitstream,
                                       const std::string &module_file, const std::string &top,
                                       const hdl_testing::ScratchDir &dir, std::mt19937 &rng,
                                       const std::vector<BITS> &fixed_settings)
{
    TRIGGER_BENCH_RESULT result;
    int width = root.get_data_port_width();
    int length = TRIGGER_MODEL(root, bitstream, BITS()).chain_length();
    result.chain_length = length;

    // Junk shifted in before reset_all, so that the reset has work to do.
    std::vector<char> junk;
    // Three more than the chain holds, so the list is not empty even for a chain of length 0 and
    // the memory declared from its size stays valid.
    for (int j = 0; j < length + 3; ++j)
        junk.push_back((rng() & 1u) ? '1' : '0');
    // The expected values assume a chain of zeros, which is what reset_all must leave behind.
    PHASE after_reset = data_phase(root, bitstream, BITS(static_cast<size_t>(length), false), width, rng);

    // The settings: 2 L bits (at least 4), of which the last L stay.
    int count = length > 2 ? 2 * length : 4;
    BITS shifted;
    for (int j = 0; j < count; ++j)
        shifted.push_back((rng() & 1u) != 0);
    if (!fixed_settings.empty()) {
        // The last L bits shifted in end in positions L-1 .. 0.
        const BITS &wanted = fixed_settings.front();
        // The last bit in stays at position 0. With a length of 6 and 12 shifts, entry 0 goes to
        // index 11 and entry 5 to index 6, which ends at position 5.
        for (int p = 0; p < length && p < static_cast<int>(wanted.size()); ++p)
            shifted[static_cast<size_t>(count - 1 - p)] = wanted[static_cast<size_t>(p)];
    }
    std::vector<char> shift_out;
    BITS chain(static_cast<size_t>(length), false);
    for (int j = 0; j < count; ++j) {
        if (length > 0) {
            // Runs from the top down so that each position takes its neighbour's old value;
            // upwards, one bit would be copied through the whole chain.
            for (int p = length - 1; p > 0; --p)
                chain[static_cast<size_t>(p)] = chain[static_cast<size_t>(p - 1)];
            chain[0] = shifted[static_cast<size_t>(j)];
            // Read after the shift, as the bench samples setup_bit_out once the tck pulse is over.
            shift_out.push_back(chain[static_cast<size_t>(length - 1)] ? '1' : '0');
        } else {
            // Without a chain the module has to pass setup_bit_in straight through to
            // setup_bit_out.
            shift_out.push_back(shifted[static_cast<size_t>(j)] ? '1' : '0');
        }
    }
    PHASE after_settings = data_phase(root, bitstream, chain, width, rng);

    std::string shift_in_text;
    for (bool b : shifted)
        shift_in_text += b ? "1\n" : "0\n";
    // The bench text refers to these by index, so the order here must match its $readmemb calls.
    std::string files[] = {dir.write("stim_a.txt", lines(after_reset.stimulus)),
                           dir.write("exp_a.txt", lines(after_reset.expected)),
                           dir.write("stim_b.txt", lines(after_settings.stimulus)),
                           dir.write("exp_b.txt", lines(after_settings.expected)),
                           dir.write("junk.txt", lines(junk)), dir.write("shift_in.txt", shift_in_text),
                           dir.write("shift_out.txt", lines(shift_out))};

    std::ostringstream tb;
    // Each acquisition cycle takes 10 ns: inputs are set, trigger is compared after 4, and acq_clk
    // rises after that. The expected value is therefore the one before the edge, with the current
    // data already applied. The !== operator also counts an unknown or floating output as an
    // error. Messages stop after seven, but errors are still counted.
    tb << "`timescale 1ns/1ns\nmodule tb;\n"
       << " reg acq_clk = 0, tck = 0, setup_ena = 0, clrn = 0, reset_all = 0, setup_bit_in = 0, level_ena = 0;\n"
       << " reg [" << width - 1 << ":0] data_in = 0;\n wire trigger, setup_bit_out;\n"
       << " reg [" << width << ":0] stim_a [0:" << CYCLES - 1 << "];\n reg [" << width << ":0] stim_b [0:"
       << CYCLES - 1 << "];\n reg exp_a [0:" << CYCLES - 1 << "];\n reg exp_b [0:" << CYCLES - 1 << "];\n"
       << " reg junk [0:" << junk.size() - 1 << "];\n reg shift_in [0:" << count - 1 << "];\n reg shift_out [0:"
       << count - 1 << "];\n integer i, errors = 0;\n"
       << " " << top << " dut(.acq_clk(acq_clk), .clrn(clrn), .data_in(data_in), .reset_all(reset_all),"
       << " .setup_bit_in(setup_bit_in), .setup_bit_out(setup_bit_out), .setup_ena(setup_ena), .tck(tck),"
       << " .trigger(trigger), .trigger_level_ena(level_ena));\n"
       << " task shift_bit(input b); begin setup_bit_in = b; #2 tck = 1; #3 tck = 0; #1; end endtask\n"
       << " initial begin\n"
       << "  $readmemb(\"" << files[0] << "\", stim_a);\n  $readmemb(\"" << files[1] << "\", exp_a);\n"
       << "  $readmemb(\"" << files[2] << "\", stim_b);\n  $readmemb(\"" << files[3] << "\", exp_b);\n"
       << "  $readmemb(\"" << files[4] << "\", junk);\n  $readmemb(\"" << files[5] << "\", shift_in);\n"
       << "  $readmemb(\"" << files[6] << "\", shift_out);\n"
       << "  setup_ena = 1;\n  for (i = 0; i < " << junk.size() << "; i = i + 1) shift_bit(junk[i]);\n"
       << "  setup_ena = 0; #1 reset_all = 1; #2 reset_all = 0; #1;\n"
       << "  for (i = 0; i < " << CYCLES << "; i = i + 1) begin\n"
       << "   {clrn, data_in} = stim_a[i]; #4;\n"
       << "   if (exp_a[i] !== 1'bx && trigger !== exp_a[i]) begin errors = errors + 1;"
       << " if (errors < 8) $display(\"after reset: cycle %0d trigger %b expected %b\", i, trigger, exp_a[i]); end\n"
       << "   acq_clk = 1; #5 acq_clk = 0; #1;\n  end\n"
       << "  setup_ena = 1;\n  for (i = 0; i < " << count << "; i = i + 1) begin\n   shift_bit(shift_in[i]);\n"
       << "   if (setup_bit_out !== shift_out[i]) begin errors = errors + 1;"
       << " if (errors < 8) $display(\"shift %0d setup_bit_out %b expected %b\", i, setup_bit_out, shift_out[i]); end\n"
       << "  end\n  setup_ena = 0;\n"
       << "  for (i = 0; i < " << CYCLES << "; i = i + 1) begin\n"
       << "   {clrn, data_in} = stim_b[i]; #4;\n"
       << "   if (exp_b[i] !== 1'bx && trigger !== exp_b[i]) begin errors = errors + 1;"
       << " if (errors < 8) $display(\"after settings: cycle %0d trigger %b expected %b\", i, trigger, exp_b[i]); end\n"
       << "   acq_clk = 1; #5 acq_clk = 0; #1;\n  end\n"
       << "  if (errors == 0) $display(\"PASS\"); else $display(\"FAIL %0d\", errors);\n  $finish;\n end\nendmodule\n";
    std::vector<std::string> sources = {dir.write("tb.v", tb.str()), module_file};
    for (const std::string &model : trigger_library_models())
        sources.push_back(model);
    result.run = hdl_testing::run_icarus(sources, "tb", dir.path());
    // PASS must be present as well as FAIL absent, so a simulation that stops before its end and
    // prints neither does not count as passed.
    result.passed = result.run.ok && result.run.output.find("PASS") != std::string::npos &&
                    result.run.output.find("FAIL") == std::string::npos;
    return result;
}
