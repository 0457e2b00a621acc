// Debug-hub node access of the flash loaders, on simulated hubs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core_ini.h"
#include "core_msg.h"
#include "pgme_sld.h"
#include "sld_sim.h"

namespace {

const char* const kCable = "USB-Wisp [USB-0]";

class DebugHub : public ::testing::Test {
 protected:
  void SetUp() override {
    sld_sim::reset();
    sld_sim::set_logging(true);  // the tests read the calls made
    sld_sim::add_hardware(1, kCable);
    hub = std::make_shared<SLD_SIM_HUB>();
    reg = std::make_shared<SLD_REGISTER_NODE>(std::map<std::uint32_t, std::uint32_t>{{0x11, 17}});
    hub->nodes.push_back({0x1234, 4, 1, 0, nullptr});  // another maker's type 4
    hub->nodes.push_back({110, 6, 1, 0, nullptr});     // old quad-SPI type
    hub->nodes.push_back({110, 11, 2, 0, reg});
    hub->nodes.push_back({110, 4, 3, 0, nullptr});
    sld_sim::add_device(kCable, "CPLD_M2", nullptr);
    sld_sim::add_device(kCable, "FPGA_C20", hub);
  }
  void TearDown() override {
    sld_sim::reset();
    cfg_reset_all();
  }

  SLD_DEVICE_ID device(std::uint32_t position) {
    std::uint32_t count = 0;
    const SLD_DEVICE_ID* devices = nullptr;
    EXPECT_TRUE(pgme_sld_device_list(kCable, 2, false, &count, &devices));
    return devices[position];
  }

  static std::vector<std::string> calls() {
    std::vector<std::string> names;
    for (const std::string& line : sld_sim::log()) names.push_back(line.substr(0, line.find('(')));
    return names;
  }

