// Parallel flash loader, end to end: an FPGA whose debug hub carries the
// loader node, with simulated CFI flashes behind it, reached through the
// hub library and through raw JTAG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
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
const char* const kPflCable = "USB-Wisp";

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
    sld_sim::set_logging(true);  // the tests read the calls made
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
    shape_image = nullptr;
    page_start = 0;
    SetUp();
  }

  static PGM_DEVICE* table(std::uint32_t n) { return PGM_DEVICE_INDEX::lookup_device(density_name(n).c_str()); }

  // One FPGA whose loader serves `flashes` (one per location); each
  // location's image has `image_bytes` bytes, the child asks for `ops`.
  void build_loader(const PFL_NODE_CONFIG& node_config, const std::vector<FLASH_AT>& flashes,
                    std::uint32_t image_bytes, std::uint32_t ops, std::uint32_t file_density = 0,
                    bool leading_device = false) {
    jlk_fake::reset();
    sld_sim::add_hardware(1, kPflCable);
    if (leading_device) {
      sim.add("CPLD_M2", 10, 0x020A50DD);
      sld_sim::add_device(kPflCable, "CPLD_M2", nullptr);
      PGM_JTAG_INFO cpld(10);
      cpld.add_idcode(0x020A50DD);
      devices.push_back(std::make_unique<PGM_DEVICE>("CPLD_M2", 3, 20, 20, cpld));
      elements.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(devices.back().get()));
      elements.back()->set_position(0);
      chain.push_back(elements.back().get());
    }
    add_loader(node_config, flashes, image_bytes, ops, file_density);
    connect();
  }

  // Another FPGA whose loader serves `flashes`, after those on the chain.
  void add_loader(const PFL_NODE_CONFIG& node_config, const std::vector<FLASH_AT>& flashes,
                  std::uint32_t image_bytes, std::uint32_t ops, std::uint32_t file_density = 0) {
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
    sld_sim::add_device(kPflCable, "FPGA_C20", hub);

    PGM_JTAG_INFO info(10);
    info.add_idcode(0x020F30DD);
    devices.push_back(std::make_unique<PGM_DEVICE>("FPGA_C20", 2, 2, 2, info));
    elements.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(devices.back().get()));
    PGM_CHAIN_ELEMENT* element = elements.back().get();
    element->set_position(static_cast<std::uint32_t>(chain.size()));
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
      child.start_address = page_start;
      child.bitstream_size = (image_bytes - page_start) * 8ull;
      child.page = 0;
      child.flash_index = k;
      element->add_child(child);
      Bytes image(image_bytes);
      for (std::uint32_t i = 0; i < image_bytes; ++i) image[i] = static_cast<std::uint8_t>((i * 7 + k * 13 + (i >> 9)) & 0xFF);
      if (shape_image) shape_image(image);
      std::fill(image.begin(), image.begin() + page_start, 0xFF);  // no file data before the pages
      bits->init_sec_bitfield(image, k);
      images.push_back(image);
    }
    element->set_bitfield(bits);
    loader = element;
  }

  // The cable over the chain built, a fresh engine and algorithm.
  void connect() {
    jlk_fake::reset();
    jchain = jlk_fake::add_cable(sim.cable(kPflCable, 1));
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

  // Applied to every image before it goes into the element.
  std::function<void(Bytes&)> shape_image;
  std::uint32_t page_start = 0;  // where the pages begin in the image
  std::shared_ptr<PFL_NODE_SIM> node;
  std::shared_ptr<SLD_SIM_HUB> hub;
  std::vector<CFI_FLASH_SIM*> node_locations_;
  std::vector<PFL_LOCATION> flashes_;
  std::vector<Bytes> images;
  std::unique_ptr<PGME_JTAG_CHAIN> jtag;
  std::unique_ptr<PGME_PFL_ALGORITHM> alg;
  PGM_CHAIN_ELEMENT* loader = nullptr;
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

  restart();
  CFI_FLASH_CONFIG huge = amd16();
  huge.size_bytes = 1u << 31;  // size code 31: 16 Gbit, beyond the density table
  huge.stored_bytes = 65536;
  huge.regions = {{32768, 65536}};
  build_loader(PFL_NODE_CONFIG(), {{huge}}, 4096, PGM_OP_VERIFY, 4);
  MSG_CAPTURE capture;
  EXPECT_FALSE(alg->initialize(0)) << "a density no flash of the table has";
  EXPECT_EQ(count_id(capture, 209025), 1u);
}

// ---------------------------------------------------------------------------
// Size and version checks.

