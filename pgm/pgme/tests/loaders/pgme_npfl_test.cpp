// NAND flash loader, end to end: an FPGA whose debug hub carries the NAND
// loader node, with a simulated NAND flash behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "fault_sweep.h"
#include "nand_flash_sim.h"
#include "npfl_node_sim.h"
#include "pgme_npfl_algorithm.h"
#include "sld_sim.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
// The same name goes to the hub simulator (add_hardware, add_device) and to the simulated JTAG
// cable in connect(). Both must describe one cable, so a different spelling in one place would
// leave the chain and its debug hub unrelated.
const char* const kNpflCable = "USB-Wisp";
constexpr std::uint32_t kNpflAll = 0xFFFFFFFFu;

// k is the base-two logarithm of the density in Mbit. For k = 7, mbit is 128 and the name is
// NAND_128Mb; for k = 10, mbit is 1024, which the shift turns into 1, giving NAND_1Gb. The result
// is both the name of the device entry and the display name of the loader's child, so the two stay
// equal.
std::string density_name_npfl(std::uint32_t k) {
  const std::uint32_t mbit = 1u << k;
  return mbit < 1024 ? "NAND_" + std::to_string(mbit) + "Mb" : "NAND_" + std::to_string(mbit >> 10) + "Gb";
}

// A flash and its record: density 2^k Mbit.
struct PART {
  NAND_FLASH_CONFIG flash;
  // Kept by hand next to the geometry, not derived from it. A test that changes k for a large-page
  // part also sets block_count to (0x100000 << k) / 8 / 131072, which for k = 7 gives 128 blocks
  // of 128 KiB.
  std::uint32_t k;
};

// Sets just the device code and the block count; page size, pages per block, spare size and marker
// column come from the defaults of NAND_FLASH_CONFIG. 128 * 64 * 2048 bytes are 16 MiB, which is
// the 128 Mbit that k = 7 stands for.
PART large8() {
  PART p;
  p.k = 7;  // 128 Mbit: 128 blocks of 64 pages of 2048 bytes
  p.flash.device = 0xA1;
  p.flash.block_count = 128;
  return p;
}

// Word counts are halved because a bus word now holds two bytes: 1024 words are still 2048 bytes a
// page. Block size and density therefore stay those of large8(), and k need not change.
PART large16() {
  PART p = large8();
  p.flash.device = 0xB1;
  p.flash.bus_width = 16;
  p.flash.page_words = 1024;
  p.flash.spare_words = 32;
  return p;
}

// 64 * 32 * 512 bytes are 1 MiB, or 8 Mbit. An erase block is 16384 bytes here, an eighth of a
// large-page block, so one 128 KiB unit of the reserved block area covers eight of these blocks.
PART small8() {
  PART p;
  p.k = 3;  // 8 Mbit: 64 blocks of 32 pages of 512 bytes
  p.flash.device = 0x73;
  p.flash.small_page = true;
  p.flash.page_words = 512;
  p.flash.spare_words = 16;
  p.flash.pages_per_block = 32;
  p.flash.block_count = 64;
  p.flash.marker_column = 5;
  return p;
}

// 256 words of two bytes keep the page at 512 bytes and the block at 16384. The bad-block marker
// moves to word 0 of the spare, where the 8-bit part has it in column 5.
PART small16() {
  PART p = small8();
  p.flash.device = 0x53;
  p.flash.bus_width = 16;
  p.flash.page_words = 256;
  p.flash.spare_words = 8;
  p.flash.marker_column = 0;
  return p;
}

// Builds the record by which the algorithm recognizes the flash and learns its geometry. It is
// taken from the simulated flash's own configuration so that the two agree. field[29] holds the
// marker column plus one: column 5 is stored as 6 and column 0 as 1.
PGMIO_NAND_PARAMETERS record_of(const NAND_FLASH_CONFIG& f) {
  PGMIO_NAND_PARAMETERS r;
  r.field[0] = f.manufacturer;
  r.field[1] = f.device;
  r.field[25] = f.block_count;
  r.field[26] = f.pages_per_block;
  r.field[27] = f.bus_width;
  r.field[28] = f.spare_words;
  r.field[29] = f.marker_column + 1;
  r.small_page = f.small_page ? 1 : 0;
  return r;
}

// Fixture that puts FPGAs with a NAND loader on a simulated chain. SetUp() registers the density
// entries, build() adds records, one FPGA and the connection, and run() drives the algorithm step
// by step; other tests let the engine do it through engage(). flash, node, hub, image and loader
// belong to the FPGA added last, so a test with two of them must save the first one's before
// adding the second.
class NandFlash : public SimulatedChain {
 protected:
  void SetUp() override {
    // The algorithm's settings are static and outlive its objects. Without the reset here and in
    // TearDown(), the ECC choice of one test would reach the next.
    PGME_NPFL_ALGORITHM::reset_process_settings();
    sld_sim::reset();
    sld_sim::set_logging(true);  // the tests read the calls made
    // Entries for 8 Mbit to 1 Gbit get the identifiers 276 to 283. entry() computes the same 273 +
    // k, so a change of the base has to be made in both places.
    for (std::uint32_t k = 3; k <= 10; ++k) {
      PGM_DEVICE device(density_name_npfl(k), 273 + k, 33, 33, PGM_JTAG_INFO(0));
      device.set_device_kind(33, 0);
      PGM_DEVICE_INDEX::add_device(device);
    }
  }
  void TearDown() override {
    // alg holds raw pointers to jtag and to the engine, so it goes first and jtag second, before
    // the base class tears down what they refer to. The hub simulator is reset after them, while
    // they can still close what they hold.
    alg.reset();
    jtag.reset();
    SimulatedChain::TearDown();
    sld_sim::reset();
    PGM_DEVICE_INDEX::reset();
    PGME_NPFL_ALGORITHM::reset_process_settings();
  }

  static PGM_DEVICE* entry(std::uint32_t k) { return PGM_DEVICE_INDEX::lookup_device(273 + k); }

  // Every density entry gets its file information, with the records of
  // `extra_records` and (unless `record` is false) the part's own.
  void add_records(const PART& part, bool record) {
    // The part's own record goes behind those a test put into extra_records beforehand. It stays
    // in that list until restart() clears it, so a second build() without a restart would register
    // it twice.
    if (record) extra_records.emplace_back(part.k, record_of(part.flash));
    for (std::uint32_t k = 3; k <= 10; ++k) {
      // A density without a record still gets its file information, sized in bits: 0x100000 << 7
      // is 128 Mbit. An unknown flash thus fails because no record matches, not because an entry
      // lacks its information.
      PGMIO_PCF_FILE_INFO info(0x100000ull << k);
      for (const auto& r : extra_records)
        if (r.first == k) info.add_nand_parameters(r.second);
      entry(k)->pcf_info()->add_pcf_file_info(entry(k)->get_name(), info);
    }
  }

  // One FPGA whose NAND loader serves `part`; the image of `image_bytes`
  // bytes starts at `start`, its child asks for `ops`.
  void build(const PART& part, std::uint32_t rba_units, std::uint32_t image_bytes, std::uint32_t ops,
             std::uint64_t start = 0, bool record = true) {
    add_records(part, record);
    // Clears the fake JTAG client before the new hardware is described; connect() clears it once
    // more, since it also runs alone after a further add_fpga().
    jlk_fake::reset();
    sld_sim::add_hardware(1, kNpflCable);
    add_fpga(part, rba_units, image_bytes, ops, start);
    connect();
  }

