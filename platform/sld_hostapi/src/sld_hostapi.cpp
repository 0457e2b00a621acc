// The debug-hub library stand-in over simulated cables and hubs.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>

#include "core_gen.h"
#include "sld_sim.h"

namespace {

// The name sits behind a pointer so that its text keeps its address when the devices vector grows
// and moves its elements. A short string may hold its text inside itself, and moving it would then
// break the device entries already handed out.
struct Device {
  std::unique_ptr<std::string> name;  // its address is the device entry
  std::shared_ptr<SLD_SIM_HUB> hub;
};

// Callers receive raw pointers into name and entries, so the struct is held by unique_ptr in State
// and stays in place while more cables are added.
struct Hardware {
  std::uint32_t id;
  std::string name;
  std::vector<Device> devices;
  std::vector<SLD_DEVICE_ID> entries;
  std::uint32_t stale_count = 0;
  bool stale = false;
};

// The shared hub pointer keeps the hub alive for the handle. The hardware pointer is plain and
// stays valid because only reset drops cables, and it drops the hub handles with them.
struct HubHandle {
  Hardware* hardware;
  std::shared_ptr<SLD_SIM_HUB> hub;
};

// One queued step of a node. The input bits are a copy, so the caller may reuse its data at once,
// but capture is the caller's own memory and must live until the flush or the close of the node.
struct Access {
  enum Kind { IR, DR, RTI, DELAY } kind;
  std::uint32_t value;  // instruction, bit count, clocks or microseconds
  std::vector<bool> in;
  std::uint32_t* capture;
};

// The handle shares ownership of the hub, so it goes on working after the hub handle it was opened
// through is closed.
struct NodeHandle {
  SLD_HUB hub;
  std::uint8_t index;
  std::shared_ptr<SLD_SIM_HUB> owner;
  bool locked = false;
  std::deque<Access> queue;
};

struct State {
  // Recursive because run holds it while library work, node models and script conditions execute,
  // and those may call back into these functions on the same thread.
  std::recursive_mutex lock;
  std::vector<std::unique_ptr<Hardware>> hardware;
  std::map<SLD_HUB, HubHandle> hubs;
  std::map<SLD_NODE, NodeHandle> nodes;
  // Hubs and nodes draw from one counter, so a number does not stand for both kinds at once. It
  // starts at 1, which leaves 0 to mean no handle.
  std::uint32_t next_handle = 1;
  bool logging = false;
  std::size_t log_limit = 0;
  std::vector<std::string> log;
  // Scripted answers by function name, used up in the order they were added.
  std::map<std::string, std::deque<SLD_ERROR>> results;
  struct CONDITIONAL_RESULT {
    std::string function;
    sld_sim::CALL_CONDITION condition;
    SLD_ERROR code;
  };
  std::vector<CONDITIONAL_RESULT> conditional_results;
};

// The object is created at first use and not destroyed, so calls made from destructors at program
// exit still find it.
State& state() {
  static State* s = new State;
  return *s;
}

// Log text of a scan's data: word 0 first, joined by dots. 40 bits held in 0x11223344 and
// 0x0000FFAA give "11223344.000000aa".
std::string words(const std::uint32_t* p, std::uint32_t bits) {
  if (p == nullptr) return "-";
  std::string t;
  char b[12];
  for (std::uint32_t i = 0; i < (bits + 31) / 32; ++i) {
    std::uint32_t w = p[i];
    std::uint32_t used = bits - i * 32;
    // Bits past the scan's end are masked off so that leftovers in the caller's last word do not
    // change the log or a condition's match. The test also avoids a shift by 32, which is
    // undefined.
    if (used < 32) w &= (1u << used) - 1u;
    std::snprintf(b, sizeof b, "%08x", w);
    t += (i ? "." : "") + std::string(b);
  }
  return t.empty() ? "\"\"" : t;
}

// Common path of the library calls: under the lock, pick a matching conditional answer, else the
// next scripted one, else do the work, then log the call with its code. A scripted answer skips
// the work completely, so output arguments keep whatever the caller had in them.
SLD_ERROR run(const std::string& name, const std::string& args, const std::function<SLD_ERROR()>& work) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  SLD_ERROR code;
  auto conditional = s.conditional_results.begin();
  // The name is compared first, so a condition sees only calls of its own function. The search
  // stops at the first match; conditions added later are not asked in that call.
  while (conditional != s.conditional_results.end() &&
         (conditional->function != name || !conditional->condition(args)))
    ++conditional;
  auto it = s.results.find(name);
  if (conditional != s.conditional_results.end()) {
    code = conditional->code;
    // A conditional answer serves once. The plain queue is untouched by it and keeps its next
    // answer for a later call.
    s.conditional_results.erase(conditional);
  } else if (it != s.results.end() && !it->second.empty()) {
    code = it->second.front();
    it->second.pop_front();
  } else {
    code = work();
  }
  if (s.logging) {
    if (s.log.size() >= s.log_limit) {
      // Dropping a quarter at a time keeps the costly erase at the front rare. With a limit of 8
      // and 8 lines held, 2 go and the new line makes 7. The lower bound of 1 serves limits under
      // 4, and the min covers an empty log with limit 0, where no line is stored.
      const std::size_t drop = std::min(s.log.size(), std::max<std::size_t>(s.log_limit / 4, 1));
      s.log.erase(s.log.begin(), s.log.begin() + static_cast<std::ptrdiff_t>(drop));
    }
    if (s.log_limit > 0)
      s.log.push_back(name + "(" + args + ")" + (code != SLD_OK ? " = " + std::to_string(code) : std::string()));
  }
  return code;
}

