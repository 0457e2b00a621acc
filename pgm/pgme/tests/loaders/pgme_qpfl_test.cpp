// Quad-SPI flash loader, end to end: FPGAs on a simulated JTAG chain, each
// with a debug hub whose quad-SPI loader node drives 1 to 8 simulated serial
// flashes in parallel.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "chain_client_sim.h"
#include "core_gen.h"
#include "core_ini.h"
#include "core_msg.h"
#include "fault_sweep.h"
#include "pgm_chain_element.h"
#include "pgm_device.h"
#include "pgme_engine.h"
#include "pgme_qpfl_algorithm.h"
#include "qpfl_node_sim.h"
#include "sld_sim.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint32_t kQpflAll = 0xFFFFFFFFu;
const char* const kQpflCable = "USB-Wisp";

std::uint8_t reversed_qpfl(std::uint8_t b) {
  std::uint8_t r = 0;
  for (int i = 0; i < 8; ++i)
    if ((b >> i) & 1u) r = static_cast<std::uint8_t>(r | (0x80u >> i));
  return r;
}

// Flash models of table rows; the simulated array is kept small (addresses
// wrap) while the identifier names the real density.
SPI_FLASH_CONFIG part(std::uint8_t maker, std::uint16_t device, std::uint32_t sector, std::uint32_t size = 1u << 19) {
  SPI_FLASH_CONFIG c;
  c.size_bytes = size;
  c.sector_size = sector;
  c.jedec[0] = maker;
  c.jedec[1] = static_cast<std::uint8_t>(device >> 8);
  c.jedec[2] = static_cast<std::uint8_t>(device);
  c.protect_mask = 0x1C;
  // A page program ends within the fixed wait that follows it.
  c.program_busy_reads = 0;
  return c;
}
SPI_FLASH_CONFIG winbond4() {  // row 34, needs PGM_PFL_QSPI_MFC 4; quad-enabled
  SPI_FLASH_CONFIG c = part(0xEF, 0x4013, 4096);
  c.has_second_register = true;
  c.second_register = 0x02;
  return c;
}
SPI_FLASH_CONFIG macronix8() {  // row 10: quad bit 0x40 in the status
  SPI_FLASH_CONFIG c = part(0xC2, 0x2014, 4096);
  c.protect_mask = 0x3C;
  c.status = 0x40;
  return c;
}
SPI_FLASH_CONFIG numonyx16() {  // row 18
  SPI_FLASH_CONFIG c = part(0x20, 0xBA15, 65536);
  c.has_nv_config = true;
  c.nv_config = 0xFFEF;  // reads back as 0xEFFF: nothing to rewrite
  return c;
}
SPI_FLASH_CONFIG spansion256() {  // row 31: 0x12 / 0x13 / 0xDC, fifth byte 1
  SPI_FLASH_CONFIG c = part(0x01, 0x0219, 65536);
  c.jedec_more = {0x4D, 0x01};
  c.has_second_register = true;
  c.second_register = 0x02;
  return c;
}
SPI_FLASH_CONFIG atmel16() {  // row 9, needs PGM_PFL_QSPI_MFC 2
  SPI_FLASH_CONFIG c = part(0x1F, 0x8600, 4096);
  c.protect_mask = 0x0C;
  c.has_config_3f = true;
  return c;
}

struct CHILD_SPEC {
  std::string name;
  std::uint32_t start;
  std::uint32_t bytes;
  std::uint32_t ops;
};

struct QPFL_FPGA {
  SPI_FLASH_CONFIG part = winbond4();
  std::uint32_t count = 1;
  bool trimode = false;
  std::uint32_t image_bytes = 4 * 1024;
  std::vector<CHILD_SPEC> children;  // empty: one child over the whole image
  std::uint32_t ops = PGM_OP_PROGRAM | PGM_OP_VERIFY;
  std::uint32_t nodes_before = 0;
  std::uint8_t version = 1;
};

void set_ini(const char* name, int value) { cfg_set_value(name, std::to_string(value).c_str()); }

std::vector<std::uint32_t> g_percents_qpfl;
void record_percent_qpfl(std::uint32_t percent) { g_percents_qpfl.push_back(percent); }

class QpflTest : public ::testing::Test {
 protected:
  void SetUp() override { set_ini("PGM_PFL_QSPI_MFC", 4); }
  void TearDown() override {
    alg.reset();
    elements.clear();
    jlk_fake::reset();
    sld_sim::reset();
    cfg_reset_all();
    pgme_set_last_percent(0);
    g_percents_qpfl.clear();
  }

  // Back to an empty set-up for the next case of a table.
  void fresh() {
    TearDown();
    capture.clear();
    flashes.clear();
    nodes.clear();
    devices.clear();
    images.clear();
    chain.clear();
    sim = JTAG_SIM_CHAIN();
    SetUp();
  }

