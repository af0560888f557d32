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
            const char* value = std::getenv (name);
            saved.emplace_back (name, value != nullptr ? std::optional<std::string> (value) : std::nullopt);
            unsetenv (name);
        }
        for (const auto& [name, value] : set)
            if (value != nullptr)
                setenv (name, value, 1);
    }

    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : saved)
            value ? (void) setenv (name.c_str(), value->c_str(), 1) : (void) unsetenv (name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// The locale variables that decide the display language and the country.
inline ScopedEnvironment scopedLocale (const char* variable, const char* value)
{
    return ScopedEnvironment ({ "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" }, { { variable, value } });
}
