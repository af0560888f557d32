#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <string>
#include <thread>

// A TCP server on 127.0.0.1 that does not speak HTTP properly: it either answers every
// connection with bytes that are no HTTP at all, or drips a valid-looking answer one
// byte a second.
class RawLoopbackServer
{
public:
    enum class Mode
    {
        garbage,
        drip,
    };

    explicit RawLoopbackServer (Mode mode);
    ~RawLoopbackServer();

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string (listener.getBoundPort()); }

    // Connections accepted so far.
    size_t connections() const { return accepted; }

private:
    void serve (juce::StreamingSocket& client);

    const Mode mode;
    juce::StreamingSocket listener;
    std::atomic<bool> stopping { false };
    std::atomic<size_t> accepted { 0 };
    std::thread thread;
};