  void build(const std::vector<QPFL_FPGA>& fpgas) {
    jlk_fake::reset();
    sld_sim::reset();
    sld_sim::add_hardware(1, kQpflCable);
    flashes.resize(fpgas.size());
    for (std::size_t i = 0; i < fpgas.size(); ++i) {
      const QPFL_FPGA& f = fpgas[i];
      const std::string name = "FPGA_" + std::to_string(i);
      std::vector<SPI_FLASH_SIM*> mine;
      for (std::uint32_t k = 0; k < f.count; ++k) {
        flashes[i].push_back(std::make_unique<SPI_FLASH_SIM>(f.part));
        mine.push_back(flashes[i].back().get());
      }
      nodes.push_back(std::make_shared<QPFL_NODE_SIM>(mine, f.trimode));
      auto hub = std::make_shared<SLD_SIM_HUB>();
      hub->ir_length = 8;
      for (std::uint32_t k = 0; k < f.nodes_before; ++k)
        hub->nodes.push_back(
            {110, 4, 1, 0, std::make_shared<SLD_REGISTER_NODE>(std::map<std::uint32_t, std::uint32_t>{})});
      hub->nodes.push_back({110, 11, f.version, 0, nodes.back()});
      sld_sim::add_device(kQpflCable, name, hub);
      const std::uint32_t idcode = 0x020B10DDu + static_cast<std::uint32_t>(i << 12);
      sim.add(name, 10, idcode, std::make_shared<SLD_HUB_JTAG_MODEL>(hub));
      PGM_JTAG_INFO info(10);
      info.add_idcode(idcode);
      devices.push_back(std::make_unique<PGM_DEVICE>(name, 0, 1, 1, info));
      PGM_DEVICE* fpga = devices.back().get();
      devices.push_back(std::make_unique<PGM_DEVICE>("QSPI_" + name, 0, 33, 33, PGM_JTAG_INFO(0)));
      PGM_DEVICE* child = devices.back().get();
      const std::uint64_t bits = std::uint64_t(f.image_bytes) * 8;
      child->pcf_info()->add_pcf_file_info(child->get_name(), PGMIO_PCF_FILE_INFO(bits));
      elements.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(fpga));
      PGM_CHAIN_ELEMENT* e = elements.back().get();
      e->set_position(static_cast<std::uint32_t>(i));
      e->set_flags(PGM_FLAG_INIT_CONFIGURATION | PGM_FLAG_QPFL_READBACK);
      std::vector<CHILD_SPEC> specs = f.children;
      if (specs.empty()) specs.push_back({"QSPI_main", 0, f.image_bytes, f.ops});
      for (const CHILD_SPEC& s : specs) {
        PGM_CHAIN_ELEMENT::CHILD c;
        c.device = child;
        c.display_name = s.name;
        c.operation_mask = s.ops;
        c.start_address = s.start;
        c.bitstream_size = std::uint64_t(s.bytes) * 8;
        c.page = 0;
        e->add_child(c);
      }
      images.emplace_back(f.image_bytes);
      std::mt19937 rng(static_cast<unsigned>(11 + i));
      for (std::uint8_t& b : images.back()) b = static_cast<std::uint8_t>(rng());
      auto* image = new PGMIO_BITFIELD("pof", 0, 0);
      image->init_sec_bitfield(bits, child, images.back().data());
      e->set_bitfield(image);
      chain.push_back(e);
    }
    jchain = jlk_fake::add_cable(sim.cable(kQpflCable, 1));
    jlk_fake::attach_target(jchain, &sim);
    engine = std::make_unique<PGME_PROGRAMMER>();
    ASSERT_TRUE(engine->set_hardware(1));
    engine->set_progress_func(record_percent_qpfl);
    alg = std::make_unique<PGME_QPFL_ALGORITHM>(engine.get(), &chain, jchain, 1);
  }

  // A new algorithm object over the same chain, its children asking `ops`.
  void again(std::uint32_t ops) {
    alg = std::make_unique<PGME_QPFL_ALGORITHM>(engine.get(), &chain, jchain, 1);
    for (PGM_CHAIN_ELEMENT* e : chain)
      for (std::uint32_t k = 0; k < e->get_n_children(); ++k) e->set_child_operation_mask(k, ops);
    capture.clear();
  }

  std::uint32_t count(std::uint32_t ops) { return alg->count_devices_for_operation(ops, true, false, kQpflAll); }

  // The engine's calling order for this class.
  bool engage() {
    if (count(0xFF) == 0) return true;
    bool ok = alg->initialize(kQpflAll);
    if (ok && count(0x81) != 0) ok = alg->erase(kQpflAll);
    if (ok && count(PGM_OP_EXAMINE) != 0) ok = alg->examine(kQpflAll) != 0;
    if (ok && count(PGM_OP_BLANK_CHECK) != 0) ok = alg->blank_check(kQpflAll) != 0;
    if (ok && count(PGM_OP_PROGRAM) != 0) ok = alg->program(kQpflAll) != 0;
    if (ok && count(PGM_OP_VERIFY) != 0) ok = alg->verify(kQpflAll) != 0;
    terminated = alg->terminate();
    return ok;
  }

  // Image byte `a` of FPGA i as its flashes hold it: byte k of a page group
  // sits on flash k mod n at page offset k / n, bit-reversed on the wire.
  std::uint8_t stored(std::size_t i, std::uint32_t a) const {
    const std::uint32_t n = static_cast<std::uint32_t>(flashes[i].size());
    const std::uint32_t group = 256 * n, k = a % group;
    return reversed_qpfl(flashes[i][k % n]->read_byte((a / group) * 256 + k / n));
  }
  bool holds_image(std::size_t i, std::uint32_t first, std::uint32_t end) const {
    for (std::uint32_t a = first; a < end; ++a)
      if (stored(i, a) != images[i][a]) return false;
    return true;
  }
  void fill_flashes(std::size_t i, std::uint8_t value) {
    for (auto& f : flashes[i]) std::fill(f->memory().begin(), f->memory().end(), value);
  }
  bool has_line(const std::string& text) const {
    for (const auto& line : capture.debug_lines())
      if (line.text == text) return true;
    return false;
  }
  std::size_t lines_with(const std::string& part) const {
    std::size_t n = 0;
    for (const auto& line : capture.debug_lines()) n += line.text.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  std::vector<std::string> posted() const { return capture.posted_texts(); }
  static std::size_t occurrences(const std::vector<std::uint32_t>& v, std::uint32_t x) {
    return static_cast<std::size_t>(std::count(v.begin(), v.end(), x));
  }
  static std::size_t opcode_count(const SPI_FLASH_SIM& f, std::uint8_t op) {
    return static_cast<std::size_t>(std::count(f.opcodes().begin(), f.opcodes().end(), op));
  }

  MSG_CAPTURE capture;
  GEN_MANUAL_CLOCK clock;
  GEN_CLOCK_SCOPE clock_scope{&clock};
  JTAG_SIM_CHAIN sim;
  JLK_CHAIN* jchain = nullptr;
  std::vector<std::vector<std::unique_ptr<SPI_FLASH_SIM>>> flashes;
  std::vector<std::shared_ptr<QPFL_NODE_SIM>> nodes;
  std::vector<std::unique_ptr<PGM_DEVICE>> devices;
  std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> elements;
  std::vector<Bytes> images;
  std::vector<PGM_CHAIN_ELEMENT*> chain;
  std::unique_ptr<PGME_PROGRAMMER> engine;
  std::unique_ptr<PGME_QPFL_ALGORITHM> alg;
  bool terminated = false;
};

// ---------------------------------------------------------------------------
// Identification.

