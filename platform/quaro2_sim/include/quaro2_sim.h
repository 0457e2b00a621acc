// A simulated Quaro II soft-processor target behind its JTAG debug node:
// the node's four instructions with 256 words of instrumentation memory and
// 8 configuration words, 32 break registers and a trace buffer; a processor
// that runs, halts into debug mode and resets; a bus with RAM, an optional
// read-only area and a System ID peripheral.
//
// The processor's instruction set is not modelled: every word executes as a
// no-operation except the break instruction (0x003DA03A with a code in bits
// 6 to 10), which halts it.  The monitor programs the host loads into the
// instrumentation memory are recognised by their identity word and their
// mailbox commands are carried out natively.
//
// The flash monitors run their commands as bus cycles on the devices of
// the bus, with what the host gave them: the command codes and unlock
// addresses it set in the processor's registers (through the base
// monitor's register area), and the words it patched into their code (the
// AMD address mask, the Intel time-out loop count).  A failed program or
// erase is tried again up to kFlashRetries times and the retries are the
// command's status.  A poll that never ends leaves the monitor busy until
// the host sends the stop command.
#pragma once

#include <cstdint>
#include <vector>

#include "chain_client_node.h"

struct QUARO2_SIM_CONFIG {
  std::uint32_t node_version = 2;
  bool big_endian = false;
  std::uint32_t log2_dwidth = 5;     // 5: 32-bit data bus
  std::uint32_t hwbreaks = 2;        // hardware breakpoints
  std::uint32_t hwwatches = 2;
  std::uint32_t log2_trace_depth = 0;  // 0: no trace buffer
  std::uint32_t log2_icache = 0;
  std::uint32_t log2_dcache = 0;
  std::uint32_t pm_count = 0;  // performance counters
  std::uint32_t pm_width = 0;
  std::uint32_t ram_base = 0x00000000;
  std::uint32_t ram_size = 0x00010000;
  std::uint32_t rom_base = 0x00200000;  // reads as 0xFF.., ignores writes
  std::uint32_t rom_size = 0x1000;
  std::uint32_t oci_base = 0x00100800;  // 2 KiB aligned node window
  std::uint32_t reset_address = 0x00000000;
  std::uint32_t sysid_base = 0x00101000;
  std::uint32_t sysid_id = 0x51D0C0DE;
  std::uint32_t sysid_timestamp = 0x4A000000;
};

// A device on the processor's bus (a flash, a controller): every access
// reaches it as one bus cycle of 1, 2 or 4 bytes at an offset from its base,
// the value in the processor's byte order.
class QUARO2_BUS_DEVICE {
 public:
  virtual ~QUARO2_BUS_DEVICE() = default;
  virtual std::uint32_t bus_read(std::uint32_t offset, std::uint32_t size) = 0;
  virtual void bus_write(std::uint32_t offset, std::uint32_t size, std::uint32_t value) = 0;
};

// A serial device on select line 0 of an SPI controller.
class QUARO2_SPI_DEVICE {
 public:
  virtual ~QUARO2_SPI_DEVICE() = default;
  virtual void select() = 0;
  virtual void deselect() = 0;
  virtual std::uint8_t transfer(std::uint8_t out) = 0;
};

// An SPI controller on the processor's bus: eight registers `stride` bytes
// apart: 0 the byte received, 1 the byte to send (reads 0), 2 status (bit
// 6 a byte received, bit 5 ready to send), 3 control (bit 10 holds the
// select line active between bytes), 5 slave select (the bits of
// `select_mask` can be set).
class QUARO2_SPI_CONTROLLER : public QUARO2_BUS_DEVICE {
 public:
  QUARO2_SPI_CONTROLLER(QUARO2_SPI_DEVICE* device, std::uint32_t select_mask, std::uint32_t stride = 4)
      : m_device(device), m_select_mask(select_mask), m_stride(stride) {}
  std::uint32_t bus_read(std::uint32_t offset, std::uint32_t size) override;
  void bus_write(std::uint32_t offset, std::uint32_t size, std::uint32_t value) override;
  std::uint32_t reg(std::uint32_t index) const { return m_reg[index & 7u]; }
  void set_reg(std::uint32_t index, std::uint32_t value) { m_reg[index & 7u] = value; }

