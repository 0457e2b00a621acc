// Dovra 7000S devices: the queued pin streams in the socket (against a
// scripted socket programmer that answers status reads from the test's
// words) and the STAPL passes on a JTAG chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <dirent.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core_msg.h"
#include "engine_fixture.h"
#include "fault_sweep.h"
#include "jbc_assembler.h"
#include "pgm_chain_element.h"
#include "pgm_device.h"
#include "pgme_7ks_algorithm.h"
#include "pgme_jbi_algorithm.h"
#include "pgmio_adapter.h"
#include "pgmio_files.h"
#include "socket_fixture.h"

namespace {

using namespace socket_test;

constexpr std::uint32_t k7ksAdapter = 140;
constexpr std::uint32_t kColumns = 4;
constexpr std::uint32_t kSiidRegister = 5;
constexpr int kScoPins = 8;

// Pins of the adapter and device: name -> channel.
const std::map<std::string, int> kAdapterPins = {{"tck", 1},  {"tdi", 2},  {"tdo", 3},   {"tms", 4},
                                                 {"NTPW", 9}, {"EDT", 10}, {"MTIN", 11}};
const std::map<std::string, int> kDevicePins = {{"SK", 12}, {"SS", 13}, {"SCK", 14}, {"RCK", 15},  {"TM", 16},
                                                {"BE", 17}, {"BEM", 18}, {"MT", 19}, {"LPT1", 20}, {"LPT2", 21}};

std::map<int, std::string> channel_names() {
  std::map<int, std::string> names;
  for (const auto& p : kAdapterPins) names[p.second] = p.first;
  for (const auto& p : kDevicePins) names[p.second] = p.first;
  for (int i = 0; i < 2; ++i) names[40 + i] = "SDIN" + std::to_string(i);
  for (int i = 0; i < 5; ++i) names[42 + i] = "RDIN" + std::to_string(i);
  return names;
}

// Where the k-th status read of `count` reads lands.
std::uint32_t placed(std::uint32_t k, std::uint32_t count) {
  if (count == 16) return 15 - k;
  if (count == 80) return (15 - k % 16) * 5 + k / 16;
  return count - 1 - k;
}

// An 80-word register frame whose extracted bytes at the given addresses
// are the given values (rows of 8 bits, five apart, column (a / 2) mod W).
std::vector<std::uint32_t> frame_with(const std::map<std::uint32_t, std::uint8_t>& bytes) {
  std::vector<std::uint32_t> frame(80, 0);
  for (const auto& b : bytes) {
    const std::uint32_t row = b.first / (2 * kColumns) + (b.first % 2 != 0 ? 40 : 0);
    const std::uint32_t column = b.first / 2 % kColumns;
    for (std::uint32_t i = 0; i < 8; ++i)
      if ((b.second >> (7 - i) & 1u) != 0) frame[row + 5 * i] |= 1u << column;
  }
  return frame;
}

// The socket programmer as the tests script it: adapter identifier, a
// passing continuity check and status words answered in read order.
class SCRIPTED_PROGRAMMER {
 public:
  void install() {
    jlk_fake::set_parameter_reader([this](const std::string& names, const std::vector<std::uint8_t>&,
                                          std::vector<std::uint8_t>* answer) { return answer_call(names, answer); });
  }
  // Words of one read_words call, in their places; answered in read order.
  void answer_words(const std::vector<std::uint32_t>& words) {
    const std::uint32_t n = static_cast<std::uint32_t>(words.size());
    for (std::uint32_t k = 0; k < n; ++k) m_words.push_back(words[placed(k, n)]);
  }
  std::size_t pending() const { return m_words.size(); }
  std::uint32_t unscripted_reads = 0;
  // Batch calls answered so far, and the batch (counted from 1) that the
  // cable refuses as a device that does not respond; 0 none.
  std::uint32_t batches = 0;
  std::uint32_t refused_batch = 0;

 private:
  bool answer_call(const std::string& names, std::vector<std::uint8_t>* answer) {
    if (names.size() > 1 && ++batches + 1 == refused_batch)
      jlk_fake::script_result("jlk_get_parameter", JLK_ERR_NOT_MET);
    if (names == "b") {
      *answer = {static_cast<std::uint8_t>(k7ksAdapter)};
      return true;
    }
    if (names == "c" || names == "d") return answer->assign(4, 0), true;
    if (names.size() < 2) return false;
    for (char letter : names) {
      if (letter != 'a') continue;
      std::uint32_t word = 0;
      if (m_words.empty()) {
        ++unscripted_reads;
      } else {
        word = m_words.front();
        m_words.pop_front();
      }
      // Pin j reads on bit j of its port; the other bits show the opposite,
      // so only the pin masks decide.
      for (int j = 0; j < kScoPins; ++j) {
        const std::uint8_t mask = static_cast<std::uint8_t>(1u << j);
        answer->push_back((word >> j & 1u) != 0 ? mask : static_cast<std::uint8_t>(~mask));
      }
    }
    return true;
  }
  std::deque<std::uint32_t> m_words;
};

struct TABLE_WORDS {
  std::map<std::uint32_t, std::uint16_t> words;
};

class Socket7ks : public SimulatedChain {
 protected:
  void SetUp() override { build_socket(300, PGM_OP_PROGRAM | PGM_OP_VERIFY); }
  void TearDown() override {
    alg.reset();
    sink.reset();
    PGMIO_ADAPTER_MANAGER::get_instance()->clear();
    pgmio_stub_clear();
    SimulatedChain::TearDown();
  }