  std::shared_ptr<SLD_SIM_HUB> hub;
  std::shared_ptr<SLD_REGISTER_NODE> reg;
};

TEST_F(DebugHub, LoaderNodeTypesFollowTheOldIdSwitch) {
  const struct {
    PGME_LOADER_KIND kind;
    std::uint8_t type, old_type;
  } cases[] = {
      {PGME_LOADER_SERIAL_FLASH, 4, 4},
      {PGME_LOADER_PARALLEL_FLASH, 5, 5},
      {PGME_LOADER_QUAD_SPI, 11, 6},
      {PGME_LOADER_NAND, 12, 7},
  };
  for (const auto& c : cases) EXPECT_EQ(pgme_loader_node_type(c.kind), c.type);
  cfg_set_value("pgm_enable_old_pfl_node_id", "on");
  for (const auto& c : cases) EXPECT_EQ(pgme_loader_node_type(c.kind), c.old_type);
}

TEST_F(DebugHub, LoaderIsFoundByManufacturerAndType) {
  const SLD_DEVICE_ID fpga = device(1);
  struct CASE {
    const char* what;
    std::uint8_t type;
    int filter;
    bool found;
    std::uint8_t index, version;
  };
  const CASE cases[] = {
      {"serial loader: the other maker's node is passed", 4, -1, true, 3, 3},
      {"quad-SPI loader", 11, -1, true, 2, 2},
      {"old quad-SPI type", 6, -1, true, 1, 1},
      {"no NAND loader", 12, -1, false, 0, 0},
      {"index filter met", 4, 3, true, 3, 3},
      {"index filter not met", 11, 1, false, 0, 0},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    PGME_LOADER_NODE node;
    EXPECT_EQ(pgme_find_loader_node(kCable, fpga, c.type, c.filter, &node), SLD_OK);
    EXPECT_TRUE(node.hub_open);
    EXPECT_EQ(node.node_count, 4u);
    EXPECT_EQ(node.found, c.found);
    if (c.found) {
      EXPECT_EQ(node.index, c.index);
      EXPECT_EQ(node.info.version, c.version);
    }
    EXPECT_EQ(sld_hub_close(node.hub), SLD_OK);
  }
}

TEST_F(DebugHub, UnreadableNodeOrMissingHubMeansNoLoader) {
  PGME_LOADER_NODE node;
  sld_sim::script_result("sld_hub_get_node_info", 5);
  EXPECT_EQ(pgme_find_loader_node(kCable, device(1), 4, -1, &node), SLD_OK);
  EXPECT_FALSE(node.found);
  EXPECT_EQ(calls().back(), "sld_hub_get_node_info") << "the search ends at the unreadable record";
  sld_hub_close(node.hub);

  EXPECT_EQ(pgme_find_loader_node(kCable, device(0), 4, -1, &node), SLD_ERR_NO_HUB);
  EXPECT_FALSE(node.hub_open);
  EXPECT_FALSE(node.found);
  EXPECT_EQ(sld_sim::open_handles(), 0u);
}

TEST_F(DebugHub, StaleDeviceListIsRefreshedOnceOrFirst) {
  std::uint32_t count = 0;
  const SLD_DEVICE_ID* devices = nullptr;
  sld_sim::set_stale_until_refresh(kCable, 1);
  sld_sim::clear_log();
  EXPECT_TRUE(pgme_sld_device_list(kCable, 2, false, &count, &devices));
  EXPECT_EQ(calls(), (std::vector<std::string>{"sld_get_device", "sld_refresh_device", "sld_get_device"}));
  EXPECT_STREQ(sld_device_name(devices[1]), "FPGA_C20");

  sld_sim::clear_log();
  EXPECT_TRUE(pgme_sld_device_list(kCable, 2, true, &count, &devices));
  EXPECT_EQ(calls(), (std::vector<std::string>{"sld_refresh_device", "sld_get_device"}));
  EXPECT_FALSE(pgme_sld_device_list(kCable, 3, false, &count, &devices)) << "still not the chain's length";
  EXPECT_FALSE(pgme_sld_device_list("no such cable", 2, false, &count, &devices));
}

TEST_F(DebugHub, NodeScanLoadsTheInstructionOnceAndClocksAroundTheScan) {
  PGME_LOADER_NODE found;
  ASSERT_EQ(pgme_find_loader_node(kCable, device(1), 11, -1, &found), SLD_OK);
  SLD_NODE node = 0;
  ASSERT_EQ(sld_node_open(found.hub, found.index, &node), SLD_OK);
  ASSERT_EQ(sld_node_lock_manual(node, 0), SLD_OK);
  PGME_SLD_CAPTURES pool;
  std::uint32_t cached = 255;
  const std::uint32_t first = 0x1ABCD;
  std::uint32_t capture = 0xFFFFFFFF;
  sld_sim::clear_log();
  ASSERT_EQ(pgme_sld_node_scan(node, pool, &cached, 0x11, 2, 17, &first, &capture), SLD_OK);
  EXPECT_EQ(cached, 0x11u);
  ASSERT_EQ(pgme_sld_node_scan(node, pool, &cached, 0x11, 0, 17, nullptr, &capture), SLD_OK);
  EXPECT_EQ(capture & 0x1FFFF, first) << "the second scan reads what the first wrote";
  EXPECT_EQ(calls(), (std::vector<std::string>{"sld_node_access_ir", "sld_node_rti", "sld_node_rti",
                                               "sld_node_access_dr", "sld_node_rti", "sld_node_flush",
                                               "sld_node_access_dr", "sld_node_rti", "sld_node_flush"}));

  sld_sim::script_result("sld_node_access_dr", 11);
  sld_sim::clear_log();
  EXPECT_EQ(pgme_sld_node_scan(node, pool, &cached, 0x11, 0, 17, nullptr, &capture), 11u);
  EXPECT_EQ(calls(), std::vector<std::string>{"sld_node_access_dr"}) << "no clock and no flush after a failed scan";

  // A scan whose clock or flush fails stays queued: the next flush writes
  // its capture into the pool, never into the caller's word.
  for (const char* failing : {"sld_node_rti", "sld_node_flush"}) {
    SCOPED_TRACE(failing);
    {
      std::uint32_t local = 0xFFFFFFFF;
      sld_sim::script_result(failing, 5);
      EXPECT_EQ(pgme_sld_node_scan(node, pool, &cached, 0x11, 0, 17, nullptr, &local), 5u);
      EXPECT_EQ(local, 0xFFFFFFFFu);
      EXPECT_TRUE(pool.pending());
    }
    EXPECT_EQ(pool.flush(node), SLD_OK);
    EXPECT_FALSE(pool.pending());
  }
  sld_node_unlock(node);
  sld_node_close(node);
  sld_hub_close(found.hub);
}

TEST_F(DebugHub, HubErrorsAreReportedAsEngineMessages) {
  const struct {
    SLD_ERROR code;
    std::uint32_t id;
    const char* text;
  } cases[] = {
      {1, 209036, "Unknown hardware detected"},
      {11, 209035, "Device chain in use"},
      {5, 209053, "Unexpected error in JTAG server -- error code 5"},
      {60, 209053, "Unexpected error in JTAG server -- error code 60"},
  };
  for (const auto& c : cases) {
    MSG_CAPTURE capture;
    pgme_report_sld_error(c.code);
    ASSERT_EQ(capture.posted().size(), 1u);
    EXPECT_EQ(capture.posted()[0].id, c.id);
    EXPECT_EQ(capture.posted()[0].text, c.text);
  }
  MSG_CAPTURE capture;
  pgme_report_sld_error(0);
  EXPECT_TRUE(capture.posted().empty());
}

}  // namespace