TEST_F(ParallelFlash, SizeAndVersionChecks) {
  struct CASE {
    const char* what;
    std::uint32_t flash_mbit, file_mbit, address_bits, file_version;
    bool ok;
    std::vector<std::string> texts;
  };
  const CASE cases[] = {
      {"a smaller file warns", 16, 8, 20, 0, true,
       {"The Programmer Object File assigned to device 1 (CFI_16Mb) is for a smaller capacity device (CFI_8Mb)."}},
      {"file beyond the loader", 16, 16, 19, 0, false,
       {"The attached Programmer Object File, CFI_16Mb, is larger than the size selected in the PFL Paramodule, "
        "CFI_8Mb"}},
      {"file beyond the flash", 16, 32, 21, 0, false,
       {"The attached Programmer Object File, CFI_32Mb, is larger than the CFI Flash device, CFI_16Mb"}},
      {"flash twice the loader's range", 16, 8, 19, 0, true,
       {"The Programmer Object File assigned to device 1 (CFI_16Mb) is for a smaller capacity device (CFI_8Mb).",
        "The attached CFI Flash device, CFI_16Mb, is larger than the size selected in the PFL Paramodule, CFI_8Mb -- "
        "1 higher-order address lines are assumed to be driven low during PFL paramodule operation"}},
      {"flash four times the loader's range", 32, 8, 19, 0, true,
       {"The Programmer Object File assigned to device 1 (CFI_32Mb) is for a smaller capacity device (CFI_8Mb).",
        "The attached CFI Flash device, CFI_32Mb, is larger than the size selected in the PFL Paramodule, CFI_8Mb -- "
        "2 higher-order address lines are assumed to be driven low during PFL paramodule operation"}},
      {"a loader range of 2^32 bits takes a fitting file", 16, 16, 28, 0, true, {}},
      {"a file for a newer loader", 16, 16, 20, 7, false,
       {"continue - POF created for PFL version 7 but PFL IP is version 6 - failure on device number 1"}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    PFL_NODE_CONFIG nc;
    nc.address_bits = c.address_bits;
    const std::uint32_t file_log2 = c.file_mbit == 8 ? 3 : c.file_mbit == 16 ? 4 : 5;
    build_loader(nc, {{amd16(c.flash_mbit << 17)}}, c.file_mbit << 17, PGM_OP_VERIFY, file_log2);
    if (c.file_version != 0) chain[0]->get_bitfield()->set_sec_pfl_ip_version(0, c.file_version);
    ASSERT_TRUE(alg->initialize(0));
    MSG_CAPTURE capture;
    alg->set_flash_index(0);
    alg->select_devices(0xFFFFFFFF, 0xFFFFFFFF, 0, false, false);
    EXPECT_EQ(alg->check_flash_and_ip_version(0), c.ok);
    EXPECT_EQ(capture.posted_texts(), c.texts);
    restart();
  }
}

TEST_F(ParallelFlash, ProgramMethodFollowsLoaderVersionCableAndSettings) {
  build_loader(PFL_NODE_CONFIG(), {{amd16()}}, 4096, PGM_OP_PROGRAM, 4);
  ASSERT_TRUE(alg->initialize(0));
  alg->set_flash_index(0);
  EXPECT_EQ(alg->choose_program_method(false), PGME_PFL_ALGORITHM::METHOD_LEGACY) << "erase";
  alg->flash()[0].buffer_size = 64;
  EXPECT_EQ(alg->choose_program_method(true), PGME_PFL_ALGORITHM::METHOD_LEGACY) << "version 6";
  EXPECT_EQ(alg->erase_or_program(0, true), 1u);
}

// ---------------------------------------------------------------------------
// Blank check and verify.

TEST_F(ParallelFlash, BlankCheckAndVerifyPassByBothMethodsOnTwoLocations) {
  for (bool crc : {false, true}) {
    SCOPED_TRACE(crc ? "CRC" : "read-back");
    if (crc) cfg_set_user_ini_int_value(77, 1);
    build_loader(PFL_NODE_CONFIG(), {{amd16()}, {amd16()}}, 16384, PGM_OP_VERIFY | PGM_OP_BLANK_CHECK, 4);
    ASSERT_TRUE(alg->initialize(0));
    EXPECT_EQ(alg->crc_verify(), crc);
    MSG_CAPTURE capture;
    EXPECT_EQ(alg->blank_check_or_verify(0, false), 2u) << "erased flash is blank";
    preload();
    EXPECT_EQ(alg->blank_check_or_verify(0, true), 2u);
    EXPECT_EQ(count_id(capture, 209048), 0u);
    const std::string dev2 =
        crc ? "verify on flash device 2  (Generic AMD device) at device chain position 1 is successful"
            : "verify on flash device 2 (Generic AMD device) at device chain position 1 is successful";
    EXPECT_TRUE(posted(capture, "Programming status: " + dev2));
    EXPECT_TRUE(posted(capture, std::string("Performing ") + (crc ? "CRC " : "") + "verification on device(s)"));
    EXPECT_EQ(node->crc_starts() > 0, crc);
    restart();
  }
}

TEST_F(ParallelFlash, LoaderBehindAnotherDeviceIsCheckedAtItsOwnPosition) {
  for (bool crc : {false, true}) {
    SCOPED_TRACE(crc ? "CRC" : "read-back");
    cfg_set_user_ini_int_value(77, crc ? 1 : 0);
    build_loader(PFL_NODE_CONFIG(), {{amd16()}}, 8192, PGM_OP_VERIFY, 4, true);
    ASSERT_TRUE(alg->initialize(1));
    preload();
    MSG_CAPTURE capture;
    EXPECT_EQ(alg->blank_check_or_verify(1, true), 1u);
    EXPECT_TRUE(posted(capture, std::string("Programming status: verify on flash device 1 ") + (crc ? " " : "") +
                                    "(Generic AMD device) at device chain position 2 is successful"));
    location_flash(0)->memory()[100] ^= 1;
    EXPECT_EQ(alg->blank_check_or_verify(1, true), 0u);
    EXPECT_TRUE(posted(capture, crc ? "Verify (Block 0x00000000-0x00000800) failure on device number 2"
                                    : "Verify (address 0x00000064)  failure on device number 2"));
    EXPECT_TRUE(alg->terminate(1));
    EXPECT_FALSE(node->granted());
    EXPECT_EQ(sld_sim::open_handles(), 0u);
    restart();
  }
}

TEST_F(ParallelFlash, ReadBackNamesTheFirstBadByteAndCrcTheBadBlock) {
  table(4)->pcf_info()->add_cfi_part(part("S29AL016", 0x01227E, 0x22212201, 0));
  build_loader(PFL_NODE_CONFIG(), {{amd16()}}, 16384, PGM_OP_VERIFY | PGM_OP_BLANK_CHECK, 4);
  ASSERT_TRUE(alg->initialize(0));
  preload();
  location_flash(0)->memory()[9000] ^= 0x10;
  {
    MSG_CAPTURE capture;
    EXPECT_EQ(alg->blank_check_or_verify(0, true), 0u);
    EXPECT_TRUE(posted(capture, "Verify (address 0x00002328)  failure on device number 1"));
  }
  {
    MSG_CAPTURE capture;
    EXPECT_EQ(alg->blank_check_or_verify(0, false), 0u);
    EXPECT_TRUE(posted(capture, "Blank-Check (address 0x00000000)  failure on device number 1"));
  }
  restart();
  cfg_set_user_ini_int_value(87, 0x100);
  build_loader(PFL_NODE_CONFIG(), {{amd16()}}, 16384, PGM_OP_VERIFY, 4);
  ASSERT_TRUE(alg->initialize(0));
  preload();
  location_flash(0)->memory()[9000] ^= 0x10;
  MSG_CAPTURE capture;
  EXPECT_EQ(alg->blank_check_or_verify(0, true), 0u);
  EXPECT_TRUE(posted(capture, "Verify (Block 0x00002000-0x00002800) failure on device number 1"));
}

TEST_F(ParallelFlash, CheckMethodFollowsLoaderVersionAndSettings) {
  struct CASE {
    std::uint8_t version;
    int user77, user87;
    bool performance_set;
    bool crc;
  } cases[] = {{5, 1, 0x100, false, false},
               {6, 1, 0, false, true},
               {6, 0, 0x100, false, true},
               {6, 0, 0, false, false},
               {6, 1, 0x100, true, false}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.version * 1000 + c.user77 * 100 + c.user87 + (c.performance_set ? 10000 : 0));
    cfg_set_user_ini_int_value(77, c.user77);
    cfg_set_user_ini_int_value(87, c.user87);
    PFL_NODE_CONFIG nc;
    nc.version = c.version;
    CFI_FLASH_CONFIG flash = amd16();
    if (c.performance_set) {
      flash = intel16();
      flash.command_set = 0x200;
    }
    build_loader(nc, {{flash}}, 4096, PGM_OP_VERIFY, 4);
    ASSERT_TRUE(alg->initialize(0));
    preload();
    EXPECT_EQ(alg->blank_check_or_verify(0, true), 1u);
    EXPECT_EQ(node->crc_starts() > 0, c.crc);
    restart();
  }
}

TEST_F(ParallelFlash, WindowsWithoutPagesAreNotRead) {
  build_loader(PFL_NODE_CONFIG(), {{amd16()}}, 32768, 0, 4);
  PGM_CHAIN_ELEMENT::CHILD page;
  page.device = table(4);
  page.display_name = table(4)->get_name();
  page.operation_mask = PGM_OP_VERIFY;
  page.start_address = 20000;  // inside the third window
  page.bitstream_size = 1000 * 8;
  page.page = 0;
  chain[0]->add_child(page);
  ASSERT_TRUE(alg->initialize(0));
  preload();
  sld_sim::clear_log();
  EXPECT_EQ(alg->blank_check_or_verify(0, true), 1u);
  // One window of 8192 bytes: 4096 word reads of 17 bits.
  EXPECT_EQ(sld_calls("sld_node_access_dr(n2, 17, 00000000, out"), 4096u);
}

TEST_F(ParallelFlash, DualDieGetsTheReadCommandAtItsUpperHalf) {
  for (std::uint32_t width : {16u, 8u}) {
    SCOPED_TRACE(width);
    CFI_FLASH_CONFIG dual = intel16(4u << 20);
    dual.width = width;
    dual.dual_die = true;
    dual.regions = {{64, 32768}};
    dual.ext_bytes[3] = 0x40;
    PFL_NODE_CONFIG wide;
    wide.address_bits = 21;
    wide.bus_width = width;
    build_loader(wide, {{dual}}, 1u << 22, PGM_OP_VERIFY, 5);
    // Only the first and last windows carry pages.
    chain[0]->set_child_operation_mask(0, 0);
    for (std::uint64_t start : {0ull, (4ull << 20) - 8192}) {
      PGM_CHAIN_ELEMENT::CHILD page;
      page.device = table(5);
      page.display_name = table(5)->get_name();
      page.operation_mask = PGM_OP_VERIFY;
      page.start_address = start;
      page.bitstream_size = 8192 * 8;
      page.page = 0;
      chain[0]->add_child(page);
    }
    ASSERT_TRUE(alg->initialize(0));
    preload();
    const std::uint32_t upper = width == 8 ? 0x200000 : 0x100000;  // in the part's own units
    location_flash(0)->write(upper, 0x70);  // the upper die left reading its status
    EXPECT_EQ(alg->blank_check_or_verify(0, true), 2u);
    const auto& writes = location_flash(0)->writes();
    char command[32];
    std::snprintf(command, sizeof command, "%X:FF", upper);
    EXPECT_NE(std::find(writes.begin(), writes.end(), command), writes.end());
    restart();
  }
}

