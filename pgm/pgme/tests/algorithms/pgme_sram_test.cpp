// FPGA configuration: JTAG SRAM configuration on the simulated chain with
// FPGA models, the exact scan sequences on the recording log, and
// passive-serial configuration through the simulated passive-serial port.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "chain_client_ps.h"
#include "engine_fixture.h"
#include "fault_sweep.h"
#include "pgme_msgs.h"
#include "pgme_sram_algorithm.h"
#include "pgmio_files.h"
#include "sim_fpga_models.h"

namespace {

std::vector<std::uint32_t> g_progress_sram;
PGME_PROGRAMMER* g_engine_sram = nullptr;
void record_sram(std::uint32_t percent) { g_progress_sram.push_back(percent); }

constexpr std::uint32_t kStatusBits = 8;
constexpr std::uint32_t kConfDone = 3;

// Configuration data of `bits` bits with a pattern of the seed.
std::vector<std::uint8_t> pattern(std::uint32_t bits, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes((bits + 7) / 8);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(seed + 37 * i);
  return bytes;
}

bool bit(const std::vector<std::uint8_t>& bytes, std::uint64_t i) { return ((bytes[i / 8] >> (i % 8)) & 1u) != 0; }

// Log lines whose call name is one of `names`.
std::vector<std::string> calls(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const std::string& line : jlk_fake::log())
    for (const std::string& name : names)
      if (line.compare(0, name.size() + 1, name + "(") == 0) out.push_back(line);
  return out;
}

class FpgaConfiguration : public SimulatedChain {
 protected:
  void SetUp() override {
    g_progress_sram.clear();
    cfg_reset_all();
  }

  std::vector<std::string> texts(const MSG_CAPTURE& capture) {
    std::vector<std::string> out;
    for (const auto& e : capture.posted()) out.push_back(e.id == 209060 ? "START" : e.id == 209061 ? "END" : e.text);
    return out;
  }

  // An SRAM FPGA asking for configuration with `bits` bits of data.
  SIM_DEVICE fpga(const char* name, std::uint32_t type, std::uint32_t idcode, std::uint32_t bits,
                  std::shared_ptr<SIM_SRAM_FPGA>* model = nullptr) {
    auto m = std::make_shared<SIM_SRAM_FPGA>(bits, kStatusBits, kConfDone, 12);
    if (model != nullptr) *model = m;
    SIM_DEVICE d{name, type, type, 10, idcode, PGM_OP_PROGRAM, m};
    sizes.push_back(bits);
    return d;
  }
  SIM_DEVICE bystander(const char* name) {
    sizes.push_back(0);
    return SIM_DEVICE{name, 45, 45, 8, 0x22222222};
  }

  // Programming data and status description of every FPGA of the chain.
  void give_data() {
    for (std::size_t i = 0; i < chain.size(); ++i) {
      if (sizes[i] == 0) continue;
      auto* data = new PGMIO_BITFIELD("sof", sizes[i]);
      data->set_data(pattern(sizes[i], static_cast<std::uint8_t>(i + 1)), sizes[i]);
      data->cff() = {0xA5, 0x0C};
      chain[i]->set_bitfield(data);
      PGMIO_PCF_FILE_INFO info;
      info.set_status_register(kStatusBits, kConfDone);
      devices[i]->pcf_info()->add_pcf_file_info(devices[i]->get_name(), info);
      devices[i]->set_iocsr_size(12);
    }
  }

  // What a model at `position` of an n-device chain takes in: one zero per
  // other device, the data, then 32 ones.
  std::vector<bool> expected_stream(std::size_t position, std::size_t n) {
    std::vector<bool> bits(n - 1, false);
    const std::vector<std::uint8_t> data = pattern(sizes[position], static_cast<std::uint8_t>(position + 1));
    for (std::uint32_t i = 0; i < sizes[position]; ++i) bits.push_back(bit(data, i));
    bits.insert(bits.end(), 32, true);
    return bits;
  }

  // Back to an empty chain between the cases of a table.
  void reset_chain() {
    TearDown();
    devices.clear();
    chain.clear();
    sizes.clear();
    sim = JTAG_SIM_CHAIN();
  }

