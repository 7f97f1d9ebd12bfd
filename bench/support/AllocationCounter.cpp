/*
 * Replaces the global operator new and delete with malloc and free, counting each request and,
 * while traces are wanted, printing its call stack. Threads share the counters, which are relaxed
 * atomics because only the totals matter.
 */
#include "bench/support/AllocationCounter.h"

#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> gAllocations{0};
std::atomic<int> gTraced{0};
thread_local bool tTracing = false; // the tracer's own allocations are not traced

void trace() {
    if (gTraced.load(std::memory_order_relaxed) <= 0 || tTracing) return;
    tTracing = true;
    gTraced.fetch_sub(1, std::memory_order_relaxed);
    void* frames[24];
    const int n = backtrace(frames, 24);
    std::fputs("allocation:\n", stderr);
    std::fflush(stderr);
    // Writes straight to stderr's descriptor without building strings on the heap; the innermost
    // frame is left out.
    backtrace_symbols_fd(frames + 1, n - 1, 2);
    tTracing = false;
}
} // namespace

long long bench::allocationCount() {
    return gAllocations.load(std::memory_order_relaxed);
}

void bench::traceAllocations(int count) {
    gTraced.store(count, std::memory_order_relaxed);
}

int bench::tracedAllocationsWanted() {
    const char* v = std::getenv("BENCH_TRACE_ALLOCATIONS");
    return v ? std::atoi(v) : 0;
}

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    trace();
    // malloc(0) may return null, which would look like running out of memory, so an empty request
    // asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
