// sld_hostapi: access to the nodes of a device's debug hub.
//
// Every call returns an SLD_ERROR, 0 for success; hub and node handles are
// 32-bit.  Node accesses are queued: sld_node_flush carries them out, and
// capture buffers are valid only after it.
#pragma once

#include <cstddef>
#include <cstdint>

typedef std::uint32_t SLD_ERROR;
typedef std::uint32_t SLD_HUB;
typedef std::uint32_t SLD_NODE;
// A device entry of a cable: pointer-sized; it points at the device's
// name, which stays valid until the cable's devices are refreshed.
typedef std::uintptr_t SLD_DEVICE_ID;

enum : SLD_ERROR {
  SLD_OK = 0,
  SLD_ERR_UNKNOWN_HARDWARE = 1,
  SLD_ERR_BAD_ARGUMENT = 2,
  SLD_ERR_BAD_HANDLE = 3,
  SLD_ERR_NOT_LOCKED = 4,
  SLD_ERR_NO_SUCH_DEVICE = 5,
  SLD_ERR_NO_SUCH_NODE = 6,
  SLD_ERR_NO_HUB = 8,
  SLD_ERR_IN_USE = 11,
  SLD_ERR_ALREADY_LOCKED = 60,
};

// Node information: bytes 2-3 manufacturer, byte 4 node type, byte 5
// version, byte 6 instance.
struct SLD_NODE_INFO {
  std::uint16_t reserved;
  std::uint16_t manufacturer;
  std::uint8_t node_type;
  std::uint8_t version;
  std::uint8_t instance;
  std::uint8_t pad;
};
static_assert(offsetof(SLD_NODE_INFO, manufacturer) == 2, "manufacturer at byte 2");
static_assert(offsetof(SLD_NODE_INFO, node_type) == 4, "node type at byte 4");
static_assert(offsetof(SLD_NODE_INFO, version) == 5, "version at byte 5");

// Name of the cable with that persistent id (library-owned text).
SLD_ERROR sld_get_hardware_name(std::uint32_t hardware_id, const char** name);
// Rescans the cable's devices.
SLD_ERROR sld_refresh_device(const char* hardware_name);
// One entry per chain device in chain order (library-owned array).
SLD_ERROR sld_get_device(const char* hardware_name, std::uint32_t* count, const SLD_DEVICE_ID** devices);
const char* sld_device_name(SLD_DEVICE_ID device);

// SLD_ERR_NO_HUB when the device has no debug hub.
SLD_ERROR sld_hub_open(const char* hardware_name, SLD_DEVICE_ID device, SLD_HUB* hub);
SLD_ERROR sld_hub_get_number_of_nodes(SLD_HUB hub, std::uint8_t* count);
SLD_ERROR sld_hub_get_node_info(SLD_HUB hub, std::uint8_t index, SLD_NODE_INFO* info);
SLD_ERROR sld_hub_close(SLD_HUB hub);

SLD_ERROR sld_node_open(SLD_HUB hub, std::uint8_t index, SLD_NODE* node);
// The first lock after opening answers 0; a lock of a node already locked
// through the same handle answers SLD_ERR_ALREADY_LOCKED; a node locked
// through another handle answers SLD_ERR_IN_USE.
SLD_ERROR sld_node_lock_manual(SLD_NODE node, std::uint32_t timeout_ms);
SLD_ERROR sld_node_unlock(SLD_NODE node);
SLD_ERROR sld_node_close(SLD_NODE node);

// Queued accesses.  Data words hold bit i in bit i mod 32 of word i / 32;
// the capture word(s) are written at the flush.
SLD_ERROR sld_node_access_ir(SLD_NODE node, std::uint32_t instruction, std::uint32_t* capture,
                             std::uint32_t flags);
SLD_ERROR sld_node_access_dr(SLD_NODE node, std::uint32_t bits, const std::uint32_t* data_in,
                             std::uint32_t* capture, std::uint32_t flags);
SLD_ERROR sld_node_rti(SLD_NODE node, std::uint32_t clocks);
SLD_ERROR sld_node_delay(SLD_NODE node, std::uint32_t microseconds);
SLD_ERROR sld_node_flush(SLD_NODE node);