  std::vector<std::uint32_t> sizes;
};

TEST_F(FpgaConfiguration, TwoFpgasAreConfiguredBitExactStartedAndReported) {
  std::shared_ptr<SIM_SRAM_FPGA> m0, m1;
  build({fpga("FPGA_A", 1, 0x020B10DD, 300, &m0), fpga("FPGA_B", 2, 0x020F30DD, 517, &m1)});
  give_data();
  engine->set_progress_func(record_sram);
  MSG_CAPTURE capture;
  EXPECT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_EQ(texts(capture),
            (std::vector<std::string>{
                "START", "Configuring device index 1", "Device 1 contains JTAG ID code 0x020B10DD",
                "Configuring device index 2", "Device 2 contains JTAG ID code 0x020F30DD",
                "Configuration succeeded -- 2 device(s) configured", "Successfully performed operation(s)", "END"}));
  EXPECT_EQ(m0->received(), expected_stream(0, 2));
  EXPECT_EQ(m1->received(), expected_stream(1, 2));
  EXPECT_TRUE(m0->started());
  EXPECT_TRUE(m1->started());
  const auto& log = jlk_fake::log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "jlk_run_test_idle(h1, 512)"), 1);
  // Each download's progress hook goes before its context does.
  EXPECT_EQ(std::count(log.begin(), log.end(), "jlk_register_progress_callback(h1, -, -)"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "jlk_register_progress_callback(h2, -, -)"), 1);
  ASSERT_FALSE(g_progress_sram.empty());
  EXPECT_EQ(g_progress_sram.back(), 100u);
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
  // One data scan per stream, with no Run-Test/Idle clocks of the sink.
  const auto scans = calls({"jlk_access_dr_multiple"});
  EXPECT_EQ(std::count_if(scans.begin(), scans.end(),
                          [](const std::string& l) { return l.find(" w0=") != std::string::npos; }),
            2);
}

