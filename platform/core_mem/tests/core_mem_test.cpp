#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core_mem.h"

namespace {

struct Tracked {
  explicit Tracked(int* alive, std::string text) : alive(alive), text(std::move(text)) { ++*alive; }
  ~Tracked() { --*alive; }
  int* alive;
  std::string text;
};

TEST(CoreMem, BlocksAreChargedToTheirModuleAndReleased) {
  MEM_INITIALIZER pool("MEMT");
  const std::size_t before_all = mem_live_blocks();
  void* a = mem_alloc(10, "MEMT", __FILE__);
  void* b = mem_calloc(33, "MEMT");
  void* c = mem_alloc(1, "OTHER_MEMT");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % alignof(std::max_align_t), 0u);
  for (int i = 0; i < 33; ++i) EXPECT_EQ(static_cast<unsigned char*>(b)[i], 0);
  EXPECT_EQ(mem_live_blocks("MEMT"), 2u);
  EXPECT_EQ(mem_live_blocks("OTHER_MEMT"), 1u);
  EXPECT_EQ(mem_live_blocks(), before_all + 3);
  mem_free(a);
  mem_free(b);
  mem_free(c);
  mem_free(nullptr);
  EXPECT_EQ(mem_live_blocks("MEMT"), 0u);
  EXPECT_EQ(mem_live_blocks(), before_all);
}

TEST(CoreMem, NewAndDeleteRunConstructorAndDestructor) {
  int alive = 0;
  Tracked* t = mem_new<Tracked>("MEMT2", __FILE__, &alive, "payload that is longer than SSO");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(alive, 1);
  EXPECT_EQ(mem_live_blocks("MEMT2"), 1u);
  mem_delete(t);
  mem_delete<Tracked>(nullptr);
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(mem_live_blocks("MEMT2"), 0u);
}

}  // namespace