// The caller must hold the lock. If two cables share a name, the first one added is found.
Hardware* find_hardware(const char* name) {
  if (name == nullptr) return nullptr;
  for (auto& h : state().hardware)
    if (h->name == name) return h.get();
  return nullptr;
}

std::string q(const char* s) { return s == nullptr ? "-" : "\"" + std::string(s) + "\""; }
// Pointers are logged as "out" or "-", not as addresses, so log lines and the arguments given to
// conditions are the same from run to run.
std::string out(const void* p) { return p == nullptr ? "-" : "out"; }
std::string node_name(SLD_NODE n) { return "n" + std::to_string(n); }
std::string hub_name(SLD_HUB h) { return "hub" + std::to_string(h); }

// Rebuilding may move the array, so a list obtained earlier from sld_get_device must be fetched
// again. The entry values themselves stay the same, because the name strings do not move.
void refresh_entries(Hardware* h) {
  h->entries.clear();
  for (Device& d : h->devices) h->entries.push_back(reinterpret_cast<SLD_DEVICE_ID>(d.name->c_str()));
}

}  // namespace

// The captured value is the instruction loaded before this one, 0 for the first.
std::uint32_t SLD_REGISTER_NODE::access_ir(std::uint32_t instruction) {
  std::uint32_t previous = m_instruction;
  m_instruction = instruction;
  return previous;
}

// Registers come into being at first use, filled with zeros. Each instruction without a width gets
// its own one-bit register, and a register that was resized from outside is cleared here.
std::vector<bool>& SLD_REGISTER_NODE::reg(std::uint32_t instruction) {
  auto w = m_widths.find(instruction);
  std::uint32_t width = w == m_widths.end() ? 1 : w->second;
  std::vector<bool>& r = m_regs[instruction];
  if (r.size() != width) r.assign(width, false);
  return r;
}

// Element 0 is bit 0; bits from 64 up are left out of the result.
std::uint64_t SLD_REGISTER_NODE::value(std::uint32_t instruction) {
  const std::vector<bool>& r = reg(instruction);
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < r.size() && i < 64; ++i)
    if (r[i]) v |= std::uint64_t{1} << i;
  return v;
}

// Shifting works on a copy, so the register keeps its old content until update_dr.
void SLD_REGISTER_NODE::capture_dr() { m_shift = reg(m_instruction); }

bool SLD_REGISTER_NODE::tdo() const { return !m_shift.empty() && m_shift.front(); }

// Length stays constant: the low bit leaves and the new bit enters at the top. For a 4-bit
// register holding 6, shifting in 1 and 1 drives out 0 and 1 and leaves 13: the old upper bits 01
// have moved down beneath the new 11.
void SLD_REGISTER_NODE::shift_dr(bool tdi) {
  if (m_shift.empty()) return;
  m_shift.erase(m_shift.begin());
  m_shift.push_back(tdi);
}

void SLD_REGISTER_NODE::update_dr() {
  std::vector<bool>& r = reg(m_instruction);
  // A copy of another length belongs to a different register, as when the instruction changed
  // after the capture, and is not written back.
  if (m_shift.size() == r.size()) r = m_shift;
}

