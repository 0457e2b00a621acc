// The NAND flash loader's reader of the bad-block table on arbitrary flash
// contents: the input fills pages 0 and 16 of the top block of the reserved
// block area of a small-page flash (page and spare, 528 bytes each), whose
// table is then searched, its ECC checked and corrected and its entries
// loaded.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "core_ini.h"
#include "core_msg.h"
#include "nand_flash_sim.h"
#include "npfl_node_sim.h"
#include "pgm_chain_element.h"
#include "pgm_device.h"
#include "pgme_jtag.h"
#include "pgme_npfl_algorithm.h"
#include "sld_sim.h"

namespace {

constexpr std::uint32_t kPageBytes = 528;

struct WORLD {
  std::shared_ptr<NAND_FLASH_SIM> flash;
  std::unique_ptr<PGM_DEVICE> fpga;
  std::unique_ptr<PGM_CHAIN_ELEMENT> element;
  std::vector<PGM_CHAIN_ELEMENT*> chain;
  std::unique_ptr<PGME_JTAG_CHAIN> jtag;

  WORLD() {
    cfg_set_user_ini_int_value(79, 1);
    NAND_FLASH_CONFIG f;
    f.device = 0x73;
    f.small_page = true;
    f.page_words = 512;
    f.spare_words = 16;
    f.pages_per_block = 32;
    f.block_count = 64;
    f.marker_column = 5;
    for (std::uint32_t k = 3; k <= 10; ++k) {
      PGM_DEVICE device("NAND_" + std::to_string(1u << k) + "Mb", 273 + k, 33, 33, PGM_JTAG_INFO(0));
      PGMIO_PCF_FILE_INFO info(0x100000ull << k);
      if (k == 3) {
        PGMIO_NAND_PARAMETERS r;
        r.field[0] = f.manufacturer;
        r.field[1] = f.device;
        r.field[25] = f.block_count;
        r.field[26] = f.pages_per_block;
        r.field[27] = 8;
        r.field[28] = f.spare_words;
        r.field[29] = 6;
        r.small_page = 1;
        info.add_nand_parameters(r);
      }
      device.pcf_info()->add_pcf_file_info(device.get_name(), info);
      PGM_DEVICE_INDEX::add_device(device);
    }
    flash = std::make_shared<NAND_FLASH_SIM>(f);
    NPFL_NODE_CONFIG nc;
    nc.rba_units = 4;  // blocks 32 to 39
    auto hub = std::make_shared<SLD_SIM_HUB>();
    hub->ir_length = 5;
    hub->nodes.push_back({110, 12, 1, 0, std::make_shared<NPFL_NODE_SIM>(nc, flash)});
    sld_sim::add_hardware(1, "USB-Wisp");
    sld_sim::add_device("USB-Wisp", "FPGA", hub);
    fpga = std::make_unique<PGM_DEVICE>("FPGA", 2, 2, 2, PGM_JTAG_INFO(10));
    element = std::make_unique<PGM_CHAIN_ELEMENT>(fpga.get());
    element->set_flags(PGM_FLAG_NPFL_READBACK);
    PGM_CHAIN_ELEMENT::CHILD child;
    child.device = PGM_DEVICE_INDEX::lookup_device(276);
    child.display_name = "NAND_8Mb";
    child.operation_mask = PGM_OP_VERIFY;
    child.bitstream_size = 8 * 512;
    element->add_child(child);
    chain.push_back(element.get());
    jtag = std::make_unique<PGME_JTAG_CHAIN>(chain);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static WORLD world;
  // The algorithm's messages and trace stay out of the fuzzer's output.
  static MSG_CAPTURE capture;
  capture.clear();
  for (std::uint32_t page : {0u, 16u}) {
    std::vector<std::uint32_t> words(kPageBytes, 0xFF);
    const std::size_t from = page == 0 ? 0 : kPageBytes;
    for (std::size_t i = 0; i < kPageBytes && from + i < size; ++i) words[i] = data[from + i];
    world.flash->set_page(39, page, words);
  }
  world.flash->clear_flips();
  PGME_NPFL_ALGORITHM algorithm(nullptr, world.jtag.get(), nullptr, 1);
  if (algorithm.initialize(0xFFFFFFFFu)) {
    (void)algorithm.find_bad_block_table();
    // Whatever was accepted stays within the reserved block area's room.
    if (algorithm.bbt_bad_blocks().size() > algorithm.rba_last_block() - algorithm.rba_first_block()) __builtin_trap();
  }
  return 0;
}
