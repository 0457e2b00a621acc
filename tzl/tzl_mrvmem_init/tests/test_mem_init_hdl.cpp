// Generated initialisers in Icarus against a testbench RAM and ROM: every
// address written once, in order, with the word the reference expects, the
// outside ROM read once a word, clock-enable stalls freezing everything and
// a second init after done starting over; one variant also in GHDL, and
// Verilator's lint of each.
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cell_model_files.h"
#include "generator_testing.h"
#include "hdl_testing.h"
#include "tzl_memory_file.h"
#include "tzl_mrvmem_init.h"

namespace test_mem_init_hdl {

// The source decides which parameters and ports the generator is given, which ROM model the bench
// contains and what the RAM should hold, so a new value needs a branch in parameters(), ports()
// and verilog_bench().
enum SOURCE { ZEROS, INTERNAL_ROM, OUTSIDE_LATENCY, OUTSIDE_HANDSHAKE };

// One initialiser to build and simulate. The name becomes part of a module name and a test name,
// so it must be a plain identifier. The helpers also need width below 64, words from 1 to
// 2^widthad and latency of at least 1.
struct CONFIG {
    const char *name;
    SOURCE source;
    int width, widthad, words, latency;
    bool stalls;  // clken toggled low at random while the initialiser works
};

// Rows pair each source with a short or full memory and with a single word, where the first write
// is also the last. Handshake rows keep stalls off because the bench's handshake ROM counts every
// clock edge, enabled or not, and its one-cycle ready pulse could fall on a disabled edge.
const CONFIG CONFIGS[] = {
    {"zero_full", ZEROS, 8, 4, 16, 1, true},
    {"zero_one_word", ZEROS, 3, 1, 1, 1, false},
    {"internal_rom_short", INTERNAL_ROM, 12, 4, 11, 1, true},
    {"internal_rom_one_word", INTERNAL_ROM, 7, 2, 1, 1, false},
    {"outside_latency1", OUTSIDE_LATENCY, 8, 3, 8, 1, true},
    {"outside_latency3", OUTSIDE_LATENCY, 5, 4, 9, 3, true},
    {"outside_latency2_one_word", OUTSIDE_LATENCY, 9, 3, 1, 2, false},
    {"handshake", OUTSIDE_HANDSHAKE, 8, 3, 7, 1, false},
    {"handshake_latency4", OUTSIDE_HANDSHAKE, 4, 2, 4, 4, false},
};

// The Verilog bench starts the initialiser this many times and sizes its delay table and its total
// write count from it. The VHDL bench has its own loop bound of 2.
const int PASSES = 2;

// The ROM image (and, without a ROM, nothing: the RAM expects zeros).
std::vector<std::uint64_t> rom_image(const CONFIG &c)
{
    // The seed depends only on the configuration, so separate calls return the same words. That is
    // how the hex file written by generate() and the expectations in the bench agree without
    // passing the image around; width 12 with 11 words always seeds with 1583.
    std::mt19937_64 rng(static_cast<unsigned>(c.width * 131 + c.words));
    // The image fills the whole address space, not just the words copied: widthad 4 gives 16
    // entries even when words is 11.
    std::vector<std::uint64_t> image(static_cast<size_t>(1) << c.widthad);
    // Each random value is cut to the word width, for example to 0xfff for width 12. A width of 64
    // would make the shift undefined.
    for (std::uint64_t &word : image)
        word = rng() & ((std::uint64_t(1) << c.width) - 1);
    return image;
}

// What the RAM holds afterwards: the reference of the initialiser.
std::vector<std::uint64_t> expected_ram(const CONFIG &c)
{
    // The RAM starts as zeros, which is already the answer for ZEROS. Other sources copy the first
    // words entries of the ROM, so words must not exceed 2^widthad or the copy would read past the
    // image.
    std::vector<std::uint64_t> rom = rom_image(c);
    std::vector<std::uint64_t> ram(static_cast<size_t>(c.words), 0);
    if (c.source != ZEROS)
        for (int i = 0; i < c.words; ++i)
            ram[static_cast<size_t>(i)] = rom[static_cast<size_t>(i)];
    return ram;
}

// Builds the comma-separated settings for generate_top(). The latency is passed for every source,
// also where the bench does not time reads by it.
std::string parameters(const CONFIG &c, const std::string &hex, const std::string &family)
{
    std::string text = "DEVICE_FAMILY=" + family + ",WIDTH=" + std::to_string(c.width) +
                       ",WIDTHAD=" + std::to_string(c.widthad) + ",NUMWORDS=" + std::to_string(c.words) +
                       ",ROM_READ_LATENCY=" + std::to_string(c.latency);
    switch (c.source) {
    // Zeros are the generator's default, so nothing is added and this case also exercises that
    // default.
    case ZEROS:
        break;
    case INTERNAL_ROM:
        text += ",INIT_TO_ZERO=NO,INIT_FILE=" + hex;
        break;
    case OUTSIDE_LATENCY:
        text += ",INIT_TO_ZERO=NO";
        break;
    // The latency variant and the handshake variant differ only in this setting and in the
    // connected rom_data_ready port. Both are needed: PORT_USED without the port is an error that
    // leaves no netlist.
    case OUTSIDE_HANDSHAKE:
        text += ",INIT_TO_ZERO=NO,PORT_ROM_DATA_READY=PORT_USED";
        break;
    }
    return text;
}

// Lists the ports to connect, which must match the connections verilog_bench() writes for the same
// source. The clock enable is always present, even where it stays high throughout.
std::vector<std::string> ports(const CONFIG &c)
{
    std::vector<std::string> used = {"clock", "clken", "init", "ram_wren", "dataout", "ram_address", "init_busy"};
    if (c.source == OUTSIDE_LATENCY || c.source == OUTSIDE_HANDSHAKE)
        for (const char *name : {"datain", "rom_address", "rom_rden"})
            used.push_back(name);
    if (c.source == OUTSIDE_HANDSHAKE)
        used.push_back("rom_data_ready");
    return used;
}

// Formats a sized Verilog literal: value 0xabc at width 12 becomes 12'habc. Values are expected to
// fit the width already, as those from rom_image() do.
std::string hex_word(std::uint64_t value, int width)
{
    std::ostringstream text;
    text << width << "'h" << std::hex << value;
    return text.str();
}

// The Verilog testbench. The RAM checks each write as it happens; the
// outside ROM answers a read exactly `latency` enabled edges after
// rom_rden, or raises rom_data_ready after a varying delay, and shows x at
// every other time, so that a word taken at the wrong cycle fails.
std::string verilog_bench(const CONFIG &c, const std::string &top)
{
    bool outside = c.source == OUTSIDE_LATENCY || c.source == OUTSIDE_HANDSHAKE;
    std::vector<std::uint64_t> rom = rom_image(c), ram = expected_ram(c);
    int depth = 1 << c.widthad;
    // Enabled cycles between two writes of one pass.
    int spacing = c.source == ZEROS ? 2 : c.source == OUTSIDE_HANDSHAKE ? 0 : c.latency + 2;
    // The constants below carry the configuration into the Verilog text. SPACING is the exact
    // distance between writes, so latency 3 demands 5 enabled cycles; 0 switches the check off for
    // the handshake, whose delays vary from word to word.
    std::ostringstream v;
    v << "`timescale 1 ps / 1 ps\nmodule tb;\n"
      << "localparam W = " << c.width << ", WA = " << c.widthad << ", N = " << c.words << ", L = " << c.latency
      << ", DEPTH = " << depth << ", SPACING = " << spacing << ", PASSES = " << PASSES << ";\n"
      << "reg clock = 0, clken = 1, init = 0, rom_data_ready = 0;\nreg [W-1:0] datain;\n"
      << "wire ram_wren, init_busy, rom_rden;\nwire [W-1:0] dataout;\nwire [WA-1:0] ram_address, rom_address;\n"
      << "reg [W-1:0] expected [0:N-1];\nreg [W-1:0] rom [0:DEPTH-1];\nreg [W-1:0] ram [0:DEPTH-1];\n"
      << "integer delays [0:N*PASSES-1];\n"
      << "integer errors = 0, next = 0, writes = 0, reads = 0, cycle = 0, last_write = -1, i, pass, t;\n"
      << "reg rden_before = 0;\n"
      << "reg [31:0] lfsr = 32'h1f2e3d4c;\nreg stalls = " << (c.stalls ? 1 : 0) << ";\n";
    v << top << " dut (.clock(clock), .clken(clken), .init(init), .ram_wren(ram_wren), .dataout(dataout),"
      << " .ram_address(ram_address), .init_busy(init_busy)";
    // These ports exist only when the data comes from outside, so connecting them for another
    // source would name ports the module lacks.
    if (outside)
        v << ", .datain(datain), .rom_address(rom_address), .rom_rden(rom_rden)";
    if (c.source == OUTSIDE_HANDSHAKE)
        v << ", .rom_data_ready(rom_data_ready)";
    v << ");\n";
    // Without an outside ROM the read signals are tied to zero, which lets the clock-enable and
    // read checks below stay the same text for every source.
    if (!outside)
        v << "assign rom_rden = 1'b0;\nassign rom_address = {WA{1'b0}};\n";
    v << "initial begin\n";
    // Only words entries are expected, while the ROM is loaded to its full depth, so a read beyond
    // the last word would still return a defined value.
    for (int i = 0; i < c.words; ++i)
        v << "\texpected[" << i << "] = " << hex_word(ram[static_cast<size_t>(i)], c.width) << ";\n";
    for (int i = 0; i < depth; ++i)
        v << "\trom[" << i << "] = " << hex_word(rom[static_cast<size_t>(i)], c.width) << ";\n";
    // Each read of the handshake ROM gets its own delay of 1 to 5 edges. The table covers both
    // passes, 14 entries for 7 words, because its index is not reset between them. The fixed seed
    // keeps a failing run repeatable.
    std::mt19937 rng(static_cast<unsigned>(c.words * 7 + c.latency));
    for (int i = 0; i < c.words * PASSES; ++i)
        v << "\tdelays[" << i << "] = " << 1 + static_cast<int>(rng() % 5) << ";\n";
    // Cells start as x so that the final sweep can tell an address that was never written from one
    // written with zero.
    v << "\tfor (i = 0; i < DEPTH; i = i + 1) ram[i] = {W{1'bx}};\nend\n";
    // The enable changes on the falling edge and is therefore stable at the rising one; 11 of the
    // 16 values of lfsr[3:0] keep it high. On a disabled edge the outputs are captured and
    // compared one time unit later, after registers have updated. On an enabled edge cycle
    // advances, so spacing ignores stalls, and next is both the address a write must have and the
    // word a read must ask for.
    v << "always #5 clock = ~clock;\n";
    // Clock enable: low about one cycle in three while stalls are asked
    // for; the outputs must not move across a disabled edge.
    v << "always @(negedge clock) begin\n"
      << "\tlfsr <= {lfsr[30:0], lfsr[31] ^ lfsr[21] ^ lfsr[1] ^ lfsr[0]};\n"
      << "\tclken <= stalls ? (lfsr[3:0] > 4'd4) : 1'b1;\nend\n"
      << "reg [2*WA+W+2:0] before;\n"
      << "always @(posedge clock) begin\n"
      << "\tif (!clken) begin\n"
      << "\t\tbefore = {ram_address, rom_address, dataout, ram_wren, init_busy, rom_rden};\n"
      << "\t\t#1 if ({ram_address, rom_address, dataout, ram_wren, init_busy, rom_rden} !== before) begin\n"
      << "\t\t\t$display(\"FAIL outputs moved with clken low at cycle %0d\", cycle); errors = errors + 1; end\n"
      << "\tend else begin\n"
      << "\t\tcycle = cycle + 1;\n"
      << "\t\tif (ram_wren) begin\n"
      << "\t\t\tif (next >= N) begin $display(\"FAIL write %0d past the last word\", next); errors = errors + 1; end\n"
      << "\t\t\telse begin\n"
      << "\t\t\t\tif (ram_address !== next) begin\n"
      << "\t\t\t\t\t$display(\"FAIL write to %0d, expected %0d\", ram_address, next); errors = errors + 1; end\n"
      << "\t\t\t\tif (dataout !== expected[next]) begin\n"
      << "\t\t\t\t\t$display(\"FAIL word %0d is %h, expected %h\", next, dataout, expected[next]);"
      << " errors = errors + 1; end\n"
      << "\t\t\tend\n"
      << "\t\t\tif (SPACING > 0 && next > 0 && cycle - last_write != SPACING) begin\n"
      << "\t\t\t\t$display(\"FAIL word %0d after %0d cycles\", next, cycle - last_write); errors = errors + 1; end\n"
      << "\t\t\tram[ram_address] = dataout;\n"
      << "\t\t\tlast_write = cycle; next = next + 1; writes = writes + 1;\n"
      << "\t\tend\n"
      << "\t\tif (rom_rden) begin\n"
      << "\t\t\tif (rden_before) begin $display(\"FAIL rom_rden held\"); errors = errors + 1; end\n"
      << "\t\t\tif (rom_address !== next) begin\n"
      << "\t\t\t\t$display(\"FAIL read of %0d before word %0d\", rom_address, next); errors = errors + 1; end\n"
      << "\t\t\treads = reads + 1;\n"
      << "\t\tend\n"
      << "\t\trden_before = rom_rden;\n"
      << "\tend\nend\n";
    // A read enters stage 0 and reaches stage L-1 after L enabled edges, with its valid bit
    // alongside. Both chains stop when clken is low, so the latency counts in the same enabled
    // cycles as the initialiser.
    if (c.source == OUTSIDE_LATENCY) {
        v << "reg [W-1:0] pipe [0:L-1];\nreg valid [0:L-1];\ninteger k;\n"
          << "initial for (k = 0; k < L; k = k + 1) valid[k] = 0;\n"
          << "always @(posedge clock) if (clken) begin\n"
          << "\tpipe[0] <= rom[rom_address]; valid[0] <= rom_rden;\n"
          << "\tfor (k = 1; k < L; k = k + 1) begin pipe[k] <= pipe[k-1]; valid[k] <= valid[k-1]; end\nend\n"
          << "always @* datain = valid[L-1] ? pipe[L-1] : {W{1'bx}};\n";
    } else if (c.source == OUTSIDE_HANDSHAKE) {
        // A delay of 3 loads countdown with 3 on the read edge, steps to 2 and 1, and raises ready
        // on the third edge after it. Ready lasts one cycle while datain stays valid for one more,
        // then returns to x. A new read takes priority over all of this and withdraws the old
        // data.
        v << "integer countdown = 0, hold = 0, asked = 0;\nreg [WA-1:0] raddr;\n"
          << "initial datain = {W{1'bx}};\n"
          << "always @(posedge clock) begin\n"
          << "\tif (rom_rden) begin countdown <= delays[asked]; asked <= asked + 1; raddr <= rom_address;"
          << " rom_data_ready <= 0; datain <= {W{1'bx}}; end\n"
          << "\telse if (countdown > 1) countdown <= countdown - 1;\n"
          << "\telse if (countdown == 1) begin countdown <= 0; rom_data_ready <= 1; datain <= rom[raddr];"
          << " hold <= 1; end\n"
          << "\telse if (hold == 1) begin rom_data_ready <= 0; hold <= 0; end\n"
          << "\telse begin rom_data_ready <= 0; datain <= {W{1'bx}}; end\nend\n";
    }
    // Stimulus moves on falling edges, away from the sampling edge. Before each pass next, reads
    // and last_write are reset, but writes keeps the total. Init is held until init_busy answers,
    // since a one-cycle pulse could fall on a stalled edge. Both waits are bounded, so a design
    // that hangs ends in a FAIL message rather than an endless simulation.
    v << "initial begin\n"
      << "\trepeat (4) @(negedge clock);\n"
      << "\tif (init_busy !== 1'b0 || writes != 0) begin $display(\"FAIL busy before init\"); errors = errors + 1; end\n"
      << "\tfor (pass = 0; pass < PASSES; pass = pass + 1) begin\n"
      << "\t\tnext = 0; reads = 0; last_write = -1;\n"
      << "\t\tinit = 1;\n"
      << "\t\tt = 0; while (init_busy !== 1'b1 && t < 100) begin @(negedge clock); t = t + 1; end\n"
      << "\t\tinit = 0;\n"
      << "\t\tt = 0; while (init_busy !== 1'b0 && t < 100000) begin @(negedge clock); t = t + 1; end\n"
      << "\t\tif (t >= 100000) begin $display(\"FAIL init_busy never dropped\"); errors = errors + 1; end\n"
      << "\t\tif (next != N) begin $display(\"FAIL pass %0d wrote %0d words\", pass, next); errors = errors + 1; end\n";
    // Counting reads catches a word fetched twice or skipped, which the address check alone might
    // not show.
    if (outside)
        v << "\t\tif (reads != N) begin $display(\"FAIL pass %0d read %0d words\", pass, reads);"
          << " errors = errors + 1; end\n";
    // Twenty idle cycles reveal late writes or a restart without init. The sweep then covers the
    // full depth: with 11 words in 16 addresses, 11 to 15 must still be x. The total must be words
    // times passes, 22 here, and DONE is printed only with no errors.
    v << "\t\trepeat (20) @(negedge clock);\n"
      << "\t\tif (next != N) begin $display(\"FAIL writes after done\"); errors = errors + 1; end\n"
      << "\t\tif (init_busy !== 1'b0) begin $display(\"FAIL busy again without init\"); errors = errors + 1; end\n"
      << "\tend\n"
      << "\tfor (i = 0; i < DEPTH; i = i + 1)\n"
      << "\t\tif (i < N ? ram[i] !== expected[i] : ram[i] !== {W{1'bx}}) begin\n"
      << "\t\t\t$display(\"FAIL ram[%0d] holds %h\", i, ram[i]); errors = errors + 1; end\n"
      << "\tif (writes != N * PASSES) begin $display(\"FAIL %0d writes in all\", writes); errors = errors + 1; end\n"
      << "\tif (errors == 0) $display(\"DONE\"); else $display(\"FAIL %0d errors\", errors);\n"
      << "\t$finish;\nend\nendmodule\n";
    return v.str();
}

// The VHDL testbench of an outside ROM of fixed latency (W a multiple of 4):
// the same checks as the Verilog one, without stalls.
std::string vhdl_bench(const CONFIG &c, const std::string &top)
{
    // Only the fixed-latency variant fits this text: the outside ports are connected
    // unconditionally, rom_data_ready is not, and clken stays at '1' whatever stalls says.
    std::vector<std::uint64_t> rom = rom_image(c), ram = expected_ram(c);
    int depth = 1 << c.widthad;
    // A VHDL hex literal must have exactly as many bits as its target, so leading zeros are kept:
    // value 5 at width 8 gives x"05". The field width applies only to the next formatted output,
    // which is the value, since std::hex prints nothing.
    auto word = [&](std::uint64_t value) {
        std::ostringstream text;
        text << "x\"";
        text.width(c.width / 4);
        text.fill('0');
        text << std::hex << value << "\"";
        return text.str();
    };
    std::ostringstream v;
    v << "library ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.numeric_std.all;\n"
      << "entity tb is\nend tb;\narchitecture bench of tb is\n"
      << "\tconstant W : integer := " << c.width << ";\n\tconstant WA : integer := " << c.widthad << ";\n"
      << "\tconstant N : integer := " << c.words << ";\n\tconstant L : integer := " << c.latency << ";\n"
      << "\tconstant SPACING : integer := " << c.latency + 2 << ";\n"
      << "\tsubtype word_t is std_logic_vector(W-1 downto 0);\n"
      << "\ttype words_t is array (0 to " << depth - 1 << ") of word_t;\n"
      << "\ttype pipe_t is array (0 to L-1) of word_t;\n\tconstant rom : words_t := (";
    // The table is a positional list, which VHDL does not accept for a single element; widthad of
    // at least 1 guarantees two or more.
    for (int i = 0; i < depth; ++i)
        v << (i ? ", " : "") << word(rom[static_cast<size_t>(i)]);
    v << ");\n\tconstant expected : words_t := (";
    // The expected table shares the ROM's array type, so it is padded with zeros to the full
    // depth. The padding is never compared, because lookups use the write count modulo N.
    for (int i = 0; i < depth; ++i)
        v << (i ? ", " : "") << word(i < c.words ? ram[static_cast<size_t>(i)] : 0);
    // Here writes and reads run on across passes, so with N = 6 the seventh write must go to
    // address 0 again and the second pass must end at 12. Spacing is checked only inside a pass.
    // Setting finished stops the clock, which leaves no further events and lets the simulation
    // end.
    v << ");\n"
      << "\tsignal clock : std_logic := '0';\n\tsignal clken : std_logic := '1';\n\tsignal init : std_logic := '0';\n"
      << "\tsignal datain, dataout : word_t;\n\tsignal ram_wren, init_busy, rom_rden : std_logic;\n"
      << "\tsignal ram_address, rom_address : std_logic_vector(WA-1 downto 0);\n"
      << "\tsignal pipe : pipe_t;\n\tsignal valid : std_logic_vector(0 to L-1) := (others => '0');\n"
      << "\tsignal writes, reads : integer := 0;\n\tsignal finished : boolean := false;\n"
      << "begin\n"
      << "\tdut : entity work." << top << " port map (clock => clock, clken => clken, init => init,"
      << " datain => datain, ram_wren => ram_wren, dataout => dataout, ram_address => ram_address,"
      << " rom_address => rom_address, rom_rden => rom_rden, init_busy => init_busy);\n"
      << "\tclock <= not clock after 5 ns when not finished else clock;\n"
      << "\trom_read : process (clock)\n\tbegin\n\t\tif rising_edge(clock) and clken = '1' then\n"
      << "\t\t\tpipe(0) <= rom(to_integer(unsigned(rom_address)));\n\t\t\tvalid(0) <= rom_rden;\n"
      << "\t\t\tfor k in 1 to L-1 loop\n\t\t\t\tpipe(k) <= pipe(k-1);\n\t\t\t\tvalid(k) <= valid(k-1);\n"
      << "\t\t\tend loop;\n\t\tend if;\n\tend process;\n"
      << "\tdatain <= pipe(L-1) when valid(L-1) = '1' else (others => 'X');\n"
      << "\tram_side : process (clock)\n\t\tvariable cycle, last : integer := 0;\n\tbegin\n"
      << "\t\tif rising_edge(clock) and clken = '1' then\n\t\t\tcycle := cycle + 1;\n"
      << "\t\t\tif ram_wren = '1' then\n"
      << "\t\t\t\tif writes mod N >= N or to_integer(unsigned(ram_address)) /= writes mod N then\n"
      << "\t\t\t\t\treport \"FAIL write to \" & integer'image(to_integer(unsigned(ram_address)));\n\t\t\t\tend if;\n"
      << "\t\t\t\tif dataout /= expected(writes mod N) then\n"
      << "\t\t\t\t\treport \"FAIL word \" & integer'image(writes mod N) & \" wrong\";\n\t\t\t\tend if;\n"
      << "\t\t\t\tif writes mod N > 0 and cycle - last /= SPACING then\n"
      << "\t\t\t\t\treport \"FAIL word spacing \" & integer'image(cycle - last);\n\t\t\t\tend if;\n"
      << "\t\t\t\tlast := cycle;\n\t\t\t\twrites <= writes + 1;\n\t\t\tend if;\n"
      << "\t\t\tif rom_rden = '1' then\n\t\t\t\treads <= reads + 1;\n\t\t\tend if;\n"
      << "\t\tend if;\n\tend process;\n"
      << "\tstimulus : process\n\tbegin\n"
      << "\t\tfor pass in 1 to 2 loop\n"
      << "\t\t\twait until falling_edge(clock);\n\t\t\tinit <= '1';\n"
      << "\t\t\twait until falling_edge(clock) and init_busy = '1';\n\t\t\tinit <= '0';\n"
      << "\t\t\twait until falling_edge(clock) and init_busy = '0' for 100 us;\n"
      << "\t\t\tfor k in 1 to 10 loop\n\t\t\t\twait until falling_edge(clock);\n\t\t\tend loop;\n"
      << "\t\t\tif writes /= pass * N or reads /= pass * N or init_busy /= '0' then\n"
      << "\t\t\t\treport \"FAIL pass \" & integer'image(pass) & \" wrote \" & integer'image(writes)"
      << " & \" read \" & integer'image(reads);\n\t\t\tend if;\n"
      << "\t\tend loop;\n\t\treport \"DONE\";\n\t\tfinished <= true;\n\t\twait;\n\tend process;\n"
      << "end bench;\n";
    return v.str();
}

// Shared by the Icarus and GHDL tests: generate() leaves the design, and where needed its ROM
// file, in the test's own scratch directory, from which the simulator then reads them.
class MemInitHdl : public ::testing::TestWithParam<CONFIG> {
protected:
    // The error count and output language are static state shared by all generators in the
    // process, so they are reset here; otherwise a VHDL run or a posted error would carry over
    // into the next test.
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }

