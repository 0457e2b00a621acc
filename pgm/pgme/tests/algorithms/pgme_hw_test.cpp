// The socket programmer: the letter commands sent for adapter
// identification, the continuity check, voltages, pins and set-ups, on the
// recording client.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chain_client_fake.h"
#include "socket_fixture.h"
#include "engine_fixture.h"
#include "fault_sweep.h"
#include "pgme_7ks_algorithm.h"
#include "pgme_cpld_algorithm.h"
#include "core_msg.h"
#include "pgm_chain_element.h"
#include "pgm_device.h"
#include "pgme_hw_algorithm.h"
#include "pgme_kfd1_algorithm.h"
#include "pgmio_adapter.h"
#include "pgmio_bitfield.h"
#include "pgmio_files.h"
#include "sim_kfd2.h"

namespace {

// The identifier that the fixtures register in the adapter catalogue and that the tests script as
// the answer to 'b'. 77 and kAdapter + 1 serve as identifiers the catalogue lacks, unless a test
// adds them.
constexpr std::uint32_t kAdapter = 122;
using namespace socket_test;

// Joins letter sequences in the order given, so that an expected log can be put together from the
// steps shared by several set-ups.
std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Runs PGME_HW_ALGORITHM against the recording client. A test queues answers with script_read(),
// calls hw, and compares letters() and the captured messages with what it expects. Answers are
// used up in the order they were queued, so the scripts must follow the order of the reads
// exactly.
class SocketHardware : public ::testing::Test {
 protected:
  void SetUp() override {
    jlk_fake::reset();
    jlk_fake::CABLE cable;
    cable.name = "Socket-Programmer";
    cable.features = JLK_FEATURE_SOCKET_PROGRAMMER;
    chain = jlk_fake::add_cable(cable);
    PGMIO_ADAPTER_MANAGER::get_instance()->clear();
    // Each pin has a channel of its own, so a letter's value shows which pin was meant. NZERO sits
    // on channel 0, which set_pin_mode() refuses, and GND has -1, which adds no bit to the
    // continuity mask.
    PGMIO_ADAPTER_MAPPING adapter(kAdapter);
    adapter.add_pin("tck", 1);
    adapter.add_pin("tdi", 2);
    adapter.add_pin("tdo", 3);
    adapter.add_pin("tms", 4);
    adapter.add_pin("NWP", 5);
    adapter.add_pin("NHOLD", 6);
    adapter.add_pin("NCS", 7);
    adapter.add_pin("NTPW", 9);
    adapter.add_pin("NZERO", 0);
    adapter.add_device(300, 7);
    adapter.add_die_type(301);
    adapter.set_p2c_list(300, {{"VCC", 20}, {"GND", -1}});
    PGMIO_ADAPTER_MANAGER::get_instance()->add_adapter(adapter);
    make_element(300, 21, 21);
  }
  void TearDown() override {
    // The depth is checked before clear(), so it shows the state the test left behind: whatever
    // entered the catalogue must have left it again.
    EXPECT_EQ(PGMIO_ADAPTER_MANAGER::get_instance()->depth(), 0u);
    PGMIO_ADAPTER_MANAGER::get_instance()->clear();
    jlk_fake::reset();
  }

  void make_element(DEV_DEVICE_ENUM dev, std::uint32_t user_family, std::uint32_t family, std::uint32_t kind = 0) {
    device = std::make_unique<PGM_DEVICE>("SOCKDEV", dev, user_family, family, PGM_JTAG_INFO(10));
    // The 7 is the same number the adapter lists beside device 300 in add_device().
    device->set_device_kind(kind, 7);
    element = std::make_unique<PGM_CHAIN_ELEMENT>(device.get());
    auto* info = new PGMIO_PCF_INFO;
    PGMIO_PCF_FILE_INFO variant;
    std::vector<std::uint16_t> table(PGMIO_PCF_FILE_INFO::kSocketTableWords);
    // Word i holds 1000 + i, so a voltage in the log names the table word it came from: volt(1005,
    // 3) is word 5 on supply 3.
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint16_t>(1000 + i);
    variant.set_socket_tables(table);
    info->add_file_info(variant);
    element->set_pcf_info(info);
    // The object is built last because it takes the new element. Building it anew also drops the
    // adapter an earlier object had read.
    hw = std::make_unique<PGME_HW_ALGORITHM>(element.get(), chain, nullptr);
  }

  // Adapter read: 'E', 'b' and, for a known adapter, 'C' with the JTAG pins.
  static std::vector<std::string> adapter_read() {
    // The value of 'C' packs the channels of tck, tdi, tdo and tms into one byte each, from the
    // top byte down: 1, 2, 3, 4.
    return {cmd('E', 255), rd('b'), cmd('C', 1u << 24 | 2u << 16 | 3u << 8 | 4u)};
  }
  // Continuity over channels 0..9 and 20 (two mask words), all passing.
  void script_continuity(std::uint32_t status, std::uint16_t word0, std::uint16_t word1) {
    // The order is that of the reads: 'c' returns the status, then one 'd' returns each mask word.
    // An adapter whose channels fit into one mask word takes a single 'd' and needs one answer
    // fewer.
    script_read(status);
    script_read(word0);
    script_read(word1);
  }
  // Mask words: the default adapter maps channels 0 to 7, 9 and 20.
  static std::vector<std::string> continuity(const char* mask = "02000000ff021000") {
    // The bytes are little-endian: 02000000 is the number of mask words, ff02 is word 0 (0x02FF,
    // channels 0 to 7 and 9) and 1000 is word 1 (0x0010, channel 20 = 16 + 4). That makes the 8
    // bytes after the slash.
    return {std::string("g=") + mask + "/8", rd('c'), rd('d'), rd('d')};
  }