// Every row of the table is found from the identifier its flash answers,
// with the manufacturer selection that makes it eligible.
TEST_F(QpflTest, EveryTableRowIsIdentified) {
  for (std::uint32_t r = 0; r < 40; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    const QSPI_FLASH_DEVICE& d = qspi_flash_devices[r];
    fresh();
    SPI_FLASH_CONFIG c = part(static_cast<std::uint8_t>(d.manufacturer_id), static_cast<std::uint16_t>(d.device_id),
                              d.sector_size, 1u << 19);
    c.four_byte_commands = d.address_bits == 32;
    c.has_nv_config = d.manufacturer_id == 0x20;
    c.nv_config = 0xFFEF;
    c.protect_mask = 0x0C;
    c.status = static_cast<std::uint8_t>(d.status_expected);
    c.has_second_register = d.has_config_register && !d.config_write_3e;
    c.second_register = 0x02;
    c.has_config_3f = d.config_write_3e != 0;
    c.config_3f = 0x80;
    c.jedec_more = {0x4D, static_cast<std::uint8_t>(d.extended_id)};
    set_ini("PGM_PFL_QSPI_MFC", d.manufacturer_select == 0xFFFFFFFFu ? 0 : int(d.manufacturer_select));
    QPFL_FPGA f;
    f.part = c;
    build({f});
    ASSERT_TRUE(alg->initialize(kQpflAll));
    EXPECT_EQ(alg->device_info(0)->flash_index, r);
    EXPECT_EQ(alg->device_info(0)->device_count, 1u);
    EXPECT_TRUE(alg->terminate());
  }
}

TEST_F(QpflTest, ManufacturerSelectionAndFifthByte) {
  struct CASE {
    SPI_FLASH_CONFIG part;
    int mfc;
    std::uint32_t row;  // kQpflAll: not identified
    const char* maker;
  };
  SPI_FLASH_CONFIG numonyx128 = numonyx16();
  numonyx128.jedec[2] = 0x18;
  SPI_FLASH_CONFIG winbond64 = winbond4();
  winbond64.jedec[2] = 0x17;
  SPI_FLASH_CONFIG spansion128 = spansion256();
  spansion128.jedec[1] = 0x20;
  spansion128.jedec[2] = 0x18;
  SPI_FLASH_CONFIG spansion128_big = spansion128;
  spansion128_big.jedec_more = {0x4D, 0x00};
  SPI_FLASH_CONFIG spansion32 = spansion256();
  spansion32.jedec[2] = 0x15;
  spansion32.jedec_more = {0x4D, 0x07};  // not compared for this identifier
  const CASE cases[] = {
      {numonyx128, 0, 21, "Numonyx"}, {numonyx128, 1, 3, "MORVANE"},  {winbond64, 0, kQpflAll, ""},
      {winbond64, 4, 38, "Winbond"},  {spansion128, 0, 29, "Spansion"}, {spansion128_big, 0, 30, "Spansion"},
      {spansion32, 0, 27, "Spansion"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + " with " + std::to_string(c.mfc));
    fresh();
    set_ini("PGM_PFL_QSPI_MFC", c.mfc);
    QPFL_FPGA f;
    f.part = c.part;
    build({f});
    const bool ok = alg->initialize(kQpflAll);
    if (c.row == kQpflAll) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(posted(), std::vector<std::string>{"Programming error: unsupported Quad SPI Flash device (manufacturer "
                                                   "ID 0xEF, device ID 0x4017) on device 1"});
      EXPECT_TRUE(flashes[0][0]->erased_sectors().empty());
    } else {
      ASSERT_TRUE(ok);
      EXPECT_EQ(alg->device_info(0)->flash_index, c.row);
      EXPECT_EQ(lines_with(std::string("Total of 1 ") + c.maker + " Quad SPI Flash device detected"), 1u);
    }
    (void)alg->terminate();
  }
}

// Names, detection trace and frame figures for several flashes per loader,
// with 24- and 32-bit addresses.
TEST_F(QpflTest, FlashesPerLoaderAndFrameFigures) {
  struct CASE {
    SPI_FLASH_CONFIG part;
    std::uint32_t count;
    const char* name;
    const char* trace;
    std::uint32_t frames, last_bytes, last_bit;
  };
  const CASE cases[] = {
      {winbond4(), 1, "QSPI_4Mb",
       "Total of 1 Winbond Quad SPI Flash device detected (1*QSPI_4Mb ==> QSPI_4Mb) - each density is 4Mb and each "
       "sector size is 4KB",
       8, 29, 2108},
      {winbond4(), 2, "QSPI_4Mb*2",
       "Total of 2 Winbond Quad SPI Flash device detected (2*QSPI_4Mb ==> QSPI_8Mb) - each density is 4Mb and each "
       "sector size is 4KB",
       16, 21, 4188},
      {winbond4(), 8, "QSPI_4Mb*8", nullptr, 63, 6, 16664},
      {spansion256(), 1, "QSPI_256Mb", nullptr, 8, 30, 2116},
      {spansion256(), 2, "QSPI_256Mb*2", nullptr, 16, 22, 4196},
      {spansion256(), 8, "QSPI_256Mb*8",
       "Total of 8 Spansion Quad SPI Flash device detected (8*QSPI_256Mb ==> QSPI_2048Mb) - each density is 256Mb and "
       "each sector size is 64KB",
       63, 7, 16672},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    QPFL_FPGA f;
    f.part = c.part;
    f.count = c.count;
    build({f});
    EXPECT_EQ(alg->detect_flash_name(0), c.name);
    if (c.trace != nullptr) {
      EXPECT_TRUE(has_line(c.trace));
    }
    again(PGM_OP_VERIFY);
    ASSERT_TRUE(alg->initialize(kQpflAll));
    const QPFL_DEVICE_INFO* info = alg->device_info(0);
    EXPECT_EQ(info->frame_count, c.frames);
    EXPECT_EQ(info->last_frame_bytes, c.last_bytes);
    EXPECT_EQ(info->last_valid_bit, c.last_bit);
    EXPECT_TRUE(has_line("Device 1 data shift info - Count ==> " + std::to_string(c.frames) +
                         ", Last Remaining Byte ==> " + std::to_string(c.last_bytes) + ", Last Valid Bit ==> " +
                         std::to_string(c.last_bit)));
    // 32-bit addresses: 4-byte addressing is switched on after identification.
    EXPECT_EQ(opcode_count(*flashes[0][0], 0xB7) != 0, c.part.jedec[0] == 0x01);
    (void)alg->terminate();
  }
}

TEST_F(QpflTest, ImageLargerThanTheFlashesIsRefused) {
  QPFL_FPGA f;
  f.count = 2;
  f.image_bytes = 2 * (1u << 19);  // 8 Mbit on two 4-Mbit flashes: fits
  build({f});
  ASSERT_TRUE(alg->initialize(kQpflAll));
  (void)alg->terminate();
  fresh();
  f.count = 1;
  f.image_bytes = (1u << 19) + 4096;
  build({f});
  EXPECT_FALSE(alg->initialize(kQpflAll));
  EXPECT_EQ(posted(), std::vector<std::string>{"Programmer Object File (4Mb) is larger than the Quad SPI Flash device "
                                               "QSPI_4Mb"});
  (void)alg->terminate();
}