 private:
  void end_transfer();
  QUARO2_SPI_DEVICE* m_device;
  std::uint32_t m_select_mask;
  std::uint32_t m_stride;
  std::uint32_t m_reg[8] = {0, 0, 0x20, 0, 0, 0, 0, 0};
  bool m_selected = false;
};

class QUARO2_SIM : public JLK_NODE_MODEL {
 public:
  // Identity words (word 0 of a monitor's code) the target recognises.
  enum Monitor : std::uint32_t {
    MON_NONE = 0,
    MON_BASE = 0x0DB60001,
    MON_ALT = 0x0DB60002,
    MON_INTEL_8 = 0x0DB60010,
    MON_INTEL_16 = 0x0DB60011,
    MON_INTEL_32 = 0x0DB60012,
    MON_INTEL_1616 = 0x0DB60013,
    MON_AMD_8 = 0x0DB60020,
    MON_AMD_16 = 0x0DB60021,
    MON_AMD_32 = 0x0DB60022,
    MON_AMD_8_MW = 0x0DB60028,
    MON_AMD_16_MW = 0x0DB60029,
    MON_AMD_32_MW = 0x0DB6002A,
    MON_INTEL_CAL = 0x0DB60030,
    MON_CKSUM = 0x0DB60040,
    MON_KFDS = 0x0DB60050,
  };
  // Loops of the Intel calibration monitor per microsecond of delay.
  static constexpr std::uint32_t kLoopsPerUs = 4;
  // Polls after which a flash monitor is taken as hung.
  static constexpr std::uint32_t kPollLimit = 200000;
  // Times a flash monitor tries a failed program (of a word or a buffer)
  // or erase again before it reports the failure.
  static constexpr std::uint32_t kFlashRetries = 3;
  static constexpr std::uint32_t kBreak = 0x003DA03A;

  explicit QUARO2_SIM(const QUARO2_SIM_CONFIG& config = QUARO2_SIM_CONFIG());

  void scan_dr(std::uint32_t overlay, const std::vector<bool>& in, std::vector<bool>& captured) override;
  void scan_dr_packed(std::uint32_t overlay, std::uint32_t length, const std::uint8_t* in,
                      std::uint8_t* captured) override;
  void idle(std::uint32_t clocks) override;
  void delay(std::uint32_t microseconds) override;

  // Maps the device (not owned) at [base, base + size).
  void attach_device(std::uint32_t base, std::uint32_t size, QUARO2_BUS_DEVICE* device) {
    m_devices.push_back({base, size, device});
  }

  // Bus access of the test (processor byte order applies to words).
  std::uint8_t peek8(std::uint32_t address) const;
  void poke8(std::uint32_t address, std::uint8_t value);
  std::uint32_t peek32(std::uint32_t address) const;
  void poke32(std::uint32_t address, std::uint32_t value);

  bool halted() const { return m_cpu == CPU_DEBUG; }
  bool in_reset() const { return m_cpu == CPU_RESET; }
  std::uint32_t pc() const { return m_pc; }
  // Lets the processor run from `pc` (as if it had been started there).
  void run_from(std::uint32_t pc);
  // Instructions run per JTAG scan while running.
  void set_speed(std::uint32_t instructions) { m_speed = instructions; }