TEST_F(ParallelFlash, HubErrorMidReadPostsItsMessageAndFailsTheStep) {
  build_loader(PFL_NODE_CONFIG(), {{amd16()}}, 16384, PGM_OP_VERIFY, 4);
  ASSERT_TRUE(alg->initialize(0));
  preload();
  // The location select goes through; the first window's address load fails.
  sld_sim::script_result("sld_node_flush", 0);
  sld_sim::script_result("sld_node_flush", 11);
  MSG_CAPTURE capture;
  EXPECT_EQ(alg->blank_check_or_verify(0, true), 0u);
  EXPECT_TRUE(posted(capture, "Device chain in use"));
}

// ---------------------------------------------------------------------------
// Access to the flash interface.

TEST_F(ParallelFlash, WithoutGrantWaitsSixtySecondsOnTheClock) {
  PFL_NODE_CONFIG nc;
  nc.never_grant = true;
  build_loader(nc, {{amd16()}}, 4096, PGM_OP_VERIFY, 4);
  MSG_CAPTURE capture;
  EXPECT_FALSE(alg->initialize(0));
  const std::size_t waits = count_id(capture, 209018);
  EXPECT_GE(waits, 120u);
  EXPECT_LE(waits, 122u);
  EXPECT_TRUE(posted(capture, "Device 1 silicon ID is not ready - waiting for pfl_flash_access_granted to be asserted"));
  EXPECT_EQ(capture.posted().back().id, 209064u);
  EXPECT_GE(clock.total_slept_us(), 60000000u);
}

// ---------------------------------------------------------------------------
// Examine, terminate, naming.

TEST_F(ParallelFlash, ExamineReadsTheFlashIntoTheElement) {
  build_loader(PFL_NODE_CONFIG(), {{amd16()}}, 20000, PGM_OP_EXAMINE, 4);
  ASSERT_TRUE(alg->initialize(0));
  preload();
  MSG_CAPTURE capture;
  EXPECT_EQ(alg->examine(0), 1u);
  PGMIO_BITFIELD* bits = chain[0]->get_bitfield();
  ASSERT_EQ(bits->get_sec_bit_size(0), 20000u * 8);
  EXPECT_TRUE(std::equal(images[0].begin(), images[0].end(), bits->get_sec_base_address(0)));
  EXPECT_NE(chain[0]->get_flags() & PGM_FLAG_LOADER_READBACK, 0u);
  EXPECT_TRUE(chain[0]->is_cfi_child(0));
  EXPECT_TRUE(posted(capture, "Programming status: examine on flash device 1 (Generic AMD device) at device chain position 1"));

  restart();
  build_loader(PFL_NODE_CONFIG(), {{amd16()}}, 20000, PGM_OP_EXAMINE, 4);
  ASSERT_TRUE(alg->initialize(0));
  engine->set_user_stop(true);
  EXPECT_EQ(alg->examine(0), 0u);
  EXPECT_EQ(chain[0]->get_bitfield()->get_sec_bit_size(0), 20000u * 8) << "the file's data stays";
  EXPECT_EQ(chain[0]->get_flags() & PGM_FLAG_LOADER_READBACK, 0u);
  EXPECT_FALSE(alg->examined());
}

TEST_F(ParallelFlash, TerminateReleasesNodeHubDevicesAndTheFlash) {
  build_loader(PFL_NODE_CONFIG(), {{intel16()}}, 4096, PGM_OP_VERIFY, 4);
  ASSERT_TRUE(alg->initialize(0));
  EXPECT_TRUE(node->granted());
  EXPECT_EQ(location_flash(0)->mode(), CFI_FLASH_SIM::QUERY) << "Intel parts stay in query mode";
  sld_sim::clear_log();
  EXPECT_TRUE(alg->terminate(0));
  std::vector<std::string> calls;
  for (const std::string& line : sld_sim::log()) calls.push_back(line.substr(0, line.find('(')));
  EXPECT_EQ(calls, (std::vector<std::string>{"sld_node_unlock", "sld_node_close", "sld_hub_close"}));
  EXPECT_EQ(sld_sim::open_handles(), 0u);
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  EXPECT_FALSE(node->granted()) << "the flash is handed back";
  EXPECT_EQ(location_flash(0)->mode(), CFI_FLASH_SIM::READ_ARRAY);
}

TEST_F(ParallelFlash, NamesAndCountsTheAttachedFlash) {
  CFI_FLASH_CONFIG big = amd16(64u << 20);
  big.stored_bytes = 65536;
  build_loader(PFL_NODE_CONFIG(), {{big}}, 4096, 0, 4);
  MSG_CAPTURE capture;
  EXPECT_EQ(alg->get_flash_device_name(0), "CFI_512Mb");
  EXPECT_EQ(chain[0]->get_child_operation_mask(0), 0u);
  EXPECT_EQ(sld_sim::open_handles(), 0u);
  EXPECT_TRUE(capture.posted().empty()) << "a probe is quiet";

  restart();
  CFI_FLASH_CONFIG pair = intel16(128u << 20);
  pair.device = 0x8961;
  pair.stored_bytes = 65536;
  table(10)->pcf_info()->add_cfi_part(part("P30_1G", 0x898961, 0, 0));
  PFL_NODE_CONFIG nc;
  nc.bus_width = 32;
  nc.address_bits = 27;
  build_loader(nc, {{pair, true}}, 4096, 0, 4);
  EXPECT_EQ(alg->get_flash_device_name(0), "2*CFI_1Gb");

  restart();
  nc = PFL_NODE_CONFIG();
  nc.never_grant = true;
  build_loader(nc, {{amd16()}}, 4096, 0, 4);
  EXPECT_EQ(alg->get_flash_device_name(0), "");

  restart();
  nc = PFL_NODE_CONFIG();
  build_loader(nc, {{amd16()}, {amd16()}, {amd16()}}, 4096, PGM_OP_VERIFY, 4);
  EXPECT_EQ(alg->count_cfi_flash(0), 3u);
  EXPECT_EQ(sld_sim::open_handles(), 0u);
}

