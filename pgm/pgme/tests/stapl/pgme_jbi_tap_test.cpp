// The byte-code player's TMS/TDI streams replayed on an IEEE 1149.1 TAP
// written in Verilog: in Icarus it drives the same TDO as the simulated
// chain.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "hdl_testing.h"
#include "jbc_assembler.h"
#include "pgme_jbi.h"

namespace {

// Passes clocks on to the simulated chain and keeps TMS, TDI and TDO.
class RECORDER : public JLK_TARGET {
 public:
  explicit RECORDER(JLK_TARGET* inner) : m_inner(inner) {}
  // The inner target is clocked first because its TDO belongs to the same record. Each clock adds
  // one line of two digits, TMS then TDI, and one TDO character, so both strings describe the same
  // number of clocks.
  bool clock(bool tms, bool tdi) override {
    const bool tdo = m_inner->clock(tms, tdi);
    vectors += std::string(1, tms ? '1' : '0') + (tdi ? '1' : '0') + "\n";
    tdo_bits += tdo ? '1' : '0';
    return tdo;
  }
  std::string vectors;
  std::string tdo_bits;

 private:
  // Not owned: the target must outlive the recorder.
  JLK_TARGET* m_inner;
};

// TDO depends on the current state without a clock, so it has to be sampled before the rising edge
// that shifts the register. The default branch of the next-state logic covers UIR, the one state
// without a line of its own.
const char* const kTap = R"(// IEEE 1149.1 TAP controller with a 4-bit instruction register, BYPASS
// and a 32-bit IDCODE register (instruction 4'b0110, selected by reset).
module tap #(parameter [31:0] IDCODE = 32'h0) (input tck, input tms, input tdi, output tdo);
  localparam TLR = 4'd0, RTI = 4'd1, SDR = 4'd2, CDR = 4'd3, SHDR = 4'd4, E1D = 4'd5, PDR = 4'd6,
             E2D = 4'd7, UDR = 4'd8, SIR = 4'd9, CIR = 4'd10, SHIR = 4'd11, E1I = 4'd12, PIR = 4'd13,
             E2I = 4'd14, UIR = 4'd15;
  localparam [3:0] I_IDCODE = 4'b0110;
  reg [3:0] state = TLR;
  reg [3:0] ir = I_IDCODE;
  reg [3:0] ir_shift = 4'b0;
  reg [31:0] dr_shift = 32'b0;
  reg [3:0] next;
  always @* begin
    case (state)
      TLR: next = tms ? TLR : RTI;
      RTI: next = tms ? SDR : RTI;
      SDR: next = tms ? SIR : CDR;
      CDR: next = tms ? E1D : SHDR;
      SHDR: next = tms ? E1D : SHDR;
      E1D: next = tms ? UDR : PDR;
      PDR: next = tms ? E2D : PDR;
      E2D: next = tms ? UDR : SHDR;
      UDR: next = tms ? SDR : RTI;
      SIR: next = tms ? TLR : CIR;
      CIR: next = tms ? E1I : SHIR;
      SHIR: next = tms ? E1I : SHIR;
      E1I: next = tms ? UIR : PIR;
      PIR: next = tms ? E2I : PIR;
      E2I: next = tms ? UIR : SHIR;
      default: next = tms ? SDR : RTI;
    endcase
  end
  wire idcode_selected = ir == I_IDCODE;
  assign tdo = state == SHIR ? ir_shift[0] : state == SHDR ? dr_shift[0] : 1'b0;
  always @(posedge tck) begin
    case (state)
      CIR: ir_shift <= 4'b0001;
      SHIR: ir_shift <= {tdi, ir_shift[3:1]};
      UIR: ir <= ir_shift;
      CDR: dr_shift <= idcode_selected ? IDCODE : 32'b0;
      SHDR: dr_shift <= idcode_selected ? {tdi, dr_shift[31:1]} : {31'b0, tdi};
      default: ;
    endcase
    if (next == TLR && state != TLR) ir <= I_IDCODE;
    state <= next;
  end
endmodule
)";

// Needs at least one clock, since the vector array is declared up to clocks - 1. For each vector
// the bench sets TMS and TDI, waits 5 ns, prints TDO and only then raises TCK. The digits of a
// vector line load as vec[i][1] and vec[i][0], which is why TMS must come first in the recording.
std::string bench(std::size_t clocks, std::uint32_t idcode) {
  std::ostringstream v;
  v << "`timescale 1ns/1ps\n"
    << "module top;\n"
    << "  reg tck = 0, tms = 1, tdi = 0;\n"
    << "  wire tdo;\n"
    << "  tap #(.IDCODE(32'h" << std::hex << idcode << std::dec << ")) dut(.tck(tck), .tms(tms), .tdi(tdi), .tdo(tdo));\n"
    << "  reg [1:0] vec [0:" << clocks - 1 << "];\n"
    << "  integer i;\n"
    << "  initial begin\n"
    << "    $readmemb(\"vectors.txt\", vec);\n"
    << "    $write(\"TDO:\");\n"
    << "    for (i = 0; i < " << clocks << "; i = i + 1) begin\n"
    << "      tms = vec[i][1]; tdi = vec[i][0];\n"
    << "      #5 $write(\"%b\", tdo);\n"
    << "      tck = 1; #5 tck = 0;\n"
    << "    end\n"
    << "    $write(\"\\n\");\n"
    << "    $finish;\n"
    << "  end\n"
    << "endmodule\n";
  return v.str();
}

class JbiTap : public SimulatedChain {};

TEST_F(JbiTap, PlayerStreamReplayedOnAVerilogTapGivesTheSimulatorsTdo) {
  const std::uint32_t idcode = 0x149511C3;
  build({{"FPGA_T", 1, 1, 4, idcode}});
  RECORDER recorder(&sim);
  jlk_fake::attach_target(jchain, &recorder);

  // Reads the ID code, selects BYPASS, shifts a pattern through it from
  // Pause-DR, waits clocks in Run-Test/Idle and ends in reset.
  JBC_ASSEMBLER a(1);
  const std::uint32_t cap = a.bool_array("CAP", 40);
  const std::uint32_t pat = a.bool_data("PAT", {true, false, true, true, false, false, true, false, true, true});
  // Value 6 in 4 bits is the 4'b0110 that the Verilog TAP takes as IDCODE, so both models select
  // the same register.
  a.push(4).push(6).op(0x17);
  a.push(32).push(0x5A5A5A5A).op(0x16).op(0x57, a.str("ID"));
  a.op(0x4A, JBI_DRPAUSE).op(0x49, JBI_IRPAUSE);
  // Four ones select BYPASS. The value left on the stack by the scan is not needed, and 0x27 drops
  // it.
  a.push(4).push(0xF).op(0x18).op(0x27);
  a.push(10).push(0).push(0).op(0x82, pat, cap);
  a.push(3).push(0).op(0x84, JBI_IDLE, JBI_IDLE);
  // The operands are microseconds, then clocks: the wait above asks for 3 microseconds and no
  // clocks, this one for no delay and 5 clocks.
  a.push(0).push(5).op(0x84, JBI_DRPAUSE, JBI_IRPAUSE);
  a.push(8).push(0xC3).op(0x15);
  a.op(0x47, JBI_RESET).exit(0);
  const std::vector<std::uint8_t> program = a.build();

  PGME_JBI player(engine.get());
  ASSERT_TRUE(player.open_device_chain(jchain));
  ASSERT_TRUE(player.lock_device());
  std::int32_t address = 0, exit_code = -1;
  ASSERT_EQ(player.get_interpreter()->execute(program.data(), static_cast<std::int32_t>(program.size()), nullptr,
                                              nullptr, &address, &exit_code, nullptr),
            0);
  player.release_device();
  EXPECT_EQ(exit_code, 0);
  ASSERT_GT(recorder.tdo_bits.size(), 100u);
  // The bytes of 0x149511C3 leave lowest first and each from bit 0: C3 gives 11000011, 11 gives
  // 10001000, 95 gives 10101001 and 14 gives 00101000.
  EXPECT_NE(recorder.tdo_bits.find("11000011100010001010100100101000"), std::string::npos);  // the ID code, bit 0 first

  hdl_testing::ScratchDir dir;
  dir.write("vectors.txt", recorder.vectors);
  const std::string tap = dir.write("tap.v", kTap);
  const std::string top = dir.write("top.v", bench(recorder.tdo_bits.size(), idcode));
  const hdl_testing::ToolResult result = hdl_testing::run_icarus({tap, top}, "top", dir.path());
  // Without the simulator the test is skipped here, after the checks on the recorded stream have
  // already run.
  HDL_TESTING_SKIP_IF_MISSING(result);
  ASSERT_TRUE(result.ok) << result.output;
  const std::size_t at = result.output.find("TDO:");
  ASSERT_NE(at, std::string::npos) << result.output;
  // Cutting to the recorded length leaves out the newline and whatever the tool prints later. A
  // replay that is too short still fails the comparison.
  const std::string replay = result.output.substr(at + 4, recorder.tdo_bits.size());
  EXPECT_EQ(replay, recorder.tdo_bits);
}

}  // namespace
