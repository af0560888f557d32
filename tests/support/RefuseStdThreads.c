/* Preloaded into a program, refuses every thread started through the C++ standard library
   (std::thread), as a system out of resources would; other threads start as usual. */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <string.h>

int pthread_create (pthread_t* thread, const pthread_attr_t* attributes, void* (*start) (void*), void* argument)
{
    Dl_info where;
    if (dladdr ((void*) start, &where) != 0 && where.dli_fname != NULL && strstr (where.dli_fname, "libstdc++") != NULL)
        return EAGAIN;

    int (*real) (pthread_t*, const pthread_attr_t*, void* (*) (void*), void*) =
        (int (*) (pthread_t*, const pthread_attr_t*, void* (*) (void*), void*)) dlsym (RTLD_NEXT, "pthread_create");
    return real (thread, attributes, start, argument);
}
