// Requests the engine downloads itself, from a server the test starts on
// loopback: bytes, headers, errors, the version header and cancel.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "Runtime/Media/WebRequest/WWW.h"
#include "Runtime/Media/WebRequest/WWWDownload.h"
#include "tests/Platform/HttpKit/LoopbackHttpServer.h"

namespace WWWDownloadTestsFile
{
// Re-reads the state after the loop, so a request that finishes just as the deadline passes still
// counts as done. It only waits and never calls FeedWebStream, which is enough for plain
// downloads; the web stream tests need PollUntilDone.
bool WaitDone(const WWW& request, int seconds = 10)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!request.IsDone() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return request.IsDone();
}

// Pointer and byte count are read under one lock and copied into the string before the unlock, so
// the result stays valid after the request is released.
std::string Body(WWW& request)
{
    request.LockBuffer();
    std::string body(reinterpret_cast<const char*>(request.GetBuffer()), request.GetDownloadedBytes());
    request.UnlockBuffer();
    return body;
}

TEST(WWWDownload, BytesHeadersAndTheVersionHeaderArrive)
{
    HttpKitTests::LoopbackHttpServer server;
    // A null body goes with length -1; the form post further down passes a real pointer and its
    // size instead.
    WWW* request = CreateWWW(server.Url("/hello"), nullptr, -1, {});
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_EQ(request->GetError(), "");
    EXPECT_EQ(Body(*request), "hello world");
    EXPECT_EQ(request->GetProgress(), 1.0f);
    // The search includes the line end, so a longer value that merely begins with "deer" would not
    // match.
    EXPECT_NE(request->GetResponseHeaders().find("X-Greeting: deer\n"), std::string::npos);
    request->Release();

    // The engine's version replaces a caller's header of that name.
    WWW* version = CreateWWW(server.Url("/version"), nullptr, -1, {{"X-Velko-Version", "forged"}});
    ASSERT_TRUE(WaitDone(*version));
    EXPECT_EQ(Body(*version), kWWWFallbackVersion);
    version->Release();

    const std::string form = "a=1";
    // The echoed answer joins method, body and X-Test header with colons, so one comparison shows
    // that all three reached the server.
    WWW* post = CreateWWW(server.Url("/echo"), reinterpret_cast<const uint8_t*>(form.data()), int32_t(form.size()), {{"X-Test", "t"}});
    ASSERT_TRUE(WaitDone(*post));
    EXPECT_EQ(Body(*post), "POST:a=1:t");
    post->Release();
}

// A request's upload progress is its transport's until the request is done.
TEST(WWWDownload, UploadProgressComesFromTheTransport)
{
    // Reports a fixed half, a value the request would not give by itself: it says 0 without a
    // transport and 1 once done.
    struct HalfSent : WWWTransport
    {
        void Cancel() override {}
        float GetUploadProgress() const override { return 0.5f; }
    };
    // Built directly and not through CreateWWW, so the test alone decides which transport the
    // request has and when it is done.
    WWW* request = new WWW("http://example.invalid/form");
    EXPECT_EQ(request->GetUploadProgress(), 0.0f) << "no transport: nothing sent";
    // The request takes ownership of the transport through the unique_ptr.
    request->SetTransport(std::make_unique<HalfSent>());
    EXPECT_EQ(request->GetUploadProgress(), 0.5f);
    // The transport still answers 0.5 after this, so the 1.0 below can only come from the
    // request's done state.
    request->MarkDone();
    EXPECT_EQ(request->GetUploadProgress(), 1.0f);
    request->Release();

    HttpKitTests::LoopbackHttpServer server;
    const std::string form(64 * 1024, 'x');
    WWW* post = CreateWWW(server.Url("/echo"), reinterpret_cast<const uint8_t*>(form.data()), int32_t(form.size()), {});
    ASSERT_TRUE(WaitDone(*post));
    EXPECT_EQ(post->GetUploadProgress(), 1.0f);
    post->Release();
}

