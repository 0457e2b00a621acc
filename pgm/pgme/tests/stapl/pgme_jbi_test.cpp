// The STAPL byte-code interpreter and player, on the simulated chain.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core_ini.h"
#include "engine_fixture.h"
#include "fault_sweep.h"
#include "jbc_assembler.h"
#include "pgme_jbi.h"
#include "pgme_jbi_algorithm.h"
#include "pgme_msgs.h"
#include "pgmio_bitfield.h"
#include "pgmio_jbi.h"

namespace {

// Three devices, index 0 nearest TDI.
const SIM_DEVICE kDevA{"FPGA_A", 1, 1, 10, 0x020B10DD};
// The instruction lengths 10, 8 and 6 differ, as do the ID codes, so a wrong pre- or postamble
// count cannot pass by chance. Together they make the 24 bits that some tests shift to put the
// whole chain in BYPASS.
const SIM_DEVICE kDevB{"CPLD_B", 21, 21, 8, 0x0170A0DD};
const SIM_DEVICE kDevC{"FPGA_C", 1, 1, 6, 0x1234567F};

// What one run of the interpreter left behind. The exit code starts at -1, which is also what is
// expected after a run in which no procedure was executed.
struct RESULT {
  int status = -1;
  std::int32_t exit = -1;
  std::int32_t address = -1;
  std::vector<std::string> posted;
  std::vector<std::string> exports;  // "KEY=value" of the exported values
};

// Fixture for tests that drive the interpreter through a player. A test calls open() first, which
// builds the chain and locks the device, and then run() as often as it likes on the same player.
class JbiTest : public SimulatedChain {
 protected:
  void SetUp() override {
    // The tick estimate and the kind of the last success are static and outlive a test. Clearing
    // them here and in TearDown keeps one test's progress estimate out of the next.
    PGME_JBI_ALGORITHM::expected_ticks() = 0;
    PGME_JBI_ALGORITHM::last_success_kind() = 0;
  }
  void TearDown() override {
    // The player was made from the engine and holds the chain's device, so it is released and
    // destroyed before the base class takes the chain down.
    if (player) player->release_device();
    player.reset();
    PGME_JBI_ALGORITHM::expected_ticks() = 0;
    PGME_JBI_ALGORITHM::last_success_kind() = 0;
    SimulatedChain::TearDown();
  }

  void open(const std::vector<SIM_DEVICE>& devs = {kDevA, kDevB, kDevC}) {
    build(devs);
    player = std::make_unique<PGME_JBI>(engine.get());
    ASSERT_TRUE(player->open_device_chain(jchain));
    ASSERT_TRUE(player->lock_device());
    // Clearing the log last means that a test sees the client calls of its own runs and not those
    // of opening and locking.
    jlk_fake::clear_log();
  }

  // Executes a program and gathers status, exit code, address, posted messages and exports. The
  // capture is created before the call so that messages posted while loading are seen too. Without
  // an action the interpreter gets a null name, which version 1 programs accept.
  RESULT run(const std::vector<std::uint8_t>& program, const char* action = nullptr,
             const char* const* init = nullptr) {
    RESULT r;
    MSG_CAPTURE capture;
    r.status = player->get_interpreter()->execute(program.data(), static_cast<std::int32_t>(program.size()),
                                                   action, init, &r.address, &r.exit, nullptr);
    r.posted = capture.posted_texts();
    // Exports are read back from the debug lines. If the text after this prefix is ID", value = 5
    // and a newline, the key ends at the quote and the entry becomes ID=5.
    const std::string prefix = "Export: key = \"";
    for (const auto& line : capture.debug_lines()) {
      if (line.text.compare(0, prefix.size(), prefix) != 0) continue;
      std::string t = line.text.substr(prefix.size());
      const std::size_t q = t.find('"');
      const std::size_t v = t.find("value = ");
      // 8 is the length of "value = ". Trailing newlines are stripped below, since the tests
      // compare whole strings.
      std::string value = t.substr(v + 8);
      while (!value.empty() && (value.back() == '\n')) value.pop_back();
      r.exports.push_back(t.substr(0, q) + "=" + value);
    }
    return r;
  }

  std::unique_ptr<PGME_JBI> player;
};

// Code that ends the program with the value on top of the stack as exit
// code (version 1: exit codes are not translated).
std::vector<std::uint8_t> v1_program(const std::function<void(JBC_ASSEMBLER&)>& body) {
  JBC_ASSEMBLER a(1);
  body(a);
  // The exit opcode is appended behind the body, so a body whose last label pushes a value falls
  // through into it. The body has to leave at least that value on the stack.
  a.op(0x25);
  return a.build();
}

// ---------------------------------------------------------------------------
// ID codes through pre- and postambles.

// Reads the ID code of device `target` of {A, B, C} and exports it as
// "IDCODE"; the second read goes through Boolean arrays and exports "ARRAY".
std::vector<std::uint8_t> idcode_program(int version, int target) {
  JBC_ASSEMBLER a(version);
  if (version == 2) a.action("READ_IDCODE", {a.procedure("DO_READ", 0)});
  const std::uint32_t ir[3] = {kDevA.ir_length, kDevB.ir_length, kDevC.ir_length};
  std::int32_t ir_pre = 0, ir_post = 0, dr_pre = 0, dr_post = 0;
  // For target 1 this gives an instruction preamble of 6 bits for device C and a postamble of 10
  // for device A, with one data bit on either side because each device in BYPASS adds one bit.
  for (int i = 0; i < 3; ++i) {
    // The preamble is shifted first: it ends in the devices nearer TDO.
    if (i > target) ir_pre += static_cast<std::int32_t>(ir[i]), ++dr_pre;
    if (i < target) ir_post += static_cast<std::int32_t>(ir[i]), ++dr_post;
  }
  const std::uint32_t id = a.scalar("ID", 0);
  const std::uint32_t tdi = a.bool_data("TDI", std::vector<bool>(32, false));
  const std::uint32_t cap = a.bool_array("CAP", 32);
  // Each count is pushed and taken at once by its own opcode: 0x20 and 0x22 set the instruction
  // pre- and postamble, 0x1C and 0x1E those of data scans. They stay in force for the scans that
  // follow.
  a.push(ir_pre).op(0x20).push(ir_post).op(0x22).push(dr_pre).op(0x1C).push(dr_post).op(0x1E);
  a.push(static_cast<std::int32_t>(ir[target])).push(6).op(0x17);  // IDCODE instruction
  // The captured value goes through the scalar, stored by 0x4D and loaded again by 0x41, so the
  // first export also depends on variable access.
  a.push(32).push(0).op(0x16).op(0x4D, id);
  a.op(0x41, id).op(0x57, a.str("IDCODE"));
  // Version 1 describes a range by start and count, version 2 by inclusive start and end indexes.
  // The 32 bits are therefore 0 and 32 in one form and 0 and 31 in the other, and the operands
  // also change their order on the stack.
  if (version == 1) {
    a.push(32).push(0).push(0).op(0x82, tdi, cap);  // count, TDI start, capture start
    a.push(0).push(32).op(0x59, cap);                // start, count
  } else {
    a.push(32).push(31).push(0).push(31).push(0).op(0x82, tdi, cap);  // count, TDI end, start, capture end, start
    a.push(0).push(31).op(0x59, cap);                                 // start, end
  }
  a.op(0x57, a.str("ARRAY"));
  a.exit(0);
  return a.build();
}

TEST_F(JbiTest, IrAndDrScansReadEveryIdCodeThroughPreAndPostamblesInBothVersions) {
  open();
  const std::uint32_t ids[3] = {kDevA.idcode, kDevB.idcode, kDevC.idcode};
  for (int version = 1; version <= 2; ++version) {
    for (int target = 0; target < 3; ++target) {
      SCOPED_TRACE("version " + std::to_string(version) + ", device " + std::to_string(target));
      const RESULT r = run(idcode_program(version, target), "READ_IDCODE");
      ASSERT_EQ(r.status, 0);
      EXPECT_EQ(r.exit, 0);
      // Values are exported as signed decimal numbers. Bit 31 is clear in the three ID codes used
      // here, so the signed and unsigned spellings agree, and later tests can compare without the
      // cast.
      const std::string expect = std::to_string(static_cast<std::int32_t>(ids[target]));
      EXPECT_EQ(r.exports, (std::vector<std::string>{"IDCODE=" + expect, "ARRAY=" + expect}));
    }
  }
}

// ---------------------------------------------------------------------------
// Loading: headers and tables.

TEST_F(JbiTest, ProgramsThatDoNotLoadEndWithTheirStatusAfterTheKeyMessage) {
  open();
  JBC_ASSEMBLER good(1);
  good.exit(0);
  const std::vector<std::uint8_t> base = good.build();
  JBC_ASSEMBLER good2(2);
  good2.action("PROGRAM", {good2.procedure("P", 0)});
  good2.exit(0);
  const std::vector<std::uint8_t> base2 = good2.build();
  // Writes a 32-bit word high byte first, the order of the header fields: set32(base, 48, 3) puts
  // 00 00 00 03 at offsets 48 to 51. The program is passed by value, so the base stays intact for
  // the next case.
  auto set32 = [](std::vector<std::uint8_t> p, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    return p;
  };
  struct CASE {
    const char* what;
    std::vector<std::uint8_t> program;
    int status;
  };
  JBC_ASSEMBLER big(1);
  // Nearly 2^32 bits, about 512 MiB of storage, asked for by a program of a few bytes. The request
  // has to be refused from its size alone.
  big.bool_array("HUGE", 0xFFFFFFF0u);
  big.exit(0);
  JBC_ASSEMBLER many(1);
  // Six arrays make 96 MiB. This case is about the sum of the arrays, where the one above is about
  // a single array.
  for (int i = 0; i < 6; ++i) many.int_array("A" + std::to_string(i), 4u << 20);  // 16 MiB each
  many.exit(0);
  JBC_ASSEMBLER bad_comp(1);
  bad_comp.symbol("C", 0x0E, 0, 1000);  // compressed: 1000 bytes that are not there
  bad_comp.exit(0);
  std::vector<std::uint8_t> mismatch;
  {
    // A compressed array whose blocks give fewer bytes than its length.
    JBC_ASSEMBLER c(1);
    c.compressed("C", std::vector<std::uint8_t>(40, 0x5A));
    c.exit(0);
    mismatch = c.build();
    // The length word is the first thing in the data section.
    const std::uint32_t data = (mismatch[20] << 24) | (mismatch[21] << 16) | (mismatch[22] << 8) | mismatch[23];
    // Changing this byte raises the stated length above the 40 bytes that the blocks unpack to, so
    // the loader has to notice the difference at the end of the data.
    mismatch[data] = 41;
  }
  const CASE cases[] = {
      {"52 bytes", std::vector<std::uint8_t>(base.begin(), base.begin() + 52), 2},
      {"empty", {}, 2},
      {"wrong first word", set32(base, 0, 0x4A414D02), 2},
      {"version 2 shorter than its header", std::vector<std::uint8_t>(base2.begin(), base2.begin() + 60), 2},
      {"symbol table outside", set32(set32(base, 48, 3), 16, 0xFFFFFFF0), 11},
      {"symbol count too large", set32(base, 48, 1000), 11},
      {"code end beyond the program", set32(base, 28, 0x10000), 11},
      {"code start after its end", set32(base, 24, 0x7FFFFFFF), 11},
      {"action table outside", set32(base2, 4, 0xFFFFFF00), 11},
      {"procedure table too short", set32(base2, 52, 500), 11},
      {"compressed data outside", bad_comp.build(), 11},
      {"compressed length mismatch", mismatch, 2},
      {"array beyond the size limit", big.build(), 1},
      {"arrays beyond the run's storage", many.build(), 1},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const RESULT r = run(c.program, "PROGRAM");
    EXPECT_EQ(r.status, c.status);
    // The security-key message is expected even for an empty program, so it does not depend on a
    // valid header.
    EXPECT_EQ(r.posted, (std::vector<std::string>{
                            "Programming status: Current hardware doesn't support security key programming"}));
  }
  // The undamaged program runs to status 0, which shows that the failures above come from the
  // changes made to it.
  EXPECT_EQ(run(base, nullptr).status, 0);
}

// ---------------------------------------------------------------------------
// The instruction set.

struct OP_CASE {
  // One row of the instruction table. The expected exit code counts only when the status is 0,
  // since a failed run has no result to compare.
  const char* what;
  std::vector<std::int32_t> pushes;  // pushed in order
  std::vector<std::uint8_t> ops;     // opcodes without arguments
  int status;
  std::int32_t exit;  // the top of the stack as exit code (status 0)
};

std::vector<std::uint8_t> ops_program(const OP_CASE& c) {
  return v1_program([&](JBC_ASSEMBLER& a) {
    // The last value pushed is on top and is the right-hand operand: {2, 40} with subtract gives 2
    // - 40 = -38.
    for (std::int32_t v : c.pushes) a.push(v);
    for (std::uint8_t op : c.ops) a.op(op);
  });
}

TEST_F(JbiTest, ArithmeticLogicAndStackOperationsWrapAndFailAsTheyShould) {
  open();
  // Some results follow from the 32-bit rules. -7 / 2 truncates to -3, which leaves the remainder
  // -1. A shift by 33 uses 33 mod 32 = 1, so 1 becomes 2. INT32_MIN / -1 does not fit and ends
  // with status 7, while its remainder is simply 0. The masked compare takes count, mask and two
  // values: with count 4 the mask 0xF0 has no bit among the lowest four, so nothing is compared
  // and the result is 1.
  const OP_CASE cases[] = {
      {"add", {40, 2}, {0x03}, 0, 42},
      {"add wraps", {INT32_MAX, 1}, {0x03}, 0, INT32_MIN},
      {"subtract", {2, 40}, {0x04}, 0, -38},
      {"multiply wraps", {0x10000, 0x10000}, {0x05}, 0, 0},
      {"divide truncates", {-7, 2}, {0x06}, 0, -3},
      {"divide by zero", {7, 0}, {0x06}, 8, 0},
      {"most negative by -1", {INT32_MIN, -1}, {0x06}, 7, 0},
      {"remainder has the sign of x", {-7, 2}, {0x07}, 0, -1},
      {"remainder by zero", {7, 0}, {0x07}, 8, 0},
      {"remainder of most negative by -1", {INT32_MIN, -1}, {0x07}, 0, 0},
      {"shift left mod 32", {1, 33}, {0x08}, 0, 2},
      {"shift right fills the sign", {-16, 2}, {0x09}, 0, -4},
      {"complement", {0}, {0x0A}, 0, -1},
      {"and", {12, 10}, {0x0B}, 0, 8},
      {"or", {12, 10}, {0x0C}, 0, 14},
      {"xor", {12, 10}, {0x0D}, 0, 6},
      {"not of 0", {0}, {0x0E}, 0, 1},
      {"not of 5", {5}, {0x0E}, 0, 0},
      {"greater", {3, 2}, {0x0F}, 0, 1},
      {"less", {3, 2}, {0x10}, 0, 0},
      {"equal", {3, 3}, {0x26}, 0, 1},
      {"duplicate", {5}, {0x01, 0x03}, 0, 10},
      {"swap", {1, 2}, {0x02, 0x04}, 0, 1},
      {"discard", {1, 2}, {0x27}, 0, 1},
      {"absolute", {-9}, {0x2C}, 0, 9},
      {"absolute of most negative wraps", {INT32_MIN}, {0x2C}, 0, INT32_MIN},
      {"push zero", {}, {0x2F}, 0, 0},
      {"masked compare of nothing", {4, 0xF0, 1, 2}, {0x12}, 0, 1},
      {"masked compare differs", {4, 0x0F, 1, 2}, {0x12}, 0, 0},
      {"masked compare equal", {32, -1, 7, 7}, {0x12}, 0, 1},
      {"masked compare count 0", {0, -1, 7, 7}, {0x12}, 11, 0},
      {"masked compare count 33", {33, -1, 7, 7}, {0x12}, 11, 0},
      {"add on one value", {1}, {0x03}, 20, 0},
      {"duplicate on nothing", {}, {0x01}, 20, 0},
      {"masked compare on three", {1, 2, 3}, {0x12}, 20, 0},
      {"shuffle on eight", {1, 2, 3, 4, 5, 6, 7, 8}, {0x2D}, 20, 0},
      {"exit on nothing", {}, {}, 20, 0},
  };
  for (const OP_CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const RESULT r = run(ops_program(c));
    EXPECT_EQ(r.status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(r.exit, c.exit);
    }
  }
}

TEST_F(JbiTest, StackDepthIsCheckedForArgumentsAndOverflow) {
  open();
  // 128 values fit; the 129th is a stack error at that instruction.
  const auto pushes = [](int n) {
    // The values 0 to n - 1 are pushed, and the appended exit opcode then takes one off again.
    return v1_program([n](JBC_ASSEMBLER& a) {
      for (int i = 0; i < n; ++i) a.push(i);
    });
  };
  EXPECT_EQ(run(pushes(128)).status, 0);
  const RESULT over = run(pushes(129));
  EXPECT_EQ(over.status, 20);
  // A push takes one opcode byte and four argument bytes, so the 129th push starts at 128 * 5 =
  // 640. The reported address is that of the failing instruction, not of the one after it.
  EXPECT_EQ(over.address, 128 * 5);
  // 0x4B / 0x4C need a0 + 1 values.
  EXPECT_EQ(run(v1_program([](JBC_ASSEMBLER& a) { a.push(1).push(2).op(0x4B, 1).op(0x04); })).exit, 1);
  // Argument 2 reaches for the third value from the top, and only two were pushed.
  EXPECT_EQ(run(v1_program([](JBC_ASSEMBLER& a) { a.push(1).push(2).op(0x4B, 2); })).status, 20);
  // The exchange turns 7, 2 into 2, 7, the swap turns it back and the discard removes the 2,
  // leaving 7. If 0x4C did nothing, the result would be 2.
  EXPECT_EQ(run(v1_program([](JBC_ASSEMBLER& a) { a.push(7).push(2).op(0x4C, 1).op(0x02).op(0x27); })).exit, 7);
  EXPECT_EQ(run(v1_program([](JBC_ASSEMBLER& a) { a.push(7).op(0x4C, 1); })).status, 20);
}

TEST_F(JbiTest, ShuffleMovesNineValuesInItsFixedOrder) {
  open();
  JBC_ASSEMBLER a(1);
  for (int i = 1; i <= 9; ++i) a.push(i);
  a.op(0x2D);
  // 0x13 prints the top value and removes it, so the text lists the stack from the top down.
  // Twelve values are taken although nine were pushed: 1, 4 and 5 appear twice in the expected
  // order.
  for (int i = 0; i < 12; ++i) a.op(0x13);
  a.op(0x14).exit(0);
  const RESULT r = run(a.build());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.posted, (std::vector<std::string>{"Programming status: 543217654981"}));
}

