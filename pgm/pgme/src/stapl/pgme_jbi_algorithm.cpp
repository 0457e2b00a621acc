// The STAPL byte-code interpreter: program loading, the instruction loop
// and the JTAG layer below it.
#include "pgme_jbi_algorithm.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "core_msg.h"
#include "pgme_common.h"
#include "pgme_diag.h"
#include "pgme_engine.h"
#include "pgme_msgs.h"
#include "pgmio_jbi.h"

namespace {

// Starting size in bytes of both the TMS and the TDI queue. JTAG clocks are not sent one by one:
// append adds one bit to each queue, and flush_sequence hands the whole run to the device.
constexpr std::uint32_t kInitialSequenceBytes = 1024;
// Long runs of clocks go out in pieces of this many bits.
constexpr std::uint32_t kClockChunkBits = 1u << 20;

// TMS 0 / TMS 1 successors and the path maps (bit t: the TMS value of the
// next step towards state t).
constexpr int kNext[16][2] = {{1, 0},  {1, 2},  {3, 9},   {4, 5},   {4, 5},   {6, 8},   {6, 7},   {4, 8},
                              {1, 2},  {10, 0}, {11, 12}, {11, 12}, {13, 15}, {13, 14}, {11, 15}, {1, 2}};
// Used with kNext by goto_state, one step at a time. From state 1 to state 4: bit 4 of 0xFFFD is
// 1, leading to state 2; bit 4 of 0xFE01 is 0, leading to 3; bit 4 of 0xFFEF is 0, leading to 4.
// The TMS bits are therefore 1, 0, 0. Both tables must use the same state numbering.
constexpr std::uint16_t kPathMap[16] = {0x0001, 0xFFFD, 0xFE01, 0xFFEF, 0xFFEF, 0xFF0F, 0xFFBF, 0xFFFF,
                                        0xFEFD, 0x0001, 0xF7FF, 0xF7FF, 0x87FF, 0xDFFF, 0xFFFF, 0x7FFD};

// The wide signed parameter lets unsigned operands from the byte code be tested as they are:
// 0xFFFFFFFF stays a large positive number and is refused instead of turning into -1.
bool valid_state(std::int64_t s) { return s >= 0 && s < 16; }

// Bits are numbered from the low end of each byte, so bit 10 is bit 2 of byte 1. Arrays, scan
// buffers and the TMS/TDI queues share this order. There is no bounds check; callers test the
// range first.
bool get_bit_jbi_algorithm(const std::uint8_t* buf, std::uint64_t i) { return ((buf[i >> 3] >> (i & 7)) & 1) != 0; }
void put_bit(std::uint8_t* buf, std::uint64_t i, bool v) {
  if (v)
    buf[i >> 3] = static_cast<std::uint8_t>(buf[i >> 3] | (1u << (i & 7)));
  else
    buf[i >> 3] = static_cast<std::uint8_t>(buf[i >> 3] & ~(1u << (i & 7)));
}

// Header fields, table entries and instruction operands are big-endian whatever the host is. The
// bytes are widened before shifting because p[0] << 24 in plain int could run into the sign bit.
std::uint32_t be32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

// The exit codes of version-2 programs in the player's numbering.
std::int32_t translate_exit_code(std::int32_t code) {
  // The two tables are paired by index and must stay the same length: code 10 is at index 4 and
  // gives to[4], which is 4. Codes 14 and 15 both give 10, so the mapping cannot be reversed.
  static const std::int32_t from[] = {4, 6, 7, 9, 10, 11, 12, 14, 15, 18, 19, 20, 21, 22};
  static const std::int32_t to[] = {8, 2, 3, 5, 4, 6, 9, 10, 10, 12, 13, 14, 15, 16};
  for (std::size_t i = 0; i < sizeof from / sizeof from[0]; ++i)
    if (from[i] == code) return to[i];
  // A code without an entry, 0 included, passes through unchanged.
  return code;
}

}  // namespace

// One counter shared by all objects of the class. It outlives a run, so progress_tick can scale
// its percentages by the length an earlier run has shown. Access is not synchronised.
std::int64_t& PGME_JBI_ALGORITHM::expected_ticks() {
  static std::int64_t ticks = 0;
  return ticks;
}

int& PGME_JBI_ALGORITHM::last_success_kind() {
  static int kind = 0;
  return kind;
}

// m_capacity counts bits while the vectors are sized in bytes: 1024 bytes give 8192 bits. The two
// vectors and m_capacity must change together, as they do in reserve_sequence and free_sequence.
PGME_JBI_ALGORITHM::PGME_JBI_ALGORITHM(PGME_PROGRAMMER* owner)
    : m_owner(owner),
      m_tms(kInitialSequenceBytes, 0),
      m_tdi(kInitialSequenceBytes, 0),
      m_capacity(8 * kInitialSequenceBytes) {}

PGME_JBI_ALGORITHM::~PGME_JBI_ALGORITHM() = default;

// ---------------------------------------------------------------------------
// JTAG layer.

int PGME_JBI_ALGORITHM::report(JLK_ERROR code) {
  // Always returns JBI_JTAG_ERROR, so a caller can write "return report(code)" and the device's
  // own code survives only in the report.
  pgme_report_jlk_error(code);
  return JBI_JTAG_ERROR;
}

int PGME_JBI_ALGORITHM::init_jtag() {
  // Stop states and ambles are settings a program changes as it runs, so each run starts with them
  // cleared and does not inherit those of the previous program.
  m_dr_stop = JBI_IDLE;
  m_ir_stop = JBI_IDLE;
  m_dr_pre = AMBLE();
  m_dr_post = AMBLE();
  m_ir_pre = AMBLE();
  m_ir_post = AMBLE();
  // The state counts as unknown until both device calls have succeeded. After a failure, the next
  // goto_state would begin with the five reset clocks instead of relying on a stale state.
  m_state = JBI_STATE_UNKNOWN;
  JLK_ERROR code = jlk_test_logic_reset(m_device);
  if (code == JLK_OK) code = jlk_run_test_idle(m_device, 16);
  if (code != JLK_OK) return report(code);
  m_state = JBI_IDLE;
  return JBI_SUCCESS;
}

// Makes room for `bits` more clocks plus a reserve of 100. Growth roughly doubles the need: with
// 8000 bits pending and 200 asked for, need is 8200, bytes is 2 * (8307 / 8) = 2076 and the new
// capacity is 16608 bits.
int PGME_JBI_ALGORITHM::reserve_sequence(std::uint32_t bits) {
  const std::uint64_t need = static_cast<std::uint64_t>(m_pending) + bits;
  if (need + 100 <= m_capacity) return JBI_SUCCESS;
  const std::uint64_t bytes = 2 * ((need + 107) / 8);
  // m_capacity is a 32-bit bit count, so a size it could not hold is refused before anything is
  // allocated.
  if (bytes * 8 > 0xFFFFFFFFull) return JBI_OUT_OF_MEMORY;
  // Both new buffers exist before either old one is given up, so an exception from the second
  // allocation leaves the queue as it was.
  std::vector<std::uint8_t> tms(static_cast<std::size_t>(bytes), 0);
  std::vector<std::uint8_t> tdi(static_cast<std::size_t>(bytes), 0);
  const std::size_t used = (m_pending + 7) / 8;
  std::copy(m_tms.begin(), m_tms.begin() + static_cast<std::ptrdiff_t>(used), tms.begin());
  std::copy(m_tdi.begin(), m_tdi.begin() + static_cast<std::ptrdiff_t>(used), tdi.begin());
  m_tms.swap(tms);
  m_tdi.swap(tdi);
  m_capacity = static_cast<std::uint32_t>(bytes * 8);
  return JBI_SUCCESS;
}

// Queues one clock without touching m_state; whoever chooses the TMS values must keep m_state in
// step. At the starting capacity of 8192 the queue grows once 8092 bits are pending.
int PGME_JBI_ALGORITHM::append(bool tms, bool tdi) {
  if (m_pending + 100 >= m_capacity) {
    const int status = reserve_sequence(1);
    if (status != JBI_SUCCESS) return status;
  }
  put_bit(m_tms.data(), m_pending, tms);
  put_bit(m_tdi.data(), m_pending, tdi);
  ++m_pending;
  return JBI_SUCCESS;
}

// Queues `count` clocks with TMS held and TDI at 1, for states that such a TMS value does not
// leave. Starting from an empty queue, 2,500,000 clocks are split into 1,048,576, 1,048,576 and
// 402,848; the first two pieces are flushed on the way and the last one stays queued.
int PGME_JBI_ALGORITHM::append_clocks(bool tms, std::uint32_t count) {
  while (count > 0) {
    if (m_pending >= kClockChunkBits) {
      const int status = flush_sequence(nullptr);
      if (status != JBI_SUCCESS) return status;
      // A long wait is a single instruction for the interpreter loop, so the user's stop request
      // has to be polled here as well, between pieces.
      if (m_owner != nullptr && m_owner->get_user_stop()) return JBI_USER_ABORT;
    }
    const std::uint32_t n = std::min(count, kClockChunkBits);
    int status = reserve_sequence(n);
    for (std::uint32_t i = 0; status == JBI_SUCCESS && i < n; ++i) status = append(tms, true);
    if (status != JBI_SUCCESS) return status;
    count -= n;
  }
  return JBI_SUCCESS;
}

