#pragma once

#include <spawn.h>
#include <sys/types.h>

// Child processes of the plug-in in the host: started with none of the host's signal settings,
// and, once nothing waits for them any more, reaped on the message thread the moment their
// process handle reports their end, so that none stays a zombie in the host. The last
// instance's shutdown of the framework reaps what has ended by then.
namespace ChildReaper
{
// Attributes for posix_spawn that give the child no blocked or ignored signal of the host's,
// with these flags besides.
void initialiseSpawnAttributes (posix_spawnattr_t& attributes, short extraFlags);

// A handle that becomes readable when the process ends (pidfd), or -1 where the kernel has none.
int openProcessHandle (pid_t process);

// Takes over 'handle' (a process handle of 'process', or -1 to open one here).
void reapWhenEnded (pid_t process, int handle = -1);
} // namespace ChildReaper
