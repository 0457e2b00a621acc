// Queries of the flash behind a loader in an FPGA of the chain: each builds
// a short-lived loader over the chain, asks it once and destroys it.
#include <memory>
#include <string>
#include <vector>

#include "core_ini.h"
#include "core_msg.h"
#include "pgme_common.h"
#include "pgme_engine.h"
#include "pgme_jtag.h"
#include "pgme_msgs.h"
#include "pgme_npfl_algorithm.h"
#include "pgme_pfl_algorithm.h"
#include "pgme_qpfl_algorithm.h"
#include "pgme_sfl_algorithm.h"
#include "sld_hostapi.h"

namespace {

const char* const kEngineFlashSource = "pgm/pgme/pgme_engine";

bool is_loader_node_id(std::uint32_t id) {
  if (id == 0 || id == 4 || id == 5 || id == 11 || id == 12) return true;
  return (id == 6 || id == 7) && cfg_is_on("pgm_enable_old_pfl_node_id", false);
}

}  // namespace

std::string pgme_legacy_serial_flash_name(std::uint32_t silicon_id) {
  switch (silicon_id) {
    case 16: return "KFDS1";
    case 18: case 68: case 102: case 141: return "KFDS4";
    case 20: case 65: case 69: case 70: case 142: return "KFDS16";
    case 21: case 71: case 74: return "KFDS32";
    case 22: case 72: return "KFDS64";
    case 24: return "KFDS128";
    case 25: return "KFDQ256";
    case 32: return "KFDQ512";
    case 33: return "KFDQ1024";
    default: return std::string();
  }
}

std::string PGME_PROGRAMMER::get_cfi_name(std::vector<PGM_CHAIN_ELEMENT*> chain, std::uint32_t device_index) {
  PGME_JTAG_CHAIN sink(chain);
  PGME_PFL_ALGORITHM loader(this, &sink, get_chain_id(), get_jlk_pid(), false);
  return loader.get_flash_device_name(device_index);
}

std::uint32_t PGME_PROGRAMMER::get_n_cfi_flash(std::vector<PGM_CHAIN_ELEMENT*> chain, std::uint32_t device_index) {
  PGME_JTAG_CHAIN sink(chain);
  PGME_PFL_ALGORITHM loader(this, &sink, get_chain_id(), get_jlk_pid(), false);
  return loader.count_cfi_flash(device_index);
}

void PGME_PROGRAMMER::get_cfi_name_list(std::vector<std::string>* names, std::vector<PGM_CHAIN_ELEMENT*> chain,
                                        std::uint32_t device_index, std::uint32_t count) {
  PGME_JTAG_CHAIN sink(chain);
  PGME_PFL_ALGORITHM loader(this, &sink, get_chain_id(), get_jlk_pid(), false);
  loader.make_cfi_name_list(names, device_index, count);
}

std::string PGME_PROGRAMMER::get_npfl_device_name(std::vector<PGM_CHAIN_ELEMENT*> chain, std::uint32_t device_index) {
  PGME_JTAG_CHAIN sink(chain);
  PGME_NPFL_ALGORITHM loader(this, &sink, get_chain_id(), get_jlk_pid());
  std::string name;
  return loader.get_nand_device_name(&name, device_index);
}

std::string PGME_PROGRAMMER::get_qpfl_device_name(std::vector<PGM_CHAIN_ELEMENT*> chain, std::uint32_t device_index) {
  PGME_QPFL_ALGORITHM loader(this, &chain, get_chain_id(), get_jlk_pid());
  return loader.detect_flash_name(device_index);
}

std::string PGME_PROGRAMMER::get_jic_device_name_from_id(std::vector<PGM_CHAIN_ELEMENT*> chain,
                                                         std::uint32_t device_index) {
  PGME_SFL_ALGORITHM loader(this, &chain, get_chain_id(), get_jlk_pid());
  std::uint32_t silicon_id = 0;
  std::string name = loader.detect_flash_name(device_index, &silicon_id);
  if (cfg_is_on("pgme_sfl_legacy_auto_detect_flow", false)) name = pgme_legacy_serial_flash_name(silicon_id);
  return name;
}

PGM_JIC_ID PGME_PROGRAMMER::check_for_jic_ip(const PGM_CHAIN_ELEMENT* element, const char* hardware_name,
                                             std::uint32_t* count, const SLD_DEVICE_ID** devices) {
  if (hardware_name == nullptr) MSG_INTERNAL_ERROR::report("hw_name != NULL", PGME_MODULE, kEngineFlashSource, __LINE__);
  if (element == nullptr) MSG_INTERNAL_ERROR::report("element != NULL", PGME_MODULE, kEngineFlashSource, __LINE__);
  const bool cached = count != nullptr && devices != nullptr;
  const std::uint32_t p = element->get_position();
  std::uint32_t n = 0;
  const SLD_DEVICE_ID* list = nullptr;
  PGM_JIC_ID result = 0;
  SLD_ERROR code = SLD_OK;
  if (cached && *devices != nullptr && *count > p && (*devices)[p] != 0 && *sld_device_name((*devices)[p]) != '\0') {
    n = *count;
    list = *devices;
  } else {
    code = sld_get_device(hardware_name, &n, &list);
  }
  SLD_HUB hub = 0;
  bool hub_open = false;
  if (code == SLD_OK && p >= n) code = SLD_ERR_NO_SUCH_DEVICE;
  if (code == SLD_OK) {
    code = sld_hub_open(hardware_name, list[p], &hub);
    hub_open = code == SLD_OK;
  }
  if (code == SLD_OK) {
    std::uint8_t nodes = 0;
    code = sld_hub_get_number_of_nodes(hub, &nodes);
    for (std::uint8_t k = 0; code == SLD_OK && k < nodes; ++k) {
      SLD_NODE_INFO info{};
      code = sld_hub_get_node_info(hub, k, &info);
      if (code != SLD_OK) break;
      if (info.manufacturer != 110) {
        result = 0;
        break;
      }
      result = info.node_type;
      if (is_loader_node_id(result)) break;
    }
  }
  if (hub_open) {
    const SLD_ERROR close_code = sld_hub_close(hub);
    if (code == SLD_OK) code = close_code;
  }
  if (code != SLD_OK && code != SLD_ERR_NO_HUB) {
    pgme_post(make_msg_EPGME_UNEXPECTED_ERROR(static_cast<int>(code)));
    if (cached) {
      *count = 0;
      *devices = nullptr;
    }
    return result;
  }
  if (cached) {
    *count = n;
    *devices = list;
  }
  return result;
}
