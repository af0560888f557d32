#pragma once

// Programs a test starts: with this process's environment and more, their standard output
// thrown away; and a JACK server of the test's own with no sound card, for hosts that run on
// JACK (jalv).

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace ChildPrograms
{
// The program's process, or 0 where it cannot be started.
pid_t start (const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment = {});

// Asks the program to end and waits for it; one that does not end within the bound is killed.
void stop (pid_t&);

// Runs a program to its end: its exit status, or -1.
int run (const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment = {});
} // namespace ChildPrograms

// jackd with the dummy driver at 48 kHz, under a name of its own; ended with the object.
class JackServer
{
public:
    JackServer();
    ~JackServer();

    JackServer (const JackServer&) = delete;
    JackServer& operator= (const JackServer&) = delete;

    bool ready() const { return isReady; }

    // The environment that points a JACK client at this server.
    std::vector<std::string> clientEnvironment() const;

    // Once the server's first client has connected: other test programs may start theirs.
    void firstClientConnected();

    void stop();

private:
    class StartingTurn;
    const std::string name;
    std::unique_ptr<StartingTurn> startingTurn;
    pid_t jack = 0;
    bool isReady = false;
};
