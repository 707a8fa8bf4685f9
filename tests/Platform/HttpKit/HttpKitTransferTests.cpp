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

namespace HttpKitTransferTestsFile
{
using HttpKit::Transfer;

// A TCP socket bound to 127.0.0.1 on a free port.
int BindLoopback(uint16_t& port)
{
    int handle = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return handle;
}

// Answers each connection on a thread of its own, by path. Bound to
// 127.0.0.1 on a free port; stops and joins everything when destroyed.
class LoopbackHttpServer
{
public:
    struct Request
    {
        std::string method, path, authorization, body;
        std::map<std::string, std::string> headers;
    };

    LoopbackHttpServer()
    {
        m_Socket = BindLoopback(m_Port);
        listen(m_Socket, 16);
        m_Acceptor = std::thread([this] { Accept(); });
    }

    ~LoopbackHttpServer()
    {
        m_Stop = true;
        m_Acceptor.join();
        for (std::thread& worker : m_Workers)
            worker.join();
        close(m_Socket);
    }

    std::string Url(const std::string& path, const std::string& host = "127.0.0.1",
                    const std::string& credentials = "") const
    {
        return "http://" + credentials + host + ":" + std::to_string(m_Port) + path;
    }

    std::vector<Request> Requests()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Requests;
    }

private:
    void Accept()
    {
        while (!m_Stop)
        {
            pollfd waiting{m_Socket, POLLIN, 0};
            if (poll(&waiting, 1, 20) <= 0)
                continue;
            int connection = accept(m_Socket, nullptr, nullptr);
            if (connection >= 0)
                m_Workers.emplace_back([this, connection] { Serve(connection); });
        }
    }

    bool ReadRequest(int connection, Request& request)
    {
        std::string text;
        char buffer[4096];
        size_t headerEnd = std::string::npos;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!m_Stop && std::chrono::steady_clock::now() < deadline)
        {
            if (headerEnd != std::string::npos)
            {
                auto length = request.headers.find("content-length");
                size_t want = length == request.headers.end() ? 0 : size_t(std::stoul(length->second));
                if (text.size() - headerEnd >= want)
                {
                    request.body = text.substr(headerEnd, want);
                    return true;
                }
            }
            pollfd readable{connection, POLLIN, 0};
            if (poll(&readable, 1, 20) <= 0)
                continue;
            ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                return false;
            text.append(buffer, size_t(got));
            if (headerEnd == std::string::npos && (headerEnd = text.find("\r\n\r\n")) != std::string::npos)
            {
                std::string head = text.substr(0, headerEnd);
                headerEnd += 4;
                size_t lineEnd = head.find("\r\n");
                std::string first = head.substr(0, lineEnd);
                request.method = first.substr(0, first.find(' '));
                request.path = first.substr(first.find(' ') + 1, first.rfind(' ') - first.find(' ') - 1);
                while (lineEnd != std::string::npos)
                {
                    size_t next = head.find("\r\n", lineEnd + 2);
                    std::string line = head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos
                                                                                         : next - lineEnd - 2);
                    size_t colon = line.find(':');
                    if (colon != std::string::npos)
                    {
                        std::string name = line.substr(0, colon);
                        for (char& c : name)
                            c = char(std::tolower(c));
                        request.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
                    }
                    lineEnd = next;
                }
                request.authorization = request.headers["authorization"];
            }
        }
        return false;
    }

    static void Send(int connection, const std::string& text)
    {
        send(connection, text.data(), text.size(), MSG_NOSIGNAL);
    }

    static std::string Response(const std::string& status, const std::string& body, const std::string& extra = "")
    {
        return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n" + extra + "\r\n" + body;
    }

    void Serve(int connection)
    {
        Request request;
        if (ReadRequest(connection, request))
        {
            {
                std::lock_guard<std::mutex> lock(m_Lock);
                m_Requests.push_back(request);
            }
            const std::string& path = request.path;
            if (path == "/hello")
                Send(connection, Response("200 OK", "hello world", "X-Greeting: deer\r\n"));
            else if (path == "/echo")
                Send(connection, Response("200 OK", request.method + ":" + request.body + ":" + request.headers["x-test"]));
            else if (path == "/auth")
            {
                if (request.authorization == "Basic dXNlcjpwYXNz")
                    Send(connection, Response("200 OK", "secret"));
                else
                    Send(connection, Response("401 Unauthorized", "", "WWW-Authenticate: Basic realm=\"deer\"\r\n"));
            }
            else if (path == "/elsewhere")
                Send(connection, Response("302 Found", "", "Location: " + Url("/auth", "localhost") + "\r\n"));
            else if (path == "/unsized")
            {
                Send(connection, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
                for (int i = 0; i < 4; ++i)
                {
                    Send(connection, std::string(1000, char('a' + i)));
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            }
            else if (path == "/stall")
            {
                Send(connection, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n0123456789");
                // Holds the connection open, sending nothing more, until the client leaves.
                char byte;
                while (!m_Stop)
                {
                    pollfd readable{connection, POLLIN, 0};
                    if (poll(&readable, 1, 20) > 0 && recv(connection, &byte, 1, 0) <= 0)
                        break;
                }
            }
            else
            {
                Send(connection, Response("404 Not Found", "no such page"));
            }
        }
        close(connection);
    }

    int m_Socket = -1;
    uint16_t m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::thread m_Acceptor;
    std::vector<std::thread> m_Workers;
    std::mutex m_Lock;
    std::vector<Request> m_Requests;
};

bool WaitDone(const Transfer& transfer, int seconds = 10)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!transfer.IsDone() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return transfer.IsDone();
}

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
    EXPECT_EQ(transfer.GetUploadProgress(), 1.0f);
    EXPECT_EQ(transfer.GetETA(), 0.0);
    std::string headers = transfer.GetResponseHeaders();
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
    EXPECT_EQ(transfer.GetSize(), 0u);
    EXPECT_EQ(transfer.GetResponseHeaders().rfind("Status: HTTP/1.1 404 Not Found\n", 0), 0u);
    // The prefix fits its nine bytes whatever the number.
    EXPECT_EQ(Transfer::StatusError(404, "Not Found"), "404: Not Found");
    EXPECT_EQ(Transfer::StatusError(-2147483647, "x"), "-2147483x");
}