    // Generates the initialiser (and its ROM file) into dir; returns the
    // file written.
    std::string generate(const CONFIG &c, const hdl_testing::ScratchDir &dir, const std::string &file,
                         const std::string &family = "Halden")
    {
        // The path is formed for every source, but parameters() uses it only for INTERNAL_ROM, the
        // one case in which the file is written.
        std::string hex = dir.file(std::string(c.name) + ".hex");
        // The file must exist before the generator runs with its name. It holds just the words to
        // be copied, taken from the same seeded image that expected_ram() uses.
        if (c.source == INTERNAL_ROM) {
            TZL_MEMORY_FILE image;
            image.set_file_name(hex);
            image.set_word_size(c.width);
            std::vector<std::uint64_t> rom = rom_image(c);
            image.set_number_of_words(c.words);
            for (int i = 0; i < c.words; ++i)
                image.set_word(i, rom[static_cast<size_t>(i)]);
            EXPECT_TRUE(image.write_file());
        }
        // The stem of the file name has to be the module name the bench instantiates, which is why
        // callers build both from top. A failed result is recorded with the generated text but
        // does not stop the test.
        TZL_MRVMEM_INIT gen;
        std::string text = generate_top(gen, dir, file, parameters(c, hex, family), ports(c));
        EXPECT_EQ(gen.generator_result(), 0) << text;
        return dir.file(file);
    }
};

