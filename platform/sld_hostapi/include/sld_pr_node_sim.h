// Behavioural model of a partial-reconfiguration node of a debug hub
// (manufacturer 110, node type 0x71).
//
// Instructions: 1 idle before a request, 2 double PR cycle (two PR_DONE
// instructions in one stream), 3 PR request (the node freezes the region
// and becomes ready for data), 4 reset (5,000 idle clocks under it clear
// the freeze and the error registers), 5 data (every 16-bit data scan is
// one bitstream word, bit 0 first), 6 end of stream (1,000 idle clocks under
// it finish the operation), 7 status read (15-bit register), 8 and 9 no
// effect.  The stream is watched for PR_DONE instructions, plain (14 words)
// and compressed (7 words); the operation succeeds when the stream held one
// of them, or two with the double cycle and at least 5,000 idle clocks
// between them.
#pragma once

#include <cstdint>
#include <vector>

#include "sld_sim.h"

struct SLD_PR_NODE_FAULTS {
  bool frozen_at_start = false;         // FREEZE set and not idle: a reset is needed
  bool reset_never_takes = false;       // resets leave the node frozen
  bool never_ready = false;             // a request never becomes ready
  std::uint32_t ready_after_clocks = 0; // idle clocks after the request before it is ready
  std::uint32_t crc_error_at_word = 0;  // 0: none; else the CRC error rises at that word
  bool pr_error_at_end = false;         // the operation ends with PR_ERROR
  bool incompatible_bitstream = false;  // the operation ends with the incompatible-bitstream bit
  bool internal_host = false;           // INFO_INTERNAL_HOST
};

class SLD_PR_NODE_SIM : public SLD_NODE_MODEL {
 public:
  enum : std::uint32_t {
    CRC_ERROR = 1u << 0,
    PR_ERROR = 1u << 1,
    PR_DONE = 1u << 2,
    PR_READY = 1u << 3,
    FREEZE = 1u << 4,
    READY_FOR_PR_DATA = 1u << 5,
    JTAG_STATE_IDLE = 1u << 6,
    CRC_ERROR_REG = 1u << 10,
    PR_ERROR_REG = 1u << 11,
    PR_DONE_REG = 1u << 12,
    INFO_INTERNAL_HOST = 1u << 13,
    INFO_BITSTREAM_INCOMPATIBLE_REG = 1u << 14,
  };
  static constexpr std::uint16_t kManufacturer = 110;
  static constexpr std::uint8_t kType = 0x71;

  // Idle clocks issued: the instruction loaded and the words received before.
  struct IDLE {
    std::uint32_t instruction;
    std::uint32_t words;
    std::uint32_t clocks;
  };

  explicit SLD_PR_NODE_SIM(const SLD_PR_NODE_FAULTS& faults = SLD_PR_NODE_FAULTS());

  std::uint32_t access_ir(std::uint32_t instruction) override;
  void capture_dr() override;
  bool tdo() const override;
  void shift_dr(bool tdi) override;
  void update_dr() override;
  void run_test_idle(std::uint32_t clocks) override;

  SLD_PR_NODE_FAULTS& faults() { return m_faults; }
  std::uint32_t status() const { return m_status; }
  // Words of the current (or last) stream.
  const std::vector<std::uint16_t>& words() const { return m_words; }
  const std::vector<std::uint32_t>& instructions() const { return m_instructions; }
  const std::vector<IDLE>& idles() const { return m_idles; }
  std::uint32_t pr_done_seen() const { return m_done_seen; }
  bool double_cycle() const { return m_double; }
  std::uint32_t reset_attempts() const { return m_reset_attempts; }
  std::uint32_t status_reads() const { return m_status_reads; }
  // Operations that ended with PR_DONE.
  std::uint32_t completed() const { return m_completed; }

 private:
  void take_word(std::uint16_t word);
  void finish();
  bool idle_state() const { return (m_status & FREEZE) == 0 && (m_status & JTAG_STATE_IDLE) != 0; }

  SLD_PR_NODE_FAULTS m_faults;
  std::uint32_t m_status;
  std::uint32_t m_instruction = 0;
  std::vector<bool> m_out;
  std::vector<bool> m_in;
  std::vector<std::uint16_t> m_words;
  std::vector<std::uint32_t> m_instructions;
  std::vector<IDLE> m_idles;
  bool m_double = false;
  bool m_requested = false;      // waiting to become ready
  std::uint32_t m_request_clocks = 0;
  bool m_streaming = false;      // ready and taking words
  bool m_end_pending = false;
  bool m_gap_after_first = false;
  bool m_gap_missing = false;
  std::uint32_t m_done_seen = 0;
  std::uint32_t m_reset_attempts = 0;
  std::uint32_t m_status_reads = 0;
  std::uint32_t m_completed = 0;
};