TEST(WWWDownload, FailuresAndCancelEndTheRequest)
{
    HttpKitTests::LoopbackHttpServer server;
    WWW* missing = CreateWWW(server.Url("/nothing"), nullptr, -1, {});
    ASSERT_TRUE(WaitDone(*missing));
    EXPECT_EQ(missing->GetError(), "404: Not Found");
    // The body of an error answer is not counted as downloaded data; only the status line
    // survives, as the error text.
    EXPECT_EQ(missing->GetDownloadedBytes(), 0u);
    EXPECT_EQ(missing->GetProgress(), 1.0f) << "a failed request is done too";
    EXPECT_EQ(missing->GetETA(), 0.0);
    missing->Release();

    WWW* stalled = CreateWWW(server.Url("/stall"), nullptr, -1, {});
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Progress, total size and ETA mean something only once headers and some bytes are in, so the
    // checks wait for the first byte and not for the end, which /stall does not reach.
    while (stalled->GetDownloadedBytes() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // 0.1 of the announced 100 bytes means that 10 have arrived before the server stalls.
    EXPECT_NEAR(stalled->GetProgress(), 0.1f, 1e-6f);
    EXPECT_EQ(stalled->GetTotalSize(), 100u) << "the announced length";
    EXPECT_GT(stalled->GetETA(), 0.0);
    stalled->Cancel();
    // Cancel is followed by a wait because the request need not be done at the moment the call
    // returns.
    ASSERT_TRUE(WaitDone(*stalled));
    EXPECT_EQ(stalled->GetError(), "Request was cancelled");
    EXPECT_EQ(stalled->GetETA(), 0.0);
    stalled->Release();

    // Released while running: the transfer stops with it.
    WWW* dropped = CreateWWW(server.Url("/stall"), nullptr, -1, {});
    dropped->Release();
}
// A script's download from a server that never ends its body, or that
// drips: the engine's limits end it with an error that says why, and keep
// no more bytes than the limit.
// A user name and password in the URL reach the server only, never the
// URL the request shows or its error texts.
TEST(WWWDownload, CredentialsStayOutOfTheUrlAndTheErrors)
{
    HttpKitTests::LoopbackHttpServer server;
    WWW* missing = CreateWWW(server.Url("/nothing", "127.0.0.1", "user:pw@"), nullptr, -1, {});
    // Checked before the wait: the shown URL has lost its user name and password from creation on,
    // not just after the transfer ends.
    EXPECT_EQ(missing->GetUrl(), server.Url("/nothing"));
    ASSERT_TRUE(WaitDone(*missing));
    EXPECT_EQ(missing->GetError(), "404: Not Found");
    missing->Release();
    // Removing the credentials from the shown URL must not remove them from the transfer; the
    // "secret" body arrives only if they still get to the server.
    WWW* authorised = CreateWWW(server.Url("/auth", "127.0.0.1", "user:pass@"), nullptr, -1, {});
    ASSERT_TRUE(WaitDone(*authorised));
    EXPECT_EQ(authorised->GetError(), "") << "the transport still answers the challenge";
    EXPECT_EQ(Body(*authorised), "secret");
    authorised->Release();
}

TEST(WWWDownload, LimitsEndEndlessAndDrippingAnswers)
{
    HttpKitTests::LoopbackHttpServer server;
    // The limits are shared by all requests, so they are saved here and put back at the end. The
    // loop uses EXPECT and not ASSERT for this reason: a fatal failure would return early and
    // leave the tiny limits to later tests.
    const WWWDownloadLimits before = GetWWWDownloadLimits();
    EXPECT_GE(before.maxBytes, 1u << 20);
    EXPECT_GT(before.totalTimeoutSeconds, 0);
    WWWDownloadLimits limits = before;
    limits.maxBytes = 100000;
    limits.totalTimeoutSeconds = 1;
    SetWWWDownloadLimits(limits);
    for (const char* path : {"/endless", "/endless-chunked", "/drip"})
    {
        SCOPED_TRACE(path);
        WWW* request = CreateWWW(server.Url(path), nullptr, -1, {});
        // Five seconds leaves room over the one-second time limit, so a request that is still
        // running here was not stopped by its limits.
        EXPECT_TRUE(WaitDone(*request, 5));
        const std::string error = request->GetError();
        // /drip sends too slowly to reach 100000 bytes within a second and so runs into the time
        // limit; the two endless bodies reach the byte limit first.
        EXPECT_NE(error.find(std::string(path) == "/drip" ? "took longer than 1 seconds" : "download limit of 100000 bytes"),
                  std::string::npos)
            << error;
        EXPECT_LE(request->GetDownloadedBytes(), limits.maxBytes);
        request->Release();
    }
    SetWWWDownloadLimits(before);
}
} // namespace WWWDownloadTestsFile

