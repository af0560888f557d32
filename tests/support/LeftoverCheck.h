#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <map>
#include <set>
#include <string>

// Fails a test that leaves something of its own behind for the tests after it: a window on
// the desktop, a modal component, a thread it started, a child process. What is closing
// anyway (a dialog deleted on the next message, a page process on its way out) gets the
// message loop and a generous bound to finish first. Leftovers are then cleared as far as
// they can be, so that one test's fault does not fail the next.
class LeftoverCheck final : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart (const ::testing::TestInfo&) override;
    void OnTestEnd (const ::testing::TestInfo&) override;

private:
    std::string describeLeftovers() const;

    std::map<pid_t, std::string> threadsAtStart;
    std::set<pid_t> childrenAtStart;
};