  void build_socket(DEV_DEVICE_ENUM dev, std::uint32_t ops, std::uint32_t family = 35) {
    alg.reset();
    sink.reset();
    clear_chain();
    jlk_fake::reset();
    sim.add("EPM7S", 10, 0x070A10DD);
    PGM_JTAG_INFO info(10);
    info.add_idcode(0x070A10DD);
    devices.push_back(std::make_unique<PGM_DEVICE>("EPM7S", dev, family, family, info));
    devices.back()->set_device_kind(0, 7);
    elements.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(devices.back().get()));
    elements.back()->set_operation_mask(ops);
    chain.push_back(elements.back().get());
    elements.back()->set_pcf_info(make_programming_data());
    jchain = add_socket_programmer(&sim);
    engine = std::make_unique<PGME_PROGRAMMER>();
    ASSERT_TRUE(engine->set_hardware(1));

    PGMIO_ADAPTER_MANAGER::get_instance()->clear();
    PGMIO_ADAPTER_MAPPING adapter(k7ksAdapter, 13);
    for (const auto& p : kAdapterPins) adapter.add_pin(p.first, p.second);
    adapter.add_device(dev, 7);
    PGMIO_PIN_LIST p2c;
    for (const auto& p : kDevicePins) p2c.push_back({p.first, p.second});
    adapter.set_p2c_list(dev, p2c);
    adapter.set_sdin_list(dev, {{"SDIN0", 40}, {"SDIN1", 41}});
    PGMIO_PIN_LIST rdin, sco;
    for (int i = 0; i < 5; ++i) rdin.push_back({"RDIN" + std::to_string(i), 42 + i});
    for (int i = 0; i < kScoPins; ++i) sco.push_back({"SCO" + std::to_string(i), 48 + i});
    adapter.set_rdin_list(dev, rdin);
    adapter.set_sco_list(dev, sco);
    adapter.set_rdo_list(dev, {{"RDO", 47}});
    PGMIO_ADAPTER_MANAGER::get_instance()->add_adapter(adapter);

    sink = std::make_unique<PGME_JTAG_CHAIN>(chain);
    alg = std::make_unique<PGME_7KS_ALGORITHM>(engine.get(), sink.get(), jchain);
    programmer = SCRIPTED_PROGRAMMER();
    programmer.install();
    jlk_fake::clear_log();
  }

  // Socket table: Vcc 5000 mV, power-up supplies, read supplies; silicon
  // ID "S7" in register 5 at addresses 2 and 3; range 0 with data, range
  // 1 without, range 2 with data; one security range.
  PGMIO_PCF_INFO* make_programming_data() {
    auto* info = new PGMIO_PCF_INFO;
    PGMIO_PCF_FILE_INFO variant;
    std::vector<std::uint16_t> table(PGMIO_PCF_FILE_INFO::kSocketTableWords, 0);
    table[2] = 5000;
    table[5] = 5000;
    table[6] = 3300;
    table[7] = 5200;
    table[8] = 6200;
    table[14] = 4500;
    table[15] = 4600;
    table[19] = 4750;
    table[24] = 4800;
    table[25] = 0;
    for (const auto& w : table_words.words) table[w.first] = w.second;
    variant.set_socket_tables(table);
    PGMIO_SOCKET_VARIANT layout;
    layout.siid_word_count = 2;
    layout.siid_candidate_count = 1;
    layout.blocks.push_back({0, 2, 1, 2, 0, 16});
    layout.expected_siid = {'S', '7'};
    layout.column_count = kColumns;
    variant.set_socket_variant(layout);
    PGMIO_HW_BLOCK_TABLE blocks;
    blocks.siid_reads.push_back({kSiidRegister, 2, 2, {}, {0xFF, 0xFF}});
    PGMIO_HW_DATA_RANGE data;
    data.first_address = 0x10;
    data.word_count = 16;
    data.read_back.assign(16, 0);
    data.verify_mask.assign(16, 0xFF);
    data.blank_mask.assign(16, 0xFF);
    for (std::uint32_t i = 0; i < 16; ++i) data.expected.push_back(0x40 | i);
    PGMIO_HW_DATA_RANGE none = data;
    none.expected.clear();
    PGMIO_HW_DATA_RANGE last = data;
    last.first_address = 0x30;
    blocks.data_ranges = {data, none, last};
    blocks.security_ranges.push_back({200, 0, 2, {}, {0xFFFE, 0xFFFF}});
    // Family 35 is programmed with variant 1, family 38 with variant 0.
    for (int v = 0; v < 2; ++v) {
      info->add_file_info(variant);
      info->add_block_table(blocks);
    }
    return info;
  }

  // The identification reads: two silicon-ID frames, two timing frames.
  void answer_identification(std::uint8_t timing_x = 0x40, std::uint8_t timing_y = 0xE0, std::uint8_t id1 = '7') {
    const std::vector<std::uint32_t> frame = frame_with({{2, 'S'}, {3, id1}, {8, timing_x}, {9, timing_y}});
    for (int i = 0; i < 4; ++i) programmer.answer_words(frame);
  }

  // The answers of a whole in-socket run (the identification and the words
  // of both read rounds), the algorithm and the sink left to the engine.
  void answer_whole_run() {
    answer_identification();
    for (int r = 0; r < 2; ++r) {
      std::vector<std::uint32_t> words;
      for (std::uint32_t i = 0; i < 16; ++i) words.push_back(0x40 | i);
      programmer.answer_words(words);
    }
    alg.reset();
    sink.reset();
  }

  std::vector<std::string> stream() const { return commands(channel_names()); }
  PGMIO_HW_BLOCK_TABLE* table() const {
    PGMIO_PCF_INFO* info = chain[0]->get_pcf_info();
    return info->get_block_table(info->get_selected_index());
  }
  std::vector<std::uint32_t>& read_back(int range) {
    return table()->data_ranges[static_cast<std::size_t>(range)].read_back;
  }