  JLK_CHAIN* chain = nullptr;
  std::unique_ptr<PGM_DEVICE> device;
  std::unique_ptr<PGM_CHAIN_ELEMENT> element;
  std::unique_ptr<PGME_HW_ALGORITHM> hw;
  MSG_CAPTURE capture;
};

std::vector<std::string> texts(const MSG_CAPTURE& capture) {
  std::vector<std::string> out;
  for (const auto& e : capture.posted()) out.push_back(e.text);
  return out;
}

TEST_F(SocketHardware, ReadAdapterKnownUnknownAndWrongDevice) {
  script_read(kAdapter);
  EXPECT_TRUE(hw->read_adapter());
  EXPECT_EQ(letters(), adapter_read());
  EXPECT_EQ(hw->get_adapter_type(), kAdapter);
  EXPECT_TRUE(texts(capture).empty());

  // Unknown identifier: no 'C', the adapter type stays.
  jlk_fake::clear_log();
  // A fresh object is needed here: the first one already holds type 122, so the initial value 9
  // could not be seen to stay.
  hw = std::make_unique<PGME_HW_ALGORITHM>(element.get(), chain, nullptr);
  script_read(77);
  EXPECT_FALSE(hw->read_adapter());
  EXPECT_EQ(letters(), (std::vector<std::string>{cmd('E', 255), rd('b')}));
  EXPECT_EQ(hw->get_adapter_type(), 9u);
  EXPECT_EQ(texts(capture), (std::vector<std::string>{"Adapter not recognized"}));

  // Known adapter, device it does not take.
  make_element(999, 21, 21);
  jlk_fake::clear_log();
  script_read(kAdapter);
  EXPECT_FALSE(hw->read_adapter());
  EXPECT_EQ(letters(), (std::vector<std::string>{cmd('E', 255), rd('b')}));
  EXPECT_EQ(texts(capture).back(), "Current adapter cannot be used with device SOCKDEV");

  // Kind 18 devices are accepted by die type.
  make_element(301, 21, 21, 18);
  jlk_fake::clear_log();
  script_read(kAdapter);
  EXPECT_TRUE(hw->read_adapter());

  // A failing 'E' ends the read before the identifier.
  jlk_fake::clear_log();
  // The failed call still appears in the log, marked with its error, but 'b' must not follow it.
  jlk_fake::script_result("jlk_set_parameter", JLK_ERR_BAD_HANDLE);
  EXPECT_FALSE(hw->read_adapter());
  EXPECT_EQ(letters(), (std::vector<std::string>{cmd('E', 255) + " !3"}));
}

TEST_F(SocketHardware, ContinuityOutcomes) {
  struct CASE {
    DEV_DEVICE_ENUM dev;
    std::uint32_t status;
    std::uint16_t word0, word1;
    bool result;
    const char* message;  // null: none
  };
  // Channels 0, 2 to 9 and 20: mask words 0x03FD and 0x0010; devices 206 to
  // 208 expect word 1 reduced to bit 2 (0).  Bit 1 of word 0 answers when a
  // second device sits in the socket.
  const CASE cases[] = {
      {300, 0, 0, 0, true, nullptr},
      {300, 5, 0, 0, false, "Socket must contain device"},
      {300, 5, 0x0008, 0, false, "Device has pin continuity failure"},
      {206, 5, 0, 3, false, "Multiple devices in adapter"},
      {206, 0, 0x0002, 1, false, "Multiple devices in adapter"},
      {206, 5, 0x03FD, 1, true, nullptr},    // seated: the masked words match
      {206, 0, 0x01FD, 2, false, "Device has pin continuity failure"},
      {206, 5, 0, 0, false, "Socket must contain device"},
      {516, 5, 0x03FD, 0x0100, true, nullptr},
      {516, 0, 0x01FD, 0x0200, false, "Device has pin continuity failure"},
      {516, 0, 0x0000, 0x0300, true, nullptr},  // both bits: the status decides
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dev << " status " << c.status << " words " << c.word0 << "," << c.word1);
    PGMIO_ADAPTER_MAPPING adapter(kAdapter + 1);
    // Channel 1 is left without a pin, so bit 1 of word 0 is not part of the mask and can stand
    // for a second device.
    for (int ch = 0; ch < 10; ++ch)
      if (ch != 1) adapter.add_pin("P" + std::to_string(ch), ch);
    adapter.add_device(c.dev, 7);
    // The status-out list feeds the mask as the pins do: channel 20 gives 0x0010 in word 1.
    adapter.set_sco_list(c.dev, {{"SCO", 20}});
    PGMIO_ADAPTER_MANAGER::get_instance()->add_adapter(adapter);
    make_element(c.dev, 35, 35);
    script_read(kAdapter + 1);
    ASSERT_TRUE(hw->read_adapter());
    // The capture starts after read_adapter(), so it holds the messages of the continuity check
    // alone.
    MSG_CAPTURE local;
    jlk_fake::clear_log();
    script_continuity(c.status, c.word0, c.word1);
    EXPECT_EQ(hw->check_continuity(), c.result);
    EXPECT_EQ(letters(), continuity("02000000fd031000"));
    EXPECT_EQ(texts(local), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    // The next case registers the same identifier with another device, so this entry has to go
    // first.
    PGMIO_ADAPTER_MANAGER::get_instance()->clear();
  }
}

TEST_F(SocketHardware, ContinuityWithoutChannelsAndReadErrors) {
  PGMIO_ADAPTER_MANAGER::get_instance()->clear();
  PGMIO_ADAPTER_MAPPING bare(5);
  // With its single pin on channel 0 this adapter gives the check nothing to ask:
  // check_continuity() returns false without sending a letter or posting a message.
  bare.add_pin("tck", 0);
  bare.add_device(300, 7);
  PGMIO_ADAPTER_MANAGER::get_instance()->add_adapter(bare);
  script_read(5);
  ASSERT_TRUE(hw->read_adapter());
  jlk_fake::clear_log();
  EXPECT_FALSE(hw->check_continuity());
  EXPECT_TRUE(letters().empty());
  EXPECT_TRUE(texts(capture).empty());

  // A failing 'd' read fails silently.
  PGMIO_ADAPTER_MANAGER::get_instance()->clear();
  // SetUp() is called by hand to bring back the default adapter, a new cable and a new hw; the
  // chain pointer used before it is replaced as well.
  SetUp();
  script_read(kAdapter);
  ASSERT_TRUE(hw->read_adapter());
  jlk_fake::clear_log();
  jlk_fake::script_result("jlk_get_parameter", JLK_OK);  // the 'c' read
  // Scripted results are taken one per call, so the first lets 'c' through and this one meets the
  // first 'd'. A client error is no verdict on the socket, and so no message about the device is
  // expected.
  jlk_fake::script_result("jlk_get_parameter", JLK_ERR_NOT_MET);
  MSG_CAPTURE local;
  EXPECT_FALSE(hw->check_continuity());
  EXPECT_TRUE(texts(local).empty());
}

TEST_F(SocketHardware, VoltagesAndPins) {
  script_read(kAdapter);
  ASSERT_TRUE(hw->read_adapter());
  jlk_fake::clear_log();
  // The pair is operation and mode. Supply 3 is set first and given time to settle by a 'y' before
  // supplies 0, 1 and 2 follow, with another 'y' at the end. Operation 0 has a voltage for supply
  // 3 only and sets the others to 0; operation 1 uses words 5 to 8.
  EXPECT_TRUE(hw->set_operation_voltages({0, 0}));
  EXPECT_TRUE(hw->set_operation_voltages({1, 1}));
  EXPECT_TRUE(hw->set_operation_voltages({2, 16}));  // words 9 to 12, supply 2 gets word 9
  EXPECT_EQ(hw->set_pin_level("MISSING", 1), JLK_OK);
  EXPECT_EQ(hw->set_pin_level("NWP", 7), JLK_OK);  // any level but 1 is 0
  // A pin on channel 0 is an error (126), whereas a name the adapter does not have counts as done.
  // Neither sends a letter, which is why the expected log goes from NWP straight to NCS.
  EXPECT_EQ(hw->set_pin_mode("NZERO", 1), 126);
  EXPECT_EQ(hw->set_pin_mode("MISSING", 1), JLK_OK);
  EXPECT_EQ(hw->set_pin_mode("NCS", 1), JLK_OK);
  EXPECT_EQ(hw->set_adapter_io_voltage(), JLK_OK);
  EXPECT_EQ(letters(), (std::vector<std::string>{
                           volt(1002, 3), cmd('y', 1000), volt(0, 0), volt(0, 1), volt(0, 2), cmd('y', 1000),
                           volt(1005, 3), cmd('y', 1000), volt(1007, 0), volt(1008, 1), volt(1006, 2), cmd('y', 1000),
                           volt(1009, 3), cmd('y', 1000), volt(1011, 0), volt(1012, 1), volt(1009, 2), cmd('y', 1000),
                           cmd('j', 5 << 8), cmd('i', 7 << 8 | 1), volt(3300, 2), cmd('y', 1000), cmd('t', 0x380)}));

  // An error stops the supply sequence.
  jlk_fake::clear_log();
  jlk_fake::script_result("jlk_set_parameter", JLK_OK);
  // The second call is the 'y' after supply 3. The sequence ends there with the client's error, so
  // the log holds two letters and supplies 0 to 2 are not touched.
  jlk_fake::script_result("jlk_set_parameter", JLK_ERR_NOT_MET);
  EXPECT_EQ(hw->set_voltages(1, 2, 3, 4), JLK_ERR_NOT_MET);
  EXPECT_EQ(letters().size(), 2u);
}

TEST_F(SocketHardware, MissingSocketTableFailsWithProcessingError) {
  // This programming data has no variant and therefore no table to take voltages from. The call
  // must fail before any letter is sent, with exactly one message, recognised by its number.
  element->set_pcf_info(new PGMIO_PCF_INFO);
  hw = std::make_unique<PGME_HW_ALGORITHM>(element.get(), chain, nullptr);
  EXPECT_FALSE(hw->set_operation_voltages({0, 0}));
  EXPECT_TRUE(letters().empty());
  ASSERT_EQ(capture.posted().size(), 1u);
  EXPECT_EQ(capture.posted()[0].id, 209004);
}

// One kind of set-up. after_continuity lists only the letters that follow the common start:
// adapter read, 'z' with table word 2, and the continuity check.
struct SETUP_CASE {
  const char* name;
  std::uint32_t user_family;
  std::uint32_t family;
  std::vector<std::string> after_continuity;
};

TEST_F(SocketHardware, SetupOfEachKind) {
  // The supplies of operations 0 and 1 from table words 2 and 5 to 8. In the CPLD set-ups the
  // power-on letters come between the two, so the order of the parts in concat() matters as much
  // as their content.
  const std::vector<std::string> op0 = {volt(1002, 3), cmd('y', 1000), volt(0, 0), volt(0, 1), volt(0, 2),
                                        cmd('y', 1000)};
  const std::vector<std::string> op1 = {volt(1005, 3), cmd('y', 1000), volt(1007, 0), volt(1008, 1),
                                        volt(1006, 2), cmd('y', 1000)};
  const std::vector<std::string> power_on = {
      cmd('t', 0x4FF), cmd('x', 1),       cmd('y', 10000),   cmd('w', 0x305FA), cmd('w', 0x400FF),
      cmd('w', 0x504FB), cmd('v', 0x30DF2), cmd('v', 0x400FF), cmd('v', 0x504FB), cmd('y', 200000),
      cmd('w', 0x30001), cmd('y', 1000),    cmd('w', 0x30100), cmd('y', 200000)};
  const std::vector<std::string> start = {cmd('w', 0x30400), cmd('w', 0x40000), cmd('w', 0x50400), cmd('v', 0x30DF2),
                                          cmd('v', 0x400FF), cmd('v', 0x507F8), cmd('y', 1000),    cmd('w', 0x30500),
                                          cmd('y', 1000),    cmd('t', 0x201),   cmd('t', 0x302),   cmd('y', 1000)};
  // For family 20 the start sends 'x' and the 'w' values 0x305FA, 0x400FF and 0x504FB once more
  // after the supplies of operation 1, and it ends with a single 't' of 0x301 where the other
  // start sends two.
  const std::vector<std::string> start20 = {cmd('x', 1),       cmd('y', 10000),   cmd('w', 0x305FA), cmd('w', 0x400FF),
                                            cmd('w', 0x504FB), cmd('v', 0x30DF2), cmd('v', 0x400FF), cmd('v', 0x507F8),
                                            cmd('t', 0x301),   cmd('y', 1000)};
  const std::vector<std::string> io = {volt(3300, 2), cmd('y', 1000), cmd('t', 0x380)};
  // Pin letters carry the channel in the second byte: 5 << 8 | 1 drives NWP, 6 NHOLD, 7 NCS and 9
  // NTPW. The empty list of "7ks" means that its set-up ends with the continuity check.
  const SETUP_CASE cases[] = {
      {"serial", 10, 10,
       concat({op0,
               {cmd('t', 0x4FF), cmd('x', 1), cmd('y', 100000), cmd('A', 255), cmd('j', 5 << 8 | 1), cmd('i', 5 << 8),
                cmd('j', 6 << 8 | 1), cmd('i', 6 << 8), cmd('j', 7 << 8 | 1), cmd('i', 7 << 8 | 1), cmd('y', 10000)}})},
      {"cpld", 21, 21, concat({op0, power_on, op1, start})},
      {"cpld family 20", 20, 20, concat({op0, power_on, op1, start20})},
      {"7kae", 36, 36,
       concat({op0, {cmd('t', 0x4FF)}, io, {cmd('x', 1), cmd('y', 10000), cmd('D', 255), cmd('y', 150000)}, op1, io,
               {cmd('x', 1), cmd('y', 10000), cmd('j', 9 << 8 | 1), cmd('y', 10000), cmd('t', 0x301), cmd('y', 1000)}})},
      {"7ks", 35, 35, {}},
      {"galdrim", 54, 54,
       concat({op0,
               {cmd('t', 0x4FF), cmd('x', 1), cmd('y', 100000), cmd('y', 10000), cmd('A', 255), cmd('y', 10000)}})},
  };
  for (const SETUP_CASE& c : cases) {
    SCOPED_TRACE(c.name);
    make_element(300, c.user_family, c.family);
    jlk_fake::clear_log();
    script_read(kAdapter);
    // Status 0 passes for device 300, so every kind gets through to its own letters. The count of
    // pending scripts below then proves that no read was left out.
    script_continuity(0, 0, 0);
    bool known = false;
    EXPECT_TRUE(pgme_hw_setup_for_family(c.user_family, element.get(), chain, nullptr, &known));
    EXPECT_TRUE(known);
    EXPECT_EQ(letters(), concat({adapter_read(), {cmd('z', 1002)}, continuity(), c.after_continuity}));
    EXPECT_EQ(jlk_fake::pending_scripts(), 0u);
  }
  // The flag starts as true here, and as false in the loop, so that in both places the function
  // has to write it itself.
  bool known = true;
  EXPECT_FALSE(pgme_hw_setup_for_family(99, element.get(), chain, nullptr, &known));
  EXPECT_FALSE(known);
}

TEST_F(SocketHardware, SetupStopsAtFailedContinuity) {
  make_element(300, 21, 21);
  script_read(kAdapter);
  // A status other than 0 with empty words means no device. The log has to end with the last 'd':
  // no voltage may reach a socket that failed the check.
  script_continuity(1, 0, 0);
  bool known = false;
  EXPECT_FALSE(pgme_hw_setup_for_family(21, element.get(), chain, nullptr, &known));
  EXPECT_EQ(letters(), concat({adapter_read(), {cmd('z', 1002)}, continuity()}));
  EXPECT_EQ(texts(capture), (std::vector<std::string>{"Socket must contain device"}));
}

TEST_F(SocketHardware, StaplSetupIdentifiesAndPowersTheDevice) {
  make_element(300, 21, 21);
  script_read(kAdapter);
  script_continuity(0, 0, 0);
  EXPECT_TRUE(hw->run_adapter());
  const std::vector<std::string> seq = letters();
  ASSERT_GE(seq.size(), 7u);
  // run_adapter() begins with 'b', without the 'E' that read_adapter() sends first. The six
  // letters compared are 'b', 'C', the mask, 'c' and two 'd'; the seventh demanded above shows
  // that more follows.
  EXPECT_EQ(std::vector<std::string>(seq.begin(), seq.begin() + 6),
            concat({{rd('b'), cmd('C', 1u << 24 | 2u << 16 | 3u << 8 | 4u)}, continuity()}));
  EXPECT_EQ(jlk_fake::chain_lock_count(chain), 0u);

  // A failed check on a CPLD also names the orientation.
  jlk_fake::clear_log();
  script_read(kAdapter);
  // The set bit in word 0 turns the answer from an empty socket into a pin failure, and the
  // orientation message comes on top of that one. The lock is given back on this path too.
  script_continuity(1, 0x0001, 0);
  MSG_CAPTURE local;
  EXPECT_FALSE(hw->run_adapter());
  EXPECT_EQ(texts(local), (std::vector<std::string>{"Device has pin continuity failure",
                                                    "Orientation of device in socket is backwards"}));
  EXPECT_EQ(jlk_fake::chain_lock_count(chain), 0u);
}

// The hardware request of the algorithms on a socket-programmer cable.
class SocketRequest : public SimulatedChain {
 protected:
  void build_socket(std::uint32_t user_family, std::uint32_t variants) {
    jlk_fake::reset();
    if (seated)
      sim.add(seated);
    else
      sim.add("SOCKDEV", 10, 0x020A50DD);
    PGM_JTAG_INFO info(10);
    // This is the ID code that the default simulated device answers with, so a check of the chain
    // against the element succeeds.
    info.add_idcode(0x020A50DD);
    devices.push_back(std::make_unique<PGM_DEVICE>("SOCKDEV", 300, user_family, user_family, info));
    devices.back()->set_device_kind(0, 7);
    elements.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(devices.back().get()));
    elements.back()->set_operation_mask(PGM_OP_PROGRAM);
    auto* pcf = new PGMIO_PCF_INFO;
    for (std::uint32_t v = 0; v < variants; ++v) {
      PGMIO_PCF_FILE_INFO variant;
      // All words of a table are 100 + v, so any value taken from it tells the variant: 'z=101'
      // means variant 1.
      variant.set_socket_tables(std::vector<std::uint16_t>(PGMIO_PCF_FILE_INFO::kSocketTableWords, 100 + v));
      pcf->add_file_info(variant);
    }
    elements.back()->set_pcf_info(pcf);
    chain.push_back(elements.back().get());
    jchain = add_socket_programmer(&sim);
    engine = std::make_unique<PGME_PROGRAMMER>();
    ASSERT_TRUE(engine->set_hardware(1));
    PGMIO_ADAPTER_MANAGER::get_instance()->clear();
    PGMIO_ADAPTER_MAPPING adapter(kAdapter);
    // The highest channel is 4, so one mask word is enough and the continuity check makes one 'd'
    // read instead of two.
    adapter.add_pin("tck", 1);
    adapter.add_pin("tms", 4);
    adapter.add_device(300, 7);
    PGMIO_ADAPTER_MANAGER::get_instance()->add_adapter(adapter);
    sink = std::make_unique<PGME_JTAG_CHAIN>(chain);
    alg = std::make_unique<PGME_CPLD_ALGORITHM>(engine.get(), sink.get(), jchain);
    // Cleared last, so that a test's log starts with its own calls and not with those of the
    // set-up.
    jlk_fake::clear_log();
  }
  void TearDown() override {
    // alg was built on sink and on the engine, so it goes first; the base class takes down the
    // rest afterwards.
    alg.reset();
    sink.reset();
    PGMIO_ADAPTER_MANAGER::get_instance()->clear();
    SimulatedChain::TearDown();
  }
  // The 'z' values sent, which name the variant whose table was used.
  static std::vector<std::string> z_values() {
    std::vector<std::string> out;
    for (const std::string& l : letters())
      if (l[0] == 'z') out.push_back(l);
    return out;
  }
  static bool chain_read() {
    // Looks for the client call by name in the full log, because letters() covers the parameter
    // traffic and not this call.
    for (const std::string& line : jlk_fake::log())
      if (line.find("jlk_read_device_chain") != std::string::npos) return true;
    return false;
  }
  std::unique_ptr<PGME_JTAG_CHAIN> sink;
  std::unique_ptr<PGME_CPLD_ALGORITHM> alg;
  // The device the chain answers with (null: one that is not programmed
  // over JTAG).
  std::shared_ptr<JTAG_SIM_DEVICE> seated;
};

