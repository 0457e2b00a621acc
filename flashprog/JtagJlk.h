// Access to the processor's JTAG debug node through the chain client.
#ifndef JTAGJLK_H
#define JTAGJLK_H

#include "chain_client.h"

#include <cstdint>

// The operations the instrumentation layer needs of the debug node.
class IJtagJlk {
public:
  virtual JLK_ERROR access_dr(uint32_t length, uint32_t flags, uint32_t write_offset, uint32_t write_length,
                              const uint8_t* write_bits, uint32_t read_offset, uint32_t read_length,
                              uint8_t* read_bits) = 0;
  virtual JLK_ERROR access_dr_batch(uint32_t length, uint32_t flags, uint32_t write_offset, uint32_t write_length,
                                    const uint8_t* write_bits, uint32_t read_offset, uint32_t read_length,
                                    uint8_t* read_bits, uint32_t repeat) = 0;
  virtual JLK_ERROR access_dr_repeat(uint32_t length, uint32_t flags, uint32_t write_offset, uint32_t write_length,
                                     const uint8_t* write_bits, uint32_t read_offset, uint32_t read_length,
                                     uint8_t* read_bits, const uint8_t* mask, const uint8_t* value,
                                     const uint8_t* fail_mask, const uint8_t* fail_value, uint32_t count) = 0;
  virtual JLK_ERROR access_overlay(uint32_t value, uint32_t* old_value) = 0;
  virtual JLK_ERROR run_test_idle(uint32_t clocks) = 0;
  virtual JLK_ERROR lock(uint32_t timeout_ms, JLK_PACK_STYLE pack_style) = 0;
  virtual JLK_ERROR unlock() = 0;
  virtual JLK_ERROR get_checkpoint(uint32_t* checkpoint) = 0;
  virtual JLK_ERROR set_checkpoint(uint32_t checkpoint) = 0;
  virtual JLK_ERROR watch_dr(uint32_t length, uint32_t flags, uint32_t write_offset, uint32_t write_length,
                             const uint8_t* write_bits, uint32_t read_offset, uint32_t read_length,
                             const uint8_t* value, const uint8_t* mask, uint32_t interval_ms) = 0;
  virtual JLK_ERROR get_watch_triggered(bool* triggered) = 0;
  virtual JLK_ERROR flush() = 0;
  virtual JLK_ERROR open(const char* owner, const char** message) = 0;
  virtual JLK_ERROR open(const char* owner, const char** message, bool alternative) = 0;
  virtual JLK_ERROR close_device() = 0;
  virtual JLK_ERROR delay(uint32_t microseconds) = 0;
  virtual int get_version() const = 0;
  virtual void get_info(const char** name, int* device, int* instance) const = 0;
  virtual ~IJtagJlk() {}
};

class JtagJlk : public IJtagJlk {
public:
  // Node types of the debug node: the usual one and the alternative one.
  static const uint32_t NODE_TYPE = 0x11046;
  static const uint32_t NODE_TYPE_ALT = 0x4386E;
  // The four instructions of the debug node.
  static const JLK_CLAIM s_claims[4];

  JtagJlk(const char* cable, int device, int instance);
  ~JtagJlk() override;
  JtagJlk(const JtagJlk&) = delete;
  JtagJlk& operator=(const JtagJlk&) = delete;

  JLK_ERROR access_dr(uint32_t length, uint32_t flags, uint32_t write_offset, uint32_t write_length,
                      const uint8_t* write_bits, uint32_t read_offset, uint32_t read_length,
                      uint8_t* read_bits) override;
  JLK_ERROR access_dr_batch(uint32_t length, uint32_t flags, uint32_t write_offset, uint32_t write_length,
                            const uint8_t* write_bits, uint32_t read_offset, uint32_t read_length,
                            uint8_t* read_bits, uint32_t repeat) override;
  JLK_ERROR access_dr_repeat(uint32_t length, uint32_t flags, uint32_t write_offset, uint32_t write_length,
                             const uint8_t* write_bits, uint32_t read_offset, uint32_t read_length,
                             uint8_t* read_bits, const uint8_t* mask, const uint8_t* value,
                             const uint8_t* fail_mask, const uint8_t* fail_value, uint32_t count) override;
  JLK_ERROR access_overlay(uint32_t value, uint32_t* old_value) override;
  JLK_ERROR run_test_idle(uint32_t clocks) override;
  JLK_ERROR lock(uint32_t timeout_ms, JLK_PACK_STYLE pack_style) override;
  JLK_ERROR unlock() override;
  JLK_ERROR get_checkpoint(uint32_t* checkpoint) override;
  JLK_ERROR set_checkpoint(uint32_t checkpoint) override;
  JLK_ERROR watch_dr(uint32_t length, uint32_t flags, uint32_t write_offset, uint32_t write_length,
                     const uint8_t* write_bits, uint32_t read_offset, uint32_t read_length, const uint8_t* value,
                     const uint8_t* mask, uint32_t interval_ms) override;
  JLK_ERROR get_watch_triggered(bool* triggered) override;
  JLK_ERROR flush() override;
  JLK_ERROR open(const char* owner, const char** message) override;
  JLK_ERROR open(const char* owner, const char** message, bool alternative) override;
  JLK_ERROR close_device() override;
  JLK_ERROR delay(uint32_t microseconds) override;
  int get_version() const override { return m_version; }
  void get_info(const char** name, int* device, int* instance) const override;

private:
  JLK_OPEN* m_node_id;
  char* m_name;
  int m_device;
  int m_instance;
  int m_version;
};

#endif
