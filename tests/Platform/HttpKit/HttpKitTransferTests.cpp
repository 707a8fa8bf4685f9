// HTTP transfers against a small server this test starts on loopback: bodies,
// status errors, posts, headers, progress, credentials, cancel and stalls.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/HttpKit/HttpKitTransfer.h"
#include "tests/Platform/HttpKit/LoopbackHttpServer.h"

namespace HttpKitTransferTestsFile
{
using HttpKit::Transfer;
using HttpKitTests::BindLoopback;
using HttpKitTests::LoopbackHttpServer;

// Polls every 2 ms until the transfer is done or the time is up, so a transfer that hangs fails
// the test instead of blocking the run. The state is read once more at the end, so one that
// finishes right at the deadline still counts as done.
bool WaitDone(const Transfer& transfer, int seconds = 10)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!transfer.IsDone() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return transfer.IsDone();
}

// Copies the body while holding the transfer's lock, so that pointer and size belong together even
// if data is still arriving. The copy stays valid after Unlock and after the transfer is gone.
std::string Body(const Transfer& transfer)
{
    transfer.Lock();
    std::string body(reinterpret_cast<const char*>(transfer.GetData()), transfer.GetSize());
    transfer.Unlock();
    return body;
}

TEST(HttpKitTransfer, GetsABodyWithItsHeadersAndProgress)
{
    LoopbackHttpServer server;
    Transfer transfer(server.Url("/hello"), {{"X-Test", "1"}}, {});
    ASSERT_TRUE(WaitDone(transfer));
    EXPECT_EQ(transfer.GetError(), "");
    EXPECT_EQ(Body(transfer), "hello world");
    EXPECT_EQ(transfer.GetStatus(), 200);
    EXPECT_EQ(transfer.GetProgress(), 1.0f);
    // There was nothing to send, and the upload still has to read as complete, not as 0.
    EXPECT_EQ(transfer.GetUploadProgress(), 1.0f);
    EXPECT_EQ(transfer.GetETA(), 0.0);
    std::string headers = transfer.GetResponseHeaders();
    // The status line is expected as the first line of the header text, under the name "Status".
    // Lines end in a bare "\n" there, although the server sends "\r\n".
    EXPECT_EQ(headers.rfind("Status: HTTP/1.1 200 OK\n", 0), 0u) << headers;
    EXPECT_NE(headers.find("X-Greeting: deer\n"), std::string::npos) << headers;
    EXPECT_NE(headers.find("Content-Length: 11\n"), std::string::npos) << headers;
}

TEST(HttpKitTransfer, StatusOutsideSuccessIsAnErrorWithoutTheBody)
{
    LoopbackHttpServer server;
    Transfer transfer(server.Url("/nothing-here"), {}, {});
    ASSERT_TRUE(WaitDone(transfer));
    EXPECT_EQ(transfer.GetError(), "404: Not Found");
    // The server did send a body with its 404, "no such page"; it must not show up as downloaded
    // data.
    EXPECT_EQ(transfer.GetSize(), 0u);
    EXPECT_EQ(transfer.GetResponseHeaders().rfind("Status: HTTP/1.1 404 Not Found\n", 0), 0u);
    // The prefix fits its nine bytes whatever the number.
    EXPECT_EQ(Transfer::StatusError(404, "Not Found"), "404: Not Found");
    // Nine bytes hold eight characters and the terminating null. "-2147483647: " is longer, so it
    // is cut to "-2147483" and the reason follows directly; "404: " takes five characters and fits
    // whole.
    EXPECT_EQ(Transfer::StatusError(-2147483647, "x"), "-2147483x");
}

