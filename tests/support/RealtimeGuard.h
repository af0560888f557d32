#pragma once

// Counts what the calling thread does that a real-time audio callback must never do:
// allocate or free heap memory, lock a mutex, or wait on a condition variable.
// Works by interposing the C library's functions in the test executable.
struct RealtimeViolations
{
    int allocations = 0;
    int locks = 0;
    int waits = 0;

    int total() const { return allocations + locks + waits; }
};

class RealtimeGuard
{
public:
    RealtimeGuard();
    ~RealtimeGuard();

    RealtimeViolations violations() const;

    // False in sanitizer builds, whose runtimes own the allocator.
    static bool countsAllocations();
};