TEST_F(SocketRequest, VariantsAreTriedFromTheLastAndTheChainIsVerified) {
  build_socket(21, 3);
  elements[0]->get_pcf_info()->set_selected_index(0);
  // Each variant starts with an adapter read of its own. The unknown identifier ends variant 2
  // before 'z', which is why three attempts leave two 'z' values, 101 and then 100.
  script_read(77);  // variant 2: unknown adapter
  script_read(kAdapter);  // variant 1: empty socket
  script_read(1);
  script_read(0);
  script_read(kAdapter);  // variant 0: ready
  script_read(0);
  script_read(0);
  MSG_CAPTURE capture;
  EXPECT_TRUE(alg->request_hardware());
  EXPECT_EQ(z_values(), (std::vector<std::string>{"z=101", "z=100"}));
  EXPECT_EQ(texts(capture), (std::vector<std::string>{"Adapter not recognized", "Socket must contain device"}));
  EXPECT_TRUE(chain_read());
  EXPECT_EQ(elements[0]->get_pcf_info()->get_selected_index(), 0u);
  // A successful request keeps the chain locked for the steps to come; release_hardware() is the
  // caller's duty.
  EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 1u);
  alg->release_hardware();
}

TEST_F(SocketRequest, SocketOnlyFamiliesUseTheirFixedVariantWithoutChainCheck) {
  for (std::uint32_t family : {35u, 38u}) {
    SCOPED_TRACE(family);
    build_socket(family, 2);
    // Variant 1 is selected so that the families can be told apart: 35 keeps it and sends z=101,
    // while 38 goes back to variant 0 and sends z=100.
    elements[0]->get_pcf_info()->set_selected_index(1);
    script_read(kAdapter);
    script_read(0);
    script_read(0);
    EXPECT_TRUE(alg->request_hardware());
    EXPECT_EQ(z_values(), (std::vector<std::string>{family == 35 ? "z=101" : "z=100"}));
    EXPECT_FALSE(chain_read());
    // A 38 forgets the variant selected on entry.
    EXPECT_EQ(elements[0]->get_pcf_info()->get_selected_index(), family == 35 ? 1u : 0u);
    alg->release_hardware();
    // build_socket() appends to elements, devices and chain, so the second pass would find the
    // first pass's element at index 0 if they were not emptied. The algorithm goes before what it
    // points to, and the elements go before their devices.
    alg.reset();
    sink.reset();
    elements.clear();
    devices.clear();
    chain.clear();
    engine.reset();
  }
}

