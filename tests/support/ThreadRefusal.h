#pragma once

// Makes thread creation on the calling thread fail, as when the system is out of
// resources: after `threadsToAllow` more threads, every creation fails with EAGAIN.
// With `onlyStandardLibraryThreads`, only std::thread starts count and fail: the framework's
// own threads (juce::Thread) start as usual, so a plug-in wrapper that needs one of those
// still gets it, and the refusal reaches the processor's background threads.
class ScopedThreadRefusal
{
public:
    explicit ScopedThreadRefusal (int threadsToAllow, bool onlyStandardLibraryThreads = false);
    ~ScopedThreadRefusal();
};
