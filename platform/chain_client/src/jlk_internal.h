// Inner state of the JTAG client stand-in: cables, handles, the call log
// and the scripts.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "chain_client.h"
#include "chain_client_fake.h"
#include "chain_client_node.h"

class JLK_NODE_MODEL;

namespace jlk {

// A node DR scan waiting in a chain's queue.  Sessions queue thousands of
// them, so a scan is kept as plain data (its input bits inline up to 128)
// rather than as a closure.
struct NODE_SCAN {
  JLK_NODE_MODEL* model = nullptr;
  std::uint32_t overlay = 0;
  const char* function = "";  // a string literal: the scripted captures' key
  std::uint32_t length = 0;
  std::uint8_t small[16] = {};
  std::vector<std::uint8_t> large;  // the bits of scans longer than 128
  std::uint32_t read_offset = 0;
  std::uint32_t read_length = 0;
  std::uint8_t* read_bits = nullptr;
  const std::uint8_t* in_bits() const { return length <= 128 ? small : large.data(); }
};

// A caller's read buffer that a queued operation writes when it is carried out.
struct READ_AREA {
  const std::uint8_t* at;
  std::size_t bytes;
};

// One queued operation: `op`, or the node scan when `op` is empty.
struct QUEUED {
  std::function<JLK_ERROR()> op;
  NODE_SCAN scan;
  std::vector<READ_AREA> reads;  // of `op`
};

}  // namespace jlk

struct JLK_CHAIN {
  int id;
  jlk_fake::CABLE info;
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> byte_parameters;
  std::vector<jlk_fake::NODE> nodes;
  std::vector<bool> defined;  // per device: defined without ID code
  std::uint32_t lock_count = 0;
  JLK_TARGET* target = nullptr;
  bool target_read = false;  // the device list is what the attached chain answered
  JLK_AS_TARGET* as_target = nullptr;  // active-serial port
  int tap_state = -1;  // JTAG_TAP_STATE of the chain, -1 unknown
  std::vector<std::uint8_t> download;
  std::uint32_t pins = 0;
  // Queued operations (only when the cable is set to defer them), carried
  // out at jlk_flush, at unlock or close, or when `queue_limit` is reached.
  bool deferred = false;
  std::size_t queue_limit = 0;
  std::vector<jlk::QUEUED> queue;  // from `queue_head` on; kept allocated between drains
  std::size_t queue_head = 0;
  JLK_ERROR pending_error = JLK_OK;  // first error of a drained queue
  // The bits of the scan being clocked and what came back, kept allocated
  // between scans (a polling run makes millions of short ones).
  std::vector<bool> scan_stream;
  std::vector<bool> scan_captured;
  // Node models by node index and the injected node scan fault.
  std::map<std::uint32_t, JLK_NODE_MODEL*> node_models;
  std::uint32_t node_scans = 0;
  std::uint64_t node_scan_bits = 0;
  std::vector<std::uint8_t> node_capture;  // reused by every node scan
  std::uint32_t node_fail_at = 0;
  JLK_ERROR node_fail_code = JLK_OK;
};

struct JLK_OPEN {
  enum Kind { DEVICE, CHAIN, NODE };
  int id;
  JLK_CHAIN* chain;
  Kind kind;
  std::uint32_t position;  // device position; for a node its device
  std::uint32_t node_index = 0;
  JLK_CHAIN_TYPE chain_type = JLK_CHAIN_JTAG;
  std::string owner;
  std::vector<JLK_CLAIM> claims;
  bool locked = false;
  JLK_PROGRESS_FN progress = nullptr;
  void* progress_context = nullptr;
  std::uint32_t overlay = 0;
  std::uint32_t checkpoint = 0;
  bool watching = false;
  // The background watch of a node: its scan and the expected capture.
  std::uint32_t watch_overlay = 0;
  std::vector<bool> watch_in;
  std::uint32_t watch_read_offset = 0;
  std::vector<bool> watch_value;
  std::vector<bool> watch_mask;
  bool watch_triggered = false;
};

namespace jlk {

// Text of one call for the log.
// One call of the client interface as the log shows it.  Whether a call is
// logged is decided when it starts: with logging off its arguments are not
// formatted at all (polling loops make millions of calls).
class Call {
 public:
  explicit Call(const char* name);
  Call& num(std::uint64_t v);
  Call& snum(std::int64_t v);
  Call& hex(std::uint32_t v);
  Call& text(const char* s);
  Call& handle(const JLK_OPEN* h);
  Call& chain(const JLK_CHAIN* c);
  Call& bits(const std::uint8_t* p, std::uint32_t n_bits);
  Call& out(const void* p);
  Call& raw(const std::string& s);
  const char* name() const { return m_name; }
  bool logged() const { return m_logged; }
  std::string line(JLK_ERROR code) const;

