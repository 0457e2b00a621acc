// A simulated Quaro II target on a cable of the JTAG client stand-in, for
// the debug-link tests.
#ifndef DEBUG_TARGET_H
#define DEBUG_TARGET_H

#include "chain_client_fake.h"
#include "chain_client_node.h"
#include "quaro2_sim.h"
#include "quaro2debug.h"

#include <memory>

namespace flashtest {

// The debug object with its queue and checkpoint counter open to the tests.
class DebugProbe : public QUARO2DEBUG {
public:
  DebugProbe() : QUARO2DEBUG("", 1, -1) {}
  using QUARO2OCI::m_checkpoint;
  using QUARO2OCI::m_pending;
  using QUARO2OCI::next_checkpoint;
  using QUARO2OCI::queue_read;
  // Opens the node; on failure the object is gone.
  bool connect() { return open_internal("Quaro II debugger", nullptr, false) == 0; }
};

struct Target {
  explicit Target(const QUARO2_SIM_CONFIG& config = QUARO2_SIM_CONFIG(), bool deferred = true) : sim(config) {
    jlk_fake::reset();
    jlk_fake::CABLE cable;
    cable.devices = {jlk_fake::device(0x020F30DD, 10, "QX2C35")};
    chain = jlk_fake::add_cable(cable);
    jlk_fake::add_node(chain, {0, 0, JtagJlk::NODE_TYPE, config.node_version});
    jlk_fake::attach_node_model(chain, 0, &sim);
    jlk_fake::set_queueing(chain, deferred);
  }
  ~Target() {
    if (debug != nullptr) QUARO2OCI::close(debug);
    jlk_fake::reset();
  }
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  // Opens the node and installs the base monitor; true on success.
  bool open() {
    debug = new DebugProbe;
    if (!debug->connect()) {
      debug = nullptr;
      return false;
    }
    return debug->setup() == 0;
  }
  // Opens, resets into debug mode.
  bool halt_from_reset() { return open() && debug->reset_and_enter_debug_mode() == 0; }

  QUARO2_SIM sim;
  JLK_CHAIN* chain = nullptr;
  DebugProbe* debug = nullptr;
};

} // namespace flashtest

#endif