  // Another FPGA with its NAND loader after those on the chain.
  void add_fpga(const PART& part, std::uint32_t rba_units, std::uint32_t image_bytes, std::uint32_t ops,
                std::uint64_t start = 0) {
    // Replaces flash, node, hub, image and loader with those of the new FPGA. It adds no flash
    // record, so the part must have one already, and it leaves the cable as it was: connect() has
    // to follow before the chain is used.
    flash = std::make_shared<NAND_FLASH_SIM>(part.flash);
    NPFL_NODE_CONFIG nc;
    // The start of the reserved block area in units of 128 KiB, whatever the block size of the
    // flash. 100 units give byte address 0xC80000 and 4 units give 0x80000.
    nc.rba_units = rba_units;
    node = std::make_shared<NPFL_NODE_SIM>(nc, flash);
    hub = std::make_shared<SLD_SIM_HUB>();
    hub->ir_length = 5;
    hub->nodes.push_back({110, 12, 1, 0, node});
    // The device is described twice, once for the simulated chain and once as the PGM_DEVICE
    // below. Instruction length 10 and the IDCODE must be the same in both, or the engine would
    // meet a device other than the one it expects.
    sim.add("FPGA_C20", 10, 0x020F30DD, std::make_shared<SLD_HUB_JTAG_MODEL>(hub));
    sld_sim::add_device(kNpflCable, "FPGA_C20", hub);
    PGM_JTAG_INFO info(10);
    info.add_idcode(0x020F30DD);
    // devices and elements own their objects through unique_ptr, so the raw pointers kept in chain
    // and loader stay valid when a second FPGA makes the vectors grow.
    devices.push_back(std::make_unique<PGM_DEVICE>("FPGA_C20", 2, 2, 2, info));
    elements.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(devices.back().get()));
    loader = elements.back().get();
    // Read before push_back, so positions count from zero: the first FPGA gets 0, the second 1.
    // Messages name the same positions counted from one.
    loader->set_position(static_cast<std::uint32_t>(chain.size()));
    loader->set_flags(PGM_FLAG_NPFL_READBACK);
    chain.push_back(loader);
    PGM_CHAIN_ELEMENT::CHILD child;
    child.device = entry(part.k);
    child.display_name = density_name_npfl(part.k);
    child.operation_mask = ops;
    child.start_address = start;
    // The start address is in bytes but the size is in bits: an image of 4096 bytes is entered as
    // 32768. The 8ull makes the product 64 bits wide.
    child.bitstream_size = image_bytes * 8ull;
    child.page = 0;
    loader->add_child(child);
    image.assign(image_bytes, 0);
    // The fixed seed gives the same bytes in each run, so a failure can be repeated. It also means
    // that two images built in one test begin with the same bytes unless shape_image changes one
    // of them.
    std::mt19937 rng(7);
    for (std::uint32_t i = 0; i < image_bytes; ++i) image[i] = static_cast<std::uint8_t>(rng());
    // Runs before the bytes are handed to the bit field, so that image stays exactly what the
    // loader is asked to program and the tests can compare with it directly.
    if (shape_image) shape_image(image);
    auto* bits = new PGMIO_BITFIELD("pof");
    bits->init_sec_bitfield(image, 0);
    loader->set_bitfield(bits);
  }

  // The cable over the chain built, a fresh engine and algorithm.
  void connect() {
    // Everything that depends on the finished chain is made here, in order: the cable over the
    // simulated devices, the engine that selects it, the JTAG chain over the elements, and the
    // algorithm that takes all three. A device added later is unknown to them until connect() runs
    // again.
    jlk_fake::reset();
    jchain = jlk_fake::add_cable(sim.cable(kNpflCable, 1));
    jlk_fake::attach_target(jchain, &sim);
    engine = std::make_unique<PGME_PROGRAMMER>();
    ASSERT_TRUE(engine->set_hardware(1));
    jtag = std::make_unique<PGME_JTAG_CHAIN>(chain);
    alg = std::make_unique<PGME_NPFL_ALGORITHM>(engine.get(), jtag.get(), jchain, 1);
    // Drops the calls made while connecting, so that a test that reads or counts the log starts
    // with its own.
    sld_sim::clear_log();
  }

  // A fresh chain and device index for the next case of a table.
  void restart() {
    // The teardown comes first because the algorithm still refers to the chain that is emptied
    // after it. The records are cleared too, or the next case could match a part of the last one.
    // shape_image is kept and applies to the next build() as well.
    TearDown();
    devices.clear();
    chain.clear();
    sim = JTAG_SIM_CHAIN();
    extra_records.clear();
    SetUp();
  }

  // The node scans logged since the last clear: (instruction or bits, value)
  // with "ir" or "dr".
  struct SCAN {
    std::string kind;
    std::uint32_t bits;
    std::uint32_t value;
  };
  // Turns the hub simulator's text log back into scans. The number after the first comma is the
  // instruction of an "ir" line or the bit count of a "dr" line, written in decimal: instruction
  // 0x14 stands there as 20. Lines of other functions are passed over, and the order of the calls
  // is kept.
  static std::vector<SCAN> scans() {
    std::vector<SCAN> out;
    for (const std::string& line : sld_sim::log()) {
      if (line.rfind("sld_node_access_ir(", 0) == 0) {
        const std::size_t a = line.find(", ");
        out.push_back({"ir", static_cast<std::uint32_t>(std::stoul(line.substr(a + 2))), 0});
      } else if (line.rfind("sld_node_access_dr(", 0) == 0) {
        const std::size_t a = line.find(", ");
        const std::size_t b = line.find(", ", a + 2);
        const std::uint32_t bits = static_cast<std::uint32_t>(std::stoul(line.substr(a + 2)));
        const std::string data = line.substr(b + 2, 8);
        // The data are hexadecimal, and taking eight digits at most keeps the value within 32
        // bits. A field that begins with a minus sign carries no data and counts as 0, where
        // std::stoul could not be relied on.
        out.push_back({"dr", bits, data[0] == '-' ? 0u : static_cast<std::uint32_t>(std::stoul(data, nullptr, 16))});
      }
    }
    return out;
  }

  // The steps in the engine's order for the child's operations.
  bool run(std::uint32_t ops) {
    // A step runs if ops asks for it and all steps before it succeeded, so the first failure skips
    // the rest. Erase is also told whether programming is wanted, as its second argument.
    bool ok = alg->initialize(kNpflAll);
    if (ok && (ops & 0x81) != 0) ok = alg->erase(kNpflAll, (ops & PGM_OP_PROGRAM) != 0);
    if (ok && (ops & PGM_OP_EXAMINE) != 0) ok = alg->examine(kNpflAll) != 0;
    if (ok && (ops & PGM_OP_BLANK_CHECK) != 0) ok = alg->blank_check(kNpflAll) != 0;
    if (ok && (ops & PGM_OP_PROGRAM) != 0) ok = alg->program(kNpflAll) != 0;
    if (ok && (ops & PGM_OP_VERIFY) != 0) ok = alg->verify(kNpflAll) != 0;
    // Called outside the chain of conditions on purpose: the loader has to be released after a
    // failed step too, and a failed release makes the whole run fail even when the steps went
    // well.
    const bool released = alg->terminate(kNpflAll);
    return ok && released;
  }

  // A fresh algorithm object on the same chain (a second run).
  void again(std::uint32_t ops) {
    // The operations are set on the child as well as passed to run(), since the algorithm looks at
    // the element. The new object has no bad-block table in memory, so it must find the one that
    // the earlier run left in the flash, which is kept with its contents.
    loader->set_child_operation_mask(0, ops);
    alg = std::make_unique<PGME_NPFL_ALGORITHM>(engine.get(), jtag.get(), jchain, 1);
  }

  // The image bytes the flash holds for image block `i` (block `b`).
  Bytes flash_block(std::uint32_t b) const { return flash->block_bytes(b); }
  Bytes image_block(std::uint32_t i, std::uint32_t block_bytes) const {
    // Bytes past the end of the image stay 0xFF, the value of erased flash. With 12 * B + 100
    // image bytes, block 12 is 100 image bytes followed by 0xFF up to the block's end, just as the
    // flash should hold it.
    Bytes out(block_bytes, 0xFF);
    for (std::uint32_t j = 0; j < block_bytes && i * block_bytes + j < image.size(); ++j)
      out[j] = image[i * block_bytes + j];
    return out;
  }

  // The bad-block table as stored from page `page` of `block` (8-bit bus):
  // header, count and the pairs.
  std::vector<std::uint32_t> stored_table(std::uint32_t block, std::uint32_t page) const {
    const std::vector<std::uint32_t> w = flash->page(block, page);
    std::vector<std::uint32_t> out;
    // On an 8-bit bus a table value takes two words, high byte first: 0xA1 and 0x01 are read as
    // 0xA101, and value i lies in words 2 * i and 2 * i + 1. On a 16-bit bus each value is one
    // word.
    auto value = [&](std::size_t i) {
      return flash->config().bus_width == 16 ? w[i] : (w[2 * i] << 8 | w[2 * i + 1]);
    };
    out.push_back(value(0));
    out.push_back(value(1));
    // The count comes from the flash and may be anything; an erased page gives 0xFFFF. The limit
    // of 64 pairs ends at value 129, or word 259 on an 8-bit bus, which is still inside the
    // smallest page used here.
    for (std::uint32_t i = 0; i < value(1) && i < 64; ++i) {
      out.push_back(value(2 + 2 * i));
      out.push_back(value(3 + 2 * i));
    }
    return out;
  }

  static bool posted(const MSG_CAPTURE& capture, const std::string& text) {
    for (const auto& e : capture.posted())
      if (e.text == text) return true;
    return false;
  }
  static std::size_t count_id(const MSG_CAPTURE& capture, std::uint32_t id) {
    std::size_t n = 0;
    for (const auto& e : capture.posted()) n += e.id == id ? 1 : 0;
    return n;
  }

  // Optional change to the random image. add_fpga() calls it while the image is built, so it must
  // be set before build().
  std::function<void(Bytes&)> shape_image;
  // Pairs of density exponent and record. Tests fill in further records before build(), which adds
  // the part's own.
  std::vector<std::pair<std::uint32_t, PGMIO_NAND_PARAMETERS>> extra_records;
  std::shared_ptr<NAND_FLASH_SIM> flash;
  std::shared_ptr<NPFL_NODE_SIM> node;
  // Shared with the simulated chain, so a change to its nodes after build() is seen by the next
  // search for the loader.
  std::shared_ptr<SLD_SIM_HUB> hub;
  Bytes image;
  std::unique_ptr<PGME_JTAG_CHAIN> jtag;
  std::unique_ptr<PGME_NPFL_ALGORITHM> alg;
  PGM_CHAIN_ELEMENT* loader = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------
// Set-up.

TEST_F(NandFlash, IdentifiesLargeAndSmallPagesAndPlacesTheRba) {
  build(large8(), 100, 4096, PGM_OP_VERIFY);
  MSG_CAPTURE capture;
  ASSERT_TRUE(alg->initialize(kNpflAll));
  EXPECT_FALSE(alg->small_page());
  EXPECT_EQ(alg->density(), 128u << 20);
  EXPECT_EQ(alg->page_words(), 2048u);
  // 100 units of 128 KiB start at 100 << 17 = 0xC80000. The area of a 128 Mbit flash is 0x60000
  // bytes and its end is inclusive, so it takes the three blocks 100 to 102.
  EXPECT_EQ(alg->rba_start(), 100u << 17);
  EXPECT_EQ(alg->rba_end(), (100u << 17) + 0x5FFFFu);
  EXPECT_EQ(alg->rba_first_block(), 100u);
  EXPECT_EQ(alg->rba_last_block(), 102u);
  EXPECT_TRUE(posted(capture, "Programming status: Reserved block start address (in byte addressing) specified in "
                              "the PFL IP is 0x00C80000"));
  EXPECT_TRUE(loader->get_flags() & PGM_FLAG_NPFL_FOUND);
  EXPECT_TRUE(alg->terminate(kNpflAll));
  EXPECT_EQ(sld_sim::open_handles(), 0u);
}

TEST_F(NandFlash, InformationWordGivesRbaStartPageKindAndBusWidth) {
  struct CASE {
    const char* what;
    PART part;
    std::uint32_t units;
    std::uint32_t rba_start;
    bool small;
    std::uint32_t width;
  };
  const CASE cases[] = {
      {"bits 16, 15 and 14 with 5 below", large16(), 5, 0xA0000, false, 16},
      {"large page, 8-bit bus", large8(), 100, 0xC80000, false, 8},
      {"small page, 8-bit bus", small8(), 4, 0x80000, true, 8},
      {"small page, 16-bit bus", small16(), 4, 0x80000, true, 16},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    build(c.part, c.units, 1024, PGM_OP_VERIFY);
    // The low half of the information word holds the start unit, bit 14 for large pages and bit 15
    // for a 16-bit bus. The first case gives 5 | 0x4000 | 0x8000 = 0xC005, and the flag bits must
    // not leak into the start address, which stays 5 << 17 = 0xA0000.
    EXPECT_EQ(node->info_word() & 0xFFFFu, c.units | (c.small ? 0 : 1u << 14) | (c.width == 16 ? 1u << 15 : 0));
    ASSERT_TRUE(alg->initialize(kNpflAll));
    EXPECT_EQ(alg->rba_start(), c.rba_start);
    EXPECT_EQ(alg->small_page(), c.small);
    EXPECT_EQ(alg->bus_width(), c.width);
    alg->terminate(kNpflAll);
    restart();
  }
}

