// The debug core on the simulated target: debug entry, registers, memory
// in both byte orders, the node window, checksums and the memory cache.
#include "debug_target.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using flashtest::Target;

namespace {

QUARO2_SIM_CONFIG config(bool big_endian = false, uint32_t version = 2) {
  QUARO2_SIM_CONFIG c;
  c.big_endian = big_endian;
  c.node_version = version;
  c.reset_address = 0x100;
  return c;
}

} // namespace

TEST(DebugCore, ResetHaltsAtTheResetAddress) {
  Target t(config());
  ASSERT_TRUE(t.halt_from_reset());
  EXPECT_TRUE(t.sim.halted());
  EXPECT_EQ(t.debug->get_state(), QUARO2OCI::STATE_DEBUG);
  uint32_t pc = 0;
  ASSERT_EQ(t.debug->read_register(t.debug->get_regid(32), &pc), 0);
  EXPECT_EQ(pc, 0x100u);
  EXPECT_EQ(t.debug->get_stop_reason(), QUARO2DEBUG::STOP_REQUEST);
  EXPECT_EQ(t.debug->get_ocibase(), t.sim.ocimem(0) == 0 ? 0x00100800u : 0x00100800u);
}
