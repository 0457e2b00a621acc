// Dovra 7000AE / 7000B / 3000A CPLDs on the simulated chain: the row image
// by hand and by round trip through the device model for the three column
// orders, identification and timing, and the row walks through the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cfgdev_fixture.h"
#include "fault_sweep.h"
#include "pgme_7kae_algorithm.h"
#include "pgme_jtag.h"
#include "sim_7kae.h"

namespace {

constexpr std::uint32_t k7kaeIdcode = 0x0170A0DD;
constexpr std::uint32_t kGiaBits = 6;
constexpr std::uint32_t kRows = 6;
constexpr std::uint32_t kImage = 83;  // 80 words and three GIA runs
const char kName[] = "7KAE0064";

PGME_PROGRAMMER* g_stopping_7kae = nullptr;
void stop_now(std::uint32_t percent) {
  if (g_stopping_7kae != nullptr && percent > 0) g_stopping_7kae->set_user_stop(true);
}

// A row device of `groups` column groups (its device enumeration chooses
// the column order) and its variant.
struct KAE {
  DEV_DEVICE_ENUM device_enum = 0;
  std::uint32_t groups = 4;
  std::uint32_t family = 36;
  std::uint32_t timing_flags = 0x40000;
  std::uint8_t byte8 = (3u << 5) | 9u;  // Terase code 3, Tprogram code 9
  std::uint8_t byte9 = (5u << 5) | 1u;  // Vpp code 5
};

class Kae7Chain : public ConfigDeviceChain {
 protected:
  void TearDown() override {
    g_stopping_7kae = nullptr;
    ConfigDeviceChain::TearDown();
  }

  static std::uint32_t gia_mask(std::uint32_t k, std::uint32_t groups) { return 1u << ((k / 3) % groups); }
  static std::uint32_t valid(std::uint32_t w, std::uint32_t groups) {
    if (w < 80) return groups >= 32 ? 0xFFFFFFFFu : (1u << groups) - 1;
    std::uint32_t m = 0, previous = 0, run = 0;
    for (std::uint32_t k = 0; k < kGiaBits; ++k) {
      const std::uint32_t g = gia_mask(k, groups);
      run = g != previous ? 0 : run + 1;
      previous = g;
      if (80 + run == w) m |= g;
    }
    return m;
  }

  static PGMIO_PCF_FILE_INFO variant(const KAE& d, const std::vector<std::uint16_t>& table) {
    PGMIO_PCF_FILE_INFO info(1000);
    PGMIO_ROW_GEOMETRY g;
    g.column_groups = d.groups;
    g.gia_bits = kGiaBits;
    g.address_length = 12;
    g.timing.flags = d.timing_flags;
    g.siid_descriptors = {{0x10, 2, 5}, {0x0, 7, 7}};
    g.siid_table = table;
    g.siid_entries = static_cast<std::uint32_t>(table.size() / 10);
    for (std::uint32_t k = 0; k < kGiaBits; ++k) g.gia_mask.push_back(gia_mask(k, d.groups));
    info.set_row_geometry(g);
    return info;
  }

  // Silicon-ID bytes of a device: its name, then the parameter bytes.
  static std::vector<std::uint8_t> id_bytes(const KAE& d) {
    std::vector<std::uint8_t> b(kName, kName + 8);
    b.push_back(d.byte8);
    b.push_back(d.byte9);
    return b;
  }
  static std::vector<std::uint16_t> table_of(const std::vector<std::uint8_t>& bytes) {
    return std::vector<std::uint16_t>(bytes.begin(), bytes.end());
  }