  TABLE_WORDS table_words;
  SCRIPTED_PROGRAMMER programmer;
  std::unique_ptr<PGME_JTAG_CHAIN> sink;
  std::unique_ptr<PGME_7KS_ALGORITHM> alg;
};

// ---------------------------------------------------------------------------
// Expected streams, spelled from the device's pin protocol.

struct EXPECT_STREAM {
  std::vector<std::string> s;
  EXPECT_STREAM& add(const std::string& x) {
    s.push_back(x);
    return *this;
  }
  EXPECT_STREAM& pin(const std::string& name, int level) { return add("j " + name + "=" + std::to_string(level)); }
  EXPECT_STREAM& wait(std::uint32_t us) { return add("y=" + std::to_string(us)); }
  EXPECT_STREAM& sdin(std::uint32_t v) { return pin("SDIN0", v & 1).pin("SDIN1", v >> 1 & 1); }
  EXPECT_STREAM& rdin(std::uint32_t v) {
    for (int i = 0; i < 5; ++i) pin("RDIN" + std::to_string(i), static_cast<int>(v >> i & 1));
    return *this;
  }
  EXPECT_STREAM& sck(std::uint32_t n) { return add("L SCK*" + std::to_string(n)); }
  EXPECT_STREAM& rck(std::uint32_t n) { return add("L RCK*" + std::to_string(n)); }
  EXPECT_STREAM& supplies(std::uint32_t s3, std::uint32_t s2, std::uint32_t s0, std::uint32_t s1) {
    add(volt(s3, 3)).wait(1000).add(volt(s0, 0)).add(volt(s1, 1)).add(volt(s2, 2)).wait(1000);
    return sdin(0).sck(120).wait(1000);
  }
  EXPECT_STREAM& select(std::uint32_t r) {
    return rdin(0).rck(110).rdin(r < 128 ? 15 : 16).rck(1).rdin(0).rck(r < 128 ? r : r - 128);
  }
  EXPECT_STREAM& read(std::uint32_t n, bool register_zero) {
    sdin(0);
    for (int k = 0; k < 80; ++k) {
      if (k % 5 == 4)
        sdin(0xFFFFFFFF).sck(1).sdin(0);
      else
        sck(1);
    }
    if (register_zero)
      pin("LPT1", 1).pin("LPT2", 1);
    else
      pin("MT", 1);
    for (std::uint32_t k = 0; k < n; ++k) {
      if (k % 16 != 0) {
        add("L SK*1");
      } else {
        if (k > 0) pin("SS", 0).wait(100).sck(1).wait(100);
        pin("SK", 1).wait(100).pin("SS", 1).wait(100).pin("SK", 0);
      }
      add("a");
    }
    return *this;
  }
  EXPECT_STREAM& read_tail() { return pin("SS", 0).pin("MT", 0).pin("LPT1", 0).pin("LPT2", 0); }
  EXPECT_STREAM& program(const std::vector<std::uint32_t>& frame, std::uint32_t pulse_ms) {
    for (std::size_t i = frame.size(); i-- > 0;) sdin(frame[i]).sck(1);
    return pin("SS", 1).pin("TM", 1).pin("NTPW", 0).wait(pulse_ms * 1000).pin("NTPW", 1).pin("TM", 0).pin("SS", 0).sck(1);
  }
};

// ---------------------------------------------------------------------------
// Set-up, identification and timing.

TEST_F(Socket7ks, SetupPowersUpIdentifiesAndReadsTheTiming) {
  answer_identification();
  MSG_CAPTURE capture;
  ASSERT_TRUE(alg->setup_adapter_pins());
  EXPECT_EQ(programmer.pending(), 0u);
  EXPECT_EQ(programmer.unscripted_reads, 0u);
  EXPECT_EQ(capture.posted_texts(), (std::vector<std::string>{"Device 1 silicon ID is S7 (0)"}));
  // Vpp code 7, Tprogram code 0, Terase code 2.
  EXPECT_EQ(alg->get_vcc(), 5000u);
  EXPECT_EQ(alg->get_vpp(), 13000u);
  EXPECT_EQ(alg->get_tprogram(), 2u);
  EXPECT_EQ(alg->get_terase(), 30u);
  for (const char* line : {"Using MEDIT tables", "Vpp = 13.00v (7)", "Tprogram = 2.0ms (0)", "Terase = 30.0ms (2)"})
    EXPECT_TRUE(has_line(capture, line)) << line;
  EXPECT_EQ(table()->siid_reads[0].destination,
            (std::vector<std::uint32_t>{'S', '7'}));
  EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 1u);
  EXPECT_EQ(PGMIO_ADAPTER_MANAGER::get_instance()->depth(), 1u);

  // The stream up to the first register read: the socket request, the
  // adapter read, power-up of the pins and the channel groups.
  EXPECT_STREAM e;
  e.add(cmd('E', 255)).add(rd('b')).add(cmd('C', 1u << 24 | 2u << 16 | 3u << 8 | 4u)).add(cmd('z', 5000));
  e.add("g=040000001efe3f00007fff00/12").add(rd('c')).add(rd('d')).add(rd('d')).add(rd('d')).add(rd('d'));
  e.add(rd('b'));
  e.add(volt(5000, 3)).wait(1000).add(volt(0, 0)).add(volt(0, 1)).add(volt(0, 2)).wait(1000);
  e.add(cmd('t', 0x4FF)).add(cmd('x', 1)).wait(10000);
  // NTPW, EDT, MTIN and SK lie in port 4 (bits 1 to 4).
  for (const char* k : {"k=3,0", "k=4,30", "k=5,0", "k=6,0", "k=7,0", "k=11,0", "k=12,0"}) e.add(k);
  e.wait(150000);
  for (const char* l : {"l=3,0", "l=4,6", "l=5,0", "l=6,0", "l=7,0", "l=11,0", "l=12,0"}) e.add(l);
  for (const char* k : {"k=3,0", "k=4,30", "k=5,0", "k=6,0", "k=7,0", "k=11,0", "k=12,0"}) e.add(k);
  e.add(cmd('t', 0x301)).wait(1000).add(cmd('t', 0x380)).add("k=4,8").wait(1000);
  // Outputs (RDO in port 11 bit 7, SCO all of port 12) and MTIN stay inputs.
  for (const char* k : {"k=3,255", "k=4,247", "k=5,255", "k=6,255", "k=7,255", "k=11,127", "k=12,0"}) e.add(k);
  // Supplies 5000 on 3, 3300 on 2, 5200 raised to 5204 on 0, 6200 to 6300 on 1.
  e.supplies(5000, 3300, 5204, 6300);
  e.select(kSiidRegister).read(80, true);
  const std::vector<std::string> got = stream();
  ASSERT_GE(got.size(), e.s.size());
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(e.s.size())), e.s);
  alg->leave_adapter_catalogue();
  alg->release_hardware();
}