// Queues the TMS bits that lead from m_state to `target` and updates m_state at once, before the
// device has seen them. If the target is already the current state, nothing is queued except wait
// clocks.
int PGME_JBI_ALGORITHM::goto_state(int target, std::uint32_t wait_clocks) {
  if (!valid_state(target)) return JBI_BOUNDS_ERROR;
  int status = reserve_sequence(16);
  if (status != JBI_SUCCESS) return status;
  if (m_state == JBI_STATE_UNKNOWN) {
    // Five clocks with TMS 1 reach Test-Logic-Reset from any state.
    for (int i = 0; i < 5 && status == JBI_SUCCESS; ++i) status = append(true, true);
    if (status != JBI_SUCCESS) return status;
    m_state = JBI_RESET;
  }
  // The limit of 16 steps bounds the walk, and the reserve_sequence(16) above covers it.
  for (int steps = 0; m_state != target && steps < 16; ++steps) {
    const bool tms = ((kPathMap[m_state] >> target) & 1) != 0;
    status = append(tms, true);
    if (status != JBI_SUCCESS) return status;
    m_state = kNext[m_state][tms ? 1 : 0];
  }
  m_state = target;
  // Only these four states take wait clocks; for any other target the count is ignored. Reset is
  // held with TMS 1, the other three with TMS 0. The shift states also loop on TMS 0, but each
  // clock there would move register data.
  if (wait_clocks > 0 &&
      (target == JBI_RESET || target == JBI_IDLE || target == JBI_DRPAUSE || target == JBI_IRPAUSE))
    return append_clocks(target == JBI_RESET, wait_clocks);
  return JBI_SUCCESS;
}

// Hands the queued clocks to the device. With a capture buffer, one bit comes back for every clock
// in the queue, so a caller wanting only shift data must empty the queue first, as shift_register
// does. With nothing pending the buffer is left untouched.
int PGME_JBI_ALGORITHM::flush_sequence(std::uint8_t* capture) {
  if (m_pending == 0) return JBI_SUCCESS;
  JLK_ERROR code = jlk_any_sequence(m_device, m_pending, m_tdi.data(), m_tms.data(), capture);
  // A capture is there once the sequence has been carried out.
  if (code == JLK_OK && capture != nullptr) code = jlk_flush(m_device);
  const std::size_t used = (m_pending + 7) / 8;
  // The queue is emptied even when the device refused it, so the failed bits are not sent again by
  // the next flush.
  std::fill(m_tms.begin(), m_tms.begin() + static_cast<std::ptrdiff_t>(used), 0);
  std::fill(m_tdi.begin(), m_tdi.begin() + static_cast<std::ptrdiff_t>(used), 0);
  m_pending = 0;
  return code == JLK_OK ? JBI_SUCCESS : report(code);
}

// Moves to the shift state, shifts `bits` bits and leaves for the stop state set for that
// register. Without a capture everything is only queued, so a device error may first show up in a
// later call that flushes. Null data shifts zeros.
int PGME_JBI_ALGORITHM::shift_register(int shift_state, std::uint32_t bits, const std::uint8_t* data,
                                       std::uint8_t* capture) {
  // An empty shift is refused because the last data bit is also the clock that leaves the shift
  // state.
  if (bits == 0 || (shift_state != JBI_DRSHIFT && shift_state != JBI_IRSHIFT)) return JBI_BOUNDS_ERROR;
  int status = reserve_sequence(bits);
  if (status != JBI_SUCCESS) return status;
  const int stop = shift_state == JBI_IRSHIFT ? m_ir_stop : m_dr_stop;
  status = goto_state(shift_state, 0);
  // The clocks that led here go out on their own, so bit 0 of the capture belongs to the first
  // shifted bit and not to a state move.
  if (status == JBI_SUCCESS && capture != nullptr) status = flush_sequence(nullptr);
  if (status != JBI_SUCCESS) return status;
  status = reserve_sequence(bits);
  for (std::uint32_t i = 0; status == JBI_SUCCESS && i < bits; ++i) {
    const bool tdi = data != nullptr && get_bit_jbi_algorithm(data, i);
    // The last bit carries TMS 1: for 8 bits, seven are shifted with TMS 0 and the eighth is
    // shifted while leaving the state. An extra clock for leaving would shift one bit too many.
    status = append(i + 1 == bits, tdi);
  }
  if (status == JBI_SUCCESS && capture != nullptr) status = flush_sequence(capture);
  if (status != JBI_SUCCESS) return status;
  // append does not follow the TAP, so the move to Exit1 made by the last bit is recorded by hand
  // before goto_state plans its path from there.
  m_state = shift_state == JBI_IRSHIFT ? JBI_IREXIT1 : JBI_DREXIT1;
  return goto_state(stop, 0);
}

// Builds preamble, data and postamble into one buffer, shifts it and copies back only the data
// part. With a preamble of 2, 5 data bits and a postamble of 1, the data sits at bits 2 to 6 of a
// single byte, and the capture is read from bit 2 on. A count of 0 is accepted if an amble
// supplies bits.
int PGME_JBI_ALGORITHM::scan(int shift_state, const AMBLE& pre, const AMBLE& post_jbi_algorithm, std::uint32_t count,
                             const std::uint8_t* data, std::uint32_t start, std::uint8_t* capture,
                             std::uint32_t capture_start) {
  const std::uint64_t total = static_cast<std::uint64_t>(pre.count) + count + static_cast<std::uint64_t>(post_jbi_algorithm.count);
  if (total == 0) return JBI_BOUNDS_ERROR;
  if (count > static_cast<std::uint32_t>(kMaxScanBits)) return JBI_OUT_OF_MEMORY;
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>((total + 7) / 8), 0);
  std::uint64_t k = 0;
  for (std::int32_t i = 0; i < pre.count; ++i) put_bit(buffer.data(), k++, get_bit_jbi_algorithm(pre.bits.data(), i));
  for (std::uint32_t i = 0; i < count; ++i)
    put_bit(buffer.data(), k++, data != nullptr && get_bit_jbi_algorithm(data, static_cast<std::uint64_t>(start) + i));
  for (std::int32_t i = 0; i < post_jbi_algorithm.count; ++i) put_bit(buffer.data(), k++, get_bit_jbi_algorithm(post_jbi_algorithm.bits.data(), i));
  // The same buffer can be source and capture because append has copied every TDI bit into the
  // queue before the flush writes the result.
  const int status =
      shift_register(shift_state, static_cast<std::uint32_t>(total), buffer.data(),
                     capture != nullptr ? buffer.data() : nullptr);
  // A capture the client did not carry out may still be queued.
  if (status != JBI_SUCCESS && capture != nullptr) pgme_keep_queued_buffer(std::move(buffer));
  if (status != JBI_SUCCESS || capture == nullptr) return status;
  // Reached only after a successful capture, so on an error the caller's bits stay as they were.
  // Bits of `capture` outside the range are preserved.
  for (std::uint32_t i = 0; i < count; ++i)
    put_bit(capture, static_cast<std::uint64_t>(capture_start) + i,
            get_bit_jbi_algorithm(buffer.data(), static_cast<std::uint64_t>(pre.count) + i));
  return JBI_SUCCESS;
}

// Queues the scan without reading anything back. The bits reach the device with the next flush: a
// capture, a wait, a long run of clocks or the end of the run.
int PGME_JBI_ALGORITHM::ir_scan(std::uint32_t count, const std::uint8_t* data, std::uint32_t start) {
  return scan(JBI_IRSHIFT, m_ir_pre, m_ir_post, count, data, start, nullptr, 0);
}

int PGME_JBI_ALGORITHM::dr_scan(std::uint32_t count, const std::uint8_t* data, std::uint32_t start) {
  return scan(JBI_DRSHIFT, m_dr_pre, m_dr_post, count, data, start, nullptr, 0);
}

// Unlike ir_scan, this forces the queue out, and flush_sequence waits for the device, so the
// captured bits are valid on return.
int PGME_JBI_ALGORITHM::ir_scan_capture(std::uint32_t count, const std::uint8_t* data, std::uint32_t start,
                                        std::uint8_t* capture, std::uint32_t capture_start) {
  return scan(JBI_IRSHIFT, m_ir_pre, m_ir_post, count, data, start, capture, capture_start);
}

int PGME_JBI_ALGORITHM::dr_scan_capture(std::uint32_t count, const std::uint8_t* data, std::uint32_t start,
                                        std::uint8_t* capture, std::uint32_t capture_start) {
  return scan(JBI_DRSHIFT, m_dr_pre, m_dr_post, count, data, start, capture, capture_start);
}

// Stores the filler bits that scan puts before or after the data. A negative count keeps the
// present setting and succeeds, whereas 0 removes it. Null data means all ones here, while null
// data in scan means zeros.
int PGME_JBI_ALGORITHM::set_amble(AMBLE& amble, std::int32_t count, std::int32_t start, const std::uint8_t* data) {
  if (count < 0) return JBI_SUCCESS;
  if (count > kMaxScanBits) return JBI_OUT_OF_MEMORY;
  // The buffer is replaced only to grow. After a smaller count old bits may remain past the end,
  // but scan reads no further than amble.count.
  if (count > amble.count || amble.bits.size() < (static_cast<std::size_t>(count) + 7) / 8)
    amble.bits.assign((static_cast<std::size_t>(count) + 7) / 8, 0);
  amble.count = count;
  for (std::int32_t i = 0; i < count; ++i)
    put_bit(amble.bits.data(), static_cast<std::uint64_t>(i),
            data == nullptr || get_bit_jbi_algorithm(data, static_cast<std::uint64_t>(start) + static_cast<std::uint64_t>(i)));
  return JBI_SUCCESS;
}

int PGME_JBI_ALGORITHM::set_dr_preamble(std::int32_t count, std::int32_t start, const std::uint8_t* data) {
  return set_amble(m_dr_pre, count, start, data);
}
int PGME_JBI_ALGORITHM::set_dr_postamble(std::int32_t count, std::int32_t start, const std::uint8_t* data) {
  return set_amble(m_dr_post, count, start, data);
}
int PGME_JBI_ALGORITHM::set_ir_preamble(std::int32_t count, std::int32_t start, const std::uint8_t* data) {
  return set_amble(m_ir_pre, count, start, data);
}
int PGME_JBI_ALGORITHM::set_ir_postamble(std::int32_t count, std::int32_t start, const std::uint8_t* data) {
  return set_amble(m_ir_post, count, start, data);
}

