#pragma once

#include <sys/types.h>

// Child processes the plug-in started and no longer waits for: each is reaped on the message
// thread the moment its process handle reports its end, so that none stays a zombie in the
// host. The last instance's shutdown of the framework reaps what has ended by then.
namespace ChildReaper
{
// A handle that becomes readable when the process ends (pidfd), or -1 where the kernel has none.
int openProcessHandle (pid_t process);

// Takes over 'handle' (a process handle of 'process', or -1 to open one here).
void reapWhenEnded (pid_t process, int handle = -1);
} // namespace ChildReaper
