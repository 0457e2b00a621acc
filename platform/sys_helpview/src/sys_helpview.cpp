// sys_helpview stand-in: the help viewer that suite windows load by name.
// It shows nothing; it keeps the topics it was asked for so that callers'
// tests can see them.
#include <cstring>
#include <string>
#include <vector>

namespace {
std::vector<std::string>& topics() {
  static std::vector<std::string>* t = new std::vector<std::string>;
  return *t;
}
}  // namespace

extern "C" {

__attribute__((visibility("default"))) void hlpq_dyn_show_context_impl(const char* topic) {
  topics().push_back(topic != nullptr ? topic : "");
}

// Number of topics shown so far, and the text of one of them (null when
// out of range).
__attribute__((visibility("default"))) int hlpq_stub_topic_count() { return static_cast<int>(topics().size()); }
__attribute__((visibility("default"))) const char* hlpq_stub_topic(int index) {
  if (index < 0 || index >= static_cast<int>(topics().size())) return nullptr;
  return topics()[static_cast<std::size_t>(index)].c_str();
}
}