TEST_F(JbiTest, IllegalOpcodesEndTheRunWithStatus21) {
  open();
  for (std::uint8_t opcode : {0x19, 0x1B, 0x28, 0x2B, 0x2E, 0x30, 0x3F, 0x46, 0x5B, 0x5D, 0x7F, 0x85, 0xBF, 0xC1,
                              0xC2, 0xFF}) {
    SCOPED_TRACE(static_cast<int>(opcode));
    JBC_ASSEMBLER a(1);
    // Three pushes of five bytes put the tested opcode at address 15. They also give it operands,
    // so that a stack error cannot hide the illegal opcode.
    a.push(0).push(0).push(0).op(opcode);
    // The top two bits of an opcode give its number of 4-byte arguments: 0x3F has none, 0x46 one,
    // 0x85 two and 0xC1 three. The filler keeps the program complete, so the status comes from the
    // opcode and not from a missing argument.
    for (int i = 0; i < (opcode >> 6) * 4; ++i) a.op(0);  // its arguments
    a.exit(0);
    const RESULT r = run(a.build());
    EXPECT_EQ(r.status, 21);
    EXPECT_EQ(r.address, 15);
  }
}

TEST_F(JbiTest, LoopsCallsAndJumpsFollowTheirTargets) {
  open();
  // Sum of the loop variable over 1..3, and a call that returns after it.
  JBC_ASSEMBLER a(1);
  const std::uint32_t i = a.scalar("I", 1);
  const std::uint32_t sum = a.scalar("SUM", 0);
  // The loop instruction 0x44 works with three values on the stack: the address of the body, the
  // end value and the step. The body must leave them as they are, so it uses the stack only for
  // values it consumes itself.
  a.push_label("body").push(3).push(1);
  a.label("body").op(0x41, sum).op(0x41, i).op(0x03).op(0x4D, sum);
  a.op(0x44, i);
  // The loop leaves 1 + 2 + 3 = 6 in SUM and the subroutine adds 100, giving 106. Its code stands
  // behind the exit opcode, so it can be reached only through the call.
  a.op_to(0x43, "sub").op(0x41, sum).op(0x25);
  a.label("sub").op(0x41, sum).push(100).op(0x03).op(0x4D, sum).op(0x11);
  const RESULT r = run(a.build());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.exit, 106);

  // A negative step counts down while the variable is above the end value.
  JBC_ASSEMBLER d(1);
  const std::uint32_t k = d.scalar("K", 10);
  const std::uint32_t n = d.scalar("N", 0);
  // N counts the passes. The end value is still part of the loop, as in the upward case: the pass
  // with 4 runs, and the next value, 1, ends it.
  d.push_label("b").push(4).push(-3);
  d.label("b").op(0x41, n).push(1).op(0x03).op(0x4D, n).op(0x44, k);
  d.op(0x41, n).op(0x25);
  EXPECT_EQ(run(d.build()).exit, 3);  // 10, 7, 4

  struct CASE {
    const char* what;
    std::vector<std::uint8_t> program;
    int status;
    std::int32_t exit;
  };
  const CASE cases[] = {
      {"conditional jump taken on 0",
       v1_program([](JBC_ASSEMBLER& b) { b.push(0).op_to(0x50, "x").push(1).op(0x25).label("x").push(2); }), 0, 2},
      {"conditional jump not taken",
       v1_program([](JBC_ASSEMBLER& b) { b.push(5).op_to(0x50, "x").push(1).op(0x25).label("x").push(2); }), 0, 1},
      {"jump beyond the code", v1_program([](JBC_ASSEMBLER& b) { b.op(0x42, 100000); }), 11, 0},
      {"jump to the end of the code", v1_program([](JBC_ASSEMBLER& b) { b.op_to(0x42, "end"); }), 11, 0},
      {"return to position 0", v1_program([](JBC_ASSEMBLER& b) { b.push(0).op(0x11); }), 11, 0},
      {"return to a negative position", v1_program([](JBC_ASSEMBLER& b) { b.push(-5).op(0x11); }), 11, 0},
      {"return on an empty stack in version 1", v1_program([](JBC_ASSEMBLER& b) { b.op(0x11); }), 20, 0},
      {"running off the end of the code", [] {
         // Built directly instead of through v1_program, which would append an exit opcode. Here
         // execution has to reach the end of the code, and that is a bounds error and not a quiet
         // success.
         JBC_ASSEMBLER b(1);
         b.push(1);
         return b.build();
       }(), 11, 0},
      {"loop variable outside the symbols", v1_program([](JBC_ASSEMBLER& b) { b.push(0).push(1).push(1).op(0x44, 9); }), 11, 0},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> p = c.program;
    const RESULT r2 = run(p);
    EXPECT_EQ(r2.status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(r2.exit, c.exit);
    }
  }
}

