/*
 * Gives HTTP client tests a real peer with fixed, partly misbehaving answers. The constructor
 * binds a free port and starts the accepting thread; that thread hands each connection to a
 * worker, which reads one request, records it, answers by path and closes. Waiting loops look at
 * m_Stop at short intervals, so the destructor can join the threads without waiting for clients.
 * Requests and configured answers are shared between the workers and the test under one mutex. An
 * answer should be set before the client asks for it, since workers read it when the request
 * arrives.
 */
#pragma once

// A small HTTP server a test starts on loopback: it answers each connection
// on a thread of its own, by path, and keeps the requests it saw.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace HttpKitTests
{
// A TCP socket bound to 127.0.0.1 on a free port.
inline int BindLoopback(uint16_t& port)
{
    // The caller owns the returned socket and has to close it. It is not listening yet, so a
    // connection to the port is refused until listen is called.
    int handle = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is still 0 from the initialiser, which asks the system to choose a free port. Which
    // one it chose is known only after getsockname, and ntohs turns it into the host's byte order.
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
    // One request as the server parsed it. Header names are stored in lower case, so they have to
    // be looked up that way, for example "x-test" for X-Test.
    struct Request
    {
        std::string method, path, authorization, body;
        std::map<std::string, std::string> headers;
    };

    LoopbackHttpServer()
    {
        m_Socket = BindLoopback(m_Port);
        listen(m_Socket, 16);
        // Started last, in the constructor's body, when every member is initialised and the socket
        // is listening. A client may connect as soon as the constructor returns.
        m_Acceptor = std::thread([this] { Accept(); });
    }

    ~LoopbackHttpServer()
    {
        // The order matters: the acceptor is joined first because it is the one that adds to
        // m_Workers, so afterwards the vector can't change while its threads are joined. The
        // listening socket is closed last, when no thread polls it any more.
        m_Stop = true;
        m_Acceptor.join();
        for (std::thread& worker : m_Workers)
            worker.join();
        close(m_Socket);
    }

    std::string Url(const std::string& path, const std::string& host = "127.0.0.1",
                    const std::string& credentials = "") const
    {
        // The credentials are put in as given, so they must bring their own "@", as in
        // "user:pass@". Another host, such as "localhost", changes the name but keeps this
        // server's port.
        return "http://" + credentials + host + ":" + std::to_string(m_Port) + path;
    }

    // What every path under "/json/reply/" answers (200 OK).
    void SetJsonAnswer(const std::string& body)
    {
        // Takes the lock because a worker may be copying the answer at the same moment.
        std::lock_guard<std::mutex> lock(m_Lock);
        m_JsonAnswer = body;
    }

    // Serves `body` under "/files/<name>", `chunkBytes` at a time with a pause
    // of `pauseMilliseconds` between them (0: all at once).
    void SetFile(const std::string& name, const std::string& body, size_t chunkBytes = 0, int pauseMilliseconds = 0)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        // Replaces an earlier file of the same name. A download already running isn't affected, as
        // it works on its own copy.
        m_Files[name] = ServedFile{body, chunkBytes, pauseMilliseconds};
    }

    std::vector<Request> Requests()
    {
        // Returns a copy made under the lock, so the test can go through it while workers add more
        // requests. A later request needs a new call to be seen.
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Requests;
    }

private:
    void Accept()
    {
        while (!m_Stop)
        {
            // Waits at most 20 ms at a time so that m_Stop is looked at again. A plain accept
            // would block with no client around, and the destructor would hang in join.
            pollfd waiting{m_Socket, POLLIN, 0};
            if (poll(&waiting, 1, 20) <= 0)
                continue;
            int connection = accept(m_Socket, nullptr, nullptr);
            // Finished workers stay in the vector until the destructor joins them, which is fine
            // for the few connections of a test.
            if (connection >= 0)
                m_Workers.emplace_back([this, connection] { Serve(connection); });
        }
    }

    // Collects bytes until the headers and the announced body are there, then returns true with
    // the request filled in. Returns false when the client closes early, when the server stops or
    // after 5 seconds, so a silent client can't hold a worker for long.
    bool ReadRequest(int connection, Request& request)
    {
        std::string text;
        char buffer[4096];
        size_t headerEnd = std::string::npos;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!m_Stop && std::chrono::steady_clock::now() < deadline)
        {
            // Checked before the next read: headers and body often arrive together, and waiting
            // for more bytes then would run into the deadline. A request without Content-Length
            // wants 0 bytes and is complete once its headers are.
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
            // The headers are parsed once, on the read that completes them; after that headerEnd
            // is set and further reads just extend the body. The search covers the whole text, so
            // a blank line split over two reads is found too.
            if (headerEnd == std::string::npos && (headerEnd = text.find("\r\n\r\n")) != std::string::npos)
            {
                std::string head = text.substr(0, headerEnd);
                // Steps over the four characters of the blank line, so that headerEnd is the index
                // of the first body byte from here on.
                headerEnd += 4;
                size_t lineEnd = head.find("\r\n");
                std::string first = head.substr(0, lineEnd);
                request.method = first.substr(0, first.find(' '));
                // The path is what lies between the first and the last space. In "GET /hello
                // HTTP/1.1" these are at 3 and 10, so it starts at 4 and has 10 - 3 - 1 = 6
                // characters: "/hello". A query string stays part of it.
                request.path = first.substr(first.find(' ') + 1, first.rfind(' ') - first.find(' ') - 1);
                while (lineEnd != std::string::npos)
                {
                    // lineEnd is the break before the current line, so the text starts 2
                    // characters later. For the last header next is npos: substr takes the rest
                    // and the loop ends.
                    size_t next = head.find("\r\n", lineEnd + 2);
                    std::string line = head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos
                                                                                         : next - lineEnd - 2);
                    size_t colon = line.find(':');
                    if (colon != std::string::npos)
                    {
                        std::string name = line.substr(0, colon);
                        // Header names don't depend on case in HTTP, and clients write them
                        // differently. Lower case gives the map one spelling to look up.
                        for (char& c : name)
                            c = char(std::tolower(c));
                        request.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
                    }
                    lineEnd = next;
                }
                // operator[] adds an empty entry when the header is missing, so authorization is
                // then the empty string.
                request.authorization = request.headers["authorization"];
            }
        }
        return false;
    }

    // False once the client has gone.
    static bool Send(int connection, const std::string& text)
    {
        // MSG_NOSIGNAL matters here: writing to a connection the client has closed would otherwise
        // raise SIGPIPE and end the whole test process. With it, send returns an error and the
        // loops that call this stop.
        return send(connection, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
    }

    static std::string Response(const std::string& status, const std::string& body, const std::string& extra = "")
    {
        // The lone "\r\n" before the body ends the headers, so extra must be empty or consist of
        // full header lines, each with its own "\r\n". The status goes in as it is, which lets a
        // path send one with no reason phrase.
        return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n" + extra + "\r\n" + body;
    }

    // Runs on a worker thread and owns the connection. If no full request comes in, it closes the
    // connection without an answer.
    void Serve(int connection)
    {
        Request request;
        if (ReadRequest(connection, request))
        {
            {
                // Recorded before the answer goes out, so a test whose transfer has finished finds
                // its request in the list. The lock is released before sending, or a slow path
                // such as "/stall" would block the other workers and the test.
                std::lock_guard<std::mutex> lock(m_Lock);
                m_Requests.push_back(request);
            }
            const std::string& path = request.path;
            if (path == "/hello")
                Send(connection, Response("200 OK", "hello world", "X-Greeting: deer\r\n"));
            else if (path == "/version")
                Send(connection, Response("200 OK", request.headers["x-velko-version"]));
            else if (path == "/echo")
                Send(connection, Response("200 OK", request.method + ":" + request.body + ":" + request.headers["x-test"]));
            else if (path == "/auth")
            {
                if (request.authorization == "Basic dXNlcjpwYXNz")
                    Send(connection, Response("200 OK", "secret"));
                else
                    Send(connection, Response("401 Unauthorized", "", "WWW-Authenticate: Basic realm=\"deer\"\r\n"));
            }
            else if (path.rfind("/json/reply/", 0) == 0)
            {
                std::string answer;
                {
                    // Copied under the lock and sent without it, so a slow client can't hold up
                    // SetJsonAnswer.
                    std::lock_guard<std::mutex> lock(m_Lock);
                    answer = m_JsonAnswer;
                }
                Send(connection, Response("200 OK", answer, "Content-Type: application/json\r\n"));
            }
            else if (path == "/latin1")
                Send(connection, Response("200 OK", "caf\xe9", "Content-Type: text/plain; charset= \"ISO-8859-1\"\r\n"));
            else if (path == "/koi8")
                Send(connection, Response("200 OK", "caf\xc3\xa9", "Content-Type: text/plain; Charset=koi8-r\r\n"));
            else if (path == "/elsewhere")
                Send(connection, Response("302 Found", "", "Location: " + Url("/auth", "localhost") + "\r\n"));
            else if (path == "/unsized")
            {
                // Neither a length nor chunked encoding: the client learns where the body ends
                // from the close at the bottom. The pauses between the pieces give it time to look
                // at a transfer in progress.
                Send(connection, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
                for (int i = 0; i < 4; ++i)
                {
                    Send(connection, std::string(1000, char('a' + i)));
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            }
            else if (path == "/endless" || path == "/endless-chunked")
            {
                // A body without end, sent until the client leaves.
                const bool chunked = path == "/endless-chunked";
                Send(connection, chunked ? "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                                         : "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
                const std::string piece(16384, 'x');
                // Chunk sizes are written in hexadecimal: 4000 is 4 * 4096 = 16384, the length of
                // piece. The two have to be changed together. In the same way "64" announces the
                // 100 bytes of "/longer-than-announced".
                const std::string chunk = "4000\r\n" + piece + "\r\n";
                // Send does the work inside the condition, so the loop needs no body. It ends when
                // the client has gone or the server stops.
                while (!m_Stop && Send(connection, chunked ? chunk : piece))
                {
                }
            }
            else if (path == "/no-reason")
                Send(connection, Response("404 ", "no such page"));
            else if (path == "/bare-status")
                Send(connection, Response("503", "busy"));
            else if (path == "/odd-not-found")
                Send(connection, Response("404 Not Found", "no such page", "HTTP/odd: 1\r\n"));
            else if (path == "/announced-huge")
                Send(connection, "HTTP/1.1 200 OK\r\nContent-Length: 1000000000000\r\nConnection: close\r\n\r\nabc");
            else if (path == "/longer-than-announced")
                Send(connection, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                                 "64\r\n" + std::string(100, 'y') + "\r\n0\r\n\r\n");
            else if (path.rfind("/files/", 0) == 0)
            {
                ServedFile file;
                bool found = false;
                {
                    std::lock_guard<std::mutex> lock(m_Lock);
                    // "/files/" has 7 characters, so the name starts at index 7 and ends before a
                    // "?" if there is one. In "/files/a.bin?x=1" the mark is at 12, which leaves
                    // 12 - 7 = 5 characters: "a.bin".
                    auto it = m_Files.find(path.substr(7, path.find('?') == std::string::npos ? std::string::npos : path.find('?') - 7));
                    if (it != m_Files.end())
                    {
                        file = it->second;
                        found = true;
                    }
                }
                if (!found)
                    Send(connection, Response("404 Not Found", "no such file"));
                else
                {
                    Send(connection, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(file.body.size()) + "\r\nConnection: close\r\n\r\n");
                    // The number of bytes sent per round; 10 bytes with a chunk size of 4 go out
                    // as 4, 4 and 2. An empty body with chunk size 0 gives a step of 0, but then
                    // the loop isn't entered, so it can't spin.
                    const size_t step = file.chunkBytes == 0 ? file.body.size() : file.chunkBytes;
                    for (size_t at = 0; at < file.body.size() && !m_Stop; at += step)
                    {
                        if (!Send(connection, file.body.substr(at, step)))
                            break;
                        if (file.pauseMilliseconds > 0)
                            std::this_thread::sleep_for(std::chrono::milliseconds(file.pauseMilliseconds));
                    }
                }
            }
            else if (path == "/drip")
            {
                // A byte now and then, never a stall, never an end.
                Send(connection, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
                while (!m_Stop && Send(connection, "."))
                {
                    // 10 naps of 20 ms make about 200 ms between two bytes. Taken in small parts,
                    // the pause lets the worker notice m_Stop quickly.
                    for (int wait = 0; wait < 10 && !m_Stop; ++wait)
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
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
                    // recv gives 0 once the client has closed its side and a negative value on an
                    // error; both end the wait. Stray bytes from the client are read and ignored.
                    if (poll(&readable, 1, 20) > 0 && recv(connection, &byte, 1, 0) <= 0)
                        break;
                }
            }
            else
            {
                Send(connection, Response("404 Not Found", "no such page"));
            }
        }
        // Reached from every path, also after a failed read. For answers without a length this
        // close is what tells the client the body is complete.
        close(connection);
    }

    int m_Socket = -1;
    uint16_t m_Port = 0;
    // Atomic, as the destructor sets it while the acceptor and the workers read it without the
    // lock.
    std::atomic<bool> m_Stop{false};
    std::thread m_Acceptor;
    // Not covered by m_Lock: the acceptor alone adds to it, and the destructor touches it only
    // after joining the acceptor.
    std::vector<std::thread> m_Workers;
    // Guards m_Requests, m_JsonAnswer and m_Files, which the workers and the test's thread both
    // use.
    std::mutex m_Lock;
    std::vector<Request> m_Requests;
    std::string m_JsonAnswer;
    struct ServedFile
    {
        std::string body;
        size_t chunkBytes = 0;
        int pauseMilliseconds = 0;
    };
    std::map<std::string, ServedFile> m_Files;
};

} // namespace HttpKitTests
