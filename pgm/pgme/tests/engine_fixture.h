// A simulated JTAG chain behind the recording client, with chain elements
// over devices of the test's choice.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chain_client_sim.h"
#include "core_gen.h"
#include "core_ini.h"
#include "core_msg.h"
#include "pgm_chain_element.h"
#include "pgm_device.h"
#include "pgme_engine.h"

struct SIM_DEVICE {
  const char* name;
  std::uint32_t user_family_type;
  std::uint32_t family;
  std::uint32_t ir_length;
  std::uint32_t idcode;   // what the device answers (0: none)
  std::uint32_t ops = 0;  // operation mask of its chain element
  std::shared_ptr<JTAG_SIM_DEVICE_MODEL> model = nullptr;  // its user registers
};

class SimulatedChain : public ::testing::Test {
 protected:
  void TearDown() override {
    engine.reset();
    elements.clear();
    jlk_fake::reset();
    cfg_reset_all();
    pgme_set_last_percent(0);
  }

  // Forgets the engine, the description and the physical chain, for a
  // test that builds another.
  void clear_chain() {
    engine.reset();
    chain.clear();
    elements.clear();
    devices.clear();
    sim = JTAG_SIM_CHAIN();
  }

  // Builds the physical chain and the matching description; the expected
  // ID code of each description is the one the device answers.
  void build(const std::vector<SIM_DEVICE>& devs) {
    jlk_fake::reset();
    for (const SIM_DEVICE& d : devs) {
      sim.add(d.name, d.ir_length, d.idcode, d.model);
      PGM_JTAG_INFO info(d.ir_length);
      if (d.idcode != 0) info.add_idcode(d.idcode);
      devices.push_back(std::make_unique<PGM_DEVICE>(d.name, 0, d.user_family_type, d.family, info));
      elements.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(devices.back().get()));
      elements.back()->set_operation_mask(d.ops);
      elements.back()->set_position(static_cast<std::uint32_t>(chain.size()));
      chain.push_back(elements.back().get());
    }
    jchain = jlk_fake::add_cable(sim.cable("USB-Wisp", 1));
    jlk_fake::attach_target(jchain, &sim);
    engine = std::make_unique<PGME_PROGRAMMER>();
    ASSERT_TRUE(engine->set_hardware(1));
    jlk_fake::clear_log();
  }

  GEN_MANUAL_CLOCK clock;
  GEN_CLOCK_SCOPE clock_scope{&clock};

  // The posted texts, the run's start and end lines (which carry times) as
  // START and END.
  static std::vector<std::string> texts(const MSG_CAPTURE& capture) {
    std::vector<std::string> out;
    for (const auto& e : capture.posted()) {
      if (e.id == 209060)
        out.push_back("START");
      else if (e.id == 209061)
        out.push_back("END");
      else
        out.push_back(e.text);
    }
    return out;
  }

  static bool has_line(const MSG_CAPTURE& capture, const std::string& text) {
    for (const auto& line : capture.debug_lines())
      if (line.text == text) return true;
    return false;
  }

  JTAG_SIM_CHAIN sim;
  JLK_CHAIN* jchain = nullptr;
  std::vector<std::unique_ptr<PGM_DEVICE>> devices;
  std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> elements;
  std::vector<PGM_CHAIN_ELEMENT*> chain;
  std::unique_ptr<PGME_PROGRAMMER> engine;
};