TEST_F(SocketRequest, NoVariantsOrNoReadySocketLeavesTheChainUnlocked) {
  // Without variants there is nothing to try, so the request fails before the first letter and
  // must not leave a lock behind.
  build_socket(21, 0);
  EXPECT_FALSE(alg->request_hardware());
  EXPECT_TRUE(letters().empty());
  EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
}

// A STAPL file played in the socket sets up the adapter first; without
// socket data, or over JTAG, the player runs alone.
TEST_F(SocketRequest, StaplRunInTheSocketSetsUpTheAdapterFirst) {
  // The player refuses the empty program once it runs.
  const std::vector<std::string> played = {
      "START", "Programming status: Current hardware doesn't support security key programming",
      "Programming error: File I/O error", "END"};
  struct CASE {
    const char* what;
    PGM_PROGRAMMING_MODE mode;
    bool socket_data;
    std::vector<std::string> letters;
    std::vector<std::string> texts;
  };
  const CASE cases[] = {
      {"in socket", PGM_MODE_IN_SOCKET, true, {"b?"}, {"START", "Adapter not recognized", "END"}},
      {"no socket data", PGM_MODE_IN_SOCKET, false, {}, played},
      {"over JTAG", PGM_MODE_JTAG, true, {}, played},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    // build_socket() adds a device to the simulated chain, so each case begins with an empty one.
    sim = JTAG_SIM_CHAIN();
    build_socket(21, 1);
    if (!c.socket_data) elements.back()->set_pcf_info(nullptr);
    chain[0]->set_path("socket.jbc");
    chain[0]->set_bitfield(new PGMIO_BITFIELD("socket"));
    // An empty program is enough: the player's refusal shows that it was started, and its absence
    // in the first case shows that the failed adapter read stopped the run earlier.
    chain[0]->get_bitfield()->set_jam({}, 4);
    // The answers are taken in order, and the clock frequency is read before 'b'; without this
    // entry the identifier would go to the wrong read.
    script_read(1000000);       // clock frequency
    script_read(kAdapter + 1);  // an adapter the catalogue does not know
    MSG_CAPTURE capture;
    EXPECT_FALSE(engine->engage(c.mode, &chain));
    std::vector<std::string> sent;
    // Keeps names of a single letter, followed by '=' or '?', and drops parameters with longer
    // names such as the clock frequency. The length test comes first so that l[1] is not read from
    // a shorter string.
    for (const std::string& l : letters())
      if (l.size() < 2 || l[1] == '=' || l[1] == '?') sent.push_back(l);
    EXPECT_EQ(sent, c.letters);
    EXPECT_EQ(texts(capture), c.texts);
    EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
    EXPECT_EQ(PGMIO_ADAPTER_MANAGER::get_instance()->depth(), 0u);
    alg.reset();
    sink.reset();
    engine.reset();
    chain.clear();
    elements.clear();
    devices.clear();
  }
}