// TEST_F supplies no parameter, so GetParam() cannot be used in this fixture and its test builds a
// CONFIG of its own.
class MemInitGhdl : public MemInitHdl {
};

TEST_P(MemInitHdl, IcarusWritesEveryWordInOrder)
{
    const CONFIG &c = GetParam();
    hdl_testing::ScratchDir dir;
    std::string top = std::string("meminit_") + c.name;
    std::string design = generate(c, dir, top + ".v");
    std::string bench = dir.write("tb.v", verilog_bench(c, top));
    hdl_testing::ToolResult run = hdl_testing::run_icarus({design, bench}, "tb", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(run);
    EXPECT_TRUE(bench_passed(run)) << read_text(design);

    // Lint sees the design alone, with its top module named, so constructs used only by the
    // testbench cannot cause reports.
    hdl_testing::LintOptions options;
    options.top = top;
    hdl_testing::LintResult lint = hdl_testing::lint_verilog({design}, options, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(lint);
    EXPECT_TRUE(lint.ok) << lint.output;
}

// The outside ROM of latency 2 in VHDL, in GHDL, its counters built of the
// family's cells.
TEST_F(MemInitGhdl, OutsideRomWritesEveryWordInOrder)
{
    // Width 8 meets the bench's need for whole hex digits, and 6 words in 8 addresses leave part
    // of the space unused. Latency 2 makes the required write spacing 4 cycles.
    const CONFIG c = {"vhdl_latency2", OUTSIDE_LATENCY, 8, 3, 6, 2, false};
    hdl_testing::ScratchDir dir;
    std::string top = "meminit_vhdl";
    std::string design = generate(c, dir, top + ".vhd", "Korvel");
    std::string bench = dir.write("tb.vhd", vhdl_bench(c, top));
    hdl_testing::Tools tools;
    tools.vhdl_libraries = cell_libraries();
    // The time limit also covers the bench's wait for init_busy to rise, which has no timeout of
    // its own.
    hdl_testing::ToolResult run = hdl_testing::run_ghdl({design, bench}, "tb", dir.path(), tools, "2ms");
    HDL_TESTING_SKIP_IF_MISSING(run);
    EXPECT_TRUE(bench_passed(run)) << read_text(design);
}

// Row names become test name suffixes, so they must be unique and contain only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Configurations, MemInitHdl, ::testing::ValuesIn(CONFIGS),
                         [](const ::testing::TestParamInfo<CONFIG> &info) { return std::string(info.param.name); });

}  // namespace test_mem_init_hdl