TEST_F(NandFlash, RbaSizeFollowsTheDensity) {
  // Sizes for k = 3 to 10, all whole multiples of a 128 KiB block: one block up to 32 Mbit, three
  // at 128 Mbit and 21 at 1 Gbit.
  const std::uint32_t sizes[] = {0x20000, 0x20000, 0x20000, 0x40000, 0x60000, 0xC0000, 0x160000, 0x2A0000};
  for (std::uint32_t k = 3; k <= 10; ++k) {
    SCOPED_TRACE(density_name_npfl(k));
    PART p = large8();
    p.k = k;
    // Keeps the geometry true to the density: k = 3 gives 8 blocks and k = 10 gives 1024. The area
    // starts at unit 0 in this test, so on the smallest flash it takes one of the eight.
    p.flash.block_count = (0x100000u << k) / 8 / 131072;
    // The image after the area, which holds none.
    build(p, 0, 1024, PGM_OP_VERIFY, sizes[k - 3]);
    ASSERT_TRUE(alg->initialize(kNpflAll));
    EXPECT_EQ(alg->density(), 0x100000u << k);
    EXPECT_EQ(alg->rba_end() + 1 - alg->rba_start(), sizes[k - 3]);
    EXPECT_EQ(alg->rba_last_block() - alg->rba_first_block() + 1, sizes[k - 3] / 0x20000);
    alg->terminate(kNpflAll);
    restart();
  }
}

TEST_F(NandFlash, FirstMatchingRecordDecidesTheDensity) {
  PART p = large8();
  // The same identifier under 128 Mbit and again under 256 Mbit: the lower
  // entry is searched first.
  PGMIO_NAND_PARAMETERS other = record_of(p.flash);
  other.field[25] = 2048;
  // Entered before the part's own record, which build() appends, so the result shows that the
  // search goes by density and not by the order of registration. Had this record won, the block
  // count would be 2048 and the area 0xC0000 bytes long.
  extra_records.emplace_back(8, other);
  build(p, 100, 1024, PGM_OP_VERIFY);
  ASSERT_TRUE(alg->initialize(kNpflAll));
  EXPECT_EQ(alg->density(), 128u << 20);
  EXPECT_EQ(alg->block_count(), 128u);
  EXPECT_EQ(alg->rba_end(), alg->rba_start() + 0x5FFFFu);
  alg->terminate(kNpflAll);

  restart();
  build(large8(), 100, 1024, PGM_OP_VERIFY, 0, false);
  MSG_CAPTURE capture;
  EXPECT_FALSE(alg->initialize(kNpflAll)) << "an identifier without record";
  alg->terminate(kNpflAll);
}

TEST_F(NandFlash, SetFeaturesSwitchesTheFlashEccWithUserSetting79) {
  for (bool ecc : {false, true}) {
    SCOPED_TRACE(ecc ? "ECC on" : "ECC off");
    if (ecc) cfg_set_user_ini_int_value(79, 1);
    build(large8(), 100, 1024, PGM_OP_VERIFY);
    ASSERT_TRUE(alg->initialize(kNpflAll));
    // The node calls are queued, and the flash has seen the feature bytes for certain after the
    // release has flushed them. Looking at the flash earlier could miss them.
    alg->terminate(kNpflAll);  // the queued scans reach the node
    ASSERT_EQ(flash->features().count(0x90), 1u);
    EXPECT_EQ(flash->features().at(0x90), (Bytes{static_cast<std::uint8_t>(ecc ? 0x08 : 0x00), 0, 0, 0}));
    // The ECC choice also sets how long the algorithm waits for a page: 70 microseconds with the
    // flash's ECC on, 25 without.
    EXPECT_EQ(PGME_NPFL_ALGORITHM::settings().read_wait_us, ecc ? 70u : 25u);
    EXPECT_EQ(PGME_NPFL_ALGORITHM::settings().ecc_disabled, !ecc);
    restart();
  }
  // Small pages take no features.
  build(small8(), 4, 1024, PGM_OP_VERIFY);
  ASSERT_TRUE(alg->initialize(kNpflAll));
  EXPECT_EQ(flash->commands_seen(0xEF), 0u);
  alg->terminate(kNpflAll);
}

// Both halves of the condition matter. A small page with an 8-bit bus works with user setting 79,
// and this 16-bit part works without it, as the round-trip tests show.
TEST_F(NandFlash, SmallPageSixteenBitFlashIsRefusedWithEcc) {
  cfg_set_user_ini_int_value(79, 1);
  build(small16(), 4, 1024, PGM_OP_VERIFY);
  MSG_CAPTURE capture;
  EXPECT_FALSE(alg->initialize(kNpflAll));
  EXPECT_TRUE(posted(capture, "Programming status: ECC is not supported on a small-page NAND flash with a 16-bit "
                              "data bus"));
  alg->terminate(kNpflAll);
}

// Four cycles send column and row, fewer send the row alone. For the large page the row is 0x123
// << 6 | 5 = 0x48C5, sent as 0xC5, 0x48 after the column bytes 0x34, 0x02. For the small page it
// is 0x123 << 5 | 5 = 0x2465, sent as 0x65, 0x24, 0x00 after the single column byte 0x34. The
// block number lies past the end of both flashes, which does no harm as just the bytes sent are
// looked at.
TEST_F(NandFlash, AddressCyclesSendTheRowAlone) {
  struct CASE {
    PART part;
    std::uint32_t count;
    std::vector<std::uint32_t> bytes;
  };
  // Block 0x123, page 5, column 0x234.
  const CASE cases[] = {
      {large8(), 4, {0x34, 0x02, (0x123u << 6 | 5) & 0xFF, (0x123u >> 2) & 0xFF}},
      {large8(), 2, {(0x123u << 6 | 5) & 0xFF, (0x123u >> 2) & 0xFF}},
      {small8(), 4, {0x34, (0x123u << 5 | 5) & 0xFF, (0x123u >> 3) & 0xFF, 0}},
      {small8(), 3, {(0x123u << 5 | 5) & 0xFF, (0x123u >> 3) & 0xFF, 0}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + (c.part.flash.small_page ? " small" : " large"));
    build(c.part, c.part.flash.small_page ? 4 : 100, 1024, PGM_OP_VERIFY);
    ASSERT_TRUE(alg->initialize(kNpflAll));
    alg->set_address(0x123, 5, 0x234);
    sld_sim::clear_log();
    ASSERT_TRUE(alg->send_address_cycles(c.count));
    std::vector<std::uint32_t> sent;
    for (const SCAN& scan : scans())
      if (scan.kind == "dr") sent.push_back(scan.value);
    EXPECT_EQ(sent, c.bytes);
    alg->terminate(kNpflAll);
    restart();
  }
}

TEST_F(NandFlash, InstructionLoadsAreSkippedWhileTheNodeHoldsThem) {
  build(large8(), 100, 1024, PGM_OP_VERIFY);
  ASSERT_TRUE(alg->initialize(kNpflAll));
  sld_sim::clear_log();
  ASSERT_TRUE(alg->send_command(0x70));
  ASSERT_TRUE(alg->send_command(0x70));
  std::uint32_t word = 0;
  ASSERT_TRUE(alg->read_word(&word));
  ASSERT_TRUE(alg->send_command(0x70));
  std::vector<std::uint32_t> irs;
  for (const SCAN& scan : scans())
    if (scan.kind == "ir") irs.push_back(scan.bits);
  // Three commands and a read need three loads: the second command finds 0x14 still in place, the
  // read replaces it with 0x13, and the third command has to load 0x14 again.
  EXPECT_EQ(irs, (std::vector<std::uint32_t>{0x14, 0x13, 0x14}));

  // A load that fails is not remembered: the next command loads again.
  sld_sim::script_result("sld_node_access_ir", 5);
  EXPECT_FALSE(alg->send_address_byte(0));
  sld_sim::clear_log();
  EXPECT_TRUE(alg->send_address_byte(0));
  EXPECT_EQ(scans().front().kind, "ir");
  alg->terminate(kNpflAll);
}

// Asking for the name is not free of side effects: afterwards the child has no operations left and
// the element has lost its bit field, so an element queried like this has to be set up again
// before it can be programmed. If no record matches, the name is empty and the flash flag is
// cleared.
TEST_F(NandFlash, DeviceNamesByDensity) {
  struct CASE {
    std::uint32_t k;
    bool known;
    const char* name;
  };
  const CASE cases[] = {{9, true, "NAND_512Mb"}, {10, true, "NAND_1Gb"}, {3, true, "NAND_8Mb"}, {7, false, ""}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    PART p = large8();
    p.k = c.k;
    p.flash.block_count = (0x100000u << c.k) / 8 / 131072;
    build(p, 0, 1024, PGM_OP_VERIFY, 0, c.known);
    std::string name;
    EXPECT_EQ(alg->get_nand_device_name(&name, 0), c.name);
    EXPECT_EQ((loader->get_flags() & PGM_FLAG_NPFL_READBACK) != 0, c.known) << "flash flag";
    EXPECT_EQ(loader->get_child_operation_mask(0), 0u);
    EXPECT_EQ(loader->get_bitfield(), nullptr);
    EXPECT_EQ(sld_sim::open_handles(), 0u);
    restart();
  }
}

TEST_F(NandFlash, LoaderNodeIsFoundByManufacturerAndType) {
  build(large8(), 100, 1024, PGM_OP_VERIFY);
  hub->nodes[0].type = 7;
  EXPECT_FALSE(alg->initialize(kNpflAll)) << "type 7 without the old-id switch";
  alg->terminate(kNpflAll);
  cfg_set_value("pgm_enable_old_pfl_node_id", "on");
  // A fresh algorithm object is made after the switch was set, so nothing it may have settled at
  // the first attempt is carried over.
  alg = std::make_unique<PGME_NPFL_ALGORITHM>(engine.get(), jtag.get(), jchain, 1);
  EXPECT_TRUE(alg->initialize(kNpflAll));
  alg->terminate(kNpflAll);
}