// A header line that starts as a status line does ("HTTP/...") is a header:
// the status stays the first line's, and the error page reaches no sink.
TEST(HttpKitTransfer, OnlyTheFirstLineOfAResponseIsItsStatus)
{
    LoopbackHttpServer server;
    // Atomic because the sink may be called from another thread than the one that reads it here.
    // It is declared before the transfer and so outlives it, which matters as the callback holds a
    // reference.
    std::atomic<size_t> passedOn{0};
    Transfer::Options options;
    options.sink.onData = [&](const uint8_t*, size_t size, float) { passedOn += size; };
    Transfer transfer(server.Url("/odd-not-found"), {}, {}, options);
    ASSERT_TRUE(WaitDone(transfer));
    EXPECT_EQ(transfer.GetError(), "404: Not Found");
    EXPECT_EQ(transfer.GetSize(), 0u);
    EXPECT_EQ(passedOn.load(), 0u);
    EXPECT_EQ(transfer.GetResponseHeaders().rfind("Status: HTTP/1.1 404 Not Found\n", 0), 0u) << transfer.GetResponseHeaders();
}

// An HTTP/2 status line has no reason phrase: the error and the header text
// take the standard one for the code.
TEST(HttpKitTransfer, AStatusWithoutReasonTakesTheStandardPhrase)
{
    LoopbackHttpServer server;
    // The two paths differ in one character: "/no-reason" sends "404 " with the space that would
    // precede a reason, and "/bare-status" ends right after "503". Both forms have to be
    // understood.
    const struct
    {
        const char* path;
        const char* error;
        const char* status;
    } cases[] = {{"/no-reason", "404: Not Found", "Status: HTTP/1.1 404 Not Found\n"},
                 {"/bare-status", "503: Service Unavailable", "Status: HTTP/1.1 503 Service Unavailable\n"}};
    for (const auto& c : cases)
    {
        Transfer transfer(server.Url(c.path), {}, {});
        ASSERT_TRUE(WaitDone(transfer)) << c.path;
        EXPECT_EQ(transfer.GetError(), c.error) << c.path;
        EXPECT_EQ(transfer.GetResponseHeaders().rfind(c.status, 0), 0u) << transfer.GetResponseHeaders();
    }
    // A code with no standard phrase gives an empty string, not null.
    EXPECT_STREQ(HttpKit::StandardReasonPhrase(599), "");
}

TEST(HttpKitTransfer, PostsTheBodyAndAnEmptyBodyGoesAsGet)
{
    LoopbackHttpServer server;
    const std::string form = "name=fawn&age=1";
    // The second header has a line break inside its name. Sent as it stands, it would reach the
    // server as a separate line "Injected: no", which the server would store under "injected"; the
    // loop at the end checks that no request has that key.
    Transfer post(server.Url("/echo"), {{"X-Test", "yes"}, {"X-Bad\r\nInjected", "no"}}, std::vector<uint8_t>(form.begin(), form.end()));
    Transfer get(server.Url("/echo"), {}, {});
    ASSERT_TRUE(WaitDone(post));
    ASSERT_TRUE(WaitDone(get));
    EXPECT_EQ(Body(post), "POST:" + form + ":yes");
    // With no body the method must be GET. The two colons stand next to each other because the
    // echo has neither a body nor an X-Test value to put between and after them.
    EXPECT_EQ(Body(get), "GET::");
    for (const auto& request : server.Requests())
    {
        EXPECT_EQ(request.headers.count("injected"), 0u);
    }
}

