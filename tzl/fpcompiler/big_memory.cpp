// Large, large-page aligned memory.
#include "big_memory.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// Under the address sanitizer the small blocks keep it informed: the memory
// of a unit is out of bounds until handed out, a block only for the bytes
// asked, and a block given back is out of bounds until taken again.
#if defined(__SANITIZE_ADDRESS__)
#define FPC_SMALL_BLOCKS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FPC_SMALL_BLOCKS_CHECKED 1
#endif
#endif
#if defined(FPC_SMALL_BLOCKS_CHECKED)
#include <sanitizer/asan_interface.h>
#define FPC_CLOSE(memory, bytes) ASAN_POISON_MEMORY_REGION(memory, bytes)
#define FPC_OPEN(memory, bytes) ASAN_UNPOISON_MEMORY_REGION(memory, bytes)
#else
#define FPC_CLOSE(memory, bytes) ((void)(memory), (void)(bytes))
#define FPC_OPEN(memory, bytes) ((void)(memory), (void)(bytes))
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

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargestSmall = 512;

struct FreeBlock {
  FreeBlock* next;
};

struct SmallBlocks {
  char* at = nullptr;   // the unused rest of the current unit
  char* end = nullptr;
  FreeBlock* free[kLargestSmall / kGrain + 1] = {};  // by size in grains
  std::vector<void*> units;
};

// Every thread's blocks stay reachable from here: they are never given back.
std::mutex& registry_mutex() {
  static std::mutex mutex;
  return mutex;
}
std::vector<SmallBlocks*>& registry() {
  static std::vector<SmallBlocks*>* all = new std::vector<SmallBlocks*>;
  return *all;
}

SmallBlocks& small_blocks() {
  thread_local SmallBlocks* blocks = nullptr;
  if (!blocks) {
    std::lock_guard<std::mutex> lock(registry_mutex());
    registry().reserve(registry().size() + 1);
    blocks = new SmallBlocks;
    registry().push_back(blocks);
  }
  return *blocks;
}

}  // namespace

void* nfx_small_take(std::size_t bytes) {
  if (bytes > kLargestSmall) return ::operator new(bytes);
  const std::size_t grains = bytes == 0 ? 1 : (bytes + kGrain - 1) / kGrain;
  const std::size_t size = grains * kGrain;
  SmallBlocks& blocks = small_blocks();
  if (FreeBlock* block = blocks.free[grains]) {
    FPC_OPEN(block, sizeof(FreeBlock));
    blocks.free[grains] = block->next;
    FPC_CLOSE(block, size);
    FPC_OPEN(block, bytes);
    return block;
  }
  if (static_cast<std::size_t>(blocks.end - blocks.at) < size) {
    // The rest of the unit (less than the largest block) stays unused.
    blocks.units.reserve(blocks.units.size() + 1);
    blocks.at = static_cast<char*>(nfx_big_alloc(kBigUnit));
    blocks.end = blocks.at + kBigUnit;
    blocks.units.push_back(blocks.at);
    FPC_CLOSE(blocks.at, kBigUnit);
  }
  void* block = blocks.at;
  blocks.at += size;
  FPC_OPEN(block, bytes);
  return block;
}

void nfx_small_give(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (bytes > kLargestSmall) {
    ::operator delete(block);
    return;
  }
  const std::size_t grains = bytes == 0 ? 1 : (bytes + kGrain - 1) / kGrain;
  SmallBlocks& blocks = small_blocks();
  FreeBlock* freed = static_cast<FreeBlock*>(block);
  FPC_OPEN(freed, sizeof(FreeBlock));
  freed->next = blocks.free[grains];
  FPC_CLOSE(freed, grains * kGrain);
  blocks.free[grains] = freed;
}

}  // namespace fpc
