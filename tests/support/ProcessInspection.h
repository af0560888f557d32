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

// The processes whose parent is this one, zombies included.
std::set<pid_t> childProcesses();

// This process's threads, by thread id, with their names.
std::map<pid_t, std::string> threads();
} // namespace ProcessInspection
