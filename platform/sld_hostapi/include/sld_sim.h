// The simulated cables, devices and debug hubs behind sld_hostapi.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chain_client_sim.h"
#include "sld_hostapi.h"

// Behaviour of one hub node: its instruction register and the data
// registers its instructions select, clocked bit by bit so that the same
// node answers through sld_hostapi and through raw JTAG scans of the hub.
class SLD_NODE_MODEL {
 public:
  virtual ~SLD_NODE_MODEL() = default;
  // Loads an instruction; returns what the instruction register captured.
  virtual std::uint32_t access_ir(std::uint32_t instruction) = 0;
  // What the node puts into the instruction field when the hub's virtual
  // instruction register is captured over raw JTAG while the node is
  // addressed (`instruction` is the one loaded last): by default that
  // instruction, a node may report a status instead.
  virtual std::uint32_t capture_ir(std::uint32_t instruction) { return instruction; }
  virtual void capture_dr() {}
  // Bit the selected register drives out now.
  virtual bool tdo() const = 0;
  virtual void shift_dr(bool tdi) = 0;
  virtual void update_dr() {}
  virtual void run_test_idle(std::uint32_t clocks) { (void)clocks; }
};

// A node whose instructions select plain shift registers: a scan of n bits
// shifts out the register's low n bits and leaves it holding what was
// shifted in (a register longer than n keeps its upper bits, moved down).
// An instruction without a register selects a one-bit bypass register.
class SLD_REGISTER_NODE : public SLD_NODE_MODEL {
 public:
  // Width of the register each instruction selects.
  explicit SLD_REGISTER_NODE(std::map<std::uint32_t, std::uint32_t> widths) : m_widths(std::move(widths)) {}
  std::uint32_t access_ir(std::uint32_t instruction) override;
  void capture_dr() override;
  bool tdo() const override;
  void shift_dr(bool tdi) override;
  void update_dr() override;
  void run_test_idle(std::uint32_t clocks) override { m_clocks += clocks; }

  std::uint32_t instruction() const { return m_instruction; }
  std::vector<bool>& reg(std::uint32_t instruction);
  std::uint64_t value(std::uint32_t instruction);
  std::uint32_t clocks() const { return m_clocks; }

 private:
  std::map<std::uint32_t, std::uint32_t> m_widths;
  std::map<std::uint32_t, std::vector<bool>> m_regs;
  std::vector<bool> m_shift;
  std::uint32_t m_instruction = 0;
  std::uint32_t m_clocks = 0;
};

struct SLD_SIM_NODE {
  std::uint16_t manufacturer;
  std::uint8_t type;
  std::uint8_t version;
  std::uint8_t instance;
  std::shared_ptr<SLD_NODE_MODEL> model;
};

// A debug hub: its nodes, in node-index order.
struct SLD_SIM_HUB {
  std::uint8_t version = 1;
  std::uint8_t ir_length = 8;  // width of the node instruction field
  std::vector<SLD_SIM_NODE> nodes;
};

// The same hub seen through raw JTAG, as a device model of the simulated
// chain (chain_client_sim.h).  USER0 selects the hub's virtual instruction
// register: its low `ir_length` bits are the node instruction, the bits
// above them the node address (0 the hub itself, n + 1 node n), as many as
// the node count has significant bits.  Updating it with a node address
// loads the instruction into that node; with address 0 it restarts the
// hub's information.  USER1 then reaches the addressed node's data
// register, or, at address 0, the hub's information one 4-bit nibble per
// capture: the configuration word (bits 0-7 instruction width, 8-18
// manufacturer 110, 19-26 node count, 27-31 hub version), then one word per
// node (bits 0-7 instance, 8-18 manufacturer, 19-26 node type, 27-31
// version), low nibble first.  Other instructions go to `other` when given.
class SLD_HUB_JTAG_MODEL : public JTAG_SIM_DEVICE_MODEL {
 public:
  static constexpr std::uint32_t kUser0 = 0x00C;
  static constexpr std::uint32_t kUser1 = 0x00E;

  explicit SLD_HUB_JTAG_MODEL(std::shared_ptr<SLD_SIM_HUB> hub,
                              std::shared_ptr<JTAG_SIM_DEVICE_MODEL> other = nullptr);
  std::uint32_t address_bits() const;
  std::uint32_t hub_word(std::uint32_t index) const;

  bool selects(std::uint32_t instruction) const override;
  void capture_dr(std::uint32_t instruction) override;
  bool tdo(std::uint32_t instruction) const override;
  void shift_dr(std::uint32_t instruction, bool tdi) override;
  void update_dr(std::uint32_t instruction) override;
  void update_ir(std::uint32_t instruction) override;
  void run_test_idle(std::uint32_t instruction) override;
  void test_logic_reset() override;

 private:
  SLD_NODE_MODEL* addressed() const;
  std::shared_ptr<SLD_SIM_HUB> m_hub;
  std::shared_ptr<JTAG_SIM_DEVICE_MODEL> m_other;
  std::vector<bool> m_vir_shift;
  std::uint32_t m_vir = 0;
  std::vector<bool> m_info_shift;
  std::uint32_t m_nibble = 0;
};

namespace sld_sim {

void reset();
void add_hardware(std::uint32_t hardware_id, const std::string& name);
// Adds a device to the cable's chain (after those before); `hub` null: the
// device has no debug hub.  Returns the device's chain position.
std::uint32_t add_device(const std::string& hardware_name, const std::string& device_name,
                         std::shared_ptr<SLD_SIM_HUB> hub);
std::shared_ptr<SLD_SIM_HUB> hub_of(const std::string& hardware_name, std::uint32_t position);
// Devices reported by sld_get_device until the next refresh: a cable
// whose device list is stale reports `stale_count` entries first.
void set_stale_until_refresh(const std::string& hardware_name, std::uint32_t stale_count);

// The log of the calls made, one line each ("sld_node_access_dr(n1, 15,
// 00000000, out, 0)").  Nothing is logged until a caller asks for it (a
// long run would otherwise keep every call it made); `reset` turns it off
// again, and turning it off keeps what was logged.  The log keeps at most
// `max_lines` lines: past that it drops its oldest lines, a quarter of the
// limit at a time, so that the newest calls are always there.
constexpr std::size_t kDefaultLogLines = 1u << 20;
void set_logging(bool on, std::size_t max_lines = kDefaultLogLines);
bool logging();
const std::vector<std::string>& log();
void clear_log();
// The next call of `function` answers `code` without doing anything.
void script_result(const std::string& function, SLD_ERROR code);
// The first call of `function` whose arguments, as the log shows them
// ("n1, 16, -, 0"), satisfy `condition` answers `code` without doing
// anything; the condition is asked at every call of the function until then.
typedef std::function<bool(const std::string& arguments)> CALL_CONDITION;
void script_result_when(const std::string& function, CALL_CONDITION condition, SLD_ERROR code);
std::size_t open_handles();
// Whether an access still queued on a node is to write its capture into
// [start, start + bytes): memory that must not be given back yet.
bool queued_read_within(const void* start, std::size_t bytes);

}  // namespace sld_sim
