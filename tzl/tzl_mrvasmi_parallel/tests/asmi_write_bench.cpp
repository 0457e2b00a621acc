// Helpers of the serial-flash write-side tests.
#include "asmi_write_bench.h"

#include <strings.h>

#include <fstream>
#include <algorithm>
#include <map>
#include <regex>

#include "asmi_read_bench.h"

namespace asmi_write_bench {

// The comparison ignores case, so a family spelled "semblor" counts as "Semblor". Both pointers
// must be non-null, because strcasecmp reads them directly.
bool same(const char *a, const char *b) { return strcasecmp(a, b) == 0; }

// The answer depends on the family alone, not on the configured width: a STANDARD configuration on
// Korvel V still gets four data lines. run_write_bench uses it for LINES, the pin wiring and the
// flash's oe input, so these agree on the number of lines.
bool four_line_family(const WRITE_CONFIG &c)
{
    return same(c.family, "Semblor") || same(c.family, "Korvel V") || same(c.family, "Quillo V");
}

// Works on its own copy of text, so the caller's string stays as it was. Every occurrence is
// replaced, which the template needs because @PIN_KIND@ and @SCEIN_WIDTH@ style marks may stand in
// several places. The key must not be empty, since an empty key is found at every position and the
// loop would not end.
std::string replaced(std::string text, const std::string &key, const std::string &value)
{
    // The search goes on behind the inserted value, so a value that itself contains the key is not
    // expanded again and the loop ends.
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

// Commands are set up after a falling edge of clkin and seen at the next
// rising one; outputs are looked at just after every rising edge (tick).
// A command follows the one before at once: it is seen at the first rising
// edge after the one at which busy was found low.
const char *const BENCH = R"(
`timescale 1 ns / 1 ps
module tb;
	localparam W = @W@, LINES = @LINES@;
	localparam WRITE = 0, SECTOR_ERASE = 1, BULK_ERASE = 2, DIE_ERASE = 3, SECTOR_PROTECT = 4, READ_STATUS = 5,
		READ_SID = 6, READ_RDID = 7, EN4B = 8, EX4B = 9, READ_DUMMYCLK = 10, READ = 11;
	reg clkin = 0, rden = 0, wren = 1, reset = 0, shift = 0;
	reg [W-1:0] addr = 0;
	reg [7:0] datain = 0;
	reg [11:0] cmd = 0;
	wire [7:0] dataout, status_out, kfds_id, rdid_out;
	wire data_valid, busy, illegal_write, illegal_erase;
	// The module's own pins, or (with the active-serial block in use) those
	// the block's cell stands for, which it sets.
	@PIN_KIND@ asmi_dclk;
	@PIN_KIND@ @SCEIN_WIDTH@ asmi_scein;
	// On a family with three chip selects the flash sits on line 1, which
	// sce chooses; the other two lines stay high.
	reg [2:0] sce = 3'b001;
	wire flash_ncs = @FLASH_NCS@;
	@PIN_KIND@ [LINES-1:0] asmi_sdoin, asmi_dataoe;
	wire [LINES-1:0] asmi_dataout;
	wire [3:0] pins, flash_out;
	integer failures = 0, cycle = 0, n, k, cs_periods = 0, busy_clocks = 0;
	reg ill_write_seen = 0, ill_erase_seen = 0, ill_write_at_end = 0, ill_erase_at_end = 0, busy_seen = 0;
	always @(clkin) if (busy === 1'b1) busy_seen = 1;

	always #10 clkin = ~clkin;
	always @(posedge clkin) cycle = cycle + 1;
	always @(negedge flash_ncs) cs_periods = cs_periods + 1;
@OTHER_SELECTS@
	always @(posedge clkin) begin
		if (illegal_write === 1'b1) ill_write_seen = 1;
		if (illegal_erase === 1'b1) ill_erase_seen = 1;
	end
	@TOP@ dut (@CONNECTIONS@);
	serial_flash_model #(@MODEL@) flash0 (.sclk(asmi_dclk), .ncs(flash_ncs), .din(pins), .dout(flash_out),
		.oe(@HOST_LINES@));
@PINS@
	task tick; begin @(posedge clkin); #1; end endtask
	task fail(input [8*80-1:0] what); begin $display("FAIL %0s at cycle %0d", what, cycle); failures = failures + 1; end endtask
	task mark(input [8*40-1:0] name); begin $display("MARK %0s", name); end endtask
	task expect8(input [8*40-1:0] what, input [7:0] got, input [7:0] want); begin
		if (got !== want) begin $display("FAIL %0s: %h, expected %h", what, got, want); failures = failures + 1; end
	end endtask

	// Strobes command c with address a and data byte d (wren high, rden
	// with a read), sees busy rise and waits up to limit clocks for it to
	// fall. The illegal flags are noted as they stand at the first edge
	// with busy low, and whether they rose at all.
	task run(input integer c, input [31:0] a, input [7:0] d, input integer limit); begin
		ill_write_seen = 0; ill_erase_seen = 0;
		@(negedge clkin); addr = a; datain = d; rden = c == READ; cmd[c] = 1; busy_seen = 0;
		@(negedge clkin); cmd[c] = 0;
		tick;
		if (!busy_seen) fail("busy low after a strobe");
		n = 0;
		while (busy !== 1'b0 && n < limit) begin tick; n = n + 1; end
		busy_clocks = n;
		if (busy !== 1'b0) fail("busy stays high");
		ill_write_at_end = illegal_write === 1'b1;
		ill_erase_at_end = illegal_erase === 1'b1;
		rden = 0;
	end endtask

	// Shifts count bytes first, first + step, ... into the page buffer, one
	// a clock.
	task shift_bytes(input integer count, input [7:0] first, input [7:0] step); begin
		for (k = 0; k < count; k = k + 1) begin
			@(negedge clkin); datain = first + k * step; shift = 1;
		end
		@(negedge clkin); shift = 0;
	end endtask

	// A read of count bytes from a, each compared with the flash's memory
	// at expect_at + k.
	task read_bytes(input [31:0] a, input [31:0] expect_at, input integer count); begin
		@(negedge clkin); addr = a; rden = 1; cmd[READ] = 1;
		@(negedge clkin); cmd[READ] = 0;
		for (k = 0; k < count; k = k + 1) begin
			if (k == count - 1) begin @(negedge clkin); rden = 0; end
			n = 0;
			while (data_valid !== 1'b1 && n < 600) begin tick; n = n + 1; end
			if (data_valid !== 1'b1) fail("no data_valid");
			else expect8("read byte", dataout, flash0.peek(expect_at + k));
			tick;
		end
		n = 0;
		while (busy !== 1'b0 && n < 100) begin tick; n = n + 1; end
		if (busy !== 1'b0) fail("busy stays high after a read");
	end endtask

	task wait_idle(input integer limit); begin
		n = 0;
		while (busy !== 1'b0 && n < limit) begin tick; n = n + 1; end
		if (busy !== 1'b0) fail("not idle");
	end endtask

	initial begin
		reset = 1;
		repeat (2) tick;
		@(negedge clkin) reset = 0;
		tick;
@BODY@
		if (failures == 0) $display("DONE");
		$finish;
	end
endmodule
)";

}  // namespace asmi_write_bench


// The name of a row serves both as the key for write_config and as the top module name in the
// bench, so it has to be unique and a legal Verilog identifier. The returned reference stays valid
// until the program ends, because the list is a function-local static.
const std::vector<WRITE_CONFIG> &simulated_write_configs()
{
    // Bits 0, 1, 2, 4, 5, 6, 7 and 11, that is 0x8F7: the set has no die erase, no 4-byte mode and
    // no dummy-clock command.
    const unsigned kfds = cmd_bit(C_WRITE) | cmd_bit(C_SECTOR_ERASE) | cmd_bit(C_BULK_ERASE) |
                          cmd_bit(C_SECTOR_PROTECT) | cmd_bit(C_READ_STATUS) | cmd_bit(C_READ_SID) |
                          cmd_bit(C_READ_RDID) | cmd_bit(C_READ);
    // Bits 10 and 11, 0xC00. There is no write here, so these rows get neither a write nor an
    // illegal_write port.
    const unsigned dummy = cmd_bit(C_READ_DUMMYCLK) | cmd_bit(C_READ);
    // Only write and read, 0x801. Rows with page_size 1 use this mask too; it is page_size, not
    // the mask, that brings the shift_bytes port.
    const unsigned page = cmd_bit(C_WRITE) | cmd_bit(C_READ);
    // Status, identification, write and read, 0x8A1. The rows that use it add one more command
    // each, either C_READ_SID or C_EN4B.
    const unsigned reads = cmd_bit(C_READ_STATUS) | cmd_bit(C_READ_RDID) | cmd_bit(C_WRITE) | cmd_bit(C_READ);
    // Includes C_EN4B, so the rows with this mask run with a 32-bit addr.
    const unsigned modes =
        cmd_bit(C_WRITE) | cmd_bit(C_SECTOR_ERASE) | cmd_bit(C_EN4B) | cmd_bit(C_EX4B) | cmd_bit(C_READ);
    // Built once, at the first call, from the masks above. The values of a row follow the member
    // order of WRITE_CONFIG: name, family, device, width, page_size, fast, commands,
    // write_dummy_clk, model, asmiblock. The initializers are positional, so a member added in the
    // middle of the struct shifts the meaning of every row.
    static const std::vector<WRITE_CONFIG> configs = {
        {"pendraii_kfds64_page", "Pendra II", "KFDS64", "STANDARD", 4, false, kfds, 0, "", false},
        {"pendraii_kfds16_single", "Pendra II", "KFDS16", "STANDARD", 1, false, page, 0, "", false},
        {"korvelv_kfdq128_erase", "Korvel V", "KFDQ128", "STANDARD", 1, false,
         cmd_bit(C_SECTOR_ERASE) | cmd_bit(C_SECTOR_PROTECT) | cmd_bit(C_READ), 0, "", false},
        {"korvelv_kfdn512_4byte", "Korvel V", "KFDN512", "STANDARD", 1, false,
         cmd_bit(C_WRITE) | cmd_bit(C_DIE_ERASE) | cmd_bit(C_EN4B) | cmd_bit(C_EX4B) | cmd_bit(C_READ), 0, "", false},
        {"korvelv_kfdq128_dummy", "Korvel V", "KFDQ128", "QUAD", 1, true, dummy, 0, ".NV_CONFIG(16'h8F8F)", false},
        {"korvelv_kfdq128_nvdummy", "Korvel V", "KFDQ128", "QUAD", 1, true, dummy, 0,
         ".NV_CONFIG(16'h6F0F), .DUMMY_QUAD(6)", false},
        {"quillov_kfdq64_wdummy", "Quillo V", "KFDQ64", "QUAD", 1, true, dummy, 6, ".NV_CONFIG(16'h8F8F)", false},
        {"quillov_kfdq64_wdummy1", "Quillo V", "KFDQ64", "QUAD", 1, true, dummy, 1, ".NV_CONFIG(16'h8F8F)", false},
        {"quillov_kfdq64_quad_page", "Quillo V", "KFDQ64", "QUAD", 8, true, page, 0, "", false},
        {"quillov_kfdq64_dual_page", "Quillo V", "KFDQ64", "DUAL", 8, true, page, 0, "", false},
        {"quillov_kfdq64a_quad_page", "Quillo V", "KFDQ64A", "QUAD", 8, true, page, 0, "", false},
        {"quillov_kfdq64_quad_single", "Quillo V", "KFDQ64", "QUAD", 1, true, page, 0, "", false},
        {"quillov_kfdq64_dual_single", "Quillo V", "KFDQ64", "DUAL", 1, true, page, 0, "", false},
        {"quillov_kfdq32a_dual_single", "Quillo V", "KFDQ32A", "DUAL", 1, true, page, 0, "", false},
        {"korvelv_kfdq256_low", "Korvel V", "KFDQ256", "STANDARD", 1, false,
         cmd_bit(C_WRITE) | cmd_bit(C_SECTOR_ERASE) | cmd_bit(C_SECTOR_PROTECT) | cmd_bit(C_READ), 0, "", false},
        {"korvelv_kfdq256_4byte_page", "Korvel V", "KFDQ256", "STANDARD", 4, false,
         cmd_bit(C_WRITE) | cmd_bit(C_EN4B) | cmd_bit(C_READ), 0, "", false},
        {"semblor_kfdq128_page", "Semblor", "KFDQ128", "STANDARD", 4, false,
         cmd_bit(C_WRITE) | cmd_bit(C_SECTOR_ERASE) | cmd_bit(C_READ_STATUS) | cmd_bit(C_READ), 0, "", false},
        {"pendraii_kfds16_stuck", "Pendra II", "KFDS16", "STANDARD", 1, false, cmd_bit(C_WRITE), 0,
         ".BUSY_POLLS(-1)", false},
        {"pendraii_kfds64_fast_page", "Pendra II", "KFDS64", "STANDARD", 4, true,
         cmd_bit(C_WRITE) | cmd_bit(C_SECTOR_ERASE) | cmd_bit(C_SECTOR_PROTECT) | cmd_bit(C_READ), 0, "", false},
        {"korvelv_kfdq4a_dual_ids", "Korvel V", "KFDQ4A", "DUAL", 1, false, reads | cmd_bit(C_READ_SID), 0, "", false},
        {"quillov_kfdq4a_dual_fast_ids", "Quillo V", "KFDQ4A", "DUAL", 1, true, reads | cmd_bit(C_READ_SID), 0,
         "", false},
        {"korvelv_kfdq4a_quad_ids", "Korvel V", "KFDQ4A", "QUAD", 1, true, reads | cmd_bit(C_READ_SID), 0, "", false},
        {"korvelv_kfdn512_quad_flag", "Korvel V", "KFDN512", "QUAD", 1, true, reads | cmd_bit(C_EN4B), 0, "", false},
        {"korvelv_kfdq512_standard_modes", "Korvel V", "KFDQ512", "STANDARD", 1, false, modes, 0, ".BUSY_POLLS(12)", false},
        {"korvelv_kfdq512_dual_modes", "Korvel V", "KFDQ512", "DUAL", 1, true, modes, 0, ".BUSY_POLLS(12)", false},
        {"korvelv_kfdq512_quad_modes", "Korvel V", "KFDQ512", "QUAD", 4, true, modes, 0, ".BUSY_POLLS(12)", false},
        // The active-serial block in use: its cell stands for the pins.
        {"pendraii_kfds64_block", "Pendra II", "KFDS64", "STANDARD", 4, false, kfds, 0, "", true},
        {"korvelv_kfdq128_quad_block", "Korvel V", "KFDQ128", "QUAD", 4, true,
         cmd_bit(C_WRITE) | cmd_bit(C_SECTOR_ERASE) | cmd_bit(C_READ_STATUS) | cmd_bit(C_READ), 0, "", true},
    };
    return configs;
}

// The name has to match exactly, case included. The reference points into the shared list, so it
// can be kept for the whole test run.
const WRITE_CONFIG &write_config(const std::string &name)
{
    for (const WRITE_CONFIG &c : simulated_write_configs())
        if (name == c.name)
            return c;
    // ADD_FAILURE marks the test as failed but does not leave the function, so a valid reference
    // still has to be returned; the first row serves for that. The test then goes on with a
    // configuration it did not ask for, and its later messages should be read with that in mind.
    ADD_FAILURE() << "no configuration " << name;
    return simulated_write_configs().front();
}

// Builds one comma-separated list of NAME=value pairs. For pendraii_kfds64_page it is
// "DEVICE_FAMILY=Pendra
// II,KFDS_TYPE=KFDS64,DATA_WIDTH=STANDARD,USE_ASMIBLOCK=OFF,USE_EAB=ON,PAGE_SIZE=4,WRITE_DUMMY_CLK=0".
std::string write_parameters(const WRITE_CONFIG &c)
{
    // The first literal is made a std::string because two character pointers cannot be joined with
    // +.
    return std::string("DEVICE_FAMILY=") + c.family + ",KFDS_TYPE=" + c.device + ",DATA_WIDTH=" + c.width +
           ",USE_ASMIBLOCK=" + (c.asmiblock ? "ON" : "OFF") + ",USE_EAB=ON,PAGE_SIZE=" + std::to_string(c.page_size) +
           ",WRITE_DUMMY_CLK=" + std::to_string(c.write_dummy_clk);
}

// Both the generation and the bench take their ports from this list: generate_write_config asks
// the generator for them, and run_write_bench connects the optional ones found here. A port added
// here also needs a connection there, or it is left open in the simulation.
std::vector<std::string> write_ports(const WRITE_CONFIG &c)
{
    std::vector<std::string> ports = {"clkin", "rden", "wren", "addr", "datain", "dataout", "busy", "data_valid",
                                      "reset"};
    // With the block in use the module has no asmi_ ports; run_write_bench leaves out their
    // connections under the same condition.
    if (!c.asmiblock)
        ports.insert(ports.end(), {"asmi_dclk", "asmi_scein", "asmi_sdoin", "asmi_dataoe", "asmi_dataout"});
    // The mask may hold several commands, so each one is tested by its own bit.
    auto has = [&](ASMI_COMMAND k) { return (c.commands & cmd_bit(k)) != 0; };
    if (has(C_WRITE)) {
        ports.insert(ports.end(), {"write", "illegal_write"});
        if (c.page_size > 1)
            ports.push_back("shift_bytes");
    }
    // The three erase commands share one illegal_erase port, so it is added once for any of them.
    // Sector protect alone does not bring it.
    if (has(C_SECTOR_ERASE) || has(C_BULK_ERASE) || has(C_DIE_ERASE))
        ports.push_back("illegal_erase");
    // Indexed by ASMI_COMMAND, so the order must follow the enum. Slot 0 stays null because write
    // has been handled above, and C_READ has no slot because its port name depends on c.fast.
    const char *names[] = {nullptr, "sector_erase", "bulk_erase", "die_erase", "sector_protect", "read_status",
                           "read_sid", "read_rdid", "en4b_addr", "ex4b_addr", "read_dummyclk"};
    // Runs over commands 1 to 10. For korvelv_kfdq128_erase, with bits 1, 4 and 11 set, it adds
    // sector_erase and sector_protect; illegal_erase came before and read follows below.
    for (int k = C_SECTOR_ERASE; k <= C_READ_DUMMYCLK; ++k)
        if (has(static_cast<ASMI_COMMAND>(k)))
            ports.push_back(names[k]);
    if (has(C_READ_STATUS))
        ports.push_back("status_out");
    if (has(C_READ_SID))
        ports.push_back("kfds_id");
    if (has(C_READ_RDID))
        ports.push_back("rdid_out");
    // A configuration has one of the two read ports, never both; the bench strobes either one
    // through cmd[11].
    if (has(C_READ))
        ports.push_back(c.fast ? "fast_read" : "read");
    if (strcasecmp(c.family, "Semblor") == 0)
        ports.push_back("sce");
    return ports;
}

// The generator object lives only for this call, so its result has to be handed out through result
// along with the text. The parameters and ports come from the same c that run_write_bench later
// takes, which keeps the module and the bench in step.
std::string generate_write_config(const WRITE_CONFIG &c, hdl_testing::ScratchDir &dir, const std::string &file,
                                  int &result, bool vhdl)
{
    TZL_MRVASMI_PARALLEL gen;
    std::string text = generate_top(gen, dir, file, write_parameters(c), write_ports(c));
    result = gen.generator_result();
    // m_language is a static shared by all generations in the process. It is put to 0 after the
    // text has been produced, so that the next generation does not start from the setting of a
    // VHDL one.
    if (vhdl)
        NBL_ELEMENT::m_language = 0;
    return text;
}

// Turns the device row into parameters of the flash model, connects the ports the configuration
// has, fills in the BENCH template and runs it in Icarus. The design file must have been generated
// from the same configuration, since the connections are derived from c and not read from the
// file. workdir must exist already, because writing tb.v does not create it.
hdl_testing::ToolResult run_write_bench(const WRITE_CONFIG &c, const std::string &design_file,
                                        const std::string &body, const std::string &workdir)
{
    bool four = asmi_write_bench::four_line_family(c);
    CONFIG_DEVICE_RECORD row;
    // The check reports a device that is not found but does not stop the function. Nearly all
    // model parameters below are taken from row, so c.device has to name a known device.
    EXPECT_TRUE(find_flash_device(c.device, row)) << c.device;
    // Only C_EN4B widens addr from 24 to 32 bits; C_EX4B alone would not.
    bool en4b = (c.commands & cmd_bit(C_EN4B)) != 0;

    // The model is the part of the device row; the configuration may
    // change or add parameters.
    std::map<std::string, std::string> model;
    // The number of bits needed to tell the protect codes apart: 4 codes take 2 bits, 8 codes take
    // 3, and any other count is treated as 4 bits.
    int protect_bits = row.protect_codes == 4 ? 2 : row.protect_codes == 8 ? 3 : 4;
    // The inner quotes belong to the value, as the parameter is a Verilog string. periods_after
    // looks for this same name, flash0, in the log, so the two have to change together.
    model["NAME"] = "\"flash0\"";
    model["ADDR_BITS"] = std::to_string(row.addr_bits);
    model["PROTECT_BITS"] = std::to_string(protect_bits);
    model["PROTECT_ADDR_BITS"] = std::to_string(row.protect_addr_bits);
    // HAS_TB and HAS_MULTI below both follow the dual/quad support of the device row.
    model["HAS_TB"] = row.supports_dual_quad ? "1" : "0";
    model["HAS_FAST_READ"] = row.supports_fast_read ? "1" : "0";
    model["HAS_MULTI"] = row.supports_dual_quad ? "1" : "0";
    model["HAS_RSID"] = row.supports_rsid ? "1" : "0";
    model["HAS_RDID"] = row.supports_rdid ? "1" : "0";
    model["HAS_4BYTE"] = row.supports_4byte_addr ? "1" : "0";
    model["HAS_DIE_ERASE"] = row.supports_die_erase ? "1" : "0";
    model["HAS_BULK_ERASE"] = row.supports_bulk_erase ? "1" : "0";
    model["HAS_FLAG_STATUS"] = row.has_flag_status ? "1" : "0";
    // One address bit fewer than the whole device, which is half its range: 26 address bits would
    // give 25. For other devices the parameter is not passed and the model's own default holds.
    if (row.supports_die_erase)
        model["DIE_BITS"] = std::to_string(row.addr_bits - 1);
    std::string d = c.device;
    // Matches names such as KFDQ4A or KFDQ64A but not KFDQ64. The length is tested first, so
    // back() is not reached for an empty name. The other devices keep the model's default dummy
    // clocks unless the configuration sets them.
    if (d.size() > 4 && d.compare(0, 4, "KFDQ") == 0 && d.back() == 'A') {
        model["DUMMY_DUAL"] = "4";
        model["DUMMY_QUAD"] = "6";
    }
    std::smatch m;
    // A named copy is needed because the regex iterators point into the string while the loop
    // runs.
    std::string extra = c.model;
    // Finds each .NAME(value) and skips the commas and blanks between them. ".NV_CONFIG(16'h6F0F),
    // .DUMMY_QUAD(6)" yields NV_CONFIG with 16'h6F0F and DUMMY_QUAD with 6. A value that itself
    // contains parentheses does not match.
    std::regex assignment(R"(\.(\w+)\(([^()]*)\))");
    // Comes after the values derived from the device, so the configuration's own value wins. The
    // map holds one entry per name, which keeps a parameter from being given twice in the
    // instance.
    for (auto it = std::sregex_iterator(extra.begin(), extra.end(), assignment); it != std::sregex_iterator(); ++it)
        model[(*it)[1]] = (*it)[2];
    std::string model_text;
    for (const auto &entry : model)
        model_text += (model_text.empty() ? "." : ", .") + entry.first + "(" + entry.second + ")";

    std::string connections = ".clkin(clkin), .rden(rden), .wren(wren), .addr(addr), .datain(datain), "
                              ".dataout(dataout), .busy(busy), .data_valid(data_valid), .reset(reset)";
    if (!c.asmiblock)
        connections += ", .asmi_dclk(asmi_dclk), .asmi_scein(asmi_scein), .asmi_sdoin(asmi_sdoin), "
                       ".asmi_dataoe(asmi_dataoe), .asmi_dataout(asmi_dataout)";
    // Connecting a port the module does not have is an error in Verilog, so each optional
    // connection is made only if the port is in this list.
    std::vector<std::string> ports = write_ports(c);
    auto used = [&](const char *port) { return std::find(ports.begin(), ports.end(), port) != ports.end(); };
    // The position is the bit in cmd and must follow ASMI_COMMAND and the localparams of the
    // bench; unlike the table in write_ports, slot 0 is filled here. For example, sector_erase
    // becomes .sector_erase(cmd[1]). The closing null is not reached, as the loop stops before
    // C_READ.
    const char *strobes[] = {"write",     "sector_erase", "bulk_erase", "die_erase", "sector_protect", "read_status",
                             "read_sid",  "read_rdid",    "en4b_addr",  "ex4b_addr", "read_dummyclk",  nullptr};
    for (int k = 0; k < C_READ; ++k)
        if (used(strobes[k]))
            connections += std::string(", .") + strobes[k] + "(cmd[" + std::to_string(k) + "])";
    // 11 is the value of C_READ and of READ in the bench.
    if (used("read"))
        connections += ", .read(cmd[11])";
    if (used("fast_read"))
        connections += ", .fast_read(cmd[11])";
    // These ports are connected to bench wires of the same name.
    for (const char *port : {"illegal_write", "illegal_erase", "status_out", "kfds_id", "rdid_out"})
        if (used(port))
            connections += std::string(", .") + port + "(" + port + ")";
    if (used("shift_bytes"))
        connections += ", .shift_bytes(shift)";

    bool semblor = asmi_write_bench::same(c.family, "Semblor");
    if (semblor)
        connections += ", .sce(sce)";

    std::string pins;
    // Each line carries the module's output while its asmi_dataoe bit is high and the flash's
    // output otherwise, and the module reads back the resulting pins. This lets a line change
    // direction in dual and quad transfers.
    if (four && row.supports_dual_quad) {
        pins = "\tgenvar line;\n\tgenerate for (line = 0; line < 4; line = line + 1) begin : pin\n"
               "\t\tassign pins[line] = asmi_dataoe[line] ? asmi_sdoin[line] : flash_out[line];\n"
               "\tend endgenerate\n\tassign asmi_dataout = pins;\n";
    } else if (four) {
        pins = "\tassign pins = {asmi_sdoin[3:2], flash_out[1], asmi_sdoin[0]};\n"
               "\tassign asmi_dataout = {2'b11, flash_out[1], 1'b1};\n";
    } else {
        pins = "\tassign pins = {3'b111, asmi_sdoin};\n\tassign asmi_dataout = flash_out[1];\n";
    }

    std::string bench = asmi_write_bench::BENCH;
    bench = asmi_write_bench::replaced(bench, "@TOP@", c.name);
    bench = asmi_write_bench::replaced(bench, "@W@", en4b ? "32" : "24");
    bench = asmi_write_bench::replaced(bench, "@LINES@", four ? "4" : "1");
    // With the block in use the cell assigns these signals from procedural code, which needs a
    // reg; otherwise the module's ports drive them, which needs a wire.
    bench = asmi_write_bench::replaced(bench, "@PIN_KIND@", c.asmiblock ? "reg" : "wire");
    bench = asmi_write_bench::replaced(bench, "@CONNECTIONS@", connections);
    bench = asmi_write_bench::replaced(bench, "@MODEL@", model_text);
    bench = asmi_write_bench::replaced(bench, "@PINS@", pins);
    bench = asmi_write_bench::replaced(bench, "@HOST_LINES@", four ? "asmi_dataoe" : "4'b0001");
    bench = asmi_write_bench::replaced(bench, "@SCEIN_WIDTH@", semblor ? "[2:0]" : "");
    bench = asmi_write_bench::replaced(bench, "@FLASH_NCS@", semblor ? "asmi_scein[1]" : "asmi_scein");
    // The test on $time ignores edges at time 0, when the signals leave their initial unknown
    // value.
    bench = asmi_write_bench::replaced(
        bench, "@OTHER_SELECTS@",
        semblor ? "\talways @(negedge asmi_scein[0] or negedge asmi_scein[2]) if ($time > 0) fail(\"a flash not "
                  "chosen by sce selected\");\n"
                : "");
    // The body goes in last, so that no text in a test's statements is taken for one of the other
    // marks.
    bench = asmi_write_bench::replaced(bench, "@BODY@", body);
    std::string path = workdir + "/tb.v";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Icarus reads it. A later run in the same workdir overwrites it.
    std::ofstream(path) << bench;
    std::vector<std::string> files = asmi_cell_models();
    if (c.asmiblock) {
        // The port-only cells give way to cells that stand for the pins.
        files.erase(std::remove_if(files.begin(), files.end(),
                                   [](const std::string &f) { return f.find("_asmiblock.v") != std::string::npos; }),
                    files.end());
        files.push_back(std::string(SUITE_SOURCE_DIR) + "/tzl/tzl_mrvasmi_parallel/tests/models/asmiblock_pins.v");
    }
    files.push_back(std::string(SUITE_SOURCE_DIR) + "/outside/tzl_scfifo/tests/models/mrv_scfifo.v");
    files.push_back(std::string(SUITE_SOURCE_DIR) + "/tzl/tzl_mrvasmi_parallel/tests/models/serial_flash_model.v");
    files.push_back(design_file);
    files.push_back(path);
    // "tb" is the module name in BENCH, the top of the simulation.
    return hdl_testing::run_icarus(files, "tb", workdir);
}

// An unknown mark gives an empty list, the same as a mark with no chip-select periods after it. If
// a mark was printed more than once, the first one counts.
std::vector<std::string> periods_after(const std::string &output, const std::string &mark)
{
    std::vector<std::string> periods;
    // The newline is part of the search, so looking for "read" does not stop at "read2". The
    // bench's mark task holds 40 characters, and a longer name would be cut there and not be found
    // here.
    size_t at = output.find("MARK " + mark + "\n");
    if (at == std::string::npos)
        return periods;
    // Starts 5 characters on, past the "MARK " just found, or the search would return the same
    // place again. Without a further mark the part runs to the end of the output.
    size_t end = output.find("MARK ", at + 5);
    std::string part = output.substr(at, end == std::string::npos ? std::string::npos : end - at);
    std::regex line(R"(flash0 cs \d+:([^\n]*))");
    for (auto it = std::sregex_iterator(part.begin(), part.end(), line); it != std::sregex_iterator(); ++it) {
        std::string text = (*it)[1];
        // Drops leading blanks and reduces each run of blanks to one, and the loop below removes
        // those at the end: "  9f |  20  ba " becomes "9f | 20 ba". Tests can then compare whole
        // strings without regard to the model's spacing.
        std::string squeezed;
        for (char ch : text)
            if (!(ch == ' ' && (squeezed.empty() || squeezed.back() == ' ')))
                squeezed += ch;
        while (!squeezed.empty() && squeezed.back() == ' ')
            squeezed.pop_back();
        periods.push_back(squeezed);
    }
    return periods;
}

// Keeps one entry for each period, in the same order as periods_after, so the indexes of both
// lists match. "9f | 20 ba" gives "9f", and a period with nothing before the bar gives an empty
// string.
std::vector<std::string> received_after(const std::string &output, const std::string &mark)
{
    std::vector<std::string> in;
    for (std::string period : periods_after(output, mark)) {
        size_t bar = period.find('|');
        // If there is no bar, find returns npos and substr keeps the whole period.
        std::string bytes = period.substr(0, bar);
        // Removes the blank that stood before the bar.
        while (!bytes.empty() && bytes.back() == ' ')
            bytes.pop_back();
        in.push_back(bytes);
    }
    return in;
}