// Moves to the wait state, empties the queue and then delays. Without the flush the delay would
// run before the clocks queued ahead of it. In an unknown state no move is made.
int PGME_JBI_ALGORITHM::wait(std::uint32_t microseconds, int wait_state) {
  if (!valid_state(wait_state)) return JBI_BOUNDS_ERROR;
  if (m_state != JBI_STATE_UNKNOWN && m_state != wait_state) {
    const int status = goto_state(wait_state, 0);
    if (status != JBI_SUCCESS) return status;
  }
  const int status = flush_sequence(nullptr);
  if (status != JBI_SUCCESS) return status;
  const JLK_ERROR code = jlk_delay(m_device, microseconds);
  // A delay error is reported, but the run goes on.
  if (code != JLK_OK) pgme_report_jlk_error(code);
  return JBI_SUCCESS;
}

// Swapping with fresh vectors gives back the memory a long sequence made the queues take, which
// clear() would keep. Pending bits are dropped, so execute flushes first.
void PGME_JBI_ALGORITHM::free_sequence() {
  std::vector<std::uint8_t>(kInitialSequenceBytes, 0).swap(m_tms);
  std::vector<std::uint8_t>(kInitialSequenceBytes, 0).swap(m_tdi);
  m_pending = 0;
  m_capacity = 8 * kInitialSequenceBytes;
}

// ---------------------------------------------------------------------------
// Callbacks of the run.

void PGME_JBI_ALGORITHM::post_message(const char* text) {
  if (m_dummy_message)
    pgme_post(make_msg_IPGME_JBI_DUMMY_MESSAGE(text));
  else
    pgme_post(make_msg_IPGME_JBI_MESSAGE(text));
}

// Acts on the key SET_NCS and merely logs the others. A value of 0 drives the pin low, any other
// value drives it high.
int PGME_JBI_ALGORITHM::export_value(const char* key, std::int32_t value) {
  if (jbi_stricmp(key, "SET_NCS") == 0) {
    std::uint32_t pins = 0;
    const JLK_ERROR code = jlk_direct_pin_control(m_device, 8, value != 0 ? 8 : 0, &pins);
    // Recorded only after the pin really changed; execute uses it to release the pin if the
    // program stops early.
    if (code == JLK_OK) m_ncs_low = value == 0;
    return code == JLK_OK ? JBI_SUCCESS : report(code);
  }
  pgme_debug_log("Export: key = \"%s\", value = %ld\n", key, static_cast<long>(value));
  return JBI_SUCCESS;
}

// Counts one tick, updates the percentage and returns true when the user wants to stop. run calls
// it for every tenth instruction and the stop flag is read on every tenth tick, so a cancel is
// noticed here about once per 100 instructions.
bool PGME_JBI_ALGORITHM::progress_tick() {
  ++m_ticks;
  std::int64_t& expected = expected_ticks();
  // Without a usable estimate the expected count grows along with the ticks, so at the end of a
  // first run it equals that run's length. This branch also keeps a zero away from the division
  // below.
  if (expected < 1 || expected <= m_ticks) {
    ++expected;
    // The steps get slower as the percentage rises: one percent per 10 ticks up to 10%, then one
    // per 20 ticks, and so on. That puts 10% at tick 100 and 20% at tick 300. The count stops at
    // 99.
    if (m_percent < 99 && m_ticks % (static_cast<std::int64_t>(10) << (m_percent / 10)) == 0) {
      ++m_percent;
      pgme_report_percent(m_owner, m_percent);
    }
  } else {
    // With an estimate of 2000, tick 500 gives 25%. Ticks are below the estimate here, so the
    // result is at most 99, and the comparison below keeps the display from going back.
    const std::uint32_t percent = static_cast<std::uint32_t>((m_ticks * 100) / expected);
    if (percent > m_percent) {
      m_percent = percent;
      pgme_report_percent(m_owner, m_percent);
    }
  }
  if (m_ticks % 10 == 0 && m_owner != nullptr) return m_owner->get_user_stop();
  return false;
}

// ---------------------------------------------------------------------------
// One run of a program.

class JBI_RUN {
 public:
  // Borrows the algorithm object, the program image and the context. All three must outlive the
  // run, because in-place arrays and strings point straight into the image.
  JBI_RUN(PGME_JBI_ALGORITHM& alg, const std::uint8_t* program, std::uint32_t length, void* context)
      : m_alg(alg), m_prog(program), m_len(length), m_context(context) {}

  // execute calls these in the order shown, with init_jtag between read_key_notes and
  // select_start. load comes first: it fills the offsets and variables and makes the checks the
  // others rely on when they index the tables.
  int load();
  void apply_init_list(const char* const* list);
  int read_key_notes(const char* action);
  int select_start(const char* action, const char* const* list);
  int run(std::int32_t* error_address, std::int32_t* exit_code);

 private:
  // A symbol of the program, either a scalar in `value` or an array. Array data lies in place in
  // the image until the run gives the array storage of its own, in `bytes` for Boolean and `ints`
  // for integer arrays.
  struct VAR {
    std::int32_t value = 0;
    std::uint32_t size = 0;  // elements: bits of a Boolean array, values of an integer array
    std::uint8_t attr = 0;
    bool allocated = false;  // storage made by the run (bytes or ints)
    std::uint32_t offset = 0;  // in-place data: offset in the program
    std::vector<std::uint8_t> bytes;
    std::vector<std::int32_t> ints;
  };

  // Bit 0x08 marks an array and 0x10 integer elements, so 0x08, 0x0C and 0x0E pass while 0x18 and
  // 0x1C do not.
  static bool is_bool(const VAR& v) { return (v.attr & 0x18) == 0x08; }
  const char* text(std::uint64_t offset_in_strings) const;
  bool split(const char* entry, std::string& name, const char*& value) const;
  int charge(std::uint64_t bytes);
  int var(std::uint32_t index, VAR*& out);
  std::uint64_t storage_bytes(const VAR& v) const;
  const std::uint8_t* storage(const VAR& v) const;
  bool bool_range(const VAR& v, std::int64_t start, std::int64_t count) const;
  int bool_read(const VAR& v, std::int64_t start, std::int64_t count, std::vector<std::uint8_t>& out) const;
  int bool_write(VAR& v, std::int64_t start, std::int64_t count, const std::uint8_t* bits);
  int int_read(const VAR& v, std::int64_t index, std::int32_t& out) const;
  int resize_array(VAR& v, std::int32_t size);
  bool push(std::int32_t value);
  // Neither pop nor top checks the depth. Each opcode handler must test it with its `need` helper,
  // or compare its operand with m_depth, before using them.
  std::int32_t pop() { return m_stack[--m_depth]; }
  std::int32_t& top(int below = 0) { return m_stack[m_depth - 1 - below]; }
  bool jump(std::int64_t target);
  bool proc_skipped(std::uint32_t p) const;
  // Procedure table entries take 13 bytes: name offset at 0, next procedure at 4, attributes at 8,
  // code offset at 9. The caller must keep p below m_n_procs.
  std::uint32_t proc_next(std::uint32_t p) const { return be32(m_prog + m_proc_table + 13u * p + 4); }
  int start_proc(std::uint32_t p);
  int next_proc();
  void append_text(const char* text);
  int step(std::uint8_t opcode, const std::uint32_t* args);
  int step_arrays(std::uint8_t opcode, const std::uint32_t* args);
  int step_jtag(std::uint8_t opcode, const std::uint32_t* args);
  // Sets the DR preamble (0), DR postamble (1), IR preamble (2) or IR
  // postamble (3) from the first `count` bits of `data` (null: ones).
  int set_amble(int which, std::int32_t count, const std::uint8_t* data);

  PGME_JBI_ALGORITHM& m_alg;
  const std::uint8_t* m_prog;
  std::uint32_t m_len;
  void* m_context;
  // Format of the program, 0 or 1, taken from the last bit of its signature. It decides the header
  // layout and symbol size, whether actions and procedures exist, and whether many array opcodes
  // take start and end or a start and a count.
  std::uint32_t m_v = 0;
  std::uint32_t m_strings = 0, m_symbols = 0, m_data = 0, m_code = 0, m_code_end = 0;
  std::uint32_t m_action_table = 0, m_proc_table = 0, m_n_actions = 0, m_n_procs = 0, m_n_notes = 0;
  std::uint32_t m_n_symbols = 0;
  // Array bytes charged to this run so far, held against kMaxRunBytes by charge.
  std::uint64_t m_used_bytes = 0;
  std::vector<VAR> m_vars;
  // One entry per procedure, filled by select_start: the low two bits come from the table, 0x80
  // means switched on by the caller and 0x40 switched off.
  std::vector<std::uint8_t> m_proc_attr;
  std::array<std::int32_t, PGME_JBI_ALGORITHM::kStackSize> m_stack{};
  int m_depth = 0;
  std::string m_message;
  // Absolute offset in the image. Jump targets and return positions on the stack are relative to
  // m_code, and jump converts them.
  std::uint32_t m_pc = 0;
  std::uint32_t m_proc = 0;
  bool m_done = false;
  // Set when there is an exit code to hand out; otherwise run leaves the caller's variable alone.
  bool m_has_exit = false;
  std::int32_t m_exit = 0;
};

// Returns a string lying in the image, or null if it starts beyond the end or has no terminator
// before it. A non-null result can therefore be read as a C string without leaving the image.
const char* JBI_RUN::text(std::uint64_t offset_in_strings) const {
  const std::uint64_t at = static_cast<std::uint64_t>(m_strings) + offset_in_strings;
  if (at >= m_len) return nullptr;
  const void* end = std::memchr(m_prog + at, 0, m_len - at);
  return end == nullptr ? nullptr : reinterpret_cast<const char*>(m_prog + at);
}

// Splits at the first '=', so "A=B=C" gives the name "A" and the value "B=C". The name is copied,
// but `value` points into `entry`.
bool JBI_RUN::split(const char* entry, std::string& name, const char*& value) const {
  const char* eq = std::strchr(entry, '=');
  if (eq == nullptr) return false;
  name.assign(entry, eq);
  value = eq + 1;
  return true;
}

