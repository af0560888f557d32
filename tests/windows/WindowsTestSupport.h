#pragma once

// What the Windows test programs share: a vendor server on 127.0.0.1 that Windows code can
// reach from inside Wine, the usage settings file and country as Windows names them, and a
// look at what the screen shows in a window.

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Answers the update check with 202, everything else with 200, and records each request as
// "METHOD target" and its body.
class LoopbackVendor
{
public:
    struct Request
    {
        std::string line, body;
    };

    LoopbackVendor();
    ~LoopbackVendor();

    std::vector<Request> requests();
    bool waitFor (const std::string& start, std::chrono::seconds timeout);
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string (port); }

    int port = 0;

private:
    void serve();

    SOCKET listener = INVALID_SOCKET;
    std::atomic<bool> stopping { false };
    std::thread thread;
    std::mutex mutex;
    std::vector<Request> received;
};

// Where the plug-in keeps its usage settings (event 1 goes out once a day per file).
std::wstring usageSettingsFile();

// The two-letter country of the Windows user locale.
std::string countryFromWindows();

// What the screen shows in a window's client area, as 32-bit BGRA rows, top row first.
std::vector<unsigned char> capturedPixels (HWND window, int width, int height);
size_t distinctColours (const std::vector<unsigned char>& bgra);

// Writes such pixels as an RGB PNG.
bool writePng (const std::string& path, int width, int height, const std::vector<unsigned char>& bgra);

// A PNG file as 32-bit BGRA rows, top row first; empty when it cannot be read.
struct Picture
{
    int width = 0, height = 0;
    std::vector<unsigned char> bgra;
};
Picture readPng (const std::string& path);

// How many opaque pixels of `picture`, placed at (x, y), the captured pixels (`width` wide)
// do not show exactly.
int mismatchesOfOpaquePixels (const std::vector<unsigned char>& captured, int width, const Picture& picture, int x, int y);
