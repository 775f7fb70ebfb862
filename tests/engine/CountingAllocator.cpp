// Global operator new and delete of the engine tests, counting every allocation the process makes.
#include "CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Relaxed atomic count of allocation requests from any thread; it is incremented even when the
// request fails.
std::atomic<size_t> gAllocations{0};

void* Allocate(size_t size, size_t alignment)
{
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  // A zero-byte request becomes one byte, so each successful new still returns a distinct pointer.
  if (size == 0)
    size = 1;
  // aligned_alloc needs a size that is a whole multiple of the alignment, so the size is rounded
  // up: 100 bytes at alignment 64 gives (100 + 63) / 64 * 64 = 128.
  void* p = alignment > alignof(std::max_align_t) ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                                                  : std::malloc(size);
  return p;
}

void* AllocateOrThrow(size_t size, size_t alignment)
{
  if (void* p = Allocate(size, alignment))
    return p;
  // The throwing forms turn a null result into std::bad_alloc.
  throw std::bad_alloc();
}

} // namespace

size_t AllocationCount()
{
  // Callers read the count before and after the code under test and compare the difference.
  return gAllocations.load(std::memory_order_relaxed);
}

// Alignment 0 is never above alignof(std::max_align_t), so the plain forms always go through
// malloc.
void* operator new(size_t size) { return AllocateOrThrow(size, 0); }
void* operator new[](size_t size) { return AllocateOrThrow(size, 0); }
void* operator new(size_t size, std::align_val_t a) { return AllocateOrThrow(size, static_cast<size_t>(a)); }
void* operator new[](size_t size, std::align_val_t a) { return AllocateOrThrow(size, static_cast<size_t>(a)); }
// The nothrow forms return null on failure instead of throwing.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new(size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
  return Allocate(size, static_cast<size_t>(a));
}
void* operator new[](size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
  return Allocate(size, static_cast<size_t>(a));
}

// Memory from both malloc and aligned_alloc is released with free, so every delete form ignores
// its size and alignment arguments.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
