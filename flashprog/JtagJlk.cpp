// Forwarding of the debug node's operations to the chain client, and the
// search of the node.
#include "JtagJlk.h"

#include "flashprog_globals.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

const JLK_CLAIM JtagJlk::s_claims[4] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}};

namespace {

char* copy_text(const char* text) {
  const char* t = text != nullptr ? text : "";
  char* copy = static_cast<char*>(std::malloc(std::strlen(t) + 1));
  if (copy == nullptr) std::abort();
  std::strcpy(copy, t);
  return copy;
}

} // namespace

JtagJlk::JtagJlk(const char* cable, int device, int instance)
    : m_node_id(nullptr), m_name(copy_text(cable)), m_device(device), m_instance(instance), m_version(-1) {}

JtagJlk::~JtagJlk() { std::free(m_name); }

JLK_ERROR JtagJlk::access_dr(uint32_t length, uint32_t flags, uint32_t write_offset, uint32_t write_length,
                             const uint8_t* write_bits, uint32_t read_offset, uint32_t read_length,
                             uint8_t* read_bits) {
  return jlk_access_dr(m_node_id, length, flags, write_offset, write_length, write_bits, read_offset, read_length,
                       read_bits);
}

JLK_ERROR JtagJlk::access_dr_batch(uint32_t length, uint32_t flags, uint32_t write_offset, uint32_t write_length,
                                   const uint8_t* write_bits, uint32_t read_offset, uint32_t read_length,
                                   uint8_t* read_bits, uint32_t repeat) {
  return jlk_access_dr(m_node_id, length, flags, write_offset, write_length, write_bits, read_offset, read_length,
                       read_bits, repeat);
}

JLK_ERROR JtagJlk::access_dr_repeat(uint32_t length, uint32_t flags, uint32_t write_offset, uint32_t write_length,
                                    const uint8_t* write_bits, uint32_t read_offset, uint32_t read_length,
                                    uint8_t* read_bits, const uint8_t* mask, const uint8_t* value,
                                    const uint8_t* fail_mask, const uint8_t* fail_value, uint32_t count) {
  return jlk_access_dr_repeat(m_node_id, length, flags, write_offset, write_length, write_bits, read_offset,
                              read_length, read_bits, mask, value, fail_mask, fail_value, count);
}

JLK_ERROR JtagJlk::access_overlay(uint32_t value, uint32_t* old_value) {
  return jlk_access_overlay(m_node_id, value, old_value);
}

JLK_ERROR JtagJlk::run_test_idle(uint32_t clocks) { return jlk_run_test_idle(m_node_id, clocks); }

JLK_ERROR JtagJlk::lock(uint32_t timeout_ms, JLK_PACK_STYLE pack_style) {
  return jlk_lock(m_node_id, timeout_ms, pack_style);
}

JLK_ERROR JtagJlk::unlock() { return jlk_unlock(m_node_id); }

JLK_ERROR JtagJlk::get_checkpoint(uint32_t* checkpoint) { return jlk_get_checkpoint(m_node_id, checkpoint); }

JLK_ERROR JtagJlk::set_checkpoint(uint32_t checkpoint) { return jlk_set_checkpoint(m_node_id, checkpoint); }

JLK_ERROR JtagJlk::watch_dr(uint32_t length, uint32_t flags, uint32_t write_offset, uint32_t write_length,
                            const uint8_t* write_bits, uint32_t read_offset, uint32_t read_length,
                            const uint8_t* value, const uint8_t* mask, uint32_t interval_ms) {
  return jlk_watch_dr(m_node_id, length, flags, write_offset, write_length, write_bits, read_offset, read_length,
                      value, mask, interval_ms);
}

JLK_ERROR JtagJlk::get_watch_triggered(bool* triggered) { return jlk_get_watch_triggered(m_node_id, triggered); }

JLK_ERROR JtagJlk::flush() { return jlk_flush(m_node_id); }

JLK_ERROR JtagJlk::close_device() { return jlk_close_device(m_node_id); }

JLK_ERROR JtagJlk::delay(uint32_t microseconds) { return jlk_delay(m_node_id, microseconds); }

JLK_ERROR JtagJlk::open(const char* owner, const char** message) { return open(owner, message, false); }

JLK_ERROR JtagJlk::open(const char* owner, const char** message, bool alternative) {
  JLK_HARDWARE hardware;
  std::memset(&hardware, 0, sizeof hardware);
  JLK_ERROR error = jlk_find_hardware(m_name, &hardware, 5000);
  if (error != 0) {
    if (message != nullptr) *message = "Unable to find named chain";
    return error;
  }

  std::string name = hardware.name;
  if (hardware.server[0] != '\0') name += std::string(" on ") + hardware.server;
  if (hardware.port[0] != '\0') name += std::string(" [") + hardware.port + "]";
  std::free(m_name);
  m_name = copy_text(name.c_str());

  error = jlk_lock_chain(hardware.chain, 10000);
  if (error != 0) {
    if (message != nullptr) *message = "Unable to lock chain";
    return error;
  }

  FLASHPROG_REQUIRE(m_node_id == NULL);
  uint32_t count = 1;
  error = jlk_find_node(hardware.chain, m_device - 1, m_instance, alternative ? NODE_TYPE_ALT : NODE_TYPE, s_claims,
                        4, owner, &m_node_id, &count);
  if (error == 0) {
    uint32_t device = 0;
    uint32_t info = 0;
    if (jlk_get_node_info(m_node_id, &device, &info) == 0) {
      m_device = static_cast<int>(device) + 1;
      m_instance = static_cast<int>(info & 0xFF);
      m_version = static_cast<int>(info >> 27);
    }
  }
  jlk_unlock_chain(hardware.chain);

  if (error != 0) {
    m_node_id = nullptr;
    if (message != nullptr) *message = "Unable to find unique node";
    return error;
  }
  return 0;
}

void JtagJlk::get_info(const char** name, int* device, int* instance) const {
  if (name != nullptr) *name = m_name;
  if (device != nullptr) *device = m_device;
  if (instance != nullptr) *instance = m_instance;
}
