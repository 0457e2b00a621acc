// Dovra 7000S devices.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pgme_algorithm.h"
#include "pgme_hw_algorithm.h"

class PGME_7KS_ALGORITHM : public PGME_JTAG_ALGORITHM {
 public:
  PGME_7KS_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle);

  ~PGME_7KS_ALGORITHM() override;

  // In-socket sequence; each decides from the operation masks whether it
  // has work.
  bool setup_adapter_pins();
  bool bulk_erase();
  bool blank_check_device();
  bool program_device();
  bool verify_device();
  bool secure_device();
  // JTAG mode: the STAPL operations of every device.
  bool run_jam_operations();
  // The socket programmer's hardware object.
  PGME_HW_ALGORITHM* get_hardware() const { return m_hardware; }

  // Command queue: pin-level commands are queued and sent in batches by
  // flush_commands.  The queue operations send nothing.
  bool queue_delay(std::uint32_t microseconds);
  bool queue_clock_pulses(std::uint32_t channel, std::uint32_t count);
  bool queue_pin_level(std::uint32_t channel, std::uint32_t level);
  bool queue_pin_mode(std::uint32_t channel, std::uint32_t mode);
  bool queue_port_bits(std::uint32_t port, std::uint32_t first_mask, std::uint32_t second_mask);
  bool queue_port_command_k(std::uint32_t port, std::uint32_t mask);
  bool queue_port_command_l(std::uint32_t port, std::uint32_t mask);
  // Reads the status-out pins of the device.
  bool queue_read_sco();
  // Sends the queue; the words of the status reads go to `destination`
  // (`count` of them expected).  The queue is empty afterwards.
  bool flush_commands(std::uint32_t* destination, std::uint32_t count);
  std::size_t queued_commands() const { return m_queue.size(); }

 private:
  bool push(char letter, std::uint32_t value);
  bool push_port_command(char letter, std::uint32_t port, std::uint32_t mask);
  const PGMIO_PIN_LIST* sco_pins();

  PGME_HW_ALGORITHM* m_hardware;
  std::vector<std::unique_ptr<SET_PARAMETER_BUFFER>> m_queue;
};