// The returned text belongs to the cable and stays valid until reset.
SLD_ERROR sld_get_hardware_name(std::uint32_t hardware_id, const char** name) {
  return run("sld_get_hardware_name", std::to_string(hardware_id) + ", " + out(name), [&]() -> SLD_ERROR {
    if (name == nullptr) return SLD_ERR_BAD_ARGUMENT;
    for (auto& h : state().hardware)
      if (h->id == hardware_id) {
        *name = h->name.c_str();
        return SLD_OK;
      }
    return SLD_ERR_UNKNOWN_HARDWARE;
  });
}

SLD_ERROR sld_refresh_device(const char* hardware_name) {
  return run("sld_refresh_device", q(hardware_name), [&]() -> SLD_ERROR {
    Hardware* h = find_hardware(hardware_name);
    if (h == nullptr) return SLD_ERR_UNKNOWN_HARDWARE;
    h->stale = false;
    // The entries are rebuilt from the present devices, and with the stale mark gone the next
    // sld_get_device reports the full count.
    refresh_entries(h);
    return SLD_OK;
  });
}

SLD_ERROR sld_get_device(const char* hardware_name, std::uint32_t* count, const SLD_DEVICE_ID** devices) {
  return run("sld_get_device", q(hardware_name) + ", " + out(count) + ", " + out(devices), [&]() -> SLD_ERROR {
    if (count == nullptr || devices == nullptr) return SLD_ERR_BAD_ARGUMENT;
    Hardware* h = find_hardware(hardware_name);
    if (h == nullptr) return SLD_ERR_UNKNOWN_HARDWARE;
    // The min keeps a stale count within the array. With 3 devices a stale count of 1 reports 1,
    // and a stale count of 5 still reports 3.
    std::uint32_t n = static_cast<std::uint32_t>(h->entries.size());
    *count = h->stale ? std::min(n, h->stale_count) : n;
    *devices = h->entries.data();
    return SLD_OK;
  });
}

// The entry is itself the text pointer and is returned unchecked. This call bypasses run, so it is
// neither logged nor open to scripted answers.
const char* sld_device_name(SLD_DEVICE_ID device) { return reinterpret_cast<const char*>(device); }

SLD_ERROR sld_hub_open(const char* hardware_name, SLD_DEVICE_ID device, SLD_HUB* hub) {
  // The name is read for the log before the entry is looked up, so a non-zero entry must still
  // point at live text.
  std::string dev = device != 0 ? q(sld_device_name(device)) : "-";
  return run("sld_hub_open", q(hardware_name) + ", " + dev + ", " + out(hub), [&]() -> SLD_ERROR {
    if (hub == nullptr) return SLD_ERR_BAD_ARGUMENT;
    *hub = 0;
    Hardware* h = find_hardware(hardware_name);
    if (h == nullptr) return SLD_ERR_UNKNOWN_HARDWARE;
    // Devices are matched by the address of their name, not by its text, so two devices of the
    // same name on a chain stay distinct.
    for (Device& d : h->devices) {
      if (reinterpret_cast<SLD_DEVICE_ID>(d.name->c_str()) != device) continue;
      if (!d.hub) return SLD_ERR_NO_HUB;
      State& s = state();
      SLD_HUB id = s.next_handle++;
      s.hubs[id] = HubHandle{h, d.hub};
      *hub = id;
      return SLD_OK;
    }
    return SLD_ERR_NO_SUCH_DEVICE;
  });
}

SLD_ERROR sld_hub_get_number_of_nodes(SLD_HUB hub, std::uint8_t* count) {
  return run("sld_hub_get_number_of_nodes", hub_name(hub) + ", " + out(count), [&]() -> SLD_ERROR {
    auto it = state().hubs.find(hub);
    if (it == state().hubs.end()) return SLD_ERR_BAD_HANDLE;
    if (count == nullptr) return SLD_ERR_BAD_ARGUMENT;
    *count = static_cast<std::uint8_t>(it->second.hub->nodes.size());
    return SLD_OK;
  });
}

