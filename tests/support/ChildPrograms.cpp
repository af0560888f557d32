#include "ChildPrograms.h"

#include "Eventually.h"

#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ChildPrograms
{
pid_t start (const std::vector<std::string>& arguments, const std::vector<std::string>& extra)
{
    std::vector<std::string> environment (extra);
    for (char** entry = environ; *entry != nullptr; ++entry)
        environment.emplace_back (*entry);
    std::vector<char*> argv, envp;
    for (const auto& a : arguments)
        argv.push_back (const_cast<char*> (a.c_str()));
    argv.push_back (nullptr);
    for (const auto& e : environment)
        envp.push_back (const_cast<char*> (e.c_str()));
    envp.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy (&actions);
    return failed == 0 ? pid : 0;
}

void stop (pid_t& pid)
{
    if (pid <= 0)
        return;
    kill (pid, SIGTERM);
    const bool ended = Eventually::holds ([pid] { return waitpid (pid, nullptr, WNOHANG) == pid; }, std::chrono::seconds (20));
    EXPECT_TRUE (ended) << "pid " << pid << " did not end when asked";
    if (! ended)
    {
        kill (pid, SIGKILL);
        waitpid (pid, nullptr, 0);
    }
    pid = 0;
}

int run (const std::vector<std::string>& arguments, const std::vector<std::string>& extra)
{
    const pid_t pid = start (arguments, extra);
    int status = 0;
    if (pid <= 0 || waitpid (pid, &status, 0) != pid || ! WIFEXITED (status))
        return -1;
    return WEXITSTATUS (status);
}
} // namespace ChildPrograms

// A turn, among the test programs on this machine, to start a JACK server and its first client.
// All of a user's JACK servers (jackd 1.9.21) share one registry, and one starting while another
// server or its client is starting now and then leaves that one unable to connect.
class JackServer::StartingTurn
{
public:
    StartingTurn() : lock (open ("/tmp/tandrel-jack-starting.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666))
    {
        if (lock >= 0)
            flock (lock, LOCK_EX);
    }

    ~StartingTurn()
    {
        if (lock >= 0)
            close (lock);
    }

    StartingTurn (const StartingTurn&) = delete;
    StartingTurn& operator= (const StartingTurn&) = delete;

private:
    const int lock;
};

JackServer::JackServer() : name ("tandrel-" + std::to_string (getpid())), startingTurn (std::make_unique<StartingTurn>())
{
    jack = ChildPrograms::start ({ "jackd", "--no-realtime", "-n", name, "-d", "dummy", "-r", "48000", "-p", "512" });
    EXPECT_NE (jack, 0) << "no jackd";
    // jack_wait returns once the server answers. While another JACK server starts beside
    // this one (test programs running side by side), it may give up at once on a server
    // that is still coming up: it looks again for as long as the server runs.
    const auto serverEnded = [this]
    {
        if (jack == 0 || waitpid (jack, nullptr, WNOHANG) != jack)
            return jack == 0;
        jack = 0;
        return true;
    };
    isReady = jack != 0
           && Eventually::holds ([&] { return serverEnded() || ChildPrograms::run ({ "jack_wait", "-w", "-s", name, "-t", "20" }) == 0; }, std::chrono::seconds (20))
           && ! serverEnded();
    EXPECT_TRUE (isReady) << "the JACK server did not come up";
}

JackServer::~JackServer() { stop(); }

std::vector<std::string> JackServer::clientEnvironment() const { return { "JACK_DEFAULT_SERVER=" + name, "JACK_NO_START_SERVER=1" }; }

void JackServer::firstClientConnected() { startingTurn.reset(); }

void JackServer::stop()
{
    ChildPrograms::stop (jack);
    startingTurn.reset();
}