TEST_F(Socket7ks, TimingCodesAndTheSiliconIdDecideIdentification) {
  struct CASE {
    const char* what;
    std::uint8_t x, y, id1;
    bool ok;
    std::uint32_t vpp, tprogram, terase;
    std::uint16_t word1, word110;  // tolerance of the last word
  };
  const CASE cases[] = {
      {"lowest codes", 0x00, 0x00, '7', true, 11250, 2, 10, 0, 0},
      {"highest codes", 0xFF, 0xFF, '7', true, 13000, 200, 500, 0, 0},
      {"middle codes", 0x0F, 0x20, '7', true, 11500, 34, 10, 0, 0},
      {"wrong last word", 0x40, 0xE0, '8', false, 0, 0, 0, 0, 0},
      {"wrong last word tolerated", 0x40, 0xE0, '8', true, 13000, 2, 30, 1, 1},
      {"tolerance needs word 110", 0x40, 0xE0, '8', false, 0, 0, 0, 1, 0},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    table_words.words = {{1, c.word1}, {110, c.word110}};
    build_socket(300, PGM_OP_PROGRAM);
    if (c.ok) {
      answer_identification(c.x, c.y, c.id1);
    } else {
      const std::vector<std::uint32_t> frame = frame_with({{2, 'S'}, {3, c.id1}});
      programmer.answer_words(frame);
      programmer.answer_words(frame);
    }
    MSG_CAPTURE capture;
    EXPECT_EQ(alg->setup_adapter_pins(), c.ok);
    EXPECT_EQ(programmer.pending(), 0u);
    if (c.ok) {
      EXPECT_EQ(alg->get_vpp(), c.vpp);
      EXPECT_EQ(alg->get_tprogram(), c.tprogram);
      EXPECT_EQ(alg->get_terase(), c.terase);
    } else {
      EXPECT_EQ(capture.posted_texts(), (std::vector<std::string>{"Can't recognize silicon ID for device 1"}));
    }
    alg->leave_adapter_catalogue();
    alg->release_hardware();
  }
}

// ---------------------------------------------------------------------------
// Steps after identification.

class Socket7ksReady : public Socket7ks {
 protected:
  void ready(std::uint32_t ops) {
    build_socket(300, ops);
    answer_identification();
    ASSERT_TRUE(alg->setup_adapter_pins());
    jlk_fake::clear_log();
  }
  void TearDown() override {
    if (alg) {
      alg->leave_adapter_catalogue();
      alg->release_hardware();
    }
    Socket7ks::TearDown();
  }
  std::vector<std::uint32_t> expected(int range) const {
    return table()->data_ranges[static_cast<std::size_t>(range)].expected;
  }
};

TEST_F(Socket7ksReady, BulkEraseClampsTheSuppliesAndPulsesAHundredTimes) {
  for (std::uint16_t word1 : {0, 8}) {
    SCOPED_TRACE(word1);
    table_words.words = {{1, word1}};
    ready(PGM_OP_PROGRAM);
    ASSERT_TRUE(alg->bulk_erase());
    const std::uint32_t mode = word1 == 0 ? 2 : 0;
    EXPECT_STREAM e;
    e.read_tail();  // left queued by the last read of the identification
    // Vcc 5000 limited to 4750; Vpp 13000 limited to 12500 and raised to 12650.
    e.add(volt(4750, 3)).wait(1000).add(volt(12650, 0)).add(volt(0, 1)).add(volt(2000, 2)).wait(1000);
    e.sdin(0).sck(120).wait(1000);
    e.pin("TM", 1).pin("BE", 1).pin("BEM", mode & 1).wait(10).pin("NTPW", 0);
    for (int i = 0; i < 100; ++i) e.wait(30000);
    e.pin("NTPW", 1).wait(4000).pin("MT", mode >> 1).wait(10).pin("BE", 0).pin("BEM", 0).wait(10);
    e.pin("TM", 0).pin("MT", 0);
    EXPECT_EQ(stream(), e.s);
    EXPECT_EQ(alg->queued_commands(), 1u);  // the closing wait goes with the next batch
  }
  // Without the program operation nothing is erased.
  ready(PGM_OP_VERIFY);
  EXPECT_TRUE(alg->bulk_erase());
  EXPECT_TRUE(stream().empty());
}