  PGMIO_HW_BLOCK_TABLE blocks(const KAE& d, unsigned seed) {
    PGMIO_HW_BLOCK_TABLE t;
    PGMIO_HW_REGISTER_READ siid;
    siid.register_number = 1;
    siid.word_count = 10;
    siid.mask = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F};
    t.siid_reads.push_back(siid);
    PGMIO_HW_REGISTER_READ security;
    security.register_number = 1;
    security.first_address = 78;
    security.word_count = 2;
    security.destination = {0x5, 0xA};
    t.security_ranges.push_back(security);
    PGMIO_HW_DATA_RANGE done;
    done.first_address = 0;
    done.word_count = 2;
    done.expected = {0x3, 0xC};
    done.verify_mask = {0, 0};
    t.done_ranges.push_back(done);
    const std::vector<std::uint8_t> p = pattern(4 * kImage * kRows, seed);
    for (std::uint32_t r = 0; r < kRows; ++r) {
      PGMIO_HW_DATA_RANGE range;
      range.first_address = 0;
      range.word_count = kImage;
      for (std::uint32_t w = 0; w < kImage; ++w) {
        range.verify_mask.push_back(valid(w, d.groups));
        range.blank_mask.push_back(valid(w, d.groups));
        const std::size_t at = 4 * (r * kImage + w);
        const std::uint32_t x = p[at] | (p[at + 1] << 8) | (p[at + 2] << 16) | (static_cast<std::uint32_t>(p[at + 3]) << 24);
        if (r >= 2) range.expected.push_back(x & valid(w, d.groups));
      }
      range.read_back.assign(kImage, 0);
      t.data_ranges.push_back(range);
    }
    return t;
  }

  // Row devices (null entries: a plain other device) on the chain, each
  // with its variant and a silicon-ID row that matches it.
  void make(const std::vector<const KAE*>& devs, std::uint32_t ops, std::uint32_t features = 0) {
    jlk_fake::reset();
    for (const KAE* d : devs) {
      std::shared_ptr<SIM_7KAE> model =
          d != nullptr ? std::make_shared<SIM_7KAE>(80 * d->groups + kGiaBits, 12) : nullptr;
      models.push_back(model);
      sim.add(std::make_shared<JTAG_SIM_DEVICE>(d != nullptr ? "EPM7KAE" : "dev", 10,
                                                d != nullptr ? k7kaeIdcode : 0x020A00DDu, model));
      PGM_JTAG_INFO info(10);
      info.add_idcode(d != nullptr ? k7kaeIdcode : 0x020A00DDu);
      devices.push_back(std::make_unique<PGM_DEVICE>(d != nullptr ? "EPM7KAE" : "dev",
                                                     d != nullptr ? d->device_enum : 0, d != nullptr ? d->family : 1,
                                                     d != nullptr ? d->family : 1, info));
      elements.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(devices.back().get()));
      PGM_CHAIN_ELEMENT* e = elements.back().get();
      e->set_position(static_cast<std::uint32_t>(chain.size()));
      chain.push_back(e);
      if (d == nullptr) continue;
      e->set_operation_mask(ops);
      auto* pcf = new PGMIO_PCF_INFO;
      pcf->add_file_info(variant(*d, table_of(id_bytes(*d))));
      pcf->add_block_table(blocks(*d, static_cast<unsigned>(chain.size())));
      e->set_pcf_info(pcf);
      model->set_factory_row(1, raw(e, id_image(*d, id_bytes(*d))));
    }
    jlk_fake::CABLE cable = sim.cable("USB-Wisp", 1);
    cable.features = features;
    jchain = jlk_fake::add_cable(cable);
    jlk_fake::attach_target(jchain, &sim);
    engine = std::make_unique<PGME_PROGRAMMER>();
    ASSERT_TRUE(engine->set_hardware(1));
    jlk_fake::clear_log();
  }

  // The row image that holds `bytes` where get_row_byte finds them.
  static std::vector<std::uint32_t> id_image(const KAE& d, const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint32_t> image(256, 0);
    const bool swapped = d.device_enum == 289 || d.device_enum == 296 || d.device_enum == 301;
    for (std::uint32_t n = 0; n < bytes.size(); ++n) {
      const std::uint32_t w = n / (2 * d.groups) + ((n & 1u) != 0 ? 40u : 0u);
      const std::uint32_t s = swapped ? ((~(2 * n ^ n) & 4u) | (n >> 2)) : (n / 2) % d.groups;
      for (std::uint32_t t = 0; t < 8; ++t)
        if (((bytes[n] >> (7 - t)) & 1u) != 0) image[w + 5 * t] |= 1u << s;
    }
    return image;
  }

  // Raw row bits of an image as the algorithm packs them for the element.
  static std::vector<bool> raw(PGM_CHAIN_ELEMENT* e, const std::vector<std::uint32_t>& image) {
    std::vector<std::uint32_t> full(image);
    full.resize(256, 0);
    PGM_BIT_ARRAY saved = e->pdata();
    PGME_7KAE_ALGORITHM::pack_row(full.data(), e);
    std::vector<bool> bits;
    for (std::uint32_t i = 0; i < e->pdata().n_bits(); ++i) bits.push_back(e->pdata().get(i));
    e->pdata() = saved;
    return bits;
  }

  PGMIO_HW_BLOCK_TABLE* table(std::size_t i) { return chain[i]->get_pcf_info()->get_block_table(0); }

  // The data rows of device i hold its expected data.
  void expect_rows_programmed(std::size_t i) {
    for (std::uint32_t r = 2; r < kRows; ++r)
      EXPECT_EQ(models[i]->row(r), raw(chain[i], table(i)->data_ranges[r].expected)) << "row " << r;
  }

  static bool posted(const MSG_CAPTURE& capture, const std::string& text) {
    for (const auto& e : capture.posted())
      if (e.text.find(text) != std::string::npos) return true;
    return false;
  }

  std::vector<std::shared_ptr<SIM_7KAE>> models;
};

