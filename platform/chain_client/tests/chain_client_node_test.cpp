// Debug-node handles of the client stand-in: scans served by a node model,
// repeats, watches, clocks and injected faults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chain_client.h"
#include "chain_client_fake.h"
#include "chain_client_node.h"

namespace {

// A register per overlay that captures what the previous scan shifted in,
// and a status bit (capture bit 0 of overlay 5) that turns 1 after
// `busy` scans.
class EchoNode : public JLK_NODE_MODEL {
 public:
  // The old register content has to be copied out before the new bits replace it; the other way
  // round, a scan would read back its own input. An overlay number is folded into the eight
  // registers by its remainder.
  void scan_dr(std::uint32_t overlay, const std::vector<bool>& in, std::vector<bool>& captured) override {
    overlays.push_back(overlay);
    std::vector<bool>& reg = regs[overlay % 8];
    // Stops at the shorter of the two, since a register is as long as the last scan into it;
    // captured bits beyond that stay as the caller set them.
    for (std::size_t i = 0; i < captured.size() && i < reg.size(); ++i) captured[i] = reg[i];
    // Compared before the counter goes up, so with busy at 3 scans 1 to 3 capture 0 and the fourth
    // captures 1. The scan needs at least one bit.
    if (overlay == 5) captured[0] = scans_seen >= busy;
    ++scans_seen;
    reg = in;
  }
  void idle(std::uint32_t clocks) override { idle_clocks += clocks; }
  void delay(std::uint32_t microseconds) override { delayed += microseconds; }

  std::vector<bool> regs[8];
  std::vector<std::uint32_t> overlays;
  std::uint32_t scans_seen = 0;
  std::uint32_t busy = 0;
  std::uint32_t idle_clocks = 0;
  std::uint32_t delayed = 0;
};

struct NodeChain {
  // Everything is set up before the node is opened. With deferred true, scans wait in a queue
  // until a flush.
  explicit NodeChain(bool deferred = false) {
    jlk_fake::reset();
    jlk_fake::CABLE cable;
    cable.devices = {jlk_fake::device(0x020F30DD, 10, "QX2C35")};
    chain = jlk_fake::add_cable(cable);
    jlk_fake::add_node(chain, {0, 0, 0x11046, 2});
    jlk_fake::attach_node_model(chain, 0, &model);
    jlk_fake::set_queueing(chain, deferred);
    std::uint32_t count = 1;
    // ASSERT macros return from the function and cannot be used in a constructor, so a failure
    // here is recorded and the test goes on.
    EXPECT_EQ(jlk_find_node(chain, -1, -1, 0x11046, nullptr, 0, "test", &node, &count), JLK_OK);
  }
  // The destructor body runs before the members are destroyed, so the client drops its pointer to
  // the model while the model still exists.
  ~NodeChain() { jlk_fake::reset(); }
  EchoNode model;
  JLK_CHAIN* chain = nullptr;
  JLK_OPEN* node = nullptr;
};

}  // namespace

TEST(ChainClientNode, ScansReachTheModelWithTheirOverlay) {
  NodeChain c;
  ASSERT_EQ(jlk_access_overlay(c.node, 2, nullptr), JLK_OK);
  const std::uint8_t write[2] = {0xA5, 0x01};
  // Places the nine bits 0x1A5 at bit 4 of a 16-bit scan. The next scan reads nine bits from the
  // same offset and gets them back through the echo.
  ASSERT_EQ(jlk_access_dr(c.node, 16, 15, 4, 9, write, 0, 0, nullptr), JLK_OK);
  std::uint8_t read[2] = {};
  ASSERT_EQ(jlk_access_dr(c.node, 16, 15, 0, 0, nullptr, 4, 9, read), JLK_OK);
  EXPECT_EQ(read[0], 0xA5);
  EXPECT_EQ(read[1], 0x01);
  EXPECT_EQ(c.model.overlays, (std::vector<std::uint32_t>{2, 2}));

  // Batch: each repetition's write and read data start on a byte boundary.
  const std::uint8_t items[3] = {0x03, 0x02, 0x01};
  std::uint8_t back[3] = {};
  ASSERT_EQ(jlk_access_dr(c.node, 8, 15, 0, 3, items, 0, 3, back, 3), JLK_OK);
  // The echo lags one scan behind, so the second read shows the first item and the third read the
  // second.
  EXPECT_EQ(back[1], 0x03);
  EXPECT_EQ(back[2], 0x02);
}

