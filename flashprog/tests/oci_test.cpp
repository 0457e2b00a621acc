// Instrumentation access and the monitors, on the simulated target and the
// client's call log.
#include "debug_target.h"
#include "quaro2flash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using flashtest::Target;

namespace {

size_t count_lines(const std::string& prefix) {
  size_t n = 0;
  for (const std::string& line : jlk_fake::log())
    if (line.rfind(prefix, 0) == 0) ++n;
  return n;
}

std::vector<std::string> scans() {
  std::vector<std::string> out;
  for (const std::string& line : jlk_fake::log())
    if (line.rfind("jlk_access_dr", 0) == 0 || line.rfind("jlk_access_overlay", 0) == 0) out.push_back(line);
  return out;
}

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

QUARO2_SIM_CONFIG oci_config(uint32_t version = 2) {
  QUARO2_SIM_CONFIG c;
  c.node_version = version;
  c.hwbreaks = 3;
  c.reset_address = 0x100;
  return c;
}

} // namespace

TEST(Instrumentation, WritesSkipWordsTheShadowHolds) {
  Target t(oci_config(), false);
  ASSERT_TRUE(t.open());
  QUARO2DEBUG& d = *t.debug;
  ASSERT_TRUE(d.lock());
  uint32_t words[4];
  for (uint32_t i = 0; i < 4; ++i) {
    ASSERT_TRUE(d.get_shadow_valid(20 + i));
    words[i] = d.get_shadow(20 + i);
  }
  jlk_fake::clear_log();
  d.write_ocimem(words, 20, 4, true);
  EXPECT_TRUE(scans().empty());

  words[1] ^= 0x100;
  words[2] ^= 0x200;
  jlk_fake::clear_log();
  d.write_ocimem(words, 20, 4, true);
  const std::vector<std::string> s = scans();
  ASSERT_EQ(s.size(), 2u);  // address scan, then one batch of the two changed words
  EXPECT_TRUE(ends_with(s[1], ", 2)")) << s[1];
  EXPECT_EQ(t.sim.ocimem(21), words[1]);
  EXPECT_EQ(t.sim.ocimem(22), words[2]);
  d.unlock();
}

TEST(Instrumentation, OverlappingWriteKeepsAQueuedReadOutOfTheShadow) {
  Target t(oci_config(), true);
  ASSERT_TRUE(t.open());
  flashtest::DebugProbe& d = *t.debug;
  ASSERT_TRUE(d.lock());
  const uint32_t written = 0xCAFEF00D;
  d.queue_read(new QUARO2OCI::PENDING_OCIMEM_DWORD(d.next_checkpoint(), 40, 4, nullptr, true));
  d.write_ocimem(&written, 42, 1, false);
  d.check_pending(true);
  EXPECT_EQ(d.get_shadow(42), written);
  EXPECT_FALSE(d.get_shadow_valid(40));

  d.queue_read(new QUARO2OCI::PENDING_OCIMEM_DWORD(d.next_checkpoint(), 40, 2, nullptr, true));
  d.write_ocimem(&written, 50, 1, false);
  d.check_pending(true);
  EXPECT_TRUE(d.get_shadow_valid(40));
  EXPECT_EQ(d.get_shadow(41), t.sim.ocimem(41));
  d.unlock();
}

TEST(Instrumentation, BreakRegistersScanOnlyWhenImplementedAndChanged) {
  Target t(oci_config(), false);
  ASSERT_TRUE(t.open());
  QUARO2DEBUG& d = *t.debug;
  ASSERT_TRUE(d.lock());
  jlk_fake::clear_log();
  for (uint32_t r : {4u, 5u, 6u, 7u, 20u, 21u, 22u, 23u, 28u, 29u, 30u, 31u}) d.write_break(r, 0x1234);
  EXPECT_EQ(count_lines("jlk_access_dr"), 0u);
  d.write_break(9, 0x1234);
  d.write_break(9, 0x1234);
  EXPECT_EQ(count_lines("jlk_access_dr"), 1u);
  EXPECT_EQ(t.sim.break_register(9), 0x1234u);
  d.unlock();
}

TEST(Instrumentation, CheckpointsCompareAcrossTheWrap) {
  Target t(oci_config(), true);
  ASSERT_TRUE(t.open());
  flashtest::DebugProbe& d = *t.debug;
  ASSERT_TRUE(d.lock());
  d.m_checkpoint = 0xFFFFFFFDu;
  uint32_t first[2] = {};
  d.queue_read(new QUARO2OCI::PENDING_OCIMEM_DWORD(d.next_checkpoint(), 30, 2, first, false));
  d.check_pending(true);

  uint32_t a[2] = {};
  uint32_t b[2] = {};
  d.queue_read(new QUARO2OCI::PENDING_OCIMEM_DWORD(d.next_checkpoint(), 32, 2, a, false));
  d.queue_read(new QUARO2OCI::PENDING_OCIMEM_DWORD(d.next_checkpoint(), 34, 2, b, false));
  EXPECT_EQ(d.m_checkpoint, 0u);
  d.check_pending(false);
  EXPECT_EQ(d.m_pending.size(), 2u);  // queued, not carried out yet
  d.check_pending(true);
  EXPECT_TRUE(d.m_pending.empty());
  EXPECT_EQ(a[1], t.sim.ocimem(33));
  EXPECT_EQ(b[0], t.sim.ocimem(34));
  d.unlock();
}