TEST_F(Socket7ksReady, BlankCheckReadsEveryRangeWithDataAndNamesTheFailingWord) {
  ready(PGM_OP_BLANK_CHECK);
  programmer.answer_words(std::vector<std::uint32_t>(16, 0xFF));
  programmer.answer_words(std::vector<std::uint32_t>(16, 0x1FF));  // bit 8 is outside the blank mask
  MSG_CAPTURE capture;
  ASSERT_TRUE(alg->blank_check_device());
  EXPECT_EQ(capture.posted_texts(), (std::vector<std::string>{"Blank-checking device 1"}));
  EXPECT_EQ(read_back(2), std::vector<std::uint32_t>(16, 0xFF));
  // Blank check alone reads with word 19 on supply 2.
  EXPECT_STREAM e;
  e.read_tail();
  e.add(volt(5000, 3)).wait(1000).add(volt(13160, 0)).add(volt(0, 1)).add(volt(4750, 2)).wait(1000);
  e.sdin(0).sck(120).wait(1000);
  e.select(0).read(16, true).read_tail().select(2).read(16, false);
  EXPECT_EQ(stream(), e.s);

  // A word that is not blank fails the check with its range and address.
  programmer.answer_words(std::vector<std::uint32_t>(16, 0xFF));
  std::vector<std::uint32_t> words(16, 0xFF);
  words[3] = 0xF7;
  programmer.answer_words(words);
  MSG_CAPTURE failing;
  EXPECT_FALSE(alg->blank_check_device());
  EXPECT_EQ(failing.posted_texts(),
            (std::vector<std::string>{"Blank-checking device 1", "Blank-Check failed on device 1"}));
  EXPECT_TRUE(has_line(failing, "Blank-check failed at address 0002:0033"));
}

TEST_F(Socket7ksReady, ProgramShiftsEightyWordFramesAndVerifyComparesUnderTheMask) {
  ready(PGM_OP_PROGRAM | PGM_OP_VERIFY);
  MSG_CAPTURE capture;
  ASSERT_TRUE(alg->program_device());
  // Bits outside the verify mask are programmed as ones.
  EXPECT_EQ(expected(0)[5], 0xFFFFFF45u);
  EXPECT_STREAM e;
  e.read_tail();
  e.add(volt(5000, 3)).wait(1000).add(volt(13160, 0)).add(volt(0, 1)).add(volt(0, 2)).wait(1000);
  e.sdin(0).sck(120).wait(1000);
  for (int r : {0, 2}) {
    std::vector<std::uint32_t> frame(80, 0xFFFFFFFF);
    for (std::uint32_t i = 0; i < 16; ++i) frame[5 * i] = expected(r)[i];
    e.select(static_cast<std::uint32_t>(r)).program(frame, 2);
  }
  EXPECT_EQ(stream(), e.s);

  // The device answers the data; the SBI-free device needs no bit changed.
  for (int r = 0; r < 2; ++r) {
    std::vector<std::uint32_t> words;
    for (std::uint32_t i = 0; i < 16; ++i) words.push_back(0x40 | i | 0x100);  // bit 8 is masked off
    programmer.answer_words(words);
  }
  jlk_fake::clear_log();
  EXPECT_TRUE(alg->verify_device());
  EXPECT_EQ(read_back(0)[1], 0x41u);
  const std::vector<std::string> got = stream();
  ASSERT_GE(got.size(), 6u);
  EXPECT_EQ(got[4], volt(4500, 2));

  // One differing word fails the verify.
  for (int r : {0, 2}) {
    std::vector<std::uint32_t> words;
    for (std::uint32_t i = 0; i < 16; ++i) words.push_back(0x40 | i);
    if (r == 2) words[7] = 0x00;
    programmer.answer_words(words);
  }
  MSG_CAPTURE failing;
  EXPECT_FALSE(alg->verify_device());
  EXPECT_EQ(failing.posted_texts(), (std::vector<std::string>{"Performing verification on device 1",
                                                              "Verification failed for device number 1"}));
}

TEST_F(Socket7ksReady, SecureProgramsEachSecurityRangeWithoutRaisingVpp) {
  ready(PGM_OP_SECURE);
  ASSERT_TRUE(alg->secure_device());
  EXPECT_STREAM e;
  e.read_tail();
  e.add(volt(5000, 3)).wait(1000).add(volt(13000, 0)).add(volt(0, 1)).add(volt(0, 2)).wait(1000);
  e.select(200).program({0x1, 0x0}, 2);
  EXPECT_EQ(stream(), e.s);
}

TEST_F(Socket7ksReady, ClientErrorsAndStopFailTheStep) {
  ready(PGM_OP_PROGRAM);
  // A supply the programmer refuses: no pulse follows.
  jlk_fake::script_result("jlk_set_parameter", JLK_ERR_NOT_MET);
  MSG_CAPTURE capture;
  EXPECT_FALSE(alg->bulk_erase());
  EXPECT_FALSE(capture.posted().empty());
  for (const std::string& c : stream()) EXPECT_NE(c, "j NTPW=0");
  EXPECT_EQ(alg->queued_commands(), 0u);

  // A stop request ends the programming loop.
  jlk_fake::clear_log();
  engine->set_user_stop(true);
  EXPECT_FALSE(alg->program_device());
  engine->set_user_stop(false);
}

