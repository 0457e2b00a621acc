#include "jlk_tap.h"

#include <deque>

namespace jlk {

bool Tap::clock(bool tms, bool tdi) {
  bool tdo = m_chain->target->clock(tms, tdi);
  if (m_chain->tap_state >= 0)
    m_chain->tap_state = jtag_tap_next(static_cast<JTAG_TAP_STATE>(m_chain->tap_state), tms);
  return tdo;
}

void Tap::reset() {
  for (int i = 0; i < 5; ++i) clock(true, false);
  m_chain->tap_state = TAP_TEST_LOGIC_RESET;
  clock(false, false);
}

void Tap::go_to(JTAG_TAP_STATE target) {
  if (m_chain->tap_state < 0) reset();
  // Shortest TMS path through the state graph.
  JTAG_TAP_STATE from = static_cast<JTAG_TAP_STATE>(m_chain->tap_state);
  if (from == target) return;
  int previous[TAP_STATE_COUNT];
  bool via[TAP_STATE_COUNT];
  for (int& p : previous) p = -1;
  std::deque<JTAG_TAP_STATE> queue{from};
  previous[from] = from;
  while (!queue.empty()) {
    JTAG_TAP_STATE s = queue.front();
    queue.pop_front();
    for (int t = 0; t < 2; ++t) {
      JTAG_TAP_STATE n = jtag_tap_next(s, t != 0);
      if (previous[n] >= 0) continue;
      previous[n] = s;
      via[n] = t != 0;
      queue.push_back(n);
    }
  }
  std::vector<bool> path;
  for (int s = target; s != from; s = previous[s]) path.insert(path.begin(), via[s]);
  for (bool tms : path) clock(tms, false);
}

void Tap::idle(std::uint32_t cycles) {
  go_to(TAP_RUN_TEST_IDLE);
  for (std::uint32_t i = 0; i < cycles; ++i) clock(false, false);
}

void Tap::scan(bool ir, const std::vector<bool>& stream, std::vector<bool>* captured) {
  captured->clear();
  go_to(TAP_RUN_TEST_IDLE);
  if (stream.empty()) return;
  go_to(ir ? TAP_SHIFT_IR : TAP_SHIFT_DR);
  for (std::size_t k = 0; k < stream.size(); ++k) captured->push_back(clock(k + 1 == stream.size(), stream[k]));
  clock(true, false);   // Update
  clock(false, false);  // Run-Test/Idle
}

}  // namespace jlk
