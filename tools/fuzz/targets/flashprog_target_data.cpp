// The flash programmer's reading of what the target sends back over the
// debug link: the configuration block, the register area the monitor
// fills, the trace frames and the trace status, and the status and watch
// captures it polls.  The simulated target answers every scan; the input
// changes what comes back: after a number of clean scans that the input
// chooses, the bits of each capture are flipped where the input says.  A
// session of halt, register and memory reads, a run, a halt and a trace
// read must end, and what it returns must stay in its bounds.
//
// A flipped configuration block may claim caches of up to 2 GiB, whose
// initialisation is tens of thousands of monitor commands: the programmer
// would carry them out on such a target, but a fuzz run cannot afford
// them.  So the target goes silent (every capture reads zero, as from an
// unplugged cable) after a budget of scans well above what a clean session
// needs; the session must then end through its failed waits.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "debug_target.h"

namespace {

struct READER {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t byte() { return at < size ? data[at++] : 0; }
  bool more() const { return at < size; }
};

// Scans a target answers before it goes silent: a clean session takes
// about 2,200 at most.
constexpr uint32_t kScanBudget = 8000;

// Passes the scans to the target and flips bits of their captures.
class SCRAMBLER : public JLK_NODE_MODEL {
public:
  SCRAMBLER(JLK_NODE_MODEL& inner, READER& in, uint32_t clean) : m_inner(inner), m_in(in), m_clean(clean) {}
  void scan_dr(uint32_t overlay, const std::vector<bool>& in, std::vector<bool>& captured) override {
    if (silent()) return;
    m_inner.scan_dr(overlay, in, captured);
    scramble(captured.size(), [&captured](size_t bit) { captured[bit] = !captured[bit]; });
  }
  void scan_dr_packed(uint32_t overlay, uint32_t length, const uint8_t* in, uint8_t* captured) override {
    if (silent()) return;
    m_inner.scan_dr_packed(overlay, length, in, captured);
    scramble(length, [captured](size_t bit) { captured[bit / 8] ^= uint8_t(1u << (bit % 8)); });
  }
  void idle(uint32_t clocks) override { m_inner.idle(clocks); }
  void delay(uint32_t microseconds) override { m_inner.delay(microseconds); }

private:
  bool silent() { return ++m_scans > kScanBudget; }
  // One byte picks where the flips start (in steps of 4 bits) and one
  // their pattern; a zero pattern leaves the capture as it is.
  template <typename FLIP> void scramble(size_t length, FLIP flip) {
    if (m_clean > 0) {
      --m_clean;
      return;
    }
    const size_t start = size_t(m_in.byte()) * 4;
    const uint8_t pattern = m_in.byte();
    for (size_t b = 0; b < 8 && start + b < length; ++b)
      if (((pattern >> b) & 1u) != 0) flip(start + b);
  }

  JLK_NODE_MODEL& m_inner;
  READER& m_in;
  uint32_t m_clean;
  uint32_t m_scans = 0;
};

// The scrambled session; the target itself outlives it.
void session(flashtest::Target& target)
{
    if (!target.halt_from_reset())
        return;
    QUARO2DEBUG& debug = *target.debug;
    for (uint32_t slot = 0; slot < QUARO2DEBUG::REGISTER_SLOTS; ++slot) {
        uint32_t value = 0;
        (void)debug.read_register(slot, &value);
    }
    uint8_t buffer[64] = {};
    uint32_t got = 0;
    if (debug.read_memory(0x100, buffer, sizeof buffer, &got, 0) == 0 && got > sizeof buffer)
        std::abort();
    // The stop reason is there only while the processor is halted.
    if (debug.debug_mode())
        (void)debug.get_stop_reason();
    (void)debug.single_step(false);
    if (debug.leave_debug_mode() == 0) {
        for (int poll = 0; poll < 4; ++poll)
            (void)debug.debug_mode();
        // A processor that halted by itself (as a capture may claim) is
        // not asked to halt again: that is the caller's error.
        if (!debug.debug_mode())
            (void)debug.enter_debug_mode();
    }
    if (debug.debug_mode())
        (void)debug.get_stop_reason();
    (void)debug.get_tracestatus();
    uint64_t frames[32] = {};
    const uint32_t depth = debug.get_trace_depth();
    const uint32_t count = debug.get_tracedata(frames, 0, 32);
    if (count > depth)
        std::abort();  // one read gives at most the buffer's frames
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    READER in{data, size};
    const uint8_t shape = in.byte();
    const uint32_t clean = uint32_t(in.byte()) | uint32_t(in.byte()) << 8;

    QUARO2_SIM_CONFIG config;
    config.reset_address = 0x100;
    config.log2_trace_depth = shape % 11;
    config.hwwatches = (shape >> 4) & 3;
    config.pm_count = (shape >> 6) & 1 ? 2 : 0;
    config.pm_width = 32;
    config.big_endian = (shape & 0x80) != 0;
    config.ram_size = 0x1000;
    flashtest::Target target(config);
    jlk_fake::set_logging(false);
    SCRAMBLER scrambler(target.sim, in, clean);
    jlk_fake::attach_node_model(target.chain, 0, &scrambler);

    session(target);
    // The debug object is closed through the plain target.
    jlk_fake::attach_node_model(target.chain, 0, &target.sim);
    return 0;
}