// The 7000S command queue: batches and the status-out reads.
class CommandQueue : public SocketRequest {
 protected:
  void SetUp() override {
    // The adapter of build_socket() has no status-out pins, so it is replaced by one that has
    // them. read_adapter() must then run before the tests queue anything, because the status
    // records are made from the adapter's pin list.
    build_socket(35, 1);
    PGMIO_ADAPTER_MANAGER::get_instance()->clear();
    PGMIO_ADAPTER_MAPPING adapter(kAdapter);
    adapter.add_pin("tck", 1);
    adapter.add_device(300, 7);
    adapter.set_sco_list(300, sco_list());
    PGMIO_ADAPTER_MANAGER::get_instance()->add_adapter(adapter);
    ks = std::make_unique<PGME_7KS_ALGORITHM>(engine.get(), sink.get(), jchain);
    script_read(kAdapter);
    ASSERT_TRUE(ks->get_hardware()->read_adapter());
    jlk_fake::clear_log();
  }
  void TearDown() override {
    // ks points to the engine and to sink, which the base class destroys.
    ks.reset();
    SocketRequest::TearDown();
  }
  // Ports 4, 5 and 11, bits 0, 2 and 4.
  virtual PGMIO_PIN_LIST sco_list() const { return {{"SCO0", 8}, {"SCO1", 18}, {"SCO2", 44}}; }
  // Letter strings and data of the batch calls.
  static std::vector<std::string> batches() {
    std::vector<std::string> out;
    for (const std::string& line : jlk_fake::log()) {
      // The quoted name starts at index 23, right after this prefix. A closing quote at 24 or
      // before means a name of one letter, which is an ordinary read; batch names are longer, for
      // they end in 'M' after the record letters.
      if (line.rfind("jlk_get_parameter(c1, \"", 0) != 0) continue;
      const std::size_t close = line.find('"', 23);
      if (close <= 24) continue;
      // Joins the name to the arguments between the closing quote and the last parenthesis, which
      // gives strings such as "jM, 01090000, 4, 4".
      out.push_back(line.substr(23, close - 23) + line.substr(close + 1, line.rfind(')') - close - 1));
    }
    return out;
  }
  // Status answer of read k: pin j is high when bit j of k % 8 is set; the
  // other bits of each byte are set the other way, so only the masks decide.
  static std::vector<std::uint8_t> answers(std::uint32_t reads) {
    // One mask for each pin of sco_list(), in the same order. Read 5 (binary 101) thus answers
    // 0x01, 0xFB, 0x10: pins 0 and 2 high, pin 1 low with all its other bits set.
    const std::uint8_t masks[3] = {0x01, 0x04, 0x10};
    std::vector<std::uint8_t> out;
    for (std::uint32_t k = 0; k < reads; ++k)
      for (int j = 0; j < 3; ++j)
        out.push_back(((k % 8) >> j & 1u) != 0 ? masks[j] : static_cast<std::uint8_t>(~masks[j]));
    return out;
  }
  std::unique_ptr<PGME_7KS_ALGORITHM> ks;
};

TEST_F(CommandQueue, RecordsAreSentInBatchesOf120) {
  for (int i = 0; i < 120; ++i) ks->queue_delay(10);
  ks->queue_pin_level(9, 1);
  EXPECT_EQ(ks->queued_commands(), 121u);
  // Queuing sends nothing; the client is first called by the flush.
  EXPECT_TRUE(jlk_fake::log().empty());
  EXPECT_TRUE(ks->flush_commands(nullptr, 0));
  const std::vector<std::string> sent = batches();
  ASSERT_EQ(sent.size(), 2u);
  // Each delay takes 4 bytes, so 120 of them make 480. The pin record is number 121 and opens a
  // second batch, where 01090000 is 9 << 8 | 1 in little-endian order.
  EXPECT_EQ(sent[0].substr(0, 123), std::string(120, 'y') + "M, ");
  EXPECT_EQ(sent[0].substr(sent[0].size() - 10), ", 480, 480");
  EXPECT_EQ(sent[1], "jM, 01090000, 4, 4");
  EXPECT_EQ(ks->queued_commands(), 0u);
}

// Status reads of 200 pins take 201 bytes each: fourteen fit below the
// 3000-byte limit, the fifteenth opens the next batch.
class WideStatusQueue : public CommandQueue {
 protected:
  PGMIO_PIN_LIST sco_list() const override {
    PGMIO_PIN_LIST pins;
    // The names differ while the channels repeat after 40, so the list gets its length without
    // needing 200 channels.
    for (int i = 0; i < 200; ++i) pins.push_back({"SCO" + std::to_string(i), i % 40});
    return pins;
  }
};

TEST_F(WideStatusQueue, BatchesEndBelowTheByteLimit) {
  for (int i = 0; i < 20; ++i) ks->queue_read_sco();
  // One answer per batch, with one byte for each pin of each read. The sizes have to match the
  // split into 14 and 6 reads.
  jlk_fake::script_capture("jlk_get_parameter", std::vector<std::uint8_t>(14 * 200, 0xFF));
  jlk_fake::script_capture("jlk_get_parameter", std::vector<std::uint8_t>(6 * 200, 0x00));
  std::vector<std::uint32_t> words(20, 7);
  EXPECT_TRUE(ks->flush_commands(words.data(), 20));
  const std::vector<std::string> sent = batches();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].substr(0, 15), std::string(14, 'a') + "M");
  // 14 records of 1 + 200 bytes make 2814; a fifteenth would bring the batch to 3015. The
  // remaining six make 1206.
  EXPECT_EQ(sent[0].substr(sent[0].size() - 12), ", 2814, 2814");
  EXPECT_EQ(sent[1].substr(0, 7), std::string(6, 'a') + "M");
  EXPECT_EQ(sent[1].substr(sent[1].size() - 12), ", 1206, 1206");
  // Reads 0..13 answered high on every pin, 14..19 low; read k lands at 19 - k.
  for (std::uint32_t k = 0; k < 20; ++k) EXPECT_EQ(words[19 - k], k < 14 ? 0xFFFFFFFFu : 0u) << "read " << k;
}

TEST_F(CommandQueue, QueuedRecordLayouts) {
  // The bytes are little-endian and the last argument comes first: pulses (3, 5) become 05 03, and
  // port bits (4, 0xF0, 0x0F) become 0f f0 04. 'k' and 'l' take 8 bytes, port and then value, and
  // 0x1FF goes out as ff. The status record is a count and its ports, 03 04 05 0b. Together this
  // is 4 + 4 + 4 + 8 + 8 + 4 = 32 bytes.
  ks->queue_clock_pulses(3, 5);
  ks->queue_pin_mode(2, 1);
  ks->queue_port_bits(4, 0xF0, 0x0F);
  ks->queue_port_command_k(5, 0x1FF);
  ks->queue_port_command_l(6, 0x81);
  ks->queue_read_sco();
  std::uint32_t word = 0xFFFFFFFF;
  EXPECT_TRUE(ks->flush_commands(&word, 1));
  EXPECT_EQ(batches(), (std::vector<std::string>{"LiNklaM, 05030000010200000ff004000500000"
                                                 "0ff0000000600000081000000030405" "0b, 32, 32"}));
}

