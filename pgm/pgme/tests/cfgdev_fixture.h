// Configuration devices with device models on the simulated chain, and
// the programming data that goes with them.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "pgme_msgs.h"

struct MODEL_DEVICE {
  std::string name;
  std::uint32_t family;  // user family type and family
  std::uint32_t idcode;
  std::shared_ptr<JTAG_SIM_DEVICE_MODEL> model;
  std::uint32_t ops;
  std::uint32_t idcode_instruction = JTAG_SIM_DEVICE::kDefaultIdcodeInstruction;
};

class ConfigDeviceChain : public SimulatedChain {
 protected:
  void build_models(const std::vector<MODEL_DEVICE>& devs, const std::string& cable = "USB-Wisp") {
    jlk_fake::reset();
    for (const MODEL_DEVICE& d : devs) {
      sim.add(std::make_shared<JTAG_SIM_DEVICE>(d.name, 10, d.idcode, d.model, d.idcode_instruction));
      PGM_JTAG_INFO info(10);
      info.add_idcode(d.idcode);
      devices.push_back(std::make_unique<PGM_DEVICE>(d.name, 0, d.family, d.family, info));
      elements.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(devices.back().get()));
      elements.back()->set_operation_mask(d.ops);
      elements.back()->set_position(static_cast<std::uint32_t>(chain.size()));
      chain.push_back(elements.back().get());
    }
    jchain = jlk_fake::add_cable(sim.cable(cable, 1));
    jlk_fake::attach_target(jchain, &sim);
    engine = std::make_unique<PGME_PROGRAMMER>();
    ASSERT_TRUE(engine->set_hardware(1));
    jlk_fake::clear_log();
  }

  // Programming data of `bytes` and device information of `bits` bits.
  static void give_data(PGM_CHAIN_ELEMENT* element, const std::vector<std::uint8_t>& bytes, std::uint64_t bits,
                        PGMIO_PCF_FILE_INFO info) {
    auto* data = new PGMIO_BITFIELD("file", bytes.size() * 8);
    data->set_data(bytes, bytes.size() * 8);
    element->set_bitfield(data);
    info.set_device_bit_count(bits);
    auto* pcf = new PGMIO_PCF_INFO;
    pcf->add_file_info(info);
    element->set_pcf_info(pcf);
  }

  // A pattern with no long runs of 0xFF, different per seed.
  static std::vector<std::uint8_t> pattern(std::size_t size, unsigned seed) {
    std::vector<std::uint8_t> out(size);
    std::uint32_t x = 0x9E3779B9u * (seed + 1);
    for (std::size_t i = 0; i < size; ++i) {
      x = x * 1664525u + 1013904223u;
      out[i] = static_cast<std::uint8_t>(x >> 24);
    }
    return out;
  }

  // The element's programming data equals `bytes`.
  static void expect_data(const PGM_CHAIN_ELEMENT* element, const std::vector<std::uint8_t>& bytes) {
    const PGMIO_BITFIELD* data = element->get_bitfield();
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(data->get_name(), "Programmer");
    ASSERT_EQ(data->get_byte_size(), bytes.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), data->get_base_address())) << element->get_position();
  }

  std::size_t log_count(const std::string& fragment) const {
    std::size_t n = 0;
    for (const std::string& line : jlk_fake::log())
      if (line.find(fragment) != std::string::npos) ++n;
    return n;
  }
};
