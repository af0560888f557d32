/*
 * Replaces a few libc and pthread functions in the test program, so that tests can count
 * allocations, locks and waits, make thread creation fail, and learn the ids of started threads.
 * The scoped objects set thread-local switches; the replacements read them and pass the call on to
 * the real function. An object therefore affects only calls made on the thread that constructed
 * it, and must be destroyed on that thread.
 */
#include "RealtimeGuard.h"
#include "StartedThreads.h"
#include "ThreadRefusal.h"

#include <dlfcn.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <mutex>

#if defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define TANDREL_SANITIZED 1 // clang says so this way
 #endif
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(TANDREL_SANITIZED)
 #define TANDREL_COUNT_ALLOCATIONS 0 // the sanitizers own the allocator
#else
 #define TANDREL_COUNT_ALLOCATIONS 1
#endif

// The replacements call glibc's own allocator names directly: a look-up through dlsym may
// allocate, and would then re-enter malloc before the real one was known.
extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void* __libc_memalign (size_t, size_t);
extern "C" void __libc_free (void*);

namespace
{
thread_local bool watching = false;
thread_local RealtimeViolations seen;
// Goes down by one for each counted thread let through; at 0 the next counted creation is refused.
thread_local int threadsAllowed = -1; // -1: no refusal
thread_local bool refuseOnlyStandardLibraryThreads = false;

// Shared between the recording thread and the threads it starts, hence the mutex.
struct Recording
{
    std::mutex mutex;
    std::condition_variable recorded;
    std::set<pid_t> threads;
    size_t started = 0;
};
thread_local Recording* recording = nullptr;

// A recorded thread's start: it notes its id, then runs as it would have.
struct RecordedStart
{
    void* (*start) (void*);
    void* argument;
    Recording* recording;
};

void* startRecorded (void* pointer)
{
    // Copied out and freed before the thread's own routine runs, since that may end in
    // pthread_exit and not come back here.
    const auto recorded = *static_cast<RecordedStart*> (pointer);
    delete static_cast<RecordedStart*> (pointer);
    {
        // Notified under the lock: the starting thread, which may end the recording as soon as
        // it sees the id, cannot see it before this thread has let go of the recording.
        const std::lock_guard<std::mutex> lock (recorded.recording->mutex);
        recorded.recording->threads.insert (static_cast<pid_t> (syscall (SYS_gettid)));
        recorded.recording->recorded.notify_all();
    }
    return recorded.start (recorded.argument);
}

// std::thread starts every thread through a routine of the C++ library's own.
bool startsInTheStandardLibrary (void* (*start) (void*))
{
    // dladdr names the loaded object that holds the address, so this needs libstdc++ as a shared
    // library; linked statically, the routine would appear under the program's own file.
    Dl_info where {};
    return dladdr (reinterpret_cast<void*> (start), &where) != 0 && where.dli_fname != nullptr
        && std::strstr (where.dli_fname, "libstdc++") != nullptr;
}

void noteAllocation()
{
    if (watching)
        ++seen.allocations;
}

template <typename Function>
Function next (const char* name)
{
    // RTLD_NEXT searches the objects after this one, and so finds the function that the
    // replacement hides.
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}
} // namespace

RealtimeGuard::RealtimeGuard()
{
    // Cleared before watching begins, so the counts cover this guard's life alone.
    seen = {};
    watching = true;
}

RealtimeGuard::~RealtimeGuard() { watching = false; }

RealtimeViolations RealtimeGuard::violations() const { return seen; }

// When false, the allocation count stays at 0 whatever the code does, so a test must ask before
// reading anything into it.
bool RealtimeGuard::countsAllocations() { return TANDREL_COUNT_ALLOCATIONS != 0; }

ScopedThreadRefusal::ScopedThreadRefusal (int threadsToAllow, bool onlyStandardLibraryThreads)
{
    threadsAllowed = threadsToAllow;
    refuseOnlyStandardLibraryThreads = onlyStandardLibraryThreads;
}

ScopedThreadRefusal::~ScopedThreadRefusal()
{
    threadsAllowed = -1;
    refuseOnlyStandardLibraryThreads = false;
}

namespace StartedThreads
{
ScopedRecording::ScopedRecording() { recording = new Recording(); }

ScopedRecording::~ScopedRecording()
{
    delete recording;
    recording = nullptr;
}

std::set<pid_t> ScopedRecording::threads() const
{
    const std::lock_guard<std::mutex> lock (recording->mutex);
    return recording->threads;
}
} // namespace StartedThreads

extern "C"
{
#if TANDREL_COUNT_ALLOCATIONS
void* malloc (size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, size_t size)
{
    noteAllocation();
    return __libc_realloc (pointer, size);
}

int posix_memalign (void** result, size_t alignment, size_t size)
{
    noteAllocation();
    *result = __libc_memalign (alignment, size);
    return *result != nullptr ? 0 : 12 /* ENOMEM */;
}

void free (void* pointer)
{
    // Releasing memory counts as an allocation, since it enters the allocator too; freeing null
    // does not.
    if (pointer != nullptr)
        noteAllocation();
    __libc_free (pointer);
}
#endif

int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (watching)
        ++seen.locks;
    static const auto real = next<int (*) (pthread_mutex_t*)> ("pthread_mutex_lock");
    return real (mutex);
}

int pthread_create (pthread_t* thread, const pthread_attr_t* attributes, void* (*start) (void*), void* argument)
{
    // Example: with one thread allowed and only standard library threads refused, a direct
    // pthread_create passes uncounted, the first std::thread takes the count from 1 to 0, and the
    // second gets EAGAIN, which std::thread throws as std::system_error.
    const bool counted = threadsAllowed >= 0 && (! refuseOnlyStandardLibraryThreads || startsInTheStandardLibrary (start));
    if (counted && threadsAllowed == 0)
        return 11; // EAGAIN
    if (counted)
        --threadsAllowed;
    static const auto real = next<int (*) (pthread_t*, const pthread_attr_t*, void* (*) (void*), void*)> ("pthread_create");
    if (recording == nullptr || ! startsInTheStandardLibrary (start))
        return real (thread, attributes, start, argument);

    // The new thread owns this and deletes it; only when creation fails is it deleted here.
    auto* recorded = new RecordedStart { start, argument, recording };
    const auto result = real (thread, attributes, startRecorded, recorded);
    if (result != 0)
    {
        delete recorded;
        return result;
    }
    // Holds the caller until the new thread has noted its id, so that threads() includes it as
    // soon as the std::thread is constructed.
    std::unique_lock<std::mutex> lock (recording->mutex);
    const auto started = ++recording->started;
    recording->recorded.wait (lock, [started] { return recording->threads.size() >= started; });
    return 0;
}

int pthread_cond_wait (pthread_cond_t* condition, pthread_mutex_t* mutex)
{
    if (watching)
        ++seen.waits;
    static const auto real = next<int (*) (pthread_cond_t*, pthread_mutex_t*)> ("pthread_cond_wait");
    return real (condition, mutex);
}
}
