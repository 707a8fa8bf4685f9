#pragma once

// The loopback server of the HTTP fuzz targets: it answers every request of
// a transfer with the fuzzer's bytes, as they stand, on 127.0.0.1 only.
//
// Input of both targets: one byte of flags, then the answer. Flag 1: the
// first request is sent on with a redirect to "/next" (so the answer is read
// after a response that came before it); flag 2: the request is a POST with
// a short body. Every "location" in the answer is defused ("l0cation"), so
// that no answer sends the client to another host.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct FuzzHttpAnswer
{
    bool redirectFirst = false;
    bool post = false;
    std::string answer;
};

FuzzHttpAnswer ReadFuzzHttpAnswer(const uint8_t* data, size_t size);

// Binds the port on first use and keeps the client's environment free of
// proxies, so that the client speaks to this server only.
class FuzzHttpServer
{
public:
    static FuzzHttpServer& Get();
    std::string Url(const std::string& path) const;

    // Answers the requests that arrive until `done` says so or `seconds`
    // pass; false when the time ran out first.
    bool Serve(const FuzzHttpAnswer& answer, const std::function<bool()>& done, double seconds);

private:
    FuzzHttpServer();
    void Answer(int connection, const std::string& bytes, const std::function<bool()>& done, double deadline);

    int m_Socket = -1;
    uint16_t m_Port = 0;
};

// Both targets' start: the runtime, the server, and the seeds written when
// asked. Their seeds (VelkoFuzzSeeds, defined with the server) are answers
// made from the project's own test server's: a body with headers, chunked,
// unsized, an error status, a challenge, a charset, a redirect, one longer
// than it announces and one that announces too much.
void StartFuzzHttpTarget(int argc, char** argv);