SLD_ERROR sld_hub_get_node_info(SLD_HUB hub, std::uint8_t index, SLD_NODE_INFO* info) {
  return run("sld_hub_get_node_info", hub_name(hub) + ", " + std::to_string(index) + ", " + out(info),
             [&]() -> SLD_ERROR {
               auto it = state().hubs.find(hub);
               if (it == state().hubs.end()) return SLD_ERR_BAD_HANDLE;
               if (info == nullptr) return SLD_ERR_BAD_ARGUMENT;
               if (index >= it->second.hub->nodes.size()) return SLD_ERR_NO_SUCH_NODE;
               const SLD_SIM_NODE& n = it->second.hub->nodes[index];
               *info = SLD_NODE_INFO{0, n.manufacturer, n.type, n.version, n.instance, 0};
               return SLD_OK;
             });
}

// Only the handle goes away. Nodes opened through it stay open and usable, and need their own
// sld_node_close.
SLD_ERROR sld_hub_close(SLD_HUB hub) {
  return run("sld_hub_close", hub_name(hub), [&]() -> SLD_ERROR {
    return state().hubs.erase(hub) != 0 ? SLD_OK : SLD_ERR_BAD_HANDLE;
  });
}

// Opening does not reserve the node: several handles to one node may exist, and exclusion begins
// with the lock. Once the work runs with a valid pointer, a failure leaves 0 in the output.
SLD_ERROR sld_node_open(SLD_HUB hub, std::uint8_t index, SLD_NODE* node) {
  return run("sld_node_open", hub_name(hub) + ", " + std::to_string(index) + ", " + out(node), [&]() -> SLD_ERROR {
    if (node == nullptr) return SLD_ERR_BAD_ARGUMENT;
    *node = 0;
    State& s = state();
    auto it = s.hubs.find(hub);
    if (it == s.hubs.end()) return SLD_ERR_BAD_HANDLE;
    if (index >= it->second.hub->nodes.size()) return SLD_ERR_NO_SUCH_NODE;
    SLD_NODE id = s.next_handle++;
    NodeHandle h;
    h.hub = hub;
    h.index = index;
    h.owner = it->second.hub;
    s.nodes[id] = std::move(h);
    *node = id;
    return SLD_OK;
  });
}

// The answer is immediate; timeout_ms appears in the log but no waiting takes place.
SLD_ERROR sld_node_lock_manual(SLD_NODE node, std::uint32_t timeout_ms) {
  return run("sld_node_lock_manual", node_name(node) + ", " + std::to_string(timeout_ms), [&]() -> SLD_ERROR {
    State& s = state();
    auto it = s.nodes.find(node);
    if (it == s.nodes.end()) return SLD_ERR_BAD_HANDLE;
    if (it->second.locked) return SLD_ERR_ALREADY_LOCKED;
    // Handles compete when they share both the hub object and the index. If n2 and n3 are both
    // node 0 of one hub and n2 is locked, locking n3 answers SLD_ERR_IN_USE.
    for (auto& other : s.nodes)
      if (other.first != node && other.second.owner == it->second.owner && other.second.index == it->second.index &&
          other.second.locked)
        return SLD_ERR_IN_USE;
    it->second.locked = true;
    return SLD_OK;
  });
}

SLD_ERROR sld_node_unlock(SLD_NODE node) {
  return run("sld_node_unlock", node_name(node), [&]() -> SLD_ERROR {
    auto it = state().nodes.find(node);
    if (it == state().nodes.end()) return SLD_ERR_BAD_HANDLE;
    if (!it->second.locked) return SLD_ERR_NOT_LOCKED;
    it->second.locked = false;
    return SLD_OK;
  });
}

// The lock is part of the handle, so closing a locked node also frees it for other handles.
SLD_ERROR sld_node_close(SLD_NODE node) {
  return run("sld_node_close", node_name(node), [&]() -> SLD_ERROR {
    // Accesses still queued are dropped with the handle.
    return state().nodes.erase(node) != 0 ? SLD_OK : SLD_ERR_BAD_HANDLE;
  });
}

// The model sees nothing until the flush, and a capture pointer must stay valid until then. The
// lock state is not consulted, and flags go only into the log.
SLD_ERROR sld_node_access_ir(SLD_NODE node, std::uint32_t instruction, std::uint32_t* capture, std::uint32_t flags) {
  return run("sld_node_access_ir",
             node_name(node) + ", " + std::to_string(instruction) + ", " + out(capture) + ", " + std::to_string(flags),
             [&]() -> SLD_ERROR {
               auto it = state().nodes.find(node);
               if (it == state().nodes.end()) return SLD_ERR_BAD_HANDLE;
               it->second.queue.push_back(Access{Access::IR, instruction, {}, capture});
               return SLD_OK;
             });
}

