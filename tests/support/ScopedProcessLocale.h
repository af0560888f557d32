#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <string>

// The process's locale set as most hosts set it (setlocale (LC_ALL, ...) with the user's
// locale), and put back afterwards. The set-up script generates the host-like locales.
class ScopedProcessLocale
{
public:
    explicit ScopedProcessLocale (const char* name) : previous (std::setlocale (LC_ALL, nullptr))
    {
        EXPECT_NE (std::setlocale (LC_ALL, name), nullptr) << "no locale " << name << " on this machine: run tools/setup.sh";
    }

    ~ScopedProcessLocale() { std::setlocale (LC_ALL, previous.c_str()); }

    ScopedProcessLocale (const ScopedProcessLocale&) = delete;
    ScopedProcessLocale& operator= (const ScopedProcessLocale&) = delete;

private:
    std::string previous;
};

// The C locale and two a host may run in: a decimal comma, and a UTF-8 one with wide spaces.
inline constexpr const char* everyHostLocale[] = { "C", "de_DE.UTF-8", "ja_JP.UTF-8" };
