#include <gtest/gtest.h>

#include "core_gen.h"
#include "sld_sim.h"

namespace {

class SldHostapi : public ::testing::Test {
 protected:
  void SetUp() override {
    sld_sim::reset();
    sld_sim::set_logging(true);  // the tests read the calls made
    sld_sim::add_hardware(7, "USB-Wisp [USB-0]");
    hub = std::make_shared<SLD_SIM_HUB>();
    loader = std::make_shared<SLD_REGISTER_NODE>(std::map<std::uint32_t, std::uint32_t>{{1, 8}, {2, 40}});
    hub->nodes.push_back({110, 4, 2, 0, nullptr});
    hub->nodes.push_back({110, 5, 3, 0, loader});
    hub->nodes.push_back({0x1234, 9, 1, 2, nullptr});
    sld_sim::add_device("USB-Wisp [USB-0]", "CPLD_M2", nullptr);
    sld_sim::add_device("USB-Wisp [USB-0]", "FPGA_C20", hub);
  }
  void TearDown() override { sld_sim::reset(); }

  // Discovery as the loaders do it: name, device list, hub of position 1.
  SLD_HUB open_hub() {
    const char* name = nullptr;
    EXPECT_EQ(sld_get_hardware_name(7, &name), SLD_OK);
    std::uint32_t count = 0;
    const SLD_DEVICE_ID* devices = nullptr;
    EXPECT_EQ(sld_get_device(name, &count, &devices), SLD_OK);
    EXPECT_EQ(count, 2u);
    SLD_HUB h = 0;
    EXPECT_EQ(sld_hub_open(name, devices[1], &h), SLD_OK);
    return h;
  }