// Each body leaves its result on the stack, and the common tail turns it into the exit code. The
// bodies name their arrays themselves, so a case holds the declaration, the access and the
// expected value in one place.
TEST_F(JbiTest, IntegerBooleanAndCompressedArraysReadAndWriteWithinTheirBounds) {
  open();
  struct CASE {
    const char* what;
    int version;
    std::function<void(JBC_ASSEMBLER&)> body;  // leaves the exit code on the stack
    int status;
    std::int32_t exit;
  };
  const CASE cases[] = {
      {"integer array write and read", 1,
       [](JBC_ASSEMBLER& a) {
         // The write takes value and index, the read only the index. Index 3 is the last element
         // of four, the upper edge of what is allowed.
         const std::uint32_t v = a.int_array("V", 4);
         a.push(77).push(3).op(0x4E, v).push(3).op(0x58, v);
       }, 0, 77},
      {"integer array index outside", 1,
       [](JBC_ASSEMBLER& a) {
         const std::uint32_t v = a.int_array("V", 4);
         // The closing push is not reached when the write is refused. It gives the common tail an
         // operand, so a write that was wrongly accepted would show as status 0 and not as a stack
         // error.
         a.push(77).push(4).op(0x4E, v).push(0);
       }, 11, 0},
      {"negative integer index", 1,
       [](JBC_ASSEMBLER& a) { a.push(-1).op(0x58, a.int_array("V", 4)); }, 11, 0},
      {"in-place integer array", 1,
       [](JBC_ASSEMBLER& a) { a.push(2).op(0x58, a.int_data("D", {5, -6, 0x12345678})); }, 0, 0x12345678},
      {"in-place integer index outside", 1,
       [](JBC_ASSEMBLER& a) { a.push(3).op(0x58, a.int_data("D", {5, -6, 7})); }, 11, 0},
      {"write into an in-place integer array", 1,
       [](JBC_ASSEMBLER& a) { a.push(1).push(0).op(0x4E, a.int_data("D", {5})).push(0); }, 11, 0},
      {"Boolean bits written and read (count)", 1,
       [](JBC_ASSEMBLER& a) {
         // 0x2D has bits 0, 2, 3 and 5 set, so the write sets array bits 30, 32, 33 and 35. The
         // range crosses a byte boundary at bit 32, which a byte-wise copy has to get right.
         const std::uint32_t b = a.bool_array("B", 40);
         a.push(0x2D).push(30).push(7).op(0x4F, b);  // value, start, count
         a.push(30).push(7).op(0x59, b);
       }, 0, 0x2D},
      {"Boolean bits written and read (end index)", 2,
       [](JBC_ASSEMBLER& a) {
         const std::uint32_t b = a.bool_array("B", 40);
         // The same seven bits as in the version 1 case: the end index is inclusive, so 30 to 36
         // stands for start 30 and count 7.
         a.push(0x2D).push(30).push(36).op(0x4F, b);
         a.push(30).push(36).op(0x59, b);
       }, 0, 0x2D},
      {"Boolean read past the end", 1,
       [](JBC_ASSEMBLER& a) { a.push(30).push(11).op(0x59, a.bool_array("B", 40)); }, 11, 0},
      {"Boolean read of 33 bits", 1,
       [](JBC_ASSEMBLER& a) { a.push(0).push(33).op(0x59, a.bool_array("B", 64)); }, 11, 0},
      {"Boolean write of 0 bits", 1,
       [](JBC_ASSEMBLER& a) { a.push(1).push(0).push(0).op(0x4F, a.bool_array("B", 8)).push(0); }, 11, 0},
      {"in-place Boolean array", 1,
       [](JBC_ASSEMBLER& a) {
         // Bits 1 to 3 of the data are 0, 1, 1. The first bit read becomes bit 0 of the value,
         // which makes 6.
         a.push(1).push(3).op(0x59, a.bool_data("D", {true, false, true, true, false}));
       }, 0, 0x6},
      {"compressed array", 1,
       [](JBC_ASSEMBLER& a) {
         std::vector<std::uint8_t> bytes(300, 0xFF);
         bytes[200] = 0x3C;
         bytes[201] = 0x81;
         const std::uint32_t c = a.compressed("C", bytes);
         // Bit 1600 is the start of byte 200. The lower byte, 0x3C, comes first and ends up in the
         // low half, so 16 bits read 0x813C.
         a.push(1600).push(16).op(0x59, c);
       }, 0, 0x813C},
      {"copy bits between arrays", 1,
       [](JBC_ASSEMBLER& a) {
         // Read from index 0 upwards, 1, 1, 0, 1 is the value 1 + 2 + 8 = 0xB. The copy puts it at
         // bits 8 to 11, and the read fetches it from there.
         const std::uint32_t s = a.bool_data("S", {true, true, false, true});
         const std::uint32_t d = a.bool_array("D", 16);
         a.push(8).push(0).push(4).op(0x80, s, d);  // dest start, source start, count
         a.push(8).push(4).op(0x59, d);
       }, 0, 0xB},
      {"copy with end indexes takes the shorter range", 2,
       [](JBC_ASSEMBLER& a) {
         const std::uint32_t s = a.bool_data("S", {true, true, false, true});
         const std::uint32_t d = a.bool_array("D", 16);
         // The destination range 2 to 9 holds eight bits, the source range 0 to 3 only four. Four
         // bits are copied, and the read of all eight still gives 0xB because the rest stay zero.
         a.push(9).push(2).push(3).push(0).op(0x80, s, d);  // dest end, dest start, source end, source start
         a.push(2).push(9).op(0x59, d);
       }, 0, 0xB},
      {"copy with a negative count copies its length from 0", 1,
       [](JBC_ASSEMBLER& a) {
         const std::uint32_t s = a.bool_data("S", {true, false, true});
         const std::uint32_t d = a.bool_array("D", 8);
         // The pushed source start is 2, but with the negative count the bits come from index 0 of
         // S: 1, 0, 1 arrive and read back as 5.
         a.push(0).push(2).push(-3).op(0x80, s, d);
         a.push(0).push(3).op(0x59, d);
       }, 0, 0x5},
      {"copy past the destination", 1,
       [](JBC_ASSEMBLER& a) {
         // Start 6 plus four bits ends at 10, beyond the 8 bits of the destination.
         a.push(6).push(0).push(4).op(0x80, a.bool_data("S", {true, true, true, true}), a.bool_array("D", 8));
         a.push(0);
       }, 11, 0},
      {"copy into an in-place array keeps the program intact", 1,
       [](JBC_ASSEMBLER& a) {
         const std::uint32_t s = a.bool_data("S", {true, true, true, true});
         // D lies inside the program image. The copy must change what the program reads back, here
         // 0xF, but not the caller's bytes. The comparison with the saved copy at the end of the
         // loop checks the second half of that.
         const std::uint32_t d = a.bool_data("D", {false, false, false, false});
         a.push(0).push(0).push(4).op(0x80, s, d);
         a.push(0).push(4).op(0x59, d);
       }, 0, 0xF},
      {"reverse copy", 1,
       [](JBC_ASSEMBLER& a) {
         const std::uint32_t d = a.bool_array("D", 8);
         const std::uint32_t s = a.bool_data("S", {true, true, false, false, false});
         // The operands are destination first, unlike in the plain copy. 1, 1, 0, 0, 0 becomes 0,
         // 0, 0, 1, 1, which sets bits 3 and 4 and reads as 0x18.
         a.push(0).push(0).push(5).op(0x81, d, s);  // dest start, source start, count
         a.push(0).push(5).op(0x59, d);
       }, 0, 0x18},
      {"masked compare equal where the mask is set", 1,
       [](JBC_ASSEMBLER& a) {
         // X and Y differ at indexes 1 and 3, where the mask is 0, so they count as equal. The
         // next case sets mask bit 1 and thereby makes the first difference count.
         const std::uint32_t x = a.bool_data("X", {true, false, true, true});
         const std::uint32_t y = a.bool_data("Y", {true, true, true, false});
         const std::uint32_t m = a.bool_data("M", {true, false, true, false});
         a.push(4).push(0).push(0).push(0).op(0xC0, x, y, m);  // count, mask, B, A starts
       }, 0, 1},
      {"masked compare differing", 1,
       [](JBC_ASSEMBLER& a) {
         const std::uint32_t x = a.bool_data("X", {true, false, true, true});
         const std::uint32_t y = a.bool_data("Y", {true, true, true, false});
         const std::uint32_t m = a.bool_data("M", {true, true, true, false});
         a.push(4).push(0).push(0).push(0).op(0xC0, x, y, m);
       }, 0, 0},
      {"masked compare with end indexes", 2,
       [](JBC_ASSEMBLER& a) {
         const std::uint32_t x = a.bool_data("X", {false, true, false, true, true});
         const std::uint32_t y = a.bool_data("Y", {true, true, true, false});
         const std::uint32_t m = a.bool_data("M", {true, false, true, false});
         // Three inclusive ranges of four bits, for the mask, Y and X. X starts at 1, so its bits
         // 1, 0, 1, 1 line up with Y exactly as in the version 1 case.
         a.push(3).push(0).push(3).push(0).push(4).push(1).op(0xC0, x, y, m);
       }, 0, 1},
      {"resize gives zeroed storage", 1,
       [](JBC_ASSEMBLER& a) {
         const std::uint32_t v = a.int_array("V", 1);
         // The 9 stored before the resize must be gone. The exit value is the sum of the last and
         // the first element, which is 0 only if the old content was not carried over, barring two
         // elements that cancel out.
         a.push(9).push(0).op(0x4E, v).push(1000).op(0x5A, v);
         a.push(999).op(0x58, v).push(0).op(0x58, v).op(0x03);
       }, 0, 0},
      {"resize beyond the limit", 1,
       [](JBC_ASSEMBLER& a) { a.push(0x7FFFFFFF).op(0x5A, a.int_array("V", 1)).push(0); }, 1, 0},
      {"array operand outside the symbols", 1, [](JBC_ASSEMBLER& a) { a.push(0).op(0x58, 3); }, 11, 0},
      {"integer read of a Boolean array", 1,
       [](JBC_ASSEMBLER& a) { a.push(0).op(0x58, a.bool_array("B", 8)); }, 11, 0},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    JBC_ASSEMBLER a(c.version);
    // A version 2 program needs an action with a procedure to start at. The procedure is declared
    // before the body, so its code begins with the body's first instruction.
    if (c.version == 2) a.action("RUN", {a.procedure("P", 0)});
    c.body(a);
    a.push(1000).op(0x03).op(0x25);  // clear of the exit codes version 2 translates
    const std::vector<std::uint8_t> program = a.build();
    const std::vector<std::uint8_t> copy = program;
    const RESULT r = run(program, "RUN");
    EXPECT_EQ(r.status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(r.exit, c.exit + 1000);
    }
    // The interpreter works on the caller's buffer, and no case may change it, whether it writes
    // to arrays or fails.
    EXPECT_EQ(program, copy);
  }
}

TEST_F(JbiTest, TextOutputPostsTheMessageBufferAndDropsWhatDoesNotFit) {
  open();
  JBC_ASSEMBLER a(1);
  // 0x24 adds one character. 0x141 keeps its low eight bits and becomes A, while 0 and 200 are
  // outside the printable ASCII codes and appear as 0x7F.
  a.print("Device ").push(-42).op(0x13).push(0x141).op(0x24).push(0).op(0x24).push(200).op(0x24).op(0x14);
  // The first 0x14 has emptied the buffer, so posting again gives a message with nothing behind
  // the prefix.
  a.op(0x14);
  a.exit(0);
  RESULT r = run(a.build());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.posted, (std::vector<std::string>{"Programming status: Device -42A\x7f\x7f", "Programming status: "}));

  JBC_ASSEMBLER b(1);
  const std::uint32_t i = b.scalar("I", 0);
  // The loop runs from 0 to 200, which is 201 passes of 15 characters or 3015 in all, far more
  // than the buffer takes. The program must still finish with status 0.
  b.push_label("l").push(200).push(1);
  b.label("l").print("abcdefghij").push(12345).op(0x13).op(0x44, i);
  b.op(0x14).exit(0);
  r = run(b.build());
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.posted.size(), 1u);
  const std::string body = r.posted[0].substr(std::strlen("Programming status: "));
  // The text is cut at 1024 characters without the prefix, and the beginning is what survives.
  EXPECT_EQ(body.size(), 1024u);
  EXPECT_EQ(body.substr(0, 30), "abcdefghij12345abcdefghij12345");
}

