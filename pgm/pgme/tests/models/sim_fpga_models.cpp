#include "sim_fpga_models.h"

#include "pgm_instr.h"

namespace {

std::uint32_t code(PGM_INSTR_NAME name) { return pgm_default_instruction_code(name); }

void shift_in(std::vector<bool>& reg, bool tdi) {
  if (reg.empty()) return;
  reg.erase(reg.begin());
  reg.push_back(tdi);
}

}  // namespace

// ---------------------------------------------------------------------------
// SRAM FPGA.

SIM_SRAM_FPGA::SIM_SRAM_FPGA(std::uint32_t data_bits, std::uint32_t status_length, std::uint32_t conf_done_position,
                             std::uint32_t iocsr_bits)
    : m_data_bits(data_bits),
      m_status_length(status_length),
      m_conf_done_position(conf_done_position),
      m_iocsr(iocsr_bits, false) {}

bool SIM_SRAM_FPGA::selects(std::uint32_t instruction) const {
  return instruction == code(PGM_INSTR_CONFIG_DATA) || instruction == code(PGM_INSTR_CONFIG_STATUS) ||
         (instruction == code(PGM_INSTR_HALT_ON_CHIP) && !m_iocsr.empty());
}

void SIM_SRAM_FPGA::capture_dr(std::uint32_t instruction) {
  if (instruction == code(PGM_INSTR_CONFIG_STATUS)) {
    m_shift.assign(m_status_length, false);
    if (m_conf_done_position < m_status_length) m_shift[m_conf_done_position] = conf_done();
  } else if (instruction == code(PGM_INSTR_HALT_ON_CHIP)) {
    m_shift = m_iocsr;
  }
}

bool SIM_SRAM_FPGA::tdo(std::uint32_t instruction) const {
  if (instruction == code(PGM_INSTR_CONFIG_DATA)) return false;  // the data is absorbed
  return !m_shift.empty() && m_shift.front();
}

void SIM_SRAM_FPGA::shift_dr(std::uint32_t instruction, bool tdi) {
  if (instruction == code(PGM_INSTR_CONFIG_DATA)) {
    if (m_received.empty() && m_on_data) m_on_data();
    m_received.push_back(tdi);
  } else {
    shift_in(m_shift, tdi);
  }
}

void SIM_SRAM_FPGA::update_dr(std::uint32_t instruction) {
  if (instruction == code(PGM_INSTR_HALT_ON_CHIP) && m_shift.size() == m_iocsr.size()) m_iocsr = m_shift;
}

void SIM_SRAM_FPGA::update_ir(std::uint32_t instruction) {
  m_instructions.push_back(instruction);
  if (m_on_instruction) m_on_instruction(instruction);
  if (instruction == code(PGM_INSTR_CONFIG_DATA)) {
    m_received.clear();
    m_started = false;
  }
  if (instruction == code(PGM_INSTR_STARTUP)) m_startup_clocks = 0;
}

void SIM_SRAM_FPGA::run_test_idle(std::uint32_t instruction) {
  if (instruction != code(PGM_INSTR_STARTUP) || !conf_done()) return;
  if (++m_startup_clocks == 512) {
    m_started = true;
    if (m_faults.wrong_idcode_after_startup && device() != nullptr) {
      device()->faults().wrong_idcode = true;
      device()->faults().idcode = 0x0BADC0DE;
    }
  }
}

// ---------------------------------------------------------------------------
// Key block.

SIM_KEY_BLOCK::SIM_KEY_BLOCK(std::uint32_t status_bits, bool check_bit, std::uint32_t nv_status, std::uint32_t key_bits,
                             std::uint32_t fuse_bits)
    : m_status_bits(status_bits),
      m_check_bit(check_bit),
      m_nv_status(nv_status),
      m_key_bits(key_bits),
      m_fuse_bits(fuse_bits) {}

bool SIM_KEY_BLOCK::selects(std::uint32_t instruction) const {
  return instruction == code(PGM_INSTR_KEY_STATUS) || instruction == code(PGM_INSTR_KEY_VOLATILE) ||
         instruction == code(PGM_INSTR_KEY_NONVOLATILE) ||
         (instruction == code(PGM_INSTR_KEY_FUSE_PROGRAM) && m_fuse_bits != 0);
}

void SIM_KEY_BLOCK::capture_dr(std::uint32_t instruction) {
  if (instruction == code(PGM_INSTR_KEY_STATUS)) {
    m_shift.clear();
    // After securing, the register answers the check of the secured state
    // in front of the status.
    if (m_check_bit && m_secured) m_shift.push_back(m_faults.check_fails);
    for (std::uint32_t b = 0; b < m_status_bits; ++b) m_shift.push_back(((m_status >> b) & 1u) != 0);
  } else if (instruction == code(PGM_INSTR_KEY_FUSE_PROGRAM)) {
    m_shift.assign(m_fuse_bits, false);
  } else {
    m_shift.assign(m_key_bits, false);
  }
}

bool SIM_KEY_BLOCK::tdo(std::uint32_t) const { return !m_shift.empty() && m_shift.front(); }

void SIM_KEY_BLOCK::shift_dr(std::uint32_t, bool tdi) { shift_in(m_shift, tdi); }

void SIM_KEY_BLOCK::update_dr(std::uint32_t instruction) {
  if (instruction == code(PGM_INSTR_KEY_STATUS)) return;  // read-only
  if (instruction == code(PGM_INSTR_KEY_FUSE_PROGRAM)) {
    m_fuses = m_shift;
    return;
  }
  if (m_faults.key_not_taken) return;
  if (instruction == code(PGM_INSTR_KEY_VOLATILE)) {
    m_volatile = m_shift;
    m_status |= 1u;
  } else {
    m_nonvolatile = m_shift;
    m_status |= m_nv_status;
  }
}

void SIM_KEY_BLOCK::update_ir(std::uint32_t instruction) {
  m_instructions.push_back(instruction);
  m_pending = 0;
  if (instruction == code(PGM_INSTR_KEY_SECURE_VOLATILE) || instruction == code(PGM_INSTR_KEY_SECURE_NONVOLATILE) ||
      instruction == code(PGM_INSTR_KEY_SECURE_FUSE))
    m_pending = instruction;
}

void SIM_KEY_BLOCK::run_test_idle(std::uint32_t) {
  // A securing instruction takes effect with its first Run-Test/Idle clock.
  if (m_pending == code(PGM_INSTR_KEY_SECURE_VOLATILE)) m_status |= 0x10u;
  if (m_pending == code(PGM_INSTR_KEY_SECURE_NONVOLATILE)) m_status |= 0x4u;
  if (m_pending != 0) m_secured = true;
  if (m_pending == code(PGM_INSTR_KEY_SECURE_FUSE)) m_status |= 0x2u;
  m_pending = 0;
}
