// core_mem: module-tagged memory blocks.
//
// Every block is charged to a module tag ("PGME", "CPFQ", ...), so that a
// module's live blocks can be counted.  Blocks come from the C++ heap.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

// Allocates `size` bytes charged to `module`; `site` names the caller (a
// source file) for diagnostics.  Returns null when memory cannot be had.
void* mem_alloc(std::size_t size, const char* module, const char* site = nullptr);
// Same, zero-filled.
void* mem_calloc(std::size_t size, const char* module, const char* site = nullptr);
// Frees a block of mem_alloc / mem_calloc; null is allowed.
void mem_free(void* block);

// Number of live blocks charged to `module` (all modules when null).
std::size_t mem_live_blocks(const char* module = nullptr);

// Registers a module pool under its tag for the lifetime of the object.
class MEM_INITIALIZER {
 public:
  explicit MEM_INITIALIZER(const char* module);
  ~MEM_INITIALIZER();
  MEM_INITIALIZER(const MEM_INITIALIZER&) = delete;
  MEM_INITIALIZER& operator=(const MEM_INITIALIZER&) = delete;
  const char* module() const { return m_module; }

 private:
  const char* m_module;
};

// Constructs a T in a block of `module`; null when memory cannot be had.
template <typename T, typename... A>
T* mem_new(const char* module, const char* site, A&&... args) {
  void* p = mem_alloc(sizeof(T), module, site);
  if (p == nullptr) return nullptr;
  return new (p) T(std::forward<A>(args)...);
}

// Destroys and frees an object made by mem_new; null is allowed.
template <typename T>
void mem_delete(T* object) {
  if (object == nullptr) return;
  object->~T();
  mem_free(object);
}
