#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

// Ends the test program with a message when a step has not finished in time: a step that
// loops for ever would otherwise hold the whole run until CTest's time-out.
class HangWatchdog
{
public:
    HangWatchdog (const char* stepName, std::chrono::seconds limit)
        : watcher ([this, stepName, limit]
                   {
                       std::unique_lock<std::mutex> lock (mutex);
                       if (! finishedInTime.wait_for (lock, limit, [this] { return finished; }))
                       {
                           std::fprintf (stderr, "HANG: %s did not finish within %d s\n", stepName, (int) limit.count());
                           std::fflush (stderr);
                           std::_Exit (3);
                       }
                   })
    {
    }

    ~HangWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            finished = true;
        }
        finishedInTime.notify_one();
        watcher.join();
    }

private:
    std::mutex mutex;
    std::condition_variable finishedInTime;
    bool finished = false;
    std::thread watcher;
};