// Containers served in slow chunks: the request feeds its web stream from
// the frame's polls, and the stream writes the files to memory or the cache.
#include "Runtime/Objects/AssetLoading/CachingManager.h"
#include "Runtime/Objects/AssetLoading/FileStream.h"
#include "Runtime/Objects/AssetLoading/WebStream.h"
#include "Runtime/Objects/AssetLoading/Writer/WebStreamWriter.h"
#include "Core/Files/FileUtilities.h"
#include "Core/Files/PlatformFolders.h"
#include "tests/Support/ChildProcess.h"

namespace WWWDownloadTestsFile
{
// Polls as the frame does until the request is done.
bool PollUntilDone(WWW& request, int seconds = 20)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;)
    {
        // The order matters: the request hands its new bytes to the stream, the streams are
        // updated, and only then is the done state read. Done is also tested before the deadline,
        // so a request that finishes in the last round still succeeds.
        request.FeedWebStream();
        UpdateWebStreams();
        if (request.IsDone())
            break;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One more update after the request is done, so callers look at streams that have had a round
    // since then.
    UpdateWebStreams();
    return true;
}

// Runs twelve requests: compressed or raw container, memory or cache, and three expected
// checksums. The checksum 0 switches the check off, the true one passes, and the true one plus 1
// must fail.
TEST(WWWWebStream, ServedContainersOfEveryKindArriveWhole)
{
    ScratchFolder caches;
    // The path is overridden before the restart so that the restarted manager works in the scratch
    // folder and not in the user's caches.
    SetCachesPathOverride(caches.Path().c_str());
    RestartCachingManager();
    std::vector<WebStreamWriterFile> files = {{"CAB-served", std::vector<uint8_t>(200000)}, {"extra.bin", std::vector<uint8_t>(5000)}};
    // i * 7 alone repeats every 256 bytes; the shifted part changes every 512, so misplaced blocks
    // show up. Byte 0 is 0, for example, while byte 512 is 1.
    for (size_t i = 0; i < files[0].bytes.size(); ++i)
        files[0].bytes[i] = uint8_t((i * 7) ^ (i >> 9));
    for (size_t i = 0; i < files[1].bytes.size(); ++i)
        files[1].bytes[i] = uint8_t(i * 13);
    // Taken over the files and not over the container, so the same value holds for the compressed
    // and the raw form.
    const uint32_t crc = WebStreamFilesCRC(files);
    HttpKitTests::LoopbackHttpServer server;
    for (bool compressed : {true, false})
    {
        WebStreamWriterOptions options;
        options.compressed = compressed;
        options.preset = 1;
        const std::vector<uint8_t> container = BuildWebStreamContainer(files, options);
        const std::string name = compressed ? "lzma.bundle" : "raw.bundle";
        server.SetFile(name, std::string(container.begin(), container.end()), 16384, 2);
        for (bool cached : {false, true})
        {
            for (uint32_t expected : {0u, crc, crc + 1})
            {
                SCOPED_TRACE(name + (cached ? " cached" : " memory") + " crc " + std::to_string(expected));
                WWW* request =
                    CreateWWW(server.Url("/files/" + name + "?crc=" + std::to_string(expected), "127.0.0.1", "user:pw@"), nullptr, -1, {});
                const uint64_t version[2] = {expected, 0};
                // Set before the first poll, because the web stream is created while the request
                // is being fed. The checksum is also part of the URL and of the version, so the
                // three passes differ in both.
                request->SetCacheParameters(cached, version, expected);
                ASSERT_TRUE(PollUntilDone(*request));
                WebStream* stream = request->GetWebStream();
                ASSERT_NE(stream, nullptr);
                EXPECT_EQ(request->IsCached(), cached);
                EXPECT_EQ(request->GetType(), cached ? 2 : 1) << "a cached request's data is its bundle's";
                EXPECT_EQ(request->GetTimeValue(), 0.0);
                EXPECT_TRUE(request->IsDownloadComplete());
                // Both sizes count container bytes as served, not the unpacked file sizes.
                EXPECT_EQ(request->GetPartialSize(), container.size());
                EXPECT_EQ(request->GetTotalSize(), container.size());
                if (expected == crc + 1)
                {
                    // A search from the back limited to position 0 is a prefix test: the result is
                    // 0 only if the text starts with the phrase. The transfer itself is complete
                    // even here; only the content is refused.
                    EXPECT_EQ(request->GetError().rfind("CRC Mismatch.", 0), 0u) << request->GetError();
                    EXPECT_NE(request->GetError().find(" URL: " + server.Url("/files/")), std::string::npos) << "without the credentials";
                }
                else
                {
                    EXPECT_EQ(request->GetError(), "");
                    EXPECT_TRUE(stream->IsReady());
                    const std::vector<FileStreamEntry> entries = stream->GetFileStream()->CopyEntries();
                    ASSERT_EQ(entries.size(), 2u);
                    std::string text;
                    // Memory files and cache files are read through the same call; the path prefix
                    // checked below tells which of the two the stream wrote.
                    ASSERT_TRUE(ReadStringFromFile(&text, entries[0].path.c_str()));
                    EXPECT_EQ(text, std::string(files[0].bytes.begin(), files[0].bytes.end()));
                    EXPECT_EQ(entries[0].path.rfind(cached ? caches.Path().string() : "mem:/", 0), 0u) << entries[0].path;
                }
                request->Release();
            }
        }
    }
    // With every request released, no stream may be left registered for UpdateWebStreams.
    EXPECT_EQ(GetActiveWebStreamCount(), 0);
    // Indexing is waited out on both sides of the restart, so it neither runs on while the caches
    // path changes nor carries over into later tests.
    GetCachingManager().GetCurrentCache().WaitForIndex();
    SetCachesPathOverride("");
    RestartCachingManager();
    GetCachingManager().GetCurrentCache().WaitForIndex();
}

