// The parallel flash loader tests' fixture: an FPGA whose debug hub carries
// the loader node, with simulated CFI flashes behind it, reached through the
// hub library and through raw JTAG; the flash parts and known-part records
// the tests use.
#pragma once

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

// The tests of the loader share this fixture from two files: its names live
// in a namespace of their own, which the tests open.
namespace pfl_test {

using Bytes = std::vector<std::uint8_t>;
const char* const kPflCable = "USB-Wisp";

inline std::string density_name(std::uint32_t n) {
  return n < 10 ? "CFI_" + std::to_string(1u << n) + "Mb" : "CFI_" + std::to_string(1u << (n - 10)) + "Gb";
}

// An AMD-set x16 part of 16 Mbit with the extended identifiers of a
// 0x7E-family part.
inline CFI_FLASH_CONFIG amd16(std::uint32_t bytes = 2u << 20) {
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

inline CFI_FLASH_CONFIG intel16(std::uint32_t bytes = 2u << 20) {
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

// A known-part record with word and buffer times.
inline PGMIO_CFI_PART part(const char* name, std::uint32_t id, std::uint32_t ext, std::uint32_t buffer, std::uint8_t boot = 0) {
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

}  // namespace pfl_test