TEST_F(FpgaConfiguration, FailuresNameTheDeviceAndFailTheRun) {
  struct CASE {
    const char* what;
    bool stuck_low;
    bool wrong_idcode;
    bool skip_conf_done_check;
    bool failing_data_scan;
    std::vector<std::string> expected;  // between START and END
  } cases[] = {
      {"CONF_DONE low",
       true,
       false,
       false,
       false,
       {"Configuring device index 1", "Device 1 contains JTAG ID code 0x020B10DD", "Configuring device index 2",
        "Device 2 contains JTAG ID code 0x020F30DD", "CONF_DONE pin failed to go high in device 2",
        "Operation failed"}},
      {"CONF_DONE low, check skipped by ini",
       true,
       false,
       true,
       false,
       {"Configuring device index 1", "Device 1 contains JTAG ID code 0x020B10DD", "Configuring device index 2",
        "Device 2 contains JTAG ID code 0x020F30DD", "Configuration succeeded -- 2 device(s) configured",
        "Successfully performed operation(s)"}},
      {"wrong ID code after start-up",
       false,
       true,
       false,
       false,
       {"Configuring device index 1", "Device 1 contains JTAG ID code 0x020B10DD", "Configuring device index 2",
        "Device 2 contains JTAG ID code 0x020F30DD",
        "Can't configure device. Expected JTAG ID code 0x020F30DD for device 2, but found JTAG ID code 0x0BADC0DE.",
        "Operation failed"}},
      {"failing data scan, check skipped by ini",
       false,
       false,
       true,
       true,
       {"Configuring device index 1", "Device 1 contains JTAG ID code 0x020B10DD", "Configuring device index 2",
        "Device 2 contains JTAG ID code 0x020F30DD", "JTAG Server out of memory", "Operation failed"}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    reset_chain();
    std::shared_ptr<SIM_SRAM_FPGA> m0, m1;
    build({fpga("FPGA_A", 1, 0x020B10DD, 64, &m0), fpga("FPGA_B", 2, 0x020F30DD, 96, &m1)});
    give_data();
    m1->faults().conf_done_stuck_low = c.stuck_low;
    m1->faults().wrong_idcode_after_startup = c.wrong_idcode;
    if (c.skip_conf_done_check) cfg_set_value("use_clkusr_during_programming", "on");
    if (c.failing_data_scan) {
      // The scan right after the configuration instruction of device 2 fails.
      m1->on_instruction([](std::uint32_t instruction) {
        if (instruction == pgm_default_instruction_code(PGM_INSTR_CONFIG_DATA))
          jlk_fake::script_result("jlk_access_dr_multiple", JLK_ERR_OUT_OF_MEMORY);
      });
    }
    engine->set_progress_func(record_sram);
    g_progress_sram.clear();
    MSG_CAPTURE capture;
    const bool ok = engine->engage(PGM_MODE_JTAG, &chain);
    std::vector<std::string> expected = c.expected;
    expected.insert(expected.begin(), "START");
    expected.push_back("END");
    EXPECT_EQ(texts(capture), expected);
    EXPECT_EQ(ok, expected[expected.size() - 2] == "Successfully performed operation(s)");
    if (!ok) {
      EXPECT_TRUE(std::find(g_progress_sram.begin(), g_progress_sram.end(), 100u) == g_progress_sram.end());
    }
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
    EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
  }
}

TEST_F(FpgaConfiguration, StopDuringTheDownloadCancelsWithEveryHandleClosed) {
  std::shared_ptr<SIM_SRAM_FPGA> m0;
  build({fpga("FPGA_A", 1, 0x020B10DD, 200, &m0), fpga("FPGA_B", 2, 0x020F30DD, 64)});
  give_data();
  g_engine_sram = engine.get();
  m0->on_data([]() { g_engine_sram->set_user_stop(true); });
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
  g_engine_sram = nullptr;
  const std::vector<std::string> got = texts(capture);
  EXPECT_EQ(got.back(), "END");
  EXPECT_EQ(got[got.size() - 2], "Operation canceled");
  // The whole stream went in before the stop was honoured; device 2 was not
  // touched.
  EXPECT_EQ(m0->received().size(), 1u + 200u + 32u);
  EXPECT_EQ(std::count(got.begin(), got.end(), "Configuring device index 2"), 0);
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
}

TEST_F(FpgaConfiguration, ChainAskingMoreThanConfigurationIsRefusedBeforeTheAlgorithm) {
  for (std::uint32_t extra : {PGM_OP_VERIFY, PGM_OP_BLANK_CHECK, PGM_OP_EXAMINE}) {
    SCOPED_TRACE(extra);
    reset_chain();
    build({fpga("FPGA_A", 1, 0x020B10DD, 64)});
    give_data();
    chain[0]->set_operation_mask(PGM_OP_PROGRAM | extra);
    MSG_CAPTURE capture;
    EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));  // no internal error escapes
    EXPECT_TRUE(has_line(capture, "Illegal device chain"));
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  }
}

TEST_F(FpgaConfiguration, MissingStatusDescriptionFailsWithAProcessingError) {
  build({fpga("FPGA_A", 1, 0x020B10DD, 64)});
  give_data();
  devices[0]->pcf_info()->add_pcf_file_info("OTHER", PGMIO_PCF_FILE_INFO());
  PGM_DEVICE bare("FPGA_A", 0, 1, 1, *devices[0]->get_jtag_info());
  chain[0]->set_device(&bare);
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
  const auto got = texts(capture);
  EXPECT_NE(std::find(got.begin(), got.end(), "Programming error: No configuration status description for device 1"),
            got.end());
  EXPECT_EQ(got[got.size() - 2], "Operation failed");
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
}

// ---------------------------------------------------------------------------
// Exact scan sequences.