TEST_F(CommandQueue, StatusReadsArePlacedForSixteenAndEightyReads) {
  for (std::uint32_t count : {16u, 80u}) {
    SCOPED_TRACE(count);
    for (std::uint32_t k = 0; k < count; ++k) ks->queue_read_sco();
    // Even 80 reads fit into one batch, with 80 records and 320 bytes, so one scripted answer
    // serves the whole flush.
    jlk_fake::script_capture("jlk_get_parameter", answers(count));
    std::vector<std::uint32_t> words(count, 99);
    EXPECT_TRUE(ks->flush_commands(words.data(), count));
    for (std::uint32_t k = 0; k < count; ++k) {
      // Sixteen reads are stored in reverse. Eighty are five groups of sixteen, interleaved: read
      // 17 is the second of group 1 and lands at (15 - 1) * 5 + 1 = 71. The fill value 99 cannot
      // be an answer, since those run from 0 to 7.
      const std::uint32_t index = count == 16 ? 15 - k : (15 - k % 16) * 5 + k / 16;
      EXPECT_EQ(words[index], k % 8) << "read " << k;
    }
    EXPECT_EQ(ks->queued_commands(), 0u);
  }
}

TEST_F(CommandQueue, ClientErrorEndsTheFlushWithTheQueueEmpty) {
  // 130 records need two batches. The first one fails, so the second must not be sent, and its
  // records are dropped rather than kept for the next flush.
  for (int i = 0; i < 130; ++i) ks->queue_read_sco();
  jlk_fake::script_result("jlk_get_parameter", JLK_ERR_NOT_MET);
  std::vector<std::uint32_t> words(130, 0);
  MSG_CAPTURE capture;
  EXPECT_FALSE(ks->flush_commands(words.data(), 130));
  EXPECT_EQ(batches().size(), 1u);
  EXPECT_FALSE(capture.posted().empty());
  EXPECT_EQ(ks->queued_commands(), 0u);
}

TEST_F(CommandQueue, ShortStatusAnswerFailsWithoutStoring) {
  ks->queue_read_sco();
  ks->queue_read_sco();
  // Two reads of three pins need 6 bytes and 3 arrive. The flush fails with one message and
  // empties the queue.
  jlk_fake::script_capture("jlk_get_parameter", {0x01, 0x04, 0x10});
  std::uint32_t words[2] = {7, 7};
  MSG_CAPTURE capture;
  EXPECT_FALSE(ks->flush_commands(words, 2));
  EXPECT_EQ(words[0], 7u);
  EXPECT_EQ(capture.posted().size(), 1u);
  EXPECT_EQ(ks->queued_commands(), 0u);
}

}  // namespace

// KFD1 in the socket: the silicon-ID candidates choose the table, erase is
// refused, and programming fails at the range whose result is bad.
namespace {

class Kfd1Socket : public SocketRequest {
 protected:
  void SetUp() override {
    build_socket(20, 1);
    PGMIO_PCF_INFO* info = elements.back()->get_pcf_info();
    PGMIO_PCF_FILE_INFO* variant = info->get_file_info(0);
    // One variant carries two tables back to back, one for each silicon-ID candidate. Words 69 and
    // 71 are set in the second alone, so 69 and 0x47 in the log prove which table was used.
    std::vector<std::uint16_t> tables(2 * PGMIO_PCF_FILE_INFO::kSocketTableWords, 0);
    tables[PGMIO_PCF_FILE_INFO::kSocketTableWords + 69] = 0x45;
    tables[PGMIO_PCF_FILE_INFO::kSocketTableWords + 71] = 0x47;
    variant->set_socket_tables(tables);
    PGMIO_SOCKET_VARIANT layout;
    layout.siid_word_count = 1;
    layout.siid_candidate_count = 2;
    layout.blocks.push_back({0, 0, 1, 1, 0, 16});
    // With one word per candidate, 0x11 belongs to candidate 0 and 0x22 to candidate 1.
    layout.expected_siid = {0x11, 0x22};
    variant->set_socket_variant(layout);
    PGMIO_HW_BLOCK_TABLE blocks;
    blocks.siid_reads.push_back({3, 5, 1, {}, {0xFF}});
    PGMIO_HW_DATA_RANGE with_data;
    with_data.word_count = 2;
    with_data.expected = {1, 2};
    with_data.read_back = {0, 0};
    with_data.verify_mask = with_data.blank_mask = {0xFFFF, 0xFFFF};
    PGMIO_HW_DATA_RANGE without = with_data;
    // This range keeps its masks and read-back but has no expected data, so it contributes no data
    // words of its own to programming.
    without.expected.clear();
    blocks.data_ranges = {with_data, without};
    info->add_block_table(blocks);
    kfd1 = std::make_unique<PGME_KFD1_ALGORITHM>(engine.get(), sink.get(), jchain);
  }
  void TearDown() override {
    kfd1.reset();
    SocketRequest::TearDown();
  }
  // Letters of the KFD1 commands only.
  static std::vector<std::string> kfd1_letters() {
    // Leaves out the letters of the set-up, which other tests cover, and names longer than one
    // letter.
    std::vector<std::string> out;
    for (const std::string& l : letters())
      if (std::string("FHGnemIoKJf").find(l[0]) != std::string::npos && (l[1] == '=' || l[1] == '?')) out.push_back(l);
    return out;
  }
  // The KFD2's programming data (probe_data) and an adapter that seats it
  // beside the KFD1; the programmer answers with a known adapter, seated
  // pins, the KFD1's silicon ID and passing range results.
  static void offer_kfd2_adapter(const PGMIO_PCF_INFO& probe_data) {
    pgmio_stub_set_device_data("KFD2", probe_data);
    PGMIO_ADAPTER_MAPPING adapter(kAdapter);
    adapter.add_pin("tck", 1);
    adapter.add_device(300, 7);
    adapter.add_device(7, PGM_DEVICE_INDEX::lookup_device("KFD2")->get_device_number());
    // Replaces the adapter registered by build_socket(), which has the same identifier, so this
    // has to be called after SetUp().
    PGMIO_ADAPTER_MANAGER::get_instance()->clear();
    PGMIO_ADAPTER_MANAGER::get_instance()->add_adapter(adapter);
    // Answers by name instead of by order, because a full run makes too many reads to script. 0x11
    // picks candidate 0, and 1 from 'f' passes a range. For longer names the function returns
    // false. It stays installed until a test passes nullptr.
    jlk_fake::set_parameter_reader(
        [](const std::string& name, const std::vector<std::uint8_t>&, std::vector<std::uint8_t>* answer) {
          const std::uint32_t value = name == "b" ? kAdapter : name == "e" ? 0x11 : name == "f" ? 1 : 0;
          *answer = {static_cast<std::uint8_t>(value), 0, 0, 0};
          return name.size() == 1;
        });
  }
  std::unique_ptr<PGME_KFD1_ALGORITHM> kfd1;
};

TEST_F(Kfd1Socket, SecondCandidateSelectsItsTableAndABadResultFailsProgramming) {
  for (std::uint32_t v : {kAdapter, 0u, 0u, 0x22u, 1u, 0u}) script_read(v);  // b, c, d, e, f, f
  MSG_CAPTURE capture;
  ASSERT_TRUE(kfd1->initialize(DEFAULT_STATE));
  EXPECT_EQ(chain[0]->get_pcf_info()->get_file_info(0)->get_socket_candidate(), 1u);
  // The silicon-ID read sends the 3 and 5 of siid_reads as two little-endian words, and then reads
  // one word with 'e'.
  EXPECT_EQ(kfd1_letters(), (std::vector<std::string>{"F=0", "m=0300000005000000/8", "e?"}));
  EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 1u);

