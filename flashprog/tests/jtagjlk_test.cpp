// Opening the processor's debug node through the chain client, checked on
// the client stand-in's call log.
#include "JtagJlk.h"
#include "chain_client_fake.h"
#include "quaro2debug.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Chain {
  explicit Chain(const std::string& server = "", const std::string& port = "USB-0") {
    jlk_fake::reset();
    jlk_fake::CABLE cable;
    cable.server = server;
    cable.port = port;
    cable.devices = {jlk_fake::device(0x020F30DD, 10, "QX2C35"), jlk_fake::device(0x020F10DD, 10, "QX2C8")};
    chain = jlk_fake::add_cable(cable);
    jlk_fake::add_node(chain, {1, 3, JtagJlk::NODE_TYPE, 2});
    jlk_fake::add_node(chain, {1, 4, JtagJlk::NODE_TYPE_ALT, 1});
    jlk_fake::clear_log();
  }
  ~Chain() { jlk_fake::reset(); }
  JLK_CHAIN* chain;
};

struct OneNode {
  explicit OneNode(const jlk_fake::NODE& node) {
    jlk_fake::reset();
    jlk_fake::CABLE cable;
    cable.devices = {jlk_fake::device(0x020F30DD, 10, "QX2C35")};
    chain = jlk_fake::add_cable(cable);
    jlk_fake::add_node(chain, node);
  }
  ~OneNode() { jlk_fake::reset(); }
  JLK_CHAIN* chain;
};

std::string find_line() {
  for (const std::string& line : jlk_fake::log())
    if (line.rfind("jlk_find_node(", 0) == 0) return line;
  return "";
}

} // namespace

TEST(JtagJlkOpen, ForwardsTheSearchAndTakesNodeInfo) {
  Chain c;
  JtagJlk jtag(nullptr, 2, -1);
  const char* message = nullptr;
  ASSERT_EQ(jtag.open("Quaro II debugger", &message), 0u);
  EXPECT_EQ(message, nullptr);
  const std::vector<std::string> expected = {
      "jlk_find_hardware(\"\", out, 5000)",
      "jlk_lock_chain(c1, 10000)",
      "jlk_find_node(c1, 1, -1, 0x11046, {1:0 1:1 1:2 1:3}, 4, \"Quaro II debugger\", out, 1)",
      "jlk_get_node_info(h1, out, out)",
      "jlk_unlock_chain(c1)",
  };
  EXPECT_EQ(jlk_fake::log(), expected);
  const char* name = nullptr;
  int device = 0;
  int instance = 0;
  jtag.get_info(&name, &device, &instance);
  EXPECT_STREQ(name, "USB-Wisp [USB-0]");
  EXPECT_EQ(device, 2);
  EXPECT_EQ(instance, 3);
  EXPECT_EQ(jtag.get_version(), 2);
  jtag.close_device();
}

TEST(JtagJlkOpen, NameIsRebuiltFromTheHardwareRecord) {
  struct Case {
    const char* server;
    const char* port;
    const char* name;
  };
  const Case cases[] = {
      {"", "USB-0", "USB-Wisp [USB-0]"},
      {"lab7", "USB-1", "USB-Wisp on lab7 [USB-1]"},
      {"lab7", "", "USB-Wisp on lab7"},
      {"", "", "USB-Wisp"},
  };
  for (const Case& k : cases) {
    Chain c(k.server, k.port);
    JtagJlk jtag("USB-Wisp", 0, -1);
    ASSERT_EQ(jtag.open("Quaro II debugger", nullptr), 0u) << k.name;
    const char* name = nullptr;
    jtag.get_info(&name, nullptr, nullptr);
    EXPECT_STREQ(name, k.name);
    jtag.close_device();
  }
}

TEST(JtagJlkOpen, AnyDeviceAndTheAlternativeNodeType) {
  Chain c;
  JtagJlk jtag("", 0, -1);
  ASSERT_EQ(jtag.open("Quaro II debugger", nullptr, true), 0u);
  EXPECT_NE(find_line().find("jlk_find_node(c1, -1, -1, 0x4386e,"), std::string::npos) << find_line();
  int device = 0;
  int instance = 0;
  jtag.get_info(nullptr, &device, &instance);
  EXPECT_EQ(device, 2);
  EXPECT_EQ(instance, 4);
  EXPECT_EQ(jtag.get_version(), 1);
  jtag.close_device();
}