// Devices with their own pin handling: 303 drives SK through ports 2 and 9
// and has one LPT pin; 292 takes bits by its own column order and gets its
// SBI bit forced in a blank check.
TEST_F(Socket7ks, DeviceSpecificPinsAndBits) {
  build_socket(303, PGM_OP_BLANK_CHECK);
  answer_identification();
  ASSERT_TRUE(alg->setup_adapter_pins());
  const std::vector<std::string> got = stream();
  const std::vector<std::string> sk_high = {"N=2,64,0", "i SK=0", "j SK=1", "i SK=1", "N=2,0,64"};
  const std::vector<std::string> sk_low = {"N=9,64,0", "i SK=0", "j SK=0", "i SK=1", "N=9,0,64"};
  auto contains = [&](const std::vector<std::string>& part) {
    return std::search(got.begin(), got.end(), part.begin(), part.end()) != got.end();
  };
  EXPECT_TRUE(contains(sk_high));
  EXPECT_TRUE(contains(sk_low));
  EXPECT_EQ(std::count(got.begin(), got.end(), "j LPT2=1"), 0);
  EXPECT_GT(std::count(got.begin(), got.end(), "j LPT1=1"), 0);
  alg->leave_adapter_catalogue();
  alg->release_hardware();

  // extract_word of 292: column (a / 4) | 4 when bits 1 and 2 of a agree.
  build_socket(292, PGM_OP_BLANK_CHECK);
  struct BIT {
    std::uint32_t address, row, column;
  };
  const BIT bits[] = {{0, 0, 4}, {2, 0, 0}, {6, 0, 5}, {9, 41, 6}};
  for (const BIT& b : bits) {
    SCOPED_TRACE(b.address);
    std::uint32_t frame[80] = {};
    for (int i = 0; i < 8; i += 2) frame[b.row + 5 * static_cast<std::uint32_t>(i)] = 1u << b.column;
    EXPECT_EQ(alg->extract_word(frame, b.address), 0xAA);
  }
  // The SBI bit of 292 (range 151, word 3, 0x200) is set when clear.
  std::vector<PGMIO_HW_DATA_RANGE> ranges(152);
  ranges[151].read_back = {0, 0, 0, 0x1000};
  std::vector<PGMIO_HW_DATA_RANGE*> pointers;
  for (PGMIO_HW_DATA_RANGE& r : ranges) pointers.push_back(&r);
  MSG_CAPTURE capture;
  alg->fix_sbi_bit(chain[0], pointers);
  EXPECT_EQ(ranges[151].read_back[3], 0x1200u);
  EXPECT_TRUE(has_line(capture, "SBI bit changed"));
}

TEST_F(Socket7ks, ExtractWordTakesEightRowsFiveApart) {
  struct CASE {
    std::uint32_t address;
    std::uint8_t value;
  };
  // W = 4: address 0 row 0 column 0; 7 row 40 column 3; 17 row 42 column 0.
  for (const CASE& c : {CASE{0, 0x81}, CASE{7, 0x5A}, CASE{17, 0xFF}, CASE{12, 0x01}}) {
    SCOPED_TRACE(c.address);
    const std::vector<std::uint32_t> frame = frame_with({{c.address, c.value}});
    EXPECT_EQ(alg->extract_word(frame.data(), c.address), c.value);
    // The neighbouring column reads nothing.
    EXPECT_EQ(alg->extract_word(frame.data(), c.address + 2), 0);
  }
}

TEST_F(Socket7ks, WholeInSocketRunProgramsVerifiesAndReleases) {
  answer_whole_run();
  jlk_fake::clear_log();
  MSG_CAPTURE capture;
  EXPECT_TRUE(engine->engage(PGM_MODE_IN_SOCKET, &chain));
  EXPECT_EQ(programmer.pending(), 0u);
  const std::vector<std::string> got = stream();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), cmd('E', 255));
  EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
  EXPECT_EQ(PGMIO_ADAPTER_MANAGER::get_instance()->depth(), 0u);
  const std::vector<std::string> posted = texts(capture);
  for (const char* t : {"Device 1 silicon ID is S7 (0)", "Programming device 1", "Performing verification on device 1"})
    EXPECT_NE(std::find(posted.begin(), posted.end(), t), posted.end()) << t;
}

// Every JTAG-client call of an in-socket run failing once, and a stop at
// calls spread over it: the socket is given back every time.
// The socket's answers are scripted for one run: no retry mode.
FAULT_SWEEP_SUITE_OF(Socket7ksSweep, Socket7ks, FAULT_SWEEP_MODE::SINGLE, FAULT_SWEEP_MODE::QUEUED, FAULT_SWEEP_MODE::SECOND);

TEST_P(Socket7ksSweep, FaultSweep) {
  FAULT_SWEEP s;
  s.setup = [&] {
    build_socket(300, PGM_OP_PROGRAM | PGM_OP_VERIFY);
    answer_whole_run();
  };
  s.run = [&] { return engine->engage(PGM_MODE_IN_SOCKET, &chain); };
  s.engine = [&] { return engine.get(); };
  s.chain = [&] { return jchain; };
  s.data_as_asked = [&] { return programmer.pending() == 0u; };
  s.released = [] { return PGMIO_ADAPTER_MANAGER::get_instance()->depth() == 0u; };
  run_fault_sweep(s, GetParam());
}

// Securing programs every security range; one the programmer refuses
// leaves the device not secured and fails the run, after the ranges that
// follow it and with the socket still released.
TEST_F(Socket7ks, RefusedSecurityRangeFailsTheRun) {
  std::uint32_t batches = 0;
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "first range refused" : "every range taken");
    build_socket(300, PGM_OP_SECURE);
    for (std::uint32_t v = 0; v < 2; ++v)
      chain[0]->get_pcf_info()->get_block_table(v)->security_ranges.push_back({201, 0, 2, {}, {0xFFFF, 0xFFFB}});
    answer_identification();
    // The flush of each range is one batch: the first range's is the last but one.
    if (refused) programmer.refused_batch = batches - 1;
    alg.reset();
    sink.reset();
    jlk_fake::clear_log();
    MSG_CAPTURE capture;
    EXPECT_EQ(engine->engage(PGM_MODE_IN_SOCKET, &chain), !refused);
    batches = programmer.batches;
    const std::vector<std::string> posted = texts(capture);
    ASSERT_GE(posted.size(), 2u);
    EXPECT_EQ(posted[posted.size() - 2], refused ? "Operation failed" : "Successfully performed operation(s)");
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "Device not responding"), refused ? 1 : 0);
    const std::vector<std::string> got = stream();
    // Registers 200 and 201: 72 and 73 clocks after the upper-half select.
    for (const char* range : {"L RCK*72", "L RCK*73"})
      EXPECT_EQ(std::count(got.begin(), got.end(), range), 1) << range;
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), cmd('E', 255));
    EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
  }
}

