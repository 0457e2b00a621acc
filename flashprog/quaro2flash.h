// Flash access through the halted processor: the flash monitors, the
// patches applied to them before installation, and the flash operations in
// monitor mode (the processor runs the command sequences and the polling)
// and in host mode (every bus cycle from the host).
#ifndef QUARO2FLASH_H
#define QUARO2FLASH_H

#include "cfi_host.h"
#include "flashprog_cfi.h"
#include "flashprog_kfds.h"
#include "quaro2debug.h"

#include <memory>

class QUARO2FLASH : public QUARO2DEBUG, public CFI_FLASH_ACCESS, public KFDS_FLASH_ACCESS {
public:
  bool get_big_endian() const override { return QUARO2OCI::get_big_endian(); }
  uint32_t data_width_log2() const override { return get_log2_dwidth(); }

  // Every flash bus cycle is issued from the host as one target memory
  // access instead of through the flash monitors.
  void set_host_mode(bool on) { m_host_mode = on; }
  bool host_mode() const { return m_host_mode; }

  int write_bus(uint32_t address, const uint8_t* bytes, uint32_t count) override;
  int read_bus(uint32_t address, uint8_t* bytes, uint32_t count, uint32_t* done) override;
  bool select_cfi_flash(uint32_t base, int command_set, int width_code, uint32_t buffer_code, uint32_t span,
                        uint32_t word_timeout_us, uint32_t buffer_timeout_us, uint32_t erase_timeout_us) override;
  int checksum(uint32_t base, const SECTOR_INFO* sectors, SECTOR_STATE* states, uint32_t count) override;
  int verify(uint32_t base, uint32_t offset, const uint8_t* data, uint32_t length) override;
  int erase(uint32_t base, uint32_t offset) override;
  int program(uint32_t base, uint32_t block_offset, uint32_t data_offset, const uint8_t* data,
              uint32_t length) override;

  static const MONITOR_INFO s_monitor_intel_8;
  static const MONITOR_INFO s_monitor_intel_16;
  static const MONITOR_INFO s_monitor_intel_32;
  static const MONITOR_INFO s_monitor_intel_1616;
  static const MONITOR_INFO s_monitor_amd_8;
  static const MONITOR_INFO s_monitor_amd_16;
  static const MONITOR_INFO s_monitor_amd_32;
  static const MONITOR_INFO s_monitor_amd_8_mw;
  static const MONITOR_INFO s_monitor_amd_16_mw;
  static const MONITOR_INFO s_monitor_amd_32_mw;
  static const MONITOR_INFO s_monitor_intel_cal;
  static const MONITOR_INFO s_monitor_cksum;
  static const MONITOR_INFO s_monitor_kfds;

  QUARO2FLASH(const char* cable, int device, int instance);

  // Creates the object and opens the node: 0 with the object in `out`; on
  // failure the object is gone, `out` is null and the result is that of
  // QUARO2DEBUG::open_internal (the chain client's error in `error`).
  static int open(const char* cable, int device, int instance, QUARO2FLASH** out, JLK_ERROR* error);

  // One transfer through the SPI controller at `controller` (write length 1
  // to 512, read length 0 to 512), optionally after a write enable and
  // followed by waiting until the flash is no longer busy: 0, or -1.
  int spi_command(uint32_t controller, const uint8_t* write, uint32_t write_length, uint8_t* read,
                  uint32_t read_length, bool write_enable, bool wait_idle) override;
  // Target polling loops per second of the Intel time-out loop.
  uint32_t calibrate_intel(uint32_t base);
  // After a sticky error: stops a monitor that is still busy; true when
  // there was an error.
  bool recover_if_timeout();

  static uint32_t modify_monitor_amd(QUARO2OCI* oci, uint32_t* code, const uint32_t* params);
  static uint32_t modify_monitor_intel(QUARO2OCI* oci, uint32_t* code, const uint32_t* params);
  static uint32_t modify_monitor_kfds(QUARO2OCI* oci, uint32_t* code, const uint32_t* params);

protected:
  // The SPI transfer itself, flags for the monitor included: true on success.
  bool spi_transfer(uint32_t controller, const uint8_t* write, uint32_t write_length, uint8_t* read,
                    uint32_t read_length, uint32_t flags);
  static void debug_spi(const uint8_t* write, uint32_t write_length, const uint8_t* read, uint32_t read_length);

  // Target memory accesses for the host routines.
  class HOST_BUS : public CFI_HOST_BUS {
  public:
    explicit HOST_BUS(QUARO2FLASH* flash) : m_flash(flash) {}
    int bus_read(uint32_t address, uint8_t* bytes, uint32_t count) override;
    int bus_write(uint32_t address, const uint8_t* bytes, uint32_t count) override;
    bool bus_big_endian() const override { return m_flash->get_big_endian(); }

  private:
    QUARO2FLASH* m_flash;
  };

  bool m_host_mode = false;
  HOST_BUS m_host_bus{this};
  CFI_HOST m_host{&m_host_bus};
  // The flash's address span in bytes (a power of two).
  uint32_t m_span;
  // Target polling loops for the Intel time-out.
  uint32_t m_timeout_loops;
  const MONITOR_INFO* m_flash_monitor = nullptr;
  bool m_sector_relative = false;  // Intel: commands carry the sector address
  uint32_t m_log2_buffer = 0;
  uint32_t m_time_per_byte = 0;  // microseconds
};

#endif
