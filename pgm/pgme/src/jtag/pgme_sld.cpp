// Debug-hub node access of the flash loaders.
#include "pgme_sld.h"

#include <memory>
#include <string>

#include "core_ini.h"
#include "core_msg.h"
#include "pgme_msgs.h"

std::uint8_t pgme_loader_node_type(PGME_LOADER_KIND kind) {
  const bool old_ids = cfg_is_on("pgm_enable_old_pfl_node_id", false);
  switch (kind) {
    case PGME_LOADER_SERIAL_FLASH:
      return 4;
    case PGME_LOADER_PARALLEL_FLASH:
      return 5;
    case PGME_LOADER_QUAD_SPI:
      return old_ids ? 6 : 11;
    case PGME_LOADER_NAND:
    default:
      return old_ids ? 7 : 12;
  }
}

bool pgme_sld_device_list(const char* hardware_name, std::uint32_t chain_length, bool refresh_first,
                          std::uint32_t* count, const SLD_DEVICE_ID** devices) {
  *count = 0;
  *devices = nullptr;
  if (refresh_first && sld_refresh_device(hardware_name) != SLD_OK) return false;
  if (sld_get_device(hardware_name, count, devices) != SLD_OK) return false;
  if (*count != chain_length && !refresh_first) {
    if (sld_refresh_device(hardware_name) != SLD_OK || sld_get_device(hardware_name, count, devices) != SLD_OK)
      return false;
  }
  return *count == chain_length;
}

void pgme_report_device_list_length(std::uint32_t count, const SLD_DEVICE_ID* devices, std::uint32_t chain_length) {
  if (devices == nullptr || count == chain_length) return;
  const std::string text = "the debug hub server lists " + std::to_string(count) + " device(s) in a JTAG chain of " +
                           std::to_string(chain_length) + " device(s)";
  std::unique_ptr<MSG_BASE> msg(make_msg_EPGME_PROCESSING_ERROR(text.c_str()));
  MSG_POST::post(msg.get());
}

SLD_ERROR pgme_find_loader_node(const char* hardware_name, SLD_DEVICE_ID device, std::uint8_t node_type,
                                int index_filter, PGME_LOADER_NODE* node) {
  *node = PGME_LOADER_NODE();
  SLD_ERROR code = sld_hub_open(hardware_name, device, &node->hub);
  if (code != SLD_OK) return code;
  node->hub_open = true;
  code = sld_hub_get_number_of_nodes(node->hub, &node->node_count);
  if (code != SLD_OK) return code;
  for (unsigned index = 0; index < node->node_count; ++index) {
    SLD_NODE_INFO info{};
    // A record that cannot be read ends the search: the loader is not found.
    if (sld_hub_get_node_info(node->hub, static_cast<std::uint8_t>(index), &info) != SLD_OK) break;
    if (info.manufacturer != PGME_LOADER_MANUFACTURER || info.node_type != node_type) continue;
    if (index_filter >= 0 && static_cast<unsigned>(index_filter) != index) continue;
    node->found = true;
    node->index = static_cast<std::uint8_t>(index);
    node->info = info;
    break;
  }
  return SLD_OK;
}

SLD_ERROR pgme_sld_node_scan(SLD_NODE node, std::uint32_t* cached, std::uint32_t instruction,
                             std::uint32_t extra_clocks, std::uint32_t bits, const std::uint32_t* data_in,
                             std::uint32_t* capture) {
  SLD_ERROR code = SLD_OK;
  if (cached == nullptr || *cached != instruction) {
    code = sld_node_access_ir(node, instruction, nullptr, 0);
    if (code == SLD_OK) code = sld_node_rti(node, 1);
    if (code != SLD_OK) return code;
    if (cached != nullptr) *cached = instruction;
  }
  if (extra_clocks > 0) {
    code = sld_node_rti(node, extra_clocks);
    if (code != SLD_OK) return code;
  }
  code = sld_node_access_dr(node, bits, data_in, capture, 0);
  if (code == SLD_OK) code = sld_node_rti(node, 1);
  if (code != SLD_OK) return code;
  return sld_node_flush(node);
}

void pgme_report_sld_error(SLD_ERROR code) {
  if (code == SLD_OK) return;
  std::unique_ptr<MSG_BASE> msg;
  if (code == 1)
    msg.reset(make_msg_EPGME_UNKNOWN_HARDWARE());
  else if (code == 11)
    msg.reset(make_msg_EPGME_CHAIN_IN_USE());
  else
    msg.reset(make_msg_EPGME_UNEXPECTED_ERROR(static_cast<int>(code)));
  MSG_POST::post(msg.get());
}