  std::shared_ptr<SLD_SIM_HUB> hub;
  std::shared_ptr<SLD_REGISTER_NODE> loader;
};

TEST_F(SldHostapi, HubAnswersNodeCountAndNodeInformation) {
  SLD_HUB h = open_hub();
  std::uint8_t n = 0;
  ASSERT_EQ(sld_hub_get_number_of_nodes(h, &n), SLD_OK);
  ASSERT_EQ(n, 3u);
  const std::uint8_t* raw = nullptr;
  SLD_NODE_INFO info{};
  ASSERT_EQ(sld_hub_get_node_info(h, 1, &info), SLD_OK);
  raw = reinterpret_cast<const std::uint8_t*>(&info);
  EXPECT_EQ(raw[2] | (raw[3] << 8), 110);
  EXPECT_EQ(raw[4], 5);
  EXPECT_EQ(raw[5], 3);
  ASSERT_EQ(sld_hub_get_node_info(h, 2, &info), SLD_OK);
  EXPECT_EQ(info.manufacturer, 0x1234);
  EXPECT_EQ(info.instance, 2);
  EXPECT_EQ(sld_hub_get_node_info(h, 3, &info), SLD_ERR_NO_SUCH_NODE);
  EXPECT_EQ(sld_hub_close(h), SLD_OK);
  EXPECT_EQ(sld_hub_close(h), SLD_ERR_BAD_HANDLE);
}

TEST_F(SldHostapi, DeviceWithoutHubAndStaleDeviceLists) {
  const char* name = "USB-Wisp [USB-0]";
  std::uint32_t count = 0;
  const SLD_DEVICE_ID* devices = nullptr;
  sld_sim::set_stale_until_refresh(name, 1);
  ASSERT_EQ(sld_get_device(name, &count, &devices), SLD_OK);
  EXPECT_EQ(count, 1u);
  ASSERT_EQ(sld_refresh_device(name), SLD_OK);
  ASSERT_EQ(sld_get_device(name, &count, &devices), SLD_OK);
  EXPECT_EQ(count, 2u);
  EXPECT_STREQ(sld_device_name(devices[0]), "CPLD_M2");
  SLD_HUB h = 0;
  EXPECT_EQ(sld_hub_open(name, devices[0], &h), SLD_ERR_NO_HUB);
  EXPECT_EQ(sld_get_device("other", &count, &devices), SLD_ERR_UNKNOWN_HARDWARE);
  const char* hw = nullptr;
  EXPECT_EQ(sld_get_hardware_name(99, &hw), SLD_ERR_UNKNOWN_HARDWARE);
}

TEST_F(SldHostapi, NodeRegisterRoundTripsAndCapturesWaitForTheFlush) {
  SLD_HUB h = open_hub();
  SLD_NODE node = 0;
  ASSERT_EQ(sld_node_open(h, 1, &node), SLD_OK);
  ASSERT_EQ(sld_node_lock_manual(node, 0), SLD_OK);
  std::uint32_t ir_capture = 99;
  ASSERT_EQ(sld_node_access_ir(node, 2, &ir_capture, 0), SLD_OK);
  const std::uint32_t value[2] = {0x89ABCDEF, 0x42};
  std::uint32_t first[2] = {7, 7};
  ASSERT_EQ(sld_node_access_dr(node, 40, value, first, 0), SLD_OK);
  ASSERT_EQ(sld_node_rti(node, 1), SLD_OK);
  EXPECT_EQ(first[0], 7u);  // not carried out yet
  ASSERT_EQ(sld_node_flush(node), SLD_OK);
  EXPECT_EQ(ir_capture, 0u);
  EXPECT_EQ(first[0], 0u);
  EXPECT_EQ(first[1], 0u);
  std::uint32_t back[2] = {0, 0};
  ASSERT_EQ(sld_node_access_dr(node, 40, nullptr, back, 0), SLD_OK);
  ASSERT_EQ(sld_node_flush(node), SLD_OK);
  EXPECT_EQ(back[0], 0x89ABCDEFu);
  EXPECT_EQ(back[1], 0x42u);
  EXPECT_EQ(loader->clocks(), 1u);

  // A shorter scan moves the register by its length.
  ASSERT_EQ(sld_node_access_ir(node, 1, nullptr, 0), SLD_OK);
  const std::uint32_t byte = 0xA5;
  std::uint32_t four = 0;
  ASSERT_EQ(sld_node_access_dr(node, 8, &byte, nullptr, 0), SLD_OK);
  ASSERT_EQ(sld_node_access_dr(node, 4, nullptr, &four, 0), SLD_OK);
  ASSERT_EQ(sld_node_flush(node), SLD_OK);
  EXPECT_EQ(four, 0x5u);
}

TEST_F(SldHostapi, LocksAndScriptedResults) {
  SLD_HUB h = open_hub();
  SLD_NODE a = 0, b = 0;
  ASSERT_EQ(sld_node_open(h, 1, &a), SLD_OK);
  ASSERT_EQ(sld_node_open(h, 1, &b), SLD_OK);
  EXPECT_EQ(sld_node_lock_manual(a, 0), SLD_OK);
  EXPECT_EQ(sld_node_lock_manual(a, 0), SLD_ERR_ALREADY_LOCKED);
  EXPECT_EQ(sld_node_lock_manual(b, 10000), SLD_ERR_IN_USE);
  EXPECT_EQ(sld_node_unlock(a), SLD_OK);
  EXPECT_EQ(sld_node_unlock(a), SLD_ERR_NOT_LOCKED);
  EXPECT_EQ(sld_node_lock_manual(b, 10000), SLD_OK);
  sld_sim::script_result("sld_node_flush", 11);
  EXPECT_EQ(sld_node_flush(b), 11u);
  EXPECT_EQ(sld_sim::log().back(), "sld_node_flush(n" + std::to_string(b) + ") = 11");
  EXPECT_EQ(sld_node_close(a), SLD_OK);
  EXPECT_EQ(sld_node_close(b), SLD_OK);
  EXPECT_EQ(sld_hub_close(h), SLD_OK);
  EXPECT_EQ(sld_sim::open_handles(), 0u);
}

// The log is kept only when asked for, never past its limit, and keeps the
// newest calls.
TEST_F(SldHostapi, CallsAreLoggedOnlyWhenAskedAndTheLogIsBounded) {
  const char* name = nullptr;
  auto calls = [&](int n) {
    for (int i = 0; i < n; ++i) ASSERT_EQ(sld_get_hardware_name(7, &name), SLD_OK);
  };
  sld_sim::reset();
  sld_sim::add_hardware(7, "USB-Wisp [USB-0]");
  EXPECT_FALSE(sld_sim::logging());
  calls(50);
  EXPECT_TRUE(sld_sim::log().empty());

  sld_sim::set_logging(true, 8);
  calls(3);
  ASSERT_EQ(sld_sim::log().size(), 3u);
  EXPECT_EQ(sld_sim::log()[0], "sld_get_hardware_name(7, out)");
  calls(1000);
  EXPECT_LE(sld_sim::log().size(), 8u);
  EXPECT_GE(sld_sim::log().size(), 6u);  // a quarter of the limit goes at a time
  sld_sim::script_result("sld_get_hardware_name", 11);
  EXPECT_EQ(sld_get_hardware_name(7, &name), 11u);
  EXPECT_EQ(sld_sim::log().back(), "sld_get_hardware_name(7, out) = 11");

  // Turned off, what was logged stays; a lower limit keeps the newest lines.
  sld_sim::set_logging(false);
  calls(5);
  EXPECT_EQ(sld_sim::log().back(), "sld_get_hardware_name(7, out) = 11");
  sld_sim::set_logging(true, 2);
  ASSERT_EQ(sld_sim::log().size(), 2u);
  EXPECT_EQ(sld_sim::log().back(), "sld_get_hardware_name(7, out) = 11");

  sld_sim::reset();
  EXPECT_FALSE(sld_sim::logging());
  EXPECT_TRUE(sld_sim::log().empty());
}

TEST_F(SldHostapi, QueuedDelaysPassOnTheSuiteClock) {
  GEN_MANUAL_CLOCK clock;
  GEN_CLOCK_SCOPE scope(&clock);
  SLD_HUB h = open_hub();
  SLD_NODE node = 0;
  ASSERT_EQ(sld_node_open(h, 0, &node), SLD_OK);
  ASSERT_EQ(sld_node_delay(node, 2000000), SLD_OK);
  std::uint64_t before = gen_get_time_us();
  ASSERT_EQ(sld_node_flush(node), SLD_OK);
  EXPECT_EQ(gen_get_time_us() - before, 2000000u);
}

}  // namespace
