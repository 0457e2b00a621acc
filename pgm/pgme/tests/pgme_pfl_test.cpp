// Parallel flash loader, end to end: an FPGA whose debug hub carries the
// loader node, with simulated CFI flashes behind it, reached through the
// hub library and through raw JTAG.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cfi_flash_sim.h"
#include "engine_fixture.h"
#include "pfl_node_sim.h"
#include "pgm_user_flash.h"
#include "pgme_pfl_algorithm.h"
#include "sld_sim.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
const char* const kCable = "USB-Wisp";

std::string density_name(std::uint32_t n) {
  return n < 10 ? "CFI_" + std::to_string(1u << n) + "Mb" : "CFI_" + std::to_string(1u << (n - 10)) + "Gb";
}

// An AMD-set x16 part of 16 Mbit with the extended identifiers of a
// 0x7E-family part.
CFI_FLASH_CONFIG amd16(std::uint32_t bytes = 2u << 20) {
  CFI_FLASH_CONFIG c;
  c.size_bytes = bytes;
  c.width = 16;
  c.command_set = 2;
  c.manufacturer = 0x01;
  c.device = 0x227E;
  c.ext_id1 = 0x2221;
  c.ext_id2 = 0x2201;
  c.buffer_exponent = 5;
  c.regions = {{bytes / 65536, 65536}};
  c.ext_major = '1';
  c.ext_minor = '3';
  c.ext_bytes = std::vector<std::uint8_t>(14, 0);
  c.ext_bytes[10] = 2;  // P+0xF: bottom boot
  return c;
}

CFI_FLASH_CONFIG intel16(std::uint32_t bytes = 2u << 20) {
  CFI_FLASH_CONFIG c = amd16(bytes);
  c.command_set = 1;
  c.manufacturer = 0x89;
  c.device = 0x8916;
  c.ext_bytes = std::vector<std::uint8_t>(14, 0);
  c.ext_bytes[0] = 0x20;  // P+5: block lock
  return c;
}

struct FLASH_AT {
  CFI_FLASH_CONFIG config;
  bool paired = false;  // a second identical x16 flash beside it
};

class ParallelFlash : public SimulatedChain {
 protected:
  void SetUp() override {
    PGME_PFL_ALGORITHM::reset_process_settings();
    PGM_USER_FLASH::clear();
    sld_sim::reset();
    for (std::uint32_t n = 0; n <= 11; ++n) {
      PGM_DEVICE device(density_name(n), 273 + n, 33, 33, PGM_JTAG_INFO(0));
      device.set_device_kind(33, 0);
      PGM_DEVICE_INDEX::add_device(device);
    }
  }
  void TearDown() override {
    alg.reset();
    jtag.reset();
    SimulatedChain::TearDown();
    sld_sim::reset();
    PGM_USER_FLASH::clear();
    PGM_DEVICE_INDEX::reset();
    PGME_PFL_ALGORITHM::reset_process_settings();
  }

  // A fresh chain, loader and device index for the next case of a table.
  void restart() {
    TearDown();
    devices.clear();
    chain.clear();
    sim = JTAG_SIM_CHAIN();
    node_locations_.clear();
    flashes_.clear();
    images.clear();
    SetUp();
  }

  static PGM_DEVICE* table(std::uint32_t n) { return PGM_DEVICE_INDEX::lookup_device(density_name(n).c_str()); }

  // One FPGA whose loader serves `flashes` (one per location); each
  // location's image has `image_bytes` bytes, the child asks for `ops`.
  void build_loader(const PFL_NODE_CONFIG& node_config, const std::vector<FLASH_AT>& flashes,
                    std::uint32_t image_bytes, std::uint32_t ops, std::uint32_t file_density = 0) {
    jlk_fake::reset();
    std::vector<PFL_LOCATION> locations;
    for (const FLASH_AT& f : flashes) {
      PFL_LOCATION loc;
      loc.flash = std::make_shared<CFI_FLASH_SIM>(f.config);
      if (f.paired) loc.upper = std::make_shared<CFI_FLASH_SIM>(f.config);
      locations.push_back(loc);
      node_locations_.push_back(loc.flash.get());
      flashes_.push_back(loc);
    }
    node = std::make_shared<PFL_NODE_SIM>(node_config, locations);
    hub = std::make_shared<SLD_SIM_HUB>();
    hub->ir_length = 5;
    hub->nodes.push_back({110, 5, node_config.version, 0, node});
    sim.add("FPGA_C20", 10, 0x020F30DD, std::make_shared<SLD_HUB_JTAG_MODEL>(hub));
    sld_sim::add_hardware(1, kCable);
    sld_sim::add_device(kCable, "FPGA_C20", hub);

    PGM_JTAG_INFO info(10);
    info.add_idcode(0x020F30DD);
    devices.push_back(std::make_unique<PGM_DEVICE>("FPGA_C20", 2, 2, 2, info));
    elements.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(devices.back().get()));
    PGM_CHAIN_ELEMENT* element = elements.back().get();
    element->set_position(0);
    element->set_pfl(true);
    chain.push_back(element);

