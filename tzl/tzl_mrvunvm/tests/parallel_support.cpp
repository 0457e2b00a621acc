// Helpers of the parallel user-flash interface tests.
#include "parallel_support.h"

#include "tzl_memory_file.h"

// Gives the parallel interface tests a circuit's name, parameter text, ports and known flash
// content, and simulates the generated Verilog under a bench that counts oscillator edges. The
// name built here is also the module that the bench instantiates, so the design has to be
// generated under it. Content comes from a formula on the address, which lets a test work out the
// word a read must return without opening the file. The access mode shapes the parameter text, the
// port list and the bench's connections alike, and these three have to agree.
std::string config_name(const PARALLEL_CONFIG &c)
{
    return std::string(c.read_write ? "ufm_rw" : "ufm_ro") + "_a" + std::to_string(c.address_width) + "_d" +
           std::to_string(c.data_width);
}

std::string parallel_parameters(const PARALLEL_CONFIG &c, const std::string &extra)
{
    std::string text = std::string("DEVICE_FAMILY=Dovra II,ACCESS_MODE=") + (c.read_write ? "READ_WRITE" : "READ_ONLY") +
                       ",WIDTH_ADDRESS=" + std::to_string(c.address_width) +
                       ",WIDTH_DATA=" + std::to_string(c.data_width);
    if (!extra.empty())
        text += "," + extra;
    return text;
}

std::vector<std::string> parallel_ports(bool read_write)
{
    std::vector<std::string> ports = {"nread", "addr", "oscena", "nbusy", "data_valid", "dataout", "osc"};
    // The same three ports are connected through @RW_PORTS@ in the bench; a change here needs one
    // there.
    if (read_write)
        ports.insert(ports.end(), {"nwrite", "nerase", "datain"});
    return ports;
}

unsigned fixture_word(int a, int file_word_width)
{
    // In 16 bits, address 0 gives 05A5 hex, address 1 A3DC and address 2 4213, the carry above bit
    // 15 being masked off. The multiplier is odd, so words repeat only after 2^width addresses:
    // with 8 bits, address 256 holds the same A5 as address 0. The width must stay below 32, the
    // size of the shifted unsigned.
    return (static_cast<unsigned>(a) * 0x9E37u + 0x5A5u) & ((1u << file_word_width) - 1u);
}

std::string write_fixture(const hdl_testing::ScratchDir &dir, const std::string &name, int address_width,
                          int file_word_width)
{
    TZL_MEMORY_FILE file;
    file.set_file_name(dir.file(name));
    file.set_file_type(TZL_MEMORY_FILE_TYPE_HEX);
    file.set_word_size(file_word_width);
    // An address width of 9 gives 512 words. The loop below sets each of them, so no address is
    // left to a default content.
    int words = 1 << address_width;
    file.set_number_of_words(words);
    for (int a = 0; a < words; ++a)
        file.set_word(a, fixture_word(a, file_word_width));
    // EXPECT marks the running test as failed yet lets the function go on to return its path; an
    // ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(file.write_file());
    return dir.file(name);
}