// data_in must hold (bits + 31) / 32 words even when the call is going to fail, because the log
// text is built from them before the handle is checked.
SLD_ERROR sld_node_access_dr(SLD_NODE node, std::uint32_t bits, const std::uint32_t* data_in,
                             std::uint32_t* capture, std::uint32_t flags) {
  return run("sld_node_access_dr",
             node_name(node) + ", " + std::to_string(bits) + ", " + words(data_in, bits) + ", " + out(capture) + ", " +
                 std::to_string(flags),
             [&]() -> SLD_ERROR {
               auto it = state().nodes.find(node);
               if (it == state().nodes.end()) return SLD_ERR_BAD_HANDLE;
               Access a{Access::DR, bits, std::vector<bool>(bits, false), capture};
               // Without data_in the scan shifts in zeros. Bit 35 is taken from bit 3 of word 1.
               for (std::uint32_t i = 0; data_in != nullptr && i < bits; ++i) a.in[i] = (data_in[i / 32] >> (i % 32)) & 1u;
               it->second.queue.push_back(std::move(a));
               return SLD_OK;
             });
}

// Queued like a scan, because the idle clocks must reach the model between the same accesses as
// they were requested.
SLD_ERROR sld_node_rti(SLD_NODE node, std::uint32_t clocks) {
  return run("sld_node_rti", node_name(node) + ", " + std::to_string(clocks), [&]() -> SLD_ERROR {
    auto it = state().nodes.find(node);
    if (it == state().nodes.end()) return SLD_ERR_BAD_HANDLE;
    it->second.queue.push_back(Access{Access::RTI, clocks, {}, nullptr});
    return SLD_OK;
  });
}

SLD_ERROR sld_node_delay(SLD_NODE node, std::uint32_t microseconds) {
  return run("sld_node_delay", node_name(node) + ", " + std::to_string(microseconds), [&]() -> SLD_ERROR {
    auto it = state().nodes.find(node);
    if (it == state().nodes.end()) return SLD_ERR_BAD_HANDLE;
    it->second.queue.push_back(Access{Access::DELAY, microseconds, {}, nullptr});
    return SLD_OK;
  });
}

// Carries out the queue in the order of the calls. A handle with an empty queue succeeds without
// touching the model.
SLD_ERROR sld_node_flush(SLD_NODE node) {
  return run("sld_node_flush", node_name(node), [&]() -> SLD_ERROR {
    auto it = state().nodes.find(node);
    if (it == state().nodes.end()) return SLD_ERR_BAD_HANDLE;
    NodeHandle& h = it->second;
    // The model is looked up by index at the flush, so a hub's node list must not shrink while a
    // node handle is open. A node without a model reads as zeros.
    SLD_NODE_MODEL* model = h.owner->nodes[h.index].model.get();
    while (!h.queue.empty()) {
      // The access leaves the queue before it runs, so queued_read_within no longer counts it, and
      // anything a model queues on this handle meanwhile is run by the same flush.
      Access a = std::move(h.queue.front());
      h.queue.pop_front();
      switch (a.kind) {
        case Access::IR: {
          std::uint32_t captured = model != nullptr ? model->access_ir(a.value) : 0;
          if (a.capture != nullptr) *a.capture = captured;
          break;
        }
        case Access::DR: {
          // What the model drives on TDO goes straight into the capture words.
          if (a.capture != nullptr)
            for (std::uint32_t w = 0; w < (a.value + 31) / 32; ++w) a.capture[w] = 0;
          if (model != nullptr) {
            model->capture_dr();
            for (std::uint32_t i = 0; i < a.value; ++i) {
              // TDO is sampled before the shift, because shifting replaces the bit being driven;
              // the other order would lose the first captured bit.
              if (model->tdo() && a.capture != nullptr) a.capture[i / 32] |= 1u << (i % 32);
              model->shift_dr(a.in[i]);
            }
            model->update_dr();
          }
          break;
        }
        case Access::RTI:
          if (model != nullptr) model->run_test_idle(a.value);
          break;
        case Access::DELAY:
          gen_pass_external_time_us(a.value);
          break;
      }
    }
    return SLD_OK;
  });
}