// Stopping the web stream ends its decompression where it is: bytes fed
// later are not decompressed.
TEST(WWWWebStream, StoppingTheStreamEndsItsDecompression)
{
    // 400000 bytes in pieces of 16384 make about 25 pieces, so most of the container is still to
    // come when the stream is stopped.
    std::vector<WebStreamWriterFile> files = {{"CAB-stopped", std::vector<uint8_t>(400000)}};
    for (size_t i = 0; i < files[0].bytes.size(); ++i)
        files[0].bytes[i] = uint8_t((i * 11) ^ (i >> 7));
    WebStreamWriterOptions options;
    options.compressed = false;
    const std::vector<uint8_t> container = BuildWebStreamContainer(files, options);
    HttpKitTests::LoopbackHttpServer server;
    server.SetFile("slow.bundle", std::string(container.begin(), container.end()), 16384, 20);
    WWW* request = CreateWWW(server.Url("/files/slow.bundle"), nullptr, -1, {});
    request->StopWebStream(); // no stream yet: nothing to stop
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The stream appears only after enough bytes have arrived and been fed to recognise a
    // container, so its creation has to be polled for.
    while (request->GetWebStream() == nullptr && std::chrono::steady_clock::now() < deadline)
    {
        request->FeedWebStream();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(request->GetWebStream(), nullptr);
    EXPECT_EQ(request->GetTotalSize(), container.size());
    request->StopWebStream();
    // Read after the stop, so the comparison below also requires that no processing continues once
    // StopWebStream has returned.
    const uint64_t processed = request->GetWebStream()->GetBytesProcessed();
    // Twenty rounds of 20 ms give the download about 400 ms to deliver more bytes that a running
    // stream would process.
    for (int i = 0; i < 20; ++i)
    {
        request->FeedWebStream();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(request->GetWebStream()->GetBytesProcessed(), processed);
    // A stopped stream must not pass for one that reached its end.
    EXPECT_FALSE(request->GetWebStream()->IsFinished());
    request->Cancel();
    request->Release();
}

// Bytes that are not a container leave the request an ordinary download.
TEST(WWWWebStream, OtherBytesStayAnOrdinaryDownload)
{
    HttpKitTests::LoopbackHttpServer server;
    WWW* request = CreateWWW(server.Url("/hello"), nullptr, -1, {});
    ASSERT_TRUE(PollUntilDone(*request));
    // Feeding goes on in every poll, yet no stream is made and the body below is still whole, so
    // looking for a container does not consume the bytes.
    EXPECT_EQ(request->GetWebStream(), nullptr);
    EXPECT_EQ(Body(*request), "hello world");
    request->Release();
}
} // namespace WWWDownloadTestsFile