// The end command releases the socket programmer; one it does not take
// fails a run whose steps all succeeded.
TEST_F(Socket7ks, EndCommandTheProgrammerRefusesFailsTheRun) {
  build_socket(300, PGM_OP_SECURE);
  answer_identification();
  alg.reset();
  sink.reset();
  // 'E' is sent twice: reading the adapter, and ending the run.
  auto ends = std::make_shared<int>(0);
  jlk_fake::script_result_when(
      "jlk_set_parameter",
      [ends](const std::string& call) { return call.find("\"E\", 255") != std::string::npos && ++*ends == 2; },
      JLK_ERR_NOT_MET);
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_IN_SOCKET, &chain));
  EXPECT_EQ(*ends, 2);
  const std::vector<std::string> posted = texts(capture);
  ASSERT_GE(posted.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(posted.end() - 3, posted.end() - 1),
            (std::vector<std::string>{"Device not responding", "Operation failed"}));
  EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
}

TEST_F(Socket7ks, MissingSocketDataFailsTheStepWithAProcessingError) {
  for (std::uint32_t v = 0; v < 2; ++v)
    chain[0]->get_pcf_info()->get_file_info(v)->set_socket_variant(PGMIO_SOCKET_VARIANT());  // no column count
  MSG_CAPTURE capture;
  EXPECT_FALSE(alg->setup_adapter_pins());
  ASSERT_EQ(capture.posted().size(), 1u);
  EXPECT_EQ(capture.posted()[0].id, 209004);
  // Nothing is powered.
  for (const std::string& c : letters()) EXPECT_NE(c[0], 'u');
  alg->leave_adapter_catalogue();
  alg->release_hardware();
  EXPECT_EQ(PGMIO_ADAPTER_MANAGER::get_instance()->depth(), 0u);
}

}  // namespace

// ---------------------------------------------------------------------------
// The STAPL passes on a JTAG chain.

namespace {

const SIM_DEVICE kFirst7ks{"EPM7S_A", 35, 35, 10, 0x070A10DD};
const SIM_DEVICE k7ksFpga{"FPGA_X", 1, 1, 10, 0x020B10DD};
const SIM_DEVICE kSecond7ks{"EPM7S_B", 38, 38, 10, 0x070A20DD};

class Jam7ks : public SimulatedChain {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/jam7ksXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    const char* old = std::getenv("TMPDIR");
    had_tmpdir = old != nullptr;
    if (had_tmpdir) saved_tmpdir = old;
    setenv("TMPDIR", dir.c_str(), 1);
    pgmio_stub_clear();
  }
  void TearDown() override {
    alg.reset();
    sink.reset();
    if (had_tmpdir)
      setenv("TMPDIR", saved_tmpdir.c_str(), 1);
    else
      unsetenv("TMPDIR");
    for (const std::string& f : files()) std::remove((dir + "/" + f).c_str());
    rmdir(dir.c_str());
    pgmio_stub_clear();
    SimulatedChain::TearDown();
  }
  void make(std::uint32_t first_ops, std::uint32_t second_ops) {
    SIM_DEVICE a = kFirst7ks, b = kSecond7ks;
    a.ops = first_ops;
    b.ops = second_ops;
    build({a, k7ksFpga, b});
    sink = std::make_unique<PGME_JTAG_CHAIN>(chain);
    alg = std::make_unique<PGME_7KS_ALGORITHM>(engine.get(), sink.get(), jchain);
  }
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* entry = readdir(d))
        if (entry->d_name[0] != '.') out.push_back(entry->d_name);
      closedir(d);
    }
    return out;
  }
  // The temporary programs the writer was given.
  static std::vector<std::string> written_paths() {
    std::vector<std::string> out;
    const std::string prefix = "PGMIO_JAM::create_output_file(";
    for (const std::string& line : pgmio_stub_log()) {
      if (line.rfind(prefix, 0) != 0) continue;
      const std::size_t open = line.find('"');
      out.push_back(line.substr(open + 1, line.find('"', open + 1) - open - 1));
    }
    return out;
  }
  static std::vector<std::string> jam_flags() {
    std::vector<std::string> out;
    for (const std::string& line : pgmio_stub_log())
      if (line.rfind("PGMIO_JAM::create_output_file(", 0) == 0) out.push_back(line.substr(line.find("examine=")));
    return out;
  }

  std::string dir;
  bool had_tmpdir = false;
  std::string saved_tmpdir;
  std::unique_ptr<PGME_JTAG_CHAIN> sink;
  std::unique_ptr<PGME_7KS_ALGORITHM> alg;
};

