// Programming one device of a cable's chain from one file, without a chain
// description: the chain is read from the cable and run on a private engine.
#include <cstdint>
#include <memory>
#include <vector>

#include "chain_client.h"
#include "core_msg.h"
#include "pgm_chain_element.h"
#include "pgm_device.h"
#include "pgme_algorithm.h"
#include "pgme_common.h"
#include "pgme_engine.h"
#include "pgme_msgs.h"

namespace {

// The cable's device records; false when they cannot be read.
bool read_devices(JLK_CHAIN* jchain, std::vector<JLK_DEVICE>* devices) {
  if (jlk_lock_chain(jchain, 3000) != JLK_OK) return false;
  std::uint32_t count = 0;
  JLK_ERROR code = jlk_read_device_chain(jchain, &count, nullptr, true);
  if (code == JLK_ERR_BUFFER_TOO_SHORT && count > 0) {
    devices->assign(count, JLK_DEVICE{});
    code = jlk_read_device_chain(jchain, &count, devices->data(), true);
    devices->resize(count);
  }
  (void)jlk_unlock_chain(jchain);
  return code == JLK_OK;
}

}  // namespace

bool pgme_program_device_in_chain(std::uint32_t hardware_id, std::uint32_t device_index, const char* path,
                                  std::uint32_t* meter, std::uint32_t mask) {
  JLK_HARDWARE hardware{};
  std::vector<JLK_DEVICE> records;
  if (jlk_find_hardware(hardware_id, &hardware, 10000) != JLK_OK || !read_devices(hardware.chain, &records) ||
      device_index >= records.size()) {
    pgme_post(make_msg_EPGME_TRACEWELL_OPEN_PROGRAMMER_FAILURE());
    return false;
  }
  std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> elements;
  std::vector<PGM_CHAIN_ELEMENT*> chain;
  std::vector<PGM_DEVICE*> created;
  bool result = true;
  bool report = false;
  std::uint32_t target = DEFAULT_STATE;
  for (std::uint32_t i = 0; i < records.size() && result; ++i) {
    auto element = std::make_unique<PGM_CHAIN_ELEMENT>(nullptr);
    element->set_position(i);
    if (i == device_index) {
      element->set_path(path != nullptr ? path : "");
      element->set_operation_mask(PGM_OP_PROGRAM);
      result = PGM_CHAIN_ELEMENT::create_chain_element(element.get(), true, nullptr, true, PGMIO_CONFIG_SCHEME(0),
                                                       false);
      if (result) target = i;
      if (result && mask != DEFAULT_STATE) {
        std::uint32_t child_mask = mask;
        if ((child_mask & 0x80000000u) != 0) {
          element->set_operation_mask(0);
          child_mask &= ~0x80000000u;
        }
        for (std::uint32_t c = 0; c < element->get_n_children(); ++c) element->set_child_operation_mask(c, child_mask);
      }
    } else {
      element->set_operation_mask(0);
      PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(records[i].name);
      if (device == nullptr) {
        device = PGM_DEVICE_INDEX::lookup_unknown_device(records[i].idcode, false);
        if (device == nullptr) {
          device = PGM_DEVICE_INDEX::lookup_unknown_device(records[i].idcode, true);
          if (device != nullptr) created.push_back(device);
        }
      }
      if (device == nullptr) {
        result = false;
        report = true;
      } else {
        element->set_device(device);
      }
    }
    if (result) {
      chain.push_back(element.get());
      elements.push_back(std::move(element));
    }
  }
  if (result && target == device_index) {
    PGME_PROGRAMMER engine;
    engine.set_external_progress_meter(meter);
    result = engine.set_hardware(hardware_id) && engine.engage(PGM_MODE_JTAG, &chain);
  } else {
    result = false;
  }
  for (PGM_DEVICE* device : created) PGM_DEVICE_INDEX::remove_user_device(device);
  while (!elements.empty()) elements.pop_back();
  if (report) pgme_post(make_msg_EPGME_TRACEWELL_OPEN_PROGRAMMER_FAILURE());
  return result;
}

bool pgme_export_program_device_in_chain(std::uint32_t hardware_id, std::uint32_t device_index, const char* path,
                                         std::uint32_t* meter, bool* result) {
  const bool ok = pgme_program_device_in_chain(hardware_id, device_index, path, meter, DEFAULT_STATE);
  if (result != nullptr) *result = ok;
  return ok;
}