TEST_F(NandFlash, CountsLoaderElementsWithWork) {
  build(large8(), 100, 1024, PGM_OP_VERIFY);
  EXPECT_EQ(alg->count_devices_for_operation(PGM_OP_VERIFY, 0, true), 1u);
  EXPECT_EQ(alg->get_flash_indices(), (std::vector<std::uint32_t>{0}));
  EXPECT_EQ(alg->count_devices_for_operation(PGM_OP_PROGRAM, 0, true), 0u);
  EXPECT_EQ(alg->count_devices_for_operation(PGM_OP_VERIFY, 0, false), 0u);
  // The index list belongs to the latest count. The first call left position 0 in it, and a later
  // count that finds no work empties it again.
  EXPECT_TRUE(alg->get_flash_indices().empty());
}

// ---------------------------------------------------------------------------
// Faults of the set-up and of the node layer.

TEST_F(NandFlash, RbaStartThatDiffersFromTheFileAborts) {
  build(large8(), 100, 1024, PGM_OP_VERIFY);
  // The file claims 0x100000 while the loader reports 0xC80000. Both addresses are posted before
  // the mismatch, in this order, and nothing else may be posted with them.
  loader->set_nrb_info(0x100000, 0x60000);
  MSG_CAPTURE capture;
  EXPECT_FALSE(alg->initialize(kNpflAll));
  EXPECT_EQ(capture.posted_texts(),
            (std::vector<std::string>{
                "Programming status: Reserved block start address (in byte addressing) specified in the PFL IP is "
                "0x00C80000",
                "Programming status: Reserved block start address (in byte addressing) specified in the POF file is "
                "0x00100000",
                "Programming status: Reserved block start address mismatch - operation aborted"}));
  alg->terminate(kNpflAll);
}

TEST_F(NandFlash, NoGrantTimesOutAfterSixtySeconds) {
  build(large8(), 100, 1024, PGM_OP_VERIFY);
  node->config().never_grant = true;
  MSG_CAPTURE capture;
  // The time is read from the same clock as the algorithm's wait. With a round every 500 ms, 60
  // seconds give at least 120 not-ready messages but a single timeout message.
  const std::uint64_t before = gen_get_time_us();
  EXPECT_FALSE(alg->initialize(kNpflAll));
  EXPECT_EQ(count_id(capture, 209064), 1u);
  EXPECT_GE(count_id(capture, 209018), 120u) << "one not-ready message per 500 ms round";
  EXPECT_GT(gen_get_time_us() - before, 60000000u);
  EXPECT_TRUE(posted(capture, "Device 1 silicon ID is not ready - waiting for pfl_flash_access_granted to be asserted"));
  alg->terminate(kNpflAll);
}

TEST_F(NandFlash, StatusFaults) {
  build(small8(), 4, 1024, PGM_OP_VERIFY);
  ASSERT_TRUE(alg->initialize(kNpflAll));
  {
    // The faults are set on the simulated flash one after the other and each is taken back before
    // the next, with a capture of its own so that messages do not mix. The failing erase comes
    // last because it stays in force for block 3.
    flash->set_write_protected(true);
    MSG_CAPTURE capture;
    EXPECT_FALSE(alg->erase_block(3));
    EXPECT_EQ(capture.posted_texts(), (std::vector<std::string>{"Programming status: Device is write-protected"}));
    flash->set_write_protected(false);
  }
  {
    // Busy for a while: read again until ready.
    flash->set_busy_reads(5);
    EXPECT_TRUE(alg->erase_block(3));
    flash->set_busy_reads(0);
  }
  {
    flash->set_busy_forever(true);
    // Each reading of the clock now moves it on by 1 ms, so a loop that polls a busy flash reaches
    // its limit instead of running forever. The bounds place that limit between 2 and 3 seconds,
    // and it passes without any message.
    clock.set_auto_step_us(1000);
    const std::uint64_t before = gen_get_time_us();
    MSG_CAPTURE capture;
    EXPECT_FALSE(alg->erase_block(3));
    EXPECT_TRUE(capture.posted().empty());
    EXPECT_GE(gen_get_time_us() - before, 2000000u);
    EXPECT_LT(gen_get_time_us() - before, 3000000u);
    flash->set_busy_forever(false);
  }
  {
    flash->fail_erase(3);
    MSG_CAPTURE capture;
    EXPECT_FALSE(alg->erase_block(3));
    EXPECT_TRUE(has_line(capture, "The ERASE operation FAILED at block address 3. The Status Register value is "
                                  "0x000000C1."));
  }
  alg->terminate(kNpflAll);
}

// ---------------------------------------------------------------------------
// ECC.

namespace {

// The three ECC bytes straight from the bit definitions.
void reference_ecc(const std::uint8_t* d, std::uint8_t* ecc) {
  // Computes the code slowly and directly as a check on the algorithm's version. Line parity: for
  // each of the seven address bits j, the parity of byte n goes to lp[2 * j] if that bit is 0 and
  // to lp[2 * j + 1] if it is 1. Byte 5 (binary 0000101) thus counts in lp 1, 2, 5, 6, 8, 10 and
  // 12.
  auto bit = [](std::uint8_t v, int b) { return (v >> b) & 1; };
  int lp[14] = {};
  for (int j = 0; j < 7; ++j)
    for (int n = 0; n < 128; ++n) {
      int p = 0;
      for (int b = 0; b < 8; ++b) p ^= bit(d[n], b);
      lp[2 * j + ((n >> j) & 1)] ^= p;
    }
  // Column parity in three pairs, which split the eight bit positions by bit 0, bit 1 and bit 2 of
  // their number. Each data bit falls into exactly one group of each pair, and that is what lets
  // an error's bit position be read back.
  const int groups[6][4] = {{0, 2, 4, 6}, {1, 3, 5, 7}, {0, 1, 4, 5}, {2, 3, 6, 7}, {0, 1, 2, 3}, {4, 5, 6, 7}};
  int cp[6] = {};
  for (int g = 0; g < 6; ++g)
    for (int n = 0; n < 128; ++n) {
      for (int b : groups[g]) cp[g] ^= bit(d[n], b);
    }
  // Twenty parity bits go into three bytes: lp 0 to 7 fill the first, lp 8 to 13 the low six bits
  // of the second, and the column parities bits 2 to 7 of the third. The four bits left over stay
  // 0.
  ecc[0] = ecc[1] = ecc[2] = 0;
  for (int i = 0; i < 8; ++i) ecc[0] = static_cast<std::uint8_t>(ecc[0] | lp[i] << i);
  for (int i = 0; i < 6; ++i) ecc[1] = static_cast<std::uint8_t>(ecc[1] | lp[8 + i] << i);
  for (int i = 0; i < 6; ++i) ecc[2] = static_cast<std::uint8_t>(ecc[2] | cp[i] << (i + 2));
}

}  // namespace

TEST(NandEcc, ComputeAgreesWithTheBitDefinitions) {
  std::mt19937 rng(11);
  for (int round = 0; round < 200; ++round) {
    Bytes chunk(128);
    for (auto& b : chunk) b = static_cast<std::uint8_t>(rng());
    // An erased chunk is checked by name. Each 0xFF byte has even parity and each column group
    // sums an even number of ones, so its code is 0, 0, 0 and not the 0xFF found in an erased
    // spare.
    if (round == 0) std::fill(chunk.begin(), chunk.end(), 0xFF);
    std::uint8_t got[3];
    std::uint8_t want[3];
    PGME_NPFL_ALGORITHM::compute_ecc(got, chunk.data());
    reference_ecc(chunk.data(), want);
    ASSERT_EQ(Bytes(got, got + 3), Bytes(want, want + 3)) << "round " << round;
    if (round == 0) {
      EXPECT_EQ(Bytes(got, got + 3), (Bytes{0, 0, 0})) << "an erased chunk";
    }
  }
}

TEST(NandEcc, CorrectsOneDataBitReportsAStoredBitAndRefusesTwo) {
  std::mt19937 rng(3);
  Bytes chunk(128);
  for (auto& b : chunk) b = static_cast<std::uint8_t>(rng());
  std::uint8_t stored[3];
  PGME_NPFL_ALGORITHM::compute_ecc(stored, chunk.data());
  // All 1024 single-bit errors are tried. One flipped data bit changes exactly one parity of each
  // pair, ten of the twenty bits, and the changed members spell out byte and bit. The correction
  // is made in place, so bad must equal chunk again.
  for (std::uint32_t at = 0; at < 128; ++at)
    for (std::uint32_t b = 0; b < 8; ++b) {
      Bytes bad = chunk;
      bad[at] = static_cast<std::uint8_t>(bad[at] ^ (1u << b));
      std::uint8_t computed[3];
      PGME_NPFL_ALGORITHM::compute_ecc(computed, bad.data());
      MSG_CAPTURE capture;
      ASSERT_TRUE(PGME_NPFL_ALGORITHM::correct_ecc(computed, stored, bad.data()));
      ASSERT_EQ(bad, chunk) << "byte " << at << " bit " << b;
      char line[128];
      std::snprintf(line, sizeof line,
                    "ECC checking status : Correctable single bit error (offset: 0x%02X, bit: 0x%02X)", at, b);
      ASSERT_EQ(capture.debug_lines().back().text, line);
    }
  // Here the data are good and one bit of the stored code is wrong. A single differing bit cannot
  // come from a data error, which changes ten, so the call succeeds and leaves the data alone. All
  // 24 bits are tried, the four without a parity included.
  for (std::uint32_t i = 0; i < 24; ++i) {
    std::uint8_t wrong[3] = {stored[0], stored[1], stored[2]};
    wrong[i / 8] = static_cast<std::uint8_t>(wrong[i / 8] ^ (1u << (i % 8)));
    Bytes data = chunk;
    MSG_CAPTURE capture;
    EXPECT_TRUE(PGME_NPFL_ALGORITHM::correct_ecc(stored, wrong, data.data()));
    EXPECT_EQ(data, chunk);
    EXPECT_EQ(capture.debug_lines().back().text, "ECC checking status : ECC error");
  }
  // Two data errors in different bytes and bits: in each parity pair they either cancel or change
  // both members, so no pair shows the one-sided change of a single error and the chunk has to be
  // refused.
  Bytes two = chunk;
  two[3] ^= 0x01;
  two[77] ^= 0x40;
  std::uint8_t computed[3];
  PGME_NPFL_ALGORITHM::compute_ecc(computed, two.data());
  MSG_CAPTURE capture;
  EXPECT_FALSE(PGME_NPFL_ALGORITHM::correct_ecc(computed, stored, two.data()));
  EXPECT_EQ(capture.debug_lines().back().text, "ECC checking status : Uncorrectable error");
}

