// Memory for the compiler's few large arrays (node records, parse tree,
// output text).  A large datapath needs tens of megabytes of them, and
// touching fresh memory costs one page fault every 4 KB; these arrays are
// taken in whole units of 2 MB, aligned on that size and offered to the
// kernel for its large pages, so that they fault in a few steps instead.
// Where the kernel has no large pages the memory behaves as any other.
#pragma once

#include <cstddef>

namespace fpc {

// Size and alignment of the units.
constexpr std::size_t kBigUnit = std::size_t(1) << 21;

// At least `bytes` bytes (rounded up to whole units) aligned on a unit;
// throws std::bad_alloc when the memory is not there.
void* nfx_big_alloc(std::size_t bytes);

// Gives back memory of nfx_big_alloc; null is ignored.
void nfx_big_free(void* memory);

}  // namespace fpc