// Must be called before the storage is allocated, since the sizes come from the program. Both the
// limit per array and the limit per run apply, and a refused request is not counted.
int JBI_RUN::charge(std::uint64_t bytes) {
  if (bytes > PGME_JBI_ALGORITHM::kMaxArrayBytes || m_used_bytes + bytes > PGME_JBI_ALGORITHM::kMaxRunBytes)
    return JBI_OUT_OF_MEMORY;
  m_used_bytes += bytes;
  return JBI_SUCCESS;
}

int JBI_RUN::load() {
  if (m_prog == nullptr || m_len <= 52) return JBI_IO_ERROR;
  const std::uint32_t first = be32(m_prog);
  if (first != 0x4A414D00u && first != 0x4A414D01u) return JBI_IO_ERROR;
  m_v = first & 1u;
  // Format 1 has two more words after the signature, which push the following fields back by 8
  // bytes, and two more before the last fields, which push those back by 16. The string offset is
  // at 4 or 12, the symbol count at 48 or 64.
  const std::uint32_t d = 8 * m_v;
  if (m_len < 52 + 2 * d) return JBI_IO_ERROR;
  if (m_v == 1) {
    m_action_table = be32(m_prog + 4);
    m_proc_table = be32(m_prog + 8);
  }
  m_strings = be32(m_prog + 4 + d);
  m_symbols = be32(m_prog + 16 + d);
  m_data = be32(m_prog + 20 + d);
  m_code = be32(m_prog + 24 + d);
  m_code_end = be32(m_prog + 28 + d);
  if (m_v == 1) {
    m_n_actions = be32(m_prog + 40 + d);
    m_n_procs = be32(m_prog + 44 + d);
  }
  m_n_notes = be32(m_prog + 44 + 2 * d);
  m_n_symbols = be32(m_prog + 48 + 2 * d);

  const std::uint32_t sym_size = 11 + 2 * m_v;
  if (m_code > m_code_end || m_code_end > m_len || m_strings > m_len || m_data > m_len) return JBI_BOUNDS_ERROR;
  // The entry count is compared with the room divided by the entry size, because the product of
  // two values from the file could wrap. These checks allow the table loops to read entries
  // without testing each one.
  if (m_symbols > m_len || (m_len - m_symbols) / sym_size < m_n_symbols) return JBI_BOUNDS_ERROR;
  if (m_v == 1) {
    if (m_action_table > m_len || (m_len - m_action_table) / 12 < m_n_actions) return JBI_BOUNDS_ERROR;
    if (m_proc_table > m_len || (m_len - m_proc_table) / 13 < m_n_procs) return JBI_BOUNDS_ERROR;
    m_proc_attr.assign(m_n_procs, 0);
  }
  m_vars.resize(m_n_symbols);

  for (std::uint32_t i = 0; i < m_n_symbols; ++i) {
    const std::uint8_t* e = m_prog + m_symbols + static_cast<std::uint64_t>(i) * sym_size;
    VAR& var = m_vars[i];
    var.attr = static_cast<std::uint8_t>(e[0] & 0x7F);
    const std::uint32_t value = be32(e + 3 + 2 * m_v);
    const std::uint32_t size = be32(e + 7 + 2 * m_v);
    const std::uint64_t at = static_cast<std::uint64_t>(m_data) + value;
    // A scalar with an initial value keeps it in the table entry itself.
    if ((var.attr & 0x0C) == 0x04) {
      var.value = static_cast<std::int32_t>(value);
    } else if ((var.attr & 0x1E) == 0x0E) {
      // Compressed Boolean array: 4 bytes of length, then the codec's blocks.
      if (at + 4 > m_len || at + size > m_len) return JBI_BOUNDS_ERROR;
      // The length is the unpacked size in bytes and is charged before the buffer is made. The
      // codec must deliver exactly that many bytes, and the element count is then 8 bits per byte.
      const std::uint32_t length = jbi_get_dword(m_prog + at);
      int status = charge(length);
      if (status != JBI_SUCCESS) return status;
      var.bytes.assign(length, 0);
      var.allocated = true;
      if (PGMIO_JBI_JTAG::jbi_uncompress(m_prog + at, size, var.bytes.data(), length, static_cast<int>(m_v)) !=
          length)
        return JBI_IO_ERROR;
      var.size = 8 * length;
    } else if ((var.attr & 0x1E) == 0x0C || (var.attr & 0x1C) == 0x1C) {
      // Only the start is checked here. The size is taken as the table gives it, and bool_range
      // and int_read compare each access with the end of the image.
      if (at > m_len) return JBI_BOUNDS_ERROR;
      var.offset = static_cast<std::uint32_t>(at);
      var.value = static_cast<std::int32_t>(value);
      var.size = size;
    } else if ((var.attr & 0x0C) == 0x08 && size > 0) {
      const bool ints = (var.attr & 0x10) != 0;
      // Boolean arrays are packed: 10 elements take 2 bytes, while 10 integers take 40. New
      // storage starts as zeros.
      const std::uint64_t bytes = ints ? 4ull * size : (static_cast<std::uint64_t>(size) + 7) / 8;
      const int status = charge(bytes);
      if (status != JBI_SUCCESS) return status;
      if (ints)
        var.ints.assign(size, 0);
      else
        var.bytes.assign(static_cast<std::size_t>(bytes), 0);
      var.allocated = true;
      var.size = size;
    }
  }
  return JBI_SUCCESS;
}

// Overrides initial values of scalars from "NAME=value" entries, so it has to follow load. It
// applies to format 0 only; in format 1 the same list switches procedures on or off in
// select_start. Entries without '=' are skipped.
void JBI_RUN::apply_init_list(const char* const* list) {
  if (m_v != 0 || list == nullptr) return;
  const std::uint32_t sym_size = 11 + 2 * m_v;
  std::string name;
  for (; *list != nullptr; ++list) {
    const char* value_text = nullptr;
    if (!split(*list, name, value_text)) continue;
    const std::int32_t value = jbi_atol(value_text);
    for (std::uint32_t i = 0; i < m_n_symbols; ++i) {
      const std::uint8_t* e = m_prog + m_symbols + static_cast<std::uint64_t>(i) * sym_size;
      // The name offset is 16 bits wide in this format.
      const char* sym_name = text((static_cast<std::uint32_t>(e[1]) << 8) | e[2]);
      if (sym_name != nullptr && jbi_stricmp(sym_name, name.c_str()) == 0) m_vars[i].value = value;
    }
  }
}

// For the action KEY_PROGRAM, sets the TCK frequency of the chain from the program's notes. Other
// actions and programs without notes succeed with nothing changed.
int JBI_RUN::read_key_notes(const char* action) {
  if (m_n_notes == 0 || action == nullptr || jbi_stricmp(action, "KEY_PROGRAM") != 0) return JBI_SUCCESS;
  char value[PGME_JBI_ALGORITHM::kMessageLength];
  static const char* const kNotes[] = {"MAX_FREQUENCY", "MIN_FREQUENCY", "NOM_FREQUENCY"};
  const std::int32_t length = static_cast<std::int32_t>(std::min<std::uint32_t>(m_len, 0x7FFFFFFF));
  // All three notes must be present, otherwise the hardware settings are left alone. Each pass
  // overwrites `value`, so the loop ends with the text of NOM_FREQUENCY.
  for (const char* note : kNotes) {
    const int status = PGMIO_JBI_JTAG::jbi_get_note(m_prog, length, nullptr, note, value, sizeof value);
    if (status == JBI_NOTE_NOT_FOUND) return JBI_SUCCESS;
    if (status != JBI_SUCCESS) return status;
  }
  const std::int32_t frequency = jbi_atol(value);
  m_alg.m_dummy_message = true;
  PGME_PROGRAMMER* owner = m_alg.m_owner;
  JLK_CHAIN* chain = owner != nullptr && owner->get_hardware() != nullptr ? owner->get_hardware()->chain : nullptr;
  // The device lock is given up before the chain is locked and is taken again after the chain has
  // been released.
  JLK_ERROR code = jlk_unlock(m_alg.m_device);
  if (code == JLK_OK) code = jlk_lock_chain(chain, 10000);
  if (code == JLK_OK) {
    if (frequency != 0)
      code = jlk_set_parameter(chain, "Set_TCK_Frequency_KHz", static_cast<std::uint32_t>(frequency) / 1000u);
    if (code == JLK_OK) code = jlk_set_parameter(chain, "Set_TCK_Frequency_Control", frequency != 0 ? 1 : 0);
    // The chain is released even if setting a parameter failed, and the earlier error is the one
    // kept.
    const JLK_ERROR unlock = jlk_unlock_chain(chain);
    if (code == JLK_OK) code = unlock;
  }
  if (code == JLK_OK) code = jlk_lock(m_alg.m_device, 10000, JLK_PACK_DEFAULT);
  return code == JLK_OK ? JBI_SUCCESS : m_alg.report(code);
}

bool JBI_RUN::proc_skipped(std::uint32_t p) const {
  const std::uint8_t a = m_proc_attr[p];
  // Attribute 1 is skipped unless the caller switches it on: 0x01 is skipped, 0x81 runs. Others
  // run unless switched off: 0x02 runs, 0x42 is skipped. If both flags are set, 0x80 wins.
  return a == 1 || ((a & 0x40) != 0 && (a & 0x80) == 0);
}

int JBI_RUN::start_proc(std::uint32_t p) {
  // next_proc continues the chain from m_proc, so it must name the procedure now being entered.
  m_proc = p;
  const std::uint64_t at = static_cast<std::uint64_t>(m_code) + be32(m_prog + m_proc_table + 13u * p + 9);
  if (at >= m_code_end) return JBI_BOUNDS_ERROR;
  m_pc = static_cast<std::uint32_t>(at);
  return JBI_SUCCESS;
}

