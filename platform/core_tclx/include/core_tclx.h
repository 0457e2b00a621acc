// core_tclx: helpers of the suite's Tcl layer: string-keyed maps with exact
// lookup, used for name tables of Tcl commands.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

// A map from texts to values; keys compare exactly (case counts).
template <typename VALUE>
class TCLX_STRING_MAP {
 public:
  // Adds or replaces the value of `key`; a null key is ignored.
  void insert(const char* key, const VALUE& value) {
    if (key != nullptr) m_map[key] = value;
  }
  // The value of `key` into `*value`; false (and `*value` untouched) when
  // the key is null or absent.
  bool lookup(const char* key, VALUE* value) const {
    if (key == nullptr) return false;
    auto it = m_map.find(key);
    if (it == m_map.end()) return false;
    if (value != nullptr) *value = it->second;
    return true;
  }
  bool contains(const char* key) const { return lookup(key, nullptr); }
  void remove(const char* key) {
    if (key != nullptr) m_map.erase(key);
  }
  void clear() { m_map.clear(); }
  std::size_t size() const { return m_map.size(); }
  bool empty() const { return m_map.empty(); }

 private:
  std::unordered_map<std::string, VALUE> m_map;
};

typedef TCLX_STRING_MAP<int> TCLX_STRING_INT_MAP;