TEST(ChainClientNode, QueuedScansKeepTheOverlayOfTheirTimeAndTheCheckpoints) {
  NodeChain c(true);
  jlk_access_overlay(c.node, 1, nullptr);
  const std::uint8_t write = 0x3C;
  jlk_access_dr(c.node, 8, 15, 0, 8, &write, 0, 0, nullptr);
  // The checkpoint takes its place in the queue between the two scans and becomes visible only
  // once the queue has run up to it.
  jlk_set_checkpoint(c.node, 7);
  jlk_access_overlay(c.node, 3, nullptr);
  jlk_access_dr(c.node, 8, 15, 0, 8, &write, 0, 0, nullptr);
  std::uint32_t checkpoint = 99;
  jlk_get_checkpoint(c.node, &checkpoint);
  EXPECT_EQ(checkpoint, 0u);
  EXPECT_TRUE(c.model.overlays.empty());
  ASSERT_EQ(jlk_flush(c.node), JLK_OK);
  // Overlay 3 was selected before anything ran, yet the first scan still arrives with overlay 1.
  EXPECT_EQ(c.model.overlays, (std::vector<std::uint32_t>{1, 3}));
  jlk_get_checkpoint(c.node, &checkpoint);
  EXPECT_EQ(checkpoint, 7u);
}

TEST(ChainClientNode, RepeatEndsWhenTheBitMatchesOrTimesOutWithError2) {
  NodeChain c;
  jlk_access_overlay(c.node, 5, nullptr);
  const std::uint8_t mask = 1;
  const std::uint8_t value = 1;
  c.model.busy = 3;
  EXPECT_EQ(jlk_access_dr_repeat(c.node, 8, 15, 0, 0, nullptr, 0, 1, nullptr, &mask, &value, nullptr, nullptr, 10),
            JLK_OK);
  // Three scans see the bit at 0 and the fourth matches, well before the limit of ten.
  EXPECT_EQ(c.model.scans_seen, 4u);
  c.model.busy = 1000;
  EXPECT_EQ(jlk_access_dr_repeat(c.node, 8, 15, 0, 0, nullptr, 0, 1, nullptr, &mask, &value, nullptr, nullptr, 5),
            JLK_ERR_NOT_MET);
  // The second repeat uses up its limit of five scans on top of the four before.
  EXPECT_EQ(c.model.scans_seen, 9u);
}

TEST(ChainClientNode, NthScanFails) {
  for (bool deferred : {false, true}) {
    NodeChain c(deferred);
    // Scans count from 1, so the second of the three below fails.
    jlk_fake::fail_node_scan(c.chain, 2, JLK_ERR_CHAIN_NOT_ACCESSIBLE);
    const std::uint8_t write = 1;
    JLK_ERROR first = jlk_access_dr(c.node, 8, 15, 0, 8, &write, 0, 0, nullptr);
    JLK_ERROR second = jlk_access_dr(c.node, 8, 15, 0, 8, &write, 0, 0, nullptr);
    JLK_ERROR third = jlk_access_dr(c.node, 8, 15, 0, 8, &write, 0, 0, nullptr);
    EXPECT_EQ(first, JLK_OK);
    EXPECT_EQ(third, JLK_OK);
    if (deferred) {
      EXPECT_EQ(second, JLK_OK);
      // A queued scan reports success when it is issued; its error comes out at the flush, and the
      // third scan is still carried out.
      EXPECT_EQ(jlk_flush(c.node), JLK_ERR_CHAIN_NOT_ACCESSIBLE);
    } else {
      EXPECT_EQ(second, JLK_ERR_CHAIN_NOT_ACCESSIBLE);
    }
    EXPECT_EQ(c.model.scans_seen, 2u) << "the failed scan never reached the node";
    // The failed scan is counted among the scans but not in the bits: three scans, yet only 2
    // times 8 bits.
    EXPECT_EQ(jlk_fake::node_scan_count(c.chain), 3u);
    EXPECT_EQ(jlk_fake::node_scan_bits(c.chain), 16u) << "the bits of the scans that reached the node";
  }
}

