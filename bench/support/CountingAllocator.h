#pragma once
// Counts the program's heap allocations, so a benchmark can report what its measured loop
// allocates. Replaces the global operator new: include it from exactly one source file of a
// benchmark program.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

// The counting operator new pairs malloc with free on purpose; GCC's check cannot see that
// once it inlines them into static initialisers.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace tdw::bench {
inline std::atomic<int64_t> g_allocations{0};
inline thread_local int64_t t_allocations = 0;
// Allocations since the program started.
inline int64_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
// Allocations of the calling thread only (background writers and loggers left out).
inline int64_t ThreadAllocationCount() { return t_allocations; }
}  // namespace tdw::bench

// Every plain form is replaced, nothrow and array ones included: a form left to the library
// (or to a sanitizer) would hand its memory to the free below.
namespace tdw::bench {
inline void* CountedAlloc(std::size_t n) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  ++t_allocations;
  return std::malloc(n ? n : 1);
}
}  // namespace tdw::bench

void* operator new(std::size_t n) {
  if (void* p = tdw::bench::CountedAlloc(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = tdw::bench::CountedAlloc(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return tdw::bench::CountedAlloc(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return tdw::bench::CountedAlloc(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