namespace {

// The testbench: requests are set up after a falling oscillator edge and
// seen at the next rising one (E0, where the request is taken); the tasks
// then look at the outputs just after every rising edge.
const char *const BENCH = R"(
`timescale 1 ns / 1 ps
module tb;
	localparam WA = @WA@, WD = @WD@, LIMIT = 20000;
	reg nread = 1, nwrite = 1, nerase = 1, oscena = 1;
	reg [WA-1:0] addr = 0;
	reg [WD-1:0] datain = 0;
	wire nbusy, data_valid, osc;
	wire [WD-1:0] dataout;
	reg [WD-1:0] old;
	integer failures = 0, arclks = 0, took = 0, k;
	@TOP@ dut (.nread(nread), .addr(addr), .oscena(oscena), .nbusy(nbusy), .data_valid(data_valid),
		.dataout(dataout), .osc(osc)@RW_PORTS@);
	always @(posedge dut.@UFM@.arclk) arclks = arclks + 1;

	task next_edge; begin @(posedge osc); #1; end endtask
	task request(input integer kind, input integer level); begin
		if (kind == 0) nread = level; else if (kind == 1) nwrite = level; else nerase = level;
	end endtask

	// One operation of kind 0 (read), 1 (write) or 2 (erase) at address a;
	// the request is released after E0 unless held. took is the number of
	// edges from E0 to the edge at which nbusy rises.
	task operate(input integer kind, input [WA-1:0] a, input [WD-1:0] d, input integer held); begin
		@(negedge osc); addr = a; datain = d; request(kind, 0);
		old = dataout;
		next_edge;
		if (nbusy !== 1'b1) begin $display("FAIL nbusy low at the edge that takes the request"); failures = failures + 1; end
		if (!held) request(kind, 1);
		next_edge; took = 1;
		if (nbusy !== 1'b0) begin $display("FAIL nbusy did not fall one edge after the request"); failures = failures + 1; end
		while (nbusy !== 1'b1 && took < LIMIT) begin
			if (data_valid !== 1'b0) begin $display("FAIL data_valid high %0d edges into the operation", took); failures = failures + 1; end
			if (dataout !== old) begin $display("FAIL dataout changed %0d edges into the operation", took); failures = failures + 1; end
			next_edge; took = took + 1;
		end
	end endtask

	task expect_read(input [WA-1:0] a, input [WD-1:0] w); begin
		operate(0, a, 0, 0);
		if (took !== 29) begin $display("FAIL read of %0d took %0d edges", a, took); failures = failures + 1; end
		if (data_valid !== 1'b1 || dataout !== w) begin
			$display("FAIL read of %0d gave %h (valid %b), expected %h", a, dataout, data_valid, w); failures = failures + 1;
		end
		next_edge;
		if (data_valid !== 1'b1 || nbusy !== 1'b1 || dataout !== w) begin
			$display("FAIL read result not held"); failures = failures + 1;
		end
	end endtask

	// A write or an erase: longer than a read by the busy wait of at least
	// wait_ns, and no valid strobe.
	task expect_wait(input integer kind, input [WA-1:0] a, input [WD-1:0] d, input integer wait_ns); begin
		operate(kind, a, d, 0);
		if (took * 180 < 28 * 180 + wait_ns || took > 40 + wait_ns / 180) begin
			$display("FAIL operation %0d took %0d edges", kind, took); failures = failures + 1;
		end
		next_edge;
		if (data_valid !== 1'b0 || nbusy !== 1'b1) begin $display("FAIL after operation %0d", kind); failures = failures + 1; end
	end endtask

	initial begin
		repeat (3) next_edge;
		if (nbusy !== 1'b1 || data_valid !== 1'b0) begin $display("FAIL not idle after power-up"); failures = failures + 1; end
@BODY@
		if (failures == 0) $display("DONE");
		$finish;
	end
endmodule
)";

}  // namespace

// The bench wants a read to take exactly 29 edges, and a write or erase to last its wait plus a
// small margin: for 1600000 ns, from 8917 to 8928 edges. An operation is given up after 20000
// edges. DONE appears only if no check failed.
hdl_testing::ToolResult run_parallel_bench(const PARALLEL_CONFIG &c, const std::string &design_file,
                                           const std::string &flash_instance, const std::string &body,
                                           const std::string &workdir)
{
    std::string bench = BENCH;
    bench = ufm_replaced(bench, "@WA@", std::to_string(c.address_width));
    bench = ufm_replaced(bench, "@WD@", std::to_string(c.data_width));
    bench = ufm_replaced(bench, "@TOP@", config_name(c));
    bench = ufm_replaced(bench, "@UFM@", flash_instance);
    // The text starts with its own comma because it follows the last fixed connection. For a
    // read-only circuit it is empty, and the bench's nwrite, nerase and datain drive nothing, so a
    // body can only ask for reads there.
    bench = ufm_replaced(bench, "@RW_PORTS@",
                     c.read_write ? ", .nwrite(nwrite), .nerase(nerase), .datain(datain)" : std::string());
    // Filled last, so marks inside the body are not replaced. It starts three oscillator edges
    // after power-up, once the idle outputs have been checked.
    bench = ufm_replaced(bench, "@BODY@", body);
    std::string path = workdir + "/tb.v";
    std::ofstream(path) << bench;
    std::vector<std::string> files = ufm_models_verilog();
    files.push_back(design_file);
    files.push_back(path);
    return hdl_testing::run_icarus(files, "tb", workdir);
}
