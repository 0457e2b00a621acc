// Posting, prompts, the suppression index, registration, internal errors,
// debug output and the test capture.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "core_msg.h"

struct msg_capture_access {
  static std::vector<MSG_CAPTURE::ENTRY>& posted(MSG_CAPTURE* c) { return c->m_posted; }
  static std::vector<MSG_CAPTURE::ENTRY>& prompted(MSG_CAPTURE* c) { return c->m_prompted; }
  static std::vector<MSG_CAPTURE::DEBUG_LINE>& debug(MSG_CAPTURE* c) { return c->m_debug; }
  static int take_answer(MSG_CAPTURE* c, int fallback) {
    if (c->m_answers.empty()) return fallback;
    int a = c->m_answers.front();
    c->m_answers.erase(c->m_answers.begin());
    return a;
  }
  static MSG_CAPTURE*& previous(MSG_CAPTURE* c) { return c->m_previous; }
};

namespace {

std::recursive_mutex g_lock;
MSG_CAPTURE* g_capture = nullptr;

std::map<std::uint32_t, std::vector<std::uint32_t>>& registered() {
  static auto* m = new std::map<std::uint32_t, std::vector<std::uint32_t>>;
  return *m;
}

std::map<std::string, int>& debug_levels() {
  static auto* m = new std::map<std::string, int>;
  return *m;
}

const char* kind_name(MSG_KIND kind) {
  switch (kind) {
    case MSG_KIND_ERROR: return "Error";
    case MSG_KIND_INFO: return "Info";
    case MSG_KIND_WARNING: return "Warning";
    case MSG_KIND_PROMPT: return "Prompt";
    case MSG_KIND_YES_NO: return "Question";
    case MSG_KIND_YES_NO_CANCEL: return "Question";
  }
  return "Message";
}

MSG_CAPTURE::ENTRY entry_of(const MSG_BASE& msg) {
  return MSG_CAPTURE::ENTRY{msg.get_kind(), msg.get_id(), msg.get_text(), msg.get_help_id()};
}

int show_prompt(const MSG_BASE& msg, int fallback) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  if (g_capture != nullptr) {
    msg_capture_access::prompted(g_capture).push_back(entry_of(msg));
    return msg_capture_access::take_answer(g_capture, fallback);
  }
  // No user interface in this process: show it on standard error and take
  // the default answer.
  std::fprintf(stderr, "%s (%u): %s\n", kind_name(msg.get_kind()), msg.get_id(), msg.get_text().c_str());
  return fallback;
}

}  // namespace

void MSG_POST::post(const MSG_BASE* msg) {
  if (msg == nullptr || msg->is_null()) return;
  std::lock_guard<std::recursive_mutex> g(g_lock);
  if (g_capture != nullptr) {
    msg_capture_access::posted(g_capture).push_back(entry_of(*msg));
    return;
  }
  std::fprintf(stderr, "%s (%u): %s\n", kind_name(msg->get_kind()), msg->get_id(), msg->get_text().c_str());
}

int MSG_O::prompt(MSG_REPORT*) { return show_prompt(*this, MSG_ANSWER_OK); }
int MSG_YN::prompt(MSG_REPORT*) { return show_prompt(*this, MSG_ANSWER_YES); }
int MSG_YNC::prompt(MSG_REPORT*) { return show_prompt(*this, MSG_ANSWER_YES); }

MSG_INDEX* MSG_INDEX::get_default_index() {
  static MSG_INDEX* index = new MSG_INDEX;
  return index;
}

bool MSG_INDEX::is_suppressed(std::uint32_t id) const {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  return std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end();
}

void MSG_INDEX::suppress(std::uint32_t id) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  if (std::find(m_ids.begin(), m_ids.end(), id) == m_ids.end()) m_ids.push_back(id);
}

void MSG_INDEX::unsuppress(std::uint32_t id) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  m_ids.erase(std::remove(m_ids.begin(), m_ids.end(), id), m_ids.end());
}

void MSG_INDEX::clear() {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  m_ids.clear();
}

