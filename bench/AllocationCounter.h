#pragma once

// Counts every allocation of the benchmark program that includes this header (include it in
// one source file only), so a benchmark can show that its hot path makes none.

#include <atomic>
#include <cstdlib>
#include <new>

namespace BenchSupport {
inline std::atomic<long> g_allocations{0};
inline long Allocations() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace BenchSupport

[[gnu::noinline]] void* operator new(std::size_t size) {
    BenchSupport::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Kept out of line so the compiler does not pair a caller's inlined new with this free.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