TEST_F(ParallelFlash, FastCableExtraClocksAreClampedAndChecksStillPass) {
  const struct {
    const char* setting;
    std::uint32_t clocks;
  } cases[] = {{"0", 1}, {"2", 2}, {"7", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    cfg_set_value("PGM_IP_FORCE_USE_FAST_WISP", "on");
    cfg_set_value("PGM_IP_FAST_CABLE_EXTRA_CLK", c.setting);
    cfg_set_user_ini_int_value(77, 1);
    build_loader(PFL_NODE_CONFIG(), {{amd16()}}, 4096, PGM_OP_VERIFY, 4);
    MSG_CAPTURE capture;
    ASSERT_TRUE(alg->initialize(0));
    EXPECT_EQ(alg->extra_clocks(), c.clocks);
    EXPECT_TRUE(has_line(capture, "USB-Wisp II extra clock cycle: " + std::to_string(c.clocks)));
    preload();
    EXPECT_EQ(alg->blank_check_or_verify(0, true), 1u) << "CRC on a fast cable";
    restart();
  }
}

TEST_F(ParallelFlash, TerminateOfTheLoaderDesignReleasesItThroughJtag) {
  build_loader(PFL_NODE_CONFIG(), {{amd16()}}, 4096, PGM_OP_VERIFY, 4);
  devices.back()->set_device_kind(14, 0);
  loader->set_flags(loader->get_flags() | PGM_FLAG_INIT_CONFIGURATION);
  ASSERT_TRUE(alg->initialize(0));
  const std::size_t writes = node->control_writes().size();
  jlk_fake::clear_log();
  EXPECT_TRUE(alg->terminate(0));
  // Access requests through the hub's JTAG face, then the release.
  EXPECT_GT(node->control_writes().size(), writes);
  EXPECT_FALSE(node->granted());
  std::size_t ir_loads = 0;
  for (const std::string& line : jlk_fake::log()) ir_loads += line.find("jlk_access_ir") != std::string::npos ? 1 : 0;
  EXPECT_GT(ir_loads, 0u);
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
}

// ---------------------------------------------------------------------------
// Erase and programming.

namespace {

// 16 small blocks, then large ones, so that a few blocks hold an image.
CFI_FLASH_CONFIG small_blocks(CFI_FLASH_CONFIG c) {
  c.regions = {{16, 4096}, {c.size_bytes / 65536 - 1, 65536}};
  return c;
}

// Image of four 4-KB blocks: the third all 0xFF, the fourth 0xFF from an
// odd offset on (its last data byte sits at an even offset).
void shape_four_blocks(Bytes& image) {
  std::fill(image.begin() + 8192, image.begin() + 12288, 0xFF);
  std::fill(image.begin() + 12288 + 100, image.end(), 0xFF);
  image[12288 + 100 - 1] = 0xFF;
  image[12288 + 98] = 0x12;
}

// Byte addresses of the bus writes a flash received (x16: word × 2).
std::vector<std::uint32_t> written_bytes(const CFI_FLASH_SIM& flash) {
  std::vector<std::uint32_t> out;
  for (const std::string& w : flash.writes())
    out.push_back(static_cast<std::uint32_t>(std::stoul(w.substr(0, w.find(':')), nullptr, 16)) * (flash.config().width / 8));
  return out;
}

struct PFL_PROGRAM_CASE {
  const char* what;
  CFI_FLASH_CONFIG config;
  std::uint32_t mode;
  bool check_status;
};

}  // namespace

TEST_F(ParallelFlash, EraseProgramAndVerifyByTheHostDrivenMethods) {
  CFI_FLASH_CONFIG perf = small_blocks(intel16());
  perf.command_set = 0x200;
  const PFL_PROGRAM_CASE cases[] = {
      {"Intel word", small_blocks(intel16()), PGME_PFL_ALGORITHM::MOD_WORD, true},
      {"Intel word, no status", small_blocks(intel16()), PGME_PFL_ALGORITHM::MOD_WORD, false},
      {"Intel buffer", small_blocks(intel16()), PGME_PFL_ALGORITHM::MOD_BUFF, true},
      {"AMD word (unlock bypass)", small_blocks(amd16()), PGME_PFL_ALGORITHM::MOD_WORD, true},
      {"AMD buffer", small_blocks(amd16()), PGME_PFL_ALGORITHM::MOD_BUFF, true},
      {"AMD buffer, no status", small_blocks(amd16()), PGME_PFL_ALGORITHM::MOD_BUFF, false},
      {"Intel performance set, buffered", perf, PGME_PFL_ALGORITHM::MOD_BUFF, true},
  };
  for (const PFL_PROGRAM_CASE& c : cases) {
    SCOPED_TRACE(c.what);
    shape_image = shape_four_blocks;
    build_loader(PFL_NODE_CONFIG(), {{c.config}}, 16384,
                 PGM_OP_ERASE | PGM_OP_PROGRAM | PGM_OP_BLANK_CHECK | PGM_OP_VERIFY, 4);
    ASSERT_TRUE(alg->initialize(0));
    PGME_PFL_ALGORITHM::FLASH_INFO& info = alg->flash()[0];
    info.mode = c.mode;
    info.check_program_status = c.check_status ? 1 : 0;
    if (c.mode == PGME_PFL_ALGORITHM::MOD_BUFF) info.buffer_size = 32;
    EXPECT_EQ(alg->choose_program_method(true), c.config.command_set == 0x200
                                                    ? PGME_PFL_ALGORITHM::METHOD_INTEL_BUFFERED
                                                    : PGME_PFL_ALGORITHM::METHOD_LEGACY);
    CFI_FLASH_SIM& flash = *location_flash(0);
    std::fill(flash.memory().begin(), flash.memory().begin() + 20480, 0x00);

    MSG_CAPTURE capture;
    EXPECT_EQ(alg->erase_or_program(0, false), 1u);
    EXPECT_EQ(flash.erases(), 4u);
    EXPECT_TRUE(std::all_of(flash.memory().begin(), flash.memory().begin() + 16384, [](std::uint8_t b) { return b == 0xFF; }));
    EXPECT_TRUE(std::all_of(flash.memory().begin() + 16384, flash.memory().begin() + 20480,
                            [](std::uint8_t b) { return b == 0x00; }))
        << "the block past the image is not erased";
    EXPECT_EQ(alg->blank_check_or_verify(0, false), 1u);

    flash.clear_writes();
    EXPECT_EQ(alg->erase_or_program(0, true), 1u);
    EXPECT_TRUE(std::equal(images[0].begin(), images[0].end(), flash.memory().begin()));
    for (std::uint32_t a : written_bytes(flash)) {
      EXPECT_FALSE(a >= 8192 && a < 12288) << "all-0xFF block got a command at " << a;
      EXPECT_LT(a, 12288u + 100u) << "written past the block's last data";
    }
    EXPECT_FALSE(flash.unlock_bypass());
    EXPECT_EQ(alg->blank_check_or_verify(0, true), 1u);
    EXPECT_EQ(count_id(capture, 209048), 0u);
    EXPECT_TRUE(posted(capture, "Erasing CFI Flash configuration device(s)"));
    EXPECT_TRUE(posted(capture, "Programming device(s)"));
    EXPECT_TRUE(posted(capture, "Programming status: erasing flash memory at byte address 0x00003000"));
    EXPECT_TRUE(alg->terminate(0));
    shape_image = nullptr;
    restart();
  }
}

struct FAULT_CASE {
  const char* what;
  CFI_FLASH_CONFIG config;
  std::uint32_t mode;
  bool check_status;
  bool program;  // else erase
  std::uint32_t result;
  std::vector<std::string> failures;  // failure messages posted
  std::uint32_t flash_ops;            // erases, or words programmed, the flash saw
};

TEST_F(ParallelFlash, FlashFaultsFailTheStepWithTheirMessage) {
  auto with = [](CFI_FLASH_CONFIG c, void (*set)(CFI_FLASH_CONFIG&)) {
    c = small_blocks(c);
    set(c);
    return c;
  };
  const auto program_error = [](CFI_FLASH_CONFIG& c) { c.program_error = true; };
  const auto erase_error = [](CFI_FLASH_CONFIG& c) { c.erase_error = true; };
  const auto busy = [](CFI_FLASH_CONFIG& c) { c.busy_forever = true; };
  const auto silent = [](CFI_FLASH_CONFIG& c) { c.silent_program = true; };
  const std::uint32_t word = PGME_PFL_ALGORITHM::MOD_WORD;
  const std::uint32_t buff = PGME_PFL_ALGORITHM::MOD_BUFF;
  const FAULT_CASE cases[] = {
      // Written twice (the default retry count), the second wait reports.
      {"Intel program error", with(intel16(), program_error), word, true, true, 0,
       {"Program failure on device number 1"}, 2 * 2048},
      {"Intel erase error", with(intel16(), erase_error), word, true, false, 0, {"Erase failure on device number 1"}, 2},
      {"AMD erase error", with(amd16(), erase_error), word, true, false, 0, {"Erase failure on device number 1"}, 2},
      {"Intel erase never ends", with(intel16(), busy), word, true, false, 0, {}, 2},
      {"AMD silent buffer program", with(amd16(), silent), buff, true, true, 0,
       {"Program failure on device number 1"}, 2 * 1024},
      {"Intel silent program, no status", with(intel16(), silent), word, false, true, 1, {}, 2048},
  };
  for (const FAULT_CASE& c : cases) {
    SCOPED_TRACE(c.what);
    build_loader(PFL_NODE_CONFIG(), {{c.config}}, 4096, PGM_OP_ERASE | PGM_OP_PROGRAM | PGM_OP_VERIFY, 4);
    ASSERT_TRUE(alg->initialize(0));
    PGME_PFL_ALGORITHM::FLASH_INFO& info = alg->flash()[0];
    info.mode = c.mode;
    info.check_program_status = c.check_status ? 1 : 0;
    if (c.mode == buff) info.buffer_size = 2048;
    MSG_CAPTURE capture;
    EXPECT_EQ(alg->erase_or_program(0, c.program), c.result);
    std::vector<std::string> failures;
    for (const auto& e : capture.posted())
      if (e.id == 209048) failures.push_back(e.text);
    EXPECT_EQ(failures, c.failures);
    CFI_FLASH_SIM& flash = *location_flash(0);
    EXPECT_EQ(c.program ? flash.programs() : flash.erases(), c.flash_ops);
    if (c.result == 1) {
      EXPECT_EQ(alg->blank_check_or_verify(0, true), 0u) << "verify catches what status could not";
    }
    restart();
  }
}

// Word programming on an AMD set: a word the flash refuses is seen in what
// it reads back, the block is written again after a reset, and a word
// refused on the last attempt fails the step with its message.
TEST_F(ParallelFlash, AmdWordProgrammingSeesARefusedWord) {
  struct CASE {
    const char* what;
    std::vector<std::uint32_t> refused;  // program operations, from 1
    std::uint32_t result;
    std::uint32_t programs;  // words the flash saw
  };
  // Word 5 of the first block is refused; the second attempt starts again
  // at its first word.
  const CASE cases[] = {
      {"refused once", {5}, 1, 5 + 2048},
      {"refused on both attempts", {5, 10}, 0, 10},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    CFI_FLASH_CONFIG config = small_blocks(amd16());
    config.failing_programs = c.refused;
    build_loader(PFL_NODE_CONFIG(), {{config}}, 4096, PGM_OP_PROGRAM | PGM_OP_VERIFY, 4);
    ASSERT_TRUE(alg->initialize(0));
    PGME_PFL_ALGORITHM::FLASH_INFO& info = alg->flash()[0];
    info.mode = PGME_PFL_ALGORITHM::MOD_WORD;
    info.check_program_status = 1;
    MSG_CAPTURE capture;
    EXPECT_EQ(alg->erase_or_program(0, true), c.result);
    CFI_FLASH_SIM& flash = *location_flash(0);
    EXPECT_EQ(flash.programs(), c.programs);
    EXPECT_FALSE(flash.unlock_bypass());
    bool again = false;
    for (const auto& line : capture.debug_lines()) again |= line.text.rfind("programming block again", 0) == 0;
    EXPECT_TRUE(again);
    if (c.result == 1) {
      EXPECT_EQ(count_id(capture, 209048), 0u);
      EXPECT_TRUE(std::equal(images[0].begin(), images[0].end(), flash.memory().begin()));
      EXPECT_EQ(alg->blank_check_or_verify(0, true), 1u);
    } else {
      std::vector<std::string> failures;
      for (const auto& e : capture.posted())
        if (e.id == 209048) failures.push_back(e.text);
      EXPECT_EQ(failures, std::vector<std::string>{"Program failure on device number 1"});
    }
    restart();
  }
}

TEST_F(ParallelFlash, UserStopEndsTheMethodAtTheNextBlock) {
  build_loader(PFL_NODE_CONFIG(), {{small_blocks(amd16())}}, 16384, PGM_OP_ERASE, 4);
  ASSERT_TRUE(alg->initialize(0));
  engine->set_user_stop(true);
  EXPECT_EQ(alg->erase_or_program(0, false), 0u);
  EXPECT_EQ(location_flash(0)->erases(), 0u);
  engine->set_user_stop(false);
}

TEST_F(ParallelFlash, StatusPollsWaitInTheirIntervals) {
  struct CASE {
    std::uint32_t time;
    std::vector<std::uint32_t> first_waits;
    std::size_t waits;
  };
  const CASE cases[] = {
      {50, {50}, 1},
      {1234, {200, 200, 200, 200, 200, 200, 34}, 7},
      {1500000, {150000}, 10},
      {5000000, {500000}, 10},
  };
  CFI_FLASH_CONFIG c = small_blocks(amd16());
  c.busy_forever = true;
  for (const CASE& k : cases) {
    SCOPED_TRACE(k.time);
    build_loader(PFL_NODE_CONFIG(), {{c}}, 4096, PGM_OP_ERASE, 4);
    ASSERT_TRUE(alg->initialize(0));
    alg->set_flash_index(0);
    alg->select_devices(0xFFFFFFFF, 0x81, 0, false, false);
    sld_sim::clear_log();
    MSG_CAPTURE capture;
    EXPECT_EQ(alg->poll_status_amd(k.time, true, true), 1u);
    std::vector<std::uint32_t> waits;
    for (const std::string& line : sld_sim::log())
      if (line.rfind("sld_node_delay(", 0) == 0)
        waits.push_back(static_cast<std::uint32_t>(std::stoul(line.substr(line.find(", ") + 2))));
    EXPECT_EQ(waits.size(), k.waits);
    ASSERT_GE(waits.size(), k.first_waits.size());
    EXPECT_TRUE(std::equal(k.first_waits.begin(), k.first_waits.end(), waits.begin()));
    EXPECT_TRUE(posted(capture, "Program failure on device number 1"));
    restart();
  }
  // Intel long waits: no delays below a second, 10 ms steps above.
  for (std::uint32_t pulse : {999990u, 2000000u}) {
    CFI_FLASH_CONFIG i = small_blocks(intel16());
    build_loader(PFL_NODE_CONFIG(), {{i}}, 4096, PGM_OP_ERASE, 4);
    ASSERT_TRUE(alg->initialize(0));
    alg->set_flash_index(0);
    alg->select_devices(0xFFFFFFFF, 0x81, 0, false, false);
    ASSERT_TRUE(alg->write_data(0x70));
    sld_sim::clear_log();
    EXPECT_EQ(alg->wait_status_intel(pulse, true, true), 0u);
    EXPECT_EQ(sld_calls("sld_node_delay("), pulse < 1000000 ? 0u : 2u);
    restart();
  }
}

TEST_F(ParallelFlash, ProgramRetriesLengthenThePulse) {
  struct CASE {
    std::uint32_t max_time;
    const char* retries;
    std::vector<std::uint32_t> pulses;
  };
  const CASE cases[] = {
      {0, "4", {20, 40, 60, 80}},
      {50, "4", {20, 50, 100, 150}},
      {0, "1", {20}},
  };
  CFI_FLASH_CONFIG c = small_blocks(intel16());
  c.program_error = true;
  for (const CASE& k : cases) {
    SCOPED_TRACE(k.retries);
    cfg_set_value("PGM_PFL_PGM_N_RETRY", k.retries);
    // One word to write: each attempt is one program pulse.
    shape_image = [](Bytes& image) { std::fill(image.begin() + 2, image.end(), 0xFF); };
    build_loader(PFL_NODE_CONFIG(), {{c}}, 4096, PGM_OP_PROGRAM, 4);
    ASSERT_TRUE(alg->initialize(0));
    PGME_PFL_ALGORITHM::FLASH_INFO& info = alg->flash()[0];
    info.mode = PGME_PFL_ALGORITHM::MOD_WORD;
    info.check_program_status = 1;
    info.typical_program_time = 20;
    info.max_program_time = k.max_time;
    sld_sim::clear_log();
    MSG_CAPTURE capture;
    EXPECT_EQ(alg->erase_or_program(0, true), 0u);
    std::vector<std::uint32_t> pulses;
    for (const std::string& line : sld_sim::log())
      if (line.rfind("sld_node_delay(", 0) == 0)
        pulses.push_back(static_cast<std::uint32_t>(std::stoul(line.substr(line.find(", ") + 2))));
    EXPECT_EQ(pulses, k.pulses);
    EXPECT_EQ(count_id(capture, 209048), 1u) << "only the last attempt reports";
    EXPECT_TRUE(posted(capture, "Program failure on device number 1"));
    shape_image = nullptr;
    restart();
  }
}

// ---------------------------------------------------------------------------
// Method choice and the loader's FIFO state machine.

TEST_F(ParallelFlash, MethodTableByLoaderVersionCableAndSwitches) {
  using ALG = PGME_PFL_ALGORITHM;
  struct CASE {
    std::uint8_t version;
    bool fast, default_mode, area_off, performance;
    std::uint32_t buffer;
    ALG::PROGRAM_METHOD method;
  };
  const CASE cases[] = {
      {4, false, false, false, false, 64, ALG::METHOD_LEGACY},
      {5, false, false, false, false, 64, ALG::METHOD_STATE_MACHINE},
      {5, false, false, false, false, 128, ALG::METHOD_LEGACY},
      {6, false, false, false, false, 64, ALG::METHOD_LEGACY},
      {7, false, false, false, false, 32, ALG::METHOD_STATE_MACHINE},
      {7, true, false, false, false, 32, ALG::METHOD_LEGACY},
      {8, true, false, false, false, 32, ALG::METHOD_STATE_MACHINE},
      {7, false, true, false, false, 32, ALG::METHOD_LEGACY},
      {5, false, false, false, true, 256, ALG::METHOD_INTEL_BUFFERED},
      {5, false, false, true, true, 256, ALG::METHOD_STATE_MACHINE_INTEL},
      {6, false, false, true, true, 256, ALG::METHOD_INTEL_BUFFERED},
      {7, true, false, true, true, 256, ALG::METHOD_INTEL_BUFFERED},
      {8, true, false, true, true, 256, ALG::METHOD_STATE_MACHINE_INTEL},
      {7, false, true, true, true, 256, ALG::METHOD_INTEL_BUFFERED},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << int(c.version) << (c.fast ? " fast" : "")
                                    << (c.default_mode ? " default-mode" : "") << (c.area_off ? " area off" : "")
                                    << (c.performance ? " performance" : "") << " buffer " << c.buffer);
    if (c.fast) cfg_set_value("PGM_IP_FORCE_USE_FAST_WISP", "on");
    if (c.default_mode) cfg_set_value("PGM_PFL_DEFAULT_MODE", "on");
    if (c.area_off) cfg_set_value("PGME_PFL_G18_AREA_PROGRAMMING", "off");
    CFI_FLASH_CONFIG flash = intel16();
    if (c.performance) flash.command_set = 0x200;
    PFL_NODE_CONFIG nc;
    nc.version = c.version;
    build_loader(nc, {{flash}}, 4096, PGM_OP_PROGRAM, 4);
    ASSERT_TRUE(alg->initialize(0));
    alg->set_flash_index(0);
    EXPECT_EQ(alg->choose_program_method(false), ALG::METHOD_LEGACY) << "erase";
    ALG::FLASH_INFO& info = alg->flash()[0];
    info.buffer_size = c.buffer;
    info.typical_program_time = 400;
    info.max_program_time = 800;
    EXPECT_EQ(alg->choose_program_method(true), c.method);
    const bool shortened = c.method == ALG::METHOD_STATE_MACHINE_INTEL;
    EXPECT_EQ(info.buffer_size, shortened ? 64u : c.buffer);
    EXPECT_EQ(info.typical_program_time, shortened ? 100u : 400u);
    EXPECT_EQ(info.max_program_time, shortened ? 200u : 800u);
    restart();
  }
  // A 64-byte buffer of the performance set keeps its times.
  cfg_set_value("PGME_PFL_G18_AREA_PROGRAMMING", "off");
  CFI_FLASH_CONFIG flash = intel16();
  flash.command_set = 0x200;
  PFL_NODE_CONFIG nc;
  nc.version = 7;
  build_loader(nc, {{flash}}, 4096, PGM_OP_PROGRAM, 4);
  ASSERT_TRUE(alg->initialize(0));
  alg->set_flash_index(0);
  PGME_PFL_ALGORITHM::FLASH_INFO& info = alg->flash()[0];
  info.buffer_size = 64;
  info.typical_program_time = 400;
  EXPECT_EQ(alg->choose_program_method(true), PGME_PFL_ALGORITHM::METHOD_STATE_MACHINE_INTEL);
  EXPECT_EQ(info.buffer_size, 64u);
  EXPECT_EQ(info.typical_program_time, 400u);
}