TEST_F(JbiTest, ExportedValuesAndNcsPin) {
  open();
  JBC_ASSEMBLER a(1);
  // The key SET_NCS is matched without regard to case and drives a pin instead of being exported:
  // 1 writes 0x8 and 0 writes 0x0 under the mask 0x8. That is why MY_KEY is the single export
  // expected.
  a.push(5).op(0x57, a.str("MY_KEY")).push(1).op(0x57, a.str("set_ncs")).push(0).op(0x57, a.str("SET_NCS"));
  a.exit(0);
  const RESULT r = run(a.build());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.exports, (std::vector<std::string>{"MY_KEY=5"}));
  std::vector<std::string> pins;
  for (const std::string& line : jlk_fake::log())
    if (line.rfind("jlk_direct_pin_control", 0) == 0) pins.push_back(line);
  EXPECT_EQ(pins, (std::vector<std::string>{"jlk_direct_pin_control(h1, 0x8, 0x8, out)", "jlk_direct_pin_control(h1, 0x8, 0x0, out)"}));

  // The scripted failure hits a pin write, and the program has to end there with the
  // client-failure status instead of going on.
  jlk_fake::script_result("jlk_direct_pin_control", JLK_ERR_BAD_HANDLE);
  EXPECT_EQ(run(a.build()).status, 25);
}

// A program that ends as it means to may leave the chip select low; one
// that stops early (a failing exit code, an error) gets it driven back.
TEST_F(JbiTest, ProgramStoppedWithTheChipSelectLowReleasesIt) {
  open();
  const struct {
    const char* what;
    std::function<void(JBC_ASSEMBLER&)> end;
    int status;
    std::uint32_t pin;  // bit 8 of the cable's pins afterwards
  } cases[] = {
      {"exit 0", [](JBC_ASSEMBLER& a) { a.exit(0); }, 0, 0},
      {"failing exit code", [](JBC_ASSEMBLER& a) { a.exit(3); }, 0, 8},
      {"illegal opcode", [](JBC_ASSEMBLER& a) { a.op(0x3F); }, 21, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    JBC_ASSEMBLER a(1);
    // Every case starts by pulling the select low, so the pin state afterwards depends only on how
    // the program ends.
    a.push(0).op(0x57, a.str("SET_NCS"));
    c.end(a);
    const RESULT r = run(a.build());
    EXPECT_EQ(r.status, c.status);
    // The run with exit code 3 has status 0, just like the successful one. The release therefore
    // has to look at the exit code as well as at the status.
    EXPECT_EQ(jlk_fake::pins(jchain) & 8, c.pin);
  }
}

// ---------------------------------------------------------------------------
// Version 2: actions, procedures and exit codes; version 1: the
// initialisation list.

TEST_F(JbiTest, VersionTwoRunsTheActionsProceduresThatTheListSelects) {
  open();
  // ALWAYS (0), OPTIONAL (1: only when named non-zero), DEFAULT (2: unless
  // named 0); each exports its name and returns.
  JBC_ASSEMBLER a(2);
  // The code that follows a procedure call belongs to that procedure, so each body is emitted
  // directly after its declaration. 0x11 returns, which lets the next selected procedure of the
  // action run.
  const std::uint32_t p0 = a.procedure("ALWAYS", 0);
  a.push(1).op(0x57, a.str("ALWAYS")).op(0x11);
  const std::uint32_t p1 = a.procedure("OPTIONAL", 1);
  a.push(1).op(0x57, a.str("OPTIONAL")).op(0x11);
  const std::uint32_t p2 = a.procedure("DEFAULT", 2);
  a.push(1).op(0x57, a.str("DEFAULT")).op(0x11);
  a.action("PROGRAM", {p0, p1, p2});
  const std::uint32_t q1 = a.procedure("ONLY_OPTIONAL", 1);
  // This procedure exits with 3 instead of returning, so that the exit code alone tells whether it
  // ran.
  a.push(3).op(0x25);
  a.action("VERIFY", {q1});
  const std::vector<std::uint8_t> program = a.build();

  struct CASE {
    std::vector<const char*> list;
    std::vector<std::string> ran;
  };
  // The list is matched without regard to case. DEFAULT=7 counts as on because it is not zero,
  // ALWAYS=0 has no effect on a procedure of kind 0, and an entry without an equals sign is passed
  // over.
  const CASE cases[] = {
      {{}, {"ALWAYS=1", "DEFAULT=1"}},
      {{"optional=1", nullptr}, {"ALWAYS=1", "OPTIONAL=1", "DEFAULT=1"}},
      {{"OPTIONAL=0", "DEFAULT=0", nullptr}, {"ALWAYS=1"}},
      {{"DEFAULT=7", "ALWAYS=0", "NOEQUALS", nullptr}, {"ALWAYS=1", "DEFAULT=1"}},
  };
  for (const CASE& c : cases) {
    // An empty case passes a null list, not an empty one. The action is named in lower case on
    // purpose: it must still find PROGRAM.
    const RESULT r = run(program, "program", c.list.empty() ? nullptr : c.list.data());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.exports, c.ran);
  }
  // An action whose only procedure is skipped runs nothing and gives no
  // exit code; named, it runs.
  RESULT r = run(program, "VERIFY");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.exit, -1);
  const char* on[] = {"ONLY_OPTIONAL=1", nullptr};
  r = run(program, "VERIFY", on);
  EXPECT_EQ(r.exit, 3);
  // A name that the program does not have and a missing name end alike, with status 24.
  EXPECT_EQ(run(program, "ERASE").status, 24);
  EXPECT_EQ(run(program, nullptr).status, 24);

  // A procedure chain that loops is refused.
  JBC_ASSEMBLER loop(2);
  loop.procedure("UNUSED", 0);
  loop.op(0x11);
  const std::uint32_t l1 = loop.procedure("A", 0);
  loop.op(0x11);
  const std::uint32_t l2 = loop.procedure("B", 0);
  loop.op(0x11);
  loop.action("RUN", {l1, l2});
  // B now leads back to A, which makes a ring. Without a check the run would go round it for ever,
  // so a bounds error is expected.
  loop.set_next(l2, l1);
  EXPECT_EQ(run(loop.build(), "RUN").status, 11);
}

// JESD71 exit codes of version-2 programs and the version-1 codes they are
// translated to, with the message the player posts for them.
struct EXIT_CASE {
  std::int32_t jesd71;
  const char* jesd71_meaning;
  std::int32_t translated;
  const char* message;  // posted by the player; "" none of its own
};
// Shared by the translation test below and the player's message test. An empty message with a
// non-zero code means that the player names the translated number: JESD71 code 4 becomes 8 and is
// reported as exit code 8.
const EXIT_CASE kExitCases[] = {
    {0, "Success", 0, ""},
    {4, "Reading UESCODE failure", 8, ""},
    {6, "Unrecognized device", 2,
     "JTAG ID code specified in JEDEC STAPL Format File does not match any valid JTAG ID codes for device"},
    {7, "Device revision is not supported", 3, ""},
    {9, "Device is not blank", 5, "Blank-Check failed on device"},
    {10, "Device programming failure", 4, "Operation failed"},
    {11, "Device verify failure", 6, "Can't verify device"},
    {12, "Read failure", 9, "Configuration failed"},
    {14, "Setting security bit failure", 10, "Operation failed"},
    {15, "Querying security bit failure", 10, "Operation failed"},
    {13, "Calculating checksum failure", 13, ""},
};

TEST_F(JbiTest, VersionTwoExitCodesAreTranslatedAndVersionOneCodesKept) {
  open();
  for (const EXIT_CASE& c : kExitCases) {
    SCOPED_TRACE(c.jesd71_meaning);
    JBC_ASSEMBLER a(2);
    a.action("VERIFY", {a.procedure("P", 0)});
    a.exit(c.jesd71);
    EXPECT_EQ(run(a.build(), "VERIFY").exit, c.translated);
    // The same number from a version 1 program has to come back unchanged, so the translation must
    // depend on the program's version.
    EXPECT_EQ(run(v1_program([&](JBC_ASSEMBLER& b) { b.push(c.jesd71); })).exit, c.jesd71);
  }
  // Codes 18 to 22 each map to the number six lower. 1 and 99 have no translation and pass
  // through.
  const std::pair<int, int> rest[] = {{18, 12}, {19, 13}, {20, 14}, {21, 15}, {22, 16}, {1, 1}, {99, 99}};
  for (const auto& p : rest) {
    JBC_ASSEMBLER a(2);
    a.action("VERIFY", {a.procedure("P", 0)});
    a.exit(p.first);
    EXPECT_EQ(run(a.build(), "VERIFY").exit, p.second);
  }
}

TEST_F(JbiTest, VersionOneInitialisationListSetsTheNamedVariables) {
  open();
  JBC_ASSEMBLER a(1);
  const std::uint32_t p = a.scalar("DO_PROGRAM", 0);
  const std::uint32_t v = a.scalar("do_verify", 0);
  // The exit code is DO_PROGRAM * 10 + do_verify, so one number shows both variables.
  a.op(0x41, p).push(10).op(0x05).op(0x41, v).op(0x03).op(0x25);
  const std::vector<std::uint8_t> program = a.build();
  EXPECT_EQ(run(program).exit, 0);
  const char* list[] = {"DO_PROGRAM=1", "DO_VERIFY=-3", "JUNK", "OTHER=5", nullptr};
  // 1 * 10 - 3 = 7. DO_VERIFY finds the lower-case variable, while the entry without a value and
  // the one for an unknown name are ignored. The action name has no effect on a version 1 program.
  EXPECT_EQ(run(program, "ignored", list).exit, 7);
}

TEST_F(JbiTest, KeyProgramReadsTheFrequencyNotesAndSetsTheClock) {
  open();
  JBC_ASSEMBLER a(2);
  a.note("MAX_FREQUENCY", "20000000");
  a.note("MIN_FREQUENCY", "1000000");
  a.note("nom_frequency", "12000000");
  a.action("KEY_PROGRAM", {a.procedure("P", 0)});
  a.print("keyed").op(0x14).exit(0);
  RESULT r = run(a.build(), "KEY_PROGRAM");
  EXPECT_EQ(r.status, 0);
  // The nominal frequency is given in hertz and set in kilohertz: 12000000 becomes 12000. Its note
  // is written in lower case, so note keys are matched without regard to case too.
  EXPECT_EQ(jlk_fake::parameter(jchain, "Set_TCK_Frequency_KHz"), 12000u);
  EXPECT_EQ(jlk_fake::parameter(jchain, "Set_TCK_Frequency_Control"), 1u);
  ASSERT_EQ(r.posted.size(), 1u);
  EXPECT_EQ(r.posted[0], "keyed");  // the dummy message from now on
  EXPECT_TRUE(jlk_fake::is_locked(player->get_device()));

  // Without the nominal frequency the clock stays as it is.
  jlk_fake::clear_log();
  JBC_ASSEMBLER b(2);
  b.note("MAX_FREQUENCY", "20000000");
  b.action("KEY_PROGRAM", {b.procedure("P", 0)});
  b.exit(0);
  EXPECT_EQ(run(b.build(), "KEY_PROGRAM").status, 0);
  // The maximum frequency alone must not lead to a parameter write.
  for (const std::string& line : jlk_fake::log()) EXPECT_EQ(line.find("jlk_set_parameter"), std::string::npos);

  // A failing chain lock is a JTAG-client failure before the run.
  jlk_fake::script_result("jlk_lock_chain", JLK_ERR_BUSY);
  r = run(a.build(), "KEY_PROGRAM");
  EXPECT_EQ(r.status, 25);
}