TEST_F(Kae7Chain, RowBytesByHand) {
  // One scan bit set; the byte it shows up in and where.
  const struct {
    DEV_DEVICE_ENUM device_enum;
    std::uint32_t groups;
    std::uint32_t scan_bit;
    std::uint32_t n;
    std::uint8_t byte;
  } cases[] = {
      // Plain order, A = 4: byte 0 is bit 0 of words 0, 5, ... 35 (second
      // half, column 0 at 160): word k is scan bit 239 - k.
      {0, 4, 239, 0, 0x80},
      {0, 4, 204, 0, 0x01},
      {0, 4, 199, 1, 0x80},  // odd bytes start at word 40
      {0, 4, 159, 4, 0x80},  // bit 2 = first half, group 0 in column 1
      {0, 4, 239, 1, 0x00},
      // Swapped order, A = 16: byte 0 is bit 4, second-half group 4 in column 0.
      {289, 16, 719, 0, 0x80},
      {289, 16, 719, 1, 0x00},
      {289, 16, 679, 1, 0x80},
      // Interleaved order, A = 32: byte 2 is bit 1, second-half group 1 in
      // column 8; byte 34 is bit 17, first-half group 1 in column 7.
      {290, 32, 1280 + 640 + 79, 2, 0x80},
      {290, 32, 560 + 79, 34, 0x80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.device_enum) + " bit " + std::to_string(c.scan_bit));
    KAE d;
    d.device_enum = c.device_enum;
    d.groups = c.groups;
    PGM_DEVICE device("EPM7KAE", c.device_enum, 36, 36, PGM_JTAG_INFO(10));
    PGM_CHAIN_ELEMENT element(&device);
    auto* pcf = new PGMIO_PCF_INFO;
    PGMIO_PCF_FILE_INFO info = variant(d, {});
    PGMIO_ROW_GEOMETRY g = info.get_row_geometry();
    g.gia_bits = 0;
    info.set_row_geometry(g);
    pcf->add_file_info(info);
    element.set_pcf_info(pcf);
    element.vdata().init_array(false, 80 * c.groups);
    element.vdata().set(c.scan_bit, true);
    EXPECT_EQ(PGME_7KAE_ALGORITHM::get_row_byte(c.n, &element), c.byte);
  }
}