namespace sld_sim {

// Handles, device entries and names obtained earlier become invalid. Numbering restarts at 1, so
// an old handle value may later name a new hub or node and must not be kept.
void reset() {
  State& s = state();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  s.hardware.clear();
  s.hubs.clear();
  s.nodes.clear();
  s.next_handle = 1;
  s.logging = false;
  s.log_limit = 0;
  s.log.clear();
  s.log.shrink_to_fit();
  s.results.clear();
  s.conditional_results.clear();
}

void add_hardware(std::uint32_t hardware_id, const std::string& name) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  auto h = std::make_unique<Hardware>();
  h->id = hardware_id;
  h->name = name;
  s.hardware.push_back(std::move(h));
}

std::uint32_t add_device(const std::string& hardware_name, const std::string& device_name,
                         std::shared_ptr<SLD_SIM_HUB> hub) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  Hardware* h = find_hardware(hardware_name.c_str());
  // An unknown cable gives all ones, which is not a chain position.
  if (h == nullptr) return 0xFFFFFFFFu;
  h->devices.push_back(Device{std::make_unique<std::string>(device_name), std::move(hub)});
  // The new device is listed without a refresh, but a cable marked stale stays capped at its stale
  // count.
  refresh_entries(h);
  return static_cast<std::uint32_t>(h->devices.size() - 1);
}

// Null means an unknown cable, a position past the chain's end or a device without a hub; the
// caller cannot tell which.
std::shared_ptr<SLD_SIM_HUB> hub_of(const std::string& hardware_name, std::uint32_t position) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  Hardware* h = find_hardware(hardware_name.c_str());
  if (h == nullptr || position >= h->devices.size()) return nullptr;
  return h->devices[position].hub;
}

void set_stale_until_refresh(const std::string& hardware_name, std::uint32_t stale_count) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  Hardware* h = find_hardware(hardware_name.c_str());
  if (h == nullptr) return;
  h->stale = true;
  h->stale_count = stale_count;
}

void set_logging(bool on, std::size_t max_lines) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  s.logging = on;
  if (!on) return;  // what was logged stays readable
  s.log_limit = max_lines;
  // A lower limit applies at once to lines already held: 100 lines under a new limit of 40 lose
  // the oldest 60.
  if (s.log.size() > s.log_limit)
    s.log.erase(s.log.begin(), s.log.begin() + static_cast<std::ptrdiff_t>(s.log.size() - s.log_limit));
}

bool logging() {
  std::lock_guard<std::recursive_mutex> g(state().lock);
  return state().logging;
}

// This is the live list, not a copy: later logged calls, clear_log and reset change it while the
// caller holds the reference.
const std::vector<std::string>& log() { return state().log; }

void clear_log() {
  std::lock_guard<std::recursive_mutex> g(state().lock);
  state().log.clear();
}

// Answers accumulate: scripting 2 and then 3 makes the next two calls return them in that order.
// The name must match the one passed to run exactly, or the answer is not used.
void script_result(const std::string& function, SLD_ERROR code) {
  std::lock_guard<std::recursive_mutex> g(state().lock);
  state().results[function].push_back(code);
}

// The condition runs with the state's lock held. Among several for one function, the one added
// first is asked first.
void script_result_when(const std::string& function, CALL_CONDITION condition, SLD_ERROR code) {
  std::lock_guard<std::recursive_mutex> g(state().lock);
  state().conditional_results.push_back({function, std::move(condition), code});
}

std::size_t open_handles() {
  std::lock_guard<std::recursive_mutex> g(state().lock);
  return state().hubs.size() + state().nodes.size();
}

// Any overlap counts, even a partial one, while ranges that merely touch do not. A 33-bit scan
// captures two words, so its 8 bytes are checked; an instruction capture is one word.
bool queued_read_within(const void* start, std::size_t bytes) {
  std::lock_guard<std::recursive_mutex> g(state().lock);
  const auto* from = static_cast<const std::uint8_t*>(start);
  const auto* to = from + bytes;
  for (const auto& node : state().nodes)
    for (const Access& a : node.second.queue) {
      if (a.capture == nullptr) continue;
      const std::size_t words = a.kind == Access::DR ? (a.value + 31u) / 32u : 1u;
      const auto* at = reinterpret_cast<const std::uint8_t*>(a.capture);
      if (words != 0 && at < to && at + 4 * words > from) return true;
    }
  return false;
}

}  // namespace sld_sim
