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

namespace {

// The TMS bits of the shortest path between every two states, found once by
// a breadth-first search (TMS 0 tried first).
struct Paths {
  std::vector<bool> tms[TAP_STATE_COUNT][TAP_STATE_COUNT];
  Paths() {
    for (int f = 0; f < TAP_STATE_COUNT; ++f) {
      const JTAG_TAP_STATE from = static_cast<JTAG_TAP_STATE>(f);
      int previous[TAP_STATE_COUNT];
      bool via[TAP_STATE_COUNT] = {};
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
      for (int target = 0; target < TAP_STATE_COUNT; ++target) {
        std::vector<bool>& path = tms[f][target];
        for (int s = target; s != f; s = previous[s]) path.insert(path.begin(), via[s]);
      }
    }
  }
};

const Paths& paths() {
  static const Paths table;
  return table;
}

}  // namespace

void Tap::go_to(JTAG_TAP_STATE target) {
  if (m_chain->tap_state < 0) reset();
  for (bool tms : paths().tms[m_chain->tap_state][target]) clock(tms, false);
}

void Tap::idle(std::uint32_t cycles) {
  go_to(TAP_RUN_TEST_IDLE);
  for (std::uint32_t i = 0; i < cycles; ++i) clock(false, false);
}

void Tap::scan(bool ir, const std::vector<bool>& stream, std::vector<bool>* captured) {
  captured->clear();
  captured->reserve(stream.size());
  go_to(TAP_RUN_TEST_IDLE);
  if (stream.empty()) return;
  go_to(ir ? TAP_SHIFT_IR : TAP_SHIFT_DR);
  for (std::size_t k = 0; k < stream.size(); ++k) captured->push_back(clock(k + 1 == stream.size(), stream[k]));
  clock(true, false);   // Update
  clock(false, false);  // Run-Test/Idle
}

}  // namespace jlk
