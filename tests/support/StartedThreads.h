#pragma once

// The threads an instance starts for its background work, known by their ids in the kernel's
// thread list: a test waits for them to end, the sign that nothing of the instance is left to
// act, instead of waiting for a time.

#include "ProcessInspection.h"

#include <sys/types.h>

#include <set>

namespace StartedThreads
{
// Notes the standard library's threads (std::thread) that the calling thread starts while it
// is in scope: not the framework's threads, nor those of a test server started beside them.
class ScopedRecording
{
public:
    ScopedRecording();
    ~ScopedRecording();

    // Those started so far, each known once its start has returned.
    std::set<pid_t> threads() const;

    ScopedRecording (const ScopedRecording&) = delete;
    ScopedRecording& operator= (const ScopedRecording&) = delete;
};

inline bool anyEnded (const std::set<pid_t>& threads)
{
    const auto now = ProcessInspection::threads();
    for (const auto thread : threads)
        if (now.count (thread) == 0)
            return true;
    return false;
}

inline bool allEnded (const std::set<pid_t>& threads)
{
    const auto now = ProcessInspection::threads();
    for (const auto thread : threads)
        if (now.count (thread) != 0)
            return false;
    return true;
}
} // namespace StartedThreads
