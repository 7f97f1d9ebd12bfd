#pragma once
// Counts heap allocations made through operator new, so that a benchmark can show how many a
// frame makes (the target is none). Linking this replaces the global operator new.
namespace bench {
long long allocationCount();
}