 private:
  const char* m_name;  // a string literal
  bool m_logged;
  std::vector<std::string> m_args;
};

struct Server {
  std::recursive_mutex lock;
  std::vector<JLK_CHAIN*> chains;  // owned
  std::set<JLK_OPEN*> handles;     // owned
  int next_handle = 1;
  std::vector<std::string> log;
  bool logging = true;
  std::map<std::string, std::deque<JLK_ERROR>> results;
  struct CONDITIONAL_RESULT {
    std::string function;
    jlk_fake::CALL_CONDITION condition;
    JLK_ERROR code;
  };
  std::vector<CONDITIONAL_RESULT> conditional_results;
  std::map<std::string, std::deque<std::vector<std::uint8_t>>> captures;
  bool has_error_info = true;
  std::string error_info = "JTAG Chain Debugger";
  jlk_fake::PARAMETER_READER parameter_reader;
  std::vector<jlk::QUEUED> spare_queue;  // empty; storage for the next chain's queue
};

Server& server();

// The scripted result of the call's function, when one is waiting (taken
// from its script); false when the work is to be done.
bool take_result(const Call& call, JLK_ERROR* code);
// Adds the call to the log when logging is on.
void log_call(const Call& call, JLK_ERROR code);

// Runs one call: a scripted result replaces the work; the call is logged.
// The work is called directly (a polling loop makes millions of calls, and
// a closure held in a std::function would be allocated for each).
template <typename WORK>
JLK_ERROR run(const Call& call, WORK&& work) {
  std::lock_guard<std::recursive_mutex> g(server().lock);
  JLK_ERROR code;
  if (!take_result(call, &code)) code = work();
  log_call(call, code);
  return code;
}

bool valid_chain(const JLK_CHAIN* c);
bool valid_handle(const JLK_OPEN* h);

// Copies the next scripted capture of `function` into `buffer` (n_bits
// bits); false when none is scripted.
bool take_capture(const std::string& function, std::uint8_t* buffer, std::uint32_t n_bits);

// Queues `op` (the chain defers its operations).
JLK_ERROR enqueue(JLK_CHAIN* chain, std::function<JLK_ERROR()> op, std::vector<READ_AREA> reads = {});
// Carries out the queue; the first error is kept for the next flush.
void drain(JLK_CHAIN* chain);
// Runs `op` now, or queues it when the chain defers its operations.
// `reads`: the caller's buffers the operation writes.
template <typename OP>
JLK_ERROR enqueue_or_run(JLK_CHAIN* chain, OP&& op, std::vector<READ_AREA> reads = {}) {
  if (!chain->deferred) {
    drain(chain);
    return op();
  }
  return enqueue(chain, std::function<JLK_ERROR()>(std::forward<OP>(op)), std::move(reads));
}
// Runs the node scan now, or queues it when the chain defers its operations.
JLK_ERROR enqueue_or_run(JLK_CHAIN* chain, NODE_SCAN&& scan);
JLK_ERROR run_node_scan(JLK_CHAIN* chain, const NODE_SCAN& scan);
// Carries out the queue and returns the first error since the last flush,
// then the target's.
JLK_ERROR flush_chain(JLK_CHAIN* chain);

// Node handles: DR scans served by the node's model.  `may_defer` false
// carries the scan out at once.
JLK_ERROR node_scan(JLK_OPEN* h, const char* function, std::uint32_t length, std::uint32_t write_offset,
                    std::uint32_t write_length, const std::uint8_t* write_bits, std::uint32_t read_offset,
                    std::uint32_t read_length, std::uint8_t* read_bits, bool may_defer);
JLK_NODE_MODEL* node_model(const JLK_OPEN* h);

// Reads the ID codes and instruction lengths of the attached chain into the
// chain's device list (names and lengths from its description where the
// ID codes agree); false, the list unchanged, without a target or when the
// chain gives no readable answer.
bool read_attached_chain(JLK_CHAIN* chain);

inline bool get_bit(const std::uint8_t* p, std::uint32_t i) { return (p[i >> 3] >> (i & 7)) & 1u; }
inline void set_bit(std::uint8_t* p, std::uint32_t i, bool v) {
  if (v)
    p[i >> 3] = static_cast<std::uint8_t>(p[i >> 3] | (1u << (i & 7)));
  else
    p[i >> 3] = static_cast<std::uint8_t>(p[i >> 3] & ~(1u << (i & 7)));
}
inline std::uint32_t bytes_for(std::uint32_t n_bits) { return (n_bits + 7u) / 8u; }

}  // namespace jlk