TEST(HttpKitTransfer, UnknownLengthShowsNoProgressUntilDone)
{
    LoopbackHttpServer server;
    Transfer transfer(server.Url("/unsized"), {}, {});
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!transfer.IsDone() && std::chrono::steady_clock::now() < deadline)
    {
        float progress = transfer.GetProgress();
        // Asked again after the progress was read, since the transfer may finish between the
        // loop's check and GetProgress. If it is still not done now, the value was taken while it
        // was running and has to be 0.
        if (!transfer.IsDone())
        {
            EXPECT_EQ(progress, 0.0f);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Four pieces of 1000 bytes each. The server gives no length, so the closed connection marks
    // the end of the body.
    EXPECT_EQ(transfer.GetSize(), 4000u);
    EXPECT_EQ(transfer.GetProgress(), 1.0f);
}

TEST(HttpKitTransfer, CredentialsAnswerOneChallengeOnTheirOwnHostOnly)
{
    LoopbackHttpServer server;
    Transfer transfer(server.Url("/auth", "127.0.0.1", "user:pass@"), {}, {});
    ASSERT_TRUE(WaitDone(transfer));
    EXPECT_EQ(transfer.GetError(), "");
    EXPECT_EQ(Body(transfer), "secret");
    // The URL the transfer reports has the user and password removed.
    EXPECT_EQ(transfer.GetUrl(), server.Url("/auth"));
    std::vector<LoopbackHttpServer::Request> requests = server.Requests();
    // Exactly two requests: the first without credentials, answered with a 401 challenge, and the
    // second with them. More would mean repeated answers, fewer that they were sent unasked. This
    // has to be read before the next transfers add their own requests.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].authorization, "");

    // Wrong credentials: one answer, then the 401 stands.
    Transfer wrong(server.Url("/auth", "127.0.0.1", "user:wrong@"), {}, {});
    ASSERT_TRUE(WaitDone(wrong));
    EXPECT_EQ(wrong.GetError(), "401: Unauthorized");

    // A redirect to another host name carries no credentials there.
    Transfer moved(server.Url("/elsewhere", "127.0.0.1", "user:pass@"), {}, {});
    ASSERT_TRUE(WaitDone(moved));
    EXPECT_EQ(moved.GetError(), "401: Unauthorized");
    int elsewhere = 0;
    // Requests() returns a copy that lives until the loop ends. The elements are taken by
    // non-const reference because operator[] on the header map may insert.
    for (auto& request : server.Requests())
    {
        // The Host header also carries the port, so only its beginning is compared. Both names
        // lead to the same server, and this header is what tells them apart.
        if (request.headers["host"].rfind("localhost", 0) == 0)
        {
            ++elsewhere;
            EXPECT_EQ(request.authorization, "");
        }
    }
    // Without this the loop above would also pass if the redirect had never been followed.
    EXPECT_GE(elsewhere, 1);
}

TEST(HttpKitTransfer, StallsTimeOutAndCancelStops)
{
    LoopbackHttpServer server;
    Transfer::Options options;
    options.stallTimeoutSeconds = 1;
    Transfer stalled(server.Url("/stall"), {}, {}, options);
    Transfer cancelled(server.Url("/stall"), {}, {});
    auto start = std::chrono::steady_clock::now();
    // Waits for the first bytes of the cancelled transfer, as its length and progress are known
    // only after the headers and some data have come in. "/stall" sends 10 of 100 announced bytes,
    // hence the progress of 0.1 below.
    while (cancelled.GetSize() == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(cancelled.GetExpectedLength(), 100u);
    EXPECT_NEAR(cancelled.GetProgress(), 0.1f, 1e-6f);
    EXPECT_GT(cancelled.GetETA(), 0.0);
    cancelled.Cancel();
    ASSERT_TRUE(WaitDone(cancelled, 3));
    EXPECT_EQ(cancelled.GetError(), "Request was cancelled");
    // The stall limit is 1 second, so 5 leave room for a slow machine while still showing that the
    // short limit was used.
    ASSERT_TRUE(WaitDone(stalled, 5));
    EXPECT_NE(stalled.GetError(), "");
    // Unlike a 404 page, the bytes that came before the stall are kept, although the transfer
    // ended with an error.
    EXPECT_EQ(Body(stalled), "0123456789");
}

// Answers without a bound end at the transfer's limits, each with an error
// that says which, and keep no byte past the limit.
TEST(HttpKitTransfer, LimitsEndHostileAnswers)
{
    LoopbackHttpServer server;
    // 256 KiB, which is 16 of the 16384-byte pieces that the endless answers are made of.
    const uint64_t limit = 256 * 1024;
    const struct
    {
        const char* path;
        uint64_t maxBytes;
        long totalSeconds;
        std::string error;
    } cases[] = {
        {"/endless", limit, 0, Transfer::TooLargeError(limit)},
        {"/endless-chunked", limit, 0, Transfer::TooLargeError(limit)},
        {"/announced-huge", Transfer::kDefaultMaxBytes, 0, Transfer::AnnouncedTooLargeError(1000000000000u, Transfer::kDefaultMaxBytes)},
        {"/longer-than-announced", Transfer::kDefaultMaxBytes, 0, Transfer::LongerThanAnnouncedError(10)},
        {"/drip", Transfer::kDefaultMaxBytes, 1, Transfer::TookTooLongError(1)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        Transfer::Options options;
        options.maxBytes = c.maxBytes;
        options.totalTimeoutSeconds = c.totalSeconds;
        const auto start = std::chrono::steady_clock::now();
        Transfer transfer(server.Url(c.path), {}, {}, options);
        ASSERT_TRUE(WaitDone(transfer, 10));
        // Tighter than the wait above: a transfer that ends late, for a reason other than its own
        // limit, fails here.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(transfer.GetError(), c.error);
        EXPECT_LE(transfer.GetSize(), c.maxBytes);
        // Holds because keepData is left at its default here; the next test shows the two counts
        // apart.
        EXPECT_EQ(transfer.GetReceivedBytes(), transfer.GetSize());
    }
    // The defaults bound a transfer too.
    EXPECT_GT(Transfer::Options().maxBytes, 0u);
    EXPECT_GT(Transfer::Options().totalTimeoutSeconds, Transfer::Options().stallTimeoutSeconds);
}

// A sink that keeps the bytes itself gets them all; the transfer keeps none.
TEST(HttpKitTransfer, BytesGoToTheSinkOnlyWhenItKeepsThem)
{
    LoopbackHttpServer server;
    std::mutex lock;
    std::string received;
    Transfer::Options options;
    options.keepData = false;
    options.sink.onData = [&](const uint8_t* data, size_t size, float)
    {
        // The callback may run on another thread while this one is still in the test body, so both
        // sides take the lock, the final comparison included.
        std::lock_guard<std::mutex> hold(lock);
        received.append(reinterpret_cast<const char*>(data), size);
    };
    Transfer transfer(server.Url("/hello"), {}, {}, options);
    ASSERT_TRUE(WaitDone(transfer));
    EXPECT_EQ(transfer.GetError(), "");
    EXPECT_EQ(transfer.GetSize(), 0u);
    EXPECT_EQ(transfer.GetData(), nullptr);
    // Received bytes are counted even when they are not kept: 11 for "hello world", with a size of
    // 0 and no data pointer.
    EXPECT_EQ(transfer.GetReceivedBytes(), 11u);
    EXPECT_EQ(transfer.GetProgress(), 1.0f);
    std::lock_guard<std::mutex> hold(lock);
    EXPECT_EQ(received, "hello world");
}

TEST(HttpKitTransfer, UnreachableHostIsAnError)
{
    // A port nothing listens on: bind one, note it, close it.
    uint16_t port = 0;
    // Closing the socket frees the port again, so a connection to it is refused on this machine
    // without any outside network.
    close(BindLoopback(port));
    Transfer transfer("http://127.0.0.1:" + std::to_string(port) + "/", {}, {});
    ASSERT_TRUE(WaitDone(transfer));
    EXPECT_NE(transfer.GetError(), "");
    // A scheme other than HTTP must also end the transfer with an error and not leave it waiting
    // forever.
    Transfer refused("ftp://127.0.0.1/file", {}, {});
    ASSERT_TRUE(WaitDone(refused));
    EXPECT_NE(refused.GetError(), "");
}
} // namespace HttpKitTransferTestsFile
