/*
 * Hands out heap blocks with a hidden header in front and counts the live ones per module tag and
 * in total. mem_alloc records the tag in the header, and mem_free steps back to it to lower the
 * right count, so only blocks from these functions may be freed here. One lock guards the counts;
 * malloc and free run outside it.
 */
#include "core_mem.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

// Header in front of every block: the module it is charged to.  Kept at
// max_align_t size so the payload stays suitably aligned.
struct alignas(std::max_align_t) BlockHeader {
  const char* module;
  std::size_t size;
};

struct Registry {
  std::mutex lock;
  std::map<std::string, std::size_t> live;
  std::size_t total = 0;
};

Registry& registry() {
  static Registry* r = new Registry;  // lives to process exit on purpose
  return *r;
}

// Blocks without a module are counted under the empty tag. Asking mem_live_blocks for null gives
// the total instead.
const char* tag_of(const char* module) { return module != nullptr ? module : ""; }

}  // namespace

void* mem_alloc(std::size_t size, const char* module, const char* site) {
  (void)site;
  void* raw = std::malloc(sizeof(BlockHeader) + size);
  if (raw == nullptr) return nullptr;
  auto* header = static_cast<BlockHeader*>(raw);
  Registry& r = registry();
  {
    std::lock_guard<std::mutex> g(r.lock);
    // An existing count is kept; a new tag starts at 0.
    auto it = r.live.emplace(tag_of(module), 0).first;
    ++it->second;
    ++r.total;
    // Points at the registry's own key, so the caller's string need not outlive the block. Entries
    // must therefore never be erased.
    header->module = it->first.c_str();  // map nodes are stable
  }
  header->size = size;
  return header + 1;
}

void* mem_calloc(std::size_t size, const char* module, const char* site) {
  void* p = mem_alloc(size, module, site);
  if (p != nullptr) std::memset(p, 0, size);
  return p;
}

void mem_free(void* block) {
  if (block == nullptr) return;
  BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
  Registry& r = registry();
  {
    std::lock_guard<std::mutex> g(r.lock);
    auto it = r.live.find(header->module);
    if (it != r.live.end() && it->second > 0) --it->second;
    if (r.total > 0) --r.total;
  }
  std::free(header);
}

std::size_t mem_live_blocks(const char* module) {
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.lock);
  if (module == nullptr) return r.total;
  auto it = r.live.find(module);
  return it == r.live.end() ? 0 : it->second;
}

MEM_INITIALIZER::MEM_INITIALIZER(const char* module) : m_module(module) {
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.lock);
  // Makes the tag known with a count of 0, without disturbing one already in use.
  r.live.emplace(tag_of(module), 0);
}

MEM_INITIALIZER::~MEM_INITIALIZER() = default;