TEST(HttpKitTransfer, PostsTheBodyAndAnEmptyBodyGoesAsGet)
{
    LoopbackHttpServer server;
    const std::string form = "name=fawn&age=1";
    Transfer post(server.Url("/echo"), {{"X-Test", "yes"}, {"X-Bad\r\nInjected", "no"}},
                  std::vector<uint8_t>(form.begin(), form.end()));
    Transfer get(server.Url("/echo"), {}, {});
    ASSERT_TRUE(WaitDone(post));
    ASSERT_TRUE(WaitDone(get));
    EXPECT_EQ(Body(post), "POST:" + form + ":yes");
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
        if (!transfer.IsDone())
        {
            EXPECT_EQ(progress, 0.0f);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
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
    EXPECT_EQ(transfer.GetUrl(), server.Url("/auth"));
    std::vector<LoopbackHttpServer::Request> requests = server.Requests();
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
    for (auto& request : server.Requests())
    {
        if (request.headers["host"].rfind("localhost", 0) == 0)
        {
            ++elsewhere;
            EXPECT_EQ(request.authorization, "");
        }
    }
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
    while (cancelled.GetSize() == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(cancelled.GetExpectedLength(), 100u);
    EXPECT_NEAR(cancelled.GetProgress(), 0.1f, 1e-6f);
    EXPECT_GT(cancelled.GetETA(), 0.0);
    cancelled.Cancel();
    ASSERT_TRUE(WaitDone(cancelled, 3));
    EXPECT_EQ(cancelled.GetError(), "Request was cancelled");
    ASSERT_TRUE(WaitDone(stalled, 5));
    EXPECT_NE(stalled.GetError(), "");
    EXPECT_EQ(Body(stalled), "0123456789");
}

TEST(HttpKitTransfer, UnreachableHostIsAnError)
{
    // A port nothing listens on: bind one, note it, close it.
    uint16_t port = 0;
    close(BindLoopback(port));
    Transfer transfer("http://127.0.0.1:" + std::to_string(port) + "/", {}, {});
    ASSERT_TRUE(WaitDone(transfer));
    EXPECT_NE(transfer.GetError(), "");
    Transfer refused("ftp://127.0.0.1/file", {}, {});
    ASSERT_TRUE(WaitDone(refused));
    EXPECT_NE(refused.GetError(), "");
}
} // namespace HttpKitTransferTestsFile
