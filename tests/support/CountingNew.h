#pragma once
// Counts the program's C++ heap allocations: replaces the global operator new and delete.
// Include it in exactly one source file of a program; only that program counts.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace testsupport {

inline std::atomic<bool> gCountAllocations{false};
inline std::atomic<long> gAllocations{0};

inline void* CountedAllocate(std::size_t n, std::size_t align = 0) {
  if (gCountAllocations.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (n == 0) n = 1;
  void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (n + align - 1) / align * align) : std::malloc(n);
  if (!p) throw std::bad_alloc();
  return p;
}

// The forms that return null instead of throwing (std::stable_sort's buffer asks with these):
// they must allocate here too, or the sanitizer sees their memory freed by the wrong hand.
inline void* CountedAllocateOrNull(std::size_t n, std::size_t align = 0) noexcept {
  try {
    return CountedAllocate(n, align);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace testsupport

void* operator new(std::size_t n) { return testsupport::CountedAllocate(n); }
void* operator new[](std::size_t n) { return testsupport::CountedAllocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return testsupport::CountedAllocate(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return testsupport::CountedAllocate(n, static_cast<std::size_t>(a)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return testsupport::CountedAllocateOrNull(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return testsupport::CountedAllocateOrNull(n); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return testsupport::CountedAllocateOrNull(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return testsupport::CountedAllocateOrNull(n, static_cast<std::size_t>(a));
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
