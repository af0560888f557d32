#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// One background thread that runs jobs in the order they were added, started with the
// first one: the notice jobs, the usage log's events. Its destructor drops the jobs still
// queued and waits for the running one, so jobs must end soon once whoever queued them has
// cancelled their transfers.
class JobThread final
{
public:
    JobThread() = default;
    ~JobThread();

    // False when no thread can be started: the job is dropped unrun.
    bool add (std::function<void()> job);

    // Jobs queued or running.
    int pendingJobs() const;

    // Refuses new jobs; those already queued still run.
    void closeQueue();

    // Waits until no job is queued or running, or until `deadline`; true when none is.
    bool waitUntilIdle (std::chrono::steady_clock::time_point deadline);

    // Drops the jobs still queued, refuses new ones and waits until `deadline` for the running
    // one to end; the thread is joined if it did. True when it was.
    bool stopBy (std::chrono::steady_clock::time_point deadline);
    bool stopWithin (std::chrono::milliseconds bound) { return stopBy (std::chrono::steady_clock::now() + bound); }

    // Drops the jobs still queued and waits for the running one, however long it takes.
    void stop();

private:
    void run();

    mutable std::mutex lock;
    std::condition_variable wakeUp;
    std::condition_variable jobEnded;
    std::deque<std::function<void()>> queue;
    int running = 0;
    bool stopping = false;
    bool closed = false;
    std::thread thread;

    JobThread (const JobThread&) = delete;
    JobThread& operator= (const JobThread&) = delete;
};
