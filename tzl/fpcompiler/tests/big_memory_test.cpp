// Large-page memory: the record arena of the parse tree and the allocator of
// the item list.  The sanitizer build reports memory given back the wrong
// way or records never destroyed.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace fpc