TEST(NandEcc, SortKeepsThePairsTogether) {
  std::vector<std::uint32_t> keys = {40, 3, 17, 3, 99, 0, 25};
  std::vector<std::uint32_t> values = {1, 2, 3, 4, 5, 6, 7};
  // The bounds 0 and 6 are both inclusive indices. Key 3 occurs twice and the order of its two
  // values is left open, so the checks look at keys that occur once: 0 with 6, 17 with 3 and 99
  // with 5.
  PGME_NPFL_ALGORITHM::sort_bad_block_pairs(keys.data(), values.data(), 0, 6);
  EXPECT_EQ(keys, (std::vector<std::uint32_t>{0, 3, 3, 17, 25, 40, 99}));
  EXPECT_EQ(values[0], 6u);
  EXPECT_EQ(values[3], 3u);
  EXPECT_EQ(values[6], 5u);
}

// ---------------------------------------------------------------------------
// Bad-block table.

TEST_F(NandFlash, TableIsWrittenSortedTwiceAndFoundAgain) {
  struct CASE {
    PART part;
    std::uint32_t units;
    std::vector<std::uint32_t> bad, replaced;
  };
  const CASE cases[] = {
      {small8(), 4, {12, 5, 30}, {33, 32, 34}},
      {large16(), 100, {7, 3}, {101, 100}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.part.flash.bus_width);
    build(c.part, c.units, 1024, PGM_OP_VERIFY);
    ASSERT_TRUE(alg->initialize(kNpflAll));
    const std::uint32_t top = alg->rba_last_block();
    alg->set_bad_block_table(c.bad, c.replaced);
    // Called with false, the table gets header 0xA100 and is read back as not complete; with true
    // the header is 0xA101. It goes to the last block of the reserved area, 39 for the small part
    // and 102 for the large one.
    ASSERT_TRUE(alg->write_bad_block_table(false));
    EXPECT_EQ(alg->bbt_block(), top);
    std::vector<std::uint32_t> want = {0xA100, static_cast<std::uint32_t>(c.bad.size())};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    for (std::size_t i = 0; i < c.bad.size(); ++i) pairs.emplace_back(c.bad[i], c.replaced[i]);
    std::sort(pairs.begin(), pairs.end());
    for (const auto& p : pairs) {
      want.push_back(p.first);
      want.push_back(p.second);
    }
    EXPECT_EQ(stored_table(top, 0), want);
    EXPECT_EQ(stored_table(top, 16), want) << "the second copy";
    const std::vector<std::uint32_t> page0 = flash->page(top, 0);
    // Three pairs make eight values, or 16 words on an 8-bit bus; two pairs make six words on a
    // 16-bit bus. The words after them, up to the spare, must still read as erased.
    const std::uint32_t used = static_cast<std::uint32_t>(want.size()) * (c.part.flash.bus_width == 16 ? 1 : 2);
    EXPECT_TRUE(std::all_of(page0.begin() + used, page0.begin() + c.part.flash.page_words,
                            [&](std::uint32_t w) { return w == (c.part.flash.bus_width == 16 ? 0xFFFFu : 0xFFu); }));

    // The table in memory is emptied first, so that what is found afterwards can come from the
    // flash alone.
    alg->set_bad_block_table({}, {});
    ASSERT_TRUE(alg->find_bad_block_table());
    EXPECT_FALSE(alg->bbt_complete());
    EXPECT_EQ(alg->bbt_block(), top);
    std::vector<std::uint32_t> bad;
    for (const auto& p : pairs) bad.push_back(p.first);
    EXPECT_EQ(alg->bbt_bad_blocks(), bad);

    // Page 0 unreadable: the copy at page 16 serves.
    flash->flip_on_read(top, 0, 0, 7);
    alg->set_bad_block_table({}, {});
    MSG_CAPTURE capture;
    ASSERT_TRUE(alg->find_bad_block_table());
    EXPECT_EQ(alg->bbt_bad_blocks(), bad);
    EXPECT_TRUE(has_line(capture, "Successfully found the bad block table at block address " + std::to_string(top)));
    alg->terminate(kNpflAll);
    restart();
  }
}

TEST_F(NandFlash, TableWithTooManyEntriesOrBadEccIsIgnored) {
  cfg_set_user_ini_int_value(79, 1);
  build(small8(), 4, 1024, PGM_OP_VERIFY);
  ASSERT_TRUE(alg->initialize(kNpflAll));
  const std::uint32_t top = alg->rba_last_block();
  alg->set_bad_block_table({1, 2, 3}, {32, 33, 34});
  ASSERT_TRUE(alg->write_bad_block_table(true));
  alg->set_bad_block_table({}, {});
  ASSERT_TRUE(alg->find_bad_block_table()) << "the table with its ECC";
  EXPECT_TRUE(alg->bbt_complete());
  EXPECT_EQ(alg->bbt_bad_blocks().size(), 3u);

  // One flipped bit of the table page is corrected; two are not.
  flash->flip_on_read(top, 0, 9, 2);
  ASSERT_TRUE(alg->find_bad_block_table());
  EXPECT_EQ(alg->bbt_replaced_blocks(), (std::vector<std::uint32_t>{32, 33, 34}));
  // The flip of word 9 is still active. Words 9 and 70 lie in the same 128-byte chunk, so together
  // they are one error more than the code can correct.
  flash->flip_on_read(top, 0, 70, 5);
  MSG_CAPTURE capture;
  EXPECT_FALSE(alg->find_bad_block_table());
  EXPECT_TRUE(alg->bbt_bad_blocks().empty());
  EXPECT_EQ(alg->bbt_block(), top) << "the block is remembered";
  EXPECT_TRUE(has_line(capture, "There is no bad block table in this NAND flash"));
  flash->clear_flips();

  // More entries than the RBA holds (7 here).
  std::vector<std::uint32_t> words = flash->page(top, 0);
  // Words 2 and 3 hold the count, high byte first, so this makes it 8. The area has eight blocks,
  // but one is needed for the table itself and seven are left as replacements. Page 16 is blanked
  // next, with 512 data and 16 spare words, so that the second copy cannot step in.
  words[3] = 8;
  flash->set_page(top, 0, words);
  flash->set_page(top, 16, std::vector<std::uint32_t>(528, 0xFF));
  alg->set_bad_block_table({}, {});
  EXPECT_FALSE(alg->find_bad_block_table());
  EXPECT_TRUE(alg->bbt_bad_blocks().empty());
  alg->terminate(kNpflAll);
}

// ---------------------------------------------------------------------------
// Erase, program and read-back.

TEST_F(NandFlash, SmallPagesEndToEndAroundBadBlocksAndTheRba) {
  cfg_set_user_ini_int_value(79, 1);
  const std::uint32_t B = 16384;
  // Blocks 19 to 31, just below the RBA (32 to 39), which takes no data.
  const std::uint32_t ops = PGM_OP_PROGRAM | PGM_OP_VERIFY;
  // 12 * B + 100 bytes starting at block 19 take the 13 blocks 19 to 31. The last three are each
  // bad in another way: marked at the factory, failing at erase and failing at program. Image
  // blocks 10, 11 and 12 therefore have to end up in 32, 33 and 34.
  build(small8(), 4, 12 * B + 100, ops, 19ull * B);
  flash->mark_factory_bad(29);
  flash->fail_erase(30);
  flash->fail_program(31);
  MSG_CAPTURE capture;
  ASSERT_TRUE(run(ops));
  EXPECT_EQ(flash->erase_count(29), 0u) << "a factory-marked block is never erased";
  // Replacements from the bottom of the RBA; the table at its top.
  EXPECT_EQ(flash_block(32), image_block(10, B));
  EXPECT_EQ(flash_block(33), image_block(11, B));
  EXPECT_EQ(flash_block(34), image_block(12, B));
  EXPECT_EQ(flash_block(19), image_block(0, B));
  EXPECT_EQ(flash_block(28), image_block(9, B));
  EXPECT_EQ(stored_table(39, 0), (std::vector<std::uint32_t>{0xA101, 3, 29, 32, 30, 33, 31, 34}));
  // Blocks of the reserved area that neither replace a block nor hold the table are left
  // untouched, not even erased.
  for (std::uint32_t b = 35; b < 39; ++b) {
    EXPECT_TRUE(flash->is_erased(b)) << b;
    EXPECT_EQ(flash->erase_count(b), 0u) << b;
  }
  EXPECT_TRUE(posted(capture, "Programming status: Erasing the replaced block address 32 to replace the bad block "
                              "address 29"));
  EXPECT_TRUE(posted(capture, "Programming status: Erasing NAND flash replaced block address 34 to replace bad "
                              "block address 31"));
  EXPECT_TRUE(has_line(capture, "The PROGRAM operation FAILED at block address 31 page 0. The Status Register value "
                                "is 0x000000C1."));
  // The spare of a data page carries the ECC of its chunks.
  const std::vector<std::uint32_t> p = flash->page(28, 0);
  Bytes chunk(p.begin(), p.begin() + 128);
  std::uint8_t ecc[3];
  PGME_NPFL_ALGORITHM::compute_ecc(ecc, chunk.data());
  // The code of the first chunk lies in spare columns 2 to 4. Column 5, word 517, is the bad-block
  // marker of this part and must stay 0xFF, or a good block would later be taken for a bad one.
  EXPECT_EQ((std::vector<std::uint32_t>{p[512], p[513], p[514], p[515], p[516], p[517]}),
            (std::vector<std::uint32_t>{0xFF, 0xFF, ecc[0], ecc[1], ecc[2], 0xFF}));

  // A second run finds the complete table and trusts it: no marker checks
  // of the blocks it does not list.
  again(PGM_OP_VERIFY);
  capture.clear();
  ASSERT_TRUE(run(PGM_OP_VERIFY));
  EXPECT_TRUE(has_line(capture, "Successfully found the bad block table at block address 39"));
  EXPECT_TRUE(has_line(capture, "Reading the data stored in the replaced block address 33 to replace the bad block "
                                "address 30"));
  for (const auto& line : capture.debug_lines())
    EXPECT_EQ(line.text.find("Bad block checking at block address 28"), std::string::npos);

  // Examine hands the image read through the table to the element.
  again(PGM_OP_EXAMINE);
  ASSERT_TRUE(run(PGM_OP_EXAMINE));
  // The bit field starts with the first image byte, not with flash address 0. Offsets are
  // therefore image blocks, and block 10, which was read from replacement block 32, stands in its
  // normal place.
  const std::uint8_t* got = loader->get_bitfield()->get_sec_base_address(0);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(Bytes(got, got + B), image_block(0, B));
  EXPECT_EQ(Bytes(got + 3 * B, got + 4 * B), image_block(3, B));
  EXPECT_EQ(Bytes(got + 10 * B, got + 11 * B), image_block(10, B));
  EXPECT_EQ(Bytes(got + 12 * B, got + 12 * B + 100), Bytes(image.begin() + 12 * B, image.end()));
  EXPECT_EQ(loader->get_child_operation_mask(0), PGM_OP_EXAMINE);
  EXPECT_EQ(loader->get_flags() & (PGM_FLAG_LOADER_READBACK | PGM_FLAG_NPFL_READBACK),
            PGM_FLAG_LOADER_READBACK | PGM_FLAG_NPFL_READBACK);
  // 4 units of 128 KiB start at 0x80000, and one such block ends at 0x9FFFF. The last address of
  // an 8 Mbit flash is 0x100000 - 1.
  EXPECT_EQ(loader->get_nand_rba_start(), 0x80000u);
  EXPECT_EQ(loader->get_nand_rba_end(), 0x9FFFFu);
  EXPECT_EQ(loader->get_nand_last_address(), 0xFFFFFu);
}

