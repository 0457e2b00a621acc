// The client's side of the wire: it follows the TAP state of the chain (all
// devices share TMS) and turns scans into clocks on the target.
#pragma once

#include <vector>

#include "jlk_internal.h"
#include "jtag_tap_state.h"

namespace jlk {

class Tap {
 public:
  explicit Tap(JLK_CHAIN* chain) : m_chain(chain) {}
  bool clock(bool tms, bool tdi);
  // Five TMS ones, then Run-Test/Idle.
  void reset();
  void idle(std::uint32_t cycles);
  // One IR or DR scan from Run-Test/Idle back to Run-Test/Idle; `stream`
  // in shift order, `captured` receives TDO bit k of shift clock k.
  void scan(bool ir, const std::vector<bool>& stream, std::vector<bool>* captured);

 private:
  void go_to(JTAG_TAP_STATE target);
  JLK_CHAIN* m_chain;
};

}  // namespace jlk
