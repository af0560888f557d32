#pragma once

#include <sys/types.h>

#include <map>
#include <set>
#include <string>
#include <vector>

// What the kernel says of this process: its threads and its child processes (from /proc).
namespace ProcessInspection
{
// One process's fields in /proc/<pid>/stat after its name: [0] state, [1] parent, ...
std::vector<std::string> statFieldsOf (pid_t process);

// A process's command name, as the kernel keeps it (at most 15 characters); empty once gone.
std::string nameOf (pid_t process);

// The processes whose parent is this one, zombies included, apart from the framework's
// settings probes: on a display without a settings daemon the framework asks gsettings (or
// dconf) for the theme and the display scale, waits 200 ms for the answer and never reaps a
// helper that answers later, which on a busy machine stays a zombie to the end of the process.
std::set<pid_t> childProcesses();

// This process's threads, by thread id, with their names.
std::map<pid_t, std::string> threads();

// The names of the threads there are now and were not in `before`, each quoted after a space.
std::string namesOfThreadsSince (const std::map<pid_t, std::string>& before);
} // namespace ProcessInspection
