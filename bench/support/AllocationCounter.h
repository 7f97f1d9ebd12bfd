#pragma once
// Counts heap allocations made through operator new, so that a benchmark can show how many a
// frame makes (the target is none). Linking this replaces the global operator new.
namespace bench {
long long allocationCount();
// The next `count` allocations each print their call stack to stderr (module and offset; turn
// them into lines with addr2line -Cfpe on the benchmark). Benchmarks call it before their measured
// frames when BENCH_TRACE_ALLOCATIONS=N is set, to find what still allocates.
void traceAllocations(int count);
// BENCH_TRACE_ALLOCATIONS from the environment, 0 when unset.
int tracedAllocationsWanted();
} // namespace bench
