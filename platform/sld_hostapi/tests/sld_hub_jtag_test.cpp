// One debug hub reached through sld_hostapi and through raw JTAG scans of
// the simulated chain.
#include <gtest/gtest.h>

#include "chain_client_sim.h"
#include "sld_sim.h"

namespace {

constexpr std::uint32_t kUser0 = SLD_HUB_JTAG_MODEL::kUser0;
constexpr std::uint32_t kUser1 = SLD_HUB_JTAG_MODEL::kUser1;
const char* const kCable = "USB-Wisp [USB-0]";

class SldHubJtag : public ::testing::Test {
 protected:
  void SetUp() override {
    sld_sim::reset();
    jlk_fake::reset();
    hub = std::make_shared<SLD_SIM_HUB>();
    loader = std::make_shared<SLD_REGISTER_NODE>(std::map<std::uint32_t, std::uint32_t>{{1, 8}, {2, 40}});
    other = std::make_shared<SLD_REGISTER_NODE>(std::map<std::uint32_t, std::uint32_t>{{5, 16}});
    hub->nodes.push_back({110, 4, 2, 0, nullptr});
    hub->nodes.push_back({110, 11, 3, 0, loader});
    hub->nodes.push_back({0x234, 9, 1, 1, other});

    sim.add("CPLD_M2", 10, 0x020A50DD);
    sim.add("FPGA_C20", 10, 0x020F30DD, std::make_shared<SLD_HUB_JTAG_MODEL>(hub));
    sim.add("FPGA_C10", 8, 0x020B10DD);
    chain = jlk_fake::add_cable(sim.cable(kCable, 7));
    jlk_fake::attach_target(chain, &sim);
    ASSERT_EQ(jlk_open_device(chain, 1, &fpga, nullptr, 0, "Xandel Programmer"), JLK_OK);

    sld_sim::add_hardware(7, kCable);
    sld_sim::add_device(kCable, "CPLD_M2", nullptr);
    sld_sim::add_device(kCable, "FPGA_C20", hub);
    sld_sim::add_device(kCable, "FPGA_C10", nullptr);
  }
  void TearDown() override {
    sld_sim::reset();
    jlk_fake::reset();
  }

  // The hub words as the loaders read them: 64 zero bits into the virtual
  // instruction register, then eight 4-bit captures per word.
  std::vector<std::uint32_t> raw_hub_words(std::uint32_t count) {
    std::vector<std::uint32_t> words;
    const std::uint8_t zeros[8] = {};
    EXPECT_EQ(jlk_access_ir(fpga, kUser0), JLK_OK);
    EXPECT_EQ(jlk_access_dr(fpga, 64, 16, 0, 64, zeros, 0, 0, nullptr), JLK_OK);
    EXPECT_EQ(jlk_access_ir(fpga, kUser1), JLK_OK);
    for (std::uint32_t w = 0; w < count; ++w) {
      std::uint32_t word = 0;
      for (std::uint32_t k = 0; k < 8; ++k) {
        std::uint8_t nibble = 0;
        EXPECT_EQ(jlk_access_dr(fpga, 4, 16, 0, 4, zeros, 0, 4, &nibble), JLK_OK);
        word |= static_cast<std::uint32_t>(nibble & 0xF) << (4 * k);
      }
      words.push_back(word);
    }
    return words;
  }

  // Selects node `index` with a node instruction through the virtual
  // instruction register (instruction bits first, node address above).
  void raw_select(std::uint32_t index, std::uint32_t instruction) {
    std::uint32_t vir = ((index + 1) << 8) | instruction;
    const std::uint8_t bits[2] = {static_cast<std::uint8_t>(vir), static_cast<std::uint8_t>(vir >> 8)};
    ASSERT_EQ(jlk_access_ir(fpga, kUser0), JLK_OK);
    ASSERT_EQ(jlk_access_dr(fpga, 10, 16, 0, 10, bits, 0, 0, nullptr), JLK_OK);
    ASSERT_EQ(jlk_access_ir(fpga, kUser1), JLK_OK);
  }