TEST_F(FpgaConfiguration, HaltOnChipIsLoadedBeforeConfigurationByFlagOrByIni) {
  struct CASE {
    const char* what;
    std::uint32_t type;
    bool flag;
    bool ini;
    std::vector<std::string> expected;
  } cases[] = {
      {"neither",
       1,
       false,
       false,
       {"jlk_register_progress_callback(h1, out, out)", "jlk_access_ir_multiple(1, {h1}, {0x2}, -)",
        "jlk_delay(h1, 100)", "jlk_access_dr_multiple(1, 0, {h1:96 w0="}},
      {"flag",
       1,
       true,
       false,
       {"jlk_register_progress_callback(h1, out, out)", "jlk_access_ir_multiple(1, {h1}, {0x13}, -)",
        "jlk_run_test_idle(h1, 16)", "jlk_flush(h1)", "jlk_access_ir_multiple(1, {h1}, {0x2}, -)", "jlk_delay(h1, 100)",
        "jlk_access_dr_multiple(1, 0, {h1:96 w0="}},
      {"ini",
       1,
       false,
       true,
       {"jlk_register_progress_callback(h1, out, out)", "jlk_access_ir_multiple(1, {h1}, {0x13}, -)",
        "jlk_run_test_idle(h1, 16)", "jlk_flush(h1)", "jlk_access_ir_multiple(1, {h1}, {0x2}, -)", "jlk_delay(h1, 100)",
        "jlk_access_dr_multiple(1, 0, {h1:96 w0="}},
      {"set A with set B clocks",
       14,
       true,
       false,
       {"jlk_register_progress_callback(h1, out, out)", "jlk_access_ir_multiple(1, {h1}, {0x46}, -)",
        "jlk_run_test_idle(h1, 16)", "jlk_flush(h1)", "jlk_access_ir_multiple(1, {h1}, {0x13}, -)",
        "jlk_run_test_idle(h1, 16)", "jlk_flush(h1)", "jlk_access_ir_multiple(1, {h1}, {0x2}, -)",
        "jlk_run_test_idle(h1, 16)", "jlk_delay(h1, 100)", "jlk_run_test_idle(h1, 8192)",
        "jlk_access_dr_multiple(1, 0, {h1:96 w0="}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    reset_chain();
    build({fpga("FPGA_A", c.type, 0x020B10DD, 64)});
    give_data();
    if (c.flag) chain[0]->set_flags(PGM_FLAG_HALT_ON_CHIP_CC);
    if (c.ini) cfg_set_value("HALT_ON_CHIP_CC", "on");
    MSG_CAPTURE capture;
    EXPECT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
    // From the ID-code check of the preparation to the data scan.
    const auto& log = jlk_fake::log();
    auto start = std::find(log.begin(), log.end(), "jlk_flush(h1)");
    ASSERT_NE(start, log.end());
    std::vector<std::string> got;
    for (auto it = start + 1; it != log.end(); ++it) {
      got.push_back(it->rfind("jlk_access_dr_multiple", 0) == 0 ? it->substr(0, it->find('=') + 1) : *it);
      if (it->rfind("jlk_access_dr_multiple", 0) == 0) break;
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(FpgaConfiguration, Family51DataIsRealignedByChainPosition) {
  struct CASE {
    std::uint32_t position;
    int extra_ini;
    std::uint32_t leading_zeros;
  } cases[] = {{3, 0, 5}, {0, 0, 0}, {3, 5, 0}, {1, 2, 5}};
  for (const CASE& c : cases) {
    SCOPED_TRACE("position " + std::to_string(c.position) + " extra " + std::to_string(c.extra_ini));
    reset_chain();
    std::vector<SIM_DEVICE> devs;
    std::shared_ptr<SIM_SRAM_FPGA> model;
    for (std::uint32_t p = 0; p <= c.position; ++p)
      devs.push_back(p == c.position ? fpga("FPGA_51", 51, 0x02A110DD, 40, &model) : bystander("OTHER"));
    build(devs);
    give_data();
    cfg_set_value("PGME_JTAG_PGM_EXTRA_TCK_CYCLES", std::to_string(c.extra_ini).c_str());
    MSG_CAPTURE capture;
    EXPECT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
    const auto scans = calls({"jlk_access_dr_multiple"});
    const std::string prefix = "jlk_access_dr_multiple(1, 0, {h1:" + std::to_string(40 + 32 + c.leading_zeros) + " w0=";
    EXPECT_EQ(std::count_if(scans.begin(), scans.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }),
              1);
    // The device takes the zeros, then its data, then ones.
    std::vector<bool> expected(c.position + c.leading_zeros, false);
    const std::vector<std::uint8_t> data = pattern(40, static_cast<std::uint8_t>(c.position + 1));
    for (std::uint32_t i = 0; i < 40; ++i) expected.push_back(bit(data, i));
    expected.insert(expected.end(), 32, true);
    EXPECT_EQ(model->received(), expected);
  }
}

// Every JTAG-client call of a configuration of two FPGAs failing once, and
// a stop at calls spread over it.
FAULT_SWEEP_SUITE(FpgaConfigurationSweep, FpgaConfiguration);

TEST_P(FpgaConfigurationSweep, FaultSweep) {
  std::shared_ptr<SIM_SRAM_FPGA> m0, m1;
  FAULT_SWEEP s;
  // The progress callback and the cable's name are for the display; a
  // lock the cable refuses is taken again.
  s.may_go_without = {"jlk_register_progress_callback", "jlk_print_hardware_name", "jlk_lock"};
  s.per_kind = 5;
  s.setup = [&] {
    reset_chain();
    build({fpga("FPGA_A", 1, 0x020B10DD, 300, &m0), fpga("FPGA_B", 2, 0x020F30DD, 517, &m1)});
    give_data();
  };
  s.run = [&] { return engine->engage(PGM_MODE_JTAG, &chain); };
  s.engine = [&] { return engine.get(); };
  s.chain = [&] { return jchain; };
  s.data_as_asked = [&] {
    return m0->received() == expected_stream(0, 2) && m1->received() == expected_stream(1, 2) && m0->started() &&
           m1->started();
  };
  run_fault_sweep(s, GetParam());
}

TEST_F(FpgaConfiguration, SpecialTreatDeviceGetsTheWholeChainValuesBeforeAndAfter) {
  std::shared_ptr<SIM_SRAM_FPGA> m0, m1;
  build({fpga("FPGA_A", 1, 0x020B10DD, 64, &m0), fpga("FPGA_B", 2, 0x020F30DD, 64, &m1)});
  give_data();
  devices[1]->set_special_treat(2, true);
  MSG_CAPTURE capture;
  EXPECT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  const auto whole = calls({"jlk_open_entire_device_chain", "jlk_access_ir", "jlk_close_device"});
  std::vector<std::string> got;
  for (const std::string& l : whole)
    if (l.rfind("jlk_access_ir(", 0) == 0 || l.rfind("jlk_open_entire", 0) == 0) got.push_back(l);
  // Device 2 (lowest bits) gets 0x2EE before and 0x1EE after, device 1 ones.
  EXPECT_EQ(got, (std::vector<std::string>{"jlk_open_entire_device_chain(c1, out, 1, \"Xandel Programmer\")",
                                           "jlk_access_ir(h3, 20, eefe0f, -, 0)",
                                           "jlk_open_entire_device_chain(c1, out, 1, \"Xandel Programmer\")",
                                           "jlk_access_ir(h6, 20, eefd0f, -, 0)"}));
  const auto& seen = m1->instructions();
  const auto before = std::find(seen.begin(), seen.end(), 0x2EEu);
  const auto config = std::find(seen.begin(), seen.end(), 0x002u);
  const auto after = std::find(seen.begin(), seen.end(), 0x1EEu);
  EXPECT_TRUE(before < config && config < after && after != seen.end());
  EXPECT_EQ(std::count(m0->instructions().begin(), m0->instructions().end(), 0x2EEu), 0);
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
}

TEST_F(FpgaConfiguration, IocsrIsPreloadedAfterStartUp) {
  std::shared_ptr<SIM_SRAM_FPGA> m0, m1;
  build({fpga("FPGA_A", 1, 0x020B10DD, 64, &m0), fpga("FPGA_B", 2, 0x020F30DD, 64, &m1)});
  give_data();
  devices[0]->set_special_treat(0, true);
  MSG_CAPTURE capture;
  EXPECT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  const auto& log = jlk_fake::log();
  auto open = std::find_if(log.begin(), log.end(),
                           [](const std::string& l) { return l.rfind("jlk_open_entire_device_chain", 0) == 0; });
  ASSERT_NE(open, log.end());
  // Element 1 of 2: its instruction above the one bypass bit of element 2;
  // its register from bit 1 on, after the bypass bit of element 2.
  EXPECT_EQ(std::vector<std::string>(open, open + 13),
            (std::vector<std::string>{
                "jlk_open_entire_device_chain(c1, out, 1, \"Xandel Programmer\")", "jlk_unlock_chain(c1)",
                "jlk_lock(h3, 10000, 1)", "jlk_access_ir(h3, 20, ff4f00, -, 0)", "jlk_delay(h3, 100)",
                "jlk_run_test_idle(h3, 4096)", "jlk_access_dr(h3, 13, 16, 0, 13, 4a19, 0, 13, out)",
                "jlk_access_ir(h3, 20, ff1b00, -, 0)", "jlk_access_dr(h3, 33, 16, 0, 0, -, 0, 0, -)",
                "jlk_access_ir(h3, 20, ffff0f, -, 0)", "jlk_run_test_idle(h3, 1024)", "jlk_unlock(h3)",
                "jlk_close_device(h3)"}));
  std::vector<bool> expected;
  for (int b = 0; b < 12; ++b) expected.push_back(((0x0CA5 >> b) & 1) != 0);
  EXPECT_EQ(m0->iocsr(), expected);
  EXPECT_TRUE(m1->iocsr() == std::vector<bool>(12, false));
}

TEST_F(FpgaConfiguration, WholeChainHandleIsClosedOnEveryPath) {
  const struct {
    const char* what;
    const char* failing;
    JLK_ERROR code;
    std::vector<std::string> after_open;
  } cases[] = {
      {"lock refused",
       "jlk_lock",
       JLK_ERR_DEVICE_LOCKED,
       {"jlk_unlock_chain(c1)", "jlk_lock(h1, 10000, 1) = 50", "jlk_get_error_info()", "jlk_close_device(h1)"}},
      {"instruction scan fails",
       "jlk_access_ir",
       JLK_ERR_OUT_OF_MEMORY,
       {"jlk_unlock_chain(c1)", "jlk_lock(h1, 10000, 1)", "jlk_access_ir(h1, 20, eefe0f, -, 0) = 83", "jlk_unlock(h1)",
        "jlk_close_device(h1)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset_chain();
    build({fpga("FPGA_A", 1, 0x020B10DD, 64), fpga("FPGA_B", 2, 0x020F30DD, 64)});
    give_data();
    devices[1]->set_special_treat(2, true);
    PGME_JTAG_CHAIN sink(chain);
    PGME_JTAG_SRAM_ALGORITHM sram(engine.get(), &sink, jchain);
    jlk_fake::clear_log();
    jlk_fake::script_result(c.failing, c.code);
    MSG_CAPTURE capture;
    EXPECT_FALSE(sram.shift_special_treat_instruction(false));
    const auto& log = jlk_fake::log();
    auto open = std::find(log.begin(), log.end(), "jlk_open_entire_device_chain(c1, out, 1, \"Xandel Programmer\")");
    ASSERT_NE(open, log.end());
    EXPECT_EQ(std::vector<std::string>(open + 1, log.end()), c.after_open);
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
    EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
  }
}

// The first-generation network cable, on the recording log alone (streams
// of 0x6000000 bits are not clocked through the simulated chain).
class OldNetworkCable : public FpgaConfiguration {
 protected:
  void run(std::uint32_t length, const char* max_shift, int configured) {
    jlk_fake::reset();
    const SIM_DEVICE d = fpga("FPGA_A", 1, 0x020B10DD, length - 32);
    sim.add(d.name, d.ir_length, d.idcode);
    PGM_JTAG_INFO info(10);
    info.add_idcode(d.idcode);
    devices.push_back(std::make_unique<PGM_DEVICE>(d.name, 0, 1, 1, info));
    elements.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(devices.back().get()));
    elements.back()->set_operation_mask(PGM_OP_PROGRAM);
    chain.push_back(elements.back().get());
    jlk_fake::CABLE cable = sim.cable("EthernetWisp", 1);
    cable.parameters.erase("MaxShiftLen");
    if (max_shift != nullptr)
      cable.parameters["MaxShiftLen"] = static_cast<std::uint32_t>(std::stoul(max_shift, nullptr, 0));
    jchain = jlk_fake::add_cable(cable);
    engine = std::make_unique<PGME_PROGRAMMER>();
    ASSERT_TRUE(engine->set_hardware(1));
    give_data();
    if (configured != 0) cfg_set_value("pgme_sram_max_shift_size", std::to_string(configured).c_str());
    // ID code at preparation, CONF_DONE, ID code at start-up.
    jlk_fake::script_capture("jlk_access_dr_multiple", {0xDD, 0x10, 0x0B, 0x02});
    jlk_fake::script_capture("jlk_access_dr_multiple", {1u << kConfDone});
    jlk_fake::script_capture("jlk_access_dr_multiple", {0xDD, 0x10, 0x0B, 0x02});
    jlk_fake::clear_log();
    MSG_CAPTURE capture;
    result = engine->engage(PGM_MODE_JTAG, &chain);
    posted = texts(capture);
    for (const std::string& line : jlk_fake::log())
      if (line.rfind("jlk_access_dr_multiple(1, ", 0) == 0 && line.find(" w0=") != std::string::npos)
        scans.push_back(line.substr(0, line.find(" w0=")));
  }
  bool result = false;
  std::vector<std::string> posted;
  std::vector<std::string> scans;
};

TEST_F(OldNetworkCable, BoundaryLengthGoesInOneScan) {
  run(0x6000000, nullptr, 0);
  EXPECT_TRUE(result);
  EXPECT_EQ(scans, (std::vector<std::string>{"jlk_access_dr_multiple(1, 0, {h1:100663296"}));
}

TEST_F(OldNetworkCable, OneBitOverNeedsAShiftLimit) {
  run(0x6000001, nullptr, 0);
  EXPECT_FALSE(result);
  EXPECT_TRUE(scans.empty());
  EXPECT_NE(std::find(posted.begin(), posted.end(),
                      "The firmware of the connected EthernetWisp download cable does not support configuration of "
                      "the FPGA_A device at position 1.  Upgrade the EthernetWisp firmware to the latest available "
                      "version to configure this device."),
            posted.end());
}

TEST_F(OldNetworkCable, CableLimitSplitsTheScanIntoChunks) {
  run(0x6000001, "0x2000010", 0);  // cut down to 0x2000000
  EXPECT_TRUE(result);
  EXPECT_EQ(scans, (std::vector<std::string>{
                       "jlk_access_dr_multiple(1, 32, {h1:33554432", "jlk_access_dr_multiple(1, 96, {h1:33554432",
                       "jlk_access_dr_multiple(1, 96, {h1:33554432", "jlk_access_dr_multiple(1, 64, {h1:1"}));
}

TEST_F(OldNetworkCable, ConfiguredShiftSizeSplitsTheStreamIntoLoads) {
  run(0x6000001, nullptr, 0x3000011);  // cut down to 0x3000000
  EXPECT_TRUE(result);
  EXPECT_EQ(scans, (std::vector<std::string>{"jlk_access_dr_multiple(1, 0, {h1:50331648",
                                             "jlk_access_dr_multiple(1, 0, {h1:50331648",
                                             "jlk_access_dr_multiple(1, 0, {h1:1"}));
}

// ---------------------------------------------------------------------------
// Passive serial.

class PassiveSerial : public FpgaConfiguration {
 protected:
  void make_chain(const std::vector<std::uint32_t>& bits) {
    jlk_fake::reset();
    for (std::size_t i = 0; i < bits.size(); ++i) {
      devices.push_back(std::make_unique<PGM_DEVICE>("FPGA_PS", 0, 1, 1, PGM_JTAG_INFO(10)));
      elements.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(devices.back().get()));
      elements.back()->set_operation_mask(PGM_OP_PROGRAM);
      auto* data = new PGMIO_BITFIELD("sof", bits[i]);
      data->set_data(pattern(bits[i], static_cast<std::uint8_t>(i + 1)), bits[i]);
      elements.back()->set_bitfield(data);
      chain.push_back(elements.back().get());
    }
    jlk_fake::CABLE cable;
    cable.name = "USB-Wisp";
    cable.persistent_id = 1;
    jchain = jlk_fake::add_cable(cable);
    jlk_fake::attach_target(jchain, &port);
    engine = std::make_unique<PGME_PROGRAMMER>();
    ASSERT_TRUE(engine->set_hardware(1));
    engine->set_progress_func(record_sram);
    g_progress_sram.clear();
    jlk_fake::clear_log();
  }
  JLK_PASSIVE_SERIAL_TARGET port;
};

TEST_F(PassiveSerial, FailedDownloadsNameTheCauseAndTheDevice) {
  struct CASE {
    const char* what;
    std::uint32_t accepted;
    JLK_ERROR code;
    const char* scripted;  // client call answering `code` instead
    std::vector<std::string> expected;
  } cases[] = {
      {"stop inside device 2",
       2500,
       2,
       nullptr,
       {"Device did not accept configuration data (after 2500 bits sent)",
        "Device number 2 failed to configure in passive serial chain", "Configuration failed"}},
      {"stop at the end of device 1",
       1000,
       1,
       nullptr,
       {"Device did not accept configuration data (after 1000 bits sent)",
        "Device number 2 failed to configure in passive serial chain", "Configuration failed"}},
      {"every bit sent", 6000, 2, nullptr, {"CONF_DONE pin failed to go high", "Configuration failed"}},
      {"no bit sent", 0, 2, nullptr, {"Unable to reset device before configuration", "Configuration failed"}},
      {"chain lock times out",
       0,
       2,
       "jlk_lock_chain",
       {"Unable to reset device before configuration", "Configuration failed"}},
      {"other code",
       0,
       JLK_ERR_OUT_OF_MEMORY,
       "jlk_passive_serial_download",
       {"JTAG Server out of memory", "Configuration failed"}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    devices.clear();
    chain.clear();
    port = JLK_PASSIVE_SERIAL_TARGET();
    make_chain({1000, 2000, 3000});
    if (c.scripted != nullptr)
      jlk_fake::script_result(c.scripted, c.code);
    else
      port.fail_after(c.accepted, c.code);
    MSG_CAPTURE capture;
    EXPECT_FALSE(engine->engage(PGM_MODE_PASSIVE_SERIAL, &chain));
    std::vector<std::string> expected = c.expected;
    expected.insert(expected.begin(), "START");
    expected.push_back("END");
    EXPECT_EQ(texts(capture), expected);
    EXPECT_TRUE(std::find(g_progress_sram.begin(), g_progress_sram.end(), 100u) == g_progress_sram.end());
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
    EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
  }
}

TEST_F(PassiveSerial, WholeChainGoesOutAsOneStream) {
  make_chain({70000, 3, 61000, 8});
  MSG_CAPTURE capture;
  EXPECT_TRUE(engine->engage(PGM_MODE_PASSIVE_SERIAL, &chain));
  EXPECT_EQ(texts(capture),
            (std::vector<std::string>{"START", "Configuration succeeded -- 4 device(s) configured", "END"}));
  ASSERT_EQ(port.received_bits(), 131011u);
  std::uint64_t at = 0;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const PGMIO_BITFIELD* data = chain[i]->get_bitfield();
    const std::vector<std::uint8_t> bytes(data->get_base_address(), data->get_base_address() + data->get_byte_size());
    for (std::uint64_t b = 0; b < data->get_bit_size(); ++b, ++at)
      ASSERT_EQ(bit(port.received(), at), bit(bytes, b)) << "device " << i + 1 << " bit " << b;
  }
  EXPECT_EQ(g_progress_sram, (std::vector<std::uint32_t>{50, 99, 100}));
  EXPECT_EQ(calls({"jlk_open_entire_device_chain"}),
            (std::vector<std::string>{"jlk_open_entire_device_chain(c1, out, 2, \"Xandel Programmer\")"}));
}

TEST_F(PassiveSerial, ElementWithoutDataConfiguresNothing) {
  make_chain({100, 200});
  chain[1]->set_bitfield(nullptr);
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_PASSIVE_SERIAL, &chain));
  EXPECT_EQ(texts(capture), (std::vector<std::string>{"START", "Configuration failed", "END"}));
  EXPECT_EQ(port.downloads(), 0u);
  EXPECT_TRUE(calls({"jlk_lock_chain"}).empty());
}

}  // namespace