TEST_F(Kae7Chain, ProgramVerifyExamineForEveryColumnOrder) {
  const KAE plain;
  KAE swapped;
  swapped.device_enum = 289;
  swapped.groups = 16;
  KAE interleaved;
  interleaved.device_enum = 290;
  interleaved.groups = 32;
  for (const KAE* d : std::vector<const KAE*>{&plain, &swapped, &interleaved}) {
    SCOPED_TRACE(d->device_enum);
    clear_chain();
    models.clear();
    make({d}, PGM_OP_PROGRAM | PGM_OP_VERIFY);
    MSG_CAPTURE capture;
    ASSERT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
    EXPECT_TRUE(posted(capture, "Device 1 silicon ID is 7KAE0064 (69)"));
    EXPECT_EQ(models[0]->erases(), 1u);
    expect_rows_programmed(0);
    // Done bits written once at the end, the security row left alone, ISP
    // left.
    EXPECT_EQ(models[0]->pulses(0), 1u);
    EXPECT_EQ(models[0]->pulses(1), 0u);
    EXPECT_EQ(models[0]->isp_entries(), 1u);
    EXPECT_EQ(models[0]->isp_exits(), 1u);
    EXPECT_FALSE(models[0]->in_isp());

    // Verification alone reads the done row as well.
    chain[0]->set_operation_mask(PGM_OP_VERIFY);
    EXPECT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
    // Examine replaces the expected data with what the device holds.
    const std::vector<std::uint32_t> want = table(0)->data_ranges[3].expected;
    for (PGMIO_HW_DATA_RANGE& r : table(0)->data_ranges) std::fill(r.expected.begin(), r.expected.end(), 0u);
    chain[0]->set_operation_mask(PGM_OP_EXAMINE);
    ASSERT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
    EXPECT_EQ(table(0)->data_ranges[3].expected, want);
    ASSERT_NE(chain[0]->get_bitfield(), nullptr);
    EXPECT_STREQ(chain[0]->get_bitfield()->get_name(), "Programmer");
    EXPECT_EQ(chain[0]->get_bitfield()->get_byte_size(), chain[0]->get_pcf_info()->get_image().size());
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  }
}

// Every JTAG-client call of a program-and-verify run failing once, and a
// stop at calls spread over it.
FAULT_SWEEP_SUITE(Kae7ChainSweep, Kae7Chain);

TEST_P(Kae7ChainSweep, FaultSweep) {
  const KAE plain;
  FAULT_SWEEP s;
  s.setup = [&] {
    clear_chain();
    models.clear();
    make({&plain}, PGM_OP_PROGRAM | PGM_OP_VERIFY);
  };
  s.run = [&] { return engine->engage(PGM_MODE_JTAG, &chain); };
  s.engine = [&] { return engine.get(); };
  s.chain = [&] { return jchain; };
  s.data_as_asked = [&] {
    for (std::uint32_t r = 2; r < kRows; ++r)
      if (models[0]->row(r) != raw(chain[0], table(0)->data_ranges[r].expected)) return false;
    return models[0]->pulses(0) == 1u;
  };
  s.released = [&] { return !models[0]->in_isp(); };
  // A retry pulses the done rows once more.
  s.retried_data_as_asked = [&] {
    for (std::uint32_t r = 2; r < kRows; ++r)
      if (models[0]->row(r) != raw(chain[0], table(0)->data_ranges[r].expected)) return false;
    return models[0]->pulses(0) >= 1u;
  };
  run_fault_sweep(s, GetParam());
}

// The widest row a row image holds (32 column groups): the examined data
// keeps the bits of every group, each word in four bytes.
TEST_F(Kae7Chain, ExamineKeepsEveryColumnGroupOfTheWidestRow) {
  KAE wide;
  wide.device_enum = 290;
  wide.groups = 32;
  make({&wide}, PGM_OP_EXAMINE);
  // Rows 0 and 1 are not read: their words come back as zeros.
  std::vector<std::uint8_t> want(2 * kImage * 4, 0);
  bool high_groups = false;
  for (std::uint32_t r = 2; r < kRows; ++r) {
    const std::vector<std::uint32_t> words = table(0)->data_ranges[r].expected;
    models[0]->set_row(r, raw(chain[0], words));
    for (std::uint32_t w : words) {
      high_groups = high_groups || (w >> 16) != 0;
      for (std::uint32_t b = 0; b < 4; ++b) want.push_back(static_cast<std::uint8_t>(w >> (8 * b)));
    }
  }
  ASSERT_TRUE(high_groups);
  for (PGMIO_HW_DATA_RANGE& r : table(0)->data_ranges) std::fill(r.expected.begin(), r.expected.end(), 0u);
  ASSERT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  PGMIO_BITFIELD* bits = chain[0]->get_bitfield();
  ASSERT_NE(bits, nullptr);
  ASSERT_EQ(bits->get_byte_size(), want.size());
  EXPECT_EQ(std::vector<std::uint8_t>(bits->get_base_address(), bits->get_base_address() + want.size()), want);
}