  std::uint32_t ocimem(std::uint32_t address) const { return m_mem[address]; }
  std::uint32_t break_register(std::uint32_t n) const { return m_break[n]; }
  // Registers of the window above the node memory (performance counters),
  // by byte offset from the window's start.
  std::uint32_t window_register(std::uint32_t offset) const { return m_pm[((offset - 1024) / 4) & 255u]; }
  void set_window_register(std::uint32_t offset, std::uint32_t value) { m_pm[((offset - 1024) / 4) & 255u] = value; }
  std::uint32_t trace_control() const { return m_trace_ctrl; }
  // Records a trace frame (word and 4-bit tag).
  void trace(std::uint32_t word, std::uint32_t tag);
  std::uint32_t commands_run() const { return static_cast<std::uint32_t>(m_command_log.size()); }
  // Command words the monitors carried out, oldest first (toggle bit clear).
  const std::vector<std::uint32_t>& command_log() const { return m_command_log; }
  void clear_command_log() { m_command_log.clear(); }
  // Fault: the monitor never becomes idle (and runs no command).
  void set_monitor_never_idle(bool on) { m_never_idle = on; }

 private:
  struct DEVICE {
    std::uint32_t base;
    std::uint32_t size;
    QUARO2_BUS_DEVICE* device;
  };
  const DEVICE* device_at(std::uint32_t address) const {
    for (const DEVICE& d : m_devices)
      if (address - d.base < d.size) return &d;
    return nullptr;
  }
  std::vector<DEVICE> m_devices;
  enum Cpu { CPU_RUNNING, CPU_DEBUG, CPU_RESET };
  std::uint32_t monitor() const;
  bool monitor_idle() const;
  void address_scan(std::uint32_t address, std::uint32_t command);
  void enter_debug(std::uint32_t pc);
  void leave_debug(bool step);
  void step_one();
  void run(std::uint32_t count);
  void check_command();
  void base_command(std::uint32_t cmd, std::uint32_t arg);
  void alt_command(std::uint32_t cmd, std::uint32_t arg, std::uint32_t arg2);
  // The flash monitors (quaro2_sim_flash.cpp).
  static bool is_flash_monitor(std::uint32_t id);
  void flash_command(std::uint32_t cmd);
  void cksum_command(std::uint32_t cmd, std::uint32_t arg);
  void kfds_command(std::uint32_t cmd, std::uint32_t controller);
  bool amd_poll(std::uint32_t address, std::uint32_t width, std::uint32_t expected, bool* ok);
  bool intel_poll(std::uint32_t address, std::uint32_t width, std::uint32_t loops, bool* ok);
  void write_unit(std::uint32_t address, std::uint32_t width, std::uint32_t value);
  std::uint32_t data_unit(std::uint32_t byte_offset, std::uint32_t width) const;
  std::uint32_t read(std::uint32_t address, std::uint32_t size) const;
  void write(std::uint32_t address, std::uint32_t size, std::uint32_t value);
  void mem_store(std::uint32_t address, std::uint32_t value);
  bool break_hit(std::uint32_t pc) const;

  QUARO2_SIM_CONFIG m_cfg;
  std::vector<std::uint8_t> m_ram;
  std::uint32_t m_mem[264] = {};
  std::uint32_t m_config_base = 256;
  std::uint32_t m_address = 0;
  std::uint32_t m_command = 0;
  std::uint32_t m_break[32] = {};
  std::uint32_t m_pm[256] = {};  // registers of the window above the node memory
  Cpu m_cpu = CPU_RUNNING;
  std::uint32_t m_pc = 0;
  std::uint32_t m_speed = 4;
  std::uint32_t m_toggle = 0;
  std::uint32_t m_running_monitor = MON_NONE;
  std::vector<std::uint32_t> m_command_log;
  bool m_never_idle = false;
  // Registers as the base monitor left them when another monitor took over.
  std::uint32_t m_regs[46] = {};
  bool m_monitor_busy = false;  // a flash monitor still polling: only stop ends it
  bool m_calibrating = false;
  std::uint64_t m_calibrated_us = 0;
  bool m_ignore_hw_once = false;
  // Trace buffer.
  std::uint32_t m_trace_ctrl = 0;
  std::vector<std::uint64_t> m_trace;
  std::uint32_t m_trace_next = 0;
  bool m_trace_wrapped = false;
  std::uint32_t m_trace_read = 0;
};