// Continues with the next procedure of the chain that is not skipped; the
// end of the chain ends the run with exit code 0.
int JBI_RUN::next_proc() {
  std::uint32_t p = m_proc;
  // The bound ends the search even if every procedure in a looping chain is skipped.
  for (std::uint32_t n = 0; n <= m_n_procs; ++n) {
    p = proc_next(p);
    // Link 0 marks the end of a chain, so procedure 0 can only ever be the first one.
    if (p == 0 || p >= m_n_procs) break;
    if (!proc_skipped(p)) return start_proc(p);
  }
  m_done = true;
  m_has_exit = true;
  m_exit = 0;
  return JBI_SUCCESS;
}

// Sets m_pc for the run. Format 0 has no actions and starts at the beginning of the code. Format 1
// looks up the action, records which procedures of its chain are switched on or off, and enters
// the first one not skipped.
int JBI_RUN::select_start(const char* action, const char* const* list) {
  if (m_v == 0) {
    m_pc = m_code;
    return JBI_SUCCESS;
  }
  if (action == nullptr) return JBI_ACTION_NOT_FOUND;
  // m_n_actions is no valid index and stands for "not found"; the loop stops at the first match.
  std::uint32_t found = m_n_actions;
  for (std::uint32_t i = 0; i < m_n_actions && found == m_n_actions; ++i) {
    const char* name = text(be32(m_prog + m_action_table + 12u * i));
    if (name == nullptr) return JBI_BOUNDS_ERROR;
    if (jbi_stricmp(name, action) == 0) found = i;
  }
  if (found == m_n_actions) return JBI_ACTION_NOT_FOUND;
  const std::uint32_t first = be32(m_prog + m_action_table + 12u * found + 8);

  // Record the attributes of the action's procedures; a chain longer than
  // the procedure table has a loop in it.
  std::string name;
  std::uint32_t p = first;
  for (std::uint32_t n = 0;; ++n) {
    if (p >= m_n_procs || n >= m_n_procs) return JBI_BOUNDS_ERROR;
    const std::uint8_t* e = m_prog + m_proc_table + 13u * p;
    std::uint8_t attr = static_cast<std::uint8_t>(e[8] & 3);
    // A procedure with attribute 0 cannot be switched by the list and always runs. For the others,
    // "NAME=1" adds 0x80 and "NAME=0" adds 0x40.
    if (attr != 0 && list != nullptr) {
      const char* proc_name = text(be32(e));
      if (proc_name == nullptr) return JBI_BOUNDS_ERROR;
      for (const char* const* entry = list; *entry != nullptr; ++entry) {
        const char* value_text = nullptr;
        if (split(*entry, name, value_text) && jbi_stricmp(name.c_str(), proc_name) == 0)
          attr = static_cast<std::uint8_t>(attr | (jbi_atol(value_text) != 0 ? 0x80 : 0x40));
      }
    }
    m_proc_attr[p] = attr;
    p = be32(e + 4);
    if (p == 0) break;
  }
  if (!proc_skipped(first)) return start_proc(first);
  m_proc = first;
  const int status = next_proc();
  if (m_done) m_has_exit = false;  // nothing of the action ran
  return status;
}

// Turns an index from the byte code into a variable, or fails with a bounds error. The pointer
// stays valid for the whole step because m_vars is sized once, in load.
int JBI_RUN::var(std::uint32_t index, VAR*& out) {
  if (index >= m_vars.size()) return JBI_BOUNDS_ERROR;
  out = &m_vars[index];
  return JBI_SUCCESS;
}

// For in-place data this is everything up to the end of the image, an upper limit and not the size
// of the array.
std::uint64_t JBI_RUN::storage_bytes(const VAR& v) const {
  if (v.allocated) return v.bytes.size();
  return m_len - v.offset;
}

const std::uint8_t* JBI_RUN::storage(const VAR& v) const {
  if (v.allocated) return v.bytes.data();
  return m_prog + v.offset;
}

// Tests a bit range against both the declared size and the bytes really there, since an in-place
// array may declare more than the image holds. A count of 0 is accepted. The sum is 64-bit, so
// 32-bit operands cannot overflow it.
bool JBI_RUN::bool_range(const VAR& v, std::int64_t start, std::int64_t count) const {
  if (!is_bool(v) || start < 0 || count < 0) return false;
  const std::int64_t end = start + count;
  return end <= static_cast<std::int64_t>(v.size) &&
         static_cast<std::uint64_t>(end + 7) / 8 <= storage_bytes(v);
}

// Copies the range so that bit `start` becomes bit 0 of `out`: start 5 and count 3 move bits 5, 6
// and 7 to 0, 1 and 2. Four zero bytes follow, so a caller can fetch a 32-bit word even after
// reading a single bit.
int JBI_RUN::bool_read(const VAR& v, std::int64_t start, std::int64_t count, std::vector<std::uint8_t>& out) const {
  if (!bool_range(v, start, count)) return JBI_BOUNDS_ERROR;
  out.assign(static_cast<std::size_t>((count + 7) / 8) + 4, 0);
  const std::uint8_t* s = storage(v);
  for (std::int64_t k = 0; k < count; ++k)
    put_bit(out.data(), static_cast<std::uint64_t>(k), get_bit_jbi_algorithm(s, static_cast<std::uint64_t>(start + k)));
  return JBI_SUCCESS;
}

// Writes `count` bits from bit 0 of `bits` and leaves the rest of the array as it is. The first
// write to an in-place array can fail for lack of memory, because of the copy made below.
int JBI_RUN::bool_write(VAR& v, std::int64_t start, std::int64_t count, const std::uint8_t* bits) {
  if (!bool_range(v, start, count)) return JBI_BOUNDS_ERROR;
  if (!v.allocated) {
    // In-place data belongs to the program: the array gets a copy of its own.
    const std::uint64_t bytes = std::min<std::uint64_t>((static_cast<std::uint64_t>(v.size) + 7) / 8,
                                                        storage_bytes(v));
    const int status = charge(bytes);
    if (status != JBI_SUCCESS) return status;
    v.bytes.assign(m_prog + v.offset, m_prog + v.offset + bytes);
    v.allocated = true;
  }
  for (std::int64_t k = 0; k < count; ++k)
    put_bit(v.bytes.data(), static_cast<std::uint64_t>(start + k), get_bit_jbi_algorithm(bits, static_cast<std::uint64_t>(k)));
  return JBI_SUCCESS;
}

// In-place integers are big-endian words in the image and are checked against its end. Allocated
// storage is indexed through `ints`, so an allocated Boolean array is refused.
int JBI_RUN::int_read(const VAR& v, std::int64_t index, std::int32_t& out) const {
  if (index < 0 || index >= static_cast<std::int64_t>(v.size)) return JBI_BOUNDS_ERROR;
  if (v.allocated) {
    if (index >= static_cast<std::int64_t>(v.ints.size())) return JBI_BOUNDS_ERROR;
    out = v.ints[static_cast<std::size_t>(index)];
    return JBI_SUCCESS;
  }
  const std::uint64_t at = static_cast<std::uint64_t>(v.offset) + 4ull * static_cast<std::uint64_t>(index);
  if (at + 4 > m_len) return JBI_BOUNDS_ERROR;
  out = static_cast<std::int32_t>(be32(m_prog + at));
  return JBI_SUCCESS;
}

// Only ever grows an array. A smaller, equal or negative size succeeds and changes nothing, while
// real growth discards the old contents and leaves zeros.
int JBI_RUN::resize_array(VAR& v, std::int32_t size) {
  if (size <= static_cast<std::int64_t>(v.size)) return JBI_SUCCESS;
  const bool ints = (v.attr & 0x10) != 0;
  const std::uint64_t bytes = ints ? 4ull * static_cast<std::uint32_t>(size)
                                   : (static_cast<std::uint64_t>(size) + 7) / 8;
  // The old storage is taken off the account before the new size is charged, so the array is not
  // counted twice. If the charge fails, the array stays empty with size 0.
  if (v.allocated) m_used_bytes -= std::min<std::uint64_t>(m_used_bytes, v.bytes.size() + 4ull * v.ints.size());
  std::vector<std::uint8_t>().swap(v.bytes);
  std::vector<std::int32_t>().swap(v.ints);
  v.allocated = false;
  v.size = 0;
  const int status = charge(bytes);
  if (status != JBI_SUCCESS) return status;
  if (ints)
    v.ints.assign(static_cast<std::size_t>(size), 0);
  else
    v.bytes.assign(static_cast<std::size_t>(bytes), 0);
  v.allocated = true;
  v.size = static_cast<std::uint32_t>(size);
  return JBI_SUCCESS;
}

bool JBI_RUN::push(std::int32_t value) {
  if (m_depth >= PGME_JBI_ALGORITHM::kStackSize) return false;
  m_stack[m_depth++] = value;
  return true;
}

// Operands arrive as unsigned values and positions from the stack as signed ones; the 64-bit
// parameter takes both, so a negative position is refused and the sum cannot wrap. On failure m_pc
// is unchanged.
bool JBI_RUN::jump(std::int64_t target) {
  if (target < 0) return false;
  const std::uint64_t at = static_cast<std::uint64_t>(m_code) + static_cast<std::uint64_t>(target);
  if (at >= m_code_end) return false;
  m_pc = static_cast<std::uint32_t>(at);
  return true;
}

void JBI_RUN::append_text(const char* text) {
  // Text beyond the buffer is dropped.
  const std::size_t room = PGME_JBI_ALGORITHM::kMessageLength - m_message.size();
  m_message.append(text, std::min(room, jbi_strlen(text)));
}