// ---------------------------------------------------------------------------
// Scan instructions and the pre- and postamble settings.

TEST_F(JbiTest, EveryFormOfPreambleAndScanReachesTheMiddleDevice) {
  open();
  // Device B between A (10-bit IR, towards TDI) and C (6-bit IR, towards TDO).
  struct CASE {
    const char* what;
    std::function<void(JBC_ASSEMBLER&)> settings;
    bool ir_from_array;
  };
  // Three ways to give the same settings for device B: 6 and 10 instruction bits and one data bit
  // on either side. The second form pushes a value and a count, where -1 supplies the ones, and
  // the third takes count and start within an array of ones.
  const CASE cases[] = {
      {"ones", [](JBC_ASSEMBLER& a) { a.push(6).op(0x20).push(10).op(0x22).push(1).op(0x1C).push(1).op(0x1E); }, false},
      {"from data",
       [](JBC_ASSEMBLER& a) {
         a.push(-1).push(6).op(0x21).push(-1).push(10).op(0x23).push(1).push(1).op(0x1D).push(1).push(1).op(0x1F);
       }, true},
      {"from arrays",
       [](JBC_ASSEMBLER& a) {
         const std::uint32_t ones = a.bool_data("ONES", std::vector<bool>(16, true));
         a.push(6).push(0).op(0x55, ones).push(10).push(6).op(0x56, ones);  // count, start
         a.push(1).push(3).op(0x53, ones).push(1).push(0).op(0x54, ones);
       }, true},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    JBC_ASSEMBLER a(1);
    c.settings(a);
    if (c.ir_from_array) {
      // From index 0 upwards the bits 0, 1, 1 followed by zeros are the number 6, the same
      // instruction that the other branch pushes as a value.
      const std::uint32_t ir = a.bool_data("IR", {false, true, true, false, false, false, false, false});
      a.push(8).push(0).op(0x52, ir);  // count, start
    } else {
      a.push(8).push(6).op(0x17);
    }
    a.push(32).push(0).op(0x16).op(0x57, a.str("ID")).exit(0);
    const RESULT r = run(a.build());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.exports, (std::vector<std::string>{"ID=" + std::to_string(kDevB.idcode)}));
  }
  // One preamble bit too many shifts the ID code by a bit.
  JBC_ASSEMBLER off(1);
  off.push(6).op(0x20).push(10).op(0x22).push(2).op(0x1C).push(1).op(0x1E);
  off.push(8).push(6).op(0x17).push(32).push(0).op(0x16).op(0x57, off.str("ID")).exit(0);
  EXPECT_NE(run(off.build()).exports, (std::vector<std::string>{"ID=" + std::to_string(kDevB.idcode)}));
  // A DR scan from an array, version 2 form (start, a value not used, count).
  JBC_ASSEMBLER v2(2);
  v2.action("RUN", {v2.procedure("P", 0)});
  const std::uint32_t ones = v2.bool_data("ONES", std::vector<bool>(40, true));
  v2.push(24).push(0).push(0).op(0x51, ones).push(0).op(0x25);
  EXPECT_EQ(run(v2.build(), "RUN").status, 0);
}

TEST_F(JbiTest, PreambleAndPostambleBitsSurroundTheScanData) {
  open();  // all three devices in BYPASS after the IR scan: TDO is TDI three clocks late
  auto captured = [&](const std::function<void(JBC_ASSEMBLER&)>& settings) {
    JBC_ASSEMBLER a(1);
    // Minus one gives 24 one bits, enough for the three instruction registers together, so every
    // device goes into BYPASS.
    a.push(24).push(-1).op(0x17);
    settings(a);
    // Preamble 0, 1, 0, 1 and data 1, 1, 0, 0 go in, and each bit comes out three clocks later.
    // The capture window opens after the four preamble bits and sees input bits 1 to 4, which are
    // 1, 0, 1, 1 or 0xD. The captured value becomes the exit code.
    a.push(4).push(0x3).op(0x16).op(0x25);
    return run(a.build()).exit;
  };
  // TDI: preamble 0,1,0,1 then data 1,1,0,0; the captured 4 bits follow the
  // preamble and are TDI bits 1 to 4.
  EXPECT_EQ(captured([](JBC_ASSEMBLER& a) { a.push(0xA).push(4).op(0x1D); }), 0xD);
  const auto array_pre = [](JBC_ASSEMBLER& a) {
    // Four bits from index 2 are 0, 1, 0, 1, the same preamble as 0xA in the form with a value.
    a.push(4).push(2).op(0x53, a.bool_data("P", {true, true, false, true, false, true}));
  };
  EXPECT_EQ(captured(array_pre), 0xD);
  // Without a preamble the first three bits are the BYPASS captures.
  EXPECT_EQ(captured([](JBC_ASSEMBLER& a) { a.push(0xA).push(4).op(0x1F); }), 0x8);
  // A negative count leaves the preamble as it was.
  EXPECT_EQ(captured([](JBC_ASSEMBLER& a) { a.push(0xA).push(4).op(0x1D).push(0).push(-1).op(0x1D); }), 0xD);
}

// Export callback: it appends the key, the first byte of the array and both numbers to the vector
// passed as context. It uses the context without a check, so a run with this callback set must
// supply one.
void record_array(const char* key, const std::uint8_t* storage, std::int32_t first, std::int32_t second,
                  void* context) {
  auto* out = static_cast<std::vector<std::string>*>(context);
  out->push_back(std::string(key) + ":" + std::to_string(storage[0]) + ":" + std::to_string(first) + ":" +
                 std::to_string(second));
}

TEST_F(JbiTest, WaitsStateSettingsAndTheExportedArray) {
  open({kDevA});
  JBC_ASSEMBLER a(1);
  const std::uint32_t b = a.bool_data("B", {true, false, true, false, false, false, true});
  a.op(0x4A, JBI_DRPAUSE);
  a.push(250).push(3).op(0x84, JBI_IDLE, JBI_DRPAUSE);  // microseconds, clocks
  // The callback gets the numbers in the reverse of the order they were pushed, 9 then 7. The
  // array has bits 0, 2 and 6 set, so its first byte is 1 + 4 + 64 = 69.
  a.push(7).push(9).push(static_cast<std::int32_t>(b)).op(0x5C, a.str("DATA"));
  a.push(8).push(1).op(0x15);
  a.exit(0);
  std::vector<std::string> exported;
  player->get_interpreter()->set_export_array_callback(record_array);
  MSG_CAPTURE capture;
  std::int32_t address = 0, exit_code = -1;
  const std::vector<std::uint8_t> program = a.build();
  EXPECT_EQ(player->get_interpreter()->execute(program.data(), static_cast<std::int32_t>(program.size()), nullptr,
                                               nullptr, &address, &exit_code, &exported),
            0);
  // The runs below pass a null context, so the callback is removed before them.
  player->get_interpreter()->set_export_array_callback(nullptr);
  EXPECT_EQ(exported, (std::vector<std::string>{"DATA:69:9:7"}));
  EXPECT_EQ(static_cast<int>(sim[0].state()), JBI_DRPAUSE);  // the DR stop state after the scan
  bool delayed = false;
  for (const std::string& line : jlk_fake::log()) delayed |= line == "jlk_delay(h1, 250)";
  EXPECT_TRUE(delayed);

  struct CASE {
    const char* what;
    std::function<void(JBC_ASSEMBLER&)> body;
    int status;
  };
  // A scan or preamble given as one value holds 1 to 32 bits, so 0, 33 and negative counts are
  // bounds errors. A preamble beyond the scan limit ends with status 1 instead, as a matter of
  // storage. TAP states run from 0 to 15, which makes 16 the first bad one.
  const CASE cases[] = {
      {"scan of 33 bits of one value", [](JBC_ASSEMBLER& x) { x.push(33).push(0).op(0x15); }, 11},
      {"scan of a negative count", [](JBC_ASSEMBLER& x) { x.push(-1).push(0).op(0x17); }, 11},
      {"scan of nothing", [](JBC_ASSEMBLER& x) { x.push(0).push(0).op(0x15); }, 11},
      {"preamble of 33 bits of one value", [](JBC_ASSEMBLER& x) { x.push(0).push(33).op(0x1D); }, 11},
      {"preamble beyond the scan limit", [](JBC_ASSEMBLER& x) { x.push(PGME_JBI_ALGORITHM::kMaxScanBits + 1).op(0x1C); }, 1},
      {"state 16", [](JBC_ASSEMBLER& x) { x.op(0x47, 16); }, 11},
      {"stop state 99", [](JBC_ASSEMBLER& x) { x.op(0x49, 99); }, 11},
      {"negative wait", [](JBC_ASSEMBLER& x) { x.push(0).push(-1).op(0x84, JBI_IDLE, JBI_IDLE); }, 11},
      {"array scan past the array",
       [](JBC_ASSEMBLER& x) { x.push(9).push(0).op(0x51, x.bool_data("S", std::vector<bool>(8, true))); }, 11},
      {"array scan of an integer array", [](JBC_ASSEMBLER& x) { x.push(1).push(0).op(0x51, x.int_array("I", 4)); }, 11},
      {"capture longer than its range",
       [](JBC_ASSEMBLER& x) {
         // The scan itself fits its 8-bit source. The error has to come from the capture array,
         // which has room for four bits.
         const std::uint32_t s = x.bool_array("S", 8);
         x.push(8).push(0).push(0).op(0x82, s, x.bool_array("C", 4));
       }, 11},
      {"export of an integer array",
       [](JBC_ASSEMBLER& x) { x.push(0).push(0).push(static_cast<std::int32_t>(x.int_array("I", 2))).op(0x5C, x.str("K")); }, 11},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    JBC_ASSEMBLER x(1);
    c.body(x);
    x.exit(0);
    EXPECT_EQ(run(x.build()).status, c.status);
  }
}

TEST_F(JbiTest, LongWaitsGoOutInPiecesAndHonourTheStopFlag) {
  open({kDevA});
  // Without the simulated device the cable does not have to walk a TAP through three million
  // clocks.
  jlk_fake::attach_target(jchain, nullptr);
  JBC_ASSEMBLER a(1);
  a.push(0).push(3000000).op(0x84, JBI_IDLE, JBI_IDLE).exit(0);
  const std::vector<std::uint8_t> program = a.build();
  jlk_fake::clear_log();
  EXPECT_EQ(run(program).status, 0);
  std::size_t sequences = 0;
  for (const std::string& line : jlk_fake::log()) sequences += line.rfind("jlk_any_sequence", 0) == 0 ? 1 : 0;
  // Three sequence calls for one wait: it is split up, which gives the stop flag a chance to be
  // noticed in between.
  EXPECT_EQ(sequences, 3u);
  engine->set_user_stop(true);
  const RESULT r = run(program);
  EXPECT_EQ(r.status, 19);
  // Two pushes of five bytes stand before the wait, so address 10 shows that the run was stopped
  // at the wait itself.
  EXPECT_EQ(r.address, 10);
}

