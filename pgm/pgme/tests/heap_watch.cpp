#include "heap_watch.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "chain_client_fake.h"
#include "sld_sim.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEAP_WATCH_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define HEAP_WATCH_SANITIZED 1
#endif

namespace {

std::atomic<bool> g_armed{false};
std::atomic<std::size_t> g_caught{0};

#ifndef HEAP_WATCH_SANITIZED
thread_local bool t_inside = false;

void check(void* p) {
  if (p == nullptr || !g_armed.load(std::memory_order_relaxed) || t_inside) return;
  t_inside = true;
  const std::size_t n = malloc_usable_size(p);
  if (jlk_fake::queued_read_within(p, n) || sld_sim::queued_read_within(p, n)) ++g_caught;
  t_inside = false;
}
#endif

}  // namespace

namespace heap_watch {

void arm(bool on) { g_armed = on; }
std::size_t caught() { return g_caught; }
void clear() { g_caught = 0; }

}  // namespace heap_watch

#ifndef HEAP_WATCH_SANITIZED
void* operator new(std::size_t n) {
  void* p = std::malloc(n != 0 ? n : 1);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n != 0 ? n : 1); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n != 0 ? n : 1); }
void operator delete(void* p) noexcept {
  check(p);
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }
#endif
