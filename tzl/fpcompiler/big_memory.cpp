// Large, large-page aligned memory.
#include "big_memory.h"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace fpc {

void* nfx_big_alloc(std::size_t bytes) {
  const std::size_t units = bytes == 0 ? 1 : (bytes + kBigUnit - 1) / kBigUnit;
  if (units > static_cast<std::size_t>(-1) / kBigUnit) throw std::bad_alloc();
  const std::size_t size = units * kBigUnit;
  void* memory = std::aligned_alloc(kBigUnit, size);
  if (!memory) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Only advice: a kernel without large pages (or with them switched off)
  // refuses it, and the memory is then used in small pages.
  madvise(memory, size, MADV_HUGEPAGE);
#endif
  return memory;
}

void nfx_big_free(void* memory) { std::free(memory); }

}  // namespace fpc