// A trimode loader retries a flash left in a multi-line mode: dual first,
// then quad; a loader that is not trimode tries once.
TEST_F(QpflTest, TrimodeRecovery) {
  SPI_FLASH_CONFIG quad = numonyx16();
  quad.io_lines = 4;
  QPFL_FPGA f;
  f.part = quad;
  f.trimode = true;
  build({f});
  ASSERT_TRUE(alg->initialize(kQpflAll));
  EXPECT_TRUE(has_line("Trying Nymonyx Dual Mode"));
  EXPECT_TRUE(has_line("Trying Nymonyx Quad Mode"));
  EXPECT_EQ(lines_with("Reading Device ID of Device 0"), 3u);
  EXPECT_EQ(alg->device_info(0)->io_width, 4u);
  EXPECT_EQ(flashes[0][0]->io_lines(), 1u);
  (void)alg->terminate();

  fresh();
  SPI_FLASH_CONFIG dual = numonyx16();
  dual.io_lines = 2;
  f.part = dual;
  build({f});
  ASSERT_TRUE(alg->initialize(kQpflAll));
  EXPECT_TRUE(has_line("Trying Nymonyx Dual Mode"));
  EXPECT_FALSE(has_line("Trying Nymonyx Quad Mode"));
  EXPECT_EQ(flashes[0][0]->io_lines(), 1u);
  (void)alg->terminate();

  for (const bool trimode : {true, false}) {
    fresh();
    SPI_FLASH_CONFIG stuck = quad;
    stuck.jedec[2] = 0x77;  // answers, once single again, an identifier of no row
    f.part = trimode ? stuck : quad;
    f.trimode = trimode;
    build({f});
    EXPECT_FALSE(alg->initialize(kQpflAll));
    EXPECT_EQ(lines_with("Reading Device ID of Device 0"), trimode ? 3u : 1u);
    (void)alg->terminate();
  }
}

// After identification a Numonyx flash's non-volatile configuration is
// checked on both flashes and rewritten with 0xEFFF when it does not hold the
// loader's settings.
TEST_F(QpflTest, NonVolatileConfigurationCheck) {
  for (const std::uint16_t stored_value : {std::uint16_t(0xFFFF), std::uint16_t(0xFFEF)}) {
    fresh();
    QPFL_FPGA f;
    f.part = numonyx16();
    f.part.nv_config = stored_value;
    f.count = 2;
    build({f});
    ASSERT_TRUE(alg->initialize(kQpflAll));
    const bool rewrite = stored_value == 0xFFFF;
    EXPECT_EQ(has_line("Initiate flash with 0xB1 instruction and with 16 bits and value is 0xEFFF"), rewrite);
    EXPECT_EQ(lines_with("Read flash with 0xB5 instruction"), rewrite ? 1u : 2u);
    for (const auto& flash : flashes[0]) EXPECT_EQ(flash->nv_config(), 0xFFEF);
    (void)alg->terminate();
  }
}

// ---------------------------------------------------------------------------
// End to end.

// Erase, blank-check, program and on-chip verify, then standard verify and
// examine, for 1, 2, 4 and 8 flashes with 24- and 32-bit addresses.  The
// image ends inside a page group: the rest of the group stays erased.
TEST_F(QpflTest, ProgramVerifyExamineForEveryFlashCount) {
  for (const bool wide : {false, true}) {
    for (const std::uint32_t n : {1u, 2u, 4u, 8u}) {
      SCOPED_TRACE(std::to_string(n) + (wide ? " 32-bit" : " 24-bit"));
      fresh();
      QPFL_FPGA f;
      f.part = wide ? spansion256() : winbond4();
      f.count = n;
      f.image_bytes = 256 * n * 5 + 100;
      f.ops = PGM_OP_ERASE | PGM_OP_BLANK_CHECK | PGM_OP_PROGRAM | PGM_OP_VERIFY;
      build({f});
      fill_flashes(0, 0x00);
      ASSERT_TRUE(engage());
      EXPECT_TRUE(terminated);
      EXPECT_TRUE(holds_image(0, 0, f.image_bytes));
      EXPECT_EQ(stored(0, f.image_bytes), 0xFF);  // padding of the last group
      const std::uint32_t sector_group = f.part.sector_size * n;
      EXPECT_EQ(stored(0, sector_group), 0x00);  // past the erased sector group
      EXPECT_EQ(nodes[0]->programs().size(), 6u);
      EXPECT_EQ(occurrences(nodes[0]->instructions(), 9), 2u);  // blank-check and verify
      EXPECT_EQ(occurrences(nodes[0]->instructions(), 25), 2u);
      EXPECT_NE(std::find(posted().begin(), posted().end(), "Performing on-chip verification on device 1"),
                posted().end());

      again(PGM_OP_VERIFY);
      set_ini("PGM_QPFL_READ_BACK_VERIFY", true);
      ASSERT_TRUE(engage());
      EXPECT_EQ(posted(), std::vector<std::string>{"Performing standard verification on device 1"});
      set_ini("PGM_QPFL_READ_BACK_VERIFY", false);

      again(PGM_OP_EXAMINE);
      ASSERT_TRUE(engage());
      const PGMIO_BITFIELD* read = chain[0]->get_bitfield();
      ASSERT_EQ(read->get_sec_bit_size(), std::uint64_t(f.image_bytes) * 8);
      EXPECT_TRUE(std::equal(images[0].begin(), images[0].end(), chain[0]->get_bitfield()->get_sec_base_address()));
      EXPECT_EQ(chain[0]->get_child_operation_mask(0), PGM_OP_EXAMINE);
      EXPECT_NE(chain[0]->get_flags() & PGM_FLAG_QPFL_READBACK, 0u);
    }
  }
}

TEST_F(QpflTest, TwoLoadersOnOneChainKeepTheirOwnFlashes) {
  QPFL_FPGA a, b;
  a.count = 2;
  a.image_bytes = 3000;
  b.count = 4;
  b.image_bytes = 5000;
  b.nodes_before = 2;
  build({a, b});
  ASSERT_TRUE(engage());
  EXPECT_TRUE(holds_image(0, 0, 3000));
  EXPECT_TRUE(holds_image(1, 0, 5000));
  EXPECT_EQ(alg->count_devices_for_operation(PGM_OP_PROGRAM, true, false, kQpflAll), 2u);
  const std::vector<std::string> expected = {"Erasing ASP configuration device(s)",
                                             "Erasing device 1",
                                             "Erasing device 2",
                                             "Programming device 1",
                                             "Programming device 2",
                                             "Performing on-chip verification on device 1",
                                             "Performing on-chip verification on device 2"};
  EXPECT_EQ(posted(), expected);
  // Each device's steps report from 0 (the first one is no change) to 100.
  EXPECT_EQ(occurrences(g_percents_qpfl, 0), 5u);
  EXPECT_EQ(occurrences(g_percents_qpfl, 100), 6u);
  for (std::size_t i = 1; i < g_percents_qpfl.size(); ++i)
    if (g_percents_qpfl[i] != 0) {
      EXPECT_GT(g_percents_qpfl[i], g_percents_qpfl[i - 1]);
    }
}

