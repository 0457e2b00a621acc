// Debug-hub node access of the flash loaders: the loader node types, the
// search of a device's hub for a loader node, the scan discipline of a
// loader node and the messages of debug-hub errors.
#pragma once

#include <cstdint>

#include "sld_hostapi.h"

// Manufacturer of every loader node.
constexpr std::uint16_t PGME_LOADER_MANUFACTURER = 110;

enum PGME_LOADER_KIND {
  PGME_LOADER_SERIAL_FLASH,    // serial flash loader: node type 4
  PGME_LOADER_PARALLEL_FLASH,  // parallel flash loader: 5
  PGME_LOADER_QUAD_SPI,        // quad-SPI loader: 11 (6 with pgm_enable_old_pfl_node_id)
  PGME_LOADER_NAND,            // NAND loader: 12 (7 with pgm_enable_old_pfl_node_id)
};

// The node type the loader of that kind carries, by the ini switch
// `pgm_enable_old_pfl_node_id` (default off).
std::uint8_t pgme_loader_node_type(PGME_LOADER_KIND kind);

// The cable's hub device list, one entry per chain element.  With
// `refresh_first` the devices are rescanned before the list is read;
// otherwise the list is read, and rescanned and read once more only when
// its length differs from the chain's.  False when a request fails or the
// length still differs.
bool pgme_sld_device_list(const char* hardware_name, std::uint32_t chain_length, bool refresh_first,
                          std::uint32_t* count, const SLD_DEVICE_ID** devices);

// Posts why pgme_sld_device_list failed when the list was read but its
// length is not the chain's (the two counts); nothing otherwise.
void pgme_report_device_list_length(std::uint32_t count, const SLD_DEVICE_ID* devices, std::uint32_t chain_length);

// A device's hub and the loader node found in it.
struct PGME_LOADER_NODE {
  SLD_HUB hub = 0;
  bool hub_open = false;  // the caller closes the hub
  std::uint8_t node_count = 0;
  bool found = false;
  std::uint8_t index = 0;  // node index of the loader
  SLD_NODE_INFO info{};
};

// Opens the device's hub and reads the node records from node 0 until one
// carries the loader manufacturer and `node_type` (and, with `index_filter`
// 0 or more, that node index).  Returns the hub library's code of the hub
// open or of the node count (0 when both succeeded); a node record that
// cannot be read ends the search with `found` false.
SLD_ERROR pgme_find_loader_node(const char* hardware_name, SLD_DEVICE_ID device, std::uint8_t node_type,
                                int index_filter, PGME_LOADER_NODE* node);

// One scan of a loader node: the instruction unless `*cached` holds it
// already (then remembered in `*cached`) and one clock; `extra_clocks`
// clocks (a fast cable); the data scan; one clock after it succeeded; the
// flush that fills `capture`.  Returns the first failing code.
SLD_ERROR pgme_sld_node_scan(SLD_NODE node, std::uint32_t* cached, std::uint32_t instruction,
                             std::uint32_t extra_clocks, std::uint32_t bits, const std::uint32_t* data_in,
                             std::uint32_t* capture);

// Posts the engine message of a debug-hub error: 1 unknown hardware, 11
// chain in use, any other non-zero code the unexpected error with the
// code; 0 posts nothing.
void pgme_report_sld_error(SLD_ERROR code);
