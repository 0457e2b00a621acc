// The serial flash loader tests' fixture: FPGAs on a simulated JTAG chain,
// each with a debug hub whose loader node drives a simulated serial flash;
// the flash parts and records the tests use.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chain_client_sim.h"
#include "core_gen.h"
#include "core_ini.h"
#include "core_msg.h"
#include "pgm_chain_element.h"
#include "pgm_device.h"
#include "pgme_engine.h"
#include "pgme_sfl_algorithm.h"
#include "loaders/pgme_sfl_internal.h"
#include "pgmio_flash_manager.h"
#include "sfl_node_sim.h"
#include "sld_sim.h"

// The loader's tests share this fixture from two files: its names live in
// a namespace of their own, which the tests open.
namespace sfl_test {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint32_t kAll = 0xFFFFFFFFu;
constexpr std::uint32_t kSector = 32768;

// Flashes of the test database.  "TSF2": silicon ID 0x21, 2 Mbit in eight
// 32-KiB sectors, three protect levels in status bits 2-4, bottom bit 0x20.
inline PGMIO_FLASH_RECORD tsf2() {
  PGMIO_FLASH_RECORD r;
  r.name = "TSF2";
  r.manufacturer = "Xandel";
  r.silicon_id = 0x21;
  r.size_bits = 2u << 20;
  r.sector_size = kSector;
  r.sector_erase_timeout_s = 2;
  r.block_protect_mask = 0x1C;
  r.protect_levels = 3;
  r.bottom_protect_mask = 0x20;
  r.protection_mask = 0x1C;
  r.page_program_time_us = 700;
  return r;
}

inline SPI_FLASH_CONFIG tsf2_part() {
  SPI_FLASH_CONFIG c;
  c.name = "TSF2";
  c.size_bytes = 256u * 1024u;
  c.sector_size = kSector;
  c.silicon_id = 0x21;
  c.protect_levels = 3;
  c.bottom_protect_bit = 0x20;
  return c;
}

// A TSF2 record under another name and silicon ID.
inline PGMIO_FLASH_RECORD tsf2_as(const char* name, std::uint8_t silicon_id) {
  PGMIO_FLASH_RECORD r = tsf2();
  r.name = name;
  r.silicon_id = silicon_id;
  return r;
}

// "TQ4B": JEDEC 20 BB 12, a small quad part that needs 4-byte addresses.
inline PGMIO_FLASH_RECORD tq4b() {
  PGMIO_FLASH_RECORD r = tsf2();
  r.name = "TQ4B";
  r.silicon_id = 0;
  r.jedec_id[0] = 0x20;
  r.jedec_id[1] = 0xBB;
  r.jedec_id[2] = 0x12;
  r.four_byte_addressing = true;
  r.flag_status_device = true;
  return r;
}

inline SPI_FLASH_CONFIG tq4b_part() {
  SPI_FLASH_CONFIG c = tsf2_part();
  c.name = "TQ4B";
  c.silicon_id = 0;
  c.jedec[0] = 0x20;
  c.jedec[1] = 0xBB;
  c.jedec[2] = 0x12;
  c.four_byte_commands = true;
  c.has_nv_config = true;
  c.needs_flag_status_read = true;
  return c;
}

struct FPGA {
  std::uint32_t version = 1;
  SPI_FLASH_CONFIG part = tsf2_part();
  Bytes image = Bytes(4 * kSector, 0x5A);
  std::uint32_t child_code = 0;
  bool loader = true;
  std::uint32_t nodes_before = 0;
  std::uint32_t flags = PGM_FLAG_INIT_CONFIGURATION;
  std::uint32_t asc_mode_info = 0;
  std::uint32_t child_ops = PGM_OP_PROGRAM | PGM_OP_VERIFY;
};

inline std::vector<bool> bits_of_hex(const std::string& hex, std::uint32_t n) {
  std::vector<bool> bits;
  for (std::size_t i = 0; i + 1 < hex.size() + 1 && bits.size() < n; i += 2) {
    const unsigned byte = static_cast<unsigned>(std::stoul(hex.substr(i, 2), nullptr, 16));
    for (unsigned b = 0; b < 8 && bits.size() < n; ++b) bits.push_back(((byte >> b) & 1u) != 0);
  }
  return bits;
}

inline std::vector<std::string> args_of(const std::string& line) {
  const std::size_t open = line.find('('), close = line.rfind(')');
  std::vector<std::string> args;
  std::stringstream in(line.substr(open + 1, close - open - 1));
  std::string a;
  while (std::getline(in, a, ',')) args.push_back(a.substr(a.find_first_not_of(' ')));
  return args;
}

// The data scans logged since the last clear: their written bits.
inline std::vector<std::vector<bool>> dr_scans() {
  std::vector<std::vector<bool>> scans;
  for (const std::string& line : jlk_fake::log()) {
    if (line.rfind("jlk_access_dr(", 0) != 0) continue;
    const std::vector<std::string> a = args_of(line);
    const std::uint32_t n = static_cast<std::uint32_t>(std::stoul(a[1]));
    scans.push_back(a[5] == "-" ? std::vector<bool>(n) : bits_of_hex(a[5], n));
  }
  return scans;
}

inline std::uint32_t number(const std::vector<bool>& bits, std::uint32_t first, std::uint32_t count) {
  std::uint32_t v = 0;
  for (std::uint32_t i = 0; i < count; ++i)
    if (bits[first + i]) v |= 1u << i;
  return v;
}

class SflTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PGMIO_FLASH_MANAGER::reset_database();
    PGMIO_FLASH_MANAGER::add_record(tsf2());
    PGMIO_FLASH_MANAGER::add_record(tq4b());
  }
  void TearDown() override {
    alg.reset();
    elements.clear();
    jlk_fake::reset();
    sld_sim::reset();
    cfg_reset_all();
    pgme_set_last_percent(0);
    PGMIO_FLASH_MANAGER::reset_database();
  }

  // Back to an empty set-up for the next case of a table.
  void fresh() {
    TearDown();
    capture.clear();
    flashes.clear();
    nodes.clear();
    devices.clear();
    chain.clear();
    sim = JTAG_SIM_CHAIN();
    SetUp();
  }

  void build(const std::vector<FPGA>& fpgas) {
    jlk_fake::reset();
    sld_sim::reset();
    sld_sim::add_hardware(1, "USB-Wisp");
    for (std::size_t i = 0; i < fpgas.size(); ++i) {
      const FPGA& f = fpgas[i];
      const std::string name = "FPGA_" + std::to_string(i);
      flashes.push_back(std::make_unique<SPI_FLASH_SIM>(f.part));
      auto hub = std::make_shared<SLD_SIM_HUB>();
      hub->ir_length = 12;
      for (std::uint32_t k = 0; k < f.nodes_before; ++k)
        hub->nodes.push_back({110, 1, 0, 0, std::make_shared<SLD_REGISTER_NODE>(std::map<std::uint32_t, std::uint32_t>{})});
      nodes.push_back(std::make_shared<SFL_NODE_SIM>(*flashes.back(), f.version));
      if (f.loader) hub->nodes.push_back({110, 4, static_cast<std::uint8_t>(f.version), 0, nodes.back()});
      sld_sim::add_device("USB-Wisp", name, hub);
      const std::uint32_t idcode = 0x020B10DDu + static_cast<std::uint32_t>(i << 12);
      sim.add(name, 10, idcode, std::make_shared<SLD_HUB_JTAG_MODEL>(hub));
      PGM_JTAG_INFO info(10);
      info.add_idcode(idcode);
      devices.push_back(std::make_unique<PGM_DEVICE>(name, 0, 1, 1, info));
      PGM_DEVICE* fpga = devices.back().get();
      devices.push_back(std::make_unique<PGM_DEVICE>("SF_" + name, f.child_code, 10, 10, PGM_JTAG_INFO(0)));
      PGM_DEVICE* child = devices.back().get();
      const std::uint32_t bits = static_cast<std::uint32_t>(f.image.size() * 8);
      child->pcf_info()->add_pcf_file_info(child->get_name(), PGMIO_PCF_FILE_INFO(bits, 256, kSector));
      elements.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(fpga));
      PGM_CHAIN_ELEMENT* e = elements.back().get();
      e->set_position(static_cast<std::uint32_t>(i));
      e->set_sfl(true);
      e->set_flags(f.flags);
      e->set_asc_mode_info(f.asc_mode_info);
      PGM_CHAIN_ELEMENT::CHILD c;
      c.device = child;
      c.operation_mask = f.child_ops;
      e->add_child(c);
      auto* image = new PGMIO_BITFIELD("image", 0, 0);
      image->init_sec_bitfield(bits, child, f.image.data());
      e->set_bitfield(image);
      chain.push_back(e);
    }
    jchain = jlk_fake::add_cable(sim.cable("USB-Wisp", 1));
    jlk_fake::attach_target(jchain, &sim);
    engine = std::make_unique<PGME_PROGRAMMER>();
    ASSERT_TRUE(engine->set_hardware(1));
    alg = std::make_unique<PGME_SFL_ALGORITHM>(engine.get(), &chain, jchain, 1);
    jlk_fake::clear_log();
  }

  std::vector<std::uint32_t> posted_ids() const {
    std::vector<std::uint32_t> ids;
    for (const auto& e : capture.posted()) ids.push_back(e.id);
    return ids;
  }
  bool posted(std::uint32_t id) const {
    const auto ids = posted_ids();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }
  const PGMIO_FLASH_RECORD* mapped(std::uint32_t i) const { return alg->flash_manager()->get_flash_mapping_index(i, false); }
  JLK_OPEN* handle() const { return alg->get_device_handles() ? alg->get_device_handles()[0] : nullptr; }
  // Instruction codes loaded by the logged instruction scans, per scan in
  // chain order.
  std::vector<std::vector<std::uint32_t>> ir_scans() const {
    std::vector<std::vector<std::uint32_t>> scans;
    for (const std::string& line : jlk_fake::log()) {
      if (line.rfind("jlk_access_ir(", 0) != 0) continue;
      const std::vector<std::string> a = args_of(line);
      const std::uint32_t n = static_cast<std::uint32_t>(std::stoul(a[1]));
      const std::vector<bool> bits = bits_of_hex(a[2], n);
      std::vector<std::uint32_t> codes(chain.size());
      for (std::size_t k = 0; k < chain.size(); ++k)
        codes[chain.size() - 1 - k] = number(bits, static_cast<std::uint32_t>(10 * k), 10);
      scans.push_back(codes);
    }
    return scans;
  }
  bool loaded_instruction(std::uint32_t code) const {
    for (const auto& scan : ir_scans())
      if (std::find(scan.begin(), scan.end(), code) != scan.end()) return true;
    return false;
  }
  void fill(std::uint32_t i, std::uint8_t value) {
    std::fill(flashes[i]->memory().begin(), flashes[i]->memory().end(), value);
  }

  MSG_CAPTURE capture;
  GEN_MANUAL_CLOCK clock;
  GEN_CLOCK_SCOPE clock_scope{&clock};
  JTAG_SIM_CHAIN sim;
  JLK_CHAIN* jchain = nullptr;
  std::vector<std::unique_ptr<SPI_FLASH_SIM>> flashes;
  std::vector<std::shared_ptr<SFL_NODE_SIM>> nodes;
  std::vector<std::unique_ptr<PGM_DEVICE>> devices;
  std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> elements;
  std::vector<PGM_CHAIN_ELEMENT*> chain;
  std::unique_ptr<PGME_PROGRAMMER> engine;
  std::unique_ptr<PGME_SFL_ALGORITHM> alg;
};

// The flash holds each byte bit-reversed.
inline std::uint8_t reversed(std::uint8_t b) {
  std::uint8_t r = 0;
  for (unsigned k = 0; k < 8; ++k)
    if ((b >> k) & 1u) r = static_cast<std::uint8_t>(r | (0x80u >> k));
  return r;
}

// An image with data in most pages, a blank page at 0x200 and a last page
// that is not whole.
inline Bytes patterned(std::uint32_t size, std::uint8_t seed) {
  Bytes image(size);
  for (std::uint32_t a = 0; a < size; ++a) image[a] = static_cast<std::uint8_t>(a * 7 + seed + (a >> 8));
  std::fill(image.begin() + 0x200, image.begin() + 0x300, 0xFF);
  return image;
}

}  // namespace sfl_test