// Only sector groups a child needs are erased; a child that asks for nothing
// but shares an erased sector group gets its bytes back from the image.
TEST_F(QpflTest, SectorGroupsAndAccidentallyErasedChildren) {
  QPFL_FPGA f;
  f.image_bytes = 16 * 1024;
  f.children = {{"QSPI_head", 0, 2048, 0},
                {"QSPI_keep", 2048, 4096, 0},
                {"UFM_skip", 0, 16, PGM_OP_PROGRAM},
                {"QSPI_new", 6144, 6144, PGM_OP_PROGRAM | PGM_OP_VERIFY}};
  build({f});
  fill_flashes(0, 0x00);
  // The part of the flash that already holds the kept child's data.
  for (std::uint32_t a = 2048; a < 6144; ++a) flashes[0][0]->memory()[a] = reversed_qpfl(images[0][a]);
  ASSERT_TRUE(engage());
  EXPECT_EQ(flashes[0][0]->erased_sectors(), (std::vector<std::uint32_t>{1, 2}));
  EXPECT_TRUE(has_line("Skip erassing address 0x00000000"));
  EXPECT_TRUE(has_line("Skip erassing address 0x00003000"));
  EXPECT_TRUE(has_line("Erasing address 0x00001000 - 0x00001FFF: Child at position 1 (excluded UFM/CFM) is erased "
                       "accidentally (device 1)"));
  EXPECT_EQ(lines_with("because it had been accidentally erased (Front)"), 8u);
  EXPECT_TRUE(holds_image(0, 2048, 12288));
  for (std::uint32_t a : {0u, 2047u, 12288u, 16383u, 20000u}) EXPECT_EQ(flashes[0][0]->read_byte(a), 0x00) << a;
}

