// Cables, handles, log and scripts of the JTAG client stand-in.
#include <cstdio>
#include <cstring>

#include "jlk_internal.h"

namespace jlk {

Server& server() {
  static Server* s = new Server;
  return *s;
}

Call::Call(const char* name) : m_name(name) {
  Server& s = server();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  m_logged = s.logging;
}

Call& Call::num(std::uint64_t v) {
  if (!m_logged) return *this;
  m_args.push_back(std::to_string(v));
  return *this;
}

Call& Call::snum(std::int64_t v) {
  if (!m_logged) return *this;
  m_args.push_back(std::to_string(v));
  return *this;
}

Call& Call::hex(std::uint32_t v) {
  if (!m_logged) return *this;
  char b[16];
  std::snprintf(b, sizeof b, "0x%x", v);
  m_args.push_back(b);
  return *this;
}

Call& Call::text(const char* s) {
  if (!m_logged) return *this;
  m_args.push_back(s == nullptr ? "-" : "\"" + std::string(s) + "\"");
  return *this;
}

Call& Call::handle(const JLK_OPEN* h) {
  if (!m_logged) return *this;
  if (h == nullptr)
    m_args.push_back("-");
  else if (valid_handle(h))
    m_args.push_back("h" + std::to_string(h->id));
  else
    m_args.push_back("h?");
  return *this;
}

Call& Call::chain(const JLK_CHAIN* c) {
  if (!m_logged) return *this;
  if (c == nullptr)
    m_args.push_back("-");
  else if (valid_chain(c))
    m_args.push_back("c" + std::to_string(c->id));
  else
    m_args.push_back("c?");
  return *this;
}

// Longest bit buffer whose bits the log shows.
constexpr std::uint32_t kLoggedBitsLimit = 1u << 20;

Call& Call::bits(const std::uint8_t* p, std::uint32_t n_bits) {
  if (!m_logged) return *this;
  if (p == nullptr) {
    m_args.push_back("-");
    return *this;
  }
  if (n_bits > kLoggedBitsLimit) {
    // Configuration streams run to many megabytes: the log names their size.
    m_args.push_back("<" + std::to_string(n_bits) + " bits>");
    return *this;
  }
  std::string s;
  char b[4];
  for (std::uint32_t i = 0; i < bytes_for(n_bits); ++i) {
    std::uint8_t v = p[i];
    std::uint32_t used = n_bits - i * 8;
    if (used < 8) v = static_cast<std::uint8_t>(v & ((1u << used) - 1u));
    std::snprintf(b, sizeof b, "%02x", v);
    s += b;
  }
  m_args.push_back(s.empty() ? "\"\"" : s);
  return *this;
}

Call& Call::out(const void* p) {
  if (!m_logged) return *this;
  m_args.push_back(p == nullptr ? "-" : "out");
  return *this;
}

Call& Call::raw(const std::string& s) {
  if (!m_logged) return *this;
  m_args.push_back(s);
  return *this;
}

std::string Call::line(JLK_ERROR code) const {
  std::string s = std::string(m_name) + "(";
  for (std::size_t i = 0; i < m_args.size(); ++i) s += (i ? ", " : "") + m_args[i];
  s += ")";
  if (code != JLK_OK) s += " = " + std::to_string(code);
  return s;
}

bool take_result(const Call& call, JLK_ERROR* code) {
  Server& s = server();
  for (auto it = s.conditional_results.begin(); it != s.conditional_results.end(); ++it) {
    if (it->function != call.name() || !it->condition(call.line(JLK_OK))) continue;
    *code = it->code;
    s.conditional_results.erase(it);
    return true;
  }
  if (s.results.empty()) return false;
  auto it = s.results.find(call.name());
  if (it == s.results.end() || it->second.empty()) return false;
  *code = it->second.front();
  it->second.pop_front();
  return true;
}

void log_call(const Call& call, JLK_ERROR code) {
  Server& s = server();
  if (s.logging && call.logged()) s.log.push_back(call.line(code));
}

bool valid_chain(const JLK_CHAIN* c) {
  Server& s = server();
  for (JLK_CHAIN* x : s.chains)
    if (x == c) return true;
  return false;
}

bool valid_handle(const JLK_OPEN* h) {
  Server& s = server();
  return s.handles.count(const_cast<JLK_OPEN*>(h)) != 0;
}

bool take_capture(const std::string& function, std::uint8_t* buffer, std::uint32_t n_bits) {
  Server& s = server();
  auto it = s.captures.find(function);
  if (it == s.captures.end() || it->second.empty()) return false;
  std::vector<std::uint8_t> bytes = std::move(it->second.front());
  it->second.pop_front();
  if (buffer == nullptr) return true;
  for (std::uint32_t i = 0; i < n_bits; ++i)
    set_bit(buffer, i, (i >> 3) < bytes.size() && get_bit(bytes.data(), i));
  return true;
}

JLK_ERROR enqueue(JLK_CHAIN* chain, std::function<JLK_ERROR()> op, std::vector<READ_AREA> reads) {
  chain->queue.emplace_back();
  chain->queue.back().op = std::move(op);
  chain->queue.back().reads = std::move(reads);
  if (chain->queue_limit != 0 && chain->queue.size() - chain->queue_head >= chain->queue_limit) drain(chain);
  return JLK_OK;
}

JLK_ERROR enqueue_or_run(JLK_CHAIN* chain, NODE_SCAN&& scan) {
  if (!chain->deferred) {
    drain(chain);
    return run_node_scan(chain, scan);
  }
  chain->queue.emplace_back();
  chain->queue.back().scan = std::move(scan);
  if (chain->queue_limit != 0 && chain->queue.size() - chain->queue_head >= chain->queue_limit) drain(chain);
  return JLK_OK;
}

void drain(JLK_CHAIN* chain) {
  while (chain->queue_head < chain->queue.size()) {
    QUEUED entry = std::move(chain->queue[chain->queue_head++]);
    JLK_ERROR code = entry.op ? entry.op() : run_node_scan(chain, entry.scan);
    if (code != JLK_OK && chain->pending_error == JLK_OK) chain->pending_error = code;
  }
  chain->queue.clear();
  chain->queue_head = 0;
}

JLK_ERROR flush_chain(JLK_CHAIN* chain) {
  drain(chain);
  JLK_ERROR code = chain->pending_error;
  chain->pending_error = JLK_OK;
  JLK_ERROR target = chain->target != nullptr ? chain->target->take_error() : JLK_OK;
  return code != JLK_OK ? code : target;
}

}  // namespace jlk

