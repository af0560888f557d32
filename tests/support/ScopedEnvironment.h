#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Clears some environment variables, sets a few, and puts all of them back afterwards.
class ScopedEnvironment
{
public:
    ScopedEnvironment (std::initializer_list<const char*> cleared, std::vector<std::pair<const char*, const char*>> set)
    {
        for (const auto* name : cleared)
        {
            save (name);
            unsetenv (name);
        }
        for (const auto& [name, value] : set)
        {
            save (name);
            if (value != nullptr)
                setenv (name, value, 1);
        }
    }

    ~ScopedEnvironment()
    {
        // Backwards: a name both cleared and set gets its first value back.
        for (auto entry = saved.rbegin(); entry != saved.rend(); ++entry)
            entry->second ? (void) setenv (entry->first.c_str(), entry->second->c_str(), 1) : (void) unsetenv (entry->first.c_str());
    }

private:
    void save (const char* name)
    {
        const char* value = std::getenv (name);
        saved.emplace_back (name, value != nullptr ? std::optional<std::string> (value) : std::nullopt);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// The locale variables that decide the display language and the country.
inline ScopedEnvironment scopedLocale (const char* variable, const char* value)
{
    return ScopedEnvironment ({ "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" }, { { variable, value } });
}