TEST(JtagJlkOpen, FailedNodeInfoStillOpens) {
  jlk_fake::NODE node{0, 3, JtagJlk::NODE_TYPE, 2};
  node.info_fails = true;
  OneNode c(node);
  JtagJlk jtag("", 0, -1);
  ASSERT_EQ(jtag.open("Quaro II debugger", nullptr), 0u);
  int device = -5;
  int instance = -5;
  jtag.get_info(nullptr, &device, &instance);
  EXPECT_EQ(device, 0);
  EXPECT_EQ(instance, -1);
  EXPECT_EQ(jtag.get_version(), -1);
  EXPECT_EQ(jlk_fake::chain_lock_count(c.chain), 0u);
  jtag.close_device();
}

TEST(JtagJlkOpen, FailureTexts) {
  struct Case {
    const char* function;
    JLK_ERROR code;
    const char* text;
  };
  const Case cases[] = {
      {"jlk_find_hardware", JLK_ERR_NO_SUCH_CABLE, "Unable to find named chain"},
      {"jlk_lock_chain", JLK_ERR_CHAIN_IN_USE, "Unable to lock chain"},
      {"jlk_find_node", JLK_ERR_NO_NODE, "Unable to find unique node"},
  };
  for (const Case& k : cases) {
    Chain c;
    jlk_fake::script_result(k.function, k.code);
    JtagJlk jtag("", 0, -1);
    const char* message = nullptr;
    EXPECT_EQ(jtag.open("Quaro II debugger", &message), k.code);
    EXPECT_STREQ(message, k.text);
    EXPECT_EQ(jlk_fake::chain_lock_count(c.chain), 0u) << k.function;
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  }
}

TEST(JtagJlkOpen, NodeInUse) {
  jlk_fake::NODE node{0, 0, JtagJlk::NODE_TYPE, 2};
  node.in_use = true;
  OneNode c(node);
  JtagJlk jtag("", 0, -1);
  const char* message = nullptr;
  EXPECT_EQ(jtag.open("Quaro II debugger", &message), JLK_ERR_DEVICE_IN_USE);
  EXPECT_STREQ(message, "Unable to find unique node");
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
}

TEST(DebugOpen, ErrorsMapToResultCodes) {
  struct Case {
    JLK_ERROR error;
    int result;
  };
  const Case cases[] = {
      {JLK_ERR_CHAIN_IN_USE, -6}, {JLK_ERR_DEVICE_IN_USE, -6},  {JLK_ERR_CABLE_AMBIGUOUS, -10},
      {JLK_ERR_NO_SUCH_CABLE, -10}, {JLK_ERR_NO_NODE, -10},     {JLK_ERR_NO_NODE_DEVICE, -10},
      {JLK_ERR_NODE_AMBIGUOUS, -10}, {JLK_ERR_BAD_HANDLE, -9}, {JLK_ERR_CHAIN_NOT_ACCESSIBLE, -9},
  };
  for (const Case& k : cases) {
    Chain c;
    jlk_fake::script_result("jlk_find_node", k.error);
    QUARO2DEBUG* debug = reinterpret_cast<QUARO2DEBUG*>(&c);
    JLK_ERROR error = 0;
    EXPECT_EQ(QUARO2DEBUG::open("", 0, -1, &debug, &error), k.result) << k.error;
    EXPECT_EQ(error, k.error);
    EXPECT_EQ(debug, nullptr);
  }
}

TEST(DebugOpen, UnknownCableGivesMinus10WithTheClientsError) {
  Chain c;
  QUARO2DEBUG* debug = nullptr;
  JLK_ERROR error = 0;
  EXPECT_EQ(QUARO2DEBUG::open("ByteSwitch", 0, -1, &debug, &error, false), -10);
  EXPECT_EQ(error, JLK_ERR_NO_SUCH_CABLE);
}