// A program whose actions read the ID code of the first device through
// the other two, export it, print a line and end with `exit_code`; the
// blank check ends with `blank_exit`.
std::vector<std::uint8_t> chain_program(std::int32_t exit_code, std::int32_t blank_exit = 0) {
  JBC_ASSEMBLER a(2);
  const std::uint32_t id = a.scalar("ID", 0);
  for (const char* action : {"BLANKCHECK", "PROGRAM", "VERIFY", "EXAMINE"}) {
    a.action(action, {a.procedure(std::string("P_") + action, 0)});
    a.push(20).op(0x20).push(0).op(0x22).push(2).op(0x1C).push(0).op(0x1E);
    a.push(10).push(6).op(0x17);
    a.push(32).push(0).op(0x16).op(0x4D, id);
    a.op(0x41, id).op(0x57, a.str("IDCODE"));
    a.print(action).op(0x14);
    a.exit(std::string(action) == "BLANKCHECK" ? blank_exit : exit_code);
  }
  return a.build();
}

TEST_F(Jam7ks, BlankCheckOnlyDeviceGetsItsOwnPassAndTheFilesAreRemoved) {
  make(PGM_OP_BLANK_CHECK, PGM_OP_PROGRAM | PGM_OP_VERIFY);
  pgmio_stub_set_jam_program(chain_program(0), 4);
  MSG_CAPTURE capture;
  ASSERT_TRUE(alg->run_jam_operations());
  EXPECT_EQ(pgmio_stub_jam_chains(), (std::vector<std::string>{"4 0 0", "0 0 3"}));
  EXPECT_EQ(jam_flags(), (std::vector<std::string>{"examine=0@0, blank=1, fourth=0)",
                                                   "examine=0@0, blank=0, fourth=0)"}));
  // Fresh names in the temporary directory, gone after the run.
  const std::vector<std::string> paths = written_paths();
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_NE(paths[0], paths[1]);
  for (const std::string& p : paths) {
    EXPECT_EQ(p.rfind(dir + "/JAM", 0), 0u) << p;
    EXPECT_EQ(p.substr(p.size() - 4), ".jbc");
  }
  EXPECT_TRUE(files().empty());
  // Both actions ran on the chain and read the first device's ID code;
  // the program's lines come without the status prefix.
  const std::vector<std::string> posted = capture.posted_texts();
  for (const char* t : {"BLANKCHECK", "PROGRAM"})
    EXPECT_NE(std::find(posted.begin(), posted.end(), t), posted.end()) << t;
  EXPECT_EQ(std::count(posted.begin(), posted.end(), "Successfully performed operation(s)"), 2);
  const std::string exported = "Export: key = \"IDCODE\", value = " + std::to_string(0x070A10DD);
  EXPECT_EQ(std::count_if(capture.debug_lines().begin(), capture.debug_lines().end(),
                          [&](const auto& line) { return line.text.rfind(exported, 0) == 0; }),
            2);
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
}

TEST_F(Jam7ks, FailuresEndTheRunWithoutLeavingAFile) {
  struct CASE {
    const char* what;
    std::uint32_t first_ops, second_ops;
    std::function<void()> fault;
    std::vector<std::string> chains;  // what the writer was given
    const char* message;
  };
  const CASE cases[] = {
      {"blank check fails: no main pass", PGM_OP_BLANK_CHECK, PGM_OP_PROGRAM,
       [] { pgmio_stub_set_jam_program(chain_program(0, 5), 4); }, {"4 0 0"}, "Blank-Check failed on device"},
      {"program finds a wrong ID code", 0, PGM_OP_PROGRAM, [] { pgmio_stub_set_jam_program(chain_program(6), 4); },
       {"0 0 1"}, "JTAG ID code specified in JEDEC STAPL Format File does not match any valid JTAG ID codes for device"},
      {"writer fails", 0, PGM_OP_VERIFY,
       [] {
         pgmio_stub_set_jam_program(chain_program(0), 4);
         pgmio_stub_script_result("PGMIO_JAM::create_output_file", false);
       },
       {}, "Programming error: temporary STAPL file"},
      {"device lock fails", 0, PGM_OP_VERIFY,
       [] {
         pgmio_stub_set_jam_program(chain_program(0), 4);
         jlk_fake::script_result("jlk_lock", JLK_ERR_NOT_MET);
       },
       {"0 0 2"}, nullptr},
      {"two examined devices", PGM_OP_EXAMINE, PGM_OP_EXAMINE, [] { pgmio_stub_set_jam_program(chain_program(0), 4); },
       {}, "Can't examine more than one device in Chain Description File"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    pgmio_stub_clear();
    make(c.first_ops, c.second_ops);
    c.fault();
    MSG_CAPTURE capture;
    EXPECT_FALSE(alg->run_jam_operations());
    EXPECT_EQ(pgmio_stub_jam_chains(), c.chains);
    EXPECT_TRUE(files().empty());
    const std::vector<std::string> posted = capture.posted_texts();
    if (c.message != nullptr) {
      EXPECT_NE(std::find(posted.begin(), posted.end(), c.message), posted.end());
    }
    EXPECT_FALSE(posted.empty());
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
    alg.reset();
    sink.reset();
    clear_chain();
  }
}

TEST_F(Jam7ks, ExamineAloneNamesTheExaminedDeviceAndTheRunPlaysThroughEngage) {
  make(0, PGM_OP_EXAMINE);
  chain[2]->set_position(2);
  pgmio_stub_set_jam_program(chain_program(0), 4);
  ASSERT_TRUE(alg->run_jam_operations());
  EXPECT_EQ(jam_flags(), (std::vector<std::string>{"examine=1@2, blank=0, fourth=0)"}));

  // Through the run: the 7000S devices are served before everything else.
  alg.reset();
  sink.reset();
  pgmio_stub_clear();
  pgmio_stub_set_jam_program(chain_program(0), 4);
  chain[2]->set_operation_mask(PGM_OP_PROGRAM);
  MSG_CAPTURE capture;
  EXPECT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_EQ(pgmio_stub_jam_chains(), (std::vector<std::string>{"0 0 1"}));
  EXPECT_TRUE(files().empty());
}

}  // namespace