  jlk_fake::clear_log();
  EXPECT_FALSE(kfd1->erase(DEFAULT_STATE));
  EXPECT_TRUE(letters().empty());

  EXPECT_EQ(kfd1->program(DEFAULT_STATE), 0u);
  // H is word 69 of the second table. The data of 'o' are the count 2, word 71 (0x47) and the
  // expected words 1 and 2. Each 'J' names a range and 'f' fetches its result: range 0 answers 1
  // and passes, range 1 answers 0 and fails the step.
  EXPECT_EQ(kfd1_letters(), (std::vector<std::string>{"H=69", "I=2", "o=020000004700000001000000" "02000000/16",
                                                      "K=255", "J=0", "f?", "J=1", "f?"}));
  // The failed step gives the table of the first candidate back and the
  // chain free.
  EXPECT_EQ(chain[0]->get_pcf_info()->get_file_info(0)->get_socket_candidate(), 0u);
  EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
  // The silicon ID is printed as a character: 0x22 is the ASCII code of the double quote.
  EXPECT_EQ(texts(capture), (std::vector<std::string>{"Device 1 silicon ID is \" (0)", "Programming device 1"}));
}

}  // namespace

namespace {

TEST_F(Kfd1Socket, BlankCheckFailureAndVerifyAlone) {
  chain[0]->set_operation_mask(PGM_OP_BLANK_CHECK | PGM_OP_VERIFY);
  std::vector<std::uint16_t> tables(2 * PGMIO_PCF_FILE_INFO::kSocketTableWords, 0);
  for (std::uint16_t i = 0; i < PGMIO_PCF_FILE_INFO::kSocketTableWords; ++i) tables[i] = i;
  chain[0]->get_pcf_info()->get_file_info(0)->set_socket_tables(tables);
  // The algorithm is built anew after the operations and tables have been changed, and then takes
  // its first silicon ID, 0x11, which selects the table with the index values.
  kfd1 = std::make_unique<PGME_KFD1_ALGORITHM>(engine.get(), sink.get(), jchain);
  for (std::uint32_t v : {kAdapter, 0u, 0u, 0x11u, 0xFFFFu, 0x0FFFu}) script_read(v);  // b, c, d, e; e, e
  MSG_CAPTURE capture;
  ASSERT_TRUE(kfd1->initialize(DEFAULT_STATE));
  EXPECT_EQ(chain[0]->get_pcf_info()->get_file_info(0)->get_socket_candidate(), 0u);
  jlk_fake::clear_log();
  EXPECT_EQ(kfd1->blank_check(DEFAULT_STATE), 0u);
  // 'n' carries a zero, the count 2 and the mask 0xFFFF for both words, 16 bytes in all; two 'e'
  // reads then fetch the words.
  EXPECT_EQ(kfd1_letters(), (std::vector<std::string>{"H=0", "G=0", "n=000000000200000" "0ffff0000ffff0000/16", "e?",
                                                      "e?"}));
  EXPECT_EQ(texts(capture).back(), "Blank-Check failed on device 1");
  EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);

  // Verify alone reads under operation 15 (words 18, 18, 21, 22).
  jlk_fake::clear_log();
  // The device answers with the expected words 1 and 2. The failed blank check had released the
  // chain, and verify() still succeeds on the same object.
  script_read(1);
  script_read(2);
  EXPECT_EQ(kfd1->verify(DEFAULT_STATE), 1u);
  const std::vector<std::string> sent = letters();
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent[0], "H=0");
  EXPECT_EQ(sent[1], volt(18, 3));
  EXPECT_EQ(chain[0]->get_pcf_info()->get_block_table(0)->data_ranges[0].read_back, (std::vector<std::uint32_t>{1, 2}));
}

}  // namespace

// KFD1: examine, and the option bit around the reads of a verify.
namespace {

// Adds a larger data table to the KFD1 fixture, so that tests can follow examine and verify
// through ranges 0 and 1024. Tests call prepare() first; it ends with the algorithm initialized
// and the log empty.
class Kfd1Data : public Kfd1Socket {
 protected:
  // Table words equal their index, but word 0 asks for the option-bit
  // handling; range 0 holds two words (the option bit set in word 1), range
  // 1024 enables the handling.
  void prepare(std::uint32_t ops) {
    chain[0]->set_operation_mask(ops);
    std::vector<std::uint16_t> tables(2 * PGMIO_PCF_FILE_INFO::kSocketTableWords, 0);
    for (std::uint16_t i = 0; i < PGMIO_PCF_FILE_INFO::kSocketTableWords; ++i) tables[i] = i;
    tables[0] = 1u << 13;
    chain[0]->get_pcf_info()->get_file_info(0)->set_socket_tables(tables);
    std::vector<PGMIO_HW_DATA_RANGE>& ranges = chain[0]->get_pcf_info()->get_block_table(0)->data_ranges;
    ranges[0].expected = {0x1234, 0x0801};
    // Ranges 1 to 1023 are copies of the range without expected data, so the read-backs skip them:
    // three words are read in all, two from range 0 and one from range 1024.
    ranges.resize(1025, ranges[1]);
    ranges[1024] = ranges[0];
    ranges[1024].word_count = 1;
    ranges[1024].expected = {1};
    kfd1 = std::make_unique<PGME_KFD1_ALGORITHM>(engine.get(), sink.get(), jchain);
    for (std::uint32_t v : {kAdapter, 0u, 0u, 0x11u}) script_read(v);  // b, c, d, e
    ASSERT_TRUE(kfd1->initialize(DEFAULT_STATE));
    jlk_fake::clear_log();
  }
  std::vector<std::uint32_t>& expected(std::size_t range) {
    return chain[0]->get_pcf_info()->get_block_table(0)->data_ranges[range].expected;
  }
  // Supplies of an operation in mode 16: the first word on 3 and 2.
  static std::vector<std::string> supplies(std::uint32_t a, std::uint32_t c, std::uint32_t d) {
    // Takes the voltages for supplies 3, 0 and 1; supply 2 repeats the first one, so the second
    // table word of the operation does not appear.
    return {volt(a, 3), cmd('y', 1000), volt(c, 0), volt(d, 1), volt(a, 2), cmd('y', 1000)};
  }
};

TEST_F(Kfd1Data, ExamineReplacesTheDataAndAttachesTheDeviceImage) {
  prepare(PGM_OP_EXAMINE);
  // Two words for range 0 and one for range 1024, in the order in which they are read.
  for (std::uint32_t v : {0x5678u, 0x0001u, 0x0000u}) script_read(v);
  MSG_CAPTURE capture;
  EXPECT_EQ(kfd1->examine(DEFAULT_STATE), 1u);
  EXPECT_EQ(texts(capture), (std::vector<std::string>{"Examining device 1"}));
  // Operation 2 (words 9, 11, 12), then ranges 0 and 1024 by the verify mask.
  EXPECT_EQ(letters(), concat({{cmd('H', 0)}, supplies(9, 11, 12),
                               {"G=0", "n=0000000002000000ffff0000ffff0000/16", rd('e'), rd('e'), "G=1024",
                                "n=0000000001000000ffff0000/12", rd('e')}}));
  EXPECT_EQ(expected(0), (std::vector<std::uint32_t>{0x5678, 0x0001}));
  const PGMIO_BITFIELD* image = chain[0]->get_bitfield();
  ASSERT_NE(image, nullptr);
  EXPECT_STREQ(image->get_name(), "Programmer");
  // Three words of 16 bits make 48. Each is stored low byte first, so 0x5678 becomes 78 56, and
  // the word of range 1024 follows directly after range 0.
  ASSERT_EQ(image->get_bit_size(), 48u);
  EXPECT_EQ(std::vector<std::uint8_t>(image->get_base_address(), image->get_base_address() + 6),
            (std::vector<std::uint8_t>{0x78, 0x56, 0x01, 0x00, 0x00, 0x00}));
  EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 1u);
  kfd1->terminate(DEFAULT_STATE);
}

