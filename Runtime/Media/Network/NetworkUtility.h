#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/NetKit/NetKitPeer.h"

// This device's IPv4 addresses as dotted text, loopback left out, at most ten.
std::vector<std::string> GetIPs();
// Whether the last of the addresses lies outside the private, link-local and loopback ranges.
bool CheckForPublicAddress(const std::vector<std::string>& addresses);
// Fills an address whose IP is 0 from the host's name; reports the message when that fails.
bool ResolveAddress(NetKit::SystemAddress& address, const std::string& defaultHost, const char* errorMessage);
// The Internet checksum over the bytes, in the machine's byte order.
uint16_t ComputeICMPChecksum(const uint8_t* bytes, size_t length);

// One ICMP echo measurement, shared by the asker and the worker.
class PingTime
{
public:
    explicit PingTime(std::string ip) : m_IP(std::move(ip)) {}
    void Retain() { m_References.fetch_add(1); }
    void Release()
    {
        if (m_References.fetch_sub(1) == 1)
            delete this;
    }
    // Milliseconds, -1 while running or when no answer came.
    int GetTime() const
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Time;
    }
    bool IsDone() const
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Done;
    }
    std::string GetIP() const
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_IP;
    }
    void SetResult(int time, bool done)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Time = time;
        m_Done = done;
    }

private:
    ~PingTime() = default;
    mutable std::mutex m_Lock;
    std::atomic<int> m_References{1};
    int m_Time = -1;
    bool m_Done = false;
    std::string m_IP;
};

// The worker's body: pings the request's address once, with a one-second
// time-out, and releases the worker's reference.
void PingThread(PingTime* request);
