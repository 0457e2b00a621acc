// CFI flash parts on the simulated target's bus and the flash object
// halted on it, for the end-to-end tests of the flash operations.
#ifndef FLASH_TARGET_H
#define FLASH_TARGET_H

#include "cfi_flash_sim.h"
#include "cfi_parts_bus.h"
#include "debug_target.h"
#include "flashprog_globals.h"
#include "quaro2flash.h"

#include <memory>
#include <vector>

namespace flashtest {

constexpr uint32_t BASE = 0x00400000;

// The flash parts as a device of the simulated processor's bus.
class FlashDevice : public QUARO2_BUS_DEVICE {
public:
  FlashDevice(flashtest::PartsBus* bus, bool big) : m_bus(bus), m_big(big) { bus->big = big; }
  uint32_t bus_read(uint32_t offset, uint32_t size) override {
    uint8_t bytes[4] = {0, 0, 0, 0};
    m_bus->bus_read(BASE + offset, bytes, size);
    uint32_t value = 0;
    for (uint32_t k = 0; k < size; ++k) value |= uint32_t(bytes[k]) << (8 * (m_big ? size - 1 - k : k));
    return value;
  }
  void bus_write(uint32_t offset, uint32_t size, uint32_t value) override {
    uint8_t bytes[4];
    for (uint32_t k = 0; k < size; ++k) bytes[k] = static_cast<uint8_t>(value >> (8 * (m_big ? size - 1 - k : k)));
    m_bus->bus_write(BASE + offset, bytes, size);
  }

private:
  flashtest::PartsBus* m_bus;
  bool m_big;
};

class FlashProbe : public QUARO2FLASH {
public:
  FlashProbe() : QUARO2FLASH("", 1, -1) {}
  bool connect() { return open_internal("Quaro II flash programmer", nullptr, false) == 0; }
};

// The program's switches, quiet and cleared, for one test.
struct Globals {
  Globals() { quiet_opt = true, debug_opt = false, bMode_1616 = false, quit = 0; }
  ~Globals() { quiet_opt = false, debug_opt = false, bMode_1616 = false, quit = 0; }
};


// One or two simulated parts on the processor's bus at BASE, and the flash
// object halted on the target.
struct Rig {
  Rig(const CFI_FLASH_CONFIG& config, uint32_t bus_bytes, int parts, bool big) {
    for (int i = 0; i < parts; ++i) {
      sims.push_back(std::make_unique<CFI_FLASH_SIM>(config));
      raw.push_back(sims.back().get());
    }
    bus = std::make_unique<flashtest::PartsBus>(BASE, bus_bytes, raw);
    device = std::make_unique<FlashDevice>(bus.get(), big);
    QUARO2_SIM_CONFIG c;
    c.big_endian = big;
    target = std::make_unique<flashtest::Target>(c);
    target->sim.attach_device(BASE, config.size_bytes * parts, device.get());
    flash = new FlashProbe;
    if (!flash->connect()) {
      flash = nullptr;
      return;
    }
    if (flash->setup() != 0 || flash->reset_and_enter_debug_mode() != 0) ok = false;
  }
  ~Rig() {
    if (flash != nullptr) QUARO2OCI::close(flash);
  }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;
  uint32_t programs() const {
    uint32_t n = 0;
    for (const CFI_FLASH_SIM* p : raw) n += p->programs();
    return n;
  }
  uint32_t erases() const {
    uint32_t n = 0;
    for (const CFI_FLASH_SIM* p : raw) n += p->erases();
    return n;
  }

  std::vector<std::unique_ptr<CFI_FLASH_SIM>> sims;
  std::vector<CFI_FLASH_SIM*> raw;
  std::unique_ptr<flashtest::PartsBus> bus;
  std::unique_ptr<FlashDevice> device;
  std::unique_ptr<flashtest::Target> target;
  FlashProbe* flash = nullptr;
  bool ok = true;
};

} // namespace flashtest

#endif