// Fetches, decodes and executes until the program exits, its procedure chain ends or a step fails.
// Any status other than success ends the run, so handlers may leave the stack half changed when
// they return an error.
int JBI_RUN::run(std::int32_t* error_address, std::int32_t* exit_code) {
  std::uint64_t count = 0;
  while (!m_done) {
    const std::uint32_t at = m_pc;
    int status = JBI_SUCCESS;
    if (at >= m_code_end) {
      status = JBI_BOUNDS_ERROR;
    } else {
      const std::uint8_t opcode = m_prog[at];
      // The top two bits of an opcode give the number of 32-bit operands: 0x14 has none, 0x51 one,
      // 0x84 two and 0xC0 three. An instruction is therefore 1 + 4 * n_args bytes long.
      const std::uint32_t n_args = opcode >> 6;
      std::uint32_t args[3] = {0, 0, 0};
      if (static_cast<std::uint64_t>(at) + 1 + 4 * n_args > m_code_end) {
        status = opcode > 0xC1 ? JBI_ILLEGAL_OPCODE : JBI_BOUNDS_ERROR;
      } else {
        for (std::uint32_t i = 0; i < n_args; ++i) args[i] = be32(m_prog + at + 1 + 4 * i);
        // m_pc moves on before the step, so jumps simply overwrite it and the call opcode can push
        // it as the return position.
        m_pc = at + 1 + 4 * n_args;
        status = step(opcode, args);
      }
      if (status == JBI_SUCCESS && m_depth > PGME_JBI_ALGORITHM::kStackSize) status = JBI_STACK_ERROR;
    }
    ++count;
    if (status == JBI_SUCCESS && count % 10 == 0 && m_alg.progress_tick()) status = JBI_USER_ABORT;
    if (status != JBI_SUCCESS) {
      // Reports where the failing instruction starts, relative to the code section. m_pc is not
      // used because it may already have moved on.
      if (error_address != nullptr) *error_address = static_cast<std::int32_t>(at - std::min(at, m_code));
      return status;
    }
  }
  if (m_has_exit && exit_code != nullptr) *exit_code = m_exit;
  return JBI_SUCCESS;
}

// Stack, arithmetic, variables, control flow and text.
int JBI_RUN::step(std::uint8_t opcode, const std::uint32_t* args) {
  // Values an opcode reads from the stack (before anything is popped).
  auto need = [this](int n) { return m_depth >= n; };
  // Arithmetic is done on unsigned values, where overflow wraps; in signed int it would be
  // undefined.
  auto u = [](std::int32_t x) { return static_cast<std::uint32_t>(x); };
  auto s = [](std::uint32_t x) { return static_cast<std::int32_t>(x); };
  switch (opcode) {
    case 0x00:
      return JBI_SUCCESS;
    case 0x01:
      if (!need(1)) return JBI_STACK_ERROR;
      return push(top()) ? JBI_SUCCESS : JBI_STACK_ERROR;
    case 0x02:
      if (!need(2)) return JBI_STACK_ERROR;
      std::swap(top(), top(1));
      return JBI_SUCCESS;
    case 0x03: case 0x04: case 0x05: case 0x06: case 0x07: case 0x08: case 0x09: case 0x0B: case 0x0C:
    case 0x0D: case 0x0F: case 0x10: case 0x26: {
      if (!need(2)) return JBI_STACK_ERROR;
      // The right operand is on top: pushing 7 and then 2 makes opcode 0x04 give 5.
      const std::int32_t y = pop();
      const std::int32_t x = pop();
      std::int32_t r = 0;
      switch (opcode) {
        case 0x03: r = s(u(x) + u(y)); break;
        case 0x04: r = s(u(x) - u(y)); break;
        case 0x05: r = s(u(x) * u(y)); break;
        case 0x06:
          if (y == 0) return JBI_DIVIDE_BY_ZERO;
          // The quotient 2147483648 does not fit in 32 bits, and the division would be undefined
          // in C++.
          if (x == INT32_MIN && y == -1) return JBI_INTEGER_OVERFLOW;
          r = x / y;
          break;
        case 0x07:
          if (y == 0) return JBI_DIVIDE_BY_ZERO;
          // Any remainder by -1 is 0. Answering directly avoids INT32_MIN % -1, which is
          // undefined.
          r = y == -1 ? 0 : x % y;
          break;
        // Only the low five bits of the count are used, because a shift by 32 or more is
        // undefined.
        case 0x08: r = s(u(x) << (u(y) & 31)); break;
        case 0x09: {
          const std::uint32_t n = u(y) & 31;
          // Shifts copies of the sign bit in without relying on how the compiler shifts negative
          // numbers. For x = -8 and n = 1: ~x is 7, shifted it is 3, and ~3 is -4.
          r = x < 0 ? s(~(~u(x) >> n)) : s(u(x) >> n);
          break;
        }
        case 0x0B: r = x & y; break;
        case 0x0C: r = x | y; break;
        case 0x0D: r = x ^ y; break;
        case 0x0F: r = x > y ? 1 : 0; break;
        case 0x10: r = x < y ? 1 : 0; break;
        default: r = x == y ? 1 : 0; break;
      }
      // Two values were just popped, so this push cannot fail.
      push(r);
      return JBI_SUCCESS;
    }
    case 0x0A:
      if (!need(1)) return JBI_STACK_ERROR;
      top() = ~top();
      return JBI_SUCCESS;
    case 0x0E:
      if (!need(1)) return JBI_STACK_ERROR;
      top() = top() == 0 ? 1 : 0;
      return JBI_SUCCESS;
    case 0x27:
      if (!need(1)) return JBI_STACK_ERROR;
      pop();
      return JBI_SUCCESS;
    case 0x2C:
      if (!need(1)) return JBI_STACK_ERROR;
      if (top() < 0) top() = s(0u - u(top()));
      return JBI_SUCCESS;
    case 0x2F:
      return push(0) ? JBI_SUCCESS : JBI_STACK_ERROR;
    // Compares two values under a mask cut to the lowest n bits; n = 4 leaves mask bits 0 to 3.
    // The result 1 or 0 replaces n on the stack. At n = 32 the mask is used whole, since 1u << 32
    // is undefined.
    case 0x12: {
      if (!need(4)) return JBI_STACK_ERROR;
      const std::int32_t a = pop();
      const std::int32_t b = pop();
      std::uint32_t m = u(pop());
      const std::int32_t n = top();
      if (n < 1 || n > 32) return JBI_BOUNDS_ERROR;
      if (n < 32) m &= (1u << n) - 1;
      top() = (u(a) & m) == (u(b) & m) ? 1 : 0;
      return JBI_SUCCESS;
    }
    case 0x2D: {
      // swap k: swap the top with the value k below it; copy k: push a copy
      // of the value k below the top.
      static const struct { bool copy; int k; } kSteps[] = {{false, 1}, {false, 7}, {false, 1}, {false, 6}, {true, 8},
                                                           {false, 2}, {false, 1}, {true, 6},  {true, 6}};
      // The steps depend on each other's stack layout, so their order matters. Nine values must be
      // present for the first copy, and the sequence leaves the stack three deeper.
      for (const auto& st : kSteps) {
        if (!need(st.k + 1)) return JBI_STACK_ERROR;
        if (st.copy) {
          if (!push(top(st.k))) return JBI_STACK_ERROR;
        } else {
          std::swap(top(), top(st.k));
        }
      }
      return JBI_SUCCESS;
    }
    case 0x40:
      return push(s(args[0])) ? JBI_SUCCESS : JBI_STACK_ERROR;
    case 0x41: {
      VAR* v = nullptr;
      if (var(args[0], v) != JBI_SUCCESS) return JBI_BOUNDS_ERROR;
      return push(v->value) ? JBI_SUCCESS : JBI_STACK_ERROR;
    }
    case 0x4D: {
      VAR* v = nullptr;
      if (!need(1)) return JBI_STACK_ERROR;
      if (var(args[0], v) != JBI_SUCCESS) return JBI_BOUNDS_ERROR;
      v->value = pop();
      return JBI_SUCCESS;
    }
    case 0x4B:
      // The unsigned comparison also refuses an empty stack and makes the cast to int below exact.
      if (args[0] >= static_cast<std::uint32_t>(m_depth)) return JBI_STACK_ERROR;
      std::swap(top(), top(static_cast<int>(args[0])));
      return JBI_SUCCESS;
    case 0x4C:
      if (args[0] >= static_cast<std::uint32_t>(m_depth)) return JBI_STACK_ERROR;
      return push(top(static_cast<int>(args[0]))) ? JBI_SUCCESS : JBI_STACK_ERROR;
    case 0x42:
      return jump(args[0]) ? JBI_SUCCESS : JBI_BOUNDS_ERROR;
    case 0x43:
      // The return position is stored relative to m_code because the return opcode feeds it to
      // jump.
      if (!push(s(m_pc - m_code))) return JBI_STACK_ERROR;
      return jump(args[0]) ? JBI_SUCCESS : JBI_BOUNDS_ERROR;
    case 0x11: {
      // In format 1 a return with an empty stack is the end of the procedure, not an error, and
      // the chain moves on.
      if (m_v == 1 && m_depth == 0) return next_proc();
      if (!need(1)) return JBI_STACK_ERROR;
      const std::int32_t position = pop();
      // No call can have pushed 0, since a return position lies behind the call instruction.
      if (position == 0) return JBI_BOUNDS_ERROR;
      return jump(position) ? JBI_SUCCESS : JBI_BOUNDS_ERROR;
    }
    case 0x50:
      if (!need(1)) return JBI_STACK_ERROR;
      // Jumps when the popped value is zero and falls through otherwise.
      if (pop() == 0 && !jump(args[0])) return JBI_BOUNDS_ERROR;
      return JBI_SUCCESS;
    case 0x44: {
      VAR* v = nullptr;
      if (!need(3)) return JBI_STACK_ERROR;
      if (var(args[0], v) != JBI_SUCCESS) return JBI_BOUNDS_ERROR;
      // The stack holds the step on top, then the end value, then the loop's start position, and
      // all three stay there while it repeats. With v = 1, end 3 and step 1, two jumps back set v
      // to 2 and 3; the third pass falls through and drops the three values.
      const std::int32_t step_value = top();
      const std::int32_t end = top(1);
      const std::int32_t start = top(2);
      const bool again = step_value < 0 ? v->value > end : v->value < end;
      if (again) {
        v->value = s(u(v->value) + u(step_value));
        return jump(start) ? JBI_SUCCESS : JBI_BOUNDS_ERROR;
      }
      m_depth -= 3;
      return JBI_SUCCESS;
    }
    case 0x25: {
      if (!need(1)) {
        m_done = true;
        return JBI_STACK_ERROR;
      }
      const std::int32_t code = pop();
      m_exit = m_v == 1 ? translate_exit_code(code) : code;
      m_has_exit = true;
      m_done = true;
      return JBI_SUCCESS;
    }
    case 0x45: {
      const char* t = text(args[0]);
      if (t == nullptr) return JBI_BOUNDS_ERROR;
      append_text(t);
      return JBI_SUCCESS;
    }
    case 0x13: {
      if (!need(1)) return JBI_STACK_ERROR;
      // Twelve characters hold the longest 32-bit value, "-2147483648", with its terminator.
      char digits[12];
      jbi_ltoa(digits, pop());
      append_text(digits);
      return JBI_SUCCESS;
    }
    case 0x24: {
      if (!need(1)) return JBI_STACK_ERROR;
      const std::uint32_t byte = u(pop()) & 0xFF;
      // A zero byte would end the string and values above 127 are outside ASCII, so both are
      // replaced by 127.
      const char c[2] = {static_cast<char>(byte == 0 || byte > 127 ? 127 : byte), '\0'};
      append_text(c);
      return JBI_SUCCESS;
    }
    case 0x14:
      // Text gathered by opcodes 0x45, 0x13 and 0x24 is posted as one message, and the buffer
      // starts empty again.
      m_alg.post_message(m_message.c_str());
      m_message.clear();
      return JBI_SUCCESS;
    case 0x57: {
      if (!need(1)) return JBI_STACK_ERROR;
      const char* key = text(args[0]);
      if (key == nullptr) return JBI_BOUNDS_ERROR;
      return m_alg.export_value(key, pop());
    }
    case 0x5C: {
      if (!need(3)) return JBI_STACK_ERROR;
      const char* key = text(args[0]);
      VAR* v = nullptr;
      const std::int32_t index = pop();
      const std::int32_t p = pop();
      const std::int32_t q = pop();
      if (key == nullptr || var(u(index), v) != JBI_SUCCESS || !is_bool(*v)) return JBI_BOUNDS_ERROR;
      // The callback gets a pointer to the array's actual storage, or into the program image, not
      // a copy. Without a callback the operands are still taken off the stack.
      if (m_alg.m_export_array != nullptr) m_alg.m_export_array(key, storage(*v), p, q, m_context);
      return JBI_SUCCESS;
    }
    default:
      break;
  }
  if (opcode == 0x4E || opcode == 0x58 || opcode == 0x4F || opcode == 0x59 || opcode == 0x5A || opcode == 0x80 ||
      opcode == 0x81 || opcode == 0xC0)
    return step_arrays(opcode, args);
  return step_jtag(opcode, args);
}