namespace jlk_fake {

using jlk::server;

void reset() {
  jlk::Server& s = server();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  for (JLK_OPEN* h : s.handles) delete h;
  s.handles.clear();
  for (JLK_CHAIN* c : s.chains) {
    // The queue's storage outlives the chain: long test runs make a chain
    // per case and would otherwise grow a fresh queue each time.
    if (c->queue.capacity() > s.spare_queue.capacity()) {
      c->queue.clear();
      s.spare_queue.swap(c->queue);
    }
    delete c;
  }
  s.chains.clear();
  s.next_handle = 1;
  s.log.clear();
  s.logging = true;
  s.results.clear();
  s.conditional_results.clear();
  s.captures.clear();
  s.has_error_info = true;
  s.error_info = "JTAG Chain Debugger";
  s.parameter_reader = nullptr;
}

void set_logging(bool on) {
  jlk::Server& s = server();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  s.logging = on;
}

JLK_DEVICE device(std::uint32_t idcode, std::uint32_t ir_length, const char* name) {
  JLK_DEVICE d{};
  d.idcode = idcode;
  d.mask = idcode != 0 ? 0xFFFFFFFFu : 0;
  d.ir_length = ir_length;
  std::snprintf(d.name, sizeof d.name, "%s", name != nullptr ? name : "");
  return d;
}

JLK_CHAIN* add_cable(const CABLE& cable) {
  jlk::Server& s = server();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  JLK_CHAIN* c = new JLK_CHAIN;
  c->queue.swap(s.spare_queue);
  c->id = static_cast<int>(s.chains.size()) + 1;
  c->info = cable;
  c->defined.assign(cable.devices.size(), false);
  s.chains.push_back(c);
  return c;
}

void add_node(JLK_CHAIN* chain, const NODE& node) {
  std::lock_guard<std::recursive_mutex> g(server().lock);
  if (jlk::valid_chain(chain)) chain->nodes.push_back(node);
}

void set_scanned(JLK_CHAIN* chain, bool scanned) {
  std::lock_guard<std::recursive_mutex> g(server().lock);
  if (jlk::valid_chain(chain)) chain->info.scanned = scanned;
}

void set_error_info(const char* text) {
  jlk::Server& s = server();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  s.has_error_info = text != nullptr;
  s.error_info = text != nullptr ? text : "";
}

void attach_target(JLK_CHAIN* chain, JLK_TARGET* target) {
  std::lock_guard<std::recursive_mutex> g(server().lock);
  if (!jlk::valid_chain(chain)) return;
  chain->target = target;
  chain->tap_state = -1;
  chain->target_read = false;
}

void attach_active_serial(JLK_CHAIN* chain, JLK_AS_TARGET* target) {
  std::lock_guard<std::recursive_mutex> g(server().lock);
  if (jlk::valid_chain(chain)) chain->as_target = target;
}

std::uint32_t pins(JLK_CHAIN* chain) {
  std::lock_guard<std::recursive_mutex> g(server().lock);
  return jlk::valid_chain(chain) ? chain->pins : 0;
}

void set_queueing(JLK_CHAIN* chain, bool deferred, std::size_t limit) {
  std::lock_guard<std::recursive_mutex> g(server().lock);
  if (!jlk::valid_chain(chain)) return;
  if (!deferred) jlk::drain(chain);
  chain->deferred = deferred;
  chain->queue_limit = limit;
}

bool queued_read_within(const void* start, std::size_t bytes) {
  jlk::Server& s = server();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  const auto* from = static_cast<const std::uint8_t*>(start);
  const auto* to = from + bytes;
  const auto inside = [&](const std::uint8_t* at, std::size_t n) { return n != 0 && at < to && at + n > from; };
  for (JLK_CHAIN* c : s.chains) {
    for (std::size_t i = c->queue_head; i < c->queue.size(); ++i) {
      const jlk::QUEUED& q = c->queue[i];
      if (!q.op && q.scan.read_bits != nullptr && inside(q.scan.read_bits, jlk::bytes_for(q.scan.read_length)))
        return true;
      for (const jlk::READ_AREA& r : q.reads)
        if (inside(r.at, r.bytes)) return true;
    }
  }
  return false;
}

std::size_t queued(JLK_CHAIN* chain) {
  std::lock_guard<std::recursive_mutex> g(server().lock);
  return jlk::valid_chain(chain) ? chain->queue.size() - chain->queue_head : 0;
}

void script_result(const std::string& function, JLK_ERROR code) {
  std::lock_guard<std::recursive_mutex> g(server().lock);
  server().results[function].push_back(code);
}

void script_result_when(const std::string& function, CALL_CONDITION condition, JLK_ERROR code) {
  std::lock_guard<std::recursive_mutex> g(server().lock);
  server().conditional_results.push_back({function, std::move(condition), code});
}

void script_capture(const std::string& function, std::vector<std::uint8_t> bytes) {
  std::lock_guard<std::recursive_mutex> g(server().lock);
  server().captures[function].push_back(std::move(bytes));
}

void set_parameter_reader(PARAMETER_READER reader) {
  std::lock_guard<std::recursive_mutex> g(server().lock);
  server().parameter_reader = std::move(reader);
}

std::size_t pending_scripts() {
  jlk::Server& s = server();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  std::size_t n = 0;
  for (const auto& r : s.results) n += r.second.size();
  n += s.conditional_results.size();
  for (const auto& c : s.captures) n += c.second.size();
  return n;
}

const std::vector<std::string>& log() { return server().log; }

void clear_log() {
  std::lock_guard<std::recursive_mutex> g(server().lock);
  server().log.clear();
}

std::uint32_t chain_lock_count(JLK_CHAIN* chain) {
  std::lock_guard<std::recursive_mutex> g(server().lock);
  return jlk::valid_chain(chain) ? chain->lock_count : 0;
}

std::size_t open_handle_count() {
  std::lock_guard<std::recursive_mutex> g(server().lock);
  return server().handles.size();
}

bool is_locked(JLK_OPEN* handle) {
  std::lock_guard<std::recursive_mutex> g(server().lock);
  return jlk::valid_handle(handle) && handle->locked;
}

std::vector<std::uint8_t> last_download(JLK_CHAIN* chain) {
  std::lock_guard<std::recursive_mutex> g(server().lock);
  return jlk::valid_chain(chain) ? chain->download : std::vector<std::uint8_t>();
}

std::uint32_t parameter(JLK_CHAIN* chain, const std::string& name) {
  std::lock_guard<std::recursive_mutex> g(server().lock);
  if (!jlk::valid_chain(chain)) return 0;
  auto it = chain->info.parameters.find(name);
  return it == chain->info.parameters.end() ? 0 : it->second;
}

std::vector<std::uint8_t> parameter_bytes(JLK_CHAIN* chain, const std::string& name) {
  std::lock_guard<std::recursive_mutex> g(server().lock);
  if (!jlk::valid_chain(chain)) return {};
  for (auto it = chain->byte_parameters.rbegin(); it != chain->byte_parameters.rend(); ++it)
    if (it->first == name) return it->second;
  return {};
}

}  // namespace jlk_fake
