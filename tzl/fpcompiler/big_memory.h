// Memory for the compiler's few large arrays (node records, parse tree,
// output text).  A large datapath needs tens of megabytes of them, and
// touching fresh memory costs one page fault every 4 KB; these arrays are
// taken in whole units of 2 MB, aligned on that size and offered to the
// kernel for its large pages, so that they fault in a few steps instead.
// Where the kernel has no large pages the memory behaves as any other.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace fpc {

// Size and alignment of the units.
constexpr std::size_t kBigUnit = std::size_t(1) << 21;

// At least `bytes` bytes (rounded up to whole units) aligned on a unit;
// throws std::bad_alloc when the memory is not there.
void* nfx_big_alloc(std::size_t bytes);

// Gives back memory of nfx_big_alloc; null is ignored.
void nfx_big_free(void* memory);

// Allocator of containers that may grow large: arrays of 1 MB and more come
// from nfx_big_alloc, smaller ones from the ordinary heap.
template <class T>
struct BigAllocator {
  using value_type = T;
  static constexpr std::size_t kBigBytes = kBigUnit / 2;

  BigAllocator() = default;
  template <class U>
  BigAllocator(const BigAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    if (count * sizeof(T) >= kBigBytes) return static_cast<T*>(nfx_big_alloc(count * sizeof(T)));
    return std::allocator<T>().allocate(count);
  }
  void deallocate(T* memory, std::size_t count) noexcept {
    if (count * sizeof(T) >= kBigBytes)
      nfx_big_free(memory);
    else
      std::allocator<T>().deallocate(memory, count);
  }
  template <class U>
  bool operator==(const BigAllocator<U>&) const noexcept {
    return true;
  }
  template <class U>
  bool operator!=(const BigAllocator<U>&) const noexcept {
    return false;
  }
};

// The small arrays of the graph records (inputs, outputs, consumer lists):
// blocks of up to 512 bytes, in sizes of 16 bytes, are cut from large-page
// units, and a block given back is handed out again for the same size.  The
// units are kept for the life of the process (each thread has its own).
// Larger blocks come from the ordinary heap.
void* nfx_small_take(std::size_t bytes);
void nfx_small_give(void* block, std::size_t bytes) noexcept;

template <class T>
struct SmallAllocator {
  using value_type = T;

  SmallAllocator() = default;
  template <class U>
  SmallAllocator(const SmallAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    static_assert(alignof(T) <= 16, "blocks are aligned on 16 bytes");
    return static_cast<T*>(nfx_small_take(count * sizeof(T)));
  }
  void deallocate(T* memory, std::size_t count) noexcept {
    nfx_small_give(memory, count * sizeof(T));
  }
  template <class U>
  bool operator==(const SmallAllocator<U>&) const noexcept {
    return true;
  }
  template <class U>
  bool operator!=(const SmallAllocator<U>&) const noexcept {
    return false;
  }
};

// Records made one after another and never moved (their addresses stay
// valid as more are added), kept in units of nfx_big_alloc.
template <class T>
class BigArena {
 public:
  static_assert(sizeof(T) <= kBigUnit, "a record must fit in a unit");
  static constexpr std::size_t kPerUnit = kBigUnit / sizeof(T);

  BigArena() = default;
  BigArena(const BigArena&) = delete;
  BigArena(BigArena&& other) noexcept
      : units_(std::move(other.units_)), size_(other.size_) {
    other.units_.clear();
    other.size_ = 0;
  }
  BigArena& operator=(BigArena&& other) noexcept {
    BigArena gone(std::move(*this));
    std::swap(units_, other.units_);
    std::swap(size_, other.size_);
    return *this;
  }
  ~BigArena() { clear(); }

  std::size_t size() const { return size_; }
  T& operator[](std::size_t index) { return units_[index / kPerUnit][index % kPerUnit]; }
  const T& operator[](std::size_t index) const {
    return units_[index / kPerUnit][index % kPerUnit];
  }

  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (size_ == units_.size() * kPerUnit) {
      units_.reserve(units_.size() + 1);
      units_.push_back(static_cast<T*>(nfx_big_alloc(kBigUnit)));
    }
    T* slot = units_[size_ / kPerUnit] + size_ % kPerUnit;
    new (slot) T(std::forward<Args>(args)...);
    ++size_;
    return *slot;
  }

  void clear() noexcept {
    for (std::size_t i = size_; i-- > 0;) units_[i / kPerUnit][i % kPerUnit].~T();
    for (T* unit : units_) nfx_big_free(unit);
    units_.clear();
    size_ = 0;
  }

 private:
  std::vector<T*> units_;
  std::size_t size_ = 0;
};

}  // namespace fpc