MSG_ID_REGISTRAR::MSG_ID_REGISTRAR(const MSG_ID_TYPE* table, std::size_t count) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  for (std::size_t i = 0; table != nullptr && i < count; ++i) {
    m_entries.push_back(table[i]);
    registered()[table[i].id].push_back(table[i].type);
  }
}

MSG_ID_REGISTRAR::~MSG_ID_REGISTRAR() {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  for (const MSG_ID_TYPE& e : m_entries) {
    auto it = registered().find(e.id);
    if (it == registered().end()) continue;
    auto& types = it->second;
    auto t = std::find(types.begin(), types.end(), e.type);
    if (t != types.end()) types.erase(t);
    if (types.empty()) registered().erase(it);
  }
}

int msg_get_registered_type(std::uint32_t id) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  auto it = registered().find(id);
  if (it == registered().end() || it->second.empty()) return -1;
  return static_cast<int>(it->second.back());
}

MSG_INTERNAL_ERROR_EXCEPTION::MSG_INTERNAL_ERROR_EXCEPTION(std::string c, std::string m, std::string s,
                                                           int l)
    : std::runtime_error("internal error: " + c + " (" + m + ", " + s + ")"),
      condition(std::move(c)),
      module(std::move(m)),
      source(std::move(s)),
      line(l) {}

void MSG_INTERNAL_ERROR::report(const char* condition, const char* module, const char* source, int line) {
  std::string c = condition != nullptr ? condition : "";
  std::string m = module != nullptr ? module : "";
  std::string s = source != nullptr ? source : "";
  bool capturing;
  {
    std::lock_guard<std::recursive_mutex> g(g_lock);
    capturing = g_capture != nullptr;
  }
  if (capturing) throw MSG_INTERNAL_ERROR_EXCEPTION(c, m, s, line);
  std::fprintf(stderr, "Internal Error: Sub-system: %s, File: %s, Line: %d\n%s\n", m.c_str(), s.c_str(), line,
               c.c_str());
  std::fflush(stderr);
  std::abort();
}

void msg_set_debug_level(const char* module, int level) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  debug_levels()[module != nullptr ? module : ""] = level;
}

int msg_get_debug_level(const char* module) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  auto it = debug_levels().find(module != nullptr ? module : "");
  return it == debug_levels().end() ? 0 : it->second;
}

void msg_local_debug(const char* module, int level, const char* format, ...) {
  va_list values;
  va_start(values, format);
  msg_local_vdebug(module, level, format, values);
  va_end(values);
}

void msg_local_vdebug(const char* module, int level, const char* format, va_list values) {
  if (format == nullptr) return;
  std::lock_guard<std::recursive_mutex> g(g_lock);
  bool wanted = msg_get_debug_level(module) >= level;
  if (g_capture == nullptr && !wanted) return;
  va_list copy;
  va_copy(copy, values);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) {
    va_copy(copy, values);
    std::vsnprintf(&text[0], text.size() + 1, format, copy);
    va_end(copy);
  }
  if (g_capture != nullptr) {
    msg_capture_access::debug(g_capture).push_back({module != nullptr ? module : "", level, text});
    return;
  }
  std::fprintf(stderr, "[%s:%d] %s%s", module != nullptr ? module : "", level, text.c_str(),
               (!text.empty() && text.back() == '\n') ? "" : "\n");
}

MSG_CAPTURE::MSG_CAPTURE() {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  m_previous = g_capture;
  g_capture = this;
}

MSG_CAPTURE::~MSG_CAPTURE() {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  if (g_capture == this) {
    g_capture = m_previous;
    return;
  }
  // Not the newest: unlink it from the chain.
  for (MSG_CAPTURE* c = g_capture; c != nullptr; c = msg_capture_access::previous(c)) {
    if (msg_capture_access::previous(c) == this) {
      msg_capture_access::previous(c) = m_previous;
      break;
    }
  }
}

std::vector<std::string> MSG_CAPTURE::posted_texts() const {
  std::vector<std::string> out;
  for (const ENTRY& e : m_posted) out.push_back(e.text);
  return out;
}

void MSG_CAPTURE::clear() {
  m_posted.clear();
  m_prompted.clear();
  m_debug.clear();
}