TEST_F(NandFlash, LargePagesProgramThroughTheTableAndVerifyNamesImageAddresses) {
  const std::uint32_t B = 131072;
  const std::uint32_t ops = PGM_OP_PROGRAM | PGM_OP_VERIFY | PGM_OP_BLANK_CHECK;
  // The image starts at block 5, which is bad, so all of it goes to block 100. It ends 10 bytes
  // into its fourth page, and the rest of the block must read as erased.
  build(large8(), 100, 3 * 2048 + 10, ops, 5ull * B);
  flash->mark_factory_bad(5);
  MSG_CAPTURE capture;
  ASSERT_TRUE(run(ops));
  EXPECT_EQ(flash->erase_count(5), 0u);
  Bytes got = flash_block(100);
  EXPECT_EQ(Bytes(got.begin(), got.begin() + image.size()), image);
  EXPECT_TRUE(std::all_of(got.begin() + image.size(), got.end(), [](std::uint8_t b) { return b == 0xFF; }));
  EXPECT_EQ(stored_table(102, 0), (std::vector<std::uint32_t>{0xA101, 1, 5, 100}));
  EXPECT_TRUE(posted(capture, "Programming status: Programming NAND flash replaced block address 100 to replace "
                              "bad block address 5"));

  // A changed byte in the replacement is reported at its image address.
  std::vector<std::uint32_t> page = flash->page(100, 1);
  // The mask changes nothing when the high half of the byte is already 0; then the byte is set to
  // 0 to make it differ from the image.
  page[3] &= 0x0F;
  if (page[3] == image[2048 + 3]) page[3] = 0;
  flash->set_page(100, 1, page);
  again(PGM_OP_VERIFY);
  capture.clear();
  EXPECT_FALSE(run(PGM_OP_VERIFY));
  // The address is that of the block replaced: 5 * 0x20000 + 0x800 + 3 = 0xA0803. The byte was
  // read from block 100, at 0xC80803, but that address would mean nothing to someone who knows
  // just the image.
  EXPECT_TRUE(posted(capture, "Verify (address 0x000A0803) failure on device number 1"));
}

TEST_F(NandFlash, SixteenBitLargePagesRoundTrip) {
  const std::uint32_t ops = PGM_OP_PROGRAM | PGM_OP_VERIFY;
  build(large16(), 100, 2 * 2048 + 6, ops, 2ull * 131072);
  ASSERT_TRUE(run(ops));
  // Two image bytes per bus word, low byte first.
  const std::vector<std::uint32_t> words = flash->page(2, 0);
  EXPECT_EQ(words[0], static_cast<std::uint32_t>(image[0] | image[1] << 8));
  EXPECT_EQ(words[1023], static_cast<std::uint32_t>(image[2046] | image[2047] << 8));
  const std::vector<std::uint32_t> last = flash->page(2, 2);
  // The third page holds the last six image bytes, which are three words: word 2 is the last with
  // data, and word 3 is still erased.
  EXPECT_EQ(last[2], static_cast<std::uint32_t>(image[4100] | image[4101] << 8));
  EXPECT_EQ(last[3], 0xFFFFu);
  // The table is written even when no bad block was found. Its count of 0 and the complete header
  // let a later run rely on it.
  EXPECT_EQ(stored_table(102, 0), (std::vector<std::uint32_t>{0xA101, 0}));
  again(PGM_OP_EXAMINE);
  ASSERT_TRUE(run(PGM_OP_EXAMINE));
  const std::uint8_t* got = loader->get_bitfield()->get_sec_base_address(0);
  EXPECT_EQ(Bytes(got, got + image.size()), image);
}

TEST_F(NandFlash, EccFaultsOnRead) {
  cfg_set_user_ini_int_value(79, 1);
  const std::uint32_t ops = PGM_OP_PROGRAM | PGM_OP_VERIFY;
  build(small8(), 4, 3 * 512, ops);
  ASSERT_TRUE(run(ops));
  // One flipped bit per read: corrected with its trace.
  flash->flip_on_read(0, 1, 130, 4);
  again(PGM_OP_VERIFY);
  MSG_CAPTURE capture;
  ASSERT_TRUE(run(PGM_OP_VERIFY));
  EXPECT_TRUE(has_line(capture, "ECC checking status : Correctable single bit error (offset: 0x02, bit: 0x04)"));
  // Two flipped bits on every read: three reads, then failure without a
  // message.
  flash->flip_on_read(0, 1, 131, 0);
  again(PGM_OP_VERIFY);
  capture.clear();
  EXPECT_FALSE(run(PGM_OP_VERIFY));
  EXPECT_EQ(count_id(capture, 209048), 0u);
  std::size_t uncorrectable = 0;
  for (const auto& line : capture.debug_lines())
    uncorrectable += line.text == "ECC checking status : Uncorrectable error" ? 1 : 0;
  EXPECT_EQ(uncorrectable, 3u);
}

TEST_F(NandFlash, BlankCheckOfAnErasedFlashAcceptsItsErasedSpare) {
  cfg_set_user_ini_int_value(79, 1);
  build(small8(), 4, 2 * 16384, PGM_OP_BLANK_CHECK | PGM_OP_ERASE);
  MSG_CAPTURE capture;
  // An erased spare reads 0xFF, although the code computed for an erased chunk is 0, 0, 0. The
  // blank check has to accept this mismatch, or no erased flash would pass while ECC is on.
  ASSERT_TRUE(run(PGM_OP_ERASE | PGM_OP_BLANK_CHECK));
  EXPECT_TRUE(posted(capture, "Programming status: Blank-checking NAND flash device at device chain position 1"));
  std::vector<std::uint32_t> page = flash->page(1, 3);
  page[7] = 0x7F;
  flash->set_page(1, 3, page);
  again(PGM_OP_BLANK_CHECK);
  capture.clear();
  EXPECT_FALSE(run(PGM_OP_BLANK_CHECK));
  // Block 1, page 3, byte 7: 0x4000 + 3 * 0x200 + 7 = 0x4607.
  EXPECT_TRUE(posted(capture, "Blank-Check (address 0x00004607) failure on device number 1"));
}

TEST_F(NandFlash, FullChipEraseErasesTheRbaAndKeepsTheKnownBadBlocks) {
  cfg_set_value("PGME_NPFL_FULL_CHIP_ERASE", "on");
  // The image covers the whole flash, RBA included.
  build(small8(), 4, 64 * 16384, PGM_OP_ERASE);
  flash->mark_factory_bad(1);
  // Left-overs in the RBA.
  std::vector<std::uint32_t> junk(528, 0xFF);
  // Fills the 512 data words alone. The 16 spare words stay 0xFF, so that block 36 is not taken
  // for one with a bad-block marker.
  std::fill(junk.begin(), junk.begin() + 512, 0x11);
  flash->set_page(36, 0, junk);
  ASSERT_TRUE(run(PGM_OP_ERASE));
  EXPECT_TRUE(flash->is_erased(36));
  EXPECT_EQ(flash->erase_count(1), 0u);
  // Block 1 is replaced by the first block of the area, and the table sits in the last one. Both
  // lie inside the range that this erase covers, so the table must be written after it or the
  // knowledge of the bad block would be lost.
  EXPECT_EQ(stored_table(39, 0), (std::vector<std::uint32_t>{0xA101, 1, 1, 32}))
      << "the table is written back after the RBA was erased";
}

TEST_F(NandFlash, MoreBadBlocksThanTheRbaHoldsFails) {
  build(small8(), 4, 8 * 16384, PGM_OP_ERASE);
  // One more than the area can replace: of its eight blocks, the last is kept for the table.
  for (std::uint32_t b = 0; b < 8; ++b) flash->mark_factory_bad(b);
  MSG_CAPTURE capture;
  EXPECT_FALSE(run(PGM_OP_ERASE));
  EXPECT_TRUE(posted(capture, "Programming status: Total bad block (8 blocks) exceed the size of reserved block area "
                              "(7 blocks)"));
}

TEST_F(NandFlash, StartPositions) {
  build(small8(), 4, 1024, PGM_OP_VERIFY);
  ASSERT_TRUE(alg->initialize(kNpflAll));
  struct CASE {
    std::uint64_t start, size;
    std::uint32_t block, page, column;
    bool half;
    std::uint32_t last;
  };
  // Traced for a 512-byte page: start 300 lies in the second half of page 0, so the half flag is
  // set and the column is 300 - 256 = 44. Start 1536 is page 3, and its last byte, 1536 + 16384 -
  // 1 = 17919, falls into block 1. An image that ends exactly with its block, as in the first
  // case, must not count the next one.
  const CASE cases[] = {
      {0, 16384, 0, 0, 0, false, 0},
      {16384 * 5, 3 * 512 + 10, 5, 0, 0, false, 5},
      {10, 100, 0, 0, 10, false, 0},
      {256, 100, 0, 0, 0, true, 0},
      {300, 100, 0, 0, 44, true, 0},
      {512 * 3, 16384, 0, 3, 0, false, 1},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.start);
    const PGME_NPFL_ALGORITHM::START s = alg->start_position(c.start, c.size);
    EXPECT_EQ(s.first_block, c.block);
    EXPECT_EQ(s.first_page, c.page);
    EXPECT_EQ(s.column, c.column);
    EXPECT_EQ(s.second_half, c.half);
    EXPECT_EQ(s.last_block, c.last);
  }
  alg->terminate(kNpflAll);
}

