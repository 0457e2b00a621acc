// Preloaded into a program by the tests of memory that runs out: the
// program's allocations through operator new fail as on a machine whose
// memory is gone. TZL_TEST_FAILING_NEW=N makes the Nth allocation of the
// process fail with std::bad_alloc and the others succeed; N+ makes the Nth
// and every later one fail. Without the variable nothing fails. The memory
// comes from malloc, so that the sanitizers still see every block.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

long g_count = 0;
long g_first = -1;    // the first allocation that fails, -1 for none
bool g_rest = false;  // every later one fails too
bool g_read = false;

bool fails()
{
    if (!g_read) {
        g_read = true;
        if (const char *text = std::getenv("TZL_TEST_FAILING_NEW")) {
            char *end = nullptr;
            g_first = std::strtol(text, &end, 10);
            g_rest = end && *end == '+';
        }
    }
    ++g_count;
    return g_first > 0 && (g_count == g_first || (g_rest && g_count > g_first));
}

void *allocate(std::size_t size, std::size_t alignment)
{
    if (fails())
        throw std::bad_alloc();
    void *memory = nullptr;
    if (size == 0)
        size = 1;
    if (alignment <= alignof(std::max_align_t))
        memory = std::malloc(size);
    else if (posix_memalign(&memory, alignment, size) != 0)
        memory = nullptr;
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

void *allocate_or_null(std::size_t size, std::size_t alignment) noexcept
{
    try {
        return allocate(size, alignment);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

}  // namespace

void *operator new(std::size_t size) { return allocate(size, 0); }
void *operator new[](std::size_t size) { return allocate(size, 0); }
void *operator new(std::size_t size, std::align_val_t a) { return allocate(size, static_cast<std::size_t>(a)); }
void *operator new[](std::size_t size, std::align_val_t a) { return allocate(size, static_cast<std::size_t>(a)); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return allocate_or_null(size, 0); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return allocate_or_null(size, 0); }
void *operator new(std::size_t size, std::align_val_t a, const std::nothrow_t &) noexcept
{
    return allocate_or_null(size, static_cast<std::size_t>(a));
}
void *operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t &) noexcept
{
    return allocate_or_null(size, static_cast<std::size_t>(a));
}
void operator delete(void *memory) noexcept { std::free(memory); }
void operator delete[](void *memory) noexcept { std::free(memory); }
void operator delete(void *memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void *memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void *memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void *memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void *memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void *memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void *memory, const std::nothrow_t &) noexcept { std::free(memory); }
void operator delete[](void *memory, const std::nothrow_t &) noexcept { std::free(memory); }
