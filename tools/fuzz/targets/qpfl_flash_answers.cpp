// The quad-SPI flash loader's readers of what the hub, the loader and the
// flashes answer: the input makes up the flashes (identification bytes,
// status, second and configuration registers, non-volatile configuration,
// the data-line mode they were left in), the loader (flash count, trimode)
// and the hub (instruction-field width, nodes before the loader); the
// loader is then initialized, one page group examined and the run ended.
#include <cstdint>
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
#include "pgme_qpfl_algorithm.h"
#include "qpfl_node_sim.h"
#include "sld_sim.h"

namespace {

std::uint8_t at(const std::uint8_t* data, std::size_t size, std::size_t i) { return i < size ? data[i] : 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The algorithm's messages and trace stay out of the fuzzer's output; its
  // time-outs pass on a clock that moves at every reading.
  static MSG_CAPTURE capture;
  static GEN_MANUAL_CLOCK clock;
  static GEN_CLOCK_SCOPE scope(&clock);
  clock.set_auto_step_us(250000);
  capture.clear();
  cfg_reset_all();
  jlk_fake::reset();
  sld_sim::reset();

  const std::uint8_t shape = at(data, size, 0);
  const std::uint32_t count = 1u << (shape & 3);
  SPI_FLASH_CONFIG part;
  part.size_bytes = 1u << 16;
  part.sector_size = 4096;
  for (int k = 0; k < 3; ++k) part.jedec[k] = at(data, size, 1 + k);
  part.jedec_more = {at(data, size, 4), at(data, size, 5)};
  part.status = at(data, size, 6);
  part.has_second_register = (shape & 0x10) != 0;
  part.second_register = at(data, size, 7);
  part.has_config_3f = (shape & 0x20) != 0;
  part.config_3f = at(data, size, 8);
  part.has_nv_config = true;
  part.nv_config = static_cast<std::uint16_t>(at(data, size, 9) | (at(data, size, 10) << 8));
  part.four_byte_commands = true;
  part.program_busy_reads = 0;
  part.io_lines = (shape & 0x40) != 0 ? 4 : (shape & 0x80) != 0 ? 2 : 1;
  cfg_set_value("PGM_PFL_QSPI_MFC", std::to_string(at(data, size, 11) & 7).c_str());
  const std::uint8_t hub_shape = at(data, size, 12);

  std::vector<std::unique_ptr<SPI_FLASH_SIM>> flashes;
  std::vector<SPI_FLASH_SIM*> wired;
  for (std::uint32_t k = 0; k < count; ++k) {
    flashes.push_back(std::make_unique<SPI_FLASH_SIM>(part));
    wired.push_back(flashes.back().get());
  }
  auto node = std::make_shared<QPFL_NODE_SIM>(wired, (shape & 4) != 0);
  auto hub = std::make_shared<SLD_SIM_HUB>();
  hub->ir_length = static_cast<std::uint8_t>(8 + hub_shape % 17);  // the hub model holds up to 24
  for (std::uint32_t k = 0; k < ((hub_shape >> 5) & 3); ++k)
    hub->nodes.push_back({110, 4, 1, 0, std::make_shared<SLD_REGISTER_NODE>(std::map<std::uint32_t, std::uint32_t>{})});
  hub->nodes.push_back({110, 11, 1, 0, node});
  sld_sim::add_hardware(1, "USB-Wisp");
  sld_sim::add_device("USB-Wisp", "FPGA", hub);
  JTAG_SIM_CHAIN sim;
  sim.add("FPGA", 10, 0x020B10DD, std::make_shared<SLD_HUB_JTAG_MODEL>(hub));
  PGM_JTAG_INFO info(10);
  info.add_idcode(0x020B10DD);
  PGM_DEVICE fpga("FPGA", 0, 1, 1, info);
  PGM_DEVICE child_device("QSPI_child", 0, 33, 33, PGM_JTAG_INFO(0));
  const std::uint32_t image_bytes = 256 * count;
  child_device.pcf_info()->add_pcf_file_info(child_device.get_name(), PGMIO_PCF_FILE_INFO(image_bytes * 8ull));
  PGM_CHAIN_ELEMENT element(&fpga);
  element.set_flags(PGM_FLAG_INIT_CONFIGURATION | PGM_FLAG_QPFL_READBACK);
  PGM_CHAIN_ELEMENT::CHILD child;
  child.device = &child_device;
  child.display_name = "QSPI_child";
  child.operation_mask = PGM_OP_EXAMINE;
  child.bitstream_size = image_bytes * 8ull;
  child.page = 0;
  element.add_child(child);
  const std::vector<std::uint8_t> image(image_bytes, 0x5A);
  auto* bits = new PGMIO_BITFIELD("pof", 0, 0);
  bits->init_sec_bitfield(image_bytes * 8ull, &child_device, image.data());
  element.set_bitfield(bits);
  std::vector<PGM_CHAIN_ELEMENT*> chain{&element};
  JLK_CHAIN* jchain = jlk_fake::add_cable(sim.cable("USB-Wisp", 1));
  jlk_fake::attach_target(jchain, &sim);
  PGME_PROGRAMMER engine;
  if (!engine.set_hardware(1)) return 0;
  {
    PGME_QPFL_ALGORITHM algorithm(&engine, &chain, jchain, 1);
    if (algorithm.initialize(0xFFFFFFFFu)) {
      // What was identified is what the flash answered.
      const QSPI_FLASH_DEVICE& row = qspi_flash_devices[algorithm.device_info(0)->flash_index];
      if (row.manufacturer_id != algorithm.manufacturer_id() || row.device_id != algorithm.device_id())
        __builtin_trap();
      (void)algorithm.examine(0xFFFFFFFFu);
    }
    (void)algorithm.terminate();
  }
  jlk_fake::reset();
  sld_sim::reset();
  return 0;
}