    const std::uint32_t n = file_density;
    PGM_DEVICE* flash_device = table(n);
    flash_device->pcf_info()->add_pcf_file_info(flash_device->get_name(), PGMIO_PCF_FILE_INFO(image_bytes * 8));
    auto* bits = new PGMIO_BITFIELD("pof");
    for (std::uint32_t k = 0; k < flashes.size(); ++k) {
      PGM_CHAIN_ELEMENT::CHILD child;
      child.device = flash_device;
      child.display_name = flash_device->get_name();
      child.operation_mask = ops;
      child.bitstream_size = image_bytes * 8ull;
      child.page = 0;
      child.flash_index = k;
      element->add_child(child);
      Bytes image(image_bytes);
      for (std::uint32_t i = 0; i < image_bytes; ++i) image[i] = static_cast<std::uint8_t>((i * 7 + k * 13 + (i >> 9)) & 0xFF);
      bits->init_sec_bitfield(image, k);
      images.push_back(image);
    }
    element->set_bitfield(bits);

    jchain = jlk_fake::add_cable(sim.cable(kCable, 1));
    jlk_fake::attach_target(jchain, &sim);
    engine = std::make_unique<PGME_PROGRAMMER>();
    ASSERT_TRUE(engine->set_hardware(1));
    jtag = std::make_unique<PGME_JTAG_CHAIN>(chain);
    alg = std::make_unique<PGME_PFL_ALGORITHM>(engine.get(), jtag.get(), jchain, 1, false);
    jlk_fake::clear_log();
    sld_sim::clear_log();
  }

  // The flashes hold the images (the flash's own bytes beyond them erased).
  void preload() {
    for (std::size_t k = 0; k < images.size(); ++k) {
      std::vector<std::uint8_t>& mem = location_flash(static_cast<std::uint32_t>(k))->memory();
      std::copy(images[k].begin(), images[k].end(), mem.begin());
    }
  }

  CFI_FLASH_SIM* location_flash(std::uint32_t k) { return node_locations_[k]; }

  static std::vector<std::uint32_t> ids(const MSG_CAPTURE& capture) {
    std::vector<std::uint32_t> out;
    for (const auto& e : capture.posted()) out.push_back(e.id);
    return out;
  }
  static std::size_t count_id(const MSG_CAPTURE& capture, std::uint32_t id) {
    const auto all = ids(capture);
    return static_cast<std::size_t>(std::count(all.begin(), all.end(), id));
  }
  static bool posted(const MSG_CAPTURE& capture, const std::string& text) {
    for (const auto& e : capture.posted())
      if (e.text == text) return true;
    return false;
  }
  static std::size_t sld_calls(const std::string& prefix) {
    std::size_t n = 0;
    for (const std::string& line : sld_sim::log()) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

  std::shared_ptr<PFL_NODE_SIM> node;
  std::shared_ptr<SLD_SIM_HUB> hub;
  std::vector<CFI_FLASH_SIM*> node_locations_;
  std::vector<PFL_LOCATION> flashes_;
  std::vector<Bytes> images;
  std::unique_ptr<PGME_JTAG_CHAIN> jtag;
  std::unique_ptr<PGME_PFL_ALGORITHM> alg;
};

}  // namespace

// ---------------------------------------------------------------------------
// Identification.

struct ID_CASE {
  const char* what;
  FLASH_AT flash;
  std::uint32_t bus_width;
  bool ok;
  std::uint32_t command_set, data_width, density, buffer_size;
  const char* name;
  bool paired;
};

PGMIO_CFI_PART part(const char* name, std::uint32_t id, std::uint32_t ext, std::uint32_t buffer, std::uint8_t boot = 0) {
  PGMIO_CFI_PART p;
  p.name = name;
  p.id = id;
  p.ext_id = ext;
  p.word_typical_us = 60;
  p.word_max_us = 200;
  p.buffer_typical_us = 240;
  p.buffer_max_us = 480;
  p.buffer_size = buffer;
  p.boot = boot;
  return p;
}

