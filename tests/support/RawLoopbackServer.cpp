/*
 * Accepts connections on one background thread and serves them one at a time, so a slow answer
 * holds up the next client. The thread and its owner share only atomics: the stop flag, which
 * every paced wait polls, and the counters.
 */
#include "RawLoopbackServer.h"

#include <memory>

RawLoopbackServer::RawLoopbackServer (Mode modeToUse) : mode (modeToUse)
{
    // Port 0 lets the system pick a free one; listening before the thread starts means the base
    // URL is valid once construction ends.
    listener.createListener (0, "127.0.0.1");

    thread = std::thread ([this]
    {
        while (! stopping)
        {
            std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());
            if (client == nullptr || stopping)
                break;

            ++accepted;
            serve (*client);
        }
    });
}

RawLoopbackServer::~RawLoopbackServer()
{
    // The flag goes first, so that a thread woken by the close, or in the middle of an answer,
    // leaves before the join.
    stopping = true;
    listener.close();
    thread.join();
}

void RawLoopbackServer::serve (juce::StreamingSocket& client)
{
    // Read whatever the request sends first, without waiting long for it.
    char request[4096];
    if (client.waitUntilReady (true, 200) == 1)
        client.read (request, sizeof request, false);

    if (mode == Mode::garbage)
    {
        // A fixed seed gives the same noise on every run.
        juce::Random random (42);
        char noise[2048];
        for (auto& byte : noise)
            byte = static_cast<char> (random.nextInt (256));
        client.write (noise, sizeof noise);
        return;
    }

    if (mode == Mode::trickle)
    {
        constexpr size_t bodySize = 3000, pieceSize = 25;
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string (bodySize) + "\r\n\r\n";
        if (client.write (head.data(), static_cast<int> (head.size())) != static_cast<int> (head.size()))
            return;
        const std::string piece (pieceSize, 'x');
        for (size_t sent = 0; sent < bodySize; sent += pieceSize)
        {
            // Sleeps in short slices to notice a stop early; 3000 / 25 = 120 pieces take about 6
            // s.
            for (int waited = 0; waited < 50 && ! stopping; waited += 10)
                juce::Thread::sleep (10);
            if (stopping || client.write (piece.data(), static_cast<int> (pieceSize)) != static_cast<int> (pieceSize))
                return;
            bodyBytes += pieceSize;
        }
        ++finished;
        return;
    }

    const std::string answer = "HTTP/1.1 202 Accepted\r\nContent-Length: 2\r\n\r\nOK";
    for (const char byte : answer)
    {
        if (stopping || client.write (&byte, 1) != 1)
            return;
        // At a second a byte, the 46-byte answer takes about 46 s.
        for (int waited = 0; waited < 1000 && ! stopping; waited += 50)
            juce::Thread::sleep (50);
    }
}
