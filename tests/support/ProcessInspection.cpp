#include "ProcessInspection.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
// Empty when the process or thread ends while being read: the stream then fails with ESRCH,
// which the library reports by throwing.
std::string contentsOf (const std::string& path)
{
    try
    {
        std::ifstream file (path);
        return { std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>() };
    }
    catch (const std::exception&)
    {
        return {};
    }
}

// The numeric entries of a /proc folder.
std::vector<pid_t> numberedEntries (const char* folder)
{
    std::vector<pid_t> numbers;
    if (DIR* directory = opendir (folder))
    {
        while (const dirent* entry = readdir (directory))
            if (const auto number = (pid_t) std::strtol (entry->d_name, nullptr, 10); number > 0)
                numbers.push_back (number);
        closedir (directory);
    }
    return numbers;
}
} // namespace

namespace ProcessInspection
{
std::vector<std::string> statFieldsOf (pid_t process)
{
    // The name is in parentheses and may itself hold spaces and parentheses.
    const auto stat = contentsOf ("/proc/" + std::to_string (process) + "/stat");
    const auto nameEnd = stat.rfind (')');
    if (nameEnd == std::string::npos)
        return {};

    std::istringstream rest (stat.substr (nameEnd + 1));
    return { std::istream_iterator<std::string> (rest), std::istream_iterator<std::string>() };
}

std::string nameOf (pid_t process)
{
    auto name = contentsOf ("/proc/" + std::to_string (process) + "/comm");
    if (! name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

std::set<pid_t> childProcesses()
{
    const auto self = std::to_string (getpid());
    std::set<pid_t> children;
    for (const auto process : numberedEntries ("/proc"))
        if (const auto fields = statFieldsOf (process); fields.size() > 1 && fields[1] == self)
            if (const auto name = nameOf (process); name != "gsettings" && name != "dconf")
                children.insert (process);
    return children;
}

std::map<pid_t, std::string> threads()
{
    std::map<pid_t, std::string> named;
    for (const auto thread : numberedEntries ("/proc/self/task"))
    {
        const auto name = nameOf (thread);
        if (! name.empty()) // empty: it ended while being listed
            named[thread] = name;
    }
    return named;
}
std::string namesOfThreadsSince (const std::map<pid_t, std::string>& before)
{
    std::string names;
    for (const auto& [thread, name] : threads())
        if (before.count (thread) == 0)
            names += " \"" + name + "\"";
    return names;
}
} // namespace ProcessInspection