// Integer and Boolean arrays.
int JBI_RUN::step_arrays(std::uint8_t opcode, const std::uint32_t* args) {
  auto need = [this](int n) { return m_depth >= n; };
  // In format 1 most range operands are start and end, both inclusive: start 8 and end 15 make 15
  // - 8 + 1 = 8 bits. Format 0 passes the count itself.
  const bool f2 = m_v == 1;
  VAR* a = nullptr;
  if (var(args[0], a) != JBI_SUCCESS) return JBI_BOUNDS_ERROR;
  switch (opcode) {
    case 0x4E: {
      if (!need(2)) return JBI_STACK_ERROR;
      const std::int32_t index = pop();
      const std::int32_t value = pop();
      if ((a->attr & 0x1C) != 0x18 || !a->allocated || index < 0 ||
          static_cast<std::uint32_t>(index) >= a->ints.size())
        return JBI_BOUNDS_ERROR;
      a->ints[static_cast<std::size_t>(index)] = value;
      return JBI_SUCCESS;
    }
    case 0x58: {
      if (!need(1)) return JBI_STACK_ERROR;
      const std::uint8_t kind = a->attr & 0x1F;
      if (kind != 0x19 && kind != 0x1C) return JBI_BOUNDS_ERROR;
      if (kind == 0x19 && !a->allocated) return JBI_BOUNDS_ERROR;
      // The index is passed by value before the result is written, so the element can replace it
      // in the same stack slot.
      return int_read(*a, top(), top());
    }
    case 0x4F: {
      if (!need(3)) return JBI_STACK_ERROR;
      const std::int64_t n = pop();
      const std::int64_t start = pop();
      const std::int32_t value = pop();
      const std::int64_t count = f2 ? n - start + 1 : n;
      // Bit 0x04 is part of this mask but not of the one in opcode 0x59: an array with attribute
      // 0x0C can be read there but is refused here.
      if ((a->attr & 0x1C) != 0x08 || count < 1 || count > 32) return JBI_BOUNDS_ERROR;
      std::uint8_t bits[4];
      jbi_make_dword(bits, static_cast<std::uint32_t>(value));
      return bool_write(*a, start, count, bits);
    }
    case 0x59: {
      if (!need(2)) return JBI_STACK_ERROR;
      const std::int64_t n = pop();
      const std::int64_t start = top();
      const std::int64_t count = f2 ? n - start + 1 : n;
      if ((a->attr & 0x18) != 0x08 || count < 1 || count > 32) return JBI_BOUNDS_ERROR;
      std::vector<std::uint8_t> bits;
      const int status = bool_read(*a, start, count, bits);
      if (status != JBI_SUCCESS) return status;
      top() = static_cast<std::int32_t>(jbi_get_dword(bits.data()));
      return JBI_SUCCESS;
    }
    case 0x5A:
      if (!need(1)) return JBI_STACK_ERROR;
      return resize_array(*a, pop());
    case 0x80: {
      VAR* b = nullptr;
      if (var(args[1], b) != JBI_SUCCESS) return JBI_BOUNDS_ERROR;
      std::int64_t count = 0, source = 0, dest = 0;
      if (f2) {
        if (!need(4)) return JBI_STACK_ERROR;
        source = pop();
        const std::int64_t source_end = pop();
        dest = pop();
        const std::int64_t dest_end = pop();
        // Ranges of different length are cut to the shorter one.
        count = std::min(source_end - source + 1, dest_end - dest + 1);
      } else {
        if (!need(3)) return JBI_STACK_ERROR;
        count = pop();
        source = pop();
        dest = pop();
      }
      // A negative count means that many bits from the start of the source: -8 becomes 8 with
      // source 0. A negative source with a positive count makes the count negative, and the next
      // check refuses it.
      if (count < 0 || source < 0) {
        count = -count;
        source = 0;
      }
      if (count < 1) return JBI_BOUNDS_ERROR;
      // The bits pass through a separate buffer, so source and destination may overlap within one
      // array.
      std::vector<std::uint8_t> bits;
      const int status = bool_read(*a, source, count, bits);
      return status != JBI_SUCCESS ? status : bool_write(*b, dest, count, bits.data());
    }
    // Copies a range in reverse bit order: with count 8, source bit 0 lands at dest + 7. The first
    // operand is the destination, the other way round from opcode 0x80.
    case 0x81: {
      VAR* b = nullptr;
      if (var(args[1], b) != JBI_SUCCESS) return JBI_BOUNDS_ERROR;
      if (!need(3)) return JBI_STACK_ERROR;
      const std::int64_t count = pop();
      const std::int64_t source = pop();
      const std::int64_t dest = pop();
      if (count < 1) return JBI_BOUNDS_ERROR;
      std::vector<std::uint8_t> bits;
      int status = bool_read(*b, source, count, bits);
      if (status != JBI_SUCCESS) return status;
      std::vector<std::uint8_t> reversed(bits.size(), 0);
      for (std::int64_t k = 0; k < count; ++k)
        put_bit(reversed.data(), static_cast<std::uint64_t>(count - 1 - k), get_bit_jbi_algorithm(bits.data(), static_cast<std::uint64_t>(k)));
      return bool_write(*a, dest, count, reversed.data());
    }
    case 0xC0: {
      VAR* b = nullptr;
      VAR* mask = nullptr;
      if (var(args[1], b) != JBI_SUCCESS || var(args[2], mask) != JBI_SUCCESS) return JBI_BOUNDS_ERROR;
      std::int64_t a_start = 0, b_start = 0, m_start = 0, count = 0;
      if (f2) {
        if (!need(6)) return JBI_STACK_ERROR;
        a_start = pop();
        const std::int64_t a_end = pop();
        b_start = pop();
        const std::int64_t b_end = pop();
        m_start = pop();
        const std::int64_t m_end = top();
        count = std::min({a_end - a_start + 1, b_end - b_start + 1, m_end - m_start + 1});
      } else {
        if (!need(4)) return JBI_STACK_ERROR;
        a_start = pop();
        b_start = pop();
        m_start = pop();
        count = top();
      }
      if (count < 1) return JBI_BOUNDS_ERROR;
      std::vector<std::uint8_t> abits, bbits, mbits;
      int status = bool_read(*a, a_start, count, abits);
      if (status == JBI_SUCCESS) status = bool_read(*b, b_start, count, bbits);
      if (status == JBI_SUCCESS) status = bool_read(*mask, m_start, count, mbits);
      if (status != JBI_SUCCESS) return status;
      // Result 1 means equal in every position where the mask has a 1; other positions are
      // ignored. It replaces the one operand that was left on the stack.
      std::int32_t result = 1;
      for (std::int64_t k = 0; k < count && result == 1; ++k) {
        const std::uint64_t i = static_cast<std::uint64_t>(k);
        if (get_bit_jbi_algorithm(mbits.data(), i) && get_bit_jbi_algorithm(abits.data(), i) != get_bit_jbi_algorithm(bbits.data(), i)) result = 0;
      }
      top() = result;
      return JBI_SUCCESS;
    }
    default:
      return JBI_ILLEGAL_OPCODE;
  }
}

