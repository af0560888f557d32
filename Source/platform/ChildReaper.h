#pragma once

#include <spawn.h>
#include <sys/types.h>

// Child processes of the plug-in in the host: started with none of the host's signal settings or
// open descriptors, and, once nothing waits for them any more, reaped on the message thread the
// moment their process handle reports their end, so that none stays a zombie in the host. The
// last instance's shutdown of the framework reaps what has ended by then.
namespace ChildReaper
{
// Attributes for posix_spawn that give the child no blocked or ignored signal of the host's,
// with these flags besides.
void initialiseSpawnAttributes (posix_spawnattr_t& attributes, short extraFlags);

// Where a child's standard input, output or error comes from: a descriptor of ours, or one of these.
inline constexpr int nullDevice = -1; // /dev/null
inline constexpr int hostsOwn = -2;   // the host's, as it is

// File actions that give the child these three and no other descriptor: whatever else the host
// has open, close-on-exec or not, reaches neither the child nor what it starts.
void initialiseFileActions (posix_spawn_file_actions_t& actions, int input, int output, int error);

// A handle that becomes readable when the process ends (pidfd), or -1 where the kernel has none.
int openProcessHandle (pid_t process);

// Takes over 'handle' (a process handle of 'process', or -1 to open one here).
void reapWhenEnded (pid_t process, int handle = -1);
} // namespace ChildReaper