TEST_F(JbiTest, JtagClientFailuresEndTheRunWithStatus25) {
  open({kDevA});
  JBC_ASSEMBLER a(1);
  // A scan whose result is needed has to be sent at once. The failure is therefore reported at the
  // scan's own address, 10, behind two five-byte pushes.
  a.push(32).push(0).op(0x16).op(0x25);
  const std::vector<std::uint8_t> capture_scan = a.build();
  jlk_fake::script_result("jlk_any_sequence", JLK_ERR_BAD_HANDLE);
  RESULT r = run(capture_scan);
  EXPECT_EQ(r.status, 25);
  EXPECT_EQ(r.address, 10);
  EXPECT_EQ(r.posted.size(), 1u);  // the JTAG client's error

  JBC_ASSEMBLER b(1);
  b.push(10).push(5).op(0x15).exit(0);  // the scan stays pending until the end
  jlk_fake::script_result("jlk_any_sequence", JLK_ERR_BAD_HANDLE);
  EXPECT_EQ(run(b.build()).status, 25);

  // The reset and the clocks that start every run end it too: a program
  // run from a state not known is not run at all.
  for (const char* function : {"jlk_test_logic_reset", "jlk_run_test_idle"}) {
    SCOPED_TRACE(function);
    // The result is scripted afresh for each function, so the failure hits the start of this run
    // and the scan is not reached.
    jlk_fake::script_result(function, JLK_ERR_BAD_HANDLE);
    r = run(capture_scan);
    EXPECT_EQ(r.status, 25);
    EXPECT_EQ(r.posted.size(), 1u);
  }
}

// ---------------------------------------------------------------------------
// The JTAG layer.

TEST_F(JbiTest, StateWalksBetweenEveryPairOfTapStatesEndInTheTarget) {
  open({kDevA});
  PGME_JBI_ALGORITHM& g = *player->get_interpreter();
  // The direct calls below bypass execute(), so the interpreter has to be put into a known TAP
  // state here first.
  ASSERT_EQ(g.init_jtag(), 0);
  for (int from = 0; from < 16; ++from) {
    for (int to = 0; to < 16; ++to) {
      SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
      // goto_state() only queues clocks and the flush sends them. The flush in between also
      // empties the queue, so the pending count checked below belongs to the second walk alone.
      ASSERT_EQ(g.goto_state(from, 0), 0);
      ASSERT_EQ(g.flush_sequence(nullptr), 0);
      ASSERT_EQ(static_cast<int>(sim[0].state()), from);
      ASSERT_EQ(g.goto_state(to, 0), 0);
      ASSERT_LE(g.get_pending_bits(), 8u);
      ASSERT_EQ(g.flush_sequence(nullptr), 0);
      ASSERT_EQ(static_cast<int>(sim[0].state()), to);
      // The state that the interpreter tracks must agree with the device after the walk, since the
      // next walk is planned from it.
      EXPECT_EQ(g.get_tracked_state(), to);
    }
  }
  EXPECT_EQ(g.goto_state(16, 0), 11);
  EXPECT_EQ(g.goto_state(-1, 0), 11);
}

TEST_F(JbiTest, ShiftDrToIdleClocksTmsOneOneZeroAndWaitsClockInTheirState) {
  open({kDevA});
  PGME_JBI_ALGORITHM& g = *player->get_interpreter();
  ASSERT_EQ(g.init_jtag(), 0);
  ASSERT_EQ(g.goto_state(JBI_DRSHIFT, 0), 0);
  ASSERT_EQ(g.flush_sequence(nullptr), 0);
  jlk_fake::clear_log();
  // The log shows the bit count, then TDI and TMS with the first clock in bit 0. TMS 1, 1, 0 is
  // therefore 03, and TDI is held at one, which gives 07.
  ASSERT_EQ(g.goto_state(JBI_IDLE, 0), 0);
  ASSERT_EQ(g.flush_sequence(nullptr), 0);
  EXPECT_EQ(jlk_fake::log(), (std::vector<std::string>{"jlk_any_sequence(h1, 3, 07, 03, -)"}));
  // Wait clocks count only in the four stable states, with TMS 1 only in
  // Test-Logic-Reset.
  jlk_fake::clear_log();
  // The three moves make 4 + 3 + 5 + 2 = 14 clocks; the 4 asked for in Shift-DR add none. TMS is
  // set at clock 4 and from clock 7 to 13, so its bytes are 90 and 3f. TDI is one throughout,
  // which gives ff and 3f.
  ASSERT_EQ(g.goto_state(JBI_IDLE, 4), 0);
  ASSERT_EQ(g.goto_state(JBI_DRSHIFT, 4), 0);
  ASSERT_EQ(g.goto_state(JBI_RESET, 2), 0);
  ASSERT_EQ(g.flush_sequence(nullptr), 0);
  // 4 idle clocks; 1,0,0 to Shift-DR; 1,1,1,1,1 to reset; 2 clocks there.
  EXPECT_EQ(jlk_fake::log(), (std::vector<std::string>{"jlk_any_sequence(h1, 14, ff3f, 903f, -)"}));
}

TEST_F(JbiTest, LongPendingSequencesGrowAndGoOutInOrderInOneCall) {
  open();  // three devices in BYPASS: TDO is TDI three clocks late
  PGME_JBI_ALGORITHM& g = *player->get_interpreter();
  ASSERT_EQ(g.init_jtag(), 0);
  std::vector<std::uint8_t> pattern(9000 / 8, 0);
  // A fixed seed gives the same pattern in every run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (auto& b : pattern) b = static_cast<std::uint8_t>(rng());
  ASSERT_EQ(g.ir_scan(24, std::vector<std::uint8_t>(3, 0xFF).data(), 0), 0);
  // Neither scan asks for a result, so both stay pending. 9000 bits are more than the queue is
  // expected to start with, which makes it grow while it already holds the instruction scan.
  ASSERT_EQ(g.dr_scan(9000, pattern.data(), 0), 0);
  EXPECT_GT(g.get_sequence_capacity(), 9000u);
  jlk_fake::clear_log();
  ASSERT_EQ(g.flush_sequence(nullptr), 0);
  ASSERT_EQ(jlk_fake::log().size(), 1u);
  // A prefix test: the count begins with 9, because the instruction scan and the state moves add
  // some clocks to the 9000.
  EXPECT_EQ(jlk_fake::log()[0].rfind("jlk_any_sequence(h1, 9", 0), 0u);

  std::vector<std::uint8_t> captured(pattern.size(), 0);
  ASSERT_EQ(g.dr_scan_capture(9000, pattern.data(), 0, captured.data(), 0), 0);
  // The first three captured bits come from the BYPASS registers and are not compared. From there
  // on, bit i must be pattern bit i - 3.
  for (int i = 3; i < 9000; ++i)
    ASSERT_EQ((captured[i / 8] >> (i % 8)) & 1, (pattern[(i - 3) / 8] >> ((i - 3) % 8)) & 1) << i;
}

// ---------------------------------------------------------------------------
// The player.

TEST_F(JbiTest, InitialisationListFollowsKindMaskFlagsAndClock) {
  struct CASE {
    const char* what;
    int kind;
    std::uint32_t mask;
    std::uint32_t flags;
    std::uint32_t jam_type;
    std::uint32_t clock;
    std::vector<std::string> on;
  };
  // The names in a row are the options that must be on; the others must be present and off. The
  // two clock rows fix the boundary: exactly 10 MHz leaves the high-speed option off, and one
  // hertz more turns it on.
  const CASE cases[] = {
      {"program with blank check and verify", JBI_KIND_PROGRAM, PGM_OP_PROGRAM | PGM_OP_BLANK_CHECK | PGM_OP_VERIFY,
       0, 0, 6000000,
       {"DO_ERASE", "DO_BLANKCHECK", "DO_PROGRAM", "DO_VERIFY", "DO_BLANK_CHECK", "DO_READ_USERCODE",
        "DO_READ_UES"}},
      {"program secured with init configuration", JBI_KIND_PROGRAM, PGM_OP_PROGRAM | PGM_OP_SECURE,
       PGM_FLAG_INIT_CONFIGURATION, 0, 6000000,
       {"DO_ERASE", "DO_PROGRAM", "DO_SECURE", "DO_SECURE_ALL", "DO_READ_USERCODE", "DO_READ_UES",
        "DO_INIT_CONFIGURATION"}},
      {"erase with real-time ISP", JBI_KIND_ERASE, PGM_OP_ERASE, PGM_FLAG_REAL_TIME_ISP, 0, 6000000,
       {"DO_ERASE", "DO_REAL_TIME_ISP"}},
      {"erase with blank check", JBI_KIND_ERASE, PGM_OP_ERASE | PGM_OP_BLANK_CHECK, 0, 0, 6000000,
       {"DO_ERASE", "DO_BLANKCHECK", "DO_BLANK_CHECK"}},
      {"verify", JBI_KIND_VERIFY, PGM_OP_VERIFY, 0, 0, 6000000, {"DO_VERIFY", "DO_READ_USERCODE", "DO_READ_UES"}},
      {"blank check", JBI_KIND_BLANK_CHECK, PGM_OP_BLANK_CHECK, 0, 0, 6000000, {"DO_BLANKCHECK", "DO_BLANK_CHECK"}},
      {"configure halting on CONF_DONE", JBI_KIND_CONFIGURE, PGM_OP_PROGRAM, PGM_FLAG_HALT_ON_CHIP_CC, 0, 6000000,
       {"DO_CONFIGURE", "DO_READ_USERCODE", "DO_HALT_ON_CHIP_CC"}},
      {"examine", JBI_KIND_EXAMINE, PGM_OP_EXAMINE, 0, 0, 6000000, {"DO_EXAMINE"}},
      {"checksum", JBI_KIND_READ_CHECKSUM, PGM_OP_CHECKSUM, 0, 0, 6000000, {}},
      {"key program with key security", JBI_KIND_KEY_PROGRAM, PGM_OP_PROGRAM, 0, 0xA0, 6000000, {"DO_KEY_SECURE"}},
      {"key configure without key security", JBI_KIND_KEY_CONFIGURE, PGM_OP_PROGRAM, 0, 0x40, 6000000, {}},
      {"clock of exactly 10 MHz", JBI_KIND_VERIFY, PGM_OP_VERIFY, 0, 0, 10000000,
       {"DO_VERIFY", "DO_READ_USERCODE", "DO_READ_UES"}},
      {"clock above 10 MHz", JBI_KIND_VERIFY, PGM_OP_VERIFY, 0, 0, 10000001,
       {"DO_VERIFY", "DO_READ_USERCODE", "DO_READ_UES", "DO_PFL_AT_HIGH_SPEED"}},
  };
  // The position in the list is part of the contract, so the expected list is built in this order
  // with a value for each name.
  const char* const order[16] = {"DO_ERASE",         "DO_BLANKCHECK",  "DO_PROGRAM",           "DO_VERIFY",
                                 "DO_SECURE",        "DO_SECURE_ALL",  "DO_CONFIGURE",         "DO_BLANK_CHECK",
                                 "DO_READ_USERCODE", "DO_READ_UES",    "DO_INIT_CONFIGURATION", "DO_EXAMINE",
                                 "DO_REAL_TIME_ISP", "DO_KEY_SECURE",  "DO_HALT_ON_CHIP_CC",   "DO_PFL_AT_HIGH_SPEED"};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    build({kDevA});
    jlk_set_parameter(jchain, "JtagClock", c.clock);
    PGME_JBI p(engine.get());
    ASSERT_TRUE(p.open_device_chain(jchain));
    chain[0]->set_flags(c.flags);
    chain[0]->set_bitfield(new PGMIO_BITFIELD("top"));
    chain[0]->get_bitfield()->set_jam({}, c.jam_type);
    const char* list[PGME_JBI::kInitListSize];
    p.make_jam_init_list(list, c.kind, c.mask, chain[0]);
    std::vector<std::string> expect;
    for (int i = 0; i < 16; ++i) {
      const bool on = std::find(c.on.begin(), c.on.end(), order[i]) != c.on.end();
      expect.push_back(std::string(order[i]) + (on ? "=1" : "=0"));
    }
    EXPECT_EQ(std::vector<std::string>(list, list + 16), expect);
    // The entries after the 16 options are null, and that is what ends the list for the
    // interpreter.
    for (int i = 16; i < PGME_JBI::kInitListSize; ++i) EXPECT_EQ(list[i], nullptr);
    p.release_device();
    // Each case builds its own chain, so the fixture is taken down and its containers are emptied
    // by hand before the next build.
    SimulatedChain::TearDown();
    devices.clear();
    chain.clear();
    sim = JTAG_SIM_CHAIN();
  }
  // The configuration setting turns the option on without the element's flag being set. Index 14
  // is its place in the order above.
  cfg_set_value("HALT_ON_CHIP_CC", "on");
  build({kDevA});
  PGME_JBI p(engine.get());
  const char* list[PGME_JBI::kInitListSize];
  p.make_jam_init_list(list, JBI_KIND_CONFIGURE, PGM_OP_PROGRAM, chain[0]);
  EXPECT_STREQ(list[14], "DO_HALT_ON_CHIP_CC=1");
  {
    MSG_CAPTURE capture;
    // A kind outside the known range and a missing element are internal errors and throw, unlike
    // the failures of a program, which are returned as a status.
    EXPECT_THROW(p.make_jam_init_list(list, 10, 0, chain[0]), MSG_INTERNAL_ERROR_EXCEPTION);
    EXPECT_THROW(p.make_jam_init_list(list, 1, 0, nullptr), MSG_INTERNAL_ERROR_EXCEPTION);
    EXPECT_THROW(p.verify(nullptr), MSG_INTERNAL_ERROR_EXCEPTION);
  }
}

