#include "tests/fuzz/FuzzHttpServer.h"

#include "tests/fuzz/FuzzSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>

namespace
{
double FuzzHttpNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int MillisecondsUntil(double deadline)
{
    const double left = deadline - FuzzHttpNow();
    return left <= 0 ? 0 : int(left * 1000.0) + 1;
}
} // namespace

FuzzHttpAnswer ReadFuzzHttpAnswer(const uint8_t* data, size_t size)
{
    FuzzHttpAnswer answer;
    if (size == 0)
        return answer;
    answer.redirectFirst = (data[0] & 1) != 0;
    answer.post = (data[0] & 2) != 0;
    answer.answer.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    static const char kName[] = "location";
    std::string& text = answer.answer;
    for (size_t i = 0; i + sizeof(kName) - 1 <= text.size(); ++i)
    {
        size_t n = 0;
        while (n < sizeof(kName) - 1 && std::tolower(static_cast<unsigned char>(text[i + n])) == kName[n])
            ++n;
        if (n == sizeof(kName) - 1)
            text[i + 1] = '0';
    }
    return answer;
}

FuzzHttpServer& FuzzHttpServer::Get()
{
    static FuzzHttpServer s_FuzzHttpServer;
    return s_FuzzHttpServer;
}

FuzzHttpServer::FuzzHttpServer()
{
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        unsetenv(name);
    m_Socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    setsockopt(m_Socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_Socket, 16) != 0)
        std::abort();
    socklen_t length = sizeof address;
    getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length);
    m_Port = ntohs(address.sin_port);
}

std::string FuzzHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_Port) + path;
}

bool FuzzHttpServer::Serve(const FuzzHttpAnswer& answer, const std::function<bool()>& done, double seconds)
{
    const double deadline = FuzzHttpNow() + seconds;
    bool first = true;
    while (!done())
    {
        if (FuzzHttpNow() >= deadline)
            return false;
        pollfd waiting{m_Socket, POLLIN, 0};
        if (poll(&waiting, 1, 1) <= 0)
            continue;
        const int connection = accept4(m_Socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        const bool redirect = first && answer.redirectFirst;
        first = false;
        Answer(connection,
               redirect ? std::string("HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
                        : answer.answer,
               done, deadline);
        close(connection);
    }
    return true;
}

void FuzzHttpServer::Answer(int connection, const std::string& bytes, const std::function<bool()>& done, double deadline)
{
    // The request's head, and as much of a body as it announces (a short one).
    std::string request;
    char buffer[4096];
    size_t headEnd = std::string::npos;
    while (FuzzHttpNow() < deadline && !done())
    {
        if (headEnd != std::string::npos)
        {
            const size_t length = request.find("Content-Length: ");
            const size_t want = length == std::string::npos || length > headEnd ? 0 : size_t(std::atoi(request.c_str() + length + 16));
            if (request.size() >= headEnd + 4 + want)
                break;
        }
        pollfd readable{connection, POLLIN, 0};
        if (poll(&readable, 1, 1) <= 0)
            continue;
        const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        request.append(buffer, size_t(got));
        if (headEnd == std::string::npos)
            headEnd = request.find("\r\n\r\n");
    }
    size_t sent = 0;
    while (sent < bytes.size() && FuzzHttpNow() < deadline)
    {
        pollfd writable{connection, POLLOUT, 0};
        if (poll(&writable, 1, MillisecondsUntil(deadline)) <= 0)
            break;
        const ssize_t wrote = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0)
            break;
        sent += size_t(wrote);
    }
    // The answer ends here: the client reads to the end of what was sent,
    // then leaves (or keeps the connection until its transfer ends).
    shutdown(connection, SHUT_WR);
    while (FuzzHttpNow() < deadline && !done())
    {
        pollfd readable{connection, POLLIN, 0};
        if (poll(&readable, 1, 1) <= 0)
            continue;
        if (recv(connection, buffer, sizeof buffer, 0) <= 0)
            return;
    }
}

void StartFuzzHttpTarget(int argc, char** argv)
{
    StartFuzzRuntime();
    FuzzHttpServer::Get();
    WriteSeedsIfAsked(argc, argv);
}

FuzzSeeds VelkoFuzzSeeds()
{
    auto seed = [](uint8_t flags, const std::string& answer)
    {
        std::vector<uint8_t> bytes(1, flags);
        bytes.insert(bytes.end(), answer.begin(), answer.end());
        return bytes;
    };
    return {
        seed(0, "HTTP/1.1 200 OK\r\nContent-Length: 11\r\nConnection: close\r\nX-Greeting: deer\r\n\r\nhello world"),
        seed(2, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n"),
        seed(0, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(1000, 'a') + std::string(1000, 'b')),
        seed(0, "HTTP/1.1 404 Not Found\r\nContent-Length: 12\r\nConnection: close\r\n\r\nno such page"),
        seed(0, "HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\nWWW-Authenticate: Basic realm=\"deer\"\r\n\r\n"),
        seed(0, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nContent-Type: text/plain; charset= \"ISO-8859-1\"\r\n\r\ncaf\xe9"),
        seed(1, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Type: application/json\r\n\r\n[1,2]"),
        seed(0, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nTransfer-Encoding: chunked\r\n\r\n64\r\n" + std::string(100, 'y') +
                    "\r\n0\r\n\r\n"),
        seed(0, "HTTP/1.1 200 OK\r\nContent-Length: 1000000000000\r\n\r\nabc"),
        seed(0, "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n0123456789"),
    };
}
