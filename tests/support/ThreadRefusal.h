#pragma once

// Makes thread creation on the calling thread fail, as when the system is out of
// resources: after `threadsToAllow` more threads, every creation fails with EAGAIN.
class ScopedThreadRefusal
{
public:
    explicit ScopedThreadRefusal (int threadsToAllow);
    ~ScopedThreadRefusal();
};