TEST(JbiPlayerTables, StatusTexts) {
  // Codes without a text of their own, such as 3 and -1, share one fallback text. The JTAG-client
  // status 25 reads the same.
  const std::pair<int, const char*> cases[] = {
      {1, "Out of memory"},      {2, "File I/O error"},        {4, "Unexpected end of file"},
      {5, "Undefined symbolic name"}, {7, "Integer overflow"}, {8, "Division by zero"},
      {9, "CRC mismatch"},       {10, "Internal error"},       {11, "Bounds error"},
      {18, "Unrecognized vector signal name"}, {19, "Processing cancelled"}, {20, "Stack error"},
      {21, "Illegal instruction code"}, {24, "ACTION statement not found"}, {25, "Unknown error"},
      {3, "Unknown error"},      {-1, "Unknown error"}};
  for (const auto& c : cases) EXPECT_STREQ(PGME_JBI::status_text(c.first), c.second) << c.first;
}

// The progress function has no context argument, so the callbacks reach their data through
// globals. SetUp clears the list, and a test that sets the engine pointer has to reset it.
std::vector<std::uint32_t> g_progress_jbi;
PGME_PROGRAMMER* g_engine = nullptr;
void record_jbi(std::uint32_t percent) { g_progress_jbi.push_back(percent); }
// Asks for a stop from inside the running action once progress stands at 5 percent.
void stop_at_five(std::uint32_t percent) {
  g_progress_jbi.push_back(percent);
  if (percent == 5 && g_engine != nullptr) g_engine->set_user_stop(true);
}

// Adds what the player needs on top of the interpreter: a chain element that carries a program,
// and the recorded progress.
class JbiPlayer : public JbiTest {
 protected:
  // Puts the program on the first chain element, so the chain must have been built before. The
  // mask selects the operations, and the type value selects the actions that a whole engine run
  // takes.
  void set_program(const std::vector<std::uint8_t>& program, std::uint32_t ops, std::uint32_t jam_type = 0) {
    chain[0]->set_path("designs/top.jbc");
    chain[0]->set_operation_mask(ops);
    chain[0]->set_bitfield(new PGMIO_BITFIELD("top"));
    chain[0]->get_bitfield()->set_jam(program, jam_type);
  }
  void SetUp() override {
    JbiTest::SetUp();
    g_progress_jbi.clear();
  }
};

TEST_F(JbiPlayer, ActionOutcomesBecomeEngineMessages) {
  open({kDevA});
  struct CASE {
    const char* what;
    std::function<void(JBC_ASSEMBLER&)> body;
    bool ok;
    std::vector<std::string> posted;
  };
  std::vector<CASE> cases = {
      {"success", [](JBC_ASSEMBLER& a) { a.exit(0); }, true, {"Successfully performed operation(s)"}},
      {"division by zero", [](JBC_ASSEMBLER& a) { a.push(1).push(0).op(0x06); }, false,
       {"Programming error: Division by zero"}},
      {"unknown action", [](JBC_ASSEMBLER&) {}, false, {"Programming error: ACTION statement not found"}},
  };
  // The failing exit codes come from the shared table, so a row added there is tested here as
  // well. Code 0 is left out because the success case covers it.
  for (const EXIT_CASE& e : kExitCases) {
    if (e.jesd71 == 0) continue;
    const std::int32_t code = e.jesd71;
    std::vector<std::string> posted;
    // A code the table does not name is named by its number.
    posted.push_back(*e.message != '\0' ? std::string(e.message)
                                         : "Programming error: the STAPL program ended with exit code " +
                                               std::to_string(e.translated));
    cases.push_back({e.jesd71_meaning, [code](JBC_ASSEMBLER& a) { a.exit(code); }, false, posted});
  }
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    JBC_ASSEMBLER a(2);
    // The player asks for VERIFY. In the unknown-action case the program offers only ERASE, so the
    // lookup fails.
    a.action(std::string(c.what) == "unknown action" ? "ERASE" : "VERIFY", {a.procedure("P", 0)});
    c.body(a);
    set_program(a.build(), PGM_OP_VERIFY);
    engine->set_progress_func(record_jbi);
    g_progress_jbi.clear();
    MSG_CAPTURE capture;
    EXPECT_EQ(player->verify(chain[0]), c.ok);
    EXPECT_EQ(capture.posted_texts(), c.posted);
    ASSERT_FALSE(g_progress_jbi.empty());
    // Progress ends at 100 after failures too, so a progress bar does not stay halfway.
    EXPECT_EQ(g_progress_jbi.back(), 100u);
    if (c.ok) {
      bool traced = false;
      for (const auto& line : capture.debug_lines()) traced |= line.text == "Verifying time -- 0 seconds";
      EXPECT_TRUE(traced);
    }
    // The last percentage is kept outside the player. Without this reset the next case would start
    // from 100.
    pgme_set_last_percent(0);
  }
}

TEST_F(JbiPlayer, CancelPostsOnlyTheCancelAndRestartsTheEstimate) {
  open({kDevA});
  JBC_ASSEMBLER a(2);
  a.action("PROGRAM", {a.procedure("P", 0)});
  // A jump to itself: this program can end only through the stop flag, which the progress callback
  // sets.
  a.label("spin").op_to(0x42, "spin");
  set_program(a.build(), PGM_OP_PROGRAM);
  g_engine = engine.get();
  engine->set_progress_func(stop_at_five);
  MSG_CAPTURE capture;
  EXPECT_FALSE(player->program(chain[0]));
  EXPECT_EQ(capture.posted_texts(), (std::vector<std::string>{"Operation canceled"}));
  EXPECT_EQ(PGME_JBI_ALGORITHM::expected_ticks(), 0);
  EXPECT_EQ(g_progress_jbi.back(), 100u);
  // The callback is still installed at this point, and with a null pointer it no longer touches
  // the engine.
  g_engine = nullptr;

  // After a success the estimate carries over to the next action of the
  // same kind and restarts for another kind.
  engine->set_user_stop(false);
  engine->set_progress_func(record_jbi);
  JBC_ASSEMBLER b(2);
  b.action("PROGRAM", {b.procedure("P", 0)});
  b.action("VERIFY", {b.procedure("V", 0)});
  const std::uint32_t i = b.scalar("I", 0);
  // The loop runs 501 times, long enough for the run to count well over 40 ticks and give a usable
  // estimate.
  b.push_label("l").push(500).push(1).label("l").op(0x44, i).exit(0);
  set_program(b.build(), PGM_OP_PROGRAM);
  pgme_set_last_percent(0);
  EXPECT_TRUE(player->program(chain[0]));
  const std::int64_t expected = PGME_JBI_ALGORITHM::expected_ticks();
  EXPECT_GT(expected, 40);
  g_progress_jbi.clear();
  pgme_set_last_percent(0);
  EXPECT_TRUE(player->program(chain[0]));
  EXPECT_EQ(PGME_JBI_ALGORITHM::expected_ticks(), expected + 1);  // the last tick reaches the estimate
  // With the estimate known, progress climbs in proportion to it.
  ASSERT_GE(g_progress_jbi.size(), 10u);
  EXPECT_EQ(g_progress_jbi.back(), 100u);
  pgme_set_last_percent(0);
  EXPECT_TRUE(player->verify(chain[0]));
  // A run that starts from a carried-over estimate ends one tick above it, as the second program
  // run showed, and that would be expected + 2 here. Staying below proves that the change to
  // verify restarted the estimate.
  EXPECT_LT(PGME_JBI_ALGORITHM::expected_ticks(), expected + 2);
}

TEST_F(JbiPlayer, EngageRunsAOneElementStaplChain) {
  build({kDevA});
  JBC_ASSEMBLER a(2);
  const std::uint32_t cfg = a.procedure("CFG", 0);
  a.print("configuring").op(0x14).op(0x11);
  a.action("CONFIGURE", {cfg});
  a.action("PROGRAM", {a.procedure("PRG", 0)});
  // In version 2 this is the JESD71 verify failure, translated to 6, so the program step ends with
  // "Can't verify device".
  a.exit(11);
  a.action("KEY_CONFIGURE", {a.procedure("KC", 0)});
  a.print("volatile key").op(0x14).exit(0);
  a.action("KEY_PROGRAM", {a.procedure("KP", 0)});
  a.print("key").op(0x14).exit(0);
  const std::vector<std::uint8_t> program = a.build();

  engine->set_progress_func(record_jbi);
  set_program(program, PGM_OP_PROGRAM, 8);
  {
    MSG_CAPTURE capture;
    EXPECT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
    const std::vector<std::string> posted = capture.posted_texts();
    // The four messages are the start of the run, the program's own text, the outcome and the end
    // of the run.
    ASSERT_EQ(posted.size(), 4u);
    EXPECT_EQ(posted[1], "Programming status: configuring");
    EXPECT_EQ(posted[2], "Successfully performed operation(s)");
    EXPECT_EQ(g_progress_jbi.back(), 100u);
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  }
  // Configure, then program, which fails verification: no key action.
  set_program(program, PGM_OP_PROGRAM, 8 | 4 | 32);
  {
    MSG_CAPTURE capture;
    EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
    std::vector<std::string> posted = capture.posted_texts();
    // Start, configure text, configure success, program failure and end. A key action would have
    // added its text, so the count also shows that the failure stopped the sequence.
    ASSERT_EQ(posted.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(posted.begin() + 1, posted.end() - 1),
              (std::vector<std::string>{"Programming status: configuring", "Successfully performed operation(s)",
                                        "Can't verify device"}));
  }
  // The element's volatile-key flag picks key configuration over key
  // programming.
  for (const bool volatile_key : {false, true}) {
    // The type stays the same for both passes, so only the element's flag can change which action
    // runs.
    set_program(program, PGM_OP_PROGRAM, 64 | 32);
    chain[0]->set_flags2(volatile_key ? static_cast<std::uint32_t>(PGM_FLAG2_VOLATILE_KEY) : 0u);
    MSG_CAPTURE capture;
    EXPECT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
    const std::vector<std::string> posted = capture.posted_texts();
    ASSERT_EQ(posted.size(), 4u);
    EXPECT_EQ(posted[1], volatile_key ? "Programming status: volatile key" : "Programming status: key");
  }
}