TEST_F(ParallelFlash, IdentifiesBusWidthCommandSetAndSize) {
  CFI_FLASH_CONFIG x8 = amd16();
  x8.width = 8;
  CFI_FLASH_CONFIG packed = x8;
  packed.byte_packed_query = true;
  CFI_FLASH_CONFIG x32 = intel16(4u << 20);
  x32.width = 32;
  x32.command_set = 3;
  x32.interface_code = 3;
  x32.manufacturer = 0x20;
  x32.device = 0x8801;
  CFI_FLASH_CONFIG perf = intel16();
  perf.command_set = 0x200;
  perf.device = 0x8961;
  CFI_FLASH_CONFIG pair = intel16();
  pair.device = 0x8961;
  CFI_FLASH_CONFIG amd_pair = amd16();
  const ID_CASE cases[] = {
      {"x16 after the x32 query fails", {amd16()}, 16, true, 2, 16, 16, 32, "S29AL016", false},
      {"x8 in byte mode", {x8}, 8, true, 2, 8, 16, 32, "S29AL016", false},
      {"byte-packed x8 query", {packed}, 8, true, 2, 8, 16, 32, "S29AL016", false},
      {"x32 Intel variant", {x32}, 32, true, 1, 32, 32, 32, "Generic INTEL device", false},
      {"performance command set", {perf}, 16, true, 1, 16, 16, 32, "P30_16", false},
      {"two x16 as one 32-bit bus", {pair, true}, 32, true, 1, 32, 32, 64, "P30_16", true},
      {"a pair that is not Intel falls back and fails", {amd_pair, true}, 32, false, 0, 32, 32, 64, "", false},
  };
  for (const ID_CASE& c : cases) {
    SCOPED_TRACE(c.what);
    table(4)->pcf_info()->add_cfi_part(part("S29AL016", 0x01227E, 0x22212201, 0));
    table(4)->pcf_info()->add_cfi_part(part("P30_16", 0x898961, 0, 0));
    PFL_NODE_CONFIG nc;
    nc.bus_width = c.bus_width;
    build_loader(nc, {c.flash}, 4096, PGM_OP_VERIFY, 4);
    MSG_CAPTURE capture;
    EXPECT_EQ(alg->initialize(0), c.ok);
    ASSERT_EQ(alg->flash().size(), 1u);
    const PGME_PFL_ALGORITHM::FLASH_INFO& info = alg->flash()[0];
    if (c.ok) {
      EXPECT_EQ(info.command_set, c.command_set);
      EXPECT_EQ(info.data_width, c.data_width);
      EXPECT_EQ(info.density, c.density);
      EXPECT_EQ(info.buffer_size, c.buffer_size);
      EXPECT_EQ(info.name, c.name);
      EXPECT_EQ(alg->paired_devices(), c.paired);
    } else {
      EXPECT_GE(count_id(capture, 209025), 1u) << "silicon ID not recognised";
    }
    restart();
  }
}

TEST_F(ParallelFlash, AmdAutoselectGivesTheExtendedIdentifiersAndInfoText) {
  table(4)->pcf_info()->add_cfi_part(part("S29AL016_OTHER", 0x01227E, 0x22212299, 0));
  table(4)->pcf_info()->add_cfi_part(part("S29AL016", 0x01227E, 0x22212201, 0));
  build_loader(PFL_NODE_CONFIG(), {{amd16()}}, 4096, PGM_OP_VERIFY, 4);
  MSG_CAPTURE capture;
  ASSERT_TRUE(alg->initialize(0));
  EXPECT_EQ(alg->identifier(), 0x01227Eu);
  EXPECT_EQ(alg->extended_identifier(), 0x22212201u);
  EXPECT_EQ(alg->flash()[0].name, "S29AL016");
  EXPECT_EQ(alg->flash()[0].mode, PGME_PFL_ALGORITHM::MOD_BUFF);
  EXPECT_EQ(alg->flash()[0].typical_program_time, 240u);
  EXPECT_TRUE(posted(capture, "Device 1 CFI Flash 1 is S29AL016 (16 bits data bus)"));
  EXPECT_TRUE(has_line(capture, "Device 1 CFI Flash device ID = 0x0001227E 0X22212201"));
  const PGME_PFL_ALGORITHM::CFI_QUERY* q = alg->cfi_query(0);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->region_count(), 1);
  EXPECT_EQ(q->regions[0][0], 32u);
  EXPECT_EQ(q->regions[0][1], 65536u);
  EXPECT_EQ(alg->flash_size_bits(0), 16ll << 20);
}