TEST(Instrumentation, FailedScanHangsAndTheNextLockRereadsTheMemory) {
  Target t(oci_config(), true);
  ASSERT_TRUE(t.open());
  QUARO2DEBUG& d = *t.debug;
  ASSERT_TRUE(d.lock());
  jlk_fake::fail_node_scan(t.chain, 1, JLK_ERR_CHAIN_NOT_ACCESSIBLE);
  const uint32_t w = 5;
  d.write_ocimem(&w, 60, 1, false);
  d.check_pending(true);
  EXPECT_EQ(d.get_error(), JLK_ERR_CHAIN_NOT_ACCESSIBLE);
  d.unlock();
  EXPECT_EQ(d.get_state(), QUARO2OCI::STATE_HUNG);

  jlk_fake::clear_log();
  ASSERT_TRUE(d.lock());
  EXPECT_EQ(d.get_error(), 0u);
  bool batch = false;
  for (const std::string& line : scans()) batch = batch || ends_with(line, ", 256)");
  EXPECT_TRUE(batch);
  for (uint32_t a = 0; a < QUARO2OCI::OCIMEM_SIZE; ++a) {
    ASSERT_TRUE(d.get_shadow_valid(a)) << a;
    ASSERT_EQ(d.get_shadow(a), t.sim.ocimem(a)) << a;
  }
  d.unlock();
}

TEST(Monitors, FullInstallationLayoutByNodeVersion) {
  for (uint32_t version : {1u, 2u}) {
    Target t(oci_config(version));
    ASSERT_TRUE(t.open()) << version;
    const uint32_t config_base = version >= 2 ? 256 : 0;
    EXPECT_EQ(t.debug->get_hwbreak_count(), 3u);
    EXPECT_EQ(t.debug->get_config(5), 0x100u);
    for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(t.sim.ocimem(k), t.sim.ocimem(config_base + k)) << version;
    for (uint32_t i = 197; i < 254; ++i)
      ASSERT_EQ(t.sim.ocimem(i), (((7 - i) << 8) & 0x3FFF00u) | 6u) << i;
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(t.sim.ocimem(8 + i), QUARO2DEBUG::s_monitor.code[i]);
  }
}

TEST(Monitors, IdenticalCommandsBothReachTheMonitor) {
  Target t(oci_config());
  ASSERT_TRUE(t.halt_from_reset());
  QUARO2DEBUG& d = *t.debug;
  ASSERT_TRUE(d.lock());
  t.sim.clear_command_log();
  const uint32_t words[2] = {0x200, 1u << 16 | 165u << 8 | 8u};
  d.QUARO2OCI::send_command(words, 500, 2);
  d.QUARO2OCI::send_command(words, 500, 2);
  d.check_pending(true);
  EXPECT_EQ(t.sim.command_log(), (std::vector<uint32_t>{words[1], words[1]}));
  d.unlock();
}

TEST(Monitors, ReselectingTheCurrentMonitorScansNothing) {
  Target t(oci_config());
  ASSERT_TRUE(t.halt_from_reset());
  QUARO2DEBUG& d = *t.debug;
  ASSERT_TRUE(d.lock());
  for (const QUARO2OCI::MONITOR_INFO* m : {&QUARO2DEBUG::s_monitor, &QUARO2DEBUG::s_monitor_alt}) {
    d.select_custom_monitor(m);
    ASSERT_EQ(d.get_monitor(), m);
    jlk_fake::clear_log();
    d.select_custom_monitor(m);
    EXPECT_TRUE(scans().empty());
    EXPECT_EQ(d.get_state(), QUARO2OCI::STATE_DEBUG);
  }
  d.unlock();
}

TEST(Monitors, BusyMonitorLeavesTheProcessorHungUntilAReset) {
  Target t(oci_config());
  ASSERT_TRUE(t.halt_from_reset());
  QUARO2DEBUG& d = *t.debug;
  t.sim.set_monitor_never_idle(true);
  uint8_t buffer[8] = {};
  uint32_t length = 0;
  EXPECT_EQ(d.read_memory(0x200, buffer, 8, &length, 0), -4);
  EXPECT_EQ(d.get_state(), QUARO2OCI::STATE_HUNG);
  uint32_t value = 0;
  EXPECT_EQ(d.read_register(5, &value), -4);
  EXPECT_EQ(d.write_memory(0x200, buffer, 8, 0), -4);
  EXPECT_EQ(d.read_memory(0x200, buffer, 8, &length, 0), -4);
  EXPECT_EQ(d.enter_debug_mode(), -4);

  t.sim.set_monitor_never_idle(false);
  ASSERT_EQ(d.reset_and_enter_debug_mode(), 0);
  t.sim.poke32(0x200, 0x11223344);
  EXPECT_EQ(d.read_memory(0x200, buffer, 4, &length, 0), 0);
  EXPECT_EQ(buffer[0], 0x44);
}