// A child that holds nothing, one inside a sector other than the first,
// one across a sector boundary and one in a later sector: only the sectors
// the children's bytes fall in are erased, each child is programmed, the
// flash elsewhere keeps its zeros.
TEST_F(QpflTest, OnlySectorsAChildTouchesAreErased) {
  struct CASE {
    const char* name;
    std::vector<CHILD_SPEC> children;
    std::vector<std::uint32_t> erased;
  };
  const std::uint32_t ops = PGM_OP_PROGRAM | PGM_OP_VERIFY;
  const CASE cases[] = {
      {"an empty child alone", {{"QSPI_empty", 0, 0, ops}}, {}},
      {"three bytes in sector 1", {{"QSPI_small", 0x1001, 3, ops}}, {1}},
      {"across sectors 0 and 1, a byte in 3", {{"QSPI_a", 0x0FF0, 0x20, ops}, {"QSPI_b", 0x3000, 1, ops}}, {0, 1, 3}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    QPFL_FPGA f;
    f.image_bytes = 16 * 1024;
    f.children = c.children;
    build({f});
    fill_flashes(0, 0x00);
    EXPECT_TRUE(engage()) << ::testing::PrintToString(posted());
    EXPECT_EQ(flashes[0][0]->erased_sectors(), c.erased);
    for (const CHILD_SPEC& child : c.children)
      EXPECT_TRUE(holds_image(0, child.start, child.start + child.bytes)) << child.name;
    std::uint32_t changed = 0;
    for (std::uint32_t a = 0; a < f.image_bytes; ++a) {
      const bool in_erased =
          std::find(c.erased.begin(), c.erased.end(), a / 4096) != c.erased.end();
      if (!in_erased) changed += flashes[0][0]->read_byte(a) != 0x00;
    }
    EXPECT_EQ(changed, 0u) << "bytes outside the erased sectors changed";
  }
}

TEST_F(QpflTest, ChildRecordsLeaveOutUfmAndCfm) {
  QPFL_FPGA f;
  f.image_bytes = 8192;
  f.children = {{"QSPI_a", 0, 4096, PGM_OP_PROGRAM}, {"CFM0", 0, 10, 0}, {"QSPI_b", 4096, 4095, 0}};
  build({f});
  ASSERT_TRUE(alg->initialize(kQpflAll));
  const QPFL_DEVICE_INFO* info = alg->device_info(0);
  ASSERT_EQ(info->child_count, 2u);
  EXPECT_EQ(info->child_mask_info[1].start_address, 4096u);
  EXPECT_EQ(info->child_mask_info[1].end_address, 8191u);
  (void)alg->terminate();
}

// Bulk erase when cheaper (or forced); a flash that never goes busy gets
// sector erases from the same address and no second chip erase.
TEST_F(QpflTest, BulkEraseWhenCheaperOrForced) {
  struct CASE {
    std::uint32_t image;
    bool force;
    bool ignored;
    std::uint32_t bulk_opcodes;
    std::vector<std::uint32_t> sectors;
  };
  const CASE cases[] = {
      {16 * 1024, false, false, 1, {}},
      {12 * 1024, false, false, 0, {0, 1, 2}},
      {12 * 1024, true, false, 1, {}},
      {16 * 1024, false, true, 1, {0, 1, 2, 3}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::to_string(c.image) + (c.force ? " forced" : "") + (c.ignored ? " ignored" : ""));
    fresh();
    set_ini("PGM_QPFL_BULK_ERASE", c.force);
    QPFL_FPGA f;
    f.image_bytes = c.image;
    build({f});
    flashes[0][0]->faults().bulk_erase_ignored = c.ignored;
    fill_flashes(0, 0x00);
    ASSERT_TRUE(engage());
    EXPECT_EQ(opcode_count(*flashes[0][0], 0x60), c.bulk_opcodes);
    EXPECT_EQ(flashes[0][0]->erased_sectors(), c.sectors);
    EXPECT_TRUE(holds_image(0, 0, c.image));
    EXPECT_EQ(has_line("Polling inactivated"), c.ignored);
  }
}

// ---------------------------------------------------------------------------
// Protection.

TEST_F(QpflTest, ProtectedFlashesAreUnprotectedAndQuadEnabled) {
  struct CASE {
    const char* what;
    SPI_FLASH_CONFIG part;
    int mfc;
  };
  SPI_FLASH_CONFIG winbond = winbond4();
  winbond.status = 0x1C;
  winbond.second_register = 0;
  SPI_FLASH_CONFIG macronix = macronix8();
  macronix.status = 0x0C;  // protected and quad bit clear
  SPI_FLASH_CONFIG atmel = atmel16();
  atmel.status = 0x0C;
  const CASE cases[] = {{"winbond", winbond, 4}, {"macronix", macronix, 0}, {"atmel", atmel, 2}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    set_ini("PGM_PFL_QSPI_MFC", c.mfc);
    QPFL_FPGA f;
    f.part = c.part;
    f.count = 2;
    build({f});
    ASSERT_TRUE(engage());
    for (const auto& flash : flashes[0]) {
      EXPECT_EQ(flash->status() & c.part.protect_mask, 0);
      if (c.part.has_second_register) {
        EXPECT_EQ(flash->second_register(), 0x02);
      }
      if (c.part.has_config_3f) {
        EXPECT_EQ(flash->config_3f(), 0x80);
      }
    }
    if (c.part.jedec[0] == 0xC2) {
      EXPECT_EQ(flashes[0][0]->status() & 0x40, 0x40);
    }
    EXPECT_TRUE(holds_image(0, 0, f.image_bytes));
  }
}

TEST_F(QpflTest, FlashThatStaysProtectedIsNeitherErasedNorProgrammed) {
  for (const bool quad_bit : {false, true}) {
    SCOPED_TRACE(quad_bit ? "quad bit will not set" : "protection will not clear");
    fresh();
    QPFL_FPGA f;
    f.part = winbond4();
    f.part.second_register = 0;
    if (!quad_bit) f.part.status = 0x1C;
    build({f});
    if (quad_bit)
      flashes[0][0]->faults().second_stuck_mask = 0x02;
    else
      flashes[0][0]->faults().status_stuck_mask = 0x1C;
    fill_flashes(0, 0x00);
    EXPECT_FALSE(engage());
    EXPECT_EQ(flashes[0][0]->status_writes(), quad_bit ? 1u : 2u);
    EXPECT_EQ(opcode_count(*flashes[0][0], 0x20) + opcode_count(*flashes[0][0], 0x02), 0u);
    EXPECT_EQ(flashes[0][0]->read_byte(0), 0x00);
    EXPECT_TRUE(terminated);
  }
}

// ---------------------------------------------------------------------------
// Faults.

// What keeps the loader from starting is posted once, then the run fails:
// a hub device list that is not as long as the chain, a hub without the
// loader (found by the raw hub read when the hub server does not know the
// cable) and an identifier that no row holds, read after the trimode
// recoveries.
TEST_F(QpflTest, LoaderThatCannotStartSaysWhy) {
  QPFL_FPGA plain;
  QPFL_FPGA stuck;  // a trimode loader whose flash answers no row once single again
  stuck.part = numonyx16();
  stuck.part.io_lines = 4;
  stuck.part.jedec[2] = 0x77;
  stuck.trimode = true;
  const struct {
    const char* what;
    QPFL_FPGA fpga;
    std::function<void()> fault;
    const char* message;
  } cases[] = {
      {"device list longer than the chain", plain, [] { sld_sim::add_device(kQpflCable, "CPLD_M2", nullptr); },
       "Programming error: the debug hub server lists 2 device(s) in a JTAG chain of 1 device(s)"},
      {"no loader node on the hub", plain,
       [this] {
         sld_sim::hub_of(kQpflCable, 0)->nodes.back().type = 4;
         alg = std::make_unique<PGME_QPFL_ALGORITHM>(engine.get(), &chain, jchain, 7);
       },
       "Flash Loader IP not loaded on device 1"},
      {"identifier in no row after the recoveries", stuck, [] {},
       "Programming error: unsupported Quad SPI Flash device (manufacturer ID 0x20, device ID 0xBA77) on device 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    build({c.fpga});
    c.fault();
    EXPECT_FALSE(engage());
    EXPECT_EQ(posted(), std::vector<std::string>{c.message});
    EXPECT_TRUE(flashes[0][0]->erased_sectors().empty());
    EXPECT_TRUE(terminated);
  }
}

// A loader the run does not release fails the run once the flash is
// programmed: leaving the loader is not enough when its reset or the chain
// instruction after it goes unanswered.
TEST_F(QpflTest, JtagRunFailsWhenTheLoaderIsNotReleased) {
  const struct {
    const char* what;
    const char* function;
    std::uint32_t skip;  // calls of the function after the loader was left that succeed
  } cases[] = {
      {"loader reset unanswered", "jlk_access_dr", 0},
      {"chain instruction after the reset unanswered", "jlk_access_ir", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    QPFL_FPGA f;
    f.ops = PGM_OP_PROGRAM;
    build({f});
    alg.reset();
    const QPFL_NODE_SIM* node = nodes[0].get();
    auto calls = std::make_shared<std::uint32_t>(0);
    jlk_fake::script_result_when(
        c.function,
        [node, calls, skip = c.skip](const std::string&) {
          const std::vector<std::uint32_t>& loaded = node->instructions();
          if (std::find(loaded.begin(), loaded.end(), 255u) == loaded.end()) return false;
          return (*calls)++ == skip;
        },
        JLK_ERR_NOT_MET);
    EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
    EXPECT_TRUE(holds_image(0, 0, f.image_bytes));
    EXPECT_EQ(occurrences(node->instructions(), 255), 1u) << "the loader was left";
    const std::vector<std::string> texts = posted();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Device not responding"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Operation failed"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Successfully performed operation(s)"), texts.end());
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  }
}

TEST_F(QpflTest, BusyForeverFailsAfterTheTimeOut) {
  for (const bool program : {false, true}) {
    SCOPED_TRACE(program ? "polled program" : "sector erase");
    fresh();
    set_ini("PGM_QPFL_POLL_STATUS", program);
    QPFL_FPGA f;
    f.ops = PGM_OP_PROGRAM | PGM_OP_ERASE;
    build({f});
    clock.set_auto_step_us(50000);
    ASSERT_TRUE(alg->initialize(kQpflAll));
    if (!program) flashes[0][0]->faults().busy_forever = true;
    const bool erased = alg->erase(kQpflAll);
    EXPECT_EQ(erased, program);
    if (program) {
      flashes[0][0]->faults().busy_forever = true;
      EXPECT_EQ(alg->program(kQpflAll), 0u);
      EXPECT_EQ(nodes[0]->programs().size(), 1u);
    }
    EXPECT_TRUE(has_line("timeout"));
    EXPECT_TRUE(alg->terminate());
  }
}

// A flash still erasing what an earlier run left it doing (either flash of a
// loader driving two) is waited for before it is identified; one that stays
// busy fails the run, named, before anything is written to it.
TEST_F(QpflTest, AFlashLeftBusyIsWaitedForOrNamed) {
  struct CASE {
    std::uint32_t count;
    std::uint32_t busy_flash;
    bool forever;
  };
  const CASE cases[] = {{1, 0, false}, {1, 0, true}, {2, 1, false}, {2, 1, true}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " flashes, flash " + std::to_string(c.busy_flash) +
                 (c.forever ? " stays busy" : " ends its erase"));
    fresh();
    QPFL_FPGA f;
    f.count = c.count;
    build({f});
    clock.set_auto_step_us(100000);
    SPI_FLASH_SIM& flash = *flashes[0][c.busy_flash];
    flash.faults().busy_forever = c.forever;
    (void)flash.command({0x06});
    (void)flash.command({0xC7});  // chip erase, not waited for
    ASSERT_TRUE(flash.busy());
    flash.clear_history();
    EXPECT_EQ(alg->initialize(kQpflAll), !c.forever);
    const std::vector<std::string> texts = posted();
    const std::vector<std::string> named = {
        "Programming error: the Quad SPI Flash device on device 1 stayed busy for 460 s"};
    EXPECT_EQ(texts, c.forever ? named : std::vector<std::string>{});
    if (c.forever) {
      for (const std::uint8_t op : flash.opcodes()) EXPECT_EQ(op, 0x05) << "only its status is read";
    } else {
      EXPECT_FALSE(flash.busy());
      EXPECT_EQ(alg->device_info(0)->flash_index, 34u);
    }
    EXPECT_TRUE(alg->terminate());
  }
}

// A page group the flash silently drops: on-chip verify finds it when the
// compare bit is read (within 64 page groups), standard verify at its first
// byte.
TEST_F(QpflTest, VerifyFindsAPageGroupThatWasNotProgrammed) {
  for (const bool standard : {false, true}) {
    SCOPED_TRACE(standard ? "standard" : "on-chip");
    fresh();
    QPFL_FPGA f;
    f.image_bytes = 70 * 256;
    f.ops = PGM_OP_PROGRAM | PGM_OP_VERIFY;
    build({f});
    nodes[0]->drop_program(2);
    ASSERT_TRUE(alg->initialize(kQpflAll));
    ASSERT_TRUE(alg->erase(kQpflAll));
    ASSERT_NE(alg->program(kQpflAll), 0u);
    set_ini("PGM_QPFL_READ_BACK_VERIFY", standard);
    flashes[0][0]->clear_history();
    EXPECT_EQ(alg->verify(kQpflAll), 0u);
    EXPECT_TRUE(has_line("New Verify status is 0x0"));
    if (standard) {
      EXPECT_EQ(opcode_count(*flashes[0][0], 0x03), 3u);
    } else {
      EXPECT_EQ(opcode_count(*flashes[0][0], 0x03), 64u);
      EXPECT_EQ(occurrences(nodes[0]->instructions(), 25), 1u);
    }
    (void)alg->terminate();
  }
}

TEST_F(QpflTest, VerifyOfExactlySixtyFourPageGroupsReadsTheCompareBitOnce) {
  QPFL_FPGA f;
  f.image_bytes = 64 * 256;
  build({f});
  ASSERT_TRUE(engage());
  EXPECT_EQ(occurrences(nodes[0]->instructions(), 9), 1u);
  EXPECT_EQ(occurrences(nodes[0]->instructions(), 25), 1u);
  EXPECT_EQ(g_percents_qpfl.back(), 100u);
}

TEST_F(QpflTest, GrantAndLoaderFaults) {
  QPFL_FPGA f;
  build({f});
  nodes[0]->set_grant_after(QPFL_NODE_SIM::kNever);
  clock.set_auto_step_us(500000);
  EXPECT_FALSE(alg->initialize(kQpflAll));
  EXPECT_EQ(posted(), std::vector<std::string>{
                          "Serial Flash Loader Active Serial Memory Interface on device 1 is not granted ."});
  EXPECT_TRUE(alg->terminate());

  fresh();
  build({f});
  nodes[0]->set_reported_count(3);
  EXPECT_THROW(alg->initialize(kQpflAll), MSG_INTERNAL_ERROR_EXCEPTION);

  fresh();
  build({f});
  flashes[0][0]->faults().wrong_identifier = true;
  EXPECT_FALSE(alg->initialize(kQpflAll));
  EXPECT_EQ(posted(), std::vector<std::string>{"Programming error: unsupported Quad SPI Flash device (manufacturer ID "
                                               "0x00, device ID 0x0000) on device 1"});
  EXPECT_TRUE(alg->terminate());

  // The second flash of a pair answers another identifier: the pair is not
  // identified.  Only the second flash protected: it is found through the
  // other control selection and unprotected.
  fresh();
  QPFL_FPGA pair = f;
  pair.count = 2;
  build({pair});
  flashes[0][1]->faults().wrong_identifier = true;
  EXPECT_FALSE(alg->initialize(kQpflAll));
  (void)alg->terminate();
  fresh();
  build({pair});
  flashes[0][1]->set_status(0x1C);
  ASSERT_TRUE(alg->initialize(kQpflAll));
  EXPECT_EQ(flashes[0][1]->status() & 0x1C, 0);
  EXPECT_TRUE(alg->terminate());

  // A second loader with another version.
  fresh();
  QPFL_FPGA g = f;
  g.version = 2;
  build({f, g});
  EXPECT_FALSE(alg->initialize(kQpflAll));
  EXPECT_EQ(posted(), std::vector<std::string>{"SFL IP version loaded in the device chain is not consistent."});
  EXPECT_TRUE(alg->terminate());
}

TEST_F(QpflTest, NodeSearchByIndexAndOldIdentifier) {
  QPFL_FPGA f;
  f.nodes_before = 2;  // the loader at node index 2 of three: node address 3
  build({f});
  ASSERT_TRUE(alg->initialize(kQpflAll));
  EXPECT_EQ(alg->node_address_bits(0), 2u);
  EXPECT_EQ(alg->node_position(0), 3u);
  EXPECT_EQ(alg->hub_ir_length(0), 8u);
  EXPECT_TRUE(alg->terminate());

  fresh();
  set_ini("PGM_ENFORCE_PFL_SLD_INDEX", true);
  set_ini("PGM_PFL_SLD_INDEX", 1);
  f.nodes_before = 0;
  build({f});
  EXPECT_FALSE(alg->initialize(kQpflAll));
  EXPECT_EQ(posted(), std::vector<std::string>{"Flash Loader IP not loaded on device 1"});
  EXPECT_TRUE(alg->terminate());
}

TEST_F(QpflTest, UserStopEndsTheDevice) {
  QPFL_FPGA f;
  f.image_bytes = 8192;
  build({f});
  ASSERT_TRUE(alg->initialize(kQpflAll));
  ASSERT_TRUE(alg->erase(kQpflAll));
  engine->set_user_stop(true);
  EXPECT_EQ(alg->program(kQpflAll), 0u);
  EXPECT_TRUE(nodes[0]->programs().empty());
  EXPECT_EQ(alg->verify(kQpflAll), 0u);
  engine->set_user_stop(false);
  EXPECT_TRUE(alg->terminate());
}

TEST_F(QpflTest, ChainClientErrorsFailTheStep) {
  QPFL_FPGA f;
  build({f});
  ASSERT_TRUE(alg->initialize(kQpflAll));
  // The control write that opens the erase fails: nothing is erased.
  jlk_fake::script_result("jlk_access_dr", JLK_ERR_BAD_HANDLE);
  EXPECT_FALSE(alg->erase(kQpflAll));
  EXPECT_TRUE(flashes[0][0]->erased_sectors().empty());
  EXPECT_EQ(posted().back(), "Unexpected error in JTAG server -- error code " + std::to_string(JLK_ERR_BAD_HANDLE));
  EXPECT_TRUE(alg->terminate());
}

// ---------------------------------------------------------------------------
// Frames.

TEST_F(QpflTest, CommandAndPageFrames) {
  QPFL_FPGA f;
  build({f});
  PGM_BIT_ARRAY frame(49);
  alg->encode_command(0x9F, &frame, 16, 0xABCD);
  EXPECT_EQ(frame.get_data_in_dword(0, 8), 0xF9u);  // 0x9F, most significant bit first
  for (std::uint32_t i = 0; i < 16; ++i) EXPECT_EQ(frame.get(8 + i), ((0xABCD >> (15 - i)) & 1u) != 0) << i;
  PGM_BIT_ARRAY odd(49);
  EXPECT_THROW(alg->encode_command(0x01, &odd, 12, 0), MSG_INTERNAL_ERROR_EXCEPTION);

  PGM_BIT_ARRAY page(268);
  const std::uint8_t data[3] = {0x01, 0x80, 0x5A};
  alg->build_page_frame(0x02, &page, 24, 0x123456, 0, 3, data);
  EXPECT_EQ(page.get_data_in_dword(8, 24), 0x6A2C48u);  // the address reversed into the frame
  EXPECT_EQ(page.get_data_in_word(32, 8), 0x01u);
  EXPECT_EQ(page.get_data_in_word(40, 8), 0x80u);
  EXPECT_EQ(page.get_data_in_word(48, 8), 0x5Au);
  PGM_BIT_ARRAY short_frame(40);
  EXPECT_THROW(alg->build_page_frame(0x02, &short_frame, 24, 0, 0, 3, data), MSG_INTERNAL_ERROR_EXCEPTION);
}

}  // namespace

namespace {

// Clocked multi-line register writes: one 5-bit scan per flash clock, the
// 1300-microsecond wait after the first opcode clock.
TEST_F(QpflTest, PinWordSequences) {
  QPFL_FPGA f;
  build({f});
  ASSERT_TRUE(alg->initialize(kQpflAll));
  struct CASE {
    std::uint8_t opcode;
    std::uint32_t bits, value, width, words, delay_after;
  };
  const CASE cases[] = {{0xB1, 16, 0xFFEF, 4, 11, 4}, {0xB1, 16, 0xFFEF, 2, 19, 6}, {0x81, 8, 0xFB, 2, 15, 6}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::to_string(c.words));
    alg->set_active(0, true);
    jlk_fake::clear_log();
    ASSERT_TRUE(alg->write_register_multi_io(c.opcode, c.bits, c.value, c.width));
    std::uint32_t words = 0;
    int delay_at = -1;
    for (const std::string& line : jlk_fake::log()) {
      if (line.rfind("jlk_access_dr(h1, 5,", 0) == 0) ++words;
      if (line.rfind("jlk_delay(h1, 1300)", 0) == 0) delay_at = static_cast<int>(words) - 1;
    }
    EXPECT_EQ(words, c.words);
    EXPECT_EQ(delay_at, static_cast<int>(c.delay_after));
    EXPECT_EQ(nodes[0]->instructions().back(), 16u);
  }
  EXPECT_THROW(alg->write_register_multi_io(0xB1, 16, 0, 3), MSG_INTERNAL_ERROR_EXCEPTION);
  (void)alg->terminate();
}

}  // namespace