// Short scans keep their bits inline and long ones apart: a scan's bits
// reach the model as they were written, queued or not, at every length
// around that limit.
TEST(ChainClientNode, ScansOfEveryLengthKeepTheirBitsQueuedOrNot) {
  for (bool deferred : {false, true}) {
    for (std::uint32_t length : {1u, 36u, 127u, 128u, 129u, 300u}) {
      SCOPED_TRACE(std::to_string(length) + (deferred ? " deferred" : " at once"));
      NodeChain c(deferred);
      // The write starts at bit 3 where there is room, so that bits and bytes do not line up: 36
      // bits leave 33 to write, in five bytes. A 1-bit scan starts at 0.
      const std::uint32_t offset = length > 3 ? 3 : 0, count = length - offset;
      std::vector<std::uint8_t> pattern((count + 7) / 8), back((length + 7) / 8, 0xEE);
      // Gives neighbouring bytes different values, 0xA5 and then 0x80, so that swapped or repeated
      // bytes show up.
      for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(0xA5 ^ (i * 37));
      ASSERT_EQ(jlk_access_dr(c.node, length, 15, offset, count, pattern.data(), 0, 0, nullptr), JLK_OK);
      // The echo node gives the first scan's bits back in the second.
      ASSERT_EQ(jlk_access_dr(c.node, length, 15, 0, 0, nullptr, 0, length, back.data()), JLK_OK);
      // In the deferred case back is filled only here, so it must stay alive and unread until now.
      ASSERT_EQ(jlk_flush(c.node), JLK_OK);
      for (std::uint32_t i = 0; i < length; ++i) {
        // Bits below the offset were not written and must come back as 0.
        const bool want = i >= offset && ((pattern[(i - offset) / 8] >> ((i - offset) % 8)) & 1u) != 0;
        ASSERT_EQ(((back[i / 8] >> (i % 8)) & 1u) != 0, want) << "bit " << i;
      }
      EXPECT_EQ(jlk_fake::node_scan_bits(c.chain), 2u * length);
    }
  }
}

TEST(ChainClientNode, WatchTriggersWhenTheCaptureDiffers) {
  NodeChain c;
  jlk_access_overlay(c.node, 5, nullptr);
  // Each query runs one scan. The first three capture 0, equal to the expected value under the
  // mask; the fourth captures 1 and triggers.
  c.model.busy = 3;
  const std::uint8_t zero = 0;
  const std::uint8_t mask = 1;
  ASSERT_EQ(jlk_watch_dr(c.node, 8, 15, 0, 0, nullptr, 0, 1, &zero, &mask, 100), JLK_OK);
  bool triggered = true;
  std::vector<bool> seen;
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(jlk_get_watch_triggered(c.node, &triggered), JLK_OK);
    seen.push_back(triggered);
  }
  EXPECT_EQ(seen, (std::vector<bool>{false, false, false, true, true}));
}

TEST(ChainClientNode, IdleClocksAndDelaysReachTheModel) {
  NodeChain c(true);
  jlk_run_test_idle(c.node, 3);
  jlk_delay(c.node, 100000);
  // Idle clocks and delays are queued like scans, so the model sees neither before the flush.
  EXPECT_EQ(c.model.idle_clocks, 0u);
  jlk_flush(c.node);
  EXPECT_EQ(c.model.idle_clocks, 3u);
  EXPECT_EQ(c.model.delayed, 100000u);
}

TEST(ChainClientNode, WithoutAModelScansReadScriptedCapturesOrZeros) {
  NodeChain c;
  // Detaching the model sends scans back to the scripted captures: the first reads 0x5A, the
  // second zero, and the model's own counter stays at 0.
  jlk_fake::attach_node_model(c.chain, 0, nullptr);
  jlk_fake::script_capture("jlk_access_dr", {0x5A});
  std::uint8_t read = 0;
  ASSERT_EQ(jlk_access_dr(c.node, 8, 15, 0, 0, nullptr, 0, 8, &read), JLK_OK);
  EXPECT_EQ(read, 0x5A);
  ASSERT_EQ(jlk_access_dr(c.node, 8, 15, 0, 0, nullptr, 0, 8, &read), JLK_OK);
  EXPECT_EQ(read, 0);
  EXPECT_EQ(c.model.scans_seen, 0u);
}