// Every exit code of the player's table and two outside it, through a whole
// run: the run adds no outcome message of its own to the player's.
TEST_F(JbiPlayer, EngageEndsWithThePlayersMessageForEachExitCode) {
  build({kDevA});
  const std::pair<std::int32_t, std::vector<std::string>> cases[] = {
      {0, {"Successfully performed operation(s)"}},
      {2, {"JTAG ID code specified in JEDEC STAPL Format File does not match any valid JTAG ID codes for device"}},
      {4, {"Operation failed"}},
      {5, {"Blank-Check failed on device"}},
      {6, {"Can't verify device"}},
      {7, {"Configuration failed"}},
      {9, {"Configuration failed"}},
      {10, {"Operation failed"}},
      // Codes the table does not name are named by their number.
      {3, {"Programming error: the STAPL program ended with exit code 3"}},
      {8, {"Programming error: the STAPL program ended with exit code 8"}},
      {12, {"Programming error: the STAPL program ended with exit code 12"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    const std::int32_t code = c.first;
    // A version 1 program keeps its exit codes as they are, so the player's table can be reached
    // with its own numbers.
    set_program(v1_program([code](JBC_ASSEMBLER& a) { a.push(code); }), PGM_OP_PROGRAM, 4);
    MSG_CAPTURE capture;
    // Only exit code 0 makes the run succeed; a program that ends in order with another code still
    // counts as failed.
    EXPECT_EQ(engine->engage(PGM_MODE_JTAG, &chain), code == 0);
    const std::vector<std::string> posted = capture.posted_texts();
    ASSERT_GE(posted.size(), 2u);  // the run's start and end times around them
    EXPECT_EQ(std::vector<std::string>(posted.begin() + 1, posted.end() - 1), c.second);
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
    pgme_set_last_percent(0);
  }
}

// A JTAG-client call of the player's own that fails (the chain's unlocks
// around the open and the clock read, the reset and the clocks that start
// the program, the device's unlock and close at the end) fails the run,
// naming the client's error.
TEST_F(JbiPlayer, EngageFailsNamingAFailedJtagClientCallOfThePlayer) {
  build({kDevA});
  // The occurrence counts calls of the named function within one run, so that the first and the
  // second unlock of the chain can be refused separately.
  const struct {
    const char* function;
    int occurrence;
  } cases[] = {
      {"jlk_test_logic_reset", 1}, {"jlk_run_test_idle", 1}, {"jlk_unlock", 1},
      {"jlk_close_device", 1},     {"jlk_unlock_chain", 1},  {"jlk_unlock_chain", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.function) + " #" + std::to_string(c.occurrence));
    set_program(v1_program([](JBC_ASSEMBLER& a) { a.push(0); }), PGM_OP_PROGRAM, 4);
    // The counters are shared with the predicate stored in the fake, so the test can see
    // afterwards whether it fired. For occurrence 2 the predicate answers false on the first call
    // and true on the second.
    auto count = std::make_shared<int>(0);
    auto fired = std::make_shared<bool>(false);
    const int n = c.occurrence;
    jlk_fake::script_result_when(
        c.function, [count, fired, n](const std::string&) { return *fired = ++*count == n; },
        JLK_ERR_CHAIN_NOT_ACCESSIBLE);
    // Handles and locks are compared with their values before the run, because an earlier case may
    // have left one behind through its refused call.
    const std::size_t handles = jlk_fake::open_handle_count();
    const std::uint32_t locks = jlk_fake::chain_lock_count(jchain);
    MSG_CAPTURE capture;
    EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
    EXPECT_TRUE(*fired);
    const std::vector<std::string> posted = capture.posted_texts();
    EXPECT_NE(std::find(posted.begin(), posted.end(), "Can't access JTAG chain"), posted.end());
    ASSERT_GE(posted.size(), 2u);
    // The last message is the end of the run, so the outcome stands second to last.
    EXPECT_NE(posted[posted.size() - 2], "Successfully performed operation(s)") << "the last word is the failure";
    const std::string function = c.function;
    // Only the refused call itself keeps its handle or lock.
    EXPECT_EQ(jlk_fake::open_handle_count(), handles + (function == "jlk_close_device" ? 1 : 0));
    EXPECT_EQ(jlk_fake::chain_lock_count(jchain), locks + (function == "jlk_unlock_chain" ? 1 : 0));
    pgme_set_last_percent(0);
  }
}

// Every JTAG-client call of a player run (an instruction scan, a data
// scan, then the exit) failing once, and a stop at calls spread over it.
FAULT_SWEEP_SUITE(JbiPlayerSweep, JbiPlayer);

TEST_P(JbiPlayerSweep, FaultSweep) {
  FAULT_SWEEP s;
  // The cable's clock read: a slow cable assumed without it.
  s.may_go_without = {"jlk_lock_chain", "jlk_get_parameter"};
  s.per_kind = 5;
  s.setup = [&] {
    // Each sweep run starts from a freshly built chain, so a fault in one run cannot influence the
    // next.
    clear_chain();
    build({kDevA});
    set_program(v1_program([](JBC_ASSEMBLER& a) {
                  a.push(static_cast<std::int32_t>(kDevA.ir_length)).push(6).op(0x17);
                  a.push(32).push(0).op(0x16).op(0x4D, a.scalar("ID", 0));
                  a.push(0);
                }),
                PGM_OP_PROGRAM, 4);
  };
  s.run = [&] {
    const bool ok = engine->engage(PGM_MODE_JTAG, &chain);
    // The progress is reset after the run, since it would otherwise carry over into the next one
    // of the sweep.
    pgme_set_last_percent(0);
    return ok;
  };
  s.engine = [&] { return engine.get(); };
  s.chain = [&] { return jchain; };
  // The program stores the ID code but hands no data back, so there is nothing to compare after a
  // run that went through.
  s.data_as_asked = [] { return true; };
  run_fault_sweep(s, GetParam());
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// Damaged programs: every truncation, byte mutations and words of the
// header and tables set to random values end with a status and its
// message, never with a crash, a leak or a read outside the program.

std::vector<std::vector<std::uint8_t>> fuzz_corpus() {
  // Starting points for the damage: ID code reads in both versions, a key program with notes,
  // arrays and waits, and a version 1 program with a loop and a call. Between them they cover the
  // header, the tables and many opcodes.
  std::vector<std::vector<std::uint8_t>> corpus = {idcode_program(1, 1), idcode_program(2, 2)};
  {
    JBC_ASSEMBLER a(2);
    a.note("MAX_FREQUENCY", "2000");
    a.note("MIN_FREQUENCY", "1000");
    a.note("NOM_FREQUENCY", "1500");
    const std::uint32_t p0 = a.procedure("P0", 0);
    const std::uint32_t c = a.compressed("C", std::vector<std::uint8_t>(64, 0xA5));
    const std::uint32_t v = a.int_data("V", {1, 2, 3, 4});
    const std::uint32_t b = a.bool_array("B", 64);
    a.push(16).push(0).push(0).push(63).push(0).op(0x80, c, b);
    a.push(3).op(0x58, v).op(0x13).print(" done").op(0x14).op(0x11);
    const std::uint32_t p1 = a.procedure("P1", 2);
    a.push(0).push(8).op(0x53, b).push(4).push(1).op(0x84, JBI_DRPAUSE, JBI_IDLE).exit(0);
    // KEY_PROGRAM is the action in this program, so a verify of the undamaged copy ends at the
    // action lookup. The tables and the data are still there to be damaged.
    a.action("KEY_PROGRAM", {p0, p1});
    corpus.push_back(a.build());
  }
  {
    JBC_ASSEMBLER a(1);
    const std::uint32_t i = a.scalar("I", 0);
    const std::uint32_t arr = a.int_array("A", 8);
    a.push_label("l").push(7).push(1);
    // Each pass stores the loop value at its own index, so the later read of element 5 gives 5.
    a.label("l").op(0x41, i).op(0x41, i).op(0x4E, arr).op(0x44, i);
    a.op_to(0x43, "f").push(5).op(0x58, arr).op(0x25);
    // The subroutine drops its result before it returns. The return address must be on top of the
    // stack again when 0x11 runs.
    a.label("f").push(0xFFFF).push(1).op(0x08).op(0x27).op(0x11);
    corpus.push_back(a.build());
  }
  return corpus;
}

class JbiFuzz : public JbiPlayer {
 protected:
  // Runs `program` as a verify action; exactly one outcome is posted.
  void check(const std::vector<std::uint8_t>& program) {
    set_program(program, PGM_OP_VERIFY);
    MSG_CAPTURE capture;
    const bool ok = player->verify(chain[0]);
    // The fake's log would otherwise grow through thousands of runs.
    jlk_fake::clear_log();
    std::size_t outcomes = 0;
    for (const auto& e : capture.posted()) {
      const bool outcome = e.kind == MSG_KIND_ERROR || e.id == 209011 || e.id == 209028;
      outcomes += outcome ? 1 : 0;
    }
    if (ok) {
      ASSERT_EQ(outcomes, 1u);
    } else if (outcomes == 0) {
      // Only an exit code without a message of its own fails silently.
      const RESULT r = run(program, "VERIFY");
      // The program is run a second time directly on the interpreter to learn its exit code. The
      // codes listed below are the ones for which the player has a message, so none of them may
      // pass in silence.
      ASSERT_EQ(r.status, 0);
      for (const std::int32_t code : {0, 2, 4, 5, 6, 7, 9, 10}) ASSERT_NE(r.exit, code);
    }  // else a failed JTAG-client call may post its own error first
    ++runs;
  }
  std::size_t runs = 0;
};

TEST_F(JbiFuzz, DamagedProgramsEndWithAStatusAndItsMessage) {
  open();
  engine->set_user_stop(true);  // any loop ends within 100 instructions
  // The seed is fixed, so a damaged program that fails comes up again in the next run.
  std::mt19937 rng(20261214);
  const std::vector<std::vector<std::uint8_t>> corpus = fuzz_corpus();
  // The bound is inclusive: the empty program and the complete one are tested along with the
  // truncations between them.
  for (const std::vector<std::uint8_t>& base : corpus)
    for (std::size_t n = 0; n <= base.size(); ++n)
      check(std::vector<std::uint8_t>(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(n)));
  // Mutated values can ask for scans of millions of bits: without the
  // simulated devices the cable reads back zeros at once.
  jlk_fake::attach_target(jchain, nullptr);
  for (const std::vector<std::uint8_t>& base : corpus) {
    for (int m = 0; m < 400; ++m) {
      std::vector<std::uint8_t> p = base;
      // One to four random bytes are overwritten. A place may be hit twice or get its old value
      // again, which does no harm here.
      const int flips = 1 + static_cast<int>(rng() % 4);
      for (int f = 0; f < flips; ++f) p[rng() % p.size()] = static_cast<std::uint8_t>(rng());
      check(p);
    }
    for (int m = 0; m < 200; ++m) {
      // A 32-bit word of the header or tables set to a value near the
      // program's size, a small number or anything.
      std::vector<std::uint8_t> p = base;
      // The offset ends at size - 5, so the four bytes written below stay inside the copy.
      const std::size_t at = rng() % (p.size() - 4);
      std::uint32_t value = static_cast<std::uint32_t>(rng());
      // One third of the values lie from 8 below the program's size to 7 above it, where a bounds
      // check that is off by one shows. Another third are small numbers from 0 to 63, and the rest
      // are left fully random.
      if (m % 3 == 0) value = static_cast<std::uint32_t>(p.size()) - 8 + rng() % 16;
      if (m % 3 == 1) value = rng() % 64;
      // Written high byte first like the header fields, so a word that hits a field gives it the
      // value as intended.
      for (int i = 0; i < 4; ++i) p[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
      check(p);
    }
  }
  // Four programs with 600 mutations each make 2400 runs even without the truncations. The check
  // shows that the loops did run.
  EXPECT_GT(runs, 2000u);
}

}  // namespace