namespace {

// Delays the state machine used, one per programming pass, from its traces.
std::vector<std::uint32_t> pass_delays(const MSG_CAPTURE& capture) {
  std::vector<std::uint32_t> out;
  for (const auto& line : capture.debug_lines()) {
    const std::size_t at = line.text.find("using delay of ");
    if (at != std::string::npos) out.push_back(static_cast<std::uint32_t>(std::stoul(line.text.substr(at + 15))));
  }
  return out;
}

std::size_t count_lines(const MSG_CAPTURE& capture, const std::string& text) {
  std::size_t n = 0;
  for (const auto& line : capture.debug_lines()) n += line.text == text ? 1 : 0;
  return n;
}

// The data bytes of each 4-KB block start at its first byte and end 32
// bytes in: one 32-byte buffer per block.
void shape_one_buffer_per_block(Bytes& image) {
  for (std::size_t b = 0; b < image.size(); b += 4096) std::fill(image.begin() + b + 32, image.begin() + b + 4096, 0xFF);
}

struct SM_CASE {
  const char* what;
  CFI_FLASH_CONFIG config;
  std::uint32_t mode;
  std::uint32_t page_start;
};

}  // namespace

TEST_F(ParallelFlash, StateMachineProgramsEveryCommandSetAndPass) {
  CFI_FLASH_CONFIG perf = small_blocks(intel16());
  perf.command_set = 0x200;
  const std::uint32_t word = PGME_PFL_ALGORITHM::MOD_WORD;
  const std::uint32_t buff = PGME_PFL_ALGORITHM::MOD_BUFF;
  const SM_CASE cases[] = {
      {"Intel buffers", small_blocks(intel16()), buff, 0},
      {"Intel words", small_blocks(intel16()), word, 0},
      {"AMD buffers", small_blocks(amd16()), buff, 0},
      {"AMD words", small_blocks(amd16()), word, 0},
      {"Intel performance set", perf, buff, 0},
      {"Intel, a page starting inside a buffer", small_blocks(intel16()), buff, 4096 + 16},
      {"AMD, a page starting inside a buffer", small_blocks(amd16()), buff, 4096 + 16},
  };
  for (const SM_CASE& c : cases) {
    SCOPED_TRACE(c.what);
    cfg_set_value("PGME_PFL_G18_AREA_PROGRAMMING", "off");
    shape_image = shape_four_blocks;
    page_start = c.page_start;
    PFL_NODE_CONFIG nc;
    nc.version = 7;
    build_loader(nc, {{c.config}}, 16384, PGM_OP_ERASE | PGM_OP_PROGRAM | PGM_OP_BLANK_CHECK | PGM_OP_VERIFY, 4);
    ASSERT_TRUE(alg->initialize(0));
    PGME_PFL_ALGORITHM::FLASH_INFO& info = alg->flash()[0];
    info.mode = c.mode;
    info.buffer_size = c.config.command_set == 0x200 ? 256 : 32;
    info.typical_program_time = 100;
    info.max_program_time = 200;
    EXPECT_EQ(alg->erase_or_program(0, false), 1u);
    EXPECT_EQ(alg->blank_check_or_verify(0, false), 1u);
    CFI_FLASH_SIM& flash = *location_flash(0);
    flash.clear_writes();
    const std::uint32_t erases = flash.erases();
    MSG_CAPTURE capture;
    EXPECT_EQ(alg->erase_or_program(0, true), 1u);
    EXPECT_TRUE(std::equal(images[0].begin(), images[0].end(), flash.memory().begin()));
    for (std::uint32_t a : written_bytes(flash)) EXPECT_FALSE(a >= 8192 && a < 12288) << "all-0xFF block written at " << a;
    EXPECT_EQ(flash.erases(), erases) << "no block needed a second attempt";
    EXPECT_FALSE(flash.unlock_bypass());
    std::string last_load;
    for (const std::string& line : sld_sim::log())
      if (line.rfind("sld_node_access_ir(", 0) == 0) last_load = line;
    EXPECT_NE(last_load.find(", 47, "), std::string::npos) << "left at the end: " << last_load;
    EXPECT_EQ(count_lines(capture, "programming operation is successful"), 3u)
        << "blocks 0, 1 and 3, or the words and the buffers of block 1 and block 3";
    if (c.page_start != 0) {
      EXPECT_TRUE(posted(capture, "Programming status: block at byte address 0x00001010 is not aligned on flash block "
                                  "boundary"));
      std::size_t waits = 0;
      for (const std::string& line : sld_sim::log())
        waits += line.rfind("sld_node_rti(", 0) == 0 && line.find(", 810)") != std::string::npos ? 1 : 0;
      EXPECT_EQ(waits, 8u) << "the words up to 0x1020 wait 100 us more each";
    }
    EXPECT_EQ(alg->blank_check_or_verify(0, true), 1u);
    EXPECT_TRUE(alg->terminate(0));
    restart();
  }
}