namespace {

class OciFlashProbe : public QUARO2FLASH {
public:
  OciFlashProbe(uint32_t span, uint32_t loops) : QUARO2FLASH("", 1, -1) {
    m_span = span;
    m_timeout_loops = loops;
  }
  using QUARO2DEBUG::setup_tlist_parms;
};

std::vector<uint32_t> code_of(const QUARO2OCI::MONITOR_INFO& m) { return {m.code, m.code + m.code_size}; }

} // namespace

TEST(Monitors, BaseAndAlternativePatches) {
  jlk_fake::reset();
  OciFlashProbe probe(0, 0);
  std::vector<uint32_t> code = code_of(QUARO2DEBUG::s_monitor);
  uint32_t rc = QUARO2DEBUG::modify_monitor_code(&probe, code.data(), QUARO2DEBUG::s_monitor.modify_params);
  EXPECT_EQ(rc, 47u + (136u << 12));
  EXPECT_EQ(code[182], ((uint32_t(53 - 182 - 1) * 4 & 0xFFFF) << 6) + 6);
  EXPECT_EQ(code[47], 0x0001883Au) << "no thread support: the no-operations stay";

  const uint32_t offsets[5] = {0x10, 0x24, 0x1000028, 0x100002C, 0x31};
  probe.setup_tlist_parms(0x8000, offsets, 5, 0x1000, 0x9000);
  code = code_of(QUARO2DEBUG::s_monitor);
  QUARO2DEBUG::modify_monitor_code(&probe, code.data(), QUARO2DEBUG::s_monitor.modify_params);
  EXPECT_EQ(code[47], 0x10800017u);
  EXPECT_EQ(code[49], 0x10C00017u + (0x24u << 6));

  code = code_of(QUARO2DEBUG::s_monitor_alt);
  rc = QUARO2DEBUG::modify_alt_monitor_code(&probe, code.data(), QUARO2DEBUG::s_monitor_alt.modify_params);
  EXPECT_EQ(rc, 68u + (13u << 12));
  EXPECT_EQ(code[68], QUARO2DEBUG::s_monitor_alt.code[68] | 0x10u << 6);
  const uint32_t r = (code[76] & 0x7C00000) << 5;
  EXPECT_EQ(code[77], r | 0x126) << "offset 3 has bit 24 set";
  EXPECT_EQ(code[78], ((QUARO2DEBUG::s_monitor_alt.code[78] | 0x2Cu << 6) & 0x7FFFFFF) | r);
  EXPECT_EQ(code[79], 0x0001883Au) << "offset 4 has bit 24 clear";
  jlk_fake::reset();
}

TEST(Monitors, FlashPatches) {
  jlk_fake::reset();
  OciFlashProbe probe(0x800000, 1234);
  std::vector<uint32_t> code = code_of(QUARO2FLASH::s_monitor_amd_16_mw);
  EXPECT_EQ(QUARO2FLASH::modify_monitor_amd(&probe, code.data(), QUARO2FLASH::s_monitor_amd_16_mw.modify_params),
            115u + (1u << 12));
  EXPECT_EQ(code[115], 0x7FFFFFu);
  code = code_of(QUARO2FLASH::s_monitor_intel_1616);
  QUARO2FLASH::modify_monitor_intel(&probe, code.data(), QUARO2FLASH::s_monitor_intel_1616.modify_params);
  EXPECT_EQ(code[83], 1234u);
  jlk_fake::reset();

  for (uint32_t log2_width : {5u, 6u}) {
    QUARO2_SIM_CONFIG c = oci_config();
    c.log2_dwidth = log2_width;
    Target t(c);
    ASSERT_TRUE(t.open());
    code = code_of(QUARO2FLASH::s_monitor_kfds);
    const uint32_t rc =
        QUARO2FLASH::modify_monitor_kfds(t.debug, code.data(), QUARO2FLASH::s_monitor_kfds.modify_params);
    if (log2_width == 5) {
      EXPECT_EQ(rc, 0u);
      EXPECT_EQ(code, code_of(QUARO2FLASH::s_monitor_kfds));
      continue;
    }
    EXPECT_EQ(rc, 20u + (7u << 12));
    for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ((code[20 + i] >> 6) & 0xFFFF, i * 8) << i;
    EXPECT_EQ(code[19], QUARO2FLASH::s_monitor_kfds.code[19]);
  }
}