TEST_F(Kae7Chain, VerificationAloneFailsWithoutDoneBits) {
  const KAE d;
  make({&d}, PGM_OP_VERIFY);
  // The data rows hold the data; the done row was never written.
  for (std::uint32_t r = 2; r < kRows; ++r) models[0]->set_row(r, raw(chain[0], table(0)->data_ranges[r].expected));
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_TRUE(posted(capture, "Verification failed for device number 1"));
  // With program and verify (margin verify) the done row is not read.
  clear_chain();
  models.clear();
  make({&d}, PGM_OP_PROGRAM | PGM_OP_VERIFY);
  models[0]->stuck.push_back({0, 0, true});
  EXPECT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
}

TEST_F(Kae7Chain, TimingFromTheParameterBytesOrTheDefaults) {
  const struct {
    const char* name;
    std::uint32_t family;
    std::uint32_t flags;
    std::vector<std::string> traces;
    const char* erase_wait;
  } cases[] = {
      {"7000AE", 36, 0x40000, {"Vpp = 12.50v (5)", "Tprogram = 20.0ms (9)", "Terase = 40.0ms (3)"}, "40000"},
      {"3000A", 34, 0x40000, {"Vpp = 11.25v (0)", "Tprogram = 2.0ms (0)", "Terase = 10.0ms (0)"}, "10000"},
      {"no device timing", 36, 0,
       {"Tprogram = 20.0ms (9)", "Using ISP Tprogram of 10.0ms", "Using ISP Terase of 100.0ms"}, "100000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clear_chain();
    models.clear();
    KAE d;
    d.family = c.family;
    d.timing_flags = c.flags;
    make({&d}, PGM_OP_ERASE);
    MSG_CAPTURE capture;
    ASSERT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
    for (const std::string& t : c.traces) EXPECT_TRUE(has_line(capture, t)) << t;
    EXPECT_TRUE(has_line(capture, "bulk_erase_params = 65546"));
    EXPECT_EQ(log_count(std::string("jlk_delay(h1, ") + c.erase_wait + ")"), 1u);
    EXPECT_EQ(models[0]->erases(), 1u);
  }
}

TEST_F(Kae7Chain, VariantsAreTriedFromTheLast) {
  const KAE d;
  const std::vector<std::uint8_t> id = id_bytes(d);
  std::vector<std::uint8_t> other = id;
  other[3] = 'B';
  std::vector<std::uint8_t> masked = id;
  masked[9] ^= 0x80;  // under the mask 0x1F of the last byte
  std::vector<std::uint8_t> last_differs = id;
  last_differs[9] ^= 0x01;
  const struct {
    const char* name;
    std::vector<std::vector<std::uint8_t>> tables;  // per variant
    std::uint32_t flags;
    std::uint16_t compare_mode;
    int selected;  // -1: no match
  } cases[] = {
      {"the last matching variant wins", {id, id, other}, 0x40000, 0, 1},
      {"masked bits are not compared", {other, masked}, 0x40000, 0, 1},
      {"the last word may differ in compare mode 1", {last_differs}, 0x50000, 1, 0},
      {"... only in compare mode 1", {last_differs}, 0x50000, 0, -1},
      {"... only with flag 0x10000", {last_differs}, 0x40000, 1, -1},
      {"no entry matches", {other, other}, 0x40000, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clear_chain();
    models.clear();
    make({&d}, PGM_OP_ERASE);
    auto* pcf = new PGMIO_PCF_INFO;
    for (const auto& t : c.tables) {
      KAE v = d;
      v.timing_flags = c.flags;
      PGMIO_PCF_FILE_INFO info = variant(v, table_of(t));
      PGMIO_ROW_GEOMETRY g = info.get_row_geometry();
      g.timing.compare_mode = c.compare_mode;
      info.set_row_geometry(g);
      pcf->add_file_info(info);
      pcf->add_block_table(blocks(d, 1));
    }
    chain[0]->set_pcf_info(pcf);
    MSG_CAPTURE capture;
    EXPECT_EQ(engine->engage(PGM_MODE_JTAG, &chain), c.selected >= 0);
    if (c.selected >= 0) {
      EXPECT_EQ(pcf->get_selected_index(), static_cast<std::uint32_t>(c.selected));
      EXPECT_TRUE(posted(capture, "silicon ID is 7KAE0064"));
    } else {
      EXPECT_TRUE(posted(capture, "Can't recognize silicon ID for device 1"));
      EXPECT_EQ(models[0]->erases(), 0u);
    }
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  }
}

TEST_F(Kae7Chain, BlankCheckNamesRowAndWord) {
  const KAE d;
  make({&d}, PGM_OP_BLANK_CHECK);
  // Word 2 of row 5: second-half column 0 at 80 H + B, scan bit + 79 - 2.
  models[0]->stuck.push_back({5, 160 + kGiaBits + 77, false});
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_TRUE(posted(capture, "Blank-Check failed on device 1"));
  EXPECT_TRUE(has_line(capture, "Blank-check failed at address 0005:0002"));
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  // A blank device passes; the first rows are read with an address each,
  // the later ones as the device steps.
  models[0]->stuck.clear();
  const std::uint32_t reads = models[0]->row_reads();
  const std::uint32_t addresses = models[0]->address_loads();
  EXPECT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_EQ(models[0]->row_reads() - reads, 10u + (kRows - 2));
  // Ten silicon-ID reads, the parameter row, row 2.
  EXPECT_EQ(models[0]->address_loads() - addresses, 10u + 1u + 1u);
}

TEST_F(Kae7Chain, MismatchFailsTheRunAndWritesNoDoneBits) {
  const KAE d;
  make({&d}, PGM_OP_PROGRAM);
  // A bit of row 3 that cannot be programmed where the data has a 0.
  const std::vector<bool> want = raw(chain[0], table(0)->data_ranges[3].expected);
  const std::size_t bit = static_cast<std::size_t>(std::find(want.begin(), want.end(), false) - want.begin());
  models[0]->stuck.push_back({3, static_cast<std::uint32_t>(bit), true});
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_TRUE(posted(capture, "Verification failed for device number 1"));
  EXPECT_TRUE(posted(capture, "Operation failed"));
  EXPECT_EQ(models[0]->pulses(0), 0u);
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
}

TEST_F(Kae7Chain, TerminateAfterAFailedProgramOnlyLeavesIsp) {
  const KAE d;
  make({&d}, PGM_OP_PROGRAM);
  models[0]->stuck.push_back({2, 0, true});
  models[0]->stuck.push_back({2, 1, true});
  PGME_JTAG_CHAIN sink(chain);
  PGME_7KAE_ALGORITHM alg(engine.get(), &sink, jchain);
  MSG_CAPTURE capture;
  ASSERT_TRUE(alg.initialize(0));
  ASSERT_EQ(alg.check_silicon_id(0), 1u);
  ASSERT_TRUE(alg.erase(0));
  EXPECT_EQ(alg.program(0), 0u);
  EXPECT_TRUE(models[0]->in_isp());
  EXPECT_TRUE(alg.terminate(DEFAULT_STATE));
  EXPECT_EQ(models[0]->pulses(0), 0u);
  EXPECT_FALSE(models[0]->in_isp());
  EXPECT_EQ(models[0]->isp_exits(), 1u);
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
}

TEST_F(Kae7Chain, SecureWritesTheSecurityWords) {
  const KAE d;
  make({&d}, PGM_OP_PROGRAM | PGM_OP_SECURE);
  const std::vector<bool> before = models[0]->row(1);
  ASSERT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_EQ(models[0]->pulses(1), 1u);
  std::vector<std::uint32_t> words(256, 0);
  words[78] = 0x5;
  words[79] = 0xA;
  const std::vector<bool> security = raw(chain[0], words);
  std::vector<bool> expected(before.size());
  for (std::size_t i = 0; i < before.size(); ++i) expected[i] = before[i] && security[i];
  EXPECT_EQ(models[0]->row(1), expected);
}

TEST_F(Kae7Chain, DevicesAreServedOneByOne) {
  const KAE d;
  for (std::uint32_t features : {0u, static_cast<std::uint32_t>(JLK_FEATURE_WORD_WRITES)}) {
    SCOPED_TRACE(features);
    clear_chain();
    models.clear();
    make({&d, nullptr, &d}, PGM_OP_PROGRAM, features);
    ASSERT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
    for (std::size_t i : {0u, 2u}) {
      expect_rows_programmed(i);
      EXPECT_EQ(models[i]->pulses(0), 1u);
      EXPECT_FALSE(models[i]->in_isp());
    }
    // Each device is opened alone and closed before the next one is opened
    // (with the feature by the next initialize, which opens afresh); the
    // release opens both for the done rows.
    std::vector<std::string> opens;
    for (const std::string& line : jlk_fake::log())
      if (line.rfind("jlk_open_device(", 0) == 0 || line.rfind("jlk_close_device(", 0) == 0)
        opens.push_back(line.substr(0, line.find('(') + 6));
    EXPECT_EQ(opens, (std::vector<std::string>{"jlk_open_device(c1, 0", "jlk_close_device(h1)", "jlk_open_device(c1, 2",
                                               "jlk_close_device(h2)", "jlk_open_device(c1, 0",
                                               "jlk_open_device(c1, 2", "jlk_close_device(h3)",
                                               "jlk_close_device(h4)"}));
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  }
}

TEST_F(Kae7Chain, StopInARowLoopCancels) {
  const KAE d;
  make({&d}, PGM_OP_PROGRAM);
  g_stopping_7kae = engine.get();
  engine->set_progress_func(stop_now);
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_TRUE(posted(capture, "Operation canceled"));
  EXPECT_EQ(models[0]->pulses(0), 0u);
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
}

TEST_F(Kae7Chain, ARowLongerThanTheScanBufferFailsInitialize) {
  KAE d;
  d.groups = 52;  // 4,160 bits and more
  make({&d}, PGM_OP_PROGRAM);
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_TRUE(posted(capture, "row of device 1 exceeds the scan buffers"));
  EXPECT_EQ(models[0]->erases(), 0u);
}

TEST_F(Kae7Chain, TheIspClampSamplesAndPreloadsOnlyWhenUsed) {
  const KAE d;
  const struct {
    const char* name;
    bool bsr;
    bool clamp;
    std::uint32_t ops;
    std::size_t sample_loads;
    std::uint32_t vdata_bits;  // after initialize
  } cases[] = {
      {"clamping device", true, true, PGM_OP_ERASE | 0x40, 1, 3 * 20},
      {"boundary scan without the clamp", true, false, PGM_OP_ERASE | 0x40, 0, 3},
      {"no boundary scan", false, false, PGM_OP_ERASE | 0x40, 0, 1},
      {"clamp not asked for", true, true, PGM_OP_ERASE, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clear_chain();
    models.clear();
    make({&d}, c.ops);
    if (c.bsr) chain[0]->set_jtag_bsr(new PGM_JTAG_BSR(20, c.clamp));
    chain[0]->set_ips_path("pins.ips");
    PGME_JTAG_CHAIN sink(chain);
    PGME_7KAE_ALGORITHM alg(engine.get(), &sink, jchain);
    ASSERT_TRUE(alg.initialize(0));
    EXPECT_EQ(chain[0]->vdata().n_bits(), c.vdata_bits);
    EXPECT_EQ(log_count("{0x5}"), c.sample_loads);
    EXPECT_EQ(chain[0]->ips_reads(), (c.ops & 0x40) != 0 ? 1u : 0u);
    EXPECT_TRUE(models[0]->in_isp());
    EXPECT_TRUE(alg.terminate(DEFAULT_STATE));
    EXPECT_FALSE(models[0]->in_isp());
  }
}

}  // namespace
