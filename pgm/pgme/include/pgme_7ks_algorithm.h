// Dovra 7000S devices: pin by pin in the socket adapter of a socket
// programmer, or on a JTAG chain through a generated STAPL program.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pgme_algorithm.h"
#include "pgme_hw_algorithm.h"

class PGME_7KS_ALGORITHM : public PGME_JTAG_ALGORITHM {
 public:
  using PGME_JTAG_ALGORITHM::check_silicon_id;
  // Words of the frame a register read or a program call shifts.
  static constexpr std::uint32_t kFrameWords = 80;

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
  // Leaves the adapter catalogue entered by setup_adapter_pins (nothing
  // when it was not entered).
  void leave_adapter_catalogue();
  // JTAG mode: the STAPL operations of every device.
  bool run_jam_operations();
  // Writes the chain as a temporary STAPL program and plays the action of
  // `mask` on it; the file is removed afterwards.
  bool run_jam_file(const std::vector<PGM_CHAIN_ELEMENT*>& list, bool examine, std::uint32_t position,
                    bool blank_check_pass, std::uint32_t mask, PGM_CHAIN_ELEMENT* examined);
  // The socket programmer's hardware object (null unless the chain is one
  // 7000S/7000A device).
  PGME_HW_ALGORITHM* get_hardware() const { return m_hardware; }

  // Device timing read by power-up and identification.
  std::uint32_t get_vcc() const { return m_vcc; }
  std::uint32_t get_vpp() const { return m_vpp; }
  std::uint32_t get_tprogram() const { return m_tprogram; }
  std::uint32_t get_terase() const { return m_terase; }

  // Byte `address` of an 80-word register frame.
  std::uint8_t extract_word(const std::uint32_t* frame, std::uint32_t address) const;
  // Sets the security-bit-independent bit of the device in the read-back
  // data of the ranges.
  void fix_sbi_bit(const PGM_CHAIN_ELEMENT* element, const std::vector<PGMIO_HW_DATA_RANGE*>& ranges) const;
  // Channel of a pin of the adapter or device, -1 when it has none.
  std::int32_t find_pin(const char* name) const;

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
  const PGMIO_ADAPTER_MAPPING* adapter() const;
  const PGMIO_PIN_LIST* device_pins(const PGMIO_PIN_LIST* (PGMIO_ADAPTER_MAPPING::*list)(DEV_DEVICE_ENUM) const) const;
  PGM_CHAIN_ELEMENT* element() const;
  DEV_DEVICE_ENUM device_enum() const;
  // Ports 3 to 7, then 11 on, below the adapter's channel-group count.
  std::vector<std::uint32_t> ports() const;
  // Word of the socket parameter table in force (0 without one).
  std::uint32_t table_word(std::uint32_t index) const;
  // True when the element holds the socket data the steps read; else a
  // processing error is posted.
  bool has_socket_data() const;

  // Socket steps.
  void mark_socket_operations();
  bool power_up_and_identify();
  bool power_up_pins();
  bool init_channel_groups();
  bool set_supply_voltages(std::uint32_t flags, std::uint32_t pulse, std::uint32_t s3, std::uint32_t s2,
                           std::uint32_t s0, std::uint32_t s1);
  bool set_voltages(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
  bool check_silicon_id(const std::vector<std::uint32_t>& read);
  bool read_timing_parameters();
  bool pulse_erase(std::uint32_t time, std::uint32_t mode);
  bool read_device(bool verify);
  bool program_words(const std::uint32_t* words, std::uint32_t count);
  bool read_words(std::uint32_t* destination, std::uint32_t count);
  bool select_register(std::uint32_t reg);
  bool send_now(char letter, std::uint32_t value);

  // Pin operations (queued).
  void set_pin(const char* name, std::uint32_t level);
  void set_data_in_pins(std::uint32_t value);
  void set_rdin_pins(std::uint32_t value);
  void clock_sck(std::uint32_t count);
  void clock_rck(std::uint32_t count);
  void set_bem_pin(std::uint32_t flag);
  void set_lpt_pins(std::uint32_t flag);
  void clock_sk(std::uint32_t count);
  void sk_level(std::uint32_t level);

  PGME_HW_ALGORITHM* m_hardware;
  std::vector<std::unique_ptr<SET_PARAMETER_BUFFER>> m_queue;
  const PGMIO_ADAPTER_MAPPING* m_adapter = nullptr;
  PGMIO_PIN_LIST m_pins;
  bool m_catalogue_entered = false;
  std::uint32_t m_vcc = 0;
  std::uint32_t m_vpp = 0;
  std::uint32_t m_tprogram = 0;
  std::uint32_t m_terase = 0;
  std::uint32_t m_program_pulse = 0;
  std::uint32_t m_current_register = 0;
};
