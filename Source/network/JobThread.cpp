/*
 * Jobs pass through a deque guarded by one mutex: add() appends and wakes the worker, and run()
 * takes them from the front and executes them with the mutex released. One condition variable
 * tells the worker about new work or stopping, the other tells waiting callers that a job has
 * ended.
 */
#include "network/JobThread.h"

#include <system_error>

JobThread::~JobThread()
{
    stop();
}

void JobThread::stop()
{
    std::deque<std::function<void()>> dropped;
    {
        const std::lock_guard<std::mutex> guard (lock);
        stopping = true;
        dropped.swap (queue);
    }
    wakeUp.notify_all();

    if (thread.joinable())
        thread.join();
    // `dropped` goes here, outside the lock: a job may hold the last reference to what it serves.
}

void JobThread::closeQueue()
{
    const std::lock_guard<std::mutex> guard (lock);
    // add() reads this flag but run() does not, so the worker goes on emptying the queue.
    closed = true;
}

bool JobThread::waitUntilIdle (std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock<std::mutex> guard (lock);
    return jobEnded.wait_until (guard, deadline, [this] { return queue.empty() && running == 0; });
}

bool JobThread::stopBy (std::chrono::steady_clock::time_point deadline)
{
    std::deque<std::function<void()>> dropped;
    bool idle = false;
    {
        std::unique_lock<std::mutex> guard (lock);
        stopping = true;
        dropped.swap (queue);
        wakeUp.notify_all();
        // The wait gives up the lock, which run() needs to count its job as ended.
        idle = jobEnded.wait_until (guard, deadline, [this] { return running == 0; });
    }
    // A join has no deadline, so it is tried only once no job is running.
    if (idle && thread.joinable())
        thread.join();
    return idle;
}

bool JobThread::add (std::function<void()> job)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (stopping || closed)
            return false;

        // Tested and started under the lock, so two callers adding at once cannot both start a
        // thread.
        if (! thread.joinable())
        {
            try
            {
                thread = std::thread ([this] { run(); });
            }
            catch (const std::system_error&)
            {
                return false;
            }
        }

        queue.push_back (std::move (job));
    }
    wakeUp.notify_one();
    return true;
}

int JobThread::pendingJobs() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return static_cast<int> (queue.size()) + running;
}

void JobThread::run()
{
    std::unique_lock<std::mutex> guard (lock);
    for (;;)
    {
        wakeUp.wait (guard, [this] { return stopping || ! queue.empty(); });
        if (stopping)
            return;

        auto job = std::move (queue.front());
        queue.pop_front();
        // Counted under the same lock as the removal, so waitUntilIdle() never sees a job as
        // neither queued nor running.
        ++running;

        guard.unlock();
        job();
        job = nullptr; // released before the count drops: a job's captures go with it
        guard.lock();
        --running;
        jobEnded.notify_all();
    }
}
