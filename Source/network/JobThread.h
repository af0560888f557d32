#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// One background thread that runs jobs in the order they were added, started with the
// first one. Its destructor drops the jobs still queued and waits for the running one, so
// jobs must end soon once whoever queued them has cancelled their transfers.
class JobThread final
{
public:
    JobThread() = default;
    ~JobThread();

    // False when no thread can be started: the job is dropped unrun.
    bool add (std::function<void()> job);

    // Jobs queued or running.
    int pendingJobs() const;

    // Drops the jobs still queued, refuses new ones and waits up to 'bound' for the running
    // one to end; the thread is joined if it did.
    void stopWithin (std::chrono::milliseconds bound);

private:
    void run();

    mutable std::mutex lock;
    std::condition_variable wakeUp;
    std::condition_variable jobEnded;
    std::deque<std::function<void()>> queue;
    int running = 0;
    bool stopping = false;
    std::thread thread;

    JobThread (const JobThread&) = delete;
    JobThread& operator= (const JobThread&) = delete;
};