TEST_F(Kfd1Data, VerifyAloneComparesWithoutTheOptionBitAndRestoresIt) {
  struct CASE {
    const char* what;
    std::uint32_t ops;
    std::uint32_t word1;  // what the device answers for word 1 of range 0
    bool ok;
  };
  // The expected word 1 is 0x0801, with 0x0800 as the option bit. Verify alone compares with
  // 0x0001, so a device answering 0x0801 fails. After programming the full 0x0801 counts, and
  // 0x0001 fails.
  const CASE cases[] = {
      {"alone, option bit clear in the device", PGM_OP_VERIFY, 0x0001, true},
      {"alone, option bit set in the device", PGM_OP_VERIFY, 0x0801, false},
      {"with programming, the bit is compared", PGM_OP_PROGRAM | PGM_OP_VERIFY, 0x0001, false},
      {"with programming, the bit as programmed", PGM_OP_PROGRAM | PGM_OP_VERIFY, 0x0801, true},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    prepare(c.ops);
    if ((c.ops & PGM_OP_PROGRAM) != 0) {
      // Programming passes every range and reads back under operation 11.
      for (int i = 0; i < 1025; ++i) script_read(1);
      // program() returns 1 even when word 1 reads 0x0001: this read-back does not judge the data,
      // and the mismatch appears only in verify().
      for (std::uint32_t v : {0x1234u, c.word1, 1u}) script_read(v);
      ASSERT_EQ(kfd1->program(DEFAULT_STATE), 1u);
      const std::vector<std::string> sent = letters();
      const std::vector<std::string> read_back = concat({{cmd('H', 0)}, supplies(32, 34, 35)});
      ASSERT_GE(sent.size(), read_back.size());
      // The last seven letters are the reads, G, n, e, e for range 0 and G, n, e for range 1024.
      // The seven before them are 'H' and the six supply letters.
      EXPECT_EQ(std::vector<std::string>(sent.end() - 14, sent.end() - 7), read_back);
      jlk_fake::clear_log();
    }
    for (std::uint32_t v : {0x1234u, c.word1, 1u}) script_read(v);
    MSG_CAPTURE capture;
    EXPECT_EQ(kfd1->verify(DEFAULT_STATE), c.ok ? 1u : 0u);
    const std::vector<std::string> sent = letters();
    ASSERT_GE(sent.size(), 7u);
    // Verify alone reads under operation 15, after programming under 3.
    const bool alone = c.ops == PGM_OP_VERIFY;
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 7),
              concat({{cmd('H', 0)}, alone ? supplies(18, 21, 22) : supplies(64, 67, 68)}));
    // Holds for passing and failing cases alike: the option bit taken out for the comparison must
    // be back in the data afterwards.
    EXPECT_EQ(expected(0), (std::vector<std::uint32_t>{0x1234, 0x0801}));
    // A failed verify has already released the chain, while a successful one keeps it until
    // terminate().
    if (!c.ok) {
      EXPECT_EQ(texts(capture).back(), "Verification failed for device number 1");
      EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
    } else {
      kfd1->terminate(DEFAULT_STATE);
    }
    kfd1.reset();
    TearDown();
    clear_chain();
  }
}

}  // namespace

// The run probes the socket for a KFD2 before it uses a KFD1 file.
namespace {

TEST_F(Kfd1Socket, RunProbesForAKfd2BeforeTheKfd1Steps) {
  for (bool kfd2 : {true, false}) {
    SCOPED_TRACE(kfd2 ? "a KFD2 in the socket" : "a KFD1 in the socket");
    // The probe element gets socket data of its own; the KFD2 answers on
    // the chain with its ID code and silicon ID, the KFD1 does not.
    PGMIO_PCF_INFO probe_data;
    for (int v = 0; v < 2; ++v) {
      PGMIO_PCF_FILE_INFO variant;
      variant.set_socket_tables(std::vector<std::uint16_t>(PGMIO_PCF_FILE_INFO::kSocketTableWords, 0));
      probe_data.add_file_info(variant);
    }
    // The old algorithm and chain are taken down before the simulated device is changed, and
    // seated is set before SetUp(), because build_socket() reads it to decide what to put on the
    // chain.
    kfd1.reset();
    TearDown();
    clear_chain();
    seated = kfd2 ? std::make_shared<JTAG_SIM_DEVICE>("KFD2", 10, 0x0100A0DD, std::make_shared<SIM_KFD2>(),
                                                      JTAG_SIM_DEVICE::kDefaultIdcodeInstruction)
                  : nullptr;
    SetUp();
    pgmio_stub_clear();
    offer_kfd2_adapter(probe_data);
    MSG_CAPTURE capture;
    // The run fails with a KFD2 and succeeds with a KFD1. Either way the chain lock and the client
    // handles must be given back, as checked below.
    EXPECT_EQ(engine->engage(PGM_MODE_IN_SOCKET, &chain), !kfd2);
    const std::vector<std::string> posted = texts(capture);
    const std::string refusal =
        "Can't program KFD2 device with KFD1 Programmer Object File in current version of the Xandel II software";
    EXPECT_EQ(std::count(posted.begin(), posted.end(), refusal), kfd2 ? 1 : 0);
    // Only the KFD1 path reaches the device's own steps.
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "Programming device 1"), kfd2 ? 0 : 1);
    EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
    jlk_fake::set_parameter_reader(nullptr);
  }
  pgmio_stub_clear();
}

}  // namespace

namespace {

// Every JTAG-client call of a KFD1 run in the socket (the KFD2 probe, then
// the KFD1 steps) failing once, and a stop at calls spread over it.
FAULT_SWEEP_SUITE(Kfd1SocketSweep, Kfd1Socket);

TEST_P(Kfd1SocketSweep, FaultSweep) {
  FAULT_SWEEP s;
  // The adapter's reads named by the identity they could not read; the
  // chain read of the adapter probe, which the run can go without.
  s.named_by_what_is_missing.insert({"jlk_set_parameter", "jlk_get_parameter"});
  s.may_go_without = {"jlk_read_device_chain"};
  // The sweep can run the engine more than once, so everything is rebuilt for each run. With
  // seated at null the chain holds the plain SOCKDEV, the probe finds no KFD2, and the run goes on
  // into the KFD1 steps.
  s.setup = [&] {
    kfd1.reset();
    TearDown();
    clear_chain();
    seated = nullptr;
    SetUp();
    pgmio_stub_clear();
    PGMIO_PCF_INFO probe_data;
    for (int v = 0; v < 2; ++v) {
      PGMIO_PCF_FILE_INFO variant;
      variant.set_socket_tables(std::vector<std::uint16_t>(PGMIO_PCF_FILE_INFO::kSocketTableWords, 0));
      probe_data.add_file_info(variant);
    }
    offer_kfd2_adapter(probe_data);
  };
  s.run = [&] { return engine->engage(PGM_MODE_IN_SOCKET, &chain); };
  // Engine and chain are handed over as functions because setup replaces both; a pointer taken
  // here would be out of date after the next set-up.
  s.engine = [&] { return engine.get(); };
  s.chain = [&] { return jchain; };
  s.data_as_asked = [] { return true; };
  // After a fault the adapter must have left the catalogue's stack as well, which a check of locks
  // and handles would not show.
  s.released = [] { return PGMIO_ADAPTER_MANAGER::get_instance()->depth() == 0u; };
  run_fault_sweep(s, GetParam());
  // The reader and the stub data live outside the fixture, so they are removed here and do not
  // answer in later tests.
  jlk_fake::set_parameter_reader(nullptr);
  pgmio_stub_clear();
}

}  // namespace
