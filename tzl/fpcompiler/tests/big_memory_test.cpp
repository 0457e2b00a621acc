// Large-page memory: the record arena of the parse tree, the allocator of
// the item list and the small blocks of the graph's arrays.  The sanitizer build reports memory given back the wrong
// way or records never destroyed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "big_memory.h"

namespace fpc {
namespace {

TEST(BigMemory, UnitsAreWholeAndAligned) {
  for (std::size_t bytes : {std::size_t{0}, std::size_t{1}, kBigUnit, kBigUnit + 1}) {
    SCOPED_TRACE(bytes);
    char* memory = static_cast<char*>(nfx_big_alloc(bytes));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % kBigUnit, 0u);
    const std::size_t units = bytes == 0 ? 1 : (bytes + kBigUnit - 1) / kBigUnit;
    memory[units * kBigUnit - 1] = 1;  // the whole last unit is there
    nfx_big_free(memory);
  }
  nfx_big_free(nullptr);
}

// Records spread over several units keep their addresses and contents while
// more are added; a moved arena takes them all and leaves an empty one.
TEST(BigMemory, ArenaRecordsStayInPlace) {
  using Arena = BigArena<std::string>;
  const std::size_t count = 2 * Arena::kPerUnit + 5;
  Arena arena;
  std::vector<const std::string*> places;
  for (std::size_t i = 0; i < count; ++i)
    places.push_back(&arena.emplace_back("a text long enough to live on the heap " + std::to_string(i)));
  ASSERT_EQ(arena.size(), count);
  for (std::size_t i : {std::size_t{0}, Arena::kPerUnit - 1, Arena::kPerUnit, count - 1})
    EXPECT_EQ(*places[i], "a text long enough to live on the heap " + std::to_string(i));

  Arena moved(std::move(arena));
  EXPECT_EQ(arena.size(), 0u);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(moved.size(), count);
  EXPECT_EQ(*places[count - 1], "a text long enough to live on the heap " + std::to_string(count - 1));

  arena = std::move(moved);  // the empty arena takes them back
  EXPECT_EQ(arena.size(), count);
  moved.emplace_back("fresh");
  moved = std::move(arena);  // the record of the target is destroyed
  EXPECT_EQ(moved.size(), count);
  EXPECT_EQ(&moved.emplace_back("next"), places.back() + 1);
}

// A vector that grows through the size where the allocator switches to large
// units and shrinks back keeps its contents and gives every array back the
// way it was taken.
TEST(BigMemory, AllocatorSwitchesWithTheArraySize) {
  std::vector<std::string, BigAllocator<std::string>> texts;
  const std::size_t big = BigAllocator<std::string>::kBigBytes / sizeof(std::string);
  for (std::size_t i = 0; i < big + 10; ++i) texts.push_back(std::to_string(i));
  EXPECT_GE(texts.capacity() * sizeof(std::string), BigAllocator<std::string>::kBigBytes);
  EXPECT_EQ(texts[big + 9], std::to_string(big + 9));
  texts.resize(10);
  texts.shrink_to_fit();
  EXPECT_LT(texts.capacity() * sizeof(std::string), BigAllocator<std::string>::kBigBytes);
  EXPECT_EQ(texts[9], "9");
}

// Blocks of the graph's small arrays: aligned, of the asked size or more, and
// a block given back is handed out again for a size of the same class, never
// for another.  Blocks taken together do not overlap.
TEST(BigMemory, SmallBlocksAreReusedBySize) {
  std::vector<char*> taken;
  for (std::size_t bytes : {std::size_t{1}, std::size_t{16}, std::size_t{17}, std::size_t{72},
                            std::size_t{144}, std::size_t{512}, std::size_t{513}, std::size_t{4096}}) {
    SCOPED_TRACE(bytes);
    char* block = static_cast<char*>(nfx_small_take(bytes));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
    std::fill(block, block + bytes, static_cast<char>(bytes));
    taken.push_back(block);
  }
  const std::size_t sizes[] = {1, 16, 17, 72, 144, 512, 513, 4096};
  for (std::size_t k = 0; k < taken.size(); ++k)
    for (std::size_t j = 0; j < sizes[k]; ++j) ASSERT_EQ(taken[k][j], static_cast<char>(sizes[k]));

  nfx_small_give(taken[3], 72);  // class of 80 bytes
  char* other = static_cast<char*>(nfx_small_take(96));
  EXPECT_NE(other, taken[3]);
  EXPECT_EQ(nfx_small_take(80), taken[3]);
  nfx_small_give(other, 96);
  nfx_small_give(taken[3], 80);
  for (std::size_t k = 0; k < taken.size(); ++k)
    if (k != 3) nfx_small_give(taken[k], sizes[k]);
  nfx_small_give(nullptr, 8);

  // A consumer list that grows block by block past the largest small block
  // and back keeps its entries.
  std::vector<int64_t, SmallAllocator<int64_t>> list;
  for (int64_t i = 0; i < 1000; ++i) list.push_back(i);
  list.resize(3);
  list.shrink_to_fit();
  EXPECT_EQ(list, (std::vector<int64_t, SmallAllocator<int64_t>>{0, 1, 2}));
}

}  // namespace
}  // namespace fpc