// ---------------------------------------------------------------------------
// The engine's name query.

TEST_F(QpflTest, EngineNamesTheQuadSpiFlashesBehindEachLoader) {
  QPFL_FPGA two;
  two.count = 2;
  two.ops = 0;
  QPFL_FPGA big;
  big.part = spansion256();
  big.ops = 0;
  build({two, big});
  EXPECT_EQ(engine->get_qpfl_device_name(chain, 0), "QSPI_4Mb*2");
  EXPECT_EQ(engine->get_qpfl_device_name(chain, 1), "QSPI_256Mb");
  EXPECT_EQ(sld_sim::open_handles(), 0u);
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
}

// Every hub and JTAG-client call of a quad-SPI run failing once, and a stop
// at calls spread over it: two flashes, an image whose last page group is
// not whole.
FAULT_SWEEP_SUITE(QpflTestSweep, QpflTest);

TEST_P(QpflTestSweep, FaultSweep) {
  QPFL_FPGA f;
  f.count = 2;
  f.image_bytes = 2 * 1024 + 77;
  FAULT_SWEEP s;
  // The hub server's name for the cable: the raw hub reads serve without.
  s.may_go_without = {"sld_get_hardware_name"};
  s.per_kind = 5;
  s.setup = [&] {
    fresh();
    clock.set_auto_step_us(1000);  // polls that never end time out
    build({f});
    fill_flashes(0, 0x00);
    alg.reset();
  };
  s.run = [&] { return engine->engage(PGM_MODE_JTAG, &chain); };
  s.engine = [&] { return engine.get(); };
  s.chain = [&] { return jchain; };
  s.data_as_asked = [&] { return holds_image(0, 0, f.image_bytes); };
  run_fault_sweep(s, GetParam());
}