int JBI_RUN::set_amble(int which, std::int32_t count, const std::uint8_t* data) {
  switch (which) {
    case 0: return m_alg.set_dr_preamble(count, 0, data);
    case 1: return m_alg.set_dr_postamble(count, 0, data);
    case 2: return m_alg.set_ir_preamble(count, 0, data);
    default: return m_alg.set_ir_postamble(count, 0, data);
  }
}

// Scans, preambles and postambles, TAP state moves and waits.
int JBI_RUN::step_jtag(std::uint8_t opcode, const std::uint32_t* args) {
  auto need = [this](int n) { return m_depth >= n; };
  const bool f2 = m_v == 1;
  PGME_JBI_ALGORITHM& g = m_alg;
  switch (opcode) {
    case 0x15: case 0x17: case 0x16: case 0x18: {
      // The data word is on top with the bit count below it. Plain scans drop both; capturing
      // scans write the captured word over the count, and only after success.
      if (!need(2)) return JBI_STACK_ERROR;
      const std::int32_t data = pop();
      const std::int32_t count = top();
      if (count < 0 || count > 32) return JBI_BOUNDS_ERROR;
      std::uint8_t bits[4];
      jbi_make_dword(bits, static_cast<std::uint32_t>(data));
      const std::uint32_t n = static_cast<std::uint32_t>(count);
      if (opcode == 0x15 || opcode == 0x17) {
        pop();
        return opcode == 0x15 ? g.dr_scan(n, bits, 0) : g.ir_scan(n, bits, 0);
      }
      std::uint8_t captured[4] = {0, 0, 0, 0};
      const int status = opcode == 0x16 ? g.dr_scan_capture(n, bits, 0, captured, 0)
                                        : g.ir_scan_capture(n, bits, 0, captured, 0);
      if (status == JBI_SUCCESS) top() = static_cast<std::int32_t>(jbi_get_dword(captured));
      return status;
    }
    case 0x51: case 0x52: {
      VAR* a = nullptr;
      if (var(args[0], a) != JBI_SUCCESS) return JBI_BOUNDS_ERROR;
      if (!need(f2 ? 3 : 2)) return JBI_STACK_ERROR;
      const std::int64_t start = pop();
      // Format 1 passes one more value between start and count, which has to leave the stack
      // although it is not used.
      if (f2) pop();
      const std::int64_t count = pop();
      std::vector<std::uint8_t> bits;
      const int status = bool_read(*a, start, count, bits);
      if (status != JBI_SUCCESS) return status;
      const std::uint32_t n = static_cast<std::uint32_t>(count);
      return opcode == 0x51 ? g.dr_scan(n, bits.data(), 0) : g.ir_scan(n, bits.data(), 0);
    }
    case 0x82: case 0x83: {
      VAR* a = nullptr;
      VAR* b = nullptr;
      if (var(args[0], a) != JBI_SUCCESS || var(args[1], b) != JBI_SUCCESS) return JBI_BOUNDS_ERROR;
      std::int64_t capture_start = 0, tdi_start = 0, count = 0;
      if (f2) {
        if (!need(5)) return JBI_STACK_ERROR;
        capture_start = pop();
        const std::int64_t capture_end = pop();
        tdi_start = pop();
        const std::int64_t tdi_end = pop();
        count = pop();
        if (count > capture_end - capture_start + 1 || count > tdi_end - tdi_start + 1) return JBI_BOUNDS_ERROR;
      } else {
        if (!need(3)) return JBI_STACK_ERROR;
        capture_start = pop();
        tdi_start = pop();
        count = pop();
      }
      std::vector<std::uint8_t> bits;
      int status = bool_read(*a, tdi_start, count, bits);
      if (status != JBI_SUCCESS) return status;
      // The destination is checked before the scan, so the device is not clocked for a result that
      // could not be stored.
      if (!bool_range(*b, capture_start, count)) return JBI_BOUNDS_ERROR;
      std::vector<std::uint8_t> captured(bits.size(), 0);
      const std::uint32_t n = static_cast<std::uint32_t>(count);
      status = opcode == 0x82 ? g.dr_scan_capture(n, bits.data(), 0, captured.data(), 0)
                              : g.ir_scan_capture(n, bits.data(), 0, captured.data(), 0);
      return status != JBI_SUCCESS ? status : bool_write(*b, capture_start, count, captured.data());
    }
    case 0x1C: case 0x1E: case 0x20: case 0x22: {
      if (!need(1)) return JBI_STACK_ERROR;
      // The opcodes are two apart: 0x1C, 0x1E, 0x20 and 0x22 give 0 to 3, so 0x20 sets the IR
      // preamble.
      return set_amble((opcode - 0x1C) / 2, pop(), nullptr);
    }
    case 0x1D: case 0x1F: case 0x21: case 0x23: {
      if (!need(2)) return JBI_STACK_ERROR;
      const std::int32_t count = pop();
      const std::int32_t data = pop();
      // Only the upper limit matters for the four-byte buffer; a negative count reaches the amble
      // setter, which then keeps the present setting.
      if (count > 32) return JBI_BOUNDS_ERROR;
      std::uint8_t bits[4];
      jbi_make_dword(bits, static_cast<std::uint32_t>(data));
      return set_amble((opcode - 0x1D) / 2, count, bits);
    }
    case 0x53: case 0x54: case 0x55: case 0x56: {
      VAR* a = nullptr;
      if (var(args[0], a) != JBI_SUCCESS) return JBI_BOUNDS_ERROR;
      if (!need(2)) return JBI_STACK_ERROR;
      const std::int64_t start = pop();
      const std::int64_t n = pop();
      const std::int64_t count = f2 ? n - start + 1 : n;
      if (count < 0) return JBI_SUCCESS;
      std::vector<std::uint8_t> bits;
      const int status = bool_read(*a, start, count, bits);
      if (status != JBI_SUCCESS) return status;
      return set_amble(opcode - 0x53, static_cast<std::int32_t>(count), bits.data());
    }
    case 0x47: case 0x48:
      // Larger operands are cut to 16, the first invalid state, before the cast to int, and
      // goto_state refuses it.
      return g.goto_state(static_cast<int>(std::min<std::uint32_t>(args[0], 16)), 0);
    case 0x49: case 0x4A:
      // Stop states are checked when set because shift_register uses them later, at the end of
      // each scan.
      if (!valid_state(args[0])) return JBI_BOUNDS_ERROR;
      if (opcode == 0x49)
        g.set_ir_stop_state(static_cast<int>(args[0]));
      else
        g.set_dr_stop_state(static_cast<int>(args[0]));
      return JBI_SUCCESS;
    case 0x84: {
      if (!need(f2 ? 4 : 2)) return JBI_STACK_ERROR;
      const std::int32_t clocks = pop();
      const std::int32_t microseconds = pop();
      if (f2) {
        pop();
        pop();
      }
      if (!valid_state(args[0]) || !valid_state(args[1]) || clocks < 0 || microseconds < 0)
        return JBI_BOUNDS_ERROR;
      // The order is clocks in the wait state, then the delay, then the move to the end state.
      // When both clocks and microseconds are 0, the wait state is not visited and only the end
      // state counts.
      const int wait_state = static_cast<int>(args[0]);
      const int end_state = static_cast<int>(args[1]);
      int status = JBI_SUCCESS;
      if (clocks != 0) status = g.goto_state(wait_state, static_cast<std::uint32_t>(clocks));
      if (status == JBI_SUCCESS && microseconds != 0)
        status = g.wait(static_cast<std::uint32_t>(microseconds), wait_state);
      if (status == JBI_SUCCESS && end_state != wait_state) status = g.goto_state(end_state, 0);
      return status;
    }
    default:
      return JBI_ILLEGAL_OPCODE;
  }
}

// ---------------------------------------------------------------------------

int PGME_JBI_ALGORITHM::execute(const std::uint8_t* program, std::int32_t program_length, const char* action,
                                const char* const* init_list, std::int32_t* error_address, std::int32_t* exit_code,
                                void* context) {
  // Each run starts its tick count afresh, while expected_ticks is kept on purpose of scaling. The
  // path from here is load, settings, JTAG reset, choice of the start and the instruction loop,
  // followed by a cleanup that runs whatever the outcome.
  m_ticks = 0;
  m_percent = 0;
  m_ncs_low = false;
  // A negative length becomes 0, which load refuses.
  const std::uint32_t length = program_length > 0 ? static_cast<std::uint32_t>(program_length) : 0;
  JBI_RUN run(*this, program, length, context);
  int status = run.load();
  if (status == JBI_SUCCESS) run.apply_init_list(init_list);
  if (status == JBI_SUCCESS) status = run.read_key_notes(action);
  if (status != JBI_SUCCESS) {
    post_message("Current hardware doesn't support security key programming");
  } else {
    status = init_jtag();
    if (status == JBI_SUCCESS) status = run.select_start(action, init_list);
    // exit_code is written only if the program ended with one, yet it is read again below, so the
    // caller has to initialise it.
    if (status == JBI_SUCCESS) status = run.run(error_address, exit_code);
  }
  // Bits still pending go out; a failure there fails a run that succeeded.
  const int flushed = flush_sequence(nullptr);
  if (status == JBI_SUCCESS) status = flushed;
  // Comes after the flush because it discards whatever is still queued.
  free_sequence();
  // A program that stopped early (an error, a cancel, a failing exit code)
  // could not release the chip select it drove low: the flash behind it
  // would stay selected.
  if (m_ncs_low && (status != JBI_SUCCESS || (exit_code != nullptr && *exit_code != 0))) {
    std::uint32_t pins = 0;
    const JLK_ERROR code = jlk_direct_pin_control(m_device, 8, 8, &pins);
    if (code == JLK_OK)
      m_ncs_low = false;
    else if (status == JBI_SUCCESS)
      status = report(code);
    else
      (void)report(code);
  }
  return status;
}