TEST_F(NandFlash, BlankSecondHalfGetsItsEccInTheSpareNotOverItsData) {
  cfg_set_user_ini_int_value(79, 1);
  const std::uint32_t ops = PGM_OP_PROGRAM | PGM_OP_VERIFY;
  // The image starts in the second half of page 0, whose bytes are all 0xFF.
  shape_image = [](Bytes& b) { std::fill(b.begin(), b.begin() + 256, 0xFF); };
  // Start 256 splits the 512 image bytes: the first 256 go to the second half of page 0 and the
  // others to the first half of page 1. image[256] is therefore the first byte of page 1.
  build(small8(), 4, 512, ops, 256);
  ASSERT_TRUE(run(ops));
  const std::vector<std::uint32_t> page0 = flash->page(0, 0);
  EXPECT_TRUE(std::all_of(page0.begin(), page0.begin() + 512, [](std::uint32_t w) { return w == 0xFF; }));
  // The code of an all-0xFF chunk is 0, so a zero in the spare shows that the code was written
  // there, while the check above shows that none of it landed among the page's data.
  EXPECT_EQ(page0[514], 0x00u) << "the blank page's ECC in the spare";
  const std::vector<std::uint32_t> page1 = flash->page(0, 1);
  EXPECT_EQ(page1[0], image[256]);
}

TEST_F(NandFlash, NodeHeldByAnotherUserFailsInitialize) {
  build(large8(), 100, 1024, PGM_OP_VERIFY);
  sld_sim::script_result("sld_node_lock_manual", 11);
  MSG_CAPTURE capture;
  EXPECT_FALSE(alg->initialize(kNpflAll));
  // The whole list is compared: a lock that is refused is reported once, as a chain in use,
  // without a further message about the flash.
  EXPECT_EQ(capture.posted_texts(), (std::vector<std::string>{"Device chain in use"}));
  EXPECT_EQ(flash->commands_seen(0x90), 0u) << "the flash is not driven";
  alg->terminate(kNpflAll);
}

TEST_F(NandFlash, PageHeaderReadsStepOverUniformGroups) {
  for (bool ecc : {false, true}) {
    SCOPED_TRACE(ecc ? "ECC on" : "ECC off");
    cfg_set_value("PGME_NPFL_DISABLE_VERIFY_WITH_HEADER", "off");
    if (ecc) cfg_set_user_ini_int_value(79, 1);
    // Page 0 uniform but for one group, page 1 all 0x00, page 2 mixed.
    shape_image = [](Bytes& b) {
      std::fill(b.begin(), b.begin() + 2048, 0xFF);
      // Offsets 64 to 95 become 0x00 in each of the four 512-byte segments, so that slice is
      // uniform across the page. The 0x12 at byte 100 spoils the slice of offsets 96 to 127, which
      // then has to be read in all four segments.
      for (std::uint32_t s = 0; s < 4; ++s) std::fill(b.begin() + s * 512 + 64, b.begin() + s * 512 + 96, 0x00);
      b[100] = 0x12;
      std::fill(b.begin() + 2048, b.begin() + 4096, 0x00);
    };
    const std::uint32_t ops = PGM_OP_PROGRAM | PGM_OP_VERIFY;
    build(large8(), 100, 3 * 2048, ops, 7ull * 131072);
    ASSERT_TRUE(run(ops));
    again(PGM_OP_EXAMINE);
    // The program and verify run before this also made header reads, so the log is emptied to
    // count those of the examine alone.
    sld_sim::clear_log();
    ASSERT_TRUE(run(PGM_OP_EXAMINE));
    const std::uint8_t* got = loader->get_bitfield()->get_sec_base_address(0);
    EXPECT_EQ(Bytes(got, got + image.size()), image);
    std::size_t steps = 0;
    std::size_t headers = 0;
    for (const SCAN& scan : scans()) {
      // A data scan of one bit steps over one byte. Page 0 needs 2048 - 4 * 32 = 1920 of them.
      // Page 1 adds none, as its header settles the whole page, and the random page 2 has no slice
      // to skip.
      steps += scan.kind == "dr" && scan.bits == 1 ? 1 : 0;
      headers += scan.kind == "ir" && scan.bits == 0x16 ? 1 : 0;
    }
    EXPECT_EQ(headers, 3u) << "one header per page";
    EXPECT_EQ(steps, 2048u - 4 * 32) << "page 0: all groups but the one with 0x12 stepped over; page 1 not read";
    restart();
  }
}

TEST_F(NandFlash, SixteenBitSmallPagesRoundTripWithoutEcc) {
  const std::uint32_t ops = PGM_OP_PROGRAM | PGM_OP_VERIFY;
  build(small16(), 4, 3 * 512 + 6, ops, 2ull * 16384);
  flash->mark_factory_bad(2);
  ASSERT_TRUE(run(ops));
  // Block 2 is bad and block 32 takes its place, so page 1 of block 32 must begin with image bytes
  // 512 and 513, the low byte first.
  const std::vector<std::uint32_t> words = flash->page(32, 1);
  EXPECT_EQ(words[0], static_cast<std::uint32_t>(image[512] | image[513] << 8)) << "in the replacement";
  EXPECT_EQ(stored_table(39, 0), (std::vector<std::uint32_t>{0xA101, 1, 2, 32}));
  again(PGM_OP_EXAMINE);
  ASSERT_TRUE(run(PGM_OP_EXAMINE));
  const std::uint8_t* got = loader->get_bitfield()->get_sec_base_address(0);
  EXPECT_EQ(Bytes(got, got + image.size()), image);
}

// ---------------------------------------------------------------------------
// The JTAG run's NAND pass.

TEST_F(NandFlash, JtagRunProgramsTheNandFlashAndTimesEachStepWithWork) {
  const std::uint32_t ops = PGM_OP_PROGRAM | PGM_OP_VERIFY;
  build(large8(), 100, 4096, ops);
  MSG_CAPTURE capture;
  ASSERT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  const Bytes block = flash_block(0);
  EXPECT_EQ(Bytes(block.begin(), block.begin() + 4096), image);
  std::vector<std::string> timing;
  for (const auto& line : capture.debug_lines())
    if (line.text.rfind("NPFL ", 0) == 0) timing.push_back(line.text.substr(0, line.text.find(':') + 1));
  EXPECT_EQ(timing, (std::vector<std::string>{"NPFL initialization time    :", "NPFL flash erasure time     :",
                                              "NPFL flash programming time :", "NPFL flash verification time:",
                                              "NPFL release time           :", "NPFL overall operation time :"}));
  EXPECT_EQ(sld_sim::open_handles(), 0u);
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
}

// A loader the run cannot release fails the run with the hub's error, after
// the flash was programmed; node and hub are closed all the same.
TEST_F(NandFlash, JtagRunFailsWhenTheLoaderIsNotReleased) {
  const struct {
    const char* what;
    const char* function;
    sld_sim::CALL_CONDITION condition;
    SLD_ERROR code;
    const char* message;
    bool granted;  // the loader still holds the flash
  } cases[] = {
      // The release instruction is 0x10; no other step loads it.
      {"release instruction refused", "sld_node_access_ir",
       [](const std::string& arguments) { return arguments.find(", 16, ") != std::string::npos; }, 5,
       "Unexpected error in JTAG server -- error code 5", true},
      {"unlock refused", "sld_node_unlock", [](const std::string&) { return true; }, 11, "Device chain in use",
       false},
      // The flush after the unlock carries the release out.
      {"release not carried out", "sld_node_flush",
       [](const std::string&) { return sld_sim::log().back().rfind("sld_node_unlock(", 0) == 0; }, 5,
       "Unexpected error in JTAG server -- error code 5", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    build(large8(), 100, 4096, PGM_OP_PROGRAM);
    sld_sim::script_result_when(c.function, c.condition, c.code);
    MSG_CAPTURE capture;
    EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
    const Bytes block = flash_block(0);
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 4096), image);
    EXPECT_TRUE(posted(capture, c.message));
    EXPECT_TRUE(posted(capture, "Operation failed"));
    EXPECT_FALSE(posted(capture, "Successfully performed operation(s)"));
    // Tells how far the release got. A refused instruction or a lost flush leaves the loader
    // holding the flash; when just the unlock is refused, the release has already been carried
    // out.
    EXPECT_EQ(node->granted(), c.granted);
    EXPECT_EQ(sld_sim::open_handles(), 0u);
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
    restart();
  }
}

