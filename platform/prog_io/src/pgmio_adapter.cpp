#include "pgmio_adapter.h"

std::int32_t PGMIO_ADAPTER_MAPPING::get_pin_to_channel(const char* pin) const {
  if (pin == nullptr) return -1;
  for (const PGMIO_CHANNEL_PIN_PAIR& pair : m_pins)
    if (pair.name == pin) return pair.channel;
  return -1;
}

PGMIO_ADAPTER_MANAGER* PGMIO_ADAPTER_MANAGER::get_instance() {
  static PGMIO_ADAPTER_MANAGER instance;
  return &instance;
}

const PGMIO_ADAPTER_MAPPING* PGMIO_ADAPTER_MANAGER::get_adapter_info(std::uint32_t id) const {
  auto it = m_adapters.find(id);
  return it == m_adapters.end() ? nullptr : it->second.get();
}

void PGMIO_ADAPTER_MANAGER::add_adapter(const PGMIO_ADAPTER_MAPPING& mapping) {
  // Mappings handed out earlier stay valid: an identifier is added once.
  if (m_adapters.count(mapping.get_id()) == 0)
    m_adapters[mapping.get_id()] = std::make_unique<PGMIO_ADAPTER_MAPPING>(mapping);
}

void PGMIO_ADAPTER_MANAGER::clear() {
  m_adapters.clear();
  m_depth = 0;
}
