#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <string>
#include <thread>

// A TCP server on 127.0.0.1 that does not speak HTTP properly: it either answers every
// connection with bytes that are no HTTP at all, drips a valid-looking answer one byte a
// second, or trickles a valid answer's body just fast enough for curl's low-speed limit.
class RawLoopbackServer
{
public:
    enum class Mode
    {
        garbage,
        drip,
        trickle, // the head at once, then 25 bytes every 50 ms (500 a second) of a 3000-byte body
    };

    explicit RawLoopbackServer (Mode mode);
    ~RawLoopbackServer();

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string (listener.getBoundPort()); }

    // Connections accepted so far.
    size_t connections() const { return accepted; }

    // Body bytes trickled so far, and the answers whose whole body went out.
    size_t bodyBytesSent() const { return bodyBytes; }
    size_t answersFinished() const { return finished; }

private:
    void serve (juce::StreamingSocket& client);

    const Mode mode;
    juce::StreamingSocket listener;
    std::atomic<bool> stopping { false };
    std::atomic<size_t> accepted { 0 };
    std::atomic<size_t> bodyBytes { 0 };
    std::atomic<size_t> finished { 0 };
    std::thread thread;
};