TEST_F(ParallelFlash, StateMachineWordLengthsFollowTheLoaderVersion) {
  const struct {
    std::uint8_t version;
    std::uint32_t config_bits, command_bits;
  } cases[] = {{5, 12, 16}, {7, 13, 32}, {8, 15, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.version));
    shape_image = shape_one_buffer_per_block;
    PFL_NODE_CONFIG nc;
    nc.version = c.version;
    build_loader(nc, {{small_blocks(amd16())}}, 8192, PGM_OP_PROGRAM, 4);
    ASSERT_TRUE(alg->initialize(0));
    PGME_PFL_ALGORITHM::FLASH_INFO& info = alg->flash()[0];
    info.mode = PGME_PFL_ALGORITHM::MOD_BUFF;
    info.buffer_size = 32;
    sld_sim::clear_log();
    EXPECT_EQ(alg->erase_or_program(0, true), 1u);
    const std::vector<std::string>& log = sld_sim::log();
    auto scan_after = [&](std::uint32_t code) -> std::string {
      const std::string load = ", " + std::to_string(0x20 | code) + ", ";
      for (std::size_t i = 0; i + 1 < log.size(); ++i)
        if (log[i].rfind("sld_node_access_ir(", 0) == 0 && log[i].find(load) != std::string::npos)
          for (std::size_t k = i + 1; k < log.size(); ++k)
            if (log[k].rfind("sld_node_access_dr(", 0) == 0) return log[k];
      return "";
    };
    EXPECT_NE(scan_after(0x0D).find(", " + std::to_string(c.config_bits) + ", "), std::string::npos);
    EXPECT_NE(scan_after(0x0C).find(", " + std::to_string(c.command_bits) + ", "), std::string::npos);
    EXPECT_EQ(node->sm_config(), 16u + 5u) << "16 words and the five AMD cycles of a buffer";
    EXPECT_EQ(node->sm_buffer_command(), 15u << 8 | 0x25u);
    EXPECT_TRUE(std::equal(images[0].begin(), images[0].end(), location_flash(0)->memory().begin()));
    restart();
  }
}

