// The partial-reconfiguration node model.
#include "sld_pr_node_sim.h"

#include <algorithm>
#include <iterator>

namespace {

const std::uint16_t kPlainDone[14] = {0xFBAE, 0, 0, 0, 0, 0x4460, 0, 0, 0, 0, 0, 0, 0, 0};
const std::uint16_t kCompressedDone[7] = {0xB43C, 0xBAEF, 0x000F, 0x46E0, 0x0004, 0x0000, 0x000E};

template <std::size_t N>
bool ends_with(const std::vector<std::uint16_t>& words, const std::uint16_t (&pattern)[N]) {
  return words.size() >= N && std::equal(std::begin(pattern), std::end(pattern), words.end() - N);
}

constexpr std::uint32_t kErrorBits = SLD_PR_NODE_SIM::CRC_ERROR | SLD_PR_NODE_SIM::PR_ERROR |
                                     SLD_PR_NODE_SIM::CRC_ERROR_REG | SLD_PR_NODE_SIM::PR_ERROR_REG |
                                     SLD_PR_NODE_SIM::INFO_BITSTREAM_INCOMPATIBLE_REG;

}  // namespace

SLD_PR_NODE_SIM::SLD_PR_NODE_SIM(const SLD_PR_NODE_FAULTS& faults) : m_faults(faults) {
  m_status = m_faults.frozen_at_start ? FREEZE : JTAG_STATE_IDLE;
  if (m_faults.internal_host) m_status |= INFO_INTERNAL_HOST;
}

std::uint32_t SLD_PR_NODE_SIM::access_ir(std::uint32_t instruction) {
  m_instruction = instruction;
  m_instructions.push_back(instruction);
  if (instruction == 1) m_double = false;
  if (instruction == 2) m_double = true;
  if (instruction == 3 && idle_state()) {
    // A new request: the registers of the last operation clear.
    m_status &= ~(kErrorBits | PR_DONE | PR_DONE_REG);
    m_words.clear();
    m_done_seen = 0;
    m_gap_after_first = m_gap_missing = false;
    m_requested = true;
    m_request_clocks = 0;
    if (!m_faults.never_ready && m_faults.ready_after_clocks == 0) {
      m_requested = false;
      m_streaming = true;
      m_status = (m_status | PR_READY | FREEZE | READY_FOR_PR_DATA) & ~JTAG_STATE_IDLE;
    }
  }
  if (instruction == 6 && m_streaming) m_end_pending = true;
  return instruction;
}

void SLD_PR_NODE_SIM::capture_dr() {
  m_in.clear();
  m_out.assign(15, false);
  if (m_instruction != 7) return;
  ++m_status_reads;
  for (std::uint32_t i = 0; i < 15; ++i) m_out[i] = ((m_status >> i) & 1u) != 0;
}

bool SLD_PR_NODE_SIM::tdo() const { return m_in.size() < m_out.size() && m_out[m_in.size()]; }

void SLD_PR_NODE_SIM::shift_dr(bool tdi) { m_in.push_back(tdi); }

void SLD_PR_NODE_SIM::update_dr() {
  if (m_instruction != 5 || m_in.size() != 16) return;
  std::uint16_t word = 0;
  for (std::uint32_t i = 0; i < 16; ++i)
    if (m_in[i]) word = static_cast<std::uint16_t>(word | (1u << i));
  take_word(word);
}

void SLD_PR_NODE_SIM::take_word(std::uint16_t word) {
  if (!m_streaming) return;
  m_words.push_back(word);
  if (m_faults.crc_error_at_word != 0 && m_words.size() == m_faults.crc_error_at_word) {
    m_status |= CRC_ERROR | CRC_ERROR_REG;
    m_streaming = false;
    return;
  }
  if (ends_with(m_words, kPlainDone) || ends_with(m_words, kCompressedDone)) {
    ++m_done_seen;
    // The second cycle needs the idle gap after the first PR_DONE.
    if (m_done_seen == 2 && !m_gap_after_first) m_gap_missing = true;
  }
}

void SLD_PR_NODE_SIM::run_test_idle(std::uint32_t clocks) {
  m_idles.push_back(IDLE{m_instruction, static_cast<std::uint32_t>(m_words.size()), clocks});
  if (m_requested && !m_faults.never_ready) {
    m_request_clocks += clocks;
    if (m_request_clocks >= m_faults.ready_after_clocks) {
      m_requested = false;
      m_streaming = true;
      m_status = (m_status | PR_READY | FREEZE | READY_FOR_PR_DATA) & ~JTAG_STATE_IDLE;
    }
  }
  if (m_instruction == 4 && clocks >= 5000) {
    ++m_reset_attempts;
    if (!m_faults.reset_never_takes) {
      m_status = JTAG_STATE_IDLE | (m_status & INFO_INTERNAL_HOST);
      m_streaming = m_requested = m_end_pending = false;
    }
  }
  if (m_instruction == 5 && clocks >= 5000 && m_double && m_done_seen == 1) m_gap_after_first = true;
  if (m_instruction == 6 && clocks >= 1000 && m_end_pending) finish();
}

void SLD_PR_NODE_SIM::finish() {
  m_end_pending = false;
  m_streaming = false;
  m_status &= ~(PR_READY | READY_FOR_PR_DATA);
  const std::uint32_t expected = m_double ? 2 : 1;
  if (m_faults.incompatible_bitstream) {
    m_status |= INFO_BITSTREAM_INCOMPATIBLE_REG | PR_ERROR;
  } else if (m_faults.pr_error_at_end || m_done_seen != expected || m_gap_missing) {
    m_status |= PR_ERROR | PR_ERROR_REG;
  } else {
    // The region is released.
    m_status = (m_status & ~FREEZE) | PR_DONE | PR_DONE_REG | JTAG_STATE_IDLE;
    ++m_completed;
  }
}