  SLD_NODE sld_open(std::uint8_t index, SLD_HUB* hub_out) {
    std::uint32_t count = 0;
    const SLD_DEVICE_ID* devices = nullptr;
    EXPECT_EQ(sld_get_device(kCable, &count, &devices), SLD_OK);
    EXPECT_EQ(sld_hub_open(kCable, devices[1], hub_out), SLD_OK);
    SLD_NODE node = 0;
    EXPECT_EQ(sld_node_open(*hub_out, index, &node), SLD_OK);
    EXPECT_EQ(sld_node_lock_manual(node, 0), SLD_OK);
    return node;
  }

  std::shared_ptr<SLD_SIM_HUB> hub;
  std::shared_ptr<SLD_REGISTER_NODE> loader, other;
  JTAG_SIM_CHAIN sim;
  JLK_CHAIN* chain = nullptr;
  JLK_OPEN* fpga = nullptr;
};

TEST_F(SldHubJtag, HubWordsOverRawJtagMatchTheNodeInformation) {
  std::vector<std::uint32_t> words = raw_hub_words(4);
  EXPECT_EQ(words[0] & 0xFFu, 8u);             // instruction width
  EXPECT_EQ((words[0] >> 8) & 0x3FFu, 110u);   // manufacturer
  EXPECT_EQ((words[0] >> 19) & 0xFFu, 3u);     // node count

  SLD_HUB h = 0;
  std::uint32_t count = 0;
  const SLD_DEVICE_ID* devices = nullptr;
  ASSERT_EQ(sld_get_device(kCable, &count, &devices), SLD_OK);
  ASSERT_EQ(sld_hub_open(kCable, devices[1], &h), SLD_OK);
  std::uint8_t n = 0;
  ASSERT_EQ(sld_hub_get_number_of_nodes(h, &n), SLD_OK);
  ASSERT_EQ(n, 3u);
  for (std::uint8_t i = 0; i < n; ++i) {
    SLD_NODE_INFO info{};
    ASSERT_EQ(sld_hub_get_node_info(h, i, &info), SLD_OK);
    EXPECT_EQ((words[i + 1] >> 19) & 0xFFu, info.node_type) << int(i);
    EXPECT_EQ((words[i + 1] >> 27) & 0x1Fu, info.version) << int(i);
    EXPECT_EQ((words[i + 1] >> 8) & 0x7FFu, info.manufacturer) << int(i);
  }
  // Reading again restarts at the configuration word.
  EXPECT_EQ(raw_hub_words(1)[0], words[0]);
}

TEST_F(SldHubJtag, NodeRegisterWrittenOverRawJtagReadsBackThroughTheHubLibrary) {
  raw_select(1, 2);
  EXPECT_EQ(loader->instruction(), 2u);
  const std::uint8_t value[5] = {0xEF, 0xCD, 0xAB, 0x89, 0x42};
  ASSERT_EQ(jlk_access_dr(fpga, 40, 16, 0, 40, value, 0, 0, nullptr), JLK_OK);

  SLD_HUB h = 0;
  SLD_NODE node = sld_open(1, &h);
  std::uint32_t back[2] = {};
  ASSERT_EQ(sld_node_access_ir(node, 2, nullptr, 0), SLD_OK);
  ASSERT_EQ(sld_node_access_dr(node, 40, nullptr, back, 0), SLD_OK);
  ASSERT_EQ(sld_node_flush(node), SLD_OK);
  EXPECT_EQ(back[0], 0x89ABCDEFu);
  EXPECT_EQ(back[1], 0x42u);
}

TEST_F(SldHubJtag, NodeRegisterWrittenThroughTheHubLibraryReadsBackOverRawJtag) {
  SLD_HUB h = 0;
  SLD_NODE node = sld_open(2, &h);
  const std::uint32_t word = 0xBEEF;
  ASSERT_EQ(sld_node_access_ir(node, 5, nullptr, 0), SLD_OK);
  ASSERT_EQ(sld_node_access_dr(node, 16, &word, nullptr, 0), SLD_OK);
  ASSERT_EQ(sld_node_flush(node), SLD_OK);
  EXPECT_EQ(other->value(5), 0xBEEFu);

  // Node index 2 of three nodes: node address 3 in a 2-bit field.
  raw_select(2, 5);
  std::uint8_t read[2] = {};
  ASSERT_EQ(jlk_access_dr(fpga, 16, 16, 0, 0, nullptr, 0, 16, read), JLK_OK);
  EXPECT_EQ(read[0] | (read[1] << 8), 0xBEEF);
  EXPECT_EQ(other->value(5), 0u);  // zeros were shifted in
}

TEST_F(SldHubJtag, DevicesWithoutHubPassDataAsBypassAndUnknownNodesAsOneBit) {
  // The other devices of the chain are padded with one bypass bit each, so
  // a whole-chain scan sees the hub device's bits between them.
  JLK_OPEN* whole = nullptr;
  ASSERT_EQ(jlk_open_entire_device_chain(chain, &whole, JLK_CHAIN_JTAG, "Xandel Programmer"), JLK_OK);
  raw_select(1, 1);
  const std::uint8_t v = 0x5A;
  ASSERT_EQ(jlk_access_dr(fpga, 8, 16, 0, 8, &v, 0, 0, nullptr), JLK_OK);
  EXPECT_EQ(loader->value(1), 0x5Au);
  std::uint8_t out[2] = {};
  const std::uint8_t zeros[2] = {};
  ASSERT_EQ(jlk_access_dr(whole, 10, 16, 0, 10, zeros, 0, 10, out), JLK_OK);
  std::uint32_t bits = out[0] | (out[1] << 8);
  EXPECT_EQ(bits & 1u, 0u);           // FPGA_C10 bypass bit (nearest TDO)
  EXPECT_EQ((bits >> 1) & 0xFFu, 0x5Au);
  EXPECT_EQ((bits >> 9) & 1u, 0u);    // CPLD_M2 bypass bit
}

}  // namespace

