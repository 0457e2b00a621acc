// The recording and scriptable back-end of the JTAG client.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chain_client_fake.h"
#include "chain_client_ps.h"
#include "core_gen.h"

namespace {

// Drives the client's functions against the scriptable back-end and checks return codes, output
// buffers and the text log. SetUp builds a fresh cable with three devices, and each test opens the
// handles it needs on that chain. Scripted results and captures wait under a function's name and
// are used up by later calls to it, one by one; once none is left, the call takes its normal
// course and captures read as zeros. The back-end's state is shared by the whole process, so it is
// reset both before and after a test.
class ChainClientFake : public ::testing::Test {
 protected:
  void SetUp() override {
    jlk_fake::reset();
    jlk_fake::CABLE cable;
    cable.persistent_id = 7;
    // The middle device has no ID code, which the device-definition test relies on: only such an
    // entry may be given a new description.
    cable.devices = {jlk_fake::device(0x020B10DD, 10, "DEV_A"), jlk_fake::device(0, 8, "NOID"),
                     jlk_fake::device(0x020F30DD, 10, "DEV_C")};
    chain = jlk_fake::add_cable(cable);
  }
  void TearDown() override { jlk_fake::reset(); }
  JLK_CHAIN* chain = nullptr;
};

TEST_F(ChainClientFake, ScriptedSessionReplaysCodesAndCapturesAndIsLogged) {
  JLK_HARDWARE hw;
  ASSERT_EQ(jlk_find_hardware(7, &hw, 0), JLK_OK);
  // No cable carries the persistent ID 0, so the search fails; the log below shows the code as 37.
  EXPECT_EQ(jlk_find_hardware(0, &hw, 0), JLK_ERR_NO_SUCH_CABLE);
  ASSERT_EQ(jlk_find_hardware(7u, &hw, 0), JLK_OK);
  EXPECT_EQ(hw.chain, chain);
  EXPECT_STREQ(hw.name, "USB-Wisp");

  // Each result is tied to a function name, not to a position in the session, so these can be
  // queued together and met at different points below.
  jlk_fake::script_result("jlk_lock_chain", JLK_ERR_CHAIN_IN_USE);
  jlk_fake::script_result("jlk_access_ir", JLK_ERR_BUSY);
  jlk_fake::script_result("jlk_flush", JLK_ERR_NOT_MET);
  // Captures are least significant byte first: these four bytes are 0x020B10DD, the ID code of the
  // first device.
  jlk_fake::script_capture("jlk_access_dr", {0xDD, 0x10, 0x0B, 0x02});

  EXPECT_EQ(jlk_lock_chain(hw.chain, 10000), JLK_ERR_CHAIN_IN_USE);
  EXPECT_EQ(jlk_fake::chain_lock_count(chain), 0u);  // a scripted failure does nothing
  // The single scripted failure was used up by the call before, so this one really takes the lock.
  ASSERT_EQ(jlk_lock_chain(hw.chain, 10000), JLK_OK);
  JLK_OPEN* h = nullptr;
  ASSERT_EQ(jlk_open_entire_device_chain(hw.chain, &h, JLK_CHAIN_JTAG, "Xandel Programmer"), JLK_OK);
  // The chain lock covers only the opening; from here on the handle holds a lock of its own.
  ASSERT_EQ(jlk_unlock_chain(hw.chain), JLK_OK);
  ASSERT_EQ(jlk_lock(h, 10000, JLK_PACK_STYLE_1), JLK_OK);

  const std::uint8_t ir[4] = {0x06, 0xFC, 0xFF, 0x0F};  // 28 bits
  EXPECT_EQ(jlk_access_ir(h, 28, ir, nullptr, 0), JLK_ERR_BUSY);
  EXPECT_EQ(jlk_access_ir(h, 28, ir, nullptr, 0), JLK_OK);
  // The 0xAA filling shows which bytes a scan writes. Reading 32 bits fills four bytes and must
  // leave the fifth alone.
  std::uint8_t tdo[5] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  const std::uint8_t zeros[5] = {0, 0, 0, 0, 0};
  ASSERT_EQ(jlk_access_dr(h, 34, 16, 0, 34, zeros, 0, 32, tdo), JLK_OK);
  EXPECT_EQ(tdo[0], 0xDD);
  EXPECT_EQ(tdo[3], 0x02);
  EXPECT_EQ(tdo[4], 0xAA);  // past the read length: untouched
  ASSERT_EQ(jlk_access_dr(h, 34, 16, 0, 34, zeros, 0, 8, tdo), JLK_OK);
  EXPECT_EQ(tdo[0], 0x00);  // nothing scripted: the chain reads zeros
  EXPECT_EQ(jlk_delay(h, 200), JLK_OK);
  EXPECT_EQ(jlk_flush(h), JLK_ERR_NOT_MET);
  EXPECT_EQ(jlk_unlock(h), JLK_OK);
  EXPECT_EQ(jlk_close_device(h), JLK_OK);
  // Zero pending entries proves that every scripted result and capture was met by a call.
  EXPECT_EQ(jlk_fake::pending_scripts(), 0u);

  // A log line ends in the numeric code only when the call did not return JLK_OK. Chains and
  // handles appear as c1 and h1, output pointers as out, a null buffer as a dash and write data as
  // hex in buffer order, rounded up to whole bytes: 28 bits print as four bytes, 34 bits as five.
  const std::vector<std::string> expected = {
      "jlk_find_hardware(7, out, 0)",
      "jlk_find_hardware(0, out, 0) = 37",
      "jlk_find_hardware(7, out, 0)",
      "jlk_lock_chain(c1, 10000) = 36",
      "jlk_lock_chain(c1, 10000)",
      "jlk_open_entire_device_chain(c1, out, 1, \"Xandel Programmer\")",
      "jlk_unlock_chain(c1)",
      "jlk_lock(h1, 10000, 1)",
      "jlk_access_ir(h1, 28, 06fcff0f, -, 0) = 35",
      "jlk_access_ir(h1, 28, 06fcff0f, -, 0)",
      "jlk_access_dr(h1, 34, 16, 0, 34, 0000000000, 0, 32, out)",
      "jlk_access_dr(h1, 34, 16, 0, 34, 0000000000, 0, 8, out)",
      "jlk_delay(h1, 200)",
      "jlk_flush(h1) = 2",
      "jlk_unlock(h1)",
      "jlk_close_device(h1)",
  };
  EXPECT_EQ(jlk_fake::log(), expected);
}

TEST_F(ChainClientFake, EveryCodeTheEngineMapsCanBeReplayed) {
  const JLK_ERROR codes[] = {2, 32, 35, 36, 43, 50, 80, 81, 82, 83, 85, 86, 87, 88, 90, 91, 1};
  // Several results under one name form a queue, replayed in the order they were scripted; the
  // extra call after the loop finds it empty and succeeds.
  for (JLK_ERROR code : codes) jlk_fake::script_result("jlk_lock_chain", code);
  for (JLK_ERROR code : codes) EXPECT_EQ(jlk_lock_chain(chain, 10000), code);
  EXPECT_EQ(jlk_lock_chain(chain, 10000), JLK_OK);
  jlk_fake::set_error_info("Signal Probe");
  EXPECT_STREQ(jlk_get_error_info(), "Signal Probe");
  // Passing null brings back a null pointer, not an empty string, so callers of the getter must be
  // ready for it.
  jlk_fake::set_error_info(nullptr);
  EXPECT_EQ(jlk_get_error_info(), nullptr);
}

TEST_F(ChainClientFake, ReadingTheDeviceChainNeedsRoomAndAScan) {
  jlk_fake::set_scanned(chain, false);
  std::uint32_t count = 0;
  EXPECT_EQ(jlk_read_device_chain(chain, &count, nullptr, false), JLK_ERR_NOT_SCANNED);
  EXPECT_EQ(jlk_scan_device_chain(chain), JLK_OK);
  // A null list with count 0 works as a size query: the call fails, but count comes back as 3.
  EXPECT_EQ(jlk_read_device_chain(chain, &count, nullptr, false), JLK_ERR_BUFFER_TOO_SHORT);
  ASSERT_EQ(count, 3u);
  std::vector<JLK_DEVICE> devices(count);
  // A list too short by one is refused as well, and count is raised to 3 again, so the next call
  // can pass it on unchanged.
  count = 2;
  EXPECT_EQ(jlk_read_device_chain(chain, &count, devices.data(), true), JLK_ERR_BUFFER_TOO_SHORT);
  EXPECT_EQ(count, 3u);
  ASSERT_EQ(jlk_read_device_chain(chain, &count, devices.data(), true), JLK_OK);
  EXPECT_EQ(devices[0].idcode, 0x020B10DDu);
  EXPECT_STREQ(devices[2].name, "DEV_C");

  JLK_DEVICE def = jlk_fake::device(0, 6, "MY_CPLD");
  EXPECT_EQ(jlk_define_device(chain, 1, &def), JLK_OK);
  // A description can be given once; even an identical second one is refused.
  EXPECT_EQ(jlk_define_device(chain, 1, &def), JLK_ERR_CHAIN_IN_USE);
  EXPECT_EQ(jlk_define_device(chain, 0, &def), JLK_ERR_BAD_ARGUMENT);  // has an ID code
  // The new instruction length 6 replaces the 8 from SetUp in the list that callers read.
  ASSERT_EQ(jlk_read_device_chain(chain, &count, devices.data(), true), JLK_OK);
  EXPECT_EQ(devices[1].ir_length, 6u);
}

TEST_F(ChainClientFake, HandlesAreCheckedAndLocksBalanced) {
  JLK_OPEN* h = nullptr;
  const JLK_CLAIM claim{0, 5};
  ASSERT_EQ(jlk_open_device(chain, 2, &h, &claim, 1, "Programmer"), JLK_OK);
  // Valid indexes are 0 to 2. A failed open sets the output handle to null even though h held an
  // open handle, which therefore stays open and is still counted below.
  EXPECT_EQ(jlk_open_device(chain, 3, &h, &claim, 1, "Programmer"), JLK_ERR_BAD_ARGUMENT);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(jlk_fake::open_handle_count(), 1u);
  JLK_OPEN* first = nullptr;
  ASSERT_EQ(jlk_open_device(chain, 0, &first, &claim, 1, "Programmer"), JLK_OK);
  // Neither the handle nor the chain was locked, and each kind of unlock reports that by itself.
  EXPECT_EQ(jlk_unlock(first), JLK_ERR_NOT_LOCKED);
  EXPECT_EQ(jlk_unlock_chain(chain), JLK_ERR_NOT_LOCKED);
  EXPECT_EQ(jlk_close_device(first), JLK_OK);
  EXPECT_EQ(jlk_close_device(first), JLK_ERR_BAD_HANDLE);  // closed twice
  // The stale pointer must be answered with an error and not be used. The log prints it as h?
  // because it no longer belongs to an open handle.
  EXPECT_EQ(jlk_access_ir(first, 5u), JLK_ERR_BAD_HANDLE);
  EXPECT_EQ(jlk_fake::log().back(), "jlk_access_ir(h?, 0x5, -, 0) = 3");
}

TEST_F(ChainClientFake, RepeatingScansStopOnTheScriptedCondition) {
  JLK_OPEN* h = nullptr;
  ASSERT_EQ(jlk_open_device(chain, 0, &h, nullptr, 0, "Quaro II flash programmer"), JLK_OK);
  const std::uint8_t one = 1;
  // Each pass of the repeat uses one capture. With mask 1 and value 1 the passes see 0, 0 and 1,
  // so it ends on the third of at most five.
  jlk_fake::script_capture("jlk_access_dr_repeat", {0});
  jlk_fake::script_capture("jlk_access_dr_repeat", {0});
  jlk_fake::script_capture("jlk_access_dr_repeat", {1});
  std::uint8_t w[2] = {0x12, 0x03};
  EXPECT_EQ(jlk_access_dr_repeat(h, 10, 15, 0, 10, w, 0, 1, nullptr, &one, &one, nullptr, nullptr, 5), JLK_OK);
  EXPECT_EQ(jlk_fake::pending_scripts(), 0u);
  // One capture for two allowed passes: the first reads the scripted 0, the second the default
  // zero, so the limit is reached without a match.
  jlk_fake::script_capture("jlk_access_dr_repeat", {0});
  EXPECT_EQ(jlk_access_dr_repeat(h, 10, 15, 0, 10, w, 0, 1, nullptr, &one, &one, nullptr, nullptr, 2),
            JLK_ERR_NOT_MET);

  // Two devices, two-bit window: done when every device shows 10b under 11b.
  JLK_OPEN* h2 = nullptr;
  ASSERT_EQ(jlk_open_device(chain, 2, &h2, nullptr, 0, "Xandel Programmer"), JLK_OK);
  JLK_OPEN* const hs[2] = {h, h2};
  const std::uint8_t d0[2] = {1, 2}, d1[2] = {3, 0};
  const std::uint8_t* data[2] = {d0, d1};
  const std::uint8_t mask[2] = {0x03, 0x00}, value[2] = {0x02, 0x00};
  // The captures are dealt out device by device within a pass. The first pass sees 2 and 0 and
  // goes on because the second device does not match; the second pass sees 2 and 2 and ends.
  for (std::uint8_t c : {2, 0, 2, 2}) jlk_fake::script_capture("jlk_access_dr_repeat_multiple", {c});
  EXPECT_EQ(jlk_access_dr_repeat_multiple(2, 15, hs, 16, 0, 16, data, 0, 2, nullptr, mask, value, nullptr, nullptr,
                                          30),
            JLK_OK);
  EXPECT_EQ(jlk_fake::pending_scripts(), 0u);

  jlk_fake::script_capture("jlk_active_serial_command_repeat", {0x01});
  jlk_fake::script_capture("jlk_active_serial_command_repeat", {0x00});
  const std::uint8_t cmd = 0x05;
  std::uint8_t status = 0xFF;
  // Mask 0x01 with value 0x00 waits for bit 0 to clear: status 0x01 fails, 0x00 matches.
  EXPECT_EQ(jlk_active_serial_command_repeat(h, 8, &cmd, 8, &status, 0x01, 0x00, 0, 0, 10), JLK_OK);
  // Now bit 0 must be set, but with nothing scripted the status reads zero, so all three tries
  // fail.
  EXPECT_EQ(jlk_active_serial_command_repeat(h, 8, &cmd, 8, &status, 0x01, 0x01, 0, 0, 3), JLK_ERR_NOT_MET);
}

TEST_F(ChainClientFake, BatchScansStepThroughByteAlignedBuffers) {
  JLK_OPEN* h = nullptr;
  ASSERT_EQ(jlk_open_device(chain, 0, &h, nullptr, 0, "Xandel Programmer"), JLK_OK);
  jlk_fake::script_capture("jlk_access_dr", {0x0F, 0x01});
  jlk_fake::script_capture("jlk_access_dr", {0xF0, 0x02});
  std::uint8_t write[4] = {1, 2, 3, 4};
  std::uint8_t read[4] = {0, 0, 0, 0};
  // Two scans of 12 bits each take two whole bytes of write data, so the second starts at
  // write[2], not at bit 12. The 10-bit reads are laid out alike, which puts the second capture in
  // read[2] and read[3]. The repetition count is logged as a last argument that single scans do
  // not show.
  ASSERT_EQ(jlk_access_dr(h, 12, 15, 0, 12, write, 0, 10, read, 2), JLK_OK);
  EXPECT_EQ(read[0], 0x0F);
  EXPECT_EQ(read[1], 0x01);
  EXPECT_EQ(read[2], 0xF0);
  EXPECT_EQ(read[3], 0x02);
  EXPECT_EQ(jlk_fake::log().back(), "jlk_access_dr(h1, 12, 15, 0, 12, 01020304, 0, 10, out, 2)");
}

TEST_F(ChainClientFake, DelaysPassTimeOnTheSuiteClockAndParametersAreKept) {
  GEN_MANUAL_CLOCK clock;
  // With the manual clock installed, the five-second delay moves the clock by exactly its own
  // length, which allows the check for equality below.
  GEN_CLOCK_SCOPE scope(&clock);
  JLK_OPEN* h = nullptr;
  ASSERT_EQ(jlk_open_entire_device_chain(chain, &h, JLK_CHAIN_JTAG, "Xandel Programmer"), JLK_OK);
  std::uint64_t before = gen_get_time_us();
  ASSERT_EQ(jlk_delay(h, 5000000), JLK_OK);
  EXPECT_EQ(gen_get_time_us() - before, 5000000u);

  std::uint32_t hz = 0;
  // The test never sets this parameter, so the value is the back-end's own default; an unknown
  // name gives an error, not a zero.
  ASSERT_EQ(jlk_get_parameter(chain, "JtagClock", &hz), JLK_OK);
  EXPECT_EQ(hz, 6000000u);
  EXPECT_EQ(jlk_get_parameter(chain, "NoSuch", &hz), JLK_ERR_NO_PARAMETER);
  ASSERT_EQ(jlk_set_parameter(chain, "Set_TCK_Frequency_KHz", 10000u), JLK_OK);
  EXPECT_EQ(jlk_fake::parameter(chain, "Set_TCK_Frequency_KHz"), 10000u);
  // A parameter can also hold a block of bytes, which is kept apart from the integer form and
  // compared byte for byte.
  const std::uint8_t adapter[3] = {'V', 0x33, 0x01};
  ASSERT_EQ(jlk_set_parameter(chain, "W", adapter, 3), JLK_OK);
  EXPECT_EQ(jlk_fake::parameter_bytes(chain, "W"), std::vector<std::uint8_t>(adapter, adapter + 3));

  jlk_fake::script_capture("jlk_get_parameter", {0x41, 0x42});
  std::uint8_t buffer[8] = {'a', 'b', 'c'};
  // The length goes in as 3 for the three characters in the buffer and comes back as 2, the size
  // of the scripted answer, which overwrites the same buffer.
  std::uint32_t length = 3;
  ASSERT_EQ(jlk_get_parameter(chain, "RRR", buffer, &length, 8), JLK_OK);
  EXPECT_EQ(length, 2u);
  EXPECT_EQ(buffer[1], 0x42);

  // SetUp names neither cable nor port, so the printed name is made up of the defaults, with the
  // port in brackets.
  char name[128];
  ASSERT_EQ(jlk_print_hardware_name(chain, name, sizeof name), JLK_OK);
  EXPECT_STREQ(name, "USB-Wisp [USB-0]");
}

// Collects progress reports. The static note fits a plain callback pointer, and self is the
// address given at registration, so the object must outlive the registration.
struct Progress {
  std::vector<std::uint32_t> values;
  static void note(void* self, std::uint32_t v) { static_cast<Progress*>(self)->values.push_back(v); }
};

TEST_F(ChainClientFake, PassiveSerialDownloadKeepsTheDataAndReportsProgress) {
  JLK_OPEN* h = nullptr;
  ASSERT_EQ(jlk_open_entire_device_chain(chain, &h, JLK_CHAIN_PASSIVE_SERIAL, "Xandel Programmer"), JLK_OK);
  Progress progress;
  ASSERT_EQ(jlk_register_progress_callback(h, &Progress::note, &progress), JLK_OK);
  // 20000 bytes are 160000 bits. Progress is reported at every 65536 bits and once more at the
  // end, which gives three values.
  std::vector<std::uint8_t> data(20000, 0x5A);
  std::uint32_t sent = 0;
  ASSERT_EQ(jlk_passive_serial_download(h, data.data(), 160000, &sent), JLK_OK);
  EXPECT_EQ(sent, 160000u);
  EXPECT_EQ(progress.values, (std::vector<std::uint32_t>{65536, 131072, 160000}));
  EXPECT_EQ(jlk_fake::last_download(chain), data);
  // With the callback removed, the 8-bit download must add no fourth value.
  ASSERT_EQ(jlk_register_progress_callback(h, nullptr, nullptr), JLK_OK);
  ASSERT_EQ(jlk_passive_serial_download(h, data.data(), 8, &sent), JLK_OK);
  EXPECT_EQ(progress.values.size(), 3u);
}

TEST_F(ChainClientFake, PassiveSerialTargetStopsAfterItsBitsWithItsCode) {
  JLK_PASSIVE_SERIAL_TARGET port;
  jlk_fake::attach_target(chain, &port);
  JLK_OPEN* h = nullptr;
  ASSERT_EQ(jlk_open_entire_device_chain(chain, &h, JLK_CHAIN_PASSIVE_SERIAL, "t"), JLK_OK);
  Progress progress;
  ASSERT_EQ(jlk_register_progress_callback(h, &Progress::note, &progress), JLK_OK);
  const std::vector<std::uint8_t> data(20000, 0xC3);
  // The limits lie inside the data, exactly at its end and at zero. Even when no bit is taken, one
  // progress report of 0 is expected.
  const struct {
    std::uint32_t limit;
    JLK_ERROR code;
    std::uint32_t sent;
    std::vector<std::uint32_t> progress;
  } cases[] = {
      {140000, JLK_ERR_NOT_MET, 140000, {65536, 131072, 140000}},
      {160000, JLK_ERR_CABLE_AMBIGUOUS, 160000, {65536, 131072, 160000}},  // all taken, still failing
      {0, JLK_ERR_NOT_MET, 0, {0}},
  };
  for (const auto& c : cases) {
    port.fail_after(c.limit, c.code);
    progress.values.clear();
    // Starting from 99 proves that the count is written on failure too, also when it is 0.
    std::uint32_t sent = 99;
    EXPECT_EQ(jlk_passive_serial_download(h, data.data(), 160000, &sent), c.code);
    EXPECT_EQ(sent, c.sent);
    EXPECT_EQ(progress.values, c.progress);
    EXPECT_EQ(port.received_bits(), c.sent);
    // The comparison works in whole bytes because the expected counts divide by eight: 140000 bits
    // are 17500 bytes. Each download replaces what the port received before.
    EXPECT_EQ(port.received(), std::vector<std::uint8_t>(data.begin(), data.begin() + c.sent / 8));
  }
  port.accept_all();
  std::uint32_t sent = 0;
  EXPECT_EQ(jlk_passive_serial_download(h, data.data(), 12, &sent), JLK_OK);
  EXPECT_EQ(sent, 12u);
  // Three failing downloads and this one make four: the port is called once per download, however
  // many progress steps are reported.
  EXPECT_EQ(port.downloads(), 4u);
  // The port is a local object that is destroyed before TearDown runs, so the client must let go
  // of it here.
  jlk_fake::attach_target(chain, nullptr);
  EXPECT_EQ(jlk_close_device(h), JLK_OK);
}

TEST_F(ChainClientFake, CableAndNodeSearch) {
  jlk_fake::CABLE second;
  second.name = "EthernetWisp";
  second.server = "lab";
  second.port = "";
  second.persistent_id = 9;
  JLK_CHAIN* other = jlk_fake::add_cable(second);
  JLK_HARDWARE hw;
  EXPECT_EQ(jlk_find_hardware("", &hw, 5000), JLK_ERR_CABLE_AMBIGUOUS);
  EXPECT_EQ(jlk_find_hardware("Nope", &hw, 5000), JLK_ERR_NO_SUCH_CABLE);
  // This cable has no port, so its name is matched together with its server; the other cable is
  // found by name and bracketed port.
  ASSERT_EQ(jlk_find_hardware("EthernetWisp on lab", &hw, 5000), JLK_OK);
  EXPECT_EQ(hw.chain, other);
  EXPECT_STREQ(hw.server, "lab");
  ASSERT_EQ(jlk_find_hardware("USB-Wisp [USB-0]", &hw, 5000), JLK_OK);
  EXPECT_EQ(hw.chain, chain);

  // The first two values are the device index and the node's instance on it; the same type appears
  // three times so that a search by type alone is not enough.
  jlk_fake::add_node(chain, {0, 0, 0x11046, 5});
  jlk_fake::add_node(chain, {2, 0, 0x11046, 5});
  jlk_fake::add_node(chain, {2, 1, 0x11046, 7});
  const JLK_CLAIM claims[4] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}};
  JLK_OPEN* node = nullptr;
  std::uint32_t count = 1;
  // An index of -1 leaves the device or instance open, so all three nodes match. The next two
  // searches tell a device without such a node from a type that is nowhere on the chain.
  EXPECT_EQ(jlk_find_node(chain, -1, -1, 0x11046, claims, 4, "Quaro II debugger", &node, &count),
            JLK_ERR_NODE_AMBIGUOUS);
  EXPECT_EQ(jlk_find_node(chain, 1, 0, 0x11046, claims, 4, "Quaro II debugger", &node, &count),
            JLK_ERR_NO_NODE_DEVICE);
  EXPECT_EQ(jlk_find_node(chain, -1, -1, 0x4386E, claims, 4, "Quaro II debugger", &node, &count), JLK_ERR_NO_NODE);
  ASSERT_EQ(jlk_find_node(chain, 2, 1, 0x11046, claims, 4, "Quaro II debugger", &node, &count), JLK_OK);
  std::uint32_t device = 0, info = 0;
  ASSERT_EQ(jlk_get_node_info(node, &device, &info), JLK_OK);
  EXPECT_EQ(device, 2u);
  // The low byte of info holds the instance and the bits from 27 up hold the node's fourth value,
  // here 1 and 7.
  EXPECT_EQ(info & 0xFFu, 1u);
  EXPECT_EQ(info >> 27, 7u);
  std::uint32_t old = 99;
  // The call hands back the overlay selected before, 0 on a new handle, and not the 3 it selects.
  ASSERT_EQ(jlk_access_overlay(node, 3, &old), JLK_OK);
  EXPECT_EQ(old, 0u);
  ASSERT_EQ(jlk_set_checkpoint(node, 41), JLK_OK);
  std::uint32_t cp = 0;
  ASSERT_EQ(jlk_get_checkpoint(node, &cp), JLK_OK);
  EXPECT_EQ(cp, 41u);
}

}  // namespace