// What keeps the loader from starting is posted, then the run fails.
TEST_F(NandFlash, JtagRunNamesWhyTheLoaderCannotStart) {
  const struct {
    const char* what;
    bool record;
    // Called after build(), because each build makes a new hub and clears the simulator. The
    // lambda captures the fixture and not the hub, so it changes the hub of its own case.
    std::function<void()> fault;
    const char* message;
  } cases[] = {
      {"no loader node", true, [this] { hub->nodes[0].type = 7; }, "Flash Loader IP not loaded on device 1"},
      {"hub device list longer than the chain", true,
       [] { sld_sim::add_device(kNpflCable, "CPLD_M2", nullptr); },
       "Programming error: the debug hub server lists 2 device(s) in a JTAG chain of 1 device(s)"},
      {"silicon id in no record", false, [] {},
       "Programming error: unsupported NAND flash device (silicon ID 0x2CA1) on device 1"},
      {"loader node that does not open", true, [] { sld_sim::script_result("sld_node_open", 5); },
       "Unexpected error in JTAG server -- error code 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    build(large8(), 100, 1024, PGM_OP_PROGRAM, 0, c.record);
    c.fault();
    MSG_CAPTURE capture;
    EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
    EXPECT_TRUE(posted(capture, c.message));
    EXPECT_TRUE(posted(capture, "Operation failed"));
    EXPECT_EQ(flash->commands_seen(0x80), 0u) << "nothing programmed";
    EXPECT_EQ(sld_sim::open_handles(), 0u);
    restart();
  }
}

// The n-th call of a function, counted from when the condition is set;
// `*fired` tells that it came.
sld_sim::CALL_CONDITION nth_call(int n, std::shared_ptr<bool> fired) {
  // The counter is shared, because copies of a std::function would otherwise each count for
  // themselves. *fired is written again at each evaluation, so it stays true as long as the
  // condition is not asked after its match.
  auto count = std::make_shared<int>(0);
  return [count, n, fired](const std::string&) { return *fired = ++*count == n; };
}

// A hub call that fails once fails the run with the hub's error: no capture
// is written into a frame that is gone, no good block is taken for bad (the
// 47th instruction load is the factory-marker read of block 0), and an
// examine keeps the element's data.
TEST_F(NandFlash, JtagRunNamesAHubCallThatFailsOnce) {
  // The occurrence numbers belong to the exact sequence of calls the algorithm makes. A hub call
  // added or removed there shifts them to other steps, and the 47th instruction load named above
  // would no longer be the marker read.
  const struct {
    const char* function;
    int occurrence;
    std::uint32_t ops;
  } cases[] = {
      {"sld_node_rti", 2, PGM_OP_PROGRAM},        {"sld_node_flush", 1, PGM_OP_PROGRAM},
      {"sld_node_flush", 5, PGM_OP_PROGRAM},      {"sld_node_flush", 14, PGM_OP_PROGRAM},
      {"sld_node_flush", 25, PGM_OP_PROGRAM},     {"sld_node_access_ir", 47, PGM_OP_PROGRAM},
      {"sld_node_rti", 2, PGM_OP_EXAMINE},        {"sld_node_flush", 9, PGM_OP_EXAMINE},
      {"sld_node_flush", 22, PGM_OP_EXAMINE},     {"sld_node_access_dr", 300, PGM_OP_EXAMINE},
      {"sld_get_device", 1, PGM_OP_PROGRAM},      {"sld_refresh_device", 1, PGM_OP_PROGRAM},
      {"sld_get_hardware_name", 1, PGM_OP_PROGRAM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.function) + " #" + std::to_string(c.occurrence));
    build(large8(), 100, 4096, c.ops);
    auto fired = std::make_shared<bool>(false);
    sld_sim::script_result_when(c.function, nth_call(c.occurrence, fired), 5);
    MSG_CAPTURE capture;
    EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
    // Proves that the run failed at the scripted call and not earlier for another reason.
    EXPECT_TRUE(*fired);
    EXPECT_TRUE(posted(capture, "Unexpected error in JTAG server -- error code 5"));
    EXPECT_TRUE(posted(capture, "Operation failed"));
    EXPECT_FALSE(posted(capture, "Successfully performed operation(s)"));
    for (const auto& line : capture.debug_lines()) {
      EXPECT_EQ(line.text.find("is a bad block"), std::string::npos) << line.text;
      EXPECT_EQ(line.text.find("marked by manufacturer = 1"), std::string::npos) << line.text;
    }
    const std::uint8_t* kept = loader->get_bitfield()->get_sec_base_address(0);
    ASSERT_NE(kept, nullptr);
    if (c.ops == PGM_OP_EXAMINE) {
      EXPECT_EQ(Bytes(kept, kept + image.size()), image) << "the element keeps its data";
    }
    EXPECT_EQ(sld_sim::open_handles(), 0u);
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
    restart();
  }
}

// A stop during the examine's last page read cancels the run: the element
// keeps its data, and the run does not say it succeeded.
TEST_F(NandFlash, StopDuringTheLastPageReadOfAnExamineCancels) {
  build(large8(), 100, 4096, PGM_OP_EXAMINE);
  // A first, undisturbed run just counts the flushes. The second is built with the same arguments
  // and so makes the same calls, which is why the count can name its second-to-last flush.
  ASSERT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  std::size_t flushes = 0;
  for (const std::string& line : sld_sim::log()) flushes += line.rfind("sld_node_flush(", 0) == 0;
  ASSERT_GT(flushes, 2u);
  restart();
  build(large8(), 100, 4096, PGM_OP_EXAMINE);
  // The last flush is the release's; the one before it ends the last page.
  PGME_PROGRAMMER* owner = engine.get();
  auto count = std::make_shared<std::size_t>(0);
  sld_sim::script_result_when(
      "sld_node_flush",
      [count, flushes, owner](const std::string&) {
        // The condition is used for its side effect: it asks for the stop and then returns false,
        // so the flush itself succeeds. What ends the run is the stop alone and not a hub error.
        if (++*count == flushes - 1) owner->set_user_stop(true);
        return false;
      },
      5);
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_TRUE(posted(capture, "Operation canceled"));
  EXPECT_FALSE(posted(capture, "Successfully performed operation(s)"));
  const std::uint8_t* kept = loader->get_bitfield()->get_sec_base_address(0);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(Bytes(kept, kept + image.size()), image);
  EXPECT_EQ(sld_sim::open_handles(), 0u);
}

// Every hub and JTAG-client call of a NAND run failing once, and a stop at
// calls spread over it: programmed and verified, or examined.
FAULT_SWEEP_SUITE(NandFlashSweep, NandFlash);

TEST_P(NandFlashSweep, FaultSweep) {
  for (std::uint32_t ops : {std::uint32_t{PGM_OP_PROGRAM | PGM_OP_VERIFY}, std::uint32_t{PGM_OP_EXAMINE}}) {
    SCOPED_TRACE(ops);
    FAULT_SWEEP s;
    // Small pages (the large ones have the tests above): an image of two
    // pages and a part.
    s.setup = [&] {
      restart();
      build(small8(), 4, 1024 + 100, ops);
    };
    s.run = [&] { return engine->engage(PGM_MODE_JTAG, &chain); };
    // Handed over as functions because setup replaces both engine and chain handle; values taken
    // here would be out of date after the first setup.
    s.engine = [&] { return engine.get(); };
    s.chain = [&] { return jchain; };
    s.data_as_asked = [&] {
      if (ops == PGM_OP_EXAMINE) {
        const std::uint8_t* got = loader->get_bitfield()->get_sec_base_address(0);
        // The flash of an examine run was never programmed, so a finished read gives 0xFF
        // throughout. The element starts with the random image, which tells a read that was
        // carried out from data that were kept.
        return got != nullptr && Bytes(got, got + image.size()) == Bytes(image.size(), 0xFF);
      }
      const Bytes block = flash_block(0);
      return Bytes(block.begin(), block.begin() + image.size()) == image;
    };
    run_fault_sweep(s, GetParam());
  }
}

// Images on an 8-Mbit flash whose reserved block area is 0x80000 - 0x9FFFF:
// one that ends where the area begins is programmed; one that reaches into
// it, by a byte or by blocks, and one that runs past the flash's end are
// refused by name before anything is erased.
TEST_F(NandFlash, ImagesReachingTheReservedAreaOrPastTheFlashAreRefused) {
  struct CASE {
    const char* name;
    std::uint64_t start;
    std::uint32_t bytes;
    const char* refusal;  // null: programmed
  };
  // The part has 0x100000 bytes. 0x7FC00 + 1024 is exactly 0x80000 and still fits, and one byte
  // more does not. 0x70000 + 0x40000 = 0xB0000 starts and ends outside the area and yet covers it,
  // so checking the two ends alone would miss it. 0xFFC00 + 2048 runs 0x400 bytes past the end.
  const CASE cases[] = {
      {"ending at the area", 0x7FC00, 1024, nullptr},
      {"a byte into the area", 0x7FC00, 1025,
       "Programming error: the NAND image of device 1 (1025 bytes at 0x0007FC00) reaches the reserved block area "
       "(0x00080000 - 0x0009FFFF), which holds no image data"},
      {"across the area", 0x70000, 0x40000,
       "Programming error: the NAND image of device 1 (262144 bytes at 0x00070000) reaches the reserved block area "
       "(0x00080000 - 0x0009FFFF), which holds no image data"},
      {"past the flash's end", 0xFFC00, 2048,
       "Programming error: the NAND image of device 1 (2048 bytes at 0x000FFC00) is larger than the NAND flash "
       "(1048576 bytes)"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    build(small8(), 4, c.bytes, PGM_OP_PROGRAM | PGM_OP_VERIFY, c.start);
    MSG_CAPTURE capture;
    const bool ok = engine->engage(PGM_MODE_JTAG, &chain);
    std::uint32_t erases = 0;
    // Summed over all 64 blocks, so that an erase anywhere, in the reserved area too, would show.
    for (std::uint32_t b = 0; b < 64; ++b) erases += flash->erase_count(b);
    if (c.refusal == nullptr) {
      EXPECT_TRUE(ok) << ::testing::PrintToString(capture.posted_texts());
      EXPECT_GT(erases, 0u);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_TRUE(posted(capture, c.refusal)) << ::testing::PrintToString(capture.posted_texts());
      EXPECT_EQ(erases, 0u) << "nothing is erased";
    }
    EXPECT_EQ(sld_sim::open_handles(), 0u);
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  }
}

TEST_F(NandFlash, EngineNamesTheNandFlash) {
  build(large8(), 100, 1024, 0);
  // The child asks for no operation here: the name is found from the flash alone, and the query
  // closes its hub handles itself.
  EXPECT_EQ(engine->get_npfl_device_name(chain, 0), "NAND_128Mb");
  EXPECT_EQ(sld_sim::open_handles(), 0u);
}

TEST_F(NandFlash, JtagRunGivesEachOfTwoNandPositionsAFreshLoader) {
  const std::uint32_t ops = PGM_OP_PROGRAM | PGM_OP_VERIFY;
  build(large8(), 100, 4096, ops);
  // Saved now because add_fpga() replaces flash and image with those of the second FPGA.
  const std::shared_ptr<NAND_FLASH_SIM> first = flash;
  const Bytes first_image = image;
  // Both images come from the same seed and would begin alike. Reversed, the second differs from
  // the first, so data sent to the wrong flash cannot pass the comparison below.
  shape_image = [](Bytes& b) { std::reverse(b.begin(), b.end()); };
  add_fpga(large8(), 100, 2048, ops);
  // build() connected a chain of one FPGA. Cable, JTAG chain and engine must be made again to take
  // in the second.
  connect();
  MSG_CAPTURE capture;
  ASSERT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  const Bytes a = first->block_bytes(0), b = flash_block(0);
  EXPECT_EQ(Bytes(a.begin(), a.begin() + 4096), first_image);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 2048), image);
  EXPECT_NE(first_image.front(), image.front());
  std::size_t runs = 0;
  for (const auto& line : capture.debug_lines()) runs += line.text.rfind("NPFL overall operation time :", 0) == 0;
  EXPECT_EQ(runs, 2u) << "one loader run per position";
  EXPECT_EQ(sld_sim::open_handles(), 0u);
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
}