TEST_F(ParallelFlash, UserFlashesComeBeforeKnownPartsAndUnknownPartsGetDefaults) {
  table(4)->pcf_info()->add_cfi_part(part("S29AL016", 0x01227E, 0x22212201, 0));
  FLASH_DEVICE user;
  user.name = "MY_FLASH";
  user.amd = true;
  user.manufacturer = 0x01;
  user.device = 0x227E;
  user.ext_id = 0x22212201;
  user.word_typical_us = 11;
  user.word_max_us = 22;
  PGM_USER_FLASH::add_user_defined_flash(user);
  build_loader(PFL_NODE_CONFIG(), {{amd16()}}, 4096, PGM_OP_VERIFY, 4);
  ASSERT_TRUE(alg->initialize(0));
  EXPECT_EQ(alg->flash()[0].name, "MY_FLASH");
  EXPECT_EQ(alg->flash()[0].buffer_size, 0u) << "no buffer times";
  EXPECT_EQ(alg->flash()[0].mode, PGME_PFL_ALGORITHM::MOD_WORD);
  EXPECT_EQ(alg->flash()[0].typical_program_time, 11u);

  restart();
  CFI_FLASH_CONFIG unknown = amd16();
  unknown.device = 0x2249;
  build_loader(PFL_NODE_CONFIG(), {{unknown}}, 4096, PGM_OP_VERIFY, 4);
  MSG_CAPTURE capture;
  ASSERT_TRUE(alg->initialize(0));
  const PGME_PFL_ALGORITHM::FLASH_INFO& info = alg->flash()[0];
  EXPECT_EQ(info.mode, PGME_PFL_ALGORITHM::MOD_WORD);
  EXPECT_EQ(info.typical_program_time, 200u);
  EXPECT_EQ(info.max_program_time, 400u);
  EXPECT_TRUE(posted(capture, "Using default flash programming values"));
  EXPECT_TRUE(posted(capture, "Device 1 CFI Flash 1 is Generic AMD device (16 bits data bus)"));
}

TEST_F(ParallelFlash, DualDieAndTopBootLayouts) {
  CFI_FLASH_CONFIG dual = intel16(4u << 20);
  dual.dual_die = true;
  dual.regions = {{4, 32768}, {31, 131072}};
  dual.ext_bytes[3] = 0x40;  // P+8 bit 6: dual die
  table(5)->pcf_info()->add_cfi_part(part("DUAL32", 0x898916, 0, 0));
  build_loader(PFL_NODE_CONFIG(), {{dual}}, 4096, PGM_OP_VERIFY, 5);
  ASSERT_TRUE(alg->initialize(0));
  const PGME_PFL_ALGORITHM::FLASH_INFO& info = alg->flash()[0];
  EXPECT_EQ(info.dual_die, 1);
  EXPECT_EQ(info.density, 32u);
  const PGME_PFL_ALGORITHM::CFI_QUERY& q = *alg->cfi_query(0);
  EXPECT_EQ(q.regions[4][1], 131072u) << "upper die mirrored";
  EXPECT_EQ(q.regions[5][1], 32768u);
  alg->set_flash_index(0);
  // Upper die from 2 MiB: its first blocks are the large ones.
  EXPECT_EQ(alg->get_block_size(q, 0), 32768u);
  EXPECT_EQ(alg->get_block_size(q, 0x200000), 131072u);
  EXPECT_EQ(alg->get_next_block_address(q, 0x200000 + 5), 0x200000u + 131072u);

  restart();
  CFI_FLASH_CONFIG top = amd16();
  top.regions = {{31, 65536}, {8, 8192}};
  top.ext_bytes[10] = 3;  // P+0xF: top boot
  build_loader(PFL_NODE_CONFIG(), {{top}}, 4096, PGM_OP_VERIFY, 4);
  table(4)->pcf_info()->add_cfi_part(part("S29AL016T", 0x01227E, 0x22212201, 0, 1));
  ASSERT_TRUE(alg->initialize(0));
  const PGME_PFL_ALGORITHM::CFI_QUERY& t = *alg->cfi_query(0);
  EXPECT_EQ(t.regions[0][1], 8192u) << "top boot: small blocks first in the record";
  EXPECT_EQ(t.regions[1][1], 65536u);
}

TEST_F(ParallelFlash, RefusedLayouts) {
  CFI_FLASH_CONFIG five = amd16();
  five.regions = {{2, 8192}, {2, 8192}, {2, 8192}, {2, 8192}, {29, 65536}};
  build_loader(PFL_NODE_CONFIG(), {{five}}, 4096, PGM_OP_VERIFY, 4);
  EXPECT_FALSE(alg->initialize(0)) << "five AMD regions: no autoselect";

  restart();
  PFL_NODE_CONFIG none;
  none.reported_locations = 16;  // four bits of count: reads as 0
  build_loader(none, {{amd16()}}, 4096, PGM_OP_VERIFY, 4);
  EXPECT_FALSE(alg->initialize(0)) << "a loader without locations";
}