TEST_F(ParallelFlash, StateMachineDelaysEscalateAfterFailedAttempts) {
  struct CASE {
    const char* what;
    const char* second;
    const char* third;
    std::uint32_t max_time;
    std::vector<std::uint32_t> failing;  // program operations (one per block) that fail
    std::uint32_t result;
    std::vector<std::uint32_t> delays;   // per pass
  };
  const CASE cases[] = {
      {"defaults", "2", "2", 300, {1, 3, 5, 6}, 1, {0, 100, 0, 100, 100, 300, 600, 300}},
      {"three failures end the call", "2", "2", 300, {1, 2, 3}, 0, {0, 100, 300}},
      {"no maximum time: twice the typical", "2", "2", 0, {1, 2}, 1, {0, 100, 200, 0, 0, 0}},
      {"typical from the start", "0", "3", 300, {}, 1, {100, 100, 100, 100}},
      {"maximum from the start", "2", "0", 300, {}, 1, {300, 300, 300, 300}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    cfg_set_value("PGM_PFL_FIFOSM_N_SECOND_ATTEMPTS", c.second);
    cfg_set_value("PGM_PFL_FIFOSM_N_THIRD_ATTEMPTS", c.third);
    shape_image = shape_one_buffer_per_block;
    CFI_FLASH_CONFIG flash = small_blocks(amd16());
    flash.failing_programs = c.failing;
    PFL_NODE_CONFIG nc;
    nc.version = 7;
    build_loader(nc, {{flash}}, 16384, PGM_OP_PROGRAM, 4);
    ASSERT_TRUE(alg->initialize(0));
    PGME_PFL_ALGORITHM::FLASH_INFO& info = alg->flash()[0];
    info.mode = PGME_PFL_ALGORITHM::MOD_BUFF;
    info.buffer_size = 32;
    info.typical_program_time = 100;
    info.max_program_time = c.max_time;
    MSG_CAPTURE capture;
    EXPECT_EQ(alg->erase_or_program(0, true), c.result);
    EXPECT_EQ(pass_delays(capture), c.delays);
    EXPECT_EQ(location_flash(0)->erases(), c.delays.size() - (c.result == 1 ? 4 : 1)) << "one erase per retry";
    EXPECT_EQ(count_lines(capture, "reprogramming attempt(s) failed"), c.result == 1 ? 0u : 1u);
    if (c.result == 1) {
      EXPECT_TRUE(std::equal(images[0].begin(), images[0].end(), location_flash(0)->memory().begin()));
    }
    restart();
  }
}

TEST_F(ParallelFlash, StateMachineFullAndTimeOutsEraseAndReprogramTheBlock) {
  struct CASE {
    const char* what;
    std::uint32_t busy_us;       // of every program operation
    std::uint32_t tck_mhz;       // 0: scans pass no time
    const char* read_limit;      // ini limit in force, or null
    std::uint64_t clock_step_us; // every clock reading moves time on
    bool one_buffer;             // else 128 buffers
    std::uint32_t result;
    const char* error;
    std::vector<std::uint32_t> delays;
  };
  const char* const timeout = "error: PGME_PFL_TIMEOUT, programming operation time out (60s)";
  const CASE cases[] = {
      {"FIFO overloaded without a wait", 300, 8, nullptr, 0, false, 1,
       "error: PGME_PFL_FIFOSM_FULL, scfifo is overloaded, operation aborted", {0, 400}},
      {"sixty seconds on the stopwatch", 100000000, 0, "1000000000", 1000000, true, 0, timeout, {0, 400, 800}},
      {"status-read limit", 1000000, 8, nullptr, 0, true, 0, timeout, {0, 400, 800}},
      {"no status read allowed", 0, 8, "0", 0, true, 0, timeout, {0, 400, 800}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.read_limit != nullptr) {
      cfg_set_value("PGM_PFL_OVERWRITE_FIFOSM_N_READ_STATUS", "on");
      cfg_set_value("PGM_PFL_FIFOSM_N_READ_STATUS", c.read_limit);
    }
    if (c.one_buffer) shape_image = shape_one_buffer_per_block;
    CFI_FLASH_CONFIG flash = small_blocks(amd16());
    flash.program_busy_us = c.busy_us;
    PFL_NODE_CONFIG nc;
    nc.version = 7;
    nc.tck_mhz = c.tck_mhz;
    nc.fifo_words = 16;
    build_loader(nc, {{flash}}, 4096, PGM_OP_PROGRAM, 4);
    ASSERT_TRUE(alg->initialize(0));
    PGME_PFL_ALGORITHM::FLASH_INFO& info = alg->flash()[0];
    info.mode = PGME_PFL_ALGORITHM::MOD_BUFF;
    info.buffer_size = 32;
    info.typical_program_time = 400;
    info.max_program_time = 800;
    MSG_CAPTURE capture;
    clock.set_auto_step_us(c.clock_step_us);
    EXPECT_EQ(alg->erase_or_program(0, true), c.result);
    clock.set_auto_step_us(0);
    EXPECT_EQ(pass_delays(capture), c.delays);
    EXPECT_EQ(count_lines(capture, c.error), c.delays.size() - c.result);
    EXPECT_EQ(location_flash(0)->erases(), c.delays.size() - 1) << "each retry erases the block first";
    EXPECT_EQ(count_lines(capture, "reprogramming attempt(s) failed"), 1u - c.result);
    std::vector<std::uint32_t> polls;
    for (const auto& line : capture.debug_lines())
      if (line.text.rfind("status register is polled ", 0) == 0) polls.push_back(std::stoul(line.text.substr(26)));
    if (c.clock_step_us != 0) {
      ASSERT_EQ(polls.size(), 3u);
      for (std::uint32_t n : polls) EXPECT_LT(n, 100u) << "the stopwatch ends the polling";
    } else if (c.read_limit == nullptr && c.result == 0) {
      EXPECT_EQ(polls, std::vector<std::uint32_t>(3, 800)) << "one maximum time per buffer, eight clocks a read";
    }
    if (c.result == 1) {
      EXPECT_TRUE(std::equal(images[0].begin(), images[0].end(), location_flash(0)->memory().begin()));
    }
    restart();
  }
}

TEST_F(ParallelFlash, StateMachineStopsForTheUserAndEraseProgramsNothing) {
  PFL_NODE_CONFIG nc;
  nc.version = 7;
  build_loader(nc, {{small_blocks(amd16())}}, 8192, PGM_OP_PROGRAM, 4);
  ASSERT_TRUE(alg->initialize(0));
  alg->set_flash_index(0);
  alg->flash()[0].buffer_size = 32;
  sld_sim::clear_log();
  EXPECT_EQ(alg->erase_program_state_machine(0, false), 0u);
  EXPECT_EQ(sld_sim::log().size(), 0u) << "no node access";
  engine->set_user_stop(true);
  EXPECT_EQ(alg->erase_or_program(0, true), 0u);
  engine->set_user_stop(false);
  const std::vector<std::uint8_t>& memory = location_flash(0)->memory();
  EXPECT_TRUE(std::all_of(memory.begin() + 4096, memory.begin() + 8192, [](std::uint8_t v) { return v == 0xFF; }))
      << "the stop ends the call with the first block";
}

TEST_F(ParallelFlash, StateMachineWaitsOnAFastCable) {
  cfg_set_value("PGM_IP_FORCE_USE_FAST_WISP", "on");
  cfg_set_value("PGM_IP_FAST_CABLE_EXTRA_CLK", "2");
  page_start = 16;  // a few words, then buffers
  PFL_NODE_CONFIG nc;
  nc.version = 8;
  build_loader(nc, {{small_blocks(intel16())}}, 4096, PGM_OP_PROGRAM, 4);
  ASSERT_TRUE(alg->initialize(0));
  PGME_PFL_ALGORITHM::FLASH_INFO& info = alg->flash()[0];
  info.mode = PGME_PFL_ALGORITHM::MOD_BUFF;
  info.buffer_size = 64;
  EXPECT_EQ(alg->choose_program_method(true), PGME_PFL_ALGORITHM::METHOD_STATE_MACHINE);
  sld_sim::clear_log();
  EXPECT_EQ(alg->erase_or_program(0, true), 1u);
  std::size_t buffer_waits = 0;
  std::size_t word_waits = 0;
  for (const std::string& line : sld_sim::log()) {
    if (line.rfind("sld_node_rti(", 0) != 0) continue;
    buffer_waits += line.find(", 18432)") != std::string::npos ? 1 : 0;
    word_waits += line.find(", 3600)") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(buffer_waits, (4096u - 64u) / 64u);
  EXPECT_EQ(word_waits, (64u - 16u) / 2u);
  EXPECT_TRUE(std::equal(images[0].begin(), images[0].end(), location_flash(0)->memory().begin()));
}

// ---------------------------------------------------------------------------
// The engine's CFI name queries.

TEST_F(ParallelFlash, EngineNamesEachCfiFlashOrNoneWhenOneIsMissing) {
  CFI_FLASH_CONFIG small = amd16(16u << 20);
  CFI_FLASH_CONFIG big = amd16(256u << 20);
  small.stored_bytes = big.stored_bytes = 65536;
  PFL_NODE_CONFIG nc;
  nc.address_bits = 27;
  // The list query sets its children up on this entry.
  PGM_DEVICE probe("CFI_1GB", 400, 33, 33, PGM_JTAG_INFO(0));
  probe.set_device_kind(33, 0);
  PGM_DEVICE_INDEX::add_device(probe)->pcf_info()->add_pcf_file_info("CFI_1GB", PGMIO_PCF_FILE_INFO(4096 * 8));
  build_loader(nc, {{small}, {big}}, 4096, PGM_OP_PROGRAM, 4, true);
  EXPECT_EQ(engine->get_n_cfi_flash(chain, 1), 2u);
  std::vector<std::string> names;
  engine->get_cfi_name_list(&names, chain, 1, 2);
  EXPECT_EQ(names, (std::vector<std::string>{"CFI_128Mb", "CFI_2Gb"}));
  ASSERT_EQ(loader->get_n_children(), 2u);
  EXPECT_EQ(loader->get_child_operation_mask(0), 0u);
  EXPECT_EQ(loader->get_child_operation_mask(1), 0u);
  EXPECT_EQ(sld_sim::open_handles(), 0u);
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);

  names.clear();
  engine->get_cfi_name_list(&names, chain, 1, 3);
  EXPECT_TRUE(names.empty()) << "a third flash is not there";
  EXPECT_EQ(loader->get_flags() & PGM_FLAG_LOADER_READBACK, 0u);

  EXPECT_EQ(engine->get_cfi_name(chain, 1), "CFI_128Mb");
}

TEST_F(ParallelFlash, JtagRunProgramsTheCfiFlashWithAFreshLoaderAndTimesTheSteps) {
  build_loader(PFL_NODE_CONFIG(), {{small_blocks(amd16())}}, 16384, PGM_OP_PROGRAM | PGM_OP_VERIFY, 4);
  MSG_CAPTURE capture;
  ASSERT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_TRUE(std::equal(images[0].begin(), images[0].end(), location_flash(0)->memory().begin()));
  std::vector<std::string> timing;
  for (const auto& line : capture.debug_lines())
    if (line.text.rfind("PFL ", 0) == 0) timing.push_back(line.text.substr(0, line.text.find(':') + 1));
  EXPECT_EQ(timing, (std::vector<std::string>{"PFL initialization time    :", "PFL flash erasure time     :",
                                              "PFL flash programming time :", "PFL flash verification time:",
                                              "PFL release time           :", "PFL overall operation time :"}));
  EXPECT_EQ(sld_sim::open_handles(), 0u);
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
}

TEST_F(ParallelFlash, JtagRunStopsAtAFailingMiddlePositionAfterReleasingIt) {
  CFI_FLASH_CONFIG failing = small_blocks(amd16());
  failing.program_error = true;
  build_loader(PFL_NODE_CONFIG(), {{small_blocks(amd16())}}, 16384, PGM_OP_PROGRAM | PGM_OP_VERIFY, 4);
  add_loader(PFL_NODE_CONFIG(), {{failing}}, 16384, PGM_OP_PROGRAM | PGM_OP_VERIFY, 4);
  add_loader(PFL_NODE_CONFIG(), {{small_blocks(amd16())}}, 16384, PGM_OP_PROGRAM | PGM_OP_VERIFY, 4);
  connect();
  const std::vector<std::uint8_t> third_before = location_flash(2)->memory();
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_TRUE(std::equal(images[0].begin(), images[0].end(), location_flash(0)->memory().begin()));
  EXPECT_TRUE(location_flash(2)->memory() == third_before) << "the third position is not run";
  std::size_t releases = 0;
  for (const auto& line : capture.debug_lines()) releases += line.text.rfind("PFL release time", 0) == 0;
  EXPECT_EQ(releases, 2u) << "the failing position is released as well";
  EXPECT_TRUE(posted(capture, "Operation failed"));
  EXPECT_EQ(sld_sim::open_handles(), 0u);
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
}