namespace {

// A node that reports a status word in the instruction field.
class STATUS_NODE : public SLD_REGISTER_NODE {
 public:
  STATUS_NODE() : SLD_REGISTER_NODE({}) {}
  std::uint32_t capture_ir(std::uint32_t instruction) override { return instruction == 0x11 ? 0xA5 : instruction; }
};

TEST_F(SldHubJtag, InstructionFieldCapturesTheAddressedNodesStatus) {
  hub->nodes[0].model = std::make_shared<STATUS_NODE>();
  auto capture_vir = [&](std::uint32_t write) {
    const std::uint8_t bits[2] = {static_cast<std::uint8_t>(write), static_cast<std::uint8_t>(write >> 8)};
    std::uint8_t read[2] = {};
    EXPECT_EQ(jlk_access_ir(fpga, kUser0), JLK_OK);
    EXPECT_EQ(jlk_access_dr(fpga, 10, 16, 0, 10, bits, 0, 10, read), JLK_OK);
    return static_cast<std::uint32_t>(read[0] | (read[1] << 8)) & 0x3FF;
  };
  (void)capture_vir((1u << 8) | 0x11);
  // Node 0 addressed with 0x11: its status replaces the instruction bits.
  EXPECT_EQ(capture_vir((1u << 8) | 0x11), (1u << 8) | 0xA5);
  // Another instruction: the register reads back as written before.
  (void)capture_vir((1u << 8) | 0x12);
  EXPECT_EQ(capture_vir(0), (1u << 8) | 0x12);
  // The hub itself (address 0) captures what was written.
  EXPECT_EQ(capture_vir(0), 0u);
}

}  // namespace
