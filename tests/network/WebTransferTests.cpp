// The cancellable transfer under the update check, the usage log and the notice downloads,
// against real servers on 127.0.0.1.

#include "Eventually.h"
#include "LoopbackVendor.h"
#include "RawLoopbackServer.h"
#include "network/transfer/WebTransfer.h"

#include <gtest/gtest.h>

#include <future>

using namespace std::chrono_literals;

namespace
{
WebRequest requestFor (const std::string& address, juce::int64 maxBodyBytes = 0, int timeoutMs = 30000)
{
    WebRequest request;
    request.url = juce::URL (juce::String (address));
    request.maxBodyBytes = maxBodyBytes;
    request.timeoutMs = timeoutMs;
    return request;
}
} // namespace

TEST (WebTransfer, ReadsTheStatusAndABodyUpToItsLimit)
{
    LoopbackVendor vendor (202);
    vendor.setPage ("/page.txt", "text/plain", std::string (1000, 'x'));
    TransferCancellation never;

    const auto update = fetch (requestFor (vendor.baseUrl() + "/tandrel_update.php?v=1.1.1"), never);
    EXPECT_TRUE (update.answered);
    EXPECT_EQ (update.statusCode, 202);
    EXPECT_EQ (update.body.getSize(), 0u) << "a status-only request reads no body";

    const auto whole = fetch (requestFor (vendor.baseUrl() + "/page.txt", 1000), never);
    EXPECT_TRUE (whole.answered);
    EXPECT_EQ (whole.body.getSize(), 1000u);

    EXPECT_FALSE (fetch (requestFor (vendor.baseUrl() + "/page.txt", 999), never).answered) << "one byte over the limit";

    auto post = requestFor (vendor.baseUrl() + "/api/log.php");
    post.postData = juce::MemoryBlock ("a=1&ac=10", 9);
    EXPECT_TRUE (fetch (post, never).answered);
    const auto logged = vendor.requestsTo ("/api/log.php");
    ASSERT_EQ (logged.size(), 1u);
    EXPECT_EQ (logged[0].method, "POST");
    EXPECT_EQ (logged[0].body, "a=1&ac=10");
}

TEST (WebTransfer, OnlyWebAddressesAreFetched)
{
    TransferCancellation never;
    EXPECT_FALSE (fetch (requestFor ("file:///etc/hostname", 4096), never).answered);
}

// A cancel ends a transfer that waits on a silent or dripping server at once, not at its
// time-out; a signal cancelled beforehand lets no transfer even connect.
TEST (WebTransfer, ACancelEndsAWaitingTransferAtOnce)
{
    LoopbackVendor stalling;
    stalling.setBehaviour (LoopbackVendor::Behaviour::stall);
    RawLoopbackServer dripping (RawLoopbackServer::Mode::drip);

    const std::pair<std::string, std::function<size_t()>> servers[] = {
        { stalling.baseUrl(), [&] { return stalling.requests().size(); } },
        { dripping.baseUrl(), [&] { return dripping.connections(); } },
    };

    for (const auto& server : servers)
    {
        const auto& address = server.first;
        const auto& connections = server.second;
        TransferCancellation cancellation;
        auto transfer = std::async (std::launch::async, [&, url = address] { return fetch (requestFor (url + "/feed", 1 << 20), cancellation); });
        ASSERT_TRUE (Eventually::holds ([&] { return connections() > 0; })) << address;

        cancellation.cancel();
        // Far below the 30 s time-out, which only a cancel that goes unnoticed waits for.
        ASSERT_EQ (transfer.wait_for (10s), std::future_status::ready) << address;
        EXPECT_FALSE (transfer.get().answered);

        const auto before = connections();
        EXPECT_FALSE (fetch (requestFor (address + "/feed", 1 << 20), cancellation).answered);
        EXPECT_EQ (connections(), before) << address;
    }
}
