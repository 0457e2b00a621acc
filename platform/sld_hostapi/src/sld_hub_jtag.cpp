// The debug hub's raw JTAG face.
#include "sld_sim.h"

namespace {

std::uint32_t significant_bits(std::uint32_t v) {
  std::uint32_t n = 0;
  while (v != 0) {
    ++n;
    v >>= 1;
  }
  return n;
}

}  // namespace

SLD_HUB_JTAG_MODEL::SLD_HUB_JTAG_MODEL(std::shared_ptr<SLD_SIM_HUB> hub, std::shared_ptr<JTAG_SIM_DEVICE_MODEL> other)
    : m_hub(std::move(hub)), m_other(std::move(other)) {}

std::uint32_t SLD_HUB_JTAG_MODEL::address_bits() const {
  return significant_bits(static_cast<std::uint32_t>(m_hub->nodes.size()));
}

std::uint32_t SLD_HUB_JTAG_MODEL::hub_word(std::uint32_t index) const {
  if (index == 0)
    return m_hub->ir_length | (110u << 8) | ((static_cast<std::uint32_t>(m_hub->nodes.size()) & 0xFFu) << 19) |
           ((m_hub->version & 0x1Fu) << 27);
  if (index > m_hub->nodes.size()) return 0;
  const SLD_SIM_NODE& n = m_hub->nodes[index - 1];
  return n.instance | ((n.manufacturer & 0x7FFu) << 8) | (static_cast<std::uint32_t>(n.type) << 19) |
         ((n.version & 0x1Fu) << 27);
}

SLD_NODE_MODEL* SLD_HUB_JTAG_MODEL::addressed() const {
  std::uint32_t address = m_vir >> m_hub->ir_length;
  if (address == 0 || address > m_hub->nodes.size()) return nullptr;
  return m_hub->nodes[address - 1].model.get();
}

bool SLD_HUB_JTAG_MODEL::selects(std::uint32_t instruction) const {
  return instruction == kUser0 || instruction == kUser1 || (m_other && m_other->selects(instruction));
}

void SLD_HUB_JTAG_MODEL::capture_dr(std::uint32_t instruction) {
  if (instruction == kUser0) {
    std::uint32_t width = m_hub->ir_length + address_bits();
    std::uint32_t captured = m_vir;
    if (SLD_NODE_MODEL* node = addressed()) {
      const std::uint32_t mask = (1u << m_hub->ir_length) - 1u;
      captured = (m_vir & ~mask) | (node->capture_ir(m_vir & mask) & mask);
    }
    m_vir_shift.assign(width, false);
    for (std::uint32_t i = 0; i < width && i < 32; ++i) m_vir_shift[i] = (captured >> i) & 1u;
    return;
  }
  if (instruction == kUser1) {
    std::uint32_t address = m_vir >> m_hub->ir_length;
    if (address == 0) {
      std::uint32_t w = hub_word(m_nibble / 8);
      std::uint32_t nib = (w >> (4 * (m_nibble % 8))) & 0xFu;
      ++m_nibble;
      m_info_shift.assign(4, false);
      for (int i = 0; i < 4; ++i) m_info_shift[i] = (nib >> i) & 1u;
    } else if (SLD_NODE_MODEL* node = addressed()) {
      node->capture_dr();
    } else {
      m_info_shift.assign(1, false);  // no such node: a bypass bit
    }
    return;
  }
  if (m_other) m_other->capture_dr(instruction);
}

bool SLD_HUB_JTAG_MODEL::tdo(std::uint32_t instruction) const {
  if (instruction == kUser0) return !m_vir_shift.empty() && m_vir_shift.front();
  if (instruction == kUser1) {
    if (SLD_NODE_MODEL* node = addressed()) return node->tdo();
    return !m_info_shift.empty() && m_info_shift.front();
  }
  return m_other && m_other->tdo(instruction);
}

void SLD_HUB_JTAG_MODEL::shift_dr(std::uint32_t instruction, bool tdi) {
  auto shift = [tdi](std::vector<bool>& r) {
    if (r.empty()) return;
    r.erase(r.begin());
    r.push_back(tdi);
  };
  if (instruction == kUser0) {
    shift(m_vir_shift);
  } else if (instruction == kUser1) {
    if (SLD_NODE_MODEL* node = addressed())
      node->shift_dr(tdi);
    else
      shift(m_info_shift);
  } else if (m_other) {
    m_other->shift_dr(instruction, tdi);
  }
}

void SLD_HUB_JTAG_MODEL::update_dr(std::uint32_t instruction) {
  if (instruction == kUser0) {
    m_vir = 0;
    for (std::size_t i = 0; i < m_vir_shift.size() && i < 32; ++i)
      if (m_vir_shift[i]) m_vir |= 1u << i;
    std::uint32_t address = m_vir >> m_hub->ir_length;
    if (address == 0) {
      m_nibble = 0;
    } else if (SLD_NODE_MODEL* node = addressed()) {
      node->access_ir(m_vir & ((1u << m_hub->ir_length) - 1u));
    }
    return;
  }
  if (instruction == kUser1) {
    if (SLD_NODE_MODEL* node = addressed()) node->update_dr();
    return;
  }
  if (m_other) m_other->update_dr(instruction);
}

void SLD_HUB_JTAG_MODEL::update_ir(std::uint32_t instruction) {
  if (m_other) m_other->update_ir(instruction);
}

void SLD_HUB_JTAG_MODEL::run_test_idle(std::uint32_t instruction) {
  if (SLD_NODE_MODEL* node = addressed()) node->run_test_idle(1);
  if (m_other) m_other->run_test_idle(instruction);
}

void SLD_HUB_JTAG_MODEL::test_logic_reset() {
  m_vir = 0;
  m_nibble = 0;
  if (m_other) m_other->test_logic_reset();
}
