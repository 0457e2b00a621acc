// The parallel flash loader's reading of a flash's CFI query table: the
// input makes up the table (command set, codes, interface, buffer, erase
// regions, the primary extended table's address and bytes), the part's bus
// width, die count and whether a second flash sits beside it; the loader is
// then initialized, which reads and interprets the table, and the run ended.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cfi_flash_sim.h"
#include "chain_client_sim.h"
#include "core_gen.h"
#include "core_ini.h"
#include "core_msg.h"
#include "pfl_node_sim.h"
#include "pgm_chain_element.h"
#include "pgm_device.h"
#include "pgm_user_flash.h"
#include "pgme_engine.h"
#include "pgme_jtag.h"
#include "pgme_pfl_algorithm.h"
#include "sld_sim.h"

namespace {

struct READER {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  std::uint8_t byte() { return at < size ? data[at++] : 0; }
  std::uint16_t word() { return static_cast<std::uint16_t>(byte() | (byte() << 8)); }
};

std::string density_name(std::uint32_t n) {
  return n < 10 ? "CFI_" + std::to_string(1u << n) + "Mb" : "CFI_" + std::to_string(1u << (n - 10)) + "Gb";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The algorithm's messages stay out of the fuzzer's output; its waits
  // and time-outs pass on a clock that moves at every reading.
  static MSG_CAPTURE capture;
  static GEN_MANUAL_CLOCK clock;
  static GEN_CLOCK_SCOPE scope(&clock);
  if (size > 4096) return 0;
  clock.set_auto_step_us(250000);
  capture.clear();
  READER in{data, size};

  const std::uint8_t shape = in.byte();
  CFI_FLASH_CONFIG c;
  static const std::uint32_t kWidths[] = {8, 16, 32, 16};
  c.width = kWidths[shape & 3];
  c.byte_packed_query = (shape & 4) != 0;
  c.dual_die = (shape & 8) != 0;
  const bool paired = (shape & 0x10) != 0 && c.width == 16;
  c.size_bytes = 64u << 10 << ((shape >> 5) & 7);  // 64 KiB to 8 MiB
  c.stored_bytes = 64u << 10;
  c.command_set = in.word();
  c.manufacturer = in.word();
  c.device = in.word();
  c.ext_id1 = in.word();
  c.ext_id2 = in.word();
  c.interface_code = in.byte();
  c.buffer_exponent = in.byte();
  c.regions.clear();
  const std::uint32_t regions = in.byte() % 9;
  for (std::uint32_t i = 0; i < regions; ++i) {
    const std::uint32_t blocks = in.word() + 1u;
    const std::uint32_t bytes = in.word() * 256u;
    c.regions.push_back({blocks, bytes});
  }
  c.ext_address = in.word() & 0x1FF;
  c.ext_major = static_cast<char>(in.byte());
  c.ext_minor = static_cast<char>(in.byte());
  c.ext_bytes.assign(data + in.at, data + size);
  if (c.ext_bytes.size() > 64) c.ext_bytes.resize(64);

  PGME_PFL_ALGORITHM::reset_process_settings();
  PGM_USER_FLASH::clear();
  PGM_DEVICE_INDEX::reset();
  jlk_fake::reset();
  sld_sim::reset();
  for (std::uint32_t n = 0; n <= 11; ++n) {
    PGM_DEVICE device(density_name(n), 273 + n, 33, 33, PGM_JTAG_INFO(0));
    device.set_device_kind(33, 0);
    PGM_DEVICE_INDEX::add_device(device);
  }
  {
    PFL_NODE_CONFIG node_config;
    node_config.bus_width = c.width;
    PFL_LOCATION location;
    location.flash = std::make_shared<CFI_FLASH_SIM>(c);
    if (paired) location.upper = std::make_shared<CFI_FLASH_SIM>(c);
    auto node = std::make_shared<PFL_NODE_SIM>(node_config, std::vector<PFL_LOCATION>{location});
    auto hub = std::make_shared<SLD_SIM_HUB>();
    hub->ir_length = 5;
    hub->nodes.push_back({110, 5, node_config.version, 0, node});
    sld_sim::add_hardware(1, "USB-Wisp");
    sld_sim::add_device("USB-Wisp", "FPGA_C20", hub);
    JTAG_SIM_CHAIN sim;
    sim.add("FPGA_C20", 10, 0x020F30DD, std::make_shared<SLD_HUB_JTAG_MODEL>(hub));
    PGM_JTAG_INFO info(10);
    info.add_idcode(0x020F30DD);
    PGM_DEVICE fpga("FPGA_C20", 2, 2, 2, info);
    PGM_CHAIN_ELEMENT element(&fpga);
    element.set_position(0);
    element.set_pfl(true);
    PGM_DEVICE* flash_device = PGM_DEVICE_INDEX::lookup_device(density_name(0).c_str());
    const std::uint32_t image_bytes = 4096;
    flash_device->pcf_info()->add_pcf_file_info(flash_device->get_name(), PGMIO_PCF_FILE_INFO(image_bytes * 8));
    PGM_CHAIN_ELEMENT::CHILD child;
    child.device = flash_device;
    child.display_name = flash_device->get_name();
    child.operation_mask = PGM_OP_EXAMINE;
    child.bitstream_size = image_bytes * 8ull;
    child.page = 0;
    child.flash_index = 0;
    element.add_child(child);
    auto* bits = new PGMIO_BITFIELD("pof");
    bits->init_sec_bitfield(std::vector<std::uint8_t>(image_bytes, 0x5A), 0);
    element.set_bitfield(bits);
    std::vector<PGM_CHAIN_ELEMENT*> chain{&element};
    JLK_CHAIN* jchain = jlk_fake::add_cable(sim.cable("USB-Wisp", 1));
    jlk_fake::attach_target(jchain, &sim);
    PGME_PROGRAMMER engine;
    if (engine.set_hardware(1)) {
      PGME_JTAG_CHAIN jtag(chain);
      PGME_PFL_ALGORITHM algorithm(&engine, &jtag, jchain, 1, false);
      if (algorithm.initialize(0)) {
        // A location that was identified has a decoded table whose erase
        // regions the block arithmetic can walk.
        const PGME_PFL_ALGORITHM::CFI_QUERY* query = algorithm.cfi_query(0);
        if (query == nullptr) __builtin_trap();
      }
      (void)algorithm.terminate(0);
    }
  }
  jlk_fake::reset();
  sld_sim::reset();
  PGM_USER_FLASH::clear();
  PGM_DEVICE_INDEX::reset();
  PGME_PFL_ALGORITHM::reset_process_settings();
  return 0;
}
